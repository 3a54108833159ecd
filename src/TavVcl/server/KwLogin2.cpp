#include "TavVcl/server/KwLogin2.h"

#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/server/HvVersionInfos.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "TavVcl/server/KwSckt.h"
#include "platform/os/Sockets.h"
#include "platform/os/Files.h"
#include "platform/os/Registry.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysUtils.h"

int ConnectToRereviru(TKwClientSocket* Socket, const std::string& Service) {
  if (!Socket->Connected()) {
    try {
      Socket->Open();
    } catch (const EKwSocketError& e) {
      KwServerLog('E', "Server", e.Message());
      return e.ErrorCode;
    }
  }
  TKwMessage request, answer;
  request.Prepare(CS_CONNECT);
  request.WriteString(Service);
  request.WriteString(Sockets::HostName());
  request.WriteString(TVersionInfosHelper::ToString(ApplicationVersionInfos().Version(), vpBuild));
  request.WriteBoolean(Socket->Compression);
  request.WriteInteger(KW_PROTOCOL_VERSION);
  TDateTime sent = Now();
  int r = Socket->Exchange(request, answer);
  if (r != 0) {
    if (r != KW_ERR_CONNECTIONLOST && r != KW_ERR_NOTCONNECTED && r != KW_ERR_TIMEOUT) {
      std::string text = answer.PeekTag() == kwtString ? answer.ReadString() : std::string();
      KwServerLog('E', "Server", "Connexion refusée par le serveur : " + text);
    }
    Socket->Close();
    return r;
  }
  try {
    Socket->SetConnectionId(answer.ReadString());
    Socket->SetCompressed(answer.ReadBoolean());
    double serverNow = answer.ReadDouble();
    if (answer.PeekTag() == kwtString) answer.ReadString();  // the server's program version
    // A server of the first protocol sends no version.
    int32_t protocol = answer.PeekTag() == kwtInteger ? answer.ReadInteger() : 1;
    if (protocol != KW_PROTOCOL_VERSION) {
      KwServerLog('E', "Server",
                  Format("Connexion refusée : protocole %d du serveur, %d de ce programme ; mettez à jour le "
                         "programme %s",
                         {protocol, KW_PROTOCOL_VERSION,
                          protocol < KW_PROTOCOL_VERSION ? std::string("serveur") : std::string("client")}));
      Socket->Close();
      return KW_ERR_REFUSED;
    }
    Socket->ServerTimeOffset = serverNow - (sent + Now()) / 2;
  } catch (const EKwProtocolError& e) {
    KwServerLog('E', "Server", "Réponse de connexion illisible : " + e.Message());
    Socket->Close();
    return KW_ERR_CONNECTIONLOST;
  }
  return 0;
}

// ---- login ------------------------------------------------------------------

std::string LOGIN_USER, LOGIN_PASSWORD, LOGIN_PROJECT, LOGIN_TAVUSER;
bool LOGIN_ADMIN = false;
std::string LOGIN_USERVARS;
std::string LOGIN_MAILSENDERURL, LOGIN_MAILREMOTEURL, LOGIN_MAILLOGINUSERID, LOGIN_MAILLOGINPASSWORD,
    LOGIN_MAILLOGINDOMAIN, LOGIN_MAILPRNOUT, LOGIN_MAILFAXUSER, LOGIN_FAXSTATIONID;
std::string LOGIN_CAPTION;
std::string TAVCLIENT_INI = "TavClient.ini";
ILoginDialog* LoginDialog = nullptr;

