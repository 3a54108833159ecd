// The users and professions rules: designation, address owner, language,
// the administrators' fields, the session rebuild, self-deletion, the site
// mask, the password kept as the server's hash, and the delete guard of
// reference rows.
#include "MVProd/shell/MvUsers.h"

#include "MVProd/shell/MvCompanies.h"
#include "MVProd/shell/MvCounters.h"
#include "MVProd/shell/MvRefChecks.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/server/KwDicoObjects.h"
#include "TavVcl/server/KwSckt.h"
#include "TavVcl/server/KwUsers.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwFieldInfo.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwRtTables.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/SysUtils.h"

// The generated enumeration of the address types (UMain_ENU).
TKwRtEnuItem* ENUtypadr();

namespace {


std::string OldText(TKwField* F) {
  const Variant old = F->GetOldValue();
  return old.IsNull() || old.IsEmpty() ? std::string() : Trim(old.AsString());
}

// The value is set (insert) or changed (edit): a 0 or an empty text is no
// value for a new row.
bool Touched(TKwCustomQuery& Q, const char* Name) {
  TKwField* f = Q.FieldByName(Name);
  if (!f) return false;
  const std::string now = Trim(f->GetAsString());
  if (Q.State == dsInsert || Q.State == dsDuplic) return !now.empty() && now != "0";
  const std::string old = OldText(f);
  return now != old && !((now.empty() || now == "0") && (old.empty() || old == "0"));
}

void RequireProfileAdministrator() {
  if (!SessionIsAdministrator())
    MsgAbort("Seul un administrateur peut changer le profil, les sites, le site de login ou le nom de connexion");
}

// Why the server refused a user message: its own text, which a refusal
// for want of the right does not need to decipher.
std::string ServerRefusal(int Result) {
  if (Result == KW_ERR_NOTALLOWED) return "réservé à un administrateur du projet";
  std::string text;
  if (TKwClientSocket* client = FDesignSession ? FDesignSession->Client : nullptr) {
    try {
      text = client->ReadString();
    } catch (const std::exception&) {
    }
  }
  return text.empty() ? Format("erreur %d", {Result}) : text;
}

}  // namespace

std::string CollaboratorDesignation(std::string_view Name, std::string_view FirstName) {
  return std::string(Name) + " " + std::string(FirstName);
}

bool SessionIsAdministrator() { return PAR_I["USER_GROUP"] == 1; }

void CollaboratorAfterInsert(TKwCustomQuery& Users) { Users.Field("COL_TRL_ID")->SetAsInt64(PAR_I["GP_LANGUEID"]); }

void AddressAfterInsert(TKwCustomQuery& Addresses) {
  Addresses.Field("ADR_TYPADR")->SetAsInt64(ENUtypadr()->GetIntVal("CO"));
}

void CollaboratorBeforePost(TKwCustomQuery& Users) {
  if (!SessionIsAdministrator())
    for (const char* f : {"COL_DRG_ID", "COL_SITMS", "COL_SIT_IDL", "COL_LOGNAME"})
      if (Touched(Users, f)) RequireProfileAdministrator();
  // A code names one user.
  const std::string code = Trim(Users.Field("COL_LOGNAME")->GetAsString());
  const int64_t id = FieldInt(Users, "COL_ID");
  if (!code.empty() && QueryInt("SELECT COUNT(*) FROM TBLcollaborat WHERE COL_LOGNAME=%s AND COL_ID<>%d", {code, id}) > 0) {
    const std::string other =
        Trim(QueryValue("SELECT COL_DESI FROM TBLcollaborat WHERE COL_LOGNAME=%s AND COL_ID<>%d", {code, id}));
    MsgAbort("Le code %s est déjà celui de l'utilisateur %s : choisissez-en un autre", {code, other});
  }
  if (FieldInt(Users, "COL_ADJ_ID") == 0) Users.Field("COL_ADJ_ID")->SetAsInt64(JetonSys("ADJ"));
  Users.Field("COL_DESI")->SetAsString(
      CollaboratorDesignation(Users.Field("COL_NOM")->GetAsString(), Users.Field("COL_PRENOM")->GetAsString()));
}

