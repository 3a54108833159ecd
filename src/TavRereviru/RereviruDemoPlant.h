// The demo plant and the shop floor's side of the demo: what an operator
// needs to book on a first day (work centres, operators with badges,
// articles with their nomenclature and routing, two launched OFs with
// their operations, a lot-managed article, locations), as rows of the demo
// project's new database; and, when that database is on a MariaDB server,
// what the shop-floor web application needs beside it there: the stand-in
// of the commercial-management product's database, the application's own
// tables, and an account of its own.
#pragma once

#include <memory>
#include <string>
#include <vector>

class TKwDbBackend;
struct TDemoDatabase;

// The plant's rows, into the project's database whose tables were just
// made from the dictionary (Db, connected to it), after the system's
// movement codes (RereviruMovementCodes.h, with the identifiers the
// bookings carry: 29 OF header, 30 OF need, 32 OF launch, 125 production on
// an OF, 161 attendance): the plant's own pause and miscellaneous codes,
// the work centres SCIE, CN01, MONT and CTRL, the
// operators with badges 1001 to 1003, the articles ASM-001 and PLQ-USI
// with their nomenclature and routing, the lot-managed PLT-200 with its
// lots, the OFs OF1001 and OF1002 (launched, with their needs, launch and
// operations), a customer and the locations MAG-A, ATELIER and EXPE.
void InsertDemoPlant(TKwDbBackend& Db);

// The database of the commercial-management product's stand-in.
extern const char* const DemoCommercialDatabase;
// The web application's account on the database server.
extern const char* const DemoWebAccount;

// What the web application's side of the demo is made from and written to.
struct TDemoWeb {
  // src/MVProd_QRT/schema: commercial.mariadb.sql, own_tables.mariadb.sql.
  std::string SchemaFolder;
  // The web application's settings: [CONFIG] CONNEXION and MVDATABASENAME
  // are written into it (its other keys stay), the database password into
  // its .PWD sibling (its owner only), kept from one run to the next.
  std::string IniFile;
};

// On the server of the project's database (Server: the address and the
// account that may create databases and accounts): the database
// DemoCommercialDatabase, its objects made from the schema and the plant's
// rows when it has no table; the application's own tables in the
// project's database when missing (the lane counters with their one row);
// the account DemoWebAccount, its host part as for the project's account,
// with the rights to read and write the rows of those two databases and
// nothing else; the settings of Web; and the parameter MVDATABASENAME of
// the project, which names the stand-in for the desktop client (whose link
// with the product stays off). Answers the line that says what the web
// application uses. Raises ERereviruSettings for a project whose database
// is not on a server, and the database's errors.
// The project's stock states (MaskCalcStock, MaskMaskDestock: available
// stock, "DIS"), which every client of the project reads at login however
// it is started; a value already set stays.
void SetDemoStockStates(const std::string& ProjectsPath, const std::string& Project);

// On the server of the project's database: the stand-in
// DemoCommercialDatabase as SetDemoWeb makes it (SchemaFolder as
// TDemoWeb's), and the project's parameters that name it for the desktop
// client and turn its link on (MVDATABASENAME, TAVVESK), and the one that
// has the host apply the stand-in's import queue (MVAUTOMATE_LOCAL,
// RereviruCommercial.h). Answers the line that says so.
std::string SetDemoCommercial(const std::string& ProjectsPath, const std::string& Project,
                              const TDemoDatabase& Server, const std::string& SchemaFolder);

std::string SetDemoWeb(const std::string& ProjectsPath, const std::string& Project,
                       const TDemoDatabase& Server, const TDemoWeb& Web);
