// The application editor (TFApp): the project's application object (title,
// main menu, background image and icon, print margins, report templates
// and default font, modal forms, multi-site rules, manual uses, the
// project's variables, the fields attached to every user, the version) and
// the local settings of the client .ini and the session. It takes the
// object's edit lock at its first change; a refused lock drops the change.
// Saving with changed user fields rewrites every user's field values for
// the new list, and tells which users another session holds locked.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "TavStudio/editors/UDicoEditor.h"
#include "TavStudio/editors/UEditorCodecs.h"

class TButton;
class TCheckBox;
class TComboBox;
class TKwEdit;
class TKwPrefixEdit;
class TKwSpeedButton;
class TLabel;
class TPageControl;
class TPanel;
class TStringGrid;
class TTabSheet;

// The input dialogs of the variables and user fields, shown modally around
// their panel; tests replace it. True for "Valider".
extern std::function<bool(TPanel& Panel, const std::string& Caption)> AppInputDialog;

class TFApp : public TFDicoEditor {
  TAV_PERSISTENT(TFApp)
public:
  TKwPrefixEdit* EdName;
  TKwEdit* EdHint;
  TPageControl* PageControl1;
  TTabSheet* TsMain;
  TTabSheet* TsVersion;
  TTabSheet* TsVars;
  TTabSheet* TsUserVars;
  TKwEdit* EdTitle;
  TKwPrefixEdit* EdMainMenu;
  TKwSpeedButton* SbMainMenu;
  TKwPrefixEdit* EdImage;
  TKwSpeedButton* SbImage;
  TCheckBox* CbTile;
  TKwPrefixEdit* EdIcon;
  TKwSpeedButton* SbIcon;
  TKwEdit* EdMgTop;
  TKwEdit* EdMgBottom;
  TKwEdit* EdMgLeft;
  TKwEdit* EdMgRight;
  TKwPrefixEdit* EdRptPortrait;
  TKwSpeedButton* SbRptp;
  TKwPrefixEdit* EdRptLandscape;
  TKwSpeedButton* SbRptl;
  TComboBox* CbFontName;
  TComboBox* CbFontSize;
  TCheckBox* CbModal;
  TCheckBox* CbSocSitRules;
  TCheckBox* cbManualUses;
  TComboBox* BoxSessionEngine;
  TKwEdit* SeMajor;
  TKwEdit* SeMinor;
  TKwEdit* SeRelease;
  TKwEdit* SeBuild;
  TCheckBox* ChkAutoIncBuild;
  TStringGrid* SgVars;
  TLabel* LbNoVar;
  TButton* BtVarAdd;
  TButton* BtVarEdit;
  TButton* BtVarDel;
  TStringGrid* SgUserVars;
  TButton* BtUserVarAdd;
  TButton* BtUserVarEdit;
  TButton* BtUserVarDel;
  TKwSpeedButton* SbUp;
  TKwSpeedButton* SbDown;
  TPanel* PanVar;
  TKwEdit* EdVarName;
  TKwEdit* EdVarValue;
  TPanel* PanUserVar;
  TKwEdit* EdUserVarName;

  explicit TFApp(TComponent* AOwner = nullptr);

  int UserFieldNextID = 0;
  bool UserFieldsChanged = false;
  bool ManualUsesSetting = false;
  // The user fields as loaded (values of users are carried from them).
  TUserFields LoadedUserFields;
  // The identifiers of SgUserVars' rows.
  std::vector<int> UserFieldIds;
  // The users the last save could not update (locked by another session).
  std::vector<std::string> SkippedUsers;

  void ResetAppButtons();
  void BtVarAddClick(TObject* Sender);
  void BtVarDelClick(TObject* Sender);
  void BtUserVarAddClick(TObject* Sender);
  void BtUserVarDelClick(TObject* Sender);
  void KwSpeedButton1Click(TObject* Sender);  // the arrows
  void cbManualUsesClick(TObject* Sender);    // also the engine and the version
  void ChooserClick(TObject* Sender);         // the five choosers
  void SaveClick(TObject* Sender);
  void CancelClick(TObject* Sender);

protected:
  void FillControls() override;
  void SaveControls() override;
  bool BeforeModify() override;
  bool AfterWrite() override;
  std::string CancelQuestion(bool New) const override;

private:
  void LoadVariables(const std::string& Select);
  void LoadUserFields(int Select);
  void RebuildUserFields();
  void UpdateUsers();
  std::string IniFile() const;
  bool FReleased = false;
};

// "Projet" > "Modifier" (the current application; nothing without one) and
// "Nouveau".
TFApp* EditApplication(bool New);
