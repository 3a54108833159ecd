// The OF record screen.
#include "MVProd/manufacturing/UFRMof.h"

#include <cmath>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "MVProd/manufacturing/MvOFCommands.h"
#include "MVProd/manufacturing/MvOFLaunch.h"
#include "MVProd/manufacturing/MvOFMovements.h"
#include "MVProd/manufacturing/MvOFPrint.h"
#include "MVProd/manufacturing/MvOFReceipt.h"
#include "MVProd/manufacturing/MvOFRows.h"
#include "MVProd/manufacturing/MvOFRecordRules.h"
#include "MVProd/manufacturing/MvOFScreenHooks.h"
#include "MVProd/manufacturing/MvOFScreenRules.h"
#include "MVProd/articles/UFRMarticle.h"
#include "MVProd/orders/MvOrderServices.h"
#include "MVProd/stock/MvStockServices.h"
#include "MVProd/stock/UCODfeasibility.h"
#include "MVProd/stock/UCODgp.h"
#include "MVProd/shell/MvShellServices.h"
#include "MVProd/shell/MvParams.h"
#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvConvert.h"
#include "MVProd/shell/MvDialogs.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/shell/UFRMdoclien.h"
#include "TavVcl/analysis/KwPlan.h"
#include "platform/rtl/Classes.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwCheckBox.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwNav.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/controls/KwRtImages.h"
#include "TavVcl/foundation/HvLogger.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwTranslate.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUetatligof();
TKwRtEnuItem* ENUtypappro();
TKwRtEnuItem* ENUtyparticle();
TKwRtEnuItem* ENUetatligcd();
TKwRtEnuItem* ENUoptable();
TKwRtEnuItem* ENUlittype();

using mfg::TRows;

namespace {

struct TFRMofRegistrar {
  TFRMofRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMof::StaticClass());
  }
} FRMofRegistrar;

bool HasRow(TKwCustomQuery* Q) { return Q && Q->Active && Q->GetReccount() > 0; }

int64_t IntField(TKwCustomQuery* Q, const char* Column) { return HasRow(Q) ? FieldInt(*Q, Column) : 0; }

std::string TextField(TKwCustomQuery* Q, const char* Column) {
  return HasRow(Q) ? Q->Field(Column)->GetAsString() : std::string();
}

// The code of an enumeration value; empty for none or an unknown one.
std::string EnumCode(TKwRtEnuItem* Enum, int64_t Value) {
  if (!Enum || Value == 0) return "";
  try {
    return Enum->Value(Value);
  } catch (const std::exception&) {
    return "";
  }
}

void Lock(TControl* Control, bool Locked) {
  if (auto* c = dynamic_cast<TKwCustomControl*>(Control)) c->SetEditMode(Locked ? emLock : emStandard);
}

void Enable(TControl* Control, bool Enabled) {
  if (Control) Control->SetEnabled(Enabled);
}

void SetShown(TControl* Control, bool Visible) {
  if (Control) Control->SetVisible(Visible);
}

// The component editor shown modally; true when closed with OK.
bool EditComponent(const std::string& Params) { return OFModalScreens()("FRMedtcompo", Params) == mrOk; }

}  // namespace

std::function<int(const std::string& Name, const std::string& Params)>& OFModalScreens() {
  static std::function<int(const std::string&, const std::string&)> open = [](const std::string& Name,
                                                                             const std::string& Params) {
    std::unique_ptr<TForm> form(OpenForm(Name, Params));
    return form ? form->ShowModal() : static_cast<int>(mrCancel);
  };
  return open;
}

std::function<void(const std::string& Caption, const std::string& Text)>& OFMemoBox() {
  static std::function<void(const std::string&, const std::string&)> box = [](const std::string& Caption,
                                                                              const std::string& Text) {
    ShowMemoText(Caption, Text);
  };
  return box;
}

std::function<std::unique_ptr<TStringList>(const std::string&, const std::string&, const TStrings&, const TStrings&)>&
OFRecordChoice() {
  static std::function<std::unique_ptr<TStringList>(const std::string&, const std::string&, const TStrings&,
                                                    const TStrings&)>
      choose = [](const std::string& Name, const std::string& Params, const TStrings& Seeks, const TStrings& Fields) {
        return OpenRecordForm(Name, Params, Seeks, Fields);
      };
  return choose;
}

TAV_DEFINE_COMPONENT(TFRMof, TKwBaseForm, m) {
  m.Field("TBLligcomde", &TFRMof::TBLligcomde);
  m.Field("TBLarticle", &TFRMof::TBLarticle);
  m.Field("TBLregfab", &TFRMof::TBLregfab);
  m.Field("TBLtetgamme", &TFRMof::TBLtetgamme);
  m.Field("TBLtetcomde", &TFRMof::TBLtetcomde);
  m.Field("TBLarticleAff", &TFRMof::TBLarticleAff);
  m.Field("TBLtiers", &TFRMof::TBLtiers);
  m.Field("TBLligof", &TFRMof::TBLligof);
  m.Field("TBLligoftps", &TFRMof::TBLligoftps);
  m.Field("TBLsaisieof", &TFRMof::TBLsaisieof);
  m.Field("TBLligmove", &TFRMof::TBLligmove);
  m.Field("TBLligcomde_p", &TFRMof::TBLligcomde_p);
  m.Field("TBLcoprod", &TFRMof::TBLcoprod);
  m.Field("TBLplancharge", &TFRMof::TBLplancharge);
  m.Field("DBN1", &TFRMof::DBN1);
  m.Field("PGC1", &TFRMof::PGC1);
  m.Field("TBS3", &TFRMof::TBS3);
  m.Field("TBScoprod", &TFRMof::TBScoprod);
  m.Field("TBS4", &TFRMof::TBS4);
  m.Field("TBSencours", &TFRMof::TBSencours);
  m.Field("TBS6", &TFRMof::TBS6);
  m.Field("TBS7", &TFRMof::TBS7);
  m.Field("TBSplan", &TFRMof::TBSplan);
  m.Field("TBS8", &TFRMof::TBS8);
  m.Field("TBS2", &TFRMof::TBS2);
  m.Field("TBS9", &TFRMof::TBS9);
  m.Field("TBSimg", &TFRMof::TBSimg);
  m.Field("TBSdivers", &TFRMof::TBSdivers);
  m.Field("DBR1", &TFRMof::DBR1);
  m.Field("DBR2", &TFRMof::DBR2);
  m.Field("DBR3", &TFRMof::DBR3);
  m.Field("DBR4", &TFRMof::DBR4);
  m.Field("DBR5", &TFRMof::DBR5);
  m.Field("DBRcp", &TFRMof::DBRcp);
  m.Field("DBRoflance", &TFRMof::DBRoflance);
  m.Field("DBRofmvts", &TFRMof::DBRofmvts);
  m.Field("DBRofsuiv", &TFRMof::DBRofsuiv);
  m.Field("BTNlct", &TFRMof::BTNlct);
  m.Field("BTNrcpt", &TFRMof::BTNrcpt);
  m.Field("BTNfais", &TFRMof::BTNfais);
  m.Field("BTNmanquant", &TFRMof::BTNmanquant);
  m.Field("BTNimprime", &TFRMof::BTNimprime);
  m.Field("BTNprixrev", &TFRMof::BTNprixrev);
  m.Field("BTNoption", &TFRMof::BTNoption);
  m.Field("BTNmultidim", &TFRMof::BTNmultidim);
  m.Field("BTNaffcdmv", &TFRMof::BTNaffcdmv);
  m.Field("BTNaddcompo", &TFRMof::BTNaddcompo);
  m.Field("BTNmodcompo", &TFRMof::BTNmodcompo);
  m.Field("BTNdelcompo", &TFRMof::BTNdelcompo);
  m.Field("BTNrecalcbes", &TFRMof::BTNrecalcbes);
  m.Field("BTNaddtemps", &TFRMof::BTNaddtemps);
  m.Field("BTNreportof", &TFRMof::BTNreportof);
  m.Field("BTNdellien", &TFRMof::BTNdellien);
  m.Field("BTNcharge", &TFRMof::BTNcharge);
  m.Field("DEDcdl_code1", &TFRMof::DEDcdl_code1);
  m.Field("DEDcdl_datcre", &TFRMof::DEDcdl_datcre);
  m.Field("DEDcdl_qtcom", &TFRMof::DEDcdl_qtcom);
  m.Field("DEDcdl_datneg", &TFRMof::DEDcdl_datneg);
  m.Field("DEDcdl_codeori", &TFRMof::DEDcdl_codeori);
  m.Field("DEDgat_indice", &TFRMof::DEDgat_indice);
  m.Field("DEDofl_nbpst", &TFRMof::DEDofl_nbpst);
  m.Field("DEDcdl_ppx", &TFRMof::DEDcdl_ppx);
  m.Field("DLKcdl_mdm_impdesi", &TFRMof::DLKcdl_mdm_impdesi);
  m.Field("DEDcdl_qtliv", &TFRMof::DEDcdl_qtliv);
  m.Field("DEDcdl_qtreb", &TFRMof::DEDcdl_qtreb);
  m.Field("DENcdl_etatof", &TFRMof::DENcdl_etatof);
  m.Field("DENcdl_typappro", &TFRMof::DENcdl_typappro);
  m.Field("DLKcdl_art_id", &TFRMof::DLKcdl_art_id);
  m.Field("DLKcdl_uni_idco", &TFRMof::DLKcdl_uni_idco);
  m.Field("DLKcdl_col_id", &TFRMof::DLKcdl_col_id);
  m.Field("DLKcdl_art_idaff", &TFRMof::DLKcdl_art_idaff);
  m.Field("DLKcdl_not_id", &TFRMof::DLKcdl_not_id);
  m.Field("DLKcdl_gat_id", &TFRMof::DLKcdl_gat_id);
  m.Field("DLKcdl_tie_code", &TFRMof::DLKcdl_tie_code);
  m.Field("DLKcdl_art_codeof", &TFRMof::DLKcdl_art_codeof);
  m.Field("DLKcdl_not_idof", &TFRMof::DLKcdl_not_idof);
  m.Field("DLKcdl_art_id2", &TFRMof::DLKcdl_art_id2);
  m.Field("DCBcdl_ofpause", &TFRMof::DCBcdl_ofpause);
  m.Field("DCBcdl_rpxp", &TFRMof::DCBcdl_rpxp);
  m.Field("PANplanif", &TFRMof::PANplanif);
  m.Field("PANdbgmvt", &TFRMof::PANdbgmvt);
  m.Field("EDIcodeofori", &TFRMof::EDIcodeofori);
  m.Method("FRMofDataInit", &TFRMof::FRMofDataInit);
  m.Method("FRMofCreate", &TFRMof::FRMofCreate);
  m.Method("FRMofShow", &TFRMof::FRMofShow);
}

