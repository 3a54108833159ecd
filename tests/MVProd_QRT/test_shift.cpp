// The shift change over HTTP: two hundred terminals, each from its own
// address, log in at the same moment with the terminal password at its
// real cost and all reach the menu, the hash computed only by the first
// few; and browsers that never log in cost the server no session: three
// thousand requests without a cookie leave no session and the memory flat.
#include <gtest/gtest.h>

#include <barrier>
#include <fstream>
#include <thread>

#include "MVProd_QRT/kit/IWServer.h"
#include "MVProd_QRT/server/ServerController.h"
#include "MVProd_QRT/server/TerminalLogin.h"
#include "TestDb.h"
#include "WebTest.h"

using namespace qrt;
using webtest::TBrowser;

namespace {

class WebShiftChange : public ::testing::Test {
 protected:
  void SetUp() override {
    static const std::string Hash = HashTerminalPassword("Atelier-7");
    webtest::WriteFile(Dir.File("MVProd_QRT.INI"), "[CONFIG]\nMOT DE PASSE=" + Hash + "\n");
    App = std::make_unique<webtest::TWebApp>(Dir.File("MVProd_QRT.INI"));
  }

  tavtest::TempDir Dir;
  std::unique_ptr<webtest::TWebApp> App;
};

}  // namespace

TEST_F(WebShiftChange, TwoHundredTerminalsLoggingInAtOnceAllReachTheMenu) {
  constexpr int kTerminals = 200;
  std::vector<std::unique_ptr<TBrowser>> Terminals;
  for (int I = 0; I < kTerminals; ++I) {
    Terminals.push_back(std::make_unique<TBrowser>(App->Port()));
    // 127.0.0.2 to 127.0.0.201: each terminal from its own address.
    Terminals.back()->BindTo("127.0.0." + std::to_string(2 + I));
    ASSERT_EQ(Terminals.back()->Open(), 200);
  }
  std::vector<int> Status(kTerminals);
  std::vector<std::string> Shown(kTerminals);
  std::barrier Start(kTerminals);
  std::vector<std::thread> Threads;
  for (int I = 0; I < kTerminals; ++I)
    Threads.emplace_back([&, I] {
      TBrowser& B = *Terminals[I];
      Start.arrive_and_wait();
      Status[I] = B.Post("BtnConnexion.click", {{"IWCbLogin", std::to_string(I % 4)}, {"IWpwd", "Atelier-7"}});
      Shown[I] = B.Html();
    });
  for (auto& T : Threads) T.join();
  for (int I = 0; I < kTerminals; ++I) {
    EXPECT_EQ(Status[I], 200) << I;
    EXPECT_NE(Shown[I].find("BtnSuivProd"), std::string::npos) << I << ": " << Shown[I].substr(0, 300);
    EXPECT_EQ(Shown[I].find("Trop d'essais"), std::string::npos) << I;
  }
  EXPECT_EQ(App->Server->SessionCount(), static_cast<size_t>(kTerminals));
  // The hash was computed by the first turns only: the others found the
  // password known.
  EXPECT_LE(App->Controller->Passwords().Computed(), App->Controller->Passwords().ChecksAtOnce());
  EXPECT_GE(App->Controller->Passwords().Computed(), 1);
  // A wrong password still costs its hash: guesses are no cheaper than before.
  const long long Before = App->Controller->Passwords().Computed();
  TBrowser Guess(App->Port());
  Guess.BindTo("127.0.0.250");
  ASSERT_EQ(Guess.Open(), 200);
  ASSERT_EQ(Guess.Post("BtnConnexion.click", {{"IWCbLogin", "0"}, {"IWpwd", "Atelier-8"}}), 200);
  EXPECT_NE(Guess.Html().find("Poste non autoris"), std::string::npos);
  EXPECT_EQ(App->Controller->Passwords().Computed(), Before + 1);
}

TEST_F(WebShiftChange, RequestsWithoutACookieMakeNoSessionAndLeaveTheMemoryFlat) {
  constexpr int kThreads = 6, kWarmUp = 300, kRequests = 3000;
  auto Burst = [&](int Total) {
    std::vector<std::thread> Threads;
    std::atomic<int> Pages{0};
    for (int T = 0; T < kThreads; ++T)
      Threads.emplace_back([&, T] {
        for (int I = T; I < Total; I += kThreads) {
          // A fresh browser each time: no cookie at all.
          TBrowser B(App->Port());
          if (B.Open() == 200 && B.Html().find("BtnConnexion") != std::string::npos) ++Pages;
        }
      });
    for (auto& T : Threads) T.join();
    return Pages.load();
  };
  ASSERT_EQ(Burst(kWarmUp), kWarmUp);
  const long Before = webtest::ResidentMb();
  EXPECT_EQ(Burst(kRequests), kRequests);
  const long After = webtest::ResidentMb();
  EXPECT_EQ(App->Server->SessionCount(), 0u);
  // Each session used to keep about half a megabyte.
  EXPECT_LT(After - Before, 24) << Before << " MB, then " << After << " MB";

  // A login page's post without the right password keeps none either.
  TBrowser B(App->Port());
  ASSERT_EQ(B.Open(), 200);
  ASSERT_EQ(B.Post("BtnConnexion.click", {{"IWCbLogin", "0"}, {"IWpwd", "faux"}}), 200);
  EXPECT_NE(B.Html().find("Poste non autoris"), std::string::npos);
  EXPECT_EQ(App->Server->SessionCount(), 0u);
}
