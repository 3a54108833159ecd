// The OF model's line kinds, switches and state routine (MvOFModel.h).
#include "MVProd/manufacturing/MvOFModel.h"

#include <cmath>

#include "MVProd/manufacturing/MvOFRows.h"
#include "MVProd/shell/MvParams.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwRtItems.h"
#include "platform/rtl/Exceptions.h"

TKwRtEnuItem* ENUetatligcd();
TKwRtEnuItem* ENUetatligof();
TKwRtEnuItem* ENUtypappro();

using namespace mfg;

namespace ofkind {
int64_t Header() {
  return PAR_I["SOF_TET"];
}
int64_t Requirement() {
  return PAR_I["SOF_RES"];
}
int64_t Tool() {
  return PAR_I["SOF_OUT"];
}
int64_t Subcontract() {
  return PAR_I["SOF_ACS"];
}
int64_t Launch() {
  return PAR_I["SOF_LCT"];
}
int64_t Consumption() {
  return PAR_I["SOF_CSTK"];
}
int64_t Receipt() {
  return PAR_I["SOF_REC"];
}
int64_t CostingNeed() {
  return PAR_I["CHF_RES"];
}
}  // namespace ofkind

namespace {

struct TSwitchRow {
  TOFSwitch Switch;
  const char* Key;
  const char* Default;
};
constexpr TSwitchRow kSwitches[] = {
    {TOFSwitch::LaunchFromEntry, "OFA_LCTOF", "N"},     {TOFSwitch::ReceiptFromEntry, "OFA_RCPOF", "N"},
    {TOFSwitch::EntryWithoutLaunch, "OFA_NOLCT", "O"},  {TOFSwitch::OverReceipt, "OF_SURREC", "N"},
    {TOFSwitch::OperationSurplus, "OFA_SURQTE", "N"},   {TOFSwitch::EntryInitialQty, "OFA_INITQTE", "N"},
    {TOFSwitch::ResizeOnFirstOp, "OFL_AJUOF", "N"},     {TOFSwitch::FinishCountsAll, "OFLFINI", "N"},
    {TOFSwitch::RejectsHeld, "OF_QTREB", "N"},          {TOFSwitch::CoproductsApart, "OF_QTCOP", "O"},
    {TOFSwitch::LaunchNeedsStock, "OF_LCTBLQCMP", "N"},
};
const TSwitchRow& SwitchRow(TOFSwitch Switch) {
  for (const TSwitchRow& r : kSwitches)
    if (r.Switch == Switch) return r;
  return kSwitches[0];
}

// Value rounded half away from zero to Decimals.
double AtDecimals(double Value, int Decimals) {
  const double scale = std::pow(10.0, Decimals);
  return std::round(Value * scale) / scale;
}

}  // namespace

const char* OFSwitchKey(TOFSwitch Switch) {
  return SwitchRow(Switch).Key;
}
const char* OFSwitchDefault(TOFSwitch Switch) {
  return SwitchRow(Switch).Default;
}
std::string OFSwitch(TOFSwitch Switch) {
  const TSwitchRow& r = SwitchRow(Switch);
  return GetParamSoc(r.Key, r.Default);
}
bool OFSwitchOn(TOFSwitch Switch) {
  return OFSwitch(Switch) == "O";
}

double OFLaunchedQty(int64_t OfId) {
  TRows r(Sql("SELECT SUM(CDL_QTCOM) AS QT FROM TBLligcomde WHERE CDL_CDL_IDPAR=%d AND CDL_SCM_ID=%d",
              {OfId, ofkind::Launch()}));
  return r.Count() > 0 ? r.Num(0, "QT") : 0;
}

double OFRemainingToLaunch(int64_t OfId) {
  TRows r(Sql("SELECT CDL_QTCOM FROM TBLligcomde WHERE CDL_ID=%d", {OfId}));
  return (r.Count() > 0 ? r.Num(0, "CDL_QTCOM") : 0) - OFLaunchedQty(OfId);
}

TSqlText OFCountedLaunches() {
  return Sql("CDL_SCM_ID=%d AND CDL_ETAT<>%d AND CDL_QTCOM>0",
             {ofkind::Launch(), ENUetatligcd()->GetIntVal("SOL")});
}

