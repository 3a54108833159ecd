// The costing's part in the OF record screen: the cost price of the OF's
// committed and real cost-price records.
#include "MVProd/costing/MvOFCostPrice.h"
#include "MVProd/manufacturing/MvOFPrint.h"

namespace {

struct TOFCostHooksRegistrar {
  TOFCostHooksRegistrar() { OFCostHooks().CalcOFCostPrice = [](int64_t PrtId) { CalcOFCostPrice(PrtId); }; }
} OFCostHooksRegistrar;

}  // namespace
