// The availability and feasibility of UCODfeasibility.h.
#include "MVProd/stock/UCODfeasibility.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include "MVProd/articles/UFRMarticle.h"
#include "MVProd/orders/MvOrderServices.h"
#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvShellServices.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/stock/MvStockServices.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlDialect.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Threads.h"

TKwRtEnuItem* ENUbesfais();
TKwRtEnuItem* ENUcodeacti();
TKwRtEnuItem* ENUetatligcd();
TKwRtEnuItem* ENUetatligof();
TKwRtEnuItem* ENUflagtrt();

std::function<void()> FeasibilityLockWaitHook;

std::vector<TFeasibilityResult> PegFeasibility(double Stock, const std::vector<TFeasibilityLine>& Lines) {
  struct TPeg {
    std::string Code;  // empty: a free entry
    int64_t Id = 0;
    double Remaining = 0;
  };
  std::vector<TFeasibilityResult> out(Lines.size());
  if (Lines.empty()) return out;
  std::vector<TPeg> pegs(Lines.size() + 2);
  size_t last = 0, pending = SIZE_MAX;
  if (Stock < 0 && Lines[0].Role == TFeasibilityRole::OpeningStock) {
    pegs[1].Remaining = Stock;
    pending = 0;
  } else if (Stock > 0) {
    pegs[0] = {"STK", 0, Stock};
  }
  double projected = Stock, feasible = Stock;
  for (size_t i = 0; i < Lines.size(); ++i) {
    const TFeasibilityLine& line = Lines[i];
    TFeasibilityResult& r = out[i];
    const double q = line.Qty;
    projected += q;
    if (line.Role == TFeasibilityRole::Requirement) {
      const double before = feasible;
      feasible += q;
      r.State = feasible >= 0 ? 1 : (before > 0 ? 2 : 4);
    }
    if (line.Role == TFeasibilityRole::Requirement || line.Role == TFeasibilityRole::ProposedNeed) {
      for (size_t e = 0; e <= last && e < pegs.size(); ++e) {
        TPeg& peg = pegs[e];
        if (peg.Code.empty() || peg.Remaining <= 0) continue;
        r.Cover = peg.Code;
        r.GroupId = peg.Id;
        peg.Remaining += q;
        if (peg.Remaining < 0) {
          // The shortfall passes to the next supply, which covers the line.
          TPeg& next = pegs[e + 1];
          r.Cover = next.Code;
          r.GroupId = next.Id;
          next.Remaining += peg.Remaining;
        }
        break;
      }
    } else if (line.Role == TFeasibilityRole::Supply) {
      ++last;
      pegs[last] = {line.Code, line.Id, pegs[last].Remaining + q};
      if (pending != SIZE_MAX) {
        out[pending].GroupId = line.Id;
        pending = SIZE_MAX;
      }
    }
    r.Simulated = projected;
    r.Feasible = feasible;
  }
  return out;
}

namespace {

TSqlText FSql(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args) {
  return SqlFormat(Fmt, Args, SessionEngine);
}

bool PartnerImports(bool DoImport) {
  return DoImport && PAR_B["TAVVESK"] && MvLinkActive;
}

// The movement codes that change stock (PAR_S["SCM_EVOSTK"], "(1,2,3)"),
// as numbers: a parameter text never enters SQL.
std::vector<int64_t> EvolvingCodeIds() {
  std::vector<int64_t> ids;
  const std::string text = PAR_S["SCM_EVOSTK"];
  std::string piece;
  for (const char c : text + ",") {
    if (c == ',' || c == '(' || c == ')') {
      if (!Trim(piece).empty()) ids.push_back(StrToInt64Def(Trim(piece), 0));
      piece.clear();
    } else {
      piece += c;
    }
  }
  if (ids.empty()) ids.push_back(0);
  return ids;
}

TSqlText EvolvingCodes() {
  std::vector<TSqlText> ids;
  for (int64_t id : EvolvingCodeIds()) ids.push_back(SqlNumber(id));
  return TSqlText::Trusted("(") + SqlJoin(ids, ",") + TSqlText::Trusted(")");
}

const char* const kSummed[] = {"VTE_CDE", "SOF_RES", "CBN_BES", "CBN_OF", "SOF_TET", "ACH_CDE", "CBN_ACH", "VTE_BES"};

}  // namespace

