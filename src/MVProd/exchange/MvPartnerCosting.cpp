// The costing area's exchange routines filled from the partner links when
// the client library loads.
#include "MVProd/costing/MvCostingServices.h"
#include "MVProd/exchange/MvPartnerLinks.h"

namespace {

struct TPartnerCostingRegistrar {
  TPartnerCostingRegistrar() {
    TMvCostingServices& s = CostingServices();
    s.MvExportCostings.Fill(MvExportCostings);
    s.MvExportCostPrices.Fill(MvExportCostPrices);
    s.MvImportADL.Fill(MvImportADL);
    s.MvImportCRG.Fill(MvImportCRG);
    s.MvImportMTR.Fill(MvImportMTR);
    s.MvImportEnums.Fill(MvImportEnums);
    s.MvUpdateCostingPieceState.Fill(MvUpdateCostingPieceState);
  }
} PartnerCostingRegistrar;

}  // namespace
