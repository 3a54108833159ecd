// The combo box: its floating list, dropping down and closing up, the text
// that follows the selection, keys, the mouse and the owner-drawn edit part.
#include "TavVcl/controls/KwComboBox.h"

#include <algorithm>
#include <any>
#include <utility>

#include "TavVcl/controls/KwScrollBar.h"
#include "platform/gui/Forms.h"
#include "platform/gui/TypInfo.h"
#include "platform/rtl/Exceptions.h"

namespace {
}  // namespace

TAV_DEFINE_COMPONENT(TKwCustomComboBox, TKwCustomEdit, m) {}

TAV_DEFINE_COMPONENT(TKwComboBox, TKwCustomComboBox, m) {
  m.StringList("Items", &TKwCustomComboBox::Items);
  m.Integer("ItemIndex", &TKwCustomComboBox::ItemIndex, &TKwCustomComboBox::SetItemIndex).Default(-1);
  m.Integer("DropDownCount", &TKwCustomComboBox::DropDownCount, &TKwCustomComboBox::SetDropDownCount).Default(8);
  m.Integer("ListWidth", &TKwCustomComboBox::ListWidth, &TKwCustomComboBox::SetListWidth).Default(0);
  m.Boolean("MultiSelect", &TKwCustomComboBox::MultiSelect, &TKwCustomComboBox::SetMultiSelect).Default(0);
  // The handler lives on the list; setting it also hooks the edit part.
  TPropInfo drawItem;
  drawItem.Name = "OnDrawItem";
  drawItem.Kind = pkMethod;
  drawItem.TypeName = "TKwDrawItemEvent";
  drawItem.IsAssigned = [](const TPersistent* o) {
    return static_cast<bool>(static_cast<const TKwCustomComboBox*>(o)->OnDrawItem());
  };
  drawItem.SetMethod = [](TPersistent* o, const std::any& Handler) {
    auto* combo = static_cast<TKwCustomComboBox*>(o);
    if (!Handler.has_value()) {
      combo->SetOnDrawItem(nullptr);
      return;
    }
    const auto* f = std::any_cast<TKwDrawItemEvent>(&Handler);
    if (!f) throw EPropertyError("Incompatible handler for OnDrawItem");
    combo->SetOnDrawItem(*f);
  };
  m.Meta().AddProp(std::move(drawItem));
}

TKwCustomComboBox::TKwCustomComboBox(TComponent* AOwner) : TKwCustomEdit(AOwner) {
  FList = new TKwListBox(this);
  FList->FreeNotification(this);
  FList->SetVisible(false);
  FList->SetDropDownMode(true);
  FList->SetOwnerCombo(this);
  FList->SetTabStop(false);
  FList->SetBounds(-101, 0, 100, 100);
  FList->HorzScrollBar()->Bar()->SetNoActivate(true);
  FList->VertScrollBar()->Bar()->SetNoActivate(true);
  FList->OnCloseUp = [this](TObject*, bool Accept) { CloseUp(Accept); };
  FList->Items()->OnChange = [this](TObject* s) { DoItemsChange(s); };
  SetEditStyle(esCombo);
  SetDisplayOnly(true);
  // The text follows the selection: its changes are not the combo box's.
  Inner()->OnChange = nullptr;
  Inner()->SetCursor(crArrow);
  SetReadOnly(true);
}

TKwCustomComboBox::~TKwCustomComboBox() {
  if (FList) FList->Items()->OnChange = nullptr;
}

void TKwCustomComboBox::Notification(TComponent* AComponent, TOperation Operation) {
  TKwCustomEdit::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FList) FList = nullptr;
}

TKwListBoxStrings* TKwCustomComboBox::Items() const { return FList->Items(); }
void TKwCustomComboBox::SetItems(const TStrings& Value) { FList->SetItems(Value); }
bool TKwCustomComboBox::Checked(int Index) const { return FList->Checked(Index); }
void TKwCustomComboBox::SetChecked(int Index, bool Value) { FList->SetChecked(Index, Value); }
int TKwCustomComboBox::ItemIndex() const { return FList->ItemIndex(); }
bool TKwCustomComboBox::MultiSelect() const { return FList->CheckedList(); }

void TKwCustomComboBox::SetItemIndex(int Index) {
  FList->SetItemIndex(Index);
  ItemIndexChanged(false);
}

