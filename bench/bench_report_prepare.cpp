// Preparing a list report: generated order lines grouped by customer (a
// group header, a data band of four text objects, one with a number
// format and one with a text that wraps, a group footer with a sum), page
// header and footer with "Page [Page#] / [TotalPages#]", so two passes.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "BenchSize.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportModel.h"
#include "platform/report/ReportPrepared.h"

namespace {

class TRowsDataSet : public TfrxUserDataSet {
public:
  explicit TRowsDataSet(TComponent* Owner, int Count) : TfrxUserDataSet(Owner), FCount(Count) { SetName("Lines"); }
  void First() override { FRow = 0; }
  void Next() override { ++FRow; }
  void Prior() override {
    if (FRow > 0) --FRow;
  }
  bool Eof() override { return FRow >= FCount; }
  Variant GetValue(const std::string& Field) override {
    if (Field == "Customer") return "Client " + std::to_string(FRow / 40);
    if (Field == "Ref") return "L" + std::to_string(100000 + FRow);
    if (Field == "Amount") return (FRow % 997) * 1.25;
    return "Article de démonstration numéro " + std::to_string(FRow) + " avec une désignation longue";
  }

private:
  int FCount;
  int FRow = 0;
};

TfrxMemoView* Memo(TfrxComponent* Parent, const char* Name, double Left, double Width, const std::string& Text) {
  auto* m = new TfrxMemoView(Parent);
  m->SetName(Name);
  m->SetBounds(Left, 0, Width, 18);
  m->Font()->Name = "DejaVu Sans";
  m->SetText(Text);
  return m;
}

std::unique_ptr<TfrxReport> ListReport(int Rows) {
  auto report = std::make_unique<TfrxReport>(nullptr);
  report->SetName("Report1");
  auto* data = new TfrxDataPage(report.get());
  data->SetName("Data");
  auto* ds = new TRowsDataSet(data, Rows);
  report->DataSets()->Add(ds);
  auto* page = new TfrxReportPage(report.get());
  page->SetName("Page1");
  page->SetDefaults();
  auto band = [&](TfrxBand* b, const char* name, double top) {
    b->SetName(name);
    b->SetBounds(0, top, page->Width(), 20);
    return b;
  };
  auto* ph = band(new TfrxPageHeader(page), "PageHeader1", 0);
  Memo(ph, "PageNo", 500, 200, "Page [Page#] / [TotalPages#]");
  auto* gh = static_cast<TfrxGroupHeader*>(band(new TfrxGroupHeader(page), "GroupHeader1", 30));
  gh->Condition = "<Lines.\"Customer\">";
  Memo(gh, "Customer", 0, 300, "[<Lines.\"Customer\">]");
  auto* m = static_cast<TfrxMasterData*>(band(new TfrxMasterData(page), "MasterData1", 60));
  m->SetDataSet(ds);
  m->Stretched = true;
  Memo(m, "Ref", 0, 80, "[<Lines.\"Ref\">]");
  auto* name = Memo(m, "Name", 90, 300, "[<Lines.\"Name\">]");
  name->StretchMode = smActualHeight;
  auto* amount = Memo(m, "Amount", 400, 100, "[<Lines.\"Amount\">]");
  amount->DisplayFormat()->Kind = fkNumeric;
  amount->DisplayFormat()->FormatStr = "%2.2n";
  Memo(m, "Line", 520, 60, "[Line#]");
  auto* gf = band(new TfrxGroupFooter(page), "GroupFooter1", 90);
  Memo(gf, "Total", 0, 400, "Total : [SUM(<Lines.\"Amount\">,MasterData1)]");
  auto* pf = band(new TfrxPageFooter(page), "PageFooter1", 120);
  Memo(pf, "Printed", 0, 300, "Rapport de démonstration");
  return report;
}

// Every row printed once, in order, and the last page numbered "Page N / N"
// (the second pass's total).
void CheckPrepared(TfrxReport& Report, int Rows) {
  TfrxPreparedPages& pages = *Report.PreparedPages();
  int refs = 0;
  std::string last, pageNo;
  for (int p = 0; p < pages.Count(); ++p)
    for (TfrxView* v : pages.Pages(p)->Views()) {
      auto* memo = dynamic_cast<TfrxCustomMemoView*>(v);
      if (!memo) continue;
      if (memo->Name() == "Ref") {
        ++refs;
        last = memo->Text();
      } else if (memo->Name() == "PageNo" && p == pages.Count() - 1) {
        pageNo = memo->Text();
      }
    }
  const std::string count = std::to_string(pages.Count());
  bench::Check(refs == Rows && last == "L" + std::to_string(100000 + Rows - 1),
               std::to_string(Rows) + " rows: each printed once, in order", std::to_string(refs) + ", last " + last);
  bench::Check(pageNo == "Page " + count + " / " + count, std::to_string(Rows) + " rows: the last page's number and total",
               pageNo);
}

void BM_PrepareList(benchmark::State& state) {
  std::unique_ptr<TfrxReport> report = ListReport(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    if (!report->PrepareReport()) state.SkipWithError("stopped");
    benchmark::DoNotOptimize(report->PreparedPages()->Count());
  }
  CheckPrepared(*report, static_cast<int>(state.range(0)));
  state.counters["pages"] = report->PreparedPages()->Count();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PrepareList)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::BenchmarkMain(argc, argv, "/1000(/|$)"); }
