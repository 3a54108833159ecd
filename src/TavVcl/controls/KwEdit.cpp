#include "TavVcl/controls/KwEdit.h"

#include <algorithm>
#include <utility>

#include "TavVcl/controls/KwCalendar.h"
#include "TavVcl/controls/KwMenus.h"
#include "TavVcl/foundation/KwDates.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwNumbers.h"
#include "TavVcl/foundation/KwText.h"
#include "platform/gui/Forms.h"
#include "platform/gui/TypInfo.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

const TEnumInfo KwEditStyleInfo{"TKwEditStyle", {"esNormal", "esNumeric", "esDate", "esCombo"}};
const TEnumInfo KwCharCaseInfo{"TEditCharCase", {"ecNormal", "ecUpperCase", "ecLowerCase"}};

// The face of the XP password mask (character 159 is its dot).
constexpr const char* kXpMaskFace = "Wingdings";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "$" and hexadecimal digits, or signs, digits, an optional fraction and an
// optional exponent.
bool IsNumberText(const std::string& Text) {
  std::string s = Trim(Text);
  if (s.empty()) return false;
  size_t i = 0, n = s.size();
  if (s[0] == '$') {
    if (n == 1) return false;
    for (i = 1; i < n; ++i)
      if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
    return true;
  }
  while (i < n && (s[i] == '+' || s[i] == '-')) ++i;
  size_t digits = i;
  while (i < n && IsDigit(s[i])) ++i;
  if (i == digits) return false;
  if (i < n && s[i] == '.') {
    ++i;
    while (i < n && IsDigit(s[i])) ++i;
  }
  if (i < n && (s[i] == 'E' || s[i] == 'e')) {
    ++i;
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    size_t exp = i;
    while (i < n && IsDigit(s[i])) ++i;
    if (i == exp) return false;
  }
  return i == n;
}

// The selection of the inner edit as EM_GETSEL gives it.
std::pair<int, int> GetSel(TCustomEdit* Edit) {
  uint32_t start = 0, end = 0;
  Edit->Perform(EM_GETSEL, reinterpret_cast<intptr_t>(&start), reinterpret_cast<intptr_t>(&end));
  return {static_cast<int>(start), static_cast<int>(end)};
}

// Removes a non-empty selection that starts inside the text.
void RemoveSelection(std::string& Text, std::pair<int, int> Sel) {
  auto [s, e] = Sel;
  if (e > s && s < static_cast<int>(Text.size())) Text.erase(static_cast<size_t>(s), static_cast<size_t>(e - s));
}

}  // namespace

// ---- TKwEditWrapper ---------------------------------------------------------------

TAV_DEFINE_COMPONENT(TKwEditWrapper, TCustomEdit, m) {}

TKwEditWrapper::TKwEditWrapper(TComponent* AOwner) : TCustomEdit(AOwner) {}

void TKwEditWrapper::PaintWindow(TCanvas& Canvas) {
  TKwCustomEdit* o = OwnerEdit;
  if (o->DisplayOnly() && CaretShown()) HideCaret();
  if (OnOwnerPaint) {
    bool handled = false;
    OnOwnerPaint(this, Canvas, handled);
    if (handled) return;
  }
  TCustomEdit::PaintWindow(Canvas);
  if (o->EditFocused()) return;
  int y = KwThemeIsXp() ? 0 : 1;
  TRect r = ClientRect();
  // The shown text replaces what the edit painted.
  auto prepare = [&] {
    Canvas.SetFont(Font());
    Canvas.SetBrushColor(Color());
    Canvas.FillRect(r);
  };
  if (o->EditStyle() == esDate && Text().empty()) {
    prepare();
    Canvas.TextRect(r, 0, y, "      /  /  ");
  } else if (o->EditStyle() == esNumeric) {
    double v = 0;
    try {
      if (IsNumberText(Text())) v = StrToFloatEx(Text());
    } catch (...) {
      v = 0;
    }
    prepare();
    std::string s = FormatFloatEx(o->Format(), v);
    Canvas.TextRect(r, r.Right - Canvas.TextWidth(s) - 2, y, s);
  }
}

