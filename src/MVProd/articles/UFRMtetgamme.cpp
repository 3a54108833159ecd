// The routing editor.
#include "MVProd/articles/UFRMtetgamme.h"

#include <memory>

#include "MVProd/articles/MvRoutingEditor.h"
#include "MVProd/articles/MvRoutingLines.h"
#include "MVProd/articles/UCODart.h"
#include "MVProd/articles/UFRMliggamme.h"
#include "MVProd/shell/MvConvert.h"
#include "MVProd/shell/MvListTools.h"
#include "MVProd/shell/MvPrintWork.h"
#include "TavVcl/foundation/KwParams.h"
#include "MVProd/shell/MvRefChecks.h"
#include "MVProd/shell/MvShellServices.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwField.h"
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
  m.Method("FRMtetgammeDataInit", &TFRMtetgamme::FRMtetgammeDataInit);
  m.Method("FRMtetgammeCreate", &TFRMtetgamme::FRMtetgammeCreate);
  m.Method("BTNmodeleClick", &TFRMtetgamme::BTNmodeleClick);
  m.Method("MNIvaloClick", &TFRMtetgamme::MNIvaloClick);
  m.Method("MNIcasemploiClick", &TFRMtetgamme::MNIcasemploiClick);
  m.Method("MNIimpressionClick", &TFRMtetgamme::MNIimpressionClick);
  m.Method("MNIgamexistClick", &TFRMtetgamme::MNIgamexistClick);
}

void TFRMtetgamme::FRMtetgammeDataInit(TObject*) {
  FReady = false;
  if (ParamString("Filter").empty()) LstParams().Add("Filter=GAT_RESERVE=\"\"");
  FInsertGam = ParamString("InsertGam") == "X";
  FArtId = static_cast<int32_t>(ParamInteger("ArtID"));
}

int32_t TFRMtetgamme::RoutingId() { return GatHasRow(*TBLtetgamme) ? GatNum(*TBLtetgamme, "GAT_ID") : 0; }

