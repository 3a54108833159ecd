// The label formats screen: its class, the boxes following the
// current format and the format's fields rebuilt from them before a post.
#include "MVProd/shell/UFRMfmtetq.h"

#include "MVProd/shell/MvLabelFormats.h"
#include "MVProd/shell/MvListFilters.h"
#include "MVProd/shell/MvTableGrid.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwGrid.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/Resources.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/TypInfo.h"

namespace {

struct TFRMfmtetqRegistrar {
  TFRMfmtetqRegistrar() {
    RegisterClasses({&TCheckBox::StaticClass(), &TPageControl::StaticClass(), &TTabSheet::StaticClass()});
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMfmtetq::StaticClass());
  }
} FRMfmtetqRegistrar;

}  // namespace

TAV_DEFINE_COMPONENT(TFRMfmtetq, TKwBaseForm, m) {
  m.Field("TBLfmtetq", &TFRMfmtetq::TBLfmtetq);
  m.Field("DBR1", &TFRMfmtetq::DBR1);
  m.Field("CHK1", &TFRMfmtetq::CHK1);
  m.Field("CHK2", &TFRMfmtetq::CHK2);
  m.Field("CHK3", &TFRMfmtetq::CHK3);
  m.Field("CHK4", &TFRMfmtetq::CHK4);
  m.Field("CHK5", &TFRMfmtetq::CHK5);
  m.Field("CHK6", &TFRMfmtetq::CHK6);
  m.Field("CHK7", &TFRMfmtetq::CHK7);
  m.Field("CHK8", &TFRMfmtetq::CHK8);
  m.Field("CHK9", &TFRMfmtetq::CHK9);
  m.Method("FRMfmtetqCreate", &TFRMfmtetq::FRMfmtetqCreate);
  m.Method("CHKClick", &TFRMfmtetq::CHKClick);
}

void TFRMfmtetq::FRMfmtetqCreate(TObject*) {
  TBLfmtetq->AfterScroll = [this](TKwCustomQuery*) { ShowBoxes(); };
  TBLfmtetq->BeforePost = [this](TKwCustomQuery* Q) {
    bool checked[9];
    for (int i = 0; i < 9; ++i) checked[i] = Box(i + 1)->Checked();
    Q->Field("ETF_FIELDS")->SetAsString(LabelFieldsText(checked));
    Q->Field("ETF_REPORT")->SetAsString(NormalizeObjectName(Q->Field("ETF_REPORT")->GetAsString()));
  };
  TBLfmtetq->AfterPost = [this](TKwCustomQuery*) { ShowTableInGrid(*DBR1, *TBLfmtetq); };
  DBR1->SetColDef("#7~0~Format~158~ETF_CODE~~~~~Libellé~248~ETF_DESI~~~~");
  ShowTableInGrid(*DBR1, *TBLfmtetq);
  ShowBoxes();
}

TCheckBox* TFRMfmtetq::Box(int No) const {
  TCheckBox* const boxes[] = {CHK1, CHK2, CHK3, CHK4, CHK5, CHK6, CHK7, CHK8, CHK9};
  return boxes[No - 1];
}

void TFRMfmtetq::ShowBoxes() {
  if (FSettingBoxes) return;  // the user's change putting the format in edit
  const std::string fields = TBLfmtetq->GetReccount() > 0 ? TBLfmtetq->Field("ETF_FIELDS")->GetAsString() : "";
  FSettingBoxes = true;
  for (int i = 0; i < 9; ++i) Box(i + 1)->SetChecked(LabelFieldListed(fields, i + 1));
  FSettingBoxes = false;
}

void TFRMfmtetq::CHKClick(TObject*) {
  if (FSettingBoxes) return;
  FSettingBoxes = true;
  if (TBLfmtetq->State == dsBrowse) TBLfmtetq->Edit();
  FSettingBoxes = false;
}