void TKwEditWrapper::WMSetFocus(TWinControl* Previous) {
  TKwCustomEdit* o = OwnerEdit;
  if (o->EditStyle() == esNumeric && Text() == "0") {
    bool m = Modified();
    SetText("");
    SetModified(m);
  }
  o->FEditFocused = true;
  FFocusedByPress = GetKeyState(VK_LBUTTON) < 0;
  o->FocusEnter();
  TCustomEdit::WMSetFocus(Previous);
  if (o->DisplayOnly()) {
    SetColor(clHighlight);
    Font().SetColor(clHighlightText);
  } else {
    SetColor(o->Color());
    Font().SetColor(o->Font().Color());
    if (AutoSelect()) SelectAll();
  }
  o->Invalidate();
}

void TKwEditWrapper::WMKillFocus(TWinControl* Next) {
  TKwCustomEdit* o = OwnerEdit;
  if (IsDestroying(o)) {
    TCustomEdit::WMKillFocus(Next);
    return;
  }
  if (o->EditStyle() == esNumeric && Text().empty()) {
    bool m = Modified();
    SetText("0");
    SetModified(m);
  }
  o->FEditFocused = false;
  o->FocusExit();
  TCustomEdit::WMKillFocus(Next);
  SetColor(o->Color());
  o->Invalidate();
  if (o->EditStyle() == esDate) {
    o->Button()->SetDown(false);
    if (o->Calendar()) o->Calendar()->CloseUp(false);
  }
  Font().SetColor(o->Font().Color());
  Perform(CM_CANCELMODE, 0, 0);
}

int TKwEditWrapper::WMGetDlgCode() { return TCustomEdit::WMGetDlgCode() | DLGC_WANTTAB; }

// The owner's rules: Shift + right click copies the text of a control that
// cannot be edited (never a masked one), and a locked control eats the click.
int TKwEditWrapper::WMMouseActivate(int HitTest) { return OwnerEdit->WMMouseActivate(HitTest); }

void TKwEditWrapper::CMCancelMode(TControl* Sender) {
  TKwCustomEdit* o = OwnerEdit;
  if (IsDesigning(o) || IsDestroying(o)) return;
  // A press on the field itself (its text, its button, its calendar) does
  // not leave it: a refused value is checked when another control is
  // clicked, so that the user can click into the text to mend it.
  bool inCalendar = false, inField = false;
  for (TControl* c = Sender; c; c = c->Parent()) {
    if (o->Calendar() && c == o->Calendar()) inCalendar = true;
    if (c == o) inField = true;
  }
  if (Focused() && !inField && !inCalendar && !o->Validate()) Abort();
  if (o->EditStyle() == esDate && Sender != o->Button()) {
    if (!inCalendar) {
      o->Button()->SetDown(false);
      if (o->Calendar()) o->Calendar()->CloseUp(false);
    }
  }
  o->DoCancelMode(Sender);
}

void TKwEditWrapper::CMExit(intptr_t WParam) {
  TCustomEdit::CMExit(WParam);
  if (!IsDesigning(OwnerEdit) && WParam == KW_COMMIT_EXIT) OwnerEdit->Perform(CM_EXIT, 0, 0);
}

bool TKwEditWrapper::TakesFocusOnClick() const { return !ReadOnly() && TCustomEdit::TakesFocusOnClick(); }

void TKwEditWrapper::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // A display-only control acts as a whole, its read-only text included.
  if (ReadOnly() && OwnerEdit->DisplayOnly()) OwnerEdit->MouseDown(Button, Shift, X, Y);
  const bool focusingPress = std::exchange(FFocusedByPress, false);
  if (ReadOnly()) return;
  TCustomEdit::MouseDown(Button, Shift, X, Y);
  // The press that focused a numeric edit was aimed at its formatted value:
  // the caret goes to the same place among the digits of the raw text.
  if (focusingPress && Button == mbLeft && !Shift.Contains(ssShift) && !Shift.Contains(ssDouble) &&
      OwnerEdit->EditStyle() == esNumeric)
    SetSelStart(NumericPositionAt(X));
  OwnerEdit->MouseDown(Button, Shift, X, Y);
}

int TKwEditWrapper::NumericPositionAt(int X) const {
  const std::string raw = Text();
  double v = 0;
  try {
    if (IsNumberText(raw)) v = StrToFloatEx(raw);
  } catch (...) {
    v = 0;
  }
  const std::string shown = FormatFloatEx(OwnerEdit->Format(), v);
  TCanvas measure;
  measure.SetFont(Font());
  const int left = ClientRect().Right - measure.TextWidth(shown) - 2;
  auto valueChar = [](char c) { return IsDigit(c) || c == '-' || c == '+' || c == '.'; };
  // The characters of value before the nearest place in the shown text...
  const size_t best =
      NearestPosition(X - left, shown.size(), [&](size_t k) { return measure.TextWidth(shown.substr(0, k)); });
  const auto count = std::count_if(shown.begin(), shown.begin() + static_cast<std::ptrdiff_t>(best), valueChar);
  // ... are as many in the raw text.
  int pos = 0, seen = 0;
  while (pos < static_cast<int>(raw.size()) && seen < count) {
    if (valueChar(raw[static_cast<size_t>(pos)])) ++seen;
    ++pos;
  }
  return pos;
}

