// The options and technical modifications screen's class.
#include "MVProd/articles/UFRMoptvar.h"

#include "MVProd/articles/MvNomOptions.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TFRMoptvarRegistrar {
  TFRMoptvarRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMoptvar::StaticClass());
  }
} FRMoptvarRegistrar;

std::string Str(TKwTable& T, const char* Name) { return Trim(T.Field(Name)->GetAsString()); }

}  // namespace

TAV_DEFINE_COMPONENT(TFRMoptvar, TKwBaseForm, m) {
  m.Field("TBLtetgroup", &TFRMoptvar::TBLtetgroup);
  m.Field("TBLliggroup", &TFRMoptvar::TBLliggroup);
  m.Field("DBR1", &TFRMoptvar::DBR1);
  m.Field("DBR2", &TFRMoptvar::DBR2);
  m.Field("DBRright", &TFRMoptvar::DBRright);
  m.Field("LABright", &TFRMoptvar::LABright);
  m.Field("DCBgpt_oblig", &TFRMoptvar::DCBgpt_oblig);
  m.Field("DCBgpt_newind", &TFRMoptvar::DCBgpt_newind);
  m.Field("LABgpt_oblig", &TFRMoptvar::LABgpt_oblig);
  m.Field("LABgpt_newind", &TFRMoptvar::LABgpt_newind);
  m.Field("DEDgpt_option", &TFRMoptvar::DEDgpt_option);
  m.Method("FRMoptvarCreate", &TFRMoptvar::FRMoptvarCreate);
  m.Method("FRMoptvarDataInit", &TFRMoptvar::FRMoptvarDataInit);
}

void TFRMoptvar::FRMoptvarDataInit(TObject*) {
  FLienId = static_cast<int32_t>(ParamInteger("LienID"));
  FPrefId = Trim(ParamString("PrefID"));
  FWhere = Trim(ParamString("WhereClause"));
  FArtId = static_cast<int32_t>(ParamInteger("ArtID"));
  FArtDesi = ParamString("ArtDesi");
  LstParams().Add(Format("Filter=GPT_PREFID=\"%s\" AND GPT_LIENID=%d", {FPrefId, FLienId}));
}

void TFRMoptvar::FRMoptvarCreate(TObject*) {
  const bool option = FPrefId == "NOTOPT";
  SetCaption(option ? "Définition des options" : "Modifications techniques");
  // The option's number and flag for options, the new index for changes.
  for (TControl* c : std::initializer_list<TControl*>{DEDgpt_option, DCBgpt_oblig, LABgpt_oblig}) c->SetVisible(option);
  for (TControl* c : std::initializer_list<TControl*>{DCBgpt_newind, LABgpt_newind}) c->SetVisible(!option);
  DBR1->SetColDef("0~Libellé~300~GPT_DESI~Option~60~GPT_OPTION~Date~80~GPT_DATE");
  DBR2->SetColDef(std::string("0~") + (option ? "" : "Sens~20~GPL_SENS~") +
                  "Article~120~ART_CODE~Libellé~220~ART_DESI1~Quantité~60~GPL_QTCOM");
  // The direction shows as a minus below 0, a plus otherwise (empty is 1).
  if (!option)
    DBR2->OnGetData = [](TObject*, int ACol, int, std::string& Value) {
      if (ACol == 0) Value = StrToInt64Def(Trim(Value), 1) < 0 ? "-" : "+";
    };
  // The articles offered: the caller's condition, as written by the screens
  // that open this one.
  FAvailable = new TKwTable(this);
  FAvailable->SetName("TBLright");
  TSqlText available("SELECT ART_ID, ART_CODE, ART_DESI1, LJ2.UNI_CODE AS ART_UNI_CODEM FROM TBLarticle LEFT JOIN "
                     "TBLunite AS LJ2 ON LJ2.UNI_ID=ART_UNI_IDM");
  if (!FWhere.empty()) {
    available += " WHERE ";
    available += TSqlText::Received(FWhere);
  }
  available += " ORDER BY ART_CODE";
  FAvailable->OpenQuery(available);
  if (option) {
    FNomLines = new TKwTable(this);
    FNomLines->SetName("TBLnomlines");
    FNomLines->OpenQuery(SqlFormat("SELECT NOL_ID, LJ1.ART_ID AS NOL_ART_ID, LJ1.ART_CODE AS NOL_ART_CODE, LJ1.ART_DESI1 "
                                   "AS NOL_ART_DESI1 FROM TBLlignomenc LEFT JOIN TBLarticle AS LJ1 ON "
                                   "LJ1.ART_ID=NOL_ART_ID WHERE NOL_NOT_ID=%d ORDER BY NOL_INDEX",
                                   {FLienId}, SessionEngine));
    auto* panel = dynamic_cast<TWinControl*>(DBRright->Parent());
    BTNadd = new TButton(this);
    BTNadd->SetParent(panel);
    BTNadd->SetAlign(alTop);
    BTNadd->SetCaption("Ajouter");
    BTNadd->OnClick = [this](TObject*) { SwitchRightList(false); };
    BTNremove = new TButton(this);
    BTNremove->SetParent(panel);
    BTNremove->SetAlign(alTop);
    BTNremove->SetCaption("Enlever");
    BTNremove->OnClick = [this](TObject*) { SwitchRightList(true); };
  }
  SwitchRightList(false);
  TBLtetgroup->AfterInsert = [this](TKwCustomQuery*) { TBLtetgroupAfterInsert(); };
  TBLtetgroup->BeforePost = [this](TKwCustomQuery*) { TBLtetgroupBeforePost(); };
  TBLtetgroup->AfterPost = [this](TKwCustomQuery*) { TBLtetgroupAfterPost(); };
  DBRright->OnDblClick = [this](TObject* S) { DBRrightDblClick(S); };
  DBR2->OnDblClick = [this](TObject* S) { DBR2DblClick(S); };
}

