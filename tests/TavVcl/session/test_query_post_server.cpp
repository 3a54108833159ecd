// Posting against the application server in this process and the embedded
// MariaDB server: a row inserted, read back, edited and read back again,
// with its user stamp and system columns filled by the post, its text blob
// stored and its numbering column given by the server.
#include <gtest/gtest.h>

#include "FixedClock.h"
#include "SessionServer.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/DateUtils.h"

namespace {

class PostOnServer : public sesstest::SessionServerTest {};

TEST_F(PostOnServer, InsertEditAndReadBack) {
  Exec("CREATE TABLE TBLarticle (ART_ID INT AUTO_INCREMENT PRIMARY KEY, ART_CODE VARCHAR(30), ART_NUM INT, "
       "ART_USERSTAMP CHAR(34), ART_SYSDC CHAR(8), ART_SYSDM CHAR(8), ART_SYSUC VARCHAR(10), ART_SYSUM VARCHAR(10), "
       "ART_NOTE CHAR(10), ART_ORD INT)");
  // The dictionary tells the date columns (stored as text).
  TKwDbColumn dc, dm, note;
  dc.Name = "SYSDC";
  dm.Name = "SYSDM";
  dc.FieldType = dm.FieldType = ftDate;
  note.Name = "NOTE";
  note.FieldType = ftBlob;
  TKwDicoHeader t;
  t.Kind = dcTable;
  t.Name = "TBLarticle";
  t.Prefix = "ART";
  TKwServerDico::Open(Projects.Path(), Project)->Write(t, {"", "", "", "", EncodeColumns({&dc, &dm, &note})});
  PAR_S.PutItem("USER_STAMP", "JDUPO");
  PAR_S.PutItem("USER_CODE", "JD");
  // Created on a month's last day, changed on the next month's first.
  tavtest::FixedClock clock(EncodeDateTime(2027, 3, 31, 23, 59, 59, 0));
  const TSqlText sql = "SELECT * FROM TBLarticle";
  const std::string code = "O'Brien \"x\" \\";
  TKwCustomQuery q(nullptr);
  ASSERT_EQ(q.OpenQuery(sql), 0);
  ASSERT_TRUE(q.Edit());  // an empty result inserts instead
  EXPECT_EQ(q.State, dsInsert);
  q.Field("ART_CODE")->SetAsString(code);
  q.Field("ART_NUM")->SetAsInteger(5);
  q.Field("ART_NOTE")->SetAsString("première note");
  q.Field("ART_ORD")->Info->AutoMax = true;  // numbered by the server
  q.Post();
  ASSERT_EQ(q.State, dsBrowse);
  ASSERT_GT(q.LastPostID, 0u);
  EXPECT_EQ(q.GetID(), q.LastPostID);
  EXPECT_EQ(q.Field("ART_ID")->GetAsInteger(), static_cast<int>(q.LastPostID));
  EXPECT_EQ(q.Field("ART_ORD")->GetAsInteger(), 1);

  auto readBack = [&](TKwCustomQuery& R) {
    ASSERT_EQ(R.OpenQuery(sql), 0);
    ASSERT_EQ(R.RecCount, 1);
    EXPECT_EQ(R.GetID(), q.LastPostID);
    EXPECT_EQ(R.Field("ART_CODE")->GetAsString(), code);
  };
  std::string stamp;
  {
    TKwCustomQuery r(nullptr);
    readBack(r);
    stamp = r.Field("ART_USERSTAMP")->GetAsString();
    ASSERT_EQ(stamp.size(), 34u);
    EXPECT_EQ(stamp.substr(0, 5), "JDUPO");
    EXPECT_EQ(stamp.substr(0, 17), stamp.substr(17));
    EXPECT_EQ(r.Field("ART_SYSDC")->GetAsDate(), EncodeDate(2027, 3, 31));
    EXPECT_EQ(r.Field("ART_SYSUC")->GetAsString(), "JD");
    EXPECT_TRUE(r.Field("ART_SYSUM")->GetAsString().empty());
    EXPECT_EQ(r.Field("ART_NOTE")->GetAsString(), "première note");
    EXPECT_EQ(r.Field("ART_ORD")->GetAsInteger(), 1);
  }

  PAR_S.PutItem("USER_STAMP", "MARIE");
  PAR_S.PutItem("USER_CODE", "MA");
  clock.Set(EncodeDateTime(2027, 4, 1, 0, 0, 1, 0));
  ASSERT_TRUE(q.Edit());
  q.Field("ART_NUM")->SetAsInteger(6);
  q.Field("ART_NOTE")->SetAsString("seconde");
  q.Post();
  ASSERT_EQ(q.State, dsBrowse);
  {
    TKwCustomQuery r(nullptr);
    readBack(r);
    EXPECT_EQ(r.Field("ART_NUM")->GetAsInteger(), 6);
    const std::string now = r.Field("ART_USERSTAMP")->GetAsString();
    ASSERT_EQ(now.size(), 34u);
    EXPECT_EQ(now.substr(0, 17), stamp.substr(0, 17));  // the creation half is kept
    EXPECT_EQ(now.substr(17, 5), "MARIE");
    EXPECT_EQ(r.Field("ART_SYSDM")->GetAsDate(), EncodeDate(2027, 4, 1));
    EXPECT_EQ(r.Field("ART_SYSUM")->GetAsString(), "MA");
    EXPECT_EQ(r.Field("ART_SYSUC")->GetAsString(), "JD");
    EXPECT_EQ(r.Field("ART_NOTE")->GetAsString(), "seconde");
  }
  PAR_S.PutItem("USER_STAMP", "");
  PAR_S.PutItem("USER_CODE", "");
}

}  // namespace