void TKwEditWrapper::DblClick() {
  if (!ReadOnly()) TCustomEdit::DblClick();
}

void TKwEditWrapper::KeyDown(Word& Key, TShiftState Shift) {
  if (Key == VK_TAB && !OwnerEdit->InplaceEditor()) {
    Key = 0;
    if (!OwnerEdit->TabLeaving()) return;
    if (TForm* form = GetParentForm(this)) {
      Perform(CM_CANCELMODE, 0, 0);
      if (Shift.Contains(ssShift))
        form->SelectNext(OwnerEdit, false, true);
      else
        form->SelectNext(this, true, true);
    }
    return;
  }
  OwnerEdit->KeyDown(Key, Shift);
  if (Key) TCustomEdit::KeyDown(Key, Shift);
}

void TKwEditWrapper::KeyPress(char32_t& Key) {
  if (Key == 9) {
    Key = 0;
    return;
  }
  OwnerEdit->KeyPress(Key);
  if (Key == 1) {
    SelectAll();
    Key = 0;
  } else if (Key == 21 || Key == 12) {
    int s = SelStart(), l = SelLength();
    SetSelText(Key == 21 ? AnsiUpperCase(SelText()) : AnsiLowerCase(SelText()));
    SetSelStart(s);
    SetSelLength(l);
    Key = 0;
  }
  if (Key) TCustomEdit::KeyPress(Key);
  if (Key == 13) Key = 0;
}

// ---- TKwCustomEdit ----------------------------------------------------------------

TAV_DEFINE_COMPONENT(TKwCustomEdit, TKwCustomControl, m) {
  m.String("Caption", &TKwCustomControl::Caption, &TKwCustomControl::SetCaption);
  m.Enum("CaptionPos", KwCaptionPosInfo, &TKwCustomControl::CaptionPos, &TKwCustomControl::SetCaptionPos)
      .Default(cpLeft);
  m.Enum("CharCase", KwCharCaseInfo, &TKwCustomEdit::CharCase, &TKwCustomEdit::SetCharCase).Default(ecNormal);
  m.Enum("EditMode", KwEditModeInfo, &TKwCustomControl::EditMode, &TKwCustomControl::SetEditMode)
      .Default(emStandard);
  m.Enum("EditStyle", KwEditStyleInfo, &TKwCustomEdit::EditStyle, &TKwCustomEdit::SetEditStyle).Default(esNormal);
  m.String("Format", &TKwCustomEdit::Format, &TKwCustomEdit::SetFormat);
  m.Integer("MaxLength", &TKwCustomEdit::MaxLength, &TKwCustomEdit::SetMaxLength).Default(0);
  m.Float("MaxValue", &TKwCustomEdit::MaxValue, &TKwCustomEdit::SetMaxValue);
  m.Float("MinValue", &TKwCustomEdit::MinValue, &TKwCustomEdit::SetMinValue);
  m.Integer("MinSpace", &TKwCustomControl::MinSpace, &TKwCustomControl::SetMinSpace).Default(0);
  m.Char("PasswordChar", &TKwCustomEdit::PasswordChar, &TKwCustomEdit::SetPasswordChar).Default(0);
  m.String("Picture", &TKwCustomControl::Picture, &TKwCustomControl::SetPicture);
  m.Component("PopupMenu", TKwPopupMenu::StaticClass(), &TKwCustomEdit::PopupMenu, &TKwCustomEdit::SetPopupMenu);
  m.Boolean("TabStop", &TKwCustomEdit::EditTabStop, &TKwCustomEdit::SetEditTabStop).Default(1);
  m.String("Text", &TControl::Text, &TControl::SetText);
  m.Event("OnChange", &TKwCustomEdit::OnChange);
  m.Event("OnValidate", &TKwCustomEdit::OnValidate);
}

