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

std::vector<int64_t> CbnViewedCodeIds() {
  std::vector<int64_t> codes;
  std::string piece;
  for (const char c : PAR_S["SCM_VUECBN"] + ",") {
    if (c >= '0' && c <= '9') {
      piece += c;
    } else if (!piece.empty()) {
      codes.push_back(StrToInt64Def(piece, 0));
      piece.clear();
    }
  }
  return codes;
}

namespace {

std::string Ymd(int Day) { return CbnDayText(Day); }

int64_t MdimCopy(int64_t Record) { return Record != 0 ? InsertMdimMod(Record) : 0; }


// The columns of a component need, of a proposal and of a STOCK line.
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
const std::vector<std::string> kStockColumns = {"CDL_CODE",   "CDL_CDT_ID", "CDL_ART_ID", "CDL_MDM_ID", "CDL_UNI_IDCO",
                                                "CDL_UNI_IDPX", "CDL_NOT_ID", "CDL_SCM_ID", "CDL_QTCOM",  "CDL_DATCRE",
                                                "CDL_DESI",   "CDL_DATNEG", "CDL_DATSIM", "CDL_GFLAG",  "CDL_SOC_ID"};

TSqlText ColumnList(const std::vector<std::string>& Columns) {
  std::vector<TSqlText> names;
  for (const std::string& c : Columns) names.push_back(SqlIdent(c));
  return TSqlText::Trusted("(") + SqlJoin(names, ", ") + TSqlText::Trusted(")");
}

TSqlText Value(const TSqlArg& Arg) { return SqlFormat("%s", {Arg}, SessionEngine); }

TSqlText RowOf(const std::vector<TSqlArg>& Values) {
  std::vector<TSqlText> row;
  row.reserve(Values.size());
  for (const TSqlArg& v : Values) row.push_back(Value(v));
  return TSqlText::Trusted("(") + SqlJoin(row, ", ") + TSqlText::Trusted(")");
}

}  // namespace

TCbnLineSession::TCbnLineSession()
    : Company(PAR_I["MV_ETAB_USR"]),
      Site(PAR_I["GP_SITID"]),
      Mask(PAR_I["GP_MASKSIT"]),
      NeedCode(PAR_I["CBN_BES"]),
      StockCode(PAR_I["CBN_STK"]),
      OnStock(ENUmetdestk()->GetIntVal("S")),
      MadeType(ENUtyparticle()->GetIntVal("FAB")),
      Firm(ENUetatligcd()->GetIntVal("FER")),
      Settled(ENUetatligcd()->GetIntVal("SOL")) {}

const std::vector<std::string>& CbnNeedColumns() { return kNeedColumns; }
const std::vector<std::string>& CbnProposalColumns() { return kProposalColumns; }
const std::vector<std::string>& CbnStockColumns() { return kStockColumns; }

TSqlText CbnInsertLines(const std::vector<std::string>& Columns, const std::vector<std::vector<TSqlArg>>& Rows) {
  std::vector<TSqlText> rows;
  rows.reserve(Rows.size());
  for (const std::vector<TSqlArg>& r : Rows) rows.push_back(RowOf(r));
  return TSqlText::Trusted("INSERT INTO TBLligcomde ") + ColumnList(Columns) + TSqlText::Trusted(" VALUES ") +
         SqlJoin(rows, ", ");
}

TCbnNeedLine CbnNeedLine(const TCbnArticleState& Article, const TCbnProposalContext& Context,
                         const TCbnProposalPlan& Plan, const TCbnComponentNeed& Need,
                         const TCbnProposalRequest& Request, const TCbnLineSession& Session) {
  const TDataFields& n = Need.Node;
  const bool onStock = n.MetDestk == Session.OnStock;
  TCbnNeedLine l;
  l.Article = n.ArtId;
  l.Tracab = n.Tracab;
  l.Conso = n.RgeConso;
  l.Destock = n.RgeDestock;
  l.SubNomenclature = n.NotIdIndi;
  l.Mdim = n.MdmId;
  l.Rounding = n.Arro;
  l.Unit = n.UniId;
  l.Supplier = Context.ArticleType == Session.MadeType ? 0 : Article.Supplier;
  l.Brand = n.ArmId;
  l.RoutingLine = n.GalId;
  l.NomenclatureLine = n.NolId;
  l.State = onStock ? Session.Firm : Session.Settled;
  l.AffairArticle = Request.AffairArticle;
  l.Neutralised = n.NotBVal;
  l.Quantity = Need.Quantity;
  l.Settled = onStock ? 0.0 : Need.Quantity;
  l.Day = Plan.Day - Plan.Lead - Need.ExtraDays;
  l.Designation = CbnLineText(n.ArtDesi);
  l.OriginCode = Request.OriginCode;
  return l;
}

