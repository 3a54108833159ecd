// The collaborator synchronised with the partner's user at login.
#include "MVProd/exchange/MvPartnerLogin.h"

#include "MVProd/exchange/MvPartnerCall.h"
#include "MVProd/shell/MvShellServices.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/foundation/HvLogger.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The structure version from which COL_SOC_ID holds the production company
// of the partner's establishment (before: the partner's number itself).
constexpr int64_t kCompanyByEstablishment = 15000033;

}  // namespace

bool MvLoginUser(std::string& Message) {
  Message.clear();
  const std::string login = PAR_S["USERNAME"];
  const std::unique_ptr<TKwQuery> user =
      QueryExec("SELECT USRLOGIN, USRNOM, USRPRENOM, USRTELEPHONE, USRMAIL, SOCID FROM %s WHERE USRLOGIN=%s",
                {PartnerTable("UTILISATEURS"), login});
  if (!user || user->RowCount == 0) {
    Logger()->Information("Exchange", "Utilisateur \"" + login + "\" inconnu de la gestion : collaborateur inchangé");
    return true;
  }
  const std::string name = user->GetValues(1, 0), firstName = user->GetValues(2, 0);
  const std::unique_ptr<TKwQuery> row = QueryExec(
      "SELECT COL_ID, COL_DRG_ID, COL_INDSEL, COL_SIT_ID, COL_SIT_IDL FROM TBLcollaborat WHERE COL_LOGNAME=%s AND "
      "COL_TIE_ID=0",
      {login});
  int64_t id = 0, group = 0, selection = 0, site = 0, loginSite = 0;
  if (row && row->RowCount > 0) {
    id = StrToInt64Def(row->GetValues(0, 0), 0);
    group = StrToInt64Def(row->GetValues(1, 0), 0);
    selection = StrToInt64Def(row->GetValues(2, 0), 0);
    site = StrToInt64Def(row->GetValues(3, 0), 0);
    loginSite = StrToInt64Def(row->GetValues(4, 0), 0);
  } else {
    QueryExec("INSERT INTO TBLcollaborat (COL_LOGNAME, COL_TIE_ID) VALUES (%s, 0)", {user->GetValues(0, 0)});
    id = LastInsertID;
  }
  if (selection == 0)
    selection = QueryInt64("SELECT MAX(COL_INDSEL) FROM TBLcollaborat WHERE COL_TIE_ID=0 AND COL_LOGNAME<>''", {}) + 1;
  int64_t partnerCompany = 0;
  if (!TryStrToInt64(Trim(user->GetValues(5, 0)), partnerCompany)) partnerCompany = 1;
  const int64_t version = QueryInt64("SELECT TAV_TBLVER FROM TBLtavrix ORDER BY TAV_ID LIMIT 1", {});
  const int64_t company =
      version >= kCompanyByEstablishment
          ? QueryInt64("SELECT SOC_ID FROM TBLsociete WHERE SOC_MSOCID=%d LIMIT 1", {partnerCompany})
          : partnerCompany;
  QueryExec(
      "UPDATE TBLcollaborat SET COL_NOM=%s, COL_DESI=%s, COL_PRENOM=%s, COL_EMAIL=%s, COL_TEL=%s, COL_DRG_ID=%d, "
      "COL_INDSEL=%d, COL_SOC_ID=%d, COL_SIT_ID=%d, COL_SIT_IDL=%d, COL_HOBBY=0, COL_ATTACHMENT=0 WHERE COL_ID=%d",
      {name, name + " " + firstName, firstName, user->GetValues(4, 0), user->GetValues(3, 0), group ? group : 1,
       selection, company, site ? site : 1, loginSite ? loginSite : 1, id});
  PAR_I.PutItem("MV_ETAB_USR", company);
  PAR_S.PutItem("MVNOMETAB", QueryValue("SELECT SOC_DESI FROM TBLsociete WHERE SOC_ID=%d", {company}));
  return true;
}

namespace {

struct TPartnerLoginRegistrar {
  TPartnerLoginRegistrar() {
    // Only where the partner is configured: a client without it has no
    // partner users to read, and its logins must go on.
    ShellServices().MvLoginUser.Fill([] {
      if (!PAR_B["TAVVESK"] || PAR_B["NONLIENMV"]) return;
      std::string message;
      MvLoginUser(message);
    });
  }
} PartnerLoginRegistrar;

}  // namespace
