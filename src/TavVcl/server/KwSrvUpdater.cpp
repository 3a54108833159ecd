#include "TavVcl/server/KwSrvUpdater.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "TavVcl/foundation/KwEncoding.h"
#include "TavVcl/server/KwClientUpdater.h"
#include "TavVcl/server/KwDico.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "TavVcl/server/KwServerDico.h"
#include "platform/os/Files.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

namespace fs = std::filesystem;

namespace {

bool Hidden(const std::string& Name) { return Name.empty() || Name[0] == '.' || Name[0] == '#'; }

// The number of a version folder's name, -1 when it is not "V" + digits.
int VersionOfFolder(const std::string& Name) {
  if (Name.size() < 2 || Name.size() > 10 || (Name[0] != 'V' && Name[0] != 'v')) return -1;
  for (size_t i = 1; i < Name.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(Name[i]))) return -1;
  long long n = std::stoll(Name.substr(1));
  return n > 2147483647 ? -1 : static_cast<int>(n);
}

// The program's folder under Update, its name matched case ignored.
fs::path ProgramFolder(TServerThread& T, const std::string& ExeName) {
  std::vector<std::string> parts;
  if (!SplitRelativePath(ExeName, parts) || parts.size() != 1 || Hidden(ExeName))
    throw EKwRefused(KW_UPDATE_BADNAME, "Nom de programme invalide : " + ExeName);
  fs::path root = fs::path(ConnectionDico(T)->Folder()) / "Update";
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(root, ec))
    if (e.is_directory() && SameText(e.path().filename().string(), ExeName)) return e.path();
  throw EKwRefused(KW_UPDATE_NOPROGRAM, "Aucune version de " + ExeName);
}

// The newest version folder (number -1 when none), or the one of Number.
fs::path VersionFolder(const fs::path& Program, int& Number, bool Newest) {
  fs::path found;
  int best = -1;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(Program, ec)) {
    int n = VersionOfFolder(e.path().filename().string());
    if (n < 0 || !e.is_directory()) continue;
    if (Newest ? n > best : n == Number) {
      best = n;
      found = e.path();
    }
  }
  if (Newest) Number = best;
  return found;
}

int32_t PackedDateOf(const fs::path& File) {
  TDateTime d = 0;
  return FileAge(File.string(), d) ? DateTimeToPackedDate(d) : 0;
}

bool ReadFileBytes(const fs::path& File, std::string& Content) {
  std::ifstream in(File, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  Content = bytes.str();
  return in || in.eof();
}

void ListFiles(const fs::path& Folder, const std::string& Prefix, std::vector<std::string>& Files) {
  std::vector<fs::directory_entry> entries;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(Folder, ec)) entries.push_back(e);
  std::sort(entries.begin(), entries.end(), [](const auto& A, const auto& B) { return A.path() < B.path(); });
  for (const auto& e : entries) {
    std::string name = e.path().filename().string();
    if (Hidden(name) || e.is_symlink()) continue;
    if (e.is_directory())
      ListFiles(e.path(), Prefix + name + "/", Files);
    else if (e.is_regular_file())
      Files.push_back(Prefix + name + "|" + std::to_string(PackedDateOf(e.path())));
  }
}

void CheckVersion(TServerThread& T, TKwMessage& Rq, TKwMessage& A) {
  TVersionInfos running;
  running.Major = static_cast<uint16_t>(Rq.ReadInteger());
  running.Minor = static_cast<uint16_t>(Rq.ReadInteger());
  running.Release = static_cast<uint16_t>(Rq.ReadInteger());
  running.Build = static_cast<uint16_t>(Rq.ReadInteger());
  std::string exe = Rq.ReadString();
  Rq.ReadString();  // channel
  fs::path program;
  try {
    program = ProgramFolder(T, exe);
  } catch (const EKwRefused& e) {
    if (e.Result != KW_UPDATE_NOPROGRAM) throw;
    A.WriteBoolean(false);  // nothing published for it
    return;
  }
  int newest = -1;
  fs::path folder = VersionFolder(program, newest, true);
  if (newest <= UpdateVersionNumber(running)) {
    A.WriteBoolean(false);
    return;
  }
  std::vector<std::string> files;
  ListFiles(folder, std::string(), files);
  A.WriteBoolean(true);
  A.WriteInteger(newest);
  A.WriteString(UpdateVersionText(newest));
  A.WriteInteger(static_cast<int32_t>(files.size()));
  for (const std::string& f : files) A.WriteString(f);
  for (const std::string& f : files) {
    std::string path = f.substr(0, f.find('|')), content;
    for (char& c : path)
      if (c == '/') c = static_cast<char>(fs::path::preferred_separator);
    if (!ReadFileBytes(folder / path, content))
      throw EKwRefused(KW_UPDATE_NOFILE, "Lecture impossible : " + f.substr(0, f.find('|')));
    A.WriteInt64(static_cast<int64_t>(content.size()));
    A.WriteString(Sha256Hex(content));
  }
}

void DownloadFile(TServerThread& T, TKwMessage& Rq, TKwMessage& A) {
  int version = Rq.ReadInteger();
  std::string exe = Rq.ReadString();
  std::string path = Rq.ReadString();
  fs::path folder = VersionFolder(ProgramFolder(T, exe), version, false);
  if (folder.empty()) throw EKwRefused(KW_UPDATE_NOFILE, Format("Version %d de %s introuvable", {version, exe}));
  std::vector<std::string> parts;
  if (!SplitRelativePath(path, parts)) throw EKwRefused(KW_UPDATE_BADNAME, "Chemin invalide : " + path);
  fs::path file = folder;
  for (const std::string& p : parts) {
    if (Hidden(p)) throw EKwRefused(KW_UPDATE_BADNAME, "Chemin invalide : " + path);
    file /= p;
  }
  // No link may lead out of the version folder.
  std::error_code ec;
  fs::path real = fs::canonical(file, ec), base = fs::canonical(folder);
  auto rel = real.lexically_relative(base);
  if (ec || !fs::is_regular_file(real) || rel.empty() || *rel.begin() == "..")
    throw EKwRefused(KW_UPDATE_NOFILE, "Fichier " + path + " introuvable dans la version " + std::to_string(version));
  std::string content;
  if (!ReadFileBytes(real, content)) throw EKwRefused(KW_UPDATE_NOFILE, "Lecture impossible : " + path);
  TMemoryStream m;
  m.WriteBuffer(content.data(), static_cast<int64_t>(content.size()));
  A.WriteStream(&m);
  A.WriteInt64(static_cast<int64_t>(CRC64(content.data(), static_cast<int>(content.size()))));
  A.WriteInteger(PackedDateOf(real));
}

const bool kUpdaterRegistered = [] {
  RegisterUpdaterMessages();
  return true;
}();

}  // namespace

void RegisterUpdaterMessages() {
  RegisterServerMessage(CS_CHECKVERSION, CheckVersion);
  RegisterServerMessage(CS_DOWNLOADFILE, DownloadFile);
}

std::string UpdateVersionText(int Number) {
  std::string s = Format("%.6d", {Number});
  if (s.size() == 6) return "V " + s.substr(0, 2) + "." + s.substr(2, 2) + "." + s.substr(4, 2);
  return "V" + std::to_string(Number);
}
