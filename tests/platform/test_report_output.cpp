// The report engine's outputs: pages drawn (against a golden picture),
// PDF files (pages chosen, a password), printing on a file printer
// (copies, odd pages, page lists), the exports (text, CSV and HTML against
// golden files, RTF and XML read back, the workbook read by LibreOffice)
// and the errors that name the file.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>

#include "ReportOutputFixtures.h"
#include "platform/gui/Printers.h"
#include "platform/office/Workbook.h"
#include "platform/report/ReportDraw.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ReportPrint.h"
#include "platform/report/ReportXml.h"

namespace reportoutput_test {

using namespace reportout;

TEST(ReportOutput, TheFixtureHasThreePagesAndItsFirstPageMatchesTheGoldenPicture) {
  TOutputFixture f;
  ASSERT_EQ(f.Prepared().Count(), 3);
  tavtest::TempDir dir;
  TBitmap page;
  frxPageToBitmap(*f.Prepared().Pages(0), 0.5, page);
  EXPECT_EQ(page.Width(), 397);
  EXPECT_EQ(page.Height(), 562);
  EXPECT_TRUE(MatchesGoldenPng(page, "output_page1", dir.Path()));
  // A drawing at twice the size is the same page, not a picture scaled.
  TBitmap large;
  frxPageToBitmap(*f.Prepared().Pages(0), 1.0, large);
  EXPECT_EQ(large.Width(), 794);
  EXPECT_EQ(large.Canvas().Pixel(5, 5), clWhite);
}

TEST(ReportOutput, NothingIsDrawnPastThePapersEdges) {
  // A framed text wider than the paper, drawn at (20, 20) of a larger
  // picture as the preview draws its pages: its frame stops at the paper.
  reporttest::TPrepareFixture f;
  auto* band = f.Band<TfrxMasterData>("B", 0, 100);
  TfrxMemoView* memo = f.Memo(band, "M", 600, 10, 400, 40, "");
  memo->Frame()->Typ = frxAllFrameTypes;
  memo->Frame()->Color = clRed;
  memo->Frame()->Width = 3;
  auto* page = dynamic_cast<TfrxReportPage*>(band->Page());
  ASSERT_TRUE(page);
  const int paperW = static_cast<int>(std::ceil(page->PaperWidthPixels()));
  TBitmap b;
  b.SetPixelFormat(pf24bit);
  b.SetSize(paperW + 200, 200);
  b.Canvas().Brush().Color = clGray;
  b.Canvas().FillRect(Rect(0, 0, b.Width(), b.Height()));
  frxDrawPage(b.Canvas(), *page, 1, 1, 20, 20, dtScreen);
  const int frameY = 20 + static_cast<int>(page->TopMargin() * fr01cm) + 10;
  EXPECT_EQ(b.Canvas().Pixel(20 + paperW - 2, frameY), clRed);  // on the paper
  for (int x = 20 + paperW + 1; x < b.Width(); ++x) EXPECT_EQ(b.Canvas().Pixel(x, frameY), clGray) << x;
  // What the canvas clipped before stays as it was.
  b.Canvas().FillRect(Rect(0, 0, 10, 10));
  EXPECT_EQ(b.Canvas().Pixel(5, 5), clGray);
}

TEST(ReportOutput, ViewsDrawTheirColoursFramesAndTexts) {
  // Each kind of view on its own picture: the colour where it must be.
  reporttest::TPrepareFixture f;
  auto* band = f.Band<TfrxMasterData>("B", 0, 100);
  TfrxMemoView* memo = f.Memo(band, "M", 0, 0, 100, 40, "Quantité");
  memo->Color = clYellow;
  memo->Frame()->Typ = frxAllFrameTypes;
  memo->Frame()->Color = clRed;
  memo->Frame()->Width = 2;
  memo->Frame()->DropShadow = true;
  memo->Frame()->ShadowColor = clBlue;
  TBitmap b;
  frxViewToBitmap(*memo, 1, b);
  EXPECT_EQ(b.Canvas().Pixel(90, 34), clYellow);
  EXPECT_EQ(b.Canvas().Pixel(50, 0), clRed);  // top frame
  EXPECT_EQ(b.Canvas().Pixel(0, 20), clRed);  // left frame
  // Text pixels are dark: some in the left half of the text line.
  int dark = 0;
  for (int x = 2; x < 60; ++x)
    for (int y = 12; y < 28; ++y)
      if (GetRValue(b.Canvas().Pixel(x, y)) < 100) ++dark;
  EXPECT_GT(dark, 20);

  // Rotated by 90 degrees the text runs upward: dark pixels in a column.
  memo->Rotation = 90;
  memo->SetBounds(0, 0, 30, 100);
  memo->Color = clWhite;
  memo->Frame()->Typ = 0;
  memo->Frame()->DropShadow = false;
  TBitmap turned;
  frxViewToBitmap(*memo, 1, turned);
  int top = 1000, bottom = -1;
  for (int y = 0; y < turned.Height(); ++y)
    for (int x = 0; x < turned.Width(); ++x)
      if (GetRValue(turned.Canvas().Pixel(x, y)) < 100) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  EXPECT_GT(bottom - top, 40) << "the word stands up";

  // A shape filled, a line with its colour, a bar code of bars.
  auto* shape = f.View<TfrxShapeView>(band, "S", 0, 0, 40, 40);
  shape->Shape = skEllipse;
  shape->Color = clLime;
  TBitmap s;
  frxViewToBitmap(*shape, 1, s);
  EXPECT_EQ(s.Canvas().Pixel(20, 20), clLime);
  EXPECT_EQ(s.Canvas().Pixel(1, 1), clWhite);  // outside the ellipse
  auto* bars = f.View<TfrxBarCodeView>(band, "C", 0, 0, 150, 40);
  bars->Text = "12345678";
  bars->ShowText = false;
  TBitmap c;
  frxViewToBitmap(*bars, 1, c);
  int changes = 0;
  for (int x = 1; x < c.Width(); ++x)
    if ((GetRValue(c.Canvas().Pixel(x, 20)) < 128) != (GetRValue(c.Canvas().Pixel(x - 1, 20)) < 128)) ++changes;
  EXPECT_GT(changes, 20) << "bars and spaces";
  // A text the kind cannot encode shows its reason in red.
  bars->BarType = bcCodeEAN13;
  bars->Text = "pas un code";
  TBitmap bad;
  frxViewToBitmap(*bars, 1, bad);
  int red = 0;
  for (int y = 0; y < bad.Height(); ++y)
    for (int x = 0; x < bad.Width(); ++x)
      if (bad.Canvas().Pixel(x, y) == clRed || (GetRValue(bad.Canvas().Pixel(x, y)) > 200 && GetGValue(bad.Canvas().Pixel(x, y)) < 80))
        ++red;
  EXPECT_GT(red, 10);
}

// Drawing on a white picture with the object's corner at (10, 10).
struct TCanvasFixture {
  mutable TBitmap B;
  TCanvasFixture(int W, int H) : B(W, H) {
    B.Canvas().Brush().Color = clWhite;
    B.Canvas().FillRect(Rect(0, 0, W, H));
  }
  void Draw(TfrxComponent& C) { C.Draw(B.Canvas(), 1, 1, 10 - C.AbsLeft(), 10 - C.AbsTop()); }
  bool Dark(int X, int Y) const {
    const TColor c = B.Canvas().Pixel(X, Y);
    return GetRValue(c) < 128 && GetGValue(c) < 128 && GetBValue(c) < 128;
  }
  int DarkInRow(int Y, int From, int To) const {
    int n = 0;
    for (int x = From; x < To; ++x) n += Dark(x, Y);
    return n;
  }
  int Changes(int Y, int From, int To) const {
    int n = 0;
    for (int x = From + 1; x < To; ++x) n += Dark(x, Y) != Dark(x - 1, Y);
    return n;
  }
  // The centre of the dark pixels, and how far they reach.
  void DarkBox(double& CX, double& CY, int& Width, int& Height) const {
    double sx = 0, sy = 0;
    int n = 0, l = 1 << 20, r = -1, t = 1 << 20, b = -1;
    for (int y = 0; y < B.Height(); ++y)
      for (int x = 0; x < B.Width(); ++x)
        if (Dark(x, y)) {
          sx += x, sy += y, ++n;
          l = std::min(l, x), r = std::max(r, x), t = std::min(t, y), b = std::max(b, y);
        }
    CX = n ? sx / n : -1;
    CY = n ? sy / n : -1;
    Width = r - l + 1;
    Height = b - t + 1;
  }
  int Count(const std::function<bool(TColor)>& Is) const {
    int n = 0;
    for (int y = 0; y < B.Height(); ++y)
      for (int x = 0; x < B.Width(); ++x) n += Is(B.Canvas().Pixel(x, y));
    return n;
  }
};

TEST(ReportOutput, FrameStylesTurnedTextsLinesPicturesChartsAndRichText) {
  reporttest::TPrepareFixture f;
  auto* band = f.Band<TfrxMasterData>("B", 0, 300);
  // The top side in each style: solid and double are whole lines (double:
  // two of them with a gap), the others broken.
  struct TStyleCase {
    TfrxFrameStyle Style;
    bool Broken;
  };
  for (const TStyleCase& c : {TStyleCase{fsSolid, false}, {fsDash, true}, {fsDot, true}, {fsDashDot, true},
                              {fsDashDotDot, true}, {fsDouble, false}}) {
    TfrxMemoView* m = f.Memo(band, "F" + std::to_string(c.Style), 0, 0, 200, 40, "");
    m->Frame()->Typ = 1 << ftTop;
    m->Frame()->Style = c.Style;
    TCanvasFixture k(220, 60);
    k.Draw(*m);
    const int row = c.Style == fsDouble ? 9 : 10;
    if (c.Broken) {
      EXPECT_LT(k.DarkInRow(10, 10, 210), 190) << c.Style;
      EXPECT_GE(k.Changes(10, 10, 210), 6) << c.Style;
    } else {
      EXPECT_GE(k.DarkInRow(row, 11, 209), 197) << c.Style;
      EXPECT_LE(k.Changes(row, 11, 209), 0) << c.Style;
    }
    if (c.Style == fsDouble) {
      EXPECT_EQ(k.DarkInRow(10, 11, 209), 0) << "the gap between the two lines";
      EXPECT_GE(k.DarkInRow(11, 11, 209), 197);
    }
    EXPECT_EQ(k.DarkInRow(30, 0, 220), 0) << "no other side " << c.Style;
  }
  // clNone: no ground, no frame.
  TfrxMemoView* none = f.Memo(band, "None", 0, 0, 100, 40, "");
  none->Color = clNone;
  none->Frame()->Typ = frxAllFrameTypes;
  none->Frame()->Color = clNone;
  TCanvasFixture blank(120, 60);
  blank.Draw(*none);
  EXPECT_EQ(blank.Count([](TColor c) { return c != clWhite; }), 0);

  // A text turned: 0 starts at the left, 180 at the right (upside down);
  // in a tall box 90 runs up from the bottom, 270 down from the top; 45
  // reaches as far across as down.
  TfrxMemoView* word = f.Memo(band, "Word", 0, 0, 160, 30, "Quantité");
  word->Font()->Size = 12;
  struct TTurn {
    int Rotation;
    double Width, Height;
    const char* Where;  // the half of the box the text lies in
  };
  for (const TTurn& t : {TTurn{0, 160, 30, "left"}, {180, 160, 30, "right"}, {90, 30, 160, "bottom"},
                         {270, 30, 160, "top"}, {45, 120, 120, "both"}}) {
    word->Rotation = t.Rotation;
    word->SetBounds(0, 0, t.Width, t.Height);
    TCanvasFixture k(static_cast<int>(t.Width) + 20, static_cast<int>(t.Height) + 20);
    k.Draw(*word);
    double cx, cy;
    int w, h;
    k.DarkBox(cx, cy, w, h);
    const double midX = 10 + t.Width / 2, midY = 10 + t.Height / 2;
    const std::string where = t.Where;
    if (where == "left") EXPECT_LT(cx, midX) << t.Rotation;
    if (where == "right") EXPECT_GT(cx, midX) << t.Rotation;
    if (where == "bottom") EXPECT_GT(cy, midY) << t.Rotation;
    if (where == "top") EXPECT_LT(cy, midY) << t.Rotation;
    if (where == "both") {
      // Across the object's centre, whole.
      EXPECT_LT(std::abs(cx - midX), 8) << t.Rotation;
      EXPECT_LT(std::abs(cy - midY), 8) << t.Rotation;
      EXPECT_GT(w, 40) << t.Rotation;
      EXPECT_GT(h, 40) << t.Rotation;
      EXPECT_LT(std::abs(w - h), 20) << t.Rotation;
    }
  }

  // A diagonal line corner to corner; without Diagonal along the longer side.
  auto* line = f.View<TfrxLineView>(band, "L", 0, 0, 100, 60);
  line->Diagonal = true;
  TCanvasFixture diag(130, 90);
  diag.Draw(*line);
  EXPECT_TRUE(diag.Dark(60, 40) || diag.Dark(60, 39) || diag.Dark(60, 41)) << "the middle of the diagonal";
  EXPECT_EQ(diag.DarkInRow(10, 40, 110), 0);
  line->Diagonal = false;
  TCanvasFixture flat(130, 90);
  flat.Draw(*line);
  EXPECT_GE(flat.DarkInRow(10, 12, 108), 94);
  EXPECT_EQ(flat.DarkInRow(40, 0, 130), 0);

  // A picture stretched over its object, proportions kept.
  TBitmap red(10, 5);
  red.Canvas().Brush().Color = clRed;
  red.Canvas().FillRect(Rect(0, 0, 10, 5));
  TMemoryStream bytes;
  red.SaveToStream(bytes);
  auto* picture = f.View<TfrxPictureView>(band, "P", 0, 0, 80, 80);
  picture->Picture()->Data.assign(static_cast<const char*>(bytes.Memory()), static_cast<size_t>(bytes.Size()));
  picture->Stretched = true;
  picture->KeepAspectRatio = true;
  TCanvasFixture pic(100, 100);
  pic.Draw(*picture);
  EXPECT_EQ(pic.B.Canvas().Pixel(80, 20), clRed);
  EXPECT_EQ(pic.B.Canvas().Pixel(40, 70), clWhite) << "below the picture kept in its proportions";

  // A chart of its series: coloured bars; rich text: its dark letters.
  auto* chart = f.View<TfrxChartView>(band, "C", 0, 0, 240, 160);
  chart->Series.push_back({csBar, "Ventes", {{"Jan", 3}, {"Fév", 5}, {"Mar", 2}}});
  TCanvasFixture bars(260, 180);
  bars.Draw(*chart);
  const int coloured = bars.Count([](TColor c) {
    const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
    return std::max({r, g, b}) - std::min({r, g, b}) > 60;
  });
  EXPECT_GT(coloured, 300) << "the bars";
  auto* rich = f.View<TfrxRichView>(band, "R", 0, 0, 200, 40);
  rich->RichText = "{\\rtf1\\ansi {\\b Gras} et normal}";
  TCanvasFixture letters(220, 60);
  letters.Draw(*rich);
  double cx, cy;
  int w, h;
  letters.DarkBox(cx, cy, w, h);
  EXPECT_GT(w, 50) << "a line of text";
  EXPECT_LT(h, 30);
}

TEST(ReportOutput, PdfPagesChosenAndAPasswordThatAloneOpensTheFile) {
  TOutputFixture f;
  tavtest::TempDir dir;
  TfrxPDFExport pdf(nullptr);
  pdf.FileName = dir.File("all.pdf");
  f.Report->Export(pdf);
  EXPECT_EQ(PdfPages(pdf.FileName), 3);
  EXPECT_EQ(ReadFile(pdf.FileName).substr(0, 5), "%PDF-");

  pdf.FileName = dir.File("two.pdf");
  pdf.PageNumbers = "2-3";
  f.Report->Export(pdf);
  EXPECT_EQ(PdfPages(pdf.FileName), 2);
  const std::string first = PdfPageText(pdf.FileName, 1);
  if (!first.empty()) {
    EXPECT_NE(first.find("Page 2 / 3"), std::string::npos) << first;
    EXPECT_NE(first.find("ART-045"), std::string::npos);
    EXPECT_EQ(first.find("Liste des articles"), std::string::npos);
  }

  pdf.FileName = dir.File("locked.pdf");
  pdf.PageNumbers.clear();
  pdf.Password = "Sésame 42";
  f.Report->Export(pdf);
  EXPECT_THROW(PdfPages(pdf.FileName), EInvalidGraphic);
  EXPECT_THROW(PdfPages(pdf.FileName, "sésame 42"), EInvalidGraphic);
  EXPECT_EQ(PdfPages(pdf.FileName, "Sésame 42"), 3);
  EXPECT_EQ(ReadFile(pdf.FileName).find("Sésame"), std::string::npos) << "no password in the file";
  // Nothing but the file itself was written.
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.Path())) files += e.path().extension() == ".pdf";
  EXPECT_EQ(files, 3);
}

