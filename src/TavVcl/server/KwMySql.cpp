#include "TavVcl/server/KwMySql.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>

#include <sys/stat.h>
#include <unistd.h>

#include "TavVcl/foundation/KwSqlDialect.h"
#include "platform/data/MySqlApi.h"
#include "platform/os/Files.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

std::string MySqlFileName;
std::string MySqlDataDir;

namespace {

struct TLoaded {
  std::unique_ptr<TMySqlApi> Api;
  bool Started = false;
};

struct TLibraries {
  std::mutex Lock;
  std::map<std::string, TLoaded> Items;
  // The embedded server's arguments, which must outlive it.
  std::vector<std::string> Args;
  std::vector<char*> Argv;
};

// Never destroyed: the back-ends of connections that end while the
// program's static objects are destroyed still call their library.
TLibraries& Libraries() {
  static auto* libs = new TLibraries;
  return *libs;
}

void StartEmbedded(TMySqlApi& Api) {
  if (MySqlDataDir.empty()) throw Exception("Le dossier de données du serveur MySQL embarqué n'est pas défini");
  // The projects' rows: the host's account alone.
  ForcePrivateDirectories(MySqlDataDir);
  const std::string files = EmbeddedFilesDir();
  PrepareServerFilesDir(files);
  std::vector<std::string>& args = Libraries().Args;
  std::vector<char*>& argv = Libraries().Argv;
  args = {"TavRereviru",
          "--no-defaults",
          "--datadir=" + MySqlDataDir,
          "--skip-grant-tables",
          "--lower-case-table-names=1",
          "--character-set-server=utf8mb4",
          "--collation-server=utf8mb4_general_ci",
          "--skip-log-bin",
          // Files only in the host's own empty folder, none of the client's.
          "--secure-file-priv=" + files,
          "--local-infile=0"};
  argv.clear();
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // The server sets the process's umask for its own files as it starts:
  // the host's comes back once it has.
  const mode_t umaskBefore = ::umask(077);
  ::umask(umaskBefore);
  const int started = Api.server_init(static_cast<int>(args.size()), argv.data(), nullptr);
  ::umask(umaskBefore);
  if (started != 0) throw Exception("Le serveur MySQL embarqué n'a pas démarré (dossier " + MySqlDataDir + ")");
}

// MySQL's names of its column types.
std::string TypeName(enum_field_types Type) {
  switch (Type) {
    case MYSQL_TYPE_TINY: return "TINYINT";
    case MYSQL_TYPE_SHORT: return "SMALLINT";
    case MYSQL_TYPE_INT24: return "MEDIUMINT";
    case MYSQL_TYPE_LONG: return "INT";
    case MYSQL_TYPE_LONGLONG: return "BIGINT";
    case MYSQL_TYPE_FLOAT: return "FLOAT";
    case MYSQL_TYPE_DOUBLE: return "DOUBLE";
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL: return "DECIMAL";
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE: return "DATE";
    case MYSQL_TYPE_TIME: return "TIME";
    case MYSQL_TYPE_DATETIME: return "DATETIME";
    case MYSQL_TYPE_TIMESTAMP: return "TIMESTAMP";
    case MYSQL_TYPE_YEAR: return "YEAR";
    case MYSQL_TYPE_VARCHAR:
    case MYSQL_TYPE_VAR_STRING: return "VARCHAR";
    case MYSQL_TYPE_STRING: return "CHAR";
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_BLOB: return "BLOB";
    case MYSQL_TYPE_NULL: return "NULL";
    default: return "UNKNOWN";
  }
}

std::vector<TKwDbColumnInfo> ColumnsOf(const MYSQL_FIELD* Fields, unsigned N) {
  std::vector<TKwDbColumnInfo> columns;
  columns.reserve(N);
  for (unsigned i = 0; i < N; ++i) {
    TKwDbColumnInfo c;
    c.Name.assign(Fields[i].name, Fields[i].name_length);
    c.TypeName = TypeName(Fields[i].type);
    c.Size = static_cast<int>(Fields[i].length);
    c.Decimals = static_cast<int>(Fields[i].decimals);
    c.Nullable = (Fields[i].flags & NOT_NULL_FLAG) == 0;
    columns.push_back(std::move(c));
  }
  return columns;
}

std::string JoinRow(const std::vector<std::string>& Row) {
  std::string line;
  for (size_t i = 0; i < Row.size(); ++i) {
    if (i) line += "~";
    line += Row[i];
  }
  return line;
}

}  // namespace

