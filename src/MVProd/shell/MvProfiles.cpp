// The profile rules: the 64-profile limit, the administrators' profile,
// the delete guard, the rights written into the record and, after a post,
// the renumbering, the action masks and the session rebuild.
#include "MVProd/shell/MvProfiles.h"

#include "MVProd/shell/MvCompanies.h"
#include "MVProd/shell/MvRightsText.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/shell/MvUsers.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/SysUtils.h"

namespace {

int64_t ProfileId(TKwCustomQuery& Q) { return StrToInt64Def(Trim(Q.Field("DRG_ID")->GetAsString()), 0); }

}  // namespace

bool ProfileLocked(int64_t Id) { return Id == AdministratorsProfile; }

void ProfileBeforeChange() {
  if (!SessionIsAdministrator()) MsgAbort("Seul un administrateur peut modifier les profils");
}

void ProfileBeforeInsert() {
  ProfileBeforeChange();
  if (QueryCount("TBLgrpuser", "1=1") >= MaxProfiles) MsgAbort("Nombre maximum de groupe atteint");
}

void ProfileAfterInsert(TKwCustomQuery& Profiles) {
  Profiles.Field("DRG_AUT")->SetAsString("");
  Profiles.Field("DRG_DRMENU")->SetAsString("");
}

void ProfileAfterPost(TKwCustomQuery& Profiles) {
  RenumberField(Profiles, "DRG_ID", MaxProfiles);
  const int64_t id = ProfileId(Profiles);
  StoreGroupMenuRights(id, Profiles.Field("DRG_DRMENU")->GetAsString());
  if (RebuildSessionContextHook) RebuildSessionContextHook();
}

void ProfileBeforeDelete(TKwCustomQuery& Profiles) {
  ProfileBeforeChange();
  const int64_t id = ProfileId(Profiles);
  if (ProfileLocked(id)) MsgAbort("Suppression impossible du groupe des administrateurs");
  if (QueryCount("TBLcollaborat", SqlFormat("COL_DRG_ID=%d", {id}, SessionEngine)) > 0)
    MsgAbort("Suppression impossible: ce groupe est utilisé");
}

void SetProfileRights(TKwCustomQuery& Profiles, const std::string& Column, const std::string& Value) {
  ProfileBeforeChange();
  if (Profiles.IsEmpty() || ProfileLocked(ProfileId(Profiles)))
    MsgAbort("Les droits du groupe des administrateurs ne se modifient pas");
  if (!InEditModes(Profiles.State)) Profiles.Edit();
  Profiles.Field(Column)->SetAsString(Value);
}
