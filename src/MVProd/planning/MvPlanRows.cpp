// The load-plan rows of a load run (MvPlanRows.h).
#include "MVProd/planning/MvPlanRows.h"

#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "MVProd/manufacturing/MvOFRows.h"
#include "MVProd/planning/MvPlanCalendar.h"
#include "MVProd/shell/MvParams.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/analysis/KwPlan.h"
#include "TavVcl/session/KwRtItems.h"

TKwRtEnuItem* ENUpstregr();

using namespace mfg;

namespace {

const TSqlText kSeparator = TSqlText::Trusted("\x01\r\n");

// The OF's component article for a post grouping by component: of family
// Family when given, else the OF's first child line's.
int32_t ComponentArticle(int32_t Of, int32_t Family) {
  return Family ? QueryId("SELECT CDL_ART_ID FROM TBLligcomde LEFT JOIN TBLarticle AS ART ON ART.ART_ID=CDL_ART_ID "
                          "WHERE CDL_CDL_IDOF=%d AND CDL_ID<>%d AND ART.ART_FIC_ID=%d ORDER BY CDL_ID",
                          {Of, Of, Family})
                : QueryId("SELECT CDL_ART_ID FROM TBLligcomde WHERE CDL_CDL_IDOF=%d AND CDL_ID<>%d ORDER BY CDL_ID",
                          {Of, Of});
}

}  // namespace

int64_t PhaseCode(int32_t Of, int32_t Rank) {
  const std::string digits = std::to_string(Rank < 0 ? -Rank : Rank).substr(0, 3);
  return static_cast<int64_t>(Of) * 1000 + std::stoll(digits);
}

std::string PlannedDateText(TDateTime T) {
  return FormatDateTime("dd/mm/yyyy hh:nn:ss", T);
}

void TPlanRowBatch::Add(const TPlanRowValues& V) {
  static const int64_t byComponent = ENUpstregr()->GetIntVal("CMP");
  int32_t component = 0;
  if (V.Grouping == byComponent) {
    const auto key = std::make_pair(V.Of, V.Family);
    const auto it = FComponents.find(key);
    component = it != FComponents.end() ? it->second : (FComponents[key] = ComponentArticle(V.Of, V.Family));
  }
  const int64_t phase = V.RowType == "PHA" ? PhaseCode(V.Of, V.Rank) : 0;
  // One multi-row INSERT per batch: the same rows in fewer statements.
  const TSqlText values =
      Sql("(%d,%s,%d,%d,%d,%d,%s,%s,%s,%s,%d,%d,%d,%d,%d,%d,%d,%d,%d,%s,%s,%d,%s,%s,%d,%s)",
          {Simulation, V.Type, V.Of, V.Operation, V.RoutingLine, V.Article, PlanNumber(V.Start), PlanNumber(V.End),
           PlanNumber(V.Hours), PlanNumber(V.Posts * V.Hours), V.Posts, V.Rank, V.Post, V.OperationPost,
           V.ResourcePost, component, V.Operator, V.Order, V.TimeLine, V.RowType, Modified ? "X" : "", phase,
           NewRecordStamp(), V.Cause, V.FirstTimeLine, PlanNumber(V.Quantity)});
  FValues = FValues.Str().empty() ? values : FValues + TSqlText::Trusted(",") + values;
  if (++Rows % 50 == 0) Flush();
}

void TPlanRowBatch::FoldRows() {
  if (FValues.Str().empty()) return;
  const TSqlText insert =
      TSqlText::Trusted("INSERT INTO TBLplancharge (PCG_PCT_ID,PCG_TYPE,PCG_CDL_IDOF,PCG_OFL_ID,PCG_GAL_ID,PCG_ART_ID,"
                        "PCG_DATDEB,PCG_DATFIN,PCG_HUNI,PCG_HTOT,PCG_NOMBRE,PCG_RANG,PCG_PST_ID,PCG_PST_IDMAC,"
                        "PCG_PST_IDRES,PCG_ART_IDCMP,PCG_COL_ID,PCG_ORDRE,PCG_RANGS,PCG_TYPRES,PCG_MODIF,PCG_CODEPHASE,"
                        "PCG_USERSTAMP,PCG_CAUSE,PCG_OFS_ID,PCG_QTPROD) VALUES ") +
      FValues;
  FValues = TSqlText();
  FText = FText.Str().empty() ? insert : FText + kSeparator + insert;
}

void TPlanRowBatch::Append(const TSqlText& Statement) {
  FoldRows();
  FText = FText.Str().empty() ? Statement : FText + kSeparator + Statement;
}

void TPlanRowBatch::Restore(const TMark& M) {
  const bool unsent = Batches == M.Batches;
  FText = unsent ? M.Text : TSqlText();
  FValues = unsent ? M.Values : TSqlText();
  Rows = unsent ? M.Rows : Rows;
}

