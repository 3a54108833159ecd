// The draft movement entry's class.
#include "MVProd/stock/UFRMbrouillard.h"

#include <cmath>
#include <memory>
#include <vector>

#include "MVProd/orders/UCODcdt.h"
#include "MVProd/shell/MvDialogs.h"
#include "MVProd/shell/MvParams.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/stock/MvStockServices.h"
#include "MVProd/stock/StockRows.h"
#include "MVProd/stock/UCODbrouillard.h"
#include "MVProd/stock/UCODgp.h"
#include "MVProd/stock/UCODlistbuild.h"
#include "MVProd/stock/UCODlistpre.h"
#include "MVProd/stock/UCODlistvalid.h"
#include "MVProd/stock/UFRMsaisieqt.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwNumbers.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwRtReports.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/os/Files.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUtyparticle();
TKwRtEnuItem* ENUmettracab();
TKwRtEnuItem* ENUcondit();
TKwRtEnuItem* ENUlottype();
TKwRtEnuItem* ENUmodestock();

namespace {

struct TFRMbrouillardRegistrar {
  TFRMbrouillardRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMbrouillard::StaticClass());
  }
} FRMbrouillardRegistrar;

TSqlText BSql(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args) { return SqlFormat(Fmt, Args, SessionEngine); }

bool Has(int64_t Tracking, const char* Part) { return (Tracking & ENUmettracab()->GetIntVal(Part)) != 0; }

std::vector<std::string> Split(const std::string& Text, char Sep) {
  std::vector<std::string> out;
  size_t from = 0;
  while (from <= Text.size()) {
    const size_t at = Text.find(Sep, from);
    out.push_back(Text.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) break;
    from = at + 1;
  }
  return out;
}

// The list id of a "LIL_LIT_ID=<n>" filter; 0 for any other.
int64_t ListOfFilter(const std::string& Filter) {
  const std::string f = UpperCase(Trim(Filter));
  const std::string key = "LIL_LIT_ID=";
  if (f.rfind(key, 0) != 0) return 0;
  return StrToInt64Def(Trim(f.substr(key.size())), 0);
}

// The stock lines of the current line's article that count, in the order of
// "LOT_CONSO", without the expired ones under "OF_MLOTPER" "INV".
std::string StockMasterExpr() {
  std::string expr =
      "SELECT STK_ID, STK_MDM_ID, STK_ART_ID, STK_NOT_ID, STK_ETAT, STK_LOC_ID, STK_QTCOM, STK_UNI_IDCO, STK_PDBRUT, "
      "STK_VOLUME, STK_JETON, STK_TIE_IDOR, LJ2.TIE_CODE AS STK_TIE_CODE, LJ3.SIT_CODE AS STK_SIT_CODE, LJ4.UNI_CODE AS "
      "STK_UNI_CODECO, LJ5.LOC_CODE AS STK_LOC_CODE, STK_LOT_ID, LJ6.LOT_NUM AS STK_LOT_NUM, LJ7.LOT_NUM AS "
      "STK_LOT_NUMSER, STK_PRIX, STK_DOCU, STK_DATARR, STK_DATPER, STK_DIVERS FROM TBLstock LEFT JOIN TBLtiers AS LJ2 ON "
      "LJ2.TIE_ID=STK_TIE_IDOR LEFT JOIN TBLsite AS LJ3 ON LJ3.SIT_ID=STK_SIT_ID LEFT JOIN TBLunite AS LJ4 ON "
      "LJ4.UNI_ID=STK_UNI_IDCO LEFT JOIN TBLlocalisat AS LJ5 ON LJ5.LOC_ID=STK_LOC_ID LEFT JOIN TBLlot AS LJ6 ON "
      "LJ6.LOT_ID=STK_LOT_ID LEFT JOIN TBLlot AS LJ7 ON LJ7.LOT_ID=STK_LOT_IDSER LEFT JOIN TBLarticle AS LJ8 ON "
      "LJ8.ART_ID=STK_ART_ID WHERE ";
  expr += BSql("(STK_ETAT & %d) <> 0 AND STK_ART_ID=LIL_ART_ID AND COALESCE(STK_LIT_ID,0)=0", {PAR_I["CalcStock"]}).Str();
  if (UpperCase(GetParamSoc("OF_MLOTPER", "BLQ")) == "INV")
    expr += BSql(" AND (COALESCE(STK_DATPER,'')='' OR STK_DATPER>%s)", {FormatDateTime("yyyymmdd", Date())}).Str();
  const std::string order = UpperCase(GetParamSoc("LOT_CONSO", "FIFO"));
  const std::string byExpiry = "(CASE WHEN COALESCE(STK_DATPER,'')='' THEN '29001231' ELSE STK_DATPER END)";
  if (order == "FEFO")
    expr += " ORDER BY " + byExpiry + ",STK_DATARR";
  else if (order == "ART")
    expr += BSql(" ORDER BY CASE WHEN LJ8.ART_MODESTOCK=%d THEN ", {ENUmodestock()->GetIntVal("P")}).Str() + byExpiry +
            " ELSE STK_DATARR END,STK_DATARR";
  else
    expr += " ORDER BY STK_DATARR";
  return expr;
}

}  // namespace

using namespace stockrows;

double TFRMbrouillard::MdimDialog(double Qty, int64_t MdmId, const std::string& Mode) {
  std::unique_ptr<TForm> d(
      OpenForm("FRMgetmdim3", "Modal=True;Visible=False;QtCom=%g;MdmID=%d;Mode=%s", {Qty, MdmId, Mode}));
  if (!d) return Qty;
  FInMdim = true;
  const bool ok = d->ShowModal() == mrOk;
  FInMdim = false;
  return ok ? MdimCalcResult : Qty;
}

void TFRMbrouillard::TempMdimClick() {
  if (TBLstotemp->IsEmpty()) return;
  const double q = MdimDialog(FloatOf(*TBLstotemp, "STT_QTCOM"), IntOf(*TBLstotemp, "STT_MDM_ID"), "EDIT");
  if (!InEditModes(TBLstotemp->State)) TBLstotemp->Edit();
  PutFloat(*TBLstotemp, "STT_QTCOM", q);
  TBLstotemp->Post();
}

void TFRMbrouillard::PickQuantityExit() {
  if (!InEditModes(TBLstotemp->State)) return;
  const double q = FloatOf(*TBLstotemp, "STT_QTCOM");
  if (PAR_B[kWeightInGramsSwitch] && SameText(Trim(TextOf(*TBLliglistpre, "LIL_UNI_CODE")), "GRAMME"))
    PutFloat(*TBLstotemp, "STT_POIDS", q);
  if (FInMdim || q == FPickQtyOnEnter || !BTNmultidim->Visible()) return;
  FPickQtyOnEnter = OpenMdimCalc(IntOf(*TBLstotemp, "STT_MDM_ID"), q);
  PutFloat(*TBLstotemp, "STT_QTCOM", FPickQtyOnEnter);
}

void TFRMbrouillard::BulkQuantityExit() {
  if (FInMdim || TBLliglistpre->IsEmpty() || !BTNmdim2->Visible()) return;
  const double q = FloatOf(*TBLliglistpre, "LIL_QTLIV");
  if (q == FBulkQtyOnEnter) return;
  FBulkQtyOnEnter = OpenMdimCalc(IntOf(*TBLliglistpre, "LIL_MDM_ID"), q);
  if (!InEditModes(TBLliglistpre->State)) TBLliglistpre->Edit();
  PutFloat(*TBLliglistpre, "LIL_QTLIV", FBulkQtyOnEnter);
}