void PrepareServerFilesDir(const std::string& Folder) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(Folder).parent_path(), ec);
  if (mkdir(Folder.c_str(), 0700) != 0 && errno != EEXIST)
    throw Exception("Dossier de fichiers du serveur MySQL impossible à créer : " + Folder);
  struct stat st {};
  if (lstat(Folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid())
    throw Exception("Dossier de fichiers du serveur MySQL inutilisable (lien, fichier ou autre propriétaire) : " +
                    Folder);
  if ((st.st_mode & 0777) != 0700 && chmod(Folder.c_str(), 0700) != 0)
    throw Exception("Droits du dossier de fichiers du serveur MySQL impossibles à restreindre : " + Folder);
}

std::string EmbeddedFilesDir() {
  std::string data = MySqlDataDir;
  while (data.size() > 1 && data.back() == '/') data.pop_back();
  return data + ".files";
}

TMySqlApi& MySqlLibrary() {
  std::string name = MySqlFileName.empty() ? std::string(MYSQL_EMBEDDED_LIBRARY) : MySqlFileName;
  TLibraries& libs = Libraries();
  std::lock_guard<std::mutex> g(libs.Lock);
  TLoaded& lib = libs.Items[name];
  if (!lib.Api) lib.Api = TMySqlApi::Load(name);
  if (!lib.Started) {
    if (lib.Api->IsEmbedded()) StartEmbedded(*lib.Api);
    lib.Started = true;
  }
  return *lib.Api;
}

void EndMySqlLibraries() {
  TLibraries& libs = Libraries();
  std::lock_guard<std::mutex> g(libs.Lock);
  for (auto& [name, lib] : libs.Items)
    if (lib.Started && lib.Api && lib.Api->IsEmbedded()) {
      lib.Api->server_end();
      lib.Started = false;
    }
}

TKwMySqlBackend::~TKwMySqlBackend() { Disconnect(); }

bool TKwMySqlBackend::Embedded() const { return FApi && FApi->IsEmbedded(); }

void TKwMySqlBackend::NoteError(const std::string& Text) {
  const unsigned code = FApi->errno_(FConn);
  FLastCode = code;
  FLastError = Text.empty() ? "Erreur MySQL " + std::to_string(code) : Text;
  // CR_SERVER_GONE_ERROR, CR_SERVER_LOST, CR_SERVER_LOST_EXTENDED, and the
  // server's ER_CONNECTION_KILLED, ER_SERVER_SHUTDOWN.
  if (code == 2006 || code == 2013 || code == 2055 || code == 1927 || code == 1053) {
    FLost = true;
    FLastError = "Connexion à la base de données perdue (son serveur s'est arrêté) : l'instruction n'a peut-être pas "
                 "été exécutée ; réessayez dans quelques secondes (" + FLastError + ")";
  }
}

void TKwMySqlBackend::Fail(const std::string& Sql) {
  NoteError(FApi->error(FConn));
  Raise(Sql);
}

void TKwMySqlBackend::Raise(const std::string& Sql) {
  std::string text = Sql.empty() ? FLastError : FLastError + " [" + Sql + "]";
  // ER_LOCK_WAIT_TIMEOUT, ER_LOCK_DEADLOCK.
  if (FLastCode == 1205 || FLastCode == 1213) throw EKwDbConflict(std::move(text), FLastCode == 1205);
  throw EDatabaseError(std::move(text));
}

