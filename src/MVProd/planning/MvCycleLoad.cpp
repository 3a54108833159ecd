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

namespace {

// What an operation takes of the cycles it is offered, in order: within
// the tools per cycle, the machines allowed and the tools overlapping
// cycles tie up; the capacity taken and the tools tied up written in one
// batch by Finish.
class TCycleTaker {
 public:
  TCycleTaker(const TCycleOperation& Op, int32_t OflId, std::vector<TToolLoad>& Loads)
      : FOp(Op),
        FOfl(OflId),
        FLoads(Loads),
        FQuantity(static_cast<int64_t>(std::trunc(Op.Remaining + 1e-9))),
        FPerCycle(Op.PerCycle > 0 ? Op.PerCycle : INT_MAX),
        FMachines(static_cast<size_t>(std::max<int64_t>(1, Op.Machines))),
        FOwned(static_cast<int64_t>(Op.Owned)) {}
  bool Done() const { return FQuantity <= 0; }
  // The pieces taken of the cycle (0: none).
  int64_t Offer(const TFreeCycle& C) {
    const int64_t free = static_cast<int64_t>(C.Capacity - C.Load);
    const bool usedBefore = std::find(FUsed.begin(), FUsed.end(), C.Machine) != FUsed.end();
    if (FUsed.size() >= FMachines && !usedBefore) return 0;
    double overlapping = 0;
    const double from = Stored(C.Start), to = Stored(C.End);
    for (const TToolLoad& l : FLoads)
      if (l.End > from && l.Start < to) overlapping += l.Count;
    const int64_t inUse = static_cast<int64_t>(overlapping);
    const int64_t toolsFree = FOwned - inUse;
    if (toolsFree < 0 || inUse >= FPerCycle) return 0;
    const int64_t take = std::min({toolsFree, FPerCycle, free, FQuantity});
    if (take <= 0) return 0;
    Write(Sql("UPDATE TBLchgpst SET CHP_CHGE=CHP_CHGE+%d WHERE CHP_ID=%d", {take, C.Id}));
    PlacedPeriod p;
    p.Start = C.Start;
    p.End = C.End;
    p.Hours = C.End - C.Start > 0 ? (C.End - C.Start) * 24 : FOp.CycleHours;
    p.Post = FOp.Post;
    p.TimeLine = static_cast<int32_t>(C.Machine);
    p.ResourceKind = "MAC";
    p.Grouping = FOp.Grouping;
    p.Family = FOp.Family;
    p.Quantity = static_cast<double>(take);
    FPeriods.push_back(p);
    Write(Sql("INSERT INTO TBLchgout (CHO_ART_ID, CHO_DATDEB, CHO_DATFIN, CHO_OFL_ID, CHO_CHGE) VALUES "
              "(%d,%s,%s,%d,%d)",
              {FOp.Tool, PlanNumber(C.Start), PlanNumber(C.End), FOfl, take}));
    FLoads.push_back({from, to, static_cast<double>(take)});
    FQuantity -= take;
    if (!usedBefore) FUsed.push_back(C.Machine);
    return take;
  }
  // Sends the writes, or keeps them where the run keeps its own; the
  // shortfall is the run's error.
  std::vector<PlacedPeriod> Finish(TPlanRun* Run) {
    if (!FWrites.Str().empty()) {
      if (Run && Run->Writes)
        *Run->Writes = Run->Writes->Str().empty() ? FWrites : *Run->Writes + TSqlText::Trusted("\x01\r\n") + FWrites;
      else
        QueryExec(FWrites);
    }
    if (FQuantity > 0 && Run)
      Run->PlanError(Format("Capacité insuffisante sur l'opération %d : %d pièce(s) non placée(s)",
                            {FOp.Number, FQuantity}));
    return FPeriods;
  }

