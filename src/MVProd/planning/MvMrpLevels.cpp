// The levels of a run netted with its lines held in memory (MvMrpLevels.h).
#include "MVProd/planning/MvMrpLevels.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "MVProd/planning/MvMrpLines.h"
#include "MVProd/planning/MvMrpNetting.h"
#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/stock/UCODfeasibility.h"
#include "MVProd/stock/UCODgp.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlDialect.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/server/KwClientUpdater.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUetatligcd();
TKwRtEnuItem* ENUetatligof();
TKwRtEnuItem* ENUtypappro();

bool CbnLevelsInMemory() {
  const TKwSqlDialect& d = SqlDialect(SessionEngine);
  return d.InsertNumbersRowsInOrder() && !d.ColumnDefault("CDL_ID").Empty();
}

namespace cbnlevels {


// Articles read together, and lines held before what is final is written.
constexpr size_t kChunkArticles = 200;
constexpr size_t kChunkLines = 30000;
constexpr size_t kFlushLines = 20000;
constexpr size_t kRowsAnInsert = 1000;
constexpr size_t kRowsAnUpdate = 250;
constexpr size_t kRequestBytes = 4u << 20;

TSqlText Statement(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args) { return SqlFormat(Fmt, Args, SessionEngine); }

TSqlText NumberList(const std::vector<int64_t>& Ids) {
  std::vector<TSqlText> out;
  out.reserve(Ids.size());
  for (int64_t id : Ids) out.push_back(SqlNumber(id));
  return SqlJoin(out, ",");
}

int64_t Int(const std::string& Text) { return StrToInt64Def(Trim(Text), 0); }
double Num(const std::string& Text) { return std::strtod(Text.c_str(), nullptr); }

// The hash of the values whose column Hashed says, as the server hashes
// them: joined by the unit separator, numbers in decimals.
std::string ValuesHash(const std::vector<bool>& Hashed, const std::vector<TSqlArg>& Values) {
  std::string text;
  text.reserve(256);
  bool first = true;
  for (size_t i = 0; i < Values.size(); ++i) {
    if (!Hashed[i]) continue;
    if (!first) text += '\x1f';
    first = false;
    const TSqlArg& v = Values[i];
    if (v.Kind == TSqlArg::akInteger) text += std::to_string(v.Integer);
    else if (v.Kind == TSqlArg::akText) text += v.Text;
    else text += '\x1e';  // no number but a count or a text is hashed
  }
  return Sha256Hex(text);
}

// What a run computes again on each line it writes or takes: the pegging
// mark, the feasibility results and the simulated date. A group below 0 is
// a proposal not written yet.
struct TResult {
  int64_t Marks = 0;  // CDL_CBNIDF
  double Simulated = 0, Feasible = 0;
  int64_t State = 0, Group = 0;
  std::string Cover;
  int64_t Flags = 0;
  std::string Simdate;
  bool operator==(const TResult&) const = default;
};

const std::vector<std::string> kResultColumns = {"CDL_CBNIDF", "CDL_QTSIM",    "CDL_QTFAIS", "CDL_BSFAIS",
                                                 "CDL_CDL_IDGRP", "CDL_CODERESS", "CDL_GFLAG", "CDL_DATSIM"};

// The result columns of row R of Q, from column First on.
TResult ResultOf(const TKwQuery& Q, int First, int R) {
  TResult r;
  r.Marks = Int(Q.GetValues(First, R));
  r.Simulated = Num(Q.GetValues(First + 1, R));
  r.Feasible = Num(Q.GetValues(First + 2, R));
  r.State = Int(Q.GetValues(First + 3, R));
  r.Group = Int(Q.GetValues(First + 4, R));
  r.Cover = Q.GetValues(First + 5, R);
  r.Flags = Int(Q.GetValues(First + 6, R));
  r.Simdate = Q.GetValues(First + 7, R);
  return r;
}

// A line of another document (or of another run) of an article of the level.
struct TDbLine {
  int64_t Id = 0, Scm = 0, Sens = 0, StockSens = 0, State = 0, OfState = 0, Supply = 0, Sites = 0;
  int64_t Link = 0, ThirdParty = 0, Affair = 0;
  double Ordered = 0, Delivered = 0;
  std::string Code, Need, Effective, Origin;
  bool PeriodOk = false;
  TResult Current, Wanted;
  bool Taken = false;
};

// A line of the previous run kept under the header, as read: its kind's
// quantities, the hash of its other values (every column of its kind but
// its code, pegging numbers, creation date and what the run computes
// again), whether all the columns of no kind hold their defaults.
struct TOld {
  int64_t Id = 0, Scm = 0, Pegging = 0;
  std::string Code, Hash;
  double Quantities[4] = {0, 0, 0, 0};
  bool Rest = false;
  TResult Current;
  bool Taken = false;
};

// The previous run's lines of one article, by pegging number (CDL_CBNIDP).
struct TPool {
  std::vector<TOld> Lines;
  std::unordered_multimap<int64_t, size_t> ByPegging;
};

// The quantities compared apart from the hash (a double's text is the
// engine's), in TOld::Quantities' order.
const char* const kQuantities[4] = {"CDL_QTCOM", "CDL_QTOLD", "CDL_QTSOL", "CDL_PRIX"};

bool Hashed(const std::string& Column) {
  for (const char* c : {"CDL_CODE", "CDL_CBNIDP", "CDL_CBNIDF", "CDL_DATCRE", "CDL_DATSIM", "CDL_GFLAG"})
    if (Column == c) return false;
  for (const char* q : kQuantities)
    if (Column == q) return false;
  return true;
}

enum TKind : uint8_t { kNeed, kProposal, kStock };

// A line the run writes.
struct TRunLine {
  TKind Kind = kNeed;
  int64_t Seq = 0;
  int64_t Id = 0;       // the kept line's, or once written
  TOld* Old = nullptr;  // the previous run's line it keeps
  std::vector<TSqlArg> Values;
  int64_t Mdim = 0;    // the record a new line's copy is made of
  int64_t Code = 0;    // a need's code number once drawn
  int64_t Scm = 0;
  double Ordered = 0;
  int64_t State = 0, Sites = 0;
  std::string Need, Text;  // CDL_DATNEG, CDL_CODE
  TResult Wanted;
};

// A need the run made for an article not netted yet.
struct THeld {
  int64_t Seq = 0, Pegging = 0;
  TCbnNeedLine Line;
};

// An article done: its lines as written or kept, its other lines' changes,
// its pass.
struct TWork {
  int64_t Article = 0;
  std::vector<TRunLine> Lines;
  std::vector<TDbLine> Db;
  std::vector<int64_t> Deleted;
  TFeasibilityPass Pass;
};


// The run's levels as TCbnLevels nets them.
struct TEngine {
  TCbnRunState& Run;
  int64_t LastOld;
  TCbnLevels::TCounts Counts;
  int64_t Seq = 0;
  // Codes and states.
  int64_t Bes, Stk, Pdp, Sale, OfHeader, Settled, OfSettled, ToOrder, Flag;
  std::set<int64_t> View, Proposals;
  std::map<int64_t, int64_t> Sens;
  TFeasibilityFilter Feasible;
  TFeasibilityCodes FeasibilityCodes;
  TCbnLineSession Session;
  int64_t SiteMask = PAR_I["GP_MASKSIT"], Sites = PAR_I["GP_MASKMS"];
  // For each kind: which of its columns the hash takes, and where its
  // quantities compared apart are (or none).
  std::vector<bool> HashedColumns[3];
  int QuantityIndex[3][4];
  // What the previous run's lines are read with: for each line's kind,
  // whether its columns of no kind hold their defaults, and its hash.
  TSqlText Rest, Hash;
  // The needs waiting for their article, the articles netted.
  std::unordered_map<int64_t, std::vector<THeld>> Held;
  std::unordered_set<int64_t> Done;
  std::vector<int64_t> Visited;
  // The previous run's lines read for the articles as they were netted.
  int64_t OldRead = 0;
  // What is final and not written yet.
  std::vector<TWork> Pending;
  std::vector<TRunLine> Late;
  size_t PendingLines = 0;

