#include "TavVcl/server/KwServerDico.h"

#include <algorithm>
#include <filesystem>
#include <random>
#include <system_error>

#include "TavVcl/server/KwDbaSecret.h"
#include "TavVcl/server/KwDico.h"
#include "TavVcl/server/KwDicoFile.h"
#include "TavVcl/server/KwDicoTav.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "TavVcl/server/KwStringLocks.h"
#include "TavVcl/server/KwUsers.h"
#include "platform/os/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

void WriteDicoHeader(TKwMessage& Msg, const TKwDicoHeader& H) {
  Msg.WriteInteger(H.Kind);
  Msg.WriteString(H.Key);
  Msg.WriteString(H.Name);
  Msg.WriteString(H.Hint);
  Msg.WriteString(H.Prefix);
  Msg.WriteString(H.Parent);
  Msg.WriteString(H.Text3);
  Msg.WriteDouble(H.Date);
  Msg.WriteBoolean(H.ColumnsChanged);
  Msg.WriteBoolean(H.TavFormat);
}

TKwDicoHeader ReadDicoHeader(TKwMessage& Msg) {
  TKwDicoHeader H;
  int kind = Msg.ReadInteger();
  if (!ValidDicoCategory(kind)) throw EKwProtocolError(Format("Type d'objet inconnu : %d", {kind}));
  H.Kind = static_cast<TKwDicoCategory>(kind);
  H.Key = Msg.ReadString();
  H.Name = Msg.ReadString();
  H.Hint = Msg.ReadString();
  H.Prefix = Msg.ReadString();
  H.Parent = Msg.ReadString();
  H.Text3 = Msg.ReadString();
  H.Date = Msg.ReadDouble();
  H.ColumnsChanged = Msg.ReadBoolean();
  H.TavFormat = Msg.ReadBoolean();
  return H;
}

namespace {
constexpr std::string_view kDicoLockSpace = "DICO:";
}  // namespace

std::string DicoEditLockName(const std::string& Project, const std::string& Id) {
  return std::string(kDicoLockSpace) + UpperCase(Project) + ":" + UpperCase(Id);
}

bool IsDicoEditLockName(std::string_view Name) {
  const std::string name = Trim(std::string(Name));
  return name.size() >= kDicoLockSpace.size() && SameText(name.substr(0, kDicoLockSpace.size()), kDicoLockSpace);
}

// ---- parameter files ----------------------------------------------------------------

std::string DicoInfo(const std::vector<std::string>& Infos, size_t Index) {
  return Index < Infos.size() ? Infos[Index] : std::string();
}

void SetDicoInfo(std::vector<std::string>& Infos, size_t Index, std::string Value) {
  if (Infos.size() <= Index) Infos.resize(Index + 1);
  Infos[Index] = std::move(Value);
}

TKwParams ReadParamFile(const std::string& FileName) {
  TKwParams params;
  if (!FileExists(FileName)) return params;
  int n = 0;
  for (const std::string& line : SplitDicoLines(ReadFileText(FileName))) {
    ++n;
    if (Trim(line).empty()) continue;
    size_t eq = line.find('=');
    if (eq == std::string::npos || eq == 0)
      throw EKwDicoError(Format("%s, ligne %d : \"nom=valeur\" attendu", {FileName, n}));
    params.emplace_back(line.substr(0, eq), line.substr(eq + 1));
  }
  return params;
}

void WriteParamFile(const std::string& FileName, const TKwParams& Params) {
  std::string text;
  for (const auto& p : Params) {
    if (p.first.empty() || p.first.find_first_of("=\r\n") != std::string::npos ||
        p.second.find_first_of("\r\n") != std::string::npos)
      throw EKwDicoError("Paramètre invalide : " + p.first);
    text += p.first + "=" + p.second + "\r\n";
  }
  size_t slash = FileName.rfind('/');
  if (slash != std::string::npos) ForcePrivateDirectories(FileName.substr(0, slash));
  WriteFileAtomic(FileName, text);
}

// ---- the project dictionary ------------------------------------------------------------

namespace {

bool IsPlainFileName(const std::string& S) {
  if (S.empty() || S == "." || S == "..") return false;
  return std::none_of(S.begin(), S.end(), [](char c) { return c == '/' || c == '\\' || static_cast<unsigned char>(c) < 32; });
}

struct TDicoRegistry {
  std::mutex Lock;
  std::map<std::string, std::weak_ptr<TKwServerDico>> Items;
};

// Never destroyed: connections that end while the program's static objects
// are destroyed still release their dictionaries.
TDicoRegistry& DicoRegistry() {
  static auto* r = new TDicoRegistry;
  return *r;
}

[[noreturn]] void NotFound(std::string_view What) {
  throw EKwRefused(KW_ERR_OBJECTNOTFOUND, "Objet introuvable : " + std::string(What));
}

}  // namespace

