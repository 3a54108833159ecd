// The third-party references screen's class.
#include "MVProd/articles/UFRMtiersart.h"

#include <memory>

#include "MVProd/articles/UCODart.h"
#include "MVProd/articles/UFRMartlist.h"
#include "MVProd/shell/MvCounters.h"
#include "MVProd/shell/MvDialogs.h"
#include "MVProd/shell/MvRefChecks.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/shell/UFRMdoclien.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwDbMemo.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TFRMtiersartRegistrar {
  TFRMtiersartRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMtiersart::StaticClass());
  }
} FRMtiersartRegistrar;

int64_t TiaId(TKwCustomQuery& Q, const char* Column) {
  return Q.Active && (Q.GetReccount() > 0 || InEditModes(Q.State)) ? StrToInt64Def(Trim(Q.Field(Column)->GetAsString()), 0)
                                                                   : 0;
}

}  // namespace

TAV_DEFINE_COMPONENT(TFRMtiersart, TKwBaseForm, m) {
  m.Field("TBLtiersart", &TFRMtiersart::TBLtiersart);
  m.Field("TBLarticle", &TFRMtiersart::TBLarticle);
  m.Field("TBLtiers", &TFRMtiersart::TBLtiers);
  m.Field("PGC1", &TFRMtiersart::PGC1);
  m.Field("TABliste", &TFRMtiersart::TABliste);
  m.Field("TABgeneral", &TFRMtiersart::TABgeneral);
  m.Field("TABdocuments", &TFRMtiersart::TABdocuments);
  m.Field("DBR1", &TFRMtiersart::DBR1);
  m.Field("DLKtia_art_id", &TFRMtiersart::DLKtia_art_id);
  m.Field("DLKtia_uni_idco", &TFRMtiersart::DLKtia_uni_idco);
  m.Field("BTNmarque", &TFRMtiersart::BTNmarque);
  m.Field("DCBtia_cmarq", &TFRMtiersart::DCBtia_cmarq);
  m.Field("EDTsearch", &TFRMtiersart::EDTsearch);
  m.Method("FRMtiersartCreate", &TFRMtiersart::FRMtiersartCreate);
  m.Method("FRMtiersartShow", &TFRMtiersart::FRMtiersartShow);
  m.Method("BTNmarqueClick", &TFRMtiersart::BTNmarqueClick);
}

void TFRMtiersart::FRMtiersartCreate(TObject*) {
  FReady = true;
  AttachDocLinks(TABdocuments, TBLtiersart, "TIA_ID", "TIA");
  DBR1->SetColDef(
      "0~Tiers~90~TIA_TIE_CODE~Nom~160~TIA_TIE_DESI~Article~110~TIA_ART_CODE~Prix~70~TIA_PRIX~Monnaie~50~TIA_MON_CODE~"
      "Unité~50~TIA_UNI_CODEPX~Rang~40~TIA_RANG");
  SetUpArticleQuickSearch(*EDTsearch, *DBR1, *TBLtiersart, true);
  DLKtia_art_id->BeforeF4 = [this](TObject*) { DLKtia_art_id->OpenParams = "From=FRMtiersart"; };
  DLKtia_art_id->OnAfterF4 = [this](TObject*) { ArticleChosen(); };
  TBLtiersart->AfterScroll = [this](TKwCustomQuery*) { AfterScroll(); };
  TBLarticle->AfterScroll = [this](TKwCustomQuery*) {
    BTNmarque->SetVisible(TBLarticle->GetReccount() > 0 && TBLarticle->Field("ART_MARQ")->GetAsBoolean());
  };
  TBLtiersart->BeforePost = [this](TKwCustomQuery* Q) { BeforePost(Q); };
  TBLtiersart->BeforeDelete = [](TKwCustomQuery* Q) {
    if (!CheckRecordUsed(*Q, "")) MsgAbort("Suppression refusée: élément utilisé");
  };
  AfterScroll();
}

void TFRMtiersart::FRMtiersartShow(TObject*) {
  if (StartsText("TIA_ID=", Trim(ParamString("Filter")))) PGC1->SetActivePage(TABgeneral);
}

