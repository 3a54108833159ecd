// Files, folders and system services: the Linux stand-ins behind the
// routines' names (XDG folders, the platform's registry stand-in and named
// locks, CUPS, systemd's login manager, the clock).
#include "TavVcl/foundation/KwSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <x86intrin.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwText.h"
#include "TavVcl/foundation/KwTools_p.h"
#include "platform/gui/DialogHooks.h"
#include "platform/gui/Printers.h"
#include "platform/os/Files.h"
#include "platform/os/NamedLocks.h"
#include "platform/os/Process.h"
#include "platform/os/Registry.h"
#include "platform/os/SysInfo.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

namespace fs = std::filesystem;

bool IsPathDelim(char c) { return c == '/' || c == '\\'; }

std::string WithSlash(std::string Path, bool Slash) { return Slash ? AddSlashDir(Path) : RemoveSlashDir(Path); }

std::string Folder(std::string Path, bool Slash, bool Create) {
  if (Create) ForceDirectories(Path);
  return WithSlash(std::move(Path), Slash);
}

// Folder part ("" when none) and name of a path, either separator.
void SplitPath(std::string_view Path, std::string& Dir, std::string& Name) {
  size_t p = Path.find_last_of("/\\");
  if (p == std::string_view::npos) {
    Dir.clear();
    Name = Path;
  } else {
    Dir = Path.substr(0, p + 1);
    Name = Path.substr(p + 1);
  }
}

std::string Native(std::string_view Path) {
  std::string r(Path);
  for (char& c : r)
    if (c == '\\') c = '/';
  return r;
}

// An absolute path other than the root: what the clearing routines accept.
bool ClearablePath(const std::string& Path) {
  if (Path.empty() || Path[0] != '/') return false;
  std::error_code ec;
  const fs::path p = fs::weakly_canonical(fs::path(Path), ec);
  return !ec && p.has_relative_path();
}

// One value of ~/.config/user-dirs.dirs ("$HOME/Desktop"), else Default.
std::string XdgUserDir(const std::string& Key, const std::string& Default) {
  const std::string home = GetHomeDir();
  std::ifstream in(GetConfigHome() + "/user-dirs.dirs");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(Key + "=", 0) != 0) continue;
    std::string v = Trim(line.substr(Key.size() + 1));
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    if (v.rfind("$HOME", 0) == 0) v = home + v.substr(5);
    if (!v.empty() && v[0] == '/') return v;
  }
  return home + "/" + Default;
}

std::mt19937& Rng() {
  static std::mt19937 rng(std::random_device{}());
  return rng;
}

// The hand-over table of DLLinitialize.
std::vector<std::unique_ptr<TStringList>>& HandOverTable() {
  static auto* table = new std::vector<std::unique_ptr<TStringList>>;
  return *table;
}

// Mutexes of the process, held until it ends.
std::vector<std::unique_ptr<TNamedMutex>>& HeldMutexes() {
  static auto* held = new std::vector<std::unique_ptr<TNamedMutex>>;
  return *held;
}

