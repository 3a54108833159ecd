// The costing model screen's class.
#include "MVProd/costing/UFRMmodchif.h"

#include <algorithm>

#include "MVProd/costing/MvCostDescription.h"
#include "MVProd/costing/MvCostExport.h"
#include "MVProd/costing/MvCostFormula.h"
#include "MVProd/costing/MvCostImport.h"
#include "MVProd/costing/MvCostModel.h"
#include "MVProd/costing/MvCostScreen.h"
#include "MVProd/costing/MvCostValues.h"
#include "MVProd/costing/MvFormulaSql.h"
#include "MVProd/costing/UFRMassistfml.h"
#include "MVProd/costing/UFRMcostlists.h"
#include "MVProd/shell/MvDialogs.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/shell/MvUsers.h"
#include "MVProd/shell/MvUtils.h"
#include "TavVcl/controls/KwCheckBox.h"
#include "TavVcl/controls/KwComboBox.h"
#include "TavVcl/controls/KwScrollBox.h"
#include "TavVcl/foundation/KwSystem.h"
#include "TavVcl/foundation/KwTranslate.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/controls/KwPageControl.h"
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
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Desktop.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUmvtables();
TKwRtEnuItem* ENUmdotypl();
TKwRtEnuItem* ENUmetval();
TKwRtEnuItem* ENUtypchp();

namespace {

struct TFRMmodchifRegistrar {
  TFRMmodchifRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMmodchif::StaticClass());
  }
} FRMmodchifRegistrar;

int64_t ModelInt(TKwCustomQuery* Q, const char* Name) {
  TKwField* f = Q ? Q->FieldByName(Name) : nullptr;
  return f ? StrToInt64Def(Trim(f->GetAsString()), 0) : 0;
}

// The row a duplicate was started from: its identifier's old value.
int64_t DuplicatedFrom(TKwCustomQuery* Q, const char* IdColumn) {
  TKwField* f = Q->FieldByName(IdColumn);
  return f ? StrToInt64Def(Trim(VarToStr(f->GetOldValue())), 0) : 0;
}

std::string ModelText(TKwCustomQuery* Q, const char* Name) {
  TKwField* f = Q ? Q->FieldByName(Name) : nullptr;
  return f ? f->GetAsString() : std::string();
}

}  // namespace

TAV_DEFINE_COMPONENT(TFRMmodchif, TKwBaseForm, m) {
  m.Field("TBLmodchif", &TFRMmodchif::TBLmodchif);
  m.Field("TBLmodrens", &TFRMmodchif::TBLmodrens);
  m.Field("TBLmodongl", &TFRMmodchif::TBLmodongl);
  m.Field("TBLrenseig", &TFRMmodchif::TBLrenseig);
  m.Field("TBLrubriques", &TFRMmodchif::TBLrubriques);
  m.Field("TBLmdcvar", &TFRMmodchif::TBLmdcvar);
  m.Field("TBLmdcoper", &TFRMmodchif::TBLmdcoper);
  m.Field("TBLmdcoptps", &TFRMmodchif::TBLmdcoptps);
  m.Field("TBLmdcart", &TFRMmodchif::TBLmdcart);
  m.Field("PGC2", &TFRMmodchif::PGC2);
  m.Field("PGC1", &TFRMmodchif::PGC1);
  m.Field("TBSrsg", &TFRMmodchif::TBSrsg);
  m.Field("TBScaract", &TFRMmodchif::TBScaract);
  m.Field("TBScalc", &TFRMmodchif::TBScalc);
  m.Field("TBSentete", &TFRMmodchif::TBSentete);
  m.Field("TBSvisu", &TFRMmodchif::TBSvisu);
  m.Field("DLKmdv_rsg_id", &TFRMmodchif::DLKmdv_rsg_id);
  m.Field("DLKmdo_rsg_id", &TFRMmodchif::DLKmdo_rsg_id);
  m.Field("DLKmda_art_id", &TFRMmodchif::DLKmda_art_id);
  m.Field("DLKmda_mdc_idchf", &TFRMmodchif::DLKmda_mdc_idchf);
  m.Field("EDIlibfrmcart", &TFRMmodchif::EDIlibfrmcart);
  m.Method("FRMmodchifCreate", &TFRMmodchif::FRMmodchifCreate);
  m.Method("FRMmodchifShow", &TFRMmodchif::FRMmodchifShow);
  m.Method("BTNexptClick", &TFRMmodchif::BTNexptClick);
  m.Method("BTNimptClick", &TFRMmodchif::BTNimptClick);
  m.Method("BTNassistClick", &TFRMmodchif::BTNassistClick);
  m.Method("BTNassist2Click", &TFRMmodchif::BTNassist2Click);
  m.Method("BTNassistartClick", &TFRMmodchif::BTNassistartClick);
  m.Method("BTNassvarClick", &TFRMmodchif::BTNassvarClick);
  m.Method("BTNassistmodClick", &TFRMmodchif::BTNassistmodClick);
  m.Method("BTNassistmod2Click", &TFRMmodchif::BTNassistmod2Click);
  m.Method("BTNassistapcalcClick", &TFRMmodchif::BTNassistapcalcClick);
  m.Method("BTN2Click", &TFRMmodchif::BTN2Click);
  m.Method("BTNassistmajrubClick", &TFRMmodchif::BTNassistmajrubClick);
  m.Field("PANdev", &TFRMmodchif::PANdev);
  m.Field("PANvisu", &TFRMmodchif::PANvisu);
  m.Field("BTNdev", &TFRMmodchif::BTNdev);
  m.Method("BTNdevClick", &TFRMmodchif::BTNdevClick);
  m.Method("BTNtsttpsClick", &TFRMmodchif::BTNtsttpsClick);
  m.Method("BTNtstvarClick", &TFRMmodchif::BTNtstvarClick);
  m.Method("BTNtstartClick", &TFRMmodchif::BTNtstartClick);
  m.Method("BTNtstart2Click", &TFRMmodchif::BTNtstart2Click);
  m.Method("BTNtstart3Click", &TFRMmodchif::BTNtstart3Click);
  m.Method("BTNtstmodClick", &TFRMmodchif::BTNtstmodClick);
  m.Method("BTNtstmod2Click", &TFRMmodchif::BTNtstmod2Click);
  m.Method("BTNtstmajrubClick", &TFRMmodchif::BTNtstmajrubClick);
  m.Method("BTNtstapcalcClick", &TFRMmodchif::BTNtstapcalcClick);
  m.Method("BTNtopClick", &TFRMmodchif::BTNtopClick);
  m.Method("BTNrefreshvisuClick", &TFRMmodchif::BTNrefreshvisuClick);
  m.Method("FRMmodchifCloseQuery", &TFRMmodchif::FRMmodchifCloseQuery);
  m.Method("BTNrsgClick", &TFRMmodchif::BTNrsgClick);
  m.Method("BTNassist3Click", &TFRMmodchif::BTNassist3Click);
  m.Method("BTNchpmvClick", &TFRMmodchif::BTNchpmvClick);
  m.Method("BTNchvaloClick", &TFRMmodchif::BTNchvaloClick);
  m.Method("BTNchoixrubClick", &TFRMmodchif::BTNchoixrubClick);
}

