// The project's tables through the data session: the table objects served
// by the application server in the test process, their descriptors
// registered from the client dictionary, the schema created on the project
// database, and rows posted through the session.
#pragma once

#include "../../TavVcl/session/SessionServer.h"
#include "MVProdProject.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/server/KwClientDico.h"
#include "TavVcl/server/KwDicoSchema.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwRtDescriptors.h"
#include "TavVcl/session/KwRtTables.h"
#include "platform/gui/DialogHooks.h"
#include "platform/rtl/Classes.h"

namespace mvtest {

class ProjectSessionTest : public sesstest::SessionServerTest {
protected:
  void SetUp() override {
    sesstest::SessionServerTest::SetUp();
    // The project's table objects served by the server for this project.
    tavtest::TempDir source;
    mvtest::CopyProject(source);
    auto from = TKwServerDico::Open(source.Path(), "MVProd");
    auto to = TKwServerDico::Open(Projects.Path(), Project);
    for (const TKwDicoHeader& h : from->List()) {
      if (h.Kind != dcTable) continue;
      TKwDicoHeader header;
      std::vector<std::string> infos;
      from->Read(h.Key, header, infos);
      to->Write(header, infos);
    }
    // The client dictionary on a connection of its own.
    Dico.SetSocket(Connect());
    ASSERT_EQ(TransparentLoginProject(Dico.Socket(), "jdupont", "pw", "Project", Project), 0);
    ASSERT_EQ(Dico.Load(), 0);
    ASSERT_EQ(KwRtRegisterDicoTables(Dico, &App), mvtest::ProjectTableCount());
    for (int i = 0; i < Dico.GetCount(); ++i)
      if (auto* t = dynamic_cast<TKwTblObject*>(Dico.Get(i)))
        for (const TSqlText& s : TableSchemaStatements(*t, deMySql)) Exec(s.Str());
    PAR_S.PutItem("USER_STAMP", "JDUPO");
    PAR_S.PutItem("USER_CODE", "JD");
    PAR_S.PutItem("GP_SOCID", "1");
    PAR_S.PutItem("GP_SITID", "1");
  }
  void TearDown() override {
    KwRtFreeRegistries();
    sesstest::SessionServerTest::TearDown();
  }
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
