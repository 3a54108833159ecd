// The proposal and component need lines of an MRP run.
#include "MVProd/planning/MvMrpLines.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <vector>

#include "MVProd/shell/MvConvert.h"
#include "MVProd/shell/MvCounters.h"
#include "MVProd/stock/UCODfeasibility.h"
#include "MVProd/stock/UCODgp.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlDialect.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/foundation/KwText.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUetatligcd();
TKwRtEnuItem* ENUmetdestk();
TKwRtEnuItem* ENUtyparticle();
TKwRtEnuItem* ENUetatligof();
TKwRtEnuItem* ENUtypappro();

std::string CbnNumberText(double Value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%g", Value);
  return buffer;
}

namespace {

std::string Ymd(int Day) { return CbnDayText(Day); }

int64_t MdimCopy(int64_t Record) { return Record != 0 ? InsertMdimMod(Record) : 0; }

// The session's company, site and site mask.
struct TSessionSite {
  int64_t Company = PAR_I["MV_ETAB_USR"];
  int64_t Site = PAR_I["GP_SITID"];
  int64_t Mask = PAR_I["GP_MASKSIT"];
};

// The columns of a component need and of a proposal; a statement holding
// both kinds lists the need's, then the proposal's own.
const std::vector<std::string> kNeedColumns = {
    "CDL_CDT_ID", "CDL_CBNIDP", "CDL_ART_ID",  "CDL_TRACAB", "CDL_CONSO",  "CDL_DESTOCK",  "CDL_NOT_ID",  "CDL_MDM_ID",
    "CDL_CODE",   "CDL_QTCOM",  "CDL_ARRO",    "CDL_DESI",   "CDL_UNI_IDCO", "CDL_UNI_IDPX", "CDL_NOTBVAL", "CDL_TIE_ID",
    "CDL_SCM_ID", "CDL_SOC_ID", "CDL_SIT_ID",  "CDL_SITMS",  "CDL_DATNEG", "CDL_DATSIM",   "CDL_DATCRE",  "CDL_ARM_ID",
    "CDL_GAL_ID", "CDL_NOL_ID", "CDL_ETAT",    "CDL_QTSOL",  "CDL_ART_IDAFF", "CDL_CODEORI"};
const std::vector<std::string> kProposalColumns = {
    "CDL_CDT_ID", "CDL_CBNIDP", "CDL_CBNIDF", "CDL_ART_ID", "CDL_NOT_ID",   "CDL_MDM_ID",   "CDL_CODE",   "CDL_CODEORI",
    "CDL_DESI",   "CDL_QTCOM",  "CDL_QTOLD",  "CDL_SCM_ID", "CDL_TIE_ID",   "CDL_SOC_ID",   "CDL_SIT_ID", "CDL_SITMS",
    "CDL_PRIX",   "CDL_MON_ID", "CDL_UNI_IDPX", "CDL_UNI_IDCO", "CDL_DATNEG", "CDL_DATSIM", "CDL_DATCRE", "CDL_PRADEC",
    "CDL_CDL_MID", "CDL_DELA",  "CDL_MIDORI", "CDL_FIC_ID", "CDL_ART_IDAFF", "CDL_GAT_ID",  "CDL_LOC_ID", "CDL_DATPTO"};

const std::vector<std::string>& LineColumns() {
  static const std::vector<std::string> columns = [] {
    std::vector<std::string> all = kNeedColumns;
    for (const std::string& c : kProposalColumns)
      if (std::find(all.begin(), all.end(), c) == all.end()) all.push_back(c);
    return all;
  }();
  return columns;
}

TSqlText ColumnList(const std::vector<std::string>& Columns) {
  std::vector<TSqlText> names;
  for (const std::string& c : Columns) names.push_back(SqlIdent(c));
  return TSqlText::Trusted("(") + SqlJoin(names, ", ") + TSqlText::Trusted(")");
}

TSqlText Value(const TSqlArg& Arg) { return SqlFormat("%s", {Arg}, SessionEngine); }

// Values of Columns as a row of LineColumns(): DEFAULT for the others.
TSqlText LineRow(const std::vector<std::string>& Columns, const std::vector<TSqlText>& Values) {
  std::vector<TSqlText> row;
  for (const std::string& c : LineColumns()) {
    const auto at = std::find(Columns.begin(), Columns.end(), c);
    row.push_back(at == Columns.end() ? TSqlText::Trusted("DEFAULT") : Values[static_cast<size_t>(at - Columns.begin())]);
  }
  return TSqlText::Trusted("(") + SqlJoin(row, ", ") + TSqlText::Trusted(")");
}

TSqlText InsertLines(const std::vector<std::string>& Columns, const std::vector<TSqlText>& Rows) {
  return TSqlText::Trusted("INSERT INTO TBLligcomde ") + ColumnList(Columns) + TSqlText::Trusted(" VALUES ") +
         SqlJoin(Rows, ", ");
}

// The values of one component need, in the order of kNeedColumns.
std::vector<TSqlText> ComponentNeedValues(const TCbnArticleState& Article, const TCbnRunState& Run,
                                          const TCbnProposalContext& Context, const TCbnComponentNeed& Need,
                                          int64_t Pegging, int64_t Number, int Day, const TCbnProposalRequest& Request) {
  const TDataFields& n = Need.Node;
  const TSessionSite site;
  const bool onStock = n.MetDestk == ENUmetdestk()->GetIntVal("S");
  const int64_t supplier = Context.ArticleType == ENUtyparticle()->GetIntVal("FAB") ? 0 : Article.Supplier;
  const TSqlText date = Value(Ymd(Day - Need.ExtraDays));
  return {Value(Run.Header), Value(Pegging), Value(n.ArtId), Value(n.Tracab), Value(n.RgeConso), Value(n.RgeDestock),
          Value(n.NotIdIndi), Value(MdimCopy(n.MdmId)), Value("BES" + ZG(Number, 7, '0')), Value(Need.Quantity),
          Value(n.Arro), Value(CbnLineText(n.ArtDesi)), Value(n.UniId), Value(n.UniId), Value(n.NotBVal ? "X" : ""),
          Value(supplier), Value(PAR_I["CBN_BES"]), Value(site.Company), Value(site.Site), Value(site.Mask), date, date,
          Value(Ymd(Run.Today)), Value(n.ArmId), Value(n.GalId), Value(n.NolId),
          Value(ENUetatligcd()->GetIntVal(onStock ? "FER" : "SOL")), Value(onStock ? 0.0 : Need.Quantity),
          Value(Request.AffairArticle), Value(Request.OriginCode)};
}

}  // namespace