HKEY RootOfName(const std::string& Name) {
  static const struct { const char* name; HKEY key; } roots[] = {
      {"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},         {"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
      {"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},       {"HKEY_USERS", HKEY_USERS},
      {"HKEY_PERFORMANCE_DATA", HKEY_PERFORMANCE_DATA}, {"HKEY_CURRENT_CONFIG", HKEY_CURRENT_CONFIG}};
  const std::string upper = UpperCase(Name);
  for (const auto& r : roots)
    if (upper == r.name) return r.key;
  return HKEY_DYN_DATA;
}

// Root key and key path of "ROOT\key".
TRegistry RegistryAt(std::string_view Path, std::string& Key) {
  const size_t p = Path.find('\\');
  const std::string root(Path.substr(0, p));
  Key = p == std::string_view::npos ? std::string() : std::string(Path.substr(p + 1));
  return TRegistry(RootOfName(root));
}

const char* const MemFilesKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Tavrix\\MemFiles";

// Runs a program with its arguments and waits; true on exit code 0.
bool RunAndWait(const std::string& Program, std::vector<std::string> Args, std::string* Output = nullptr) {
  try {
    TProcess p;
    p.Program = Program;
    p.Arguments = std::move(Args);
    p.NullInput = true;
    p.CaptureOutput = Output != nullptr;
    p.Start();
    if (!p.WaitFor(30000)) {
      p.Kill();
      return false;
    }
    if (Output) *Output = p.StdOut();
    return p.ExitCode() == 0;
  } catch (const Exception&) {
    return false;
  }
}
}  // namespace

namespace KwToolsDetail {

void Detach(const std::string& Program, std::vector<std::string> Args) {
  try {
    TProcess p;
    p.Program = Program;
    p.Arguments = std::move(Args);
    p.NullInput = true;
    p.Start();
  } catch (const Exception&) {
    // The shell's answer is not checked either.
  }
}

}  // namespace KwToolsDetail

using KwToolsDetail::Detach;

namespace {

// An argument of a desktop entry's Exec line, quoted.
std::string DesktopExecArg(std::string_view Arg) {
  std::string r = "\"";
  for (char c : Arg) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') r += '\\';
    if (c == '%') r += '%';
    r += c;
  }
  return r + "\"";
}

// A desktop entry's string value: backslashes and control characters escaped.
std::string DesktopString(std::string_view S) {
  std::string r;
  for (char c : S) {
    switch (c) {
      case '\\': r += "\\\\"; break;
      case '\n': r += "\\n"; break;
      case '\r': r += "\\r"; break;
      case '\t': r += "\\t"; break;
      default: r += c;
    }
  }
  return r;
}

// A file name that stays inside its folder: separators and control
// characters become "_", leading dots go.
std::string SafeFileName(std::string_view Name) {
  std::string r;
  for (char c : Name) r += (IsPathDelim(c) || static_cast<unsigned char>(c) < 32) ? '_' : c;
  while (!r.empty() && r[0] == '.') r.erase(0, 1);
  return r.empty() ? "entry" : r;
}

bool WriteDesktopEntry(std::string_view Name, std::string_view Command, bool Once) {
  const std::string dir = GetConfigHome() + "/autostart";
  if (!ForceDirectories(dir)) return false;
  const std::string file = dir + "/" + SafeFileName(Name) + ".desktop";
  std::string script(Command);
  if (Once) script += "; rm -f -- '" + StringReplace(file, "'", "'\\''", true) + "'";
  std::ofstream out(file, std::ios::trunc);
  out << "[Desktop Entry]\nType=Application\nName=" << DesktopString(Name)
      << "\nExec=/bin/sh -c " << DesktopString(DesktopExecArg(script)) << "\nX-GNOME-Autostart-enabled=true\n";
  out.close();
  return static_cast<bool>(out);
}

}  // namespace

std::string GetApplicationDir(bool WithSlashDir) {
  std::string dir, name;
  SplitPath(GetExecutablePath(), dir, name);
  return WithSlash(dir, WithSlashDir);
}

std::string GetWindowsDir(bool WithSlashDir) { return WithSlash(GetConfigHome() + "/tavrix", WithSlashDir); }
std::string GetSystemDir(bool WithSlashDir) { return WithSlash("/etc/tavrix", WithSlashDir); }
std::string GetPrinterDriverDir(bool WithSlashDir) { return WithSlash("/usr/share/ppd", WithSlashDir); }
std::string GetWindowsTemp(bool WithSlashDir) { return WithSlash(GetTempDir(), WithSlashDir); }

std::string GetDesktopDir(bool WithSlashDir) {
  return Folder(XdgUserDir("XDG_DESKTOP_DIR", "Desktop"), WithSlashDir, true);
}
std::string GetMyDocumentsDir(bool WithSlashDir) {
  return Folder(XdgUserDir("XDG_DOCUMENTS_DIR", "Documents"), WithSlashDir, true);
}
std::string GetStartMenuDir(bool WithSlashDir) {
  const std::string data = GetEnvironmentVariable("XDG_DATA_HOME");
  return Folder((data.empty() ? GetHomeDir() + "/.local/share" : data) + "/applications", WithSlashDir, true);
}

