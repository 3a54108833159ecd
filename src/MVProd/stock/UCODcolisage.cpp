// The packing rules of UCODcolisage.h.
#include "MVProd/stock/UCODcolisage.h"

#include <memory>

#include "MVProd/shell/MvCounters.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/stock/StockRows.h"
#include "MVProd/stock/UCODgp.h"
#include "MVProd/stock/UCODlistbuild.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUetatstk();
TKwRtEnuItem* ENUtyparticle();

namespace colisage {

using namespace stockrows;

TSqlText CSql(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args) {
  return SqlFormat(Fmt, Args, SessionEngine);
}

std::unique_ptr<TKwCustomQuery> Open(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args) {
  auto q = std::make_unique<TKwCustomQuery>(nullptr);
  q->OpenQuery(CSql(Fmt, Args));
  return q;
}

// The id a posted row got.
int64_t PostedId(TKwCustomQuery& Q, const std::string& Column) {
  const int64_t id = IntOf(Q, Column);
  return id != 0 ? id : LastInsertID;
}

// One unit of packaging article ArtId taken from its first stock line that
// still has one available; the line's id, 0 when none has.
int64_t TakePackagingUnit(int64_t ArtId) {
  auto candidates = QueryExec(CSql("SELECT STK_ID FROM TBLstock WHERE %s AND (STK_ETAT & %d) <> 0 AND STK_NIVCOLI=0 "
                                   "AND STK_STK_IDPAR=0 AND STK_LIT_ID=0 AND STK_QTCOM>=1 ORDER BY STK_ID",
                                   {StockArticleFilter("STK", ArtId), PAR_I["CalcStock"]}));
  for (int row = 0; row < candidates->RowCount; ++row) {
    const int64_t stk = candidates->Column(0, row)->AsInt64();
    auto line = Open("SELECT * FROM TBLstock WHERE STK_ID=%d", {stk});
    if (line->GetReccount() == 0 || StockLineAvailableQty(*line, 0, false) < 1) continue;
    // Relative: a concurrent movement of the same line is not lost.
    QueryExec(CSql("UPDATE TBLstock SET STK_QTCOM=STK_QTCOM-1 WHERE STK_ID=%d", {stk}));
    return stk;
  }
  return 0;
}

// The COL_SOR movement line and stock-detail row of one packaging unit
// taken from stock line StkId, under the list's header.
void RecordPackagingUnit(int64_t ListId, int64_t StkId) {
  auto header = Open("SELECT * FROM TBLtetmove WHERE MVT_ID=%d", {EnsureMoveHeader(ListId)});
  auto stock = Open("SELECT STK_ID, STK_ART_ID, STK_LOC_ID, STK_LOT_ID, STK_UNI_IDCO, STK_DOCU, STK_SOC_ID, "
                    "STK_SIT_ID FROM TBLstock WHERE STK_ID=%d",
                    {StkId});
  const int64_t art = IntOf(*stock, "STK_ART_ID");
  std::unique_ptr<TKwCustomQuery> lines;
  TKwCustomQuery& line = CreateMoveLineFromOrderLine(0, nullptr, lines, *header, nullptr, nullptr, 1, 0,
                                                     ScmCode("COL_SOR"), 0, EnuVal(ENUtyparticle(), "COL"), -1,
                                                     true, false);
  const int64_t mvl = PostedId(line, "MVL_ID");
  QueryExec(CSql("UPDATE TBLligmove SET MVL_ART_ID=%d, MVL_DESI=(SELECT ART_DESI1 FROM TBLarticle WHERE ART_ID=%d), "
                 "MVL_UNI_IDCO=%d, MVL_LOC_ID=%d, MVL_LOT_ID=%d WHERE MVL_ID=%d",
                 {art, art, IntOf(*stock, "STK_UNI_IDCO"), IntOf(*stock, "STK_LOC_ID"), IntOf(*stock, "STK_LOT_ID"),
                  mvl}));
  QueryExec(CSql("INSERT INTO TBLstkmove (MVS_MVL_ID, MVS_STK_ID, MVS_DOCU, MVS_ART_ID, MVS_LOC_ID, MVS_LOT_ID, "
                 "MVS_QTCOM, MVS_UNI_IDCO, MVS_SOC_ID, MVS_SIT_ID) VALUES (%d, %d, %s, %d, %d, %d, 1, %d, %d, %d)",
                 {mvl, StkId, TextOf(*header, "MVT_CODE"), art, IntOf(*stock, "STK_LOC_ID"),
                  IntOf(*stock, "STK_LOT_ID"), IntOf(*stock, "STK_UNI_IDCO"), IntOf(*stock, "STK_SOC_ID"),
                  IntOf(*stock, "STK_SIT_ID")}));
}

// Stocks pack P (a single-article pack); its new stock line.
int64_t StockPack(TKwCustomQuery& P) {
  const int64_t pack = IntOf(P, "STT_ID");
  TKwTransaction transaction(*FDesignSession);
  auto s = Open("SELECT * FROM TBLstock WHERE STK_ID=0", {});
  s->Insert();
  for (const char* c : {"ART_ID", "CDL_ID", "ART_IDCOLI", "DOCU", "LOC_ID", "LOT_ID", "ETIQUETTE", "NIVCOLI",
                        "NBCOLI", "QTCOM"})
    CopyCol(*s, std::string("STK_") + c, P, std::string("STT_") + c);
  CopyCol(*s, "STK_UNI_IDCO", P, "STT_UNI_ID");
  s->Field("STK_DATARR")->SetAsDate(Date());
  PutInt(*s, "STK_ETAT", EnuVal(ENUetatstk(), "DIS"));
  s->Post();
  const int64_t stk = PostedId(*s, "STK_ID");
  QueryExec(CSql("UPDATE TBLstock SET STK_STK_IDPAR=%d WHERE STK_ID IN (SELECT STT_STK_ID FROM TBLstotemp WHERE "
                 "STT_STT_IDPAR=%d)",
                 {stk, pack}));
  if (FlagOf(P, "STT_FLINV") && IntOf(P, "STT_ART_IDCOLI") != 0) {
    const int64_t unit = TakePackagingUnit(IntOf(P, "STT_ART_IDCOLI"));
    if (unit != 0) RecordPackagingUnit(IntOf(P, "STT_LIT_ID"), unit);
  }
  QueryExec(CSql("DELETE FROM TBLstotemp WHERE STT_STT_IDPAR=%d", {pack}));
  QueryExec(CSql("DELETE FROM TBLstotemp WHERE STT_ID=%d", {pack}));
  transaction.Commit();
  return stk;
}

}  // namespace colisage

