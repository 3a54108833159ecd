// The production histogram on the project's schema: the steps cut by the
// engine, the quantity bars against the planned cadence, the time per time
// type with a running booking, the recap, the OF under a clicked bar, and
// the chooser's windows for the poles and work centres picked.
#include <gtest/gtest.h>

#include "ManufacturingTest.h"
#include "MVProd/manufacturing/MvHistogramData.h"
#include "MVProd/manufacturing/UFRMhistocad.h"
#include "TavVcl/analysis/KwChart.h"
#include "TavVcl/controls/KwComboBox.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/Grids.h"
#include "platform/rtl/DateUtils.h"

using namespace mvtest;

namespace {

class Histogram : public ManufacturingTest {
 protected:
  void SetUp() override {
    ManufacturingTest::SetUp();
    if (HasFatalFailure()) return;
    Post = Centre("PRESSE1", 0);
    OfId = Of(Article("A"), {.Ordered = 100});
    Sql("UPDATE TBLligcomde SET CDL_CODE='OF77' WHERE CDL_ID=%d", {OfId});
    Op = Row("INSERT INTO TBLligof (OFL_CDL_IDOF, OFL_CODE, OFL_OPER, OFL_DESI, OFL_PST_ID, OFL_QTCOM, OFL_TPPREV, "
             "OFL_NBEMP) VALUES (%d, 'OF77', 10, 'Emboutir', %d, 100, 10, 2)",
             {OfId, Post});
    Row("INSERT INTO TBLligoftps (OFS_OFL_ID, OFS_PST_ID, OFS_QTCYCLE, OFS_TPINI) VALUES (%d, %d, 2, 3)", {Op, Post});
  }
  int64_t Centre(const std::string& Code, int64_t Pole) {
    return Row("INSERT INTO TBLposte (PST_CODE, PST_DESI, PST_POP_ID) VALUES (%s, %s, %d)", {Code, "Poste " + Code, Pole});
  }
  void Count(const std::string& Stamp, int Cycles) {
    Row("INSERT INTO TBLcadence (CAD_PST_ID, CAD_HORODAT, CAD_COMPTAGE, CAD_NBEMP, CAD_OFL_ID, CAD_CDL_IDOF) VALUES "
        "(%d, %s, %d, 2, %d, %d)",
        {Post, Stamp, Cycles, Op, OfId});
  }
  THistogramPeriod Period(int Step) {
    return {Post, EncodeDateTime(2026, 1, 1, 0, 0, 0, 0), EncodeDateTime(2026, 3, 31, 23, 59, 59, 0), Step};
  }
  TFRMhistocad* Open(const std::string& Params) {
    return dynamic_cast<TFRMhistocad*>(OpenForm("FRMhistocad", Params));
  }
  void SetPeriod(TFRMhistocad& F, int Step) {
    TKwTable& p = *F.TBLparam;
    p.Edit();
    p.Field("PAR_DATE1")->SetAsDateTime(EncodeDate(2026, 1, 1));
    p.Field("PAR_DATE2")->SetAsDateTime(EncodeDate(2026, 3, 31));
    p.Post();
    F.StepBox()->SetItemIndex(Step);
  }
  int64_t Post = 0, OfId = 0, Op = 0;
};

TEST_F(Histogram, MonthStepsStandOnTheFirstsAgainstThePlannedCadence) {
  Count("10/01/2026 08:00:00", 5);
  Count("20/01/2026 09:30:00", 1);
  Count("14/02/2026 10:00:00", 3);
  Count("02/03/2026 23:59:00", 4);
  Count("01/04/2026 00:00:00", 9);  // after the period
  const auto bars = HistogramQuantities(Period(5));
  ASSERT_EQ(bars.size(), 3u);
  const TDateTime firsts[] = {EncodeDate(2026, 1, 1), EncodeDate(2026, 2, 1), EncodeDate(2026, 3, 1)};
  const double produced[] = {12, 6, 8};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(bars[i].At, firsts[i]) << i;
    EXPECT_EQ(bars[i].Value, produced[i]) << i;
    EXPECT_EQ(bars[i].Planned, 2 * 3 * 730) << i;  // cycle quantity × rate × the month's hours
  }
  // Days: one bar a day with counts; the raw counts without pieces.
  const auto days = HistogramCounts(Period(3));
  ASSERT_EQ(days.size(), 4u);
  EXPECT_EQ(days[0].At, EncodeDate(2026, 1, 10));
  EXPECT_EQ(days[0].Value, 5);
  // Hours and five minutes cut inside the day.
  EXPECT_EQ(HistogramCounts(Period(2))[1].At, EncodeDateTime(2026, 1, 20, 9, 0, 0, 0));
  EXPECT_EQ(HistogramCounts(Period(1))[1].At, EncodeDateTime(2026, 1, 20, 9, 30, 0, 0));
  EXPECT_EQ(HistogramCounts(Period(4))[2].At, EncodeDate(2026, 2, 9));  // the Monday before
  // The screen draws the same bars, and a click on one shows its OF.
  Row("INSERT INTO TBLsaisieof (OFA_PST_ID, OFA_SCM_ID, OFA_OFL_ID, OFA_CDL_IDOF, OFA_DATHDEB, OFA_TPPASS, OFA_QTCOM, "
      "OFA_QTREB) VALUES (%d, %d, %d, %d, '05/02/2026 08:00:00', 2, 0, 0)",
      {Post, Scm("ATE_PRE"), Op, OfId});
  auto* f = Open(Format("MonoInstance=false;PstID=%d;Visible=False", {Post}));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Caption(), "Histogramme : PRESSE1 - Poste PRESSE1");
  SetPeriod(*f, 5);
  f->BTNapplyClick(nullptr);
  ASSERT_TRUE(f->Built());
  TKwChart& q = *f->QuantityChart();
  ASSERT_EQ(q.SeriesCount(), 2);
  ASSERT_EQ(q.Series(0)->Count(), 3);
  EXPECT_EQ(q.Series(0)->XValue(1), firsts[1]);
  EXPECT_TRUE(q.Series(1)->Stairs());
  EXPECT_EQ(q.ValueAxisMaximum(), 2 * 3 * 730 + 1);
  EXPECT_EQ(f->CadenceChart()->Series(0)->Count(), 3);
  q.Series(0)->OnClick(q.Series(0), 1, q.Series(0)->XValue(1));
  EXPECT_EQ(f->Info("N° OF"), "OF77");
  EXPECT_EQ(f->Info("N° oper."), "10");
  EXPECT_EQ(f->Info("Qte prod."), "44");  // every count of the operation on the post
  EXPECT_EQ(f->Info("TRS"), "");  // nothing entered
  EXPECT_EQ(Refusal([&] { f->Info("Inconnu"); }), "Colonne Inconnu Non trouvé");
  ASSERT_EQ(f->ProgressChart()->Series(0)->Count(), 1);
  EXPECT_EQ(f->ProgressChart()->Series(0)->Value(0), 2);
  EXPECT_EQ(f->RecapGrid()->Cells(1, 1), "");  // no manufacturing entry in the period
  // The three charts, one page each.
  f->SetBounds(0, 0, 1100, 560);
  f->Show();
  auto* pages = dynamic_cast<TKwPageControl*>(f->FindComponent("PGC1"));
  ASSERT_TRUE(pages);
  for (int i = 0; i < pages->PageCount(); ++i) {
    pages->SetActivePage(pages->Pages(i));
    RenderToPng(f, Shot("production-histogram-" + std::to_string(i + 1) + ".png"));
  }
  // The period is locked until "Modifier".
  EXPECT_FALSE(f->StepBox()->Enabled());
  f->BTNapplyClick(nullptr);
  EXPECT_FALSE(f->Built());
  EXPECT_TRUE(f->StepBox()->Enabled());
  delete f;
  // The user's row kept the step.
  EXPECT_EQ(Sel("SELECT PAR_INT1 FROM TBLparam WHERE PAR_ECRAN='FRMhistocad'"), (tavtest::Rows{{"5"}}));
}

