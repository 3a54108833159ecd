// The event tables per class, the event menu items and the renaming of a
// control's handlers.
#include "TavStudio/editors/UCodEvents.h"

#include "TavStudio/editors/UCod.h"
#include "TavStudio/editors/UCodModel.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwCheckBox.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/expression/KwSheet.h"
#include "TavVcl/foundation/KwError.h"
#include "TavVcl/server/KwDicoObjects.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwDbMemo.h"
#include "platform/gui/Menus.h"
#include "platform/rtl/SysUtils.h"

namespace {


const std::vector<TEventDef> kForm = {
    {"OnCloseQuery", "void %sCloseQuery(TObject* Sender, bool& CanClose)"},
    {"OnCreate", "void %sCreate(TObject* Sender)"},
    {"OnDestroy", "void %sDestroy(TObject* Sender)"},
    {"OnDataInit", "void %sDataInit(TObject* Sender)"},
    {"OnShow", "void %sShow(TObject* Sender)"},
    {"OnMessage", "void %sMessage(TObject* Sender, const std::string& Msg)"},
};

const std::vector<TEventDef> kTable = {
    {"BeforeCancel", "void %sBeforeCancel(TObject* Sender)"}, {"AfterCancel", "void %sAfterCancel(TObject* Sender)"},
    {"BeforeDelete", "void %sBeforeDelete(TObject* Sender)"}, {"AfterDelete", "void %sAfterDelete(TObject* Sender)"},
    {"BeforeEdit", "void %sBeforeEdit(TObject* Sender)"},     {"AfterEdit", "void %sAfterEdit(TObject* Sender)"},
    {"BeforeInsert", "void %sBeforeInsert(TObject* Sender)"}, {"AfterInsert", "void %sAfterInsert(TObject* Sender)"},
    {"AfterOpen", "void %sAfterOpen(TObject* Sender)"},       {"BeforePost", "void %sBeforePost(TObject* Sender)"},
    {"AfterPost", "void %sAfterPost(TObject* Sender)"},       {"BeforeScroll", "void %sBeforeScroll(TObject* Sender)"},
    {"AfterScroll", "void %sAfterScroll(TObject* Sender)"},
    {"OnStateChange", "void %sStateChange(TObject* Sender)"},
};

const std::vector<TEventDef> kButton = {
    {"OnClick", "void %sClick(TObject* Sender)"},
    {"OnMenuItemClick", "void %sMenuItemClick(TObject* Sender, int ItemId)"}};
const std::vector<TEventDef> kPageControl = {
    {"OnChanged", "void %sChanged(TObject* Sender)"},
    {"OnChanging", "void %sChanging(TObject* Sender, TKwTabSheet* Page, bool& AllowChange)"}};
const std::vector<TEventDef> kSheet = {
    {"OnChecked", "void %sChecked(TObject* Sender)"},
    {"OnSelectionChanged", "void %sSelectionChanged(TObject* Sender)"},
    {"OnPopup", "void %sPopup(TObject* Sender, TPoint P)"},
    {"OnCellClick", "void %sCellClick(TObject* Sender)"},
    {"OnTextChanging", "void %sTextChanging(TObject* Sender, std::string& Value)"}};
const std::vector<TEventDef> kLookup = {{"BeforeF4", "void %sBeforeF4(TObject* Sender)"},
                                        {"AfterF4", "void %sAfterF4(TObject* Sender)"},
                                        {"OnEnter", "void %sEnter(TObject* Sender)"},
                                        {"OnExit", "void %sExit(TObject* Sender)"}};
const std::vector<TEventDef> kEnum = {{"OnDataChange", "void %sDataChange(TObject* Sender)"},
                                      {"OnEnter", "void %sEnter(TObject* Sender)"},
                                      {"OnExit", "void %sExit(TObject* Sender)"}};
const std::vector<TEventDef> kBtnEdit = {{"OnButtonClick", "void %sButtonClick(TObject* Sender)"},
                                         {"OnEnter", "void %sEnter(TObject* Sender)"},
                                         {"OnExit", "void %sExit(TObject* Sender)"},
                                         {"OnGetData", "void %sGetData(TObject* Sender, std::string& Value)"}};
const std::vector<TEventDef> kRadio = {{"OnChange", "void %sChange(TObject* Sender)"}};
const std::vector<TEventDef> kEdit = {{"OnEnter", "void %sEnter(TObject* Sender)"},
                                      {"OnExit", "void %sExit(TObject* Sender)"},
                                      {"OnValidate", "void %sValidate(TObject* Sender)"}};
const std::vector<TEventDef> kDbEdit = {{"OnEnter", "void %sEnter(TObject* Sender)"},
                                        {"OnExit", "void %sExit(TObject* Sender)"}};
const std::vector<TEventDef> kXpress = {{"OnEnter", "void %sEnter(TObject* Sender)"},
                                        {"OnExit", "void %sExit(TObject* Sender)"},
                                        {"BeforeCalculation", "void %sBeforeCalculation(TObject* Sender)"}};
const std::vector<TEventDef> kBrowse = {
    {"OnBrowsePaint",
     "void %sBrowsePaint(TObject* Sender, TCanvas* ACanvas, int ACol, int ARow, const TArrayString& Values)"},
    {"OnDblClick", "void %sDblClick(TObject* Sender)"},
    {"OnGetData", "void %sGetData(TObject* Sender, int ACol, int ARow, std::string& Value)"},
    {"OnMenuItemClick", "void %sMenuItemClick(TObject* Sender, int ItemId)"},
    {"OnPopup", "void %sPopup(TObject* Sender, std::string& MenuItems)"},
    {"OnColHeaderClick", "void %sColHeaderClick(TObject* Sender, int ColIndex)"}};
const std::vector<TEventDef> kPanel = {{"OnClick", "void %sClick(TObject* Sender)"}};
const std::vector<TEventDef> kMemo = {{"OnMenuItemClick", "void %sMenuItemClick(TObject* Sender, int ItemId)"}};
const std::vector<TEventDef> kCheckBox = {{"OnChange", "void %sChange(TObject* Sender)"}};

// The event item's info, owned by the parent item.
class TEventInfo : public TMenuInfo {
public:
  using TMenuInfo::TMenuInfo;
};

void AddEventItems(const std::string& Name, const std::vector<TEventDef>& Events, bool Separator, TMenuItem* Parent,
                   const TEventItemClick& Click) {
  int at = 0;
  for (const TEventDef& e : Events) {
    auto* item = new TMenuItem(Parent);
    Parent->Insert(at++, item);
    item->SetCaption(e.Event);
    item->OnClick = Click;
    auto* info = new TEventInfo(Parent);
    info->ControlName = Name;
    info->EventName = e.Event;
    info->HandlerFormat = e.Format;
    info->Line = 0;
    item->SetTag(reinterpret_cast<intptr_t>(static_cast<TMenuInfo*>(info)));
  }
  if (Separator) {
    auto* line = new TMenuItem(Parent);
    line->SetCaption("-");
    Parent->Insert(at, line);
  }
}

// Renames the first entry named Old (case ignored) of List; true when one was.
bool RenameIn(TKwCode& List, const std::string& Old, const std::string& New) {
  for (int i = 0; i < List.Count(); ++i)
    if (SameText(List.Get(i)->Component, Old)) {
      List.Get(i)->Component = New;
      return true;
    }
  return false;
}

}  // namespace

