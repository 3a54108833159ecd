// The validation of a preparation list through the application server on
// the embedded MariaDB server, against one plain read of the rows it reads.
// The generator writes 20 bulk articles with 10 stock lines each (200 stock
// lines), one sales order of 300 lines over them, and per run one shipment
// list of 300 lines, each line picked on three different stock lines of its
// article (900 temporary lines). Reported: the median time of one
// validation and of the plain read (the list lines with their temporary
// lines, stock lines and order lines in one statement), the round trips of
// one validation (the statements the database ran, divided by what one read
// of the client costs it) per list line, the rows it wrote (inserted,
// updated, deleted by the database's handlers), and the growth of the
// process's peak resident memory over the first validation.
//
//   bench_prep_validate [runs (5)] [list lines (300)] [list lines (300)]
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchSize.h"
#include "../tests/MVProd/business/BusinessTest.h"
#include "BenchServer.h"
#include "MVProd/stock/UCODlistvalid.h"
#include "TavVcl/session/KwResultSet.h"

namespace {

using bench::Since;
using bench::Stats;

constexpr int kArticles = 20;
constexpr int kStockPerArticle = 10;
int kLines = 300;
constexpr int kPicksPerLine = 3;

long PeakKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

class TValidateBench : public mvtest::BusinessTest {
public:
  void TestBody() override {}
  void Start() { SetUp(); }
  void Stop() { TearDown(); }

  void Generate(int Lists) {
    std::string rows;
    auto add = [&rows](const std::string& Row) { rows += (rows.empty() ? "" : ", ") + Row; };
    for (int a = 1; a <= kArticles; ++a)
      add("(" + std::to_string(a) + ", 'ART" + std::to_string(a) + "', 'Article', 1, 1, 1, 1)");
    Exec("INSERT INTO TBLarticle (ART_ID, ART_CODE, ART_DESI1, ART_TYPE, ART_TRACAB, ART_SOC_ID, ART_SIT_ID) VALUES " +
         rows);
    rows.clear();
    for (int a = 1; a <= kArticles; ++a)
      for (int k = 0; k < kStockPerArticle; ++k)
        add("(" + std::to_string((a - 1) * kStockPerArticle + k + 1) + ", " + std::to_string(a) +
            ", 1000000, 1, 1, 1, 1)");
    Exec("INSERT INTO TBLstock (STK_ID, STK_ART_ID, STK_QTCOM, STK_ETAT, STK_LOC_ID, STK_SOC_ID, STK_SIT_ID) VALUES " +
         rows);
    Exec("INSERT INTO TBLtetcomde (CDT_ID, CDT_CODE, CDT_TYPCDE, CDT_SOC_ID, CDT_SIT_ID) VALUES (1, 'CC1', 2, 1, 1)");
    rows.clear();
    const std::string sales = std::to_string(PAR_I["VTE_CDE"]);
    for (int i = 1; i <= kLines; ++i)
      add("(" + std::to_string(i) + ", 1, 'CC1', " + std::to_string((i % kArticles) + 1) + ", " + sales +
          ", 2, 1000000, 1, 1)");
    Exec("INSERT INTO TBLligcomde (CDL_ID, CDL_CDT_ID, CDL_CODE, CDL_ART_ID, CDL_SCM_ID, CDL_ETAT, CDL_QTCOM, "
         "CDL_SOC_ID, CDL_SIT_ID) VALUES " +
         rows);
    const std::string shipment = std::to_string(PAR_I["VTE_EXP"]);
    for (int l = 1; l <= Lists; ++l) {
      const std::string lit = std::to_string(l);
      Exec("INSERT INTO TBLtetlistpre (LIT_ID, LIT_SCM_ID, LIT_CDT_ID, LIT_TYPE, LIT_SOC_ID, LIT_SIT_ID) VALUES (" +
           lit + ", " + shipment + ", 1, 1, 1, 1)");
      rows.clear();
      for (int i = 1; i <= kLines; ++i)
        add("(" + std::to_string((l - 1) * kLines + i) + ", " + lit + ", " + std::to_string(i) + ", " +
            std::to_string((i % kArticles) + 1) + ", 1, " + std::to_string(kPicksPerLine) + ", " +
            std::to_string(kPicksPerLine) + ", 1, 1, 1, 1)");
      Exec("INSERT INTO TBLliglistpre (LIL_ID, LIL_LIT_ID, LIL_CDL_ID, LIL_ART_ID, LIL_CDT_ID, LIL_QTCOM, LIL_QTLIV, "
           "LIL_TRACAB, LIL_TYPEART, LIL_SOC_ID, LIL_SIT_ID) VALUES " +
           rows);
      for (int j = 0; j < kPicksPerLine; ++j)
        Exec("INSERT INTO TBLstotemp (STT_LIT_ID, STT_LIL_ID, STT_STK_ID, STT_ART_ID, STT_QTCOM, STT_FLAG, STT_SENS, "
             "STT_SOC_ID, STT_SIT_ID) SELECT LIL_LIT_ID, LIL_ID, (LIL_ART_ID-1)*" +
             std::to_string(kStockPerArticle) + "+MOD(LIL_ID+" + std::to_string(j) + "," +
             std::to_string(kStockPerArticle) + ")+1, LIL_ART_ID, 1, 0, -1, 1, 1 FROM TBLliglistpre WHERE LIL_LIT_ID=" +
             lit);
    }
  }

