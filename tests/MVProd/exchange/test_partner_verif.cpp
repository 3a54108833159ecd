// The partner functions that read the partner's own database through the
// ADO stand-in: the stock verification and the status of costings over a
// partner database on the loopback server (skipped without one), and the
// user kept in a project with the partner's login, on the test's host.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "../../support/TestDb.h"
#include "MVProd/exchange/MvPartnerAdmin.h"
#include "MVProd/exchange/MvPartnerCommon.h"
#include "MVProd/exchange/MvPartnerLinks.h"
#include "MVProd/exchange/MvPartnerVerif.h"
#include "PartnerTest.h"
#include "TavVcl/server/KwLogin2.h"
#include "TavVcl/server/KwUsers.h"
#include "platform/data/ADODB.h"

namespace {

// The user's data folder in a temporary folder, the administrator's
// password set, and on the loopback server (when there is one) a partner
// database made from the shared schema file, reached as "MariaDB".
class PartnerLookBack : public mvtest::PartnerTest {
 protected:
  void SetUp() override {
    PartnerTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    const char* old = std::getenv("XDG_DATA_HOME");
    SavedData = old ? old : "";
    setenv("XDG_DATA_HOME", Home.Path().c_str(), 1);
    SetPartnerAdminPassword("admin-pw");
    Server = tavtest::LoopbackFromEnv();
    if (!Server.Present()) return;
    std::ofstream(Odbc.File("odbcinst.ini")) << "[MariaDB]\nDescription=MariaDB\n"
                                             << "Driver=/usr/lib/x86_64-linux-gnu/odbc/libmaodbc.so\n";
    std::ofstream(Odbc.File("odbc.ini")) << "";
    setenv("ODBCSYSINI", Odbc.Path().c_str(), 1);
    RegisterADOProvider("MariaDB", "MariaDB");
    {
      TADOConnection admin;
      admin.ConnectionString = Connect("");
      admin.Open();
      admin.Execute("CREATE DATABASE " + Db);
    }
    Gestion.ConnectionString = Connect(Db);
    Gestion.Open();
    for (const std::string& statement : PartnerSchemaStatements()) Gestion.Execute(statement);
  }
  void TearDown() override {
    if (Gestion.Connected()) {
      Gestion.Execute("DROP DATABASE " + Db);
      Gestion.Close();
    }
    SetPartnerAdminPassword("");
    if (SavedData.empty())
      unsetenv("XDG_DATA_HOME");
    else
      setenv("XDG_DATA_HOME", SavedData.c_str(), 1);
    PartnerTest::TearDown();
  }
  // The ADO connection string of the loopback server, with Database.
  std::string Connect(const std::string& Database, const std::string& Suffix = "") const {
    return "Provider=MariaDB;Data Source=" + Server.Host + "," + std::to_string(Server.Port) +
           ";User ID=" + Server.User + ";Password=" + Server.Password + Suffix +
           (Database.empty() ? std::string() : ";Initial Catalog=" + Database);
  }
  static std::string Read(const std::string& File) {
    std::ifstream in(File, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  tavtest::LoopbackSettings Server;
  TADOConnection Gestion;
  std::string Db = tavtest::UniqueDatabaseName("mvgestion");
  tavtest::TempDir Home, Odbc;
  std::string SavedData;
};

TEST_F(PartnerLookBack, TheVerificationListsWhatDiffersAndStoresTheFile) {
  if (!Server.Present()) GTEST_SKIP() << "pas de serveur de test";
  const int64_t vis = Article("VIS"), ecrou = Article("ECROU");
  Sql("UPDATE TBLarticle SET ART_MARTID=501 WHERE ART_ID=%d", {vis});
  Sql("UPDATE TBLarticle SET ART_MARTID=503 WHERE ART_ID=%d", {ecrou});
  const int64_t cdt = Order({.Code = "OF1"});
  // Movement, OF state, state, ordered, delivered, closed, scrapped: the
  // rests that count and those that do not.
  struct TRest {
    int64_t Article, Movement, OfState, State;
    double Ordered, Delivered, Closed, Scrapped;
  };
  for (const TRest& r : {TRest{vis, 29, 0, 2, 10, 3, 0, 0}, TRest{vis, 29, 16, 2, 5, 0, 0, 0},
                         TRest{vis, 29, 0, 2, 2, 4, 0, 0}, TRest{vis, 27, 0, 2, 4, 0, 0, 1},
                         TRest{vis, 30, 0, 2, 2, 0, 0, 0}, TRest{vis, 30, 0, 8, 9, 0, 0, 0},
                         TRest{vis, 27, 16, 2, 9, 0, 0, 0}, TRest{ecrou, 29, 0, 2, 7, 0, 0, 0}}) {
    const int64_t cdl = OrderLine(cdt, {.Article = r.Article, .State = r.State, .Ordered = r.Ordered,
                                        .Delivered = r.Delivered, .Closed = r.Closed});
    Sql("UPDATE TBLligcomde SET CDL_SCM_ID=%d, CDL_ETATOF=%d, CDL_QTREB=%g WHERE CDL_ID=%d",
        {r.Movement, r.OfState, r.Scrapped, cdl});
  }
  Gestion.Execute("INSERT INTO DEPOTS (DEPID, DEPCODE, DEPISPRINCIPAL) VALUES (1, 'PRI', 'O'), (2, 'SEC', 'N')");
  Gestion.Execute(
      "INSERT INTO ARTDEPOT (ARTID, DEPID, ARDSTOCKFAB, ARDSTOCKRSV) VALUES "
      "(501, 1, 7, 4), "          // FAB 7 as computed, RES 4 against 3 + 2
      "(501, 2, 0, 0), "          // another depot with nothing: no line
      "(502, 2, 2.5, 0), "        // no production article, another depot: computed 0
      "(503, 1, 7.0000001, 0)");  // within the tolerance: no line
  std::string result;
  MV_Verif("ConnectString=" + Connect(Db) + "~PROJET=X~Func=RES|RES", result);
  // Without the project the function stops before any file.
  EXPECT_EQ(result, "!Erreur de connexion Projet X");
  EXPECT_FALSE(std::filesystem::exists(VerifyResultFile()));

  std::ofstream(VerifyResultFile()) << "ancien\r\n";
  VerifyReservations(Gestion, "VERIFRES");
  const std::string expected =
      "Article;Depot;ARDSTOCKFAB;Calc FAB;Ecart FAB;ARDSTOCKRSV;Calc RES;Ecart RES\r\n"
      "VIS;PRI;7;7;0;4;5;-1\r\n"
      ";SEC;2.5;0;2.5;0;0;0\r\n";
  EXPECT_EQ(Read(VerifyResultFile()), expected);
  EXPECT_EQ(std::filesystem::path(VerifyResultFile()).parent_path(), std::filesystem::path(Home.Path()) / "tavrix");
  auto memo = Table("SELECT * FROM TBLparam WHERE PAR_ECRAN='VERIFRES'", {});
  ASSERT_EQ(memo->GetReccount(), 1);
  EXPECT_EQ(memo->Field("PAR_MEMO")->GetAsString() + "\r\n", expected);
}

TEST_F(PartnerLookBack, TheConnectionStepsAnswerNoOrTheProjectErrorAndKeepTheSession) {
  TKwSession* earlier = FDesignSession;
  const std::string bad = "ConnectString=Provider=Inconnu|Password=pw1~PROJET=X~Func=RES~sCode=D1~MArtID=1";
  for (auto* function : {MV_Verif, MV_StatPce}) {
    std::string result = "texte de l'appel";
    function(bad, result);
    EXPECT_EQ(result, "RET=NO");
    SetPartnerAdminPassword("");
    result = "texte de l'appel";
    function("ConnectString=" + Connect(Db) + "~PROJET=X", result);
    EXPECT_EQ(result, "RET=NO") << "sans mot de passe d'administration";
    SetPartnerAdminPassword("admin-pw");
  }
  EXPECT_EQ(FDesignSession, earlier);
  if (!Server.Present()) GTEST_SKIP() << "pas de serveur de test";
  for (auto* function : {MV_Verif, MV_StatPce}) {
    std::string result;
    function("ConnectString=" + Connect(Db, "-faux") + "~PROJET=X~sCode=D1~MArtID=1", result);
    EXPECT_EQ(result, "RET=NO") << "mauvais mot de passe du partenaire";
    function("ConnectString=" + ReplaceStr(Connect(Db), ";", "|") + "~PROJET=X~sCode=D1~MArtID=1", result);
    EXPECT_EQ(result, "!Erreur de connexion Projet X");
  }
  EXPECT_EQ(FDesignSession, earlier);
  EXPECT_EQ(DllSessionDepth(), 0);
}

TEST_F(PartnerLookBack, ACostingFollowsItsDocumentsToTheFirstThatIsNoQuoteNorOffer) {
  if (!Server.Present()) GTEST_SKIP() << "pas de serveur de test";
  Gestion.Execute(
      "INSERT INTO PIECEVENTES (PCVID, PCVNUM, PINCODE) VALUES (1, 'D001', 'DEVCLI'), (2, 'O001', 'OFFRES'), "
      "(3, 'C001', 'CDECLI'), (4, 'C002', 'CDECLI'), (5, 'B002', 'BLCLI'), (6, 'D002', 'DEVCLI'), "
      "(7, 'D003', 'DEVCLI')");
  Gestion.Execute(
      "INSERT INTO PIECEVENTELIGNES (PLVID, PCVID, PLVTYPE, PLVDATE, ARTID, PLVIDORG) VALUES "
      "(11, 1, 'L', '2026-03-05', 501, NULL), (21, 2, 'L', '2026-03-10', 501, 11), "
      "(31, 3, 'L', '2026-03-20 10:30:00', 501, 21), "
      "(41, 4, 'L', '2026-04-01', 501, NULL), (51, 5, 'L', '2026-04-02', 501, 41), "
      "(61, 6, 'L', NULL, 501, NULL), (71, 7, 'T', '2026-05-01', 501, NULL)");
  struct TCase {
    std::string Code;
    int64_t Article;
    std::string Status;
  };
  for (const TCase& c : std::vector<TCase>{
           {"D001", 501, "RET=OK|NumPce=C001|IDPce=31|Dech=20260320"},  // the offer skipped
           {"C002", 501, "RET=OK|NumPce=C002|IDPce=41|Dech=20260401"},  // the order itself
           {"D002", 501, "RET=OK|NumPce=|IDPce=|Dech=18991230"},         // nothing derived
           {"D001", 999, "RET=OK"},                                      // another article
           {"D003", 501, "RET=OK"},                                      // a line that is no article line
           {"x' OR '1'='1", 501, "RET=OK"},
       })
    EXPECT_EQ(CostingStatus(Gestion, c.Code, c.Article), c.Status) << c.Code << " " << c.Article;
}

// The collaborator and the server's user of a partner's login, in the
// session of an administrator.
class PartnerUser : public PartnerLookBack {
 protected:
  PartnerUser() { AdminSession = true; }
  tavtest::Rows Collaborator(const std::string& Login) {
    return Sel(SqlFormat("SELECT COL_ID, COL_DICOID, COL_LOGPSWD, COL_CODE, COL_SIT_IDL, COL_DRG_ID FROM "
                         "TBLcollaborat WHERE COL_LOGNAME=%s AND COL_TIE_ID=0",
                         {Login}, deMySql)
                   .Str());
  }
  int LoginAs(const std::string& Login, const std::string& Password) {
    auto socket = Connect();
    return TransparentLoginProject(socket.get(), Login, Password, "Project", Project);
  }
  using PartnerLookBack::Connect;
  std::unique_ptr<TKwClientSocket> Connect() { return srvtest::ServerTest::Connect(); }
};

TEST_F(PartnerUser, ALoginIsCreatedThenUpdatedKeepingItsServerIdentifier) {
  std::string error;
  const int64_t id = PartnerUserInSession("MARC", "premier", error);
  EXPECT_EQ(error, "");
  tavtest::Rows first = Collaborator("MARC");
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0][0], std::to_string(id));
  EXPECT_TRUE(std::all_of(first[0][1].begin(), first[0][1].end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
  }));
  EXPECT_EQ(first[0][1].size(), 5u);
  EXPECT_NE(first[0][2], "premier");
  EXPECT_TRUE(KwCheckPassword(first[0][2], "premier"));
  EXPECT_EQ((std::vector<std::string>{first[0][3], first[0][4], first[0][5]}),
            (std::vector<std::string>{"MARC", "1", "1"}));
  EXPECT_EQ(LoginAs("MARC", "premier"), 0);