int LoadServerObjects(TKwServerDico& Server, TKwDictionary& Dico, int Kind) {
  int n = 0;
  for (const TKwDicoHeader& h : Server.List()) {
    if (Kind >= 0 && h.Kind != Kind) continue;
    TKwDicoHeader header;
    std::vector<std::string> infos;
    Server.Read(h.Key, header, infos);
    std::unique_ptr<TKwDicoObject> o = NewDicoObject(&Dico, header.Kind);
    o->SetHeader(header);
    o->SetInfos(std::move(infos));
    o->SetLoaded(true);
    Dico.AddObject(std::move(o));
    ++n;
  }
  return n;
}

std::shared_ptr<TKwServerDico> TKwServerDico::Open(const std::string& ProjectsPath, const std::string& Project) {
  if (!IsPlainFileName(Project)) throw EKwDicoError("Nom de projet invalide : " + Project);
  std::string name = Project;
  for (const TSearchRec& r : FindFiles(ProjectsPath, "*", ffDirectories))
    if (r.IsDirectory && SameText(r.Name, Project)) {
      name = r.Name;
      break;
    }
  std::string base = ProjectsPath;
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  std::string folder = base + "/" + name;
  TDicoRegistry& reg = DicoRegistry();
  std::lock_guard<std::mutex> g(reg.Lock);
  auto& slot = reg.Items[folder];
  std::shared_ptr<TKwServerDico> dico = slot.lock();
  if (!dico) {
    dico = std::make_shared<TKwServerDico>(folder);
    slot = dico;
  }
  for (auto it = reg.Items.begin(); it != reg.Items.end();)
    it = it->second.expired() ? reg.Items.erase(it) : std::next(it);
  return dico;
}

TKwServerDico::TKwServerDico(std::string Folder) : FFolder(std::move(Folder)) {}

TKwServerDico::~TKwServerDico() = default;

std::string TKwServerDico::Project() const { return FFolder.substr(FFolder.rfind('/') + 1); }

std::string TKwServerDico::ObjectFile(const TKwDicoHeader& H) const {
  if (H.TavFormat) {
    auto it = FTavFiles.find(H.Key);
    if (it != FTavFiles.end()) return it->second;
  }
  return FFolder + "/Dico/" + DicoKindPrefix(H.Kind) + "/" + H.Key + KW_DICO_EXT;
}

std::string TKwServerDico::IndexFile() const { return FFolder + "/Dico/_System.hv"; }

void TKwServerDico::EnsureLoaded() {
  if (FLoaded) return;
  FHeaders.clear();
  FCache.clear();
  FIgnoredUsers.clear();
  FDamaged.clear();
  if (LoadIndex()) {
    CheckIndexedUsers();
  } else {
    int dropped = 0;
    ScanFiles(dropped);
    if (!FHeaders.empty()) SaveIndex();
  }
  ScanTavFiles();
  FLoaded = true;
}

bool TKwServerDico::AcceptUser(const TKwDicoHeader& Header, const std::vector<std::string>& Infos,
                               const std::string& File) {
  if (FSealing || KwUserSealed(Project(), Header, Infos)) return true;
  KwServerLog('E', "Dico", "Utilisateur " + Header.Name + " (" + File +
                               ") ignoré : il n'a pas été écrit par ce serveur (voir TavRereviruAdmin sealusers)");
  if (std::find(FIgnoredUsers.begin(), FIgnoredUsers.end(), File) == FIgnoredUsers.end()) FIgnoredUsers.push_back(File);
  return false;
}

// The index names its user objects; only those whose files carry the seal
// stay, read and cached.
void TKwServerDico::CheckIndexedUsers() {
  for (auto it = FHeaders.begin(); it != FHeaders.end();) {
    if (it->second.Kind != dcUser) {
      ++it;
      continue;
    }
    const std::string file = ObjectFile(it->second);
    try {
      TKwDicoHeader stored;
      std::vector<std::string> infos;
      ReadObjectFile(it->second, stored, infos);
      if (AcceptUser(stored, infos, file)) {
        it->second = stored;
        FCache[it->first] = std::move(infos);
        ++it;
        continue;
      }
    } catch (const EKwRefused&) {
      // Logged with the file's name.
    }
    it = FHeaders.erase(it);
  }
}

