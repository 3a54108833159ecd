// The shared parts of the import screens.
#include "MVProd/exchange/MvImportScreens.h"

#include "TavVcl/controls/KwCheckBox.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwListBox.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/session/KwBaseForm.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/SysUtils.h"

TKwListBox* MakeImportLog(TKwBaseForm& Form, TKwPanel* Panel) {
  auto* list = new TKwListBox(&Form);
  list->SetName("ListLog");
  list->SetParent(Panel);
  list->SetAlign(alClient);
  return list;
}

void ChooseImportFile(TKwEdit* Edit) {
  TOpenDialog dialog(nullptr);
  dialog.Filter = "Fichiers texte|*.txt;*.csv";
  if (dialog.Execute()) Edit->SetText(dialog.FileName);
}

std::string ImportHelpText(std::initializer_list<const char*> Columns) {
  std::string text = " Fichier ASCII séparateur de champs : point virgule\r\n";
  for (const char* c : Columns) text += std::string("\r\n - ") + c;
  return text;
}

TImportRun ImportRunOf(TKwListBox* Log, TKwEdit* File, TKwRadioButton* Tab, TKwCheckBox* Title) {
  TImportRun run;
  run.Path = File->Text();
  run.Separator = Tab->Checked() ? '\t' : ';';
  run.Title = Title && Title->Checked();
  run.Log = [Log](const std::string& Line) {
    Log->Items()->Add(Line);
    Log->SetItemIndex(Log->Items()->Count() - 1);
  };
  run.Pump = [] {
    if (Application) Application->ProcessMessages();
  };
  return run;
}

TImportGuard::TImportGuard(bool& Running, std::initializer_list<TControl*> Buttons) : FRunning(Running) {
  if (FRunning) return;
  FRunning = FActive = true;
  for (TControl* b : Buttons)
    if (b && b->Enabled()) {
      b->SetEnabled(false);
      FButtons.push_back(b);
    }
}

TImportGuard::~TImportGuard() {
  if (!FActive) return;
  for (TControl* b : FButtons) b->SetEnabled(true);
  FRunning = false;
}
