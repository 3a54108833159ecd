// The cost-price comparison opened offscreen on one article's cost prices:
// what each mode offers and how, the rows, totals and designations of three
// compared cost prices (zero lines make no row, columns in the offered
// order), the chart's bar series, the limits of the choice, the workbook
// read back, and the report called with the user code.
#include <gtest/gtest.h>

#include <filesystem>

#include "CostingTest.h"
#include "MVProd/costing/UFRMwtabpr.h"
#include "MVProd/shell/MvDocuments.h"
#include "TavVcl/analysis/KwChart.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwPlugins.h"
#include "TavVcl/session/KwRtReports.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Charts.h"
#include "platform/gui/StdCtrls.h"
#include "platform/office/Workbook.h"

TKwRtEnuItem* ENUtypprt();
TKwRtEnuItem* ENUtypsegprx();

namespace {

using mvtest::S;

class CostComparison : public mvtest::CostingTest {
 protected:
  void TearDown() override {
    delete Screen;
    CostingTest::TearDown();
  }
  static int64_t Fam(const char* Code) { return ENUtypsegprx()->GetIntVal(Code); }
  int64_t Header(int64_t Art, const char* Kind, int Number, double Qty, double Value, const std::string& Date,
                 int64_t Of = 0) {
    return Row("INSERT INTO TBLtetpr (PRT_ART_ID, PRT_TYPE, PRT_PRJ_ID, PRT_QTECO, PRT_VALEUR, PRT_DATCAL, PRT_CDL_IDOF, "
               "PRT_SOC_ID, PRT_SIT_ID) VALUES (%d, %d, %d, %g, %g, %s, %d, 1, 1)",
               {Art, ENUtypprt()->GetIntVal(Kind), Number, Qty, Value, Date, Of});
  }
  void Line(int64_t Prt, const char* Family, double Value) {
    Sql("INSERT INTO TBLligpr (PRL_PRT_ID, PRL_FAMPR, PRL_VALCUM, PRL_SOC_ID, PRL_SIT_ID) VALUES (%d, %d, %g, 1, 1)",
        {Prt, Fam(Family), Value});
  }
  TFRMwtabpr* Open(const std::string& Mode, int64_t Art) {
    delete Screen;
    Screen = dynamic_cast<TFRMwtabpr*>(
        OpenForm("FRMwtabpr", "Mode=" + Mode + ";ArtID=" + S(Art) + ";PrtType=2;CdlIDOF=0", ';'));
    return Screen;
  }
  // The offered item whose text holds Part moved to the chosen list.
  void Choose(const std::string& Part) {
    TListBox* o = Screen->Offered();
    for (int i = 0; i < o->Count(); ++i)
      if (o->Items()[i].find(Part) != std::string::npos) {
        o->SetItemIndex(i);
        Screen->MoveSelection(o);
        return;
      }
    ADD_FAILURE() << "not offered: " << Part;
  }
  TFRMwtabpr* Screen = nullptr;
};

TEST_F(CostComparison, ThreeCostPricesSideBySide) {
  PAR_S.PutItem("USER_ID", "JDUPO");
  const int64_t art = Article("PIECE");
  const int64_t dev = Header(art, "DEV", 1, 10, 12.5, "20261201083000");
  const int64_t eng = Header(art, "ENG", 2, 10, 14, "20261202083000");
  const int64_t bud = Header(art, "BUD", 3, 5, 9, "20261203083000");
  Header(art, "REL", 4, 10, 15, "20261204083000");  // not offered in this mode
  Line(dev, "MAT", 100);
  Line(dev, "MOD", 25);
  Line(dev, "MAC", 0);  // no row of its own
  Line(eng, "MAT", 110);
  Line(bud, "MOD", 30);
  // Another user's rows stay.
  Sql("INSERT INTO TBLwtabpr (WPR_UNAME, WPR_RUBRIQUE, WPR_SOC_ID, WPR_SIT_ID) VALUES ('AUTRE', 'x', 1, 1)", {});
  ASSERT_NE(Open("ART", art), nullptr) << ::testing::PrintToString(Boxes);
  EXPECT_EQ(Screen->Caption(), "Comparaison des prix de revient");
  ASSERT_EQ(Screen->Offered()->Count(), 3);
  EXPECT_EQ(Screen->Offered()->Items()[0], "        1  DEV: 01/12/26 (  10)   12.5000");
  EXPECT_EQ(Screen->TBLwtabpr->GetReccount(), 0) << "the user's rows only";

  // One chosen: refused.
  Choose("BUD");
  EXPECT_ANY_THROW(Screen->BTNapplyClick(nullptr));
  EXPECT_EQ(Boxes.back(), "Sélectionner au moins 2 prix de revient");
  // Chosen in another order than offered: the columns keep the offered order.
  Choose("ENG");
  Choose("DEV");
  EXPECT_TRUE(Screen->BTNapply->Enabled());
  Screen->BTNapplyClick(nullptr);
  EXPECT_FALSE(Screen->BTNapply->Enabled());
  const auto rows = Sel("SELECT WPR_RUBRIQUE, WPR_FAMPR, WPR_VAL1, WPR_VAL2, WPR_VAL3, WPR_DESI1, WPR_DESI2, WPR_DESI3 "
                        "FROM TBLwtabpr WHERE WPR_UNAME='JDUPO' ORDER BY WPR_ID");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0][1], S(Fam("MAT")));
  EXPECT_EQ(std::stod(rows[0][2]) + std::stod(rows[0][3]) + std::stod(rows[0][4]), 210);
  EXPECT_EQ(std::stod(rows[0][2]), 100);
  EXPECT_EQ(std::stod(rows[0][3]), 110);
  EXPECT_EQ(rows[1][1], S(Fam("MOD")));
  EXPECT_EQ(std::stod(rows[1][2]), 25);
  EXPECT_EQ(std::stod(rows[1][4]), 30);
  EXPECT_EQ(rows[2][0], "\xC2\xA0TOTAL");
  EXPECT_EQ(std::stod(rows[2][2]), 125);
  EXPECT_EQ(std::stod(rows[2][3]), 110);
  EXPECT_EQ(std::stod(rows[2][4]), 30);
  for (const auto& r : rows) {
    EXPECT_EQ(r[5], "DEV (10) 20261201");
    EXPECT_EQ(r[6], "ENG (10) 20261202");
    EXPECT_EQ(r[7], "BUD (5) 20261203");
  }
  EXPECT_EQ(Sel("SELECT COUNT(*) FROM TBLwtabpr WHERE WPR_UNAME='AUTRE'").at(0).at(0), "1");
  EXPECT_EQ(Screen->TBLwtabpr->GetReccount(), 3);
  // The chart: three active bar series of two points, titled; the pies inactive.
  TKwChart* chart = Screen->Chart();
  ASSERT_EQ(chart->SeriesCount(), 20);
  for (int j = 0; j < 10; ++j) {
    EXPECT_FALSE(chart->Series(2 * j)->Active());
    EXPECT_EQ(chart->Series(2 * j + 1)->Active(), j < 3) << j;
  }
  EXPECT_EQ(chart->Series(1)->Count(), 2);
  EXPECT_EQ(chart->Series(1)->Title(), "DEV (10) 20261201");
  EXPECT_FALSE(chart->Series(1)->MarksVisible());
  EXPECT_EQ(chart->Series(0)->Depth(), 25);
  EXPECT_TRUE(chart->Series(0)->Gradient());
  Screen->CHK1->SetChecked(true);
  Screen->CHK1Change(nullptr);
  EXPECT_EQ(chart->Interval(), 40);
  Screen->CHK1->SetChecked(false);
  Screen->CHK1Change(nullptr);
  EXPECT_EQ(chart->Interval(), 0);
  Screen->SetBounds(0, 0, 900, 560);
  RenderToPng(Screen, Shot("cost-comparison-grid.png"));
  Screen->PGC1->SetActivePage(Screen->TBShisto);
  RenderToPng(Screen, Shot("cost-comparison-chart.png"));

  // The workbook read back.
  std::vector<std::string> opened;
  const auto savedOpen = OpenWithDesktopHook;
  OpenWithDesktopHook = [&](const std::string& File) { opened.push_back(File); };
  Screen->BTNexcelClick(nullptr);
  OpenWithDesktopHook = savedOpen;
  ASSERT_EQ(opened.size(), 1u);
  auto book = TWorkbook::Load(opened[0]);
  std::filesystem::remove(opened[0]);
  ASSERT_TRUE(book);
  const TWorksheet* sheet = book->FindSheet("Comparatif");
  ASSERT_NE(sheet, nullptr);
  int lastCol = 0;
  for (const auto& [pos, cell] : sheet->Cells)
    if (!cell.Value.IsEmpty()) lastCol = std::max(lastCol, pos.second);
  EXPECT_EQ(lastCol, 3) << "4 columns";
  ASSERT_NE(sheet->Find(0, 0), nullptr);
  EXPECT_EQ(sheet->Find(0, 0)->Value.AsString(), "Comparatif Prix de revient");
  ASSERT_EQ(sheet->Merged.size(), 1u);
  EXPECT_EQ(sheet->Merged[0], (TCellRect{0, 0, 0, 3}));
  ASSERT_NE(sheet->Find(2, 1), nullptr);
  EXPECT_EQ(sheet->Find(2, 1)->Value.AsString(), "DEV (10) 20261201");
  EXPECT_EQ(sheet->Find(2, 3)->Value.AsString(), "BUD (5) 20261203");
  ASSERT_NE(sheet->Find(3, 1), nullptr);
  EXPECT_FALSE(sheet->Find(3, 1)->Value.IsString()) << "a number, not a text";
  EXPECT_EQ(sheet->Find(3, 1)->Value.AsDouble(), 100);
  EXPECT_FALSE(sheet->Find(3, 1)->Style.NumberFormat.empty());
  EXPECT_EQ(sheet->Find(5, 0)->Value.AsString(), "\xC2\xA0TOTAL");
  EXPECT_EQ(sheet->Find(5, 1)->Value.AsDouble(), 125);

  // The report takes the user's code through its parameters.
  std::vector<std::string> printed;
  const auto savedPrint = BeforePrintHook;
  BeforePrintHook = [&](const std::string& Report, std::string& Params) { printed.push_back(Report + "|" + Params); };
  try {
    Screen->BTNprintClick(nullptr);
  } catch (const std::exception&) {
    // The report file is not in the test's dictionary: the call is what counts.
  }
  BeforePrintHook = savedPrint;
  UnloadTavReports();
  ASSERT_FALSE(printed.empty());
  EXPECT_NE(printed[0].find("RPTbilanaf01"), std::string::npos) << printed[0];
  EXPECT_NE(printed[0].find("JDUPO"), std::string::npos) << printed[0];
}

TEST_F(CostComparison, TenAtMost) {
  const int64_t art = Article("PIECE");
  for (int i = 1; i <= 11; ++i) Header(art, "DEV", i, 1, i, "202612" + std::string(i < 10 ? "0" : "") + S(i) + "000000");
  ASSERT_NE(Open("AFA", art), nullptr);
  ASSERT_EQ(Screen->Offered()->Count(), 11);
  for (int i = 0; i < 10; ++i) {
    Screen->Offered()->SetItemIndex(0);
    Screen->MoveSelection(Screen->Offered());
  }
  EXPECT_EQ(Screen->Chosen()->Count(), 10);
  Screen->Offered()->SetItemIndex(0);
  EXPECT_ANY_THROW(Screen->MoveSelection(Screen->Offered()));
  EXPECT_EQ(Boxes.back(), "Nombre maximum de prix de revient sélectionnable atteint");
  EXPECT_EQ(Screen->Offered()->Count(), 1);
  // Moving back selects the item at the same place.
  Screen->Chosen()->SetItemIndex(9);
  Screen->BTNremoveClick(nullptr);
  EXPECT_EQ(Screen->Chosen()->ItemIndex(), 8);
  EXPECT_EQ(Screen->Offered()->Count(), 2);
}

}  // namespace