bool TKwServerDico::LoadIndex() {
  std::string file = IndexFile();
  if (!FileExists(file)) return false;
  try {
    std::vector<std::string> lines = SplitDicoLines(ReadFileText(file));
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    // The last line counts the entries: a cut index is rebuilt.
    int count = -1;
    if (lines.empty() || !TryStrToInt(lines.back(), count) || count != static_cast<int>(lines.size()) - 1)
      throw EKwDicoError("index tronqué");
    lines.pop_back();
    for (const std::string& l : lines) {
      TKwDicoHeader h;
      if (!DicoLineToHeader(l, h)) throw EKwDicoError("entrée illisible");
      FHeaders[h.Key] = h;
    }
    return true;
  } catch (const EKwDicoError& e) {
    KwServerLog('W', "Dico", file + " : " + e.Message() + ", reconstruit depuis les fichiers");
    FHeaders.clear();
    return false;
  }
}

void TKwServerDico::SaveIndex() {
  std::string text;
  // Old-format objects are found again by their files at every load.
  int64_t count = 0;
  for (const auto& h : FHeaders)
    if (!h.second.TavFormat) text += DicoHeaderToLine(h.second) + "\r\n", ++count;
  text += IntToStr(count) + "\r\n";
  ForcePrivateDirectories(FFolder + "/Dico");
  WriteFileAtomic(IndexFile(), text);
}

void TKwServerDico::NoteDamage(const std::string& File, std::string Key, const std::string& Message) {
  TKwDicoDamage d;
  d.File = File;
  d.Key = std::move(Key);
  d.Message = Message;
  // The name the file itself gives, when its name line can be read.
  try {
    for (const std::string& line : SplitDicoLines(ReadFileText(File)))
      if (StartsStr("[HN]", line)) {
        d.Name = line.substr(4);
        break;
      }
  } catch (const EKwDicoError&) {
  }
  FDamaged.push_back(std::move(d));
}

void TKwServerDico::ScanFiles(int& Dropped) {
  for (int k = 0; k < KwDicoCategoryCount; ++k) {
    TKwDicoHeader probe;
    probe.Kind = static_cast<TKwDicoCategory>(k);
    std::string folder = FFolder + "/Dico/" + DicoKindPrefix(probe.Kind);
    for (const TSearchRec& r : FindFiles(folder, std::string("*") + KW_DICO_EXT, ffFiles)) {
      std::string file = folder + "/" + r.Name;
      try {
        TKwDicoHeader h;
        std::vector<std::string> infos;
        DicoTextToObject(ReadFileText(file), h, infos);
        std::string expected = h.Key + KW_DICO_EXT;
        if (h.Kind != probe.Kind || !IsDicoIdentifier(h.Key, h.Kind) || r.Name != expected)
          throw EKwDicoError("identifiant " + h.Key + " ne correspond pas au fichier");
        if (h.Kind == dcUser && !AcceptUser(h, infos, file)) continue;
        FHeaders[h.Key] = h;
      } catch (const EKwDicoError& e) {
        ++Dropped;
        KwServerLog('E', "Dico", "Fichier " + file + " ignoré : " + e.Message());
        NoteDamage(file, r.Name.substr(0, r.Name.size() - std::string_view(KW_DICO_EXT).size()), e.Message());
      }
    }
    // An object's entry that is no file to read (a link to nothing, a
    // folder) is damaged too, not an object that is gone.
    std::error_code ec;
    for (const std::filesystem::directory_entry& e : std::filesystem::directory_iterator(folder, ec)) {
      const std::string name = e.path().filename().string();
      if (name.size() <= 3 || !SameText(name.substr(name.size() - 3), KW_DICO_EXT) || name[0] == '.') continue;
      std::error_code fe;
      if (std::filesystem::is_regular_file(e.path(), fe)) continue;
      ++Dropped;
      KwServerLog('E', "Dico", "Fichier " + e.path().string() + " ignoré : ce n'est pas un fichier lisible");
      NoteDamage(e.path().string(), name.substr(0, name.size() - 3), "ce n'est pas un fichier lisible");
    }
  }
}

