// The sequencing of an OF's operations read from the database: the links
// (none, DD, DF, FD, FF, manual), a finished predecessor, the "TPS" mode,
// the second pass after a reorder, backward placement and the failures.
#include <gtest/gtest.h>

#include "LoadTest.h"

namespace {

using mvtest::TOpSpec;
using mvtest::TPS;
using namespace mvtest;

class Sequencing : public mvtest::LoadTest {};

TEST_F(Sequencing, OperationListsArePlacedThroughTheirLinks) {
  const TDateTime mon8 = At(2026, 12, 14, 8);
  const TDateTime tuesdayEnd = At(2026, 12, 15, 23, 59, 59);
  const int64_t noCalendar = PlanPost("SANS", TPS, 1, 0, 0, 0);
  struct TCase {
    const char* Name;
    std::vector<TOpSpec> Ops;
    std::vector<std::string> Placed;  // the working copy, in its order
    bool Backward = false;
    TDateTime Anchor = 0;
    std::string Errors{};
    bool TimeMode = false;
  };
  const TCase cases[] = {
      {"10, 20, 30 without links: finish to start",
       {{.Oper = 10}, {.Oper = 20}, {.Oper = 30}},
       {"10 14/12 08:00-10:00", "20 14/12 10:00-12:00", "30 14/12 13:00-15:00"}},
      {"a finished OFL_OFL_ID: after the previous operation read",
       {{.Oper = 10, .Received = 10}, {.Oper = 20}, {.Oper = 30, .Link = kLinkDD, .PredOper = 10}},
       {"20 14/12 08:00-10:00", "30 14/12 10:00-12:00"}},
      {"TPS: all time passed, not planned",
       {{.Oper = 10, .Passed = 2}, {.Oper = 20}},
       {"20 14/12 08:00-10:00"},
       false, 0, "", true},
      {"DD", {{.Oper = 10}, {.Oper = 20, .Link = kLinkDD, .PredOper = 10}},
       {"10 14/12 08:00-10:00", "20 14/12 08:00-10:00"}},
      {"DF", {{.Oper = 10}, {.Oper = 20, .Link = kLinkDF, .PredOper = 10}},
       {"10 14/12 08:00-10:00", "20 14/12 10:00-12:00"}},
      {"FF", {{.Oper = 10}, {.Oper = 20, .Hours = 1, .Link = kLinkFF, .PredOper = 10}},
       {"10 14/12 08:00-10:00", "20 14/12 09:00-10:00"}},
      {"FD before the anchor: second pass from 20",
       {{.Oper = 10}, {.Oper = 20, .Link = kLinkFD, .PredOper = 10}},
       {"20 14/12 08:00-10:00", "10 14/12 10:00-12:00"}},
      {"MA without a planned start: the simulation's start",
       {{.Oper = 10}, {.Oper = 20, .Link = kLinkMA, .PredOper = 10}},
       {"10 14/12 08:00-10:00", "20 16/12 08:00-10:00"}},
      {"MA with its planned start",
       {{.Oper = 10}, {.Oper = 20, .Link = kLinkMA, .PredOper = 10, .HandPlanned = "15/12/2026 13:00:00"}},
       {"10 14/12 08:00-10:00", "20 15/12 13:00-15:00"}},
      {"30 FF on 20 starting before the anchor: second pass from 30",
       {{.Oper = 10}, {.Oper = 20}, {.Oper = 30, .Hours = 6, .Link = kLinkFF, .PredOper = 20}},
       {"30 14/12 08:00-14:59", "20 14/12 13:00-14:59", "10 14/12 10:00-12:00"}},
      {"backward: the last placed first",
       {{.Oper = 10}, {.Oper = 20}, {.Oper = 30}},
       {"30 15/12 15:00-17:00", "20 15/12 13:00-15:00", "10 15/12 10:00-12:00"},
       true, tuesdayEnd},
      {"an operation post without calendar",
       {{.Oper = 10}, {.Oper = 20, .Post = noCalendar}},
       {"10 14/12 08:00-10:00", "20 30/12 00:00-00:00"},
       false, 0, " OF1 : Pas d'horaire pour le poste «SANS»\r\n"},
      {"backward ending after the anchor twice",
       {{.Oper = 10, .Hours = 6}, {.Oper = 20, .Link = kLinkDD, .PredOper = 10}},
       {"20 15/12 15:00-17:00", "10 15/12 15:00-11:59"},
       true, tuesdayEnd, " OF1 : date de fin de planification > Date de fin prévue\r\n"},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    Ids.clear();
    PAR_S.PutItem("MODE_CALCPLANCHARGE", k.TimeMode ? "TPS" : "");
    const int64_t of = MakeOf(k.Ops);
    TPlanRun run;
    run.OFCode = "OF1";
    run.SimStart = At(2026, 12, 16, 8);
    run.CalcStart = mon8;
    TOFSequence s(run);
    s.Load(static_cast<int32_t>(of));
    s.Anchor = k.Anchor ? k.Anchor : mon8;
    run.Start = run.End = s.Anchor;
    k.Backward ? s.PlanBackward() : s.PlanForward();
    EXPECT_EQ(Placed(s), k.Placed);
    EXPECT_EQ(run.Errors, k.Errors);
  }
}

TEST_F(Sequencing, AnErrorWhileLaidIsFollowedByTheDateCheck) {
  // 20 ends with 10 and walks back into 2025, which has no calendar.
  const int64_t of = MakeOf({{.Oper = 10}, {.Oper = 20, .Hours = 45, .Link = kLinkFF, .PredOper = 10}});
  TPlanRun run;
  run.OFCode = "OF7";
  TOFSequence s(run);
  s.Load(static_cast<int32_t>(of));
  s.Anchor = run.Start = run.End = At(2026, 1, 5, 8);
  EXPECT_FALSE(s.PlanForward());
  EXPECT_EQ(run.Errors,
            " OF7 : Pas de d'horaires pour l'année 2025\r\n OF7 : date de début de planification < Date de début "
            "de calcul\r\n");
}

TEST_F(Sequencing, TheReadFollowsTheModeAndTheBoardsOperation) {
  const int64_t of = MakeOf({{.Oper = 10}, {.Oper = 20, .Received = 4}, {.Oper = 30, .Passed = 2}});
  TPlanRun run;
  TOFSequence s(run);
  s.Load(static_cast<int32_t>(of), 20);
  ASSERT_EQ(s.Operations.size(), 2u);
  EXPECT_EQ(s.Operations[0].Number, 20);
  // The first read has no predecessor; the next follows it finish to start.
  EXPECT_EQ(s.Operations[0].Link, kLinkDD);
  EXPECT_EQ(s.Operations[1].Link, kLinkDF);
  EXPECT_EQ(s.Operations[1].PredRoutingLine, Gals.at(20));
  EXPECT_EQ(s.Operations[0].Kind, "PRO");
  EXPECT_EQ(s.Operations[0].CandidatePosts, 1);
  PAR_S.PutItem("MODE_CALCPLANCHARGE", "TPS");
  s.Load(static_cast<int32_t>(of));
  ASSERT_EQ(s.Operations.size(), 2u);
  EXPECT_EQ(s.Operations[1].Number, 20);
  // Anchored on 20 at the new start, 20 is placed with the rest of its work.
  s.Anchor = run.Start = run.End = At(2026, 12, 14, 13);
  PAR_S.PutItem("MODE_CALCPLANCHARGE", "");
  s.Load(static_cast<int32_t>(of), 20);
  EXPECT_TRUE(s.PlanForward());
  EXPECT_EQ(Placed(s), (std::vector<std::string>{"20 14/12 13:00-14:12", "30 14/12 14:12-16:12"}));
}

}  // namespace
