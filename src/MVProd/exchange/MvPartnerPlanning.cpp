// The exchange's part in the load calculation: the partner's articles,
// stocks, sales and purchases refreshed before a run in which some
// accounting family plans its components; nothing while the link is off.
#include "MVProd/exchange/MvPartnerLinks.h"
#include "MVProd/planning/MvLoadCalc.h"
#include "MVProd/shell/MvContext.h"

namespace {

struct TPartnerPlanningRegistrar {
  TPartnerPlanningRegistrar() {
    LoadCalcHooks().PartnerRefresh = [] {
      if (!MvLinkActive) return;
      MvSyncBase("A");
      MvImportStocks("T");
      MvImportSales("T");
      MvImportPurchases("T");
    };
  }
} PartnerPlanningRegistrar;

}  // namespace
