// The article's opening routines: the record found or made, then the form
// opened by name with its parameter text.
#include "MVProd/articles/UCODart.h"

#include "MVProd/shell/MvCounters.h"
#include "MVProd/shell/MvNomLookups.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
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

void OpenArticleCostPrice(int32_t ArtId, std::string_view Mode) {
  if (QueryValue("SELECT NOT_ART_ID FROM TBLtetnomenc WHERE NOT_ART_ID=%d AND NOT_DELETED=%s ORDER BY NOT_INDICE DESC",
                 {ArtId, ""})
          .empty())
    MsgAbort("Pas de nomenclature pour cet article");
  const int64_t dev = ENUtypprt()->GetIntVal("DEV");
  OpenArticleForm("FRMprixrev", Format("Modal=True;Mode=%2:s;Filter=PRT_ART_ID=%0:d AND PRT_TYPE=%1:d  AND "
                                       "PRT_CDL_IDOF=0;ArtID=%0:d;PrtType=%1:d",
                                       {ArtId, dev, std::string(Mode)}));
}

bool OpenArticleFollowUp(int Item, int64_t ArtId) {
  auto code = [](const char* Name) { return static_cast<int64_t>(PAR_I[Name]); };
  switch (Item) {
    case 6:
      OpenArticleForm("FRMart_cde", Format("Modal=True; Visible=True; Mode=VTE; Filter=(CDL_SCM_ID=%d or CDL_SCM_ID=%d or "
                                           "CDL_SCM_ID=%d) AND CDL_ART_ID=%d",
                                           {code("VTE_CDE"), code("VTE_RET"), code("VTE_OF"), ArtId}));
      return true;
    case 7:
      OpenArticleForm("FRMart_cde", Format("Modal=True; Visible=True; Mode=ACH; Filter=(CDL_SCM_ID=%d or CDL_SCM_ID=%d) "
                                           "AND CDL_ART_ID=%d",
                                           {code("ACH_CDE"), code("ACH_RET"), ArtId}));
      return true;
    case 8:
      OpenArticleForm("FRMart_cde", Format("Modal=True; Visible=True; Mode=OF; Filter=(CDL_SCM_ID=%d or CDL_SCM_ID=%d or "
                                           "CDL_SCM_ID=%d) AND CDL_ART_ID=%d",
                                           {code("SOF_RES"), code("SOF_TET"), code("SOF_LCT"), ArtId}));
      return true;
    case 9:
      OpenArticleForm("FRMstocks", Format("Modal=True; Visible=True; Filter=ART_ID=%0:d; ArtID=%0:d", {ArtId}));
      return true;
    case 10: OpenArticleForm("FRMartmove2", Format("Modal=True; Filter=MVL_ART_ID=%d", {ArtId})); return true;
    case 14: OpenArticleForm("FRMcasemploi", Format("Modal=True; ArtID=%d", {ArtId})); return true;
    default: return false;
  }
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
