// The rules of the user profiles screen, callable without it: at most 64
// profiles with identifiers kept in 1..64, profile 1 (the administrators)
// never deleted nor changed in its rights, a profile in use kept, profiles
// changed by administrators only, and after a post the action masks
// written from the profile's menu rights and the session context rebuilt.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class TKwCustomQuery;

inline constexpr int64_t MaxProfiles = 64;
inline constexpr int64_t AdministratorsProfile = 1;

// Profile Id's rights are fixed (the administrators' profile).
bool ProfileLocked(int64_t Id);
// Before an insert: with 64 profiles, aborted ("Nombre maximum de groupe
// atteint"); a user who is not an administrator changes no profile.
void ProfileBeforeInsert();
// After an insert: empty screen-element and menu rights.
void ProfileAfterInsert(TKwCustomQuery& Profiles);
// Before a post or an edit: administrators only.
void ProfileBeforeChange();
// After a post: the identifier brought into 1..64, the action masks of
// TAV_DRMENUS written from DRG_DRMENU, the session context rebuilt.
void ProfileAfterPost(TKwCustomQuery& Profiles);
// Before a delete: profile 1 and a profile that collaborators refer to are
// kept (aborted with the screen's message).
void ProfileBeforeDelete(TKwCustomQuery& Profiles);
// Writes Value into the profile's column Column (DRG_DRMENU, DRG_AUT),
// putting the record in edit mode; the user then posts. Refused for
// profile 1 and for users who are not administrators.
void SetProfileRights(TKwCustomQuery& Profiles, const std::string& Column, const std::string& Value);
