// The stock area's service table: the routines of the areas above stock
// (manufacturing, exchange ...) that the preparation-list builders call,
// each filled by its owner when the client library loads. Callers test a
// member before they call it: an empty one means nothing to consume and
// no import, so that stock works before the owning area is in the
// program; later stock units add their entries here.
#pragma once

#include <cstdint>
#include <string>

#include "MVProd/shell/MvServices.h"

struct TMvStockServices final : TMvServiceTable {
  TMvStockServices() : TMvServiceTable(TMvArea::Stock) {}

  // ---- manufacturing
  // The quantity of OF component line CdlId to consume so far by its
  // consumption mode.
  TMvService<double(int64_t CdlId)> CalcComponentConsumption{this, "CalcComponentConsumption",
                                                             TMvArea::Manufacturing};
  // The state CDL_ETATOF of OF CdlId recomputed from its quantities.
  TMvService<void(int64_t CdlId)> UpdateOFState{this, "UpdateOFState", TMvArea::Manufacturing};
  // The lot links of the receipt movement line MvlId.
  TMvService<void(int64_t MvlId)> LinkKitLots{this, "LinkKitLots", TMvArea::Manufacturing};

  // ---- exchange
  // Imports from the partner the depots and stock lines of the articles
  // ArtIDs ("12" or "12,15"); its answer text.
  TMvService<std::string(const std::string& ArtIDs)> MvImportStocks{this, "MvImportStocks",
                                                                    TMvArea::Exchange};
};

// The one table, made when the library loads.
TMvStockServices& StockServices();
