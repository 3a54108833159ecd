// Editing a query against scripted answers: the event orders of edit,
// insert and cancel, default values of a new row, and the post requests
// (212) the client builds: statements per engine, blobs, numbering columns,
// range columns with their scope, key copies, the user stamp and the
// company and site columns; a refused send and the second pass.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "FakeServer.h"
#include "FixedClock.h"
#include "RecordingQuery.h"
#include "TavVcl/foundation/KwDates.h"
#include "TavVcl/foundation/KwList.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TestDb.h"
#include "TextShape.h"
#include "TavVcl/foundation/HvLogger.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "TavVcl/server/KwQueryRecords.h"
#include "TavVcl/session/KwDataLink.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwIdleQuery.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwRtTables.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTypedFields.h"
#include "platform/gui/DialogHooks.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TCol {
  TKwFieldType Type;
  std::string Name;
  bool Virtual = false;
};

// The fields of one 212 request.
using TPostFrame = TQueryPostRequest;

// A peer holding one table of rows 1..N (identifiers 1..N): integers are
// 10 × the identifier, texts "C" and the identifier, enumerations 1; it
// records the message codes and answers locks, posts and resyncs.
class TEditPeer {
public:
  explicit TEditPeer(TFakeServer& Fake, std::vector<TCol> Columns, int Rows = 3)
      : Cols(std::move(Columns)), FFake(Fake) {
    for (int i = 1; i <= Rows; ++i) Ids.push_back(static_cast<uint64_t>(i));
    Fake.Respond([this](TKwMessage& Rq, TKwMessage& A) { Answer(Rq, A); });
  }
  ~TEditPeer() { FFake.Respond({}); }

  std::string Table = "TBLarticle", Prefix = "ART_";
  TKwDbEngine Engine = deMySql;
  std::vector<TCol> Cols;
  std::vector<uint64_t> Ids;
  int LockAnswer = 0;        // 0 granted, 999 refused by "jean"
  int PostResult = 0;        // the send result of 212
  uint64_t NewId = 41;
  int EnumDefault = 0;
  bool BlobRefused = false;  // 251 answered with an error

  std::vector<int> Codes() {
    std::lock_guard<std::mutex> g(FLock);
    return FCodes;
  }
  std::vector<TPostFrame> Posts() {
    std::lock_guard<std::mutex> g(FLock);
    return FPosts;
  }
  std::vector<std::string> Execs() {
    std::lock_guard<std::mutex> g(FLock);
    return FExecs;
  }
  std::vector<std::string> Resyncs() {
    std::lock_guard<std::mutex> g(FLock);
    return FResyncs;
  }
  void Clear() {
    std::lock_guard<std::mutex> g(FLock);
    FCodes.clear();
    FPosts.clear();
  }

private:
  TQueryRow Row(uint64_t Id) const {
    TQueryRow r{Id, {}};
    for (const TCol& c : Cols) switch (QueryValueKind(c.Type)) {
        case qvInt64:
          r.Values.push_back(c.Type == ftEnum ? int64_t(1) : static_cast<int64_t>(c.Name == Prefix + "ID" ? Id : Id * 10));
          break;
        case qvDouble: r.Values.push_back(0.0); break;
        case qvBoolean: r.Values.push_back(false); break;
        default: r.Values.push_back(c.Type == ftBlob ? std::string() : "C" + std::to_string(Id));
      }
    return r;
  }
  void Answer(TKwMessage& Rq, TKwMessage& A) {
    std::lock_guard<std::mutex> g(FLock);
    FCodes.push_back(Rq.Code());
    switch (Rq.Code()) {
      case CS_QUERYFIRST: {
        TQueryOpenAnswer a;
        a.Head = {7, Table, Prefix, Engine, false, false, static_cast<int32_t>(Ids.size()), {}};
        for (const TCol& c : Cols) a.Head.Columns.push_back({c.Type, c.Name, c.Virtual, false, 20, 0, 0});
        a.Ids = Ids;
        a.AllSent = true;
        for (uint64_t id : Ids) a.Rows.push_back(Row(id));
        a.ServerMs = 1;
        WriteQueryOpenAnswer(A, a);
        break;
      }
      case CS_QUERYDATA: {
        TQueryDataAnswer a{{}, 1};
        for (uint64_t id : ReadQueryDataRequest(Rq).Ids) a.Rows.push_back(Row(id));
        WriteQueryDataAnswer(A, a);
        break;
      }
      case CS_QUERYENUMVALUES:
        WriteQueryEnumAnswer(A, {EnumDefault, "ETAT", "1\x02" "A\x02" "Actif\x01" "2\x02" "S\x02" "Sommeil"});
        break;
      case CS_LOCKRECORDS:
        WriteLockRecordsAnswer(A, {LockAnswer, "jean", "TBLARTICLE"});
        break;
      case CS_UNLOCKRECORDS: A.WriteBoolean(true); break;
      case CS_QUERYWRBLOB:
        if (BlobRefused) A.Prepare(5);
        else A.WriteInt64(42);
        break;
      case CS_QUERYEXEC:
        FExecs.push_back(Rq.ReadString());
        WriteQueryExecAnswer(A, {});
        break;
      case CS_QUERYRESYNC:
        FResyncs.push_back(ReadQueryStatementRequest(Rq).Sql);
        WriteQueryIds(A, Ids);
        break;
      case CS_QUERYPOST: {
        TPostFrame f = ReadQueryPostRequest(Rq);
        FPosts.push_back(f);
        if (PostResult != 0) {
          A.Prepare(PostResult);
          A.WriteString("refusé");
        } else {
          WriteQueryPostAnswer(A, f, {NewId, 7});
        }
        break;
      }
      default: break;
    }
  }

