// The load-plan rows of a load run (TBLplancharge): one row per placed
// period of an OF's operations, sent fifty INSERTs to a statement batch
// with the planned dates written back to the operations and the OF line;
// the phase rows (one per OF and rank) and the grouped rows (posts that
// group their load); and the rows described as the bars of a timeline plan.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "MVProd/planning/MvSequencing.h"
#include "TavVcl/foundation/KwSqlText.h"

class TKwPlan;

// The values of one load-plan row.
struct TPlanRowValues {
  int32_t Of = 0;
  std::string Type;  // "PRO", "EXT", ...
  int32_t Rank = 0;  // OFL_OPER
  TDateTime Start = 0, End = 0;
  double Hours = 0;
  int Posts = 1;
  int32_t Post = 0, Article = 0, OperationPost = 0, ResourcePost = 0;
  int32_t Operation = 0, RoutingLine = 0, Operator = 0;
  int32_t Family = 0;
  int64_t Grouping = 0;
  int Order = 0, TimeLine = 0;
  std::string RowType;  // "MAC", "MOD", "PHA", "GRP"
  std::string Cause;
  int32_t FirstTimeLine = 0;
  double Quantity = 0;
};

// The rows of one run and their batch: statements parted by the character
// of code 1, the rows between two statements as one multi-row INSERT, run
// every fifty rows and when flushed.
class TPlanRowBatch {
 public:
  int32_t Simulation = 0;
  bool Modified = false;  // a board re-plan: rows marked PCG_MODIF "X"
  // Appends one INSERT (InsertPlanRow).
  void Add(const TPlanRowValues& V);
  // Appends another statement to the batch (it goes with the next run).
  void Append(const TSqlText& Statement);
  void Flush();
  bool Empty() const { return FText.Str().empty() && FValues.Str().empty(); }
  // The batch as it stands, and back to it: what was added since is
  // dropped (what a flush sent since stays sent).
  struct TMark {
    TSqlText Text, Values;
    int Rows = 0, Batches = 0;
  };
  TMark Mark() const { return {FText, FValues, Rows, Batches}; }
  void Restore(const TMark& M);
  int Rows = 0, Batches = 0;

 private:
  void FoldRows();
  TSqlText FText;    // statements in order
  TSqlText FValues;  // the rows since the last statement, one INSERT
  std::map<std::pair<int32_t, int32_t>, int32_t> FComponents;  // (OF, family) -> component article
};

// PCG_CODEPHASE of a phase row: the first three digits of the rank plus the
// OF id x 1000.
int64_t PhaseCode(int32_t Of, int32_t Rank);

// "DD/MM/YYYY HH:MM:SS", the planned dates' text on an operation.
std::string PlannedDateText(TDateTime T);

// The rows of OF Of from Sequence's working copy, each operation's planned
// dates (unless planned by hand) and, when none of its operations is
// planned by hand, the OF line's planned dates and hours; all added to
// Batch (the caller runs it).
void WriteOFPlan(TPlanRowBatch& Batch, int32_t Of, const TOFSequence& Sequence, const std::string& Cause);

// The phase rows of OF Of (one per rank), restricted by RankFilter.
void WritePhaseRows(TPlanRowBatch& Batch, int32_t Of, const TSqlText& RankFilter);
// The grouped rows of the simulation (posts flagged PST_GRPOPC), replacing
// the earlier ones.
void WriteGroupedRows(TPlanRowBatch& Batch);

// One bar per load-plan row of Condition, one plan row per OF.
void DescribePlanCharges(TKwPlan& Plan, const TSqlText& Condition);
