// The keys every form of a generated application gets without code of its
// own, through one hook on the application's messages: function keys of data
// entry (help, print, refresh, cancel, validate), the calculator of numeric
// entry fields, the table shortcuts a form binds, and the support staff's
// debug words. Also the shared edit menus, the dictionary connection of the
// report tools, and the run time's start in a generated program.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "TavVcl/controls/KwHookMsg.h"

class TKwClientDico;
class TKwDictionary;
class TKwMenuItemEx;
class TObject;

// The application-wide key hook (one, made by RtInitialize).
class TKwMainHookMsg : public TKwHookMsg {
  TAV_PERSISTENT(TKwMainHookMsg)
public:
  explicit TKwMainHookMsg(TComponent* AOwner);
  // Key-down and system-key-down messages only; true consumes the key.
  bool ProcessMessage(TMsg& Msg) override;
};

// The hook RtInitialize made; nullptr before.
extern TKwMainHookMsg* MainHook;

// Hooks of the application (unset at start). KeyDownHook sees every key
// that reaches the application keys and may change it; HelpHook answers F1
// with a help context (Topic filled, 0: none); PrintDialogHook prints.
extern std::function<void(Word& Key, TShiftState Shift)> KeyDownHook;
extern std::function<int(TForm* Form, std::string& Topic)> HelpHook;
extern std::function<void(TObject* Sender)> PrintDialogHook;
// The report designer's form class, which keeps its own F3 and F9.
extern const char* const ReportDesignerClass;

// Binds Key + Shift on Form (by its component name) to a command of one of
// its tables: Insert, Duplicate, Delete, Post, Cancel, First, Prior, Next,
// Last. A second binding of the same key replaces the first.
void AddTblShortCut(TComponent* Form, Word Key, TShiftState Shift, const std::string& Table,
                    const std::string& Command);
// Runs the active form's shortcut of Key + Shift; true when it consumes the key.
bool RunTblShortCut(Word Key, TShiftState Shift);

// Rebuilds EmptyPopup, EditPopup (Annuler, -, Couper, Copier, Coller,
// Supprimer, -, Sélectionner tout; tag 9999) and TempPopupItems.
void CreateEditPopups();
// A menu item owned by Owner: caption "-" or Td(Caption), Tag, Target; its
// click goes to the form manager's ItemMenuClick when it is no line and Tag >= 1.
TKwMenuItemEx* NewPopupItem(TObject* Target, TComponent* Owner, const std::string& Caption, int Tag);

// The dictionary connection of the report tools, made once by LaunchDico;
// Dico is set when its dictionary loaded.
extern TKwClientDico* FLauncherDico;
extern TKwDictionary* Dico;
// Opens the dictionary connection once (later calls do nothing, even after
// a failure) on the socket of the design session; without one, the session
// is opened first through the interactive login.
void LaunchDico();
// Loads Dico on the design session's socket for the logged-in user (the
// administrator flag set when it loaded): the load's result, 0 on success;
// kNoSessionError without a session.
int LoadClientDico(TKwClientDico& Dico);

// The run time's start in a generated program, before its registrations:
// installs the main hook, builds the edit menus and reads the command line
// (Arguments: the program's arguments without the program itself).
void RtInitialize(const std::vector<std::string>& Arguments);
