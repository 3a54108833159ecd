// The screen's class, its layout and its delete rule.
#include "MVProd/shell/UFRMfoncol.h"

#include "MVProd/shell/MvAdminForms.h"
#include "MVProd/shell/MvUsers.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Resources.h"

namespace {

struct TFRMfoncolRegistrar {
  TFRMfoncolRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMfoncol::StaticClass());
  }
} FRMfoncolRegistrar;

}  // namespace

TAV_DEFINE_COMPONENT(TFRMfoncol, TKwBaseForm, m) {
  m.Field("TBLfoncol", &TFRMfoncol::TBLfoncol);
  m.Method("FRMfoncolCreate", &TFRMfoncol::FRMfoncolCreate);
}

void TFRMfoncol::FRMfoncolCreate(TObject*) {
  const TAdminLayout l = BuildAdminLayout(
      *this, *TBLfoncol,
      {
       {"Code :", "FCL_CODE", 110, 0},
       {"Libellé :", "FCL_DESI", 220, 0}},
      "<>~+~++~-~=", false, "0~Code~98~FCL_CODE~Libellé~248~FCL_DESI");
  NAV1 = l.Nav;
  EDIfltdyn = l.Search;
  DBR1 = l.List;
  TBLfoncol->BeforeDelete = [](TKwCustomQuery* Q) { RefuseDeleteWhenUsed(*Q); };
}
