#include "TavVcl/session/KwRtItems.h"

#include "platform/gui/TypInfo.h"
#include "platform/rtl/SysUtils.h"

TAV_DEFINE_ABSTRACT(TKwRtTblItem, TComponent, m) {}
TAV_DEFINE_ABSTRACT(TKwRtEnuItem, TComponent, m) {}

std::vector<std::pair<std::string, std::string>> TKwRtTblItem::ChildLinks() const {
  std::vector<std::pair<std::string, std::string>> pairs;
  size_t pos = 0;
  while (pos < FChildPrefix.size()) {
    size_t end = FChildPrefix.find('~', pos);
    std::string item = Trim(FChildPrefix.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
    pos = end == std::string::npos ? FChildPrefix.size() : end + 1;
    size_t eq = item.find('=');
    if (eq == std::string::npos) continue;
    pairs.emplace_back(Trim(item.substr(0, eq)), Trim(item.substr(eq + 1)));
  }
  return pairs;
}
TAV_DEFINE_ABSTRACT(TKwRtMnuItem, TComponent, m) {}

#include "TavVcl/session/KwRtMenus.h"
#include "TavVcl/session/KwRtNames.h"
#include "TavVcl/session/KwRtTables.h"

TComponent* KwRtApplicationOwner() {
  static TComponent owner(nullptr);
  return &owner;
}

void KwRtCreateRegistries() {
  if (!KwNamManager) KwNamManager = new TKwNamManager();
  if (!KwTblManager) KwTblManager = new TKwTblManager();
  if (!KwMnuManager) KwMnuManager = new TKwMnuManager();
}

void KwRtFreeRegistries() {
  delete KwMnuManager;
  KwMnuManager = nullptr;
  delete KwTblManager;
  KwTblManager = nullptr;
  delete KwNamManager;
  KwNamManager = nullptr;
  KwSelectedMenuText.clear();
}
