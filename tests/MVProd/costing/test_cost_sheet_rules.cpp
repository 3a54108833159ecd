// The costing sheet's rules: every costing mode, state and origin against
// the table of what the sheet shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MVProd/costing/MvCostSheetRules.h"

namespace {

// "-" hidden, "v" visible but disabled, "V" visible and enabled.
std::string Shown(const TSheetControl& C) { return !C.Visible ? "-" : C.Enabled ? "V" : "v"; }

std::string Describe(const TSheetRules& R) {
  return "prop" + Shown(R.Propose) + " decl" + Shown(R.Decline) + " vte" + Shown(R.SellingPanel) + " trf" +
         Shown(R.Transform) + " dt" + Shown(R.Nomenclature) + " txt" + Shown(R.Validity) + "'" + R.ValidityCaption +
         "'" + (R.ValidityReadOnly ? "ro" : "rw") + " ori" + Shown(R.PartnerPiece) + (R.Locked ? " locked" : "") +
         (R.OriginVisible ? " org" : "");
}

const std::vector<std::string> kStates = {"A chiffrer", "Calculé",    "Partiel", "Proposé",
                                          "A transformer", "Transformé", "Soldée",  "Refusé"};

TEST(CostingSheetRules, EachModeStateAndOriginShowsItsControls) {
  struct TCase {
    std::string Mode;
    std::vector<std::string> Rows;  // per state of kStates, not a sub-costing
  };
  const TCase cases[] = {
      {"ALL",
       {"propv declV vteV trfV dtv txtV'Dest : 'ro ori-", "propV declV vteV trfV dtv txtV'Dest : 'ro ori-",
        "propv declV vteV trfV dtv txtV'Dest : 'ro ori-", "propv declv vteV trfv dtv txtV'Dest : 'ro ori- locked",
        "propv declv vteV trfV dtv txt-'Dest : 'ro oriV locked", "propv declv vte- trfv dtV txt-'Dest : 'ro oriV locked",
        "propv declv vteV trfv dtv txtV'Dest : 'ro ori- locked", "propv declv vteV trfv dtv txtV'Dest : 'ro ori- locked"}},
      {"D",
       {"propv declV vteV trfv dt- txtV'Validité :'rw ori-", "propV declV vteV trfv dt- txtV'Validité :'rw ori-",
        "propv declV vteV trfv dt- txtV'Validité :'rw ori-", "propv declv vteV trfv dt- txtV'Validité :'rw ori- locked",
        "propv declv vteV trfV dt- txt-'Validité :'rw oriV locked",
        "propv declv vteV trfv dt- txt-'Validité :'rw oriV locked",
        "propv declv vteV trfv dt- txtV'Validité :'rw ori- locked",
        "propv declv vteV trfv dt- txtV'Validité :'rw ori- locked"}},
      {"N",
       {"prop- decl- vte- trfV dtv txtV'Dest : 'ro ori-", "prop- decl- vte- trfV dtv txtV'Dest : 'ro ori-",
        "prop- decl- vte- trfV dtv txtV'Dest : 'ro ori-", "prop- decl- vte- trfV dtv txtV'Dest : 'ro ori- locked",
        "prop- decl- vte- trfV dtv txtV'Dest : 'ro ori- locked", "prop- decl- vte- trfv dtV txtV'Dest : 'ro ori- locked",
        "prop- decl- vte- trfV dtv txtV'Dest : 'ro ori- locked", "prop- decl- vte- trfV dtv txtV'Dest : 'ro ori- locked"}},
  };
  for (const TCase& c : cases)
    for (size_t s = 0; s < kStates.size(); ++s)
      EXPECT_EQ(Describe(CostingSheetRules(c.Mode, kStates[s], false)), c.Rows[s]) << c.Mode << " / " << kStates[s];

  // "CD" and the default follow the same rules as "D"; "F..." as "N".
  for (const std::string& state : kStates) {
    EXPECT_EQ(Describe(CostingSheetRules("CD", state, false)), Describe(CostingSheetRules("D", state, false)));
    EXPECT_EQ(Describe(CostingSheetRules("", state, false)), Describe(CostingSheetRules("D", state, false)));
    EXPECT_EQ(Describe(CostingSheetRules("FAB", state, false)), Describe(CostingSheetRules("N", state, false)));
  }
  // "D" enables "Transformer" only in "A transformer"; "ALL" in four states.
  int all = 0, d = 0;
  for (const std::string& state : kStates) {
    all += CostingSheetRules("ALL", state, false).Transform.Enabled;
    d += CostingSheetRules("D", state, false).Transform.Enabled;
  }
  EXPECT_EQ(all, 4);
  EXPECT_EQ(d, 1);
}

TEST(CostingSheetRules, ASubCostingHidesTheSellingSideAndTheNextCostingShowsItAgain) {
  for (const char* mode : {"ALL", "D", "N"})
    for (const std::string& state : kStates) {
      const TSheetRules sub = CostingSheetRules(mode, state, true);
      EXPECT_FALSE(sub.SellingPanel.Visible || sub.Propose.Visible || sub.Transform.Visible || sub.Decline.Visible ||
                   sub.Validity.Visible || sub.PartnerPiece.Visible)
          << mode << " / " << state;
      EXPECT_EQ(sub.Locked, CostingLocked(state));
      EXPECT_FALSE(sub.OriginVisible);
    }
  // Computed afresh for each costing: nothing of the sub-costing remains.
  (void)CostingSheetRules("D", "Calculé", true);
  const TSheetRules next = CostingSheetRules("D", "Calculé", false);
  EXPECT_TRUE(next.SellingPanel.Visible && next.Propose.Visible && next.Propose.Enabled && next.Transform.Visible &&
              next.Decline.Visible && next.Validity.Visible);
}

TEST(CostingSheetRules, TheModeGivesTheMenusAndTheCalculationDateItsForm) {
  struct Case {
    const char* Mode;
    const char* Proposal;
    const char* Transform;
  };
  for (const Case& c : {Case{"ALL", "1=Commande;2=Devis;3=Offre", "1=Nomenclature + Gamme;2=OF"},
                        Case{"CD", "1=Commande;2=Devis", ""}, Case{"D", "", ""}, Case{"N", "", ""},
                        Case{"FAB", "", ""}, Case{"", "", ""}}) {
    EXPECT_EQ(CostingProposalMenu(c.Mode), c.Proposal) << c.Mode;
    EXPECT_EQ(CostingTransformMenu(c.Mode), c.Transform) << c.Mode;
  }
  for (const auto& [stored, shown] : std::initializer_list<std::pair<const char*, const char*>>{
           {"20261219230507", "19/12/2026 23:05"}, {"", ""}, {"2026121923", ""}, {"2026121923050x", ""}})
    EXPECT_EQ(CostDateText(stored), shown) << stored;
}

}  // namespace
