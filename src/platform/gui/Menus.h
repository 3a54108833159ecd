// Menus: items with sub-items, the pop-up menu (shown modally, optionally
// painted by its owner), the main menu, and the short-cut texts.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/gui/Controls.h"
#include "platform/gui/ImgList.h"

class TBasicAction;
class TMenuActionLink;
class TMenu;

// A short cut: virtual key in the low byte, scShift/scCtrl/scAlt above.
using TShortCut = uint16_t;
inline constexpr TShortCut scShift = 0x2000;
inline constexpr TShortCut scCtrl = 0x4000;
inline constexpr TShortCut scAlt = 0x8000;
TShortCut ShortCut(Word Key, TShiftState Shift);
// "Ctrl+Maj+F5" style texts (French key names); empty for 0.
std::string ShortCutToText(TShortCut Value);
// The reverse of ShortCutToText (English modifier names accepted too, case
// ignored); 0 when the text names no short cut.
TShortCut TextToShortCut(const std::string& Text);
// Makes a ShortCut property written as its text ("Ctrl+S").
TPropInfo& ShortCutAsText(TPropInfo& Prop);

enum TOwnerDrawStateItem { odSelected, odGrayed, odDisabled, odChecked, odFocused, odDefault, odNoAccel };
using TOwnerDrawState = TSmallSet<TOwnerDrawStateItem>;

using TMenuMeasureItemEvent = std::function<void(TObject* Sender, TCanvas& ACanvas, int& Width, int& Height)>;
using TAdvancedMenuDrawItemEvent =
    std::function<void(TObject* Sender, TCanvas& ACanvas, TRect ARect, TOwnerDrawState State, bool TopLevel)>;

class TMenuItem : public TComponent {
  TAV_PERSISTENT(TMenuItem)
public:
  explicit TMenuItem(TComponent* AOwner);
  // Frees the sub-items and leaves the parent item.
  ~TMenuItem() override;

  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& value) { FCaption = value; }
  // A caption of "-" makes a separator line.
  bool IsLine() const { return FCaption == "-"; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool value) { FEnabled = value; }
  bool Checked() const { return FChecked; }
  void SetChecked(bool value) { FChecked = value; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool value) { FVisible = value; }
  // The default item is drawn bold.
  bool Default() const { return FDefault; }
  void SetDefault(bool value) { FDefault = value; }
  TShortCut ShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut value) { FShortCut = value; }
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int value) { FImageIndex = value; }
  const std::string& Hint() const { return FHint; }
  void SetHint(const std::string& value) { FHint = value; }

  // Sub-items; an item belongs to one parent at a time.
  int Count() const { return static_cast<int>(FItems.size()); }
  TMenuItem* Items(int Index) const { return FItems.at(Index); }
  void Add(TMenuItem* Item);
  void Insert(int Index, TMenuItem* Item);
  void Remove(TMenuItem* Item);
  // Frees the sub-item.
  void Delete(int Index);
  void Clear();
  int IndexOf(const TMenuItem* Item) const;
  // The sub-item of that caption (accelerator marks ignored); nullptr.
  TMenuItem* Find(const std::string& ACaption) const;
  TMenuItem* Parent() const { return FParent; }
  int MenuIndex() const { return FParent ? FParent->IndexOf(this) : -1; }
  // The menu this item belongs to (through its parents).
  TMenu* GetParentMenu() const;

  // The linked action (see Actions.h): it gives the item its caption, state
  // and short cut, and Click executes it.
  TBasicAction* Action() const;
  void SetAction(TBasicAction* value);

  TNotifyEvent OnClick;
  TMenuMeasureItemEvent OnMeasureItem;
  TAdvancedMenuDrawItemEvent OnAdvancedDrawItem;

  // Runs the linked action, else OnClick.
  virtual void Click();
  // Owner draw entries: the default measures and draws the item itself.
  virtual void MeasureItem(TCanvas& ACanvas, int& Width, int& Height);
  // TopLevel: the item is in a menu bar.
  virtual void AdvancedDrawItem(TCanvas& ACanvas, TRect ARect, TOwnerDrawState State, bool TopLevel);
  // The caption drawn into Rect with the text flags (alignment 0 left, 1
  // centre, 2 right; 0x100000 hides the "&" marks; 0x400 only measures into
  // Rect), greyed when the item is disabled.
  virtual void DoDrawText(TCanvas& ACanvas, const std::string& ACaption, TRect& Rect, bool Selected, uint32_t Flags);

  void GetChildren(const TGetChildProc& proc, TComponent* root) override;
  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* value) override;

protected:
  // The link SetAction makes to an action; a derived entry may give its own.
  virtual TMenuActionLink* CreateActionLink();

private:
  friend class TMenu;
  friend class TMenuActionLink;
  std::string FCaption;
  bool FEnabled = true, FChecked = false, FVisible = true, FDefault = false;
  TShortCut FShortCut = 0;
  int FImageIndex = -1;
  std::string FHint;
  std::vector<TMenuItem*> FItems;
  TMenuItem* FParent = nullptr;
  TMenu* FMenu = nullptr;  // set on a menu's root item
  TMenuActionLink* FActionLink = nullptr;
};

