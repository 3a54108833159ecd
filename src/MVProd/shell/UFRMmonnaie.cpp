// The screen's class, its layout and its delete rule.
#include "MVProd/shell/UFRMmonnaie.h"

#include "MVProd/shell/MvAdminForms.h"
#include "MVProd/shell/MvUsers.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Resources.h"

namespace {

struct TFRMmonnaieRegistrar {
  TFRMmonnaieRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMmonnaie::StaticClass());
  }
} FRMmonnaieRegistrar;

}  // namespace

TAV_DEFINE_COMPONENT(TFRMmonnaie, TKwBaseForm, m) {
  m.Field("TBLmonnaie", &TFRMmonnaie::TBLmonnaie);
  m.Method("FRMmonnaieCreate", &TFRMmonnaie::FRMmonnaieCreate);
}

void TFRMmonnaie::FRMmonnaieCreate(TObject*) {
  const TAdminLayout l = BuildAdminLayout(
      *this, *TBLmonnaie,
      {
       {"Code :", "MON_CODE", 50, 0},
       {"Libellé :", "MON_DESI", 220, 0},
       {"Taux :", "MON_TAUX", 90, 1},
       {"Mis à jour :", "MON_DATEMAJ", 90, 1},
       {"Arrondi montant :", "MON_ARRONMT", 50, 2},
       {"Arrondi prix :", "MON_ARRONPX", 50, 2}},
      "<>~+~++~-~=", true, "0~Code~35~MON_CODE~Libellé~248~MON_DESI~Taux~120~MON_TAUX");
  NAV1 = l.Nav;
  EDIfltdyn = l.Search;
  DBR1 = l.List;
  TBLmonnaie->BeforeDelete = [](TKwCustomQuery* Q) { RefuseDeleteWhenUsed(*Q); };
}
