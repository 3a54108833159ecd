// The base form: construction and destruction with its attached result
// tables, the parameter readers, the posted message slots, the stored design
// information, the pop-up window parameters and the inside panel.
#include "TavVcl/session/KwBaseForm.h"

#include <algorithm>

#include "TavVcl/controls/KwCtrls.h"
#include "TavVcl/foundation/HvLogger.h"
#include "TavVcl/foundation/KwNumbers.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwDbMemo.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/ScrollBox.h"
#include "platform/gui/Streaming.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

bool PopupFormRequired = false;

namespace {
const TEnumInfo FormBorderInfo{"TFormBorderStyle",
                               {"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin"}};

// The table whose address is Ref among the tables of Owner's components and
// of their attached lists; compared as numbers, never dereferenced first.
TKwTable* FindTableByRef(TComponent* Owner, uintptr_t Ref) {
  for (int i = 0; i < Owner->ComponentCount(); ++i) {
    TComponent* c = Owner->Components(i);
    if (reinterpret_cast<uintptr_t>(c) == Ref) return dynamic_cast<TKwTable*>(c);
    if (auto* q = dynamic_cast<TKwFormQueries*>(c))
      for (int j = 0; j < q->Tables.Count(); ++j)
        if (reinterpret_cast<uintptr_t>(q->Tables.Get(j)) == Ref) return dynamic_cast<TKwTable*>(q->Tables.Get(j));
  }
  return nullptr;
}

TKwTable* KnownTable(uintptr_t Ref) {
  if (Ref == 0) return nullptr;
  if (Screen)
    for (int i = 0; i < Screen->FormCount(); ++i)
      if (TKwTable* t = FindTableByRef(Screen->Forms(i), Ref)) return t;
  if (FDesignSession && FDesignSession->QueryList)
    for (int i = 0; i < FDesignSession->QueryList->Count(); ++i)
      if (reinterpret_cast<uintptr_t>(FDesignSession->QueryList->Get(i)) == Ref)
        return dynamic_cast<TKwTable*>(FDesignSession->QueryList->Get(i));
  return nullptr;
}

bool ParseRef(const std::string& Text, uintptr_t& Ref) {
  int64_t v = 0;
  if (!TryStrToInt64(Text, v)) return false;
  Ref = static_cast<uintptr_t>(static_cast<intptr_t>(v));
  return true;
}
}  // namespace

TColor KwThemeBackColor(TColor Fallback) {
  if (VclVer >= 4 && KwThemeManager && KwThemeManager->Form) {
    TColor c = KwThemeManager->Form->PanelColor("CoulFond");
    if (c != clNone) return c;
  }
  return Fallback;
}

TAV_DEFINE_COMPONENT(TKwBaseForm, TForm, m) {
  m.StringList("LstParams", [](const TKwBaseForm* f) { return &f->LstParams(); }).NotStored();
  m.Boolean("TabAuto", &TKwBaseForm::TabAuto, &TKwBaseForm::SetTabAuto).Default(true);
  m.String("OpenView", &TKwBaseForm::OpenView, &TKwBaseForm::SetOpenView);
  m.Enum("FormBorder", FormBorderInfo, &TKwBaseForm::FormBorder, &TKwBaseForm::SetFormBorder).Default(bsSingle);
  m.Event("OnDataInit", &TKwBaseForm::OnDataInit);
  m.Event("OnMessage", &TKwBaseForm::OnMessage, "TMessageEvent");
  m.String("HelpTag", &TKwBaseForm::HelpTag, &TKwBaseForm::SetHelpTag);
}

TKwBaseForm::TKwBaseForm(TComponent* AOwner)
    : TForm(AOwner, TCreateNew{}),
      FMessages(std::make_unique<TStringList>()),
      FLstParams(std::make_unique<TStringList>()) {
  FPopupForm = PopupFormRequired;
  PopupFormRequired = false;
  SetColor(KwThemeBackColor(static_cast<TColor>(0xA4A0A0)));
  Font().SetName("Tahoma");
}

