// The rules behind the stock consultation of one article: its figures
// ("Total stock", the quantity at sub-contractors, the weighted average
// price when the article is valued so) over a site mask, the mask a
// screen's own site filter may use (the chosen sites the user sees), and
// the quality block of a stock line, which holds STK_LOCK for exactly as
// long as the unblocking runs. Plain functions over the data session.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct TStockFigures {
  double Total = 0;           // stock at parcel level 0 in the CalcStock states
  double SubContracting = 0;  // signed quantity pending at sub-contractors (STA)
  double Pmp = 0;
  bool PmpShown = false;      // the article is valued at PMP
};

// The figures of article ArtId over the sites of Mask.
TStockFigures ArticleStockFigures(int64_t ArtId, int64_t Mask);
// The site mask of a screen's filter: the chosen sites among those the user
// sees (Allowed); 0 when none of them, which leaves the filter as it was.
int64_t StockFilterSiteMask(int64_t Chosen, int64_t Allowed);
// The server lock a session holds on stock line StkId while STK_LOCK is
// its own.
std::string StockLineLockName(int64_t StkId);
// Runs Unblock with stock line StkId locked (the line's server lock, then
// STK_LOCK set by a conditional update; DeblocStkID names the line) and
// clears both however Unblock ends; an exception goes on after. "Lot
// vérouillé" without running anything when another session holds the
// line, STK_LOCK is already set, or the line is gone; "" after a run.
std::string RunWithStockLineLocked(int64_t StkId, const std::function<void()>& Unblock);
