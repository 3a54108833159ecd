// The list box: its item list with flags, selection and scrolling, keys and
// type-ahead, the mouse with check boxes and auto-scroll, and painting.
#include "TavVcl/controls/KwListBox.h"

#include <algorithm>

#include "TavVcl/controls/KwComboBox.h"
#include "TavVcl/controls/KwMenus.h"
#include "TavVcl/foundation/KwWindows.h"
#include "platform/gui/Forms.h"
#include "platform/gui/TypInfo.h"
#include "platform/rtl/SysUtils.h"

// ---- TKwListBoxStrings --------------------------------------------------------

struct TKwListBoxStrings::TItemInfo : TObject {
  uint8_t Flags = 0;
  TObject* Object = nullptr;
};

TKwListBoxStrings::~TKwListBoxStrings() { ClearInfos(); }

TKwListBoxStrings::TItemInfo* TKwListBoxStrings::Info(int Index) const {
  return static_cast<TItemInfo*>(TStringList::GetObject(Index));
}

uint8_t TKwListBoxStrings::Flags(int Index) const { return Info(Index)->Flags; }

void TKwListBoxStrings::SetFlag(int Index, uint8_t Bit, bool Value) {
  TItemInfo* info = Info(Index);
  info->Flags = Value ? (info->Flags | Bit) : (info->Flags & ~Bit);
}

void TKwListBoxStrings::SetStates(int Index, int Value) {
  TItemInfo* info = Info(Index);
  info->Flags = static_cast<uint8_t>((info->Flags & ~3) | (Value & 3));
}

TObject* TKwListBoxStrings::GetObject(int Index) const { return Info(Index)->Object; }

void TKwListBoxStrings::PutObject(int Index, TObject* AObject) {
  TItemInfo* info = Info(Index);
  Changing();
  info->Object = AObject;
  Changed();
}

int TKwListBoxStrings::AddObject(const std::string& S, TObject* AObject) {
  auto info = std::make_unique<TItemInfo>();
  info->Object = AObject;
  const int before = Count();
  const int index = TStringList::AddObject(S, info.get());
  // A sorted list that ignores a duplicate keeps nothing.
  if (Count() > before) info.release();
  return index;
}

void TKwListBoxStrings::InsertObject(int Index, const std::string& S, TObject* AObject) {
  auto info = std::make_unique<TItemInfo>();
  info->Object = AObject;
  TStringList::InsertObject(Index, S, info.get());
  info.release();
}

void TKwListBoxStrings::Delete(int Index) {
  std::unique_ptr<TItemInfo> info(Info(Index));
  try {
    TStringList::Delete(Index);
  } catch (...) {
    info.release();
    throw;
  }
}

void TKwListBoxStrings::ClearInfos() {
  for (TStringItem& item : FList) {
    delete static_cast<TItemInfo*>(item.FObject);
    item.FObject = nullptr;
  }
}

void TKwListBoxStrings::Clear() {
  if (FList.empty()) return;
  Changing();
  ClearInfos();
  FList.clear();
  Changed();
}

void TKwListBoxStrings::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  if (Sorted()) {
    TStringList::Move(CurIndex, NewIndex);  // refuses
    return;
  }
  Get(CurIndex);
  Get(NewIndex);
  Changing();
  TStringItem item = FList[static_cast<size_t>(CurIndex)];
  FList.erase(FList.begin() + CurIndex);
  FList.insert(FList.begin() + NewIndex, item);
  Changed();
}