const std::vector<TEventDef>& FormEvents() { return kForm; }
const std::vector<TEventDef>& TableEvents() { return kTable; }

const std::vector<TEventDef>* ControlEvents(const TComponent* C, bool* Separator) {
  if (Separator) *Separator = true;
  if (dynamic_cast<const TKwButton*>(C)) return &kButton;
  if (dynamic_cast<const TKwPageControl*>(C)) return &kPageControl;
  if (dynamic_cast<const TKwSheet*>(C)) return &kSheet;
  if (dynamic_cast<const TKwDbLookup*>(C)) return &kLookup;
  if (dynamic_cast<const TKwDbEnum*>(C)) return &kEnum;
  if (dynamic_cast<const TKwDbBtnEdit*>(C)) return &kBtnEdit;
  if (dynamic_cast<const TKwRadioButton*>(C)) {
    if (Separator) *Separator = false;
    return &kRadio;
  }
  if (dynamic_cast<const TKwEdit*>(C)) return &kEdit;
  if (dynamic_cast<const TKwDbEdit*>(C)) return &kDbEdit;
  if (dynamic_cast<const TKwDbXpressCtrl*>(C)) return &kXpress;
  if (dynamic_cast<const TKwDbBrowse*>(C)) return &kBrowse;
  if (dynamic_cast<const TKwPanel*>(C)) return &kPanel;
  if (dynamic_cast<const TKwDbMemo*>(C)) return &kMemo;
  if (dynamic_cast<const TKwDbCheckBox*>(C)) return &kCheckBox;
  if (Separator) *Separator = false;
  return nullptr;
}

void AddFormEventItems(const std::string& FormName, TMenuItem* Parent, TEventItemClick Click) {
  AddEventItems(FormName, kForm, true, Parent, Click);
}

void AddTableEventItems(const std::string& TableName, TMenuItem* Parent, TEventItemClick Click) {
  AddEventItems(TableName, kTable, true, Parent, Click);
}

void AddControlEventItems(const TComponent* Control, TMenuItem* Parent, TEventItemClick Click) {
  bool separator = true;
  if (const std::vector<TEventDef>* events = ControlEvents(Control, &separator))
    AddEventItems(Control->Name(), *events, separator, Parent, Click);
}

TMenuInfo* EventItemInfo(const TMenuItem* Item) {
  if (!Item || Item->Tag() == 0 || Item->IsLine()) return nullptr;
  return dynamic_cast<TMenuInfo*>(reinterpret_cast<TComponent*>(static_cast<intptr_t>(Item->Tag())));
}

bool RenameEventHandler(TKwDicoObject* Form, const std::string& OldName, const std::string& NewName) {
  if (!Form || Form->Kind() != dcForm || !Form->Dico()) return false;
  TKwDictionary& dico = *Form->Dico();
  bool codeChanged = false, scriptChanged = false, tabChanged = false;
  auto* code = static_cast<TKwCodObject*>(FindByParent(dico, dcCode, Form->Key()));
  if (code) {
    CheckError(code->Read());
    codeChanged = RenameIn(code->Events(), OldName, NewName);
    tabChanged = RenameHandlerInOpenTab(code, OldName, NewName);
  }
  TKwScpObject* script = code ? FindScriptOf(dico, *code)
                              : static_cast<TKwScpObject*>(FindByParent(dico, dcScript, Form->Key()));
  if (script) {
    CheckError(script->Read());
    const bool b = RenameIn(script->Before(), OldName, NewName);
    const bool a = RenameIn(script->After(), OldName, NewName);
    scriptChanged = a || b;
  }
  if (codeChanged) CheckError(code->Write());
  if (scriptChanged) CheckError(script->Write());
  if (tabChanged || codeChanged || scriptChanged) CodeEditorChanged();
  return codeChanged || scriptChanged || tabChanged;
}