TFRMmodchif::TFRMmodchif(TComponent* AOwner) : TKwBaseForm(AOwner) {}
// The base form may post a pending edit while it goes: the handlers are off by then.
TFRMmodchif::~TFRMmodchif() { FActive = false; }

TMemo* TFRMmodchif::Memo(const char* Panel, const char* Name) {
  auto* panel = dynamic_cast<TWinControl*>(FindComponent(Panel));
  if (!panel) return nullptr;
  auto* memo = new TMemo(this);
  memo->SetName(Name);
  memo->SetParent(panel);
  memo->SetAlign(alClient);
  memo->SetEnabled(false);  // a formula changes through the assistant only
  return memo;
}

std::string TFRMmodchif::MemoText(const std::string& Name) const {
  auto* memo = dynamic_cast<TMemo*>(FindComponent(Name));
  return memo ? memo->Lines().Text() : std::string();
}

void TFRMmodchif::ShowFormula(TMemo* M, TKwTable* Table, const char* Column) {
  if (!M || !FActive) return;
  M->Lines().SetText(Table && !Table->IsEmpty() ? FormulaRefsToNames(ModelText(Table, Column), *FNames) : std::string());
}

void TFRMmodchif::RefreshOpener() { RefreshOpenerTable(FTabRefresh, TBLmodchif); }

