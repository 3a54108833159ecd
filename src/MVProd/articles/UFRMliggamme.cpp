// The operation models screen's class: the reserved header of the models,
// the picker modes, the time lines' hours, and the carry-over of each
// change of a model.
#include "MVProd/articles/UFRMliggamme.h"

#include "MVProd/articles/MvEnumChoices.h"
#include "MVProd/articles/MvRoutingLines.h"
#include "MVProd/articles/UCODart.h"
#include "MVProd/shell/MvConvert.h"
#include "MVProd/shell/MvListTools.h"
#include "MVProd/shell/MvRefChecks.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/controls/KwComboBox.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwDbNav.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Menus.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TFRMliggammeRegistrar {
  TFRMliggammeRegistrar() {
    RegisterClasses({&TPopupMenu::StaticClass(), &TMenuItem::StaticClass()});
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMliggamme::StaticClass());
  }
} FRMliggammeRegistrar;

// ENUtypliggam and ENUtypcontrai.
const TEnumChoice kOperationTypes[] = {{1, "Interne"}, {2, "Externe"}, {4, "Forfait"}};
const TEnumChoice kConstraints[] = {
    {1, "Début début"}, {2, "Début Fin"}, {4, "Fin début"}, {8, "Fin Fin"}, {16, "Manuelle"}};

int32_t ModelRowId(TKwCustomQuery& Q, const char* Column) {
  return Q.Active && Q.GetReccount() > 0 ? static_cast<int32_t>(FieldInt(Q, Column)) : 0;
}

}  // namespace

int32_t ModelRoutingHeader() {
  const std::string reserved = "OP";
  const int32_t found = QueryId("SELECT GAT_ID FROM TBLtetgamme WHERE GAT_RESERVE=%s", {reserved});
  if (found != 0) return found;
  TKwCustomQuery header(nullptr);
  header.OpenQuery(SqlFormat("SELECT GAT_ID, GAT_RESERVE FROM TBLtetgamme WHERE GAT_RESERVE=%s", {reserved},
                             SessionEngine));
  if (header.IsEmpty()) {
    header.Insert();
    header.Field("GAT_RESERVE")->SetAsString(reserved);
    header.Post();
  }
  return static_cast<int32_t>(FieldInt(header, "GAT_ID"));
}

TAV_DEFINE_COMPONENT(TFRMliggamme, TKwBaseForm, m) {
  m.Field("TBLliggamme", &TFRMliggamme::TBLliggamme);
  m.Field("TBLtpsgamme", &TFRMliggamme::TBLtpsgamme);
  m.Field("TBLoutgamme", &TFRMliggamme::TBLoutgamme);
  m.Field("PANtop", &TFRMliggamme::PANtop);
  m.Field("DBN1", &TFRMliggamme::DBN1);
  m.Field("LABcode", &TFRMliggamme::LABcode);
  m.Field("DBEcode", &TFRMliggamme::DBEcode);
  m.Field("EDTartcode", &TFRMliggamme::EDTartcode);
  m.Field("EDTsearch", &TFRMliggamme::EDTsearch);
  m.Field("DBR1", &TFRMliggamme::DBR1);
  m.Field("LABdesi", &TFRMliggamme::LABdesi);
  m.Field("DBEdesi", &TFRMliggamme::DBEdesi);
  m.Field("EDThhmn", &TFRMliggamme::EDThhmn);
  m.Field("CBXtype", &TFRMliggamme::CBXtype);
  m.Field("CBXcontrainte", &TFRMliggamme::CBXcontrainte);
  m.Field("PGCdetail", &TFRMliggamme::PGCdetail);
  m.Field("DBRtemps", &TFRMliggamme::DBRtemps);
  m.Field("DBRoutils", &TFRMliggamme::DBRoutils);
  m.Field("PMliste", &TFRMliggamme::PMliste);
  m.Field("MNIcasemploi", &TFRMliggamme::MNIcasemploi);
  m.Method("FRMliggammeCreate", &TFRMliggamme::FRMliggammeCreate);
  m.Method("DBR1DblClick", &TFRMliggamme::DBR1DblClick);
  m.Method("MNIcasemploiClick", &TFRMliggamme::MNIcasemploiClick);
  m.Method("CBXtypeChange", &TFRMliggamme::CBXtypeChange);
  m.Method("CBXcontrainteChange", &TFRMliggamme::CBXcontrainteChange);
}