TKwCustomEdit::TKwCustomEdit(TComponent* AOwner) : TKwCustomControl(AOwner) {
  FButton = new TKwEditButton(this, this);
  FButton->SetVisible(false);
  FButton->SetWidth(16);
  FButton->SetParent(this);
  FButton->FreeNotification(this);
  FInner = new TKwEditWrapper(this);
  FInner->OwnerEdit = this;
  FInner->SetAutoSize(false);
  FInner->SetColor(Color());
  FInner->SetCtl3D(false);
  FInner->SetBorderStyle(bsNone);
  FInner->OnChange = [this](TObject*) { DoChange(); };
  FInner->SetParent(this);
  SetInnerEdit(FInner);
  FFormat = KW_NUMERIC_FORMAT;
  SetEditStyle(esNormal);
  SetEditTabStop(true);
  SetBounds(Left(), Top(), 121, Height());
  KwThemeManager->AddControl(this);
}

TKwCustomEdit::~TKwCustomEdit() { Destroying(); }

void TKwCustomEdit::Notification(TComponent* AComponent, TOperation Operation) {
  TKwCustomControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FButton) FButton = nullptr;
  if (AComponent == FInner) FInner = nullptr;
  if (AComponent == FCalendar) FCalendar = nullptr;
  if (AComponent == FPrefixLabel) FPrefixLabel = nullptr;
  if (AComponent == FPopupMenu) FPopupMenu = nullptr;
}

// ---- properties ---------------------------------------------------------------------

void TKwCustomEdit::SetDisplayOnly(bool Value) {
  FDisplayOnly = Value;
  Invalidate();
}

void TKwCustomEdit::SetEditStyle(TKwEditStyle Value) {
  FEditStyle = Value;
  if (Value == esDate) {
    if (VclVer >= 4) SetButtonVisible(true);
    if (!FCalendar) {
      FCalendar = new TKwCalendar(this);
      FCalendar->FreeNotification(this);
      FCalendar->SetDropDownMode(true);
      FCalendar->SetVisible(false);
      FCalendar->OnDateChange = [this](TObject* s) { CalendarDayClick(s); };
    }
    FFormat = KW_DATE_FORMAT;
  } else if (FCalendar) {
    TKwCalendar* c = FCalendar;
    FCalendar = nullptr;
    delete c;
  }
  if (Value == esCombo && FButton) {
    FButton->SetWidth(ComboButtonWidth());
    FButton->SetVisible(true);
  }
  Relayout();
}

void TKwCustomEdit::SetFormat(const std::string& Value) {
  FFormat = FEditStyle == esDate && Value == KW_NUMERIC_FORMAT ? std::string(KW_DATE_FORMAT) : Value;
  if (FInner) FInner->Invalidate();
}

void TKwCustomEdit::SetPasswordChar(char32_t C) {
  FInner->SetPasswordChar(C);
  FPasswordChar = C;
  if (!KwThemeIsXp()) {
    // Back from the XP theme, the mask shows in the control's own face.
    if (SameText(FInner->Font().Name(), kXpMaskFace)) FInner->SetFont(Font());
    return;
  }
  if (C) {
    FInner->SetParentFont(false);
    FInner->Font().SetName(kXpMaskFace);
    FInner->Font().SetSize(10);
    FInner->SetPasswordChar(159);
  } else {
    FInner->SetFont(Font());
  }
}

void TKwCustomEdit::SetPopupMenu(TKwPopupMenu* Menu) {
  if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
  FPopupMenu = Menu;
  if (Menu) Menu->FreeNotification(this);
  TControl::SetPopupMenu(Menu);
  FInner->TControl::SetPopupMenu(Menu);
}

bool TKwCustomEdit::ButtonVisible() const { return FButton && FButton->Visible(); }

void TKwCustomEdit::SetButtonVisible(bool Value) {
  FButton->SetVisible(Value);
  FButton->SetWidth(Value ? 15 : 0);
  if (VclVer >= 4 && FEditStyle == esDate) SetWidth(std::max(65, Width()));
  Relayout();
}

void TKwCustomEdit::Relayout() {
  TKwRealignLock lock;
  SetBounds(Left(), Top(), Width(), Height());
}

