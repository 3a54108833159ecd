// The work centres screen's class: the centre list and its dependent
// controls, the operators, the operations in progress and their move, the
// machine calendar generation, and the buttons of the routines that the
// areas above install.
#include "MVProd/articles/UFRMposte.h"

#include <iterator>

#include "MVProd/articles/MvEnumChoices.h"
#include "MVProd/articles/MvRoutingLines.h"
#include "MVProd/articles/MvWorkCentres.h"
#include "MVProd/articles/UCODart.h"
#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvConvert.h"
#include "MVProd/shell/MvDialogs.h"
#include "MVProd/shell/MvListTools.h"
#include "MVProd/shell/MvRefChecks.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwComboBox.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/foundation/KwTranslate.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUtypappro();

namespace {

struct TFRMposteRegistrar {
  TFRMposteRegistrar() {
    RegisterClasses({&TPopupMenu::StaticClass(), &TMenuItem::StaticClass(), &TCheckBox::StaticClass()});
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMposte::StaticClass());
  }
} FRMposteRegistrar;

// ENUtypresgam, ENUpstregr, ENUpsttypchg and ENUuniliggam.
const TEnumChoice kTypRes[] = {{1, "Machine"}, {2, "Main d'oeuvre"}};
const TEnumChoice kRegr[] = {{1, "Composant"}, {2, "Opérateur"}, {4, "Origine besoin"}};
const TEnumChoice kTypChg[] = {{1, "Charge en temps"}, {2, "Charge en cycle"}};
const TEnumChoice kUnits[] = {
    {1, "Heures Centièmes"}, {2, "Heures Minutes"}, {4, "Minutes"}, {8, "Secondes"}};
constexpr int kCycle = 2, kComponent = 1;
// The OF states "D", "L", "R", "A" and "P" of ENUetatligof.
constexpr int kOpenStates = 1 + 2 + 4 + 64 + 128;

void EnableCentreButton(TKwButton* Button, bool Installed) {
  if (Button) Button->SetEnabled(Installed);
}

}  // namespace