TEST(ReportOutput, AFileThatCannotBeWrittenIsAClearErrorThatLeavesNothing) {
  TOutputFixture f;
  tavtest::TempDir dir;
  TfrxPDFExport pdf(nullptr);
  pdf.Password = "secret-123";
  const std::string file = dir.Path() + "/missing-folder/report.pdf";
  pdf.FileName = file;
  try {
    f.Report->Export(pdf);
    FAIL() << "no error";
  } catch (const EfrxExportError& e) {
    const std::string m = e.what();
    EXPECT_NE(m.find(file), std::string::npos) << m;
    EXPECT_NE(m.find("dossier introuvable"), std::string::npos) << m;
    EXPECT_EQ(m.find("secret-123"), std::string::npos) << m;
  }
  // A page list past the report, a list that is none.
  pdf.FileName = dir.File("p.pdf");
  pdf.PageNumbers = "5-9";
  EXPECT_THROW(f.Report->Export(pdf), EfrxExportError);
  pdf.PageNumbers = "2-x";
  EXPECT_THROW(f.Report->Export(pdf), EfrxExportError);
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
  // An existing file stays whole when the new one cannot be written.
  std::ofstream(dir.File("keep.csv")) << "ancien";
  TfrxCSVExport csv(nullptr);
  csv.FileName = dir.File("keep.csv");
  csv.PageNumbers = "7";
  EXPECT_THROW(f.Report->Export(csv), EfrxExportError);
  EXPECT_EQ(ReadFile(dir.File("keep.csv")), "ancien");
}

