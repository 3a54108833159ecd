// The company's mail settings, the sealed mail password and the account
// that the run time's mails go through.
#include "MVProd/shell/MvMailAccount.h"

#include "MVProd/shell/MvParams.h"
#include "MVProd/shell/MvSmsAccount.h"
#include "TavVcl/foundation/HvLogger.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/server/KwMail.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr std::string_view kPrefix = "$mel1$";
const char* const kMissing =
    "Clé de l'installation (SMS_KEY) absente ou invalide : le mot de passe de messagerie ne peut être enregistré";

}  // namespace

void LoadCompanyMailSettings() {
  for (const char* code : {"SOC_MAILSMTP", "SOC_MAILUSER", "SOC_MAILPSWD", "SOC_MAILEMET", "SOC_MAILTO", "SOC_MAILCC",
                           "SOC_MAILCCI"})
    PAR_S.PutItem(code, Trim(GetParamSoc(code, "")));
  PAR_I.PutItem("SOC_MAILPORT", StrToIntDef(Trim(GetParamSoc("SOC_MAILPORT", "0")), 0));
}

std::string SealMailPassword(std::string_view Clear) { return SealInstallationSecret(Clear, kPrefix, kMissing); }

bool IsSealedMailPassword(std::string_view Stored) { return Stored.substr(0, kPrefix.size()) == kPrefix; }

std::string OpenMailPassword(std::string_view Stored) {
  if (!IsSealedMailPassword(Stored)) return std::string(Stored);
  return OpenInstallationSecret(Stored, kPrefix, "Mot de passe de messagerie illisible", kMissing,
                                "Le mot de passe de messagerie ne s'ouvre pas avec la clé de cette installation");
}

bool CompanyMailAccount(TKwMailAccount& Account) {
  Account.Server = PAR_S["SOC_MAILSMTP"];
  if (Trim(Account.Server).empty()) return false;
  Account.Port = static_cast<int>(PAR_I["SOC_MAILPORT"]);
  Account.User = PAR_S["SOC_MAILUSER"];
  Account.Sender = PAR_S["SOC_MAILEMET"];
  Account.Password = OpenMailPassword(PAR_S["SOC_MAILPSWD"]);
  return true;
}

void SealCompanyParamSecret(TKwCustomQuery& Param) {
  if (Trim(Param.Field("PSO_CODE")->GetAsString()) != "SOC_MAILPSWD") return;
  for (const char* column : {"PSO_VALACT", "PSO_VALDEF"}) {
    TKwField* f = Param.Field(column);
    const std::string value = f->GetAsString();
    if (!value.empty() && !IsSealedMailPassword(value)) f->SetAsString(SealMailPassword(value));
  }
}

namespace {
struct TMailAccountRegistrar {
  TMailAccountRegistrar() { CompanyMailAccountHook = CompanyMailAccount; }
} MailAccountRegistrar;
}  // namespace
