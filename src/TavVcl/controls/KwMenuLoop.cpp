// The menu loop of the suite's menu bar: a get-message hook that takes the
// input while the loop runs (and Alt, Alt with an accelerator, outside it),
// the loop itself on turns of the application's event loop, the keyboard
// routing, the mouse over entries with the delayed opening and closing of
// sub-menus, and the selection and placement of popups.
#include <algorithm>
#include <utility>

#include "TavVcl/controls/KwMenus.h"
#include "TavVcl/foundation/KwEnhBmp.h"
#include "platform/gui/Messages.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Threads.h"

// The bar the form shows: presses and Alt accelerators go to the menu's loop
// instead of the platform's menus.
class TKwMenuBarMenu : public TMainMenu {
public:
  explicit TKwMenuBarMenu(TKwMenu* AOwner) : TMainMenu(AOwner), FOwnerMenu(AOwner) { SetOwnerDraw(true); }

  void BarPress(const TRect& Bar, TPoint P, TPoint) override {
    if (auto* item = dynamic_cast<TKwMenuItem*>(BarItemAt(Bar, P))) FOwnerMenu->ItemClick(item);
  }

  bool BarAccel(char32_t Key, const TRect&, TPoint) override {
    if (TKwMenuItem* e = FOwnerMenu->EntryAccel(FOwnerMenu->BarEntries(), Utf8Encode(Key))) {
      FOwnerMenu->ItemEnter(e, false, true);
      return true;
    }
    return false;
  }

private:
  TKwMenu* FOwnerMenu;
};

TKwMenu::TKwMenu(TComponent* AOwner)
    : TComponent(AOwner), FBar(new TKwMenuBarMenu(this)), FTimer(new TTimer(this)) {
  Clock = [] { return GetTickCount(); };
  FTimer->SetEnabled(false);
  FTimer->OnTimer = [](TObject*) {};  // only wakes the loop, which runs the delays
  FHook = SetGetMessageHook([this](TMsg& Msg) { HookMessage(Msg); });
}

TKwMenu::~TKwMenu() {
  if (FGone) *FGone = true;
  UnhookGetMessageHook(FHook);
}

// ---- places ------------------------------------------------------------------

TForm* TKwMenu::HostForm() const {
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (Screen->Forms(i)->Menu() == FBar && Screen->Forms(i)->Visible()) return Screen->Forms(i);
  return nullptr;
}

TKwPopup* TKwMenu::PopupOf(const TKwMenuItem* Item) const {
  auto* parent = Item ? dynamic_cast<TKwMenuItem*>(Item->Parent()) : nullptr;
  return parent ? parent->SubPopup : nullptr;
}

TRect TKwMenu::ItemScreenRect(const TKwMenuItem* Item) const {
  if (Item->RootEntry) {
    TForm* form = HostForm();
    return form ? FBar->BarItemRect(form->MenuBarScreenRect(), Item) : TRect{};
  }
  TKwPopup* p = PopupOf(Item);
  if (!p) return {};
  TRect r = p->ItemRect(Item);
  TPoint o = p->ClientToScreen({0, 0});
  return Rect(r.Left + o.X, r.Top + o.Y, r.Right + o.X, r.Bottom + o.Y);
}

void TKwMenu::RepaintItem(TKwMenuItem* Item) {
  if (!Item) return;
  if (Item->RootEntry) {
    if (TForm* form = HostForm()) form->Invalidate();
  } else if (TKwPopup* p = PopupOf(Item)) {
    p->Invalidate();
  }
}

std::vector<TKwMenuItem*> TKwMenu::BarEntries() const {
  std::vector<TKwMenuItem*> out;
  for (int i = 0; i < FBar->Items()->Count(); ++i) {
    auto* e = dynamic_cast<TKwMenuItem*>(FBar->Items()->Items(i));
    if (e && e->RootEntry && e->Enabled() && e->Visible()) out.push_back(e);
  }
  return out;
}

TKwMenuItem* TKwMenu::FindItemAtPos() const { return FindItemAt(GetCursorPos()); }

TKwMenuItem* TKwMenu::FindItemAt(TPoint P) const {
  for (auto it = FPopups.rbegin(); it != FPopups.rend(); ++it) {
    TPoint local = (*it)->ScreenToClient(P);
    if ((*it)->ClientRect().Contains(local)) return (*it)->ItemAt(local);
  }
  TForm* form = HostForm();
  return form ? dynamic_cast<TKwMenuItem*>(FBar->BarItemAt(form->MenuBarScreenRect(), P)) : nullptr;
}

// ---- selection and popups ---------------------------------------------------------

