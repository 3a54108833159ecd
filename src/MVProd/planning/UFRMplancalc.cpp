// The simulation dialog.
#include "MVProd/planning/UFRMplancalc.h"

#include "MVProd/planning/UPlanCharge.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/DateUtils.h"

namespace {

struct TFRMplancalcRegistrar {
  TFRMplancalcRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMplancalc::StaticClass());
  }
} FRMplancalcRegistrar;

}  // namespace

TAV_DEFINE_COMPONENT(TFRMplancalc, TKwBaseForm, m) {
  m.Field("TBLparam", &TFRMplancalc::TBLparam);
  m.Method("FRMplancalcCreate", &TFRMplancalc::FRMplancalcCreate);
  m.Method("BTN1Click", &TFRMplancalc::BTN1Click);
  m.Method("FRMplancalcCloseQuery", &TFRMplancalc::FRMplancalcCloseQuery);
}

void TFRMplancalc::FRMplancalcCreate(TObject*) {}

void TFRMplancalc::BTN1Click(TObject*) {
  TKwTable& p = *TBLparam;
  if (p.State == dsEdit || p.State == dsInsert) p.Post();
  if (!p.Active || p.GetReccount() == 0) return;
  // The dialog shows no start date: a row without one starts today (from
  // day 0 the run walked the calendars from 1899 and never ended).
  TDateTime start = p.Field("PAR_DATE1")->GetAsDateTime();
  if (start <= 0) start = Date();
  // The OFs loaded are those needed up to the end date: without one the
  // run would load none and still say it was done.
  const TDateTime end = p.Field("PAR_DATPLC")->GetAsDateTime();
  if (end <= 0) MsgAbort("Indiquez la date « Jusqu'au » : la simulation charge les OF à livrer jusqu'à cette date");
  int32_t sim = 0;
  Screen->SetCursor(crHourGlass);
  try {
    sim = BoardReplan()(0, 0, p.Field("PAR_TOTPLC")->GetAsBoolean(), start, end, p.Field("PAR_TARPLC")->GetAsBoolean(),
                        p.Field("PAR_CTRPLC")->GetAsBoolean(), p.Field("PAR_OUTPLC")->GetAsBoolean(), "", 0, true);
  } catch (...) {
    Screen->SetCursor(crDefault);
    throw;
  }
  Screen->SetCursor(crDefault);
  // The new simulation becomes the user's: "Charge par poste" and the
  // operators' load open on it.
  if (sim > 0) {
    p.Edit();
    p.Field("PAR_PCT_ID1")->SetAsInteger(sim);
    p.Post();
  }
  MsgOk("Calcul de charge terminé");
}

void TFRMplancalc::FRMplancalcCloseQuery(TObject*, bool&) {
  if (TBLparam->State == dsEdit || TBLparam->State == dsInsert) TBLparam->Cancel();
}
