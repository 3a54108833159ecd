#include "TavVcl/server/KwSrvExtend.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

#include "TavVcl/server/KwDico.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "TavVcl/server/KwServerDico.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TLibrary {
  void* Handle = nullptr;
  std::mutex Calls;
};

// The library as the client may see it named: its place in the project.
std::string Shown(const std::string& File) {
  return "lib/" + std::filesystem::path(File).filename().string();
}

// Why the host does not load Path (the library file, or its folder when
// Folder): "" when it is the host user's own and no one else may write it.
std::string Untrusted(const std::string& Path, bool Folder) {
  struct stat st;
  if ((Folder ? ::stat(Path.c_str(), &st) : ::lstat(Path.c_str(), &st)) != 0) return std::strerror(errno);
  if (Folder ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode)) return Folder ? "pas un dossier" : "pas un fichier ordinaire";
  if (st.st_uid != ::geteuid()) return "n'appartient pas au compte du serveur";
  if (st.st_mode & (S_IWGRP | S_IWOTH)) return "modifiable par d'autres comptes que celui du serveur";
  return std::string();
}

// Libraries loaded so far, by file; they stay loaded for the process, and
// the list is never destroyed: a call may still run while the program ends.
TLibrary* LoadLibrary(const std::string& File) {
  struct TLoaded {
    std::mutex Guard;
    std::map<std::string, std::unique_ptr<TLibrary>> Items;
  };
  static auto* libraries = new TLoaded;
  std::lock_guard<std::mutex> g(libraries->Guard);
  auto& loaded = libraries->Items;
  auto it = loaded.find(File);
  if (it != loaded.end()) return it->second.get();
  if (::access(File.c_str(), F_OK) != 0)
    throw EKwRefused(KW_EXTEND_NOLIBRARY, "Librairie " + Shown(File) + " non trouvée");
  const std::string folder = std::filesystem::path(File).parent_path().string();
  for (const auto& [path, isFolder] : {std::pair{folder, true}, std::pair{File, false}}) {
    const std::string why = Untrusted(path, isFolder);
    if (why.empty()) continue;
    KwServerLog('E', "Extend", "Librairie " + File + " refusée : " + path + " " + why);
    throw EKwRefused(KW_EXTEND_NOLIBRARY, "Librairie " + Shown(File) + " refusée : " + (isFolder ? "son dossier " : "") +
                                              why);
  }
  void* h = ::dlopen(File.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!h) {
    const char* why = ::dlerror();
    KwServerLog('E', "Extend", "Librairie " + File + " non chargée" + (why ? std::string(" : ") + why : ""));
    throw EKwRefused(KW_EXTEND_NOLIBRARY, "Librairie " + Shown(File) + " non chargée (voir le journal du serveur)");
  }
  auto lib = std::make_unique<TLibrary>();
  lib->Handle = h;
  TLibrary* p = lib.get();
  loaded.emplace(File, std::move(lib));
  KwServerLog('I', "Extend", "Librairie " + File + " chargée");
  return p;
}

bool Identifier(const std::string& S) {
  if (S.empty() || std::isdigit(static_cast<unsigned char>(S[0]))) return false;
  for (char c : S)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return true;
}

// "Msg=%d;Func=%s;Params=%s": the parameter text is the rest, ";" included.
void ParseRequest(const std::string& Text, int& Msg, std::string& Func, std::string& Params) {
  auto bad = [&] { return EKwRefused(KW_EXTEND_BADREQUEST, "Requête invalide : " + Text); };
  if (!StartsText("Msg=", Text)) throw bad();
  size_t semi = Text.find(';');
  if (semi == std::string::npos) throw bad();
  Msg = StrToIntDef(Text.substr(4, semi - 4), -1);
  std::string rest = Text.substr(semi + 1);
  if (!StartsText("Func=", rest)) throw bad();
  semi = rest.find(';');
  Func = rest.substr(5, semi == std::string::npos ? std::string::npos : semi - 5);
  Params.clear();
  if (semi != std::string::npos) {
    rest = rest.substr(semi + 1);
    if (!StartsText("Params=", rest)) throw bad();
    Params = rest.substr(7);
  }
}

void Extend(TServerThread& T, TKwMessage& Rq, TKwMessage& A) {
  std::string text = Rq.ReadString();
  int msg = 0;
  std::string func, params;
  ParseRequest(text, msg, func, params);
  if (msg != kExtendLibCall) throw EKwRefused(KW_EXTEND_BADREQUEST, Format("Msg=%d non géré", {msg}));
  if (!Identifier(func)) throw EKwRefused(KW_EXTEND_BADREQUEST, "Nom de fonction invalide : " + func);
  const std::string file = ExtendLibraryFile(T);
  TLibrary* lib = LoadLibrary(file);
  TKwLibraryProc fn = KwLibraryFunction(lib->Handle, func);
  if (!fn) {
    KwServerLog('W', "Extend", "Connexion " + T.ConnectionId() + " (" + T.Login().LoginName + ") : fonction " + func +
                                   " absente de la table de " + file);
    throw EKwRefused(KW_EXTEND_NOFUNCTION, "Fonction " + func + " non trouvée dans la librairie " + Shown(file));
  }
  std::string result;
  {
    std::lock_guard<std::mutex> g(lib->Calls);
    const char* r = fn(params.c_str());
    if (r) result = r;
  }
  A.WriteString(result);
}

const bool kExtendRegistered = [] {
  RegisterServerMessage(CS_EXTEND, Extend);
  return true;
}();

}  // namespace

TKwLibraryProc KwLibraryFunction(void* Handle, const std::string& Name) {
  void* table = Handle ? ::dlsym(Handle, KW_LIBRARY_FUNCTIONS) : nullptr;
  if (!table) return nullptr;
  // The handle resolves through the libraries it depends on as well: only
  // the library's own table counts.
  link_map* own = nullptr;
  link_map* holder = nullptr;
  Dl_info info;
  if (::dlinfo(Handle, RTLD_DI_LINKMAP, &own) != 0 ||
      ::dladdr1(table, &info, reinterpret_cast<void**>(&holder), RTLD_DL_LINKMAP) == 0 || !own || holder != own)
    return nullptr;
  for (auto* f = static_cast<const TKwLibraryFunction*>(table); f->Name; ++f)
    if (f->Function && Name == f->Name) return f->Function;
  return nullptr;
}

std::string ExtendLibraryFile(TServerThread& Thread) {
  std::shared_ptr<TKwServerDico> dico = ConnectionDico(Thread);
  std::filesystem::path folder = std::filesystem::absolute(dico->Folder()).lexically_normal();
  return (folder / "lib" / (dico->Project() + "_lib.so")).string();
}
