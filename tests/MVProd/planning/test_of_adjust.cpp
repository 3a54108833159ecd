// The requirement and OF adjustment on the project's schema: the ratio of
// the base lines applied with each component's rounding, excluded and base
// lines, the OF's own quantity, the partner reports and traces of changed
// lines only, the "ROF" filter past preparation, the family exclusions, a
// zero base writing nothing and a failure part-way leaving every quantity.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "../business/BusinessTest.h"
#include "MVProd/manufacturing/MvOFRecordRules.h"
#include "MVProd/planning/MvOFAdjust.h"
#include "MVProd/planning/UFRMrecalcbes.h"
#include "TavVcl/controls/KwCheckBox.h"
#include "TavVcl/controls/KwRtForms.h"
#include "platform/gui/AdvGrids.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/Grids.h"
#include "platform/gui/StdCtrls.h"
#include "MVProd/shell/MvContext.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwRtItems.h"

TKwRtEnuItem* ENUetatligof();
TKwRtEnuItem* ENUmetconso();
TKwRtEnuItem* ENUtyparr();
TKwRtEnuItem* ENUetatligcd();

namespace {

class OFAdjust : public mvtest::BusinessTest {
 protected:
  void SetUp() override {
    BusinessTest::SetUp();
    if (HasFatalFailure()) return;
    PAR_I.PutItem("SOF_RES", 55);
    PAR_S.PutItem("GP_SOCCODE", "S01");
    PAR_B.PutItem("MAJ_TRC", true);
    const int64_t unit = Unit("PC");  // no decimals
    Sql("UPDATE TBLunite SET UNI_ARRO=0 WHERE UNI_ID=%d", {unit});
    const int64_t up = Rule("SUP"), down = Rule("INF");
    Sql("UPDATE TBLreggest SET RGE_TYPARR=%d WHERE RGE_ID=%d", {ENUtyparr()->GetIntVal("S"), up});
    Sql("UPDATE TBLreggest SET RGE_TYPARR=%d WHERE RGE_ID=%d", {ENUtyparr()->GetIntVal("I"), down});
    const int64_t family = Row("INSERT INTO TBLfamcompta (FIC_CODE, FIC_EXCLUAJU) VALUES (%s, %s)", {"EX", "X"});
    Of = Line(Article("VELO", {.SalesUnit = unit}), 100, 0, 55 + 1);
    Sql("UPDATE TBLligcomde SET CDL_ETATOF=%d, CDL_CODE=%s WHERE CDL_ID=%d", {ENUetatligof()->GetIntVal("D"), "OF1", Of});
    Base = Line(Article("CADRE"), 10);
    Up = Line(Article("ROUE", {.SalesUnit = unit, .Rule = up}), 3);
    Down = Line(Article("PNEU", {.SalesUnit = unit, .Rule = down}), 3);
    Kept = Line(Article("VIS", {.Family = family}), 7);
    Zero = Line(Article("COLLE"), 0);
    saved = OFLineExports();
    auto record = [this](const char* Kind) {
      return [this, Kind](const std::string& Ref, const std::string& Art, const std::string& Company, double Q, double) {
        Reports.push_back(std::string(Kind) + " " + Ref + " " + Art + " " + Company + " " + FloatToStr(Q));
      };
    };
    OFLineExports().Reservation = record("RES");
    OFLineExports().Production = record("FAB");
    MvLinkActive = true;
  }
  void TearDown() override {
    OFLineExports() = saved;
    MvLinkActive = false;
    PAR_B.PutItem("MAJ_TRC", false);
    BusinessTest::TearDown();
  }
  int64_t Line(int64_t Art, double Quantity, int64_t Of = -1, int64_t Scm = 55) {
    return Row("INSERT INTO TBLligcomde (CDL_ART_ID, CDL_QTCOM, CDL_CDL_IDOF, CDL_SCM_ID, CDL_ETAT, CDL_CODE, "
               "CDL_CONSO) VALUES (%d, %g, %d, %d, %d, %s, %d)",
               {Art, Quantity, Of < 0 ? this->Of : Of, Scm, ENUetatligcd()->GetIntVal("FER"), "C" + std::to_string(Art),
                ENUmetconso()->GetIntVal("LCT")});
  }
  std::string Code(int64_t Id) { return Cells("SELECT CDL_CODE FROM TBLligcomde WHERE CDL_ID=%d", {Id}).at(0); }
  std::string Quantity(int64_t Id) { return Cells("SELECT CDL_QTCOM FROM TBLligcomde WHERE CDL_ID=%d", {Id}).at(0); }
  std::vector<std::string> Quantities() {
    std::vector<std::string> out;
    for (int64_t id : {Of, Base, Up, Down, Kept, Zero}) out.push_back(Quantity(id));
    return out;
  }
  int64_t Of = 0, Base = 0, Up = 0, Down = 0, Kept = 0, Zero = 0;
  std::vector<std::string> Reports;
  TOFLineExports saved;
};

TEST_F(OFAdjust, TheBaseRatioScalesTheOtherLinesByTheirRounding) {
  EXPECT_FALSE(OFAdjustFiltered(Of));
  ASSERT_EQ(OFAdjustComponents(Of).size(), 5u);
  EXPECT_EQ(OFAdjustExclusions(Of, false), std::vector<int64_t>{Kept});
  EXPECT_TRUE(OFAdjustExclusions(Of, true).empty());
  // 10 → 15: ratio 1.5; 3 → 4.5 rounded up and down; 7 excluded.
  const std::vector<TOFAdjustRow> rows = {
      {Base, "15", true, false}, {Up, "3"}, {Down, "3"}, {Kept, "7", false, true}, {Zero, "0"}};
  EXPECT_DOUBLE_EQ(AdjustOFRequirements(Of, rows, false), 1.5);
  EXPECT_EQ(Quantities(), std::vector<std::string>({"100", "15", "5", "4", "7", "0"}));
  // Unchanged lines send and trace nothing.
  EXPECT_EQ(Reports, std::vector<std::string>({"RES " + Code(Base) + " CADRE S01 5", "RES " + Code(Up) + " ROUE S01 2",
                                               "RES " + Code(Down) + " PNEU S01 1"}));
  EXPECT_EQ(Cells("SELECT COUNT(*) FROM TBLtrace WHERE TRC_FICORI=%s", {"CDL"}).at(0), "3");

  // The OF with the option: ratio 0.5 makes 100 into 50, reported −50.
  Reports.clear();
  AdjustOFRequirements(Of, {{Base, "7.5", true, false}}, true);
  EXPECT_EQ(Quantity(Of), "50");
  ASSERT_FALSE(Reports.empty());
  EXPECT_EQ(Reports.front(), "FAB OF1 VELO S01 -50");
}

TEST_F(OFAdjust, AZeroBaseOrAFailurePartWayLeavesEveryQuantity) {
  const std::vector<std::string> before = Quantities();
  for (const auto& rows : {std::vector<TOFAdjustRow>{{Up, "4"}}, std::vector<TOFAdjustRow>{{Zero, "5", true, false}},
                           std::vector<TOFAdjustRow>{{Base, "0", true, false}}}) {
    try {
      AdjustOFRequirements(Of, rows, true);
      ADD_FAILURE() << "no refusal";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "La base de calcul vaut 0");
    }
  }
  EXPECT_ANY_THROW(AdjustOFRequirements(Of, {{Base, "abc", true, false}}, true));
  // The server refuses the last changed line after the OF and the others.
  Sql("ALTER TABLE TBLligcomde ADD CONSTRAINT chk_adjust CHECK (CDL_QTCOM<>4)", {});
  EXPECT_ANY_THROW(AdjustOFRequirements(Of, {{Base, "15", true, false}, {Up, "3"}, {Down, "3"}}, true));
  Sql("ALTER TABLE TBLligcomde DROP CONSTRAINT chk_adjust", {});
  EXPECT_EQ(Quantities(), before);
  EXPECT_TRUE(Reports.empty());
}

