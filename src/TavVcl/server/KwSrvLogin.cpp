#include "TavVcl/server/KwSrvLogin.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>

#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/foundation/KwText.h"
#include "TavVcl/server/KwDbaSecret.h"
#include "TavVcl/server/KwDico.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "TavVcl/server/KwServerDico.h"
#include "TavVcl/server/KwSqlGuard.h"
#include "TavVcl/server/KwSrvDatabase.h"
#include "TavVcl/server/KwUsers.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

TKwDbSettings ServerDefaultDatabase;
std::array<std::string, LOGIN_SETTING_COUNT> ServerLoginSettings;

namespace {
std::string ParamLines(const TKwParams& Params) {
  std::string text;
  for (const auto& [name, value] : Params) text += name + "=" + value + "\r\n";
  return text;
}
}  // namespace

TKwDbSettings ProjectDatabaseSettings(TKwServerDico& Dico) {
  for (const TKwDicoHeader& h : Dico.List()) {
    if (h.Kind != dcDataBase) continue;
    TKwDicoHeader header;
    std::vector<std::string> infos;
    Dico.Read(h.Key, header, infos);
    TKwDbSettings s;
    s.Engine = DbEngineFromText(DicoInfo(infos, 1));
    s.Host = DicoInfo(infos, 2);
    s.Password = KwDecryptSecret(DicoInfo(infos, 3));
    s.Port = std::atoi(DicoInfo(infos, 4).c_str());
    s.User = DicoInfo(infos, 5);
    s.Provider = DicoInfo(infos, 9);
    s.Database = SqlDialect(s.Engine).DatabaseName(header.Name);
    return s;
  }
  TKwDbSettings s = ServerDefaultDatabase;
  s.Database = Dico.Project();
  return s;
}

std::unique_ptr<TKwDbBackend> OpenProjectDatabase(const TKwDbSettings& Settings) {
  std::unique_ptr<TKwDbBackend> db = CreateDbBackend(Settings.Engine);
  TKwDbSettings engineOnly = Settings;
  engineOnly.Database.clear();
  db->Connect(engineOnly);
  if (!db->DatabaseExists(Settings.Database)) {
    KwServerLog('I', "Database", "Création de la base de données " + Settings.Database);
    db->CreateDatabase(Settings.Database);
  }
  db->UseDatabase(Settings.Database);
  WarnExcessRights(*db, Settings);
  return db;
}

std::atomic<int> KwLoginDelayBaseMs{250};
std::atomic<int> KwLoginDelayMaxMs{8000};

int KwLoginFailureDelay(int Failures) {
  if (Failures <= 0) return 0;
  const int64_t cap = std::max(0, KwLoginDelayMaxMs.load());
  int64_t delay = std::max(0, KwLoginDelayBaseMs.load());
  for (int i = 1; i < Failures && delay < cap; ++i) delay *= 2;
  return static_cast<int>(std::min(delay, cap));
}

namespace {

using TClock = std::chrono::steady_clock;

// Failed logins in a row per peer address, forgotten a while after the
// last one.
class TPeerFailures {
public:
  int Failed(const std::string& Peer) {
    std::lock_guard<std::mutex> g(FLock);
    Forget();
    TEntry& e = FPeers[Peer];
    e.Last = TClock::now();
    return ++e.Count;
  }
  void Succeeded(const std::string& Peer) {
    std::lock_guard<std::mutex> g(FLock);
    FPeers.erase(Peer);
  }

private:
  struct TEntry {
    int Count = 0;
    TClock::time_point Last;
  };
  void Forget() {
    const auto old = TClock::now() - std::chrono::minutes(15);
    for (auto it = FPeers.begin(); it != FPeers.end();) it = it->second.Last < old ? FPeers.erase(it) : std::next(it);
  }
  std::mutex FLock;
  std::map<std::string, TEntry> FPeers;
};

// Never destroyed: a login may still run while the program ends.
TPeerFailures& PeerFailures() {
  static auto* p = new TPeerFailures;
  return *p;
}

// Failed logins in a row on one connection.
struct TConnectionFailures : TServerConnectionData {
  int Count = 0;
};

constexpr const char* kFailuresData = "LoginFailures";

// Counts the failure and waits, on the connection's own thread, before the
// refusal is answered: longer with each failure in a row of the connection
// or of its peer address.
void FailedLogin(TServerThread& T) {
  auto* mine = static_cast<TConnectionFailures*>(T.Data(kFailuresData));
  if (!mine) {
    T.SetData(kFailuresData, std::make_unique<TConnectionFailures>());
    mine = static_cast<TConnectionFailures*>(T.Data(kFailuresData));
  }
  const int failures = std::max(++mine->Count, PeerFailures().Failed(T.PeerAddress()));
  const auto until = TClock::now() + std::chrono::milliseconds(KwLoginFailureDelay(failures));
  while (!T.Terminated()) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - TClock::now()).count();
    if (left <= 0) break;
    Sleep(static_cast<uint32_t>(std::min<int64_t>(left, 100)));
  }
}

