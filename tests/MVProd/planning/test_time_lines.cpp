// Laying an operation's time on the calendar: the time lines grouped into
// entries (set-up, production over the posts, control, transfer, done
// share, external transit) and the entries cut into one stretch per day
// from the anchor, forward and backward, with the fixed dates of a manual
// link or of an operation planned by hand, and the failures.
#include <gtest/gtest.h>

#include <cstdio>

#include "MVProd/planning/MvTimeLines.h"
#include "PlanningTest.h"

namespace {

enum : int64_t { REG = 1, PRO = 2, CTL = 4, TRA = 8, MANUAL = 16 };

class TimeLines : public mvtest::PlanningTest {
 protected:
  static std::string Text(const PlacedPeriod& P) {
    char hours[32];
    std::snprintf(hours, sizeof hours, "%.4g", P.Hours);
    return Moment(P.Start) + "-" + FormatDateTime("hh:nn", P.End) + " " + hours + " #" + std::to_string(P.TimeLine);
  }
  static TTimeLineRow Line(int64_t Kind, double Hours, int32_t Post = 1, bool Alternative = false) {
    TTimeLineRow r;
    r.Post = Post;
    r.Kind = Kind;
    r.Time = Hours;
    r.PostGroup = 1;
    r.Alternative = Alternative;
    return r;
  }
};

TEST_F(TimeLines, AnOperationsHoursAreLaidOnePerDayFromItsAnchor) {
  const TDateTime monday = At(2026, 12, 14);
  const TDateTime wednesday8 = At(2026, 12, 16, 8);
  struct TCase {
    const char* Name;
    TOperationTimes Op;
    std::vector<TTimeLineRow> Rows;
    bool Backward;
    TDateTime Anchor;
    std::vector<std::string> Stretches;
    const char *Start, *End;
    int64_t Link = 0;             // OFL_CONTRAINTE of the operation row
    const char* HandPlanned = "";  // OFL_DEBPL with OFL_MODIFPL "X", kept
  };
  TOperationTimes plain;
  TOperationTimes half;
  half.Done = 5, half.Ordered = 10, half.Remaining = 5;
  TOperationTimes twoPosts;
  twoPosts.NbPosts = 2;
  TOperationTimes external;
  external.External = true, external.Transit = 3;
  TTimeLineRow cycled = Line(REG, 2);
  cycled.CycleQty = 2;
  const TCase cases[] = {
      {"10 h forward from Monday 10:00", plain, {Line(PRO, 10)}, false, monday + 10 / 24.0,
       {"14/12 10:00-17:00 6.033 #1", "15/12 08:00-11:58 3.967 #1"}, "14/12 10:00", "15/12 11:58"},
      {"10 h ending Tuesday 23:59:59", plain, {Line(PRO, 10)}, true, At(2026, 12, 15, 23, 59, 59),
       {"15/12 08:00-17:00 8.033 #1", "14/12 15:02-17:00 1.967 #1"}, "14/12 15:02", "15/12 17:00"},
      {"set-up counted while nothing is done", plain, {Line(REG, 2), Line(PRO, 2)}, false, monday + 8 / 24.0,
       {"14/12 08:00-12:00 4 #1"}, "14/12 08:00", "14/12 12:00"},
      {"half done: no set-up, half the production", half, {Line(REG, 2), Line(PRO, 6)}, false, monday + 8 / 24.0,
       {"14/12 08:00-11:00 3 #1"}, "14/12 08:00", "14/12 11:00"},
      {"half done, set-up by cycle counted", half, {cycled, Line(PRO, 6)}, false, monday + 8 / 24.0,
       {"14/12 08:00-12:00 4 #1"}, "14/12 08:00", "14/12 12:00"},
      {"8 h on 2 posts, control ignored", twoPosts, {Line(PRO, 8), Line(CTL, 5)}, false, monday + 8 / 24.0,
       {"14/12 08:00-12:00 4 #1"}, "14/12 08:00", "14/12 12:00"},
      {"1.5 h transfer forward", plain, {Line(TRA, 1.5), Line(PRO, 2)}, false, monday + 8 / 24.0,
       {"14/12 09:30-11:30 2 #1"}, "14/12 09:30", "14/12 11:30"},
      {"1.5 h transfer backward", plain, {Line(TRA, 1.5), Line(PRO, 2)}, true, monday + 17 / 24.0,
       {"14/12 13:30-15:30 2 #1"}, "14/12 13:30", "14/12 15:30"},
      {"external: its transit time", external, {Line(PRO, 8)}, false, monday + 8 / 24.0,
       {"14/12 08:00-11:00 3 #1"}, "14/12 08:00", "14/12 11:00"},
      {"an alternative post from the same anchor", plain, {Line(PRO, 2), Line(PRO, 3, 2, true)}, false,
       monday + 8 / 24.0, {"14/12 08:00-10:00 2 #1", "14/12 08:00-11:00 3 #2"}, "14/12 08:00", "14/12 10:00"},
      {"manual link without planned start", plain, {Line(PRO, 2)}, false, monday + 8 / 24.0,
       {"16/12 08:00-10:00 2 #1"}, "16/12 08:00", "16/12 10:00", MANUAL},
      {"hand-planned from Wednesday 08:00, kept", plain, {Line(PRO, 2)}, false, monday + 10 / 24.0,
       {"16/12 08:00-10:00 2 #1"}, "16/12 08:00", "16/12 10:00", 0, "16/12/2026 08:00:00"},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TPlanRun run;
    run.Backward = k.Backward;
    run.Start = run.End = k.Anchor;
    run.OFCode = "OF1";
    if (k.Link || *k.HandPlanned) {
      run.OperationId = Row("INSERT INTO TBLligof (OFL_OPER, OFL_CONTRAINTE, OFL_MODIFPL, OFL_DEBPL) VALUES (10, %d, "
                            "%s, %s)",
                            {k.Link, *k.HandPlanned ? "X" : "", k.HandPlanned});
      run.SimStart = wednesday8;
      run.KeepPlannedDates = true;
      run.CalcStart = monday;
    }
    const std::vector<TimeLineEntry> entries = BuildTimeLines(run, k.Op, k.Rows);
    std::vector<std::string> got;
    for (const PlacedPeriod& p : LayTimeLines(run, entries)) got.push_back(Text(p));
    EXPECT_EQ(got, k.Stretches);
    EXPECT_EQ(Moment(run.Start), k.Start);
    EXPECT_EQ(Moment(run.End), k.End);
    EXPECT_EQ(run.Errors, "");
  }
}

TEST_F(TimeLines, TheEntriesOfAnOperationAndTheAnchorTheyMove) {
  TPlanRun run;
  run.Start = At(2026, 12, 14, 8);
  TOperationTimes op;
  op.Offset = 0.5;
  TTimeLineRow own = Line(PRO, 2);
  own.PostResource = 1;
  own.PostGrouping = 7;
  own.PostFamily = 3;
  // Two posts: the transfer and the offset move the anchor at each group.
  const std::vector<TimeLineEntry> e =
      BuildTimeLines(run, op, {own, Line(TRA, 1), Line(REG, 1, 2, true), Line(PRO, 1, 2, true)});
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[0].Hours, 2);
  EXPECT_EQ(e[0].ResourceKind, "MAC");
  EXPECT_FALSE(e[0].Alternative);
  EXPECT_EQ(e[1].Hours, 2);
  EXPECT_EQ(e[1].ResourceKind, "MOD");
  EXPECT_TRUE(e[1].Alternative);
  EXPECT_EQ(e[1].Grouping, 7);
  EXPECT_EQ(e[1].Family, 3);
  EXPECT_EQ(Moment(run.Start), "14/12 10:00");
  // The time mode takes off the passed time; an operator's calendar wins.
  op = {};
  op.TimeMode = true;
  op.Passed = 1.5;
  op.Done = 5, op.Ordered = 10, op.Remaining = 5;
  op.OperatorGroup = 9;
  const std::vector<TimeLineEntry> t = BuildTimeLines(run, op, {Line(PRO, 4)});
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].Hours, 2.5);
  EXPECT_EQ(t[0].CalendarGroup, 9);
  EXPECT_TRUE(BuildTimeLines(run, op, {}).empty());
}

