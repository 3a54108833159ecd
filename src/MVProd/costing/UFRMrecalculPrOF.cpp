// The OF real-cost recalculation screen.
#include "MVProd/costing/UFRMrecalculPrOF.h"

#include "MVProd/costing/MvOFRealCost.h"
#include "MVProd/manufacturing/MvOFRows.h"
#include "MVProd/shell/MvActions.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwTranslate.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Graphics.h"

namespace {

struct TFRMrecalculPrOFRegistrar {
  TFRMrecalculPrOFRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMrecalculPrOF::StaticClass());
  }
} FRMrecalculPrOFRegistrar;

const char kRecalcScreen[] = "FRMrecalculPrOF";

}  // namespace

TAV_DEFINE_COMPONENT(TFRMrecalculPrOF, TKwBaseForm, m) {
  m.Field("TBLparam", &TFRMrecalculPrOF::TBLparam);
  m.Field("DLKpar_cdl_idof1", &TFRMrecalculPrOF::DLKpar_cdl_idof1);
  m.Field("DLKpar_cdl_idof2", &TFRMrecalculPrOF::DLKpar_cdl_idof2);
  m.Field("BTNrecalprof", &TFRMrecalculPrOF::BTNrecalprof);
  m.Method("FRMrecalculPrOFDataInit", &TFRMrecalculPrOF::FRMrecalculPrOFDataInit);
  m.Method("BTNrecalprofClick", &TFRMrecalculPrOF::BTNrecalprofClick);
}

void TFRMrecalculPrOF::FRMrecalculPrOFDataInit(TObject*) {
  // The screen's one row of parameters, made at the first opening.
  TKwCustomQuery row(nullptr);
  row.OpenQuery(
      mfg::Sql("SELECT PAR_ID, PAR_CDL_IDOF1, PAR_CDL_IDOF2, PAR_ECRAN FROM TBLparam WHERE PAR_ECRAN=%s",
               {std::string(kRecalcScreen)}));
  if (row.IsEmpty()) {
    row.Insert();
    row.Field("PAR_ECRAN")->SetAsString(kRecalcScreen);
    row.Post();
  }
  const int64_t id =
      row.LastPostID != 0 && FieldInt(row, "PAR_ID") == 0 ? row.LastPostID : FieldInt(row, "PAR_ID");
  LstParams().Add(Format("Filter=PAR_ID=%d", {id}));
}

void TFRMrecalculPrOF::BTNrecalprofClick(TObject*) {
  // The OF screen opens this one by name too: the menu action's right holds.
  CheckActionRight("ACTrecalculprof");
  if (InEditModes(TBLparam->State)) TBLparam->Post();
  {
    TKwCursorScope hourglass(crHourGlass);
    RecalcOFRangeRealCost(FieldInt(*TBLparam, "PAR_CDL_IDOF1"), FieldInt(*TBLparam, "PAR_CDL_IDOF2"));
  }
  MsgOk("Recalcul terminé");
}
