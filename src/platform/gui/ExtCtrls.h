// Panels, images, shapes and splitters.
#pragma once

#include <memory>

#include "platform/gui/Controls.h"
#include "platform/gui/StdCtrls.h"

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };

// Draws a frame of Width pixels inside Rect, TopColor on the top and left
// edges, BottomColor on the bottom and right ones, and shrinks Rect by it.
void Frame3D(TCanvas& Canvas, TRect& Rect, TColor TopColor, TColor BottomColor, int Width);

// A container with bevels and a caption. Painted from the outside in: the
// outer bevel (BevelWidth; raised: highlight top-left and shadow
// bottom-right, lowered: swapped), BorderWidth in the panel's colour, the
// inner bevel, the face, the caption (vertically centred, aligned by
// Alignment). Children are laid out inside the bevels and the border.
class TCustomPanel : public TCustomControl {
  TAV_PERSISTENT(TCustomPanel)
public:
  explicit TCustomPanel(TComponent* AOwner);
  TBevelCut BevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(TBevelCut value);
  TBevelCut BevelInner() const { return FBevelInner; }
  void SetBevelInner(TBevelCut value);
  int BevelWidth() const { return FBevelWidth; }
  void SetBevelWidth(int value);
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment value);
  void CreateParams(TCreateParams& Params) const override;
  void CMTextChanged() override;

protected:
  void Paint() override;
  void AdjustClientRect(TRect& Rect) override;

private:
  TBevelCut FBevelOuter = bvRaised, FBevelInner = bvNone;
  int FBevelWidth = 1;
  TBorderStyle FBorderStyle = bsNone;
  TAlignment FAlignment = taCenter;
};

class TPanel : public TCustomPanel {
  TAV_PERSISTENT(TPanel)
public:
  explicit TPanel(TComponent* AOwner) : TCustomPanel(AOwner) {}
};

// Shows a picture: at the top-left corner, centred (Center), stretched to
// the control (Stretch, keeping its proportions with Proportional); drawn
// transparent when Transparent. AutoSize fits the control to the picture.
class TImage : public TGraphicControl {
  TAV_PERSISTENT(TImage)
public:
  explicit TImage(TComponent* AOwner);
  ~TImage() override;
  TPicture& Picture() { return *FPicture; }
  void SetPicture(const TPicture& value) { FPicture->Assign(&value); }
  bool Stretch() const { return FStretch; }
  void SetStretch(bool value);
  bool Center() const { return FCenter; }
  void SetCenter(bool value);
  bool Proportional() const { return FProportional; }
  void SetProportional(bool value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool value);
  // The rectangle the picture is drawn in.
  TRect DestRect() const;

protected:
  void Paint() override;
  bool CanAutoSize(int& NewWidth, int& NewHeight) override;

private:
  void PictureChanged(TObject*);
  std::unique_ptr<TPicture> FPicture;
  bool FStretch = false, FCenter = false, FProportional = false, FTransparent = false;
};

enum TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };

// A rectangle, square, rounded one, ellipse or circle drawn with Pen and
// Brush (squares and circles centred in the control).
class TShape : public TGraphicControl {
  TAV_PERSISTENT(TShape)
public:
  explicit TShape(TComponent* AOwner);
  const TBrush& Brush() const { return FBrush; }
  void SetBrush(const TBrush& value);
  const TPen& Pen() const { return FPen; }
  void SetPen(const TPen& value);
  TShapeType Shape() const { return FShape; }
  void SetShape(TShapeType value);

protected:
  void Paint() override;

private:
  TBrush FBrush;
  TPen FPen;
  TShapeType FShape = stRectangle;
};

enum TResizeStyle { rsNone, rsLine, rsUpdate, rsPattern };
using TCanResizeEvent = std::function<void(TObject* Sender, int& NewSize, bool& Accept)>;

// A bar that resizes the control aligned against it on the same side: a
// drag changes that control's width (left, right) or height (top,
// bottom), never below MinSize, nor so far that the parent's client area
// keeps less than MinSize. rsUpdate resizes while dragging, the other
// styles on release. OnMoved reports a resize.
class TSplitter : public TGraphicControl {
  TAV_PERSISTENT(TSplitter)
public:
  explicit TSplitter(TComponent* AOwner);
  int MinSize() const { return FMinSize; }
  void SetMinSize(int value) { FMinSize = value < 1 ? 1 : value; }
  TResizeStyle ResizeStyle() const { return FResizeStyle; }
  void SetResizeStyle(TResizeStyle value) { FResizeStyle = value; }
  // The control it resizes now (nullptr when none is next to it).
  TControl* ResizeControl() const;

  TNotifyEvent OnMoved;
  TCanResizeEvent OnCanResize;

  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

protected:
  void Paint() override;
  // The cursor follows the side: vertical split for top and bottom.
  void BoundsChanged(bool Resized) override;

private:
  int SizeFor(TPoint ScreenPos) const;
  void Apply(int size);
  TControl* FControl = nullptr;
  TPoint FDownPos;
  int FStartSize = 0, FNewSize = 0;
  int FMinSize = 30;
  TResizeStyle FResizeStyle = rsPattern;
  bool FDragging = false;
};
