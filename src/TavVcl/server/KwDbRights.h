// The engine's rights of the accounts that a project's sessions run under:
// the statements that make them, the reading of their grants, and the
// refusal of an account that has more than its sessions need.
//
// Clients send SQL by design, so the engine's rights are the project's
// wall. A project's database on a MariaDB or MySQL server has two
// accounts: its users' (the sessions of plain users), with rights on the
// rows of the project's database and of its partner database (the
// commercial-management product's, the project parameter MVDATABASENAME)
// and the temporary tables and table locks of the suite's statements; and
// its structure account (the administrators' sessions: the structure check,
// the migrations, the studio), which may also create, change and drop the
// tables and indexes of the project's database. Neither has FILE, SUPER,
// PROCESS, the grant option or any right on another database.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "TavVcl/server/KwDbBackend.h"
#include "platform/rtl/Exceptions.h"

enum TKwAccountKind { akRows, akStructure };

// The privileges of an account of Kind on the project's database, as
// SHOW GRANTS writes them; on the partner database both kinds have the
// rows' privileges only.
const std::vector<std::string>& AccountPrivileges(TKwAccountKind Kind);

// The grants of SHOW GRANTS (one a line) that give more than an account of
// Kind needs on Database and Partner (empty: none): privileges on every
// database (other than USAGE) or on another one (a database name whose "_"
// or "%" is not escaped names others too), privileges beyond the kind's,
// routines, the grant option, proxies and roles; each as its privileges and
// what they are on, without the account or its password.
std::vector<std::string> ExcessGrants(const std::vector<std::string>& Grants, std::string_view Database,
                                      TKwAccountKind Kind = akStructure, std::string_view Partner = {});
// The statements that take those rights away from the account the grants
// are given to (REVOKE ... FROM `user`@`host`), in ExcessGrants' order,
// each once, for the server's administrator to run.
std::vector<std::string> ExcessGrantRevokes(const std::vector<std::string>& Grants, std::string_view Database,
                                            TKwAccountKind Kind = akStructure, std::string_view Partner = {});

// 'User'@'Host' as an account name of MySQL or MariaDB.
TSqlText SqlAccount(const std::string& User, const std::string& Host);

// `Database`.* naming that database alone in a grant ("_" escaped);
// Database must be a plain identifier (EConvertError).
TSqlText GrantTarget(const std::string& Database);

// The statements that make User@Host an account with Password (and Second,
// see below) and no rights: rights it had before are taken back.
std::vector<TSqlText> AccountStatements(const std::string& User, const std::string& Host, const std::string& Password,
                                        const std::string& Second = {});

// The statements, for an account that may grant them, that make User@Host
// (password Password) an account of MySQL or MariaDB with the rights of
// Kind on Database, and the rows' on Partner when given, and none
// elsewhere. Rights it had before are taken back. Database and Partner
// must be plain identifiers (EConvertError). With Second (MariaDB only),
// the account has two ways in, Password and Second (which no one keeps):
// MariaDB then never changes the way in of an account in memory under a
// refused SET PASSWORD (with a single native password, a refused
// OLD_PASSWORD still shuts the account out until the privileges are read
// again).
std::vector<TSqlText> ProjectAccountStatements(const std::string& Database, const std::string& User,
                                               const std::string& Host, const std::string& Password,
                                               TKwAccountKind Kind = akStructure, const std::string& Partner = {},
                                               const std::string& Second = {});

// True (the server host sets it): an account with more rights than its
// sessions need is refused (RequireAccountRights raises); false: warned
// once in the log.
extern bool KwRefuseExcessRights;

// An account refused for its rights; the message names them.
TAV_DECLARE_EXCEPTION(EKwExcessRights, EDatabaseError)

// Reads the grants of the account that Db is connected with (Settings) and,
// when it has more than a session of Kind needs on Settings.Database and
// Partner, refuses it (EKwExcessRights) or warns, as KwRefuseExcessRights
// says; grants that cannot be read are refused the same. Nothing for the
// embedded server, which has no accounts, or for SQL Server.
void RequireAccountRights(TKwDbBackend& Db, const TKwDbSettings& Settings, TKwAccountKind Kind,
                          std::string_view Partner = {});
