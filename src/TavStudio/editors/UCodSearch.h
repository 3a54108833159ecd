// The code search window (TFCodSearch, "Recherche de code"): finds
// procedures by name across every code object of the dictionary (names
// that begin with, contain or equal a text, or every name declared more
// than once), lists the matching units (those outside the scope of the
// code searched from in grey italics), their procedures and the selected
// one's code, and opens the code editor on a procedure. Searches wait for
// 500 ms of quiet typing. The model is UCodSearchModel.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "TavStudio/editors/UCodSearchModel.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"

class TEdit;
class TLabel;
class TListBox;
class TPanel;
class TSpeedButton;
class TStatusBar;
class TSynEdit;
class TSynCustomHighlighter;
class TTimer;

class TFCodSearch : public TForm {
  TAV_PERSISTENT(TFCodSearch)
public:
  TPanel* PanTop;
  TSpeedButton* BtStartsWith;   // "Commence par..." (mode 0)
  TSpeedButton* BtContains;     // "Contient..." (mode 1)
  TSpeedButton* BtExactMatch;   // "Identique à..." (mode 2)
  TSpeedButton* BtDuplicates;   // "Lister les doublons de noms de fonctions" (mode 3)
  TLabel* LabSearch;            // "Fonction recherchée"
  TEdit* EdSearch;
  TStatusBar* StatusBar1;
  TPanel* PanUnits;
  TLabel* LabUnitHeader;        // "Unit", "Form"
  TListBox* lvCode;             // the units: name and form
  TPanel* PanRight;
  TListBox* lstCode;            // the procedures
  TSynEdit* SynCode;            // the selected procedure's code
  TTimer* Timer1;

  explicit TFCodSearch(TComponent* AOwner);
  ~TFCodSearch() override;

  void SetSearchDictionary(TKwDictionary* Dico);
  void LoadCodeObjects();
  // One search; nothing while one runs.
  void SearchCode(const std::string& Text, bool Show, TKwCodObject* Code, bool Force);
  UCodSearch::TCodSearchMode GetSearchMode() const;
  // Presses the mode's button without running its click handler.
  void SetSearchMode(UCodSearch::TCodSearchMode Mode);
  void ShowResults(int Count);
  void ShowFunction(UCodSearch::TFunc* Func);
  void OpenFunction();

  // The results shown: the unit lines and, per unit line, its functions.
  struct TUnitLine {
    UCodSearch::TCode* Code;
    std::vector<UCodSearch::TFunc*> Functions;
  };
  std::vector<TUnitLine> UnitLines;
  std::vector<UCodSearch::TFunc*> ProcLines;  // the procedure list's functions
  UCodSearch::TCodeList Codes;
  std::string LastSearch;
  bool Busy = false;
  bool Emptied = false;

  void BtModeClick(TObject* Sender);
  void BtDuplicatesClick(TObject* Sender);
  void EdSearchChange(TObject* Sender);
  void EdSearchExit(TObject* Sender);
  void EdSearchKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void Timer1Timer(TObject* Sender);
  void FormActivate(TObject* Sender);
  void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void lvCodeClick(TObject* Sender);
  void lvCodeKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void lvCodeDrawItem(TWinControl* Control, int Index, const TRect& Rect, TOwnerDrawState State);
  void lstCodeClick(TObject* Sender);
  void lstCodeDblClick(TObject* Sender);
  void lstCodeKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void lstCodeDrawItem(TWinControl* Control, int Index, const TRect& Rect, TOwnerDrawState State);

private:
  void SelectUnitLine(int Index);
  void FillProcLines(const std::vector<UCodSearch::TFunc*>& Funcs);
  TKwDictionary* FDico = nullptr;
  bool FSettingText = false;
  TSynCustomHighlighter* FCpp = nullptr;
};

// The window, made on the first Ctrl+F12; nullptr before.
TFCodSearch* CodeSearchWindow();
// Ctrl+F12 from the main window.
void ShowCodeSearch(TKwClientDico* Dico);
