#include "TavVcl/server/KwSrvExtend.h"

#include <dlfcn.h>

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

#include "TavVcl/server/KwDico.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "TavVcl/server/KwServerDico.h"
#include "platform/rtl/SysUtils.h"

namespace {

using TLibFunction = const char* (*)(const char*);

struct TLibrary {
  void* Handle = nullptr;
  std::mutex Calls;
};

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
  void* h = ::dlopen(File.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!h) {
    const char* why = ::dlerror();
    throw EKwRefused(KW_EXTEND_NOLIBRARY, "Librairie " + File + " non trouvée" + (why ? std::string(" : ") + why : ""));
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
  TLibrary* lib = LoadLibrary(ExtendLibraryFile(T));
  auto fn = reinterpret_cast<TLibFunction>(::dlsym(lib->Handle, func.c_str()));
  if (!fn) throw EKwRefused(KW_EXTEND_NOFUNCTION, "Fonction " + func + " non trouvée");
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

std::string ExtendLibraryFile(TServerThread& Thread) {
  std::shared_ptr<TKwServerDico> dico = ConnectionDico(Thread);
  std::filesystem::path folder = std::filesystem::absolute(dico->Folder()).lexically_normal();
  return (folder / "lib" / (dico->Project() + "_lib.so")).string();
}
