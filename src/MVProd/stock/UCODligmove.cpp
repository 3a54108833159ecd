// The manual movement lines of UCODligmove.h.
#include "MVProd/stock/UCODligmove.h"

#include <algorithm>
#include <cmath>

#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvCounters.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/stock/MvStockServices.h"
#include "MVProd/stock/MvTracking.h"
#include "MVProd/stock/StockRows.h"
#include "MVProd/stock/UCODlistbuild.h"
#include "MVProd/stock/UCODlistpre.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUmetval();

TKwRtEnuItem* ENUmettracab();
TKwRtEnuItem* ENUlottype();
TKwRtEnuItem* ENUetatstk();

namespace ligmove {

using namespace stockrows;

TSqlText MSql(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args) {
  return SqlFormat(Fmt, Args, SessionEngine);
}

// Holds the manual-movement lock, waiting with a growing pause while
// another session holds it; released however the post ends. A server that
// cannot be asked is not waited on: the stock changes are relative anyway.
class TManualMoveLock {
 public:
  TManualMoveLock() {
    std::string holder;
    int pause = 2;
    while (!LockString(ManualMoveLockName(), holder)) {
      if (holder.empty()) return;
      Sleep(pause);
      pause = std::min(pause * 2, 200);
    }
    FHeld = true;
  }
  ~TManualMoveLock() {
    if (!FHeld) return;
    std::string holder;
    UnlockString(ManualMoveLockName(), holder);
  }
  TManualMoveLock(const TManualMoveLock&) = delete;
  TManualMoveLock& operator=(const TManualMoveLock&) = delete;

