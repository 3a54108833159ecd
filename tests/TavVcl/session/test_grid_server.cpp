// The grid's cells read in place from a query's row buffer, on the server.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "SessionServer.h"
#include "TavVcl/controls/KwCtrls.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwGrid.h"
#include "TavVcl/session/KwQuery.h"
#include "platform/gui/Forms.h"

namespace {

class KwGridServer : public sesstest::SessionServerTest {
protected:
  void SetUp() override {
    SessionServerTest::SetUp();
    Exec("CREATE TABLE TBLgrd (GRD_ID INT AUTO_INCREMENT PRIMARY KEY, GRD_CODE CHAR(10))");
    std::string values;
    for (int i = 1; i <= 200; ++i) values += (i > 1 ? "," : "") + ("(\"C" + std::to_string(i) + "\")");
    Exec("INSERT INTO TBLgrd (GRD_CODE) VALUES " + values);
  }
};

TEST_F(KwGridServer, CellsComeFromTheBufferWindowOnly) {
  TKwCustomQuery q(nullptr);
  q.Session = Session.get();
  EXPECT_EQ(GridBufferSlot(q, 1), -1);  // not open: nothing buffered
  q.VisualMode = true;
  q.SetPageSize(10);
  ASSERT_EQ(q.OpenQuery(TSqlText::Trusted("SELECT GRD_ID, GRD_CODE FROM TBLgrd ORDER BY GRD_ID")), 0);
  TKwField* code = q.FieldByName("GRD_CODE");
  ASSERT_NE(code, nullptr);
  q.QueryNextID(-1);
  ASSERT_EQ(q.RecCount, 200);
  q.GoNoEvent(150);
  const int first = q.FirstRow, last = q.FirstRow + q.Capacity - 1;
  ASSERT_LE(first, 150);
  ASSERT_GE(last, 150);
  for (int row : {first, 150, last}) {
    SCOPED_TRACE(row);
    EXPECT_EQ(GridBufferSlot(q, row), row - first + 1);
    EXPECT_EQ(GridBufferText(q, code, row), "C" + std::to_string(row));
  }
  for (int row : {0, 1, first - 1, last + 1, 201}) {
    SCOPED_TRACE(row);
    EXPECT_EQ(GridBufferSlot(q, row), -1);
    EXPECT_EQ(GridBufferText(q, code, row), "");
  }
  EXPECT_EQ(GridBufferText(q, nullptr, 150), "");
  EXPECT_EQ(q.CurrentRow, 150);  // reading moved nothing

  // A grid showing the window: the rows in the buffer with their codes,
  // the others empty until the query has loaded them.
  Application->Initialize();
  KwCtrlsInitialize();
  std::unique_ptr<TForm> form(TForm::CreateNew(nullptr));
  form->SetBounds(10, 10, 300, 300);
  auto* grid = new TKwGrid(form.get());
  grid->SetParent(form.get());
  grid->SetBounds(0, 0, 280, grid->RowHeight * 11);
  grid->SetColDef("0~Code~80~GRD_CODE");
  std::map<int, std::string> shown;
  grid->OnGetData = [&](TObject*, int, int ARow, std::string& V) { shown[ARow] = V = GridBufferText(q, code, ARow); };
  form->Show();
  grid->SetRowCount(q.RecCount + 1);
  grid->MoveCurrent(150);
  shown.clear();
  TBitmap shot;
  PaintTo(grid, shot);
  ASSERT_EQ(grid->BottomRow(), 150);
  for (int row = grid->TopRow(); row <= grid->BottomRow(); ++row) EXPECT_EQ(shown[row], "C" + std::to_string(row));
  grid->MoveCurrent(1);
  shown.clear();
  PaintTo(grid, shot);
  EXPECT_EQ(shown[1], "");
  EXPECT_EQ(shown.size(), static_cast<size_t>(grid->VisibleRowCount()));
}

}  // namespace
