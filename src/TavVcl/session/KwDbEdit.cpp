// The common pattern of the data-aware controls (link, edit state, style
// and format from the field, key and character handling) with the text
// edit TKwDbEdit, the check box TKwDbCheckBox and the radio button.
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwText.h"
#include "TavVcl/session/KwDataLink.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwDbCtrls_p.h"
#include "TavVcl/session/KwKeyProcessor.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "TavVcl/session/KwTypedFields.h"
#include "platform/gui/Menus.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

using kwdbctrls::AnyReadOnly;
using kwdbctrls::EndsWithId;
using kwdbctrls::Include;
using kwdbctrls::TFlagScope;
using kwdbctrls::TopMaster;

namespace {

// Size - 1 times "#", a "0", and for a decimal type the decimals.
std::string DefaultNumericFormat(int Size, int Decimals, bool WithDecimals) {
  std::string f(static_cast<size_t>(std::max(Size - 1, 0)), '#');
  f += '0';
  if (WithDecimals && Decimals > 0) f += "." + std::string(static_cast<size_t>(Decimals), '0');
  return f;
}

int SizeOf(TKwField* F) { return F->Info && F->Info->DataSize > 0 ? F->Info->DataSize : F->Size; }
int DecimalsOf(TKwField* F) { return F->Info && F->Info->DataSize > 0 ? F->Info->Decimals : F->Decimals; }

}  // namespace

// ---- TKwDbEdit ----------------------------------------------------------------

TAV_DEFINE_COMPONENT(TKwDbEdit, TKwCustomEdit, m) {
  m.String("DefaultCaption", &TKwCustomControl::DefaultCaption, &TKwCustomControl::SetDefaultCaption);
  m.String("DataField", &TKwDbEdit::DataField, &TKwDbEdit::SetDataField);
  m.Component("DataSource", TKwTable::StaticClass(), &TKwDbEdit::DataSource, &TKwDbEdit::SetDataSource);
  m.String("RtFormat", &TKwDbEdit::RtFormat, &TKwDbEdit::SetRtFormat);
}

TKwDbEdit::TKwDbEdit(TComponent* AOwner) : TKwCustomEdit(AOwner), FDataLink(std::make_unique<TKwDataLink>()) {
  TKwDataLink* l = FDataLink.get();
  l->Control = this;
  l->OnActiveChange = [this](void*) { ActiveChange(); };
  l->OnDataChange = [this](void* S) { DataChange(S); };
  l->OnEditingChange = [this](void*) { EditingChange(); };
  l->OnRecordChange = [this](void*) { RecordChange(); };
  l->OnUpdateData = [this](void*) { UpdateData(); };
}

TKwDbEdit::~TKwDbEdit() { FDataLink.reset(); }

TKwTable* TKwDbEdit::DataSource() const { return FDataLink ? FDataLink->DataSource : nullptr; }
void TKwDbEdit::SetDataSource(TKwTable* Table) { FDataLink->SetDataSource(Table); }
std::string TKwDbEdit::DataField() const { return FDataLink->DataField; }
void TKwDbEdit::SetDataField(const std::string& Name) { FDataLink->SetDataField(Name); }
TKwField* TKwDbEdit::Field() const { return FDataLink ? FDataLink->Field : nullptr; }

void TKwDbEdit::Notification(TComponent* AComponent, TOperation Operation) {
  kwdbctrls::DropRemovedTable(this, FDataLink.get(), AComponent, Operation);
  TKwCustomEdit::Notification(AComponent, Operation);
}

void TKwDbEdit::SetName(const std::string& NewName) {
  TKwCustomEdit::SetName(NewName);
  if (FDataLink && !FDataLink->Active()) UpdateText();
}

void TKwDbEdit::SetTextBuf(const std::string& Value) {
  if (TKwField* f = Field()) f->SetEditText(Value);
}

bool TKwDbEdit::CanEdit() const {
  TKwTable* t = DataSource();
  return TKwCustomEdit::CanEdit() && Field() && t && t->CanEdit();
}

void TKwDbEdit::UpdateText() {
  if (Field()) return;
  ShowText("(" + (DataField().empty() ? Name() : DataField()) + ")");
}

