#include <gtest/gtest.h>

#include <cfenv>
#include <cstdlib>
#include <limits>

#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/foundation/KwText.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Format.h"

namespace {

// The lines a started unit holds before any other code writes.
bool HoldsOnlyTheStartLines() {
  return PAR_GLOBAL && PAR_GLOBAL->Count() == 1 && PAR_GLOBAL->Get(0) == "ModeClient=X" && PAR_B["ModeClient"] &&
         PAR_S["ModeClient"] == "X";
}

TEST(ParameterStore, FreshProcessHoldsOnlyModeClient) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child process is a fresh start of the test program.
  EXPECT_EXIT(std::exit(KwToolsStarted() && HoldsOnlyTheStartLines() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

TEST(ParameterStore, StartIsIdempotentAndRestartsAfterEnd) {
  PAR_S.PutItem("Extra", "1");
  KwToolsInitialize();
  EXPECT_EQ(PAR_S["Extra"], "1");
  KwToolsFinalize();
  EXPECT_FALSE(KwToolsStarted());
  EXPECT_EQ(PAR_GLOBAL, nullptr);
  // A view used after the end starts the unit again.
  EXPECT_EQ(PAR_S["Extra"], "");
  EXPECT_TRUE(KwToolsStarted());
  EXPECT_TRUE(HoldsOnlyTheStartLines());
}

class ParameterViews : public ::testing::Test {
protected:
  void SetUp() override {
    KwToolsFinalize();
    KwToolsInitialize();
  }
};

TEST_F(ParameterViews, BooleanWritesXOrDeletes) {
  PAR_B.PutItem("Flag", true);
  EXPECT_EQ(PAR_S["Flag"], "X");
  EXPECT_EQ(PAR_GLOBAL->Count(), 2);
  PAR_B.PutItem("Flag", false);
  EXPECT_EQ(PAR_GLOBAL->Count(), 1);
  EXPECT_EQ(PAR_S["Flag"], "");
  struct {
    const char* value;
    bool expected;
  } cases[] = {{" X ", true}, {"0", true}, {"N", true}, {"False", true}, {"", false}, {" \t ", false}};
  for (const auto& c : cases) {
    PAR_GLOBAL->Add(std::string("B=") + c.value);
    EXPECT_EQ(PAR_B["B"], c.expected) << "'" << c.value << "'";
    PAR_GLOBAL->Delete(PAR_GLOBAL->Count() - 1);
  }
}

TEST_F(ParameterViews, IntegerAndNumberViews) {
  struct {
    const char* value;
    int64_t expected;
  } cases[] = {{"12abc", 0}, {"-5", -5}, {"$FF", 255}, {"", 0}, {"9223372036854775807", INT64_MAX}, {"1.5", 0}};
  for (const auto& c : cases) {
    PAR_S.PutItem("I", c.value);
    EXPECT_EQ(PAR_I["I"], c.expected) << c.value;
  }
  EXPECT_EQ(PAR_I["Missing"], 0);
  PAR_I.PutItem("I", -1234567890123LL);
  EXPECT_EQ(PAR_S["I"], "-1234567890123");
  PAR_N.PutItem("N", 2.5);
  EXPECT_EQ(PAR_S["N"], "2.5");
  EXPECT_EQ(PAR_N["N"], 2.5);
  PAR_S.PutItem("N", "1,5");
  EXPECT_EQ(PAR_N["N"], 1.5);
  EXPECT_EQ(PAR_N["Missing"], 0);
}

TEST_F(ParameterViews, NamesMatchWithoutCaseAndFirstLineWins) {
  PAR_S.PutItem("Foo", "1");
  EXPECT_EQ(PAR_S["FOO"], "1");
  PAR_S.PutItem("FOO", "2");
  EXPECT_EQ(PAR_GLOBAL->Count(), 2);
  EXPECT_EQ(PAR_GLOBAL->Get(1), "FOO=2");
  EXPECT_EQ(PAR_S["foo"], "2");
  PAR_GLOBAL->Add("foo=3");
  EXPECT_EQ(PAR_S["Foo"], "2");
  PAR_S.PutItem("Foo", "");
  EXPECT_EQ(PAR_S["Foo"], "3");
}

TEST_F(ParameterViews, ViewOverAnotherList) {
  TStringList filter;
  TKwPar_S view(&filter);
  view.PutItem("CODE", "A1");
  EXPECT_EQ(filter.Get(0), "CODE=A1");
  EXPECT_EQ(PAR_S["CODE"], "");
  TKwPar_B flags;
  flags.PutItem("F", true);
  EXPECT_EQ(PAR_S["F"], "X");
}

TEST_F(ParameterViews, DatesKeepFourDigitYears) {
  const TDateTime day = EncodeDate(2087, 3, 4);
  PAR_D.PutItem("D", day);
  EXPECT_EQ(PAR_S["D"], "04/03/2087");
  EXPECT_EQ(static_cast<int>(PAR_D["D"]), static_cast<int>(day));
  PAR_D.PutItem("D", EncodeDate(1850, 12, 31));
  EXPECT_EQ(static_cast<int>(PAR_D["D"]), static_cast<int>(EncodeDate(1850, 12, 31)));
  PAR_D.PutItem("D", 0);
  EXPECT_EQ(PAR_GLOBAL->Count(), 1);
  // Two-digit years already written read with the century rule.
  const std::pair<const char*, TDateTime> written[] = {{"15/03/26", EncodeDate(2026, 3, 15)},
                                                       {"15/03/90", EncodeDate(1990, 3, 15)},
                                                       {"15/03/1950", EncodeDate(1950, 3, 15)}};
  for (const auto& [text, date] : written) {
    PAR_S.PutItem("D", text);
    EXPECT_EQ(static_cast<int>(PAR_D["D"]), static_cast<int>(date)) << text;
  }
}

TEST_F(ParameterViews, RecordsAreSeparateFromTheParameters) {
  USERINFO->SetValue("USER", "marie");
  USERINFO->SetValue("PASSWORD", "s3cret");
  EXPECT_EQ(USERINFO->GetValue("password"), "s3cret");
  EXPECT_EQ(PAR_S["PASSWORD"], "");
  EXPECT_EQ(ParTran("PAR_S['PASSWORD']"), "");
  EXPECT_EQ(ChangePAR("PAR_S[PASSWORD]"), "");
  EXPECT_EQ(PAR_GLOBAL->Count(), 1);
  USERINFO->SetValue("PASSWORD", "");
  EXPECT_EQ(USERINFO->List().Count(), 1);
  APPINFO->List().Add("$PRJ=demo");
  EXPECT_EQ(APPINFO->GetValue("$prj"), "demo");
}

TEST_F(ParameterViews, ProcessConventions) {
  EXPECT_STREQ(BOOLVAL[false], "");
  EXPECT_STREQ(BOOLVAL[true], "X");
  EXPECT_EQ(LOC_DATE_FORMAT, "DD/MM/YYYY");
  EXPECT_EQ(LOC_TIME_FORMAT, "HH:NN:SS:ZZZ");
  EXPECT_EQ(DefaultFormatSettings().DecimalSeparator, '.');
  EXPECT_EQ(UsShortMonthNames[1], "FEB");
  EXPECT_EQ(UsShortMonthNames[11], "DEC");
  const TDateFormatSettings& fs = DateFormatSettings();
  EXPECT_EQ(fs.ShortMonthNames[1], "FEV");
  EXPECT_EQ(fs.LongMonthNames[7], "Août");
  EXPECT_EQ(fs.ShortDayNames[0], "Dim");
  EXPECT_EQ(fs.LongDayNames[6], "Samedi");
  EXPECT_TRUE(MASTER_FIELD_TYPES[ftChar]);
  EXPECT_FALSE(MASTER_FIELD_TYPES[ftDouble]);
  EXPECT_TRUE(JOIN_FIELD_TYPES[ftRange]);
  EXPECT_FALSE(JOIN_FIELD_TYPES[ftDateTime]);
  EXPECT_NE(RpfParams, nullptr);
  EXPECT_EQ(REREVIRU_CNXPORT, 0);
  EXPECT_TRUE(REREVIRU_PRJPATH.empty());
}

TEST_F(ParameterViews, FloatingPointNeverTraps) {
  EXPECT_EQ(std::fegetround(), FE_TONEAREST);
  volatile double zero = 0, big = 1e308;
  EXPECT_EQ(1 / zero, std::numeric_limits<double>::infinity());
  EXPECT_EQ(big * 10, std::numeric_limits<double>::infinity());
  volatile long double third = 1.0L / 3;
  // Extended precision: a 64-bit mantissa.
  EXPECT_NE(static_cast<double>(third) - third, 0.0L);
}

}  // namespace

namespace {

TEST(ValueStack, GlobalPushAndPop) {
  Push(1);
  EXPECT_EQ(Push("saved", 42).AsInteger(), 42);
  EXPECT_EQ(Pop().AsString(), "saved");
  EXPECT_EQ(Pop().AsInteger(), 1);
}

}  // namespace