  TEngine(TCbnRunState& R, int64_t Last);
  void NetLevel(const std::vector<TCbnArticleRow>& Articles);
  void Finish();
  const std::vector<std::string>& KindColumns(TKind Kind) const {
    return Kind == kNeed ? CbnNeedColumns() : Kind == kProposal ? CbnProposalColumns() : CbnStockColumns();
  }
  TKind KindOf(int64_t Scm) const { return Scm == Bes ? kNeed : Scm == Stk ? kStock : kProposal; }
  bool Kept(const TOld& Old, TKind Kind, const std::vector<TSqlArg>& Values) const;
  // Line takes the previous run's line of the same kind and values that
  // carried Pegging, when there is one.
  void Keep(TRunLine& Line, TPool& Pool, int64_t Pegging) const {
    for (auto [it, end] = Pool.ByPegging.equal_range(Pegging); it != end; ++it) {
      TOld& old = Pool.Lines[it->second];
      if (Kept(old, Line.Kind, Line.Values)) {
        old.Taken = true;
        Line.Old = &old;
        Line.Id = old.Id;
        return;
      }
    }
  }
  void NetChunk(const std::vector<TCbnArticleRow>& Rows, size_t From, size_t To);
  void NetArticle(const TCbnArticleRow& Row, std::vector<TDbLine>& Db, TPool& Pool, double Stock);
  TRunLine NeedLine(const THeld& Held) const;
  void Pass(TWork& W, double Stock);
  std::string FinalSimdate(const TRunLine& L) const;
  void Flush();
};


// A quantity as the passes write it ("%g": 15 significant digits).
double AsWritten(double Value) { return Num(Statement("%g", {Value}).Str()); }

// The lines of the other documents of Articles the netting or the pass may
// take, and the previous run's of Articles, each article's in one vector.
std::map<int64_t, std::vector<TDbLine>> ReadDocumentLines(const TCbnRunState& Run, const std::vector<int64_t>& Articles,
                                                          const std::set<int64_t>& Codes) {
  std::vector<int64_t> codes(Codes.begin(), Codes.end());
  // A line's simulated date as the netting takes it: an OF made for an
  // order line at that line's need date (its first, none: no date), any
  // other at its own.
  auto q = QueryExec(Statement(
      "SELECT L.CDL_ID, L.CDL_ART_ID, L.CDL_SCM_ID, CASE WHEN S.SCM_CODE='CBN_PDP' THEN -1 ELSE S.SCM_SENS END, "
      "S.SCM_SENS, L.CDL_ETAT, L.CDL_ETATOF, L.CDL_TYPAPPRO, L.CDL_SITMS, L.CDL_MID, L.CDL_TIE_ID, L.CDL_ART_IDAFF, "
      "L.CDL_QTCOM, L.CDL_QTLIV, L.CDL_CODE, L.CDL_DATNEG, CASE WHEN L.CDL_SCM_ID=%d AND L.CDL_CDL_MID<>0 THEN "
      "COALESCE((SELECT CDE.CDL_DATNEG FROM TBLligcomde CDE WHERE CDE.CDL_MID=L.CDL_CDL_MID ORDER BY CDE.CDL_ID LIMIT "
      "1), '') ELSE L.CDL_DATNEG END, L.CDL_CODEORI, CASE WHEN (L.CDL_SCM_ID<>%d %s) THEN 1 ELSE 0 END, "
      "L.CDL_CBNIDF, L.CDL_QTSIM, L.CDL_QTFAIS, L.CDL_BSFAIS, L.CDL_CDL_IDGRP, L.CDL_CODERESS, L.CDL_GFLAG, "
      "L.CDL_DATSIM FROM TBLligcomde L LEFT JOIN TBLsyscodmov S ON S.SCM_ID=L.CDL_SCM_ID WHERE L.CDL_ART_ID IN (%s) "
      "AND L.CDL_SCM_ID IN (%s) AND (L.CDL_CDT_ID<%d OR L.CDL_CDT_ID>%d)",
      {PAR_I["SOF_TET"], PAR_I["VTE_CDE"], TSqlText::Trusted(Run.PeriodCondition), NumberList(Articles),
       NumberList(codes), Run.Header, Run.Header}));
  std::map<int64_t, std::vector<TDbLine>> out;
  for (int r = 0; r < q->RowCount; ++r) {
    const auto v = [&](int Column) { return q->GetValues(Column, r); };
    TDbLine l;
    l.Id = Int(v(0));
    l.Scm = Int(v(2));
    l.Sens = Int(v(3));
    l.StockSens = Int(v(4));
    l.State = Int(v(5));
    l.OfState = Int(v(6));
    l.Supply = Int(v(7));
    l.Sites = Int(v(8));
    l.Link = Int(v(9));
    l.ThirdParty = Int(v(10));
    l.Affair = Int(v(11));
    l.Ordered = Num(v(12));
    l.Delivered = Num(v(13));
    l.Code = v(14);
    l.Need = v(15);
    l.Effective = v(16);
    l.Origin = v(17);
    l.PeriodOk = Int(v(18)) != 0;
    l.Current = ResultOf(*q, 19, r);
    l.Wanted = l.Current;
    out[Int(v(1))].push_back(std::move(l));
  }
  return out;
}


TEngine::TEngine(TCbnRunState& R, int64_t Last) : Run(R), LastOld(Last) {
  Bes = PAR_I["CBN_BES"], Stk = PAR_I["CBN_STK"], Pdp = PAR_I["CBN_PDP"], Sale = PAR_I["VTE_CDE"];
  OfHeader = PAR_I["SOF_TET"];
  Settled = ENUetatligcd()->GetIntVal("SOL");
  OfSettled = ENUetatligof()->GetIntVal("S");
  ToOrder = ENUtypappro()->GetIntVal("CTM");
  Flag = FeasibilityLineFlag();
  for (const char* code : {"CBN_OF", "CBN_ACH", "CBN_STA"}) Proposals.insert(PAR_I[code]);
  for (int64_t code : CbnViewedCodeIds()) View.insert(code);
  auto codes = QueryExec(TSqlText::Trusted("SELECT SCM_ID, SCM_SENS FROM TBLsyscodmov"));
  for (int r = 0; r < codes->RowCount; ++r) Sens[Int(codes->GetValues(0, r))] = Int(codes->GetValues(1, r));
  for (TKind kind : {kNeed, kProposal, kStock}) {
    const std::vector<std::string>& own = KindColumns(kind);
    for (const std::string& c : own) HashedColumns[kind].push_back(Hashed(c));
    for (int q = 0; q < 4; ++q) {
      const auto at = std::find(own.begin(), own.end(), kQuantities[q]);
      QuantityIndex[kind][q] = at == own.end() ? -1 : static_cast<int>(at - own.begin());
    }
  }
  if (LastOld == 0) return;
  auto all = QueryExec(TSqlText::Trusted("SELECT * FROM TBLligcomde WHERE CDL_ID=0"));
  const TKwSqlDialect& dialect = SqlDialect(SessionEngine);
  std::vector<TSqlText> rests, hashes;
  for (TKind kind : {kNeed, kProposal, kStock}) {
    const std::vector<std::string>& own = KindColumns(kind);
    std::vector<TSqlText> tests, hashed;
    for (const std::string& c : all->ColumnNames) {
      const std::string name = UpperCase(c);
      if (name == "CDL_ID" || std::find(own.begin(), own.end(), name) != own.end() ||
          std::find(kResultColumns.begin(), kResultColumns.end(), name) != kResultColumns.end())
        continue;
      tests.push_back(SqlIdent(name) + TSqlText::Trusted("=") + dialect.ColumnDefault(name));
    }
    for (const std::string& c : own)
      if (Hashed(c)) hashed.push_back(SqlIdent(c));
    if (tests.empty()) tests.push_back(TSqlText::Trusted("1=1"));
    const TSqlText when = kind == kNeed    ? Statement(" WHEN CDL_SCM_ID=%d THEN ", {Bes})
                          : kind == kStock ? Statement(" WHEN CDL_SCM_ID=%d THEN ", {Stk})
                                           : TSqlText::Trusted(" ELSE ");
    rests.push_back(when + TSqlText::Trusted("CASE WHEN ") + SqlJoin(tests, " AND ") +
                    TSqlText::Trusted(" THEN 1 ELSE 0 END"));
    hashes.push_back(when + TSqlText::Trusted("SHA2(CONCAT_WS(CHAR(31), ") + SqlJoin(hashed, ", ") +
                     TSqlText::Trusted("), 256)"));
  }
  // The need's and the STOCK line's cases before the proposals' ELSE.
  Rest = TSqlText::Trusted("CASE") + rests[0] + rests[2] + rests[1] + TSqlText::Trusted(" END");
  Hash = TSqlText::Trusted("CASE") + hashes[0] + hashes[2] + hashes[1] + TSqlText::Trusted(" END");
}

bool TEngine::Kept(const TOld& Old, TKind Kind, const std::vector<TSqlArg>& Values) const {
  if (Old.Taken || !Old.Rest || KindOf(Old.Scm) != Kind) return false;
  for (int q = 0; q < 4; ++q) {
    if (QuantityIndex[Kind][q] < 0) continue;
    const TSqlArg& v = Values[static_cast<size_t>(QuantityIndex[Kind][q])];
    if (v.Kind != TSqlArg::akFloat || v.Float != Old.Quantities[q]) return false;
  }
  return ValuesHash(HashedColumns[Kind], Values) == Old.Hash;
}

TRunLine TEngine::NeedLine(const THeld& H) const {
  TRunLine l;
  l.Kind = kNeed;
  l.Seq = H.Seq;
  l.Values = CbnNeedValues(H.Line, Run, H.Pegging, 0, 0, Session);
  l.Mdim = H.Line.Mdim;
  l.Scm = Bes;
  l.Ordered = H.Line.Quantity;
  l.State = H.Line.State;
  l.Sites = SiteMask;
  l.Need = CbnDayText(H.Line.Day);
  return l;
}

// The simulated date a line of the run keeps: its need date, cleared where
// the netting views its code and it is open.
std::string TEngine::FinalSimdate(const TRunLine& L) const {
  const bool open = L.Ordered > 0 && L.State != Settled && OfSettled != 0;
  return View.count(L.Scm) && open ? std::string() : L.Need;
}


// The netting's sink while the level nets an article: its proposals made
// in memory, each pegging number decided with the proposal it marks.
class TLevelSink : public ICbnNettingSink {
 public:
  TLevelSink(TEngine& Levels, const TCbnArticleState& Article, const TCbnProposalContext& Context,
             TPool& Pool, const std::vector<TRunLine*>& Needs,
             const std::unordered_map<int64_t, TDbLine*>& Db, const std::map<int64_t, size_t>& Marks)
      : L(Levels), A(Article), C(Context), FPool(Pool), FNeeds(Needs), FDb(Db), FMarks(Marks) {}

