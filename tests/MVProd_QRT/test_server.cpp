// The listener on a loopback port: sessions by cookie from the login on,
// refused ids, a session's cookie from another address, the time-out, the browser check, the identifier renewed at
// login and the session ended at logout, posts of other sites, the body limit, the pool
// of request threads and the one request at a time of a session.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <thread>

#include "../TavVcl/server/CheapHash.h"
#include "MVProd_QRT/kit/IWPage.h"
#include "MVProd_QRT/kit/IWServer.h"
#include "MVProd_QRT/server/ServerController.h"
#include "MVProd_QRT/server/UserSessionUnit.h"
#include "TestDb.h"
#include "WebTest.h"

using namespace qrt;
using webtest::TBrowser;

namespace {

class WebServer : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteIni("");
    TIWServerSettings Settings = Controller.Settings();
    Settings.Address = "127.0.0.1";
    Settings.Port = 0;
    Server = std::make_unique<TIWServer>(Settings, [this](TIWSession& S) {
      Controller.IWServerControllerBaseNewSession(S);
      ++Made;
    });
    Server->Start();
  }
  std::string Ini() const { return Dir.File("MVProd_QRT.INI"); }
  // The ini file with the terminal password "Atelier-7" and these options.
  void WriteIni(const std::string& Options) {
    static const std::string Hash = srvtest::CheapPasswordHash("Atelier-7");
    webtest::WriteFile(Ini(), "[CONFIG]\nMOT DE PASSE=" + Hash + "\n[OPTIONS]\n" + Options);
  }
  // The login of the browser on workstation Index of the list.
  static void Login(TBrowser& B, const std::string& Index = "0") {
    if (B.Html().find("BtnConnexion") == std::string::npos) {
      ASSERT_EQ(B.Open(), 200);
    }
    ASSERT_EQ(B.Post("BtnConnexion.click", {{"IWCbLogin", Index}, {"IWpwd", "Atelier-7"}}), 200);
    ASSERT_NE(B.Html().find("BtnSuivProd"), std::string::npos) << B.Html();
  }

  tavtest::TempDir Dir;
  webtest::TFakeClock Clock;
  TIWServerController Controller{Dir.File("MVProd_QRT.INI"), Clock.Clock()};
  std::unique_ptr<TIWServer> Server;
  std::atomic<int> Made{0};  // sessions the hook made, kept or not
};

// A page whose button takes a while, counting the requests in it. The
// first requests hold until eight are in at once (a minute at most), so
// that a busy machine cannot make side-by-side requests look serial.
struct TCounters {
  std::mutex Lock;
  std::condition_variable Changed;
  int InFlight = 0, MaxInFlight = 0, Done = 0;
  std::map<std::string, int> PerSession, MaxPerSession;
  static constexpr int kSideBySide = 8;
};

class TSlowPage : public TIWAppForm {
 public:
  TSlowPage(TIWSession& S, TCounters& C) : TIWAppForm(S, "Slow") {
    AddButton("Wait", "Attendre")->OnClick = [&C, &S] {
      {
        std::unique_lock<std::mutex> G(C.Lock);
        C.MaxInFlight = std::max(C.MaxInFlight, ++C.InFlight);
        C.MaxPerSession[S.Id()] = std::max(C.MaxPerSession[S.Id()], ++C.PerSession[S.Id()]);
        C.Changed.notify_all();
        C.Changed.wait_for(G, std::chrono::minutes(1), [&C] { return C.MaxInFlight >= TCounters::kSideBySide; });
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(400));
      std::lock_guard<std::mutex> G(C.Lock);
      --C.InFlight;
      --C.PerSession[S.Id()];
      ++C.Done;
    };
  }
};

}  // namespace

TEST_F(WebServer, TwoBrowsersGetIndependentSessionsWithTheIniOfTheirLogin) {
  TBrowser A(Server->Port()), B(Server->Port());
  ASSERT_EQ(A.Open(), 200);
  EXPECT_NE(A.Html().find("Mervalto Production Atelier"), std::string::npos);
  // Before its login a browser has no session, only the login page's token.
  EXPECT_EQ(A.Cookie(), "");
  EXPECT_EQ(A.PreLogin().size(), 64u);
  EXPECT_EQ(Server->SessionCount(), 0u);
  Login(A);
  EXPECT_NE(A.SetCookie().find("HttpOnly"), std::string::npos);
  EXPECT_NE(A.SetCookie().find("SameSite=Strict"), std::string::npos);
  EXPECT_EQ(A.PreLogin(), "");
  // The id travels only in the cookie, never in the page.
  EXPECT_EQ(A.Cookie().size(), 64u);
  EXPECT_EQ(A.Html().find(A.Cookie()), std::string::npos);
  WriteIni("SAISIE PAUSE=NON\n");
  Login(B, "1");
  EXPECT_NE(A.Cookie(), B.Cookie());
  EXPECT_EQ(Server->SessionCount(), 2u);

  // Each session read the file at its login: A's dashboard has the pause
  // buttons, B's has not; a page of one does not show in the other.
  ASSERT_EQ(B.Post("BtnSuivProd.click"), 200);
  EXPECT_EQ(B.Html().find("btnDebPause"), std::string::npos);
  ASSERT_EQ(A.Open(), 200);
  EXPECT_NE(A.Html().find("BtnPresence"), std::string::npos);
  ASSERT_EQ(A.Post("BtnSuivProd.click"), 200);
  EXPECT_NE(A.Html().find("btnDebPause"), std::string::npos);
}

