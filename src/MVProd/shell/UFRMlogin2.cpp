// The site change form: its class, the collaborator's row filtered
// on the login, the site list limited to his mask, the buttons by table
// state, the site checked before the post and the context reload after it.
#include "MVProd/shell/UFRMlogin2.h"

#include "MVProd/shell/MvCompanies.h"
#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwCtrls.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwText.h"
#include "TavVcl/foundation/KwTranslate.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Resources.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TFRMlogin2Registrar {
  TFRMlogin2Registrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMlogin2::StaticClass());
  }
} FRMlogin2Registrar;

bool Editing(const TKwTable& Table) { return Table.State == dsEdit || Table.State == dsInsert; }

}  // namespace

TLogin2Buttons Login2Buttons(bool Editing) {
  return Editing ? TLogin2Buttons{true, Td("Annuler")} : TLogin2Buttons{false, Td("Fermer")};
}

bool LoginSiteAllowed(int64_t Mask, int64_t SiteId) {
  if (SiteId <= 0 || (Mask != 0 && !MaskHasSite(Mask, SiteId))) return false;
  return QueryCount("TBLsite", SqlFormat("SIT_ID=%d", {SiteId}, SessionEngine)) > 0;
}

void ReloadContextAfterSiteChange() {
  const int64_t former = PAR_I["GP_MASKTAV"];
  PAR_I.PutItem("GP_MASKTAV", -1);
  try {
    InitSessionContext(Application ? dynamic_cast<TForm*>(Application->MainForm()) : nullptr);
  } catch (...) {
    PAR_I.PutItem("GP_MASKTAV", former);
    throw;
  }
}

TAV_DEFINE_COMPONENT(TFRMlogin2, TKwBaseForm, m) {
  m.Field("TBLcollaborat", &TFRMlogin2::TBLcollaborat);
  m.Field("TBLsite", &TFRMlogin2::TBLsite);
  m.Field("TBLsociete", &TFRMlogin2::TBLsociete);
  m.Field("PAN1", &TFRMlogin2::PAN1);
  m.Field("DLKcol_sit_idl", &TFRMlogin2::DLKcol_sit_idl);
  m.Field("DEDsit_desi", &TFRMlogin2::DEDsit_desi);
  m.Field("DEDsoc_code", &TFRMlogin2::DEDsoc_code);
  m.Field("DEDsoc_desi", &TFRMlogin2::DEDsoc_desi);
  m.Field("BTN1", &TFRMlogin2::BTN1);
  m.Field("BTN2", &TFRMlogin2::BTN2);
  m.Method("FRMlogin2DataInit", &TFRMlogin2::FRMlogin2DataInit);
  m.Method("FRMlogin2Create", &TFRMlogin2::FRMlogin2Create);
  m.Method("DLKcol_sit_idlBeforeF4", &TFRMlogin2::DLKcol_sit_idlBeforeF4);
  m.Method("TBLcollaboratStateChange", &TFRMlogin2::TBLcollaboratStateChange);
  m.Method("TBLcollaboratBeforePost", &TFRMlogin2::TBLcollaboratBeforePost);
  m.Method("TBLcollaboratAfterPost", &TFRMlogin2::TBLcollaboratAfterPost);
  m.Method("BTN1Click", &TFRMlogin2::BTN1Click);
  m.Method("BTN2Click", &TFRMlogin2::BTN2Click);
}

void TFRMlogin2::FRMlogin2DataInit(TObject*) {
  if (LstParams().Values("Filter").empty())
    LstParams().SetValue("Filter", Format("COL_ID=%d", {PAR_I["USER_COLID"]}));
}

void TFRMlogin2::FRMlogin2Create(TObject*) {
  SetBorderIcons({});
  PAN1->SetEraseBkgnd(false);
  PAN1->Ready(true);
  // The captions placed once the form is read (the opener keeps the
  // realignment locked).
  const bool forced = ForceCheckLabelPosX;
  ForceCheckLabelPosX = true;
  for (TKwDbEdit* edit : {static_cast<TKwDbEdit*>(DLKcol_sit_idl), DEDsoc_code})
    PlaceCaption(edit, edit->CaptionLabel(), cpLeft, 2);
  ForceCheckLabelPosX = forced;
  TBLcollaboratStateChange(nullptr);
}

int64_t TFRMlogin2::SiteMask() const {
  TKwField* mask = TBLcollaborat->FieldByName("COL_SITMS");
  return mask ? StrToInt64Def(Trim(mask->GetAsString()), 0) : 0;
}

void TFRMlogin2::DLKcol_sit_idlBeforeF4(TObject*) {
  DLKcol_sit_idl->OpenParams = Format("CollaboratSelect=X;ColSitMS=%d", {SiteMask()});
}

void TFRMlogin2::TBLcollaboratStateChange(TKwCustomQuery*) {
  if (!BTN1 || !BTN2 || !TBLcollaborat) return;
  const TLogin2Buttons b = Login2Buttons(Editing(*TBLcollaborat));
  BTN1->SetVisible(b.ApplyVisible);
  BTN2->SetCaption(b.SecondCaption);
}

void TFRMlogin2::TBLcollaboratBeforePost(TKwCustomQuery*) {
  const int64_t site = StrToInt64Def(Trim(TBLcollaborat->Field("COL_SIT_IDL")->GetAsString()), 0);
  if (!LoginSiteAllowed(SiteMask(), site)) MsgAbort(Td("Site non autorisé"));
}

void TFRMlogin2::TBLcollaboratAfterPost(TKwCustomQuery*) { ReloadContextAfterSiteChange(); }

void TFRMlogin2::BTN1Click(TObject*) { TBLcollaborat->Post(); }

void TFRMlogin2::BTN2Click(TObject*) {
  if (Editing(*TBLcollaborat))
    TBLcollaborat->Cancel();
  else
    SetModalResult(mrOk);
}