bool TKwCustomEdit::AutoSelect() const { return FInner->AutoSelect(); }
void TKwCustomEdit::SetAutoSelect(bool Value) { FInner->SetAutoSelect(Value); }
TEditCharCase TKwCustomEdit::CharCase() const { return FInner->CharCase(); }
void TKwCustomEdit::SetCharCase(TEditCharCase Value) { FInner->SetCharCase(Value); }
int TKwCustomEdit::MaxLength() const { return FInner->MaxLength(); }
void TKwCustomEdit::SetMaxLength(int Value) { FInner->SetMaxLength(Value); }
bool TKwCustomEdit::Modified() const { return FInner->Modified(); }
void TKwCustomEdit::SetModified(bool Value) { FInner->SetModified(Value); }
bool TKwCustomEdit::ReadOnly() const { return FInner->ReadOnly(); }
void TKwCustomEdit::SetReadOnly(bool Value) { FInner->SetReadOnly(Value); }
int TKwCustomEdit::SelStart() const { return FInner->SelStart(); }
void TKwCustomEdit::SetSelStart(int Value) { FInner->SetSelStart(Value); }
int TKwCustomEdit::SelLength() const { return FInner->SelLength(); }
void TKwCustomEdit::SetSelLength(int Value) { FInner->SetSelLength(Value); }
std::string TKwCustomEdit::SelText() const { return FInner->SelText(); }
void TKwCustomEdit::SetSelText(const std::string& Value) { FInner->SetSelText(Value); }
bool TKwCustomEdit::EditTabStop() const { return FInner->TabStop(); }
void TKwCustomEdit::SetEditTabStop(bool Value) {
  FInner->SetTabStop(Value);
  SetTabStop(false);
}

void TKwCustomEdit::SelectAll() {
  if (FInner && FInner->HandleAllocated()) FInner->SelectAll();
}

std::string TKwCustomEdit::GetText() const { return FInner ? FInner->Text() : std::string(); }

void TKwCustomEdit::SetTextBuf(const std::string& Value) {
  if (FInner) FInner->SetText(Value);
}

double TKwCustomEdit::Value() const {
  std::string t = Text();
  if (t.empty()) return 0;
  try {
    return StrToFloatEx(t);
  } catch (...) {
    return 0;
  }
}

void TKwCustomEdit::SetValue(double V) {
  try {
    SetText(Trim(FloatToStrF(V, ffGeneral, 13, 4)));
  } catch (...) {
    Invalidate();
  }
}

void TKwCustomEdit::SetOnKeyPress(TKeyPressEvent Handler) {
  FOnKeyPress = std::move(Handler);
  FInner->OnKeyPress = [this](TObject*, char32_t& Key) {
    if (FOnKeyPress) FOnKeyPress(this, Key);
  };
}

void TKwCustomEdit::DoChange() {
  if (OnChange) OnChange(this);
}

void TKwCustomEdit::CalendarDayClick(TObject*) {
  FCalendar->CloseUp(true);
  FButton->SetDown(false);
  CalendarChanged(FCalendar->CurrentDate());
}

bool TKwCustomEdit::TextIsSecret() const { return FPasswordChar != 0 || TKwCustomControl::TextIsSecret(); }

// ---- focus --------------------------------------------------------------------------

bool TKwCustomEdit::Focused() const { return FInner && FInner->Focused(); }

bool TKwCustomEdit::CanFocus() const { return TKwCustomControl::CanFocus(); }

void TKwCustomEdit::SetFocus() {
  if (FInner && !IsDesigning(this) && FInner->CanFocus()) {
    FEditFocused = true;
    FInner->SetFocus();
    return;
  }
  TKwCustomControl::SetFocus();
}

// ---- layout and painting ------------------------------------------------------------

void TKwCustomEdit::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  bool xp = KwThemeIsXp();
  if (FEditStyle == esCombo)
    AHeight = ComboButtonHeight() + 4;
  else
    AHeight = xp ? DefaultCanvas()->TextHeight("W") + 4 : 19;
  TKwCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (!FInner || !FButton) return;
  int w = Width(), h = Height();
  int bw = FButton->Visible() ? FButton->Width() + 3 : 0;
  int pw = FPrefixLabel && FPrefixLabel->Visible() ? FPrefixLabel->Left() + FPrefixLabel->Width() : 0;
  if (xp) {
    FButton->SetBounds(w - 1 - bw, 0, std::max(bw - 3, 0), h - 4);
    FInner->SetBounds(pw, 0, std::max(w - 3 - bw - pw, 0), h - 4);
  } else {
    FButton->SetBounds(w - 4 - bw, 0, std::max(bw - 3, 0), h - 4);
    // The prefix stays in front of the text in this theme too.
    int left = std::max(1, pw);
    FInner->SetBounds(left, 1, std::max(w - 6 - bw - left, 0), h - 6);
  }
}

