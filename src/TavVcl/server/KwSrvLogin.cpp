#include "TavVcl/server/KwSrvLogin.h"

#include "TavVcl/server/KwDico.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "TavVcl/server/KwSrvDatabase.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

std::function<bool(const std::string&, const std::string&, const std::string&, TKwLoginUser&)> ServerCheckUser;
std::function<bool(const std::string&, TKwDbSettings&)> ServerProjectDatabase;
TKwDbSettings ServerDefaultDatabase;
std::function<std::string(const std::string&)> ServerProjectParams;
std::array<std::string, LOGIN_SETTING_COUNT> ServerLoginSettings;

TKwDbSettings ProjectDatabaseSettings(const std::string& Project) {
  TKwDbSettings s;
  if (!ServerProjectDatabase || !ServerProjectDatabase(Project, s)) {
    s = ServerDefaultDatabase;
    s.Database = Project;
  }
  if (s.Database.empty()) s.Database = Project;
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
  return db;
}

namespace {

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
    throw EKwRefused(KW_LOGIN_UNKNOWNPROJECT, "Projet inconnu : " + projectAsked);
  }
  TKwLoginUser user;
  if (!ServerCheckUser || !ServerCheckUser(project, login, password, user)) {
    // Never the password.
    KwServerLog('W', "Login", "Login de " + login + " sur " + project + " refusé : utilisateur ou mot de passe incorrect" + from);
    throw EKwRefused(KW_LOGIN_BADCREDENTIALS, "Utilisateur ou mot de passe incorrect");
  }
  TKwDbSettings settings = ProjectDatabaseSettings(project);
  try {
    SetConnectionDatabase(T, OpenProjectDatabase(settings));
  } catch (const Exception& e) {
    SetConnectionDatabase(T, nullptr);
    KwServerLog('E', "Database", "Base de données " + settings.Database + " du projet " + project + " inaccessible : " + e.Message());
  }
  TServerLogin l;
  l.Logged = true;
  l.Project = project;
  l.LoginName = login;
  l.UserName = user.UserName;
  l.TavUser = user.TavUser;
  l.Admin = user.Admin;
  T.SetLogin(l);
  KwServerLog('I', "Login", "Login de " + login + " sur " + project + from);

  A.WriteString(user.TavUser);
  A.WriteString(user.UserName);
  A.WriteString(login);
  A.WriteBoolean(user.Admin);
  A.WriteString(user.UserVars);
  A.WriteInteger(settings.Engine);
  A.WriteString(project);
  for (const std::string& s : ServerLoginSettings) A.WriteString(s);
  A.WriteString(ServerProjectParams ? ServerProjectParams(project) : std::string());
  A.WriteString(user.UserParams);
  A.WriteDouble(Now());
}

const bool kRegistered = [] {
  RegisterServerMessage(CS_LOGIN, Login, kaAnyone);
  return true;
}();

}  // namespace
