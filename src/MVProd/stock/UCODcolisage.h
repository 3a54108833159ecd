// Packing: packs (parcels, boxes, pallets) built in a packing list (a
// preparation list of code COL_PAL) out of stock lines, and put into stock
// when finished. A pack is a temporary stock line of the list with
// STT_FLAG 3, its packing article and level (STT_ART_IDCOLI,
// STT_NIVCOLI) and the totals of its contents; each stock line put in is a
// temporary line (flag 0, direction -1) under the pack by STT_STT_IDPAR,
// so that its quantity counts as taken everywhere availability is
// computed. "Mise en stock" turns each single-article pack into a stock
// line of its own, hangs the packed lines under it (STK_STK_IDPAR),
// consumes one unit of the packaging article through a COL_SOR movement
// when asked, and removes the pack's temporary lines, one transaction per
// pack. Plain functions over the data session.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "TavVcl/foundation/KwSqlText.h"

// The condition of the stock lines pack PackId may take for article ArtId:
// in the CalcStock states, tied to no list, of a level below Level and in
// no pack.
TSqlText PackableStockWhere(int64_t ArtId, int64_t Level);
// Puts what is still free on stock line StkId (its quantity less the
// pending picks on it) into pack PackId, as a content line copying list
// line LilId's ids (0: the list has none). The quantity put; 0 and
// nothing written when nothing is free.
double AddToPack(int64_t StkId, int64_t LilId, int64_t PackId);

struct TPackTotals {
  int64_t Count = 0;  // content lines
  double Qty = 0;     // their sum when all of one article and unit, else 0
  int64_t ArtId = 0, UniId = 0;
};
// Recomputes and writes the totals of pack PackId (STT_NBCOLI, STT_QTCOM,
// STT_ART_ID, STT_UNI_ID); contents of two articles or two units give 0.
TPackTotals UpdatePackTotals(int64_t PackId);

struct TMoveToStockResult {
  std::vector<int64_t> StockLines;  // the packs' new stock lines, in order
  int Refused = 0;                  // multi-product packs left in place
};
// "Mise en stock" of every pack of list ListId (PackId 0) or of pack
// PackId of it. A pack of several articles is refused with "Opération
// interdite sur colisage multi-produit" and stays with its contents; a
// pack with neither article nor contents is skipped; the others are
// stocked, each in one transaction.
TMoveToStockResult MoveToStock(int64_t ListId, int64_t PackId);
// The movement header of the packing list's packaging consumptions
// (COL_SOR), created and stored in LIT_MVT_ID the first time; its id.
int64_t EnsureMoveHeader(int64_t ListId);