void TKwDbEdit::ApplyFieldType(TKwField* F, bool ForLookup) {
  const TKwFieldType t = F->FieldType;
  // A coded column shows and takes its captions: a text of any length.
  if (!ForLookup && F->Info && F->Info->Coded) {
    SetEditStyle(esNormal);
    SetMaxLength(0);
    return;
  }
  const bool numeric = t == ftInteger || t == ftDouble || t == ftAutoInc || (!ForLookup && t == ftRange);
  if (numeric)
    SetEditStyle(esNumeric);
  else if (t == ftDateTime || (!ForLookup && t == ftDate))
    SetEditStyle(esDate);
  else
    SetEditStyle(esNormal);
  std::string fmt = ResolvePicture(FRtFormat);
  if (fmt.empty()) fmt = F->DisplayFormat;
  if (numeric) {
    if (fmt.empty()) fmt = DefaultNumericFormat(SizeOf(F), DecimalsOf(F), t == ftDouble);
    const std::string par = t == ftDouble && !ForLookup ? PAR_S["EDIT_DEFAULT_DOUBLE_FORMAT"] : std::string();
    SetFormat(par.empty() ? fmt : par);
    SetMaxLength(FormatDigitCount(fmt));
  } else if (t == ftChar) {
    if (fmt.empty()) fmt = std::string(static_cast<size_t>(std::max(SizeOf(F), 0)), '#');
    SetMaxLength(FormatDigitCount(fmt));
    const std::string cc = F->Info ? PictureOption(F->Info->Picture, "CHARCASE") : std::string();
    SetCharCase(cc == "U" ? ecUpperCase : cc == "L" ? ecLowerCase : ecNormal);
  } else if (!ForLookup && t == ftDate) {
    SetFormat(fmt.empty() ? std::string(LOC_DATE_FORMAT) : fmt);
  } else if (!ForLookup && t == ftTime) {
    SetFormat(fmt.empty() ? std::string(LOC_TIME_FORMAT) : fmt);
  }
}

void TKwDbEdit::ActiveChange() {
  TKwField* f = Field();
  if (!f) {
    Include(this, emDisabled, true);
    EditStateChanged();
    SetEditStyle(esNormal);
    UpdateText();
    return;
  }
  TKwTable* t = DataSource();
  Include(this, emDisabled, EndsWithId(f->FieldName) && !f->KeyPart);
  Include(this, emDetail, t && !t->MasterExpr.empty() && (AnyReadOnly(t) || f->KeyPart));
  Include(this, emKey, f->KeyPart);
  EditStateChanged();
  ApplyFieldType(f, false);
}

void TKwDbEdit::SelectWhenFocused() {
  TKwTable* t = DataSource();
  if (Focused() && t && !t->RefreshingFromMaster) SelectAll();
}

void TKwDbEdit::RecordChange() {
  // The row read again by the edit that the first typed key starts: when
  // the text stays the same, so do the caret and the selection the user has.
  TKwTable* t = DataSource();
  const bool reread = Focused() && t && t->RefreshMark && !t->RefreshingFromMaster;
  const std::string before = GetText();
  const int start = SelStart(), length = SelLength();
  if (TKwField* f = Field()) {
    const std::string saved = f->DisplayFormat;
    struct Restore {
      TKwField* F;
      std::string Format;
      ~Restore() { F->DisplayFormat = Format; }
    } restore{f, saved};
    const std::string fmt = Format();
    if (!fmt.empty()) {
      if (fmt.size() > 1 && fmt.front() == '$' && fmt.back() == '$')
        SetFormat(ResolvePicture(fmt));
      else
        f->DisplayFormat = fmt;
    }
    ShowText(f->GetEditText());
  }
  SetModified(false);
  if (!reread || GetText() != before) {
    SelectWhenFocused();
    return;
  }
  SetSelStart(start);
  SetSelLength(length);
}

void TKwDbEdit::DataChange(void* Sender) {
  if (Field() && Sender == Field()) RecordChange();
}

void TKwDbEdit::EditingChange() {
  TKwField* f = Field();
  TKwTable* t = DataSource();
  if (!f || !t) return;
  if (!f->IdentityFlag && !(f->Info && f->Info->AutoMax)) return;
  Include(this, emDisabled, t->Inserting() || (t->State == dsEdit && !Focused()));
  EditStateChanged();
}

void TKwDbEdit::UpdateData() {
  TKwField* f = Field();
  if (!Modified() || !f) return;
  f->DataLink = FDataLink.get();
  f->SetEditText(TrimRight(GetText()));
  if (!f->Validated) SetModified(true);
}

void TKwDbEdit::StoreOnExit() {
  try {
    FDataLink->UpdateRecord();
  } catch (...) {
    SelectAll();
    if (!Focused() && CanFocus()) SetFocus();
    SetModified(true);
    throw;
  }
}

void TKwDbEdit::DoExit() {
  const bool before = Modified();
  StoreOnExit();
  const bool now = Modified();
  SetModified(before);
  struct Restore {
    TKwDbEdit* E;
    bool M;
    ~Restore() { E->SetModified(M); }
  } restore{this, now};
  TKwCustomEdit::DoExit();
}

