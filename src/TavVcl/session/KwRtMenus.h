// The menu registry and the menu text of the generated menus.
//
// Menu text: lines ended by CR, LF or CR LF; the number of leading TABs is
// the entry's depth (0 the menu bar); then "~"-separated fields, the caption
// and the action name (empty for an entry with sub-entries); "-~-" is a
// separator; trailing TABs and spaces are ignored, and the fields are
// trimmed of blanks and control characters ("Liste ~ACTx\t" reads as
// "Liste~ACTx").
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "TavVcl/session/KwRtItems.h"
#include "platform/rtl/Classes.h"

struct TKwMenuLine {
  int Depth = 0;
  std::string Caption;
  std::string Action;
  bool Separator = false;
};

// The entries of a menu text in order; blank lines give none.
std::vector<TKwMenuLine> KwParseMenuText(const std::string& MenuText);

// One entry per menu: its name, the item as object. The generated units'
// menus stand first, in the order of their identifiers.
class TKwMnuManager : public TStringList {
public:
  // After the other menus.
  void RegisterItem(const std::string& Name, TKwRtMnuItem* Item);
  // The menu of a generated unit, identifier ID: among the generated units'
  // menus, at the place of its identifier (case ignored), whatever order
  // the units load in.
  void RegisterOrdered(const std::string& Name, const std::string& ID, TKwRtMnuItem* Item);
  // First menu of that name, case ignored; nullptr when none.
  TKwRtMnuItem* MenuByName(const std::string& Name) const;
  // A registered menu's text becomes the selected menu text.
  void SelectMenu(const std::string& Name);
  // A registered menu's text is handed to KwChangeMenuProc, which builds the
  // main form's menu.
  void ChangeMenu(const std::string& Name);

private:
  std::vector<std::string> FOrderedIDs;  // of the first entries, upper case
};

extern TKwMnuManager* KwMnuManager;
// The menu text last selected; empty at start.
extern std::string KwSelectedMenuText;
// Builds the main form's main menu from a menu text (set by the interface
// style of the main window).
extern std::function<void(const std::string& MenuText)> KwChangeMenuProc;