void TFRMmodchif::FRMmodchifCreate(TObject*) {
  FNames = std::make_unique<TStringList>();
  FValues = std::make_unique<TStringList>();
  OpenTrace = [](const std::string& File) { OpenFiles(File, "", "OPEN", 1); };
  FTabRefresh = ParamInteger("TabRefresh");
  const int64_t seek = StrToInt64Def(Trim(ParamString("Seek")), 0);
  if (seek > 0) TBLmodchif->Seek("MDC_ID=%d", {seek});
  MemFml = Memo("PANform", "MemFml");
  MemFmlQ = Memo("PANformq", "MemFmlQ");
  MemFmlArt = Memo("PANformart", "MemFmlArt");
  MemFmlMod = Memo("PANformmod", "MemFmlMod");
  MemFmlMod2 = Memo("PANformmod2", "MemFmlMod2");
  MemFmlV = Memo("PANformvar", "MemFmlV");
  MemFmlApCalc = Memo("PANformapcalc", "MemFmlApCalc");
  MemFmlMemo = Memo("PANformmemo", "MemFmlMemo");
  // The two generations' tabs.
  const bool tabbed = PAR_B["CHIFF_V22"];
  for (TKwTabSheet* t : {TBScaract, TBSvisu, TBSentete})
    if (t) t->SetTabVisible(tabbed);
  if (TBSrsg) TBSrsg->SetTabVisible(!tabbed);
  ApplyModelLayout();
  // The test panel in its scroll box, the preview in "Visualisation".
  if (PANdev) {
    SbDev = new TKwScrollBox(this);
    SbDev->SetName("SbDev");
    SbDev->SetParent(PANdev);
    SbDev->SetAlign(alClient);
    PANtest = new TKwPanel(this);
    PANtest->SetName("PANtest");
    PANtest->SetCaption("");
    PANtest->SetParent(SbDev);
    PANtest->SetAlign(alTop);
    PANtest->SetHeight(0);
  }
  if (PGC2) PGC2->OnChanged = [this](TObject*) { RefreshPreview(); };
  // A sub-page of "Calculs" shows its current row's formulas again.
  if (PGC1)
    PGC1->OnChanged = [this](TObject*) {
      if (!FActive) return;
      TKwTabSheet* page = PGC1->ActivePage();
      const std::string name = page ? page->Name() : std::string();
      if (name == "TBScmp")
        ComponentScrolled();
      else if (name == "TBSvar")
        ShowFormula(MemFmlV, TBLmdcvar, "MDV_FRMVAR");
      else
        ShowFormula(MemFml, TBLmdcoptps, "MTP_FRMTPS");
    };
  for (const auto& [name, values] : std::initializer_list<std::pair<const char*, const char*>>{
           {"DENrub_typ1", "1;2;3;4"}, {"DENmdv_typ2", "1;2;3;4"}, {"DENmdv_tabmv", "3;4;5;6"},
           {"DENmda_metval", "6;7;8;9;10;11;12"}})
    if (auto* type = dynamic_cast<TKwDbEnum*>(FindComponent(name))) type->SetListItems(values);
  if (auto* method = dynamic_cast<TKwDbEnum*>(FindComponent("DENmda_metval")))
    method->OnChange = [this](TObject*) { UpdateValuationField(); };

  // ---- the model: its duplicate takes what hangs on the source, its
  // deletion what hangs on it, each with the model's own row.
  TBLmodchif->PostInTransaction = true;
  TBLmodchif->DeleteInTransaction = true;
  TBLmodchif->AfterScroll = [this](TKwCustomQuery*) { ModelScrolled(); };
  TBLmodchif->BeforePost = [this](TKwCustomQuery* Q) {
    FModelDuplicate = Q->State == dsDuplic;
    FDuplicateOf = FModelDuplicate ? DuplicatedFrom(Q, "MDC_ID") : 0;
  };
  TBLmodchif->AfterPost = [this](TKwCustomQuery* Q) {
    if (FModelDuplicate && FDuplicateOf != 0 && Q->LastPostID != 0)
      DuplicateCostingModel(FDuplicateOf, static_cast<int64_t>(Q->LastPostID));
    FModelDuplicate = false;
    FDuplicateOf = 0;
    RefreshOpener();
  };
  TBLmodchif->BeforeDelete = [](TKwCustomQuery* Q) {
    const int64_t mdc = ModelInt(Q, "MDC_ID");
    CheckModelDeletable(mdc);
    // MsgYesNo answers false for "Oui".
    if (ModelHasFormulas(mdc) &&
        MsgYesNo("ATTENTION vous avez des formules sous ce modèle\rConfirmez-vous son annulation?"))
      Abort();
    DeleteModelParts(mdc);
  };
  TBLmodchif->AfterDelete = [this](TKwCustomQuery*) { RefreshOpener(); };

  // ---- tabs and items of the tabbed generation.
  TBLmodongl->BeforePost = [this](TKwCustomQuery* Q) {
    FTabDuplicate = Q->State == dsDuplic;
    FTabOf = FTabDuplicate ? DuplicatedFrom(Q, "MDG_ID") : 0;
  };
  TBLmodongl->AfterPost = [this](TKwCustomQuery* Q) {
    const int64_t source = FTabOf;
    FTabOf = 0;
    if (!FTabDuplicate || source == 0 || Q->LastPostID == 0) return;
    FTabDuplicate = false;
    // MsgYesNo answers false for "Oui".
    if (MsgYesNo("Confirmez-vous la duplication de l'onglet ?")) return;
    DuplicateModelTab(source, static_cast<int64_t>(Q->LastPostID));
    if (TBLrenseig) TBLrenseig->Refresh();
    RefreshPreview();
  };
  TBLmodongl->BeforeDelete = [](TKwCustomQuery* Q) {
    CheckModelTabDeletable(ModelInt(Q, "MDG_ID"));
    DeleteModelDescendants("MDG", ModelInt(Q, "MDG_ID"));
  };
  TBLmodongl->DeleteInTransaction = true;
  TBLrenseig->AfterScroll = [this](TKwCustomQuery* Q) {
    FItemLabelBefore = Trim(ModelText(Q, "RSG_DESI1"));
  };
  TBLrenseig->BeforePost = [this](TKwCustomQuery* Q) {
    FItemDuplicate = Q->State == dsDuplic;
    FItemOf = FItemDuplicate ? DuplicatedFrom(Q, "RSG_ID") : 0;
  };
  TBLrenseig->AfterPost = [this](TKwCustomQuery* Q) {
    const int64_t source = FItemOf, id = Q->LastPostID != 0 && FItemDuplicate ? static_cast<int64_t>(Q->LastPostID)
                                                                                 : ModelInt(Q, "RSG_ID");
    FItemOf = 0;
    // An item taken from no other any more: its rubrics lose their source.
    TKwField* from = Q->FieldByName("RSG_RSG_ID");
    if (from && from->Modified && ModelInt(Q, "RSG_RSG_ID") == 0)
      QueryExec("UPDATE TBLrubriques SET RUB_RUB_ID=0 WHERE RUB_RSG_ID=%d", {id});
    if (!FItemDuplicate || source == 0 || !PAR_B["CHIFF_V22"]) return;
    FItemDuplicate = false;
    // MsgYesNo answers false for "Oui".
    if (MsgYesNo("Confirmez-vous la duplication des critères ?")) return;
    DuplicateItemRubrics(source, id, FItemLabelBefore, Trim(ModelText(Q, "RSG_DESI1")));
    if (TBLrubriques) TBLrubriques->Refresh();
    RefreshPreview();
  };
  TBLrenseig->BeforeDelete = [](TKwCustomQuery* Q) {
    CheckModelItemDeletable(ModelInt(Q, "RSG_ID"));
    DeleteModelDescendants("RSG", ModelInt(Q, "RSG_ID"));
  };
  TBLrenseig->DeleteInTransaction = true;

  // ---- variables.
  TBLmdcvar->AfterScroll = [this](TKwCustomQuery*) {
    if (FActive) ShowFormula(MemFmlV, TBLmdcvar, "MDV_FRMVAR");
  };
  TBLmdcvar->AfterInsert = [](TKwCustomQuery* Q) {
    Q->Field("MDV_TABMV")->SetAsString(std::to_string(ENUmvtables()->GetIntVal("AUCUNE")));
  };
  TBLmdcvar->AfterPost = [](TKwCustomQuery* Q) {
    if (auto* t = dynamic_cast<TKwTable*>(Q)) t->Refresh();
  };
  TBLmdcvar->BeforePost = [this](TKwCustomQuery* Q) { CheckVariableItem(ModelInt(TBLmodchif, "MDC_ID"), ModelInt(Q, "MDV_RSG_ID")); };
  if (DLKmdv_rsg_id) {
    DLKmdv_rsg_id->BeforeF4 = [this](TObject*) {
      DLKmdv_rsg_id->OpenParams = VariableItemLookupParams(ModelInt(TBLmodchif, "MDC_ID"));
    };
    DLKmdv_rsg_id->OnAfterF4 = [this](TObject*) {
      if (!InEditModes(TBLmdcvar->State)) return;
      TBLmdcvar->Field("MDV_TCAL")->SetAsString(
          std::to_string(VariableAggregate(ModelInt(TBLmodchif, "MDC_ID"), ModelInt(TBLmdcvar, "MDV_RSG_ID"))));
    };
  }

  // ---- operations and their time lines.
  TBLmdcoper->AfterInsert = [this](TKwCustomQuery* Q) {
    Q->Field("MDO_OPER")->SetAsString(std::to_string(NextModelOperationNumber(ModelInt(TBLmodchif, "MDC_ID"))));
  };
  TBLmdcoper->AfterScroll = [this](TKwCustomQuery* Q) {
    if (DLKmdo_rsg_id) DLKmdo_rsg_id->SetEnabled(Trim(ModelText(Q, "MDO_TYPLIG")) == std::to_string(ENUmdotypl()->GetIntVal("R")));
  };
  // The kind "R" (repeated by an item's occurrences) names its item.
  if (auto* kind = dynamic_cast<TKwDbEnum*>(FindComponent("DENmdo_typlig")))
    kind->OnChange = [this](TObject*) {
      if (DLKmdo_rsg_id && InEditModes(TBLmdcoper->State))
        DLKmdo_rsg_id->SetEnabled(Trim(ModelText(TBLmdcoper, "MDO_TYPLIG")) ==
                                  std::to_string(ENUmdotypl()->GetIntVal("R")));
    };
  TBLmdcoper->BeforePost = [this](TKwCustomQuery* Q) {
    FOperationDuplicate = Q->State == dsDuplic;
    FOperationOf = FOperationDuplicate ? DuplicatedFrom(Q, "MDO_ID") : 0;
  };
  TBLmdcoper->AfterPost = [this](TKwCustomQuery* Q) {
    const int64_t source = FOperationOf;
    FOperationOf = 0;
    if (!FOperationDuplicate || source == 0 || Q->LastPostID == 0) return;
    FOperationDuplicate = false;
    DuplicateOperationTimes(source, static_cast<int64_t>(Q->LastPostID));
    if (TBLmdcoptps) TBLmdcoptps->Refresh();
  };
  TBLmdcoper->BeforeDelete = [](TKwCustomQuery* Q) {
    const int64_t mdo = ModelInt(Q, "MDO_ID");
    // MsgYesNo answers false for "Oui".
    if (QueryInt64("SELECT COUNT(*) FROM TBLmdcoptps WHERE MTP_MDO_ID=%d", {mdo}) > 0 &&
        MsgYesNo("ATTENTION vous avez des formules sous cette opération\rConfirmez-vous son annulation?"))
      Abort();
    QueryExec("DELETE FROM TBLmdcoptps WHERE MTP_MDO_ID=%d", {mdo});
  };
  TBLmdcoper->DeleteInTransaction = true;
  TBLmdcoptps->AfterScroll = [this](TKwCustomQuery*) {
    if (FActive) ShowFormula(MemFml, TBLmdcoptps, "MTP_FRMTPS");
  };
  TBLmdcoptps->AfterInsert = [this](TKwCustomQuery* Q) {
    Q->Field("MTP_PST_ID")->SetAsString(std::to_string(ModelInt(TBLmdcoper, "MDO_PST_ID")));
  };

  // ---- components.
  TBLmdcart->AfterInsert = [this](TKwCustomQuery* Q) {
    Q->Field("MDA_NOTLIV")->SetAsBoolean(true);
    if (DLKmda_art_id) DLKmda_art_id->SetEnabled(true);
    if (DLKmda_mdc_idchf) DLKmda_mdc_idchf->SetEnabled(true);
  };
  TBLmdcart->AfterScroll = [this](TKwCustomQuery*) { ComponentScrolled(); };
  TBLmdcart->AfterCancel = [this](TKwCustomQuery*) { UpdateComponentLookups(); };
  if (DLKmda_art_id)
    DLKmda_art_id->OnAfterF4 = [this](TObject*) {
      UpdateComponentLookups();
      if (InEditModes(TBLmdcart->State))
        TBLmdcart->Field("MDA_DESI1")->SetAsString(
            QueryValue("SELECT ART_DESI1 FROM TBLarticle WHERE ART_ID=%d", {ModelInt(TBLmdcart, "MDA_ART_ID")}));
    };
  if (DLKmda_mdc_idchf)
    DLKmda_mdc_idchf->OnAfterF4 = [this](TObject*) {
      CheckSubCostingModel(ModelInt(TBLmodchif, "MDC_ID"), ModelInt(TBLmdcart, "MDA_MDC_IDCHF"));
      UpdateComponentLookups();
    };
  for (const auto& [grid, columns] : std::initializer_list<std::pair<const char*, const char*>>{
           {"DBRmdr", "0~Rang~50~MDR_RANG~Renseignement~300~MDR_RSG_DESI1~Multiple~60~MDR_ISMULT"},
           {"DBRonglets", "0~Rang~50~MDG_RANG~Code~100~MDG_CODE~Libelle~300~MDG_DESI~Nb Colonnes~80~MDG_NBCOL~"
                          "Nb Lignes~80~MDG_NBLIG"},
           {"DBRrsg", "0~Rang~50~RSG_RANG~Code~100~RSG_CODE~Colonne~60~RSG_COLPOS~Multiple~60~RSG_ISMULT~Ligne~60~"
                      "RSG_LIGPOS~Nb col~60~RSG_NBCOL~Nb lig~60~RSG_NBLIG"},
           {"DBR3", "0~Rang~50~RUB_RANG~Critère~100~RUB_CODE~Libellé~300~RUB_CAPTION~Colonne~60~RUB_COLPOS~Ligne~60~"
                    "RUB_LIGPOS"},
           {"DBR1", "0~Rang~50~MDV_RANG~Variable~250~MDV_DESI1~Renseignement~250~MDV_RSG_DESI1"},
           {"DBRmdo", "0~Oper~50~MDO_OPER~Poste~100~MDO_PST_CODE~Libellé~300~MDO_DESI1~Calcul~80~MDO_TYPLIG~"
                      "Renseignement~200~MDO_RSG_DESI1"},
           {"DBRmtp", "0~Rang~50~MTP_RANG~Libellé~300~MTP_DESI1~Type~60~MTP_TYPOP~Ressource~100~MTP_PST_CODE"},
           {"DBRmda", "0~Article~100~MDA_ART_CODE~Sous Chiffrage~100~MDA_MDC_CODECHF~Libellé~300~MDA_DESI1~Calcul~80~"
                      "MDA_TYPLIG~Renseignement~150~MDA_RSG_DESI1"}})
    if (auto* browse = dynamic_cast<TKwDbBrowse*>(FindComponent(grid))) browse->SetColDef(columns);
  // A component without article or sub-costing takes its article from the
  // article formula: its article cell says so.
  if (auto* grid = dynamic_cast<TKwDbBrowse*>(FindComponent("DBRmda")))
    grid->OnGetData = [grid, article = -2, sub = -2](TObject*, int ACol, int ARow, std::string& Value) mutable {
      if (article == -2) {
        article = grid->ColIndex("MDA_ART_CODE");
        sub = grid->ColIndex("MDA_MDC_CODECHF");
      }
      if (ACol != article || article < 0 || !Trim(Value).empty()) return;
      if (sub < 0 || Trim(grid->ColValue(sub, ARow)).empty()) Value = "<Formule>";
    };
  // The grids' "Export" item: that part of the model and what it needs.
  for (const auto& [grid, parts] : std::initializer_list<std::pair<const char*, int>>{
           {"DBRmdr", 1}, {"DBR1", 2}, {"DBRmdo", 3}, {"DBRmda", 4}})
    if (auto* browse = dynamic_cast<TKwDbBrowse*>(FindComponent(grid))) {
      browse->OnPopup = [](TObject*, std::string& Items) { Items = "1=Export;"; };
      browse->OnMenuItemClick = [this, parts](TObject*, int Item) {
        if (Item == 1) ExportModelPart(parts);
      };
    }
  // A chosen post or resource gives its label; an empty second label or
  // caption takes the first.
  auto postLabel = [this](const char* Lookup, TKwTable* Table, const char* Post, const char* Label) {
    if (auto* l = dynamic_cast<TKwDbLookup*>(FindComponent(Lookup)))
      l->OnAfterF4 = [Table, Post, Label](TObject*) {
        if (InEditModes(Table->State))
          Table->Field(Label)->SetAsString(
              QueryValue("SELECT PST_DESI FROM TBLposte WHERE PST_ID=%d", {ModelInt(Table, Post)}));
      };
  };
  postLabel("DLKmdo_pst_id", TBLmdcoper, "MDO_PST_ID", "MDO_DESI1");
  postLabel("DLKmtp_pst_id", TBLmdcoptps, "MTP_PST_ID", "MTP_DESI1");
  auto firstLabel = [this](const char* Edit, TKwTable* Table, const char* From, const char* To) {
    if (auto* e = dynamic_cast<TKwDbEdit*>(FindComponent(Edit)))
      e->OnExit = [Table, From, To](TObject*) {
        TKwField* to = Table->FieldByName(To);
        if (!to || !Trim(to->GetAsString()).empty() || Table->IsEmpty()) return;
        if (!InEditModes(Table->State)) Table->Edit();
        to->SetAsString(Table->Field(From)->GetAsString());
      };
  };
  firstLabel("DEDmdv_desi1", TBLmdcvar, "MDV_DESI1", "MDV_DESI2");
  firstLabel("DEDrub_desi2", TBLrubriques, "RUB_DESI1", "RUB_CAPTION");
  FActive = true;
  FPreviewReady = true;
  ModelScrolled();
}

