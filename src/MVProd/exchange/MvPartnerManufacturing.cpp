// The exchange's entries in the manufacturing area's service table: the
// closed OFs and the reservations released sent to the partner.
#include "MVProd/exchange/MvPartnerLinks.h"
#include "MVProd/manufacturing/MvManufacturingServices.h"
#include "MVProd/shell/MvContext.h"

namespace {

struct TPartnerManufacturingRegistrar {
  TPartnerManufacturingRegistrar() {
    TMvManufacturingServices& s = ManufacturingServices();
    s.MvExportSOF.Fill([](const std::string& Code, int64_t CdlIdOf) {
      return MvLinkActive ? MvExportSOF(Code, CdlIdOf) : std::string();
    });
    s.MvExportReservation.Fill([](const std::string& Reference, const std::string& Component,
                                  const std::string& CompanyCode, double Quantity, double Date) {
      return MvLinkActive ? MvExportReservation(Reference, Component, CompanyCode, Quantity, Date) : std::string();
    });
  }
} PartnerManufacturingRegistrar;

}  // namespace
