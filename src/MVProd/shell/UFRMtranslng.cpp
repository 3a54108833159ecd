// The screen's description, its layout and its delete rule.
#include "MVProd/shell/UFRMtranslng.h"

#include "MVProd/shell/MvAdminForms.h"
#include "MVProd/shell/MvUsers.h"
#include "TavVcl/controls/KwRtRegistries.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Resources.h"

namespace {

const char kForm[] = R"(object FRMtranslng: TFRMtranslng
  Caption = 'Traduction - Langues'
  ClientWidth = 520
  ClientHeight = 300
  OnCreate = FRMtranslngCreate
  DesignInfo = (106 'Tbl8B596' True)
  object TBLtranslng: TKwTable
    SqlText = 'SELECT TRL_ID, TRL_CODE, TRL_DESI FROM TBLtranslng ORDER BY TRL_CODE'
    DesignInfo = (106 False 'Tbl8B596' '' '' '' False 0)
  end
end
)";
struct TRegistrar {
  TRegistrar() {
    RegisterResource("TFRMtranslng", kForm, sizeof kForm - 1);
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMtranslng::StaticClass());
  }
} Registrar;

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
