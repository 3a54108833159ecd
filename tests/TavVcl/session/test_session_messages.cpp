#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "FakeServer.h"
#include "TavVcl/server/KwLogin2.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/Exceptions.h"

namespace {

class SessionMessages : public ::testing::Test {
protected:
  void SetUp() override {
    Session = std::make_unique<TKwSession>(nullptr, Fake.Client());
    FDesignSession = Session.get();
    LOGIN_TAVUSER = "DUPONT";
  }
  void TearDown() override { Session.reset(); }
  TFakeServer Fake;
  std::unique_ptr<TKwSession> Session;
};

TEST_F(SessionMessages, StringLocksSendTheNameAndReadTheHolderOnRefusal) {
  struct Case {
    int Code;
    bool (TKwSession::*Method)(const std::string&, std::string&);
  };
  const Case cases[] = {{CS_LOCKSTRING, &TKwSession::LockString},
                        {CS_UNLOCKSTRING, &TKwSession::UnlockString},
                        {CS_TESTLOCK, &TKwSession::TestString},
                        {CS_UNLOCKSTRINGEX, &TKwSession::UnlockStringEx}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Code);
    Fake.Answer(0, [](TKwMessage& a) { a.WriteBoolean(true); });
    Fake.Answer(0, [](TKwMessage& a) {
      a.WriteBoolean(false);
      a.WriteString("MARTIN");
    });
    Fake.Answer(KW_ERR_SERVER, [](TKwMessage& a) { a.WriteString("panne"); });
    std::string holder = "old";
    EXPECT_TRUE((Session.get()->*c.Method)("ART:12", holder));
    EXPECT_EQ(holder, "");
    EXPECT_FALSE((Session.get()->*c.Method)("ART:12", holder));
    EXPECT_EQ(holder, "MARTIN");
    EXPECT_FALSE((Session.get()->*c.Method)("ART:12", holder));
    EXPECT_EQ(holder, "");
    auto reqs = Fake.Requests();
    ASSERT_GE(reqs.size(), 3u);
    auto& last = reqs[reqs.size() - 1];
    EXPECT_EQ(last.Code(), c.Code);
    EXPECT_EQ(last.ReadString(), "ART:12");
    EXPECT_TRUE(last.Eof());
  }
}

TEST_F(SessionMessages, StringLockListsSendTheCountAndNamesAndReadTheHolderOnRefusal) {
  using TListMethod = bool (TKwSession::*)(const std::vector<std::string>&, std::string&);
  for (const auto& [code, method] :
       {std::pair<int, TListMethod>{CS_LOCKSTRINGS, &TKwSession::LockStrings},
        std::pair<int, TListMethod>{CS_UNLOCKSTRINGS, &TKwSession::UnlockStrings}}) {
    SCOPED_TRACE(code);
    Fake.Answer(0, [](TKwMessage& a) { a.WriteBoolean(true); });
    Fake.Answer(0, [](TKwMessage& a) {
      a.WriteBoolean(false);
      a.WriteString("MARTIN");
    });
    std::string holder = "old";
    EXPECT_TRUE((Session.get()->*method)({"ART:12", "ART:13"}, holder));
    EXPECT_EQ(holder, "");
    EXPECT_FALSE((Session.get()->*method)({"ART:12", "ART:13"}, holder));
    EXPECT_EQ(holder, "MARTIN");
    auto reqs = Fake.Requests();
    ASSERT_GE(reqs.size(), 2u);
    auto& last = reqs[reqs.size() - 1];
    EXPECT_EQ(last.Code(), code);
    EXPECT_EQ(last.ReadInteger(), 2);
    EXPECT_EQ(last.ReadString(), "ART:12");
    EXPECT_EQ(last.ReadString(), "ART:13");
    EXPECT_TRUE(last.Eof());
  }
}

TEST(SessionServices, WithoutASessionEachServiceRaises) {
  TKwSession* saved = std::exchange(FDesignSession, nullptr);
  std::string holder;
  const std::function<void()> calls[] = {
      [&] { LockString("ART:12", holder); },   [&] { UnlockString("ART:12", holder); },
      [&] { UnlockStringEx("ART:12", holder); }, [&] { TestString("ART:12", holder); },
      [] { SetUserVar("COULEUR", "bleu"); },     [] { GetUserVar("COULEUR", "rouge"); },
      [] { GetUsers(); },                        [] { DelUser("MARTIN"); },
  };
  for (const auto& call : calls) {
    try {
      call();
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), "KwSession: no session");
    }
  }
  FDesignSession = saved;
}

