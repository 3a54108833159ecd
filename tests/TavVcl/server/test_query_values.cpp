// Values that keep their type through the query messages on the embedded
// server: 64-bit integers and identifiers, NULL, exact decimals; the name a
// lock refusal gives; the handshake's protocol version.
#include <gtest/gtest.h>

#include "TavVcl/server/KwDico.h"
#include "TavVcl/server/KwSckt.h"
#include "platform/rtl/DateUtils.h"
#include "test_query_fixture.h"

namespace {

using namespace querytest;
using querywire::kNullText;

// 5000000001 cut to 32 bits is 705032705: both rows exist, so a cut
// identifier names the wrong row.
constexpr uint64_t kBigId = 5000000001ull;
constexpr uint64_t kCutId = 705032705ull;

class QueryValuesTest : public QueryServerTest {
protected:
  void SetUp() override {
    StartEmbedded();
    C = LoggedIn("jdupont");
    Exec(*C,
         "CREATE TABLE TBLval (VAL_ID BIGINT AUTO_INCREMENT PRIMARY KEY, VAL_BIG BIGINT, VAL_DEC DECIMAL(20,4),"
         " VAL_TXT VARCHAR(10), VAL_NUM INT, VAL_QTY DOUBLE)");
    Exec(*C,
         "INSERT INTO TBLval VALUES (5000000001, 3000000000, 1234567890123456.7891, NULL, NULL, NULL),"
         " (705032705, NULL, NULL, 'x', 7, 2.5)");
    Exec(*C, "ALTER TABLE TBLval AUTO_INCREMENT = 7000000000");
  }
  std::unique_ptr<TKwClientSocket> C;
  const std::string Sql = "SELECT VAL_ID, VAL_BIG, VAL_DEC, VAL_TXT, VAL_NUM, VAL_QTY FROM TBLval ORDER BY VAL_ID";
};

TEST_F(QueryValuesTest, BigIntegersIdentifiersNullAndDecimalsRoundTripThroughOpenPageAndPost) {
  // The open: both identifiers whole, the first row with its NULLs.
  TOpen o = Open(*C, Sql, 1);
  ASSERT_NE(o.Handle, 0);
  EXPECT_EQ(o.Ids, (std::vector<uint64_t>{kCutId}));
  bool all = false;
  EXPECT_EQ(Next(*C, o.Handle, 5, all), (std::vector<uint64_t>{kBigId}));
  ASSERT_EQ(o.Rows.size(), 1u);
  EXPECT_EQ(o.Rows[0], (std::vector<std::string>{"705032705", "705032705", kNullText, kNullText, "x", "7", "2.5"}));
  EXPECT_EQ(o.Columns[2].Type, ftDouble);

  // A page and a re-read of the big row: the BIGINT positive, the decimal
  // exact, the text and numbers NULL rather than "" and 0.
  const std::vector<std::string> big{"5000000001", "5000000001", "3000000000", "1234567890123456.7891",
                                     kNullText,    kNullText,    kNullText};
  EXPECT_EQ(Data(*C, o, {kBigId}, true), (std::vector<std::vector<std::string>>{big}));
  EXPECT_EQ(Data(*C, o, {kBigId}, false), (std::vector<std::vector<std::string>>{big}));
  EXPECT_EQ(Locate(*C, o.Handle, "VAL_BIG = 3000000000"), kBigId);

  // Posting: the new identifier beyond 32 bits, its values read back as written.
  uint64_t newId = 0;
  int number = 0;
  ASSERT_EQ(Post(*C, o.Handle,
                 "INSERT INTO TBLval (VAL_BIG, VAL_DEC, VAL_TXT) VALUES (-3000000000, -9999999999999999.9999, '')",
                 true, 0, "", "", &newId, &number),
            0)
      << C->ReadString();
  EXPECT_EQ(newId, 7000000000ull);
  EXPECT_EQ(Data(*C, o, {newId}, false),
            (std::vector<std::vector<std::string>>{
                {"7000000000", "7000000000", "-3000000000", "-9999999999999999.9999", "", kNullText, kNullText}}));
  ASSERT_EQ(Post(*C, o.Handle, "UPDATE TBLval SET VAL_TXT = 'y' WHERE VAL_ID = 5000000001", false, kBigId, "", "",
                 nullptr, nullptr),
            0);
  EXPECT_EQ(Data(*C, o, {kBigId, kCutId}, false)[0][4], "y");
  EXPECT_EQ(Data(*C, o, {kCutId}, false)[0][4], "x");

  // Without the decimal, rows read again come binary and go as read: the
  // same values, the NULLs of each kind and the empty text included.
  TOpen p = Open(*C, "SELECT VAL_ID, VAL_BIG, VAL_TXT, VAL_NUM, VAL_QTY FROM TBLval ORDER BY VAL_ID", 1);
  ASSERT_NE(p.Handle, 0);
  EXPECT_EQ(Data(*C, p, {kCutId, kBigId, newId}, false),
            (std::vector<std::vector<std::string>>{
                {"705032705", "705032705", kNullText, "x", "7", "2.5"},
                {"5000000001", "5000000001", "3000000000", "y", kNullText, kNullText},
                {"7000000000", "7000000000", "-3000000000", "", kNullText, kNullText}}));
}

TEST_F(QueryValuesTest, RecordLocksTellIdentifiersBeyond32BitsApart) {
  auto d = LoggedIn("mmartin");
  TOpen mine = Open(*C, Sql, 2);
  TOpen theirs = Open(*d, Sql, 2);
  EXPECT_EQ(LockRecords(*C, mine.Handle, {kBigId}), 0);
  EXPECT_EQ(LockRecords(*d, theirs.Handle, {kCutId}), 0);
  std::string holder;
  EXPECT_EQ(LockRecords(*d, theirs.Handle, {kBigId}, &holder), KW_LOCK_REFUSED);
  EXPECT_EQ(holder, "User jdupont");
}

TEST_F(QueryValuesTest, ALockRefusalNamesAHolderWithoutDisplayNameByItsLogin) {
  AddUser("sansnom", false);
  auto anonymous = LoggedIn("sansnom");
  TOpen held = Open(*anonymous, Sql, 2);
  TOpen asked = Open(*C, Sql, 2);
  EXPECT_EQ(LockRecords(*anonymous, held.Handle, {kBigId}), 0);
  std::string holder;
  EXPECT_EQ(LockRecords(*C, asked.Handle, {kBigId}, &holder), KW_LOCK_REFUSED);
  EXPECT_EQ(holder, "sansnom");
  // The same name when the holder has the table locked.
  EXPECT_TRUE(LockTable(*anonymous, held.Handle));
  holder.clear();
  EXPECT_EQ(LockRecords(*C, asked.Handle, {kCutId}, &holder), KW_LOCK_REFUSED);
  EXPECT_EQ(holder, "sansnom");
}

// The engine's DATE, DATETIME, TIMESTAMP and TIME columns of a table the
// dictionary does not describe travel as the dictionary's dates do: day
// numbers (a time on today's date), NULL as NULL; the dictionary's own
// stored forms still read as before.
TEST_F(QueryValuesTest, EngineDateColumnsOutsideTheDictionaryKeepTheirTypes) {
  Exec(*C, "CREATE TABLE TBLwhen (WHE_ID INT AUTO_INCREMENT PRIMARY KEY, WHE_DAY DATE, WHE_AT DATETIME(1),"
           " WHE_TS TIMESTAMP NULL DEFAULT NULL, WHE_HOUR TIME(3), WHE_TXT CHAR(8))");
  Exec(*C, "INSERT INTO TBLwhen VALUES (1, '2024-02-29', '2024-02-29 23:59:58.5', '2024-01-31 10:20:30',"
           " '10:20:30.250', '20240131'), (2, NULL, NULL, NULL, NULL, NULL),"
           " (3, '1899-12-29', '1899-12-29 06:00:00', NULL, '-01:30:00', ''), (4, '9999-12-31', NULL, NULL,"
           " '30:00:00', NULL)");
  const TDateTime today = Date();
  TOpen o = Open(*C, "SELECT WHE_ID, WHE_DAY, WHE_AT, WHE_TS, WHE_HOUR, WHE_TXT, MAX(WHE_DAY) AS LAST FROM TBLwhen"
                     " GROUP BY WHE_ID ORDER BY WHE_ID", 10);
  ASSERT_EQ(o.Columns.size(), 7u);
  const TKwFieldType types[] = {ftInteger, ftDate, ftDateTime, ftDateTime, ftTime, ftChar, ftDate};
  for (size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(o.Columns[i].Type, types[i]) << o.Columns[i].Name;
    // The client writes these back in the engine's form.
    EXPECT_EQ(o.Columns[i].EngineDate, QueryDateType(types[i])) << o.Columns[i].Name;
  }
  ASSERT_EQ(o.Rows.size(), 4u);
  const double null = -1e9;
  const double expected[4][5] = {
      {EncodeDate(2024, 2, 29), EncodeDateTime(2024, 2, 29, 23, 59, 58, 500), EncodeDateTime(2024, 1, 31, 10, 20, 30, 0),
       today + EncodeTime(10, 20, 30, 250), EncodeDate(2024, 2, 29)},
      {null, null, null, null, null},
      {EncodeDate(1899, 12, 29), EncodeDateTime(1899, 12, 29, 6, 0, 0, 0), null, today - 1.5 / 24,
       EncodeDate(1899, 12, 29)},
      {EncodeDate(9999, 12, 31), null, null, today + 1.25, EncodeDate(9999, 12, 31)},
  };
  const size_t columns[] = {2, 3, 4, 5, 7};  // after the row identifier
  for (size_t r = 0; r < 4; ++r)
    for (size_t k = 0; k < 5; ++k) {
      const std::string& got = o.Rows[r][columns[k]];
      if (expected[r][k] == null) {
        EXPECT_EQ(got, kNullText) << r << " " << k;
      } else {
        EXPECT_NEAR(StrToFloat(got), expected[r][k], 1e-7) << r << " " << k;
      }
    }
  EXPECT_EQ(o.Rows[0][6], "20240131");  // text stays text

  // A dictionary date (CHAR(8)) and time (CHAR(9)) still read from their stored forms.
  TKwDbColumn day, hour;
  day.Name = "DAY";
  day.FieldType = ftDate;
  hour.Name = "HOUR";
  hour.FieldType = ftTime;
  TKwDicoHeader t;
  t.Kind = dcTable;
  t.Name = "TBLdic";
  t.Prefix = "DIC";
  TKwServerDico::Open(Projects.Path(), Project)->Write(t, {"", "", "", "", EncodeColumns({&day, &hour})});
  Exec(*C, "CREATE TABLE TBLdic (DIC_ID INT AUTO_INCREMENT PRIMARY KEY, DIC_DAY CHAR(8), DIC_HOUR CHAR(9))");
  Exec(*C, "INSERT INTO TBLdic VALUES (1, '20240131', '102030000')");
  TOpen d = Open(*C, "SELECT DIC_ID, DIC_DAY, DIC_HOUR FROM TBLdic", 10);
  ASSERT_EQ(d.Rows.size(), 1u);
  EXPECT_EQ(d.Columns[1].Type, ftDate);
  EXPECT_FALSE(d.Columns[1].EngineDate);  // the stored form
  EXPECT_FALSE(d.Columns[2].EngineDate);
  EXPECT_NEAR(StrToFloat(d.Rows[0][2]), EncodeDate(2024, 1, 31), 1e-7);
  EXPECT_NEAR(StrToFloat(d.Rows[0][3]), Date() + EncodeTime(10, 20, 30, 0), 1e-7);
}

// ---- handshake --------------------------------------------------------------------------

class ProtocolVersionTest : public srvtest::ServerTest {};

TEST_F(ProtocolVersionTest, APeerOfAnotherProtocolIsRefusedWithAClearMessageAndClosed) {
  // A client of the first protocol sends no version; one of a later
  // protocol sends its number.
  for (int version : {0, KW_PROTOCOL_VERSION + 1}) {
    SCOPED_TRACE(version);
    TKwClientSocket c;
    c.Host = "127.0.0.1";
    c.Port = Server->BoundPort();
    c.ReadTimeout = 10000;
    c.Open();
    c.PrepareMessage(CS_CONNECT);
    c.WriteString("Project");
    c.WriteString("poste");
    c.WriteString("1.0.0.0");
    c.WriteBoolean(false);
    if (version) c.Request().WriteInteger(version);
    EXPECT_EQ(c.SendMessage(), KW_ERR_REFUSED);
    std::string text = c.ReadString();
    EXPECT_NE(text.find("Version du protocole du client (" + std::to_string(version ? version : 1) + ")"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(version ? "programme serveur" : "programme client"), std::string::npos) << text;
    EXPECT_TRUE(WaitUntil([&] {
      c.PrepareMessage(CS_CONNECTCOUNT);
      return c.SendMessage() != 0;
    }));
  }
  // The current protocol is served.
  auto ok = Connect();
  ok->PrepareMessage(CS_CONNECTCOUNT);
  EXPECT_EQ(ok->SendMessage(), 0);
}

}  // namespace
