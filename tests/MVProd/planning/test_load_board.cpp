// The load-planning board on a fixture simulation, driven through its
// controls: week columns from a Wednesday with the window's last week,
// cells of 999 and 0, "Non affecté" in operator mode, a row crossing a
// weekend shared between its weeks, the pole and search filters, the lost
// selection, rights forcing read-only; the planner's zoom and settings,
// the settings stored per user and read back, a move and a resize calling
// the re-plan and coming back on the same cell, a locked bar.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "LoadTest.h"
#include "MVProd/articles/UCODart.h"
#include "MVProd/planning/MvLoadGrid.h"
#include "MVProd/planning/MvPlanCalendar.h"
#include "TavVcl/foundation/KwNumbers.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/planning/UFRMofltps_Y2.h"
#include "MVProd/planning/UFRMplancalc.h"
#include "MVProd/planning/UFRMplancol.h"
#include "MVProd/planning/UFRMplanpst.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/Grids.h"
#include "platform/gui/StdCtrls.h"
#include "TavVcl/analysis/KwChart.h"
#include "MVProd/planning/UFRMplanshow.h"
#include "MVProd/planning/UPlanCharge.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/server/KwLogin2.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "TavVcl/controls/KwCheckBox.h"
#include "TavVcl/controls/KwComboBox.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/controls/KwListBox.h"
#include "TavVcl/foundation/KwParams.h"
#include "platform/gui/AdvGrids.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "platform/gui/Planner.h"
#include "platform/gui/RadioGroup.h"
#include "platform/rtl/Format.h"