std::string CbnLineText(std::string_view Text) {
  std::string out;
  out.reserve(Text.size());
  for (char c : Text) {
    if (c == '\r')
      out += ' ';
    else if (c != '\n')
      out += c;
  }
  return out;
}

double AddCbnProposal(const TCbnArticleState& Article, const TCbnRunState& Run, const TCbnProposalContext& Context,
                      const TCbnProposalRequest& Request) {
  const double quantity = SizeCbnLot(Request.Quantity, Article.LotSize, Article.Multiple);
  const int lead = CbnArticleDelay(Run, Article.Article, Article.SupplierRecord, quantity);
  const int day = Request.NeedDay - Request.Offset;
  int64_t pegging = 0;
  std::vector<std::vector<TSqlText>> needRows;
  if (!Request.Covered && Article.Made) {
    std::vector<TCbnComponentNeed> needs;
    PlanProposalComponents(static_cast<int32_t>(Article.Nomenclature), 0, quantity, Context.Explosion, needs);
    if (!needs.empty()) {
      if (Run.Cache && !Run.Cache->FeasibilityPendingSet.empty())
        for (const TCbnComponentNeed& need : needs)
          if (Run.Cache->FeasibilityPendingSet.count(need.Node.ArtId) != 0) {
            CbnFeasibilityFlush(Run);
            break;
          }
      pegging = CbnNumber(Run, "CBN");
      const int64_t first = CbnNumber(Run, "BES", static_cast<int64_t>(needs.size()));
      for (size_t i = 0; i < needs.size(); ++i)
        needRows.push_back(ComponentNeedValues(Article, Run, Context, needs[i], pegging,
                                               first + static_cast<int64_t>(i), day - lead, Request));
    }
  }
  const TSessionSite site;
  const bool manufacturing = Article.Kind == TCbnProposalKind::Manufacturing;
  const int64_t unitPrice = Article.PriceUnit != 0 ? Article.PriceUnit : Article.SalesUnit;
  const int64_t unitOrder = Article.OrderUnit != 0 ? Article.OrderUnit : Article.SalesUnit;
  const TSqlText qty = Value(quantity), needDay = Value(Ymd(day)), link = Value(Request.Link);
  // The start the run's dating gives it (the lead time, else the
  // article's own): that pass then rewrites only the lines it moves.
  const int startDelay = lead != 0 ? lead : CbnArticleDelay(Run, Article.Article, 0, quantity);
  const std::vector<TSqlText> proposal = {
      Value(Run.Header), Value(Request.PeggingNumber), Value(pegging), Value(Article.Article),
      Value(Article.Nomenclature), Value(MdimCopy(Article.MdimRecord)), Value("PRO" + ZG(CbnNumber(Run, "PRO"), 7, '0')),
      Value(Request.OriginCode), Value(CbnLineText(Article.Designation)), qty, qty, Value(Context.ProposalCode),
      Value(manufacturing ? Request.ThirdParty : Article.Supplier), Value(site.Company), Value(site.Site),
      Value(site.Mask), Value(Article.Price), Value(Article.Currency), Value(unitPrice), Value(unitOrder), needDay,
      needDay, Value(Ymd(Run.Today)), Value(Request.Covered ? "X" : ""), link, Value(lead), link,
      Value(Article.Family), Value(Request.AffairArticle), Value(Context.Routing),
      Value(manufacturing ? Article.Location : 0), Value(Ymd(day - startDelay))};
  if (Run.Cache && SqlDialect(SessionEngine).InsertNumbersRowsInOrder()) {
    // The rows of one INSERT take the identifiers one statement each would
    // give them: the needs, then their proposal.
    std::vector<TSqlText> rows;
    for (const std::vector<TSqlText>& need : needRows) rows.push_back(LineRow(kNeedColumns, need));
    rows.push_back(LineRow(kProposalColumns, proposal));
    CbnKeepLines(Run, rows);
  } else {
    TSqlText batch;
    if (!needRows.empty()) {
      std::vector<TSqlText> rows;
      for (const std::vector<TSqlText>& need : needRows)
        rows.push_back(TSqlText::Trusted("(") + SqlJoin(need, ", ") + TSqlText::Trusted(")"));
      batch = InsertLines(kNeedColumns, rows) + TSqlText::Trusted("\x01\r\n");
    }
    batch += InsertLines(kProposalColumns, {TSqlText::Trusted("(") + SqlJoin(proposal, ", ") + TSqlText::Trusted(")")});
    CbnSendOrKeep(Run, batch);
  }
  if (!Run.Cache || !Run.Cache->HoldProposals) CbnFlush(Run);
  return quantity;
}

