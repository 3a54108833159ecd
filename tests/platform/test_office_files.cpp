// Workbooks and documents written and read back as files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "TestDb.h"
#include "platform/office/OfficeZip.h"
#include "platform/office/Workbook.h"
#include "platform/office/WordDocument.h"
#include "platform/rtl/DateUtils.h"

namespace {

TEST(OfficeWorkbook, CellReferencesParseAndPrint) {
  struct Case {
    std::string Text;
    bool Ok;
    TCellRect Rect;
  } cases[] = {
      {"A1", true, {0, 0, 0, 0}},          {"b3", true, {2, 1, 2, 1}},
      {"$C$4:A1", true, {0, 0, 3, 2}},     {"AA10", true, {9, 26, 9, 26}},
      {"XFD1048576", true, {1048575, 16383, 1048575, 16383}},
      {"XFE1", false, {}},                 {"A0", false, {}},
      {"1A", false, {}},                   {"A1:", false, {}},
      {"A1 B2", false, {}},                {"", false, {}},
  };
  for (const auto& c : cases) {
    TCellRect r;
    EXPECT_EQ(ParseCellRange(c.Text, r), c.Ok) << c.Text;
    if (c.Ok) EXPECT_EQ(r, c.Rect) << c.Text;
  }
  EXPECT_EQ(CellReference(1, 1), "A1");
  EXPECT_EQ(CellReference(26, 3), "Z3");
  EXPECT_EQ(CellReference(27, 10), "AA10");
  EXPECT_EQ(CellReference(702, 1), "ZZ1");
  EXPECT_EQ(CellReference(703, 1), "AAA1");
  EXPECT_EQ(CellReference(16384, 2), "XFD2");
}

TEST(OfficeWorkbook, NumberFormatsBetweenFrenchAndFileNotation) {
  EXPECT_EQ(NumberFormatFromLocal("# ##0,00"), "#,##0.00");
  EXPECT_EQ(NumberFormatToLocal("#,##0.00"), "# ##0,00");
  // Quoted texts and escapes stay as they are.
  EXPECT_EQ(NumberFormatFromLocal("0,0\" kg, net\""), "0.0\" kg, net\"");
  EXPECT_EQ(NumberFormatFromLocal("0,00\\,"), "0.00\\,");
  EXPECT_EQ(NumberFormatFromLocal("dd/mm/yyyy hh:mm"), "dd/mm/yyyy hh:mm");
}

TEST(OfficeWorkbook, SaveAndLoadKeepCellsFormatsMergesAndWidths) {
  tavtest::TempDir dir;
  TWorkbook wb;
  TWorksheet* s = wb.AddSheet("Ventes");
  wb.AddSheet("Notes");
  TCell& title = s->At(0, 0);
  title.Value = "Chiffre d'affaires été";
  title.Style.Font.Bold = true;
  title.Style.Font.Color = 0x0000FF;  // red
  title.Style.Fill = 0xFFFF00;        // cyan
  title.Style.Align = TCellAlign::Center;
  s->Merge({0, 0, 0, 2});
  TCell& amount = s->At(1, 1);
  amount.Value = 1234.5;
  amount.Style.NumberFormat = "#,##0.00";
  amount.Style.Borders = {TBorderWeight::Thin, TBorderWeight::Medium, TBorderWeight::Thick, TBorderWeight::Hairline};
  s->At(2, 1).Formula = "B2*2";
  s->At(3, 0).Value = Variant::FromDate(EncodeDate(2026, 12, 17));
  s->At(3, 1).Value = true;
  s->At(4, 0).Value = static_cast<long long>(42);
  s->ColumnWidths[1] = 18.5;
  wb.ActiveSheet = 1;
  std::string path = dir.File("ventes.xlsx");
  wb.SaveAs(path);
  EXPECT_EQ(wb.FileName, path);
  EXPECT_EQ(wb.Name, "ventes.xlsx");

  std::unique_ptr<TWorkbook> back = TWorkbook::Load(path);
  ASSERT_EQ(back->Sheets.size(), 2u);
  EXPECT_EQ(back->ActiveSheet, 1);
  TWorksheet* r = back->FindSheet("VENTES");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(VarToStr(r->At(0, 0).Value), "Chiffre d'affaires été");
  EXPECT_EQ(r->At(0, 0).Style, title.Style);
  ASSERT_EQ(r->Merged.size(), 1u);
  EXPECT_EQ(r->Merged[0], (TCellRect{0, 0, 0, 2}));
  EXPECT_DOUBLE_EQ(r->At(1, 1).Value.AsDouble(), 1234.5);
  EXPECT_EQ(r->At(1, 1).Style, amount.Style);
  EXPECT_EQ(r->At(2, 1).Formula, "B2*2");
  EXPECT_EQ(r->At(3, 0).Value.VarType(), varDate);
  EXPECT_DOUBLE_EQ(r->At(3, 0).Value.AsDouble(), EncodeDate(2026, 12, 17));
  EXPECT_TRUE(r->At(3, 1).Value.AsBoolean());
  EXPECT_EQ(r->At(4, 0).Value.AsInt64(), 42);
  EXPECT_NEAR(r->ColumnWidths[1], 18.5, 0.1);  // to the pixel
}

TEST(OfficeWorkbook, ASavedWorkbookKeepsTheChartsOfTheFileItWasReadFrom) {
  tavtest::TempDir dir;
  const std::string path = dir.File("modele.xlsx");
  {
    TWorkbook wb;
    wb.AddSheet("Notes");
    wb.AddSheet("Graph")->At(0, 0).Value = 1.0;
    wb.SaveAs(path);
  }
  // A chart on the second sheet, as a spreadsheet program stores it.
  const std::string chart =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><c:chartSpace "
      "xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\"><c:chart/></c:chartSpace>";
  const std::string drawing =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><xdr:wsDr "
      "xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\"/>";
  {
    std::vector<std::pair<std::string, std::string>> entries;
    {
      office::TZipReader zip(path);
      for (const std::string& n : zip.Names()) {
        std::string bytes = zip.Read(n);
        if (n == "xl/worksheets/sheet2.xml") bytes.insert(bytes.rfind("</worksheet>"), "<drawing r:id=\"rId7\"/>");
        if (n == "[Content_Types].xml")
          bytes.insert(bytes.rfind("</Types>"),
                       "<Override PartName=\"/xl/drawings/drawing1.xml\" "
                       "ContentType=\"application/vnd.openxmlformats-officedocument.drawing+xml\"/><Override "
                       "PartName=\"/xl/charts/chart1.xml\" "
                       "ContentType=\"application/vnd.openxmlformats-officedocument.drawingml.chart+xml\"/>");
        entries.emplace_back(n, bytes);
      }
    }
    entries.emplace_back("xl/worksheets/_rels/sheet2.xml.rels",
                         "<?xml version=\"1.0\"?><Relationships "
                         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
                         "Id=\"rId7\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                         "drawing\" Target=\"../drawings/drawing1.xml\"/></Relationships>");
    entries.emplace_back("xl/drawings/drawing1.xml", drawing);
    entries.emplace_back("xl/drawings/_rels/drawing1.xml.rels",
                         "<?xml version=\"1.0\"?><Relationships "
                         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
                         "Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                         "chart\" Target=\"../charts/chart1.xml\"/></Relationships>");
    entries.emplace_back("xl/charts/chart1.xml", chart);
    office::ZipWrite(path, entries);
  }
  // Read, changed and saved twice over itself: the chart stays linked to its sheet.
  for (double v : {2.0, 3.0}) {
    auto wb = TWorkbook::Load(path);
    EXPECT_EQ(wb->FindSheet("Graph")->Drawing, "xl/drawings/drawing1.xml");
    EXPECT_EQ(wb->FindSheet("Notes")->Drawing, "");
    wb->FindSheet("Graph")->At(1, 0).Value = v;
    wb->Save();
    office::TZipReader zip(path);
    EXPECT_EQ(zip.Read("xl/charts/chart1.xml"), chart);
    EXPECT_EQ(zip.Read("xl/drawings/drawing1.xml"), drawing);
    EXPECT_TRUE(zip.Has("xl/drawings/_rels/drawing1.xml.rels"));
    EXPECT_NE(zip.Read("xl/worksheets/sheet2.xml").find("<drawing r:id=\"rIdTavDrawing\"/>"), std::string::npos);
    EXPECT_EQ(zip.Read("xl/worksheets/sheet1.xml").find("<drawing"), std::string::npos);
    EXPECT_NE(zip.Read("xl/worksheets/_rels/sheet2.xml.rels").find("Target=\"../drawings/drawing1.xml\""),
              std::string::npos);
    const std::string types = zip.Read("[Content_Types].xml");
    EXPECT_NE(types.find("PartName=\"/xl/charts/chart1.xml\""), std::string::npos);
    EXPECT_EQ(types.find("PartName=\"/xl/charts/chart1.xml\""), types.rfind("PartName=\"/xl/charts/chart1.xml\""));
  }
  auto wb = TWorkbook::Load(path);
  EXPECT_EQ(wb->FindSheet("Graph")->Find(1, 0)->Value.DoubleRef(), 3.0);
  EXPECT_EQ(wb->FindSheet("Graph")->Find(0, 0)->Value.DoubleRef(), 1.0);
}

TEST(OfficeWorkbook, BadFilesAndNamesAreRefusedWithoutHarm) {
  tavtest::TempDir dir;
  EXPECT_THROW(TWorkbook::Load(dir.File("absent.xlsx")), EOfficeError);
  std::ofstream(dir.File("text.xlsx")) << "not a zip";
  EXPECT_THROW(TWorkbook::Load(dir.File("text.xlsx")), EOfficeError);

  TWorkbook wb;
  wb.AddSheet("A");
  EXPECT_THROW(wb.AddSheet("a"), EOfficeError);
  EXPECT_THROW(wb.AddSheet("x/y"), EOfficeError);
  EXPECT_THROW(wb.DeleteSheet(0), EOfficeError);  // the last one stays
  EXPECT_THROW(wb.Save(), EOfficeError);          // no file name yet
  // A write into a missing folder leaves nothing behind.
  EXPECT_THROW(wb.SaveAs(dir.File("none/x.xlsx")), EOfficeError);
  EXPECT_FALSE(std::filesystem::exists(dir.File("none")));
}

TEST(OfficeWorkbook, TheApplicationIsFoundUntilItEnds) {
  TWorkbookApp* app = TWorkbookApp::Running();
  if (!app) app = TWorkbookApp::Start();
  EXPECT_EQ(TWorkbookApp::Running(), app);
  TWorkbook* a = app->Add();
  TWorkbook* b = app->Add();
  EXPECT_NE(a->Name, b->Name);
  EXPECT_EQ(app->ActiveWorkbook, b);
  app->Close(b);
  EXPECT_EQ(app->ActiveWorkbook, a);
  app->Quit();
  EXPECT_TRUE(app->Ended);
  EXPECT_TRUE(app->Workbooks.empty());
  EXPECT_NE(TWorkbookApp::Running(), app);
  EXPECT_THROW(app->Add(), EOfficeError);
}

// A document of paragraphs with bold and plain runs.
std::unique_ptr<TWordDocument> MakeDocument() {
  auto doc = std::make_unique<TWordDocument>();
  doc->Paragraphs.clear();
  TDocParagraph p1;
  p1.Props = "<w:pPr><w:jc w:val=\"center\"/></w:pPr>";
  p1.Runs.push_back({"<w:rPr><w:b/></w:rPr>", U"Bonjour "});
  p1.Runs.push_back({"", U"à tous\tici"});
  TDocParagraph p2;
  p2.Runs.push_back({"<w:rPr><w:i/></w:rPr>", U"Fin"});
  doc->Paragraphs.push_back(p1);
  doc->Paragraphs.push_back(p2);
  return doc;
}

TEST(OfficeDocument, PositionsCountCharactersAndParagraphEnds) {
  auto doc = MakeDocument();
  // "Bonjour à tous\tici" (18) + end + "Fin" (3) + end
  EXPECT_EQ(doc->Length(), 23);
  EXPECT_EQ(doc->Text(0, 7), "Bonjour");
  EXPECT_EQ(doc->Text(8, 9), "à");
  EXPECT_EQ(doc->Text(14, 23), "\tici\rFin\r");
  EXPECT_EQ(doc->Find("à", 0, 23), 8);
  EXPECT_EQ(doc->Find("Fin", 0, 21), -1);  // ends past To
  EXPECT_EQ(doc->Find("Fin", 19, 23), 19);
  EXPECT_EQ(doc->Find("[", 0, 23), -1);
}

TEST(OfficeDocument, FormattedCopiesKeepRunAndParagraphFormats) {
  auto src = MakeDocument();
  TWordDocument out;
  out.AppendFormatted(*src, 0, 12);  // "Bonjour à to"
  out.AppendText("X");
  out.AppendFormatted(*src, 17, 22);  // "i\rFin"
  ASSERT_EQ(out.Paragraphs.size(), 2u);
  const auto& p = out.Paragraphs[0];
  EXPECT_EQ(p.Props, src->Paragraphs[0].Props);
  ASSERT_EQ(p.Runs.size(), 2u);
  EXPECT_EQ(p.Runs[0].Props, "<w:rPr><w:b/></w:rPr>");
  EXPECT_EQ(p.Runs[0].Text, U"Bonjour ");
  EXPECT_EQ(p.Runs[1].Text, U"à toXi");  // plain pieces join one plain run
  EXPECT_EQ(out.Paragraphs[1].Runs[0].Props, "<w:rPr><w:i/></w:rPr>");
  out.AppendText("a\r\nb");
  EXPECT_EQ(out.Paragraphs.size(), 3u);
}

TEST(OfficeDocument, SaveAndOpenKeepTheTextFormatsAndOtherParts) {
  tavtest::TempDir dir;
  auto doc = MakeDocument();
  doc->SaveAs(dir.File("a.docx"));
  std::unique_ptr<TWordDocument> back = TWordDocument::Open(dir.File("a.docx"));
  EXPECT_EQ(back->Text(0, back->Length()), "Bonjour à tous\tici\rFin\r");
  EXPECT_EQ(back->Paragraphs[0].Runs[0].Props, "<w:rPr><w:b/></w:rPr>");
  EXPECT_EQ(back->Paragraphs[0].Props, "<w:pPr><w:jc w:val=\"center\"/></w:pPr>");
  // Written again, the package keeps its other parts.
  back->DeleteAll();
  back->AppendText("Neuf");
  back->SaveAs(dir.File("b.docx"));
  office::TZipReader zip(dir.File("b.docx"));
  EXPECT_TRUE(zip.Has("[Content_Types].xml"));
  EXPECT_TRUE(zip.Has("_rels/.rels"));
  EXPECT_EQ(TWordDocument::Open(dir.File("b.docx"))->Text(0, 5), "Neuf\r");
  std::ofstream(dir.File("bad.docx")) << "PK?";
  EXPECT_THROW(TWordDocument::Open(dir.File("bad.docx")), EOfficeError);
  EXPECT_THROW(TWordDocument::Open(dir.File("none.docx")), EOfficeError);
}

}  // namespace
