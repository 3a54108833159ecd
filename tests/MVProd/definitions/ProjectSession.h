// The project's tables through the data session: the table objects served
// by the application server in the test process, their descriptors
// registered from the client dictionary, the schema of the project database
// made once per test program, and rows posted through the session.
#pragma once

#include <filesystem>
#include <set>

#include "../../TavVcl/session/SessionServer.h"
#include "MVProdProject.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/server/KwClientDico.h"
#include "TavVcl/server/KwDicoSchema.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwRtDescriptors.h"
#include "TavVcl/session/KwRtTables.h"
#include "platform/gui/DialogHooks.h"
#include "platform/rtl/Classes.h"

namespace mvtest {

// The project of the test program, the same for each of its tests: its
// table objects written once into a folder that each test copies, and its
// schema made once on the embedded server, each test's rows removed after
// it (the tables emptied, their identifiers starting at 1 again). A test
// that changes the structure (a statement that creates, alters, drops or
// renames anything) has the database dropped, and the next test makes it
// again.
class TSharedProject {
public:
  static TSharedProject& Instance() {
    static TSharedProject project;
    return project;
  }
  const std::string& Name() const { return FName; }

  // Copies the project's table objects, and the enumerations their
  // columns name, into Folder, the project folder of a test.
  void CopyTablesTo(const std::string& Folder) {
    if (!FTablesMade) {
      tavtest::TempDir source;
      CopyProject(source);
      auto from = TKwServerDico::Open(source.Path(), "MVProd");
      auto to = TKwServerDico::Open(FTables.Path(), FName);
      for (const TKwDicoHeader& h : from->List()) {
        if (h.Kind != dcTable && h.Kind != dcEnum) continue;
        TKwDicoHeader header;
        std::vector<std::string> infos;
        from->Read(h.Key, header, infos);
        to->Write(header, infos);
      }
      FTablesMade = true;
    }
    std::filesystem::copy(FTables.File(FName), Folder, std::filesystem::copy_options::recursive);
  }

  bool SchemaMade() const { return FSchemaMade; }
  // The schema was just made: what the tests start from.
  void SchemaCreated() {
    MYSQL* conn = tavtest::EmbeddedServer::Instance().Connect();
    FTableNames.clear();
    for (const auto& row : Tables(conn)) FTableNames.insert(row[0]);
    FCounters = StructureCounters(conn);
    tavtest::EmbeddedServer::Instance().Api().close(conn);
    FSchemaMade = true;
  }

