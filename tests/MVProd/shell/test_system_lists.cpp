// The user enumerations, configurable fields and small system lists: the
// class rules and selection bits as tables of cases, then the screens
// opened offscreen by name on the project's schema (the class filter and
// the new type's class, the user's own selection bit flipped by double
// clicks, the report flag, the colour dialog), each rendered to PNG (into
// $TAV_SHOT_DIR when set).
#include <gtest/gtest.h>

#include "ShellScreenTest.h"
#include "SessionRows.h"
#include "ShellDico.h"
#include "MVProd/shell/MvActions.h"
#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvSysLists.h"
#include "MVProd/shell/UFRMchamppar.h"
#include "MVProd/shell/UFRMcouleur.h"
#include "MVProd/shell/UFRMentlist.h"
#include "MVProd/shell/UFRMselcpp.h"
#include "TavVcl/foundation/KwForms.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "platform/os/Files.h"

namespace {

using mvtest::SessionRows;

TEST(SystemListRules, ClassesSelectionBitsAndReportFlag) {
  EXPECT_EQ(EnumScreenClass(""), "Z");
  EXPECT_EQ(EnumScreenClass(" Y "), "Y");
  const std::pair<const char*, const char*> names[] = {{"Z", "Chiffrage"}, {"Y", "Controle"}, {"Q", "Q"}, {"", ""}};
  for (const auto& [cls, name] : names) EXPECT_EQ(EnumClassName(cls), name) << cls;
  SessionEngine = deMySql;
  EXPECT_EQ(EnumClassFilter("Y' OR '1'='1"), "ENT_CLASSE='Y'' OR ''1''=''1'");
  struct {
    const char* Cell;
    int64_t Bit;
    bool Set;
  } const cells[] = {{"6", 2, true}, {"4", 2, false}, {"", 2, false}, {"abc", 1, false},
                     {"-9223372036854775808", INT64_MIN, true}, {" 8 ", 8, true}};
  for (const auto& c : cells) EXPECT_EQ(CellHasSelectionBit(c.Cell, c.Bit), c.Set) << c.Cell;
  EXPECT_TRUE(ReportFlagShown(2));   // OF
  EXPECT_FALSE(ReportFlagShown(1));  // ART
  EXPECT_FALSE(ReportFlagShown(4));  // ART_P
}

uint32_t PickedColour = 0;
bool PickAnswer = false;
bool FakeColourDialog(uint32_t& Colour) {
  if (PickAnswer) Colour = PickedColour;
  return PickAnswer;
}

class ShellSystemLists : public mvtest::ShellScreenTest {
protected:
  void Render(TWinControl* Form, const std::string& Name) {
    const std::string file = Shot(Name);
    RenderToPng(Form, file);
    EXPECT_TRUE(FileExists(file)) << file;
  }
  std::string Column(const std::string& Sql) {
    std::string out;
    for (const auto& row : SessionRows(Sql)) out += (out.empty() ? "" : ",") + row[0];
    return out;
  }
};

TEST_F(ShellSystemLists, TheEnumerationTypesOfTheScreensClassAndTheirValues) {
  Exec("INSERT INTO TBLenumtype (ENT_ID, ENT_CLASSE, ENT_DESI1) VALUES (1, 'Z', 'Coût'), (2, 'Y', 'Aspect'), "
       "(3, 'Z', 'Marge')");
  Exec("INSERT INTO TBLenumeres (ENU_ENT_ID, ENU_DESI1, ENU_RANG, ENU_INT1) VALUES (1, 'Faible', 2, 10), "
       "(1, 'Nul', 1, 0), (2, 'Rayé', 1, 1)");
  auto* f = dynamic_cast<TFRMentlist*>(OpenForm("FRMentlist", ""));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->TBLenumtype->GetReccount(), 2);
  std::string shown = "Z";
  f->DBRtype->OnGetData(f->DBRtype, f->DBRtype->ColIndex("ENT_CLASSE"), 1, shown);
  EXPECT_EQ(shown, "Chiffrage");
  f->TBLenumtype->Go(1);
  EXPECT_EQ(f->TBLenumeres->GetReccount(), 2);
  EXPECT_EQ(f->TBLenumeres->Field("ENU_DESI1")->GetAsString(), "Nul");
  Render(f, "enumerations-costing-types-and-values.png");
  f->TBLenumtype->Insert();
  f->TBLenumtype->Field("ENT_DESI1")->SetAsString("Délai");
  f->TBLenumtype->Post();
  EXPECT_EQ(Column("SELECT ENT_CLASSE FROM TBLenumtype WHERE ENT_DESI1='Délai'"), "Z");
  delete f;