namespace {

class LoadBoard : public mvtest::LoadTest {
 protected:
  void SetUp() override {
    LoadTest::SetUp();
    if (HasFatalFailure()) return;
    PAR_I.PutItem("USER_COLID", 7);
    PAR_I.PutItem("USER_GROUP", 3);
    PAR_S.PutItem("PCT_ID", "1");
    PAR_S.PutItem("GP_SITDESI", "Usine");
    Exec("INSERT INTO TBLpoleprod (POP_ID, POP_CODE) VALUES (1, 'USI'), (2, 'MON')");
    Exec("INSERT INTO TBLplantete (PCT_ID, PCT_DATDEB) VALUES (1, '20261216')");  // a Wednesday
    Presse = PlanPost("PRESSE", mvtest::TPS, 1);
    Sans = PlanPost("SANS", mvtest::TPS, 1, 0, 0, 2);  // calendar group without years
    Sql("UPDATE TBLposte SET PST_POP_ID=1, PST_DESI='Presse', PST_COULEUR=255 WHERE PST_ID=%d", {Presse});
    Sql("UPDATE TBLposte SET PST_POP_ID=2, PST_DESI='Tour' WHERE PST_ID=%d", {FPost});
    Sql("UPDATE TBLposte SET PST_POP_ID=2, PST_DESI='Sans calendrier' WHERE PST_ID=%d", {Sans});
    Operator = Row("INSERT INTO TBLcollaborat (COL_CODE, COL_NOM, COL_PRENOM, COL_PST_ID) VALUES ('OP1', 'Martin', "
                   "'Paul', %d)",
                   {Presse});
    Of1 = MakeOf({{.Oper = 10, .Hours = 4, .Post = Presse}});
    Op1 = Ids[10];
    Of2 = MakeOf({{.Oper = 10, .Hours = 10}});
    Op2 = Ids[10];
    Of3 = MakeOf({{.Oper = 10, .Hours = 3, .Post = Sans}});
    // Thursday 17/12 08:00-12:00 on PRESSE by OP1; Saturday 26/12 08:00 to Monday 28/12 08:00 on TOUR;
    // Tuesday 22/12 on the post without calendar.
    Load(Presse, Operator, Of1, Op1, At(2026, 12, 17, 8), At(2026, 12, 17, 12), 4);
    Load(FPost, 0, Of2, Op2, At(2026, 12, 26, 8), At(2026, 12, 28, 8), 10);
    Load(Sans, 0, Of3, Ids[10], At(2026, 12, 22, 8), At(2026, 12, 22, 11), 3);
    FSavedReplan = BoardReplan();
    BoardReplan() = [this](int32_t OfId, int32_t SimId, bool Forward, TDateTime Start, TDateTime End, bool Backward,
                           bool Supply, bool Tooling, const std::string& Caller, int32_t OflId, bool Keep) {
      Replans.push_back(Format("%d %d %s %s %g %s %s %s %s %d %s",
                               {OfId, SimId, Forward ? "fwd" : "-", FormatDateTime("dd/mm hh:nn", Start), End,
                                Backward ? "bwd" : "-", Supply ? "sup" : "-", Tooling ? "tool" : "-", Caller, OflId,
                                Keep ? "keep" : "-"}));
      // A new simulation gets the next number.
      return SimId != 0 ? SimId : 7;
    };
    ArticleFormOpener = [this](const std::string& Name, const std::string& Params) -> TForm* {
      Opened.push_back(Name + "|" + Params);
      return nullptr;
    };
  }
  void TearDown() override {
    BoardReplan() = FSavedReplan;
    ArticleFormOpener = nullptr;
    PAR_S.PutItem("PCT_ID", "");
    LoadTest::TearDown();
  }
  int64_t Load(int64_t Post, int64_t Col, int64_t Of, int64_t Ofl, TDateTime From, TDateTime To, double Hours,
               const char* Type = "MAC") {
    return Row("INSERT INTO TBLplancharge (PCG_PCT_ID, PCG_PST_ID, PCG_COL_ID, PCG_CDL_IDOF, PCG_OFL_ID, PCG_DATDEB, "
               "PCG_DATFIN, PCG_HTOT, PCG_TYPRES, PCG_RANG, PCG_ORDRE) VALUES (1, %d, %d, %d, %d, %g, %g, %g, %s, 10, 1)",
               {Post, Col, Of, Ofl, From, To, Hours, std::string(Type)});
  }
  std::unique_ptr<TFRMmvcharge> Board() {
    auto b = std::make_unique<TFRMmvcharge>(nullptr);
    b->SetBounds(0, 0, 1280, 800);
    b->Show();
    return b;
  }
  static std::string RowCaptions(TFRMmvcharge& B) {
    std::string out;
    for (int r = 1; r < B.SGCharge->RowCount(); ++r)
      if (B.SGCharge->RowHeights(r) > 0) out += B.SGCharge->Cells(0, r) + "|";
    return out;
  }
  static std::string Values(TFRMmvcharge& B, int Row) {
    std::string out;
    for (int c = 1; c < B.SGCharge->ColCount(); ++c) out += std::to_string(B.SGCharge->Progress(c, Row)) + " ";
    return out;
  }
  static void DblClickCell(TFRMmvcharge& B, int Col, int Row) {
    const TRect r = B.SGCharge->CellRect(Col, Row);
    SimulateDblClick(B.SGCharge, r.Left + 4, r.Top + 4);
  }
  int64_t Presse = 0, Sans = 0, Operator = 0, Of1 = 0, Of2 = 0, Of3 = 0, Op1 = 0, Op2 = 0;
  std::vector<std::string> Replans, Opened;
  TBoardReplan FSavedReplan;
};

TEST_F(LoadBoard, TheGridHasTheWeeksOfTheWindowAndTheLoadOfEachResource) {
  auto b = Board();
  // From Wednesday 16/12 with the default horizon of 15 days: 16-20/12, then Mondays, the week of 31/12 shown.
  ASSERT_EQ(b->SGCharge->ColCount(), 4);
  EXPECT_EQ(b->SGCharge->Cells(1, 0), "26/51");
  EXPECT_EQ(b->SGCharge->Cells(0, 0), "Postes / Semaines");
  EXPECT_EQ(RowCaptions(*b), "PRESSE Presse|SANS Sans calendrier|TOUR Tour|");
  // PRESSE: 4 hours of 3 days of 8.0333 hours = 17 %; then no load.
  EXPECT_EQ(Values(*b, 1), "17 0 0 ");
  // No calendar: load without capacity 999, neither 0.
  EXPECT_EQ(Values(*b, 2), "0 999 0 ");
  // Saturday 08:00 to Monday 08:00: 40/48 of 10 hours in its week (8.33 of 40.17), 8/48 in the next (1.67 of 40.17).
  EXPECT_EQ(Values(*b, 3), "0 21 4 ");
  auto* cell = dynamic_cast<TDataCHG*>(b->SGCharge->Objects(2, 3));
  ASSERT_NE(cell, nullptr);
  EXPECT_DOUBLE_EQ(cell->Load, 8.33);
  EXPECT_DOUBLE_EQ(cell->Capacity, 40.17);
  EXPECT_EQ(cell->OFList, std::to_string(Of2));
  EXPECT_EQ(cell->PeriodStart, At(2026, 12, 21));
  EXPECT_EQ(cell->PeriodEnd, At(2026, 12, 27));
  // The capacities read once per refresh are those of the resource's own reading.
  for (int r = 1; r < b->SGCharge->RowCount(); ++r)
    for (int c = 1; c < b->SGCharge->ColCount(); ++c) {
      auto* d = dynamic_cast<TDataCHG*>(b->SGCharge->Objects(c, r));
      ASSERT_NE(d, nullptr);
      EXPECT_DOUBLE_EQ(d->Capacity, RoundNum(ResourceCapacity(d->ResourceId, "PST", d->PeriodStart, d->PeriodEnd + 1), 2));
    }
  // A cell's right click tells its numbers.
  b->SGChargeRightClickCell(nullptr, 3, 2);
  EXPECT_EQ(Boxes.back(), "Chg. 8.33 /Cap. 40.17");

  // Operator mode: OP1 and one row "Non affecté" for the rows without operator.
  b->CbAffichage->SetItemIndex(1);
  EXPECT_EQ(RowCaptions(*b), "Non affecté|OP1 Paul Martin|");
  EXPECT_EQ(Values(*b, 1), "0 999 999 ");  // operator 0 has no calendar
  b->CbAffichage->SetItemIndex(0);

  // A simulation without rows in the window: the week headers and no resource row.
  b->PlDtPic1->SetText("01/06/2027");
  b->PlDtPic1Change(nullptr);
  b->PlDtPic1Exit(nullptr);
  EXPECT_EQ(RowCaptions(*b), "");
  EXPECT_EQ(b->SGCharge->ColCount(), 4);
}

TEST_F(LoadBoard, PolesSearchAndTheCellOfThePlanner) {
  auto b = Board();
  // Every pole checked: "*" and no condition; MON unchecked leaves the posts of USI.
  ASSERT_EQ(b->ClbPop->Items()->Count(), 2);
  EXPECT_EQ(b->PoleSelection, "*");
  EXPECT_TRUE(b->PoleFilter.Empty());
  b->ClbPop->SetChecked(b->ClbPop->Items()->IndexOf("MON"), false);
  b->ClbPopClickCheck(nullptr);
  EXPECT_TRUE(b->BtnValFiltr->Visible());
  b->BtnValFiltrClick(nullptr);
  EXPECT_EQ(b->PoleSelection, ";USI");
  EXPECT_EQ(RowCaptions(*b), "PRESSE Presse|");
  b->ClbPop->SetChecked(b->ClbPop->Items()->IndexOf("MON"), true);
  b->BtnValFiltrClick(nullptr);
  EXPECT_EQ(b->PoleSelection, "*");

  // Search by OF: the list holds the simulation's OF codes; a text with a double quote matches literally.
  b->rgTypFilt->SetItemIndex(2);
  EXPECT_EQ(b->cbRechLst->Items()->Count(), 3);
  const std::string of2 = QueryValue("SELECT CDL_CODE FROM TBLligcomde WHERE CDL_ID=%d", {Of2});
  b->cbRechLst->SetText(of2 + "\" OR \"1\"=\"1");
  b->cbRechLstExit(nullptr);
  EXPECT_EQ(RowCaptions(*b), "");
  b->cbRechLst->SetText(of2);
  b->cbRechLstExit(nullptr);
  EXPECT_EQ(RowCaptions(*b), "TOUR Tour|");
  EXPECT_TRUE(b->lbFltTitre->Visible());
  EXPECT_EQ(b->lbFltTitre->Caption().rfind("Filtre sur OF " + of2 + " ", 0), 0u);
  b->rgTypFilt->SetItemIndex(0);
  EXPECT_FALSE(b->lbFltTitre->Visible());
  EXPECT_EQ(RowCaptions(*b), "PRESSE Presse|SANS Sans calendrier|TOUR Tour|");

  // A cell shows the planner over its OF and moves the reference date to its week.
  EXPECT_FALSE(b->DbPl1->Visible());
  DblClickCell(*b, 2, 3);
  EXPECT_TRUE(b->DbPl1->Visible());
  EXPECT_EQ(b->PlannerFilter.Str(), "PCG_CDL_IDOF IN (" + std::to_string(Of2) + ")");
  EXPECT_EQ(b->PlDtPic1->GetText(), "21/12/2026");
  ASSERT_EQ(b->DbPl1->PositionCount(), 1);
  EXPECT_NE(b->DbPl1->PositionName(0).find("<b>PIECE"), std::string::npos);
  ASSERT_EQ(b->DbPl1->Items().size(), 1u);
  EXPECT_EQ(b->DbPl1->Items()[0]->Caption, "Tour");
  EXPECT_EQ(b->DbPl1->Items()[0]->Text, (std::vector<std::string>{"Début 26/12/26 08:00", "Fin 28/12/26 08:00"}));
  // An empty cell filters on nothing; a header shows every OF.
  DblClickCell(*b, 2, 1);
  EXPECT_EQ(b->PlannerFilter.Str(), "PCG_ID=0");
  EXPECT_EQ(b->DbPl1->PositionCount(), 0);
  DblClickCell(*b, 0, 0);
  EXPECT_EQ(b->PlannerFilter.Str(), "1=1");
  EXPECT_EQ(b->DbPl1->PositionCount(), 3);

  // The selected cell no longer in the filter: the message, and the planner hidden.
  DblClickCell(*b, 1, 1);
  b->SGCharge->SetCol(1);
  b->SGCharge->SetRow(1);
  b->rgTypFilt->SetItemIndex(2);
  b->cbRechLst->SetText(of2);
  b->cbRechLstExit(nullptr);
  EXPECT_EQ(Boxes.back(), "La case sélectionnée n'est plus dans les critères de filtre");
  EXPECT_FALSE(b->DbPl1->Visible());
}

TEST_F(LoadBoard, RightsOfTypeTwoForceReadOnlyWithoutPopup) {
  PAR_B.PutItem("Y2", true);
  {
    auto b = Board();
    EXPECT_FALSE(b->ForcedReadOnly);
    b->CBReadOnly->SetChecked(false);
    EXPECT_EQ(b->DbPl1->ItemPopup(), b->ItemPopUpMenu_Y2());
    EXPECT_TRUE(b->CBVisuPhaseY2->Visible());
    EXPECT_FALSE(b->ClbPop->Visible());
  }
  Exec("INSERT INTO TBLdrfic (DRF_DRG_ID, DRF_OBJET, DRF_TYPE) VALUES (3, 'Planning', 2)");
  auto b = Board();
  EXPECT_TRUE(b->ForcedReadOnly);
  EXPECT_TRUE(b->ReadOnly);
  EXPECT_FALSE(b->CBReadOnly->Visible());
  EXPECT_NE(b->Caption().find(" ** LECTURE SEULE **"), std::string::npos);
  EXPECT_EQ(b->DbPl1->ItemPopup(), nullptr);
  DblClickCell(*b, 0, 0);
  ASSERT_FALSE(b->DbPl1->Items().empty());
  for (const auto& bar : b->DbPl1->Items()) EXPECT_TRUE(bar->FixedPos && bar->FixedSize && bar->ReadOnly);
  // Outside the extended mode, unchecking gives no popup either.
  PAR_B.PutItem("Y2", false);
  Exec("DELETE FROM TBLdrfic");
  auto plain = Board();
  plain->CBReadOnly->SetChecked(false);
  EXPECT_FALSE(plain->ReadOnly);
  EXPECT_EQ(plain->DbPl1->ItemPopup(), nullptr);
}

TEST_F(LoadBoard, ZoomAndPlannerSettings) {
  struct Case {
    const char *Unit, *Begin, *End, *Height, *Scale;
    int DisplayUnit, HiddenStart, HiddenEnd, PositionWidth, DisplayScale, DisplayEnd;
  } cases[] = {
      {"0", "7", "19", "90", "20", 60, 7, 5, 90, 20, 31 * 24},
      {"2000", "0", "0", "40", "20", 60, 0, 0, 40, 20, 31 * 24},
      {"120", "7", "30", "5", "0", 120, 3, 0, 80, 1, 31 * 12},
      {"abc", "-1", "x", "", "", 120, 0, 0, 40, 20, 31 * 12},
      {"30", "8", "6", "12", "3", 30, 16, 0, 12, 3, 31 * 48},
  };
  for (const Case& c : cases) {
    const TPlannerSettings s = ReadPlannerSettings(c.Unit, c.Begin, c.End, c.Height, c.Scale, "31");
    EXPECT_EQ(s.DisplayUnit, c.DisplayUnit) << c.Unit;
    EXPECT_EQ(s.HiddenStart, c.HiddenStart) << c.Unit;
    EXPECT_EQ(s.HiddenEnd, c.HiddenEnd) << c.Unit;
    EXPECT_EQ(s.PositionWidth, c.PositionWidth) << c.Unit;
    EXPECT_EQ(s.DisplayScale, c.DisplayScale) << c.Unit;
    EXPECT_EQ(s.DisplayEnd, c.DisplayEnd) << c.Unit;
  }
  auto b = Board();
  DblClickCell(*b, 0, 0);
  ASSERT_TRUE(b->DbPl1->Visible());
  struct Zoom {
    const char* Text;
    int Scale, Unit, Font;
  } zooms[] = {{"x 0.5", 1, 60, 5}, {"x 1", 3, 60, 8}, {"x 2", 6, 60, 8}, {"x 3", 20, 60, 8}, {"x 4", 20, 30, 8}};
  for (const Zoom& z : zooms) {
    b->CbZoom->SetText(z.Text);
    b->CbZoomChange(nullptr);
    EXPECT_EQ(b->DbPl1->DisplayScale(), z.Scale) << z.Text;
    EXPECT_EQ(b->DbPl1->DisplayUnit(), z.Unit) << z.Text;
    EXPECT_EQ(b->DbPl1->SidebarFontSize(), z.Font) << z.Text;
    EXPECT_EQ(b->DbPl1->HiddenStartCells(), 0) << z.Text;
  }
  // "Perso" applies the panel: 7 to 19 hides 7 and 5 cells of a 60-minute unit.
  b->EdDisplayUnit->SetText("0");
  b->edTimeLineNVUBegin->SetText("7");
  b->edTimeLineNVUEnd->SetText("19");
  b->CbZoom->SetText("Perso");
  b->CbZoomChange(nullptr);
  EXPECT_TRUE(b->btnparamZoom->Visible());
  EXPECT_EQ(b->DbPl1->DisplayUnit(), 60);
  EXPECT_EQ(b->DbPl1->HiddenStartCells(), 7);
  EXPECT_EQ(b->DbPl1->HiddenEndCells(), 5);
  EXPECT_EQ(b->DbPl1->VisibleCellsPerDay(), 12);
}

TEST_F(LoadBoard, ANewUsersDefaultsAndTheEightKeysStoredAndReadBack) {
  {
    auto b = Board();
    EXPECT_EQ(b->EdtHorizon->GetText(), "15");
    EXPECT_EQ(b->CbZoom->GetText(), "x 1");
    EXPECT_EQ(b->EDPositionWidth->GetText(), "90");
    EXPECT_EQ(b->EdDisplayUnit->GetText(), "60");
    EXPECT_EQ(b->eddisplayscale->GetText(), "20");
    EXPECT_EQ(b->edTimeLineNVUBegin->GetText(), "0");
    EXPECT_EQ(b->edTimeLineNVUEnd->GetText(), "0");
    EXPECT_TRUE(b->CBRotateOnTop->Checked());
    b->EdtHorizon->SetText("30");
    b->CbZoom->SetText("x 2");
    b->EDPositionWidth->SetText("60");
    b->EdDisplayUnit->SetText("30");
    b->eddisplayscale->SetText("12");
    b->edTimeLineNVUBegin->SetText("6");
    b->edTimeLineNVUEnd->SetText("20");
    b->CBRotateOnTop->SetChecked(false);
    b->BTNValidReglageClick(nullptr);
  }
  EXPECT_EQ(Sel("SELECT COUNT(*) FROM TBLcolparam WHERE COP_USER='7' AND COP_COL_ID=7 AND COP_KEY='PLANNING'")[0][0],
            "8");
  EXPECT_EQ(Sel("SELECT COP_VAL1 FROM TBLcolparam WHERE COP_USER='7' AND COP_TYPE='DATV'")[0][0], "N");
  auto b = Board();
  EXPECT_EQ(b->EdtHorizon->GetText(), "30");
  EXPECT_EQ(b->CbZoom->GetText(), "x 2");
  EXPECT_EQ(b->EDPositionWidth->GetText(), "60");
  EXPECT_EQ(b->EdDisplayUnit->GetText(), "30");
  EXPECT_EQ(b->eddisplayscale->GetText(), "12");
  EXPECT_EQ(b->edTimeLineNVUBegin->GetText(), "6");
  EXPECT_EQ(b->edTimeLineNVUEnd->GetText(), "20");
  EXPECT_FALSE(b->CBRotateOnTop->Checked());
  // The horizon read back sets the window: 16/12 + 30 days.
  EXPECT_EQ(b->WindowEnd, At(2027, 1, 15));
  // Cancelling the panel reads the six planner keys again.
  b->EdDisplayUnit->SetText("999");
  b->BTNCancelREglageClick(nullptr);
  EXPECT_EQ(b->EdDisplayUnit->GetText(), "30");
}

TEST_F(LoadBoard, AMoveOrAResizeReplansTheOFAndComesBackOnTheSameCell) {
  // Two time lines of 2 and 6 hours on TOUR's operation.
  Sql("UPDATE TBLligoftps SET OFS_TPPREV=2, OFS_TPINI=2 WHERE OFS_OFL_ID=%d", {Op2});
  Sql("INSERT INTO TBLligoftps (OFS_OFL_ID, OFS_PST_ID, OFS_TPPREV, OFS_TPINI, OFS_RANG) VALUES (%d, %d, 6, 6, 2)",
      {Op2, FPost});
  auto b = Board();
  b->CBReadOnly->SetChecked(false);
  DblClickCell(*b, 2, 3);
  ASSERT_EQ(b->DbPl1->Items().size(), 1u);
  TPlannerItem* bar = b->DbPl1->Items()[0].get();
  EXPECT_FALSE(bar->FixedPos);

  // Moved to Tuesday 29/12 09:00: the re-plan of that OF from that operation, then the same cell again.
  ASSERT_TRUE(b->DbPl1->MoveItem(*bar, At(2026, 12, 29, 9)));
  ASSERT_EQ(Replans.size(), 1u);
  EXPECT_EQ(Replans[0], Format("%d 1 fwd 29/12 09:00 0 - - - MvPlanning %d -", {Of2, Op2}));
  EXPECT_TRUE(b->DbPl1->Visible());
  EXPECT_EQ(b->SGCharge->Cells(b->LastCol, 0), "26/52");
  EXPECT_EQ(b->SGCharge->Cells(0, b->LastRow), "TOUR Tour");
  EXPECT_EQ(b->PlannerFilter.Str(), "PCG_CDL_IDOF IN (" + std::to_string(Of2) + ")");
  EXPECT_EQ(b->PlDtPic1->GetText(), "21/12/2026");
  EXPECT_EQ(b->DbPl1->Items().size(), 1u);

  // Resized over Monday 21/12 08:00 to Wednesday 23/12 17:00: three days of 8 hours, 24 hours spread 1:3.
  bar = b->DbPl1->Items()[0].get();
  ASSERT_TRUE(b->DbPl1->SizeItem(*bar, At(2026, 12, 21, 8), At(2026, 12, 23, 17)));
  EXPECT_EQ(Sel("SELECT OFS_TPPREV, OFS_TPINI FROM TBLligoftps WHERE OFS_OFL_ID=" + std::to_string(Op2) +
                " ORDER BY OFS_RANG"),
            (std::vector<std::vector<std::string>>{{"6", "6"}, {"18", "18"}}));
  EXPECT_EQ(Sel("SELECT OFL_TPPREV FROM TBLligof WHERE OFL_ID=" + std::to_string(Op2))[0][0], "24");
  EXPECT_NEAR(std::stod(Sel("SELECT PCG_DATDEB FROM TBLplancharge WHERE PCG_OFL_ID=" + std::to_string(Op2))[0][0]),
              At(2026, 12, 21, 8), 1e-6);
  EXPECT_NEAR(std::stod(Sel("SELECT PCG_DATFIN FROM TBLplancharge WHERE PCG_OFL_ID=" + std::to_string(Op2))[0][0]),
              At(2026, 12, 23, 17), 1e-6);
  ASSERT_EQ(Replans.size(), 2u);
  EXPECT_EQ(Replans[1], Format("%d 1 fwd 21/12 08:00 0 - - - MvPlanning %d -", {Of2, Op2}));

  // A double click opens the OF.
  b->DbPl1ItemDblClick(nullptr, b->DbPl1->Items()[0].get());
  EXPECT_EQ(Opened.back(), Format("FRMof|Filter=CDL_ID=%d ; Modal=true", {Of2}));

  // Read-only again: the bar is locked and nothing is re-planned.
  b->CBReadOnly->SetChecked(true);
  bar = b->DbPl1->Items()[0].get();
  EXPECT_FALSE(b->DbPl1->MoveItem(*bar, At(2026, 12, 30, 9)));
  EXPECT_FALSE(b->DbPl1->SizeItem(*bar, At(2026, 12, 21, 8), At(2026, 12, 30, 17)));
  EXPECT_EQ(Replans.size(), 2u);
}

TEST_F(LoadBoard, AnOFLateOnItsAcceptedDateSaysItsDelay) {
  Sql("UPDATE TBLligcomde SET CDL_FINPL=%g, CDL_DATNEG='20261224', CDL_CODEORI='CDE7' WHERE CDL_ID=%d",
      {At(2026, 12, 28, 8), Of2});
  auto b = Board();
  DblClickCell(*b, 2, 3);
  ASSERT_EQ(b->DbPl1->PositionCount(), 1);
  const std::string name = b->DbPl1->PositionName(0);
  EXPECT_NE(name.find("<FONT color=\"cldefault\" size=11 bgcolor=\"clRED\"> 4 J DE RETARD </FONT>"), std::string::npos)
      << name;
  EXPECT_NE(name.find(" Fin 28/12/26  Accept. 24/12/2026</FONT>"), std::string::npos) << name;
  EXPECT_NE(name.find("Cde CDE7"), std::string::npos) << name;
  if (const char* shots = std::getenv("TAV_SCREENSHOTS")) {
    DblClickCell(*b, 0, 0);
    RenderToPng(b.get(), std::string(shots) + "/load-board-grid-and-planner.png");
  }
}

TEST_F(LoadBoard, ThePhaseViewAndThePopupOfTheExtendedMode) {
  PAR_B.PutItem("Y2", true);
  Load(Presse, Operator, Of1, Op1, At(2026, 12, 17, 8), At(2026, 12, 17, 12), 4, "PHA");
  Sql("UPDATE TBLplancharge SET PCG_RANG=10010, PCG_CODEPHASE=5001 WHERE PCG_TYPRES='PHA'", {});
  Sql("UPDATE TBLligof SET OFL_DESI='Emboutir' WHERE OFL_ID=%d", {Op1});
  auto b = Board();
  b->CBReadOnly->SetChecked(false);
  // Normal view of the extended mode: the operator as caption, a bar without operator in red.
  DblClickCell(*b, 0, 0);
  bool red = false;
  for (const auto& bar : b->DbPl1->Items()) {
    if (bar->Id == 0) continue;
    if (QueryInt("SELECT PCG_COL_ID FROM TBLplancharge WHERE PCG_ID=%d", {bar->Id}) == 0) red = red || bar->Color == clRed;
    else EXPECT_EQ(bar->Caption, "OP1 Martin Paul");
  }
  EXPECT_TRUE(red);

  // The popup: the manual constraint set once, then refused; no re-plan follows it.
  TPlannerItem* bar = nullptr;
  for (const auto& i : b->DbPl1->Items())
    if (QueryInt("SELECT PCG_OFL_ID FROM TBLplancharge WHERE PCG_ID=%d", {i->Id}) == Op1) bar = i.get();
  ASSERT_NE(bar, nullptr);
  b->DbPl1ItemPopupPrepare(nullptr, b->ItemPopUpMenu_Y2(), bar);
  EXPECT_TRUE(b->ManualConstraintItem()->Enabled());
  b->Mettrelopration1Click(nullptr);
  EXPECT_EQ(Sel("SELECT OFL_CONTRAINTE, OFL_MODIFPL FROM TBLligof WHERE OFL_ID=" + std::to_string(Op1)),
            (std::vector<std::vector<std::string>>{{"16", "X"}}));
  b->DbPl1ItemPopupPrepare(nullptr, b->ItemPopUpMenu_Y2(), bar);
  EXPECT_FALSE(b->ManualConstraintItem()->Enabled());
  EXPECT_TRUE(Replans.empty());
  // The planned-time edit, chosen in the menu that a right click on the bar opens: a re-plan from the
  // operation's earliest row only when the edit raised its flag.
  const TRect at = b->DbPl1->ItemRect(*bar);
  bool shown = false;
  WhenModal([&] {
    shown = PopupMenuShowing();
    SimulatePopupClick(1);  // "Modifier le temps planifié"
  });
  SimulateClick(b->DbPl1, (at.Left + at.Right) / 2, (at.Top + at.Bottom) / 2, mbRight);
  Application->ProcessMessages();
  EXPECT_TRUE(shown);
  EXPECT_EQ(Opened.back(), Format("FRMofltps_Y2|Filter=OFL_ID=%d;Modal=true;From=Planning;PST_ID=%d;AppelF4=X",
                                  {Op1, Presse}));
  EXPECT_TRUE(Replans.empty());
  ArticleFormOpener = [this](const std::string& Name, const std::string& Params) -> TForm* {
    Opened.push_back(Name + "|" + Params);
    PAR_B.PutItem("lModif_Y2", true);
    return nullptr;
  };
  for (const auto& i : b->DbPl1->Items())
    if (QueryInt("SELECT PCG_OFL_ID FROM TBLplancharge WHERE PCG_ID=%d", {i->Id}) == Op1)
      b->DbPl1ItemPopupPrepare(nullptr, b->ItemPopUpMenu_Y2(), i.get());
  b->ModiftempsplanifY2Click(nullptr);
  ASSERT_EQ(Replans.size(), 1u);
  EXPECT_EQ(Replans[0], Format("%d 1 fwd 17/12 08:00 0 - - - MvPlanning %d -", {Of1, Op1}));

  // Another operator chosen in the picker: the operation takes them, marked hand-planned, and is re-planned.
  const int64_t other = Row("INSERT INTO TBLcollaborat (COL_CODE, COL_NOM, COL_PRENOM, COL_PST_ID) VALUES ('OP2', "
                            "'Durand', 'Lise', %d)",
                            {Presse});
  ArticleFormOpener = [this, other](const std::string& Name, const std::string& Params) -> TForm* {
    Opened.push_back(Name + "|" + Params);
    auto* picker = new TForm(nullptr);
    auto* table = new TKwCustomQuery(picker);
    table->SetName("TBLcollaborat");
    table->OpenQuery(SqlFormat("SELECT COL_ID FROM TBLcollaborat WHERE COL_ID=%d", {other}, SessionEngine));
    picker->SetModalResult(mrOk);
    return picker;
  };
  Replans.clear();
  b->AffecterRessourceY2Click(nullptr);
  EXPECT_EQ(Opened.back(), Format("FRMoperateurs_Y2|Filter=COL_PST_ID IN(0,%0:d) ; Modal=true;From=Planning;"
                                  "PST_ID=%0:d;AppelF4=X",
                                  {Presse}));
  EXPECT_EQ(Sel("SELECT OFL_COL_ID, OFL_MODIFPL FROM TBLligof WHERE OFL_ID=" + std::to_string(Op1)),
            (std::vector<std::vector<std::string>>{{std::to_string(other), "X"}}));
  ASSERT_EQ(Replans.size(), 1u);
  EXPECT_EQ(Replans[0], Format("%d 1 fwd 17/12 08:00 0 - - - MvPlanning %d -", {Of1, Op1}));
  ArticleFormOpener = [this](const std::string& Name, const std::string& Params) -> TForm* {
    Opened.push_back(Name + "|" + Params);
    return nullptr;
  };
  Replans.clear();

  // The phase view: one row per OF and phase, day columns, the bar's line of text; a move starts at midnight.
  b->CBVisuPhaseY2->SetChecked(true);
  EXPECT_TRUE(b->PhaseView);
  EXPECT_EQ(b->DbPl1->Mode(), plDayPeriod);
  EXPECT_FALSE(b->PanEquip->Visible());
  b->cbVisuChargeY2->SetChecked(true);
  EXPECT_TRUE(b->PanEquip->Visible());
  ASSERT_EQ(b->DbPl1->PositionCount(), 1);
  EXPECT_NE(b->DbPl1->PositionName(0).find(" Phase 100 <b>PIECE"), std::string::npos) << b->DbPl1->PositionName(0);
  ASSERT_EQ(b->DbPl1->Items().size(), 1u);
  bar = b->DbPl1->Items()[0].get();
  EXPECT_EQ(bar->Caption, "");
  EXPECT_EQ(bar->Text, std::vector<std::string>{"1.0010: Emboutir du 17/12/26 au 17/12/26 par: OP1: Martin Paul "});
  if (const char* shots = std::getenv("TAV_SCREENSHOTS"))
    RenderToPng(b.get(), std::string(shots) + "/load-board-phase-view.png");
  Replans.clear();
  ASSERT_TRUE(b->DbPl1->MoveItem(*bar, At(2026, 12, 18, 14)));
  ASSERT_EQ(Replans.size(), 1u);
  EXPECT_EQ(Replans[0], Format("%d 1 fwd 18/12 00:00 0 - - - MvPlanning %d -", {Of1, Op1}));
  PAR_B.PutItem("lModif_Y2", false);
}

// The simulations screen on the same fixture: "Calcul", "MAJ des OF", the
// deletion of a simulation, the "Planning" tab hosting the board.
class PlanShow : public LoadBoard {
 protected:
  std::unique_ptr<TFRMplanshow> Screen(const std::string& Params = "") {
    std::unique_ptr<TFRMplanshow> s(dynamic_cast<TFRMplanshow*>(OpenForm("FRMplanshow", Params)));
    if (s) s->Show();
    return s;
  }
  std::string OfDates(int64_t Of) {
    const auto r = Sel("SELECT CDL_DATPLD, CDL_DATPLF, CDL_DATNEG FROM TBLligcomde WHERE CDL_ID=" + std::to_string(Of));
    return r[0][0] + " " + r[0][1] + " " + r[0][2];
  }
};

TEST_F(PlanShow, CalculAsksThenComputesTheSelectedSimulation) {
  auto s = Screen();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->BTNexcel->MenuItems(), "1=Modèle 1;2=Modèle 2");
  Answers = {false};
  s->BTNcalcClick(nullptr);
  EXPECT_TRUE(Replans.empty());
  Answers = {true};
  s->BTNcalcClick(nullptr);
  ASSERT_EQ(Replans.size(), 1u);
  EXPECT_EQ(Replans[0], "0 1 - 16/12 00:00 0 - - -  0 keep");
  EXPECT_EQ(Boxes.back(), "Calcul terminé");
  EXPECT_EQ(Questions.back(), "Confirmez-vous le calcul de charge ?");
  if (const char* shots = std::getenv("TAV_SCREENSHOTS"))
    RenderToPng(s.get(), std::string(shots) + "/load-simulations-list.png");
  // DRG "X": the export button has no menu.
  s.reset();
  auto plain = Screen("DRG=X");
  EXPECT_EQ(plain->BTNexcel->MenuItems(), "");
}

