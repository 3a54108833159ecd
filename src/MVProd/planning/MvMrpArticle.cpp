// The preparation of one article for the MRP netting.
#include "MVProd/planning/MvMrpArticle.h"

#include <cstdarg>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "MVProd/articles/MvRoutingLines.h"
#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvCounters.h"
#include "MVProd/shell/MvNomLookups.h"
#include "MVProd/shell/MvParams.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUtyparticle();
TKwRtEnuItem* ENUofregsui();
TKwRtEnuItem* ENUmetappro();
TKwRtEnuItem* ENUetattetnom();
TKwRtEnuItem* ENUetattetgam();

namespace {

std::string TraceText(const char* Pattern, ...) {
  char buffer[512];
  va_list args;
  va_start(args, Pattern);
  std::vsnprintf(buffer, sizeof buffer, Pattern, args);
  va_end(args);
  return buffer;
}

// A light result read by row 0 and column name; empty cells read 0.
struct TFirstRow {
  explicit TFirstRow(const TSqlText& Statement) : Q(QueryExec(Statement)) {}
  bool Found() const { return Q->RowCount > 0; }
  std::string Text(const char* Column) const { return Q->Column(Column, 0)->AsString(); }
  int64_t Int(const char* Column) const { return StrToInt64Def(Trim(Text(Column)), 0); }
  double Num(const char* Column) const { return Q->Column(Column, 0)->AsFloat(); }
  std::unique_ptr<TKwQuery> Q;
};

const char* MultipleText(bool Multiple) { return Multiple ? "Multiple" : ""; }

// The supplier record of the highest rank not above Rank.
void SupplierByRank(const TCbnRunState& Run, TCbnArticleState& A, int Rank) {
  TFirstRow r(SqlTop(SqlFormat("TIA_TIE_ID, TIA_PRIX, TIA_MON_ID, TIA_UNI_IDPX, TIA_UNI_IDCO, TIA_QTDEFAUT, TIA_DELAI, "
                               "TIA_QTDEFMULT, TIA_ID, UNI_COEFMV FROM TBLtiersart LEFT JOIN TBLunite ON "
                               "UNI_ID=TIA_UNI_IDCO WHERE TIA_ART_ID=%d AND TIA_RANG<=%d ORDER BY TIA_RANG DESC",
                               {A.Article, Rank}, SessionEngine),
                     1));
  if (!r.Found()) return;
  A.Supplier = r.Int("TIA_TIE_ID");
  A.Price = r.Num("TIA_PRIX");
  A.Currency = r.Int("TIA_MON_ID");
  A.PriceUnit = r.Int("TIA_UNI_IDPX");
  A.OrderUnit = r.Int("TIA_UNI_IDCO");
  const double coefficient = r.Num("UNI_COEFMV");
  A.LotSize = r.Num("TIA_QTDEFAUT") * (coefficient != 0 ? coefficient : 1);
  if (r.Int("TIA_DELAI") > 0) A.LeadTime = static_cast<int>(r.Int("TIA_DELAI"));
  A.Multiple = Trim(r.Text("TIA_QTDEFMULT")) == "X";
  A.SupplierRecord = r.Int("TIA_ID");
  if (A.Traced)
    CbnTrace(Run, TraceText("  fiche produit rang %d trouvée : Qté Eco %g %s", Rank, A.LotSize,
                            MultipleText(A.Multiple)));
}

// The supplier of the article's latest order line of OrderCode.
void SupplierByLastOrder(const TCbnRunState& Run, TCbnArticleState& A, const char* OrderCode) {
  TFirstRow r(SqlTop(SqlFormat("CDL_TIE_ID, CDL_PRIX, CDL_MON_ID, CDL_UNI_IDPX, CDL_UNI_IDCO, TIA.TIA_QTDEFAUT, "
                               "TIA.TIA_DELAI, TIA.TIA_QTDEFMULT, TIA.TIA_ID FROM TBLligcomde LEFT JOIN TBLtiersart "
                               "TIA ON TIA.TIA_TIE_ID=CDL_TIE_ID AND TIA.TIA_ART_ID=%0:d WHERE CDL_ART_ID=%0:d AND "
                               "CDL_SCM_ID=%1:d ORDER BY CDL_DATCRE DESC, CDL_ID DESC",
                               {A.Article, PAR_I[OrderCode]}, SessionEngine),
                     1));
  if (!r.Found()) return;
  A.Supplier = r.Int("CDL_TIE_ID");
  A.Price = r.Num("CDL_PRIX");
  A.Currency = r.Int("CDL_MON_ID");
  A.PriceUnit = r.Int("CDL_UNI_IDPX");
  A.OrderUnit = r.Int("CDL_UNI_IDCO");
  A.LotSize = r.Num("TIA_QTDEFAUT");
  if (r.Int("TIA_DELAI") > 0) A.LeadTime = static_cast<int>(r.Int("TIA_DELAI"));
  A.Multiple = Trim(r.Text("TIA_QTDEFMULT")) == "X";
  A.SupplierRecord = r.Int("TIA_ID");
  if (A.Traced)
    CbnTrace(Run, TraceText("  dernière fiche produit trouvée : Qté Eco %g %s", A.LotSize, MultipleText(A.Multiple)));
}

// CBN_QTECOFAB, read once for a run that keeps a cache.
std::string EconomicQtyRule(const TCbnRunState& Run) {
  if (!Run.Cache) return GetParamSoc("CBN_QTECOFAB", "TOUT");
  if (!Run.Cache->EconomicQtyRuleRead) {
    Run.Cache->EconomicQtyRule = GetParamSoc("CBN_QTECOFAB", "TOUT");
    Run.Cache->EconomicQtyRuleRead = true;
  }
  return Run.Cache->EconomicQtyRule;
}

}  // namespace

