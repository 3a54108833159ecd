// Cancelling OF launches and receipts (MvOFCancel.h).
#include "MVProd/manufacturing/MvOFCancel.h"

#include <memory>
#include <set>

#include "MVProd/manufacturing/MvOFLots.h"
#include "MVProd/manufacturing/MvOFModel.h"
#include "MVProd/manufacturing/MvOFRows.h"
#include "MVProd/shell/MvContext.h"
#include "MVProd/stock/MvStockServices.h"
#include "MVProd/stock/UCODlistbuild.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/session/KwRtItems.h"
#include "platform/rtl/DateUtils.h"

TKwRtEnuItem* ENUetatligcd();
TKwRtEnuItem* ENUmetconso();
TKwRtEnuItem* ENUtypcde();

using namespace mfg;

namespace {

// A new movement header of code MovementCode and order kind Kind numbered
// by the counter of the code's prefix; its id and code.
std::pair<int64_t, std::string> NewMoveHeader(int64_t MovementCode, const char* Kind) {
  TRows prefix(Sql("SELECT SCM_MVTPFX FROM TBLsyscodmov WHERE SCM_ID=%d", {MovementCode}));
  std::unique_ptr<TKwCustomQuery> header;
  TKwCustomQuery& h = CreateMoveHeader(0, 0, nullptr, header, nullptr, MovementCode,
                                       ENUtypcde()->GetIntVal(Kind),
                                       prefix.Count() > 0 ? Trim(prefix.Text(0, "SCM_MVTPFX")) : std::string(), "");
  const int64_t id = IntOf(h, "MVT_ID") != 0 ? IntOf(h, "MVT_ID") : static_cast<int64_t>(h.LastPostID);
  return {id, TextOf(h, "MVT_CODE")};
}

// A copy of movement line Line (open) under Header with its quantities
// negated (and its amounts with NegateAmounts), pointing to Launch; the
// line itself marked cancelled first. The new line's id.
int64_t ReverseLine(TKwCustomQuery& Line, int64_t Header, const std::string& Code, int64_t Launch,
                    bool NegateAmounts) {
  Line.Edit();
  PutText(Line, "MVL_TYPLIG", "A");
  Line.Post();
  TKwCustomQuery copy(nullptr);
  copy.OpenQuery(Sql("SELECT * FROM TBLligmove WHERE MVL_ID=%d", {0}));
  Line.CopyRecord(&copy, true, false, false);
  PutInt(copy, "MVL_MVT_ID", Header);
  PutInt(copy, "MVL_CDL_IDLCT", Launch);
  PutText(copy, "MVL_CODE", Code);
  PutNum(copy, "MVL_QTCOM", -NumOf(Line, "MVL_QTCOM"));
  PutNum(copy, "MVL_QTREB", -NumOf(Line, "MVL_QTREB"));
  if (NegateAmounts) {
    PutNum(copy, "MVL_HTEUR", -NumOf(Line, "MVL_HTEUR"));
    PutNum(copy, "MVL_HTDEV", -NumOf(Line, "MVL_HTDEV"));
  }
  copy.Field("MVL_DATCRE")->SetAsDateTime(Now());
  copy.Post();
  return static_cast<int64_t>(copy.LastPostID);
}

// The stock rows of movement line From copied onto line To with their
// quantities negated; the lots and serial numbers they name.
void ReverseStockRows(int64_t From, int64_t To, std::set<int64_t>& Lots, std::set<int64_t>& Serials) {
  TRows rows(Sql("SELECT MVS_ID FROM TBLstkmove WHERE MVS_MVL_ID=%d ORDER BY MVS_ID", {From}));
  for (int i = 0; i < rows.Count(); ++i) {
    const int64_t id = rows.Int(i, "MVS_ID");
    TKwCustomQuery row(nullptr);
    row.OpenQuery(Sql("SELECT * FROM TBLstkmove WHERE MVS_ID=%d", {id}));
    TKwCustomQuery copy(nullptr);
    copy.OpenQuery(Sql("SELECT * FROM TBLstkmove WHERE MVS_ID=%d", {0}));
    row.CopyRecord(&copy, true, false, false);
    PutInt(copy, "MVS_MVL_ID", To);
    PutNum(copy, "MVS_QTCOM", -NumOf(row, "MVS_QTCOM"));
    copy.Post();
    if (const int64_t lot = IntOf(row, "MVS_LOT_ID"); lot > 0) Lots.insert(lot);
    if (const int64_t serial = IntOf(row, "MVS_LOT_IDSER"); serial > 0) Serials.insert(serial);
  }
}

void DeleteLot(int64_t Lot) {
  QueryExec(Sql("UPDATE TBLlot SET LOT_DELETED=%s WHERE LOT_ID=%d", {"X", Lot}));
  QueryExec(Sql("DELETE FROM TBLnomlot WHERE NLT_LOT_IDP=%d", {Lot}));
}

// What movement line quantities q and r (negative) give back to order line
// Line; with its state when Restate.
void GiveBack(int64_t Line, double Q, double R, bool Restate) {
  if (OFSwitchOn(TOFSwitch::RejectsHeld))
    QueryExec(Sql("UPDATE TBLligcomde SET CDL_QTLIV=CDL_QTLIV+%g, CDL_QTREB=CDL_QTREB+%g, CDL_QTTMP=CDL_QTTMP-%g "
                  "WHERE CDL_ID=%d",
                  {Q, R, R, Line}));
  else
    QueryExec(Sql("UPDATE TBLligcomde SET CDL_QTLIV=CDL_QTLIV+%g, CDL_QTREB=CDL_QTREB+%g WHERE CDL_ID=%d",
                  {Q, R, Line}));
  if (Restate)
    QueryExec(Sql("UPDATE TBLligcomde SET CDL_ETAT=CASE WHEN CDL_QTCOM>0 AND CDL_QTLIV-CDL_QTRET>=CDL_QTCOM THEN "
                  "%d ELSE %d END WHERE CDL_ID=%d",
                  {ENUetatligcd()->GetIntVal("SOL"), ENUetatligcd()->GetIntVal("FER"), Line}));
}

void ExportMovement(int64_t Header, int64_t MovementCode) {
  if (MvLinkActive && StockServices().MvExportMovement) StockServices().MvExportMovement(Header, MovementCode);
}

}  // namespace

