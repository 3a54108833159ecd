// The planning area's hooks in the areas below it, filled when the client
// library loads.
#include "MVProd/articles/MvWorkCentres.h"
#include "MVProd/planning/MvPlanCalendar.h"

namespace {

struct TPlanningServicesRegistrar {
  TPlanningServicesRegistrar() {
    // The work-centre screen's capacity button.
    WorkCentreHooks().LoadPostCapacity = [](const std::string& Condition, TDateTime From, TDateTime To) {
      std::string result;
      LoadPostCapacity(TSqlText::Trusted(Condition), result, From, To);
    };
  }
};
const TPlanningServicesRegistrar registrar;

}  // namespace
