// The stock of one article.
#include "MVProd/stock/UFRMstocks.h"

#include "MVProd/stock/MvStockServices.h"
#include "MVProd/stock/UCODgp.h"
#include "MVProd/stock/UCODstocks.h"
#include "MVProd/shell/MvDialogs.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/controls/KwRtActions.h"
#include "TavVcl/controls/KwActions.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwNumbers.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUetatstk();

namespace {

struct TFRMstocksRegistrar {
  TFRMstocksRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMstocks::StaticClass());
  }
} FRMstocksRegistrar;

// No table of site colours is kept: a fixed palette by site number.
TColor StockSiteColour(int64_t Site) {
  static const TColor palette[] = {static_cast<TColor>(0x3CB44B), static_cast<TColor>(0x4363D8),
                                   static_cast<TColor>(0x31C0F5), static_cast<TColor>(0xB41E91),
                                   static_cast<TColor>(0xF0F046), static_cast<TColor>(0x3182F5),
                                   static_cast<TColor>(0x75AF00), static_cast<TColor>(0x9A6346)};
  return palette[(Site - 1) % 8];
}

std::string StockFigure(double Value) { return Trim(FormatFloat("### ### ### ##0.00", Value)); }

}  // namespace

TAV_DEFINE_COMPONENT(TFRMstocks, TKwBaseForm, m) {
  m.Field("TBLarticle", &TFRMstocks::TBLarticle);
  m.Field("TBLstock", &TFRMstocks::TBLstock);
  m.Field("TBLtiers", &TFRMstocks::TBLtiers);
  m.Field("TBLstotemp", &TFRMstocks::TBLstotemp);
  m.Field("DBR1", &TFRMstocks::DBR1);
  m.Field("DBR2", &TFRMstocks::DBR2);
  m.Field("EDItotal", &TFRMstocks::EDItotal);
  m.Field("EDIsst", &TFRMstocks::EDIsst);
  m.Field("EDIpmp", &TFRMstocks::EDIpmp);
  m.Field("LABpmp", &TFRMstocks::LABpmp);
  m.Field("BTNmdim", &TFRMstocks::BTNmdim);
  m.Field("BTNactu", &TFRMstocks::BTNactu);
  m.Method("FRMstocksCreate", &TFRMstocks::FRMstocksCreate);
  m.Method("FRMstocksDataInit", &TFRMstocks::FRMstocksDataInit);
}

void TFRMstocks::FRMstocksCreate(TObject*) {
  for (TKwEdit* e : {EDItotal, EDIsst, EDIpmp}) e->SetReadOnly(true);
  BTNmdim->SetVisible(false);
  TBLstotemp->SetDetailFilterExpr(
      Format("STT_ETAT & %d <>0", {ENUetatstk()->GetIntVal("STA") + ENUetatstk()->GetIntVal("STT")}));
  DBR1->SetColDef("0~ ~20~STK_SIT_ID~Etat~60~STK_ETAT~Dépot~70~STK_LOC_CODE~Document d'origine~140~STK_DOCU~"
                  "Quantité~80~STK_QTCOM~Unité~50~STK_UNI_CODECO~Arrivée~80~STK_DATARR~Lot~90~STK_LOT_NUM~"
                  "N° de série~90~STK_LOT_NUMSER~Poids brut~70~STK_PDBRUT");
  DBR2->SetColDef("0~Commande~120~STT_CDL_CODE~Mvt~80~STT_SCM_CODE~Fournisseur~100~STT_TIE_CODE~Quantité~80~"
                  "STT_QTCOM~Etat~60~STT_ETAT~Document d'origine~160~STT_DOCU");
  DBR1->MenuItems = "1=Blocage / déblocage qualité;2=Filtre sites";
  DBR1->OnMenuItemClick = [this](TObject*, int Item) { DBR1MenuItemClick(Item); };
  // The site column: a square of the site's colour in place of its number.
  DBR1->OnBrowsePaint = [this](TObject*, TCanvas& Canvas, int ACol, int, const TArrayString& Values) {
    Canvas.Brush().Style = bsClear;
    if (ACol != 0 || Values.empty()) return;
    const int64_t site = StrToInt64Def(Trim(Values[0]), 0);
    if (site <= 0) return;
    TRect r = DBR1->PaintRect;
    r.Left += 2;
    r.Top += 2;
    r.Right -= 2;
    r.Bottom -= 2;
    Canvas.Brush().Style = bsSolid;
    Canvas.SetBrushColor(StockSiteColour(site));
    Canvas.FillRect(r);
    Canvas.Brush().Style = bsClear;
    DBR1->CellPainted = true;
  };
  TBLstock->AfterScroll = [this](TKwCustomQuery* Q) {
    BTNmdim->SetVisible(Q->GetReccount() > 0 && StrToInt64Def(Q->Field("STK_MDM_ID")->GetAsString(), 0) != 0);
  };
  TBLarticle->AfterOpen = [this](TKwCustomQuery*) { RefreshFigures(); };
  TBLarticle->AfterScroll = [this](TKwCustomQuery*) { RefreshFigures(); };
  BTNactu->OnClick = [this](TObject* Sender) { BTNactuClick(Sender); };
  if (FArtID == 0) ChooseArticle();
  BTNmdim->OnClick = [this](TObject*) {
    TForm* f = OpenForm("FRMgetmdim3", Format("Modal=True;Visible=False;QtCom=%g;MdmID=%d;Mode=SHOW",
                                              {TBLstock->Field("STK_QTCOM")->GetAsDouble(),
                                               StrToInt64Def(TBLstock->Field("STK_MDM_ID")->GetAsString(), 0)}));
    if (!f) return;
    try {
      f->ShowModal();
    } catch (...) {
      delete f;
      throw;
    }
    delete f;
  };
}

