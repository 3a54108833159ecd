// A query whose column list holds a sub-select with its own FROM, against
// the application server in this process and the embedded MariaDB server:
// it opens, pages past its first buffer and posts, and the statements the
// client derives from it (the identifiers reloaded after a moved row, the
// auto-calculated controls' request) take the FROM of the query itself.
#include <gtest/gtest.h>

#include "SessionServer.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/Format.h"

namespace {
namespace subselect_test {

constexpr int kRows = 200;

class SubSelectOnServer : public sesstest::SessionServerTest {
protected:
  void SetUp() override {
    sesstest::SessionServerTest::SetUp();
    // Articles 1..kRows: ART_NUM = n, ART_CODE "C" + n; the prices' highest is 9.
    Exec("CREATE TABLE TBLarticle (ART_ID INT AUTO_INCREMENT PRIMARY KEY, ART_CODE CHAR(15), ART_NUM INT)");
    std::string values;
    for (int i = 1; i <= kRows; ++i) values += Format("%s(\"C%d\",%d)", {i > 1 ? "," : "", i, i});
    Exec("INSERT INTO TBLarticle (ART_CODE, ART_NUM) VALUES " + values);
    Exec("CREATE TABLE TBLprix (PRI_ID INT AUTO_INCREMENT PRIMARY KEY, PRI_VAL INT)");
    Exec("INSERT INTO TBLprix (PRI_VAL) VALUES (5), (9)");
  }
  static constexpr char kSql[] =
      "SELECT ART_ID, ART_CODE, ART_NUM, (SELECT MAX(PRI_VAL) FROM TBLprix) AS ART_PMAX FROM TBLarticle";
  static int Num(TKwCustomQuery& Q) { return Q.Field("ART_NUM")->GetAsInteger(); }
};

TEST_F(SubSelectOnServer, AMovedRowIsFoundAgainAmongTheReloadedIdentifiers) {
  TKwCustomQuery q(nullptr);
  q.VisualMode = true;
  q.SetWhereClause("ART_NUM>0");
  q.SetOrderClause("ART_NUM");
  ASSERT_EQ(q.OpenQuery(TSqlText(kSql)), 0);
  EXPECT_EQ(q.TableName, "TBLarticle");
  EXPECT_EQ(q.Field("ART_PMAX")->GetAsInteger(), 9);
  ASSERT_FALSE(q.AllReceived);
  q.Skip(q.Capacity);  // past the first buffer
  const int row = q.Capacity + 1;
  ASSERT_EQ(Num(q), row);
  const uint64_t id = q.GetID();
  // The ordering column changes: the row moves last, and the identifiers
  // are read again in the new order.
  ASSERT_TRUE(q.Edit());
  q.Field("ART_NUM")->SetAsInteger(kRows + 1);
  q.Post();
  ASSERT_EQ(q.State, dsBrowse);
  EXPECT_EQ(q.RecCount, kRows);
  EXPECT_EQ(q.CurrentRow, kRows);
  EXPECT_EQ(q.GetID(), id);
  EXPECT_EQ(Num(q), kRows + 1);
  EXPECT_EQ(q.Field("ART_PMAX")->GetAsInteger(), 9);
  q.Go(row);
  EXPECT_EQ(Num(q), row + 1);
  EXPECT_EQ(One(TSqlText::Trusted("SELECT ART_NUM FROM TBLarticle WHERE ART_ID=" + std::to_string(id))),
            std::to_string(kRows + 1));
}

TEST_F(SubSelectOnServer, AnAutoCalculatedTotalFollowsThePostedRow) {
  TForm form(nullptr);
  TKwTable t(&form);
  auto* total = new TKwDbAutoCalc(&form);
  total->SetParent(&form);
  total->SetDataSource(&t);
  total->SetExpression("SUM(ART_NUM)");
  ASSERT_EQ(t.OpenQuery(TSqlText(kSql)), 0);
  const int sum = kRows * (kRows + 1) / 2;
  EXPECT_EQ(total->GetText(), std::to_string(sum));
  t.Skip(t.Capacity);
  ASSERT_EQ(Num(t), t.Capacity + 1);
  ASSERT_TRUE(t.Edit());
  t.Field("ART_NUM")->SetAsInteger(Num(t) + 1000);
  t.Post();
  ASSERT_EQ(t.State, dsBrowse);
  EXPECT_EQ(total->GetText(), std::to_string(sum + 1000));
  EXPECT_EQ(t.Field("ART_PMAX")->GetAsInteger(), 9);
}

}  // namespace subselect_test
}  // namespace