std::string FeasibilityLockName(int64_t ArtId) {
  return "{4028353D-FB39-48DD-93AC-0BD4190CEEBF}_" + IntToStr(ArtId);
}

TFeasibilityLockSet::TFeasibilityLockSet(const std::vector<int64_t>& Articles) {
  for (int64_t art : Articles) FNames.push_back(FeasibilityLockName(art));
  if (FNames.empty()) return;
  std::string holder;
  int pause = 2;
  while (!LockStrings(FNames, holder)) {
    if (holder.empty()) return;  // a server that cannot be asked is not waited on
    if (FeasibilityLockWaitHook) FeasibilityLockWaitHook();
    Sleep(pause);
    pause = std::min(pause * 2, 200);
  }
  FHeld = true;
}

TFeasibilityLockSet::~TFeasibilityLockSet() {
  if (!FHeld) return;
  std::string holder;
  UnlockStrings(FNames, holder);
}

double CalcStock(int64_t ArtId, bool DoImport) {
  if (PartnerImports(DoImport) && StockServices().MvImportStocks) StockServices().MvImportStocks(IntToStr(ArtId));
  return QueryFloat(
      "SELECT SUM(COALESCE(STK_QTCOM,0)) FROM TBLstock WHERE STK_ART_ID=%d AND (STK_ETAT & %d) <> 0 AND "
      "(STK_SITMS & %d) > 0",
      {ArtId, PAR_I["CalcStock"], PAR_I["GP_MASKMS"]});
}

TFeasibilityFilter::TFeasibilityFilter()
    : FEvolving(EvolvingCodeIds()),
      FAlways{PAR_I["CBN_STK"], PAR_I["VTE_BES"], PAR_I["STK_PER"]},
      FSettled(ENUetatligcd()->GetIntVal("SOL")),
      FOfSettled(ENUetatligof()->GetIntVal("S")),
      FSites(PAR_I["GP_MASKMS"]) {}

bool TFeasibilityFilter::Takes(int64_t Scm, double Ordered, double Delivered, int64_t State, int64_t OfState,
                               int64_t SiteMask) const {
  const auto in = [Scm](const std::vector<int64_t>& Codes) {
    return std::find(Codes.begin(), Codes.end(), Scm) != Codes.end();
  };
  return (Ordered > Delivered || in(FAlways)) && State != FSettled && OfState != FOfSettled && in(FEvolving) &&
         (SiteMask & FSites) > 0;
}

std::vector<int64_t> TFeasibilityFilter::Codes() const { return FEvolving; }

TSqlText FeasibilityCondition() {
  return FSql(
      "(CDL_QTCOM>CDL_QTLIV OR CDL_SCM_ID IN (%d,%d,%d)) AND CDL_ETAT<>%d AND CDL_ETATOF<>%d AND CDL_SCM_ID IN %s AND "
      "((CDL_SITMS & %d) > 0)",
      {PAR_I["CBN_STK"], PAR_I["VTE_BES"], PAR_I["STK_PER"], ENUetatligcd()->GetIntVal("SOL"),
       ENUetatligof()->GetIntVal("S"), EvolvingCodes(), PAR_I["GP_MASKMS"]});
}

TFeasibilityCodes::TFeasibilityCodes()
    : Sale(PAR_I["VTE_CDE"]),
      OfNeed(PAR_I["SOF_RES"]),
      SaleNeed(PAR_I["VTE_BES"]),
      ProposedNeed(PAR_I["CBN_BES"]),
      OpeningStock(PAR_I["CBN_STK"]) {
  for (const char* code : kSummed) Summed.emplace_back(code, PAR_I[code]);
}