namespace {

// The first value of column 1 for each id of column 0 in Statement's rows.
void FirstById(const TSqlText& Statement, std::map<int64_t, int64_t>& Out) {
  auto q = QueryExec(Statement);
  for (int r = 0; r < q->RowCount; ++r) {
    const int64_t id = StrToInt64Def(Trim(q->GetValues(0, r)), 0);
    const int64_t value = StrToInt64Def(Trim(q->GetValues(1, r)), 0);
    if (Out.find(id) == Out.end()) Out[id] = value;
  }
}

}  // namespace

void CbnLatestNomenclatures(const std::vector<int64_t>& Articles, std::map<int64_t, int64_t>& Out) {
  std::vector<TSqlText> ids;
  for (const int64_t art : Articles) ids.push_back(SqlNumber(art));
  const TSqlText among = ids.empty() ? TSqlText() : SqlFormat("NOT_ART_ID IN (%s) AND ", {SqlJoin(ids, ",")}, SessionEngine);
  FirstById(SqlFormat("SELECT NOT_ART_ID, NOT_ID FROM TBLtetnomenc WHERE %sNOT_DATDEB<=%s AND NOT NOT_ETAT IN(%d,%d) "
                      "AND NOT_DELETED=%s ORDER BY NOT_ART_ID, NOT_INDICE DESC",
                      {among, FormatDateTime("yyyymmdd", Date()), ENUetattetnom()->GetIntVal("B"),
                       ENUetattetnom()->GetIntVal("E"), ""},
                      SessionEngine),
            Out);
}