void TKwMySqlBackend::Connect(const TKwDbSettings& Settings) {
  Disconnect();
  FLastError.clear();
  FLost = false;
  try {
    FApi = &MySqlLibrary();
  } catch (const Exception& e) {
    FLastError = e.Message();
    throw EDatabaseError(FLastError);
  }
  MYSQL* conn = FApi->init(nullptr);
  if (!conn) {
    FLastError = "mysql_init a échoué";
    throw EDatabaseError(FLastError);
  }
  unsigned timeout = static_cast<unsigned>(Settings.ConnectTimeout > 0 ? Settings.ConnectTimeout : 10);
  FApi->options(conn, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
  // The lock waits of the connection's statements (rows, and tables for
  // their definition), set as it opens: no statement of its own.
  std::string init;
  if (Settings.LockWait > 0) {
    const std::string seconds = std::to_string(Settings.LockWait);
    init = "SET SESSION innodb_lock_wait_timeout = " + seconds + ", lock_wait_timeout = " + seconds;
    FApi->options(conn, MYSQL_INIT_COMMAND, init.c_str());
  }
  // LOAD DATA LOCAL would read the host's own files.
  unsigned localFiles = 0;
  FApi->options(conn, MYSQL_OPT_LOCAL_INFILE, &localFiles);
  const char* host = nullptr;
  const char* user = nullptr;
  const char* password = nullptr;
  const char* socket = nullptr;
  if (FApi->IsEmbedded()) {
    FApi->options(conn, MYSQL_OPT_USE_EMBEDDED_CONNECTION, nullptr);
  } else {
    host = Settings.Host.empty() || !Settings.Socket.empty() ? "localhost" : Settings.Host.c_str();
    user = Settings.User.c_str();
    password = Settings.Password.c_str();
    if (!Settings.Socket.empty()) socket = Settings.Socket.c_str();
  }
  // One statement per call: a batch runs its statements one by one.
  // Several results still come from a procedure.
  unsigned long flags = CLIENT_MULTI_RESULTS;
  const char* db = Settings.Database.empty() ? nullptr : Settings.Database.c_str();
  if (!FApi->real_connect(conn, host, user, password, db, static_cast<unsigned>(Settings.Port), socket, flags)) {
    FLastError = FApi->error(conn);
    FApi->close(conn);
    throw EDatabaseError(FLastError);
  }
  FConn = conn;
  FApi->set_character_set(FConn, "utf8mb4");
  FDatabase = Settings.Database;
  KeepLexicalRules();
}

namespace {

// The session's modes, kept but for those that change how the text is
// read: "..." as a name (ANSI_QUOTES and the modes that include it) and
// "\" as a plain character.
std::string ModesOfTheDialect(const std::string& Mode) {
  std::string kept;
  for (size_t start = 0; start <= Mode.size();) {
    size_t end = Mode.find(',', start);
    if (end == std::string::npos) end = Mode.size();
    const std::string item = Mode.substr(start, end - start);
    const bool lexical = item == "ANSI_QUOTES" || item == "NO_BACKSLASH_ESCAPES" || item == "ANSI" ||
                         item == "ORACLE" || item == "MSSQL" || item == "DB2" || item == "POSTGRESQL" ||
                         item == "MAXDB";
    if (!lexical && !item.empty()) kept += (kept.empty() ? "" : ",") + item;
    start = end + 1;
  }
  return kept;
}

}  // namespace

void TKwMySqlBackend::KeepLexicalRules() {
  // The statements are read with backslash escapes and "..." as texts (the
  // dialect's rules, and the host's check of the clients' statements): a
  // server whose mode says otherwise has it changed for this connection.
  auto mode = [this] {
    const TKwDbResult r = Execute("SELECT @@SESSION.sql_mode");
    return r.Rows.empty() || r.Rows[0].empty() ? std::string() : r.Rows[0][0];
  };
  const std::string before = mode();
  const std::string kept = ModesOfTheDialect(before);
  if (kept == before) return;
  Execute("SET SESSION sql_mode = " + SqlLiteral(kept, deMySql));
  if (ModesOfTheDialect(mode()) != mode())
    throw EDatabaseError("Le mode SQL du serveur (" + before + ") ne se ramène pas aux règles de lecture de la connexion");
}

void TKwMySqlBackend::Disconnect() {
  if (FConn) FApi->close(FConn);
  FConn = nullptr;
  FDatabase.clear();
}

namespace {

std::atomic<uint64_t> GReadNs{0}, GWriteNs{0}, GReads{0}, GWrites{0}, GStatements{0}, GRowsChanged{0};

bool IsRead(std::string_view Sql) {
  size_t i = 0;
  while (i < Sql.size() && (Sql[i] == ' ' || Sql[i] == '\t' || Sql[i] == '\r' || Sql[i] == '\n' || Sql[i] == '(')) ++i;
  const auto starts = [&](std::string_view Word) {
    if (Sql.size() - i < Word.size()) return false;
    for (size_t k = 0; k < Word.size(); ++k)
      if ((Sql[i + k] & ~0x20) != Word[k]) return false;
    return true;
  };
  return starts("SELECT") || starts("WITH") || starts("SHOW");
}

// Adds the time since its start to the reads' or the writes' total.
class TStatementClock {
public:
  explicit TStatementClock(std::string_view Sql) : FRead(IsRead(Sql)), FStart(std::chrono::steady_clock::now()) {
    GStatements.fetch_add(1, std::memory_order_relaxed);
  }
  ~TStatementClock() {
    const auto ns = static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - FStart).count());
    (FRead ? GReadNs : GWriteNs).fetch_add(ns, std::memory_order_relaxed);
    (FRead ? GReads : GWrites).fetch_add(1, std::memory_order_relaxed);
  }

private:
  bool FRead;
  std::chrono::steady_clock::time_point FStart;
};

}  // namespace

