// The availability and feasibility of UCODfeasibility.h.
#include "MVProd/stock/UCODfeasibility.h"

#include <algorithm>
#include <map>

#include "MVProd/articles/UFRMarticle.h"
#include "MVProd/orders/MvOrderServices.h"
#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvShellServices.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/stock/MvStockServices.h"
#include "TavVcl/foundation/KwParams.h"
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
TSqlText EvolvingCodes() {
  std::vector<TSqlText> ids;
  const std::string text = PAR_S["SCM_EVOSTK"];
  std::string piece;
  for (const char c : text + ",") {
    if (c == ',' || c == '(' || c == ')') {
      if (!Trim(piece).empty()) ids.push_back(SqlNumber(StrToInt64Def(Trim(piece), 0)));
      piece.clear();
    } else {
      piece += c;
    }
  }
  if (ids.empty()) ids.push_back(SqlNumber(0));
  TSqlText out;
  for (size_t i = 0; i < ids.size(); ++i) out += (i == 0 ? TSqlText() : TSqlText::Trusted(",")) + ids[i];
  return TSqlText::Trusted("(") + out + TSqlText::Trusted(")");
}

// Holds the article's feasibility lock, waiting with a growing pause for
// another session that holds it; released however the pass ends.
class TFeasibilityLock {
 public:
  explicit TFeasibilityLock(int64_t ArtId) : FName(FeasibilityLockName(ArtId)) {
    std::string holder;
    int pause = 2;
    while (!LockString(FName, holder)) {
      if (holder.empty()) return;  // a server that cannot be asked is not waited on
      if (FeasibilityLockWaitHook) FeasibilityLockWaitHook();
      Sleep(pause);
      pause = std::min(pause * 2, 200);
    }
    FHeld = true;
  }
  ~TFeasibilityLock() {
    if (!FHeld) return;
    std::string holder;
    UnlockString(FName, holder);
  }
  TFeasibilityLock(const TFeasibilityLock&) = delete;
  TFeasibilityLock& operator=(const TFeasibilityLock&) = delete;

 private:
  std::string FName;
  bool FHeld = false;
};

}  // namespace

std::string FeasibilityLockName(int64_t ArtId) {
  return "{4028353D-FB39-48DD-93AC-0BD4190CEEBF}_" + IntToStr(ArtId);
}

double CalcStock(int64_t ArtId, bool DoImport) {
  if (PartnerImports(DoImport) && StockServices().MvImportStocks) StockServices().MvImportStocks(IntToStr(ArtId));
  return QueryFloat(
      "SELECT SUM(COALESCE(STK_QTCOM,0)) FROM TBLstock WHERE STK_ART_ID=%d AND (STK_ETAT & %d) <> 0 AND "
      "(STK_SITMS & %d) > 0",
      {ArtId, PAR_I["CalcStock"], PAR_I["GP_MASKMS"]});
}

