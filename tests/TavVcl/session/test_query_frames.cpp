// The client's query frames: what a query and a result set send is compared
// byte for byte with the golden requests, and golden answers are read into
// the query's rows and blobs and the result set (the locks, the detail
// reopen and the site mask: test_query_master.cpp).
#include <gtest/gtest.h>

#include "FakeServer.h"
#include "FrameBytes.h"
#include "RecordingQuery.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/Classes.h"

namespace {

using framebytes::Hex;
using framebytes::TBytes;

class ClientQueryFrames : public ::testing::Test {
protected:
  void SetUp() override {
    Session = std::make_unique<TKwSession>(nullptr, Fake.Client());
    FDesignSession = Session.get();
  }
  void TearDown() override { FDesignSession = nullptr; }
  // The next answer is Golden's bytes as they stand.
  void Answer(const TBytes& Golden) {
    std::string bytes = Golden.Str();
    Fake.Answer(0, [bytes](TKwMessage& A) { A.Assign(bytes); });
  }
  // The requests since the last call, as bytes.
  std::vector<std::string> Sent() {
    std::vector<std::string> all;
    for (const TKwMessage& m : Fake.Requests()) all.push_back(Hex(m.Data()));
    std::vector<std::string> fresh(all.begin() + static_cast<ptrdiff_t>(FSeen), all.end());
    FSeen = all.size();
    return fresh;
  }
  TFakeServer Fake;
  std::unique_ptr<TKwSession> Session;

private:
  size_t FSeen = 0;
};

// The open's answer: handle 12 of TBLarticle, identifier and code columns,
// Total identifiers of 3 sent, then those rows.
TBytes OpenAnswer(int Total) {
  TBytes a(0);
  a.I(12).S("TBLarticle").S("ART_").I(deMySql).B(false).B(false).I(Total);
  a.I(2).I(ftAutoInc).S("ART_ID").B(false).B(false).I(10).I(0).I(ftChar).S("ART_CODE").B(false).B(true).I(8).I(0);
  for (int i = 1; i <= Total; ++i) a.D(static_cast<uint64_t>(10 * i));
  a.B(Total >= 3).I(Total);
  for (int i = 1; i <= Total; ++i) a.D(static_cast<uint64_t>(10 * i)).L(10 * i).S(std::string(1, char('a' + i - 1)));
  return a.I(3);
}

TEST_F(ClientQueryFrames, OpenPagingLocateAndClose) {
  TRecordingQuery q;
  Answer(OpenAnswer(2));
  ASSERT_EQ(q.OpenQuery("SELECT * FROM TBLarticle"), 0);
  EXPECT_EQ(Sent(), (std::vector<std::string>{
                        Hex(TBytes(CS_QUERYFIRST).I(0).I(90).D(0).B(false).B(false).S("SELECT * FROM TBLarticle").Str())}));
  EXPECT_EQ(q.Handle, 12);
  EXPECT_EQ(q.TableName, "TBLarticle");
  EXPECT_EQ(q.RecCount, 2);
  EXPECT_FALSE(q.AllReceived);
  EXPECT_EQ(q.Field("ART_CODE")->GetAsString(), "a");
  EXPECT_TRUE(q.Field("ART_CODE")->ColumnAlias);

  // The last identifier.
  Answer(TBytes(0).I(1).D(30).B(true));
  q.CheckAllReceived();
  EXPECT_EQ(q.RecCount, 3);
  EXPECT_TRUE(q.AllReceived);
  EXPECT_EQ(Sent(), (std::vector<std::string>{Hex(TBytes(CS_QUERYNEXT).I(12).I(512).Str())}));

  Answer(TBytes(0).D(20));
  EXPECT_TRUE(q.Exists("ART_CODE='b'"));
  EXPECT_EQ(Sent(), (std::vector<std::string>{Hex(TBytes(CS_QUERYLOCATE).I(12).S("ART_CODE='b'").Str())}));

  q.Close();
  EXPECT_EQ(Sent(), (std::vector<std::string>{Hex(TBytes(CS_QUERYCLOSE).I(12).Str())}));
}

TEST_F(ClientQueryFrames, BlobsAndTheResultSet) {
  TRecordingQuery q;
  Answer(OpenAnswer(3));
  ASSERT_EQ(q.OpenQuery("SELECT * FROM TBLarticle"), 0);
  Sent();
  std::string bytes("\x89PNG\0", 5);
  Answer(TBytes(0).M(bytes));
  std::unique_ptr<TMemoryStream> s = q.GetBlobFile("ART_PHOTO", "B12");
  ASSERT_TRUE(s);
  EXPECT_EQ(std::string(s->Memory(), static_cast<size_t>(s->Size())), bytes);
  Answer(TBytes(0).M(std::nullopt));
  EXPECT_FALSE(q.GetBlobFile("ART_PHOTO", "B13"));
  Answer(TBytes(0).L(43));
  EXPECT_EQ(q.SetBlobFile(s.get(), "ART_PHOTO", "B12"), 43);
  EXPECT_EQ(Sent(), (std::vector<std::string>{Hex(TBytes(CS_QUERYRDBLOB).I(12).S("ART_PHOTO").S("B12").Str()),
                                              Hex(TBytes(CS_QUERYRDBLOB).I(12).S("ART_PHOTO").S("B13").Str()),
                                              Hex(TBytes(CS_QUERYWRBLOB).I(12).S("ART_PHOTO").S("B12").M(bytes).Str())}));

  TKwQuery r;
  Answer(TBytes(0).D(5).I(2).S("A").S("B").I(2).S("1").S("x").S("2").S("y").I(0));
  ASSERT_EQ(r.QueryExec("SELECT A, B FROM T"), 0);
  EXPECT_EQ(Sent(), (std::vector<std::string>{Hex(TBytes(CS_QUERYEXEC).S("SELECT A, B FROM T").Str())}));
  EXPECT_EQ(LastInsertID, 5);
  EXPECT_EQ(r.ColumnNames, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(r.Values, (std::vector<std::vector<std::string>>{{"1", "2"}, {"x", "y"}}));
}

}  // namespace
