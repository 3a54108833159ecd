// The manual movements screen's class.
#include "MVProd/stock/UFRMligmove.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "MVProd/articles/UCODart.h"
#include "MVProd/shell/MvConvert.h"
#include "MVProd/shell/MvCounters.h"
#include "MVProd/shell/MvDialogs.h"
#include "MVProd/shell/MvNomLookups.h"
#include "MVProd/stock/StockRows.h"
#include "MVProd/stock/UCODgp.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TFRMligmoveRegistrar {
  TFRMligmoveRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMligmove::StaticClass());
  }
} FRMligmoveRegistrar;

}  // namespace

using namespace stockrows;

TAV_DEFINE_COMPONENT(TFRMligmove, TKwBaseForm, m) {
  m.Field("TBLligmove", &TFRMligmove::TBLligmove);
  m.Field("TBLarticle", &TFRMligmove::TBLarticle);
  m.Field("TBLsyscodmov", &TFRMligmove::TBLsyscodmov);
  m.Field("TBLreggest", &TFRMligmove::TBLreggest);
  m.Field("DBR1", &TFRMligmove::DBR1);
  m.Field("DLKmvl_scm_id", &TFRMligmove::DLKmvl_scm_id);
  m.Field("DLKmvl_art_id", &TFRMligmove::DLKmvl_art_id);
  m.Field("DLKmvl_not_id", &TFRMligmove::DLKmvl_not_id);
  m.Field("DLKmvl_uni_idco", &TFRMligmove::DLKmvl_uni_idco);
  m.Field("DLKmvl_art_idaff", &TFRMligmove::DLKmvl_art_idaff);
  m.Field("DLKmvl_art_idrub", &TFRMligmove::DLKmvl_art_idrub);
  m.Field("DLKmvl_cdl_idof", &TFRMligmove::DLKmvl_cdl_idof);
  m.Field("DLKmvl_loc_id", &TFRMligmove::DLKmvl_loc_id);
  m.Field("DLKmvl_lot_id", &TFRMligmove::DLKmvl_lot_id);
  m.Field("DLKmvl_uni_idpx", &TFRMligmove::DLKmvl_uni_idpx);
  m.Field("DEDmvl_code", &TFRMligmove::DEDmvl_code);
  m.Field("DEDmvl_datcre", &TFRMligmove::DEDmvl_datcre);
  m.Field("DEDmvl_qtcom", &TFRMligmove::DEDmvl_qtcom);
  m.Field("DEDmvl_pxnet", &TFRMligmove::DEDmvl_pxnet);
  m.Field("DEDmvl_qtprix", &TFRMligmove::DEDmvl_qtprix);
  m.Field("LABaffaire", &TFRMligmove::LABaffaire);
  m.Field("LABrubrique", &TFRMligmove::LABrubrique);
  m.Field("LABloc", &TFRMligmove::LABloc);
  m.Field("LABlot", &TFRMligmove::LABlot);
  m.Field("BTNmultidim", &TFRMligmove::BTNmultidim);
  m.Field("BTNstock", &TFRMligmove::BTNstock);
  m.Field("BTN1", &TFRMligmove::BTN1);
  m.Method("FRMligmoveCreate", &TFRMligmove::FRMligmoveCreate);
}

