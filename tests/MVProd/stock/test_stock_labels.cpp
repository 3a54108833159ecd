// The parcel numbering of label batches and their printing through the
// test report package, alone and from the label batches screen, whose
// hooks the stock area fills.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "../business/BusinessTest.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/shell/UFRMetiquette.h"
#include "MVProd/stock/UCODgp.h"
#include "TavVcl/session/KwPlugins.h"
#include "TavVcl/session/KwRtReports.h"
#include "TavVcl/session/KwTable.h"

namespace {

class StockLabels : public mvtest::BusinessTest {
 protected:
  void SetUp() override {
    mvtest::BusinessTest::SetUp();
    const char* saved = std::getenv("TMPDIR");
    SavedTemp = saved ? saved : "";
    setenv("TMPDIR", Temp.Path().c_str(), 1);
    TavReport1Package = "libreport_plugin.so";
    TavReport2Package = "libreport_plugin.so";
    BeforePrintHook = [this](const std::string& Name, std::string& Params) { Printed.push_back(Name + "|" + Params); };
  }
  void TearDown() override {
    UnloadTavReports();
    BeforePrintHook = nullptr;
    if (SavedTemp.empty())
      unsetenv("TMPDIR");
    else
      setenv("TMPDIR", SavedTemp.c_str(), 1);
    mvtest::BusinessTest::TearDown();
  }
  int64_t LabelFormat(const std::string& Report) {
    return Row("INSERT INTO TBLfmtetq (ETF_CODE, ETF_REPORT) VALUES (%s, %s)", {"F" + std::to_string(++Formats), Report});
  }
  int64_t Batch(const std::string& Pattern, int64_t First, int64_t Count, int64_t Fmt = 0) {
    return Row("INSERT INTO TBLtetetq (ETT_COLISF, ETT_FIRSTNO, ETT_NBCOLIS, ETT_ETF_ID, ETT_COUNT) VALUES (%s, %d, "
               "%d, %d, 0)",
               {Pattern, First, Count, Fmt});
  }
  std::vector<std::string> Parcels(int64_t EttId) {
    std::vector<std::string> v;
    for (const auto& r : Sel(SqlFormat("SELECT ETL_COLIS FROM TBLligetq WHERE ETL_ETT_ID=%d ORDER BY ETL_ID", {EttId},
                                       deMySql)
                             .Str()))
      v.push_back(r[0]);
    return v;
  }
  std::string Range(int64_t EttId) {
    const auto c = Cells("SELECT ETT_COLIS1, ETT_COLIS2 FROM TBLtetetq WHERE ETT_ID=%d", {EttId});
    return c.at(0) + ".." + c.at(1);
  }
  int64_t Count(int64_t EttId) { return QueryInt64("SELECT ETT_COUNT FROM TBLtetetq WHERE ETT_ID=%d", {EttId}); }
  static std::string FileText(const std::string& Path) {
    std::ifstream in(Path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  tavtest::TempDir Temp;
  std::string SavedTemp;
  int Formats = 0;
  std::vector<std::string> Printed;
};

TEST_F(StockLabels, PatternsGiveTheRangeAndOneLinePerParcel) {
  struct {
    std::string Pattern;
    int64_t First, Count;
    std::string Range;
    std::vector<std::string> Lines;
  } cases[] = {
      {"#T", 0, 3, "3..3", {"3", "3", "3"}},
      {" C#N-#I/#T ", 0, 3, "C0-1/3..C2-3/3", {"C0-1/3", "C1-2/3", "C2-3/3"}},
      {"#n #i #t #N", 7, 1, "7 1 1 7..7 1 1 7", {"7 1 1 7"}},
      {"SANS", 1, 2, "SANS..SANS", {"SANS", "SANS"}},
  };
  for (const auto& c : cases) {
    const int64_t ett = Batch(c.Pattern, c.First, c.Count);
    auto batch = Table("SELECT * FROM TBLtetetq WHERE ETT_ID=%d", {ett});
    CreateLabelLines(*batch, true);
    EXPECT_EQ(batch->State, dsBrowse) << c.Pattern;  // a browsed header is posted
    EXPECT_EQ(Range(ett), c.Range) << c.Pattern;
    EXPECT_EQ(Parcels(ett), c.Lines) << c.Pattern;
  }
  // Without lines: the range only.
  const int64_t ett = Batch("#I", 1, 2);
  auto batch = Table("SELECT * FROM TBLtetetq WHERE ETT_ID=%d", {ett});
  CreateLabelLines(*batch, false);
  EXPECT_EQ(Range(ett), "1..2");
  EXPECT_TRUE(Parcels(ett).empty());
}

TEST_F(StockLabels, ABatchThatCannotBeNumberedGetsNoParcel) {
  for (const auto& [pattern, first, count] :
       {std::tuple<std::string, int64_t, int64_t>{"  ", 1, 2}, {"#N", -1, 2}, {"#N", 0, 0}}) {
    const int64_t ett = Batch(pattern, first, count);
    Sql("UPDATE TBLtetetq SET ETT_COLIS1='A', ETT_COLIS2='B' WHERE ETT_ID=%d", {ett});
    auto batch = Table("SELECT * FROM TBLtetetq WHERE ETT_ID=%d", {ett});
    CreateLabelLines(*batch, false);
    EXPECT_EQ(batch->Field("ETT_COLIS1")->GetAsString(), "A") << pattern << first << count;
    ASSERT_TRUE(batch->Edit());
    CreateLabelLines(*batch, true);
    EXPECT_EQ(batch->Field("ETT_COLIS1")->GetAsString() + batch->Field("ETT_COLIS2")->GetAsString(), "");
    EXPECT_TRUE(Parcels(ett).empty());
  }
}

TEST_F(StockLabels, AnInsertedHeaderIsPostedFirstAnEditedOneLeftInEdit) {
  auto batch = Table("SELECT * FROM TBLtetetq WHERE ETT_ID=0", {});
  batch->Insert();
  batch->Field("ETT_COLISF")->SetAsString("P#I");
  batch->Field("ETT_FIRSTNO")->SetAsInteger(1);
  batch->Field("ETT_NBCOLIS")->SetAsInteger(2);
  CreateLabelLines(*batch, true);
  const int64_t ett = batch->Field("ETT_ID")->GetAsID();
  ASSERT_NE(ett, 0);
  EXPECT_EQ(Parcels(ett), (std::vector<std::string>{"P1", "P2"}));
  EXPECT_TRUE(InEditModes(batch->State));  // the range is the caller's to post
  batch->Post();
  EXPECT_EQ(Range(ett), "P1..P2");

  ASSERT_TRUE(batch->Edit());
  batch->Field("ETT_NBCOLIS")->SetAsInteger(3);
  CreateLabelLines(*batch, false);
  EXPECT_EQ(batch->State, dsEdit);
  EXPECT_EQ(batch->Field("ETT_COLIS2")->GetAsString(), "P3");
  EXPECT_EQ(Range(ett), "P1..P2");
}

TEST_F(StockLabels, PrintingRunsTheFormatsReportAndCountsWhatPrinted) {
  // The test package answers "1:<report>|<parameters>": an "I" in the
  // answer is a print.
  const int64_t etiq = Batch("#N", 1, 1, LabelFormat("RPTETIQ"));
  PrintLabels(etiq);
  EXPECT_EQ(Count(etiq), 1);
  ASSERT_EQ(Printed.size(), 1u);
  EXPECT_EQ(Printed[0].substr(0, 8), "RPTETIQ|");
  EXPECT_EQ(FileText(Temp.Path() + "/RPTETIQ.rpt"), "var=vETT_ID," + std::to_string(etiq) + "\r\n");
  PrintLabels(etiq);
  EXPECT_EQ(Count(etiq), 2);

  // No "I" in the answer (a preview): not counted; the variable file is new.
  const int64_t preview = Batch("#N", 1, 1, LabelFormat("rptcolas"));
  PrintLabels(preview);
  EXPECT_EQ(Count(preview), 0);
  EXPECT_EQ(FileText(Temp.Path() + "/rptcolas.rpt"), "var=vETT_ID," + std::to_string(preview) + "\r\n");

  // A report name with folders writes in the temporary folder only.
  const int64_t elsewhere = Batch("#N", 1, 1, LabelFormat("../../dehors/RPTETIQ"));
  PrintLabels(elsewhere);
  EXPECT_EQ(Count(elsewhere), 1);
  EXPECT_EQ(FileText(Temp.Path() + "/RPTETIQ.rpt"), "var=vETT_ID," + std::to_string(elsewhere) + "\r\n");

  // The report package takes the variable in its parameters.
  const int64_t package = Batch("#N", 1, 1, LabelFormat("RPFetiq"));
  PrintLabels(package);
  EXPECT_EQ(Printed.back(), "RPFetiq|[vETT_ID]=" + std::to_string(package));

  // No report, no format, no batch: nothing printed.
  const size_t printed = Printed.size();
  const int64_t none = Batch("#N", 1, 1, LabelFormat(""));
  PrintLabels(none);
  PrintLabels(Batch("#N", 1, 1));
  PrintLabels(999999);
  EXPECT_EQ(Printed.size(), printed);
  EXPECT_EQ(Count(none), 0);
}

TEST_F(StockLabels, TheBatchesScreenNumbersAndPrintsThroughTheStockRoutines) {
  LabelFormat("RPTETIQ");
  auto* f = dynamic_cast<TFRMetiquette*>(OpenForm("FRMetiquette", ""));
  ASSERT_TRUE(f);
  TKwTable& b = *f->TBLtetetq;
  b.Insert();
  b.Field("ETT_COLISF")->SetAsString("Colis #I/#T");
  b.Field("ETT_FIRSTNO")->SetAsInteger(0);
  b.Field("ETT_NBCOLIS")->SetAsInteger(3);
  b.Field("ETT_ETF_ID")->SetAsInteger(QueryInt("SELECT ETF_ID FROM TBLfmtetq", {}));
  b.Post();
  ASSERT_EQ(b.State, dsBrowse);
  const int64_t ett = b.Field("ETT_ID")->GetAsID();
  EXPECT_EQ(Parcels(ett), (std::vector<std::string>{"Colis 1/3", "Colis 2/3", "Colis 3/3"}));

  // A new count: the earlier lines go before the new ones are written.
  ASSERT_TRUE(b.Edit());
  b.Field("ETT_NBCOLIS")->SetAsInteger(2);
  b.Post();
  EXPECT_EQ(Parcels(ett), (std::vector<std::string>{"Colis 1/2", "Colis 2/2"}));
  EXPECT_EQ(Range(ett), "Colis 1/2..Colis 2/2");

  f->PrintClick(nullptr);
  EXPECT_EQ(Count(ett), 1);
  ASSERT_EQ(Printed.size(), 1u);
  EXPECT_EQ(FileText(Temp.Path() + "/RPTETIQ.rpt"), "var=vETT_ID," + std::to_string(ett) + "\r\n");
  b.ReRead();
  RenderToPng(f, Shot("label-batches-numbered-and-printed.png"));
}

}  // namespace
