// The screen as a surface: its pixels copied into a bitmap, a window painted
// into a bitmap by itself, and pictures drawn over everything on the screen
// (what drawing on the screen's device context gives).
#pragma once

#include <memory>

#include "platform/gui/Graphics.h"

class TWinControl;

// Dest becomes the pixels the screen shows in ScreenRect (what covers the
// windows there included); false, Dest unchanged, when the screen cannot be
// read.
bool CopyFromScreen(TBitmap& Dest, const TRect& ScreenRect);
// The control paints itself, frame and children included, into Dest at
// (0, 0); Dest keeps its size.
void PaintControlTo(TWinControl* Control, TBitmap& Dest);

// Pictures drawn at screen points above every window, until the object ends.
struct TScreenCanvasImpl;
class TScreenCanvas {
 public:
  TScreenCanvas();
  ~TScreenCanvas();
  TScreenCanvas(const TScreenCanvas&) = delete;
  TScreenCanvas& operator=(const TScreenCanvas&) = delete;
  // Shows Picture with its top-left corner at ScreenPos (replacing what this
  // canvas drew before) and brings it on the screen at once.
  void Draw(TPoint ScreenPos, const TBitmap& Picture);

 private:
  std::unique_ptr<TScreenCanvasImpl> FImpl;
};