TEST(ReportOutput, PageListsAndTheOrderOfCopies) {
  using V = std::vector<int>;
  EXPECT_EQ(frxPageList("", ppAll, 4), (V{1, 2, 3, 4}));
  EXPECT_EQ(frxPageList(" 1, 3-5 ", ppAll, 4), (V{1, 3, 4}));
  EXPECT_EQ(frxPageList("4,1,2-2", ppAll, 9), (V{1, 2, 4}));
  EXPECT_EQ(frxPageList("", ppOdd, 5), (V{1, 3, 5}));
  EXPECT_EQ(frxPageList("2-5", ppEven, 9), (V{2, 4}));
  EXPECT_EQ(frxPageList("7", ppAll, 3), V{});
  for (const char* bad : {"a", "1,,2", "3-1", "0", "-2", "1-", "2;3"})
    EXPECT_THROW(frxPageList(bad, ppAll, 9), EfrxPrintError) << bad;
  EXPECT_EQ(frxPrintSequence({1, 3}, 2, true), (V{1, 3, 1, 3}));
  EXPECT_EQ(frxPrintSequence({1, 3}, 2, false), (V{1, 1, 3, 3}));
  EXPECT_EQ(frxPrintSequence({2}, 0, true), V{2});
}

TEST(ReportOutput, APrintersPapersAndTraysByNameAndNumber) {
  tavtest::TempDir dir;
  AddFilePrinter("Papiers", dir.Path());
  const TfrxPrinter p("Papiers");
  ASSERT_FALSE(p.Papers().empty());
  EXPECT_EQ(p.Papers()[0], "Taille personnalisée");
  EXPECT_EQ(p.PaperNumbers()[0], 256);
  ASSERT_GE(p.PaperIndex(9), 1);
  EXPECT_EQ(p.Papers()[static_cast<size_t>(p.PaperIndex(9))], "A4");
  EXPECT_EQ(p.PaperNameToNumber("A4"), 9);
  EXPECT_EQ(p.PaperNameToNumber("Papier inconnu"), 256);
  EXPECT_EQ(p.PaperIndex(4242), -1);
  // A file printer has the automatic tray only, the printer's own choice.
  EXPECT_EQ(p.Bins(), std::vector<std::string>{"Sélection automatique"});
  EXPECT_EQ(p.BinNumbers(), std::vector<int>{7});
  EXPECT_EQ(p.BinNameToNumber("Bac 3"), 7);
  EXPECT_EQ(p.BinSlot(7), "");
  EXPECT_EQ(p.BinIndex(2), -1);
  TfrxPrinter view("Papiers");
  view.SetViewParams(9, 0, 0, poLandscape);
  EXPECT_DOUBLE_EQ(view.PaperWidth(), 297);
  EXPECT_DOUBLE_EQ(view.PaperHeight(), 210);
  view.SetViewParams(256, 100, 150, poPortrait);
  EXPECT_DOUBLE_EQ(view.PaperWidth(), 100);
  EXPECT_DOUBLE_EQ(view.PaperHeight(), 150);
  // The current printer, by a name the system knows.
  EXPECT_THROW(frxPrinters().SetPrinterName("Imprimante absente"), EfrxPrintError);
  frxPrinters().SetPrinterName("Papiers");
  EXPECT_EQ(frxPrinters().Printer().Name(), "Papiers");
  frxPrinters().SetPrinterName("");
  RemoveFilePrinter("Papiers");
}

