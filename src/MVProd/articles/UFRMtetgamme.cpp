// The routing editor.
#include "MVProd/articles/UFRMtetgamme.h"

#include <memory>
#include <span>
#include <utility>

#include "MVProd/articles/MvArticleRules.h"
#include "MVProd/articles/MvArticleVariants.h"
#include "MVProd/articles/MvEnumChoices.h"
#include "MVProd/articles/MvRoutingEditor.h"
#include "MVProd/articles/MvRoutingLines.h"
#include "MVProd/articles/UCODart.h"
#include "MVProd/articles/UFRMartlist.h"
#include "MVProd/articles/UFRMliggamme.h"
#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvConvert.h"
#include "MVProd/shell/MvListTools.h"
#include "MVProd/shell/MvPrintWork.h"
#include "MVProd/shell/MvRefChecks.h"
#include "MVProd/shell/MvShellServices.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/shell/UFRMdoclien.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwCheckBox.h"
#include "TavVcl/controls/KwComboBox.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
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
#include "platform/gui/Menus.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUtyparticle();
TKwRtEnuItem* ENUopdeclin();
TKwRtEnuItem* ENUgalgrp();
TKwRtEnuItem* ENUtypliggam();

TKwRtEnuItem* ENUetattetgam();

namespace {

struct TFRMtetgammeRegistrar {
  TFRMtetgammeRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMtetgamme::StaticClass());
  }
} FRMtetgammeRegistrar;

int32_t GatNum(TKwCustomQuery& Q, const char* Column) { return static_cast<int32_t>(FieldInt(Q, Column)); }

std::string GatText(TKwCustomQuery& Q, const char* Column) { return Q.Field(Column)->GetAsString(); }

bool GatHasRow(TKwCustomQuery& Q) { return Q.Active && Q.GetReccount() > 0; }

// The values and captions of the enumerations the screen offers.
const TEnumChoice kGatOperationTypes[] = {{1, "Interne"}, {2, "Externe"}, {4, "Forfait"}};
const TEnumChoice kGatDeclines[] = {{1, "Commune"}, {2, "Totalisée"}};
const TEnumChoice kGatGroupings[] = {
    {1, "Aucun regroupement"}, {2, "Déclinaison"}, {4, "Article décliné"}, {8, "Outillage"}};
// The constraint box offers the first four codes.
const TEnumChoice kGatConstraints[] = {
    {1, "Début début"}, {2, "Début Fin"}, {4, "Fin début"}, {8, "Fin Fin"}};
const TEnumChoice kGatTimeUnits[] = {
    {1, "Heures Centièmes"}, {2, "Heures Minutes"}, {4, "Minutes"}, {8, "Secondes"}};
const TEnumChoice kGatTimeKinds[] = {{1, "Réglage"}, {2, "Production"}, {4, "Contrôle"}, {8, "Transfert"}};

void GatShowChoice(TKwComboBox& Box, std::span<const TEnumChoice> Choices, int64_t Value) {
  int index = -1;
  for (size_t i = 0; i < Choices.size(); ++i)
    if (Choices[i].Value == Value) index = static_cast<int>(i);
  Box.SetItemIndex(index);
}

void GatStoreChoice(TKwComboBox& Box, std::span<const TEnumChoice> Choices, TKwTable& Table,
                    const char* Column) {
  const int index = Box.ItemIndex();
  if (index < 0 || static_cast<size_t>(index) >= Choices.size() || !Table.Active || Table.GetReccount() == 0)
    return;
  if (FieldInt(Table, Column) == Choices[index].Value) return;
  if (!InEditModes(Table.State)) Table.Edit();
  if (InEditModes(Table.State)) Table.Field(Column)->SetAsInt64(Choices[index].Value);
}

// MsgYesNo answers false for "Oui".
bool GatAskYes(const std::string& Text) { return !MsgYesNo(Text); }

}  // namespace

