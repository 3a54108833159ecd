// Administration of the host's projects from the command line: a user added
// to a project (through the server's own user code, password hashed), the
// seal of the users of a project that an older host wrote, and
// the demo set-up that scripts/run.sh makes on its first run (settings
// file, the client's project copied in, its database and tables, a few
// rows and a first administrator).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "RereviruDemoServer.h"

// Adds the user "USR" + Login (upper case) with login name Login to
// Project under ProjectsPath. Login: letters, digits, "_", "-" (the user's
// parameter file is named after it); raises
// ERereviruSettings otherwise, EKwRefused when the user or login exists.
void AddProjectUser(const std::string& ProjectsPath, const std::string& Project, const std::string& Login,
                    const std::string& Password, bool Admin, const std::string& Description);

// Seals the user objects of Project as their files stand (an upgrade from a
// host that did not seal them, once the administrator checked them):
// answers "name (login[, administrateur])" per user sealed. Raises
// ERereviruSettings for a missing project.
std::vector<std::string> SealProjectUsers(const std::string& ProjectsPath, const std::string& Project);
// The files of Project's user objects that the host ignores: not sealed.
std::vector<std::string> UnsealedProjectUsers(const std::string& ProjectsPath, const std::string& Project);

// What the demo set-up writes into the settings file on every run.
struct TDemoSettings {
  std::string Folder;                   // the demo folder
  int Port = 3132;
  std::string ListenAddress = "127.0.0.1";
  // The project's database on a MariaDB or MySQL server that the projects'
  // database objects name (LibMySql the client library) rather than on the
  // host's private server (no LibMySql).
  bool DatabaseServer = false;
  // The private server's loopback TCP port (MySqlPort), for the programs
  // that reach the database directly; 0: its socket only.
  int DatabasePort = 0;
};

// Writes the demo's settings file Folder/TavRereviru.ini: creates it on
// the first run, later sets only the keys of TDemoSettings and the folders
// (other keys stay as they are). Creates the folders projects/MVProd,
// scheduler, logs and data. Answers the settings file name.
std::string WriteDemoSettings(const TDemoSettings& Settings);

// Points the project's database object (made when the project has none)
// at Server. On the private server the host's own accounts are made
// (TKwPrivateServer::ProvideProject). On another server the database is
// made when missing, and two accounts (their host part the server's
// address when that is a loopback one, else any host): the users' one,
// named after the database, with rights on its rows and on those of the
// project's partner database, and the structure account, the same name
// with "_adm", which may also change its tables (ProjectAccountStatements:
// no FILE, SUPER or grant option, nothing elsewhere), each with the
// password the object keeps for it on that server, else a generated one;
// the object keeps them encrypted. For the embedded server the object
// names no host, account or password. Answers the accounts' names ("" for
// the embedded server).
std::string SetDemoDatabase(const std::string& ProjectsPath, const std::string& Project, const TDemoDatabase& Server);

// Copies the object files of the project folder Source (the folder that
// holds Dico/) into Project under ProjectsPath when that project has no
// table object yet, keeping the files it already has, and rebuilds its
// index from its files. Answers the number of files copied (0 when it had
// tables). Raises ERereviruSettings when Source holds no dictionary.
int CopyProjectFolder(const std::string& Source, const std::string& ProjectsPath, const std::string& Project);

// The project's database and tables, loaded settings given (see
// LoadRereviruSettings): a database object when the project has none, the
// database when the object's account may make it, and every table of the dictionary missing from it, created by
// its schema statements (TableSchemaStatements), with demo rows (a
// company, a site, its administrators' group and the collaborators of the
// demo logins, units and articles, and the program's version as the
// structure's) in the tables it created, and in a new database the demo
// plant (InsertDemoPlant). Answers the number of tables created.
int CreateProjectSchema(const std::string& ProjectsPath, const std::string& Project);

// True when the project has at least one user.
bool ProjectHasUsers(const std::string& ProjectsPath, const std::string& Project);
