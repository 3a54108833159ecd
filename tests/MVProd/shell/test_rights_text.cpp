// The rights texts of a profile on tables of cases: menu entries granted
// where their name occurs, granted and revoked whole, level lines identified by their four fields,
// the menu grid's rows from the ribbon's element list, and the fixed
// catalogue and full menu list.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "MVProd/shell/MvRights.h"
#include "MVProd/shell/MvRightsText.h"

namespace {

TEST(RightsText, MenuEntriesCountWhereTheirNameOccursAndAreGrantedAndRevokedWhole) {
  struct Case {
    const char* Rights;
    const char* Name;
    bool Granted;
    const char* AfterGrant;
    const char* AfterRevoke;
  };
  const Case cases[] = {
      // Granted through the longer name, and granted on its own all the same.
      {"btnACToflist,", "btnACTof", true, "btnACToflist,btnACTof,", "btnACToflist,"},
      {"btnACToflist,RPGAtelier,btnACTof,", "btnACTof", true, "btnACToflist,RPGAtelier,btnACTof,",
       "btnACToflist,RPGAtelier,"},
      {"btnACTof,btnACToflist,", "btnACToflist", true, "btnACTof,btnACToflist,", "btnACTof,"},
      {"", "RPGChiffrage", false, "RPGChiffrage,", ""},
      {" btnACTof ,RPGAtelier", "btnACTof", true, " btnACTof ,RPGAtelier", "RPGAtelier,"},
      {"RPGAtelier", "btnACTof", false, "RPGAtelier,btnACTof,", "RPGAtelier,"},
      {"xbtnACTof,", "btnACTof", true, "xbtnACTof,btnACTof,", "xbtnACTof,"},
      {"BTNACTOF,", "btnACTof", false, "BTNACTOF,btnACTof,", "BTNACTOF,"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MenuRightGranted(c.Rights, c.Name), c.Granted) << c.Rights << " / " << c.Name;
    EXPECT_EQ(GrantMenuRight(c.Rights, c.Name), c.AfterGrant) << c.Rights << " / " << c.Name;
    EXPECT_EQ(RevokeMenuRight(c.Rights, c.Name), c.AfterRevoke) << c.Rights << " / " << c.Name;
  }
  EXPECT_FALSE(MenuRightGranted("a,,b,", ""));
}

TEST(RightsText, ButtonsNameTheActionTheyRun) {
  const std::pair<const char*, const char*> cases[] = {
      {"btnACTof", "ACTof"}, {"ligACTprixrevn", "ACTprixrevn"}, {"RPGAtelier", ""}, {"btnACT", ""}, {"BTNACTof", ""}};
  for (const auto& [component, action] : cases) EXPECT_EQ(MenuEntryAction(component), action) << component;
}

TEST(RightsText, ALevelChangeRewritesOnlyTheElementsOwnLine) {
  const TRightElement launch{"OF", "Lancement", "FRMof", "BTNlct"};
  std::string aut = SetAuthLevel("", launch, "2");
  EXPECT_EQ(aut, "OF|Lancement|FRMof|BTNlct|2\r\n");
  aut = SetAuthLevel(aut, launch, "4");
  EXPECT_EQ(aut, "OF|Lancement|FRMof|BTNlct|4\r\n");

  // A line that holds the element's fields at other places is another
  // element's; a last line without CR LF counts.
  const std::string other = "X|OF|Lancement|FRMof|BTNlct|1\r\nArticles||FRMarticle||1";
  const std::string added = SetAuthLevel(other, launch, "2");
  EXPECT_EQ(added, "X|OF|Lancement|FRMof|BTNlct|1\r\nArticles||FRMarticle||1\r\nOF|Lancement|FRMof|BTNlct|2\r\n");
  EXPECT_EQ(AuthLevelOf(added, "FRMof", "BTNlct"), "2");
  EXPECT_EQ(AuthLevelOf(added, "FRMarticle", ""), "1");
  // The element's line under older captions is the one the reader takes:
  // it is rewritten, not shadowed.
  const std::string renamed = SetAuthLevel("Ordre de fabrication|Lancer|FRMof|BTNlct|1", launch, "2");
  EXPECT_EQ(renamed, "OF|Lancement|FRMof|BTNlct|2\r\n");
  const TRightElement screen{"Articles", "", "FRMarticle", ""};
  EXPECT_EQ(SetAuthLevel(other, screen, "4"), "X|OF|Lancement|FRMof|BTNlct|1\r\nArticles||FRMarticle||4\r\n");
  EXPECT_EQ(AuthLevelOf("", "FRMof", ""), "4");
}

TEST(RightsText, LevelsReadAsTheirCaptions) {
  const std::pair<const char*, const char*> cases[] = {{"1", "Consulter"}, {"2", "Masquer"}, {"4", "Total"}};
  for (const auto& [code, caption] : cases) {
    EXPECT_EQ(AuthLevelCaption(code), caption);
    EXPECT_EQ(AuthLevelCode(caption), code);
  }
  EXPECT_EQ(AuthLevelCaption(""), "Total");
  EXPECT_EQ(AuthLevelCaption("3"), "Total");
  EXPECT_EQ(AuthLevelCode("Tout"), "");
}

TEST(RightsText, MenuGridRowsComeFromTheRibbonList) {
  const auto rows = MenuRightRows(
      "~0|Dossier|RPGDossier~1|Dossier|RBGdossier~2|Ouvrir|btnACTloginMV~1|Modules|RBGmodules~2|Production|"
      "btnACTmnugene~0|Bases Techniques|RPGBaseTech~1|Articles|RBGarticles~2|Liste...|btnACTartlist~2|Fiche...|"
      "btnACTartall~7|ignoré|x~1|Lot|RBGlot~2|Lots|btnACTlot");
  const std::vector<std::tuple<std::string, std::string, std::string, bool>> expected = {
      {"Production", "Dossier", "RPGDossier", false},
      {"Production", "Bases Techniques", "RPGBaseTech", false},
      {"Dossier", "Ouvrir", "btnACTloginMV", false},
      {"Dossier", "------------------------------", "", true},
      {"Dossier", "Production", "btnACTmnugene", false},
      {"Bases Techniques", "Liste des articles", "btnACTartlist", false},
      {"Bases Techniques", "Fiche articles", "btnACTartall", false},
      {"Bases Techniques", "------------------------------", "", true},
      {"Bases Techniques", "Lots", "btnACTlot", false},
  };
  ASSERT_EQ(rows.size(), expected.size());
  for (size_t i = 0; i < rows.size(); ++i)
    EXPECT_EQ(std::make_tuple(rows[i].Object, rows[i].Caption, rows[i].Component, rows[i].Separator), expected[i])
        << i;
  EXPECT_TRUE(MenuRightRows("").empty());
}

TEST(RightsText, CatalogueAndFullListHoldEveryElementOnce) {
  const auto& elements = RightElements();
  EXPECT_EQ(elements.size(), 124u);
  std::set<std::string> screens;
  std::set<std::pair<std::string, std::string>> keys;
  for (const TRightElement& e : elements) {
    screens.insert(e.Form);
    EXPECT_TRUE(keys.insert({e.Form, e.Component}).second) << e.Form << "." << e.Component;
  }
  EXPECT_EQ(screens.size(), 48u);
  EXPECT_EQ(elements.front().Form, "FRMtetcmdach");
  EXPECT_EQ(elements.back().Component, "BTN1");

  int entries = 0;
  for (char c : std::string(FullMenuRights)) entries += c == ',';
  EXPECT_EQ(entries, 109);
  for (const char* name : {"RPGChiffrage", "btnACTof", "btnACToflist", "btnACTcollaborat", "ligACTsuivenv", "btnACTsite", "RPGStock", "btnACTmouvemsta"})
    EXPECT_TRUE(MenuRightGranted(FullMenuRights, name)) << name;
}

}  // namespace
