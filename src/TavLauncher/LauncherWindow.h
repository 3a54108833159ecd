// The launcher's small window (TForm1), shown only while a new version is
// installed: "Nouvelle version détectée:", the version in LABvernum, LAB1
// and LAB2 while the files are copied, LAB3 "Installation terminée." at the
// end. It also reads Ctrl+Shift at launch and opens the read-me and the
// trace file with the desktop's default program.
#pragma once

#include <string>

#include "LauncherUpdate.h"

class TForm;
class TLabel;
class TPanel;

class TLauncherWindow : public TLauncherUi {
public:
  TLauncherWindow();
  ~TLauncherWindow() override;
  bool CtrlShiftHeld() override;
  void SetTitle(const std::string& Title) override;
  void Installing(const std::string& Version) override;
  void SetupsStarting() override;
  void Installed() override;
  void Open(const std::string& File, const std::string& Folder) override;
  void Pause(int Ms) override;

  TForm* Form() const { return FForm; }

private:
  TForm* FForm = nullptr;
  TPanel* FPanel = nullptr;
  TLabel *FVersion = nullptr, *FLab1 = nullptr, *FLab2 = nullptr, *FLab3 = nullptr;
};
