// Drawing over a design surface. TDesignOverlay is a transparent layer
// above a windowed control and all its children (the design form) that
// shows outlines while the user drags: drawing an outline that is shown
// erases it, as drawing twice with an exclusive-or pen would, so that a
// drag draws and erases its outlines at each move. The mark painters draw
// the designer's marks on a control's canvas after the control painted
// (the WM_PAINT notice of DesignHook.h).
#pragma once

#include <memory>
#include <vector>

#include "platform/gui/Controls.h"

enum TOutlineStyle {
  osDrag,  // solid grey, 2 pixels: moving, sizing, inserting
  osBand,  // dotted white, 1 pixel, inverting what it covers: the rubber band of a selection
  osLine   // solid black, 1 pixel: a splitter line, a frame of the report designer
};

struct TOutline {
  TRect Rect;  // in the surface's client co-ordinates
  TOutlineStyle Style = osDrag;
  bool operator==(const TOutline&) const = default;
};

struct TDesignOverlayImpl;

// Owned by nobody in particular; it lets go of a surface that is freed.
class TDesignOverlay : public TComponent {
public:
  explicit TDesignOverlay(TWinControl* Surface);
  ~TDesignOverlay() override;
  TWinControl* Surface() const { return FSurface; }

  // Shows the outline, or erases it when it is shown.
  void DrawOutline(const TRect& Rect, TOutlineStyle Style);
  // Erases every outline.
  void Clear();
  const std::vector<TOutline>& Outlines() const { return FOutlines; }

  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  void Update();
  TWinControl* FSurface;
  std::vector<TOutline> FOutlines;
  std::unique_ptr<TDesignOverlayImpl> FImpl;
};

// The designer's marks, drawn on Canvas in the co-ordinates of the
// control's client area:
// four 5 x 5 navy squares inside the corners of Rect (a selection of
// several controls);
void DrawCornerMarks(TCanvas& Canvas, const TRect& Rect);
// the tab order " n " in Font (white Tahoma 8 by the designer) on red at
// the top-left corner;
void DrawTabOrderLabel(TCanvas& Canvas, int TabOrder, const TFont& Font);
// a red box three spaces of Font wide at the top-left corner (a control
// bound to the table chosen).
void DrawDataMark(TCanvas& Canvas, const TFont& Font);
// The rectangle of one corner mark of Rect (Corner 0 to 3: top left, top
// right, bottom left, bottom right), for erasing it.
TRect CornerMarkRect(const TRect& Rect, int Corner);