int64_t TCbnNumberPool::Take(const std::string& Type, int64_t Count) {
  if (Count < 1) Count = 1;
  TRange& r = FRanges[Type];
  if (r.End - r.Next < Count) {
    const int64_t draw = std::max(Count, r.Block);
    r.Next = NextJetonRange(Type, draw);
    r.End = r.Next + draw;
    r.Block = std::min<int64_t>(r.Block * 2, 256);
    ++Draws;
  }
  const int64_t first = r.Next;
  r.Next += Count;
  return first;
}

namespace {

int CachedDelay(TCbnRunCache::TDelays& Delays, int64_t Article, int64_t Record, double Quantity) {
  auto rule = Delays.Rules.find(Article);
  if (rule == Delays.Rules.end()) rule = Delays.Rules.emplace(Article, ArticleDelayRule(Article)).first;
  if (!rule->second.Found) return 0;
  int supplier = 0;
  if (!rule->second.Made && Record != 0) {
    auto link = Delays.SupplierLinks.find(Record);
    if (link == Delays.SupplierLinks.end()) link = Delays.SupplierLinks.emplace(Record, SupplierLinkDelay(Record)).first;
    supplier = link->second;
  }
  return ArticleDelayFor(rule->second, supplier, Quantity);
}

}  // namespace

std::shared_ptr<TCbnRunCache> NewCbnRunCache() {
  auto cache = std::make_shared<TCbnRunCache>();
  const TCbnExplosionHooks database = DatabaseExplosionHooks();
  auto trees = std::make_shared<std::map<int32_t, std::vector<TDataFields>>>();
  cache->Explosion.ArticleDelay = [delays = cache->Delays](int32_t Article, double Quantity) {
    return CachedDelay(*delays, Article, 0, Quantity);
  };
  cache->Explosion.DirectComponents = [database, trees](int32_t Nomenclature, double Quantity) {
    auto it = trees->find(Nomenclature);
    if (it == trees->end()) it = trees->emplace(Nomenclature, database.DirectComponents(Nomenclature, 1)).first;
    std::vector<TDataFields> nodes = it->second;
    for (TDataFields& node : nodes) {
      node.QtTotal *= Quantity;
      node.QtTotalNet *= Quantity;
    }
    return nodes;
  };
  return cache;
}