void CbnReadLevelLookups(const TCbnRunState& Run, const std::vector<std::pair<int64_t, int64_t>>& Articles) {
  if (!Run.Cache || PAR_B["DEBUG"]) return;
  auto& lookups = Run.Cache->Lookups;
  lookups.clear();
  if (Articles.empty()) return;
  // The article's default nomenclature, else its latest valid one.
  std::map<int64_t, int64_t> nomenclature;
  std::vector<int64_t> without;
  for (const auto& [art, byDefault] : Articles) {
    if (byDefault != 0) nomenclature[art] = byDefault;
    else without.push_back(art);
  }
  if (!without.empty()) CbnLatestNomenclatures(without, nomenclature);
  // The routing: the nomenclature's, else the article's latest, else its
  // manufacturing rule's.
  std::vector<TSqlText> headers;
  for (const auto& [art, nom] : nomenclature)
    if (nom != 0) headers.push_back(SqlNumber(nom));
  std::map<int64_t, int64_t> byHeader, routing;
  if (!headers.empty())
    FirstById(SqlFormat("SELECT NOT_ID, NOT_GAT_ID FROM TBLtetnomenc WHERE NOT_ID IN (%s)", {SqlJoin(headers, ",")},
                        SessionEngine),
              byHeader);
  std::vector<TSqlText> pending;
  for (const auto& [art, byDefault] : Articles) {
    const auto n = nomenclature.find(art);
    const int64_t nom = n == nomenclature.end() ? 0 : n->second;
    const auto h = byHeader.find(nom);
    const int64_t gat = nom != 0 && h != byHeader.end() ? h->second : 0;
    if (gat != 0) routing[art] = gat;
    else pending.push_back(SqlNumber(art));
  }
  if (!pending.empty()) {
    std::map<int64_t, int64_t> latest;
    FirstById(SqlFormat("SELECT GAT_ART_ID, GAT_ID FROM TBLtetgamme WHERE GAT_ART_ID IN (%s) AND GAT_ETAT<>%d ORDER BY "
                        "GAT_ART_ID, GAT_INDICE DESC",
                        {SqlJoin(pending, ","), ENUetattetgam()->GetIntVal("B")}, SessionEngine),
              latest);
    std::vector<TSqlText> rest;
    for (const auto& [art, byDefault] : Articles) {
      if (routing.count(art)) continue;
      const auto l = latest.find(art);
      if (l != latest.end() && l->second != 0) routing[art] = l->second;
      else rest.push_back(SqlNumber(art));
    }
    if (!rest.empty())
      FirstById(SqlFormat("SELECT ART_ID, LJ1.RFA_GAT_ID FROM TBLarticle LEFT JOIN TBLregfab AS LJ1 ON "
                          "LJ1.RFA_ID=ART_RFA_ID WHERE ART_ID IN (%s)",
                          {SqlJoin(rest, ",")}, SessionEngine),
                routing);
  }
  for (const auto& [art, byDefault] : Articles) {
    const auto n = nomenclature.find(art);
    const auto g = routing.find(art);
    lookups[art] = {n == nomenclature.end() ? 0 : n->second, g == routing.end() ? 0 : g->second};
  }
}

double GetPartnerMinStock(int64_t Article, double Default) {
  if (!MvLinkActive) return Default;
  const double sum = QueryFloat(
      "SELECT SUM(ARDSEUILMIN) FROM TBLarticle LEFT JOIN TBLlocalisat ON (LOC_SITMS & %d > 0) JOIN %s DEPOTS ON "
      "DEPOTS.DEPID=LOC_MID AND DEPOTS.TIRID IS NULL LEFT JOIN %s ARTDEPOT ON ARTDEPOT.ARTID=ART_MARTID AND "
      "ARTDEPOT.DEPID=DEPOTS.DEPID WHERE ART_ID=%d",
      {PAR_I["GP_MASKMS"], PartnerTable("DEPOTS"), PartnerTable("ARTDEPOT"), Article});
  return sum != 0 ? sum : Default;
}