TAV_DEFINE_COMPONENT(TFRMposte, TKwBaseForm, m) {
  m.Field("TBLposte", &TFRMposte::TBLposte);
  m.Field("TBLligof", &TFRMposte::TBLligof);
  m.Field("TBLcolpst", &TFRMposte::TBLcolpst);
  m.Field("TBLcalamachj", &TFRMposte::TBLcalamachj);
  m.Field("TBLchgpst", &TFRMposte::TBLchgpst);
  m.Field("TBLcadence", &TFRMposte::TBLcadence);
  m.Field("PGC1", &TFRMposte::PGC1);
  m.Field("TABliste", &TFRMposte::TABliste);
  m.Field("TABencours", &TFRMposte::TABencours);
  m.Field("TABoperateurs", &TFRMposte::TABoperateurs);
  m.Field("TABrenseig", &TFRMposte::TABrenseig);
  m.Field("TABcalendrier", &TFRMposte::TABcalendrier);
  m.Field("TABcadence", &TFRMposte::TABcadence);
  m.Field("TABdebug", &TFRMposte::TABdebug);
  m.Field("DBR1", &TFRMposte::DBR1);
  m.Field("DBR2", &TFRMposte::DBR2);
  m.Field("DBR3", &TFRMposte::DBR3);
  m.Field("DBR4", &TFRMposte::DBR4);
  m.Field("DBRcmj", &TFRMposte::DBRcmj);
  m.Field("DBRcad", &TFRMposte::DBRcad);
  m.Field("EDTsearch", &TFRMposte::EDTsearch);
  m.Field("CHKinact", &TFRMposte::CHKinact);
  m.Field("CBXtypres", &TFRMposte::CBXtypres);
  m.Field("CBXregr", &TFRMposte::CBXregr);
  m.Field("CBXtypchg", &TFRMposte::CBXtypchg);
  m.Field("CBXunitpscyc", &TFRMposte::CBXunitpscyc);
  m.Field("LABcapa", &TFRMposte::LABcapa);
  m.Field("LABtpscycle", &TFRMposte::LABtpscycle);
  m.Field("LABfic", &TFRMposte::LABfic);
  m.Field("DBEcapa", &TFRMposte::DBEcapa);
  m.Field("DBEtpscycle", &TFRMposte::DBEtpscycle);
  m.Field("DLKfic", &TFRMposte::DLKfic);
  m.Field("PANcouleur", &TFRMposte::PANcouleur);
  m.Field("PANrsg", &TFRMposte::PANrsg);
  m.Field("BTNcalcul", &TFRMposte::BTNcalcul);
  m.Field("BTNmajoper", &TFRMposte::BTNmajoper);
  m.Field("BTNchgposte", &TFRMposte::BTNchgposte);
  m.Field("BTNrecharger", &TFRMposte::BTNrecharger);
  m.Field("BTNimportcad", &TFRMposte::BTNimportcad);
  m.Field("BTNmajcad", &TFRMposte::BTNmajcad);
  m.Field("BTNgraph", &TFRMposte::BTNgraph);
  m.Field("BTNgraphmulti", &TFRMposte::BTNgraphmulti);
  m.Field("LABprogress", &TFRMposte::LABprogress);
  m.Field("PMliste", &TFRMposte::PMliste);
  m.Field("PMmaj", &TFRMposte::PMmaj);
  m.Field("PANgencmj", &TFRMposte::PANgencmj);
  m.Field("EDTdate1", &TFRMposte::EDTdate1);
  m.Field("EDTdate2", &TFRMposte::EDTdate2);
  m.Field("CHKpurge", &TFRMposte::CHKpurge);
  m.Field("CBXhjo", &TFRMposte::CBXhjo);
  m.Field("PANmajoflpst", &TFRMposte::PANmajoflpst);
  m.Field("CBXpst1", &TFRMposte::CBXpst1);
  m.Field("LABfiltreop", &TFRMposte::LABfiltreop);
  m.Field("PANmajofcad", &TFRMposte::PANmajofcad);
  m.Field("EDTcaddate1", &TFRMposte::EDTcaddate1);
  m.Field("EDTcadtime1", &TFRMposte::EDTcadtime1);
  m.Field("EDTcaddate2", &TFRMposte::EDTcaddate2);
  m.Field("EDTcadtime2", &TFRMposte::EDTcadtime2);
  m.Field("CBXcadof", &TFRMposte::CBXcadof);
  m.Field("CBXcadop", &TFRMposte::CBXcadop);
  m.Method("FRMposteDataInit", &TFRMposte::FRMposteDataInit);
  m.Method("FRMposteCreate", &TFRMposte::FRMposteCreate);
  m.Method("CHKinactClick", &TFRMposte::CHKinactClick);
  m.Method("CBXtypresChange", &TFRMposte::CBXtypresChange);
  m.Method("CBXregrChange", &TFRMposte::CBXregrChange);
  m.Method("CBXtypchgChange", &TFRMposte::CBXtypchgChange);
  m.Method("CBXunitpscycChange", &TFRMposte::CBXunitpscycChange);
  m.Method("BTNcouleurClick", &TFRMposte::BTNcouleurClick);
  m.Method("MNIcasemploiClick", &TFRMposte::MNIcasemploiClick);
  m.Method("DBR3DblClick", &TFRMposte::DBR3DblClick);
  m.Method("BTNmajoperClick", &TFRMposte::BTNmajoperClick);
  m.Method("MNIdeceposteClick", &TFRMposte::MNIdeceposteClick);
  m.Method("MNItousClick", &TFRMposte::MNItousClick);
  m.Method("BTNchgposteClick", &TFRMposte::BTNchgposteClick);
  m.Method("BTNselopClick", &TFRMposte::BTNselopClick);
  m.Method("BTNrechargerClick", &TFRMposte::BTNrechargerClick);
  m.Method("BTNgenerationClick", &TFRMposte::BTNgenerationClick);
  m.Method("BTNimportcadClick", &TFRMposte::BTNimportcadClick);
  m.Method("BTNmajcadClick", &TFRMposte::BTNmajcadClick);
  m.Method("BTNgraphClick", &TFRMposte::BTNgraphClick);
  m.Method("BTNgraphmultiClick", &TFRMposte::BTNgraphmultiClick);
  m.Method("BTNcalculClick", &TFRMposte::BTNcalculClick);
  m.Method("CBXcadofChange", &TFRMposte::CBXcadofChange);
  m.Method("BTNcadopClick", &TFRMposte::BTNcadopClick);
  m.Method("BTNdialogOkClick", &TFRMposte::BTNdialogOkClick);
  m.Method("BTNdialogCancelClick", &TFRMposte::BTNdialogCancelClick);
}

