// The sequencing of one OF's operations (MvSequencing.h).
#include "MVProd/planning/MvSequencing.h"

#include <algorithm>
#include <map>

#include "MVProd/manufacturing/MvOFRows.h"
#include "MVProd/planning/MvCycleLoad.h"
#include "MVProd/planning/MvPlanCalendar.h"
#include "MVProd/shell/MvParams.h"
#include "TavVcl/foundation/KwParams.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/session/KwRtItems.h"

TKwRtEnuItem* ENUtypliggam();
TKwRtEnuItem* ENUpsttypchg();

using namespace mfg;

namespace {

std::string Short(TDateTime T) {
  return FormatDateTime("dd/mm/yy hh:nn", T);
}

}  // namespace

int64_t InverseLink(int64_t Link) {
  if (Link == kLinkDF) return kLinkFD;
  if (Link == kLinkFD) return kLinkDF;
  return Link;
}

namespace {

// The remaining-work statement for the OFs Of (a condition on LJ2.CDL_ID),
// with the OF's id first when Grouped, each OF's operations in their order.
TSqlText OperationsSql(const TSqlText& Of, int32_t FromOper, bool Grouped) {
  const TSqlText remaining =
      SameText(Trim(PAR_S["MODE_CALCPLANCHARGE"]), "TPS")
          ? Sql(" WHERE LJ2.CDL_ID%s AND OFL_TPPREV>OFL_TPPASS AND OFL_TPPREV>0 AND OFL_TPTRAN+OFL_TPPREV>0", {Of})
          : Sql(" WHERE LJ2.CDL_ID%s AND OFL_QTREC+OFL_QTREB<OFL_QTCOM AND OFL_QTCOM>0 AND OFL_TPTRAN+OFL_TPPREV>0",
                {Of});
  const TSqlText from = FromOper > 0 ? Sql(" AND OFL_OPER >= %d", {FromOper}) : TSqlText();
  return Sql(
      "SELECT %sOFL_ID, OFL_QTREC, OFL_QTREB, OFL_QTCOM, OFL_TPPREV, OFL_PST_ID, OFL_NBPST, OFL_TYPE, OFL_TPTRAN, "
      "OFL_OPER, LJ0.OFS_ID, LJ0.OFS_RANG, LJ0.OFS_TPPREV, LJ0.OFS_QTCYCLE, LJ0.OFS_PST_ID, LJ0.OFS_TYPOP AS "
      "GAS_TYPOP, LJ4.GAL_ID, LJ4.GAL_GAL_ID, LJ4.GAL_CONTRAINTE, LJ4.GAL_DECALAGE, LJ5.PST_HGR_ID AS OP_HGR, "
      "LJ5.PST_CODE AS OP_CODE, LJ5.PST_PSTREGR AS OP_REGR, LJ5.PST_FIC_ID AS OP_FIC, LJ6.PST_HGR_ID AS TL_HGR, "
      "LJ6.PST_CODE AS TL_CODE, LJ6.PST_PSTREGR AS TL_REGR, LJ6.PST_FIC_ID AS TL_FIC, LJ6.PST_TYPRES AS TL_TYPRES, "
      "LJ2.CDL_QTLIV, LJ2.CDL_QTREB, CASE WHEN LJ0.OFS_PST_ID=OFL_PST_ID THEN '' ELSE 'X' END AS TL_ALT, "
      "OFL_TPPASS, OFL_CONTRAINTE, OFL_DECALAGE, OFL_OFL_ID, OFL_COL_ID, LJ7.COL_HGR_ID, LJ6.PST_TYPCHG AS "
      "TL_TYPCHG, OFL_MODIFPL, OFL_DEBPL, OFL_FINPL, OFL_ART_IDOT, OFL_NBOUT, OFL_COEF, LJ5.PST_TYPCHG AS OP_TYPCHG, "
      "LJ5.PST_TPSCYCLEHC AS OP_CYCLEH, LJ8.ART_QTSTOCK AS TOOL_STOCK, LJ2.CDL_QTCOM FROM TBLligof LEFT JOIN "
      "TBLligoftps AS LJ0 ON "
      "LJ0.OFS_OFL_ID=OFL_ID LEFT JOIN TBLligcomde AS LJ2 ON LJ2.CDL_ID=OFL_CDL_IDOF LEFT JOIN TBLliggamme AS LJ4 "
      "ON LJ4.GAL_ID=OFL_GAL_ID LEFT JOIN TBLposte AS LJ5 ON LJ5.PST_ID=OFL_PST_ID LEFT JOIN TBLposte AS LJ6 ON "
      "LJ6.PST_ID=OFS_PST_ID LEFT JOIN TBLcollaborat AS LJ7 ON LJ7.COL_ID=OFL_COL_ID LEFT JOIN TBLarticle AS LJ8 ON "
      "LJ8.ART_ID=OFL_ART_IDOT%s%s ORDER BY %sOFL_OPER, CASE "
      "WHEN LJ0.OFS_PST_ID=OFL_PST_ID THEN '' ELSE 'X' END, LJ0.OFS_PST_ID",
      {Grouped ? TSqlText::Trusted("LJ2.CDL_ID AS OF_ID, ") : TSqlText(), remaining, from,
       Grouped ? TSqlText::Trusted("LJ2.CDL_ID, ") : TSqlText()});
}

// Rows [From, To) of R as operation rows.
std::vector<TOperationRow> OperationRows(const TRows& r, int From, int To) {
  std::vector<TOperationRow> rows(static_cast<size_t>(To - From));
  for (int i = From; i < To; ++i) {
    TOperationRow& o = rows[static_cast<size_t>(i - From)];
    auto I = [&](const char* C) { return static_cast<int32_t>(r.Int(i, C)); };
    o.Ofl = I("OFL_ID");
    o.QtRec = r.Num(i, "OFL_QTREC"), o.QtReb = r.Num(i, "OFL_QTREB"), o.QtCom = r.Num(i, "OFL_QTCOM");
    o.TpPrev = r.Num(i, "OFL_TPPREV");
    o.Post = I("OFL_PST_ID");
    o.NbPosts = I("OFL_NBPST");
    o.Type = r.Int(i, "OFL_TYPE");
    o.Transit = r.Num(i, "OFL_TPTRAN");
    o.Number = I("OFL_OPER");
    o.Ofs = I("OFS_ID"), o.OfsRank = I("OFS_RANG");
    o.OfsTime = r.Num(i, "OFS_TPPREV"), o.OfsCycleQty = r.Num(i, "OFS_QTCYCLE");
    o.OfsPost = I("OFS_PST_ID");
    o.OfsKind = r.Int(i, "GAS_TYPOP");
    o.Gal = I("GAL_ID"), o.GalPred = I("GAL_GAL_ID");
    o.GalLink = r.Int(i, "GAL_CONTRAINTE");
    o.GalOffset = r.Num(i, "GAL_DECALAGE");
    o.PostGroup = I("OP_HGR");
    o.PostCode = Trim(r.Text(i, "OP_CODE"));
    o.PostGrouping = r.Int(i, "OP_REGR");
    o.PostFamily = I("OP_FIC");
    o.LinePostGroup = I("TL_HGR");
    o.LinePostCode = Trim(r.Text(i, "TL_CODE"));
    o.LinePostGrouping = r.Int(i, "TL_REGR");
    o.LinePostFamily = I("TL_FIC");
    o.LinePostResource = r.Int(i, "TL_TYPRES");
    o.OfDelivered = r.Num(i, "CDL_QTLIV"), o.OfRejected = r.Num(i, "CDL_QTREB");
    o.Alternative = Trim(r.Text(i, "TL_ALT")) == "X";
    o.Passed = r.Num(i, "OFL_TPPASS");
    o.Link = r.Int(i, "OFL_CONTRAINTE");
    o.Offset = r.Num(i, "OFL_DECALAGE");
    o.PredOperation = I("OFL_OFL_ID");
    o.Operator = I("OFL_COL_ID");
    o.OperatorGroup = I("COL_HGR_ID");
    o.LinePostLoadType = r.Int(i, "TL_TYPCHG");
    o.Fixed = {o.Link, r.Text(i, "OFL_MODIFPL"), r.Text(i, "OFL_DEBPL"), r.Text(i, "OFL_FINPL")};
    o.Tool = r.Int(i, "OFL_ART_IDOT");
    o.PerCycle = r.Int(i, "OFL_NBOUT");
    o.Coef = r.Num(i, "OFL_COEF");
    o.OpLoadType = r.Int(i, "OP_TYPCHG");
    o.OpCycleHours = r.Num(i, "OP_CYCLEH");
    o.ToolStock = r.Num(i, "TOOL_STOCK");
    o.OfOrdered = r.Num(i, "CDL_QTCOM");
  }
  return rows;
}

}  // namespace

