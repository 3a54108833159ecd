// The validated movements screen's class.
#include "MVProd/stock/UFRMmouvem.h"

#include "MVProd/orders/UCODcdt.h"
#include "MVProd/shell/MvDialogs.h"
#include "MVProd/shell/MvTranslate.h"
#include "MVProd/stock/StockRows.h"
#include "MVProd/stock/UCODgp.h"
#include "MVProd/stock/UCODmouvem.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwRtReports.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "platform/os/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUtyparticle();

namespace {

struct TFRMmouvemRegistrar {
  TFRMmouvemRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMmouvem::StaticClass());
  }
} FRMmouvemRegistrar;

const char* CaptionOf(const std::string& Kind) {
  if (Kind == "ACH") return "Mouvements sur ACHAT";
  if (Kind == "VTE") return "Mouvements sur VENTE";
  if (Kind == "STE") return "Mouvements sur s/traitance d'encours";
  if (Kind == "STA") return "Mouvements sur s/traitance";
  return "Mouvements";
}

}  // namespace

using namespace stockrows;

TAV_DEFINE_COMPONENT(TFRMmouvem, TKwBaseForm, m) {
  m.Field("TBLtetmove", &TFRMmouvem::TBLtetmove);
  m.Field("TBLligmove", &TFRMmouvem::TBLligmove);
  m.Field("TBLdelai", &TFRMmouvem::TBLdelai);
  m.Field("DBR3", &TFRMmouvem::DBR3);
  m.Field("DBR5", &TFRMmouvem::DBR5);
  m.Field("PANdelai", &TFRMmouvem::PANdelai);
  m.Field("BTNdelaiok", &TFRMmouvem::BTNdelaiok);
  m.Field("BTNdelaiannul", &TFRMmouvem::BTNdelaiannul);
  m.Method("FRMmouvemDataInit", &TFRMmouvem::FRMmouvemDataInit);
  m.Method("FRMmouvemCreate", &TFRMmouvem::FRMmouvemCreate);
}

void TFRMmouvem::FRMmouvemDataInit(TObject*) {
  // Tax lines are not movements of goods.
  TBLligmove->SetDetailFilterExpr(Format("MVL_TYPEART<>%d", {EnuVal(ENUtyparticle(), "TAX")}));
}

void TFRMmouvem::FRMmouvemCreate(TObject*) {
  FKind = UpperCase(Trim(ParamString("Code")));
  std::string caption;
  TdAppend(CaptionOf(FKind), caption);
  SetCaption(caption);
  DBR3->SetColDef("#7~0~Tiers commande~100~MVT_TIE_CODECDE~~~~~Code~90~MVT_CODE~~~~~Commande~90~MVT_CDT_CODE~~~~~"
                  "BL tiers~90~MVT_BLFOUR~~~~~Date~80~MVT_DATCRE~~~~~Délai~80~MVT_DATNEG~~~~~N° Facture~80~MVT_NUMFAC~"
                  "~~~~Transporteur~90~MVT_TIE_CODETRA~~~~~Commande~60~MVT_CDT_ID~~~~");
  DBR5->SetColDef("#7~0~Article~120~MVL_ART_CODE~~~~~Libellé~250~MVL_DESI~~~~~Date création~80~MVL_DATCRE~~~~~"
                  "Prix net~80~MVL_PXNET~~~~~Quantité~80~MVL_QTCOM~~~~~Unité~50~MVL_UNI_CODECO~~~~");
  DBR3->MenuItems = "1=Notes;2=Délai";
  DBR3->OnMenuItemClick = [this](TObject*, int Item) { DBR3MenuItemClick(Item); };
  DBR5->MenuItems = DBR5Popup();
  DBR5->OnPopup = [this](TObject*, std::string& Items) { Items = DBR5Popup(); };
  DBR5->OnMenuItemClick = [this](TObject*, int Item) { DBR5MenuItemClick(Item); };
  DBR5->OnDblClick = [this](TObject* Sender) { DBR5DblClick(Sender); };
  TBLtetmove->AfterScroll = [this](TKwCustomQuery*) { TBLtetmoveAfterScroll(); };
  TBLtetmove->BeforeDelete = [this](TKwCustomQuery*) { TBLtetmoveBeforeDelete(); };
  BTNdelaiok->OnClick = [](TObject* Sender) {
    if (auto* c = dynamic_cast<TControl*>(Sender))
      if (TForm* f = GetParentForm(c)) f->SetModalResult(mrOk);
  };
  BTNdelaiannul->OnClick = [](TObject* Sender) {
    if (auto* c = dynamic_cast<TControl*>(Sender))
      if (TForm* f = GetParentForm(c)) f->SetModalResult(mrCancel);
  };
  if (auto* project = dynamic_cast<TKwDbLookup*>(FindComponent("DLKmvl_art_idaff")))
    project->OpenParams = "Filter=ART_TYPE=8;TypeArticle=AFA";
  TBLtetmoveAfterScroll();
}

