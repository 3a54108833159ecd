// The manufacturing area's service table: the routines of the areas above
// manufacturing (the exchange with the partner product) that the OF
// routines call, each filled by its owner when the client library loads.
// Callers test a member before they call it: an empty one sends nothing.
#pragma once

#include <cstdint>
#include <string>

#include "MVProd/shell/MvServices.h"

struct TMvManufacturingServices final : TMvServiceTable {
  TMvManufacturingServices() : TMvServiceTable(TMvArea::Manufacturing) {}

  // ---- exchange
  // The closed OF CdlIdOf of code Code sent to the partner; its answer text.
  TMvService<std::string(const std::string& Code, int64_t CdlIdOf)> MvExportSOF{this, "MvExportSOF",
                                                                                  TMvArea::Exchange};
  // The reservation of Component for Reference changed by Quantity at Date
  // in the partner's company CompanyCode; its answer text.
  TMvService<std::string(const std::string& Reference, const std::string& Component,
                         const std::string& CompanyCode, double Quantity, double Date)>
      MvExportReservation{this, "MvExportReservation", TMvArea::Exchange};
};

// The one table, made when the library loads.
TMvManufacturingServices& ManufacturingServices();