  // The proposals made, in their order.
  std::vector<TRunLine> Made;

  // A placeholder: the number is the proposal's, decided when it is made.
  int64_t NextPeggingNumber() override { return --FPlaceholder; }
  void MarkPegged(int64_t Number, const std::vector<int64_t>& Ids) override { FPegs[Number] = Ids; }
  double AddProposal(const TCbnProposalRequest& Request) override;
  int ArticleDelay(int64_t SupplierRecord, double Quantity) override {
    return CbnArticleDelay(L.Run, A.Article, SupplierRecord, Quantity);
  }
  void Trace(const std::string& Line) override { CbnTrace(L.Run, Line); }

  // Each pegged line's number: the pegging lists with their proposals'.
  std::vector<std::pair<int64_t, std::vector<int64_t>>> Pegged() const {
    std::vector<std::pair<int64_t, std::vector<int64_t>>> out;
    for (const auto& [placeholder, ids] : FPegs) {
      const auto n = FNumbers.find(placeholder);
      if (n != FNumbers.end()) out.emplace_back(n->second, ids);
    }
    return out;
  }

 private:
  // The mark a line of the netting carries now (Id: a line of another
  // document, or below 0 one of the run's needs).
  int64_t MarkOf(int64_t Id) const {
    if (Id < 0) {
      const TRunLine* n = FNeeds[static_cast<size_t>(-Id - 1)];
      return n->Old ? n->Old->Current.Marks : 0;
    }
    const auto d = FDb.find(Id);
    return d == FDb.end() ? 0 : d->second->Current.Marks;
  }
  // The previous run's proposal that this one is: the same values, marking
  // the same lines (and them alone) with its number, with needs when this
  // one has.
  TOld* OldProposal(const TCbnProposalRequest& Request, const TCbnProposalPlan& Plan,
                    const std::vector<TSqlArg>& Values) {
    int64_t number = 0;
    const std::vector<int64_t>* pegged = nullptr;
    if (Request.PeggingNumber != 0) {
      const auto p = FPegs.find(Request.PeggingNumber);
      if (p == FPegs.end() || p->second.empty()) return nullptr;
      pegged = &p->second;
      number = MarkOf(pegged->front());
      if (number == 0) return nullptr;
      for (int64_t id : *pegged)
        if (MarkOf(id) != number) return nullptr;
      const auto marked = FMarks.find(number);
      if (marked == FMarks.end() || marked->second != pegged->size()) return nullptr;
    }
    const auto range = FPool.ByPegging.equal_range(number);
    for (auto it = range.first; it != range.second; ++it) {
      TOld& old = FPool.Lines[it->second];
      if ((old.Current.Marks != 0) == !Plan.Needs.empty() && L.Kept(old, kProposal, Values)) return &old;
    }
    return nullptr;
  }