void TFRMliggamme::FRMliggammeCreate(TObject*) {
  FHeader = 0;
  FPicker = !ParamString("GATModeF4").empty();
  if (FPicker) {
    LABcode->SetVisible(false);
    DBEcode->SetVisible(false);
    LABdesi->SetVisible(false);
    DBEdesi->SetVisible(false);
    PGCdetail->SetVisible(false);
    PANtop->SetHeight(DBN1->Height() + 2 * DBN1->Top());
    DBN1->SetOption("<>~=");
  } else if (!ParamString("NOTModeF4").empty()) {
    LABcode->SetVisible(false);
    DBEcode->SetVisible(false);
    LABdesi->SetVisible(false);
    DBEdesi->SetVisible(false);
    EDTartcode->SetVisible(true);
    DBN1->SetOption("<>~=");
  }
  FillEnumChoices(*CBXtype, kOperationTypes);
  FillEnumChoices(*CBXcontrainte, kConstraints);
  DBR1->SetColDef(
      "#7~0~Code~90~GAL_CODE~~~~~Typ~40~GAL_TYPE~~~~~Libellé~220~GAL_DESI~~~~~Poste~150~GAL_PST_DESI~~~~~"
      "Op Sous-traité~100~GAL_ART_CODEST~~~~~Total temps~80~GAL_TOTTPS~~~~~Op liée~60~GAL_GAL_ID~~~~~"
      "Cnt~40~GAL_CONTRAINTE~~~~~Décal.~60~GAL_DECALAGE~~~~");
  DBRtemps->SetColDef(
      "#7~0~Rang~40~GAS_RANG~~~~~Type~50~GAS_TYPOP~~~~~Libellé~160~GAS_DESI~~~~~Poste~80~GAS_PST_CODE~~~~~"
      "Nombre~60~GAS_NOMBRE~~~~~Temps~70~GAS_TPPREV~~~~~Unité~50~GAS_UNITE~~~~~Qt/cycle~70~GAS_QTCYCLE~~~~~"
      "Fréquence~70~GAS_QTLOT~~~~");
  DBRoutils->SetColDef(
      "#7~0~Outil~120~GAO_ART_CODE~~~~~Contrôle~120~GAO_ART_CODEAPC~~~~~Qté~60~GAO_QTCOM~~~~~"
      "Principal~60~GAO_PRINCIP~~~~");
  DBR1->SetPopupMenu(PMliste);
  // Sub-contracted operations are articles of the type "OPS".
  if (auto* subcontract = dynamic_cast<TKwDbLookup*>(FindComponent("DLKst")))
    subcontract->OpenParams = "Filter=ART_TYPE=128";
  if (auto* unit = dynamic_cast<TKwDbLookup*>(FindComponent("DLKunite")))
    unit->OpenParams = "Filter=UNI_MACHVTE=\"S\"";
  const std::string expression = BuildGridSearchExpr(*DBR1, *TBLliggamme);
  EDTsearch->SetHint(
      "Filtrage dynamique sur la liste, recherche sur toutes les colonnes des valeurs contenant cette donnée "
      "[Ctrl+F].\n Le '+' vous permet de recherche sur plusieurs valeurs (= 'ET').");
  EDTsearch->OnChange = [this, expression](TObject*) {
    ApplyGridSearch(*EDTsearch, *TBLliggamme, expression);
  };

  TBLliggamme->AfterInsert = [this](TKwCustomQuery* Q) {
    if (FHeader == 0) FHeader = ModelRoutingHeader();
    Q->Field("GAL_GAT_ID")->SetAsInteger(FHeader);
    Q->Field("GAL_MODELE")->SetAsString("X");
  };
  TBLliggamme->BeforeDelete = [](TKwCustomQuery* Q) {
    if (!CheckRecordUsed(*Q, "")) MsgAbort("Suppression refusée: élément utilisé");
  };
  TBLliggamme->AfterPost = [this](TKwCustomQuery*) { CarryOver(true); };
  TBLliggamme->AfterScroll = [this](TKwCustomQuery*) { Scrolled(); };
  TBLliggamme->AfterCancel = [this](TKwCustomQuery*) { Scrolled(); };
  TBLtpsgamme->AfterInsert = [this](TKwCustomQuery* Q) {
    Q->Field("GAS_PST_ID")->SetAsInteger(ModelRowId(*TBLliggamme, "GAL_PST_ID"));
    Q->Field("GAS_NOMBRE")->SetAsDouble(1);
  };
  TBLtpsgamme->BeforePost = [](TKwCustomQuery* Q) {
    Q->Field("GAS_TPPREVHC")
        ->SetAsDouble(
            ConvTimeUnit(Q->Field("GAS_TPPREV")->GetAsDouble(), TimeUnitCode(FieldInt(*Q, "GAS_UNITE"))));
  };
  const auto timesChanged = [this](TKwCustomQuery*) {
    CarryOver(true);
    TBLliggamme->ReRead();
  };
  TBLtpsgamme->AfterPost = timesChanged;
  TBLtpsgamme->AfterDelete = timesChanged;
  TBLoutgamme->AfterPost = [this](TKwCustomQuery*) { CarryOver(false); };
  TBLoutgamme->AfterDelete = [this](TKwCustomQuery*) { CarryOver(false); };
  Scrolled();
}

