// The planning area's hooks in the areas below it, filled when the client
// library loads.
#include "MVProd/articles/MvWorkCentres.h"
#include "MVProd/manufacturing/MvOFScreenHooks.h"
#include "MVProd/planning/MvCycleLoad.h"
#include "MVProd/planning/MvMrpRun.h"
#include "MVProd/planning/MvMrpVariant.h"
#include "MVProd/planning/MvPlanCalendar.h"
#include "MVProd/planning/MvPlanRows.h"
#include "MVProd/shell/MvShellServices.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/session/KwSession.h"

namespace {

struct TPlanningServicesRegistrar {
  TPlanningServicesRegistrar() {
    // The work-centre screen's capacity button.
    WorkCentreHooks().LoadPostCapacity = [](const std::string& Condition, TDateTime From, TDateTime To) {
      std::string result;
      LoadPostCapacity(TSqlText::Trusted(Condition), result, From, To);
    };
    // The OF screen's "Calcul capa finie".
    OFScreenHooks().CalcOFPlannedDates = CalcOFPlannedDates;
    // The deferred task "CBN" and the automatic run: the saved settings, no
    // progress label.
    ShellServices().RunCbnCalc.Fill(
        [](int32_t, const std::string& TraceFile) { RunCbnCalc(nullptr, {}, TraceFile); });
    // The company screen's "CBN Kestran" button, with its window.
    ShellServices().RunCbnCustomerVariant.Fill([] {
      std::string answer;
      RunCbnCustomerVariant(false, answer);
    });
    // The OF screen's "Charges" tab: the OF's rows in its latest simulation.
    OFScreenHooks().DescribePlanCharges = [](TKwPlan& Plan, int64_t OfId) {
      const int32_t sim = QueryId("SELECT MAX(PCG_PCT_ID) FROM TBLplancharge WHERE PCG_CDL_IDOF=%d", {OfId});
      DescribePlanCharges(Plan, SqlFormat("PCG_CDL_IDOF=%d AND PCG_PCT_ID=%d", {OfId, sim}, SessionEngine));
    };
  }
};
const TPlanningServicesRegistrar registrar;

}  // namespace
