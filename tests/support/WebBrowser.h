// A browser's side of the shop-floor web application's pages, over HTTP
// without a browser: the page's form posted with an event and its values,
// the session's cookies kept, the last page shown. The web tests and the
// acceptance stories book through it as an operator's terminal does.
#pragma once

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <string>

namespace webtest {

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
