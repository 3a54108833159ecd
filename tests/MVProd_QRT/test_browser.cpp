// The pages in headless Chromium against the listener on a loopback port:
// a login refused then accepted, the menu, the message page closing itself.
// Screenshots go to screenshots/ of the test folder, or to the folder
// named by TAV_WEB_SCREENSHOTS.
#include <gtest/gtest.h>

#include <thread>

#include "../TavVcl/server/CheapHash.h"
#include "MVProd_QRT/kit/IWServer.h"
#include "MVProd_QRT/server/ServerController.h"
#include "MVProd_QRT/server/Udialog.h"
#include "TestDb.h"
#include "WebDriver.h"
#include "WebTest.h"

using namespace qrt;
using webtest::TWebDriver;

namespace {

class WebBrowser : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (TWebDriver::Available()) Driver = new TWebDriver();
  }
  static void TearDownTestSuite() {
    delete Driver;
    Driver = nullptr;
  }
  void SetUp() override {
    if (!Driver)
      GTEST_SKIP() << "chromium ou chromedriver absent : apt-get install chromium chromium-driver "
                      "(scripts/test.sh les installe)";
    Driver->Reset();
  }
  void TearDown() override {
    if (Server) Server->Stop();
    // The other tests get a browser in the default language again.
    if (Driver && OtherLanguage) Driver->NewBrowser();
  }
  void Serve(TIWNewSession NewSession) {
    TIWServerSettings Settings;
    Settings.Address = "127.0.0.1";
    Settings.Port = 0;
    Settings.Clock = FakeClock.Clock();
    Server = std::make_unique<TIWServer>(Settings, std::move(NewSession));
    Server->Start();
    Url = "http://127.0.0.1:" + std::to_string(Server->Port()) + "/";
  }
  std::string BodyText() { return Driver->Script("return document.body.innerText"); }
  static std::string Shot(const std::string& Name) {
    const char* Dir = getenv("TAV_WEB_SCREENSHOTS");
    return std::string(Dir && *Dir ? Dir : "screenshots") + "/" + Name;
  }

  static TWebDriver* Driver;
  webtest::TFakeClock FakeClock;
  std::unique_ptr<TIWServer> Server;
  std::string Url;
  bool OtherLanguage = false;
};

TWebDriver* WebBrowser::Driver = nullptr;

// Opens the message page with a text, as the attendance page does.
class TMessageOpener : public TIWAppForm {
 public:
  explicit TMessageOpener(TIWSession& S) : TIWAppForm(S, "Opener") {
    auto* D = static_cast<TIWDialog*>(Own(std::make_unique<TIWDialog>(S)));
    AddHeading("Titre", "POINTAGE PRESENCE", 20);
    TIWButton* B = AddButton("BtnMessage", "Pointer");
    B->Place(350, 260, 300, 90, 20);
    B->OnClick = [D] {
      D->IWMess->SetLines({"Arrivée enregistrée pour DUPONT Jean", "à 07:58"});
      D->Show();
    };
  }
};

// The page scripts and locks of the kit.
class TScriptPage : public TIWAppForm {
 public:
  explicit TScriptPage(TIWSession& S) : TIWAppForm(S, "Scripts") {
    TIWLabel* Clock = AddLabel("Horloge", "Horloge");
    Clock->HtmlName = "HORLOGE";
    Clock->Place(700, 20, 280, 40, 16);
    TIWLabel* Result = AddLabel("Result", "");
    Result->Place(20, 20, 600, 40, 16);
    TIWEdit* Qte = AddEdit("EdtQPro");
    Qte->NumericFilter = true;
    Qte->FocusLock = true;
    Qte->Place(20, 100, 300, 60, 18);
    Qte->OnSubmit = [Result, Qte] { Result->SetText("Qté " + Qte->Text()); };
    TIWEdit* Post = AddEdit("EdtPost");
    Post->SelectOnFocus = true;
    Post->SetText("P01");
    Post->Place(20, 200, 300, 60, 18);
    TIWButton* Count = AddButton("Count", "Compter");
    Count->Place(400, 100, 200, 60, 16);
    Count->OnClick = [this, Result] {
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      Result->SetText("Clics " + std::to_string(++Clicks));
    };
    AddButton("Frame", "Cadre")->OnClick = [this] { ShowFrameMessage("VALEUR NON AUTORISEE"); };
    FindControl("Frame")->Place(400, 200, 200, 60, 16);
    SetActiveControl(Qte);
  }
  int Clicks = 0;
};

}  // namespace