void TKwMenu::SelectItem(TKwMenuItem* Item) {
  if (!Item) return;
  if (Item->RootEntry)
    FSelectedRoot = Item;
  else if (TKwPopup* p = PopupOf(Item))
    p->SelectedItem = Item;
  Item->SetMouseOver(true);
}

void TKwMenu::UnselectItem(TKwMenuItem*& Item) {
  if (Item) Item->SetMouseOver(false);
  Item = nullptr;
}

void TKwMenu::ItemEnter(TKwMenuItem* Item, bool NoPopup, bool EnterLoop) {
  if (!Item) return;
  if (!FInLoop) FShownOnce = false;
  TKwPopup* popup = Item->RootEntry ? nullptr : PopupOf(Item);
  TKwMenuItem* held = Item->RootEntry ? FSelectedRoot : popup ? popup->SelectedItem : nullptr;
  if (held != Item) {
    if (Item->RootEntry)
      UnselectItem(FSelectedRoot);
    else if (popup)
      UnselectItem(popup->SelectedItem);
  }
  SelectItem(Item);
  if (EnterLoop && !FInLoop) {
    // The popup opens inside the loop, whose hook then hears the input.
    EnterMenuLoop(NoPopup ? nullptr : Item);
    return;
  }
  if (!NoPopup && FInLoop) {
    bool open = !FPopups.empty() && FPopups.back() == Item->SubPopup;
    if (FMouseEntered || !Item->SubPopup || !open) PopupShowHide(Item);
  }
}

void TKwMenu::PopupShowHide(TKwMenuItem* Item) {
  if (Item->RootEntry) {
    FMouseEntered = false;
    FOpenAt.reset();
    FCloseAt.reset();
  }
  PopupHide(Item);
  if (Item->SubPopup) PopupShow(Item);
  FMouseEntered = false;
  ArmTimer();
}

void TKwMenu::PopupHide(TKwMenuItem* Item) {
  if (FMouseEntered && Item && !Item->RootEntry) {
    if (!FCloseAt) FCloseAt = Clock() + SubMenuDelay;
    return;
  }
  size_t keep = 0;
  if (Item && !Item->RootEntry) {
    auto it = std::find(FPopups.begin(), FPopups.end(), PopupOf(Item));
    keep = it == FPopups.end() ? 0 : static_cast<size_t>(it - FPopups.begin()) + 1;
  }
  while (FPopups.size() > keep) {
    TKwPopup* p = FPopups.back();
    if (p->SelectedItem) p->SelectedItem->MouseOver = false;
    p->SelectedItem = nullptr;
    p->Hide();
    FPopups.pop_back();
  }
}

void TKwMenu::PopupShow(TKwMenuItem* Item) {
  if (FMouseEntered && !Item->RootEntry) {
    FOpenAt = Clock() + SubMenuDelay;
    return;
  }
  TKwPopup* p = Item->SubPopup;
  if (!p) return;
  const int w = p->Width(), h = p->Height();
  TRect r = ItemScreenRect(Item);
  TPoint at{0, 0};
  if (!r.IsEmpty() && Item->RootEntry) {
    at = {r.Left - 1, r.Bottom};
    if (at.X + w > Screen->Width()) at.X = at.X - w + 1;
    if (at.Y + h > Screen->Height()) at.Y = at.Y - r.Height() - h;
  } else if (!r.IsEmpty()) {
    at = {r.Right - 3, r.Top - 2};
    if (at.X + w > Screen->Width()) at.X = at.X - r.Width() - w + 6;
    if (at.Y + h > Screen->Height()) at.Y = at.Y - h + 4;
  }
  p->SetBounds(at.X, at.Y, w, h);
  p->FShownAnimated = Animate && !(Item->RootEntry && FShownOnce);
  FShownOnce = true;
  FPopups.push_back(p);
  if (p->FShownAnimated) {
    // The fade-in turns the event loop: input may close the popup meanwhile.
    bool* gone = FGone;
    ShowAnimate(p, at);
    if (gone && *gone) return;
    if (std::find(FPopups.begin(), FPopups.end(), p) == FPopups.end()) return;
  }
  p->Show();
}

void TKwMenu::DrawRoot(TKwMenuItem* Item) {
  TKwPopup* target = PopupOf(Item);
  for (size_t i = 0; i < FPopups.size(); ++i) {
    TKwPopup* p = FPopups[i];
    ItemEnter(p->ParentItem, true, false);
    if (p == target) break;
  }
}

