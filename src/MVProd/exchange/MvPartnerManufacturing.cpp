// The exchange's entries in the manufacturing area's service table and
// its OF line hooks: the closed OFs, the reservations released and the
// component and co-product changes sent to the partner.
#include "MVProd/exchange/MvPartnerLinks.h"
#include "MVProd/manufacturing/MvManufacturingServices.h"
#include "MVProd/manufacturing/MvOFRecordRules.h"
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
    // The rules call these only while the link is on.
    TOFLineExports& lines = OFLineExports();
    lines.Reservation = [](const std::string& Reference, const std::string& Article, const std::string& Company,
                           double Quantity, double Date) {
      MvExportReservation(Reference, Article, Company, Quantity, Date);
    };
    lines.Production = [](const std::string& Reference, const std::string& Article, const std::string& Company,
                          double Quantity, double Date) {
      MvExportProduction(Reference, Article, Company, Quantity, Date);
    };
  }
} PartnerManufacturingRegistrar;

}  // namespace
