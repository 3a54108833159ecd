// The partner dispatcher, its call and return readers, the password mask
// and the partner's qualified table names.
#include "MVProd/exchange/MvPartnerCall.h"

#include <array>

#include "TavVcl/foundation/HvLogger.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

TMvPartnerItems::TMvPartnerItems(std::string_view Text, char Separator) {
  size_t start = 0;
  while (start <= Text.size()) {
    size_t end = Text.find(Separator, start);
    if (end == std::string_view::npos) end = Text.size();
    const std::string item = Trim(Text.substr(start, end - start));
    if (!item.empty()) {
      const size_t eq = item.find('=');
      if (eq == std::string::npos)
        FItems.emplace_back(item, std::string());
      else
        FItems.emplace_back(Trim(item.substr(0, eq)), Trim(item.substr(eq + 1)));
    }
    start = end + 1;
  }
}

std::string TMvPartnerItems::Value(std::string_view Name) const {
  for (const auto& [name, value] : FItems)
    if (SameText(name, Name)) return value;
  return {};
}

bool TMvPartnerItems::Has(std::string_view Name) const {
  for (const auto& item : FItems)
    if (SameText(item.first, Name)) return true;
  return false;
}

std::vector<std::string> PartnerCodes(std::string_view Text) {
  std::vector<std::string> codes;
  size_t start = 0;
  while (start <= Text.size()) {
    size_t end = Text.find('|', start);
    if (end == std::string_view::npos) end = Text.size();
    std::string code = Trim(Text.substr(start, end - start));
    if (!code.empty()) codes.push_back(std::move(code));
    start = end + 1;
  }
  return codes;
}

bool ReturnOk(std::string_view Text) { return ReturnItems(Text).Value("RET") == "OK"; }

std::string PartnerConnectString() {
  return "Provider=" + PAR_S["MVPROVIDER"] + "|Persist Security Info=true|User ID=" + PAR_S["MVUSERNAME"] +
         "|Password=" + PAR_S["MVPASSWORD"] + "|Initial Catalog=" + PAR_S["MVDATABASENAME"] +
         "|Data Source=" + PAR_S["MVSERVERNAME"] + "|";
}

std::string MaskPartnerSecret(std::string_view Text) {
  std::string out(Text);
  static constexpr std::string_view kKey = "Password=";
  for (size_t at = 0; (at = LowerCase(out).find(LowerCase(kKey), at)) != std::string::npos;) {
    const size_t value = at + kKey.size();
    size_t end = out.find_first_of("|~;", value);
    if (end == std::string::npos) end = out.size();
    out.replace(value, end - value, "****");
    at = value + 4;
  }
  const std::string secret = PAR_S["MVPASSWORD"];
  if (!secret.empty()) out = ReplaceStr(out, secret, "****");
  return out;
}

namespace {

struct TEntry {
  std::string Name;
  TMvPartnerFunction Function;
};

std::vector<TEntry>& DispatchTable() {
  static std::vector<TEntry> table = {{"MV_Import", {}},     {"MV_Export", {}},     {"TestConnexion", {}},
                                      {"ExistBaseVesk", {}}, {"EXISTUSERVESK", {}}, {"MV_Verif", {}},
                                      {"MV_StatPce", {}},    {"MV_Purge", {}}};
  return table;
}

}  // namespace

const std::vector<std::string>& PartnerFunctionNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const TEntry& e : DispatchTable()) n.push_back(e.Name);
    return n;
  }();
  return names;
}

TMvPartnerFunction SetPartnerFunction(const std::string& Name, TMvPartnerFunction Function) {
  for (TEntry& e : DispatchTable())
    if (SameText(e.Name, Name)) {
      std::swap(e.Function, Function);
      return Function;
    }
  throw ETavrixException("Fonction d'interface inconnue : " + Name);
}

std::string MvCall(const std::string& Name, const std::string& Params, std::string Result) {
  std::string text = Params;
  if (Name.compare(0, 3, "MV_") == 0)
    text = "Projet=" + PAR_S["MVDATABASENAME"] + "~ConnectString=" + PartnerConnectString() +
           "~Separat=" + PAR_S["SEPARAT"] + "~" + Params;
  for (const TEntry& e : DispatchTable()) {
    if (!SameText(e.Name, Name)) continue;
    if (!e.Function) {
      Logger()->Warning("Exchange", "Fonction d'interface non installée : " + e.Name);
      return Result;
    }
    Logger()->Verbose("Exchange", MaskPartnerSecret(Name + " : " + text));
    e.Function(text, Result);
    Logger()->Verbose("Exchange", MaskPartnerSecret(Name + " -> " + Result));
    return Result;
  }
  return Result;
}
