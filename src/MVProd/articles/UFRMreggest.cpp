// The management rules screen's class.
#include "MVProd/articles/UFRMreggest.h"

#include "MVProd/articles/MvArticleRules.h"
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
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUcondit();
TKwRtEnuItem* ENUmetconso();
TKwRtEnuItem* ENUmetappro();
TKwRtEnuItem* ENUtyparr();

namespace {

struct TFRMreggestRegistrar {
  TFRMreggestRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMreggest::StaticClass());
  }
} FRMreggestRegistrar;

int64_t RgeNumber(const Variant& V) { return StrToInt64Def(Trim(VarToStr(V)), 0); }

}  // namespace

TAV_DEFINE_COMPONENT(TFRMreggest, TKwBaseForm, m) {
  m.Field("TBLreggest", &TFRMreggest::TBLreggest);
  m.Field("PGC1", &TFRMreggest::PGC1);
  m.Field("TABliste", &TFRMreggest::TABliste);
  m.Field("TABdetail", &TFRMreggest::TABdetail);
  m.Field("DBR1", &TFRMreggest::DBR1);
  m.Field("EDTsearch", &TFRMreggest::EDTsearch);
  m.Field("CBXcond", &TFRMreggest::CBXcond);
  m.Field("CBXconso", &TFRMreggest::CBXconso);
  m.Field("CBXappro", &TFRMreggest::CBXappro);
  m.Field("DLKrge_art_idcoli", &TFRMreggest::DLKrge_art_idcoli);
  m.Field("DLKrge_fml_id", &TFRMreggest::DLKrge_fml_id);
  m.Field("DBErge_qtcoli", &TFRMreggest::DBErge_qtcoli);
  m.Field("DCBrge_consocoli", &TFRMreggest::DCBrge_consocoli);
  m.Method("FRMreggestCreate", &TFRMreggest::FRMreggestCreate);
}

void TFRMreggest::FRMreggestCreate(TObject*) {
  FArtCode = Trim(ParamString("ArtCode"));
  DBR1->SetColDef("0~Code~120~RGE_CODE~Libellé~300~RGE_DESI");
  SetUpArticleQuickSearch(*EDTsearch, *DBR1, *TBLreggest, true);
  FCodeLists.Add(CBXcond, TBLreggest, "RGE_COND", ENUcondit(), {"NG", "CO", "NC"}, [this] { PackagingState(); });
  FCodeLists.Add(CBXconso, TBLreggest, "RGE_CONSO", ENUmetconso(), {"LCT", "ROF"});
  FCodeLists.Add(CBXappro, TBLreggest, "RGE_APPRO", ENUmetappro(), {"CDE", "STK", "HCBN"});
  DLKrge_fml_id->SetVisible(false);
  TBLreggest->PostInTransaction = true;
  TBLreggest->AfterInsert = [this](TKwCustomQuery* Q) {
    if (!FArtCode.empty()) Q->Field("RGE_CODE")->SetAsString(FArtCode);
    const int64_t depot = static_cast<int64_t>(PAR_I["LOC_ID_DEF"]);
    Q->Field("RGE_LOC_IDSO")->SetAsInt64(depot);
    Q->Field("RGE_LOC_IDEN")->SetAsInt64(depot);
    Q->Field("RGE_CONSO")->SetAsInt64(ENUmetconso()->GetIntVal("ROF"));
    Q->Field("RGE_ISDEFAUT")->SetAsBoolean(false);
    Q->Field("RGE_TYPARR")->SetAsInt64(ENUtyparr()->GetIntVal("N"));
    FCodeLists.Show();
    PackagingState();
  };
  TBLreggest->AfterScroll = [this](TKwCustomQuery*) {
    FCodeLists.Show();
    PackagingState();
  };
  TBLreggest->AfterCancel = [this](TKwCustomQuery*) {
    FCodeLists.Show();
    PackagingState();
  };
  TBLreggest->BeforePost = [this](TKwCustomQuery* Q) { BeforePost(Q); };
  TBLreggest->AfterPost = [this](TKwCustomQuery* Q) { AfterPost(Q); };
  TBLreggest->BeforeDelete = [](TKwCustomQuery* Q) {
    if (!CheckRecordUsed(*Q, "")) MsgAbort("Suppression refusée: élément utilisé");
  };
  FCodeLists.Show();
  PackagingState();
}

void TFRMreggest::PackagingState() {
  const bool packaging = TBLreggest->Active && (TBLreggest->GetReccount() > 0 || InEditModes(TBLreggest->State)) &&
                         RgeNumber(TBLreggest->Field("RGE_COND")->GetAsString()) > ENUcondit()->GetIntVal("NG");
  const TEditMode mode = packaging ? emStandard : emLock;
  DLKrge_art_idcoli->SetEditMode(mode);
  DBErge_qtcoli->SetEditMode(mode);
  DCBrge_consocoli->SetEnabled(packaging);
}

void TFRMreggest::BeforePost(TKwCustomQuery* Q) {
  if (RgeNumber(Q->Field("RGE_DELDLU")->GetAsString()) < 0) MsgAbort("Veuillez saisir un délai DLU(J) positif");
  const bool inserting = Q->Inserting();
  auto old = [&](const char* Column) { return inserting ? Variant() : Q->Field(Column)->GetOldValue(); };
  auto changed = [&](const char* Column) {
    return Trim(VarToStr(old(Column))) != Trim(Q->Field(Column)->GetAsString());
  };
  FAction = RulePackagingAction(RgeNumber(old("RGE_COND")), RgeNumber(Q->Field("RGE_COND")->GetAsString()),
                                changed("RGE_ART_IDCOLI") || changed("RGE_QTCOLI") || changed("RGE_CONSOCOLI"));
  // One default rule at most.
  FNewDefault = changed("RGE_ISDEFAUT") && Q->Field("RGE_ISDEFAUT")->GetAsBoolean();
  if (FNewDefault)
    QueryExec("UPDATE TBLreggest SET RGE_ISDEFAUT=%s WHERE RGE_ISDEFAUT=%s", {"", "X"});
}

void TFRMreggest::AfterPost(TKwCustomQuery* Q) {
  const int64_t rule = RgeNumber(Q->Field("RGE_ID")->GetAsString());
  if (FNewDefault) PAR_I.PutItem("RGE_ID_DEF", rule);
  FNewDefault = false;
  const std::string action = std::move(FAction);
  FAction.clear();
  ApplyRulePackagingLines(action, rule);
}
