// The studio's login dialog: project, user and password (hidden), the last
// refusal above them. The program installs it as the run time's login
// dialog when no password file is given on its command line.
#pragma once

#include "platform/gui/Forms.h"

class ILoginDialog;
class TButton;
class TEdit;
class TLabel;

class TFStudioLogin : public TForm {
  TAV_PERSISTENT(TFStudioLogin)
public:
  TLabel* LabError;
  TLabel* LabProject;
  TEdit* EdtProject;
  TLabel* LabUser;
  TEdit* EdtUser;
  TLabel* LabPassword;
  TEdit* EdtPassword;
  TButton* BtnOk;
  TButton* BtnCancel;

  explicit TFStudioLogin(TComponent* AOwner);
  void BtnOkClick(TObject* Sender);
  void BtnCancelClick(TObject* Sender);
  void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
};

// The dialog, made once for the process.
ILoginDialog* StudioLoginDialog();
