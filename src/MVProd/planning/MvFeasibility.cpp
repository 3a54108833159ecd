// The feasibility test's level walk and projected stock.
#include "MVProd/planning/MvFeasibility.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "MVProd/manufacturing/MvOFCreate.h"
#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvNomExplode.h"
#include "MVProd/shell/MvNomLookups.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/shell/MvUtils.h"
#include "MVProd/stock/UCODfeasibility.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwScheduler.h"
#include "platform/gui/ComCtrls.h"
#include "platform/rtl/Exceptions.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUetatligcd();
TKwRtEnuItem* ENUetatligof();
TKwRtEnuItem* ENUtyparticle();

namespace {

struct TWalk {
  const std::vector<TFeasibilityNode>& Nodes;
  const std::function<double(int64_t)>& Stock;
  const std::function<double(int64_t, TDateTime)>& Projected;
  std::vector<TFeasibilityRow> Rows;
  size_t P = 0;

  void Level(int L, TDateTime D, double Q) {
    while (P < Nodes.size()) {
      const TFeasibilityNode& r = Nodes[P];
      const double stock = Stock(r.Article);
      const double sim = Projected(r.Article, D);
      const double need = (r.Lot != 0 ? Q * r.Coefficient / r.Lot : Q * r.Coefficient) + r.Fixed;
      Rows.push_back({r.Level + 1, r.Article, r.Unit, need, sim, stock, D});
      if (++P >= Nodes.size()) return;
      const TFeasibilityNode& s = Nodes[P];
      if (need > sim && s.Level > L) Level(L + 1, D - s.Delay, need - sim);
      while (P < Nodes.size() && Nodes[P].Level > L) ++P;
      if (P >= Nodes.size() || Nodes[P].Level < L) return;
    }
  }
};

}  // namespace

std::vector<TFeasibilityRow> FeasibilityWalk(const std::vector<TFeasibilityNode>& Nodes, TDateTime Date,
                                             double Quantity, const std::function<double(int64_t)>& Stock,
                                             const std::function<double(int64_t, TDateTime)>& Projected) {
  TWalk walk{Nodes, Stock, Projected, {}, 0};
  walk.Level(-1, Date, Quantity);
  return walk.Rows;
}

