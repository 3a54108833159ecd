// The expression edit bound to a field, TKwDbXpressCtrl: the field holds
// the formula; the result shown after the button's click is never stored.
#include "TavVcl/session/KwDataLink.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwDbCtrls_p.h"
#include "TavVcl/session/KwKeyProcessor.h"
#include "TavVcl/session/KwSession.h"
#include "platform/gui/Menus.h"
#include "platform/rtl/SysUtils.h"

TAV_DEFINE_COMPONENT(TKwDbXpressCtrl, TKwXpressCtrl, m) {
  m.String("DefaultCaption", &TKwCustomControl::DefaultCaption, &TKwCustomControl::SetDefaultCaption);
  m.String("DataField", &TKwDbXpressCtrl::DataField, &TKwDbXpressCtrl::SetDataField);
  m.Component("DataSource", TKwTable::StaticClass(), &TKwDbXpressCtrl::DataSource, &TKwDbXpressCtrl::SetDataSource);
}

TKwDbXpressCtrl::TKwDbXpressCtrl(TComponent* AOwner)
    : TKwXpressCtrl(AOwner), FDataLink(std::make_unique<TKwDataLink>()) {
  TKwDataLink* l = FDataLink.get();
  l->Control = this;
  l->OnActiveChange = [this](void*) { ActiveChange(); };
  l->OnDataChange = [this](void* S) {
    if (Field() && S == Field()) RecordChange();
  };
  l->OnRecordChange = [this](void*) { RecordChange(); };
  l->OnUpdateData = [this](void*) { UpdateData(); };
}

TKwDbXpressCtrl::~TKwDbXpressCtrl() { FDataLink.reset(); }

TKwTable* TKwDbXpressCtrl::DataSource() const { return FDataLink ? FDataLink->DataSource : nullptr; }
void TKwDbXpressCtrl::SetDataSource(TKwTable* Table) { FDataLink->SetDataSource(Table); }
std::string TKwDbXpressCtrl::DataField() const { return FDataLink->DataField; }
void TKwDbXpressCtrl::SetDataField(const std::string& Name) { FDataLink->SetDataField(Name); }
TKwField* TKwDbXpressCtrl::Field() const { return FDataLink ? FDataLink->Field : nullptr; }

void TKwDbXpressCtrl::Notification(TComponent* AComponent, TOperation Operation) {
  kwdbctrls::DropRemovedTable(this, FDataLink.get(), AComponent, Operation);
  TKwXpressCtrl::Notification(AComponent, Operation);
}

bool TKwDbXpressCtrl::CanEdit() const {
  TKwTable* t = DataSource();
  return TKwXpressCtrl::CanEdit() && Field() && t && t->CanEdit();
}

void TKwDbXpressCtrl::UpdateText() {
  if (Field()) return;
  TKwCustomEdit::SetTextBuf("(" + (DataField().empty() ? Name() : DataField()) + ")");
}

void TKwDbXpressCtrl::ActiveChange() {
  TKwField* f = Field();
  TEditState s = EditState();
  if (!f) {
    s.Include(emDisabled);
    SetEditState(s);
    EditStateChanged();
    SetEditStyle(esNormal);
    UpdateText();
    return;
  }
  TKwTable* t = DataSource();
  const std::string& n = f->FieldName;
  const bool idColumn = n.size() >= 3 && SameText(n.substr(n.size() - 3), "_ID");
  auto set = [&](TEditMode M, bool On) {
    if (On)
      s.Include(M);
    else
      s.Exclude(M);
  };
  set(emDisabled, idColumn && !f->KeyPart);
  set(emDetail, t && !t->MasterExpr.empty() && (kwdbctrls::AnyReadOnly(t) || f->KeyPart));
  set(emKey, f->KeyPart);
  SetEditState(s);
  EditStateChanged();
}

void TKwDbXpressCtrl::RecordChange() {
  if (TKwField* f = Field()) SetExpression(f->GetAsString());
  SetModified(false);
  TKwTable* t = DataSource();
  if (Focused() && t && !t->RefreshingFromMaster) SelectAll();
}

void TKwDbXpressCtrl::UpdateData() {
  TKwField* f = Field();
  if (!f) return;
  const std::string text = TrimRight(Mode() == xmResult ? Expression() : GetText());
  if (text != f->GetAsString()) {
    f->DataLink = FDataLink.get();
    f->SetAsString(text);
  }
  if (!f->Validated) SetModified(true);
}

void TKwDbXpressCtrl::KeyDown(Word& Key, TShiftState Shift) {
  TKwXpressCtrl::KeyDown(Key, Shift);
  TKwTable* t = DataSource();
  if (!t || Key == 0) return;
  TKwCustomQuery* top = t;
  while (top->MasterSource) top = top->MasterSource;
  if (HandleChangeKey(this, ShortCut(Key, Shift), static_cast<TKwTable*>(top), Field())) {
    Key = 0;
    return;
  }
  if (InEditModes(t->State)) return;
  if (Key == VK_DELETE || (Key == VK_INSERT && Shift.Contains(ssShift)))
    if (!(CanEdit() && Mode() == xmFormule && FDataLink->Edit())) Key = 0;
}

void TKwDbXpressCtrl::KeyPress(char32_t& Key) {
  TKwTable* t = DataSource();
  if (!Field() || !t) {
    Key = 0;
    return;
  }
  if (Key == 3) return TKwXpressCtrl::KeyPress(Key);
  if (!CanEdit() || Mode() == xmResult) {
    Key = 0;
    return;
  }
  if (Key == 1) return;
  if (Key == 12 || Key == 21) {
    if (!FDataLink->Edit()) Key = 0;
    return;
  }
  if (Key == 13 || Key == 10) {
    if (t->KeyProcessor && t->KeyProcessor->KeyEntry && Field()->KeyPart) t->ExitAndPost();
    Key = 0;
    return;
  }
  if (t->State == dsBrowse) {
    if (!(Key == 8 || Key == 22 || Key == 24 || Key >= 32) || !FDataLink->Edit()) {
      Key = 0;
      return;
    }
  } else if (InEditModes(t->State) && (Key == 26 || Key == 27)) {
    FDataLink->Reset();
    SelectAll();
    Key = 0;
    return;
  }
  TKwXpressCtrl::KeyPress(Key);
}