  // After a test, once its server has stopped: its rows removed, or the
  // database dropped when the test changed its structure or the rows could
  // not be removed.
  void Reset() {
    TMySqlApi& api = tavtest::EmbeddedServer::Instance().Api();
    MYSQL* conn = tavtest::EmbeddedServer::Instance().Connect();
    struct TClose {
      TMySqlApi& Api;
      MYSQL* Conn;
      ~TClose() { Api.close(Conn); }
    } close{api, conn};
    const bool made = FSchemaMade;
    FSchemaMade = false;
    try {
      // A lock that a connection left fails the test instead of the run.
      MySqlExec(api, conn, "SET SESSION lock_wait_timeout = 30");
      if (made && StructureCounters(conn) == FCounters && RemoveRows(api, conn)) {
        FCounters = StructureCounters(conn);
        FSchemaMade = true;
        return;
      }
    } catch (const std::exception&) {
      MySqlExec(api, conn, (TSqlText("DROP DATABASE IF EXISTS ") + SqlIdent(FName)).Str());
      throw;
    }
    MySqlExec(api, conn, (TSqlText("DROP DATABASE IF EXISTS ") + SqlIdent(FName)).Str());
  }

private:
  TSharedProject() = default;
  TSqlText Qualified(const std::string& Table) const { return SqlIdent(FName + "." + Table); }
  // Empties the tables that a test used: those with a row, and those whose
  // next identifier moved (a row posted then removed, a transaction rolled
  // back). False when the database's tables are not the schema's.
  bool RemoveRows(TMySqlApi& Api, MYSQL* Conn) {
    std::set<std::string> names, used;
    TSqlText probes;
    for (const auto& row : Tables(Conn)) {
      names.insert(row[0]);
      if (row[1] != "BASE TABLE") continue;
      if (!row[2].empty() && row[2] != "1") used.insert(row[0]);
      if (!probes.Empty()) probes += " UNION ALL ";
      probes += SqlFormat("(SELECT %s FROM %s LIMIT 1)", {row[0], Qualified(row[0])}, deMySql);
    }
    if (names != FTableNames) return false;
    if (!probes.Empty())
      for (const auto& row : MySqlQueryAll(Api, Conn, probes.Str())) used.insert(row[0]);
    for (const std::string& t : used) MySqlExec(Api, Conn, (TSqlText("TRUNCATE TABLE ") + Qualified(t)).Str());
    return true;
  }
  // The database's tables and views: name, type, next identifier.
  tavtest::Rows Tables(MYSQL* Conn) const {
    return MySqlQueryAll(tavtest::EmbeddedServer::Instance().Api(), Conn,
                         SqlFormat("SELECT TABLE_NAME, TABLE_TYPE, AUTO_INCREMENT FROM information_schema.TABLES "
                                   "WHERE TABLE_SCHEMA = %s",
                                   {FName}, deMySql)
                             .Str());
  }
  // The server's counts of the statements that change a structure. Those
  // that create or drop a database are left out: other fixtures make theirs,
  // and the project's tables are compared by name.
  static std::string StructureCounters(MYSQL* Conn) {
    std::string text;
    for (const auto& row : MySqlQueryAll(tavtest::EmbeddedServer::Instance().Api(), Conn,
                                         "SELECT VARIABLE_NAME, VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS "
                                         "WHERE VARIABLE_NAME REGEXP '^COM_(ALTER|CREATE|DROP|RENAME)_' AND "
                                         "VARIABLE_NAME NOT IN ('COM_CREATE_DB', 'COM_DROP_DB') "
                                         "ORDER BY VARIABLE_NAME"))
      text += row[0] + "=" + row[1] + ";";
    return text;
  }