 private:
  void Write(const TSqlText& S) { FWrites = FWrites.Str().empty() ? S : FWrites + TSqlText::Trusted("\x01\r\n") + S; }
  const TCycleOperation& FOp;
  int32_t FOfl;
  std::vector<TToolLoad>& FLoads;
  int64_t FQuantity;
  const int64_t FPerCycle;
  const size_t FMachines;
  const int64_t FOwned;
  std::vector<int64_t> FUsed;  // machine numbers, compared exactly
  std::vector<PlacedPeriod> FPeriods;
  TSqlText FWrites;
};

// The placement on the free cycles the run keeps for the post, in the
// order the paged reads give them (by start, then machine, from Date on;
// backward, by start descending, then machine); what it takes is added to
// the kept cycles.
std::vector<PlacedPeriod> TakeKeptCycles(TCycleTaker& Taker, bool Backward, TDateTime Date,
                                         std::vector<TFreeCycle>& Cycles, TPlanRun* Run) {
  const double from = Stored(Date);
  std::vector<size_t> order;
  if (!Backward) {
    auto first = std::lower_bound(Cycles.begin(), Cycles.end(), from,
                                  [](const TFreeCycle& C, double V) { return Stored(C.Start) < V; });
    for (auto it = first; it != Cycles.end(); ++it) order.push_back(static_cast<size_t>(it - Cycles.begin()));
  } else {
    auto last = std::upper_bound(Cycles.begin(), Cycles.end(), from,
                                 [](double V, const TFreeCycle& C) { return V < Stored(C.Start); });
    size_t end = static_cast<size_t>(last - Cycles.begin());
    while (end > 0) {
      size_t begin = end - 1;
      while (begin > 0 && Cycles[begin - 1].Start == Cycles[end - 1].Start) --begin;
      for (size_t k = begin; k < end; ++k) order.push_back(k);
      end = begin;
    }
  }
  std::vector<std::pair<size_t, int64_t>> taken;
  for (size_t k : order) {
    if (Taker.Done()) break;
    if (Cycles[k].Capacity - Cycles[k].Load <= 0) continue;
    if (const int64_t take = Taker.Offer(Cycles[k])) taken.emplace_back(k, take);
  }
  std::vector<PlacedPeriod> periods = Taker.Finish(Run);
  for (const auto& [k, take] : taken) Cycles[k].Load += static_cast<double>(take);
  return periods;
}

}  // namespace

std::vector<PlacedPeriod> CycleLoad(const TCycleOperation& Op, int32_t OflId, const std::string& Mode,
                                    TDateTime Date, TPlanRun* Run) {
  if (Op.LoadType != ENUpsttypchg()->GetIntVal("CYC")) return {};
  const int64_t tool = Op.Tool;
  if (tool == 0) return Message(Format("Pas d'outillage sur l'opération %d", {Op.Number}));
  const int32_t post = Op.Post;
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
  TCycleTaker taker(Op, OflId, loads);
  // The post's free cycles kept by the run, read once.
  if (Run && Run->Cycles) {
    auto it = Run->Cycles->find(post);
    if (it == Run->Cycles->end()) {
      TRows all(Sql("SELECT CHP_ID, CHP_NUMPST, CHP_DATDEB, CHP_DATFIN, CHP_CAPA, CHP_CHGE FROM TBLchgpst WHERE "
                    "CHP_PST_ID=%d AND CHP_CAPA-CHP_CHGE>0 ORDER BY CHP_DATDEB, CHP_NUMPST",
                    {post}));
      std::vector<TFreeCycle> cycles(static_cast<size_t>(all.Count()));
      for (int k = 0; k < all.Count(); ++k)
        cycles[static_cast<size_t>(k)] = {all.Int(k, "CHP_ID"), all.Int(k, "CHP_NUMPST"), all.Num(k, "CHP_DATDEB"),
                                          all.Num(k, "CHP_DATFIN"), all.Num(k, "CHP_CAPA"), all.Num(k, "CHP_CHGE")};
      it = Run->Cycles->emplace(post, std::move(cycles)).first;
    }
    return TakeKeptCycles(taker, backward, Date, it->second, Run);
  }
  std::set<int64_t> seen;  // a page starts at the last start of the one before
  std::unique_ptr<TRows> rows = page(Date);
  for (int i = 0; !taker.Done(); ++i) {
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
    taker.Offer({cycles.Int(i, "CHP_ID"), cycles.Int(i, "CHP_NUMPST"), cycles.Num(i, "CHP_DATDEB"),
                 cycles.Num(i, "CHP_DATFIN"), cycles.Num(i, "CHP_CAPA"), cycles.Num(i, "CHP_CHGE")});
  }
  return taker.Finish(Run);
}

namespace {
int gPlanLockDepth = 0;
}  // namespace

TPlanLock::TPlanLock() {
  if (gPlanLockDepth == 0 && !LockString(kPlanLockName, FHolder)) return;
  FHeld = true;
  ++gPlanLockDepth;
}

TPlanLock::~TPlanLock() {
  if (!FHeld || --gPlanLockDepth > 0) return;
  std::string holder;
  UnlockString(kPlanLockName, holder);
}

void CalcOFPlannedDates(int32_t OflId, const std::string& Mode, std::string& Answer, TDateTime Date) {
  std::vector<PlacedPeriod> periods;
  {
    const TPlanLock lock;
    if (!lock.Held()) {
      Answer = "RET=NO|MESS=" + lock.Holder();
      return;
    }
    periods = CycleLoad(OflId, Mode, Date);
  }
  if (periods.empty()) return;
  if (!periods.front().Message.empty()) {
    Answer = "RET=NO|MESS=" + periods.front().Message;
    return;
  }
  Answer = "RET=OK|DATDEB=" + FormatDateTime("dd/mm/yy hh:nn", periods.front().Start) +
           "|DATFIN=" + FormatDateTime("dd/mm/yy hh:nn", periods.back().End);
}
