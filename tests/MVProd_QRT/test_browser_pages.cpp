// The booking pages in headless Chromium against the listener and the
// fixture database: an operator arrives, opens the dashboard, starts an
// operation, pauses, resumes and ends it, then ends an operation with a
// control routing and keys its report; the booking rows are read back.
// The pages' timers wait for the test: a page that closes itself after a
// delay does so when the test lets that time pass. Screenshots of each
// page go to screenshots/ of the test folder, or to the folder named by
// TAV_WEB_SCREENSHOTS.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "MVProd_QRT/kit/IWServer.h"
#include "MVProd_QRT/server/QrtIni.h"
#include "PagesDb.h"
#include "WebDriver.h"

using namespace qrt;
using webtest::TWebDriver;

namespace {

class WebPagesBrowser : public webtest::PagesDbTest {
 protected:
  static void SetUpTestSuite() {
    if (TWebDriver::Available()) Driver = new TWebDriver();
  }
  static void TearDownTestSuite() {
    delete Driver;
    Driver = nullptr;
  }
  void SetUp() override {
    PagesDbTest::SetUp();
    if (IsSkipped()) return;
    if (!Driver)
      GTEST_SKIP() << "chromium ou chromedriver absent : apt-get install chromium chromium-driver "
                      "(scripts/test.sh les installe)";
    Driver->Reset();
    Driver->HoldTimers();
  }
  void TearDown() override {
    if (Server) Server->Stop();
    Server.reset();
    PagesDbTest::TearDown();
  }
  // The listener on a loopback port; each session starts on the menu.
  void Serve(const std::string& Options) {
    WriteIni(Options);
    TIWServerSettings Settings;
    Settings.Address = "127.0.0.1";
    Settings.Port = 0;
    std::string Ini = IniPath;
    Server = std::make_unique<TIWServer>(Settings, [Ini](TIWSession& S) {
      S.SetData(std::make_unique<TIWUserSession>(Ini));
      S.SetMainPage(std::make_unique<TIWMenu>(S));
    });
    Server->Start();
    Driver->Go("http://127.0.0.1:" + std::to_string(Server->Port()) + "/");
    ASSERT_TRUE(Until("document.getElementById('BtnSuivProd')!==null"));
  }

  static bool Until(const std::string& Condition) { return Driver->Until(Condition); }
  static bool Loaded() {
    return Until("window.__avant===undefined&&document.readyState==='complete'&&"
                 "document.getElementById('__lock').style.display==='none'");
  }
  // The element, once the page is marked: Loaded then tells the next page
  // from this one.
  static std::string Marked(const std::string& Id) {
    std::string E = Driver->Element("window.__avant=1;return document.getElementById('" + Id + "')");
    return E.empty() ? Driver->Find("#" + Id) : E;
  }
  // A post by Enter in the field or by a click, then the new page loaded.
  // The page's text is told when the element cannot take the input.
  static void Enter(const std::string& Id, const std::string& Text) {
    try {
      Driver->Type(Marked(Id), Text + "\uE007");
    } catch (const std::exception& E) {
      FAIL() << Id << " : " << E.what() << "\n" << Body();
    }
    ASSERT_TRUE(Loaded()) << Id;
  }
  static void Press(const std::string& Id) {
    try {
      Driver->Click(Marked(Id));
    } catch (const std::exception& E) {
      FAIL() << Id << " : " << E.what() << "\n" << Body();
    }
    ASSERT_TRUE(Loaded()) << Id;
  }
  // Waits for the element; while the page does not show it, the page's
  // first timer runs out (the close delay of a confirmation, say) and the
  // page it posts loads.
  static void Wait(const std::string& Id) {
    const std::string There = "document.getElementById('" + Id + "')!==null";
    for (int Page = 0; Page < 5 && !Driver->Until(There, 0); ++Page) {
      int Next = Driver->NextTimer();
      if (Next == 0) break;
      Driver->Script("window.__avant=1");
      Driver->Elapse(Next);
      ASSERT_TRUE(Loaded()) << Id;
    }
    ASSERT_TRUE(Until(There)) << Id;
  }
  static std::string Val(const std::string& Id) {
    return Driver->Script("var e=document.getElementById('" + Id + "');return e?e.value:null");
  }
  static std::string Body() { return Driver->Script("return document.body.innerText"); }
  static std::string Shot(const std::string& Name) {
    const char* Dir = getenv("TAV_WEB_SCREENSHOTS");
    return std::string(Dir && *Dir ? Dir : "screenshots") + "/" + Name;
  }