std::vector<TSqlArg> CbnNeedValues(const TCbnNeedLine& Need, const TCbnRunState& Run, int64_t Pegging, int64_t Code,
                                   int64_t Mdim, const TCbnLineSession& Session) {
  const TCbnLineSession& site = Session;
  const std::string date = Ymd(Need.Day);
  return {Run.Header, Pegging, Need.Article, Need.Tracab, Need.Conso, Need.Destock, Need.SubNomenclature, Mdim,
          "BES" + ZG(Code, 7, '0'), Need.Quantity, Need.Rounding, Need.Designation, Need.Unit, Need.Unit,
          Need.Neutralised ? "X" : "", Need.Supplier, Session.NeedCode, site.Company, site.Site, site.Mask, date,
          date, Ymd(Run.Today), Need.Brand, Need.RoutingLine, Need.NomenclatureLine, Need.State, Need.Settled,
          Need.AffairArticle, Need.OriginCode};
}

std::vector<TSqlArg> CbnProposalValues(const TCbnArticleState& Article, const TCbnRunState& Run,
                                       const TCbnProposalContext& Context, const TCbnProposalPlan& Plan,
                                       const TCbnProposalRequest& Request, int64_t Components, int64_t Code,
                                       int64_t Mdim, const TCbnLineSession& Session) {
  const TCbnLineSession& site = Session;
  const bool manufacturing = Article.Kind == TCbnProposalKind::Manufacturing;
  const int64_t unitPrice = Article.PriceUnit != 0 ? Article.PriceUnit : Article.SalesUnit;
  const int64_t unitOrder = Article.OrderUnit != 0 ? Article.OrderUnit : Article.SalesUnit;
  const std::string needDay = Ymd(Plan.Day);
  return {Run.Header, Request.PeggingNumber, Components, Article.Article, Article.Nomenclature, Mdim,
          "PRO" + ZG(Code, 7, '0'), Request.OriginCode, CbnLineText(Article.Designation), Plan.Quantity,
          Plan.Quantity, Context.ProposalCode, manufacturing ? Request.ThirdParty : Article.Supplier, site.Company,
          site.Site, site.Mask, Article.Price, Article.Currency, unitPrice, unitOrder, needDay, needDay, Ymd(Run.Today),
          Request.Covered ? "X" : "", Request.Link, int64_t{Plan.Lead}, Request.Link, Article.Family,
          Request.AffairArticle, Context.Routing, manufacturing ? Article.Location : 0,
          // The start the run's dating gives it (the lead time, else the
          // article's own): that pass then rewrites only the lines it moves.
          Ymd(Plan.Day - Plan.StartDelay)};
}

std::vector<TSqlArg> CbnStockValues(const TCbnArticleState& Article, const TCbnRunState& Run, int64_t Mdim,
                                    const TCbnLineSession& Session) {
  return {"STOCK",
          Run.Header,
          Article.Article,
          Mdim,
          Article.SalesUnit,
          Article.SalesUnit,
          Article.Nomenclature,
          Session.StockCode,
          Article.Stock,
          CbnDayText(Run.Today),
          CbnLineText(Article.Designation),
          "",
          "",
          int64_t{1},
          Session.Company};
}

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

TCbnProposalPlan PlanCbnProposal(const TCbnArticleState& Article, const TCbnRunState& Run,
                                 const TCbnProposalContext& Context, const TCbnProposalRequest& Request) {
  TCbnProposalPlan plan;
  plan.Quantity = SizeCbnLot(Request.Quantity, Article.LotSize, Article.Multiple);
  plan.Lead = CbnArticleDelay(Run, Article.Article, Article.SupplierRecord, plan.Quantity);
  plan.Day = Request.NeedDay - Request.Offset;
  plan.StartDelay = plan.Lead != 0 ? plan.Lead : CbnArticleDelay(Run, Article.Article, 0, plan.Quantity);
  if (!Request.Covered && Article.Made)
    PlanProposalComponents(static_cast<int32_t>(Article.Nomenclature), 0, plan.Quantity, Context.Explosion,
                           plan.Needs);
  return plan;
}

