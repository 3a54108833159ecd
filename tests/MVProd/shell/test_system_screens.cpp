// The deferred-tasks screen, the SQL Server connection profile and the
// system utility screens opened offscreen by name on the project's schema:
// a new task's defaults and its creator, task writes kept to
// administrators, the profile through the user's store and the login's
// reader, the server list, the renumbering and the reset's prefix check,
// the imports of the fixture files; each screen rendered to PNG (into
// $TAV_SHOT_DIR when set).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "../definitions/ProjectSession.h"
#include "SessionRows.h"
#include "MVProd/shell/MvSqlProfile.h"
#include "MVProd/shell/MvSysTools.h"
#include "MVProd/shell/UFRMapropos.h"
#include "MVProd/shell/UFRMparcnxsql.h"
#include "MVProd/shell/UFRMtask.h"
#include "MVProd/shell/UFRMtavrix.h"
#include "MVProd/shell/UFRMutils.h"
#include "TavVcl/controls/KwComboBox.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwListBox.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/server/KwLogin2.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "TextShape.h"
#include "platform/gui/Forms.h"
#include "platform/os/Files.h"
#include "platform/os/SysInfo.h"
#include "platform/rtl/DateUtils.h"

namespace {

tavtest::Rows Query(const std::string& Sql) { return mvtest::SessionRows(Sql); }

class ShellSystemScreens : public mvtest::ProjectSessionBoxesTest {
protected:
  void SetUp() override {
    mvtest::ProjectSessionBoxesTest::SetUp();
    TDialogHooks hooks = DialogHooks();
    hooks.MessageBox = [this](const TMessageBoxRequest& R) {
      Boxes.push_back(R.Text);
      return Answer;
    };
    SetDialogHooks(hooks);
    SessionEngine = deMySql;
    InitializeRtProcs();
    PAR_S.PutItem("USERNAME", "jdupont");
    PAR_B.PutItem("USER_ADMIN", true);
  }
  void TearDown() override {
    PAR_B.PutItem("USER_ADMIN", false);
    PAR_B.PutItem("V_TEST", false);
    for (int i = Screen->FormCount() - 1; i >= 0; --i)
      if (dynamic_cast<TKwBaseForm*>(Screen->Forms(i))) delete Screen->Forms(i);
    mvtest::ProjectSessionBoxesTest::TearDown();
  }
  std::string Shot(const std::string& Name) {
    const char* dir = std::getenv("TAV_SHOT_DIR");
    return (dir && *dir ? std::string(dir) : Shots.Path()) + "/" + Name;
  }
  void Render(TWinControl* Form, const std::string& Name) {
    const std::string file = Shot(Name);
    RenderToPng(Form, file);
    EXPECT_TRUE(FileExists(file)) << file;
  }
  std::string Ids(const std::string& Sql) {
    std::string out;
    for (const auto& row : Query(Sql)) out += (out.empty() ? "" : ",") + row[0];
    return out;
  }
  tavtest::TempDir Shots;
  int Answer = 0;  // the button the boxes answer: 0 "Oui", 1 "Non"
};

TEST_F(ShellSystemScreens, ANewTaskTakesUserMomentValidityAndItsCreator) {
  Exec("INSERT INTO TBLtask (TSK_USERID, TSK_ACTION, TSK_DATDEB, TSK_VALIDITY) VALUES ('S', 'ACTold', "
       "'20260101080000', 300)");
  auto* f = dynamic_cast<TFRMtask*>(OpenForm("FRMtask", ""));
  ASSERT_TRUE(f) << (Boxes.empty() ? "" : Boxes.back());
  TKwTable* t = f->TBLtask;
  ASSERT_EQ(t->GetReccount(), 1);
  // Editing a row leaves its user, date and validity alone.
  ASSERT_TRUE(t->Edit());
  t->Field("TSK_ACTION")->SetAsString("ACTnew");
  t->Post();
  EXPECT_EQ(Query("SELECT TSK_USERID, TSK_DATDEB, TSK_VALIDITY, TSK_ACTION FROM TBLtask")[0],
            (std::vector<std::string>{"S", "20260101080000", "300", "ACTnew"}));

  const std::string before = FormatDateTime("yyyymmddhhnnss", Now());
  t->Insert();
  ASSERT_EQ(t->State, dsInsert);
  const std::string stamp = t->Field("TSK_DATDEB")->GetAsString();
  EXPECT_TRUE(tavtest::MatchesShape(stamp, "##############")) << stamp;
  EXPECT_GE(stamp, before);
  EXPECT_LE(stamp, FormatDateTime("yyyymmddhhnnss", Now()));
  EXPECT_EQ(t->Field("TSK_USERID")->GetAsString(), "jdupont");
  EXPECT_EQ(t->Field("TSK_VALIDITY")->GetAsString(), "60");
  t->Field("TSK_ACTION")->SetAsString("ACTtask");
  Render(f, "tasks-new-row-defaults.png");
  t->Post();
  EXPECT_EQ(Query("SELECT TSK_USERID, TSK_DATDEB, TSK_VALIDITY, TSK_SYSUC FROM TBLtask WHERE TSK_ACTION='ACTtask'")[0],
            (std::vector<std::string>{"jdupont", stamp, "60", "JD"}));
}

TEST_F(ShellSystemScreens, OnlyAdministratorsWriteTaskRows) {
  Exec("INSERT INTO TBLtask (TSK_USERID, TSK_ACTION) VALUES ('S', 'ACTold')");
  PAR_B.PutItem("USER_ADMIN", false);
  auto* f = dynamic_cast<TFRMtask*>(OpenForm("FRMtask", ""));
  ASSERT_TRUE(f) << (Boxes.empty() ? "" : Boxes.back());
  TKwTable* t = f->TBLtask;
  t->Insert();
  EXPECT_EQ(t->State, dsBrowse);
  EXPECT_THROW(t->Edit(), EAbort);
  EXPECT_EQ(t->State, dsBrowse);
  EXPECT_THROW(t->Delete(), EAbort);
  ASSERT_FALSE(Boxes.empty());
  EXPECT_EQ(Boxes.back(), "Les tâches différées ne sont modifiables que par un administrateur");
  EXPECT_EQ(Ids("SELECT TSK_ACTION FROM TBLtask"), "ACTold");
}

// A lister standing for the workstation's SQL Server sources.
class TFakeServers : public ISqlServerLister {
public:
  std::vector<std::string> Servers() override { return {"srvb\\MERVALTO", "", "SRVA\\MERVALTO", "srvb\\mervalto", " srvc "}; }
};

TEST_F(ShellSystemScreens, TheProfileGoesThroughTheStoreToTheLoginsReader) {
  TFakeServers fake;
  ISqlServerLister* saved = std::exchange(SqlServerLister, &fake);
  PAR_S.PutItem("MV_DOSSIER", "GESCOM1");
  PAR_S.PutItem("MV_SGBD", "SQL server 2008");
  PAR_S.PutItem("MV_SERVER", "ancien\\MERVALTO");
  PAR_S.PutItem("MV_BASE", "BASE1");
  auto* f = dynamic_cast<TFRMparcnxsql*>(OpenForm("FRMparcnxsql", ""));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Caption(), "Profil de connexion SQL serveur : GESCOM1");
  EXPECT_EQ(f->CMBsgbd->ItemIndex(), 1);
  EXPECT_EQ(f->CMBserver->Text(), "ancien\\MERVALTO");
  EXPECT_EQ(f->EDIbase->Text(), "BASE1");
  // Listed twice: the same sorted list without duplicates, the text kept.
  f->BTNchksrvClick(nullptr);
  f->BTNchksrvClick(nullptr);
  EXPECT_EQ(f->CMBserver->Items()->CommaText(), "SRVA\\MERVALTO,srvb\\MERVALTO,srvc");
  EXPECT_EQ(f->CMBserver->Text(), "ancien\\MERVALTO");
  Render(f, "sql-server-profile.png");