void TFeasibilityPass::Add(TFeasibilityLine Line, int64_t Scm, const TFeasibilityCodes& Codes) {
  if (Scm == Codes.Sale || Scm == Codes.OfNeed || Scm == Codes.SaleNeed)
    Line.Role = TFeasibilityRole::Requirement;
  else if (Scm == Codes.ProposedNeed)
    Line.Role = TFeasibilityRole::ProposedNeed;
  else if (Scm == Codes.OpeningStock)
    Line.Role = TFeasibilityRole::OpeningStock;
  for (const auto& [code, id] : Codes.Summed)
    if (Scm == id) Sums[code] += Line.Qty;
  Lines.push_back(std::move(Line));
}

double TFeasibilityPass::Projected() const { return Results.empty() ? Stock : Results.back().Simulated; }

bool TFeasibilityPass::HasSummary() const {
  const auto sum = [this](const char* Code) {
    auto it = Sums.find(Code);
    return it == Sums.end() ? 0.0 : it->second;
  };
  return sum("CBN_ACH") != 0 || sum("CBN_OF") != 0 || sum("CBN_BES") != 0;
}

int64_t FeasibilityLineFlag() { return ENUflagtrt()->GetIntVal("EVO_STK"); }

std::map<int64_t, double> FeasibilityStocks(const std::vector<int64_t>& Articles) {
  std::map<int64_t, double> stocks;
  if (Articles.empty()) return stocks;
  std::vector<TSqlText> ids;
  for (int64_t art : Articles) ids.push_back(SqlNumber(art));
  auto stock = QueryExec(FSql(
      "SELECT STK_ART_ID, SUM(COALESCE(STK_QTCOM,0)) FROM TBLstock WHERE STK_ART_ID IN (%s) AND (STK_ETAT & %d) <> 0 "
      "AND (STK_SITMS & %d) > 0 GROUP BY STK_ART_ID",
      {SqlJoin(ids, ","), PAR_I["CalcStock"], PAR_I["GP_MASKMS"]}));
  for (int r = 0; r < stock->RowCount; ++r)
    stocks[StrToInt64Def(stock->GetValues(0, r), 0)] = static_cast<double>(StrToFloatDef(stock->GetValues(1, r), 0));
  return stocks;
}