void TFRMbrouillard::TBLstotempAfterScroll() {
  if (!FShown) return;
  const bool mdim = !TBLstotemp->IsEmpty() && IntOf(*TBLstotemp, "STT_MDM_ID") != 0;
  BTNmultidim->SetVisible(mdim);
  BTNmultidimac->SetVisible(mdim && !BTNcolis->Visible());
}

TAV_DEFINE_COMPONENT(TFRMbrouillard, TKwBaseForm, m) {
  m.Field("TBLliglistpre", &TFRMbrouillard::TBLliglistpre);
  m.Field("TBLtetlistpre", &TFRMbrouillard::TBLtetlistpre);
  m.Field("TBLligcomde", &TFRMbrouillard::TBLligcomde);
  m.Field("TBLtetcomde", &TFRMbrouillard::TBLtetcomde);
  m.Field("TBLstotemp", &TFRMbrouillard::TBLstotemp);
  m.Field("TBLstock", &TFRMbrouillard::TBLstock);
  m.Field("TBLservices", &TFRMbrouillard::TBLservices);
  m.Field("PANretour", &TFRMbrouillard::PANretour);
  m.Field("PGC1", &TFRMbrouillard::PGC1);
  m.Field("TABexit", &TFRMbrouillard::TABexit);
  m.Field("TABentry", &TFRMbrouillard::TABentry);
  m.Field("TABprest", &TFRMbrouillard::TABprest);
  m.Field("DBR1", &TFRMbrouillard::DBR1);
  m.Field("DBR2", &TFRMbrouillard::DBR2);
  m.Field("DBR3", &TFRMbrouillard::DBR3);
  m.Field("DBR4", &TFRMbrouillard::DBR4);
  m.Field("DBR5", &TFRMbrouillard::DBR5);
  m.Field("DBRprest", &TFRMbrouillard::DBRprest);
  m.Field("BTNarchive", &TFRMbrouillard::BTNarchive);
  m.Field("BTNaffa", &TFRMbrouillard::BTNaffa);
  m.Field("BTNvalid", &TFRMbrouillard::BTNvalid);
  m.Field("BTNactstk", &TFRMbrouillard::BTNactstk);
  m.Field("BTNadd", &TFRMbrouillard::BTNadd);
  m.Field("BTNdel", &TFRMbrouillard::BTNdel);
  m.Field("BTNdelall", &TFRMbrouillard::BTNdelall);
  m.Field("BTNmdimstk", &TFRMbrouillard::BTNmdimstk);
  m.Field("BTNmultidim", &TFRMbrouillard::BTNmultidim);
  m.Field("BTNmultidimac", &TFRMbrouillard::BTNmultidimac);
  m.Field("BTNmdim2", &TFRMbrouillard::BTNmdim2);
  m.Field("BTNplus", &TFRMbrouillard::BTNplus);
  m.Field("BTNmoins", &TFRMbrouillard::BTNmoins);
  m.Field("BTNcolis", &TFRMbrouillard::BTNcolis);
  m.Field("BTNrebut", &TFRMbrouillard::BTNrebut);
  m.Field("EDTstock", &TFRMbrouillard::EDTstock);
  m.Field("EDTdispo", &TFRMbrouillard::EDTdispo);
  m.Field("EDTdispolig", &TFRMbrouillard::EDTdispolig);
  m.Field("PANexit", &TFRMbrouillard::PANexit);
  m.Field("PANentry", &TFRMbrouillard::PANentry);
  m.Field("PANvracexit", &TFRMbrouillard::PANvracexit);
  m.Field("PANvracentry", &TFRMbrouillard::PANvracentry);
  m.Field("PANserie", &TFRMbrouillard::PANserie);
  m.Field("EDTqtser", &TFRMbrouillard::EDTqtser);
  m.Field("DEDquant", &TFRMbrouillard::DEDquant);
  m.Field("DEDstt_qtcom", &TFRMbrouillard::DEDstt_qtcom);
  m.Field("DEDlil_qtliv", &TFRMbrouillard::DEDlil_qtliv);
  m.Field("DEDlil_qtliv2", &TFRMbrouillard::DEDlil_qtliv2);
  m.Field("DEDstt_docu", &TFRMbrouillard::DEDstt_docu);
  m.Field("DEDlil_qtreb", &TFRMbrouillard::DEDlil_qtreb);
  m.Field("DLKstt_loc_id", &TFRMbrouillard::DLKstt_loc_id);
  m.Field("DLKstt_lot_id", &TFRMbrouillard::DLKstt_lot_id);
  m.Field("DLKstt_lot_idser", &TFRMbrouillard::DLKstt_lot_idser);
  m.Field("DLKstt_art_id", &TFRMbrouillard::DLKstt_art_id);
  m.Field("DBEstt_etat", &TFRMbrouillard::DBEstt_etat);
  m.Method("FRMbrouillardDataInit", &TFRMbrouillard::FRMbrouillardDataInit);
  m.Method("FRMbrouillardCreate", &TFRMbrouillard::FRMbrouillardCreate);
}

TFRMbrouillard::~TFRMbrouillard() {
  if (FLockHeld) {
    std::string holder;
    UnlockString(DraftListLockName(FListId), holder);
  }
}

// ---- opening

void TFRMbrouillard::FRMbrouillardDataInit(TObject*) {
  TBLstotemp->SetDetailFilterExpr("STT_FLAG<>2");
  TBLstock->SetMasterExpr(StockMasterExpr());
  // The list: the opener's, or the one its ids name; service lines are
  // shown on "Prestations" only.
  std::string filter = Trim(ParamString("Filter"));
  if (filter.empty() && UpperCase(ParamString("Mode")) == "OF_GROUPES") {
    // The multi-OF launch: the group and the OFs it keeps.
    FOpenerList = BuildGroupedOFDraftList(ParamInteger("LitID"), ParamInteger("ScmID"), ParamString("CdlIDs"));
    filter = "LIL_LIT_ID=" + IntToStr(FOpenerList);
  } else if (filter.empty()) {
    FOpenerList = FindOrBuildDraftList(ParamInteger("ScmID"), ParamInteger("CdtID"), ParamInteger("CdlID"),
                                       ParamInteger("MvlID"));
    filter = "LIL_LIT_ID=" + IntToStr(FOpenerList);
  } else {
    FOpenerList = ListOfFilter(filter);
  }
  LstParams().SetValue("Filter",
                       "(" + filter + ") AND " + Format("LIL_TYPEART<>%d", {ENUtyparticle()->GetIntVal("PRE")}));
  BTNmdimstk->SetVisible(false);
}

