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

// Resident memory of the process, in MB.
long ResidentMb() {
  std::ifstream Statm("/proc/self/statm");
  long Size = 0, Resident = 0;
  Statm >> Size >> Resident;
  return Resident * sysconf(_SC_PAGESIZE) / (1024 * 1024);
}

class WebShiftChange : public ::testing::Test {
 protected:
  void SetUp() override {
    static const std::string Hash = HashTerminalPassword("Atelier-7");
    webtest::WriteFile(Dir.File("MVProd_QRT.INI"), "[CONFIG]\nMOT DE PASSE=" + Hash + "\n");
    Controller = std::make_unique<TIWServerController>(Dir.File("MVProd_QRT.INI"));
    TIWServerSettings Settings = Controller->Settings();
    Settings.Address = "127.0.0.1";
    Settings.Port = 0;
    Server = std::make_unique<TIWServer>(Settings,
                                         [this](TIWSession& S) { Controller->IWServerControllerBaseNewSession(S); });
    Server->Start();
  }
  void TearDown() override {
    if (Server) Server->Stop();
  }

  tavtest::TempDir Dir;
  std::unique_ptr<TIWServerController> Controller;
  std::unique_ptr<TIWServer> Server;
};

}  // namespace

TEST_F(WebShiftChange, TwoHundredTerminalsLoggingInAtOnceAllReachTheMenu) {
  constexpr int kTerminals = 200;
  std::vector<std::unique_ptr<TBrowser>> Terminals;
  for (int I = 0; I < kTerminals; ++I) {
    Terminals.push_back(std::make_unique<TBrowser>(Server->Port()));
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
  EXPECT_EQ(Server->SessionCount(), static_cast<size_t>(kTerminals));
  // The hash was computed by the first turns only: the others found the
  // password known.
  EXPECT_LE(Controller->Passwords().Computed(), Controller->Passwords().ChecksAtOnce());
  EXPECT_GE(Controller->Passwords().Computed(), 1);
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
          TBrowser B(Server->Port());
          if (B.Open() == 200 && B.Html().find("BtnConnexion") != std::string::npos) ++Pages;
        }
      });
    for (auto& T : Threads) T.join();
    return Pages.load();
  };
  ASSERT_EQ(Burst(kWarmUp), kWarmUp);
  const long Before = ResidentMb();
  EXPECT_EQ(Burst(kRequests), kRequests);
  const long After = ResidentMb();
  EXPECT_EQ(Server->SessionCount(), 0u);
  // Each session used to keep about half a megabyte.
  EXPECT_LT(After - Before, 24) << Before << " MB, then " << After << " MB";

  // A login page's post without the right password keeps none either.
  TBrowser B(Server->Port());
  ASSERT_EQ(B.Open(), 200);
  ASSERT_EQ(B.Post("BtnConnexion.click", {{"IWCbLogin", "0"}, {"IWpwd", "faux"}}), 200);
  EXPECT_NE(B.Html().find("Poste non autoris"), std::string::npos);
  EXPECT_EQ(Server->SessionCount(), 0u);
}