namespace {

// The projected stock of each of Asked (article, date) as ProjectedStockAt
// gives it, read in two statements at most for all of them.
std::map<std::pair<int64_t, TDateTime>, double> ProjectedStocks(
    const std::vector<std::pair<int64_t, TDateTime>>& Asked, bool ExcludeSalesOFs) {
  std::map<std::pair<int64_t, TDateTime>, double> out;
  if (Asked.empty()) return out;
  for (const auto& a : Asked) out[a] = 0;
  std::set<int64_t> articles;
  TDateTime last = 0;
  for (const auto& a : Asked) {
    articles.insert(a.first);
    last = std::max(last, a.second);
  }
  std::vector<TSqlText> artIds;
  for (int64_t a : articles) artIds.push_back(SqlFormat("%d", {a}, SessionEngine));
  const TSqlText artList = SqlJoin(artIds, ",");
  const int64_t balanced = ENUetatligcd()->GetIntVal("SOL");
  TSqlText exclusion;
  if (ExcludeSalesOFs) {
    // The open OFs of an article made from one of its own lines, and those
    // lines: ids of the article's own lines, so one list serves them all.
    std::vector<TSqlText> ids;
    TKwCustomQuery q(nullptr);
    q.OpenQuery(SqlFormat(
        "SELECT OOF.CDL_ID AS OFID, ORI.CDL_ID AS ORIID FROM TBLligcomde AS OOF JOIN TBLligcomde AS ORI ON "
        "OOF.CDL_ART_ID=ORI.CDL_ART_ID AND OOF.CDL_CODEORI=ORI.CDL_CODE WHERE OOF.CDL_ART_ID IN (%s) AND "
        "(OOF.CDL_QTCOM>OOF.CDL_QTLIV) AND OOF.CDL_ETAT<>%d AND OOF.CDL_ETATOF<>%d AND OOF.CDL_SCM_ID=%d AND "
        "((OOF.CDL_SITMS & %d) > 0)",
        {artList, balanced, ENUetatligof()->GetIntVal("S"), PAR_I["SOF_TET"], PAR_I["GP_MASKMS"]}, SessionEngine));
    for (int r = 1; r <= q.GetReccount(); ++r) {
      q.Go(r);
      ids.push_back(SqlFormat("%d", {FieldInt(q, "OFID")}, SessionEngine));
      ids.push_back(SqlFormat("%d", {FieldInt(q, "ORIID")}, SessionEngine));
    }
    if (!ids.empty()) exclusion = SqlFormat("AND CDL_ID NOT IN(%s)", {SqlJoin(ids, ",")}, SessionEngine);
  }
  // SCM_EVOSTK: the parenthesised list of the stock-evolution movement ids.
  std::vector<TSqlText> codes;
  const std::string list = PAR_S["SCM_EVOSTK"];
  std::string digits;
  for (char c : list + ",")
    if (c >= '0' && c <= '9') {
      digits += c;
    } else if (!digits.empty()) {
      codes.push_back(SqlFormat("%d", {std::stoll(digits)}, SessionEngine));
      digits.clear();
    }
  if (codes.empty()) return out;
  // Each article's open lines up to the latest date asked, in the order
  // whose first row dated on or before a date gives its stock.
  TKwCustomQuery q(nullptr);
  q.OpenQuery(SqlFormat(
      "SELECT CDL_ID, CDL_ART_ID, CDL_DATNEG, CDL_QTSIM FROM TBLligcomde LEFT JOIN TBLsyscodmov ON SCM_ID=CDL_SCM_ID "
      "WHERE CDL_ART_ID IN (%s) AND CDL_DATNEG<=%s AND CDL_QTCOM>CDL_QTLIV AND CDL_ETAT<>%d AND CDL_SCM_ID IN (%s) %s "
      "ORDER BY CDL_ART_ID, CDL_DATNEG DESC, SCM_SENS, CDL_ID",
      {artList, FormatDateTime("yyyymmdd", last), balanced, SqlJoin(codes, ","), exclusion}, SessionEngine));
  std::map<int64_t, std::vector<std::pair<TDateTime, double>>> lines;
  for (int r = 1; r <= q.GetReccount(); ++r) {
    q.Go(r);
    lines[FieldInt(q, "CDL_ART_ID")].push_back(
        {q.Field("CDL_DATNEG")->GetAsDateTime(), q.Field("CDL_QTSIM")->GetAsDouble()});
  }
  for (auto& [asked, stock] : out) {
    const auto it = lines.find(asked.first);
    if (it == lines.end()) continue;
    // The date compared as its day, as the text 'yyyymmdd' compares.
    const TDateTime day = static_cast<double>(static_cast<int64_t>(asked.second));
    for (const auto& [date, sim] : it->second)
      if (date <= day) {
        stock = sim;
        break;
      }
  }
  return out;
}

}  // namespace

double ProjectedStockAt(int64_t Article, TDateTime Date, bool ExcludeSalesOFs) {
  return ProjectedStocks({{Article, Date}}, ExcludeSalesOFs).begin()->second;
}

const char* const kFeasibilityLock = "{DA58F428-B382-4B4A-B395-079615A08652}";

