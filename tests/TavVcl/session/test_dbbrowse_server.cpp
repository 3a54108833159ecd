// The browse and the position indicator on a form shown offscreen, over a
// table of 100,000 rows of the application server on the embedded MariaDB
// server: rows in step with the table, header sorts, a seek centred, a
// column filter of hostile text that matches only itself, the closing of a
// selection dialog, and prints to PDF read back with pdftoppm.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "ArticleFormServer.h"
#include "TavVcl/controls/KwCtrls.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/controls/KwSearchEdit.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/session/KwDataLink.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwFieldInfo.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwRtTables.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Controls.h"
#include "platform/gui/DialogHooks.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "platform/gui/Printers.h"

namespace {

const char kHostile[] = "%_\\'\"";

class BrowseOnServer : public sesstest::ArticleFormTest {
protected:
  void SetUp() override {
    sesstest::ArticleFormTest::SetUp();
    Hooks.QueryFilter = [this](const TQueryFilterRequest& R, std::string& Value, std::string& Mode) {
      Prompts.push_back(R.Prompt);
      if (FilterAnswer.empty()) return false;
      Value = FilterAnswer;
      Mode = FilterMode;
      return true;
    };
    Hooks.PrinterSetup = [] { return true; };
    InstallHooks();
    Exec("INSERT INTO TBLarticle (ART_CODE, ART_LIB, ART_NUM) SELECT CONCAT('C', LPAD(seq, 6, '0')), "
         "CONCAT('L', LPAD(100001 - seq, 6, '0')), seq MOD 7 FROM seq_1_to_" + std::to_string(Rows()));
    // Texts that a wildcard, a backslash or a quote left unescaped would match.
    Exec("INSERT INTO TBLarticle (ART_CODE, ART_LIB, ART_NUM) VALUES ('x%_\\\\''\"y', 'h1', 0), "
         "('xab\\\\''\"y', 'h2', 0), ('x%_''\"y', 'h3', 0), ('x%_\\\\y', 'h4', 0)");
    Form->SetBounds(0, 0, 420, 320);
    Table->SqlText = "SELECT ART_ID, ART_CODE, ART_LIB, ART_NUM FROM TBLarticle";
    Browse = new TKwDbBrowse(Form);
    Browse->SetName("BRWart");
    Browse->SetParent(Form);
    Browse->SetBounds(0, 0, 400, 280);
    Browse->SetColDef("0~Code~120~ART_CODE~Libellé~150~ART_LIB~Num~60~ART_NUM");
    Position = new TKwDbPosition(Form);
    Position->SetParent(Form);
    Position->SetBounds(0, 285, 113, 17);
  }
  virtual int Rows() const { return 100000; }
  void Open() {
    Table->SetActive(true);
    Browse->SetDataSource(Table);
    Position->SetDataSource(Table);
    Form->Show();
    Application->ProcessMessages();
  }
  // A double click on the header of column Col (Ctrl held when AddColumn).
  void HeaderDblClick(int Col, bool AddColumn = false) {
    int x = 0;
    for (int i = 0; i < Col; ++i) x += Browse->Cols[i].Width;
    x += 20;
    SimulateMouseMove(Browse, x, 5);
    Application->ProcessMessages();
    TBitmap painted;
    PaintTo(Browse, painted);
    ASSERT_TRUE(Browse->HeaderHot());
    SimulateDblClick(Browse, x, 5, AddColumn ? TShiftState{ssCtrl} : TShiftState{});
  }
  std::string Code() { return Table->Field("ART_CODE")->GetAsString(); }
  static void Shot(TWinControl* Control, const std::string& Name) {
    if (const char* out = std::getenv("TAV_SHEET_DIR"); out && *out) {
      TBitmap image;
      PaintTo(Control, image);
      image.SaveToFileAs(std::string(out) + "/" + Name + ".png");
    }
  }

