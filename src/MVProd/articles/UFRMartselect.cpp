// The article lookup's class: its condition from the calling screen, the
// index chooser, the positions, the quick search, the choice and the
// article file of its menu.
#include "MVProd/articles/UFRMartselect.h"

#include <memory>

#include "MVProd/articles/MvArticleRules.h"
#include "MVProd/articles/UCODart.h"
#include "MVProd/articles/UFRMartlist.h"
#include "MVProd/shell/MvListTools.h"
#include "MVProd/shell/MvParams.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Desktop.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

std::function<void(const std::string& Purge)> ImportAffairsForLookup;

namespace {

struct TFRMartselectRegistrar {
  TFRMartselectRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMartselect::StaticClass());
  }
} FRMartselectRegistrar;

}  // namespace

TAV_DEFINE_COMPONENT(TFRMartselect, TKwBaseForm, m) {
  m.Field("TBLarticle", &TFRMartselect::TBLarticle);
  m.Field("TBLtetnomenc", &TFRMartselect::TBLtetnomenc);
  m.Field("PANnav", &TFRMartselect::PANnav);
  m.Field("PANsplit", &TFRMartselect::PANsplit);
  m.Field("DBRarticle", &TFRMartselect::DBRarticle);
  m.Field("DBRnomenc", &TFRMartselect::DBRnomenc);
  m.Field("EDTsearch", &TFRMartselect::EDTsearch);
  m.Method("FRMartselectDataInit", &TFRMartselect::FRMartselectDataInit);
  m.Method("FRMartselectCreate", &TFRMartselect::FRMartselectCreate);
  m.Method("DBRarticleDblClick", &TFRMartselect::DBRarticleDblClick);
}

void TFRMartselect::FRMartselectDataInit(TObject*) {
  const std::string notFilter = Trim(ParamString("NotFilter"));
  if (!notFilter.empty()) TBLtetnomenc->SetDetailFilterExpr(notFilter);
  TArticleSelectParams p;
  p.From = ParamString("From");
  p.ArtId = ParamInteger("ArtID");
  p.TieId = ParamInteger("TieID");
  p.TypOF = ParamInteger("TypOF");
  p.ArtStock = ParamBoolean("ArtStock");
  p.Shift = ShiftDown();
  const TArticleSelectFilter f = ArticleSelectFilter(p);
  if (f.Affairs && ImportAffairsForLookup) ImportAffairsForLookup(" ");
  if (!f.Caption.empty()) SetCaption(f.Caption);
  FIndexChooser = f.IndexChooser;
  if (f.IndexChooser) {
    PANnav->SetVisible(false);
    DBRarticle->SetVisible(false);
    PANsplit->SetVisible(false);
    DBRnomenc->SetAlign(alClient);
    SetBorderIcons({});
  }
  LstParams().Add("Filter=" + f.Filter);
}

void TFRMartselect::FRMartselectCreate(TObject*) {
  DBRarticle->SetColDef("0~Code~130~ART_CODE~Libellé~300~ART_DESI1");
  DBRnomenc->SetColDef("0~Indice~60~NOT_INDICE~Nomenclature~300~NOT_DESI");
  DBRarticle->MenuItems = "1=Fiche article...";
  DBRarticle->OnMenuItemClick = [this](TObject*, int Item) { DBRarticleMenuItemClick(Item); };
  const int64_t seekArt = ParamInteger("SeekArtID"), notId = ParamInteger("NotID");
  if (seekArt != 0)
    TBLarticle->Seek("ART_ID=%d", {seekArt});
  else if (notId != 0)
    TBLtetnomenc->Seek("NOT_ID=%d", {notId});
  else if (TBLtetnomenc->Active && TBLtetnomenc->GetReccount() > 0)
    TBLtetnomenc->GoBottom();
  SetUpArticleQuickSearch(*EDTsearch, *DBRarticle, *TBLarticle);
}

void TFRMartselect::DBRarticleDblClick(TObject*) { SetModalResult(mrOk); }

void TFRMartselect::DBRarticleMenuItemClick(int ItemId) {
  if (ItemId != 1) return;
  int64_t art = RecordId(*TBLarticle, "ART_ID");
  std::unique_ptr<TForm> f(OpenArticleForm(
      "FRMarticle",
      Format("Modal=True;Visible=False;Filter=ART_TYPE<>8 AND ART_TYPE<>64;TypeArticle=ALL; SeekArtID=%d", {art})));
  if (!f) return;
  if (f->ShowModal() == mrOk)
    if (TKwTable* t = FindTableByPrefix(f.get(), "ART_")) art = RecordId(*t, "ART_ID");
  f.reset();
  TBLarticle->Refresh();
  if (art != 0) TBLarticle->Seek("ART_ID=%d", {art});
}
