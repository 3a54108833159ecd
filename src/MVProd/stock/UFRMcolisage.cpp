// The packing screen.
#include "MVProd/stock/UFRMcolisage.h"

#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/stock/UCODcolisage.h"
#include "MVProd/stock/UCODgp.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwNumbers.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TFRMcolisageRegistrar {
  TFRMcolisageRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMcolisage::StaticClass());
  }
} FRMcolisageRegistrar;

int64_t PackingIdOf(TKwTable* Table, const char* Column) {
  if (!Table->Active || Table->GetReccount() == 0) return 0;
  return StrToInt64Def(Table->Field(Column)->GetAsString(), 0);
}

}  // namespace

TAV_DEFINE_COMPONENT(TFRMcolisage, TKwBaseForm, m) {
  m.Field("TBLtetlistpre", &TFRMcolisage::TBLtetlistpre);
  m.Field("TBLliglistpre", &TFRMcolisage::TBLliglistpre);
  m.Field("TBLstock1", &TFRMcolisage::TBLstock1);
  m.Field("TBLtiers", &TFRMcolisage::TBLtiers);
  m.Field("TBLstotemp", &TFRMcolisage::TBLstotemp);
  m.Field("TBLstotemp2", &TFRMcolisage::TBLstotemp2);
  m.Field("TBLarticle", &TFRMcolisage::TBLarticle);
  m.Field("TBLstock", &TFRMcolisage::TBLstock);
  m.Field("DBR1", &TFRMcolisage::DBR1);
  m.Field("DBR2", &TFRMcolisage::DBR2);
  m.Field("DBR4", &TFRMcolisage::DBR4);
  m.Field("DBRarticle", &TFRMcolisage::DBRarticle);
  m.Field("DBRstock", &TFRMcolisage::DBRstock);
  m.Field("DLKstt_art_idcoli", &TFRMcolisage::DLKstt_art_idcoli);
  m.Field("DLKlit_col_id", &TFRMcolisage::DLKlit_col_id);
  m.Field("DLKlit_tie_idliv", &TFRMcolisage::DLKlit_tie_idliv);
  m.Field("PGC1", &TFRMcolisage::PGC1);
  m.Field("PGCstock", &TFRMcolisage::PGCstock);
  m.Field("TABcolisage", &TFRMcolisage::TABcolisage);
  m.Field("TABarticles", &TFRMcolisage::TABarticles);
  m.Field("TABstock", &TFRMcolisage::TABstock);
  m.Field("EDIfiltre", &TFRMcolisage::EDIfiltre);
  m.Field("EDIstock", &TFRMcolisage::EDIstock);
  m.Field("EDIdispo", &TFRMcolisage::EDIdispo);
  m.Field("EDIdispolig", &TFRMcolisage::EDIdispolig);
  m.Field("BTN1", &TFRMcolisage::BTN1);
  m.Field("BTN3", &TFRMcolisage::BTN3);
  m.Field("BTNadd", &TFRMcolisage::BTNadd);
  m.Field("BTNdel", &TFRMcolisage::BTNdel);
  m.Method("FRMcolisageCreate", &TFRMcolisage::FRMcolisageCreate);
  m.Method("FRMcolisageDataInit", &TFRMcolisage::FRMcolisageDataInit);
}

