// The application's hint window: one short text shown near a screen point
// until it is cancelled or another is shown. THintWindow is a hint window
// of one's own (a designer's position hint): placed by its owner, kept
// inside the desktop, above every window, never taking the activation.
#pragma once

#include <string>

#include "platform/gui/Controls.h"

// Shows Text near ScreenPos unless the application's hints are off.
void ActivateHint(TPoint ScreenPos, const std::string& Text);
void CancelHint();
// The text of the hint shown; empty when none is.
const std::string& ActiveHintText();
// The application's hint switch (on at start): off, ActivateHint shows
// nothing (a designer turns it off while its own position hint shows).
bool ApplicationShowHint();
void SetApplicationShowHint(bool Value);

class THintWindow : public TCustomControl {
  TAV_PERSISTENT(THintWindow)
public:
  explicit THintWindow(TComponent* AOwner);
  // The bounds Hint needs (lines broken at MaxWidth pixels), at (0, 0).
  virtual TRect CalcHintRect(int MaxWidth, const std::string& Hint);
  // Shows Hint in Rect (screen co-ordinates) with 4 more pixels at the
  // bottom, moved inside the desktop: not past its right and bottom edges,
  // not left of its left edge (nor above its top). Shown on top of every
  // window without activation.
  void ActivateHint(TRect Rect, const std::string& Hint);
  // Hides the window and gives its window up.
  void ReleaseHandle();
  void CreateParams(TCreateParams& Params) const override;
  int WMMouseActivate(int) override { return MA_NOACTIVATE; }

protected:
  void Paint() override;
};