TEST_F(WebServer, UnknownAndExpiredIdsAreRefusedWithoutANewSession) {
  TBrowser A(Server->Port());
  Login(A);

  TBrowser Intruder(Server->Port());
  Intruder.SetCookieValue(std::string(64, 'a'));
  EXPECT_EQ(Intruder.Open(), 403);
  EXPECT_NE(Intruder.Html().find("Session inconnue ou expirée"), std::string::npos);
  EXPECT_NE(Intruder.SetCookie().find("Max-Age=0"), std::string::npos);
  EXPECT_EQ(Server->SessionCount(), 1u);
  // A post without a session nor the login page's token, with another
  // browser's token, or with another session's form token, is refused too.
  TBrowser NoCookie(Server->Port());
  EXPECT_EQ(NoCookie.Post("BtnConnexion.click"), 403);
  TBrowser Pre(Server->Port());
  ASSERT_EQ(Pre.Open(), 200);
  TBrowser Thief(Server->Port());
  Thief.Adopt("", Pre.Html(), std::string(64, 'b'));
  EXPECT_EQ(Thief.Post("BtnConnexion.click", {{"IWpwd", "Atelier-7"}}), 403);
  TBrowser Other(Server->Port());
  Login(Other, "1");
  TBrowser Forger(Server->Port());
  Forger.Adopt(Other.Cookie(), A.Html());
  EXPECT_EQ(Forger.Post("BtnSuivProd.click"), 403);
  EXPECT_EQ(Server->SessionCount(), 2u);

  // 600 minutes without a request end the session; a request just before keeps it.
  Clock.Advance(std::chrono::minutes(599));
  ASSERT_EQ(A.Open(), 200);
  Clock.Advance(std::chrono::minutes(599));
  ASSERT_EQ(A.Open(), 200);
  EXPECT_EQ(Server->SessionCount(), 1u);
  Clock.Advance(std::chrono::minutes(601));
  EXPECT_EQ(A.Open(), 403);
  EXPECT_EQ(Server->SessionCount(), 0u);
  // Without the cookie (cleared by the refusal) the browser may start anew.
  TBrowser Fresh(Server->Port());
  EXPECT_EQ(Fresh.Open(), 200);
}

TEST_F(WebServer, ASessionServesOnlyTheAddressThatLoggedIn) {
  TBrowser A(Server->Port());
  A.BindTo("127.0.0.2");
  Login(A);
  // The same cookie, and the page's form token, from another address.
  TBrowser Thief(Server->Port());
  Thief.BindTo("127.0.0.3");
  Thief.Adopt(A.Cookie(), A.Html());
  EXPECT_EQ(Thief.Open(), 403);
  EXPECT_NE(Thief.Html().find("Session inconnue ou expirée"), std::string::npos);
  Thief.Adopt(A.Cookie(), A.Html());
  EXPECT_EQ(Thief.Post("BtnSuivProd.click"), 403);
  // The terminal goes on, its page untouched.
  ASSERT_EQ(A.Open(), 200);
  EXPECT_NE(A.Html().find("BtnSuivProd"), std::string::npos);
  ASSERT_EQ(A.Post("BtnSuivProd.click"), 200);
  EXPECT_NE(A.Html().find("btnDebOF"), std::string::npos);
  EXPECT_EQ(Server->SessionCount(), 1u);
}

