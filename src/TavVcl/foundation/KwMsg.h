// Message boxes of the run time. Each routine logs what it shows when the
// logger's error level is on, then asks the dialog table of the GUI layer
// (platform/gui/DialogHooks.h). With message boxes switched off for the
// process (MsgDisableUI: services, tests), nothing is shown: errors raise
// EBusinessErrorException with their text and questions take their "off"
// answer. Without a GUI layer, the boxes are skipped and their default
// answer taken. Displayed texts pass through Td, "|" and "^" becoming line
// breaks (MsgError shows its text as it stands). Main thread only.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "TavVcl/foundation/KwList.h"
#include "platform/rtl/Format.h"

class TControl;
class TForm;

// Raised instead of a message box when the boxes are switched off; the
// message is the text the box would have shown.
TAV_DECLARE_EXCEPTION(EBusinessErrorException, ETavrixException)

void MsgDisableUI();
void MsgEnableUI();
bool MsgUIDisabled();
// The text of the last MsgOk, MsgYesNo, MsgYesNoCancel or MsgTempo call.
const std::string& MsgLastMessage();

// Logs "MsgError(Text)" in category "System"; boxes off: raises
// EBusinessErrorException; else a warning box with one OK button. Does not
// abort by itself.
void MsgError(const std::string& Text);
void MsgError(std::string_view Fmt, std::initializer_list<TVarRec> Args);
// The warning box with Text and no button, built and not shown: the caller
// shows, places and frees it. Boxes off: raises EBusinessErrorException.
TForm* MsgInfoError(const std::string& Text);
// Logs "MsgAbort(Text)"; boxes off: raises EBusinessErrorException; else
// focuses Control when given, shows the warning box and raises EAbort.
[[noreturn]] void MsgAbort(const std::string& Text, TControl* Control = nullptr);
[[noreturn]] void MsgAbort(std::string_view Fmt, std::initializer_list<TVarRec> Args,
                           TControl* Control = nullptr);
// Information box with one OK button.
void MsgOk(const std::string& Text);
void MsgOk(std::string_view Fmt, std::initializer_list<TVarRec> Args);
// Question with "&Oui" and "&Non": false for "&Oui", true for "&Non" and
// when the boxes are off or cannot be shown (no automatic run confirms).
bool MsgYesNo(const std::string& Text);
bool MsgYesNo(std::string_view Fmt, std::initializer_list<TVarRec> Args);
// With a third button "Annuler": 0 "&Oui", 1 "&Non", 3 "Annuler" (also
// when the boxes are off or cannot be shown).
int MsgYesNoCancel(const std::string& Text);
// One-line input box; true when confirmed, with the typed text in Value.
// False, Value unchanged, when the boxes are off or cannot be shown.
bool MsgQuery(const std::string& Caption, const std::string& Prompt, std::string& Value, bool Option = false);
// Search-or-filter box: true with Mode "SEEK" or "FILTER" and the edited
// Value; false when cancelled, off or not shown.
bool MsgQueryFilter(const std::string& Title, const std::string& Prompt, std::string& Value, std::string& Mode,
                    bool NoInput, bool SelectAll);
// Box that stays on top and closes by itself: its OK button counts down
// 5 seconds (caption: the application's title when Caption is empty).
void MsgTempo(const std::string& Caption, const std::string& Text, int Delay);