  TFakeServer& FFake;
  std::mutex FLock;
  std::vector<int> FCodes;
  std::vector<TPostFrame> FPosts;
  std::vector<std::string> FExecs, FResyncs;
};


const std::vector<TCol> kArticle = {{ftAutoInc, "ART_ID"}, {ftInteger, "ART_NUM"}, {ftChar, "ART_CODE"}};

class QueryPost : public ::testing::Test {
protected:
  void SetUp() override {
    Session = std::make_unique<TKwSession>(nullptr, Fake.Client());
    FDesignSession = Session.get();
    TKwCustomQuery::ClearEnumCache();
    TDialogHooks hooks = DialogHooks();
    hooks.MessageBox = [this](const TMessageBoxRequest& R) {
      Boxes.push_back(R.Text);
      return 0;
    };
    Saved = SetDialogHooks(hooks);
    for (const char* p : {"USER_STAMP", "USER_ID", "USER_CODE", "GP_SOCID", "GP_SITID", "GP_SITMS", "GP_SITMS_ART"})
      PAR_S.PutItem(p, "");
  }
  void TearDown() override {
    SetDialogHooks(Saved);
    StopIdleQuery();
    FDesignSession = nullptr;
  }
  // Session: the query's own session (the peer's fake), else the process's.
  std::unique_ptr<TRecordingQuery> Open(TEditPeer& Peer, TKwSession* Own = nullptr) {
    auto q = std::make_unique<TRecordingQuery>();
    q->Session = Own;
    q->SetName("Q");
    q->SocSitRules = SocSit;
    EXPECT_EQ(q->OpenQuery("SELECT * FROM " + SqlIdent(Peer.Table)), 0);
    q->Log.clear();
    Peer.Clear();
    return q;
  }
  // Posts Q and answers the single 212 request it sent.
  TPostFrame PostOne(TEditPeer& Peer, TKwCustomQuery& Q) {
    Q.Post();
    auto posts = Peer.Posts();
    EXPECT_EQ(posts.size(), 1u);
    return posts.empty() ? TPostFrame() : posts.back();
  }
  TFakeServer Fake;
  std::unique_ptr<TKwSession> Session;
  // A second peer for a master query.
  TFakeServer MasterFake;
  TKwSession MasterSession{nullptr, MasterFake.Client()};
  TDialogHooks Saved;
  std::vector<std::string> Boxes;
  bool SocSit = false;
};

using Events = std::vector<std::string>;

TEST_F(QueryPost, EventOrdersOfEditInsertCancelAndPost) {
  TEditPeer peer(Fake, kArticle);
  auto q = Open(peer);
  q->Go(2);
  q->Log.clear();
  peer.Clear();

  ASSERT_TRUE(q->Edit());
  EXPECT_EQ(q->State, dsEdit);
  // The lock, then the row read again, then the edit's own events.
  EXPECT_EQ(peer.Codes(), (std::vector<int>{CS_LOCKRECORDS, CS_QUERYDATA}));
  EXPECT_EQ(q->Log, (Events{"deClearMemo", "deRecordChange", "AfterScroll", "BeforeEdit", "deEditingChange",
                            "AfterEdit", "OnStateChange"}));
  q->Field("ART_CODE")->SetAsString("X");
  q->Log.clear();
  peer.Clear();
  q->Cancel();
  EXPECT_EQ(q->Log, (Events{"BeforeCancel", "BeforeScroll", "deClearMemo", "deRecordChange", "AfterScroll",
                            "deEditingChange", "AfterCancel", "OnStateChange"}));
  EXPECT_EQ(q->Field("ART_CODE")->GetAsString(), "C2");  // the old value is back
  EXPECT_EQ(peer.Codes(), (std::vector<int>{CS_UNLOCKRECORDS}));

  q->Log.clear();
  ASSERT_TRUE(q->Insert());
  EXPECT_EQ(q->Log, (Events{"BeforeInsert", "deCountChange", "deEditingChange", "BeforeScroll", "deRecordChange",
                            "AfterScroll", "AfterInsert", "OnStateChange"}));
  EXPECT_EQ(q->RecCount, 4);
  EXPECT_EQ(q->CurrentRow, 4);
  EXPECT_EQ(q->CancelRow, 2);
  EXPECT_EQ(q->Field("ART_CODE")->GetAsString(), "");
  q->Log.clear();
  q->Cancel();
  EXPECT_EQ(q->Log, (Events{"BeforeCancel", "deCountChange", "BeforeScroll", "deClearMemo", "deRecordChange",
                            "AfterScroll", "deEditingChange", "AfterCancel", "OnStateChange"}));
  EXPECT_EQ(q->RecCount, 3);
  EXPECT_EQ(q->CurrentRow, 2);
  EXPECT_EQ(q->State, dsBrowse);

  ASSERT_TRUE(q->Edit());
  q->Field("ART_NUM")->SetAsInteger(5);
  q->Log.clear();
  q->Post();
  EXPECT_EQ(q->Log, (Events{"deUpdateData", "BeforePost", "DuringPost", "AfterPost", "OnStateChange",
                            "deRecordChange", "AfterScroll", "deEditingChange", "AllPostDone"}));
  EXPECT_EQ(q->State, dsBrowse);
  EXPECT_EQ(Session->PostingQuery, nullptr);
}

