// Login, menu and message pages driven in process: workstation codes, the
// terminal password and the delay after failed tries, tries arriving
// together (one terminal or forty), where a login leads, the renewal of
// the session at login and its end at logout, the menu's buttons, the
// message page's "Ok" and its timer.
#include <gtest/gtest.h>

#include <barrier>
#include <fstream>
#include <thread>

#include "MVProd_QRT/kit/IWSession.h"
#include "MVProd_QRT/pages/UPresence.h"
#include "MVProd_QRT/server/ServerController.h"
#include "MVProd_QRT/server/UMenu.h"
#include "MVProd_QRT/server/UQRT_Main.h"
#include "MVProd_QRT/server/USuivProd.h"
#include "MVProd_QRT/server/Udialog.h"
#include "TestDb.h"
#include "WebTest.h"

using namespace qrt;

namespace {

// The hash is made once: Argon2id takes a noticeable time by design.
const std::string& TestHash() {
  static const std::string H = HashTerminalPassword("Atelier-7");
  return H;
}

class WebLogin : public ::testing::Test {
 protected:
  void SetUp() override { WriteIni(""); }
  void WriteIni(const std::string& Options, bool WithPassword = true) {
    webtest::WriteFile(Dir.File("MVProd_QRT.INI"), "[CONFIG]\n" +
                                                      (WithPassword ? "MOT DE PASSE=" + TestHash() + "\n" : "") +
                                                      "[OPTIONS]\n" + Options);
  }
  // A session as the server makes it, from the browser at Address.
  std::unique_ptr<TIWSession> NewSession(const std::string& Address = "10.0.0.5") {
    auto S = std::make_unique<TIWSession>("s");
    S->RemoteAddress = Address;
    TIWSessionScope Scope(S.get());
    Controller.IWServerControllerBaseNewSession(*S);
    return S;
  }
  static TIWQRT_MAIN& Main(TIWSession& S) { return static_cast<TIWQRT_MAIN&>(*S.MainPage()); }
  static TIWPostResult Login(TIWSession& S, const std::string& Password, const std::string& Index = "0") {
    return S.Drive("BtnConnexion", "click", {{"IWCbLogin", Index}, {"IWpwd", Password}});
  }
  static std::string LastMessage(TIWSession& S) { return S.Messages().empty() ? "" : S.Messages().back().Text; }

  tavtest::TempDir Dir;
  webtest::TFakeClock Clock;
  TIWServerController Controller{Dir.File("MVProd_QRT.INI"), Clock.Clock()};
};

}  // namespace

TEST(WebLoginCodes, OnlyP01ToP10AreAccepted) {
  for (const char* Ok : {"P01", "P07", "P10"}) EXPECT_TRUE(PosteAutorise(Ok)) << Ok;
  for (const char* Bad : {"P1", "P011", "P", "", "p07", "P00", "P11", " P07", "P07 "}) EXPECT_FALSE(PosteAutorise(Bad)) << Bad;
}

TEST_F(WebLogin, TheLoginPageAsDesigned) {
  auto S = NewSession();
  TIWQRT_MAIN& M = Main(*S);
  EXPECT_EQ(S->TopPage(), &M);
  EXPECT_EQ(M.IWCbLogin->SelectedText(), "P01");
  EXPECT_EQ(M.ActiveControl(), M.BtnConnexion);
  S->Drive("IWCbLogin", "change", {{"IWCbLogin", "2"}});
  EXPECT_EQ(M.ActiveControl(), M.IWpwd);
  S->Drive("IWpwd", "submit", {{"IWpwd", "x"}});
  EXPECT_EQ(M.ActiveControl(), M.BtnConnexion);
}