TFRMof::TFRMof(TComponent* AOwner) : TKwBaseForm(AOwner), FLayout(std::make_unique<TOFScreenLayout>()) {}

// The rules unbind themselves from the OF table before it goes.
TFRMof::~TFRMof() { FRules.reset(); }

int64_t TFRMof::OfId() const { return IntField(TBLligcomde, "CDL_ID"); }

bool TFRMof::OFAlreadySaved() const {
  return TBLligcomde && TBLligcomde->State != dsInsert && TBLligcomde->State != dsDuplic;
}

void TFRMof::FRMofDataInit(TObject*) {
  FReady = false;
  // The co-products hang from the OF by CDL_CDL_IDOF (the design links
  // CDL_CDL_IDGRP), of movement code SOF_TET and supply type CPR.
  TBLcoprod->SetMasterExpr(ReplaceStr(TBLcoprod->MasterExpr, "CP.CDL_CDL_IDGRP=CDL_ID", "CP.CDL_CDL_IDOF=CDL_ID"));
  TBLcoprod->SetFilterExpr(Format("CP.CDL_SCM_ID=%d AND CP.CDL_TYPAPPRO=%d",
                                  {PAR_I["SOF_TET"], ENUtypappro()->GetIntVal("CPR")}));
  // The load rows of the latest simulation of the whole table.
  TBLplancharge->SetFilterExpr(
      Format("PCG_PCT_ID=%d", {QueryInt("SELECT MAX(PCG_PCT_ID) FROM TBLplancharge WHERE PCG_ID<>%d", {0})}));
  TBLligmove->SetFilterExpr(Format("MVL_SCM_ID IN (%d,%d)", {PAR_I["SOF_RET"], PAR_I["SOF_REC"]}));
  FColDeb = FColFin = -1;
}

void TFRMof::MakeCreatedTables() {
  const std::string res = std::to_string(PAR_I["SOF_RES"]), out = std::to_string(PAR_I["SOF_OUT"]),
                    acs = std::to_string(PAR_I["SOF_ACS"]);
  TBLcompo = new TKwTable(this);
  TBLcompo->SetMasterExpr(
      "SELECT C.CDL_ID, C.CDL_SCM_ID, C.CDL_QTAPP, C.CDL_QTLIV, C.CDL_ETAT, C.CDL_CDL_IDPAR, C.CDL_CDT_ID, C.CDL_DESI, "
      "C.CDL_DATCRE, C.CDL_DATMOD, C.CDL_QTCOM, C.CDL_QTREB, C.CDL_QTRET, C.CDL_DATNEG, C.CDL_ART_ID, C.CDL_CONSO, "
      "C.CDL_DESTOCK, C.CDL_GAL_ID, C.CDL_OFL_ID, C.CDL_NOL_ID, C.CDL_BSFAIS, C.CDL_PRIX, LJ1.ART_CODE AS "
      "CDL_ART_CODE, LJ1.ART_DESI1 AS CDL_ART_DESI1, LJ2.OFL_RANG AS CDL_OFL_RANG, LJ2.OFL_OPER AS CDL_OFL_OPER, "
      "LJ3.UNI_CODE AS CDL_UNI_CODECO, LJ4.MDM_IMPDESI AS CDL_MDM_IMPDESI, C.CDL_CDL_IDOF, C.CDL_SOC_ID, "
      "C.CDL_SIT_ID, C.CDL_SITMS, C.CDL_USERSTAMP FROM TBLligcomde AS C LEFT JOIN TBLarticle AS LJ1 ON "
      "LJ1.ART_ID=C.CDL_ART_ID LEFT JOIN TBLligof AS LJ2 ON LJ2.OFL_ID=C.CDL_OFL_ID LEFT JOIN TBLunite AS LJ3 ON "
      "LJ3.UNI_ID=C.CDL_UNI_IDCO LEFT JOIN TBLmdimmod AS LJ4 ON LJ4.MDM_ID=C.CDL_MDM_ID WHERE C.CDL_CDL_IDOF=CDL_ID "
      "ORDER BY C.CDL_SCM_ID");
  TBLcompo->SetFilterExpr("C.CDL_SCM_ID IN (" + res + "," + out + "," + acs + ")");
  TBLcompo->SetMasterSource(TBLligcomde);
  TBLcompo->SetReadOnly(true);
  TBLlance = new TKwTable(this);
  TBLlance->SetMasterExpr(
      "SELECT L.CDL_ID, L.CDL_ART_ID, L.CDL_DESI, L.CDL_DATCRE, L.CDL_DATMOD, L.CDL_QTCOM, L.CDL_LOT_ID, LJ2.LOT_NUM "
      "AS CDL_LOT_NUM, L.CDL_QTREB, L.CDL_QTLIV, LJ1.ART_CODE AS CDL_ART_CODE, L.CDL_ETAT, L.CDL_CDL_IDPAR, "
      "L.CDL_SCM_ID FROM TBLligcomde AS L LEFT JOIN TBLarticle AS LJ1 ON LJ1.ART_ID=L.CDL_ART_ID LEFT JOIN TBLlot AS "
      "LJ2 ON LJ2.LOT_ID=L.CDL_LOT_ID WHERE L.CDL_CDL_IDPAR=CDL_ID ORDER BY L.CDL_ID");
  TBLlance->SetFilterExpr("L.CDL_SCM_ID=" + std::to_string(PAR_I["SOF_LCT"]));
  TBLlance->SetMasterSource(TBLligcomde);
  TBLlance->SetReadOnly(true);
  TBLlancemvt = new TKwTable(this);
  TBLlancemvt->SetMasterExpr(
      "SELECT MVL_ID, MVL_DESI, MVL_DATCRE, MVL_QTCOM, MVL_MDM_ID, MVL_UNI_IDCO, MVL_SCM_ID, MVL_ART_ID, MVL_CDL_ID, "
      "MVL_CDL_IDOF, MVL_CDL_IDLCT, MVL_PRIX, MVL_PXREVUNI, MVL_HTEUR, MVL_QTRES, MVL_TYPLIG, LJ1.LOT_NUM AS "
      "MVL_LOT_NUM, LJ2.SCM_DESI AS MVL_SCM_DESI, LJ3.CDL_CODE AS MVL_CDL_CODE, LJ4.UNI_CODE AS MVL_UNI_CODECO, "
      "LJ5.LOC_CODE AS MVL_LOC_CODE, LJ6.ART_CODE AS MVL_ART_CODE, LJ3.CDL_SCM_ID AS MVL_CDL_SCM_ID FROM TBLligmove "
      "LEFT JOIN TBLlot AS LJ1 ON LJ1.LOT_ID=MVL_LOT_ID LEFT JOIN TBLsyscodmov AS LJ2 ON LJ2.SCM_ID=MVL_SCM_ID LEFT "
      "JOIN TBLligcomde AS LJ3 ON LJ3.CDL_ID=MVL_CDL_ID LEFT JOIN TBLunite AS LJ4 ON LJ4.UNI_ID=MVL_UNI_IDCO LEFT "
      "JOIN TBLlocalisat AS LJ5 ON LJ5.LOC_ID=MVL_LOC_ID LEFT JOIN TBLarticle AS LJ6 ON LJ6.ART_ID=MVL_ART_ID WHERE "
      "MVL_CDL_IDLCT=CDL_ID AND MVL_CDL_IDLCT<>0 ORDER BY MVL_DATCRE");
  TBLlancemvt->SetMasterSource(TBLlance);
  TBLlancemvt->SetReadOnly(true);
  for (TKwTable* t : {TBLcompo, TBLlance, TBLlancemvt}) {
    t->SetActive(true);
    t->CheckAutoDetailUpdate();
  }
  DBR2->SetDataSource(TBLcompo);
  DBRoflance->SetDataSource(TBLlance);
  DBRofmvts->SetDataSource(TBLlancemvt);
}

