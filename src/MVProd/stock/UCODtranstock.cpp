// The transfer documents of UCODtranstock.h.
#include "MVProd/stock/UCODtranstock.h"

#include "MVProd/orders/UCODcdt.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/stock/StockRows.h"
#include "MVProd/stock/UCODgp.h"
#include "MVProd/stock/UCODlistbuild.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUetatligcd();
TKwRtEnuItem* ENUlittype();
TKwRtEnuItem* ENUtietype();

using namespace stockrows;

std::function<void(int64_t ListId)> TransferEntryHook;

int64_t TransferLineMovement(int64_t Origin, int64_t Destination) {
  if (Origin == 0) return ScmCode("STA_TTIE");
  return Destination == 0 ? ScmCode("STA_RTIE") : ScmCode("STA_TEXT");
}

std::string TransferHeaderRefusal(int64_t Origin, int64_t Destination, int64_t DestinationDepot) {
  if (Origin == Destination) return "Vous devez renseigner une origine et une destination différente";
  if (Destination != 0 && DestinationDepot == 0) return "Vous devez renseigner le dépôt de destination";
  return {};
}

std::string TransferLineRefusal(double Qty) {
  return Qty > 0 ? std::string() : "Veuillez saisir une quantité strictement supérieure à 0";
}

std::string TransferPartyDepot(int64_t TieId, const std::function<int64_t()>& PickDepot, int64_t& Depot) {
  Depot = 0;
  const int64_t supplier = EnuVal(ENUtietype(), "FOU");
  if ((QueryInt64("SELECT TIE_TYPE FROM TBLtiers WHERE TIE_ID=%d", {TieId}) & supplier) == 0)
    return "Ce tiers n'est pas un fournisseur";
  // What the restriction answers does not stop the choice; it shows its own message.
  CheckRestriction(ScmCode("ACS_CDE"), TieId, "TIE");
  const int64_t depots = QueryInt64("SELECT COUNT(*) FROM TBLlocalisat WHERE LOC_TIE_ID=%d", {TieId});
  if (depots == 1)
    Depot = QueryInt64("SELECT LOC_ID FROM TBLlocalisat WHERE LOC_TIE_ID=%d", {TieId});
  else if (depots > 1 && PickDepot)
    Depot = PickDepot();
  return Depot == 0 ? "Ce fournisseur n'a pas de localisation : Transfert impossible" : std::string();
}

std::string TransferPlaceLabel(int64_t Origin, int64_t Destination) {
  const auto side = [](int64_t Tie) {
    if (Tie == 0) return PAR_S["GP_SITDESI"];
    return QueryValue(
        "SELECT CASE WHEN LOC_DESI='' OR LOC_DESI IS NULL THEN LOC_CODE ELSE LOC_DESI END FROM TBLlocalisat WHERE "
        "LOC_TIE_ID=%d ORDER BY LOC_ID",
        {Tie});
  };
  return side(Origin) + " -> " + side(Destination);
}

int64_t CreateTransferPrepList(int64_t CdtId, int64_t ScmId, int64_t ScmIdFrom) {
  TKwCustomQuery lit(nullptr);
  lit.OpenQuery("SELECT * FROM TBLtetlistpre WHERE LIT_ID=0");
  lit.Insert();
  PutInt(lit, "LIT_TYPE", EnuVal(ENUlittype(), "CDT"));
  PutInt(lit, "LIT_CDT_ID", CdtId);
  PutInt(lit, "LIT_CDL_ID", 0);
  PutInt(lit, "LIT_CDL_ID1", 0);
  PutInt(lit, "LIT_SCM_ID", ScmId);
  PutInt(lit, "LIT_LOC_ID", QueryInt64("SELECT CDT_LOC_ID FROM TBLtetcomde WHERE CDT_ID=%d", {CdtId}));
  PutInt(lit, "LIT_SCM_IDFROM", ScmIdFrom);
  PutFloat(lit, "LIT_QTAPP", 0);
  lit.Field("LIT_DATCRE")->SetAsDateTime(Date());
  PutText(lit, "LIT_USER", PAR_S["USER_ID"]);
  lit.Field("LIT_ASUPPR")->SetAsBoolean(true);
  lit.Field("LIT_LIENNEG")->SetAsBoolean(false);
  PutInt(lit, "LIT_TIE_IDTRA", QueryInt64("SELECT CDT_TIE_IDTR1Z FROM TBLtetcomde WHERE CDT_ID=%d", {CdtId}));
  lit.Post();
  const int64_t litId = static_cast<int64_t>(lit.LastPostID);
  BuildPrepListLines(litId);
  if (TransferEntryHook)
    TransferEntryHook(litId);
  else
    OpenForm("FRMbrouillard", "Modal=True;Filter=LIL_LIT_ID=" + IntToStr(litId) + ";Appel=TST", ';');
  return litId;
}

TTransferResult RunTransfer(int64_t CdtId) {
  TTransferResult r;
  const int64_t destination = QueryInt64("SELECT CDT_TIE_IDCDE FROM TBLtetcomde WHERE CDT_ID=%d", {CdtId});
  const int64_t origin = QueryInt64("SELECT CDT_TIE_IDTR1Z FROM TBLtetcomde WHERE CDT_ID=%d", {CdtId});
  const int64_t transfer = ScmCode("STA_TSTK");
  if (!CheckRestriction(transfer, destination, "TIE")) return r;
  if (QueryInt64("SELECT CDL_ID FROM TBLligcomde WHERE CDL_CDT_ID=%d AND CDL_QTCOM-CDL_QTLIV>0 AND (CDL_ETAT & "
                 "%d)=0",
                 {CdtId, EnuVal(ENUetatligcd(), "SOL")}) == 0) {
    r.Refusal = "Pas de ligne à traiter";
    return r;
  }
  PAR_I.PutItem("BROUILLARD_MVTID", 0);
  PAR_I.PutItem("BROUILLARD_MVTIDBL", 0);
  r.ListId = CreateTransferPrepList(CdtId, transfer, TransferLineMovement(origin, destination));
  UpdateOrderHeaderState(IntToStr(CdtId), transfer);
  r.Done = true;
  return r;
}