  f->CMBsgbd->SetText("SQL server 2012 ");
  f->CMBserver->SetText(" srvb\\MERVALTO");
  f->EDIbase->SetText("COMPTA ");
  f->BTNokClick(nullptr);
  EXPECT_EQ(f->ModalResult(), mrNone);  // the button's own result closes the dialog
  EXPECT_EQ(GetNomBaseFromDossierBDR(" GESCOM1 "), "COMPTA|srvb\\MERVALTO|SQL server 2012");
  EXPECT_EQ(PAR_S["MV_SERVER"], "srvb\\MERVALTO");
  EXPECT_EQ(GetNomBaseFromDossierBDR("AUTRE"), "||");
  EXPECT_EQ(GetNomBaseFromDossierBDR(""), "||");
  SqlServerLister = saved;
}

TEST_F(ShellSystemScreens, AStoreThatCannotBeWrittenIsReportedAndTheDialogStays) {
  tavtest::TempDir config;
  std::ofstream(config.File("tavrix")) << "not a folder";
  const std::string savedHome = GetEnvironmentVariable("XDG_CONFIG_HOME");
  setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
  PAR_S.PutItem("MV_DOSSIER", "GESCOM1");
  PAR_S.PutItem("MV_BASE", "BASE1");
  auto* f = dynamic_cast<TFRMparcnxsql*>(OpenForm("FRMparcnxsql", ""));
  ASSERT_TRUE(f);
  f->SetModalResult(mrOk);
  f->EDIbase->SetText("AUTRE");
  f->BTNokClick(nullptr);
  setenv("XDG_CONFIG_HOME", savedHome.c_str(), 1);
  EXPECT_EQ(f->ModalResult(), mrNone);
  ASSERT_FALSE(Boxes.empty());
  EXPECT_TRUE(tavtest::MatchesShape(Boxes.back(), "Profil de connexion non enregistré : *")) << Boxes.back();
  EXPECT_EQ(PAR_S["MV_BASE"], "BASE1");
}