void TFRMmodchif::UpdateComponentLookups() {
  const bool sub = ModelInt(TBLmdcart, "MDA_MDC_IDCHF") > 0;
  if (DLKmda_mdc_idchf) DLKmda_mdc_idchf->SetEnabled(sub);
  if (DLKmda_art_id) DLKmda_art_id->SetEnabled(!sub);
}

void TFRMmodchif::FRMmodchifShow(TObject*) { ModelScrolled(); }

void TFRMmodchif::ModelScrolled() {
  if (!FActive) return;
  FScrolledModel = ModelInt(TBLmodchif, "MDC_ID");
  const std::string caption = ParamString("Caption"), code = ParamString("Code");
  if (!caption.empty() && !code.empty() && !TBLmodchif->IsEmpty()) {
    try {
      SetCaption(Format(caption, {TBLmodchif->Field(code)->GetAsString()}));
    } catch (const std::exception&) {
      // An unknown column or a caption without "%s" keeps the form's caption.
    }
  }
  BuildReferenceNames(*FNames, FScrolledModel);
  ShowFormula(MemFmlMod, TBLmodchif, "MDC_FRMART");
  ShowFormula(MemFmlMod2, TBLmodchif, "MDC_FRMARTLIB");
  auto label = [this](const char* Name, bool Model, const char* Otherwise) {
    if (auto* l = dynamic_cast<TKwLabel*>(FindComponent(Name))) l->SetCaption(Model ? "Modèle :" : Otherwise);
  };
  // The header formulas' captions on "Entête".
  label("LABformmod", MemFmlMod && !Trim(MemFmlMod->Lines().Text()).empty(), "Article :");
  label("LABformmod2", MemFmlMod2 && !Trim(MemFmlMod2->Lines().Text()).empty(), "Libellé :");
  // The cost-price references of the after-calculation formula.
  for (const auto& [caption2, column] : std::initializer_list<std::pair<const char*, const char*>>{
           {"Date calcul", "PRT_DATCAL"}, {"Nb heures Total", "PRT_TPSTOT"},
           {"Prix de revient unitaire", "PRT_VALEUR"}, {"Prix de vente unitaire accepté", "PRT_PVACC"}})
    FNames->Add(Format("[%s.%s]", {std::string("Prix de revient chiffrage"), std::string(caption2)}) + "=" +
                Format("[PRT.%s]", {std::string(column)}));
  ShowFormula(MemFmlApCalc, TBLmodchif, "MDC_FMLAPCALC");
  if (TBLmdcvar) ShowFormula(MemFmlV, TBLmdcvar, "MDV_FRMVAR");
  if (TBLmdcoptps) ShowFormula(MemFml, TBLmdcoptps, "MTP_FRMTPS");
  if (TBLmdcart) ComponentScrolled();
  RefreshPreview();
}

