#include "MVProd/shell/MvRights.h"

#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/controls/KwActions.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/controls/KwRtActions.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwText.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

std::unique_ptr<TLoadLig> MenuRights;

namespace {

std::string RightItem(const std::string& Key, int64_t Mask) {
  return Key + "=" + IntToHex(static_cast<uint64_t>(Mask), 8);
}

// The stored list of the last TBLtavrix row.
std::unique_ptr<TLoadLig> StoredMenuRights() {
  return LoadLig(QueryText(SqlTop("TAV_DRMENUS FROM TBLtavrix ORDER BY TAV_ID DESC", 1)), "~");
}

namespace {
// Leaving the program is never refused, whatever the group's rights.
bool AlwaysAllowed(const TKwAction& Action) { return SameText(Action.Name(), "ACTquit"); }
}  // namespace

bool IsTaskUser() { return PAR_S["USER_TASK"] == "DIFF"; }
bool TaskAction(const TKwAction& Action) {
  return SameText(Action.Name(), "ACTtask") || SameText(Action.Name(), "ACTfermer");
}

// Hides (level "2") or disables (level "1") a tab sheet or a button.
void ApplyControlLevel(TControl& Control, const std::string& Level) {
  if (Level == "1") {
    Control.SetEnabled(false);
  } else if (Level == "2") {
    if (auto* tab = dynamic_cast<TTabSheet*>(&Control))
      tab->SetTabVisible(false);
    else if (auto* kwtab = dynamic_cast<TKwTabSheet*>(&Control))
      kwtab->SetTabVisible(false);
    else
      Control.SetVisible(false);
  }
}

bool IsTabOrButton(TComponent* C) {
  return dynamic_cast<TTabSheet*>(C) || dynamic_cast<TKwTabSheet*>(C) || dynamic_cast<TButton*>(C) ||
         dynamic_cast<TKwButton*>(C) || dynamic_cast<TSpeedButton*>(C) || dynamic_cast<TKwCustomSpeedButton*>(C);
}

}  // namespace

std::string QueryText(const TSqlText& Select) {
  TKwCustomQuery q(nullptr);
  if (q.OpenQuery(Select) != 0 || q.IsEmpty() || q.Fields.Count() == 0) return std::string();
  return q.Fields.GetIt(0)->GetAsString();
}

int64_t MenuRightMask(const std::string& Item) {
  const size_t eq = Item.find('=');
  if (eq == std::string::npos) return 0;
  const std::string hex = Trim(Item.substr(eq + 1));
  if (hex.empty() || hex.size() > 16) return 0;
  uint64_t value = 0;
  for (char c : hex) {
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else
      return 0;
    value = value << 4 | static_cast<uint64_t>(digit);
  }
  return static_cast<int64_t>(value);
}

void ClearGroupRight(TStrings& List, int64_t Mask) {
  for (int i = 0; i < List.Count(); ++i) {
    const std::string item = List[i];
    const size_t eq = item.find('=');
    const std::string key = eq == std::string::npos ? std::string() : item.substr(0, eq);
    List.Put(i, RightItem(key, MenuRightMask(item) & ~Mask));
  }
}

void SetGroupRight(TStrings& List, const std::string& Key, int64_t Mask) {
  const int i = List.IndexOfName(Key);
  const int64_t old = i < 0 ? 0 : MenuRightMask(List[i]);
  if (i < 0)
    List.Add(RightItem(Key, old | Mask));
  else
    List.Put(i, RightItem(Key, old | Mask));
}

bool HasGroupRight(const TStrings& List, const std::string& Key, int64_t Mask) {
  const int i = List.IndexOfName(Key);
  return i >= 0 && (MenuRightMask(List[i]) & Mask) != 0;
}

