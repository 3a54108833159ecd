// Scrolling a grid page by page over a table of 100,000 rows through the
// application server, against paging the query alone, in the same run. The
// grid (TKwGrid, offscreen) shows 30 rows; each Page Down moves it a page,
// the query loads the window as the browse has it do (a buffer of three
// pages of 31 rows, centred paging), and the grid repaints itself (the
// offscreen platform's window), each cell's text read in place from the
// query's buffer. The query alone moves the
// same way, once without and once with reading the texts of the rows a
// page shows. Identifiers follow 30,000 at a time, as the idle fetcher
// asks. Figures: rows shown per second (min / median / max over the runs)
// and the grid's rate over the query's within each run. On the embedded
// server, then on a loopback MariaDB server (scripts/bench-loopback.sh
// bench_grid_scroll starts one).
//
//   bench_grid_scroll [runs (5)] [rows (100000)] [visible rows (30)]
#include <cstdlib>
#include <map>

#include "BenchSize.h"
#include "BenchServer.h"
#include "TavVcl/controls/KwCtrls.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwGrid.h"
#include "TavVcl/session/KwQuery.h"
#include "platform/gui/Forms.h"

namespace {

using bench::Since;
using bench::Stats;
using bench::TStats;

const char* const kSql = "SELECT ART_ID, ART_CODE, ART_NUM, ART_QTY, ART_LABEL FROM TBLarticle ORDER BY ART_ID";

// The identifiers up to Row, 30,000 at a time.
void NeedIds(TKwCustomQuery& Q, int Row) {
  while (Row > Q.RecCount && !Q.AllReceived)
    if (Q.QueryNextID(30000) != 0) throw Exception("bench: identifiers");
}

// The rows from Top in the buffer and Current the query's row, as the
// browse moves its table.
void LoadWindow(TKwCustomQuery& Q, int Top, int Current) {
  if (Top > Q.FirstRow + 2 * Q.PageSize)
    Q.GoNoEvent(Top);
  else if (Top < Q.FirstRow)
    Q.GoNoEvent(std::max(1, Top - Q.PageSize));
  Q.GoNoEvent(Current);
}

// The grid over a query: cells from its buffer, the window loaded as the
// current row moves. Empty counts the cells of existing rows found empty.
class TScrollGrid : public TKwGrid {
public:
  explicit TScrollGrid(TComponent* AOwner) : TKwGrid(AOwner) {
    OnGetData = [this](TObject*, int ACol, int ARow, std::string& V) {
      V = GridBufferText(*Q, Q->Fields.GetIt(ACol), ARow);
      ++Cells;
      if (V.empty()) ++Empty;
    };
  }
  // The window loaded, then the grid's own repaint.
  void CurrentRowChanged() override {
    if (Q && CurrentRow() > 0) LoadWindow(*Q, TopRow(), CurrentRow());
    TKwGrid::CurrentRowChanged();
  }
  TKwCustomQuery* Q = nullptr;
  int Empty = 0;
  int64_t Cells = 0;
};

class TBench {
public:
  TBench(const std::string& Projects, const TKwDbSettings& Db, int Rows, int Visible)
      : FRows(Rows), FVisible(Visible), FServer(Projects, Db, Rows, {false}) {}

  std::unique_ptr<TKwCustomQuery> Open() {
    auto q = std::make_unique<TKwCustomQuery>(nullptr);
    q->Session = FServer.Session(0);
    q->VisualMode = true;  // a table loaded with a form
    q->SetPageSize(FVisible + 1);
    if (q->OpenQuery(TSqlText::Trusted(kSql)) != 0) throw Exception("bench: open");
    return q;
  }

  // The query alone, page by page; with Texts the texts of the page's rows.
  double Query(bool Texts, int& Shown) {
    auto q = Open();
    auto start = std::chrono::steady_clock::now();
    Shown = 0;
    int empty = 0;
    for (int top = 1;; top += FVisible) {
      NeedIds(*q, top + 2 * FVisible);
      if (top > q->RecCount) break;
      const int bottom = std::min(top + FVisible - 1, q->RecCount);
      LoadWindow(*q, top, bottom);
      if (Texts)
        for (int r = top; r <= bottom; ++r)
          for (int k = 0; k < q->Fields.Count(); ++k)
            if (GridBufferText(*q, q->Fields.GetIt(k), r).empty()) ++empty;
      Shown += bottom - top + 1;
    }
    const double ms = Since(start);
    if (Shown != FRows || empty) throw Exception("bench: query paging wrong");
    return ms;
  }