void TKwCustomComboBox::SetMultiSelect(bool Value) {
  if (Value == FList->CheckedList()) return;
  FList->SetCheckedList(Value);
  Invalidate();
}

void TKwCustomComboBox::SetListWidth(int Value) { FListWidth = std::max(Value, 0); }

int TKwCustomComboBox::ListWidthFor(int ComboWidth) const { return FListWidth != 0 ? FListWidth : ComboWidth + 1; }

void TKwCustomComboBox::SetOnDrawItem(TKwDrawItemEvent Event) {
  FList->OnDrawItem = std::move(Event);
  if (FList->OnDrawItem)
    Inner()->OnOwnerPaint = [this](TObject* s, TCanvas& c, bool& h) { DoOnEditPaint(s, c, h); };
  else
    Inner()->OnOwnerPaint = nullptr;
  Inner()->Invalidate();
}

void TKwCustomComboBox::DoOnEditPaint(TObject*, TCanvas& Canvas, bool& Handled) {
  if (ItemIndex() == -1 || !FList->OnDrawItem) return;
  Handled = true;
  FList->OnDrawItem(this, Canvas, ItemIndex(), Inner()->ClientRect(), {idsFocused, idsSelected, idsEditPart});
}

void TKwCustomComboBox::DoItemsChange(TObject* Sender) {
  FList->DoItemsChange(Sender);
  FInItemsChange = true;
  try {
    ItemIndexChanged(false);
  } catch (...) {
    FInItemsChange = false;
    throw;
  }
  FInItemsChange = false;
}

void TKwCustomComboBox::DoChange() {
  if (OnChange) OnChange(this);
}

void TKwCustomComboBox::ItemIndexChanged(bool FromUser) {
  if (!MultiSelect() && !FIndexMode) {
    const int i = ItemIndex();
    SetText(i >= 0 && i < Items()->Count() ? Items()->Get(i) : std::string());
    if (!DisplayOnly()) SelectAll();
  }
  if (FInItemsChange) return;
  if (FromUser) Application->ProcessMessages();
  DoChange();
}

// ---- dropping down ------------------------------------------------------------

void TKwCustomComboBox::DropDown() {
  if (IsDesigning(this) || FDroppedDown || !FList) return;
  TKwRealignLock lock;
  if (!Focused()) SafeSetFocus(this);
  const int w = ListWidthFor(Width());
  if (!DisplayOnly()) Inner()->HideCaret();
  if (!FListFlat) {
    // The floating list has a flat frame.
    FListFlat = true;
    FList->SetCtl3D(false);
    FList->SetBorderWidth(1);
    FList->RecreateWnd();
  }
  FDropDownCount = std::max(1, FDropDownCount);
  const int count = Items()->Count();
  const int ih = FList->GetItemHeight();
  const int h = ih * (count == 0 ? FDropDownCount : std::min(count, FDropDownCount)) + 4;
  // The list is a top-level pop-up: its bounds are screen co-ordinates.
  // Its height is known before it is placed, so that one that would pass
  // the bottom of the screen opens above the combo box.
  TWinControl* parent = Parent();
  TPoint p = parent ? parent->ClientToScreen({Left(), Top() + Height()}) : TPoint{Left(), Top() + Height()};
  const bool xp = KwThemeIsXp();
  if (xp) p.Y -= 1;
  if (p.Y + h > Screen->Height()) p.Y = p.Y - Height() - h + (xp ? 2 : 0);
  if (p.X + w > Screen->Width()) p.X = Screen->Width() - w;
  FList->SetBounds(p.X, p.Y, w, h);
  FList->HandleNeeded();
  FInItemsChange = true;
  try {
    FDropIndex = FIndexMode ? ItemIndex() : Items()->IndexOf(Text());
    FList->SetTopIndex(0);
    FList->SetItemIndexEx(FDropIndex, true);
  } catch (...) {
    FInItemsChange = false;
    throw;
  }
  FInItemsChange = false;
  FList->ResyncScrollBar();
  FList->SetVisible(true);
  FDroppedDown = true;
  FList->SetDroppedDown(true);
}

void TKwCustomComboBox::CloseUp(bool Accept) {
  if (IsDesigning(this) || !FDroppedDown) return;
  FDroppedDown = false;
  if (FList) FList->SetDroppedDown(false);
  if (TControl* capture = GetCaptureControl())
    if (auto* w = dynamic_cast<TWinControl*>(capture)) w->Perform(WM_CANCELMODE);
  {
    TKwRealignLock lock;
    if (FList) FList->SetVisible(false);
    if (!DisplayOnly() && Inner()) Inner()->ShowCaret();
  }
  if (Accept && ItemIndex() != FDropIndex) ItemIndexChanged(true);
}

