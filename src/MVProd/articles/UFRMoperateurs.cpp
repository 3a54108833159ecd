// The shop-floor operators and their booking assignment.
#include "MVProd/articles/UFRMoperateurs.h"

#include "MVProd/articles/MvRoutingEditor.h"
#include "MVProd/articles/UCODart.h"
#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvListTools.h"
#include "MVProd/shell/MvRefChecks.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Format.h"

TKwRtEnuItem* ENUetatligof();

namespace {

struct TFRMoperateursRegistrar {
  TFRMoperateursRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMoperateurs::StaticClass());
  }
} FRMoperateursRegistrar;

}  // namespace

TAV_DEFINE_COMPONENT(TFRMoperateurs, TKwBaseForm, m) {
  m.Field("TBLcollaborat", &TFRMoperateurs::TBLcollaborat);
  m.Field("TBLcoloper", &TFRMoperateurs::TBLcoloper);
  m.Field("DBR1", &TFRMoperateurs::DBR1);
  m.Field("DBR2", &TFRMoperateurs::DBR2);
  m.Field("EDTsearch", &TFRMoperateurs::EDTsearch);
  m.Field("CHKinact", &TFRMoperateurs::CHKinact);
  m.Field("BTNaffecter", &TFRMoperateurs::BTNaffecter);
  m.Field("PGC1", &TFRMoperateurs::PGC1);
  m.Method("FRMoperateursDataInit", &TFRMoperateurs::FRMoperateursDataInit);
  m.Method("FRMoperateursCreate", &TFRMoperateurs::FRMoperateursCreate);
  m.Method("CHKinactClick", &TFRMoperateurs::CHKinactClick);
  m.Method("BTNaffecterClick", &TFRMoperateurs::BTNaffecterClick);
}

void TFRMoperateurs::FRMoperateursDataInit(TObject*) {
  // The opener takes the first Filter line: a caller's own stays in force.
  LstParams().Add("Filter=COL_TIE_ID=0 AND COL_LOGNAME=\"\"");
  ApplyActiveFilter();
}

void TFRMoperateurs::FRMoperateursCreate(TObject*) {
  DBR1->SetColDef("#7~0~Code~90~COL_CODE~~~~~Nom~160~COL_NOM~~~~~Prénom~140~COL_PRENOM~~~~~Poste~90~COL_PST_CODE~~~~");
  DBR2->SetColDef("#7~0~OF~120~OPP_OFL_CODE~~~~~Num op.~70~OPP_OFL_OPER~~~~~Opération~260~OPP_OFL_DESI~~~~");
  TBLcollaborat->AfterInsert = [](TKwCustomQuery* Q) { Q->Field("COL_ACTIF")->SetAsBoolean(true); };
  TBLcollaborat->BeforePost = [](TKwCustomQuery* Q) {
    Q->Field("COL_DESI")->SetAsString(Q->Field("COL_NOM")->GetAsString() + " " +
                                      Q->Field("COL_PRENOM")->GetAsString());
  };
  TBLcollaborat->BeforeDelete = [](TKwCustomQuery* Q) {
    if (!CheckRecordUsed(*Q, "")) MsgAbort("Suppression refusée: élément utilisé");
  };
  FSearchExpr = BuildGridSearchExpr(*DBR1, *TBLcollaborat);
  EDTsearch->SetHint(
      "Filtrage dynamique sur la liste, recherche sur toutes les colonnes des valeurs contenant cette donnée "
      "[Ctrl+F].\n Le '+' vous permet de recherche sur plusieurs valeurs (= 'ET').");
  EDTsearch->OnChange = [this](TObject*) { ApplyGridSearch(*EDTsearch, *TBLcollaborat, FSearchExpr); };
}

void TFRMoperateurs::ApplyActiveFilter() {
  TBLcollaborat->FilterParams.PutItem("Actif", CHKinact->Checked() ? std::string() : "COL_ACTIF=\"X\"");
  if (TBLcollaborat->Active) TBLcollaborat->Refresh();
}

void TFRMoperateurs::CHKinactClick(TObject*) { ApplyActiveFilter(); }

void TFRMoperateurs::BTNaffecterClick(TObject*) {
  if (!TBLcollaborat->Active || TBLcollaborat->GetReccount() == 0) return;
  const auto op = static_cast<int32_t>(TBLcollaborat->Field("COL_ID")->GetAsInteger());
  const int64_t settled = ENUetatligof()->GetIntVal("S");
  OpenArticleForm("FRMchoixligof",
                  Format("Modal=True;Visible=True;Filter=OFL_CODE like \"OF%%\" AND OFL_FINI<>\"X\" AND "
                         "OFL_CDL_ETATOF & %d = 0;Title=Sélection des opérations;SelMlt=X;ListID=%s",
                         {settled, OperatorPreselection(op)}));
  // MsgYesNo answers false for "Oui".
  AssignOperatorOperations(op, UserSelectionBit, [](const std::string& Text) { return !MsgYesNo(Text); });
  TBLcoloper->Refresh();
}
