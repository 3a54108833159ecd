// The migration driver: the version read and written in TBLtavrix, the
// step table, the gating of sub-steps, the pending batch with its trace,
// the RunVersion entry and the post-login entry.
#include "MVProd/shell/MvMigration.h"

#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvPostLogin.h"
#include "MVProd/shell/MvSelfUpdate.h"
#include "MVProd/shell/MvStructure.h"
#include "MVProd/shell/MvUtils.h"
#include "MVProd/shell/UFRMupdate.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlDialect.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "TavVcl/server/KwSckt.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/os/Files.h"
#include "platform/os/SysInfo.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TextSplit.h"

int MigrationStartVersion = 0;
int MigrationNewVersion = 0;

namespace {

// Each step with the bound the database version must be below.
struct TStep {
  int Bound;
  void (*Run)();
};
const TStep kSteps[] = {
    {14999999, MigrateV14},
    {15999999, MigrateV15}, {16999999, MigrateV16}, {17999999, MigrateV17}, {18999999, MigrateV18},
    {19999999, MigrateV19}, {20999999, MigrateV20}, {21999999, MigrateV21}, {22999999, MigrateV22},
};

struct TPending {
  TSqlText Sql;
  bool Traced;
};
std::vector<TPending> Pending;
std::vector<std::string> Trace;
std::vector<std::string> Progress;
bool Tracing = false;
bool LeftForAdministrator = false;

// Leaves a sub-step that would change the schema for an administrator.
struct TSchemaStepLeft {};

// Opens the version table; one that cannot be read stops the migration.
void OpenVersionTable(TKwCustomQuery& Q) {
  bool opened = false;
  try {
    opened = Q.OpenQuery("SELECT TAV_ID, TAV_TBLVER FROM TBLtavrix ORDER BY TAV_ID") == 0;
  } catch (const EAbort&) {
  }
  if (!opened) throw ETavrixException("Version de la base illisible (TBLtavrix) : conversion abandonnée");
}

// Whether the session's database has the version table, asked of the
// server (CS_ENUMTABLES); a server that does not answer stops the start.
bool VersionTableExists() {
  TKwClientSocket* client = FDesignSession ? FDesignSession->Client : nullptr;
  if (!client) throw ETavrixException("Pas de connexion au serveur : version de la base illisible");
  client->PrepareMessage(CS_ENUMTABLES);
  if (const int r = client->SendMessage(); r != 0)
    throw ETavrixException("Version de la base illisible : le serveur ne répond pas (" + IntToStr(int64_t(r)) + ")");
  for (std::string name : SplitOn(client->ReadString(), '\n')) {
    if (!name.empty() && name.back() == '\r') name.pop_back();
    if (SameText(name, "TBLtavrix")) return true;
  }
  return false;
}

}  // namespace

int ReadDatabaseVersion() {
  if (!VersionTableExists()) return 0;
  TKwCustomQuery q(nullptr);
  OpenVersionTable(q);
  if (q.GetReccount() == 0) return 0;
  return static_cast<int>(StrToInt64Def(q.Field("TAV_TBLVER")->GetAsString(), 0));
}

namespace {

// Writes Version into the first row, or into a new row when there is none.
void WriteDbVersion(int Version) {
  TKwCustomQuery q(nullptr);
  OpenVersionTable(q);
  if (q.GetReccount() == 0) {
    q.Insert();
  } else {
    q.Edit();
  }
  q.Field("TAV_TBLVER")->SetAsString(IntToStr(int64_t(Version)));
  q.Post();
}

}  // namespace

void MigrationLog(const std::string& Line) {
  Progress.push_back(Line);
  UpdateProgress(Line);
}

void BatchSql(const TSqlText& Sql) { Pending.push_back({Sql, true}); }
void BatchSql(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args) {
  BatchSql(SqlFormat(Fmt, Args, SessionEngine));
}
void SchemaSql(const TSqlText& Sql) {
  if (!SchemaChangesAllowed()) throw TSchemaStepLeft{};
  BatchSql(Sql);
}
void RunSql(const TSqlText& Sql) { Pending.push_back({Sql, false}); }
void RunSql(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args) { RunSql(SqlFormat(Fmt, Args, SessionEngine)); }

