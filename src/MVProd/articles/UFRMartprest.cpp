// The services screen's class.
#include "MVProd/articles/UFRMartprest.h"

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

TKwRtEnuItem* ENUtyparticle();

namespace {

struct TFRMartprestRegistrar {
  TFRMartprestRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMartprest::StaticClass());
  }
} FRMartprestRegistrar;

}  // namespace

TAV_DEFINE_COMPONENT(TFRMartprest, TKwBaseForm, m) {
  m.Field("TBLarticle", &TFRMartprest::TBLarticle);
  m.Field("DBR1", &TFRMartprest::DBR1);
  m.Field("EDTsearch", &TFRMartprest::EDTsearch);
  m.Field("CBXtype", &TFRMartprest::CBXtype);
  m.Method("FRMartprestDataInit", &TFRMartprest::FRMartprestDataInit);
  m.Method("FRMartprestCreate", &TFRMartprest::FRMartprestCreate);
}


void TFRMartprest::FRMartprestDataInit(TObject*) {}

void TFRMartprest::FRMartprestCreate(TObject*) {
  DBR1->SetColDef("0~Code~120~ART_CODE~Libellé~300~ART_DESI1");
  SetUpArticleQuickSearch(*EDTsearch, *DBR1, *TBLarticle);
  FCodeLists.Add(CBXtype, TBLarticle, "ART_TYPE", ENUtyparticle(), {"PRE", "TAX"});
  TBLarticle->AfterInsert = [this](TKwCustomQuery* Q) {
    SetSpecialKindDefaults(*Q, "PRE", Q->State == dsDuplic);
    FCodeLists.Show();
  };
  TBLarticle->AfterScroll = [this](TKwCustomQuery*) { FCodeLists.Show(); };
  TBLarticle->BeforePost = [](TKwCustomQuery* Q) { Q->Field("ART_UNI_IDM")->SetAsInt64(RecordId(*Q, "ART_UNI_IDV")); };
  FCodeLists.Show();
}
