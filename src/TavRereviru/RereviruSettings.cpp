#include "RereviruSettings.h"

#include <arpa/inet.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "TavVcl/foundation/HvLogger.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSystem.h"
#include "TavVcl/server/KwDicoFile.h"
#include "TavVcl/server/KwFax.h"
#include "TavVcl/server/KwMySql.h"
#include "TavVcl/server/KwSqlGuard.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/IniFiles.h"

TRereviruSettings RereviruSettings;

namespace {
std::string Upper(std::string S) {
  for (char& C : S) C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
  return S;
}

int ReadInt(TMemIniFile& Ini, const char* Section, const char* Key, int Default) {
  std::string V = Ini.ReadString(Section, Key, "");
  size_t B = V.find_first_not_of(' '), E = V.find_last_not_of(' ');
  if (B == std::string::npos) return Default;
  V = V.substr(B, E - B + 1);
  try {
    size_t Pos = 0;
    long long N = std::stoll(V, &Pos);
    if (Pos == V.size() && N >= INT32_MIN && N <= INT32_MAX) return static_cast<int>(N);
  } catch (...) {
  }
  throw ERereviruSettings("Clé " + std::string(Section) + "/" + Key + " : \"" + V + "\" n'est pas un nombre entier");
}

// The mail password lives beside the .ini in a file only its owner reads.
std::string MailPassword(TMemIniFile& Ini, const std::string& IniName) {
  std::string SecretFile = IniName + ".secret";
  std::string InIni = Ini.ReadString("TavMailServer", "LoginPassword", "");
  if (!InIni.empty()) {
    WriteFileAtomic(SecretFile, InIni);
    Ini.DeleteKey("TavMailServer", "LoginPassword");
    Ini.UpdateFile();
    Logger()->Warning("Rereviru", "Le mot de passe de messagerie était en clair dans " + IniName + " : déplacé dans " +
                                 SecretFile + " (lisible par son seul propriétaire)");
    return InIni;
  }
  std::ifstream F(SecretFile);
  std::string Value;
  std::getline(F, Value, '\0');
  return Value;
}
}  // namespace

std::string IniSwitch(const std::vector<std::string>& Args, bool& Found) {
  for (const auto& A : Args) {
    size_t P = Upper(A).find("/I:");
    if (P != std::string::npos) {
      Found = true;
      return A.substr(P + 3);
    }
  }
  Found = false;
  return {};
}

std::string RereviruIniName(const std::vector<std::string>& Args) {
  REREVIRU_INIPATH.clear();
  bool Found;
  std::string Name = IniSwitch(Args, Found);
  if (Found) {
    if (!Name.empty() && std::filesystem::exists(Name)) return Name;
    return GetIniPath("TavRereviru.ini") + Name;
  }
  REREVIRU_INIPATH = GetIniPath("TavRereviru.ini");
  return REREVIRU_INIPATH + "TavRereviru.ini";
}