TEST_F(QueryPost, RefusalsAndFailingHandlers) {
  TEditPeer peer(Fake, kArticle);
  auto q = Open(peer);
  // A row locked by another user: no edit, the holder is named.
  peer.LockAnswer = 999;
  EXPECT_FALSE(q->Edit());
  EXPECT_EQ(q->State, dsBrowse);
  EXPECT_EQ(q->LockHolder, "JEAN");
  ASSERT_EQ(Boxes.size(), 1u);
  EXPECT_NE(Boxes[0].find("PROBLEME : modification en cours par JEAN !"), std::string::npos) << Boxes[0];
  EXPECT_TRUE(std::find(q->Log.begin(), q->Log.end(), "BeforeEdit") == q->Log.end());
  // Typing into a key column edits without the row lock.
  TKwDataLink link;
  link.Field = q->Field("ART_CODE");
  link.Field->KeyPart = true;
  peer.Clear();
  EXPECT_TRUE(q->EditFrom(&link));
  EXPECT_FALSE(q->EditingFromLink);
  auto codes = peer.Codes();
  EXPECT_TRUE(std::find(codes.begin(), codes.end(), CS_LOCKRECORDS) == codes.end());
  q->Cancel();
  link.Field->KeyPart = false;
  link.Field = nullptr;
  peer.LockAnswer = 0;

  // A failing BeforeEdit unlocks the row and goes on.
  q->BeforeEdit = [](TKwCustomQuery*) { throw ETavrixException("non"); };
  peer.Clear();
  EXPECT_THROW(q->Edit(), ETavrixException);
  EXPECT_EQ(q->State, dsBrowse);
  EXPECT_EQ(peer.Codes().back(), CS_UNLOCKRECORDS);
  q->BeforeEdit = nullptr;

  // A failing BeforeInsert is swallowed: no insert, and the caller is told.
  q->BeforeInsert = [](TKwCustomQuery*) { throw ETavrixException("non"); };
  EXPECT_FALSE(q->Insert());
  EXPECT_EQ(q->State, dsBrowse);
  EXPECT_EQ(q->RecCount, 3);
  // A cancel from BeforeInsert (no row to go back to yet) fires no AfterCancel.
  q->Log.clear();
  q->BeforeInsert = [](TKwCustomQuery* Q) { Q->Cancel(); };
  q->Insert();
  EXPECT_TRUE(std::find(q->Log.begin(), q->Log.end(), "AfterCancel") == q->Log.end());
  EXPECT_EQ(q->State, dsInsert);  // the state the insert sets after its BeforeInsert
  q->Cancel();
  q->BeforeInsert = nullptr;

  // Neither does a closed one.
  {
    TKwCustomQuery closed(nullptr);
    EXPECT_FALSE(closed.Insert());
    EXPECT_FALSE(closed.Edit());
    EXPECT_EQ(closed.State, dsInactive);
  }
  // A read-only query never edits.
  q->ReadOnly = true;
  EXPECT_FALSE(q->Edit());
  EXPECT_FALSE(q->Insert());
  q->ReadOnly = false;

  // A refused post: two boxes, the row stays in edit with its value.
  ASSERT_TRUE(q->Edit());
  q->Field("ART_NUM")->SetAsInteger(9);
  peer.PostResult = 7;
  Boxes.clear();
  q->Post();
  EXPECT_EQ(q->State, dsEdit);
  EXPECT_EQ(q->Field("ART_NUM")->GetAsInteger(), 9);
  ASSERT_EQ(Boxes.size(), 2u);
  EXPECT_EQ(Boxes[0], "Enregistrement impossible (SendMessage = #7)");
  EXPECT_EQ(Boxes[1], "UPDATE TBLarticle SET ART_NUM=9 WHERE ART_ID=1");
  EXPECT_EQ(Session->PostingQuery, nullptr);
  peer.PostResult = 0;
  q->Post();
  EXPECT_EQ(q->State, dsBrowse);
}

