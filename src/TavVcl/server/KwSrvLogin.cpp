#include "TavVcl/server/KwSrvLogin.h"

#include <algorithm>
#include <chrono>

#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/foundation/KwText.h"
#include "TavVcl/server/KwDbaSecret.h"
#include "TavVcl/server/KwDico.h"
#include "TavVcl/server/KwLoginGate.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "TavVcl/server/KwPrivateServer.h"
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

TKwDbSettings ProjectDatabaseSettings(TKwServerDico& Dico, TKwAccountKind Kind) {
  for (const TKwDicoHeader& h : Dico.List(dcDataBase)) {
    TKwDicoHeader header;
    std::vector<std::string> infos;
    Dico.Read(h.Key, header, infos);
    TKwDbSettings s = DbaObjectSettings(header, infos, Kind);
    // An object that names no server: the host's own (a MySQL socket).
    if (s.Host.empty()) s.Socket = ServerDefaultDatabase.Socket;
    return s;
  }
  TKwDbSettings s = ServerDefaultDatabase;
  s.Database = Dico.Project();
  return s;
}

TKwDicoHeader ProjectDatabaseObject(TKwServerDico& Dico, std::vector<std::string>& Infos, TKwDbEngine Engine) {
  auto g = Dico.Guard();
  for (const TKwDicoHeader& h : Dico.List(dcDataBase)) {
    TKwDicoHeader header;
    Dico.Read(h.Key, header, Infos);
    return header;
  }
  TKwDicoHeader h;
  h.Kind = dcDataBase;
  h.Name = "DBA" + LowerCase(Dico.Project());
  h.Hint = "Base de données de " + Dico.Project();
  Infos.assign(10, std::string());
  Infos[1] = DbEngineText(Engine);
  return Dico.Write(h, Infos);
}

std::string ProjectPartnerDatabase(TKwServerDico& Dico) {
  std::string partner;
  for (const auto& [name, value] : Dico.ProjectParams())
    if (SameText(name, "MVDATABASENAME")) partner = LowerCase(Trim(value));
  for (const char* own : {"mysql", "performance_schema", "sys", "information_schema"})
    if (partner == own) return std::string();
  return partner;
}

std::unique_ptr<TKwDbBackend> OpenProjectDatabase(const TKwDbSettings& Settings, TKwAccountKind Kind,
                                                  const std::string& Partner) {
  std::unique_ptr<TKwDbBackend> db = CreateDbBackend(Settings.Engine);
  TKwDbSettings engineOnly = Settings;
  engineOnly.Database.clear();
  db->Connect(engineOnly);
  // Before anything runs under the account.
  RequireAccountRights(*db, Settings, Kind, Partner);
  if (!db->DatabaseExists(Settings.Database)) {
    KwServerLog('I', "Database", "Création de la base de données " + Settings.Database);
    db->CreateDatabase(Settings.Database);
  }
  db->UseDatabase(Settings.Database);
  return db;
}

namespace {

constexpr std::string_view kProofPurpose = "logproof";

// What a proof's MAC covers.
std::string ProofText(const std::string& Project, const std::string& UserKey, std::string_view Issued,
                      std::string_view Random) {
  return "1|" + UpperCase(Project) + "|" + UserKey + "|" + std::string(Issued) + "|" + std::string(Random);
}

int64_t UnixSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace

std::string KwIssueLoginProof(const std::string& Project, const std::string& UserKey) {
  // "1.<issued, Unix seconds>.<random>.<MAC>"
  const std::string issued = std::to_string(UnixSeconds());
  const std::string random = KwGeneratePassword(22);
  return "1." + issued + "." + random + "." + KwServerMac(kProofPurpose, ProofText(Project, UserKey, issued, random));
}

std::string KwLoginProofId(std::string_view Proof, const std::string& Project, const std::string& UserKey) {
  if (Proof.size() > 200 || UserKey.empty() || Proof.substr(0, 2) != "1.") return std::string();
  const size_t a = 1, b = Proof.find('.', a + 1), c = b == std::string_view::npos ? b : Proof.find('.', b + 1);
  if (c == std::string_view::npos) return std::string();
  const std::string_view issued = Proof.substr(a + 1, b - a - 1), random = Proof.substr(b + 1, c - b - 1);
  if (issued.empty() || issued.size() > 12 || random.empty() ||
      !std::all_of(issued.begin(), issued.end(), [](char C) { return C >= '0' && C <= '9'; }))
    return std::string();
  const int64_t age = UnixSeconds() - std::stoll(std::string(issued));
  if (age < -300 || age > int64_t{KwLoginProofDays} * 86400) return std::string();
  try {
    if (!KwCheckServerMac(kProofPurpose, ProofText(Project, UserKey, issued, random), Proof.substr(c + 1)))
      return std::string();
  } catch (const std::exception&) {
    return std::string();
  }
  return std::string(random);
}

std::string KwLoginUserKey(TKwServerDico& Dico, const std::string& Project, const std::string& Login) {
  // A name that opens no user is counted too (its refusals must not tell
  // it apart), cut: a guesser's names take no more memory than a user's.
  constexpr size_t kKeptBytes = 128;
  TKwUserRecord user;
  return UpperCase(Project + "/" + (KwFindUser(Dico, Login, user) ? user.Name : Trim(Login).substr(0, kKeptBytes)));
}

namespace {

using TClock = std::chrono::steady_clock;

// The wait before a refusal, on the connection's own thread.
void WaitBeforeRefusal(TServerThread& T, int Ms) {
  const auto until = TClock::now() + std::chrono::milliseconds(Ms);
  while (!T.Terminated()) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - TClock::now()).count();
    if (left <= 0) break;
    Sleep(static_cast<uint32_t>(std::min<int64_t>(left, 100)));
  }
}

