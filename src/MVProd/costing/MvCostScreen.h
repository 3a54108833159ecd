// The costing entry screens built at run time from a costing model: the
// single-column list of an older model's information items and rubrics
// (also a work centre's list), one value control per rubric under a
// separator per item and occurrence, with its caption, kind of control,
// width, list button and current value; and the writing back of what the
// user entered into the costing's value records. Modes: "MDC" a model's
// test screen (with the "Quantité" and "ID chiffrage" criteria), "CDT" a
// costing header, "CDL" a costing line, "PST" a work centre. The builders
// attach no event handlers: their callers do.
#pragma once

#include <cstdint>
#include <string>

#include "TavVcl/foundation/KwSqlText.h"

class TComponent;
class TWinControl;

// Tags of the criteria edits of a test screen.
inline constexpr int64_t kQuantityTag = -99;
inline constexpr int64_t kCostingIdTag = -98;

// When Owner owns more than one component, frees them from the last down
// to the second; the first stays.
void FreeDynamicControls(TComponent* Owner);

// The rows of the single-column list of Mode for record Id.
TSqlText CostingScreenSql(const std::string& Mode, int64_t Id, TKwDbEngine Engine);
// Rebuilds the single-column list in Container; nothing more for Id 0 or
// no row (Container keeps its height), else Container's height follows
// the list.
void BuildCostingScreenSql(TWinControl* Container, const std::string& Mode, int64_t Id);

// The rows of an information item on the tabbed screen of Mode for record
// Id ("MDC": the model's rubrics in rank order, then its visible
// variables; "CDT"/"CDL": the costing's records of the item).
TSqlText ScreenRubricSql(const std::string& Mode, int64_t Id, int64_t Item, TKwDbEngine Engine);
// Rebuilds the tabbed screen of model ModelId in Container: a page
// control "PGCcritere" with a tab per model tab, an item panel per placed
// information item, the rubric controls on the item's grid; for "MDC" the
// criteria box "SBquantite". A model without tabs leaves it empty. Booléen
// rubrics are check boxes ticked by a stored "X".
void BuildCostingScreen(int64_t ModelId, TWinControl* Container, const std::string& Mode, int64_t Id);

// The batch that writes the values of the edits and combo boxes that
// Container owns (at any depth) into the value records their tags name,
// and of the tabbed screen's check boxes of a costing as "X" or ""; empty
// when there is none.
TSqlText ScreenValuesSql(TComponent* Container, TKwDbEngine Engine);
// Runs it.
void SaveScreenValues(TComponent* Container);
