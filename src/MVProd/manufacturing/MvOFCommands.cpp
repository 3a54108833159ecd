// The launch and receipt commands of the OF record screen (MvOFCommands.h).
#include "MVProd/manufacturing/MvOFCommands.h"

#include <memory>

#include "MVProd/manufacturing/MvOFCancel.h"
#include "MVProd/manufacturing/MvOFLots.h"
#include "MVProd/manufacturing/MvOFRows.h"
#include "MVProd/shell/MvRefChecks.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwTranslate.h"
#include "TavVcl/session/KwRtItems.h"

TKwRtEnuItem* ENUetatligof();
TKwRtEnuItem* ENUetatligcd();

using mfg::Sql;
using mfg::TRows;

namespace {

// MsgYesNo answers false for "Oui".
bool AskedYes(const std::string& Text) { return !MsgYesNo(Text); }

std::string LaunchOfState(int64_t OfId) {
  TRows r(Sql("SELECT CDL_ETATOF FROM TBLligcomde WHERE CDL_ID=%d", {OfId}));
  const int64_t v = r.Count() > 0 ? r.Int(0, "CDL_ETATOF") : 0;
  for (const char* code : {"D", "L", "R", "T", "S", "B", "A", "P"})
    if (ENUetatligof()->GetIntVal(code) == v) return code;
  return "";
}

}  // namespace

std::string LaunchMenuText(double Received) {
  return std::string("3=Suppression|DIS=") + (Received <= 0 ? "" : "X") + ";4=Prix de revient";
}

std::string LaunchMovementMenuText(int64_t MovementCode, const std::string& LineKind) {
  const bool cancellable = MovementCode == PAR_I["SOF_REC"] && Trim(LineKind).empty();
  return std::string("1=Détail|DIS=;2=Annulation|DIS=") + (cancellable ? "" : "X");
}

void CheckOFReceivable(int64_t OfId) {
  const std::string state = LaunchOfState(OfId);
  if (state == "S") MsgAbort(Td("Réception impossible, OF soldé"));
  if (state == "D") MsgAbort(Td("Réception impossible, OF non lancé"));
  if (state == "T") MsgAbort(Td("Réception impossible, OF terminé"));
}

int64_t ChooseReceiptLaunch(int64_t OfId, bool FollowTab, int64_t CurrentLaunch) {
  TRows launches(
      Sql("SELECT CDL_ID FROM TBLligcomde WHERE CDL_CDL_IDPAR=%d AND CDL_SCM_ID=%d", {OfId, PAR_I["SOF_LCT"]}));
  if (launches.Count() == 0) MsgAbort(Td("Lancement non trouvé"));
  int64_t chosen = 0;
  if (launches.Count() == 1) {
    chosen = launches.Int(0, "CDL_ID");
  } else if (FollowTab && CurrentLaunch != 0) {
    TRows l(Sql("SELECT CDL_ETAT, CDL_QTCOM FROM TBLligcomde WHERE CDL_ID=%d", {CurrentLaunch}));
    if (l.Count() > 0) {
      if (l.Int(0, "CDL_ETAT") == ENUetatligcd()->GetIntVal("SOL"))
        MsgAbort(Td("Cette ligne de lancement a été annulée, réception interdite"));
      if (l.Num(0, "CDL_QTCOM") < 0) MsgAbort(Td("Ligne d'annulation de lancement, réception interdite"));
      chosen = CurrentLaunch;
    }
  }
  if (chosen == 0)
    MsgAbort(Td("Sélectionnez l'onglet suivi et le lancement sur lequel vous souhaitez faire votre réception"));
  return chosen;
}

bool DeleteOFLaunch(int64_t OfId, int64_t Launch) {
  if (Launch == 0) return false;
  TRows receipts(Sql("SELECT COUNT(*) AS N FROM TBLligmove WHERE MVL_CDL_IDLCT=%d AND MVL_SCM_ID=%d AND "
                     "MVL_TYPLIG<>%s GROUP BY MVL_CDL_IDLCT",
                     {Launch, PAR_I["SOF_REC"], std::string("A")}));
  if (receipts.Count() > 0 && receipts.Int(0, "N") > 0)
    MsgAbort(Td("Il reste des réceptions sur ce lancement : annulation interdite"));
  TRows moves(Sql("SELECT COUNT(*) AS N FROM TBLligmove WHERE MVL_CDL_IDLCT=%d", {Launch}));
  int64_t lot = 0;
  bool dropLot = false;
  if (moves.Count() > 0 && moves.Int(0, "N") != 0) {
    if (!AskedYes(Td("ATTENTION, des consommations sont liées à ce lancement,|confirmez-vous leurs réintégration en "
                  "stock?")))
      return false;
    CancelLaunch(Launch);
  } else {
    TRows l(Sql("SELECT CDL_QTCOM, CDL_LOT_ID FROM TBLligcomde WHERE CDL_ID=%d", {Launch}));
    if (l.Count() == 0) return false;
    if (l.Num(0, "CDL_QTCOM") < 0) MsgAbort(Td("Ce lancement a déjà été annulé"));
    if (!AskedYes(Td("Suppression définitive du lancement ?"))) return false;
    lot = l.Int(0, "CDL_LOT_ID");
    dropLot = lot != 0 && AskedYes(Td("Suppression du LOT associé ?"));
    mfg::TOFTransaction transaction;
    QueryExec(Sql("DELETE FROM TBLligcomde WHERE CDL_ID=%d", {Launch}));
    transaction.Commit();
  }
  TRows sum(Sql("SELECT SUM(CDL_QTCOM) AS QT FROM TBLligcomde WHERE CDL_CDL_IDPAR=%d AND CDL_SCM_ID=%d",
                {OfId, PAR_I["SOF_LCT"]}));
  if (sum.Count() == 0 || sum.Num(0, "QT") == 0)
    QueryExec(Sql("UPDATE TBLligcomde SET CDL_ETATOF=%d WHERE CDL_ID=%d", {ENUetatligof()->GetIntVal("D"), OfId}));
  UpdateOFLotFromLaunch(OfId);
  // The lot goes only when nothing refers to it any more (the OF line may
  // still carry it, a stock row or another launch may use it).
  if (dropLot) {
    TKwCustomQuery lots(nullptr);
    lots.OpenQuery(Sql("SELECT LOT_ID, LOT_NUM FROM TBLlot WHERE LOT_ID=%d", {lot}));
    if (!lots.IsEmpty() && CheckRecordUsed(lots, ""))
      QueryExec(Sql("DELETE FROM TBLlot WHERE LOT_ID=%d", {lot}));
    else if (!lots.IsEmpty())
      MsgOk(Td("Lot utilisé : il est conservé"));
  }
  return true;
}

bool CancelOFReceipt(int64_t OfId, int64_t Movement) {
  if (LaunchOfState(OfId) == "S") MsgAbort(Td("Annulation impossible, OF soldé"));
  TRows m(Sql("SELECT LJ1.CDL_SCM_ID AS LINECODE FROM TBLligmove LEFT JOIN TBLligcomde AS LJ1 ON "
              "LJ1.CDL_ID=MVL_CDL_ID WHERE MVL_ID=%d",
              {Movement}));
  const bool ofLaunch = m.Count() > 0 && m.Int(0, "LINECODE") == PAR_I["SOF_LCT"];
  if (!AskedYes(ofLaunch ? Td("Confirmez-vous l'annulation de la réception|réintégration en stock des consommations "
                           "liées?")
                      : Td("Confirmez-vous l'annulation de la réception?")))
    return false;
  CancelReceipt(Movement);
  return true;
}