void TKwListBoxStrings::ReplaceLine(int Index, const std::string& S) {
  if (!Sorted()) {
    TStringList::ReplaceLine(Index, S);
    return;
  }
  // The line moves to its sorted place with its flags and object.
  const uint8_t flags = Info(Index)->Flags;
  TObject* object = Info(Index)->Object;
  const std::string old = Get(Index);
  BeginUpdate();
  try {
    Delete(Index);
    int at = -1;
    try {
      at = AddObject(S, object);
    } catch (...) {
      at = AddObject(old, object);
      Info(at)->Flags = flags;
      throw;
    }
    Info(at)->Flags = flags;
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// ---- TKwCustomListBox ---------------------------------------------------------

namespace {
// Measuring canvas standing for the control's own before it paints.
TCanvas& ListMeasureCanvas() {
  static TBitmap* b = new TBitmap(1, 1);
  return b->Canvas();
}
}  // namespace

TAV_DEFINE_COMPONENT(TKwCustomListBox, TKwCustomScrollCtrl, m) {}

TAV_DEFINE_COMPONENT(TKwListBox, TKwCustomListBox, m) {
  m.String("Caption", &TKwCustomControl::Caption, &TKwCustomControl::SetCaption);
  m.Enum("CaptionPos", KwCaptionPosInfo, &TKwCustomControl::CaptionPos, &TKwCustomControl::SetCaptionPos)
      .Default(cpLeft);
  m.Boolean("CheckedList", &TKwCustomListBox::CheckedList, &TKwCustomListBox::SetCheckedList).Default(0);
  m.StringList("Items", &TKwCustomListBox::Items);
  m.Integer("ItemIndex", &TKwCustomListBox::ItemIndex, &TKwCustomListBox::SetItemIndex).Default(-1);
  m.Component(
      "PopupMenu", TKwPopupMenu::StaticClass(),
      [](const TKwCustomListBox* c) { return dynamic_cast<TKwPopupMenu*>(c->PopupMenu()); },
      [](TKwCustomListBox* c, TKwPopupMenu* Menu) { c->SetPopupMenu(Menu); });
  m.template Event<TNotifyEvent>("OnChange", &TKwCustomListBox::OnChange);
  m.template Event<TNotifyEvent>("OnCheckChange", &TKwCustomListBox::OnCheckChange);
  m.template Event<TKwDrawItemEvent>("OnDrawItem", &TKwCustomListBox::OnDrawItem, "TKwDrawItemEvent");
}

TKwCustomListBox::TKwCustomListBox(TComponent* AOwner)
    : TKwCustomScrollCtrl(AOwner), FItems(std::make_unique<TKwListBoxStrings>()) {
  TFont fresh;
  Font().Assign(&fresh);
  FTimer = new TTimer(this);
  FTimer->SetEnabled(false);
  FTimer->OnTimer = [this](TObject*) { DoOnTimer(); };
  FItems->OnChange = [this](TObject* s) { DoItemsChange(s); };
  FControlStyle = {csCaptureMouse, csClickEvents, csOpaque, csDoubleClicks};
  SetColor(clWhite);
  SetHeight(97);
  SetTabStop(true);
  if (KwThemeManager) KwThemeManager->AddControl(this);
}

TKwCustomListBox::~TKwCustomListBox() {
  if (FTimer) FTimer->SetEnabled(false);
  FItems->OnChange = nullptr;
}

void TKwCustomListBox::SetItems(const TStrings& Value) {
  FItems->Assign(Value);
  ResyncScrollBar();
}

void TKwCustomListBox::SetChecked(int Index, bool Value) {
  FItems->SetChecked(Index, Value);
  CheckChanged();
}

void TKwCustomListBox::CheckChanged() {
  if (FDropDownMode) {
    if (FOwnerCombo) FOwnerCombo->ItemIndexChanged(false);
  } else if (OnCheckChange) {
    OnCheckChange(this);
  }
}

void TKwCustomListBox::SetCheckedList(bool Value) {
  FCheckedList = Value;
  Invalidate();
}

int TKwCustomListBox::GetItemHeight(int) const {
  TCanvas& c = ListMeasureCanvas();
  c.SetFont(Font());
  int h = c.TextHeight("p") + 1;
  if (FCheckedList) h = std::max(h, CheckGlyphWidth() + 2);
  return std::max(h, 1);
}

int TKwCustomListBox::VisibleRows() const { return ClientHeight() / GetItemHeight(); }

int TKwCustomListBox::GetItemAtPos(TPoint P) const {
  if (!ClientRect().Contains(P)) return FItemIndex;
  return std::min(P.Y / GetItemHeight() + FTopIndex, FItems->Count() - 1);
}

void TKwCustomListBox::SetItemIndexEx(int Value, bool Force) {
  if (Value == FItemIndex && !Force) return;
  const int count = FItems->Count();
  int t = FTopIndex;
  FItemIndex = count == 0 ? -1 : std::clamp(Value, Value < -1 ? 0 : -1, count - 1);
  if (HandleAllocated() && FItemIndex != -1) {
    const int n = VisibleRows();
    int last = n + t - 1;
    if (FItemIndex < t) {
      t = FItemIndex;
    } else {
      while (FItemIndex > last) {
        if (t + 1 < count) {
          ++t;
          last = n + t - 1;
        } else {
          t = FItemIndex;
          break;
        }
      }
    }
  }
  SetTopIndex(std::max(0, t));
  if (!FDropDownMode && OnChange) OnChange(this);
  Invalidate();
}

void TKwCustomListBox::SetTopIndex(int Value) {
  if (Value == FTopIndex) return;
  const int n = VisibleRows();
  FTopIndex = std::max(std::min(Value, FItems->Count() - n), 0);
  TKwScrollBarPanel* vert = VertScrollBar();
  if (vert && vert->Visible() && vert->Position() != FTopIndex) vert->SetPosition(FTopIndex);
  Invalidate();
}

void TKwCustomListBox::ResyncScrollBar() {
  if (!HandleAllocated()) return;
  VertScrollBar()->SetScrollInfo(0, FItems->Count() - 1, VisibleRows(), 1);
  VertScrollBar()->SetPosition(FTopIndex);
}

void TKwCustomListBox::DoItemsChange(TObject*) {
  // A selected item that went away leaves nothing selected, so that no key
  // or mark reaches past the end of the items.
  if (FItemIndex >= FItems->Count()) FItemIndex = -1;
  Invalidate();
  ResyncScrollBar();
}

void TKwCustomListBox::CreateParams(TCreateParams& Params) const {
  TKwCustomScrollCtrl::CreateParams(Params);
  if (!FDropDownMode) return;
  Params.Style |= WS_POPUP;
  // Never activated, above the combo box's form.
  Params.ExStyle |= WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TOPMOST;
  Params.WindowClass.style |= CS_SAVEBITS;
}

void TKwCustomListBox::CreateWnd() {
  TKwCustomScrollCtrl::CreateWnd();
  SetItemIndexEx(FItemIndex, true);
  ResyncScrollBar();
}

void TKwCustomListBox::BoundsChanged(bool Resized) {
  TKwCustomScrollCtrl::BoundsChanged(Resized);
  if (Resized) ResyncScrollBar();
}

int TKwCustomListBox::WMMouseActivate(int HitTest) {
  if (FDropDownMode) return MA_NOACTIVATE;
  return TKwCustomScrollCtrl::WMMouseActivate(HitTest);
}

void TKwCustomListBox::DoScrollBarSetFocus(TObject*) {
  if (!FDropDownMode) SafeSetFocus(this);
}

void TKwCustomListBox::DoVertScroll(TObject*, TKwScrollCode, int& Pos) { SetTopIndex(Pos); }

bool TKwCustomListBox::DoMouseWheel(TShiftState, int WheelDelta, TPoint) {
  const int step = std::max(1, 120 / std::max(1, WHEELS_SCROLLLINES));
  SetTopIndex(FTopIndex - WheelDelta / step);
  return true;
}

// ---- keys ---------------------------------------------------------------------

void TKwCustomListBox::KeyDown(Word& Key, TShiftState Shift) {
  const int page = std::max(1, VisibleRows() - 1);
  switch (Key) {
    case VK_PRIOR: SetItemIndex(std::max(0, FItemIndex - page)); break;
    case VK_NEXT: SetItemIndex(FItemIndex + page); break;
    case VK_END: SetItemIndex(FItems->Count() - 1); break;
    case VK_HOME: SetItemIndex(0); break;
    case VK_LEFT:
    case VK_UP:
      if (FItemIndex > 0) SetItemIndex(FItemIndex - 1);
      break;
    case VK_RIGHT:
    case VK_DOWN: SetItemIndex(FItemIndex + 1); break;
    default: break;
  }
  TKwCustomScrollCtrl::KeyDown(Key, Shift);
}

void TKwCustomListBox::ToggleChecked(int Index) { SetChecked(Index, !Checked(Index)); }

bool TKwCustomListBox::SelectMatch(int Start, int Stop) {
  const int count = FItems->Count();
  const size_t n = FSearchText.size();
  auto matches = [&](int i) {
    const std::string s = FItems->Get(i);
    return s.size() >= n && CompareText(s.substr(0, n), FSearchText) == 0;
  };
  for (int i = std::max(Start, 0); i < count; ++i)
    if (matches(i)) {
      SetItemIndex(i);
      return true;
    }
  for (int i = 0; i <= Stop && i < count; ++i)
    if (matches(i)) {
      SetItemIndex(i);
      return true;
    }
  return false;
}

void TKwCustomListBox::KeyPress(char32_t& Key) {
  if (Key == 13 || (Key == U' ' && FCheckedList)) {
    if (FCheckedList && FItemIndex != -1) {
      ToggleChecked(FItemIndex);
      InvalidateCheckBoxes();
      Key = 0;
    }
    return;
  }
  if (OnKeyPress) {
    TKwCustomScrollCtrl::KeyPress(Key);
    return;
  }
  if (FCheckedList && (Key == 1 || Key == 26)) {
    // One change for the whole list.
    for (int i = 0; i < FItems->Count(); ++i) FItems->SetChecked(i, Key == 1);
    if (FItems->Count() > 0) CheckChanged();
    InvalidateCheckBoxes();
    return;
  }
  if (Key == 8) {
    if (!FSearchText.empty()) FSearchText.pop_back();
    if (FSearchText.empty()) SetItemIndex(0);
    return;
  }
  if (Key < U' ') return;
  const int start = FItemIndex;
  const std::string c = UpperCase(Utf8Encode(Key));
  if (KwTickCount() > FSearchDeadline) FSearchText.clear();
  FSearchText += c;
  bool found = FSearchText.size() > c.size() && SelectMatch(start, start - 1);
  if (!found) {
    // A repeated letter steps on to the next item that begins with it.
    FSearchText = c;
    found = SelectMatch(start + 1, start);
  }
  if (!found) {
    if (Key != U' ') Beep();
    FSearchText.clear();
    Key = 1;
  }
  FSearchDeadline = KwTickCount() + 500;
}

// ---- mouse --------------------------------------------------------------------

void TKwCustomListBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (!Focused() && !FDropDownMode) SafeSetFocus(this);
  if (!Shift.Contains(ssDouble) && !FMouseSelecting && !FCheckPressed && FItems->Count() > 0) {
    int index = -1;
    if (Button != mbLeft) {
      CheckMousePos({X, Y});
    } else if (MouseInCheckBoxes(index)) {
      FCheckPressed = true;
      FCheckIndex = index;
      SetItemIndex(index);
      InvalidateCheckBoxes();
    } else {
      FMouseSelecting = true;
      FTimer->SetInterval(0);
      MouseMove({}, X, Y);
    }
  }
  TKwCustomScrollCtrl::MouseDown(Button, Shift, X, Y);
}

void TKwCustomListBox::MouseMove(TShiftState Shift, int X, int Y) {
  if (!IsKeyDown(VK_LBUTTON)) FCheckPressed = FMouseSelecting = false;
  if (FCheckPressed) {
    InvalidateCheckBoxes();
  } else {
    if (FMouseSelecting) {
      const int h = GetItemHeight();
      if (Y >= 0 && Y < VisibleRows() * h) CheckMousePos({X, Y});
      CheckTimerInterval({X, Y});
    }
    if (FItems->Count() > 0) InvalidateCheckBoxes();
  }
  TKwCustomScrollCtrl::MouseMove(Shift, X, Y);
}

void TKwCustomListBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (FCheckPressed) {
    int index = -1;
    if (MouseInCheckBoxes(index) && index == FCheckIndex) ToggleChecked(index);
    FCheckIndex = -1;
    FCheckPressed = false;
    InvalidateCheckBoxes();
  } else if (FMouseSelecting) {
    FTimer->SetEnabled(false);
    FMouseSelecting = false;
    if (FDropDownMode && !FCheckedList && OnCloseUp) OnCloseUp(this, Button == mbLeft);
  }
  TKwCustomScrollCtrl::MouseUp(Button, Shift, X, Y);
}