// Old files lie beside the line-format ones, in their kind's folder. One
// named by a free identifier of its kind keeps it; any other gets one made
// from its file name, the same at every scan of the same files.
void TKwServerDico::ScanTavFiles() {
  FTavFiles.clear();
  for (int k = 0; k < KwDicoCategoryCount; ++k) {
    TKwDicoCategory kind = static_cast<TKwDicoCategory>(k);
    std::string folder = FFolder + "/Dico/" + DicoKindPrefix(kind);
    std::vector<std::string> names;
    for (const TSearchRec& r : FindFiles(folder, "*", ffFiles))
      if (r.Name.size() > 4 && SameText(r.Name.substr(r.Name.size() - 4), KW_DICO_TAV_EXT)) names.push_back(r.Name);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
      std::string file = folder + "/" + name;
      try {
        TKwDicoHeader h;
        h.Kind = kind;
        h.TavFormat = true;
        std::vector<std::string> infos;
        DicoTavTextToObject(ReadFileText(file), h, infos);
        bool clash = std::any_of(FHeaders.begin(), FHeaders.end(), [&](const auto& e) {
          return e.second.Kind == kind && SameText(e.second.Name, h.Name);
        });
        if (clash) {
          KwServerLog('W', "Dico", "Fichier " + file + " ignoré : l'objet " + h.Name + " existe au nouveau format");
          continue;
        }
        // An old file holds no seal: its user waits for TavRereviruAdmin sealusers.
        if (kind == dcUser && !AcceptUser(h, infos, file)) continue;
        std::string stem = name.substr(0, name.size() - 4);
        if (IsDicoIdentifier(stem, kind) && !FHeaders.count(stem)) {
          h.Key = stem;
        } else {
          uint32_t v = 2166136261u;
          for (char c : UpperCase(name)) v = (v ^ static_cast<unsigned char>(c)) * 16777619u;
          do h.Key = DicoIdKind(kind) + IntToHex(v++ & 0xFFFFF, 5);
          while (FHeaders.count(h.Key));
        }
        FileAge(file, h.Date);
        FHeaders[h.Key] = h;
        FCache[h.Key] = std::move(infos);
        FTavFiles[h.Key] = file;
      } catch (const EKwDicoError& e) {
        KwServerLog('E', "Dico", "Fichier " + file + " ignoré : " + e.Message());
        NoteDamage(file, name.substr(0, name.size() - 4), e.Message());
      }
    }
  }
}

std::vector<TKwDicoHeader> TKwServerDico::List() { return List(-1); }

std::vector<TKwDicoHeader> TKwServerDico::List(int Kind) {
  auto g = Guard();
  EnsureLoaded();
  std::vector<TKwDicoHeader> list;
  for (const auto& h : FHeaders)
    if (Kind < 0 || h.second.Kind == Kind) list.push_back(h.second);
  std::sort(list.begin(), list.end(), [](const TKwDicoHeader& a, const TKwDicoHeader& b) {
    if (a.Kind != b.Kind) return a.Kind < b.Kind;
    return AnsiCompareText(a.Name, b.Name) < 0;
  });
  return list;
}

bool TKwServerDico::FindByName(std::string_view Name, int Kind, TKwDicoHeader& Header) {
  auto g = Guard();
  EnsureLoaded();
  for (const auto& h : FHeaders)
    if ((Kind < 0 || h.second.Kind == Kind) && SameText(h.second.Name, Name)) {
      Header = h.second;
      return true;
    }
  return false;
}

bool TKwServerDico::FindById(std::string_view Id, TKwDicoHeader& Header) {
  auto g = Guard();
  EnsureLoaded();
  for (const auto& h : FHeaders)
    if (SameText(h.first, Id)) {
      Header = h.second;
      return true;
    }
  return false;
}

void TKwServerDico::Read(std::string_view Id, TKwDicoHeader& Header, std::vector<std::string>& Infos) {
  auto g = Guard();
  if (!FindById(Id, Header)) NotFound(Id);
  auto cached = FCache.find(Header.Key);
  if (cached != FCache.end()) {
    Infos = cached->second;
    return;
  }
  TKwDicoHeader stored;
  ReadObjectFile(Header, stored, Infos);
  if (stored.Kind == dcUser && !AcceptUser(stored, Infos, ObjectFile(Header))) {
    // Changed behind the server's back since the load.
    ++FUsersVersion;
    FHeaders.erase(Header.Key);
    Infos.clear();
    NotFound(Id);
  }
  FHeaders[Header.Key] = stored;
  Header = stored;
  FCache[Header.Key] = Infos;
}

void TKwServerDico::ForEach(int Kind,
                            const std::function<void(const TKwDicoHeader&, const std::vector<std::string>&)>& Visit) {
  auto g = Guard();
  EnsureLoaded();
  // A read may drop the object it reads (a user changed behind the server's back).
  std::vector<std::string> keys;
  for (const auto& h : FHeaders)
    if (h.second.Kind == Kind) keys.push_back(h.first);
  for (const std::string& key : keys) {
    auto cached = FCache.find(key);
    if (cached == FCache.end()) {
      TKwDicoHeader header;
      std::vector<std::string> infos;
      try {
        Read(key, header, infos);
      } catch (const EKwRefused&) {
        continue;
      }
      cached = FCache.find(key);
    }
    auto header = FHeaders.find(key);
    if (cached != FCache.end() && header != FHeaders.end()) Visit(header->second, cached->second);
  }
}

