// The routing import screen's class.
#include "MVProd/exchange/UFRMimpgam.h"

#include "MVProd/exchange/MvImportRouting.h"
#include "MVProd/exchange/MvImportScreens.h"
#include "MVProd/shell/MvDialogs.h"
#include "TavVcl/controls/KwCheckBox.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwListBox.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwRtProcs.h"
#include "platform/gui/StdCtrls.h"

namespace {

struct TFRMimpgamRegistrar {
  TFRMimpgamRegistrar() {
    RegisterClasses({&TButton::StaticClass()});
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMimpgam::StaticClass());
  }
} FRMimpgamRegistrar;

}  // namespace

TAV_DEFINE_COMPONENT(TFRMimpgam, TKwBaseForm, m) {
  m.Field("PANchoixsep", &TFRMimpgam::PANchoixsep);
  m.Field("PANlog", &TFRMimpgam::PANlog);
  m.Field("CHKtab", &TFRMimpgam::CHKtab);
  m.Field("CHKpv", &TFRMimpgam::CHKpv);
  m.Field("EDIficgat", &TFRMimpgam::EDIficgat);
  m.Field("EDIficgal", &TFRMimpgam::EDIficgal);
  m.Field("BTNchxtetgam", &TFRMimpgam::BTNchxtetgam);
  m.Field("BTNchxliggam", &TFRMimpgam::BTNchxliggam);
  m.Field("BTNimpgat", &TFRMimpgam::BTNimpgat);
  m.Field("BTNimpgal", &TFRMimpgam::BTNimpgal);
  m.Field("BTNinfgat", &TFRMimpgam::BTNinfgat);
  m.Field("BTNinfgal", &TFRMimpgam::BTNinfgal);
  m.Field("CHKgattitre", &TFRMimpgam::CHKgattitre);
  m.Field("CHKgaltitre", &TFRMimpgam::CHKgaltitre);
  m.Field("CHKdelete", &TFRMimpgam::CHKdelete);
}

void TFRMimpgam::Loaded() {
  TKwBaseForm::Loaded();
  OnCreate = [this](TObject* S) { FRMimpgamCreate(S); };
  BTNchxtetgam->OnClick = [this](TObject* S) { BTNchxtetgamClick(S); };
  BTNchxliggam->OnClick = [this](TObject* S) { BTNchxliggamClick(S); };
  BTNimpgat->OnClick = [this](TObject* S) { BTNimpgatClick(S); };
  BTNimpgal->OnClick = [this](TObject* S) { BTNimpgalClick(S); };
  BTNinfgat->OnClick = [this](TObject* S) { BTNinfgatClick(S); };
  BTNinfgal->OnClick = [this](TObject* S) { BTNinfgalClick(S); };
  FParentDicoName = "FrmF147C";
}

void TFRMimpgam::FRMimpgamCreate(TObject*) {
  SetShowHint(true);
  ListLog = MakeImportLog(*this, PANlog);
  if (PAR_B["IMPORT_TAB"]) CHKtab->SetChecked(true);
  Cycle = ImportCycle(PAR_I["CYC_FREE"]);
}

void TFRMimpgam::BTNchxtetgamClick(TObject*) { ChooseImportFile(EDIficgat); }
void TFRMimpgam::BTNchxliggamClick(TObject*) { ChooseImportFile(EDIficgal); }

void TFRMimpgam::BTNinfgatClick(TObject*) {
  ShowMemoText("Structure fichier entête gamme",
               ImportHelpText({"Code Article de la gamme : Obligatoire", "Indice de la gamme : Obligatoire, numérique",
                               "Libellé de la gamme", "Quantité valorisation par défaut : Obligatoire,, numérique"}));
}

void TFRMimpgam::BTNinfgalClick(TObject*) {
  ShowMemoText(
      "Structure fichier lignes gamme",
      ImportHelpText({"Code Article de la gamme (ou code Modèle si opération modèle): Obligatoire",
                      "Indice de la gamme : Obligatoire, numérique", "Ordre chronologique operation gamme : Obligatoire",
                      "Rang operation gamme ligne temps gamme : Obligatoire", "Code poste : Obligatoire",
                      "Code fournisseur SST ", "Libelle opération :Obligatoire",
                      "Type opération : I(nterne) ou E(externe)", "Code opération SST (article SST) si OP externe",
                      "Nombre ressource ", "Temps préparation ", "Unité temps préparation : HC,HM,MIN,SEC, ",
                      "non utilisé ", "Temps production ", "Unité temps production : HC,HM,MIN,SEC, ", "Qté cycle ",
                      "prix article SST ", "Qté fréquence", "Opération Modele : O(ui)",
                      "Code modèle à importer: Permet d'importer une opération modèle dans ce cas seules les 3 "
                      "premières colonnes sont obligatoires",
                      "Coefficient de conversion d'unité (si vide, le coefficient de la ligne de gamme vaudra 1)"}));
}

void TFRMimpgam::BTNimpgatClick(TObject*) {
  TImportGuard guard(Running, {BTNimpgat, BTNimpgal});
  if (!guard) return;
  ListLog->Items()->Clear();
  TImportRun run = ImportRunOf(ListLog, EDIficgat, CHKtab, CHKgattitre);
  run.Cycle = Cycle;
  ImportRoutingHeaders(run);
}

void TFRMimpgam::BTNimpgalClick(TObject*) {
  TImportGuard guard(Running, {BTNimpgat, BTNimpgal});
  if (!guard) return;
  ListLog->Items()->Clear();
  ListLog->Repaint();
  TImportRun run = ImportRunOf(ListLog, EDIficgal, CHKtab, CHKgaltitre);
  ImportRoutingLines(run, CHKdelete->Checked());
}
