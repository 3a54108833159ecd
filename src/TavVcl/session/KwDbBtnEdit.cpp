// The button edit TKwDbBtnEdit, whose text the form supplies for the
// current record, and the read-only server aggregate TKwDbAutoCalc.
#include "TavVcl/foundation/KwText.h"
#include "TavVcl/session/KwDataLink.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwDbCtrls_p.h"
#include "TavVcl/session/KwKeyProcessor.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/gui/Menus.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

using kwdbctrls::TFlagScope;

// ---- TKwDbBtnEdit ---------------------------------------------------------------

TAV_DEFINE_COMPONENT(TKwDbBtnEdit, TKwCustomBtnEdit, m) {
  m.Component("DataSource", TKwTable::StaticClass(), &TKwDbBtnEdit::DataSource, &TKwDbBtnEdit::SetDataSource);
  m.String("RtFormat", &TKwDbBtnEdit::RtFormat, &TKwDbBtnEdit::SetRtFormat);
  m.Event("OnGetData", &TKwDbBtnEdit::OnGetData);
}

TKwDbBtnEdit::TKwDbBtnEdit(TComponent* AOwner)
    : TKwCustomBtnEdit(AOwner), FDataLink(std::make_unique<TKwDataLink>()) {
  FDataLink->Control = this;
  FDataLink->OnDataChange = [this](void*) { UpdateText(); };
  FDataLink->OnRecordChange = [this](void*) { UpdateText(); };
}

TKwDbBtnEdit::~TKwDbBtnEdit() { FDataLink.reset(); }

TKwTable* TKwDbBtnEdit::DataSource() const { return FDataLink ? FDataLink->DataSource : nullptr; }
void TKwDbBtnEdit::SetDataSource(TKwTable* Table) {
  FDataLink->SetDataSource(Table);
  UpdateText();
}

void TKwDbBtnEdit::Notification(TComponent* AComponent, TOperation Operation) {
  kwdbctrls::DropRemovedTable(this, FDataLink.get(), AComponent, Operation);
  TKwCustomBtnEdit::Notification(AComponent, Operation);
}

bool TKwDbBtnEdit::CanEdit() const {
  TKwTable* t = DataSource();
  return TKwCustomBtnEdit::CanEdit() && (!t || t->CanEdit());
}

void TKwDbBtnEdit::UpdateText() {
  if (!OnGetData) return;
  std::string value;
  try {
    TKwTable* t = DataSource();
    if (!t) throw ETavrixException("KwDbBtnEdit: no table");
    TFlagScope quiet(t->FieldNotFoundAllowed, true);
    if (t->State == dsBrowse || InEditModes(t->State)) OnGetData(this, value);
  } catch (const std::exception&) {
    value.clear();
  }
  TKwCustomEdit::SetTextBuf(value);
  if (AutoSelect() && Focused()) SelectAll();
}

void TKwDbBtnEdit::ButtonClick() {
  TKwCustomBtnEdit::ButtonClick();
  UpdateText();
}

void TKwDbBtnEdit::CalendarChanged(TDateTime Date) {
  TKwTable* t = DataSource();
  if (t && !InEditModes(t->State) && !(CanEdit() && FDataLink->Edit())) return;
  TKwCustomEdit::SetTextBuf(DateTimeToLocal(ftDate, "", Date));
  SetModified(true);
}

void TKwDbBtnEdit::KeyDown(Word& Key, TShiftState Shift) {
  TKwCustomBtnEdit::KeyDown(Key, Shift);
  TKwTable* t = DataSource();
  if (!t || Key == 0) return;
  TKwCustomQuery* top = t;
  while (top->MasterSource) top = top->MasterSource;
  if (HandleChangeKey(this, ShortCut(Key, Shift), static_cast<TKwTable*>(top), nullptr)) {
    Key = 0;
    return;
  }
  if (EditState().Contains(emKey) && t->KeyProcessor && !t->KeyProcessor->KeyLink)
    t->KeyProcessor->KeyLink = FDataLink.get();
  if (InEditModes(t->State)) return;
  if (Key == VK_DELETE || (Key == VK_INSERT && Shift.Contains(ssShift)))
    if (!(CanEdit() && FDataLink->Edit())) Key = 0;
}