TEST_F(WebBrowser, PageScriptsClockNumericFilterFocusLockSelectOnFocusAndLocks) {
  Serve([](TIWSession& S) { S.SetMainPage(std::make_unique<TScriptPage>(S)); });
  Driver->Go(Url);
  std::string Qte = Driver->Find("#EdtQPro");
  ASSERT_FALSE(Qte.empty());
  EXPECT_NE(Driver->Script("return document.getElementById('HORLOGE').textContent"), "\"Horloge\"");
  EXPECT_NE(Driver->Script("return document.getElementById('HORLOGE').textContent").find(':'), std::string::npos);
  EXPECT_EQ(Driver->Script("return document.activeElement.id"), "\"EdtQPro\"");

  // A trailing "," becomes "." or is dropped; any other invalid character is dropped.
  Driver->Type(Qte, "12,5a,");
  EXPECT_EQ(Driver->Script("return document.getElementById('EdtQPro').value"), "\"12.5\"");
  // The quantity field cannot be left except by submitting it: the click
  // moves the focus, the lock takes it back.
  Driver->Click(Driver->Find("#EdtPost"));
  EXPECT_TRUE(Driver->Until("document.activeElement.id==='EdtQPro'"));
  Driver->Type(Qte, "\uE007");
  EXPECT_TRUE(Driver->Until("document.body.innerText.indexOf('Qté 12.5')>=0")) << BodyText();

  // The workstation field selects its text when it gets the focus.
  Driver->Script("document.getElementById('EdtPost').focus()");
  EXPECT_EQ(Driver->Script("var e=document.getElementById('EdtPost');return e.selectionStart+'-'+e.selectionEnd"),
            "\"0-3\"");

  // A second click while the first is served is not posted (a second post
  // would have replaced the page of the first by one of two clicks).
  Driver->Script("var b=document.getElementById('Count');b.click();setTimeout(function(){b.click();},150);");
  EXPECT_TRUE(Driver->Until("document.body.innerText.indexOf('Clics')>=0"));
  EXPECT_NE(BodyText().find("Clics 1"), std::string::npos) << BodyText();

  // A frame message over the page, closed by its button.
  Driver->Click(Driver->Find("#Frame"));
  ASSERT_FALSE(Driver->Find("#__frameok").empty());
  EXPECT_TRUE(Driver->Until("document.getElementById('__frame').style.display==='block'"));
  EXPECT_EQ(Driver->Script("return document.getElementById('__frametext').textContent"), "\"VALEUR NON AUTORISEE\"");
  Driver->Click(Driver->Find("#__frameok"));
  EXPECT_EQ(Driver->Script("return document.getElementById('__frame').style.display"), "\"none\"");
}

TEST_F(WebBrowser, TheClockShowsFrenchTimeInABrowserOfAnotherLanguage) {
  OtherLanguage = true;
  Driver->NewBrowser("en-US");
  Serve([](TIWSession& S) { S.SetMainPage(std::make_unique<TScriptPage>(S)); });
  Driver->Go(Url);
  ASSERT_FALSE(Driver->Find("#EdtQPro").empty());
  // The browser's own form of an afternoon time is the English one.
  EXPECT_EQ(Driver->Script("return navigator.language"), "\"en-US\"");
  EXPECT_EQ(
      Driver->Script("return /^3:04:05.PM$/.test(new Date(2026, 11, 17, 15, 4, 5).toLocaleTimeString())"),
      "true");
  EXPECT_TRUE(
      Driver->Until("/^([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]$/.test("
                    "document.getElementById('HORLOGE').textContent)"))
      << Driver->Script("return document.getElementById('HORLOGE').textContent");
}