TAV_DEFINE_COMPONENT(TFRMtetgamme, TKwBaseForm, m) {
  m.Field("TBLtetgamme", &TFRMtetgamme::TBLtetgamme);
  m.Field("TBLliggamme", &TFRMtetgamme::TBLliggamme);
  m.Field("TBLtpsgamme", &TFRMtetgamme::TBLtpsgamme);
  m.Field("TBLoutgamme", &TFRMtetgamme::TBLoutgamme);
  m.Field("DBR1", &TFRMtetgamme::DBR1);
  m.Field("DBR2", &TFRMtetgamme::DBR2);
  m.Field("DBR3", &TFRMtetgamme::DBR3);
  m.Field("DBR4", &TFRMtetgamme::DBR4);
  m.Field("EDI1", &TFRMtetgamme::EDI1);
  m.Field("EDItpsfab", &TFRMtetgamme::EDItpsfab);
  m.Field("EDIhhmn", &TFRMtetgamme::EDIhhmn);
  m.Field("EDIfltdyn", &TFRMtetgamme::EDIfltdyn);
  m.Field("BTNmodele", &TFRMtetgamme::BTNmodele);
  m.Field("PMliste", &TFRMtetgamme::PMliste);
  m.Field("PMinsert", &TFRMtetgamme::PMinsert);
  m.Field("PGC1", &TFRMtetgamme::PGC1);
  m.Field("PGC2", &TFRMtetgamme::PGC2);
  m.Field("TABtemps", &TFRMtetgamme::TABtemps);
  m.Field("PAN10", &TFRMtetgamme::PAN10);
  m.Field("PANoper", &TFRMtetgamme::PANoper);
  m.Field("PANtot", &TFRMtetgamme::PANtot);
  m.Field("PANtetdec", &TFRMtetgamme::PANtetdec);
  m.Field("PANdeclin", &TFRMtetgamme::PANdeclin);
  m.Field("TABdetail", &TFRMtetgamme::TABdetail);
  m.Field("TABdoc", &TFRMtetgamme::TABdoc);
  m.Field("DLKgat_art_id", &TFRMtetgamme::DLKgat_art_id);
  m.Field("DLKgal_pst_id", &TFRMtetgamme::DLKgal_pst_id);
  m.Field("DLKgal_art_idst", &TFRMtetgamme::DLKgal_art_idst);
  m.Field("DLKgal_uni_idtr1", &TFRMtetgamme::DLKgal_uni_idtr1);
  m.Field("DLKgal_gal_id", &TFRMtetgamme::DLKgal_gal_id);
  m.Field("DLKgas_pst_id", &TFRMtetgamme::DLKgas_pst_id);
  m.Field("DLKgao_art_id", &TFRMtetgamme::DLKgao_art_id);
  m.Field("CBXgal_type", &TFRMtetgamme::CBXgal_type);
  m.Field("CBXgal_declin", &TFRMtetgamme::CBXgal_declin);
  m.Field("CBXgal_grpdec", &TFRMtetgamme::CBXgal_grpdec);
  m.Field("CBXgal_contrainte", &TFRMtetgamme::CBXgal_contrainte);
  m.Field("CBXgas_typop", &TFRMtetgamme::CBXgas_typop);
  m.Field("CBXgas_unite", &TFRMtetgamme::CBXgas_unite);
  m.Field("DBEgal_art_desi1st", &TFRMtetgamme::DBEgal_art_desi1st);
  m.Field("DBEgal_prix", &TFRMtetgamme::DBEgal_prix);
  m.Field("DBEgas_nombre", &TFRMtetgamme::DBEgas_nombre);
  m.Field("DBEgas_tpprev", &TFRMtetgamme::DBEgas_tpprev);
  m.Field("DEDgas_qtcycle", &TFRMtetgamme::DEDgas_qtcycle);
  m.Field("DEDgas_qlot", &TFRMtetgamme::DEDgas_qlot);
  m.Field("DBEgas_pxrop", &TFRMtetgamme::DBEgas_pxrop);
  m.Field("DEDgas_qtlot", &TFRMtetgamme::DEDgas_qtlot);
  m.Field("LABst", &TFRMtetgamme::LABst);
  m.Field("LABdeclin", &TFRMtetgamme::LABdeclin);
  m.Field("LABreport", &TFRMtetgamme::LABreport);
  m.Field("LABprix", &TFRMtetgamme::LABprix);
  m.Field("LABnombre", &TFRMtetgamme::LABnombre);
  m.Field("LABtpprev", &TFRMtetgamme::LABtpprev);
  m.Field("LABqtcycle", &TFRMtetgamme::LABqtcycle);
  m.Field("LABqlot", &TFRMtetgamme::LABqlot);
  m.Field("LABpxrop", &TFRMtetgamme::LABpxrop);
  m.Field("LABqtlot", &TFRMtetgamme::LABqtlot);
  m.Field("LABnotype", &TFRMtetgamme::LABnotype);
  m.Field("EDIgal_uni_codetr", &TFRMtetgamme::EDIgal_uni_codetr);
  m.Field("EDIgal_gal_numop", &TFRMtetgamme::EDIgal_gal_numop);
  m.Field("EDIcoddec", &TFRMtetgamme::EDIcoddec);
  m.Field("EDIdec1", &TFRMtetgamme::EDIdec1);
  m.Field("EDIdec2", &TFRMtetgamme::EDIdec2);
  m.Field("EDIdec3", &TFRMtetgamme::EDIdec3);
  m.Field("EDIdec1val", &TFRMtetgamme::EDIdec1val);
  m.Field("EDIdec2val", &TFRMtetgamme::EDIdec2val);
  m.Field("EDIdec3val", &TFRMtetgamme::EDIdec3val);
  m.Field("BTNsupoplie", &TFRMtetgamme::BTNsupoplie);
  m.Field("BTNgengamdec", &TFRMtetgamme::BTNgengamdec);
  m.Field("DCBreport", &TFRMtetgamme::DCBreport);
  m.Field("CHKdec1", &TFRMtetgamme::CHKdec1);
  m.Field("CHKdec2", &TFRMtetgamme::CHKdec2);
  m.Field("CHKdec3", &TFRMtetgamme::CHKdec3);
  m.Method("FRMtetgammeDataInit", &TFRMtetgamme::FRMtetgammeDataInit);
  m.Method("FRMtetgammeCreate", &TFRMtetgamme::FRMtetgammeCreate);
  m.Method("BTNmodeleClick", &TFRMtetgamme::BTNmodeleClick);
  m.Method("MNIvaloClick", &TFRMtetgamme::MNIvaloClick);
  m.Method("MNIcasemploiClick", &TFRMtetgamme::MNIcasemploiClick);
  m.Method("MNIimpressionClick", &TFRMtetgamme::MNIimpressionClick);
  m.Method("MNIgamexistClick", &TFRMtetgamme::MNIgamexistClick);
  m.Method("BTNsupoplieClick", &TFRMtetgamme::BTNsupoplieClick);
  m.Method("BTNgengamdecClick", &TFRMtetgamme::BTNgengamdecClick);
}

void TFRMtetgamme::FRMtetgammeDataInit(TObject*) {
  FReady = false;
  if (ParamString("Filter").empty()) LstParams().Add("Filter=GAT_RESERVE=\"\"");
  FInsertGam = ParamString("InsertGam") == "X";
  FArtId = static_cast<int32_t>(ParamInteger("ArtID"));
}

int32_t TFRMtetgamme::RoutingId() { return GatHasRow(*TBLtetgamme) ? GatNum(*TBLtetgamme, "GAT_ID") : 0; }

