// The administration functions of the partner interface.
#include "MVProd/exchange/MvPartnerAdmin.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "MVProd/exchange/MvPartnerCall.h"
#include "MVProd/exchange/MvPartnerCommon.h"
#include "TavVcl/foundation/HvLogger.h"
#include "platform/data/ADODB.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/session/KwSession.h"
#include "platform/os/Files.h"
#include "platform/os/Registry.h"
#include "platform/rtl/IniFiles.h"
#include "MVProd/shell/MvListTools.h"
#include "platform/rtl/SysUtils.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/shell/MvUtils.h"
#include "TavVcl/server/KwLogin2.h"
#include "TavVcl/server/KwUsers.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtProcs.h"

#include <cstdio>
#include <random>

std::string PartnerTraceFile() {
  const std::string folder = UserDataFolder();
  ForceDirectories(folder);
  return folder + "/trace.log";
}

void TestConnexion(const std::string& Params, std::string& Result) {
  try {
    TraceLine(PartnerTraceFile(), "N", "TestConnexion " + MaskPartnerSecret(Params));
  } catch (const std::exception& e) {
    Logger()->Warning("Exchange", std::string("Trace impossible : ") + e.what());
  }
  Result = "RET=NON";
  const std::string connect = ReplaceStr(CallItems(Params).Value("ConnectString"), "|", ";");
  if (Trim(connect).empty()) return;
  try {
    TADOConnection connection;
    connection.ConnectionString = connect;
    connection.Open();
    connection.Close();
    Result = "RET=OK";
  } catch (const std::exception& e) {
    Logger()->Information("Exchange", MaskPartnerSecret(std::string("TestConnexion : ") + e.what()));
  }
}

namespace fs = std::filesystem;

void CopyFolderTree(const std::string& Source, const std::string& Target, const std::string& Project,
                    std::vector<std::string>& Failed) {
  fs::path target(Target);
  std::error_code ec;
  if (!fs::exists(target, ec)) {
    if (SameText(target.filename().string(), "DBAmvprod")) target += "_" + Project;
    fs::create_directories(target, ec);
  }
  for (const auto& entry : fs::directory_iterator(Source, ec)) {
    const fs::path to = target / entry.path().filename();
    if (entry.is_directory(ec)) {
      CopyFolderTree(entry.path().string(), to.string(), Project, Failed);
    } else if (!fs::exists(to, ec)) {
      std::error_code copy;
      fs::copy_file(entry.path(), to, fs::copy_options::skip_existing, copy);
      if (copy) Failed.push_back(entry.path().string());
    }
  }
}


