// The shell's small services: the action runner (an action executed by its
// name for the ribbon, the command line and the quick-access bar, within
// the user's menu rights), the switch between the main and the
// administration menus, the test action, the main window's close step, the
// client dictionary's table objects loaded on demand, the server's count of
// client connections and the display text of a query's field.
#pragma once

#include <functional>
#include <memory>
#include <string>

class TKwAction;
class TKwClientDico;
class TKwCustomQuery;

// Dictionary identifiers of the main and the administration menus.
inline constexpr const char* MNU_MAIN_ID = "MNUFA571";
inline constexpr const char* MNU_ADMIN_ID = "MNU05B36";

// Executes the registered action named Name (case ignored). An unknown
// name shows "Action %s inconnue", an action the user's rights forbid
// RefusalMessage; neither runs anything.
void ExecuteActionByName(const std::string& Name);
// The refusal of an action the user's group may not run, named as the
// user sees it: the ribbon button's caption (with its group for a bare
// "Liste..." or "Fiche..."), else the action's caption without a generated
// " (Auto)".
std::string RefusalMessage(const TKwAction& Action);
// For work that a screen runs outside its action (a button, a screen
// opened by name from another): aborts with RefusalMessage of the
// registered action Name when the user's rights forbid it.
void CheckActionRight(const std::string& Name);
// "ADM" (exactly) selects the administration menu, anything else the main
// menu, through the menu registry.
void ChangeMainMenu(const std::string& Code);
// Shows "coucou", then hides the main form's PANprod.
void TestAction();
// The main window's close step: the screens outside its frame (in their
// own windows, or inside panels) are asked to close as its children were;
// when one keeps its pending changes CanClose becomes false. Otherwise the
// ribbon, when there is one, is closed and CanClose becomes true.
void MainWindowClose(bool& CanClose);
// The ribbon of the main window, closed by MainWindowClose (set by the
// post-login set-up).
extern std::function<void()> CloseRibbonMenuHook;

// The launch of the runtime's client dictionary: a dictionary on a logged-in
// connection to the application server (set by the main window).
extern std::function<std::unique_ptr<TKwClientDico>()> LaunchDicoHook;
// The dictionary ReloadDico launched; nullptr when none.
TKwClientDico* LoadedDico();
// "RAZ" (case ignored) forgets the launched dictionary; anything else
// launches it and reads its table objects once, a failed read raising its
// error. Without a launch: ETavrixException.
void ReloadDico(const std::string& Mode);
// The server's count of client connections (CS_CONNECTCOUNT) on the
// dictionary's connection, launched for the call and forgotten after it; 0
// when the server does not answer.
int CountActiveConnections();
// The text of Query's field FieldName: an enumeration's selected items, else
// its text. A missing field is the silent abort.
void FieldDisplayText(TKwCustomQuery& Query, const std::string& FieldName, std::string& Result);