std::string GetIniPath(std::string_view FileName) {
  for (const std::string& dir : {GetApplicationDir(true), GetWindowsDir(true)})
    if (FileExists(dir + std::string(FileName))) return dir;
  return GetSystemDir(true);
}

std::string AddSlashDir(std::string_view Path) {
  if (Path.empty() || IsPathDelim(Path.back())) return std::string(Path);
  return std::string(Path) + "/";
}

std::string RemoveSlashDir(std::string_view Path) {
  size_t n = Path.size();
  while (n > 1 && IsPathDelim(Path[n - 1])) --n;
  return std::string(Path.substr(0, n));
}

std::string DoubleSlash(std::string_view S) { return StringReplace(S, "\\", "\\\\", true); }

std::string PathCombine(std::initializer_list<std::string_view> Parts) {
  std::string r;
  for (std::string_view part : Parts) {
    if (r.empty()) {
      r = part;
      continue;
    }
    while (!part.empty() && IsPathDelim(part.front())) part.remove_prefix(1);
    if (part.empty()) continue;
    while (!r.empty() && IsPathDelim(r.back())) r.pop_back();
    r += '/';
    r += part;
  }
  return r;
}

std::string UrlCombine(std::initializer_list<std::string_view> Parts) {
  std::string r;
  bool first = true;
  for (std::string_view part : Parts) {
    if (!first && (r.empty() || r.back() != '/')) r += '/';
    r += part;
    first = false;
  }
  return r;
}

bool CreateDirectories(std::string_view Path) { return !Path.empty() && ForceDirectories(Native(Path)); }

std::string TempFileName(std::string_view AFolder, std::string_view Prefix, std::string_view Extension) {
  std::string ext(Extension);
  if (ext.empty() || ext == ".") ext = ".tmp";
  else if (ext[0] != '.') ext = "." + ext;
  const std::string folder = AFolder.empty() ? GetWindowsTemp(true) : AddSlashDir(Native(AFolder));
  const int digits = std::max(4, 8 - Length(Prefix));
  int error = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string random = IntToHex(Rng()(), digits).substr(0, digits);
    const std::string name = folder + std::string(Prefix) + random + ext;
    error = FileCreateNew(name);
    if (error == 0) return name;
    if (error != EEXIST) break;
  }
  throw EFCreateError(Format("Impossible de créer un fichier temporaire dans %s (%s)",
                             {folder, std::string(std::strerror(error))}));
}

bool CopyFileTo(std::string_view Source, std::string_view Target, bool FailIfExists) {
  return CopyFile(Native(Source), Native(Target), FailIfExists);
}

bool CopieDossiers(std::string_view Source, std::string_view Target) {
  const std::string src = RemoveSlashDir(Native(Source)), dst = RemoveSlashDir(Native(Target));
  if (src.empty() || dst.empty() || !DirectoryExists(src) || !ForceDirectories(dst)) return false;
  bool ok = true;
  for (const TSearchRec& f : FindFiles(src, "*", ffFiles | ffDirectories | ffHidden)) {
    if (f.IsDirectory) ok = CopieDossiers(src + "/" + f.Name, dst + "/" + f.Name) && ok;
    else ok = CopyFile(src + "/" + f.Name, dst + "/" + f.Name, false) && ok;
  }
  return ok;
}

bool DeleteDossiers(std::string_view AFolder) {
  const std::string dir = RemoveSlashDir(Native(AFolder));
  if (!ClearablePath(dir) || !DirectoryExists(dir)) return false;
  bool ok = true;
  for (const TSearchRec& f : FindFiles(dir, "*", ffFiles | ffDirectories | ffHidden)) {
    const std::string path = dir + "/" + f.Name;
    if (f.IsDirectory) ok = DeleteDossiers(path) && RemoveDir(path) && ok;
    else ok = DeleteFile(path) && ok;
  }
  return ok;
}

bool KillDirectory(std::string_view AFolder) {
  const std::string dir = RemoveSlashDir(Native(AFolder));
  if (!ClearablePath(dir) || !DirectoryExists(dir)) return false;
  for (const TSearchRec& f : FindFiles(dir, "*", ffFiles | ffDirectories)) {
    const std::string path = dir + "/" + f.Name;
    if (f.IsDirectory) KillDirectory(path);
    else DeleteFile(path);
  }
  return RemoveDir(dir);
}

