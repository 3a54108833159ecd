// The enumeration combo box TKwDbEnum: the value lines of an enumeration
// field offered in the drop-down list (all of them sorted, or those that
// ListItems names in its order), one value or a set of values chosen, or a
// value of its own in standalone mode.
#include "TavVcl/controls/KwListBox.h"
#include "TavVcl/session/KwDataLink.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwDbCtrls_p.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "TavVcl/session/KwTypedFields.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/Menus.h"
#include "platform/rtl/SysUtils.h"

using kwdbctrls::TFlagScope;

namespace {

TObject* BitObject(int Bit) { return reinterpret_cast<TObject*>(static_cast<intptr_t>(Bit)); }
int BitOf(const TStrings& List, int I) { return static_cast<int>(reinterpret_cast<intptr_t>(List.Objects(I))); }
int IndexOfBit(const TStrings& List, int Bit) {
  for (int i = 0; i < List.Count(); ++i)
    if (BitOf(List, i) == Bit) return i;
  return -1;
}

// Column N (1-based) of a value line, its columns separated by chr(2).
std::string Column(const std::string& Line, int N) {
  size_t start = 0;
  for (int i = 1; i < N; ++i) {
    const size_t p = Line.find('\x02', start);
    if (p == std::string::npos) return std::string();
    start = p + 1;
  }
  const size_t end = Line.find('\x02', start);
  return Line.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace

TAV_DEFINE_COMPONENT(TKwDbEnum, TKwCustomComboBox, m) {
  m.String("DefaultCaption", &TKwCustomControl::DefaultCaption, &TKwCustomControl::SetDefaultCaption);
  m.String("DataField", &TKwDbEnum::DataField, &TKwDbEnum::SetDataField);
  m.Component("DataSource", TKwTable::StaticClass(), &TKwDbEnum::DataSource, &TKwDbEnum::SetDataSource);
  m.Integer("EditIndex", &TKwDbEnum::EditIndex, &TKwDbEnum::SetEditIndex).Default(2);
  m.Integer("ListIndex", &TKwDbEnum::ListIndex, &TKwDbEnum::SetListIndex).Default(2);
  m.String("ListItems", &TKwDbEnum::ListItems, &TKwDbEnum::SetListItems);
  m.Boolean("MultiSelect", &TKwCustomComboBox::MultiSelect, &TKwCustomComboBox::SetMultiSelect).Default(0);
  m.Event("OnDataChange", &TKwDbEnum::OnDataChange);
}

TKwDbEnum::TKwDbEnum(TComponent* AOwner)
    : TKwCustomComboBox(AOwner), FDataLink(std::make_unique<TKwDataLink>()), FEditTexts(std::make_unique<TStringList>()) {
  TKwDataLink* l = FDataLink.get();
  l->Control = this;
  l->OnActiveChange = [this](void*) { ActiveChange(); };
  l->OnDataChange = [this](void* S) { DataChange(S); };
  l->OnRecordChange = [this](void*) {
    if (Field()) DataChange(Field());
  };
  l->OnUpdateData = [this](void*) { UpdateData(); };
  SetReadOnly(true);
  FIndexMode = true;  // the control writes the edit text itself
}

TKwDbEnum::~TKwDbEnum() { FDataLink.reset(); }

TKwTable* TKwDbEnum::DataSource() const { return FDataLink ? FDataLink->DataSource : nullptr; }
void TKwDbEnum::SetDataSource(TKwTable* Table) { FDataLink->SetDataSource(Table); }
std::string TKwDbEnum::DataField() const { return FDataLink->DataField; }
void TKwDbEnum::SetDataField(const std::string& Name) { FDataLink->SetDataField(Name); }
TKwField* TKwDbEnum::Field() const { return FDataLink ? FDataLink->Field : nullptr; }

void TKwDbEnum::Notification(TComponent* AComponent, TOperation Operation) {
  kwdbctrls::DropRemovedTable(this, FDataLink.get(), AComponent, Operation);
  TKwCustomComboBox::Notification(AComponent, Operation);
}

bool TKwDbEnum::CanEdit() const {
  TKwTable* t = DataSource();
  return TKwCustomComboBox::CanEdit() && Field() && t && t->CanEdit();
}

void TKwDbEnum::SetEditIndex(int Value) {
  Value = std::clamp(Value, 1, 32);
  if (Value == FEditIndex) return;
  FEditIndex = Value;
  if (Field()) {
    ActiveChange();
    DataChange(Field());
  }
}

void TKwDbEnum::SetListIndex(int Value) {
  Value = std::clamp(Value, 1, 32);
  if (Value == FListIndex) return;
  FListIndex = Value;
  if (Field()) {
    ActiveChange();
    DataChange(Field());
  }
}

void TKwDbEnum::SetListItems(const std::string& Value) {
  FListItems = Value;
  ActiveChange();
}

int64_t TKwDbEnum::GetValue() const {
  if (Standalone) return StandaloneValue;
  return Field() ? Field()->GetAsInt64() : 0;
}

void TKwDbEnum::AddValueLine(const std::string& Line, int Bit, int& Widest) {
  // A value without the chosen column (a code without caption) shows its code.
  auto shown = [&Line](int N) {
    std::string text = Column(Line, N);
    return text.empty() ? Column(Line, 1) : text;
  };
  FEditTexts->AddObject(shown(FEditIndex), BitObject(Bit));
  const std::string text = shown(FListIndex);
  Items()->AddObject(text, BitObject(Bit));
  Widest = std::max(Widest, Canvas().TextWidth(text) + 14);
}

void TKwDbEnum::ActiveChange() {
  TKwField* f = Field();
  TEditState s = EditState();
  if (!f) {
    s.Include(emDisabled);
    SetEditState(s);
    EditStateChanged();
    TKwCustomEdit::SetTextBuf("(" + (DataField().empty() ? Name() : DataField()) + ")");
    return;
  }
  TKwTable* t = DataSource();
  s.Exclude(emDisabled);
  if (t && !t->MasterExpr.empty() && kwdbctrls::AnyReadOnly(t))
    s.Include(emDetail);
  else
    s.Exclude(emDetail);
  SetEditState(s);
  EditStateChanged();
  auto* e = dynamic_cast<TKwEnumField*>(f);
  if (!e || f->FieldType != ftEnum) return;
  Items()->Clear();
  FEditTexts->Clear();
  int widest = 0;
  if (!FListItems.empty()) {
    std::unique_ptr<TStringList> numbers = SplitParams(FListItems, ';');
    for (int i = 0; i < numbers->Count(); ++i) {
      const int n = StrToIntDef(numbers->Strings(i), 0);
      for (int j = 0; j < e->EnumList->Count(); ++j)
        if (e->ItemBit(j) == n - 1) {
          AddValueLine(e->EnumList->Get(j), n - 1, widest);
          break;
        }
    }
  } else {
    for (int j = 0; j < e->EnumList->Count(); ++j) AddValueLine(e->EnumList->Get(j), e->ItemBit(j), widest);
    Items()->Sort();
    FEditTexts->Sort();
  }
  if (Items()->Count() > 0) {
    int w = widest + (MultiSelect() ? 20 : 0) + (Items()->Count() > DropDownCount() ? 18 : 0);
    SetListWidth(std::max(w, Width()));
  }
}

void TKwDbEnum::DataChange(void* Sender) {
  if (FGuard) return;
  TFlagScope guard(FGuard, true);
  if (Sender == Field() && (Field() || Standalone)) {
    const uint64_t value = static_cast<uint64_t>(GetValue());
    if (MultiSelect()) {
      int checked = 0;
      for (int bit = 0; bit < 64; ++bit) {
        const int i = IndexOfBit(*Items(), bit);
        if (i < 0) continue;
        const bool on = (value >> bit) & 1u;
        SetChecked(i, on);
        checked += on ? 1 : 0;
      }
      TKwCustomEdit::SetTextBuf(::Format("%d/%d", {checked, Items()->Count()}));
      SetModified(false);
    } else if (value != 0 && (value & (value - 1)) != 0) {
      SetModified(false);  // several bits: nothing new to show
    } else if (value != 0) {
      int bit = 0;
      while (!((value >> bit) & 1u)) ++bit;
      const int i = IndexOfBit(*Items(), bit);
      SetItemIndex(i);
      const int t = IndexOfBit(*FEditTexts, bit);
      TKwCustomEdit::SetTextBuf(i >= 0 && t >= 0 ? FEditTexts->Get(t) : std::string());
      SetModified(false);
    } else {
      SetItemIndex(-1);
      TKwCustomEdit::SetTextBuf(std::string());
      SetModified(false);
    }
  }
  if (OnDataChange) OnDataChange(this);
}

void TKwDbEnum::DoChange() {
  if (!Standalone && !CanEdit()) {
    DataChange(this);
    return;
  }
  if (FGuard) return;
  uint64_t value = 0;
  if (MultiSelect()) {
    for (int i = 0; i < Items()->Count(); ++i)
      if (Checked(i)) value |= uint64_t{1} << BitOf(*Items(), i);
  } else if (ItemIndex() >= 0) {
    value = uint64_t{1} << BitOf(*Items(), ItemIndex());
  }
  if (Standalone) {
    StandaloneValue = static_cast<int64_t>(value);
  } else if (static_cast<uint64_t>(Field()->GetAsInt64()) != value) {
    TFlagScope guard(FGuard, true);
    if (FDataLink->Edit()) Field()->SetAsInt64(static_cast<int64_t>(value));
  }
  DataChange(Field());
}

void TKwDbEnum::UpdateData() {
  TKwField* f = Field();
  if (!Modified() || !f) return;
  f->DataLink = FDataLink.get();
  DoChange();
  if (!f->Validated) SetModified(true);
}

void TKwDbEnum::KeyDown(Word& Key, TShiftState Shift) {
  TKwTable* t = DataSource();
  if (!t) return;
  TKwCustomQuery* top = t;
  while (top->MasterSource) top = top->MasterSource;
  if (HandleChangeKey(this, ShortCut(Key, Shift), static_cast<TKwTable*>(top), Field())) {
    Key = 0;
    return;
  }
  TKwCustomComboBox::KeyDown(Key, Shift);
}

void TKwDbEnum::KeyPress(char32_t& Key) {
  if (!Field()) {
    Key = 0;
    return;
  }
  if (Key == 13) {
    CloseUp(true);
    Key = 0;
    return;
  }
  if (Key == 3) return;
  if (!CanEdit()) {
    Key = 0;
    return;
  }
  if (Key == 1) return;
  if (Key == 12 || Key == 21) {
    if (!FDataLink->Edit()) Key = 0;
    return;
  }
  TKwCustomComboBox::KeyPress(Key);
}
