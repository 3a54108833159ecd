// The costing area's service table, made when the library loads so that it
// is listed even before an owner fills one of its members.
#include "MVProd/costing/MvCostingServices.h"

TMvCostingServices& CostingServices() {
  static TMvCostingServices services;
  return services;
}

std::string PartnerLinkOffAnswer() { return "RET=NO~MSG=Liaison avec la gestion commerciale inactive"; }

namespace {

[[maybe_unused]] const bool kCostingServicesMade = (CostingServices(), true);

}  // namespace
