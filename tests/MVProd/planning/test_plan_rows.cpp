// The load-plan rows of an OF: one row per stretch numbered within its
// operation, the hours over the posts, the planned dates written back
// (operations planned by hand keep theirs), the phase codes and rows, the
// grouped rows, the component article of a post grouping by component, and
// the rows as the bars of a timeline plan.
#include <gtest/gtest.h>

#include "LoadTest.h"
#include "MVProd/manufacturing/MvOFScreenHooks.h"
#include "MVProd/planning/MvPlanRows.h"
#include "TavVcl/analysis/KwPlan.h"
#include "TavVcl/session/KwRtItems.h"

TKwRtEnuItem* ENUpstregr();

namespace {

using namespace mvtest;

class PlanRows : public mvtest::LoadTest {
 protected:
  static PlacedPeriod Stretch(TDateTime Start, double Hours, int32_t Post, const char* Kind = "MOD") {
    PlacedPeriod p;
    p.Start = Start;
    p.End = Start + Hours / 24;
    p.Hours = Hours;
    p.Post = Post;
    p.TimeLine = 1;
    p.ResourceKind = Kind;
    p.Quantity = 10;
    return p;
  }
};

TEST_F(PlanRows, AnOFsStretchesBecomeRowsAndItsDatesAreWrittenBack) {
  const TDateTime mon = At(2026, 12, 14);
  const int64_t of = MakeOf({{.Oper = 10, .NbPosts = 2}, {.Oper = 20, .HandPlanned = "16/12/2026 08:00:00"}});
  const int64_t gal10 = Gals.at(10);
  const int64_t other = MakeOf({{.Oper = 10}});
  TPlanRun run;
  TOFSequence s(run);
  s.Load(static_cast<int32_t>(of));
  ASSERT_EQ(s.Operations.size(), 2u);
  s.Work = s.Operations;
  s.Work[0].Periods = {Stretch(mon + 13 / 24.0, 3.5, FPost), Stretch(mon + 1 + 8 / 24.0, 8, FPost),
                       Stretch(mon + 2 + 8 / 24.0, 1, FPost)};
  s.Work[1].Periods = {Stretch(mon + 3 + 8 / 24.0, 2, FPost)};
  TPlanRowBatch batch;
  batch.Simulation = 5;
  WriteOFPlan(batch, static_cast<int32_t>(of), s, "cause");
  TOFSequence t(run);
  t.Load(static_cast<int32_t>(other));
  t.Work = t.Operations;
  t.Work[0].Periods = {Stretch(mon + 8 / 24.0, 2, FPost)};
  WriteOFPlan(batch, static_cast<int32_t>(other), t, "");
  batch.Flush();
  EXPECT_EQ(batch.Batches, 1);
  EXPECT_EQ(Lines(Format("SELECT PCG_RANG, PCG_ORDRE, PCG_HUNI, PCG_NOMBRE, PCG_HTOT, PCG_TYPRES, PCG_TYPE, PCG_MODIF, "
                         "PCG_CAUSE, PCG_GAL_ID=%d, PCG_PST_IDMAC, PCG_CODEPHASE FROM TBLplancharge WHERE "
                         "PCG_PCT_ID=5 AND PCG_CDL_IDOF=%d ORDER BY PCG_ID",
                         {gal10, of})),
            (std::vector<std::string>{"10|1|3.5|2|7|MOD|PRO||cause|1|" + std::to_string(FPost) + "|0",
                                      "10|2|8|2|16|MOD|PRO||cause|1|" + std::to_string(FPost) + "|0",
                                      "10|3|1|2|2|MOD|PRO||cause|1|" + std::to_string(FPost) + "|0",
                                      "20|1|2|1|2|MOD|PRO||cause|0|" + std::to_string(FPost) + "|0"}));
  // Operation 10 gets its dates, 20 planned by hand keeps its own, and so
  // the OF line keeps its; the other OF gets its dates and hours.
  EXPECT_EQ(Lines(Format("SELECT OFL_OPER, OFL_DEBPL, OFL_FINPL FROM TBLligof WHERE OFL_CDL_IDOF=%d ORDER BY OFL_OPER",
                         {of})),
            (std::vector<std::string>{"10|14/12/2026 13:00:00|16/12/2026 09:00:00", "20|16/12/2026 08:00:00|"}));
  EXPECT_EQ(Lines(Format("SELECT COALESCE(CDL_DEBPL, 0), COALESCE(CDL_FINPL, 0), COALESCE(CDL_TPSRES, 0) FROM TBLligcomde WHERE CDL_ID=%d", {of})),
            (std::vector<std::string>{"0|0|0"}));
  EXPECT_EQ(Lines(Format("SELECT ABS(CDL_DEBPL-%s)<0.0001, ABS(CDL_FINPL-%s)<0.0001, CDL_TPSRES FROM TBLligcomde WHERE CDL_ID=%d",
                         {std::to_string(mon + 8 / 24.0), std::to_string(mon + 10 / 24.0), other})),
            (std::vector<std::string>{"1|1|2"}));
}

TEST_F(PlanRows, PhaseAndGroupedRowsAndTheComponentOfAPostGroupingByComponent) {
  const int64_t codes[][3] = {{123, 20, 123020}, {123, 1050, 123105}, {7, 5, 7005}};
  for (const auto& c : codes) EXPECT_EQ(PhaseCode(static_cast<int32_t>(c[0]), static_cast<int32_t>(c[1])), c[2]);

  const TDateTime mon = At(2026, 12, 14);
  const int64_t grouping = PlanPost("GRP", TPS, 1);
  Sql("UPDATE TBLposte SET PST_GRPOPC='X' WHERE PST_ID=%d", {grouping});
  const int64_t of = MakeOf({{.Oper = 10}, {.Oper = 20, .Post = grouping}});
  const int64_t family = Row("INSERT INTO TBLfamcompta (FIC_CODE) VALUES ('F12')", {});
  const int64_t plain = Article("VIS"), component = Article("TOLE", {.Family = family});
  OfChild(of, "SOF_RES", 4, 0, 0, plain);
  OfChild(of, "SOF_RES", 4, 0, 0, component);
  TPlanRun run;
  TOFSequence s(run);
  s.Load(static_cast<int32_t>(of));
  s.Work = s.Operations;
  s.Work[0].Periods = {Stretch(mon + 8 / 24.0, 4, FPost), Stretch(mon + 13 / 24.0, 2, FPost)};
  PlacedPeriod byComponent = Stretch(mon + 15 / 24.0, 1, static_cast<int32_t>(grouping), "MAC");
  byComponent.Grouping = ENUpstregr()->GetIntVal("CMP");
  byComponent.Family = static_cast<int32_t>(family);
  s.Work[1].Periods = {byComponent, Stretch(mon + 1 + 8 / 24.0, 1, static_cast<int32_t>(grouping), "MAC")};
  s.Work[1].Periods[1].TimeLine = 2;
  TPlanRowBatch batch;
  batch.Simulation = 9;
  WriteOFPlan(batch, static_cast<int32_t>(of), s, "");
  WritePhaseRows(batch, static_cast<int32_t>(of), TSqlText());
  WriteGroupedRows(batch);
  WriteGroupedRows(batch);  // replaces the grouped rows
  EXPECT_EQ(Lines(Format("SELECT PCG_TYPRES, PCG_RANG, PCG_HUNI, PCG_CODEPHASE, PCG_GAL_ID, PCG_ART_IDCMP FROM "
                         "TBLplancharge WHERE PCG_PCT_ID=9 ORDER BY PCG_TYPRES, PCG_RANG, PCG_ID",
                         {})),
            (std::vector<std::string>{
                "GRP|20|2|0|0|0",
                "MAC|20|1|0|" + std::to_string(Gals.at(20)) + "|" + std::to_string(component),
                "MAC|20|1|0|" + std::to_string(Gals.at(20)) + "|0",
                "MOD|10|4|0|" + std::to_string(Gals.at(10)) + "|0",
                "MOD|10|2|0|" + std::to_string(Gals.at(10)) + "|0",
                "PHA|10|6|" + std::to_string(of * 1000 + 10) + "|0|0",
                "PHA|20|2|" + std::to_string(of * 1000 + 20) + "|0|0",
            }));
}

TEST_F(PlanRows, TheRowsOfTwoOFsAreBarsOnTwoPlanRows) {
  const TDateTime mon = At(2026, 12, 14);
  const int64_t a = MakeOf({{.Oper = 10}}), b = MakeOf({{.Oper = 10}});
  const std::string ca = Cell("SELECT CDL_CODE FROM TBLligcomde WHERE CDL_ID=%d", {a});
  const std::string cb = Cell("SELECT CDL_CODE FROM TBLligcomde WHERE CDL_ID=%d", {b});
  auto row = [&](int64_t Of, TDateTime Start, TDateTime End, const char* Type) {
    return Row("INSERT INTO TBLplancharge (PCG_PCT_ID, PCG_CDL_IDOF, PCG_PST_ID, PCG_TYPE, PCG_RANG, PCG_DATDEB, "
               "PCG_DATFIN, PCG_HUNI, PCG_NOMBRE, PCG_HTOT) VALUES (3, %d, %d, %s, 10, %s, %s, 3.5, 2, 7)",
               {Of, FPost, Type, std::to_string(Start), std::to_string(End)});
  };
  const int64_t first = row(a, mon + 0.5, mon + 0.6, "PRO");
  row(a, 0, mon + 0.6, "PRO");  // no start: no bar
  row(b, mon + 1.5, mon + 1.6, "EXT");
  TKwPlan plan(nullptr);
  DescribePlanCharges(plan, TSqlText::Trusted("PCG_PCT_ID=3"));
  ASSERT_EQ(plan.Bars().size(), 2u);
  EXPECT_EQ(plan.Caption(0), Trim(ca));
  EXPECT_EQ(plan.Caption(1), Trim(cb));
  EXPECT_EQ(plan.Bars()[0]->Row, 0);
  EXPECT_EQ(plan.Bars()[1]->Row, 1);
  EXPECT_EQ(plan.Bars()[0]->Caption, "TOUR (PRO) Huni=3.50 Nb=2 Htot=7.00 ID=" + std::to_string(first));
  // The OF screen's "Charges" tab shows the OF's latest simulation.
  const int64_t latest = Row("INSERT INTO TBLplancharge (PCG_PCT_ID, PCG_CDL_IDOF, PCG_PST_ID, PCG_TYPE, PCG_RANG, "
                             "PCG_DATDEB, PCG_DATFIN) VALUES (4, %d, %d, 'PRO', 20, %s, %s)",
                             {a, FPost, std::to_string(mon + 2.5), std::to_string(mon + 2.6)});
  ASSERT_TRUE(OFScreenHooks().DescribePlanCharges);
  OFScreenHooks().DescribePlanCharges(plan, a);
  ASSERT_EQ(plan.Bars().size(), 1u);
  EXPECT_EQ(plan.Bars()[0]->Caption.substr(plan.Bars()[0]->Caption.rfind("ID=")), "ID=" + std::to_string(latest));
}

}  // namespace