double CalcFeasibility(int64_t ArtId, bool DoImport, bool WriteSummary, double Horizon, bool ExcludeOfOrigins) {
  TFeasibilityLock lock(ArtId);
  const std::string id = IntToStr(ArtId);
  if (PartnerImports(DoImport)) {
    if (ShellServices().MvImportThirdParties) ShellServices().MvImportThirdParties("A", "T");
    if (StockServices().MvImportSales) StockServices().MvImportSales(id);
    if (StockServices().MvImportPurchases) StockServices().MvImportPurchases(id);
  }
  const int64_t sites = PAR_I["GP_MASKMS"];
  const int64_t evoStk = ENUflagtrt()->GetIntVal("EVO_STK");
  QueryExec(FSql("UPDATE TBLligcomde SET CDL_GFLAG=CDL_GFLAG & ~%d WHERE CDL_ART_ID=%d AND ((CDL_SITMS & %d) > 0)",
                 {evoStk, ArtId, sites}));
  const double stock = CalcStock(ArtId, DoImport);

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
  auto rows = QueryExec(FSql(
      "SELECT CDL_ID, (CDL_QTCOM-CDL_QTLIV)*LJ2.SCM_SENS, CDL_SCM_ID, CDL_CODE FROM TBLligcomde LEFT JOIN "
      "TBLsyscodmov AS LJ2 ON LJ2.SCM_ID=CDL_SCM_ID WHERE CDL_ART_ID=%d AND (CDL_QTCOM>CDL_QTLIV OR CDL_SCM_ID IN "
      "(%d,%d,%d)) AND CDL_ETAT<>%d AND CDL_ETATOF<>%d AND CDL_SCM_ID IN %s%s AND ((CDL_SITMS & %d) > 0)%s ORDER BY "
      "CDL_DATNEG, LJ2.SCM_SENS DESC, CDL_ID",
      {ArtId, PAR_I["CBN_STK"], PAR_I["VTE_BES"], PAR_I["STK_PER"], sol, closedOf, EvolvingCodes(), dates, sites,
       exclusion}));

  // The sums of the summary by code.
  const char* summed[] = {"VTE_CDE", "SOF_RES", "CBN_BES", "CBN_OF", "SOF_TET", "ACH_CDE", "CBN_ACH", "VTE_BES"};
  std::map<std::string, double> sums;
  std::vector<TFeasibilityLine> lines;
  for (int r = 0; r < rows->RowCount; ++r) {
    TFeasibilityLine l;
    l.Id = StrToInt64Def(rows->GetValues(0, r), 0);
    l.Qty = static_cast<double>(StrToFloatDef(rows->GetValues(1, r), 0));
    const int64_t scm = StrToInt64Def(rows->GetValues(2, r), 0);
    l.Code = rows->GetValues(3, r);
    if (scm == PAR_I["VTE_CDE"] || scm == PAR_I["SOF_RES"] || scm == PAR_I["VTE_BES"])
      l.Role = TFeasibilityRole::Requirement;
    else if (scm == PAR_I["CBN_BES"])
      l.Role = TFeasibilityRole::ProposedNeed;
    else if (scm == PAR_I["CBN_STK"])
      l.Role = TFeasibilityRole::OpeningStock;
    for (const char* code : summed)
      if (scm == PAR_I[code]) sums[code] += l.Qty;
    lines.push_back(l);
  }
  const std::vector<TFeasibilityResult> results = PegFeasibility(stock, lines);
  const double projected = results.empty() ? stock : results.back().Simulated;

  auto summary = [&]() {
    if (!WriteSummary || (sums["CBN_ACH"] == 0 && sums["CBN_OF"] == 0 && sums["CBN_BES"] == 0)) return;
    const double minimum = QueryFloat(
        "SELECT CASE WHEN ART_QTMIN>0 THEN ART_QTMIN ELSE RGE_QTMIN END FROM TBLarticle LEFT JOIN TBLreggest AS RGE "
        "ON RGE.RGE_ID=ART_RGE_ID WHERE ART_ID=%d",
        {ArtId});
    const double economic = QueryFloat(
        "SELECT CASE WHEN ART_CODEACTI=%d THEN RFA_QTECO ELSE RGE_QTECO END FROM TBLarticle LEFT JOIN TBLreggest AS "
        "RGE ON RGE.RGE_ID=ART_RGE_ID LEFT JOIN TBLregfab AS RFA ON RFA_ID=ART_RFA_ID WHERE ART_ID=%d",
        {ENUcodeacti()->GetIntVal("E"), ArtId});
    QueryExec(FSql(
        "INSERT INTO TBLcbnrecap (RCB_ART_ID, RCB_QTDEB, RCB_QTACHCDE, RCB_QTACHPRO, RCB_QTFABOF, RCB_QTFABPRO, "
        "RCB_QTRESVTE, RCB_QTRESBESOF, RCB_QTRESBESPR, RCB_QTFIN, RCB_QTMIN, RCB_QTECO, RCB_OK, RCB_QTBESVTE, "
        "RCB_SITMS) VALUES (%d, %g, %g, %g, %g, %g, %g, %g, %g, %g, %g, %g, %s, %g, %d)",
        {ArtId, stock, sums["ACH_CDE"], sums["CBN_ACH"], sums["SOF_TET"], sums["CBN_OF"], sums["VTE_CDE"],
         sums["SOF_RES"], sums["CBN_BES"], projected, minimum, economic, minimum >= projected ? "OK" : "Sup",
         sums["VTE_BES"], sites}));
  };
  try {
    for (size_t i = 0; i < lines.size(); ++i) {
      const TFeasibilityResult& r = results[i];
      // The cover's code is a literal: a document code never changes the statement.
      QueryExec(FSql("UPDATE TBLligcomde SET CDL_QTSIM=%g, CDL_QTFAIS=%g, CDL_BSFAIS=%d, CDL_GFLAG=CDL_GFLAG | %d, "
                     "CDL_CDL_IDGRP=%d, CDL_CODERESS=%s WHERE CDL_ID=%d",
                     {r.Simulated, r.Feasible, r.State, evoStk, r.GroupId, r.Cover, lines[i].Id}));
    }
  } catch (...) {
    summary();
    throw;
  }
  summary();
  return stock;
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
