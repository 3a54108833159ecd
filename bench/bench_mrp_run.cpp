// The net-requirements run through the business fixture, on the embedded
// MariaDB server, on the MariaDB server named by TAV_TEST_MYSQL_*
// ("loopback") or on a private MariaDB server started as the host starts
// its own, with its settings ("private"). Two fixtures:
//
// - a generated plant (tests/MVProd/planning/MrpPlant.h) at one of three
//   sizes: small (200 articles on 3 levels, 100 sales lines), medium
//   (1,000 on 4, 500) and large (3,000 on 6, 2,000), the grouping period of
//   every article the third argument (0 by default);
// - the former fixture at a scale s (a number): 3,000 s articles on 6
//   tiers (500 s each: tiers 0 to 4 made, tier 5 bought), 600 s
//   nomenclatures of 8 lines over the next tier (tiers 0 to 3, 150 s each;
//   a line whose component has a nomenclature selects it, so
//   sub-assemblies are shared), one chain of 12 nomenclatures, one stock
//   row per article, 2,000 s open sales lines over 90 days on the top
//   tier, 500 s open OFs of tier 1 with 4 component lines each, and 10
//   master-schedule lines.
//
// Reported: time and its split (the database's answers to reads, to the
// other statements, and the rest: client and server work), round trips
// (the requests the client socket exchanged), statements (each of a batch)
// and the rows they changed, as the backend counts them on either server
// (on the embedded one also its own counters: the statements it ran,
// divided by what one read costs it, and the rows it wrote), the
// peak resident memory and the resident memory after each run; the
// proposals and needs written; one plain read of the rows the run reads;
// and a digest of the lines written (count and quantity per movement code
// and level, the feasibility results written on the lines and in the
// summary, the lines that cover others and the pegging numbers that tie
// lines together, each read through what it ties rather than by its value),
// which a faster version must leave unchanged, and which each run of a
// process must give again. On the former
// fixture also the low-level codes alone, the customer variant alone and,
// after the digests, the feasibility test of the chain's top article for a
// quantity that leaves every level short (13 rows, one per level): time,
// round trips in all and per node visited.
//
//   bench_mrp_run [runs (3)] [small|medium|large|scale (1)] [period (0)] [embedded|loopback|private]
//
// Without a size argument, TAV_BENCH_SIZE=small (or --small) runs the small
// plant twice on the embedded server, then twice on a private server, and
// checks every run's digest against the small plant's.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "BenchSize.h"
#include "../tests/MVProd/business/BusinessTest.h"
#include "../tests/MVProd/planning/MrpPlant.h"
#include "BenchServer.h"
#include "ProcessMemory.h"
#include "MVProd/planning/MvFeasibility.h"
#include "MVProd/planning/MvMrpNetting.h"
#include "MVProd/planning/MvMrpRun.h"
#include "MVProd/planning/MvMrpVariant.h"
#include "TavVcl/server/KwMySql.h"
#include "TavVcl/server/KwPrivateServer.h"
#include "TavVcl/server/KwSckt.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/foundation/KwParams.h"
#include "platform/os/SysInfo.h"
#include "platform/rtl/DateUtils.h"

TKwRtEnuItem* ENUtyparticle();
TKwRtEnuItem* ENUcodeacti();

namespace {

using bench::Since;
using bench::Stats;

long PeakKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

using tavtest::ResidentKb;

// The run's database is not the embedded server's (the backend's counts
// then stand alone).
bool gLoopback = false;

class TMrpBench : public mvtest::BusinessTest {
 public:
  void TestBody() override {}
  void Start(bool Loopback, const TKwDbSettings& Server = TKwDbSettings()) {
    OnLoopback = Loopback;
    OnServer = Server;
    SetUp();
    if (HasFatalFailure() || IsSkipped()) throw Exception("bench: the fixture's database could not be made");
  }
  void Stop() { TearDown(); }
  // The texts of the boxes the session showed.
  const std::vector<std::string>& Shown() const { return Boxes; }

  // Rows sent a thousand at a time.
  struct TRows {
    explicit TRows(TMrpBench& B, std::string Head) : Bench(B), Head(std::move(Head)) {}
    ~TRows() { Flush(); }
    void Add(const std::string& Row) {
      Text += (Text.empty() ? "" : ", ") + Row;
      if (++Count == 1000) Flush();
    }
    void Flush() {
      if (!Text.empty()) Bench.Exec(Head + Text);
      Text.clear();
      Count = 0;
    }
    TMrpBench& Bench;
    std::string Head, Text;
    int Count = 0;
  };