TKwBaseForm::~TKwBaseForm() {
  // The attached result tables first, last attached first.
  if (TKwFormQueries* q = TKwFormQueries::Of(this, false)) delete q;
  // A table still being edited is abandoned: the form's close asked
  // already when a user could answer, and nothing is posted unseen. No
  // refusal of a handler leaves the destructor.
  for (int i = 0; i < ComponentCount(); ++i)
    if (auto* t = dynamic_cast<TKwTable*>(Components(i)))
      if (t->Active && InEditModes(t->State)) {
        try {
          t->Cancel();
        } catch (const std::exception& e) {
          Logger()->LogException("TKwBaseForm.Destroy", e);
        }
      }
}

void TKwBaseForm::PostMessage(const std::string& Text) {
  if (Text.empty()) return;
  int slot = -1;
  for (int i = 0; i < FMessages->Count() && slot < 0; ++i)
    if (FMessages->Get(i).empty()) slot = i;
  if (slot < 0) slot = FMessages->Add(std::string());
  FMessages->Put(slot, Text);
  FPosted.push_back(slot);
  if (!FPostTimer) {
    FPostTimer = new TTimer(this);
    FPostTimer->SetEnabled(false);
    FPostTimer->SetInterval(1);
    FPostTimer->OnTimer = [this](TObject*) {
      FPostTimer->SetEnabled(false);
      std::vector<int> slots;
      slots.swap(FPosted);
      for (int s : slots) WMTavMessage(s);
    };
  }
  FPostTimer->SetEnabled(true);
}

void TKwBaseForm::WMTavMessage(int Slot) {
  if (!OnMessage || Slot < 0 || Slot >= FMessages->Count()) return;
  const std::string text = FMessages->Get(Slot);
  OnMessage(this, text);
  FMessages->Put(Slot, std::string());
}

std::string TKwBaseForm::ParamString(const std::string& Name) const {
  try {
    return FLstParams->Values(Name);
  } catch (const std::exception&) {
    return {};
  }
}

int64_t TKwBaseForm::ParamInteger(const std::string& Name) const {
  int64_t v = 0;
  return TryStrToInt64(ParamString(Name), v) ? v : 0;
}

bool TKwBaseForm::ParamBoolean(const std::string& Name) const { return ParamString(Name) == "X"; }

double TKwBaseForm::ParamDouble(const std::string& Name) const {
  try {
    return StrToFloatEx(ParamString(Name));
  } catch (const std::exception&) {
    return 0;
  }
}

TKwTable* TKwBaseForm::ParamTable(const std::string& Name) const {
  uintptr_t ref = 0;
  return ParseRef(ParamString(Name), ref) ? KnownTable(ref) : nullptr;
}

TKwField* TKwBaseForm::ParamField(const std::string& Name) const {
  uintptr_t ref = 0;
  if (!ParseRef(ParamString(Name), ref) || ref == 0 || !Screen) return nullptr;
  auto inTable = [ref](TKwCustomQuery* t) -> TKwField* {
    for (int i = 0; i < t->Fields.Count(); ++i)
      if (reinterpret_cast<uintptr_t>(t->Fields.GetIt(i)) == ref) return t->Fields.GetIt(i);
    return nullptr;
  };
  for (int i = 0; i < Screen->FormCount(); ++i) {
    TForm* f = Screen->Forms(i);
    for (int j = 0; j < f->ComponentCount(); ++j) {
      if (auto* t = dynamic_cast<TKwCustomQuery*>(f->Components(j)))
        if (TKwField* fld = inTable(t)) return fld;
      if (auto* q = dynamic_cast<TKwFormQueries*>(f->Components(j)))
        for (int k = 0; k < q->Tables.Count(); ++k)
          if (TKwField* fld = inTable(q->Tables.Get(k))) return fld;
    }
  }
  return nullptr;
}

Variant TKwBaseForm::GetValues(const std::string& Name) const { return Variant(ParamString(Name)); }

void TKwBaseForm::SetValues(const std::string& Name, const Variant& Value) {
  FLstParams->SetValue(Name, VarToStr(Value));
}

