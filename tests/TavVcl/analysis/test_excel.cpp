// The spreadsheet component on the process's workbook application.
#include <gtest/gtest.h>

#include <memory>

#include "OfficeRender.h"
#include "TestDb.h"
#include "TavVcl/analysis/KwExcel.h"
#include "platform/rtl/SysUtils.h"

namespace {

class ExcelTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (TWorkbookApp* running = TWorkbookApp::Running()) running->Quit();
    X.reset(TKwExcel::CreateInstance(nullptr, false));
    X->SetWorkbook("Essai");
    X->SetWorksheet("Données");
  }
  void TearDown() override {
    X->Quit();
    X.reset();
  }
  const TCell& Cell(const std::string& a1) {
    TCellRect r;
    EXPECT_TRUE(ParseCellRange(a1, r));
    return X->Worksheet->At(r.Row1, r.Col1);
  }
  std::unique_ptr<TKwExcel> X;
};

TEST_F(ExcelTest, OnlyCreateInstanceBuildsTheComponentAndItAttachesToTheRunningOne) {
  try {
    TKwExcel refused(nullptr);
    FAIL() << "built without CreateInstance";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Utiliser le constructeur CreateInstance");
  }
  EXPECT_TRUE(X->Created);
  std::unique_ptr<TKwExcel> second(TKwExcel::CreateInstance(nullptr, false));
  EXPECT_FALSE(second->Created);
  EXPECT_EQ(second->Application, X->Application);
  std::unique_ptr<TKwExcel> own(TKwExcel::CreateInstance(nullptr, true));
  EXPECT_TRUE(own->Created);
  EXPECT_NE(own->Application, X->Application);
  own->Quit();
  EXPECT_EQ(own->Application, nullptr);
  // The first one's application goes on.
  X->Select("A1");
  X->SetAsString("ok");
  EXPECT_EQ(X->GetAsString(), "ok");
}

TEST_F(ExcelTest, ColumnLettersGoOnPastZZ) {
  const std::pair<std::pair<int, int>, const char*> cases[] = {
      {{1, 1}, "A1"}, {{26, 3}, "Z3"}, {{27, 10}, "AA10"}, {{53, 2}, "BA2"}, {{702, 5}, "ZZ5"}, {{703, 5}, "AAA5"},
      {{703, 1}, "AAA1"}, {{18278, 1}, "ZZZ1"}};
  for (const auto& [at, ref] : cases) EXPECT_EQ(TKwExcel::C2X(at.first, at.second), ref);
}

TEST_F(ExcelTest, BordersFollowTheSidesAndWeightNames) {
  using W = TBorderWeight;
  struct Case {
    const char* Spec;
    std::array<W, 4> Expected;  // left, top, right, bottom
  } cases[] = {
      {"LTRB:THIN", {W::Thin, W::Thin, W::Thin, W::Thin}},
      {"B:MEDIUM", {W::None, W::None, W::None, W::Medium}},
      {"LT:thin", {W::Medium, W::Medium, W::None, W::None}},  // names compared with case
      {"TB:HAIRLINE", {W::None, W::Hairline, W::None, W::Hairline}},
      {"R:THICK", {W::None, W::None, W::Thick, W::None}},
      {"THIN", {W::None, W::None, W::None, W::None}},  // no colon: nothing
  };
  int row = 1;
  for (const auto& c : cases) {
    std::string at = TKwExcel::C2X(2, row++);
    X->Select(at);
    X->SetBorders(c.Spec);
    EXPECT_EQ(Cell(at).Style.Borders, c.Expected) << c.Spec;
  }
  EXPECT_EQ(X->GetBorders(), "???");
}

TEST_F(ExcelTest, NumberFormatsSwapTheDecimalMark) {
  X->Select("A1:B2");
  X->SetNumericFmt("# ##0.00");
  // The application's French notation reads "# ##0,00": the file has it as
  // a grouped number with two decimals.
  EXPECT_EQ(Cell("B2").Style.NumberFormat, "#,##0.00");
  EXPECT_EQ(X->GetNumericFmt(), "# ##0.00");
  EXPECT_EQ(TKwExcel::ChangeDecSep("1.5.6", '.', ','), "1,5,6");
}

TEST_F(ExcelTest, ValuesFormulasAndTheirErrors) {
  X->Select("C3");
  X->SetAsDouble(2.5);
  EXPECT_DOUBLE_EQ(X->GetAsDouble(), 2.5);
  X->SetAsInteger(int64_t(1) << 40);
  EXPECT_EQ(X->GetAsInteger(), int64_t(1) << 40);
  X->SetAsDateTime(EncodeDate(2026, 12, 17));
  EXPECT_DOUBLE_EQ(X->GetAsDateTime(), EncodeDate(2026, 12, 17));
  X->SetFormula("=C2*2");
  EXPECT_EQ(X->GetFormula(), "=C2*2");
  EXPECT_EQ(Cell("C3").Formula, "C2*2");
  X->SetTextAlignment(eaRight);
  EXPECT_EQ(X->GetTextAlignment(), eaRight);
  X->SetColumnWidth(20);
  EXPECT_DOUBLE_EQ(X->GetColumnWidth(), 20);
  EXPECT_THROW(X->Select("C0"), EOfficeError);  // passed to the caller
  X->SetWorksheet("");
  X->Worksheet = nullptr;
  X->SetAsString("ignored");  // set operations swallow their errors
  EXPECT_THROW(X->GetAsString(), EOfficeError);
}