TEST_F(PlanShow, MajDesOFWritesTheOFDatesAndTheMarkedOperationsOnly) {
  // OF1 gets a second, marked row on Friday; OF2's row is not marked.
  Load(Presse, Operator, Of1, Op1, At(2026, 12, 18, 13), At(2026, 12, 18, 17), 4);
  Exec("UPDATE TBLplancharge SET PCG_MODIF='X' WHERE PCG_OFL_ID=" + std::to_string(Op1) + " AND PCG_DATDEB>" +
       std::to_string(At(2026, 12, 18)));
  const std::string need2 = OfDates(Of2).substr(OfDates(Of2).rfind(' ') + 1);
  auto s = Screen();
  Answers = {false};
  s->BTNmajofClick(nullptr);
  EXPECT_EQ(Sel("SELECT CDL_DATPLD FROM TBLligcomde WHERE CDL_ID=" + std::to_string(Of1))[0][0], "");
  Answers = {true};
  s->BTNmajofClick(nullptr);
  EXPECT_EQ(OfDates(Of1).substr(0, 17), "20261217 20261218");
  EXPECT_EQ(OfDates(Of2), "20261226 20261228 " + need2);  // the need date kept without CHG_MAJDELAI "O"
  EXPECT_NEAR(std::stod(Sel("SELECT CDL_DEBPL FROM TBLligcomde WHERE CDL_ID=" + std::to_string(Of1))[0][0]),
              At(2026, 12, 17, 8), 1e-6);
  EXPECT_EQ(Sel("SELECT OFL_DEBPL, OFL_FINPL, OFL_MODIFPL FROM TBLligof WHERE OFL_ID=" + std::to_string(Op1)),
            (std::vector<std::vector<std::string>>{{"18/12/2026 13:00:00", "18/12/2026 17:00:00", "X"}}));
  EXPECT_EQ(Sel("SELECT OFL_MODIFPL FROM TBLligof WHERE OFL_ID=" + std::to_string(Op2))[0][0], "");
  Exec("INSERT INTO TBLparsoc (PSO_CODE, PSO_SOC_ID, PSO_VALDEF) VALUES ('CHG_MAJDELAI', 1, 'O')");
  TFRMplanshow::UpdateOFs(1);
  EXPECT_EQ(OfDates(Of2), "20261226 20261228 20261228");
}

