// The user's own settings: grid column layouts and window bounds kept in
// TBLcolparam (types "GRID" and "SIZE"), one value read by key, and the
// saved filters of the list screens (TBLfiltreusr, the filterable fields of
// TBLfiltrefld). Grid layouts are read once after login into GridLayouts
// and kept equal to the table by GridColumnParams.
#pragma once

#include <functional>
#include <string>

class TForm;
class TKwFilter;
class TKwGrid;
class TKwTable;
class TControl;
class TObject;
class TStringList;

// "key=COP_ID~layout" per saved grid layout of the user; empty until
// LoadGridLayouts.
TStringList& GridLayouts();
// Fills GridLayouts afresh from the user's (USER_COLID) GRID rows, the five
// values joined: the work of the post-login step "GridLayouts".
void LoadGridLayouts();

// A layout is stored in five values of this many characters.
inline constexpr int kGridLayoutPiece = 250;
inline constexpr int kGridLayoutMax = 5 * kGridLayoutPiece;

// The layout key of Grid: its window's name cut before "_x_", "~", the
// grid's name; empty when the grid's owner is no window.
std::string GridLayoutKey(const TKwGrid& Grid);
// 'L' loads the saved layout (the design definition kept first), 'S' saves
// the present one, 'D' deletes it and restores the design definition, 'H'
// shows the grid's popup menu at the mouse. A layout longer than
// kGridLayoutMax characters is not stored (it would come back cut): the
// table keeps the previous one, GridLayouts the new one for the session,
// and a warning is logged. Installed as GridColDefProc.
void GridColumnParams(TKwGrid* Grid, char Mode);
// The popup's commands (1 export, 20 choose columns, 21 restore columns),
// handled by the main window's set-up; nothing while unset.
extern std::function<void(TKwGrid* Grid, int Command)> GridPopupCommandHook;

// The stored bounds applied as they are read: left and top at least 0 (10
// when not a number), width at least 80 (800), height at least 60 (600).
struct TFormBounds {
  int Left, Top, Width, Height;
};
TFormBounds ClampFormBounds(const std::string& Left, const std::string& Top, const std::string& Width,
                            const std::string& Height);
// 'L' restores the window's bounds saved under its class name, 'S' saves
// them; nothing for no window or another mode. Installed as
// FormResizedProc.
void FormSizeParams(TForm* Window, char Mode);

// The user's COP_VAL1 for Key and Type; Default when empty.
std::string GetColParam(const std::string& Key, const std::string& Type, const std::string& Default);

// True when FormName has filterable fields; with Filter, each is added to
// it (caption translated in the context "FLT_" + FormName).
bool LoadFilterFields(const std::string& FormName, TKwFilter* Filter);
// "WhereFilterManager" with "$DATE12" replaced by the date a year before
// today, "YYYYMMDD".
void ExpandFilterVariables();
// "TEST": the form has filterable fields; "SETVAR": ExpandFilterVariables,
// true; "AUTO": the user's default filter of the form becomes
// "WhereFilterManager", true when there is one; "OPEN": the filter window
// FRMfiltres shown under Control (kept on the screen); false otherwise.
// Installed as FilterHook.
bool UserFilter(TObject* Control, TKwTable* Table, const std::string& FormName, const std::string& Mode);
// Where a window of Width x Height opens for a control occupying Anchor
// (screen co-ordinates) on a screen of ScreenWidth x ScreenHeight: under
// its left edge, moved left of its right edge or above its top edge when
// it would pass the screen's right or bottom edge.
struct TPopupPlace {
  int Left, Top;
};
TPopupPlace FilterWindowPlace(int AnchorLeft, int AnchorTop, int AnchorRight, int AnchorBottom, int Width, int Height,
                              int ScreenWidth, int ScreenHeight);