  // The codes the run views and the session's sites.
  void ViewedCodes() {
    Exec("UPDATE TBLsyscodmov SET SCM_VUECBN='X' WHERE SCM_CODE IN ('VTE_CDE', 'ACH_CDE', 'SOF_TET', 'SOF_RES', "
         "'CBN_BES', 'CBN_PDP')");
    LoadSysMvtCodes();
    PAR_I.PutItem("GP_MASKMS", 1);
    PAR_I.PutItem("GP_MASKSIT", 1);
    PAR_I.PutItem("CalcStock", 1);
  }

  void Generate(int Scale) {
    const int tier = 500 * Scale, made = 150 * Scale;
    const std::string fab = std::to_string(ENUtyparticle()->GetIntVal("FAB"));
    const std::string ach = std::to_string(ENUtyparticle()->GetIntVal("ACH"));
    const std::string madeCode = std::to_string(ENUcodeacti()->GetIntVal("E"));
    const std::string boughtCode = std::to_string(ENUcodeacti()->GetIntVal("A"));
    Exec("INSERT INTO TBLreggest (RGE_ID, RGE_CODE, RGE_DESI, RGE_DELAPP, RGE_PERIOD, RGE_QTECO) VALUES (1, 'STD', "
         "'STD', 5, 7, 10)");
    Exec("INSERT INTO TBLregfab (RFA_ID, RFA_CODE, RFA_DELFAB, RFA_PERIOD, RFA_QTECO) VALUES (1, 'FAB', 3, 5, 0)");
    ViewedCodes();
    const auto id = [&](int Tier, int Index) { return Tier * tier + Index + 1; };
    const int chain = 6 * tier;  // the chain's articles follow the tiers
    {
      TRows a(*this,
              "INSERT INTO TBLarticle (ART_ID, ART_CODE, ART_DESI1, ART_TYPE, ART_CODEACTI, ART_ACTIF, ART_RGE_ID, "
              "ART_RFA_ID, ART_NOT_ID, ART_SOC_ID, ART_SIT_ID) VALUES ");
      for (int t = 0; t < 6; ++t)
        for (int i = 0; i < tier; ++i) {
          const bool isMade = t < 5;
          const int nomenclature = t < 4 && i < made ? t * made + i + 1 : 0;
          a.Add("(" + std::to_string(id(t, i)) + ", 'A" + std::to_string(id(t, i)) + "', 'Article', " +
                (isMade ? fab : ach) + ", " + (isMade ? madeCode : boughtCode) + ", 'O', 1, " + (isMade ? "1" : "0") + ", " +
                std::to_string(nomenclature) + ", 1, 1)");
        }
      for (int c = 0; c <= 12; ++c)
        a.Add("(" + std::to_string(chain + c + 1) + ", 'CH" + std::to_string(c) + "', 'Chaîne', " +
              (c < 12 ? fab : ach) + ", " + (c < 12 ? madeCode : boughtCode) + ", 'O', 1, 1, " +
              std::to_string(c < 12 ? 4 * made + c + 1 : 0) + ", 1, 1)");
    }
    {
      TRows h(*this, "INSERT INTO TBLtetnomenc (NOT_ID, NOT_ART_ID, NOT_QTLOT, NOT_GERE) VALUES ");
      TRows l(*this,
              "INSERT INTO TBLlignomenc (NOL_NOT_ID, NOL_INDEX, NOL_ART_ID, NOL_QTCOM, NOL_QTLOT, NOL_UNI_ID, "
              "NOL_PCCHUTE, NOL_NOT_IDINDI, NOL_QTFIXE, NOL_TYPE, NOL_METDESTK, NOL_ART_IDCHUT, NOL_DESI) VALUES ");
      for (int t = 0; t < 4; ++t)
        for (int i = 0; i < made; ++i) {
          const int header = t * made + i + 1;
          // Every fifth sub-assembly is not managed: its components pass through.
          h.Add("(" + std::to_string(header) + ", " + std::to_string(id(t, i)) + ", 1, '" + (i % 5 == 4 ? "" : "X") +
                "')");
          for (int k = 0; k < 8; ++k) {
            const int index = (i * 7 + k * 13) % tier;
            const int sub = t + 1 < 4 && index < made ? (t + 1) * made + index + 1 : 0;
            l.Add("(" + std::to_string(header) + ", " + std::to_string(k + 1) + ", " + std::to_string(id(t + 1, index)) +
                  ", " + std::to_string(1 + k % 3) + ", 0, 0, 0, " + std::to_string(sub) + ", 0, 1, 1, 0, '')");
          }
        }
      for (int c = 0; c < 12; ++c) {
        const int header = 4 * made + c + 1;
        h.Add("(" + std::to_string(header) + ", " + std::to_string(chain + c + 1) + ", 1, 'X')");
        l.Add("(" + std::to_string(header) + ", 1, " + std::to_string(chain + c + 2) + ", 1, 0, 0, 0, " +
              std::to_string(c < 11 ? header + 1 : 0) + ", 0, 1, 1, 0, '')");
      }
    }
    {
      TRows s(*this, "INSERT INTO TBLstock (STK_ART_ID, STK_QTCOM, STK_ETAT, STK_NIVCOLI, STK_SITMS) VALUES ");
      for (int a = 1; a <= chain + 13; ++a) s.Add("(" + std::to_string(a) + ", " + std::to_string(a % 21) + ", 1, 0, 1)");
    }
    Exec("INSERT INTO TBLtetcomde (CDT_ID, CDT_CODE, CDT_TYPCDE, CDT_SOC_ID, CDT_SIT_ID) VALUES (1, 'CV1', 2, 1, 1)");
    const int today = static_cast<int>(Date());
    const std::string sale = std::to_string(PAR_I["VTE_CDE"]), of = std::to_string(PAR_I["SOF_TET"]),
                      res = std::to_string(PAR_I["SOF_RES"]), pdp = std::to_string(PAR_I["CBN_PDP"]);
    {
      TRows l(*this,
              "INSERT INTO TBLligcomde (CDL_CDT_ID, CDL_CODE, CDL_ART_ID, CDL_SCM_ID, CDL_ETAT, CDL_QTCOM, CDL_DATNEG, "
              "CDL_SOC_ID, CDL_SIT_ID, CDL_SITMS) VALUES ");
      const auto line = [&](const std::string& Code, int Art, const std::string& Scm, int Qty, int Day) {
        l.Add("(1, '" + Code + "', " + std::to_string(Art) + ", " + Scm + ", 2, " + std::to_string(Qty) + ", '" +
              CbnDayText(today + Day) + "', 1, 1, 1)");
      };
      for (int i = 0; i < static_cast<int>(2000 * Scale); ++i) line("CV" + std::to_string(i), id(0, (i * 37) % tier), sale, 1 + i % 10, i % 90);
      line("CVCH", chain + 1, sale, 5, 30);
      for (int i = 0; i < static_cast<int>(500 * Scale); ++i) {
        line("OF" + std::to_string(i), id(1, (i * 11) % tier), of, 5 + i % 5, 10 + i % 60);
        for (int k = 0; k < 4; ++k) line("OF" + std::to_string(i), id(5, (i * 17 + k * 101) % tier), res, 2 + k, 5 + i % 60);
      }
      for (int i = 0; i < 10; ++i) line("PDP" + std::to_string(i), id(0, i * 3), pdp, 20, 15 + i * 7);
    }
  }