void TKwCustomListBox::CheckMousePos(TPoint P) {
  if (P.Y < 0) {
    if (FItemIndex != 0) SetItemIndex(FItemIndex - 1);
  } else if (P.Y > ClientHeight()) {
    SetItemIndex(FItemIndex + 1);
  } else {
    SetItemIndex(GetItemAtPos(P));
  }
}

void TKwCustomListBox::CheckTimerInterval(TPoint P) {
  const int ch = ClientHeight();
  int interval = 0;
  if (ClientRect().Contains(P))
    interval = 200;
  else if (P.Y < 0)
    interval = std::max(1, 200 + 15 * P.Y);
  else if (P.Y > ch)
    interval = std::max(1, 200 - 15 * (P.Y - ch + 1));
  if (FTimer->Interval() != interval) FTimer->SetInterval(interval);
  FTimer->SetEnabled(true);
}

void TKwCustomListBox::DoOnTimer() {
  try {
    if (!Focused() || FDropDownMode) return;
    const TPoint p = ScreenToClient(GetCursorPos());
    CheckMousePos(p);
    CheckTimerInterval(p);
  } catch (...) {
  }
}

bool TKwCustomListBox::MouseInCheckBoxes(int& Index) const {
  if (!FCheckedList) return false;
  const TPoint p = ScreenToClient(GetCursorPos());
  const int h = GetItemHeight(), w = CheckGlyphWidth();
  const int row = p.Y >= 0 ? p.Y / h : -1;
  if (row < 0 || !Bounds(2, row * h, w, w).Contains(p)) return false;
  if (row + FTopIndex < FItems->Count()) {
    Index = row + FTopIndex;
    return true;
  }
  Index = -1;
  return false;
}