void SucceededLogin(TServerThread& T) {
  if (auto* mine = static_cast<TConnectionFailures*>(T.Data(kFailuresData))) mine->Count = 0;
  PeerFailures().Succeeded(T.PeerAddress());
}

std::string FindProject(TServerThread& T, const std::string& Project) {
  for (const std::string& p : T.Server()->ProjectList())
    if (SameText(p, Project)) return p;
  return std::string();
}

void Login(TServerThread& T, TKwMessage& Rq, TKwMessage& A) {
  std::string projectAsked = Rq.ReadString();
  std::string login = Rq.ReadString();
  std::string password = Rq.ReadString();
  std::string from = " depuis " + T.PeerAddress() + " (connexion " + T.ConnectionId() + ")";
  std::string project = FindProject(T, projectAsked);
  if (project.empty()) {
    KwServerLog('W', "Login", "Login de " + login + " refusé : projet inconnu " + projectAsked + from);
    FailedLogin(T);
    throw EKwRefused(KW_LOGIN_UNKNOWNPROJECT, "Projet inconnu : " + projectAsked);
  }
  std::shared_ptr<TKwServerDico> dico = TKwServerDico::Open(T.Server()->ProjectsPath, project);
  TKwUserRecord user;
  if (!KwVerifyUserPassword(*dico, login, password, user)) {
    // Never the password.
    KwServerLog('W', "Login", "Login de " + login + " sur " + project + " refusé : utilisateur ou mot de passe incorrect" + from);
    FailedLogin(T);
    throw EKwRefused(KW_LOGIN_BADCREDENTIALS, "Utilisateur ou mot de passe incorrect");
  }
  SucceededLogin(T);
  TKwDbSettings settings;
  try {
    settings = ProjectDatabaseSettings(*dico);
    SetConnectionDatabase(T, OpenProjectDatabase(settings));
  } catch (const std::exception& e) {
    SetConnectionDatabase(T, nullptr);
    KwServerLog('E', "Database", "Base de données " + settings.Database + " du projet " + project + " inaccessible : " + e.what());
  }
  TServerLogin l;
  l.Logged = true;
  l.Project = project;
  l.LoginName = login;
  l.UserName = user.Hint;
  l.TavUser = user.TavUser;
  l.Admin = user.Admin;
  T.SetLogin(l);
  KwServerLog('I', "Login", "Login de " + login + " sur " + project + from);

  A.WriteString(user.TavUser);
  A.WriteString(user.Hint);
  A.WriteString(login);
  A.WriteBoolean(user.Admin);
  A.WriteString(user.Vars);
  A.WriteInteger(settings.Engine);
  A.WriteString(project);
  for (const std::string& s : ServerLoginSettings) A.WriteString(s);
  A.WriteString(ParamLines(dico->ProjectParams()));
  A.WriteString(ParamLines(dico->UserParams(user.TavUser)));
  A.WriteDouble(Now());
}

const bool kLoginRegistered = [] {
  RegisterServerMessage(CS_LOGIN, Login, kaAnyone);
  return true;
}();

}  // namespace
