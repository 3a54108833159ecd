// The planning area's hooks in the areas below it, filled when the client
// library loads.
#include "MVProd/articles/MvWorkCentres.h"
#include "MVProd/manufacturing/MvOFScreenHooks.h"
#include "MVProd/planning/MvCycleLoad.h"
#include "MVProd/planning/MvPlanCalendar.h"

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
  }
};
const TPlanningServicesRegistrar registrar;

}  // namespace
