// The depots screen's class.
#include "MVProd/stock/UFRMlocalisat.h"

#include "MVProd/stock/UCODlocalisat.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TFRMlocalisatRegistrar {
  TFRMlocalisatRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMlocalisat::StaticClass());
  }
} FRMlocalisatRegistrar;

}  // namespace

TAV_DEFINE_COMPONENT(TFRMlocalisat, TKwBaseForm, m) {
  m.Field("TBLlocalisat", &TFRMlocalisat::TBLlocalisat);
  m.Field("DBR1", &TFRMlocalisat::DBR1);
  m.Field("EDTloc_idregr", &TFRMlocalisat::EDTloc_idregr);
  m.Field("BTNregroupe", &TFRMlocalisat::BTNregroupe);
  m.Method("FRMlocalisatDataInit", &TFRMlocalisat::FRMlocalisatDataInit);
  m.Method("FRMlocalisatCreate", &TFRMlocalisat::FRMlocalisatCreate);
  m.Method("BTNregroupeClick", &TFRMlocalisat::BTNregroupeClick);
}

void TFRMlocalisat::FRMlocalisatDataInit(TObject*) {
  // Appended: an opener's own Filter comes first and is the one applied.
  LstParams().Add("Filter=LOC_ACTIF=\"O\"");
}

void TFRMlocalisat::FRMlocalisatCreate(TObject*) {
  if (PAR_B["ReadOnlyMode"]) TBLlocalisat->ReadOnly = true;
  DBR1->SetColDef("#7~0~Code~100~LOC_CODE~~~~~Libellé~250~LOC_DESI~~~~~Actif O/N~60~LOC_ACTIF~~~~");
  TBLlocalisat->BeforeDelete = [](TKwCustomQuery* Q) {
    const std::string refusal = LocationDeleteRefusal(*Q);
    if (!refusal.empty()) MsgAbort(refusal);
  };
}

void TFRMlocalisat::BTNregroupeClick(TObject*) {
  bool merged = false;
  const std::string refusal = MergeLocationInto(*TBLlocalisat, StrToInt64Def(Trim(EDTloc_idregr->GetText()), 0), merged);
  if (!refusal.empty()) {
    MsgError(refusal);
    return;
  }
  if (merged) {
    EDTloc_idregr->SetTextBuf("");
    TBLlocalisat->QueryExec(TSqlText::Trusted(TBLlocalisat->SqlText));
  }
}