void TFRMcolisage::FRMcolisageCreate(TObject*) {
  DBR1->SetColDef("0~Liste n°~80~LIT_ID~Collaborateur~110~LIT_COL_CODE~Poste emballage~110~LIT_PST_CODE~Date~80~"
                  "LIT_DATCRE~Client~110~LIT_TIE_CODELIV");
  DBR2->SetColDef("0~N° étiquette~100~STT_ETIQUETTE~Colisage~90~STT_ART_CODECOLI~Article~90~STT_ART_CODE~"
                  "Nbre colis~70~STT_NBCOLI~Quantité~80~STT_QTCOM");
  DBR4->SetColDef("0~Article~100~STT_ART_CODE~Quantité~80~STT_QTCOM~Unité~50~STT_UNI_CODE~N° étiquette~100~"
                  "STT_ETIQUETTE~Lot~80~STT_LOT_NUM~Casier~70~STT_LOC_CODE");
  DBRarticle->SetColDef("0~Code~130~ART_CODE~Libellé~300~ART_DESI1");
  DBRstock->SetColDef("0~Etat~50~STK_ETAT~Document~100~STK_DOCU~Tiers~70~STK_TIE_CODE~Casier~60~STK_LOC_CODE~"
                      "Lot~70~STK_LOT_NUM~Quantité~70~STK_QTCOM~Unité~40~STK_UNI_CODECO");
  for (TKwEdit* e : {EDIstock, EDIdispo, EDIdispolig}) e->SetReadOnly(true);
  // Until a pack of a level is current, no stock line may be taken.
  TBLstock->FilterParams.PutItem("Pack", "STK_ID=0");
  DLKstt_art_idcoli->OpenParams = "TypeArticle=COL;ArtType=COL";
  DLKlit_col_id->OpenParams = "Filter=COL_TIE_ID=0";
  DLKlit_tie_idliv->OpenParams = "Tiers=CL";
  TBLtetlistpre->AfterInsert = [](TKwCustomQuery* Q) {
    Q->Field("LIT_SCM_ID")->SetAsInt64(PAR_I["COL_PAL"]);
    Q->Field("LIT_DATCRE")->SetAsDate(Date());
  };
  TBLstotemp->AfterInsert = [](TKwCustomQuery* Q) {
    Q->Field("STT_FLAG")->SetAsInt64(3);
    Q->Field("STT_FLINV")->SetAsBoolean(true);
  };
  DLKstt_art_idcoli->OnAfterF4 = [this](TObject*) {
    const int64_t art = PackingIdOf(TBLstotemp, "STT_ART_IDCOLI");
    TBLstotemp->Field("STT_NIVCOLI")->SetAsInt64(QueryInt64("SELECT ART_NIVCOLI FROM TBLarticle WHERE ART_ID=%d", {art}));
  };
  TBLstotemp->AfterScroll = [this](TKwCustomQuery*) { ShowPackableStock(false); };
  TBLarticle->AfterScroll = [this](TKwCustomQuery*) { ShowPackableStock(true); };
  TBLstock->AfterScroll = [this](TKwCustomQuery* Q) {
    BTNadd->SetEnabled(Q->GetReccount() > 0);
    RefreshFigures();
  };
  TBLstotemp2->AfterScroll = [this](TKwCustomQuery* Q) { BTNdel->SetEnabled(Q->GetReccount() > 0); };
  PGCstock->OnChanged = [this](TObject*) { ShowStockPage(PGCstock->ActivePage() == TABstock); };
  BTNadd->OnClick = [this](TObject* Sender) { BTNaddClick(Sender); };
  BTNdel->OnClick = [this](TObject* Sender) { BTNdelClick(Sender); };
  DBRstock->OnDblClick = [this](TObject* Sender) { BTNaddClick(Sender); };
  DBR4->OnDblClick = [this](TObject* Sender) { BTNdelClick(Sender); };
  BTN1->OnClick = [this](TObject* Sender) { BTN1Click(Sender); };
  BTN3->OnMenuItemClick = [this](TObject*, int Item) { BTN3MenuItemClick(Item); };
  DBR4->MenuItems = "1=Lien Article;2=Lien Stock";
  DBR4->OnMenuItemClick = [this](TObject*, int Item) {
    const int64_t art = PackingIdOf(TBLstotemp2, "STT_ART_ID"), stk = PackingIdOf(TBLstotemp2, "STT_STK_ID");
    if (Item != 1 && Item != 2) return;
    PGCstock->SetActivePage(Item == 1 ? TABarticles : TABstock);
    ShowStockPage(Item == 2);
    TBLarticle->Seek("ART_ID=%d", {art});
    if (Item == 2) TBLstock->Seek("STK_ID=%d", {stk});
  };
  ShowStockPage(false);
}