// The renumbering is the reset's, whose statements restart a table's
// identifiers: an administrator's.
class ShellSystemScreensAsAdministrator : public ShellSystemScreens {
protected:
  void SetUp() override {
    AdminSession = true;
    ShellSystemScreens::SetUp();
  }
};

TEST_F(ShellSystemScreensAsAdministrator, RenumberingKeepsTheOrderAndRestartsTheNumbering) {
  Exec("INSERT INTO TBLtaxe (TAX_ID, TAX_CODE) VALUES (2, 'A'), (3, 'B'), (7, 'C'), (12, 'D'), (13, 'E')");
  RenumberTableByPrefix("TAX", "%p_USERSTAMP=%u, %p_SOC_ID=1");
  EXPECT_EQ(Ids("SELECT CONCAT(TAX_ID, TAX_CODE) FROM TBLtaxe ORDER BY TAX_ID"), "1A,2B,3C,4D,5E");
  EXPECT_EQ(Ids("SELECT DISTINCT CONCAT(TAX_USERSTAMP, '/', TAX_SOC_ID) FROM TBLtaxe"), "00000060101000000/1");
  Exec("INSERT INTO TBLtaxe (TAX_CODE) VALUES ('F')");
  EXPECT_EQ(Ids("SELECT TAX_ID FROM TBLtaxe WHERE TAX_CODE='F'"), "6");
  // The system movement codes keep their identifiers; an unknown prefix stops.
  Exec("INSERT INTO TBLsyscodmov (SCM_ID, SCM_CODE) VALUES (5, 'ENT')");
  RenumberTableByPrefix("SCM", "");
  EXPECT_EQ(Ids("SELECT SCM_ID FROM TBLsyscodmov"), "5");
  EXPECT_THROW(RenumberTableByPrefix("QQQ", ""), EAbort);
  EXPECT_EQ(Boxes.back(), "Préfixe de table QQQ non trouvée");
}

TEST_F(ShellSystemScreens, TheResetStopsAtAnUnknownKeptPrefixBeforeAnyStatement) {
  Exec("INSERT INTO TBLtaxe (TAX_ID, TAX_CODE) VALUES (4, 'A'), (9, 'B')");
  Exec("INSERT INTO TBLunite (UNI_CODE) VALUES ('PCE')");
  PAR_B.PutItem("V_TEST", true);
  auto* f = dynamic_cast<TFRMtavrix*>(OpenForm("FRMtavrix", ""));
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->TBS1->TabVisible());
  Answer = 1;  // "Non": nothing done
  f->BTNrazcliClick(nullptr);
  EXPECT_EQ(Boxes.back(), "ATTENTION: raz des tables principales ?");
  Answer = 0;
  EXPECT_THROW(f->BTNrazcliClick(nullptr), EAbort);
  EXPECT_EQ(Boxes.back(), "Préfixe de table ACO non trouvé");
  EXPECT_EQ(Ids("SELECT TAX_ID FROM TBLtaxe ORDER BY TAX_ID"), "4,9");
  EXPECT_EQ(Ids("SELECT UNI_CODE FROM TBLunite"), "PCE");
  // Not an administrator: refused before the reset looks at anything.
  PAR_B.PutItem("USER_ADMIN", false);
  EXPECT_THROW(f->BTNrazcliClick(nullptr), EAbort);
  EXPECT_EQ(Boxes.back(), "Fonction réservée aux administrateurs");
  EXPECT_THROW(f->BTNpackblobClick(nullptr), EAbort);
  EXPECT_THROW(f->BTNfamClick(nullptr), EAbort);
  f->PGC1->SetActivePage(f->TBS1);
  Render(f, "system-screen-attention-page.png");
  delete f;
  PAR_B.PutItem("V_TEST", false);
  f = dynamic_cast<TFRMtavrix*>(OpenForm("FRMtavrix", ""));
  ASSERT_TRUE(f);
  EXPECT_FALSE(f->TBS1->TabVisible());
}