void TFRMtetgamme::FRMtetgammeCreate(TObject*) {
  FDesignedCaption = Caption();
  DBR1->SetPopupMenu(PMliste);
  BTNmodele->SetPopupMenu(PMinsert);
  DBR1->SetColDef(
      "#7~0~Code~110~GAT_ART_CODE~~~~~Ind.~40~GAT_INDICE~~~~~Libellé~220~GAT_DESI~~~~~Quantité~70~GAT_QTECO~~~~~"
      "Etat~50~GAT_ETAT~~~~~Libellé article~200~GAT_ART_DESI1~~~~");
  DBR2->SetColDef(
      "#7~0~Oper~50~GAL_NUMOP~~~~~Typ~40~GAL_TYPE~~~~~Libellé~200~GAL_DESI~~~~~Poste~140~GAL_PST_DESI~~~~~"
      "Total temps~70~GAL_TOTTPS~~~~~Op liée~50~GAL_GAL_ID~~~~~Cnt~40~GAL_CONTRAINTE~~~~~Coefficient~60~GAL_COEF~~~~");
  DBR3->SetColDef(
      "#7~0~Rang~40~GAS_RANG~~~~~Op.~40~GAS_TYPOP~~~~~Resource~90~GAS_PST_CODE~~~~~Nombre~50~GAS_NOMBRE~~~~~"
      "Libellé~180~GAS_DESI~~~~~Temps prévu~70~GAS_TPPREV~~~~~Unité~50~GAS_UNITE~~~~~Qt cycle~60~GAS_QTCYCLE~~~~~"
      "Fréquence~60~GAS_QTLOT~~~~");
  DBR4->SetColDef("#7~0~Quantité~70~GAO_QTCOM~~~~~Produit~140~GAO_ART_CODE~~~~~App Contrôle~140~GAO_ART_CODEAPC~~~~");

  // ---- headers
  TBLtetgamme->AfterInsert = [this](TKwCustomQuery* Q) {
    Q->Field("GAT_QTECO")->SetAsDouble(1);
    if (FArtId != 0) Q->Field("GAT_ART_ID")->SetAsInteger(FArtId);
    Q->Field("GAT_INDICE")->SetAsInteger(NextRoutingIndex(GatNum(*Q, "GAT_ART_ID")));
  };
  TBLtetgamme->BeforePost = [this](TKwCustomQuery* Q) {
    FPostingNew = Q->Inserting();
    // The article may have been given after the insert.
    if (Q->Inserting()) Q->Field("GAT_INDICE")->SetAsInteger(NextRoutingIndex(GatNum(*Q, "GAT_ART_ID")));
  };
  TBLtetgamme->OnStateChange = [this](TKwCustomQuery* Q) {
    if (Q->State == dsDuplic && FDuplicateOf == 0) {
      FDuplicateOf = FScrolledId;
      // The copy is the article's next routing.
      Q->Field("GAT_INDICE")->SetAsInteger(NextRoutingIndex(GatNum(*Q, "GAT_ART_ID")));
    }
    if (Q->State == dsBrowse && !FPostingNew) FDuplicateOf = 0;
  };
  TBLtetgamme->AfterPost = [this](TKwCustomQuery* Q) {
    const bool isNew = FPostingNew;
    FPostingNew = false;
    const int32_t id = isNew && Q->LastPostID != 0 ? static_cast<int32_t>(Q->LastPostID) : RoutingId();
    if (isNew && FDuplicateOf != 0 && FDuplicateOf != id) CopyRoutingLines(FDuplicateOf, id, "GAT");
    FDuplicateOf = 0;
    FReady = true;
    if (isNew && ShellServices().MvSetArticleUsed) ShellServices().MvSetArticleUsed(GatNum(*Q, "GAT_ART_ID"), "CREAT");
    Revalue();
    TBLliggamme->Refresh();
  };
  TBLtetgamme->BeforeDelete = [this](TKwCustomQuery* Q) {
    if (!ConfirmRoutingDelete(GatNum(*Q, "GAT_ID"), GatAskYes)) Abort();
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
  };
  TBLliggamme->AfterDelete = [this](TKwCustomQuery*) {
    PurgeOrphans("GAS;GAO");
    Revalue();
  };
  TBLliggamme->AfterScroll = [this](TKwCustomQuery*) { OperationScrolled(); };

  // ---- time lines and tools
  TBLtpsgamme->AfterInsert = [this](TKwCustomQuery* Q) {
    Q->Field("GAS_PST_ID")->SetAsInteger(GatNum(*TBLliggamme, "GAL_PST_ID"));
    Q->Field("GAS_NOMBRE")->SetAsDouble(1);
    Q->Field("GAS_DESI")->SetAsString(GatText(*TBLliggamme, "GAL_DESI"));
    Q->Field("GAS_QTCYCLE")->SetAsDouble(1);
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

  FSearchExpr = BuildGridSearchExpr(*DBR1, *TBLtetgamme);
  EDIfltdyn->SetHint(
      "Filtrage dynamique sur la liste, recherche sur toutes les colonnes des valeurs contenant cette donnée "
      "[Ctrl+F].\n Le '+' vous permet de recherche sur plusieurs valeurs (= 'ET').");
  EDIfltdyn->OnChange = [this](TObject*) { ApplyGridSearch(*EDIfltdyn, *TBLtetgamme, FSearchExpr); };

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
}

void TFRMtetgamme::HeaderScrolled() {
  if (!FReady || !GatHasRow(*TBLtetgamme)) return;
  if (TBLtetgamme->State == dsBrowse) FScrolledId = RoutingId();
  if (FieldInt(*TBLtetgamme, "GAT_ART_TYPE") == ENUtyparticle()->GetIntVal("DEC")) {
    FVariantMode = "M";
    SetCaption(Format("%s Déclinaison", {FDesignedCaption}));
  } else if (GatNum(*TBLtetgamme, "GAT_GAT_ID") > 0) {
    FVariantMode = "F";
    SetCaption(Format("%s article décliné", {FDesignedCaption}));
  } else {
    FVariantMode.clear();
    SetCaption(FDesignedCaption);
  }
  EDI1->SetText(HoursToTimeText(TBLtetgamme->Field("GAT_TOTTPS")->GetAsDouble()));
  BTNmodele->SetVisible(FVariantMode != "F");
  FShownRouting = -1;
  if (FTimer) {
    FTimer->SetEnabled(false);
    FTimer->SetEnabled(true);
  }
}

void TFRMtetgamme::OperationScrolled() {
  if (!GatHasRow(*TBLliggamme)) return;
  EDIhhmn->SetText(HoursToTimeText(TBLliggamme->Field("GAL_TOTTPS")->GetAsDouble()));
  FLinkBefore = GatNum(*TBLliggamme, "GAL_GAL_ID");
  FCoefBefore = TBLliggamme->Field("GAL_COEF")->GetAsDouble();
  // An operation carrying its model over takes the model's fields from it.
  const bool locked = GatNum(*TBLliggamme, "GAL_GAL_IDMOD") != 0 && TBLliggamme->Field("GAL_REPORT")->GetAsBoolean();
  for (const char* column : {"GAL_PST_ID", "GAL_ART_IDST", "GAL_TYPE", "GAL_DESI"})
    TBLliggamme->Field(column)->ReadOnly = locked;
  PAN10->SetEnabled(!locked);
  TBLtpsgamme->SetReadOnly(locked || FInsertGam);
}

void TFRMtetgamme::Revalue() {
  if (!GatHasRow(*TBLtetgamme)) return;
  if (InEditModes(TBLtetgamme->State)) TBLtetgamme->Post();
  RevalueRouting(RoutingId(), GatNum(*TBLtetgamme, "GAT_ART_ID"));
  FShownRouting = -1;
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