namespace {

// The statement of the open lines the pass takes, for the articles Articles
// (a list of numbers), each article's lines in the order of the pass.
TSqlText LinesSql(const TSqlText& Articles, const TSqlText& Dates, const TSqlText& Exclusion) {
  return FSql(
      "SELECT CDL_ID, (CDL_QTCOM-CDL_QTLIV)*LJ2.SCM_SENS, CDL_SCM_ID, CDL_CODE, CDL_ART_ID FROM TBLligcomde LEFT JOIN "
      "TBLsyscodmov AS LJ2 ON LJ2.SCM_ID=CDL_SCM_ID WHERE CDL_ART_ID IN (%s) AND %s%s%s ORDER BY CDL_ART_ID, "
      "CDL_DATNEG, LJ2.SCM_SENS DESC, CDL_ID",
      {Articles, FeasibilityCondition(), Dates, Exclusion});
}

// Rows [From, To) of Rows (CDL_ID, signed quantity, CDL_SCM_ID, CDL_CODE)
// as the lines of Pass, then the pass.
void TakeLines(TKwQuery& Rows, int From, int To, TFeasibilityPass& Pass) {
  const TFeasibilityCodes codes;
  for (int r = From; r < To; ++r) {
    TFeasibilityLine l;
    l.Id = StrToInt64Def(Rows.GetValues(0, r), 0);
    l.Qty = static_cast<double>(StrToFloatDef(Rows.GetValues(1, r), 0));
    l.Code = Rows.GetValues(3, r);
    Pass.Add(std::move(l), StrToInt64Def(Rows.GetValues(2, r), 0), codes);
  }
  Pass.Run();
}

// The minimum and economic quantities of the summaries of Articles.
std::map<int64_t, std::pair<double, double>> SummaryQuantities(const std::vector<TSqlText>& Articles) {
  std::map<int64_t, std::pair<double, double>> out;
  if (Articles.empty()) return out;
  auto q = QueryExec(FSql(
      "SELECT ART_ID, CASE WHEN ART_QTMIN>0 THEN ART_QTMIN ELSE RGE_QTMIN END, CASE WHEN ART_CODEACTI=%d THEN "
      "RFA_QTECO ELSE RGE_QTECO END FROM TBLarticle LEFT JOIN TBLreggest AS RGE ON RGE.RGE_ID=ART_RGE_ID LEFT JOIN "
      "TBLregfab AS RFA ON RFA_ID=ART_RFA_ID WHERE ART_ID IN (%s)",
      {ENUcodeacti()->GetIntVal("E"), SqlJoin(Articles, ",")}));
  for (int r = 0; r < q->RowCount; ++r)
    out[StrToInt64Def(q->GetValues(0, r), 0)] = {static_cast<double>(StrToFloatDef(q->GetValues(1, r), 0)),
                                                 static_cast<double>(StrToFloatDef(q->GetValues(2, r), 0))};
  return out;
}

// The summary row of Pass, as a row of SummaryInsert's values.
TSqlText SummaryRow(const TFeasibilityPass& Pass, double Minimum, double Economic) {
  auto sum = [&Pass](const char* Code) {
    auto it = Pass.Sums.find(Code);
    return it == Pass.Sums.end() ? 0.0 : it->second;
  };
  const double projected = Pass.Projected();
  return FSql("(%d, %g, %g, %g, %g, %g, %g, %g, %g, %g, %g, %g, %s, %g, %d)",
              {Pass.Article, Pass.Stock, sum("ACH_CDE"), sum("CBN_ACH"), sum("SOF_TET"), sum("CBN_OF"), sum("VTE_CDE"),
               sum("SOF_RES"), sum("CBN_BES"), projected, Minimum, Economic, Minimum >= projected ? "OK" : "Sup",
               sum("VTE_BES"), PAR_I["GP_MASKMS"]});
}

// One insert of the summary rows Rows.
TSqlText SummaryInsert(const std::vector<TSqlText>& Rows) {
  return TSqlText::Trusted(
             "INSERT INTO TBLcbnrecap (RCB_ART_ID, RCB_QTDEB, RCB_QTACHCDE, RCB_QTACHPRO, RCB_QTFABOF, RCB_QTFABPRO, "
             "RCB_QTRESVTE, RCB_QTRESBESOF, RCB_QTRESBESPR, RCB_QTFIN, RCB_QTMIN, RCB_QTECO, RCB_OK, RCB_QTBESVTE, "
             "RCB_SITMS) VALUES ") +
         SqlJoin(Rows, ", ");
}

}  // namespace

std::vector<TSqlText> FeasibilitySummaries(const std::vector<const TFeasibilityPass*>& Passes) {
  std::vector<TSqlText> summarised;
  for (const TFeasibilityPass* pass : Passes)
    if (pass->HasSummary()) summarised.push_back(SqlNumber(pass->Article));
  const auto quantities = SummaryQuantities(summarised);
  std::vector<TSqlText> inserts, rows;
  for (const TFeasibilityPass* pass : Passes)
    if (pass->HasSummary()) {
      const auto it = quantities.find(pass->Article);
      rows.push_back(SummaryRow(*pass, it == quantities.end() ? 0 : it->second.first,
                                it == quantities.end() ? 0 : it->second.second));
      if (rows.size() == 250) {
        inserts.push_back(SummaryInsert(rows));
        rows.clear();
      }
    }
  if (!rows.empty()) inserts.push_back(SummaryInsert(rows));
  return inserts;
}

namespace {

// Statements sent as one request, a few hundred at a time.
class TStatementBatch {
 public:
  void Add(const TSqlText& Statement) {
    if (!FText.Empty()) FText += TSqlText::Trusted("\x01\r\n");
    FText += Statement;
    if (++FCount == 400) Send();
  }
  void Send() {
    if (FText.Empty()) return;
    const TSqlText text = FText;
    FText = TSqlText();
    FCount = 0;
    QueryExec(text);
  }

