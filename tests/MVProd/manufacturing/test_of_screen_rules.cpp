// The OF record screen's display rules as one table: the OF's state, supply
// type, partner line, company and the opening parameters against what is
// enabled, visible, offered and written in the caption.
#include <gtest/gtest.h>

#include "MVProd/manufacturing/MvOFScreenRules.h"

namespace {

TEST(OFScreenRules, TheLayoutFollowsStateSupplyPartnerLineAndCompany) {
  struct TCase {
    const char* Name;
    TOFScreenFacts Facts;
    bool Editing, OriginEnabled, RoutingEnabled;
    const char* Items;
    bool StateLocked, Recalc, QuantityLocked, RoutingVisible, ThirdPartyLocked;
    const char* Caption;
  } cases[] = {
      {"closed with a parameter caption",
       {.State = "S", .Supply = "OGN", .CaptionFormat = "OF %s", .CodeField = "CDL_CODE", .CodeValue = "OF0000007",
        .FormCaption = "Fiche OF"},
       false, false, false, "", true, false, true, true, false, "OF OF0000007 SOLDE"},
      {"launched shows the recalculation", {.State = "L", .Supply = "OGN", .FormCaption = "Fiche OF"}, true, true,
       false, "", true, true, false, true, false, "Fiche OF"},
      {"received hides it", {.State = "R", .Supply = "OGN", .FormCaption = "Fiche OF"}, true, true, false, "", true,
       false, false, true, false, "Fiche OF"},
      {"draft offers three states", {.State = "D", .Supply = "OGN", .FormCaption = "Fiche OF"}, true, true, true,
       "1;7;8", false, true, false, true, false, "Fiche OF"},
      {"planned", {.State = "P", .Supply = "OGN", .FormCaption = "Fiche OF"}, true, true, true, "1;7;8", false, true,
       false, true, false, "Fiche OF"},
      {"terminated locks the origin", {.State = "T", .Supply = "OGN", .FormCaption = "Fiche OF"}, true, false, false,
       "", true, false, false, true, false, "Fiche OF"},
      {"a partner line locks origin and third party",
       {.State = "D", .Supply = "OGN", .PartnerLine = 12, .FormCaption = "Fiche OF"}, true, false, true, "1;7;8",
       false, true, false, true, true, "Fiche OF"},
      {"variants lock the quantity", {.State = "D", .Supply = "DEC", .FormCaption = "Fiche OF"}, true, true, true,
       "1;7;8", false, true, true, true, false, "Fiche OF"},
      {"bought hides the routing", {.State = "D", .Supply = "OAF", .FormCaption = "Fiche OF"}, true, true, true,
       "1;7;8", false, true, false, false, false, "Fiche OF"},
      {"company 2", {.State = "D", .Supply = "OGN", .Company = 2, .CompanyCode = "LYON", .FormCaption = "Fiche OF"},
       true, true, true, "1;7;8", false, true, false, true, false, "Fiche OF Etab. LYON"},
      {"caption without its code parameter", {.State = "S", .Supply = "OGN", .CaptionFormat = "OF %s",
                                              .FormCaption = "Fiche OF"},
       false, false, false, "", true, false, true, true, false, "Fiche OF"},
  };
  for (const TCase& c : cases) {
    const TOFScreenLayout l = OFScreenLayout(c.Facts);
    EXPECT_EQ(l.Editing, c.Editing) << c.Name;
    EXPECT_EQ(l.ReadOnlyLines, !c.Editing) << c.Name;
    EXPECT_EQ(l.OriginEnabled, c.OriginEnabled) << c.Name;
    EXPECT_EQ(l.RoutingEnabled, c.RoutingEnabled) << c.Name;
    EXPECT_EQ(l.StateItems, c.Items) << c.Name;
    EXPECT_EQ(l.StateLocked, c.StateLocked) << c.Name;
    EXPECT_EQ(l.PrintEnabled, c.StateLocked) << c.Name;
    EXPECT_EQ(l.RecalcVisible, c.Recalc) << c.Name;
    EXPECT_EQ(l.QuantityLocked, c.QuantityLocked) << c.Name;
    EXPECT_EQ(l.RoutingVisible, c.RoutingVisible) << c.Name;
    EXPECT_EQ(l.ThirdPartyLocked, c.ThirdPartyLocked) << c.Name;
    EXPECT_EQ(l.Caption, c.Caption) << c.Name;
  }
}

TEST(OFScreenRules, NomenclatureDismantledArticleAndOriginLink) {
  EXPECT_FALSE(OFScreenLayout({.State = "D"}).NomenclatureLocked);
  EXPECT_TRUE(OFScreenLayout({.State = "L"}).NomenclatureLocked);
  EXPECT_FALSE(OFScreenLayout({.State = "L", .Inserting = true}).NomenclatureLocked);
  const TOFScreenLayout orp = OFScreenLayout({.State = "D", .Supply = "ORP"});
  EXPECT_TRUE(orp.DismantledVisible);
  EXPECT_FALSE(orp.DismantledEnabled);
  EXPECT_FALSE(OFScreenLayout({.State = "D", .Supply = "OGN"}).DismantledVisible);
  EXPECT_TRUE(OFScreenLayout({.State = "D", .OriginOf = 4}).OriginLinkVisible);
  EXPECT_FALSE(OFScreenLayout({.State = "D"}).OriginLinkVisible);
  EXPECT_TRUE(OFScreenLayout({.State = "D", .Option = true, .MultiDim = true}).OptionVisible);
}

TEST(OFScreenRules, AComponentShowsItsKindOrThatItIsBehind) {
  EXPECT_EQ(OFComponentIcon(true, false, "0", 5), "IMGRestricBle");
  EXPECT_EQ(OFComponentIcon(false, true, "0", 5), "intervenan");
  EXPECT_EQ(OFComponentIcon(false, false, " 2 ", 5), "IMGexclamatio");
  EXPECT_EQ(OFComponentIcon(false, false, "5", 5), "");
  EXPECT_EQ(OFComponentIcon(false, false, "1 000", 999), "");
  EXPECT_EQ(OFComponentIcon(false, false, "abc", 1), "IMGexclamatio") << "not a number reads 0";
  EXPECT_EQ(OFComponentIcon(false, false, "", 0), "");
}

TEST(OFScreenRules, OnlyTheTwelveExtensionColumnsAreLaidOut) {
  const TOFCustomFields f = OFCustomFields({{"clz_car01", "Couleur", ""},
                                           {"CLZ_NUM04", "Poids", ""},
                                           {"CDL_DESI", "Autre", "X"},
                                           {"CLZ_CAR05", "Trop", ""}});
  EXPECT_EQ(f.Captions, (std::vector<std::pair<std::string, std::string>>{{"CLZ_CAR01", "Couleur"},
                                                                          {"CLZ_NUM04", "Poids"}}));
  EXPECT_TRUE(f.CopyVisible) << "a row marked for copy shows the button whatever its column";
  EXPECT_FALSE(OFCustomFields({{"CLZ_DAT02", "Date", ""}}).CopyVisible);
}

}  // namespace