TEST_F(PlanShow, ThePlanningTabHostsABoardFreedOnLeavingAndADeletionTakesTheLoadItems) {
  auto s = Screen();
  EXPECT_EQ(s->Board(), nullptr);
  s->PGC1->SetActivePage(s->TABplanning);
  ASSERT_NE(s->Board(), nullptr);
  EXPECT_EQ(s->Board()->PanFRM->Parent(), s->PANplanning);
  EXPECT_EQ(s->Board()->SimId, 1);
  EXPECT_EQ(RowCaptions(*s->Board()), "PRESSE Presse|SANS Sans calendrier|TOUR Tour|");
  EXPECT_FALSE(s->BTNcalc->Visible());
  EXPECT_TRUE(s->TBLplantete->ReadOnly);
  if (const char* shots = std::getenv("TAV_SCREENSHOTS"))
    RenderToPng(s.get(), std::string(shots) + "/load-simulations-planning-tab.png");
  s->PGC1->SetActivePage(s->TABliste);
  EXPECT_EQ(s->Board(), nullptr);
  EXPECT_TRUE(s->BTNcalc->Visible());
  EXPECT_FALSE(s->TBLplantete->ReadOnly);
  s->PGC1->SetActivePage(s->TABplanning);
  EXPECT_NE(s->Board(), nullptr);
  s->PGC1->SetActivePage(s->TABliste);
  // A deleted simulation takes its load items.
  s->TBLplantete->Delete();
  EXPECT_EQ(Sel("SELECT COUNT(*) FROM TBLplancharge")[0][0], "0");
  EXPECT_EQ(Sel("SELECT COUNT(*) FROM TBLplantete")[0][0], "0");
}

