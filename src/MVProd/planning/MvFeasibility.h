// The level walk of the feasibility test: over an exploded nomenclature in
// depth-first order headed by the tested article, each level visited gives
// a row of the quantity needed and the projected stock at the date it is
// needed; a component's own lines are visited only for the part of its
// need that the projected stock does not cover, at a date moved back by
// the delay of the first of those lines.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/DateUtils.h"

// A node of the explosion: Level -1 for the tested article, 0 for the
// lines of its nomenclature, one more per sub-level; Lot 0 divides
// nothing; Delay the cumulative delay in days.
struct TFeasibilityNode {
  int64_t Article = 0, Unit = 0;
  int Level = 0;
  double Coefficient = 1, Fixed = 0, Lot = 0, Delay = 0;
};
// A level visited (a row of the result table).
struct TFeasibilityRow {
  int Level = 0;
  int64_t Article = 0, Unit = 0;
  double Need = 0, Simulated = 0, Stock = 0;
  TDateTime Date = 0;
  bool operator==(const TFeasibilityRow&) const = default;
};
// Stock(article): its current stock (after its availability is computed
// again); Projected(article, date): its projected stock at that date.
std::vector<TFeasibilityRow> FeasibilityWalk(const std::vector<TFeasibilityNode>& Nodes, TDateTime Date,
                                             double Quantity, const std::function<double(int64_t)>& Stock,
                                             const std::function<double(int64_t, TDateTime)>& Projected);

// The projected stock of Article at Date: CDL_QTSIM of its last open line
// of a stock-evolution movement dated on or before it (on one date the
// smallest direction, then the smallest id); 0 without one. With
// ExcludeSalesOFs, the open OFs of the article made from one of its own
// lines and those lines are left out.
double ProjectedStockAt(int64_t Article, TDateTime Date, bool ExcludeSalesOFs);

// The simulation of the feasibility test for the current user (USER_ID):
// under the server lock of the feasibility test, the partner's stocks,
// sales and purchases refreshed while the link is on, Article's
// nomenclature exploded under a root node for Article itself, each article
// visited passed through the availability calculation, and one TBLtmpnol
// row written per level visited, all in one transaction. Raises when the
// lock is not had in time (the scheduler's error names its holder).
void FeasibilitySimulate(int64_t Article, TDateTime Date, double Quantity, bool ExcludeSalesOFs);
// The name of that server lock.
extern const char* const kFeasibilityLock;
// Called about every 200 ms while another session's simulation holds that
// lock and the user chose to wait (Holder: who holds it); answering false
// gives the run up. Empty: the wait ends with the lock or the scheduler's
// lock timeout only.
inline std::function<bool(const std::string& Holder)>& FeasibilityLockWait() {
  static std::function<bool(const std::string&)> wait;
  return wait;
}
// The partner's bases, stocks, sales and purchases refreshed before a
// simulation while the link is on; filled by the exchange's registrar
// (empty without the exchange: nothing is refreshed).
inline std::function<void()>& FeasibilityPartnerRefresh() {
  static std::function<void()> refresh;
  return refresh;
}

// The user's selection of result row Tp0Id flipped (the user's bit of
// TP0_SELUSR); raises "Article n'est pas de type fabriqué" for a row whose
// article is not manufactured.
void ToggleFeasibilityRow(int64_t Tp0Id);
// The user's bit set on every row of the user whose article is
// manufactured; bits are never cleared.
void SelectAllFeasibilityRows();
// One OF per selected row of the user with a shortage (need less projected
// stock), of its article, quantity and date, with the partner line Origin
// (0 for none; its document read only while the link is on); each selected
// row unselected. The OFs made.
std::vector<int64_t> GenerateFeasibilityOFs(int32_t Origin);
