// The screen's description, its layout and its delete rule.
#include "MVProd/shell/UFRMpays.h"

#include "MVProd/shell/MvAdminForms.h"
#include "MVProd/shell/MvUsers.h"
#include "TavVcl/controls/KwRtRegistries.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Resources.h"

namespace {

const char kForm[] = R"(object FRMpays: TFRMpays
  Caption = 'Pays'
  ClientWidth = 520
  ClientHeight = 300
  OnCreate = FRMpaysCreate
  DesignInfo = (106 'TblCCFE3' True)
  object TBLpays: TKwTable
    SqlText = 'SELECT PAY_ID, PAY_CODE, PAY_DESI, PAY_CCEE, PAY_TRL_ID, LJ1.TRL_CODE AS PAY_TRL_CODE FROM TBLpays LEFT JOIN TBLtranslng AS LJ1 ON LJ1.TRL_ID=PAY_TRL_ID'
    DesignInfo = (106 False 'TblCCFE3' '' '' '' False 0)
  end
end
)";
struct TRegistrar {
  TRegistrar() {
    RegisterResource("TFRMpays", kForm, sizeof kForm - 1);
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMpays::StaticClass());
  }
} Registrar;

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
