// Finite-capacity placement on cycle posts (MvCycleLoad.h).
#include "MVProd/planning/MvCycleLoad.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>

#include "MVProd/manufacturing/MvOFRows.h"
#include "MVProd/planning/MvPlanCalendar.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/session/KwRtItems.h"

TKwRtEnuItem* ENUpsttypchg();

using namespace mfg;

namespace {

// A date-time as the tool-load rows store it (15 significant digits), so
// that a cycle ending where the next starts does not overlap it.
double Stored(double Value) {
  return std::strtod(PlanNumber(Value).Str().c_str(), nullptr);
}

std::vector<PlacedPeriod> Message(const std::string& Text) {
  PlacedPeriod p;
  p.Message = Text;
  return {p};
}

}  // namespace

std::vector<PlacedPeriod> CycleLoad(int32_t OflId, const std::string& Mode, TDateTime Date, TPlanRun* Run) {
  TRows op(Sql("SELECT OFL_PST_ID, CASE WHEN OFL_QTREC/OFL_COEF > CDL_QTLIV THEN OFL_QTCOM-OFL_QTREC ELSE "
               "CDL_QTCOM-CDL_QTLIV END AS REMAINING, OFL_ART_IDOT, OFL_NBOUT, OFL_NBPST, PST_TYPCHG, ART_QTSTOCK, "
               "PST_PSTREGR, PST_FIC_ID, OFL_OPER, PST_TPSCYCLEHC FROM TBLligof LEFT JOIN TBLposte ON "
               "PST_ID=OFL_PST_ID LEFT JOIN TBLligoftps ON OFS_OFL_ID=OFL_ID LEFT JOIN TBLarticle ON "
               "ART_ID=OFL_ART_IDOT LEFT JOIN TBLligcomde ON CDL_ID=OFL_CDL_IDOF WHERE OFL_ID=%d AND "
               "OFS_PST_ID=OFL_PST_ID AND OFL_COEF <> 0",
               {OflId}));
  if (op.Count() == 0) {
    TRows any(Sql("SELECT OFL_OPER,OFS_ID,PST_CODE FROM TBLligof LEFT JOIN TBLligoftps ON OFS_OFL_ID=OFL_ID LEFT "
                  "JOIN TBLposte ON PST_ID=OFL_PST_ID WHERE OFL_ID=%d",
                  {OflId}));
    const std::string oper = any.Count() ? Trim(any.Text(0, "OFL_OPER")) : std::string();
    if (any.Count() == 0 || any.Int(0, "OFS_ID") < 1)
      return Message(Format("Pas de ligne de temps sur l'opération %s", {oper}));
    return Message(Format("Aucune ligne de temps sur le poste %s sur l'opération %s",
                          {Trim(any.Text(0, "PST_CODE")), oper}));
  }
  TCycleOperation o;
  o.Post = static_cast<int32_t>(op.Int(0, "OFL_PST_ID"));
  o.Remaining = op.Num(0, "REMAINING");
  o.Tool = op.Int(0, "OFL_ART_IDOT");
  o.PerCycle = op.Int(0, "OFL_NBOUT");
  o.Machines = op.Int(0, "OFL_NBPST");
  o.LoadType = op.Int(0, "PST_TYPCHG");
  o.Owned = op.Num(0, "ART_QTSTOCK");
  o.Grouping = op.Int(0, "PST_PSTREGR");
  o.Family = static_cast<int32_t>(op.Int(0, "PST_FIC_ID"));
  o.Number = static_cast<int32_t>(op.Int(0, "OFL_OPER"));
  o.CycleHours = op.Num(0, "PST_TPSCYCLEHC");
  return CycleLoad(o, OflId, Mode, Date, Run);
}