TEST_F(SessionMessages, UserVariablesCarryTheLoggedInUserAndFallBackToTheDefault) {
  Fake.Answer(0);
  EXPECT_EQ(SetUserVar("COULEUR", "bleu"), 0);
  Fake.Answer(0, [](TKwMessage& a) { a.WriteString(""); });
  EXPECT_EQ(GetUserVar("COULEUR", "rouge"), "");
  Fake.Answer(KW_ERR_SERVER, [](TKwMessage& a) { a.WriteString("panne"); });
  EXPECT_EQ(GetUserVar("COULEUR", "rouge"), "rouge");
  auto reqs = Fake.Requests();
  ASSERT_EQ(reqs.size(), 3u);
  EXPECT_EQ(reqs[0].Code(), CS_SETUSERVAR);
  EXPECT_EQ(reqs[0].ReadString(), "DUPONT");
  EXPECT_EQ(reqs[0].ReadString(), "COULEUR");
  EXPECT_EQ(reqs[0].ReadString(), "bleu");
  EXPECT_EQ(reqs[1].Code(), CS_GETUSERVAR);
  EXPECT_EQ(reqs[1].ReadString(), "DUPONT");
  EXPECT_EQ(reqs[1].ReadString(), "COULEUR");
  EXPECT_TRUE(reqs[1].Eof());
}

TEST_F(SessionMessages, UserAdministration) {
  Fake.Answer(0);
  Fake.Answer(0);
  Fake.Answer(0);
  Fake.Answer(0, [](TKwMessage& a) { a.WriteString("DUPONT|MARTIN|DURAND"); });
  Fake.Answer(KW_ERR_NOTLOGGED, [](TKwMessage& a) { a.WriteString("non"); });
  EXPECT_EQ(AddUser("a", "b", "c", "d", true, "X~Y~Z"), 0);
  EXPECT_EQ(UpdateUser("a", "b", "c", "d", false, "X"), 0);
  EXPECT_EQ(DelUser("MARTIN"), 0);
  auto users = GetUsers();
  ASSERT_TRUE(users);
  ASSERT_EQ(users->Count(), 3);
  EXPECT_EQ(users->Get(1), "MARTIN");
  EXPECT_EQ(GetUsers(), nullptr);

  auto reqs = Fake.Requests();
  ASSERT_EQ(reqs.size(), 5u);
  for (int i : {0, 1}) {
    auto& r = reqs[i];
    EXPECT_EQ(r.Code(), i == 0 ? CS_ADDUSER : CS_UPDATEUSER);
    for (const char* t : {"a", "b", "c", "d"}) EXPECT_EQ(r.ReadString(), t);
    EXPECT_EQ(r.ReadBoolean(), i == 0);
    EXPECT_FALSE(r.ReadBoolean());
    EXPECT_EQ(r.ReadString(), i == 0 ? std::string("X\x06Y\x06Z") : std::string("X"));
    EXPECT_TRUE(r.Eof());
  }
  EXPECT_EQ(reqs[2].Code(), CS_DELUSER);
  EXPECT_EQ(reqs[2].ReadString(), "MARTIN");
  EXPECT_EQ(reqs[3].Code(), CS_GETUSERS);
  EXPECT_TRUE(reqs[3].Eof());
}

TEST_F(SessionMessages, TestMessageAndProjectList) {
  EXPECT_GE(TestMsg(0, 2), 0);
  EXPECT_GE(TestMsg(5, 0), 0);
  EXPECT_TRUE(Session->UpdateProjectList());
  auto reqs = Fake.Requests();
  ASSERT_EQ(reqs.size(), 3u);
  EXPECT_EQ(reqs[0].Code(), CS_TESTMSG);
  EXPECT_EQ(reqs[0].ReadString(), "");
  EXPECT_EQ(reqs[2].Code(), CS_UPDATEPRJLST);
  EXPECT_TRUE(reqs[2].Eof());

  Fake.Answer(0);
  Fake.Answer(KW_ERR_SERVER, [](TKwMessage& a) { a.WriteString("panne"); });
  EXPECT_EQ(TestMsg(3, 5), -1);
  reqs = Fake.Requests();
  ASSERT_EQ(reqs.size(), 5u);  // stopped at the failing one
  EXPECT_EQ(reqs[4].ReadString(), "XXX");
}

}  // namespace