void TFRMbrouillard::FRMbrouillardCreate(TObject*) {
  FShown = false;
  FListId = TBLliglistpre->IsEmpty() ? 0 : IntOf(*TBLliglistpre, "LIL_LIT_ID");
  OnShow = [this](TObject* Sender) { FRMbrouillardShow(Sender); };
  OnCloseQuery = [this](TObject* Sender, bool& CanClose) { FRMbrouillardCloseQuery(Sender, CanClose); };
  if (FListId == 0) {
    MsgOk("Pas de lignes à traiter");
    FListId = FOpenerList;
    if (FListId != 0) DeleteList();
    FCloseAtOnce = true;
    return;
  }
  // One workstation at a time on a list.
  std::string holder;
  FLockHeld = LockString(DraftListLockName(FListId), holder);
  if (!FLockHeld && !holder.empty()) {
    FLockedElsewhere = true;
    FCloseAtOnce = true;
    MsgError(DraftListLockedRefusal(holder));
    return;
  }
  auto head = QueryExec(BSql(
      "SELECT LIT_SCM_ID, LIT_SCM_IDFROM, LIT_LIENNEG, LIT_MVL_ID, LIT_LOC_ID, LIT_TIE_IDTRA FROM TBLtetlistpre WHERE "
      "LIT_ID=%d",
      {FListId}));
  const auto cell = [&](int Column) { return head->RowCount ? head->GetValues(Column, 0) : std::string(); };
  FScmId = StrToInt64Def(cell(0), 0);
  FScmFrom = StrToInt64Def(cell(1), 0);
  const std::string neg = UpperCase(Trim(cell(2)));
  FNegativeLinks = !neg.empty() && neg != "0" && neg != "F" && neg != "N";
  FReopened = StrToInt64Def(cell(3), 0) != 0;
  FDepot = StrToInt64Def(cell(4), 0);
  FCarrier = StrToInt64Def(cell(5), 0);
  PAR_B.PutItem("BROUILLARD_MROK", false);
  PAR_I.PutItem("MVTRF_MVTID", 0);
  FConsAuto = ParamBoolean("ConsAuto");
  FPcManu = ParamBoolean("PcManu");
  auto code = QueryExec(BSql("SELECT SCM_SENS, SCM_RETOUR FROM TBLsyscodmov WHERE SCM_ID=%d", {FScmId}));
  FExit = code->RowCount && StrToIntDef(code->GetValues(0, 0), 0) == -1;
  FReturn = code->RowCount && UpperCase(Trim(code->GetValues(1, 0))) == "X";
  const std::string mode = UpperCase(ParamString("Mode"));
  FGrouped = mode == "CDT_GROUPES" || mode == "OF_GROUPES";
  FCloseAtOnce = FGrouped;
  BTNarchive->SetVisible(!FGrouped);
  if (!FConsAuto) PAR_I.PutItem("BROUILLARD_MVTID", 0);
  if (FScmId == 0) MsgAbort("FRMBrouillardCreate: ScmID non trouvé");

  TABexit->SetTabVisible(FExit);
  TABentry->SetTabVisible(!FExit);
  PGC1->SetActivePage(FExit ? TABexit : TABentry);
  PANretour->SetVisible(FReturn);
  if (FScmId == ScmCode("SOF_CSTK")) TABexit->SetCaption("Consommations");
  const bool subReturn = FScmId == ScmCode("SOF_ACE");
  if (subReturn) TABexit->SetCaption("Retour sous-traitance");
  DLKstt_art_id->SetVisible(subReturn);
  for (TKwButton* b : {BTNadd, BTNdel, BTNdelall}) b->SetVisible(!subReturn);
  if (FScmFrom == ScmCode("STE_CDE")) TABentry->SetCaption("Transfert");

  DBR1->SetColDef("#7~0~Référence~80~LIL_CODE~~~~~Article~110~LIL_ART_CODE~~~~~Libellé~220~LIL_CDL_DESI~~~~~Délai~75~"
                  "LIL_DATECH~~~~~Quantité~70~LIL_QTCOM~~~~~Unité~45~LIL_UNI_CODE~~~~~Qté non conforme~70~LIL_QTREB~~~~~"
                  "Livrée~70~LIL_QTLIV~~~~");
  DBR3->SetColDef("#7~0~Référence~80~LIL_CODE~~~~~Article~110~LIL_ART_CODE~~~~~Libellé~220~LIL_CDL_DESI~~~~~Délai~75~"
                  "LIL_DATECH~~~~~Quantité a rec.~80~LIL_QTCOM~~~~~Unité~45~LIL_UNI_CODE~~~~~Qté Rec.~70~LIL_QTLIV~~~~~"
                  "Qté non conforme~70~LIL_QTREB~~~~");
  DBR1->MenuItems = "1=Liste préparation;2=Carac. dimentionnelles";
  DBR1->OnMenuItemClick = [this](TObject*, int Item) { DBR1MenuItemClick(Item); };
  DBR3->MenuItems = "1=Liste préparation";
  DBR3->OnMenuItemClick = [this](TObject*, int) { PrintList(); };
  if (FExit) {
    std::string stock = "#7~0~Etat~40~STK_ETAT~~~~~Tiers~60~STK_TIE_CODE~~~~~Dépôt~60~STK_LOC_CODE~~~~~Lot~80~"
                        "STK_LOT_NUM~~~~~Serie~80~STK_LOT_NUMSER~~~~";
    if (PAR_B["STK_DIVERS"]) stock += "~Divers~70~STK_DIVERS~~~~";
    stock += "~Quantité~70~STK_QTCOM~~~~~Unité~40~STK_UNI_CODECO~~~~~Arrivé~70~STK_DATARR~~~~~Péremption~70~"
             "STK_DATPER~~~~";
    DBR4->SetColDef(stock);
  }
  if (FReopened) {
    DBR2->SetColDef("#7~0~Dépôt~60~STT_LOC_CODE~~~~~Lot~80~STT_LOT_NUM~~~~~N° série~80~STT_LOT_NUMSER~~~~~Quantité~70~"
                    "STT_QTCOM~~~~~Unité~45~STT_UNI_CODE~~~~~Delta~60~STT_DELTA~~~~");
    // A pick that changes the movement: its Delta in words, in red.
    DBR2->OnGetData = [this](TObject*, int ACol, int, std::string& Value) {
      if (ACol == DBR2->ColIndex("STT_DELTA")) Value = DraftDeltaText(Value);
    };
    DBR2->OnBrowsePaint = [this](TObject*, TCanvas& Canvas, int ACol, int, const TArrayString& Values) {
      const int delta = DBR2->ColIndex("STT_DELTA");
      if (ACol == delta && delta >= 0 && delta < static_cast<int>(Values.size()) &&
          StrToFloatDef(Trim(Values[delta]), 0) != 0)
        Canvas.Font().SetColor(TColor(255));
    };
  } else if (subReturn)
    DBR2->SetColDef("#7~0~Document~90~STT_DOCU~~~~~Article~80~STT_ART_CODE~~~~~Quantité~90~STT_QTCOM~~~~~Unité~45~"
                    "STT_UNI_CODE~~~~");
  else
    DBR2->SetColDef("#7~0~Document~70~STT_DOCU~~~~~Dépôt~50~STT_LOC_CODE~~~~~Lot~55~STT_LOT_NUM~~~~~Serie~55~"
                    "STT_LOT_NUMSER~~~~~Quantité~60~STT_QTCOM~~~~~Unité~40~STT_UNI_CODE~~~~");
  DBR5->SetColDef("#7~0~Document~90~STT_DOCU~~~~~Dépôt~60~STT_LOC_CODE~~~~~Lot~90~STT_LOT_NUM~~~~~N° série~90~"
                  "STT_LOT_NUMSER~~~~~Quantité~70~STT_QTCOM~~~~~Ref lot~90~STT_LOTREF~~~~");
  DBRprest->SetColDef("#7~0~Article~110~LIL_ART_CODE~~~~~Libellé~250~LIL_ART_DESI1~~~~~Livrée~70~LIL_QTLIV~~~~~Prix~80~"
                      "LIL_PRIX~~~~");

  // The services of the list, a second view of its lines.
  TBLservices->OpenQuery(BSql(
      "SELECT LIL_ID, LIL_LIT_ID, LJ1.ART_CODE AS LIL_ART_CODE, LJ1.ART_DESI1 AS LIL_ART_DESI1, LIL_QTLIV, LIL_PRIX FROM "
      "TBLliglistpre LEFT JOIN TBLarticle AS LJ1 ON LJ1.ART_ID=LIL_ART_ID WHERE LIL_LIT_ID=%d AND LIL_TYPEART=%d",
      {FListId, ENUtyparticle()->GetIntVal("PRE")}));
  TABprest->SetTabVisible(!TBLservices->IsEmpty());
  DEDlil_qtreb->SetVisible(FScmId == ScmCode("STE_REC"));
  if (auto* l = dynamic_cast<TControl*>(FindComponent("LABlil_qtreb"))) l->SetVisible(DEDlil_qtreb->Visible());
  DBEstt_etat->SetListItems("1;4;6;5");

  TBLliglistpre->AfterScroll = [this](TKwCustomQuery*) { TBLliglistpreAfterScroll(); };
  TBLliglistpre->OnStateChange = [this](TKwCustomQuery*) { TBLliglistpreStateChange(); };
  TBLliglistpre->AfterPost = [this](TKwCustomQuery*) { TBLliglistpreAfterPost(); };
  TBLtetlistpre->AfterPost = [this](TKwCustomQuery*) { TBLtetlistpreAfterPost(); };
  TBLstotemp->BeforeEdit = [this](TKwCustomQuery*) { FOldTempQty = FloatOf(*TBLstotemp, "STT_QTCOM"); };
  TBLstotemp->AfterInsert = [this](TKwCustomQuery*) { TBLstotempAfterInsert(); };
  TBLstotemp->BeforePost = [this](TKwCustomQuery*) { TBLstotempBeforePost(); };
  TBLstotemp->AfterPost = [this](TKwCustomQuery*) { TBLstotempAfterPost(); };
  BTNarchive->OnClick = [this](TObject* Sender) { BTNarchiveClick(Sender); };
  BTNvalid->OnClick = [this](TObject* Sender) { BTNvalidClick(Sender); };
  BTNaffa->OnClick = [this](TObject* Sender) { BTNaffaClick(Sender); };
  BTNadd->OnClick = [this](TObject* Sender) { BTNaddClick(Sender); };
  BTNdel->OnClick = [this](TObject* Sender) { BTNdelClick(Sender); };
  BTNdelall->OnClick = [this](TObject* Sender) { BTNdelallClick(Sender); };
  BTNactstk->OnClick = [this](TObject* Sender) { BTNactstkClick(Sender); };
  BTNplus->OnClick = [this](TObject* Sender) { BTNplusClick(Sender); };
  BTNmoins->OnClick = [this](TObject* Sender) { BTNmoinsClick(Sender); };
  BTNcolis->OnClick = [this](TObject* Sender) { BTNcolisClick(Sender); };
  BTNrebut->OnClick = [this](TObject* Sender) { BTNrebutClick(Sender); };
  TBLstotemp->AfterScroll = [this](TKwCustomQuery*) { TBLstotempAfterScroll(); };
  BTNmultidim->OnClick = [this](TObject*) { TempMdimClick(); };
  BTNmultidimac->OnClick = [this](TObject*) { TempMdimClick(); };
  BTNmdimstk->OnClick = [this](TObject*) {
    if (TBLstock->Active && !TBLstock->IsEmpty())
      MdimDialog(FloatOf(*TBLstock, "STK_QTCOM"), IntOf(*TBLstock, "STK_MDM_ID"), "SHOW");
  };
  BTNmdim2->OnClick = [this](TObject*) {
    if (TBLliglistpre->IsEmpty()) return;
    const double q = MdimDialog(FloatOf(*TBLliglistpre, "LIL_QTLIV"), IntOf(*TBLliglistpre, "LIL_MDM_ID"), "EDIT");
    if (!InEditModes(TBLliglistpre->State)) TBLliglistpre->Edit();
    PutFloat(*TBLliglistpre, "LIL_QTLIV", q);
    TBLliglistpre->Post();
  };
  for (TKwDbEdit* pick : {DEDstt_qtcom, DEDquant}) {
    if (!pick) continue;
    pick->OnEnter = [this](TObject*) {
      FPickQtyOnEnter = TBLstotemp->IsEmpty() ? 0 : FloatOf(*TBLstotemp, "STT_QTCOM");
    };
    pick->OnExit = [this](TObject*) { PickQuantityExit(); };
  }
  for (TKwDbEdit* bulk : {DEDlil_qtliv, DEDlil_qtliv2}) {
    if (!bulk) continue;
    bulk->OnEnter = [this](TObject*) {
      FBulkQtyOnEnter = TBLliglistpre->IsEmpty() ? 0 : FloatOf(*TBLliglistpre, "LIL_QTLIV");
    };
    bulk->OnExit = [this](TObject*) { BulkQuantityExit(); };
  }
  DLKstt_loc_id->OnAfterF4 = [this](TObject* Sender) { DLKstt_loc_idAfterF4(Sender); };
  DLKstt_lot_id->BeforeF4 = [this](TObject* Sender) { DLKstt_lot_idBeforeF4(Sender); };
  DLKstt_lot_idser->BeforeF4 = [this](TObject* Sender) { DLKstt_lot_idserBeforeF4(Sender); };

  TBLliglistpreAfterScroll();
  if (FConsAuto && !FPcManu) {
    BTNvalidClick(nullptr);
    SetModalResult(mrOk);
  }
}

