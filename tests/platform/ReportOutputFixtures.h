// What the report output tests share: a three-page report (a title with a
// shape, a line with an arrow and two bar codes; a page header of column
// titles on a coloured ground; 70 articles in framed rows; a page footer
// "Page n / 3") prepared at construction, the run's parameter list set for
// a scope, PDF files read back (page count, text of a page) and pictures
// compared with golden PNG files of tests/data/report (TAV_UPDATE_GOLDEN=1
// writes them).
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "../TavVcl/analysis/OfficeRender.h"
#include "ReportPrepareFixtures.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/PdfView.h"
#include "platform/report/ReportPreview.h"

namespace reportout {

struct TOutputFixture : reporttest::TPrepareFixture {
  reporttest::TMemoryDataSet* Articles = nullptr;

  TOutputFixture() {
    Report->Title = "Liste des articles";
    Articles = DataSet("Articles", {"Code", "Name", "Qty"});
    for (int i = 1; i <= 70; ++i) {
      char code[16];
      std::snprintf(code, sizeof code, "ART-%03d", i);
      Articles->Add({Variant(std::string(code)), Variant("Article n° " + std::to_string(i) + (i % 7 == 0 ? " spécial" : "")),
                     Variant(i * 3)});
    }
    auto* title = Band<TfrxReportTitle>("Title", 0, 70);
    TfrxMemoView* caption = Memo(title, "Caption", 0, 8, 718, 30, "Liste des articles");
    caption->Font()->Size = 16;
    caption->Font()->Style = 1 << fsBold;
    caption->HAlign = haCenter;
    caption->Frame()->Typ = 1 << ftBottom;
    caption->Frame()->Width = 2;
    auto* shape = View<TfrxShapeView>(title, "Badge", 8, 40, 60, 26);
    shape->Shape = skRoundRectangle;
    shape->Color = RGB(0xFF, 0xE0, 0xA0);
    auto* line = View<TfrxLineView>(title, "Arrow", 80, 54, 120, 0);
    line->ArrowEnd = true;
    line->Frame()->Width = 2;
    auto* bars = View<TfrxBarCodeView>(title, "Bars", 460, 38, 160, 30);
    bars->BarType = bcCode128;
    bars->Text = "ART-001";
    bars->Font()->Name = "DejaVu Sans";
    bars->Font()->Size = 7;
    auto* qr = View<TfrxBarcode2DView>(title, "QR", 650, 36, 34, 34);
    qr->Text = "https://tavrix.example/articles";
    qr->ShowText = false;
    auto* header = Band<TfrxPageHeader>("Header", 80, 26);
    const struct {
      const char* Name;
      double Left, Width;
      const char* Text;
      TfrxHAlign Align;
    } columns[] = {{"HCode", 0, 120, "Code", haLeft}, {"HName", 120, 478, "Désignation", haLeft},
                   {"HQty", 598, 120, "Quantité", haRight}};
    for (const auto& c : columns) {
      TfrxMemoView* m = Memo(header, c.Name, c.Left, 2, c.Width, 22, c.Text);
      m->Font()->Style = 1 << fsBold;
      m->Color = RGB(0xDD, 0xE8, 0xF8);
      m->Frame()->Typ = frxAllFrameTypes;
      m->HAlign = c.Align;
      m->VAlign = vaCenter;
    }
    auto* rows = Data<TfrxMasterData>("Rows", 120, 28, Articles);
    const struct {
      const char* Name;
      double Left, Width;
      const char* Text;
      TfrxHAlign Align;
    } cells[] = {{"Code", 0, 120, "[Articles.\"Code\"]", haLeft}, {"Name", 120, 478, "[Articles.\"Name\"]", haLeft},
                 {"Qty", 598, 120, "[Articles.\"Qty\"]", haRight}};
    for (const auto& c : cells) {
      TfrxMemoView* m = Memo(rows, c.Name, c.Left, 3, c.Width, 22, c.Text);
      m->Frame()->Typ = 1 << ftBottom;
      m->Frame()->Color = clGray;
      m->HAlign = c.Align;
      m->VAlign = vaCenter;
    }
    auto* footer = Band<TfrxPageFooter>("Footer", 170, 24);
    TfrxMemoView* number = Memo(footer, "PageNumber", 518, 2, 200, 20, "Page [Page#] / [TotalPages#]");
    number->HAlign = haRight;
    Report->PrepareReport();
  }
};

// frxPreview::Params for a scope.
struct TParamsScope {
  TStringList List;
  TParamsScope() { frxPreview::Params = &List; }
  ~TParamsScope() { frxPreview::Params = nullptr; }
  void Set(const std::string& Name, const std::string& Value) { List.SetValue(Name, Value); }
  std::string Get(const std::string& Name) const { return List.Values(Name); }
};

inline std::string ReadFile(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline int PdfPages(const std::string& File, const std::string& Password = std::string()) {
  TPdfView view(nullptr);
  view.LoadFile(File, Password);
  return view.PageCount();
}

// The text of page Page (from 1) of a PDF; empty without pdftotext.
inline std::string PdfPageText(const std::string& File, int Page) {
  if (!officetest::ToolPresent("pdftotext")) return std::string();
  const std::string out = File + ".p" + std::to_string(Page) + ".txt";
  officetest::Run("pdftotext -layout -f " + std::to_string(Page) + " -l " + std::to_string(Page) + " '" + File +
                  "' '" + out + "'");
  return ReadFile(out);
}

// Bitmap against the golden picture Name.png: pixels whose colour differs
// by more than 48 in a channel may be 0.5 % of them (antialiased edges of
// glyphs); the picture made is kept beside the test files when it fails.
inline ::testing::AssertionResult MatchesGoldenPng(TBitmap& Bitmap, const std::string& Name, const std::string& KeepDir) {
  const std::string path = tavtest::TestDataDir() + "/report/" + Name + ".png";
  if (const char* update = std::getenv("TAV_UPDATE_GOLDEN"); update && std::string(update) == "1") {
    Bitmap.SaveToFileAs(path);
    return ::testing::AssertionSuccess();
  }
  if (!std::filesystem::exists(path)) return ::testing::AssertionFailure() << "no golden picture " << path;
  TBitmap golden;
  golden.LoadFromFile(path);
  const std::string made = KeepDir + "/" + Name + ".png";
  if (golden.Width() != Bitmap.Width() || golden.Height() != Bitmap.Height()) {
    Bitmap.SaveToFileAs(made);
    return ::testing::AssertionFailure() << Name << ": " << Bitmap.Width() << "x" << Bitmap.Height() << " against "
                                         << golden.Width() << "x" << golden.Height();
  }
  long off = 0;
  for (int y = 0; y < golden.Height(); ++y)
    for (int x = 0; x < golden.Width(); ++x) {
      const TColor a = golden.Canvas().Pixel(x, y), b = Bitmap.Canvas().Pixel(x, y);
      if (std::abs(GetRValue(a) - GetRValue(b)) > 48 || std::abs(GetGValue(a) - GetGValue(b)) > 48 ||
          std::abs(GetBValue(a) - GetBValue(b)) > 48)
        ++off;
    }
  const long allowed = static_cast<long>(golden.Width()) * golden.Height() / 200;
  if (off <= allowed) return ::testing::AssertionSuccess();
  Bitmap.SaveToFileAs(made);
  return ::testing::AssertionFailure() << Name << ": " << off << " pixels differ (at most " << allowed
                                       << "); the picture made is " << made;
}

// A text file against the golden file Name of tests/data/report.
inline ::testing::AssertionResult MatchesGoldenText(const std::string& Text, const std::string& Name) {
  const std::string path = tavtest::TestDataDir() + "/report/" + Name;
  if (const char* update = std::getenv("TAV_UPDATE_GOLDEN"); update && std::string(update) == "1") {
    std::ofstream(path, std::ios::binary) << Text;
    return ::testing::AssertionSuccess();
  }
  const std::string golden = ReadFile(path);
  if (golden == Text) return ::testing::AssertionSuccess();
  std::istringstream a(golden), b(Text);
  std::string la, lb;
  for (int line = 1;; ++line) {
    const bool ea = !std::getline(a, la), eb = !std::getline(b, lb);
    if (ea && eb) break;
    if (la != lb) return ::testing::AssertionFailure() << Name << " line " << line << ":\n  golden: " << la << "\n  now:    " << lb;
  }
  return ::testing::AssertionFailure() << Name << ": differs";
}

}  // namespace reportout
