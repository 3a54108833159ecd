// The server's limits over loopback: idle and slow connections closed with
// their locks, the connection cap, small frames before a login, the budget
// of the frames read at once, the connections not logged in, and the
// growing wait after failed logins.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "FrameBytes.h"
#include "LoopbackPeer.h"
#include "ServerFixture.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "TavVcl/server/KwServerDico.h"
#include "TavVcl/server/KwSrvLogin.h"
#include "TavVcl/server/KwUsers.h"
#include "test_query_fixture.h"
#include "platform/os/Process.h"
#include "platform/os/SysInfo.h"
#include "platform/os/Sockets.h"

using srvtest::ServerTest;

namespace {

// A connection spoken to frame by frame, without the client socket.
struct TRawConnection {
  explicit TRawConnection(int Port) : S(Sockets::Connect("127.0.0.1", Port, 2000)) {}
  ~TRawConnection() { Sockets::Close(S); }
  bool Send(const std::string& Bytes) { return Sockets::SendAll(S, Bytes.data(), Bytes.size()); }
  // Sends Request and reads its answer's result; -1 when the connection ended.
  int Ask(const TKwMessage& Request, TKwMessage& Answer) {
    if (!Send(KwEncodeFrame(Request.Data(), false))) return -1;
    return Receive(Answer);
  }
  int Receive(TKwMessage& Answer) {
    std::string body;
    uint8_t flags = 0;
    try {
      if (!KwReadFrame([&](void* B, size_t N) { return Sockets::RecvAll(S, B, N, 5000) == Sockets::rsData; },
                       KW_MAX_FRAME_SIZE, body, flags))
        return -1;
      Answer.Assign(std::move(body));
    } catch (const EKwProtocolError&) {
      return -1;
    }
    return Answer.Code();
  }
  // Whether the server closed the connection within a few seconds.
  bool ClosedByServer() {
    char b;
    return Sockets::RecvAll(S, &b, 1, 5000) == Sockets::rsClosed;
  }
  int S;
};

TKwMessage Request(int32_t Code, std::initializer_list<std::string> Strings = {}) {
  TKwMessage m;
  m.Prepare(Code);
  for (const std::string& s : Strings) m.WriteString(s);
  return m;
}

// The project MVPROD in Projects, with its user jdupont whose password
// hash is Hash.
void AddProject(const tavtest::TempDir& Projects, const std::string& Hash) {
  std::filesystem::create_directories(Projects.File("MVPROD"));
  auto dico = TKwServerDico::Open(Projects.Path(), "MVPROD");
  TKwDicoHeader user;
  user.Kind = dcUser;
  user.Name = "USRJDUPONT";
  std::vector<std::string> infos(8);
  infos[2] = "jdupont";
  infos[3] = Hash;
  dico->Write(user, infos);
}

class Limits : public ServerTest {};

TEST_F(Limits, IdleAndSlowConnectionsAreClosedAndTheirLocksFreed) {
  Server->IdleTimeout = 400;
  Server->RequestTimeout = 600;
  TKwMessage a;
  // Idle: logged in, holding a string lock, then silent.
  TRawConnection idle(Server->BoundPort());
  ASSERT_EQ(idle.Ask(Request(srvtest::kLoginAs, {"ANNE"}), a), 0);
  ASSERT_EQ(idle.Ask(Request(CS_LOCKSTRING, {"{idle-key}"}), a), 0);
  ASSERT_TRUE(a.ReadBoolean());
  // Slow: a frame sent one byte every 100 ms, each byte well inside the idle
  // time-out; the whole frame would take 4 s.
  TRawConnection slow(Server->BoundPort());
  ASSERT_EQ(slow.Ask(Request(srvtest::kLoginAs, {"BRUNO"}), a), 0);
  ASSERT_EQ(slow.Ask(Request(CS_LOCKSTRING, {"{slow-key}"}), a), 0);
  ASSERT_TRUE(a.ReadBoolean());
  EXPECT_EQ(ServerStringLocks().Count(), 2);
  const std::string frame = KwEncodeFrame(Request(CS_TESTMSG, {std::string(35, 'x')}).Data(), false);
  bool cut = false;
  for (char c : frame) {
    if (!slow.Send(std::string(1, c))) {
      cut = true;
      break;
    }
    Sleep(100);
    if (Sockets::WaitReadable(slow.S, 0) == 1) {
      cut = true;
      break;
    }
  }
  EXPECT_TRUE(cut) << "the slow frame was read whole";
  EXPECT_TRUE(slow.ClosedByServer());
  EXPECT_TRUE(idle.ClosedByServer());
  EXPECT_TRUE(WaitUntil([] { return ServerStringLocks().Count() == 0; }));
  // An active connection stays.
  auto busy = Connect("CLAIRE");
  for (int i = 0; i < 6; ++i) {
    Sleep(150);
    busy->PrepareMessage(CS_TESTMSG);
    ASSERT_EQ(busy->SendMessage(), 0) << i;
  }
}

TEST_F(Limits, AConnectionOverTheCapIsAnsweredARefusalAndClosed) {
  Server->MaxConnections = 2;
  auto first = Connect("ANNE");
  auto second = Connect();
  TKwClientSocket third;
  third.Host = "127.0.0.1";
  third.Port = Server->BoundPort();
  EXPECT_EQ(ConnectToRereviru(&third, "Project"), KW_ERR_REFUSED);
  EXPECT_FALSE(third.Connected());
  TKwMessage a;
  TRawConnection raw(Server->BoundPort());
  ASSERT_EQ(raw.Ask(Request(CS_TESTMSG), a), KW_ERR_REFUSED);
  EXPECT_NE(a.ReadString().find("nombre maximal de connexions (2)"), std::string::npos);
  EXPECT_TRUE(raw.ClosedByServer());
  // The others are served; once one leaves, a new one comes in.
  first->PrepareMessage(CS_TESTMSG);
  EXPECT_EQ(first->SendMessage(), 0);
  second.reset();
  ASSERT_TRUE(WaitUntil([&] { return Server->Threads().Count() == 1; }));
  EXPECT_EQ(ConnectToRereviru(&third, "Project"), 0);
}

TEST_F(Limits, BeforeALoginOnlySmallFramesRawOrInflatedAreRead) {
  auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  const std::string big = KwEncodeFrame(Request(CS_TESTMSG, {std::string(KW_LOGIN_FRAME_SIZE, 'x')}).Data(), false);
  // Compressed: a few KB on the wire, 8 MiB inflated.
  const std::string bomb = KwEncodeFrame(Request(CS_TESTMSG, {std::string(8u << 20, '\0')}).Data(), true);
  ASSERT_LT(bomb.size(), KW_LOGIN_FRAME_SIZE);
  // Just under the limit: read and answered.
  const std::string fits = KwEncodeFrame(Request(CS_TESTMSG, {std::string(KW_LOGIN_FRAME_SIZE - 9, 'x')}).Data(), false);
  struct Case {
    const char* Name;
    const std::string& Frame;
    bool Answered;
  } cases[] = {{"at the limit", fits, true},
               {"over the limit", big, false},
               {"inflating over the limit", bomb, false},
               {"announcing 200 MiB", u32(200u << 20) + std::string(1, '\0'), false}};
  for (const Case& k : cases) {
    TRawConnection raw(Server->BoundPort());
    ASSERT_TRUE(raw.Send(k.Frame)) << k.Name;
    if (k.Answered) {
      TKwMessage a;
      EXPECT_EQ(raw.Ask(Request(CS_TESTMSG), a), 0) << k.Name;
    } else {
      EXPECT_TRUE(raw.ClosedByServer()) << k.Name;
    }
  }
  // Logged in, the same frames are read.
  TRawConnection logged(Server->BoundPort());
  TKwMessage a;
  ASSERT_EQ(logged.Ask(Request(srvtest::kLoginAs, {"ANNE"}), a), 0);
  ASSERT_TRUE(logged.Send(big));
  ASSERT_TRUE(logged.Send(bomb));
  EXPECT_EQ(logged.Ask(Request(CS_TESTMSG), a), 0);
}

// The budget of the frame bodies read at once over every connection: a
// body larger than the whole budget, raw or inflated, is read, dropped and
// answered KW_ERR_LIMIT; one that finds no room waits for the others, and
// is answered so when none comes in time. Each connection goes on.
TEST_F(Limits, FramesOverTheBudgetWaitOrAreRefusedAndTheConnectionGoesOn) {
  Server->FrameBudget = 8 << 20;
  Server->FrameBudgetWait = 300;
  auto loggedIn = [&] {
    auto c = std::make_unique<TRawConnection>(Server->BoundPort());
    TKwMessage a;
    EXPECT_EQ(c->Ask(Request(srvtest::kLoginAs, {"ANNE"}), a), 0);
    return c;
  };
  auto c = loggedIn(), d = loggedIn();
  TKwMessage a;
  const TKwMessage nine = Request(CS_TESTMSG, {std::string(9 << 20, 'x')});
  ASSERT_EQ(c->Ask(nine, a), KW_ERR_LIMIT);
  EXPECT_NE(a.ReadString().find("au plus 8 Mio"), std::string::npos);
  EXPECT_EQ(c->Ask(Request(CS_TESTMSG), a), 0);
  // Deflated, a few KB on the wire: refused before it is inflated.
  const std::string bomb = KwEncodeFrame(nine.Data(), true);
  ASSERT_LT(bomb.size(), 1u << 20);
  ASSERT_TRUE(c->Send(bomb));
  ASSERT_EQ(c->Receive(a), KW_ERR_LIMIT);
  EXPECT_EQ(c->Ask(Request(CS_TESTMSG), a), 0);
  // c holds 6 MiB of the budget with a frame begun; d's 4 MiB waits for
  // it, then is refused; once c's frame is in, d's goes.
  const std::string six = KwEncodeFrame(Request(CS_TESTMSG, {std::string(6 << 20, 'x')}).Data(), false);
  ASSERT_TRUE(c->Send(six.substr(0, 1 << 20)));
  ASSERT_TRUE(WaitUntil([&] { return Server->FrameBytesHeld() > (5 << 20); }));
  const TKwMessage four = Request(CS_TESTMSG, {std::string(4 << 20, 'y')});
  ASSERT_EQ(d->Ask(four, a), KW_ERR_LIMIT);
  EXPECT_NE(a.ReadString().find("réessayez"), std::string::npos);
  Server->FrameBudgetWait = 60000;
  // d's frame is sent from a thread of its own: while the server holds it
  // back it may not fit in the sockets' buffers, and its send waits for c's.
  const std::string dFrame = KwEncodeFrame(four.Data(), false);
  bool dSent = false;
  std::thread sender([&] { dSent = d->Send(dFrame); });
  const bool cSent = c->Send(six.substr(1 << 20));
  sender.join();
  ASSERT_TRUE(cSent);
  ASSERT_TRUE(dSent);
  EXPECT_EQ(c->Receive(a), 0);
  EXPECT_EQ(d->Receive(a), 0);
  EXPECT_TRUE(WaitUntil([&] { return Server->FrameBytesHeld() == 0; }));
}

// Before a login: a few connections per address that have not asked to
// log in (the newest takes the oldest's place), a time to log in, and
// over the cap a connection of another address takes the place of the
// oldest of the address that holds the most.
TEST_F(Limits, ConnectionsNotLoggedInAreFewPerAddressAndMustLogInSoon) {
  Server->LoginConnectionsPerAddress = 2;
  Server->SilentGrace = 0;
  Server->LoginTimeout = 60000;
  auto peer = [&](int Address) {
    auto p = std::make_unique<tavtest::TLoopbackPeer>(tavtest::LoopbackPeerAddress(Address), Server->BoundPort());
    EXPECT_EQ(p->Handshake(), 0);
    return p;
  };
  auto closed = [](tavtest::TLoopbackPeer& P) {
    char b;
    return Sockets::RecvAll(P.Socket(), &b, 1, 5000) == Sockets::rsClosed;
  };
  const int x = 7000;
  auto first = peer(x), second = peer(x);
  // One that asked to log in (and failed) is no longer counted.
  ASSERT_TRUE(first->Send(tavtest::TLoopbackPeer::LoginRequest("NOPROJECT", "nobody", "x")));
  TKwMessage a;
  EXPECT_EQ(first->Receive(a), 201);
  auto third = peer(x), fourth = peer(x);
  EXPECT_TRUE(closed(*second));
  EXPECT_EQ(first->Ask(Request(CS_TESTMSG), a), 0);
  EXPECT_EQ(third->Ask(Request(CS_TESTMSG), a), 0);
  // Over the cap: from an address that holds fewer, in the place of the
  // oldest of the address that holds the most; from that one, refused.
  ASSERT_TRUE(WaitUntil([&] { return Server->Threads().Count() == 3; }));
  Server->LoginConnectionsPerAddress = 0;
  Server->MaxConnections = 3;
  auto other = peer(x + 1);
  EXPECT_TRUE(closed(*first));
  EXPECT_EQ(other->Ask(Request(CS_TESTMSG), a), 0);
  auto again = std::make_unique<tavtest::TLoopbackPeer>(tavtest::LoopbackPeerAddress(x), Server->BoundPort());
  EXPECT_EQ(again->Handshake(), KW_ERR_REFUSED);
  EXPECT_EQ(fourth->Ask(Request(CS_TESTMSG), a), 0);
  // The time to log in: the others go, a logged-in connection stays.
  Server->MaxConnections = 0;
  auto logged = peer(x + 2);
  ASSERT_EQ(logged->Ask(Request(srvtest::kLoginAs, {"ANNE"}), a), 0);
  Server->LoginTimeout = 500;
  EXPECT_TRUE(closed(*third));
  EXPECT_TRUE(closed(*other));
  EXPECT_EQ(logged->Ask(Request(CS_TESTMSG), a), 0);
}

// ---- failed logins ----------------------------------------------------------------------

class LoginDelays : public ServerTest {
protected:
  void SetUp() override {
    ServerTest::SetUp();
    AddProject(Projects, querytest::CheapPasswordHash("pw"));
    Server->ProjectsPath = Projects.Path();
    Server->UpdateProjectList();
    SavedBase = KwLoginDelayBaseMs;
    SavedMax = KwLoginDelayMaxMs;
  }
  void TearDown() override {
    KwLoginDelayBaseMs = SavedBase;
    KwLoginDelayMaxMs = SavedMax;
    ServerTest::TearDown();
  }
  // The login's result and how long its answer took (ms).
  int Login(TKwClientSocket& C, const std::string& Password, int64_t& Ms) {
    TKwMessage rq = Request(CS_LOGIN, {"MVPROD", "jdupont", Password}), a;
    auto t0 = std::chrono::steady_clock::now();
    int r = C.Exchange(rq, a);
    Ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
    return r;
  }
  tavtest::TempDir Projects;
  int SavedBase = 0, SavedMax = 0;
};

TEST(LoginFailureDelay, DoublesFromTheBaseUpToTheCap) {
  const int base = KwLoginDelayBaseMs, cap = KwLoginDelayMaxMs;
  KwLoginDelayBaseMs = 250;
  KwLoginDelayMaxMs = 8000;
  const std::pair<int, int> cases[] = {{0, 0}, {1, 250}, {2, 500}, {3, 1000}, {6, 8000}, {7, 8000}, {1000, 8000}};
  for (auto [failures, ms] : cases) EXPECT_EQ(KwLoginFailureDelay(failures), ms) << failures;
  KwLoginDelayBaseMs = base;
  KwLoginDelayMaxMs = cap;
}

TEST_F(LoginDelays, EachFailureInARowWaitsLongerPerPeerUntilASuccess) {
  KwLoginDelayBaseMs = 50;
  KwLoginDelayMaxMs = 1600;
  auto c = Connect();
  int64_t ms = 0;
  for (int64_t at_least : {50, 100, 200, 400}) {
    EXPECT_EQ(Login(*c, "wrong", ms), KW_LOGIN_BADCREDENTIALS);
    EXPECT_GE(ms, at_least);
  }
  // Another connection from the same address starts where the peer is.
  auto d = Connect();
  EXPECT_EQ(Login(*d, "wrong", ms), KW_LOGIN_BADCREDENTIALS);
  EXPECT_GE(ms, 800);
  // A success clears both counts: the next failure waits the base again,
  // far from the 1,600 ms it would wait otherwise.
  EXPECT_EQ(Login(*d, "pw", ms), 0);
  auto e = Connect();
  EXPECT_EQ(Login(*e, "wrong", ms), KW_LOGIN_BADCREDENTIALS);
  EXPECT_LT(ms, 800);
}

TEST_F(LoginDelays, AWaitingRefusalHoldsUpNoOtherConnection) {
  KwLoginDelayBaseMs = 1500;
  auto c = Connect();
  std::atomic<bool> refused{false};
  std::thread waiting([&] {
    int64_t ms = 0;
    EXPECT_EQ(Login(*c, "wrong", ms), KW_LOGIN_BADCREDENTIALS);
    refused = true;
  });
  Sleep(100);
  auto other = Connect("ANNE");
  other->PrepareMessage(CS_TESTMSG);
  EXPECT_EQ(other->SendMessage(), 0);
  EXPECT_FALSE(refused) << "the other connection waited for the refusal";
  waiting.join();
}

// ---- memory of a server in a child process -----------------------------------------------

constexpr int64_t kMemoryLimit = 300ll << 20;
// What the server takes besides its password checks, and what each check
// at once takes (Argon2id at its production cost).
constexpr int64_t kMemoryBesidesChecks = 172ll << 20;
constexpr int64_t kCheckMemory = 64ll << 20;

// A server child serving the project MVPROD, whose user jdupont has a
// password hashed at the full cost. Its refusals come without the wait
// after failed logins: the memory of the hashes is what is measured.
class ChildServer : public ::testing::Test {
protected:
  void SetUp() override {
    AddProject(Projects, KwHashPassword("pw"));
    Child.Environment = {"MALLOC_ARENA_MAX=2", "TAV_LOGIN_DELAY_MS=0"};
    Port = srvtest::StartServerChild(Child, Dir.File("port"), {Projects.Path()});
    ASSERT_GT(Port, 0);
    Probe.Host = "127.0.0.1";
    Probe.Port = Port;
    ASSERT_EQ(ConnectToRereviru(&Probe, "Project"), 0);
  }
  void TearDown() override {
    Child.Kill();
    Child.WaitFor(5000);
  }
  // The child's peak resident bytes so far.
  int64_t Peak() {
    Probe.PrepareMessage(9903);
    if (Probe.SendMessage() != 0) return -1;
    Probe.ReadInt64();
    Probe.ReadInteger();
    Probe.ReadInteger();
    return Probe.ReadInt64();
  }
  tavtest::TempDir Dir, Projects;
  TProcess Child;
  TKwClientSocket Probe;
  int Port = 0;
};

// From 32 addresses, so that none is held after its failure: as many
// checks at once as the server has places (one per processor).
TEST_F(ChildServer, ThirtyTwoConcurrentFailedLoginsTakeOneCheckOfMemoryPerPlace) {
  std::vector<std::thread> clients;
  std::atomic<int> refused{0};
  for (int i = 0; i < 32; ++i)
    clients.emplace_back([&, i] {
      tavtest::TLoopbackPeer peer(tavtest::LoopbackPeerAddress(i), Port);
      // Half of them name a user that does not exist.
      const std::string login = i % 2 ? "jdupont" : "nobody" + std::to_string(i);
      if (peer.Handshake() == 0 && peer.Login("MVPROD", login, "wrong") == KW_LOGIN_BADCREDENTIALS) ++refused;
    });
  for (auto& t : clients) t.join();
  EXPECT_EQ(refused, 32);
  EXPECT_LT(Peak(), kMemoryBesidesChecks + GetProcessorCount() * kCheckMemory);
}

TEST_F(ChildServer, FourPreLoginCompressedBombsAreRefusedUnder300MB) {
  // 256 MiB inflated, the largest body a logged-in peer may send.
  const std::string bomb = framebytes::CompressedZeros(CS_TESTMSG, KW_MAX_FRAME_SIZE - 9);
  ASSERT_LT(bomb.size(), 300u << 10);
  std::vector<std::thread> senders;
  std::atomic<int> closed{0};
  for (int i = 0; i < 4; ++i)
    senders.emplace_back([&] {
      TRawConnection raw(Port);
      raw.Send(bomb);
      if (raw.ClosedByServer()) ++closed;
    });
  for (auto& t : senders) t.join();
  EXPECT_EQ(closed, 4);
  EXPECT_LT(Peak(), kMemoryLimit);
}

}  // namespace