bool DeleteFiles(std::string_view PathAndMask) {
  std::string dir, mask;
  SplitPath(Native(PathAndMask), dir, mask);
  dir = RemoveSlashDir(dir);
  if (!ClearablePath(dir)) return false;
  if (mask.empty()) mask = "*.*";
  bool ok = true;
  for (const TSearchRec& f : FindFiles(dir, mask, ffFiles | ffHidden)) ok = DeleteFile(dir + "/" + f.Name) && ok;
  return ok;
}

namespace {

struct TSearchSpec {
  std::vector<std::string> Include, Exclude;
  std::string Root;
  bool SubFolders = false, Total = false, Info = false;
  TDateTime From = 0, To = 0;
  bool HasDates = false;
};

// A mask or folder: quoted up to the closing quote, else up to the next space.
std::string SpecWord(std::string_view S, size_t& i) {
  if (i < S.size() && S[i] == '=') ++i;
  std::string r;
  if (i < S.size() && S[i] == '"') {
    const size_t end = S.find('"', i + 1);
    r = S.substr(i + 1, end == std::string_view::npos ? std::string_view::npos : end - i - 1);
    i = end == std::string_view::npos ? S.size() : end + 1;
  } else {
    const size_t end = S.find(' ', i);
    r = S.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i);
    i = end == std::string_view::npos ? S.size() : end;
  }
  return r;
}

TSearchSpec ParseSearchSpec(std::string_view S) {
  TSearchSpec spec;
  TDateTime d1 = 0, d2 = 0;
  size_t i = 0;
  while (i < S.size()) {
    const char c = S[i++];
    if (c == '+' || c == '-') {
      std::string mask = SpecWord(S, i);
      if (!mask.empty()) (c == '+' ? spec.Include : spec.Exclude).push_back(std::move(mask));
    } else if (c == '/' && i < S.size()) {
      const char sw = static_cast<char>(toupper(static_cast<unsigned char>(S[i++])));
      if (sw == 'S') spec.SubFolders = true;
      else if (sw == 'T') spec.Total = true;
      else if (sw == 'I') spec.Info = true;
      else if (sw == 'R') spec.Root = SpecWord(S, i);
      else if (sw == 'D' && i < S.size() && (S[i] == '1' || S[i] == '2')) {
        const char which = S[i++];
        if (i < S.size() && S[i] == '=') ++i;
        const size_t end = std::min(S.find(' ', i), S.size());
        const TDateTime d = DateOf(StrToDate(S.substr(i, end - i)));
        (which == '1' ? d1 : d2) = d;
        i = end;
      }
    }
  }
  if (spec.Include.empty()) spec.Include.push_back("*.*");
  if (spec.Root.empty()) {
    std::error_code ec;
    spec.Root = fs::current_path(ec).string();
  }
  spec.Root = AddSlashDir(Native(spec.Root));
  if (d1 != 0 || d2 != 0) {
    spec.HasDates = true;
    if (d1 == 0) d1 = d2;
    if (d2 == 0) d2 = Date();
    if (d1 > d2) std::swap(d1, d2);
    spec.From = d1;
    spec.To = d2;
  }
  return spec;
}

void SearchFolder(const TSearchSpec& Spec, const std::string& Relative, TStringList& Out, int64_t& Total) {
  const std::string dir = Spec.Root + Relative;
  std::vector<std::string> excluded;
  for (const std::string& mask : Spec.Exclude)
    for (const TSearchRec& f : FindFiles(RemoveSlashDir(dir), mask, ffFiles | ffHidden))
      excluded.push_back(f.Name);
  for (const std::string& mask : Spec.Include) {
    for (const TSearchRec& f : FindFiles(RemoveSlashDir(dir), mask, ffFiles | ffHidden)) {
      bool skip = false;
      for (const std::string& x : excluded) skip = skip || SameText(x, f.Name);
      const TDateTime day = DateOf(f.Time);
      if (skip || (Spec.HasDates && (day < Spec.From || day > Spec.To))) continue;
      std::string line = dir + f.Name;
      if (Spec.Info) line += "|" + IntToStr(f.Size) + "|" + FormatDateTime(LOC_DATE_FORMAT, f.Time);
      Out.Add(line);
      Total += f.Size;
    }
  }
  if (!Spec.SubFolders) return;
  for (const TSearchRec& d : FindFiles(RemoveSlashDir(dir), "*", ffDirectories))
    if (d.IsDirectory) SearchFolder(Spec, Relative + d.Name + "/", Out, Total);
}

}  // namespace

