// The component needs of a proposal over an explosion in memory.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "MVProd/planning/MvMrpProposals.h"

namespace {

TDataFields Component(int32_t Art, double PerUnit, int32_t SubNomenclature, const char* Kind, int32_t Arro = 0) {
  TDataFields d;
  d.ArtId = Art;
  d.QtUnit = PerUnit;
  d.NotIdIndi = SubNomenclature;
  d.Kind = Kind;
  d.Arro = Arro;
  return d;
}

// Nomenclatures by id, each a list of direct components; lead times by article.
TCbnExplosionHooks Hooks(const std::map<int32_t, std::vector<TDataFields>>& Nomenclatures,
                         const std::map<int32_t, int>& Delays, std::vector<std::pair<int32_t, double>>* Asked) {
  TCbnExplosionHooks hooks;
  hooks.DirectComponents = [=](int32_t Nomenclature, double Quantity) {
    std::vector<TDataFields> out;
    auto it = Nomenclatures.find(Nomenclature);
    if (it == Nomenclatures.end()) return out;
    for (TDataFields d : it->second) {
      d.QtTotal = d.QtUnit * Quantity;
      out.push_back(d);
    }
    return out;
  };
  hooks.ArticleDelay = [=](int32_t Article, double Quantity) {
    if (Asked) Asked->push_back({Article, Quantity});
    auto it = Delays.find(Article);
    return it == Delays.end() ? 0 : it->second;
  };
  return hooks;
}

}  // namespace

TEST(MrpProposalNeeds, ManagedPassThroughAndRawMaterials) {
  // 1 is the proposal's nomenclature: A managed (2 per unit), B not managed
  // (1 per unit, 3 days) made of C (4 per unit of B), D a raw material
  // without sub-nomenclature rounded to one decimal.
  const std::map<int32_t, std::vector<TDataFields>> nomenclatures{
      {1, {Component(100, 2, 10, "G"), Component(200, 1, 20, "N"), Component(400, 0.333, 0, "N", 1)}},
      {10, {Component(900, 1, 0, "G")}},
      {20, {Component(300, 4, 0, "G")}},
  };
  std::vector<std::pair<int32_t, double>> asked;
  std::vector<TCbnComponentNeed> needs;
  PlanProposalComponents(1, 0, 10, Hooks(nomenclatures, {{200, 3}, {100, 9}}, &asked), needs);
  struct TWant {
    int32_t Art;
    double Quantity;
    int ExtraDays;
  };
  const std::vector<TWant> want{{100, 20, 0}, {300, 40, 3}, {400, 3.3, 0}};
  ASSERT_EQ(needs.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(needs[i].Node.ArtId, want[i].Art) << i;
    EXPECT_DOUBLE_EQ(needs[i].Quantity, want[i].Quantity) << i;
    EXPECT_EQ(needs[i].ExtraDays, want[i].ExtraDays) << i;
  }
  // Only the pass-through asks its lead time, for its unrounded quantity.
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].first, 200);
  EXPECT_DOUBLE_EQ(asked[0].second, 10);
}

TEST(MrpProposalNeeds, NestedPassThroughsAddTheirLeadTimes) {
  const std::map<int32_t, std::vector<TDataFields>> nomenclatures{
      {1, {Component(200, 2, 20, "N")}},
      {20, {Component(210, 1.5, 21, "N")}},
      {21, {Component(300, 1, 0, "G")}},
  };
  std::vector<TCbnComponentNeed> needs;
  PlanProposalComponents(1, 1, 5, Hooks(nomenclatures, {{200, 3}, {210, 2}}, nullptr), needs);
  ASSERT_EQ(needs.size(), 1u);
  EXPECT_EQ(needs[0].Node.ArtId, 300);
  EXPECT_DOUBLE_EQ(needs[0].Quantity, 15);
  EXPECT_EQ(needs[0].ExtraDays, 6);
  // An empty nomenclature gives nothing.
  needs.clear();
  PlanProposalComponents(99, 0, 5, Hooks(nomenclatures, {}, nullptr), needs);
  EXPECT_TRUE(needs.empty());
}