int CbnArticleDelay(const TCbnRunState& Run, int64_t Article, int64_t Record, double Quantity) {
  return Run.Cache ? CachedDelay(*Run.Cache->Delays, Article, Record, Quantity)
                   : GetArticleDelay(Article, Record, Quantity);
}

namespace {

void KeepStatement(TCbnRunCache& Cache, const TSqlText& Statement) {
  if (!Cache.Pending.Empty()) Cache.Pending += TSqlText::Trusted("\x01\r\n");
  Cache.Pending += Statement;
}

// The lines gathered go into the pending statements as one INSERT.
void CloseLines(TCbnRunCache& Cache) {
  if (Cache.LineRows.empty()) return;
  KeepStatement(Cache, InsertLines(LineColumns(), Cache.LineRows));
  Cache.LineRows.clear();
}

}  // namespace

void CbnSendOrKeep(const TCbnRunState& Run, const TSqlText& Statement) {
  if (!Run.Cache) {
    QueryExec(Statement);
    return;
  }
  CloseLines(*Run.Cache);
  KeepStatement(*Run.Cache, Statement);
  if (++Run.Cache->PendingCount >= 200) CbnFlush(Run);
}

void CbnKeepLines(const TCbnRunState& Run, const std::vector<TSqlText>& Rows) {
  TCbnRunCache& cache = *Run.Cache;
  cache.LineRows.insert(cache.LineRows.end(), Rows.begin(), Rows.end());
  if (cache.LineRows.size() >= 1000) CloseLines(cache);
  if (++cache.PendingCount >= 200) CbnFlush(Run);
}

void CbnFlush(const TCbnRunState& Run) {
  if (!Run.Cache) return;
  TCbnRunCache& cache = *Run.Cache;
  CloseLines(cache);
  if (!cache.Pegs.empty()) {
    // A line pegged again takes its last number, as successive updates would.
    std::map<int64_t, int64_t> pegs;
    for (const auto& [line, number] : cache.Pegs) pegs[line] = number;
    std::vector<std::vector<TSqlText>> rows;
    for (const auto& [line, number] : pegs) rows.push_back({SqlNumber(line), SqlNumber(number)});
    cache.Pegs.clear();
    KeepStatement(cache, SqlDialect(SessionEngine).UpdateRows("TBLligcomde", "CDL_ID", {"CDL_CBNIDF"}, rows));
  }
  if (cache.Pending.Empty()) return;
  const TSqlText batch = cache.Pending;
  cache.Pending = TSqlText();
  cache.PendingCount = 0;
  QueryExec(batch);
}

void CbnDeferFeasibility(const TCbnRunState& Run, int64_t Article) {
  if (!Run.Cache) {
    CalcFeasibility(Article, false, true, 0, false);
    return;
  }
  TCbnRunCache& cache = *Run.Cache;
  if (!cache.FeasibilityPendingSet.insert(Article).second) return;
  cache.FeasibilityPending.push_back(Article);
  if (cache.FeasibilityPending.size() >= 200) CbnFeasibilityFlush(Run);
}

void CbnFeasibilityFlush(const TCbnRunState& Run) {
  if (!Run.Cache || Run.Cache->FeasibilityPending.empty()) return;
  const std::vector<int64_t> articles = std::move(Run.Cache->FeasibilityPending);
  Run.Cache->FeasibilityPending.clear();
  Run.Cache->FeasibilityPendingSet.clear();
  CalcFeasibilities(articles, true);
}

int64_t CbnNumber(const TCbnRunState& Run, const std::string& Type, int64_t Count) {
  return Run.Cache ? Run.Cache->Numbers.Take(Type, Count) : NextJetonRange(Type, Count);
}

int64_t TCbnDatabaseSink::NextPeggingNumber() { return CbnNumber(FRun, "CBN"); }