void TFRMmodchif::BTNexptClick(TObject*) {
  if (InEditModes(TBLmodchif->State)) TBLmodchif->Post();
  const int64_t mdc = ModelInt(TBLmodchif, "MDC_ID");
  if (mdc == 0) return;
  const std::string file = ChooseImportExportFile("Export");
  if (file.empty()) return;
  if (PAR_B["CHIFF_V22"])
    ExportModelDescription(mdc, file);
  else
    ExportWholeModel(mdc, file);
  MsgOk("Export terminé");
}

void TFRMmodchif::BTNimptClick(TObject*) {
  if (TBLmodchif->State != dsBrowse) {
    MsgError("Modif sur le modèle en cours\nImport impossible");
    return;
  }
  const std::string file = ChooseImportExportFile("Import");
  if (file.empty()) return;
  int64_t created = 0;
  if (PAR_B["CHIFF_V22"])
    created = ImportModelDescription(file);
  else
    ImportModelObjects(file, ModelInt(TBLmodchif, "MDC_ID"));
  TBLmodchif->Refresh();
  if (created != 0) TBLmodchif->Seek("MDC_ID=%d", {created});
}

void TFRMmodchif::EditFormula(const std::string& Params, TKwTable* Table, const char* Column, TMemo* M) {
  if (!Table || Table->IsEmpty()) return;
  std::unique_ptr<TFRMassistfml> assistant(dynamic_cast<TFRMassistfml*>(OpenForm("FRMassistfml", Params, ';')));
  if (!assistant) return;
  BuildReferenceNames(*FNames, ModelInt(TBLmodchif, "MDC_ID"));
  assistant->SetFormula(M ? M->Lines().Text() : FormulaRefsToNames(ModelText(Table, Column), *FNames));
  if (CostingUi().ShowModal(*assistant) != mrOk) return;  // "Annuler" leaves column and memo
  if (!InEditModes(Table->State)) Table->Edit();
  Table->Field(Column)->SetAsString(assistant->GetTranslatedFormula());
  if (M) M->Lines().SetText(assistant->GetFormula());
}

void TFRMmodchif::BTNassistClick(TObject*) {
  if (RawEdit(TBLmdcoptps, "MTP_FRMTPS", "MTP_ID", MemFml)) {
    // The time line also goes to the temporary folder.
    ExportCostingObjects("Fic=" + GetWindowsTemp(true) + "expchf.txt~Table=MTP~sMTPID=" +
                         std::to_string(ModelInt(TBLmdcoptps, "MTP_ID")));
    return;
  }
  TBLmodchif->Refresh();
  EditFormula(FormulaAssistantParams("MTP", ModelInt(TBLmodchif, "MDC_ID"), ModelInt(TBLmdcoper, "MDO_RSG_ID"),
                                     ModelInt(TBLmdcoptps, "MTP_PST_ID")),
              TBLmdcoptps, "MTP_FRMTPS", MemFml);
}

void TFRMmodchif::BTNassist2Click(TObject*) {
  if (RawEdit(TBLmdcart, "MDA_FRMQTE", "MDA_ID", MemFmlQ)) return;
  EditFormula(FormulaAssistantParams("MDA", ModelInt(TBLmodchif, "MDC_ID"), ModelInt(TBLmdcart, "MDA_RSG_ID")),
              TBLmdcart, "MDA_FRMQTE", MemFmlQ);
}

void TFRMmodchif::BTNassistartClick(TObject*) {
  if (RawEdit(TBLmdcart, "MDA_FRMCART", "MDA_ID", MemFmlArt)) return;
  EditFormula(FormulaAssistantParams("MDA", ModelInt(TBLmodchif, "MDC_ID"), ModelInt(TBLmdcart, "MDA_RSG_ID")),
              TBLmdcart, "MDA_FRMCART", MemFmlArt);
}

void TFRMmodchif::BTNassvarClick(TObject*) {
  if (RawEdit(TBLmdcvar, "MDV_FRMVAR", "MDV_ID", MemFmlV)) return;
  TBLmodchif->Refresh();
  EditFormula(FormulaAssistantParams("MDV", ModelInt(TBLmodchif, "MDC_ID"), ModelInt(TBLmdcvar, "MDV_RSG_ID"), 0,
                                     ModelInt(TBLmdcvar, "MDV_POP_ID"), ModelInt(TBLmdcvar, "MDV_RANG")),
              TBLmdcvar, "MDV_FRMVAR", MemFmlV);
}