void TKwServerDico::ReadObjectFile(const TKwDicoHeader& Header, TKwDicoHeader& Stored, std::vector<std::string>& Infos) {
  std::string file = ObjectFile(Header);
  Stored = Header;
  try {
    if (Header.TavFormat) DicoTavTextToObject(ReadFileText(file), Stored, Infos);
    else DicoTextToObject(ReadFileText(file), Stored, Infos);
    if (Stored.Key != Header.Key || Stored.Kind != Header.Kind)
      throw EKwDicoError("identifiant " + Stored.Key + " ne correspond pas au fichier");
  } catch (const EKwDicoError& e) {
    KwServerLog('E', "Dico", "Fichier " + file + " : " + e.Message());
    throw EKwRefused(KW_ERR_DICOFILE, "Fichier " + file + " endommagé : " + e.Message());
  }
}

std::string TKwServerDico::NewKey(TKwDicoCategory Kind) {
  static thread_local std::mt19937 rng{std::random_device{}()};
  for (;;) {
    TKwDicoHeader h;
    h.Kind = Kind;
    h.Key = DicoIdKind(Kind) + IntToHex(rng() & 0xFFFFF, 5);
    if (!FHeaders.count(h.Key) && !FileExists(ObjectFile(h))) return h.Key;
  }
}

TKwDicoHeader TKwServerDico::Write(TKwDicoHeader Header, std::vector<std::string> Infos) {
  auto g = Guard();
  EnsureLoaded();
  if (Trim(Header.Name).empty()) throw EKwRefused(KW_ERR_BADMSG, "Un objet doit avoir un nom");
  if (Infos.size() > static_cast<size_t>(KW_DICO_MAXINFOS))
    throw EKwRefused(KW_ERR_BADMSG, Format("%d infos : au plus %d", {static_cast<int>(Infos.size()), KW_DICO_MAXINFOS}));
  if (Header.Key.empty()) {
    Header.Key = NewKey(Header.Kind);
  } else {
    auto it = FHeaders.find(Header.Key);
    if (it == FHeaders.end() ? !IsDicoIdentifier(Header.Key, Header.Kind) : it->second.Kind != Header.Kind)
      throw EKwRefused(KW_ERR_BADMSG, "Identifiant " + Header.Key + " invalide pour ce type d'objet");
  }
  for (const auto& h : FHeaders)
    if (h.first != Header.Key && h.second.Kind == Header.Kind && SameText(h.second.Name, Header.Name))
      throw EKwRefused(KW_ERR_OBJECTEXISTS, "L'objet " + h.second.Name + " existe déjà");
  Header.Date = Now();
  Header.TavFormat = false;
  std::string file = ObjectFile(Header);
  ForcePrivateDirectories(file.substr(0, file.rfind('/')));
  try {
    if (Header.Kind == dcUser) KwSealUser(Project(), Header, Infos);
    WriteFileAtomic(file, DicoObjectToText(Header, Infos));
    // Written in the line format: the old file goes, once the new one is safe.
    auto old = FTavFiles.find(Header.Key);
    if (old != FTavFiles.end()) {
      if (!DeleteFile(old->second)) KwServerLog('E', "Dico", "Impossible de supprimer l'ancien fichier " + old->second);
      FTavFiles.erase(old);
    }
    FHeaders[Header.Key] = Header;
    FCache[Header.Key] = std::move(Infos);
    if (Header.Kind == dcUser) ++FUsersVersion;
    SaveIndex();
  } catch (const EKwDicoError& e) {
    KwServerLog('E', "Dico", e.Message());
    throw EKwRefused(KW_ERR_DICOFILE, e.Message());
  }
  return Header;
}

TKwDicoHeader TKwServerDico::Delete(std::string_view Name, int Kind) {
  auto g = Guard();
  TKwDicoHeader h;
  if (!FindByName(Name, Kind, h)) NotFound(Name);
  std::string file = ObjectFile(h);
  if (FileExists(file) && !DeleteFile(file)) throw EKwRefused(KW_ERR_DICOFILE, "Impossible de supprimer " + file);
  FHeaders.erase(h.Key);
  FCache.erase(h.Key);
  FTavFiles.erase(h.Key);
  if (h.Kind == dcUser) ++FUsersVersion;
  try {
    SaveIndex();
  } catch (const EKwDicoError& e) {
    throw EKwRefused(KW_ERR_DICOFILE, e.Message());
  }
  return h;
}