void TKwCustomEdit::PaintWindow(TCanvas& Canvas) {
  int saved = Canvas.SaveDC();
  if (FInner) Canvas.ExcludeClipRect(FInner->BoundsRect());
  if (FButton && FButton->Visible()) Canvas.ExcludeClipRect(FButton->BoundsRect());
  FillRectEx(Canvas, ClientRect(), FDisplayOnly || !FInner ? Color() : FInner->Color());
  Canvas.RestoreDC(saved);
}

void TKwCustomEdit::SetEditMode(TEditMode Mode) {
  TKwCustomControl::SetEditMode(Mode);
  if (!FInner) return;
  FInner->SetColor(Color());
  FInner->Font().SetColor(Font().Color());
}

void TKwCustomEdit::TMThemeChanged() {
  SetEditStyle(FEditStyle);
  Relayout();
  SetPasswordChar(FPasswordChar);
  if (FCalendar) FCalendar->Perform(TM_THEMECHANGED);
  TKwCustomControl::TMThemeChanged();
  Invalidate();
}

void TKwCustomEdit::CMFontChanged() {
  TKwCustomControl::CMFontChanged();
  if (FInner) FInner->Font().SetColor(Font().Color());
}

void TKwCustomEdit::CMColorChanged() {
  TKwCustomControl::CMColorChanged();
  if (FInner) FInner->SetColor(Color());
}

void TKwCustomEdit::CMEnabledChanged() {
  TKwCustomControl::CMEnabledChanged();
  if (FButton) FButton->SetEnabled(Enabled());
}

// ---- keys ---------------------------------------------------------------------------

void TKwCustomEdit::KeyPress(char32_t& Key) {
  TKwCustomControl::KeyPress(Key);
  IsValidChar(Key);
}

void TKwCustomEdit::KeyDown(Word& Key, TShiftState Shift) {
  TKwCustomControl::KeyDown(Key, Shift);
  if (ReadOnly()) {
    if (Key == VK_DELETE || Key == VK_INSERT) {
      Beep();
      Key = 0;
    }
    return;
  }
  if (FEditStyle != esDate || !FCalendar) return;
  bool open = FCalendar->DroppedDown();
  if (Shift == TShiftState{ssAlt}) {
    if ((Key == VK_DOWN && !open) || (Key == VK_UP && open)) {
      ButtonDown(nullptr);
      Key = 0;
    } else if (Key == VK_MENU) {
      Key = 0;
    }
    return;
  }
  if (Key == VK_F4 || (Key == VK_F2 && VclVer == 2))
    ButtonDown(nullptr);
  else if (open)
    FCalendar->ProcessKey(Key, Shift);
}

bool TKwCustomEdit::CMDialogKey(Word CharCode, TShiftState Shift) {
  if (FEditStyle == esDate && FCalendar && FCalendar->DroppedDown() &&
      (CharCode == VK_RETURN || CharCode == VK_ESCAPE) && Shift.Empty()) {
    Word key = CharCode;
    FCalendar->ProcessKey(key, Shift);
    return true;
  }
  return TKwCustomControl::CMDialogKey(CharCode, Shift);
}

void TKwCustomEdit::IsValidChar(char32_t& Key) {
  if (Key == 1) {
    SelectAll();
    Key = 0;
    return;
  }
  if (Key == 3) return;
  if (ReadOnly()) {
    Key = 1;
    return;
  }
  if (Key == 22 && FEditStyle == esNumeric) {
    PasteNumeric();
    Key = 0;
    return;
  }
  if ((Key == 13 || Key == 27) && FEditStyle == esDate) {
    Key = 0;
    return;
  }
  if (Key < U' ' || FEditStyle != esNumeric) return;
  if (Key == U',' || Key == U'.') {
    Key = U'.';
    if (Text().find('.') != std::string::npos && SelText().find('.') == std::string::npos) Key = 1;
  } else if (Key == U'+' || Key == U'-') {
    ApplySign(static_cast<char>(Key));
    Key = 0;
  } else if (Key < U'0' || Key > U'9') {
    Key = 1;
  }
}

