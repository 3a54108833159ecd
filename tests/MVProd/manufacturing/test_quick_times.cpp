// The quick time booking's rules: typed times summed, an operator's hours
// by presence and other time types, and the flag they give.
#include <gtest/gtest.h>

#include "../business/BusinessTest.h"
#include "MVProd/manufacturing/MvQuickTimes.h"
#include "platform/rtl/DateUtils.h"

namespace {

using QuickTimes = mvtest::BusinessTest;

TEST(QuickTimeRules, TypedTimesAreAPlusSeparatedListOfHours) {
  const struct {
    const char* Text;
    bool Ok;
    double Total;
  } cases[] = {{"1.5+2+0.25", true, 3.75}, {" 8 ", true, 8}, {"1 .5 + 2", true, 3.5}, {"1,5", false, 99},
               {"1.5+", false, 99},       {"2h", false, 99}, {"1..5", false, 99},      {"", false, 99},
               {"-1", false, 99}};
  for (const auto& c : cases) {
    double total = 99;
    EXPECT_EQ(SumTypedTimes(c.Text, total), c.Ok) << c.Text;
    EXPECT_DOUBLE_EQ(total, c.Total) << c.Text;  // a refused text keeps the total
  }
}

TEST(QuickTimeRules, TheFlagComparesPresenceWithTheOtherHours) {
  EXPECT_EQ(OperatorFlag(true, 8, 7.5), TOperatorFlag::Yellow);
  EXPECT_EQ(OperatorFlag(true, 8, 8), TOperatorFlag::Green);
  EXPECT_EQ(OperatorFlag(false, 0, 0), TOperatorFlag::Red);
  EXPECT_EQ(OperatorFlag(true, 0, 0), TOperatorFlag::Red);
}

TEST_F(QuickTimes, AnOperatorsHoursSplitByThePresenceMark) {
  const int64_t op = Row("INSERT INTO TBLcollaborat (COL_CODE) VALUES ('1001')", {});
  const int64_t presence = Row("INSERT INTO TBLsyscodmov (SCM_CODE, SCM_PRESENCE) VALUES ('ATE_PRE2', 'X')", {});
  for (const auto& [type, hours] : {std::pair<int64_t, double>{presence, 8}, {Scm("ATE_FAB"), 5}, {Scm("ATE_FAB"), 2.5}})
    Row("INSERT INTO TBLresat (ZAT_COL_ID, ZAT_SCM_ID, ZAT_TPPASS) VALUES (%d, %d, %f)", {op, type, hours});
  const TOperatorHours h = OperatorHours(op);
  EXPECT_TRUE(h.HasBookings);
  EXPECT_DOUBLE_EQ(h.Presence, 8);
  EXPECT_DOUBLE_EQ(h.Other, 7.5);
  EXPECT_EQ(OperatorFlag(h.HasBookings, h.Presence, h.Other), TOperatorFlag::Yellow);
  EXPECT_FALSE(OperatorHours(987654).HasBookings);
}

TEST_F(QuickTimes, InitialisationBooksPresenceOncePerOperatorAndEachAssignedOperation) {
  EXPECT_EQ(InitQuickBookings(EncodeDate(2026, 3, 4), nullptr), "Pas d'opérations affectées aux opérateurs");
  const int64_t a = Row("INSERT INTO TBLcollaborat (COL_CODE) VALUES ('A')", {});
  const int64_t b = Row("INSERT INTO TBLcollaborat (COL_CODE) VALUES ('B')", {});
  const int64_t of = Row("INSERT INTO TBLligcomde (CDL_CODE) VALUES ('OF1')", {});
  std::vector<int64_t> ops;
  for (int i = 1; i <= 4; ++i)
    ops.push_back(Row("INSERT INTO TBLligof (OFL_CDL_IDOF, OFL_OPER) VALUES (%d, %d)", {of, i * 10}));
  for (int i = 0; i < 3; ++i) Row("INSERT INTO TBLcoloper (OPP_COL_ID, OPP_OFL_ID) VALUES (%d, %d)", {a, ops[i]});
  Row("INSERT INTO TBLcoloper (OPP_COL_ID, OPP_OFL_ID) VALUES (%d, %d)", {b, ops[3]});
  // A quick booking of another day goes, after the question; declined, it stays.
  Row("INSERT INTO TBLresat (ZAT_ORIG, ZAT_DATHDEB) VALUES ('RAP', '01/03/2026 00:00:00')", {});
  int asked = 0;
  EXPECT_EQ(InitQuickBookings(EncodeDate(2026, 3, 4), [&] { ++asked; return false; }), "");
  EXPECT_EQ(Sel("SELECT COUNT(*) FROM TBLresat"), (tavtest::Rows{{"1"}}));
  EXPECT_EQ(InitQuickBookings(EncodeDate(2026, 3, 4), [&] { ++asked; return true; }), "");
  EXPECT_EQ(asked, 2);
  const std::string pre = std::to_string(Scm("ATE_PRE")), fab = std::to_string(Scm("ATE_FAB"));
  EXPECT_EQ(Sel("SELECT ZAT_COL_ID, ZAT_SCM_ID, COALESCE(ZAT_OFL_ID,0), ZAT_DATHDEB FROM TBLresat ORDER BY ZAT_ID"),
            (tavtest::Rows{{std::to_string(a), pre, "0", "04/03/2026 00:00:00"},
                           {std::to_string(a), fab, std::to_string(ops[0]), "04/03/2026 00:00:00"},
                           {std::to_string(a), fab, std::to_string(ops[1]), "04/03/2026 00:00:00"},
                           {std::to_string(a), fab, std::to_string(ops[2]), "04/03/2026 00:00:00"},
                           {std::to_string(b), pre, "0", "04/03/2026 00:00:00"},
                           {std::to_string(b), fab, std::to_string(ops[3]), "04/03/2026 00:00:00"}}));
}

}  // namespace
