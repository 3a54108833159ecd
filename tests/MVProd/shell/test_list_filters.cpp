// The saved filters of the list screens on the project's schema: the
// chooser's list with its "S" and "U" keys and default, the users'
// versions reset by a changed standard filter, and a condition applied to
// a list's table with the user's default kept.
#include <gtest/gtest.h>

#include "../definitions/ProjectSession.h"
#include "FixedClock.h"
#include "MVProd/shell/MvListFilters.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

namespace {

class ShellListFilters : public mvtest::ProjectSessionBoxesTest {
protected:
  void SetUp() override {
    mvtest::ProjectSessionBoxesTest::SetUp();
    SessionEngine = deMySql;
    InitializeRtProcs();
    PAR_S.PutItem("USER_ID", "7");
    // The definitions are blobs: written through the session.
    auto std = [this](const char* Form, const char* Desi, const char* User, const char* Def) {
      return int64_t(Insert("SELECT * FROM TBLfiltrestd",
                            {{"FTS_FORMNAME", Form}, {"FTS_DESI", Desi}, {"FTS_USER", User}, {"FTS_DEF", Def}}));
    };
    Shared = std("FRMarticle", "Achetés", "", "std1");
    Mine = std("FRMarticle", "Mes articles", "7", "std2");
    std("FRMarticle", "Autre", "8", "std3");
    std("FRMtiers", "Clients", "", "std4");
    auto usr = [this](const char* User, const char* Def) {
      return int64_t(Insert("SELECT * FROM TBLfiltreusr", {{"FTU_USER", User},
                                                           {"FTU_FORMNAME", "FRMarticle"},
                                                           {"FTU_FTS_ID", std::to_string(Shared)},
                                                           {"FTU_DEF", Def},
                                                           {"FTU_VALID", "X"},
                                                           {"FTU_DEFAULT", "X"}}));
    };
    MyVersion = usr("7", "mine1");
    usr("8", "his1");
  }
  int64_t Shared = 0, Mine = 0, MyVersion = 0;
};

TEST_F(ShellListFilters, UsersSeeTheirVersionUntilTheStandardChanges) {
  std::vector<TFilterChoice> c = FilterChoices("FRMarticle", "7");
  ASSERT_EQ(c.size(), 2u);
  EXPECT_EQ(c[0].Label, "Achetés");
  EXPECT_EQ(c[0].Key, UserFilterKey(Shared, MyVersion));
  EXPECT_TRUE(c[0].Default);
  EXPECT_EQ(c[1].Key, StdFilterKey(Mine));
  EXPECT_EQ(FilterKeyDefinition(c[0].Key), "mine1");
  EXPECT_EQ(FilterKeyDefinition(c[1].Key), "std2");
  // A quote in the user's name stays a value.
  EXPECT_TRUE(FilterChoices("FRMarticle", "7' OR '1'='1").size() == 1u);

  InvalidateUserFilters(Shared);
  c = FilterChoices("FRMarticle", "7");
  ASSERT_EQ(c.size(), 2u);
  EXPECT_EQ(c[0].Key, StdFilterKey(Shared));
  EXPECT_EQ(FilterKeyDefinition(c[0].Key), "std1");
  EXPECT_EQ(QueryCount("TBLfiltreusr", "FTU_VALID='X'"), 0);
}

TEST_F(ShellListFilters, AppliedConditionFiltersTheListAndBecomesTheDefault) {
  Exec("INSERT INTO TBLarticle (ART_ID, ART_CODE, ART_DESI1) VALUES (1, 'AXE', 'Axe'), (2, 'ALU', 'Tôle'), (3, "
       "'VIS', 'Vis')");
  TKwTable t(nullptr);
  t.SqlText = "SELECT ART_ID, ART_CODE FROM TBLarticle ORDER BY ART_CODE";
  t.QueryExec(TSqlText::Trusted(t.SqlText));
  ASSERT_EQ(t.GetReccount(), 3);

  ApplyListFilter(t, "FRMarticle", " ART_CODE LIKE 'A%'", "def-A", Mine);
  EXPECT_EQ(t.GetReccount(), 2);
  EXPECT_EQ(QueryValue("SELECT FTU_FTS_ID FROM TBLfiltreusr WHERE FTU_USER='7' AND FTU_DEFAULT='X'"),
            std::to_string(Mine));
  EXPECT_EQ(QueryCount("TBLfiltreusr", "FTU_USER='8' AND FTU_DEFAULT='X'"), 1);  // another user's stays
  std::vector<TFilterChoice> c = FilterChoices("FRMarticle", "7");
  ASSERT_EQ(c.size(), 2u);
  EXPECT_FALSE(c[0].Default);
  EXPECT_TRUE(c[1].Default);
  EXPECT_EQ(c[1].Key.front(), 'U');
  EXPECT_EQ(FilterKeyDefinition(c[1].Key), "def-A");

  // "$DATE12" is the day a year ago: from a leap day, the 28th of February.
  {
    tavtest::FixedClock clock(EncodeDateTime(2028, 2, 29, 9, 0, 0, 0));
    ApplyListFilter(t, "FRMarticle", " ART_CODE <> '$DATE12'", "def-D", Mine);
  }
  EXPECT_EQ(t.FilterManagerWhere, "ART_CODE <> '20270228'");

  // No condition: every row, no default.
  ApplyListFilter(t, "FRMarticle", "", "", Mine);
  EXPECT_EQ(t.GetReccount(), 3);
  EXPECT_EQ(QueryCount("TBLfiltreusr", "FTU_USER='7' AND FTU_DEFAULT='X'"), 0);
}

}  // namespace