void TFRMoptvar::SwitchRightList(bool Remove) {
  FRemove = Remove && FNomLines;
  if (FRemove) {
    DBRright->SetDataSource(FNomLines);
    DBRright->SetColDef("0~Code~120~NOL_ART_CODE~Libellé~220~NOL_ART_DESI1");
  } else {
    DBRright->SetDataSource(FAvailable);
    DBRright->SetColDef("0~Code~120~ART_CODE~Libellé~220~ART_DESI1~Unité~40~ART_UNI_CODEM");
  }
}

void TFRMoptvar::TBLtetgroupAfterInsert() {
  TBLtetgroup->Field("GPT_PREFID")->SetAsString(FPrefId);
  TBLtetgroup->Field("GPT_LIENID")->SetAsInt64(FLienId);
  TBLtetgroup->Field("GPT_ART_ID")->SetAsInt64(FArtId);
  TBLtetgroup->Field("GPT_DATE")->SetAsDate(Date());
  TBLtetgroup->Field("GPT_DESI")->SetAsString(FArtDesi);
  if (FPrefId == "NOTOPT") TBLtetgroup->Field("GPT_OPTION")->SetAsInt64(NextOptionNumber(FPrefId, FLienId));
}

void TFRMoptvar::TBLtetgroupBeforePost() {
  std::string endCode = Str(*TBLtetgroup, "GPT_ART_CODEFIN");
  int32_t endId = static_cast<int32_t>(FieldInt(*TBLtetgroup, "GPT_ART_IDFIN"));
  const std::string error =
      CheckGroupHeader(FPrefId, !Str(*TBLtetgroup, "GPT_DATE").empty(), static_cast<int32_t>(FieldInt(*TBLtetgroup, "GPT_OPTION")),
                       Str(*TBLtetgroup, "GPT_ART_CODEDEB"), endCode, static_cast<int32_t>(FieldInt(*TBLtetgroup, "GPT_ART_IDDEB")),
                       endId);
  if (!error.empty()) MsgAbort(error);
  TBLtetgroup->Field("GPT_ART_IDFIN")->SetAsInt64(endId);
  FWasNew = TBLtetgroup->State == dsInsert || TBLtetgroup->State == dsDuplic;
  const int64_t id = FieldInt(*TBLtetgroup, "GPT_ID");
  const std::string stored = FWasNew ? std::string() : Trim(QueryValue("SELECT GPT_OBLIG FROM TBLtetgroup WHERE GPT_ID=%d", {id}));
  const std::string mandatory = Str(*TBLtetgroup, "GPT_OBLIG");
  FMandatoryRewritten = mandatory != stored;
  if (FMandatoryRewritten) SetOwnerMandatory(FPrefId, FLienId, mandatory == "X");
}

void TFRMoptvar::TBLtetgroupAfterPost() {
  const int32_t id = static_cast<int32_t>(FieldInt(*TBLtetgroup, "GPT_ID"));
  if (FWasNew && (FPrefId == "NOLMDT" || FPrefId == "ARTMDT")) AddTechChangeFirstLine(id, FPrefId, FArtId);
  FWasNew = false;
  if (FMandatoryRewritten) {
    FMandatoryRewritten = false;
    TBLtetgroup->Refresh();
    TBLtetgroup->Seek("GPT_ID=%d", {id});
  }
  TBLliggroup->Refresh();
}

void TFRMoptvar::DBRrightDblClick(TObject*) {
  const int32_t group = static_cast<int32_t>(FieldInt(*TBLtetgroup, "GPT_ID"));
  int32_t added = 0;
  if (FRemove) {
    if (FNomLines->GetReccount() == 0) return;
    added = AddGroupLine(group, FPrefId, static_cast<int32_t>(FieldInt(*FNomLines, "NOL_ART_ID")),
                         static_cast<int32_t>(FieldInt(*FNomLines, "NOL_ID")), 0, -1);
  } else {
    if (FAvailable->GetReccount() == 0) return;
    const int32_t art = static_cast<int32_t>(FieldInt(*FAvailable, "ART_ID"));
    added = AddGroupLine(group, FPrefId, art, 0, LatestNomenclature(art), 1);
  }
  TBLliggroup->Refresh();
  TBLliggroup->Seek("GPL_ID=%d", {added});
}

void TFRMoptvar::DBR2DblClick(TObject*) {
  if (TBLliggroup->GetReccount() > 0) TBLliggroup->Delete();
}
