// The interactive and silent launches of an OF (MvOFLaunch.h).
#include "MVProd/manufacturing/MvOFLaunch.h"

#include "MVProd/manufacturing/MvOFModel.h"
#include "MVProd/manufacturing/MvOFMovements.h"
#include "MVProd/manufacturing/MvOFRows.h"
#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvLotFormulas.h"
#include "MVProd/shell/MvParams.h"
#include "MVProd/stock/MvStockServices.h"
#include "MVProd/stock/UCODfeasibility.h"
#include "MVProd/stock/UCODgp.h"
#include "MVProd/stock/UCODlistpre.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwRtItems.h"
#include "platform/rtl/DateUtils.h"

TKwRtEnuItem* ENUetatligcd();
TKwRtEnuItem* ENUetatligof();
TKwRtEnuItem* ENUetattetnom();
TKwRtEnuItem* ENUtypappro();

using namespace mfg;

namespace {

constexpr const char* kInProgressLot = "<En cours>";

// A new lot for the OF numbered by its article's formula; 0 when the
// article is not lot-traced.
int64_t NewLaunchLot(int64_t ArtId, int64_t OfId, const std::string& Code) {
  const std::string number =
      MakeLotNumber(static_cast<int32_t>(ArtId), static_cast<int32_t>(OfId), nullptr, LOT_TYPE_LOT, "");
  if (number.empty()) return 0;
  return CreateLot(number, "", Code, LOT_TYPE_LOT, ArtId, OfId, 0);
}

// The steps after the launch line is written: its consumption, the lot
// number completed and set on the OF, the partner's fields.
void FinishLaunch(int64_t OfId, int64_t ArtId, int64_t Launch, int64_t Lot, double Quantity) {
  PostOFLineMovement(OfId, Launch, ofkind::Consumption(), ofkind::Launch(), Quantity, 0);
  if (Lot > 0) {
    CompleteLaunchLotNumber(Lot, ArtId, OfId);
    SetLineLot(OfId, Lot);
  }
  if (MvLinkActive && StockServices().MvMapOFFields) StockServices().MvMapOFFields("OFL", OfId, "CREAT");
}

}  // namespace

std::function<bool(TOFLaunchChoice& Choice)>& OFLaunchDialog() {
  static std::function<bool(TOFLaunchChoice&)> dialog = [](TOFLaunchChoice& Choice) -> bool {
    MsgAbort("Lancement d'OF : la fenêtre de lancement n'est pas installée");
    (void)Choice;
  };
  return dialog;
}

void CompleteLaunchLotNumber(int64_t LotId, int64_t ArtId, int64_t OfId) {
  TRows lot(Sql("SELECT LOT_NUM FROM TBLlot WHERE LOT_ID=%d", {LotId}));
  if (lot.Count() == 0 || lot.Text(0, "LOT_NUM").find("ENC_FILS") == std::string::npos) return;
  const std::string number =
      MakeLotNumber(static_cast<int32_t>(ArtId), static_cast<int32_t>(OfId), nullptr, LOT_TYPE_LOT, "");
  if (number.find("ENC_FILS") == std::string::npos)
    QueryExec(Sql("UPDATE TBLlot SET LOT_NUM=%s WHERE LOT_ID=%d", {number, LotId}));
}

