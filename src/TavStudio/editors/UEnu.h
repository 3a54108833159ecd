// The enumeration editor (TFEnu): the 64 numbered entries of an
// enumeration with their two values and the default number, a grid sorted
// by the pressed header (empty values last), type-ahead over the sort
// column, the arrow keys of the value fields sent to the grid while the
// editor is active, and the listing of every enumeration into a text file
// opened with the desktop's program.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TavStudio/editors/UEditorCodecs.h"
#include "TavStudio/editors/UDicoEditor.h"
#include "TavVcl/controls/KwHookMsg.h"

class TKwClientDico;
class TKwEdit;
class TKwPrefixEdit;
class TLabel;
class TSpeedButton;
class TStringGrid;
class TFEnu;

// The clock of the type-ahead (milliseconds), the time the listing shows,
// and how the listing's file is opened; tests replace them.
extern std::function<uint64_t()> EnuClock;
extern std::function<TDateTime()> EnuNow;
extern std::function<void(const std::string& FileName)> EnuOpenFile;

// While the editor is active: Down, Up, Page Down and Page Up typed in one
// of its controls (not a combo box's edit) go to the grid instead.
class TKwEnuHookMsg : public TKwHookMsg {
public:
  explicit TKwEnuHookMsg(TFEnu* Owner);
  bool ProcessMessage(TMsg& Msg) override;

private:
  TFEnu* FEditor;
};

class TFEnu : public TFDicoEditor {
  TAV_PERSISTENT(TFEnu)
public:
  TKwPrefixEdit* EdName;
  TKwEdit* EdHint;
  TSpeedButton* SpeedButton1;  // "N°"
  TSpeedButton* SpeedButton2;  // "Valeur 1"
  TSpeedButton* SpeedButton3;  // "Valeur 2"
  TStringGrid* Sg;
  TKwEdit* EdNo;
  TKwEdit* EdVal1;
  TKwEdit* EdVal2;
  TKwEdit* EdDefault;

  explicit TFEnu(TComponent* AOwner = nullptr);
  ~TFEnu() override;

  TTypeAhead TypeAhead;
  std::unique_ptr<TKwEnuHookMsg> Hook;

  // The column of the pressed header.
  int SortColumn() const;
  std::vector<TEnumRow> Rows() const;
  void SetRows(const std::vector<TEnumRow>& Rows);
  // Selects Row and scrolls it to the middle.
  void SelectRow(int Row);
  void ActiveChanged(TFStd* NewActive, TFStd* OldActive) override;

  void SgSelectCell(TObject* Sender, int ACol, int ARow, bool& CanSelect);
  void EdVal1Change(TObject* Sender);
  void EdDefaultChange(TObject* Sender);
  void SpeedButton1Click(TObject* Sender);
  void SgKeyPress(TObject* Sender, char32_t& Key);

protected:
  void FillControls() override;
  void SaveControls() override;
  std::string CancelQuestion(bool New) const override;
  void OpenAnother() override;
};

TFEnu* EditEnumeration(bool New);
// Every enumeration of Dico, read and listed in name order (case ignored)
// into a new "I_<hex>.txt" of the temporary folder, which is then opened;
// answers the file's name.
std::string PrintAllEnumerations(TKwClientDico& Dico);
