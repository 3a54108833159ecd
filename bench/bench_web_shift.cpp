// The shop-floor web application at a shift change, over HTTP on loopback:
// the terminals' logins, one alone and 200 at once (each from its own
// address, the password hashed at the production cost: Argon2id, 64 MiB),
// and the operators' bookings (an arrival, the start of an OF operation,
// its end with its quantities), one operator alone and 50 or 200 at once,
// each on his own terminal, against the production database on the
// loopback MariaDB server (TAV_TEST_MYSQL_*; scripts/bench-loopback.sh
// starts one). Times are what a terminal waits: its post and the page that
// follows. Then the same bookings while 500 connections from one address
// stay silent, trickle their headers or hold their body back.
//
//   bench_web_shift [--small]   --small (or TAV_BENCH_SIZE=small): 10 logins
//                               at once, 5 operators, one round each, 50
//                               slow connections
#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <barrier>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BenchSize.h"
#include "EngineDb.h"
#include "MVProd_QRT/kit/IWServer.h"
#include "MVProd_QRT/server/ServerController.h"
#include "MVProd_QRT/server/TerminalLogin.h"
#include "TavVcl/server/KwMySql.h"
#include "SlowClients.h"
#include "WebTest.h"

using namespace qrt;
using webtest::TBrowser;