void ApplyActionRights(int64_t Mask) {
  if (!KwActManager) return;
  const int count = KwActManager->Count();
  if (IsTaskUser()) {
    for (int i = 0; i < count; ++i) KwActManager->Actions(i)->SetVisible(TaskAction(*KwActManager->Actions(i)));
    return;
  }
  MenuRights.reset();
  if (PAR_B["USER_ADMIN"]) {
    auto rights = std::make_unique<TLoadLig>("~");
    for (int i = 0; i < count; ++i) SetGroupRight(*rights, KwActManager->Actions(i)->ID, 1);
    MenuRights = std::move(rights);
    return;
  }
  // Visibility comes from the stored masks alone: nothing stored shows
  // nothing. Actions missing from the list get an item without rights, so
  // that the group screen finds one per action.
  std::unique_ptr<TLoadLig> rights = StoredMenuRights();
  rights->Sep = "~";
  for (int i = 0; i < count; ++i) {
    TKwAction* action = KwActManager->Actions(i);
    action->SetVisible(AlwaysAllowed(*action) ||
                       (HasGroupRight(*rights, action->ID, Mask) && !SameText(action->Name(), "ACTgrpuser")));
  }
  for (int i = 0; i < count; ++i) SetGroupRight(*rights, KwActManager->Actions(i)->ID, 0);
  MenuRights = std::move(rights);
}

void SaveMenuRights() {
  if (!MenuRights) return;
  // Through the row's field: the column is a blob, whose content the
  // server keeps apart from the row.
  TKwCustomQuery q(nullptr);
  if (q.OpenQuery(SqlTop("TAV_ID, TAV_DRMENUS FROM TBLtavrix ORDER BY TAV_ID DESC", 1)) != 0 || q.IsEmpty())
    throw ETavrixException("Droits des menus non enregistrés : la table TBLtavrix est vide");
  q.Edit();
  q.Field("TAV_DRMENUS")->SetAsString(MenuRights->Text());
  q.Post();
}

bool ActionAllowed(const TKwAction& Action) {
  if (IsTaskUser()) return TaskAction(Action);
  if (PAR_B["USER_ADMIN"] || AlwaysAllowed(Action)) return true;
  if (SameText(Action.Name(), "ACTgrpuser")) return false;
  return HasGroupRight(*StoredMenuRights(), Action.ID, PAR_I["USER_MASK"]);
}

std::string AuthLevelOf(std::string_view Aut, const std::string& FormName, const std::string& ControlName) {
  std::unique_ptr<TLoadLig> lines = LoadLig(Aut, "\r\n", 0, false);
  for (int i = 0; i < lines->Count(); ++i) {
    std::unique_ptr<TLoadLig> fields = LoadLig((*lines)[i], "|", 5, false);
    if ((*fields)[2] == FormName && (*fields)[3] == ControlName) {
      const std::string level = (*fields)[4];
      return level.empty() ? "4" : level;
    }
  }
  return "4";
}

std::string GetGroupAuthLevel(int64_t Group, const std::string& FormName, const std::string& ControlName) {
  if (Group == 1) return "4";
  // Without a profile, no rights: everything is only consulted.
  if (Group < 1) return "1";
  TKwCustomQuery q(nullptr);
  if (q.OpenQuery(SqlFormat("SELECT DRG_ID, DRG_AUT FROM TBLgrpuser WHERE DRG_ID=%d", {Group}, SessionEngine)) != 0 ||
      q.IsEmpty())
    return "1";
  return AuthLevelOf(q.Field("DRG_AUT")->GetAsString(), FormName, ControlName);
}

void ApplyFormRights(TForm* Form, const std::string& FormName) {
  if (!Form) return;
  const std::string screen = GetGroupAuthLevel(PAR_I["USER_GROUP"], FormName, "");
  // A hidden screen does not open: the opener frees the form on the abort.
  if (screen == "2") {
    MsgError("Accès refusé à l'écran %s", {FormName});
    Abort();
  }
  for (int i = 0; i < Form->ComponentCount(); ++i) {
    TComponent* c = Form->Components(i);
    if (auto* table = dynamic_cast<TKwTable*>(c)) {
      if (screen != "4") table->SetReadOnly(true);
    } else if (auto* control = dynamic_cast<TControl*>(c); control && IsTabOrButton(c)) {
      ApplyControlLevel(*control, GetGroupAuthLevel(PAR_I["USER_GROUP"], FormName, c->Name()));
    } else if (c->Name() == "EDIfltdyn") {
      if (auto* edit = dynamic_cast<TWinControl*>(c); edit && edit->CanFocus()) edit->SetFocus();
    }
  }
}
