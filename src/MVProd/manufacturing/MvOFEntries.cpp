// Shop-floor progress entries (MvOFEntries.h).
#include "MVProd/manufacturing/MvOFEntries.h"

#include <cmath>

#include "MVProd/manufacturing/MvOFCopy.h"
#include "MVProd/manufacturing/MvOFModel.h"
#include "MVProd/manufacturing/MvOFMovements.h"
#include "MVProd/manufacturing/MvOFOperations.h"
#include "MVProd/manufacturing/MvOFRows.h"
#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvCounters.h"
#include "MVProd/shell/MvTaskRunner.h"
#include "MVProd/stock/MvStockServices.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwRtItems.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"

TKwRtEnuItem* ENUetatligof();

using namespace mfg;

namespace {

bool HasStateBit(int64_t State, const char* Code) {
  return (State & ENUetatligof()->GetIntVal(Code)) != 0;
}

// The OF's first launch line with something left to receive; 0 when none.
int64_t FirstOpenLaunch(int64_t OfId) {
  TRows r(Sql("SELECT CDL_ID FROM TBLligcomde WHERE CDL_CDL_IDPAR=%d AND CDL_SCM_ID=%d AND "
              "CDL_QTCOM-CDL_QTLIV-CDL_QTREB>0 ORDER BY CDL_ID LIMIT 1",
              {OfId, ofkind::Launch()}));
  return r.Count() > 0 ? r.Int(0, "CDL_ID") : 0;
}

// "08:00 10:30" from the start and the end, else the duration as "01:45".
std::string DisplayedTime(double Start, double End, double Hours) {
  if (Start > 0 && End > 0) return FormatDateTime("hh:nn", Start) + " " + FormatDateTime("hh:nn", End);
  const int64_t whole = static_cast<int64_t>(std::trunc(Hours));
  const int64_t minutes = static_cast<int64_t>(std::trunc(Hours * 60)) % 60;
  return Format("%0.2d:%0.2d", {whole, minutes});
}

// "DD/MM/YYYY HH:NN:SS"; empty for no date.
std::string DateTimeText(double When) {
  return When > 0 ? FormatDateTime("dd/mm/yyyy hh:nn:ss", When) : std::string();
}

}  // namespace

std::string FirstOperationFlag(int64_t Operation) {
  TRows r(Sql("SELECT OFL_RANG FROM TBLligof WHERE OFL_ID=%d", {Operation}));
  return r.Count() > 0 && r.Int(0, "OFL_RANG") == 1 ? "O" : "";
}

void ApplyEntryToOFOperation(int64_t Operation, int64_t LaunchLine, const std::string& Finished, double Hours,
                             double Quantity, double Rejects, double Rate) {
  TRows op(Sql("SELECT OFL_CDL_IDOF, OFL_OPER, OFL_QTCOM, CDL_QTCOM, CDL_ETATOF FROM TBLligof LEFT JOIN "
               "TBLligcomde ON CDL_ID=OFL_CDL_IDOF WHERE OFL_ID=%d",
               {Operation}));
  if (op.Count() == 0) return;
  const int64_t of = op.Int(0, "OFL_CDL_IDOF");
  if (OFSwitchOn(TOFSwitch::FinishCountsAll) && Finished == "X") Quantity = op.Num(0, "OFL_QTCOM");
  if (Quantity == 0 && Rejects == 0 && Hours == 0) return;
  TOFTransaction transaction;
  if (OFSwitch(TOFSwitch::ResizeOnFirstOp) != "N" && FirstOperationFlag(Operation) == "O" && Quantity != 0 &&
      !HasStateBit(op.Int(0, "CDL_ETATOF"), "S")) {
    TRows entered(Sql("SELECT SUM(OFA_QTCOM) AS N FROM TBLsaisieof WHERE OFA_OFL_ID=%d", {Operation}));
    const double total = (entered.Count() > 0 ? entered.Num(0, "N") : 0) + Quantity;
    if (total != 0) OFDecomposeStep()("M", of, false, op.Num(0, "CDL_QTCOM"), total, 0, 0);
  }
  QueryExec(Sql("UPDATE TBLligof SET OFL_QTREC=OFL_QTREC+(%g), OFL_QTREB=OFL_QTREB+(%g), "
                "OFL_TPPASS=OFL_TPPASS+(%g), OFL_HTREL=OFL_HTREL+(%g), OFL_FINI=%s, "
                "OFL_QTPOSTE=CASE WHEN OFL_QTPOSTE-(%g)<0 THEN 0 ELSE OFL_QTPOSTE-(%g) END WHERE OFL_ID=%d",
                {Quantity, Rejects, Hours, Rate * Hours, Finished, Quantity, Quantity, Operation}));
  QueryExec(Sql("UPDATE TBLligof SET OFL_QTCOM=OFL_QTCOM-(%g) WHERE OFL_CDL_IDOF=%d AND OFL_OPER>%d",
                {Rejects, of, op.Int(0, "OFL_OPER")}));
  if (Rejects != 0) {
    const int64_t launch = LaunchLine != 0 ? LaunchLine : GetFirstLaunchLine(of);
    const TSqlText column = SqlIdent(OFSwitchOn(TOFSwitch::RejectsHeld) ? "CDL_QTTMP" : "CDL_QTREB");
    QueryExec(Sql("UPDATE TBLligcomde SET %s=%s+(%g) WHERE CDL_ID=%d OR CDL_ID=%d",
                  {column, column, Rejects, launch, of}));
  }
  transaction.Commit();
}

