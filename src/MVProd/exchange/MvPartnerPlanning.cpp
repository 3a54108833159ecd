// The exchange's part in the load calculation and the feasibility test: the
// partner's articles, third parties, stocks, sales and purchases refreshed
// before a load run in which some accounting family plans its components
// and before a feasibility simulation; nothing while the link is off.
#include "MVProd/exchange/MvPartnerLinks.h"
#include "MVProd/planning/MvFeasibility.h"
#include "MVProd/planning/MvLoadCalc.h"
#include "MVProd/planning/MvMrpGeneration.h"
#include "MVProd/shell/MvContext.h"

namespace {

struct TPartnerPlanningRegistrar {
  TPartnerPlanningRegistrar() {
    const auto refresh = [] {
      if (!MvLinkActive) return;
      MvSyncBase("A");
      MvImportStocks("T");
      MvImportSales("T");
      MvImportPurchases("T");
    };
    LoadCalcHooks().PartnerRefresh = refresh;
    FeasibilityPartnerRefresh() = refresh;
    CbnPurchaseOrderExport() = [](int64_t CdtId) { MvExportPurchaseOrder(CdtId); };
  }
} PartnerPlanningRegistrar;

}  // namespace
