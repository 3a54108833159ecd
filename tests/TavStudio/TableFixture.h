// The studio's table tools against a real server and a fresh project
// database of the embedded MariaDB server: the studio's dictionary logged in
// as the administrator "jadmin" (its session the data session), a database
// object, table objects written through the dictionary, message boxes
// answered from a script, and files to open recorded.
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "../TavVcl/session/SessionServer.h"
#include "StudioFixture.h"
#include "TavStudio/editors/UTblTools.h"

namespace studiotest {

struct TColumnSpec {
  const char* Name;
  TKwFieldType Type;
  int Size;
  const char* LinkTable = "";  // name of the linked table object
  const char* LinkField = "";
};

class TableTest : public sesstest::SessionServerTest {
protected:
  void SetUp() override {
    AdminSession = true;
    SessionServerTest::SetUp();
    if (IsSkipped()) return;
    KwCtrlsInitialize();
    InitializeRtProcs();
    SavedIni = TAVCLIENT_INI;
    TAVCLIENT_INI = Tmp.File("TavClient.ini");
    std::ofstream(TAVCLIENT_INI) << "[TavClient]\nHost=127.0.0.1\nPort=" << Server->BoundPort() << "\n";
    TDialogHooks hooks = DialogHooks();
    Boxes.Install(hooks);
    SavedHooks = SetDialogHooks(hooks);
    SavedOpen = StudioOpenFile;
    StudioOpenFile = [this](const std::string& F) { Opened.push_back(F); };
    Dico = std::make_unique<TKwClientDico>();
    ASSERT_EQ(Dico->LoginStudio(Project, "jadmin", "pw"), 0);
    SetStudioToolsDico(Dico.get());
    auto db = std::make_unique<TKwDbaObject>(Dico.get());
    db->SetName("DBAdemo");
    ASSERT_EQ(db->Write(), 0);
    Database = Dico->AddObject(std::move(db));
  }
  void TearDown() override {
    if (!IsSkipped()) {
      SetStudioToolsDico(nullptr);
      Dico.reset();
      StudioOpenFile = SavedOpen;
      SetDialogHooks(SavedHooks);
      TAVCLIENT_INI = SavedIni;
    }
    SessionServerTest::TearDown();
  }

  // A table object TBL<name> of prefix Prefix + "_" with an ID column and
  // Columns, written to the server.
  TKwTblObject* AddTable(const std::string& Name, const std::string& Prefix, std::vector<TColumnSpec> Columns,
                         const std::string& Hint = std::string()) {
    auto t = std::make_unique<TKwTblObject>(Dico.get());
    t->SetName("TBL" + Name);
    t->SetHint(Hint);
    t->SetPrefix(Prefix);
    t->SetString(1, Database->Key());
    t->SetString(2, Prefix + "_");
    Columns.insert(Columns.begin(), TColumnSpec{"ID", ftAutoInc, 0});
    int rank = 0;
    for (const TColumnSpec& s : Columns) {
      TKwDbColumn* c = t->NewColumn(s.Name);
      c->FieldType = s.Type;
      c->Size = s.Size;
      c->Rank = ++rank;
      c->Caption = s.Name;
      if (*s.LinkTable) {
        TKwDicoObject* linked = Dico->ItemByName(s.LinkTable, dcTable);
        EXPECT_TRUE(linked) << s.LinkTable;
        if (linked) c->LinkTable = linked->Key();
        c->LinkField = s.LinkField;
      }
    }
    EXPECT_EQ(t->Write(), 0) << Name;
    return static_cast<TKwTblObject*>(Dico->AddObject(std::move(t)));
  }

  // The physical table of Table's stored columns.
  void CreatePhysical(TKwTblObject& Table) {
    std::string sql = "CREATE TABLE " + Table.Name() + " (";
    const std::string prefix = Table.GetString(2);
    for (int i = 0; i < Table.GetColCount(); ++i) {
      const TKwDbColumn& c = *Table.GetColumns(i);
      if (i) sql += ", ";
      if (c.FieldType == ftAutoInc) {
        sql += prefix + "ID INTEGER NOT NULL AUTO_INCREMENT PRIMARY KEY";
        continue;
      }
      std::string type = GetStrFieldTypes(deMySql, c.FieldType);
      if (c.FieldType == ftChar) type += "(" + std::to_string(c.Size) + ")";
      sql += prefix + c.Name + " " + type;
    }
    Exec(sql + ")");
  }

  // Every row of Sql as "a|b|c" lines, through the administrator's connection.
  std::vector<std::string> Rows(const std::string& Sql) {
    std::unique_ptr<TKwQuery> q = QueryExec(TSqlText::Trusted(Sql));
    std::vector<std::string> rows;
    for (int r = 0; r < q->RowCount; ++r) {
      std::string line;
      for (int c = 0; c < q->ColCount; ++c) line += (c ? "|" : "") + q->GetValues(c, r);
      rows.push_back(line);
    }
    return rows;
  }

  tavtest::TempDir Tmp;
  TBoxScript Boxes;
  std::vector<std::string> Opened;
  std::unique_ptr<TKwClientDico> Dico;
  TKwDicoObject* Database = nullptr;

private:
  std::string SavedIni;
  TDialogHooks SavedHooks;
  std::function<void(const std::string&)> SavedOpen;
};

}  // namespace studiotest
