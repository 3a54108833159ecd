// The screen's class, its layout and its delete rule.
#include "MVProd/shell/UFRMtranslng.h"

#include "MVProd/shell/MvAdminForms.h"
#include "MVProd/shell/MvUsers.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Resources.h"

namespace {

struct TFRMtranslngRegistrar {
  TFRMtranslngRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMtranslng::StaticClass());
  }
} FRMtranslngRegistrar;

}  // namespace

TAV_DEFINE_COMPONENT(TFRMtranslng, TKwBaseForm, m) {
  m.Field("TBLtranslng", &TFRMtranslng::TBLtranslng);
  m.Method("FRMtranslngCreate", &TFRMtranslng::FRMtranslngCreate);
}

void TFRMtranslng::FRMtranslngCreate(TObject*) {
  const TAdminLayout l = BuildAdminLayout(
      *this, *TBLtranslng,
      {
       {"Code :", "TRL_CODE", 60, 0},
       {"Libellé :", "TRL_DESI", 220, 0}},
      "<>~+~++~-~=", true, "0~Code~38~TRL_CODE~Libellé~248~TRL_DESI");
  NAV1 = l.Nav;
  EDIfltdyn = l.Search;
  DBR1 = l.List;
  TBLtranslng->BeforeDelete = [](TKwCustomQuery* Q) { RefuseDeleteWhenUsed(*Q); };
}