void FlushPendingSql() {
  if (Pending.empty()) return;
  std::vector<TPending> batch;
  batch.swap(Pending);
  TSqlText text;
  const TSqlText separator = TSqlText::Trusted(std::string(1, '\x01'));
  for (const TPending& p : batch) text += separator + p.Sql;
  if (Tracing) {
    bool first = true;
    for (const TPending& p : batch) {
      if (!p.Traced) continue;
      if (first && !Trace.empty()) Trace.push_back("");
      first = false;
      Trace.push_back(p.Sql.Str());
    }
  }
  QueryExec(text);
}

bool MigrationLeftForAdministrator() { return LeftForAdministrator; }

const std::vector<std::string>& MigrationTrace() { return Trace; }
const std::vector<std::string>& MigrationProgress() { return Progress; }

void MigrationSubStep(int T, std::initializer_list<std::string_view> Lines, const std::function<void()>& Work) {
  if (MigrationStartVersion >= T) return;
  for (std::string_view l : Lines) MigrationLog(std::string(l));
  try {
    Work();
    FlushPendingSql();
  } catch (const TSchemaStepLeft&) {
    Pending.clear();
    LeftForAdministrator = true;
    MigrationLog("Étape " + IntToStr(int64_t(T)) + " laissée à un administrateur (structure de la base)");
  } catch (const EMvMigrationError&) {
    Pending.clear();
    throw;
  } catch (const std::exception& e) {
    Pending.clear();
    std::string text = "Conversion interrompue à l'étape " + IntToStr(int64_t(T));
    if (dynamic_cast<const EAbort*>(&e) == nullptr && *e.what()) text += " : " + std::string(e.what());
    MigrationLog(text);
    throw EMvMigrationError(T, text);
  }
}

void AddParamsAt(std::span<const TMvParamDef> Params, int T) {
  for (const TMvParamDef& p : Params)
    if (p.T == T) AddParamSoc(p.Code, p.Caption, p.Help, p.Default, p.Scope);
}

std::string RunVersionKey() { return GetExecutablePath(); }

std::string ReadRunVersion() { return ReadRunVersionText(ClientIniPath(), RunVersionKey()); }

void RunVersionUpdate() {
  struct TCloseWindow {
    ~TCloseWindow() { CloseUpdateWindow(); }
  } closeWindow;
  Trace.clear();
  Progress.clear();
  Pending.clear();
  const std::string traceFile = PAR_S["TAVRIX_UPDATE_TRACE"];
  Tracing = !traceFile.empty();
  if (Tracing) DeleteFile(traceFile);

  DbTblVersion = ReadDatabaseVersion();
  MigrationStartVersion = DbTblVersion;
  LeftForAdministrator = false;
  if (LocalVersion > DbTblVersion) {
    MigrationNewVersion = std::max(MigrationNewVersion, LocalVersion);
    if (StructureLeftForAdministrator) {
      // The steps expect the new structure.
      LeftForAdministrator = true;
      MigrationLog("Conversion laissée à un administrateur : la structure de la base n'est pas à jour");
    } else {
      for (const TStep& s : kSteps)
        if (DbTblVersion < s.Bound) s.Run();
      FlushPendingSql();
    }
    if (LeftForAdministrator) {
      MsgOk(kAdministratorMustLogIn);
    } else {
      WriteDbVersion(MigrationNewVersion);
      DbTblVersion = MigrationNewVersion;
      MsgOk("Mise à jour terminée");
    }
  }
  PAR_S.PutItem("NUMVERSION", ReadRunVersion());
  if (Tracing) {
    TStringList lines;
    for (const std::string& l : Trace) lines.Add(l);
    try {
      lines.SaveToFile(traceFile);
    } catch (const std::exception&) {
      // A trace that cannot be written does not stop the start.
    }
  }
  Tracing = false;
}

void InstallMigrationSteps() {
  if (TMvPostLoginStep* s = PostLoginStep("StructureCheck")) s->Run = [](TForm*) { CheckTableStructures(); };
  if (TMvPostLoginStep* s = PostLoginStep("Migration")) s->Run = [](TForm*) { RunVersionUpdate(); };
}