bool TKwDbEdit::TabLeaving() {
  TKwTable* t = DataSource();
  TKwField* f = Field();
  if (FLookupKeys || !t || !f || !f->KeyPart || !t->KeyProcessor || !t->KeyProcessor->KeyEntry) return true;
  try {
    t->ExitAndPost();
  } catch (const EAbort&) {
    // The key processor always ends the post silently.
  }
  return !t->KeyProcessor->KeyEntry;
}

void TKwDbEdit::CalendarChanged(TDateTime Date) {
  TKwTable* t = DataSource();
  TKwField* f = Field();
  if (!t || !f) return;
  if (!InEditModes(t->State) && !(CanEdit() && FDataLink->Edit())) return;
  ShowText(DateTimeToLocal(f->FieldType == ftDateTime ? ftDate : f->FieldType, Format(), Date));
  SetModified(true);
  // The date picked is selected, so that a date typed replaces it.
  if (Focused()) SelectAll();
}

bool TKwDbEdit::ChangeKeyHandled(Word& Key, TShiftState Shift) {
  if (!HandleChangeKey(this, ShortCut(Key, Shift), TopMaster(DataSource()), Field())) return false;
  Key = 0;
  return true;
}

void TKwDbEdit::GuardDeleteAndPaste(Word& Key, TShiftState Shift, bool CheckCanEdit) {
  TKwTable* t = DataSource();
  if (!t || InEditModes(t->State)) return;
  if (Key == VK_DELETE || (Key == VK_INSERT && Shift.Contains(ssShift)))
    if (!((!CheckCanEdit || CanEdit()) && FDataLink->Edit())) Key = 0;
}

void TKwDbEdit::KeyDown(Word& Key, TShiftState Shift) {
  TKwCustomEdit::KeyDown(Key, Shift);
  if (!DataSource() || Key == 0 || ChangeKeyHandled(Key, Shift)) return;
  GuardDeleteAndPaste(Key, Shift, true);
}

void TKwDbEdit::KeyPress(char32_t& Key) {
  TKwField* f = Field();
  TKwTable* t = DataSource();
  if (!f || !t) {
    Key = 0;
    return;
  }
  if (Key == 3 || (FLookupKeys && Key == 13)) {
    TKwCustomEdit::KeyPress(Key);
    return;
  }
  if (!CanEdit()) {
    Key = 0;
    return;
  }
  auto enterEdit = [&] {
    if (!FLookupKeys && EditState().Contains(emKey) && t->KeyProcessor && !t->KeyProcessor->KeyLink)
      t->KeyProcessor->KeyLink = FDataLink.get();
    return FDataLink->Edit();
  };
  if (Key == 1) return;  // the inner edit selects all
  if (Key == 12 || Key == 21) {
    if (!enterEdit()) Key = 0;
    return;  // the inner edit changes the selection's case
  }
  if (!FLookupKeys && (Key == 13 || Key == 10)) {
    if (t->KeyProcessor && t->KeyProcessor->KeyEntry && f->KeyPart) t->ExitAndPost();
    Key = 0;
    return;
  }
  if (t->State == dsBrowse) {
    if (!(Key == 8 || Key == 22 || Key == 24 || Key >= 32)) {
      Key = 0;
      return;
    }
    if (!FLookupKeys && EditStyle() == esNumeric && GetText() == "0") ShowText("");
    if (!enterEdit()) {
      Key = 0;
      return;
    }
  } else if (InEditModes(t->State)) {
    if (Key == 26 || Key == 27) {
      FDataLink->Reset();
      SelectAll();
      Key = 0;
      return;
    }
  }
  TKwCustomEdit::KeyPress(Key);
}

// ---- TKwDbCheckBox ------------------------------------------------------------

TAV_DEFINE_COMPONENT(TKwDbCheckBox, TKwCustomRadioButton, m) {
  m.String("DefaultCaption", &TKwCustomControl::DefaultCaption, &TKwCustomControl::SetDefaultCaption);
  m.String("DataField", &TKwDbCheckBox::DataField, &TKwDbCheckBox::SetDataField);
  m.Component("DataSource", TKwTable::StaticClass(), &TKwDbCheckBox::DataSource, &TKwDbCheckBox::SetDataSource);
}

