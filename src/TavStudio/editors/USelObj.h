// The object chooser (TFSelObj): the studio's modal list of the dictionary
// objects of one kind, with a second attribute and the hint, sorted by the
// pressed column header, searched by typing, in five modes (select, modify,
// delete, export, convert to the new file format). The wrappers below are
// the typed entry points the editors and the main window use: choose into a
// prefix edit, choose and read an object, delete, export to and import from
// a ".tav" file, convert a kind. Deleting a form takes its code objects and
// their script objects with it; the conversion reports the objects the
// server could not read and keeps them.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TavVcl/server/KwDicoObjects.h"
#include "platform/gui/Forms.h"

class TButton;
class TKwClientDico;
class TKwPrefixEdit;
class TLabel;
class TOpenDialog;
class TPanel;
class TProgressBar;
class TStringGrid;

enum TSelObjMode : int { smSelect = 0, smModify = 1, smDelete = 2, smExport = 3, smConvert = 4 };

// The captions and the second column's width of a kind's list (width 0: no
// second column).
struct TSelObjColumns {
  std::string First, Second;
  int Width = 0;
};
TSelObjColumns SelObjColumns(TKwDicoCategory Kind);
// The column the list starts sorted on (0 or 1), -1 for name order.
int SelObjInitialSort(TKwDicoCategory Kind);

using TSelObjRow = std::array<std::string, 3>;
// The key of a row sorted on Column: its three texts joined with "~", that
// column first, the two others after it in their order.
std::string SelObjSortKey(const TSelObjRow& Row, int Column);
// The first row whose text in Column begins with Text (upper case), the
// first column compared from its fourth character on (after the kind
// prefix); -1 when none.
int SelObjSearch(const std::vector<TSelObjRow>& Rows, int Column, const std::string& Text);

// The dictionary the chooser lists (the studio's, told at each reopen).
extern TKwClientDico* SelObjDico;
// How the chooser and the file dialogs are shown; tests replace them.
extern std::function<TModalResult(TForm& Dialog)> SelObjShowModal;
extern std::function<bool(TOpenDialog& Dialog)> SelObjFileDialog;
// The clock of the incremental search (milliseconds).
extern std::function<uint64_t()> SelObjClock;

class TFSelObj : public TForm {
  TAV_PERSISTENT(TFSelObj)
public:
  TLabel* LbInfo;
  TPanel* PanList;
  TPanel* PanHead;
  TPanel* Pan1;
  TPanel* Pan2;
  TPanel* Pan3;
  TStringGrid* Sg;
  TPanel* PanEmpty;
  TLabel* LbId;
  TButton* BtDelete;
  TButton* BtSelect;
  TButton* BtModify;
  TButton* BtCancel;

  explicit TFSelObj(TComponent* AOwner);
  ~TFSelObj() override;

  TKwDicoCategory Kind = dcTable;
  int Mode = smSelect;
  TProgressBar* ProgressBar = nullptr;  // convert mode: the caller's
  TKwClientDico* Dico = nullptr;
  // The objects the conversion could not read (kept in the dictionary).
  std::vector<std::string> NotLoaded;

  // Fills the list for Kind in Mode, preselecting Name, else the row whose
  // second column is Attribute.
  void Build(TKwDicoCategory AKind, int AMode, const std::string& Name, const std::string& Attribute);
  // The object of the current row; nullptr when the list is empty.
  TKwDicoObject* Selected() const;
  int RowCount() const { return static_cast<int>(FObjects.size()); }
  TSelObjRow RowText(int Row) const;
  // The column of the pressed header (0 to 2), -1 when none is.
  int SortColumn() const { return FSortColumn; }
  void SortBy(int Column);
  void SelectRow(int Row);
  // The conversion of every object of the kind (convert mode).
  void Convert();

  void FormShow(TObject* Sender);
  void FormKeyPress(TObject* Sender, char32_t& Key);
  void SgDblClick(TObject* Sender);
  void SgSelectCell(TObject* Sender, int ACol, int ARow, bool& CanSelect);
  void Pan1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void BtDeleteClick(TObject* Sender);
  // "Sélectionner" and "Modifier": OK; "Annuler": cancel.
  void BtSelectClick(TObject* Sender);
  void BtCancelClick(TObject* Sender);

private:
  void ShowEmpty();
  void ShowId();
  bool DeleteOne(TKwDicoObject* Obj);
  std::vector<TKwDicoObject*> FObjects;
  int FSortColumn = -1;
  std::string FSearch;
  uint64_t FSearchDeadline = 0;
};

// The chooser built for Kind in Mode (the caller shows and frees it).
std::unique_ptr<TFSelObj> CreateObjectChooser(TKwDicoCategory Kind, int Mode, const std::string& Name,
                                              const std::string& Attribute);
// Edit holds a name, perhaps followed by ":" and a suffix: the name is
// preselected and, once chosen, the edit gets the chosen name and the
// suffix. True when a choice was made.
bool SelectIntoEdit(TKwDicoCategory Kind, TKwPrefixEdit* Edit);
// As SelectIntoEdit without suffix; an empty edit preselects the row whose
// second column is Prefix (case ignored).
bool SelectByTablePrefix(TKwDicoCategory Kind, TKwPrefixEdit* Edit, const std::string& Prefix);
// Obj preselected when set; on confirmation Obj is the chosen object, read
// (a server error shows its box and aborts). Mode smSelect or smModify.
bool SelectDicoObject(TKwDicoCategory Kind, TKwDicoObject*& Obj, int Mode = smSelect);
// The chooser in delete mode; deletions happen inside it.
void DeleteDicoObjectDialog(TKwDicoCategory Kind);
// The chosen object read and written to the ".tav" file the user gives.
void ExportDicoObjectDialog(TKwDicoCategory Kind);
// A ".tav" file the user gives stored as an object of Kind.
void ImportDicoObjectDialog(TKwDicoCategory Kind);
// The object of the ".tav" file stored in Dico: it replaces the object of
// the same name and kind, else it is added. Raises EKwDicoError for a file
// that cannot be read or holds another kind; a server refusal shows its
// box and aborts.
TKwDicoObject* ImportDicoObjectFile(TKwClientDico& Dico, const std::string& FileName, TKwDicoCategory Kind);
// Every object of Kind rewritten in the new format, ProgressBar stepping.
void ConvertDicoObjects(TKwDicoCategory Kind, TProgressBar* ProgressBar);
