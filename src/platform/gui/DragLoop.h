// The modal loop of a mouse drag run inside a mouse-down handler (moving,
// sizing, rubber bands, splitters, list tracking): it holds the mouse,
// reads the buttons, the position and the modifier keys from an input
// source, waits for mouse input with a time-out, and puts everything back
// on every way out, an exception included.
//
// While a loop runs, the mouse input goes to it alone: the controls under
// the cursor receive none. Confining the cursor to a rectangle is emulated:
// the loop clamps the positions it reads into the rectangle (the window
// system's cursor itself may leave it).
//
// The input source is injectable: TSystemDragInput reads the user's input
// through the layer; a test gives a scripted source instead.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/gui/Controls.h"

class TDesignOverlay;

// The mouse and modifier keys as a loop reads them.
struct TDragInputState {
  TPoint Pos;  // the cursor, on the screen
  bool Left = false, Right = false, Middle = false;  // held now
  // Pressed since the previous read (also when released again since).
  bool LeftPressed = false, RightPressed = false, MiddlePressed = false;
  TShiftState Modifiers;  // ssShift, ssCtrl, ssAlt held now
  bool EscapePressed = false;  // Escape pressed since the previous read
  bool Held(TMouseButton b) const { return b == mbLeft ? Left : b == mbRight ? Right : Middle; }
  bool Pressed(TMouseButton b) const { return b == mbLeft ? LeftPressed : b == mbRight ? RightPressed : MiddlePressed; }
};

// Time-outs of a wait: none (wait until input comes), or milliseconds (1,
// 30, 50 ... as the callers use them).
inline constexpr int kWaitForever = -1;

class TDragInput {
public:
  virtual ~TDragInput() = default;
  // The loop starts (Capture holds the mouse) and ends.
  virtual void Begin(TControl* Capture) {}
  virtual void End() {}
  // The state now; the "pressed since" flags are cleared by the read.
  virtual TDragInputState Read() = 0;
  // Waits for mouse input at most TimeoutMs (kWaitForever: no limit), the
  // application's events going on meanwhile; false when the time ran out.
  virtual bool WaitForMouse(int TimeoutMs) = 0;
  // Takes the mouse input waiting into the state, so that no control
  // receives it.
  virtual void DropPendingMouse() = 0;
};

// The user's input, through the layer: an application-wide filter takes
// every mouse event while the loop runs (and notes the modifier keys and
// Escape of key events, which go on as usual), the capture control's
// window grabs the mouse, and waits run the event loop.
std::unique_ptr<TDragInput> CreateSystemDragInput();

class TDragLoop {
public:
  enum TEnd { deReleased, deCancelled };
  struct TOptions {
    TMouseButton Button = mbLeft;  // the button held during the drag
    int TimeoutMs = kWaitForever;   // the wait of each turn
    bool EscapeCancels = false;     // a splitter's drag
  };

  // Takes the mouse for Capture (nullptr: no capture control) from Input
  // (nullptr: the system's). When the loop ends, however it ends, nothing
  // holds the mouse any more, the clip is lifted, the overlays added are
  // cleared, and the controls that had the press forget it (its release
  // went to the loop).
  explicit TDragLoop(TControl* Capture, TDragInput* Input = nullptr);
  ~TDragLoop();
  TDragLoop(const TDragLoop&) = delete;
  TDragLoop& operator=(const TDragLoop&) = delete;

  // Confines the positions read to ScreenRect (right and bottom edges
  // excluded); ClearClip lifts it.
  void ClipCursor(const TRect& ScreenRect);
  void ClearClip();
  std::optional<TRect> Clip() const { return FClip; }
  // An overlay whose outlines are erased however the loop ends.
  void AddOverlay(TDesignOverlay* Overlay);

  // The state now, its position clamped.
  TDragInputState Read();
  bool Wait(int TimeoutMs) { return FInput->WaitForMouse(TimeoutMs); }
  void DropPendingMouse() { FInput->DropPendingMouse(); }

  // The standard drag: Step sees the state first at once, then after each
  // wait (TimeoutMs) for as long as Button stays held; any other button
  // (held, or pressed since the last turn) or Escape when EscapeCancels
  // cancels the drag before Step sees that state. The release ends it, its
  // state seen by Step.
  TEnd Run(const TOptions& Options, const std::function<void(const TDragInputState&)>& Step);

private:
  TControl* FCapture;
  TControl* FPreviousCapture;  // the control that had the press, as a rule
  std::unique_ptr<TDragInput> FOwnInput;
  TDragInput* FInput;
  std::optional<TRect> FClip;
  std::vector<TDesignOverlay*> FOverlays;
  std::unique_ptr<TComponent> FWatch;  // hears of freed overlays
};
