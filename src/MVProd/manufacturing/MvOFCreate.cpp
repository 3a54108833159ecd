// OF creation and the bookkeeping of OF line saves (MvOFCreate.h).
#include "MVProd/manufacturing/MvOFCreate.h"

#include <optional>

#include "MVProd/manufacturing/MvOFModel.h"
#include "MVProd/manufacturing/MvOFRows.h"
#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvCounters.h"
#include "MVProd/shell/MvDecomposeOF.h"
#include "MVProd/shell/MvNomLookups.h"
#include "MVProd/shell/MvParams.h"
#include "MVProd/shell/MvShellServices.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/stock/MvStockServices.h"
#include "MVProd/stock/UCODgp.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwTranslate.h"
#include "TavVcl/session/KwRtItems.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Variants.h"

TKwRtEnuItem* ENUetatligof();
TKwRtEnuItem* ENUtypappro();
TKwRtEnuItem* ENUtyparticle();
TKwRtEnuItem* ENUtypcde();

using namespace mfg;

void InitNewOF(TKwCustomQuery& Line, const std::string& Origin) {
  PutText(Line, "CDL_CODE", Origin == "TSK" ? NextJetonCode("OF", 7) : Td("<en cours>"));
  PutInt(Line, "CDL_SCM_ID", ofkind::Header());
  PutInt(Line, "CDL_ETATOF", ENUetatligof()->GetIntVal("D"));
  PutInt(Line, "CDL_TYPAPPRO", ENUtypappro()->GetIntVal("OGN"));
  PutInt(Line, "CDL_CDT_ID", 0);
  PutInt(Line, "CDL_LOT_ID", 0);
}

void SetOFLineArticleDefaults(TKwCustomQuery& Line, const std::string& Kind) {
  TRows a(
      Sql("SELECT ART_DESI1, ART_UNI_IDM, ART_UNI_IDV, ART_TAX_IDTPF, ART_TAX_IDTVA, ART_MDM_ID, "
          "ART_TRACAB, ART_TYPE, RGE_COND, RGE_CONSO, RGE_DESTOCK, RGE_LOC_IDSO, RFA_LOC_ID, UNI_ARRO "
          "FROM TBLarticle LEFT JOIN TBLreggest ON RGE_ID=ART_RGE_ID LEFT JOIN TBLregfab ON "
          "RFA_ID=ART_RFA_ID LEFT JOIN TBLunite ON UNI_ID=ART_UNI_IDM WHERE ART_ID=%d",
          {IntOf(Line, "CDL_ART_ID")}));
  if (a.Count() == 0) return;
  PutText(Line, "CDL_DESI", a.Text(0, "ART_DESI1"));
  PutInt(Line, "CDL_UNI_IDCO", a.Int(0, "ART_UNI_IDM"));
  PutInt(Line, "CDL_UNI_IDPX", a.Int(0, "ART_UNI_IDV"));
  PutInt(Line, "CDL_TAX_IDTPF", a.Int(0, "ART_TAX_IDTPF"));
  PutInt(Line, "CDL_TAX_IDTVA", a.Int(0, "ART_TAX_IDTVA"));
  // The line's own copy of the article's record is kept: a new copy on
  // every call would leave the earlier ones unreferenced.
  const int64_t model = a.Int(0, "ART_MDM_ID"), held = IntOf(Line, "CDL_MDM_ID");
  const bool ownCopy =
      model != 0 && held != 0 && held != model &&
      QueryInt64(
          "SELECT COUNT(*) FROM TBLmdimmod C JOIN TBLmdimmod M ON M.MDM_ID=%d WHERE C.MDM_ID=%d AND "
          "C.MDM_MDM_ID=CASE WHEN COALESCE(M.MDM_MDM_ID, 0)=0 THEN M.MDM_ID ELSE M.MDM_MDM_ID END",
          {model, held}) > 0;
  if (!ownCopy) PutInt(Line, "CDL_MDM_ID", InsertMdimMod(model));
  PutInt(Line, "CDL_TRACAB", a.Int(0, "ART_TRACAB"));
  if (Kind == "CM") {
    PutInt(Line, "CDL_COND", a.Int(0, "RGE_COND"));
    PutInt(Line, "CDL_CONSO", a.Int(0, "RGE_CONSO"));
    PutInt(Line, "CDL_DESTOCK", a.Int(0, "RGE_DESTOCK"));
    PutInt(Line, "CDL_TYPEART", a.Int(0, "ART_TYPE"));
    PutInt(Line, "CDL_ARRO", a.Int(0, "UNI_ARRO"));
    PutInt(Line, "CDL_LOC_ID", a.Int(0, "RGE_LOC_IDSO"));
  } else if (Kind == "TET") {
    PutInt(Line, "CDL_LOC_ID", a.Int(0, "RFA_LOC_ID"));
  }
}