void LoadRereviruSettings(const std::string& IniName) {
  TMemIniFile Ini(IniName);
  RereviruSettings.LibMySql = Ini.ReadString("TavRereviru", "LibMySql", "");
  if (!RereviruSettings.LibMySql.empty()) MySqlFileName = RereviruSettings.LibMySql;
  int Port = ReadInt(Ini, "TavRereviru", "Port", 3132);
  if (Port < 1 || Port > 65535) throw ERereviruSettings("Clé TavRereviru/Port : " + std::to_string(Port) + " hors de 1..65535");
  REREVIRU_CNXPORT = Port;
  REREVIRU_PRJPATH = AddSlashDir(Ini.ReadString("TavRereviru", "ProjectPath", ""));
  REREVIRU_D32PATH = AddSlashDir(Ini.ReadString("TavRereviru", "CompilerPath", ""));
  REREVIRU_LIBPATH = AddSlashDir(Ini.ReadString("TavRereviru", "LibraryPath", ""));
  REREVIRU_SCHPATH = AddSlashDir(Ini.ReadString("TavRereviru", "SchedulerPath", ""));
  RereviruSettings.ListenAddress = Ini.ReadString("TavRereviru", "ListenAddress", "");
  in_addr Addr{};
  if (!RereviruSettings.ListenAddress.empty() && inet_pton(AF_INET, RereviruSettings.ListenAddress.c_str(), &Addr) != 1)
    throw ERereviruSettings("Clé TavRereviru/ListenAddress : \"" + RereviruSettings.ListenAddress +
                            "\" n'est pas une adresse IPv4");
  if (std::string Dir = Ini.ReadString("TavRereviru", "MySqlDataDir", ""); !Dir.empty()) MySqlDataDir = Dir;
  auto ReadLimit = [&](const char* Key, int Default) {
    int V = ReadInt(Ini, "TavRereviru", Key, Default);
    if (V < 0) throw ERereviruSettings("Clé TavRereviru/" + std::string(Key) + " : " + std::to_string(V) + " négatif");
    return V;
  };
  RereviruSettings.IdleTimeout = ReadLimit("IdleTimeout", 3600);
  RereviruSettings.RequestTimeout = ReadLimit("RequestTimeout", 60);
  RereviruSettings.MaxConnections = ReadLimit("MaxConnections", 1000);
  RereviruSettings.PasswordChecks = ReadLimit("PasswordChecks", 0);
  RereviruSettings.TransactionIdleTimeout = ReadLimit("TransactionIdleTimeout", 120);
  RereviruSettings.FrameBudget = ReadLimit("FrameBudget", 512);
  RereviruSettings.LoginTimeout = ReadLimit("LoginTimeout", 10);
  RereviruSettings.LoginConnectionsPerAddress = ReadLimit("LoginConnectionsPerAddress", 4);
  RereviruSettings.StringLocksPerConnection = ReadLimit("StringLocksPerConnection", 20000);
  RereviruSettings.StringLocks = ReadLimit("StringLocks", 100000);
  RereviruSettings.ExeAllowed.clear();
  std::string Allowed = Ini.ReadString("TavRereviru", "ExeAllowed", "");
  for (size_t Start = 0; Start <= Allowed.size();) {
    size_t P = Allowed.find(';', Start);
    if (P == std::string::npos) P = Allowed.size();
    if (P > Start) RereviruSettings.ExeAllowed.push_back(Allowed.substr(Start, P - Start));
    Start = P + 1;
  }
  RereviruSettings.DataEngine = Upper(Ini.ReadString("TavRereviru", "DataEngine", ""));
  // The setting selects the session's engine; any other value leaves it as
  // the run time set it.
  if (RereviruSettings.DataEngine == "SQLSERVER") SessionEngine = deSqlServer;
  else if (RereviruSettings.DataEngine == "MYSQL") SessionEngine = deMySql;
  RereviruSettings.SqlServer = SessionEngine == deSqlServer;
  RereviruSettings.PrivateServer = !RereviruSettings.SqlServer && RereviruSettings.LibMySql.empty() && !MySqlDataDir.empty();
  RereviruSettings.MySqlPort = ReadInt(Ini, "TavRereviru", "MySqlPort", 0);
  if (RereviruSettings.MySqlPort < 0 || RereviruSettings.MySqlPort > 65535)
    throw ERereviruSettings("Clé TavRereviru/MySqlPort : " + std::to_string(RereviruSettings.MySqlPort) +
                            " hors de 0..65535");
  const int Check = ReadInt(Ini, "TavRereviru", "ClientSqlCheck", 1);
  if (Check != 0 && Check != 1)
    throw ERereviruSettings("Clé TavRereviru/ClientSqlCheck : " + std::to_string(Check) + " (0 ou 1)");
  RereviruSettings.ClientSqlCheck = Check == 1;
  // Without the check the engine's rights are the only wall: the embedded
  // server has no accounts, the host reads no grants on SQL Server, and on
  // another MariaDB or MySQL server a session may change its account's
  // password (the host's own server refuses it, KwPrivateServer.h).
  if (!RereviruSettings.ClientSqlCheck && !RereviruSettings.PrivateServer)
    throw ERereviruSettings("Clé TavRereviru/ClientSqlCheck=0 refusée : sans la vérification du SQL, seuls les "
                            "droits des comptes du serveur MariaDB privé de l'hôte arrêtent un utilisateur (pas le "
                            "serveur embarqué, ni SQL Server, ni un autre serveur, où une session changerait le mot "
                            "de passe de son compte)");
  KwClientSqlCheck = RereviruSettings.ClientSqlCheck;

  REREVIRU_FAXTRYC = ReadInt(Ini, "TavFaxServer", "TryCount", 3);
  REREVIRU_FAXTRYD = ReadInt(Ini, "TavFaxServer", "TryDelay", 60);
  REREVIRU_FAXPRNO = Ini.ReadString("TavFaxServer", "PrinterOut", "");
  REREVIRU_FAXPORT = Ini.ReadString("TavFaxServer", "ModemPort", "Com1");
  REREVIRU_FAXPREF = Ini.ReadString("TavFaxServer", "Prefix", "");
  REREVIRU_FAXINTL = Ini.ReadString("TavFaxServer", "IntlPlus", "00");
  REREVIRU_FAXSDID = Ini.ReadString("TavFaxServer", "SenderID", "");
  REREVIRU_FAXCLAS = Ini.ReadString("TavFaxServer", "ModemClass", "Auto");
  REREVIRU_FAXHEAD = Ini.ReadString("TavFaxServer", "HeaderLine", "Télécopie envoyée par $I avec TavExchange le $D à $T");
  REREVIRU_FAXINIT = Ini.ReadString("TavFaxServer", "ModemInit", "");
  REREVIRU_FAXDAYS = ReadInt(Ini, "TavFaxServer", "ViewDaysLimit", 0);
  FaxSenderCommand = Ini.ReadString("TavFaxServer", "SenderCommand", "");

  REREVIRU_MELPRNI = Ini.ReadString("TavMailServer", "PrinterIn", "");
  REREVIRU_MELPRNO = Ini.ReadString("TavMailServer", "PrinterOut", "");
  REREVIRU_MELLOGU = Ini.ReadString("TavMailServer", "LoginUserID", "");
  REREVIRU_MELLOGP = MailPassword(Ini, IniName);
  REREVIRU_MELLOGD = Ini.ReadString("TavMailServer", "LoginDomain", "");
  REREVIRU_MELRURL = Ini.ReadString("TavMailServer", "RemoteURL", "");
  REREVIRU_MELSURL = Ini.ReadString("TavMailServer", "SenderURL", "");
  REREVIRU_MELDAYS = ReadInt(Ini, "TavMailServer", "ViewDaysLimit", 0);
  REREVIRU_MELNEW2 = Ini.ReadBool("TavMailServer", "KwInetSenMail", false);

  TStringList Params;
  Ini.ReadSectionValues("TavParams", Params);
  for (int I = 0; I < Params.Count(); ++I) APPINFO->List().Add(Params[I]);

  if (REREVIRU_PRJPATH.empty()) throw ERereviruSettings("Clé TavRereviru/ProjectPath vide : aucun dossier de projets");
  if (!std::filesystem::is_directory(REREVIRU_PRJPATH))
    throw ERereviruSettings("Dossier de projets " + REREVIRU_PRJPATH + " introuvable");
}

std::string TrayText(const std::string& Version, int Port, bool SqlServer) {
  return "TavRereviru - version " + Version + " P:" + std::to_string(Port) + "\r" + (SqlServer ? "SqlServer" : "MySql");
}

std::string TrayHint(const std::string& TrayText, int Count, const std::string& Database) {
  return TrayText + " - Cnx: " + std::to_string(Count) + (Database.empty() ? "" : " - " + Database);
}

std::string StatusLine(const std::string& Hint) {
  std::string Line;
  bool InRun = false;
  for (char C : Hint) {
    bool Control = static_cast<unsigned char>(C) < 0x20 || C == 0x7F;
    if (Control && !InRun) Line += " / ";
    else if (!Control) Line += C;
    InRun = Control;
  }
  return Line;
}
