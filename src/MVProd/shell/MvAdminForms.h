// The list-and-detail layout shared by the administration screens of
// users, profiles, currencies, countries and translations: a top panel of
// labelled data edits with the navigator and the quick-search box
// "Chercher" (EDIfltdyn, searching the list's columns), and the list of
// the table's rows below.
#pragma once

#include <string>
#include <vector>

class TKwDbBrowse;
class TKwDbEdit;
class TKwDbNav;
class TKwEdit;
class TKwPanel;
class TKwTable;
class TWinControl;

// One labelled edit of the top panel; a new row when Row differs from the
// previous edit's. With Lookup, a lookup control that writes the link
// column Field from the code the user types or picks, shown through the
// column Lookup.
struct TAdminEdit {
  std::string Caption, Field;
  int Width = 120;
  int Row = 0;
  std::string Lookup;
};

struct TAdminLayout {
  TKwPanel* Top = nullptr;
  TKwDbNav* Nav = nullptr;
  TKwEdit* Search = nullptr;  // nullptr without quick search
  TKwDbBrowse* List = nullptr;
  std::vector<TKwDbEdit*> Edits;
};

// Builds the layout on Parent (owned by Parent's form), bound to Table:
// the edits, the navigator with NavOptions, the search box when Search is
// set, and the list with ColDef (the browse's column text) on ListParent
// (Parent when nullptr). Call after the table is open.
TAdminLayout BuildAdminLayout(TWinControl& Parent, TKwTable& Table, const std::vector<TAdminEdit>& Edits,
                              const std::string& NavOptions, bool Search, const std::string& ColDef,
                              TWinControl* ListParent = nullptr);