int32_t TFRMposte::CentreId() {
  return TBLposte->Active && TBLposte->GetReccount() > 0 ? static_cast<int32_t>(FieldInt(*TBLposte, "PST_ID"))
                                                         : 0;
}

void TFRMposte::FRMposteDataInit(TObject*) {
  // The open operations of the centre: the OF movement code looked up, the
  // finished and settled ones left out.
  TBLligof->SetFilterExpr(SqlFormat("LJ1.CDL_SCM_ID=%d AND LJ1.CDL_ETATOF<>16 AND LJ1.CDL_ETATOF<>8",
                                    {static_cast<int64_t>(PAR_I["SOF_TET"])}, SessionEngine)
                              .Str());
  TBLposte->SetWhereFilterManager(SqlFormat("PST_ACTIF=%s", {std::string("X")}, SessionEngine).Str());
}

void TFRMposte::FRMposteCreate(TObject*) {
  if (Today == 0) Today = Date();
  FillEnumChoices(*CBXtypres, kTypRes);
  FillEnumChoices(*CBXregr, kRegr);
  FillEnumChoices(*CBXtypchg, kTypChg);
  FillEnumChoices(*CBXunitpscyc, kUnits);
  DBR1->SetColDef(
      "#7~0~Code~90~PST_CODE~~~~~Libellé~200~PST_DESI~~~~~Horaires~70~PST_HGR_CODE~~~~~Ressource~60~PST_"
      "TYPRES~~~~~"
      "Pôle~70~PST_POP_CODE~~~~~Rubrique~80~PST_ART_CODERUB~~~~~Famille TH~80~PST_FTH_CODE~~~~~"
      "Type charge~70~PST_TYPCHG~~~~~Capa / cycle~70~PST_CAPACYCLE~~~~~Tps/cycle~70~PST_TPSCYCLE~~~~~"
      "Unité Tps / Cyc~80~PST_UNITPSCYC~~~~");
  DBR3->SetColDef(
      "#7~0~N° OF~90~OFL_CODE~~~~~Date au plus tôt~90~OFL_DATTOT~~~~~N° OP~50~OFL_OPER~~~~~"
      "Opérateur~70~OFL_COL_CODE~~~~~Qt de l'OF~70~OFL_QTCOM~~~~~Qt reçue~70~OFL_QTREC~~~~~"
      "Qt rebut~70~OFL_QTREB~~~~~Qt au poste~70~OFL_QTPOSTE~~~~~Temps prevu~70~OFL_TPPREV~~~~~"
      "Temps passé~70~OFL_TPPASS~~~~~Affaire~80~OFL_ART_CODEAFF~~~~~Libellé "
      "affaire~150~OFL_ART_DESI1AFF~~~~");
  DBR2->SetColDef(
      "#7~0~Ordre~50~CPS_ORDRE~~~~~Opérateur~90~CPS_COL_CODE~~~~~Nom~150~CPS_COL_NOM~~~~~"
      "Prénom~150~CPS_COL_PRENOM~~~~");
  DBRcmj->SetColDef(
      "#7~0~Date~90~CMJ_DATE~~~~~N° poste~60~CMJ_NUMPST~~~~~Hor. jour.~70~CMJ_HJO_CODE~~~~~"
      "Nb Pers.~60~CMJ_NBPERS~~~~~Tps/cycle~70~CMJ_TPSCYCLE~~~~");
  DBRcad->SetColDef(
      "#7~0~Horodatage~130~CAD_HORODAT~~~~~OF~90~CAD_CDL_CODEOF~~~~~Comptage~70~CAD_COMPTAGE~~~~~"
      "Nb empreinte~70~CAD_NBEMP~~~~");
  DBR4->SetColDef(
      "#7~0~ID~50~CHP_ID~~~~~N° poste~60~CHP_NUMPST~~~~~Date/heure de début~130~CHP_DATDEBC~~~~~"
      "Date/heure de fin~130~CHP_DATFINC~~~~~Capacité~70~CHP_CAPA~~~~~Charge~70~CHP_CHGE~~~~");
  DBR1->SetPopupMenu(PMliste);
  if (auto* family = dynamic_cast<TKwDbLookup*>(FindComponent("DLKfth")))
    family->OpenParams = "From=FRMposte";
  if (auto* rubric = dynamic_cast<TKwDbLookup*>(FindComponent("DLKrub")))
    rubric->OpenParams = "Filter=ART_TYPE=256;TypeArticle=RUB";

  const TWorkCentreHooks& hooks = WorkCentreHooks();
  EnableCentreButton(BTNcalcul, static_cast<bool>(hooks.LoadPostCapacity));
  EnableCentreButton(BTNmajoper, static_cast<bool>(hooks.AssignPostOperators));
  EnableCentreButton(BTNchgposte, static_cast<bool>(hooks.UpdateCycleTimes));
  EnableCentreButton(BTNrecharger, hooks.CreatRSDFromPST && hooks.BuildCostingScreenSql);
  EnableCentreButton(BTNimportcad, static_cast<bool>(hooks.ImportCadenceFiles));
  EnableCentreButton(BTNmajcad, static_cast<bool>(hooks.AssignCadenceToOperation));
  EnableCentreButton(BTNgraph, KwFrmManager->FindFormClass("TFRMhistocad") != nullptr);
  EnableCentreButton(BTNgraphmulti, KwFrmManager->FindFormClass("TFRMhistocad") != nullptr);

  TBLposte->AfterScroll = [this](TKwCustomQuery*) { Scrolled(); };
  TBLposte->AfterCancel = [this](TKwCustomQuery*) { Scrolled(); };
  TBLposte->AfterInsert = [this](TKwCustomQuery* Q) {
    const std::string group = PAR_S["DEFAULT_HGR_CODE"];
    if (!group.empty())
      Q->Field("PST_HGR_ID")
          ->SetAsInteger(QueryId("SELECT HGR_ID FROM TBLhorgroup WHERE HGR_CODE=%s", {group}));
    Q->Field("PST_ACTIF")->SetAsString("X");
    if (Q->State == dsInsert) Q->Field("PST_NOMBRE")->SetAsDouble(1);
    Scrolled();
  };
  TBLposte->BeforePost = [](TKwCustomQuery* Q) {
    Q->Field("PST_TPSCYCLEHC")
        ->SetAsDouble(ConvTimeUnit(Q->Field("PST_TPSCYCLE")->GetAsDouble(),
                                   TimeUnitCode(FieldInt(*Q, "PST_UNITPSCYC"))));
  };
  TBLposte->BeforeDelete = [](TKwCustomQuery* Q) {
    if (!CheckRecordUsed(*Q, "")) MsgAbort("Suppression refusée: élément utilisé");
  };
  TBLcalamachj->BeforePost = [](TKwCustomQuery* Q) {
    Q->Field("CMJ_TPSCYCLEHC")
        ->SetAsDouble(ConvTimeUnit(Q->Field("CMJ_TPSCYCLE")->GetAsDouble(),
                                   TimeUnitCode(FieldInt(*Q, "CMJ_UNITPSCYC"))));
  };
  TBLcolpst->AfterInsert = [this](TKwCustomQuery* Q) {
    const int32_t centre = CentreId();
    Q->Field("CPS_PST_ID")->SetAsInteger(centre);
    Q->Field("CPS_ORDRE")
        ->SetAsInteger(QueryInt("SELECT MAX(CPS_ORDRE) FROM TBLcolpst WHERE CPS_PST_ID=%d", {centre}) + 1);
  };

  FSearchExpr = BuildGridSearchExpr(*DBR1, *TBLposte);
  EDTsearch->SetHint(
      "Filtrage dynamique sur la liste, recherche sur toutes les colonnes des valeurs contenant cette donnée "
      "[Ctrl+F].\n Le '+' vous permet de recherche sur plusieurs valeurs (= 'ET').");
  EDTsearch->OnChange = [this](TObject*) { ApplyGridSearch(*EDTsearch, *TBLposte, FSearchExpr); };
  FReady = true;
  Scrolled();
  PGC1->SetActivePage(TABliste);
}

