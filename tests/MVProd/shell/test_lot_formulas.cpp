// Lot and serial numbers from the numbering formulas, on the project's
// schema through the data session with the clock fixed: the elements, the
// counter and its reset element, the fallbacks, the provisional markers
// rebuilt later; and the counter drawn by two sessions at once, on the
// embedded and on the loopback server.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "../definitions/ProjectSession.h"
#include "MVProd/shell/MvLotFormulas.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/DateUtils.h"

namespace {

// Monday 14 December 2026, 10:30:15.
const TDateTime kMonday = EncodeDateTime(2026, 12, 14, 10, 30, 15, 0);

class LotFormulas : public mvtest::ProjectSessionTest {
protected:
  void SetUp() override {
    mvtest::ProjectSessionTest::SetUp();
    SessionEngine = deMySql;
    SetNowOverride(kMonday);
    PAR_I.PutItem("SOF_CSTK", 31);
    // Formula 1 for lots, 2 for serial numbers; rule 2 names none.
    Exec("INSERT INTO TBLformlot (FML_ID, FML_CODE, FML_EXPR, FML_INCR, FML_ELRAZ, FML_DERNIER, FML_EQUIV) VALUES "
         "(1, 'LOT', '', 1, 0, '', ''), (2, 'SER', 'S+####', 40, 0, '', '')");
    Exec("INSERT INTO TBLreggest (RGE_ID, RGE_CODE, RGE_FML_ID, RGE_FML_IDSER) VALUES (1, 'R', 1, 2), "
         "(2, 'SANS', 0, 0)");
    Exec("INSERT INTO TBLfamtarf1 (FT1_ID, FT1_CODE) VALUES (1, 'MP'), (2, 'EM')");
    // Tracking: LOT 4, SERIE 8.
    Exec("INSERT INTO TBLarticle (ART_ID, ART_CODE, ART_DESI1, ART_TRACAB, ART_RGE_ID, ART_FT1_ID) VALUES "
         "(1, 'A1', 'X#Y', 12, 1, 2), (2, 'LOTSEUL', '', 4, 1, 0), (3, 'SANSFML', '', 12, 2, 0), "
         "(4, 'VRAC', '', 1, 1, 0), (5, 'P', '', 4, 0, 1)");
    // Launch line 10 of OF line 20 (two receptions so far); order line 11 without OF.
    Exec("INSERT INTO TBLligcomde (CDL_ID, CDL_CODE, CDL_CDL_IDOF, CDL_NBRCT, CDL_LOT_ID) VALUES "
         "(10, '000123', 20, 0, 0), (20, 'OF20', 0, 2, 0), (11, '000456', 0, 0, 0)");
    Exec("INSERT INTO TBLligcomde_p (CLZ_ID, CLZ_CDL_ID, CLZ_CAR01) VALUES (1, 20, 'ZONE-B')");
  }
  void TearDown() override {
    ClearNowOverride();
    mvtest::ProjectSessionTest::TearDown();
  }
  void Formula(const std::string& Expr, int Incr, int ResetElement, const std::string& Last,
               const std::string& Equiv) {
    Exec("UPDATE TBLformlot SET FML_EXPR='" + Expr + "', FML_INCR=" + std::to_string(Incr) +
         ", FML_ELRAZ=" + std::to_string(ResetElement) + ", FML_DERNIER='" + Last + "', FML_EQUIV='" + Equiv +
         "' WHERE FML_ID=1");
  }
  static std::string Incr() { return QueryValue("SELECT FML_INCR FROM TBLformlot WHERE FML_ID=%d", {1}); }
  static std::string Last() { return QueryValue("SELECT FML_DERNIER FROM TBLformlot WHERE FML_ID=%d", {1}); }
  static std::string Jeton(const char* Type) {
    return QueryValue("SELECT JET_JETON FROM TBLjeton WHERE JET_TYPE=%s", {Type});
  }
  // Lot Lot numbered Num, of Article, picked as a component for launch line 10.
  void Consume(int Lot, const std::string& Num, int Article) {
    const std::string id = std::to_string(Lot);
    Exec("INSERT INTO TBLlot (LOT_ID, LOT_NUM, LOT_ART_ID) VALUES (" + id + ", '" + Num + "', " +
         std::to_string(Article) + ")");
    Exec("INSERT INTO TBLligmove (MVL_ID, MVL_ART_ID, MVL_CDL_IDLCT, MVL_SCM_ID) VALUES (" + id + ", " +
         std::to_string(Article) + ", 10, 31)");
    Exec("INSERT INTO TBLstkmove (MVS_ID, MVS_MVL_ID, MVS_LOT_ID) VALUES (" + id + ", " + id + ", " + id + ")");
  }
};

struct TFormulaCase {
  const char* Name;
  const char* Expr;
  int Incr, ResetElement;
  const char* LastBefore;
  const char* Equiv;
  TDateTime Clock;
  int Article, Line;
  int64_t Kind;
  const char* Number;
  const char* IncrAfter;
  const char* LastAfter;
};

TEST_F(LotFormulas, TheFormulaCasesAsATable) {
  const TDateTime tuesday = IncDay(kMonday), newYear = EncodeDateTime(2027, 1, 1, 8, 0, 0, 0);
  const TFormulaCase cases[] = {
      {"the reset element unchanged", "L+JJMMAA+###", 5, 2, "141226", "", kMonday, 1, 0, LOT_TYPE_LOT,
       "L141226005", "6", "141226"},
      {"the reset element changed restarts at 1", "L+JJMMAA+###", 6, 2, "141226", "", tuesday, 1, 0, LOT_TYPE_LOT,
       "L151226001", "2", "151226"},
      {"a bracketed month translated", "[MM]+##", 7, 0, "", "[11]=K;[12]=L", kMonday, 1, 0, LOT_TYPE_LOT, "L07",
       "8", ""},
      {"a bracketed element missing from the table", "P+[MM]+#", 7, 0, "", "[11]=K", kMonday, 1, 0, LOT_TYPE_LOT,
       "P7", "8", ""},
      {"a counter longer than its element kept whole", "A+##", 1234, 0, "", "", kMonday, 1, 0, LOT_TYPE_LOT,
       "A1234", "1235", ""},
      {"several # with one value, the last width", "##+-+####", 42, 0, "", "", kMonday, 1, 0, LOT_TYPE_LOT,
       "0042-0042", "43", ""},
      {"a # inside a column value", "ART_DESI1+-+###", 3, 0, "", "", kMonday, 1, 0, LOT_TYPE_LOT, "X003Y-003", "4",
       ""},
      {"a # from a column alone, at the default width", "ART_DESI1", 3, 0, "", "", kMonday, 1, 0, LOT_TYPE_LOT,
       "X000003Y", "4", ""},
      {"no reset element never restarts", "N+###", 9, 0, "", "", tuesday, 1, 0, LOT_TYPE_LOT, "N009", "10", ""},
      {"SS on 1 January 2027 is week 53", "S+SS", 5, 0, "", "", newYear, 1, 0, LOT_TYPE_LOT, "S53", "5", ""},
      {"time, a prefix before a bracketed pattern, no counter", "HHMN+D[AAMM]", 5, 2, "x", "", kMonday, 1, 0,
       LOT_TYPE_LOT, "1030D[2612]", "5", "D[2612]"},
      {"columns of the line, the OF's extension row, the tariff family", "CDL_CODE+clz_CAR01+ART_FT1_CODE", 5, 0,
       "", "", kMonday, 1, 10, LOT_TYPE_LOT, "000123ZONE-BEM", "5", ""},
      {"the expiry pattern kept for the stock", "L+DATEPER(JJMMAA)", 5, 0, "", "", kMonday, 1, 0, LOT_TYPE_LOT,
       "LDATEPER(JJMMAA)", "5", ""},
      {"reception marker", "OF+CDL_CODE+NB_RCT", 5, 0, "", "", kMonday, 1, 10, LOT_TYPE_LOT, "OF000123X_RCT",
       "5", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Formula(c.Expr, c.Incr, c.ResetElement, c.LastBefore, c.Equiv);
    SetNowOverride(c.Clock);
    EXPECT_EQ(MakeLotNumber(c.Article, c.Line, nullptr, c.Kind, ""), c.Number);
    EXPECT_EQ(Incr(), c.IncrAfter);
    EXPECT_EQ(Last(), c.LastAfter);
  }
}

TEST_F(LotFormulas, TrackingFallbacksAndTheLotRecord) {
  Formula("L+###", 5, 0, "", "");
  // Not tracked by that kind: nothing, no counter drawn.
  EXPECT_EQ(MakeLotNumber(2, 0, nullptr, LOT_TYPE_NSER, ""), "");
  EXPECT_EQ(MakeLotNumber(4, 0, nullptr, LOT_TYPE_LOT, ""), "");
  EXPECT_EQ(MakeLotNumber(99, 0, nullptr, LOT_TYPE_LOT, ""), "");
  EXPECT_EQ(Incr(), "5");
  // The serial formula of the rule.
  EXPECT_EQ(MakeLotNumber(1, 0, nullptr, LOT_TYPE_NSER, ""), "S0040");
  EXPECT_EQ(QueryValue("SELECT FML_INCR FROM TBLformlot WHERE FML_ID=%d", {2}), "41");
  // No formula: the plain counter codes, without zeros.
  EXPECT_EQ(MakeLotNumber(3, 0, nullptr, LOT_TYPE_LOT, ""), "LOT1");
  EXPECT_EQ(MakeLotNumber(3, 0, nullptr, LOT_TYPE_NSER, ""), "NSR1");
  EXPECT_EQ(MakeLotNumber(3, 0, nullptr, LOT_TYPE_LOT, ""), "LOT2");
  // A record that cannot be read or a missing column: the "LOT" code, also
  // for a serial number, the formula's counter untouched.
  for (const char* expr : {"L+ART_NOPE+###", "L+CDL_CODE+###", "L+LOT_NUM+###"}) {
    SCOPED_TRACE(expr);
    Formula(expr, 5, 0, "", "");
    const std::string next = "LOT" + std::to_string(StrToInt64(Jeton("LOT")) + 1);
    EXPECT_EQ(MakeLotNumber(1, 0, nullptr, LOT_TYPE_LOT, ""), next);
    EXPECT_EQ(Incr(), "5");
  }
  Formula("L+CLZ_CAR01", 5, 0, "", "");
  EXPECT_EQ(MakeLotNumber(1, 11, nullptr, LOT_TYPE_LOT, ""), "LOT6");  // a line without OF
  // The lot record's columns.
  Exec("INSERT INTO TBLlot (LOT_ID, LOT_NUM, LOT_REFTIE) VALUES (1, 'P7', 'REF-9')");
  TKwCustomQuery lot(nullptr);
  ASSERT_EQ(lot.OpenQuery("SELECT * FROM TBLlot WHERE LOT_ID=1"), 0);
  Formula("LOT_REFTIE+/+###", 5, 0, "", "");
  EXPECT_EQ(MakeLotNumber(1, 0, &lot, LOT_TYPE_LOT, ""), "REF-9/005");
}

TEST_F(LotFormulas, ProvisionalNumbersAreRebuiltLater) {
  // Components of family MP not consumed yet: the pending marker, each "#"
  // the count of lots, the counter and the reset value left alone.
  Formula("ART_CODE+LOTFILS(\"MP\")", 5, 1, "A0", "");
  EXPECT_EQ(MakeLotNumber(1, 10, nullptr, LOT_TYPE_LOT, ""), "A1ENC_FILS");
  EXPECT_EQ(MakeLotNumber(1, 10, nullptr, LOT_TYPE_LOT, "C1/C2"), "A1C1/C2");
  Formula("ART_CODE+LOTFILS(\"MP\")+###", 5, 1, "A0", "");
  EXPECT_EQ(MakeLotNumber(1, 10, nullptr, LOT_TYPE_LOT, ""), "A1ENC_FILS000");
  EXPECT_EQ(Incr(), "5");
  EXPECT_EQ(Last(), "A0");
  // Lots P9 and P7 of family MP consumed for the launch line, one of another family.
  Consume(71, "P9", 5);
  Consume(72, "P7", 5);
  Consume(73, "Q1", 4);
  Formula("ART_CODE+LOTFILS(\"MP\")", 5, 0, "", "");
  EXPECT_EQ(MakeLotNumber(1, 10, nullptr, LOT_TYPE_LOT, ""), "A1P7/P9");

  // A number waiting for its reception and its components, stored as the
  // launch line's lot: rebuilt with the OF's reception count plus 1 and
  // the components consumed by then; the formula's counter and reset value
  // untouched.
  Formula("ART_CODE+LOTFILS(\"EM\")+NB_RCT+###", 5, 2, "ENC_FILS", "");
  const std::string first = MakeLotNumber(1, 10, nullptr, LOT_TYPE_LOT, "");
  EXPECT_EQ(first, "A1ENC_FILSX_RCT003");  // three lots so far
  Exec("INSERT INTO TBLlot (LOT_ID, LOT_NUM) VALUES (80, '" + first + "')");
  Exec("UPDATE TBLligcomde SET CDL_LOT_ID=80 WHERE CDL_ID=10");
  EXPECT_EQ(MakeLotNumber(1, 10, nullptr, LOT_TYPE_LOT, ""), "A1ENC_FILS3003");
  Consume(74, "E5", 1);
  EXPECT_EQ(MakeLotNumber(1, 10, nullptr, LOT_TYPE_LOT, ""), "A1E53003");
  EXPECT_EQ(Incr(), "5");
  EXPECT_EQ(Last(), "ENC_FILS");
  // A serial number is never rebuilt from the line's lot.
  EXPECT_EQ(MakeLotNumber(1, 10, nullptr, LOT_TYPE_NSER, ""), "S0040");
  // The reception marker alone, for an OF without reception yet.
  Exec("INSERT INTO TBLlot (LOT_ID, LOT_NUM) VALUES (90, 'OF000123X_RCT')");
  Exec("INSERT INTO TBLligcomde (CDL_ID, CDL_CODE, CDL_CDL_IDOF, CDL_NBRCT, CDL_LOT_ID) VALUES "
       "(12, '000123', 21, 0, 90), (21, 'OF21', 0, 0, 0)");
  Formula("OF+CDL_CODE+NB_RCT", 5, 0, "", "");
  EXPECT_EQ(MakeLotNumber(1, 12, nullptr, LOT_TYPE_LOT, ""), "OF0001231");
}

TEST_F(LotFormulas, TheCounterAndItsReset) {
  Formula("L+###", 5, 0, "", "");
  EXPECT_EQ(NextFormulaCounter(1, false), 5);
  EXPECT_EQ(NextFormulaCounter(1, false), 6);
  EXPECT_EQ(NextFormulaCounter(1, true), 1);
  EXPECT_EQ(Incr(), "2");
  EXPECT_EQ(NextFormulaCounter(99, false), 0);
}

// The counter's table alone, on the embedded and on the loopback MariaDB
// server, each client a session of its own.
class FormulaCounterOnServer : public sesstest::SessionServerTest, public ::testing::WithParamInterface<bool> {
protected:
  void SetUp() override {
    OnLoopback = GetParam();
    sesstest::SessionServerTest::SetUp();
    SessionEngine = deMySql;
  }
};

TEST_P(FormulaCounterOnServer, TwoSessionsDrawingAtOnceGetDistinctConsecutiveNumbers) {
  // A failed statement stops the case here: the drawing threads would
  // otherwise throw and end the whole program.
  ASSERT_NO_FATAL_FAILURE(
      Exec("CREATE TABLE TBLformlot (FML_ID INT PRIMARY KEY, FML_INCR INT, FML_DERNIER VARCHAR(80)) ENGINE=InnoDB"));
  ASSERT_NO_FATAL_FAILURE(Exec("INSERT INTO TBLformlot VALUES (1, 1, '14'), (2, 7, '14')"));
  auto other = Connect();
  ASSERT_EQ(TransparentLoginProject(other.get(), "jdupont", "pw", "Project", Project), 0);
  TKwSession second(nullptr, other.get());
  constexpr int kEach = 40;
  std::vector<int64_t> a, b;
  std::thread t([&] {
    for (int i = 0; i < kEach; ++i) b.push_back(NextFormulaCounterFor(second, 1, "14"));
  });
  for (int i = 0; i < kEach; ++i) a.push_back(NextFormulaCounterFor(*FDesignSession, 1, "14"));
  t.join();
  std::set<int64_t> all(a.begin(), a.end());
  all.insert(b.begin(), b.end());
  ASSERT_EQ(all.size(), 2u * kEach);
  EXPECT_EQ(*all.begin(), 1);
  EXPECT_EQ(*all.rbegin(), 2 * kEach);
  EXPECT_EQ(One("SELECT FML_INCR FROM TBLformlot WHERE FML_ID=1"), std::to_string(2 * kEach + 1));
  // Each session's own numbers rise.
  EXPECT_TRUE(std::is_sorted(a.begin(), a.end()));
  EXPECT_TRUE(std::is_sorted(b.begin(), b.end()));

  // Both crossing a change of the reset value: one of them restarts, the
  // other continues from it.
  int64_t first = 0;
  std::thread u([&] { first = NextFormulaCounterFor(second, 2, "15"); });
  const int64_t mine = NextFormulaCounterFor(*FDesignSession, 2, "15");
  u.join();
  EXPECT_EQ(std::set<int64_t>({first, mine}), std::set<int64_t>({1, 2}));
  EXPECT_EQ(One("SELECT CONCAT(FML_INCR, ' ', FML_DERNIER) FROM TBLformlot WHERE FML_ID=2"), "3 15");
}

INSTANTIATE_TEST_SUITE_P(EmbeddedAndLoopback, FormulaCounterOnServer, ::testing::Bool());

}  // namespace
