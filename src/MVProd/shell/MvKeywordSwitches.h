// The hidden keyword switches of the company screen: a tiny borderless
// edit (EDIjek) collects what is typed; Enter looks the text up among seven
// Boolean parameters (DEBUG, PPI, CHIFF_V22, CREATECUMGAM, TORVA,
// STK_DIVERS, OUVRIR_FIC) and inverts the one named exactly, for the rest
// of the session. Only an administrator (USER_ADMIN) switches anything:
// DEBUG lets a client skip a pending update and shows SQL.
#pragma once

#include <string>

class TCustomEdit;
class TWinControl;

// The keywords, in their order.
inline constexpr const char* kKeywordSwitches[] = {"DEBUG",  "PPI",        "CHIFF_V22", "CREATECUMGAM",
                                                   "TORVA",  "STK_DIVERS", "OUVRIR_FIC"};

// The characters typed since the last Enter.
std::string& KeywordBuffer();

// Inverts the Boolean parameter that the buffer names exactly (case
// counts, no trimming) and answers 'Le paramètre "X" est passé à la valeur
// "VRAI"' (or "FAUX"); empty when the buffer names none or the user is no
// administrator. The buffer is left as it is.
std::string ToggleKeywordSwitch();

// EDIjek on Parent at Left, Top: 15 x 17, empty, the parent's colour, no
// border, read-only, its key presses and mouse-downs bound to the handlers
// below.
TCustomEdit* CreateKeywordEdit(TWinControl* Parent, int Left, int Top);
// Enter (13): the switch and its message in an information box, then the
// buffer and the edit emptied; any other key is appended to the buffer and
// left to the edit.
void KeywordEditKeyPress(TCustomEdit* Edit, char32_t& Key);
// The right button makes the edit editable, with the cross cursor.
void KeywordEditRightClick(TCustomEdit* Edit);
