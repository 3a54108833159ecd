// Logins under attack: the turns of the login gate, a flood of guesses
// from other addresses against a login from a fresh one, the failure counts
// that a success clears, and the log of requests refused before a login.
// Peers speak the protocol from addresses of their own (LoopbackPeer.h).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

#include "CheapHash.h"
#include "LoopbackPeer.h"
#include "ServerFixture.h"
#include "TavVcl/foundation/HvLogger.h"
#include "TavVcl/server/KwLoginGate.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "TavVcl/server/KwServerDico.h"
#include "TavVcl/server/KwSrvLogin.h"
#include "TavVcl/server/KwUsers.h"
#include "platform/rtl/SysUtils.h"

namespace {
namespace login_load_test {

using srvtest::ServerTest;
using tavtest::LoopbackPeerAddress;
using tavtest::TLoopbackPeer;
using TClock = std::chrono::steady_clock;

// The first of Count peer addresses (LoopbackPeerAddress) no test of the
// process used: the server's login gate keeps its counts per address and
// per user for the whole process.
int FreshAddresses(int Count) {
  static std::atomic<int> next{100};
  return next.fetch_add(Count);
}

// Sets the login settings for a test and puts them back after it.
struct TLoginSettings {
  TLoginSettings(int Places, int DelayBaseMs)
      : FPlaces(KwMaxHashChecks.load()), FBase(KwLoginDelayBaseMs.load()), FMax(KwLoginDelayMaxMs.load()) {
    KwMaxHashChecks = Places;
    KwLoginDelayBaseMs = DelayBaseMs;
  }
  ~TLoginSettings() {
    KwMaxHashChecks = FPlaces;
    KwLoginDelayBaseMs = FBase;
    KwLoginDelayMaxMs = FMax;
  }
  int FPlaces, FBase, FMax;
};

// ---- the gate's turns ---------------------------------------------------------------------

// Logins of a gate with one place, each on a thread of its own: the order
// in which they got the place.
class GateTurns : public ::testing::Test {
protected:
  std::atomic<int> Places{1};
  TKwLoginGate Gate{Places};
  std::mutex Lock;
  std::vector<std::string> Order;
  std::vector<std::thread> Threads;

