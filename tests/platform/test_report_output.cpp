// The report engine's outputs: pages drawn (against a golden picture),
// PDF files (pages chosen, a password), printing on a file printer
// (copies, odd pages, page lists), the exports (text, CSV and HTML against
// golden files, RTF and XML read back, the workbook read by LibreOffice)
// and the errors that name the file.
#include <gtest/gtest.h>

#include <filesystem>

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