// The connection's database as a session of Kind of the project opens it
// (nullptr, logged, when it cannot be had or its account has more rights
// than the session needs); a transaction the connection held is rolled
// back, for Why. Answers the engine of the project's database.
TKwDbEngine OpenSessionDatabase(TServerThread& T, TKwServerDico& Dico, TKwAccountKind Kind, const std::string& Why) {
  // A read left between requests reads on the database it began on.
  T.FinishPendingWork();
  TKwDbSettings settings;
  // Opened the same way again when the connection breaks (its server
  // restarted), the account's rights checked again.
  auto open = [&T, Kind]() {
    std::shared_ptr<TKwServerDico> dico = ConnectionDico(T);
    return OpenProjectDatabase(ProjectDatabaseSettings(*dico, Kind), Kind, ProjectPartnerDatabase(*dico));
  };
  try {
    // On the host's private server a project added since its start gets
    // its accounts here.
    if (TKwPrivateServer* own = TKwPrivateServer::Running()) own->ProvideProject(Dico, true);
    settings = ProjectDatabaseSettings(Dico, Kind);
    SetConnectionDatabase(T, OpenProjectDatabase(settings, Kind, ProjectPartnerDatabase(Dico)), Why, open);
  } catch (const EKwExcessRights& e) {
    SetConnectionDatabase(T, nullptr, Why);
    KwServerLog('E', "Database", "Base de données " + settings.Database + " du projet " + Dico.Project() + " refusée : " + e.Message());
  } catch (const std::exception& e) {
    // Not reached now (its server restarting): tried again at the next request.
    SetConnectionDatabase(T, nullptr, Why, open);
    KwServerLog('E', "Database", "Base de données " + settings.Database + " du projet " + Dico.Project() + " inaccessible : " + e.what());
  }
  return settings.Engine;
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
  // A client of an older version sends no proof.
  const std::string proof = Rq.Eof() ? std::string() : Rq.ReadString();
  std::string from = " depuis " + T.PeerAddress() + " (connexion " + T.ConnectionId() + ")";
  std::string project = FindProject(T, projectAsked);
  TKwLoginGate& gate = KwLoginGate();
  if (project.empty()) {
    T.LogRefusal('W', "Login", "Login de " + login + " refusé : projet inconnu " + projectAsked + from);
    WaitBeforeRefusal(T, gate.Failed(T.PeerAddress(), std::string()));
    throw EKwRefused(KW_LOGIN_UNKNOWNPROJECT, "Projet inconnu : " + projectAsked);
  }
  std::shared_ptr<TKwServerDico> dico = TKwServerDico::Open(T.Server()->ProjectsPath, project);
  // Read before the user: a change made meanwhile is seen at the next request.
  const uint64_t usersVersion = dico->UsersVersion();
  TKwUserRecord named;
  const std::string account = KwLoginUserKey(*dico, project, login);
  const std::string proofId =
      !proof.empty() && KwFindUser(*dico, login, named) ? KwLoginProofId(proof, project, named.Key) : std::string();
  TKwUserRecord user;
  bool verified = false;
  int wait = 0;
  {
    // A login whose peer is gone checks nothing.
    TKwLoginGate::TTurn turn(gate, T.PeerAddress(), account, proofId,
                             [&T] { return T.Terminated() || T.PeerClosed(); });
    if (!turn.Granted()) throw EKwRefused(KW_ERR_SERVER, "Login abandonné : la connexion se ferme");
    verified = KwVerifyUserPassword(*dico, login, password, user);
    if (verified) gate.Succeeded(T.PeerAddress(), account, proofId);
    else wait = gate.Failed(T.PeerAddress(), account, proofId);
  }
  if (!verified) {
    // Never the password.
    T.LogRefusal('W', "Login", "Login de " + login + " sur " + project + " refusé : utilisateur ou mot de passe incorrect" + from);
    WaitBeforeRefusal(T, wait);
    throw EKwRefused(KW_LOGIN_BADCREDENTIALS, "Utilisateur ou mot de passe incorrect");
  }
  const TKwDbEngine engine = OpenSessionDatabase(T, *dico, user.Admin ? akStructure : akRows, "nouvelle identification");
  TServerLogin l;
  l.Logged = true;
  l.Project = project;
  l.LoginName = login;
  l.UserName = user.Hint;
  l.TavUser = user.TavUser;
  l.Admin = user.Admin;
  l.UserKey = user.Key;
  l.UsersVersion = usersVersion;
  T.SetLogin(l);
  KwServerLog('I', "Login", "Login de " + login + " sur " + project + from);

  A.WriteString(user.TavUser);
  A.WriteString(user.Hint);
  A.WriteString(login);
  A.WriteBoolean(user.Admin);
  A.WriteString(user.Vars);
  A.WriteInteger(engine);
  A.WriteString(project);
  for (const std::string& s : ServerLoginSettings) A.WriteString(s);
  A.WriteString(ParamLines(dico->ProjectParams()));
  A.WriteString(ParamLines(dico->UserParams(user.TavUser)));
  A.WriteDouble(Now());
  A.WriteString(KwIssueLoginProof(project, user.Key));
}

}  // namespace