TSqlText OFOperationsSql(int32_t OfId, int32_t FromOper) {
  return OperationsSql(Sql("=%d", {OfId}), FromOper, false);
}

std::map<int32_t, std::vector<TOperationRow>> LoadOperationsOfOFs(const std::vector<int32_t>& OfIds,
                                                                   int32_t FromOper) {
  std::map<int32_t, std::vector<TOperationRow>> out;
  if (OfIds.empty()) return out;
  std::vector<TSqlText> ids;
  for (int32_t of : OfIds) {
    ids.push_back(SqlNumber(static_cast<int64_t>(of)));
    out[of];
  }
  TRows r(OperationsSql(TSqlText::Trusted(" IN (") + SqlJoin(ids, ",") + TSqlText::Trusted(")"), FromOper, true));
  for (int i = 0; i < r.Count();) {
    const int32_t of = static_cast<int32_t>(r.Int(i, "OF_ID"));
    int end = i + 1;
    while (end < r.Count() && static_cast<int32_t>(r.Int(end, "OF_ID")) == of) ++end;
    out[of] = OperationRows(r, i, end);
    i = end;
  }
  return out;
}

void TOFSequence::Load(int32_t OfId, int32_t FromOper) {
  TRows r(OFOperationsSql(OfId, FromOper));
  Load(OperationRows(r, 0, r.Count()));
}

