// The control set's page control: a strip of tabs drawn by the control
// itself on any side of a client area that holds the pages (sheets). Tabs
// can be hidden, a single line scrolls with two arrow buttons, several
// lines can be laid out, arrow keys switch pages, and the form's focus and
// a record navigator follow the page shown.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TavVcl/controls/KwCtrls.h"
#include "platform/gui/ExtCtrls.h"

class TKwCustomNav;
class TKwPageControl;

enum TKwTabPosition { tpTop, tpBottom, tpLeft, tpRight };
extern const TEnumInfo KwTabPositionInfo;

class TKwTabSheet;
using TKwTabChangingEvent = std::function<void(TObject* Sender, TKwTabSheet* Page, bool& AllowChange)>;

// One page; its caption is the tab's text.
class TKwTabSheet : public TCustomPanel, public IKwTabPage {
  TAV_PERSISTENT(TKwTabSheet)
public:
  explicit TKwTabSheet(TComponent* AOwner);
  ~TKwTabSheet() override;

  TKwPageControl* PageControl() const { return FPageControl; }
  void SetPageControl(TKwPageControl* Value);
  // An image of the image manager drawn on the tab.
  const std::string& Image() const { return FImage; }
  void SetImage(const std::string& Value);
  int PageIndex() const override;
  void SetPageIndex(int Value);
  bool TabVisible() const { return FTabVisible; }
  void SetTabVisible(bool Value);
  bool DestroyUnusedHandles() const { return FDestroyUnusedHandles; }
  void SetDestroyUnusedHandles(bool Value) { FDestroyUnusedHandles = Value; }
  // Layout results: width, row and rectangle of the tab (tab-panel
  // co-ordinates before the scroll offset).
  int TabWidth() const { return FTabWidth; }
  int TabRow() const { return FTabRow; }
  TRect TabRect() const { return FTabRect; }

  int ContainerTabIndex() const override;
  void SetContainerTabIndex(int Index) override;

  void SetName(const std::string& NewName) override;
  void SetParentComponent(TComponent* Value) override;
  TComponent* GetParentComponent() const override;
  int WMGetDlgCode() override { return DLGC_WANTARROWS; }
  void KeyDown(Word& Key, TShiftState Shift) override;
  void WMSetFocus(TWinControl* Previous) override;
  void WMKillFocus(TWinControl* Next) override;
  bool WMEraseBkgnd(TCanvas& Canvas) override;
  void CMTextChanged() override;
  void CreateParams(TCreateParams& Params) const override;

protected:
  void Paint() override {}

private:
  friend class TKwPageControl;
  void RepaintTabs();

  TKwPageControl* FPageControl = nullptr;
  std::string FImage;
  bool FTabVisible = true;
  bool FDestroyUnusedHandles = true;
  int FTabWidth = 0;
  int FTabRow = 0;
  TRect FTabRect;
};

// The tab strip: hit test, mouse and painting go to the page control.
class TKwTabPanel : public TCustomPanel {
  TAV_PERSISTENT(TKwTabPanel)
public:
  explicit TKwTabPanel(TComponent* AOwner);
  // -1 first arrow button, -2 second, -3 nothing, else the page's index.
  int GetHitObject(TPoint P) const;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void CMMouseLeave() override;
  bool CMDesignHitTest(TPoint P) override;
  bool WMEraseBkgnd(TCanvas&) override { return true; }

protected:
  void Paint() override;

private:
  friend class TKwPageControl;
  TKwPageControl* FPageControl = nullptr;
};

// The client area that parents the sheets and frames them.
class TKwPagePanel : public TCustomPanel {
  TAV_PERSISTENT(TKwPagePanel)
public:
  explicit TKwPagePanel(TComponent* AOwner);
  void ShowControl(TControl* AControl) override;
  void CreateParams(TCreateParams& Params) const override;
  bool WMEraseBkgnd(TCanvas&) override { return true; }
  // The sheets are streamed by the page control.
  void GetChildren(const TGetChildProc&, TComponent*) override {}

protected:
  void Paint() override;
  void AdjustClientRect(TRect& Rect) override;

private:
  friend class TKwPageControl;
  TKwPageControl* FPageControl = nullptr;
};

class TKwPageControl : public TCustomControl {
  TAV_PERSISTENT(TKwPageControl)
public:
  static constexpr int ButtonWidth = 16;
  explicit TKwPageControl(TComponent* AOwner);
  ~TKwPageControl() override;

