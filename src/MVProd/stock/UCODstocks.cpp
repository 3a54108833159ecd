// The stock consultation rules of UCODstocks.h.
#include "MVProd/stock/UCODstocks.h"

#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/stock/UCODgp.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUetatstk();
TKwRtEnuItem* ENUmetval();

namespace stocks {

TSqlText SSql(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args) {
  return SqlFormat(Fmt, Args, SessionEngine);
}

}  // namespace stocks

TStockFigures ArticleStockFigures(int64_t ArtId, int64_t Mask) {
  TStockFigures f;
  f.Total = QueryFloat("SELECT SUM(STK_QTCOM) FROM TBLstock WHERE %s AND (STK_ETAT & %d) <> 0 AND STK_NIVCOLI=0",
                       {StockArticleFilter("STK", ArtId, Mask), PAR_I["CalcStock"]});
  f.SubContracting =
      QueryFloat("SELECT SUM(STT_QTCOM*STT_SENS) FROM TBLstotemp WHERE STT_ART_ID=%d AND STT_FLAG=0 AND STT_ETAT=%d",
                 {ArtId, ENUetatstk()->GetIntVal("STA")});
  const int64_t method = QueryInt64("SELECT ART_METVAL FROM TBLarticle WHERE ART_ID=%d", {ArtId});
  f.PmpShown = method == ENUmetval()->GetIntVal("PMP");
  if (f.PmpShown) f.Pmp = GetArticlePmp(static_cast<int32_t>(ArtId));
  return f;
}

int64_t StockFilterSiteMask(int64_t Chosen, int64_t Allowed) { return Chosen & Allowed; }

std::string StockLineLockName(int64_t StkId) {
  return "{6C0F2E51-3A8B-4D7E-9B14-5E2A7C9D0F36}_" + std::to_string(StkId);
}

std::string RunWithStockLineLocked(int64_t StkId, const std::function<void()>& Unblock) {
  using stocks::SSql;
  // The server's lock of the line makes the test and the update of
  // STK_LOCK one step for every session; a server that cannot be asked
  // (no holder) leaves the conditional update alone to decide.
  const std::string name = StockLineLockName(StkId);
  std::string holder;
  const bool held = LockString(name, holder);
  if (!held && !holder.empty()) return "Lot vérouillé";
  const auto unlock = [&] {
    std::string h;
    if (held) UnlockString(name, h);
  };
  if (QueryInt64("SELECT COUNT(*) FROM TBLstock WHERE STK_ID=%d AND COALESCE(STK_LOCK,'')=''", {StkId}) == 0) {
    unlock();
    return "Lot vérouillé";
  }
  QueryExec(SSql("UPDATE TBLstock SET STK_LOCK='X' WHERE STK_ID=%d AND COALESCE(STK_LOCK,'')=''", {StkId}));
  const auto release = [&] {
    QueryExec(SSql("UPDATE TBLstock SET STK_LOCK='' WHERE STK_ID=%d", {StkId}));
    unlock();
  };
  PAR_I.PutItem("DeblocStkID", StkId);
  try {
    Unblock();
  } catch (...) {
    release();
    throw;
  }
  release();
  return "";
}