void TFRMposte::Scrolled() {
  if (!FReady || !TBLposte->Active) return;
  const bool any = TBLposte->GetReccount() > 0 || InEditModes(TBLposte->State);
  PANcouleur->SetColor(any ? static_cast<TColor>(FieldInt(*TBLposte, "PST_COULEUR")) : clBtnFace);
  const bool cycle = any && FieldInt(*TBLposte, "PST_TYPCHG") == kCycle;
  for (TControl* c : {static_cast<TControl*>(LABcapa), static_cast<TControl*>(LABtpscycle), DBEcapa,
                      DBEtpscycle, static_cast<TControl*>(CBXunitpscyc)})
    if (c) c->SetVisible(cycle);
  TABcalendrier->SetTabVisible(cycle);
  const bool component = any && FieldInt(*TBLposte, "PST_PSTREGR") == kComponent;
  for (TControl* c : {static_cast<TControl*>(LABfic), DLKfic})
    if (c) c->SetVisible(component);
  FShowing = true;
  ShowEnumChoice(*CBXtypres, kTypRes, any ? FieldInt(*TBLposte, "PST_TYPRES") : 0);
  ShowEnumChoice(*CBXregr, kRegr, any ? FieldInt(*TBLposte, "PST_PSTREGR") : 0);
  ShowEnumChoice(*CBXtypchg, kTypChg, any ? FieldInt(*TBLposte, "PST_TYPCHG") : 0);
  ShowEnumChoice(*CBXunitpscyc, kUnits, any ? FieldInt(*TBLposte, "PST_UNITPSCYC") : 0);
  FShowing = false;
}

