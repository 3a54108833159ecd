// Values that keep their type through the query messages on the embedded
// server: 64-bit integers and identifiers, NULL, exact decimals; the name a
// lock refusal gives; the handshake's protocol version.
#include <gtest/gtest.h>

#include "TavVcl/server/KwDico.h"
#include "TavVcl/server/KwSckt.h"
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
