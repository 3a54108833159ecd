// The form editor (TFFrm): the editor window of one form or browse object
// of the dictionary. It embeds its designer's form in PanDesign, keeps the
// form's data sets in step with its field selector, lays out a new form or
// browse, and saves the form back into its object (infos 1 and 3 to 7, the
// table prefix), making for a new form an opening action and a line of the
// application's menu. While it is active its selector and options panels
// are docked in the form tools palette and the inspector works on its
// designer.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TavStudio/editors/UDsgn.h"
#include "TavStudio/main/UStd.h"

class TButton;
class TFFrmOpt;
class TFSelDb;
class TKwClientDico;
class TKwFrmObject;
class TMenuItem;
class TPanel;
struct TTableInfo;

// What the new-object wizard gives a new form or browse.
struct TNewFormInfo {
  std::string Name, Caption;
  TKwTblObject* MainTable = nullptr;
  int Width = 0, Height = 0;
  bool AutoFields = false;
};

class TFFrm : public TFStd, public TDesignEditor {
  TAV_PERSISTENT(TFFrm)
public:
  TPanel* PanDesign;
  TPanel* PanButtons;
  TPanel* Bevel1;
  TPanel* Panel1;
  TPanel* PanHint;
  TButton* BtSave;
  TButton* BtCancel;
  TButton* BtClose;
  TButton* BtTabOrder;
  TButton* KwButton1;

  explicit TFFrm(TComponent* AOwner = nullptr);
  ~TFFrm() override;

  // ---- state -----------------------------------------------------------------------
  std::unique_ptr<TKwDesigner> Designer;
  TFFrmOpt* FrmOpt = nullptr;
  bool ShowGrid = true;
  int GridX = 12, GridY = 24;
  bool Loading = false;
  TNewFormInfo NewFormInfo;
  TKwControlList SavedSelection;
  TFSelDb* SelDb = nullptr;
  bool SnapToGrid = true;
  TKwFrmObject* FrmObject = nullptr;

  // ---- TDesignEditor -----------------------------------------------------------------
  std::string SelectedTableName() const override;
  TKwDicoObject* EditedObject() const override;

  // ---- operations --------------------------------------------------------------------
  // Fills the editor from Object (a form or browse object): raises the
  // reader's error for a form text that cannot be read.
  void OpenObject(TKwFrmObject* Object);
  void LoadIntoDesigner();
  void SetDesignSize(int Width, int Height);
  void SetTablesActive(bool Value);
  void SetModified(bool Value);
  void ActiveChanged(TFStd* NewActive, TFStd* OldActive) override;
  TKwTable* FindTableBySourceName(const std::string& S) const;
  void RebuildDataSets();
  void TableChanged(TKwTblObject* Table, TKwNotifyType Kind);
  // The save of "Enregistrer"; raises the dictionary's error.
  void Save();
  // The selector's and options panels back home from the palettes.
  void TakeBackPanels();
  // The caption bar's menu of form and data-set events, built into Root.
  void BuildCaptionMenu(TMenuItem* Root);
  // "Rechercher" for Text: the named windowed component becomes the
  // selection; false when none.
  bool SearchComponent(const std::string& Text);

  void BtSaveClick(TObject* Sender);
  void BtCancelClick(TObject* Sender);
  void BtCloseClick(TObject* Sender);
  void BtTabOrderClick(TObject* Sender);
  void KwButton1Click(TObject* Sender);
  void FrmPanCaptionMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);

private:
  // The top panel of a new form or browse (Rows grid steps high) with its
  // bar and navigator at the bottom; answers the bar.
  TPanel* LayOutTopBar(int Rows);
  void LayOutNewForm(TKwTblObject* Main);
  void LayOutNewBrowse();
  void CaptionEventClick(TObject* Item);
  void RemoveStrayComponent();
  TKwDictionary* Dico() const;
  // Where the selector's panel lives when not docked.
  TWinControl* FPanBothHome = nullptr;
  TWinControl* FScrollHome = nullptr;
};

// The main window's commands: an editor on a new or a chosen form or browse.
void EditForm(bool New);
void EditBrowse(bool New);
// The keyboard focus on the design form of the active form editor.
void FocusActiveDesignForm();
// The form editor's dictionary (set when the studio's dictionary changes).
extern TKwDictionary* FrmEditorDico;
// The new-object wizard (empty: the form or browse wizard); false when
// cancelled. Tests answer it.
extern std::function<bool(TKwDicoCategory Kind, TNewFormInfo& Info)> FrmNewObjectWizard;
// The object chooser for an existing form or browse (empty: the chooser).
extern std::function<bool(TKwDicoCategory Kind, TKwDicoObject*& Obj)> FrmChooseObject;
// The automatic tab order of the designer's form (by default the tab-order
// unit's); true when the form's own order changed. Empty: nothing.
extern std::function<bool(TKwDesigner* Designer)> FrmAutoTabOrder;

// The master item of item Index (its depth above 0): going back, the first
// item of a lower depth; -1.
int MasterItemOf(const std::vector<std::unique_ptr<TTableInfo>>& Items, int Index);
// The selection text of a form saved before the selection was kept (its
// main data set's design version below 105), rebuilt from its data sets:
// each one's SQL text or master text emptied (the one it does not use),
// its source name rewritten from its "~" parts as chained pairs, and an
// item of its name, source name and every column of its table.
std::string OldSelectionText(const std::vector<TKwTable*>& Tables, TKwDictionary* Dico);
// The source name of the old form: "A~B~C" gives "A~B;B~C;~"; "~" stays.
std::string OldSourceName(const std::string& Source);
// The text a rebuilt data set gets from Columns and From, keeping Old's
// tail from its first " WHERE " (none: the bare select).
std::string RebuiltSelect(const std::string& Columns, const std::string& From, const std::string& Old);
