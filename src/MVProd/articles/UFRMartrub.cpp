// The cost headings screen's class.
#include "MVProd/articles/UFRMartrub.h"

#include "MVProd/articles/MvArticleKinds.h"
#include "MVProd/articles/MvArticleRules.h"
#include "MVProd/articles/UCODart.h"
#include "MVProd/articles/UFRMartlist.h"
#include "MVProd/shell/MvRefChecks.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/controls/KwComboBox.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TFRMartrubRegistrar {
  TFRMartrubRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMartrub::StaticClass());
  }
} FRMartrubRegistrar;

}  // namespace

TAV_DEFINE_COMPONENT(TFRMartrub, TKwBaseForm, m) {
  m.Field("TBLarticle", &TFRMartrub::TBLarticle);
  m.Field("DBR1", &TFRMartrub::DBR1);
  m.Field("EDTsearch", &TFRMartrub::EDTsearch);
  m.Field("DLKart_uni_idv", &TFRMartrub::DLKart_uni_idv);
  m.Method("FRMartrubDataInit", &TFRMartrub::FRMartrubDataInit);
  m.Method("FRMartrubCreate", &TFRMartrub::FRMartrubCreate);
}

void TFRMartrub::FRMartrubDataInit(TObject*) {}

void TFRMartrub::FRMartrubCreate(TObject*) {
  DBR1->SetColDef("0~Code~120~ART_CODE~Libellé~300~ART_DESI1");
  SetUpArticleQuickSearch(*EDTsearch, *DBR1, *TBLarticle);
  DLKart_uni_idv->OpenParams = "AForm=FRMartrub";
  TBLarticle->AfterInsert = [](TKwCustomQuery* Q) { SetSpecialKindDefaults(*Q, "RUB", Q->State == dsDuplic); };
  TBLarticle->BeforeDelete = [](TKwCustomQuery* Q) {
    if (!CheckRecordUsed(*Q, "")) MsgAbort("Suppression refusée: élément utilisé");
  };
}