void TFRMligmove::FRMligmoveCreate(TObject*) {
  const bool projects = PAR_B["Gestion_Affaire"];
  for (TControl* c : {static_cast<TControl*>(LABaffaire), static_cast<TControl*>(DLKmvl_art_idaff),
                      static_cast<TControl*>(LABrubrique), static_cast<TControl*>(DLKmvl_art_idrub)})
    c->SetVisible(projects);
  DBR1->SetColDef("#7~0~Code~60~MVL_SCM_CODE~~~~~N°~90~MVL_CODE~~~~~Article~120~MVL_ART_CODE~~~~~Libellé~220~MVL_DESI~"
                  "~~~~Quantité~80~MVL_QTCOM~~~~~Unité~50~MVL_UNI_CODECO~~~~~Date création~80~MVL_DATCRE~~~~");
  DLKmvl_scm_id->OpenParams = "Filter=SCM_MVTMAN=\"X\"";
  DLKmvl_art_idaff->OpenParams = "Filter=ART_TYPE=8;TypeArticle=AFA";
  DLKmvl_art_idrub->OpenParams = "Filter=ART_TYPE=256;TypeArticle=RUB";
  DLKmvl_cdl_idof->OpenParams = Format("Mode=SEL_LANCEMENT;Filter=CDL_SCM_ID=%d", {ScmCode("SOF_TET")});
  // The line, its stock and its transmission to the commercial product
  // are kept together or not at all.
  TBLligmove->PostInTransaction = true;
  TBLligmove->AfterInsert = [this](TKwCustomQuery*) { TBLligmoveAfterInsert(); };
  TBLligmove->BeforePost = [this](TKwCustomQuery*) { TBLligmoveBeforePost(); };
  TBLligmove->AfterPost = [this](TKwCustomQuery*) { TBLligmoveAfterPost(); };
  TBLligmove->BeforeCancel = [this](TKwCustomQuery*) { TBLligmoveBeforeCancel(); };
  TBLligmove->AfterScroll = [this](TKwCustomQuery*) { TBLligmoveAfterScroll(); };
  TBLligmove->OnStateChange = [this](TKwCustomQuery*) { TBLligmoveOnStateChange(); };
  DLKmvl_art_id->BeforeF4 = [this](TObject*) {
    DLKmvl_art_id->OpenParams =
        Format("From=FRMligmove;SeekArtID=%d", {TBLligmove->IsEmpty() ? 0 : IntOf(*TBLligmove, "MVL_ART_ID")});
  };
  DLKmvl_art_id->OnAfterF4 = [this](TObject* Sender) { DLKmvl_art_idAfterF4(Sender); };
  // A new lot number typed in is made as the lot list's "+" makes it.
  DLKmvl_lot_id->OnUnknownCode = [this](TKwDbLookup*, const std::string& Typed) {
    return NewPendingLot(Typed, IntOf(*TBLligmove, "MVL_ART_ID"), TextOf(*TBLligmove, "MVL_CODE"));
  };
  DLKmvl_lot_id->BeforeF4 = [this](TObject*) {
    DLKmvl_lot_id->OpenParams = Format("LotDocu=%s;LotJetName=FRMligmove_jet;ArtID=%d",
                                       {TextOf(*TBLligmove, "MVL_CODE"), IntOf(*TBLligmove, "MVL_ART_ID")});
  };
  DLKmvl_scm_id->OnAfterF4 = [this](TObject*) {
    TBLsyscodmov->MasterChanged(true, true);
    ApplyStockControls();
  };
  DEDmvl_qtcom->OnEnter = [this](TObject*) { FQtyOnEnter = FloatOf(*TBLligmove, "MVL_QTCOM"); };
  DEDmvl_qtcom->OnExit = [this](TObject* Sender) { DEDmvl_qtcomExit(Sender); };
  BTNmultidim->OnClick = [this](TObject* Sender) { BTNmultidimClick(Sender); };
  BTNstock->OnClick = [this](TObject* Sender) { BTNstockClick(Sender); };
  BTN1->OnClick = [this](TObject* Sender) { BTN1Click(Sender); };
  TBLligmoveOnStateChange();
  TBLligmoveAfterScroll();
}

TManualMoveControls TFRMligmove::Controls() const {
  const bool article = !TBLarticle->IsEmpty() && !TBLligmove->IsEmpty() && IntOf(*TBLligmove, "MVL_ART_ID") != 0;
  const bool code = !TBLsyscodmov->IsEmpty();
  return ManualMoveControls(TBLligmove->Inserting(), article && FlagOf(*TBLarticle, "ART_STOCK"),
                            code && FlagOf(*TBLsyscodmov, "SCM_MAJSTOCK"),
                            code ? static_cast<int>(IntOf(*TBLsyscodmov, "SCM_SENS")) : 0,
                            article ? IntOf(*TBLarticle, "ART_TRACAB") : 0);
}

void TFRMligmove::ApplyStockControls() {
  const TManualMoveControls c = Controls();
  BTNstock->SetVisible(c.ChooseStock);
  LABloc->SetVisible(c.Location);
  DLKmvl_loc_id->SetVisible(c.Location);
  LABlot->SetVisible(c.Lot);
  DLKmvl_lot_id->SetVisible(c.Lot);
  // A stock line picked fills them.
  const bool editable = TBLligmove->Inserting();
  DLKmvl_loc_id->SetReadOnly(!editable || c.ChooseStock);
  DLKmvl_lot_id->SetReadOnly(!editable || c.ChooseStock);
}

