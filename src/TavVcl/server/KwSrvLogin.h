// The server side of the login (message 2) and the first creation of a
// project's database.
//
// 2  String project, String login name, String password (checked against
//    the project's user objects), [String the proof of the workstation's
//    last login of that user] →
//    String TAVUSER, String display name, String login name, Boolean admin,
//    String user variables (NAME=value pairs separated by character 6),
//    Integer engine (TKwDbEngine), String project, 8 × String mail and fax
//    settings (LoginMailSettingNames order), String project parameters,
//    String user parameters, Double server now, String a new proof.
//    Refusals: KW_LOGIN_UNKNOWNPROJECT, KW_LOGIN_BADCREDENTIALS. A project
//    whose database cannot be reached, or whose account has more rights
//    than the session needs (KwDbRights.h), still logs in, without a
//    database. The session of an administrator runs under the project's
//    structure account, that of a plain user under its users' account.
//    The password is checked in the peer address's turn (a user who logged
//    in from the address's network goes first), and a refusal is
//    answered after a delay that grows with the failures in a row of the
//    peer address and of the user (KwLoginGate.h); a login that succeeds
//    clears those two counts.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "TavVcl/server/KwDbBackend.h"
#include "TavVcl/server/KwDbRights.h"
#include "TavVcl/server/KwLoginGate.h"  // KwLoginFailureDelay

enum : int {
  KW_LOGIN_UNKNOWNPROJECT = 201,
  KW_LOGIN_BADCREDENTIALS = 202,
};

class TKwServerDico;
class TServerThread;
struct TKwDicoHeader;

// The proof a workstation keeps of its user's successful login, sent with
// its next login of that user: a login that brings a valid one is
// trusted by the login gate whatever has failed from its address and in
// its name (KwLoginGate.h). It names the project and the user object, and
// the server's MAC (its key) signs it; it lasts KwLoginProofDays and lets
// no one in without the password.
inline constexpr int KwLoginProofDays = 30;
std::string KwIssueLoginProof(const std::string& Project, const std::string& UserKey);
// The identifier of Proof when this server issued it for the user object
// UserKey of Project less than KwLoginProofDays ago; empty otherwise.
std::string KwLoginProofId(std::string_view Proof, const std::string& Project, const std::string& UserKey);

// The user under which the login gate counts the failures of a login
// naming Login on Project: "PROJECT/USR..." for the user object it opens
// (by either of its names), else "PROJECT/" and the name given (its first
// 128 bytes); upper case.
std::string KwLoginUserKey(TKwServerDico& Dico, const std::string& Project, const std::string& Login);

// Settings for the project database when the project has no database
// object (its database is then named after the project). Its Socket, when
// set (the host's private server), also serves the MySQL database objects
// that name no host.
extern TKwDbSettings ServerDefaultDatabase;

// The mail and fax settings sent at login, set by the host.
inline constexpr int LOGIN_SETTING_COUNT = 8;
extern std::array<std::string, LOGIN_SETTING_COUNT> ServerLoginSettings;

// The database settings of a project for the sessions of Kind: its first
// database object (engine info 1, host 2, password 3, port 4, user 5,
// provider 9, the structure account 6 and its password 7; the database is
// the object's name on MySQL, the name without "DBA" on SQL Server), or
// ServerDefaultDatabase.
TKwDbSettings ProjectDatabaseSettings(TKwServerDico& Dico, TKwAccountKind Kind = akRows);
// The project's first database object and its infos; one is written
// when it has none: "DBA" + the project in lower case, on Engine.
TKwDicoHeader ProjectDatabaseObject(TKwServerDico& Dico, std::vector<std::string>& Infos, TKwDbEngine Engine);
// The project's partner database (the commercial-management product's,
// the project parameter MVDATABASENAME): empty when the parameter is not
// set or names one of the server's own databases.
std::string ProjectPartnerDatabase(TKwServerDico& Dico);
// Before each request of a logged-in connection: its login follows its
// user object as the dictionary has it now. A user deleted (or whose file
// is no longer sealed) has the request refused (KW_ERR_NOTLOGGED) and the
// connection closed after the answer; a change of the administrator flag
// gives the session its new rights and reopens its database under the
// other account (a demotion at once, rolling back a transaction the client
// holds; a promotion once no transaction is held).
void KwFollowUserFile(TServerThread& Thread);

// Connects to the database of Settings, with the rights of a session of
// Kind checked first (RequireAccountRights, Partner the partner database),
// creating it when it does not exist; raises EDatabaseError
// (EKwExcessRights for the rights).
std::unique_ptr<TKwDbBackend> OpenProjectDatabase(const TKwDbSettings& Settings, TKwAccountKind Kind = akStructure,
                                                  const std::string& Partner = {});