TKwDbCheckBox::TKwDbCheckBox(TComponent* AOwner)
    : TKwCustomRadioButton(AOwner), FDataLink(std::make_unique<TKwDataLink>()) {
  TKwDataLink* l = FDataLink.get();
  l->Control = this;
  l->OnActiveChange = [this](void*) { ActiveChange(); };
  l->OnDataChange = [this](void* S) { DataChange(S); };
  l->OnRecordChange = [this](void*) { RecordChange(); };
  l->OnUpdateData = [this](void*) {
    if (Field()) Field()->DataLink = FDataLink.get();
  };
  SetRadioBtnStyle(false);
  UpdateText();
}

TKwDbCheckBox::~TKwDbCheckBox() { FDataLink.reset(); }

TKwTable* TKwDbCheckBox::DataSource() const { return FDataLink ? FDataLink->DataSource : nullptr; }
void TKwDbCheckBox::SetDataSource(TKwTable* Table) {
  FDataLink->SetDataSource(Table);
  UpdateText();
}
std::string TKwDbCheckBox::DataField() const { return FDataLink->DataField; }
void TKwDbCheckBox::SetDataField(const std::string& Name) {
  FDataLink->SetDataField(Name);
  UpdateText();
}
TKwField* TKwDbCheckBox::Field() const { return FDataLink ? FDataLink->Field : nullptr; }

void TKwDbCheckBox::Notification(TComponent* AComponent, TOperation Operation) {
  kwdbctrls::DropRemovedTable(this, FDataLink.get(), AComponent, Operation);
  TKwCustomRadioButton::Notification(AComponent, Operation);
}

bool TKwDbCheckBox::CanEdit() const {
  TKwTable* t = DataSource();
  return !ComponentState().Contains(csDesigning) && TKwCustomRadioButton::CanEdit() && Field() && t &&
         t->CanEdit();
}

void TKwDbCheckBox::UpdateText() {
  if (!FGuard) return;
  TKwCustomRadioButton::SetChecked(false);
  FChanged = false;
}

void TKwDbCheckBox::ActiveChange() {
  Include(this, emDisabled, false);
  TKwTable* t = DataSource();
  if (Field()) Include(this, emDetail, t && AnyReadOnly(t));
  EditStateChanged();
  if (!Field()) UpdateText();
}

void TKwDbCheckBox::DataChange(void* Sender) {
  if (!Field() || Sender != Field()) return;
  SetChecked(Field()->GetAsBoolean());
  FChanged = false;
}

// Set while a check box shows its record's value: the group's other boxes
// then only follow on screen, their fields keep the record's values.
namespace {
bool ShowingRecord = false;
}  // namespace

void TKwDbCheckBox::RecordChange() {
  if (FGuard || !Field()) return;
  TFlagScope guard(FGuard, true);
  TFlagScope showing(ShowingRecord, true);
  TKwCustomRadioButton::SetChecked(Field()->GetAsBoolean());
  FChanged = false;
}

void TKwDbCheckBox::SetChecked(bool Value) {
  if (!ComponentState().Contains(csLoading) && !FGuard && !ShowingRecord && Field()) {
    TFlagScope guard(FGuard, true);
    if (Field()->GetAsBoolean() != Value && CanEdit() && FDataLink->Edit()) {
      Field()->DataLink = FDataLink.get();
      Field()->SetAsBoolean(Value);
    }
    FChanged = true;
  }
  TKwCustomRadioButton::SetChecked(Value);
}

void TKwDbCheckBox::SiblingsOff(TKwCustomRadioButton*) {
  TKwTable* t = DataSource();
  if (!t || !Field() || !InEditModes(t->State) || FGuard || ShowingRecord) return;
  TFlagScope guard(FGuard, true);
  Field()->SetAsBoolean(false);
  FChanged = true;
}

void TKwDbCheckBox::Click() {
  if (!(CanEdit() && FDataLink->Edit())) return;
  if (FGuard) {
    FGuard = false;
    return;
  }
  const bool value = !Checked();
  Field()->DataLink = FDataLink.get();
  Field()->SetAsBoolean(value);  // the display follows through DataChange
  FChanged = true;
  // The form's handler sees the field as the tick left it.
  TKwCustomControl::Click();
}

void TKwDbCheckBox::DblClick() {
  if (!(CanEdit() && FDataLink->Edit()) || FGuard) return;
  TFlagScope guard(FGuard, true);
  TKwCustomRadioButton::DblClick();
  Field()->SetAsBoolean(Checked());
  FChanged = true;
}

void TKwDbCheckBox::KeyDown(Word& Key, TShiftState Shift) {
  TKwTable* t = DataSource();
  if (t && HandleChangeKey(this, ShortCut(Key, Shift), TopMaster(t), Field())) Key = 0;
}

TAV_DEFINE_COMPONENT(TKwDbRadioButton, TKwRadioButton, m) {}
