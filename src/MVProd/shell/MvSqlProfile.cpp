// The SQL Server connection profile: the parameters, the user's store and
// the ODBC lister of the SQL Server sources.
#include "MVProd/shell/MvSqlProfile.h"

#include <algorithm>

#include "TavVcl/foundation/KwList.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/server/KwLogin2.h"
#include "platform/data/ADODB.h"
#include "platform/os/Registry.h"
#include "platform/rtl/SysUtils.h"

TSqlProfile SqlProfileParams() { return {PAR_S["MV_SGBD"], PAR_S["MV_SERVER"], PAR_S["MV_BASE"]}; }

void SaveSqlProfile(const std::string& Folder, const TSqlProfile& Profile) {
  const TSqlProfile p{Trim(Profile.Dbms), Trim(Profile.Server), Trim(Profile.Base)};
  try {
    TRegistry reg(HKEY_CURRENT_USER);
    if (!reg.OpenKey(DossierBDRKey(Folder), true)) throw ERegistryException("clé inaccessible");
    reg.WriteString("ServerName", p.Server);
    reg.WriteString("Database", p.Base);
    reg.WriteString("DBMS", p.Dbms);
  } catch (const Exception& e) {
    throw ETavrixException("Profil de connexion non enregistré : " + e.Message());
  }
  PAR_S.PutItem("MV_SGBD", p.Dbms);
  PAR_S.PutItem("MV_SERVER", p.Server);
  PAR_S.PutItem("MV_BASE", p.Base);
}

namespace {

class TOdbcServerLister : public ISqlServerLister {
public:
  std::vector<std::string> Servers() override {
    std::vector<std::string> names;
    for (const TODBCDataSource& s : ODBCDataSources()) {
      const std::string driver = UpperCase(s.Driver);
      if (driver.find("TDS") == std::string::npos && driver.find("SQL SERVER") == std::string::npos) continue;
      names.push_back(s.Server.empty() ? s.Name : s.Server);
    }
    return names;
  }
};

TOdbcServerLister OdbcLister;

}  // namespace

std::unique_ptr<ISqlServerLister> NewOdbcServerLister() { return std::make_unique<TOdbcServerLister>(); }

ISqlServerLister* SqlServerLister = &OdbcLister;

std::vector<std::string> SortedServerNames(const std::vector<std::string>& Names) {
  std::vector<std::string> out;
  for (const std::string& n : Names) {
    const std::string name = Trim(n);
    if (name.empty()) continue;
    if (std::none_of(out.begin(), out.end(), [&](const std::string& o) { return SameText(o, name); }))
      out.push_back(name);
  }
  std::sort(out.begin(), out.end(), [](const std::string& a, const std::string& b) { return CompareText(a, b) < 0; });
  return out;
}
