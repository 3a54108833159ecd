// The query and table data sets against the application server in this
// process and the embedded MariaDB server: a large table opened page by
// page, the last row, a deep seek, the idle fetcher, and a table read from a
// form description.
#include <gtest/gtest.h>

#include "SessionServer.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwIdleQuery.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Streaming.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Threads.h"

namespace {

constexpr int kRows = 100000;

class QueryOnServer : public sesstest::SessionServerTest {
protected:
  // Articles 1..kRows: ART_NUM = n, ART_CODE "C" + n.
  void CreateArticles() {
    Exec("CREATE TABLE TBLarticle (ART_ID INT AUTO_INCREMENT PRIMARY KEY, ART_CODE CHAR(15), ART_NUM INT)");
    for (int first = 1; first <= kRows; first += 10000) {
      std::string values;
      for (int i = first; i < first + 10000; ++i) {
        if (!values.empty()) values += ",";
        values += Format("(\"C%d\",%d)", {i, i});
      }
      Exec("INSERT INTO TBLarticle (ART_CODE, ART_NUM) VALUES " + values);
    }
  }
  static void ExpectRow(TKwCustomQuery& Q, int N) {
    EXPECT_EQ(Q.Field("ART_NUM")->GetAsInteger(), N);
    EXPECT_EQ(Q.Field("ART_CODE")->GetAsString(), "C" + std::to_string(N));
  }
};

TEST_F(QueryOnServer, LargeTablePagesSeeksAndCompletes) {
  CreateArticles();
  const TSqlText sql = "SELECT ART_ID, ART_CODE, ART_NUM FROM TBLarticle ORDER BY ART_NUM";
  TKwCustomQuery q(nullptr);
  ASSERT_EQ(q.OpenQuery(sql), 0);
  // The first page: a buffer of identifiers and rows, not the whole table.
  EXPECT_EQ(q.RecCount, q.Capacity);
  EXPECT_FALSE(q.AllReceived);
  EXPECT_EQ(q.TableName, "TBLarticle");
  EXPECT_EQ(q.Prefix, "ART_");
  EXPECT_EQ(q.IdColumn, 0);
  ExpectRow(q, 1);
  q.Skip(q.Capacity);  // past the known rows
  EXPECT_EQ(q.CurrentRow, q.Capacity + 1);
  ExpectRow(q, q.Capacity + 1);

  EXPECT_TRUE(q.Seek("ART_NUM=73456"));
  EXPECT_EQ(q.CurrentRow, 73456);
  ExpectRow(q, 73456);
  EXPECT_FALSE(q.AllReceived);

  q.GoBottom();
  EXPECT_TRUE(q.AllReceived);
  EXPECT_EQ(q.RecCount, kRows);
  EXPECT_EQ(q.CurrentRow, kRows);
  ExpectRow(q, kRows);
  q.Skip(-1);
  ExpectRow(q, kRows - 1);
  EXPECT_TRUE(q.ReRead());
  ExpectRow(q, kRows - 1);

  // The idle fetcher completes another open of the same result.
  TKwCustomQuery idle(nullptr);
  ASSERT_EQ(idle.OpenQuery(sql), 0);
  ASSERT_FALSE(idle.AllReceived);
  for (int i = 0; i < 1000 && !idle.AllReceived; ++i) CheckSynchronize(20);
  EXPECT_TRUE(idle.AllReceived);
  EXPECT_EQ(idle.RecCount, kRows);
  EXPECT_EQ(idle.RowId(kRows), q.RowId(kRows));
  EXPECT_EQ(q.Close(), 0);
}

// Read in order, each next page is asked for while the current one is
// stored; the idle fetcher's exchanges on the same connection drop such a
// page now and then, which is then asked for again; identifiers that come
// after a window was loaded never leave rows of it unread.
TEST_F(QueryOnServer, EveryRowReadInOrderWhileAnotherThreadUsesTheConnection) {
  CreateArticles();
  const TSqlText sql = "SELECT ART_ID, ART_CODE, ART_NUM FROM TBLarticle ORDER BY ART_NUM";
  TKwCustomQuery idle(nullptr);
  ASSERT_EQ(idle.OpenQuery(sql), 0);
  TKwCustomQuery q(nullptr);
  ASSERT_EQ(q.OpenQuery(sql), 0);
  int wrong = 0, rows = 0;
  for (; !q.Eof; q.Skip(1)) {
    ++rows;
    if (q.Field("ART_NUM")->GetAsInteger() != q.CurrentRow ||
        q.Field("ART_CODE")->GetAsString() != "C" + std::to_string(q.CurrentRow))
      ++wrong;
    if (q.CurrentRow % 5000 == 0) CheckSynchronize(1);
  }
  EXPECT_EQ(rows, kRows);
  EXPECT_EQ(wrong, 0);
  for (int i = 0; i < 1000 && !idle.AllReceived; ++i) CheckSynchronize(20);
  EXPECT_TRUE(idle.AllReceived);
  EXPECT_EQ(q.Close(), 0);
  EXPECT_EQ(idle.Close(), 0);
}

// A form holding one table, read from its description.
class TTableForm : public TComponent {
  TAV_PERSISTENT(TTableForm)
public:
  using TComponent::TComponent;
};
TAV_DEFINE_COMPONENT(TTableForm, TComponent, m) {}

TEST_F(QueryOnServer, TableReadFromAFormDescriptionOpensOnceLoaded) {
  CreateArticles();
  RegisterClasses({&TKwTable::StaticClass(), &TTableForm::StaticClass()});
  TTableForm form(nullptr);
  // Active comes before SqlText: the open waits for the end of the loading.
  ReadComponentFromText(&form, R"(object TableForm: TTableForm
  object TBLarticle: TKwTable
    Active = True
    SqlText = 'SELECT ART_ID, ART_CODE, ART_NUM FROM TBLarticle'
    OrderClause = 'ART_NUM DESC'
    DesignInfo = (106 False 'Tbl17C0F' 'ADR_ID~CDT_ADR_IDCL;~' '' '' False 0)
  end
end
)");
  auto* t = dynamic_cast<TKwTable*>(form.FindComponent("TBLarticle"));
  ASSERT_TRUE(t);
  EXPECT_TRUE(t->Active);
  EXPECT_TRUE(t->VisualMode);
  EXPECT_EQ(t->DesignTableId, "Tbl17C0F");
  EXPECT_EQ(t->DesignLink, "ADR_ID~CDT_ADR_IDCL;~");
  ExpectRow(*t, kRows);
  EXPECT_EQ(t->RecCount, t->Capacity);
  // The idle fetcher completes the table's identifiers too.
  for (int i = 0; i < 1000 && !t->AllReceived; ++i) CheckSynchronize(20);
  EXPECT_TRUE(t->AllReceived);
  EXPECT_EQ(t->RecCount, kRows);
  EXPECT_TRUE(t->Seek("ART_NUM=12345"));
  ExpectRow(*t, 12345);
  uint64_t id = t->GetID();
  // Refresh reopens and comes back to the same record.
  t->Refresh();
  EXPECT_EQ(t->GetID(), id);
  ExpectRow(*t, 12345);
  t->GoBottom();
  ExpectRow(*t, 1);
  t->SetActive(false);
  EXPECT_FALSE(t->Active);
  EXPECT_EQ(t->Handle, 0);
}

}  // namespace
