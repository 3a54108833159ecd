#include "TavVcl/session/KwRtNames.h"

#include "platform/rtl/SysUtils.h"

TKwNamManager* KwNamManager = nullptr;

TKwNamManager::TKwNamManager() : FVars(std::make_unique<TStringList>()) {}
TKwNamManager::~TKwNamManager() = default;

void TKwNamManager::RegisterItem(const std::string& FileName, const std::string& Name) {
  Add(FileName + "=" + Name);
}

void TKwNamManager::RegisterVar(const std::string& Name, const std::string& Value) {
  int i = FVars->IndexOfName(Name);
  if (i < 0)
    FVars->Add(Name + "=" + Value);
  else
    FVars->Put(i, Name + "=" + Value);
}

std::string KwRtFileNameToName(const std::string& FileName) {
  if (!KwNamManager) return {};
  int i = KwNamManager->IndexOfName(FileName);
  return i < 0 ? std::string() : KwNamManager->ValueFromIndex(i);
}

std::string KwRtNameToFileName(const std::string& Name) {
  if (!KwNamManager) return {};
  for (int i = 0; i < KwNamManager->Count(); ++i) {
    const std::string& line = KwNamManager->Strings(i);
    size_t eq = line.find('=');
    if (eq != std::string::npos && SameText(line.substr(eq + 1), Name)) return line.substr(0, eq);
  }
  return {};
}
