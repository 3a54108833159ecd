// The multiple selection of OFs and the component list.
#include "MVProd/manufacturing/UFRMselmlt_of.h"

#include <string>

#include "MVProd/manufacturing/MvOFRows.h"
#include "MVProd/manufacturing/MvQuickSearch.h"
#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvSysLists.h"
#include "TavVcl/controls/KwCheckBox.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/controls/KwRtImages.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"

TKwRtEnuItem* ENUetatligof();

namespace {

struct TFRMselmlt_ofRegistrar {
  TFRMselmlt_ofRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMselmlt_of::StaticClass());
    KwFrmManager->RegisterItem(TFRMlistcompo::StaticClass());
  }
} FRMselmlt_ofRegistrar;

}  // namespace

void ToggleLineSelection(int64_t LineId, int64_t Bit) {
  if (LineId == 0 || Bit == 0) return;
  QueryExec(mfg::Sql("UPDATE TBLligcomde SET CDL_SELUSR=(CDL_SELUSR ^ %d) WHERE CDL_ID=%d", {Bit, LineId}));
}

TAV_DEFINE_COMPONENT(TFRMselmlt_of, TKwBaseForm, m) {
  m.Field("TBLligcomde", &TFRMselmlt_of::TBLligcomde);
  m.Field("DBR1", &TFRMselmlt_of::DBR1);
  m.Field("CHKofs", &TFRMselmlt_of::CHKofs);
  m.Field("EDIfltdyn", &TFRMselmlt_of::EDIfltdyn);
  m.Method("FRMselmlt_ofDataInit", &TFRMselmlt_of::FRMselmlt_ofDataInit);
  m.Method("FRMselmlt_ofCreate", &TFRMselmlt_of::FRMselmlt_ofCreate);
}

TAV_DEFINE_COMPONENT(TFRMlistcompo, TKwBaseForm, m) {
  m.Field("TBLligcomde", &TFRMlistcompo::TBLligcomde);
  m.Field("DBR1", &TFRMlistcompo::DBR1);
  m.Method("FRMlistcompoCreate", &TFRMlistcompo::FRMlistcompoCreate);
}

TFRMselmlt_of::TFRMselmlt_of(TComponent* AOwner) : TKwBaseForm(AOwner) {}
TFRMselmlt_of::~TFRMselmlt_of() = default;

void TFRMselmlt_of::ApplyClosedFilter() {
  TBLligcomde->FilterParams.PutItem(
      "_FTLOFS_", CHKofs && CHKofs->Checked()
                      ? std::string()
                      : Format("(CDL_ETATOF & %d)=0", {ENUetatligof()->GetIntVal("S")}));
}

void TFRMselmlt_of::FRMselmlt_ofDataInit(TObject*) {
  ApplyClosedFilter();
  FMultiple = ParamBoolean("SelMlt");
  FCheck = std::make_unique<TBitmap>();
  if (KwBmpManager) KwBmpManager->GetBitmap("IMGcheck0", *FCheck);
}

void TFRMselmlt_of::FRMselmlt_ofCreate(TObject*) {
  TBLligcomde->SetReadOnly(true);
  DBR1->SetColDef(
      "0~Sélection~20~CDL_SELUSR~N°~98~CDL_CODE~Libellé~100~CDL_DESI~Etat~38~CDL_ETATOF~Article~158~CDL_ART_CODE~"
      "Libellé article~248~CDL_ART_DESI1~Affaire~158~CDL_ART_CODEAFF~Libellé affaire~250~CDL_ART_DESI1AFF");
  InstallQuickSearch(*EDIfltdyn, *DBR1, *TBLligcomde);
  DBR1->OnDblClick = [this](TObject* Sender) { DBR1DblClick(Sender); };
  CHKofs->OnChange = [this](TObject*) {
    ApplyClosedFilter();
    TBLligcomde->Refresh();
  };
  // The user's tick drawn in the selection column; no number is written.
  DBR1->OnBrowsePaint = [this](TObject*, TCanvas& Canvas, int ACol, int, const TArrayString& Values) {
    static int selCol = -1;
    if (selCol < 0) selCol = DBR1->ColIndex("CDL_SELUSR");
    if (ACol != selCol || selCol < 0 || selCol >= static_cast<int>(Values.size())) return;
    const TRect r = DBR1->PaintRect;
    Canvas.FillRect(r);
    if (CellHasSelectionBit(Values[selCol], UserSelectionBit)) {
      if (FCheck && !FCheck->Empty()) {
        Canvas.StretchDraw(TRect{r.Left, r.Top, r.Right - 1, r.Bottom - 1}, *FCheck);
      } else {
        Canvas.Pen().Color = clGreen;
        Canvas.Pen().Width = 2;
        const int h = r.Height();
        Canvas.Polyline({Point(r.Left + h / 4, r.Top + h / 2), Point(r.Left + h / 2 - 1, r.Bottom - h / 4 - 1),
                         Point(r.Left + h - 3, r.Top + h / 4)});
        Canvas.Pen().Width = 1;
      }
    }
    DBR1->CellPainted = true;
  };
}

void TFRMselmlt_of::DBR1DblClick(TObject*) {
  if (!FMultiple) SetModalResult(mrOk);
  if (!TBLligcomde->Active || TBLligcomde->IsEmpty()) return;
  ToggleLineSelection(static_cast<int64_t>(TBLligcomde->GetID()), UserSelectionBit);
  TBLligcomde->ReRead();
  DBR1->Invalidate();
}

void TFRMlistcompo::FRMlistcompoCreate(TObject*) {
  DBR1->SetColDef("0~Article~158~CDL_ART_CODE~Libellé~248~CDL_ART_DESI1~Quantité~144~CDL_QTCOM~Prix~120~CDL_PRIX~HT~120~"
                  "CDL_TOTLIG");
}
