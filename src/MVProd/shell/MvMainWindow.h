// The client's main window TMain: the user's context loaded as it is made,
// the post-login set-up once, 500 ms after the message loop runs, and the
// shell's exit routine asked when it closes. The routines it calls are
// hooks whose defaults are the shell's: the user context with the
// main-window set-up, InitMainWindow and MainWindowClose.
#pragma once

#include <functional>
#include <string>

class TForm;
class TObject;
class TTimer;

#include "TavVcl/session/KwBaseForm.h"

class TMain : public TKwBaseForm {
  TAV_PERSISTENT(TMain)
public:
  explicit TMain(TComponent* AOwner);
  ~TMain() override;
  void Loaded() override;
  TTimer* FTimer = nullptr;

private:
  void DoOnTimer(TObject* Sender);
  void DoOnCloseQuery(TObject* Sender, bool& CanClose);
};

// The one main window of the process; nullptr before and after.
extern TMain* Main;

// The user's context start (RunUserContext): false ends the application
// (Message shown as an error when not empty; an error raised by the load
// is that message); true with a Message shows it as information.
extern std::function<bool(TForm* Form, std::string& Message)> InitApplication1;
// The post-login set-up, run once by the start timer.
extern std::function<void(TForm* Form)> InitApplication2;
// The exit routine of the close query.
extern std::function<void(TForm* Form, bool& CanClose)> ExitApplication1;

// The program's hooks of the shell: the client dictionary launched on the
// session's connection (LaunchDicoHook), the session context rebuilt on
// the main window after a company or site post (RebuildSessionContextHook),
// the structure check and migration steps of the post-login set-up, the
// memo dialog of the structure check's statements, and the client's menu
// switch and ribbon close (KwChangeMenuProc, CloseRibbonMenuHook).
void InstallClientHooks();

// Registers TMain and its description with the form registry (once).
void RegisterMainWindow();
