// The preparation-list requests of an OF and its consumption quantities
// (MvOFMovements.h).
#include "MVProd/manufacturing/MvOFMovements.h"

#include <stdexcept>

#include "MVProd/manufacturing/MvOFModel.h"
#include "MVProd/manufacturing/MvOFRows.h"
#include "MVProd/shell/MvConvert.h"
#include "MVProd/stock/UCODlistbuild.h"
#include "MVProd/stock/UCODlistvalid.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwRtItems.h"
#include "platform/rtl/Exceptions.h"

TKwRtEnuItem* ENUetatligcd();
TKwRtEnuItem* ENUlittype();
TKwRtEnuItem* ENUmetconso();
TKwRtEnuItem* ENUtyparr();

using namespace mfg;

TOFListSteps& OFListSteps() {
  static TOFListSteps steps{
      [](int64_t ListId) { return BuildPrepListLines(ListId); },
      [](int64_t ListId) { ValidatePrepList(ListId); },
      [](int64_t ListId) { OpenForm("FRMbrouillard", Format("Modal=True;Filter=LIL_LIT_ID=%d", {ListId})); },
  };
  return steps;
}

namespace {

// One list header of the request, posted; its id.
int64_t WriteListHeader(int64_t CdtId, int64_t OfId, int64_t Line, int64_t MovementCode, int64_t FromCode,
                        double Quantity, double Rejects, bool Negative) {
  TKwCustomQuery lit(nullptr);
  lit.OpenQuery(Sql("SELECT * FROM TBLtetlistpre WHERE LIT_ID=%d", {0}));
  lit.Insert();
  PutInt(lit, "LIT_TYPE", ENUlittype()->GetIntVal("CDT"));
  PutInt(lit, "LIT_CDT_ID", CdtId);
  PutInt(lit, "LIT_CDL_ID", Line);
  PutInt(lit, "LIT_CDL_ID1", OfId);
  PutInt(lit, "LIT_SCM_ID", MovementCode);
  PutInt(lit, "LIT_SCM_IDFROM", FromCode);
  PutNum(lit, "LIT_QTAPP", Quantity);
  PutNum(lit, "LIT_QTREB", Rejects);
  lit.Field("LIT_DATCRE")->SetAsDate(static_cast<double>(PAR_I["LIT_DATCRE"]));
  PutText(lit, "LIT_USER", PAR_S["USER_ID"]);
  lit.Field("LIT_ASUPPR")->SetAsBoolean(true);
  lit.Field("LIT_LIENNEG")->SetAsBoolean(Negative);
  lit.Post();
  return static_cast<int64_t>(lit.LastPostID);
}

void Process(int64_t ListId) {
  TOFListSteps& steps = OFListSteps();
  if (steps.Build(ListId))
    steps.ShowEntry(ListId);
  else
    steps.Validate(ListId);
}

}  // namespace

void PostOFLineMovement(int64_t OfId, int64_t Line, int64_t MovementCode, int64_t FromCode, double Quantity,
                        double Rejects) {
  TRows of(Sql("SELECT CDL_CDT_ID FROM TBLligcomde WHERE CDL_ID=%d", {OfId}));
  const int64_t cdt = of.Count() > 0 ? of.Int(0, "CDL_CDT_ID") : 0;
  Process(WriteListHeader(cdt, OfId, Line, MovementCode, FromCode, Quantity, Rejects, false));
  if (MovementCode == ofkind::Consumption() && FromCode != ofkind::Header())
    Process(WriteListHeader(cdt, OfId, Line, MovementCode, FromCode, Quantity, Rejects, true));
}

void ConsumeOFComponents(int64_t OfId, int64_t LaunchLine) {
  PostOFLineMovement(OfId, LaunchLine, ofkind::Consumption(), ofkind::Header(), 0, 0);
}

void PostOperationMovements(int64_t, int64_t, int64_t, int64_t, int64_t, double) {}

double GetOFProducedQty(int64_t OfId) {
  if (OfId == 0) return 0;
  const TSqlText lines = OFSwitch(TOFSwitch::CoproductsApart) == "N"
                             ? Sql("CDL_CDL_IDOF=%d AND CDL_SCM_ID=%d", {OfId, ofkind::Header()})
                             : Sql("CDL_ID=%d", {OfId});
  TRows r(Sql("SELECT SUM(CDL_QTLIV) AS LIV, SUM(CDL_QTREB) AS REB FROM TBLligcomde WHERE %s", {lines}));
  if (r.Count() == 0) return 0;
  return r.Num(0, "LIV") + (OFSwitchOn(TOFSwitch::RejectsHeld) ? r.Num(0, "REB") : 0);
}

double CalcComponentConsumption(int64_t Line) {
  TRows r(
      Sql("SELECT H.CDL_QTCOM AS OFQT, R.CDL_CONSO, R.CDL_CDL_IDOF, R.CDL_QTCOM AS RQT, R.CDL_OFL_ID, "
          "R.CDL_ARRO, RGE_TYPARR, R.CDL_ETAT FROM TBLligcomde R LEFT JOIN TBLligcomde H ON "
          "H.CDL_ID=R.CDL_CDL_IDOF LEFT JOIN TBLarticle ON ART_ID=R.CDL_ART_ID LEFT JOIN TBLreggest ON "
          "RGE_ID=ART_RGE_ID WHERE R.CDL_ID=%d",
          {Line}));
  if (r.Count() == 0 || r.Int(0, "CDL_ETAT") == ENUetatligcd()->GetIntVal("SOL")) return 0;
  const double ofQty = r.Num(0, "OFQT");
  if (ofQty == 0) return 0;
  const double share = OFComponentShare(r.Num(0, "RQT"), ofQty);
  const int64_t conso = r.Int(0, "CDL_CONSO");
  TKwRtEnuItem* methods = ENUmetconso();
  double done = 0;
  if (conso == methods->GetIntVal("LCT")) {
    done = OFLaunchedQty(r.Int(0, "CDL_CDL_IDOF"));
  } else if (conso == methods->GetIntVal("ROF")) {
    done = GetOFProducedQty(r.Int(0, "CDL_CDL_IDOF"));
  } else if (conso == methods->GetIntVal("OPE")) {
    TRows e(
        Sql("SELECT SUM(OFA_QTCOM) AS QT FROM TBLsaisieof WHERE OFA_OFL_ID=%d", {r.Int(0, "CDL_OFL_ID")}));
    done = e.Count() > 0 ? e.Num(0, "QT") : 0;
  } else {
    return 0;
  }
  // A line without decimals of its own (0) rounds at 4.
  const int64_t given = r.Int(0, "CDL_ARRO");
  const int decimals = given > 0 ? static_cast<int>(given) : 4;
  std::string mode = "N";
  if (const int64_t typarr = r.Int(0, "RGE_TYPARR"); typarr != 0) {
    try {
      mode = ENUtyparr()->Value(typarr);
    } catch (const Exception&) {
      mode = "N";
    }
  }
  return RoundValue(done * share, decimals, mode);
}