TEST_F(WebServer, TheLoginRenewsTheIdentifierAndTheMenusReturnEndsTheSession) {
  TBrowser A(Server->Port());
  ASSERT_EQ(A.Open(), 200);
  const std::string Token = A.PreLogin();
  // A refused login keeps no session: its page, with the message, is the answer.
  ASSERT_EQ(A.Post("BtnConnexion.click", {{"IWCbLogin", "0"}, {"IWpwd", "x"}}), 200);
  EXPECT_NE(A.Html().find("alerts:[\"Poste non autoris"), std::string::npos);
  EXPECT_EQ(A.Cookie(), "");
  EXPECT_EQ(Server->SessionCount(), 0u);
  Clock.Advance(std::chrono::seconds(2));
  Login(A);
  const std::string After = A.Cookie();
  EXPECT_EQ(After.size(), 64u);
  EXPECT_EQ(A.Html().find(Token), std::string::npos);  // the form token is the session's own
  EXPECT_EQ(Server->SessionCount(), 1u);

  // "<<" logs the terminal out: the browser is back on the login page without a session.
  ASSERT_EQ(A.Post("BtnRetour.click"), 200);
  EXPECT_NE(A.Html().find("BtnConnexion"), std::string::npos);
  EXPECT_EQ(A.Cookie(), "");
  TBrowser Old(Server->Port());
  Old.SetCookieValue(After);
  EXPECT_EQ(Old.Open(), 403);
  EXPECT_NE(Old.Html().find("Session inconnue ou expirée"), std::string::npos);
  EXPECT_EQ(Server->SessionCount(), 0u);
}

TEST_F(WebServer, APostFromAPageOfAnotherSiteIsRefused) {
  const std::string Own = "http://127.0.0.1:" + std::to_string(Server->Port());
  struct {
    const char* Header;
    std::string Value;
    int Status;
  } Cases[] = {
      {"Origin", "http://intrus.example", 403},
      {"Origin", "null", 403},
      {"Origin", Own + ".intrus.example", 403},
      {"Origin", "https://127.0.0.1:" + std::to_string(Server->Port()), 403},
      {"Referer", "http://intrus.example/" + Own, 403},
      {"Referer", Own + "0/", 403},
      {"Origin", Own, 200},
      {"Referer", Own + "/", 200},
      {"Referer", Own, 200},
  };
  for (const auto& C : Cases) {
    TBrowser B(Server->Port());
    ASSERT_EQ(B.Open(), 200);
    B.Extra = {{C.Header, C.Value}};
    Clock.Advance(std::chrono::minutes(2));  // past the wait of the refused logins
    EXPECT_EQ(B.Post("BtnConnexion.click", {{"IWpwd", "x"}}), C.Status) << C.Header << ": " << C.Value;
    if (C.Status == 403) {
      EXPECT_NE(B.Html().find("Requête refusée."), std::string::npos);
      // Nothing of the post was taken.
      B.Extra.clear();
      ASSERT_EQ(B.Open(), 200);
      EXPECT_NE(B.Html().find("alerts:[]"), std::string::npos) << C.Value;
    } else {
      EXPECT_NE(B.Html().find("alerts:[\"Poste non autoris"), std::string::npos) << C.Value;
    }
  }
}

TEST_F(WebServer, PostsUpToTheKitsLimitAreTakenALongerOneGetsAFrenchPage) {
  TBrowser B(Server->Port());
  ASSERT_EQ(B.Open(), 200);
  for (size_t Size : {8091u, 100u * 1024}) {
    Clock.Advance(std::chrono::minutes(2));
    ASSERT_EQ(B.Post("BtnConnexion.click", {{"IWpwd", std::string(Size, 'x')}}), 200) << Size;
    EXPECT_NE(B.Html().find("alerts:[\"Poste non autoris"), std::string::npos) << Size;
  }
  EXPECT_EQ(B.Post("BtnConnexion.click", {{"IWpwd", std::string(1024 * 1024, 'x')}}), 413);
  EXPECT_NE(B.Html().find("<html lang=\"fr\">"), std::string::npos);
  EXPECT_NE(B.Html().find(
                "Saisie trop longue : la page envoyée dépasse 256 Ko, elle n&#39;a pas été prise en compte."),
            std::string::npos)
      << B.Html();
  EXPECT_NE(B.Html().find("Retour à la page"), std::string::npos);
  // The session goes on.
  ASSERT_EQ(B.Open(), 200);
  EXPECT_NE(B.Html().find("BtnConnexion"), std::string::npos);
  EXPECT_EQ(B.Get("/inconnue"), 404);
  EXPECT_NE(B.Html().find("Page inconnue."), std::string::npos);
}

TEST_F(WebServer, PagesAreSentUncompressed) {
  httplib::Client Cli("127.0.0.1", Server->Port());
  auto R = Cli.Get("/", {{"User-Agent", webtest::kChromeAgent}, {"Accept-Encoding", "gzip, deflate, br"}});
  ASSERT_TRUE(R);
  EXPECT_EQ(R->status, 200);
  EXPECT_FALSE(R->has_header("Content-Encoding"));
  EXPECT_NE(R->body.find("<!DOCTYPE html>"), std::string::npos);
}