void TFRMof::FRMofCreate(TObject*) {
  FFormCaption = Caption();
  const bool readOnly = ParamBoolean("ReadOnly"), debug = PAR_B["DEBUG"];
  if (KwBmpManager) {
    FImgTool = std::make_unique<TBitmap>();
    FImgService = std::make_unique<TBitmap>();
    FImgBehind = std::make_unique<TBitmap>();
    KwBmpManager->GetBitmap("IMGRestricBle", *FImgTool);
    KwBmpManager->GetBitmap("intervenan", *FImgService);
    if (FImgService->Empty()) KwBmpManager->GetBitmap("IMGintervenan", *FImgService);
    KwBmpManager->GetBitmap("IMGexclamatio", *FImgBehind);
  }
  DLKcdl_art_idaff->SetVisible(PAR_B["Gestion_Affaire"]);
  MakeCreatedTables();

  // ---- grids
  std::string compo =
      "0~~20~CDL_SCM_ID~Article~120~CDL_ART_CODE~Libellé~200~CDL_DESI~Délai~70~CDL_DATNEG~Besoin~70~CDL_QTCOM~"
      "Qté servie~70~CDL_QTLIV~Qté retournée~70~CDL_QTRET~Qté NQ~60~CDL_QTREB~Etat~50~CDL_ETAT~Fais.~40~CDL_BSFAIS~"
      "Déstockage~60~CDL_DESTOCK~Consommation~70~CDL_CONSO~Op liée~50~CDL_OFL_OPER~Libellé article~200~"
      "CDL_ART_DESI1~Unité~50~CDL_UNI_CODECO~Libellé multidim~150~CDL_MDM_IMPDESI";
  std::string ops =
      "0~Opération~60~OFL_OPER~Type~40~OFL_TYPE~Poste~80~OFL_PST_CODE~Libellé~180~OFL_DESI~Qté OF~60~OFL_QTCOM~"
      "Unité~40~OFL_UNI_CODE~Reçue~60~OFL_QTREC~Rebut~60~OFL_QTREB~Tps prévu~60~OFL_TPPREV~Tps transit~60~"
      "OFL_TPTRAN~Tps passé~60~OFL_TPPASS~Gamme ctrl~60~OFL_CGT_ID~Regroup.~50~OFL_REGROUP~Libellé poste~150~"
      "OFL_PST_DESI~Ecart tps prévu-passé~90~OFL_TPECART~Outillage~60~OFL_NBOUT";
  std::string entries =
      "0~Code~80~OFA_CODE~Date~110~OFA_DATCRE~Opérateur~70~OFA_COL_CODE~Poste~70~OFA_PST_CODE~Opé~40~OFA_OFL_OPER~"
      "Rang~40~OFA_OFL_RANG~Qté~60~OFA_QTCOM~Qté reb~60~OFA_QTREB~NQ~40~OFA_NQ~Réglage~50~OFA_REGLAGE~Tps passé~60~"
      "OFA_TPPASS~Code mvt~60~OFA_SCM_CODE~Début~110~OFA_DATHDEB~Fin~110~OFA_DATHFIN";
  std::string moves =
      "0~Code~110~MVL_SCM_DESI~Article~120~MVL_ART_CODE~Libellé~200~MVL_DESI~Quantité~70~MVL_QTCOM~Unité~50~"
      "MVL_UNI_CODECO~Date~80~MVL_DATCRE~Dépôt~70~MVL_LOC_CODE~Lot~90~MVL_LOT_NUM";
  if (debug) {
    compo += "~CDL_PRIX~60~CDL_PRIX~CDL_ID~60~CDL_ID~CDL_OFL_ID~60~CDL_OFL_ID~CDL_NOL_ID~60~CDL_NOL_ID";
    ops += "~OFL_ID~60~OFL_ID";
    entries += "~OFA_OFL_ID~60~OFA_OFL_ID";
    moves += "~MVL_PRIX~60~MVL_PRIX~MVL_PXREVUNI~60~MVL_PXREVUNI~MVL_HTEUR~60~MVL_HTEUR~MVL_QTRES~60~MVL_QTRES~"
             "MVL_CDL_ID~60~MVL_CDL_ID";
  } else {
    // The row's id, read by the icon painting.
    compo += "~~0~CDL_ID";
  }
  DBR2->SetColDef(compo);
  DBR3->SetColDef(ops);
  DBR5->SetColDef(entries);
  DBRofmvts->SetColDef(moves);
  DBR4->SetColDef("0~Rang~40~OFS_RANG~Ressource~100~OFS_PST_CODE~Nbre~50~OFS_NOMBRE~Temps prévu~80~OFS_TPPREV");
  DBRcp->SetColDef(
      "0~Article~120~CDL_ART_CODE~Libellé~220~CDL_DESI~Qté prévue~80~CDL_QTCOM~Qté fabriquée~80~CDL_QTLIV~"
      "% Prix de revient~80~CDL_PPX");
  DBRoflance->SetColDef(
      "0~Article~120~CDL_ART_CODE~Libellé~200~CDL_DESI~Saisie~80~CDL_DATCRE~Modifié~80~CDL_DATMOD~Quantité~70~"
      "CDL_QTCOM~Qté Reb~60~CDL_QTREB~N° lot~100~CDL_LOT_NUM");
  DBRofsuiv->SetColDef(
      "0~Code~110~MVL_SCM_DESI~Date~80~MVL_DATCRE~Quantité~70~MVL_QTCOM~Unité~50~MVL_UNI_CODECO~Libellé~200~"
      "MVL_DESI~Ligne~90~MVL_CDL_CODE~Lot~90~MVL_LOT_NUM");
  DBR1->SetColDef(
      "0~Opé~40~PCG_OFL_OPER~Poste~80~PCG_PST_CODE~Nb~40~PCG_NOMBRE~Date/heure de début~120~PCG_DATDEB~"
      "Date/heure de fin~120~PCG_DATFIN~Durée~60~PCG_HUNI~Durée totale~70~PCG_HTOT");
  EDIcodeofori->SetReadOnly(true);
  PANplanif->SetVisible(debug);
  PANdbgmvt->SetVisible(debug);
  TBS7->SetTabVisible(false);

  // The load rows' dates as date-times.
  DBR1->OnGetData = [this](TObject*, int ACol, int, std::string& Value) {
    if (FColDeb < 0) {
      FColDeb = DBR1->ColIndex("PCG_DATDEB");
      FColFin = DBR1->ColIndex("PCG_DATFIN");
    }
    if (ACol != FColDeb && ACol != FColFin) return;
    const double v = StrToFloatDef(Trim(ReplaceStr(Value, ",", ".")), 0);
    // To the nearest minute: the stored text rounds the seconds.
    if (v != 0) Value = FormatDateTime("dd/mm/yyyy hh:nn", std::round(v * 1440) / 1440);
  };
  // The movement code drawn as an icon.
  DBR2->OnBrowsePaint = [this](TObject*, TCanvas& Canvas, int ACol, int, const TArrayString& Values) {
    static int scmCol = -1, idCol = -1;
    if (scmCol < 0) scmCol = DBR2->ColIndex("CDL_SCM_ID");
    if (idCol < 0) idCol = DBR2->ColIndex("CDL_ID");
    if (ACol != scmCol || scmCol < 0 || idCol < 0 || idCol >= static_cast<int>(Values.size())) return;
    const std::string icon = ComponentIcon(StrToInt64Def(Trim(Values[idCol]), 0));
    const TRect r = DBR2->PaintRect;
    Canvas.FillRect(r);
    TBitmap* picture = icon == "IMGRestricBle" ? FImgTool.get()
                       : icon == "intervenan"  ? FImgService.get()
                       : icon == "IMGexclamatio" ? FImgBehind.get()
                                                 : nullptr;
    if (picture && !picture->Empty()) {
      Canvas.Draw(r.Left + 2, r.Top + 1, *picture);
    } else if (!icon.empty()) {
      // Without the image registry's picture: a mark of the same meaning.
      const int h = r.Height() - 6, x = r.Left + 4, y = r.Top + 3;
      const TColor mark = icon == "IMGexclamatio" ? clRed : icon == "intervenan" ? clGreen : clNavy;
      Canvas.Brush().Color = mark;
      Canvas.Pen().Color = mark;
      Canvas.Pen().Width = 2;
      if (icon == "IMGexclamatio")
        Canvas.Polygon({Point(x + h / 2, y), Point(x + h, y + h), Point(x, y + h)});
      else if (icon == "intervenan")
        Canvas.Ellipse(TRect{x, y, x + h, y + h});
      else
        Canvas.Rectangle(x, y, x + h, y + h);
      Canvas.Brush().Color = clWindow;
      Canvas.Pen().Width = 1;
    }
    DBR2->CellPainted = true;
  };
  DBR2->OnPopup = [](TObject*, std::string& Items) { Items = "1=Voir;+;2=Article;3=Détail;-;20=Solde;"; };

  // ---- plan board
  PlanBoard = new TKwPlan(this);
  PlanBoard->SetParent(TBSplan);
  PlanBoard->SetAlign(alClient);
  PlanBoard->SetVisible(false);
  PGC1->OnChanged = [this](TObject*) {
    if (PGC1->ActivePage() == TBSplan) LoadPlanSimulation();
  };
  AttachDocLinks(TBS8, TBLligcomde, "CDL_ID", "CDL");

  // ---- rules of the OF table
  FRules = std::make_unique<TOFRecordRules>(*TBLligcomde);
  FRules->OnRefreshCaller = [this] { RefreshCaller(); };
  FRules->OnStructureChanged = [this] { RefreshStructure(); };
  auto afterInsert = TBLligcomde->AfterInsert;
  TBLligcomde->AfterInsert = [this, afterInsert](TKwCustomQuery* Q) {
    if (afterInsert) afterInsert(Q);
    // The option selection of the new OF (FRMselopt) leaves its group here.
    PAR_I.PutItem("OF_GPT_JETON", 0);
    ScrollRules();
  };
  // A new OF stays listed under the opener's condition.
  auto beforePost = TBLligcomde->BeforePost;
  TBLligcomde->BeforePost = [this, beforePost](TKwCustomQuery* Q) {
    FPostingNew = Q->Inserting();
    if (FPostingNew && PAR_I["OF_GPT_JETON"] != 0) FRules->OptionGroup = PAR_I["OF_GPT_JETON"];
    if (beforePost) beforePost(Q);
  };
  auto afterPost = TBLligcomde->AfterPost;
  TBLligcomde->AfterPost = [this, afterPost](TKwCustomQuery* Q) {
    const bool isNew = FPostingNew;
    FPostingNew = false;
    if (afterPost) afterPost(Q);
    if (isNew && Q->LastPostID != 0 && !Q->WhereClause().empty())
      Q->SetWhereClause(Format("(%s) or CDL_ID=%d", {Q->WhereClause(), static_cast<int64_t>(Q->LastPostID)}));
  };
  TBLligcomde->AfterScroll = [this](TKwCustomQuery*) { ScrollRules(); };
  TBLligcomde->OnStateChange = [this](TKwCustomQuery* Q) {
    if (!FReady) return;
    if (Q->State == dsEdit && FieldInt(*Q, "CDL_TYPAPPRO") == ENUtypappro()->GetIntVal("PCD"))
      MsgOk(Td("ATTENTION : OF piloté par la commande"));
    const bool inserting = !OFAlreadySaved();
    for (TControl* c : std::initializer_list<TControl*>{DLKcdl_uni_idco, DEDcdl_code1, DEDcdl_datcre, DLKcdl_art_id,
                                                        DENcdl_typappro})
      Lock(c, !inserting);
  };

  // ---- lookups
  DLKcdl_art_id->BeforeF4 = [this](TObject*) {
    DLKcdl_art_id->OpenParams = Format("From=FRMof;TypOF=%d", {IntField(TBLligcomde, "CDL_TYPAPPRO")});
  };
  DLKcdl_art_id->OnAfterF4 = [this](TObject*) { ArticleChosen(); };
  DLKcdl_art_idaff->BeforeF4 = [this](TObject*) {
    DLKcdl_art_idaff->OpenParams =
        Format("From=AFF;Filter=ART_ACTIF=\"O\" AND ART_TYPE = %d", {ENUtyparticle()->GetIntVal("AFF")});
  };
  DLKcdl_not_id->BeforeF4 = [this](TObject*) { NomenclatureChoice(*DLKcdl_not_id, "CDL_NOT_ID"); };
  DLKcdl_not_id->OnAfterF4 = [this](TObject*) {
    if (InEditModes(TBLligcomde->State)) ApplyOFNomenclature(*TBLligcomde, IntField(TBLligcomde, "CDL_NOT_ID"));
  };
  DLKcdl_art_codeof->BeforeF4 = [this](TObject*) {
    DLKcdl_art_codeof->OpenParams = Format("From=FRMof;TypOF=%d", {IntField(TBLligcomde, "CDL_TYPAPPRO")});
  };
  DLKcdl_art_codeof->OnAfterF4 = [this](TObject*) {
    if (!InEditModes(TBLligcomde->State)) return;
    const int64_t art = IntField(TBLligcomde, "CDL_ART_IDOF");
    TBLligcomde->Field("CDL_NOT_IDOF")
        ->SetAsInt64(QueryInt("SELECT ART_NOT_ID FROM TBLarticle WHERE ART_ID=%d", {art}));
  };
  DLKcdl_not_idof->BeforeF4 = [this](TObject*) { NomenclatureChoice(*DLKcdl_not_idof, "CDL_NOT_IDOF"); };
  DENcdl_typappro->OnExit = [this](TObject*) {
    if (!InEditModes(TBLligcomde->State)) return;
    ApplySupplyTypeLayout();
    const bool orp = IntField(TBLligcomde, "CDL_TYPAPPRO") == ENUtypappro()->GetIntVal("ORP");
    SetShown(DLKcdl_art_codeof, orp);
    SetShown(DLKcdl_not_idof, orp);
    Enable(DLKcdl_art_codeof, orp);
    Enable(DLKcdl_not_idof, orp);
  };

  // ---- components and co-products
  BTNaddcompo->OnClick = [this](TObject*) { AddComponent(); };
  BTNmodcompo->OnClick = [this](TObject*) { ChangeComponent(); };
  BTNdelcompo->OnClick = [this](TObject*) { DeleteComponent(); };
  BindCoProducts();
  BindCommands();

  // ---- opening parameters
  if (readOnly) {
    TBLligcomde->SetReadOnly(true);
    DBN1->SetOption("<>~=");
    for (TControl* c : std::initializer_list<TControl*>{BTNaddcompo, BTNmodcompo, BTNdelcompo, BTNaddtemps})
      c->SetEnabled(false);
  }
  if (const std::string seek = ParamString("Seek"); !seek.empty())
    TBLligcomde->Seek("CDL_ID=%d", {StrToInt64Def(seek, 0)});
  FTabRefresh = ParamInteger("TabRefresh");
  LayoutCustomFields();
  FReady = true;
  ScrollRules();
}