  void GeneratePlant(const mvtest::TMrpPlantShape& Shape) {
    ViewedCodes();
    const mvtest::TMrpPlantCodes codes{ENUtyparticle()->GetIntVal("FAB"), ENUtyparticle()->GetIntVal("ACH"),
                                       ENUcodeacti()->GetIntVal("E"), ENUcodeacti()->GetIntVal("A"),
                                       PAR_I["VTE_CDE"]};
    mvtest::GenerateMrpPlant(
        Shape, codes, [this](const std::string& Sql) { Exec(Sql); }, [](int Day) { return CbnDayText(Day); },
        static_cast<int>(Date()));
  }

  // A status counter of the embedded server; none on the loopback server
  // (shared with other programs, its counters are not the run's: there the
  // backend's own counts stand, TMeasure::Answered and Changed).
  static long Status(const char* Name) {
    if (gLoopback) return 0;
    auto& server = tavtest::EmbeddedServer::Instance();
    MYSQL* conn = server.Connect();
    const auto rows = MySqlQueryAll(server.Api(), conn, std::string("SHOW GLOBAL STATUS LIKE '") + Name + "'");
    server.Api().close(conn);
    return rows.empty() ? 0 : std::atol(rows[0][1].c_str());
  }
  static long RowsWritten() { return Status("Handler_write") + Status("Handler_update") + Status("Handler_delete"); }
};

struct TMeasure {
  double Ms = 0, ReadMs = 0, WriteMs = 0;
  long Trips = 0, Statements = 0, Written = 0, PeakGrowth = 0, Resident = 0;
  // Counted by the backend on either server: the statements answered and
  // the rows they changed.
  long Answered = 0, Changed = 0;
};

long gCounting = 0, gPerRead = 1;

template <class F>
TMeasure Measure(const F& Run) {
  TMeasure m;
  const long peak = PeakKb(), written = TMrpBench::RowsWritten(), q0 = TMrpBench::Status("Questions");
  const uint64_t trips = ClientExchangeCount();
  const TMySqlStatementTimes times = MySqlStatementTimes();
  const auto start = std::chrono::steady_clock::now();
  Run();
  m.Ms = Since(start);
  const TMySqlStatementTimes after = MySqlStatementTimes();
  m.ReadMs = static_cast<double>(after.ReadNs - times.ReadNs) / 1e6;
  m.WriteMs = static_cast<double>(after.WriteNs - times.WriteNs) / 1e6;
  m.Trips = static_cast<long>(ClientExchangeCount() - trips);
  m.Answered = static_cast<long>(after.Statements - times.Statements);
  m.Changed = static_cast<long>(after.RowsChanged - times.RowsChanged);
  m.Resident = ResidentKb();
  m.Statements = (TMrpBench::Status("Questions") - q0 - gCounting) / gPerRead;
  m.Written = TMrpBench::RowsWritten() - written;
  m.PeakGrowth = PeakKb() - peak;
  return m;
}

std::string Count(const std::string& Sql) {
  auto q = QueryExec(TSqlText::Trusted(Sql));
  return q->RowCount ? q->GetValues(0, 0) : "0";
}

}  // namespace

