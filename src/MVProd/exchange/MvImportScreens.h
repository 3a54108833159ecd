// What the import screens share: the log list built in the result panel,
// the text-file chooser, the help texts of the file formats, the run of an
// import read from the screen's controls (its log appended to the list and
// the user interface let through at each cycle) and the guard that keeps
// the import buttons disabled while an import runs.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "MVProd/exchange/MvImportText.h"

class TControl;
class TKwBaseForm;
class TKwCheckBox;
class TKwEdit;
class TKwListBox;
class TKwPanel;
class TKwRadioButton;

// The list box "ListLog" owned by Form, in Panel and filling it.
TKwListBox* MakeImportLog(TKwBaseForm& Form, TKwPanel* Panel);
// The file-open dialog "Fichiers texte|*.txt;*.csv"; the chosen path into
// Edit, which a cancel leaves unchanged.
void ChooseImportFile(TKwEdit* Edit);
// " Fichier ASCII séparateur de champs : point virgule", an empty line,
// then " - " and each column, joined by CR LF.
std::string ImportHelpText(std::initializer_list<const char*> Columns);
// The path of File, TAB when Tab is checked else ";", the title flag of
// Title, each log line added to Log and selected.
TImportRun ImportRunOf(TKwListBox* Log, TKwEdit* File, TKwRadioButton* Tab, TKwCheckBox* Title);

// Disables Buttons and sets Running for its life; false (and nothing
// changed) when an import already runs.
class TImportGuard {
public:
  TImportGuard(bool& Running, std::initializer_list<TControl*> Buttons);
  ~TImportGuard();
  TImportGuard(const TImportGuard&) = delete;
  TImportGuard& operator=(const TImportGuard&) = delete;
  explicit operator bool() const { return FActive; }

private:
  bool& FRunning;
  std::vector<TControl*> FButtons;
  bool FActive = false;
};
