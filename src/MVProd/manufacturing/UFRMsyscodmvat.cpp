// The shop-floor time codes (UFRMsyscodmvat.h).
#include "MVProd/manufacturing/UFRMsyscodmvat.h"

#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvListTools.h"
#include "MVProd/shell/MvParams.h"
#include "MVProd/shell/MvRefChecks.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwDbNav.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TFRMsyscodmvatRegistrar {
  TFRMsyscodmvatRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMsyscodmvat::StaticClass());
  }
} FRMsyscodmvatRegistrar;

}  // namespace

TAV_DEFINE_COMPONENT(TFRMsyscodmvat, TKwBaseForm, m) {
  m.Field("TBLsyscodmov", &TFRMsyscodmvat::TBLsyscodmov);
  m.Field("DBN1", &TFRMsyscodmvat::DBN1);
  m.Field("DBR1", &TFRMsyscodmvat::DBR1);
  m.Field("DBEcode", &TFRMsyscodmvat::DBEcode);
  m.Field("LABqteoblig", &TFRMsyscodmvat::LABqteoblig);
  m.Field("DCBqteoblig", &TFRMsyscodmvat::DCBqteoblig);
  m.Field("EDIfltdyn", &TFRMsyscodmvat::EDIfltdyn);
  m.Method("FRMsyscodmvatCreate", &TFRMsyscodmvat::FRMsyscodmvatCreate);
}

void TFRMsyscodmvat::FRMsyscodmvatCreate(TObject*) {
  DBEcode->SetCharCase(ecUpperCase);
  DBR1->SetColDef("0~Code~98~SCM_CODE~Libellé~400~SCM_DESI~Saisie qte oblig.~30~SCM_QTEOBLIG");
  FSearchExpr = BuildGridSearchExpr(*DBR1, *TBLsyscodmov);
  EDIfltdyn->OnChange = [this](TObject*) { ApplySearch(); };
  EDIfltdyn->SetHint(
      "Filtrage dynamique sur la liste, recherche sur toutes les colonnes des valeurs contenant cette donnée "
      "[Ctrl+F].\r Le '+' vous permet de recherche sur plusieurs valeurs (= 'ET').");
  TBLsyscodmov->AfterInsert = [](TKwCustomQuery* Q) {
    Q->Field("SCM_CODE")->SetAsString("ATE_");
    Q->Field("SCM_DFMMOV")->SetAsString("X");
    Q->Field("SCM_SAISAT")->SetAsString("X");
  };
  TBLsyscodmov->BeforePost = [](TKwCustomQuery* Q) {
    if (UpperCase(Q->Field("SCM_CODE")->GetAsString()).rfind("ATE_", 0) != 0)
      MsgAbort("Le code doit obligatoirement commencer par ATE_");
  };
  // The other screens read the codes from the parameter stores.
  TBLsyscodmov->AfterPost = [](TKwCustomQuery*) { LoadSysMvtCodes(); };
  TBLsyscodmov->BeforeDelete = [](TKwCustomQuery* Q) {
    if (Trim(Q->Field("SCM_DFMMOV")->GetAsString()) != "X") MsgAbort("Code mouvement système, annulation interdite");
    if (!CheckRecordUsed(*Q, "")) MsgAbort("Suppression refusée: élément utilisé");
  };
  TBLsyscodmov->AfterScroll = [this](TKwCustomQuery*) {
    if (FReady) ShowRow();
  };
  FReady = true;
}

void TFRMsyscodmvat::ShowRow() {
  const bool byHand = Trim(TBLsyscodmov->Field("SCM_DFMMOV")->GetAsString()) == "X";
  DBN1->SetOption(byHand ? "<>~+~++~-~=" : "<>~+~++~=");
  const bool presence = Trim(TBLsyscodmov->Field("SCM_CODE")->GetAsString()) == "ATE_PRE";
  LABqteoblig->SetVisible(!presence);
  DCBqteoblig->SetVisible(!presence);
}

void TFRMsyscodmvat::ApplySearch() { ApplyGridSearch(*EDIfltdyn, *TBLsyscodmov, FSearchExpr); }