class TMenu : public TComponent {
  TAV_PERSISTENT(TMenu)
public:
  explicit TMenu(TComponent* AOwner);
  ~TMenu() override;
  // The root item; its sub-items are the menu's items.
  TMenuItem* Items() const { return FItems; }
  // The image list the items' ImageIndex refers to; the default drawing
  // shows the item's image left of its caption (framed when checked).
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* value);
  // With OwnerDraw the items are measured and painted through
  // MeasureItem/AdvancedDrawItem (their events, else the default drawing).
  bool OwnerDraw() const { return FOwnerDraw; }
  void SetOwnerDraw(bool value) { FOwnerDraw = value; }
  // The enabled item whose short cut this is, searched through the
  // sub-items; nullptr.
  TMenuItem* FindItemByShortCut(TShortCut Value) const;
  // Runs the item of that short cut; true when one ran.
  bool IsShortCut(Word Key, TShiftState Shift);
  void GetChildren(const TGetChildProc& proc, TComponent* root) override;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TMenuItem* FItems;
  TCustomImageList* FImages = nullptr;
  bool FOwnerDraw = false;
};

// Hit-test answer of a form's menu bar.
inline constexpr int HTMENU = 5;

// The menu bar of a form (TForm::SetMenu): its visible items in a row; a
// click on one (or Alt with its accelerator) runs its OnClick and opens its
// sub-items as a pop-up menu below it (an item without sub-items is
// clicked).
class TMainMenu : public TMenu {
  TAV_PERSISTENT(TMainMenu)
public:
  explicit TMainMenu(TComponent* AOwner) : TMenu(AOwner) {}
  // Layer use by the form: the bar's height (0 without visible items), its
  // drawing in Bar (window co-ordinates), the item at a point of it, and a
  // press at a point (BarOrigin: the bar's top-left corner on the screen).
  int BarHeight() const;
  void PaintBar(TCanvas& Canvas, const TRect& Bar);
  TMenuItem* BarItemAt(const TRect& Bar, TPoint P) const;
  // The item's rectangle in the bar; empty when it is not shown.
  TRect BarItemRect(const TRect& Bar, const TMenuItem* Item) const;
  // A derived bar may run its menus itself.
  virtual void BarPress(const TRect& Bar, TPoint P, TPoint BarOrigin);
  // Alt with an item's accelerator opens it as a press does; true when
  // one matched.
  virtual bool BarAccel(char32_t Key, const TRect& Bar, TPoint BarOrigin);

  // The item whose menu is open (drawn highlighted); nullptr.
  TMenuItem* OpenItem() const { return FOpenItem; }

private:
  // Opens the item's menu; Right and Left in it, or the mouse slid over
  // another item of the bar, open that item's menu instead.
  void OpenBarItem(TMenuItem* Item, const TRect& Bar, TPoint BarOrigin);
  void SetOpenItem(TMenuItem* item);
  TMenuItem* FOpenItem = nullptr;
};

// The entries of Parent a menu shows, in order: the visible ones, without
// a sub-menu none of whose entries shows, and without the lines that would
// open or end the list or follow another line.
std::vector<TMenuItem*> ShownItems(const TMenuItem* Parent);

// While a menu of a bar is open, the mouse at ScreenPos over another item
// of that bar opens its menu instead; true when it did.
bool TrackMenuBar(TPoint ScreenPos);

enum TPopupAlignment { paLeft, paRight, paCenter };

class TPopupMenu : public TMenu {
  TAV_PERSISTENT(TPopupMenu)
public:
  explicit TPopupMenu(TComponent* AOwner) : TMenu(AOwner) {}
  TPopupAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TPopupAlignment value) { FAlignment = value; }
  // The control whose context menu this was last shown for.
  TComponent* PopupComponent() const { return FPopupComponent; }
  void SetPopupComponent(TComponent* value) { FPopupComponent = value; }
  // Shows the menu at the screen point (its corner placed by Alignment) and
  // returns once it is closed. The chosen item is clicked after the menu
  // closed and answered; nullptr when the menu was dismissed.
  virtual TMenuItem* Popup(int X, int Y);

  // Runs before the menu shows (to update the items).
  TNotifyEvent OnPopup;

private:
  TPopupAlignment FAlignment = paLeft;
  TComponent* FPopupComponent = nullptr;
};

// Input to the pop-up menu being shown, as a user would give it: a key
// (VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, VK_RETURN, VK_ESCAPE or a character
// key for an accelerator), a click on the item at a visible index, a move
// over it. False when no pop-up menu is open.
bool SimulatePopupKey(Word Key);
bool SimulatePopupClick(int VisibleIndex);
bool SimulatePopupHover(int VisibleIndex);
// True while a pop-up menu of the layer is open.
bool PopupMenuShowing();
// The screen rectangle of the innermost open pop-up menu; false when none
// is open.
bool OpenPopupRect(TRect& Rect);
// Renders the innermost open pop-up menu (as PaintTo renders a control);
// false when none is open.
bool PaintOpenPopup(TBitmap& Bitmap);
// Runs Step from the event loop once a modal loop (pop-up menu, dialog or
// a loop of one's own) has taken over; used to give input to modal windows.
void WhenModal(std::function<void()> Step);
// Marks a modal loop of one's own (turns of Application->HandleMessage)
// while it lives, for WhenModal.
class TModalLoopScope {
public:
  TModalLoopScope();
  ~TModalLoopScope();
  TModalLoopScope(const TModalLoopScope&) = delete;
  TModalLoopScope& operator=(const TModalLoopScope&) = delete;
};
