// The affairs screen's class.
#include "MVProd/articles/UFRMartaffa.h"

#include "MVProd/articles/MvArticleKinds.h"
#include "MVProd/articles/MvArticleRules.h"
#include "MVProd/articles/UCODart.h"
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
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TFRMartaffaRegistrar {
  TFRMartaffaRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMartaffa::StaticClass());
  }
} FRMartaffaRegistrar;

}  // namespace

TAV_DEFINE_COMPONENT(TFRMartaffa, TKwBaseForm, m) {
  m.Field("TBLarticle", &TFRMartaffa::TBLarticle);
  m.Field("DBR1", &TFRMartaffa::DBR1);
  m.Field("EDTsearch", &TFRMartaffa::EDTsearch);
  m.Method("FRMartaffaDataInit", &TFRMartaffa::FRMartaffaDataInit);
  m.Method("FRMartaffaCreate", &TFRMartaffa::FRMartaffaCreate);
}

void TFRMartaffa::FRMartaffaDataInit(TObject*) {}

void TFRMartaffa::FRMartaffaCreate(TObject*) {
  DBR1->SetColDef("0~Code~120~ART_CODE~Libellé~200~ART_DESI1~Libellé~150~ART_DESI2~Famille tarif 1~90~ART_FT1_CODE");
  DBR1->MenuItems =
      "1=Prix de revient;2=Restrictions;3=Gamme|IMG=IMGrun;11=Nomenclatures;+;4=Budget;12=B.E.;-;5=Voir;+;6=Commandes "
      "Ventes;7=Commandes Achats;8=OF;9=Stocks;10=Mouvements";
  DBR1->OnMenuItemClick = [this](TObject*, int Item) { MenuItemClick(Item); };
  SetUpArticleQuickSearch(*EDTsearch, *DBR1, *TBLarticle);
  TBLarticle->AfterInsert = [](TKwCustomQuery* Q) { SetSpecialKindDefaults(*Q, "AFA", Q->State == dsDuplic); };
  TBLarticle->BeforeDelete = [](TKwCustomQuery* Q) {
    if (!CheckRecordUsed(*Q, "")) MsgAbort("Suppression refusée: élément utilisé");
  };
}

void TFRMartaffa::MenuItemClick(int Item) {
  const int64_t art = RecordId(*TBLarticle, "ART_ID");
  if (art == 0) return;
  auto nomenclatures = [&](const std::string& Params) { OpenArticleForm("FRMtetnomenc", Params); };
  switch (Item) {
    case 1: OpenArticleCostPrice(static_cast<int32_t>(art), "AFA"); break;
    case 2: OpenArticleRestrictions(static_cast<int32_t>(art)); break;
    case 3: OpenArticleForm("FRMtetgamme", Format("Modal=True;Filter=GAT_ART_ID=%0:d;FrmFrom=GAT;ArtID=%0:d", {art})); break;
    case 4:
      nomenclatures(Format("Modal=True;Mode=NomencBUD;Filter=NOT_ART_ID=%d AND NOT_TYPE IN (%d, %d)", {art, 1, 16}));
      break;
    case 12:
      nomenclatures(Format("Modal=True;Mode=NomencBE;ArtID=%0:d;Filter=NOT_ART_ID=%0:d AND NOT_TYPE=%1:d", {art, 2}));
      break;
    default: OpenArticleFollowUp(Item, art); break;
  }
}