void TFRMposte::CHKinactClick(TObject*) {
  TBLposte->SetWhereFilterManager(CHKinact->Checked()
                                      ? std::string()
                                      : SqlFormat("PST_ACTIF=%s", {std::string("X")}, SessionEngine).Str());
  TBLposte->Refresh();
}

void TFRMposte::CBXtypresChange(TObject*) {
  if (!FShowing) StoreEnumChoice(*CBXtypres, kTypRes, *TBLposte, "PST_TYPRES");
}
void TFRMposte::CBXregrChange(TObject*) {
  if (FShowing) return;
  StoreEnumChoice(*CBXregr, kRegr, *TBLposte, "PST_PSTREGR");
  Scrolled();
}
void TFRMposte::CBXtypchgChange(TObject*) {
  if (FShowing) return;
  StoreEnumChoice(*CBXtypchg, kTypChg, *TBLposte, "PST_TYPCHG");
  Scrolled();
}
void TFRMposte::CBXunitpscycChange(TObject*) {
  if (!FShowing) StoreEnumChoice(*CBXunitpscyc, kUnits, *TBLposte, "PST_UNITPSCYC");
}

void TFRMposte::BTNcouleurClick(TObject*) {
  if (CentreId() == 0 && !InEditModes(TBLposte->State)) return;
  uint32_t color = static_cast<uint32_t>(FieldInt(*TBLposte, "PST_COULEUR"));
  if (!SelectColor(color)) return;
  if (!InEditModes(TBLposte->State) && !TBLposte->Edit()) return;
  TBLposte->Field("PST_COULEUR")->SetAsInteger(static_cast<int32_t>(color));
  PANcouleur->SetColor(static_cast<TColor>(color));
}

void TFRMposte::MNIcasemploiClick(TObject*) {
  const int32_t centre = CentreId();
  if (centre == 0) return;
  OpenArticleForm("FRMliggampar", Format("Modal=true;Filter=GAL_PST_ID=%d;Titre=Cas d'emplois du poste %s",
                                         {centre, ParamValue(TBLposte->Field("PST_CODE")->GetAsString())}));
}

void TFRMposte::DBR3DblClick(TObject*) {
  if (!TBLligof->Active || TBLligof->GetReccount() == 0) return;
  OpenArticleForm("FRMof",
                  Format("Modal=True;ReadOnly=X;Filter=CDL_ID=%d", {FieldInt(*TBLligof, "OFL_CDL_IDOF")}));
}

void TFRMposte::BTNmajoperClick(TObject*) {
  if (PMmaj) PMmaj->Popup(0, 0);
}

void TFRMposte::MNIdeceposteClick(TObject*) {
  UpdateOperators(SqlFormat("OFL_PST_ID=%d", {CentreId()}, SessionEngine).Str(), "de ce poste");
}

void TFRMposte::MNItousClick(TObject*) {
  UpdateOperators(std::string(), "de tous les postes");
}