void TFRMmouvem::TBLtetmoveAfterScroll() {
  TBLligmove->ReadOnly = !CanEditMoveLinePrices(TBLtetmove, TBLligmove, false);
}

void TFRMmouvem::TBLtetmoveBeforeDelete() {
  const std::string refusal = MovementDeleteRefusal(TextOf(*TBLtetmove, "MVT_NUMFAC"));
  if (!refusal.empty()) MsgAbort(refusal);
}

void TFRMmouvem::DBR5DblClick(TObject*) {
  if (TBLtetmove->IsEmpty() || TBLligmove->IsEmpty()) return;
  const TMovementReopen reopen =
      MovementReopen(FKind, IntOf(*TBLtetmove, "MVT_SCM_ID"), TextOf(*TBLtetmove, "MVT_NUMFAC"),
                     IntOf(*TBLtetmove, "MVT_CDT_ID"), IntOf(*TBLligmove, "MVL_CDL_ID"), IntOf(*TBLligmove, "MVL_ID"),
                     CanEditMoveLinePrices(TBLtetmove, TBLligmove, true));
  if (!reopen.Refusal.empty()) MsgAbort(reopen.Refusal);
  if (reopen.Params.empty()) return;
  OpenForm("FRMbrouillard", reopen.Params, ';');
  TBLtetmove->Refresh();
}

std::string TFRMmouvem::DBR5Popup() const {
  if (FKind == "VTE") return "102=Carac. dimentionnelles;101=Edition B.L.;103=Modification du prix;1=-;104=Notes";
  return {};
}

void TFRMmouvem::DBR5MenuItemClick(int Item) {
  if (TBLtetmove->IsEmpty()) return;
  switch (Item) {
    case 101: PrintDeliveryNote(); break;
    case 102: EditOrderCaractDim("MVT", *TBLtetmove); break;
    case 103:
      if (!TBLligmove->IsEmpty()) ChangeMoveLinePrice(TBLtetmove, *TBLligmove);
      break;
    case 104:
      if (!TBLligmove->IsEmpty() && EditMemo("MVL_MEMO", IntOf(*TBLligmove, "MVL_ID"))) TBLligmove->Refresh();
      break;
    default: break;
  }
}

void TFRMmouvem::DBR3MenuItemClick(int Item) {
  if (TBLtetmove->IsEmpty()) return;
  if (Item == 1) {
    if (EditMemo("MVT_MEMO", IntOf(*TBLtetmove, "MVT_ID"))) TBLtetmove->Refresh();
  } else if (Item == 2) {
    EditDelay();
  }
}

void TFRMmouvem::EditDelay() {
  TBLdelai->OpenQuery(SqlFormat("SELECT MVT_ID, MVT_DATNEG FROM TBLtetmove WHERE MVT_ID=%d",
                                {IntOf(*TBLtetmove, "MVT_ID")}, SessionEngine));
  if (TBLdelai->IsEmpty()) return;
  TForm* window = ShowWaitForm("Modification du délai", PANdelai);
  int result = mrNone;
  try {
    TBLdelai->Edit();
    result = window->ShowModal();
    if (result == mrOk) TBLdelai->Post();
    else TBLdelai->Cancel();
  } catch (...) {
    if (InEditModes(TBLdelai->State)) TBLdelai->Cancel();
    HideWaitForm(window);
    TBLdelai->Close();
    throw;
  }
  HideWaitForm(window);
  TBLdelai->Close();
  if (result == mrOk) TBLtetmove->Refresh();
}

void TFRMmouvem::PrintDeliveryNote() {
  const int64_t id = IntOf(*TBLtetmove, "MVT_ID");
  if (id == 0) return;
  // The older package reads its variables from the report's own file,
  // written for this user only.
  const std::string report = "RPTvtebl.rpt";
  TReportVarLock vars(report);
  const std::string& file = vars.File();
  if (WritePrivateFile(file, Format("var=vMVT_ID,%d\r\n", {id})) != 0)
    MsgAbort(Format("Impossible d'écrire %s", {file}));
  OpenReport(report, "WhereClause=" + DeliveryNoteWhere(TextOf(*TBLtetmove, "MVT_CODE"), SessionEngine).Str());
}