TEST(ReportOutput, PrintingOnAFilePrinterHonoursCopiesOddPagesAndPageLists) {
  TOutputFixture f;
  tavtest::TempDir dir;
  AddFilePrinter("Imprimante de test", dir.Path());
  struct TCase {
    int Copies;
    bool Collate;
    TfrxPrintPages Pages;
    const char* Numbers;
    std::vector<int> Printed;
  };
  const TCase cases[] = {{2, true, ppOdd, "", {1, 3, 1, 3}},
                         {2, false, ppOdd, "1-3", {1, 1, 3, 3}},
                         {1, true, ppAll, "2,3", {2, 3}},
                         {1, true, ppEven, "1-3", {2}}};
  int job = 0;
  for (const TCase& c : cases) {
    TfrxPrintOptions& o = f.Report->PrintOptions();
    o.Printer = "Imprimante de test";
    o.Copies = c.Copies;
    o.Collate = c.Collate;
    o.PrintPages = c.Pages;
    o.PageNumbers = c.Numbers;
    o.ShowDialog = false;
    ASSERT_TRUE(f.Report->Print());
    ++job;
    std::vector<std::string> jobs;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
      if (e.path().extension() == ".pdf") jobs.push_back(e.path().string());
    ASSERT_EQ(static_cast<int>(jobs.size()), job);
    std::sort(jobs.begin(), jobs.end());
    const std::string printed = jobs.back();
    ASSERT_EQ(PdfPages(printed), static_cast<int>(c.Printed.size())) << printed;
    for (size_t i = 0; i < c.Printed.size(); ++i) {
      const std::string text = PdfPageText(printed, static_cast<int>(i) + 1);
      if (text.empty()) continue;
      EXPECT_NE(text.find("Page " + std::to_string(c.Printed[i]) + " / 3"), std::string::npos)
          << "job " << job << " sheet " << i + 1;
    }
  }
  // Two-sided: each collated copy of three pages starts on a sheet of its
  // own (a blank back after the third page), the last copy needs none.
  f.Page->Duplex = dmVertical;
  f.Report->PrepareReport();
  TfrxPrintOptions& o = f.Report->PrintOptions();
  o.Copies = 2;
  o.Collate = true;
  o.PrintPages = ppAll;
  o.PageNumbers.clear();
  ASSERT_TRUE(f.Report->Print());
  std::vector<std::string> jobs;
  for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
    if (e.path().extension() == ".pdf") jobs.push_back(e.path().string());
  std::sort(jobs.begin(), jobs.end());
  ASSERT_EQ(jobs.size(), 5u);
  EXPECT_EQ(PdfPages(jobs.back()), 7);
  const std::string blank = PdfPageText(jobs.back(), 4);
  if (officetest::ToolPresent("pdftotext")) EXPECT_EQ(blank.find("Page"), std::string::npos) << blank;
  f.Report->PrintOptions().Printer = "Imprimante absente";
  EXPECT_THROW(f.Report->Print(), EfrxPrintError);
  RemoveFilePrinter("Imprimante de test");
}

