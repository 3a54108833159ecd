// The artcond screen's class.
#include "MVProd/articles/UFRMartcond.h"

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

struct TFRMartcondRegistrar {
  TFRMartcondRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMartcond::StaticClass());
  }
} FRMartcondRegistrar;

}  // namespace

TAV_DEFINE_COMPONENT(TFRMartcond, TKwBaseForm, m) {
  m.Field("TBLarticle", &TFRMartcond::TBLarticle);
  m.Field("DBR1", &TFRMartcond::DBR1);
  m.Method("FRMartcondCreate", &TFRMartcond::FRMartcondCreate);
}

void TFRMartcond::FRMartcondCreate(TObject*) {
  FLienId = ParamInteger("LienID");
  FPrefix = Trim(ParamString("PrefID"));
  FWhere = Trim(ParamString("WhereClause"));
  // The handling unit once (a second column of the same showed it twice).
  DBR1->SetColDef("0~Code~120~ART_CODE~Libellé~250~ART_DESI1~Unité manipulation~60~ART_UNI_CODEM");
  GuardUsedDelete(*TBLarticle);
  // No transfer is given for "<" and ">": not offered rather than clicked
  // for nothing.
  for (const char* name : {"BTNleft", "BTNright"})
    if (auto* button = dynamic_cast<TControl*>(FindComponent(name))) button->SetVisible(false);
}