void TOFSequence::Load(std::vector<TOperationRow> RowsRead) {
  Rows = std::move(RowsRead);
  Operations.clear();
  Work.clear();
  FFixed.clear();
  static const int64_t external = ENUtypliggam()->GetIntVal("E");
  for (size_t i = 0; i < Rows.size(); ++i) {
    const TOperationRow& r = Rows[i];
    FFixed[r.Ofl] = r.Fixed;
    if (!Operations.empty() && Operations.back().Operation == r.Ofl) {
      if (r.Ofs != 0 && r.OfsPost != Rows[i - 1].OfsPost) ++Operations.back().CandidatePosts;
      continue;
    }
    PlanOperation e;
    e.FirstRow = static_cast<int>(i);
    e.Number = r.Number;
    e.Posts = std::max(1, r.NbPosts);
    e.RoutingLine = r.Gal;
    e.Post = r.Post;
    e.Kind = r.Type == external ? "EXT" : "PRO";
    e.Operation = r.Ofl;
    e.Operator = r.Operator;
    e.LoadType = r.LinePostLoadType;
    e.TimeLine = r.Ofs;
    e.CandidatePosts = r.Ofs != 0 ? 1 : 0;
    e.Offset = r.Offset > 0 ? r.Offset : r.GalOffset;
    if (!Operations.empty()) {
      auto has = [&](auto Field, int32_t Value) {
        return Value != 0 && std::any_of(Operations.begin(), Operations.end(),
                                         [&](const PlanOperation& o) { return o.*Field == Value; });
      };
      if (has(&PlanOperation::Operation, r.PredOperation)) {
        e.PredOperation = r.PredOperation;
        e.PredRoutingLine = 0;
        e.Link = r.Link;
      } else if (has(&PlanOperation::RoutingLine, r.GalPred)) {
        e.PredRoutingLine = r.GalPred;
        e.Link = r.GalLink;
      } else {
        e.PredRoutingLine = Operations.back().RoutingLine;
        e.Link = kLinkDF;
      }
    }
    Operations.push_back(e);
  }
  FRun.Fixed = &FFixed;
}