void TFRMtetgamme::FRMtetgammeCreate(TObject*) {
  AttachDocLinks(TABdoc, TBLtetgamme, "GAT_ID", "GAT");
  FDesignedCaption = Caption();
  DBR1->SetPopupMenu(PMliste);
  BTNmodele->SetPopupMenu(PMinsert);
  DBR1->SetColDef(
      "#7~0~Code~110~GAT_ART_CODE~~~~~Ind.~40~GAT_INDICE~~~~~Libellé~220~GAT_DESI~~~~~Quantité~70~GAT_QTECO~~~~~"
      "Etat~50~GAT_ETAT~~~~~Libellé article~200~GAT_ART_DESI1~~~~");
  DBR2->SetColDef(
      "#7~0~Oper~50~GAL_NUMOP~~~~~Typ~40~GAL_TYPE~~~~~Libellé~200~GAL_DESI~~~~~Poste~140~GAL_PST_DESI~~~~~"
      "Op Sous-traité~100~GAL_ART_CODEST~~~~~Total temps~70~GAL_TOTTPS~~~~~Op liée~50~GAL_GAL_ID~~~~~"
      "Cnt~40~GAL_CONTRAINTE~~~~~Décal.~50~GAL_DECALAGE~~~~~Gamme Crtl~90~GAL_CGT_CODE~~~~~"
      "Libellé Gamme Crtl~160~GAL_CGT_DESI1~~~~~Révision~50~GAL_CGT_REVIS~~~~~Code~60~GAL_CODE~~~~~"
      "Coefficient~60~GAL_COEF~~~~~Unité~50~GAL_UNI_CODE~~~~");
  DBR3->SetColDef(
      "#7~0~Rang~40~GAS_RANG~~~~~Op.~40~GAS_TYPOP~~~~~Ressource~90~GAS_PST_CODE~~~~~Nombre~50~GAS_NOMBRE~~~~~"
      "Libellé~180~GAS_DESI~~~~~Temps prévu~70~GAS_TPPREV~~~~~Unité~50~GAS_UNITE~~~~~Qt cycle~60~GAS_QTCYCLE~~~~~"
      "Fréquence~60~GAS_QTLOT~~~~~Forfait~60~GAS_PXROP~~~~");
  DBR4->SetColDef("#7~0~Quantité~70~GAO_QTCOM~~~~~Produit~140~GAO_ART_CODE~~~~~App Contrôle~140~GAO_ART_CODEAPC~~~~");
  // "Op liée" holds an operation id and shows that operation's number.
  DBR2->OnGetData = [this](TObject*, int ACol, int, std::string& Value) {
    if (ACol != DBR2->ColIndex("GAL_GAL_ID") || Trim(Value).empty()) return;
    Value = QueryValue("SELECT GAL_NUMOP FROM TBLliggamme WHERE GAL_ID=%d", {StrToInt64Def(Trim(Value), 0)});
    DBR2->CellAlign = 1;
  };

  // ---- lookups
  DLKgat_art_id->OpenParams = "From=FRMligmove";
  DLKgat_art_id->OnAfterF4 = [this](TObject*) {
    if (!InEditModes(TBLtetgamme->State)) return;
    const int32_t article = GatNum(*TBLtetgamme, "GAT_ART_ID");
    TBLtetgamme->Field("GAT_DESI")
        ->SetAsString(QueryValue("SELECT ART_DESI1 FROM TBLarticle WHERE ART_ID=%d", {article}));
    // Another article has its own next index; the same one again (the
    // lookup's handler runs again when the post checks the key) keeps the
    // index, typed or proposed.
    if (article != FProposedFor) ProposeIndex();
  };
  DLKgal_pst_id->OnAfterF4 = [this](TObject*) {
    if (TBLliggamme->State != dsInsert || !Trim(GatText(*TBLliggamme, "GAL_DESI")).empty()) return;
    TBLliggamme->Field("GAL_DESI")
        ->SetAsString(QueryValue("SELECT PST_DESI FROM TBLposte WHERE PST_ID=%d",
                                 {GatNum(*TBLliggamme, "GAL_PST_ID")}));
  };
  DLKgal_art_idst->OpenParams = "Filter=ART_TYPE=128";
  DLKgal_art_idst->OnAfterF4 = [this](TObject*) { SubcontractChosen(); };
  for (auto& [box, list] : std::initializer_list<std::pair<TKwComboBox*, std::span<const TEnumChoice>>>{
           {CBXgal_type, kGatOperationTypes},
           {CBXgal_declin, kGatDeclines},
           {CBXgal_grpdec, kGatGroupings},
           {CBXgal_contrainte, kGatConstraints},
           {CBXgas_unite, kGatTimeUnits}})
    for (const TEnumChoice& c : list) box->Items()->Add(c.Caption);
  // The choice stored, then the box shows what the field holds: the edit
  // it starts reads the routing again and its scroll showed the values
  // before the choice.
  auto choose = [this](TKwComboBox& Box, std::span<const TEnumChoice> Choices, TKwTable& Table, const char* Column) {
    GatStoreChoice(Box, Choices, Table, Column);
    FShowingChoices = true;
    GatShowChoice(Box, Choices, GatHasRow(Table) ? FieldInt(Table, Column) : 0);
    FShowingChoices = false;
  };
  CBXgal_type->OnChange = [this, choose](TObject*) {
    if (FShowingChoices) return;
    choose(*CBXgal_type, kGatOperationTypes, *TBLliggamme, "GAL_TYPE");
    UpdateOperationControls();
    DLKgal_uni_idtr1->SetEditMode(
        FieldInt(*TBLliggamme, "GAL_TYPE") == ENUtypliggam()->GetIntVal("E") ? emLock : emStandard);
  };
  CBXgal_contrainte->OnChange = [this, choose](TObject*) {
    if (FShowingChoices) return;
    choose(*CBXgal_contrainte, kGatConstraints, *TBLliggamme, "GAL_CONTRAINTE");
  };
  CBXgas_unite->OnChange = [this, choose](TObject*) {
    if (FShowingChoices) return;
    choose(*CBXgas_unite, kGatTimeUnits, *TBLtpsgamme, "GAS_UNITE");
  };
  CBXgas_typop->OnChange = [this, choose](TObject*) {
    if (FShowingChoices) return;
    choose(*CBXgas_typop, TimeLineKinds(), *TBLtpsgamme, "GAS_TYPOP");
    // A new line's cycle left as it came follows its kind: a time by piece
    // for a run, once for a set-up.
    TKwField* cycle = TBLtpsgamme->Field("GAS_QTCYCLE");
    if (TBLtpsgamme->Inserting() && (cycle->GetAsDouble() == 0 || cycle->GetAsDouble() == 1))
      cycle->SetAsDouble(FieldInt(*TBLtpsgamme, "GAS_TYPOP") == kGatTimeKinds[0].Value ? 0 : 1);
  };
  DLKgal_gal_id->BeforeF4 = [this](TObject*) {
    DLKgal_gal_id->OpenParams =
        Format("Seek=GAL_ID=%d;Filter=GAL_GAT_ID=%d AND GAL_ID<>%d",
               {GatNum(*TBLliggamme, "GAL_GAL_ID"), RoutingId(), GatNum(*TBLliggamme, "GAL_ID")});
  };
  DLKgal_gal_id->OnAfterF4 = [this](TObject*) { ShowLinkedNumber(); };
  PGC2->OnChanged = [this](TObject*) {
    if (FReady && PGC2->ActivePage() == TABdetail) ShowLinkedNumber();
  };
  CBXgal_grpdec->OnChange = [this, choose](TObject*) {
    if (FShowingChoices) return;
    choose(*CBXgal_grpdec, kGatGroupings, *TBLliggamme, "GAL_GRPDEC");
    UpdateVariantGroupControls();
  };
  CBXgal_declin->OnChange = [this, choose](TObject*) {
    if (FShowingChoices) return;
    choose(*CBXgal_declin, kGatDeclines, *TBLliggamme, "GAL_DECLIN");
    TABtemps->SetTabVisible(FieldInt(*TBLliggamme, "GAL_DECLIN") == ENUopdeclin()->GetIntVal("COM"));
  };
  TBLtpsgamme->AfterScroll = [this](TKwCustomQuery*) { ShowTimeLineChoices(); };
  int axis = 1;
  for (TKwRadioButton* radio : {CHKdec1, CHKdec2, CHKdec3}) {
    radio->OnChange = [this, radio, axis](TObject*) {
      if (FSettingRadios || !radio->Checked() || !GatHasRow(*TBLliggamme)) return;
      if (!InEditModes(TBLliggamme->State)) TBLliggamme->Edit();
      TBLliggamme->Field("GAL_GRPARGID")->SetAsInteger(axis);
    };
    ++axis;
  }
  DLKgao_art_id->OpenParams =
      Format("TypeArticle=OUT;Filter=ART_TYPE=%d", {ENUtyparticle()->GetIntVal("OUT")});
  DLKgao_art_id->OnAfterF4 = [this](TObject*) {
    if (GatNum(*TBLoutgamme, "GAO_ART_ID") == 0 || TBLoutgamme->Field("GAO_QTCOM")->GetAsDouble() <= 0)
      return;
    TBLoutgamme->Field("GAO_QTCOM")
        ->SetAsDouble(QueryFloat("SELECT ART_QTSTOCK FROM TBLarticle WHERE ART_ID=%d",
                                 {GatNum(*TBLoutgamme, "GAO_ART_ID")}));
  };

  // ---- headers
  TBLtetgamme->AfterInsert = [this](TKwCustomQuery* Q) {
    Q->Field("GAT_QTECO")->SetAsDouble(1);
    // Active, as every other way of making a routing makes it (a state
    // outside the list showed none).
    Q->Field("GAT_ETAT")->SetAsInt64(ENUetattetgam()->GetIntVal("A"));
    if (FArtId != 0) Q->Field("GAT_ART_ID")->SetAsInteger(FArtId);
    ProposeIndex();
  };
  TBLtetgamme->BeforePost = [this](TKwCustomQuery* Q) {
    FPostingNew = Q->Inserting();
    // An article given after the insert without its lookup gets its next
    // index, unless the user typed one.
    if (Q->Inserting() && GatNum(*Q, "GAT_ART_ID") != FProposedFor && GatNum(*Q, "GAT_INDICE") == FProposedIndex)
      ProposeIndex();
  };
  TBLtetgamme->OnStateChange = [this](TKwCustomQuery* Q) {
    // A header edited keeps its index until another article is chosen.
    if (Q->State == dsEdit) {
      FProposedFor = GatNum(*Q, "GAT_ART_ID");
      FProposedIndex = GatNum(*Q, "GAT_INDICE");
    }
    if (Q->State == dsDuplic && FDuplicateOf == 0) {
      FDuplicateOf = FScrolledId;
      // The copy is the article's next routing.
      ProposeIndex();
    }
    if (Q->State == dsBrowse && !FPostingNew) FDuplicateOf = 0;
  };
  TBLtetgamme->AfterPost = [this](TKwCustomQuery* Q) {
    const bool isNew = FPostingNew;
    FPostingNew = false;
    const int32_t id = isNew && Q->LastPostID != 0 ? static_cast<int32_t>(Q->LastPostID) : RoutingId();
    // A new routing stays listed under the opener's condition.
    if (isNew && !Q->WhereClause().empty())
      Q->SetWhereClause(Format("(%s) or GAT_ID=%d", {Q->WhereClause(), id}));
    if (isNew && FDuplicateOf != 0 && FDuplicateOf != id) CopyRoutingLines(FDuplicateOf, id, "GAT");
    FDuplicateOf = 0;
    FReady = true;
    if (isNew && ShellServices().MvSetArticleUsed) ShellServices().MvSetArticleUsed(GatNum(*Q, "GAT_ART_ID"), "CREAT");
    Revalue();
    TBLliggamme->Refresh();
  };
  TBLtetgamme->BeforeDelete = [this](TKwCustomQuery* Q) {
    if (!ConfirmRoutingDelete(GatNum(*Q, "GAT_ID"), GatAskYes)) Abort();
    FDeletedArticle = GatNum(*Q, "GAT_ART_ID");
  };
  TBLtetgamme->AfterDelete = [this](TKwCustomQuery*) {
    PurgeOrphans("GAL;GAS;GAO");
    if (ShellServices().MvSetArticleUsed) ShellServices().MvSetArticleUsed(FDeletedArticle, "DELETE");
  };
  TBLtetgamme->AfterScroll = [this](TKwCustomQuery*) { HeaderScrolled(); };

  // ---- operations
  TBLliggamme->AfterInsert = [this](TKwCustomQuery* Q) {
    if (FVariantMode == "F") {
      Q->Cancel();
      MsgAbort("Création interdite depuis gamme déclinée, passez par la gamme déclinaison");
    }
    PGC2->SetActivePage(TABtemps);
    const int32_t routing = RoutingId();
    Q->Field("GAL_GAT_ID")->SetAsInteger(routing);
    Q->Field("GAL_DECLIN")->SetAsInt64(ENUopdeclin()->GetIntVal("COM"));
    Q->Field("GAL_NUMOP")->SetAsInteger(NextOperationNumber(routing));
    Q->Field("GAL_COEF")->SetAsDouble(1);
    Q->Field("GAL_UNI_IDTR")
        ->SetAsInteger(QueryInt("SELECT ART_UNI_IDV FROM TBLarticle WHERE ART_ID=%d", {GatNum(*TBLtetgamme, "GAT_ART_ID")}));
    Q->Field("GAL_GRPDEC")->SetAsInt64(ENUgalgrp()->GetIntVal("SANS"));
    FLinkBefore = 0;
    FCoefBefore = 1;
  };
  TBLliggamme->BeforePost = [this](TKwCustomQuery* Q) {
    const int32_t link = GatNum(*Q, "GAL_GAL_ID");
    const std::string error =
        OperationPostError(RoutingId(), GatNum(*Q, "GAL_ID"), GatNum(*Q, "GAL_NUMOP"), link, link != FLinkBefore);
    if (!error.empty()) MsgAbort(error);
  };
  TBLliggamme->AfterPost = [this](TKwCustomQuery* Q) {
    const int32_t id = Q->LastPostID != 0 && GatNum(*Q, "GAL_ID") == 0 ? static_cast<int32_t>(Q->LastPostID)
                                                                       : GatNum(*Q, "GAL_ID");
    bool revalue = false;
    if (Q->Field("GAL_REPORT")->GetAsBoolean()) {
      PropagateModelOperation(QueryInt("SELECT GAL_GAL_IDMOD FROM TBLliggamme WHERE GAL_ID=%d", {id}), id);
      revalue = true;
    }
    const std::vector<int32_t> cancelled = CancelForwardLinks(RoutingId());
    if (!cancelled.empty()) {
      MsgError(ForwardLinksMessage(cancelled));
      TBLliggamme->Refresh();
      TBLliggamme->Seek("GAL_ID=%d", {id});
    }
    const int32_t subcontract = GatNum(*Q, "GAL_ART_IDST");
    if (subcontract != 0 && ShellServices().MvSetArticleUsed) ShellServices().MvSetArticleUsed(subcontract, "CREAT");
    if (revalue || Q->Field("GAL_COEF")->GetAsDouble() != FCoefBefore) Revalue();
    FLinkBefore = GatNum(*Q, "GAL_GAL_ID");
    FCoefBefore = Q->Field("GAL_COEF")->GetAsDouble();
  };
  TBLliggamme->BeforeDelete = [this](TKwCustomQuery* Q) {
    if (!ConfirmOperationDelete(GatNum(*Q, "GAL_ID"), FVariantMode, GatAskYes)) Abort();
    FDeletedArticle = GatNum(*Q, "GAL_ART_IDST");
  };
  TBLliggamme->AfterDelete = [this](TKwCustomQuery*) {
    PurgeOrphans("GAS;GAO");
    if (FDeletedArticle != 0 && ShellServices().MvSetArticleUsed)
      ShellServices().MvSetArticleUsed(FDeletedArticle, "DELETE");
    Revalue();
  };
  TBLliggamme->AfterScroll = [this](TKwCustomQuery*) { OperationScrolled(); };

  // ---- time lines and tools
  TBLtpsgamme->AfterInsert = [this](TKwCustomQuery* Q) {
    Q->Field("GAS_PST_ID")->SetAsInteger(GatNum(*TBLliggamme, "GAL_PST_ID"));
    Q->Field("GAS_NOMBRE")->SetAsDouble(1);
    Q->Field("GAS_DESI")->SetAsString(GatText(*TBLliggamme, "GAL_DESI"));
    // A set-up's time is counted once whatever the quantity: a cycle of 0
    // (the OF's time is the time over the cycle times the quantity).
    Q->Field("GAS_QTCYCLE")->SetAsDouble(0);
    Q->Field("GAS_RANG")->SetAsInteger(NextTimeLineRank(GatNum(*TBLliggamme, "GAL_ID")));
  };
  TBLtpsgamme->BeforePost = [](TKwCustomQuery* Q) {
    Q->Field("GAS_TPPREVHC")
        ->SetAsDouble(ConvTimeUnit(Q->Field("GAS_TPPREV")->GetAsDouble(), TimeUnitCode(FieldInt(*Q, "GAS_UNITE"))));
  };
  TBLtpsgamme->AfterPost = [this](TKwCustomQuery*) { Revalue(); };
  TBLtpsgamme->AfterDelete = [this](TKwCustomQuery*) { Revalue(); };
  TBLoutgamme->AfterInsert = [this](TKwCustomQuery* Q) {
    const int32_t op = GatNum(*TBLliggamme, "GAL_ID");
    Q->Field("GAO_PRINCIP")
        ->SetAsBoolean(QueryValue("SELECT GAO_PRINCIP FROM TBLoutgamme WHERE GAO_GAL_ID=%d AND GAO_PRINCIP=%s AND "
                                  "GAO_DELETED=%s",
                                  {op, std::string("X"), std::string()})
                           .empty());
    if (!PAR_B["NO_GAOQTCOM"]) Q->Field("GAO_QTCOM")->SetAsDouble(1);
  };

  // Filters on each change, or on Enter when SYS_FLTMOD is not "DYN".
  SetUpArticleQuickSearch(*EDIfltdyn, *DBR1, *TBLtetgamme);
  if (const int64_t lines = PAR_I["NB_DETAILTPS"]; lines > 0)
    PGC2->SetHeight(static_cast<int>(lines * 16.8) + 250);

  if (FInsertGam) {
    TBLtetgamme->SetReadOnly(true);
    TBLliggamme->SetReadOnly(true);
    TBLoutgamme->SetReadOnly(true);
    BTNmodele->SetEnabled(false);
    DBR1->OnDblClick = [this](TObject*) { SetModalResult(mrOk); };
  }
  FTimer = new TTimer(this);
  FTimer->SetInterval(1000);
  FTimer->OnTimer = [this](TObject*) { ShowDuration(); };
  FTimer->SetEnabled(true);
  FReady = true;
  HeaderScrolled();
  UpdateOperationControls();
}

