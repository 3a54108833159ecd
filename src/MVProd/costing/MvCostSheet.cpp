// The costing sheet's header rules.
#include "MVProd/costing/MvCostSheet.h"

#include "MVProd/costing/MvCostRecords.h"
#include "MVProd/costing/MvCostSheetRules.h"
#include "MVProd/costing/MvCostingLife.h"
#include "MVProd/costing/MvOFCostPrice.h"
#include "MVProd/shell/MvMainSetup.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUetatcde();

bool CheckGroupConsistency(int64_t ChgId, int64_t CdtId, int64_t TieId, int64_t CrgId, int64_t MtrId) {
  return Trim(QueryList("SELECT COALESCE(CDT_CODE, '') FROM TBLtetcomde WHERE CDT_CHG_ID=%d AND CDT_ID<>%d AND "
                        "((CDT_TIE_IDCDE<>%d) OR (CDT_CRG_ID<>%d) OR (CDT_MTR_ID<>%d))",
                        {ChgId, CdtId, TieId, CrgId, MtrId}))
      .empty();
}

void CheckCostingHeader(const TCostingHeaderCheck& H) {
  if (H.MdcId == 0) MsgAbort("Modèle obligatoire");
  if (H.TieId == 0) MsgAbort("Vous devez sélectionner un tiers");
  if (H.NewOrDuplicate && QueryInt64("SELECT MDC_ETAT FROM TBLmodchif WHERE MDC_ID=%d", {H.MdcId}) != 1)
    MsgAbort("Ce chiffrage n'est pas actif");
  if (H.ChgId > 0 && !CheckGroupConsistency(H.ChgId, H.CdtId, H.TieId, H.CrgId, H.MtrId))
    MsgAbort("Il existe des tiers, modes de réglement ou transporteurs différents sur au moins 2 chiffrages pour le "
             "code regroupement");
}

void CheckHeadLineQuantity(double Quantity) {
  if (Quantity <= 0) MsgAbort("Vous devez saisir une quantité pour le chiffrage");
}

void CheckCostingDeletable(int64_t State) {
  if (State != ENUetatcde()->GetIntVal("A chiffrer") && State != ENUetatcde()->GetIntVal("Calculé"))
    MsgAbort("Annulation interdite");
}

void CheckCostingReloadable(int64_t State) {
  std::string code;
  try {
    code = ENUetatcde()->Value(State);
  } catch (const std::exception&) {
  }
  if (CostingLocked(code)) MsgAbort("L'état de ce chiffrage ne permet pas son rechargement");
}

void CreateCostingRecords(int64_t CdtId) {
  if (PAR_B["CHIFF_V22"]) CreatRSDFromCDTV22(CdtId);
  else CreatRSDFromCDT(CdtId);
}

int64_t EnsureCostingHeadLine(int64_t CdtId, int64_t MdcId) {
  const int64_t head = PAR_I["CHF_TET"];
  const int64_t found = QueryInt64("SELECT CDL_ID FROM TBLligcomde WHERE CDL_CDT_ID=%d AND CDL_SCM_ID=%d", {CdtId, head});
  if (found != 0 || CdtId == 0) return found;
  TKwCustomQuery line(nullptr);
  line.OpenQuery(SqlFormat("SELECT * FROM TBLligcomde WHERE CDL_ID=%d", {0}, SessionEngine));
  line.Insert();
  line.Field("CDL_CDT_ID")->SetAsString(std::to_string(CdtId));
  line.Field("CDL_SCM_ID")->SetAsString(std::to_string(head));
  line.Field("CDL_CODE")->SetAsString(QueryValue("SELECT CDT_CODE FROM TBLtetcomde WHERE CDT_ID=%d", {CdtId}));
  SetLineArticleFromModel(line, MdcId);
  line.Field("CDL_QTCOM")->SetAsString("1");
  line.Post();
  return QueryInt64("SELECT CDL_ID FROM TBLligcomde WHERE CDL_CDT_ID=%d AND CDL_SCM_ID=%d", {CdtId, head});
}

void DeletePrivateAddresses(int64_t CustomerAddress, int64_t DeliveryAddress) {
  const TSqlText sep = TSqlText::Trusted(SqlStatementSeparator.empty() ? std::string(1, '\x01') : SqlStatementSeparator);
  QueryExec(SqlFormat("DELETE FROM TBLadresse WHERE ADR_ID=%d AND ADR_MID=0", {CustomerAddress}, SessionEngine) + sep +
            SqlFormat("DELETE FROM TBLadresse WHERE ADR_ID=%d AND ADR_MID=0", {DeliveryAddress}, SessionEngine));
}

void PropagateCostingCoefficient(int64_t CdtId, double Coefficient) {
  const int64_t result = PAR_I["CHF_RES"], sum = PAR_I["CHF_SUM"], head = PAR_I["CHF_TET"];
  TKwTransaction transaction(*FDesignSession);
  QueryExec("UPDATE TBLligcomde SET CDL_COEFCH=%g WHERE CDL_CDT_ID=%d AND CDL_SCM_ID=%d", {Coefficient, CdtId, result});
  QueryExec("UPDATE TBLligcomde SET CDL_TOTLIG=CDL_QTPRIX*CDL_PRIX*(CASE WHEN CDL_COEFCH<>0 THEN CDL_COEFCH ELSE 1 END) "
            "WHERE CDL_CDT_ID=%d AND CDL_SCM_ID=%d",
            {CdtId, result});
  const int64_t headLine = QueryInt64("SELECT CDL_ID FROM TBLligcomde WHERE CDL_CDT_ID=%d AND CDL_SCM_ID=%d", {CdtId, head});
  auto sums = QueryExec("SELECT CDL_ID FROM TBLligcomde WHERE CDL_CDL_IDPAR=%d AND CDL_SCM_ID=%d", {headLine, sum});
  for (int r = 0; r < sums->RowCount; ++r) UpdateSumLineTotal(StrToInt64Def(sums->GetValues(0, r), 0));
  CalcCostingCostPrice("CDT", CdtId);
  transaction.Commit();
}
