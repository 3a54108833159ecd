// The server's housekeeping messages between real clients on loopback.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "FixedClock.h"
#include "ServerFixture.h"
#include "TavVcl/server/KwClientTasks.h"
#include "TavVcl/server/KwDicoObjects.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "TestDb.h"
#include <filesystem>
#include <fstream>

using srvtest::ServerTest;

namespace {

using Housekeeping = ServerTest;

void SetTask(TKwClientSocket& C, const std::string& Command, const std::string& Recipient, int Delay,
             const std::string& Text) {
  C.PrepareMessage(CS_SETTASK);
  C.WriteString(Command);
  C.WriteString(Recipient);
  C.WriteInteger(Delay);
  C.WriteString(Text);
  ASSERT_EQ(C.SendMessage(), 0);
}

TEST_F(Housekeeping, AdministrationNeedsALoggedInConnection) {
  auto anonymous = Connect();
  for (int32_t code : {CS_CONNECTINFO, CS_SETTASK, CS_FORCEDISCONNECT, CS_DELETELOGFILE, CS_GETTASKS, CS_UNLOCKSTRINGEX,
                       CS_CLEARCACHE}) {
    anonymous->PrepareMessage(code);
    anonymous->WriteString("ACCEPTCNX");
    anonymous->WriteString("FALSE");
    EXPECT_EQ(anonymous->SendMessage(), KW_ERR_NOTLOGGED) << code;
    EXPECT_FALSE(anonymous->ReadString().empty());
  }
  EXPECT_TRUE(AcceptCnx.load());
}

TEST_F(Housekeeping, ConnectionManagementNeedsAnAdministrator) {
  auto admin = Connect("ADMIN");
  auto user = Connect("DUPONT");
  ServerStringLocks().AddUnique("FRMarticle", ThreadOf(*admin));
  ServerStringLocks().AddUnique("FRMclient", ThreadOf(*user));
  auto send = [](TKwClientSocket& C, int32_t Code, const std::string& Text) {
    C.PrepareMessage(Code);
    if (Code != CS_CONNECTINFO) C.WriteString(Text);
    return C.SendMessage();
  };
  EXPECT_EQ(send(*user, CS_CONNECTINFO, ""), KW_ERR_NOTALLOWED);
  EXPECT_EQ(send(*user, CS_FORCEDISCONNECT, admin->ConnectionId()), KW_ERR_NOTALLOWED);
  // Closing the server to new connections, tasks for other users and the
  // server's log likewise.
  bool logDeleted = false;
  ServerDeleteLogFile = [&] { return logDeleted = true; };
  user->PrepareMessage(CS_SETTASK);
  user->WriteString("ACCEPTCNX");
  user->WriteString("FALSE");
  EXPECT_EQ(user->SendMessage(), KW_ERR_NOTALLOWED);
  EXPECT_TRUE(AcceptCnx.load());
  user->PrepareMessage(CS_SETTASK);
  user->WriteString("QUIT");
  user->WriteString("*");
  user->WriteInteger(0);
  user->WriteString("");
  EXPECT_EQ(user->SendMessage(), KW_ERR_NOTALLOWED);
  user->PrepareMessage(CS_DELETELOGFILE);
  EXPECT_EQ(user->SendMessage(), KW_ERR_NOTALLOWED);
  EXPECT_FALSE(logDeleted);
  ServerDeleteLogFile = nullptr;
  // Releasing a lock whoever holds it, even its own (a plain user frees
  // its own locks with CS_UNLOCKSTRING).
  EXPECT_EQ(send(*user, CS_UNLOCKSTRINGEX, "FRMarticle"), KW_ERR_NOTALLOWED);
  EXPECT_NE(ServerStringLocks().TestUnique("FRMarticle", nullptr), nullptr);
  EXPECT_EQ(send(*user, CS_UNLOCKSTRINGEX, "FRMclient"), KW_ERR_NOTALLOWED);
  EXPECT_NE(ServerStringLocks().TestUnique("FRMclient", nullptr), nullptr);
  EXPECT_EQ(send(*user, CS_UNLOCKSTRING, "FRMclient"), 0);
  EXPECT_EQ(ServerStringLocks().TestUnique("FRMclient", nullptr), nullptr);
  // The project's object cache, the database test and the re-index.
  for (int32_t code : {CS_CLEARCACHE, CS_TESTDBA, CS_CLEARPROJECT}) {
    user->PrepareMessage(code);
    EXPECT_EQ(user->SendMessage(), KW_ERR_NOTALLOWED) << code;
  }
  // Any lock for an administrator.
  ServerStringLocks().AddUnique("FRMclient", ThreadOf(*user));
  EXPECT_EQ(send(*admin, CS_UNLOCKSTRINGEX, "FRMclient"), 0);
  EXPECT_EQ(ServerStringLocks().TestUnique("FRMclient", nullptr), nullptr);
  EXPECT_EQ(send(*admin, CS_UNLOCKSTRINGEX, "FRMarticle"), 0);
  EXPECT_EQ(send(*admin, CS_CONNECTINFO, ""), 0);
  EXPECT_EQ(Server->Threads().Count(), 2);
}

TEST_F(Housekeeping, ConnectCountCountsTwoClients) {
  auto a = Connect();
  auto b = Connect();
  a->PrepareMessage(CS_CONNECTCOUNT);
  ASSERT_EQ(a->SendMessage(), 0);
  EXPECT_EQ(a->ReadInteger(), 2);
  b.reset();
  ASSERT_TRUE(WaitUntil([&] { return Server->Threads().Count() == 1; }));
  a->PrepareMessage(CS_CONNECTCOUNT);
  ASSERT_EQ(a->SendMessage(), 0);
  EXPECT_EQ(a->ReadInteger(), 1);
}

TEST_F(Housekeeping, AcceptCnxFalseRefusesTheNextConnection) {
  auto admin = Connect("ADMIN");
  admin->PrepareMessage(CS_SETTASK);
  admin->WriteString("acceptcnx");
  admin->WriteString("FALSE");
  ASSERT_EQ(admin->SendMessage(), 0);
  // The count tells the state as well.
  admin->PrepareMessage(CS_CONNECTCOUNT);
  ASSERT_EQ(admin->SendMessage(), 0);
  EXPECT_EQ(admin->ReadInteger(), 1);
  EXPECT_FALSE(admin->ReadBoolean());

  TKwClientSocket refused;
  refused.Host = "127.0.0.1";
  refused.Port = Server->BoundPort();
  EXPECT_EQ(ConnectToRereviru(&refused, "Project"), KW_ERR_REFUSED);
  EXPECT_FALSE(refused.Connected());
  ASSERT_TRUE(WaitUntil([&] { return Server->Threads().Count() == 1; }));

  admin->PrepareMessage(CS_SETTASK);
  admin->WriteString("ACCEPTCNX");
  admin->WriteString("true");
  ASSERT_EQ(admin->SendMessage(), 0);
  EXPECT_EQ(ConnectToRereviru(&refused, "Project"), 0);
}

TEST_F(Housekeeping, ConnectInfoDescribesEveryConnection) {
  auto admin = Connect("ADMIN");
  auto other = Connect("DUPONT");
  ServerStringLocks().AddUnique("FRMarticle", ThreadOf(*other));
  admin->PrepareMessage(CS_CONNECTINFO);
  ASSERT_EQ(admin->SendMessage(), 0);
  ASSERT_EQ(admin->ReadInteger(), 2);
  bool seenOther = false;
  for (int i = 0; i < 2; ++i) {
    std::string id = admin->ReadString();
    std::string user = admin->ReadString();
    EXPECT_EQ(admin->ReadString(), "PROJECT");
    EXPECT_EQ(admin->ReadString(), "MVPROD");
    EXPECT_FALSE(admin->ReadString().empty());  // host name
    EXPECT_EQ(admin->ReadString(), "127.0.0.1");
    double since = admin->ReadDouble();
    double last = admin->ReadDouble();
    EXPECT_GE(last, since);
    std::string login = admin->ReadString();
    EXPECT_EQ(admin->ReadInteger(), 0);  // no open query
    int locks = admin->ReadInteger();
    std::vector<std::string> held;
    for (int k = 0; k < locks; ++k) held.push_back(admin->ReadString());
    if (id == other->ConnectionId()) {
      seenOther = true;
      EXPECT_EQ(user, "User DUPONT");
      EXPECT_EQ(login, "DUPONT_login");
      EXPECT_EQ(held, std::vector<std::string>{"FRMARTICLE"});
    } else {
      EXPECT_EQ(id, admin->ConnectionId());
      EXPECT_TRUE(held.empty());
    }
  }
  EXPECT_TRUE(seenOther);
  // A connection's string locks go with it.
  other.reset();
  ASSERT_TRUE(WaitUntil([&] { return Server->Threads().Count() == 1; }));
  EXPECT_EQ(ServerStringLocks().TestUnique("FRMarticle", nullptr), nullptr);
}

TEST_F(Housekeeping, ForceDisconnectDropsItsTarget) {
  auto admin = Connect("ADMIN");
  auto target = Connect("DUPONT");
  std::atomic<int> lost{0};
  target->OnConnectionLost = [&](TKwClientSocket*) { ++lost; };
  admin->PrepareMessage(CS_FORCEDISCONNECT);
  admin->WriteString(target->ConnectionId());
  ASSERT_EQ(admin->SendMessage(), 0);
  ASSERT_TRUE(WaitUntil([&] { return lost.load() == 1; }));
  target->PrepareMessage(CS_TESTMSG);
  EXPECT_EQ(target->SendMessage(), KW_ERR_CONNECTIONLOST);
  ASSERT_TRUE(WaitUntil([&] { return Server->Threads().Count() == 1; }));

  admin->PrepareMessage(CS_FORCEDISCONNECT);
  admin->WriteString("NOSUCHID");
  EXPECT_EQ(admin->SendMessage(), KW_ERR_NOTFOUND);
  EXPECT_EQ(admin->ReadString(), "Connexion NOSUCHID introuvable");
}

TEST_F(Housekeeping, AShowMessageToAllReachesTheOthersPollAndExpires) {
  auto sender = Connect("ADMIN");
  auto dupont = Connect("DUPONT");
  auto martin = Connect("MARTIN");
  TKwTaskPoller dupontPoll(dupont.get()), martinPoll(martin.get()), senderPoll(sender.get());
  std::vector<TKwTask> tasks;

  SetTask(*sender, "SHOWMESSAGE", "*", 60, "Redémarrage à midi");
  ASSERT_EQ(dupontPoll.PollNow(tasks), 0);
  ASSERT_EQ(tasks.size(), 1u);
  EXPECT_EQ(tasks[0].Command, "SHOWMESSAGE");
  EXPECT_EQ(tasks[0].Sender, "User ADMIN");
  EXPECT_EQ(tasks[0].Text, "Redémarrage à midi");
  ASSERT_EQ(dupontPoll.PollNow(tasks), 0);
  EXPECT_TRUE(tasks.empty());  // handed out once
  ASSERT_EQ(senderPoll.PollNow(tasks), 0);
  EXPECT_TRUE(tasks.empty());  // not to its sender

  // Addressed to one user, case ignored.
  SetTask(*sender, "QUIT", "martin", 60, "Fin");
  ASSERT_EQ(dupontPoll.PollNow(tasks), 0);
  EXPECT_TRUE(tasks.empty());
  ASSERT_EQ(martinPoll.PollNow(tasks), 0);
  ASSERT_EQ(tasks.size(), 2u);  // the message to all, then the stop
  EXPECT_EQ(tasks[1].Command, "QUIT");
  EXPECT_EQ(tasks[1].Sender, "");

  // Past its delay a task is dropped: one second, then two on the clock.
  tavtest::FixedClock clock(EncodeDateTime(2027, 3, 31, 23, 59, 59, 0));
  SetTask(*sender, "SHOWMESSAGE", "*", 1, "Trop tard");
  clock.Set(EncodeDateTime(2027, 4, 1, 0, 0, 1, 0));
  ASSERT_EQ(dupontPoll.PollNow(tasks), 0);
  EXPECT_TRUE(tasks.empty());
}

TEST_F(Housekeeping, ThePollThreadDeliversTasksWhileIdle) {
  auto sender = Connect("ADMIN");
  auto dupont = Connect("DUPONT");
  TKwTaskPoller poll(dupont.get());
  poll.Interval = 50;
  std::atomic<bool> idle{false};
  std::mutex m;
  std::vector<std::string> seen;
  poll.IsIdle = [&] { return idle.load(); };
  poll.OnTask = [&](const TKwTask& T) {
    std::lock_guard<std::mutex> g(m);
    seen.push_back(T.Text);
  };
  poll.Start();
  SetTask(*sender, "SHOWMESSAGE", "DUPONT", 60, "Bonjour");
  Sleep(300);
  {
    std::lock_guard<std::mutex> g(m);
    EXPECT_TRUE(seen.empty());  // busy user: no poll
  }
  idle = true;
  ASSERT_TRUE(WaitUntil([&] {
    std::lock_guard<std::mutex> g(m);
    return seen.size() == 1;
  }));
  EXPECT_EQ(seen[0], "Bonjour");
}

TEST_F(Housekeeping, DeleteLogFileAnswersWhatTheLoggerDid) {
  auto admin = Connect("ADMIN");
  struct Case {
    std::function<bool()> Hook;
    bool Ok;
  };
  const auto saved = ServerDeleteLogFile;
  for (const Case& k : {Case{[] { return true; }, true}, Case{[] { return false; }, false}, Case{nullptr, false}}) {
    ServerDeleteLogFile = k.Hook;
    admin->PrepareMessage(CS_DELETELOGFILE);
    EXPECT_EQ(admin->SendMessage() == 0, k.Ok);
  }
  ServerDeleteLogFile = saved;
}

TEST_F(Housekeeping, UpdatePrjLstRereadsTheProjectsFolder) {
  tavtest::TempDir dir;
  Server->ProjectsPath = dir.Path();
  std::filesystem::create_directory(dir.File("MVPROD"));
  std::filesystem::create_directory(dir.File("demo"));
  std::ofstream(dir.File("notes.txt")) << "not a project";
  auto admin = Connect("ADMIN");
  EXPECT_TRUE(Server->ProjectList().empty());
  admin->PrepareMessage(CS_UPDATEPRJLST);
  ASSERT_EQ(admin->SendMessage(), 0);
  EXPECT_EQ(Server->ProjectList(), (std::vector<std::string>{"demo", "MVPROD"}));
}

TEST_F(Housekeeping, TimeSyncAndTheHandshakeGiveTheServersClock) {
  // Client and server read the one clock of the process.
  const TDateTime at = EncodeDateTime(2027, 7, 15, 12, 30, 0, 0);
  tavtest::FixedClock clock(at);
  auto c = Connect();
  EXPECT_EQ(c->ServerTimeOffset, 0.0);
  c->PrepareMessage(CS_TIMESYNC);
  ASSERT_EQ(c->SendMessage(), 0);
  EXPECT_EQ(c->ReadDouble(), at);
}

}  // namespace
