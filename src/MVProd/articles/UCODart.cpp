// The article's opening routines: the record found or made, then the form
// opened by name with its parameter text.
#include "MVProd/articles/UCODart.h"

#include "MVProd/shell/MvCounters.h"
#include "MVProd/shell/MvNomLookups.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUtypprt();

TArticleFormOpener ArticleFormOpener;

TForm* OpenArticleForm(const std::string& Name, const std::string& Params) {
  return ArticleFormOpener ? ArticleFormOpener(Name, Params) : OpenForm(Name, Params);
}

std::string ParamValue(std::string_view Value) {
  std::string out(Value);
  for (char& c : out)
    if (c == ';')
      c = ',';
    else if (c == '\r' || c == '\n')
      c = ' ';
  return out;
}

void OpenArticleRouting(int32_t ArtId) {
  const int32_t nomenclature = QueryInt("SELECT ART_NOT_ID FROM TBLarticle WHERE ART_ID=%d", {ArtId});
  const int32_t routing = GetArticleRouting(ArtId, nomenclature);
  OpenArticleForm("FRMtetgamme",
                  Format("Modal=True;ArtID=%d;Filter=GAT_ID=%d AND GAT_RESERVE=\"\"", {ArtId, routing}));
}

void OpenArticleNomenclature(int32_t ArtId, std::string_view Kind) {
  OpenArticleForm("FRMtetnomenc", Format("Modal=True;Filter=NOT_ART_ID=%0:d;%1:s=X;ArtID=%0:d",
                                         {ArtId, ParamValue(Kind)}));
}

void OpenArticleCostPrice(int32_t ArtId) {
  if (QueryValue("SELECT NOT_ART_ID FROM TBLtetnomenc WHERE NOT_ART_ID=%d AND NOT_DELETED=%s ORDER BY NOT_INDICE DESC",
                 {ArtId, ""})
          .empty())
    MsgAbort("Pas de nomenclature pour cet article");
  const int64_t dev = ENUtypprt()->GetIntVal("DEV");
  OpenArticleForm("FRMprixrev", Format("Modal=True;Mode=ART;Filter=PRT_ART_ID=%0:d AND PRT_TYPE=%1:d  AND "
                                       "PRT_CDL_IDOF=0;ArtID=%0:d;PrtType=%1:d",
                                       {ArtId, dev}));
}

void OpenArticleRestrictions(int32_t ArtId) {
  const std::string current = QueryValue("SELECT ART_RTJ_ID FROM TBLarticle WHERE ART_ID=%d", {ArtId});
  if (current.empty()) return;
  int64_t token = StrToInt64Def(current, 0);
  if (token == 0) {
    token = JetonSys("RTJ");
    QueryExec("UPDATE TBLarticle SET ART_RTJ_ID=%d WHERE ART_ID=%d", {token, ArtId});
  }
  if (token != 0) OpenArticleForm("FRMrestrict", Format("Modal=True;Filter=RTC_RTJ_ID=%0:d;RtjID=%0:d", {token}));
}
