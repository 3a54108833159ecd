// The listener while clients hold its connections without making requests,
// over HTTP on loopback: connections that stay silent, trickle their
// headers a line at a time, keep their body back or idle after a request,
// many more than the pool has threads, leave every other browser served,
// and are closed at their deadlines; an address holds a bounded number of
// connections and of request threads, its cap read from the ini file.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "MVProd_QRT/kit/IWPage.h"
#include "MVProd_QRT/kit/IWServer.h"
#include "MVProd_QRT/server/ServerController.h"
#include "SlowClients.h"
#include "TestDb.h"
#include "WebTest.h"

using namespace qrt;
using namespace std::chrono_literals;
using webtest::TBrowser;
using webtest::TSlowClients;
using webtest::TSlowKind;

namespace {

// A page whose button takes a second.
class TWaitPage : public TIWAppForm {
 public:
  explicit TWaitPage(TIWSession& S) : TIWAppForm(S, "Attente") {
    AddLabel("Titre", "Atelier");
    AddButton("Wait", "Attendre")->OnClick = [] { std::this_thread::sleep_for(1s); };
  }
};

class WebSlowClients : public ::testing::Test {
 protected:
  // A listener of Threads request threads with these settings.
  void Serve(int Threads, const std::function<void(TIWServerSettings&)>& Set) {
    TIWServerSettings S;
    S.Address = "127.0.0.1";
    S.Port = 0;
    S.ThreadPoolSize = Threads;
    Set(S);
    Server = std::make_unique<TIWServer>(S, [](TIWSession& Session) {
      Session.SetMainPage(std::make_unique<TWaitPage>(Session));
    });
    Server->Start();
  }
  // A browser of address From gets its page; the read waits 10 s at most.
  int Page(const std::string& From) {
    TBrowser B(Server->Port());
    B.BindTo(From);
    return B.Open();
  }
  std::unique_ptr<TIWServer> Server;
};

}  // namespace

TEST_F(WebSlowClients, SlowSilentAndIdleConnectionsHoldNoThreadAndGoAtTheirDeadlines) {
  Serve(4, [](TIWServerSettings& S) {
    S.HeadTimeout = 5s;
    S.BodyTimeout = 5s;
    S.IdleTimeout = 60s;
    S.MaxPerAddress = 1000;
  });
  // Many more than the four threads, from one address.
  TSlowClients Slow(Server->Port());
  ASSERT_EQ(Slow.Open(TSlowKind::TrickledHead, 40, "127.0.0.5"), 40);
  ASSERT_EQ(Slow.Open(TSlowKind::Silent, 40, "127.0.0.5"), 40);
  ASSERT_EQ(Slow.Open(TSlowKind::HeldBody, 20, "127.0.0.5"), 20);
  TSlowClients Idle(Server->Port());
  ASSERT_EQ(Idle.Open(TSlowKind::IdleKept, 20, "127.0.0.6"), 20);
  EXPECT_EQ(Slow.Held(), 100);
  // The terminals are served meanwhile, from other addresses and from the same one.
  for (const char* From : {"127.0.0.2", "127.0.0.3", "127.0.0.5", "127.0.0.6"}) EXPECT_EQ(Page(From), 200) << From;
  // The connections that never finish their request go at their deadline,
  // trickling or not; the kept ones wait for their next request.
  EXPECT_TRUE(Slow.AllClosedWithin(20s)) << Slow.Held() << " connexions encore ouvertes";
  EXPECT_EQ(Idle.Held(), 20);
  EXPECT_EQ(Page("127.0.0.2"), 200);
}

TEST_F(WebSlowClients, AnAddressHoldsABoundedNumberOfConnectionsAndThreads) {
  Serve(4, [](TIWServerSettings& S) {
    S.HeadTimeout = 60s;
    S.MaxPerAddress = 8;
    S.MaxBusyPerAddress = 2;
  });
  TSlowClients Slow(Server->Port());
  Slow.Open(TSlowKind::Silent, 20, "127.0.0.5");
  // Those beyond the eight of the address are closed at once.
  auto Until = std::chrono::steady_clock::now() + 10s;
  while (Slow.Closed() < 12 && std::chrono::steady_clock::now() < Until) std::this_thread::sleep_for(20ms);
  EXPECT_EQ(Slow.Closed(), 12);
  EXPECT_EQ(Page("127.0.0.2"), 200);
  // The address's connections freed, it connects again.
  Slow.Stop();
  EXPECT_EQ(Page("127.0.0.5"), 200);

  // Eight requests of a second from one address at once take two of the
  // four threads at a time: another address is served meanwhile.
  std::vector<std::unique_ptr<TBrowser>> Busy;
  for (int I = 0; I < 8; ++I) {
    Busy.push_back(std::make_unique<TBrowser>(Server->Port()));
    Busy.back()->BindTo("127.0.0.7");
    ASSERT_EQ(Busy.back()->Open(), 200);
  }
  std::vector<std::thread> Posts;
  for (auto& B : Busy) Posts.emplace_back([&B] { B->Post("Wait.click"); });
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(Page("127.0.0.2"), 200);
  auto Served = std::chrono::steady_clock::now();
  for (auto& T : Posts) T.join();
  // The eight posts hold the address's two threads for four seconds; the
  // other address did not wait for them.
  EXPECT_GT(std::chrono::steady_clock::now() - Served, 1s);
}

TEST(WebSlowClientsSettings, TheCapOfAnAddressComesFromTheIniFile) {
  tavtest::TempDir Dir;
  struct {
    const char* Line;
    int Cap;  // 0: refused
  } Cases[] = {{"", 64}, {"CONNEXIONS PAR ADRESSE=300\n", 300}, {"CONNEXIONS PAR ADRESSE=0\n", 0},
               {"CONNEXIONS PAR ADRESSE=beaucoup\n", 0}};
  for (const auto& C : Cases) {
    webtest::WriteFile(Dir.File("q.INI"), std::string("[SERVEUR]\n") + C.Line);
    TIWServerController Controller(Dir.File("q.INI"));
    if (C.Cap == 0)
      EXPECT_THROW(Controller.Settings(), std::invalid_argument) << C.Line;
    else
      EXPECT_EQ(Controller.Settings().MaxPerAddress, C.Cap) << C.Line;
  }
}
