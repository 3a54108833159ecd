// The version migration: when a newer client first opens a database, every
// migration step whose version the database has not reached runs, then the
// program's version is recorded in TAV_TBLVER.
//
// A step (MigrateV14, MigrateV15 ...) is a series of sub-steps, each
// written as MigrationSubStep(T, progress lines, work): it runs only when
// the database version the migration started from is below its threshold
// T, in the order written. Its statements (BatchSql, RunSql and the SQL
// shared operations) are queued and sent at the end of the sub-step as one
// batch, which the server runs in one transaction; the record operations
// (AddParamSoc, AddReportEntry ...) first send what is queued, so that
// everything keeps its written order. A failing sub-step stops the
// migration with EMvMigrationError naming its threshold; TAV_TBLVER keeps
// its value, so the steps run again at the next start.
//
// A new step: a function MigrateVnn in a source MvMigrationVnn.cpp, its
// declaration below and its line in the step table of MvMigration.cpp.
//
// The routines of the areas above the shell that the steps call are
// members of ShellServices() (MvShellServices.h). The partner ones run
// only while the link is on; a sub-step whose order or manufacturing
// member is empty logs what it left undone and goes on.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "TavVcl/foundation/KwList.h"
#include "TavVcl/foundation/KwSqlText.h"

// Raised by a failed sub-step: Threshold is its T.
class EMvMigrationError : public ETavrixException {
public:
  EMvMigrationError(int Threshold, const std::string& Message)
      : ETavrixException(Message), Threshold(Threshold) {}
  int Threshold;
};

// ---- the driver (MvMigration.cpp) --------------------------------------------

// Runs the steps due between TAV_TBLVER and LocalVersion, writes the new
// version, shows "Mise à jour terminée"; then reads the RunVersion entry
// into NUMVERSION, writes the trace file (TAVRIX_UPDATE_TRACE) and frees
// the progress window. A missing or empty version table is version 0; a
// server that does not answer, or a version table that cannot be read,
// stops the migration with its error before any step.
//
// For a user who is not an administrator the schema is not changed: when
// the structure check left statements, no step runs; a sub-step that
// changes the schema (SchemaSql) is left undone while the others run. The
// version is then not recorded, so that an administrator's start runs the
// steps again with their schema, and the user is told that an
// administrator must log in first (kAdministratorMustLogIn).
void RunVersionUpdate();
// TAV_TBLVER of the first row of TBLtavrix in TAV_ID order; 0 without the
// table or without a row.
int ReadDatabaseVersion();
// True when the last migration left schema work for an administrator.
bool MigrationLeftForAdministrator();
// Fills the post-login steps "StructureCheck" (CheckTableStructures) and
// "Migration" (RunVersionUpdate); called once by the program's start.
void InstallMigrationSteps();
// The database version the running migration started from.
extern int MigrationStartVersion;
// The greatest program version the migration wrote (0 before any).
extern int MigrationNewVersion;

// Runs Work as sub-step T when MigrationStartVersion < T, after adding
// Lines to the progress window; the statements it queued are then sent.
void MigrationSubStep(int T, std::initializer_list<std::string_view> Lines, const std::function<void()>& Work);
// Adds a progress line (also for the lines a sub-step writes on its way).
void MigrationLog(const std::string& Line);

// Queues a statement of the step's batch; it is traced.
void BatchSql(const TSqlText& Sql);
void BatchSql(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args);
// Queues a statement that changes the schema (TRUNCATE) in the batch. For
// a user who is not an administrator it leaves the sub-step undone.
void SchemaSql(const TSqlText& Sql);
// Queues a statement that the step runs at once; it keeps its place among
// the batched ones and is not traced.
void RunSql(const TSqlText& Sql);
void RunSql(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args);
// Sends the queued statements as one batch (pieces separated by the
// character of code 1) and adds the batched ones to the trace, one a line,
// batches separated by an empty line. Nothing when nothing is queued.
void FlushPendingSql();

// The trace of the last migration (the file's lines).
const std::vector<std::string>& MigrationTrace();
// The progress lines of the last migration, in order.
const std::vector<std::string>& MigrationProgress();

// The client ini entry of the installed version: section "RunVersion",
// key the running program's full path, in ClientIniPath(); the self-update
// writes it under the same key.
std::string RunVersionKey();
std::string ReadRunVersion();