double OFRemainingToReceive(int64_t OfId) {
  TRows r(
      Sql("SELECT SUM(CDL_QTCOM-CDL_QTLIV-CDL_QTREB) AS QT FROM TBLligcomde WHERE CDL_CDL_IDPAR=%d AND %s",
          {OfId, OFCountedLaunches()}));
  return r.Count() > 0 ? r.Num(0, "QT") : 0;
}

double OFComponentShare(double Required, double OfQty) {
  return OfQty == 0 ? 0 : Required / OfQty;
}

void RecalcOFQuantities(int64_t OfId) {
  TRows of(Sql("SELECT CDL_ETATOF FROM TBLligcomde WHERE CDL_ID=%d", {OfId}));
  if (of.Count() == 0 || (of.Int(0, "CDL_ETATOF") & ENUetatligof()->GetIntVal("S")) != 0) return;
  TRows sums(Sql(
      "SELECT SUM(CDL_QTLIV) AS LIV, SUM(CDL_QTREB) AS REB FROM TBLligcomde WHERE CDL_CDL_IDPAR=%d AND %s",
      {OfId, OFCountedLaunches()}));
  QueryExec(
      Sql("UPDATE TBLligcomde SET CDL_QTLIV=%g, CDL_QTREB=%g WHERE CDL_ID=%d",
          {sums.Count() > 0 ? sums.Num(0, "LIV") : 0.0, sums.Count() > 0 ? sums.Num(0, "REB") : 0.0, OfId}));
  UpdateOFState(OfId);
}

std::string OFStateText(int64_t State) {
  try {
    return ENUetatligof()->Value(State);
  } catch (const Exception&) {
    return std::to_string(State);
  }
}

void UpdateOFState(int64_t OfId) {
  TKwRtEnuItem* states = ENUetatligof();
  const int64_t closed = states->GetIntVal("S");
  TRows of(Sql("SELECT CDL_ETATOF, CDL_ARRO FROM TBLligcomde WHERE CDL_ID=%d", {OfId}));
  const int64_t current = of.Count() > 0 ? of.Int(0, "CDL_ETATOF") : 0;
  if (current == closed) return;
  const bool started =
      (current & (states->GetIntVal("L") | states->GetIntVal("R") | states->GetIntVal("T"))) != 0;
  const std::string arro = of.Count() > 0 ? Trim(of.Text(0, "CDL_ARRO")) : std::string();
  // An OF line rarely carries decimals of its own (its components do):
  // none or 0 compares at 4.
  const int64_t given = StrToInt64Def(arro, 0);
  const int decimals = given > 0 ? static_cast<int>(given) : 4;
  bool allDone = true, anyReceived = false;
  TRows lines(
      Sql("SELECT CDL_QTCOM, CDL_QTLIV, CDL_QTREB FROM TBLligcomde WHERE CDL_CDL_IDOF=%d AND "
          "CDL_SCM_ID=%d ORDER BY CDL_ID",
          {OfId, ofkind::Header()}));
  for (int i = 0; i < lines.Count(); ++i) {
    const double ordered = AtDecimals(lines.Num(i, "CDL_QTCOM"), decimals);
    const double received = AtDecimals(lines.Num(i, "CDL_QTLIV"), decimals);
    const double done = AtDecimals(lines.Num(i, "CDL_QTLIV") + lines.Num(i, "CDL_QTREB"), decimals);
    if (allDone) allDone = done >= ordered;
    if (!anyReceived) anyReceived = received > 0;
  }
  const char* next = anyReceived ? (allDone ? "T" : "R") : (started ? "L" : "D");
  QueryExec(Sql("UPDATE TBLligcomde SET CDL_ETATOF=%d WHERE CDL_ID=%d", {states->GetIntVal(next), OfId}));
}

int64_t GetFirstLaunchLine(int64_t Line) {
  TRows r(Sql("SELECT MIN(CDL_ID) AS ID FROM TBLligcomde WHERE CDL_CDL_IDPAR=%d AND CDL_SCM_ID=%d",
              {Line, ofkind::Launch()}));
  return r.Count() > 0 ? r.Int(0, "ID") : 0;
}

void SetLineLot(int64_t Line, int64_t Lot) {
  if (Line == 0 || Lot == 0) return;
  QueryExec(Sql("UPDATE TBLligcomde SET CDL_LOT_ID=%d WHERE CDL_ID=%d", {Lot, Line}));
}