void TFRMtetgamme::HeaderScrolled() {
  PANtetdec->SetVisible(false);
  if (!FReady || !GatHasRow(*TBLtetgamme)) return;
  if (TBLtetgamme->State == dsBrowse) FScrolledId = RoutingId();
  for (TKwEdit* value : {EDIdec1val, EDIdec2val, EDIdec3val}) value->SetVisible(false);
  if (FieldInt(*TBLtetgamme, "GAT_ART_TYPE") == ENUtyparticle()->GetIntVal("DEC")) {
    FVariantMode = "M";
    SetCaption(Format("%s Déclinaison", {FDesignedCaption}));
    PANtetdec->SetVisible(true);
  } else if (GatNum(*TBLtetgamme, "GAT_GAT_ID") > 0) {
    FVariantMode = "F";
    SetCaption(Format("%s article décliné", {FDesignedCaption}));
    PANtetdec->SetVisible(true);
    for (TKwEdit* value : {EDIdec1val, EDIdec2val, EDIdec3val}) value->SetVisible(true);
  } else {
    FVariantMode.clear();
    SetCaption(FDesignedCaption);
  }
  EDI1->SetText(HoursToTimeText(TBLtetgamme->Field("GAT_TOTTPS")->GetAsDouble()));
  if (GatHasRow(*TBLliggamme))
    EDIhhmn->SetText(HoursToTimeText(TBLliggamme->Field("GAL_TOTTPS")->GetAsDouble()));
  CBXgal_declin->SetVisible(!FVariantMode.empty());
  LABdeclin->SetVisible(!FVariantMode.empty());
  BTNgengamdec->SetVisible(FVariantMode == "M");
  BTNmodele->SetVisible(FVariantMode != "F");
  if (!FVariantMode.empty()) ShowVariantAxes();
  FShownRouting = -1;
  if (FTimer) {
    FTimer->SetEnabled(false);
    FTimer->SetEnabled(true);
  }
}