void TFRMtiersart::AfterScroll() {
  if (!FReady) return;
  const bool brand = TiaId(*TBLtiersart, "TIA_ARM_ID") != 0;
  BTNmarque->Font().SetColor(brand ? static_cast<TColor>(0x0000FF) : clBlack);
  DLKtia_uni_idco->SetEditMode(TiaId(*TBLtiersart, "TIA_MDM_ID") != 0 ? emLock : emStandard);
  DCBtia_cmarq->SetVisible(TBLtiers->Active && TBLtiers->GetReccount() > 0 && TiaId(*TBLtiers, "TIE_SIT_IDEQ") != 0);
}

void TFRMtiersart::ArticleChosen() {
  TKwTable& t = *TBLtiersart;
  if (!InEditModes(t.State) && !t.Edit()) return;
  if (TiaId(t, "TIA_MDM_ID") == 0) {
    auto art = QueryExec("SELECT ART_NOT_ID, ART_MDM_ID, ART_UNI_IDM, ART_UNI_IDV FROM TBLarticle WHERE ART_ID=%d",
                         {TiaId(t, "TIA_ART_ID")});
    if (art->RowCount > 0) {
      auto cell = [&](int Col) { return StrToInt64Def(Trim(art->GetValues(Col, 0)), 0); };
      t.Field("TIA_NOT_ID")->SetAsInt64(cell(0));
      const int64_t copy = cell(1) != 0 ? InsertMdimMod(cell(1)) : 0;
      t.Field("TIA_MDM_ID")->SetAsInt64(copy);
      t.Field("TIA_UNI_IDCO")->SetAsInt64(cell(2));
      t.Field("TIA_UNI_IDPX")->SetAsInt64(cell(3));
      if (copy != 0) {
        DLKtia_uni_idco->SetEditMode(emLock);
        t.Field("TIA_UNI_IDCO")->SetAsInt64(
            StrToInt64Def(QueryValue("SELECT MDM_UNI_ID FROM TBLmdimmod WHERE MDM_ID=%d", {copy}), 0));
      }
    }
  }
  t.Field("TIA_MON_ID")->SetAsInt64(static_cast<int64_t>(PAR_I["GP_SITIDMON"]));
}

void TFRMtiersart::BTNmarqueClick(TObject*) {
  TStringList seeks, fields;
  seeks.Add(Format("TBLliggroup.GPL_ARM_ID=%d", {TiaId(*TBLtiersart, "TIA_ARM_ID")}));
  fields.Add("TBLliggroup.GPL_ARM_ID");
  auto chosen = OpenRecordForm("FRMselmarque", Format("PrefID=%s;LienID=%d;", {"ARTMQA", TiaId(*TBLtiersart, "TIA_ART_ID")}),
                               seeks, fields);
  if (!chosen || chosen->Count() == 0) return;
  if (!InEditModes(TBLtiersart->State) && !TBLtiersart->Edit()) return;
  TBLtiersart->Field("TIA_ARM_ID")->SetAsInt64(StrToInt64Def(Trim(chosen->Strings(0)), 0));
}

void TFRMtiersart::BeforePost(TKwCustomQuery* Q) {
  auto changed = [&](const char* Column) {
    return Q->Inserting() || Trim(VarToStr(Q->Field(Column)->GetOldValue())) != Trim(Q->Field(Column)->GetAsString());
  };
  const int64_t purchase = TiaId(*Q, "TIA_UNI_IDCO"), price = TiaId(*Q, "TIA_UNI_IDPX");
  if (!(changed("TIA_UNI_IDCO") || changed("TIA_UNI_IDPX")) || purchase == price) return;
  if (QueryValue("SELECT CVU_ID FROM TBLconvuni WHERE (CVU_UNI_IDSRC=%0:d AND CVU_UNI_IDDES=%1:d) OR "
                 "(CVU_UNI_IDSRC=%1:d AND CVU_UNI_IDDES=%0:d)",
                 {purchase, price})
          .empty())
    MsgAbort("Convertion d'unité non prévue");
}
