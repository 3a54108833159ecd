// The progress window "Conversion dossier" (FRMupdate) of the structure
// check and the version migration: a cream panel holding the memo AList
// into which both write their progress lines. The check opens it hidden
// after login and shows it when it works; the migration frees it at its
// end.
#pragma once

#include <string>

#include "TavVcl/session/KwBaseForm.h"

class TKwPanel;
class TKwTable;
class TMemo;

class TFRMupdate : public TKwBaseForm {
  TAV_PERSISTENT(TFRMupdate)
public:
  explicit TFRMupdate(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwPanel* PAN1 = nullptr;
  TKwPanel* PANmess = nullptr;
  TKwTable* TBLparam = nullptr;
  TMemo* AList = nullptr;  // made by FRMupdateCreate

  void FRMupdateCreate(TObject* Sender);
};

// Opens the window hidden through the form opener, unless it is open; the
// open window, nullptr when it could not be opened.
TFRMupdate* OpenUpdateWindow();
// The open window; nullptr when none.
TFRMupdate* UpdateWindow();
// Shows the open window (not modal).
void ShowUpdateWindow();
// Adds Line to the memo and repaints it; nothing without a window.
void UpdateProgress(const std::string& Line);
// Frees the memo and the window.
void CloseUpdateWindow();