void TKwMenu::ItemClick(TObject* Sender) {
  auto* item = dynamic_cast<TKwMenuItem*>(Sender);
  if (!item || !item->Enabled()) return;
  if (!FInLoop) {
    if (item->SubPopup) {
      ItemEnter(item, false, true);
    } else {
      FClickedItem = item;
      ExitMenuLoop();
    }
    return;
  }
  if (!item->RootEntry) {
    TKwPopup* p = PopupOf(item);
    if (!p || p->SelectedItem != item) ItemEnter(item, false, false);
    if (!item->SubPopup) {
      FClickedItem = item;
      ExitMenuLoop();
    }
    return;
  }
  // A second click on the open bar entry leaves the menu.
  bool open = item->SubPopup && !FPopups.empty() && FPopups.front() == item->SubPopup;
  if (item == FSelectedRoot && (!item->SubPopup || open)) {
    if (!item->SubPopup) FClickedItem = item;
    ExitMenuLoop();
  } else {
    ItemEnter(item, false, false);
  }
}

// ---- the loop ------------------------------------------------------------------

void TKwMenu::EnterMenuLoop(TKwMenuItem* Open) {
  if (FInLoop) return;
  FInLoop = true;
  FCancel = false;
  FClickedItem = nullptr;
  FCursorPos = GetCursorPos();
  RepaintItem(FSelectedRoot);
  bool gone = false;
  FGone = &gone;
  {
    TModalLoopScope modal;
    if (Open) PopupShowHide(Open);
    if (gone) return;
    while (FInLoop && !Application->Terminated() && !FCancel) {
      RunTimers();
      if (gone) return;
      if (!FInLoop) break;
      Application->HandleMessage();
      if (gone) return;
    }
  }
  FGone = nullptr;
  if (FInLoop)
    ExitMenuLoop();
  else
    ClickAfterLoop();
}

void TKwMenu::ExitMenuLoop() {
  bool mouse = std::exchange(FMouseEntered, false);
  PopupHide(nullptr);
  FMouseEntered = mouse;
  FOpenAt.reset();
  FCloseAt.reset();
  ArmTimer();
  // The bar hears no mouse leaving it outside the loop: no entry stays lit.
  UnselectItem(FSelectedRoot);
  FInLoop = false;
  if (TForm* form = HostForm()) form->Invalidate();
  if (!FGone) ClickAfterLoop();  // else once the loop has unwound
}

void TKwMenu::ClickAfterLoop() {
  if (TKwMenuItem* item = std::exchange(FClickedItem, nullptr)) item->Click();
}

bool TKwMenu::Due(const std::optional<uint32_t>& At, uint32_t Now) const {
  return At && static_cast<int32_t>(Now - *At) >= 0;
}

void TKwMenu::ArmTimer() {
  if (!FOpenAt && !FCloseAt) {
    FTimer->SetEnabled(false);
    return;
  }
  uint32_t now = Clock();
  uint32_t due = FOpenAt && FCloseAt ? std::min(*FOpenAt, *FCloseAt) : FOpenAt ? *FOpenAt : *FCloseAt;
  int wait = std::max(1, static_cast<int32_t>(due - now));
  FTimer->SetInterval(wait);
  FTimer->SetEnabled(true);
}

void TKwMenu::RunTimers() {
  bool mouse = std::exchange(FMouseEntered, false);
  uint32_t now = Clock();
  // Each delay is cleared before it acts: a fade-in turns the event loop,
  // whose input may set new ones.
  if (Due(FOpenAt, now)) {
    FOpenAt.reset();
    FCloseAt.reset();
    TKwMenuItem* item = FindItemAtPos();
    if (!item) item = FLastMouseItem;
    if (item && item->SubPopup && (FPopups.empty() || FPopups.back() != item->SubPopup)) {
      PopupHide(item);
      bool* gone = FGone;
      PopupShow(item);
      if (gone && *gone) return;
    }
  }
  if (Due(FCloseAt, now)) {
    FCloseAt.reset();
    TKwMenuItem* item = FindItemAtPos();
    if (!item) item = FLastMouseItem;
    if (item && !item->RootEntry) PopupHide(item);
  }
  FMouseEntered = mouse;
  ArmTimer();
}

// ---- input ---------------------------------------------------------------------

