// Users of a project (user objects of its dictionary, messages 130 to 133)
// and their variables (120, 121). Passwords are kept as salted hashes
// (libsodium's Argon2id string form) in info 3, never in clear. Every user
// object carries in info 8 the seal that the dictionary's own writes put
// on it: a MAC under the server's key of the project's name and the
// object's header and infos. A user file without a valid seal (one that
// came into the folder behind the server's back) is no user.
#pragma once

#include <atomic>
#include <string>
#include <string_view>
#include <vector>

class TKwServerDico;
class TServerThread;
struct TKwDicoHeader;

// What the login needs of a user object.
struct TKwUserRecord {
  std::string Key;        // the object's identifier
  std::string Name;       // object name, "USR..."
  std::string TavUser;    // the name without "USR", upper case
  std::string Hint;       // description
  std::string LoginName;  // info 2
  bool Admin = false;     // info 4
  std::string Vars;       // info 7, "NAME=value" pairs separated by character 6
};

// What the login needs of the user object Header with Infos.
TKwUserRecord KwUserRecord(const TKwDicoHeader& Header, const std::vector<std::string>& Infos);
// The user whose login name (info 2) is Login, case ignored, or else whose
// object name without "USR" is Login; false when none.
bool KwFindUser(TKwServerDico& Dico, std::string_view Login, TKwUserRecord& User);
// KwFindUser, then the password check: true only when both succeed. A
// name that finds no user (or a user without a usable hash) costs the same
// hash check, against a dummy hash, so the time does not tell which names
// exist.
bool KwVerifyUserPassword(TKwServerDico& Dico, std::string_view Login, std::string_view Password, TKwUserRecord& User);

// A salted hash of Password, and its check (false for a text that is not a
// hash). At most KwMaxHashChecks of them run at once (each takes the hash's
// memory cost, 64 MiB); the others wait. KwMaxHashChecks starts at the
// processors the process may run on (GetProcessorCount); the host may set it.
extern std::atomic<int> KwMaxHashChecks;
std::string KwHashPassword(std::string_view Password);
bool KwCheckPassword(std::string_view Hash, std::string_view Password);

// The info that holds a user object's seal.
inline constexpr size_t KW_USER_SEAL_INFO = 8;
// Puts in Infos the seal of the user object Header of Project (the folder's
// name, case ignored); true when Infos carry that seal. Every header text
// but the date and every info but the seal count; trailing empty infos do
// not. Raise EKwDicoError when the server's key cannot be read.
void KwSealUser(const std::string& Project, const TKwDicoHeader& Header, std::vector<std::string>& Infos);
bool KwUserSealed(const std::string& Project, const TKwDicoHeader& Header, const std::vector<std::string>& Infos);

// For the dictionary messages: blanks the stored hash and the seal in a
// user object's infos before they leave the server; before a write, replaces a clear
// password in info 3 by its hash, or keeps the stored hash when info 3 is
// empty and the user exists.
void HideUserSecrets(std::vector<std::string>& Infos);
void PrepareUserInfos(TKwServerDico& Dico, const TKwDicoHeader& Header, std::vector<std::string>& Infos);
// Creates (Update false) or changes the user object User.Name ("USR..."):
// its description, login name, administrator flag and user fields from
// User, its password hashed from Password (an empty one keeps the stored
// hash of an existing user). Answers the stored header. Raises EKwRefused:
// KW_ERR_OBJECTEXISTS for a new user whose name or login name is taken,
// KW_ERR_OBJECTNOTFOUND when the user to change does not exist.
TKwDicoHeader KwStoreUser(TKwServerDico& Dico, const TKwUserRecord& User, std::string_view Password, bool Update);
// Replaces the stored hash of the user whose login name or object name
// (without "USR") is Login by a hash of Password; everything else of the
// user stays. Raises EKwRefused: KW_ERR_OBJECTNOTFOUND when there is no
// such user, KW_ERR_BADMSG for an empty password.
void KwSetUserPassword(TKwServerDico& Dico, std::string_view Login, std::string_view Password);
// Refuses (KW_ERR_NOTALLOWED) a connection whose login is not an
// administrator: user objects are theirs to create, change and delete.
void RequireUserAdmin(TServerThread& Thread);
// Closes the other connections logged in as the user object User of Dico's
// project, just deleted by Thread's (logged).
void KwEndUserSessions(TServerThread& Thread, TKwServerDico& Dico, const TKwDicoHeader& User);
// Refuses (KW_ERR_NOTALLOWED, logged) the deletion of the user object User
// by anyone but an administrator, by the user himself, and of the last
// administrator of the project.
void RequireUserDeletable(TServerThread& Thread, TKwServerDico& Dico, const TKwDicoHeader& User);