void TKwDbBtnEdit::KeyPress(char32_t& Key) {
  TKwTable* t = DataSource();
  if (Key == 3) return TKwCustomBtnEdit::KeyPress(Key);
  if (!CanEdit() || Key == 13 || Key == 10) {
    Key = 0;
    return;
  }
  if (Key == 1) return;
  if (Key == 12 || Key == 21) {
    if (t && !FDataLink->Edit()) Key = 0;
    return;
  }
  if (t && t->State == dsBrowse) {
    if (!(Key == 8 || Key == 22 || Key == 24 || Key >= 32) || !FDataLink->Edit()) {
      Key = 0;
      return;
    }
  } else if (t && InEditModes(t->State) && (Key == 26 || Key == 27)) {
    FDataLink->Reset();
    SelectAll();
    Key = 0;
    return;
  }
  TKwCustomBtnEdit::KeyPress(Key);
}

// ---- TKwDbAutoCalc --------------------------------------------------------------

TAV_DEFINE_COMPONENT(TKwDbAutoCalc, TKwCustomEdit, m) {
  m.Component("DataSource", TKwTable::StaticClass(), &TKwDbAutoCalc::DataSource, &TKwDbAutoCalc::SetDataSource);
  m.String("Expression", &TKwDbAutoCalc::Expression, &TKwDbAutoCalc::SetExpression);
  m.String("RtFormat", &TKwDbAutoCalc::RtFormat, &TKwDbAutoCalc::SetRtFormat);
}

TKwDbAutoCalc::TKwDbAutoCalc(TComponent* AOwner) : TKwCustomEdit(AOwner), FDataLink(std::make_unique<TKwDataLink>()) {
  FDataLink->Control = this;
  FDataLink->OnUpdateData = [](void*) {};
  SetReadOnly(true);
  TEditState s;
  s.Include(emLock);
  SetEditState(s);
  SetWidth(80);
}

TKwDbAutoCalc::~TKwDbAutoCalc() {
  Rebuild();
  FDataLink.reset();
}

void TKwDbAutoCalc::Rebuild() {
  if (TKwTable* t = DataSource()) t->AutoCalcBuilt = false;
}

TKwTable* TKwDbAutoCalc::DataSource() const { return FDataLink ? FDataLink->DataSource : nullptr; }
void TKwDbAutoCalc::SetDataSource(TKwTable* Table) {
  Rebuild();
  FDataLink->SetDataSource(Table);
  Rebuild();
  UpdateText();
}

void TKwDbAutoCalc::SetExpression(const std::string& Value) {
  if (Value == FExpression) return;
  FExpression = Value;
  Rebuild();
  UpdateText();
}

void TKwDbAutoCalc::SetName(const std::string& NewName) {
  TKwCustomEdit::SetName(NewName);
  UpdateText();
}

void TKwDbAutoCalc::Notification(TComponent* AComponent, TOperation Operation) {
  kwdbctrls::DropRemovedTable(this, FDataLink.get(), AComponent, Operation);
  TKwCustomEdit::Notification(AComponent, Operation);
}

void TKwDbAutoCalc::UpdateText() {
  TKwTable* t = DataSource();
  if (!ComponentState().Contains(csDesigning) && t && t->Session) return;
  TKwCustomEdit::SetTextBuf(FExpression.empty() ? "(" + Name() + ")" : "[" + FExpression + "]");
}

void TKwDbAutoCalc::SetResult(const std::string& Value) {
  std::string fmt = Format();
  auto variable = [](const std::string& F) {
    return F.size() > 1 && F.front() == '$' && F.back() == '$' ? ResolvePicture(F) : F;
  };
  if (EditStyle() == esNumeric && !fmt.empty()) {
    SetFormat(variable(fmt));
    long double v = 0;
    if (TryStrToFloat(Trim(Value), v)) SetValue(static_cast<double>(v));
    return;
  }
  if (EditStyle() == esDate && !fmt.empty()) {
    const std::string s = Trim(Value);
    TDateTime d = 0;
    if (s.size() == 8 && s.find_first_not_of("0123456789") == std::string::npos &&
        TryEncodeDate(std::stoi(s.substr(0, 4)), std::stoi(s.substr(4, 2)), std::stoi(s.substr(6, 2)), d))
      TKwCustomEdit::SetTextBuf(FormatDateTime(variable(fmt), d));
    return;
  }
  TKwCustomEdit::SetTextBuf(Value);
}