  TEngine& L;
  const TCbnArticleState& A;
  const TCbnProposalContext& C;
  TPool& FPool;
  const std::vector<TRunLine*>& FNeeds;
  const std::unordered_map<int64_t, TDbLine*>& FDb;
  const std::map<int64_t, size_t>& FMarks;
  int64_t FPlaceholder = 0;
  std::map<int64_t, std::vector<int64_t>> FPegs;
  std::map<int64_t, int64_t> FNumbers;
};

double TLevelSink::AddProposal(const TCbnProposalRequest& Request) {
  const TCbnProposalPlan plan = PlanCbnProposal(A, L.Run, C, Request);
  TRunLine line;
  line.Kind = kProposal;
  line.Seq = ++L.Seq;
  line.Values = CbnProposalValues(A, L.Run, C, plan, Request, 0, 0, 0, L.Session);
  // Its lead time and start as the run's dating leaves them.
  static const std::vector<std::string>& columns = CbnProposalColumns();
  const auto at = [](const char* Column) {
    return static_cast<size_t>(std::find(columns.begin(), columns.end(), Column) - columns.begin());
  };
  line.Values[at("CDL_DELA")] = int64_t{plan.StartDelay};
  line.Values[at("CDL_DATPTO")] = plan.Day != 0 ? CbnDayText(plan.Day - plan.StartDelay) : std::string();
  int64_t number = 0, components = 0;
  std::string code;
  if (TOld* old = A.MdimRecord == 0 ? OldProposal(Request, plan, line.Values) : nullptr) {
    old->Taken = true;
    line.Old = old;
    line.Id = old->Id;
    number = old->Pegging;
    components = old->Current.Marks;
    code = old->Code;
  } else {
    number = Request.PeggingNumber != 0 ? CbnNumber(L.Run, "CBN") : 0;
    components = plan.Needs.empty() ? 0 : CbnNumber(L.Run, "CBN");
    code = "PRO" + ZG(CbnNumber(L.Run, "PRO"), 7, '0');
    line.Mdim = A.MdimRecord;
  }
  if (Request.PeggingNumber != 0) FNumbers[Request.PeggingNumber] = number;
  line.Values[at("CDL_CBNIDP")] = number;
  line.Values[at("CDL_CBNIDF")] = components;
  line.Values[at("CDL_CODE")] = code;
  line.Scm = C.ProposalCode;
  line.Ordered = plan.Quantity;
  line.Sites = L.SiteMask;
  line.Need = CbnDayText(plan.Day);
  line.Text = line.Values[at("CDL_CODE")].Text;
  line.Wanted.Marks = components;
  Made.push_back(std::move(line));
  // The needs wait for their article's level; one whose article is netted
  // already is written as it is made.
  for (const TCbnComponentNeed& need : plan.Needs) {
    THeld held{++L.Seq, components, CbnNeedLine(A, C, plan, need, Request, L.Session)};
    if (L.Done.count(held.Line.Article)) {
      TRunLine late = L.NeedLine(held);
      late.Wanted.Simdate = L.FinalSimdate(late);
      L.Late.push_back(std::move(late));
      ++L.PendingLines;
    } else {
      L.Held[held.Line.Article].push_back(std::move(held));
    }
  }
  if (A.Traced) Trace(" Ajout prop. Qte " + CbnNumberText(plan.Quantity));
  return plan.Quantity;
}


void TEngine::NetArticle(const TCbnArticleRow& Row, std::vector<TDbLine>& Db, TPool& Pool,
                                   double Stock) {
  TWork work;
  work.Article = Row.Article;
  work.Db = std::move(Db);
  TCbnArticleState a;
  TCbnProposalContext context;
  PrepareCbnArticleState(Row, Run, a, context);
  // Its STOCK line.
  {
    TRunLine stock;
    stock.Kind = kStock;
    stock.Seq = ++Seq;
    stock.Values = CbnStockValues(a, Run, 0, Session);
    stock.Mdim = a.MdimRecord;
    stock.Scm = Stk;
    stock.Ordered = a.Stock;
    stock.Text = "STOCK";
    if (a.MdimRecord == 0) Keep(stock, Pool, 0);
    work.Lines.push_back(std::move(stock));
  }
  // The needs made for it, each kept where the previous run's holds (the
  // same values under the same proposal's number).
  const auto held = Held.find(Row.Article);
  if (held != Held.end()) {
    for (const THeld& h : held->second) {
      TRunLine n = NeedLine(h);
      if (h.Line.Mdim == 0) Keep(n, Pool, h.Pegging);
      work.Lines.push_back(std::move(n));
    }
    Held.erase(held);
  }
  // The lines netted: the other documents' the netting query would read,
  // then the run's needs, by simulated date, receipts first, then by line
  // (the run's after the others, in the order it made them).
  struct TNetted {
    std::string Date;
    int64_t Sens, Group, Order;
    TCbnLine Line;
  };
  std::vector<TNetted> netted;
  const auto viewed = [&](int64_t Scm) { return context.MasterScheduleOnly ? Scm == Pdp : View.count(Scm) > 0; };
  for (const TDbLine& d : work.Db) {
    if (!viewed(d.Scm) || !(d.Ordered > 0) || !(d.Ordered > d.Delivered) || d.State == Settled ||
        d.OfState == OfSettled || d.Supply == ToOrder || !d.PeriodOk)
      continue;
    TCbnLine l;
    l.Id = d.Id;
    l.Code = d.Code;
    l.NeedDay = CbnDayOf(d.Effective);
    l.Ordered = d.Ordered;
    l.Delivered = d.Delivered;
    l.Sens = d.Sens < 0 ? -1 : 1;
    l.MasterSchedule = d.Scm == Pdp;
    l.ComponentNeed = d.Scm == Bes;
    l.SalesOrder = d.Scm == Sale;
    l.OriginCode = d.Origin;
    l.Link = d.Link;
    l.ThirdParty = d.ThirdParty;
    l.AffairArticle = d.Affair;
    netted.push_back({Trim(d.Effective), d.Sens, 0, d.Id, std::move(l)});
  }
  std::vector<TRunLine*> needs;
  for (TRunLine& n : work.Lines) {
    if (n.Kind != kNeed) continue;
    needs.push_back(&n);
    if (!viewed(Bes) || !(n.Ordered > 0) || n.State == Settled || ToOrder == 0) continue;
    TCbnLine l;
    l.Id = -static_cast<int64_t>(needs.size());
    l.NeedDay = CbnDayOf(n.Need);
    l.Ordered = n.Ordered;
    l.Sens = Sens[Bes] < 0 ? -1 : 1;
    l.ComponentNeed = true;
    l.OriginCode = n.Values[29].Text;
    l.AffairArticle = n.Values[28].Integer;
    netted.push_back({n.Need, Sens[Bes], 1, n.Seq, std::move(l)});
  }
  std::stable_sort(netted.begin(), netted.end(), [](const TNetted& x, const TNetted& y) {
    if (x.Date != y.Date) return x.Date < y.Date;
    if (x.Sens != y.Sens) return x.Sens > y.Sens;
    if (x.Group != y.Group) return x.Group < y.Group;
    return x.Order < y.Order;
  });
  std::vector<TCbnLine> lines;
  lines.reserve(netted.size());
  std::unordered_map<int64_t, TDbLine*> db;
  for (TDbLine& d : work.Db) db[d.Id] = &d;
  // The lines each pegging number marks now, among those netted.
  std::map<int64_t, size_t> marks;
  for (TNetted& n : netted) {
    const TRunLine* need = n.Line.Id < 0 ? needs[static_cast<size_t>(-n.Line.Id - 1)] : nullptr;
    const int64_t mark = need ? (need->Old ? need->Old->Current.Marks : 0) : db[n.Line.Id]->Current.Marks;
    if (mark != 0) ++marks[mark];
    lines.push_back(std::move(n.Line));
  }
  TLevelSink sink(*this, a, context, Pool, needs, db, marks);
  NetCbnLines(a, Run, lines, sink);
  for (const auto& [number, ids] : sink.Pegged())
    for (int64_t id : ids)
      (id < 0 ? needs[static_cast<size_t>(-id - 1)]->Wanted : db[id]->Wanted).Marks = number;
  for (TRunLine& p : sink.Made) work.Lines.push_back(std::move(p));
  Done.insert(Row.Article);
  Visited.push_back(Row.Article);
  // The previous run's lines it does not keep.
  for (TOld& old : Pool.Lines)
    if (!old.Taken) {
      old.Taken = true;
      work.Deleted.push_back(old.Id);
    }
  Pass(work, Stock);
  PendingLines += work.Lines.size() + work.Deleted.size();
  Pending.push_back(std::move(work));
}

// The article's feasibility pass over its lines as they stand once it is
// netted: the other documents' the pass's statement would read, then the
// run's of one date in the order it made them.
void TEngine::Pass(TWork& W, double Stock) {
  struct TTaken {
    std::string Date;
    int64_t Sens, Group, Order;
    TDbLine* Db;
    TRunLine* Line;
  };
  std::vector<TTaken> taken;
  for (TDbLine& d : W.Db)
    if (Feasible.Takes(d.Scm, d.Ordered, d.Delivered, d.State, d.OfState, d.Sites))
      taken.push_back({d.Need, d.StockSens, 0, d.Id, &d, nullptr});
  for (TRunLine& l : W.Lines) {
    const int64_t sites = l.Kind == kStock ? 0 : l.Sites;
    // What the run writes: its base flags cleared on the session's sites.
    l.Wanted.Flags = l.Kind == kStock ? 1 : 0;
    if ((sites & Sites) > 0) l.Wanted.Flags &= ~Flag;
    l.Wanted.Simdate = FinalSimdate(l);
    if (Feasible.Takes(l.Scm, l.Ordered, 0, l.State, 0, sites)) taken.push_back({l.Need, Sens[l.Scm], 1, l.Seq, nullptr, &l});
  }
  std::stable_sort(taken.begin(), taken.end(), [](const TTaken& x, const TTaken& y) {
    if (x.Date != y.Date) return x.Date < y.Date;
    if (x.Sens != y.Sens) return x.Sens > y.Sens;
    if (x.Group != y.Group) return x.Group < y.Group;
    return x.Order < y.Order;
  });
  TFeasibilityPass& pass = W.Pass;
  pass.Article = W.Article;
  pass.Stock = Stock;
  for (const TTaken& t : taken) {
    TFeasibilityLine line;
    if (t.Db) {
      line.Id = t.Db->Id;
      line.Qty = (t.Db->Ordered - t.Db->Delivered) * static_cast<double>(t.Db->StockSens);
      line.Code = t.Db->Code;
      pass.Add(std::move(line), t.Db->Scm, FeasibilityCodes);
    } else {
      line.Id = t.Line->Id != 0 ? t.Line->Id : -t.Line->Seq;
      line.Qty = t.Line->Ordered * static_cast<double>(Sens[t.Line->Scm]);
      line.Code = t.Line->Text;
      pass.Add(std::move(line), t.Line->Scm, FeasibilityCodes);
    }
  }
  pass.Run();
  for (size_t i = 0; i < taken.size(); ++i) {
    const TFeasibilityResult& r = pass.Results[i];
    TResult& w = taken[i].Db ? taken[i].Db->Wanted : taken[i].Line->Wanted;
    w.Simulated = AsWritten(r.Simulated);
    w.Feasible = AsWritten(r.Feasible);
    w.State = r.State;
    w.Group = r.GroupId;
    w.Cover = r.Cover;
    w.Flags |= Flag;
    if (taken[i].Db) taken[i].Db->Taken = true;
  }
}


// Statements sent a few megabytes a request.
class TRequests {
 public:
  void Add(const TSqlText& Statement) {
    if (!FText.Empty()) FText += TSqlText::Trusted("\x01\r\n");
    FText += Statement;
    if (FText.Str().size() >= kRequestBytes) Send();
  }
  void Send() {
    if (FText.Empty()) return;
    const TSqlText text = FText;
    FText = TSqlText();
    QueryExec(text);
  }