std::unique_ptr<TStringList> SearchFiles(std::string_view Spec) {
  auto list = std::make_unique<TStringList>();
  if (Trim(Spec).empty()) return list;
  const TSearchSpec spec = ParseSearchSpec(Spec);
  int64_t total = 0;
  SearchFolder(spec, "", *list, total);
  list->Sort();
  if (spec.Total) list->Insert(0, IntToStr(total));
  return list;
}

bool LoadHvFile(std::string_view FileName, TStrings& List) {
  try {
    List.LoadFromFile(Native(FileName));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool SaveHvFile(std::string_view FileName, const TStrings& List) {
  std::string text;
  for (int i = 0; i < List.Count(); ++i) text += List[i] + "\r\n";
  std::ofstream out(Native(FileName), std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  return static_cast<bool>(out);
}

bool BootReplaceFile(std::string_view Target, std::string_view Source) {
  if (Target.empty()) return DeleteFile(Native(Source));
  return MoveFile(Native(Source), Native(Target), true);
}

bool CheckForMutexes(std::string_view Names) {
  const auto names = LoadLig(Names, ",");
  for (int i = 0; i < names->Count(); ++i)
    if (!(*names)[i].empty() && TNamedMutex::Exists((*names)[i])) return true;
  return false;
}

bool CreateMutex(std::string_view Name) {
  auto mutex = std::make_unique<TNamedMutex>(std::string(Name));
  const bool existed = mutex->AlreadyExisted();
  HeldMutexes().push_back(std::move(mutex));
  return !existed;
}

bool MonoInstance(std::string_view Name, bool Silent) {
  if (CreateMutex(Name)) return true;
  if (!Silent) MsgError("L'application %s est déjà en cours d'utilisation !", {std::string(Name)});
  if (DialogHooks().TerminateApplication) DialogHooks().TerminateApplication();
  return false;
}

std::string RegReadDef(std::string_view KeyPath, std::string_view ValueName, std::string_view Default) {
  std::string key;
  TRegistry reg = RegistryAt(KeyPath, key);
  if (!reg.OpenKeyReadOnly("\\" + key)) return std::string(Default);
  return reg.ReadString(std::string(ValueName));
}

void WriteMemFile(std::string_view Name, std::string_view Text) {
  std::string key;
  TRegistry reg = RegistryAt(MemFilesKey, key);
  if (reg.OpenKey("\\" + key, true)) reg.WriteString(std::string(Name), std::string(Text));
}

std::string ReadMemFile(std::string_view Name) {
  try {
    std::string key;
    TRegistry reg = RegistryAt(MemFilesKey, key);
    if (!reg.OpenKey("\\" + key, true)) return std::string();
    return reg.ReadString(std::string(Name));
  } catch (const Exception&) {
    return std::string();
  }
}

void ReleaseMemFile() {
  std::string key;
  TRegistry reg = RegistryAt(MemFilesKey, key);
  reg.DeleteKey("\\" + key);
}

bool RunOnStartup(std::string_view Name, std::string_view Command, bool Once) {
  return WriteDesktopEntry(Name, Command, Once);
}

bool AutoRun(std::string_view Name, std::string_view Command) { return WriteDesktopEntry(Name, Command, false); }

void Run(std::string_view FileName, std::string_view Parameters, std::string_view Verb, int /*ShowMode*/) {
  const std::string file = Native(FileName);
  std::vector<std::string> args;
  const auto items = LoadLig(Parameters, "~");
  for (int i = 0; i < items->Count(); ++i) args.push_back((*items)[i]);
  if (SameText(Verb, "print")) {
    Detach("lp", {"--", file});
  } else if (args.empty() && (Verb.empty() || SameText(Verb, "open")) && access(file.c_str(), X_OK) != 0) {
    Detach("xdg-open", {file});
  } else {
    Detach(file, std::move(args));
  }
}

bool SetPrivilege(std::string_view /*Name*/, bool /*Enable*/) { return true; }

bool WinLogOff() {
  const std::string session = GetEnvironmentVariable("XDG_SESSION_ID");
  return !session.empty() && RunAndWait("loginctl", {"terminate-session", session});
}
bool WinShutDown() { return RunAndWait("systemctl", {"poweroff"}); }
bool WinReboot() { return RunAndWait("systemctl", {"reboot"}); }

std::string GetDefaultPrinter() {
  const std::string name = DefaultPrinterName();
  if (name.empty()) return std::string();
  return name + (FilePrinterFolder(name).empty() ? ",cups," : ",file,") + name;
}

bool SetDefaultPrinter(std::string_view Name, bool IsDeviceEntry) {
  std::string name(Name);
  if (IsDeviceEntry) name = name.substr(0, name.find(','));
  name = Trim(name);
  return !name.empty() && SetDefaultPrinterName(name);
}

TWindowOS WindowOS() { return Windows_XX; }
bool IsWin95Family() { return false; }

bool NetConnected() {
  std::ifstream in("/proc/net/route");
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    // Interface, destination, gateway, flags (1: up).
    std::istringstream fields(line);
    std::string iface, destination, gateway, flags;
    fields >> iface >> destination >> gateway >> flags;
    if (destination == "00000000" && (StrToIntDef("$" + flags, 0) & 1)) return true;
  }
  return false;
}

std::string CreateGUID() {
  uint8_t b[16];
  for (int i = 0; i < 16; i += 4) {
    const uint32_t v = Rng()();
    for (int k = 0; k < 4; ++k) b[i + k] = static_cast<uint8_t>(v >> (8 * k));
  }
  b[6] = static_cast<uint8_t>((b[6] & 0x0F) | 0x40);
  b[8] = static_cast<uint8_t>((b[8] & 0x3F) | 0x80);
  std::string r = "{";
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) r += '-';
    r += IntToHex(b[i], 2);
  }
  return r + "}";
}

