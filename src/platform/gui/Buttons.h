// Speed buttons: tool buttons without a window, with a glyph, groups of
// buttons of which one is down, and a flat look.
#pragma once

#include <memory>

#include "platform/gui/Controls.h"
#include "platform/gui/StdCtrls.h"

enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

// Clicked on release inside it. With a GroupIndex, buttons of the same
// parent and group are exclusive: a click puts the button down and its
// siblings up; a click on a down button raises it only with AllowAllUp
// (the click is reported in both cases). Down set in code does not click.
// Glyph holds NumGlyphs images side by side (up, disabled, pressed, down),
// transparent on the colour of its bottom-left pixel.
class TSpeedButton : public TGraphicControl {
  TAV_PERSISTENT(TSpeedButton)
public:
  explicit TSpeedButton(TComponent* AOwner);
  ~TSpeedButton() override;
  bool Down() const { return FDown; }
  void SetDown(bool value);
  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int value);
  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool value);
  bool Flat() const { return FFlat; }
  void SetFlat(bool value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool value);
  TBitmap& Glyph() { return *FGlyph; }
  void SetGlyph(const TBitmap& value);
  int NumGlyphs() const { return FNumGlyphs; }
  void SetNumGlyphs(int value);
  TButtonLayout Layout() const { return FLayout; }
  void SetLayout(TButtonLayout value);
  // Distance of the glyph from the edge (-1: the content is centred) and
  // between glyph and caption.
  int Margin() const { return FMargin; }
  void SetMargin(int value);
  int Spacing() const { return FSpacing; }
  void SetSpacing(int value);
  // Pressed: the mouse holds the button down inside it.
  bool Pressed() const { return FPressed; }
  bool MouseInControl() const { return FMouseIn; }

  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Click() override;
  void CMMouseEnter() override;
  void CMMouseLeave() override;
  void CMTextChanged() override;
  void CMEnabledChanged() override;
  bool CMDialogChar(char32_t CharCode, TShiftState Shift) override;

protected:
  void Paint() override;

private:
  void SiblingsOff();
  void GlyphChanged(TObject*);
  std::unique_ptr<TBitmap> FGlyph;
  int FNumGlyphs = 1;
  int FGroupIndex = 0;
  bool FDown = false, FAllowAllUp = false, FFlat = false, FTransparent = true;
  TButtonLayout FLayout = blGlyphLeft;
  int FMargin = -1, FSpacing = 4;
  bool FPressed = false, FTracking = false, FMouseIn = false;
};
