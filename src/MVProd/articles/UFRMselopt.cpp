// The option selection and the selected options screens' classes.
#include "MVProd/articles/UFRMselopt.h"

#include <algorithm>

#include "MVProd/articles/MvNomOptions.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TFRMseloptRegistrar {
  TFRMseloptRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMselopt::StaticClass());
    KwFrmManager->RegisterItem(TFRMvoiropt::StaticClass());
  }
} FRMseloptRegistrar;

// The owner's groups of the kind, as both screens list them.
void AddOwnerFilter(TKwBaseForm& Form) {
  Form.LstParams().Add(Format("Filter=GPT_PREFID=\"%s\" AND GPT_LIENID=%d",
                              {Trim(Form.ParamString("PrefID")), Form.ParamInteger("LienID")}));
}

}  // namespace

TAV_DEFINE_COMPONENT(TFRMselopt, TKwBaseForm, m) {
  m.Field("TBLtetgroup", &TFRMselopt::TBLtetgroup);
  m.Field("DBR1", &TFRMselopt::DBR1);
  m.Field("BTNok", &TFRMselopt::BTNok);
  m.Field("BTNcancel", &TFRMselopt::BTNcancel);
  m.Field("LABwarn1", &TFRMselopt::LABwarn1);
  m.Field("LABwarn2", &TFRMselopt::LABwarn2);
  m.Method("FRMseloptCreate", &TFRMselopt::FRMseloptCreate);
  m.Method("FRMseloptDataInit", &TFRMselopt::FRMseloptDataInit);
}

TAV_DEFINE_COMPONENT(TFRMvoiropt, TKwBaseForm, m) {
  m.Field("TBLtetgroup", &TFRMvoiropt::TBLtetgroup);
  m.Field("DBR1", &TFRMvoiropt::DBR1);
  m.Method("FRMvoiroptDataInit", &TFRMvoiropt::FRMvoiroptDataInit);
}

TFRMselopt::TFRMselopt(TComponent* AOwner) : TKwBaseForm(AOwner) {}
TFRMselopt::~TFRMselopt() = default;

void TFRMselopt::FRMseloptDataInit(TObject*) {
  AddOwnerFilter(*this);
  FSelection = std::make_unique<TOptionSelection>(Trim(ParamString("PrefID")), static_cast<int32_t>(ParamInteger("LienID")));
}

void TFRMselopt::FRMseloptCreate(TObject*) {
  if (!FSelection) FSelection = std::make_unique<TOptionSelection>("", 0);
  PAR_I.PutItem("OF_GPT_JETON", 0);
  // The form closes through its buttons only.
  SetBorderIcons(TBorderIcons{});
  for (TKwLabel* l : {LABwarn1, LABwarn2}) l->Font().SetStyle(static_cast<TFontStyles>(1 << fsBold));
  TBLtetgroup->SetReadOnly(true);
  DBR1->SetColDef("0~~40~GPT_PREFID~~0~GPT_ID~Option~60~GPT_OPTION~Libellé~250~GPT_DESI~Date~80~GPT_DATE");
  DBR1->OnDblClick = [this](TObject* S) { DBR1DblClick(S); };
  // The tick column shows a mark on the ticked groups, never its text.
  DBR1->OnBrowsePaint = [this](TObject*, TCanvas& Canvas, int ACol, int, const TArrayString& Values) {
    if (ACol != 0 || Values.size() < 2) return;
    DBR1->CellPainted = true;
    if (!FSelection->Contains(static_cast<int32_t>(StrToInt64Def(Trim(Values[1]), 0)))) return;
    const TRect& r = DBR1->PaintRect;
    const int side = std::max(4, std::min(10, r.Height() - 6));
    Canvas.Brush().Style = bsSolid;
    Canvas.SetBrushColor(static_cast<TColor>(0x008000));
    Canvas.FillRect(::Rect(r.Left + 12, r.Top + (r.Height() - side) / 2, r.Left + 12 + side, r.Top + (r.Height() + side) / 2));
    Canvas.Brush().Style = bsClear;
  };
  OnCloseQuery = [this](TObject* S, bool& CanClose) { FRMseloptCloseQuery(S, CanClose); };
}

void TFRMselopt::FRMseloptDestroy(TObject*) { FSelection.reset(); }

void TFRMselopt::DBR1DblClick(TObject*) {
  const TPoint at = DBR1->ScreenToClient(GetCursorPos());
  if (DBR1->FindColIndex(at.X, at.Y) == 0) TickCurrent();
}

void TFRMselopt::TickCurrent() {
  if (TBLtetgroup->GetReccount() == 0) return;
  FSelection->Toggle(static_cast<int32_t>(FieldInt(*TBLtetgroup, "GPT_ID")));
  DBR1->Invalidate();
}

void TFRMselopt::FRMseloptCloseQuery(TObject*, bool& CanClose) {
  if (ModalResult() != mrOk) return;
  const std::string error = FSelection->Validate();
  if (!error.empty()) {
    MsgError(error);
    CanClose = false;
    return;
  }
  FSelection->Store();
}

void TFRMvoiropt::FRMvoiroptDataInit(TObject*) {
  AddOwnerFilter(*this);
  TBLtetgroup->SetReadOnly(true);
  DBR1->SetColDef("0~Option~60~GPT_OPTION~Libellé~300~GPT_DESI");
}