  f = dynamic_cast<TFRMentlist*>(OpenForm("FRMentlist", "Classe=Y"));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->TBLenumtype->GetReccount(), 1);
  EXPECT_EQ(f->TBLenumtype->Field("ENT_DESI1")->GetAsString(), "Aspect");
  f->TBLenumtype->Insert();
  f->TBLenumtype->Field("ENT_DESI1")->SetAsString("Forme");
  f->TBLenumtype->Post();
  EXPECT_EQ(Column("SELECT ENT_CLASSE FROM TBLenumtype WHERE ENT_DESI1='Forme'"), "Y");
  delete f;

  // A class is a literal: a quote in it matches no type.
  f = dynamic_cast<TFRMentlist*>(OpenForm("FRMentlist", "Classe=Y' OR '1'='1"));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->TBLenumtype->GetReccount(), 0);
}

TEST_F(ShellSystemLists, DoubleClicksFlipOnlyTheUsersOwnSelectionBit) {
  const int64_t saved = UserSelectionBit;
  UserSelectionBit = 2;
  Exec("INSERT INTO TBLchamppar (CPP_ID, CPP_DESI1, CPP_SELUSR, CPP_OPTABLE, CPP_REPORT, CPP_VISIBLE) VALUES "
       "(1, 'Poids', 5, 2, 'X', 'X'), (2, 'Couleur', 2, 2, 'X', 'X'), (3, 'Divers', 0, 1, '', 'X')");
  auto* f = dynamic_cast<TFRMselcpp*>(OpenForm("FRMselcpp",
      "Filter=CPP_REPORT=\"X\" AND CPP_OPTABLE=2 AND CPP_VISIBLE=\"X\";SelMlt=X;Visible=True;"));
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->SelMlt);
  ASSERT_EQ(f->TBLchamppar->GetReccount(), 2);
  Render(f, "configurable-fields-user-selection.png");
  f->TBLchamppar->Go(1);
  f->DBR1DblClick(nullptr);
  EXPECT_EQ(Column("SELECT CPP_SELUSR FROM TBLchamppar WHERE CPP_ID=1"), "7");
  f->DBR1DblClick(nullptr);
  EXPECT_EQ(Column("SELECT CPP_SELUSR FROM TBLchamppar ORDER BY CPP_ID"), "5,2,0");
  f->TBLchamppar->Go(2);
  f->DBR1DblClick(nullptr);
  EXPECT_EQ(Column("SELECT CPP_SELUSR FROM TBLchamppar WHERE CPP_ID=2"), "0");
  delete f;
  // Single choice: the double click closes with OK and changes nothing.
  f = dynamic_cast<TFRMselcpp*>(OpenForm("FRMselcpp", ""));
  ASSERT_TRUE(f);
  f->DBR1DblClick(nullptr);
  EXPECT_EQ(f->ModalResult(), mrOk);
  EXPECT_EQ(Column("SELECT CPP_SELUSR FROM TBLchamppar ORDER BY CPP_ID"), "5,0,0");
  UserSelectionBit = saved;
}

