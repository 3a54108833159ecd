// The launcher's run: reads its name=value arguments, installs the newest
// version folder "V<number>" of DirFrom into DirTo once its files match the
// folder's checksum manifest, records it in the RunVersion section of the
// program's .ini, runs the setups it carries, then starts the program with
// its .ini and the launcher's arguments (as an argument vector). What the
// user sees goes through a TLauncherUi: the window on a desktop, standard
// output without one.
#pragma once

#include <string>
#include <vector>

class TLauncherUi {
public:
  virtual ~TLauncherUi() = default;
  // Ctrl and Shift both held at launch: the newest version is installed again.
  virtual bool CtrlShiftHeld() { return false; }
  // The application's title (AppTitle=).
  virtual void SetTitle(const std::string&) {}
  // An installation begins: the version shown as "V 01.03.00".
  virtual void Installing(const std::string& Version) = 0;
  // The files are in place; the setups run now.
  virtual void SetupsStarting() {}
  // The installation is over ("Installation terminée.").
  virtual void Installed() = 0;
  // Opens a document (the read-me, the trace file) for the user.
  virtual void Open(const std::string& File, const std::string& Folder) = 0;
  // Lets the user read the window before it goes.
  virtual void Pause(int) {}
};

// The whole run: 0 when the program was started (or, in trace mode, when
// nothing failed); 2 for missing parameters or no usable version folder;
// 3 when the installation failed (nothing recorded, nothing started).
int RunLauncher(const std::vector<std::string>& Args, TLauncherUi& Ui);