TEST(ReportOutput, TextCsvAndHtmlOfTheLastPageMatchTheirGoldenFiles) {
  TOutputFixture f;
  tavtest::TempDir dir;
  TfrxTXTExport txt(nullptr);
  TfrxCSVExport csv(nullptr);
  TfrxHTMLExport html(nullptr);
  const std::pair<TfrxCustomExportFilter*, const char*> filters[] = {
      {&txt, "output_page3.txt"}, {&csv, "output_page3.csv"}, {&html, "output_page3.html"}};
  for (const auto& [filter, golden] : filters) {
    filter->FileName = dir.File(golden);
    filter->PageNumbers = "3";
    f.Report->Export(*filter);
    EXPECT_TRUE(MatchesGoldenText(ReadFile(filter->FileName), golden));
  }
  // Every page: the text pages apart by form feeds, the CSV a line a row.
  txt.PageNumbers.clear();
  txt.FileName = dir.File("all.txt");
  f.Report->Export(txt);
  const std::string all = ReadFile(txt.FileName);
  EXPECT_EQ(std::count(all.begin(), all.end(), '\f'), 2);
  csv.PageNumbers.clear();
  csv.FileName = dir.File("all.csv");
  f.Report->Export(csv);
  const std::string rows = ReadFile(csv.FileName);
  // The page number's left edge makes a column of its own between the name
  // and the quantity.
  EXPECT_NE(rows.find("ART-070;Article n° 70 spécial;;210\r\n"), std::string::npos) << rows;
  EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 1 + 3 * 2 + 70);  // title, per page header and footer, rows
}