// The planned-time edit: lines of 2, 3 and 4 hours, the second set to 5.
class PlannedTimeEdit : public LoadBoard {
 protected:
  void SetUp() override {
    LoadBoard::SetUp();
    if (HasFatalFailure()) return;
    Tour2 = PlanPost("TOUR2", mvtest::TPS, 1);
    Sql("UPDATE TBLligoftps SET OFS_TPPREV=2, OFS_TPINI=2, OFS_RANG=1 WHERE OFS_OFL_ID=%d", {Op2});
    Sql("INSERT INTO TBLligoftps (OFS_OFL_ID, OFS_PST_ID, OFS_TPPREV, OFS_TPINI, OFS_RANG) VALUES (%d, %d, 3, 3, 2), "
        "(%d, %d, 4, 4, 3)",
        {Op2, Tour2, Op2, Presse});
  }
  std::unique_ptr<TFRMofltps_Y2> Edit(int64_t Post) {
    std::unique_ptr<TFRMofltps_Y2> f(dynamic_cast<TFRMofltps_Y2*>(
        OpenForm("FRMofltps_Y2", Format("Filter=OFL_ID=%d;From=Planning;PST_ID=%d;AppelF4=X", {Op2, Post}))));
    if (f) f->Show();
    return f;
  }
  int64_t Tour2 = 0;
};

