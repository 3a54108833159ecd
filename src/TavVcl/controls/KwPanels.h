// The panel family of the control set: the panel base with its own border
// kinds, tiled background, rich text and floating title; the tool-bar
// panel; the drop panel that folds to its header; the elastic strip that
// slides its parent panel open and closed; the forms' status bar with its
// clock and size grip; bevel lines and frames; the bar shape. All follow the
// style level VclVer and the theme pictures.
#pragma once

#include <memory>
#include <string>

#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwCtrls.h"
#include "platform/gui/ExtCtrls.h"

class TKwEnhText;
class TKwLabel;
class TTimer;

enum TBevelBorder { bbNone, bbLowered, bbRaised, bbSingle };
extern const TEnumInfo BevelBorderInfo;

class TKwCustomPanel : public TPanel {
  TAV_PERSISTENT(TKwCustomPanel)
public:
  explicit TKwCustomPanel(TComponent* AOwner);
  ~TKwCustomPanel() override;

  TBevelBorder BevelBorder() const { return FBevelBorder; }
  void SetBevelBorder(TBevelBorder Value);
  // The tiled background; the panel keeps its own copy (nullptr empties it).
  const TBitmap& Bkgnd() const { return *FBkgnd; }
  void SetBkgnd(const TBitmap* Value);
  bool EraseBkgnd() const { return FEraseBkgnd; }
  void SetEraseBkgnd(bool Value);
  // An image of the image manager drawn at the top-left when there is no
  // background.
  const std::string& Image() const { return FImage; }
  void SetImage(const std::string& Value);
  TColor SingleColor() const { return FSingleColor; }
  void SetSingleColor(TColor Value);
  // Rich text; when not empty it replaces the caption.
  const std::string& RichText() const { return FRichText; }
  void SetRichText(const std::string& Value);
  // The floating title; empty hides it.
  std::string Title() const;
  void SetTitle(const std::string& Value);
  TKwCustomPanel* TitlePanel() const { return FTitlePanel; }
  // Runs the one-time load step (Force: take the theme background even
  // without a visible title).
  void Ready(bool Force);

  // Replaces the panel's own painting when assigned.
  TNotifyEvent OnPaint;

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void SetParent(TWinControl* AParent) override;
  void Loaded() override;
  bool WMEraseBkgnd(TCanvas& Canvas) override;
  void CMColorChanged() override;
  void CMVisibleChanged() override;

protected:
  void Paint() override;
  void DefaultPaint();
  void CreateWnd() override;
  void AdjustTitlePos();
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  void InternalLoad(bool Force);
  void TileBkgnd(TCanvas& C, const TRect& R) const;

  TBevelBorder FBevelBorder = bbRaised;
  std::unique_ptr<TBitmap> FBkgnd;
  bool FEraseBkgnd = true;
  std::string FImage;
  TColor FSingleColor = clBlack;
  std::string FRichText;
  TKwEnhText* FEnhText = nullptr;
  TKwCustomPanel* FTitlePanel = nullptr;
  bool FLoadDone = false;
  bool FAdjusting = false;
};

class TKwPanel : public TKwCustomPanel {
  TAV_PERSISTENT(TKwPanel)
public:
  explicit TKwPanel(TComponent* AOwner) : TKwCustomPanel(AOwner) {}
};

// Tool-bar background: the theme's tool-panel picture stretched over it.
class TKwToolPanel : public TKwCustomPanel {
  TAV_PERSISTENT(TKwToolPanel)
public:
  explicit TKwToolPanel(TComponent* AOwner);

protected:
  void Paint() override;
};

// The header button of a drop panel: one cell of the "BtDropDownXP" strip.
class TKwDPSpeedButton : public TKwCustomSpeedButton {
  TAV_PERSISTENT(TKwDPSpeedButton)
public:
  explicit TKwDPSpeedButton(TComponent* AOwner) : TKwCustomSpeedButton(AOwner) {}
  bool CMDesignHitTest(TPoint) override;

protected:
  void Paint() override;
};

// A panel that folds to its 22-pixel header and unfolds to OpenHeight,
// moving the controls below it.
class TKwDropPanel : public TKwPanel {
  TAV_PERSISTENT(TKwDropPanel)
public:
  static constexpr int ClosedHeight = 22;
  explicit TKwDropPanel(TComponent* AOwner);

  bool Opened() const { return FOpened; }
  void SetOpen(bool Value);
  int OpenHeight() const { return FOpenHeight; }
  void SetOpenHeight(int Value);
  bool AutoMove() const { return FAutoMove; }
  void SetAutoMove(bool Value) { FAutoMove = Value; }
  std::string HeaderCaption() const;
  void SetHeaderCaption(const std::string& Value);
  TColor HeaderBkColor() const;
  void SetHeaderBkColor(TColor Value);
  TPanel* Header() const { return FHeader; }
  TKwLabel* HeaderLabel() const { return FLabel; }
  TKwDPSpeedButton* Button() const { return FButton; }

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void KeyPress(char32_t& Key) override;
  void DoEnter() override;
  void DoExit() override;
  void GetTabOrderList(std::vector<TWinControl*>& List) override;
  void Loaded() override;

private:
  void ButtonClick();
  void MoveSiblings(int Direction);
  void NotifyModified();
  void CallHook();