TEST_F(WebServer, UnknownBrowsersAreRejected) {
  struct {
    const char* Agent;
    int Status;
  } Cases[] = {
      {webtest::kChromeAgent, 200},
      {"Mozilla/5.0 (X11; Linux x86_64; rv:115.0) Gecko/20100101 Firefox/115.0", 200},
      {"Mozilla/4.0 (compatible; MSIE 8.0; Windows NT 6.1; Trident/4.0)", 406},
      {"curl/7.88.1", 406},
      {"", 406},
  };
  for (const auto& C : Cases) {
    TBrowser B(Server->Port(), C.Agent);
    EXPECT_EQ(B.Open(), C.Status) << C.Agent;
  }
  // The refused ones never reached the application.
  EXPECT_EQ(Made, 2);
}

TEST(WebServerPort, ASecondServerOnThePortIsRefused) {
  TIWServerSettings Settings;
  Settings.Address = "127.0.0.1";
  Settings.Port = 0;
  TIWServer First(Settings, [](TIWSession&) {});
  Settings.Port = First.Bind();
  TIWServer Second(Settings, [](TIWSession&) {});
  EXPECT_THROW(Second.Bind(), std::runtime_error);
}

TEST(WebServerTls, WithACertificateTheListenerSpeaksHttpsAndTheCookieIsSecure) {
  tavtest::TempDir Dir;
  std::string Cert = Dir.File("qrt.crt"), Key = Dir.File("qrt.key");
  std::string Cmd = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=localhost -keyout '" + Key +
                    "' -out '" + Cert + "' >/dev/null 2>&1";
  if (std::system(Cmd.c_str()) != 0) GTEST_SKIP() << "openssl absent (scripts/test.sh l'installe)";
  webtest::WriteFile(Dir.File("q.INI"), "[SERVEUR]\nADRESSE=127.0.0.1\nPORT=0\nCERTIFICAT=" + Cert + "\nCLE=" + Key + "\n");
  TIWServerController Controller(Dir.File("q.INI"));
  TIWServer Server(Controller.Settings(), [&](TIWSession& S) { Controller.IWServerControllerBaseNewSession(S); });
  Server.Start();
  httplib::SSLClient Tls("127.0.0.1", Server.Port());
  Tls.enable_server_certificate_verification(false);
  auto R = Tls.Get("/", {{"User-Agent", webtest::kChromeAgent}});
  ASSERT_TRUE(R);
  EXPECT_EQ(R->status, 200);
  EXPECT_NE(R->get_header_value("Set-Cookie").find("; Secure"), std::string::npos);
  EXPECT_LT(TBrowser(Server.Port()).Open(), 0);  // plain HTTP gets no page

  webtest::WriteFile(Dir.File("bad.INI"), "[SERVEUR]\nCERTIFICAT=" + Dir.File("absent.crt") + "\nCLE=" + Key + "\n");
  TIWServerController Bad(Dir.File("bad.INI"));
  EXPECT_THROW(TIWServer(Bad.Settings(), [](TIWSession&) {}), std::runtime_error);
}

TEST(WebServerPool, FortySlowRequestsNeverExceedThirtyTwoAndASessionRunsOneAtATime) {
  TCounters C;
  TIWServerSettings Settings;
  Settings.Address = "127.0.0.1";
  Settings.Port = 0;
  TIWServer Server(Settings, [&C](TIWSession& S) { S.SetMainPage(std::make_unique<TSlowPage>(S, C)); });
  Server.Start();

  std::vector<std::unique_ptr<TBrowser>> Browsers;
  for (int I = 0; I < 40; ++I) {
    Browsers.push_back(std::make_unique<TBrowser>(Server.Port()));
    ASSERT_EQ(Browsers.back()->Open(), 200);
  }
  std::vector<std::thread> Threads;
  std::mutex StatusLock;
  std::map<int, int> Statuses;  // answer -> how many
  auto Post = [&](TBrowser& B) {
    int Status = B.Post("Wait.click");
    std::lock_guard<std::mutex> G(StatusLock);
    ++Statuses[Status];
  };
  for (auto& B : Browsers) Threads.emplace_back([&B, &Post] { Post(*B); });
  // Ten requests of one more session at once.
  TBrowser Same(Server.Port());
  ASSERT_EQ(Same.Open(), 200);
  std::vector<std::unique_ptr<TBrowser>> Tabs;
  for (int I = 0; I < 10; ++I) {
    Tabs.push_back(std::make_unique<TBrowser>(Server.Port()));
    Tabs.back()->Adopt(Same.Cookie(), Same.Html());
  }
  for (auto& T : Tabs) Threads.emplace_back([&T, &Post] { Post(*T); });
  for (auto& T : Threads) T.join();

  for (auto& [Status, N] : Statuses) EXPECT_EQ(Status, 200) << N;
  EXPECT_EQ(C.Done, 50);
  EXPECT_LE(C.MaxInFlight, 32);
  EXPECT_GE(C.MaxInFlight, TCounters::kSideBySide);  // sessions do run side by side
  for (auto& [Id, Max] : C.MaxPerSession) EXPECT_EQ(Max, 1) << Id;
}