void TFRMtetgamme::ShowVariantAxes() {
  std::vector<std::string> texts(6);
  if (MvLinkActive) {
    const TSqlText articles = PartnerTable("ARTICLES"), axes = PartnerTable("ARTDECLINAISONS"),
                   values = PartnerTable("ARTDECLINAISONVALUES");
    const std::unique_ptr<TKwQuery> q(QueryExec(SqlFormat(
        "SELECT TD1.ARGINTITULE, VD1.ARGVINTITULE, TD2.ARGINTITULE, VD2.ARGVINTITULE, TD3.ARGINTITULE, "
        "VD3.ARGVINTITULE FROM TBLarticle LEFT JOIN %s AR1 ON AR1.ARTID=ART_MARTID LEFT JOIN %s AR2 ON "
        "AR2.ARTID=AR1.ARTID_DECLINAISON LEFT JOIN %s TD1 ON TD1.ARGID=COALESCE(AR2.ARGID_1,AR1.ARGID_1) "
        "LEFT JOIN %s VD1 ON VD1.ARGVID=AR1.ARGVID_1 LEFT JOIN %s TD2 ON "
        "TD2.ARGID=COALESCE(AR2.ARGID_2,AR1.ARGID_2) LEFT JOIN %s VD2 ON VD2.ARGVID=AR1.ARGVID_2 "
        "LEFT JOIN %s TD3 ON TD3.ARGID=COALESCE(AR2.ARGID_3,AR1.ARGID_3) LEFT JOIN %s VD3 ON "
        "VD3.ARGVID=AR1.ARGVID_3 WHERE ART_ID=%d",
        {articles, articles, axes, values, axes, values, axes, values, GatNum(*TBLtetgamme, "GAT_ART_ID")},
        SessionEngine)));
    if (q && q->RowCount > 0)
      for (int i = 0; i < 6 && i < q->ColCount; ++i) texts[i] = q->GetValues(i, 0);
  }
  EDIdec1->SetText(texts[0]);
  EDIdec1val->SetText(texts[1]);
  EDIdec2->SetText(texts[2]);
  EDIdec2val->SetText(texts[3]);
  EDIdec3->SetText(texts[4]);
  EDIdec3val->SetText(texts[5]);
}

