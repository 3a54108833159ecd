// The host's database at its start: the private MariaDB server started on
// the data folder and every project's database and accounts made there,
// then the accounts of every project on a MariaDB or MySQL server checked,
// so that a project whose account has more rights than its sessions need
// is named at once (its sessions get no database, KwSrvLogin.h).
#pragma once

#include <memory>
#include <string>
#include <vector>

class TKwPrivateServer;

// The private server of the loaded settings (RereviruSettings.PrivateServer)
// started, each project of Projects given its database and accounts; a
// project that cannot have them is named in Problems. Raises Exception
// when the server does not start.
std::unique_ptr<TKwPrivateServer> StartPrivateServer(const std::string& ProjectsPath,
                                                     const std::vector<std::string>& Projects,
                                                     std::vector<std::string>& Problems);

// For each project of Projects whose database is on a MariaDB or MySQL
// server (not the embedded one), its two accounts opened as their sessions
// open them: a line per project whose database cannot be reached, and per
// project refused for its accounts' rights, that one also in Refused
// ("projet X : ...", the rights named with the statements that take them
// away).
std::vector<std::string> CheckProjectDatabases(const std::string& ProjectsPath, const std::vector<std::string>& Projects,
                                               std::vector<std::string>* Refused = nullptr);

// The connections of this process reach the databases of the loaded
// settings as those of the host that runs on them do: when its database is
// its private server, through that server's socket (the host must run).
void UsePrivateServerOfHost();
