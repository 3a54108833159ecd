// The rules of the screens of special article kinds that hold without a
// screen: the defaults of a new record or a copy by kind (tools OUT,
// affairs AFA, services PRE, cost headings RUB, sub-contracted operations
// OPS), a tool's number of imprints carried into the manufacturing-order
// operations that use it without one, and the STE nomenclature header of a
// sub-contracted operation.
#pragma once

#include <cstdint>
#include <string_view>

class TKwCustomQuery;

// The defaults of Article for the screen of Kind ("OUT", "AFA", "PRE",
// "RUB", "OPS"); Copy tells a copy from a new empty record.
void SetSpecialKindDefaults(TKwCustomQuery& Article, std::string_view Kind, bool Copy);

// The tool's ART_NBEMP into the operations (TBLligof) that use it and have
// none, then into the rate records (TBLcadence) of those operations that
// have none, in one transaction; false, nothing written, when the tool has
// no number of imprints.
bool SpreadToolImprints(int64_t ToolId);

// The nomenclature header of the operation OpsId: the one its stored
// ART_NOT_ID names, else a new STE header "Opération de sous-traitance"
// linked from it.
int64_t OperationNomenclature(int64_t OpsId);
