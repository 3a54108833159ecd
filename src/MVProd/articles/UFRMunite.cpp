// The unite screen's class.
#include "MVProd/articles/UFRMunite.h"

#include "MVProd/articles/MvArticleRules.h"
#include "MVProd/articles/MvCodeLists.h"
#include "MVProd/articles/UFRMartlist.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/controls/KwButtons.h"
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
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TFRMuniteRegistrar {
  TFRMuniteRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMunite::StaticClass());
  }
} FRMuniteRegistrar;

}  // namespace

TAV_DEFINE_COMPONENT(TFRMunite, TKwBaseForm, m) {
  m.Field("TBLunite", &TFRMunite::TBLunite);
  m.Field("DBR1", &TFRMunite::DBR1);
  m.Field("EDTsearch", &TFRMunite::EDTsearch);
  m.Field("DBEuni_machvte", &TFRMunite::DBEuni_machvte);
  m.Method("FRMuniteCreate", &TFRMunite::FRMuniteCreate);
  m.Method("FRMuniteDataInit", &TFRMunite::FRMuniteDataInit);
}

void TFRMunite::FRMuniteDataInit(TObject*) {
  // Letters of A, V and S only: the type goes into the list's condition.
  const std::string type = Trim(ParamString("Type"));
  if (!type.empty() && type.find_first_not_of("AVS") == std::string::npos) LstParams().Add(Format("Filter=UNI_MACHVTE=\"%s\"", {type}));
}

void TFRMunite::FRMuniteCreate(TObject*) {
  DBR1->SetColDef("0~Code~80~UNI_CODE~A/V/S~50~UNI_MACHVTE~Libellé~200~UNI_DESI~Coef~60~UNI_COEFMV~Arrondi~60~UNI_ARRO");
  SetUpArticleQuickSearch(*EDTsearch, *DBR1, *TBLunite, true);
  const std::string type = Trim(ParamString("Type"));
  if (!type.empty() && type.find_first_not_of("AVS") == std::string::npos) {
    if (Pos(type, "AVS") > 0) TBLunite->ReadOnly = true;
    DBEuni_machvte->SetVisible(false);
    TBLunite->AfterInsert = [type](TKwCustomQuery* Q) { Q->Field("UNI_MACHVTE")->SetAsString(type); };
  }
  GuardUsedDelete(*TBLunite);
}