  std::vector<std::string> Prompts;
  std::string FilterAnswer, FilterMode;
  TKwDbBrowse* Browse = nullptr;
  TKwDbPosition* Position = nullptr;
};

TEST_F(BrowseOnServer, RowsFollowTheTableAndThePositionShowsIt) {
  EXPECT_EQ(Position->Caption(), "0 / 0");
  EXPECT_FALSE(Browse->Enabled());
  Open();
  EXPECT_TRUE(Browse->Enabled());
  EXPECT_EQ(Browse->RowCount(), Table->RecCount + 1);
  EXPECT_EQ(Browse->CurrentRow(), 1);
  EXPECT_EQ(Position->Caption(), "1 / " + std::to_string(Table->RecCount));
  EXPECT_EQ(Browse->ColValue(0, 1), "C000001");
  EXPECT_EQ(Browse->ColValue(1, 2), "L099999");
  EXPECT_EQ(Browse->ColIndex("art_lib"), 1);
  // A row outside the buffer is empty until its page is read.
  EXPECT_EQ(Browse->ColValue(0, 5000), "");
  Word key = VK_DOWN;
  Browse->KeyDown(key, {});
  EXPECT_EQ(Table->CurrentRow, 2);
  EXPECT_EQ(Code(), "C000002");
  EXPECT_EQ(Position->Caption(), "2 / " + std::to_string(Table->RecCount));
  // The table moves: the grid follows.
  Table->Go(40);
  EXPECT_EQ(Browse->CurrentRow(), 40);
  EXPECT_GE(Browse->BottomRow(), 40);
  key = VK_END;
  Browse->KeyDown(key, {});
  EXPECT_EQ(Table->CurrentRow, Browse->CurrentRow());
  EXPECT_GT(Table->CurrentRow, 40);
  EXPECT_EQ(Browse->ColValue(0, Table->CurrentRow), Code());
  // The page size grew to the visible rows.
  EXPECT_GE(Table->PageSize, Browse->VisibleRowCount() + 1);
  Shot(Form, "browse-position");
  Table->SetActive(false);
  EXPECT_EQ(Position->Caption(), "0 / 0");
  EXPECT_EQ(Browse->RowCount(), 1);
}

TEST_F(BrowseOnServer, HeaderDoubleClicksSortAndKeepTheRecord) {
  Open();
  Table->Go(3);
  HeaderDblClick(0);
  EXPECT_EQ(Table->OrderClause(), "TBLarticle.ART_CODE");
  EXPECT_EQ(Code(), "C000003");  // still on the record
  HeaderDblClick(0);
  EXPECT_EQ(Table->OrderClause(), "TBLarticle.ART_CODE DESC");
  Table->GoTop();
  EXPECT_EQ(Code(), "xab\\'\"y");
  HeaderDblClick(1, true);
  EXPECT_EQ(Table->OrderClause(), "TBLarticle.ART_CODE DESC, TBLarticle.ART_LIB");
  HeaderDblClick(1);
  EXPECT_EQ(Table->OrderClause(), "TBLarticle.ART_LIB");
  Table->GoTop();
  EXPECT_EQ(Code(), "x%_\\'\"y");  // h1, before L000001
  Shot(Browse, "browse-sorted-by-libelle");
}

TEST_F(BrowseOnServer, TypingSeeksAndCentresOrFiltersWithTextTakenLiterally) {
  Open();
  // Seek: the first record that starts with the text, in the middle of the rows.
  FilterAnswer = "C05";
  FilterMode = "SEEK";
  char32_t k = 'C';
  Browse->KeyPress(k);
  ASSERT_EQ(Prompts.size(), 1u);
  EXPECT_EQ(Prompts[0], "Code :");
  EXPECT_EQ(Code(), "C050000");
  EXPECT_EQ(Browse->CurrentRow(), Table->CurrentRow);
  const int middle = Browse->TopRow() + Browse->VisibleRowCount() / 2;
  EXPECT_LE(std::abs(Browse->CurrentRow() - middle), 1)
      << "top " << Browse->TopRow() << " visible " << Browse->VisibleRowCount() << " rows " << Browse->RowCount();
  // Filter: only the row holding the hostile text as it stands.
  FilterAnswer = kHostile;
  FilterMode = "FILTER";
  k = 'x';
  Browse->KeyPress(k);
  EXPECT_TRUE(Browse->Cols[0].Searching);
  ASSERT_EQ(Table->RecCount, 1);
  EXPECT_EQ(Code(), "x%_\\'\"y");
  Shot(Form, "browse-filtered");
  // A numeric column refuses a text that is no number and changes nothing.
  Browse->SearchCol = 2;
  FilterAnswer = "1'";
  k = '1';
  Browse->KeyPress(k);
  ASSERT_EQ(Boxes.size(), 1u);
  EXPECT_EQ(Boxes[0], "ERREUR : Valeur incorrecte pour cette colonne.");
  EXPECT_EQ(Table->RecCount, 1);
  // Cancelling the dialog of the filtered column removes its filter.
  Browse->SearchCol = 0;
  FilterAnswer.clear();
  k = 'x';
  Browse->KeyPress(k);
  EXPECT_FALSE(Browse->Cols[0].Searching);
  EXPECT_EQ(Table->FilterParams[TKwDbBrowse::ColFilterName(0)], "");
  EXPECT_GT(Table->RecCount, 1000);
}

TEST_F(BrowseOnServer, EnterAndEscapeCloseASelectionDialog) {
  Open();
  Table->DblClickCloses = true;
  Form->SetFocus();
  for (auto [key, result] : {std::pair{char32_t('\r'), mrOk}, std::pair{char32_t(27), mrCancel}}) {
    Form->SetModalResult(mrNone);
    char32_t k = key;
    Browse->KeyPress(k);
    EXPECT_EQ(k, 0u);
    if (Screen->ActiveForm() == Form) EXPECT_EQ(Form->ModalResult(), result);
  }
  Table->DblClickCloses = false;
  EXPECT_FALSE(Browse->CanCloseModalDlg());  // not a modal form
}

// The key closes the selection dialog the browse sits on, even while the
// focus is still on the window that opened it.
TEST_F(BrowseOnServer, EnterClosesTheBrowsesOwnDialogNotTheFocusedWindow) {
  Open();
  Table->DblClickCloses = true;
  std::unique_ptr<TForm> opener(TForm::CreateNew(nullptr));
  auto* edit = new TKwEdit(opener.get());
  edit->SetParent(opener.get());
  opener->Show();
  int ticks = 0;
  TTimer t(nullptr);
  t.SetInterval(10);
  t.OnTimer = [&](TObject*) {
    if (!Form->Visible() || Form->ModalResult() != mrNone) return;
    if (++ticks > 1) {  // not closed by the key: end the dialog for the test to report
      Form->SetModalResult(mrAbort);
      return;
    }
    edit->SetFocus();
    char32_t k = '\r';
    Browse->KeyPress(k);
  };
  t.SetEnabled(true);
  Form->Hide();
  EXPECT_EQ(Form->ShowModal(), mrOk);
  t.SetEnabled(false);
  EXPECT_EQ(opener->ModalResult(), mrNone);
}

TEST_F(BrowseOnServer, CtrlEnterEditsTheEditableColumnInPlace) {
  Browse->SetColDef("#7~0~Code~120~ART_CODE~~~~~Libellé~150~ART_LIB~X~~~~Num~60~ART_NUM~~~~");
  Open();
  TBitmap painted;
  PaintTo(Browse, painted);  // the current row's cells are placed
  Word key = VK_RETURN;
  Browse->KeyDown(key, {ssCtrl});
  EXPECT_FALSE(Browse->EditorShown());  // not editable
  Browse->SetEditable(true);
  key = VK_RETURN;
  Browse->KeyDown(key, {ssCtrl});
  ASSERT_TRUE(Browse->EditorShown());
  EXPECT_EQ(Browse->EditorCol(), 1);  // the first editable column
  const TRect cell = Browse->GetCellRect(1, Browse->CurrentRow()), at = Browse->Editor()->BoundsRect();
  EXPECT_EQ(at.Left, cell.Left);  // the edit keeps its own minimal height
  EXPECT_EQ(at.Top, cell.Top);
  EXPECT_EQ(at.Width(), cell.Width());
  EXPECT_EQ(Browse->Editor()->GetText(), "L100000");
  Shot(Browse, "browse-inplace-editor");
  key = VK_RETURN;
  Browse->KeyDown(key, {ssCtrl});
  EXPECT_FALSE(Browse->EditorShown());
  EXPECT_FALSE(Browse->Editor()->Visible());
}

TEST_F(BrowseOnServer, CtrlFReachesTheNavigatorWhoseSearchLooksThroughTheColumns) {
  const int savedVer = VclVer;
  VclVer = 5;  // the navigator has its search field
  auto* nav = new TKwDbNav(Form);
  nav->SetParent(Form);
  nav->SetBounds(0, 285, 400, 22);
  nav->SetDataSource(Table);
  Open();
  ASSERT_TRUE(nav->SearchEdit());
  Browse->SetFocus();
  Word key = 'F';
  Browse->KeyDown(key, {ssCtrl});
  EXPECT_TRUE(nav->SearchEdit()->Focused());
  // The words are looked for in the browse's columns.
  nav->SearchEvent("C0999 + L00000");
  EXPECT_EQ(nav->FilterExpression().Str(),
            "CONCAT('|',IFNULL(ART_CODE,''),'|',IFNULL(ART_LIB,''),'|',IFNULL(ART_NUM,''))");
  EXPECT_EQ(Table->RecCount, 8);  // C099992 .. C099999, with L000009 .. L000002
  EXPECT_EQ(Browse->RowCount(), 9);
  EXPECT_EQ(Position->Caption(), "1 / 8");
  nav->SearchEvent("");
  EXPECT_GT(Table->RecCount, 1000);
  VclVer = savedVer;
}

// The number of pages of a PDF (pdfinfo).
int PdfPages(const std::string& Pdf, const tavtest::TempDir& Dir) {
  const std::string out = Dir.File("info.txt");
  if (std::system(("pdfinfo '" + Pdf + "' > '" + out + "'").c_str()) != 0) return -1;
  TStringList l;
  l.LoadFromFile(out);
  for (int i = 0; i < l.Count(); ++i)
    if (l.Get(i).rfind("Pages:", 0) == 0) return std::stoi(l.Get(i).substr(6));
  return -1;
}

// The first line of a page picture with anything drawn on it.
int FirstInk(TBitmap& Page) {
  for (int y = 0; y < Page.Height(); ++y)
    for (int x = 0; x < Page.Width(); ++x)
      if ((ColorToRGB(Page.Canvas().Pixel(x, y)) & 0xFFFFFF) != 0xFFFFFF) return y;
  return -1;
}

// Whether the band of rows [Top, Bottom) of a page picture holds dark pixels (text).
bool HasText(TBitmap& Page, int Top, int Bottom) {
  for (int y = std::max(0, Top); y < std::min(Bottom, Page.Height()); ++y)
    for (int x = 0; x < Page.Width(); ++x) {
      const TColor c = ColorToRGB(Page.Canvas().Pixel(x, y));
      if ((c & 0xFF) < 160 && ((c >> 8) & 0xFF) < 160 && ((c >> 16) & 0xFF) < 160) return true;
    }
  return false;
}

TEST_F(BrowseOnServer, PrintGivesAHundredRowsWithTheHeaderOnEveryPage) {
  Open();
  tavtest::TempDir dir;
  const std::string pdf = dir.File("browse.pdf");
  Printer()->SetFileName(pdf);
  Browse->Print();
  Printer()->SetFileName("");
  EXPECT_FALSE(Browse->Printing);
  // The layout: 300 printer pixels of margin, rows scaled by 0.9 of the resolutions.
  Printer()->SetFileName(pdf + ".probe");
  const int dpi = Printer()->PixelsPerInch(), height = Printer()->PageHeight();
  Printer()->SetFileName("");
  const int rowHeight = static_cast<int>(std::lround(Browse->RowHeight * dpi / double(Screen->PixelsPerInch()) * 0.9));
  const int perPage = (height - 600) / rowHeight - 1;
  const int pages = (100 + perPage - 1) / perPage;
  ASSERT_EQ(PdfPages(pdf, dir), pages);
  // Each page read back at 50 dots an inch: the header band and rows below it;
  // on the last page the hundredth row is followed by white.
  const double toPicture = 50.0 / dpi;
  for (int page = 1; page <= pages; ++page) {
    SCOPED_TRACE(page);
    const std::string png = dir.File("page" + std::to_string(page));
    ASSERT_EQ(std::system(("pdftoppm -r 50 -png -singlefile -f " + std::to_string(page) + " -l " +
                           std::to_string(page) + " '" + pdf + "' '" + png + "'")
                              .c_str()),
              0);
    TPicture picture;
    picture.LoadFromFile(png + ".png");
    TBitmap& p = picture.Bitmap();
    const int top = FirstInk(p);
    const double row = rowHeight * toPicture;
    ASSERT_GE(top, static_cast<int>(300 * toPicture));  // inside the margin
    EXPECT_TRUE(HasText(p, top, top + row)) << "header";
    const int rowsHere = page < pages ? perPage : 100 - perPage * (pages - 1);
    const int lastTop = top + static_cast<int>(rowsHere * row);
    EXPECT_TRUE(HasText(p, lastTop + 1, lastTop + static_cast<int>(row) - 1)) << "last row";
    EXPECT_FALSE(HasText(p, lastTop + static_cast<int>(row) + 1, p.Height())) << "after the last row";
    if (page == pages)
      if (const char* out = std::getenv("TAV_SHEET_DIR"); out && *out)
        p.SaveToFileAs(std::string(out) + "/browse-print-last-page.png");
  }
}

// A small table: a form printed page by page of its browse.
class SmallBrowseOnServer : public BrowseOnServer {
protected:
  int Rows() const override { return 40; }
};

// The row menu opens from the keyboard as from a right click: the Menu key
// and Shift+F10 show it under the current row, and its items run.
TEST_F(SmallBrowseOnServer, TheMenuKeyAndShiftF10OpenTheRowMenuUnderTheCurrentRow) {
  InitializeRtProcs();  // the form manager builds the menus
  Open();
  Browse->MenuItems = "1=Copier;2=Imprimer";
  std::vector<int> chosen;
  Browse->OnMenuItemClick = [&](TObject*, int Id) { chosen.push_back(Id); };
  Browse->SetFocus();
  SimulateKey(VK_DOWN);
  SimulateKey(VK_DOWN);
  Application->ProcessMessages();
  ASSERT_EQ(Table->Field("ART_CODE")->GetAsString(), "C000003");
  TRect menu{};
  WhenModal([&] {
    OpenPopupRect(menu);
    SimulatePopupClick(1);
  });
  SimulateKey(VK_APPS);
  const int rowBottom =
      Browse->ClientToScreen(TPoint{0, (Browse->CurrentRow() - Browse->TopRow() + 2) * Browse->RowHeight}).Y;
  EXPECT_NEAR(menu.Top, rowBottom, Browse->RowHeight);
  WhenModal([] { SimulatePopupClick(0); });
  SimulateKey(VK_F10, TShiftState{ssShift});
  EXPECT_EQ(chosen, (std::vector<int>{2, 1}));
  EXPECT_EQ(Table->Field("ART_CODE")->GetAsString(), "C000003");
}

TEST_F(SmallBrowseOnServer, SortingAQueryWithASubSelectReplacesItsOwnOrderOnly) {
  Table->SqlText =
      "SELECT ART_ID, ART_CODE, ART_LIB, ART_NUM, (SELECT MAX(P.ART_NUM) FROM TBLarticle P WHERE P.ART_NUM<5 "
      "ORDER BY 1) AS ART_MAXN FROM TBLarticle ORDER BY ART_LIB DESC";
  Open();
  EXPECT_EQ(Code(), "C000001");  // L100000 is the highest name
  Table->Go(4);
  const std::string code = Code();
  HeaderDblClick(0);
  EXPECT_EQ(Table->OrderClause(), "TBLarticle.ART_CODE");
  EXPECT_EQ(Code(), code);  // still on the record
  EXPECT_EQ(Table->Field("ART_MAXN")->GetAsInteger(), 4);
  Table->GoTop();
  EXPECT_EQ(Code(), "C000001");
  Table->GoBottom();
  EXPECT_EQ(Code(), "xab\\'\"y");
}

// A table read again replaces its fields and then tells its links one by
// one: a link told before the browse may draw it (a navigator's update
// flushes the window's pending paint). The browse then shows the new
// fields' values, never the freed ones.
TEST_F(SmallBrowseOnServer, ACellDrawnWhileTheTableTellsItsLinksShowsTheNewFields) {
  Table->SqlText = "SELECT ART_ID, ART_CODE, ART_LIB, ART_NUM FROM TBLarticle ORDER BY ART_ID";
  Open();
  ASSERT_EQ(Browse->ColValue(0, 1), "C000001");
  TKwDataLink drawing;  // added after the browse: told first
  std::vector<std::string> drawn;
  drawing.OnActiveChange = [&](void*) {
    const int col = 0;
    TKwField* cached = Browse->Cols[col].Field;
    if (cached && cached != Table->FieldByName("ART_CODE")) ADD_FAILURE() << "a freed field is still the column's";
    if (Table->Active) drawn.push_back(Browse->ColValue(col, 1));
  };
  drawing.SetDataSource(Table);
  Exec("UPDATE TBLarticle SET ART_CODE='NOUVEAU' WHERE ART_CODE='C000001'");
  Table->Refresh();
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(drawn.back(), "NOUVEAU");  // told once the new rows are in
  EXPECT_EQ(Browse->ColValue(0, 1), "NOUVEAU");
  drawing.SetDataSource(nullptr);
}

TEST_F(SmallBrowseOnServer, PrintFormTabPrintsOnePagePerPageOfRows) {
  auto* pages = new TKwPageControl(Form);
  pages->SetParent(Form);
  pages->SetBounds(0, 0, 420, 300);
  TKwTabSheet* first = pages->NewPage("Fiche");
  first->SetName("TABfiche");
  TKwTabSheet* second = pages->NewPage("Lignes");
  second->SetName("TABlignes");
  Browse->SetParent(second);
  Browse->SetBounds(0, 0, 400, 200);
  Open();
  pages->SetActivePage(first);
  const int visible = Browse->VisibleRowCount();
  ASSERT_GT(visible, 2);
  tavtest::TempDir dir;
  const std::string pdf = dir.File("form.pdf");
  Printer()->SetFileName(pdf);
  PrintFormTab(Form, "TABlignes:" + Browse->Name() + ",TABfiche");
  Printer()->SetFileName("");
  EXPECT_EQ(pages->ActivePage(), first);
  // 44 rows: the first page, then one per Page Down that scrolled; the sheet alone once.
  const int rows = Table->RecCount;
  int moves = 0;
  for (int bottom = visible + visible; bottom - visible < rows; bottom += visible) ++moves;
  EXPECT_EQ(PdfPages(pdf, dir), 1 + moves + 1);
}

}  // namespace

// One double click of the mouse on a data row runs the form's handler once:
// the press that makes it a double click and the release that ends it do
// not both answer it.
TEST_F(BrowseOnServer, ADoubleClickOnARowRunsTheHandlerOnce) {
  Open();
  int calls = 0;
  Browse->OnDblClick = [&calls](TObject*) { ++calls; };
  SimulateDblClick(Browse, 30, Browse->RowHeight + Browse->RowHeight / 2);
  Application->ProcessMessages();
  EXPECT_EQ(calls, 1);
  SimulateDblClick(Browse, 30, 2 * Browse->RowHeight + Browse->RowHeight / 2);
  Application->ProcessMessages();
  EXPECT_EQ(calls, 2);
  Browse->OnDblClick = nullptr;
}