TEST_F(PlannedTimeEdit, ASavedLineSetsTheOperationsTimeBeforeTheScreenCloses) {
  PAR_B.PutItem("lModif_Y2", true);
  auto f = Edit(Tour2);
  ASSERT_NE(f, nullptr);
  EXPECT_FALSE(PAR_B["lModif_Y2"]);
  EXPECT_EQ(f->TBLligoftps->Field("OFS_RANG")->GetAsInteger(), 2);
  f->TBLligoftps->Edit();
  f->TBLligoftps->Field("OFS_TPINI")->SetAsDouble(5);
  f->TBLligoftps->Post();
  // Written while the screen is still open: the board's recalculation reads them.
  EXPECT_TRUE(PAR_B["lModif_Y2"]);
  EXPECT_EQ(Sel("SELECT OFL_TPPREV, OFL_MODIFPL FROM TBLligof WHERE OFL_ID=" + std::to_string(Op2)),
            (std::vector<std::vector<std::string>>{{"11", "X"}}));
  EXPECT_EQ(Sel("SELECT OFS_TPPREV FROM TBLligoftps WHERE OFS_RANG=2 AND OFS_OFL_ID=" + std::to_string(Op2))[0][0],
            "5");
  f.reset();
  EXPECT_EQ(Sel("SELECT OFL_TPPREV FROM TBLligof WHERE OFL_ID=" + std::to_string(Op2))[0][0], "11");
}

TEST_F(PlannedTimeEdit, ClosedWithoutSavingOrOnAnUnknownPost) {
  {
    auto f = Edit(Presse);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->TBLligoftps->Field("OFS_RANG")->GetAsInteger(), 3);
  }
  EXPECT_FALSE(PAR_B["lModif_Y2"]);
  EXPECT_EQ(Sel("SELECT OFL_MODIFPL FROM TBLligof WHERE OFL_ID=" + std::to_string(Op2))[0][0], "");
  auto f = Edit(999999);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->TBLligoftps->Field("OFS_RANG")->GetAsInteger(), 1);
  if (const char* shots = std::getenv("TAV_SCREENSHOTS"))
    RenderToPng(f.get(), std::string(shots) + "/planned-time-edit.png");
}

