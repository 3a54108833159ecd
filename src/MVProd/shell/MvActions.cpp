#include "MVProd/shell/MvActions.h"

#include <algorithm>

#include "MVProd/shell/MvRights.h"
#include "TavVcl/controls/KwActions.h"
#include "TavVcl/controls/KwRtActions.h"
#include "TavVcl/foundation/KwError.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwTranslate.h"
#include "TavVcl/server/KwClientDico.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "TavVcl/server/KwSckt.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwRtMenus.h"
#include "TavVcl/session/KwRtNames.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTypedFields.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

std::function<void()> CloseRibbonMenuHook;
std::function<std::unique_ptr<TKwClientDico>()> LaunchDicoHook;

namespace {
std::unique_ptr<TKwClientDico> Launched;
bool DicoLoaded = false;
}  // namespace

void ExecuteActionByName(const std::string& Name) {
  TKwAction* action = KwActManager ? KwActManager->ActionByName(Name) : nullptr;
  if (!action) {
    MsgError("Action %s inconnue", {Name});
    return;
  }
  if (!ActionAllowed(*action)) {
    MsgError(RefusalMessage(*action));
    return;
  }
  action->Execute();
}

namespace {

// The caption under which the ribbon shows the action (its structure list
// kept at login: "level|caption|name" entries, the button named by its
// three-letter prefix and the action); a button that says only "Liste..."
// or "Fiche..." is named with its group. Empty when no button runs it.
std::string RibbonCaption(const std::string& Action) {
  std::string group;
  const std::string list = PAR_S["MNU_LST"];
  for (size_t b = 0; b < list.size();) {
    const size_t e = std::min(list.find('~', b), list.size());
    const std::string entry = list.substr(b, e - b);
    b = e + 1;
    const size_t first = entry.find('|'), second = entry.rfind('|');
    if (first == std::string::npos || second == first) continue;
    const std::string caption = Trim(entry.substr(first + 1, second - first - 1));
    const std::string name = entry.substr(second + 1);
    if (entry[0] == '1') group = caption;
    if (entry[0] != '2' || name.size() <= 3 || !SameText(name.substr(3), Action)) continue;
    std::string shown = caption;
    while (shown.ends_with(".")) shown.pop_back();
    if (SameText(shown, "Liste") || SameText(shown, "Fiche")) shown = group + " - " + shown;
    return shown;
  }
  return std::string();
}

}  // namespace

std::string RefusalMessage(const TKwAction& Action) {
  int underline = 0;
  std::string caption = RibbonCaption(Action.Name());
  if (caption.empty()) caption = Trim(StripAccelerator(Action.Caption(), underline));
  while (caption.ends_with(".")) caption.pop_back();
  // A generated caption is the action's name: the user knows the screen by
  // its title rather than by that name.
  if (caption.ends_with(" (Auto)")) caption.resize(caption.size() - 7);
  if (caption.empty()) caption = Action.Name();
  return Format("\"%s\" : accès non autorisé. Votre groupe d'utilisateurs n'a pas ce droit ; demandez-le à "
                "l'administrateur du dossier.",
                {caption});
}

void CheckActionRight(const std::string& Name) {
  TKwAction* action = KwActManager ? KwActManager->ActionByName(Name) : nullptr;
  if (action && !ActionAllowed(*action)) MsgAbort(RefusalMessage(*action));
}

void ChangeMainMenu(const std::string& Code) {
  if (!KwMnuManager) return;
  KwMnuManager->ChangeMenu(KwRtFileNameToName(Code == "ADM" ? MNU_ADMIN_ID : MNU_MAIN_ID));
}

void TestAction() {
  Msg("coucou");
  TComponent* main = Application ? Application->MainForm() : nullptr;
  if (auto* panel = main ? dynamic_cast<TControl*>(main->FindComponent("PANprod")) : nullptr) panel->SetVisible(false);
}

void MainWindowClose(bool& CanClose) {
  // The screens shown inside the main window (inside styles) and those in
  // windows of their own ask as the frame's children have; the first that
  // keeps its pending changes keeps the program open.
  if (auto* manager = dynamic_cast<TKwRtFrmManager*>(KwFrmManager)) {
    bool panels = true;
    manager->MainCloseQuery(nullptr, panels);
    if (!panels) {
      CanClose = false;
      return;
    }
  }
  TComponent* main = Application ? Application->MainForm() : nullptr;
  for (int i = Screen ? Screen->FormCount() - 1 : -1; i >= 0; --i) {
    TForm* form = Screen->Forms(i);
    if (form == main || form->MDIFrame() || !form->Visible() || form->Modal()) continue;
    if (!form->CloseQuery()) {
      CanClose = false;
      return;
    }
  }
  if (CloseRibbonMenuHook) CloseRibbonMenuHook();
  CanClose = true;
}

TKwClientDico* LoadedDico() { return Launched.get(); }

void ReloadDico(const std::string& Mode) {
  if (SameText(Mode, "RAZ")) {
    DicoLoaded = false;
    Launched.reset();
    return;
  }
  if (DicoLoaded) return;
  if (!LaunchDicoHook) throw ETavrixException("Dictionnaire client indisponible");
  std::unique_ptr<TKwClientDico> dico = LaunchDicoHook();
  if (!dico) throw ETavrixException("Dictionnaire client indisponible");
  for (int i = 0; i < dico->GetCount(); ++i)
    if (TKwDicoObject* object = dico->Get(i); object->Kind() == dcTable) CheckError(dico->ReadObject(*object));
  Launched = std::move(dico);
  DicoLoaded = true;
}

int CountActiveConnections() {
  ReloadDico("");
  int connections = 0;
  if (TKwClientSocket* socket = Launched ? Launched->Socket() : nullptr) {
    socket->PrepareMessage(CS_CONNECTCOUNT);
    if (socket->SendMessage() == 0) connections = socket->ReadInteger();
  }
  ReloadDico("RAZ");
  return connections;
}

void FieldDisplayText(TKwCustomQuery& Query, const std::string& FieldName, std::string& Result) {
  TKwField* field = Query.FieldByName(FieldName);
  if (!field) Abort();
  if (auto* enumeration = dynamic_cast<TKwEnumField*>(field))
    Result = enumeration->Enum(1);
  else
    Result = field->GetAsString();
}
