// The screen's class, its layout and its delete rule.
#include "MVProd/shell/UFRMpays.h"

#include "MVProd/shell/MvAdminForms.h"
#include "MVProd/shell/MvUsers.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Resources.h"

namespace {

struct TFRMpaysRegistrar {
  TFRMpaysRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMpays::StaticClass());
  }
} FRMpaysRegistrar;

}  // namespace

TAV_DEFINE_COMPONENT(TFRMpays, TKwBaseForm, m) {
  m.Field("TBLpays", &TFRMpays::TBLpays);
  m.Method("FRMpaysCreate", &TFRMpays::FRMpaysCreate);
}

void TFRMpays::FRMpaysCreate(TObject*) {
  const TAdminLayout l = BuildAdminLayout(
      *this, *TBLpays,
      {
       {"Code :", "PAY_CODE", 50, 0},
       {"Libellé :", "PAY_DESI", 220, 0},
       {"Code CEE :", "PAY_CCEE", 50, 1},
       {"Langue :", "PAY_TRL_CODE", 80, 1}},
      "<>~+~++~-~=", false, "0~Pays~40~PAY_CODE~Libellé~248~PAY_DESI~Code CEE~26~PAY_CCEE");
  NAV1 = l.Nav;
  EDIfltdyn = l.Search;
  DBR1 = l.List;
  TBLpays->BeforeDelete = [](TKwCustomQuery* Q) { RefuseDeleteWhenUsed(*Q); };
}
