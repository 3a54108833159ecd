// The system screen: its class and the buttons over the
// maintenance routines of MvSysTools.
#include "MVProd/shell/UFRMtavrix.h"

#include "MVProd/shell/MvPlainList.h"
#include "MVProd/shell/MvRefChecks.h"
#include "MVProd/shell/MvSysTools.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Forms.h"

namespace {

const bool kFRMtavrixRegistered = RegisterShellForm(TFRMtavrix::StaticClass());

// Asks whether to replace the rows of What by File's; false on "Non".
bool ConfirmImport(const std::string& What, const std::string& File) {
  return !MsgYesNo("ATTENTION: remplacer %s par le contenu de %s ?", {What, File});
}

}  // namespace

TAV_DEFINE_COMPONENT(TFRMtavrix, TKwBaseForm, m) {
  m.Field("PGC1", &TFRMtavrix::PGC1);
  m.Field("TBS1", &TFRMtavrix::TBS1);
  m.Method("FRMtavrixCreate", &TFRMtavrix::FRMtavrixCreate);
  m.Method("BTNrazcliClick", &TFRMtavrix::BTNrazcliClick);
  m.Method("BTNgarbageClick", &TFRMtavrix::BTNgarbageClick);
  m.Method("BTNpackblobClick", &TFRMtavrix::BTNpackblobClick);
  m.Method("BTN1024Click", &TFRMtavrix::BTN1024Click);
  m.Method("BTN1Click", &TFRMtavrix::BTN1Click);
  m.Method("BTN2Click", &TFRMtavrix::BTN2Click);
  m.Method("BTNfamClick", &TFRMtavrix::BTNfamClick);
  m.Method("BTNartpClick", &TFRMtavrix::BTNartpClick);
}

void MainWindowTo1024() {
  if (auto* main = dynamic_cast<TControl*>(Application->MainForm())) main->SetBounds(0, 0, 1024, 768);
}

bool AskAndPackBlobs(const std::string& Question) {
  if (MsgYesNo(Question)) return false;
  RequireAdministrator();
  PackBlobs();
  return true;
}

void TFRMtavrix::FRMtavrixCreate(TObject*) { TBS1->SetTabVisible(PAR_B["V_TEST"]); }

void TFRMtavrix::BTNrazcliClick(TObject*) {
  if (MsgYesNo("ATTENTION: raz des tables principales ?")) return;
  ResetForNewInstallation();
  MsgOk("Blobs packés.|Supprimer tous les Users du dico|Terminé !");
}

void TFRMtavrix::BTNgarbageClick(TObject*) {
  if (MsgYesNo("ATTENTION: garbage de toutes les tables ?")) return;
  RequireAdministrator();
  PurgeOrphans("");
  MsgOk("Terminé !");
}

void TFRMtavrix::BTNpackblobClick(TObject*) {
  if (AskAndPackBlobs("ATTENTION: pack des mémos ?")) MsgOk("Terminé !");
}

void TFRMtavrix::BTN1024Click(TObject*) { MainWindowTo1024(); }

void TFRMtavrix::BTN1Click(TObject*) { MsgOk("BTN1Click"); }

void TFRMtavrix::BTN2Click(TObject*) { MsgOk(std::string("Tavrix") + "_Main"); }

void TFRMtavrix::BTNfamClick(TObject*) {
  const std::string file = ImportFolder() + "/mv_famart.txt";
  RequireAdministrator();
  if (!ConfirmImport("les familles comptables", file)) return;
  ImportFamilies(file);
  MsgOk("fin d'importation");
}

void TFRMtavrix::BTNartpClick(TObject*) {
  const std::string file = ImportFolder() + "/mv_articles.txt";
  RequireAdministrator();
  if (!ConfirmImport("les articles achetés et fabriqués", file)) return;
  ImportArticles(file);
  MsgOk("fin d'importation");
}
