// The two rights texts of a user profile (TBLgrpuser) as the profiles
// screen edits them. Menu rights DRG_DRMENU: component names of ribbon
// pages and buttons, each followed by ","; an element is granted when its
// name is one of the entries, whole (the ribbon's test: "btnACToflist,"
// does not grant "btnACTof"). Screen-element rights DRG_AUT: lines
// "screen|element|form|component|level" ended by CR LF, one per element,
// read by GetGroupAuthLevel (MvRights). Also the catalogue of restrictable
// elements, the full menu list, the rows of the menu grid built from the
// ribbon's element list (MNU_LST), and the action masks of TAV_DRMENUS
// kept in step with a profile's menu rights.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// ---- menu rights (DRG_DRMENU)
// True when Name occurs anywhere in Rights, letter case counting, as the
// ribbon tests its pages and buttons: a name that is the beginning of a
// granted one ("btnACTof" in "btnACToflist,") counts as granted.
bool MenuRightGranted(std::string_view Rights, std::string_view Name);
// Rights with Name granted: "Name," appended unless it is an entry already.
std::string GrantMenuRight(std::string_view Rights, std::string_view Name);
// Rights without Name's own entries; the other entries as they stand.
std::string RevokeMenuRight(std::string_view Rights, std::string_view Name);
// The list "Remettre tous les droits" grants (every page and button of the
// ribbon, 87 entries).
extern const char FullMenuRights[];
// The action a ribbon button runs: "ACTof" for "btnACTof" or "ligACTof";
// empty for a page or any other name.
std::string MenuEntryAction(std::string_view Component);

// ---- screen-element rights (DRG_AUT)
// One restrictable element: an empty caption and component stand for the
// screen itself.
struct TRightElement {
  std::string Screen, Caption, Form, Component;
};
// The fixed catalogue, in display order (124 elements of 48 screens).
const std::vector<TRightElement>& RightElements();
// "Total" for "4", "Masquer" for "2", "Consulter" for "1"; "Total" for any
// other code (an element without a line has full access).
std::string AuthLevelCaption(std::string_view Level);
// The code of a caption of the level list; empty for another text.
std::string AuthLevelCode(std::string_view Caption);
// Aut with Element at Level: the first line whose form and component
// fields are exactly the element's (the line GetGroupAuthLevel reads)
// becomes the element's four fields and the level, else such a line is
// added; every line ends with CR LF. Empty lines are dropped.
std::string SetAuthLevel(std::string_view Aut, const TRightElement& Element, std::string_view Level);

// ---- the menu grid
// A row of the menu-rights grid: a page ("Production" as its object), an
// element of a page, or a separator between two groups of a page.
struct TMenuRightRow {
  std::string Object, Caption, Component;
  bool Separator = false;
};
// The caption a button shows in the grid: a caption with "..." reads as
// the text before it and " des " and Group for "Liste", " " and Group
// otherwise.
std::string MenuButtonCaption(std::string_view Caption, std::string_view Group);
// The rows of the grid from the ribbon's element list (lines "~", fields
// "|", kind 0 page, 1 group, 2 button): the pages first, then each page's
// elements in list order with a separator before every group but the
// first of its page. Lines of other kinds are ignored.
std::vector<TMenuRightRow> MenuRightRows(std::string_view MenuList);

// ---- action masks (TAV_DRMENUS)
// Writes Group's menu rights into the action masks of TBLtavrix: Group's
// bit is cleared from every action and set on the action of each button
// DrMenu grants. While no mask is stored yet (every action shown to
// everyone), every profile's bits are written from its own DRG_DRMENU, so
// that the first save does not take the other profiles' actions away. The
// session's own action rights are then applied again.
void StoreGroupMenuRights(int64_t Group, std::string_view DrMenu);