  // The grid, Page Down after Page Down; it repaints itself at each page.
  double Grid(int& Shown) {
    auto q = Open();
    std::unique_ptr<TForm> form(TForm::CreateNew(nullptr));
    form->SetBounds(0, 0, 560, 200);
    auto* grid = new TScrollGrid(form.get());
    grid->SetParent(form.get());
    grid->SetBounds(0, 0, 540, grid->RowHeight * (FVisible + 1) + 2);
    form->SetClientSize(560, grid->Height());
    grid->SetColDef("0~Id~60~ART_ID~Code~80~ART_CODE~Num~70~ART_NUM~Qté~80~ART_QTY~Libellé~220~ART_LABEL");
    form->Show();
    Application->ProcessMessages();
    grid->Q = q.get();
    NeedIds(*q, 3 * FVisible);
    grid->SetRowCount(q->RecCount + 1);
    grid->MoveCurrent(FVisible);
    if (grid->VisibleRowCount() != FVisible) throw Exception("bench: the grid does not show the rows asked");
    auto start = std::chrono::steady_clock::now();
    grid->Repaint();
    Shown = 0;
    for (int last = 0;;) {
      // The last page may show again rows of the one before.
      const int bottom = std::min(grid->BottomRow(), grid->RowCount() - 1);
      Shown += bottom - std::max(grid->TopRow(), last + 1) + 1;
      last = bottom;
      NeedIds(*q, grid->BottomRow() + 2 * FVisible);
      if (grid->RowCount() != q->RecCount + 1) grid->SetRowCount(q->RecCount + 1);
      if (grid->BottomRow() >= grid->RowCount() - 1) break;
      Word key = VK_NEXT;
      grid->KeyDown(key, {});
    }
    const double ms = Since(start);
    if (Shown != FRows || grid->Empty || grid->Cells < 5LL * FRows) throw Exception("bench: grid scrolling wrong");
    return ms;
  }

private:
  int FRows, FVisible;
  bench::TBenchServer FServer;
};

void RunBackend(const char* Title, TBench& B, int Runs, int Rows) {
  int shown = 0;
  B.Query(true, shown);  // warms the engine's cache
  B.Grid(shown);
  std::map<std::string, std::vector<double>> rate;
  std::vector<double> ratio, ratioTexts;
  for (int r = 0; r < Runs; ++r) {
    const double plain = B.Query(false, shown), texts = B.Query(true, shown), grid = B.Grid(shown);
    rate["query paged"].push_back(Rows / plain * 1000);
    rate["query paged, texts read"].push_back(Rows / texts * 1000);
    rate["grid scrolled and painted"].push_back(Rows / grid * 1000);
    ratio.push_back(plain / grid);
    ratioTexts.push_back(texts / grid);
  }
  // Each pass raises unless it showed every row once, no cell of a row empty.
  bench::Check(true, std::string(Title) + ": the query and the grid showed every row, no cell empty");
  std::printf("\n%s, %d rows, %d runs: rows shown per second (min / median / max)\n", Title, Rows, Runs);
  for (const char* name : {"query paged", "query paged, texts read", "grid scrolled and painted"}) {
    TStats s = Stats(rate[name]);
    std::printf("%-28s %9.0f %9.0f %9.0f\n", name, s.Min, s.Median, s.Max);
  }
  TStats a = Stats(ratio), b = Stats(ratioTexts);
  std::printf("grid / query paged            %6.2f %6.2f %6.2f\n", a.Min, a.Median, a.Max);
  std::printf("grid / query paged with texts %6.2f %6.2f %6.2f\n", b.Min, b.Median, b.Max);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const bool small = bench::SmallRun(argc, argv);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : small ? 1 : 5;
  const int rows = argc > 2 ? std::max(1000, std::atoi(argv[2])) : small ? 2000 : 100000;
  const int visible = argc > 3 ? std::max(5, std::atoi(argv[3])) : 30;
  Application->Initialize();
  KwCtrlsInitialize();
  tavtest::TempDir projects;
  return bench::CheckedExit(bench::RunOnBackends(
      [&](const char* Title, const TKwDbSettings& Db) {
        TBench b(projects.Path(), Db, rows, visible);
        RunBackend(Title, b, runs, rows);
      },
      "scripts/bench-loopback.sh bench_grid_scroll"));
}
