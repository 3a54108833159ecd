// Posting against the application server in this process and the embedded
// MariaDB server: a row inserted, read back, edited and read back again,
// with its user stamp and system columns filled by the post, its text blob
// stored and its numbering column given by the server; a delete kept
// together with its before-delete handler's writes, or neither.
#include <gtest/gtest.h>

#include "FixedClock.h"
#include "SessionServer.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwRtProcs.h"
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

TEST_F(PostOnServer, ADeleteInTransactionKeepsItsHandlersWritesOnlyWithTheRow) {
  Exec("CREATE TABLE TBLarticle (ART_ID INT AUTO_INCREMENT PRIMARY KEY, ART_CODE VARCHAR(30)) ENGINE=InnoDB");
  Exec("CREATE TABLE TBLligart (LGA_ID INT AUTO_INCREMENT PRIMARY KEY, LGA_ART_ID INT, LGA_TXT VARCHAR(30), "
       "FOREIGN KEY (LGA_ART_ID) REFERENCES TBLarticle (ART_ID)) ENGINE=InnoDB");
  struct Case {
    const char* Name;
    bool InTransaction, Referenced, HandlerRaises;
    bool RowGone, NoteKept;
  };
  const Case cases[] = {
      {"deleted", true, false, false, true, true},
      {"refused by the server", true, true, false, false, false},
      {"handler raises", true, false, true, false, false},
      {"refused, no transaction", false, true, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Exec("DELETE FROM TBLligart");
    Exec("DELETE FROM TBLarticle");
    Exec("INSERT INTO TBLarticle (ART_CODE) VALUES ('A1')");
    const std::string id = One(TSqlText::Trusted("SELECT MAX(ART_ID) FROM TBLarticle"));
    if (c.Referenced) Exec("INSERT INTO TBLligart (LGA_ART_ID, LGA_TXT) VALUES (" + id + ", 'lien')");
    TKwCustomQuery q(nullptr);
    ASSERT_EQ(q.OpenQuery(TSqlText::Trusted("SELECT ART_ID, ART_CODE FROM TBLarticle")), 0);
    ASSERT_EQ(q.RecCount, 1);
    q.DeleteInTransaction = c.InTransaction;
    q.BeforeDelete = [&c](TKwCustomQuery*) {
      QueryExec(TSqlText::Trusted("INSERT INTO TBLligart (LGA_TXT) VALUES ('note')"));
      if (c.HandlerRaises) throw std::runtime_error("refusé");
    };
    if (c.HandlerRaises)
      EXPECT_ANY_THROW(q.Delete());
    else
      q.Delete();
    EXPECT_EQ(One(TSqlText::Trusted("SELECT COUNT(*) FROM TBLarticle")), c.RowGone ? "0" : "1");
    EXPECT_EQ(One(TSqlText::Trusted("SELECT COUNT(*) FROM TBLligart WHERE LGA_TXT='note'")), c.NoteKept ? "1" : "0");
    EXPECT_EQ(Session->TransactionDepth(), 0);
  }
}

}  // namespace
