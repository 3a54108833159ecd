// OF receipts, closing and reopening (MvOFReceipt.h).
#include "MVProd/manufacturing/MvOFReceipt.h"

#include <algorithm>

#include "MVProd/manufacturing/MvManufacturingServices.h"
#include "MVProd/manufacturing/MvOFModel.h"
#include "MVProd/manufacturing/MvOFMovements.h"
#include "MVProd/manufacturing/MvOFRows.h"
#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvParams.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwRtItems.h"
#include "platform/rtl/DateUtils.h"

TKwRtEnuItem* ENUetatligcd();
TKwRtEnuItem* ENUetatligof();
TKwRtEnuItem* ENUmettracab();
TKwRtEnuItem* ENUofregsol();
TKwRtEnuItem* ENUtypappro();
TKwRtEnuItem* ENUtypliggam();

using namespace mfg;

namespace {

int64_t OFState(int64_t OfId) {
  TRows r(Sql("SELECT CDL_ETATOF FROM TBLligcomde WHERE CDL_ID=%d", {OfId}));
  return r.Count() > 0 ? r.Int(0, "CDL_ETATOF") : 0;
}

void SetOFState(int64_t OfId, int64_t Old, const char* Next, bool CloseLine) {
  const int64_t next = ENUetatligof()->GetIntVal(Next);
  if (CloseLine)
    QueryExec(Sql("UPDATE TBLligcomde SET CDL_ETATOF=%d, CDL_ETAT=%d WHERE CDL_ID=%d",
                  {next, ENUetatligcd()->GetIntVal("SOL"), OfId}));
  else
    QueryExec(Sql("UPDATE TBLligcomde SET CDL_ETATOF=%d WHERE CDL_ID=%d", {next, OfId}));
  if (PAR_B["MAJ_TRC"] && Old != next) AddTrace("CDL", OfId, "CDL_ETATOF", OFStateText(Old), Next);
}

// The consumption due at receipt for the good quantity and the rejects
// held, then the receipt, on one launch line.
void ReceiveOnLaunch(int64_t OfId, int64_t Launch, double Held, double Quantity, double Rejects) {
  PostOFLineMovement(OfId, Launch, ofkind::Consumption(), ofkind::Receipt(), Held + Quantity - Rejects, Held);
  PostOFLineMovement(OfId, Launch, ofkind::Receipt(), ofkind::Receipt(), Quantity, Rejects);
}

}  // namespace

std::function<int64_t(int64_t OfId)>& OFLaunchSelection() {
  static std::function<int64_t(int64_t)> select = [](int64_t OfId) -> int64_t {
    PAR_I.PutItem("CDL_ID_SEL", 0);
    OpenForm("FRMselligne",
             Format("Modal=true;Title=Sélection lancements;AppelF4=X;Filter=CDL_CDL_IDPAR=%d AND CDL_SCM_ID=%d "
                    "AND CDL_ETAT<>%d AND CDL_QTCOM>0",
                    {OfId, ofkind::Launch(), ENUetatligcd()->GetIntVal("SOL")}));
    return PAR_I["CDL_ID_SEL"];
  };
  return select;
}

std::string EntryAnswerValue(const std::string& Answer, const std::string& Key) {
  size_t start = 0;
  while (start <= Answer.size()) {
    const size_t end = std::min(Answer.find('~', start), Answer.size());
    const std::string item = Answer.substr(start, end - start);
    if (item.size() > Key.size() && item.compare(0, Key.size(), Key) == 0 && item[Key.size()] == '=')
      return item.substr(Key.size() + 1);
    start = end + 1;
  }
  return "";
}