void FeasibilitySimulate(int64_t Article, TDateTime Date, double Quantity, bool ExcludeSalesOFs) {
  // Another session's run holds the lock: the user learns who, and may
  // give up rather than wait for it.
  auto lock = SchedulerLockString ? SchedulerLockString
                                  : [](const std::string& N, std::string& H) { return LockString(N, H); };
  auto unlock = SchedulerUnlockString ? SchedulerUnlockString
                                      : [](const std::string& N, std::string& H) { return UnlockString(N, H); };
  std::string holder;
  if (!lock(kFeasibilityLock, holder)) {
    if (MsgYesNo(Format("Un test de faisabilité est en cours (%s). Attendre la fin ?", {holder}))) Abort();
    // The wait, which the screen can cancel, up to the scheduler's timeout.
    const auto started = std::chrono::steady_clock::now();
    const int64_t timeout = Scheduler ? Scheduler->LockTimeoutMs : 10 * 60 * 1000;
    while (!lock(kFeasibilityLock, holder)) {
      if (FeasibilityLockWait() && !FeasibilityLockWait()(holder)) Abort();
      const auto waited =
          std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
      if (waited >= timeout)
        throw EKwTaskLockTimeout(Format("Verrou \"%s\" non obtenu (%s)", {std::string(kFeasibilityLock), holder}));
      std::this_thread::sleep_for(std::chrono::milliseconds(std::min<int64_t>(200, timeout - waited)));
    }
  }
  unlock(kFeasibilityLock, holder);
  if (Scheduler) Scheduler->BeginTask(kFeasibilityLock);
  struct TEnd {
    ~TEnd() {
      if (Scheduler) Scheduler->EndTask(kFeasibilityLock);
    }
  } end;
  if (MvLinkActive && FeasibilityPartnerRefresh()) FeasibilityPartnerRefresh()();
  const int32_t nomenclature = GetArticleNomenclature(static_cast<int32_t>(Article));
  std::vector<TFeasibilityNode> nodes{
      {.Article = Article,
       .Unit = QueryInt64("SELECT ART_UNI_IDM FROM TBLarticle WHERE ART_ID=%d", {Article}),
       .Level = -1}};
  if (nomenclature != 0) {
    std::unique_ptr<TTreeNodes> tree;
    std::string ids;
    ExplodeNomenclatureTree(nomenclature, true, ids, 1.0, tree, 'T', 0);
    struct TFree {
      std::unique_ptr<TTreeNodes>& Tree;
      ~TFree() {
        if (Tree) ClearTreeView(*Tree);
      }
    } freeTree{tree};
    for (TTreeNode* n = tree ? tree->GetFirstNode() : nullptr; n; n = n->GetNext()) {
      const auto* d = static_cast<const TData*>(n->Data());
      if (!d) continue;
      nodes.push_back({.Article = d->ArtId,
                       .Unit = d->UniId,
                       .Level = d->Level,
                       .Coefficient = d->QtUnit,
                       .Fixed = d->QtFixe,
                       .Lot = d->NotQtLot > 0 ? d->NotQtLot : 1,
                       .Delay = static_cast<double>(d->Delay)});
    }
  }
  // Every (article, date) the walk may ask for: a walk in which every
  // level is short. Their availability and projected stock are read
  // together before the walk; a look-up the walk still lacks (a level
  // that is short only with the real figures) is read on its own.
  std::vector<std::pair<int64_t, TDateTime>> asked;
  std::vector<int64_t> articles;
  FeasibilityWalk(
      nodes, Date, Quantity, [](int64_t) { return 0.0; },
      [&asked, &articles](int64_t Art, TDateTime D) {
        asked.push_back({Art, D});
        articles.push_back(Art);
        return -1.0;
      });
  std::map<int64_t, double> stocks;
  if (ExcludeSalesOFs) {
    for (int64_t art : articles)
      if (!stocks.count(art)) stocks[art] = CalcFeasibility(art, false, false, 0, true);
  } else {
    stocks = CalcFeasibilities(articles, false);
  }
  const auto projected = ProjectedStocks(asked, ExcludeSalesOFs);
  const std::vector<TFeasibilityRow> rows = FeasibilityWalk(
      nodes, Date, Quantity,
      [ExcludeSalesOFs, &stocks](int64_t Art) {
        const auto it = stocks.find(Art);
        return it != stocks.end() ? it->second : CalcFeasibility(Art, false, false, 0, ExcludeSalesOFs);
      },
      [ExcludeSalesOFs, &projected](int64_t Art, TDateTime D) {
        const auto it = projected.find({Art, D});
        return it != projected.end() ? it->second : ProjectedStockAt(Art, D, ExcludeSalesOFs);
      });
  // The rows in one statement a few hundred rows at a time, with the
  // system columns a post writes.
  const std::string user = PAR_S["USER_ID"];
  TKwSystemColumns system;
  system.Prefix = "TP0_";
  system.UserStamp = "TP0_USERSTAMP";
  if (SocSitRulesActive) {
    system.SocId = "TP0_SOC_ID";
    system.SitId = "TP0_SIT_ID";
  }
  std::vector<TSqlText> names, systemValues;
  for (const char* n : {"TP0_USER", "TP0_LEVEL", "TP0_ART_ID", "TP0_QTCOM", "TP0_QTSIM", "TP0_DATE", "TP0_UNI_IDCO",
                        "TP0_QTSTOCK"})
    names.push_back(SqlIdent(n));
  AddSystemColumnValues(system, true, SessionEngine, names, systemValues);
  TKwTransaction transaction(*FDesignSession);
  std::vector<TSqlText> values;
  const auto send = [&names, &values] {
    if (values.empty()) return;
    QueryExec(SqlFormat("INSERT INTO TBLtmpnol (%s) VALUES %s",
                        {SqlJoin(names, ", "), SqlJoin(values, ", ")}, SessionEngine));
    values.clear();
  };
  for (const TFeasibilityRow& r : rows) {
    std::vector<TSqlText> v{SqlFormat("%s", {user}, SessionEngine),
                            SqlNumber(int64_t{r.Level}),
                            SqlNumber(r.Article),
                            SqlNumber(r.Need),
                            SqlNumber(r.Simulated),
                            SqlDate(static_cast<double>(static_cast<int64_t>(r.Date)), ftDate, SessionEngine),
                            SqlNumber(r.Unit),
                            SqlNumber(r.Stock)};
    v.insert(v.end(), systemValues.begin(), systemValues.end());
    values.push_back(SqlFormat("(%s)", {SqlJoin(v, ", ")}, SessionEngine));
    if (values.size() == 500) send();
  }
  send();
  transaction.Commit();
}

