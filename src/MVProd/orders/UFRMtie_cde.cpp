// The outstanding order lines of a third party and of an article.
#include "MVProd/orders/UFRMtie_cde.h"

#include "MVProd/orders/UCODcdt.h"
#include "TavVcl/controls/KwCheckBox.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Resources.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TFRMtie_cdeRegistrar {
  TFRMtie_cdeRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMtie_cde::StaticClass());
    KwFrmManager->RegisterItem(TFRMart_cde::StaticClass());
  }
} FRMtie_cdeRegistrar;

const char* const kColumns =
    "#7~0~N°~98~CDL_CODE~~~~~Tiers~98~CDL_TIE_CODE~~~~~Article~158~CDL_ART_CODE~~~~~Libellé~250~CDL_DESI~~~~~Qté "
    "Com~80~CDL_QTCOM~~~~~Qté Livrée~80~CDL_QTLIV~~~~~Qte Retour~80~CDL_QTRET~~~~~Unité~40~CDL_UNI_CODECO~~~~~"
    "Délai~52~CDL_DATNEG~~~~~Etat~38~CDL_ETAT~~~~";

void Reopen(TKwTable& T) { T.QueryExec(TSqlText::Trusted(T.SqlText)); }

}  // namespace

TAV_DEFINE_COMPONENT(TFRMtie_cde, TKwBaseForm, m) {
  m.Field("TBLligcomde", &TFRMtie_cde::TBLligcomde);
  m.Field("TBLtetcomde", &TFRMtie_cde::TBLtetcomde);
  m.Field("TBLtiers", &TFRMtie_cde::TBLtiers);
  m.Field("TBLligmove", &TFRMtie_cde::TBLligmove);
  m.Field("CHKtoutes", &TFRMtie_cde::CHKtoutes);
  m.Field("PGC1", &TFRMtie_cde::PGC1);
  m.Field("TABcommandes", &TFRMtie_cde::TABcommandes);
  m.Field("TABlivraisons", &TFRMtie_cde::TABlivraisons);
  m.Field("DBR1", &TFRMtie_cde::DBR1);
  m.Field("DBR2", &TFRMtie_cde::DBR2);
  m.Method("FRMtie_cdeCreate", &TFRMtie_cde::FRMtie_cdeCreate);
  m.Method("CHKtoutesChange", &TFRMtie_cde::CHKtoutesChange);
}

TAV_DEFINE_COMPONENT(TFRMart_cde, TKwBaseForm, m) {
  m.Field("TBLligcomde", &TFRMart_cde::TBLligcomde);
  m.Field("CHKtoutes", &TFRMart_cde::CHKtoutes);
  m.Field("DBR1", &TFRMart_cde::DBR1);
  m.Method("FRMart_cdeCreate", &TFRMart_cde::FRMart_cdeCreate);
  m.Method("FRMart_cdeDataInit", &TFRMart_cde::FRMart_cdeDataInit);
  m.Method("CHKtoutesChange", &TFRMart_cde::CHKtoutesChange);
  m.Method("DBR1DblClick", &TFRMart_cde::DBR1DblClick);
}

void TFRMtie_cde::FRMtie_cdeCreate(TObject*) {
  DBR1->SetColDef(
      "#7~0~Article~150~CDL_ART_CODE~~~~~Libellé~200~CDL_DESI~~~~~Qté Com~80~CDL_QTCOM~~~~~Qté Livrée~80~CDL_QTLIV~~~~"
      "~Unité~40~CDL_UNI_CODECO~~~~~Délai~52~CDL_DATNEG~~~~");
  DBR2->SetColDef(
      "#7~0~N°~98~MVL_CODE~~~~~Article~120~MVL_ART_CODE~~~~~Libellé~248~MVL_DESI~~~~~Quantité~80~MVL_QTCOM~~~~~Date "
      "création~52~MVL_DATCRE~~~~");
  PGC1->SetActivePage(TABcommandes);
  CHKtoutesChange(nullptr);
}

void TFRMtie_cde::CHKtoutesChange(TObject*) {
  // Open lines only: a closed line has the SOL bit.
  TBLligcomde->FilterParams.PutItem(
      "_FLT_", CHKtoutes->Checked() ? std::string() : "(CDL_ETAT & " + std::to_string(ord::LineSOL) + ")=0");
  Reopen(*TBLligcomde);
}

std::string ArticleOrdersCaption(const std::string& Mode) {
  if (Mode == "VTE") return "Commandes de vente";
  if (Mode == "ACH") return "Commandes d'achat";
  return "OF - Encours";
}

void TFRMart_cde::FRMart_cdeCreate(TObject*) {
  FMode = ParamString("Mode");
  SetCaption(ArticleOrdersCaption(FMode));
  DBR1->SetColDef(kColumns);
}

void TFRMart_cde::FRMart_cdeDataInit(TObject*) {
  CHKtoutes->SetVisible(ParamString("Appel") == "OF");
  FArtId = StrToInt64Def(Trim(ParamString("ArtID")), 0);
  if (CHKtoutes->Visible()) ApplyArticleFilter();
}

void TFRMart_cde::CHKtoutesChange(TObject*) { ApplyArticleFilter(); }

void TFRMart_cde::ApplyArticleFilter() {
  TBLligcomde->FilterParams.PutItem("_FLT_",
                                    CHKtoutes->Checked() ? std::string() : "CDL_ART_ID=" + std::to_string(FArtId));
  Reopen(*TBLligcomde);
}

void TFRMart_cde::DBR1DblClick(TObject*) { SetModalResult(mrOk); }
