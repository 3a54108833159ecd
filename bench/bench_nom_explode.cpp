// The explosion of a nomenclature of five levels of ten lines through the
// application server on the embedded MariaDB server, against one plain read
// of the same lines. The generator writes a top header of ten lines, each
// line but those of the last level pointing to one of ten sub-headers of
// the next level (41 distinct headers, 410 lines, 111,110 nodes once
// exploded), and the options of an OF: one line of the top level removed
// with its sub-tree, another reduced, three articles added. Reported: the median time of the explosion and of
// the plain read (one statement over the 410 lines with the same joins),
// the statements the database ran for one explosion (its round trips: at
// most one read per distinct header, never one per line), and the growth
// of the process's peak resident memory over the first explosion.
//
//   bench_nom_explode [runs (5)]
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchSize.h"
#include "../tests/MVProd/definitions/ProjectSession.h"
#include "BenchServer.h"
#include "MVProd/shell/MvNomExplode.h"
#include "MVProd/shell/MvUtils.h"
#include "TavVcl/session/KwResultSet.h"
#include "platform/gui/ComCtrls.h"

namespace {

using bench::Since;
using bench::Stats;

constexpr int kLevels = 5;
constexpr int kLines = 10;

long PeakKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

class TExplodeBench : public mvtest::ProjectSessionTest {
public:
  void TestBody() override {}
  void Start() { SetUp(); }
  void Stop() { TearDown(); }
  using mvtest::ProjectSessionTest::Exec;

  // Header 1 at the top; level k (1..4) holds headers 10k+1 .. 10k+10.
  void Generate() {
    SessionEngine = deMySql;
    Exec("INSERT INTO TBLunite (UNI_ID, UNI_CODE, UNI_ARRO) VALUES (1, 'U', 0)");
    std::string articles, headers = "(1, 1, 1, '')", lines;
    auto add = [](std::string& To, const std::string& Row) { To += (To.empty() ? "" : ", ") + Row; };
    for (int a = 1; a <= 100; ++a)
      add(articles, "(" + std::to_string(a) + ", 'ART" + std::to_string(a) + "', 'Article " + std::to_string(a) +
                        "', 16, 1, 1, 1.5)");
    int line = 0;
    auto linesOf = [&](int Header, int Level) {
      for (int i = 1; i <= kLines; ++i) {
        const int sub = Level + 1 < kLevels ? 10 * (Level + 1) + i : 0;
        add(lines, "(" + std::to_string(++line) + ", " + std::to_string(Header) + ", " + std::to_string(i) + ", " +
                       std::to_string(10 * Level + i) + ", 2, 1, 1, 5, " + std::to_string(sub) + ", 1, 1)");
      }
    };
    linesOf(1, 0);
    for (int level = 1; level < kLevels; ++level)
      for (int h = 1; h <= kLines; ++h) {
        const int id = 10 * level + h;
        add(headers, "(" + std::to_string(id) + ", " + std::to_string(id) + ", 1, '')");
        linesOf(id, level);
      }
    Exec("INSERT INTO TBLarticle (ART_ID, ART_CODE, ART_DESI1, ART_CODEACTI, ART_UNI_IDV, ART_UNI_IDM, ART_PACH) "
         "VALUES " + articles);
    Exec("INSERT INTO TBLtetnomenc (NOT_ID, NOT_ART_ID, NOT_QTLOT, NOT_GERE) VALUES " + headers);
    Exec("INSERT INTO TBLlignomenc (NOL_ID, NOL_NOT_ID, NOL_INDEX, NOL_ART_ID, NOL_QTCOM, NOL_QTLOT, NOL_UNI_ID, "
         "NOL_PCCHUTE, NOL_NOT_IDINDI, NOL_TYPE, NOL_METDESTK) VALUES " + lines);
    Exec("INSERT INTO TBLtetgroup (GPT_ID, GPT_PREFID, GPT_LIENID) VALUES (1, 'OF_OPT', 7)");
    Exec("INSERT INTO TBLliggroup (GPL_GPT_ID, GPL_SENS, GPL_NOL_ID, GPL_LIENID, GPL_QTCOM) VALUES (1, -1, 3, 0, 2.1), "
         "(1, -1, 4, 0, 1), (1, 1, 0, 91, 1), (1, 1, 0, 92, 2), (1, 1, 0, 93, 3)");
    Lines = line;
  }

  // The statements the database has run, all connections together.
  static long Questions() {
    auto& server = tavtest::EmbeddedServer::Instance();
    MYSQL* conn = server.Connect();
    const auto rows = MySqlQueryAll(server.Api(), conn, "SHOW GLOBAL STATUS LIKE 'Questions'");
    server.Api().close(conn);
    return rows.empty() ? 0 : std::atol(rows[0][1].c_str());
  }