  static TWebDriver* Driver;
  std::unique_ptr<TIWServer> Server;
};

TWebDriver* WebPagesBrowser::Driver = nullptr;

}  // namespace

TEST_F(WebPagesBrowser, AnOperatorStartsPausesResumesAndEndsAnOperation) {
  Serve("ACTIVE SAISIE RC=OUI\nHORLOGE=OUI\nVISU INFO=OUI\n");
  Press("BtnPresence");
  Press("RbArriv");
  Enter("edtMatr", "B100");
  EXPECT_EQ(Val("edtNom"), "\"Paul Martin\"");
  EXPECT_NE(Val("EdtMess").find("ARRIVE  "), std::string::npos);
  Driver->Screenshot(Shot("web-attendance-arrival.png"));
  // The page clears itself two seconds later.
  EXPECT_EQ(Driver->NextTimer(), 2000);
  Driver->Elapse(1999);
  EXPECT_NE(Val("EdtMess"), "null");
  Driver->Elapse(1);
  ASSERT_TRUE(Until("document.getElementById('EdtMess')===null"));
  Press("IWButton1");

  Press("BtnSuivProd");
  std::string Text = Body();
  for (const char* Shown : {"Début OF", "Fin OF", "Début pause", "Fin pause", "Encours", "Situation"})
    EXPECT_NE(Text.find(Shown), std::string::npos) << Shown;
  for (const char* Hidden : {"Durée", "Co-produits", "Transfert", "Synthèse"})
    EXPECT_EQ(Text.find(Hidden), std::string::npos) << Hidden;
  EXPECT_EQ(Driver->Script("return document.querySelectorAll('#page button.bt').length"), "7");
  Driver->Screenshot(Shot("web-dashboard.png"));

  // The start.
  Press("btnDebOF");
  EXPECT_EQ(Driver->Script("return document.activeElement.id"), "\"edtMatr\"");
  Enter("edtMatr", "B100");
  EXPECT_EQ(Driver->Script("return document.activeElement.id"), "\"EdtNumOF\"");
  Enter("EdtNumOF", "OF1");
  EXPECT_TRUE(Until("document.getElementById('__frame').style.display==='block'"));
  EXPECT_EQ(Driver->Script("return document.getElementById('__frametext').textContent"),
            "\"La valeur saisie ne correspond pas au format attendu\"");
  Driver->Click(Driver->Find("#__frameok"));
  Enter("EdtNumOF", "OF1.10");
  EXPECT_EQ(Val("EdtDesOp"), "\"Découpe\"");
  EXPECT_EQ(Val("EdtPost"), "\"P07\"");
  EXPECT_EQ(Driver->Script("return document.activeElement.id"), "\"btnValid\"");
  EXPECT_NE(Driver->Script("return document.getElementById('HORLOGE').textContent").find(':'), std::string::npos);
  Driver->Screenshot(Shot("web-of-start.png"));
  Press("btnValid");
  Wait("btnDebOF");
  EXPECT_EQ(Rows("ZAT_SCM_ID = 125"), "125/1000/D/0/0");

  // The pause and its end.
  Press("btnDebPause");
  Enter("edtMatr", "B100");
  Driver->Screenshot(Shot("web-pause.png"));
  Press("btnValid");
  Wait("btnFinPause");
  EXPECT_EQ(Rows("ZAT_ETAT = 'P'"), "161/0/P/0/0 125/1000/P/0/0");
  Press("btnFinPause");
  Enter("edtMatr", "B100");
  Press("btnValid");
  Wait("btnFinOF");
  EXPECT_EQ(Rows("ZAT_ETAT = 'D'"), "161/0/D/0/0 125/1000/D/0/0");

  // The end, with the running booking shown on the badge.
  Press("btnFinOF");
  Enter("edtMatr", "B100");
  EXPECT_NE(Val("EdtMess1").find("OF1.10 P07  Découpe"), std::string::npos) << Val("EdtMess1");
  Enter("EdtNumOF", "OF1.10");
  EXPECT_NE(Val("EdtMess1").find("Durée OF : "), std::string::npos);
  EXPECT_EQ(Driver->Script("return document.activeElement.id"), "\"EdtQPro\"");
  Enter("EdtQPro", "12");
  Enter("EdtQReb", "2");
  Driver->Screenshot(Shot("web-of-end.png"));
  Press("btnValid");
  Wait("btnDebOF");
  EXPECT_EQ(Rows("ZAT_SCM_ID = 125"), "125/1000/F/0/0 125/1000/F/12/2");
  EXPECT_EQ(Rows("ZAT_SCM_ID = 161"), "161/0/F/0/0 161/0/D/0/0");

  // An operation with a control routing opens its report after the end.
  Press("btnDebOF");
  Enter("edtMatr", "B100");
  Enter("EdtNumOF", "OF1.20");
  Press("btnValid");
  Wait("btnFinOF");
  Press("btnFinOF");
  Enter("edtMatr", "B100");
  Enter("EdtNumOF", "OF1.20");
  Enter("EdtQPro", "2");
  Enter("EdtQReb", "0");
  Press("btnValid");
  EXPECT_EQ(Val("EdtRC"), "\"RC0000001\"");
  EXPECT_EQ(Val("IWEditQteControlable"), "\"2\"");
  // A comma typed in the measure becomes a point; a letter is dropped.
  Driver->Type(Driver->Find("#IWEditSaisieValeur"), "99,5x");
  EXPECT_EQ(Val("IWEditSaisieValeur"), "\"99.5\"");
  Driver->Type(Driver->Find("#IWEditSaisieValeur"), "\uE007");
  ASSERT_TRUE(Loaded());
  Driver->Screenshot(Shot("web-control-report.png"));
  Press("btnValid");
  // Leaving before the end is refused.
  Driver->Click(Driver->Find("#IWButton1"));
  EXPECT_EQ(Driver->AlertText(), "Le contrôle de toutes les pièces est obligatoire");
  Driver->AcceptAlert();
  ASSERT_TRUE(Loaded());
  Driver->Script("document.getElementById('IWComboAttribut').value='0';"
                 "document.getElementById('IWComboAttribut').dispatchEvent(new Event('change'))");
  ASSERT_TRUE(Loaded());
  Press("btnValid");
  Enter("IWEditSaisieValeur", "101");
  Press("btnValid");
  Driver->Script("document.getElementById('IWComboAttribut').value='1';"
                 "document.getElementById('IWComboAttribut').dispatchEvent(new Event('change'))");
  ASSERT_TRUE(Loaded());
  Press("btnValid");
  // Back on the OF page, then on the dashboard.
  Wait("btnDebOF");
  EXPECT_EQ(Value("SELECT GROUP_CONCAT(CONCAT(CRM_NUMPCE, '=', CRM_MESURE, '/', CRM_RESULT) ORDER BY CRM_ID) "
                  "FROM TBLctrelmes"),
            "1=99.5/2,1=Bon/2,2=101/2,2=Rayé/4");
}