void TPlanRowBatch::Flush() {
  FoldRows();
  if (FText.Str().empty()) return;
  QueryExec(FText);
  ++Batches;
  FText = TSqlText();
}

void WriteOFPlan(TPlanRowBatch& Batch, int32_t Of, const TOFSequence& Sequence, const std::string& Cause) {
  TDateTime ofStart = 0, ofEnd = 0;
  double total = 0;
  std::vector<TSqlText> dates;  // after the rows, which then go as one statement
  for (const PlanOperation& op : Sequence.Work) {
    TDateTime start = 0, end = 0;
    int order = 0;
    for (const PlacedPeriod& p : op.Periods) {
      TPlanRowValues v;
      v.Of = Of;
      v.Type = op.Kind;
      v.Rank = op.Number;
      v.Start = p.Start, v.End = p.End, v.Hours = p.Hours;
      v.Posts = op.Posts;
      v.Post = p.Post;
      v.OperationPost = op.Post;
      v.Operation = op.Operation;
      v.RoutingLine = op.RoutingLine;
      v.Operator = op.Operator;
      v.Family = p.Family;
      v.Grouping = p.Grouping;
      v.Order = ++order;
      v.TimeLine = p.TimeLine;
      v.RowType = p.ResourceKind;
      v.Cause = Cause;
      v.FirstTimeLine = op.TimeLine;
      v.Quantity = p.Quantity;
      Batch.Add(v);
      if (start == 0 || p.Start < start) start = p.Start;
      if (p.End > end) end = p.End;
      total += p.Hours;
    }
    if (start == 0) continue;  // nothing placed: its dates stay
    if (ofStart == 0 || start < ofStart) ofStart = start;
    if (end > ofEnd) ofEnd = end;
    dates.push_back(Sql("UPDATE TBLligof SET OFL_DEBPL=%s, OFL_FINPL=%s WHERE OFL_ID=%d AND OFL_MODIFPL<>'X'",
                        {PlannedDateText(start), PlannedDateText(end), op.Operation}));
  }
  for (const TSqlText& d : dates) Batch.Append(d);
  if (ofStart == 0) return;
  // The OF line's dates, unless one of its operations is planned by hand.
  Batch.Append(Sql("UPDATE TBLligcomde SET CDL_DEBPL=%s, CDL_FINPL=%s, CDL_TPSRES=%s WHERE CDL_ID=%d AND NOT EXISTS "
                   "(SELECT 1 FROM TBLligof WHERE OFL_CDL_IDOF=%d AND OFL_MODIFPL='X')",
                   {PlanNumber(ofStart), PlanNumber(ofEnd), PlanNumber(total), Of, Of}));
}

namespace {

const char* const kGroupColumns =
    "MIN(PCG_TYPE) AS PCG_TYPE, MIN(PCG_DATDEB) AS PCG_DATDEB, MAX(PCG_DATFIN) AS PCG_DATFIN, SUM(PCG_HUNI) AS "
    "PCG_HUNI, PCG_RANG, MIN(PCG_NOMBRE) AS PCG_NOMBRE, MIN(PCG_PST_ID) AS PCG_PST_ID, MIN(PCG_ART_ID) AS PCG_ART_ID, "
    "MIN(PCG_PST_IDMAC) AS PCG_PST_IDMAC, MIN(PCG_PST_IDRES) AS PCG_PST_IDRES, MIN(PCG_OFL_ID) AS PCG_OFL_ID, "
    "MIN(PCG_COL_ID) AS PCG_COL_ID, MIN(PCG_ORDRE) AS PCG_ORDRE, MIN(PCG_RANGS) AS PCG_RANGS, MIN(PCG_OFS_ID) AS "
    "PCG_OFS_ID, SUM(PCG_QTPROD) AS PCG_QTPROD";

void AddGroupRows(TPlanRowBatch& Batch, TRows& R, const char* RowType) {
  for (int i = 0; i < R.Count(); ++i) {
    TPlanRowValues v;
    v.Of = static_cast<int32_t>(R.Int(i, "PCG_CDL_IDOF"));
    v.Type = Trim(R.Text(i, "PCG_TYPE"));
    v.Rank = static_cast<int32_t>(R.Int(i, "PCG_RANG"));
    v.Start = R.Num(i, "PCG_DATDEB"), v.End = R.Num(i, "PCG_DATFIN"), v.Hours = R.Num(i, "PCG_HUNI");
    v.Posts = static_cast<int>(R.Int(i, "PCG_NOMBRE"));
    v.Post = static_cast<int32_t>(R.Int(i, "PCG_PST_ID"));
    v.Article = static_cast<int32_t>(R.Int(i, "PCG_ART_ID"));
    v.OperationPost = static_cast<int32_t>(R.Int(i, "PCG_PST_IDMAC"));
    v.ResourcePost = static_cast<int32_t>(R.Int(i, "PCG_PST_IDRES"));
    v.Operation = static_cast<int32_t>(R.Int(i, "PCG_OFL_ID"));
    v.Operator = static_cast<int32_t>(R.Int(i, "PCG_COL_ID"));
    v.Order = static_cast<int>(R.Int(i, "PCG_ORDRE"));
    v.TimeLine = static_cast<int>(R.Int(i, "PCG_RANGS"));
    v.RowType = RowType;
    v.Cause = std::string(RowType) == "GRP" ? Trim(R.Text(i, "PCG_CAUSE")) : std::string();
    v.FirstTimeLine = static_cast<int32_t>(R.Int(i, "PCG_OFS_ID"));
    v.Quantity = R.Num(i, "PCG_QTPROD");
    Batch.Add(v);  // a row standing for several: routing line 0
  }
}

}  // namespace

