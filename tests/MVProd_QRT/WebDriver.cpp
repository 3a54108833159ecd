// The chromedriver client of the web tests.
#include "WebDriver.h"

#include <fcntl.h>
#include <signal.h>
#include <sodium.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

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
  FPort = FreeLoopbackPort();
  FPid = fork();
  if (FPid == 0) {
    std::string Port = "--port=" + std::to_string(FPort);
    int Null = open("/dev/null", O_WRONLY);
    dup2(Null, 1);
    dup2(Null, 2);
    execlp("chromedriver", "chromedriver", Port.c_str(), "--allowed-ips=127.0.0.1", static_cast<char*>(nullptr));
    _exit(127);
  }
  FCli = std::make_unique<httplib::Client>("127.0.0.1", FPort);
  FCli->set_read_timeout(std::chrono::seconds(60));
  for (auto Until = Clock::now() + std::chrono::seconds(20); Clock::now() < Until;) {
    auto R = FCli->Get("/status");
    if (R && R->status == 200 && R->body.find("\"ready\":true") != std::string::npos) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  throw std::runtime_error("chromedriver ne répond pas");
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

void TWebDriver::NewBrowser() {
  Quit();
  char Tmpl[] = "/tmp/tav-chromium-XXXXXX";
  if (!mkdtemp(Tmpl)) throw std::runtime_error("mkdtemp");
  FProfile = Tmpl;
  std::string Args = "\"--headless\",\"--disable-gpu\",\"--disable-quic\",\"--no-first-run\","
                     "\"--disable-background-networking\",\"--disable-component-update\",\"--disable-sync\","
                     "\"--window-size=1024,768\",\"--user-data-dir=" + FProfile + "\"";
  if (geteuid() == 0) Args += ",\"--no-sandbox\"";
  std::string Body = "{\"capabilities\":{\"alwaysMatch\":{\"browserName\":\"chrome\","
                     "\"unhandledPromptBehavior\":\"ignore\",\"goog:chromeOptions\":{\"args\":[" + Args +
                     "],\"prefs\":{\"download.default_directory\":\"" + DownloadDir() +
                     "\",\"download.prompt_for_download\":false}}}}}";
  std::string R = Call("POST", "/session", Body);
  FSession = Between(R, "\"sessionId\":\"");
  if (FSession.empty()) throw std::runtime_error("chromedriver : pas de session : " + R.substr(0, 400));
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
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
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
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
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
