// The production poles.
#include "MVProd/articles/UFRMpoleprod.h"

#include "MVProd/shell/MvListTools.h"
#include "MVProd/shell/MvRefChecks.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"

namespace {

struct TFRMpoleprodRegistrar {
  TFRMpoleprodRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMpoleprod::StaticClass());
  }
} FRMpoleprodRegistrar;

}  // namespace

TAV_DEFINE_COMPONENT(TFRMpoleprod, TKwBaseForm, m) {
  m.Field("TBLpoleprod", &TFRMpoleprod::TBLpoleprod);
  m.Field("DBR1", &TFRMpoleprod::DBR1);
  m.Field("EDTsearch", &TFRMpoleprod::EDTsearch);
  m.Method("FRMpoleprodCreate", &TFRMpoleprod::FRMpoleprodCreate);
}

void TFRMpoleprod::FRMpoleprodCreate(TObject*) {
  DBR1->SetColDef("#7~0~Code~120~POP_CODE~~~~~Libellé~300~POP_DESI1~~~~");
  TBLpoleprod->BeforeDelete = [](TKwCustomQuery* Q) {
    if (!CheckRecordUsed(*Q, "")) MsgAbort("Suppression refusée: élément utilisé");
  };
  FSearchExpr = BuildGridSearchExpr(*DBR1, *TBLpoleprod);
  EDTsearch->SetHint(
      "Filtrage dynamique sur la liste, recherche sur toutes les colonnes des valeurs contenant cette donnée "
      "[Ctrl+F].\n Le '+' vous permet de recherche sur plusieurs valeurs (= 'ET').");
  EDTsearch->OnChange = [this](TObject*) { ApplyGridSearch(*EDTsearch, *TBLpoleprod, FSearchExpr); };
}
