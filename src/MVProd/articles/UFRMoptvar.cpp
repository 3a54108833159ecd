// The options and technical modifications screen's class.
#include "MVProd/articles/UFRMoptvar.h"

#include "MVProd/articles/MvNomOptions.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/controls/KwRtImages.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "TavVcl/session/KwGrid.h"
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
  m.Field("DLKgpt_art_iddeb", &TFRMoptvar::DLKgpt_art_iddeb);
  m.Field("DLKgpt_art_idfin", &TFRMoptvar::DLKgpt_art_idfin);
  m.Field("LABgpt_art_iddeb", &TFRMoptvar::LABgpt_art_iddeb);
  m.Field("LABgpt_art_idfin", &TFRMoptvar::LABgpt_art_idfin);
  m.Field("PANedtopt", &TFRMoptvar::PANedtopt);
  m.Field("PANedtmdt", &TFRMoptvar::PANedtmdt);
  m.Field("DLKgpl_arm_id", &TFRMoptvar::DLKgpl_arm_id);
  m.Field("DLKgpl_not_idindi", &TFRMoptvar::DLKgpl_not_idindi);
  m.Field("LABgpl_not_idindi", &TFRMoptvar::LABgpl_not_idindi);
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
  if (KwBmpManager) {
    FPlusImage = KwBmpManager->GetBitmapID("IMGplus");
    FMinusImage = KwBmpManager->GetBitmapID("IMGmoins");
  }
  const bool option = FPrefId == "NOTOPT";
  const bool article = FPrefId == "ARTMDT";
  SetCaption(option ? "Définition des options" : "Modifications techniques");
  // The option's number, flag and line editor for options; the new index
  // and the modification's line editor for changes, the article range for
  // the changes of an article.
  for (TControl* c : std::initializer_list<TControl*>{DEDgpt_option, DCBgpt_oblig, LABgpt_oblig, PANedtopt})
    c->SetVisible(option);
  for (TControl* c : std::initializer_list<TControl*>{DCBgpt_newind, LABgpt_newind, PANedtmdt}) c->SetVisible(!option);
  for (TControl* c :
       std::initializer_list<TControl*>{DLKgpt_art_iddeb, DLKgpt_art_idfin, LABgpt_art_iddeb, LABgpt_art_idfin})
    c->SetVisible(article);
  DBR1->SetColDef("0~Libellé~300~GPT_DESI~Option~60~GPT_OPTION~Date~80~GPT_DATE");
  DBR2->SetColDef(
      "0~Sens~20~GPL_SENS~Article~120~ART_CODE~Libellé~220~ART_DESI1~Quantité~60~GPL_QTCOM~Marque~98~GPL_ARM_CODE");
  // The direction shows as the minus image below 0, the plus image
  // otherwise (empty is 1); its text is the sign, for the list's prints.
  // An option's removal lines need it as much as a modification's.
  {
    DBR2->OnGetData = [](TObject*, int ACol, int, std::string& Value) {
      if (ACol == 0) Value = StrToInt64Def(Trim(Value), 1) < 0 ? "-" : "+";
    };
    DBR2->OnBrowsePaint = [this](TObject*, TCanvas& Canvas, int ACol, int, const TArrayString& Values) {
      if (ACol != 0 || Values.empty() || !KwBmpManager) return;
      const int image = Trim(Values[0]) == "-" || StrToInt64Def(Trim(Values[0]), 1) < 0 ? FMinusImage : FPlusImage;
      if (image < 0) return;
      DBR2->CellPainted = true;
      const TRect& r = DBR2->PaintRect;
      const TPoint size = KwBmpManager->GetBitmapSize(image);
      KwBmpManager->DrawImage(Canvas, image, r.Left + std::max(0, (r.Width() - size.X) / 2),
                              r.Top + std::max(0, (r.Height() - size.Y) / 2));
    };
  }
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
    // Two toggles of one group, "Ajouter" down at first; either shows the
    // list its state asks for.
    auto* panel = dynamic_cast<TWinControl*>(DBRright->Parent());
    auto* bar = new TKwPanel(this);
    bar->SetParent(panel);
    bar->SetAlign(alTop);
    bar->SetHeight(28);
    int left = 4;
    for (TKwSpeedButton** b : {&BTNadd, &BTNremove}) {
      const bool add = b == &BTNadd;
      *b = new TKwSpeedButton(this);
      (*b)->SetParent(bar);
      (*b)->SetBounds(left, 2, 96, 24);
      left += 100;
      (*b)->SetCaption(add ? "Ajouter" : "Enlever");
      (*b)->SetImage(add ? "IMGplus" : "IMGmoins");
      (*b)->SetGroupIndex(1);
      (*b)->SetAllowAllUp(false);
      (*b)->OnClick = [this](TObject*) { SwitchRightList(BTNremove->Down()); };
    }
    BTNadd->SetDown(true);
  }
  SwitchRightList(false);
  TBLtetgroup->AfterInsert = [this](TKwCustomQuery*) { TBLtetgroupAfterInsert(); };
  TBLtetgroup->BeforePost = [this](TKwCustomQuery*) { TBLtetgroupBeforePost(); };
  TBLtetgroup->AfterPost = [this](TKwCustomQuery*) { TBLtetgroupAfterPost(); };
  TBLliggroup->AfterScroll = [this](TKwCustomQuery*) { TBLliggroupAfterScroll(); };
  DLKgpl_not_idindi->BeforeF4 = [this](TObject* S) { DLKgpl_not_idindiBeforeF4(S); };
  DBRright->OnDblClick = [this](TObject* S) { DBRrightDblClick(S); };
  DBR2->OnDblClick = [this](TObject* S) { DBR2DblClick(S); };
  TBLliggroupAfterScroll();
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

// The index lookup only for a line that has a sub-nomenclature, offering
// the indexes of the line's article (typed or picked).
void TFRMoptvar::TBLliggroupAfterScroll() {
  const bool indexed = TBLliggroup->GetReccount() > 0 && FieldInt(*TBLliggroup, "GPL_NOT_IDINDI") != 0;
  DLKgpl_not_idindi->SetVisible(indexed);
  LABgpl_not_idindi->SetVisible(indexed);
  DLKgpl_not_idindiBeforeF4(DLKgpl_not_idindi);
}

void TFRMoptvar::DLKgpl_not_idindiBeforeF4(TObject*) {
  const int64_t art = TBLliggroup->GetReccount() > 0 ? FieldInt(*TBLliggroup, "GPL_LIENID") : 0;
  DLKgpl_not_idindi->OpenParams = Format("Filter=NOT_ART_ID=%d;F4Filter=NOT_ART_ID=%d", {art, art});
}