void TFRMmodchif::BTNassistmodClick(TObject*) {
  if (RawEdit(TBLmodchif, "MDC_FRMART", "MDC_ID", MemFmlMod)) return;
  EditFormula(FormulaAssistantParams("MDC", ModelInt(TBLmodchif, "MDC_ID"), 0), TBLmodchif, "MDC_FRMART", MemFmlMod);
}

void TFRMmodchif::BTNassistmod2Click(TObject*) {
  EditFormula(FormulaAssistantParams("MDC", ModelInt(TBLmodchif, "MDC_ID"), 0), TBLmodchif, "MDC_FRMARTLIB",
              MemFmlMod2);
}

void TFRMmodchif::BTNassistapcalcClick(TObject*) {
  EditFormula(FormulaAssistantParams("APCALC", ModelInt(TBLmodchif, "MDC_ID"), 0), TBLmodchif, "MDC_FMLAPCALC",
              MemFmlApCalc);
}

void TFRMmodchif::BTN2Click(TObject*) {
  EditFormula(FormulaAssistantParams("RUB", ModelInt(TBLmodchif, "MDC_ID"), ModelInt(TBLrubriques, "RUB_RSG_ID")),
              TBLrubriques, "RUB_MEMO", nullptr);
}

void TFRMmodchif::BTNassistmajrubClick(TObject*) {
  EditFormula(FormulaAssistantParams("RUB", ModelInt(TBLmodchif, "MDC_ID"), ModelInt(TBLrubriques, "RUB_RSG_ID")),
              TBLrubriques, "RUB_FMLMAJV", nullptr);
}

// ---- layout

void TFRMmodchif::ApplyModelLayout() {
  const bool tabbed = PAR_B["CHIFF_V22"];
  for (const char* name : {"DEDmdv_colpos", "DEDmdv_ligpos", "DENmdv_typ2", "DEDmdv_fmt", "DEDmdv_distlabel1",
                           "DEDmdv_desi2", "LABmdv_colpos", "LABmdv_ligpos", "LABmdv_typ2", "LABmdv_fmt",
                           "LABmdv_distlabel1", "LABmdv_desi2"})
    if (auto* c = dynamic_cast<TControl*>(FindComponent(name))) c->SetVisible(tabbed);
  if (!PANdev || !PGC2) return;
  if (tabbed) {
    PANdev->SetAlign(alRight);
    PANdev->SetVisible(false);
    PGC2->SetAlign(alClient);
  } else {
    // The pages keep their width; the test panel takes what the form gains.
    PGC2->SetAlign(alLeft);
    PGC2->SetWidth(std::max(ClientWidth() - PANdev->Width(), 200));
    PANdev->SetAlign(alClient);
    PANdev->SetVisible(true);
  }
}

void TFRMmodchif::FRMmodchifCloseQuery(TObject*, bool&) {
  if (TestPanelOpen()) BTNdevClick(BTNdev);
}

// ---- the test panel and the formula tests

bool TFRMmodchif::TestPanelOpen() const { return BTNdev && BTNdev->Caption() == "<<"; }

void TFRMmodchif::BTNdevClick(TObject*) {
  if (!BTNdev || !PANtest) return;
  if (!TestPanelOpen()) {
    SetWidth(Width() + 450);
    BTNdev->SetCaption("<<");
    BuildCostingScreenSql(PANtest, "MDC", ModelInt(TBLmodchif, "MDC_ID"));
    for (int i = 1; i < PANtest->ComponentCount(); ++i)
      if (auto* button = dynamic_cast<TKwButton*>(PANtest->Components(i)))
        button->OnClick = [this](TObject* Sender) { TestListButtonClick(Sender); };
  } else {
    BTNdev->SetCaption(">>");
    FreeDynamicControls(PANtest);
    PANtest->SetHeight(0);
    SetWidth(Width() - 450);
  }
}

void TFRMmodchif::EnsureTestPanel() {
  if (!TestPanelOpen()) BTNdevClick(BTNdev);
}

void TFRMmodchif::TestListButtonClick(TObject* Sender) {
  auto* button = dynamic_cast<TKwButton*>(Sender);
  if (!button || !PANtest) return;
  const std::string name = button->Name();
  auto* edit = dynamic_cast<TKwCustomEdit*>(PANtest->FindComponent("Edit" + name.substr(std::min<size_t>(8, name.size()))));
  if (!edit) return;
  std::string code;
  ShowRubricTable(button->Tag(), FValues.get(), code);
  // Closed without a choice: the edit keeps its text.
  if (!code.empty()) edit->SetText(code);
}

void TFRMmodchif::ScreenValues(TStrings& Values, bool TestPanel) {
  if (PAR_B["CHIFF_V22"] && !TestPanel) {
    if (PANvisu) CollectScreenValues(*PANvisu, "MDC", Values);
  } else if (PANtest) {
    CollectModelScreenValues(*PANtest, Values);
  }
}

void TFRMmodchif::ShowTest(const std::string& Formula, TStrings& Values) {
  TStringList names;
  BuildReferenceNames(names, ModelInt(TBLmodchif, "MDC_ID"));
  std::string result;
  EvaluateFormula(Formula, Values, names, result, "");
  CostingUi().ShowText("Test Formule", result);
}

std::string TFRMmodchif::TraceFileName() { return GetWindowsTemp(true) + "TraceModChif.txt"; }

void TFRMmodchif::TracedTest(const std::string& Formula, TStrings& Values, TStrings& Names) {
  const int64_t mdc = ModelInt(TBLmodchif, "MDC_ID");
  const bool traced = CtrlDown();
  const std::string trace = traced ? TraceFileName() : std::string();
  if (traced) LogTxt(trace, "N", "");
  ScreenValues(Values, false);
  AddVariableValuesBefore(mdc, 1, Values, Names, trace);
  AddVariableValues(mdc, Values);
  if (traced) {
    if (OpenTrace) OpenTrace(trace);
    return;
  }
  std::string result;
  EvaluateFormula(Formula, Values, Names, result, "");
  CostingUi().ShowText("Test Formule", result);
}

void TFRMmodchif::BTNtsttpsClick(TObject*) {
  if (!TBLmdcoptps || TBLmdcoptps->IsEmpty()) return;
  EnsureTestPanel();
  TStringList values;
  LoadCostingValues(values, SqlFormat("RSD_PST_ID=%d", {ModelInt(TBLmdcoptps, "MTP_PST_ID")}, SessionEngine));
  ScreenValues(values, false);
  AddVariableValues(ModelInt(TBLmodchif, "MDC_ID"), values);
  ShowTest(ModelText(TBLmdcoptps, "MTP_FRMTPS"), values);
}