 private:
  bool FHeld = false;
};

// The stock line the movement concerns, created when none; its id.
int64_t MoveStock(TKwCustomQuery& L, int Direction, int64_t ChosenStkId) {
  const int64_t art = IntOf(L, "MVL_ART_ID"), loc = IntOf(L, "MVL_LOC_ID"), lot = IntOf(L, "MVL_LOT_ID");
  int64_t stk = 0;
  // What comes in takes the state its article's quality rule gives
  // incoming stock (available without one), beside stock of other states.
  const int64_t state = Direction == 1 ? GetArticleStockState(art) : 1;
  if (Direction == 1)
    stk = QueryInt64("SELECT STK_ID FROM TBLstock WHERE STK_ART_ID=%d AND STK_LOC_ID=%d AND STK_LOT_ID=%d AND "
                     "STK_ETAT=%d ORDER BY STK_ID",
                     {art, loc, lot, state});
  else if (ChosenStkId != 0)
    stk = QueryInt64("SELECT STK_ID FROM TBLstock WHERE STK_ID=%d", {ChosenStkId});
  else
    stk = QueryInt64("SELECT STK_ID FROM TBLstock WHERE STK_ART_ID=%d AND STK_NOT_ID=%d ORDER BY STK_ID",
                     {art, IntOf(L, "MVL_NOT_ID")});
  const double delta = FloatOf(L, "MVL_QTCOM") * Direction;
  // The stock carries the price it came in at, as the stock-movement row
  // does: an issue from it is valued at that price.
  const double price = FloatOf(L, "MVL_PXNET");
  if (stk == 0) {
    QueryExec(MSql(
        "INSERT INTO TBLstock (STK_MVL_ID, STK_ART_ID, STK_LOT_ID, STK_LOC_ID, STK_DATARR, STK_ETAT, STK_NOT_ID, "
        "STK_UNI_IDCO, STK_MDM_ID, STK_DOCU, STK_PDBRUT, STK_PDNET, STK_VOLUME, STK_COEFSTOCK, STK_QTCOM, "
        "STK_PRIX, STK_SOC_ID, STK_SIT_ID, STK_SITMS) VALUES (%d, %d, %d, %d, %s, %d, %d, %d, %d, %s, 0, 0, 0, 1, "
        "%g, %g, %d, %d, %d)",
        {IntOf(L, "MVL_ID"), art, lot, loc, SqlDate(Date(), ftDate, SessionEngine), state, IntOf(L, "MVL_NOT_ID"),
         IntOf(L, "MVL_UNI_IDCO"), IntOf(L, "MVL_MDM_ID"), TextOf(L, "MVL_CODE"), delta, price,
         IntOf(L, "MVL_SOC_ID"), IntOf(L, "MVL_SIT_ID"), IntOf(L, "MVL_SITMS")}));
    stk = LastInsertID;
  } else if (Direction == 1 && price > 0 &&
             QueryInt64("SELECT ART_METVAL FROM TBLarticle WHERE ART_ID=%d", {art}) == stockrows::EnuVal(ENUmetval(), "PMP")) {
    // A relative update: a concurrent validation of the same line is not
    // lost; a receipt averages the price of an article valued at PMP.
    QueryExec(MSql("UPDATE TBLstock SET STK_PRIX=CASE WHEN ABS(STK_QTCOM+%0:g)<1E-9 THEN STK_PRIX ELSE "
                   "(STK_PRIX*STK_QTCOM+%1:g*%0:g)/(STK_QTCOM+%0:g) END, STK_QTCOM=STK_QTCOM+%0:g WHERE STK_ID=%2:d",
                   {delta, price, stk}));
  } else {
    QueryExec(MSql("UPDATE TBLstock SET STK_QTCOM=STK_QTCOM+%g WHERE STK_ID=%d", {delta, stk}));
  }
  // Only the line this movement emptied, and only when no open list's
  // temporary line still points to it.
  QueryExec(MSql("DELETE FROM TBLstock WHERE STK_ID=%0:d AND ABS(STK_QTCOM)<1E-9 AND NOT EXISTS (SELECT 1 FROM "
                 "TBLstotemp WHERE STT_STK_ID=%0:d)",
                 {stk}));
  return stk;
}

int64_t Post(int64_t MvlId, int64_t ChosenStkId) {
  // A line entered without company, site or site mask (the screen's table
  // does not fill them) takes the session's: the stock it makes is seen by
  // the session's screens.
  QueryExec(MSql("UPDATE TBLligmove SET MVL_SOC_ID=CASE WHEN MVL_SOC_ID=0 THEN %d ELSE MVL_SOC_ID END, "
                 "MVL_SIT_ID=CASE WHEN MVL_SIT_ID=0 THEN %d ELSE MVL_SIT_ID END, MVL_SITMS=CASE WHEN MVL_SITMS=0 "
                 "THEN %d ELSE MVL_SITMS END WHERE MVL_ID=%d",
                 {PAR_I["GP_SOCID"], PAR_I["GP_SITID"], SiteMaskOf("MVL_"), MvlId}));
  TKwCustomQuery L(nullptr);
  // The line just posted, by its identifier, whatever the site rules.
  L.SocSitRules = false;
  L.OpenQuery(MSql(
      "SELECT TBLligmove.*, LJ1.ART_STOCK AS MVL_ART_STOCK, LJ2.SCM_MAJSTOCK AS MVL_SCM_MAJSTOCK, LJ2.SCM_SENS AS "
      "MVL_SCM_SENS FROM TBLligmove LEFT JOIN TBLarticle AS LJ1 ON LJ1.ART_ID=MVL_ART_ID LEFT JOIN TBLsyscodmov AS "
      "LJ2 ON LJ2.SCM_ID=MVL_SCM_ID WHERE MVL_ID=%d",
      {MvlId}));
  if (L.GetReccount() == 0) MsgAbort(Format("Mouvement manuel %d introuvable : le stock n'a pas été mis à jour", {MvlId}));
  TKwTransaction transaction(*FDesignSession);
  int64_t stk = 0;
  if (FlagOf(L, "MVL_ART_STOCK") && FlagOf(L, "MVL_SCM_MAJSTOCK")) {
    TManualMoveLock lock;
    stk = MoveStock(L, IntOf(L, "MVL_SCM_SENS") == 1 ? 1 : -1, ChosenStkId);
  }
  QueryExec(MSql(
      "INSERT INTO TBLstkmove (MVS_MVL_ID, MVS_STK_ID, MVS_DOCU, MVS_ART_ID, MVS_LOC_ID, MVS_LOT_ID, MVS_MDM_ID, "
      "MVS_QTCOM, MVS_PRIX, MVS_UNI_IDCO, MVS_UNI_IDPX, MVS_SOC_ID, MVS_SIT_ID, MVS_SITMS) VALUES (%d, %d, %s, %d, "
      "%d, %d, %d, %g, %g, %d, %d, %d, %d, %d)",
      {MvlId, stk, TextOf(L, "MVL_CODE"), IntOf(L, "MVL_ART_ID"), IntOf(L, "MVL_LOC_ID"), IntOf(L, "MVL_LOT_ID"),
       IntOf(L, "MVL_MDM_ID"), FloatOf(L, "MVL_QTCOM"), FloatOf(L, "MVL_PXNET"), IntOf(L, "MVL_UNI_IDCO"),
       IntOf(L, "MVL_UNI_IDPX"), IntOf(L, "MVL_SOC_ID"), IntOf(L, "MVL_SIT_ID"), IntOf(L, "MVL_SITMS")}));
  // With the link on the commercial product keeps the stock: what the
  // line moved goes to its queue with the movement, or neither is kept (the
  // next stock read back from it would lose the movement).
  if (stk != 0 && MvLinkActive && StockServices().MvExportManualMovement) {
    const std::string sent = StockServices().MvExportManualMovement(MvlId);
    if (sent != "RET=OK")
      MsgAbort("Mouvement non transmis à la gestion commerciale (" + sent + ") : il n'est pas enregistré");
  }
  transaction.Commit();
  return stk;
}

}  // namespace ligmove

