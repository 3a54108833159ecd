// The configurable-field picker: its class, the check mark painted
// over the selected rows and the double click.
#include "MVProd/shell/UFRMselcpp.h"

#include "MVProd/shell/MvPlainList.h"
#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvSysLists.h"
#include "TavVcl/controls/KwRtImages.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Graphics.h"

namespace {

const bool kFRMselcppRegistered = RegisterShellForm(TFRMselcpp::StaticClass());

}  // namespace

TAV_DEFINE_COMPONENT(TFRMselcpp, TKwBaseForm, m) {
  m.Field("TBLchamppar", &TFRMselcpp::TBLchamppar);
  m.Field("DBR1", &TFRMselcpp::DBR1);
  m.Method("FRMselcppCreate", &TFRMselcpp::FRMselcppCreate);
  m.Method("DBR1DblClick", &TFRMselcpp::DBR1DblClick);
}

TFRMselcpp::TFRMselcpp(TComponent* AOwner) : TKwBaseForm(AOwner), FCheck(std::make_unique<TBitmap>()) {}
TFRMselcpp::~TFRMselcpp() = default;

void TFRMselcpp::FRMselcppCreate(TObject*) {
  SelMlt = ParamBoolean("SelMlt");
  if (KwBmpManager) KwBmpManager->GetBitmap("IMGcheck0", *FCheck);
  DBR1->SetColDef("0~Sélection~27~CPP_SELUSR~Libellé~250~CPP_DESI1");
  DBR1->OnBrowsePaint = [this](TObject*, TCanvas& Canvas, int ACol, int, const TArrayString& Values) {
    if (ACol != 0 || Values.empty() || !CellHasSelectionBit(Values[0], UserSelectionBit)) return;
    const TRect r = DBR1->PaintRect;
    Canvas.FillRect(r);
    // A drawn mark under the image, which may be all transparent.
    Canvas.Pen().Color = clGreen;
    Canvas.Pen().Width = 2;
    const int h = r.Height();
    Canvas.Polyline({Point(r.Left + h / 4, r.Top + h / 2), Point(r.Left + h / 2 - 1, r.Bottom - h / 4 - 1),
                     Point(r.Left + h - 3, r.Top + h / 4)});
    Canvas.Pen().Width = 1;
    if (!FCheck->Empty()) Canvas.StretchDraw(r, *FCheck);
    DBR1->CellPainted = true;
  };
}

void TFRMselcpp::DBR1DblClick(TObject*) {
  if (SelMlt)
    ToggleFieldSelection(*TBLchamppar, UserSelectionBit);
  else if (!TBLchamppar->IsEmpty())
    SetModalResult(mrOk);
}