TEST_F(WebLogin, TheWorkstationIsItsFirstFourCharacters) {
  struct {
    const char* Item;
    bool Accepted;
  } Cases[] = {{"P07", true}, {"P07 - Presse", false}, {"P1", false}, {"P011", false}, {"P", false}, {"P10", true}};
  for (const auto& C : Cases) {
    auto S = NewSession("10.0.0." + std::string(C.Item).substr(1, 2));
    Main(*S).IWCbLogin->SetItems(std::vector<std::string>{C.Item});
    Login(*S, "Atelier-7");
    EXPECT_EQ(S->TopPage() == Main(*S).Menu(), C.Accepted) << C.Item;
    EXPECT_EQ(LastMessage(*S), C.Accepted ? "" : QrtRefusMessage) << C.Item;
  }
}

TEST_F(WebLogin, AWrongPasswordIsRefusedAndTheTerminalWaitsLongerEachTime) {
  auto S = NewSession();
  Login(*S, "atelier-7");
  EXPECT_EQ(LastMessage(*S), QrtRefusMessage);
  EXPECT_EQ(S->TopPage(), S->MainPage());
  EXPECT_EQ(Main(*S).IWpwd->Text(), "");
  // Within the delay even the right password is not checked, from any session.
  auto Other = NewSession();
  Login(*Other, "Atelier-7");
  EXPECT_EQ(LastMessage(*Other), "Trop d'essais : nouvel essai possible dans 1 s");
  EXPECT_EQ(Other->TopPage(), Other->MainPage());
  // Another terminal is not held back, from another address or behind the same one.
  auto Elsewhere = NewSession("10.0.0.9");
  Login(*Elsewhere, "Atelier-7");
  EXPECT_EQ(Elsewhere->TopPage(), Main(*Elsewhere).Menu());
  auto Beside = NewSession();
  Login(*Beside, "Atelier-7", "1");
  EXPECT_EQ(Beside->TopPage(), Main(*Beside).Menu());

  // Only a check that fails counts, not the try within the wait; the
  // second failure waits 2 s, and a try within it does not make it longer.
  EXPECT_EQ(Controller.Throttle().Failures("10.0.0.5", "P01"), 1);
  Clock.Advance(std::chrono::milliseconds(1001));
  Login(*S, "faux");
  EXPECT_EQ(Controller.Throttle().Failures("10.0.0.5", "P01"), 2);
  Clock.Advance(std::chrono::milliseconds(1500));
  Login(*S, "Atelier-7");
  EXPECT_EQ(LastMessage(*S), "Trop d'essais : nouvel essai possible dans 1 s");
  EXPECT_EQ(Controller.Throttle().Failures("10.0.0.5", "P01"), 2);
  Clock.Advance(std::chrono::milliseconds(600));
  Login(*S, "Atelier-7");
  EXPECT_EQ(S->TopPage(), Main(*S).Menu());
  // A success clears the terminal's failures.
  EXPECT_EQ(Controller.Throttle().WaitSeconds("10.0.0.5", "P01"), 0);
  EXPECT_EQ(Controller.Throttle().Failures("10.0.0.5", "P01"), 0);
  for (int I = 0; I < 10; ++I) {
    Clock.Advance(std::chrono::minutes(2));
    Controller.Throttle().Attempt("10.0.0.7", "P01", [] { return false; });
  }
  EXPECT_EQ(Controller.Throttle().WaitSeconds("10.0.0.7", "P01"), 60);
}

using webtest::PeakMemoryMb;
using webtest::ResetPeakMemory;

