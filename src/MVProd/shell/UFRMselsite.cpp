// The site picker: its class, its parameters read into the filter
// and the selected mask, the check column and the double click.
#include "MVProd/shell/UFRMselsite.h"

#include "MVProd/shell/MvCompanies.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/Resources.h"
#include "TavVcl/foundation/KwText.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The class registered when the library loads.
struct TFRMselsiteRegistrar {
  TFRMselsiteRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMselsite::StaticClass());
  }
} FRMselsiteRegistrar;

}  // namespace

TAV_DEFINE_COMPONENT(TFRMselsite, TKwBaseForm, m) {
  m.Field("TBLsite", &TFRMselsite::TBLsite);
  m.Field("PANtop", &TFRMselsite::PANtop);
  m.Field("DBR1", &TFRMselsite::DBR1);
  m.Method("FRMselsiteCreate", &TFRMselsite::FRMselsiteCreate);
  m.Method("FRMselsiteDataInit", &TFRMselsite::FRMselsiteDataInit);
}

void TFRMselsite::FRMselsiteDataInit(TObject*) {
  PAR_I.PutItem("SITES_SELECTED", ParseSiteMask(ParamString("SITES_SELECTED")));
  std::string params;
  for (int i = 0; i < LstParams().Count(); ++i) params += LstParams().Get(i) + ";";
  const std::string filter = SitePickerFilter(params);
  if (!filter.empty()) LstParams().SetValue("Filter", filter);
}

void TFRMselsite::FRMselsiteCreate(TObject*) {
  MultiSelect = ParamBoolean("MultiSelect");
  DBR1->SetColDef(std::string("#7~0") + (MultiSelect ? "~~30~SIT_ID~~~~" : "") +
                  "~Société~98~SIT_SOC_CODE~~~~~Site~98~SIT_CODE~~~~~Libellé~248~SIT_DESI~~~~");
  DBR1->OnDblClick = [this](TObject*) { DBR1DblClick(); };
  if (!MultiSelect) return;
  // The check column shows a mark for a chosen site, never the identifier.
  DBR1->OnGetData = [](TObject*, int ACol, int, std::string& Value) {
    if (ACol == 0) Value.clear();
  };
  TKwDbBrowse* grid = DBR1;
  DBR1->OnBrowsePaint = [grid](TObject*, TCanvas& Canvas, int ACol, int, const TArrayString& Values) {
    Canvas.Brush().Style = bsClear;
    if (ACol != 0 || Values.empty()) return;
    const int64_t site = StrToInt64Def(Trim(Values[0]), 0);
    if (site <= 0 || !MaskHasSite(PAR_I["SITES_SELECTED"], site)) return;
    Canvas.Font().SetStyle(1 << fsBold);
    Canvas.TextOut(grid->PaintRect.Left + 2, grid->PaintRect.Top, "✔");
  };
}

void TFRMselsite::DBR1DblClick() {
  if (!MultiSelect) {
    if (Modal()) SetModalResult(mrOk);
    return;
  }
  PAR_I.PutItem("SITES_SELECTED", ToggleSite(PAR_I["SITES_SELECTED"], StrToInt64Def(Trim(TBLsite->Field("SIT_ID")->GetAsString()), 0)));
  DBR1->Invalidate();
}