  TKwTabSheet* ActivePage() const { return FActivePage; }
  void SetActivePage(TKwTabSheet* Page);
  bool MultiLine() const { return FMultiLine; }
  void SetMultiLine(bool Value);
  bool RaggedRight() const { return FRaggedRight; }
  void SetRaggedRight(bool Value);
  bool ShowTabs() const { return FShowTabs; }
  void SetShowTabs(bool Value);
  int TabIndex() const;
  void SetTabIndex(int Index);
  TKwTabPosition TabPosition() const { return FTabPosition; }
  void SetTabPosition(TKwTabPosition Value);
  // nullptr outside 0..PageCount - 1.
  TKwTabSheet* Pages(int Index) const;
  int PageCount() const { return static_cast<int>(FPages.size()); }
  int IndexOfPage(const TKwTabSheet* Page) const;
  TKwTabSheet* NewPage(const std::string& Caption);
  // Drops the window of every hidden page that allows it.
  void DestroyUnusedHandles();
  // Tells the designer that the form changed.
  void Change();

  TKwTabPanel* TabPanel() const { return FTabPanel; }
  TKwPagePanel* PagePanel() const { return FPagePanel; }
  int TabHeight() const { return FTabHeight; }
  int TabOffset() const { return FTabOffset; }
  bool ScrollVisible() const { return FScrollVisible; }
  TRect ScrollRect() const { return FScrollRect; }
  TKwTabSheet* HotPage() const { return FHotPage; }
  TColor PageColor() const { return FPageColor; }
  // Where the tab is drawn: TabRect moved by the scroll offset, the active
  // tab enlarged.
  TRect GetDrawRect(const TKwTabSheet* Page) const;
  // Lays the tabs out (Page: only that page is measured again).
  void ComputeTabs(TKwTabSheet* Page);
  // Scrolls a single line so that Page's tab shows.
  void ShowTab(TKwTabSheet* Page, bool Force);
  // The arrow buttons: one tab back (-1) or forward (+1).
  void SetTopLeftPage(int Delta);

  // Its option string follows the page shown; cleared when it is freed.
  TKwCustomNav* Navigator() const { return FNavigator; }
  void SetNavigator(TKwCustomNav* Value);
  // Takes the caption of each newly activated page; cleared when it is freed.
  TControl* CaptionControl() const { return FCaptionControl; }
  void SetCaptionControl(TControl* Value);

  TKwTabChangingEvent OnChanging;
  TNotifyEvent OnChanged;

  void GetChildren(const TGetChildProc& proc, TComponent* root) override;
  void GetTabOrderList(std::vector<TWinControl*>& List) override;
  void Loaded() override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void WMSize() override;
  bool WMEraseBkgnd(TCanvas&) override { return true; }
  bool CMDesignHitTest(TPoint P) override;
  void WndProc(TMessage& Message) override;

protected:
  void Paint() override {}
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  friend class TKwTabSheet;
  friend class TKwTabPanel;
  friend class TKwPagePanel;
  bool Designing() const;
  bool Loading() const;
  bool TabShown(const TKwTabSheet* Page) const;
  int MeasureTab(const TKwTabSheet* Page);
  void InsertPage(TKwTabSheet* Page);
  void RemovePage(TKwTabSheet* Page);
  void ChangeActivePage(TKwTabSheet* Page);
  void ApplyNavigatorOption(TKwTabSheet* Page);
  int Reserved() const;
  void PaintTabs(TCanvas& DC);
  void PaintTab(TCanvas& DC, TKwTabSheet* Page);
  void PaintButtons(TCanvas& DC);
  void PaintPages(TCanvas& DC);
  void ThemeChanged();
  void SetHotPage(TKwTabSheet* Page);

  TKwTabPanel* FTabPanel = nullptr;
  TKwPagePanel* FPagePanel = nullptr;
  std::vector<TKwTabSheet*> FPages;
  TKwTabSheet* FActivePage = nullptr;
  TKwTabSheet* FHotPage = nullptr;
  bool FMultiLine = false;
  bool FRaggedRight = true;
  bool FShowTabs = true;
  TKwTabPosition FTabPosition = tpTop;
  int FTabHeight = 23;
  int FTabOffset = 0;
  bool FScrollVisible = false;
  TRect FScrollRect;
  int FLineCount = 0;
  bool FKeyNavigating = false;
  bool FDestroying = false;
  std::string FSavedNavOption;
  TColor FPageColor = clBtnFace;
  std::unique_ptr<TBitmap> FMeasure;
  TKwCustomNav* FNavigator = nullptr;
  TControl* FCaptionControl = nullptr;
};