void TFRMbrouillard::FRMbrouillardShow(TObject*) {
  if (FCloseAtOnce) {
    SetModalResult(FLockedElsewhere ? mrCancel : mrOk);
    if (!Modal()) Close();
    return;
  }
  FShown = true;
  TBLliglistpre->Refresh();
  TBLliglistpreAfterScroll();
}

void TFRMbrouillard::FRMbrouillardCloseQuery(TObject*, bool& CanClose) {
  if (FDone || FCloseAtOnce) {
    CanClose = true;
    return;
  }
  // "&Oui" answers false.
  CanClose = !MsgYesNo("Confirmez-vous l'abandon de la saisie ?");
  if (CanClose) DeleteList();
}

// ---- the lines

void TFRMbrouillard::TBLliglistpreAfterScroll() {
  if (TBLliglistpre->IsEmpty()) return;
  const bool mdim = IntOf(*TBLliglistpre, "LIL_MDM_ID") != 0;
  BTNmdim2->SetVisible(mdim);
  const int64_t tracking = IntOf(*TBLliglistpre, "LIL_TRACAB");
  FLot = FLocation = FSerial = false;
  const bool bulk = tracking <= ENUmettracab()->GetIntVal("VRAC");
  if (!bulk) {
    FLot = Has(tracking, "LOT");
    FLocation = Has(tracking, "LOC");
    FSerial = Has(tracking, "SERIE");
    if (!FExit) {
      const std::string serialMode = UpperCase(GetParamSoc("OF_NSERMOD", "A"));
      DLKstt_loc_id->SetVisible(FLocation);
      DBEstt_etat->SetVisible(FLocation);
      DLKstt_lot_id->SetVisible(FLot);
      DEDstt_docu->SetVisible(FSerial && serialMode == "M");
      DLKstt_lot_idser->SetVisible(FSerial && serialMode == "A");
      DEDquant->SetEnabled(!FSerial);
    }
  }
  // Each label follows its control.
  for (const auto& [label, control] : {std::pair<const char*, TControl*>{"LABloc", DLKstt_loc_id},
                                       {"LABetat", DBEstt_etat},
                                       {"LABlot", DLKstt_lot_id},
                                       {"LABdocu", DEDstt_docu},
                                       {"LABlot_idser", DLKstt_lot_idser}})
    if (auto* l = dynamic_cast<TControl*>(FindComponent(label))) l->SetVisible(control->Visible());
  PANexit->SetVisible(!bulk);
  PANentry->SetVisible(!bulk);
  PANvracexit->SetVisible(bulk);
  PANvracentry->SetVisible(bulk);
  const bool parcels = !FExit && IntOf(*TBLliglistpre, "LIL_COND") > ENUcondit()->GetIntVal("NG");
  BTNcolis->SetVisible(parcels);
  DEDquant->SetVisible(!parcels);
  if (!FExit && FLot && FScmId == ScmCode("STA_REC"))
    DLKstt_lot_id->SetReadOnly(FlagOf(*TBLliglistpre, "LIL_LOTIMP"));
  if (FScmId == ScmCode("STA_TSTK")) {
    TBLstock->FilterParams.PutItem("_CLE_", FDepot > 0 ? Format("STK_LOC_ID=%d", {FDepot})
                                                       : Format("LOC_TIE_ID=%d", {FCarrier}));
  }
  RefreshStockFigures();
}