TEST_F(OFAdjust, PastPreparationOnlyPostConsumedLinesAreAdjustedAndTheOFStays) {
  Sql("UPDATE TBLligcomde SET CDL_ETATOF=%d WHERE CDL_ID=%d", {ENUetatligof()->GetIntVal("L"), Of});
  Sql("UPDATE TBLligcomde SET CDL_CONSO=%d WHERE CDL_ID IN (%d, %d)", {ENUmetconso()->GetIntVal("ROF"), Base, Up});
  EXPECT_TRUE(OFAdjustFiltered(Of));
  ASSERT_EQ(OFAdjustComponents(Of).size(), 2u);
  AdjustOFRequirements(Of, {{Base, "20", true, false}, {Up, "3"}, {Down, "3"}}, true);
  EXPECT_EQ(Quantities(), std::vector<std::string>({"100", "20", "6", "3", "7", "0"}));
}

TEST_F(OFAdjust, TheScreenTicksExclusiveBoxesAndValidatesTheRatio) {
  std::unique_ptr<TForm> form(OpenForm("FRMrecalcbes", "Filter=CDL_ID=" + std::to_string(Of), ';'));
  auto* f = dynamic_cast<TFRMrecalcbes*>(form.get());
  ASSERT_TRUE(f);
  if (Application) Application->ProcessMessages();
  EXPECT_EQ(f->Caption(), "Ajustement besoin/OF");
  ASSERT_TRUE(f->TSGbes);
  ASSERT_EQ(f->TSGbes->RowCount(), 6);
  EXPECT_EQ(f->TSGbes->ColWidths(TFRMrecalcbes::kId), 0) << "the id hidden without DEBUG";
  EXPECT_EQ(f->TSGbes->Cells(TFRMrecalcbes::kBase, 0), "Base calcul");
  // The shown columns fill the grid's width without passing it, also once
  // the form has grown.
  for (int width : {f->ClientWidth(), 1000}) {
    f->SetClientSize(width, f->ClientHeight());
    if (Application) Application->ProcessMessages();
    int sum = 0;
    for (int c = 0; c < f->TSGbes->ColCount(); ++c) sum += f->TSGbes->ColWidths(c) + f->TSGbes->GridLineWidth();
    EXPECT_LE(sum, f->TSGbes->ClientWidth()) << width;
    EXPECT_GT(sum, f->TSGbes->ClientWidth() - 6) << width;
    EXPECT_EQ(f->TSGbes->LeftCol(), 0) << "nothing to scroll";
  }
  // The quantity's editor is the advanced grid's decimal editor; the other
  // columns keep the plain one.
  {
    auto* grid = dynamic_cast<TAdvStringGrid*>(f->TSGbes);
    ASSERT_TRUE(grid && grid->OnGetEditorType);
    for (int c = 0; c < f->TSGbes->ColCount(); ++c) {
      TAdvEditorType editor = edNormal;
      grid->OnGetEditorType(grid, c, 1, editor);
      EXPECT_EQ(editor, c == TFRMrecalcbes::kQuantity ? edFloat : edNormal) << c;
    }
  }
  EXPECT_FALSE(f->BTNvalide->Enabled());
  EXPECT_TRUE(f->CHKrecalcqteof->Visible());
  auto row = [&](int64_t Id) {
    for (int r = 1; r < f->TSGbes->RowCount(); ++r)
      if (f->TSGbes->Cells(TFRMrecalcbes::kId, r) == std::to_string(Id)) return r;
    return 0;
  };
  const int base = row(Base), kept = row(Kept);
  ASSERT_GT(base, 0);
  // The two boxes of a row exclude each other; a tick enables Validation.
  f->ToggleBox(TFRMrecalcbes::kExclude, base);
  EXPECT_TRUE(f->BTNvalide->Enabled());
  f->ToggleBox(TFRMrecalcbes::kBase, base);
  EXPECT_TRUE(f->Ticked(TFRMrecalcbes::kBase, base));
  EXPECT_FALSE(f->Ticked(TFRMrecalcbes::kExclude, base));
  f->BTNexclufic->Click();
  EXPECT_TRUE(f->Ticked(TFRMrecalcbes::kExclude, kept));
  f->TSGbes->SetCells(TFRMrecalcbes::kQuantity, base, "15");
  f->SetBounds(40, 40, 700, 420);
  f->Show();
  if (Application) Application->ProcessMessages();
  // Through the mouse: the boxes are the grid's check-box cells.
  ASSERT_TRUE(f->TSGbes->HasCheckBox(TFRMrecalcbes::kExclude, base));
  EXPECT_FALSE(f->TSGbes->HasCheckBox(TFRMrecalcbes::kQuantity, base));
  auto click = [&](int Col, int Row) {
    const TRect rc = f->TSGbes->CellRect(Col, Row);
    SimulateClick(f->TSGbes, (rc.Left + rc.Right) / 2, (rc.Top + rc.Bottom) / 2);
  };
  click(TFRMrecalcbes::kExclude, base);
  EXPECT_TRUE(f->Ticked(TFRMrecalcbes::kExclude, base));
  EXPECT_FALSE(f->Ticked(TFRMrecalcbes::kBase, base));
  click(TFRMrecalcbes::kBase, base);
  EXPECT_TRUE(f->Ticked(TFRMrecalcbes::kBase, base));
  EXPECT_FALSE(f->Ticked(TFRMrecalcbes::kExclude, base));
  TBitmap shot;
  PaintTo(f, shot);
  tavtest::TempDir tmp;
  const char* dir = std::getenv("TAV_SHEET_DIR");
  shot.SaveToFileAs((dir && *dir ? std::string(dir) : tmp.Path()) + "/mrp-requirement-adjustment.png");
  f->BTNvalide->Click();
  EXPECT_EQ(Quantities(), std::vector<std::string>({"100", "15", "5", "4", "7", "0"}));
  EXPECT_FALSE(f->Visible());
}

}  // namespace