int64_t CreateOFFromSalesLine(int32_t ArticleId, int32_t PartnerLineId, int32_t RoutingId,
                              int32_t NomenclatureId, double Quantity, double NeedDate) {
  if (QueryInt64("SELECT ART_TYPE FROM TBLarticle WHERE ART_ID=%d", {ArticleId}) !=
      ENUtyparticle()->GetIntVal("FAB"))
    return 0;
  TKwCustomQuery line(nullptr);
  line.OpenQuery(Sql("SELECT * FROM TBLligcomde WHERE CDL_ID=%d", {0}));
  line.Insert();
  // The OF's number is drawn first, under the counter's own lock; the OF,
  // its header, its structure and its bookkeeping are then written in one
  // transaction.
  InitNewOF(line, "TSK");
  std::optional<TKwTransaction> transaction;
  if (FDesignSession) transaction.emplace(*FDesignSession);
  PutNum(line, "CDL_QTCOM", Quantity);
  PutInt(line, "CDL_ART_ID", ArticleId);
  SetOFLineArticleDefaults(line, "TET");
  line.Field("CDL_DATCRE")->SetAsDate(Date());
  const int32_t nomenclature = NomenclatureId != 0 ? NomenclatureId : GetArticleNomenclature(ArticleId);
  PutInt(line, "CDL_NOT_ID", nomenclature);
  line.Field("CDL_RPXP")
      ->SetAsBoolean(QueryValue("SELECT NOT_RPXP FROM TBLtetnomenc WHERE NOT_ID=%d", {nomenclature}) == "X");
  PutInt(line, "CDL_GAT_ID", RoutingId != 0 ? RoutingId : GetArticleRouting(ArticleId, nomenclature));
  line.Field("CDL_DATNEG")->SetAsDate(NeedDate != 0 ? NeedDate : Date());
  if (PartnerLineId > 0) {
    PutInt(line, "CDL_MIDORI", PartnerLineId);
    TRows p(
        Sql("SELECT PIECEVENTES.PCVNUM, PIECEVENTELIGNES.AFFID FROM %s PIECEVENTELIGNES LEFT JOIN %s PIECEVENTES "
            "ON PIECEVENTES.PCVID=PIECEVENTELIGNES.PCVID WHERE PIECEVENTELIGNES.PLVID=%d",
            {PartnerTable("PIECEVENTELIGNES"), PartnerTable("PIECEVENTES"), PartnerLineId}));
    const std::string number = p.Count() > 0 ? Trim(p.Text(0, "PCVNUM")) : std::string();
    const std::string affair = p.Count() > 0 ? Trim(p.Text(0, "AFFID")) : std::string();
    PutText(line, "CDL_CODEORI", number.empty() ? "<Encours>" : number);
    PutInt(line, "CDL_ART_IDAFF",
           affair.empty() ? 0
                          : QueryInt64("SELECT ART_ID FROM TBLarticle WHERE ART_MARTID=%s AND ART_TYPE=%d",
                                       {affair, ENUtyparticle()->GetIntVal("AFF")}));
  }
  line.Post();
  const int64_t of = static_cast<int64_t>(line.LastPostID);
  TKwCustomQuery header(nullptr);
  header.OpenQuery(Sql("SELECT * FROM TBLtetcomde WHERE CDT_ID=%d", {0}));
  header.Insert();
  PutText(header, "CDT_CODE", TextOf(line, "CDL_CODE"));
  header.Field("CDT_DATCRE")->SetAsDate(Date());
  PutInt(header, "CDT_TYPCDE", ENUtypcde()->GetIntVal("OF"));
  header.Post();
  QueryExec(Sql("UPDATE TBLligcomde SET CDL_CDT_ID=%d, CDL_CDL_IDOF=%d, CDL_CDL_IDPAR=%d WHERE CDL_ID=%d",
                {static_cast<int64_t>(header.LastPostID), of, of, of}));
  DecomposeOFCreate(of, false);
  TKwCustomQuery saved(nullptr);
  saved.OpenQuery(Sql("SELECT * FROM TBLligcomde WHERE CDL_ID=%d", {of}));
  SaveOFLineChanges("CREAT", saved);
  if (transaction) transaction->Commit();
  return of;
}