  int Lines = 0;
};

const char* const kPlainRead =
    "SELECT NOL_ID, NOL_QTCOM, NOL_QTLOT, NOL_PREPA, NOL_DELAI, NOL_ART_ID, NOL_UNI_ID, NOL_NOT_IDINDI, NOL_TYPE, "
    "NOL_VAL, NOL_PCCHUTE, NOL_PCFREINTE, NOL_ART_IDRUB, NOL_NOTBVAL, NOL_METDESTK, NOL_FORFAIT, NOL_ARM_ID, "
    "NOL_MODTECH, NOL_PCQT, NOL_MDM_ID, NOL_NOT_ID, NOL_QTFIXE, NOL_DESI, NOL_GROUPE, NOL_GAL_ID, NOL_ART_IDCHUT, "
    "LJ1.ART_CODE, LJ1.ART_PACH, LJ1.ART_FAMPR, LJ1.ART_UNI_IDV, LJ1.ART_DESI1, LJ1.ART_CODEACTI, LJ1.ART_TYPE, "
    "LJ1.ART_LEVEL, LJ1.ART_SIT_ID, LJ1.ART_TAX_IDTVA, LJ1.ART_TAX_IDTPF, LJ1.ART_FIC_ID, LJ2.NOT_QTLOT, "
    "LJ1.ART_TRACAB, LJ3.RGE_CONSO, LJ3.RGE_DESTOCK, LJ3.RGE_TYPARR, LJ4.NOT_GERE, LJ4.NOT_QTLOT, LJ5.UNI_ARRO, "
    "LJ5.UNI_CODE, LJ7.RGE_PREBU, NOL_HPRIXREV FROM TBLlignomenc LEFT JOIN TBLarticle AS LJ1 ON LJ1.ART_ID=NOL_ART_ID "
    "LEFT JOIN TBLtetnomenc AS LJ2 ON LJ2.NOT_ID=NOL_NOT_ID LEFT JOIN TBLreggest AS LJ3 ON LJ3.RGE_ID=LJ1.ART_RGE_ID "
    "LEFT JOIN TBLtetnomenc AS LJ4 ON LJ4.NOT_ID=NOL_NOT_IDINDI LEFT JOIN TBLunite AS LJ5 ON LJ5.UNI_ID=NOL_UNI_ID "
    "LEFT JOIN TBLarticle AS LJ6 ON LJ6.ART_ID=LJ2.NOT_ART_ID LEFT JOIN TBLreggest AS LJ7 ON LJ7.RGE_ID=LJ6.ART_RGE_ID "
    "ORDER BY NOL_NOT_ID, NOL_INDEX";

}  // namespace

int main(int argc, char** argv) {
  const bool small = bench::SmallRun(argc, argv);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : small ? 1 : 5;
  TExplodeBench b;
  b.Start();
  b.Generate();

  // What counting costs, and what one read of the client costs the
  // database, to turn statements into round trips.
  long q0 = TExplodeBench::Questions();
  const long counting = TExplodeBench::Questions() - q0;
  q0 = TExplodeBench::Questions();
  QueryExec("SELECT NOL_ID FROM TBLlignomenc WHERE NOL_NOT_ID=1");
  const long perRead = std::max(1L, TExplodeBench::Questions() - q0 - counting);
  std::unique_ptr<TTreeNodes> tree;
  std::string ids;
  const long peakBefore = PeakKb();
  const long questionsBefore = TExplodeBench::Questions();
  ExplodeNomenclatureTree(1, true, ids, 1, tree, 'T', 7);
  const long statements = TExplodeBench::Questions() - questionsBefore - counting;
  const long trips = statements / perRead;
  const long peakGrowth = PeakKb() - peakBefore;
  const int nodes = tree->Count();

  std::vector<double> explode, plain;
  for (int r = 0; r < runs; ++r) {
    auto start = std::chrono::steady_clock::now();
    ExplodeNomenclatureTree(1, true, ids, 1, tree, 'T', 7);
    explode.push_back(Since(start));
    start = std::chrono::steady_clock::now();
    auto q = QueryExec(TSqlText::Trusted(kPlainRead));
    plain.push_back(Since(start));
    bench::Check(q->RowCount == b.Lines, "the plain read gives every line", std::to_string(q->RowCount));
  }
  ClearTreeView(*tree);
  const auto e = Stats(explode), p = Stats(plain);
  std::printf("nomenclature: %d levels of %d lines, 41 distinct headers, %d lines; %d nodes exploded (OF options: "
              "one line removed, one reduced, 3 articles added)\n",
              kLevels, kLines, b.Lines, nodes);
  std::printf("explosion: median %.1f ms (min %.1f, max %.1f); plain read of the %d lines: median %.2f ms; "
              "ratio %.1f\n",
              e.Median, e.Min, e.Max, b.Lines, p.Median, e.Median / p.Median);
  std::printf("round trips for one explosion: %ld (%ld statements at %ld per read; %.2f per distinct header)\n",
              trips, statements, perRead, trips / 41.0);
  std::printf("peak resident memory growth over the first explosion: %ld KB (%.0f bytes per node)\n", peakGrowth,
              nodes ? peakGrowth * 1024.0 / nodes : 0.0);
  b.Stop();
  // The tree of the fixture: 10 + 100 + ... + 100,000 lines below the top,
  // the options' three articles added and one line removed.
  bench::Check(nodes == 100002, "the explosion gives its 100,002 nodes", std::to_string(nodes));
  return bench::CheckedExit(0);
}
