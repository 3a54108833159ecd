// The component needs of an MRP proposal.
#include "MVProd/planning/MvMrpProposals.h"

#include <string>

#include "MVProd/shell/MvConvert.h"
#include "MVProd/shell/MvUtils.h"
#include "MVProd/stock/UCODgp.h"
#include "TavVcl/session/KwRtItems.h"
#include "platform/rtl/Exceptions.h"

TKwRtEnuItem* ENUtyparr();

namespace {

// The ENUtyparr code of a stored rounding mode; "N" for none or unknown.
std::string RoundingCode(int64_t Value) {
  if (Value == 0) return "N";
  try {
    return ENUtyparr()->Value(Value);
  } catch (const Exception&) {
    return "N";
  }
}

}  // namespace

double CbnRoundedQuantity(const TDataFields& Node) {
  return RoundValue(Node.QtTotal, Node.Arro, RoundingCode(Node.RgeTypArr));
}

bool IsCbnPassThrough(const TDataFields& Node) { return Node.NotIdIndi != 0 && Node.Kind == "N"; }

void PlanProposalComponents(int32_t Nomenclature, int ExtraDays, double Quantity, const TCbnExplosionHooks& Hooks,
                            std::vector<TCbnComponentNeed>& Needs) {
  for (const TDataFields& node : Hooks.DirectComponents(Nomenclature, Quantity)) {
    const double rounded = CbnRoundedQuantity(node);
    if (IsCbnPassThrough(node))
      PlanProposalComponents(node.NotIdIndi, ExtraDays + Hooks.ArticleDelay(node.ArtId, node.QtTotal), rounded, Hooks,
                             Needs);
    else
      Needs.push_back({node, rounded, ExtraDays});
  }
}

TCbnExplosionHooks DatabaseExplosionHooks() {
  TCbnExplosionHooks hooks;
  hooks.DirectComponents = [](int32_t Nomenclature, double Quantity) {
    return ExplodeNomenclatureFirstLevel(Nomenclature, Quantity);
  };
  hooks.ArticleDelay = [](int32_t Article, double Quantity) { return GetArticleDelay(Article, 0, Quantity); };
  return hooks;
}