void TKwMenu::HookMessage(TMsg& Msg) {
  if (FInLoop) {
    LoopMessage(Msg);
    return;
  }
  const auto key = static_cast<uint16_t>(Msg.wParam);
  switch (Msg.message) {
    case WM_KEYDOWN:
      FAltTapped = false;
      break;
    case WM_SYSKEYDOWN: {
      if (key == VK_MENU) {
        if (!(static_cast<uint32_t>(Msg.lParam) & KF_REPEAT_BIT)) FAltTapped = true;
        break;
      }
      FAltTapped = false;
      TWinControl* target = FindControl(Msg.hwnd);
      TShiftState shift = KeyDataToShiftState(Msg.lParam);
      if (key < 'A' || key > 'Z' || shift != TShiftState{ssAlt} || !target || GetParentForm(target) != HostForm())
        break;
      if (TKwMenuItem* e = EntryAccel(BarEntries(), key)) {
        Msg.message = WM_NULL;
        ItemEnter(e, false, true);  // its popup open; an entry without one waits
      }
      break;
    }
    case WM_SYSCHAR: {
      // A letter without a key code of its own (an accented one): its
      // character is the accelerator.
      const auto ch = static_cast<char32_t>(Msg.wParam);
      TWinControl* target = FindControl(Msg.hwnd);
      if (ch < 0x80 || !target || GetParentForm(target) != HostForm()) break;
      if (TKwMenuItem* e = EntryAccel(BarEntries(), Utf8Encode(ch))) {
        Msg.message = WM_NULL;
        ItemEnter(e, false, true);
      }
      break;
    }
    case WM_SYSKEYUP: {
      if (key != VK_MENU || !std::exchange(FAltTapped, false) || !FFirstItem) break;
      TWinControl* target = FindControl(Msg.hwnd);
      if (!target || GetParentForm(target) != HostForm()) break;
      Msg.message = WM_NULL;
      ItemEnter(FFirstItem, true, true);
      break;
    }
    default:
      break;
  }
}