void ReverseMovementLines(const TSqlText& Where, int64_t Launch) {
  TRows lines(Sql("SELECT MVL_ID FROM TBLligmove WHERE %s AND MVL_TYPLIG<>%s ORDER BY MVL_ID", {Where, "A"}));
  if (lines.Count() == 0) return;
  TOFTransaction transaction;
  const auto [header, code] = NewMoveHeader(ofkind::Launch(), "COF");
  for (int i = 0; i < lines.Count(); ++i) {
    TKwCustomQuery line(nullptr);
    line.OpenQuery(Sql("SELECT * FROM TBLligmove WHERE MVL_ID=%d", {lines.Int(i, "MVL_ID")}));
    const int64_t copy = ReverseLine(line, header, code, Launch, true);
    std::set<int64_t> lots, serials;
    ReverseStockRows(lines.Int(i, "MVL_ID"), copy, lots, serials);
    GiveBack(IntOf(line, "MVL_CDL_ID"), -NumOf(line, "MVL_QTCOM"), -NumOf(line, "MVL_QTREB"), true);
  }
  ExportMovement(header, ofkind::Consumption());
  transaction.Commit();
}

void CancelLaunch(int64_t Launch) {
  TKwCustomQuery launch(nullptr);
  launch.OpenQuery(Sql("SELECT * FROM TBLligcomde WHERE CDL_ID=%d", {Launch}));
  if (launch.IsEmpty()) return;
  // A counter-line (negative) reverses a launch: it is never cancelled.
  if (IntOf(launch, "CDL_ETAT") == ENUetatligcd()->GetIntVal("SOL") || NumOf(launch, "CDL_QTCOM") < 0)
    MsgAbort("Ce lancement a déjà été annulé");
  TOFTransaction transaction;
  TKwCustomQuery counter(nullptr);
  counter.OpenQuery(Sql("SELECT * FROM TBLligcomde WHERE CDL_ID=%d", {0}));
  launch.CopyRecord(&counter, true, false, false);
  counter.Field("CDL_DATCRE")->SetAsDateTime(Now());
  for (const char* column : {"CDL_QTCOM", "CDL_QTLIV", "CDL_QTREB"}) PutNum(counter, column, -NumOf(launch, column));
  counter.Post();
  const int64_t counterId = static_cast<int64_t>(counter.LastPostID);
  QueryExec(Sql("UPDATE TBLligcomde SET CDL_SOC_ID=(SELECT S.CDL_SOC_ID FROM (SELECT CDL_SOC_ID FROM TBLligcomde "
                "WHERE CDL_ID=%d) S) WHERE CDL_ID=%d",
                {Launch, counterId}));
  QueryExec(Sql("UPDATE TBLligcomde SET CDL_ETAT=%d WHERE CDL_ID=%d", {ENUetatligcd()->GetIntVal("SOL"), Launch}));
  UpdateOFLotFromLaunch(IntOf(launch, "CDL_CDL_IDOF"));
  if (counterId != 0) ReverseMovementLines(Sql("MVL_CDL_IDLCT=%d", {Launch}), counterId);
  transaction.Commit();
}