namespace {

// The frame message shown over the page, then closed.
std::string Cadre(TWebDriver& Driver) {
  if (Driver.Script("return document.getElementById('__frame').style.display") != "\"block\"") return "";
  std::string Text = Driver.Script("return document.getElementById('__frametext').textContent");
  Driver.Click(Driver.Find("#__frameok"));
  return Text;
}

// The field emptied first: the page may have proposed a value.
void Vider(TWebDriver& Driver, const std::string& Id) {
  Driver.Script("document.getElementById('" + Id + "').value=''");
}

}  // namespace

TEST_F(WebPagesBrowser, StockPalletPlateAndFurnacePagesWriteTheirRowsAndFiles) {
  tavtest::TempDir Exchange;
  const std::string Rep = Exchange.Path();
  for (const char* Sub : {"LOCALISATION_AVANT_ROF", "DIMENSIONS_AVANT_ROF_HL", "FURNACE_LOAD"})
    std::filesystem::create_directory(Rep + "/" + Sub);
  Exec("INSERT INTO TBLsociete (SOC_ID, SOC_CODE) VALUES (1, 'SOC1')");
  Exec("INSERT INTO ARTICLES (ARTID, ARTCODE, ARTDESIGNATION) VALUES (200, 'BOB1', 'Bobine acier'), "
       "(300, 'TOLE20', 'Tôle 20')");
  Exec("INSERT INTO ARTLOT VALUES (1, 200, 'L1')");
  Exec("INSERT INTO TBLlocalisat (LOC_ID, LOC_CODE, LOC_MID) VALUES (1, 'A-01', 5), (2, 'B-02', 6)");
  Exec("INSERT INTO OPERATIONSTOCK (OPEID, ARTID, DEPID, OPENUMLOT, QUANTITE) VALUES (1, 200, 5, 'L1', 12.5)");
  Exec("INSERT INTO TBLFAMCOMPTA (FIC_ID, FIC_CODE) VALUES (1, 'TOLE')");
  Exec("UPDATE TBLarticle SET ART_FIC_ID = 1 WHERE ART_ID = 10");
  Exec("INSERT INTO TBLlot (LOT_ID, LOT_NUM) VALUES (88, '88')");
  Exec("INSERT INTO TBLligmove (MVL_ID, MVL_CDL_IDOF, MVL_SCM_ID) VALUES (60, 100, 14)");
  Exec("INSERT INTO TBLstkmove (MVS_ID, MVS_MVL_ID, MVS_LOT_IDSER) VALUES (70, 60, 88)");
  Exec("INSERT INTO ARTSERIE VALUES (7, 'BF.88.OF1/3', 300)");
  Exec("INSERT INTO ARTSERIE_P (ATSID) VALUES (7)");
  Exec("INSERT INTO TBLzzcompteur VALUES (7, 41, 9)");
  Serve("SAISIE PRESENCE=NON\nSAISIE TRANSFERT=OUI\nSAISIE MONTAGE BOBINE=OUI\nQVR40=OUI\nHORLOGE=OUI\n"
        "[CONFIG]\nREP ECHANGE=" + Rep + "\n");
  Press("BtnSuivProd");

  // A transfer: the badge first, a refused quantity writes nothing.
  Press("BtnTransfert");
  EXPECT_EQ(Driver->Script("return document.getElementById('EdtLot').disabled"), "true");
  Enter("edtMatr", "B100");
  Enter("EdtLot", "L1");
  EXPECT_EQ(Val("EdtDesArt"), "\"Bobine acier\"");
  Enter("EdtLori", "A-01");
  Vider(*Driver, "EdtQte");
  Enter("EdtQte", "20");
  EXPECT_EQ(Cadre(*Driver), "\"Qte saisie : 20 > au stock : 12.5\"");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM MVAUTOMATE"), "0");
  Vider(*Driver, "EdtQte");
  Enter("EdtQte", "12.5");
  Enter("EdtLDest", "B-02");
  Driver->Screenshot(Shot("web-transfer.png"));
  Press("btnValid");
  Wait("BtnTransfert");
  EXPECT_EQ(Value("SELECT GROUP_CONCAT(SUBSTRING_INDEX(TRSFILE, ';', 2) ORDER BY TRSID) FROM MVAUTOMATE"),
            "E;STKOUTREEL,E;STKINREEL");

  // The end of a pallet.
  Press("btnFinPalette");
  EXPECT_EQ(Driver->Script("return document.getElementById('EdtNumOF').disabled"), "true");
  Enter("edtMatr", "B100");
  Enter("EdtNumOF", "OF1.10");
  EXPECT_EQ(Val("EdtOldPalette"), "\"0\"");
  Driver->Screenshot(Shot("web-pallet-end.png"));
  Press("btnValid");
  Wait("btnFinPalette");
  EXPECT_EQ(Value("SELECT MIN(CDL_NUMPAL) FROM TBLligcomde WHERE CDL_CODE = 'OF1'"), "1");

  // An off-line cut onto its known serial.
  Press("btnOxyHorsLigne");
  Enter("edtMatr", "B100");
  Enter("EdtNumOF", "OF1.10");
  Enter("EdtNumTole", "3");
  Enter("EdtLONGUEURHL", "2000");
  Enter("EdtLARGEURHL", "1000");
  Enter("EdtEPAISSEURHL", "10");
  EXPECT_EQ(Val("EdtPOIDSHL"), "\"0.157\"");
  Enter("EdtLigne", "A");
  Enter("EdtRang", "3");
  Enter("EdtNiveau", "2");
  Driver->Screenshot(Shot("web-offline-cut.png"));
  Press("btnValid");
  EXPECT_EQ(Value("SELECT CONCAT_WS('/', LONGUEURHL, POIDSREEL, LIGNE, RANG, NIVEAU) FROM ARTSERIE_P"),
            "2000/0.157/A/3/2");
  Press("btnRet");
  Wait("BtnVisuLocalisation");

  // A serial keyed alone must be known.
  Press("BtnLocalisation");
  Enter("edtMatr", "B100");
  Enter("EdtNumOF", "");
  Enter("EdtNumSerie", "2026/");
  EXPECT_EQ(Cadre(*Driver), "\"Numéro de série non trouvé\"");
  EXPECT_EQ(Driver->Script("return document.getElementById('EdtLigne')===null"), "true");
  Vider(*Driver, "EdtNumSerie");
  Enter("EdtNumSerie", "BF.88.OF1/3");
  Enter("EdtLigne", "B");
  Enter("EdtRang", "4");
  Enter("EdtNiveau", "1");
  Press("btnValid");
  Press("btnRet");
  Wait("BtnVisuLocalisation");
  Press("BtnVisuLocalisation");
  Enter("edtMatr", "B100");
  Enter("EdtNumOF", "OF1.10");
  Enter("EdtNumTole", "3");
  EXPECT_EQ(Val("EdtNumSerie"), "\"BF.88.OF1/3\"");
  Enter("EdtNumSerie", "");
  EXPECT_EQ(Val("EdtLigne") + Val("EdtRang") + Val("EdtNiveau"), "\"B\"\"4\"\"1\"");
  Driver->Screenshot(Shot("web-location-lookup.png"));
  Press("btnRet");
  Wait("btnEntreFour");

  // A slab enters the furnace; the check page finds its load file.
  Press("btnEntreFour");
  Enter("edtMatr", "B100");
  Enter("EdtNumOF", "OF1.10");
  EXPECT_EQ(Cadre(*Driver), "\"Dimensions BF non trouvées\"");
  Enter("EdtPosition", "13");
  EXPECT_EQ(Cadre(*Driver), "\"Valeur incorrecte\"");
  Vider(*Driver, "EdtPosition");
  Enter("EdtPosition", "2");
  Vider(*Driver, "EdtLONGUEUR");
  Enter("EdtLONGUEUR", "6000");
  Vider(*Driver, "EdtLARGEUR");
  Enter("EdtLARGEUR", "1500");
  Vider(*Driver, "EdtEPAISSEUR");
  Enter("EdtEPAISSEUR", "220");
  Vider(*Driver, "EdtPOIDREEL");
  Enter("EdtPOIDREEL", "15.5");
  Driver->Screenshot(Shot("web-furnace-entry.png"));
  Press("btnValid");
  std::vector<std::string> Noms;
  for (const auto& E : std::filesystem::directory_iterator(Rep + "/FURNACE_LOAD"))
    Noms.push_back(E.path().filename().string());
  ASSERT_EQ(Noms.size(), 1u);
  EXPECT_EQ(Noms[0].substr(0, 8), "OF1_2_42");
  Press("btnRet");
  Wait("btnVerifFour");
  Press("btnVerifFour");
  Enter("edtMatr", "B100");
  Enter("EdtNumOF", "OF1.10");
  EXPECT_EQ(Val("EdtPosition"), "\"2\"");
  Driver->Screenshot(Shot("web-furnace-check.png"));
  EXPECT_EQ(Cadre(*Driver), "\"OF : OF1 DEJA TRAITE\\r\\nFICHIER TROUVE : " + Noms[0] + "\"");
}