void TKwCustomEdit::ApplySign(char32_t Sign) {
  std::string t = Text();
  char sign = static_cast<char>(Sign);
  if (t.find(sign) != std::string::npos) return;
  auto sel = GetSel(FInner);
  std::string w = t;
  RemoveSelection(w, sel);
  int caret = sel.first;
  if (sign == '+') {
    size_t minus = w.find('-');
    if (minus != std::string::npos) {
      w.erase(minus, 1);
      if (caret > 0) --caret;
    }
  } else {
    size_t plus = w.find('+');
    if (plus != std::string::npos) {
      w[plus] = '-';
    } else {
      w.insert(0, 1, '-');
      ++caret;
    }
  }
  if (w != t) {
    FInner->SetText(w);
    FInner->SetModified(true);
  }
  FInner->Perform(EM_SETSEL, caret, caret);
}

void TKwCustomEdit::PasteNumeric() {
  std::string filtered;
  for (char c : GetClipboardText())
    if (IsDigit(c) || c == '+' || c == '-' || c == '.') filtered += c;
  auto sel = GetSel(FInner);
  std::string w = Text();
  RemoveSelection(w, sel);
  // Like typing, a paste never makes the text longer than MaxLength.
  if (int max = FInner->MaxLength(); max > 0)
    filtered.resize(std::min(filtered.size(), static_cast<size_t>(std::max(0, max - static_cast<int>(w.size())))));
  if (filtered.empty()) return;
  size_t at = std::min(static_cast<size_t>(sel.first), w.size());
  w.insert(at, filtered);
  FInner->SetText(w);
  int caret = static_cast<int>(at + filtered.size());
  FInner->Perform(EM_SETSEL, caret, caret);
  FInner->SetModified(true);
}

// ---- drop-down and validation -------------------------------------------------------

void TKwCustomEdit::ButtonDown(TObject* Sender) {
  if (FEditStyle != esDate || !FCalendar) {
    ButtonClick();
    return;
  }
  if (FCalendar->DroppedDown()) {
    FCalendar->CloseUp(false);
    if (!Sender) FButton->SetDown(false);
    return;
  }
  std::string t = Text();
  TDateTime d = 0;
  if (t.empty()) {
    d = Now();
  } else {
    d = TextToDateTime(FFormat, t);
    if (DateError()) d = TextToDateTime("DD MM YY", t);
    if (DateError()) {
      try {
        d = StrToDate(t);
      } catch (...) {
        d = Now();
      }
    }
  }
  FCalendar->SetCurrentDate(d);
  if (!Sender) FButton->SetDown(true);
  FCalendar->DropDown();
}

bool TKwCustomEdit::Validate() {
  if (!Modified() || IsDesigning(this) || IsDestroying(this)) return true;
  bool ok = true;
  if (FEditStyle == esNumeric) {
    if (FMinValue > FMaxValue) std::swap(FMinValue, FMaxValue);
    // No range when both bounds are 0; OnValidate is still asked.
    double v = Value();
    if ((FMinValue != 0 || FMaxValue != 0) && (v < FMinValue || v > FMaxValue)) {
      MsgOk("La valeur doit se situer dans la plage " + FloatToStrF(FMinValue, ffGeneral, 13, 4) + ".." +
            FloatToStrF(FMaxValue, ffGeneral, 13, 4));
      ok = false;
    }
  } else if (FEditStyle == esDate) {
    bool m = Modified();
    std::string t = Text();
    if (!IsValidDate(t, true, FFormat)) {
      MsgOk("Date incorrecte");
      ok = false;
    } else if (t != Text()) {
      SetText(t);
    }
    SetModified(m);
  }
  if (ok && OnValidate) {
    try {
      OnValidate(this);
    } catch (...) {
      ok = false;
    }
  }
  return ok;
}

// ---- TKwEdit, TKwCustomBtnEdit ------------------------------------------------------

void KwApplyEditPicture(TKwCustomEdit* Edit, const std::string& Value) {
  std::unique_ptr<TLoadLig> items = LoadLig(Value, "~");
  std::string f = items->Values("FMT");
  if (f == "U")
    Edit->SetCharCase(ecUpperCase);
  else if (f == "L")
    Edit->SetCharCase(ecLowerCase);
  else
    Edit->SetFormat(FindFormatProc ? FindFormatProc(f) : f);
  Edit->Invalidate();
}

TAV_DEFINE_COMPONENT(TKwEdit, TKwCustomEdit, m) {}

void TKwEdit::SetPicture(const std::string& Value) {
  TKwCustomEdit::SetPicture(Value);
  KwApplyEditPicture(this, Value);
}

