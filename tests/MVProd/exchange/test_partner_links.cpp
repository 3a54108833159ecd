// The partner-link entry points against the production and partner
// databases: the exact call text of each with the link on and no call of
// an import with it off, the depots' default location, the full import and
// its verification, the export messages, the purge of every movement (its
// question, all tables or none), the MRP links of sales lines, the import
// report's "log_" files, the costings' partner state, the "used by
// production" flag and the company check of an article.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "MVProd/exchange/MvPartnerCommon.h"
#include "MVProd/exchange/MvPartnerLinks.h"
#include "MVProd/manufacturing/MvOFScreenHooks.h"
#include "MVProd/planning/MvFeasibility.h"
#include "MVProd/planning/MvLoadCalc.h"
#include "MVProd/shell/MvDocuments.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/shell/MvStructure.h"
#include "MVProd/manufacturing/MvOFRecordRules.h"
#include "PartnerTest.h"
#include "TavVcl/foundation/HvLogger.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"

namespace {

class PartnerLinks : public mvtest::PartnerTest {
 protected:
  std::string Folder() const { return Exchange.Path() + "/"; }
  int64_t Count(TSqlFragment Table) { return QueryInt64("SELECT COUNT(*) FROM %s", {TSqlText(Table)}); }
};

TEST_F(PartnerLinks, EachEntryPointSendsItsCallTextAndImportsWaitForTheLink) {
  Rule("STD");
  Sql("UPDATE TBLreggest SET RGE_ISDEFAUT='X'", {});
  const int64_t rule = QueryInt64("SELECT RGE_ID FROM TBLreggest", {});
  const int64_t cdt = Order({.Code = "CA/01"});
  const int64_t of = OrderLine(cdt, {.Article = Article("VIS"), .Code = "OF../9"});
  const int64_t cdt2 = Order({.Code = "CH2"});
  PAR_S.PutItem("MV_VERSION", "7.1");
  const std::string r = std::to_string(rule), f = Folder();
  const double date = EncodeDate(2026, 12, 19);
  struct Case {
    const char* Entry;
    std::function<void()> Run;
    std::string Name, Text;
    bool Import;
  } cases[] = {
      {"MvImportArticles", [] { MvImportArticles("A", "T"); }, "MV_Import",
       "Table=FIC|UNI|TIE|ART~Purge=A~ArtIDs=T~RgeIdDef=" + r + "~MvVer=7.1", true},
      {"MvImportThirdParties", [] { MvImportThirdParties("A", "T"); }, "MV_Import", "Table=TIE~Purge=A~Mode=T", true},
      {"MvImportStocks", [] { MvImportStocks("4,5"); }, "MV_Import", "Table=DEP|STK~ArtIDs=4,5", true},
      {"MvImportPurchases", [] { MvImportPurchases("T"); }, "MV_Import", "Table=TIE|ACH~ArtIDs=T", true},
      {"MvImportSales", [] { MvImportSales("T"); }, "MV_Import", "Table=TIE|VTE~ArtIDs=T~LstSouch='CC'", true},
      {"MvImportDepots", [] { MvImportDepots(); }, "MV_Import", "Table=DEP", true},
      {"MvImportEnums", [] { MvImportEnums("P"); }, "MV_Import", "Table=ENU~Purge=P", true},
      {"MvImportCRG", [] { MvImportCRG(""); }, "MV_Import", "Table=CRG~Purge=", true},
      {"MvImportMTR", [] { MvImportMTR("A"); }, "MV_Import", "Table=MTR~Purge=A", true},
      {"MvImportADL", [] { MvImportADL(12, 34); }, "MV_Import", "Table=ADL~TieID=12~AdrID=34", true},
      {"MvImportUnits", [] { MvImportUnits("A"); }, "MV_Import", "Table=UNI~Purge=A", true},
      {"MvImportAffairs", [] { MvImportAffairs("A"); }, "MV_Import", "Table=AFF~Purge=A", true},
      {"MvImportAllAndVerify", [] { MvImportAllAndVerify(false); }, "MV_Import",
       "Table=FIC|UNI|ART|STK|VTE|ACH~Purge=A~ArtIDs=T~RgeIdDef=" + r + "~LstSouch='CC'", true},
      {"MvExportPurchaseOrder", [cdt] { MvExportPurchaseOrder(cdt); }, "MV_Export",
       "Table=ACH~FicExp=" + f + "ACH_CA_01.txt~CdtID=" + std::to_string(cdt), false},
      {"MvExportOF", [of] { MvExportOF(of, "A", "C"); }, "MV_Export",
       "Table=OFD~FicExp=" + f + "OF.._9.txt~CdlID=" + std::to_string(of) + "~Mode=A~Action=C", false},
      {"MvExportReservation", [date] { MvExportReservation("R1", "VIS", "S01", 2.5, date); }, "MV_Export",
       "Table=RES~FicExp=" + f + "R1.txt~RefMvt=R1~ArtCompo=VIS~QtMvt=2.5~DatMou=19/12/2026~Separat=;~SocCode=S01",
       false},
      {"MvExportSOF", [] { MvExportSOF("OF7", 9); }, "MV_Export",
       "Table=SOF~FicExp=" + f + "SOF7.txt~CdlIdOf=9~Separat=;", false},
      {"MvExportProduction", [date] { MvExportProduction("P1", "VIS", "S01", 3, date); }, "MV_Export",
       "Table=FAB~FicExp=" + f +
           "P1.txt~RefMvt=P1~ArtCompo=VIS~QtMvt=3~DatMou=19/12/2026~Etab=S01~Separat=;~SocCode=S01",
       false},
      // The OF rules' line hooks, filled by the exchange.
      {"OFLineExports().Reservation", [date] { OFLineExports().Reservation("R1", "VIS", "S01", 2.5, date); },
       "MV_Export",
       "Table=RES~FicExp=" + f + "R1.txt~RefMvt=R1~ArtCompo=VIS~QtMvt=2.5~DatMou=19/12/2026~Separat=;~SocCode=S01",
       false},
      {"OFLineExports().Production", [date] { OFLineExports().Production("P1", "VIS", "S01", 3, date); },
       "MV_Export",
       "Table=FAB~FicExp=" + f +
           "P1.txt~RefMvt=P1~ArtCompo=VIS~QtMvt=3~DatMou=19/12/2026~Etab=S01~Separat=;~SocCode=S01",
       false},
      {"MvExportMovement", [] { MvExportMovement(5, Scm("VTE_CDE")); }, "MV_Export",
       "Table=MVT~FicExp=" + Exchange.Path() + "~MvtID=5~ScmCod=VTE_CDE", false},
      {"MvExportCostings", [cdt, cdt2] { MvExportCostings(std::to_string(cdt2) + "," + std::to_string(cdt), "M"); },
       "MV_Export",
       "Table=CHF~FicExp=" + f + "CA_01.txt~sListeCdtID=" + std::to_string(cdt2) + "," + std::to_string(cdt) +
           "~sMode=M",
       false},
      {"MvExportCostPrices", [] { MvExportCostPrices("3,4"); }, "MV_Export",
       "Table=PREV~FicExp=" + f + "ROFmajprev_PRT_3,4.TXT~sLstPrtID=3,4", false},
      {"MvPurgeArticles", [] { MvPurgeArticles(); }, "MV_Purge", "Table=ART", false},
      {"MvPurgeAffairs", [] { MvPurgeAffairs(); }, "MV_Purge", "Table=AFF", false},
  };
  for (const bool on : {true, false}) {
    MvLinkActive = on;
    for (const Case& c : cases) {
      Calls.clear();
      c.Run();
      const std::vector<TCall> calls = Plain();
      if (!on && c.Import) {
        EXPECT_TRUE(calls.empty()) << c.Entry;
        continue;
      }
      ASSERT_FALSE(calls.empty()) << c.Entry << (on ? " lien actif" : " lien inactif");
      EXPECT_EQ(calls[0], (TCall{c.Name, c.Text})) << c.Entry;
      // Every "MV_" call carries the connection prefix.
      EXPECT_EQ(Calls[0].Text.rfind("Projet=" + PartnerDb() + "~ConnectString=", 0), 0u) << c.Entry;
    }
  }
  // The full import asks the verification next.
  MvLinkActive = true;
  Calls.clear();
  MvImportAllAndVerify(false);
  ASSERT_EQ(Plain().size(), 2u);
  EXPECT_EQ(Plain()[1], (TCall{"MV_Verif", "Func=RES~CodeMemo=V_STK"}));
}

// The planning area's refreshes, filled by the exchange: the bases (as
// MvSyncBase "A" imports them), then every stock, sale and purchase; no
// call while the link is off.
TEST_F(PartnerLinks, PlanningRefreshesTheBasesThenStocksSalesAndPurchases) {
  Rule("STD");
  Sql("UPDATE TBLreggest SET RGE_ISDEFAUT='X'", {});
  const std::vector<std::string> tables{"Table=FIC|UNI|TIE|ART~Purge=A~ArtIDs=T", "Table=TIE~Purge=A~Mode=T",
                                        "Table=DEP|STK~ArtIDs=T", "Table=TIE|VTE~ArtIDs=T", "Table=TIE|ACH~ArtIDs=T"};
  const struct {
    const char* Name;
    std::function<void()>& Refresh;
  } refreshes[] = {{"feasibility", FeasibilityPartnerRefresh()}, {"load", LoadCalcHooks().PartnerRefresh}};
  for (const auto& r : refreshes) {
    ASSERT_TRUE(r.Refresh) << r.Name;
    MvLinkActive = true;
    Calls.clear();
    r.Refresh();
    std::vector<std::string> sent;
    for (const TCall& c : Plain()) {
      EXPECT_EQ(c.Name, "MV_Import") << r.Name;
      sent.push_back(c.Text.substr(0, c.Text.find("~RgeIdDef")).substr(0, c.Text.find("~LstSouch")));
    }
    EXPECT_EQ(sent, tables) << r.Name;
    MvLinkActive = false;
    Calls.clear();
    r.Refresh();
    EXPECT_TRUE(Plain().empty()) << r.Name;
  }
}

TEST_F(PartnerLinks, DepotsGiveTheDefaultLocationOrSaySoAndNothingWhileTheLinkIsOff) {
  PAR_I.PutItem("LOC_ID_DEF", 0);
  Answers["MV_Import"] = "RET=OK|LocIdDef=42";
  EXPECT_EQ(MvImportDepots(), 0);
  EXPECT_TRUE(Calls.empty());
  MvLinkActive = true;
  EXPECT_EQ(MvImportDepots(), 42);
  EXPECT_EQ(PAR_I["LOC_ID_DEF"], 42);
  Answers["MV_Import"] = "RET=OK|LocIdDef=abc";
  EXPECT_EQ(MvImportDepots(), 0);
  Answers["MV_Import"] = "RET=NO";
  Boxes.clear();
  MvImportDepots();
  EXPECT_EQ(Boxes, std::vector<std::string>{"Dépot principal non trouvé"});
}

TEST_F(PartnerLinks, ArticlesNeedADefaultRuleAndTheFullImportStopsOnAFailedStep) {
  MvLinkActive = true;
  EXPECT_THROW(MvImportArticles("A", "T"), EAbort);
  EXPECT_EQ(Boxes.back(), "Vous devez définir une règle de gestion par défaut : ABANDON");
  EXPECT_TRUE(Calls.empty());
  Rule("STD");
  Sql("UPDATE TBLreggest SET RGE_ISDEFAUT='X'", {});
  std::vector<std::string> opened;
  const auto saved = OpenWithDesktopHook;
  OpenWithDesktopHook = [&](const std::string& File) { opened.push_back(File); };
  MvImportAllAndVerify(true);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(std::filesystem::path(opened[0]).filename(), "VerifRes.csv");
  // A failed verification stops with its text, the password masked.
  opened.clear();
  Answers["MV_Verif"] = "RET=NO;MSG=Connexion refusée Password=s3cr3t-partner";
  EXPECT_THROW(MvImportAllAndVerify(true), EAbort);
  EXPECT_EQ(Boxes.back(), "RET=NO;MSG=Connexion refusée Password=****");
  EXPECT_TRUE(opened.empty());
  OpenWithDesktopHook = saved;
}

TEST_F(PartnerLinks, ExportFailuresShowAsEachExportSays) {
  Answer = "RET=NO;MSG=Refus";
  const int64_t cdt = Order({.Code = "CA1"});
  for (const bool on : {false, true}) {
    MvLinkActive = on;
    Boxes.clear();
    MvExportPurchaseOrder(cdt);  // only while the link is off
    MvExportSOF("X", 1);         // always
    const std::vector<std::string> expected =
        on ? std::vector<std::string>{"RET=NO;MSG=Refus"} : std::vector<std::string>{"RET=NO;MSG=Refus", "RET=NO;MSG=Refus"};
    EXPECT_EQ(Boxes, expected) << on;
  }
}

TEST_F(PartnerLinks, ExportAndLogFileNamesStayInTheExchangeFolder) {
  for (const char* name : {"../../etc/passwd", "..", "a/b\\c:d", "/abs"}) {
    const std::string file = ExchangeFile(name);
    EXPECT_EQ(std::filesystem::path(file).parent_path(), std::filesystem::path(Exchange.Path())) << name;
    EXPECT_NE(std::filesystem::path(file).filename().string()[0], '.') << name;
  }
  // A folder this machine does not have (the shell's default is a Windows
  // drive) gives the user's own exchange folder, never the current one.
  tavtest::TempDir home;
  const char* saved = std::getenv("XDG_DATA_HOME");
  const std::string before = saved ? saved : "";
  setenv("XDG_DATA_HOME", home.Path().c_str(), 1);
  PAR_S.PutItem("REPFMV", "C:\\");
  const std::string folder = ExchangeFolder();
  EXPECT_EQ(folder.rfind(home.Path(), 0), 0u) << folder;
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_EQ(std::filesystem::path(ExchangeFile("log_x")).parent_path(), std::filesystem::path(folder));
  if (saved) setenv("XDG_DATA_HOME", before.c_str(), 1); else unsetenv("XDG_DATA_HOME");
}

// ---- the purge of every movement

class MovementPurge : public PartnerLinks {
 protected:
  void SetUp() override {
    PartnerLinks::SetUp();
    const int64_t art = Article("VIS");
    OrderLine(Order({}), {.Article = art});
    StockLine(art, 5);
    Sql("INSERT INTO TBLligof (OFL_SOC_ID) VALUES (1)", {});
    Sql("INSERT INTO TBLqualite (QUA_SOC_ID) VALUES (1)", {});
  }
  std::vector<int64_t> Left() {
    return {Count("TBLtetcomde"), Count("TBLligcomde"), Count("TBLstock"), Count("TBLligof"), Count("TBLqualite"),
            Count("TBLarticle")};
  }
  static constexpr const char* kQuestion =
      "ATTENTION vous allez supprimer toutes les mouvements de votre base !\r\n"
      "Les données techniques seront conservées\r\n Confirmez-vous cette opération ? ";
};

TEST_F(MovementPurge, NoKeepsEverythingYesEmptiesTheMovementsOnly) {
  AnswerNo();
  PurgeAllMovements();
  EXPECT_EQ(Questions, std::vector<std::string>{kQuestion});
  EXPECT_EQ(Left(), (std::vector<int64_t>{1, 1, 1, 1, 1, 1}));
  AnswerYes();
  PurgeAllMovements();
  EXPECT_EQ(Left(), (std::vector<int64_t>{0, 0, 0, 0, 0, 1}));
}

TEST_F(MovementPurge, AFailureInTheMiddleLeavesEveryTable) {
  // TBLligof comes after the order, stock and lot tables in the batch.
  Exec("RENAME TABLE TBLligof TO TBLligof_absente");
  AnswerYes();
  EXPECT_ANY_THROW(PurgeAllMovements());
  Exec("RENAME TABLE TBLligof_absente TO TBLligof");
  EXPECT_EQ(Left(), (std::vector<int64_t>{1, 1, 1, 1, 1, 1}));
}

TEST_F(MovementPurge, SyncAsksOnceAndStillImports) {
  Rule("STD");
  Sql("UPDATE TBLreggest SET RGE_ISDEFAUT='X'", {});
  MvLinkActive = true;
  AnswerNo();
  MvSyncBase("P");
  EXPECT_EQ(Questions.size(), 1u);
  EXPECT_EQ(Left(), (std::vector<int64_t>{1, 1, 1, 1, 1, 1}));
  ASSERT_EQ(Plain().size(), 2u);
  EXPECT_EQ(Plain()[1], (TCall{"MV_Import", "Table=TIE~Purge=A~Mode=T"}));
}

TEST_F(MovementPurge, OnlyAnAdministratorPurgesOrSwitchesTriggers) {
  PAR_B.PutItem("USER_ADMIN", false);
  AnswerYes();
  PurgeAllMovements();
  SetTriggersEnabled(false);
  EXPECT_TRUE(Questions.empty());
  EXPECT_EQ(Boxes, (std::vector<std::string>{"Outil réservé aux administrateurs", "Outil réservé aux administrateurs"}));
  EXPECT_EQ(Left(), (std::vector<int64_t>{1, 1, 1, 1, 1, 1}));
  // MariaDB keeps its triggers and says so.
  PAR_B.PutItem("USER_ADMIN", true);
  Boxes.clear();
  SetTriggersEnabled(false);
  ASSERT_EQ(Boxes.size(), 1u);
  EXPECT_NE(Boxes[0].find("rien n'a été modifié"), std::string::npos);
}

// ---- local operations

TEST_F(PartnerLinks, SalesImportSavesTheMrpLinksOfTheArticlesFirst) {
  const int64_t a = Article("A"), b = Article("B");
  const int64_t cdt = Order({.Code = "CV1"});
  for (int64_t art : {a, b}) {
    const int64_t cdl = OrderLine(cdt, {.Article = art, .PartnerId = 100 + art});
    Sql("UPDATE TBLligcomde SET CDL_CBNIDF=%d WHERE CDL_ID=%d", {500 + art, cdl});
  }
  OrderLine(cdt, {.Article = a});  // no MRP link
  MvLinkActive = true;
  MvImportSales(std::to_string(a));
  EXPECT_EQ(Sel("SELECT CBT_ART_ID, CBT_MID, CBT_CBNID, CBT_TYPE, CBT_CODE FROM TBLcbntra"),
            (tavtest::Rows{{std::to_string(a), std::to_string(100 + a), std::to_string(500 + a), "V", "CV1"}}));
  SaveCbnLinks("T");
  EXPECT_EQ(Count("TBLcbntra"), 2);
  EXPECT_THROW(SaveCbnLinks("1) OR (1=1"), EConvertError);
  EXPECT_EQ(Count("TBLcbntra"), 2);
}

TEST_F(PartnerLinks, TheImportReportKeepsEachFailedDocumentsLogInTheFolder) {
  std::vector<std::pair<std::string, std::string>> shown;
  const auto saved = ShowMemoTextHook;
  ShowMemoTextHook = [&](const std::string& Text, const std::string& Caption) { shown.emplace_back(Caption, Text); };
  const std::string report = Exchange.File("rapport.txt");
  {
    std::ofstream out(report, std::ios::binary);
    out << "Traitement en Import du fichier ACH_CA0001.txt du 19/12\r\n"
           "- Import de la pièce CA0001\r\n"
           "Ligne 1 : OK\r\n"
           "Traitement de [ACH_CA0001.txt] terminé\r\n"
           "Traitement en Import du fichier ../../evil.tx\r\n"
           "Article inconnu\r\n"
           "Traitement de [x] terminé\r\n"
           "Traitement en Import du fichier OF000042.txt  \r\n"
           "- Import de la pièce OF000042\r\n"
           "Erreur : quantité négative\r\n";
  }
  MvReadImportLog(report);
  ShowMemoTextHook = saved;
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].first, "../../evil.tx");
  EXPECT_EQ(shown[0].second, "Erreur : Pièce non importée\r\nArticle inconnu");
  EXPECT_EQ(shown[1].first, "OF000042.txt  ");
  EXPECT_EQ(shown[1].second, "- Import de la pièce OF000042\r\nErreur : quantité négative");
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(Exchange.Path()))
    files.push_back(e.path().filename().string());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"log_.._.._evil.tx", "log_OF000042.txt  ", "rapport.txt"}));
  // A missing file is no error.
  MvReadImportLog(Exchange.File("absent.txt"));
}

