// Helpers of the web application's tests: a clock the test moves, the
// engine's clock held at one moment, an ini file written from lines, the
// process's memory, the application's listener on loopback, and a browser
// stand-in over HTTP that keeps its session cookie and posts the page's
// form as the kit's script does.
#pragma once

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <unistd.h>
#include <string>

#include "MVProd_QRT/engine/UTools.h"
#include "MVProd_QRT/kit/IWServer.h"
#include "MVProd_QRT/kit/IWSession.h"
#include "MVProd_QRT/server/ServerController.h"
#include "ProcessMemory.h"

namespace webtest {

class TFakeClock {
 public:
  qrt::TIWClock Clock() {
    return [this] { return qrt::TIWTime{} + std::chrono::hours(1) + std::chrono::milliseconds(FMs.load()); };
  }
  void Advance(std::chrono::milliseconds By) { FMs += By.count(); }

 private:
  std::atomic<long long> FMs{0};
};

// The engine's clock held at At (a date-time of the booking table's form)
// while the object lives.
class TFixedNow {
 public:
  explicit TFixedNow(const std::string& At) {
    Value = qrt::TexteEnDateHeure(At);
    qrt::FixerHorloge([] { return Value.load(); });
  }
  ~TFixedNow() { qrt::FixerHorloge(nullptr); }
  TFixedNow(const TFixedNow&) = delete;
  TFixedNow& operator=(const TFixedNow&) = delete;

 private:
  static inline std::atomic<double> Value{0};
};

inline void WriteFile(const std::string& Name, const std::string& Text) {
  std::ofstream(Name, std::ios::binary) << Text;
}

// The resident memory of the process, and its peak since the last
// ResetPeakMemory, in MB.
inline long ResidentMb() { return tavtest::ResidentKb() / 1024; }
inline long PeakMemoryMb() {
  std::ifstream Status("/proc/self/status");
  std::string Line;
  while (std::getline(Status, Line))
    if (Line.rfind("VmHWM:", 0) == 0) return std::stol(Line.substr(6)) / 1024;
  return -1;
}
inline void ResetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

// The application's listener on a loopback port with its controller on
// the ini file: a start of the program.
struct TWebApp {
  std::unique_ptr<qrt::TIWServerController> Controller;
  std::unique_ptr<qrt::TIWServer> Server;

  explicit TWebApp(const std::string& Ini) : Controller(std::make_unique<qrt::TIWServerController>(Ini)) {
    qrt::TIWServerSettings Settings = Controller->Settings();
    Settings.Address = "127.0.0.1";
    Settings.Port = 0;
    Server = std::make_unique<qrt::TIWServer>(
        Settings, [this](qrt::TIWSession& S) { Controller->IWServerControllerBaseNewSession(S); });
    Server->Start();
  }
  ~TWebApp() { Server->Stop(); }
  TWebApp(const TWebApp&) = delete;
  TWebApp& operator=(const TWebApp&) = delete;
  int Port() const { return Server->Port(); }
};

// The text between Before and the next double quote after it.
inline std::string Between(const std::string& Text, const std::string& Before) {
  size_t P = Text.find(Before);
  if (P == std::string::npos) return "";
  P += Before.size();
  return Text.substr(P, Text.find('"', P) - P);
}

constexpr const char* kChromeAgent =
    "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0 Safari/537.36";

// One browser: its cookies (the session's, and the login page's before a
// session), the page it shows last.
class TBrowser {
 public:
  explicit TBrowser(int Port, std::string Agent = kChromeAgent) : FCli("127.0.0.1", Port), FAgent(std::move(Agent)) {
    FCli.set_read_timeout(std::chrono::seconds(20));
  }

  // GET /; answers the status (-100 - the library's error code when no
  // answer came). Html() is the page afterwards.
  int Open() {
    auto R = FCli.Get("/", Headers());
    return Take(R);
  }
  // GET of another address of the server; Html() is its body and
  // Header() one of its headers.
  int Get(const std::string& Path) {
    auto R = FCli.Get(Path, Headers());
    if (R) FHeaders = R->headers;
    return Take(R);
  }
  std::string Header(const std::string& Name) const {
    auto It = FHeaders.find(Name);
    return It == FHeaders.end() ? "" : It->second;
  }
  // Posts the last page's form with Event ("Control.event") and Values.
  int Post(const std::string& Event, httplib::Params Values = {}) {
    Values.emplace("__page", Between(FHtml, "name=\"__page\" value=\""));
    Values.emplace("__token", Between(FHtml, "name=\"__token\" value=\""));
    Values.emplace("__event", Event);
    auto R = FCli.Post("/", Headers(), Values);
    int Status = Take(R);
    return Status == 303 ? Open() : Status;
  }
  const std::string& Html() const { return FHtml; }
  // Headers sent with every request besides the agent and the cookie.
  httplib::Headers Extra;
  // The session cookie's value; the login page's token cookie.
  const std::string& Cookie() const { return FCookie; }
  const std::string& PreLogin() const { return FPre; }
  // The last Set-Cookie of the session cookie, else of another one.
  const std::string& SetCookie() const { return FSetCookie; }
  void SetCookieValue(const std::string& Value) { FCookie = Value; }
  void SetPreLogin(const std::string& Value) { FPre = Value; }
  // Goes on with the cookies and page of another browser.
  void Adopt(const std::string& Cookie, const std::string& Html, const std::string& Pre = "") {
    FCookie = Cookie;
    FPre = Pre;
    FHtml = Html;
  }
  // The requests' sockets are bound to this local address (127.0.0.n):
  // the server sees the browser at it.
  void BindTo(const std::string& Address) {
    FCli.set_socket_options([Address](socket_t Sock) {
      sockaddr_in A{};
      A.sin_family = AF_INET;
      inet_pton(AF_INET, Address.c_str(), &A.sin_addr);
      bind(Sock, reinterpret_cast<sockaddr*>(&A), sizeof A);
    });
  }

 private:
  httplib::Headers Headers() const {
    httplib::Headers H{{"User-Agent", FAgent}};
    H.insert(Extra.begin(), Extra.end());
    std::string Cookies;
    if (!FCookie.empty()) Cookies = "QRTSID=" + FCookie;
    if (!FPre.empty()) Cookies += (Cookies.empty() ? "" : "; ") + std::string("QRTPRE=") + FPre;
    if (!Cookies.empty()) H.emplace("Cookie", Cookies);
    return H;
  }
  int Take(const httplib::Result& R) {
    if (!R) return -100 - static_cast<int>(R.error());
    auto [From, To] = R->headers.equal_range("Set-Cookie");
    bool Session = false;
    for (auto It = From; It != To; ++It) {
      const std::string& C = It->second;
      std::string V = C.substr(C.find('=') + 1);
      V = V.substr(0, V.find(';'));
      if (C.rfind("QRTSID=", 0) == 0) {
        FCookie = V;
        FSetCookie = C;
        Session = true;
      } else if (C.rfind("QRTPRE=", 0) == 0) {
        FPre = V;
        if (!Session) FSetCookie = C;
      }
    }
    if (R->status != 303) FHtml = R->body;
    return R->status;
  }

  httplib::Client FCli;
  std::string FAgent, FHtml, FCookie, FPre, FSetCookie;
  httplib::Headers FHeaders;
};

}  // namespace webtest