// Forty sessions of one terminal try a password at the same moment: its
// tries are checked one after the other. Wrong passwords: the first check
// fails and counts, the others fall within its wait and are refused
// unchecked. Right ones (ten tabs, or terminals behind one address): all
// of them log in.
TEST_F(WebLogin, TriesOfOneTerminalArrivingTogetherAreCheckedOneAfterTheOther) {
  constexpr int kTries = 40;
  auto AllAtOnce = [&](const std::string& Password) {
    std::vector<std::unique_ptr<TIWSession>> Sessions;
    for (int I = 0; I < kTries; ++I) Sessions.push_back(NewSession());
    std::vector<std::string> Shown(kTries);
    std::barrier Start(kTries);
    std::vector<std::thread> Threads;
    for (int I = 0; I < kTries; ++I)
      Threads.emplace_back([&, I] {
        Start.arrive_and_wait();
        Login(*Sessions[I], Password);
        Shown[I] = Sessions[I]->TopPage() == Sessions[I]->MainPage() ? LastMessage(*Sessions[I]) : "menu";
      });
    for (auto& T : Threads) T.join();
    return Shown;
  };
  auto Shown = AllAtOnce("faux");
  EXPECT_EQ(std::count(Shown.begin(), Shown.end(), QrtRefusMessage), 1);
  EXPECT_EQ(std::count(Shown.begin(), Shown.end(), "Trop d'essais : nouvel essai possible dans 1 s"),
            kTries - 1);
  EXPECT_EQ(Controller.Throttle().Failures("10.0.0.5", "P01"), 1);
  Clock.Advance(std::chrono::milliseconds(1001));
  Shown = AllAtOnce("Atelier-7");
  EXPECT_EQ(std::count(Shown.begin(), Shown.end(), "menu"), kTries);
  EXPECT_EQ(Controller.Throttle().Failures("10.0.0.5", "P01"), 0);
}

// Forty terminals try at once: their passwords are checked a few at a
// time (the others wait, none is refused for it), so that the memory of
// the checks (64 MB each) stays bounded.
TEST_F(WebLogin, FortyTerminalsAtOnceKeepTheMemoryOfTheChecksBounded) {
  constexpr int kTerminals = 40;
  std::vector<std::unique_ptr<TIWSession>> Sessions;
  for (int I = 0; I < kTerminals; ++I) Sessions.push_back(NewSession("10.0.1." + std::to_string(I)));
  std::vector<std::string> Shown(kTerminals);
  std::barrier Start(kTerminals);
  std::vector<std::thread> Threads;
  ResetPeakMemory();
  for (int I = 0; I < kTerminals; ++I)
    Threads.emplace_back([&, I] {
      Start.arrive_and_wait();
      Login(*Sessions[I], "faux");
      Shown[I] = LastMessage(*Sessions[I]);
    });
  for (auto& T : Threads) T.join();
  EXPECT_LT(PeakMemoryMb(), 400);
  int Failures = 0;
  for (int I = 0; I < kTerminals; ++I) {
    // Each one waited for its turn and was checked.
    EXPECT_EQ(Shown[I], QrtRefusMessage);
    EXPECT_EQ(Sessions[I]->TopPage(), Sessions[I]->MainPage());
    Failures += Controller.Throttle().Failures("10.0.1." + std::to_string(I), "P01");
  }
  EXPECT_EQ(Failures, kTerminals);
  Clock.Advance(std::chrono::seconds(2));
  Login(*Sessions[0], "Atelier-7");
  EXPECT_EQ(Sessions[0]->TopPage(), Main(*Sessions[0]).Menu());
}

TEST_F(WebLogin, TheLoginRenewsTheSessionAndTheReturnOfTheMenuEndsIt) {
  auto S = NewSession();
  Login(*S, "faux");
  EXPECT_FALSE(S->TakeRenewal());
  Clock.Advance(std::chrono::seconds(2));
  Login(*S, "Atelier-7");
  EXPECT_TRUE(S->TakeRenewal());
  EXPECT_FALSE(S->Ended());
  S->Drive("BtnSuivProd", "click");
  S->Drive("IWButton1", "click");
  EXPECT_FALSE(S->Ended());  // the menu's dashboard returns to the menu
  S->Drive("BtnRetour", "click");
  EXPECT_TRUE(S->Ended());
  EXPECT_EQ(S->TopPage(), S->MainPage());

  // Without the menu, the dashboard's "<<" is the return to the login page.
  WriteIni("SAISIE PRESENCE=NON\n");
  auto D = NewSession("10.0.0.6");
  Login(*D, "Atelier-7");
  ASSERT_EQ(D->TopPage(), Main(*D).SuivProd());
  D->Drive("IWButton1", "click");
  EXPECT_TRUE(D->Ended());
}

