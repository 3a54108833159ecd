// What the prepare engine's tests share: an in-memory data set (rows of
// values, optionally the details of a master's current row), a report
// builder whose text objects use the face the tests install (DejaVu Sans),
// and the prepared pages as JSON (band and object names, texts and
// positions per page) compared with golden files of tests/data/report.
// TAV_UPDATE_GOLDEN=1 writes the golden files instead of comparing.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ReportFixtures.h"
#include "TestDb.h"
#include "platform/report/ReportModel.h"
#include "platform/report/ReportPrepared.h"
#include "platform/rtl/SysUtils.h"

namespace reporttest {

// Rows of values by field. With a master, the rows are those whose
// LinkField equals the master's current MasterField.
class TMemoryDataSet : public TfrxUserDataSet {
public:
  TMemoryDataSet(TComponent* Owner, const std::string& Name, std::vector<std::string> FieldNames)
      : TfrxUserDataSet(Owner), FNames(std::move(FieldNames)) {
    SetName(Name);
    for (const std::string& f : FNames) Fields()->Add(f);
  }
  void Add(std::vector<Variant> Row) { FRows.push_back(std::move(Row)); }
  void LinkTo(TMemoryDataSet* Master, const std::string& MasterField, const std::string& LinkField) {
    FMaster = Master;
    FMasterField = MasterField;
    FLinkField = LinkField;
  }

  void First() override {
    FCurrent.clear();
    for (size_t i = 0; i < FRows.size(); ++i)
      if (!FMaster || VarToStr(FRows[i][Index(FLinkField)]) == VarToStr(FMaster->GetValue(FMasterField)))
        FCurrent.push_back(i);
    FPos = 0;
    ++FirstCalls;
  }
  void Next() override { ++FPos; }
  void Prior() override {
    if (FPos > 0) --FPos;
  }
  bool Eof() override { return FPos >= FCurrent.size(); }
  Variant GetValue(const std::string& Field) override {
    if (FPos >= FCurrent.size()) throw EDatabaseError(Name() + " : pas de ligne courante");
    return FRows[FCurrent[FPos]][Index(Field)];
  }
  std::string GetDisplayText(const std::string& Field) override { return VarToStr(GetValue(Field)); }
  // Fields named in Blobs hold the bytes of a file (a picture) or lines of
  // text.
  bool IsBlobField(const std::string& Field) override { return Blobs.count(UpperCase(Field)) > 0; }
  void AssignBlobTo(const std::string& Field, TObject* Obj) override {
    const std::string bytes = VarToStr(GetValue(Field));
    if (auto* stream = dynamic_cast<TStream*>(Obj))
      stream->WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    else if (auto* lines = dynamic_cast<TStrings*>(Obj))
      lines->SetText(bytes);
  }

  std::set<std::string> Blobs;  // upper case
  int FirstCalls = 0;

private:
  size_t Index(const std::string& Field) const {
    for (size_t i = 0; i < FNames.size(); ++i)
      if (SameText(FNames[i], Field)) return i;
    throw EDatabaseError("Champ " + Field + " non trouvé!");
  }
  std::vector<std::string> FNames;
  std::vector<std::vector<Variant>> FRows;
  std::vector<size_t> FCurrent;
  size_t FPos = 0;
  TMemoryDataSet* FMaster = nullptr;
  std::string FMasterField, FLinkField;
};

// A report to prepare: an A4 page with 10 mm margins (a printable area
// of 718.11 x 1046.93 pixels), its data sets on a data page.
struct TPrepareFixture : TReportFixture {
  TfrxDataPage* DataPage = nullptr;

  TPrepareFixture() {
    DataPage = new TfrxDataPage(Report.get());
    DataPage->SetName("Data");
  }
  TMemoryDataSet* DataSet(const std::string& Name, std::vector<std::string> Fields) {
    auto* ds = new TMemoryDataSet(DataPage, Name, std::move(Fields));
    Report->DataSets()->Add(ds);
    return ds;
  }
  template <class T>
  T* Band(const std::string& Name, double Top, double Height, TfrxReportPage* On = nullptr) {
    T* b = TReportFixture::Band<T>(Name, Top, On);
    b->SetHeight(Height);
    return b;
  }
  template <class T>
  T* Data(const std::string& Name, double Top, double Height, TfrxDataSet* Source, TfrxReportPage* On = nullptr) {
    T* b = Band<T>(Name, Top, Height, On);
    b->SetDataSet(Source);
    return b;
  }
  TfrxMemoView* Memo(TfrxComponent* Parent, const std::string& Name, double Left, double Top, double Width,
                     double Height, const std::string& Text) {
    auto* m = View<TfrxMemoView>(Parent, Name, Left, Top, Width, Height);
    m->Font()->Name = "DejaVu Sans";
    m->Font()->Size = 10;
    m->SetText(Text);
    return m;
  }
  TfrxPreparedPages& Prepared() { return *Report->PreparedPages(); }
};

inline std::string Num(double V) {
  char buf[32];
  double r = std::round(V * 100) / 100;
  if (r == 0) r = 0;  // no "-0.00"
  std::snprintf(buf, sizeof buf, "%.2f", r);
  return buf;
}

inline std::string JsonText(const std::string& S) {
  std::string out = "\"";
  for (char c : S) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      default: out += c;
    }
  }
  return out + "\"";
}

