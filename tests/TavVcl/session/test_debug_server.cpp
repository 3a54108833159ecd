// The debug inspector on a master table with two detail tables of the
// application server on the embedded MariaDB server: the tree of records
// and details, the grid of a query and of a record, the SQL panes, the
// CSV export, the modal run and its refusals.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "SessionServer.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/session/KwDataLink.h"
#include "TavVcl/session/KwDebug.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/SynEdit.h"
#include "platform/rtl/Classes.h"

namespace {

std::vector<std::string> Texts(const TTreeNode* Node) {
  std::vector<std::string> r;
  for (int i = 0; i < Node->Count(); ++i) r.push_back(Node->Item(i)->Text());
  return r;
}

std::vector<std::string> TopTexts(TTreeView* Tv) {
  std::vector<std::string> r;
  for (TTreeNode* n = Tv->Items()->GetFirstNode(); n; n = n->GetNextSibling()) r.push_back(n->Text());
  return r;
}

class DebugOnServer : public sesstest::SessionServerTest {
protected:
  static void SetUpTestSuite() { MsgDisableUI(); }
  static void TearDownTestSuite() { MsgEnableUI(); }
  void SetUp() override {
    sesstest::SessionServerTest::SetUp();
    Exec("CREATE TABLE TBLcommande (CDT_ID INT AUTO_INCREMENT PRIMARY KEY, CDT_CODE CHAR(15), CDT_NUM INT)");
    Exec("CREATE TABLE TBLligne (CDL_ID INT AUTO_INCREMENT PRIMARY KEY, CDL_CDT_ID INT, CDL_QTE INT)");
    Exec("CREATE TABLE TBLnote (NOT_ID INT AUTO_INCREMENT PRIMARY KEY, NOT_CODE CHAR(15), NOT_TXT CHAR(20))");
    Exec("INSERT INTO TBLcommande (CDT_CODE, CDT_NUM) VALUES ('A1', 1), ('B;2', 2)");
    Exec("INSERT INTO TBLligne (CDL_CDT_ID, CDL_QTE) VALUES (1, 10), (1, 11), (2, 20)");
    Exec("INSERT INTO TBLnote (NOT_CODE, NOT_TXT) VALUES ('A1', 'note a'), ('B;2', 'note b1'), ('B;2', 'note b2')");
    Link.SetDataSource(&Master);  // a table tells its details only while a control is bound to it
    Master.SetName("Cde");
    Master.SqlText = "SELECT CDT_ID, CDT_CODE, CDT_NUM FROM TBLcommande ORDER BY CDT_NUM";
    Master.SetActive(true);
    Lines.SetName("Lig");
    Lines.SetMasterSource(&Master);
    Lines.SetMasterExpr("SELECT CDL_ID, CDL_CDT_ID, CDL_QTE FROM TBLligne WHERE CDL_???_ID=CDT_ID ORDER BY CDL_QTE");
    Lines.SetActive(true);
    Notes.SetName("Not");
    Notes.SetMasterSource(&Master);
    Notes.SetMasterExpr("SELECT NOT_ID, NOT_CODE, NOT_TXT FROM TBLnote WHERE NOT_CODE=CDT_CODE");
    Notes.SetActive(true);
    ASSERT_TRUE(Lines.Active && Notes.Active);
  }
  void TearDown() override {
    Notes.Close();
    Lines.Close();
    Master.Close();
    Link.SetDataSource(nullptr);
    sesstest::SessionServerTest::TearDown();
  }
  TKwDataLink Link;
  TKwTable Master{nullptr}, Lines{nullptr}, Notes{nullptr};
};

TEST_F(DebugOnServer, TreeGridAndExportOfAQueryWithTwoDetails) {
  Master.Go(2);
  TFKwDebug f(nullptr);
  f.SetQry(&Master);
  EXPECT_EQ(f.Caption(), "TKwTable debug");
  // The main node, then per master record one node per detail.
  EXPECT_EQ(TopTexts(f.Tv), (std::vector<std::string>{"TBLcommande (2)", "TBLligne (2)", "TBLnote (1)",
                                                        "TBLligne (1)", "TBLnote (2)"}));
  TTreeNode* top = f.Tv->Items()->GetFirstNode();
  EXPECT_EQ(Texts(top), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(Texts(top->GetNextSibling()), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(Texts(top->GetNextSibling()->GetNextSibling()->GetNextSibling()->GetNextSibling()),
            (std::vector<std::string>{"2", "3"}));
  EXPECT_EQ(Master.CurrentRow, 2);  // back on the record that was current
  EXPECT_EQ(f.Results().size(), 5u);

  // The grid first shows every record of the query.
  TStringGrid* g = f.GridData;
  EXPECT_EQ(g->Rows(0), (std::vector<std::string>{"CDT_ID", "CDT_CODE", "CDT_NUM"}));
  EXPECT_EQ(g->Rows(1), (std::vector<std::string>{"1", "A1", "1"}));
  EXPECT_EQ(g->Rows(2), (std::vector<std::string>{"2", "B;2", "2"}));
  EXPECT_EQ(g->RowCount(), 3);

  // A record: its fields with type, value, mark and old value.
  f.Tv->SetSelected(top->Item(1));
  EXPECT_EQ(g->Rows(0), (std::vector<std::string>{"Champ", "Type", "Valeur", "Modifié", "Ancienne"}));
  EXPECT_EQ(g->Rows(1), (std::vector<std::string>{"CDT_ID", "ftInteger", "2", "", ""}));
  EXPECT_EQ(g->Rows(2), (std::vector<std::string>{"CDT_CODE", "ftChar", "B;2", "", ""}));
  EXPECT_EQ(g->RowCount(), 4);
  EXPECT_EQ(f.SeSql->GetText(), Master.SqlText);
  // A detail's result: its own rows and SQL.
  f.Tv->SetSelected(top->GetNextSibling()->GetNextSibling()->GetNextSibling()->GetNextSibling());
  EXPECT_EQ(g->Rows(0), (std::vector<std::string>{"NOT_ID", "NOT_CODE", "NOT_TXT"}));
  EXPECT_EQ(g->Rows(2), (std::vector<std::string>{"3", "B;2", "note b2"}));
  EXPECT_EQ(f.SeSql->GetText(), Notes.SqlText);

  // The export is the inspected query's, whichever node is selected.
  tavtest::TempDir dir;
  f.SaveToFile(dir.Path() + "/cde.csv");
  TStringList csv;
  csv.LoadFromFile(dir.Path() + "/cde.csv");
  EXPECT_EQ(csv.Text(), "CDT_ID;CDT_CODE;CDT_NUM\r\n1;\"A1\";1\r\n2;\"B&p2\";2\r\n");
  EXPECT_EQ(Master.CurrentRow, 2);

  f.Tv->SetSelected(top->Item(0));
  f.SetBounds(0, 0, 800, 500);
  f.Show();
  const char* shots = std::getenv("TAV_SHEET_DIR");
  RenderToPng(&f, (shots && *shots ? std::string(shots) : dir.Path()) + "/debug_inspector.png");
}

TEST_F(DebugOnServer, RecordsModifiedMarksAndEmptyResults) {
  TFKwDebug f(nullptr);
  TRow row(&Master);
  row.Cols = {{"CDT_CODE", "Z9", "A1", "X", "ftChar"}, {"CDT_NUM", "1", "", "", "ftInteger"}};
  f.GridFill(&row);
  EXPECT_EQ(f.GridData->Rows(1), (std::vector<std::string>{"CDT_CODE", "ftChar", "Z9", "X", "A1"}));
  EXPECT_EQ(f.GridData->Rows(2), (std::vector<std::string>{"CDT_NUM", "ftInteger", "1", "", ""}));
  // The mark is drawn as the check of the symbol font, centred in its cell.
  f.SetBounds(0, 0, 800, 300);
  f.Show();
  tavtest::TempDir dir;
  const char* shots = std::getenv("TAV_SHEET_DIR");
  RenderToPng(&f, (shots && *shots ? std::string(shots) : dir.Path()) + "/debug_modified_mark.png");
  TBitmap grid;
  PaintTo(f.GridData, grid);
  const TRect marked = f.GridData->CellRect(3, 1), unmarked = f.GridData->CellRect(3, 2);
  auto dark = [&](const TRect& R) {
    int n = 0;
    for (int x = R.Left + 1; x < R.Right - 1; ++x)
      for (int y = R.Top + 1; y < R.Bottom - 1; ++y)
        if ((grid.Canvas().Pixel(x, y) & 0xFF) < 0x60) ++n;
    return n;
  };
  EXPECT_GT(dark(marked), 4);
  EXPECT_EQ(dark(unmarked), 0);
  f.Hide();
  // A result without records, or anything else, clears the grid.
  TQueryResult empty(&Lines);
  for (TObject* o : {static_cast<TObject*>(&empty), static_cast<TObject*>(nullptr)}) {
    f.GridFill(&row);
    f.GridFill(o);
    EXPECT_EQ(f.GridData->RowCount(), 2);
    EXPECT_EQ(f.GridData->ColCount(), 1);
    EXPECT_EQ(f.GridData->Cells(0, 1), "");
  }
  // A detail without records has no children and selecting it clears the grid.
  Exec("DELETE FROM TBLnote WHERE NOT_CODE='A1'");
  Master.Go(2);  // the walk then opens the details of record 1 again
  f.SetQry(&Master);
  TTreeNode* notesOfFirst = f.Tv->Items()->GetFirstNode()->GetNextSibling()->GetNextSibling();
  EXPECT_EQ(notesOfFirst->Text(), "TBLnote (0)");
  EXPECT_EQ(notesOfFirst->Count(), 0);
  f.Tv->SetSelected(notesOfFirst);
  EXPECT_EQ(f.GridData->RowCount(), 2);
  EXPECT_EQ(f.SeSql->GetText(), Notes.SqlText);
  // A query without records says so in the caption.
  TKwTable none(nullptr);
  none.SqlText = "SELECT CDT_ID, CDT_CODE FROM TBLcommande WHERE CDT_ID=0";
  none.SetActive(true);
  f.SetQry(&none);
  EXPECT_EQ(f.Caption(), "TKwTable debug no records !");
  EXPECT_EQ(f.Tv->Items()->Count(), 0);
}

TEST_F(DebugOnServer, TheOptionPaneShowsOnePageAtATime) {
  TFKwDebug f(nullptr);
  f.SetQry(&Master);
  f.Show();
  EXPECT_FALSE(f.PcOptions->Visible());
  SimulateClick(f.BtViewSql, 5, 5);
  EXPECT_TRUE(f.BtViewSql->Down());
  EXPECT_TRUE(f.PcOptions->Visible());
  EXPECT_TRUE(f.spl2->Visible());
  EXPECT_EQ(f.PcOptions->ActivePage(), f.TsSql);
  EXPECT_GT(f.spl2->Top(), f.PcOptions->Top());
  SimulateClick(f.BtDetailFilter, 5, 5);
  EXPECT_FALSE(f.BtViewSql->Down());
  EXPECT_EQ(f.PcOptions->ActivePage(), f.TsDetailFilter);
  EXPECT_FALSE(f.TsSql->Visible());
  SimulateClick(f.BtDetailFilter, 5, 5);
  EXPECT_FALSE(f.PcOptions->Visible());
  EXPECT_FALSE(f.spl2->Visible());
  // Sorting keeps the walk order.
  const std::vector<std::string> before = f.GridData->Cols(0);
  f.GridDataDblClick(nullptr);
  EXPECT_EQ(f.SortColumn, -1);
  EXPECT_EQ(f.GridData->Cols(0), before);
}

TEST_F(DebugOnServer, CallRunsModallyAndRefusesWhatItCannotShow) {
  TFKwDebug::Call(nullptr);  // nothing
  Master.NoParent = true;
  // The error box (raised while the boxes are off), and no window.
  try {
    TFKwDebug::Call(&Master);
    ADD_FAILURE() << "no error box";
  } catch (const EBusinessErrorException& e) {
    EXPECT_EQ(e.Message(), "TKwTable associé à une Form non géré.");
  }
  Master.NoParent = false;
  // Escape closes the window.
  std::vector<std::string> seen;
  Application->Initialize();  // the timer needs the event loop's application
  TTimer t(nullptr);
  t.SetInterval(10);
  t.OnTimer = [&](TObject*) {
    for (int i = 0; i < Screen->FormCount(); ++i)
      if (auto* f = dynamic_cast<TFKwDebug*>(Screen->Forms(i)); f && f->Modal()) {
        t.SetEnabled(false);
        seen = TopTexts(f->Tv);
        SimulateKey(VK_ESCAPE);
      }
  };
  TFKwDebug::Call(&Master);
  EXPECT_EQ(seen.front(), "TBLcommande (2)");
  for (int i = 0; i < Screen->FormCount(); ++i) EXPECT_EQ(dynamic_cast<TFKwDebug*>(Screen->Forms(i)), nullptr);
}

}  // namespace
