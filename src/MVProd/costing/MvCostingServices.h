// The costing area's service table: the exchange routines with the
// commercial-management product that the costing screens and calculations
// call, filled by the exchange area when the client library loads. A
// caller tests a member before it calls it: an empty import does nothing,
// and an empty export answers PartnerLinkOffAnswer(). The partner's third
// parties and the OF export are the shell's members (MvShellServices.h).
#pragma once

#include <cstdint>
#include <string>

#include "MVProd/shell/MvServices.h"

struct TMvCostingServices final : TMvServiceTable {
  TMvCostingServices() : TMvServiceTable(TMvArea::Costing) {}

  // ---- exchange
  // The commercial documents of the costings CdtIDs ("12,15") of document
  // kind Mode created in the partner product; its answer ("RET=OK").
  TMvService<std::string(const std::string& CdtIDs, const std::string& Mode)> MvExportCostings{
      this, "MvExportCostings", TMvArea::Exchange};
  // The cost prices of the cost-price headers PrtIDs sent to the partner;
  // its answer.
  TMvService<std::string(const std::string& PrtIDs)> MvExportCostPrices{this, "MvExportCostPrices",
                                                                         TMvArea::Exchange};
  // The delivery addresses of third party TieID imported.
  TMvService<void(int64_t TieID, int64_t AdrID)> MvImportADL{this, "MvImportADL", TMvArea::Exchange};
  // Payment modes, carriers, enumeration types and values imported (Purge
  // "P" purges first); the partner's answer.
  TMvService<std::string(const std::string& Purge)> MvImportCRG{this, "MvImportCRG", TMvArea::Exchange};
  TMvService<std::string(const std::string& Purge)> MvImportMTR{this, "MvImportMTR", TMvArea::Exchange};
  TMvService<std::string(const std::string& Purge)> MvImportEnums{this, "MvImportEnums", TMvArea::Exchange};
  // The costings "Proposé" and "A transformer" moved by the state of their
  // partner document.
  TMvService<void()> MvUpdateCostingPieceState{this, "MvUpdateCostingPieceState", TMvArea::Exchange};
};

// The one table, made when the library loads.
TMvCostingServices& CostingServices();

// The answer of an export while the exchange is not in the program.
std::string PartnerLinkOffAnswer();
