// The screen's description, its layout and its delete rule.
#include "MVProd/shell/UFRMfoncol.h"

#include "MVProd/shell/MvAdminForms.h"
#include "MVProd/shell/MvUsers.h"
#include "TavVcl/controls/KwRtRegistries.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Resources.h"

namespace {

const char kForm[] = R"(object FRMfoncol: TFRMfoncol
  Caption = 'Profession'
  ClientWidth = 520
  ClientHeight = 300
  OnCreate = FRMfoncolCreate
  DesignInfo = (106 'Tbl365A4' True)
  object TBLfoncol: TKwTable
    SqlText = 'SELECT FCL_ID, FCL_CODE, FCL_DESI FROM TBLfoncol ORDER BY FCL_CODE'
    DesignInfo = (106 False 'Tbl365A4' '' '' '' False 0)
  end
end
)";
struct TRegistrar {
  TRegistrar() {
    RegisterResource("TFRMfoncol", kForm, sizeof kForm - 1);
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMfoncol::StaticClass());
  }
} Registrar;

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