// The rows of Sql as lines of blank-separated values, each led by Lead.
std::vector<std::string> Rows(const std::string& Sql, const std::string& Lead = "  ") {
  auto q = QueryExec(TSqlText::Trusted(Sql));
  std::vector<std::string> out;
  for (int r = 0; r < q->RowCount; ++r) {
    std::string line = Lead;
    for (int c = 0; c < q->ColCount; ++c) line += (c ? " " : "") + q->GetValues(c, r);
    out.push_back(line);
  }
  return out;
}

uint64_t Fnv(const std::string& Text) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : Text) h = (h ^ c) * 1099511628211ull;
  return h;
}

// What the run wrote, read without the values of identifiers and pegging
// numbers (a run may keep the lines of the one before, and their numbers):
// the lines per movement code and level; the feasibility results on the
// lines, each cover line read as the line it names (count, quantity and
// article of the lines named); the summary; each pegging number as the
// lines that carry it as theirs (CDL_CBNIDP) and those it marks
// (CDL_CBNIDF), hashed together over the numbers; and the customer variant.
std::vector<std::string> Digest() {
  std::vector<std::string> d = {"lines (movement code, level: lines, quantity):"};
  for (const std::string& line :
       Rows("SELECT SCM_CODE, CONCAT(ART_LEVEL, ':'), CONCAT(COUNT(*), ','), SUM(CDL_QTCOM) FROM TBLligcomde LEFT JOIN "
            "TBLsyscodmov ON SCM_ID=CDL_SCM_ID LEFT JOIN TBLarticle ON ART_ID=CDL_ART_ID WHERE CDL_CDT_ID IN (SELECT "
            "CDT_ID FROM TBLtetcomde WHERE CDT_REFCDE='CBN') GROUP BY SCM_CODE, ART_LEVEL ORDER BY SCM_CODE, ART_LEVEL"))
    d.push_back(line);
  d.push_back("feasibility (movement code: lines, simulated, feasible, states, flags, covered; lines covered, their "
              "quantity and articles):");
  for (const std::string& line :
       Rows("SELECT CONCAT(S.SCM_CODE, ':'), COUNT(*), SUM(L.CDL_QTSIM), SUM(L.CDL_QTFAIS), SUM(L.CDL_BSFAIS), "
            "SUM(L.CDL_GFLAG), SUM(CASE WHEN L.CDL_CODERESS='' THEN 0 ELSE 1 END), CONCAT(';', COUNT(G.CDL_ID)), "
            "COALESCE(SUM(G.CDL_QTCOM), 0), COALESCE(SUM(G.CDL_ART_ID), 0) FROM TBLligcomde L LEFT JOIN TBLsyscodmov S "
            "ON S.SCM_ID=L.CDL_SCM_ID LEFT JOIN TBLligcomde G ON G.CDL_ID=L.CDL_CDL_IDGRP AND L.CDL_CDL_IDGRP<>0 "
            "GROUP BY S.SCM_CODE ORDER BY S.SCM_CODE"))
    d.push_back(line);
  for (const std::string& line :
       Rows("SELECT COUNT(*), SUM(RCB_QTDEB), SUM(RCB_QTFIN), SUM(RCB_QTMIN), SUM(RCB_QTECO), SUM(RCB_QTRESBESPR), "
            "SUM(CASE WHEN RCB_OK='OK' THEN 1 ELSE 0 END) FROM TBLcbnrecap",
            "summary (rows, start, end, minimum, economic, proposed needs, OK): "))
    d.push_back(line);
  std::map<std::string, std::string> numbers;
  for (const char* column : {"CDL_CBNIDP", "CDL_CBNIDF"}) {
    const std::string c = column;
    auto q = QueryExec(TSqlText::Trusted("SELECT " + c + ", COUNT(*), SUM(CDL_QTCOM), SUM(CDL_ART_ID) FROM TBLligcomde "
                                         "WHERE " + c + "<>0 GROUP BY " + c));
    for (int r = 0; r < q->RowCount; ++r)
      numbers[q->GetValues(0, r)] += c.substr(8) + ":" + q->GetValues(1, r) + "," + q->GetValues(2, r) + "," +
                                     q->GetValues(3, r) + ";";
  }
  uint64_t hash = 0;
  for (const auto& [number, ties] : numbers) hash += Fnv(ties);
  char text[96];
  std::snprintf(text, sizeof text, "pegging: %zu numbers, ties hashed %016llx", numbers.size(),
                static_cast<unsigned long long>(hash));
  d.push_back(text);
  const std::vector<std::string> variant =
      Rows("SELECT CONCAT(BSA_LEVEL, ':'), CONCAT(COUNT(*), ','), CONCAT(SUM(BSA_QTBRUT), ','), SUM(BSA_QTBNET) FROM "
           "TBLbesoinart GROUP BY BSA_LEVEL ORDER BY BSA_LEVEL");
  if (!variant.empty()) {
    d.push_back("variant (level: articles, gross, net):");
    d.insert(d.end(), variant.begin(), variant.end());
  }
  return d;
}