// Every prepared page: its number, paper and margins, each band's name,
// place and height, each object's name, place on the page, size and text.
inline std::string PagesJson(const TfrxPreparedPages& Pages) {
  std::ostringstream j;
  j << "{\"pages\": [";
  for (int p = 0; p < Pages.Count(); ++p) {
    const TfrxPreparedPage* page = Pages.Pages(p);
    j << (p ? "," : "") << "\n  {\"page\": " << page->PageNumber << ", \"source\": " << JsonText(page->SourcePage)
      << ", \"paper\": [" << Num(page->PaperWidth()) << ", " << Num(page->PaperHeight()) << "], \"margins\": ["
      << Num(page->LeftMargin()) << ", " << Num(page->RightMargin()) << "], \"bands\": [";
    bool firstBand = true;
    for (const TfrxBand* b : page->Bands()) {
      j << (firstBand ? "" : ",") << "\n    {\"band\": " << JsonText(b->Name()) << ", \"left\": " << Num(b->Left())
        << ", \"top\": " << Num(b->Top()) << ", \"height\": " << Num(b->Height()) << ", \"objects\": [";
      firstBand = false;
      bool firstView = true;
      for (const TfrxComponent* c : b->Objects()) {
        j << (firstView ? "" : ",") << "\n      {\"name\": " << JsonText(c->Name()) << ", \"left\": "
          << Num(c->AbsLeft()) << ", \"top\": " << Num(c->AbsTop()) << ", \"width\": " << Num(c->Width())
          << ", \"height\": " << Num(c->Height());
        if (auto* m = dynamic_cast<const TfrxCustomMemoView*>(c)) j << ", \"text\": " << JsonText(m->Text());
        j << "}";
        firstView = false;
      }
      j << "]}";
    }
    j << "]}";
  }
  j << "\n]}\n";
  return j.str();
}

inline std::string GoldenPath(const std::string& Name) { return tavtest::TestDataDir() + "/report/" + Name + ".json"; }

// The JSON of the pages against the golden file Name; the difference
// shown line by line.
inline ::testing::AssertionResult MatchesGolden(const TfrxPreparedPages& Pages, const std::string& Name) {
  const std::string json = PagesJson(Pages);
  const std::string path = GoldenPath(Name);
  if (const char* update = std::getenv("TAV_UPDATE_GOLDEN"); update && std::string(update) == "1") {
    std::ofstream(path, std::ios::binary) << json;
    return ::testing::AssertionSuccess();
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return ::testing::AssertionFailure() << "no golden file " << path << "; got:\n" << json;
  std::stringstream golden;
  golden << in.rdbuf();
  if (golden.str() == json) return ::testing::AssertionSuccess();
  std::istringstream a(golden.str()), b(json);
  std::string la, lb;
  int line = 0;
  while (true) {
    ++line;
    bool ea = !std::getline(a, la), eb = !std::getline(b, lb);
    if (ea && eb) break;
    if (la != lb)
      return ::testing::AssertionFailure() << Name << ".json line " << line << ":\n  golden: " << la
                                           << "\n  now:    " << lb;
  }
  return ::testing::AssertionFailure() << Name << ": differs";
}

// The texts of the objects named Name on the prepared pages, in order.
inline std::vector<std::string> TextsOf(const TfrxPreparedPages& Pages, const std::string& Name) {
  std::vector<std::string> texts;
  for (int p = 0; p < Pages.Count(); ++p)
    for (TfrxView* v : Pages.Pages(p)->Views())
      if (auto* m = dynamic_cast<TfrxCustomMemoView*>(v); m && m->Name() == Name) texts.push_back(m->Text());
  return texts;
}

}  // namespace reporttest