TEST_F(TimeLines, EachFailureHasItsMessage) {
  Exec("INSERT INTO TBLposte (PST_ID, PST_CODE) VALUES (77, 'PRESSE')");
  Exec("UPDATE TBLhoran SET HAN_SEM51='JXJJJ--' WHERE HAN_ANNEE=2026");
  struct TCase {
    const char* Name;
    int32_t Group;
    bool Backward;
    TDateTime Anchor;
    const char* Errors;
    size_t Stretches;
  };
  const TCase cases[] = {
      {"no calendar", 0, false, At(2026, 12, 14, 8), " OF1 : Pas d'horaire pour le poste PRESSE\r\n", 0},
      {"no year", 1, false, At(2028, 3, 6, 8), " OF1 : Pas de d'horaires pour l'année 2028\r\n", 0},
      {"no week, backward", 2, true, At(2026, 12, 14, 8), " OF1 : Pas de d'horaires pour l'année 2026\r\n", 0},
      // Tuesday's "X" has no timetable: backward the call ends, forward the day is skipped.
      {"day code, backward", 1, true, At(2026, 12, 15, 23), " OF1 : Code horaire journalier «X» non trouvé pour le "
                                                            "calendrier STD année 2026\r\n", 0},
      {"day code, forward", 1, false, At(2026, 12, 14, 16), " OF1 : Code horaire journalier «X» non trouvé pour le "
                                                            "calendrier STD année 2026\r\n", 2},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TPlanRun run;
    run.Backward = k.Backward;
    run.Start = run.End = k.Anchor;
    run.OFCode = "OF1";
    TimeLineEntry e;
    e.Post = 77;
    e.CalendarGroup = k.Group;
    e.Hours = 3;
    const std::vector<PlacedPeriod> p = LayTimeLines(run, {e});
    EXPECT_EQ(run.Errors, k.Errors);
    EXPECT_TRUE(run.OFError);
    EXPECT_EQ(p.size(), k.Stretches);
  }
  // No week code: backward an error, forward the trace only.
  Year(2030, 2);
  Exec("UPDATE TBLhoran SET HAN_SEM1='', HAN_SEM2='' WHERE HAN_ANNEE=2030");
  for (bool backward : {true, false}) {
    TPlanRun run;
    run.Backward = backward;
    run.Start = run.End = At(2030, 1, 8, 10);
    run.OFCode = "OF1";
    TimeLineEntry e;
    e.Post = 77;
    e.CalendarGroup = 2;
    e.Hours = 3;
    EXPECT_TRUE(LayTimeLines(run, {e}).empty());
    EXPECT_EQ(run.Errors, backward ? " OF1 : Pas de semaine trouvée\r\n" : "");
    EXPECT_EQ(Moment(run.Start), "08/01 10:00");
  }
}

}  // namespace