TEST_F(QueryPost, ARecursiveHandlerIsLoggedAndRefused) {
  tavtest::TempDir dir;
  const std::string log = dir.File("client.log");
  std::ofstream(dir.File("client.ini")) << "[Logger]\r\nEnabled=X\r\nLevel=Verbose\r\nFileName=" << log << "\r\n";
  SetLogConfigFile(dir.File("client.ini"));
  TEditPeer peer(Fake, kArticle);
  auto q = Open(peer);
  int calls = 0;
  q->AfterPost = [&](TKwCustomQuery* Q) {
    ++calls;
    Q->Edit();
    Q->Field("ART_NUM")->SetAsInteger(100 + calls);
    Q->Post();  // inside its own AfterPost: posts, but AfterPost is not entered again
  };
  ASSERT_TRUE(q->Edit());
  q->Field("ART_NUM")->SetAsInteger(1);
  q->Post();
  EXPECT_EQ(peer.Posts().size(), 2u);
  EXPECT_EQ(q->State, dsBrowse);
  SetLogConfigFile("");
  Logger();
  std::stringstream text;
  text << std::ifstream(log).rdbuf();
  EXPECT_EQ(calls, 1);
  EXPECT_NE(text.str().find(">>> TKwCustomQuery.TriggerOnEvent(\"Q.AfterPost\")"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("<<< TKwCustomQuery.TriggerOnEvent(\"Q.AfterPost\")"), std::string::npos);
  EXPECT_NE(text.str().find("TKwCustomQuery.TriggerOnEvent(\"Q.AfterPost\") récursif"), std::string::npos);
}

TEST_F(QueryPost, AnAfterPostEditPostsASecondTimeButNeverAThird) {
  TEditPeer peer(Fake, kArticle);
  auto q = Open(peer);
  int calls = 0;
  q->AfterPost = [&](TKwCustomQuery* Q) {
    ++calls;
    Q->Edit();
    Q->Field("ART_NUM")->SetAsInteger(100 + calls);
  };
  int before = 0;
  q->BeforePost = [&](TKwCustomQuery* Q) {
    ++before;
    Q->Post();  // ignored while BeforePost runs
  };
  ASSERT_TRUE(q->Edit());
  q->Field("ART_NUM")->SetAsInteger(1);
  q->Post();
  auto posts = peer.Posts();
  ASSERT_EQ(posts.size(), 2u);
  EXPECT_EQ(posts[0].Statement, "UPDATE TBLarticle SET ART_NUM=1 WHERE ART_ID=1");
  EXPECT_EQ(posts[1].Statement, "UPDATE TBLarticle SET ART_NUM=101 WHERE ART_ID=1");
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(before, 1);
  EXPECT_EQ(q->State, dsBrowse);
}

TEST_F(QueryPost, InsertAndUpdateStatementsPerEngine) {
  struct Case {
    TKwDbEngine Engine;
    std::string EmptyInsert, Insert, Update;
  };
  const Case cases[] = {
      {deMySql, "INSERT INTO TBLarticle SET ART_ID=0", "INSERT INTO TBLarticle SET ART_NUM=5, ART_CODE='a\\\"b'",
       "UPDATE TBLarticle SET ART_CODE='O''Brien' WHERE ART_ID=2"},
      {deSqlServer, "INSERT INTO TBLarticle (ART_ID) VALUES (0)",
       "INSERT INTO TBLarticle (ART_NUM, ART_CODE) VALUES (5, N'a\"b')",
       "UPDATE TBLarticle SET ART_CODE=N'O''Brien' WHERE ART_ID=2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Engine);
    TEditPeer peer(Fake, kArticle);
    peer.Engine = c.Engine;
    auto q = Open(peer);
    ASSERT_TRUE(q->Insert());
    TPostFrame f = PostOne(peer, *q);
    EXPECT_EQ(f.Statement, c.EmptyInsert);
    EXPECT_TRUE(f.Inserting);
    EXPECT_EQ(f.Row, 0u);
    EXPECT_EQ(f.Handle, 7);
    EXPECT_EQ(f.BlobStatement, "");
    EXPECT_FALSE(f.AutoMax);
    EXPECT_FALSE(f.Range);
    EXPECT_TRUE(f.Extra.empty());
    // The new identifier takes the row's place and the ID column.
    EXPECT_EQ(q->LastPostID, 41u);
    EXPECT_EQ(q->GetID(), 41u);
    EXPECT_EQ(q->Field("ART_ID")->GetAsInteger(), 41);
    EXPECT_EQ(q->RecCount, 4);

    peer.Clear();
    ASSERT_TRUE(q->Insert());
    q->Field("ART_NUM")->SetAsInteger(5);
    q->Field("ART_CODE")->SetAsString("a\"b   ");
    EXPECT_EQ(PostOne(peer, *q).Statement, c.Insert);

    peer.Clear();
    q->Go(2);
    ASSERT_TRUE(q->Edit());
    q->Field("ART_CODE")->SetAsString("O'Brien");
    f = PostOne(peer, *q);
    EXPECT_EQ(f.Statement, c.Update);
    EXPECT_FALSE(f.Inserting);
    EXPECT_EQ(f.Row, 2u);
    // Nothing modified: nothing sent.
    peer.Clear();
    ASSERT_TRUE(q->Edit());
    q->Post();
    EXPECT_TRUE(peer.Posts().empty());
    EXPECT_EQ(q->State, dsBrowse);
  }
}

TEST_F(QueryPost, BlobOnlyUpdateAndNumberingColumn) {
  TEditPeer peer(Fake, {{ftAutoInc, "ART_ID"}, {ftInteger, "ART_NUM"}, {ftBlob, "ART_NOTE"}});
  auto q = Open(peer);
  ASSERT_TRUE(q->Edit());
  q->Field("ART_NOTE")->SetAsString("du texte");
  TPostFrame f = PostOne(peer, *q);
  EXPECT_EQ(f.Statement, "");
  EXPECT_EQ(f.BlobStatement, "UPDATE TBLarticle SET ART_NOTE='TX0000002A' WHERE ART_ID=%d");
  EXPECT_EQ(f.Row, 1u);
  auto codes = peer.Codes();
  EXPECT_NE(std::find(codes.begin(), codes.end(), CS_QUERYWRBLOB), codes.end());  // the content went first

  // A content the server refused: no post, the edit stays.
  peer.BlobRefused = true;
  peer.Clear();
  ASSERT_TRUE(q->Edit());
  q->Field("ART_NOTE")->SetAsString("encore");
  Boxes.clear();
  q->Post();
  EXPECT_TRUE(peer.Posts().empty());
  EXPECT_EQ(q->State, dsEdit);
  EXPECT_EQ(Boxes, (std::vector<std::string>{"Enregistrement impossible du contenu du champ ART_NOTE"}));
  EXPECT_EQ(q->Field("ART_NOTE")->GetAsString(), "encore");
  q->Cancel();
  peer.BlobRefused = false;

  // A cancelled edit drops the edited content.
  q->Go(2);
  ASSERT_TRUE(q->Edit());
  q->Field("ART_NOTE")->SetAsString("brouillon");
  q->Cancel();
  EXPECT_EQ(q->Field("ART_NOTE")->GetAsString(), "");

  // A numbering column: not written on insert, the server's number kept.
  q->Field("ART_NUM")->Info->AutoMax = true;
  peer.Clear();
  ASSERT_TRUE(q->Insert());
  f = PostOne(peer, *q);
  EXPECT_EQ(f.Statement, "INSERT INTO TBLarticle SET ART_ID=0");
  EXPECT_TRUE(f.AutoMax);
  EXPECT_EQ(f.AutoMaxColumn, "ART_NUM");
  EXPECT_EQ(q->Field("ART_NUM")->GetAsInteger(), 7);
  // Its flag is only sent with an insert.
  peer.Clear();
  ASSERT_TRUE(q->Edit());
  q->Field("ART_NOTE")->SetAsString("autre");
  f = PostOne(peer, *q);
  EXPECT_FALSE(f.AutoMax);
}

TEST_F(QueryPost, RangeColumnCarriesItsMasterScope) {
  TEditPeer masterPeer(MasterFake, kArticle);
  auto master = Open(masterPeer, &MasterSession);
  master->Go(3);
  TEditPeer peer(Fake, {{ftAutoInc, "NOT_ID"}, {ftRange, "NOT_RANG"}, {ftChar, "NOT_TITRE"}});
  peer.Table = "TBLnote";
  peer.Prefix = "NOT_";
  auto q = Open(peer);
  q->MasterSource = master.get();
  q->MasterSql = "SELECT * FROM TBLnote WHERE NOT_ART_ID=%s";
  q->MasterFormat = "NOT_ART_ID=%s AND NOT_TITRE=\"%s\"";
  q->MasterFields.Add(master->Field("ART_ID"));
  q->MasterFields.Add(master->Field("ART_CODE"));
  q->Go(2);
  ASSERT_TRUE(q->Edit());
  EXPECT_EQ(master->State, dsEdit);  // the master edits first
  q->Field("NOT_RANG")->SetAsInteger(1);
  q->Field("NOT_TITRE")->SetAsString("T");
  TPostFrame f = PostOne(peer, *q);
  EXPECT_EQ(f.Statement, "UPDATE TBLnote SET NOT_TITRE='T' WHERE NOT_ID=2");
  EXPECT_TRUE(f.Range);
  EXPECT_EQ(f.RangeColumn, "NOT_RANG");
  EXPECT_EQ(f.RangeTable, "TBLnote");
  EXPECT_EQ(f.OldNumber, 20);
  EXPECT_EQ(f.NewNumber, 1);
  // The master's values as literals, never raw text.
  EXPECT_EQ(f.RangeScope, "NOT_ART_ID=3 AND NOT_TITRE='C3'");
  // As a plain value for the import.
  q->RangeAsValue = true;
  peer.Clear();
  ASSERT_TRUE(q->Edit());
  q->Field("NOT_RANG")->SetAsInteger(4);
  f = PostOne(peer, *q);
  EXPECT_FALSE(f.Range);
  EXPECT_EQ(f.Statement, "UPDATE TBLnote SET NOT_RANG=4 WHERE NOT_ID=2");
  master->Cancel();
  q->MasterFields.Clear();
  q->MasterSource = nullptr;
}

TEST_F(QueryPost, ADetailPostsItsMasterFirstAndLinksBack) {
  TEditPeer masterPeer(MasterFake, {{ftAutoInc, "ART_ID"}, {ftChar, "ART_CODE"}, {ftInteger, "ART_NOT_ID"}});
  auto master = Open(masterPeer, &MasterSession);
  master->Go(3);
  TEditPeer peer(Fake, {{ftAutoInc, "NOT_ID"}, {ftChar, "NOT_TITRE"}});
  peer.Table = "TBLnote";
  peer.Prefix = "NOT_";
  auto detail = Open(peer);
  detail->MasterSource = master.get();
  master->Details.Add(detail.get());
  ASSERT_TRUE(detail->Insert());
  EXPECT_EQ(master->State, dsEdit);
  master->Field("ART_CODE")->SetAsString("M");
  detail->Field("NOT_TITRE")->SetAsString("D");
  master->Log.clear();
  detail->Log.clear();
  detail->Post();
  EXPECT_EQ(master->State, dsBrowse);
  EXPECT_EQ(detail->State, dsBrowse);
  auto m = masterPeer.Posts(), d = peer.Posts();
  ASSERT_EQ(m.size(), 1u);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(m[0].Statement, "UPDATE TBLarticle SET ART_CODE='M' WHERE ART_ID=3");
  EXPECT_EQ(d[0].Statement, "INSERT INTO TBLnote SET NOT_TITRE='D'");
  // The master's pointer to its detail row follows the new identifier.
  EXPECT_EQ(master->Field("ART_NOT_ID")->GetAsInteger(), 41);
  EXPECT_EQ(peer.Execs(), (std::vector<std::string>{"UPDATE TBLarticle SET ART_NOT_ID=41 WHERE ART_ID=3"}));
  // The chain ends on the detail that started it: AllPostDone there only.
  EXPECT_EQ(std::count(detail->Log.begin(), detail->Log.end(), "AllPostDone"), 1);
  EXPECT_EQ(std::count(master->Log.begin(), master->Log.end(), "AllPostDone"), 0);
  // A detail marked to start a new row does so once its master's post ends.
  detail->ReinsertDetail = true;
  detail->PostState = dsInsert;  // as while its own post of a new row runs
  ASSERT_TRUE(master->Edit());
  master->Field("ART_CODE")->SetAsString("N");
  master->Post();
  EXPECT_EQ(detail->State, dsInsert);
  EXPECT_FALSE(detail->ReinsertDetail);
  detail->Cancel();
  // A detail in edit mode is cancelled with its master.
  ASSERT_TRUE(detail->Edit());
  master->Cancel();
  EXPECT_EQ(detail->State, dsBrowse);
  master->Details.Remove(detail.get());
  detail->MasterSource = nullptr;
}

TEST_F(QueryPost, AMovedRowOfAVisualQueryReloadsTheIdentifiers) {
  TEditPeer peer(Fake, kArticle);
  auto q = Open(peer);
  q->VisualMode = true;
  q->SetWhereClause("ART_NUM>0");
  q->SetOrderClause("ART_NUM");
  q->Go(2);
  peer.Ids = {3, 2, 1};  // the order after the change
  ASSERT_TRUE(q->Edit());
  q->Field("ART_NUM")->SetAsInteger(99);
  q->Log.clear();
  q->Post();
  ASSERT_EQ(peer.Resyncs().size(), 1u);
  EXPECT_EQ(peer.Resyncs()[0], "SELECT TBLarticle.ART_ID FROM TBLarticle WHERE (ART_NUM>0) ORDER BY ART_NUM");
  EXPECT_EQ(q->CurrentRow, 2);  // identifier 2 is row 2 again
  EXPECT_EQ(q->GetID(), 2u);
  // Without the column in a clause the row keeps its place.
  peer.Ids = {1, 2, 3};
  ASSERT_TRUE(q->Edit());
  q->Field("ART_CODE")->SetAsString("Z");
  q->Post();
  EXPECT_EQ(peer.Resyncs().size(), 1u);
}

TEST_F(QueryPost, InsertPanelButtonsPostOrCancelAndGoAway) {
  TEditPeer peer(Fake, kArticle);
  auto q = Open(peer);
  for (bool valider : {true, false}) {
    SCOPED_TRACE(valider);
    TForm form(nullptr);
    auto* sheet = new TPanel(&form);
    sheet->SetParent(&form);
    auto* panel = new TPanel(&form);
    panel->SetParent(&form);
    auto* nav = new TPanel(&form);
    nav->SetParent(&form);
    nav->Hide();
    auto* post = new TButton(&form);
    auto* cancel = new TButton(&form);
    for (TButton* b : {post, cancel}) {
      b->SetParent(panel);
      b->OnClick = [&q](TObject* Sender) { q->BtnAssistClick(Sender); };
    }
    q->InsertPanel = {panel, post, cancel, nav, nullptr, sheet};
    bool assisted = false;
    q->BeforePost = [&](TKwCustomQuery* Q) { assisted = Q->AssistPosting; };
    peer.Clear();
    ASSERT_TRUE(q->Insert());
    (valider ? post : cancel)->Click();
    EXPECT_EQ(q->State, dsBrowse);
    EXPECT_EQ(peer.Posts().size(), valider ? 1u : 0u);
    EXPECT_EQ(assisted, valider);
    EXPECT_FALSE(q->AssistPosting);
    EXPECT_FALSE(panel->Visible());
    EXPECT_EQ(panel->Parent(), sheet);
    EXPECT_TRUE(nav->Visible());
    const int before = form.ComponentCount();
    Application->ProcessMessages();  // the buttons are freed after their click
    EXPECT_EQ(form.ComponentCount(), before - 2);
  }
  q->BeforePost = nullptr;
}

// Descriptors of the tables that copy the article code.
class TCopyItem : public TKwRtTblItem {
public:
  using TKwRtTblItem::TKwRtTblItem;
  bool Calculated = false, Joined = false;
  void GetFieldInfo(const std::string& BareName, TKwRtFieldInfo& Info) override {
    if (BareName != "ART_CODE") return;
    Info.FieldType = ftChar;
    Info.Calculated = Calculated;
    Info.LeftJoinChk = Joined;
  }
};

TEST_F(QueryPost, ChangedKeyIsCopiedIntoTheTablesThatHoldIt) {
  KwRtCreateRegistries();
  TComponent owner(nullptr);
  auto add = [&](const char* Table, const char* Prefix, bool Calc, bool Join) {
    auto* t = new TCopyItem(&owner);
    t->Calculated = Calc;
    t->Joined = Join;
    KwTblManager->RegisterItem(std::string("Tbl") + Prefix, Table, Prefix, t);
  };
  add("TBLligne", "LIG_", false, false);
  add("TBLstock", "STK_", false, false);
  add("TBLcalc", "CAL_", true, false);
  add("TBLjoin", "JOI_", false, true);
  TCopyItem article(&owner);
  article.FChildPrefix = "LIG_ART_CODE=ART_CODE~CAL_ART_CODE=ART_CODE~JOI_ART_CODE=ART_CODE~LIG_ART_ID=ART_ID~"
                         "STK_ART_CODE=ART_CODE";
  TEditPeer peer(Fake, kArticle);
  auto q = Open(peer);
  q->TableItem = &article;
  q->Go(2);
  ASSERT_TRUE(q->Edit());
  q->Field("ART_CODE")->SetAsString("N'1");
  TPostFrame f = PostOne(peer, *q);
  EXPECT_EQ(f.Extra, (std::vector<std::string>{"UPDATE TBLligne SET LIG_ART_CODE='N''1' WHERE LIG_ART_CODE='C2'",
                                               "UPDATE TBLstock SET STK_ART_CODE='N''1' WHERE STK_ART_CODE='C2'"}));
  // An unchanged value adds nothing.
  peer.Clear();
  ASSERT_TRUE(q->Edit());
  q->Field("ART_CODE")->SetAsString("C2   ");  // the same text once trailing blanks go
  f = PostOne(peer, *q);
  EXPECT_TRUE(f.Extra.empty());
  q.reset();
  KwRtFreeRegistries();
}

TEST_F(QueryPost, UserStampAndSystemColumns) {
  const std::vector<TCol> cols = {{ftAutoInc, "ART_ID"},    {ftChar, "ART_CODE"},  {ftChar, "ART_USERSTAMP"},
                                  {ftDate, "ART_SYSDC"},    {ftDate, "ART_SYSDM"}, {ftChar, "ART_SYSUC"},
                                  {ftChar, "ART_SYSUM"}};
  struct Case {
    std::string Stamp, Id, Code;
  };
  const Case cases[] = {{"JEANDUPONT", "", "JEAND"}, {"AB", "", "?????"}, {"", "USRJDUPO", "JDUPO"}, {"", "", "?????"}};
  PAR_S.PutItem("USER_CODE", "JD");
  tavtest::FixedClock clock(EncodeDateTime(2026, 12, 31, 23, 59, 59, 0));
  const std::string today = "20261231";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Stamp + "/" + c.Id);
    PAR_S.PutItem("USER_STAMP", c.Stamp);
    PAR_S.PutItem("USER_ID", c.Id);
    TEditPeer peer(Fake, cols);
    auto q = Open(peer);
    ASSERT_TRUE(q->Insert());
    q->Field("ART_USERSTAMP")->SetAsString("typed");  // never written as typed
    TPostFrame f = PostOne(peer, *q);
    // The stamp is the code and the time twice: created and changed.
    const std::string prefix = "INSERT INTO TBLarticle SET ART_USERSTAMP='";
    ASSERT_TRUE(tavtest::MatchesShape(f.Statement, prefix + "?????############?????############', "
                                                   "ART_SYSDC='########', ART_SYSUC='JD'"))
        << f.Statement;
    const std::string stamp = f.Statement.substr(prefix.size(), 34);
    EXPECT_EQ(stamp.substr(0, 17), stamp.substr(17)) << f.Statement;
    EXPECT_EQ(stamp.substr(0, 5), c.Code);
    EXPECT_EQ(stamp.substr(5, 12), "261231235959");
    EXPECT_EQ(f.Statement.substr(prefix.size() + 34 + 14, 8), today) << f.Statement;
  }
  for (TKwDbEngine e : {deMySql, deSqlServer}) {
    PAR_S.PutItem("USER_STAMP", "MARIE");
    TEditPeer peer(Fake, cols);
    peer.Engine = e;
    auto q = Open(peer);
    ASSERT_TRUE(q->Edit());
    q->Field("ART_CODE")->SetAsString("K");
    TPostFrame f = PostOne(peer, *q);
    // The creation half stays; the change half, date and user are rewritten.
    const std::string shape =
        e == deMySql ? "UPDATE TBLarticle SET ART_CODE='K', ART_USERSTAMP=CONCAT(LEFT(ART_USERSTAMP,17),"
                       "'MARIE############'), ART_SYSDM='########', ART_SYSUM='JD' WHERE ART_ID=1"
                     : "UPDATE TBLarticle SET ART_CODE=N'K', ART_USERSTAMP=LEFT(ART_USERSTAMP,17)+N'MARIE############', "
                       "ART_SYSDM=N'########', ART_SYSUM=N'JD' WHERE ART_ID=1";
    EXPECT_TRUE(tavtest::MatchesShape(f.Statement, shape)) << f.Statement;
  }
}