TEST_F(ShellSystemLists, ConfigurableFieldsTabDefaultAndReportFlag) {
  Exec("INSERT INTO TBLchamppar (CPP_ID, CPP_OPTABLE, CPP_CHAMP, CPP_DESI1, CPP_ONGLET) VALUES "
       "(1, 1, 'POIDS', 'Poids', 'Technique'), (2, 2, 'LOT', 'Lot', 'Suivi'), (3, 4, 'PRIX', 'Prix', 'Achat')");
  auto* f = dynamic_cast<TFRMchamppar*>(OpenForm("FRMchamppar", ""));
  ASSERT_TRUE(f) << (Boxes.empty() ? "" : Boxes.back());
  const bool shown[] = {false, true, false};
  for (int row = 1; row <= 3; ++row) {
    f->TBLchamppar->Go(row);
    EXPECT_EQ(f->DCBcpp_report->Visible(), shown[row - 1]) << row;
  }
  Render(f, "configurable-fields-of-object-report-flag.png");
  f->TBLchamppar->Insert();
  EXPECT_EQ(f->TBLchamppar->Field("CPP_ONGLET")->GetAsString(), "Divers");
  f->TBLchamppar->Cancel();
}

TEST_F(ShellSystemLists, TheColourDialogWritesTheChosenColourOnly) {
  Exec("INSERT INTO TBLcouleur (CLR_CODE, CLR_VALUE) VALUES ('ROUGE', 255), ('VERT', 32768), ('BLEU', 16711680)");
  auto* saved = std::exchange(SelectColorHook, &FakeColourDialog);
  auto* f = dynamic_cast<TFRMcouleur*>(OpenForm("FRMcouleur", ""));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->PANcolor->Color(), 255);
  f->TBLcouleur->Go(2);
  EXPECT_EQ(f->PANcolor->Color(), 32768);
  Render(f, "colour-table-preview.png");
  PickAnswer = false;
  f->BTNcolorClick(nullptr);
  EXPECT_EQ(f->TBLcouleur->State, dsBrowse);
  PickAnswer = true;
  PickedColour = 0x00FFFF;
  f->BTNcolorClick(nullptr);
  EXPECT_EQ(f->PANcolor->Color(), 0x00FFFF);
  f->TBLcouleur->Post();
  SelectColorHook = saved;
  EXPECT_EQ(Column("SELECT CLR_VALUE FROM TBLcouleur ORDER BY CLR_ID"), "255,65535,16711680");
}

TEST_F(ShellSystemLists, AColourInUseIsNotDeleted) {
  LaunchDicoHook = mvtest::ProjectDicoLaunch([this] { return Connect(); }, Project);
  Exec("INSERT INTO TBLcouleur (CLR_ID, CLR_CODE, CLR_VALUE) VALUES (1, 'ROUGE', 255), (2, 'VERT', 32768)");
  Exec("INSERT INTO TBLsociete (SOC_ID, SOC_CODE, SOC_CLR_ID) VALUES (1, 'SOC1', 2)");
  auto* f = dynamic_cast<TFRMcouleur*>(OpenForm("FRMcouleur", ""));
  ASSERT_TRUE(f);
  f->TBLcouleur->Go(2);
  EXPECT_ANY_THROW(f->TBLcouleur->Delete());
  f->TBLcouleur->Go(1);
  f->TBLcouleur->Delete();
  EXPECT_EQ(Column("SELECT CLR_CODE FROM TBLcouleur ORDER BY CLR_ID"), "VERT");
  ReloadDico("RAZ");
  LaunchDicoHook = nullptr;
}

TEST_F(ShellSystemLists, ThePlainListsOpen) {
  Exec("INSERT INTO TBLtopmsg (TMG_CODE, TMG_DESI) VALUES ('URG', 'Urgent'), ('QUAL', 'Contrôle qualité')");
  for (const char* name : {"FRMenulist", "FRMcpplist"}) EXPECT_TRUE(OpenForm(name, "")) << name;
  auto* f = dynamic_cast<TKwBaseForm*>(OpenForm("FRMtopmsg", ""));
  ASSERT_TRUE(f);
  ASSERT_TRUE(f->FMainTable);
  EXPECT_EQ(f->FMainTable->GetReccount(), 2);
  Render(f, "top-messages-list.png");
}

}  // namespace
