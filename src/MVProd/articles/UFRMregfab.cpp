// The regfab screen's class.
#include "MVProd/articles/UFRMregfab.h"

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

struct TFRMregfabRegistrar {
  TFRMregfabRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMregfab::StaticClass());
  }
} FRMregfabRegistrar;

}  // namespace

TAV_DEFINE_COMPONENT(TFRMregfab, TKwBaseForm, m) {
  m.Field("TBLregfab", &TFRMregfab::TBLregfab);
  m.Field("DBR1", &TFRMregfab::DBR1);
  m.Field("PGC1", &TFRMregfab::PGC1);
  m.Field("TABdetail", &TFRMregfab::TABdetail);
  m.Field("EDTsearch", &TFRMregfab::EDTsearch);
  m.Field("CBXmsuiv", &TFRMregfab::CBXmsuiv);
  m.Field("CBXmsold", &TFRMregfab::CBXmsold);
  m.Field("CBXmlct", &TFRMregfab::CBXmlct);
  m.Field("CBXregdela", &TFRMregfab::CBXregdela);
  m.Method("FRMregfabCreate", &TFRMregfab::FRMregfabCreate);
}

TKwRtEnuItem* ENUofregsui();
TKwRtEnuItem* ENUofregsol();
TKwRtEnuItem* ENUofreglct();
TKwRtEnuItem* ENUregdela();

void TFRMregfab::FRMregfabCreate(TObject*) {
  DBR1->SetColDef("0~Code~120~RFA_CODE~Libellé~300~RFA_DESI");
  SetUpArticleQuickSearch(*EDTsearch, *DBR1, *TBLregfab, true);
  FCodeLists.Add(CBXmsuiv, TBLregfab, "RFA_MSUIV", ENUofregsui(), {"02", "03"});
  FCodeLists.Add(CBXmsold, TBLregfab, "RFA_MSOLD", ENUofregsol(), {"T", "S"});
  FCodeLists.Add(CBXmlct, TBLregfab, "RFA_MLCT", ENUofreglct(), {"C", "I"});
  FCodeLists.Add(CBXregdela, TBLregfab, "RFA_REGDELA", ENUregdela(), {"F", "P"});
  const std::string code = Trim(ParamString("ArtCode"));
  TBLregfab->AfterInsert = [this, code](TKwCustomQuery* Q) {
    if (!code.empty()) Q->Field("RFA_CODE")->SetAsString(code);
    Q->Field("RFA_LOC_ID")->SetAsInt64(static_cast<int64_t>(PAR_I["LOC_ID_DEF"]));
    FCodeLists.Show();
  };
  TBLregfab->AfterScroll = [this](TKwCustomQuery*) { FCodeLists.Show(); };
  GuardUsedDelete(*TBLregfab);
  FCodeLists.Show();
}
