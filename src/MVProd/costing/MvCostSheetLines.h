// The rules and commands of the costing sheet's components and operations
// tabs that stand apart from the form: which component controls a line
// enables, how component and operation rows are painted, the operations'
// menu, the sub-costings a costing may take (never itself nor a costing
// above it), a sub-costing's price and link, the choice of an alternative
// operation and the user's "S" mark.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TComponentControls {
  bool Article = true, SubCosting = false, Price = true, Quantity = true, Coefficient = true;
  bool operator==(const TComponentControls&) const = default;
};
// A line priced by a sub-costing, or a sum line.
TComponentControls ComponentControls(bool HasSubCosting, bool IsSumLine);

struct TRowPaint {
  bool Grey = false, Italic = false;
  bool operator==(const TRowPaint&) const = default;
};
// A sales item grey, a line entered by hand italic.
TRowPaint ComponentRowPaint(const std::string& Facturable, const std::string& Manual);
// A non-selected alternative grey and italic.
TRowPaint OperationRowPaint(const std::string& Selected);
// The operations grid's menu for an operation selected or not.
std::string OperationMenu(const std::string& Selected, bool OpenRecord);

// CdtId and the costings above it (CDT_CDT_IDORI upwards), nearest first.
std::vector<int64_t> CostingAndAncestors(int64_t CdtId);
// The sub-costing lookup's condition for costing CdtId: costings nobody
// has taken yet or already its own, never itself nor one above it.
std::string SubCostingFilter(int64_t CdtId);
// The accepted selling price of a costing's head line; 0 when none.
double SubCostingPrice(int64_t SubCdtId);
// SubCdtId becomes a sub-costing of CdtId; refused when it is CdtId or
// above it.
void AttachSubCosting(int64_t CdtId, int64_t SubCdtId);

// "Opération interdite sur ce chiffrage" for a costing "Transformé" or
// "Refusé".
void CheckOperationAllowed(int64_t CdtId);
// Operation OflId becomes the selected one of its number on its head line
// and the costing's cost price is recalculated, both in one transaction; on
// a proposed costing the user confirms first. False when not confirmed.
bool SelectAlternativeOperation(int64_t CdtId, int64_t OflId);
// The user's mark of operation OflId toggled.
void ToggleOperationMark(int64_t OflId);