TMySqlStatementTimes MySqlStatementTimes() {
  return {GReadNs.load(), GWriteNs.load(), GReads.load(), GWrites.load(), GStatements.load(), GRowsChanged.load()};
}

void TKwMySqlBackend::Query(const std::string& Sql) {
  if (!FConn) {
    FLastError = "Pas de connexion à la base de données";
    throw EDatabaseError(FLastError);
  }
  FLastError.clear();
  const TStatementClock clock(Sql);
  if (FApi->real_query(FConn, Sql.data(), Sql.size()) != 0) Fail(Sql);
}

TKwDbResult TKwMySqlBackend::Execute(const TSqlText& Statement) {
  const std::string& Sql = Statement.Str();
  Query(Sql);
  TKwDbResult result;
  for (;;) {
    if (MYSQL_RES* res = FApi->store_result(FConn)) {
      unsigned n = FApi->num_fields(res);
      result.Rows.clear();
      result.Nulls.clear();
      result.Columns = ColumnsOf(FApi->fetch_fields(res), n);
      while (MYSQL_ROW row = FApi->fetch_row(res)) {
        unsigned long* lengths = FApi->fetch_lengths(res);
        std::vector<std::string> r(n);
        std::vector<bool> nulls;
        for (unsigned i = 0; i < n; ++i)
          if (row[i]) {
            r[i].assign(row[i], lengths[i]);
          } else {
            nulls.resize(n);
            nulls[i] = true;
          }
        result.Rows.push_back(std::move(r));
        result.Nulls.push_back(std::move(nulls));
      }
      FApi->free_result(res);
    } else if (FApi->field_count(FConn) != 0) {
      Fail(Sql);
    } else {
      result.RowsAffected = static_cast<int64_t>(FApi->affected_rows(FConn));
      if (result.RowsAffected > 0) GRowsChanged.fetch_add(static_cast<uint64_t>(result.RowsAffected), std::memory_order_relaxed);
      if (uint64_t id = FApi->insert_id(FConn)) result.LastInsertId = id;
    }
    if (!NextResult(Sql)) break;
  }
  return result;
}