void TFRMmodchif::BTNtstvarClick(TObject*) {
  if (!TBLmdcvar || TBLmdcvar->IsEmpty()) return;
  EnsureTestPanel();
  TStringList values, names;
  ScreenValues(values, false);
  AddVariableValuesBefore(ModelInt(TBLmodchif, "MDC_ID"), static_cast<int>(ModelInt(TBLmdcvar, "MDV_RANG")), values,
                          names, "");
  ShowTest(ModelText(TBLmdcvar, "MDV_FRMVAR"), values);
}

void TFRMmodchif::PlainTest(TKwTable* Table, const char* Column, bool TestPanel) {
  if (!Table || Table->IsEmpty()) return;
  EnsureTestPanel();
  TStringList values;
  ScreenValues(values, TestPanel);
  AddVariableValues(ModelInt(TBLmodchif, "MDC_ID"), values);
  ShowTest(ModelText(Table, Column), values);
}

void TFRMmodchif::BTNtstartClick(TObject*) { PlainTest(TBLmdcart, "MDA_FRMQTE", false); }
void TFRMmodchif::BTNtstart2Click(TObject*) { PlainTest(TBLmdcart, "MDA_FRMCART", true); }
void TFRMmodchif::BTNtstart3Click(TObject*) { PlainTest(TBLmdcart, "MDA_FRMMEMO", false); }
void TFRMmodchif::BTNtstmodClick(TObject*) { PlainTest(TBLmodchif, "MDC_FRMART", false); }
void TFRMmodchif::BTNtstmod2Click(TObject*) { PlainTest(TBLmodchif, "MDC_FRMARTLIB", false); }

void TFRMmodchif::BTNtstmajrubClick(TObject*) {
  if (!TBLrubriques || TBLrubriques->IsEmpty()) return;
  TStringList values, names;
  BuildReferenceNames(names, ModelInt(TBLmodchif, "MDC_ID"));
  TracedTest(ModelText(TBLrubriques, "RUB_FMLMAJV"), values, names);
}

void TFRMmodchif::BTNtstapcalcClick(TObject*) {
  if (TBLmodchif->IsEmpty()) return;
  EnsureTestPanel();
  FValues->Clear();
  TracedTest(ModelText(TBLmodchif, "MDC_FMLAPCALC"), *FValues, *FNames);
}

void TFRMmodchif::BTNtopClick(TObject*) {
  if (!TBLmdcoper || TBLmdcoper->IsEmpty()) return;
  EnsureTestPanel();
  const int64_t mdc = ModelInt(TBLmodchif, "MDC_ID");
  TKwCustomQuery lines(nullptr);
  lines.OpenQuery(SqlFormat("SELECT MTP_PST_ID, MTP_FRMTPS FROM TBLmdcoptps WHERE MTP_MDO_ID=%d",
                            {ModelInt(TBLmdcoper, "MDO_ID")}, SessionEngine));
  double total = 0;
  for (int row = 1; row <= lines.GetReccount(); ++row) {
    lines.Go(row);
    TStringList values, names;
    LoadCostingValues(values, SqlFormat("RSD_PST_ID=%d", {StrToInt64Def(Trim(lines.GetFields(0)->GetAsString()), 0)},
                                        SessionEngine));
    ScreenValues(values, false);
    AddVariableValues(mdc, values);
    BuildReferenceNames(names, mdc);
    std::string result;
    EvaluateFormula(lines.GetFields(1)->GetAsString(), values, names, result, "");
    // A result that is no number counts 0.
    if (IsFormulaNumber(Trim(result))) total += StrToFloatDef(Trim(result), 0);
  }
  MsgOk("Total %s : %g", {ModelText(TBLmdcoper, "MDO_DESI1"), total});
}

// ---- the preview

void TFRMmodchif::BTNrefreshvisuClick(TObject*) { RefreshPreview(); }

void TFRMmodchif::RefreshPreview() {
  if (!FActive || !FPreviewReady || !PANvisu || !PGC2 || PGC2->ActivePage() != TBSvisu) return;
  BuildCostingScreen(ModelInt(TBLmodchif, "MDC_ID"), PANvisu, "MDC", ModelInt(TBLmodchif, "MDC_ID"));
  HookPreviewButtons(PANvisu);
  HookPreviewEntries(PANvisu);
}

void TFRMmodchif::HookPreviewButtons(TComponent* Owner) {
  for (int i = 1; i < Owner->ComponentCount(); ++i) {
    TComponent* c = Owner->Components(i);
    if (auto* button = dynamic_cast<TKwButton*>(c))
      button->OnClick = [this](TObject* Sender) { PreviewListButtonClick(Sender); };
    else
      HookPreviewButtons(c);
  }
}

void TFRMmodchif::HookPreviewEntries(TComponent* Owner) {
  for (int i = 0; i < Owner->ComponentCount(); ++i) {
    TComponent* c = Owner->Components(i);
    auto named = [](TControl* Control) {
      return Control->Name().find("RSG") != std::string::npos || Control->Hint().find("RSG") != std::string::npos;
    };
    if (auto* edit = dynamic_cast<TKwCustomEdit*>(c)) {
      if (named(edit)) edit->OnExit = [this](TObject* Sender) { PreviewEntryChanged(Sender); };
    } else if (auto* combo = dynamic_cast<TKwComboBox*>(c)) {
      if (named(combo)) combo->OnChange = [this](TObject* Sender) { PreviewEntryChanged(Sender); };
    } else if (auto* box = dynamic_cast<TKwCheckBox*>(c)) {
      if (named(box)) box->OnChange = [this](TObject* Sender) { PreviewEntryChanged(Sender); };
    }
    HookPreviewEntries(c);
  }
}

void TFRMmodchif::PreviewEntryChanged(TObject* Sender) {
  if (auto* edit = dynamic_cast<TKwCustomEdit*>(Sender); edit && !edit->Modified()) return;
  const int64_t mdc = ModelInt(TBLmodchif, "MDC_ID");
  FValues->Clear();
  CollectScreenValues(*PANvisu, "MDC", *FValues);
  BuildReferenceNames(*FNames, mdc);
  RunRubricUpdateFormula(dynamic_cast<TComponent*>(Sender), mdc, "MDC", *FValues, *FNames);
  PushValuesToScreen(*PANvisu, *FValues);
}

void TFRMmodchif::PreviewListButtonClick(TObject* Sender) {
  auto* button = dynamic_cast<TKwButton*>(Sender);
  if (!button || !button->Owner()) return;
  FValues->Clear();
  CollectScreenValues(*PANvisu, "MDC", *FValues);
  std::string name = button->Name();
  const size_t at = name.find("BtnListe");
  if (at == std::string::npos) return;
  name.replace(at, 8, "Edit");
  auto* edit = dynamic_cast<TKwCustomEdit*>(button->Owner()->FindComponent(name));
  if (!edit) return;
  std::string code;
  ShowRubricTable(button->Tag(), FValues.get(), code);
  if (!code.empty()) edit->SetText(code);
}