int TOFSequence::FindPredecessor(int I) const {
  const PlanOperation& e = Work[static_cast<size_t>(I)];
  for (int j = I - 1; j >= 0; --j) {
    const PlanOperation& o = Work[static_cast<size_t>(j)];
    if (e.PredOperation != 0 ? o.Operation == e.PredOperation : o.RoutingLine == e.PredRoutingLine) return j;
  }
  return -1;
}

bool TOFSequence::PrepareOperation(bool Backward, int I, int64_t& Link, int& Pred) {
  PlanOperation& e = Work[static_cast<size_t>(I)];
  const TOperationRow& r = Rows[static_cast<size_t>(e.FirstRow)];
  FRun.OperationId = r.Ofl;
  if (r.PostGroup == 0) {
    FRun.PlanError(Format("Pas d'horaire pour le poste «%s»", {r.PostCode}));
    return false;
  }
  Done = std::max(r.QtRec + r.QtReb, r.OfDelivered + r.OfRejected);
  Ordered = r.QtCom;
  Remaining = Ordered - Done;
  if (I == 0) {
    e.Start = e.End = Anchor;
    Link = Backward ? kLinkFF : kLinkDD;
    Pred = 0;
  } else {
    Link = e.Link;
    Pred = FindPredecessor(I);
    // Reordered, an entry whose predecessor now comes after it follows the
    // entry before it.
    if (Pred < 0) Pred = I - 1;
  }
  return true;
}

