// Helpers of the web application's tests: a clock the test moves, the
// engine's clock held at one moment, an ini file written from lines, and a
// browser stand-in over HTTP that keeps its session cookie and posts the
// page's form as the kit's script does.
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>

#include "MVProd_QRT/engine/UTools.h"
#include "MVProd_QRT/kit/IWSession.h"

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

// The text between Before and the next double quote after it.
inline std::string Between(const std::string& Text, const std::string& Before) {
  size_t P = Text.find(Before);
  if (P == std::string::npos) return "";
  P += Before.size();
  return Text.substr(P, Text.find('"', P) - P);
}

constexpr const char* kChromeAgent =
    "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0 Safari/537.36";

// One browser: its cookie, the page it shows last.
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
  const std::string& Cookie() const { return FCookie; }
  const std::string& SetCookie() const { return FSetCookie; }
  void SetCookieValue(const std::string& Value) { FCookie = Value; }
  // Goes on with the cookie and page of another browser.
  void Adopt(const std::string& Cookie, const std::string& Html) {
    FCookie = Cookie;
    FHtml = Html;
  }

 private:
  httplib::Headers Headers() const {
    httplib::Headers H{{"User-Agent", FAgent}};
    H.insert(Extra.begin(), Extra.end());
    if (!FCookie.empty()) H.emplace("Cookie", "QRTSID=" + FCookie);
    return H;
  }
  int Take(const httplib::Result& R) {
    if (!R) return -100 - static_cast<int>(R.error());
    if (R->has_header("Set-Cookie")) {
      FSetCookie = R->get_header_value("Set-Cookie");
      std::string V = Between(FSetCookie + "\"", "QRTSID=");
      FCookie = V.substr(0, V.find(';'));
    }
    if (R->status != 303) FHtml = R->body;
    return R->status;
  }

  httplib::Client FCli;
  std::string FAgent, FHtml, FCookie, FSetCookie;
  httplib::Headers FHeaders;
};

}  // namespace webtest