void TFRMligmove::TBLligmoveOnStateChange() {
  const bool editable = TBLligmove->Inserting();
  for (TKwDbEdit* e : {static_cast<TKwDbEdit*>(DEDmvl_code), static_cast<TKwDbEdit*>(DEDmvl_pxnet),
                       static_cast<TKwDbEdit*>(DEDmvl_datcre), static_cast<TKwDbEdit*>(DLKmvl_scm_id),
                       static_cast<TKwDbEdit*>(DEDmvl_qtcom), static_cast<TKwDbEdit*>(DLKmvl_cdl_idof),
                       static_cast<TKwDbEdit*>(DLKmvl_art_id), static_cast<TKwDbEdit*>(DLKmvl_not_id),
                       static_cast<TKwDbEdit*>(DLKmvl_art_idaff), static_cast<TKwDbEdit*>(DLKmvl_art_idrub),
                       static_cast<TKwDbEdit*>(DLKmvl_uni_idco), static_cast<TKwDbEdit*>(DLKmvl_loc_id),
                       static_cast<TKwDbEdit*>(DLKmvl_lot_id), static_cast<TKwDbEdit*>(DEDmvl_qtprix),
                       static_cast<TKwDbEdit*>(DLKmvl_uni_idpx)})
    e->SetReadOnly(!editable);
  BTNmultidim->SetEnabled(editable);
  if (!editable) BTNstock->SetVisible(false);
  else ApplyStockControls();
}

void TFRMligmove::TBLligmoveAfterInsert() {
  FChosenStkId = 0;
  PutText(*TBLligmove, "MVL_CODE", NextJetonCode("MVT", 7));
}

void TFRMligmove::DLKmvl_art_idAfterF4(TObject*) {
  SelectNomenclatureOnce(DLKmvl_art_id, *TBLligmove->Field("MVL_ART_ID"), *TBLligmove->Field("MVL_NOT_ID"));
  const int64_t art = IntOf(*TBLligmove, "MVL_ART_ID");
  if (art == 0) {
    PutInt(*TBLligmove, "MVL_UNI_IDCO", PAR_I["U_UNI_ID"]);
    PutInt(*TBLligmove, "MVL_MDM_ID", 0);
  } else {
    TKwCustomQuery a(nullptr);
    a.OpenQuery(SqlFormat("SELECT ART_ID, ART_UNI_IDM, ART_MDM_ID FROM TBLarticle WHERE ART_ID=%d", {art}, SessionEngine));
    if (!a.IsEmpty()) {
      PutInt(*TBLligmove, "MVL_UNI_IDCO", IntOf(a, "ART_UNI_IDM"));
      PutInt(*TBLligmove, "MVL_MDM_ID", InsertMdimMod(IntOf(a, "ART_MDM_ID")));
    }
  }
  TBLarticle->MasterChanged(true, true);
  TBLligmoveAfterScroll();
}

void TFRMligmove::TBLligmoveAfterScroll() {
  const bool line = !TBLligmove->IsEmpty();
  const bool mdim = line && IntOf(*TBLligmove, "MVL_MDM_ID") != 0;
  BTNmultidim->SetVisible(mdim);
  DLKmvl_uni_idco->SetReadOnly(!(TBLligmove->Inserting() && !mdim));
  TBLsyscodmov->MasterChanged(true, true);
  TBLreggest->MasterChanged(true, true);
  ApplyStockControls();
}

void TFRMligmove::BTNstockClick(TObject*) {
  FChosenStkId = 0;
  const int64_t art = IntOf(*TBLligmove, "MVL_ART_ID");
  TStringList seeks, fields;
  for (const char* f : {"TBLstock.STK_ID", "TBLstock.STK_LOC_ID", "TBLstock.STK_LOT_ID", "TBLstock.STK_QTTEMP"})
    fields.Add(f);
  std::unique_ptr<TStringList> values =
      OpenRecordForm("FRMstocks", Format("Filter=ART_ID=%0:d;ArtID=%0:d", {art}), seeks, fields);
  if (!values || values->Count() < 4) return;
  FChosenStkId = StrToInt64Def(values->Get(0), 0);
  if (FChosenStkId == 0) return;
  PutInt(*TBLligmove, "MVL_LOC_ID", StrToInt64Def(values->Get(1), 0));
  PutInt(*TBLligmove, "MVL_LOT_ID", StrToInt64Def(values->Get(2), 0));
  const double available = StrToFloatLoose(values->Get(3));
  PutFloat(*TBLligmove, "MVL_QTCOM", std::min(FloatOf(*TBLligmove, "MVL_QTCOM"), available));
}

