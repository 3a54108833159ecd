// The first sheet of a workbook read as values: .xlsx through the
// workbook reader, .xls (made by LibreOffice from our .xlsx) through
// libfreexl, and files that are neither refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../TavVcl/analysis/OfficeRender.h"
#include "TestDb.h"
#include "platform/office/Workbook.h"
#include "platform/rtl/Variants.h"

namespace {

std::string WriteBook(const std::string& Dir) {
  TWorkbook book;
  TWorksheet* s = book.AddSheet("Stock");
  s->At(0, 0).Value = std::string("Article");
  s->At(0, 1).Value = std::string("Quantité");
  s->At(1, 0).Value = std::string("VIS-M6");
  s->At(1, 1).Value = 120;
  s->At(2, 1).Value = 2.5;
  book.AddSheet("Autre")->At(0, 0).Value = std::string("caché");
  const std::string file = Dir + "/stock.xlsx";
  book.SaveAs(file);
  return file;
}

void ExpectStock(const TWorksheet& S) {
  EXPECT_EQ(VarToStr(S.Find(0, 0)->Value), "Article");
  EXPECT_EQ(VarToStr(S.Find(0, 1)->Value), "Quantité");
  EXPECT_EQ(VarToStr(S.Find(1, 0)->Value), "VIS-M6");
  EXPECT_EQ(VarToStr(S.Find(1, 1)->Value), "120");
  EXPECT_EQ(VarToStr(S.Find(2, 1)->Value), "2.5");
  EXPECT_EQ(S.Find(2, 0), nullptr);
}

TEST(FirstSheet, OfAnXlsxFile) {
  tavtest::TempDir dir;
  std::unique_ptr<TWorksheet> s = ReadFirstSheet(WriteBook(dir.Path()));
  EXPECT_EQ(s->Name, "Stock");
  ExpectStock(*s);
}

TEST(FirstSheet, OfAnXlsFile) {
  if (!officetest::ToolPresent("soffice")) GTEST_SKIP() << "LibreOffice is not installed";
  tavtest::TempDir dir;
  const std::string xlsx = WriteBook(dir.Path());
  officetest::Run("LC_ALL=C.UTF-8 HOME='" + dir.Path() + "' soffice --headless --norestore -env:UserInstallation=file://" +
                  dir.Path() + "/lo-profile --convert-to xls --outdir '" + dir.Path() + "/xls' '" + xlsx + "'");
  const std::string xls = dir.Path() + "/xls/stock.xls";
  ASSERT_TRUE(std::filesystem::exists(xls));
  std::unique_ptr<TWorksheet> s = ReadFirstSheet(xls);
  EXPECT_EQ(s->Name, "Stock");
  ExpectStock(*s);
}

TEST(FirstSheet, FilesThatAreNoWorkbookAreRefused) {
  tavtest::TempDir dir;
  const std::string text = dir.Path() + "/note.xls", compound = dir.Path() + "/broken.xls";
  std::ofstream(text) << "pas un classeur";
  std::ofstream(compound, std::ios::binary) << std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) << "tronqué";
  for (const std::string& f : {text, compound, dir.Path() + "/absent.xlsx"})
    EXPECT_THROW(ReadFirstSheet(f), EOfficeError) << f;
}

}  // namespace
