// The orders area's service table, made when the library loads so that it
// is listed even before an owner fills one of its members.
#include "MVProd/orders/MvOrderServices.h"

TMvOrderServices& OrderServices() {
  static TMvOrderServices services;
  return services;
}

namespace {

[[maybe_unused]] const bool kOrderServicesMade = (OrderServices(), true);

}  // namespace
