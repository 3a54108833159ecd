// The own scrolling controls: the scroll control base with a horizontal bar
// strip at its bottom and a vertical one at its right, and the scroll box
// whose children live on an inner page that scrolling moves, with bars that
// follow the extent of the children and a focused child scrolled into view.
#pragma once

#include "TavVcl/controls/KwCustomControl.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwScrollBar.h"

class TKwCustomScrollCtrl : public TKwCustomControl {
  TAV_PERSISTENT(TKwCustomScrollCtrl)
public:
  explicit TKwCustomScrollCtrl(TComponent* AOwner);

  TKwScrollBarPanel* HorzScrollBar() const { return FHorzScrollBar; }
  TKwScrollBarPanel* VertScrollBar() const { return FVertScrollBar; }
  // The client area less the bar strips that show.
  TRect ClientRect() const override;
  // The window's whole client size.
  int OriginalClientWidth() const { return TKwCustomControl::ClientRect().Width(); }
  int OriginalClientHeight() const { return TKwCustomControl::ClientRect().Height(); }

  // What descendants do when a bar moves or is clicked; nothing here.
  virtual void DoHorzScroll(TObject* Sender, TKwScrollCode Code, int& Pos);
  virtual void DoVertScroll(TObject* Sender, TKwScrollCode Code, int& Pos);
  virtual void DoScrollBarSetFocus(TObject* Sender);

  bool WMEraseBkgnd(TCanvas&) override { return true; }

protected:
  void CreateWnd() override;
  void TMThemeChanged() override;
  // The strips take their place in the whole client area.
  void AdjustClientRect(TRect& Rect) override;
  void Paint() override {}

private:
  TKwScrollBarPanel* FHorzScrollBar = nullptr;
  TKwScrollBarPanel* FVertScrollBar = nullptr;
};

class TKwCustomScrollBox;

// The inner page of a scroll box, parent of the box's controls.
class TKwScrollPage : public TKwPanel {
  TAV_PERSISTENT(TKwScrollPage)
public:
  explicit TKwScrollPage(TComponent* AOwner) : TKwPanel(AOwner) {}
  TKwCustomScrollBox* ScrollBox = nullptr;

protected:
  void AlignControls(TControl* AControl, TRect& Rect) override;
};

class TKwCustomScrollBox : public TKwCustomScrollCtrl {
  TAV_PERSISTENT(TKwCustomScrollBox)
public:
  explicit TKwCustomScrollBox(TComponent* AOwner);

  bool AutoRange() const { return FAutoRange; }
  // Off: the owner sets both ranges itself.
  void SetAutoRange(bool Value) { FAutoRange = Value; }
  TKwScrollPage* Page() const { return FPage; }
  bool Updating() const { return FUpdating; }
  int VertPos() const { return FVertPos; }
  int HorzPos() const { return FHorzPos; }
  bool DirectChildren() const { return FDirectChildren; }
  bool EraseBkgnd() const;
  void SetEraseBkgnd(bool Value);

  // For descendants that manage the range themselves.
  void HorzSetScrollInfo(int AMin, int AMax, int APage, int ALineSize);
  void VertSetScrollInfo(int AMin, int AMax, int APage, int ALineSize);
  // The bars from the extent of the page's children.
  void CalcAutoRange();
  // Scrolls vertically so that the control (on the page) is wholly shown.
  void ShowControl(TControl* AControl) override;

  void DoHorzScroll(TObject* Sender, TKwScrollCode Code, int& Pos) override;
  void DoVertScroll(TObject* Sender, TKwScrollCode Code, int& Pos) override;

  TKwScrollEvent OnHorzScroll;
  TKwScrollEvent OnVertScroll;

  void CMControlChange(TControl* Control, bool Inserting) override;
  void CMColorChanged() override;
  void CMFocusChanged(TWinControl* Focused) override;
  int WMNCHitTest(TPoint ScreenPos) override;
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
  TComponent* GetChildOwner() override { return this; }
  void ReadState(TReader& Reader) override;

protected:
  void AlignControls(TControl* AControl, TRect& Rect) override;

private:
  // The page that holds the box's controls, filling it.
  void CreatePage();

  bool FAutoRange = true;
  TKwScrollPage* FPage = nullptr;
  bool FUpdating = false;
  int FVertPos = 0;
  int FHorzPos = 0;
  bool FDirectChildren = false;
};

class TKwScrollBox : public TKwCustomScrollBox {
  TAV_PERSISTENT(TKwScrollBox)
public:
  explicit TKwScrollBox(TComponent* AOwner) : TKwCustomScrollBox(AOwner) {}
};
