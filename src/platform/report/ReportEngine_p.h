// Private to the prepare engine's sources: the state of a prepare, the
// structure found on each page (which header, footer, groups and details
// belong to which data band), the aggregates and the evaluation context,
// and a printed band before it is placed on a page.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gui/TextMetrics.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportExpr.h"
#include "platform/report/ReportModel.h"
#include "platform/report/ReportPrepared.h"

class TfrxScriptHost;

// The bands that belong to one data band.
struct TfrxDataNode {
  TfrxDataBand* Band = nullptr;
  TfrxHeader* Header = nullptr;
  TfrxFooter* Footer = nullptr;
  // Enclosing groups, outermost first, with their footers (nullptr: none).
  std::vector<TfrxGroupHeader*> Groups;
  std::vector<TfrxGroupFooter*> GroupFooters;
  std::vector<std::unique_ptr<TfrxDataNode>> Details;
  TfrxDataNode* Master = nullptr;
};

// What a report page prints, found from its bands' kinds and tops.
struct TfrxPageStructure {
  TfrxReportPage* Page = nullptr;
  TfrxReportTitle* Title = nullptr;
  TfrxReportSummary* Summary = nullptr;
  TfrxPageHeader* PageHeader = nullptr;
  TfrxPageFooter* PageFooter = nullptr;
  TfrxColumnHeader* ColumnHeader = nullptr;
  TfrxColumnFooter* ColumnFooter = nullptr;
  TfrxOverlay* Overlay = nullptr;
  std::vector<std::unique_ptr<TfrxDataNode>> Masters;
};

// One aggregate call of one text object, and its running value.
struct TfrxAggregate {
  const TfrxAggregateCall* Call = nullptr;
  const TfrxView* View = nullptr;
  TfrxDataBand* DataBand = nullptr;
  TfrxBand* Container = nullptr;
  long double Sum = 0;
  long Count = 0;  // rows
  long Values = 0;  // values summed (rows whose value was not Null)
  Variant Min, Max;

  void Reset() {
    Sum = 0;
    Count = Values = 0;
    Min = Max = Variant();
  }
  Variant Value() const;
};

// A view of a band being printed: its copy and where it goes.
struct TfrxViewLayout {
  TfrxView* Source = nullptr;
  TfrxView* Copy = nullptr;  // owned by the block's band copy
  double DesignTop = 0, DesignBottom = 0;
  double Top = 0, Height = 0;
  // Text objects: the lines shown and their pitch.
  bool IsMemo = false;
  std::vector<std::string> Lines;
  double LineHeight = 0;
  double GapY = 0;
};

// A band printed but not yet placed: a copy of the band holding copies of
// its objects, positioned within it.
struct TfrxBandBlock {
  TfrxBand* Source = nullptr;
  std::unique_ptr<TfrxBand> Copy;
  std::vector<TfrxViewLayout> Views;
  double Height = 0;
  std::vector<TfrxSubreport*> Subreports;
};

struct TfrxKeepMark {
  int Depth = 0;
  TfrxPreparedPage* Page = nullptr;
  size_t Index = 0;  // first object of the page that is kept
  double Y = 0;
  int Column = 0;
};

struct TfrxRunningData {
  TfrxDataNode* Node = nullptr;
  int Line = 0;
};

// The internal signal that ends a stopped prepare.
struct TfrxPrepareStopped {};

struct TfrxEngineImpl;

class TfrxEngineContext : public TfrxExprContext {
public:
  explicit TfrxEngineContext(TfrxEngineImpl& Engine) : FEngine(Engine) {}
  Variant FieldValue(const std::string& DataSet, const std::string& Field) override;
  bool Variable(const std::string& Name, Variant& Value) override;
  bool Function(const std::string& UpperName, std::vector<Variant>& Args, Variant& Result) override;
  Variant AggregateValue(const TfrxAggregateCall& Call) override;

  // The text object whose text is evaluated (nullptr: none).
  const TfrxView* View = nullptr;

private:
  TfrxEngineImpl& FEngine;
  std::vector<std::string> FVariablesEvaluated;  // against a variable that reads itself
};

struct TfrxEngineImpl {
  explicit TfrxEngineImpl(TfrxReport* Report);

  TfrxReport* Report;
  TfrxPreparedPages* Pages;
  TfrxScriptHost* Host = nullptr;
  TfrxEngineContext Context{*this};

  // ---- the run ----
  int Pass = 1, PassCount = 1;
  int TotalPages = 0;
  int FirstPage = 0;  // prepared pages kept from before this prepare
  int Rows = 0;
  int PagesDone = 0;
  bool Running = false;

