// The engine passwords of a database object (info 3, the users' account's
// of info 5; info 7, the structure account's of info 6): kept encrypted in
// the object file under a per-installation key, sent to no client,
// decrypted by the server when it opens the database.
// The same key, through a key derived from it per purpose, signs what the
// server alone may have written (the seal of user objects).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "TavVcl/server/KwDbRights.h"

class TKwServerDico;
class TServerThread;
struct TKwDicoHeader;
struct TKwDbSettings;

// Folder of the server's key file "server.key"; empty: $XDG_CONFIG_HOME/tavrix
// (else ~/.config/tavrix). The file is created with mode 0600 on first use.
extern std::string ServerKeyFolder;
std::string ServerKeyFileName();

// A stored value starts with this prefix; a value without it is an old clear
// password and is read as it stands.
extern const char* const KW_SECRET_PREFIX;
std::string KwEncryptSecret(std::string_view Clear);
// Raises EKwDicoError when the value does not decrypt with this key.
std::string KwDecryptSecret(std::string_view Stored);

// A password of Length characters drawn from letters and digits that cannot
// be mistaken for one another, from the system's random source (the
// accounts the server makes).
std::string KwGeneratePassword(size_t Length = 16);

// A keyed MAC (HMAC-SHA-512-256) of Data under the key derived from the
// server's key for Purpose (exactly 8 characters), as base64 text; and its
// check in constant time. Raise EKwDicoError when the key cannot be read.
std::string KwServerMac(std::string_view Purpose, std::string_view Data);
bool KwCheckServerMac(std::string_view Purpose, std::string_view Data, std::string_view Mac);

// For the dictionary messages: before a database object's infos leave the
// server, its passwords are emptied (write-only towards every client);
// before a write (administrators only), a password is encrypted, and an
// empty one keeps the stored password.
void PrepareDbaAnswer(TServerThread& Thread, std::vector<std::string>& Infos);
// The connection a database object names (infos 1 to 5 and 9, the
// password decrypted; the database from the object's name) for the
// sessions of Kind: the administrators' (akStructure) run under the
// structure account of infos 6 and 7 when the object names one.
TKwDbSettings DbaObjectSettings(const TKwDicoHeader& Header, const std::vector<std::string>& Infos,
                                TKwAccountKind Kind = akRows);
// The stored password of the database object named Target.Database or
// "DBA" + Target.Database, when the object names Target's engine, host, port
// and user; empty otherwise.
std::string StoredDbaPassword(TKwServerDico& Dico, const TKwDbSettings& Target);
void PrepareDbaInfos(TServerThread& Thread, TKwServerDico& Dico, const TKwDicoHeader& Header,
                     std::vector<std::string>& Infos);