TEST(ReportOutput, RtfAndXmlHoldTheTextsInTheirForms) {
  TOutputFixture f;
  tavtest::TempDir dir;
  TfrxRTFExport rtf(nullptr);
  rtf.FileName = dir.File("r.rtf");
  f.Report->Export(rtf);
  const std::string r = ReadFile(rtf.FileName);
  EXPECT_EQ(r.substr(0, 6), "{\\rtf1");
  EXPECT_EQ(std::count(r.begin(), r.end(), '{'), std::count(r.begin(), r.end(), '}'));
  EXPECT_NE(r.find("ART-045"), std::string::npos);
  EXPECT_NE(r.find("D\\u233?signation"), std::string::npos);
  EXPECT_NE(r.find("\\pngblip"), std::string::npos) << "the bar codes as pictures";

  TfrxXMLExport xml(nullptr);
  xml.FileName = dir.File("x.xml");
  f.Report->Export(xml);
  TfrxXMLDocument doc;
  doc.LoadFromFile(xml.FileName);
  EXPECT_EQ(doc.Root()->Name(), "Workbook");
  const std::string x = ReadFile(xml.FileName);
  EXPECT_NE(x.find("<Data ss:Type=\"String\">ART-045</Data>"), std::string::npos);
  EXPECT_NE(x.find("<Data ss:Type=\"Number\">135</Data>"), std::string::npos);
}