void TFRMposte::UpdateOperators(const std::string& Condition, const std::string& Scope) {
  if (!WorkCentreHooks().AssignPostOperators) return;
  if (MsgYesNo("ATTENTION, vous allez modifier les opérateurs tous les OF\r\n" + Scope +
               "\r\n Confirmez-vous ce traitement?"))
    return;
  PushCursor(crHourGlass);
  try {
    WorkCentreHooks().AssignPostOperators(Condition);
  } catch (...) {
    PopCursor();
    throw;
  }
  PopCursor();
  TBLligof->Refresh();
}

int TFRMposte::RunDialog(TKwPanel* Panel, const std::string& Caption) {
  TForm* window = ShowWaitForm(Caption, Panel);
  int result = mrNone;
  try {
    result = window->ShowModal();
  } catch (...) {
    HideWaitForm(window);
    throw;
  }
  HideWaitForm(window);
  return result;
}

void TFRMposte::BTNdialogOkClick(TObject* Sender) {
  if (auto* c = dynamic_cast<TControl*>(Sender))
    if (TForm* f = GetParentForm(c)) f->SetModalResult(1);
}

void TFRMposte::BTNdialogCancelClick(TObject* Sender) {
  if (auto* c = dynamic_cast<TControl*>(Sender))
    if (TForm* f = GetParentForm(c)) f->SetModalResult(2);
}

void TFRMposte::BTNchgposteClick(TObject*) {
  const int32_t centre = CentreId();
  if (centre == 0 || !WorkCentreHooks().UpdateCycleTimes) return;
  FSelection.clear();
  LABfiltreop->SetVisible(false);
  // The other centres, by code.
  std::vector<int32_t> targets;
  CBXpst1->Items()->Clear();
  auto rows = QueryExec(
      SqlFormat("SELECT PST_ID, PST_CODE, PST_DESI FROM TBLposte WHERE PST_ID<>%d ORDER BY PST_CODE",
                {centre}, SessionEngine));
  for (int r = 0; r < rows->RowCount; ++r) {
    targets.push_back(static_cast<int32_t>(StrToInt64Def(rows->GetValues(0, r), 0)));
    CBXpst1->Items()->Add(rows->GetValues(1, r) + " " + rows->GetValues(2, r));
  }
  CBXpst1->SetItemIndex(-1);
  if (RunDialog(PANmajoflpst, Format("Chgt %s par:", {TBLposte->Field("PST_CODE")->GetAsString()})) != 1)
    return;
  const int index = CBXpst1->ItemIndex();
  if (index < 0 || static_cast<size_t>(index) >= targets.size()) return;
  TSqlText condition = SqlFormat("OFL_PST_ID=%d", {centre}, SessionEngine);
  if (!FSelection.empty()) {
    // The selection is the first column of an id query: whole numbers only.
    std::vector<TSqlText> ids;
    for (size_t b = 0; b <= FSelection.size();) {
      const size_t e = std::min(FSelection.find(',', b), FSelection.size());
      ids.push_back(SqlFormat("%d", {StrToInt64Def(FSelection.substr(b, e - b), 0)}, SessionEngine));
      b = e + 1;
    }
    condition += SqlFormat(" AND OFL_ID IN(%s)", {SqlJoin(ids, ",")}, SessionEngine);
  }
  WorkCentreHooks().UpdateCycleTimes(condition.Str(), targets[static_cast<size_t>(index)]);
  TBLposte->Refresh();
  TBLligof->Refresh();
}

void TFRMposte::BTNselopClick(TObject*) {
  OpenArticleForm("FRMchoixligof",
                  Format("Filter=(OFL_CDL_ETATOF & %d)>0 AND OFL_PST_ID=%d;SelMlt=X;Modal=True;"
                         "Visible=True;",
                         {kOpenStates, CentreId()}));
  const int64_t bit = UserSelectionBit;
  if (bit == 0) return;
  FSelection = QueryList("SELECT OFL_ID FROM TBlligof WHERE (OFL_SELUSR & %d) > 0 ORDER BY OFL_ID", {bit});
  LABfiltreop->SetVisible(!FSelection.empty());
  QueryExec(SqlFormat("UPDATE TBlligof SET OFL_SELUSR=(OFL_SELUSR & ~%d) WHERE (OFL_SELUSR & %d)>0",
                      {bit, bit}, SessionEngine));
}