// The small plant's digest at period 0, after each of its runs (the tree
// before the run kept the lines of the run before it gave the same).
const std::vector<std::string> kSmallDigest = {
    "lines (movement code, level: lines, quantity):",
    "  CBN_ACH 3: 6329, 453476",
    "  CBN_BES 2: 800, 21185",
    "  CBN_BES 3: 6400, 460113",
    "  CBN_OF 1: 100, 1090",
    "  CBN_OF 2: 800, 21883",
    "  CBN_STK 1: 44, 0",
    "  CBN_STK 2: 66, 0",
    "  CBN_STK 3: 90, 7681",
    "feasibility (movement code: lines, simulated, feasible, states, flags, covered; lines covered, their quantity and articles):",
    "  CBN_ACH: 6329 901963 585849 0 6329 0 ;0 0 0",
    "  CBN_BES: 7200 463837 610529 0 7200 7200 ;7126 534974 389234",
    "  CBN_OF: 900 32982 -1147 0 900 0 ;0 0 0",
    "  CBN_STK: 200 0 0 0 200 0 ;0 0 0",
    "  VTE_CDE: 100 0 -2237 400 100 100 ;100 1090 17981",
    "summary (rows, start, end, minimum, economic, proposed needs, OK): 195 7681 1742 1742 0 -481298 195",
    "pegging: 8129 numbers, ties hashed 3c4929b0a82c8775",
};