TEST_F(WebPagesBrowser, ReceptionDurationMiscellaneousCoProductAndInformationPages) {
  Exec(
      "INSERT INTO TBLsyscodmov (SCM_ID, SCM_CODE, SCM_DESI, SCM_SAISAT, SCM_DFMMOV, SCM_QTEOBLIG) VALUES "
      "(300, 'ATE_NET', 'Nettoyage', 'X', '', '')");
  Serve("SAISIE PRESENCE=NON\nRECEPTION=OUI\nSAISIE DUREE=OUI\nSAISIE DIVERS=OUI\nSAISIE COPRODUITS=OUI\n"
        "VISU QTE=OUI\n");
  Press("BtnSuivProd");
  Driver->Screenshot(Shot("web-dashboard-options.png"));

  // A miscellaneous time started, shown among the bookings in progress, ended.
  Press("btnDebDiv");
  Enter("edtMatr", "B100");
  Enter("EdtNumDiv", "NET");
  EXPECT_EQ(Val("EdtDesDiv"), "\"Nettoyage\"");
  Driver->Screenshot(Shot("web-miscellaneous-time.png"));
  Press("btnValid");
  Wait("btnEncours");
  Press("btnEncours");
  Enter("edtMatr", "B100");
  EXPECT_NE(Val("lbSituCde").find("Divers ATE_NET : Nettoyage depuis le"), std::string::npos) << Val("lbSituCde");
  Driver->Screenshot(Shot("web-information-bookings.png"));
  Press("btnRet");
  Press("btnFinDiv");
  Enter("edtMatr", "B100");
  Enter("EdtNumDiv", "NET");
  Press("btnValid");
  Wait("btnDuree");
  EXPECT_EQ(Rows("1 = 1"), "300/0/F/0/0");

  // A duration on an operation.
  Press("btnDuree");
  // Typed over the day proposed.
  Driver->Script("document.getElementById('edtDate').select()");
  Enter("edtDate", "16/12/2026");
  Enter("edtMatr", "B100");
  Enter("EdtNumOF", "OF1.10");
  Enter("EdtDuree", "1h30");
  Driver->Screenshot(Shot("web-duration.png"));
  Press("btnValid");
  Wait("btnCoProd");
  EXPECT_EQ(Value("SELECT CONCAT_WS('/', ZAT_DATHFIN, ZAT_TPPASS) FROM TBLresat WHERE ZAT_SCM_ID = 125"),
            "16/12/2026/1.5");

  // A co-product.
  Press("btnCoProd");
  Enter("edtMatr", "B100");
  Enter("EdtNumOF", "OF1.10");
  Enter("EdtCart", "PC1");
  Enter("EdtQPro", "0");
  EXPECT_TRUE(Until("document.getElementById('__frame').style.display==='block'"));
  EXPECT_EQ(Driver->Script("return document.getElementById('__frametext').textContent"), "\"Saisir une quantité\"");
  Driver->Click(Driver->Find("#__frameok"));
  Enter("EdtQPro", "3");
  Driver->Screenshot(Shot("web-co-product.png"));
  Press("btnValid");
  Wait("btnRecOF");
  EXPECT_EQ(Rows("ZAT_SCM_ID = 29"), "29/1000/F/3/0");

  // A reception of the OF, on which a start is running.
  Press("btnDebOF");
  Enter("edtMatr", "B100");
  Enter("EdtNumOF", "OF1.10");
  Press("btnValid");
  Wait("btnRecOF");
  Press("btnRecOF");
  Enter("edtMatr", "B100");
  Enter("EdtNumOF", "OF1");
  EXPECT_EQ(Val("EdtQDec"), "\"50\"");
  Enter("EdtQPro", "8");
  Enter("EdtQReb", "0");
  Driver->Screenshot(Shot("web-reception.png"));
  Press("btnValid");
  Wait("btnSitu");
  EXPECT_EQ(Value("SELECT TSK_ACTION FROM TBLtask"), "OFR");

  // The situation of the OF.
  Press("btnSitu");
  Enter("EdtNumOF", "OF1");
  EXPECT_NE(Val("lbSituCde").find("Op 10"), std::string::npos) << Val("lbSituCde");
  Driver->Screenshot(Shot("web-information-situation.png"));
}

