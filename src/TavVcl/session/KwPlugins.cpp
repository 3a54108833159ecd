#include "TavVcl/session/KwPlugins.h"

#include <dlfcn.h>

#include <filesystem>

#include "TavVcl/foundation/HvLogger.h"
#include "platform/rtl/Exceptions.h"

std::string TavReport2Package = "libTavReport2.so";
std::string TavReport1Package = "libTavReport1.so";

namespace {
// Made before the interfaces, so destroyed after them: an interface is
// always released before the package that holds its code is unloaded.
std::unique_ptr<TPlugin> Plugin1, Plugin2;
}  // namespace

std::unique_ptr<ITavReport2> TavReport2;
std::unique_ptr<ITavReport1> TavReport1;

namespace {

template <class I>
void LoadReport(std::unique_ptr<TPlugin>& Plugin, const std::string& Package, const char* Guid,
                std::unique_ptr<I>& Interface) {
  if (Plugin) return;
  Plugin = std::make_unique<TPlugin>(Package);
  if (!Plugin->Handle) return;
  Plugin->ClassRef = reinterpret_cast<TTavCreatePlugin>(dlsym(Plugin->Handle, TAV_PLUGIN_FACTORY));
  void* object = Plugin->ClassRef ? Plugin->ClassRef(Guid) : nullptr;
  if (!object) throw Exception("Classe non trouvée dans " + Package);
  Interface.reset(static_cast<I*>(object));
}
}  // namespace

std::string RuntimeModuleFolder() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&RuntimeModuleFolder), &info) || !info.dli_fname) return {};
  std::error_code ec;
  std::filesystem::path p = std::filesystem::canonical(info.dli_fname, ec);
  if (ec) return {};
  return p.parent_path().string() + "/";
}

TPlugin::TPlugin(const std::string& FileName) {
  std::string folder = RuntimeModuleFolder();
  Path = folder.empty() ? FileName : folder + std::filesystem::path(FileName).filename().string();
  if (Logger()->VerboseEnabled()) Logger()->VerboseFmt("Report", "Chargement du module %0:s", {Path});
  // Only an absolute path is loaded: no search of the library path or the
  // working folder. The package finds its own libraries through its run path.
  if (std::filesystem::path(Path).is_absolute()) Handle = dlopen(Path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!Handle) {
    if (Logger()->ErrorEnabled()) {
      const char* why = dlerror();
      Logger()->ErrorFmt("Report", "Module non trouvé %0:s", {FileName + (why ? std::string(" (") + why + ")" : "")});
    }
    throw Exception("Module non trouvé " + FileName);
  }
}

TPlugin::~TPlugin() {
  if (Handle) dlclose(Handle);
}

void LoadTavReport2() { LoadReport(Plugin2, TavReport2Package, GUID_TavReport2, TavReport2); }
void LoadTavReport1() { LoadReport(Plugin1, TavReport1Package, GUID_TavReport1, TavReport1); }

void UnloadTavReports() {
  TavReport1.reset();
  Plugin1.reset();
  TavReport2.reset();
  Plugin2.reset();
}