void ReceiveOFFromEntry(int64_t OfId, int64_t LaunchLine, std::string& Result, double Quantity,
                        double Rejects, bool GivenQuantity) {
  Result = "RET=OK";
  TRows of(Sql("SELECT CDL_TRACAB, CDL_ETATOF FROM TBLligcomde WHERE CDL_ID=%d", {OfId}));
  if (of.Count() == 0) return;
  if ((of.Int(0, "CDL_TRACAB") & ENUmettracab()->GetIntVal("SERIE")) != 0) {
    Result = "RET=OK~MESS=Pas de réception automatique sur les articles gérés par N° de série";
    return;
  }
  // A closed OF receives nothing more.
  if (of.Int(0, "CDL_ETATOF") == ENUetatligof()->GetIntVal("S")) {
    Result = "RET=NO~MESS=OF soldé";
    return;
  }
  const TSqlText filter = LaunchLine > 0 ? Sql(" AND CDL_ID=%d", {LaunchLine}) : TSqlText();
  TRows open(Sql("SELECT CDL_ID, CDL_QTCOM-CDL_QTLIV-CDL_QTREB AS RESTE, CDL_QTTMP FROM TBLligcomde WHERE "
                 "CDL_CDL_IDPAR=%d AND %s%s ORDER BY CDL_ID",
                 {OfId, OFCountedLaunches(), filter}));
  double toReceive = 0;
  for (int i = 0; i < open.Count(); ++i) toReceive += open.Num(i, "RESTE");
  if (!GivenQuantity && OFSwitch(TOFSwitch::ReceiptFromEntry) == "T") Quantity = toReceive;
  if (Quantity <= 0) return;
  TOFTransaction transaction;
  double left = Quantity, rejects = Rejects;
  for (int i = 0; i < open.Count() && left > 0; ++i) {
    const double remainder = open.Num(i, "RESTE");
    if (remainder <= 0) continue;
    // A given launch line takes the whole quantity; otherwise each open
    // line up to its remainder, the last one whatever is left.
    const bool last = LaunchLine > 0 || i == open.Count() - 1;
    const double q = last ? left : std::min(left, remainder);
    ReceiveOnLaunch(OfId, open.Int(i, "CDL_ID"), open.Num(i, "CDL_QTTMP"), q, rejects);
    left -= q;
    rejects = 0;
  }
  transaction.Commit();
}

void ReceiveOFFromScreen(int64_t OfId, int64_t LaunchLine) {
  if (LaunchLine == 0) {
    TRows launches(
        Sql("SELECT CDL_ID FROM TBLligcomde WHERE CDL_CDL_IDPAR=%d AND CDL_SCM_ID=%d ORDER BY CDL_ID",
            {OfId, ofkind::Launch()}));
    if (launches.Count() == 0) MsgAbort("Lancement non trouvé");
    LaunchLine = launches.Count() == 1 ? launches.Int(0, "CDL_ID") : OFLaunchSelection()(OfId);
    if (LaunchLine == 0) MsgAbort("Vous devez sélectionner une ligne de lancement, réception interdite");
  }
  TOFTransaction transaction;
  const int64_t old = OFState(OfId);
  PostOFLineMovement(OfId, LaunchLine, ofkind::Receipt(), ofkind::Receipt(), 0, 0);
  TRows now(Sql("SELECT CDL_ETATOF, RFA_MSOLD FROM TBLligcomde LEFT JOIN TBLarticle ON ART_ID=CDL_ART_ID LEFT "
                "JOIN TBLregfab ON RFA_ID=ART_RFA_ID WHERE CDL_ID=%d",
                {OfId}));
  if (now.Count() > 0 && now.Int(0, "CDL_ETATOF") == ENUetatligof()->GetIntVal("T") &&
      now.Int(0, "RFA_MSOLD") == ENUofregsol()->GetIntVal("S"))
    SoldeOF(OfId, true);
  const int64_t state = OFState(OfId);
  if (PAR_B["MAJ_TRC"] && state != old) AddTrace("CDL", OfId, "CDL_ETATOF", OFStateText(old), OFStateText(state));
  transaction.Commit();
}