void KwFollowUserFile(TServerThread& T) {
  TServerLogin l = T.Login();
  if (!l.Logged || l.UserKey.empty()) return;
  std::shared_ptr<TKwServerDico> dico = ConnectionDico(T);
  const uint64_t version = dico->UsersVersion();
  if (version == l.UsersVersion) return;
  TKwDicoHeader h;
  std::vector<std::string> infos;
  bool exists = false;
  try {
    exists = dico->FindById(l.UserKey, h) && h.Kind == dcUser;
    if (exists) dico->Read(l.UserKey, h, infos);
  } catch (const EKwRefused&) {
    // Damaged, or no longer sealed: no user.
    exists = false;
  }
  const std::string who = "Connexion " + T.ConnectionId() + " (" + l.LoginName + ")";
  if (!exists) {
    KwServerLog('W', "Users", who + " : utilisateur " + l.TavUser + " supprimé du projet " + l.Project + ", connexion fermée");
    SetConnectionDatabase(T, nullptr, "utilisateur supprimé");
    T.SetLogin(TServerLogin());
    T.DisconnectAfterAnswer();
    throw EKwRefused(KW_ERR_NOTLOGGED, "Votre utilisateur a été supprimé du projet : la connexion est fermée");
  }
  const TKwUserRecord user = KwUserRecord(h, infos);
  if (user.Admin != l.Admin) {
    // A promotion waits for the end of a transaction the client holds (it
    // would be rolled back); a demotion does not.
    if (user.Admin && ConnectionHoldsTransaction(T)) return;
    KwServerLog('I', "Users", who + (user.Admin ? " : nommé administrateur" : " : n'est plus administrateur") +
                                  ", sa session change de compte de base de données");
    OpenSessionDatabase(T, *dico, user.Admin ? akStructure : akRows, "droits de l'utilisateur changés");
  }
  l.Admin = user.Admin;
  l.TavUser = user.TavUser;
  l.UserName = user.Hint;
  l.UsersVersion = version;
  T.SetLogin(l);
}

namespace {

const bool kLoginRegistered = [] {
  RegisterServerMessage(CS_LOGIN, Login, kaAnyone);
  return true;
}();

}  // namespace