void TFRMtetgamme::OperationScrolled() {
  if (!GatHasRow(*TBLliggamme)) {
    UpdateOperationControls();
    return;
  }
  if (FVariantMode == "M") {
    const bool common = FieldInt(*TBLliggamme, "GAL_DECLIN") == ENUopdeclin()->GetIntVal("COM");
    TABtemps->SetTabVisible(common);
    if (common) PGC2->SetActivePage(TABtemps);
    PANdeclin->SetVisible(!common);
    CBXgal_declin->SetEnabled(true);
    UpdateVariantGroupControls();
  } else if (FVariantMode == "F") {
    CBXgal_declin->SetEnabled(false);
  }
  BTNmodele->SetVisible(FVariantMode != "F");
  ShowOperationChoices();
  UpdateOperationControls();
  EDIhhmn->SetText(HoursToTimeText(TBLliggamme->Field("GAL_TOTTPS")->GetAsDouble()));
  FLinkBefore = GatNum(*TBLliggamme, "GAL_GAL_ID");
  FCoefBefore = TBLliggamme->Field("GAL_COEF")->GetAsDouble();
  // An operation carrying its model over takes the model's fields from it.
  const bool fromModel = GatNum(*TBLliggamme, "GAL_GAL_IDMOD") != 0;
  const bool locked = fromModel && TBLliggamme->Field("GAL_REPORT")->GetAsBoolean();
  DCBreport->SetVisible(fromModel);
  LABreport->SetVisible(fromModel);
  for (const char* column : {"GAL_PST_ID", "GAL_ART_IDST", "GAL_TYPE", "GAL_DESI"})
    TBLliggamme->Field(column)->ReadOnly = locked;
  PAN10->SetEnabled(!locked);
  TBLtpsgamme->SetReadOnly(locked || FInsertGam);
  if (FReady) ShowLinkedNumber();
}