uint64_t GetCpuClockCycleCount() { return __rdtsc(); }

int GetCPUSpeed() {
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const auto t0 = std::chrono::steady_clock::now();
  const uint64_t c0 = __rdtsc();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const uint64_t c1 = __rdtsc();
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count();
  return us > 0 ? static_cast<int>((c1 - c0) / static_cast<uint64_t>(us)) : 0;
}

int DLLinitialize(std::string_view Parameters) {
  auto& table = HandOverTable();
  size_t slot = 0;
  while (slot < table.size() && table[slot]) ++slot;
  if (slot == table.size()) table.emplace_back();
  table[slot] = std::make_unique<TStringList>();
  table[slot]->Assign(*PAR_GLOBAL);
  const auto items = LoadLig(Parameters, ";", 0, false);
  for (int i = 0; i < items->Count(); ++i) {
    const std::string& item = (*items)[i];
    const size_t eq = item.find('=');
    if (eq != std::string::npos) PAR_S.PutItem(Trim(item.substr(0, eq)), item.substr(eq + 1));
  }
  return static_cast<int>(slot) + 1;
}

void DLLfinalize(int Handle) {
  auto& table = HandOverTable();
  if (Handle < 1 || static_cast<size_t>(Handle) > table.size() || !table[Handle - 1])
    throw EArgumentException(Format("DLLfinalize: handle %d was not given out", {Handle}));
  PAR_GLOBAL->Assign(*table[Handle - 1]);
  table[Handle - 1].reset();
}

TDateTime GetSystemTime() { return ReadSystemClockUtc(); }
TDateTime GetLocalTime() { return ReadSystemClockLocal(); }

bool SetSystemTime(TDateTime Value) {
  std::string error;
  return SetSystemClockUtc(Value, error);
}

bool SetLocalTime(TDateTime Value) {
  std::string error;
  return SetSystemClockLocal(Value, error);
}
