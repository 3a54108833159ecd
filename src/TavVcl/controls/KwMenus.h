// Menu classes of the control set: the pop-up menu, owner-drawn in the flat
// look from style level 3, and its menu entry that carries an object
// reference for its creator; the suite's menu bar with its popups and its
// own menu loop (sources KwMenuBar, KwMenuLoop, KwMenuDef).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/Actions.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"

// Event of the entries of the pop-up menus built from menu texts.
using TKwMenuItemClick = std::function<void(TObject* Sender, int ItemId)>;

// A menu entry with one object reference that its creator fills (the pop-up
// builder stores the object reported as Sender there).
class TKwMenuItemEx : public TMenuItem {
  TAV_PERSISTENT(TKwMenuItemEx)
public:
  explicit TKwMenuItemEx(TComponent* AOwner) : TMenuItem(AOwner) {}
  // Room for the gutter; separators 10 pixels high, entries 22.
  void MeasureItem(TCanvas& ACanvas, int& Width, int& Height) override;
  // Gutter, selection box and check mark (standard drawing below level 3).
  void AdvancedDrawItem(TCanvas& ACanvas, TRect ARect, TOwnerDrawState State, bool TopLevel) override;
  TObject* FObject = nullptr;
};

class TKwPopupMenu : public TPopupMenu {
  TAV_PERSISTENT(TKwPopupMenu)
public:
  // Owner-drawn when the style level is 3 or more.
  explicit TKwPopupMenu(TComponent* AOwner);
  // Keeps a reference to another pop-up menu (nothing else is done with it).
  void SetSource(TPopupMenu* Source) { FSource = Source; }
  TPopupMenu* Source() const { return FSource; }

private:
  TPopupMenu* FSource = nullptr;
};

// One entry of a menu definition text, the form in which the generated menus
// of the application are written: one line per entry, TAB characters for the
// depth, "caption~action", "//" starting a comment.
struct TKwMenuDefEntry {
  std::string Caption;     // first part of the line, trimmed ("-": separator)
  std::string ActionName;  // second part; empty on a bar entry with a popup
  std::vector<TKwMenuDefEntry> Items;  // entries of its popup, none without
};

// The bar entries of a definition text (lines of depth 0) with their popups.
// An indented line that no popup takes is passed over.
std::vector<TKwMenuDefEntry> ParseMenuDef(std::string_view Def);

// Accelerator character of a caption (the character after its last single
// "&", scanning back from the second-to-last character); empty when none.
std::string MenuAccelChar(std::string_view Caption);
// The caption's accelerator equals Key (one character), compared without
// case, accented letters included.
bool MenuAccelMatches(std::string_view Caption, std::string_view Key);

class TKwMenu;
class TKwPopup;

// Link of an action to an entry of the menu bar: it passes the action's
// state to the entry, and never runs the action itself (the menu runs the
// chosen entry once its loop has ended).
class TKwMenuActionLink : public TMenuActionLink {
public:
  explicit TKwMenuActionLink(TObject* AClient) : TMenuActionLink(AClient) { AssignClient(AClient); }
  bool Execute(TComponent* AComponent = nullptr) override;
  void SetEnabled(bool Value) override;
  void SetHint(const std::string& Value) override;

protected:
  void AssignClient(TObject* AClient) override;
  class TKwMenuItem* FKwClient = nullptr;
};

// An entry of the suite's menu bar or of one of its popups.
class TKwMenuItem : public TMenuItem {
  TAV_PERSISTENT(TKwMenuItem)
public:
  explicit TKwMenuItem(TComponent* AOwner) : TMenuItem(AOwner) {}
  // Bar entries: the caption's width + 10. Popup entries: 22 pixels high,
  // separators 5; the caption after the image column, over the menu's
  // background, the gutter the theme's picture or else the gradient.
  void MeasureItem(TCanvas& ACanvas, int& Width, int& Height) override;
  void AdvancedDrawItem(TCanvas& ACanvas, TRect ARect, TOwnerDrawState State, bool TopLevel) override;
  // Runs the linked action (the link itself runs nothing), else OnClick.
  void Click() override;
  // Highlights the entry (a disabled one stays plain) and repaints it.
  void SetMouseOver(bool Value);
  bool RootEntry = false;  // an entry of the bar itself
  TKwMenu* Menu = nullptr;
  int TextOffset = 0;            // caption's left offset in a popup entry
  bool MouseOver = false;        // highlighted
  TKwPopup* SubPopup = nullptr;  // the popup it opens
  std::string ShortCutText;      // its short cut as text; empty without
  int ShortCutWidth = 0;         // width of its popup's short-cut column
  int ArrowWidth = 0;            // 2 when an entry of its popup has a sub-menu

protected:
  TMenuActionLink* CreateActionLink() override;
};