bool TKwMySqlBackend::NextResult(const std::string& Sql) {
  int next = FApi->next_result(FConn);
  if (next > 0) Fail(Sql);
  if (next == 0) GStatements.fetch_add(1, std::memory_order_relaxed);
  return next == 0;
}

void TKwMySqlBackend::DropNextResults(const std::string& Sql) {
  while (NextResult(Sql))
    if (MYSQL_RES* more = FApi->use_result(FConn)) FApi->free_result(more);
}

std::vector<TKwDbColumnInfo> TKwMySqlBackend::Select(const TSqlText& Statement, TKwDbRows& Rows,
                                                     const std::vector<TKwDbValueUse>& Uses) {
  const std::string& Sql = Statement.Str();
  std::vector<TKwDbColumnInfo> columns;
  if (ReadsPrepared(Uses))
    if (std::unique_ptr<TKwDbRowCursor> c = OpenPrepared(Sql, Rows, Uses, columns)) {
      while (c->Fetch(SIZE_MAX)) {
      }
      return columns;
    }
  Query(Sql);
  Rows.Reset(0);
  for (;;) {
    if (MYSQL_RES* res = FApi->use_result(FConn)) {
      unsigned n = FApi->num_fields(res);
      columns = ColumnsOf(FApi->fetch_fields(res), n);
      Rows.Reset(n);
      while (MYSQL_ROW row = FApi->fetch_row(res)) Rows.Add(row, FApi->fetch_lengths(res));
      // A row that did not come whole ends the result early.
      bool cut = FApi->errno_(FConn) != 0;
      FApi->free_result(res);
      if (cut) Fail(Sql);
    } else if (FApi->field_count(FConn) != 0) {
      Fail(Sql);
    }
    if (!NextResult(Sql)) break;
  }
  return columns;
}

namespace {

// How a column of a result reads as a prepared statement: as a double, a
// 64-bit integer (kept binary, or written as its text: what the text
// protocol sends), or its bytes; kNone when its text would differ (dates,
// FLOAT, zero-filled numbers, bits).
enum TBound { kNone, kDouble, kInt64, kInteger, kBytes };

TBound BoundOf(const MYSQL_FIELD& F, TKwDbValueUse Use) {
  switch (F.type) {
    case MYSQL_TYPE_DOUBLE: return Use == vuDouble ? kDouble : kNone;
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_LONGLONG:
      if (F.flags & ZEROFILL_FLAG) return kNone;
      return Use == vuInt64 ? kInt64 : kInteger;
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:
    case MYSQL_TYPE_VARCHAR:
    case MYSQL_TYPE_VAR_STRING:
    case MYSQL_TYPE_STRING:
    case MYSQL_TYPE_ENUM:
    case MYSQL_TYPE_SET:
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_BLOB: return kBytes;
    default: return kNone;
  }
}

// Bytes a text column's buffer starts with; a longer value is fetched whole.
constexpr unsigned long kTextBuffer = 1024;

// A whole number fetched at its column's own width, which the engine
// copies without a conversion.
enum_field_types IntegerBuffer(enum_field_types Type) {
  switch (Type) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_LONGLONG: return Type;
    default: return MYSQL_TYPE_LONG;  // INT and MEDIUMINT
  }
}

// The value of a whole number fetched by IntegerBuffer, widened by its sign
// (an unsigned BIGINT keeps its 64 bits).
int64_t IntegerOf(const MYSQL_BIND& B, const char* P) {
  auto widen = [&](auto s, auto u) -> int64_t {
    std::memcpy(&s, P, sizeof s);
    std::memcpy(&u, P, sizeof u);
    return B.is_unsigned ? static_cast<int64_t>(u) : static_cast<int64_t>(s);
  };
  switch (B.buffer_type) {
    case MYSQL_TYPE_TINY: return widen(int8_t(), uint8_t());
    case MYSQL_TYPE_SHORT: return widen(int16_t(), uint16_t());
    case MYSQL_TYPE_LONG: return widen(int32_t(), uint32_t());
    default: return widen(int64_t(), uint64_t());
  }
}

}  // namespace

