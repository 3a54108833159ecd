// Rights of the application's actions and screens. Menu rights: one 64-bit
// group mask per action identifier, kept as "ActXXXXX=%.8x" items joined by
// "~" in TAV_DRMENUS of TBLtavrix; they set which registered actions are
// visible and which the action runner may execute. Screen rights: per
// group, lines "screen|control|form|control name|level" in DRG_AUT of
// TBLgrpuser (level "1" view only, "2" hidden, "4" full), applied to each
// form as it opens. A right that cannot be read denies.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "TavVcl/foundation/KwSqlText.h"

class TForm;
class TKwAction;
class TLoadLig;
class TStrings;

// The menu-rights list built by ApplyActionRights (separator "~"); nullptr
// before its first call.
extern std::unique_ptr<TLoadLig> MenuRights;

// The first column of the first row of Select read through a query of the
// session: a blob column (DRG_AUT, DRG_DRMENU, TAV_DRMENUS) gives its
// content, not its reference. Empty without a row.
std::string QueryText(const TSqlText& Select);

// The mask of an item "key=hex": the hexadecimal text after the first "=";
// 0 when it does not convert.
int64_t MenuRightMask(const std::string& Item);
// Clears Mask's bits in every item of List.
void ClearGroupRight(TStrings& List, int64_t Mask);
// ORs Mask into Key's item, appended when missing.
void SetGroupRight(TStrings& List, const std::string& Key, int64_t Mask);
// True when Key's item shares a bit with Mask.
bool HasGroupRight(const TStrings& List, const std::string& Key, int64_t Mask);

// Action visibility for the session and a new MenuRights: the task user
// ("DIFF") sees ACTtask and ACTfermer only and keeps the list; an
// administrator gets an item of mask 1 per action, visibility untouched;
// anyone else sees the actions whose stored item shares a bit with Mask
// (never ACTgrpuser), none when nothing is stored, and the list holds the
// stored items plus an empty one for each action it lacks.
void ApplyActionRights(int64_t Mask);
// Writes MenuRights into TAV_DRMENUS of the last TBLtavrix row.
void SaveMenuRights();
// Whether the session's user may execute Action: an administrator always;
// the task user ACTtask and ACTfermer only; anyone else when the stored
// rights give his group's bit (USER_MASK) to the action, never ACTgrpuser.
bool ActionAllowed(const TKwAction& Action);

// The level of FormName's control ControlName (empty: the screen) in the
// rights text Aut: the fifth field of the first line whose third and fourth
// fields are exactly FormName and ControlName; "4" without such a line or
// with an empty level.
std::string AuthLevelOf(std::string_view Aut, const std::string& FormName, const std::string& ControlName);
// The level of FormName's control ControlName (empty: the screen) for
// group Group: "4" for group 1, without a line or with an empty level;
// "1" for a user without a profile (Group 0, or no such profile).
std::string GetGroupAuthLevel(int64_t Group, const std::string& FormName, const std::string& ControlName);
// Applies USER_GROUP's levels to Form's own components: a tab sheet or a
// button at "1" is disabled, at "2" hidden; the tables are read-only unless
// the screen is at "4"; EDIfltdyn takes the focus. A screen at "2" is
// refused: an error, then the silent abort, on which the form opener frees
// the form.
void ApplyFormRights(TForm* Form, const std::string& FormName);