void TFRMof::FRMofShow(TObject*) {
  const std::string action = ParamString("Action");
  if (action == "C") {
    TBLligcomde->Insert();
  } else if (action == "A" && HasRow(TBLligcomde)) {
    TBLligcomde->Delete();
  }
}

void TFRMof::NomenclatureChoice(TKwDbLookup& Lookup, const char* Column) {
  // The indexes of the article of the nomenclature chosen so far.
  const int64_t n = IntField(TBLligcomde, Column);
  if (n != 0)
    Lookup.OpenParams =
        Format("filter=NOT_ART_ID=%d", {QueryInt("SELECT NOT_ART_ID FROM TBLtetnomenc WHERE NOT_ID=%d", {n})});
}

void TFRMof::ArticleChosen() {
  if (!InEditModes(TBLligcomde->State)) return;
  const int64_t art = IntField(TBLligcomde, "CDL_ART_ID");
  TOFScreenHooks& hooks = OFScreenHooks();
  const bool companyOk = !hooks.CheckArticleCompany || hooks.CheckArticleCompany("ART", art, PAR_I["MV_ETAB_USR"]);
  if (!companyOk || !OrderServices().CheckRestriction(PAR_I["SOF_TET"], art, "ART")) {
    TBLligcomde->Cancel();
    Abort();
  }
  ApplyOFArticle(*TBLligcomde);
  BTNmultidim->SetVisible(IntField(TBLligcomde, "CDL_MDM_ID") != 0);
  DLKcdl_gat_id->Invalidate();
}

