// The nomenclature header picker's class.
#include "MVProd/articles/UFRMnotselect.h"

#include "MVProd/articles/UFRMartlist.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Format.h"

TKwRtEnuItem* ENUtypnomenc();
TKwRtEnuItem* ENUetattetnom();

namespace {

struct TFRMnotselectRegistrar {
  TFRMnotselectRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMnotselect::StaticClass());
  }
} FRMnotselectRegistrar;

}  // namespace

TAV_DEFINE_COMPONENT(TFRMnotselect, TKwBaseForm, m) {
  m.Field("TBLtetnomenc", &TFRMnotselect::TBLtetnomenc);
  m.Field("DBR1", &TFRMnotselect::DBR1);
  m.Field("BTNok", &TFRMnotselect::BTNok);
  m.Field("BTNcancel", &TFRMnotselect::BTNcancel);
  m.Field("EDIfltdyn", &TFRMnotselect::EDIfltdyn);
  m.Field("CHKnotinact", &TFRMnotselect::CHKnotinact);
  m.Field("CHKnotdevis", &TFRMnotselect::CHKnotdevis);
  m.Method("FRMnotselectCreate", &TFRMnotselect::FRMnotselectCreate);
  m.Method("FRMnotselectDataInit", &TFRMnotselect::FRMnotselectDataInit);
  m.Method("CHKnotinactChange", &TFRMnotselect::CHKnotinactChange);
  m.Method("CHKnotdevisChange", &TFRMnotselect::CHKnotdevisChange);
}

void TFRMnotselect::FRMnotselectDataInit(TObject*) {
  CHKnotinact->OnClick = [this](TObject* S) { CHKnotinactChange(S); };
  CHKnotdevis->OnClick = [this](TObject* S) { CHKnotdevisChange(S); };
  ApplyActiveFilter();
  ApplyQuoteFilter();
}

void TFRMnotselect::FRMnotselectCreate(TObject*) {
  DBR1->SetColDef("0~Article~120~NOT_ART_CODE~Indice~50~NOT_INDICE~Libellé~260~NOT_DESI~Etat~60~NOT_ETAT");
  DBR1->OnDblClick = [this](TObject*) {
    if (TBLtetnomenc->GetReccount() > 0) SetModalResult(mrOk);
  };
  SetUpArticleQuickSearch(*EDIfltdyn, *DBR1, *TBLtetnomenc);
}

void TFRMnotselect::CHKnotinactChange(TObject*) { ApplyActiveFilter(); }
void TFRMnotselect::CHKnotdevisChange(TObject*) { ApplyQuoteFilter(); }

void TFRMnotselect::ApplyActiveFilter() {
  TBLtetnomenc->FilterParams.PutItem(
      "Actif", CHKnotinact->Checked() ? std::string()
                                      : Format("NOT NOT_ETAT IN(%d,%d)", {ENUetattetnom()->GetIntVal("B"),
                                                                           ENUetattetnom()->GetIntVal("E")}));
  if (TBLtetnomenc->Active) TBLtetnomenc->Refresh();
}

void TFRMnotselect::ApplyQuoteFilter() {
  TBLtetnomenc->FilterParams.PutItem(
      "Devis", CHKnotdevis->Checked() ? Format("NOT_TYPE IN(%d)", {ENUtypnomenc()->GetIntVal("DEV")}) : std::string());
  if (TBLtetnomenc->Active) TBLtetnomenc->Refresh();
}