void CancelReceipt(int64_t MovementLine) {
  TRows line(Sql("SELECT MVL_CDL_IDLCT, MVL_CDL_ID, MVL_CDL_IDOF, MVL_TYPLIG, MVL_QTCOM FROM TBLligmove WHERE "
                 "MVL_ID=%d",
                 {MovementLine}));
  if (line.Count() == 0) return;
  const int64_t launch = line.Int(0, "MVL_CDL_IDLCT");
  if (launch == 0) return;
  // A cancelled line, or one that reverses another, is not cancelled again.
  if (Trim(line.Text(0, "MVL_TYPLIG")) == "A" || line.Num(0, "MVL_QTCOM") < 0)
    MsgAbort("Cette réception a déjà été annulée");
  TOFTransaction transaction;
  const int64_t of = line.Int(0, "MVL_CDL_IDOF"), booked = line.Int(0, "MVL_CDL_ID");
  const bool onLaunch = booked == launch;
  if (onLaunch) {
    TRows consumption(Sql("SELECT MVL_MVT_ID FROM TBLligmove LEFT JOIN TBLligcomde ON CDL_ID=MVL_CDL_ID WHERE "
                          "MVL_CDL_IDLCT=%d AND MVL_ID<%d AND MVL_SCM_ID=%d AND CDL_CONSO=%d ORDER BY MVL_ID DESC "
                          "LIMIT 1",
                          {launch, MovementLine, ofkind::Consumption(), ENUmetconso()->GetIntVal("ROF")}));
    if (consumption.Count() > 0)
      ReverseMovementLines(Sql("MVL_MVT_ID=%d", {consumption.Int(0, "MVL_MVT_ID")}), launch);
  }
  TKwCustomQuery receipt(nullptr);
  receipt.OpenQuery(Sql("SELECT * FROM TBLligmove WHERE MVL_ID=%d", {MovementLine}));
  if (receipt.IsEmpty()) return;
  const auto [header, code] = NewMoveHeader(ofkind::Receipt(), "OF");
  const int64_t copy = ReverseLine(receipt, header, code, launch, false);
  std::set<int64_t> lots, serials;
  ReverseStockRows(MovementLine, copy, lots, serials);
  for (int64_t serial : serials) DeleteLot(serial);
  const double q = -NumOf(receipt, "MVL_QTCOM"), r = -NumOf(receipt, "MVL_QTREB");
  if (onLaunch) {
    GiveBack(launch, q, r, false);
    GiveBack(of, q, r, false);
  } else {
    GiveBack(booked, q, r, false);
  }
  if (!lots.empty()) {
    std::string ids;
    for (int64_t lot : lots) ids += (ids.empty() ? "" : ",") + std::to_string(lot);
    TRows totals(Sql("SELECT MVS_LOT_ID, SUM(MVS_QTCOM) AS QT FROM TBLstkmove WHERE MVS_LOT_ID IN (%s) GROUP BY "
                     "MVS_LOT_ID",
                     {TSqlText::Trusted(ids)}));
    for (int i = 0; i < totals.Count(); ++i)
      if (totals.Num(i, "QT") <= 0) DeleteLot(totals.Int(i, "MVS_LOT_ID"));
  }
  ExportMovement(header, ofkind::Receipt());
  UpdateOFState(of);
  transaction.Commit();
}
