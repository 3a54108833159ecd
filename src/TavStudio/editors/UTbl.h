// The table editor window (TFTbl), an editor window of the studio over the
// table editor's model (UTblModel): the header of the table, the field grid
// with its five sort headers and its incremental search, the field editor
// with the relation panel, the twenty indexes and the key, the tables
// deleted together and the extension tables, the tables that refer to this
// one, and the commands (save, cancel, add, delete, join, index, where-used,
// structure, copy expression). Several may be open at once.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "TavStudio/editors/UTblModel.h"
#include "TavStudio/main/UStd.h"
#include "TavVcl/controls/KwHookMsg.h"

class TButton;
class TCheckBox;
class TComboBox;
class TEdit;
class TKwClientDico;
class TKwPrefixEdit;
class TLabel;
class TListBox;
class TMenuItem;
class TPageControl;
class TPanel;
class TPopupMenu;
class TStringGrid;
class TTimer;

class TFTbl;

// The editor's arrow keys: an up or down arrow aimed at a control of the
// editor other than a list box or a combo box goes to the field grid, so
// that the arrows move from field to field while typing in an edit. Active
// only while its editor is the active window.
class TKwTblHookMsg : public TKwHookMsg {
  TAV_PERSISTENT(TKwTblHookMsg)
public:
  explicit TKwTblHookMsg(TComponent* AOwner);
  bool ProcessMessage(TMsg& Msg) override;
  TFTbl* Editor = nullptr;
};

class TFTbl : public TFStd {
  TAV_PERSISTENT(TFTbl)
public:
  TPanel* PanHeader;
  TKwPrefixEdit* EdName;
  TEdit* EdPrefix;
  TEdit* EdHint;
  TComboBox* CbDatabase;
  TButton *BtSave, *BtCancel, *BtClose, *BtChange, *KwButton1;
  TPageControl* Pc;
  std::array<TPanel*, 5> SortPanels{};
  TStringGrid* Sg;
  TButton *BtAddField, *BtDelField, *KwButton2, *BtNewJoin, *KwButton4, *SbEnum;
  TButton *KwSpeedButton1, *KwSpeedButton2;  // choose the detail form, browse
  TKwPrefixEdit* EdFldName;
  TComboBox* CbFldType;
  TEdit *EdFldWidth, *EdFldRange, *EdCalcExpr, *EdFldPicture, *EdFldCaption, *EdFldTitle, *EdFldHint;
  TCheckBox* CbCalculated;
  TKwPrefixEdit* EdFldEnum;
  TCheckBox* CbBlobPriv;
  TComboBox* CbDocType;
  TLabel* LblFlag;
  TLabel* LblRelation;
  TPanel* GbRelation;
  TKwPrefixEdit *EdRelName, *EdRelField, *EdRelForm, *EdRelBrowse;
  TCheckBox* CbLeftJoin;
  TEdit* EdLeftJoin;
  std::array<TEdit*, 20> EdIndex{};
  std::array<TCheckBox*, 20> CbUni{};
  TEdit* EdKeys;
  TCheckBox* CbUniqueKey;
  TEdit *EdLink, *EdExtend;
  TButton* KwButton3;
  TListBox* LbRefs;
  TPopupMenu* PopupMenu1;
  TMenuItem* Copier1;
  TTimer* Timer1;

  // On the studio's dictionary.
  explicit TFTbl(TComponent* AOwner);
  TFTbl(TComponent* AOwner, TKwClientDico* Dico);
  ~TFTbl() override;

  TTblModel& Model() { return *FModel; }
  TKwTblHookMsg* Hook() const { return FHook; }
  // The arrow-key hook follows the activation.
  void ActiveChanged(TFStd* NewActive, TFStd* OldActive) override;
  // Loads Table (nullptr: a new one) and shows it.
  void LoadTable(TKwTblObject* Table, const std::string& FieldName = std::string());

  // ---- commands.
  void BtSaveClick(TObject* Sender);
  void BtCancelClick(TObject* Sender);
  void BtCloseClick(TObject* Sender);
  void BtChangeClick(TObject* Sender);
  void KwButton1Click(TObject* Sender);  // Structure
  void BtAddFieldClick(TObject* Sender);
  void BtDelFieldClick(TObject* Sender);
  void KwButton2Click(TObject* Sender);  // Cas d'emploi
  void BtNewJoinClick(TObject* Sender);
  void KwButton4Click(TObject* Sender);  // Index; with Ctrl, the check of all
  void KwButton3Click(TObject* Sender);  // tables referring to this one
  void Copier1Click(TObject* Sender);
  // Choose an enumeration, a detail form, a detail browse into their edits.
  void SbEnumClick(TObject* Sender);
  void KwSpeedButton1Click(TObject* Sender);
  void KwSpeedButton2Click(TObject* Sender);
  // The grid sorted by the header Index (0 Nom ... 4 Flag).
  void SortBy(int Index);
  // Incremental search on a key typed in the grid.
  void SgKeyPress(TObject* Sender, char32_t& Key);
  // The grid refilled in the current sort mode, the current row in view.
  void FillFieldGrid();
  // The grid, the field editor and the buttons as the model stands.
  void Refresh();

private:
  void ShowHeader();
  void ShowField();
  void ShowButtons();
  void UpdateVisibility();
  void WireEvents();
  // The detail form or browse chosen into Edit, preselecting the object of
  // the linked table's prefix when the edit is empty.
  void ChooseDetail(TKwDicoCategory Kind, TKwPrefixEdit* Edit, std::string TTblFieldEdit::*Member);
  // Runs Action unless the editor is filling its controls; refreshes after.
  void Change(const std::function<void()>& Action, bool Grid = false);
  std::unique_ptr<TTblModel> FModel;
  TKwClientDico* FDico;
  TKwTblObject* FEditedRef = nullptr;
  bool FLoading = false;
  bool FFlagVisible = false;
  TKwTblHookMsg* FHook = nullptr;  // owned as a component
};

// A new editor window: New, on a new table; else on the table the user
// chooses (no window when cancelled).
TFTbl* OpenTableEditor(bool New);
// A new editor window on Column's table with that column current.
TFTbl* OpenTableEditorAtField(TKwDbColumn* Column);
// On an open editor: the column named FullName from its fifth character
// becomes current; the window is activated and the caller ends silently.
void SelectFieldByName(TFTbl* Editor, const std::string& FullName);
