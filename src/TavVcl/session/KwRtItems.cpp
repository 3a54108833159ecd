#include "TavVcl/session/KwRtItems.h"

#include "platform/gui/TypInfo.h"

TAV_DEFINE_ABSTRACT(TKwRtTblItem, TComponent, m) {}
TAV_DEFINE_ABSTRACT(TKwRtEnuItem, TComponent, m) {}
TAV_DEFINE_ABSTRACT(TKwRtMnuItem, TComponent, m) {}

#include "TavVcl/session/KwRtMenus.h"
#include "TavVcl/session/KwRtNames.h"
#include "TavVcl/session/KwRtTables.h"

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
