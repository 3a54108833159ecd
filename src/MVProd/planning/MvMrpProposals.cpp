// The component needs of an MRP proposal.
#include "MVProd/planning/MvMrpProposals.h"

#include <memory>
#include <string>

#include "MVProd/shell/MvConvert.h"
#include "MVProd/shell/MvUtils.h"
#include "MVProd/stock/UCODgp.h"
#include "TavVcl/session/KwRtItems.h"
#include "platform/gui/ComCtrls.h"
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
    std::vector<TDataFields> direct;
    std::unique_ptr<TTreeNodes> tree;
    struct TFree {
      std::unique_ptr<TTreeNodes>& Tree;
      ~TFree() {
        if (Tree) ClearTreeView(*Tree);
      }
    } free{tree};
    std::string ids;
    ExplodeNomenclatureTree(Nomenclature, false, ids, Quantity, tree, 'T', 0);
    if (!tree) return direct;
    for (int i = 0; i < tree->Count(); ++i) {
      const TData* d = static_cast<TData*>(tree->Item(i)->Data());
      if (d && d->Level == 0) direct.push_back(*d);
    }
    return direct;
  };
  hooks.ArticleDelay = [](int32_t Article, double Quantity) { return GetArticleDelay(Article, 0, Quantity); };
  return hooks;
}