void TFRMcolisage::FRMcolisageDataInit(TObject*) {
  LstParams().Add(Format("Filter=LIT_SCM_ID=%d", {PAR_I["COL_PAL"]}));
}

void TFRMcolisage::ShowStockPage(bool Stock) {
  BTNadd->SetVisible(Stock);
  BTNdel->SetVisible(Stock);
}

void TFRMcolisage::ShowPackableStock(bool Force) {
  if (!TBLstotemp->Active) return;
  const int64_t level = PackingIdOf(TBLstotemp, "STT_NIVCOLI");
  if (!Force && level == FLevel) return;
  FLevel = level;
  TBLstock->FilterParams.PutItem("Pack", PackableStockWhere(PackingIdOf(TBLarticle, "ART_ID"), level).Str());
  if (TBLstock->Active) TBLstock->Refresh();
  BTNadd->SetEnabled(TBLstock->Active && TBLstock->GetReccount() > 0);
  RefreshFigures();
}

void TFRMcolisage::RefreshFigures() {
  const int64_t list = PackingIdOf(TBLtetlistpre, "LIT_ID");
  EDIstock->SetText(FloatToStrEx(SumStockQty(PackingIdOf(TBLarticle, "ART_ID"), 0, 0, list, true)));
  const bool line = TBLstock->Active && TBLstock->GetReccount() > 0;
  EDIdispo->SetText(
      line ? FloatToStrEx(SumAvailableQty(PackingIdOf(TBLstock, "STK_ART_ID"), 0, PackingIdOf(TBLstock, "STK_SIT_ID"), 0, false))
           : std::string());
  EDIdispolig->SetText(line ? FloatToStrEx(StockLineAvailableQty(*TBLstock, list, true)) : std::string());
}

void TFRMcolisage::PackTotalsChanged() {
  const int64_t pack = PackingIdOf(TBLstotemp, "STT_ID");
  if (pack != 0) UpdatePackTotals(pack);
  TBLstotemp->Refresh();
  TBLstotemp2->Refresh();
  TBLstock->Refresh();
  RefreshFigures();
}

void TFRMcolisage::BTNaddClick(TObject*) {
  const int64_t stk = PackingIdOf(TBLstock, "STK_ID"), pack = PackingIdOf(TBLstotemp, "STT_ID");
  if (stk == 0 || pack == 0) return;
  AddToPack(stk, PackingIdOf(TBLliglistpre, "LIL_ID"), pack);
  PackTotalsChanged();
}

void TFRMcolisage::BTNdelClick(TObject*) {
  const int64_t content = PackingIdOf(TBLstotemp2, "STT_ID");
  if (content == 0) return;
  const int64_t art = PackingIdOf(TBLstotemp2, "STT_ART_ID"), stk = PackingIdOf(TBLstotemp2, "STT_STK_ID");
  PGCstock->SetActivePage(TABstock);
  ShowStockPage(true);
  TBLarticle->Seek("ART_ID=%d", {art});
  TBLstotemp2->Delete();
  PackTotalsChanged();
  TBLstock->Seek("STK_ID=%d", {stk});
}

void TFRMcolisage::BTN3MenuItemClick(int Item) {
  const int64_t list = PackingIdOf(TBLtetlistpre, "LIT_ID");
  if (list == 0 || (Item != 1 && Item != 2)) return;
  if (Item == 2 && PackingIdOf(TBLstotemp, "STT_ID") == 0) return;
  MoveToStock(list, Item == 1 ? 0 : PackingIdOf(TBLstotemp, "STT_ID"));
  TBLtetlistpre->Refresh();
  TBLstotemp->Refresh();
  TBLstock->Refresh();
}

void TFRMcolisage::BTN1Click(TObject*) {
  const std::string text = TrimLeft(EDIfiltre->Text());
  TBLarticle->FilterParams.PutItem(
      "Code", text.empty() ? std::string() : SqlFormat("ART_CODE LIKE %s", {text}, SessionEngine).Str());
  TBLarticle->Refresh();
}
