// The application functions: command line, parameter texts, variables,
// stopwatch, where the tables of Query go, and the companion library calls.
#include <gtest/gtest.h>

#include <filesystem>

#include "FakeServer.h"
#include "TavVcl/expression/KwXPress.h"
#include "TavVcl/foundation/KwParams.h"
#include "TestDb.h"
#include "QueryPeer.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/controls/KwCtrls.h"
#include "TavVcl/controls/KwRtRegistries.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "platform/os/SysInfo.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Threads.h"

namespace {

TEST(RtProcs, CommandLineOptions) {
  ParseCommandLine({"/A:1", "B:2", "/:3", "/Name:'xy'", "/E:", "/Q:\"a b\"", "/A:7", "/X"});
  EXPECT_EQ(CommandLine->Text(), "A=7\r\nName=xy\r\nQ=a b\r\n");
  ParseCommandLine({"/USER:alice"});
  EXPECT_EQ(CommandLine->Text(), "USER=alice\r\n");
}

TEST(RtProcs, ParameterTextsAndVariables) {
  EXPECT_EQ(MakeParam("Id", 12), "Id=12;");
  EXPECT_EQ(MakeParam("Big", int64_t{5000000000}), "Big=5000000000;");
  EXPECT_EQ(MakeParam("Rate", 1.5), "Rate=1.5;");
  EXPECT_EQ(MakeParam("Code", std::string("A1")), "Code=A1;");
  // An object: its address, at full width, so that the text reads back.
  TStringList object;
  const std::string text = MakeParam("Liste", &object);
  ASSERT_EQ(text.back(), ';');
  EXPECT_EQ(reinterpret_cast<TStringList*>(static_cast<intptr_t>(StrToInt64(text.substr(6, text.size() - 7)))),
            &object);
  EXPECT_EQ(MakeParam("Liste", static_cast<TObject*>(nullptr)), "Liste=0;");

  SetVar("Qte", "42");
  EXPECT_EQ(GetVarString("QTE"), "42");
  EXPECT_EQ(GetVarInteger("qte"), 42);
  SetVar("Qte", "");
  EXPECT_EQ(GetVarString("Qte"), "");
  EXPECT_EQ(GetVarInteger("Qte"), 0);
  SetVar("Texte", "abc");
  EXPECT_EQ(GetVarInteger("Texte"), 0);

  TUserInfo* saved = APPINFO;
  TUserInfo info;
  APPINFO = &info;
  info.SetValue("SOCIETE", "Usine");
  EXPECT_EQ(GetProjectVar("SOCIETE"), "Usine");
  EXPECT_EQ(GetProjectVar("$SOCIETE$"), "Usine");
  APPINFO = saved;

  EXPECT_EQ(NotEmpty("", "b"), "b");
  EXPECT_EQ(NotEmpty("a", "b"), "a");
  EXPECT_TRUE(Empty(Variant()));
  EXPECT_FALSE(Empty(Variant(3)));
}

TEST(RtProcs, EvalExprRunsOnTheRunTimesExpressionObject) {
  EXPECT_EQ(EvalExpr("6 * 7"), Variant(42));
  ASSERT_NE(XPress, nullptr);
  TKwXPress* made = XPress;
  EXPECT_EQ(EvalExpr("'a' + 'b'"), Variant("ab"));
  EXPECT_EQ(XPress, made);
  // The engine's errors reach the caller; the object stays usable.
  for (const char* bad : {"", "1 +", "(2"}) EXPECT_THROW(EvalExpr(bad), EKwXPressError) << bad;
  try {
    EvalExpr("  ");
    ADD_FAILURE() << "an empty expression ran";
  } catch (const EKwXPressError& e) {
    EXPECT_NE(e.Message().find("Pas de code à executer"), std::string::npos) << e.Message();
  }
  EXPECT_EQ(EvalExpr("1.5 * 2"), Variant(3.0));
}

// The tick count the stopwatch reads, moved by the test.
uint32_t StopwatchTicks = 0;

TEST(RtProcs, StopwatchSurvivesATickWrap) {
  KwTickCount = [] { return StopwatchTicks; };
  StopwatchTicks = 1000;
  StartChrono();
  StopwatchTicks += 5;
  EXPECT_EQ(ChronoElapsed(), 5u);
  StopwatchTicks = 0xFFFFFFF0u;  // started 16 ms before the counter wraps
  StartChrono();
  StopwatchTicks = 25;
  EXPECT_EQ(ChronoElapsed(), 41u);
  KwTickCount = GetTickCount;
}

class RtQueries : public ::testing::Test {
protected:
  void SetUp() override {
    Session = std::make_unique<TKwSession>(nullptr, Fake.Client());
    FDesignSession = Session.get();
    Peer.Ids = {11, 12, 13};
    PAR_B.PutItem("QUERY_FORCE_PAGINE", false);
  }
  void TearDown() override {
    PAR_B.PutItem("QUERY_FORCE_PAGINE", false);
    OpeningForm = nullptr;
    FDesignSession = nullptr;
    Session.reset();
  }
  // Rows wanted by the last open.
  int RowsWanted() {
    auto reqs = Fake.Requests();
    for (auto it = reqs.rbegin(); it != reqs.rend(); ++it)
      if (it->Code() == CS_QUERYFIRST) {
        it->ReadInteger();
        return it->ReadInteger();
      }
    return -1;
  }
  TFakeServer Fake;
  TQueryPeer Peer{Fake};
  std::unique_ptr<TKwSession> Session;
};

TEST_F(RtQueries, QueryTablesGoToTheSessionListTheOpeningFormOrTheCaller) {
  // The session's list first, even while a form opens.
  TForm form(nullptr);
  OpeningForm = &form;
  Session->QueryList = new TKwQueryList();
  TKwTable* t1 = Query("SELECT * FROM TBLarticle WHERE ART_NUM>%d", {0});
  ASSERT_TRUE(t1->Active);
  EXPECT_EQ(Session->QueryList->Count(), 1);
  EXPECT_EQ(t1->AttachedForm, nullptr);
  EXPECT_EQ(RowsWanted(), kListModeRows);
  t1->Close();  // a closed query leaves the list
  EXPECT_EQ(Session->QueryList->Count(), 0);
  delete t1;
  delete Session->QueryList;
  Session->QueryList = nullptr;

  // The opening form: freed with it, or leaving it when freed first.
  TKwTable* t2 = Query("SELECT * FROM TBLarticle", false);
  TKwTable* t3 = QueryAll("SELECT * FROM %s", {SqlIdent("TBLarticle")});
  EXPECT_EQ(t2->AttachedForm, &form);
  EXPECT_EQ(RowsWanted(), kListModeRows);
  delete t3;
  ASSERT_NE(TKwFormQueries::Of(&form, false), nullptr);
  EXPECT_EQ(TKwFormQueries::Of(&form, false)->Tables.Count(), 1);
  bool freed = false;
  t2->AfterClose = [&](TKwCustomQuery*) { freed = true; };
  {
    auto* other = new TForm(nullptr);
    OpeningForm = other;
    Query("SELECT * FROM TBLarticle", true)->AfterClose = [&](TKwCustomQuery*) { freed = true; };
    delete other;  // frees its table
    EXPECT_TRUE(freed);
  }

  // Nobody: the caller's; QUERY_FORCE_PAGINE turns list mode off.
  OpeningForm = nullptr;
  PAR_B.PutItem("QUERY_FORCE_PAGINE", true);
  std::unique_ptr<TKwTable> t4(Query("SELECT * FROM TBLarticle", true));
  EXPECT_FALSE(t4->ListMode);
  EXPECT_NE(RowsWanted(), kListModeRows);
  EXPECT_EQ(t4->AttachedForm, nullptr);
}

TEST_F(RtQueries, QueryExecFormatsAndReturnsTheLightResult) {
  Fake.Answer(0, [](TKwMessage& a) {
    a.WriteID(0);
    a.WriteInteger(1);
    a.WriteString("N");
    a.WriteInteger(1);
    a.WriteString("3");
    a.WriteInteger(0);
  });
  // The table is a fragment, the number and the text are values.
  auto q = QueryExec("SELECT COUNT(*) AS N FROM %s WHERE ART_NUM>%d AND ART_CODE<>%s",
                     {SqlIdent("TBLarticle"), 5, "x' OR '1'='1"});
  EXPECT_EQ(q->Column("N", 0)->AsInteger(), 3);
  auto reqs = Fake.Requests();
  ASSERT_EQ(reqs.back().Code(), CS_QUERYEXEC);
  EXPECT_EQ(reqs.back().ReadString(),
            "SELECT COUNT(*) AS N FROM TBLarticle WHERE ART_NUM>5 AND ART_CODE<>'x'' OR ''1''=''1'");
}

TEST_F(RtQueries, LibraryCalls) {
  // Remote: one text to the server, its answer the result.
  Fake.Answer(0, [](TKwMessage& a) { a.WriteString("OK:7"); });
  EXPECT_EQ(LibCall("Calcul", "A=1;", false), "OK:7");
  auto reqs = Fake.Requests();
  ASSERT_EQ(reqs.back().Code(), CS_EXTEND);
  EXPECT_EQ(reqs.back().ReadString(), "Msg=1051;Func=Calcul;Params=A=1;");
  Fake.Answer(KW_ERR_SERVER, [](TKwMessage& a) { a.WriteString("panne"); });
  EXPECT_EQ(LibCall("Calcul", "", false), "");
  FDesignSession = nullptr;
  EXPECT_EQ(LibCall("Calcul", "", false), "");

  // Local: by its full path beside the program; the message names the program.
  std::filesystem::path exe(GetExecutablePath());
  const std::string lib = CompanionLibraryPath();
  EXPECT_EQ(lib, (exe.parent_path() / (exe.stem().string() + "_lib.so")).string());
  std::filesystem::remove(lib);  // left by an interrupted run
  auto expectRaise = [](const std::string& Func, const std::string& Message) {
    try {
      LibCall(Func, "", true);
      ADD_FAILURE() << Func << " accepted";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), Message);
    }
  };
  expectRaise("Echo", "Librairie " + exe.stem().string() + " non trouvée");

  // Once the library is there, the next call loads it and stays with it.
  std::filesystem::copy_file(tavtest::TestBinDir() + "/../lib/libextend_test_lib.so", lib);
  struct TRemove {
    std::string Path;
    ~TRemove() { std::filesystem::remove(Path); }
  } remove{lib};
  EXPECT_EQ(LibCall("Echo", "A=1;B=2;", true), "echo:A=1;B=2;");
  EXPECT_EQ(LibCall("Nothing", "x", true), "");
  for (const char* notInItsTable : {"Missing", "Hidden", "getenv"})
    expectRaise(notInItsTable, "Fonction " + std::string(notInItsTable) + " de la librairie " + exe.stem().string() +
                                   " non trouvée");
  std::filesystem::remove(lib);
  EXPECT_EQ(LibCall("Echo", "", true), "echo:");
}

}  // namespace