void TFRMliggamme::Scrolled() {
  const bool any = TBLliggamme->Active && (TBLliggamme->GetReccount() > 0 || InEditModes(TBLliggamme->State));
  FShowingType = true;
  ShowEnumChoice(*CBXtype, kOperationTypes, any ? FieldInt(*TBLliggamme, "GAL_TYPE") : 0);
  ShowEnumChoice(*CBXcontrainte, kConstraints, any ? FieldInt(*TBLliggamme, "GAL_CONTRAINTE") : 0);
  FShowingType = false;
  EDThhmn->SetText(TBLliggamme->GetReccount() > 0
                       ? HoursToTimeText(TBLliggamme->Field("GAL_TOTTPS")->GetAsDouble())
                       : std::string());
}

void TFRMliggamme::CBXtypeChange(TObject*) {
  if (!FShowingType) StoreEnumChoice(*CBXtype, kOperationTypes, *TBLliggamme, "GAL_TYPE");
}

void TFRMliggamme::CBXcontrainteChange(TObject*) {
  if (!FShowingType) StoreEnumChoice(*CBXcontrainte, kConstraints, *TBLliggamme, "GAL_CONTRAINTE");
}

void TFRMliggamme::CarryOver(bool Value) {
  const int32_t model = ModelRowId(*TBLliggamme, "GAL_ID");
  if (model == 0) return;
  if (Value && RoutingValuation().ValoRoutingLine)
    RoutingValuation().ValoRoutingLine(
        Format("Mode=VGAL;GalID=%d;QtCom=%d;QtEco=%d;GalType=%d;GalPrix=%g",
               {model, 1, 1, static_cast<int>(FieldInt(*TBLliggamme, "GAL_TYPE")),
                TBLliggamme->Field("GAL_PRIX")->GetAsDouble()}));
  PropagateModelOperation(model, 0);
}

void TFRMliggamme::DBR1DblClick(TObject*) {
  if (FPicker || !ParamString("NOTModeF4").empty()) SetModalResult(1);
}

void TFRMliggamme::MNIcasemploiClick(TObject*) {
  const int32_t model = ModelRowId(*TBLliggamme, "GAL_ID");
  if (model == 0) return;
  OpenArticleForm(
      "FRMcasemploigam",
      Format("Modal=True; RechID=%d;Caption=Cas d'emploi modèle d'opération;Mode=GAM;Code=%s;Libelle=%s",
             {model, ParamValue(TBLliggamme->Field("GAL_CODE")->GetAsString()),
              ParamValue(TBLliggamme->Field("GAL_DESI")->GetAsString())}));
}