namespace {

using TClock = std::chrono::steady_clock;

double Since(TClock::time_point Start) {
  return std::chrono::duration<double, std::milli>(TClock::now() - Start).count();
}

struct TStats {
  double Min = 0, Median = 0, P95 = 0, Max = 0;
};

TStats Stats(std::vector<double> V) {
  std::sort(V.begin(), V.end());
  if (V.empty()) return {};
  return {V.front(), V[V.size() / 2], V[std::min(V.size() - 1, V.size() * 95 / 100)], V.back()};
}

// Bytes of the heap in use.
double HeapBytes() { return static_cast<double>(mallinfo2().uordblks); }

void Header(const char* Title) {
  std::printf("\n%s\n%-52s %8s %8s %8s %8s %10s\n", Title, "work", "min ms", "median", "p95", "max",
              "median/1");
}

void Row(const char* Name, const TStats& S, double Alone) {
  std::printf("%-52s %8.1f %8.1f %8.1f %8.1f %10.2f\n", Name, S.Min, S.Median, S.P95, S.Max,
              Alone > 0 ? S.Median / Alone : 1.0);
  std::fflush(stdout);
}

const std::string kPassword = "Atelier-7";

using webtest::PeakMemoryMb;
using webtest::ResetPeakMemory;
using webtest::ResidentMb;
// A new one is a restart of the program: no password known yet.
using TApp = webtest::TWebApp;

// A terminal's browser from 127.0.0.<2 + Index>, on the login page.
std::unique_ptr<TBrowser> Terminal(const TApp& App, int Index) {
  auto B = std::make_unique<TBrowser>(App.Port());
  B->BindTo("127.0.0." + std::to_string(2 + Index % 250));
  if (B->Open() != 200) throw std::runtime_error("bench: no login page");
  return B;
}

// The login's post, timed; raises when it does not reach the menu.
double Login(TBrowser& B, int Index) {
  auto Start = TClock::now();
  int Status = B.Post("BtnConnexion.click", {{"IWCbLogin", std::to_string(Index % 4)}, {"IWpwd", kPassword}});
  double Ms = Since(Start);
  if (Status != 200 || B.Html().find("BtnSuivProd") == std::string::npos)
    throw std::runtime_error("bench: a login did not reach the menu");
  return Ms;
}

void Logins(const std::string& Ini, int AtOnce, int Rounds) {
  Header("Logins (Argon2id 64 MiB, 2 passes)");
  // One login alone right after a start: the hash is computed.
  std::vector<double> First, Known;
  for (int I = 0; I < 5; ++I) {
    TApp App(Ini);
    auto B = Terminal(App, 0);
    First.push_back(Login(*B, 0));
    for (int K = 1; K <= 5; ++K) {
      auto C = Terminal(App, K);
      Known.push_back(Login(*C, K));
    }
  }
  const TStats Alone = Stats(First);
  Row("one login alone, first after a start", Alone, Alone.Median);
  Row("one login alone, password known", Stats(Known), Alone.Median);

  std::vector<double> Each, Totals, Peaks, PerSession;
  long Computed = 0;
  for (int R = 0; R < Rounds; ++R) {
    TApp App(Ini);
    std::vector<std::unique_ptr<TBrowser>> Terminals;
    for (int I = 0; I < AtOnce; ++I) Terminals.push_back(Terminal(App, I));
    std::vector<double> Ms(AtOnce, -1);
    std::barrier Go(AtOnce + 1);
    std::vector<std::thread> Threads;
    for (int I = 0; I < AtOnce; ++I)
      Threads.emplace_back([&, I] {
        Go.arrive_and_wait();
        try {
          Ms[I] = Login(*Terminals[I], I);
        } catch (const std::exception&) {
          Ms[I] = -1;
        }
      });
    const long Before = ResidentMb();
    auto Pages = [&] {
      double N = 0;
      for (auto& T : Terminals) N += static_cast<double>(T->Html().capacity());
      return N;
    };
    const double HeapBefore = HeapBytes() - Pages();
    ResetPeakMemory();
    Go.arrive_and_wait();
    auto Start = TClock::now();
    for (auto& T : Threads) T.join();
    Totals.push_back(Since(Start));
    Peaks.push_back(static_cast<double>(PeakMemoryMb() - Before));
    for (double M : Ms)
      if (M < 0) throw std::runtime_error("bench: a login of the shift change failed");
    Each.insert(Each.end(), Ms.begin(), Ms.end());
    // Every terminal on its dashboard: what a session holds.
    for (int I = 0; I < AtOnce; ++I)
      if (Terminals[I]->Post("BtnSuivProd.click") != 200) throw std::runtime_error("bench: no dashboard");
    // The heap the server's sessions hold, the pages the browsers keep left out.
    PerSession.push_back((HeapBytes() - Pages() - HeapBefore) / 1024.0 / AtOnce);
    Computed = std::max(Computed, static_cast<long>(App.Controller->Passwords().Computed()));
  }
  const std::string Name = "each login of " + std::to_string(AtOnce) + " at once";
  Row(Name.c_str(), Stats(Each), Alone.Median);
  const TStats T = Stats(Totals);
  std::printf("    all %d logged in after %.0f ms at the median (%.0f to %.0f): %.1f x one login alone; "
              "hashes computed: %ld at most (%d at a time)\n",
              AtOnce, T.Median, T.Min, T.Max, T.Median / Alone.Median, Computed,
              TTerminalPasswords::kChecksAtOnce);
  std::printf("    memory: peak %.0f MB above the process during the logins; %.0f KB a session on its dashboard\n",
              Stats(Peaks).Max, Stats(PerSession).Median);
  std::fflush(stdout);
}

// A connection to the fixture's production database.
std::unique_ptr<qrt::TBaseProduction> ProductionConnection(webtest::TFixtureDatabases& Db,
                                                         const tavtest::LoopbackSettings& S) {
  return qrt::QrtConnect("Server=" + S.Host + ";Port=" + std::to_string(S.Port) + ";Database=" + Db.Production() +
                             ";Uid=" + S.User,
                         S.Password);
}

// The production database of the fixture with Operators operators (badges
// B1 ...), a workstation, an OF of one operation.
void Plant(webtest::TFixtureDatabases& Db, const tavtest::LoopbackSettings& S, int Operators) {
  Db.Ready();
  auto Cn = ProductionConnection(Db, S);
  std::string Rows;
  for (int I = 1; I <= Operators; ++I)
    Rows += (I > 1 ? ", (" : "(") + std::to_string(I) + ", 'B" + std::to_string(I) + "', 'Nom', 'Op" +
            std::to_string(I) + "', 0, '', '', '')";
  Cn->Run(TSqlText::Trusted(
      "INSERT INTO TBLcollaborat (COL_ID, COL_CODE, COL_NOM, COL_PRENOM, COL_TIE_ID, COL_DELETED, COL_LOGNAME, "
      "COL_FINAUTO) VALUES " +
      Rows));
  Cn->Run("INSERT INTO TBLposte (PST_ID, PST_CODE, PST_DESI) VALUES (20, 'P07', 'Presse 7')");
  Cn->Run("INSERT INTO TBLunite (UNI_ID, UNI_CODE, UNI_ARRO) VALUES (1, 'PCE', 0)");
  Cn->Run("INSERT INTO TBLarticle (ART_ID, ART_CODE, ART_DESI1, ART_TYPE) VALUES (10, 'A1', 'Tôle', 0)");
  Cn->Run("INSERT INTO TBLligcomde (CDL_ID, CDL_CODE, CDL_SCM_ID, CDL_ART_ID, CDL_DESI, CDL_QTCOM) VALUES "
          "(100, 'OF1', 29, 10, 'Tôle', 5000)");
  Cn->Run("INSERT INTO TBLligof (OFL_ID, OFL_CDL_IDOF, OFL_OPER, OFL_DESI, OFL_PST_ID, OFL_UNI_IDTR, OFL_QTCOM, "
          "OFL_CGT_ID) VALUES (1000, 100, 10, 'Découpe', 20, 1, 5000, 0)");
}

// One operator's terminal through the day's first bookings; each step
// prepares the page and times its validation.
struct TOperator {
  std::unique_ptr<TBrowser> B;
  std::string Badge;

