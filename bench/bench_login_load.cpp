// Logins under load through the application server: one login alone, a
// login while 100 peers guess passwords (100 connections from one address,
// or each from an address of its own; with the waits after failures of
// production, or none), from the address where the user logged in before,
// from one never seen in that address's network and from one never seen
// elsewhere, each also sent right behind the first guesses of an attack,
// and 200 users logging in at once, each against one login alone; then a
// user's right password under floods of guesses of her name, from her
// address, or both. Every
// password is hashed at the production cost; a login is its exchange
// (message 2) on a connection whose handshake is done. The embedded
// server, then the loopback MariaDB server when one is named
// (scripts/bench-loopback.sh bench_login_load).
//
// The server and the guessing peers run on the processors the program is
// started on (taskset); --clients=LIST gives the peers some of them (as
// attackers on a network, processors of their own) and the server the
// others.
//   bench_login_load [seconds of each attack (10)] [logins alone before each work (10)]
//                    [--clients=same|LIST (e.g. 1: of taskset -c 0,1)] [--checks=N (the host's PasswordChecks)]
//                    [--floods-only (her floods alone)]
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <latch>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BenchSize.h"
#include "BenchServer.h"
#include "LoopbackPeer.h"
#include "ProcessMemory.h"
#include "TavVcl/server/KwLoginGate.h"
#include "platform/os/SysInfo.h"

namespace {

using bench::Since;
using bench::Stats;
using bench::TStats;
using tavtest::LoopbackPeerAddress;
using tavtest::TLoopbackPeer;
using TClock = std::chrono::steady_clock;

// The process's resident memory now, in MB.
double ResidentMb() { return static_cast<double>(tavtest::ResidentKb()) / 1024.0; }

// The users of the project: 200, 10 in a small run.
int gUsers = 200;
constexpr int kGuessers = 100;
// The real user's logins come from here; the peers' from 127.0.1.1 on.
const char* const kRealAddress = "127.0.0.1";

// A peer address (LoopbackPeerAddress) not used before in the process: the
// server's login gate keeps its counts per address for the whole process,
// both back-ends included.
std::string FreshAddress() {
  static std::atomic<int> next{0};
  return LoopbackPeerAddress(next++);
}

// An address never used before of the real user's network (127.0.0.0/24).
std::string FreshNeighbour() {
  static std::atomic<int> next{2};
  const int n = next++;
  if (n > 254) throw Exception("bench: no address left in 127.0.0.0/24");
  return "127.0.0." + std::to_string(n);
}

// The processors of the guessing peers' threads; empty: the server's.
std::set<int> ClientCpus;

std::set<int> CpusOf(const cpu_set_t& Set) {
  std::set<int> cpus;
  for (int c = 0; c < CPU_SETSIZE; ++c)
    if (CPU_ISSET(c, &Set)) cpus.insert(c);
  return cpus;
}

std::string CpuList(const std::set<int>& Cpus) {
  std::string text;
  for (int c : Cpus) text += (text.empty() ? "" : ",") + std::to_string(c);
  return text;
}

// The server's processors and the guessers': by default both on the
// program's (those it was started on); with a list, the guessers on those
// of the list, which must be some of the program's, and the server on the
// others. The program never leaves the processors it was started on.
void PlaceClients(const std::string& Option, std::set<int>& Server) {
  cpu_set_t mine;
  CPU_ZERO(&mine);
  sched_getaffinity(0, sizeof mine, &mine);
  Server = CpusOf(mine);
  if (Option.empty() || Option == "same") return;
  std::istringstream list(Option);
  for (std::string c; std::getline(list, c, ',');) {
    const int cpu = std::atoi(c.c_str());
    if (!Server.count(cpu)) throw Exception("bench: processor " + c + " is not one the program was started on");
    ClientCpus.insert(cpu);
  }
  for (int c : ClientCpus) Server.erase(c);
  if (Server.empty()) throw Exception("bench: --clients leaves the server no processor");
  cpu_set_t set;
  CPU_ZERO(&set);
  for (int c : Server) CPU_SET(c, &set);
  sched_setaffinity(0, sizeof set, &set);
}

// The calling thread, a guesser's, onto ClientCpus.
void RunAsClient() {
  if (ClientCpus.empty()) return;
  cpu_set_t set;
  CPU_ZERO(&set);
  for (int c : ClientCpus) CPU_SET(c, &set);
  sched_setaffinity(0, sizeof set, &set);
}

std::string UserLogin(int I) { return "bench" + std::to_string(I); }
std::string UserPassword(int I) { return "pw-" + std::to_string(I); }

// A project whose users bench0 (an administrator) to bench199 have their
// own passwords, served on loopback.
class TLoginBench {
public:
  TLoginBench(const std::string& Projects, const TKwDbSettings& Db) {
    FProject = tavtest::UniqueDatabaseName("benchl");
    std::filesystem::create_directories(Projects + "/" + FProject);
    auto dico = TKwServerDico::Open(Projects, FProject);
    std::vector<std::thread> hashing;
    std::atomic<int> next{0};
    for (int t = 0; t < GetProcessorCount(); ++t)
      hashing.emplace_back([&] {
        for (int i = next++; i < gUsers; i = next++) {
          TKwUserRecord user;
          user.Name = "USRBENCH" + std::to_string(i);
          user.LoginName = UserLogin(i);
          user.Admin = i == 0;
          KwStoreUser(*dico, user, UserPassword(i), false);
        }
      });
    for (auto& t : hashing) t.join();
    for (int n = 1; n <= 4; ++n) {
      TKwUserRecord her;
      her.Name = "USRHER" + std::to_string(n);
      her.LoginName = HerLogin(n);
      KwStoreUser(*dico, her, HerPassword(n), false);
    }
    ServerDefaultDatabase = Db;
    FServer = std::make_unique<TKwServerSocket>();
    FServer->ThreadClass = ServerThreadClass();
    FServer->ProjectsPath = Projects;
    FServer->UpdateProjectList();
    FServer->MaxConnections = 0;
    FServer->SetPort(0);
    FServer->SetActive(true);
  }
  ~TLoginBench() {
    try {
      TLoopbackPeer admin(kRealAddress, Port());
      TKwMessage rq, a;
      rq.Prepare(CS_QUERYEXEC);
      rq.WriteString("DROP DATABASE " + LowerCase(FProject));
      if (admin.Handshake() == 0 && admin.Login(FProject, UserLogin(0), UserPassword(0)) == 0) admin.Ask(rq, a);
    } catch (const std::exception&) {
    }
    FServer.reset();
  }
  int Port() const { return FServer->BoundPort(); }
  const std::string& Project() const { return FProject; }
  // The users of the floods on her (RunHerFloods), one a flood.
  static std::string HerLogin(int N) { return "her" + std::to_string(N); }
  static std::string HerPassword(int N) { return "her-pw-" + std::to_string(N); }