bool CheckComponentStock(int64_t OfId, double Quantity) {
  if (!OFSwitchOn(TOFSwitch::LaunchNeedsStock)) return true;
  TRows lines(Sql("SELECT CDL_ART_ID, CDL_QTCOM FROM TBLligcomde WHERE CDL_CDL_IDOF=%d AND CDL_SCM_ID=%d AND "
                  "CDL_ETAT<>%d ORDER BY CDL_ID",
                  {OfId, ofkind::Requirement(), ENUetatligcd()->GetIntVal("SOL")}));
  if (lines.Count() == 0) return true;
  std::string ids;
  for (int i = 0; i < lines.Count(); ++i) ids += (i ? "," : "") + std::to_string(lines.Int(i, "CDL_ART_ID"));
  if (MvLinkActive && StockServices().MvImportStocks) StockServices().MvImportStocks(ids);
  TRows of(Sql("SELECT CDL_QTCOM FROM TBLligcomde WHERE CDL_ID=%d", {OfId}));
  const double ofQty = of.Count() > 0 ? of.Num(0, "CDL_QTCOM") : 0;
  const double share = ofQty == 0 ? 0 : Quantity / ofQty;
  for (int i = 0; i < lines.Count(); ++i)
    if (lines.Num(i, "CDL_QTCOM") * share > CalcFeasibility(lines.Int(i, "CDL_ART_ID"), false, false, 0, false))
      return false;
  return true;
}

int64_t CreateLaunchLine(TKwCustomQuery* Of, int64_t OfId, int64_t LotId, double Quantity) {
  std::unique_ptr<TKwCustomQuery> read;
  if (!Of) {
    read = std::make_unique<TKwCustomQuery>(nullptr);
    read->OpenQuery(Sql("SELECT * FROM TBLligcomde WHERE CDL_ID=%d", {OfId}));
    Of = read.get();
  }
  TKwCustomQuery line(nullptr);
  line.OpenQuery(Sql("SELECT * FROM TBLligcomde WHERE CDL_ID=%d", {0}));
  Of->CopyRecord(&line, true, false, false);
  PutInt(line, "CDL_CDL_IDPAR", OfId);
  PutInt(line, "CDL_SCM_ID", ofkind::Launch());
  PutNum(line, "CDL_QTCOM", Quantity);
  line.Field("CDL_DATCRE")->SetAsDateTime(Now());
  PutInt(line, "CDL_LOT_ID", LotId);
  PutNum(line, "CDL_QTLIV", 0);
  PutNum(line, "CDL_QTREB", 0);
  PutNum(line, "CDL_QTOLD", 0);
  line.Post();
  const int64_t launch = static_cast<int64_t>(line.LastPostID);
  // The line takes the OF's company explicitly (the post would fill it
  // from the process's current company).
  QueryExec(Sql("UPDATE TBLligcomde SET CDL_SOC_ID=(SELECT S.CDL_SOC_ID FROM (SELECT CDL_SOC_ID FROM "
                "TBLligcomde WHERE CDL_ID=%d) S) WHERE CDL_ID=%d",
                {OfId, launch}));
  TRows state(Sql("SELECT CDL_ETATOF FROM TBLligcomde WHERE CDL_ID=%d", {OfId}));
  const int64_t old = state.Count() > 0 ? state.Int(0, "CDL_ETATOF") : 0;
  TKwRtEnuItem* states = ENUetatligof();
  if (old != states->GetIntVal("R") && old != states->GetIntVal("L")) {
    QueryExec(Sql("UPDATE TBLligcomde SET CDL_ETATOF=%d WHERE CDL_ID=%d", {states->GetIntVal("L"), OfId}));
    if (PAR_B["MAJ_TRC"]) AddTrace("CDL", OfId, "CDL_ETATOF", OFStateText(old), "L");
  }
  return launch;
}

bool AskLaunchQuantity(TKwCustomQuery& Of, double& Quantity, int64_t& Lot) {
  Lot = 0;
  if (IntOf(Of, "CDL_TYPAPPRO") == ENUtypappro()->GetIntVal("DEC") &&
      !MsgYesNo("Confirmez-vous le lancement de cet OF déclinaisons?"))
    return true;
  TOFLaunchChoice choice{.ArtId = IntOf(Of, "CDL_ART_ID"), .OfId = IntOf(Of, "CDL_ID"), .Quantity = Quantity};
  if (!OFLaunchDialog()(choice)) return false;
  Quantity = choice.Quantity;
  Lot = choice.LotId;
  // The lot in progress is made once the launch has passed its checks.
  if (choice.LotShown && choice.LotNumber == kInProgressLot && Lot == 0) Lot = -1;
  return true;
}