// A company parameter a step adds at its threshold T (AddParamSoc).
struct TMvParamDef {
  int T;
  const char *Code, *Caption, *Scope, *Default, *Help;
};
// Adds, in table order, the parameters of Params whose threshold is T.
void AddParamsAt(std::span<const TMvParamDef> Params, int T);

// ---- the steps (MvMigrationV14.cpp ... MvMigrationV22.cpp) -------------------

void MigrateV14();
void MigrateV15();
void MigrateV16();
void MigrateV17();
void MigrateV18();
void MigrateV19();
void MigrateV20();
void MigrateV21();
void MigrateV22();
// Every shop-floor time code (SCM_CODE "ATE...") made bookable (V18, V19).
void BookableShopFloorTimes();
// Site masks (V21, V22): Table's mask column set from the site of its
// establishment column Company (2 to the power SIT_ID - 1, 1 without a
// site), or copied from its parent table through Join ("TBLparent ON
// ..."), for the rows of Where (empty: every row).
void MaskBySite(const char* Table, const char* Mask, const char* Company, const TSqlText& Where);
void MaskFromParent(const char* Table, const TSqlText& Join, const TSqlText& Set, const TSqlText& Where);
// The V21 statement that gives the progress entries without a start and
// an end these from their creation date and time text ("HH:MM HH:MM"
// with TwoTimes, "HH:MM" without), as "DD/MM/YYYY HH:MM:SS" texts.
TSqlText EntryTimesSql(bool TwoTimes);

// ---- the shared operations (MvMigrationOps.cpp) ------------------------------

// The row of TBLimpress named Name (made when missing) takes Report, Rank
// and Params with "|" as line breaks.
void AddReportEntry(const std::string& Name, const std::string& Report, const std::string& Params, int Rank);
// The parameter Code of company 1 (Scope "S") or of every company (other
// scopes), made when missing, takes its caption, default and help text
// ("|" as line breaks); its current value is never touched.
void AddParamSoc(const std::string& Code, const std::string& Caption, const std::string& Help,
                 const std::string& Default, const std::string& Scope);
// A configurable field of kind KindCode (ENUoptable) added when no row
// has that field; an existing row is left as it is.
void AddChampPar(const std::string& KindCode, const std::string& Tab, const std::string& Field,
                 const std::string& Caption);
// Queues the deletion of every user's saved layouts of the form's browses.
void ResetGridSettings(const std::string& FormName);
// The current values of the company parameters copied to TBLparcli.
void MoveParamValuesToClient();
// The client value of every parameter Code set to Value where it is empty.
void SetParamClientDefault(const std::string& Code, const std::string& Value);
// Adds the menu entry Name to the rights of every user group whose text
// holds it nowhere (a longer name holding it counts).
void AddMenuRight(const std::string& Name);
// The system movement code Code (made when missing) with these values;
// its SCM_ID.
struct TMvSysMovementCode {
  std::string Code, Caption, Prefix, Filter;
  bool UpdatesStock = false, PurchaseInvoice = false, SalesInvoice = false, PurchaseCredit = false,
       SalesCredit = false, Statistics = false, Return = false;
  int Direction = 1;
};
int64_t UpsertSysMovementCode(const TMvSysMovementCode& Code);
// Adds the column to every saved layout of GridKey (TBLcolparam "GRID"
// rows) at a place: the index of the column Neighbour, or the zero-based
// Position (see InsertGridColumn). A layout is five columns of 250
// characters: what lies beyond 1250 is lost.
void AddGridColumnAfter(const std::string& GridKey, const std::string& Column, const std::string& Caption,
                        int Width, const std::string& Neighbour);
void AddGridColumnAt(const std::string& GridKey, const std::string& Column, const std::string& Caption, int Width,
                     int Position);

// A saved grid layout: "#size~lead~" then size items a column (caption,
// width, name and, for size 7, four more); a text without "#" has size 3.
struct TMvGridLayout {
  int GroupSize = 3;
  std::string Lead;
  std::vector<std::vector<std::string>> Columns;  // GroupSize items each
};
TMvGridLayout ParseGridLayout(const std::string& Text);
std::string GridLayoutText(const TMvGridLayout& Layout);
// Layout with the column inserted before the entry at Place (0-based);
// appended when Place is -1, the last entry's index or past it; unchanged
// when it holds the column already. True when it changed.
bool InsertGridColumn(TMvGridLayout& Layout, const std::string& Column, const std::string& Caption, int Width,
                      int Place);
// The index of Column in Layout; -1 when absent.
int GridColumnIndex(const TMvGridLayout& Layout, const std::string& Column);