void TKwMenu::LoopMessage(TMsg& Msg) {
  const auto key = static_cast<uint16_t>(Msg.wParam);
  const bool alt = static_cast<uint32_t>(Msg.lParam) & KF_ALTDOWN_BIT;
  switch (Msg.message) {
    case WM_KEYUP:
      Msg.message = WM_NULL;
      return;
    case WM_CHAR:
    case WM_SYSCHAR: {
      // The keys with a key code went as key downs; an accented letter
      // comes only as its character.
      Msg.message = WM_NULL;
      const auto ch = static_cast<char32_t>(Msg.wParam);
      if (ch >= 0x80) AccelKey(Utf8Encode(ch), alt);
      return;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      // A key without a key code (an accented letter): its character
      // message follows, which the loop takes.
      if (key == 0) return;
      Msg.message = WM_NULL;
      if (key == VK_MENU) {
        FAltTapped = true;
        return;
      }
      FAltTapped = false;
      if (key == VK_SPACE && alt) {  // the window menu: the bar gives way
        ExitMenuLoop();
        return;
      }
      bool animate = std::exchange(Animate, false);
      bool* gone = FGone;
      KeyDown(key, alt);
      if (gone && !*gone) Animate = animate;
      return;
    }
    case WM_SYSKEYUP:
      Msg.message = WM_NULL;
      if (key == VK_MENU && std::exchange(FAltTapped, false)) ExitMenuLoop();
      return;
    case WM_MOUSEMOVE:
      Msg.message = WM_NULL;
      if (Msg.pt.X != FCursorPos.X || Msg.pt.Y != FCursorPos.Y) {
        FCursorPos = Msg.pt;
        MouseMoved();
      }
      return;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: {
      TKwMenuItem* item = FindItemAt(Msg.pt);
      if (!item) {
        ExitMenuLoop();  // the click then goes where it was made
        return;
      }
      bool left = Msg.message == WM_LBUTTONDOWN;
      Msg.message = WM_NULL;
      if (left) ItemClick(item);
      return;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_LBUTTONDBLCLK:
      if (FindItemAt(Msg.pt)) Msg.message = WM_NULL;
      return;
    case WM_ACTIVATEAPP:
      if (!Msg.wParam) {
        FCancel = true;
        ExitMenuLoop();
      }
      return;
    default:
      return;
  }
}

void TKwMenu::MouseMoved() {
  TKwMenuItem* item = FindItemAt(FCursorPos);
  if (!item) return;
  TKwPopup* popup = item->RootEntry ? nullptr : PopupOf(item);
  TKwMenuItem* held = item->RootEntry ? FSelectedRoot : popup ? popup->SelectedItem : nullptr;
  if (held != item) {
    FMouseEntered = true;
    ItemEnter(item, !FInLoop, false);
    FLastMouseItem = item;
  }
  if (!item->RootEntry) DrawRoot(item);
}

TKwMenuItem* TKwMenu::EntryAccel(const std::vector<TKwMenuItem*>& Entries, uint16_t Key) const {
  if (!((Key >= 'A' && Key <= 'Z') || (Key >= '0' && Key <= '9'))) return nullptr;
  return EntryAccel(Entries, std::string(1, static_cast<char>(Key)));
}

TKwMenuItem* TKwMenu::EntryAccel(const std::vector<TKwMenuItem*>& Entries, const std::string& Key) const {
  for (TKwMenuItem* e : Entries)
    if (e->Enabled() && MenuAccelMatches(e->Caption(), Key)) return e;
  return nullptr;
}

namespace {

// The next enabled entry after From (-1: none) in Step's direction, wrapping.
TKwMenuItem* NextEnabled(const std::vector<TKwMenuItem*>& Entries, int From, int Step) {
  const int n = static_cast<int>(Entries.size());
  if (n == 0) return nullptr;
  if (From < 0) From = Step > 0 ? -1 : n;
  for (int k = 1; k <= n; ++k) {
    int i = ((From + Step * k) % n + n) % n;
    if (Entries[i]->Enabled()) return Entries[i];
  }
  return nullptr;
}

int IndexIn(const std::vector<TKwMenuItem*>& Entries, const TKwMenuItem* Item) {
  auto it = std::find(Entries.begin(), Entries.end(), Item);
  return it == Entries.end() ? -1 : static_cast<int>(it - Entries.begin());
}

}  // namespace

void TKwMenu::KeyDown(uint16_t Key, bool Alt) {
  FMouseEntered = false;
  TKwPopup* cur = FPopups.empty() ? nullptr : FPopups.back();
  std::vector<TKwMenuItem*> bar = BarEntries();
  // Moves along the bar; the popup follows once one has been shown.
  auto moveInBar = [&](int step) {
    TKwMenuItem* next = NextEnabled(bar, IndexIn(bar, FSelectedRoot), step);
    if (!next) return;
    bool open = FShownOnce;
    ItemEnter(next, !open, false);
    if (open) KeyDown(VK_DOWN, false);
  };
  // Opens the entry's sub-menu with its first entry selected.
  auto openSub = [&](TKwMenuItem* item) {
    PopupShowHide(item);
    if (!FPopups.empty() && FPopups.back() == item->SubPopup) KeyDown(VK_DOWN, false);
  };
  switch (Key) {
    case VK_DOWN:
      if (cur) {
        ItemEnter(NextEnabled(cur->FItems, cur->IndexOf(cur->SelectedItem), 1), true, false);
      } else if (FSelectedRoot && FSelectedRoot->SubPopup) {
        openSub(FSelectedRoot);
      }
      return;
    case VK_UP:
      if (cur) ItemEnter(NextEnabled(cur->FItems, cur->IndexOf(cur->SelectedItem), -1), true, false);
      return;
    case VK_RIGHT:
      if (cur && cur->SelectedItem && cur->SelectedItem->SubPopup)
        openSub(cur->SelectedItem);
      else
        moveInBar(1);
      return;
    case VK_LEFT:
      if (FPopups.size() > 1)
        PopupHide(cur->ParentItem);
      else
        moveInBar(-1);
      return;
    case VK_RETURN:
      if (Alt) return;
      if (cur) {
        TKwMenuItem* sel = cur->SelectedItem;
        if (!sel || !sel->Enabled()) return;
        if (sel->SubPopup)
          openSub(sel);
        else
          ItemClick(sel);
      } else if (FSelectedRoot) {
        if (FSelectedRoot->SubPopup)
          openSub(FSelectedRoot);
        else
          ItemClick(FSelectedRoot);
      }
      return;
    case VK_ESCAPE:
      ExitMenuLoop();
      return;
    default:
      break;
  }
  if (!((Key >= 'A' && Key <= 'Z') || (Key >= '0' && Key <= '9'))) {
    Beep();
    return;
  }
  AccelKey(std::string(1, static_cast<char>(Key)), Alt);
}

void TKwMenu::AccelKey(const std::string& Key, bool Alt) {
  TKwPopup* cur = FPopups.empty() ? nullptr : FPopups.back();
  TKwMenuItem* e = nullptr;
  if (Alt)
    e = EntryAccel(BarEntries(), Key);
  else if (cur)
    e = EntryAccel(cur->FItems, Key);
  if (!e) {
    Beep();
    return;
  }
  if (e->RootEntry) {
    ItemEnter(e, false, false);  // entered only: Enter or a click runs it
  } else if (e->SubPopup) {
    ItemEnter(e, true, false);
    PopupShowHide(e);
    if (!FPopups.empty() && FPopups.back() == e->SubPopup) KeyDown(VK_DOWN, false);
  } else {
    ItemEnter(e, true, false);
    ItemClick(e);
  }
}