int64_t CreateOFRequirementLine(int64_t HeaderId, int64_t OfId, int32_t ArticleId, int64_t ParentId,
                                const std::string& OfCode, double Quantity) {
  TRows rule(
      Sql("SELECT RGE_CONSO, RGE_DESTOCK FROM TBLarticle LEFT JOIN TBLreggest ON RGE_ID=ART_RGE_ID "
          "WHERE ART_ID=%d",
          {ArticleId}));
  TKwCustomQuery line(nullptr);
  line.OpenQuery(Sql("SELECT * FROM TBLligcomde WHERE CDL_ID=%d", {0}));
  line.Insert();
  PutInt(line, "CDL_CDT_ID", HeaderId);
  PutInt(line, "CDL_CDL_IDOF", OfId);
  PutInt(line, "CDL_CDL_IDNOMOF", 0);
  PutText(line, "CDL_CODE", OfCode);
  PutInt(line, "CDL_SCM_ID", ofkind::Requirement());
  PutInt(line, "CDL_NOT_ID", 0);
  PutInt(line, "CDL_ART_ID", ArticleId);
  SetOFLineArticleDefaults(line, "CM");
  PutInt(line, "CDL_MON_ID", PAR_I["GP_SITIDMON"]);
  PutInt(line, "CDL_TIE_ID", 0);
  line.Field("CDL_DATCRE")->SetAsDate(Date());
  PutNum(line, "CDL_QTCOM", Quantity);
  int back = -GetArticleDelay(ArticleId, 0, Quantity);
  line.Field("CDL_DATNEG")->SetAsDate(AddWorkingDays(back, true, Date()));
  if (rule.Count() > 0) {
    PutInt(line, "CDL_DESTOCK", rule.Int(0, "RGE_DESTOCK"));
    PutInt(line, "CDL_CONSO", rule.Int(0, "RGE_CONSO"));
  }
  PutInt(line, "CDL_TYPAPPRO", ENUtypappro()->GetIntVal("OGN"));
  PutInt(line, "CDL_CDL_IDPAR", ParentId);
  line.Post();
  const int64_t id = static_cast<int64_t>(line.LastPostID);
  if (PAR_B["TAVVESK"]) ShellServices().MvExportOF(id, "A", "C");
  return id;
}

void SaveOFLineChanges(const std::string& Action, TKwCustomQuery& Line) {
  const int64_t id = IntOf(Line, "CDL_ID");
  // The values before the change, taken before this routine posts the line.
  static const char* const kTraced[] = {"CDL_LOC_ID", "CDL_COL_ID", "CDL_ETATOF"};
  std::string before[3], now[3];
  for (int i = 0; i < 3; ++i) {
    before[i] = VarToStr(Line.Field(kTraced[i])->GetOldValue());
    now[i] = std::to_string(IntOf(Line, kTraced[i]));
  }
  const double qtyBefore = StrToFloatDef(Trim(VarToStr(Line.Field("CDL_QTCOM")->GetOldValue())), 0);
  const double qtyNow = NumOf(Line, "CDL_QTCOM");
  if (QueryInt64("SELECT COUNT(*) FROM TBLligcomde_p WHERE CLZ_CDL_ID=%d", {id}) == 0) {
    TKwCustomQuery ext(nullptr);
    ext.OpenQuery(Sql("SELECT * FROM TBLligcomde_p WHERE CLZ_ID=%d", {0}));
    ext.Insert();
    PutInt(ext, "CLZ_CDL_ID", id);
    ext.Post();
    Line.Edit();
    PutInt(Line, "CDL_CLZ_ID", static_cast<int64_t>(ext.LastPostID));
    Line.Post();
  }
  // The partner's fields of the OF, while the link is on.
  if (MvLinkActive && StockServices().MvMapOFFields) StockServices().MvMapOFFields("OF", id, Action);
  if (PAR_B["MAJ_TRC"]) {
    for (int i = 0; i < 3; ++i) {
      if (Action == "CREAT") AddTrace("CDL", id, kTraced[i], "0", now[i]);
      // A record not edited has no value before: nothing changed.
      else if (!Trim(before[i]).empty() && StrToInt64Def(Trim(before[i]), 0) != StrToInt64Def(now[i], 0))
        AddTrace("CDL", id, kTraced[i], Trim(before[i]), now[i]);
    }
  }
  if (Action != "CREAT" && qtyBefore != 0 && qtyBefore != qtyNow) {
    UpdateOFState(id);
    Line.ReRead();
  }
}

void DecomposeOFCreate(int64_t OfId, bool) {
  if (OfId == 0) return;
  DecomposeOF("C", static_cast<int32_t>(OfId), false, false, 0, 0, 0, 0);
}

void DecomposeOFDelete(int64_t OfId, bool WithOFLine) {
  if (OfId == 0) return;
  DecomposeOF("S", static_cast<int32_t>(OfId), WithOFLine, false, 0, 0, 0, 0);
}