namespace {

void ReadClientIni(TKwClientSocket* Socket) {
  if (TAVCLIENT_INI.empty() || !FileExists(TAVCLIENT_INI)) return;
  TIniFile ini(TAVCLIENT_INI);
  Socket->Host = ini.ReadString("TavClient", "Host", Socket->Host);
  Socket->Port = ini.ReadInteger("TavClient", "Port", Socket->Port);
  Socket->Compression = ini.ReadBool("TavClient", "Compression", Socket->Compression);
}

// Name=value lines (or pairs separated by Sep) into Info.
void AddPairs(TUserInfo* Info, const std::string& Text, char Sep) {
  if (!Info) return;
  size_t start = 0;
  while (start < Text.size()) {
    size_t end = Sep ? Text.find(Sep, start) : Text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = Text.size();
    std::string pair = Text.substr(start, end - start);
    size_t eq = pair.find('=');
    if (eq != std::string::npos && eq > 0) Info->SetValue(pair.substr(0, eq), pair.substr(eq + 1));
    start = end + 1;
  }
}

// Where this workstation keeps the proof of its last login of User on
// Project of the socket's server (the current user's store, private to
// her), and the value's name there.
const char* const kProofKey = "Software\\Tavrix\\LoginProofs";
std::string ProofName(const TKwClientSocket* Socket, const std::string& Project, const std::string& User) {
  return LowerCase(Socket->Host) + ":" + std::to_string(Socket->Port) + "/" + UpperCase(Trim(Project)) + "/" +
         UpperCase(Trim(User));
}

std::string KeptProof(const TKwClientSocket* Socket, const std::string& Project, const std::string& User) {
  try {
    TRegistry reg(HKEY_CURRENT_USER);
    if (reg.OpenKeyReadOnly(kProofKey)) return reg.ReadString(ProofName(Socket, Project, User));
  } catch (const std::exception&) {
    // No store: the login goes without.
  }
  return std::string();
}

void KeepProof(const TKwClientSocket* Socket, const std::string& Project, const std::string& User,
               const std::string& Proof) {
  if (Proof.empty()) return;
  try {
    TRegistry reg(HKEY_CURRENT_USER);
    if (reg.OpenKey(kProofKey, true)) reg.WriteString(ProofName(Socket, Project, User), Proof);
  } catch (const std::exception& e) {
    KwServerLog('W', "Login", std::string("Preuve de connexion non gardée : ") + e.what());
  }
}

int SendLogin(TKwClientSocket* Socket, const std::string& User, const std::string& Password,
              const std::string& Project, std::string& Error) {
  std::string projectParams, userParams;
  TKwMessage request, answer;
  request.Prepare(CS_LOGIN);
  request.WriteString(Project);
  request.WriteString(User);
  request.WriteString(Password);
  // The proof of this workstation's last login of the user: her login
  // passes guesses of her name from her address (docs/host.md).
  if (const std::string proof = KeptProof(Socket, Project, User); !proof.empty()) request.WriteString(proof);
  int r = Socket->Exchange(request, answer);
  if (r != 0) {
    Error = answer.PeekTag() == kwtString ? answer.ReadString() : std::string();
    KwServerLog('W', "Login", "Login de " + User + " sur " + Project + " refusé (" + std::to_string(r) + ") : " + Error);
    return r;
  }
  try {
    std::string tavUser = answer.ReadString();
    answer.ReadString();  // display name
    std::string loginName = answer.ReadString();
    bool admin = answer.ReadBoolean();
    std::string vars = answer.ReadString();
    answer.ReadInteger();  // engine
    std::string project = answer.ReadString();
    std::string* settings[] = {&LOGIN_MAILSENDERURL,   &LOGIN_MAILREMOTEURL, &LOGIN_MAILLOGINUSERID,
                               &LOGIN_MAILLOGINPASSWORD, &LOGIN_MAILLOGINDOMAIN, &LOGIN_MAILPRNOUT,
                               &LOGIN_MAILFAXUSER,     &LOGIN_FAXSTATIONID};
    for (std::string* s : settings) *s = answer.ReadString();
    projectParams = answer.ReadString();
    userParams = answer.ReadString();
    answer.ReadDouble();  // server now
    // A server of an older version gives no proof.
    if (answer.PeekTag() == kwtString) KeepProof(Socket, Project, User, answer.ReadString());
    LOGIN_USER = loginName;
    LOGIN_PASSWORD = Password;
    LOGIN_PROJECT = project;
    LOGIN_TAVUSER = tavUser;
    LOGIN_ADMIN = admin;
    LOGIN_USERVARS = vars;
  } catch (const EKwProtocolError& e) {
    Error = "Réponse de login illisible : " + e.Message();
    KwServerLog('E', "Login", Error);
    return KW_ERR_CONNECTIONLOST;
  }
  if (USERINFO) {
    USERINFO->SetValue("USER", LOGIN_USER);
    USERINFO->SetValue("PASSWORD", LOGIN_PASSWORD);
    USERINFO->SetValue("PROJECT", LOGIN_PROJECT);
    USERINFO->SetValue("TAVUSER", LOGIN_TAVUSER);
  }
  AddPairs(USERINFO, LOGIN_USERVARS, '\x06');
  AddPairs(USERINFO, userParams, 0);
  AddPairs(APPINFO, projectParams, 0);
  return 0;
}

int Connected(TKwClientSocket* Socket, const std::string& Kind) {
  if (Socket->Connected() && !Socket->ConnectionId().empty()) return 0;
  ReadClientIni(Socket);
  return ConnectToRereviru(Socket, Kind);
}

}  // namespace

int TransparentLoginProject(TKwClientSocket* Socket, const std::string& User, const std::string& Password,
                            const std::string& Kind, const std::string& Project) {
  if (int r = Connected(Socket, Kind)) return r;
  std::string error;
  return SendLogin(Socket, User, Password, Project, error);
}

int LoginProject(TKwClientSocket* Socket, const std::string& Project) {
  if (!LoginDialog) return KW_LOGIN_CANCELLED;
  if (int r = Connected(Socket, "Project")) return r;
  std::string project = Project, user = LOGIN_USER, password, error;
  int r = KW_LOGIN_CANCELLED;
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (!LoginDialog->Execute(LOGIN_CAPTION, error, project, user, password)) return KW_LOGIN_CANCELLED;
    // The server closes a connection that has not logged in within
    // seconds: one it closed while the dialog was shown is opened again.
    if (int c = Connected(Socket, "Project")) return c;
    r = SendLogin(Socket, user, password, project, error);
    if (r == KW_ERR_CONNECTIONLOST || r == KW_ERR_NOTCONNECTED) {
      Socket->Close();
      if (int c = Connected(Socket, "Project")) return c;
      r = SendLogin(Socket, user, password, project, error);
    }
    if (r == 0) return 0;
    if (r == KW_ERR_CONNECTIONLOST || r == KW_ERR_NOTCONNECTED || r == KW_ERR_TIMEOUT) return r;
  }
  return r;
}

std::string DossierBDRKey(const std::string& Folder) { return "Software\\MERVALTO\\DATABASE\\" + Trim(Folder); }

std::string GetNomBaseFromDossierBDR(const std::string& Folder) {
  std::string base, server, dbms;
  if (!Trim(Folder).empty()) {
    TRegistry reg(HKEY_CURRENT_USER);
    if (reg.OpenKeyReadOnly(DossierBDRKey(Folder))) {
      base = reg.ReadString("Database");
      server = reg.ReadString("ServerName");
      dbms = reg.ReadString("DBMS");
    }
  }
  return base + "|" + server + "|" + dbms;
}
