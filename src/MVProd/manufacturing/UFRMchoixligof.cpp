// The OF operation-line picker (UFRMchoixligof.h).
#include "MVProd/manufacturing/UFRMchoixligof.h"

#include "MVProd/manufacturing/MvOFNesting.h"
#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvListTools.h"
#include "MVProd/shell/MvParams.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/controls/KwRtImages.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TFRMchoixligofRegistrar {
  TFRMchoixligofRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMchoixligof::StaticClass());
  }
} FRMchoixligofRegistrar;

}  // namespace

TAV_DEFINE_COMPONENT(TFRMchoixligof, TKwBaseForm, m) {
  m.Field("TBLligof", &TFRMchoixligof::TBLligof);
  m.Field("DBR1", &TFRMchoixligof::DBR1);
  m.Field("EDIfltdyn", &TFRMchoixligof::EDIfltdyn);
  m.Method("FRMchoixligofCreate", &TFRMchoixligof::FRMchoixligofCreate);
  m.Method("FRMchoixligofDataInit", &TFRMchoixligof::FRMchoixligofDataInit);
}

TFRMchoixligof::TFRMchoixligof(TComponent* AOwner) : TKwBaseForm(AOwner) {}
TFRMchoixligof::~TFRMchoixligof() = default;

void TFRMchoixligof::FRMchoixligofDataInit(TObject*) {
  // Before the list is read: the user's marks, as the opener asks.
  FMultiple = !Trim(ParamString("SelMlt")).empty() && Trim(ParamString("SelMlt")) != "False";
  FListId = ParamString("ListID");
  InitOFLineSelection(UserSelectionBit, FListId);
}

void TFRMchoixligof::FRMchoixligofCreate(TObject*) {
  FCheck = std::make_unique<TBitmap>();
  if (KwBmpManager) KwBmpManager->GetBitmap("IMGcheck0", *FCheck);
  DBR1->SetColDef("0~S~20~OFL_SELUSR~N° OF~90~OFL_CODE~Article OF~100~OFL_ART_CODEOF~Libellé OF~160~OFL_CDL_DESIOF~"
                  "Oper~40~OFL_OPER~Traitement~80~OFL_ART_CODEOT~Qt de l'OF~70~OFL_QTCOM~Qt produite~70~OFL_QTREC~"
                  "Qt rebut~60~OFL_QTREB~Qt au poste~70~OFL_QTPOSTE~Poste~60~OFL_PST_CODE~Poste~120~OFL_PST_DESI~"
                  "Libellé opération~160~OFL_DESI~Opérateur~120~OFL_COL_DESI~ID~0~OFL_ID");
  FSearchExpr = BuildGridSearchExpr(*DBR1, *TBLligof);
  if (GetParamSoc("SYS_FLTMOD", "DYN") == "DYN") {
    EDIfltdyn->OnChange = [this](TObject*) { ApplySearch(); };
  } else {
    EDIfltdyn->OnExit = [this](TObject*) { ApplySearch(); };
    EDIfltdyn->OnKeyPress = [this](TObject*, char32_t& Key) {
      if (Key == U'\r' && DBR1->CanFocus()) DBR1->SetFocus();
    };
  }
  EDIfltdyn->SetHint(
      "Filtrage dynamique sur la liste, recherche sur toutes les colonnes des valeurs contenant cette donnée "
      "[Ctrl+F].\r Le '+' vous permet de recherche sur plusieurs valeurs (= 'ET').");
  // The "S" column: a check when the line carries the user's bit.
  const int idCol = DBR1->ColIndex("OFL_ID");
  DBR1->OnBrowsePaint = [this, idCol](TObject*, TCanvas& Canvas, int Col, int, const TArrayString& Values) {
    if (Col != 0 || idCol < 0 || idCol >= static_cast<int>(Values.size())) return;
    const TRect r = DBR1->PaintRect;
    Canvas.FillRect(r);
    if (IsOFLineSelected(StrToInt64Def(Trim(Values[idCol]), 0), UserSelectionBit)) {
      if (FCheck && !FCheck->Empty()) {
        Canvas.StretchDraw(TRect{r.Left, r.Top, r.Right - 1, r.Bottom - 1}, *FCheck);
        DBR1->CellPainted = true;
        return;
      }
      Canvas.Pen().Color = clGreen;
      Canvas.Pen().Width = 2;
      const int h = r.Height();
      Canvas.Polyline({Point(r.Left + h / 4, r.Top + h / 2), Point(r.Left + h / 2 - 1, r.Bottom - h / 4 - 1),
                       Point(r.Left + h - 3, r.Top + h / 4)});
      Canvas.Pen().Width = 1;
    }
    DBR1->CellPainted = true;
  };
  DBR1->OnDblClick = [this](TObject* Sender) { DBR1DblClick(Sender); };
}

void TFRMchoixligof::DBR1DblClick(TObject*) {
  if (TBLligof->GetReccount() == 0) return;
  ToggleOFLineSelection(StrToInt64Def(Trim(TBLligof->Field("OFL_ID")->GetAsString()), 0), UserSelectionBit);
  DBR1->Invalidate();
  if (!FMultiple) SetModalResult(mrOk);
}

void TFRMchoixligof::ApplySearch() { ApplyGridSearch(*EDIfltdyn, *TBLligof, FSearchExpr); }
