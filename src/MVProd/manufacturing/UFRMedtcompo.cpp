// The OF component line editor (UFRMedtcompo.h).
#include "MVProd/manufacturing/UFRMedtcompo.h"

#include <algorithm>
#include <cmath>

#include "MVProd/manufacturing/MvManufacturingServices.h"
#include "MVProd/manufacturing/MvOFRows.h"
#include "MVProd/manufacturing/MvOFScreenHooks.h"
#include "MVProd/manufacturing/UFRMof.h"
#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvCounters.h"
#include "MVProd/shell/MvDialogs.h"
#include "MVProd/shell/MvNomLookups.h"
#include "MVProd/shell/MvParams.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/stock/UCODgp.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwCheckBox.h"
#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwTable.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUtyparticle();
TKwRtEnuItem* ENUetatligcd();

using namespace mfg;

namespace {

struct TFRMedtcompoRegistrar {
  TFRMedtcompoRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMedtcompo::StaticClass());
  }
} FRMedtcompoRegistrar;

}  // namespace

std::string ComponentQuantityRefusal(bool OldEmpty, double Old, double New, double Served, double Returned) {
  if (OldEmpty) return "";
  if (Old < 0) {
    if (!(New * Old > 0)) return "Vous devez saisir une quantité strictement négative sur cette ligne";
    if (std::fabs(New) < Returned) return "Quantité inférieure à la quantité déjà réceptionnée";
  } else if (Old > 0) {
    if (!(New * Old > 0)) return "Vous devez saisir une quantité strictement positive sur cette ligne";
    if (Served > New) return "Quantité inférieure à la quantité déjà servie";
  }
  return "";
}

double ComponentReservationDelta(double Old, double New, double Served) { return New - std::max(Old, Served); }

TAV_DEFINE_COMPONENT(TFRMedtcompo, TKwBaseForm, m) {
  m.Field("TBLligcomde", &TFRMedtcompo::TBLligcomde);
  m.Field("DLKcdl_art_id", &TFRMedtcompo::DLKcdl_art_id);
  m.Field("DLKcdl_ofl_id", &TFRMedtcompo::DLKcdl_ofl_id);
  m.Field("DBEcdl_desi", &TFRMedtcompo::DBEcdl_desi);
  m.Field("LABhprixrev", &TFRMedtcompo::LABhprixrev);
  m.Field("DCBcdl_hprixrev", &TFRMedtcompo::DCBcdl_hprixrev);
  m.Field("BTNmultidim", &TFRMedtcompo::BTNmultidim);
  m.Field("BTN1", &TFRMedtcompo::BTN1);
  m.Field("BTN2", &TFRMedtcompo::BTN2);
  m.Method("FRMedtcompoCreate", &TFRMedtcompo::FRMedtcompoCreate);
}

TFRMedtcompo::TFRMedtcompo(TComponent* AOwner) : TKwBaseForm(AOwner) {}