void TKwServerDico::ClearCache() {
  auto g = Guard();
  ++FUsersVersion;
  FLoaded = false;
  FHeaders.clear();
  FCache.clear();
  FTavFiles.clear();
}

std::vector<std::string> TKwServerDico::IgnoredUserFiles() {
  auto g = Guard();
  EnsureLoaded();
  return FIgnoredUsers;
}

std::vector<TKwDicoHeader> TKwServerDico::SealUserFiles() {
  auto g = Guard();
  std::vector<TKwDicoHeader> sealed;
  ClearCache();
  FSealing = true;
  try {
    // From the files, as a rebuild: the index may name none of them.
    EnsureLoaded();
    FHeaders.clear();
    FCache.clear();
    FDamaged.clear();
    int damaged = 0;
    ScanFiles(damaged);
    ScanTavFiles();
    std::vector<TKwDicoHeader> users;
    for (const auto& h : FHeaders)
      if (h.second.Kind == dcUser) users.push_back(h.second);
    for (const TKwDicoHeader& h : users) {
      TKwDicoHeader read;
      std::vector<std::string> infos;
      Read(h.Key, read, infos);
      sealed.push_back(Write(read, std::move(infos)));
    }
  } catch (...) {
    FSealing = false;
    ClearCache();
    throw;
  }
  FSealing = false;
  ClearCache();
  return sealed;
}

std::pair<int, int> TKwServerDico::Rebuild() {
  auto g = Guard();
  EnsureLoaded();
  std::map<std::string, TKwDicoHeader> before = FHeaders;
  ++FUsersVersion;
  FHeaders.clear();
  FCache.clear();
  FIgnoredUsers.clear();
  FDamaged.clear();
  int damaged = 0;
  ScanFiles(damaged);
  ScanTavFiles();
  int dropped = 0;
  for (const auto& h : before)
    if (!FHeaders.count(h.first)) ++dropped;
  // The index names the objects whose files could not be read.
  for (TKwDicoDamage& d : FDamaged)
    if (auto it = before.find(d.Key); it != before.end() && !it->second.Name.empty()) d.Name = it->second.Name;
  try {
    SaveIndex();
  } catch (const EKwDicoError& e) {
    throw EKwRefused(KW_ERR_DICOFILE, e.Message());
  }
  return {static_cast<int>(FHeaders.size()), dropped};
}

std::vector<TKwDicoDamage> TKwServerDico::DamagedFiles() {
  auto g = Guard();
  return FDamaged;
}

std::string TKwServerDico::GitRemote() {
  for (const std::string& config : {FFolder + "/Dico/.git/config", FFolder + "/.git/config"}) {
    if (!FileExists(config)) continue;
    bool origin = false;
    for (const std::string& raw : SplitDicoLines(ReadFileText(config))) {
      std::string line = Trim(raw);
      if (!line.empty() && line[0] == '[') {
        origin = SameText(ReplaceStr(line, " ", ""), "[remote\"origin\"]");
        continue;
      }
      size_t eq = line.find('=');
      if (!origin || eq == std::string::npos || !SameText(Trim(line.substr(0, eq)), "url")) continue;
      std::string url = Trim(line.substr(eq + 1));
      // The credential stays on the server: all of the authority up to its
      // last "@" (a password may hold "@" unencoded).
      const size_t scheme = url.find("://");
      if (scheme == std::string::npos) return url;
      const size_t host = scheme + 3, end = url.find_first_of("/?#", host);
      const size_t at = url.substr(host, end == std::string::npos ? std::string::npos : end - host).rfind('@');
      if (at != std::string::npos) url.erase(host, at + 1);
      return url;
    }
  }
  return std::string();
}

TKwParams TKwServerDico::ProjectParams() { return ReadParamFile(FFolder + "/Params/project.par"); }

void TKwServerDico::SetProjectParams(const TKwParams& Params) { WriteParamFile(FFolder + "/Params/project.par", Params); }

std::string TKwServerDico::UserParamFile(const std::string& TavUser) const {
  if (TavUser.empty() || !std::all_of(TavUser.begin(), TavUser.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
      }))
    throw EKwDicoError("Nom d'utilisateur invalide : " + TavUser);
  return FFolder + "/Params/users/" + UpperCase(TavUser) + ".par";
}

TKwParams TKwServerDico::UserParams(const std::string& TavUser) { return ReadParamFile(UserParamFile(TavUser)); }

void TKwServerDico::SetUserParams(const std::string& TavUser, const TKwParams& Params) {
  WriteParamFile(UserParamFile(TavUser), Params);
}