TEST_F(PartnerLinks, CostingsFollowTheirPartnerDocuments) {
  PAR_I.PutItem("GP_MASKMS", 1);
  PAR_I.PutItem("CHF_TET", Scm("VTE_CDE"));
  const int64_t art = Article("VIS");
  Sql("UPDATE TBLarticle SET ART_MARTID=77 WHERE ART_ID=%d", {art});
  auto costing = [&](const std::string& Code) {
    const int64_t cdt = Order({.Code = Code, .Kind = 8192, .State = 32});
    Sql("UPDATE TBLtetcomde SET CDT_SITMS=1 WHERE CDT_ID=%d", {cdt});
    OrderLine(cdt, {.Article = art});
    return cdt;
  };
  const int64_t c1 = costing("CHF1"), c2 = costing("CHF2"), c3 = costing("CHF3");
  Answers["MV_StatPce"] = "RET=OK|NumPce=BL7|IDPce=9|Dech=20/12/2026";
  MvUpdateCostingPieceState();
  EXPECT_TRUE(Calls.empty());  // link off
  MvLinkActive = true;
  int n = 0;
  SetPartnerFunction("MV_StatPce", [&](const std::string& Params, std::string& Result) {
    Calls.push_back({"MV_StatPce", Params});
    const char* answers[] = {"RET=OK|NumPce=BL7|IDPce=9|Dech=20/12/2026", "RET=OK|NumPce=BL8|IDPce=1 OR 1=1",
                             "RET=NO"};
    Result = answers[n++ % 3];
  });
  MvUpdateCostingPieceState();
  ASSERT_EQ(Plain().size(), 3u);
  EXPECT_EQ(Plain()[0].Text, "sCode=CHF1~MArtID=77");
  EXPECT_EQ(Cells("SELECT CDT_ETATCDE, CDL_CODEORI, CDL_CDL_MID FROM TBLtetcomde JOIN TBLligcomde ON CDL_CDT_ID=CDT_ID "
                  "WHERE CDT_ID=%d",
                  {c1}),
            (std::vector<std::string>{"256", "BL7", "9"}));
  for (int64_t c : {c2, c3})
    EXPECT_EQ(Cells("SELECT CDT_ETATCDE, CDL_CODEORI FROM TBLtetcomde JOIN TBLligcomde ON CDL_CDT_ID=CDT_ID WHERE "
                    "CDT_ID=%d",
                    {c}),
              (std::vector<std::string>{"32", ""}));
  EXPECT_EQ(std::count(Boxes.begin(), Boxes.end(), "Détermination Statut impossible sur chiffrage"), 2);
  // An empty NumPce puts the costing back to proposed.
  SetPartnerFunction("MV_StatPce", [](const std::string&, std::string& Result) { Result = "RET=OK|NumPce=|IDPce=0"; });
  MvUpdateCostingPieceState();
  EXPECT_EQ(Cells("SELECT CDT_ETATCDE, CDL_CODEORI, CDL_CDL_MID FROM TBLtetcomde JOIN TBLligcomde ON CDL_CDT_ID=CDT_ID "
                  "WHERE CDT_ID=%d",
                  {c1}),
            (std::vector<std::string>{"32", "", "0"}));
}