void TFRMbrouillard::TBLliglistpreStateChange() {
  const bool browsing = !InEditModes(TBLliglistpre->State);
  BTNvalid->SetEnabled(browsing);
  BTNarchive->SetEnabled(browsing);
}

void TFRMbrouillard::TBLliglistpreAfterPost() {
  // A bulk line keeps exactly one temporary line with its quantity.
  if (IntOf(*TBLliglistpre, "LIL_TRACAB") == ENUmettracab()->GetIntVal("VRAC")) {
    auto temp = std::make_unique<TKwCustomQuery>(nullptr);
    temp->OpenQuery(BSql("SELECT * FROM TBLstotemp WHERE STT_LIL_ID=%d", {IntOf(*TBLliglistpre, "LIL_ID")}));
    TKwCustomQuery order(nullptr);
    order.OpenQuery(BSql("SELECT * FROM TBLligcomde WHERE CDL_ID=%d", {IntOf(*TBLliglistpre, "LIL_CDL_ID")}));
    const bool none = temp->IsEmpty();
    CreatePrepListTempStock(temp, order, *TBLliglistpre, FListId, 0, Direction(),
                            FloatOf(*TBLliglistpre, "LIL_QTLIV"), none, false, true);
  }
  RefreshStockFigures();
}

void TFRMbrouillard::TBLtetlistpreAfterPost() {
  PAR_I.PutItem("LIT_DATCRE", static_cast<int64_t>(std::floor(TBLtetlistpre->Field("LIT_DATCRE")->GetAsDateTime())));
}

void TFRMbrouillard::PostLine() {
  if (InEditModes(TBLliglistpre->State)) TBLliglistpre->Post();
}

void TFRMbrouillard::RereadTempLines() {
  TBLstotemp->Refresh();
  if (FExit && TBLstock->Active) TBLstock->Refresh();
  RefreshStockFigures();
}

void TFRMbrouillard::RefreshStockFigures() {
  if (!FShown || !FExit || TBLliglistpre->IsEmpty()) {
    for (TKwEdit* e : {EDTstock, EDTdispo, EDTdispolig}) e->SetTextBuf("");
    return;
  }
  const int64_t art = IntOf(*TBLliglistpre, "LIL_ART_ID"), site = IntOf(*TBLliglistpre, "LIL_SIT_ID");
  EDTstock->SetTextBuf(FloatToStrEx(SumStockQty(art, 0, site, FListId, true)));
  EDTdispo->SetTextBuf(FloatToStrEx(SumAvailableQty(art, 0, site, FReopened ? FListId : 0, true)));
  EDTdispolig->SetTextBuf(TBLstock->Active && !TBLstock->IsEmpty()
                              ? FloatToStrEx(StockLineAvailableQty(*TBLstock, FReopened ? FListId : 0, true))
                              : std::string());
}

// ---- hold, validation, abandon, print

void TFRMbrouillard::BTNarchiveClick(TObject*) {
  if (InEditModes(TBLtetlistpre->State)) MsgAbort("Opération impossible en cours de saisie");
  FDone = true;
  SetModalResult(mrCancel);
  if (!Modal()) Close();
}

void TFRMbrouillard::BTNvalidClick(TObject*) {
  PostLine();
  if (InEditModes(TBLstotemp->State)) TBLstotemp->Post();
  if (InEditModes(TBLtetlistpre->State)) TBLtetlistpre->Post();
  const int64_t lit = TBLtetlistpre->IsEmpty() ? FListId : IntOf(*TBLtetlistpre, "LIT_ID");
  const TDateTime date =
      TBLtetlistpre->IsEmpty() ? Date() : TBLtetlistpre->Field("LIT_DATCRE")->GetAsDateTime();
  const std::string period = FiscalPeriodRefusal(date);
  if (!period.empty()) MsgAbort(period);
  if (!FConsAuto && !FReopened) {
    const std::string refusal = DraftValidationRefusal(lit);
    if (!refusal.empty()) MsgAbort(refusal);
    if (MsgYesNo("Confirmez-vous la validation du brouillard ?")) return;
  }
  if (FScmId == ScmCode("SOF_REC")) {
    const int64_t company = PAR_I["GP_SOCID"];
    const std::string excess = OfReceiptExcessRefusal(lit);
    if (!excess.empty()) MsgAbort(excess);
    const double produced = OfReceiptProducedQty(lit);
    if (!FNegativeLinks) {
      auto& post = StockServices().PostOFLineMovement;
      if (post) {
        auto head = QueryExec(BSql("SELECT LIT_CDL_ID1, LIT_CDL_ID FROM TBLtetlistpre WHERE LIT_ID=%d", {lit}));
        post(StrToInt64Def(head->GetValues(0, 0), 0), StrToInt64Def(head->GetValues(1, 0), 0), ScmCode("SOF_CSTK"),
             ScmCode("SOF_REC"), produced, 0);
      }
    }
    PAR_I.PutItem("GP_SOCID", company);
  }
  ValidatePrepList(lit);
  FDone = true;
  SetModalResult(mrOk);
  if (!FConsAuto) PAR_B.PutItem("BROUILLARD_MROK", true);
  if (!Modal() && FShown) Close();
}

void TFRMbrouillard::DeleteList() {
  if (FListId != 0) DeletePrepListLines(FListId, "", false, false, true);
}

void TFRMbrouillard::DBR1MenuItemClick(int Item) {
  if (Item == 1) PrintList();
  if (Item == 2 && !TBLtetlistpre->IsEmpty()) EditOrderCaractDim("LIT", *TBLtetlistpre);
}

void TFRMbrouillard::PrintList() {
  if (TBLliglistpre->IsEmpty()) return;
  // The report reads its variable from its own file, this user's.
  const std::string report = "RPTlistprepa.rpt";
  TReportVarLock vars(report);
  const std::string& file = vars.File();
  if (WritePrivateFile(file, Format("var=vLIL_LIT_ID,%d\r\n", {IntOf(*TBLliglistpre, "LIL_LIT_ID")})) != 0)
    MsgAbort(Format("Impossible d'écrire %s", {file}));
  OpenReport(report, "");
}

// ---- the exit tab: picking

