// The modal boxes and common dialogs of the layer, and the filling of the
// dialog hook table (DialogHooks.h) with them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gui/DialogHooks.h"
#include "platform/gui/Controls.h"

// Fills the hook table with the layer's boxes; the previous table is
// answered. Application->Initialize fills the entries still empty.
TDialogHooks InstallStandardDialogs();
// Sets the layer's boxes into the empty entries of hooks; true when one was.
bool FillStandardDialogs(TDialogHooks& hooks);

// The message box: an icon for the type, the text, the buttons; the caption
// is the application's title when the request has none. Answers the index
// of the button pressed, CancelButton when closed otherwise (Escape, the
// window's close), the default button when a time-out presses it.
int ShowMessageBox(const TMessageBoxRequest& Request);
// A one-line input box preset on Value; true when confirmed with OK. Option
// masks the input (a password).
bool ShowInputQuery(const std::string& Caption, const std::string& Prompt, std::string& Value, bool Option = false);

// The search-or-filter box: Prompt over an edit holding Value (caret at its
// end, or all selected with SelectAll), buttons "&Rechercher" (default),
// "&Filtrer", "&Annuler"; NoInput disables the edit and the first two.
// True with Mode "SEEK" or "FILTER" and the edited Value; false, both
// unchanged, when cancelled.
bool ShowQueryFilter(const TQueryFilterRequest& Request, std::string& Value, std::string& Mode);

// The picture-matrix box: Graphic shows a grid of MatrixCells x MatrixCells
// pictures separated by lines one pixel wide; the user picks a cell (click,
// arrow keys), confirms with OK, Enter or a double click. True with the
// chosen Column and Row; false, both unchanged, when cancelled. The preset
// cell is clamped into the grid.
constexpr int MatrixCells = 10;
bool ShowSelectFromMatrice(const TGraphic* Graphic, int& Column, int& Row);

// The colour dialog preset on Color (0x00BBGGRR); true with the choice.
class TColorDialog : public TComponent {
public:
  explicit TColorDialog(TComponent* AOwner) : TComponent(AOwner) {}
  TColor Color() const { return FColor; }
  void SetColor(TColor value) { FColor = value; }
  bool Execute();

private:
  TColor FColor = clBlack;
};

enum TOpenOptionItem { ofOverwritePrompt, ofAllowMultiSelect, ofFileMustExist, ofPathMustExist, ofNoChangeDir };
using TOpenOptions = uint32_t;  // bits (1 << TOpenOptionItem)

// File open dialog. Filter: "Texte (*.txt)|*.txt|Tous (*.*)|*.*"; FilterIndex
// counts from 1.
class TOpenDialog : public TComponent {
public:
  explicit TOpenDialog(TComponent* AOwner) : TComponent(AOwner) {}
  std::string FileName, InitialDir, Filter, DefaultExt, Title;
  int FilterIndex = 1;
  TOpenOptions Options = 0;
  std::vector<std::string> Files;  // with ofAllowMultiSelect
  virtual bool Execute();

protected:
  bool Run(bool Save);
};

class TSaveDialog : public TOpenDialog {
public:
  explicit TSaveDialog(TComponent* AOwner) : TOpenDialog(AOwner) {}
  bool Execute() override;
};

// Font dialog preset on Font; true with the choice copied into it.
class TFontDialog : public TComponent {
public:
  explicit TFontDialog(TComponent* AOwner);
  TFont& Font() { return FFont; }
  bool Execute();

private:
  TFont FFont;
};

// Folder choice preset on Directory; true with the chosen folder.
bool SelectDirectory(const std::string& Caption, const std::string& Root, std::string& Directory);

// Input to the modal dialog being shown, as a user gives it: presses the
// button of that caption ("&" marks and a count-down ignored), types text
// into its first edit, presses Enter, Escape or an arrow key. False when no modal dialog
// of the layer is open or it has no such button.
bool PressDialogButton(const std::string& Caption);
bool TypeDialogText(const std::string& Text);
bool SimulateDialogKey(Word Key);
// What the open modal dialog shows: caption, text (a file dialog's: the
// file name in its edit), button captions (as shown, count-down included),
// icon type; false when none is open.
struct TDialogView {
  std::string Caption, Text;
  std::vector<std::string> Buttons;
  TMsgDlgType Type = mtCustom;
  // Whether it is the active window, the caption of the button that has
  // the focus, and the caption of the window it is kept above.
  bool Active = false;
  std::string FocusedButton, Owner;
  // Its size, and whether its buttons lie inside the screen's free area.
  int Width = 0, Height = 0;
  bool ButtonsOnScreen = false;
};
bool GetDialogView(TDialogView& View);