void TKwCustomListBox::InvalidateCheckBoxes() {
  // The window repaints whole; the check column is its left 20 pixels.
  if (FCheckedList && !OnDrawItem) Invalidate();
}

void TKwCustomListBox::MouseEnter() { InvalidateCheckBoxes(); }

void TKwCustomListBox::MouseLeave() {
  if (!FDropDownMode || FDroppedDown) InvalidateCheckBoxes();
}

// ---- painting -----------------------------------------------------------------

void TKwCustomListBox::Paint() {
  TCanvas& c = Canvas();
  c.SetFont(Font());
  const int h = GetItemHeight(), cw = ClientWidth(), ch = ClientHeight();
  // The item whose check box is under the cursor, none while another one
  // is pressed.
  int hot = -1;
  if (!MouseInCheckBoxes(hot) || (FCheckPressed && hot != FCheckIndex)) hot = -1;
  const int count = FItems->Count();
  TRect r = Rect(0, 0, cw, h);
  for (int i = FTopIndex;; ++i, r.Top += h, r.Bottom += h) {
    if (r.Top >= ch) break;
    if (r.Bottom > ch || i >= count) {
      if (count == 0) {
        c.SetBrushColor(clHighlight);
        c.FillRect(r);
        r.Top = r.Bottom;
      }
      c.SetBrushColor(Color());
      c.FillRect(Rect(0, r.Top, cw, ch));
      break;
    }
    const bool current = i == FItemIndex;
    auto colours = [&] {
      c.SetBrushColor(current ? clHighlight : Color());
      c.Font().SetColor(current ? clHighlightText : Font().Color());
    };
    if (OnDrawItem) {
      colours();
      TKwDrawState state;
      if (current) state.Include(idsFocused);
      if (FCheckedList) state.Include(Checked(i) ? idsChecked : idsUnchecked);
      OnDrawItem(this, c, i, r, state);
      continue;
    }
    TRect text = r;
    if (FCheckedList) {
      const int w = CheckGlyphWidth();
      const TRect column = Rect(r.Left, r.Top, r.Left + w + 4, r.Bottom);
      c.SetBrushColor(Color());
      c.FillRect(column);
      int offset = 0;
      if (TBitmap* glyph = CheckGlyph(true, Checked(i), i == FCheckIndex, i == hot, offset))
        c.CopyRect(Bounds(column.Left + 2, r.Top, w, w), glyph->Canvas(), Bounds(0, offset, w, w));
      text.Left = column.Right;
    }
    colours();
    c.FillRect(text);
    // The row's spare pixel goes above the text: the accents of capitals
    // reach over the font's ascent.
    c.TextRect(text, text.Left + 2, text.Top + 1, FItems->Get(i));
  }
}
