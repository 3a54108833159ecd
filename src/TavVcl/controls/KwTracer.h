// The live timing trace of the application: code brackets an operation with
// TraceBegin and TraceEnd(Text); while tracing is on and the tracer window
// shows, each bracket becomes one numbered line with its duration in
// milliseconds, indented by its nesting depth. The window clears its lines,
// saves them to TRACE.TXT in the program's folder and opens a line in a
// detail window.
#pragma once

#include <string>
#include <utility>

#include "platform/gui/Forms.h"

class TListBox;
class TMemo;
class TKwPanel;
class TKwToolPanel;
class TKwSpeedButton;
class TKwButton;

// Tracing is on (TraceShow .. TraceHide).
extern bool TraceOn;

// Shows the window (created on the first call at the screen's top-left);
// brackets still open are forgotten.
void TraceShow();
// Hides the window; its lines stay.
void TraceHide();
// Opens a bracket: an empty line that its TraceEnd fills.
void TraceBegin();
// Closes the innermost bracket with Text; an end without an open bracket
// is ignored.
void TraceEnd(const std::string& Text);

// A bracket over a scope: opened when made, closed by End(Text) or, when
// the scope is left first (an early return, an exception), with the text
// set last.
class TTraceBracket {
public:
  explicit TTraceBracket(std::string Text = {}) : FText(std::move(Text)) { TraceBegin(); }
  ~TTraceBracket() { End(FText); }
  TTraceBracket(const TTraceBracket&) = delete;
  TTraceBracket& operator=(const TTraceBracket&) = delete;
  void SetText(std::string Text) { FText = std::move(Text); }
  void End(const std::string& Text) {
    if (FEnded) return;
    FEnded = true;
    TraceEnd(Text);
  }

private:
  std::string FText;
  bool FEnded = false;
};

class TFTracer : public TForm {
  TAV_PERSISTENT(TFTracer)
public:
  explicit TFTracer(TComponent* AOwner);
  ~TFTracer() override;
  TListBox* List() const { return FList; }
  TKwSpeedButton* ClearButton() const { return FClear; }
  TKwSpeedButton* SaveButton() const { return FSave; }
  TKwPanel* PanMemo() const { return FPanMemo; }
  TMemo* Memo() const { return FMemo; }
  // The file that Save writes.
  static std::string TraceFileName();
  // Shows the selected line in the modal detail window.
  void ShowDetail();

private:
  TKwToolPanel* FTools = nullptr;
  TKwSpeedButton* FClear = nullptr;
  TKwSpeedButton* FSave = nullptr;
  TKwPanel* FListPanel = nullptr;
  TListBox* FList = nullptr;
  TKwPanel* FPanMemo = nullptr;
  TMemo* FMemo = nullptr;
  TKwButton* FClose = nullptr;
};

// The tracer window; nullptr before the first TraceShow.
TFTracer* Tracer();