void TKwEdit::CalendarChanged(TDateTime D) {
  if (!CanEdit()) return;
  SetText(FormatDateTime("dd/mm/yyyy", D));
  SetModified(true);
  // The date picked is selected, so that a date typed replaces it.
  if (Focused()) SelectAll();
}

TAV_DEFINE_COMPONENT(TKwCustomBtnEdit, TKwCustomEdit, m) {}
TAV_DEFINE_COMPONENT(TKwBtnEdit, TKwCustomBtnEdit, m) {}

TKwCustomBtnEdit::TKwCustomBtnEdit(TComponent* AOwner) : TKwCustomEdit(AOwner) { SetButtonVisible(true); }

void TKwCustomBtnEdit::SetPicture(const std::string& Value) {
  TKwCustomEdit::SetPicture(Value);
  KwApplyEditPicture(this, Value);
}

void TKwCustomBtnEdit::SetOnButtonClick(TNotifyEvent Handler) {
  FOnButtonClick = std::move(Handler);
  if (EditState().Contains(emStandard)) Button()->SetEnabled(static_cast<bool>(FOnButtonClick));
}

void TKwCustomBtnEdit::ButtonClick() {
  if (!CanEdit() || !FOnButtonClick) return;
  FOnButtonClick(this);
  Invalidate();
}

void TKwCustomBtnEdit::KeyDown(Word& Key, TShiftState Shift) {
  TKwCustomEdit::KeyDown(Key, Shift);
  if (CanEdit() && ((Key == VK_F2 && VclVer == 2) || (Key == VK_F4 && Shift.Empty()))) ButtonClick();
}

// ---- TKwCustomPrefixEdit ------------------------------------------------------------

TAV_DEFINE_COMPONENT(TKwCustomPrefixEdit, TKwCustomEdit, m) {
  m.String("Prefix", &TKwCustomPrefixEdit::Prefix, &TKwCustomPrefixEdit::SetPrefix);
  m.Integer("PrefixColor", &TKwCustomPrefixEdit::PrefixColor, &TKwCustomPrefixEdit::SetPrefixColor)
      .Default(clRed)
      .WithIdents(ColorIdents());
  m.Boolean("ReadOnly", &TKwCustomEdit::ReadOnly, &TKwCustomEdit::SetReadOnly).Default(0);
}
TAV_DEFINE_COMPONENT(TKwPrefixEdit, TKwCustomPrefixEdit, m) {}

TKwCustomPrefixEdit::TKwCustomPrefixEdit(TComponent* AOwner) : TKwCustomEdit(AOwner) {
  FPrefixLabel = new TLabel(this);
  FPrefixLabel->FreeNotification(this);
  FPrefixLabel->SetParent(this);
  FPrefixLabel->SetTransparent(true);
  FPrefixLabel->SetBounds(0, 0, 0, 0);
  FPrefixLabel->SetParentFont(false);
  FPrefixLabel->SetFont(Font());
  FPrefixLabel->Font().SetColor(FPrefixColor);
  FPrefixLabel->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) {
    if (CanFocus()) SetFocus();
  };
  CMCursorChanged();
}

std::string TKwCustomPrefixEdit::Prefix() const { return FPrefixLabel ? FPrefixLabel->Caption() : std::string(); }

void TKwCustomPrefixEdit::SetPrefix(const std::string& Value) {
  FPrefixLabel->SetCaption(Value);
  Relayout();
}

void TKwCustomPrefixEdit::SetPrefixColor(TColor Value) {
  FPrefixColor = Value;
  FPrefixLabel->Font().SetColor(Value);
}

std::string TKwCustomPrefixEdit::FullText() const { return Prefix() + Text(); }

void TKwCustomPrefixEdit::SetFullText(const std::string& Value) {
  std::string p = Prefix();
  SetText(Value.compare(0, p.size(), p) == 0 ? Value.substr(p.size()) : Value);
}

void TKwCustomPrefixEdit::CMFontChanged() {
  TKwCustomEdit::CMFontChanged();
  if (!FPrefixLabel) return;
  FPrefixLabel->SetFont(Font());
  FPrefixLabel->Font().SetColor(FPrefixColor);
  Relayout();
}

void TKwCustomPrefixEdit::CMCursorChanged() {
  TKwCustomEdit::CMCursorChanged();
  if (FPrefixLabel) FPrefixLabel->SetCursor(Cursor() == crDefault ? crIBeam : Cursor());
}
