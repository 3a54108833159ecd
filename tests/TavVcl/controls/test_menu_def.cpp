#include <gtest/gtest.h>

#include "TavVcl/controls/KwMenus.h"

TEST(MenuDef, BarPopupsDepthsAndComments) {
  const char* def =
      "&Fichier ~ ActQuit // commentaire\n"
      "\t&Ouvrir~ActOpen\n"
      "\t-\n"
      "\t&Exporter\n"
      "\t\tPDF~ActPdf\n"
      "\t\t~ActCsv\n"
      "\t&Quitter~ActQuit\n"
      "   // ligne de commentaire seule\n"
      "\n"
      "&Aide~ActHelp\r\n";
  auto bar = ParseMenuDef(def);
  ASSERT_EQ(bar.size(), 2u);
  EXPECT_EQ(bar[0].Caption, "&Fichier");
  EXPECT_EQ(bar[0].ActionName, "");  // a bar entry with a popup takes no action
  ASSERT_EQ(bar[0].Items.size(), 4u);
  EXPECT_EQ(bar[0].Items[0].Caption, "&Ouvrir");
  EXPECT_EQ(bar[0].Items[0].ActionName, "ActOpen");
  EXPECT_EQ(bar[0].Items[1].Caption, "-");
  ASSERT_EQ(bar[0].Items[2].Items.size(), 2u);
  EXPECT_EQ(bar[0].Items[2].Items[0].ActionName, "ActPdf");
  EXPECT_EQ(bar[0].Items[2].Items[1].Caption, "");
  EXPECT_EQ(bar[0].Items[2].Items[1].ActionName, "ActCsv");
  EXPECT_EQ(bar[0].Items[3].ActionName, "ActQuit");
  EXPECT_EQ(bar[1].Caption, "&Aide");
  EXPECT_EQ(bar[1].ActionName, "ActHelp");
  EXPECT_TRUE(bar[1].Items.empty());
}

TEST(MenuDef, LinesEndedByACarriageReturnAlone) {
  // The generated menus end their lines with CR.
  auto bar = ParseMenuDef("Dossier~\r\tFermer~ACTfermer\r\t-~-\r\r\t\r\tQuitter~ACTquit\rAide~\r\n\tApropos~ACTapropos");
  ASSERT_EQ(bar.size(), 2u);
  ASSERT_EQ(bar[0].Items.size(), 3u);
  EXPECT_EQ(bar[0].Items[0].ActionName, "ACTfermer");
  EXPECT_EQ(bar[0].Items[1].Caption, "-");
  EXPECT_EQ(bar[0].Items[2].ActionName, "ACTquit");
  ASSERT_EQ(bar[1].Items.size(), 1u);
  EXPECT_EQ(bar[1].Items[0].ActionName, "ACTapropos");
}

TEST(MenuDef, StrayIndentedLinesArePassedOver) {
  // An indented first line, and a line less indented than its popup's lines.
  auto bar = ParseMenuDef("\tperdu\nA\n\t\tB\n\tC\nD");
  ASSERT_EQ(bar.size(), 2u);
  EXPECT_EQ(bar[0].Caption, "A");
  ASSERT_EQ(bar[0].Items.size(), 1u);
  EXPECT_EQ(bar[0].Items[0].Caption, "B");
  EXPECT_EQ(bar[1].Caption, "D");
  EXPECT_TRUE(ParseMenuDef("").empty());
  EXPECT_TRUE(ParseMenuDef("// rien\n\t \n").empty());
}

TEST(MenuDef, AcceleratorScan) {
  struct Case {
    const char* Caption;
    const char* Accel;
  } cases[] = {
      {"&Fichier", "F"},   {"Fi&chier", "c"},   {"Fichier", ""},     {"Fichier&", ""},
      {"&", ""},           {"", ""},            {"A&&B", "B"},       {"A&&&B", "B"},
      {"&&B", "B"},         {"&A&B", "B"},       {"&Édition", "É"},   {"Ca&ractère", "r"},
  };
  for (const Case& c : cases) EXPECT_EQ(MenuAccelChar(c.Caption), c.Accel) << c.Caption;
  EXPECT_TRUE(MenuAccelMatches("&Fichier", "f"));
  EXPECT_TRUE(MenuAccelMatches("Fi&chier", "C"));
  EXPECT_FALSE(MenuAccelMatches("&Fichier", "i"));
  EXPECT_FALSE(MenuAccelMatches("Fichier", "F"));
  EXPECT_TRUE(MenuAccelMatches("&Édition", "É"));
  // Accented letters compare without case too.
  EXPECT_TRUE(MenuAccelMatches("&Édition", "é"));
  EXPECT_TRUE(MenuAccelMatches("Ca&ractère", "R"));
  EXPECT_TRUE(MenuAccelMatches("&œuvre", "Œ"));
  EXPECT_FALSE(MenuAccelMatches("&Édition", "e"));
  EXPECT_FALSE(MenuAccelMatches("&Édition", "éd"));
}