// The rows of a statement's first result as the engine sends them; the
// other results, if any, are read and dropped at its end.
class TKwMySqlTextCursor : public TKwDbRowCursor {
public:
  TKwMySqlTextCursor(TKwMySqlBackend& Db, std::string Sql, MYSQL_RES* Res, TKwDbRows& Rows)
      : FDb(Db), FSql(std::move(Sql)), FRes(Res), FRows(Rows) {}
  ~TKwMySqlTextCursor() override {
    try {
      End();
    } catch (const std::exception&) {
    }
  }
  bool Fetch(size_t MaxRows) override {
    TMySqlApi& api = *FDb.FApi;
    for (size_t n = 0; FRes && n < MaxRows; ++n) {
      MYSQL_ROW row = api.fetch_row(FRes);
      if (!row) {
        End();
        return false;
      }
      FRows.Add(row, api.fetch_lengths(FRes));
    }
    return FRes != nullptr;
  }

private:
  void End() {
    if (!FRes) return;
    TMySqlApi& api = *FDb.FApi;
    // A row that did not come whole ends the result early.
    bool cut = api.errno_(FDb.FConn) != 0;
    api.free_result(FRes);
    FRes = nullptr;
    if (cut) FDb.Fail(FSql);
    FDb.DropNextResults(FSql);
  }
  TKwMySqlBackend& FDb;
  std::string FSql;
  MYSQL_RES* FRes;
  TKwDbRows& FRows;
};

// The rows of a prepared statement, its values bound as BoundOf tells.
class TKwMySqlPreparedCursor : public TKwDbRowCursor {
public:
  TKwMySqlPreparedCursor(TKwMySqlBackend& Db, const std::string& Sql, TKwDbRows& Rows)
      : FDb(Db), FApi(*Db.FApi), FSql(Sql), FRows(Rows) {}
  ~TKwMySqlPreparedCursor() override {
    if (FMeta) FApi.free_result(FMeta);
    if (FStmt) FApi.stmt_close(FStmt);
  }
  // Prepares and runs the statement: false (nothing read) when it does not
  // read the same this way.
  bool Open(const std::vector<TKwDbValueUse>& Uses, std::vector<TKwDbColumnInfo>& Columns);
  bool Fetch(size_t MaxRows) override;

private:
  [[noreturn]] void Fail() {
    FDb.NoteError(FApi.stmt_error(FStmt));
    FDb.Raise(FSql);
  }
  TKwMySqlBackend& FDb;
  TMySqlApi& FApi;
  std::string FSql;
  TKwDbRows& FRows;
  MYSQL_STMT* FStmt = nullptr;
  MYSQL_RES* FMeta = nullptr;
  bool FDone = false;
  unsigned FN = 0;
  std::vector<TBound> FBound;
  std::vector<MYSQL_BIND> FBinds;
  std::vector<std::string> FBuffers;
  std::vector<unsigned long> FLengths;
  std::vector<my_bool> FNulls, FErrors;
  std::vector<std::array<char, 24>> FNumbers;  // a whole number's text, or a widened one
  std::vector<const char*> FValues;
  std::vector<unsigned long> FSizes;
};

