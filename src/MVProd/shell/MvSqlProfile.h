// The SQL Server connection profile of a commercial-management folder: the
// engine version, the server and the database, kept as the parameters
// MV_SGBD, MV_SERVER and MV_BASE and in the current user's store under the
// folder's name, where the login reads it back (GetNomBaseFromDossierBDR);
// and the list of the SQL Server sources the workstation knows.
#pragma once

#include <memory>
#include <string>
#include <vector>

struct TSqlProfile {
  std::string Dbms, Server, Base;
};

// The profile of the parameters MV_SGBD, MV_SERVER and MV_BASE.
TSqlProfile SqlProfileParams();
// Profile, each part trimmed, into the three parameters and into the store
// under Folder's key ("ServerName", "Database", "DBMS"), the key created
// when missing. Raises ETavrixException, the parameters unchanged, when the
// store cannot be written.
void SaveSqlProfile(const std::string& Folder, const TSqlProfile& Profile);

// The SQL Server sources of the workstation.
class ISqlServerLister {
public:
  virtual ~ISqlServerLister() = default;
  // Server names, in any order, duplicates and blanks allowed.
  virtual std::vector<std::string> Servers() = 0;
};
// The ODBC data sources whose driver serves SQL Server (FreeTDS or a
// driver named for SQL Server): their server, else the source's name.
std::unique_ptr<ISqlServerLister> NewOdbcServerLister();
// The lister the profile screen asks; the ODBC one unless a test sets
// another.
extern ISqlServerLister* SqlServerLister;

// Names without blanks or duplicates (case ignored, the first spelling
// kept), sorted without regard to case.
std::vector<std::string> SortedServerNames(const std::vector<std::string>& Names);
