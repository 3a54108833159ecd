// The OF import screen's class: the file choice and the import with its
// report in the list.
#include "MVProd/manufacturing/UFRMimpof.h"

#include "MVProd/manufacturing/MvOFImport.h"
#include "TavVcl/controls/KwCheckBox.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwListBox.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwTranslate.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TFRMimpofRegistrar {
  TFRMimpofRegistrar() {
    RegisterClasses({&TButton::StaticClass()});
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMimpof::StaticClass());
  }
} FRMimpofRegistrar;

}  // namespace

TAV_DEFINE_COMPONENT(TFRMimpof, TKwBaseForm, m) {
  m.Field("EDIfile", &TFRMimpof::EDIfile);
  m.Field("BTNfile", &TFRMimpof::BTNfile);
  m.Field("CHKtab", &TFRMimpof::CHKtab);
  m.Field("BTNimport", &TFRMimpof::BTNimport);
  m.Field("LSTreport", &TFRMimpof::LSTreport);
  m.Method("FRMimpofCreate", &TFRMimpof::FRMimpofCreate);
  m.Method("BTNfileClick", &TFRMimpof::BTNfileClick);
  m.Method("BTNimportClick", &TFRMimpof::BTNimportClick);
}

void TFRMimpof::FRMimpofCreate(TObject*) {
  CHKtab->SetChecked(true);
}

void TFRMimpof::BTNfileClick(TObject*) {
  TOpenDialog dialog(nullptr);
  dialog.Filter = "Fichiers texte (*.txt)|*.txt|Tous les fichiers (*.*)|*.*";
  if (dialog.Execute()) EDIfile->SetText(dialog.FileName);
}

void TFRMimpof::BTNimportClick(TObject*) {
  const std::string file = Trim(EDIfile->Text());
  if (file.empty()) MsgAbort("Fichier à importer obligatoire");
  LSTreport->Items()->Clear();
  TKwCursorScope hourglass(crHourGlass);
  ImportOFFile(file, CHKtab->Checked() ? "\t" : ";", [this](const std::string& Line) {
    LSTreport->Items()->Add(Line);
    LSTreport->SetItemIndex(LSTreport->Items()->Count() - 1);
    if (Application) Application->ProcessMessages();
  });
}