bool TKwMySqlPreparedCursor::Open(const std::vector<TKwDbValueUse>& Uses, std::vector<TKwDbColumnInfo>& Columns) {
  FStmt = FApi.stmt_init(FDb.FConn);
  if (!FStmt) return false;
  // A statement the engine does not prepare runs as text, which tells its error.
  if (FApi.stmt_prepare(FStmt, FSql.data(), FSql.size()) != 0 || FApi.stmt_param_count(FStmt) != 0) return false;
  FMeta = FApi.stmt_result_metadata(FStmt);
  if (!FMeta) return false;
  const unsigned n = FN = FApi.num_fields(FMeta);
  const MYSQL_FIELD* fields = FApi.fetch_fields(FMeta);
  FBound.resize(n);
  for (unsigned c = 0; c < n; ++c) {
    FBound[c] = BoundOf(fields[c], c < Uses.size() ? Uses[c] : vuText);
    if (FBound[c] == kNone) return false;
  }
  FBinds.resize(n);
  FBuffers.resize(n);
  FLengths.resize(n);
  FNulls.resize(n);
  FErrors.resize(n);
  FNumbers.resize(n);
  FValues.resize(n);
  FSizes.resize(n);
  for (unsigned c = 0; c < n; ++c) {
    MYSQL_BIND& b = FBinds[c];
    std::memset(&b, 0, sizeof b);
    b.length = &FLengths[c];
    b.is_null = &FNulls[c];
    b.error = &FErrors[c];
    if (FBound[c] == kBytes) {
      FBuffers[c].resize(std::min<unsigned long>(std::max<unsigned long>(fields[c].length, 16), kTextBuffer));
      b.buffer_type = MYSQL_TYPE_STRING;
    } else {
      FBuffers[c].resize(8);
      b.buffer_type = FBound[c] == kDouble ? MYSQL_TYPE_DOUBLE : IntegerBuffer(fields[c].type);
      b.is_unsigned = (fields[c].flags & UNSIGNED_FLAG) != 0;
    }
    b.buffer = FBuffers[c].data();
    b.buffer_length = FBuffers[c].size();
  }
  if (FApi.stmt_bind_result(FStmt, FBinds.data()) != 0) return false;
  {
    const TStatementClock clock(FSql);
    if (FApi.stmt_execute(FStmt) != 0) Fail();
  }
  Columns = ColumnsOf(fields, n);
  FRows.Reset(n);
  for (unsigned c = 0; c < n; ++c)
    if (FBound[c] == kDouble || FBound[c] == kInt64) FRows.SetBinary(c, FBound[c] == kDouble ? vuDouble : vuInt64);
  return true;
}

bool TKwMySqlPreparedCursor::Fetch(size_t MaxRows) {
  const unsigned n = FN;
  for (size_t got = 0; !FDone && got < MaxRows; ++got) {
    int r = FApi.stmt_fetch(FStmt);
    if (r == MYSQL_NO_DATA) {
      FDone = true;
      break;
    }
    if (r == 1) Fail();
    for (unsigned c = 0; c < n; ++c) {
      if (FNulls[c]) {
        FValues[c] = nullptr;
        continue;
      }
      const char* p = FBuffers[c].data();
      switch (FBound[c]) {
        case kDouble: FSizes[c] = 8; break;
        case kInt64:
          if (FBinds[c].buffer_type != MYSQL_TYPE_LONGLONG) {
            const int64_t v = IntegerOf(FBinds[c], p);
            std::memcpy(FNumbers[c].data(), &v, 8);
            p = FNumbers[c].data();
          }
          FSizes[c] = 8;
          break;
        case kInteger: {
          const int64_t v = IntegerOf(FBinds[c], p);
          auto w = FBinds[c].is_unsigned ? std::to_chars(FNumbers[c].data(), FNumbers[c].data() + 24, static_cast<uint64_t>(v))
                                         : std::to_chars(FNumbers[c].data(), FNumbers[c].data() + 24, v);
          p = FNumbers[c].data();
          FSizes[c] = static_cast<unsigned long>(w.ptr - FNumbers[c].data());
          break;
        }
        default:
          if (FLengths[c] > FBuffers[c].size()) {
            // A long text: fetched again whole into a buffer of its size.
            std::string whole(FLengths[c], '\0');
            MYSQL_BIND b = FBinds[c];
            b.buffer = whole.data();
            b.buffer_length = whole.size();
            if (FApi.stmt_fetch_column(FStmt, &b, c, 0) != 0) Fail();
            FBuffers[c] = std::move(whole);
            FBinds[c].buffer = FBuffers[c].data();
            FBinds[c].buffer_length = FBuffers[c].size();
            FApi.stmt_bind_result(FStmt, FBinds.data());
            p = FBuffers[c].data();
          }
          FSizes[c] = FLengths[c];
      }
      FValues[c] = p;
    }
    FRows.Add(FValues.data(), FSizes.data());
  }
  return !FDone;
}

