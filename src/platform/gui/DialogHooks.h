// The modal boxes and selection dialogs of the run time (and the request to
// end the application), reached through a table of functions that the GUI
// layer fills when it starts (Application->Initialize installs the standard
// dialogs). A program without a display (the server host) leaves the table
// empty: callers then log the message and take the dialog's default answer.
// Tests fill it with scripted answers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TControl;
class TGraphic;

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

struct TMessageBoxRequest {
  std::string Caption;               // empty: the application's title
  std::string Text;                  // line breaks as "\n"
  TMsgDlgType Type = mtInformation;
  std::vector<std::string> Buttons;  // captions, left to right; none: a box without button
  int DefaultButton = 0;             // index of the button that Enter presses
  int CancelButton = -1;             // index answered when the box is closed otherwise
  bool StayOnTop = false;
  // With a button: it counts these seconds down in its caption and presses
  // itself at zero. Without button: the box closes after CloseAfterMs.
  int AutoPressSeconds = 0;
  uint32_t CloseAfterMs = 0;
};

struct TQueryFilterRequest {
  std::string Title, Prompt;
  bool NoInput = false;    // edit and the two search buttons disabled
  bool SelectAll = false;  // the value selected, else the caret at its end
};

struct TDialogHooks {
  // Shows the box modally; answers the index of the button pressed.
  std::function<int(const TMessageBoxRequest&)> MessageBox;
  // One-line input box; true when confirmed, Value then holds the text.
  std::function<bool(const std::string& Caption, const std::string& Prompt, std::string& Value, bool Option)>
      InputQuery;
  // Search-or-filter box; true when confirmed with Mode "SEEK" or "FILTER".
  std::function<bool(const TQueryFilterRequest&, std::string& Value, std::string& Mode)> QueryFilter;
  // Colour dialog preset on the RGB colour; true with the chosen one.
  std::function<bool(uint32_t& Color)> SelectColor;
  // Picture-matrix dialog on a graphic holding a grid of pictures, preset
  // on a cell; true with the chosen column and row.
  std::function<bool(const TGraphic* Graphic, int& Column, int& Row)> SelectFromMatrice;
  // Brings the control into view and gives it the focus when it can take it.
  std::function<void(TControl* Control)> FocusControl;
  // Asks the application to end once its message loop regains control.
  std::function<void()> TerminateApplication;
  // The printer-setup dialog of the process's printer (printer, paper,
  // orientation, copies); true when confirmed. Unset: printing goes on to
  // the printer as it is set.
  std::function<bool()> PrinterSetup;
};

// The table in use; its members are empty until the GUI layer sets them.
// Main thread only.
const TDialogHooks& DialogHooks();
// Replaces the table and answers the previous one (tests restore it).
TDialogHooks SetDialogHooks(TDialogHooks Hooks);

// Shows the box through the table; without a box in it, the box's caption
// and text go to the debugger output and Fallback is answered.
int RequestMessageBox(const TMessageBoxRequest& Request, int Fallback);
