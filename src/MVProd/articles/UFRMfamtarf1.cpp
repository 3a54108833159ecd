// The famtarf1 screen's class.
#include "MVProd/articles/UFRMfamtarf1.h"

#include "MVProd/articles/MvArticleRules.h"
#include "MVProd/articles/MvCodeLists.h"
#include "MVProd/articles/UFRMarticle.h"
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
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TFRMfamtarf1Registrar {
  TFRMfamtarf1Registrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMfamtarf1::StaticClass());
  }
} FRMfamtarf1Registrar;

}  // namespace

TAV_DEFINE_COMPONENT(TFRMfamtarf1, TKwBaseForm, m) {
  m.Field("TBLfamtarf1", &TFRMfamtarf1::TBLfamtarf1);
  m.Field("DBR1", &TFRMfamtarf1::DBR1);
  m.Field("DBEtype", &TFRMfamtarf1::DBEtype);
  m.Method("FRMfamtarf1Create", &TFRMfamtarf1::FRMfamtarf1Create);
}

void TFRMfamtarf1::FRMfamtarf1Create(TObject*) {
  SetUpTechnicalFamilies(*this, *TBLfamtarf1, *DBR1, *DBEtype, "FT1", false);
}

void SetUpTechnicalFamilies(TKwBaseForm& Form, TKwTable& Table, TKwDbBrowse& List, TKwDbEdit& Type,
                            const std::string& Prefix, bool RestrictToType) {
  List.SetColDef("0~Code~120~" + Prefix + "_CODE~Libellé~300~" + Prefix + "_DESI");
  GuardUsedDelete(Table);
  if (Trim(Form.ParamString("FromArticle")).empty()) return;
  Type.SetVisible(false);
  const int64_t type = ShownArticleType();
  const std::string typeColumn = Prefix + "_TYPE";
  Table.AfterInsert = [type, typeColumn](TKwCustomQuery* Q) { Q->Field(typeColumn)->SetAsInt64(type); };
  if (!RestrictToType) return;
  const std::string id = Prefix + "_ID";
  const int64_t current = RecordId(Table, id.c_str());
  Table.SetActive(false);
  Table.SetWhereClause(SqlFormat("%s=%d", {SqlIdent(typeColumn), type}, SessionEngine).Str());
  Table.SetActive(true);
  if (current != 0) Table.Seek(SqlFormat("%s=%d", {SqlIdent(id), current}, SessionEngine));
}
