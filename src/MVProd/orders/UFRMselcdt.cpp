// The order header and order line pickers.
#include "MVProd/orders/UFRMselcdt.h"

#include "MVProd/orders/MvThirdParties.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwTranslate.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Resources.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TFRMselcdtRegistrar {
  TFRMselcdtRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMselcdt::StaticClass());
    KwFrmManager->RegisterItem(TFRMselligne::StaticClass());
  }
} FRMselcdtRegistrar;

int64_t CurrentLine(TKwTable& T) {
  return T.Active && !T.IsEmpty() ? StrToInt64Def(Trim(T.Field("CDL_ID")->GetAsString()), 0) : 0;
}

}  // namespace

TAV_DEFINE_COMPONENT(TFRMselcdt, TKwBaseForm, m) {
  m.Field("TBLtetcomde", &TFRMselcdt::TBLtetcomde);
  m.Field("TBLligcomde", &TFRMselcdt::TBLligcomde);
  m.Field("DBR1", &TFRMselcdt::DBR1);
  m.Field("DBR2", &TFRMselcdt::DBR2);
  m.Method("FRMselcdtDataInit", &TFRMselcdt::FRMselcdtDataInit);
}

TAV_DEFINE_COMPONENT(TFRMselligne, TKwBaseForm, m) {
  m.Field("TBLligcomde", &TFRMselligne::TBLligcomde);
  m.Field("DBR1", &TFRMselligne::DBR1);
  m.Method("FRMselligneCreate", &TFRMselligne::FRMselligneCreate);
  m.Method("DBR1DblClick", &TFRMselligne::DBR1DblClick);
}

void TFRMselcdt::FRMselcdtDataInit(TObject*) {
  const TOrderKinds kinds = OrderKindsOfMode(ParamString("Mode"));
  DBR1->SetColDef("#7~0~Code~90~CDT_CODE~~~~~Date~60~CDT_DATCRE~~~~~Référence~98~CDT_REFCDE~~~~~Tiers~98~"
                  "CDT_TIE_CODECDE~~~~");
  DBR2->SetColDef("#7~0~Rang~40~CDL_RANG~~~~~Article~158~CDL_ART_CODE~~~~~Libellé~248~CDL_DESI~~~~~Qté "
                  "commandée~90~CDL_QTCOM~~~~~Prix net~90~CDL_PXNET~~~~~Qté livrée~90~CDL_QTLIV~~~~~Etat~38~CDL_ETAT~~~~");
  if (kinds.Mask != 0) {
    // The headers of the named kinds, on top of the opener's own filter.
    TBLtetcomde->FilterParams.PutItem("MODE", "(CDT_TYPCDE & " + std::to_string(kinds.Mask) + ")<>0");
    TBLtetcomde->QueryExec(TSqlText::Trusted(TBLtetcomde->SqlText));
  } else if (PAR_B["DEBUG"]) {
    MsgError("FRMselcdt.DataInit: paramètre Mode non transmis");
  }
  if (!kinds.Caption.empty()) SetCaption(Td(kinds.Caption, "FRMselcdt"));
}

void TFRMselligne::FRMselligneCreate(TObject*) {
  if (!ParamString("Title").empty()) SetCaption(ParamString("Title"));
  PAR_I.PutItem("CDL_ID_SEL", 0);
  DBR1->SetColDef("#7~0~Type~60~CDL_SCM_CODE~~~~~N°~90~CDL_CODE~~~~~Article~158~CDL_ART_CODE~~~~~Libellé~250~CDL_DESI~"
                  "~~~~Quantité~90~CDL_QTCOM~~~~~Unité~50~CDL_UNI_CODECO~~~~~Recep.~90~CDL_QTLIV~~~~~Délai~52~CDL_DATNEG~"
                  "~~~~Etat~38~CDL_ETAT~~~~");
  OnCloseQuery = [this](TObject*, bool&) {
    if (ModalResult() == mrOk) PAR_I.PutItem("CDL_ID_SEL", CurrentLine(*TBLligcomde));
  };
}

void TFRMselligne::DBR1DblClick(TObject*) {
  if (ParamString("AppelF4") != "X") return;
  PAR_I.PutItem("CDL_ID_SEL", CurrentLine(*TBLligcomde));
  SetModalResult(mrOk);
}