TEST_F(ShellSystemScreens, TheImportsReplaceFamiliesAndArticlesByTheFixtureFiles) {
  tavtest::TempDir edi;
  for (const char* name : {"mv_famart.txt", "mv_articles.txt"})
    ASSERT_TRUE(CopyFile(tavtest::TestDataDir() + "/shell/" + name, edi.File(name), false));
  PAR_S.PutItem("MV_EDIDIR", edi.Path());
  Exec("INSERT INTO TBLfamcompta (FIC_CODE) VALUES ('ANCIENNE')");
  Exec("INSERT INTO TBLunite (UNI_ID, UNI_CODE) VALUES (3, 'PCE'), (4, 'KG')");
  Exec("INSERT INTO TBLarticle (ART_CODE, ART_TYPE, ART_CODEACTI, ART_METVAL, ART_RGE_ID, ART_STOCK) VALUES "
       "('ACH', 0, 5, 2, 7, 'X'), ('ACHETE', 1, 0, 0, 0, ''), ('FABRIQUE', 2, 0, 0, 0, ''), ('OUTIL', 4, 0, 0, 0, '')");
  auto* f = dynamic_cast<TFRMtavrix*>(OpenForm("FRMtavrix", ""));
  ASSERT_TRUE(f);
  f->BTNfamClick(nullptr);
  EXPECT_EQ(Boxes.back(), "fin d'importation");
  EXPECT_EQ(Query("SELECT FIC_CODE, FIC_DESI, FIC_CPTS, FIC_SOC_ID, FIC_SIT_ID FROM TBLfamcompta ORDER BY FIC_ID"),
            (tavtest::Rows{{"F100", "F100", "607100", "1", "1"},
                           {"F200", "F200", "601000", "1", "1"},
                           {"O'NEIL", "O'NEIL", "602000", "1", "1"}}));
  f->BTNartpClick(nullptr);
  EXPECT_EQ(Boxes.back(), "fin d'importation");
  const std::string f100 = Ids("SELECT FIC_ID FROM TBLfamcompta WHERE FIC_CODE='F100'");
  const std::string f200 = Ids("SELECT FIC_ID FROM TBLfamcompta WHERE FIC_CODE='F200'");
  EXPECT_EQ(Query("SELECT ART_CODE, ART_DESI1, ART_DESI2, COALESCE(ART_FIC_ID, '-'), COALESCE(ART_UNI_IDV, '-'), "
                  "COALESCE(ART_UNI_IDM, '-'), ART_CODEACTI, ART_RGE_ID, ART_STOCK, ART_TYPE, ART_SITMS "
                  "FROM TBLarticle WHERE ART_TYPE=1 ORDER BY ART_ID"),
            (tavtest::Rows{{"V-M8X40", "Vis à tête hexagonale acier zingué M8x40", " qualité 8", f100, "3", "3", "5",
                            "7", "X", "1", "1"},
                           {"RONDELLE", "Rondelle plate M8", "", f200, "4", "4", "5", "7", "X", "1", "1"},
                           {"SANSFAM", "Article sans famille", "", "0", "0", "0", "5", "7", "X", "1", "1"}}));
  EXPECT_EQ(Ids("SELECT ART_CODE FROM TBLarticle WHERE ART_TYPE<>1 ORDER BY ART_CODE"), "ACH,OUTIL");
  // A file that is not there changes nothing.
  ASSERT_TRUE(DeleteFile(edi.File("mv_famart.txt")));
  EXPECT_THROW(f->BTNfamClick(nullptr), EAbort);
  EXPECT_EQ(Boxes.back(), "Fichier d'importation " + edi.File("mv_famart.txt") + " introuvable");
  EXPECT_EQ(Ids("SELECT COUNT(*) FROM TBLfamcompta"), "3");
  // "Non" to the question changes nothing either.
  Answer = 1;
  f->BTNartpClick(nullptr);
  EXPECT_EQ(Ids("SELECT COUNT(*) FROM TBLarticle"), "5");
}

TEST_F(ShellSystemScreens, UtilitiesAndAboutBoxOpen) {
  auto* u = dynamic_cast<TFRMutils*>(OpenForm("FRMutils", ""));
  ASSERT_TRUE(u);
  Answer = 1;
  u->BTNpackblobClick(nullptr);
  EXPECT_EQ(Boxes.back(), "ATTENTION: pack des blobs ?");
  Render(u, "utilities-screen.png");
  auto* a = dynamic_cast<TFRMapropos*>(OpenForm("FRMapropos", ""));
  ASSERT_TRUE(a);
  EXPECT_EQ(a->BorderStyle(), bsNone);
  Render(a, "about-box.png");
}

}  // namespace