  bool FOpened = false;
  int FOpenHeight = 73;
  bool FAutoMove = true;
  TPanel* FHeader = nullptr;
  TKwLabel* FLabel = nullptr;
  TKwDPSpeedButton* FButton = nullptr;
};

// An 8-pixel strip at the right of the panel it slides (its parent): with
// Elastic on, the mouse over the strip opens the parent to OpenWidth, and
// half a second after the mouse left it the parent folds back to the strip.
class TKwElastic : public TKwPanel {
  TAV_PERSISTENT(TKwElastic)
public:
  explicit TKwElastic(TComponent* AOwner);
  ~TKwElastic() override;
  bool Elastic() const { return FElastic; }
  void SetElastic(bool Value);
  bool Closed() const { return FClosed; }
  int OpenWidth() const { return FOpenWidth; }
  void Open();
  // Folds in Steps steps (kept in 2..8).
  void Close(int Steps);
  // Timer tick: folds the parent once the mouse stayed out of it 500 ms.
  void DoTimer();
  TTimer* Timer() const { return FTimer; }

  void MouseMove(TShiftState Shift, int X, int Y) override;

protected:
  void Paint() override;

private:
  bool FElastic = false;
  bool FClosed = false;
  int FParentLeft = 0;
  int FOpenWidth = 0;
  TTimer* FTimer = nullptr;
  uint32_t FLeaveTick = 0;
};

// The plain panel that carries the status bar's panels.
class TKwStatusBarParent : public TPanel {
  TAV_PERSISTENT(TKwStatusBarParent)
public:
  explicit TKwStatusBarParent(TComponent* AOwner);
  bool WMEraseBkgnd(TCanvas&) override { return true; }

protected:
  void Paint() override {}
};

// The forms' status bar: a left, a client, a right and a clock panel, the
// clock written every second, and the size grip of a sizeable form.
class TKwStatusBar : public TCustomPanel {
  TAV_PERSISTENT(TKwStatusBar)
public:
  explicit TKwStatusBar(TComponent* AOwner);
  ~TKwStatusBar() override;
  TKwStatusBarParent* BarParent() const { return FParentPanel; }
  TKwPanel* ClockPanel() const { return FClockPanel; }
  TKwPanel* RightPanel() const { return FRightPanel; }
  TKwPanel* LeftPanel() const { return FLeftPanel; }
  TKwPanel* ClientPanel() const { return FClientPanel; }
  TTimer* Timer() const { return FTimer; }
  // Writes the date and time into the clock panel.
  void DoTimer();
  // The size grip's rectangle in client co-ordinates.
  TRect SizeGripRect() const;

  int WMNCHitTest(TPoint ScreenPos) override;
  // A press on the grip sizes the form.
  void WMNCButtonDown(TMouseButton Button, int HitTest, TPoint ScreenPos) override;

protected:
  void Paint() override;
  void BoundsChanged(bool Resized) override;

private:
  // The inner panel leaves the grip free on a sizeable form's corner.
  void ValidateSizeGrip();

  TKwStatusBarParent* FParentPanel = nullptr;
  TKwPanel* FClockPanel = nullptr;
  TKwPanel* FRightPanel = nullptr;
  TKwPanel* FLeftPanel = nullptr;
  TKwPanel* FClientPanel = nullptr;
  TTimer* FTimer = nullptr;
};

enum TKwBevelShape { ibsBox, ibsFrame, ibsTopLine, ibsBottomLine, ibsLeftLine, ibsRightLine, ibsSpacer };
enum TKwBevelStyle { ibsSingle, ibsLowered, ibsRaised };

// Lines and frames in one colour or as a lowered or raised 3-D edge.
class TKwBevel : public TGraphicControl {
  TAV_PERSISTENT(TKwBevel)
public:
  explicit TKwBevel(TComponent* AOwner);
  TKwBevelShape BevelShape() const { return FShape; }
  void SetBevelShape(TKwBevelShape Value);
  TKwBevelStyle BevelStyle() const { return FStyle; }
  void SetBevelStyle(TKwBevelStyle Value);
  int LineWidth() const { return FLineWidth; }
  // Kept in 1..20.
  void SetLineWidth(int Value);
  TColor SingleColor() const { return FSingleColor; }
  void SetSingleColor(TColor Value);

protected:
  void Paint() override;

private:
  TKwBevelShape FShape = ibsBox;
  TKwBevelStyle FStyle = ibsSingle;
  int FLineWidth = 1;
  TColor FSingleColor = clBlack;
};

// A rectangle, rounded rectangle, ellipse, square or circle.
class TKwBarShape : public TShape {
  TAV_PERSISTENT(TKwBarShape)
public:
  explicit TKwBarShape(TComponent* AOwner);
};
