// Menu classes of the control set: the pop-up menu, owner-drawn in the flat
// look from style level 3, and its menu entry that carries an object
// reference for its creator.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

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
// The caption's accelerator equals Key, ASCII letters compared without case.
bool MenuAccelMatches(std::string_view Caption, std::string_view Key);

// An entry of the suite's menu bar or of one of its popups.
class TKwMenuItem : public TMenuItem {
  TAV_PERSISTENT(TKwMenuItem)
public:
  explicit TKwMenuItem(TComponent* AOwner) : TMenuItem(AOwner) {}
  // Popup entries: 22 pixels high, separators 5; the caption after the
  // image column, over the menu's background with the gutter gradient.
  void MeasureItem(TCanvas& ACanvas, int& Width, int& Height) override;
  void AdvancedDrawItem(TCanvas& ACanvas, TRect ARect, TOwnerDrawState State, bool TopLevel) override;
  bool RootEntry = false;  // an entry of the bar itself
  class TKwMenu* Menu = nullptr;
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
class TKwMenu : public TComponent {
  TAV_PERSISTENT(TKwMenu)
public:
  explicit TKwMenu(TComponent* AOwner);
  // Rebuilds the bar from Def.
  void SetStringDef(const std::string& Def);
  const std::string& StringDef() const { return FStringDef; }
  // Rebuilds the bar from the items of Menu (nullptr: empties it); each entry
  // takes its source item's action and click handler.
  void SetMainMenu(TMainMenu* Menu);
  TMainMenu* MainMenu() const { return FMainMenu; }
  // Removes every entry.
  void Clear();
  TMainMenu* Bar() const { return FBar; }
  // First enabled bar entry; nullptr.
  TKwMenuItem* FirstItem() const { return FFirstItem; }
  TColor MenuBkColor = 0x00E0E0E0;      // background, gradient end
  TColor MenuGutterColor = 0x00C0C0C0;  // gradient start
  int ImageColumn = 24;
  int ItemHeight = 22;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  void FindFirstItem();
  TMainMenu* FBar;
  TKwMenuItem* FFirstItem = nullptr;
  TMainMenu* FMainMenu = nullptr;
  std::string FStringDef;
};
