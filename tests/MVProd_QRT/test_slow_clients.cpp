// The listener while clients hold its connections without making requests,
// over HTTP on loopback: connections that stay silent, trickle their
// headers a line at a time, keep their body back or idle after a request,
// many more than the pool has threads, leave every other browser served,
// and are closed at their deadlines; an address holds a bounded number of
// connections and of request threads, its cap read from the ini file;
// requests sent together, a wait for "100 Continue", and what the listener
// does not take (a chunked body, headers too long, a false length).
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

TEST_F(WebSlowClients, RequestsAreReadAsHttpFramesThemAndWhatIsNotTakenIsRefused) {
  Serve(4, [](TIWServerSettings&) {});
  const std::string Host = "Host: 127.0.0.1:" + std::to_string(Server->Port()) + "\r\nUser-Agent: Chrome/120.0\r\n";
  // What the server sends back to Bytes, until it closes or stays silent for a second.
  auto Exchange = [&](const std::string& Bytes) {
    int Fd = tavtest::LoopbackConnect("127.0.0.2", Server->Port());
    ::send(Fd, Bytes.data(), Bytes.size(), MSG_NOSIGNAL);
    std::string In;
    char B[8192];
    for (;;) {
      pollfd P{Fd, POLLIN, 0};
      if (::poll(&P, 1, 1000) <= 0) break;
      ssize_t N = ::recv(Fd, B, sizeof B, 0);
      if (N <= 0) break;
      In.append(B, static_cast<size_t>(N));
    }
    ::close(Fd);
    return In;
  };
  auto Count = [](const std::string& Text, const std::string& What) {
    size_t N = 0;
    for (size_t P = Text.find(What); P != std::string::npos; P = Text.find(What, P + 1)) ++N;
    return N;
  };
  // Two requests sent together get two answers, in order.
  std::string Two = Exchange("GET / HTTP/1.1\r\n" + Host + "\r\nGET /inconnue HTTP/1.1\r\n" + Host +
                             "Connection: close\r\n\r\n");
  EXPECT_EQ(Count(Two, "HTTP/1.1 "), 2u) << Two;
  EXPECT_LT(Two.find("HTTP/1.1 200"), Two.find("HTTP/1.1 404"));
  // A client that waits for "100 Continue" gets it, then the answer to its body.
  std::string Body = "__page=Attente";
  std::string Continued = Exchange("POST / HTTP/1.1\r\n" + Host + "Connection: close\r\nExpect: 100-continue\r\nContent-Type: "
                                   "application/x-www-form-urlencoded\r\nContent-Length: " +
                                   std::to_string(Body.size()) + "\r\n\r\n" + Body);
  EXPECT_EQ(Continued.rfind("HTTP/1.1 100 Continue\r\n\r\n", 0), 0u) << Continued;
  EXPECT_EQ(Count(Continued, "HTTP/1.1 100"), 1u) << Continued;
  EXPECT_EQ(Count(Continued, "HTTP/1.1 "), 2u) << Continued;
  struct {
    std::string Bytes;
    const char* Status;
  } Refused[] = {
      {"POST / HTTP/1.1\r\n" + Host + "Transfer-Encoding: chunked\r\n\r\n5\r\nabcde\r\n0\r\n\r\n", "501"},
      {"GET / HTTP/1.1\r\n" + Host + "X-Long: " + std::string(20000, 'a') + "\r\n\r\n", "431"},
      {"GET / HTTP/1.1\r\n" + Host + "Content-Length: 5\r\nContent-Length: 6\r\n\r\nabcdef", "400"},
      {"GET / HTTP/1.1\r\n" + Host + "Content-Length: -1\r\n\r\n", "400"},
      {"n'importe quoi\r\n\r\n", "400"},
  };
  for (const auto& R : Refused)
    EXPECT_EQ(Exchange(R.Bytes).rfind(std::string("HTTP/1.1 ") + R.Status, 0), 0u) << R.Bytes.substr(0, 60);
  // The listener goes on.
  EXPECT_EQ(Page("127.0.0.2"), 200);
}
