// The system screen: its description and the buttons over the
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

const char kForm[] = R"(object FRMtavrix: TFRMtavrix
  Caption = 'Tavrix - Systeme'
  ClientWidth = 800
  ClientHeight = 600
  Position = poScreenCenter
  OnCreate = FRMtavrixCreate
  object PGC1: TKwPageControl
    Align = alClient
    ActivePage = TBS3
    object TBS3: TKwTabSheet
      Caption = 'Importations'
      Hint = 'Importations'
      object BTNartp: TKwButton
        Left = 24
        Top = 24
        Width = 160
        Height = 25
        Caption = 'Articles'
        OnClick = BTNartpClick
      end
      object BTNfam: TKwButton
        Left = 24
        Top = 60
        Width = 160
        Height = 25
        Caption = 'Familles'
        OnClick = BTNfamClick
      end
    end
    object TBS1: TKwTabSheet
      Caption = 'ATTENTION'
      object LABwarn: TKwLabel
        Left = 24
        Top = 16
        Width = 400
        Caption = 'ATTENTION : NE PAS CLIQUER SANS ETRE SUR !!!'
      end
      object BTNrazcli: TKwButton
        Left = 24
        Top = 48
        Width = 300
        Height = 25
        Caption = 'RAZ des tables pour nouvelle installation'
        OnClick = BTNrazcliClick
      end
      object BTNgarbage: TKwButton
        Left = 24
        Top = 84
        Width = 300
        Height = 25
        Caption = 'DELETE des enregistrements orphelins'
        OnClick = BTNgarbageClick
      end
      object BTNpackblob: TKwButton
        Left = 24
        Top = 120
        Width = 300
        Height = 25
        Caption = 'PACKdes Blobs'
        OnClick = BTNpackblobClick
      end
      object BTN1024: TKwButton
        Left = 24
        Top = 156
        Width = 300
        Height = 25
        Caption = 'Test en format 1024 x 768'
        OnClick = BTN1024Click
      end
    end
    object TBS2: TKwTabSheet
      Caption = 'Divers'
      object BTN1: TKwButton
        Left = 24
        Top = 24
        Width = 100
        Height = 25
        Caption = 'BTN1'
        OnClick = BTN1Click
      end
      object BTN2: TKwButton
        Left = 24
        Top = 60
        Width = 100
        Height = 25
        Caption = 'BTN2'
        OnClick = BTN2Click
      end
    end
  end
end
)";

const bool kRegistered = RegisterShellForm({kForm, sizeof kForm - 1}, TFRMtavrix::StaticClass());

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