std::vector<PlacedPeriod> CycleLoad(const TCycleOperation& Op, int32_t OflId, const std::string& Mode,
                                    TDateTime Date, TPlanRun* Run) {
  int64_t quantity = static_cast<int64_t>(std::trunc(Op.Remaining + 1e-9));
  const int64_t perCycle = Op.PerCycle > 0 ? Op.PerCycle : INT_MAX;
  const size_t machines = static_cast<size_t>(std::max<int64_t>(1, Op.Machines));
  if (Op.LoadType != ENUpsttypchg()->GetIntVal("CYC")) return {};
  const int64_t tool = Op.Tool;
  if (tool == 0) return Message(Format("Pas d'outillage sur l'opération %d", {Op.Number}));
  const int32_t post = Op.Post;
  const int64_t owned = static_cast<int64_t>(Op.Owned);
  const bool backward = SameText(Mode, "PlusTard");
  const TSqlText order = backward ? TSqlText("ORDER BY CHP_DATDEB DESC, CHP_NUMPST")
                                  : TSqlText("ORDER BY CHP_DATDEB, CHP_NUMPST");
  // The free cycles from a date on, a page at a time: an operation takes a
  // few of the post's cycles, not all of them.
  constexpr int kPage = 64;
  auto page = [&](TDateTime From) {
    const TSqlText after =
        backward ? Sql("CHP_DATDEB<=%s", {PlanNumber(From)}) : Sql("CHP_DATDEB>=%s", {PlanNumber(From)});
    return std::make_unique<TRows>(SqlTop(Sql("CHP_ID, CHP_NUMPST, CHP_DATDEB, CHP_DATFIN, CHP_CAPA, CHP_CHGE "
                                              "FROM TBLchgpst WHERE CHP_PST_ID=%d AND %s AND CHP_CAPA-CHP_CHGE>0 %s",
                                              {post, after, order}),
                                          kPage));
  };
  // The tools the installation's cycles tie up, read once (or known to the run).
  std::vector<TToolLoad> own;
  std::vector<TToolLoad>* known = nullptr;
  if (Run && Run->ToolLoads) {
    const auto it = Run->ToolLoads->find(tool);
    if (it != Run->ToolLoads->end()) known = &it->second;
  }
  if (!known) {
    TRows tl(Sql("SELECT CHO_DATDEB, CHO_DATFIN, CHO_CHGE FROM TBLchgout WHERE CHO_ART_ID=%d", {tool}));
    own.reserve(static_cast<size_t>(tl.Count()));
    for (int i = 0; i < tl.Count(); ++i)
      own.push_back({Stored(tl.Num(i, "CHO_DATDEB")), Stored(tl.Num(i, "CHO_DATFIN")), tl.Num(i, "CHO_CHGE")});
    known = Run && Run->ToolLoads ? &((*Run->ToolLoads)[tool] = std::move(own)) : &own;
  }
  std::vector<TToolLoad>& loads = *known;
  TSqlText writes;
  auto write = [&writes](const TSqlText& S) {
    writes = writes.Str().empty() ? S : writes + TSqlText::Trusted("\x01\r\n") + S;
  };
  std::vector<PlacedPeriod> periods;
  std::vector<int64_t> used;  // machine numbers, compared exactly
  std::set<int64_t> seen;  // a page starts at the last start of the one before
  std::unique_ptr<TRows> rows = page(Date);
  for (int i = 0; quantity > 0; ++i) {
    if (i == rows->Count()) {
      if (rows->Count() < kPage) break;
      rows = page(rows->Num(rows->Count() - 1, "CHP_DATDEB"));
      i = 0;
      bool fresh = false;
      for (int k = 0; k < rows->Count() && !fresh; ++k) fresh = !seen.count(rows->Int(k, "CHP_ID"));
      if (!fresh) break;
    }
    const TRows& cycles = *rows;
    if (!seen.insert(cycles.Int(i, "CHP_ID")).second) continue;
    const int64_t machine = cycles.Int(i, "CHP_NUMPST");
    const bool usedBefore = std::find(used.begin(), used.end(), machine) != used.end();
    if (used.size() >= machines && !usedBefore) continue;
    const int64_t free = static_cast<int64_t>(cycles.Num(i, "CHP_CAPA") - cycles.Num(i, "CHP_CHGE"));
    const TDateTime start = cycles.Num(i, "CHP_DATDEB"), end = cycles.Num(i, "CHP_DATFIN");
    double overlapping = 0;
    const double from = Stored(start), to = Stored(end);
    for (const TToolLoad& l : loads)
      if (l.End > from && l.Start < to) overlapping += l.Count;
    const int64_t inUse = static_cast<int64_t>(overlapping);
    const int64_t toolsFree = owned - inUse;
    if (toolsFree < 0 || inUse >= perCycle) continue;
    const int64_t take = std::min({toolsFree, perCycle, free, quantity});
    if (take <= 0) continue;
    write(Sql("UPDATE TBLchgpst SET CHP_CHGE=CHP_CHGE+%d WHERE CHP_ID=%d", {take, cycles.Int(i, "CHP_ID")}));
    PlacedPeriod p;
    p.Start = start;
    p.End = end;
    p.Hours = end - start > 0 ? (end - start) * 24 : Op.CycleHours;
    p.Post = post;
    p.TimeLine = static_cast<int32_t>(machine);
    p.ResourceKind = "MAC";
    p.Grouping = Op.Grouping;
    p.Family = Op.Family;
    p.Quantity = static_cast<double>(take);
    periods.push_back(p);
    write(Sql("INSERT INTO TBLchgout (CHO_ART_ID, CHO_DATDEB, CHO_DATFIN, CHO_OFL_ID, CHO_CHGE) VALUES "
              "(%d,%s,%s,%d,%d)",
              {tool, PlanNumber(start), PlanNumber(end), OflId, take}));
    loads.push_back({from, to, static_cast<double>(take)});
    quantity -= take;
    if (!usedBefore) used.push_back(machine);
  }
  // The capacity taken and the tools tied up, in one batch.
  if (!writes.Str().empty()) QueryExec(writes);
  if (quantity > 0 && Run)
    Run->PlanError(Format("Capacité insuffisante sur l'opération %d : %d pièce(s) non placée(s)",
                          {Op.Number, quantity}));
  return periods;
}

void CalcOFPlannedDates(int32_t OflId, const std::string& Mode, std::string& Answer, TDateTime Date) {
  std::string holder;
  if (!LockString(kPlanLockName, holder)) {
    Answer = "RET=NO|MESS=" + holder;
    return;
  }
  std::vector<PlacedPeriod> periods;
  try {
    periods = CycleLoad(OflId, Mode, Date);
  } catch (...) {
    UnlockString(kPlanLockName, holder);
    throw;
  }
  UnlockString(kPlanLockName, holder);
  if (periods.empty()) return;
  if (!periods.front().Message.empty()) {
    Answer = "RET=NO|MESS=" + periods.front().Message;
    return;
  }
  Answer = "RET=OK|DATDEB=" + FormatDateTime("dd/mm/yy hh:nn", periods.front().Start) +
           "|DATFIN=" + FormatDateTime("dd/mm/yy hh:nn", periods.back().End);
}
