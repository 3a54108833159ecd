// The exchange's part in the OF record screen: the establishment check of
// the articles chosen for an OF and its co-products.
#include "MVProd/exchange/MvPartnerLinks.h"
#include "MVProd/manufacturing/MvOFScreenHooks.h"

namespace {

struct TPartnerOFScreenRegistrar {
  TPartnerOFScreenRegistrar() { OFScreenHooks().CheckArticleCompany = CheckArticleCompany; }
} PartnerOFScreenRegistrar;

}  // namespace
