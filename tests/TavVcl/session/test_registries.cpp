#include <gtest/gtest.h>

#include "TavVcl/session/KwFieldInfo.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtMenus.h"
#include "TavVcl/session/KwRtNames.h"
#include "TavVcl/session/KwRtTables.h"

namespace {

// A descriptor of two columns, recording what it was asked for.
class TParSoc : public TKwRtTblItem {
public:
  using TKwRtTblItem::TKwRtTblItem;
  std::vector<std::string> Asked;
  void GetFieldInfo(const std::string& BareName, TKwRtFieldInfo& Info) override {
    Asked.push_back(BareName);
    if (BareName == "ID") Info.FieldType = ftAutoInc;
    if (BareName == "CODE") {
      Info.FieldType = ftChar;
      Info.ControlLabel = "Code";
    }
  }
};

class TMenu : public TKwRtMnuItem {
public:
  TMenu(TComponent* AOwner, std::string AText) : TKwRtMnuItem(AOwner), Text(std::move(AText)) {}
  std::string Text;
  void GetMenuInfo(std::string& MenuText) override { MenuText = Text; }
};

class Registries : public ::testing::Test {
protected:
  void SetUp() override { KwRtCreateRegistries(); }
  void TearDown() override {
    KwRtFreeRegistries();
    KwChangeMenuProc = nullptr;
  }
  TComponent App{nullptr};
};

TEST_F(Registries, NamesFirstLineWinsCaseIgnored) {
  KwNamManager->RegisterItem("MnuFA571", "MNUmain");
  KwNamManager->RegisterItem("Tbl023B4", "TBLparsoc");
  KwNamManager->RegisterItem("Tbl99999", "TBLparsoc");
  EXPECT_EQ(KwRtFileNameToName("MNUFA571"), "MNUmain");
  EXPECT_EQ(KwRtFileNameToName("Img00000"), "");
  EXPECT_EQ(KwRtNameToFileName("tblPARSOC"), "Tbl023B4");
  EXPECT_EQ(KwRtNameToFileName("TBLnone"), "");
  EXPECT_EQ(KwNamManager->Count(), 3);

  KwNamManager->RegisterVar("$Fmt", "0.00");
  KwNamManager->RegisterVar("$Fmt", "0.000");
  EXPECT_EQ(KwNamManager->Vars().Count(), 1);
  EXPECT_EQ(KwNamManager->Vars().Values("$Fmt"), "0.000");
}

TEST_F(Registries, TablesByPrefixAndFileName) {
  auto* first = new TParSoc(&App);
  auto* second = new TParSoc(&App);
  KwTblManager->RegisterItem("Tbl023B4", "TBLparsoc", "PSO_", first);
  KwTblManager->RegisterItem("Tbl023B5", "TBLother", "PSO_", second);
  EXPECT_EQ(first->TableName, "TBLparsoc");
  EXPECT_EQ(first->Prefix, "PSO_");
  EXPECT_EQ(KwTblManager->TableByPrefix("pso_"), first);
  EXPECT_EQ(KwTblManager->TableByPrefix("ART_"), nullptr);
  EXPECT_EQ(KwTblManager->TableByFileName("Tbl023B5"), second);
  EXPECT_EQ(KwTblManager->TableByFileName("tbl023B4"), nullptr);
}

TEST_F(Registries, FieldInfoLookup) {
  TParSoc item(&App);
  TKwRtFieldInfo info;
  info.DataSize = 7;
  info.GridLabel = "left over";
  info.LeftJoinStr = "X";

  KwRtGetFieldInfo(nullptr, "PSO_CODE", info);
  EXPECT_EQ(info.FieldName, "PSO_CODE");
  EXPECT_EQ(info.FieldType, ftUnknown);
  EXPECT_EQ(info.LeftJoinStr, "");
  EXPECT_EQ(info.GridLabel, "");
  EXPECT_EQ(info.DataSize, 7);  // not a text: kept

  KwRtGetFieldInfo(&item, "pso_code", info);
  EXPECT_EQ(info.FieldName, "pso_code");
  EXPECT_EQ(info.FieldType, ftChar);
  EXPECT_EQ(info.ControlLabel, "Code");
  EXPECT_EQ(info.LeftJoinStr, "");

  KwRtGetFieldInfo(&item, "PSO_NOPE", info);
  EXPECT_EQ(info.FieldType, ftUnknown);
  EXPECT_EQ(info.ControlLabel, "");
  EXPECT_EQ(info.LeftJoinStr, "?");

  KwRtGetFieldInfo(&item, "PSO", info);  // too short for a prefix
  EXPECT_EQ(info.LeftJoinStr, "?");
  EXPECT_EQ(item.Asked, (std::vector<std::string>{"CODE", "NOPE", ""}));
}

TEST(MenuText, Lines) {
  auto lines = KwParseMenuText("Dossier~\r\n\tFermer~ACTfermer\t \r\t-~-\n\t\tSous~ACTsous~ignored\n\n\tQuitter~ACTquit");
  ASSERT_EQ(lines.size(), 5u);
  struct Want {
    int Depth;
    const char* Caption;
    const char* Action;
    bool Separator;
  };
  const Want want[] = {{0, "Dossier", "", false},
                       {1, "Fermer", "ACTfermer", false},
                       {1, "-", "", true},
                       {2, "Sous", "ACTsous", false},
                       {1, "Quitter", "ACTquit", false}};
  for (size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(lines[i].Depth, want[i].Depth);
    EXPECT_EQ(lines[i].Caption, want[i].Caption);
    EXPECT_EQ(lines[i].Action, want[i].Action);
    EXPECT_EQ(lines[i].Separator, want[i].Separator);
  }
  EXPECT_TRUE(KwParseMenuText("").empty());
  EXPECT_EQ(KwParseMenuText("Seul").at(0).Caption, "Seul");
  // Blanks around a field, a TAB after an action name, a blank after a separator.
  lines = KwParseMenuText("Bases~\r\tListe des articles ~ ACTartlist\t~x\r\t-~- \r\tOF~ACTof\t");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1].Caption, "Liste des articles");
  EXPECT_EQ(lines[1].Action, "ACTartlist");
  EXPECT_TRUE(lines[2].Separator);
  EXPECT_EQ(lines[3].Action, "ACTof");
}