void WritePhaseRows(TPlanRowBatch& Batch, int32_t Of, const TSqlText& RankFilter) {
  Batch.Flush();
  TRows r(Sql("SELECT %s, PCG_CDL_IDOF FROM TBLplancharge WHERE PCG_PCT_ID=%d AND PCG_CDL_IDOF=%d AND "
              "PCG_TYPRES<>'PHA' %s GROUP BY PCG_CDL_IDOF, PCG_RANG ORDER BY PCG_CDL_IDOF, PCG_RANG",
              {TSqlText::Trusted(kGroupColumns), Batch.Simulation, Of, RankFilter}));
  AddGroupRows(Batch, r, "PHA");
}

void WriteGroupedRows(TPlanRowBatch& Batch) {
  Batch.Flush();
  TRows r(Sql("SELECT %s, PCG_CDL_IDOF, MIN(PCG_CAUSE) AS PCG_CAUSE FROM TBLplancharge LEFT JOIN TBLposte ON "
              "PST_ID=PCG_PST_ID WHERE PCG_PCT_ID=%d AND PCG_TYPRES<>'GRP' AND PCG_TYPRES<>'PHA' AND PST_GRPOPC='X' "
              "GROUP BY PCG_CDL_IDOF, PCG_RANG, PCG_OFS_ID ORDER BY PCG_CDL_IDOF, PCG_RANG, PCG_OFS_ID",
              {TSqlText::Trusted(kGroupColumns), Batch.Simulation}));
  Batch.Append(Sql("DELETE FROM TBLplancharge WHERE PCG_PCT_ID=%d AND PCG_TYPRES='GRP'", {Batch.Simulation}));
  AddGroupRows(Batch, r, "GRP");
  Batch.Flush();
}

void DescribePlanCharges(TKwPlan& Plan, const TSqlText& Condition) {
  TRows r(Sql("SELECT PCG_ID, PCG_DATDEB, PCG_DATFIN, PCG_HUNI, PCG_HTOT, PCG_NOMBRE, PCG_CDL_IDOF, PCG_TYPE, "
              "PCG_RANG, LJ1.CDL_CODE AS PCG_CDL_CODE, LJ2.PST_CODE AS PCG_PSTCODE FROM TBLplancharge LEFT JOIN "
              "TBLligcomde AS LJ1 ON LJ1.CDL_ID=PCG_CDL_IDOF LEFT JOIN TBLposte AS LJ2 ON LJ2.PST_ID=PCG_PST_ID WHERE "
              "%s ORDER BY PCG_CDL_IDOF, PCG_ID",
              {Condition}));
  Plan.Clear();
  Plan.BeginUpdate();
  struct TEnd {
    TKwPlan& P;
    ~TEnd() { P.EndUpdate(); }
  } end{Plan};
  int row = -1;
  int64_t previous = 0;
  for (int i = 0; i < r.Count(); ++i) {
    const TDateTime start = r.Num(i, "PCG_DATDEB"), finish = r.Num(i, "PCG_DATFIN");
    if (start == 0 || finish == 0) continue;
    const int64_t of = r.Int(i, "PCG_CDL_IDOF");
    if (row < 0 || of != previous) {
      ++row;
      previous = of;
      Plan.SetCaption(row, Trim(r.Text(i, "PCG_CDL_CODE")));
    }
    const std::string type = Trim(r.Text(i, "PCG_TYPE"));
    const int kind = type == "PRO" ? 1 : type == "CTL" ? 2 : type == "REG" ? 3 : 4;
    const std::string caption =
        Format("%s (%s) Huni=%s Nb=%d Htot=%s ID=%d",
               {Trim(r.Text(i, "PCG_PSTCODE")), type, FormatFloat("####0.00", r.Num(i, "PCG_HUNI")),
                r.Int(i, "PCG_NOMBRE"), FormatFloat("####0.00", r.Num(i, "PCG_HTOT")), r.Int(i, "PCG_ID")});
    Plan.AddItem(caption, row, start, finish, kind, static_cast<int>(r.Int(i, "PCG_RANG")), 0);
  }
}