 private:
  TSqlText FText;
  int FCount = 0;
};

// The flags of the lines of Articles (a list of numbers) cleared.
TSqlText FlagsClear(const TSqlText& Articles) {
  return FSql("UPDATE TBLligcomde SET CDL_GFLAG=CDL_GFLAG & ~%d WHERE CDL_ART_ID IN (%s) AND ((CDL_SITMS & %d) > 0)",
              {ENUflagtrt()->GetIntVal("EVO_STK"), Articles, PAR_I["GP_MASKMS"]});
}

// The results of the lines a pass took, written a few hundred lines a
// statement: the lines' values joined by their ids.
class TLineWrites {
 public:
  explicit TLineWrites(TStatementBatch& Batch) : FBatch(Batch) {}
  void Add(const TFeasibilityPass& Pass) {
    for (size_t i = 0; i < Pass.Lines.size(); ++i) {
      const TFeasibilityResult& r = Pass.Results[i];
      // A line met again takes its later values, as one statement each would.
      if (!FIds.insert(Pass.Lines[i].Id).second) {
        Flush();
        FIds.insert(Pass.Lines[i].Id);
      }
      // The cover's code is a literal: a document code never changes the statement.
      FRows.push_back({SqlNumber(Pass.Lines[i].Id), FSql("%g", {r.Simulated}), FSql("%g", {r.Feasible}),
                       FSql("%d", {r.State}), FSql("%d", {r.GroupId}), FSql("%s", {r.Cover})});
      if (FRows.size() == 250) Flush();
    }
  }
  void Flush() {
    if (FRows.empty()) return;
    FBatch.Add(SqlDialect(SessionEngine)
                   .UpdateRows("TBLligcomde", "CDL_ID", {"CDL_QTSIM", "CDL_QTFAIS", "CDL_BSFAIS", "CDL_CDL_IDGRP", "CDL_CODERESS"},
                               FRows, FSql("CDL_GFLAG=CDL_GFLAG | %d", {ENUflagtrt()->GetIntVal("EVO_STK")})));
    FRows.clear();
    FIds.clear();
  }

 private:
  TStatementBatch& FBatch;
  std::vector<std::vector<TSqlText>> FRows;
  std::set<int64_t> FIds;
};

}  // namespace

double CalcFeasibility(int64_t ArtId, bool DoImport, bool WriteSummary, double Horizon, bool ExcludeOfOrigins) {
  const TFeasibilityLockSet lock({ArtId});
  const std::string id = IntToStr(ArtId);
  if (PartnerImports(DoImport)) {
    if (ShellServices().MvImportThirdParties) ShellServices().MvImportThirdParties("A", "T");
    if (StockServices().MvImportSales) StockServices().MvImportSales(id);
    if (StockServices().MvImportPurchases) StockServices().MvImportPurchases(id);
  }
  const int64_t sites = PAR_I["GP_MASKMS"];
  TFeasibilityPass pass;
  pass.Article = ArtId;
  pass.Stock = CalcStock(ArtId, DoImport);

  const int64_t sol = ENUetatligcd()->GetIntVal("SOL"), closedOf = ENUetatligof()->GetIntVal("S");
  TSqlText dates, exclusion;
  if (Horizon != 0) dates = FSql(" AND CDL_DATNEG<=%s", {FormatDateTime("yyyymmdd", Horizon)});
  if (ExcludeOfOrigins) {
    auto pairs = QueryExec(FSql(
        "SELECT OOF.CDL_ID, ORI.CDL_ID FROM TBLligcomde AS OOF JOIN TBLligcomde AS ORI ON "
        "OOF.CDL_ART_ID=ORI.CDL_ART_ID AND OOF.CDL_CODEORI=ORI.CDL_CODE WHERE OOF.CDL_ART_ID=%d AND "
        "(OOF.CDL_QTCOM>OOF.CDL_QTLIV) AND OOF.CDL_ETAT<>%d AND OOF.CDL_ETATOF<>%d AND OOF.CDL_SCM_ID=%d AND "
        "((OOF.CDL_SITMS & %d) > 0)",
        {ArtId, sol, closedOf, PAR_I["SOF_TET"], sites}));
    TSqlText ids;
    for (int r = 0; r < pairs->RowCount; ++r)
      for (int c = 0; c < 2; ++c)
        ids += (ids.Empty() ? TSqlText() : TSqlText::Trusted(",")) +
               SqlNumber(StrToInt64Def(pairs->GetValues(c, r), 0));
    if (!ids.Empty()) exclusion = TSqlText::Trusted(" AND CDL_ID NOT IN (") + ids + TSqlText::Trusted(")");
  }
  auto rows = QueryExec(LinesSql(SqlNumber(ArtId), dates, exclusion));
  TakeLines(*rows, 0, rows->RowCount, pass);

  // The summary goes first in the batch of the writes, so that it is
  // written even when a line's write fails.
  TStatementBatch batch;
  if (WriteSummary && pass.HasSummary()) {
    const auto quantities = SummaryQuantities({SqlNumber(ArtId)});
    const auto it = quantities.find(ArtId);
    batch.Add(SummaryInsert({SummaryRow(pass, it == quantities.end() ? 0 : it->second.first,
                                        it == quantities.end() ? 0 : it->second.second)}));
  }
  batch.Add(FlagsClear(SqlNumber(ArtId)));
  TLineWrites writes(batch);
  writes.Add(pass);
  writes.Flush();
  batch.Send();
  return pass.Stock;
}