TEST_F(PlanShow, TheSimulationDialogStoresItsOptionsThenComputesANewSimulation) {
  // The logged-in user's row (the dialog's table stands on it).
  Sql("INSERT INTO TBLparam (PAR_USERNAME, PAR_DATE1, PAR_DATPLC, PAR_TOTPLC, PAR_TARPLC) VALUES (%s, '20261221', "
      "'20270131', 'X', '')",
      {LOGIN_TAVUSER});
  std::unique_ptr<TFRMplancalc> d(dynamic_cast<TFRMplancalc*>(OpenForm("FRMplancalc", "")));
  ASSERT_NE(d, nullptr);
  d->Show();
  ASSERT_EQ(d->TBLparam->Field("PAR_USERNAME")->GetAsString(), LOGIN_TAVUSER);
  d->TBLparam->Edit();
  d->TBLparam->Field("PAR_TARPLC")->SetAsBoolean(true);
  d->BTN1Click(nullptr);
  ASSERT_EQ(Replans.size(), 1u);
  EXPECT_EQ(Replans[0], "0 0 fwd 21/12 00:00 " + Format("%g", {At(2027, 1, 31)}) + " bwd - -  0 keep");
  EXPECT_EQ(Boxes.back(), "Calcul de charge terminé");
  if (const char* shots = std::getenv("TAV_SCREENSHOTS"))
    RenderToPng(d.get(), std::string(shots) + "/load-simulation-dialog.png");
  // The options stored, and the new simulation made the user's.
  EXPECT_EQ(Sel("SELECT PAR_TARPLC, PAR_PCT_ID1 FROM TBLparam")[0], (std::vector<std::string>{"X", "7"}));
  // A row without a start date (the dialog shows none) starts today.
  Sql("UPDATE TBLparam SET PAR_DATE1=''", {});
  d->TBLparam->ReRead();
  d->BTN1Click(nullptr);
  ASSERT_EQ(Replans.size(), 2u);
  EXPECT_EQ(Replans[1].substr(0, 19), "0 0 fwd " + FormatDateTime("dd/mm", Date()) + " 00:00");
  // Without an end date no OF would be loaded: refused, nothing computed.
  Sql("UPDATE TBLparam SET PAR_DATPLC=''", {});
  d->TBLparam->ReRead();
  EXPECT_THROW(d->BTN1Click(nullptr), EAbort);
  EXPECT_EQ(Replans.size(), 2u);
  EXPECT_EQ(Warnings.back(), "Indiquez la date « Jusqu'au » : la simulation charge les OF à livrer jusqu'à cette date");
  // Closing drops what was not saved.
  d->TBLparam->Edit();
  d->TBLparam->Field("PAR_TOTPLC")->SetAsBoolean(false);
  bool close = true;
  d->FRMplancalcCloseQuery(nullptr, close);
  d.reset();
  EXPECT_EQ(Sel("SELECT PAR_TOTPLC FROM TBLparam")[0][0], "X");
}