void TFRMedtcompo::FRMedtcompoCreate(TObject*) {
  FAdding = Trim(ParamString("Mode")) == "ADD";
  FAffair = StrToInt64Def(Trim(ParamString("AffID")), 0);
  const int64_t line = StrToInt64Def(Trim(ParamString("CdlID")), 0);
  TKwTable& t = *TBLligcomde;
  t.BeforePost = [this](TKwCustomQuery*) { BeforePost(); };
  t.AfterScroll = [this](TKwCustomQuery*) {
    ApplyLabelRule();
    ShowPriceBox();
  };
  // The consumption methods LCT, ROF and OPE; the destocking methods AUTO and MANU.
  if (auto* conso = dynamic_cast<TKwDbEnum*>(FindComponent("DENcdl_conso"))) conso->SetListItems("1;3;4");
  if (auto* destock = dynamic_cast<TKwDbEnum*>(FindComponent("DENcdl_destock"))) destock->SetListItems("1;2");
  DLKcdl_art_id->SetEnabled(FAdding);
  DLKcdl_art_id->BeforeF4 = [this](TObject*) {
    const int64_t types = ENUtyparticle()->GetIntVal("ACH") | ENUtyparticle()->GetIntVal("FAB") |
                          ENUtyparticle()->GetIntVal("COL");
    DLKcdl_art_id->OpenParams = Format("Filter=(ART_TYPE & %d) <> 0", {types});
  };
  DLKcdl_art_id->OnAfterF4 = [this](TObject*) { ArticleChosen(); };
  DLKcdl_art_id->OnExit = [this](TObject*) { ApplyLabelRule(); };
  DLKcdl_ofl_id->BeforeF4 = [this](TObject*) { DLKcdl_ofl_id->OpenParams = OperationPickParams(); };
  BTNmultidim->OnClick = [this](TObject*) {
    TKwTable& row = *TBLligcomde;
    if (InEditModes(row.State)) row.Post();
    MdimCalcResult = 0;
    const int r = OFModalScreens()("FRMgetmdim3", Format("Modal=True;Visible=False;QtCom=%g;MdmID=%d;Mode=EDIT",
                                                         {NumOf(row, "CDL_QTCOM"), IntOf(row, "CDL_MDM_ID")}));
    if (r == mrOk && row.Edit()) PutNum(row, "CDL_QTCOM", MdimCalcResult);
    if (InEditModes(row.State)) row.Post();
  };
  BTN1->OnClick = [this](TObject*) { BTN1Click(); };
  BTN2->OnClick = [this](TObject*) { BTN2Click(); };

  if (FAdding) {
    // A copy of the OF line, written only by "Valider".
    if (t.IsEmpty() || !t.Duplicate()) MsgAbort("OF non trouvé");
    PutInt(t, "CDL_CDL_IDPAR", line);
    PutInt(t, "CDL_CDL_IDOF", line);
    PutInt(t, "CDL_ART_ID", 0);
    PutInt(t, "CDL_NOT_ID", 0);
    PutNum(t, "CDL_QTCOM", 0);
    PutText(t, "CDL_DESI", "");
    PutInt(t, "CDL_SCM_ID", PAR_I["SOF_RES"]);
    PutNum(t, "CDL_QTLIV", 0);
    PutNum(t, "CDL_QTRET", 0);
    PutNum(t, "CDL_PRIX", 0);
    t.Field("CDL_HPRIXREV")->SetAsBoolean(false);
    if (t.Field("CDL_DATNEG")->GetAsDateTime() == 0) t.Field("CDL_DATNEG")->SetAsDate(Date());
  } else {
    t.Edit();
  }
  FOldQuantity = NumOf(t, "CDL_QTCOM");
  FOldEmpty = FAdding || Trim(VarToStr(t.Field("CDL_QTCOM")->GetOldValue())).empty();
  FOldOutOfCost = t.Field("CDL_HPRIXREV")->GetAsBoolean();
  ApplyLabelRule();
  ShowPriceBox();
}

std::string TFRMedtcompo::OperationPickParams() const {
  return Format("Filter=OFL_CDL_IDOF=%d", {IntOf(*TBLligcomde, "CDL_CDL_IDOF")});
}

void TFRMedtcompo::ApplyLabelRule() {
  const bool writable = PAR_B["CDL_DESI_WRITABLE"] || IntOf(*TBLligcomde, "CDL_ART_ID") == 0;
  DBEcdl_desi->SetEditMode(writable ? emStandard : emLock);
}

void TFRMedtcompo::ShowPriceBox() {
  const int64_t art = IntOf(*TBLligcomde, "CDL_ART_ID");
  const bool bought =
      art != 0 && QueryInt64("SELECT ART_TYPE FROM TBLarticle WHERE ART_ID=%d", {art}) ==
                      ENUtyparticle()->GetIntVal("ACH");
  LABhprixrev->SetVisible(bought);
  DCBcdl_hprixrev->SetVisible(bought);
}