TEST(ReportOutput, TheWorkbookIsReadBackAndOpenedByTheOfficeSuite) {
  TOutputFixture f;
  tavtest::TempDir dir;
  TfrxXLSExport xls(nullptr);
  xls.FileName = dir.File("articles.xlsx");
  f.Report->Export(xls);
  auto book = TWorkbook::Load(xls.FileName);
  ASSERT_EQ(book->Sheets.size(), 1u);
  const TWorksheet& sheet = *book->Sheet(0);
  // The first row is the title, merged across the columns; then the header.
  const TCell* title = sheet.Find(0, 0);
  ASSERT_TRUE(title);
  EXPECT_EQ(VarToStr(title->Value), "Liste des articles");
  EXPECT_FALSE(sheet.Merged.empty());
  bool found = false;
  for (const auto& [at, cell] : sheet.Cells)
    if (VarToStr(cell.Value) == "ART-045") {
      found = true;
      const TCell* qty = sheet.Find(at.first, 3);
      ASSERT_TRUE(qty);
      EXPECT_EQ(qty->Value.VarType(), varDouble);
      EXPECT_EQ(VarToStr(qty->Value), "135");
    }
  EXPECT_TRUE(found);
  if (!officetest::OfficePresent()) GTEST_SKIP() << "LibreOffice or poppler-utils not installed";
  const std::string pdf = officetest::ToPdf(xls.FileName, dir.Path());
  ASSERT_FALSE(pdf.empty()) << "LibreOffice did not open the workbook";
  const std::string text = officetest::PdfText(pdf);
  EXPECT_NE(text.find("ART-045"), std::string::npos);
  EXPECT_NE(text.find("Désignation"), std::string::npos);
}

}  // namespace reportoutput_test