TEST_F(QueryPost, CompanyAndSiteOfANewRowComeFromTheSession) {
  SocSit = true;
  const std::vector<TCol> cols = {{ftAutoInc, "ART_ID"}, {ftInteger, "ART_SOC_ID"}, {ftInteger, "ART_SIT_ID"},
                                  {ftInteger, "ART_SITMS"}};
  PAR_S.PutItem("GP_SOCID", "3");
  PAR_S.PutItem("GP_SITID", "12");
  PAR_S.PutItem("GP_SITMS_ART", "6");
  {
    TEditPeer peer(Fake, cols);
    auto q = Open(peer);
    ASSERT_TRUE(q->Insert());
    EXPECT_EQ(q->Field("ART_SOC_ID")->GetAsInteger(), 3);  // default values
    EXPECT_EQ(q->Field("ART_SITMS")->GetAsInteger(), 6);
    q->Field("ART_SOC_ID")->SetAsInteger(99);
    EXPECT_EQ(PostOne(peer, *q).Statement, "INSERT INTO TBLarticle SET ART_SOC_ID=3, ART_SIT_ID=12, ART_SITMS=6");
    // A session value that is not a number is refused, nothing is sent.
    PAR_S.PutItem("GP_SOCID", "1 OR 1=1");
    peer.Clear();
    ASSERT_TRUE(q->Insert());
    EXPECT_THROW(q->Post(), ETavrixException);
    EXPECT_TRUE(peer.Posts().empty());
    EXPECT_EQ(q->State, dsInsert);
    q->Cancel();
    PAR_S.PutItem("GP_SOCID", "3");
  }
  {
    // The company table itself keeps what was typed.
    TEditPeer peer(Fake, {{ftAutoInc, "SOC_ID"}, {ftChar, "SOC_CODE"}});
    peer.Table = "TBLsociete";
    peer.Prefix = "SOC_";
    auto q = Open(peer);
    ASSERT_TRUE(q->Insert());
    q->Field("SOC_CODE")->SetAsString("S1");
    EXPECT_EQ(PostOne(peer, *q).Statement, "INSERT INTO TBLsociete SET SOC_CODE='S1'");
  }
}