double AddCbnProposal(const TCbnArticleState& Article, const TCbnRunState& Run, const TCbnProposalContext& Context,
                      const TCbnProposalRequest& Request) {
  const TCbnProposalPlan plan = PlanCbnProposal(Article, Run, Context, Request);
  const TCbnLineSession session;
  int64_t pegging = 0;
  TSqlText batch;
  if (!plan.Needs.empty()) {
    pegging = CbnNumber(Run, "CBN");
    const int64_t first = CbnNumber(Run, "BES", static_cast<int64_t>(plan.Needs.size()));
    std::vector<std::vector<TSqlArg>> rows;
    for (size_t i = 0; i < plan.Needs.size(); ++i)
      rows.push_back(CbnNeedValues(CbnNeedLine(Article, Context, plan, plan.Needs[i], Request, session), Run, pegging,
                                   first + static_cast<int64_t>(i), MdimCopy(plan.Needs[i].Node.MdmId), session));
    batch = CbnInsertLines(kNeedColumns, rows) + TSqlText::Trusted("\x01\r\n");
  }
  batch += CbnInsertLines(kProposalColumns, {CbnProposalValues(Article, Run, Context, plan, Request, pegging,
                                                               CbnNumber(Run, "PRO"), MdimCopy(Article.MdimRecord),
                                                               session)});
  QueryExec(batch);
  return plan.Quantity;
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

int64_t CbnNumber(const TCbnRunState& Run, const std::string& Type, int64_t Count) {
  return Run.Cache ? Run.Cache->Numbers.Take(Type, Count) : NextJetonRange(Type, Count);
}

int64_t TCbnDatabaseSink::NextPeggingNumber() { return CbnNumber(FRun, "CBN"); }

void TCbnDatabaseSink::MarkPegged(int64_t Number, const std::vector<int64_t>& Ids) {
  if (Ids.empty()) return;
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

// The simulated dates of the open lines of Article reset to their need
// dates, then those of the OFs made for an order line set to the line's.
std::vector<TSqlText> ResetDatesStatements(int64_t Article) {
  const TSqlText view = CodeList(PAR_S["SCM_VUECBN"]);
  const auto& d = SqlDialect(SessionEngine);
  return {SqlFormat("UPDATE TBLligcomde SET CDL_DATSIM=CDL_DATNEG WHERE CDL_SCM_ID IN %s AND CDL_QTCOM>CDL_QTLIV AND "
                    "CDL_ETAT<>%d AND CDL_ETATOF<>%d AND CDL_ART_ID=%d AND CDL_TYPAPPRO<>%d",
                    {view, ENUetatligcd()->GetIntVal("SOL"), ENUetatligof()->GetIntVal("S"), Article,
                     ENUtypappro()->GetIntVal("CTM")},
                    SessionEngine),
          d.UpdateFrom(TSqlText::Trusted("FAB"),
                       TSqlText::Trusted("TBLligcomde FAB LEFT JOIN TBLligcomde CDE ON CDE.CDL_MID=FAB.CDL_CDL_MID"),
                       TSqlText::Trusted("FAB.CDL_DATSIM=CDE.CDL_DATNEG"),
                       SqlFormat("FAB.CDL_ART_ID=%d AND FAB.CDL_SCM_ID=%d AND FAB.CDL_CDL_MID<>0",
                                 {Article, PAR_I["SOF_TET"]}, SessionEngine))};
}

}  // namespace

void NetCbnArticle(TCbnArticleState& Article, const TCbnRunState& Run, const TCbnProposalContext& Context) {
  const TSqlText view = CodeList(PAR_S["SCM_VUECBN"]);
  const int64_t settled = ENUetatligcd()->GetIntVal("SOL");
  const int64_t ofSettled = ENUetatligof()->GetIntVal("S");
  const int64_t toOrder = ENUtypappro()->GetIntVal("CTM");
  // The simulated dates reset, in one batch.
  TSqlText reset;
  for (const TSqlText& statement : ResetDatesStatements(Article.Article)) {
    if (!reset.Empty()) reset += TSqlText::Trusted("\x01\r\n");
    reset += statement;
  }
  QueryExec(reset);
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
    l.NeedDay = CbnDayOf(text("CDL_DATSIM"));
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
  NetCbnLines(Article, Run, lines, sink);
}