// One server's part: the fixture made, the runs, their digests checked
// against the first's (and against Expected when given), the figures.
int BenchOn(TMrpBench& b, const std::string& Server, int argc, char** argv, const std::vector<std::string>* Expected) {
  // A small run (--small, TAV_BENCH_SIZE=small): the small plant, twice.
  const bool small = bench::IsSmall();
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : small ? 2 : 3;
  const std::string size = argc > 2 ? argv[2] : small ? "small" : "1";
  const int period = argc > 3 ? std::max(0, std::atoi(argv[3])) : 0;
  gLoopback = Server != "embedded";
  const std::map<std::string, mvtest::TMrpPlantShape> sizes = {
      {"small", {200, 3, 100}}, {"medium", {1000, 4, 500}}, {"large", {3000, 6, 2000}}};
  const auto shape = sizes.find(size);
  const bool plant = shape != sizes.end();
  const int scale = plant ? 0 : std::max(1, std::atoi(size.c_str()));
  // The private server: its data in a folder of its own, stopped with the part.
  tavtest::TempDir folder;
  std::unique_ptr<TKwPrivateServer> server;
  if (Server == "private") {
    server = std::make_unique<TKwPrivateServer>(TKwPrivateServerOptions{folder.File("data"), 0, 0});
    server->Start();
  }
  b.Start(Server == "loopback", server ? server->AdminSettings() : TKwDbSettings());
  if (plant) {
    mvtest::TMrpPlantShape s = shape->second;
    s.Period = period;
    b.GeneratePlant(s);
  } else {
    b.Generate(scale);
  }
  long q0 = TMrpBench::Status("Questions");
  gCounting = TMrpBench::Status("Questions") - q0;
  q0 = TMrpBench::Status("Questions");
  QueryExec("SELECT ART_ID FROM TBLarticle WHERE ART_ID=1");
  gPerRead = std::max(1L, TMrpBench::Status("Questions") - q0 - gCounting);

  const TCbnSettings settings;
  std::vector<double> full, levels, variant, plain, reads, writes;
  TMeasure first, firstLevels, firstVariant;
  std::vector<std::string> firstDigest;
  for (int r = 0; r < runs; ++r) {
    // With TAV_BENCH_STEPS set, the time of each step the run shows.
    std::vector<std::pair<std::string, std::chrono::steady_clock::time_point>> steps;
    TCbnProgress progress;
    if (std::getenv("TAV_BENCH_STEPS"))
      progress = [&](const std::string& Text) { steps.emplace_back(Text, std::chrono::steady_clock::now()); };
    const TMeasure f = Measure([&] { RunCbnCalc(&settings, progress, ""); });
    steps.emplace_back("", std::chrono::steady_clock::now());
    for (size_t i = 0; i + 1 < steps.size(); ++i)
      std::printf("  step %s: %.0f ms\n", steps[i].first.c_str(),
                  std::chrono::duration<double, std::milli>(steps[i + 1].second - steps[i].second).count());
    std::printf("run %d: %.0f ms (reads %.0f, writes %.0f, the rest %.0f), %ld round trips, %ld statements, %ld rows "
                "changed, resident %ld KB, peak %ld KB\n",
                r + 1, f.Ms, f.ReadMs, f.WriteMs, f.Ms - f.ReadMs - f.WriteMs, f.Trips, f.Answered, f.Changed, f.Resident,
                PeakKb());
    std::fflush(stdout);
    if (!plant) {
      const TMeasure l = Measure([&] { ComputeArticleLevels({}, ""); });
      const TMeasure v = Measure([&] {
        std::string answer;
        RunCbnCustomerVariant(true, answer);
      });
      levels.push_back(l.Ms);
      variant.push_back(v.Ms);
      if (r == 0) firstLevels = l, firstVariant = v;
    }
    const std::vector<std::string> digest = Digest();
    if (r == 0) firstDigest = digest;
    bench::Check(digest == firstDigest, Server + ": every run gives the first run's digest",
                 "run " + std::to_string(r + 1) + " differs");
    if (Expected)
      bench::Check(digest == *Expected, Server + ": the small plant's digest, run " + std::to_string(r + 1),
                   "see the digest printed");
    full.push_back(f.Ms);
    reads.push_back(f.ReadMs);
    writes.push_back(f.WriteMs);
    if (r == 0) first = f;
  }
  if (plant) levels = variant = {0};
  const auto f = Stats(full), l = Stats(levels), v = Stats(variant);
  const std::string articles = Count("SELECT COUNT(*) FROM TBLarticle WHERE ART_LEVEL<>0");
  const long proposals = std::atol(
      Count("SELECT COUNT(*) FROM TBLligcomde LEFT JOIN TBLsyscodmov ON SCM_ID=CDL_SCM_ID WHERE SCM_CODE IN "
            "('CBN_OF','CBN_ACH','CBN_STA')")
          .c_str());
  const long needs = std::atol(
      Count("SELECT COUNT(*) FROM TBLligcomde LEFT JOIN TBLsyscodmov ON SCM_ID=CDL_SCM_ID WHERE SCM_CODE='CBN_BES'")
          .c_str());
  const long netted = std::atol(articles.c_str());
  const std::string deepest = Count("SELECT MAX(ART_LEVEL) FROM TBLarticle");
  if (plant)
    std::printf("fixture: %s plant (%d articles on %d levels, %d sales lines), period %d, %s server; %s articles "
                "with a level, last level %s\n",
                size.c_str(), shape->second.Articles, shape->second.Levels, shape->second.SalesLines, period,
                Server.c_str(), articles.c_str(), deepest.c_str());
  else
    std::printf("fixture: scale %d, %s server, %s articles with a level, last level %s\n", scale, Server.c_str(),
                articles.c_str(), deepest.c_str());
  const auto rd = Stats(reads), wr = Stats(writes);
  std::printf("split (medians): reads %.0f ms, writes %.0f ms, the rest %.0f ms; peak resident %ld KB\n", rd.Median,
              wr.Median, f.Median - rd.Median - wr.Median, PeakKb());
  std::printf("full run: median %.0f ms (min %.0f, max %.0f); %ld round trips (%.2f per netted article + proposal), "
              "%ld statements answered, %ld rows changed, peak memory growth %ld KB\n",
              f.Median, f.Min, f.Max, first.Trips, first.Trips / static_cast<double>(netted + proposals),
              first.Answered, first.Changed, first.PeakGrowth);
  if (!gLoopback)
    std::printf("embedded server's counters: %ld statements, %ld rows written\n", first.Statements, first.Written);
  std::printf("written: %ld proposals, %ld needs\n", proposals, needs);
  if (!plant) {
    std::printf("levels alone: median %.0f ms (min %.0f, max %.0f); %ld round trips, %ld statements, %ld rows written\n",
                l.Median, l.Min, l.Max, firstLevels.Trips, firstLevels.Statements, firstLevels.Written);
    std::printf("customer variant alone: median %.0f ms (min %.0f, max %.0f); %ld round trips, %ld statements, %ld rows "
                "written, %s gross needs\n",
                v.Median, v.Min, v.Max, firstVariant.Trips, firstVariant.Statements, firstVariant.Written,
                Count("SELECT COUNT(*) FROM TBLbesoinvte").c_str());
  }
  std::printf("digest (%s over %d runs):\n", firstDigest == Digest() ? "identical" : "DIFFERENT", runs);
  for (const std::string& line : firstDigest) std::printf("%s\n", line.c_str());
  if (std::getenv("TAV_BENCH_DIGESTS"))
    for (const std::string& line : firstDigest) std::printf("    \"%s\",\n", line.c_str());
  // One read of what the run reads, as many times as the run went: the
  // articles with their rules, the nomenclature lines, the open lines and
  // the stock.
  for (int r = 0; r < runs; ++r) {
    const auto start = std::chrono::steady_clock::now();
    for (const char* sql :
         {"SELECT TBLarticle.*, TBLreggest.*, TBLregfab.* FROM TBLarticle LEFT JOIN TBLreggest ON RGE_ID=ART_RGE_ID "
          "LEFT JOIN TBLregfab ON RFA_ID=ART_RFA_ID",
          "SELECT * FROM TBLlignomenc", "SELECT * FROM TBLstock"})
      QueryExec(TSqlText::Trusted(sql));
    // The open lines by pages of the primary key: at period 0 a medium
    // plant's lines (all their columns) pass the answer's size limit.
    for (std::string from = "0";;) {
      auto q = QueryExec(TSqlText::Trusted("SELECT * FROM TBLligcomde WHERE CDL_QTCOM>CDL_QTLIV AND CDL_ID>" + from +
                                           " ORDER BY CDL_ID LIMIT 20000"));
      if (q->RowCount < 20000) break;
      from = q->Column("CDL_ID", q->RowCount - 1)->AsString();
    }
    plain.push_back(Since(start));
  }
  const auto p = Stats(plain);
  std::printf("plain read of the rows the run reads: median %.0f ms; ratio full run / plain read %.1f\n", p.Median,
              f.Median / p.Median);
  if (plant) {
    b.Stop();
    return 0;
  }
  // The feasibility test of the chain's top article (it refreshes the
  // lines' feasibility columns, hence after the digests).
  PAR_S.PutItem("USER_ID", "BENCH");
  const int64_t top = std::atoll(Count("SELECT ART_ID FROM TBLarticle WHERE ART_CODE='CH0'").c_str());
  constexpr int kNodes = 13;
  std::vector<double> feas;
  TMeasure firstFeas;
  long rows = 0;
  for (int r = 0; r < runs; ++r) {
    QueryExec(TSqlText::Trusted("DELETE FROM TBLtmpnol WHERE TP0_USER='BENCH'"));
    const TMeasure m = Measure([&] { FeasibilitySimulate(top, EncodeDate(2027, 6, 1), 1e6, false); });
    feas.push_back(m.Ms);
    if (r == 0) firstFeas = m;
    rows = std::atol(Count("SELECT COUNT(*) FROM TBLtmpnol WHERE TP0_USER='BENCH'").c_str());
  }
  const auto fe = Stats(feas);
  std::printf("feasibility test of CH0: median %.1f ms (min %.1f, max %.1f); %ld round trips (%.1f per node "
              "visited), %ld statements, %ld rows (expected %d)\n",
              fe.Median, fe.Min, fe.Max, firstFeas.Trips, firstFeas.Trips / static_cast<double>(kNodes),
              firstFeas.Statements, rows, kNodes);
  bench::Check(rows == kNodes, "the chain's feasibility test writes one row per level", std::to_string(rows));
  b.Stop();
  return 0;
}

