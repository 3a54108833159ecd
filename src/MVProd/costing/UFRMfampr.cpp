// The cost-price rate screens (UFRMfampr.h).
#include "MVProd/costing/UFRMfampr.h"

#include "MVProd/manufacturing/MvOFRows.h"
#include "MVProd/manufacturing/MvQuickSearch.h"
#include "MVProd/shell/MvListTools.h"
#include "MVProd/shell/MvRefChecks.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwTable.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

using namespace mfg;

namespace {

struct TFRMfamprRegistrar {
  TFRMfamprRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMjetpr::StaticClass());
    KwFrmManager->RegisterItem(TFRMfampr::StaticClass());
    KwFrmManager->RegisterItem(TFRMfamtaux::StaticClass());
  }
} FRMfamprRegistrar;

constexpr const char kRatesFilter[] = "_ARTCALC_";

void RefuseUsedRecord(TKwCustomQuery& Q) {
  if (!CheckRecordUsed(Q, "")) MsgAbort("Suppression refusée: élément utilisé");
}

}  // namespace

TAV_DEFINE_COMPONENT(TFRMjetpr, TKwBaseForm, m) {
  m.Field("TBLjetpr", &TFRMjetpr::TBLjetpr);
  m.Field("DBR1", &TFRMjetpr::DBR1);
  m.Method("FRMjetprCreate", &TFRMjetpr::FRMjetprCreate);
}

void TFRMjetpr::FRMjetprCreate(TObject*) {
  if (DBR1) DBR1->SetColDef("0~Version~80~PRJ_ID~Article~100~PRJ_ART_ID~Libellé~250~PRJ_DESI~Méthode~100~PRJ_METVAL");
}

TAV_DEFINE_COMPONENT(TFRMfampr, TKwBaseForm, m) {
  m.Field("TBLfampr", &TFRMfampr::TBLfampr);
  m.Field("DBR1", &TFRMfampr::DBR1);
  m.Field("BTNperso", &TFRMfampr::BTNperso);
  m.Field("EDIfltdyn", &TFRMfampr::EDIfltdyn);
  m.Method("FRMfamprCreate", &TFRMfampr::FRMfamprCreate);
  m.Method("FRMfamprDataInit", &TFRMfampr::FRMfamprDataInit);
  m.Method("BTNpersoClick", &TFRMfampr::BTNpersoClick);
}

void TFRMfampr::ShowRates(bool Own) {
  FOwn = Own;
  TBLfampr->FilterParams.PutItem(kRatesFilter, Format("FPR_ART_IDCALC=%d", {Own ? FArtId : int64_t{0}}));
}

void TFRMfampr::FRMfamprDataInit(TObject*) {
  FArtId = ParamInteger("ArtID");
  if (FArtId == 0) {
    ShowRates(false);
    if (BTNperso) BTNperso->SetVisible(false);
    return;
  }
  const bool own = QueryInt64("SELECT COUNT(*) FROM TBLfampr WHERE FPR_ART_IDCALC=%d", {FArtId}) > 0;
  ShowRates(own);
  if (BTNperso) BTNperso->SetEnabled(!own);
}

void TFRMfampr::FRMfamprCreate(TObject*) {
  if (DBR1)
    DBR1->SetColDef("0~Famille PR~120~FPR_SEGPRX~Fam. Tech~90~FPR_FT1_CODE~Libellé~220~FPR_DESI~% FG~60~FPR_PCFGX~"
                    "% Mge~60~FPR_PCMRG~% mini~60~FPR_PCMRGMIN");
  if (EDIfltdyn && DBR1) InstallQuickSearch(*EDIfltdyn, *DBR1, *TBLfampr);
  TBLfampr->AfterInsert = [this](TKwCustomQuery* Q) {
    if (FOwn) PutInt(*Q, "FPR_ART_IDCALC", FArtId);
  };
  TBLfampr->BeforeDelete = [](TKwCustomQuery* Q) { RefuseUsedRecord(*Q); };
}

void TFRMfampr::BTNpersoClick(TObject*) {
  if (FArtId == 0 || FOwn) return;
  TKwCustomQuery general(nullptr), own(nullptr);
  general.OpenQuery(Sql("SELECT * FROM TBLfampr WHERE FPR_ART_IDCALC=0", {}));
  if (general.GetReccount() == 0) MsgAbort("Aucun taux général à personnaliser");
  own.OpenQuery(Sql("SELECT * FROM TBLfampr WHERE FPR_ART_IDCALC=%d", {FArtId}));
  TOFTransaction work;
  for (int row = 1; row <= general.GetReccount(); ++row) {
    general.Go(row);
    general.CopyRecord(&own, true, false, false);
    PutInt(own, "FPR_ART_IDCALC", FArtId);
    own.Post();
  }
  work.Commit();
  if (BTNperso) BTNperso->SetEnabled(false);
  ShowRates(true);
  TBLfampr->Refresh();
}

TAV_DEFINE_COMPONENT(TFRMfamtaux, TKwBaseForm, m) {
  m.Field("TBLfamtaux", &TFRMfamtaux::TBLfamtaux);
  m.Field("TBLtauxhor", &TFRMfamtaux::TBLtauxhor);
  m.Field("DBR1", &TFRMfamtaux::DBR1);
  m.Field("DBR2", &TFRMfamtaux::DBR2);
  m.Field("EDIfltdyn", &TFRMfamtaux::EDIfltdyn);
  m.Field("PGC1", &TFRMfamtaux::PGC1);
  m.Field("TBStaux", &TFRMfamtaux::TBStaux);
  m.Method("FRMfamtauxCreate", &TFRMfamtaux::FRMfamtauxCreate);
}

void TFRMfamtaux::FRMfamtauxCreate(TObject*) {
  if (DBR1) DBR1->SetColDef("0~Code~100~FTH_CODE~Libellé~300~FTH_DESI");
  if (DBR2) DBR2->SetColDef("0~Date début~100~THO_DATDEB~Taux production~120~THO_TXPROD~Taux réglage~120~THO_TXREGL");
  if (PGC1 && TBStaux && SameText(ParamString("From"), "FRMposte")) PGC1->SetActivePage(TBStaux);
  if (EDIfltdyn && DBR1) {
    EDIfltdyn->SetHint(
        "Filtrage dynamique sur la liste, recherche sur toutes les colonnes des valeurs contenant cette donnée "
        "[Ctrl+F].\r Le '+' vous permet de recherche sur plusieurs valeurs (= 'ET').");
    // Each word becomes a "RECH<n>" condition of the list, at every change.
    const std::string expression = BuildGridSearchExpr(*DBR1, *TBLfamtaux);
    EDIfltdyn->OnChange = [this, expression](TObject*) { ApplyGridSearch(*EDIfltdyn, *TBLfamtaux, expression); };
  }
  TBLfamtaux->BeforeDelete = [](TKwCustomQuery* Q) { RefuseUsedRecord(*Q); };
}