// ---- taking an item or a rubric from the free ones

namespace {
// The id chosen in a list opened in choice mode; 0 when none was.
int64_t ChooseModelPart(const std::string& Name, const std::string& Params, const char* IdColumn) {
  std::unique_ptr<TForm> form(OpenForm(Name, Params, ';'));
  auto* list = dynamic_cast<TFRMcostlist*>(form.get());
  if (!list || CostingUi().ShowModal(*form) != mrOk || list->TBLlist->IsEmpty()) return 0;
  return ModelInt(list->TBLlist, IdColumn);
}
}  // namespace

void TFRMmodchif::BTNrsgClick(TObject*) {
  if (!TBLrenseig || (TBLrenseig->IsEmpty() && !InEditModes(TBLrenseig->State))) return;
  const int64_t chosen = ChooseModelPart("FRMrsglist", "Modal=true;Visible=false;AppelF4=X;", "RSG_ID");
  if (chosen == 0) return;
  TKwCustomQuery from(nullptr);
  from.OpenQuery(SqlFormat("SELECT RSG_CODE, RSG_DESI1 FROM TBLrenseig WHERE RSG_ID=%d", {chosen}, SessionEngine));
  if (from.GetReccount() == 0) return;
  if (!InEditModes(TBLrenseig->State)) TBLrenseig->Edit();
  TBLrenseig->Field("RSG_CODE")->SetAsString(from.GetFields(0)->GetAsString());
  TBLrenseig->Field("RSG_DESI1")->SetAsString(from.GetFields(1)->GetAsString());
  TBLrenseig->Field("RSG_RSG_ID")->SetAsInt64(chosen);
}

void TFRMmodchif::BTNchoixrubClick(TObject*) {
  if (!TBLrubriques || (TBLrubriques->IsEmpty() && !InEditModes(TBLrubriques->State))) return;
  const int64_t chosen =
      ChooseModelPart("FRMrublist", "Modal=true;Visible=false;AppelF4=X;Filter=RUB_RSG_ID=0", "RUB_ID");
  if (chosen == 0) return;
  TKwCustomQuery from(nullptr);
  from.OpenQuery(SqlFormat("SELECT * FROM TBLrubriques WHERE RUB_ID=%d", {chosen}, SessionEngine));
  if (from.GetReccount() == 0) return;
  if (!InEditModes(TBLrubriques->State)) TBLrubriques->Edit();
  for (const char* column : {"RUB_CODE", "RUB_DESI1", "RUB_CAPTION", "RUB_TYP2", "RUB_LARGEUR", "RUB_ENT_ID",
                             "RUB_LISTESQL", "RUB_MEMO"})
    TBLrubriques->Field(column)->SetAsString(from.Field(column)->GetAsString());
  TBLrubriques->Field("RUB_RUB_ID")->SetAsInt64(chosen);
}

// ---- the grids' exports

void TFRMmodchif::ExportModelPart(int Part) {
  const int64_t mdc = ModelInt(TBLmodchif, "MDC_ID");
  if (mdc == 0) return;
  const std::string file = ChooseImportExportFile("Export");
  if (file.empty()) return;
  ExportInfoItems(QueryList("SELECT MDR_RSG_ID FROM TBLmodrens WHERE MDR_MDC_ID=%d", {mdc}), file);
  if (Part >= 2) ExportModelVariables(QueryList("SELECT MDV_ID FROM TBLmdcvar WHERE MDV_MDC_ID=%d", {mdc}), file);
  if (Part == 3) ExportModelOperations(QueryList("SELECT MDO_ID FROM TBLmdcoper WHERE MDO_MDC_ID=%d", {mdc}), file);
  if (Part == 4) ExportModelComponents(QueryList("SELECT MDA_ID FROM TBLmdcart WHERE MDA_MDC_ID=%d", {mdc}), file);
  MsgOk("Export terminé");
}

// ---- the component's memo formula and the columns chosen for the partner

void TFRMmodchif::BTNassist3Click(TObject*) {
  if (RawEdit(TBLmdcart, "MDA_FRMMEMO", "MDA_ID", MemFmlMemo)) return;
  EditFormula(FormulaAssistantParams("MDA", ModelInt(TBLmodchif, "MDC_ID"), ModelInt(TBLmdcart, "MDA_RSG_ID")),
              TBLmdcart, "MDA_FRMMEMO", MemFmlMemo);
}

void TFRMmodchif::BTNchpmvClick(TObject*) {
  if (!TBLmdcvar || TBLmdcvar->IsEmpty()) return;
  if (!InEditModes(TBLmdcvar->State)) TBLmdcvar->Edit();
  // The table is the code of ENUmvtables that MDV_TABMV holds.
  ChooseColumn("MDV_TABMV", "MDV_CHPMV", 1, TBLmdcvar, 0);
}

void TFRMmodchif::BTNchvaloClick(TObject*) {
  if (!TBLmdcart || TBLmdcart->IsEmpty()) return;
  if (!InEditModes(TBLmdcart->State)) TBLmdcart->Edit();
  ChooseColumn("ARTICLES_P", "MDA_CHPMV", -1, TBLmdcart, ENUtypchp()->GetIntVal("N"));
}

void TFRMmodchif::UpdateValuationField() {
  const bool column = TBLmdcart && !TBLmdcart->IsEmpty() &&
                      Trim(ModelText(TBLmdcart, "MDA_METVAL")) == std::to_string(ENUmetval()->GetIntVal("CHPAR"));
  for (const char* name : {"DEDmda_chpmv", "BTNchvalo"})
    if (auto* c = dynamic_cast<TControl*>(FindComponent(name))) c->SetVisible(column);
}

void TFRMmodchif::ComponentScrolled() {
  if (!FActive) return;
  UpdateComponentLookups();
  ShowFormula(MemFmlQ, TBLmdcart, "MDA_FRMQTE");
  ShowFormula(MemFmlArt, TBLmdcart, "MDA_FRMCART");
  ShowFormula(MemFmlMemo, TBLmdcart, "MDA_FRMMEMO");
  UpdateValuationField();
  const bool formula = MemFmlArt && !Trim(MemFmlArt->Lines().Text()).empty();
  if (EDIlibfrmcart) EDIlibfrmcart->SetVisible(formula);
  if (DLKmda_art_id) DLKmda_art_id->SetVisible(!formula);
}

// ---- the raw editor

bool TFRMmodchif::RawEdit(TKwTable* Table, const char* Column, const char* IdColumn, TMemo* M) {
  // Alt and Ctrl held, for an administrator only: the stored text itself.
  if (!AltDown() || !CtrlDown() || !SessionIsAdministrator()) return false;
  if (!Table || Table->IsEmpty()) return true;
  if (InEditModes(Table->State)) Table->Post();
  if (EditMemo(Column, ModelInt(Table, IdColumn))) {
    Table->Refresh();
    ShowFormula(M, Table, Column);
  }
  return true;
}
