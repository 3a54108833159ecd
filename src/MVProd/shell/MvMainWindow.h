// The client's main window TMain: the user's context loaded as it is made,
// the post-login set-up once, 500 ms after the message loop runs, and the
// shell's exit routine asked when it closes. The routines it calls are
// hooks, filled by the shell's units as they come; the defaults do nothing
// but let the window work (InitApplication2 builds the selected menu).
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

// The user's context start: false ends the application (Message shown as
// an error when not empty); true with a Message shows it as information.
extern std::function<bool(TForm* Form, std::string& Message)> InitApplication1;
// The post-login set-up, run once by the start timer.
extern std::function<void(TForm* Form)> InitApplication2;
// The exit routine of the close query.
extern std::function<void(TForm* Form, bool& CanClose)> ExitApplication1;

// Registers TMain and its description with the form registry (once).
void RegisterMainWindow();