void ToggleFeasibilityRow(int64_t Tp0Id) {
  const int64_t article = QueryInt64("SELECT TP0_ART_ID FROM TBLtmpnol WHERE TP0_ID=%d", {Tp0Id});
  if (QueryInt64("SELECT ART_ID FROM TBLarticle WHERE ART_ID=%d AND ART_TYPE=%d",
                 {article, ENUtyparticle()->GetIntVal("FAB")}) == 0)
    throw Exception("Article n'est pas de type fabriqué");
  const int64_t mask = QueryInt64("SELECT TP0_SELUSR FROM TBLtmpnol WHERE TP0_ID=%d", {Tp0Id});
  QueryExec("UPDATE TBLtmpnol SET TP0_SELUSR=%d WHERE TP0_ID=%d", {mask ^ UserSelectionBit, Tp0Id});
}

void SelectAllFeasibilityRows() {
  TKwCustomQuery q(nullptr);
  q.OpenQuery(SqlFormat("SELECT TP0_ID, TP0_SELUSR FROM TBLtmpnol LEFT JOIN TBLarticle ON ART_ID=TP0_ART_ID WHERE "
                        "TP0_USER=%s AND ART_TYPE=%d",
                        {PAR_S["USER_ID"], ENUtyparticle()->GetIntVal("FAB")}, SessionEngine));
  for (int r = 1; r <= q.GetReccount(); ++r) {
    q.Go(r);
    const int64_t mask = FieldInt(q, "TP0_SELUSR");
    if ((mask & UserSelectionBit) == 0)
      QueryExec("UPDATE TBLtmpnol SET TP0_SELUSR=%d WHERE TP0_ID=%d", {mask | UserSelectionBit, FieldInt(q, "TP0_ID")});
  }
}

std::vector<int64_t> GenerateFeasibilityOFs(int32_t Origin) {
  std::vector<int64_t> made;
  TKwCustomQuery q(nullptr);
  q.OpenQuery(SqlFormat("SELECT TP0_ID, TP0_ART_ID, TP0_DATE, CASE WHEN TP0_QTCOM-TP0_QTSIM>0 THEN TP0_QTCOM-TP0_QTSIM "
                        "ELSE 0.0 END AS TP0_QTMANQ FROM TBLtmpnol WHERE TP0_USER=%s AND (TP0_SELUSR & %d) > 0 "
                        "ORDER BY TP0_ID",
                        {PAR_S["USER_ID"], UserSelectionBit}, SessionEngine));
  for (int r = 1; r <= q.GetReccount(); ++r) {
    q.Go(r);
    const double shortage = q.Field("TP0_QTMANQ")->GetAsDouble();
    if (shortage > 0) {
      // The originating partner document is read only while the link is on;
      // without it the OF keeps the origin line's id alone.
      const bool partner = Origin > 0 && MvLinkActive;
      const int64_t of = CreateOFFromSalesLine(static_cast<int32_t>(FieldInt(q, "TP0_ART_ID")), partner ? Origin : 0,
                                               0, 0, shortage, q.Field("TP0_DATE")->GetAsDateTime());
      if (of != 0 && Origin > 0 && !partner)
        QueryExec("UPDATE TBLligcomde SET CDL_MIDORI=%d WHERE CDL_ID=%d", {Origin, of});
      if (of != 0) made.push_back(of);
    }
    QueryExec("UPDATE TBLtmpnol SET TP0_SELUSR=0 WHERE TP0_ID=%d", {FieldInt(q, "TP0_ID")});
  }
  return made;
}