void TFRMligmove::DEDmvl_qtcomExit(TObject*) {
  if (!TBLligmove->Inserting() || !BTNmultidim->Visible()) return;
  const double q = FloatOf(*TBLligmove, "MVL_QTCOM");
  if (q == FQtyOnEnter) return;
  PutFloat(*TBLligmove, "MVL_QTCOM", OpenMdimCalc(IntOf(*TBLarticle, "ART_MDM_ID"), q));
}

void TFRMligmove::BTNmultidimClick(TObject*) {
  std::unique_ptr<TForm> calc(OpenArticleForm(
      "FRMgetmdim3", Format("Modal=True;Visible=False;QtCom=%g;MdmID=%d;Mode=EDIT",
                            {FloatOf(*TBLligmove, "MVL_QTCOM"), TBLarticle->IsEmpty() ? 0 : IntOf(*TBLarticle, "ART_MDM_ID")})));
  if (!calc || calc->ShowModal() != mrOk) return;
  calc.reset();
  if (InEditModes(TBLligmove->State)) PutFloat(*TBLligmove, "MVL_QTCOM", MdimCalcResult);
}

void TFRMligmove::BTN1Click(TObject*) { MsgOk(Format("StkID = %d", {FChosenStkId})); }

void TFRMligmove::TBLligmoveBeforePost() {
  TKwCustomQuery& l = *TBLligmove;
  const TManualMoveControls c = Controls();
  TManualMoveEntry entry{IntOf(l, "MVL_ART_ID"), FloatOf(l, "MVL_QTCOM"), IntOf(l, "MVL_LOC_ID"), IntOf(l, "MVL_LOT_ID"),
                         FChosenStkId, TextOf(l, "MVL_ART_CODE")};
  const std::string refusal = ManualMoveRefusal(entry, c);
  if (!refusal.empty()) MsgAbort(refusal);
  // A bulk receipt, which names no depot, enters the article's reception
  // depot: the consumptions take from there.
  if (!c.Location && entry.LocId == 0 && !TBLsyscodmov->IsEmpty() && IntOf(*TBLsyscodmov, "SCM_SENS") == 1 &&
      FlagOf(*TBLsyscodmov, "SCM_MAJSTOCK") && !TBLarticle->IsEmpty() && FlagOf(*TBLarticle, "ART_STOCK"))
    PutInt(l, "MVL_LOC_ID", ReceptionDepot(entry.ArtId));
  if (FloatOf(l, "MVL_PXNET") == 0) {
    int64_t priceUnit = 0;
    PutFloat(l, "MVL_PXNET",
             GP_CherchePrix("LIGMOVE", entry.ArtId, IntOf(l, "MVL_NOT_ID"), PAR_I["GP_SITIDMON"],
                            IntOf(l, "MVL_UNI_IDCO"), FChosenStkId, 0, priceUnit, 1, ""));
  }
  if (c.ChooseStock && FChosenStkId != 0) {
    UpdateStockReserved(entry.ArtId);
    TKwCustomQuery s(nullptr);
    s.OpenQuery(SqlFormat("SELECT STK_ID, STK_QTTEMP FROM TBLstock WHERE STK_ID=%d", {FChosenStkId}, SessionEngine));
    if (!s.IsEmpty()) {
      const double available = FloatOf(s, "STK_QTTEMP");
      const double q = FloatOf(l, "MVL_QTCOM");
      if (std::fabs(q - std::min(q, available)) > 0.0001) PutFloat(l, "MVL_QTCOM", available);
    }
  }
  if (FloatOf(l, "MVL_QTPRIX") <= 0) PutFloat(l, "MVL_QTPRIX", FloatOf(l, "MVL_QTCOM"));
  PutFloat(l, "MVL_QTFAC", FloatOf(l, "MVL_QTPRIX"));
  if (IntOf(l, "MVL_UNI_IDPX") == 0) PutInt(l, "MVL_UNI_IDPX", IntOf(l, "MVL_UNI_IDCO"));
  if (entry.ArtId != 0 && !TBLarticle->IsEmpty()) PutInt(l, "MVL_MDM_ID", InsertMdimMod(IntOf(*TBLarticle, "ART_MDM_ID")));
}

void TFRMligmove::TBLligmoveAfterPost() {
  SettlePendingLots(true);
  const int64_t chosen = FChosenStkId;
  FChosenStkId = 0;
  PostManualMovement(IntOf(*TBLligmove, "MVL_ID"), chosen);
}

void TFRMligmove::TBLligmoveBeforeCancel() { SettlePendingLots(false); }
