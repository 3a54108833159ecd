// The tracking of postings of MvTracking.h.
#include "MVProd/stock/MvTracking.h"

#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtProcs.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

std::string UntrackedArticleMessage(const std::string& ArticleCode) {
  return Format(
      "Article %s géré en stock sans mode de suivi : choisir \"Article suivi en : Stock, Série ou Lot\" sur sa fiche "
      "(page \"Règles de gestion\").\r\nRien n'a été enregistré.",
      {Trim(ArticleCode)});
}

int64_t PostingTracking(int64_t ArtId, int64_t LineTracking, std::string& Refusal) {
  Refusal.clear();
  if (LineTracking != 0 || ArtId == 0) return LineTracking;
  auto article = QueryExec("SELECT ART_STOCK, ART_TRACAB, ART_CODE FROM TBLarticle WHERE ART_ID=%d", {ArtId});
  if (article->RowCount == 0 || Trim(article->GetValues(0, 0)).empty()) return 0;
  const int64_t tracking = StrToInt64Def(Trim(article->GetValues(1, 0)), 0);
  if (tracking == 0) Refusal = UntrackedArticleMessage(article->GetValues(2, 0));
  return tracking;
}

int64_t PostingTracking(int64_t ArtId, int64_t LineTracking) {
  std::string refusal;
  const int64_t tracking = PostingTracking(ArtId, LineTracking, refusal);
  if (!refusal.empty()) MsgAbort(refusal);
  return tracking;
}
