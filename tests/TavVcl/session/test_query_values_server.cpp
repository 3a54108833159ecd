// A query's fields against the application server in this process and the
// embedded MariaDB server: BIGINT values and identifiers beyond 32 bits,
// NULL and DECIMAL(20,4) read, posted and read back exactly; the engine's
// date types of a table outside the dictionary read as dates and posted in
// the engine's forms, on the embedded and on the loopback MariaDB server.
#include <gtest/gtest.h>

#include "SessionServer.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "platform/rtl/DateUtils.h"

namespace {

class ValuesOnServer : public sesstest::SessionServerTest {};

TEST_F(ValuesOnServer, BigIntegersIdentifiersNullAndDecimalsSurviveOpenPostAndReadBack) {
  // 5000000001 cut to 32 bits is 705032705, the other row's identifier.
  Exec("CREATE TABLE TBLval (VAL_ID BIGINT AUTO_INCREMENT PRIMARY KEY, VAL_BIG BIGINT, VAL_DEC DECIMAL(20,4),"
       " VAL_TXT VARCHAR(10), VAL_NUM INT)");
  Exec("INSERT INTO TBLval VALUES (5000000001, 3000000000, 1234567890123456.7891, NULL, NULL),"
       " (705032705, NULL, NULL, 'x', 7)");
  Exec("ALTER TABLE TBLval AUTO_INCREMENT = 7000000000");
  const TSqlText sql = "SELECT * FROM TBLval ORDER BY VAL_ID";

  TKwCustomQuery q(nullptr);
  ASSERT_EQ(q.OpenQuery(sql), 0);
  ASSERT_EQ(q.RecCount, 2);
  EXPECT_EQ(q.GetID(), 705032705u);
  EXPECT_TRUE(q.Field("VAL_BIG")->IsEmpty());
  EXPECT_TRUE(q.Field("VAL_DEC")->IsEmpty());
  EXPECT_EQ(q.Field("VAL_NUM")->GetAsInteger(), 7);
  q.Go(2);
  EXPECT_EQ(q.GetID(), 5000000001u);
  EXPECT_EQ(q.Field("VAL_ID")->GetAsString(), "5000000001");
  EXPECT_EQ(q.Field("VAL_BIG")->GetAsInt64(), 3000000000LL);
  EXPECT_EQ(q.Field("VAL_BIG")->GetAsString(), "3000000000");
  EXPECT_EQ(q.Field("VAL_DEC")->GetAsString(), "1234567890123456.7891");
  // NULL reads as the field's empty value.
  EXPECT_EQ(q.Field("VAL_TXT")->GetAsString(), "");
  EXPECT_TRUE(q.Field("VAL_NUM")->IsEmpty());

  // An edit of another column keeps the decimal and the BIGINT exact, the
  // NULL of a column left alone NULL.
  ASSERT_TRUE(q.Edit());
  q.Field("VAL_TXT")->SetAsString("y");
  q.Post();
  ASSERT_EQ(q.State, dsBrowse);
  EXPECT_EQ(One("SELECT CONCAT(VAL_BIG, ' ', VAL_DEC, ' ', VAL_TXT) FROM TBLval WHERE VAL_ID = 5000000001"),
            "3000000000 1234567890123456.7891 y");
  EXPECT_EQ(One("SELECT VAL_TXT FROM TBLval WHERE VAL_ID = 705032705"), "x");
  EXPECT_EQ(One("SELECT COALESCE(VAL_NUM, -1) FROM TBLval WHERE VAL_ID = 5000000001"), "-1");  // still NULL

  // An insert: a decimal typed with more digits than a double holds, a
  // negative BIGINT, a new identifier beyond 32 bits.
  ASSERT_TRUE(q.Insert());
  q.Field("VAL_BIG")->SetAsInt64(-3000000000LL);
  q.Field("VAL_DEC")->SetAsString("-9999999999999999.9999");
  q.Post();
  ASSERT_EQ(q.State, dsBrowse);
  EXPECT_EQ(q.LastPostID, 7000000000u);
  EXPECT_EQ(One("SELECT CONCAT(VAL_BIG, ' ', VAL_DEC) FROM TBLval WHERE VAL_ID = 7000000000"),
            "-3000000000 -9999999999999999.9999");

  TKwCustomQuery r(nullptr);
  ASSERT_EQ(r.OpenQuery(sql), 0);
  ASSERT_EQ(r.RecCount, 3);
  r.Go(3);
  EXPECT_EQ(r.GetID(), 7000000000u);
  EXPECT_EQ(r.Field("VAL_BIG")->GetAsInt64(), -3000000000LL);
  EXPECT_EQ(r.Field("VAL_DEC")->GetAsString(), "-9999999999999999.9999");
  r.Go(2);
  EXPECT_EQ(r.Field("VAL_DEC")->GetAsString(), "1234567890123456.7891");
  EXPECT_EQ(r.Field("VAL_TXT")->GetAsString(), "y");
}

// On the embedded server and on the loopback MariaDB server.
class EngineDatesOnServer : public sesstest::SessionServerTest, public ::testing::WithParamInterface<bool> {
protected:
  void SetUp() override {
    OnLoopback = GetParam();
    sesstest::SessionServerTest::SetUp();
  }
};

TEST_P(EngineDatesOnServer, EngineDateColumnsOutsideTheDictionaryReadAsDatesAndPostBack) {
  Exec("CREATE TABLE TBLwhen (WHE_ID INT AUTO_INCREMENT PRIMARY KEY, WHE_DAY DATE, WHE_AT DATETIME,"
       " WHE_HOUR TIME, WHE_TXT VARCHAR(10))");
  Exec("INSERT INTO TBLwhen VALUES (1, '2024-02-29', '2024-02-29 23:59:58', '10:20:30', 'a'),"
       " (2, NULL, NULL, NULL, 'b')");
  const TSqlText sql = "SELECT WHE_ID, WHE_DAY, WHE_AT, WHE_HOUR, WHE_TXT FROM TBLwhen ORDER BY WHE_ID";
  const TSqlText stored = "SELECT CONCAT_WS('|', WHE_DAY, WHE_AT, WHE_HOUR, WHE_TXT) FROM TBLwhen WHERE WHE_ID = ";
  TKwCustomQuery q(nullptr);
  ASSERT_EQ(q.OpenQuery(sql), 0);
  ASSERT_EQ(q.RecCount, 2);
  EXPECT_EQ(q.Field("WHE_DAY")->FieldType, ftDate);
  EXPECT_EQ(q.Field("WHE_AT")->FieldType, ftDateTime);
  EXPECT_EQ(q.Field("WHE_HOUR")->FieldType, ftTime);
  for (const char* name : {"WHE_DAY", "WHE_AT", "WHE_HOUR"}) EXPECT_TRUE(q.Field(name)->EngineDate) << name;
  EXPECT_FALSE(q.Field("WHE_TXT")->EngineDate);
  EXPECT_EQ(q.Field("WHE_DAY")->GetAsDate(), EncodeDate(2024, 2, 29));
  EXPECT_EQ(q.Field("WHE_AT")->GetAsDateTime(), EncodeDateTime(2024, 2, 29, 23, 59, 58, 0));
  EXPECT_EQ(TimeOf(q.Field("WHE_HOUR")->GetAsDateTime()), EncodeTime(10, 20, 30, 0));

  // An edit of another column leaves the dates as they were; dates,
  // date-times and times set through the fields, in an edit or an insert
  // that leaves the others empty, are stored as the engine's; a date
  // emptied is NULL.
  ASSERT_TRUE(q.Edit());
  q.Field("WHE_TXT")->SetAsString("c");
  q.Post();
  ASSERT_EQ(q.State, dsBrowse);
  EXPECT_EQ(One(stored + SqlNumber(1)), "2024-02-29|2024-02-29 23:59:58|10:20:30|c");
  ASSERT_TRUE(q.Edit());
  q.Field("WHE_HOUR")->SetAsDateTime(EncodeTime(7, 5, 9, 0));
  q.Field("WHE_DAY")->SetAsDate(0);
  q.Post();
  ASSERT_EQ(q.State, dsBrowse);
  EXPECT_EQ(One(stored + SqlNumber(1)), "2024-02-29 23:59:58|07:05:09|c");
  q.Go(2);
  EXPECT_TRUE(q.Field("WHE_DAY")->IsEmpty());
  ASSERT_TRUE(q.Edit());
  q.Field("WHE_DAY")->SetAsDate(EncodeDate(2025, 1, 2));
  q.Field("WHE_AT")->SetAsDateTime(EncodeDateTime(2025, 1, 2, 8, 9, 10, 0));
  q.Field("WHE_HOUR")->SetAsString("23:58");
  q.Post();
  ASSERT_EQ(q.State, dsBrowse);
  EXPECT_EQ(One(stored + SqlNumber(2)), "2025-01-02|2025-01-02 08:09:10|23:58:00|b");
  ASSERT_TRUE(q.Insert());
  q.Field("WHE_TXT")->SetAsString("new");
  q.Field("WHE_DAY")->SetAsDate(EncodeDate(2025, 3, 4));
  q.Field("WHE_HOUR")->SetAsDateTime(EncodeTime(12, 0, 1, 0));
  q.Post();
  ASSERT_EQ(q.State, dsBrowse);
  EXPECT_EQ(One("SELECT CONCAT_WS('|', WHE_DAY, COALESCE(WHE_AT, '-'), WHE_HOUR) FROM TBLwhen WHERE WHE_TXT = 'new'"),
            "2025-03-04|-|12:00:01");

  // The light result set reads the engine's forms as dates too.
  std::unique_ptr<TKwQuery> r = QueryExec("SELECT WHE_DAY, WHE_AT, WHE_HOUR FROM TBLwhen WHERE WHE_ID = 2");
  ASSERT_TRUE(r && r->RowCount == 1);
  EXPECT_EQ(r->Column(0, 0)->AsDate(), EncodeDate(2025, 1, 2));
  EXPECT_EQ(r->Column(1, 0)->AsDateTime(), EncodeDateTime(2025, 1, 2, 8, 9, 10, 0));
  EXPECT_NEAR(TimeOf(r->Column(2, 0)->AsTime()), EncodeTime(23, 58, 0, 0), 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Embedded, EngineDatesOnServer, ::testing::Values(false));
INSTANTIATE_TEST_SUITE_P(Loopback, EngineDatesOnServer, ::testing::Values(true));

}  // namespace