TEST_F(WebBrowser, LoginRefusesAWrongPasswordThenOpensTheMenu) {
  tavtest::TempDir Dir;
  // Hashed at the lowest cost: the hash of the settings has its own tests.
  webtest::WriteFile(Dir.File("MVProd_QRT.INI"),
                     "[CONFIG]\nMOT DE PASSE=" + srvtest::CheapPasswordHash("Atelier-7") + "\n");
  TIWServerController Controller(Dir.File("MVProd_QRT.INI"), FakeClock.Clock());
  Serve([&](TIWSession& S) { Controller.IWServerControllerBaseNewSession(S); });

  Driver->Go(Url);
  std::string Pwd = Driver->Find("#IWpwd");
  ASSERT_FALSE(Pwd.empty());
  EXPECT_NE(BodyText().find("Mervalto Production Atelier"), std::string::npos);
  Driver->Screenshot(Shot("web-login.png"));

  Driver->Type(Pwd, "faux");
  Driver->Click(Driver->Find("#BtnConnexion"));
  EXPECT_EQ(Driver->AlertText(), "Poste non autorisé");
  Driver->AcceptAlert();
  EXPECT_FALSE(Driver->Find("#IWpwd").empty());
  EXPECT_TRUE(Driver->Find("#BtnSuivProd", 0).empty());

  FakeClock.Advance(std::chrono::seconds(2));
  Driver->Script("document.getElementById('IWCbLogin').value='2'");
  Driver->Type(Driver->Find("#IWpwd"), "Atelier-7");
  Driver->Click(Driver->Find("#BtnConnexion"));
  ASSERT_FALSE(Driver->Find("#BtnSuivProd").empty()) << BodyText();
  std::string Text = BodyText();
  EXPECT_NE(Text.find("Suivi de production"), std::string::npos);
  EXPECT_NE(Text.find("Pointage présence"), std::string::npos);
  Driver->Screenshot(Shot("web-menu.png"));
  // The session id is in no address the browser shows.
  EXPECT_EQ(Driver->Script("return location.href"), "\"" + Url + "\"");
  EXPECT_EQ(Driver->Script("return document.cookie"), "\"\"");  // HttpOnly

  Driver->Click(Driver->Find("#BtnRetour"));
  EXPECT_FALSE(Driver->Find("#BtnConnexion").empty());
}

// The page's timers wait for the test to let their time pass.
TEST_F(WebBrowser, TheMessagePageClosesItselfAfterThreeSeconds) {
  Serve([](TIWSession& S) { S.SetMainPage(std::make_unique<TMessageOpener>(S)); });
  Driver->HoldTimers();
  Driver->Go(Url);
  Driver->Click(Driver->Find("#BtnMessage"));
  ASSERT_FALSE(Driver->Find("#BtnOK").empty());
  EXPECT_EQ(Driver->Script("return document.getElementById('IWMess').value"),
            "\"Arrivée enregistrée pour DUPONT Jean\\nà 07:58\"");
  Driver->Screenshot(Shot("web-message.png"));
  EXPECT_EQ(Driver->NextTimer(), 3000);
  Driver->Elapse(2999);
  EXPECT_FALSE(Driver->Find("#BtnOK", 0).empty());
  Driver->Elapse(1);
  ASSERT_FALSE(Driver->Find("#BtnMessage").empty());

  // "Ok" closes it at once, its timer still held.
  Driver->Click(Driver->Find("#BtnMessage"));
  Driver->Click(Driver->Find("#BtnOK"));
  EXPECT_FALSE(Driver->Find("#BtnMessage").empty());
}
