// The synthesis of the OFs waiting on the plate line: the file's exact
// bytes (Windows-1252, CR LF, the header's tabs), which OFs it lists, the
// real dimension and weight of a first or a later operation; the
// information page that writes it into a fresh exchange folder and hands it
// to the browser, and the download address that only the session's cookie
// opens, once.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "MVProd_QRT/kit/IWServer.h"
#include "MVProd_QRT/server/QrtIni.h"
#include "PagesDb.h"
#include "TextShape.h"

using namespace qrt;
namespace fs = std::filesystem;

namespace {

class WebSynthese : public webtest::PagesDbTest {
 protected:
  void SetUp() override {
    PagesDbTest::SetUp();
    if (IsSkipped()) return;
    // A fresh exchange folder: the page makes its SYNTHESE.
    Rep = Exchange.Path();
    Exec("INSERT INTO TBLTETNOMENC (NOT_ID, NOT_DESI, NOT_QTLOT) VALUES (4, 'Tôle S355 2000x1500x25', 1)");
    Exec("INSERT INTO TBLtiers (TIE_ID, TIE_CODE, TIE_DESI) VALUES (5, 'C001', 'Aciéries Réunies')");
    Exec("INSERT INTO ARTICLES (ARTID, ARTCODE, ARTPOIDS) VALUES (5, 'A1', 588.75)");
    Exec("UPDATE TBLarticle SET ART_MARTID = 5 WHERE ART_ID = 10");
    Exec("INSERT INTO PIECEVENTES (PCVID, PCVNUM, PICCODE) VALUES (1, 'CV1', 'A'), (2, 'CV2', 'B')");
    // OF 200 waits at its operation 10, OF 201 at its operation 20 after a
    // booked 10; OF 202 has no BF lot, OF 203 a piece "B", OF 204 is closed.
    Exec("INSERT INTO TBLligcomde (CDL_ID, CDL_CODE, CDL_SCM_ID, CDL_ART_ID, CDL_NOT_ID, CDL_TIE_ID, CDL_CODEORI, "
         "CDL_QTCOM, CDL_ETATOF, CDL_DATNEG) VALUES "
         "(200, 'OF20', 29, 10, 4, 5, 'CV1', 2, 0, '20261224'), "
         "(201, 'OF21', 29, 10, 4, 5, 'CV1', 1, 0, ''), (202, 'OF22', 29, 10, 4, 5, 'CV1', 1, 0, ''), "
         "(203, 'OF23', 29, 10, 4, 5, 'CV2', 1, 0, ''), (204, 'OF24', 29, 10, 4, 5, 'CV1', 1, 16, '')");
    Exec("INSERT INTO TBLligcomde_p (CLZ_CDL_ID, CLZ_NUM02, CLZ_CAR04) VALUES (200, 1507, 'EP1'), (201, 1507, '')");
    Exec("INSERT INTO TBLligof (OFL_ID, OFL_CDL_IDOF, OFL_OPER, OFL_TPPASS, OFL_COM1, OFL_COM2) VALUES "
         "(2000, 200, 10, 0, '', ''), (2001, 200, 20, 0, '', ''), (2010, 201, 10, 1.5, '2010x1490x25', '590.5'), "
         "(2011, 201, 20, 0, '', ''), (2020, 202, 10, 0, '', ''), (2030, 203, 10, 0, '', ''), "
         "(2040, 204, 10, 0, '', '')");
    Exec("INSERT INTO TBLlot (LOT_ID, LOT_NUM) VALUES (90, 'BF.S77.1'), (91, 'BF.S78.1'), (92, 'L92'), "
         "(93, 'BF.S79.1'), (94, 'BF.S80.1')");
    Exec("INSERT INTO TBLligmove (MVL_ID, MVL_CDL_IDOF, MVL_SCM_ID) VALUES (80, 200, 14), (81, 201, 14), "
         "(82, 202, 14), (83, 203, 14), (84, 204, 14), (85, 200, 14)");
    Exec(
        "INSERT INTO TBLstkmove (MVS_ID, MVS_MVL_ID, MVS_LOT_IDSER) VALUES (70, 80, 90), (71, 81, 91), (72, "
        "82, 92), (73, 83, 93), (74, 84, 94), "
        "(75, 85, 90)");
    Exec("INSERT INTO OPERATIONSTOCK (OPEID, ARTID, OPENUMLOT, OPENUMSERIE) VALUES (1, 5, 'C4711', 'S77')");
  }
  void Open(const std::string& Options) {
    PagesDbTest::Open("SAISIE PRESENCE=NON\nQVR40=OUI\n" + Options + "[CONFIG]\nREP ECHANGE=" + Rep + "\n");
  }
  std::vector<std::string> Files() {
    std::vector<std::string> R;
    for (const auto& E : fs::directory_iterator(Rep + "/SYNTHESE")) R.push_back(E.path().filename().string());
    std::sort(R.begin(), R.end());
    return R;
  }