  EXPECT_EQ(PartnerUserInSession("MARC", "second", error), id);
  EXPECT_EQ(error, "");
  tavtest::Rows second = Collaborator("MARC");
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0][1], first[0][1]);
  EXPECT_TRUE(KwCheckPassword(second[0][2], "second"));
  EXPECT_EQ(LoginAs("MARC", "second"), 0);
  EXPECT_NE(LoginAs("MARC", "premier"), 0);
}

TEST_F(PartnerUser, TheCallIsRefusedWithoutAdministratorPasswordOrProject) {
  TKwSession* earlier = FDesignSession;
  struct TCase {
    bool Admin;
    std::string Password, Answer;
  };
  for (const TCase& c : std::vector<TCase>{
           {false, "admin-pw", "COL_ID=0|ERR=Appel réservé aux administrateurs"},
           {true, "", "COL_ID=0|ERR=Mot de passe d'administration (DllAdminPassword) non défini"},
           {true, "admin-pw", "COL_ID=0|ERR=!Erreur de connexion Projet NOPE"},
       }) {
    LOGIN_ADMIN = c.Admin;
    SetPartnerAdminPassword(c.Password);
    std::string result;
    EXISTUSERVESK("PROJET=NOPE~USER=MARC~MDP=pw", result);
    EXPECT_EQ(result, c.Answer);
  }
  EXPECT_EQ(FDesignSession, earlier);
  EXPECT_EQ(DllSessionDepth(), 0);
  EXPECT_TRUE(Collaborator("MARC").empty());
}

}  // namespace
