// The company's mail settings, the sealed mail password and the account
// that the run time's mails go through.
#include "MVProd/shell/MvMailAccount.h"

#include "MVProd/shell/MvMigration.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/shell/MvSmsAccount.h"
#include "TavVcl/foundation/HvLogger.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/server/KwMail.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TextSplit.h"

#include <algorithm>
#include <map>
#include <vector>

namespace {

constexpr std::string_view kPrefix = "$mel1$";
const char* const kMissing =
    "Clé de l'installation (SMS_KEY) absente ou invalide : le mot de passe de messagerie ne peut être enregistré";

struct TMailParam {
  const char *Code, *Caption, *Help;
};
const TMailParam kMailParams[] = {
    {"SOC_MAILSMTP", "MAIL : Serveur SMTP",
     "Serveur d'envoi des courriels (rapports envoyés, journal des traitements automatiques) : nom ou adresse, ou "
     "URL smtp:// ou smtps://|vide : aucun courriel n'est envoyé"},
    {"SOC_MAILPORT", "MAIL : Port du serveur SMTP", "Port du serveur|vide ou 0 : le port de l'URL ou 25"},
    {"SOC_MAILUSER", "MAIL : Utilisateur du compte", "Compte d'authentification auprès du serveur|vide : sans "
                                                     "authentification"},
    {"SOC_MAILPSWD", "MAIL : Mot de passe du compte", "Mot de passe du compte, enregistré chiffré avec la clé de "
                                                      "l'installation"},
    {"SOC_MAILEMET", "MAIL : Adresse de l'émetteur", "Adresse d'expéditeur des courriels"},
    {"SOC_MAILTO", "MAIL : Destinataires du journal des traitements automatiques", "Adresses séparées par ;"},
    {"SOC_MAILCC", "MAIL : Copie du journal des traitements automatiques", "Adresses séparées par ;"},
    {"SOC_MAILCCI", "MAIL : Copie cachée du journal des traitements automatiques", "Adresses séparées par ;"},
};

}  // namespace

void LoadCompanyMailSettings() {
  // One read for the eight: the value typed in the companies screen (the
  // client row), else the row's current value, else its default; the
  // current company's row before company 1's.
  std::map<std::string, std::pair<int64_t, std::string>> found;
  const int64_t company = PAR_I["GP_SOCID"];
  TKwCustomQuery q(nullptr);
  const int rc = q.OpenQuery(SqlFormat("SELECT PSO_CODE, PSO_SOC_LINK, PSO_VALACT, PSO_VALDEF, PCL_VALACT FROM TBLparsoc "
                                       "LEFT JOIN TBLparcli ON PCL_PSO_ID=PSO_ID WHERE PSO_CODE LIKE %s AND "
                                       "PSO_SOC_LINK IN (%d, 1)",
                                       {"SOC_MAIL%", company}, SessionEngine));
  for (int i = 1; rc == 0 && i <= q.GetReccount(); ++i) {
    q.Go(i);
    const std::string code = Trim(q.Field("PSO_CODE")->GetAsString());
    const int64_t link = q.Field("PSO_SOC_LINK")->GetAsInt64();
    std::string value = Trim(q.Field("PCL_VALACT")->GetAsString());
    if (value.empty()) value = Trim(q.Field("PSO_VALACT")->GetAsString());
    if (value.empty()) value = Trim(q.Field("PSO_VALDEF")->GetAsString());
    auto at = found.find(code);
    if (at == found.end() || (link == company && at->second.first != company)) found[code] = {link, value};
  }
  auto value = [&found](const char* Code) {
    auto at = found.find(Code);
    return at == found.end() ? std::string() : at->second.second;
  };
  for (const TMailParam& p : kMailParams)
    if (std::string_view(p.Code) != "SOC_MAILPORT") PAR_S.PutItem(p.Code, value(p.Code));
  PAR_I.PutItem("SOC_MAILPORT", StrToIntDef(value("SOC_MAILPORT"), 0));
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

namespace {

// A post that cannot seal its password is refused with the reason shown.
void SealSecretColumn(TKwCustomQuery& Q, const char* Column) {
  TKwField* f = Q.Field(Column);
  const std::string value = f->GetAsString();
  if (value.empty() || IsSealedMailPassword(value)) return;
  std::string sealed;
  try {
    sealed = SealMailPassword(value);
  } catch (const Exception& e) {
    MsgAbort(e.what());
  }
  f->SetAsString(sealed);
}

bool IsSecretParam(std::string_view Code) { return Trim(std::string(Code)) == "SOC_MAILPSWD"; }


}  // namespace

void SealCompanyParamSecret(TKwCustomQuery& Param) {
  if (!IsSecretParam(Param.Field("PSO_CODE")->GetAsString())) return;
  for (const char* column : {"PSO_VALACT", "PSO_VALDEF"}) SealSecretColumn(Param, column);
}

void SealCompanyParamValue(std::string_view Code, TKwCustomQuery& Value) {
  if (IsSecretParam(Code)) SealSecretColumn(Value, "PCL_VALACT");
}

void AddCompanyMailParams() {
  const std::vector<std::string> present =
      SplitOn(QueryList("SELECT PSO_CODE FROM TBLparsoc WHERE PSO_SOC_LINK=1 AND PSO_CODE LIKE %s", {"SOC_MAIL%"}),
                  ',');
  for (const TMailParam& p : kMailParams)
    if (std::find(present.begin(), present.end(), p.Code) == present.end())
      AddParamSoc(p.Code, p.Caption, p.Help, "", "S");
}

namespace {
struct TMailAccountRegistrar {
  TMailAccountRegistrar() { CompanyMailAccountHook = CompanyMailAccount; }
} MailAccountRegistrar;
}  // namespace
