// The tools screen's class.
#include "MVProd/articles/UFRMartoutil.h"

#include "MVProd/articles/MvArticleKinds.h"
#include "MVProd/articles/MvArticleRules.h"
#include "MVProd/articles/UCODart.h"
#include "MVProd/articles/UFRMartlist.h"
#include "MVProd/shell/MvConvert.h"
#include "MVProd/shell/MvRefChecks.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/shell/UFRMdoclien.h"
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
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TFRMartoutilRegistrar {
  TFRMartoutilRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMartoutil::StaticClass());
  }
} FRMartoutilRegistrar;

}  // namespace

TAV_DEFINE_COMPONENT(TFRMartoutil, TKwBaseForm, m) {
  m.Field("TBLarticle", &TFRMartoutil::TBLarticle);
  m.Field("DBR1", &TFRMartoutil::DBR1);
  m.Field("EDTsearch", &TFRMartoutil::EDTsearch);
  m.Field("PGC1", &TFRMartoutil::PGC1);
  m.Field("TABregles", &TFRMartoutil::TABregles);
  m.Field("TABdocuments", &TFRMartoutil::TABdocuments);
  m.Field("DCBart_stock", &TFRMartoutil::DCBart_stock);
  m.Field("DBR2", &TFRMartoutil::DBR2);
  m.Field("EDTprix", &TFRMartoutil::EDTprix);
  m.Field("DLKart_rge_id", &TFRMartoutil::DLKart_rge_id);
  m.Method("FRMartoutilDataInit", &TFRMartoutil::FRMartoutilDataInit);
  m.Method("FRMartoutilCreate", &TFRMartoutil::FRMartoutilCreate);
}

void TFRMartoutil::FRMartoutilDataInit(TObject*) {
  // Opened without a filter, the screen still lists the tools alone.
  if (Trim(ParamString("Filter")).empty())
    LstParams().Add(Format("Filter=ART_TYPE=%d", {ArticleTypeMask("OUT")}));
}

void TFRMartoutil::FRMartoutilCreate(TObject*) {
  AttachDocLinks(TABdocuments, TBLarticle, "ART_ID", "ART");
  DBR1->SetColDef("0~Site~0~ART_SIT_ID~Code~120~ART_CODE~Libellé~200~ART_DESI1~Libellé~150~ART_DESI2~Qté ~60~"
                  "ART_QTSTOCK~Famille tarif 1~90~ART_FT1_CODE~Groupe~0~ART_GROUP~Equivalence~0~ART_EQUIV~Options~0~"
                  "ART_MODTECH");
  DBR1->MenuItems =
      "9=Stocks;1=Prix de revient;3=Gamme|IMG=IMGrun;4=Nomenclature|IMG=IMGrun;2=Restrictions;15=MAJ Empr. "
      "OP/Cadence non renseignés;99=-;99=-;5=Voir;+;7=Commandes Achats;8=OF;10=Mouvements;14=Cas d'emploi;";
  DBR1->OnMenuItemClick = [this](TObject*, int Item) { MenuItemClick(Item); };
  DBR2->SetColDef("0~Site~0~TIA_SIT_ID~Rang~40~TIA_RANG~Tiers~90~TIA_TIE_CODE~Prix~70~TIA_PRIX~Unité~50~"
                  "TIA_UNI_CODEPX~Monnaie~50~TIA_MON_CODE~Délai~50~TIA_DELAI~Libellé~160~TIA_DESI");
  SetUpArticleQuickSearch(*EDTsearch, *DBR1, *TBLarticle);
  TBLarticle->AfterInsert = [](TKwCustomQuery* Q) { SetSpecialKindDefaults(*Q, "OUT", Q->State == dsDuplic); };
  TBLarticle->BeforePost = [](TKwCustomQuery* Q) {
    CheckArticleStockRules(*Q);
    if (RecordId(*Q, "ART_UNI_IDM") == 0) Q->Field("ART_UNI_IDM")->SetAsInt64(RecordId(*Q, "ART_UNI_IDV"));
  };
  TBLarticle->BeforeDelete = [](TKwCustomQuery* Q) {
    if (!CheckRecordUsed(*Q, "")) MsgAbort("Suppression refusée: élément utilisé");
  };
  auto stockPage = [this] {
    TABregles->SetEnabled(TBLarticle->Active && TBLarticle->GetReccount() > 0 &&
                          TBLarticle->Field("ART_STOCK")->GetAsBoolean());
  };
  TBLarticle->AfterScroll = [this, stockPage](TKwCustomQuery*) {
    stockPage();
    ShowOriginPrice();
  };
  DLKart_rge_id->BeforeF4 = [this](TObject*) {
    TKwDbLookup* unit = dynamic_cast<TKwDbLookup*>(FindComponent("DLKart_uni_idv"));
    DLKart_rge_id->OpenParams = "UniCode=" + ParamValue(unit ? unit->Text() : std::string());
  };
  DCBart_stock->OnClick = [stockPage](TObject*) { stockPage(); };
  const int64_t seek = ParamInteger("SeekArtID");
  if (seek != 0) TBLarticle->Seek("ART_ID=%d", {seek});
  stockPage();
  ShowOriginPrice();
}

void TFRMartoutil::ShowOriginPrice() {
  EDTprix->SetText("");
  const int64_t line = RecordId(*TBLarticle, "ART_CDL_IDA");
  if (line == 0) return;
  auto q = QueryExec("SELECT CDL_PXNET, CDL_MON_ID FROM TBLligcomde WHERE CDL_ID=%d", {line});
  if (q->RowCount == 0) return;
  try {
    EDTprix->SetText(FloatToStr(ConvMonnaiePx(StrToIntDef(Trim(q->GetValues(1, 0)), 0),
                                              static_cast<int>(PAR_I["GP_SITIDMON"]),
                                              StrToFloatDef(Trim(q->GetValues(0, 0)), 0))));
  } catch (const Exception&) {
    // An unknown currency shows no price.
  }
}

void TFRMartoutil::MenuItemClick(int Item) {
  const int64_t art = RecordId(*TBLarticle, "ART_ID");
  if (art == 0) return;
  switch (Item) {
    case 1: OpenArticleCostPrice(static_cast<int32_t>(art), "ART"); break;
    case 2: OpenArticleRestrictions(static_cast<int32_t>(art)); break;
    case 3: OpenArticleForm("FRMtetgamme", Format("Modal=True;Filter=GAT_ART_ID=%d", {art})); break;
    case 4:
      OpenArticleForm("FRMtetnomenc", Format("Modal=True;Filter=NOT_ART_ID=%0:d;TECHNOMENC=X;ArtID=%0:d", {art}));
      break;
    case 15: SpreadToolImprints(art); break;
    default: OpenArticleFollowUp(Item, art); break;
  }
}