TEST_F(Histogram, TimesPerTypeCountARunningBookingToNowAndTheRecapSumsPerOF) {
  const int64_t fab = Scm("ATE_FAB");
  Row("INSERT INTO TBLsaisieof (OFA_PST_ID, OFA_SCM_ID, OFA_OFL_ID, OFA_CDL_IDOF, OFA_DATHDEB, OFA_DATHFIN, "
      "OFA_TPPASS, OFA_QTCOM, OFA_QTREB) VALUES (%d, %d, %d, %d, '05/02/2026 08:00:00', '05/02/2026 10:00:00', 2, 40, 5)",
      {Post, fab, Op, OfId});
  Row("INSERT INTO TBLresat (ZAT_PST_ID, ZAT_SCM_ID, ZAT_OFL_ID, ZAT_CDL_IDOF, ZAT_DATHDEB, ZAT_ETAT, ZAT_TPPASS, "
      "ZAT_QPRO, ZAT_QREB) VALUES (%d, %d, %d, %d, '06/02/2026 08:00:00', 'D', 0, 10, 1)",
      {Post, fab, Op, OfId});
  Row("INSERT INTO TBLresat (ZAT_PST_ID, ZAT_SCM_ID, ZAT_OFL_ID, ZAT_CDL_IDOF, ZAT_DATHDEB, ZAT_ETAT, ZAT_TPPASS) "
      "VALUES (%d, %d, %d, %d, '07/02/2026 08:00:00', 'F', 1.5)",
      {Post, Scm("ATE_PRE"), Op, OfId});
  Count("05/02/2026 09:00:00", 7);
  const auto times = HistogramTimes(Period(5), EncodeDateTime(2026, 2, 6, 11, 0, 0, 0));
  ASSERT_EQ(times.size(), 2u);
  EXPECT_EQ(times[0].Hours, 2 + 3);  // the entry and the booking running since 08:00
  EXPECT_EQ(times[1].Hours, 1.5);
  for (bool ppi : {false, true}) {
    SCOPED_TRACE(ppi);
    const auto recap = HistogramRecap(Period(5), ppi);
    ASSERT_EQ(recap.size(), 1u);
    EXPECT_EQ(recap[0].Of, "OF77");
    EXPECT_EQ(recap[0].Planned, 100);
    EXPECT_EQ(recap[0].Produced, 50);
    EXPECT_EQ(recap[0].Rejected, 6);
    EXPECT_EQ(recap[0].Struck, 14);
  }
}