void SoldeOF(int64_t OfId, bool Silent) {
  if (TRows(Sql("SELECT ZAT_ID FROM TBLresat WHERE ZAT_CDL_IDOF=%d LIMIT 1", {OfId})).Count() > 0) {
    if (Silent) return;
    MsgAbort("Solde de l'OF impossible car il reste des pointages non transférés sur cet OF");
  }
  const std::string unreturned = UnreturnedSubcontracting(OfId);
  if (Silent && !unreturned.empty()) return;
  if (!Silent && MsgYesNo((unreturned.empty() ? std::string() : unreturned + "|") + "Confirmez-vous le solde de cet OF?"))
    return;
  TRows of(Sql("SELECT CDL_ETATOF, CDL_CODE FROM TBLligcomde WHERE CDL_ID=%d", {OfId}));
  if (of.Count() == 0) return;
  const int64_t old = of.Int(0, "CDL_ETATOF");
  if (old == ENUetatligof()->GetIntVal("S")) {
    if (Silent) return;
    MsgAbort("Cet OF est déjà soldé");
  }
  TOFTransaction transaction;
  SetOFState(OfId, old, "S", true);
  const int64_t sol = ENUetatligcd()->GetIntVal("SOL");
  // Lines consumed beyond their requirement keep their state.
  QueryExec(Sql("UPDATE TBLligcomde SET CDL_ETAT=%d WHERE CDL_CDL_IDOF=%d AND CDL_ID<>%d AND CDL_QTLIV<=CDL_QTCOM "
                "AND (CDL_SCM_ID IN (%d, %d) OR (CDL_SCM_ID=%d AND CDL_TYPAPPRO=%d))",
                {sol, OfId, OfId, ofkind::Requirement(), ofkind::Tool(), ofkind::Header(),
                 ENUtypappro()->GetIntVal("CPR")}));
  if (PAR_B["TAVVESK"] && ManufacturingServices().MvExportSOF)
    ManufacturingServices().MvExportSOF(of.Text(0, "CDL_CODE"), OfId);
  transaction.Commit();
}

std::string UnreturnedSubcontracting(int64_t OfId) {
  TRows ops(Sql("SELECT OFL_OPER, OFL_DESI, (SELECT COUNT(*) FROM TBLligcomde WHERE CDL_OFL_ID=OFL_ID AND "
                "CDL_SCM_ID=%d) AS SHIPPED FROM TBLligof WHERE OFL_CDL_IDOF=%d AND OFL_TYPE=%d AND "
                "OFL_QTREC+OFL_QTREB<=0 ORDER BY OFL_OPER",
                {static_cast<int64_t>(PAR_I["STE_CDE"]), OfId, ENUtypliggam()->GetIntVal("E")}));
  std::string lines;
  for (int r = 0; r < ops.Count(); ++r)
    lines += std::string(lines.empty() ? "" : "|") + "L'opération de sous-traitance " + ops.Text(r, "OFL_OPER") +
             " «" + Trim(ops.Text(r, "OFL_DESI")) + "» " +
             (ops.Int(r, "SHIPPED") > 0 ? "a été envoyée mais pas réceptionnée." : "n'a été ni envoyée ni réceptionnée.");
  return lines;
}

void UnsoldeOF(int64_t OfId, bool Silent) {
  if (!Silent && MsgYesNo("Confirmez-vous le dé-solde de cet OF ?|Cela met juste l'état de l'OF à "
                          "\"Terminé\"|Aucun mouvement n'est réalisé"))
    return;
  const int64_t old = OFState(OfId);
  if (old != ENUetatligof()->GetIntVal("S")) {
    if (Silent) return;
    MsgAbort("Cet OF n'est pas soldé");
  }
  TOFTransaction transaction;
  SetOFState(OfId, old, "T", false);
  transaction.Commit();
}

void SoldeRequirementLine(int64_t Line, bool Silent) {
  if (!Silent && MsgYesNo("Confirmez-vous le solde de cette ligne de besoin ?")) return;
  TRows r(Sql("SELECT CDL_ETAT, CDL_CODE, CDL_QTCOM-CDL_QTLIV AS RESTE, ART_CODE, SOC_CODE FROM TBLligcomde "
              "LEFT JOIN TBLarticle ON ART_ID=CDL_ART_ID LEFT JOIN TBLsociete ON SOC_ID=CDL_SOC_ID WHERE CDL_ID=%d",
              {Line}));
  const int64_t sol = ENUetatligcd()->GetIntVal("SOL");
  if (r.Count() == 0 || r.Int(0, "CDL_ETAT") == sol) return;
  TOFTransaction transaction;
  QueryExec(Sql("UPDATE TBLligcomde SET CDL_ETAT=%d WHERE CDL_ID=%d", {sol, Line}));
  const double remaining = r.Num(0, "RESTE");
  if (remaining > 0 && ManufacturingServices().MvExportReservation)
    ManufacturingServices().MvExportReservation(r.Text(0, "CDL_CODE"), r.Text(0, "ART_CODE"),
                                                r.Text(0, "SOC_CODE"), -remaining, Now());
  transaction.Commit();
}
