// The name registry: identifier and name of every dictionary object, in
// registration order, and the application's named variables.
#pragma once

#include <memory>
#include <string>

#include "platform/rtl/Classes.h"

// Lines "identifier=name"; lookups ignore case and find the first line.
class TKwNamManager : public TStringList {
public:
  TKwNamManager();
  ~TKwNamManager() override;
  // Appends "FileName=Name"; repeated registrations are kept.
  void RegisterItem(const std::string& FileName, const std::string& Name);
  // Sets Name to Value in the variable list.
  void RegisterVar(const std::string& Name, const std::string& Value);
  // Lines "name=value".
  TStringList& Vars() { return *FVars; }
  const TStringList& Vars() const { return *FVars; }

private:
  std::unique_ptr<TStringList> FVars;
};

extern TKwNamManager* KwNamManager;

// The name registered for an identifier (case ignored); empty when none.
std::string KwRtFileNameToName(const std::string& FileName);
// The identifier of the first line whose name equals Name (case ignored).
std::string KwRtNameToFileName(const std::string& Name);
