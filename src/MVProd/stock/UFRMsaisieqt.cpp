// The quantity dialog's class.
#include "MVProd/stock/UFRMsaisieqt.h"

#include "MVProd/shell/MvConvert.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/stock/StockRows.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/server/KwLogin2.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUetatstk();

namespace {

struct TFRMsaisieqtRegistrar {
  TFRMsaisieqtRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMsaisieqt::StaticClass());
  }
} FRMsaisieqtRegistrar;

double ValueOf(const TKwEdit& E) { return ClampParcelValue(StrToFloatLoose(Trim(E.GetText()))); }

// A flag of the opener: "X" as the run time's flags, or "True".
bool Flag(const TKwBaseForm& F, const char* Name) {
  const std::string v = UpperCase(Trim(F.ParamString(Name)));
  return v == "X" || v == "TRUE" || v == "1";
}

}  // namespace

using namespace stockrows;

TAV_DEFINE_COMPONENT(TFRMsaisieqt, TKwBaseForm, m) {
  m.Field("TBLparam", &TFRMsaisieqt::TBLparam);
  m.Field("EDTparcolis", &TFRMsaisieqt::EDTparcolis);
  m.Field("EDTnbcolis", &TFRMsaisieqt::EDTnbcolis);
  m.Field("EDTquantite", &TFRMsaisieqt::EDTquantite);
  m.Field("LABunite1", &TFRMsaisieqt::LABunite1);
  m.Field("LABunite2", &TFRMsaisieqt::LABunite2);
  m.Field("LABloc", &TFRMsaisieqt::LABloc);
  m.Field("LABetat", &TFRMsaisieqt::LABetat);
  m.Field("LABlot", &TFRMsaisieqt::LABlot);
  m.Field("DLKpar_loc_id", &TFRMsaisieqt::DLKpar_loc_id);
  m.Field("DBEpar_etatstk", &TFRMsaisieqt::DBEpar_etatstk);
  m.Field("DLKpar_lot_id", &TFRMsaisieqt::DLKpar_lot_id);
  m.Field("BTNvalider", &TFRMsaisieqt::BTNvalider);
  m.Field("BTNannuler", &TFRMsaisieqt::BTNannuler);
  m.Method("FRMsaisieqtDataInit", &TFRMsaisieqt::FRMsaisieqtDataInit);
  m.Method("FRMsaisieqtCreate", &TFRMsaisieqt::FRMsaisieqtCreate);
}

void TFRMsaisieqt::FRMsaisieqtDataInit(TObject*) {
  LABunite1->SetCaption(ParamString("Unite"));
  LABunite2->SetCaption(ParamString("Unite"));
  DBEpar_etatstk->SetListItems(ReplaceStr(ParamString("ListItems"), "^", ";"));
  const bool location = Flag(*this, "LocVis"), lot = Flag(*this, "LotVis");
  for (TControl* c : {static_cast<TControl*>(LABloc), static_cast<TControl*>(DLKpar_loc_id),
                      static_cast<TControl*>(LABetat), static_cast<TControl*>(DBEpar_etatstk)})
    c->SetVisible(location);
  LABlot->SetVisible(lot);
  DLKpar_lot_id->SetVisible(lot);
  int shrink = 0;
  if (!location) {
    shrink += 48;
    LABlot->SetTop(LABlot->Top() - 48);
    DLKpar_lot_id->SetTop(DLKpar_lot_id->Top() - 48);
  }
  if (!lot) shrink += 24;
  if (!location && !lot) shrink += 24;
  if (shrink != 0) {
    BTNvalider->SetTop(BTNvalider->Top() - shrink);
    BTNannuler->SetTop(BTNannuler->Top() - shrink);
    SetClientSize(ClientWidth(), ClientHeight() - shrink);
  }
  // The user's own parameter row, the user as a literal; made with a state
  // when the user has none yet (a row without one cannot be posted). The
  // login's name, the row the run time stands the table on: with another
  // name the filter would hide that row and the run time would insert one
  // it cannot post.
  const std::string user = LOGIN_TAVUSER;
  if (QueryInt64("SELECT COUNT(*) FROM TBLparam WHERE PAR_USERNAME=%s", {user}) == 0)
    QueryExec(SqlFormat("INSERT INTO TBLparam (PAR_USERNAME, PAR_ETATSTK) VALUES (%s, %d)",
                        {user, EnuVal(ENUetatstk(), "DIS")}, SessionEngine));
  LstParams().Add("Filter=" + SqlFormat("PAR_USERNAME=%s", {user}, SessionEngine).Str());
}