// In a fresh exchange folder: the page makes its SYNTHESE folder.
TEST_F(WebPagesBrowser, TheSynthesisIsDownloadedByTheBrowser) {
  tavtest::TempDir Exchange;
  Exec("INSERT INTO TBLtiers (TIE_ID, TIE_CODE, TIE_DESI) VALUES (5, 'C001', 'Aciéries Réunies')");
  Exec("INSERT INTO PIECEVENTES (PCVID, PCVNUM, PICCODE) VALUES (1, 'CV1', 'A')");
  Exec("UPDATE TBLligcomde SET CDL_TIE_ID = 5, CDL_CODEORI = 'CV1' WHERE CDL_ID = 100");
  Exec("INSERT INTO TBLlot (LOT_ID, LOT_NUM) VALUES (90, 'BF.S77.1')");
  Exec("INSERT INTO TBLligmove (MVL_ID, MVL_CDL_IDOF, MVL_SCM_ID) VALUES (80, 100, 14)");
  Exec("INSERT INTO TBLstkmove (MVS_ID, MVS_MVL_ID, MVS_LOT_IDSER) VALUES (70, 80, 90)");
  Serve("SAISIE PRESENCE=NON\nQVR40=OUI\n[CONFIG]\nREP ECHANGE=" + Exchange.Path() + "\n");
  Press("BtnSuivProd");
  Press("btnSynthese");
  Enter("edtMatr", "B100");
  // The browser saves the file under its name, as the server wrote it; the
  // name may appear before the bytes do.
  std::string Saved;
  for (int I = 0; I < 300 && Saved.empty(); ++I) {
    std::error_code Ec;
    for (const auto& E : std::filesystem::directory_iterator(Driver->DownloadDir(), Ec)) {
      std::filesystem::path Written = Exchange.Path() + "/SYNTHESE/" + E.path().filename().string();
      if (E.path().extension() == ".CSV" && std::filesystem::exists(Written, Ec) &&
          std::filesystem::file_size(E.path(), Ec) == std::filesystem::file_size(Written, Ec))
        Saved = E.path().string();
    }
    if (Saved.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_FALSE(Saved.empty());
  std::string Name = std::filesystem::path(Saved).filename().string();
  EXPECT_EQ(Name.rfind("SYNTHESE_B100_", 0), 0u) << Name;
  std::string Bytes = webtest::ReadText(Saved);
  EXPECT_EQ(Bytes, webtest::ReadText(Exchange.Path() + "/SYNTHESE/" + Name));
  EXPECT_NE(Bytes.find(ToWindows1252("10;;OF1;;;50;Aciéries Réunies;CV1;;;;;;\r\n")), std::string::npos) << Bytes;
  // The page leaves two seconds later.
  Wait("btnSynthese");
}
