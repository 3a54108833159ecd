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
  // The state of OF line OfLineId recomputed after a reception.
  TMvService<void(int64_t OfLineId)> UpdateOFState{this, "UpdateOFState", TMvArea::Manufacturing};
  // The lots of the kit components consumed linked to movement line MvlId.
  TMvService<void(int64_t MvlId)> LinkKitLots{this, "LinkKitLots", TMvArea::Manufacturing};
  // The movement of OF line Line of OF header OfId under MovementCode asked
  // by FromCode for Quantity and Rejects (the components consumed by an OF
  // receipt of the draft movement entry).
  TMvService<void(int64_t OfId, int64_t Line, int64_t MovementCode, int64_t FromCode, double Quantity,
                  double Rejects)>
      PostOFLineMovement{this, "PostOFLineMovement", TMvArea::Manufacturing};

  // ---- costing
  // The real cost of OF line OfLineId (for order line CdlId) in Mode
  // (empty: the default); the cost.
  TMvService<double(int64_t OfLineId, int64_t CdlId, const std::string& Mode)> CalcOFRealCost{
      this, "CalcOFRealCost", TMvArea::Costing};

  // ---- exchange
  // Imports from the partner the depots and stock lines of the articles
  // ArtIDs ("12" or "12,15"); its answer text.
  TMvService<std::string(const std::string& ArtIDs)> MvImportStocks{this, "MvImportStocks",
                                                                    TMvArea::Exchange};
  // The sales and purchase documents of the articles ArtIDs imported from
  // the partner; its answer text.
  TMvService<std::string(const std::string& ArtIDs)> MvImportSales{this, "MvImportSales", TMvArea::Exchange};
  TMvService<std::string(const std::string& ArtIDs)> MvImportPurchases{this, "MvImportPurchases",
                                                                       TMvArea::Exchange};
  // Movement MvtId of code ScmId sent to the partner; its answer text.
  TMvService<std::string(int64_t MvtId, int64_t ScmId)> MvExportMovement{this, "MvExportMovement",
                                                                         TMvArea::Exchange};
  // The stock moved by manual movement line MvlId sent to the partner; its
  // answer text.
  TMvService<std::string(int64_t MvlId)> MvExportManualMovement{this, "MvExportManualMovement",
                                                                TMvArea::Exchange};
  // The fields of record Id of Kind ("OFR": an OF reception) copied to the
  // partner by the exchange mapping, for Action ("CREAT").
  TMvService<void(const std::string& Kind, int64_t Id, const std::string& Action)> MvMapOFFields{
      this, "MvMapOFFields", TMvArea::Exchange};
};

// The one table, made when the library loads.
TMvStockServices& StockServices();
