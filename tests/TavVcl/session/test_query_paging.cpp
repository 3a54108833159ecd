// The query data set against scripted answers: opening and the column
// description, list mode, refused opens, closing, the buffer windows of both
// paging modes, duplicate and out-of-order rows, navigation event orders,
// seeking and re-reading.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <thread>

#include "FakeServer.h"
#include "RecordingQuery.h"
#include "QueryPeer.h"
#include "TestDb.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/server/KwLogin2.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwIdleQuery.h"
#include "TavVcl/foundation/KwTranslate.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtNames.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTypedFields.h"
#include "platform/gui/DialogHooks.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

namespace {


class QueryPaging : public ::testing::Test {
protected:
  void SetUp() override {
    Session = std::make_unique<TKwSession>(nullptr, Fake.Client());
    FDesignSession = Session.get();
    TKwCustomQuery::ClearEnumCache();
  }
  void TearDown() override {
    StopIdleQuery();
    FDesignSession = nullptr;
  }
  // Opens a peer result of N rows (identifiers 1..N unless given).
  std::unique_ptr<TRecordingQuery> Open(TQueryPeer& Peer, bool Visual) {
    auto q = std::make_unique<TRecordingQuery>();
    q->VisualMode = Visual;
    EXPECT_EQ(q->OpenQuery("SELECT * FROM TBLarticle"), 0);
    Peer.ClearLog();
    q->Log.clear();
    return q;
  }
  TFakeServer Fake;
  std::unique_ptr<TKwSession> Session;
};

std::string NumAt(TKwCustomQuery& Q) { return Q.Field("ART_NUM")->GetAsString(); }

// A date, date-time or time column is of the engine's own type when
// EngineDate (it travels for those types only).
void WriteColumn(TKwMessage& A, int Type, const std::string& Name, bool Virtual, bool Flag2, int Size, int Dec,
                 int BlobInfo = 0, bool EngineDate = false) {
  A.WriteInteger(Type);
  A.WriteString(Name);
  A.WriteBoolean(Virtual);
  A.WriteBoolean(Flag2);
  A.WriteInteger(Size);
  A.WriteInteger(Dec);
  if (Type == ftDate || Type == ftDateTime || Type == ftTime) A.WriteBoolean(EngineDate);
  if (Type == ftBlob) A.WriteInteger(BlobInfo);
}

TEST_F(QueryPaging, OpenBuildsFieldsFromTheColumnDescription) {
  Fake.Answer(0, [](TKwMessage& a) {
    a.WriteInteger(12);
    a.WriteString("TBLarticle");
    a.WriteString("ART_");
    a.WriteInteger(deMySql);
    a.WriteBoolean(false);
    a.WriteBoolean(false);
    a.WriteInteger(2);
    a.WriteInteger(11);
    WriteColumn(a, 0, "ART_LIB", false, true, 40, 0);
    WriteColumn(a, ftAutoInc, "ART_ID", false, false, 10, 0);
    WriteColumn(a, ftDouble, "ART_QTE", false, false, 5, 2);
    WriteColumn(a, ftDouble, "C1", true, false, 3, 0);
    WriteColumn(a, ftBoolean, "ART_ACTIF", false, false, 1, 0);
    WriteColumn(a, ftDateTime, "ART_MAJ", false, false, 8, 0);
    WriteColumn(a, ftBlob, "ART_NOTE", false, false, 10, 0, 0x5502);
    WriteColumn(a, ftEnum, "ART_ETAT", false, false, 8, 0);
    WriteColumn(a, ftDate, "ART_SYSDC", false, false, 8, 0);
    WriteColumn(a, ftTime, "ART_HEURE", false, false, 8, 0, 0, true);
    WriteColumn(a, ftRange, "ART_RANG", false, false, 10, 0);
    a.WriteID(501);
    a.WriteID(502);
    a.WriteBoolean(true);
    a.WriteInteger(2);
    for (uint64_t id : {502u, 501u}) {  // in another order than asked
      a.WriteID(id);
      a.WriteString("lib" + std::to_string(id));
      a.WriteInt64(static_cast<int64_t>(id));
      a.WriteDouble(id == 501 ? 2.125 : 2.375);
      a.WriteDouble(1.5);
      a.WriteBoolean(true);
      a.WriteDouble(45000.5);
      a.WriteString("TU0000002A");
      a.WriteInt64(2);
      a.WriteDouble(45001);
      a.WriteDouble(0.25);
      a.WriteInt64(3);
    }
    a.WriteInteger(4);
  });
  Fake.Answer(0, [](TKwMessage& a) {
    a.WriteInteger(2);
    a.WriteString("ETAT");
    a.WriteString("1\x02" "A\x02" "Actif|oui\x01" "2\x02" "S\x02" "Sommeil\x01\x02");
  });
  TKwCustomQuery q(nullptr);
  q.SocSitRules = false;
  ASSERT_EQ(q.OpenQuery("SELECT * FROM TBLarticle"), 0);

  auto reqs = Fake.Requests();
  ASSERT_EQ(reqs.size(), 2u);
  TKwMessage& open = reqs[0];
  EXPECT_EQ(open.Code(), CS_QUERYFIRST);
  EXPECT_EQ(open.ReadInteger(), 0);
  EXPECT_EQ(open.ReadInteger(), 90);
  EXPECT_EQ(open.ReadID(), 0u);
  EXPECT_FALSE(open.ReadBoolean());
  EXPECT_FALSE(open.ReadBoolean());
  EXPECT_EQ(open.ReadString(), "SELECT * FROM TBLarticle");
  EXPECT_EQ(reqs[1].Code(), CS_QUERYENUMVALUES);
  EXPECT_EQ(reqs[1].ReadString(), "ART_ETAT");

  EXPECT_EQ(q.Handle, 12);
  EXPECT_EQ(q.TableName, "TBLarticle");
  EXPECT_EQ(q.Prefix, "ART_");
  EXPECT_EQ(q.State, dsBrowse);
  EXPECT_TRUE(q.Active);
  EXPECT_TRUE(q.AllReceived);
  EXPECT_EQ(q.RecCount, 2);
  EXPECT_EQ(q.CurrentRow, 1);
  EXPECT_EQ(q.FieldCount, 11);
  EXPECT_EQ(q.IdColumn, 1);
  EXPECT_EQ(q.SysDcField, q.FieldByName("ART_SYSDC"));

  const TKwFieldType types[] = {ftChar, ftAutoInc, ftDouble, ftDouble, ftBoolean, ftDateTime,
                                ftBlob, ftEnum,    ftDate,   ftTime,   ftRange};
  for (int i = 0; i < 11; ++i) EXPECT_EQ(q.GetFields(i)->FieldType, types[i]) << i;
  EXPECT_FALSE(q.FieldByName("ART_SYSDC")->EngineDate);
  EXPECT_TRUE(q.FieldByName("ART_HEURE")->EngineDate);
  EXPECT_EQ(q.GetFields(11), nullptr);
  EXPECT_TRUE(q.GetFields(0)->ColumnAlias);
  EXPECT_TRUE(q.GetFields(1)->IdentityFlag);
  auto* qte = dynamic_cast<TKwDoubleField*>(q.Field("ART_QTE"));
  ASSERT_TRUE(qte);
  EXPECT_DOUBLE_EQ(qte->MaxValue, 99999.99);
  auto* c1 = dynamic_cast<TKwDoubleField*>(q.Field("C1"));
  EXPECT_TRUE(c1->Virtual);
  EXPECT_EQ(c1->Size, 12);
  EXPECT_EQ(c1->Decimals, 8);
  auto* note = dynamic_cast<TKwBlobField*>(q.Field("ART_NOTE"));
  ASSERT_TRUE(note);
  EXPECT_TRUE(note->LetterU);
  EXPECT_EQ(note->BlobType, 'I');
  auto* etat = dynamic_cast<TKwEnumField*>(q.Field("ART_ETAT"));
  ASSERT_TRUE(etat);
  EXPECT_EQ(etat->EnumName, "ETAT");
  EXPECT_EQ(etat->DefaultBit, 2);
  ASSERT_EQ(etat->EnumList->Count(), 2);  // the lone chr 2 entry is dropped
  EXPECT_EQ(etat->EnumList->Strings(0), "A\x02" "Actif\x02" "oui");
  EXPECT_EQ(etat->ItemBit(1), 1);

  // Rows placed by identifier; doubles rounded half to even on the column's decimals.
  EXPECT_EQ(q.GetID(), 501u);
  EXPECT_EQ(q.Field("ART_LIB")->GetAsString(), "lib501");
  EXPECT_DOUBLE_EQ(qte->GetAsDouble(), 2.12);
  q.Go(2);
  EXPECT_EQ(q.Field("ART_LIB")->GetAsString(), "lib502");
  EXPECT_DOUBLE_EQ(qte->GetAsDouble(), 2.38);
  EXPECT_EQ(q.Field("art_rang ")->GetAsInteger(), 3);

  EXPECT_EQ(q.FieldByName("  art_lib "), q.GetFields(0));
  EXPECT_THROW(q.Field("ART_NOPE"), ETavrixException);
  q.FieldNotFoundAllowed = true;
  EXPECT_EQ(q.Field("ART_NOPE"), nullptr);
  EXPECT_EQ(q.FormatMask("ART_QTE"), "%s");
  EXPECT_EQ(q.FormatMask("ART_LIB"), "\"%s\"");

  // Closing sends 203 with the handle and drops the fields.
  EXPECT_EQ(q.Close(), 0);
  reqs = Fake.Requests();
  EXPECT_EQ(reqs.back().Code(), CS_QUERYCLOSE);
  EXPECT_EQ(reqs.back().ReadInteger(), 12);
  EXPECT_EQ(q.Handle, 0);
  EXPECT_EQ(q.State, dsInactive);
  EXPECT_FALSE(q.Active);
  EXPECT_EQ(q.Fields.Count(), 0);
  EXPECT_EQ(q.RecCount, 0);
  EXPECT_EQ(q.Close(), 0);
  EXPECT_EQ(Fake.Requests().size(), reqs.size());
}

// The open answer of an empty TBLx with one enumeration column XXX_E.
void AnswerEnumOpen(TFakeServer& Fake) {
  Fake.Answer(0, [](TKwMessage& a) {
    a.WriteInteger(3);
    a.WriteString("TBLx");
    a.WriteString("XXX_");
    a.WriteInteger(deMySql);
    a.WriteBoolean(true);
    a.WriteBoolean(false);
    a.WriteInteger(0);
    a.WriteInteger(1);
    WriteColumn(a, ftEnum, "XXX_E", false, false, 8, 0);
    a.WriteBoolean(true);
    a.WriteInteger(0);
    a.WriteInteger(0);
  });
}

TEST_F(QueryPaging, EnumerationListsAreBuiltOncePerName) {
  std::string values = "1\x02" "A\x02" "Actif";
  for (int round = 0; round < 2; ++round) {
    AnswerEnumOpen(Fake);
    // The second answer's text differs: the process keeps the first list.
    std::string v = round == 0 ? values : std::string("1\x02" "B\x02" "Autre");
    Fake.Answer(0, [v](TKwMessage& a) {
      a.WriteInteger(0);
      a.WriteString("GENRE");
      a.WriteString(v);
    });
    TKwCustomQuery q(nullptr);
    ASSERT_EQ(q.OpenQuery("SELECT * FROM TBLx"), 0);
    auto* e = dynamic_cast<TKwEnumField*>(q.Field("XXX_E"));
    ASSERT_EQ(e->EnumList->Count(), 1);
    EXPECT_EQ(e->EnumList->Strings(0), "A\x02" "Actif");
    EXPECT_TRUE(q.IsEmpty());
    EXPECT_TRUE(q.Bof);
    EXPECT_TRUE(q.Eof);
    EXPECT_EQ(q.GetID(), 0u);
    EXPECT_EQ(q.CurrentRow, 0);
    q.Skip(1);
    q.GoBottom();
    EXPECT_EQ(q.CurrentRow, 0);
  }
}

// The dictionary's value lines carry no number: each takes its row's, the
// bit the generated enumerations give it.
TEST_F(QueryPaging, ValueLinesWithoutNumberTakeTheirRowsBit) {
  AnswerEnumOpen(Fake);
  Fake.Answer(0, [](TKwMessage& a) {
    a.WriteInteger(0);
    a.WriteString("ENUsansnum");
    a.WriteString("\x02" "ART\x02" "TBLarticle\x01\x02" "OF\x02" "TBLligcomde\x01\x02" "OFA\x02" "TBLsaisieof");
  });
  TKwCustomQuery q(nullptr);
  ASSERT_EQ(q.OpenQuery("SELECT * FROM TBLx"), 0);
  auto* e = dynamic_cast<TKwEnumField*>(q.Field("XXX_E"));
  ASSERT_EQ(e->EnumList->Count(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(e->ItemBit(i), i);
  EXPECT_EQ(e->EnumList->Strings(2), "OFA\x02" "TBLsaisieof");
}

// Captions are translated in the context that the name registry keeps
// under the enumeration's identifier; without a registered name the
// context is empty.
TEST_F(QueryPaging, EnumerationCaptionsAreTranslatedInTheEnumerationsContext) {
  auto savedHook = TdHook;
  TdHook = [](const std::string& Text) { return "<" + Text + ">"; };
  const bool made = !KwNamManager;
  KwRtCreateRegistries();
  KwNamManager->RegisterItem("ENU0042", "ENUtypnomenc");
  for (const char* id : {"ENU0042", "ENU0043"}) {
    AnswerEnumOpen(Fake);
    Fake.Answer(0, [id](TKwMessage& a) {
      a.WriteInteger(0);
      a.WriteString(id);
      a.WriteString("1\x02" "A\x02" "Actif");
    });
    TKwCustomQuery q(nullptr);
    ASSERT_EQ(q.OpenQuery("SELECT * FROM TBLx"), 0);
    auto* e = dynamic_cast<TKwEnumField*>(q.Field("XXX_E"));
    ASSERT_EQ(e->EnumList->Count(), 1);
    EXPECT_EQ(e->EnumList->Strings(0), std::string(id) == "ENU0042" ? "A\x02<@ENUtypnomenc:Actif>" : "A\x02<Actif>");
  }
  TdHook = savedHook;
  if (made) KwRtFreeRegistries();
}

TEST_F(QueryPaging, ListModeAsksForEveryRowAndSizesTheBufferToIt) {
  TQueryPeer peer(Fake);
  peer.Ids = SequentialIds(100);
  peer.ListMode = true;
  TKwCustomQuery q(nullptr);
  q.ListMode = true;
  ASSERT_EQ(q.OpenQuery("SELECT * FROM TBLarticle"), 0);
  auto reqs = Fake.Requests();
  reqs[0].ReadInteger();
  EXPECT_EQ(reqs[0].ReadInteger(), 2147483647);
  EXPECT_TRUE(q.ListMode);
  EXPECT_EQ(q.PageSize, 34);
  EXPECT_EQ(q.Capacity, 103);
  EXPECT_EQ(q.RecCount, 100);
  q.GoBottom();
  EXPECT_EQ(q.CurrentRow, 100);
  EXPECT_EQ(q.GetID(), 100u);
  EXPECT_EQ(NumAt(q), "100");
  q.Go(37);
  EXPECT_EQ(NumAt(q), "37");
  q.SetPageSize(200);  // ignored in list mode
  EXPECT_EQ(q.Capacity, 103);
  EXPECT_TRUE(peer.DataRequests().empty());
}

TEST_F(QueryPaging, WithoutASessionTheOpenAnswers117) {
  FDesignSession = nullptr;
  ASSERT_EQ(LoginDialog, nullptr);  // the login is cancelled
  TDialogHooks hooks = DialogHooks();
  int terminated = 0;
  hooks.TerminateApplication = [&] { ++terminated; };
  TDialogHooks saved = SetDialogHooks(hooks);
  TKwCustomQuery q(nullptr);
  EXPECT_EQ(q.OpenQuery("SELECT * FROM TBLarticle"), 117);
  EXPECT_FALSE(q.Active);
  EXPECT_EQ(FDesignSession, nullptr);
  EXPECT_EQ(terminated, 1);
  EXPECT_FALSE(q.Exists("ART_ID=1"));
  SetDialogHooks(saved);
  EXPECT_TRUE(Fake.Requests().empty());
}

// A text that is not one SELECT is refused as the server refuses it, and
// nothing is sent: the query's own filter would have been dropped.
TEST_F(QueryPaging, ATextThatIsNotOneSelectIsRefusedBeforeAnythingIsSent) {
  tavtest::TempDir dir;
  SqlErrorLogFile = dir.File("SQLErrors.txt");
  for (const char* text : {"SELECT * FROM TBLx; DELETE FROM TBLx", "SELECT 1 UNION SELECT 2"}) {
    TKwCustomQuery q(nullptr);
    q.SetWhereClause("SOC_ID=1");
    bool aborted = false;
    std::thread([&] {
      try {
        q.OpenQuery(TSqlText::Trusted(text));
      } catch (const EAbort&) {
        aborted = true;
      }
    }).join();
    EXPECT_TRUE(aborted) << text;
    EXPECT_FALSE(q.Active);
  }
  EXPECT_TRUE(Fake.Requests().empty());
  std::ifstream in(SqlErrorLogFile, std::ios::binary);
  std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("SQL Error 302:"), std::string::npos) << log;
  SqlErrorLogFile.clear();
}

TEST_F(QueryPaging, RefusedOpenShowsTheCutMessageAndAborts) {
  tavtest::TempDir dir;
  SqlErrorLogFile = dir.File("SQLErrors.txt");
  std::string error(150, 'e');
  Fake.Answer(KW_ERR_SERVER, [error](TKwMessage& a) { a.WriteString(error); });
  const TSqlText sql = "SELECT " + TSqlText::Trusted(std::string(120, 'x')) + " FROM t";
  bool aborted = false;
  TKwCustomQuery q(nullptr);
  q.SetName("QArt");
  // Off the user-interface thread the message goes to the SQL error log.
  std::thread([&] {
    try {
      q.OpenQuery(sql);
    } catch (const EAbort&) {
      aborted = true;
    }
  }).join();
  EXPECT_TRUE(aborted);
  EXPECT_FALSE(q.Active);
  EXPECT_EQ(q.State, dsInactive);
  std::ifstream in(SqlErrorLogFile, std::ios::binary);
  std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string expected = "SQL Error 903:\r\r" + std::string(100, 'e') + "\r" + std::string(50, 'e') + "\r\r\r" +
                         sql.Str().substr(0, 100) + "\r" + sql.Str().substr(100) + "\r\r\rFiche :";
  EXPECT_NE(log.find(expected), std::string::npos) << log;
  SqlErrorLogFile.clear();
}

// ---- buffer windows ------------------------------------------------------------------------

struct TWindowCase {
  bool Visual;
  int Go;           // row to go to
  int Loads;        // pages it loads (0 or 1)
  uint64_t FirstId; // first identifier asked for
  int Count;        // rows asked for
  int FirstRow;     // buffer start afterwards
  uint64_t AheadId = 0;  // first identifier of the next pages, asked for ahead (forward paging of a whole page)
};

TEST_F(QueryPaging, BufferWindowsOfForwardAndCentredPaging) {
  // 1000 rows, all identifiers at open; each case runs from the buffer the previous one left.
  const TWindowCase cases[] = {
      // forward: the buffer starts at the wanted row
      {false, 90, 0, 0, 0, 1},
      {false, 91, 1, 91, 90, 91, 181},
      {false, 180, 0, 0, 0, 91},
      {false, 50, 1, 50, 90, 50, 140},
      {false, 1000, 1, 1000, 1, 1000},
      {false, 999, 1, 999, 2, 999},
      {false, 1, 1, 1, 90, 1, 91},
      // centred: a page kept before the wanted row
      {true, 60, 0, 0, 0, 1},
      {true, 61, 1, 31, 90, 31},
      {true, 30, 1, 1, 90, 1},
      {true, 1000, 1, 911, 90, 911},
      {true, 930, 0, 0, 0, 911},
      {true, 910, 1, 850, 90, 850},
  };
  TQueryPeer peer(Fake);
  peer.Ids = SequentialIds(1000);
  for (bool visual : {false, true}) {
    auto q = Open(peer, visual);
    q->CheckAllReceived();
    ASSERT_EQ(q->RecCount, 1000);
    for (const TWindowCase& c : cases) {
      if (c.Visual != visual) continue;
      SCOPED_TRACE(testing::Message() << (visual ? "centred" : "forward") << " Go " << c.Go);
      peer.ClearLog();
      q->Go(c.Go);
      // The page asked for ahead reaches the peer while the query goes on.
      const size_t expected = c.Loads + (c.AheadId ? TKwClientSocket::kMaxAhead : 0);
      auto data = peer.DataRequests();
      for (int i = 0; i < 200 && data.size() < expected; ++i) {
        Sleep(10);
        data = peer.DataRequests();
      }
      ASSERT_EQ(data.size(), expected);
      if (c.Loads) {
        EXPECT_EQ(data[0].FirstId, c.FirstId);
        EXPECT_EQ(data[0].Count, c.Count);
        EXPECT_TRUE(data[0].Page);
      }
      for (size_t k = 0; c.AheadId && k < TKwClientSocket::kMaxAhead; ++k) {
        EXPECT_EQ(data[1 + k].FirstId, c.AheadId + 90 * k);
        EXPECT_EQ(data[1 + k].Count, 90);
      }
      EXPECT_EQ(q->FirstRow, c.FirstRow);
      EXPECT_EQ(q->CurrentRow, c.Go);
      EXPECT_EQ(NumAt(*q), std::to_string(c.Go));
    }
  }
}

TEST_F(QueryPaging, RowsSharingAnIdentifierAreAskedWithTheirOccurrence) {
  // Rows 89 to 92 carry identifier 500 (a joined result).
  TQueryPeer peer(Fake);
  peer.Ids = SequentialIds(300);
  for (int r = 89; r <= 92; ++r) peer.Ids[r - 1] = 500;
  const struct {
    int Go, Dup;
  } cases[] = {{91, 2}, {92, 3}, {89, 0}, {150, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Go);
    auto q = Open(peer, false);
    q->CheckAllReceived();
    q->Go(c.Go);
    if (c.Go > 90) {
      // The page's own request comes first, the next pages' asked ahead after it.
      auto data = peer.DataRequests();
      ASSERT_GE(data.size(), 1u);
      EXPECT_EQ(data[0].Dup, c.Dup);
    }
    // Each occurrence shows its own row.
    EXPECT_EQ(NumAt(*q), std::to_string(c.Go));
    q->Skip(1);
    EXPECT_EQ(NumAt(*q), std::to_string(c.Go + 1));
  }
}

TEST_F(QueryPaging, RowsAnsweredInAnotherOrderArePlacedByIdentifier) {
  TQueryPeer peer(Fake);
  peer.Ids = SequentialIds(200);
  peer.ReverseRows = true;
  for (bool visual : {false, true}) {
    auto q = Open(peer, visual);
    q->CheckAllReceived();
    for (int row : {1, 2, 90, 91, 150, 200, 120, 3})
      if (row <= q->RecCount) {
        q->Go(row);
        EXPECT_EQ(NumAt(*q), std::to_string(row)) << row;
        EXPECT_EQ(q->Field("ART_CODE")->GetAsString(), "C" + std::to_string(row));
        EXPECT_EQ(q->GetID(), static_cast<uint64_t>(row));
      }
  }
}

// ---- navigation ---------------------------------------------------------------------------------

TEST_F(QueryPaging, NavigationEventOrders) {
  TQueryPeer peer(Fake);
  peer.Ids = SequentialIds(200);
  const std::vector<std::string> scroll = {"BeforeScroll", "deClearMemo", "deRecordChange", "AfterScroll"};

  // The open.
  {
    TRecordingQuery q;
    q.QueryExec("SELECT * FROM TBLarticle");
    EXPECT_EQ(q.Log, (std::vector<std::string>{"BeforeOpen", "BeforeScroll", "deActiveChange", "AfterScroll",
                                                "AfterOpen", "OnStateChange"}));
    q.Log.clear();
    q.Close();
    EXPECT_EQ(q.Log, (std::vector<std::string>{"BeforeClose", "deActiveChange", "AfterClose"}));
    SkipAfterScrollEvent = true;
    q.Log.clear();
    q.QueryExec("SELECT * FROM TBLarticle");
    SkipAfterScrollEvent = false;
    EXPECT_EQ(q.Log, (std::vector<std::string>{"BeforeOpen", "BeforeScroll", "deActiveChange"}));
  }

  auto q = Open(peer, false);
  ASSERT_EQ(q->RecCount, 90);
  ASSERT_FALSE(q->AllReceived);
  struct Step {
    const char* What;
    std::function<void()> Move;
    int Row;
    std::vector<std::string> Log;
  };
  std::vector<std::string> countThenScroll = {"deCountChange"};
  countThenScroll.insert(countThenScroll.end(), scroll.begin(), scroll.end());
  const Step steps[] = {
      {"Go 5", [&] { q->Go(5); }, 5, scroll},
      {"Go 5 again", [&] { q->Go(5); }, 5, {}},
      {"Skip 2", [&] { q->Skip(2); }, 7, scroll},
      {"MoveBy -1", [&] { q->MoveBy(-1); }, 6, scroll},
      {"GoTop", [&] { q->GoTop(); }, 1, scroll},
      {"GoTop again", [&] { q->GoTop(); }, 1, {}},
      {"Skip -1 at the top", [&] { q->Skip(-1); }, 1, {}},
      // on or past the last known row: more identifiers first
      {"Go 90", [&] { q->Go(90); }, 90, countThenScroll},
      {"Skip 1", [&] { q->Skip(1); }, 91, scroll},
      {"GoBottom", [&] { q->GoBottom(); }, 200, countThenScroll},
      {"Skip 1 at the end", [&] { q->Skip(1); }, 200, {}},
      {"Skip -1 with Eof", [&] { q->Skip(-1); }, 200, {}},
      {"Skip -2", [&] { q->Skip(-2); }, 198, scroll},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.What);
    q->Log.clear();
    s.Move();
    EXPECT_EQ(q->CurrentRow, s.Row);
    EXPECT_EQ(q->Log, s.Log);
  }
  q->Go(200);
  q->Skip(1);
  EXPECT_TRUE(q->Eof);
  EXPECT_TRUE(q->IsLast());
  q->GoTop();
  q->Skip(-1);
  EXPECT_TRUE(q->Bof);
  EXPECT_TRUE(q->IsFirst());
}

TEST_F(QueryPaging, ClausesAndFiltersAreMergedIntoTheStatementSent) {
  struct Case {
    std::string Sql, Where, Order, Filter, Sent;
  };
  const Case cases[] = {
      {"SELECT * FROM TBLx WHERE A=1 ORDER BY B", "C=2", "D", "", "SELECT * FROM TBLx WHERE (A=1) AND (C=2) ORDER BY B,D"},
      {"SELECT * FROM TBLx", "", "", "F>3", "SELECT * FROM TBLx WHERE (F>3)"},
      {"SELECT a, COUNT(*) FROM TBLx GROUP BY a LIMIT 5", " \n C=2 \n", "", "F>3",
       "SELECT a, COUNT(*) FROM TBLx WHERE (C=2) AND (F>3) GROUP BY a LIMIT 5"},
      {"SELECT * FROM TBLx", "", "", "", "SELECT * FROM TBLx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Sql);
    TQueryPeer peer(Fake);
    peer.Ids = SequentialIds(1);
    TKwCustomQuery q(nullptr);
    q.SetWhereClause(c.Where);
    q.SetOrderClause(c.Order);
    q.FilterExpr = c.Filter;
    ASSERT_EQ(q.OpenQuery(TSqlText::Received(c.Sql)), 0);
    EXPECT_EQ(q.SqlText, c.Sql);
    auto reqs = Fake.Requests();
    size_t last = 0;
    for (size_t i = 0; i < reqs.size(); ++i)
      if (reqs[i].Code() == CS_QUERYFIRST) last = i;
    TKwMessage& open = reqs[last];
    open.ReadInteger();
    open.ReadInteger();
    open.ReadID();
    open.ReadBoolean();
    open.ReadBoolean();
    EXPECT_EQ(open.ReadString(), c.Sent);
  }
}

TEST_F(QueryPaging, AHandlerRunningIsNotEnteredAgainAndSuspendsValidation) {
  TQueryPeer peer(Fake);
  peer.Ids = SequentialIds(20);
  TKwCustomQuery q(nullptr);
  ASSERT_EQ(q.OpenQuery("SELECT * FROM TBLarticle"), 0);
  int calls = 0;
  bool inHandler = false;
  q.AfterScroll = [&](TKwCustomQuery* Sender) {
    ++calls;
    inHandler = InEventHandler;
    Sender->Go(Sender->CurrentRow + 1);  // moves, but its AfterScroll is refused
  };
  q.Go(5);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(inHandler);
  EXPECT_FALSE(InEventHandler);
  EXPECT_EQ(q.CurrentRow, 6);
  q.AfterScroll = [](TKwCustomQuery*) { throw EAbort("stop"); };
  EXPECT_THROW(q.Go(1), EAbort);
  EXPECT_FALSE(InEventHandler);
  q.AfterScroll = [&](TKwCustomQuery*) { ++calls; };
  q.Go(2);  // the failed handler left the running list
  EXPECT_EQ(calls, 2);
}

TEST_F(QueryPaging, SeekFetchesIdentifiersInBlocksUntilItFindsTheRow) {
  TQueryPeer peer(Fake);
  peer.Ids = SequentialIds(2600);
  auto q = Open(peer, false);
  ASSERT_EQ(q->RecCount, 90);
  EXPECT_TRUE(q->Seek("ART_NUM=2500"));
  EXPECT_EQ(peer.NextCounts(), (std::vector<int>{1000, 1000, 1000}));
  EXPECT_EQ(q->CurrentRow, 2500);
  EXPECT_EQ(NumAt(*q), "2500");
  EXPECT_EQ(q->Log.front(), "deCountChange");
  EXPECT_FALSE(q->Seek("ART_NUM=99999"));
  EXPECT_EQ(q->CurrentRow, 2500);
  auto reqs = Fake.Requests();
  // The condition is qualified with the table name.
  bool qualified = false;
  for (auto& r : reqs)
    if (r.Code() == CS_QUERYLOCATE) {
      r.ReadInteger();
      qualified = r.ReadString() == "TBLarticle.ART_NUM=2500";
      break;
    }
  EXPECT_TRUE(qualified);
  EXPECT_TRUE(q->Exists("ART_NUM=3"));
  EXPECT_FALSE(q->Exists("ART_NUM=0"));

  // The initial seek of an open.
  TKwCustomQuery q2(nullptr);
  ASSERT_EQ(q2.OpenQuery("SELECT * FROM TBLarticle", "ART_NUM=40"), 0);
  EXPECT_EQ(q2.CurrentRow, 40);
  EXPECT_EQ(NumAt(q2), "40");
}

TEST_F(QueryPaging, PageSizeOnlyGrowsAndReloadsAroundTheCurrentRow) {
  TQueryPeer peer(Fake);
  peer.Ids = SequentialIds(500);
  auto q = Open(peer, false);
  q->Go(40);
  q->SetPageSize(20);
  EXPECT_EQ(q->PageSize, 30);
  EXPECT_TRUE(peer.DataRequests().empty());
  q->SetPageSize(50);
  EXPECT_EQ(q->PageSize, 50);
  EXPECT_EQ(q->Capacity, 150);
  EXPECT_GE(q->RecCount, 150);
  auto data = peer.DataRequests();
  ASSERT_EQ(data.size(), 1u);
  EXPECT_EQ(data[0].FirstId, 40u);
  EXPECT_EQ(data[0].Count, 150);
  EXPECT_EQ(NumAt(*q), "40");
  q->Go(189);
  EXPECT_EQ(NumAt(*q), "189");
  EXPECT_EQ(peer.DataRequests().size(), 1u);
}

TEST_F(QueryPaging, ReReadAsksForTheCurrentRowAlone) {
  TQueryPeer peer(Fake);
  peer.Ids = SequentialIds(100);
  for (int r = 10; r <= 12; ++r) peer.Ids[r - 1] = 77;
  auto q = Open(peer, false);
  q->Go(12);
  peer.ClearLog();
  q->Log.clear();
  EXPECT_TRUE(q->ReRead());
  auto data = peer.DataRequests();
  ASSERT_EQ(data.size(), 1u);
  EXPECT_FALSE(data[0].Page);
  EXPECT_EQ(data[0].Count, 1);
  EXPECT_EQ(data[0].FirstId, 77u);
  EXPECT_EQ(data[0].Dup, 2);
  EXPECT_EQ(NumAt(*q), "12");
  EXPECT_EQ(q->Log, (std::vector<std::string>{"deClearMemo", "deRecordChange", "AfterScroll"}));
}

TEST_F(QueryPaging, IdleFetcherCompletesAPartialQuery) {
  TQueryPeer peer(Fake);
  peer.Ids = SequentialIds(70000);
  auto q = Open(peer, false);
  ASSERT_FALSE(q->AllReceived);
  EXPECT_EQ(IdleQueryCount(), 1);
  for (int i = 0; i < 500 && !q->AllReceived; ++i) CheckSynchronize(20);
  EXPECT_TRUE(q->AllReceived);
  EXPECT_EQ(q->RecCount, 70000);
  EXPECT_EQ(peer.NextCounts().front(), 30000);
  for (int i = 0; i < 50 && IdleQueryCount() > 0; ++i) CheckSynchronize(20);
  EXPECT_EQ(IdleQueryCount(), 0);
  // A closed query leaves the fetcher at once.
  auto q2 = Open(peer, false);
  EXPECT_EQ(IdleQueryCount(), 1);
  q2->Close();
  EXPECT_EQ(IdleQueryCount(), 0);
}

}  // namespace