  // A login from Address that waits for its turn, then gives the place
  // back. "A/U" names the user U after the address A.
  void Enqueue(const std::string& Text) {
    const size_t slash = Text.find('/');
    const std::string address = Text.substr(0, slash), user = slash == std::string::npos ? "" : Text.substr(slash + 1);
    const int before = Gate.Waiting();
    Threads.emplace_back([this, address, user, Text] {
      TKwLoginGate::TTurn turn(Gate, address, user);
      std::lock_guard<std::mutex> g(Lock);
      Order.push_back(Text);
    });
    // In the order given.
    ASSERT_TRUE(ServerTest::WaitUntil([&] { return Gate.Waiting() == before + 1; }));
  }
  void Join() {
    for (auto& t : Threads) t.join();
    Threads.clear();
  }
};

TEST_F(GateTurns, APlaceGoesToTrustedAddressesFirstThenToEachAddressInTurnAndToHeldAddressesLast) {
  TLoginSettings settings(1, 0);
  Gate.Failed("H", "");  // held; its wait (0 ms) is over
  Gate.Succeeded("T", "");  // trusted
  Gate.Succeeded("U", "");  // trusted until its failure: held
  Gate.Failed("U", "");
  {
    TKwLoginGate::TTurn blocker(Gate, "blocker");
    ASSERT_TRUE(blocker.Granted());
    for (const char* a : {"H", "A", "U", "A", "T", "B", "A", "H", "C", "T", "B"}) Enqueue(a);
  }
  Join();
  EXPECT_EQ(Order, (std::vector<std::string>{"T", "T", "A", "B", "C", "A", "B", "A", "H", "U", "H"}));
}

// Her workstation's proof of her last login passes the guesses held on
// her name from her address, leaves their counts as they were, and is
// trusted no more once three logins with it failed in a row.
TEST_F(GateTurns, AProofOfAnEarlierLoginPassesTheGuessesOfItsNameAndAddressUntilItFailsThreeTimes) {
  TLoginSettings settings(1, 8000);
  for (int i = 0; i < 3; ++i) Gate.Failed("A", "U");
  std::atomic<bool> stop{false};
  auto login = [&](const std::string& Proof, const std::string& Name) {
    const int before = Gate.Waiting();
    Threads.emplace_back([this, &stop, Proof, Name] {
      TKwLoginGate::TTurn turn(Gate, "A", "U", Proof, [&stop] { return stop.load(); });
      if (!turn.Granted()) return;
      std::lock_guard<std::mutex> g(Lock);
      Order.push_back(Name);
    });
    ASSERT_TRUE(ServerTest::WaitUntil([&] { return Gate.Waiting() == before + 1; }));
  };
  auto granted = [&] {
    std::lock_guard<std::mutex> g(Lock);
    return Order;
  };
  {
    TKwLoginGate::TTurn blocker(Gate, "blocker");
    login("", "guess 1");
    login("", "guess 2");
    login("P1", "hers");
  }
  ASSERT_TRUE(ServerTest::WaitUntil([&] { return !granted().empty(); }));
  Sleep(300);
  EXPECT_EQ(granted(), (std::vector<std::string>{"hers"}));
  Gate.Succeeded("A", "U", "P1");
  EXPECT_EQ(Gate.SourceFailures("A", "U"), 3);
  EXPECT_EQ(Gate.AddressFailures("A"), 3);
  EXPECT_EQ(Gate.UserFailures("U"), 3);
  for (int i = 0; i < 3; ++i) Gate.Failed("A", "U", "P1");
  login("P1", "thief");
  Sleep(300);
  EXPECT_EQ(granted(), (std::vector<std::string>{"hers"}));
  stop = true;
  Join();
}

// A proof is this server's, for one user of one project.
TEST(LoginProof, OnlyTheServersOwnProofOfThatUserOfThatProjectIsValid) {
  const std::string proof = KwIssueLoginProof("MVPROD", "Usr0A1B2");
  const std::string id = KwLoginProofId(proof, "mvprod", "Usr0A1B2");
  EXPECT_FALSE(id.empty());
  EXPECT_NE(proof.find(id), std::string::npos);
  EXPECT_NE(KwLoginProofId(KwIssueLoginProof("MVPROD", "Usr0A1B2"), "MVPROD", "Usr0A1B2"), id);
  std::string altered = proof;
  altered[proof.find('.', 2) + 3] ^= 1;
  // Another user, another project, its random part changed, cut, made up.
  const std::string cases[][3] = {{proof, "MVPROD", "Usr0A1B3"},
                                  {proof, "AUTRE", "Usr0A1B2"},
                                  {altered, "MVPROD", "Usr0A1B2"},
                                  {proof.substr(0, proof.size() - 4), "MVPROD", "Usr0A1B2"},
                                  {"1.0.x." + proof.substr(proof.rfind('.') + 1), "MVPROD", "Usr0A1B2"},
                                  {"", "MVPROD", "Usr0A1B2"},
                                  {"n'importe quoi", "MVPROD", "Usr0A1B2"},
                                  {proof, "MVPROD", ""}};
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(KwLoginProofId(cases[i][0], cases[i][1], cases[i][2]), "") << i;
}

TEST_F(GateTurns, AHeldAddressChecksOneAtATimeNoSoonerThanItsWait) {
  TLoginSettings settings(4, 300);
  Places = 4;
  // Read before the failure is counted: the gate's wait starts at its own
  // reading of the clock, a little later.
  const auto failed = TClock::now();
  Gate.Failed("H", "");
  std::atomic<int> running{0}, most{0};
  std::vector<TClock::time_point> granted;
  for (int i = 0; i < 3; ++i)
    Threads.emplace_back([&] {
      TKwLoginGate::TTurn turn(Gate, "H");
      const int now = ++running;
      most = std::max(most.load(), now);
      {
        std::lock_guard<std::mutex> g(Lock);
        granted.push_back(TClock::now());
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      --running;
    });
  Join();
  EXPECT_EQ(most, 1);
  ASSERT_EQ(granted.size(), 3u);
  for (auto t : granted) EXPECT_GE(t - failed, std::chrono::milliseconds(300));
  // A success ends the hold: the address's logins check side by side again.
  Gate.Succeeded("H", "");
  EXPECT_EQ(Gate.AddressFailures("H"), 0);
  most = 0;
  std::atomic<int> inside{0};
  for (int i = 0; i < 2; ++i)
    Threads.emplace_back([&] {
      TKwLoginGate::TTurn turn(Gate, "H");
      ++inside;
      // Both hold a place at once, or this waits out its time.
      ServerTest::WaitUntil([&] { return inside == 2; });
      most = inside.load();
    });
  Join();
  EXPECT_EQ(most, 2);
}

TEST_F(GateTurns, HeldAddressesTakeAQuarterOfThePlacesAndHalfAreKeptForTrustedLogins) {
  struct TCase {
    int Places, Held, Kept;
  } const cases[] = {{1, 1, 0}, {2, 1, 0}, {3, 1, 1}, {4, 1, 2}, {6, 1, 3}, {8, 2, 4}, {16, 4, 8}};
  for (const TCase& c : cases) {
    EXPECT_EQ(TKwLoginGate::HeldPlaces(c.Places), c.Held) << c.Places;
    EXPECT_EQ(TKwLoginGate::TrustedPlaces(c.Places), c.Kept) << c.Places;
  }
  TLoginSettings settings(8, 0);
  Places = 8;
  std::atomic<bool> release{false};
  auto hold = [&](const std::string& Address) {
    Threads.emplace_back([&, Address] {
      TKwLoginGate::TTurn turn(Gate, Address);
      ServerTest::WaitUntil([&] { return release.load(); });
    });
  };
  for (const char* a : {"H1", "H2", "H3", "H4"}) {
    Gate.Failed(a, "");
    hold(a);
  }
  ASSERT_TRUE(ServerTest::WaitUntil([&] { return Gate.HeldChecking() == 2 && Gate.Waiting() == 2; }));
  // The held ones that wait stay waiting with places free; addresses
  // without failures take places up to those kept for trusted logins.
  for (const char* a : {"F1", "F2", "F3", "F4", "F5"}) hold(a);
  ASSERT_TRUE(ServerTest::WaitUntil([&] { return Gate.Checking() == 4 && Gate.Waiting() == 5; }));
  Sleep(300);
  EXPECT_EQ(Gate.Checking(), 4);
  EXPECT_EQ(Gate.HeldChecking(), 2);
  // A trusted address gets a kept place at once, and so does a user who
  // logged in from the same network, from an address never seen.
  Gate.Succeeded("10.1.2.3", "");
  Gate.Succeeded("10.1.2.4", "USER");
  {
    TKwLoginGate::TTurn trusted(Gate, "10.1.2.3");
    EXPECT_TRUE(trusted.Granted());
    TKwLoginGate::TTurn byUser(Gate, "10.1.2.99", "USER");
    EXPECT_TRUE(byUser.Granted());
    EXPECT_EQ(Gate.TrustedChecking(), 2);
    EXPECT_EQ(Gate.Checking(), 6);
  }
  release = true;
  Join();
  EXPECT_EQ(Gate.Checking(), 0);
  EXPECT_EQ(Gate.HeldChecking(), 0);
  EXPECT_EQ(Gate.TrustedChecking(), 0);
}

// A login naming a user who logged in from the network of its address
// (never seen itself) goes before the others, one such login of the user
// at a time; a user's trust is its network's only, and a failure of the
// user from that network ends it (one from elsewhere does not).
TEST_F(GateTurns, AUserWhoLoggedInFromTheNetworkGoesFirstFromAnAddressNeverSeen) {
  TLoginSettings settings(1, 0);
  EXPECT_EQ(TKwLoginGate::Network("192.168.1.20"), "192.168.1");
  EXPECT_EQ(TKwLoginGate::Network("fe80::1"), "fe80::1");
  Gate.Succeeded("192.168.1.20", "U");
  Gate.Succeeded("192.168.1.21", "V");
  Gate.Failed("192.168.1.22", "V");  // V's trust ends
  Gate.Succeeded("192.168.1.23", "W");
  Gate.Failed("10.0.0.1", "W");  // elsewhere: W keeps it
  {
    TKwLoginGate::TTurn blocker(Gate, "blocker");
    ASSERT_TRUE(blocker.Granted());
    for (const char* a : {"192.168.1.50/X", "192.168.1.51/V", "10.9.9.9/U", "192.168.1.52/U", "192.168.1.53/U",
                          "192.168.1.54/W"})
      Enqueue(a);
  }
  Join();
  // With one place, U's second login from its network is let through on
  // trust again once its first has given the place back.
  EXPECT_EQ(Order, (std::vector<std::string>{"192.168.1.52/U", "192.168.1.53/U", "192.168.1.54/W", "192.168.1.50/X",
                                             "192.168.1.51/V", "10.9.9.9/U"}));
}

// Guesses from one address hold up the names they guessed there (an
// unknown name as any other), not another user's login from the same
// address, nor the same names from another address.
TEST_F(GateTurns, GuessesHoldTheirNamesFromTheirAddressOnly) {
  TLoginSettings settings(1, 60000);
  for (const char* user : {"P/NOBODY1", "P/NOBODY2", "P/USRJDUPONT"}) Gate.Failed("A", user);
  {
    TKwLoginGate::TTurn blocker(Gate, "blocker");
    for (const char* a : {"A/P/NOBODY1", "A/P/NOBODY2", "A/P/USRJDUPONT", "A/P/USRMMARTIN", "B/P/NOBODY1"}) Enqueue(a);
    EXPECT_EQ(Gate.SourceFailures("A", "P/NOBODY1"), 1);
    EXPECT_EQ(Gate.SourceFailures("A", "P/USRMMARTIN"), 0);
    EXPECT_EQ(Gate.SourceFailures("B", "P/NOBODY1"), 0);
  }
  // The held ones wait out their minute: the others only are let through.
  ASSERT_TRUE(ServerTest::WaitUntil([&] {
    std::lock_guard<std::mutex> g(Lock);
    return Order.size() == 2;
  }));
  {
    std::lock_guard<std::mutex> g(Lock);
    EXPECT_EQ(Order, (std::vector<std::string>{"A/P/USRMMARTIN", "B/P/NOBODY1"}));
  }
  EXPECT_EQ(Gate.Waiting(), 3);
  // A success of their user from the address ends that name's hold.
  Gate.Succeeded("A", "P/USRJDUPONT");
  ASSERT_TRUE(ServerTest::WaitUntil([&] { return Gate.Waiting() == 2; }));
  KwLoginDelayBaseMs = 0;
  Gate.Succeeded("A", "P/NOBODY1");
  Gate.Succeeded("A", "P/NOBODY2");
  Join();
  EXPECT_EQ(Order.size(), 5u);
}

// Among held addresses whose wait is over, the one with the fewest
// failures goes first (a mistyped password is not held behind a flood).
TEST_F(GateTurns, AHeldAddressWithFewerFailuresGoesFirst) {
  TLoginSettings settings(1, 0);
  for (int i = 0; i < 5; ++i) Gate.Failed("MANY", "");
  for (int i = 0; i < 3; ++i) Gate.Failed("SOME", "");
  Gate.Failed("ONE", "");
  {
    TKwLoginGate::TTurn blocker(Gate, "blocker");
    for (const char* a : {"MANY", "SOME", "ONE"}) Enqueue(a);
  }
  Join();
  EXPECT_EQ(Order, (std::vector<std::string>{"ONE", "SOME", "MANY"}));
}

// ---- over the protocol ------------------------------------------------------------------------

// The project MVPROD with users whose password is "pw" (cheap hashes: the
// turns, not the hash, are under test).
class LoginLoad : public ServerTest {
protected:
  void SetUp() override {
    ServerTest::SetUp();
    std::filesystem::create_directories(Projects.File("MVPROD"));
    Server->ProjectsPath = Projects.Path();
    Server->UpdateProjectList();
    // The gate's turns alone: the guessers' connections wait here unbounded.
    Server->MaxConnections = 0;
    Server->LoginConnectionsPerAddress = 0;
    Server->LoginTimeout = 0;
  }
  // The user object USR<Name> whose login name is Login (else Name).
  void AddUser(const std::string& Name, const std::string& Login = std::string()) {
    auto dico = TKwServerDico::Open(Projects.Path(), "MVPROD");
    TKwDicoHeader user;
    user.Kind = dcUser;
    user.Name = "USR" + UpperCase(Name);
    std::vector<std::string> infos(8);
    infos[2] = Login.empty() ? Name : Login;
    infos[3] = srvtest::CheapPasswordHash("pw");
    dico->Write(user, infos);
  }
  std::string UserKey(const std::string& Login) {
    return KwLoginUserKey(*TKwServerDico::Open(Projects.Path(), "MVPROD"), "MVPROD", Login);
  }
  std::unique_ptr<TLoopbackPeer> Peer(const std::string& Address) {
    auto p = std::make_unique<TLoopbackPeer>(Address, Server->BoundPort());
    EXPECT_EQ(p->Handshake(), 0);
    return p;
  }
  tavtest::TempDir Projects;
};

// The gate has one place, held by the test until 100 guesses wait for it
// and the real login after them; then the real login goes first (or, when
// the guesses share one address that has not failed yet, after one of them:
// each address's turn; 100 addresses that have not failed yet would each
// have their turn before it, unless its address, or its user from another
// address of its network, logged in before), also from the guessers' own
// address, whose failures hold up the names they guess and no other, and a
// second blocker that waits behind it keeps the guesses waiting until the
// real login has its answer: what comes before it does not depend on the
// machine's speed.
TEST_F(LoginLoad, HundredGuessersDoNotHoldUpARealLoginFromAnotherAddressOrTheirOwn) {
  TLoginSettings settings(1, 0);
  AddUser("jdupont");
  AddUser("mmartin");
  struct TCase {
    const char* Name;
    int Addresses;       // the guessers' addresses (1: 100 connections from one)
    bool FailedBefore;   // each address failed once already, with the names it guesses
    bool RealBefore;     // the real login's address logged in before
    bool NetworkBefore;  // the real login's user logged in before from another address of its network
    bool SameAddress;    // the real login comes from the guessers' one address
    int ChecksBefore;    // guesses checked before the real login
  };
  const TCase cases[] = {
      {"100 connections from one address", 1, false, false, false, false, 1},
      {"100 connections from one address that failed before", 1, true, false, false, false, 0},
      {"100 addresses that failed before", 100, true, false, false, false, 0},
      {"100 addresses that have not failed yet, the real login from an address that logged in before", 100, false,
       true, false, false, 0},
      {"100 addresses that have not failed yet, the real login from an address never seen of the network where its "
       "user logged in before",
       100, false, false, true, false, 0},
      {"100 connections from the real login's own address that failed before", 1, true, false, false, true, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const int first = FreshAddresses(c.Addresses + 3);
    std::vector<std::unique_ptr<TLoopbackPeer>> guessers;
    for (int i = 0; i < 100; ++i) guessers.push_back(Peer(LoopbackPeerAddress(first + i % c.Addresses)));
    for (int i = 0; c.FailedBefore && i < c.Addresses; ++i)
      ASSERT_EQ(guessers[i]->Login("MVPROD", "jdupont", "guess"), KW_LOGIN_BADCREDENTIALS);
    // The real login's address, and a neighbour of its network.
    const std::string realAddress = LoopbackPeerAddress(c.SameAddress ? first : first + c.Addresses + 1);
    std::string neighbour = LoopbackPeerAddress(first + c.Addresses + 2);
    if (TKwLoginGate::Network(neighbour) != TKwLoginGate::Network(realAddress))
      neighbour = LoopbackPeerAddress(first + c.Addresses);
    if (c.RealBefore) ASSERT_EQ(Peer(realAddress)->Login("MVPROD", "mmartin", "pw"), 0);
    if (c.NetworkBefore) ASSERT_EQ(Peer(neighbour)->Login("MVPROD", "mmartin", "pw"), 0);
    auto real = Peer(realAddress);
    TKwLoginGate& gate = KwLoginGate();
    // The blockers' addresses are names of this case's own.
    const std::string blocker1 = "blocker " + std::to_string(first), blocker2 = "second blocker " + std::to_string(first);
    auto blocker = std::make_unique<TKwLoginGate::TTurn>(gate, blocker1);
    ASSERT_TRUE(blocker->Granted());
    for (auto& g : guessers) ASSERT_TRUE(g->Send(TLoopbackPeer::LoginRequest("MVPROD", "jdupont", "guess")));
    ASSERT_TRUE(WaitUntil([&] { return gate.Waiting() == 100; }));
    ASSERT_TRUE(real->Send(TLoopbackPeer::LoginRequest("MVPROD", "mmartin", "pw")));
    ASSERT_TRUE(WaitUntil([&] { return gate.Waiting() == 101; }));
    // As trusted as the real login, so that it comes right after it.
    if (c.RealBefore || c.NetworkBefore) gate.Succeeded(blocker2, std::string());
    std::unique_ptr<TKwLoginGate::TTurn> second;
    std::thread behind([&] { second = std::make_unique<TKwLoginGate::TTurn>(gate, blocker2); });
    ASSERT_TRUE(WaitUntil([&] { return gate.Waiting() == 102; }));
    blocker.reset();
    TKwMessage a;
    EXPECT_EQ(real->Receive(a), 0);
    behind.join();
    EXPECT_EQ(gate.Waiting(), 100 - c.ChecksBefore);
    second.reset();
    int refused = 0;
    for (auto& g : guessers) refused += g->Receive(a) == KW_LOGIN_BADCREDENTIALS;
    EXPECT_EQ(refused, 100);
    // The guessed name stays held from there; the real user's success
    // cleared its own counts.
    EXPECT_GT(gate.SourceFailures(LoopbackPeerAddress(first), UserKey("jdupont")), 0);
    EXPECT_EQ(gate.SourceFailures(realAddress, UserKey("mmartin")), 0);
  }
}

// A login waiting for its turn whose peer closes the connection leaves the
// queue without a check, and counts no failure.
TEST_F(LoginLoad, ALoginWhosePeerIsGoneLeavesItsTurnUnchecked) {
  TLoginSettings settings(1, 0);
  AddUser("jdupont");
  const std::string address = LoopbackPeerAddress(FreshAddresses(1));
  TKwLoginGate& gate = KwLoginGate();
  TKwLoginGate::TTurn blocker(gate, "blocker " + address);
  auto peer = Peer(address);
  ASSERT_TRUE(peer->Send(TLoopbackPeer::LoginRequest("MVPROD", "jdupont", "wrong")));
  ASSERT_TRUE(WaitUntil([&] { return gate.Waiting() == 1; }));
  peer.reset();
  EXPECT_TRUE(WaitUntil([&] { return gate.Waiting() == 0; }));
  EXPECT_EQ(gate.Checking(), 1);  // the blocker's
  EXPECT_EQ(gate.AddressFailures(address), 0);
}

// The user a login's failures count for: the object, by either of its
// names, a login name before another user's object name; an unknown name,
// cut short.
TEST_F(LoginLoad, TheUserCountedIsTheObjectByEitherNameOrTheStartOfAnUnknownName) {
  AddUser("jdupont", "jd_login");
  AddUser("amartin", "pmartin");
  AddUser("zmartin", "amartin");
  const std::pair<std::string, std::string> cases[] = {
      {"jd_login", "MVPROD/USRJDUPONT"},
      {"JDUPONT", "MVPROD/USRJDUPONT"},
      {"amartin", "MVPROD/USRZMARTIN"},
      {"zmartin", "MVPROD/USRZMARTIN"},
      {" nobody ", "MVPROD/NOBODY"},
      {std::string(60000, 'x'), "MVPROD/" + std::string(128, 'X')},
  };
  for (const auto& [login, key] : cases) EXPECT_EQ(UserKey(login), key) << login.substr(0, 20);
}

// Failures in a row counted per address and per user, and what a success
// from an address as a user clears.
TEST_F(LoginLoad, ASuccessClearsOnlyItsAddresssAndItsUsersCounts) {
  TLoginSettings settings(KwMaxHashChecks, 0);
  struct TStep {
    char Address;  // 'X' or 'Y'
    char User;     // 'A' or 'B'
    bool Right;
  };
  struct TCase {
    const char* Name;
    std::vector<TStep> Steps;
    int X, Y, A, B;  // the counts after them
  };
  const TCase cases[] = {
      {"failures then a success of the same user from the same address", {{'X', 'A', false}, {'X', 'A', false}, {'X', 'A', true}}, 0, 0, 0, 0},
      {"the user failed from another address too", {{'X', 'A', false}, {'Y', 'A', false}, {'X', 'A', true}}, 0, 1, 0, 0},
      {"another user failed from the address", {{'X', 'A', false}, {'X', 'B', false}, {'X', 'B', true}}, 0, 0, 1, 0},
      {"another user from another address succeeds", {{'X', 'A', false}, {'X', 'A', false}, {'Y', 'B', true}}, 2, 0, 2, 0},
      {"the user's other name fails", {{'Y', 'a', false}, {'Y', 'A', false}}, 0, 2, 2, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Fresh addresses and users in each case.
    const int n = FreshAddresses(2);
    const std::map<char, std::string> addresses{{'X', LoopbackPeerAddress(n)}, {'Y', LoopbackPeerAddress(n + 1)}};
    // Users of their own too.
    const std::string a = "ua" + std::to_string(n), b = "ub" + std::to_string(n);
    AddUser(a, a + "_login");
    AddUser(b, b + "_login");
    // 'a' is A by its object name (without "USR") instead of its login name.
    const std::map<char, std::string> logins{{'A', a + "_login"}, {'a', a}, {'B', b + "_login"}};
    std::map<char, std::unique_ptr<TLoopbackPeer>> peers;
    for (auto& [k, address] : addresses) peers[k] = Peer(address);
    for (const TStep& s : c.Steps)
      EXPECT_EQ(peers[s.Address]->Login("MVPROD", logins.at(s.User), s.Right ? "pw" : "wrong"), s.Right ? 0 : KW_LOGIN_BADCREDENTIALS);
    TKwLoginGate& gate = KwLoginGate();
    EXPECT_EQ(gate.AddressFailures(addresses.at('X')), c.X);
    EXPECT_EQ(gate.AddressFailures(addresses.at('Y')), c.Y);
    EXPECT_EQ(gate.UserFailures(UserKey(logins.at('A'))), c.A);
    EXPECT_EQ(gate.UserFailures(UserKey(logins.at('B'))), c.B);
  }
}

// ---- the log of refusals before a login ---------------------------------------------------------------

class RefusalLog : public LoginLoad {
protected:
  void SetUp() override {
    LoginLoad::SetUp();
    LogFile = Dir.File("server.log");
    std::ofstream(Dir.File("server.ini")) << "[Logger]\r\nEnabled=X\r\nLevel=Warning\r\nFileName=" << LogFile << "\r\n";
    SetLogConfigFile(Dir.File("server.ini"));
  }
  void TearDown() override {
    LoginLoad::TearDown();
    SetLogConfigFile("");
    Logger();
  }
  std::vector<std::string> LogLines() {
    std::vector<std::string> lines;
    std::ifstream in(LogFile);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
  tavtest::TempDir Dir;
  std::string LogFile;
};

TEST_F(RefusalLog, APeerThatHasNotLoggedInGetsALineASecondAndTheOthersCounted) {
  TLoginSettings settings(KwMaxHashChecks, 0);
  AddUser("jdupont");
  TKwMessage malformed;
  malformed.Prepare(CS_LOGIN);
  malformed.WriteInteger(1);
  struct TCase {
    const char* Name;
    TKwMessage Request;
    int Result, Count;
  };
  TKwMessage query, unknown;
  query.Prepare(CS_QUERYFIRST);
  unknown.Prepare(4243);
  const TCase cases[] = {
      {"a message that needs a login", query, KW_ERR_NOTLOGGED, 20000},
      {"an unknown message", unknown, KW_ERR_UNKNOWNMSG, 20000},
      {"a malformed login", malformed, KW_ERR_BADMSG, 20000},
      {"a wrong password", TLoopbackPeer::LoginRequest("MVPROD", "jdupont", "wrong"), KW_LOGIN_BADCREDENTIALS, 500},
  };
  struct TRun {
    std::string Address, Connection;
    int Answered = 0;
    double Seconds = 0;
  };
  std::vector<TRun> runs(std::size(cases));
  const int first = FreshAddresses(static_cast<int>(std::size(cases)));
  std::vector<std::thread> threads;
  // All at once, each from its own address, sending while it reads.
  for (size_t i = 0; i < std::size(cases); ++i)
    threads.emplace_back([&, i] {
      TRun& run = runs[i];
      run.Address = LoopbackPeerAddress(first + static_cast<int>(i));
      TLoopbackPeer peer(run.Address, Server->BoundPort());
      if (peer.Handshake() != 0) return;
      run.Connection = peer.ConnectionId;
      const auto start = TClock::now();
      std::thread sender([&] {
        for (int k = 0; k < cases[i].Count; ++k) peer.Send(cases[i].Request);
      });
      TKwMessage a;
      for (int k = 0; k < cases[i].Count; ++k) run.Answered += peer.Receive(a) == cases[i].Result;
      sender.join();
      run.Seconds = std::chrono::duration<double>(TClock::now() - start).count();
    });
  for (auto& t : threads) t.join();
  // The counts left are written when the server stops.
  Server.reset();
  const std::regex left(R"(\(et (\d+) autres refus de cette adresse non journalisés\))");
  const std::regex flushed(R"(Connexions de ([0-9.]+) : (\d+) refus de plus non journalisés)");
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].Name);
    const TRun& run = runs[i];
    EXPECT_EQ(run.Answered, cases[i].Count);
    int lines = 0;
    int64_t told = 0;
    for (const std::string& l : LogLines()) {
      std::smatch m;
      if (std::regex_search(l, m, flushed)) {
        if (m[1] == run.Address) told += std::stoll(m[2]);
        continue;
      }
      if (l.find("Connexion " + run.Connection + " ") == std::string::npos &&
          l.find("(connexion " + run.Connection + ")") == std::string::npos)
        continue;
      ++lines;
      ++told;
      if (std::regex_search(l, m, left)) told += std::stoll(m[1]);
    }
    // One line a second at most (and the first at once); every refusal told.
    EXPECT_LE(lines, static_cast<int>(run.Seconds) + 2);
    EXPECT_EQ(told, cases[i].Count);
  }
}

// The count goes with the address's next line; a count whose address then
// stays quiet gets a line of its own a few seconds later, the server still
// running.
TEST_F(RefusalLog, TheCountLeftOutGoesWithThePeersNextLineOrALineOfItsOwn) {
  const int first = FreshAddresses(2);
  auto peer = Peer(LoopbackPeerAddress(first));
  TKwMessage query, a;
  query.Prepare(CS_QUERYFIRST);
  const std::regex left(R"(\(et (\d+) autres refus de cette adresse non journalisés\))");
  const std::regex flushed(R"(Connexions de ([0-9.]+) : (\d+) refus de plus non journalisés)");
  // The refusals told for the peer: its lines, the counts they carry and
  // the counts of lines of their own.
  struct TTold {
    std::vector<std::string> Lines;
    int64_t Refusals = 0;
    int Flushed = 0, Others = 0;
  };
  auto told = [&](const std::string& Other) {
    TTold t;
    for (const std::string& l : LogLines()) {
      std::smatch m;
      if (!Other.empty() && l.find("Connexion " + Other + " ") != std::string::npos) ++t.Others;
      if (std::regex_search(l, m, flushed) && m[1] == LoopbackPeerAddress(first)) {
        ++t.Flushed;
        t.Refusals += std::stoll(m[2]);
      }
      if (l.find("Connexion " + peer->ConnectionId + " ") == std::string::npos) continue;
      t.Lines.push_back(l);
      t.Refusals += 1 + (std::regex_search(l, m, left) ? std::stoll(m[1]) : 0);
    }
    return t;
  };
  for (int k = 0; k < 50; ++k) ASSERT_EQ(peer->Ask(query, a), KW_ERR_NOTLOGGED);
  // Another address's refusal is written at once.
  auto other = Peer(LoopbackPeerAddress(first + 1));
  ASSERT_EQ(other->Ask(query, a), KW_ERR_NOTLOGGED);
  Sleep(1100);
  ASSERT_EQ(peer->Ask(query, a), KW_ERR_NOTLOGGED);
  const TTold after51 = told(other->ConnectionId);
  EXPECT_EQ(after51.Others, 1);
  ASSERT_GE(after51.Lines.size(), 2u);
  // A slow machine may have passed the seconds after which a quiet
  // address's count gets a line of its own.
  if (after51.Flushed == 0) {
    EXPECT_EQ(after51.Refusals, 51);
    EXPECT_TRUE(std::regex_search(after51.Lines.back(), left)) << after51.Lines.back();
  }
  for (int k = 0; k < 10; ++k) ASSERT_EQ(peer->Ask(query, a), KW_ERR_NOTLOGGED);
  EXPECT_TRUE(WaitUntil([&] { return told("").Refusals == 61; })) << told("").Refusals;
  EXPECT_GE(told("").Flushed, 1);
}

}  // namespace login_load_test
}  // namespace