int64_t SaveShopFloorEntry(const TShopFloorEntry& E) {
  // Hours from the dates, to the second.
  const double hours = E.Hours != 0 ? E.Hours : std::round((E.End - E.Start) * 86400) / 3600;
  TRows op(Sql("SELECT OFL_CDL_IDOF FROM TBLligof WHERE OFL_ID=%d", {E.Operation}));
  const int64_t of = op.Count() > 0 ? op.Int(0, "OFL_CDL_IDOF") : 0;
  const int64_t launch = E.LaunchLine != 0 ? E.LaunchLine : FirstOpenLaunch(of);
  TRows ofLine(Sql("SELECT CDL_ART_ID, CDL_ART_IDAFF FROM TBLligcomde WHERE CDL_ID=%d", {of}));
  const int64_t article = ofLine.Count() > 0 ? ofLine.Int(0, "CDL_ART_ID") : 0;
  const int64_t affair = ofLine.Count() > 0 ? ofLine.Int(0, "CDL_ART_IDAFF") : 0;
  const std::string code = NextJetonCode("OFA", 7).substr(3);

  TOFTransaction transaction;
  TKwCustomQuery entry(nullptr);
  entry.OpenQuery(Sql("SELECT * FROM TBLsaisieof WHERE OFA_ID=0", {}));
  entry.Insert();
  PutText(entry, "OFA_CODE", code);
  PutInt(entry, "OFA_SEQU", E.Sequence);
  PutInt(entry, "OFA_SCM_ID", E.TimeType);
  PutInt(entry, "OFA_PST_ID", E.Post);
  PutInt(entry, "OFA_COL_ID", E.Operator);
  entry.Field("OFA_DATCRE")->SetAsDateTime(E.End);
  PutInt(entry, "OFA_CDL_IDOF", of);
  PutInt(entry, "OFA_CDL_IDLCT", launch);
  PutInt(entry, "OFA_OFL_ID", E.Operation);
  PutInt(entry, "OFA_ART_IDAFF", affair);
  PutText(entry, "OFA_DATHDEB", DateTimeText(E.Start));
  PutText(entry, "OFA_DATHFIN", DateTimeText(E.End));
  PutText(entry, "OFA_TPEDIT", DisplayedTime(E.Start, E.End, hours));
  PutNum(entry, "OFA_TPPASS", hours);
  PutNum(entry, "OFA_QTCOM", E.Quantity);
  PutNum(entry, "OFA_QTREB", E.Rejects);
  entry.Field("OFA_NQ")->SetAsBoolean(E.NonQuality);
  entry.Field("OFA_REGLAGE")->SetAsBoolean(E.Setting);
  const double rate = GetPostHourlyRate(E.Post, E.Setting, E.End);
  PutNum(entry, "OFA_TAUX", rate);
  PutInt(entry, "OFA_ART_ID", article);
  PutText(entry, "OFA_MEMO", StrTran(E.Note, "|", "\r\n"));
  PutNum(entry, "OFA_POIDSUNI", E.UnitWeight);
  PutNum(entry, "OFA_POIDSTOT",
         E.TotalWeight == 0 && E.UnitWeight > 0 ? E.UnitWeight * E.Quantity : E.TotalWeight);
  // The operation takes the entry before the row is stored (its total of
  // earlier entries leaves this one out); both are one transaction.
  if (E.Operation > 0) ApplyEntryToOFOperation(E.Operation, launch, E.Finished, hours, E.Quantity, E.Rejects, rate);
  entry.Post();
  const int64_t id = static_cast<int64_t>(entry.LastPostID);
  // A refused insert (reported by the post) leaves the operation as it was.
  if (id == 0 || InEditModes(entry.State)) throw Exception("Saisie d'avancement non enregistrée");
  if (MvLinkActive && StockServices().MvMapOFFields) StockServices().MvMapOFFields("OFA", id, "CREAT");
  if (E.Operation > 0)
    PostOperationMovements(E.Operation, launch, PAR_I["ATE_FAB"], 0, 0, E.Quantity);
  transaction.Commit();
  return id;
}