  std::map<const TfrxReportPage*, std::unique_ptr<TfrxPageStructure>> Structures;
  std::unordered_map<const TfrxBand*, TfrxDataNode*> NodeOf;  // headers, footers, groups -> their data band
  std::unordered_map<const TfrxBand*, TfrxBand*> ChainOwner;   // a child band -> the band it follows
  std::unordered_map<std::string, std::shared_ptr<const TfrxExpression>> Compiled;
  std::vector<std::unique_ptr<TfrxAggregate>> Aggregates;
  std::map<std::pair<const TfrxAggregateCall*, const TfrxView*>, TfrxAggregate*> AggregateOf;
  std::unordered_map<const TfrxBand*, std::vector<TfrxAggregate*>> FedBy;     // data band -> aggregates
  std::unordered_map<const TfrxBand*, std::vector<TfrxAggregate*>> ShownIn;  // band -> aggregates
  std::unordered_map<const TfrxBand*, int> LineTotal;
  std::vector<TfrxRunningData> Levels;  // data bands being printed, outermost first
  std::map<std::string, std::unique_ptr<TTextMetrics>> Metrics;

  // ---- the page being filled ----
  TfrxPageStructure* Struct = nullptr;      // the report page running
  TfrxPageStructure* PageStruct = nullptr;  // the report page that opened the prepared page
  TfrxPreparedPage* Out = nullptr;
  bool OutFinished = true;
  bool FirstPageOfRun = false;
  bool OutFirstOfRun = false;  // the page being filled is its report page's first
  bool TitlePending = false;
  double CurY = 0;
  double FlowTop = 0;      // below the page's headers
  double ColumnTop = 0;    // where each column starts
  double FreeBottom = 0;   // above the page's footers
  double ColumnBottom = 0; // the lowest point any column reached
  int Column = 0;
  double ColumnX = 0;
  double SubX = 0;  // left of the subreport being printed
  bool InColumns = false;  // printing bands that flow in columns
  std::vector<TfrxBand*> Reprint;  // headers printed again on each new page
  TfrxKeepMark Keep;
  // Where the last band placed landed (its first part).
  TfrxPreparedPage* PlacedPage = nullptr;
  double PlacedY = 0;

  // ---- ReportEngine.cpp ----
  bool Run(bool ClearLastReport);
  void RunPass();
  void Prepare();  // structures, aggregates
  std::shared_ptr<const TfrxExpression> Compile(const std::string& Text);
  // Evaluates Text for Owner; What names it in the error ("l'expression").
  Variant Evaluate(const std::string& Text, const TfrxComponent* Owner, const char* What, const TfrxView* View = nullptr);
  bool Condition(const std::string& Text, const TfrxComponent* Owner, const char* What);
  [[noreturn]] void Fail(const TfrxComponent* Owner, const std::string& What, const std::string& Text,
                         const std::exception& E);
  void RunEvent(TfrxComponent* Sender, const std::string& Routine);
  void FeedAggregates(TfrxDataBand* Band, bool Visible);
  void ResetAggregates(const TfrxBand* Band);
  void RowDone();
  void Progress();
  int Line(bool Total) const;
  TTextMetrics& MetricsOf(const TfrxFont& Font);

  // ---- ReportEnginePages.cpp ----
  void StartPage();
  void EndPage(bool Last);
  void NewPage();
  void NewColumn();
  double ColumnLeft(int Index) const;
  int ColumnCount() const;
  bool Fresh() const;
  void Place(TfrxBandBlock& Block);
  void Output(TfrxBandBlock& Block, double Y);
  bool SplitAt(TfrxBandBlock& Block, double Cut, TfrxBandBlock& Rest);
  void KeepStart();
  void KeepEnd();
  void OutputFixed(TfrxBand* Band, double Y);

  // ---- ReportEngineBands.cpp ----
  void BuildStructure(TfrxReportPage* Page);
  void RunPage(TfrxPageStructure& S, bool Continue);
  void RunBands(TfrxPageStructure& S);
  void RunNode(TfrxDataNode& Node);
  // The row loop of a data band: the first row, the next one, skipping
  // the rows its filter refuses and, unless PrintIfDetailEmpty, master
  // rows without detail rows; Steps counts the moves past refused rows,
  // which StepBack undoes (to print footers with the last row current).
  bool FirstRow(TfrxDataNode& Node, int& Examined, int& Steps);
  bool NextRow(TfrxDataNode& Node, int& Examined, int& Steps);
  bool SeekRow(TfrxDataNode& Node, int& Examined, int& Steps);
  void StepBack(TfrxDataNode& Node, int Steps);
  void StepForward(TfrxDataNode& Node, int Steps);
  bool RowPasses(TfrxDataBand* Band);
  bool AnyDetailRow(TfrxDataNode& Node);
  // Prints a band and its child chain; the data band of a row feeds its
  // aggregates.
  void PrintBand(TfrxBand* Band, bool DataRow = false);
  void PrintSubreport(TfrxSubreport* Subreport, TfrxPreparedPage* Page, double BandTop);

  // ---- ReportEngineViews.cpp ----
  TfrxBandBlock MakeBlock(TfrxBand* Band);
  TfrxView* CopyView(TfrxView* Source);
  std::string MemoText(TfrxCustomMemoView* Memo);
  std::string BarCodeText(TfrxView* View, const std::string& Expression, const std::string& Text);
  void LayoutMemo(TfrxCustomMemoView* Memo, TfrxViewLayout& L, const std::string& Text);
};

namespace frxviews {
// Copies what Assign copies of a text object, its data link and flow aside.
void CopyMemo(TfrxMemoView& To, const TfrxMemoView& From);
}  // namespace frxviews
