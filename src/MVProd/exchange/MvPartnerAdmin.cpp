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