TSqlText PackableStockWhere(int64_t ArtId, int64_t Level) {
  return colisage::CSql("STK_ART_ID=%d AND (STK_ETAT & %d) <> 0 AND STK_LIT_ID=0 AND STK_NIVCOLI<%d AND "
                        "STK_STK_IDPAR=0",
                        {ArtId, PAR_I["CalcStock"], Level});
}

double AddToPack(int64_t StkId, int64_t LilId, int64_t PackId) {
  using namespace colisage;
  auto stock = Open("SELECT * FROM TBLstock WHERE STK_ID=%d", {StkId});
  auto pack = Open("SELECT STT_ID, STT_LIT_ID FROM TBLstotemp WHERE STT_ID=%d AND STT_FLAG=3", {PackId});
  if (stock->GetReccount() == 0 || pack->GetReccount() == 0) return 0;
  double q = FloatOf(*stock, "STK_QTCOM");
  const double taken =
      QueryFloat("SELECT SUM(STT_QTCOM) FROM TBLstotemp WHERE STT_STK_ID=%d AND STT_FLAG=0", {StkId});
  if (taken > 0) q -= taken;
  if (q <= 0) return 0;
  const int64_t cdl = LilId != 0 ? QueryInt64("SELECT LIL_CDL_ID FROM TBLliglistpre WHERE LIL_ID=%d", {LilId}) : 0;
  auto t = Open("SELECT * FROM TBLstotemp WHERE STT_ID=0", {});
  t->Insert();
  PutInt(*t, "STT_STT_IDPAR", PackId);
  PutInt(*t, "STT_STK_ID", StkId);
  PutFloat(*t, "STT_QTCOM", q);
  PutInt(*t, "STT_SENS", -1);
  PutInt(*t, "STT_ETAT", EnuVal(ENUetatstk(), "STT"));
  PutInt(*t, "STT_FLAG", 0);
  for (const char* c : {"ART_ID", "NOT_ID", "LOC_ID", "LOT_ID", "DOCU", "ETIQUETTE", "ART_IDCOLI"})
    CopyCol(*t, std::string("STT_") + c, *stock, std::string("STK_") + c);
  CopyCol(*t, "STT_UNI_ID", *stock, "STK_UNI_IDCO");
  CopyCol(*t, "STT_LIT_ID", *pack, "STT_LIT_ID");
  PutInt(*t, "STT_LIL_ID", LilId);
  PutInt(*t, "STT_CDL_ID", cdl);
  t->Post();
  return q;
}