TEST_F(QueryPost, InitialValuesOfANewRow) {
  const std::vector<TCol> cols = {{ftAutoInc, "ART_ID"}, {ftChar, "ART_DATE"},  {ftChar, "ART_SITE"},
                                  {ftChar, "ART_LIB"},   {ftEnum, "ART_ETAT"},  {ftInteger, "ART_QTE"},
                                  {ftChar, "ART_CALC", true}};
  PAR_S.PutItem("GP_SITID", "12");
  const TDateTime leapDay = EncodeDateTime(2028, 2, 29, 8, 0, 0, 0);
  tavtest::FixedClock clock(leapDay);
  const std::string today = DateTimeToText(LOC_DATE_FORMAT, leapDay);
  TEditPeer peer(Fake, cols);
  peer.EnumDefault = 2;
  auto q = Open(peer);
  q->Field("ART_DATE")->Info->InitValue = "$_DATE_$";
  q->Field("ART_SITE")->Info->InitValue = "PAR_S['GP_SITID']";
  q->Field("ART_LIB")->Info->InitValue = "'l''eau' reste";
  q->Field("ART_QTE")->Info->InitValue = "4";
  q->Field("ART_CALC")->Info->InitValue = "non";
  ASSERT_TRUE(q->Insert());
  EXPECT_EQ(q->Field("ART_DATE")->GetAsString(), today);
  EXPECT_EQ(q->Field("ART_SITE")->GetAsString(), "12");
  EXPECT_EQ(q->Field("ART_LIB")->GetAsString(), "l'eau");
  EXPECT_EQ(q->Field("ART_ETAT")->GetAsInt64(), 2);  // the second value
  EXPECT_EQ(q->Field("ART_QTE")->GetAsInteger(), 4);
  EXPECT_EQ(q->Field("ART_CALC")->GetAsString(), "");  // not stored: no initial value
  EXPECT_TRUE(q->Field("ART_QTE")->Modified);
  EXPECT_EQ(PostOne(peer, *q).Statement,
            "INSERT INTO TBLarticle SET ART_DATE='" + today + "', ART_SITE='12', ART_LIB='l''eau', ART_ETAT=2, ART_QTE=4");
}

TEST(InitValueText, ExpansionAndQuotes) {
  PAR_S.PutItem("GP_SITID", "12");
  const TDateTime monthEnd = EncodeDateTime(2027, 3, 31, 23, 59, 0, 0);
  tavtest::FixedClock clock(monthEnd);
  const std::pair<const char*, std::string> cases[] = {
      {"$_date_$", DateTimeToText(LOC_DATE_FORMAT, EncodeDate(2027, 3, 31))},
      {"$_TIME_$", DateTimeToText(LOC_TIME_FORMAT, monthEnd)},
      {"$AUTRE$", "$AUTRE$"},
      {"PAR_S['GP_SITID']", "12"},
      {"par_i['GP_SITID']", "12"},
      {"PAR_S['GP_SITID'", ""},
      {"texte", "texte"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(ExpandInitValue(in), out) << in;
  EXPECT_EQ(DequoteInitValue("'a''b'c"), "a'b");
  EXPECT_EQ(DequoteInitValue("'ouvert"), "ouvert");
  EXPECT_EQ(DequoteInitValue("a'b"), "a'b");
}

}  // namespace