void PrepareCbnArticleState(const TCbnArticleRow& Row, TCbnRunState& Run, TCbnArticleState& Article,
                            TCbnProposalContext& Context) {
  if (Run.ArticleCounter == 50) {
    if (Application) Application->ProcessMessages();
    Run.ArticleCounter = 0;
  }
  ++Run.ArticleCounter;
  TCbnArticleState& a = Article;
  a = TCbnArticleState{};
  a.Article = Row.Article;
  a.Code = Row.Code;
  a.Designation = Row.Designation;
  a.Traced = IsCbnTraced(Run.TraceCodes, Row.Code);
  const auto trace = [&](const std::string& Line) {
    if (a.Traced) CbnTrace(Run, Line);
  };
  trace(Run.ProgressLabel + Row.Code);
  trace("\r Trace " + Row.Code);
  a.SalesUnit = Row.SalesUnit;
  a.PriceUnit = a.OrderUnit = Row.SalesUnit;
  a.Family = Row.Family;
  a.MdimRecord = Row.MdimRecord;
  const std::pair<int64_t, int64_t>* lookup = nullptr;
  if (Run.Cache) {
    const auto it = Run.Cache->Lookups.find(Row.Article);
    if (it != Run.Cache->Lookups.end()) lookup = &it->second;
  }
  a.Nomenclature = lookup ? lookup->first : GetArticleNomenclature(static_cast<int32_t>(Row.Article));
  a.Minimum = GetPartnerMinStock(Row.Article, Row.Minimum);
  a.Location = Row.Location;
  const TCbnActivityPolicy policy = CbnActivityPolicy(Row.ActivityCode);
  a.Kind = policy.Kind;
  a.Made = policy.Made;
  Context = TCbnProposalContext{};
  Context.ProposalCode = PAR_I[policy.ProposalCode];
  Context.ArticleType = Row.Type;
  Context.Routing = lookup ? lookup->second
                           : GetArticleRouting(static_cast<int32_t>(Row.Article), static_cast<int32_t>(a.Nomenclature));
  Context.Explosion = Run.Cache ? Run.Cache->Explosion : DatabaseExplosionHooks();
  if (Row.Type == ENUtyparticle()->GetIntVal("FAB")) {
    a.LotSize = Row.MadeLot;
    if (RoutingValuation().GetEconomicQty && EconomicQtyRule(Run) != "RFA")
      a.LotSize = RoutingValuation().GetEconomicQty(static_cast<int32_t>(Context.Routing),
                                                    static_cast<int32_t>(Row.Article), Row.MadeLot);
    a.LeadTime = Row.MadeDelay;
    a.GroupingPeriod = Row.MadePeriod;
    a.Pegged = Row.FollowUp == ENUofregsui()->GetIntVal("02");
    trace(TraceText("Article fabriqué Qté Eco %g Délai %d Regroupement %d Stock mini %g\r", a.LotSize, a.LeadTime,
                    a.GroupingPeriod, a.Minimum));
  } else {
    a.LotSize = Row.RuleLot;
    a.LeadTime = Row.RuleDelay;
    a.GroupingPeriod = Row.RulePeriod;
    const std::string rule = Trim(Row.RuleSupplier);
    const int rank = rule.empty() ? 1 : StrToIntDef(rule, 0);
    trace(TraceText("Article acheté Qté Eco %g Délai %d Regroupement %d Rang %d %s Stock mini %g\r", a.LotSize,
                    a.LeadTime, a.GroupingPeriod, rank, rule.c_str(), a.Minimum));
    if (rank > 0)
      SupplierByRank(Run, a, rank);
    else if (rule == "D")
      SupplierByLastOrder(Run, a, policy.OrderCode);
  }
  const int64_t onOrder = ENUmetappro()->GetIntVal("CDE"), onSchedule = ENUmetappro()->GetIntVal("PDP");
  Context.MasterScheduleOnly = Row.SupplyMethod == onSchedule;
  if ((Row.SupplyMethod & (onOrder + onSchedule)) != 0) {
    a.NoStock = true;
    a.Stock = 0;
    trace("  Pas de prise en compte du stock");
    if ((Row.SupplyMethod & onSchedule) != 0) {
      a.LotSize = 0;
      a.GroupingPeriod = 0;
      trace("  Article PDP");
    }
  } else {
    a.Stock = Row.Stock;
    trace(TraceText(" Stock de départ : %g", a.Stock));
  }
}

void PrepareCbnArticle(const TCbnArticleRow& Row, TCbnRunState& Run, TCbnArticleState& Article,
                       TCbnProposalContext& Context) {
  PrepareCbnArticleState(Row, Run, Article, Context);
  QueryExec(CbnInsertLines(
      CbnStockColumns(),
      {CbnStockValues(Article, Run, Article.MdimRecord != 0 ? InsertMdimMod(Article.MdimRecord) : 0,
                      TCbnLineSession())}));
}