std::map<int64_t, double> CalcFeasibilities(const std::vector<int64_t>& Articles, bool WriteSummary) {
  std::map<int64_t, double> started;
  if (Articles.empty()) return started;
  std::vector<int64_t> articles;
  std::vector<TSqlText> ids;
  std::set<int64_t> seen;
  for (int64_t art : Articles) {
    if (!seen.insert(art).second) continue;
    articles.push_back(art);
    ids.push_back(SqlNumber(art));
  }
  // Every article's lock, taken in one request and held until the lines
  // are written.
  const TFeasibilityLockSet locks(articles);
  const TSqlText list = SqlJoin(ids, ",");
  const std::map<int64_t, double> stocks = FeasibilityStocks(articles);

  // The lines of all the articles, in article order; each article's pass.
  auto rows = QueryExec(LinesSql(list, TSqlText(), TSqlText()));
  std::map<int64_t, std::pair<int, int>> spans;
  for (int r = 0; r < rows->RowCount;) {
    const int64_t art = StrToInt64Def(rows->GetValues(4, r), 0);
    int end = r + 1;
    while (end < rows->RowCount && StrToInt64Def(rows->GetValues(4, end), 0) == art) ++end;
    spans[art] = {r, end};
    r = end;
  }
  std::vector<TFeasibilityPass> passes(articles.size());
  for (size_t i = 0; i < articles.size(); ++i) {
    TFeasibilityPass& pass = passes[i];
    pass.Article = articles[i];
    const auto s = stocks.find(pass.Article);
    pass.Stock = s == stocks.end() ? 0 : s->second;
    started[pass.Article] = pass.Stock;
    const auto span = spans.find(pass.Article);
    if (span != spans.end()) TakeLines(*rows, span->second.first, span->second.second, pass);
    else pass.Run();
  }
  // The summaries first, then every article's flags cleared in one
  // statement, then the lines taken.
  TStatementBatch batch;
  if (WriteSummary) {
    std::vector<const TFeasibilityPass*> all;
    for (const TFeasibilityPass& pass : passes) all.push_back(&pass);
    for (const TSqlText& insert : FeasibilitySummaries(all)) batch.Add(insert);
  }
  batch.Add(FlagsClear(list));
  TLineWrites writes(batch);
  for (const TFeasibilityPass& pass : passes) writes.Add(pass);
  writes.Flush();
  batch.Send();
  return started;
}

namespace {

struct TFeasibilityRegistrar {
  TFeasibilityRegistrar() {
    OrderServices().CalcFeasibility.Fill(CalcFeasibility);
    // The article file's "Calcul": partner refresh on, no summary, no date
    // limit, every origin.
    ArticleStockEvolution() = [](int64_t ArtId) { return CalcFeasibility(ArtId, true, false, 0, false); };
  }
} FeasibilityRegistrar;

}  // namespace
