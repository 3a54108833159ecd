// The stock area's service table, made when the library loads so that it
// is listed even before an owner fills one of its members.
#include "MVProd/stock/MvStockServices.h"

TMvStockServices& StockServices() {
  static TMvStockServices services;
  return services;
}

namespace {

[[maybe_unused]] const bool kStockServicesMade = (StockServices(), true);

}  // namespace