  std::string FName = tavtest::UniqueDatabaseName("mvsession");
  tavtest::TempDir FTables;
  bool FTablesMade = false;
  bool FSchemaMade = false;
  std::set<std::string> FTableNames;
  std::string FCounters;
};

class ProjectSessionTest : public sesstest::SessionServerTest {
protected:
  ProjectSessionTest() { Project = TSharedProject::Instance().Name(); }
  void SetUp() override {
    // The project's table objects served by the server for this project.
    TSharedProject::Instance().CopyTablesTo(Projects.File(Project));
    sesstest::SessionServerTest::SetUp();
    // The client dictionary on a connection of its own.
    Dico.SetSocket(Connect());
    ASSERT_EQ(TransparentLoginProject(Dico.Socket(), "jdupont", "pw", "Project", Project), 0);
    ASSERT_EQ(Dico.Load(), 0);
    ASSERT_EQ(KwRtRegisterDicoTables(Dico, &App), mvtest::ProjectTableCount());
    // A database on another server than the embedded one is made for its
    // test alone.
    if (!SharedSchema() || !TSharedProject::Instance().SchemaMade()) {
      for (int i = 0; i < Dico.GetCount(); ++i)
        if (auto* t = dynamic_cast<TKwTblObject*>(Dico.Get(i)))
          for (const TSqlText& s : TableSchemaStatements(*t, deMySql)) Exec(s.Str());
      if (SharedSchema()) TSharedProject::Instance().SchemaCreated();
    }
    PAR_S.PutItem("USER_STAMP", "JDUPO");
    PAR_S.PutItem("USER_CODE", "JD");
    PAR_S.PutItem("GP_SOCID", "1");
    PAR_S.PutItem("GP_SITID", "1");
  }
  void TearDown() override {
    KwRtFreeRegistries();
    sesstest::SessionServerTest::TearDown();
    if (SharedSchema()) TSharedProject::Instance().Reset();
  }
  // The project's database is the embedded server's, whose schema the
  // program's tests share.
  bool SharedSchema() const { return !OnLoopback && OnServer.Socket.empty() && OnServer.Host.empty(); }
  // A new row of Sql's table posted with the values Name=Value; its key.
  uint64_t Insert(const TSqlText& Sql, const std::vector<std::pair<std::string, std::string>>& Values) {
    TKwCustomQuery q(nullptr);
    q.SocSitRules = true;
    EXPECT_EQ(q.OpenQuery(Sql), 0);
    q.Insert();
    for (const auto& [name, value] : Values) q.Field(name)->SetAsString(value);
    q.Post();
    EXPECT_EQ(q.State, dsBrowse);
    return q.LastPostID;
  }
  // The columns Fields (full names) of table Name through its left joins,
  // ordered by Order.
  std::unique_ptr<TKwCustomQuery> Open(const std::string& Name, const std::vector<std::string>& Fields,
                                       const std::string& Order) {
    auto* table = dynamic_cast<TKwTblObject*>(Dico.ItemByName(Name, dcTable));
    EXPECT_NE(table, nullptr) << Name;
    TStringList fields;
    for (const std::string& f : Fields) fields.Add(f.substr(4));
    std::string columns, from;
    table->BuildSqlSelect(&fields, columns, from);
    auto q = std::make_unique<TKwCustomQuery>(nullptr);
    EXPECT_EQ(q->OpenQuery(TSqlText::Trusted("SELECT " + columns + " FROM " + from + " ORDER BY " + Order)), 0);
    return q;
  }
  static std::string Text(TKwCustomQuery& Q, const std::string& Field) { return Q.Field(Field)->GetAsString(); }
  // The rows of Sql through the session, as texts.
  static tavtest::Rows Sel(const std::string& Sql) {
    std::unique_ptr<TKwQuery> q = QueryExec(TSqlText::Trusted(Sql));
    tavtest::Rows rows(q->RowCount);
    for (int r = 0; r < q->RowCount; ++r)
      for (int c = 0; c < q->ColCount; ++c) rows[r].push_back(q->GetValues(c, r));
    return rows;
  }
  TComponent App{nullptr};
  TKwClientDico Dico;
};

// Writes Value into the column Column of the one row Sql selects, through
// the row's field: a blob's content is kept by the server apart from the
// row, so that an UPDATE of the column would only change its reference.
inline void SetBlobText(const TSqlText& Sql, const std::string& Column, const std::string& Value) {
  TKwCustomQuery q(nullptr);
  ASSERT_EQ(q.OpenQuery(Sql), 0);
  ASSERT_EQ(q.GetReccount(), 1);
  ASSERT_TRUE(q.Edit());
  q.Field(Column)->SetAsString(Value);
  q.Post();
  ASSERT_EQ(q.State, dsBrowse);
}

// The same, with the message boxes of the session kept in Boxes instead of shown.
class ProjectSessionBoxesTest : public ProjectSessionTest {
protected:
  void SetUp() override {
    ProjectSessionTest::SetUp();
    TDialogHooks hooks = DialogHooks();
    hooks.MessageBox = [this](const TMessageBoxRequest& R) {
      Boxes.push_back(R.Text);
      return 0;
    };
    SavedHooks = SetDialogHooks(hooks);
  }
  void TearDown() override {
    SetDialogHooks(SavedHooks);
    ProjectSessionTest::TearDown();
  }
  TDialogHooks SavedHooks;
  std::vector<std::string> Boxes;
};

}  // namespace mvtest
