// The technical modifications list's class.
#include "MVProd/articles/UFRMmodiftech.h"

#include "MVProd/articles/UFRMartlist.h"
#include "MVProd/shell/MvNomChanges.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TFRMmodiftechRegistrar {
  TFRMmodiftechRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMmodiftech::StaticClass());
  }
} FRMmodiftechRegistrar;

}  // namespace

TAV_DEFINE_COMPONENT(TFRMmodiftech, TKwBaseForm, m) {
  m.Field("TBLtetgroup", &TFRMmodiftech::TBLtetgroup);
  m.Field("TBLliggroup", &TFRMmodiftech::TBLliggroup);
  m.Field("DBR1", &TFRMmodiftech::DBR1);
  m.Field("DBR2", &TFRMmodiftech::DBR2);
  m.Field("EDIfltdyn", &TFRMmodiftech::EDIfltdyn);
  m.Field("BTNapply", &TFRMmodiftech::BTNapply);
  m.Method("FRMmodiftechCreate", &TFRMmodiftech::FRMmodiftechCreate);
  m.Method("FRMmodiftechDataInit", &TFRMmodiftech::FRMmodiftechDataInit);
  m.Method("BTNapplyClick", &TFRMmodiftech::BTNapplyClick);
}

void TFRMmodiftech::FRMmodiftechDataInit(TObject*) {
  LstParams().Add("Filter=GPT_PREFID=\"NOLMDT\" OR GPT_PREFID=\"ARTMDT\"");
}

void TFRMmodiftech::FRMmodiftechCreate(TObject*) {
  DBR1->SetColDef("0~Date~80~GPT_DATE~Libellé~300~GPT_DESI~Nouvel indice~80~GPT_NEWIND~Préfixe~70~GPT_PREFID");
  DBR2->SetColDef("0~Sens~40~GPL_SENS~Quantité~80~GPL_QTCOM~Lien~200~GPL_LIENID");
  // The link of a modification's line is its article.
  DBR2->OnGetData = [this](TObject*, int ACol, int, std::string& Value) {
    if (ACol != 2) return;
    const std::string kind = Trim(TBLtetgroup->Field("GPT_PREFID")->GetAsString());
    if (kind != "NOLMDT" && kind != "ARTMDT") return;
    Value = Trim(Format("Article %s", {QueryValue("SELECT ART_CODE FROM TBLarticle WHERE ART_ID=%d",
                                                  {StrToInt64Def(Trim(Value), 0)})}));
  };
  SetUpArticleQuickSearch(*EDIfltdyn, *DBR1, *TBLtetgroup, true);
  BTNapply->OnClick = [this](TObject* S) { BTNapplyClick(S); };
}

void TFRMmodiftech::BTNapplyClick(TObject*) {
  ApplyDueTechChanges();
  TBLtetgroup->Refresh();
}