void TFRMedtcompo::ArticleChosen() {
  TKwTable& t = *TBLligcomde;
  const int64_t art = IntOf(t, "CDL_ART_ID");
  const auto& check = OFScreenHooks().CheckArticleCompany;
  if (art != 0 && check && !check("ART", art, PAR_I["MV_ETAB_USR"])) {
    // The row's changes go; a line being added starts again from the OF's copy.
    PutInt(t, "CDL_ART_ID", 0);
    Abort();
  }
  SelectNomenclatureOnce(DLKcdl_art_id, *t.Field("CDL_ART_ID"), *t.Field("CDL_NOT_ID"));
  ApplyLabelRule();
  if (art == 0) {
    PutInt(t, "CDL_UNI_IDCO", PAR_I["U_UNI_ID"]);
    PutInt(t, "CDL_MDM_ID", 0);
  } else {
    TRows a(Sql("SELECT TBLarticle.*, LJ1.RGE_COND AS ART_COND, LJ1.RGE_CONSO AS ART_CONSO, LJ1.RGE_DESTOCK AS "
                "ART_DESTOCK FROM TBLarticle LEFT JOIN TBLreggest AS LJ1 ON LJ1.RGE_ID=ART_RGE_ID WHERE ART_ID=%d",
                {art}));
    if (a.Count() > 0) {
      PutText(t, "CDL_DESI", a.Text(0, "ART_DESI1"));
      PutInt(t, "CDL_UNI_IDCO", a.Int(0, "ART_UNI_IDM"));
      PutInt(t, "CDL_UNI_IDPX", a.Int(0, "ART_UNI_IDV"));
      PutInt(t, "CDL_TAX_IDTPF", a.Int(0, "ART_TAX_IDTPF"));
      PutInt(t, "CDL_TAX_IDTVA", a.Int(0, "ART_TAX_IDTVA"));
      PutInt(t, "CDL_FIC_ID", a.Int(0, "ART_FIC_ID"));
      PutInt(t, "CDL_TRACAB", a.Int(0, "ART_TRACAB"));
      PutInt(t, "CDL_COND", a.Int(0, "ART_COND"));
      PutInt(t, "CDL_CONSO", a.Int(0, "ART_CONSO"));
      PutInt(t, "CDL_DESTOCK", a.Int(0, "ART_DESTOCK"));
      PutInt(t, "CDL_TYPEART", a.Int(0, "ART_TYPE"));
      PutInt(t, "CDL_MDM_ID", InsertMdimMod(a.Int(0, "ART_MDM_ID")));
    }
  }
  PutInt(t, "CDL_ETAT", ENUetatligcd()->GetIntVal("FER"));
  t.Field("CDL_DATFOB")->SetAsDateTime(Now());
  t.Field("CDL_DATNEG")->SetAsDateTime(Now());
  t.Field("CDL_FACTURABLE")->SetAsBoolean(true);
  BTNmultidim->SetVisible(IntOf(t, "CDL_MDM_ID") != 0);
  ShowPriceBox();
}

double TFRMedtcompo::LookUpPrice() {
  TKwTable& t = *TBLligcomde;
  int64_t priceUnit = 0;
  return GP_CherchePrix("CDL", IntOf(t, "CDL_ART_ID"), 0, PAR_I["GP_SITIDMON"], IntOf(t, "CDL_UNI_IDCO"), 0,
                        PAR_I["GP_SOCMETVAL"], priceUnit, NumOf(t, "CDL_QTCOM"), "");
}

void TFRMedtcompo::BeforePost() {
  TKwTable& t = *TBLligcomde;
  FReservationDelta = ComponentReservationDelta(FOldQuantity, NumOf(t, "CDL_QTCOM"), NumOf(t, "CDL_QTLIV"));
  const bool outOfCost = t.Field("CDL_HPRIXREV")->GetAsBoolean();
  if (outOfCost != FOldOutOfCost) PutNum(t, "CDL_PRIX", outOfCost ? 0 : LookUpPrice());
}

void TFRMedtcompo::BTN1Click() {
  TKwTable& t = *TBLligcomde;
  if (!InEditModes(t.State) && !t.Edit()) return;
  const double quantity = NumOf(t, "CDL_QTCOM");
  const std::string refusal =
      ComponentQuantityRefusal(FOldEmpty, FOldQuantity, quantity, NumOf(t, "CDL_QTLIV"), NumOf(t, "CDL_QTRET"));
  if (!refusal.empty()) MsgAbort(refusal);
  if (IntOf(t, "CDL_ART_IDRUB") == 0) {
    PutInt(t, "CDL_ART_IDRUB", GetFamilyRubricArticle(static_cast<int32_t>(IntOf(t, "CDL_ART_ID"))));
    PutInt(t, "CDL_ART_IDAFF", FAffair);
  }
  const double price = LookUpPrice();
  PutNum(t, "CDL_PRIX", price);
  PutNum(t, "CDL_PXNET", price);
  t.Post();
  if (InEditModes(t.State)) return;
  if (FAdding) t.ReRead();
  if (ManufacturingServices().MvExportReservation) {
    const std::string code = QueryValue("SELECT ART_CODE FROM TBLarticle WHERE ART_ID=%d", {IntOf(t, "CDL_ART_ID")});
    // The exchange shows a refused answer itself; the validation goes on.
    ManufacturingServices().MvExportReservation(TextOf(t, "CDL_CODE"), code, PAR_S["GP_SOCCODE"], FReservationDelta,
                                                t.Field("CDL_DATNEG")->GetAsDateTime());
  }
  if (PAR_B["MAJ_TRC"])
    AddTrace("CDL", IntOf(t, "CDL_ID"), "CDL_QTCOM", FloatToStr(FOldQuantity), FloatToStr(quantity));
  SetModalResult(mrOk);
}

void TFRMedtcompo::BTN2Click() {
  if (InEditModes(TBLligcomde->State)) TBLligcomde->Cancel();
  SetModalResult(mrCancel);
}
