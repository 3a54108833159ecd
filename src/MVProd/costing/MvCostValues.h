// The value lists of the costing formulas (MvCostFormula.h): where their
// lines come from (a costing's stored values in TBLrenseigdat, the controls
// of an entry screen, the model's variables, the aggregates of the multiple
// variables, the cost-price header of a costing line) and where the values
// go back (the screen, the stored values). Also the selection list of a
// rubric and its update formula, run from the entry screens.
//
// A costing is addressed by a kind, "CDT" (a costing header) or "CDL" (a
// costing line), and an id. Screen controls carry a tag: -99 the quantity,
// -98 the costing id, otherwise the id of what they show, and on the tabbed
// screens a hint "RSG<item>.RUB<rubric>" or "RSG<item>.MDV<variable>".
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "TavVcl/foundation/KwSqlText.h"

class TComponent;
class TStrings;
class TStringList;

// Values cleared, then one line per stored value meeting Where.
void LoadCostingValues(TStrings& Values, const TSqlText& Where);
// The condition "RSD_CDT_ID=id" or "RSD_CDL_ID=id" of a kind; any other
// kind raises EConvertError.
TSqlText CostingValuesWhere(const std::string& Kind, int64_t Id);

// Lines of the older model's test screen (tags are TBLrenseigrub ids); the
// first owned component is not looked at.
void CollectModelScreenValues(TComponent& Owner, TStrings& Values);
// Lines of a tabbed entry screen, through its containers; Mode "MDC": tags
// are rubric ids, otherwise stored-value ids. A check box gives "X" or "".
void CollectScreenValues(TComponent& Container, const std::string& Mode, TStrings& Values);
// The values written back into the screen's edits (and check boxes) whose
// hint names a reference; an absent reference empties the edit.
void PushValuesToScreen(TComponent& Container, const TStrings& Values);
// "[RSG|i.RUB|r]" or "[RSG|i.MDV|v]" of a control's hint; empty for a hint
// that names no item.
std::string HintToReference(const std::string& Hint);

// Every variable of the model appended, evaluated in rank order.
void AddVariableValues(int64_t ModelId, TStrings& Values);
// The variables ranked below Rank, with the names and trace given.
void AddVariableValuesBefore(int64_t ModelId, int Rank, TStrings& Values, TStrings& Names,
                             const std::string& TraceFile);
// The sums, minima, maxima and averages of the multiple variables of a
// costing, over their numeric values, appended in that order.
void AddAggregatedVariables(TStrings& Values, const std::string& Kind, int64_t Id, const std::string& TraceFile);

// The model's after-calculation formula evaluated on the costing's values
// and the values stored back.
void RunAfterCalcFormula(const std::string& Kind, int64_t Id, const std::string& TraceFile);
// "[PRT.column]=value" for every column of the cost-price header of the
// costing line; nothing for line 0 or a line without one.
void AddCostPriceFields(int64_t LineId, TStrings& Values);
// Every stored value of the costing set from Values (empty when absent);
// rows whose value does not change are not written.
void WriteBackValues(int64_t Id, const TStrings& Values, const std::string& Kind);

// The update formula of the control's rubric evaluated on Values.
void RunRubricUpdateFormula(TComponent* Control, int64_t ModelId, const std::string& Mode, TStrings& Values,
                            TStrings& Names);

// The rubric's selection list shown in the choice table; Code the first
// cell of the chosen row, empty when nothing was chosen. Values (may be
// null) fill the references of the list's statement, which must be one
// SELECT.
void ShowRubricTable(int64_t RubId, const TStrings* Values, std::string& Code);
// One "~"-joined line per row.
std::unique_ptr<TStringList> QueryRowsAsLines(const TSqlText& Sql);

// The states of the costings turned into partner documents refreshed
// (nothing while the partner link is off).
void RefreshCostingStates();