TManualMoveControls ManualMoveControls(bool Inserting, bool ArticleStocked, bool CodeUpdatesStock, int Direction,
                                       int64_t Tracking) {
  TManualMoveControls c;
  const bool stocked = ArticleStocked && CodeUpdatesStock;
  c.Location = stocked && Tracking > stockrows::EnuVal(ENUmettracab(), "VRAC");
  c.Lot = stocked && Tracking > stockrows::EnuVal(ENUmettracab(), "LOC");
  c.ChooseStock = Inserting && c.Location && Direction == -1;
  c.StockIgnored = CodeUpdatesStock && !ArticleStocked;
  c.Untracked = stocked && Tracking == 0;
  return c;
}

std::string ManualMoveRefusal(const TManualMoveEntry& Entry, const TManualMoveControls& Controls) {
  if (Entry.ArtId == 0) return "Article obligatoire !";
  if (!(Entry.Qty > 0)) return "Quantité incorrecte !";
  if (Controls.StockIgnored)
    return "Article non géré en stock : ce code de mouvement met le stock à jour, choisir un article géré en stock "
           "ou un code sans mise à jour du stock";
  if (Controls.Untracked) return UntrackedArticleMessage(Entry.ArtCode);
  if (Controls.Location && Entry.LocId == 0) return "Localisation obligatoire !";
  if (Controls.Lot && Entry.LotId == 0) return "N° de lot obligatoire !";
  if (Controls.ChooseStock && Entry.ChosenStkId == 0) return "Choisir le stock !";
  return {};
}

int64_t NewPendingLot(const std::string& Number, int64_t ArtId, const std::string& Document) {
  if (ArtId == 0 || Trim(Number).empty()) return 0;
  const int64_t lot = CreateLot(Trim(Number), "", Document, stockrows::EnuVal(ENUlottype(), "LOT"), ArtId, 0, 0);
  // Available, as the lot list makes a new lot.
  QueryExec(ligmove::MSql("UPDATE TBLlot SET LOT_JETON=%d, LOT_ETAT=%d WHERE LOT_ID=%d",
                          {LotEntryToken("FRMligmove_jet"), stockrows::EnuVal(ENUetatstk(), "DIS"), lot}));
  return lot;
}

int64_t ReceptionDepot(int64_t ArtId) {
  return QueryInt64("SELECT RGE_LOC_IDEN FROM TBLarticle JOIN TBLreggest ON RGE_ID=ART_RGE_ID WHERE ART_ID=%d",
                    {ArtId});
}

std::string ManualMoveLockName() { return "{4F540EE1-E28C-4451-B7A2-C313DD1B263F}"; }

int64_t PostManualMovement(int64_t MvlId, int64_t ChosenStkId) { return ligmove::Post(MvlId, ChosenStkId); }

void SettlePendingLots(bool Posted) {
  const int64_t token = PAR_I["FRMligmove_jet"];
  if (token == 0) return;
  QueryExec(ligmove::MSql(Posted ? TSqlFragment("UPDATE TBLlot SET LOT_JETON=0 WHERE LOT_JETON=%d")
                                 : TSqlFragment("DELETE FROM TBLlot WHERE LOT_JETON=%d"),
                          {token}));
  PAR_I.PutItem("FRMligmove_jet", 0);
}
