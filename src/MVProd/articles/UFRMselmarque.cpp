// The selmarque screen's class.
#include "MVProd/articles/UFRMselmarque.h"

#include "MVProd/articles/MvArticleGroups.h"
#include "MVProd/articles/MvArticleRules.h"
#include "MVProd/articles/UCODart.h"
#include "MVProd/articles/UFRMarticle.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TFRMselmarqueRegistrar {
  TFRMselmarqueRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMselmarque::StaticClass());
  }
} FRMselmarqueRegistrar;

}  // namespace

TAV_DEFINE_COMPONENT(TFRMselmarque, TKwBaseForm, m) {
  m.Field("DBR1", &TFRMselmarque::DBR1);
  m.Method("FRMselmarqueCreate", &TFRMselmarque::FRMselmarqueCreate);
}

void TFRMselmarque::FRMselmarqueCreate(TObject*) {
  TBLliggroup = new TKwTable(this);
  TBLliggroup->SetName("TBLliggroup");
  TBLliggroup->OpenQuery(SqlFormat("SELECT GPL_ID, GPL_GPT_ID, GPL_LIENID, GPL_ARM_ID, LJ1.ARM_CODE AS GPL_ARM_CODE, "
                                   "LJ1.ARM_DESI AS GPL_ARM_DESI FROM TBLliggroup LEFT JOIN TBLartmarque AS LJ1 ON "
                                   "LJ1.ARM_ID=GPL_ARM_ID WHERE GPL_PREFID=%s AND GPL_LIENID=%d ORDER BY LJ1.ARM_CODE",
                                   {Trim(ParamString("PrefID")), ParamInteger("LienID")}, SessionEngine));
  DBR1->SetDataSource(TBLliggroup);
  DBR1->SetColDef("0~Marque~100~GPL_ARM_CODE~Libellé~250~GPL_ARM_DESI");
  DBR1->OnDblClick = [this](TObject*) {
    if (TBLliggroup->GetReccount() > 0) SetModalResult(mrOk);
  };
}
