// The filter expression of a browse's columns on both engines' dialects,
// and the visibility handler that lets a detail shown on a page follow its
// master.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "TavVcl/controls/KwCtrls.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwFieldInfo.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwRtTables.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"

namespace {

class TFilterItem : public TKwRtTblItem {
public:
  TFilterItem() : TKwRtTblItem(nullptr) {}
  void GetFieldInfo(const std::string& Bare, TKwRtFieldInfo& Info) override {
    Info.FieldType = Bare == "NOTE" ? ftBlob : ftChar;
  }
};

class BrowseFilter : public ::testing::Test {
protected:
  void SetUp() override {
    Saved = KwTblManager;
    KwTblManager = &Manager;
    Manager.RegisterItem("Tbl00001", "TBLarticle", "ART_", &Article);
    Manager.RegisterItem("Tbl00002", "TBLclient", "CLI_", &Client);
  }
  void TearDown() override { KwTblManager = Saved; }
  TKwTblManager Manager;
  TKwTblManager* Saved = nullptr;
  TFilterItem Article, Client;
};

TEST_F(BrowseFilter, ColumnsJoinedInEachDialect) {
  const std::string sql =
      "SELECT LJ1.CLI_CODE AS ART_CLICODE, TBLarticle.ART_ID, TBLarticle.ART_CODE, TBLarticle.ART_LIB1, "
      "UPPER(TBLarticle.ART_LIB2) AS ART_LIBUP, CONCAT(TBLarticle.ART_A, ',', TBLarticle.ART_B), "
      "IFNULL(CONCAT(TBLarticle.ART_A, TBLarticle.ART_B), 'x') AS ART_AB, TBLarticle.ART_NOTE, ART_PLAIN, "
      "TBLarticle.ART_CLI_ID, LJ1.CLI_NOTE AS ART_CLI_NOTE, LJ1.CLI_NAME AS ART_CLI_NAME FROM TBLarticle LEFT JOIN TBLclient LJ1 ON LJ1.CLI_ID = TBLarticle.ART_CLI_ID "
      "WHERE TBLarticle.ART_CODE > 'A' ORDER BY TBLarticle.ART_CODE LIMIT 10";
  const struct {
    std::vector<std::string> Columns;
    const char *MySql, *SqlServer;
  } cases[] = {
      // A shown code and description, as the navigator searches them.
      {{"ART_ID", "ART_CODE", "ART_LIB1"},
       "CONCAT('|',IFNULL(TBLarticle.ART_CODE,''),'|',IFNULL(TBLarticle.ART_LIB1,''))",
       "N'|'+COALESCE(CONVERT(NVARCHAR(MAX),TBLarticle.ART_CODE),N'')+N'|'+"
       "COALESCE(CONVERT(NVARCHAR(MAX),TBLarticle.ART_LIB1),N'')"},
      // Calculated columns by their alias; the first column of the list counts too.
      {{"ART_LIBUP", "ART_AB", "ART_CLICODE"},
       "CONCAT('|',IFNULL(UPPER(TBLarticle.ART_LIB2),''),'|',IFNULL(IFNULL(CONCAT(TBLarticle.ART_A, "
       "TBLarticle.ART_B), 'x'),''),'|',IFNULL(LJ1.CLI_CODE,''))",
       nullptr},
      // Columns of a linked table take their type from its descriptor (CLI_NOTE
      // is a blob); a bare name is its own expression.
      {{"ART_CLI_NAME", "ART_CLI_NOTE", "ART_PLAIN"},
       "CONCAT('|',IFNULL(LJ1.CLI_NAME,''),'|',IFNULL(ART_PLAIN,''))", nullptr},
      // Identifiers, blobs, names without "_", unknown prefixes and columns the
      // list does not hold stay out.
      {{"ART_ID", "ART_CLI_ID", "ART_NOTE", "CODE", "", "XYZ_CODE", "ART_NONE", "ZCALCZ1"}, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Columns.front());
    EXPECT_EQ(ExprFilterColumns(sql, c.Columns, deMySql).Str(), c.MySql);
    if (c.SqlServer) EXPECT_EQ(ExprFilterColumns(sql, c.Columns, deSqlServer).Str(), c.SqlServer);
  }
  EXPECT_EQ(ExprFilterColumns("not a select", {"ART_CODE"}, deMySql).Str(), "");
}

// A detail that counts the times it was told to follow its master.
class TCountingDetail : public TKwTable {
public:
  using TKwTable::TKwTable;
  void MasterChanged(bool Force, bool Refresh) override {
    if (!Force && Refresh) ++Follows;
  }
  int Follows = 0;
};

TEST_F(BrowseFilter, ShowingAPageTurnsItsHiddenDetailsOn) {
  // As the run time's start installs it.
  auto saved = std::exchange(DbVisibleChanging, DbVisibleChanged);
  TForm* form = TForm::CreateNew(nullptr);
  form->SetBounds(0, 0, 400, 300);
  auto* pages = new TKwPageControl(form);
  pages->SetParent(form);
  pages->SetBounds(0, 0, 400, 300);
  TKwTabSheet* first = pages->NewPage("Fiche");
  TKwTabSheet* second = pages->NewPage("Lignes");
  pages->SetActivePage(first);
  TKwTable master(nullptr);
  TCountingDetail detail(nullptr), editing(nullptr);
  for (TCountingDetail* d : {&detail, &editing}) {
    d->SetMasterSource(&master);
    auto* edit = new TKwDbEdit(form);
    edit->SetParent(second);
    edit->SetBounds(10, 10 + (d == &editing ? 30 : 0), 100, 20);
    edit->SetDataSource(d);
  }
  form->Show();
  for (TCountingDetail* d : {&detail, &editing}) {
    d->CheckAutoDetailUpdate();
    EXPECT_FALSE(d->AutoDetailUpdate);
  }
  editing.State = dsEdit;
  pages->SetActivePage(second);
  EXPECT_TRUE(detail.AutoDetailUpdate);
  EXPECT_EQ(detail.Follows, 1);
  EXPECT_FALSE(editing.AutoDetailUpdate);  // left alone while it edits
  EXPECT_EQ(editing.Follows, 0);
  // Hidden again it stops following; shown again it reads again.
  pages->SetActivePage(first);
  EXPECT_FALSE(detail.AutoDetailUpdate);
  pages->SetActivePage(second);
  EXPECT_EQ(detail.Follows, 2);
  editing.State = dsInactive;
  delete form;
  DbVisibleChanging = saved;
}

}  // namespace