void TFRMbrouillard::BTNaffaClick(TObject*) {
  if (TBLliglistpre->IsEmpty()) return;
  if (IntOf(*TBLliglistpre, "LIL_MDM_ID") > 0) MsgAbort("Affectation impossible pour un article en multi-dimensions");
  if (!TBLstotemp->IsEmpty()) MsgAbort("Affectation déjà réalisée");
  TBLliglistpre->Edit();
  bool picked = false;
  const double taken = AutoPickLineStock(1, Direction(), false, *TBLliglistpre, *TBLliglistpre, 0, 0,
                                         FloatOf(*TBLliglistpre, "LIL_QTCOM"),
                                         IntOf(*TBLliglistpre, "LIL_TRACAB"), picked);
  PutFloat(*TBLliglistpre, "LIL_QTLIV", taken);
  TBLliglistpre->Post();
  RereadTempLines();
}

void TFRMbrouillard::BTNaddClick(TObject*) {
  if (TBLliglistpre->IsEmpty() || !TBLstock->Active || TBLstock->IsEmpty()) return;
  TBLliglistpre->Edit();
  bool picked = false;
  const double r = AutoPickLineStock(
      2, Direction(), true, *TBLliglistpre, *TBLliglistpre, 0, IntOf(*TBLstock, "STK_ID"),
      FloatOf(*TBLliglistpre, "LIL_QTCOM") - FloatOf(*TBLliglistpre, "LIL_QTLIV"), IntOf(*TBLliglistpre, "LIL_TRACAB"),
      picked);
  if (r != 0) PutFloat(*TBLliglistpre, "LIL_QTLIV", FloatOf(*TBLliglistpre, "LIL_QTLIV") + r);
  TBLliglistpre->Post();
  RereadTempLines();
}

void TFRMbrouillard::BTNdelClick(TObject*) {
  if (TBLliglistpre->IsEmpty() || TBLstotemp->IsEmpty()) return;
  TBLliglistpre->Edit();
  PutFloat(*TBLliglistpre, "LIL_QTLIV",
           FloatOf(*TBLliglistpre, "LIL_QTLIV") - FloatOf(*TBLstotemp, "STT_QTCOM"));
  const int64_t stt = IntOf(*TBLstotemp, "STT_ID");
  if (FReopened) {
    QueryExec(BSql("UPDATE TBLstotemp SET STT_FLAG=2 WHERE STT_ID=%d", {stt}));
  } else {
    QueryExec(BSql("DELETE FROM TBLmdimdat WHERE MDT_MDM_ID=%d", {IntOf(*TBLstotemp, "STT_MDM_ID")}));
    QueryExec(BSql("DELETE FROM TBLstotemp WHERE STT_ID=%d", {stt}));
  }
  TBLliglistpre->Post();
  RereadTempLines();
}

void TFRMbrouillard::BTNdelallClick(TObject*) {
  if (TBLliglistpre->IsEmpty()) return;
  if (FReopened) MsgAbort("Fonctionnalité indisponible en modification de brouillard !");
  if (MsgYesNo("Confirmez-vous la désaffectation totale ?")) return;
  TBLliglistpre->Edit();
  PutFloat(*TBLliglistpre, "LIL_QTLIV", 0);
  QueryExec(BSql("DELETE FROM TBLstotemp WHERE STT_LIL_ID=%d", {IntOf(*TBLliglistpre, "LIL_ID")}));
  TBLliglistpre->Post();
  RereadTempLines();
}

void TFRMbrouillard::BTNactstkClick(TObject*) {
  auto arts = QueryExec(BSql("SELECT LIL_ART_ID FROM TBLliglistpre WHERE LIL_LIT_ID=%d", {FListId}));
  std::string ids;
  for (int r = 0; r < arts->RowCount; ++r) ids += (ids.empty() ? "" : ",") + arts->GetValues(0, r);
  if (ids.empty()) return;
  if (StockServices().MvImportStocks) StockServices().MvImportStocks(ids);
  if (TBLstock->Active) TBLstock->Refresh();
  RefreshStockFigures();
}

void TFRMbrouillard::TBLstotempAfterInsert() {
  if (FExit) return;
  if (FLot && FScmId == ScmCode("STA_REC")) PutInt(*TBLstotemp, "STT_LOT_ID", IntOf(*TBLliglistpre, "LIL_LOT_ID"));
  if (FLocation) PutInt(*TBLstotemp, "STT_LOC_ID", IntOf(*TBLliglistpre, "LIL_LOC_ID"));
}

void TFRMbrouillard::TBLstotempBeforePost() {
  if (TBLstotemp->Inserting()) FOldTempQty = 0;
  if (FExit) return;
  const std::string refusal =
      PrepareEnteringTempLine(*TBLstotemp, IntOf(*TBLliglistpre, "LIL_TRACAB"), IntOf(*TBLliglistpre, "LIL_CDL_ID"),
                              TBLligcomde->IsEmpty() ? 0 : IntOf(*TBLligcomde, "CDL_NOT_ID"),
                              TBLtetcomde->IsEmpty() ? std::string() : TextOf(*TBLtetcomde, "CDT_CODE"));
  if (!refusal.empty()) MsgAbort(refusal);
}

void TFRMbrouillard::TBLstotempAfterPost() {
  const double old = FOldTempQty, now = FloatOf(*TBLstotemp, "STT_QTCOM");
  FOldTempQty = now;
  const int64_t stt = IntOf(*TBLstotemp, "STT_ID");
  if (old != now) {
    double taken = now;
    if (FExit) {
      bool picked = false;
      taken = AutoPickLineStock(2, Direction(), false, *TBLliglistpre, *TBLliglistpre, stt,
                                IntOf(*TBLstotemp, "STT_STK_ID"), now, IntOf(*TBLliglistpre, "LIL_TRACAB"), picked);
    }
    const double delivered = FloatOf(*TBLliglistpre, "LIL_QTLIV") - old + taken;
    if (FloatOf(*TBLliglistpre, "LIL_QTCOM") - FloatOf(*TBLliglistpre, "LIL_QTREB") < delivered &&
        !AllowsOverQuantity(FScmId, FNegativeLinks)) {
      QueryExec(BSql("UPDATE TBLstotemp SET STT_QTCOM=%g WHERE STT_ID=%d", {old, stt}));
      TBLstotemp->Refresh();
      MsgAbort("Quantité affectée supérieure au reste à livrer");
    }
    TBLliglistpre->Edit();
    PutFloat(*TBLliglistpre, "LIL_QTLIV", delivered);
    TBLliglistpre->Post();
  }
  if (!FExit && FLot) {
    if (FScmId == ScmCode("STA_REC")) {
      QueryExec(BSql("UPDATE TBLstotemp SET STT_LOT_ID=%d WHERE STT_LIL_ID=%d",
                     {IntOf(*TBLstotemp, "STT_LOT_ID"), IntOf(*TBLliglistpre, "LIL_ID")}));
    }
    TBLliglistpre->Edit();
    PutInt(*TBLliglistpre, "LIL_LOT_ID", IntOf(*TBLstotemp, "STT_LOT_ID"));
    TBLliglistpre->Post();
  }
  RefreshStockFigures();
}

// ---- the entry tab: receipts