TEST_F(WebLogin, NoOtherPageAnswersBeforeTheLogin) {
  auto S = NewSession();
  for (const char* Control : {"BtnSuivProd", "BtnPresence", "IWButton1", "BtnOK"}) {
    EXPECT_EQ(S->Drive(Control, "click"), TIWPostResult::Done) << Control;
    EXPECT_EQ(S->TopPage(), S->MainPage()) << Control;
  }
  TIWPost Forged = {{"__token", S->FormToken()}, {"__page", "IWMenu"}, {"__event", "BtnSuivProd.click"}};
  TIWSessionScope Scope(S.get());
  EXPECT_EQ(S->Post(Forged), TIWPostResult::Stale);
  EXPECT_EQ(S->TopPage(), S->MainPage());
}

TEST_F(WebLogin, WithoutAConfiguredPasswordNoLoginSucceeds) {
  WriteIni("", false);
  auto S = NewSession();
  for (const char* P : {"", "Atelier-7"}) {
    Clock.Advance(std::chrono::minutes(2));
    Login(*S, P);
    EXPECT_EQ(LastMessage(*S), QrtRefusMessage) << P;
    EXPECT_EQ(S->TopPage(), S->MainPage());
  }
}

TEST_F(WebLogin, SaisiePresenceNonOpensTheDashboardDirectly) {
  WriteIni("SAISIE PRESENCE=non\n");
  auto S = NewSession();
  Login(*S, "Atelier-7");
  EXPECT_EQ(S->TopPage(), Main(*S).SuivProd());
  S->Drive("IWButton1", "click");
  EXPECT_EQ(S->TopPage(), S->MainPage());
}

TEST_F(WebLogin, TheMenuLeadsToTheDashboardAndTheAttendanceAndBack) {
  auto S = NewSession();
  Login(*S, "Atelier-7");
  TIWMenu* Menu = Main(*S).Menu();
  ASSERT_EQ(S->TopPage(), Menu);
  S->Drive("BtnSuivProd", "click");
  EXPECT_EQ(S->TopPage(), Menu->SuivProd());
  S->Drive("IWButton1", "click");
  EXPECT_EQ(S->TopPage(), Menu);
  Menu->Presence()->TimeClose->SetEnabled(true);
  S->Drive("BtnPresence", "click");
  EXPECT_EQ(S->TopPage(), Menu->Presence());
  EXPECT_FALSE(Menu->Presence()->TimeClose->Enabled());
  S->Drive("IWButton1", "click");
  EXPECT_EQ(S->TopPage(), Menu);
  S->Drive("BtnRetour", "click");
  EXPECT_EQ(S->TopPage(), S->MainPage());
}

TEST_F(WebLogin, TheMessagePageOkEmptiesItsTextAndItsTimerClosesIt) {
  auto S = NewSession();
  TIWPresence* P = Main(*S).Menu()->Presence();
  TIWDialog* D = P->Dialog();
  EXPECT_TRUE(D->IWTimer1->Enabled());
  EXPECT_EQ(D->IWTimer1->Interval(), 3000);
  P->Show();
  D->IWMess->SetLines({"Arrivée enregistrée", "08:02"});
  D->Show();
  EXPECT_NE(S->Render().find("timers:[[\"IWTimer1\",3000]]"), std::string::npos);
  S->Drive("BtnOK", "click");
  EXPECT_EQ(S->TopPage(), P);
  EXPECT_TRUE(D->IWMess->Lines().empty());
  D->IWMess->SetLines({"Départ enregistré"});
  D->Show();
  S->Drive("IWTimer1", "timer");
  EXPECT_EQ(S->TopPage(), P);
  EXPECT_EQ(D->IWMess->Lines(), std::vector<std::string>{"Départ enregistré"});
}