void TKwCustomComboBox::ButtonDown(TObject*) {
  if (FDroppedDown) {
    CloseUp(false);
    Abort();
  }
  DropDown();
}

void TKwCustomComboBox::DoCancelMode(TControl* Sender) {
  if (IsDesigning(this)) return;
  if (Sender && (Sender == FList || Sender == Inner() || Sender == this || Sender == Button())) return;
  CloseUp(false);
}

void TKwCustomComboBox::SetParent(TWinControl* AParent) {
  TKwCustomEdit::SetParent(AParent);
  if (IsDestroying(this)) return;
  TKwRealignLock lock;
  CloseUp(false);
}

void TKwCustomComboBox::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TKwCustomEdit::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (!FList || FDroppedDown) return;
  const int w = ListWidthFor(Width());
  FList->SetBounds(-w - 1, FList->Top(), w, FList->Height());
}

void TKwCustomComboBox::TMThemeChanged() {
  TKwCustomEdit::TMThemeChanged();
  if (!FList) return;
  FList->Perform(TM_THEMECHANGED);
  // The theme gave the list its frame back: the next drop-down flattens it.
  FListFlat = false;
}

// ---- keys and mouse -----------------------------------------------------------

void TKwCustomComboBox::MoveBy(int Delta) {
  const int count = Items()->Count();
  if (count == 0) return;
  int i = Items()->IndexOf(Text());
  if (i < 0) i = ItemIndex();
  i = std::max(std::min(i + Delta, count - 1), 0);
  if (i == ItemIndex()) return;
  SetItemIndex(i);
  if (FIndexMode)
    DoChange();
  else
    SetText(Items()->Get(ItemIndex()));
  if (!DisplayOnly()) SelectAll();
}

void TKwCustomComboBox::KeyDown(Word& Key, TShiftState Shift) {
  if (IsDesigning(this)) {
    TKwCustomEdit::KeyDown(Key, Shift);
    return;
  }
  if (Shift == TShiftState{ssAlt} && (Key == VK_DOWN || Key == VK_UP || Key == VK_MENU)) {
    if (Key == VK_DOWN && !FDroppedDown)
      DropDown();
    else if (Key == VK_UP && FDroppedDown)
      CloseUp(false);
    Key = 0;
  } else if (Key == VK_F4 || (Key == VK_F2 && VclVer == 2)) {
    try {
      ButtonDown(nullptr);
    } catch (const EAbort&) {
    }
    Key = 0;
  } else if (FDroppedDown) {
    FList->KeyDown(Key, Shift);
    Key = 0;
  } else if (Shift.Empty()) {
    if (Key == VK_DOWN || Key == VK_UP) {
      MoveBy(Key == VK_DOWN ? 1 : -1);
      Key = 0;
    } else if (DisplayOnly()) {
      Key = 0;
    }
  }
  if (Key) TKwCustomEdit::KeyDown(Key, Shift);
}

void TKwCustomComboBox::KeyPress(char32_t& Key) {
  if (Key == 27) {
    CloseUp(false);
    Key = 0;
  } else if (Key == 13) {
    CloseUp(true);
    Key = 0;
  } else if (FDroppedDown) {
    FList->KeyPress(Key);
    Key = 0;
  } else if (FNoTyping) {
    Key = 0;
  }
  if (Key) TKwCustomEdit::KeyPress(Key);
}

bool TKwCustomComboBox::CMDialogKey(Word CharCode, TShiftState Shift) {
  // Enter and Escape close an open list instead of reaching the form.
  if (FDroppedDown && Shift.Empty() && (CharCode == VK_RETURN || CharCode == VK_ESCAPE)) {
    CloseUp(CharCode == VK_RETURN);
    return true;
  }
  return TKwCustomEdit::CMDialogKey(CharCode, Shift);
}

void TKwCustomComboBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TKwCustomEdit::MouseDown(Button, Shift, X, Y);
  if (IsDesigning(this) || !DisplayOnly() || Button != mbLeft) return;
  if (FDroppedDown)
    CloseUp(false);
  else
    DropDown();
}