void TFRMof::PostOf() {
  if (InEditModes(TBLligcomde->State)) TBLligcomde->Post();
}

void TFRMof::BindCommands() {
  BTNlct->OnClick = [this](TObject*) { LaunchClick(); };
  BTNimprime->OnClick = [this](TObject*) {
    PostOf();
    PrintOF(OfId());
    RefreshOf();
  };
  if (auto* launchPrint = dynamic_cast<TKwButton*>(FindComponent("BTNimplct")))
    launchPrint->OnClick = [this](TObject*) {
      PostOf();
      if (const int64_t launch = IntField(TBLlance, "CDL_ID"); launch != 0) PrintOF(launch);
      RefreshOf();
    };
  BTNprixrev->OnClick = [this](TObject*) { CalcOFCostPrices(OfId()); };
  BTNmultidim->OnClick = [this](TObject*) { MultiDimQuantity(); };
  BTNaffcdmv->OnClick = [this](TObject*) { AssignSalesLine(); };
  DBRofmvts->OnDblClick = [this](TObject*) { PickLaunchMovement(); };
  DBRofsuiv->OnDblClick = [this](TObject*) {
    const int64_t movement = IntField(TBLligmove, "MVL_ID");
    if (movement == 0) return;
    OFModalScreens()("FRMbrouillard", Format("Modal=True;Visible=False;ScmID=%d;CdlID=%d;MvlID=%d",
                                             {PAR_I["SOF_REC"], IntField(TBLligmove, "MVL_CDL_ID"), movement}));
    RefreshOf();
  };
  DEDcdl_qtcom->OnExit = [this](TObject*) {
    if (BTNmultidim->Visible() && TBLligcomde->State != dsBrowse && TBLligcomde->Field("CDL_QTCOM")->Modified)
      MultiDimQuantity();
  };
  BTNreportof->OnClick = [this](TObject*) { CopyFieldsToOtherOFs(); };
  BTNfais->SetMenuItems("1=De l'OF;2=Globale");
  BTNfais->OnMenuItemClick = [this](TObject*, int Item) { Feasibility(Item == 2); };
  BTNrecalcbes->OnClick = [this](TObject*) {
    OFModalScreens()("FRMrecalcbes", Format("Filter=CDL_ID=%d;Modal=True;Visible=False", {OfId()}));
    RefreshOf();
  };
  BTNcharge->OnClick = [this](TObject*) {
    std::string answer;
    if (OFScreenHooks().CalcOFPlannedDates)
      OFScreenHooks().CalcOFPlannedDates(static_cast<int32_t>(IntField(TBLligof, "OFL_ID")), "PlusTot", answer, Now());
    OFMemoBox()(Td("Calcul capa finie"), answer);
  };
  if (auto* quality = dynamic_cast<TKwButton*>(FindComponent("BTNnqglobal")))
    quality->OnClick = [this](TObject*) { OpenOFQuality(); };
  if (auto* quality = dynamic_cast<TKwButton*>(FindComponent("BTNnqlct")))
    quality->OnClick = [this](TObject*) { OpenLaunchQuality(); };
  DBR2->OnMenuItemClick = [this](TObject*, int Item) {
    const int64_t line = IntField(TBLcompo, "CDL_ID");
    if (line == 0) return;
    if (Item == 2) {
      OpenArticle(IntField(TBLcompo, "CDL_ART_ID"));
    } else if (Item == 3) {
      ShowComponentServices();
    } else if (Item == 20) {
      SoldeRequirementLine(line, false);
      TBLcompo->Refresh();
    }
  };
  DBR2->OnDblClick = [this](TObject*) { ShowComponentServices(); };
  BTNrcpt->OnClick = [this](TObject*) { ReceiptClick(); };
  BTNmanquant->OnClick = [this](TObject*) {
    PostOf();
    const std::string state = EnumCode(ENUetatligof(), IntField(TBLligcomde, "CDL_ETATOF"));
    if (state == "D" || state == "A" || state == "P") MsgAbort(Td("OF non lancé"));
    const int64_t launch = QueryInt(
        "SELECT CDL_ID FROM TBLligcomde WHERE CDL_CDL_IDPAR=%d AND CDL_SCM_ID=%d AND CDL_ETAT<>%d AND CDL_QTCOM>0 "
        "ORDER BY CDL_ID LIMIT 1",
        {OfId(), PAR_I["SOF_LCT"], ENUetatligcd()->GetIntVal("SOL")});
    ConsumeOFComponents(OfId(), launch);
    RefreshOf();
  };
  BTNoption->OnClick = [this](TObject*) {
    OFModalScreens()("FRMvoiropt", Format("Modal=True;LienID=%d;PrefID=OF_OPT", {OfId()}));
  };
  BTNaddtemps->OnClick = [this](TObject*) {
    OFModalScreens()("FRMopligof", Format("Modal=True;Filter=OFL_CDL_IDOF=%d;Seek=OFL_ID=%d;CdlID=%d",
                                                           {OfId(), IntField(TBLligof, "OFL_ID"), OfId()}));
    RefreshOf();
  };
  BTNdellien->OnClick = [this](TObject*) {
    if (MsgYesNo(Td("Confirmez-vous la suppression du lien de cette OF avec l'OF d'Origine"))) return;
    if (!InEditModes(TBLligcomde->State)) TBLligcomde->Edit();
    TBLligcomde->Field("CDL_CDL_IDOFORI")->SetAsInt64(0);
    TBLligcomde->Post();
  };
  DBRoflance->OnPopup = [this](TObject*, std::string& Items) {
    Items = LaunchMenuText(HasRow(TBLlance) ? TBLlance->Field("CDL_QTLIV")->GetAsDouble() : 0);
  };
  DBRoflance->OnMenuItemClick = [this](TObject*, int Item) {
    if (Item == 3) {
      DeleteLaunch();
    } else if (Item == 4 && StockServices().CalcOFRealCost) {
      MsgOk(Format(Td("Prix de revient réel du lot %g"),
                   {StockServices().CalcOFRealCost(OfId(), IntField(TBLlance, "CDL_ID"), "")}));
    }
  };
  DBRofmvts->OnPopup = [this](TObject*, std::string& Items) {
    Items = LaunchMovementMenuText(IntField(TBLlancemvt, "MVL_SCM_ID"), TextField(TBLlancemvt, "MVL_TYPLIG"));
  };
  DBRofmvts->OnMenuItemClick = [this](TObject*, int Item) {
    const int64_t movement = IntField(TBLlancemvt, "MVL_ID");
    if (movement == 0) return;
    if (Item == 1) {
      OFModalScreens()("FRMstkmove", Format("Modal=true;Filter=MVS_MVL_ID=%d", {movement}));
    } else if (Item == 2 && CancelOFReceipt(OfId(), movement)) {
      RefreshOf();
    }
  };
  DBR3->OnDblClick = [this](TObject*) {
    const int64_t operation = IntField(TBLligof, "OFL_ID");
    if (operation == 0) return;
    OFModalScreens()("FRMvoirsaisof", Format("Modal=True;OflID=%d", {operation}));
  };
}