void TFRMposte::BTNrechargerClick(TObject*) {
  const TWorkCentreHooks& hooks = WorkCentreHooks();
  const int32_t centre = CentreId();
  if (centre == 0 || !hooks.CreatRSDFromPST || !hooks.BuildCostingScreenSql) return;
  hooks.CreatRSDFromPST(centre);
  hooks.BuildCostingScreenSql(PANrsg, "PST", centre);
  PANrsg->Invalidate();
}

void TFRMposte::BTNgenerationClick(TObject*) {
  const int32_t centre = CentreId();
  if (centre == 0) return;
  CheckCalendarGeneration(centre);
  // The day timetables of the centre's calendar of this year.
  int year = 0, month = 0, day = 0;
  DecodeDate(Today, year, month, day);
  const int32_t group = static_cast<int32_t>(FieldInt(*TBLposte, "PST_HGR_ID"));
  const int32_t yearRow =
      QueryId("SELECT HAN_ID FROM TBLhoran WHERE HAN_HGR_ID=%d AND HAN_ANNEE=%d", {group, year});
  std::vector<int32_t> timetables{0};
  CBXhjo->Items()->Clear();
  CBXhjo->Items()->Add("");
  auto rows = QueryExec(
      SqlFormat("SELECT HJO_ID, HJO_CODE, HJO_DESI FROM TBLhorjour WHERE HJO_HAN_ID=%d ORDER BY HJO_CODE",
                {yearRow}, SessionEngine));
  for (int r = 0; r < rows->RowCount; ++r) {
    timetables.push_back(static_cast<int32_t>(StrToInt64Def(rows->GetValues(0, r), 0)));
    CBXhjo->Items()->Add(rows->GetValues(1, r) + " " + rows->GetValues(2, r));
  }
  CBXhjo->SetItemIndex(0);
  if (EDTdate1->Text().empty()) EDTdate1->SetText(FormatDateTime("dd/mm/yyyy", Today));
  if (EDTdate2->Text().empty()) EDTdate2->SetText(FormatDateTime("dd/mm/yyyy", Today));
  if (RunDialog(PANgencmj, "Génération des exceptions calendaires") != 1) return;
  TDateTime from = 0, to = 0;
  if (!TryStrToDate(Trim(EDTdate1->Text()), from)) MsgAbort("Date invalide : " + EDTdate1->Text());
  if (!TryStrToDate(Trim(EDTdate2->Text()), to)) MsgAbort("Date invalide : " + EDTdate2->Text());
  CheckCalendarDates(from, to, Today);
  if (MsgYesNo("Confirmez-vous la génération des exceptions calendaires de ce poste?")) return;
  const int index = CBXhjo->ItemIndex();
  const int32_t chosen = index > 0 && static_cast<size_t>(index) < timetables.size() ? timetables[index] : 0;
  PushCursor(crHourGlass);
  try {
    GenerateMachineCalendar(centre, from, to, CHKpurge->Checked(), chosen, Today,
                            [this](int Done, int Total) {
                              LABprogress->SetCaption(Format("%d / %d", {Done, Total}));
                              Application->ProcessMessages();
                            });
  } catch (...) {
    PopCursor();
    LABprogress->SetCaption("");
    throw;
  }
  PopCursor();
  LABprogress->SetCaption("");
  TBLcalamachj->Refresh();
}

void TFRMposte::BTNimportcadClick(TObject*) {
  if (!WorkCentreHooks().ImportCadenceFiles) return;
  const std::string report = WorkCentreHooks().ImportCadenceFiles();
  MsgOk((report.empty() ? std::string() : report + "\r\n") + "Import terminé");
  TBLcadence->Refresh();
}