  tavtest::TempDir Exchange;
  std::string Rep;
};

const std::string kFichier = ToWindows1252(
    "Opération;Programme;Numéro OF;Article Désignation;DIMENSION TOLES;qté lancé;\tClient;Commande;Délai de "
    "livraison;\tDate de lamination;\tNuméro de coulée;\tEPROUVETTE;\tDimension théorique BF (issue de OF);\tPoids\r\n"
    "10;1507;OF20;Tôle S355 2000x1500x25;2000x1500x25;2;Aciéries Réunies;CV1;24/12/2026;20261224;C4711;EP1;"
    "2000x1500x25;588.75\r\n"
    "20;1507;OF21;Tôle S355 2000x1500x25;2000x1500x25;1;Aciéries Réunies;CV1;;;;;2010x1490x25;590.5\r\n");

}  // namespace

TEST_F(WebSynthese, TheSynthesisPageWritesTheFileAndHandsItToTheBrowser) {
  Open("");
  Click("BtnSuivProd");
  Click("btnSynthese");
  TIWInfo* Info = Dash->Info();
  ASSERT_EQ(S->TopPage(), Info);
  EXPECT_EQ(Info->IWTitre->Text(), "EDITION SYNTHESE");
  Submit("edtMatr", "B100");
  EXPECT_EQ(Messages(), "");
  EXPECT_TRUE(Info->TimeClose->Enabled());
  std::vector<std::string> Written = Files();
  ASSERT_EQ(Written.size(), 1u);
  // The stamp's milliseconds have two or three digits.
  EXPECT_TRUE(tavtest::MatchesShape(Written[0], "SYNTHESE_B100_################.CSV") ||
              tavtest::MatchesShape(Written[0], "SYNTHESE_B100_#################.CSV"))
      << Written[0];
  EXPECT_EQ(webtest::ReadText(Rep + "/SYNTHESE/" + Written[0]), kFichier);
  EXPECT_NE(kFichier.find("Op\xE9ration"), std::string::npos);

  // The page rendered next downloads it, once.
  std::string Html = S->Render();
  std::string Token = webtest::Between(Html, "/telechargement?jeton=");
  ASSERT_EQ(Token.size(), 64u) << Html.substr(Html.find("download"), 120);
  auto D = S->TakeDownload(Token);
  ASSERT_TRUE(D);
  EXPECT_EQ(D->FileName, Written[0]);
  EXPECT_EQ(D->Bytes, kFichier);
  EXPECT_EQ(D->ContentType, "text/csv; charset=windows-1252");
  EXPECT_FALSE(S->TakeDownload(Token));
  EXPECT_EQ(S->Render().find("/telechargement"), std::string::npos);
  Do("TimeClose", "timer");
  EXPECT_EQ(S->TopPage(), Dash);

  // A file that cannot be written is neither offered nor kept, and the
  // operator reads why.
  fs::remove_all(Rep + "/SYNTHESE");
  webtest::WriteFile(Rep + "/SYNTHESE", "");
  Click("btnSynthese");
  EXPECT_EQ(S->Drive("edtMatr", "submit", {{"edtMatr", "B100"}}), TIWPostResult::Failed);
  EXPECT_EQ(Messages(),
            "Dossier " + Rep +
                "/SYNTHESE non créé : un fichier porte le nom d'un dossier du chemin. L'opération n'a "
                "pas été effectuée.");
  EXPECT_EQ(S->Render().find("/telechargement"), std::string::npos);
}

namespace {

// A page that offers a file when its button is clicked.
class TOffre : public TIWAppForm {
 public:
  explicit TOffre(TIWSession& S) : TIWAppForm(S, "Offre") {
    AddButton("Envoi", "Envoyer")->OnClick = [this] { SendFile("a b\"c.CSV", "1;2\r\n", "text/csv"); };
    AddButton("Echec", "Échouer")->OnClick = [this] {
      SendFile("x.CSV", "x", "text/csv");
      throw std::runtime_error("échec");
    };
  }
};

}  // namespace

TEST(WebDownload, AnOfferedFileIsDownloadedOnceWithTheSessionsCookie) {
  TIWServerSettings Settings;
  Settings.Address = "127.0.0.1";
  Settings.Port = 0;
  TIWServer Server(Settings, [](TIWSession& S) { S.SetMainPage(std::make_unique<TOffre>(S)); });
  Server.Start();
  webtest::TBrowser B(Server.Port()), Other(Server.Port());
  ASSERT_EQ(B.Open(), 200);
  ASSERT_EQ(Other.Open(), 200);
  // A failing event offers nothing.
  B.Post("Echec.click");
  EXPECT_EQ(B.Html().find("/telechargement"), std::string::npos);
  ASSERT_EQ(B.Post("Envoi.click"), 200);
  std::string Token = webtest::Between(B.Html(), "/telechargement?jeton=");
  ASSERT_EQ(Token.size(), 64u);
  EXPECT_EQ(Other.Get("/telechargement?jeton=" + Token), 404);
  webtest::TBrowser NoCookie(Server.Port());
  EXPECT_EQ(NoCookie.Get("/telechargement?jeton=" + Token), 403);
  EXPECT_EQ(B.Get("/telechargement?jeton=" + Token + "0"), 404);
  ASSERT_EQ(B.Get("/telechargement?jeton=" + Token), 200);
  EXPECT_EQ(B.Html(), "1;2\r\n");
  EXPECT_EQ(B.Header("Content-Disposition"), "attachment; filename=\"a_b_c.CSV\"");
  EXPECT_EQ(B.Get("/telechargement?jeton=" + Token), 404);
  Server.Stop();
}