TEST_F(PartnerLinks, TheUsedFlagIsClearedAtTheLastUseOnly) {
  Partner("INSERT INTO ARTICLES (ARTID, ARTCODE, ARTISUSEINGP) VALUES (10, 'A', ''), (11, 'B', '')");
  const int64_t once = Article("A"), twice = Article("B");
  Sql("UPDATE TBLarticle SET ART_MARTID=10 WHERE ART_ID=%d", {once});
  Sql("UPDATE TBLarticle SET ART_MARTID=11 WHERE ART_ID=%d", {twice});
  const int64_t head = Row("INSERT INTO TBLtetnomenc (NOT_ART_ID) VALUES (0)", {});
  Sql("INSERT INTO TBLlignomenc (NOL_NOT_ID, NOL_ART_ID) VALUES (%d, %d)", {head, once});
  Sql("INSERT INTO TBLlignomenc (NOL_NOT_ID, NOL_ART_ID) VALUES (%d, %d), (%d, %d)", {head, twice, head, twice});
  auto flags = [] { return PartnerRows("SELECT ARTID, ARTISUSEINGP FROM ARTICLES ORDER BY ARTID"); };
  MvSetArticleUsed(once, "CREAT");
  MvSetArticleUsed(twice, "CREAT");
  EXPECT_EQ(flags(), (tavtest::Rows{{"10", "O"}, {"11", "O"}}));
  MvSetArticleUsed(once, "DELETE");
  MvSetArticleUsed(twice, "DELETE");
  MvSetArticleUsed(twice, "AUTRE");
  EXPECT_EQ(flags(), (tavtest::Rows{{"10", ""}, {"11", "O"}}));
}

