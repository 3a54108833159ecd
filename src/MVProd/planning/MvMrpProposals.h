// The component needs of an MRP proposal: the proposal's nomenclature
// exploded one level, each direct component rounded by its unit and
// management rule, a managed component (or one without a selected
// sub-nomenclature) giving one need, and a sub-assembly that is not managed
// passed through to its own components, whose needs come earlier by the
// sub-assembly's lead time. The walk is pure over an explosion given as
// hooks; the database hooks explode through the shell's nomenclature tree.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "MVProd/shell/MvNomExplode.h"

// One need line to write: the nomenclature line's node, the rounded
// quantity and the days its date comes before the proposal's start.
struct TCbnComponentNeed {
  TDataFields Node;
  double Quantity = 0;
  int ExtraDays = 0;
};

struct TCbnExplosionHooks {
  // The direct components (depth 0) of Nomenclature for Quantity of its
  // article, in the nomenclature's line order.
  std::function<std::vector<TDataFields>(int32_t Nomenclature, double Quantity)> DirectComponents;
  // The lead time of Article (no supplier record) for Quantity.
  std::function<int(int32_t Article, double Quantity)> ArticleDelay;
};

// The node's total quantity rounded by its unit's decimals and its
// management rule's rounding mode.
double CbnRoundedQuantity(const TDataFields& Node);

// Whether the component of Node passes through to its own components: its
// selected sub-nomenclature exists and is not managed.
bool IsCbnPassThrough(const TDataFields& Node);

// The needs of Quantity of Nomenclature's article, ExtraDays already
// added by the levels above, appended to Needs.
void PlanProposalComponents(int32_t Nomenclature, int ExtraDays, double Quantity, const TCbnExplosionHooks& Hooks,
                            std::vector<TCbnComponentNeed>& Needs);

// The hooks on the database: the first level of a nomenclature as mode T
// explodes it (ExplodeNomenclatureFirstLevel) and the
// stock area's GetArticleDelay.
TCbnExplosionHooks DatabaseExplosionHooks();
