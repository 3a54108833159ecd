// The desktop client MVProd, its program block: run-time mode, the run
// time's start, the names of the dictionary's objects, the main menu, the
// session, the start-up update, then the main window until it closes. A
// refused login ends with 1; a start refused while the client is updated,
// or ended for an update, ends with 0.
#include <string>
#include <vector>

#include "MVProd/definitions/UMain_NAM.h"
#include "MVProd/shell/MvLoginDialog.h"
#include "MVProd/shell/MvMainWindow.h"
#include "MVProd/shell/MvSelfUpdate.h"
#include "MVProd/shell/MvStartup.h"
#include "TavVcl/controls/KwSplash.h"
#include "TavVcl/server/KwLogin2.h"
#include "TavVcl/session/KwMainHook.h"
#include "TavVcl/session/KwPlugins.h"
#include "TavVcl/session/KwRtMenus.h"
#include "TavVcl/session/KwRtNames.h"
#include "TavVcl/session/KwRtProcs.h"
#include "platform/gui/Forms.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  RUNTIME_MODE = true;
  Application->Initialize();
  RuntimeSplash = true;
  RtInitialize(arguments);
  if (!LoginDialog) LoginDialog = MvLoginDialog();
  RegisterDicoNames();
  RegisterEnuNames();
  KwMnuManager->SelectMenu(KwRtFileNameToName("MnuFA571"));
  const int session = MvOpenSession(arguments);
  if (session == -1) return 0;
  if (session != 0) return 1;
  if (UpdateClientAfterLogin()) {
    CloseSession();
    return 0;
  }
  InstallClientHooks();
  RegisterMainWindow();
  TKwBaseForm* form = CreateForm("TMain", nullptr);
  if (!form) return 1;
  Application->SetMainForm(form);
  if (!Application->Terminated()) {
    form->Show();
    Application->Run();
  }
  delete form;
  // The report package goes while the run time it registered with lives.
  UnloadTavReports();
  CloseSession();
  return 0;
}