 private:
  TSqlText FText;
};

std::vector<TSqlText> ResultRow(int64_t Id, const TResult& R, bool WithDate) {
  std::vector<TSqlText> row = {SqlNumber(Id),      SqlNumber(R.Marks), Statement("%g", {R.Simulated}),
                               Statement("%g", {R.Feasible}), SqlNumber(R.State), SqlNumber(R.Group),
                               Statement("%s", {R.Cover}), SqlNumber(R.Flags)};
  if (WithDate) row.push_back(Statement("%s", {R.Simdate}));
  return row;
}


void TEngine::Flush() {
  if (Pending.empty() && Late.empty()) return;
  TRequests requests;
  // The previous run's lines not kept.
  std::vector<int64_t> deleted;
  for (const TWork& w : Pending) deleted.insert(deleted.end(), w.Deleted.begin(), w.Deleted.end());
  for (size_t i = 0; i < deleted.size(); i += kRowsAnInsert) {
    const std::vector<int64_t> part(deleted.begin() + static_cast<long>(i),
                                    deleted.begin() + static_cast<long>(std::min(deleted.size(), i + kRowsAnInsert)));
    requests.Add(Statement("DELETE FROM TBLligcomde WHERE CDL_ID IN (%s)", {NumberList(part)}));
  }
  Counts.Deleted += static_cast<long>(deleted.size());
  requests.Send();
  // The new proposals first, in the order they were made: the identifier
  // each takes is the statement's first one plus its rank, and the lines
  // their passes cover name them.
  const auto columnsOf = [this](TKind Kind) {
    std::vector<std::string> columns = KindColumns(Kind);
    for (const std::string& c : kResultColumns)
      if (std::find(columns.begin(), columns.end(), c) == columns.end()) columns.push_back(c);
    return columns;
  };
  std::map<int64_t, int64_t> written;  // a proposal's reference (below 0): its identifier
  const auto rowOf = [&](TRunLine& L, const std::vector<std::string>& Columns) {
    std::vector<TSqlArg> values = L.Values;
    const std::vector<std::string>& own = KindColumns(L.Kind);
    const auto set = [&](const char* Column, const TSqlArg& Value) {
      const auto at = std::find(own.begin(), own.end(), Column);
      if (at != own.end()) values[static_cast<size_t>(at - own.begin())] = Value;
      else values.push_back(Value);
    };
    if (L.Mdim != 0) set("CDL_MDM_ID", InsertMdimMod(L.Mdim));
    if (L.Kind == kNeed) {
      if (L.Code == 0) L.Code = CbnNumber(Run, "BES");
      set("CDL_CODE", "BES" + ZG(L.Code, 7, '0'));
    }
    const TResult& r = L.Wanted;
    const int64_t group = r.Group < 0 ? written.at(r.Group) : r.Group;
    // In the order of Columns past the kind's own: the results.
    std::vector<TSqlArg> extra;
    for (size_t i = own.size(); i < Columns.size(); ++i) {
      const std::string& c = Columns[i];
      if (c == "CDL_CBNIDF") extra.emplace_back(r.Marks);
      else if (c == "CDL_QTSIM") extra.emplace_back(Statement("%g", {r.Simulated}));
      else if (c == "CDL_QTFAIS") extra.emplace_back(Statement("%g", {r.Feasible}));
      else if (c == "CDL_BSFAIS") extra.emplace_back(r.State);
      else if (c == "CDL_CDL_IDGRP") extra.emplace_back(group);
      else if (c == "CDL_CODERESS") extra.emplace_back(r.Cover);
      else if (c == "CDL_GFLAG") extra.emplace_back(r.Flags);
      else if (c == "CDL_DATSIM") extra.emplace_back(r.Simdate);
    }
    for (size_t i = 0; i < own.size(); ++i) {
      const std::string& c = own[i];
      if (c == "CDL_DATSIM") values[i] = r.Simdate;
      else if (c == "CDL_GFLAG") values[i] = r.Flags;
      else if (c == "CDL_CBNIDF") values[i] = r.Marks;
    }
    values.erase(values.begin() + static_cast<long>(own.size()), values.end());
    values.insert(values.end(), extra.begin(), extra.end());
    return values;
  };
  {
    const std::vector<std::string> columns = columnsOf(kProposal);
    std::vector<TRunLine*> lines;
    for (TWork& w : Pending)
      for (TRunLine& l : w.Lines)
        if (l.Kind == kProposal && !l.Old) lines.push_back(&l);
    for (size_t i = 0; i < lines.size(); i += kRowsAnInsert) {
      const size_t end = std::min(lines.size(), i + kRowsAnInsert);
      std::vector<std::vector<TSqlArg>> rows;
      for (size_t k = i; k < end; ++k) rows.push_back(rowOf(*lines[k], columns));
      QueryExec(CbnInsertLines(columns, rows));
      const int64_t first = LastInsertID;
      for (size_t k = i; k < end; ++k) {
        lines[k]->Id = first + static_cast<int64_t>(k - i);
        written[-lines[k]->Seq] = lines[k]->Id;
      }
    }
    Counts.Inserted += static_cast<long>(lines.size());
  }
  // The other new lines, then what changed on the lines kept and on the
  // other documents' lines, then the flags of their lines the passes did
  // not take, and the summaries.
  for (TKind kind : {kStock, kNeed}) {
    const std::vector<std::string> columns = columnsOf(kind);
    std::vector<TRunLine*> lines;
    for (TWork& w : Pending)
      for (TRunLine& l : w.Lines)
        if (l.Kind == kind && !l.Old) lines.push_back(&l);
    // In the order they were made (an OF's needs become its component
    // lines, listed by identifier: the nomenclature's order).
    std::stable_sort(lines.begin(), lines.end(), [](const TRunLine* A, const TRunLine* B) { return A->Seq < B->Seq; });
    if (kind == kNeed)
      for (TRunLine& l : Late) lines.push_back(&l);
    for (size_t i = 0; i < lines.size(); i += kRowsAnInsert) {
      std::vector<std::vector<TSqlArg>> rows;
      for (size_t k = i; k < std::min(lines.size(), i + kRowsAnInsert); ++k) rows.push_back(rowOf(*lines[k], columns));
      requests.Add(CbnInsertLines(columns, rows));
    }
    Counts.Inserted += static_cast<long>(lines.size());
  }
  const TKwSqlDialect& dialect = SqlDialect(SessionEngine);
  const std::vector<std::string> runColumns(kResultColumns.begin(), kResultColumns.end());
  const std::vector<std::string> docColumns(kResultColumns.begin(), kResultColumns.end() - 1);
  std::vector<std::vector<TSqlText>> runRows, docRows;
  const auto resolved = [&](TResult R) {
    if (R.Group < 0) R.Group = written.at(R.Group);
    return R;
  };
  const auto sendRows = [&](std::vector<std::vector<TSqlText>>& Rows, const std::vector<std::string>& Columns,
                            bool Force) {
    if (Rows.empty() || (!Force && Rows.size() < kRowsAnUpdate)) return;
    requests.Add(dialect.UpdateRows("TBLligcomde", "CDL_ID", Columns, Rows));
    Counts.Updated += static_cast<long>(Rows.size());
    Rows.clear();
  };
  std::vector<int64_t> articles;
  std::vector<const TFeasibilityPass*> passes;
  for (TWork& w : Pending) {
    articles.push_back(w.Article);
    passes.push_back(&w.Pass);
    for (TRunLine& l : w.Lines) {
      if (!l.Old) continue;
      const TResult wanted = resolved(l.Wanted);
      if (wanted == l.Old->Current) {
        ++Counts.Kept;
        continue;
      }
      runRows.push_back(ResultRow(l.Id, wanted, true));
      sendRows(runRows, runColumns, false);
    }
    for (TDbLine& d : w.Db) {
      const TResult wanted = resolved(d.Wanted);
      if (wanted == d.Current) continue;
      docRows.push_back(ResultRow(d.Id, wanted, false));
      sendRows(docRows, docColumns, false);
    }
  }
  sendRows(runRows, runColumns, true);
  sendRows(docRows, docColumns, true);
  if (!articles.empty()) {
    // The other documents' lines of the session's sites a pass did not take
    // lose its flag, as the pass clears them all before it flags its own.
    requests.Add(Statement("UPDATE TBLligcomde SET CDL_GFLAG=CDL_GFLAG & ~%d WHERE CDL_ART_ID IN (%s) AND ((CDL_SITMS & "
                     "%d) > 0) AND (CDL_GFLAG & %d) <> 0 AND NOT (%s) AND (CDL_CDT_ID<%d OR CDL_CDT_ID>%d)",
                     {Flag, NumberList(articles), PAR_I["GP_MASKMS"], Flag, FeasibilityCondition(), Run.Header,
                      Run.Header}));
    for (const TSqlText& insert : FeasibilitySummaries(passes)) requests.Add(insert);
  }
  requests.Send();
  Pending.clear();
  Late.clear();
  PendingLines = 0;
}

void TEngine::NetChunk(const std::vector<TCbnArticleRow>& Rows, size_t From, size_t To) {
  std::vector<int64_t> ids;
  for (size_t i = From; i < To; ++i) ids.push_back(Rows[i].Article);
  // The articles' feasibility locks, held until their lines are written.
  const TFeasibilityLockSet locks(ids);
  const std::map<int64_t, double> stocks = FeasibilityStocks(ids);
  // The codes the netting views and those the passes take.
  std::set<int64_t> codes = View;
  codes.insert(Pdp);
  for (int64_t code : Feasible.Codes()) codes.insert(code);
  std::map<int64_t, std::vector<TDbLine>> db = ReadDocumentLines(Run, ids, codes);
  // The previous run's lines of the articles.
  std::map<int64_t, TPool> pool;
  if (LastOld != 0) {
    std::vector<TSqlText> quantities;
    for (const char* q : kQuantities) quantities.push_back(SqlIdent(q));
    std::vector<TSqlText> results;
    for (const std::string& c : kResultColumns) results.push_back(SqlIdent(c));
    auto q = QueryExec(Statement("SELECT CDL_ID, CDL_SCM_ID, CDL_ART_ID, CDL_CBNIDP, CDL_CODE, %s, %s, %s, %s FROM "
                                 "TBLligcomde WHERE CDL_CDT_ID=%d AND CDL_ID<=%d AND CDL_ART_ID IN (%s)",
                                 {SqlJoin(quantities, ", "), SqlJoin(results, ", "), Rest, Hash, Run.Header, LastOld,
                                  NumberList(ids)}));
    const int first = 5 + 4, rest = first + static_cast<int>(kResultColumns.size());
    for (int r = 0; r < q->RowCount; ++r) {
      TOld old;
      old.Id = Int(q->GetValues(0, r));
      old.Scm = Int(q->GetValues(1, r));
      old.Pegging = Int(q->GetValues(3, r));
      old.Code = q->GetValues(4, r);
      for (int k = 0; k < 4; ++k) old.Quantities[k] = Num(q->GetValues(5 + k, r));
      old.Current = ResultOf(*q, first, r);
      old.Rest = Int(q->GetValues(rest, r)) != 0;
      old.Hash = q->GetValues(rest + 1, r);
      const int64_t article = Int(q->GetValues(2, r));
      if (!Done.count(article)) ++OldRead;
      TPool& p = pool[article];
      p.ByPegging.emplace(old.Pegging, p.Lines.size());
      p.Lines.push_back(std::move(old));
    }
  }
  for (size_t i = From; i < To; ++i) {
    const int64_t art = Rows[i].Article;
    const auto s = stocks.find(art);
    NetArticle(Rows[i], db[art], pool[art], s == stocks.end() ? 0 : s->second);
    if (PendingLines >= kFlushLines) Flush();
  }
  Flush();
}

void TEngine::NetLevel(const std::vector<TCbnArticleRow>& Articles) {
  // A few hundred articles a chunk, fewer when the needs made for them are
  // many (the previous run's lines of each are about as many again).
  for (size_t from = 0; from < Articles.size();) {
    size_t to = from, lines = 0;
    while (to < Articles.size() && to - from < kChunkArticles) {
      const auto held = Held.find(Articles[to].Article);
      const size_t expected = 4 + (held == Held.end() ? 0 : 3 * held->second.size());
      if (to > from && lines + expected > kChunkLines) break;
      lines += expected;
      ++to;
    }
    NetChunk(Articles, from, to);
    from = to;
  }
}

void TEngine::Finish() {
  TEngine& f = *this;
  f.Flush();
  // The needs of articles no level netted, written as they were made.
  std::vector<std::pair<int64_t, THeld>> rest;
  for (auto& [art, list] : f.Held)
    for (THeld& h : list) rest.emplace_back(h.Seq, std::move(h));
  f.Held.clear();
  std::sort(rest.begin(), rest.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  for (auto& [seq, h] : rest) {
    TRunLine late = f.NeedLine(h);
    late.Wanted.Simdate = f.FinalSimdate(late);
    f.Late.push_back(std::move(late));
  }
  // The previous run's lines of the articles no level netted: none when
  // the lines left under the header are those read for the netted articles
  // less those deleted (the scan for the others reads every line left).
  const auto othersLeft = [&f] {
    auto q = QueryExec(Statement("SELECT COUNT(*) FROM TBLligcomde WHERE CDL_CDT_ID=%d AND CDL_ID<=%d",
                                 {f.Run.Header, f.LastOld}));
    return Int(q->GetValues(0, 0)) != f.OldRead - f.Counts.Deleted;
  };
  if (f.LastOld != 0 && othersLeft()) {
    std::vector<int64_t> ids;
    for (;;) {
      auto q = QueryExec(Statement("SELECT CDL_ID FROM TBLligcomde WHERE CDL_CDT_ID=%d AND CDL_ID<=%d%s ORDER BY CDL_ID LIMIT "
                             "%d",
                             {f.Run.Header, f.LastOld,
                              f.Visited.empty() ? TSqlText()
                                                : TSqlText::Trusted(" AND CDL_ART_ID NOT IN (") +
                                                      NumberList(f.Visited) + TSqlText::Trusted(")"),
                              static_cast<int64_t>(kRowsAnInsert)}));
      if (q->RowCount == 0) break;
      ids.clear();
      for (int r = 0; r < q->RowCount; ++r) ids.push_back(Int(q->GetValues(0, r)));
      QueryExec(Statement("DELETE FROM TBLligcomde WHERE CDL_ID IN (%s)", {NumberList(ids)}));
      f.Counts.Deleted += static_cast<long>(ids.size());
    }
  }
  f.Flush();
  // The simulated dates of the other documents' open lines that the netting
  // views: reset to their need date for the netted articles (an OF made for
  // an order line to that line's, kept where it differs), then cleared
  // where they equal it; only the lines they change.
  std::vector<int64_t> codes(f.View.begin(), f.View.end());
  const TSqlText view = codes.empty() ? SqlNumber(0) : NumberList(codes);
  const TSqlText others = Statement("(%s.CDL_CDT_ID<%d OR %s.CDL_CDT_ID>%d)", {TSqlText::Trusted("FAB"), f.Run.Header,
                                                                         TSqlText::Trusted("FAB"), f.Run.Header});
  const TSqlText open = Statement("FAB.CDL_SCM_ID IN (%s) AND FAB.CDL_QTCOM>FAB.CDL_QTLIV AND FAB.CDL_ETAT<>%d AND "
                            "FAB.CDL_ETATOF<>%d",
                            {view, f.Settled, f.OfSettled});
  if (!f.Visited.empty()) {
    const TSqlText linked = TSqlText::Trusted("COALESCE(CDE.CDL_DATNEG, '')");
    const TSqlText wanted = Statement("CASE WHEN %s AND %s=FAB.CDL_DATNEG THEN '' ELSE %s END", {open, linked, linked});
    QueryExec(SqlDialect(SessionEngine)
                  .UpdateFrom(TSqlText::Trusted("FAB"),
                              TSqlText::Trusted("TBLligcomde FAB LEFT JOIN TBLligcomde CDE ON CDE.CDL_MID=FAB.CDL_CDL_MID"),
                              TSqlText::Trusted("FAB.CDL_DATSIM=") + wanted,
                              Statement("FAB.CDL_ART_ID IN (%s) AND FAB.CDL_SCM_ID=%d AND FAB.CDL_CDL_MID<>0 AND %s AND "
                                  "FAB.CDL_DATSIM<>%s",
                                  {NumberList(f.Visited), f.OfHeader, others, wanted})));
  }
  const TSqlText netted =
      f.Visited.empty() ? TSqlText::Trusted("1=0")
                        : Statement("FAB.CDL_ART_ID IN (%s)", {NumberList(f.Visited)});
  QueryExec(Statement("UPDATE TBLligcomde FAB SET FAB.CDL_DATSIM='' WHERE %s AND FAB.CDL_DATSIM<>'' AND "
                "(FAB.CDL_DATSIM=FAB.CDL_DATNEG OR (FAB.CDL_TYPAPPRO<>%d AND %s)) AND NOT (FAB.CDL_SCM_ID=%d AND "
                "FAB.CDL_CDL_MID<>0 AND %s) AND %s",
                {open, f.ToOrder, netted, f.OfHeader, netted, others}));
}

}  // namespace cbnlevels

struct TCbnLevels::TImpl : cbnlevels::TEngine {
  using TEngine::TEngine;
};

TCbnLevels::TCbnLevels(TCbnRunState& Run, int64_t LastOldId) : F(std::make_unique<TImpl>(Run, LastOldId)) {}
TCbnLevels::~TCbnLevels() = default;

const TCbnLevels::TCounts& TCbnLevels::Counts() const { return F->Counts; }

void TCbnLevels::NetLevel(const std::vector<TCbnArticleRow>& Articles) { F->NetLevel(Articles); }

void TCbnLevels::Finish() { F->Finish(); }
