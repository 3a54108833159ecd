// The blob memo on a form shown offscreen, bound to blob columns of a
// table of the application server on the embedded MariaDB server: texts
// and pictures stored and read back, the picture's layout and drag, the
// text view's keys and block insertion, the PDF and workbook views and
// their temporary files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "SessionServer.h"
#include "TavVcl/server/KwDicoObjects.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwHtmlEdit.h"
#include "TavVcl/session/KwDataLink.h"
#include "TavVcl/session/KwDbMemo.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "TavVcl/session/KwTypedFields.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/Printers.h"
#include "platform/gui/RichEdit.h"
#include "platform/gui/Streaming.h"
#include "platform/office/Workbook.h"
#include "platform/os/Files.h"
#include "platform/rtl/Classes.h"

namespace {

constexpr char kMemoSelect[] =
    "SELECT DOC_ID, DOC_NAME, DOC_NOTE, DOC_PIC, DOC_XLS, DOC_PDF, DOC_SCAN, DOC_RICH FROM TBLdoc ORDER BY DOC_ID";

// A picture of W x H pixels: the left half black, the right half white.
void WritePng(const std::string& File, int W, int H) {
  TPngImage png;
  png.SetSize(W, H);
  png.Canvas().Brush().Color = clWhite;
  png.Canvas().FillRect({0, 0, W, H});
  png.Canvas().Brush().Color = clBlack;
  png.Canvas().FillRect({0, 0, W / 2, H});
  png.SaveToFile(File);
}

// Renders the form into TAV_SHEET_DIR when set (pictures of the docs),
// else into Dir.
void Shot(TForm* Form, const std::string& Dir, const std::string& Name) {
  const char* shots = std::getenv("TAV_SHEET_DIR");
  RenderToPng(Form, (shots && *shots ? std::string(shots) : Dir) + "/" + Name);
}

// What the memo's temporary files allow: their owner reads and writes.
constexpr std::filesystem::perms kPrivate = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;

std::string Bytes(TMemoryStream* S) { return S ? std::string(S->Memory(), static_cast<size_t>(S->Size())) : ""; }

class DbMemoOnServer : public sesstest::SessionServerTest {
protected:
  // The boxes come back for the suites after this one.
  static void TearDownTestSuite() { MsgEnableUI(); }
  static void SetUpTestSuite() {
    MsgDisableUI();
    InitializeRtProcs();
  }
  void SetUp() override {
    std::filesystem::create_directories(Projects.File(Project));
    {
      auto dico = TKwServerDico::Open(Projects.Path(), Project);
      TKwDbColumn note, pic, xls, pdf, scan, rich;
      std::vector<const TKwDbColumn*> cols;
      for (auto [c, name, kind] : {std::tuple{&note, "NOTE", 0}, std::tuple{&pic, "PIC", 2}, std::tuple{&xls, "XLS", 3},
                                   std::tuple{&pdf, "PDF", 5}, std::tuple{&scan, "SCAN", 4},
                                   std::tuple{&rich, "RICH", 1}}) {
        c->Name = name;
        c->FieldType = ftBlob;
        c->BlobKind = static_cast<uint16_t>(kind);
        cols.push_back(c);
      }
      TKwDicoHeader t;
      t.Kind = dcTable;
      t.Name = "TBLdoc";
      t.Prefix = "DOC";
      dico->Write(t, {"", "", "", "", EncodeColumns(cols)});
    }
    sesstest::SessionServerTest::SetUp();
    Exec("CREATE TABLE TBLdoc (DOC_ID INT AUTO_INCREMENT PRIMARY KEY, DOC_NAME CHAR(15), DOC_NOTE CHAR(10), "
         "DOC_PIC CHAR(10), DOC_XLS CHAR(10), DOC_PDF CHAR(10), DOC_SCAN CHAR(10), DOC_RICH CHAR(10))");
    Exec("INSERT INTO TBLdoc (DOC_NAME) VALUES ('un'), ('deux')");
    ASSERT_EQ(T.OpenQuery(kMemoSelect), 0);
    T.VisualMode = true;
    Form = TForm::CreateNew(nullptr);
    Form->SetBounds(0, 0, 700, 500);
    Form->Show();
  }
  void TearDown() override {
    if (InEditModes(T.State)) T.Cancel();
    delete Form;
    T.Close();
    sesstest::SessionServerTest::TearDown();
  }
  // A memo on Column whose page is W x H while no bar shows.
  TKwDbMemo* Memo(const char* Column, int W = 300, int H = 200, int Top = 0) {
    auto* m = new TKwDbMemo(Form);
    m->SetParent(Form);
    m->SetBounds(0, Top, W, H);
    m->SetBounds(0, Top, 2 * W - m->Page()->ClientWidth(), 2 * H - m->Page()->ClientHeight());
    m->SetDataField(Column);
    m->SetDataSource(&T);
    return m;
  }
  TKwBlobField* Blob(TKwCustomQuery& Q, const char* Column) {
    return dynamic_cast<TKwBlobField*>(Q.FieldByName(Column));
  }
  // The stored content of row 1 as a fresh query reads it.
  std::string Stored(const char* Column) {
    TKwCustomQuery q(nullptr);
    EXPECT_EQ(q.OpenQuery(kMemoSelect), 0);
    TKwBlobField* b = Blob(q, Column);
    b->InternalLoad();
    return Bytes(b->Stream.get());
  }
  // Stores File as the content of Column on row Row, written by code.
  void StoreFile(const char* Column, const std::string& File, int Row = 1) {
    T.Go(Row);
    ASSERT_TRUE(T.Edit());
    Blob(T, Column)->LoadFromFile(File);
    T.Post();
    ASSERT_EQ(T.State, dsBrowse);
  }
  tavtest::TempDir Files;
  TKwTable T{nullptr};
  TForm* Form = nullptr;
};

TEST_F(DbMemoOnServer, EachKindHasItsView) {
  TKwDbMemo* note = Memo("DOC_NOTE");
  TKwDbMemo* pic = Memo("DOC_PIC");
  TKwDbMemo* scan = Memo("DOC_SCAN");
  TKwDbMemo* none = new TKwDbMemo(Form);
  none->SetName("MEMnone");
  none->SetParent(Form);
  EXPECT_EQ(note->Kind(), 'T');
  EXPECT_NE(note->TextView(), nullptr);
  EXPECT_EQ(pic->Kind(), 'I');
  EXPECT_NE(pic->ImageView(), nullptr);
  EXPECT_EQ(pic->TextView(), nullptr);
  // Kind 4 has no view.
  EXPECT_EQ(scan->Kind(), 'D');
  EXPECT_TRUE(!scan->TextView() && !scan->ImageView() && !scan->XlsView() && !scan->PdfView() && !scan->RichView());
  EXPECT_EQ(none->Kind(), 0);
  EXPECT_EQ(none->Caption(), "(MEMnone)");
  // Unbound, the memo frees its view.
  note->SetDataSource(nullptr);
  EXPECT_EQ(note->Kind(), 0);
  EXPECT_EQ(note->TextView(), nullptr);
}

TEST_F(DbMemoOnServer, ReadFromAFormDescription) {
  ReadComponentFromText(Form, R"(object FrmDoc: TForm
  object MEMnote: TKwDbMemo
    Left = 8
    Top = 8
    Width = 300
    Height = 200
    Caption = 'Note'
    DataField = 'DOC_NOTE'
    MenuItems = '1=Date'
    WantTabs = False
    WordWrap = True
  end
end
)");
  auto* m = dynamic_cast<TKwDbMemo*>(Form->FindComponent("MEMnote"));
  ASSERT_NE(m, nullptr);
  m->SetDataSource(&T);
  EXPECT_EQ(m->Caption(), "Note");
  EXPECT_EQ(m->MenuItems(), "1=Date");
  EXPECT_FALSE(m->WantTabs());
  ASSERT_NE(m->TextView(), nullptr);
  // The description names no page: the memo's own holds the view.
  ASSERT_NE(m->Page(), nullptr);
  EXPECT_EQ(m->TextView()->Parent(), m->Page());
  EXPECT_TRUE(m->TextView()->WordWrap());
  EXPECT_TRUE(m->TextView()->WantReturns());
  const std::string written = WriteComponentToText(m);
  EXPECT_NE(written.find("WantTabs = False"), std::string::npos) << written;
  EXPECT_EQ(written.find("WantReturns"), std::string::npos) << written;  // the default is not written
}

TEST_F(DbMemoOnServer, TextIsStoredWithoutItsTrailingEmptyLines) {
  TKwDbMemo* m = Memo("DOC_NOTE");
  struct {
    const char* Typed;
    const char* Stored;
  } cases[] = {
      {"Réglage\r\nde la presse\r\n\r\n\r\n\r\n", "Réglage\r\nde la presse\r\n"},
      {"a\r\n\r\nb", "a\r\n\r\nb\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Typed);
    ASSERT_TRUE(T.Edit());
    m->TextView()->SetText(c.Typed);
    m->TextView()->SetModified(true);
    T.Post();
    ASSERT_EQ(T.State, dsBrowse);
    EXPECT_EQ(Stored("DOC_NOTE"), c.Stored);
  }
  // Read back on a record change.
  T.Go(2);
  EXPECT_EQ(m->TextView()->GetText(), "");
  T.Go(1);
  EXPECT_EQ(m->TextView()->GetText(), "a\r\n\r\nb");
}

TEST_F(DbMemoOnServer, KeysOfTheTextView) {
  TKwDbMemo* m = Memo("DOC_NOTE");
  TMemoWrapper* v = m->TextView();
  auto press = [&](char32_t K) { v->KeyPress(K); };
  // Typing while browsing puts the table in edit mode first.
  ASSERT_EQ(T.State, dsBrowse);
  v->SetFocus();
  press(U'a'), press(U'b'), press(U'c');
  EXPECT_EQ(T.State, dsEdit);
  EXPECT_EQ(v->GetText(), "abc");
  // Ctrl+U on the selection: upper case, still selected; Ctrl+L back.
  v->SelectAll();
  press(21);
  EXPECT_EQ(v->GetText(), "ABC");
  EXPECT_EQ(v->SelStart(), 0);
  EXPECT_EQ(v->SelLength(), 3);
  press(12);
  EXPECT_EQ(v->GetText(), "abc");
  // Escape is swallowed; Ctrl+Z gives the field its value before the edit.
  press(27);
  EXPECT_EQ(v->GetText(), "abc");
  EXPECT_EQ(T.State, dsEdit);
  T.Post();
  EXPECT_EQ(Stored("DOC_NOTE"), "abc\r\n");
  EXPECT_EQ(v->GetText(), "abc");
  // Typing after the post edits the text as shown.
  v->SetSelStart(3);
  press(U'x');
  EXPECT_EQ(v->GetText(), "abcx");
  press(26);
  EXPECT_EQ(v->GetText(), "abc");
  T.Cancel();
  // A table that cannot be edited takes nothing.
  T.ReadOnly = true;
  press(U'z');
  EXPECT_EQ(v->GetText(), "abc");
  EXPECT_EQ(T.State, dsBrowse);
  T.ReadOnly = false;
}

TEST_F(DbMemoOnServer, TheTextViewsMenuIsTheMemos) {
  TKwDbMemo* m = Memo("DOC_NOTE");
  m->SetMenuItems("1=Insérer la date;9=-;2=Modèle");
  std::vector<int> chosen;
  m->OnMenuItemClick = [&](TObject*, int Id) { chosen.push_back(Id); };
  std::unique_ptr<TKwPopupMenu> menu = m->TextView()->GetPopupMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->Items()->Count(), 3);
  EXPECT_EQ(menu->Items()->Items(0)->Caption(), "Insérer la date");
  EXPECT_TRUE(menu->Items()->Items(1)->IsLine());
  menu->Items()->Items(2)->Click();
  EXPECT_EQ(chosen, std::vector<int>{2});
  m->SetMenuItems("");
  EXPECT_EQ(m->TextView()->GetPopupMenu(), nullptr);
}

TEST_F(DbMemoOnServer, InsertBlocKeepsTheCaretsColumn) {
  TKwDbMemo* m = Memo("DOC_NOTE");
  TMemoWrapper* v = m->TextView();
  ASSERT_TRUE(T.Edit());
  v->SetText("premier\r\nabcd");
  v->SetSelStart(13);  // column 4 of the last line
  m->InsertBloc("12\r\n34");
  EXPECT_EQ(v->GetText(), "premier\r\nabcd12\r\n    34\r\n");
  // Inside the text the block's lines go between the existing ones.
  v->SetText("ab\r\ncd\r\nef");
  v->SetSelStart(1);
  m->InsertBloc("X\r\nY\r\nZ");
  EXPECT_EQ(v->GetText(), "aXb\r\n Y\r\n Z\r\ncd\r\nef\r\n");
}

TEST_F(DbMemoOnServer, TabMovesTheFocusWhenTheMemoWantsNoTabs) {
  auto* before = new TEdit(Form);
  before->SetParent(Form);
  before->SetBounds(400, 10, 80, 21);
  TKwDbMemo* m = Memo("DOC_NOTE", 300, 200, 40);
  auto* after = new TEdit(Form);
  after->SetParent(Form);
  after->SetBounds(400, 300, 80, 21);
  m->SetWantTabs(false);
  // The memo hands its focus to the text view.
  m->SetFocus();
  EXPECT_TRUE(m->TextView()->Focused());
  Word tab = VK_TAB;
  m->TextView()->KeyDown(tab, {});
  EXPECT_TRUE(after->Focused());
  m->TextView()->SetFocus();
  tab = VK_TAB;
  m->TextView()->KeyDown(tab, TShiftState{ssShift});
  EXPECT_TRUE(before->Focused());
  // With tabs wanted, Tab is the text's.
  m->SetWantTabs(true);
  ASSERT_TRUE(T.Edit());
  m->TextView()->SetFocus();
  char32_t t = 9;
  m->TextView()->KeyPress(t);
  EXPECT_EQ(m->TextView()->GetText(), "\t");
}

TEST_F(DbMemoOnServer, RichTextIsStoredAsRtfAndReadBack) {
  TKwDbMemo* m = Memo("DOC_RICH", 400, 200);
  ASSERT_EQ(m->Kind(), 'R');
  ASSERT_NE(m->RichView(), nullptr);
  for (char32_t c : std::u32string(U"Bonjour")) m->RichView()->R->KeyPress(c);
  EXPECT_EQ(T.State, dsEdit);  // typing edits the record
  T.Post();
  ASSERT_EQ(T.State, dsBrowse);
  EXPECT_EQ(Stored("DOC_RICH").rfind("{\\rtf", 0), 0u);
  T.Go(2);
  EXPECT_EQ(m->RichView()->GetText(), "");
  T.Go(1);
  EXPECT_EQ(m->RichView()->GetText(), "Bonjour");
  EXPECT_EQ(T.State, dsBrowse);  // showing the record edits nothing
  // A table that cannot be edited takes no key.
  T.ReadOnly = true;
  char32_t z = U'z';
  m->RichView()->R->KeyPress(z);
  EXPECT_EQ(m->RichView()->GetText(), "Bonjour");
  T.ReadOnly = false;
}

TEST_F(DbMemoOnServer, PicturesArePlainImageBytes) {
  const std::string file = Files.Path() + "/plan.png";
  WritePng(file, 100, 50);
  TKwDbMemo* m = Memo("DOC_PIC");
  ASSERT_TRUE(m->LoadPictureFile(file));  // puts the table in edit mode
  EXPECT_EQ(T.State, dsEdit);
  T.Post();
  ASSERT_EQ(T.State, dsBrowse);
  const std::string stored = Stored("DOC_PIC");
  EXPECT_EQ(stored.substr(0, 4), "\x89PNG");
  T.Go(2);
  EXPECT_EQ(m->ImageView()->Picture().Width(), 0);
  T.Go(1);
  ASSERT_EQ(m->ImageView()->Picture().Width(), 100);
  EXPECT_EQ(m->ImageView()->Picture().Height(), 50);
  EXPECT_EQ(m->ImageView()->Picture().Bitmap().Canvas().Pixel(10, 10), clBlack);
  EXPECT_EQ(m->ImageView()->Picture().Bitmap().Canvas().Pixel(90, 10), clWhite);
  Shot(Form, Files.Path(), "memo_picture.png");

  // "Enregistrer" changes nothing; "Effacer" stores an empty picture.
  m->ImageItemClick(nullptr, 2);
  EXPECT_EQ(T.State, dsBrowse);
  m->ImageItemClick(nullptr, 3);
  EXPECT_EQ(T.State, dsEdit);
  EXPECT_EQ(m->ImageView()->Picture().Width(), 0);
  T.Post();
  EXPECT_EQ(Stored("DOC_PIC"), "");
}

TEST(PictureBlob, PlainBytesAndTheImageOfAFormerStreamAreRead) {
  tavtest::TempDir dir;
  WritePng(dir.Path() + "/p.png", 8, 4);
  TMemoryStream s;
  s.LoadFromFile(dir.Path() + "/p.png");
  const std::string png = Bytes(&s);
  // A stream of the former picture control: class, properties, then the
  // graphic's class name and bytes under "Picture.Data".
  const std::string former = std::string("TPF0\x0DTImageWrapper\x00\x04Left\x02\x00\x0CPicture.Data\x0A", 40) +
                             std::string("\x10\x00\x00\x00\x09TPngImage", 14) + png + std::string("\x00\x00", 2);
  struct {
    const char* Name;
    std::string Content;
    int Width;
  } cases[] = {{"plain", png, 8}, {"former stream", former, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TPicture p;
    ReadPictureBlob(c.Content, p);
    EXPECT_EQ(p.Width(), c.Width);
  }
  for (const std::string& bad : {std::string("pas une image"), std::string("TPF0\x0DTImageWrapper\x00\x00", 20)}) {
    TPicture p;
    EXPECT_THROW(ReadPictureBlob(bad, p), EInvalidGraphic) << bad;
  }
}

TEST_F(DbMemoOnServer, AlignImagePlacesThePicture) {
  const std::string small = Files.Path() + "/small.png", big = Files.Path() + "/big.png";
  WritePng(small, 100, 50);
  WritePng(big, 600, 400);
  TKwDbMemo* m = Memo("DOC_PIC");
  ASSERT_EQ(m->Page()->ClientWidth(), 300);
  ASSERT_EQ(m->Page()->ClientHeight(), 200);
  TImageWrapper* v = m->ImageView();
  ASSERT_TRUE(m->LoadPictureFile(small));
  struct {
    bool Center, Stretch;
    TRect Bounds;
  } cases[] = {
      {true, false, {100, 75, 200, 125}},
      {false, false, {0, 0, 100, 50}},
      {false, true, {0, 0, 300, 200}},
      {true, true, {0, 0, 300, 200}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Center) + std::to_string(c.Stretch));
    m->SetCenter(c.Center);
    m->SetStretch(c.Stretch);
    EXPECT_EQ(v->BoundsRect(), c.Bounds);
    EXPECT_EQ(m->HorzScrollBar()->Position(), 0);
    EXPECT_EQ(m->VertScrollBar()->Position(), 0);
  }
  // The menu toggles the same settings and shows them.
  m->SetStretch(false);
  m->ImageItemClick(nullptr, 4);
  EXPECT_FALSE(m->Center());
  std::unique_ptr<TKwPopupMenu> menu = v->GetPopupMenu();
  ASSERT_NE(menu, nullptr);
  std::vector<std::string> items;
  for (int i = 0; i < menu->Items()->Count(); ++i) items.push_back(menu->Items()->Items(i)->Caption());
  EXPECT_EQ(items, (std::vector<std::string>{"Sélectionner", "Enregistrer", "Effacer", "-", "Centrer", "Stretch"}));
  m->ImageItemClick(nullptr, 4);
  EXPECT_TRUE(m->Center());
  EXPECT_TRUE(v->GetPopupMenu()->Items()->Items(4)->Checked());

  // Larger than the page and centred: the scroll bars show its middle.
  ASSERT_TRUE(m->LoadPictureFile(big));
  EXPECT_EQ(v->Width(), 600);
  const int x = (600 - m->Page()->ClientWidth()) / 2, y = (400 - m->Page()->ClientHeight()) / 2;
  EXPECT_NEAR(m->HorzScrollBar()->Position(), x, 8);
  EXPECT_NEAR(m->VertScrollBar()->Position(), y, 8);
  EXPECT_EQ(v->Left(), -m->HorzScrollBar()->Position());

  // Dragging 10 pixels to the left scrolls 60 units to the right.
  m->SetCenter(false);
  const int h0 = m->HorzScrollBar()->Position(), v0 = m->VertScrollBar()->Position();
  // (The point is on the part of the picture in view.)
  SimulateMouseDown(v, mbLeft, h0 + 50, v0 + 50);
  SimulateMouseMove(v, h0 + 40, v0 + 50, TShiftState{ssLeft});
  EXPECT_EQ(m->HorzScrollBar()->Position(), h0 + 60);
  EXPECT_EQ(m->VertScrollBar()->Position(), v0);
  SimulateMouseUp(v, mbLeft, v->ScreenToClient(GetCursorPos()).X, v0 + 50);
  SimulateMouseMove(v, v->ScreenToClient(GetCursorPos()).X - 10, v0 + 50);
  EXPECT_EQ(m->HorzScrollBar()->Position(), h0 + 60);
}

// A PDF of one A4 page whose left half is black.
void WritePdf(const std::string& File) {
  TPrinter p;
  p.SetFileName(File);
  p.BeginDoc();
  p.Canvas().Brush().Color = clBlack;
  p.Canvas().FillRect({0, 0, p.PageWidth() / 2, p.PageHeight()});
  p.EndDoc();
}

TEST_F(DbMemoOnServer, APdfBlobShowsItsFirstPageFromAPrivateFileThatGoes) {
  const std::string pdf = Files.Path() + "/plan.pdf";
  WritePdf(pdf);
  StoreFile("DOC_PDF", pdf);
  TKwDbMemo* m = Memo("DOC_PDF", 300, 420);
  T.Go(1);
  ASSERT_NE(m->PdfView(), nullptr);
  ASSERT_EQ(m->PdfView()->PageCount(), 1);
  const std::string temp = m->TempFile();
  ASSERT_TRUE(FileExists(temp));
  EXPECT_EQ(std::filesystem::status(temp).permissions() & std::filesystem::perms::all, kPrivate);
  // The page as shown: black on the left, white on the right.
  TBitmap shown;
  PaintTo(m->PdfView(), shown);
  Shot(Form, Files.Path(), "memo_pdf.png");
  const int w = m->PdfView()->ClientWidth();
  EXPECT_EQ(shown.Canvas().Pixel(w / 4, 100), clBlack);
  EXPECT_EQ(shown.Canvas().Pixel(3 * w / 4, 100), clWhite);
  // An empty PDF field clears the viewer and deletes the file.
  T.Go(2);
  EXPECT_EQ(m->PdfView()->PageCount(), 0);
  EXPECT_FALSE(FileExists(temp));
  EXPECT_EQ(m->TempFile(), "");
  T.Go(1);
  const std::string again = m->TempFile();
  EXPECT_TRUE(FileExists(again));
  delete m;
  EXPECT_FALSE(FileExists(again));
  // A content that is no PDF raises and leaves no file behind.
  const std::string junk = Files.Path() + "/junk.pdf";
  {
    TMemoryStream s;
    s.WriteBuffer("%PDF-cassé", 10);
    s.SaveToFile(junk);
  }
  StoreFile("DOC_PDF", junk, 2);
  T.Go(1);
  m = Memo("DOC_PDF");
  const std::string first = m->TempFile();
  EXPECT_THROW(T.Go(2), EInvalidGraphic);
  EXPECT_FALSE(FileExists(first));
  const std::string refused = m->TempFile();
  delete m;
  EXPECT_FALSE(FileExists(refused));
}

TEST_F(DbMemoOnServer, AWorkbookShowsItsFirstSheetAndIsStoredAsItsBytes) {
  const std::string file = Files.Path() + "/stock.xlsx";
  {
    TWorkbook book;
    TWorksheet* s = book.AddSheet("Stock");
    s->At(0, 0).Value = std::string("Article");
    s->At(0, 1).Value = std::string("Quantité");
    s->At(1, 0).Value = std::string("VIS-M6");
    s->At(1, 1).Value = 120;
    book.AddSheet("Autre")->At(0, 0).Value = std::string("caché");
    book.SaveAs(file);
  }
  std::filesystem::permissions(file, std::filesystem::perms::others_read | std::filesystem::perms::group_read,
                               std::filesystem::perm_options::add);
  TKwDbMemo* m = Memo("DOC_XLS", 400, 200);
  ASSERT_NE(m->XlsView(), nullptr);
  ASSERT_TRUE(m->LoadXlsFile(file));
  EXPECT_EQ(T.State, dsEdit);
  const std::string temp = m->TempFile();
  EXPECT_TRUE(FileExists(temp));
  EXPECT_EQ(std::filesystem::status(temp).permissions() & std::filesystem::perms::all, kPrivate);
  T.Post();
  ASSERT_EQ(T.State, dsBrowse);
  TMemoryStream original;
  original.LoadFromFile(file);
  EXPECT_EQ(Stored("DOC_XLS"), Bytes(&original));
  T.Go(2);
  EXPECT_TRUE(m->XlsView()->Empty());
  EXPECT_FALSE(FileExists(temp));
  T.Go(1);
  TXlsWrapper* g = m->XlsView();
  EXPECT_EQ(g->Rows(0), (std::vector<std::string>{"", "A", "B"}));
  EXPECT_EQ(g->Rows(1), (std::vector<std::string>{"1", "Article", "Quantité"}));
  EXPECT_EQ(g->Rows(2), (std::vector<std::string>{"2", "VIS-M6", "120"}));
  EXPECT_EQ(g->RowCount(), 3);
  Shot(Form, Files.Path(), "memo_workbook.png");
  // Only "Sélectionner" acts.
  for (int id : {2, 3}) m->XlsItemClick(nullptr, id);
  EXPECT_EQ(T.State, dsBrowse);
  const std::string shown = m->TempFile();
  delete m;
  EXPECT_FALSE(FileExists(shown));
}

}  // namespace
