// The chooser of dictionary objects of one kind: a grid with the kind's
// columns, sorted by a column with ties broken by the others, a type-ahead
// search (which skips the kind prefix of names), a family filter for
// reports, and a delete mode that removes objects from the dictionary
// after confirmation. The report designer opens it to choose the report
// to open.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "TavVcl/server/KwDicoObjects.h"
#include "platform/gui/Forms.h"

class TButton;
class TKwPrefixEdit;
class TComboBox;
class TImage;
class TLabel;
class TPanel;
class TStringGrid;

enum TSelectMode { smSelect, smModify, smDelete };

struct TFrChooserColumn {
  const char* Caption;
  int Width;  // the last column fills the rest
};
// The kind's title, columns and starting sort column; false for a kind the
// chooser does not list.
bool FrChooserKind(TKwDicoCategory Kind, std::string& Title, std::vector<TFrChooserColumn>& Columns, int& SortColumn);
// The cells of an object's row (Dico gives the table prefixes).
std::vector<std::string> FrChooserCells(const TKwDicoObject& Object, TKwDictionary* Dico);
// The table named in a form's or browse's design text, empty when none.
std::string FrDesignInfoTable(const std::string& Text);

class TFDlgSelect2 : public TForm {
  TAV_PERSISTENT(TFDlgSelect2)
public:
  explicit TFDlgSelect2(TComponent* AOwner = nullptr);
  ~TFDlgSelect2() override;

  TPanel *Panel2, *KwPanel1, *KwPanel2, *Panel1;
  TImage* Image1;  // the 55 x 55 picture of the top panel
  TLabel *LbInfo, *KwLabel1, *LbFam;
  TComboBox* CbReportFam;
  TStringGrid* Sg;
  TButton *BtDelete, *BtSelect, *BtCancel;

  // Fills the chooser with Dico's objects of Kind (each read first) and
  // places it on StartName's row, else on the first whose column 1 is
  // StartColumn1, else on the first.
  void Prepare(TKwDictionary* Dico, TKwDicoCategory Kind, TSelectMode Mode, const std::string& StartName,
               const std::string& StartColumn1);
  // Sorts by column C (ties by the other columns, left to right), the
  // current object staying current.
  void Sort(int C);
  int SortColumn() const { return FSortColumn; }
  void MoveToRow(int Row);
  // One key of the type-ahead search; false when left to the form.
  bool KeyPressed(char32_t Key);
  void SearchReset();
  const std::string& SearchText() const { return FSearchText; }
  void CbReportFamChange(TObject* Sender);
  void SgDblClick(TObject* Sender);
  void BtDeleteClick(TObject* Sender);
  // The object of a row, nullptr when none.
  TKwDicoObject* RowObject(int Row) const;
  int RowCount() const { return static_cast<int>(FRows.size()); }
  // The milliseconds of the search's clock (tests set it).
  std::function<uint32_t()> Tick;

private:
  struct TRow {
    TKwDicoObject* Object;
    std::vector<std::string> Cells;
  };
  void Fill(const std::vector<TKwDicoObject*>& Objects);
  void ShowRows();
  TKwDictionary* FDico = nullptr;
  TKwDicoCategory FKind = dcFastReport;
  TSelectMode FMode = smSelect;
  std::vector<TKwDicoObject*> FList;
  std::vector<TRow> FRows;
  std::vector<TFrChooserColumn> FColumns;
  int FSortColumn = 0;
  std::string FSearchText;
  uint32_t FSearchDeadline = 0;
  bool FLoading = false;
};

// Select mode on Dico (the designer's dictionary, the run time's when
// nullptr), starting on Name: true on OK with the chosen name, false with
// Name emptied.
bool SelectObject(TKwDicoCategory Kind, std::string& Name, TKwDictionary* Dico = nullptr);
// Mode on Dico at the chooser's design place, starting on Obj's row (none
// when Obj is nullptr): true on OK with Obj the chosen object, false with
// Obj unchanged.
bool SelectObject(TKwDicoCategory Kind, TKwDicoObject*& Obj, TSelectMode Mode, TKwDictionary* Dico = nullptr);
// Select mode for a prefix edit, starting on the row its full text names,
// or when it is empty on the first row whose column 1 is Prefix: true on OK
// with the chosen name as the edit's full text.
bool SelectObject(TKwDicoCategory Kind, TKwPrefixEdit& Edit, const std::string& Prefix, TKwDictionary* Dico = nullptr);
// Delete mode: deletions happen inside the chooser.
void DeleteItem(TKwDicoCategory Kind, TKwDictionary* Dico = nullptr);