  void Post(const std::string& Event, httplib::Params Values = {}) {
    if (B->Post(Event, std::move(Values)) != 200) throw std::runtime_error("bench: " + Event + " refused");
  }
  void Check(const char* What) const {
    if (B->Html().find("alerts:[],frame:null") == std::string::npos)
      throw std::runtime_error(std::string("bench: ") + What + " not booked: " + B->Html().substr(0, 400));
  }
  void PrepareArrival() {
    Post("BtnPresence.click");
    Post("RbArriv.click");
  }
  double Arrival() {
    auto Start = TClock::now();
    Post("edtMatr.submit", {{"edtMatr", Badge}});
    double Ms = Since(Start);
    if (B->Html().find("ARRIVE  ") == std::string::npos) throw std::runtime_error("bench: arrival not booked");
    Post("IWButton1.click");
    Post("BtnSuivProd.click");
    return Ms;
  }
  void PrepareStart() {
    Post("btnDebOF.click");
    Post("edtMatr.submit", {{"edtMatr", Badge}});
    Post("EdtNumOF.submit", {{"EdtNumOF", "OF1.10"}});
  }
  void PrepareEnd() {
    Post("btnFinOF.click");
    Post("edtMatr.submit", {{"edtMatr", Badge}});
    Post("EdtNumOF.submit", {{"EdtNumOF", "OF1.10"}});
    Post("EdtQPro.submit", {{"EdtQPro", "12"}});
    Post("EdtQReb.submit", {{"EdtQReb", "1"}});
  }
  double Validation(const char* What) {
    auto Start = TClock::now();
    Post("btnValid.click");
    double Ms = Since(Start);
    Check(What);
    Post("TimeClose.timer");
    return Ms;
  }
  // From the dashboard back to the menu, for the next day.
  void BackToMenu() { Post("IWButton1.click"); }
};

// Each operator's step at the same moment; the times of each.
template <class TPrepare, class TStep>
std::vector<double> AtOnce(std::vector<TOperator>& Ops, TPrepare Prepare, TStep Step) {
  for (auto& O : Ops) Prepare(O);
  std::vector<double> Ms(Ops.size(), -1);
  std::vector<std::string> Errors(Ops.size());
  std::barrier Go(static_cast<std::ptrdiff_t>(Ops.size()));
  std::vector<std::thread> Threads;
  for (size_t I = 0; I < Ops.size(); ++I)
    Threads.emplace_back([&, I] {
      Go.arrive_and_wait();
      try {
        Ms[I] = Step(Ops[I]);
      } catch (const std::exception& E) {
        Errors[I] = E.what();
      }
    });
  for (auto& T : Threads) T.join();
  for (const auto& E : Errors)
    if (!E.empty()) throw std::runtime_error(E);
  return Ms;
}

const char* const kKinds[3] = {"arrival", "start of an operation", "end of an operation"};

// The day's first bookings of every operator, each kind at the same
// moment; the times of each kind into Into[0 .. 2].
// What the statements of the timed steps cost: how many, and the time the
// program waited for them.
struct TSpent {
  uint64_t Statements = 0, Ns = 0;
};

// The database's part of Step into Spent (none: not counted); exact with one
// operator only, the counters being the process's.
template <class TStep>
auto Counted(TSpent* Spent, TStep Step) {
  return [=](TOperator& O) {
    const TMySqlStatementTimes Before = MySqlStatementTimes();
    double Ms = Step(O);
    const TMySqlStatementTimes After = MySqlStatementTimes();
    if (Spent) {
      Spent->Statements += After.Statements - Before.Statements;
      Spent->Ns += After.ReadNs + After.WriteNs - Before.ReadNs - Before.WriteNs;
    }
    return Ms;
  };
}

void Round(std::vector<TOperator>& Ops, std::vector<double>* Into, TSpent* Spent = nullptr) {
  auto A = AtOnce(Ops, [](TOperator& O) { O.PrepareArrival(); },
                  Counted(Spent ? &Spent[0] : nullptr, [](TOperator& O) { return O.Arrival(); }));
  auto B = AtOnce(Ops, [](TOperator& O) { O.PrepareStart(); },
                  Counted(Spent ? &Spent[1] : nullptr, [](TOperator& O) { return O.Validation("start"); }));
  auto C = AtOnce(Ops, [](TOperator& O) { O.PrepareEnd(); },
                  Counted(Spent ? &Spent[2] : nullptr, [](TOperator& O) { return O.Validation("end"); }));
  for (auto& O : Ops) O.BackToMenu();
  Into[0].insert(Into[0].end(), A.begin(), A.end());
  Into[1].insert(Into[1].end(), B.begin(), B.end());
  Into[2].insert(Into[2].end(), C.begin(), C.end());
}

// N operators (B1 ...), each logged in on his terminal (127.0.0.2 ...).
std::vector<TOperator> Crowd(const TApp& App, int N) {
  std::vector<TOperator> Ops(N);
  for (int I = 0; I < N; ++I) {
    Ops[I].B = Terminal(App, I);
    Login(*Ops[I].B, I);
    Ops[I].Badge = "B" + std::to_string(I + 1);
  }
  return Ops;
}

void Bookings(const std::string& Ini, webtest::TFixtureDatabases& Db, const tavtest::LoopbackSettings& S,
              const std::vector<int>& Crowds, int Rounds) {
  Header("Bookings (an arrival, the start of an OF operation, its end with 12 made and 1 reject)");
  int Largest = *std::max_element(Crowds.begin(), Crowds.end());
  Plant(Db, S, Largest);
  TApp App(Ini);
  auto Clear = [&] { ProductionConnection(Db, S)->Run("DELETE FROM TBLresat"); };
  // One operator alone, ten times, each round with the references of the
  // same minutes: a 404 page of the same listener and address, and a
  // direct insert with its commit on the production database.
  std::vector<double> Alone[3], NotFound, Insert;
  // The statements of one operator's cycle (his arrival, the start and the
  // end of an operation, with the pages that prepare them), the last round's.
  uint64_t CycleStatements = 0, CycleReads = 0;
  TSpent Spent[3];
  {
    auto Direct = ProductionConnection(Db, S);
    Direct->Run("CREATE TABLE IF NOT EXISTS BENCHref (REF_ID INT AUTO_INCREMENT PRIMARY KEY, REF_V INT) ENGINE=InnoDB");
    auto Ops = Crowd(App, 1);
    TBrowser Other(App.Port());
    Other.BindTo("127.0.0.2");
    for (int I = 0; I < 10; ++I) {
      Clear();
      const TMySqlStatementTimes Before = MySqlStatementTimes();
      Round(Ops, Alone, Spent);
      const TMySqlStatementTimes After = MySqlStatementTimes();
      CycleStatements = After.Statements - Before.Statements;
      CycleReads = After.Reads - Before.Reads;
      auto Start = TClock::now();
      if (Other.Get("/bench-no-such-page") != 404) throw std::runtime_error("bench: the 404 page answered otherwise");
      NotFound.push_back(Since(Start));
      Start = TClock::now();
      Direct->Run("INSERT INTO BENCHref (REF_V) VALUES (1)");
      Insert.push_back(Since(Start));
    }
    Direct->Run("DROP TABLE BENCHref");
  }
  TStats A[3];
  for (int K = 0; K < 3; ++K) {
    A[K] = Stats(Alone[K]);
    Row((std::string("one ") + kKinds[K] + ", alone").c_str(), A[K], A[K].Median);
  }
  const TStats Missing = Stats(NotFound), Direct = Stats(Insert);
  Row("reference: a 404 page of the same listener", Missing, Missing.Median);
  Row("reference: a direct insert with its commit", Direct, Direct.Median);
  for (int K = 1; K < 3; ++K)
    std::printf("    %s: %.1f x the 404 page, %.1f x the direct insert\n", kKinds[K], A[K].Median / Missing.Median,
                A[K].Median / Direct.Median);
  for (int K = 0; K < 3; ++K)
    std::printf("    %s: %.1f statements, %.2f ms waiting for the database on average\n", kKinds[K],
                Spent[K].Statements / 10.0, Spent[K].Ns / 10.0 / 1e6);
  std::printf("    statements of one operator's cycle (arrival, start, end and their pages): %llu, %llu of them reads\n",
              static_cast<unsigned long long>(CycleStatements), static_cast<unsigned long long>(CycleReads));
  for (int N : Crowds) {
    std::vector<double> Each[3];
    auto Ops = Crowd(App, N);
    for (int R = 0; R < Rounds; ++R) {
      Clear();
      Round(Ops, Each);
    }
    for (int K = 0; K < 3; ++K)
      Row((std::string("each ") + kKinds[K] + ", " + std::to_string(N) + " at once").c_str(), Stats(Each[K]),
          A[K].Median);
  }
}

// The bookings of N operators at once, first alone, then while Slow
// connections from one address (127.0.0.250) stay silent, trickle their
// headers a line every 300 ms or hold their body back, each opened again
// once a second when the server has closed it: with the address's cap of
// connections, then with the cap lifted so that the listener holds them all.
// Every booking is looked for in the database afterwards.
void SlowClients(const std::string& Ini, const std::string& IniText, webtest::TFixtureDatabases& Db,
                 const tavtest::LoopbackSettings& S, int N, int Slow, int Rounds) {
  Header(("Bookings of " + std::to_string(N) + " operators at once while " + std::to_string(Slow) +
          " connections from one address are slow or silent (median/1: the median without them)")
             .c_str());
  struct {
    std::string Name, Serveur;
    int Slow;
  } Phases[] = {{"no slow client", "", 0},
                {std::to_string(Slow) + " slow, 64 an address", "", Slow},
                {std::to_string(Slow) + " slow, all held", "[SERVEUR]\nCONNEXIONS PAR ADRESSE=10000\n", Slow}};
  double Base[3] = {0, 0, 0};
  for (const auto& Phase : Phases) {
    webtest::WriteFile(Ini, IniText + Phase.Serveur);
    Plant(Db, S, N);
    TApp App(Ini);
    webtest::TSlowClients Clients(App.Port());
    Clients.Refill = true;
    if (Phase.Slow > 0) {
      Clients.Open(webtest::TSlowKind::TrickledHead, Phase.Slow * 2 / 5, "127.0.0.250");
      Clients.Open(webtest::TSlowKind::Silent, Phase.Slow * 2 / 5, "127.0.0.250");
      Clients.Open(webtest::TSlowKind::HeldBody, Phase.Slow - Phase.Slow * 4 / 5, "127.0.0.250");
    }
    auto Ops = Crowd(App, N);
    const int Held = Clients.Held();
    std::vector<double> Each[3];
    long Booked = 0;
    for (int R = 0; R < Rounds; ++R) {
      auto Cn = ProductionConnection(Db, S);
      Cn->Run("DELETE FROM TBLresat");
      Round(Ops, Each);
      // Nothing lost: each operator's presence and his operation, ended with its quantities.
      auto Found = Cn->First(
          "SELECT SUM(ZAT_SCM_ID = 161 AND ZAT_ETAT = 'D'), SUM(ZAT_SCM_ID = 125 AND ZAT_ETAT = 'F' AND ZAT_QPRO = 12 "
          "AND ZAT_QREB = 1) FROM TBLresat");
      if ((*Found)[0].AsInteger() != N || (*Found)[1].AsInteger() != N)
        throw std::runtime_error("bench: bookings lost with slow clients");
      Booked += 2 * N;
    }
    for (int K = 0; K < 3; ++K) {
      TStats T = Stats(Each[K]);
      if (Phase.Slow == 0) Base[K] = T.Median;
      Row((std::string(kKinds[K]) + ", " + Phase.Name).c_str(), T, Base[K]);
    }
    std::printf("    %ld bookings found, none lost; slow connections held when the bookings began: %d of %d, "
                "opened again after the server closed them: %ld\n",
                Booked, Held, Phase.Slow, Clients.Reopened());
    std::fflush(stdout);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bool Small = bench::SmallRun(argc, argv);
  try {
    QrtDatabaseLibraryInit();
    tavtest::TempDir Dir;
    const std::string Ini = Dir.File("MVProd_QRT.INI");
    const std::string Hash = HashTerminalPassword(kPassword);
    webtest::WriteFile(Ini, "[CONFIG]\nMOT DE PASSE=" + Hash + "\n");
    std::printf("bench_web_shift%s: processors %u, password checks at once %d\n", Small ? " (small)" : "",
                std::thread::hardware_concurrency(), TTerminalPasswords::kChecksAtOnce);
    Logins(Ini, Small ? 10 : 200, Small ? 1 : 3);

    tavtest::LoopbackSettings S = tavtest::LoopbackFromEnv();
    if (!S.Present()) {
      std::printf("\nBookings: no MariaDB server on loopback (TAV_TEST_MYSQL_*; scripts/bench-loopback.sh starts one)\n");
      return 0;
    }
    // The bookings' file limits: each terminal holds a few sockets.
    rlimit L{};
    if (getrlimit(RLIMIT_NOFILE, &L) == 0 && L.rlim_cur < L.rlim_max) {
      L.rlim_cur = L.rlim_max;
      setrlimit(RLIMIT_NOFILE, &L);
    }
    webtest::TFixtureDatabases& Db = webtest::TFixtureDatabases::Get(S);
    const std::string Connexion = "Server=" + S.Host + ";Port=" + std::to_string(S.Port) +
                                  ";Database=" + Db.Production() + ";Uid=" + S.User;
    webtest::WriteFile(Ini, "[CONFIG]\nMOT DE PASSE=" + Hash + "\nCONNEXION=" + Connexion +
                                "\nMVDATABASENAME=" + Db.Commercial() + "\n");
    std::string Pwd = QrtPasswordFile(Ini);
    webtest::WriteFile(Pwd, S.Password + "\n");
    chmod(Pwd.c_str(), 0600);
    Bookings(Ini, Db, S, Small ? std::vector<int>{5} : std::vector<int>{50, 200}, Small ? 1 : 3);
    SlowClients(Ini, webtest::ReadText(Ini), Db, S, Small ? 5 : 50, Small ? 50 : 500, Small ? 1 : 5);
  } catch (const std::exception& E) {
    std::fprintf(stderr, "bench_web_shift: %s\n", E.what());
    return 1;
  }
  return 0;
}
