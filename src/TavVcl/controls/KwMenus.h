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