bool TKwMySqlBackend::ReadsPrepared(const std::vector<TKwDbValueUse>& Uses) const {
  return FConn && FApi->HasStatements() && std::find(Uses.begin(), Uses.end(), vuDouble) != Uses.end();
}

std::unique_ptr<TKwDbRowCursor> TKwMySqlBackend::OpenPrepared(const std::string& Sql, TKwDbRows& Rows,
                                                              const std::vector<TKwDbValueUse>& Uses,
                                                              std::vector<TKwDbColumnInfo>& Columns) {
  auto c = std::make_unique<TKwMySqlPreparedCursor>(*this, Sql, Rows);
  if (!c->Open(Uses, Columns)) return nullptr;
  return c;
}

std::unique_ptr<TKwDbRowCursor> TKwMySqlBackend::OpenRows(const TSqlText& Statement, TKwDbRows& Rows,
                                                          const std::vector<TKwDbValueUse>& Uses,
                                                          std::vector<TKwDbColumnInfo>& Columns) {
  const std::string& Sql = Statement.Str();
  if (ReadsPrepared(Uses))
    if (std::unique_ptr<TKwDbRowCursor> c = OpenPrepared(Sql, Rows, Uses, Columns)) return c;
  Query(Sql);
  Rows.Reset(0);
  Columns.clear();
  MYSQL_RES* res = FApi->use_result(FConn);
  if (!res) {
    if (FApi->field_count(FConn) != 0) Fail(Sql);
    DropNextResults(Sql);
    return std::make_unique<TKwDbRowCursor>();
  }
  const unsigned n = FApi->num_fields(res);
  Columns = ColumnsOf(FApi->fetch_fields(res), n);
  Rows.Reset(n);
  return std::make_unique<TKwMySqlTextCursor>(*this, Sql, res, Rows);
}

void TKwMySqlBackend::BeginSnapshot() { Execute("START TRANSACTION WITH CONSISTENT SNAPSHOT"); }

void TKwMySqlBackend::BeginTransaction() { Execute("START TRANSACTION"); }
void TKwMySqlBackend::Commit() { Execute("COMMIT"); }
void TKwMySqlBackend::Rollback() { Execute("ROLLBACK"); }

std::vector<std::string> TKwMySqlBackend::Lines(const TSqlText& Sql) {
  std::vector<std::string> lines;
  for (const auto& row : Execute(Sql).Rows) lines.push_back(JoinRow(row));
  return lines;
}

bool TKwMySqlBackend::DatabaseExists(const std::string& Name) {
  return !Execute(Dialect().DatabaseExists(Name)).Rows.empty();
}

void TKwMySqlBackend::CreateDatabase(const std::string& Name) {
  Execute(Dialect().CreateDatabase(Name));
}

void TKwMySqlBackend::UseDatabase(const std::string& Name) {
  SqlIdent(Name);  // a plain name only
  if (!FConn) {
    FLastError = "Pas de connexion à la base de données";
    throw EDatabaseError(FLastError);
  }
  if (FApi->select_db(FConn, Name.c_str()) != 0) Fail(std::string());
  FDatabase = Name;
}

std::vector<std::string> TKwMySqlBackend::ListTables() { return Lines(Dialect().ListTables()); }

std::vector<std::string> TKwMySqlBackend::ListFields(const std::string& Table) {
  return Lines(Dialect().ListFields(KnownTable(Table)));
}

std::vector<std::string> TKwMySqlBackend::ListIndexes(const std::string& Table) {
  return Lines(Dialect().ListIndexes(KnownTable(Table)));
}