std::string CheckEntryQty(int64_t Operation, int64_t LaunchLine, int64_t Entry, double Change, double Quantity) {
  if (OFSwitchOn(TOFSwitch::OverReceipt) || OFSwitchOn(TOFSwitch::OperationSurplus)) return "";
  TRows op(Sql("SELECT OFL_COEF, OFL_QTCOM, OFL_QTREC FROM TBLligof WHERE OFL_ID=%d", {Operation}));
  const double coef = op.Count() > 0 ? op.Num(0, "OFL_COEF") : 0;
  TRows launch(Sql("SELECT CDL_QTCOM, CDL_QTREB FROM TBLligcomde WHERE CDL_ID=%d", {LaunchLine}));
  const double launched = launch.Count() > 0 ? launch.Num(0, "CDL_QTCOM") : 0;
  const double launchLeft = (launched - (launch.Count() > 0 ? launch.Num(0, "CDL_QTREB") : 0)) * coef;
  TRows others(Sql("SELECT SUM(OFA_QTCOM) AS N FROM TBLsaisieof WHERE OFA_CDL_IDLCT=%d AND OFA_OFL_ID=%d AND "
                   "OFA_ID<>%d",
                   {LaunchLine, Operation, Entry}));
  const double entered = (others.Count() > 0 ? others.Num(0, "N") : 0) + Quantity;
  if (Change > launchLeft || entered > launched * coef)
    return Format("Qté saisie supérieure au lancement (%g)", {launchLeft});
  const double left = op.Count() > 0 ? op.Num(0, "OFL_QTCOM") - op.Num(0, "OFL_QTREC") : 0;
  if (left - Change < 0) return Format("Qté saisie supérieure au reste à produire (%g)", {left});
  return "";
}

std::string CheckOFOpenForEntry(int64_t OfId) {
  TRows of(Sql("SELECT CDL_ETATOF FROM TBLligcomde WHERE CDL_ID=%d", {OfId}));
  const int64_t state = of.Count() > 0 ? of.Int(0, "CDL_ETATOF") : 0;
  if (HasStateBit(state, "S")) return "OF soldé";
  if (OFSwitch(TOFSwitch::LaunchFromEntry) == "N" &&
      (HasStateBit(state, "D") || HasStateBit(state, "A") || HasStateBit(state, "P")) &&
      OFSwitch(TOFSwitch::EntryWithoutLaunch) == "N")
    return "OF non lancé";
  return "";
}