  // One login of user I from Address on a fresh connection: its ms.
  double Login(const std::string& Address, int I) const {
    TLoopbackPeer peer(Address, Port());
    if (peer.Handshake() != 0) throw Exception("bench: no handshake");
    const auto start = TClock::now();
    if (peer.Login(FProject, UserLogin(I), UserPassword(I), 120000) != 0) throw Exception("bench: a login failed");
    return Since(start);
  }

private:
  std::string FProject;
  std::unique_ptr<TKwServerSocket> FServer;
};

// Peers that log in with wrong passwords, each on its connection from
// Addresses[i % size], the name of its k-th guess Name(i, k), one guess
// after the other's refusal, until Stop. Their first guesses are sent
// together once all are connected.
class TGuessers {
public:
  TGuessers(const TLoginBench& Bench, const std::vector<std::string>& Addresses,
            std::function<std::string(int, int)> Name) {
    for (int i = 0; i < kGuessers; ++i)
      FThreads.emplace_back([this, &Bench, i, address = Addresses[i % Addresses.size()], Name] {
        RunAsClient();
        auto peer = std::make_shared<TLoopbackPeer>(address, Bench.Port());
        {
          std::lock_guard<std::mutex> g(FLock);
          FPeers.push_back(peer);
        }
        const bool ready = peer->Handshake() == 0;
        FReady.arrive_and_wait();
        for (int k = 0; ready && !FStop; ++k) {
          if (peer->Login(Bench.Project(), Name(i, k), "guess-" + std::to_string(FGuesses.load())) !=
              KW_LOGIN_BADCREDENTIALS)
            break;
          ++FGuesses;
          if (k == 0) ++FRefusedOnce;
        }
      });
    FReady.arrive_and_wait();
  }
  // The attack of the first works: Addresses fresh addresses, half of the
  // guessers naming users of the project (not bench0), half names that
  // open none.
  static std::unique_ptr<TGuessers> Spread(const TLoginBench& Bench, int Addresses) {
    std::vector<std::string> addresses;
    for (int i = 0; i < Addresses; ++i) addresses.push_back(FreshAddress());
    return std::make_unique<TGuessers>(Bench, addresses, [](int I, int) {
      return I % 2 ? UserLogin(1 + I % (gUsers - 1)) : "nobody" + std::to_string(I);
    });
  }
  // Guessers refused at least once, and the refusals so far.
  int RefusedOnce() const { return FRefusedOnce; }
  int Guesses() const { return FGuesses; }
  // Ends the guesses under way.
  int Stop() {
    FStop = true;
    {
      std::lock_guard<std::mutex> g(FLock);
      for (auto& p : FPeers) Sockets::Shutdown(p->Socket());
    }
    for (auto& t : FThreads) t.join();
    return FGuesses;
  }

private:
  std::latch FReady{kGuessers + 1};
  std::atomic<bool> FStop{false};
  std::atomic<int> FGuesses{0}, FRefusedOnce{0};
  std::mutex FLock;
  std::vector<std::shared_ptr<TLoopbackPeer>> FPeers;
  std::vector<std::thread> FThreads;
};

// A small run makes only the attack from one address without waits.
void Run(const char* Title, const TLoginBench& B, int Seconds, int Alone, bool Small) {
  std::printf("\n%s: %d places (processors %d), Argon2id at the production cost\n", Title, KwMaxHashChecks.load(),
              GetProcessorCount());
  std::printf("%-60s %9s %9s %9s %9s %9s\n", "work", "min ms", "median", "max", "median/alone", "max/alone");
  B.Login(kRealAddress, 0);  // the first login creates the database
  // Logins alone, just before each work: the machine's load drifts.
  TStats a;
  auto alone = [&] {
    std::vector<double> ms;
    for (int i = 0; i < Alone; ++i) ms.push_back(B.Login(kRealAddress, 0));
    a = Stats(ms);
    std::printf("%-60s %9.0f %9.0f %9.0f %9.2f %9.2f\n", "one login alone", a.Min, a.Median, a.Max, 1.0,
                a.Max / a.Median);
  };

  struct TAttack {
    const char* Name;
    int Addresses;
    int DelayBaseMs;
  };
  const TAttack attacks[] = {
      {"100 connections from one address, waits of production", 1, 250},
      {"100 addresses, one connection each, waits of production", kGuessers, 250},
      {"100 connections from one address, no waits", 1, 0},
      {"100 addresses, one connection each, no waits", kGuessers, 0},
  };
  const int savedBase = KwLoginDelayBaseMs;
  auto row = [&](const char* Name, const std::vector<double>& Ms) {
    const TStats s = Stats(Ms);
    std::printf("%-60s %9.0f %9.0f %9.0f %9.2f %9.2f\n", Name, s.Min, s.Median, s.Max, s.Median / a.Median,
                s.Max / a.Median);
  };
  // The guesses left in the gate go with their connections.
  auto settle = [] {
    while (KwLoginGate().Waiting() + KwLoginGate().Checking() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  };
  for (const TAttack& attack : attacks) {
    if (Small && (attack.DelayBaseMs > 0 || attack.Addresses > 1)) continue;
    alone();
    KwLoginDelayBaseMs = attack.DelayBaseMs;
    // The first round, three times: a login sent while the 100 first
    // guesses of a new attack wait, from the address of the logins before,
    // from a fresh one of its network, from a fresh one elsewhere; the
    // third attack goes on.
    double round[3];
    std::unique_ptr<TGuessers> guessers;
    TClock::time_point start;
    for (int k = 0; k < 3; ++k) {
      if (guessers) {
        guessers->Stop();
        settle();
      }
      guessers = TGuessers::Spread(B, attack.Addresses);
      start = TClock::now();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      round[k] = B.Login(k == 0 ? kRealAddress : k == 1 ? FreshNeighbour() : FreshAddress(), 0);
    }
    // Until each address has been refused once (its next guesses are then
    // held behind its failures).
    while (guessers->RefusedOnce() < attack.Addresses) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const double roundMs = Since(start);
    // Then: [0] from the address of the logins before, [1] from a fresh one.
    const auto steady = TClock::now();
    const int guessesBefore = guessers->Guesses();
    std::vector<double> ms[2];
    while (Since(steady) < Seconds * 1000.0) {
      ms[0].push_back(B.Login(kRealAddress, 0));
      ms[1].push_back(B.Login(FreshAddress(), 0));
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    const double elapsed = Since(steady) / 1000;
    const int guesses = guessers->Stop();
    settle();
    std::printf("%s\n", attack.Name);
    std::printf("    each address refused once in %.0f ms; a login sent behind the first guesses: %.0f ms (%.2f x alone) "
                "from the address of before, %.0f ms (%.2f x) from a fresh one of its network, %.0f ms (%.2f x) from a "
                "fresh one elsewhere\n",
                roundMs, round[0], round[0] / a.Median, round[1], round[1] / a.Median, round[2], round[2] / a.Median);
    std::printf("    then %.0f guesses a second, and:\n", (guesses - guessesBefore) / elapsed);
    row("  login from its address of before", ms[0]);
    row("  login from a fresh address", ms[1]);
    std::fflush(stdout);
  }
  KwLoginDelayBaseMs = savedBase;

  // 200 users, each from its own address, connected; their logins sent at once.
  alone();
  std::vector<std::unique_ptr<TLoopbackPeer>> peers;
  for (int i = 0; i < gUsers; ++i) {
    peers.push_back(std::make_unique<TLoopbackPeer>(FreshAddress(), B.Port()));
    if (peers.back()->Handshake() != 0) throw Exception("bench: no handshake");
  }
  std::latch go(gUsers + 1);
  std::vector<double> each(gUsers, -1);
  std::vector<std::thread> threads;
  for (int i = 0; i < gUsers; ++i)
    threads.emplace_back([&, i] {
      go.arrive_and_wait();
      const auto start = TClock::now();
      if (peers[i]->Login(B.Project(), UserLogin(i), UserPassword(i), 300000) == 0) each[i] = Since(start);
    });
  // The resident memory sampled while the burst runs: the password checks
  // at once (PasswordChecks) bound what it adds.
  const double before = ResidentMb();
  std::atomic<bool> burstDone{false};
  double peak = before;
  std::thread sampler([&] {
    while (!burstDone) {
      peak = std::max(peak, ResidentMb());
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  go.arrive_and_wait();
  const auto start = TClock::now();
  for (auto& t : threads) t.join();
  const double total = Since(start);
  burstDone = true;
  sampler.join();
  for (double ms : each)
    if (ms < 0) throw Exception("bench: a login of the burst failed");
  // Every login above raises when refused; each attack waited for all its
  // addresses to be refused.
  bench::Check(true, std::string(Title) + ": every user's login passed, every guessing address was refused");
  const TStats b = Stats(each);
  const std::string burst = "each login of " + std::to_string(gUsers) + " at once";
  std::printf("%-60s %9.0f %9.0f %9.0f %9.2f %9.2f\n", burst.c_str(), b.Min, b.Median, b.Max, b.Median / a.Median,
              b.Max / a.Median);
  std::printf("    the %d logins done in %.0f ms: %.1f x one login alone\n", gUsers, total, total / a.Median);
  std::printf("    resident memory %.0f MB before the burst, %.0f MB at its peak (+%.0f MB; %d checks of 64 MiB at once)\n",
              before, peak, peak - before, KwMaxHashChecks.load());
  std::fflush(stdout);
}

// ---- floods on her address, on her name, on both ---------------------------------------

// The proof of a successful login's answer (its last field), empty when
// the server gives none.
std::string ProofOf(TKwMessage& Answer) {
  for (int i = 0; i < 18 && !Answer.Eof(); ++i) Answer.SkipField();
  return Answer.PeekTag() == kwtString ? Answer.ReadString() : std::string();
}

// A user of the project whom no other work of the benchmark names, her
// workstation on an address of its own: she logged in there once, and
// keeps the proof of that login for the next.
struct THer {
  std::string Login, Password, Address, Proof;
};

// Her login on a fresh connection, with her proof when she has one (and
// WithProof): its ms, at most TimeoutMs (TimeoutMs itself when it was not
// answered within it); the proof of the answer replaces hers.
double HerLogin(const TLoginBench& B, THer& Her, bool WithProof, int TimeoutMs) {
  tavtest::TLoopbackPeer peer(Her.Address, B.Port());
  if (peer.Handshake() != 0) throw Exception("bench: no handshake");
  TKwMessage rq = tavtest::TLoopbackPeer::LoginRequest(B.Project(), Her.Login, Her.Password), a;
  if (WithProof && !Her.Proof.empty()) rq.WriteString(Her.Proof);
  const auto start = TClock::now();
  const int r = peer.Ask(rq, a, TimeoutMs);
  const double ms = Since(start);
  if (r == -1) return TimeoutMs;
  if (r != 0) throw Exception("bench: her login refused (" + std::to_string(r) + ")");
  const std::string proof = ProofOf(a);
  if (!proof.empty()) Her.Proof = proof;
  return ms;
}

// Her right password under each flood: the first login sent 50 ms after
// the flood's first guesses, then one about every 100 ms for Seconds (a
// login not answered within 30 s counts 30 s and ends the flood).
void RunHerFloods(const TLoginBench& B, int Seconds, bool Small) {
  constexpr int kTimeoutMs = 30000, kWithoutMs = 10000;
  struct TCase {
    const char* Name;
    bool HerAddress;  // the guessers share her address; else 100 addresses of their own
    int Names;        // 0: her name; 1: a name of its own per guesser; 2: a new name each guess
  };
  const TCase cases[] = {
      {"100 connections on her address guessing her name", true, 0},
      {"100 addresses guessing her name", false, 0},
      {"100 connections on her address guessing names of their own", true, 1},
      {"100 connections on her address, a new name each guess", true, 2},
  };
  std::printf("\nHer right password (a user who logged in once from her workstation) under floods of wrong "
              "passwords, waits of production\n");
  std::printf("%-62s %9s %9s %9s %9s %7s\n", "flood", "first ms", "min", "median", "max", "logins");
  int n = 0;
  for (const TCase& c : cases) {
    ++n;
    if (Small && n > 1) break;
    THer her{B.HerLogin(n), B.HerPassword(n), FreshAddress(), std::string()};
    HerLogin(B, her, true, kTimeoutMs);
    std::vector<std::string> addresses;
    if (c.HerAddress) addresses.push_back(her.Address);
    else
      for (int i = 0; i < kGuessers; ++i) addresses.push_back(FreshAddress());
    TGuessers flood(B, addresses, [&c, n, herLogin = her.Login](int I, int K) {
      if (c.Names == 0) return herLogin;
      if (c.Names == 1) return I % 2 ? UserLogin(1 + I % (gUsers - 1)) : "nobody-" + std::to_string(n) + "-" + std::to_string(I);
      return "new-" + std::to_string(n) + "-" + std::to_string(I) + "-" + std::to_string(K);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const double first = HerLogin(B, her, true, kTimeoutMs);
    std::vector<double> ms;
    const auto steady = TClock::now();
    while (first < kTimeoutMs && Since(steady) < Seconds * 1000.0) {
      ms.push_back(HerLogin(B, her, true, kTimeoutMs));
      if (ms.back() >= kTimeoutMs) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    double without = -1;
    if (c.HerAddress && c.Names == 0) {
      // A workstation of hers that never logged in: no proof.
      THer fresh = her;
      fresh.Proof.clear();
      without = HerLogin(B, fresh, false, kWithoutMs);
    }
    flood.Stop();
    const TStats st = ms.empty() ? TStats{first, first, first} : Stats(ms);
    std::printf("%-62s %9.0f %9.0f %9.0f %9.0f %7zu\n", c.Name, first, st.Min, st.Median, st.Max, ms.size() + 1);
    if (without >= kWithoutMs)
      std::printf("    the same flood, her login without the proof of her workstation: not answered in %d ms\n", kWithoutMs);
    else if (without >= 0)
      std::printf("    the same flood, her login without the proof of her workstation: %.0f ms\n", without);
    std::printf("    %d guesses in all\n", flood.Guesses());
    bench::Check(first < kTimeoutMs && st.Max < kTimeoutMs, std::string(c.Name) + ": her every login passed in time",
                 std::to_string(st.Max) + " ms at most");
    std::fflush(stdout);
    while (KwLoginGate().Waiting() + KwLoginGate().Checking() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bool small = bench::SmallRun(argc, argv);
  if (small) gUsers = 10;
  std::vector<std::string> args;
  std::string clients;
  bool floodsOnly = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a.rfind("--clients=", 0) == 0) clients = a.substr(10);
    else if (a == "--floods-only") floodsOnly = true;
    else if (a.rfind("--checks=", 0) == 0) KwMaxHashChecks = std::max(1, std::atoi(a.c_str() + 9));  // PasswordChecks
    else args.push_back(a);
  }
  const int seconds = args.size() > 0 ? std::max(3, std::atoi(args[0].c_str())) : small ? 1 : 10;
  const int alone = args.size() > 1 ? std::max(1, std::atoi(args[1].c_str())) : small ? 2 : 10;
  std::set<int> server;
  PlaceClients(clients, server);
  std::printf("server on processors %s; the guessing peers on %s\n", CpuList(server).c_str(),
              ClientCpus.empty() ? "the same" : CpuList(ClientCpus).c_str());
  tavtest::TempDir projects;
  return bench::CheckedExit(bench::RunOnBackends(
      [&](const char* Title, const TKwDbSettings& Db) {
        TLoginBench b(projects.Path(), Db);
        if (!floodsOnly) Run(Title, b, seconds, alone, small);
        // The gate is the same whatever the database: once.
        static bool floodsDone = false;
        if (!floodsDone) RunHerFloods(b, seconds, small);
        floodsDone = true;
      },
      "scripts/bench-loopback.sh"));
}