TEST_F(Histogram, TheChooserOpensOneWindowPerWorkCentreTiledTwoByThree) {
  const int64_t pole = Row("INSERT INTO TBLpoleprod (POP_CODE) VALUES ('EMB')", {});
  const int64_t inPole = Centre("EMB1", pole);
  Centre("EMB2", pole);
  for (int i = 3; i <= 6; ++i) Centre("LIB" + std::to_string(i), 0);
  auto* f = Open("MonoInstance=false;Visible=False");
  ASSERT_TRUE(f);
  ASSERT_TRUE(f->Chooser());
  TListView& list = *f->Chooser();
  auto row = [&list](const std::string& Caption) {
    for (int i = 0; i < list.Items()->Count(); ++i)
      if (Trim(list.Items()->Item(i)->Caption()) == Caption) return list.Items()->Item(i);
    return static_cast<TListItem*>(nullptr);
  };
  ASSERT_TRUE(row("EMB") && row("EMB1") && row("\"Sans pôle\"") && row("LIB6"));
  SetPeriod(*f, 3);
  // A pole with one of its work centres: each of its work centres once.
  row("EMB")->SetSelected(true);
  row("EMB1")->SetSelected(true);
  f->BTNapplyClick(nullptr);
  ASSERT_EQ(f->Windows().size(), 2u);
  EXPECT_EQ(f->Windows()[0]->WorkCentre(), inPole);
  EXPECT_TRUE(f->Windows()[0]->Built());
  EXPECT_FALSE(f->Windows()[0]->BTNapply->Visible());
  EXPECT_FALSE(f->Windows()[0]->CloseQuery());
  // The pole (two) and the work centres without one (the press and four):
  // seven, the seventh over the first.
  row("EMB1")->SetSelected(false);
  row("\"Sans pôle\"")->SetSelected(true);
  f->BTNapplyClick(nullptr);
  const auto& w = f->Windows();
  ASSERT_EQ(w.size(), 7u);
  EXPECT_EQ(w[6]->Left(), w[0]->Left());
  EXPECT_EQ(w[6]->Top(), w[0]->Top());
  EXPECT_EQ(w[1]->Left(), w[0]->Width());
  EXPECT_NE(w[2]->Top(), w[0]->Top());
  EXPECT_TRUE(f->CloseQuery());
  delete f;  // closes its windows
  int left = 0;
  for (int i = 0; i < Screen->FormCount(); ++i) left += dynamic_cast<TFRMhistocad*>(Screen->Forms(i)) != nullptr;
  EXPECT_EQ(left, 0);
}

}  // namespace
