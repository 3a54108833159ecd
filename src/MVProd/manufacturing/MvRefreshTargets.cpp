// The registry of the calling screens' tables (MvRefreshTargets.h).
#include "MVProd/manufacturing/MvRefreshTargets.h"

#include <exception>
#include <map>

#include "TavVcl/foundation/HvLogger.h"
#include "TavVcl/session/KwTable.h"

namespace {

struct TRegistry {
  int Next = 0;
  std::map<int, TKwTable*> Tables;
};

TRegistry& Registry() {
  static TRegistry registry;
  return registry;
}

}  // namespace

TRefreshTarget::TRefreshTarget(TKwTable& Table) : FHandle(++Registry().Next) { Registry().Tables[FHandle] = &Table; }

TRefreshTarget::~TRefreshTarget() { Registry().Tables.erase(FHandle); }

bool RefreshTarget(int Handle) {
  const auto it = Registry().Tables.find(Handle);
  if (it == Registry().Tables.end() || it->second->State != dsBrowse) return false;
  try {
    it->second->Refresh();
    return true;
  } catch (const std::exception& e) {
    Logger()->LogException("RefreshTarget", e);
    return false;
  }
}
