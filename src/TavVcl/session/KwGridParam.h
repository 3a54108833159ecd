// The column settings dialog of a grid ("Gestion des colonnes"): the user
// shows, hides, orders and titles the columns and sets how many stay fixed.
#pragma once

#include <vector>

#include "TavVcl/session/KwColDef.h"
#include "platform/gui/Forms.h"

class TKwButton;
class TKwEdit;
class TKwLabel;
class TListBox;
class TSpeedButton;

class TFrmGridParam : public TForm {
  TAV_PERSISTENT(TFrmGridParam)
public:
  // Reads its form description (RegisterGridParamClasses first).
  explicit TFrmGridParam(TComponent* AOwner);
  static void RegisterGridParamClasses();

  TListBox* Lb;
  TSpeedButton* BtnUp;
  TSpeedButton* BtnDn;
  TKwEdit* EdTitle;
  TKwEdit* EdWidth;
  TKwEdit* EdFixed;
  TKwButton* BtnOk;
  TKwButton* BtnCancel;
  TListBox* lbDispo;
  TSpeedButton* BtnAjout;
  TSpeedButton* BtnRet;
  TKwLabel* LblDispo;
  TKwLabel* LblShown;

  // The lists from the columns: displayed, available, hidden counted.
  void Init();
  void LbChange(TObject* Sender);
  void BtnUpClick(TObject* Sender);
  void BtnDnClick(TObject* Sender);
  void BtnAjoutClick(TObject* Sender);
  void BtnRetClick(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void UpdateButtons();
  void DataToEditor();
  void EditorToData();
  // The caller's array in the dialog's order: the first displayed column,
  // the never-shown ones, the available ones, the other displayed ones.
  // Nothing when no column is displayed.
  void WriteBack(std::vector<TColDef>& Columns) const;

  std::vector<TColDef> FCols;
  int FCount = 0;
  int FFixedCols = 0;
  int FHiddenCount = 0;
  int FCurrent = -1;
};

// Runs the dialog modally on the first Count columns; on "Valider" writes
// the columns back in the dialog's order and Fixed, and answers true.
// Columns and Fixed are left as they were otherwise.
bool EditGridParam(std::vector<TColDef>& Columns, int Count, int& Fixed);