void TFRMbrouillard::BTNplusClick(TObject*) {
  if (TBLliglistpre->IsEmpty()) return;
  PostLine();
  const bool reuse = !TBLstotemp->IsEmpty() && FloatOf(*TBLstotemp, "STT_QTCOM") == 0;
  const int64_t lot = IntOf(*TBLliglistpre, "LIL_LOT_ID");
  const int64_t artId = IntOf(*TBLliglistpre, "LIL_ART_ID");
  auto temp = std::make_unique<TKwCustomQuery>(nullptr);
  temp->OpenQuery(BSql("SELECT * FROM TBLstotemp WHERE STT_ID=%d", {reuse ? IntOf(*TBLstotemp, "STT_ID") : 0}));
  if (!FSerial) {
    TKwCustomQuery& t = CreatePrepListTempStock(temp, *TBLligcomde, *TBLliglistpre, FListId, lot, 1, 0, !reuse,
                                                false, false);
    if (IntOf(*TBLliglistpre, "LIL_TRACAB") >= ENUmettracab()->GetIntVal("LOC"))
      PutInt(t, "STT_ETAT", GetArticleStockState(artId));
    if (FLocation && IntOf(t, "STT_LOC_ID") == 0) PutInt(t, "STT_LOC_ID", IntOf(*TBLliglistpre, "LIL_LOC_ID"));
    t.Post();
    RereadTempLines();
    TBLstotemp->Seek(BSql("STT_ID=%d", {static_cast<int64_t>(reuse ? IntOf(*TBLstotemp, "STT_ID") : t.LastPostID)}));
    return;
  }
  const double open = FloatOf(*TBLliglistpre, "LIL_QTCOM") - FloatOf(*TBLliglistpre, "LIL_QTREB");
  EDTqtser->SetTextBuf(IntToStr(static_cast<int64_t>(open - FloatOf(*TBLliglistpre, "LIL_QTLIV"))));
  TForm* wait = ShowWaitForm("Réception série", PANserie);
  PANserie->SetVisible(true);
  const bool ok = wait && wait->ShowModal() == mrOk;
  HideWaitForm(wait);
  PANserie->SetVisible(false);
  if (!ok) return;
  const int n = static_cast<int>(StrToInt64Def(Trim(EDTqtser->GetText()), 0));
  if (n > open) MsgAbort(Format("Il ne reste que %d articles à receptionner", {static_cast<int64_t>(open)}));
  if (n <= 0) return;
  const std::string answer = ListFreeComponentSerials(artId, IntOf(*TBLliglistpre, "LIL_CDL_IDOF"), n);
  if (answer.rfind("RET=NO", 0) == 0) {
    const size_t msg = answer.find("MSG=");
    MsgAbort(msg == std::string::npos ? answer : ReplaceStr(answer.substr(msg + 4), "|", "\n"));
  }
  const int64_t nser = ENUlottype()->GetIntVal("NSER");
  const int64_t notId = TBLligcomde->IsEmpty() ? 0 : IntOf(*TBLligcomde, "CDL_NOT_ID");
  const bool madeSerials = UpperCase(GetParamSoc("OF_NSERMOD", "A")) == "A";
  // Each piece enters in the article's state, as a line "+" makes.
  const int64_t state = GetArticleStockState(artId);
  if (answer.find("PAS_DE_SERFILS") != std::string::npos) {
    for (int i = 0; i < n; ++i) {
      TKwCustomQuery& t = CreatePrepListTempStock(temp, *TBLligcomde, *TBLliglistpre, FListId, lot, 1, 1,
                                                  i > 0 || !reuse, false, false);
      PutInt(t, "STT_ETAT", state);
      if (madeSerials)
        PutInt(t, "STT_LOT_IDSER", CreateLot("", TextOf(t, "STT_LOTREF"), TextOf(t, "STT_DOCU"), nser,
                                             IntOf(t, "STT_ART_ID"), IntOf(*TBLliglistpre, "LIL_CDL_IDLCT"), notId));
      t.Post();
    }
    CountSerialPieces(n);
    RereadTempLines();
    return;
  }
  // Component serials: those no temporary line of this line holds yet.
  const size_t at = answer.find("RESULT=");
  const std::string items = at == std::string::npos ? std::string() : answer.substr(at + 7);
  std::string offered;
  std::vector<int64_t> picked;
  int chosen = 0;
  for (const std::string& item : Split(items, '|')) {
    const size_t id = item.find("LOT_IDSER=");
    if (id == std::string::npos) continue;
    const int64_t lotId = StrToInt64Def(item.substr(id + 10, item.find(';', id) - id - 10), 0);
    if (lotId == 0 || QueryInt64("SELECT COUNT(*) FROM TBLstotemp WHERE STT_LIL_ID=%d AND STT_NIVCOLI=%d",
                                 {IntOf(*TBLliglistpre, "LIL_ID"), lotId}) > 0)
      continue;
    offered += (offered.empty() ? "" : ",") + IntToStr(lotId);
    if (chosen++ < n) picked.push_back(lotId);
  }
  if (offered.empty()) return;
  // The first n free serials preselected; the user may choose others.
  if (!SelectId("Sélection des N° de série fils à réceptionner", "N° Série~120~LOT_NUM", "LOT_ID",
                "LOT_ID IN (" + offered + ")", picked))
    return;
  std::string safeIds;
  for (const int64_t id : picked) safeIds += (safeIds.empty() ? "" : ",") + IntToStr(id);
  auto lots = QueryExec(TSqlText::Trusted("SELECT LOT_ID, LOT_NUM FROM TBLlot WHERE LOT_ID IN (" +
                                          (safeIds.empty() ? std::string("0") : safeIds) + ") ORDER BY LOT_ID"));
  if (lots->RowCount == 0) {
    MsgOk("Pas de N° de série sélectionnés");
    return;
  }
  for (int r = 0; r < lots->RowCount; ++r) {
    const std::string num = lots->GetValues(1, r);
    TKwCustomQuery& t = CreatePrepListTempStock(temp, *TBLligcomde, *TBLliglistpre, FListId, lot, 1, 1,
                                                r > 0 || !reuse, false, false);
    PutInt(t, "STT_ETAT", state);
    PutInt(t, "STT_LOT_IDSER", CreateLotWithNumber(artId, IntOf(*TBLliglistpre, "LIL_CDL_IDLCT"), notId,
                                                   "Remontée " + num, "", nser, num));
    PutInt(t, "STT_NIVCOLI", StrToInt64Def(lots->GetValues(0, r), 0));
    PutText(t, "STT_LOTREF", "Remontée " + num);
    t.Post();
  }
  CountSerialPieces(lots->RowCount);
  RereadTempLines();
}

// The pieces that "+" wrote, one each, are received on the line, as its
// temporary lines' post counts what is typed there ("-" takes them off).
void TFRMbrouillard::CountSerialPieces(int Pieces) {
  if (Pieces <= 0) return;
  TBLliglistpre->Edit();
  PutFloat(*TBLliglistpre, "LIL_QTLIV", FloatOf(*TBLliglistpre, "LIL_QTLIV") + Pieces);
  TBLliglistpre->Post();
}

void TFRMbrouillard::BTNmoinsClick(TObject*) {
  if (TBLliglistpre->IsEmpty() || TBLstotemp->IsEmpty()) return;
  if (InEditModes(TBLstotemp->State)) TBLstotemp->Cancel();
  const int64_t stt = IntOf(*TBLstotemp, "STT_ID");
  const int64_t lot = IntOf(*TBLstotemp, "STT_LOT_ID"), serial = IntOf(*TBLstotemp, "STT_LOT_IDSER");
  const int64_t mdm = IntOf(*TBLstotemp, "STT_MDM_ID");
  TBLliglistpre->Edit();
  PutFloat(*TBLliglistpre, "LIL_QTLIV", FloatOf(*TBLliglistpre, "LIL_QTLIV") - FloatOf(*TBLstotemp, "STT_QTCOM"));
  if (FReopened) {
    QueryExec(BSql("UPDATE TBLstotemp SET STT_FLAG=2 WHERE STT_ID=%d", {stt}));
  } else {
    if (mdm != 0) {
      QueryExec(BSql("DELETE FROM TBLmdimmod WHERE MDM_ID=%d", {mdm}));
      QueryExec(BSql("DELETE FROM TBLmdimdat WHERE MDT_MDM_ID=%d", {mdm}));
    }
    QueryExec(BSql("DELETE FROM TBLstotemp WHERE STT_ID=%d", {stt}));
    // The lots made for this line go with it when nothing else holds them.
    if (!FExit)
      for (const int64_t id : {lot, serial})
        if (id != 0 && !LotStillUsed(id)) QueryExec(BSql("DELETE FROM TBLlot WHERE LOT_ID=%d", {id}));
  }
  TBLliglistpre->Post();
  RereadTempLines();
}