TPackTotals UpdatePackTotals(int64_t PackId) {
  using namespace colisage;
  TPackTotals totals;
  totals.Count = QueryInt64("SELECT COUNT(STT_ID) FROM TBLstotemp WHERE STT_STT_IDPAR=%d", {PackId});
  auto sums = QueryExec(CSql("SELECT SUM(STT_QTCOM), STT_ART_ID, STT_UNI_ID FROM TBLstotemp WHERE STT_STT_IDPAR=%d "
                             "GROUP BY STT_ART_ID, STT_UNI_ID",
                             {PackId}));
  if (sums->RowCount == 1) {
    totals.Qty = sums->Column(0, 0)->AsFloat();
    totals.ArtId = sums->Column(1, 0)->AsInt64();
    totals.UniId = sums->Column(2, 0)->AsInt64();
  }
  QueryExec(CSql("UPDATE TBLstotemp SET STT_NBCOLI=%d, STT_QTCOM=%g, STT_ART_ID=%d, STT_UNI_ID=%d WHERE STT_ID=%d",
                 {totals.Count, totals.Qty, totals.ArtId, totals.UniId, PackId}));
  return totals;
}

TMoveToStockResult MoveToStock(int64_t ListId, int64_t PackId) {
  using namespace colisage;
  TMoveToStockResult result;
  // The packs only: their content lines belong to the list too.
  auto packs = QueryExec(PackId != 0 ? CSql("SELECT STT_ID FROM TBLstotemp WHERE STT_ID=%d AND STT_FLAG=3", {PackId})
                                     : CSql("SELECT STT_ID FROM TBLstotemp WHERE STT_LIT_ID=%d AND STT_FLAG=3 ORDER "
                                            "BY STT_ID",
                                            {ListId}));
  for (int row = 0; row < packs->RowCount; ++row) {
    auto p = Open("SELECT * FROM TBLstotemp WHERE STT_ID=%d", {packs->Column(0, row)->AsInt64()});
    if (p->GetReccount() == 0) continue;
    if (IntOf(*p, "STT_ART_ID") == 0) {
      if (QueryInt64("SELECT COUNT(STT_ID) FROM TBLstotemp WHERE STT_STT_IDPAR=%d", {IntOf(*p, "STT_ID")}) > 0) {
        MsgError("Opération interdite sur colisage multi-produit");
        ++result.Refused;
      }
      continue;
    }
    result.StockLines.push_back(StockPack(*p));
  }
  return result;
}

int64_t EnsureMoveHeader(int64_t ListId) {
  using namespace colisage;
  const int64_t existing = QueryInt64("SELECT LIT_MVT_ID FROM TBLtetlistpre WHERE LIT_ID=%d", {ListId});
  if (existing != 0) return existing;
  const int64_t code = ScmCode("COL_SOR");
  const std::string prefix = Trim(QueryValue(CSql("SELECT SCM_MVTPFX FROM TBLsyscodmov WHERE SCM_ID=%d", {code})));
  auto h = Open("SELECT * FROM TBLtetmove WHERE MVT_ID=0", {});
  h->Insert();
  PutInt(*h, "MVT_SCM_ID", code);
  h->Field("MVT_DATCRE")->SetAsDate(Date());
  PutText(*h, "MVT_CODE", NextJetonCode(prefix, -1));
  PutInt(*h, "MVT_MON_ID", PAR_I["GP_SITIDMON"]);
  h->Post();
  const int64_t mvt = PostedId(*h, "MVT_ID");
  QueryExec(CSql("UPDATE TBLtetlistpre SET LIT_MVT_ID=%d WHERE LIT_ID=%d", {mvt, ListId}));
  return mvt;
}