// One popup of the menu bar: a window that never takes the focus, holding
// the entries of its ParentItem placed one below the other.
class TKwPopup : public TFloatWindow {
  TAV_PERSISTENT(TKwPopup)
public:
  explicit TKwPopup(TComponent* AOwner);
  TKwMenuItem* ParentItem = nullptr;
  TKwMenuItem* SelectedItem = nullptr;
  int Count() const { return static_cast<int>(FItems.size()); }
  TKwMenuItem* Items(int Index) const { return FItems.at(Index); }
  int IndexOf(const TKwMenuItem* Item) const;
  // The entry's rectangle in the popup's client area; empty when not held.
  TRect ItemRect(const TKwMenuItem* Item) const;
  // The entry at a client point (separators and disabled ones included).
  TKwMenuItem* ItemAt(TPoint P) const;
  // The last showing faded in.
  bool ShownAnimated() const { return FShownAnimated; }
  void Paint() override;

private:
  friend class TKwMenu;
  std::vector<TKwMenuItem*> FItems;
  std::vector<TRect> FRects;
  bool FShownAnimated = false;
};

// Colour of the gutter gradient at Percent (0..100) from Gutter to Bk, per
// RGB component, halves rounded to even.
TColor MenuGradientColor(TColor Gutter, TColor Bk, int Percent);
// The gutter gradient into R column by column: the percentage grows by 3
// over the image column (ImageColumn + 5 wide), by 1 after it, up to 100.
void PaintMenuGradient(TCanvas& Canvas, const TRect& R, TColor Gutter, TColor Bk, int ImageColumn);

// The suite's menu bar, built from a menu definition text (see ParseMenuDef)
// onto a main menu of the platform that a form shows (TForm::SetMenu(Bar())).
// Entry actions are looked up by name among the application's actions; a
// name nobody registered leaves the entry without action.
//
// The menus run in a loop of the menu's own on the application's event
// loop: a get-message hook takes the keyboard and mouse input while it
// runs (and Alt, Alt with an accelerator, outside it, for the form showing
// the bar); popups open at once from the keyboard, 400 ms after the mouse
// rested on an entry with a sub-menu; the chosen entry runs once the loop
// has ended. Escape leaves the loop; Alt with a bar entry's accelerator
// enters the loop on that entry (its popup open, nothing run).
class TKwMenu : public TComponent {
  TAV_PERSISTENT(TKwMenu)
public:
  explicit TKwMenu(TComponent* AOwner);
  ~TKwMenu() override;
  // Rebuilds the bar from Def.
  void SetStringDef(const std::string& Def);
  const std::string& StringDef() const { return FStringDef; }
  // Rebuilds the bar from the items of Menu (nullptr: empties it); each entry
  // takes its source item's action and click handler.
  void SetMainMenu(TMainMenu* Menu);
  TMainMenu* MainMenu() const { return FMainMenu; }
  // Removes every entry (leaving the loop first when it runs).
  void Clear();
  TMainMenu* Bar() const { return FBar; }
  // First enabled bar entry; nullptr.
  TKwMenuItem* FirstItem() const { return FFirstItem; }
  // Sets the background and rebuilds the bar.
  void SetMenuBkColor(TColor Color);
  TColor MenuBkColor = 0x00E0E0E0;      // background, gradient end
  TColor MenuGutterColor = 0x00C0C0C0;  // gradient start
  int ImageColumn = 24;
  int ItemHeight = 22;
  bool Animate = true;  // popups opened by the mouse fade in
  // Milliseconds of the delays (the tick count; tests give their own).
  std::function<uint32_t()> Clock;
  static constexpr uint32_t SubMenuDelay = 400;

