// The adjustment of one OF's component requirements (and, on request, of
// the OF's quantity) by the ratio of the new to the old total of the lines
// chosen as its base: the component lines listed, the lines an article's
// family or sub-family excludes from adjustments, and the validation that
// writes the OF and its lines in one transaction and sends the partner
// reports and the change trace after it commits.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A component line as listed: id, article code, designation, quantity.
struct TOFAdjustComponent {
  int64_t Id = 0;
  std::string Article, Label;
  double Quantity = 0;
};
// True when the OF is past states D, A and P: only its components
// consumed by "ROF" are adjusted, and its own quantity is not offered.
bool OFAdjustFiltered(int64_t OfId);
// The OF's component lines (movement SOF_RES, not balanced) in the order
// of the server.
std::vector<TOFAdjustComponent> OFAdjustComponents(int64_t OfId);
// The ids of the component lines whose article's accounting family (or,
// with SubFamily, sub-family) is marked to be left out of adjustments.
std::vector<int64_t> OFAdjustExclusions(int64_t OfId, bool SubFamily);

// One grid row at validation: the line, its typed quantity and its boxes.
struct TOFAdjustRow {
  int64_t Id = 0;
  std::string Quantity;
  bool Base = false, Excluded = false;
};
// Validates the adjustment. Raises "La base de calcul vaut 0" when the
// base lines give no ratio, and before anything is written when a base
// quantity is not a number. An excluded line keeps its quantity, a base
// line takes its typed quantity unrounded, any other listed line is
// scaled and rounded by its unit's decimals and its rule's rounding; with
// RescaleOf (and a positive new total) the OF too. A line whose quantity
// changed is reported to the partner (reservation; production for the
// OF) and traced when MAJ_TRC is on. The ratio applied.
double AdjustOFRequirements(int64_t OfId, const std::vector<TOFAdjustRow>& Rows, bool RescaleOf);