// A statement refused stops the part with the messages the session showed
// (the fixture keeps them).
int Bench(const std::string& Server, int argc, char** argv, const std::vector<std::string>* Expected) {
  TMrpBench b;
  try {
    return BenchOn(b, Server, argc, argv, Expected);
  } catch (...) {
    for (const std::string& box : b.Shown()) std::printf("  %s\n", box.c_str());
    throw;
  }
}

// A statement refused ends the program with its messages, not with a bare
// abort. A small run takes the embedded server, then a private one in a
// process of its own (the fixture's project is the embedded server's).
int main(int argc, char** argv) {
  // The allocator's arenas bounded as the host bounds them.
  BoundAllocatorArenas();
  const bool small = bench::SmallRun(argc, argv);
  const std::string server = argc > 4 ? argv[4] : "embedded";
  if (server != "embedded" && server != "loopback" && server != "private") {
    std::printf("bench_mrp_run: no server \"%s\" (embedded, loopback or private)\n", server.c_str());
    return 2;
  }
  const bool smallPlant = argc > 2 ? std::string(argv[2]) == "small" : small;
  const int period = argc > 3 ? std::atoi(argv[3]) : 0;
  std::printf("\n%s server\n", server.c_str());
  std::fflush(stdout);
  try {
    Bench(server, argc, argv, smallPlant && period == 0 ? &kSmallDigest : nullptr);
  } catch (const std::exception& e) {
    // On stdout: the embedded server sends stderr to its own log.
    std::printf("bench_mrp_run stopped: %s\n", e.what());
    return bench::CheckedExit(2);
  }
  if (small && argc <= 2) {
    std::fflush(stdout);
    char runs[] = "2", size[] = "small", zero[] = "0", other[] = "private";
    char* args[] = {argv[0], runs, size, zero, other, nullptr};
    pid_t child = 0;
    int status = 0;
    const bool ran = posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, args, environ) == 0 &&
                     waitpid(child, &status, 0) == child;
    bench::Check(ran && WIFEXITED(status) && WEXITSTATUS(status) == 0, "the private server's half ran and passed",
                 "status " + std::to_string(status));
  }
  return bench::CheckedExit(0);
}
