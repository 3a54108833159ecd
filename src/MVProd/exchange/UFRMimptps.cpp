// The OF time import screen's class.
#include "MVProd/exchange/UFRMimptps.h"

#include "MVProd/exchange/MvImportScreens.h"
#include "MVProd/manufacturing/MvTimeCapture.h"
#include "MVProd/shell/MvDialogs.h"
#include "TavVcl/controls/KwCheckBox.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwListBox.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwRtProcs.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/StdCtrls.h"

namespace {

struct TFRMimptpsRegistrar {
  TFRMimptpsRegistrar() {
    RegisterClasses({&TButton::StaticClass(), &TStatusBar::StaticClass()});
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMimptps::StaticClass());
  }
} FRMimptpsRegistrar;

}  // namespace

TAV_DEFINE_COMPONENT(TFRMimptps, TKwBaseForm, m) {
  m.Field("PANchoixsep", &TFRMimptps::PANchoixsep);
  m.Field("PANnot", &TFRMimptps::PANnot);
  m.Field("PANlog", &TFRMimptps::PANlog);
  m.Field("CHKtab", &TFRMimptps::CHKtab);
  m.Field("CHKpv", &TFRMimptps::CHKpv);
  m.Field("EDIfic", &TFRMimptps::EDIfic);
  m.Field("BTNchxfic", &TFRMimptps::BTNchxfic);
  m.Field("BTNvaltemps", &TFRMimptps::BTNvaltemps);
  m.Field("BTNinfformat", &TFRMimptps::BTNinfformat);
  m.Field("CHKtitre", &TFRMimptps::CHKtitre);
}

void TFRMimptps::Loaded() {
  TKwBaseForm::Loaded();
  OnCreate = [this](TObject* S) { FRMimptpsCreate(S); };
  BTNchxfic->OnClick = [this](TObject* S) { BTNchxficClick(S); };
  BTNvaltemps->OnClick = [this](TObject* S) { BTNvaltempsClick(S); };
  BTNinfformat->OnClick = [this](TObject* S) { BTNinfformatClick(S); };
  FParentDicoName = "FrmF6219";
}

void TFRMimptps::FRMimptpsCreate(TObject*) {
  SetShowHint(true);
  ListLog = MakeImportLog(*this, PANlog);
  Cycle = static_cast<int>(PAR_I["CYC_FREE"]);
}

void TFRMimptps::BTNchxficClick(TObject*) { ChooseImportFile(EDIfic); }

void TFRMimptps::BTNinfformatClick(TObject*) {
  ShowMemoText("Structure fichier pointage",
               ImportHelpText({"Etat : Obligatoire = F", "Affaire : facultatif", "Type: Obligatoire = ATE_FAB",
                               "Séqu. = 0 ", "Matricule : Obligatoire", "Nom : facultatif", "Prenom : facultatif",
                               "N° OF : Obligatoire (sauf si temps improductifs)",
                               "N° Opération : Obligatoire (sauf si temps improductifs)", "Poste : Obligatoire",
                               "Début : Obligatoire si debut fin,facultatif si durée ", "Fin : Obligatoire",
                               "Tps Passé : Obligatoire", "Tps Aju. : facultatif", "Q.Prod. : facultatif",
                               "Q.Reb.. : facultatif", "Message : facultatif "}));
}

void TFRMimptps::BTNvaltempsClick(TObject*) {
  TImportGuard guard(Running, {BTNvaltemps});
  if (!guard) return;
  TImportRun run = ImportRunOf(ListLog, EDIfic, CHKtab, CHKtitre);
  // The import's report goes into the log; no log file, and the imported
  // file left where it is.
  ImportTimeCapture(run.Path, std::string(1, run.Separator), run.Title ? 1 : 0, Cycle,
                    TTimeCaptureLog{[&run](const std::string& Line) { run.Write(Line); }, ""}, false);
}