TEST(LoadChart, PeriodsOfAGeometry) {
  const TDateTime wednesday = EncodeDateTime(2026, 12, 16, 8, 0, 0, 0);
  struct Case {
    const char* Geometry;
    std::vector<std::string> Periods;  // "start-end label"
  } cases[] = {
      // Day bars for Wednesday and Thursday, then the week from its Monday.
      {"JJS", {"16/12-17/12 16/12/26", "17/12-18/12 17/12/26", "14/12-21/12 Semaine 51"}},
      {"SM", {"14/12-21/12 Semaine 51", "01/12-01/01 " + FormatDateTime("mmm yy", EncodeDate(2026, 12, 1))}},
      {"TT", {"01/10-01/01 Timestre 4/2026", "01/01-01/04 Timestre 1/2027"}},
      {"MJ", {"01/12-01/01 " + FormatDateTime("mmm yy", EncodeDate(2026, 12, 1)), "01/01-02/01 01/01/27"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> got;
    for (const TLoadPeriod& p : LoadPeriods(c.Geometry, wednesday))
      got.push_back(FormatDateTime("dd/mm", p.Start) + "-" + FormatDateTime("dd/mm", p.End) + " " + p.Label);
    EXPECT_EQ(got, c.Periods) << c.Geometry;
  }
  EXPECT_TRUE(LoadPeriods("", wednesday).empty());
}

TEST_F(PlanShow, TheLoadChartOfAPostShowsItsLoadAndCapacity) {
  Sql("UPDATE TBLposte SET PST_NOMBRE=3 WHERE PST_ID=%d", {Presse});
  Sql("INSERT INTO TBLparam (PAR_USERNAME) VALUES (%s)", {LOGIN_TAVUSER});
  std::unique_ptr<TFRMplanpst> f(dynamic_cast<TFRMplanpst*>(OpenForm("FRMplanpst", "")));
  ASSERT_NE(f, nullptr);
  f->Show();
  // The toolbar above the chart, hidden with it until a build.
  ASSERT_NE(f->Toolbar(), nullptr);
  EXPECT_FALSE(f->Toolbar()->Visible());
  EXPECT_EQ(f->Toolbar()->Chart(), f->CHTplan);
  EXPECT_EQ(f->Toolbar()->Parent(), f->CHTplan->Parent());
  EXPECT_FALSE(f->Toolbar()->Button(ccPrint)->Visible());
  EXPECT_FALSE(f->Toolbar()->Label()->Visible());
  EXPECT_TRUE(f->CHTplan->View3D());
  // No post chosen: refused; the simulation starts on the latest one.
  EXPECT_THROW(f->BTN1Click(nullptr), EAbort);
  EXPECT_EQ(Warnings.back(), "Sélectionnez un poste");
  EXPECT_EQ(f->TBLparam->Field("PAR_PCT_ID1")->GetAsInteger(), 1);
  f->TBLparam->Edit();
  f->TBLparam->Field("PAR_PST_ID1")->SetAsInteger(Presse);
  f->EDIparts->SetText("jjs");
  f->BTN1Click(nullptr);
  EXPECT_TRUE(f->CHTplan->Visible());
  EXPECT_TRUE(f->Toolbar()->Visible());
  EXPECT_LT(f->Toolbar()->Top(), f->CHTplan->Top());
  EXPECT_TRUE(f->Toolbar()->Button(cc3D)->Down());
  auto* load = f->LoadSeries();
  auto* capacity = f->CapacitySeries();
  ASSERT_EQ(load->Count(), 3);
  EXPECT_EQ(load->Label(0), "17/12/26");
  EXPECT_EQ(load->Label(2), "Semaine 51");
  EXPECT_DOUBLE_EQ(load->Value(0), 4);
  EXPECT_DOUBLE_EQ(load->Value(1), 0);
  EXPECT_DOUBLE_EQ(load->Value(2), 4);
  // Three machines: three times the calendar's 8.0333 hours a day.
  EXPECT_DOUBLE_EQ(capacity->Value(0), 24.1);
  EXPECT_DOUBLE_EQ(capacity->Value(2), 120.5);
  if (const char* shots = std::getenv("TAV_SCREENSHOTS"))
    RenderToPng(f.get(), std::string(shots) + "/load-chart-of-a-post.png");
  EXPECT_EQ(f->LABinfo->Caption(), "");
  // A post without load in the simulation: no chart, and the screen says why.
  f->TBLparam->Edit();
  f->TBLparam->Field("PAR_PST_ID1")->SetAsInteger(Sans);
  f->TBLparam->Post();
  Sql("DELETE FROM TBLplancharge WHERE PCG_PST_ID=%d", {Sans});
  f->BTN1Click(nullptr);
  EXPECT_FALSE(f->CHTplan->Visible());
  EXPECT_FALSE(f->Toolbar()->Visible());
  EXPECT_EQ(f->LABinfo->Caption(),
            "Aucune charge du poste " + Sel("SELECT PST_CODE FROM TBLposte WHERE PST_ID=" + std::to_string(Sans))[0][0] +
                " dans la simulation n° 1");
}

// Without the parameter PLC_TIME_PARTS the load screens start with days,
// weeks, months and a quarter, so that "Appliquer" draws at once.
TEST_F(PlanShow, TheLoadChartStartsWithADefaultGeometry) {
  PAR_S.PutItem("PLC_TIME_PARTS", "");
  Sql("INSERT INTO TBLparam (PAR_USERNAME, PAR_PST_ID1) VALUES (%s, %d)", {LOGIN_TAVUSER, Presse});
  std::unique_ptr<TFRMplanpst> f(dynamic_cast<TFRMplanpst*>(OpenForm("FRMplanpst", "")));
  ASSERT_NE(f, nullptr);
  f->Show();
  EXPECT_EQ(f->EDIparts->GetText(), "JJJJJSSSSMMT");
  f->BTN1Click(nullptr);
  EXPECT_TRUE(f->CHTplan->Visible());
  EXPECT_EQ(f->LoadSeries()->Count(), 12);
  f.reset();
  PAR_S.PutItem("PLC_TIME_PARTS", "SM");
  f.reset(dynamic_cast<TFRMplanpst*>(OpenForm("FRMplanpst", "")));
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->EDIparts->GetText(), "SM");
  PAR_S.PutItem("PLC_TIME_PARTS", "");
}

TEST(OperatorLoad, PeriodBounds) {
  struct Case {
    char Letter;
    const char *Start, *End, *Heading;
  } cases[] = {{'J', "16/12/2026", "17/12/2026", "16/12"},
               {'S', "14/12/2026", "21/12/2026", "S 51"},
               {'M', "01/12/2026", "01/01/2027", ""},
               {'T', "01/10/2026", "01/01/2027", "T 4/2026"},
               {'X', "01/10/2026", "01/01/2027", "T 4/2026"}};
  for (const Case& c : cases) {
    TDateTime d = EncodeDateTime(2026, 12, 16, 10, 0, 0, 0), start = 0, end = 0;
    std::string heading;
    TFRMplancol::PeriodBounds(c.Letter, d, start, end, heading);
    EXPECT_EQ(FormatDateTime("dd/mm/yyyy", start), c.Start) << c.Letter;
    EXPECT_EQ(FormatDateTime("dd/mm/yyyy", end), c.End) << c.Letter;
    EXPECT_EQ(d, end) << c.Letter;
    EXPECT_EQ(heading, *c.Heading ? std::string(c.Heading) : FormatDateTime("mmm", start)) << c.Letter;
  }
  // Red when the load rounded to one decimal exceeds the capacity rounded likewise.
  EXPECT_TRUE(TFRMplancol::OverCapacity(8.1, 8.0333));
  EXPECT_FALSE(TFRMplancol::OverCapacity(8.04, 8.0333));
  EXPECT_FALSE(TFRMplancol::OverCapacity(0, 0));
}

TEST_F(PlanShow, TheOperatorGridComparesLoadAndCapacityPerPeriod) {
  Load(Presse, Operator, Of1, Op1, At(2026, 12, 18, 8), At(2026, 12, 18, 17), 8.1);
  Load(Presse, Operator, Of1, Op1, At(2026, 12, 21, 8), At(2026, 12, 21, 17), 8.04);
  const int64_t early = Row("INSERT INTO TBLcollaborat (COL_CODE, COL_NOM, COL_PRENOM, COL_PST_ID) VALUES ('OP0', "
                            "'Avant', 'Léa', %d)",
                            {Presse});
  Load(Presse, early, Of2, Op2, At(2026, 12, 10, 8), At(2026, 12, 10, 12), 4);
  Sql("INSERT INTO TBLparam (PAR_USERNAME, PAR_DATE1, PAR_PCT_ID1, PAR_ECRAN) VALUES (%s, '20261216', 1, 'jjj')",
      {LOGIN_TAVUSER});
  std::unique_ptr<TFRMplancol> f(dynamic_cast<TFRMplancol*>(OpenForm("FRMplancol", "")));
  ASSERT_NE(f, nullptr);
  f->Show();
  EXPECT_FALSE(f->Operators->Visible());
  f->BTNapplicClick(nullptr);
  ASSERT_TRUE(f->Operators->Visible());
  ASSERT_EQ(f->Operators->ColCount(), 8);
  ASSERT_EQ(f->Operators->RowCount(), 3);
  EXPECT_EQ(f->Operators->Rows(0), (std::vector<std::string>{"Code", "Collaborateur", "17/12", "Chg", "18/12", "Chg",
                                                            "19/12", "Chg"}));
  // The operator with load only before the date is listed at 0,0.
  EXPECT_EQ(f->Operators->Rows(1), (std::vector<std::string>{"OP0", "Léa Avant", "8.0", "0.0", "8.0", "0.0", "0.0",
                                                            "0.0"}));
  EXPECT_EQ(f->Operators->Rows(2), (std::vector<std::string>{"OP1", "Paul Martin", "8.0", "4.0", "8.0", "8.1", "0.0",
                                                            "0.0"}));
  auto* over = dynamic_cast<TDataSg*>(f->Operators->Objects(5, 2));
  ASSERT_NE(over, nullptr);
  EXPECT_TRUE(TFRMplancol::OverCapacity(over->Load, over->Capacity));
  // A new geometry resizes the grid; 8.04 against 8.0333 is not red.
  f->TBLparam->Edit();
  f->TBLparam->Field("PAR_ECRAN")->SetAsString("jjjjjj");
  f->BTNapplicClick(nullptr);
  EXPECT_EQ(f->Operators->ColCount(), 14);
  auto* equal = dynamic_cast<TDataSg*>(f->Operators->Objects(11, 2));
  ASSERT_NE(equal, nullptr);
  EXPECT_NEAR(equal->Load, 8.04, 1e-9);
  EXPECT_FALSE(TFRMplancol::OverCapacity(equal->Load, equal->Capacity));
  if (const char* shots = std::getenv("TAV_SCREENSHOTS"))
    RenderToPng(f.get(), std::string(shots) + "/load-per-operator.png");
  // A cell's detail, then its operation opened and the grids filled again.
  f->SelectOperatorCell(3, 2);
  EXPECT_EQ(f->Detail->RowCount(), 2);
  EXPECT_EQ(f->Detail->Cells(2, 1), "");
  EXPECT_EQ(f->Detail->Cells(3, 1), "4.0");  // the user's decimal separator
  EXPECT_EQ(f->Detail->Cells(4, 1), "17/12/2026 08:00:00");
  f->OpenDetailOperation(1);
  EXPECT_EQ(Opened.back(), Format("FRMopligof|Modal=true;filter=OFL_ID=%d;From=CHG;PctID=1", {Op1}));
  EXPECT_EQ(f->Operators->ColCount(), 14);
  // No operator load from the date on.
  f->TBLparam->Edit();
  f->TBLparam->Field("PAR_DATE1")->SetAsDateTime(At(2027, 6, 1));
  EXPECT_THROW(f->BTNapplicClick(nullptr), EAbort);
  EXPECT_EQ(Warnings.back(), "Pas de charge MOD trouvée dans cette simulation");
}

}  // namespace