double DefaultEntryQty(int64_t OfId, int64_t Rank) {
  const std::string mode = OFSwitch(TOFSwitch::EntryInitialQty);
  if (mode != "OP" && mode != "OF") return 0;
  TRows at(Sql("SELECT OFL_QTREC FROM TBLligof WHERE OFL_CDL_IDOF=%d AND OFL_RANG=%d", {OfId, Rank}));
  const double received = at.Count() > 0 ? at.Num(0, "OFL_QTREC") : 0;
  TRows of(Sql("SELECT CDL_QTCOM FROM TBLligcomde WHERE CDL_ID=%d", {OfId}));
  const double ordered = of.Count() > 0 ? of.Num(0, "CDL_QTCOM") : 0;
  if (mode == "OF" || Rank <= 1) return ordered - received;
  TRows before(Sql("SELECT OFL_QTREC-OFL_QTREB AS N FROM TBLligof WHERE OFL_CDL_IDOF=%d AND OFL_RANG<%d ORDER BY "
                   "OFL_RANG DESC LIMIT 1",
                   {OfId, Rank}));
  return (before.Count() > 0 ? before.Num(0, "N") : 0) - received;
}

std::string CheckTimeTypeQty(const std::string& Prefix, TKwCustomQuery& Row) {
  const bool entry = Prefix == "OFA";
  const int64_t type = IntOf(Row, entry ? "OFA_SCM_ID" : "ZAT_SCM_ID");
  const double quantity = NumOf(Row, entry ? "OFA_QTCOM" : "ZAT_QPRO");
  std::string message;
  if (type == 0) message = "Type de temps obligatoire";
  if (quantity == 0) {
    TRows scm(Sql("SELECT SCM_QTEOBLIG FROM TBLsyscodmov WHERE SCM_ID=%d", {type}));
    if (scm.Count() > 0 && Trim(scm.Text(0, "SCM_QTEOBLIG")) == "X")
      message = "Quantité obligatoire pour ce type de temps";
  }
  return message;
}

namespace {

// "QRT OFS": the entry of the items, checked as the screens check it.
void RunShopFloorEntryTask(const TMvTaskCall& Call) {
  const TMvShopFloorEntryArgs a = ShopFloorEntryArgs(Call.Items);
  TRows op(Sql("SELECT OFL_CDL_IDOF FROM TBLligof WHERE OFL_ID=%d", {a.OflID}));
  const int64_t of = op.Count() > 0 ? op.Int(0, "OFL_CDL_IDOF") : 0;
  std::string refusal = CheckOFOpenForEntry(of);
  const int64_t launch = a.CdlIDLct != 0 ? a.CdlIDLct : FirstOpenLaunch(of);
  if (refusal.empty() && a.OflID > 0) {
    if (launch != 0) {
      refusal = CheckEntryQty(a.OflID, launch, 0, a.QPro, a.QPro);
    } else if (!OFSwitchOn(TOFSwitch::OverReceipt) && !OFSwitchOn(TOFSwitch::OperationSurplus)) {
      // Without a launch (entries on an OF not launched), what remains to
      // produce on the operation.
      TRows left(Sql("SELECT OFL_QTCOM-OFL_QTREC AS N FROM TBLligof WHERE OFL_ID=%d", {a.OflID}));
      const double remaining = left.Count() > 0 ? left.Num(0, "N") : 0;
      if (remaining - a.QPro < 0) refusal = Format("Qté saisie supérieure au reste à produire (%g)", {remaining});
    }
  }
  if (!refusal.empty()) {
    if (Call.TaskId == 0) throw ETavrixException(refusal);
    TMvTaskRow row(Call.TaskId);
    SetTaskError(row.Table(), refusal);
    return;
  }
  SaveShopFloorEntry({.TimeType = a.ScmID,
                      .Operator = a.ColID,
                      .Operation = a.OflID,
                      .LaunchLine = a.CdlIDLct,
                      .Post = a.PstID,
                      .Start = a.DtDeb,
                      .End = a.DtFin,
                      .Hours = 0,
                      .Quantity = a.QPro,
                      .Rejects = a.QReb,
                      .Setting = a.Regl,
                      .Sequence = 0,
                      .Finished = "",
                      .Note = a.Notes,
                      .NonQuality = false,
                      .UnitWeight = a.PdsUni,
                      .TotalWeight = a.PdsTot});
}

struct TShopFloorEntryTaskRegistrar {
  TShopFloorEntryTaskRegistrar() { RegisterTaskHandler("QRT OFS", RunShopFloorEntryTask); }
} ShopFloorEntryTaskRegistrar;

}  // namespace