void TFRMbrouillard::BTNcolisClick(TObject*) {
  if (TBLliglistpre->IsEmpty()) return;
  PostLine();
  const int64_t art = IntOf(*TBLliglistpre, "LIL_ART_ID"), cdl = IntOf(*TBLliglistpre, "LIL_CDL_ID");
  const int64_t tie = TBLligcomde->IsEmpty() ? 0 : IntOf(*TBLligcomde, "CDL_TIE_ID");
  const int64_t loc = DLKstt_loc_id->Visible() ? GetArticleLocation(static_cast<int32_t>(art), 0) : 0;
  const int64_t state = GetArticleStockState(art);
  auto link =
      QueryExec(BSql("SELECT TIA_QTCOLI, TIA_ART_IDCOLI FROM TBLtiersart WHERE TIA_TIE_ID=%d AND TIA_ART_ID=%d", {tie, art}));
  const double perParcel = link->RowCount ? StrToFloatDef(link->GetValues(0, 0), 0) : 0;
  const int64_t packaging = link->RowCount ? StrToInt64Def(link->GetValues(1, 0), 0) : 0;
  const std::string x = "X";
  std::unique_ptr<TForm> dialog(OpenForm(
      "FRMsaisieqt",
      "Modal=True;Visible=False;Unite=%s;ListItems=%s;Etat=%d;LocID=%d;ArtID=%d;CdlID=%d;LilCode=%s;LocVis=%s;"
      "LotVis=%s;LilQtCom=%g;CanSurliv=%s;QtColi=%g;ArtIDCOLI=%d",
      {TextOf(*TBLliglistpre, "LIL_UNI_CODE"), std::string("1^4^6^5"), state, loc, art, cdl,
       TextOf(*TBLliglistpre, "LIL_CODE"), DLKstt_loc_id->Visible() ? x : std::string(), FLot ? x : std::string(),
       FloatOf(*TBLliglistpre, "LIL_QTCOM") - FloatOf(*TBLliglistpre, "LIL_QTLIV"),
       AllowsOverQuantity(FScmId, FNegativeLinks) ? x : std::string(), perParcel, packaging}));
  auto* f = dynamic_cast<TFRMsaisieqt*>(dialog.get());
  if (!f || f->ShowModal() != mrOk) return;
  const TParcelQty q = f->Values();
  const int parcels = static_cast<int>(q.Parcels);
  int written = 0;
  if (parcels > 0 && q.PerParcel > 0) {
    int64_t lotId = 0;
    if (FLot) {
      lotId = IntOf(*f->TBLparam, "PAR_LOT_ID");
      if (lotId == 0)
        lotId = CreateLot("", "", "", ENUlottype()->GetIntVal("LOT"), art, cdl,
                          TBLligcomde->IsEmpty() ? 0 : IntOf(*TBLligcomde, "CDL_NOT_ID"));
    }
    written = WriteParcelLines(*TBLligcomde, *TBLliglistpre, FListId, parcels, q.PerParcel,
                               IntOf(*f->TBLparam, "PAR_LOC_ID"), IntOf(*f->TBLparam, "PAR_ETATSTK"),
                               IntOf(*f->TBLparam, "PAR_ART_ID1"), lotId);
  }
  // The quantity follows the parcel lines actually written.
  TBLliglistpre->Edit();
  PutFloat(*TBLliglistpre, "LIL_QTLIV",
           FloatOf(*TBLliglistpre, "LIL_QTLIV") + (written > 0 ? written * q.PerParcel : 0));
  TBLliglistpre->Post();
  RereadTempLines();
}

void TFRMbrouillard::BTNrebutClick(TObject*) {
  if (TBLliglistpre->IsEmpty()) return;
  PostLine();
  if (!TBLliglistpre->RecLock(false)) {
    MsgAbort(DraftListLockedRefusal(TBLliglistpre->LockHolder));
  }
  struct TUnlock {
    TKwCustomQuery* Q;
    ~TUnlock() { Q->RecUnlock(); }
  } unlock{TBLliglistpre};
  std::string prefix;
  if (IntOf(*TBLliglistpre, "LIL_MDM_ID") != 0)
    prefix = Format("MdmID=%d;UniID=%d;", {IntOf(*TBLliglistpre, "LIL_MDM_ID"),
                                           QueryInt64("SELECT CDL_UNI_IDCO FROM TBLligcomde WHERE CDL_ID=%d",
                                                      {IntOf(*TBLliglistpre, "LIL_CDL_ID")})});
  OpenForm("FRMqual_saisie",
           prefix + Format("Modal=True;Visible=True;ScmID=%d;LilID=%d;Filter=QUA_CDL_IDCO=%d",
                           {FScmId, IntOf(*TBLliglistpre, "LIL_ID"), IntOf(*TBLliglistpre, "LIL_CDL_ID")}),
           ';');
  if (PAR_B["QUAL_CHANGED"]) {
    TBLliglistpre->Edit();
    PutFloat(*TBLliglistpre, "LIL_QTREB",
             QueryFloat("SELECT SUM(QUA_QTCOM) FROM TBLqualite WHERE QUA_LIL_ID=%d", {IntOf(*TBLliglistpre, "LIL_ID")}));
    TBLliglistpre->Post();
    PAR_B.PutItem("QUAL_CHANGED", false);
  }
}

void TFRMbrouillard::DLKstt_loc_idAfterF4(TObject*) {
  if (UpperCase(Trim(QueryValue("SELECT LOC_ACTIF FROM TBLlocalisat WHERE LOC_ID=%d",
                                {IntOf(*TBLstotemp, "STT_LOC_ID")}))) == "N")
    MsgAbort("Ce dépot est inactif : Utilisation interdite");
}

void TFRMbrouillard::DLKstt_lot_idBeforeF4(TObject*) {
  DLKstt_lot_id->OpenParams =
      Format("ArtID=%0:d;CdlID=%1:d;LotDocu=%2:s;Filter=LOT_ART_ID=%0:d AND LOT_TYPE=%3:d",
             {IntOf(*TBLliglistpre, "LIL_ART_ID"), IntOf(*TBLliglistpre, "LIL_CDL_IDOF"),
              TextOf(*TBLliglistpre, "LIL_CODE"), ENUlottype()->GetIntVal("LOT")});
}

void TFRMbrouillard::DLKstt_lot_idserBeforeF4(TObject*) {
  DLKstt_lot_idser->OpenParams =
      Format("ArtID=%0:d;CdlID=%1:d;LotDocu=%2:s;Filter=LOT_ART_ID=%0:d AND LOT_TYPE=%3:d;LotType=%4:s",
             {IntOf(*TBLliglistpre, "LIL_ART_ID"), IntOf(*TBLliglistpre, "LIL_CDL_ID"),
              TextOf(*TBLliglistpre, "LIL_CODE"), ENUlottype()->GetIntVal("NSER"), std::string("NSER")});
}