  // A counter of the database's status, all connections together.
  static long Status(const char* Name) {
    auto& server = tavtest::EmbeddedServer::Instance();
    MYSQL* conn = server.Connect();
    const auto rows = MySqlQueryAll(server.Api(), conn, std::string("SHOW GLOBAL STATUS LIKE '") + Name + "'");
    server.Api().close(conn);
    return rows.empty() ? 0 : std::atol(rows[0][1].c_str());
  }
  static long RowsWritten() {
    return Status("Handler_write") + Status("Handler_update") + Status("Handler_delete");
  }
};

std::string PlainRead(int List) {
  return "SELECT TBLliglistpre.*, TBLstotemp.*, TBLstock.*, TBLligcomde.* FROM TBLliglistpre JOIN TBLstotemp ON "
         "STT_LIL_ID=LIL_ID JOIN TBLstock ON STK_ID=STT_STK_ID JOIN TBLligcomde ON CDL_ID=LIL_CDL_ID WHERE "
         "LIL_LIT_ID=" +
         std::to_string(List) + " ORDER BY LIL_ID, STT_STK_ID";
}

}  // namespace

int main(int argc, char** argv) {
  const bool small = bench::SmallRun(argc, argv);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : small ? 1 : 5;
  if (argc > 2)
    kLines = std::max(1, std::atoi(argv[2]));
  else if (small)
    kLines = 30;
  TValidateBench b;
  b.Start();
  b.Generate(runs + 1);

  long q0 = TValidateBench::Status("Questions");
  const long counting = TValidateBench::Status("Questions") - q0;
  q0 = TValidateBench::Status("Questions");
  QueryExec("SELECT LIL_ID FROM TBLliglistpre WHERE LIL_LIT_ID=1");
  const long perRead = std::max(1L, TValidateBench::Status("Questions") - q0 - counting);

  const long peakBefore = PeakKb();
  const long written0 = TValidateBench::RowsWritten();
  q0 = TValidateBench::Status("Questions");
  ValidatePrepList(1);
  const long statements = TValidateBench::Status("Questions") - q0 - counting;
  // The status reads themselves write nothing; what the validation wrote.
  const long written = TValidateBench::RowsWritten() - written0;
  const long peakGrowth = PeakKb() - peakBefore;
  const long trips = statements / perRead;
  auto lines = QueryExec("SELECT COUNT(*) FROM TBLligmove");
  const std::string moveLines = lines->RowCount ? lines->GetValues(0, 0) : "0";

  std::vector<double> validate, plain;
  for (int r = 0; r < runs; ++r) {
    // The list's rows read before its validation takes its temporary lines.
    auto start = std::chrono::steady_clock::now();
    auto q = QueryExec(TSqlText::Trusted(PlainRead(r + 2)));
    plain.push_back(Since(start));
    start = std::chrono::steady_clock::now();
    ValidatePrepList(r + 2);
    validate.push_back(Since(start));
    bench::Check(q->RowCount == kLines * kPicksPerLine, "the plain read gives every temporary line of the list",
                 std::to_string(q->RowCount));
  }
  const auto v = Stats(validate), p = Stats(plain);
  std::printf("list: %d lines, %d temporary lines over %d stock lines of %d bulk articles; first validation wrote "
              "%s movement lines\n",
              kLines, kLines * kPicksPerLine, kArticles * kStockPerArticle, kArticles, moveLines.c_str());
  std::printf("validation: median %.1f ms (min %.1f, max %.1f); plain read of its %d rows: median %.2f ms; ratio "
              "%.1f\n",
              v.Median, v.Min, v.Max, kLines * kPicksPerLine, p.Median, v.Median / p.Median);
  std::printf("round trips for one validation: %ld (%ld statements at %ld per read; %.1f per list line)\n", trips,
              statements, perRead, trips / static_cast<double>(kLines));
  std::printf("rows written by one validation: %ld (%.1f per list line)\n", written,
              written / static_cast<double>(kLines));
  std::printf("peak resident memory growth over the first validation: %ld KB\n", peakGrowth);
  b.Stop();
  bench::Check(moveLines == std::to_string(kLines * kPicksPerLine),
               "the first validation writes one movement line per temporary line", moveLines);
  return bench::CheckedExit(0);
}
