// The chromedriver client of the web tests.
#include "WebDriver.h"

#include <fcntl.h>
#include <signal.h>
#include <sodium.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "TestDb.h"
#include "WebTest.h"

namespace webtest {

namespace {

bool OnPath(const std::string& Program) {
  const char* Path = getenv("PATH");
  std::string P = Path ? Path : "/usr/bin:/bin";
  size_t Start = 0;
  while (Start <= P.size()) {
    size_t End = P.find(':', Start);
    if (End == std::string::npos) End = P.size();
    std::string F = P.substr(Start, End - Start) + "/" + Program;
    if (access(F.c_str(), X_OK) == 0) return true;
    Start = End + 1;
  }
  return false;
}

std::string JsonString(const std::string& Text) {
  std::string R = "\"";
  for (char C : Text) {
    if (C == '"' || C == '\\') R += '\\';
    R += C;
  }
  return R + "\"";
}

using Clock = std::chrono::steady_clock;

}  // namespace

bool TWebDriver::Available() { return OnPath("chromium") && OnPath("chromedriver"); }

TWebDriver::TWebDriver() {
  // chromedriver takes a free port itself and prints it on its output (a
  // file, which never blocks it): no other process can take the port
  // between its choice and chromedriver's listen.
  std::string Name = tavtest::TestTempRoot() + "/tav-chromedriver-XXXXXX";
  int Out = mkstemp(Name.data());
  if (Out < 0) throw std::runtime_error("mkstemp");
  int In = open(Name.c_str(), O_RDONLY);
  unlink(Name.c_str());
  // chromedriver runs under a keeper of its own, which ends it with the
  // browsers it started (its process group: they stay in it, and outlive
  // chromedriver otherwise) when the keeper is told to, when chromedriver
  // ends, or when this program ends without telling it (a time-out's kill).
  const pid_t Parent = getpid();
  FPid = fork();
  if (FPid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    sigset_t Wait;
    sigemptyset(&Wait);
    sigaddset(&Wait, SIGTERM);
    sigaddset(&Wait, SIGCHLD);
    sigprocmask(SIG_BLOCK, &Wait, nullptr);
    if (getppid() != Parent) _exit(0);
    const pid_t Driver = fork();
    if (Driver == 0) {
      sigprocmask(SIG_UNBLOCK, &Wait, nullptr);
      setpgid(0, 0);
      int Null = open("/dev/null", O_WRONLY);
      dup2(Out, 1);
      dup2(Null, 2);
      execlp("chromedriver", "chromedriver", "--port=0", "--allowed-ips=127.0.0.1", static_cast<char*>(nullptr));
      _exit(127);
    }
    if (Driver > 0) {
      setpgid(Driver, Driver);
      int Signal = 0;
      sigwait(&Wait, &Signal);
      kill(-Driver, SIGKILL);
      waitpid(Driver, nullptr, 0);
    }
    _exit(0);
  }
  close(Out);
  const std::string Started = "started successfully on port ";
  std::string Text;
  auto Until = Clock::now() + std::chrono::seconds(60);
  while (FPort == 0 && Clock::now() < Until) {
    char Buf[512];
    ssize_t N = In < 0 ? -1 : read(In, Buf, sizeof Buf);
    if (N > 0) {
      Text.append(Buf, static_cast<size_t>(N));
      size_t P = Text.find(Started);
      if (P != std::string::npos && Text.find('\n', P) != std::string::npos)
        FPort = std::atoi(Text.c_str() + P + Started.size());
    } else if (waitpid(FPid, nullptr, WNOHANG) == FPid) {
      FPid = -1;
      break;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  if (In >= 0) close(In);
  if (FPort > 0) {
    FCli = std::make_unique<httplib::Client>("127.0.0.1", FPort);
    FCli->set_read_timeout(std::chrono::seconds(60));
    while (Clock::now() < Until) {
      auto R = FCli->Get("/status");
      if (R && R->status == 200 && R->body.find("\"ready\":true") != std::string::npos) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  if (FPid > 0) {
    kill(FPid, SIGTERM);
    waitpid(FPid, nullptr, 0);
  }
  throw std::runtime_error("chromedriver ne répond pas : " + Text.substr(0, 400));
}

TWebDriver::~TWebDriver() {
  Quit();
  if (FPid > 0) {
    kill(FPid, SIGTERM);
    waitpid(FPid, nullptr, 0);
  }
}

std::string TWebDriver::Call(const std::string& Method, const std::string& Path, const std::string& Body, int* Status) {
  httplib::Result R = Method == "GET"      ? FCli->Get(Path.c_str())
                      : Method == "DELETE" ? FCli->Delete(Path.c_str())
                                           : FCli->Post(Path.c_str(), Body, "application/json");
  if (!R) throw std::runtime_error("chromedriver : pas de réponse à " + Path);
  if (Status) *Status = R->status;
  else if (R->status != 200) throw std::runtime_error("chromedriver " + Path + " : " + R->body.substr(0, 400));
  return R->body;
}

void TWebDriver::NewBrowser(const std::string& Language) {
  Quit();
  FTimersScript.clear();
  std::string Tmpl = tavtest::TestTempRoot() + "/tav-chromium-XXXXXX";
  if (!mkdtemp(Tmpl.data())) throw std::runtime_error("mkdtemp");
  FProfile = Tmpl;
  std::string Args = "\"--headless\",\"--disable-gpu\",\"--disable-quic\",\"--no-first-run\","
                     "\"--disable-background-networking\",\"--disable-component-update\",\"--disable-sync\","
                     "\"--window-size=1024,768\",\"--user-data-dir=" + FProfile + "\"";
  if (geteuid() == 0) Args += ",\"--no-sandbox\"";
  if (!Language.empty()) Args += ",\"--lang=" + Language + "\"";
  std::string Body =
      "{\"capabilities\":{\"alwaysMatch\":{\"browserName\":\"chrome\","
      "\"unhandledPromptBehavior\":\"ignore\",\"goog:chromeOptions\":{\"args\":[" +
      Args + "],\"prefs\":{\"download.default_directory\":\"" + DownloadDir() +
      "\",\"download.prompt_for_download\":false,\"net.network_prediction_options\":2" +
      (Language.empty() ? "" : ",\"intl.accept_languages\":\"" + Language + "\"") + "}}}}}";
  std::string R = Call("POST", "/session", Body);
  FSession = Between(R, "\"sessionId\":\"");
  if (FSession.empty()) throw std::runtime_error("chromedriver : pas de session : " + R.substr(0, 400));
  // Each answer closes its connection, and no connection is opened ahead
  // (network_prediction_options 2): a listener that stops waits for the
  // idle connections to time out.
  Cdp("Network.enable");
  Cdp("Network.setExtraHTTPHeaders", "{\"headers\":{\"Connection\":\"close\"}}");
}

void TWebDriver::Reset() {
  if (!FSession.empty()) {
    try {
      int Status = 0;
      Call("POST", "/session/" + FSession + "/alert/dismiss", "{}", &Status);
      if (!FTimersScript.empty())
        Cdp("Page.removeScriptToEvaluateOnNewDocument", "{\"identifier\":" + JsonString(FTimersScript) + "}");
      FTimersScript.clear();
      Go("about:blank");
      Cdp("Network.clearBrowserCookies");
      Cdp("Network.clearBrowserCache");
      std::error_code Ec;
      std::filesystem::remove_all(DownloadDir(), Ec);
      return;
    } catch (const std::exception&) {
    }
  }
  NewBrowser();
}

void TWebDriver::Quit() {
  if (!FSession.empty()) {
    int Status = 0;
    Call("DELETE", "/session/" + FSession, "", &Status);
    FSession.clear();
  }
  if (!FProfile.empty()) {
    std::error_code Ec;
    std::filesystem::remove_all(FProfile, Ec);
    FProfile.clear();
  }
}

std::string TWebDriver::Cdp(const std::string& Command, const std::string& Params) {
  return Call("POST", "/session/" + FSession + "/goog/cdp/execute",
              "{\"cmd\":" + JsonString(Command) + ",\"params\":" + Params + "}");
}

void TWebDriver::Go(const std::string& Url) {
  Call("POST", "/session/" + FSession + "/url", "{\"url\":" + JsonString(Url) + "}");
}

std::string TWebDriver::Find(const std::string& Css, double Seconds) {
  auto Until = Clock::now() + std::chrono::milliseconds(static_cast<long>(Seconds * 1000));
  do {
    int Status = 0;
    std::string R = Call("POST", "/session/" + FSession + "/element",
                         "{\"using\":\"css selector\",\"value\":" + JsonString(Css) + "}", &Status);
    if (Status == 200) return Between(R, "\"element-6066-11e4-a52e-4f735466cecf\":\"");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (Clock::now() < Until);
  return "";
}

void TWebDriver::Type(const std::string& Element, const std::string& Text) {
  Call("POST", "/session/" + FSession + "/element/" + Element + "/value", "{\"text\":" + JsonString(Text) + "}");
}

void TWebDriver::Click(const std::string& Element) {
  Call("POST", "/session/" + FSession + "/element/" + Element + "/click", "{}");
}

std::string TWebDriver::AlertText(double Seconds) {
  auto Until = Clock::now() + std::chrono::milliseconds(static_cast<long>(Seconds * 1000));
  do {
    int Status = 0;
    std::string R = Call("GET", "/session/" + FSession + "/alert/text", "", &Status);
    if (Status == 200) return Between(R, "\"value\":\"");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (Clock::now() < Until);
  return "";
}

void TWebDriver::AcceptAlert() { Call("POST", "/session/" + FSession + "/alert/accept", "{}"); }

std::string TWebDriver::Script(const std::string& Body) {
  std::string R = Call("POST", "/session/" + FSession + "/execute/sync",
                       "{\"script\":" + JsonString(Body) + ",\"args\":[]}");
  size_t P = R.find("\"value\":");
  return P == std::string::npos ? "" : R.substr(P + 8, R.rfind('}') - P - 8);
}

std::string TWebDriver::Element(const std::string& Body) {
  return Between(Script(Body), "\"element-6066-11e4-a52e-4f735466cecf\":\"");
}

bool TWebDriver::Until(const std::string& Condition, double Seconds) {
  auto End = Clock::now() + std::chrono::milliseconds(static_cast<long>(Seconds * 1000));
  std::string Error;
  for (;;) {
    // The page looks every 10 ms for a while; a page load ends the script,
    // which then looks again in the new page.
    long Left = std::chrono::duration_cast<std::chrono::milliseconds>(End - Clock::now()).count();
    long Slice = std::clamp(Left, 0L, 10000L);
    std::string Js = "var done=arguments[arguments.length-1],end=Date.now()+" + std::to_string(Slice) +
                     ",later=window.__tavSetTimeout||setTimeout;"
                     "(function look(){var v=false;try{v=!!(" + Condition + ");}catch(e){}"
                     "if(v||Date.now()>=end)done(v);else later(look,10);})();";
    int Status = 0;
    std::string R = Call("POST", "/session/" + FSession + "/execute/async",
                         "{\"script\":" + JsonString(Js) + ",\"args\":[]}", &Status);
    if (Status == 200) {
      if (R.find("\"value\":true") != std::string::npos) return true;
      Error.clear();
    } else {
      Error = R.substr(0, 400);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (Clock::now() >= End) break;
  }
  if (!Error.empty()) throw std::runtime_error("chromedriver : " + Condition + " : " + Error);
  return false;
}

void TWebDriver::HoldTimers() {
  if (!FTimersScript.empty()) return;
  // Before the page's own scripts: setTimeout with a delay keeps the
  // callback in a list of the page's time instead of the browser's timer.
  const char* Source =
      "(function(){var real=window.setTimeout.bind(window),realClear=window.clearTimeout.bind(window);"
      "var held=[],now=0,last=0;window.__tavSetTimeout=real;"
      "window.setTimeout=function(f,d){var ms=Number(d);"
      "if(typeof f!=='function'||!(ms>0))return real.apply(window,arguments);"
      "held.push({id:--last,due:now+ms,f:f,a:Array.prototype.slice.call(arguments,2)});return last;};"
      "window.clearTimeout=function(id){if(id<0)held=held.filter(function(t){return t.id!==id;});"
      "else realClear(id);};"
      "function first(end){var b=null;held.forEach(function(t){if(t.due<=end&&(b===null||t.due<b.due))b=t;});"
      "return b;}"
      "window.__tavTimers={next:function(){var b=first(Infinity);return b?b.due-now:0;},"
      "elapse:function(ms){var end=now+ms,b;while((b=first(end))){held.splice(held.indexOf(b),1);now=b.due;"
      "b.f.apply(window,b.a);}now=end;}};})();";
  std::string R = Cdp("Page.addScriptToEvaluateOnNewDocument", "{\"source\":" + JsonString(Source) + "}");
  FTimersScript = Between(R, "\"identifier\":\"");
  if (FTimersScript.empty())
    throw std::runtime_error("chromedriver : pas de script de page : " + R.substr(0, 400));
}

int TWebDriver::NextTimer() {
  return std::atoi(Script("return window.__tavTimers?window.__tavTimers.next():0").c_str());
}

void TWebDriver::Elapse(int Ms) {
  Script("if(window.__tavTimers)window.__tavTimers.elapse(" + std::to_string(Ms) + ")");
}

void TWebDriver::Screenshot(const std::string& FileName) {
  std::string R = Call("GET", "/session/" + FSession + "/screenshot", "");
  std::string B64;
  for (char C : Between(R, "\"value\":\""))
    if (C != '\\') B64 += C;
  std::string Png(B64.size(), '\0');
  size_t Len = 0;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(Png.data()), Png.size(), B64.c_str(), B64.size(), nullptr,
                        &Len, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0)
    throw std::runtime_error("capture d'écran illisible");
  Png.resize(Len);
  std::filesystem::path F(FileName);
  if (F.has_parent_path()) std::filesystem::create_directories(F.parent_path());
  std::ofstream(FileName, std::ios::binary) << Png;
}

}  // namespace webtest
