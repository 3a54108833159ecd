// Helpers of the web application's tests: a clock the test moves, the
// engine's clock held at one moment, an ini file written from lines, the
// process's memory and the application's listener on loopback; the
// browser stand-in over HTTP is WebBrowser.h.
#pragma once

#include <httplib.h>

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
#include "WebBrowser.h"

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

}  // namespace webtest