namespace {

constexpr const char* kService = "\\SYSTEM\\CurrentControlSet\\Services\\MySQL50006";

bool PlainProject(const std::string& Name) {
  if (Name.empty() || Name.size() > 50) return false;
  for (char c : Name)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

// Relative (names joined by "/") below Base, each name matched without
// regard to case; the path as it lies on disk, or Base/Relative when some
// name is missing.
std::string FindNoCase(const std::string& Base, const std::string& Relative) {
  fs::path at(Base);
  std::stringstream names(Relative);
  for (std::string name; std::getline(names, name, '/');) {
    fs::path next = at / name;
    std::error_code ec;
    if (!fs::exists(next, ec) && fs::is_directory(at, ec))
      for (const auto& e : fs::directory_iterator(at, ec))
        if (SameText(e.path().filename().string(), name)) {
          next = e.path();
          break;
        }
    at = next;
  }
  return at.string();
}

std::string FirstLine(const std::string& File) {
  std::ifstream in(File, std::ios::binary);
  std::string line;
  std::getline(in, line);
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
  return line;
}

void Trace(const std::string& Mode, const std::string& Line) {
  try {
    TraceLine(PartnerTraceFile(), Mode, Line);
  } catch (const std::exception& e) {
    Logger()->Warning("Exchange", std::string("Trace impossible : ") + e.what());
  }
}

// The first line of the server's DBAmvprod.sym; empty when the service,
// its defaults file or the link is missing.
std::string ReferencePath() {
  TRegistry registry(HKEY_LOCAL_MACHINE);
  if (!registry.OpenKeyReadOnly(kService)) return {};
  Trace("", "1");
  const std::string image = registry.ReadString("ImagePath");
  Trace("", "RepMvProd " + image);
  const std::string upper = UpperCase(image);
  const size_t option = upper.find("DEFAULTS-FILE=");
  const size_t end = upper.find("MY.INI");
  if (option == std::string::npos || end == std::string::npos || end < option + 15) return {};
  const std::string defaults = image.substr(option + 15, end + 6 - (option + 15));
  if (!FileExists(defaults)) return {};
  TIniFile ini(defaults);
  const std::string link = FindNoCase(ini.ReadString("MySqld", "datadir", ""), "DBAmvprod.sym");
  return FileExists(link) ? FirstLine(link) : std::string();
}

struct TAdminRegistrar {
  TAdminRegistrar() {
    SetPartnerFunction("TestConnexion", TestConnexion);
    SetPartnerFunction("ExistBaseVesk", ExistBaseVesk);
    SetPartnerFunction("EXISTUSERVESK", EXISTUSERVESK);
  }
} AdminRegistrar;

}  // namespace

void ExistBaseVesk(const std::string& Params, std::string& Result) {
  Trace("N", "ExisteBaseVesk " + MaskPartnerSecret(Params));
  const std::string project = CallItems(Params).Value("PROJET");
  if (!PlainProject(project)) {
    Result = "RET=NO;MSG=Nom de projet invalide";
    return;
  }
  const std::string database = "MVProd_" + project;
  const std::string reference = ReferencePath();
  const size_t mark = UpperCase(reference).find("MVPROD");
  const size_t parentEnd = UpperCase(reference).find("/MVPROD");
  if (reference.empty() || mark == std::string::npos || parentEnd == std::string::npos) {
    Result = "RET=NO;MSG=Dossier de référence non trouvé";
    return;
  }
  const std::string source = reference.substr(0, mark + 6), parent = reference.substr(0, parentEnd);
  const fs::path sourcePath(source);
  const std::string target =
      FindNoCase(sourcePath.parent_path().string(), sourcePath.filename().string() + "_" + project);
  if (FileExists(FindNoCase(target, "Data/Dba/DBA" + database + "/tblarticle.myd"))) {
    Result = "RET=OK";
    return;
  }
  std::vector<std::string> failed;
  CopyFolderTree(source, target, project, failed);
  if (!failed.empty()) {
    Result = "RET=NO;MSG=Fichier " + failed.front() + " non copié";
    return;
  }
  const std::string dictionary = FindNoCase(target, "Data/Tav/System/Dba/_System.tav");
  if (!FileExists(dictionary)) {
    Result = "RET=NO;MSG=Fichier " + dictionary + " non trouvé";
    return;
  }
  std::string text;
  {
    std::ifstream in(dictionary, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    text = s.str();
  }
  text = ReplaceStr(text, "DBAmvprod~", "DBA" + database + "~");
  text = ReplaceStr(text, "production~", database + "~");
  {
    std::ofstream out(dictionary, std::ios::binary | std::ios::trunc);
    out << text;
  }
  const std::string dataFolder = FindNoCase(parent, "_MySqlData50006");
  const std::string referenceLink = FindNoCase(dataFolder, "DBAmvprod.sym");
  if (!FileExists(referenceLink)) {
    Result = "RET=NO;MSG=Fichier " + referenceLink + " non trouvé";
    return;
  }
  const std::string link = FindNoCase(dataFolder, "DBA" + database + ".sym");
  if (FileExists(link)) DeleteFile(link);
  {
    std::ofstream out(link, std::ios::binary | std::ios::trunc);
    out << FindNoCase(target, "Data/Dba/DBA" + database) << "\r\n";
  }
  if (!FDesignSession) MsgError("pas de connexion");
  Result = "RET=OK";
}

// ---- administrator's password and users ---------------------------------------

namespace {

std::string& AdminPasswordSet() {
  static std::string password;
  return password;
}

std::string NewDicoId() {
  static std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<int> draw(1, 0xFFFFF);
  for (;;) {
    char text[8];
    std::snprintf(text, sizeof text, "%05X", draw(random));
    if (QueryInt64("SELECT COUNT(*) FROM TBLcollaborat WHERE COL_DICOID=%s", {std::string(text)}) == 0) return text;
  }
}

}  // namespace

std::string PartnerAdminPassword() {
  if (!AdminPasswordSet().empty()) return AdminPasswordSet();
  const std::string ini = ClientIniPath();
  if (ini.empty() || !FileExists(ini)) return {};
  return TIniFile(ini).ReadString("Exchange", "DllAdminPassword", "");
}

void SetPartnerAdminPassword(const std::string& Password) { AdminPasswordSet() = Password; }

int64_t PartnerUserInSession(const std::string& User, const std::string& Password, std::string& Error) {
  Error.clear();
  int64_t id = QueryInt64("SELECT COL_ID FROM TBLcollaborat WHERE COL_TIE_ID=0 AND COL_LOGNAME=%s", {User});
  if (id == 0) {
    QueryExec("INSERT INTO TBLcollaborat (COL_TIE_ID, COL_CODE, COL_DESI, COL_LOGNAME, COL_SIT_IDL, COL_DRG_ID) "
              "VALUES (0, %s, %s, %s, 1, 1)",
              {User, User, User});
    id = LastInsertID;
  }
  QueryExec("UPDATE TBLcollaborat SET COL_LOGPSWD=%s WHERE COL_ID=%d", {KwHashPassword(Password), id});
  const std::unique_ptr<TKwQuery> row =
      QueryExec("SELECT COL_DICOID, COL_DESI, COL_LOGNAME FROM TBLcollaborat WHERE COL_ID=%d", {id});
  std::string dicoId = Trim(row->GetValues(0, 0));
  const std::string designation = Trim(row->GetValues(1, 0)), login = Trim(row->GetValues(2, 0));
  const bool added = dicoId.empty();
  if (added) {
    dicoId = NewDicoId();
    QueryExec("UPDATE TBLcollaborat SET COL_DICOID=%s WHERE COL_ID=%d", {dicoId, id});
  }
  const std::string vars = "COLLABORAT_ID=" + dicoId;
  const int answer = added ? AddUser("USR" + dicoId, designation, login, Password, false, vars)
                           : UpdateUser("USR" + dicoId, designation, login, Password, false, vars);
  if (answer != 0) Error = (added ? "ERR=AddUser:" : "ERR=UpdateUser:") + std::to_string(answer);
  return id;
}

void EXISTUSERVESK(const std::string& Params, std::string& Result) {
  const TMvPartnerItems items = CallItems(Params);
  const std::string project = items.Value("PROJET");
  auto refused = [&Result](const std::string& Error) { Result = "COL_ID=0|ERR=" + Error; };
  if (!LOGIN_ADMIN) return refused("Appel réservé aux administrateurs");
  const std::string password = PartnerAdminPassword();
  if (password.empty()) return refused("Mot de passe d'administration (DllAdminPassword) non défini");
  std::string message;
  DllOpenSession(project, "Admin", password, message);
  if (!message.empty()) return refused(message + " Projet " + project);
  struct TClose {
    ~TClose() { DllCloseSession(); }
  } close;
  std::string error;
  const int64_t id = PartnerUserInSession(items.Value("USER"), items.Value("MDP"), error);
  if (!error.empty()) return refused(error);
  Result = "COL_ID=" + std::to_string(id);
}
