// The check and repair of the database structure after an upgrade of the
// client: the server's tables, columns and indexes Index0 to Index99
// compared with the table objects of the client dictionary, a report of
// every difference with the statements that bring the database into line
// (missing tables created, columns added or changed, indexes rebuilt,
// join-index advice), the report saved as "I_xxxxxx.txt" in the temporary
// folder, and the statements run one by one. Stored columns are NOT NULL
// with their type's default, in CREATE, ADD and MODIFY alike. A narrowing
// change (a shorter text, a smaller number) is applied when no stored
// value would be lost, the check reading the stored values first, and
// reported without being applied when one would; a unique index whose
// columns already hold a value twice is made without its uniqueness, and
// reported, until the doubles are resolved.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TavVcl/foundation/KwSqlText.h"

class TKwClientSocket;
class TKwDictionary;

// What the check asks of the server, in the forms of CS_ENUMTABLES (one
// name a line), CS_ENUMFIELDS (name~type~...) and CS_ENUMINDEXES
// (table~non-unique~index~position~column). False when refused. Before a
// narrowing it reads the stored values: the characters of the longest one
// (0 without a value), or how many lie outside Low..High or, with
// Integral, have a fraction; -1 when it cannot tell. Before a unique
// index it counts the values the columns hold more than once (-1 when it
// cannot tell).
class TMvSchemaSource {
public:
  virtual ~TMvSchemaSource() = default;
  virtual bool Tables(std::vector<std::string>& Names) = 0;
  virtual bool Fields(const std::string& Table, std::vector<std::string>& Lines) = 0;
  virtual bool Indexes(const std::string& Table, std::vector<std::string>& Lines) = 0;
  virtual int64_t LongestText(const std::string&, const std::string&) { return -1; }
  virtual int64_t ValuesOutside(const std::string&, const std::string&, int64_t, int64_t, bool) { return -1; }
  virtual int64_t DuplicateKeys(const std::string&, const std::vector<std::string>&) { return -1; }
};
// The application server on Socket (the dictionary's connection).
std::unique_ptr<TMvSchemaSource> ServerSchemaSource(TKwClientSocket* Socket);

struct TMvStructureReport {
  // False when the server refused the table list: nothing else was done.
  bool Checked = false;
  // The report file's lines: the sections of differences, then the
  // statements under their headings.
  std::vector<std::string> Lines;
  // The repair, one statement each, in the order of the report.
  std::vector<TSqlText> Statements;
};

// Compares the table objects of Dico (read already) with the server's
// tables in Engine's forms. A join through an unknown prefix shows
// "Jointure impossible pour le champ ..." and the check goes on.
TMvStructureReport CompareTableStructures(TKwDictionary& Dico, TMvSchemaSource& Server, TKwDbEngine Engine);

// The check and repair on the session's database with the launched client
// dictionary (ReloadDico): the report written to a new "I_" file of the
// temporary folder (its name in LastStructureReportFile), then each
// statement run with QueryExec; a refused statement raises its error,
// naming it, after the file was written. For a user who is not an
// administrator, whom the server refuses schema changes, the statements
// are not run: StructureLeftForAdministrator says so.
void BuildTableDdl();
extern std::string LastStructureReportFile;
extern bool StructureLeftForAdministrator;
// Whether the session's user may change the schema: the server lets its
// administrators alone.
bool SchemaChangesAllowed();
// What a user who is not an administrator is told when the structure or a
// migration step needs one.
extern const char* const kAdministratorMustLogIn;
// Shows a text in a memo dialog under a caption (the dialogs' ShowMemoText,
// set by the unit that has it); with the Boolean parameter DEBUG on,
// BuildTableDdl shows its statements there ("Query checktable") first.
extern std::function<void(const std::string& Text, const std::string& Caption)> ShowMemoTextHook;

// Stock-managed articles left without a tracking (ART_TRACAB 0, which
// means "not stock-managed" to the postings) given the bulk value once,
// with their open order and OF lines (CDL_TRACAB) and the lines of lists
// not validated yet (LIL_TRACAB): how many of each it changed.
struct TUntrackedRepair {
  int Articles = 0, Lines = 0, ListLines = 0;
};
TUntrackedRepair RepairUntrackedStock();
// What the user is told of a repair that changed articles.
std::string UntrackedRepairMessage(const TUntrackedRepair& Repair);

// After login: opens the hidden progress window FRMupdate, and only when
// the program is newer than the database (LocalVersion > DbTblVersion)
// reloads the dictionary, shows the window and runs BuildTableDdl. The
// window stays open for the version migration. Then, unless the structure
// was left for an administrator, RepairUntrackedStock, its message logged
// and shown once (MsgOk) when it changed articles, unless nobody is there
// to read it (an automatic run, the task user).
void CheckTableStructures();