void TFRMof::CopyFieldsToOtherOFs() {
  const int64_t bit = UserSelectionBit, tet = PAR_I["SOF_TET"], cpr = ENUtypappro()->GetIntVal("CPR");
  // The user's ticks are cleared whatever happens.
  struct TClear {
    int64_t Bit, Tet, Cpr;
    ~TClear() {
      QueryExec(SqlFormat("UPDATE TBLligcomde SET CDL_SELUSR=(CDL_SELUSR & ~%d) WHERE CDL_SCM_ID=%d AND CDL_TYPAPPRO<>%d",
                          {Bit, Tet, Cpr}, SessionEngine));
    }
  } clear{bit, tet, cpr};
  std::string fields;
  if (PAR_B["TORVA"]) {
    if (OFModalScreens()("FRMselcpp", Format("Filter=CPP_REPORT=\"X\" AND CPP_OPTABLE=%d AND CPP_VISIBLE=\"X\";"
                                              "SelMlt=X;Modal=True;Visible=False;",
                                              {ENUoptable()->GetIntVal("OF")})) == mrOk)
      fields = QueryList("SELECT CPP_CHAMP FROM TBLchamppar WHERE (CPP_SELUSR & %d) > 0", {bit});
    QueryExec(SqlFormat("UPDATE TBLchamppar SET CPP_SELUSR=(CPP_SELUSR & ~%d)", {bit}, SessionEngine));
    if (Trim(fields).empty()) MsgAbort(Td("Aucun champ sélectionné"));
  }
  if (OFModalScreens()("FRMselmlt_of",
                       Format("Filter=CDL_SCM_ID=%d AND CDL_TYPAPPRO<>%d AND CDL_ID<>%d;SelMlt=X;Modal=True;Visible=False;",
                              {tet, cpr, OfId()})) != mrOk)
    return;
  const std::string ids =
      QueryList("SELECT CDL_ID FROM TBLligcomde WHERE (CDL_SELUSR & %d) > 0 AND CDL_SCM_ID=%d AND CDL_TYPAPPRO<>%d",
                {bit, tet, cpr});
  if (ids.empty()) return;
  CopyOFCustomFields(OfId(), ids, fields);
  if (TBLligcomde->State == dsBrowse) TBLligcomde->ReRead();
}

void TFRMof::MultiDimQuantity() {
  const int64_t mdm = IntField(TBLligcomde, "CDL_MDM_ID");
  if (mdm == 0) return;
  MdimCalcResult = 0;
  if (OFModalScreens()("FRMgetmdim3", Format("Modal=True;Visible=False;QtCom=%g;MdmID=%d;Mode=EDIT",
                                               {TBLligcomde->Field("CDL_QTCOM")->GetAsDouble(), mdm})) != mrOk)
    return;
  if (!InEditModes(TBLligcomde->State)) TBLligcomde->Edit();
  // The quantity the calculator left for its caller.
  TBLligcomde->Field("CDL_QTCOM")->SetAsDouble(MdimCalcResult);
}

void TFRMof::AssignSalesLine() {
  const int64_t art = IntField(TBLligcomde, "CDL_ART_ID");
  if (StockServices().MvImportSales) StockServices().MvImportSales(std::to_string(art));
  TStringList seeks, fields;
  seeks.Add(Format("TBLligcomde.CDL_MID=%d", {IntField(TBLligcomde, "CDL_CDL_MID")}));
  for (const char* f : {"TBLligcomde.CDL_MID", "TBLligcomde.CDL_CODE", "TBLligcomde.CDL_TIE_ID"}) fields.Add(f);
  std::unique_ptr<TStringList> chosen = OFRecordChoice()(
      "FRMart_cde", Format("Mode=VTE;Appel=OF;Filter=CDL_SCM_ID=%d;ArtID=%d", {PAR_I["VTE_CDE"], art}), seeks, fields);
  if (!chosen || chosen->Count() < 3) return;
  if (!InEditModes(TBLligcomde->State)) TBLligcomde->Edit();
  const int64_t line = StrToInt64Def(Trim(chosen->Strings(0)), 0);
  TBLligcomde->Field("CDL_MIDORI")->SetAsInt64(line);
  TBLligcomde->Field("CDL_CDL_MID")->SetAsInt64(line);
  TBLligcomde->Field("CDL_CODEORI")->SetAsString(chosen->Strings(1));
  TBLligcomde->Field("CDL_TIE_ID")->SetAsInt64(StrToInt64Def(Trim(chosen->Strings(2)), 0));
}

void TFRMof::PickLaunchMovement() {
  if (EnumCode(ENUetatligof(), IntField(TBLligcomde, "CDL_ETATOF")) == "S")
    MsgAbort(Td("Opération interdite sur OF soldé"));
  const int64_t movement = IntField(TBLlancemvt, "MVL_ID");
  if (movement == 0) return;
  const int64_t line = IntField(TBLlancemvt, "MVL_CDL_ID");
  TKwCustomQuery list(nullptr);
  list.OpenQuery(SqlFormat("SELECT * FROM TBLtetlistpre WHERE LIT_ID=%d", {0}, SessionEngine));
  list.Insert();
  list.Field("LIT_TYPE")->SetAsInt64(ENUlittype()->GetIntVal("CDT"));
  list.Field("LIT_CDT_ID")->SetAsInt64(IntField(TBLligcomde, "CDL_CDT_ID"));
  list.Field("LIT_CDL_ID")->SetAsInt64(line);
  list.Field("LIT_CDL_ID1")->SetAsInt64(OfId());
  list.Field("LIT_MVL_ID")->SetAsInt64(movement);
  list.Field("LIT_SCM_ID")->SetAsInt64(PAR_I["SOF_CSTK"]);
  list.Field("LIT_SCM_IDFROM")->SetAsInt64(PAR_I["SOF_CSTK"]);
  list.Field("LIT_QTAPP")->SetAsDouble(QueryFloat(
      "SELECT SUM(MVS_QTCOM) FROM TBLligmove LEFT JOIN TBLstkmove ON MVS_MVL_ID=MVL_ID WHERE MVL_CDL_ID=%d", {line}));
  list.Field("LIT_DATCRE")->SetAsDateTime(Now());
  list.Field("LIT_USER")->SetAsString(PAR_S["USER_ID"]);
  list.Field("LIT_ASUPPR")->SetAsBoolean(true);
  list.Field("LIT_LIENNEG")->SetAsBoolean(false);
  list.Post();
  const int64_t id = static_cast<int64_t>(list.LastPostID);
  if (!OrderServices().BuildPrepListLines || !OrderServices().BuildPrepListLines(id)) return;
  OFModalScreens()("FRMbrouillard", Format("Modal=True;Visible=False;Filter=LIL_LIT_ID=%d", {id}));
  RefreshOf();
}

std::unique_ptr<TForm> TFRMof::PrepareArticleScreen(int64_t Article) {
  std::unique_ptr<TForm> f(OpenForm(
      "FRMarticle", Format("Modal=True;Visible=False;Filter=ART_ID=%d;TypeArticle=ALL; SeekArtID=%d", {Article, Article})));
  // On its stock evolution, computed.
  if (auto* article = dynamic_cast<TFRMarticle*>(f.get())) {
    if (article->PGC1 && article->TABevol) article->PGC1->SetActivePage(article->TABevol);
    article->BTNevolstkClick(nullptr);
  }
  return f;
}

void TFRMof::OpenArticle(int64_t Article) {
  if (std::unique_ptr<TForm> f = PrepareArticleScreen(Article)) f->ShowModal();
}

void TFRMof::ShowComponentServices() {
  const int64_t line = IntField(TBLcompo, "CDL_ID");
  if (line == 0) return;
  OFModalScreens()("FRMartmove",
                   Format("Modal=True;Visible=False; Filter=MVL_CDL_ID=%d; Caption=Détail des services", {line}));
}