std::span<const TEnumChoice> TFRMtetgamme::TimeLineKinds() const {
  return FExternal ? std::span<const TEnumChoice>(kGatTimeKinds).subspan(3)
                   : std::span<const TEnumChoice>(kGatTimeKinds);
}

void TFRMtetgamme::ShowOperationChoices() {
  const bool any = GatHasRow(*TBLliggamme);
  FShowingChoices = true;
  GatShowChoice(*CBXgal_type, kGatOperationTypes, any ? FieldInt(*TBLliggamme, "GAL_TYPE") : 0);
  GatShowChoice(*CBXgal_declin, kGatDeclines, any ? FieldInt(*TBLliggamme, "GAL_DECLIN") : 0);
  GatShowChoice(*CBXgal_grpdec, kGatGroupings, any ? FieldInt(*TBLliggamme, "GAL_GRPDEC") : 0);
  GatShowChoice(*CBXgal_contrainte, kGatConstraints, any ? FieldInt(*TBLliggamme, "GAL_CONTRAINTE") : 0);
  FShowingChoices = false;
}

void TFRMtetgamme::ShowTimeLineChoices() {
  const bool any = GatHasRow(*TBLtpsgamme);
  FShowingChoices = true;
  CBXgas_typop->Items()->Clear();
  for (const TEnumChoice& c : TimeLineKinds()) CBXgas_typop->Items()->Add(c.Caption);
  GatShowChoice(*CBXgas_typop, TimeLineKinds(), any ? FieldInt(*TBLtpsgamme, "GAS_TYPOP") : 0);
  GatShowChoice(*CBXgas_unite, kGatTimeUnits, any ? FieldInt(*TBLtpsgamme, "GAS_UNITE") : 0);
  FShowingChoices = false;
}

void TFRMtetgamme::UpdateOperationControls() {
  if (!FReady) return;
  // Without an operation no type's controls show (the form holds them all
  // at the same places).
  const int64_t type = GatHasRow(*TBLliggamme) ? FieldInt(*TBLliggamme, "GAL_TYPE") : 0;
  const bool internal = type == ENUtypliggam()->GetIntVal("I");
  const bool external = type == ENUtypliggam()->GetIntVal("E");
  const bool lump = type == ENUtypliggam()->GetIntVal("F");
  auto show = [](bool Visible, std::initializer_list<TControl*> Controls) {
    for (TControl* c : Controls)
      if (c) c->SetVisible(Visible);
  };
  show(external || lump, {DLKgal_art_idst, DBEgal_art_desi1st, LABst, DBEgal_prix, LABprix});
  show(internal || lump, {PANtot});
  show(internal, {DLKgal_uni_idtr1});
  show(external || lump, {EDIgal_uni_codetr});
  show(internal || external || lump,
       {CBXgas_typop, DLKgas_pst_id, DBEgas_nombre, LABnombre, DBEgas_tpprev, LABtpprev, CBXgas_unite});
  show(internal || lump, {DEDgas_qtcycle, LABqtcycle, DEDgas_qlot, LABqlot});
  show(external, {DBEgas_pxrop, LABpxrop, DEDgas_qtlot, LABqtlot});
  // An operation without a type shows no time field: the panel says why.
  show(GatHasRow(*TBLliggamme) && !internal && !external && !lump, {LABnotype});
  // An external operation's time lines are transfers only.
  FExternal = external;
  ShowTimeLineChoices();
  if (external || lump) ShowPartnerUnit();
}

void TFRMtetgamme::ShowPartnerUnit() {
  std::string unit;
  if (MvLinkActive)
    unit = QueryValue(
        "SELECT ARUCODE FROM TBLarticle LEFT JOIN %s as ART on ART.ARTID = ART_MARTID LEFT JOIN %s as "
        "UNITE on UNITE.ARUID = ART.ARUIDSTOCK WHERE ART_ID = %d",
        {PartnerTable("ARTICLES"), PartnerTable("ARTUNITE"), GatNum(*TBLliggamme, "GAL_ART_IDST")});
  EDIgal_uni_codetr->SetText(unit);
}

void TFRMtetgamme::ProposeIndex() {
  FProposedFor = GatNum(*TBLtetgamme, "GAT_ART_ID");
  FProposedIndex = NextRoutingIndex(FProposedFor);
  TBLtetgamme->Field("GAT_INDICE")->SetAsInteger(FProposedIndex);
}

void TFRMtetgamme::SubcontractChosen() {
  if (!InEditModes(TBLliggamme->State)) return;
  const int32_t article = GatNum(*TBLliggamme, "GAL_ART_IDST");
  TBLliggamme->Field("GAL_PRIX")
      ->SetAsDouble(QueryFloat("SELECT ART_PACH FROM TBLarticle WHERE ART_ID=%d", {article}));
  ShowPartnerUnit();
  TBLliggamme->Field("GAL_UNI_IDTR")
      ->SetAsInteger(QueryInt("SELECT ART_UNI_IDV FROM TBLarticle WHERE ART_ID = %d", {article}));
}

void TFRMtetgamme::UpdateVariantGroupControls() {
  if (!GatHasRow(*TBLliggamme)) return;
  const bool grouped = FieldInt(*TBLliggamme, "GAL_GRPDEC") == ENUgalgrp()->GetIntVal("DEC");
  for (TControl* c : std::initializer_list<TControl*>{EDIcoddec, CHKdec1, CHKdec2, CHKdec3})
    c->SetVisible(grouped);
  if (!grouped) return;
  const int64_t axis = FieldInt(*TBLliggamme, "GAL_GRPARGID");
  FSettingRadios = true;
  TKwRadioButton* radios[] = {CHKdec1, CHKdec2, CHKdec3};
  TKwEdit* titles[] = {EDIdec1, EDIdec2, EDIdec3};
  for (int i = 0; i < 3; ++i) radios[i]->SetChecked(axis == i + 1);
  EDIcoddec->SetText(axis >= 1 && axis <= 3 ? titles[axis - 1]->Text() : std::string());
  FSettingRadios = false;
}