// ---- messages -------------------------------------------------------------------------

namespace {

class TDicoData : public TServerConnectionData {
public:
  std::shared_ptr<TKwServerDico> Dico;
};

const char* const kDicoDataName = "KwServerDico";

void AnswerObject(TServerThread& T, TKwMessage& A, TKwDicoHeader H, std::vector<std::string> Infos) {
  if (H.Kind == dcUser) HideUserSecrets(Infos);
  if (H.Kind == dcDataBase) PrepareDbaAnswer(T, Infos);
  WriteDicoHeader(A, H);
  A.WriteInteger(static_cast<int32_t>(Infos.size()));
  for (const std::string& s : Infos) A.WriteString(s);
}

// Every object of the dictionary is the design of the project (the code
// units the companion library is built from included): administrators'
// to write, delete and lock for editing, as the studio is theirs. Users
// change their own settings through their variables (CS_SETUSERVAR).
void RequireObjectAdmin(TServerThread& T, const TKwDicoHeader& H, int32_t Code) {
  const TServerLogin me = T.Login();
  if (me.Admin) return;
  KwServerLog('W', "Dico",
              Format("Connexion %s (%s) : message %d sur l'objet %s refusé, réservé aux administrateurs",
                     {T.ConnectionId(), me.LoginName, Code, H.Name.empty() ? H.Key : H.Name}));
  if (H.Kind == dcUser) RequireUserAdmin(T);
  throw EKwRefused(KW_ERR_NOTALLOWED,
                   H.Kind == dcDataBase     ? "La gestion des bases de données est réservée à un administrateur du projet"
                   : H.Kind == dcFastReport ? "La conception des rapports est réservée à un administrateur du projet"
                   : H.Kind == dcApplication
                       ? "La modification de l'application est réservée à un administrateur du projet"
                       : "La modification du dictionnaire est réservée à un administrateur du projet");
}

// Refuses when another connection holds the edit lock of the object.
void CheckEditLock(TServerThread& T, const TKwServerDico& Dico, const TKwDicoHeader& H) {
  if (H.Key.empty()) return;
  std::string holder = ServerLockOtherHolder(DicoEditLockName(Dico.Project(), H.Key), &T);
  if (!holder.empty())
    throw EKwRefused(KW_ERR_OBJECTLOCKED, Format("L'objet %s est en cours de modification par %s", {H.Name, holder}));
}

void DicoList(TServerThread& T, TKwMessage&, TKwMessage& A) {
  std::vector<TKwDicoHeader> list = ConnectionDico(T)->List();
  A.WriteInteger(static_cast<int32_t>(list.size()));
  for (const TKwDicoHeader& h : list) WriteDicoHeader(A, h);
}

void GetObjectByName(TServerThread& T, TKwMessage& Rq, TKwMessage& A) {
  std::string name = Rq.ReadString();
  int kind = Rq.Eof() ? -1 : Rq.ReadInteger();
  auto dico = ConnectionDico(T);
  TKwDicoHeader h;
  std::vector<std::string> infos;
  {
    auto g = dico->Guard();
    if (!dico->FindByName(name, kind, h)) NotFound(name);
    dico->Read(h.Key, h, infos);
  }
  AnswerObject(T, A, h, std::move(infos));
}

void GetObject(TServerThread& T, TKwMessage& Rq, TKwMessage& A) {
  std::string id = Rq.ReadString();
  TKwDicoHeader h;
  std::vector<std::string> infos;
  ConnectionDico(T)->Read(id, h, infos);
  AnswerObject(T, A, h, std::move(infos));
}

void SetObject(TServerThread& T, TKwMessage& Rq, TKwMessage& A) {
  TKwDicoHeader h = ReadDicoHeader(Rq);
  // Refused before its infos are copied out of the request.
  RequireObjectAdmin(T, h, CS_SETOBJECT);
  int32_t n = Rq.ReadInteger();
  if (n < 0 || n > KW_DICO_MAXINFOS) throw EKwRefused(KW_ERR_BADMSG, Format("%d infos : au plus %d", {n, KW_DICO_MAXINFOS}));
  std::vector<std::string> infos(n);
  for (auto& s : infos) s = Rq.ReadString();
  auto dico = ConnectionDico(T);
  auto g = dico->Guard();
  CheckEditLock(T, *dico, h);
  if (h.Kind == dcUser) PrepareUserInfos(*dico, h, infos);
  if (h.Kind == dcDataBase) PrepareDbaInfos(T, *dico, h, infos);
  TKwDicoHeader stored = dico->Write(h, std::move(infos));
  A.WriteString(stored.Key);
  A.WriteDouble(stored.Date);
}

void DelObject(TServerThread& T, TKwMessage& Rq, TKwMessage&) {
  std::string name = Rq.ReadString();
  int kind = Rq.Eof() ? -1 : Rq.ReadInteger();
  auto dico = ConnectionDico(T);
  auto g = dico->Guard();
  TKwDicoHeader h;
  if (!dico->FindByName(name, kind, h)) NotFound(name);
  RequireObjectAdmin(T, h, CS_DELOBJECT);
  if (h.Kind == dcUser) RequireUserDeletable(T, *dico, h);
  CheckEditLock(T, *dico, h);
  dico->Delete(h.Name, h.Kind);
  KwServerLog('I', "Dico", "Objet " + h.Name + " (" + h.Key + ") supprimé par " + ServerLockHolderName(&T));
  if (h.Kind == dcUser) KwEndUserSessions(T, *dico, h);
}

// The edit lock of an object: a string lock of the dictionary's space,
// held by the connection until it releases it or ends. Answered as the
// string lock messages answer: Boolean granted (released), else the
// holder's name.
void LockObject(TServerThread& T, TKwMessage& Rq, TKwMessage& A) {
  const std::string key = Trim(Rq.ReadString());
  auto dico = ConnectionDico(T);
  TKwDicoHeader h;
  if (!dico->FindById(key, h)) NotFound(key);
  RequireObjectAdmin(T, h, CS_LOCKOBJECT);
  const std::string holder = ServerLockTake(DicoEditLockName(dico->Project(), h.Key), &T);
  A.WriteBoolean(holder.empty());
  if (!holder.empty()) A.WriteString(holder);
}

void UnlockObject(TServerThread& T, TKwMessage& Rq, TKwMessage& A) {
  const std::string key = Trim(Rq.ReadString());
  if (key.empty()) throw EKwRefused(KW_ERR_BADMSG, "Identifiant d'objet vide");
  const std::string holder = ServerLockRelease(DicoEditLockName(ConnectionDico(T)->Project(), key), &T);
  A.WriteBoolean(holder.empty());
  if (!holder.empty()) A.WriteString(holder);
}

void ClearCache(TServerThread& T, TKwMessage&, TKwMessage&) { ConnectionDico(T)->ClearCache(); }

void ClearProject(TServerThread& T, TKwMessage&, TKwMessage& A) {
  auto r = ConnectionDico(T)->Rebuild();
  A.WriteInteger(r.first);
  A.WriteInteger(r.second);
}

void GitRepository(TServerThread& T, TKwMessage&, TKwMessage& A) { A.WriteString(ConnectionDico(T)->GitRemote()); }

const bool kDicoRegistered = [] {
  RegisterServerMessage(CS_DICOLIST, DicoList);
  RegisterServerMessage(CS_GETOBJECTBYNAME, GetObjectByName);
  RegisterServerMessage(CS_GETOBJECT, GetObject);
  RegisterServerMessage(CS_SETOBJECT, SetObject);
  RegisterServerMessage(CS_DELOBJECT, DelObject);
  RegisterServerMessage(CS_LOCKOBJECT, LockObject, kaAdmin);
  RegisterServerMessage(CS_UNLOCKOBJECT, UnlockObject, kaAdmin);
  // The cache serves every connection of the project.
  RegisterServerMessage(CS_CLEARCACHE, ClearCache, kaAdmin);
  // A re-index rereads every object file of the project.
  RegisterServerMessage(CS_CLEARPROJECT, ClearProject, kaAdmin);
  RegisterServerMessage(CS_GETGITREPOSITORY, GitRepository);
  return true;
}();

}  // namespace

std::shared_ptr<TKwServerDico> ConnectionDico(TServerThread& Thread) {
  TServerLogin login = Thread.Login();
  if (login.Project.empty()) throw EKwRefused(KW_ERR_NOTLOGGED, "La connexion n'a pas de projet");
  auto* data = dynamic_cast<TDicoData*>(Thread.Data(kDicoDataName));
  if (data && data->Dico && SameText(data->Dico->Project(), login.Project)) return data->Dico;
  std::shared_ptr<TKwServerDico> dico;
  try {
    dico = TKwServerDico::Open(Thread.Server()->ProjectsPath, login.Project);
  } catch (const EKwDicoError& e) {
    throw EKwRefused(KW_ERR_NOTALLOWED, e.Message());
  }
  auto d = std::make_unique<TDicoData>();
  d->Dico = dico;
  Thread.SetData(kDicoDataName, std::move(d));
  return dico;
}