TEST_F(PartnerLinks, AnArticleOfAnotherCompanyIsRefused) {
  const int64_t art = Article("VIS");  // company 1
  const int64_t shared = Article("ECR");
  Sql("UPDATE TBLarticle SET ART_SOC_ID=0 WHERE ART_ID=%d", {shared});
  EXPECT_TRUE(CheckArticleCompany("ART", 999, 1));
  EXPECT_TRUE(CheckArticleCompany("art", shared, 2));
  EXPECT_TRUE(Boxes.empty());
  EXPECT_FALSE(CheckArticleCompany("ART", art, 2));
  EXPECT_EQ(Boxes, std::vector<std::string>{"Cet article n'appartient pas à votre établissement"});
  EXPECT_FALSE(CheckArticleCompany("TIE", art, 2));
  // The OF record screen's article choices check through it.
  ASSERT_TRUE(OFScreenHooks().CheckArticleCompany);
  EXPECT_FALSE(OFScreenHooks().CheckArticleCompany("ART", art, 2));
}

}  // namespace

namespace {

TEST_F(PartnerLinks, NoLogOrTraceOfARunHoldsThePartnerPassword) {
  const std::string log = Exchange.File("client.log");
  std::ofstream(Exchange.File("log.ini")) << "[Logger]\nEnabled=1\nLevel=Verbose\nFileName=" << log << "\n";
  SetLogConfigFile(Exchange.File("log.ini"));
  Rule("STD");
  Sql("UPDATE TBLreggest SET RGE_ISDEFAUT='X'", {});
  MvLinkActive = true;
  // Answers that repeat the call text, as a partner function may.
  for (const std::string& name : PartnerFunctionNames())
    SetPartnerFunction(name, [](const std::string& Params, std::string& Result) { Result = "RET=NO|" + Params; });
  MvImportArticles("A", "T");
  MvExportSOF("OF1", 1);
  EXPECT_THROW(MvImportAllAndVerify(true), EAbort);
  TraceLine(Exchange.File("trace.txt"), "N", MvCall("MV_Export", "Table=ACH"));
  Logger()->Information("Exchange", "fin");
  SetLogConfigFile(std::string());
  std::stringstream text;
  text << std::ifstream(log, std::ios::binary).rdbuf() << std::ifstream(Exchange.File("trace.txt")).rdbuf();
  for (const std::string& box : Boxes) text << box << "\n";
  EXPECT_NE(text.str().find("Table=FIC|UNI|TIE|ART"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("Password=****"), std::string::npos);
  EXPECT_EQ(text.str().find("s3cr3t-partner"), std::string::npos) << text.str();
}

}  // namespace