void CollaboratorAfterPost(TKwCustomQuery& Users) {
  if (FieldInt(Users, "COL_ID") == PAR_I["USER_COLID"] && RebuildSessionContextHook) RebuildSessionContextHook();
}

void CollaboratorBeforeDelete(TKwCustomQuery& Users) {
  const int64_t id = FieldInt(Users, "COL_ID");
  if (id == PAR_I["USER_COLID"]) MsgAbort("Suppression interdite de l'utilisateur courant");
  // The stored profile, whatever the record shows.
  if (QueryInt("SELECT COL_DRG_ID FROM TBLcollaborat WHERE COL_ID=%d", {id}) != 1) return;
  if (!SessionIsAdministrator())
    MsgAbort("Suppression refusée : un administrateur ne peut être supprimé que par un administrateur du projet");
  if (QueryInt("SELECT COUNT(*) FROM TBLcollaborat WHERE COL_DRG_ID=1 AND COL_TIE_ID=0 AND COL_LOGNAME<>%s AND "
               "COL_ID<>%d",
               {"", id}) == 0)
    MsgAbort("Suppression refusée : dernier administrateur du projet");
}

bool CollaboratorHasSiteMask() {
  TKwRtTblItem* item = KwTblManager ? KwTblManager->TableByPrefix("COL_") : nullptr;
  if (!item) return false;
  TKwRtFieldInfo info;
  KwRtGetFieldInfo(item, "SITMS", info);
  return info.FieldType != ftUnknown;
}

int64_t CollaboratorSiteMask(int64_t Mask, int64_t OwnSite) { return Mask | SiteBit(OwnSite); }

int64_t AllSitesMask() {
  int64_t mask = 0;
  const auto sites = QueryExec("SELECT SIT_ID FROM TBLsite", {});
  for (int r = 0; r < sites->RowCount; ++r) mask |= SiteBit(StrToInt64Def(Trim(sites->GetValues(0, r)), 0));
  return mask;
}

void SetCollaboratorSites(TKwCustomQuery& Users, int64_t Mask) {
  RequireProfileAdministrator();
  if (!Users.FieldByName("COL_SITMS")) MsgAbort("Le dictionnaire n'a pas de masque de sites des utilisateurs (COL_SITMS)");
  if (Users.IsEmpty()) return;
  const int64_t mask = CollaboratorSiteMask(Mask, FieldInt(Users, "COL_SIT_ID"));
  if (!InEditModes(Users.State)) Users.Edit();
  QueryExec("UPDATE TBLcollaborat SET COL_SITMS=%d WHERE COL_ID=%d", {mask, FieldInt(Users, "COL_ID")});
  // The stored value, not a change of the record: a cancel keeps it.
  Users.QuietSet = true;
  Users.Field("COL_SITMS")->SetAsInt64(mask);
  Users.Field("COL_SITMS")->SetOldValue(Variant(mask));
  Users.QuietSet = false;
}

void SetCollaboratorPassword(TKwCustomQuery& Users, const std::string& Password, const std::string& Confirm) {
  if (!SessionIsAdministrator()) MsgAbort("Seul un administrateur peut changer un mot de passe");
  const std::string login = Trim(Users.Field("COL_LOGNAME")->GetAsString());
  const int64_t id = FieldInt(Users, "COL_ID");
  if (id == 0 || login.empty()) MsgAbort("Enregistrez d'abord l'utilisateur avec son nom de connexion");
  if (Password.empty()) MsgAbort("Mot de passe vide refusé");
  if (Password != Confirm) MsgAbort("Les deux saisies du mot de passe diffèrent");
  int result = SetUserPassword(login, Password);
  if (result == KW_ERR_OBJECTNOTFOUND)
    result = AddUser("USR" + UpperCase(login), Users.Field("COL_DESI")->GetAsString(), login, Password, false, "");
  if (result != 0) MsgAbort("Le serveur a refusé le mot de passe de %s : %s", {login, ServerRefusal(result)});
  QueryExec("UPDATE TBLcollaborat SET COL_LOGPSWD=%s WHERE COL_ID=%d", {KwHashPassword(Password), id});
}

void RefuseDeleteWhenUsed(TKwCustomQuery& Table) {
  if (!CheckRecordUsed(Table, "")) MsgAbort("Suppression refusée: élément utilisé");
}