void TOFSequence::PlaceOne(bool Backward, int I) {
  PlanOperation& e = Work[static_cast<size_t>(I)];
  const size_t first = static_cast<size_t>(e.FirstRow);
  const TOperationRow& head = Rows[first];
  static const int64_t cycle = ENUpsttypchg()->GetIntVal("CYC");
  if (e.LoadType == cycle) {
    const TDateTime point = FRun.Backward ? FRun.End : FRun.Start;
    const char* mode = Backward ? "PlusTard" : "PlusTot";
    // The operation's values come with the read when it has a time line on
    // its own post; otherwise the placement reads them (and says what lacks).
    const TOperationRow* own = nullptr;
    for (size_t k = first; k < Rows.size() && Rows[k].Ofl == e.Operation && !own; ++k)
      if (Rows[k].Ofs != 0 && Rows[k].OfsPost == Rows[k].Post) own = &Rows[k];
    if (own && own->Coef != 0) {
      TCycleOperation c;
      c.Post = own->Post;
      c.Remaining = own->QtRec / own->Coef > own->OfDelivered ? own->QtCom - own->QtRec
                                                               : own->OfOrdered - own->OfDelivered;
      c.Tool = own->Tool;
      c.PerCycle = own->PerCycle;
      c.Machines = own->NbPosts;
      c.LoadType = own->OpLoadType;
      c.Owned = own->ToolStock;
      c.Grouping = own->PostGrouping;
      c.Family = own->PostFamily;
      c.Number = own->Number;
      c.CycleHours = own->OpCycleHours;
      e.Periods = CycleLoad(c, e.Operation, mode, point, &FRun);
    } else {
      e.Periods = CycleLoad(e.Operation, mode, point, &FRun);
    }
    if (!e.Periods.empty() && !e.Periods.front().Message.empty()) {
      const std::string message = e.Periods.front().Message;
      e.Periods.clear();
      FRun.PlanError(message);
      return;
    }
    if (!e.Periods.empty()) {
      e.Start = e.Periods.front().Start, e.End = e.Periods.front().End;
      for (const PlacedPeriod& p : e.Periods) e.Start = std::min(e.Start, p.Start), e.End = std::max(e.End, p.End);
    } else {
      e.Start = e.End = point;  // nothing left to place: no time at the anchor
    }
    FRun.Start = e.Start, FRun.End = e.End;
    return;
  }
  std::vector<TTimeLineRow> lines;
  for (size_t k = first; k < Rows.size() && Rows[k].Ofl == e.Operation; ++k) {
    const TOperationRow& r = Rows[k];
    if (r.Ofs == 0) continue;
    TTimeLineRow t;
    t.Post = r.OfsPost;
    t.Kind = r.OfsKind;
    t.Time = r.OfsTime;
    t.CycleQty = r.OfsCycleQty;
    t.PostGroup = r.LinePostGroup;
    t.PostResource = r.LinePostResource;
    t.PostGrouping = r.LinePostGrouping;
    t.PostFamily = r.LinePostFamily;
    t.Alternative = r.Alternative;
    lines.push_back(t);
  }
  static const int64_t external = ENUtypliggam()->GetIntVal("E");
  TOperationTimes op;
  op.External = head.Type == external;
  op.Transit = head.Transit;
  op.Passed = head.Passed;
  op.Offset = head.PredOperation > 0 ? head.Offset : head.GalOffset;
  op.NbPosts = std::max(1, head.NbPosts);
  op.Done = Done, op.Ordered = Ordered, op.Remaining = Remaining;
  op.OperatorGroup = PAR_B["Y2"] && head.OperatorGroup > 0 ? head.OperatorGroup : 0;
  op.TimeMode = SameText(Trim(PAR_S["MODE_CALCPLANCHARGE"]), "TPS");
  const std::vector<TimeLineEntry> entries = BuildTimeLines(FRun, op, lines);
  if (!entries.empty()) {
    e.Periods = LayTimeLines(FRun, entries, Remaining);
  } else {
    FRun.W("Pas de ligne de temps");
    if (FRun.Backward)
      FRun.Start = FRun.End;
    else
      FRun.End = FRun.Start;
  }
  e.Start = FRun.Start, e.End = FRun.End;
}

bool TOFSequence::Pass(bool Backward) {
  for (size_t i = 0; i < Work.size() && !FRun.OFError; ++i) {
    int64_t link = 0;
    int pred = 0;
    if (!PrepareOperation(Backward, static_cast<int>(i), link, pred)) break;
    const PlanOperation& p = Work[static_cast<size_t>(pred)];
    switch (link) {
      case kLinkDD: FRun.Start = p.Start, FRun.End = 0, FRun.Backward = false; break;
      case kLinkDF: FRun.Start = p.End, FRun.End = 0, FRun.Backward = false; break;
      case kLinkFD: FRun.End = p.Start, FRun.Start = 0, FRun.Backward = true; break;
      case kLinkFF: FRun.End = p.End, FRun.Start = 0, FRun.Backward = true; break;
      default: break;  // manual: as the previous operation left them
    }
    PlaceOne(Backward, static_cast<int>(i));
    FRun.W("Fin CalcHoraire : DDeb = " + Short(FRun.Start) + " DFin = " + Short(FRun.End));
  }
  return !FRun.OFError;
}

bool TOFSequence::Place(bool Backward) {
  Work = Operations;
  if (Backward) ReverseForBackward();
  FRun.W((Backward ? " Calcul au plus tard : nb de lignes " : " Calcul au plus tot : nb de lignes ") +
         std::to_string(Work.size()));
  for (int pass = 0; pass < 2; ++pass) {
    const bool ok = Pass(Backward);
    // Forward, the chain must not start before the anchor; backward, not end after it.
    if (Backward ? FRun.End <= Anchor + 1e-9 : FRun.Start >= Anchor - 1e-9) return ok;
    if (pass == 0 && ok) {
      GiveBackCycles();
      ReorderFromEarliest(Backward);
      continue;
    }
    FRun.PlanError(Backward ? "date de fin de planification > Date de fin prévue"
                            : "date de début de planification < Date de début de calcul");
    return false;
  }
  return false;
}