void TKwBaseForm::ReadDesignInfo(TReader& Reader) {
  Reader.ReadListBegin();
  FDesignInfo.Version = Reader.ReadInteger();
  FDesignInfo.MainTableName = Reader.ReadString();
  if (FDesignInfo.Version >= 103) FDesignInfo.DesignFlag = Reader.ReadBoolean();
  Reader.ReadListEnd();
}

void TKwBaseForm::WriteDesignInfo(TWriter& Writer) {
  Writer.WriteListBegin();
  Writer.WriteInteger(106);
  Writer.WriteString(FDesignInfo.MainTableName);
  Writer.WriteBoolean(FDesignInfo.DesignFlag);
  Writer.WriteListEnd();
}

void TKwBaseForm::DefineProperties(TFiler& Filer) {
  TForm::DefineProperties(Filer);
  Filer.DefineProperty(
      "DesignInfo", [this](TReader& r) { ReadDesignInfo(r); }, [this](TWriter& w) { WriteDesignInfo(w); }, true);
}

void TKwBaseForm::CreateParams(TCreateParams& Params) const {
  TForm::CreateParams(Params);
  if (!FPopupForm) return;
  Params.Style = KW_POPUP_STYLE;
  Params.ExStyle = KW_POPUP_EXSTYLE;
  Params.WindowClass.style |= KW_POPUP_CLASSSTYLE;
}

void TKwBaseForm::CMTextChanged() {
  TForm::CMTextChanged();
  if (FInsidePanel && FInsidePanel->FTitle) FInsidePanel->FTitle->SetCaption(" " + Caption());
}

void TKwBaseForm::Activate() {
  TKwTable* t = MainTable(this);
  if (t && VclVer >= 4 && !SameText(t->Name(), "TBLtask") && t->State == dsBrowse) t->Refresh();
}

void TKwBaseForm::CMEnter(intptr_t WParam) {
  TForm::CMEnter(WParam);
  Activate();  // the focus came from outside the form
}

void TKwBaseForm::DoClose(TCloseAction& Action) {
  if (OnClose) OnClose(this, Action);
}

namespace {
// The table under edit of the field editor (data edit or memo) that has
// the focus in Form.
TKwTable* FocusedEditTable(TForm* Form) {
  for (TControl* c = FocusedControl(); c && c != Form; c = c->Parent()) {
    TKwTable* t = nullptr;
    if (auto* e = dynamic_cast<TKwDbEdit*>(c)) t = e->DataSource();
    else if (auto* m = dynamic_cast<TKwDbMemo*>(c)) t = m->DataSource();
    if (t) return InEditModes(t->State) ? t : nullptr;
  }
  return nullptr;
}

// The focused data edit whose typed text is not stored yet.
bool FocusedEditTyped(TForm* Form) {
  for (TControl* c = FocusedControl(); c && c != Form; c = c->Parent())
    if (auto* e = dynamic_cast<TKwDbEdit*>(c)) return e->Modified();
  return false;
}
}  // namespace

bool TKwBaseForm::CMDialogKey(Word CharCode, TShiftState Shift) {
  if (TForm::CMDialogKey(CharCode, Shift)) return true;
  if (CharCode != VK_ESCAPE || !Shift.Empty() || Application->MainForm() == this || !Visible()) return false;
  // A modal window closes as Cancel; Escape first takes back a text typed
  // into its focused edit.
  if (Modal()) {
    if (FocusedEditTyped(this)) return false;
    SetModalResult(mrCancel);
    return true;
  }
  if (FocusedEditTable(this)) return false;
  Close();
  return true;
}

// ---- TInsidePanel ------------------------------------------------------------

TAV_DEFINE_COMPONENT(TInsidePanel, TKwPanel, m) {}

TInsidePanel::TInsidePanel(TComponent* AOwner) : TKwPanel(AOwner) {}

void TInsidePanel::BoxResize(TObject*) {
  if (!FClient || !FBox) return;
  FClient->SetWidth(std::max(FMinWidth, FBox->ClientWidth()));
  FClient->SetHeight(std::max(FMinHeight, FBox->ClientHeight()));
}