void TFRMposte::BTNmajcadClick(TObject*) {
  const int32_t centre = CentreId();
  if (centre == 0 || !WorkCentreHooks().AssignCadenceToOperation) return;
  const std::string day = FormatDateTime("dd/mm/yyyy", Today);
  EDTcaddate1->SetText(day);
  EDTcaddate2->SetText(day);
  EDTcadtime1->SetText("00:00:00");
  EDTcadtime2->SetText("23:59:59");
  // The OFs of the OF movement code, not made for a customer's project,
  // with time lines on the centre.
  std::string orders = QueryList("SELECT OFS_CDL_IDOF FROM TBlligoftps WHERE OFS_PST_ID=%d", {centre});
  std::vector<TSqlText> ids{SqlFormat("%d", {0}, SessionEngine)};
  for (size_t b = 0; b < orders.size();) {
    const size_t e = std::min(orders.find(',', b), orders.size());
    ids.push_back(SqlFormat("%d", {StrToInt64Def(orders.substr(b, e - b), 0)}, SessionEngine));
    b = e + 1;
  }
  auto rows = QueryExec(
      SqlFormat("SELECT CDL_ID, CDL_CODE FROM TBLligcomde WHERE CDL_SCM_ID=%d AND CDL_TYPAPPRO<>%d "
                "AND CDL_ID IN(%s) ORDER BY CDL_CODE",
                {static_cast<int64_t>(PAR_I["SOF_TET"]), ENUtypappro()->GetIntVal("CPR"), SqlJoin(ids, ",")},
                SessionEngine));
  FCadenceOrders.clear();
  CBXcadof->Items()->Clear();
  for (int r = 0; r < rows->RowCount; ++r) {
    FCadenceOrders.push_back(static_cast<int32_t>(StrToInt64Def(rows->GetValues(0, r), 0)));
    CBXcadof->Items()->Add(rows->GetValues(1, r));
  }
  CBXcadof->SetItemIndex(-1);
  CBXcadofChange(nullptr);
  if (RunDialog(PANmajofcad, Format("Maj opération dans les cadences du poste %s",
                                    {TBLposte->Field("PST_CODE")->GetAsString()})) != 1)
    return;
  const int index = CBXcadop->ItemIndex();
  if (index < 0 || static_cast<size_t>(index) >= FCadenceOperations.size()) return;
  TDateTime from = 0, to = 0;
  if (!TryStrToDateTime(Trim(EDTcaddate1->Text()) + " " + Trim(EDTcadtime1->Text()), from))
    MsgAbort("Date invalide : " + EDTcaddate1->Text() + " " + EDTcadtime1->Text());
  if (!TryStrToDateTime(Trim(EDTcaddate2->Text()) + " " + Trim(EDTcadtime2->Text()), to))
    MsgAbort("Date invalide : " + EDTcaddate2->Text() + " " + EDTcadtime2->Text());
  WorkCentreHooks().AssignCadenceToOperation(centre, FCadenceOperations[static_cast<size_t>(index)], from,
                                             to);
  TBLcadence->Refresh();
}

void TFRMposte::CBXcadofChange(TObject*) {
  FCadenceOperations.clear();
  CBXcadop->Items()->Clear();
  CBXcadop->SetItemIndex(-1);
}

void TFRMposte::BTNcadopClick(TObject*) {
  const int index = CBXcadof->ItemIndex();
  if (index < 0 || static_cast<size_t>(index) >= FCadenceOrders.size()) MsgAbort("L'OF doit être renseigné");
  CBXcadofChange(nullptr);
  auto rows =
      QueryExec(SqlFormat("SELECT OFL_ID, OFL_OPER, OFL_DESI FROM TBLligof WHERE OFL_CDL_IDOF=%d AND "
                          "OFL_PST_ID=%d ORDER BY OFL_OPER",
                          {FCadenceOrders[static_cast<size_t>(index)], CentreId()}, SessionEngine));
  for (int r = 0; r < rows->RowCount; ++r) {
    FCadenceOperations.push_back(static_cast<int32_t>(StrToInt64Def(rows->GetValues(0, r), 0)));
    CBXcadop->Items()->Add(rows->GetValues(1, r) + " " + rows->GetValues(2, r));
  }
}

void TFRMposte::BTNgraphClick(TObject*) {
  OpenArticleForm("FRMhistocad", Format("MonoInstance=false;PstID=%d", {CentreId()}));
}

void TFRMposte::BTNgraphmultiClick(TObject*) {
  OpenArticleForm("FRMhistocad", "MonoInstance=false;");
}

void TFRMposte::BTNcalculClick(TObject*) {
  if (!WorkCentreHooks().LoadPostCapacity) return;
  if (MsgYesNo("Calcul des capacités sur 1 mois?")) return;
  PushCursor(crHourGlass);
  try {
    const TDateTime now = Now();
    WorkCentreHooks().LoadPostCapacity(SqlFormat("PST_ID=%d", {CentreId()}, SessionEngine).Str(), now,
                                       now + 31);
  } catch (...) {
    PopCursor();
    throw;
  }
  PopCursor();
  TBLchgpst->Refresh();
}
