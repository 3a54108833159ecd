// The movement codes.
#include "MVProd/stock/UFRMsyscodmov.h"

#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvListTools.h"
#include "MVProd/shell/MvParams.h"
#include "MVProd/shell/MvRefChecks.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"

namespace {

struct TFRMsyscodmovRegistrar {
  TFRMsyscodmovRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMsyscodmov::StaticClass());
  }
} FRMsyscodmovRegistrar;

}  // namespace

TAV_DEFINE_COMPONENT(TFRMsyscodmov, TKwBaseForm, m) {
  m.Field("TBLsyscodmov", &TFRMsyscodmov::TBLsyscodmov);
  m.Field("PANnav", &TFRMsyscodmov::PANnav);
  m.Field("DBR1", &TFRMsyscodmov::DBR1);
  m.Field("DBEcode", &TFRMsyscodmov::DBEcode);
  m.Field("EDIfltdyn", &TFRMsyscodmov::EDIfltdyn);
  m.Field("LABfltdyn", &TFRMsyscodmov::LABfltdyn);
  m.Field("LABcount", &TFRMsyscodmov::LABcount);
  m.Method("FRMsyscodmovCreate", &TFRMsyscodmov::FRMsyscodmovCreate);
  m.Method("FRMsyscodmovDataInit", &TFRMsyscodmov::FRMsyscodmovDataInit);
}

void TFRMsyscodmov::FRMsyscodmovCreate(TObject*) {
  if (PAR_B["DEBUG"]) {
    PANnav->SetTop(0);
    PANnav->SetHeight(30);
    PANnav->SetVisible(true);
  }
  DBEcode->SetCharCase(ecUpperCase);
  DBR1->SetColDef(
      "0~Code~90~SCM_CODE~ID~40~SCM_ID~Libellé~220~SCM_DESI~Sens~40~SCM_SENS~Maj Stock~60~SCM_MAJSTOCK~"
      "Px Revient~60~SCM_PXREVIENT~Rec OF lié~60~SCM_TROF~Tr Atelier~60~SCM_SAISAT~Retour~50~SCM_RETOUR~"
      "Présence~60~SCM_PRESENCE~Vue CBN~60~SCM_VUECBN~Engage~50~SCM_ENGAGE~Mvt manuels~70~SCM_MVTMAN~"
      "Stats~40~SCM_STAT~Composant~60~SCM_COMPO~Fac ACH~50~SCM_FACTACH~Avoir ACH~60~SCM_AVOIRACH~"
      "Fac VTE~50~SCM_FACTVTE~Avoir VTE~60~SCM_AVOIRVTE");
  FSearchExpr = BuildGridSearchExpr(*DBR1, *TBLsyscodmov);
  if (GetParamSoc("SYS_FLTMOD", "DYN") == "DYN") {
    EDIfltdyn->OnChange = [this](TObject*) { ApplySearch(); };
  } else {
    EDIfltdyn->OnExit = [this](TObject*) { ApplySearch(); };
    EDIfltdyn->OnKeyPress = [this](TObject*, char32_t& Key) {
      if (Key == U'\r') ApplySearch();
    };
  }
  EDIfltdyn->SetHint(
      "Filtrage dynamique sur la liste, recherche sur toutes les colonnes des valeurs contenant cette donnée "
      "[Ctrl+F].\r Le '+' vous permet de recherche sur plusieurs valeurs (= 'ET').");
  // The other screens read the codes from the parameter stores.
  TBLsyscodmov->AfterPost = [](TKwCustomQuery*) { LoadSysMvtCodes(); };
  TBLsyscodmov->BeforeDelete = [](TKwCustomQuery* Q) {
    if (!CheckRecordUsed(*Q, "")) MsgAbort("Suppression refusée: élément utilisé");
  };
  TBLsyscodmov->AfterOpen = [this](TKwCustomQuery* Q) {
    LABcount->SetCaption(std::to_string(Q->GetReccount()));
  };
}

void TFRMsyscodmov::FRMsyscodmovDataInit(TObject*) {
  TBLsyscodmov->SetReadOnly(!PAR_B["DEBUG"]);
  LABfltdyn->SetAnchors({akTop, akRight});
  EDIfltdyn->SetAnchors({akTop, akRight});
}

void TFRMsyscodmov::ApplySearch() {
  ApplyGridSearch(*EDIfltdyn, *TBLsyscodmov, FSearchExpr);
  LABcount->SetCaption(std::to_string(TBLsyscodmov->GetReccount()));
}
