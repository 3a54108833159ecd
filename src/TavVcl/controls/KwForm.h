// A form that draws its own window frame in the XP theme: a 30-pixel title
// strip and 4-pixel borders cut from the theme's skin, rounded top corners
// and its own hit testing. In the classic theme it is a plain form.
#pragma once

#include "TavVcl/controls/KwCtrls.h"
#include "platform/gui/Forms.h"

class TKwForm : public TForm {
  TAV_PERSISTENT(TKwForm)
public:
  // Both constructors apply the current theme once the form is built.
  explicit TKwForm(TComponent* AOwner);
  TKwForm(TComponent* AOwner, TCreateNew);
  static TKwForm* CreateNew(TComponent* AOwner) { return new TKwForm(AOwner, TCreateNew{}); }

  // Runs the form's creation handling (OnCreate) at the caller's request.
  void DoOriginalCreate() { DoCreate(); }
  // Window region: rounded top corners of Radius, square bottom corners.
  void RecreateRgn(int W, int H, bool Redraw);

  int Radius() const { return FRadius; }
  TPoint LastPos() const { return FLastPos; }
  TPoint LastSize() const { return FLastSize; }
  TPoint ClientOffset() const { return FClientOffset; }
  TFormBorderStyle SavedBorderStyle() const { return FSavedBorderStyle; }
  // True while the form draws its own frame.
  bool Skinned() const { return FSkinned; }

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  TMargins NonClientMargins() const override;
  void WMNCPaint(TCanvas& Canvas) override;
  int WMNCHitTest(TPoint ScreenPos) override;
  void WndProc(TMessage& Message) override;

protected:
  // A description read into a form already in its own frame gives the
  // frame it would have in the classic theme: that one is kept for the
  // way back, the own frame stays.
  void Loaded() override;
  void CreateWnd() override;
  void BoundsChanged(bool Resized) override;
  // TM_THEMECHANGED: into or out of the own frame, the client area kept
  // where it is on the screen.
  virtual void TMThemeChanged(TKwWinTheme Previous, TKwWinTheme Current);

private:
  // The client area on the screen; the bounds that put it at Client (screen
  // co-ordinates) inside the frame the form has now.
  TRect ScreenClientRect() const;
  void PlaceClientAt(const TRect& Client);

  int FRadius = 11;
  TPoint FLastPos;
  TPoint FLastSize;
  TPoint FClientOffset;
  TFormBorderStyle FSavedBorderStyle = bsSizeable;
  bool FSkinned = false;
  // The frame of the classic theme was measured for this form.
  bool FOffsetSaved = false;
};