void TFRMof::Feasibility(bool Global) {
  PostOf();
  const int64_t of = OfId();
  if (Global && MsgYesNo(Td("Confirmez-vous le calcul de la faisabilité globale de tous les OF"))) return;
  TKwCursorScope hourglass(crHourGlass);
  TForm* trace = nullptr;
  // The trace window goes whatever happens.
  struct TCloseTrace {
    TForm*& Window;
    ~TCloseTrace() {
      if (Window) ShowTraceWindow(Window, "", "");
      delete Window;
    }
  } closeTrace{trace};
  const std::string caption = Td("Faisabilité OF");
  ShowTraceWindow(trace, caption, Td("Sélection des lignes"));
  // The articles the selected OFs (declared, launched or received) require.
  TRows articles(SqlFormat(
      "SELECT MIN(BES.CDL_ART_ID) AS ART, MIN(ART_CODE) AS CODE FROM TBLligcomde AS OOF LEFT JOIN TBLligcomde AS BES ON "
      "BES.CDL_CDL_IDOF=OOF.CDL_ID LEFT JOIN TBLarticle ON ART_ID=BES.CDL_ART_ID WHERE (%d=1 OR OOF.CDL_ID=%d) AND "
      "OOF.CDL_SCM_ID=%d AND OOF.CDL_ETATOF IN (%d,%d,%d) AND BES.CDL_SCM_ID=%d GROUP BY BES.CDL_ART_ID",
      {Global ? 1 : 0, of, PAR_I["SOF_TET"], ENUetatligof()->GetIntVal("D"), ENUetatligof()->GetIntVal("L"),
       ENUetatligof()->GetIntVal("R"), PAR_I["SOF_RES"]},
      SessionEngine));
  if (articles.Count() == 0) return;
  std::string ids;
  for (int i = 0; i < articles.Count(); ++i) ids += (i ? "," : "") + articles.Text(i, "ART");
  ShowTraceWindow(trace, caption, Td("Evolution des stock..."));
  if (ShellServices().MvCall)
    ShellServices().MvCall("MV_Import", Format("Table=VTE|ACH|STK~ArtIDs=%s~LstSouch=%s",
                                                {ids, GetParamSoc("CBN_SOUCHV", "'CC'")}));
  for (int i = 0; i < articles.Count(); ++i) {
    ShowTraceWindow(trace, caption, Td("Calcul ") + articles.Text(i, "CODE"));
    CalcFeasibility(articles.Int(i, "ART"), false, false, 0, false);
  }
  ShowTraceWindow(trace, caption, Td("Mise à jour des OF..."));
  UpdateOFFeasibility(Global ? std::string("/T") : std::to_string(of));
  RefreshOf();
}

void TFRMof::OpenOFQuality() {
  const int64_t of = OfId();
  const std::string ids = QueryList("SELECT CDL_ID FROM TBLligcomde WHERE CDL_CDL_IDOF=%d", {of});
  const std::string condition =
      Format("((QUA_CDL_IDOF=%d) %s)", {of, ids.empty() ? std::string() : " OR QUA_CDL_IDCO IN(" + ids + ")"});
  if (QueryValue("SELECT QUA_ID FROM TBLqualite WHERE QUA_CDL_IDOF=%d OR QUA_CDL_IDCO IN (SELECT CDL_ID FROM "
                 "TBLligcomde WHERE CDL_CDL_IDOF=%d)",
                 {of, of})
          .empty()) {
    MsgOk(Td("Aucune saisie qualité sur cet OF"));
    return;
  }
  OFModalScreens()("FRMqual_saisie", Format("Modal=True;Visible=False;Filter=%s;From=OF;CdlIDOF=%d;EtatOF=%d;",
                                                             {condition, of, IntField(TBLligcomde, "CDL_ETATOF")}));
}

void TFRMof::OpenLaunchQuality() {
  const int64_t launch = IntField(TBLlance, "CDL_ID");
  if (launch == 0) return;
  if (TBLlance->Field("CDL_QTCOM")->GetAsDouble() < 0 ||
      IntField(TBLlance, "CDL_ETAT") == ENUetatligcd()->GetIntVal("SOL"))
    MsgAbort(Td("Lancement annulé"));
  if (QueryValue("SELECT QUA_ID FROM TBLqualite WHERE QUA_CDL_IDCO=%d", {launch}).empty()) {
    MsgOk(Td("Aucune saisie qualité sur ce lancement"));
    return;
  }
  OFModalScreens()(
      "FRMqual_saisie", Format("Modal=True;Visible=False;Filter=QUA_CDL_IDCO=%d;From=LCT;CdlIDLct=%d;EtatOF=%d;ScmID=%d;",
                               {launch, launch, IntField(TBLligcomde, "CDL_ETATOF"), PAR_I["SOF_REC"]}));
}

void TFRMof::RefreshOf() {
  if (TBLligcomde->State == dsBrowse) TBLligcomde->Refresh();
  RefreshStructure();
}

void TFRMof::LaunchClick() {
  PostOf();
  LaunchOF(OfId());
  RefreshOf();
}

void TFRMof::ReceiptClick() {
  PostOf();
  const int64_t of = OfId();
  CheckOFReceivable(of);
  if (!OrderServices().CheckRestriction(PAR_I["SOF_REC"], IntField(TBLligcomde, "CDL_ART_ID"), "ART")) return;
  const int64_t launch = ChooseReceiptLaunch(of, PGC1->ActivePage() == TBS4, IntField(TBLlance, "CDL_ID"));
  ReceiveOFFromScreen(of, launch);
  RefreshOf();
}

void TFRMof::DeleteLaunch() {
  if (DeleteOFLaunch(OfId(), IntField(TBLlance, "CDL_ID"))) RefreshOf();
}

void TFRMof::BindCoProducts() {
  TBLcoprod->AfterInsert = [this](TKwCustomQuery* Q) { InitCoProduct(*Q, *TBLligcomde); };
  DLKcdl_art_id2->OpenParams = "AppelF4=X;ArtType=ACH|FAB";
  DLKcdl_art_id2->OnAfterF4 = [this](TObject*) {
    if (!InEditModes(TBLcoprod->State)) return;
    const int64_t art = IntField(TBLcoprod, "CDL_ART_ID");
    TOFScreenHooks& hooks = OFScreenHooks();
    if (art != 0 && hooks.CheckArticleCompany && !hooks.CheckArticleCompany("ART", art, PAR_I["MV_ETAB_USR"])) {
      TBLcoprod->Cancel();
      Abort();
    }
    ApplyCoProductArticle(*TBLcoprod, *TBLligcomde);
  };
  TBLcoprod->BeforePost = [this](TKwCustomQuery* Q) {
    FCoProductBefore =
        Q->Inserting() ? 0 : QueryFloat("SELECT CDL_QTCOM FROM TBLligcomde WHERE CDL_ID=%d", {FieldInt(*Q, "CDL_ID")});
  };
  TBLcoprod->AfterPost = [this](TKwCustomQuery* Q) {
    const int64_t id = FieldInt(*Q, "CDL_ID") != 0 ? FieldInt(*Q, "CDL_ID") : static_cast<int64_t>(Q->LastPostID);
    CoProductChanged(OfId(), id, Q->Field("CDL_QTCOM")->GetAsDouble() - FCoProductBefore);
    TBLligcomde->Refresh();
  };
  TBLcoprod->BeforeDelete = [this](TKwCustomQuery* Q) {
    CheckCoProductDeletable(FieldInt(*Q, "CDL_ID"));
    FCoProductBefore = Q->Field("CDL_QTCOM")->GetAsDouble();
    FCoProductArticle = Q->Field("CDL_ART_CODE")->GetAsString();
    FCoProductOf = OfId();
  };
  TBLcoprod->AfterDelete = [this](TKwCustomQuery*) {
    if (!MvLinkActive || !OFLineExports().Production || FCoProductBefore == 0) return;
    TRows of(SqlFormat("SELECT CDL_CODE, CDL_DATNEG, LJ1.SOC_CODE FROM TBLligcomde LEFT JOIN TBLsociete AS LJ1 ON "
                       "LJ1.SOC_ID=CDL_SOC_ID WHERE CDL_ID=%d",
                       {FCoProductOf}, SessionEngine));
    if (of.Count() == 0) return;
    OFLineExports().Production(of.Text(0, "CDL_CODE"), FCoProductArticle, of.Text(0, "SOC_CODE"), -FCoProductBefore,
                               YmdToDate(of.Text(0, "CDL_DATNEG")));
  };
}

void TFRMof::AddComponent() {
  CheckComponentAdd(!OFAlreadySaved());
  const int64_t of = OfId();
  if (EditComponent(Format("Modal=True;Visible=False;Mode=ADD;Filter=CDL_ID=%d;CdlID=%d;AffID=%d",
                            {of, of, IntField(TBLligcomde, "CDL_ART_IDAFF")})))
    TBLcompo->Refresh();
}

void TFRMof::ChangeComponent() {
  const int64_t line = IntField(TBLcompo, "CDL_ID");
  CheckComponentChange(line);
  if (EditComponent(Format("Modal=True;Visible=False;Mode=MOD;Filter=CDL_ID=%d;CdlID=%d;AffID=%d",
                            {line, line, IntField(TBLligcomde, "CDL_ART_IDAFF")})))
    TBLcompo->Refresh();
}

void TFRMof::DeleteComponent() {
  if (!OFAlreadySaved()) return;
  if (DeleteOFComponent(IntField(TBLcompo, "CDL_ID"))) TBLcompo->Refresh();
}

