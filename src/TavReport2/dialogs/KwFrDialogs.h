// The report designer's small dialogs are panels of one form, TFrBaseDlg,
// whose design keeps them on a hidden store panel. A dialog is opened by
// name: a new instance takes the panel named "Pan" + the name onto its
// client area with its caption and size (or the place where the user left
// that dialog last), its border, its handlers and the caller's arguments:
// the designer window first, then the objects it works on (empty entries,
// which the inspector passes for objects a dialog does not handle, are
// skipped). The panels built so far: "DataSet", "Sql", "SelectTbl" and
// "Variable".
#pragma once

#include <string>
#include <vector>

#include "platform/gui/Forms.h"

class TButton;
class TComboBox;
class TEdit;
class TListBox;
class TStrings;
class TSynEdit;
class TFastReportDsgn;
class TLabel;
class TPanel;

class TFrBaseDlg : public TForm {
  TAV_PERSISTENT(TFrBaseDlg)
public:
  explicit TFrBaseDlg(TComponent* AOwner = nullptr);

  // The store of the panels, never shown.
  TPanel* PanStore;
  // "Variable": the name and value edits (the name edit's tag: the index
  // of the variable changed, -1 for a new one) and "Valider".
  TPanel* PanVariable;
  TLabel *LbVarName, *LbVarValue;
  TEdit *EdVarName, *EdVarValue;
  TButton *KwButton12, *BtVarCancel;
  void KwButton12Click(TObject* Sender);

  // "DataSet": the report's data sets for the bands passed.
  TPanel* PanDataSet;
  TListBox* DatasetsLB;
  TButton *BtDataSetOk, *BtDataSetCancel;
  void DataSetOnShow(TObject* Sender);
  void DataSetOnHide(TObject* Sender);
  // "Sql": the SQL text and master of the package's data sets passed.
  TPanel* PanSql;
  TSynEdit* SynSql;
  TLabel* LbMaster;
  TComboBox* DatasetsCB;
  TButton *BtnSqlValid, *BtSqlCancel;
  void SqlOnShow(TObject* Sender);
  void SqlOnHide(TObject* Sender);
  // "SelectTbl": the dictionary's tables, "T (PRE)"; the choice goes into
  // the designer's FMainTableName.
  TPanel* PanSelectTbl;
  TListBox* LbSelectTbl;
  TButton *BtSelectTblOk, *BtSelectTblCancel;
  void SelectTblOnShow(TObject* Sender);
  void SelectTblOnHide(TObject* Sender);
  // The common list of data sets: "[Non assigné]" (no object) first, then
  // the report's data sets sorted by name.
  void CommonDataSets(TStrings& List) const;

  // The arguments after the designer (empty entries skipped).
  std::vector<TObject*> FArgs;
  TFastReportDsgn* FDesigner = nullptr;
  // The dialog's panel and where it came from.
  TPanel* FPanel = nullptr;
  TWinControl* FPanelParent = nullptr;
};

// The dialog Name prepared with Args (the designer first), not shown; the
// caller shows it and frees it with FreeDialog (or frees it itself, its
// place then not remembered). A name without panel raises.
TFrBaseDlg* CreateDialog(const std::string& Name, const std::vector<TObject*>& Args);
// Shown modally; true when closed with OK; freed in every case.
bool ExecuteDialog(const std::string& Name, const std::vector<TObject*>& Args);
// Remembers the dialog's place under its panel's name, gives the panel back
// and frees the form.
void FreeDialog(TFrBaseDlg* Dialog);

// The places remembered (at most 20: a panel's name and the screen rectangle
// of the dialog that showed it last).
struct TFrDialogPlace {
  std::string Panel;
  TRect Bounds;
};
const std::vector<TFrDialogPlace>& FrDialogPlaces();
void FrForgetDialogPlaces();