void TFRMstocks::FRMstocksDataInit(TObject*) {
  FArtID = ParamInteger("ArtID");
  FAllowed = PAR_I["GP_MASKTAV"];
  FMask = FAllowed;
  if (PAR_I["SITES_SELECTED"] == 0) PAR_I.PutItem("SITES_SELECTED", FAllowed);
  LstParams().Add(Format("Filter=ART_ID=%d", {FArtID}));
  // Without an article, the one chosen as the screen is made.
  if (FArtID == 0) return;
  UpdateStockReserved(FArtID);
  if (StockServices().MvImportStocks) StockServices().MvImportStocks(std::to_string(FArtID));
  // The tables open after this, their first scroll events left out.
  RefreshFigures();
}

void TFRMstocks::ChooseArticle() {
  TStringList seeks, fields;
  fields.Add("TBLarticle.ART_ID");
  std::unique_ptr<TStringList> chosen = OpenRecordForm("FRMartselect", "ArtStock=X", seeks, fields);
  FArtID = chosen->Count() > 0 ? StrToInt64Def(chosen->Get(0), 0) : 0;
  if (FArtID == 0) {
    // Nothing to show: the screen closes before it shows.
    SetModalResult(mrCancel);
    return;
  }
  UpdateStockReserved(FArtID);
  if (StockServices().MvImportStocks) StockServices().MvImportStocks(std::to_string(FArtID));
  TBLarticle->SetWhereClause(Format("ART_ID=%d", {FArtID}));
  TBLarticle->Refresh();
  RefreshFigures();
}

void TFRMstocks::RefreshFigures() {
  const TStockFigures f = ArticleStockFigures(FArtID, FMask);
  EDItotal->SetText(StockFigure(f.Total));
  EDIsst->SetText(StockFigure(f.SubContracting));
  EDIpmp->SetText(StockFigure(f.Pmp));
  EDIpmp->SetVisible(f.PmpShown);
  LABpmp->SetVisible(f.PmpShown);
}

void TFRMstocks::BTNactuClick(TObject*) {
  if (StockServices().MvImportStocks) StockServices().MvImportStocks(std::to_string(FArtID));
  TBLarticle->Refresh();
  RefreshFigures();
}

void TFRMstocks::DBR1MenuItemClick(int Item) {
  if (Item == 2) {
    FilterSites();
    return;
  }
  if (Item != 1 || !TBLstock->Active || TBLstock->GetReccount() == 0) return;
  const int64_t stk = StrToInt64Def(TBLstock->Field("STK_ID")->GetAsString(), 0);
  if (!Trim(TBLstock->Field("STK_LOCK")->GetAsString()).empty()) MsgAbort("Lot vérouillé");
  TKwAction* action = KwActManager ? KwActManager->ActionByName("ACTdeblocstk") : nullptr;
  if (!action || !action->Enabled()) return;
  const std::string refusal = RunWithStockLineLocked(stk, [action] { action->Execute(); });
  TBLstock->Refresh();
  if (!refusal.empty()) MsgAbort(refusal);
}

void TFRMstocks::FilterOnSites(int64_t Chosen) {
  const int64_t mask = StockFilterSiteMask(Chosen, FAllowed);
  if (mask == 0 || mask == FMask) return;
  FMask = mask;
  UpdateStockReserved(FArtID);
  TBLstock->FilterParams.PutItem("Sites", StockArticleFilter("STK", FArtID, FMask).Str());
  TBLstock->Refresh();
  RefreshFigures();
}

void TFRMstocks::FilterSites() {
  int64_t chosen = PAR_I["SITES_SELECTED"];
  if (chosen == 0) chosen = FMask;
  TForm* f = OpenForm("FRMselsite", Format("Modal=True;Visible=False;MultiSelect=X;SITES_SELECTED=%d", {chosen}));
  if (!f) return;
  bool ok = false;
  try {
    ok = f->ShowModal() == mrOk;
  } catch (...) {
    delete f;
    throw;
  }
  delete f;
  if (!ok) return;
  FilterOnSites(PAR_I["SITES_SELECTED"]);
}