void TCbnDatabaseSink::MarkPegged(int64_t Number, const std::vector<int64_t>& Ids) {
  if (Ids.empty()) return;
  // With a run cache, written with the article's other pegs in one
  // statement when its pending statements go.
  if (FRun.Cache) {
    for (int64_t id : Ids) FRun.Cache->Pegs.emplace_back(id, Number);
    if (FRun.Cache->Pegs.size() >= 500) CbnFlush(FRun);
    return;
  }
  std::vector<TSqlText> ids;
  for (int64_t id : Ids) ids.push_back(SqlNumber(id));
  QueryExec(SqlFormat("UPDATE TBLligcomde SET CDL_CBNIDF=%d WHERE CDL_ID IN (%s)", {Number, SqlJoin(ids, ",")},
                      SessionEngine));
}

double TCbnDatabaseSink::AddProposal(const TCbnProposalRequest& Request) {
  const double quantity = AddCbnProposal(FArticle, FRun, FContext, Request);
  if (FArticle.Traced) Trace(" Ajout prop. Qte " + CbnNumberText(quantity));
  return quantity;
}

int TCbnDatabaseSink::ArticleDelay(int64_t SupplierRecord, double Quantity) {
  return CbnArticleDelay(FRun, FArticle.Article, SupplierRecord, Quantity);
}

void TCbnDatabaseSink::Trace(const std::string& Line) { CbnTrace(FRun, Line); }

void CbnTrace(const TCbnRunState& Run, const std::string& Line) { CbnTraceLine(Run.TracePath, "W", Line); }

void CbnTraceLine(const std::string& File, const std::string& Mode, const std::string& Line) {
  if (File.empty()) return;
  std::ofstream out(File, (Mode == "N" ? std::ios::trunc : std::ios::app) | std::ios::binary);
  out << Line << "\r\n";
}

namespace {

// A movement-code list parameter ("(1,2,3)") as numbers.
TSqlText CodeList(const std::string& Text) {
  std::vector<TSqlText> ids;
  std::string piece;
  for (const char c : Text + ",") {
    if (c == ',' || c == '(' || c == ')' || c == ' ') {
      if (!piece.empty()) ids.push_back(SqlNumber(StrToInt64Def(piece, 0)));
      piece.clear();
    } else {
      piece += c;
    }
  }
  if (ids.empty()) ids.push_back(SqlNumber(0));
  return TSqlText::Trusted("(") + SqlJoin(ids, ",") + TSqlText::Trusted(")");
}

int DayOf(const std::string& Ymd) {
  if (Ymd.size() < 8) return 0;
  try {
    return static_cast<int>(YmdToDate(Ymd.substr(0, 8)));
  } catch (const Exception&) {
    return 0;
  }
}

// The simulated dates of the open lines of Articles (a list of numbers)
// reset, then those of the OFs made for an order line.
std::vector<TSqlText> ResetDatesStatements(const TSqlText& Articles) {
  const TSqlText view = CodeList(PAR_S["SCM_VUECBN"]);
  const auto& d = SqlDialect(SessionEngine);
  return {SqlFormat("UPDATE TBLligcomde SET CDL_DATSIM=CDL_DATNEG WHERE CDL_SCM_ID IN %s AND CDL_QTCOM>CDL_QTLIV AND "
                    "CDL_ETAT<>%d AND CDL_ETATOF<>%d AND CDL_ART_ID IN (%s) AND CDL_TYPAPPRO<>%d",
                    {view, ENUetatligcd()->GetIntVal("SOL"), ENUetatligof()->GetIntVal("S"), Articles,
                     ENUtypappro()->GetIntVal("CTM")},
                    SessionEngine),
          d.UpdateFrom(TSqlText::Trusted("FAB"),
                       TSqlText::Trusted("TBLligcomde FAB LEFT JOIN TBLligcomde CDE ON CDE.CDL_MID=FAB.CDL_CDL_MID"),
                       TSqlText::Trusted("FAB.CDL_DATSIM=CDE.CDL_DATNEG"),
                       SqlFormat("FAB.CDL_ART_ID IN (%s) AND FAB.CDL_SCM_ID=%d AND FAB.CDL_CDL_MID<>0",
                                 {Articles, PAR_I["SOF_TET"]}, SessionEngine))};
}

}  // namespace

void CbnResetSimulatedDates(const TCbnRunState& Run, const std::vector<int64_t>& Articles) {
  if (!Run.Cache || Articles.empty()) return;
  std::vector<TSqlText> ids;
  for (int64_t art : Articles) ids.push_back(SqlNumber(art));
  TSqlText batch;
  for (const TSqlText& statement : ResetDatesStatements(SqlJoin(ids, ","))) {
    if (!batch.Empty()) batch += TSqlText::Trusted("\x01\r\n");
    batch += statement;
  }
  QueryExec(batch);
  Run.Cache->DatesReset.insert(Articles.begin(), Articles.end());
}