  // The loop and its state.
  bool InLoop() const { return FInLoop; }
  TKwMenuItem* SelectedRoot() const { return FSelectedRoot; }
  // The open popups, the innermost last.
  int PopupCount() const { return static_cast<int>(FPopups.size()); }
  TKwPopup* Popups(int Index) const { return FPopups.at(Index); }
  // Runs the loop until an entry is chosen or the menu is left (first
  // opening Open's popup); the chosen entry then runs.
  void EnterMenuLoop(TKwMenuItem* Open = nullptr);
  // Closes every popup, ends the loop and runs the chosen entry.
  void ExitMenuLoop();
  // Highlights Item; opens its popup unless NoPopup (in the loop, or with
  // EnterLoop, which enters the loop when it does not run).
  void ItemEnter(TKwMenuItem* Item, bool NoPopup, bool EnterLoop);
  // A click on an entry (Sender), in the loop or outside it.
  void ItemClick(TObject* Sender);
  void PopupShowHide(TKwMenuItem* Item);
  void PopupShow(TKwMenuItem* Item);
  void PopupHide(TKwMenuItem* Item);
  void SelectItem(TKwMenuItem* Item);
  void UnselectItem(TKwMenuItem*& Item);
  // The entry under the cursor (disabled ones included); nullptr.
  TKwMenuItem* FindItemAtPos() const;
  // Re-highlights the entries that lead to Item's popup.
  void DrawRoot(TKwMenuItem* Item);
  // The gutter gradient into R, through a cached bitmap.
  void PaintGradient(TCanvas& Canvas, const TRect& R);

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  friend class TKwMenuBarMenu;
  friend class TKwMenuItem;
  void FindFirstItem();
  void BuildPopups(TMenuItem* Parent);
  TKwPopup* BuildPopup(TKwMenuItem* Item);
  void FreePopups();
  // The form showing the bar; nullptr.
  TForm* HostForm() const;
  TRect ItemScreenRect(const TKwMenuItem* Item) const;
  TKwPopup* PopupOf(const TKwMenuItem* Item) const;
  TKwMenuItem* FindItemAt(TPoint ScreenPos) const;
  void RepaintItem(TKwMenuItem* Item);
  // The hook: the input of the loop, and Alt outside it.
  void HookMessage(TMsg& Msg);
  void LoopMessage(TMsg& Msg);
  void KeyDown(uint16_t Key, bool Alt);
  void MouseMoved();
  void RunTimers();
  void ArmTimer();
  bool Due(const std::optional<uint32_t>& At, uint32_t Now) const;
  TKwMenuItem* EntryAccel(const std::vector<TKwMenuItem*>& Entries, uint16_t Key) const;
  TKwMenuItem* EntryAccel(const std::vector<TKwMenuItem*>& Entries, const std::string& Key) const;
  // The entry of Key's accelerator (a character, UTF-8) in the current popup
  // or, with Alt, on the bar: entered, a popup entry then run or opened;
  // a beep when none.
  void AccelKey(const std::string& Key, bool Alt);
  std::vector<TKwMenuItem*> BarEntries() const;
  void ClickAfterLoop();

  TMainMenu* FBar;
  TKwMenuItem* FFirstItem = nullptr;
  TMainMenu* FMainMenu = nullptr;
  std::string FStringDef;
  std::vector<TKwPopup*> FAllPopups;
  std::vector<TKwPopup*> FPopups;  // open ones, innermost last
  TKwMenuItem* FSelectedRoot = nullptr;
  TKwMenuItem* FClickedItem = nullptr;
  TKwMenuItem* FLastMouseItem = nullptr;
  bool FInLoop = false, FCancel = false, FShownOnce = false, FMouseEntered = false;
  bool FAltTapped = false;  // the last key down was Alt alone
  std::optional<uint32_t> FOpenAt, FCloseAt;
  TPoint FCursorPos;
  bool* FGone = nullptr;  // set when the menu is freed inside its loop
  int FHook = 0;
  class TTimer* FTimer;
  TBitmap FGradientCache;
};
