// The movement screens' rules of UCODmouvem.h.
#include "MVProd/stock/UCODmouvem.h"

#include "MVProd/stock/StockRows.h"
#include "platform/rtl/SysUtils.h"

using namespace stockrows;

namespace mouvem {

bool Invoiced(const std::string& InvoiceNumber) {
  const std::string n = Trim(InvoiceNumber);
  return !n.empty() && n != "0";
}

TSqlText ReturnCondition(int64_t ScmId, TKwDbEngine Engine) {
  if (ScmId == 0 || ScmId != ScmCode("VTE_RET")) return {};
  return SqlFormat(" AND CDL_SCM_ID IN (%d, %d)", {ScmCode("VTE_CDE"), ScmCode("VTE_OF")}, Engine);
}

}  // namespace mouvem
using namespace mouvem;

std::string MovementDeleteRefusal(const std::string& InvoiceNumber) {
  return Invoiced(InvoiceNumber) ? "Suppression refusée : BL facturé" : std::string();
}

TMovementReopen MovementReopen(const std::string& Kind, int64_t HeaderScmId, const std::string& InvoiceNumber,
                               int64_t CdtId, int64_t CdlId, int64_t MvlId, bool CanEditPrices) {
  TMovementReopen r;
  const auto withOrder = [&](const char* Return, const char* Other) {
    const int64_t code = HeaderScmId == ScmCode(Return) ? ScmCode(Return) : ScmCode(Other);
    return "Modal=True;ScmID=" + IntToStr(code) + ";CdtID=" + IntToStr(CdtId) + ";CdlID=" + IntToStr(CdlId) +
           ";MvlID=" + IntToStr(MvlId);
  };
  if (Kind == "ACH" || Kind == "STA") {
    if (Invoiced(InvoiceNumber))
      r.Refusal = "Opération refusée: BL facturé";
    else
      r.Params = Kind == "ACH" ? withOrder("ACH_RET", "ACH_REC") : withOrder("STA_RET", "STA_REC");
  } else if (Kind == "VTE") {
    if (CanEditPrices) r.Params = withOrder("VTE_RET", "VTE_EXP");
  } else if (Kind == "STE") {
    r.Params = "Modal=True;ScmID=" + IntToStr(ScmCode("SOF_CSTK")) + ";CdlID=" + IntToStr(CdlId) +
               ";MvlID=" + IntToStr(MvlId);
  }
  return r;
}

TSqlText DeliveryNoteWhere(const std::string& MvtCode, TKwDbEngine Engine) {
  return SqlFormat("(MVL_SCM_ID=%d) and MVL_CODE=%s", {ScmCode("VTE_EXP"), MvtCode}, Engine);
}

TSqlText OrderArticleHeadsSql(int64_t CdtId, int64_t ScmId, TKwDbEngine Engine) {
  return SqlFormat(
      "SELECT MIN(CDL_ID) AS CDL_ID, MIN(CDL_DESI) AS CDL_DESI, CDL_ART_ID, CDL_CDT_ID, LJ1.ART_CODE AS "
      "CDL_ART_CODE FROM TBLligcomde LEFT JOIN TBLarticle AS LJ1 ON LJ1.ART_ID=CDL_ART_ID WHERE CDL_CDT_ID=%d %s "
      "GROUP BY CDL_ART_ID, CDL_CDT_ID, LJ1.ART_CODE ORDER BY LJ1.ART_CODE",
      {CdtId, ReturnCondition(ScmId, Engine)}, Engine);
}

TSqlText OrderArticleLinesWhere(int64_t ArtId, int64_t CdtId, int64_t ScmId, TKwDbEngine Engine) {
  return SqlFormat("CDL_ART_ID=%d AND CDL_CDT_ID=%d %s", {ArtId, CdtId, ReturnCondition(ScmId, Engine)}, Engine);
}