void NetCbnArticle(TCbnArticleState& Article, const TCbnRunState& Run, const TCbnProposalContext& Context) {
  const TSqlText view = CodeList(PAR_S["SCM_VUECBN"]);
  const int64_t settled = ENUetatligcd()->GetIntVal("SOL");
  const int64_t ofSettled = ENUetatligof()->GetIntVal("S");
  const int64_t toOrder = ENUtypappro()->GetIntVal("CTM");
  // The simulated dates reset (unless with the level's), in one batch with
  // what the preparation kept.
  if (!Run.Cache || Run.Cache->DatesReset.erase(Article.Article) == 0)
    for (const TSqlText& statement : ResetDatesStatements(SqlNumber(Article.Article))) CbnSendOrKeep(Run, statement);
  CbnFlush(Run);
  const TSqlText codes = Context.MasterScheduleOnly ? SqlFormat("(%d)", {PAR_I["CBN_PDP"]}, SessionEngine) : view;
  std::unique_ptr<TKwQuery> q = QueryExec(
      "SELECT CDL_CODE, CDL_ID, CDL_DATSIM, CDL_QTCOM, CDL_QTLIV, CDL_CODEORI, CDL_SCM_ID, CDL_MID, CDL_TIE_ID, "
      "CDL_ART_IDAFF, CASE WHEN LJ1.SCM_CODE='CBN_PDP' THEN -1 ELSE LJ1.SCM_SENS END AS CDL_SENS FROM TBLligcomde "
      "LEFT JOIN TBLsyscodmov LJ1 ON LJ1.SCM_ID=CDL_SCM_ID WHERE CDL_SCM_ID IN %0:s AND CDL_QTCOM>0 AND "
      "CDL_QTCOM>CDL_QTLIV AND CDL_ETAT<>%1:d AND CDL_ETATOF<>%2:d AND CDL_ART_ID=%3:d AND CDL_TYPAPPRO<>%4:d AND "
      "(CDL_SCM_ID<>%5:d %6:s) ORDER BY CDL_DATSIM, CDL_SENS DESC, CDL_ID",
      {codes, settled, ofSettled, Article.Article, toOrder, PAR_I["VTE_CDE"],
       TSqlText::Trusted(Run.PeriodCondition)});
  std::vector<TCbnLine> lines;
  const int64_t pdp = PAR_I["CBN_PDP"], bes = PAR_I["CBN_BES"], sale = PAR_I["VTE_CDE"];
  for (int r = 0; r < q->RowCount; ++r) {
    TCbnLine l;
    const auto text = [&](const char* Column) { return q->Column(Column, r)->AsString(); };
    const auto integer = [&](const char* Column) { return StrToInt64Def(Trim(text(Column)), 0); };
    l.Id = integer("CDL_ID");
    l.Code = text("CDL_CODE");
    l.NeedDay = DayOf(Trim(text("CDL_DATSIM")));
    l.Ordered = q->Column("CDL_QTCOM", r)->AsFloat();
    l.Delivered = q->Column("CDL_QTLIV", r)->AsFloat();
    l.Sens = integer("CDL_SENS") < 0 ? -1 : 1;
    const int64_t scm = integer("CDL_SCM_ID");
    l.MasterSchedule = scm == pdp;
    l.ComponentNeed = scm == bes;
    l.SalesOrder = scm == sale;
    l.OriginCode = text("CDL_CODEORI");
    l.Link = integer("CDL_MID");
    l.ThirdParty = integer("CDL_TIE_ID");
    l.AffairArticle = integer("CDL_ART_IDAFF");
    lines.push_back(std::move(l));
  }
  TCbnDatabaseSink sink(Article, Run, Context);
  // The proposals and their needs go with the article's last request.
  struct THold {
    explicit THold(const TCbnRunState& Run) : Cache(Run.Cache.get()) {
      if (Cache) Cache->HoldProposals = true;
    }
    ~THold() {
      if (Cache) Cache->HoldProposals = false;
    }
    TCbnRunCache* Cache;
  } hold(Run);
  NetCbnLines(Article, Run, lines, sink);
  CbnFlush(Run);
}