TEST_F(ExcelTest, FontChangesOnlyWhatIsGiven) {
  X->Select("A1");
  X->ChangeFont("Arial", 14, 1 << fsItalic, clRed);
  X->ChangeFont("", 0, (1 << fsBold) | (1 << fsUnderline), clNone);
  const TCellFont& f = Cell("A1").Style.Font;
  EXPECT_EQ(f.Name, "Arial");
  EXPECT_EQ(f.Size, 14);
  EXPECT_TRUE(f.Bold);
  EXPECT_FALSE(f.Italic);
  EXPECT_TRUE(f.Underline);
  EXPECT_EQ(f.Color, clRed);
}

TEST_F(ExcelTest, WorkbooksAndSheetsByNameAreFoundOrAdded) {
  // A new workbook keeps the application's own name.
  TWorkbook* first = X->Workbook;
  EXPECT_EQ(first->Name.rfind("Classeur", 0), 0u);
  X->SetWorkbook(UpperCase(first->Name));  // case ignored
  EXPECT_EQ(X->Workbook, first);
  X->SetWorkbook("Autre");
  EXPECT_NE(X->Workbook, first);
  EXPECT_EQ(X->GetWorkSheetCount(), 1);
  X->SetWorksheet("Stock");
  EXPECT_EQ(X->GetWorkSheetCount(), 2);
  EXPECT_EQ(X->Worksheet->Name, "Stock");
  EXPECT_EQ(X->GetWorkSheets(2), X->Worksheet);
  X->DeleteWorksheet("STOCK");
  EXPECT_EQ(X->GetWorkSheetCount(), 1);
  EXPECT_EQ(X->Worksheet, nullptr);
  EXPECT_THROW(X->GetWorkSheets(2), EOfficeError);
}

TEST_F(ExcelTest, SaveFormatsByVersionAndExtension) {
  EXPECT_EQ(TKwExcel::SaveFormat("a.xls", "16.0"), xlExcel8);
  EXPECT_EQ(TKwExcel::SaveFormat("A.XLSX", "12.0"), xlOpenXMLWorkbook);
  EXPECT_EQ(TKwExcel::SaveFormat("a.xlsx", "11.0"), 0);
  tavtest::TempDir dir;
  X->Application->DisplayAlerts = true;
  // A format that cannot be written is refused; the alerts come back on.
  EXPECT_THROW(X->SaveAs(dir.File("a.xls")), EOfficeError);
  EXPECT_TRUE(X->Application->DisplayAlerts);
  X->Select("A1");
  X->SetAsString("x");
  X->SaveAs(dir.File("a.xlsx"));
  EXPECT_TRUE(X->Application->DisplayAlerts);
  X->Close(false);
  EXPECT_EQ(X->Workbook, nullptr);
  X->Open(dir.File("a.xlsx"));
  X->Select("a1");
  EXPECT_EQ(X->GetAsString(), "x");
}

// What a user sees: the workbook opened by an office suite shows the value
// formatted, bold, bordered and merged over three columns.
TEST_F(ExcelTest, AnOfficeSuiteShowsWhatWasWritten) {
  if (!officetest::OfficePresent()) GTEST_SKIP() << "LibreOffice or poppler-utils not installed";
  tavtest::TempDir dir;
  X->Select("A1:C1");
  X->Fusion(true);
  X->SetAsString("Relevé des stocks");
  X->ChangeFont("", 16, 1 << fsBold, clNavy);
  X->SetTextAlignment(eaCenter);
  X->SetBorders("LTRB:MEDIUM");
  X->Select("A2");
  X->SetAsString("Quantité");
  X->Select("B2");
  X->SetAsDouble(1234.5);
  X->SetNumericFmt("# ##0.00");
  X->SetBorders("B:THICK");
  X->SetBkColor(clYellow);
  std::string file = dir.File("releve.xlsx");
  X->SaveAs(file);
  std::string pdf = officetest::ToPdf(file, dir.Path());
  ASSERT_FALSE(pdf.empty());
  std::string text = officetest::PdfText(pdf);
  EXPECT_NE(text.find("Relevé des stocks"), std::string::npos) << text;
  EXPECT_NE(text.find("1,234.50"), std::string::npos) << text;
  if (const char* shots = std::getenv("TAV_SCREENSHOTS"))
    officetest::PdfPicture(pdf, std::string(shots) + "/workbook-libreoffice.png");
}

}  // namespace