void TFRMtetgamme::ShowLinkedNumber() {
  if (!GatHasRow(*TBLliggamme)) return;
  const int32_t link = GatNum(*TBLliggamme, "GAL_GAL_ID");
  EDIgal_gal_numop->SetText(
      link == 0 ? std::string() : QueryValue("SELECT GAL_NUMOP FROM TBLliggamme WHERE GAL_ID=%d", {link}));
}

void TFRMtetgamme::BTNsupoplieClick(TObject*) {
  if (!GatHasRow(*TBLliggamme) || !GatAskYes("Confirmez-vous la suppression du lien avec l'opération lié"))
    return;
  if (!InEditModes(TBLliggamme->State)) TBLliggamme->Edit();
  TBLliggamme->Field("GAL_GAL_ID")->SetAsInteger(0);
  EDIgal_gal_numop->SetText("");
}

void TFRMtetgamme::BTNgengamdecClick(TObject*) {
  if (!GatHasRow(*TBLtetgamme)) return;
  OpenArticleVariants(GatNum(*TBLtetgamme, "GAT_ART_ID"), RoutingId(), "GATC");
  TBLtetgamme->Refresh();
}

void TFRMtetgamme::Revalue() {
  if (!GatHasRow(*TBLtetgamme)) return;
  if (InEditModes(TBLtetgamme->State)) TBLtetgamme->Post();
  RevalueRouting(RoutingId(), GatNum(*TBLtetgamme, "GAT_ART_ID"));
  FShownRouting = -1;
  // The header and the operation read again with the times and values the
  // valuation wrote.
  if (TBLtetgamme->State == dsBrowse && TBLtetgamme->InternalReread()) {
    TBLtetgamme->DataEvent(deRecordChange, nullptr);
    EDI1->SetText(HoursToTimeText(TBLtetgamme->Field("GAT_TOTTPS")->GetAsDouble()));
  }
  if (GatHasRow(*TBLliggamme) && TBLliggamme->State == dsBrowse && TBLliggamme->InternalReread()) {
    TBLliggamme->DataEvent(deRecordChange, nullptr);
    EDIhhmn->SetText(HoursToTimeText(TBLliggamme->Field("GAL_TOTTPS")->GetAsDouble()));
  }
}

void TFRMtetgamme::ShowDuration() {
  const int32_t routing = RoutingId();
  if (routing == FShownRouting) return;
  EDItpsfab->SetText(FormatFloat("0.00", RoutingTotalTime(routing)));
  FShownRouting = routing;
}

void TFRMtetgamme::BTNmodeleClick(TObject*) {
  const int32_t routing = RoutingId();
  if (routing == 0) return;
  std::unique_ptr<TForm> picker(
      OpenArticleForm("FRMliggamme", "Modal=True;Visible=False;Filter=GAL_MODELE=\"X\";GATModeF4=X"));
  auto* models = dynamic_cast<TFRMliggamme*>(picker.get());
  if (models && picker->ModalResult() == mrOk) {
    if (TKwCustomQuery* model = models->TBLliggamme; model && GatHasRow(*model)) {
      const int32_t number = CopyRoutingLine(routing, *model, model->Field("GAL_COEF")->GetAsDouble());
      RenumberRows("TBLliggamme", "GAL_RANG", SqlFormat("GAL_GAT_ID=%d", {routing}, SessionEngine));
      TBLliggamme->Refresh();
      TBLliggamme->Seek("GAL_GAT_ID=%d AND GAL_NUMOP=%d", {routing, number});
      Revalue();
    }
  }
}

void TFRMtetgamme::InsertExistingRouting() {
  const int32_t routing = RoutingId();
  if (routing == 0) return;
  std::unique_ptr<TForm> picker(OpenArticleForm("FRMtetgamme", "Modal=True;Visible=False;InsertGam=X;"));
  auto* other = dynamic_cast<TFRMtetgamme*>(picker.get());
  if (other && picker->ModalResult() == mrOk && other->RoutingId() != 0)
    CopyRoutingLines(other->RoutingId(), routing, "InsertGam");
  RenumberRows("TBLliggamme", "GAL_RANG", SqlFormat("GAL_GAT_ID=%d", {routing}, SessionEngine));
  TBLliggamme->Refresh();
  Revalue();
}

void TFRMtetgamme::MNIvaloClick(TObject*) { Revalue(); }

void TFRMtetgamme::MNIgamexistClick(TObject*) { InsertExistingRouting(); }

void TFRMtetgamme::MNIimpressionClick(TObject*) {
  if (!GatHasRow(*TBLtetgamme)) return;
  if (InEditModes(TBLtetgamme->State)) TBLtetgamme->Post();
  const std::string code = GatText(*TBLtetgamme, "GAT_ART_CODE");
  FillImpTmpRoutings(code, code, GatText(*TBLtetgamme, "GAT_INDICE"));
  // The user goes to the report as a parameter: no variables file in the
  // shared temporary folder.
  OpenReport("RPTgamme.rpt",
             Format("<GatID>=%d;<vUSER>=\"%s\"", {RoutingId(), std::string(PAR_S["USER_ID"])}));
}

void TFRMtetgamme::MNIcasemploiClick(TObject*) {
  if (!GatHasRow(*TBLtetgamme)) return;
  OpenArticleForm("FRMcasemploigam",
                  Format("Modal=True;RechID=%d;Mode=GAT;CODE=%s;Libelle=%s",
                         {RoutingId(),
                          ParamValue(GatText(*TBLtetgamme, "GAT_ART_CODE") + " Ind:" +
                                     GatText(*TBLtetgamme, "GAT_INDICE")),
                          ParamValue(GatText(*TBLtetgamme, "GAT_DESI"))}));
}