void TFRMof::RefreshCaller() {
  if (FTabRefresh == 0) return;
  auto* table = dynamic_cast<TKwTable*>(FormParamObject(FTabRefresh));
  if (!table || table == TBLligcomde || table->State != dsBrowse) return;
  try {
    table->Refresh();
  } catch (const std::exception& e) {
    // The caller's refresh never makes a post or a deletion fail.
    Logger()->LogException("FRMof.TabRefresh", e);
  }
}

void TFRMof::RefreshStructure() {
  for (TKwTable* t : {TBLcompo, TBLlance, TBLligof, TBLcoprod})
    if (t && t->Active && t->State == dsBrowse) t->Refresh();
}

std::string TFRMof::ComponentIcon(int64_t ComponentId) {
  if (ComponentId == 0) return "";
  TRows r(SqlFormat("SELECT CDL_SCM_ID, CDL_QTLIV FROM TBLligcomde WHERE CDL_ID=%d", {ComponentId}, SessionEngine));
  if (r.Count() == 0) return "";
  const int64_t scm = r.Int(0, "CDL_SCM_ID");
  const bool tool = scm == PAR_I["SOF_OUT"], service = scm == PAR_I["SOF_ACS"];
  return OFComponentIcon(tool, service, r.Text(0, "CDL_QTLIV"),
                         tool || service ? 0 : CalcComponentConsumption(ComponentId));
}

void TFRMof::ApplySupplyTypeLayout() {
  const std::string supply = EnumCode(ENUtypappro(), IntField(TBLligcomde, "CDL_TYPAPPRO"));
  const bool closed = EnumCode(ENUetatligof(), IntField(TBLligcomde, "CDL_ETATOF")) == "S";
  for (TControl* c : std::initializer_list<TControl*>{DLKcdl_gat_id, DEDgat_indice, DLKcdl_not_id})
    SetShown(c, supply != "OAF");
  Lock(DEDcdl_qtcom, supply == "DEC" || closed);
  Lock(DLKcdl_uni_idco, supply == "DEC" || closed);
}

void TFRMof::ScrollRules() {
  if (!FReady) return;
  TKwCustomQuery* of = TBLligcomde;
  TOFScreenFacts f;
  f.State = EnumCode(ENUetatligof(), IntField(of, "CDL_ETATOF"));
  f.Supply = EnumCode(ENUtypappro(), IntField(of, "CDL_TYPAPPRO"));
  f.PartnerLine = IntField(of, "CDL_CDL_MID");
  f.Company = HasRow(of) ? IntField(of, "CDL_SOC_ID") : 1;
  f.CompanyCode = TextField(of, "CDL_SOC_CODE");
  f.Option = HasRow(of) && of->Field("CDL_OPTION")->GetAsBoolean();
  f.MultiDim = IntField(of, "CDL_MDM_ID") != 0;
  f.SplitCost = HasRow(of) && of->Field("CDL_RPXP")->GetAsBoolean();
  f.MultiDimLabel = !Trim(TextField(of, "CDL_MDM_IMPDESI")).empty();
  f.Inserting = !OFAlreadySaved();
  f.OriginOf = IntField(of, "CDL_CDL_IDOFORI");
  f.CaptionFormat = ParamString("Caption");
  f.CodeField = ParamString("Code");
  if (!f.CodeField.empty() && HasRow(of) && of->FieldByName(f.CodeField))
    f.CodeValue = of->FieldByName(f.CodeField)->GetAsString();
  f.FormCaption = FFormCaption;
  ApplyLayout(OFScreenLayout(f));
  if (FLayout->OriginLinkVisible)
    EDIcodeofori->SetText(QueryValue("SELECT CDL_CODE FROM TBLligcomde WHERE CDL_ID=%d", {f.OriginOf}));
  if (PGC1->ActivePage() == TBSplan) LoadPlanSimulation();
}

void TFRMof::ApplyLayout(const TOFScreenLayout& L) {
  *FLayout = L;
  const bool readOnly = ParamBoolean("ReadOnly");
  for (TControl* c : std::initializer_list<TControl*>{BTNlct, BTNrcpt, DEDcdl_qtcom, DLKcdl_uni_idco, DLKcdl_col_id,
                                                      DLKcdl_art_idaff, DEDofl_nbpst, DEDcdl_datneg, DCBcdl_ofpause})
    Enable(c, L.Editing);
  for (TControl* c : std::initializer_list<TControl*>{BTNaddcompo, BTNmodcompo, BTNdelcompo, BTNaddtemps})
    Enable(c, L.Editing && !readOnly);
  TBLcoprod->SetReadOnly(L.ReadOnlyLines);
  TBLligof->SetReadOnly(L.ReadOnlyLines);
  Enable(DEDcdl_codeori, L.OriginEnabled);
  SetShown(DLKcdl_art_codeof, L.DismantledVisible);
  SetShown(DLKcdl_not_idof, L.DismantledVisible);
  Enable(DLKcdl_art_codeof, L.DismantledEnabled);
  Enable(DLKcdl_not_idof, L.DismantledEnabled);
  Enable(DLKcdl_gat_id, L.RoutingEnabled);
  if (DENcdl_etatof->ListItems() != L.StateItems) {
    DENcdl_etatof->SetListItems(L.StateItems);
    // The row's state shown again among the states now offered.
    DENcdl_etatof->DataChange(DENcdl_etatof->Field());
  }
  Lock(DENcdl_etatof, L.StateLocked);
  Enable(BTNimprime, L.PrintEnabled);
  SetShown(BTNrecalcbes, L.RecalcVisible);
  for (TControl* c : std::initializer_list<TControl*>{DLKcdl_gat_id, DEDgat_indice, DLKcdl_not_id})
    SetShown(c, L.RoutingVisible);
  Lock(DEDcdl_qtcom, L.QuantityLocked);
  Lock(DLKcdl_uni_idco, L.QuantityLocked);
  SetShown(BTNoption, L.OptionVisible);
  SetShown(BTNmultidim, L.MultiDimVisible);
  SetCaption(L.Caption);
  Lock(DLKcdl_not_id, L.NomenclatureLocked);
  Lock(DLKcdl_tie_code, L.ThirdPartyLocked);
  SetShown(DEDcdl_ppx, L.SplitCostVisible);
  SetShown(DLKcdl_mdm_impdesi, L.MultiDimLabelVisible);
  SetShown(EDIcodeofori, L.OriginLinkVisible);
  SetShown(BTNdellien, L.OriginLinkVisible);
}

void TFRMof::LoadPlanSimulation() {
  if (!FReady || !PlanBoard) return;
  const int64_t of = IntField(TBLligcomde, "CDL_CDL_IDOF");
  if (of == FPlanOf) return;
  FPlanOf = of;
  const int64_t simulation =
      of == 0 ? 0
              : QueryInt("SELECT PCG_PCT_ID FROM TBLplancharge WHERE PCG_CDL_IDOF=%d ORDER BY PCG_PCT_ID DESC LIMIT 1",
                         {of});
  if (of == 0 || simulation == 0 || !OFScreenHooks().DescribePlanCharges) {
    PlanBoard->SetVisible(false);
    return;
  }
  PlanBoard->Clear();
  OFScreenHooks().DescribePlanCharges(*PlanBoard, of);
  PlanBoard->SetVisible(true);
}

void TFRMof::LayoutCustomFields() {
  BTNreportof->SetVisible(false);
  TRows rows(SqlFormat("SELECT CPP_CHAMP, CPP_DESI1, CPP_LIGN, CPP_COLO,CPP_REPORT FROM TBLchamppar WHERE "
                       "CPP_OPTABLE=%d AND CPP_VISIBLE=%s ORDER BY CPP_LIGN, CPP_COLO",
                       {ENUoptable()->GetIntVal("OF"), std::string("X")}, SessionEngine));
  std::vector<TOFCustomFieldRow> in;
  for (int i = 0; i < rows.Count(); ++i)
    in.push_back({rows.Text(i, "CPP_CHAMP"), rows.Text(i, "CPP_DESI1"), rows.Text(i, "CPP_REPORT")});
  const TOFCustomFields fields = OFCustomFields(in);
  BTNreportof->SetVisible(fields.CopyVisible);
  for (const auto& [column, caption] : fields.Captions) {
    auto* edit = dynamic_cast<TKwDbEdit*>(FindComponent("DED" + LowerCase(column)));
    if (!edit) continue;
    edit->SetCaption(caption);
    edit->SetCaptionPos(cpLeft);
    edit->SetVisible(true);
  }
}