void TFRMsaisieqt::FRMsaisieqtCreate(TObject*) {
  SetBorderIcons({});
  if (TBLparam->IsEmpty()) MsgAbort("Paramètres de l'utilisateur introuvables");
  TBLparam->Edit();
  try {
    PutInt(*TBLparam, "PAR_ART_ID1", ParamInteger("ArtIDCOLI"));
    PutInt(*TBLparam, "PAR_LOC_ID", ParamInteger("LocID"));
    PutInt(*TBLparam, "PAR_ETATSTK", EnuVal(ENUetatstk(), "DIS"));
    TBLparam->Post();
  } catch (...) {
    // Not left in edit for the form's closing to post again.
    TBLparam->Cancel();
    throw;
  }
  ShowValues(OpenParcelQty(ParamDouble("QtColi"), ParamDouble("LilQtCom")));
  EDTparcolis->OnExit = [this](TObject* Sender) { EDTparcolisExit(Sender); };
  EDTnbcolis->OnExit = [this](TObject* Sender) { EDTnbcolisExit(Sender); };
  EDTquantite->OnExit = [this](TObject* Sender) { EDTquantiteExit(Sender); };
  DLKpar_lot_id->BeforeF4 = [this](TObject* Sender) { DLKpar_lot_idBeforeF4(Sender); };
  OnCloseQuery = [this](TObject* Sender, bool& CanClose) { FRMsaisieqtCloseQuery(Sender, CanClose); };
}

TParcelQty TFRMsaisieqt::Values() const { return {ValueOf(*EDTparcolis), ValueOf(*EDTnbcolis), ValueOf(*EDTquantite)}; }

void TFRMsaisieqt::ShowValues(const TParcelQty& Q) {
  EDTparcolis->SetTextBuf(FloatToStr(Q.PerParcel));
  EDTnbcolis->SetTextBuf(FloatToStr(Q.Parcels));
  EDTquantite->SetTextBuf(FloatToStr(Q.Quantity));
}

void TFRMsaisieqt::EDTparcolisExit(TObject*) { ShowValues(ParcelCountChanged(Values())); }

void TFRMsaisieqt::EDTnbcolisExit(TObject*) { ShowValues(ParcelNumberChanged(Values())); }

void TFRMsaisieqt::EDTquantiteExit(TObject*) {
  TParcelQty q = Values();
  const std::string refusal = ParcelQuantityChanged(q);
  ShowValues(q);
  if (!refusal.empty()) MsgError(refusal);
}

void TFRMsaisieqt::DLKpar_lot_idBeforeF4(TObject*) {
  DLKpar_lot_id->OpenParams = Format("ArtID=%0:d;CdlID=%1:d;LotDocu=%2:s;Filter=LOT_ART_ID=%0:d",
                                     {ParamInteger("ArtID"), ParamInteger("CdlID"), ParamString("LilCode")});
}

void TFRMsaisieqt::FRMsaisieqtCloseQuery(TObject*, bool& CanClose) {
  if (ModalResult() != mrOk) {
    // "Annuler" (or the window closed) gives no result.
    if (InEditModes(TBLparam->State)) TBLparam->Cancel();
    CanClose = true;
    return;
  }
  CanClose = false;
  SetActiveControl(BTNvalider);
  if (InEditModes(TBLparam->State)) TBLparam->Post();
  const std::string refusal = ParcelCloseRefusal(ValueOf(*EDTquantite), ParamDouble("LilQtCom"),
                                                 Flag(*this, "CanSurliv"));
  if (!refusal.empty()) {
    MsgError(refusal);
    return;
  }
  CanClose = true;
}