TEST_F(Registries, GeneratedMenusStandFirstInTheOrderOfTheirIdentifiers) {
  KwMnuManager->RegisterItem("MNUown", new TMenu(&App, "Own~"));
  KwMnuManager->RegisterOrdered("MNUmain", "MnuFA571", new TMenu(&App, "Dossier~"));
  KwMnuManager->RegisterOrdered("MNUadmin", "Mnu05B36", new TMenu(&App, "Admin~"));
  EXPECT_EQ(KwMnuManager->CommaText(), "MNUadmin,MNUmain,MNUown");
  std::string text;
  KwMnuManager->MenuByName("mnuadmin")->GetMenuInfo(text);
  EXPECT_EQ(text, "Admin~");
}

TEST_F(Registries, SelectAndChangeMenu) {
  KwMnuManager->RegisterItem("MNUmain", new TMenu(&App, "Dossier~"));
  KwMnuManager->RegisterItem("MNUadmin", new TMenu(&App, "Admin~"));
  std::vector<std::string> built;
  KwChangeMenuProc = [&](const std::string& t) { built.push_back(t); };

  KwMnuManager->SelectMenu("mnumain");
  EXPECT_EQ(KwSelectedMenuText, "Dossier~");
  KwMnuManager->SelectMenu("MNUnone");
  EXPECT_EQ(KwSelectedMenuText, "Dossier~");

  KwMnuManager->ChangeMenu("MNUnone");
  EXPECT_TRUE(built.empty());
  KwMnuManager->ChangeMenu("MNUadmin");
  EXPECT_EQ(built, std::vector<std::string>{"Admin~"});
  EXPECT_EQ(KwSelectedMenuText, "Dossier~");
}

}  // namespace