void LaunchOF(int64_t OfId) {
  TKwCustomQuery of(nullptr);
  of.OpenQuery(Sql("SELECT * FROM TBLligcomde WHERE CDL_ID=%d", {OfId}));
  if (of.IsEmpty() || IntOf(of, "CDL_SCM_ID") != ofkind::Header()) MsgAbort("Entête de l'OF non trouvée");
  if (NumOf(of, "CDL_QTCOM") == 0) MsgAbort("Pas de quantité pour cet OF");
  if (IntOf(of, "CDL_ETATOF") == ENUetatligof()->GetIntVal("S")) MsgAbort("Lancement impossible, OF soldé");
  if (const int64_t nomenclature = IntOf(of, "CDL_NOT_ID"); nomenclature > 0) {
    TRows n(Sql("SELECT NOT_ETAT FROM TBLtetnomenc WHERE NOT_ID=%d", {nomenclature}));
    if (n.Count() == 0)
      MsgOk("Attention la nomenclature utilisée n'existe plus");
    else if (n.Int(0, "NOT_ETAT") != ENUetattetnom()->GetIntVal("A"))
      MsgAbort("Lancement impossible, Nomenclature non active");
  }
  const int64_t art = IntOf(of, "CDL_ART_ID");
  if (!CheckRestriction(ofkind::Launch(), art, "ART")) Abort();
  const double remaining = OFRemainingToLaunch(OfId);
  double quantity = remaining;
  int64_t lot = 0;
  if (!AskLaunchQuantity(of, quantity, lot)) return;
  if (quantity > remaining) MsgAbort("Quantité demandée supérieure à la quantité de l'OF");
  if (quantity <= 0) MsgAbort("Quantité demandée incorrecte");
  TOFTransaction transaction;
  if (!CheckComponentStock(OfId, quantity)) MsgAbort("Stock composant non suffisant|Lancement annulé");
  if (lot < 0) lot = NewLaunchLot(art, OfId, TextOf(of, "CDL_CODE"));
  const int64_t launch = CreateLaunchLine(&of, OfId, lot, quantity);
  FinishLaunch(OfId, art, launch, lot, quantity);
  transaction.Commit();
}

void LaunchOFFromEntry(int64_t OfId, const std::string& Source, std::string& Result, double Quantity) {
  Result = "RET=OK";
  const double remaining = OFRemainingToLaunch(OfId);
  if (OFSwitch(TOFSwitch::LaunchFromEntry) == "T" && Source != "TSK") {
    Quantity = remaining;
  } else if (Quantity > remaining) {
    // Whatever the switch, no entry launches beyond the OF's remainder.
    Result = Format("RET=NO~MESS=La quantité est supérieure au reste à lancer (%g)", {remaining});
    return;
  }
  TRows of(Sql("SELECT CDL_ETATOF, CDL_ART_ID, CDL_CODE FROM TBLligcomde WHERE CDL_ID=%d", {OfId}));
  if (of.Count() == 0) return;
  if (of.Int(0, "CDL_ETATOF") == ENUetatligof()->GetIntVal("S")) {
    Result = "RET=NO~MESS=OF soldé";
    return;
  }
  if (Quantity <= 0) return;
  // Refused before the transaction: a level left without its commit would
  // end the caller's transaction.
  if (!CheckComponentStock(OfId, Quantity)) {
    Result = "RET=NO~MESS=Stock composant non suffisant";
    return;
  }
  TOFTransaction transaction;
  const int64_t art = of.Int(0, "CDL_ART_ID");
  const int64_t lot = NewLaunchLot(art, OfId, of.Text(0, "CDL_CODE"));
  const int64_t launch = CreateLaunchLine(nullptr, OfId, lot, Quantity);
  FinishLaunch(OfId, art, launch, lot, Quantity);
  transaction.Commit();
}
