// The translation screen's description, its filter on the field and
// record it was opened for, and its insert, post and delete rules.
#include "MVProd/shell/UFRMtransdat.h"

#include "MVProd/shell/MvAdminForms.h"
#include "MVProd/shell/MvTranslations.h"
#include "MVProd/shell/MvUsers.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Resources.h"
#include "platform/rtl/Classes.h"

namespace {

struct TFRMtransdatRegistrar {
  TFRMtransdatRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMtransdat::StaticClass());
  }
} FRMtransdatRegistrar;

}  // namespace

TAV_DEFINE_COMPONENT(TFRMtransdat, TKwBaseForm, m) {
  m.Field("TBLtransdat", &TFRMtransdat::TBLtransdat);
  m.Method("FRMtransdatCreate", &TFRMtransdat::FRMtransdatCreate);
  m.Method("FRMtransdatDataInit", &TFRMtransdat::FRMtransdatDataInit);
}

void TFRMtransdat::FRMtransdatDataInit(TObject*) {
  FieldName = ParamString("FieldName");
  RecordId = ParamInteger("RecordID");
  if (LstParams().Values("Filter").empty())
    LstParams().SetValue("Filter", TranslationFilter(FieldName, RecordId).Str());
}

void TFRMtransdat::FRMtransdatCreate(TObject*) {
  const TAdminLayout l =
      BuildAdminLayout(*this, *TBLtransdat, {{"Traduction :", "TRD_DESI", 300, 0}, {"Langue :", "TRD_TRL_CODE", 80, 1}},
                       "<>~+~++~-~=", false, "0~Langue~50~TRD_TRL_CODE~Traduction~250~TRD_DESI");
  NAV1 = l.Nav;
  DBR1 = l.List;
  TBLtransdat->AfterInsert = [this](TKwCustomQuery* Q) { TranslationAfterInsert(*Q, FieldName, RecordId); };
  TBLtransdat->BeforePost = [this](TKwCustomQuery* Q) { TranslationBeforePost(*Q, FieldName, RecordId); };
  TBLtransdat->BeforeDelete = [](TKwCustomQuery* Q) { RefuseDeleteWhenUsed(*Q); };
}