void TOFSequence::ReverseForBackward() {
  if (Work.empty()) return;
  for (PlanOperation& e : Work) e.Pending = true;
  std::vector<PlanOperation> order;
  int k = static_cast<int>(Work.size()) - 1;
  int64_t link = kLinkFF;
  int32_t successor = 0;
  for (;;) {
    const int p = FindPredecessor(k);
    PlanOperation copy = Work[static_cast<size_t>(k)];
    copy.PredRoutingLine = successor;
    copy.Link = link;
    copy.Pending = false;
    order.push_back(copy);
    Work[static_cast<size_t>(k)].Pending = false;
    successor = Work[static_cast<size_t>(k)].RoutingLine;
    if (p < 0) break;
    link = InverseLink(Work[static_cast<size_t>(k)].Link);
    k = p;
  }
  for (const PlanOperation& e : Work)
    if (e.Pending) order.push_back(e);
  Work = std::move(order);
}

bool TOFSequence::ReorderFromEarliest(bool Backward) {
  for (PlanOperation& e : Work) e.Pending = true, e.Periods.clear();
  int k = 0;
  for (size_t i = 1; i < Work.size(); ++i)
    if (Backward ? Work[i].Start > Work[static_cast<size_t>(k)].Start : Work[i].Start < Work[static_cast<size_t>(k)].Start)
      k = static_cast<int>(i);
  if (k == 0) return true;
  std::vector<PlanOperation> order;
  order.push_back(Work[static_cast<size_t>(k)]);
  Work[static_cast<size_t>(k)].Pending = false;
  while (k != 0) {
    const int32_t line = Work[static_cast<size_t>(k)].RoutingLine;
    const int64_t inverse = InverseLink(Work[static_cast<size_t>(k)].Link);
    const int p = FindPredecessor(k);
    if (p < 0) break;
    PlanOperation copy = Work[static_cast<size_t>(p)];
    copy.Link = inverse;
    copy.PredRoutingLine = line;
    order.push_back(copy);
    Work[static_cast<size_t>(p)].Pending = false;
    k = p;
  }
  for (const PlanOperation& e : Work)
    if (e.Pending) order.push_back(e);
  for (PlanOperation& e : order) e.Pending = false;
  Work = std::move(order);
  return true;
}

void TOFSequence::GiveBackCycles() {
  static const int64_t cycle = ENUpsttypchg()->GetIntVal("CYC");
  // What the run keeps of the OFs before goes first, then what this
  // placement took.
  if (FRun.SendKept) FRun.SendKept();
  TSqlText batch = FRun.Writes ? *FRun.Writes : TSqlText();
  if (FRun.Writes) *FRun.Writes = TSqlText();
  auto add = [&batch](const TSqlText& S) {
    batch = batch.Str().empty() ? S : batch + TSqlText::Trusted("\x01\r\n") + S;
  };
  for (PlanOperation& op : Work) {
    if (op.LoadType != cycle || op.Periods.empty()) continue;
    for (const PlacedPeriod& p : op.Periods)
      add(Sql("UPDATE TBLchgpst SET CHP_CHGE=CHP_CHGE-%s WHERE CHP_PST_ID=%d AND CHP_NUMPST=%d AND CHP_DATDEB>%s "
              "AND CHP_DATDEB<%s",
              {PlanNumber(p.Quantity), p.Post, p.TimeLine, PlanNumber(p.Start - 1e-6), PlanNumber(p.Start + 1e-6)}));
    add(Sql("DELETE FROM TBLchgout WHERE CHO_OFL_ID=%d", {op.Operation}));
    op.Periods.clear();
  }
  if (!batch.Str().empty()) {
    QueryExec(batch);
    FRun.ForgetLoads();
  }
}
