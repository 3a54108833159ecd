// The panel family: the panel base (border kinds, tiled background, rich
// text, floating title and its one-time load step), the tool panel, the
// drop panel and its header button, the elastic strip, the status bar,
// the bevel and the bar shape.
#include "TavVcl/controls/KwPanels.h"

#include <algorithm>

#include "TavVcl/controls/KwEnhText.h"
#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/controls/KwRtImages.h"
#include "platform/gui/Forms.h"
#include "platform/gui/TypInfo.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Threads.h"

const TEnumInfo BevelBorderInfo{"TBevelBorder", {"bbNone", "bbLowered", "bbRaised", "bbSingle"}};

namespace {

const TEnumInfo BevelShapeInfo{
    "TKwBevelShape", {"ibsBox", "ibsFrame", "ibsTopLine", "ibsBottomLine", "ibsLeftLine", "ibsRightLine", "ibsSpacer"}};
const TEnumInfo BevelStyleInfo{"TKwBevelStyle", {"ibsSingle", "ibsLowered", "ibsRaised"}};

bool Loading(const TComponent* C) { return C->ComponentState().Contains(csLoading); }

void CallVisibleHook(TControl* Control) {
  if (!IsDesigning(Control) && DbVisibleChanging) DbVisibleChanging(Control, nullptr, nullptr);
}
}  // namespace

// ---- TKwCustomPanel -----------------------------------------------------------

TAV_DEFINE_COMPONENT(TKwCustomPanel, TPanel, m) {}

TAV_DEFINE_COMPONENT(TKwPanel, TKwCustomPanel, m) {
  m.Enum("BevelBorder", BevelBorderInfo, &TKwCustomPanel::BevelBorder, &TKwCustomPanel::SetBevelBorder)
      .Default(bbRaised);
  m.Boolean("EraseBkgnd", &TKwCustomPanel::EraseBkgnd, &TKwCustomPanel::SetEraseBkgnd).Default(1);
  m.String("Image", &TKwCustomPanel::Image, &TKwCustomPanel::SetImage);
  m.Integer("SingleColor", &TKwCustomPanel::SingleColor, &TKwCustomPanel::SetSingleColor);
  m.String("Text", &TKwCustomPanel::RichText, &TKwCustomPanel::SetRichText);
  m.String("Title", &TKwCustomPanel::Title, &TKwCustomPanel::SetTitle);
  m.Event<TNotifyEvent>("OnPaint", &TKwCustomPanel::OnPaint);
}

TKwCustomPanel::TKwCustomPanel(TComponent* AOwner) : TPanel(AOwner), FBkgnd(std::make_unique<TBitmap>()) {
  KwCtrlsInitialize();
  FControlStyle.Exclude(csSetCaption);
  FEnhText = new TKwEnhText(this);
  if (VclVer >= 4)
    FSingleColor = KwThemeColor("SecColor1", XP_EDIT_ACTIVE_BORDER);
  else if (VclVer == 3)
    FSingleColor = 0x0098382E;
  else
    FSingleColor = XP_EDIT_ACTIVE_BORDER;
  SetBevelBorder(bbRaised);
}

TKwCustomPanel::~TKwCustomPanel() {
  Destroying();
  // The parent frees the title when it goes first (the notification
  // forgets it then).
  delete FTitlePanel;
}

void TKwCustomPanel::Notification(TComponent* AComponent, TOperation Operation) {
  TPanel::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FTitlePanel) FTitlePanel = nullptr;
}

void TKwCustomPanel::SetBevelBorder(TBevelBorder Value) {
  FBevelBorder = Value;
  SetBevelInner(bvNone);
  TBevelCut outer = Value == bbLowered ? bvLowered : Value == bbRaised ? bvRaised : bvNone;
  SetBevelOuter(outer);
  if (FTitlePanel) {
    FTitlePanel->SetBevelInner(bvNone);
    if (VclVer >= 3) {
      FTitlePanel->SetBevelOuter(outer);
      FTitlePanel->SetBorderStyle(Value == bbSingle ? bsSingle : bsNone);
    }
  }
  Invalidate();
}

void TKwCustomPanel::SetBkgnd(const TBitmap* Value) {
  if (Value)
    FBkgnd->Assign(Value);
  else
    FBkgnd->SetSize(0, 0);
  Invalidate();
}

void TKwCustomPanel::SetEraseBkgnd(bool Value) {
  if (Value == FEraseBkgnd) return;
  FEraseBkgnd = Value;
  Invalidate();
}

void TKwCustomPanel::SetImage(const std::string& Value) {
  FImage = Value;
  Invalidate();
}

void TKwCustomPanel::SetSingleColor(TColor Value) {
  if (Value == FSingleColor) return;
  FSingleColor = Value;
  Invalidate();
}

void TKwCustomPanel::SetRichText(const std::string& Value) {
  FRichText = Value;
  FEnhText->SetText(Value);
  Invalidate();
}

std::string TKwCustomPanel::Title() const { return FTitlePanel ? FTitlePanel->Caption() : std::string(); }

void TKwCustomPanel::SetTitle(const std::string& Value) {
  if (!FTitlePanel) {
    auto* t = new TKwCustomPanel(nullptr);
    t->ControlStyle().Include(csNoDesignVisible);
    t->SetCtl3D(false);
    t->SetTabStop(false);
    t->SetEnabled(false);
    t->SetCaption("");
    t->SetVisible(false);
    if (VclVer == 2) t->SetParentColor(true);
    if (VclVer >= 4) t->SetParentColor(false);
    t->SetBevelBorder(bbLowered);
    FTitlePanel = t;
    t->FreeNotification(this);
    if (Parent()) t->SetParent(Parent());
  }
  FTitlePanel->SetCaption(Value);
  AdjustTitlePos();
}

void TKwCustomPanel::AdjustTitlePos() {
  if (FAdjusting || !FTitlePanel) return;
  const std::string title = Title();
  if (!Visible() || !Parent() || title.empty()) {
    FTitlePanel->SetVisible(false);
    return;
  }
  TBitmap measure(1, 1);
  measure.Canvas().SetFont(Font());
  const int w = measure.Canvas().TextWidth(title) + 16;
  if (VclVer < 4)
    FTitlePanel->SetColor(ShadowColor(Color(), 90));
  else
    FTitlePanel->SetBkgnd(KwThemePicture("BarreOut4"));
  if (VclVer < 3)
    FTitlePanel->SetBounds(Left(), Top() - 15, w, 16);
  else
    FTitlePanel->SetBounds(Left() + 8, Top() - 8, w, 16);
  FTitlePanel->SetVisible(true);
  // In front of the panel from level 3, behind it below.
  if (VclVer >= 3)
    FTitlePanel->BringToFront();
  else
    FTitlePanel->SendToBack();
}

void TKwCustomPanel::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (VclVer >= 3 && FTitlePanel && FTitlePanel->Visible() && Align() != alNone && Align() != alCustom) {
    ATop += 8;
    // A realignment that keeps the height (alTop, alBottom) asks for the
    // height already reduced: the room is taken once.
    if (AHeight != Height()) AHeight -= 8;
  }
  TPanel::SetBounds(ALeft, ATop, AWidth, AHeight);
  AdjustTitlePos();
}

void TKwCustomPanel::SetParent(TWinControl* AParent) {
  if (FTitlePanel && !ComponentState().Contains(csDestroying)) FTitlePanel->SetParent(AParent);
  TPanel::SetParent(AParent);
  AdjustTitlePos();
}

void TKwCustomPanel::CreateWnd() {
  TPanel::CreateWnd();
  AdjustTitlePos();
}

void TKwCustomPanel::CMColorChanged() {
  TPanel::CMColorChanged();
  AdjustTitlePos();
}

void TKwCustomPanel::CMVisibleChanged() {
  TPanel::CMVisibleChanged();
  CallVisibleHook(this);
  AdjustTitlePos();
}

void TKwCustomPanel::Ready(bool Force) { InternalLoad(Force); }

void TKwCustomPanel::Loaded() {
  TPanel::Loaded();
  InternalLoad(false);
}

void TKwCustomPanel::InternalLoad(bool Force) {
  if (FLoadDone) return;
  FLoadDone = true;
  if (Visible()) CallVisibleHook(this);
  const char* bkgnd = VclVer >= 4 ? "PanelBkgnd4" : "PanelBkgnd";
  if (FTitlePanel && FTitlePanel->Visible() && VclVer >= 3) {
    FAdjusting = true;
    SetBevelBorder(bbSingle);
    TPanel::SetBounds(Left(), Top() - 8, Width(), Height() + 8);
    FTitlePanel->SetBounds(FTitlePanel->Left(), Top() - 8, FTitlePanel->Width(), FTitlePanel->Height());
    FTitlePanel->SetBkgnd(KwThemePicture(VclVer >= 4 ? "BarreOut4" : "PanelTitle"));
    FTitlePanel->SetBevelBorder(bbSingle);
    FTitlePanel->SetBorderStyle(bsNone);
    FTitlePanel->Font().SetColor(VclVer >= 4 ? clWhite : clBlack);
    FTitlePanel->SetSingleColor(FSingleColor);
    ScrollBy(0, 8);
    SetBkgnd(KwThemePicture(bkgnd));
    FAdjusting = false;
  } else if (Force) {
    SetBkgnd(KwThemePicture(bkgnd));
  }
}

void TKwCustomPanel::TileBkgnd(TCanvas& C, const TRect& R) const {
  const int bw = FBkgnd->Width(), bh = FBkgnd->Height();
  if (bw <= 0 || bh <= 0) return;
  for (int y = R.Top; y < R.Bottom; y += bh)
    for (int x = R.Left; x < R.Right; x += bw) {
      const int w = std::min(bw, R.Right - x), h = std::min(bh, R.Bottom - y);
      C.CopyRect(Rect(x, y, x + w, y + h), FBkgnd->Canvas(), Rect(0, 0, w, h));
    }
}

bool TKwCustomPanel::WMEraseBkgnd(TCanvas& C) {
  if (!FEraseBkgnd) return true;
  if (FBkgnd->Width() > 0) {
    TileBkgnd(C, ClientRect());
    return true;
  }
  return TPanel::WMEraseBkgnd(C);
}

void TKwCustomPanel::Paint() {
  if (OnPaint) {
    OnPaint(this);
    return;
  }
  DefaultPaint();
}

void TKwCustomPanel::DefaultPaint() {
  TCanvas& c = Canvas();
  TRect r = ClientRect();
  // The canvas keeps its brush between paints: the caption leaves it clear.
  c.Brush().Style = bsSolid;
  if (FBevelBorder == bbSingle) {
    Frame3D(c, r, FSingleColor, FSingleColor, 1);
  } else if (BevelOuter() != bvNone) {
    TColor hi = BevelOuter() == bvLowered ? clBtnShadow : clBtnHighlight;
    TColor lo = BevelOuter() == bvLowered ? clBtnHighlight : clBtnShadow;
    Frame3D(c, r, hi, lo, BevelWidth());
  }
  Frame3D(c, r, Color(), Color(), BorderWidth());
  if (FBevelBorder != bbSingle && BevelInner() != bvNone) {
    TColor hi = BevelInner() == bvLowered ? clBtnShadow : clBtnHighlight;
    TColor lo = BevelInner() == bvLowered ? clBtnHighlight : clBtnShadow;
    Frame3D(c, r, hi, lo, BevelWidth());
  }
  if (FBkgnd->Width() > 0) {
    TileBkgnd(c, r);
  } else if (FImage.empty()) {
    c.SetBrushColor(VclVer >= 4 ? KwThemeColor("CoulFond", Color()) : Color());
    c.FillRect(r);
  } else if (KwBmpManager) {
    KwBmpManager->DrawImage(c, KwBmpManager->GetBitmapID(FImage), r.Left, r.Top);
  }
  if (!FRichText.empty()) {
    FEnhText->SetCanvas(&c);
    FEnhText->SetWidth(ClientWidth() - 5);
    FEnhText->SetHeight(ClientHeight() - 5);
    FEnhText->Render(2, 2);
    return;
  }
  const std::string caption = Caption();
  if (caption.empty()) return;
  c.SetFont(Font());
  const int lineHeight = c.TextHeight("W");
  c.Brush().Style = bsClear;
  r.Top = (r.Top + r.Bottom - lineHeight) / 2;
  r.Bottom = r.Top + lineHeight;
  uint32_t align = Alignment() == taCenter ? DT_CENTER : Alignment() == taRightJustify ? DT_RIGHT : DT_LEFT;
  c.DrawText(caption, r, align | DT_EXPANDTABS | DT_VCENTER | DT_SINGLELINE);
}

// ---- TKwToolPanel ---------------------------------------------------------------

TAV_DEFINE_COMPONENT(TKwToolPanel, TKwCustomPanel, m) {}

TKwToolPanel::TKwToolPanel(TComponent* AOwner) : TKwCustomPanel(AOwner) {
  SetBevelBorder(bbNone);
  SetEraseBkgnd(false);
}

void TKwToolPanel::Paint() {
  if (FToolPanXP)
    Canvas().StretchDraw(ClientRect(), *FToolPanXP);
  else
    DefaultPaint();
}

// ---- TKwDropPanel ---------------------------------------------------------------

TAV_DEFINE_COMPONENT(TKwDPSpeedButton, TKwCustomSpeedButton, m) {}

bool TKwDPSpeedButton::CMDesignHitTest(TPoint) { return IsDesigning(this); }

void TKwDPSpeedButton::Paint() {
  if (!KwBmpManager || !KwThemeManager) return;
  const int col = Down() ? 18 : 0;
  const int row = State().Contains(bsMouseIn) ? 38 : State().Contains(bsOver) ? 19 : 0;
  KwBmpManager->DrawImage(Canvas(), 0, 0, 18, 19, KwThemeManager->BtDropDownID, col, row);
}

TAV_DEFINE_COMPONENT(TKwDropPanel, TKwPanel, m) {
  m.Boolean("Opened", &TKwDropPanel::Opened, &TKwDropPanel::SetOpen).Default(0);
  m.Integer("OpenHeight", &TKwDropPanel::OpenHeight, &TKwDropPanel::SetOpenHeight);
  m.Boolean("AutoMove", &TKwDropPanel::AutoMove, &TKwDropPanel::SetAutoMove).Default(1);
  m.String("HeaderCaption", &TKwDropPanel::HeaderCaption, &TKwDropPanel::SetHeaderCaption);
  m.Integer("HeaderBkColor", &TKwDropPanel::HeaderBkColor, &TKwDropPanel::SetHeaderBkColor);
}

TKwDropPanel::TKwDropPanel(TComponent* AOwner) : TKwPanel(AOwner) {
  FHeader = new TPanel(this);
  FHeader->SetBevelOuter(bvNone);
  FHeader->SetCaption("");
  FHeader->SetColor(VclVer >= 4 ? 0x00DADADA : 0x00F7DFD6);
  FHeader->SetParent(this);
  FLabel = new TKwLabel(this);
  FLabel->ControlStyle().Include(csNoDesignVisible);
  FLabel->ShowFocusRect = true;
  FLabel->SetParent(FHeader);
  FLabel->SetBounds(4, 4, 10, 10);
  FLabel->SetVisible(false);
  FButton = new TKwDPSpeedButton(this);
  FButton->SetParent(FHeader);
  FButton->SetGroupIndex(1);
  FButton->SetDown(false);
  FButton->OnClick = [this](TObject*) { ButtonClick(); };
  SetBevelBorder(bbSingle);
  SetColor(VclVer < 4 ? 0x00EBB99D : 0x00B2B2B2);
  SetTabStop(true);
  SetBounds(Left(), Top(), 144, ClosedHeight);
  FButton->SetBounds(Width() - 21, 1, 18, 18);
  FButton->SetAnchors({akTop, akRight});
}

std::string TKwDropPanel::HeaderCaption() const { return FLabel->Caption(); }

void TKwDropPanel::SetHeaderCaption(const std::string& Value) {
  std::string t = Trim(Value);
  FLabel->SetCaption(t);
  FLabel->SetVisible(!t.empty());
}

TColor TKwDropPanel::HeaderBkColor() const { return FHeader->Color(); }
void TKwDropPanel::SetHeaderBkColor(TColor Value) { FHeader->SetColor(Value); }

void TKwDropPanel::SetOpenHeight(int Value) {
  FOpenHeight = Value;
  if (FOpened) SetHeight(Value);
}

void TKwDropPanel::CallHook() { CallVisibleHook(this); }

void TKwDropPanel::SetOpen(bool Value) {
  if (Value == FOpened) return;
  TWinControl* parent = Parent();
  if (Value) {
    if (parent) parent->DisableAlign();
    FOpened = true;
    FButton->SetDown(true);
    MoveSiblings(1);
    SetHeight(FOpenHeight);
    CallHook();
    if (parent) parent->EnableAlign();
  } else {
    FOpened = false;
    FButton->SetDown(false);
    FOpenHeight = Height();
    MoveSiblings(-1);
    SetHeight(ClosedHeight);
    CallHook();
  }
  NotifyModified();
}

void TKwDropPanel::MoveSiblings(int Direction) {
  TWinControl* parent = Parent();
  if ((!FAutoMove && Align() != alNone) || Loading(this) || IsDesigning(this) || !parent) return;
  const int bottom = Top() + Height(), left = Left(), right = Left() + Width();
  const int delta = (FOpenHeight - ClosedHeight) * Direction;
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    if (c == this || c->Top() < bottom) continue;
    if (c->Left() <= right && c->Left() + c->Width() >= left) c->SetTop(c->Top() + delta);
  }
}

void TKwDropPanel::NotifyModified() {
  // Only the designer hears of it; there is none at run time.
}

void TKwDropPanel::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  AHeight = FOpened ? std::max(AHeight, static_cast<int>(ClosedHeight)) : ClosedHeight;
  TKwPanel::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (FHeader) FHeader->SetBounds(0, 0, Width(), ClosedHeight);
}

void TKwDropPanel::KeyPress(char32_t& Key) {
  if (Key == U' ' || Key == U'\r')
    SetOpen(!FOpened);
  else if (Key == U'+')
    SetOpen(true);
  else if (Key == U'-')
    SetOpen(false);
  TKwPanel::KeyPress(Key);
}

void TKwDropPanel::DoEnter() {
  FLabel->ControlFocused = true;
  FLabel->Invalidate();
  TKwPanel::DoEnter();
}

void TKwDropPanel::DoExit() {
  FLabel->ControlFocused = false;
  FLabel->Invalidate();
  TKwPanel::DoExit();
}

void TKwDropPanel::GetTabOrderList(std::vector<TWinControl*>& List) {
  if (FOpened || IsDesigning(this)) TKwPanel::GetTabOrderList(List);
}

void TKwDropPanel::ButtonClick() {
  if (!IsDesigning(this) && !Focused() && CanFocus()) SetFocus();
  SetOpen(FButton->Down());
}

void TKwDropPanel::Loaded() {
  TKwPanel::Loaded();
  if (FOpened) CallHook();
}

// ---- TKwElastic -----------------------------------------------------------------

TAV_DEFINE_COMPONENT(TKwElastic, TKwPanel, m) {}

TKwElastic::TKwElastic(TComponent* AOwner) : TKwPanel(AOwner) {
  SetBevelBorder(bbNone);
  SetAlign(alRight);
  SetWidth(8);
  SetCursor(crHSplit);
  FTimer = new TTimer(this);
  FTimer->SetEnabled(false);
  FTimer->SetInterval(100);
  FTimer->OnTimer = [this](TObject*) { DoTimer(); };
}

TKwElastic::~TKwElastic() {
  if (FTimer) FTimer->SetEnabled(false);
}

void TKwElastic::SetElastic(bool Value) {
  FElastic = Value;
  if (!Value) FTimer->SetEnabled(false);
}

void TKwElastic::Open() {
  TWinControl* parent = Parent();
  if (!FElastic || !FClosed || !parent) return;
  FClosed = false;
  FTimer->SetEnabled(true);
  FLeaveTick = 0;
  const int step = (FOpenWidth - Width()) / 8;
  for (int i = 0; i < 8; ++i) {
    parent->SetWidth(std::min(parent->Width() + step, FOpenWidth));
    if (parent->Parent()) parent->Parent()->Update();
    Sleep(5);
  }
  parent->SetWidth(FOpenWidth);
}

void TKwElastic::Close(int Steps) {
  TWinControl* parent = Parent();
  if (FClosed || !parent) return;
  Steps = std::clamp(Steps, 2, 8);
  FClosed = true;
  FOpenWidth = parent->Width();
  FParentLeft = parent->Left();
  FTimer->SetEnabled(false);
  for (int i = 0; i < 8; ++i) {
    parent->SetWidth(std::max(parent->Width() - (parent->Width() - Width()) / Steps, Width()));
    parent->Update();
    Sleep(1);
  }
  if (parent->Width() != Width()) parent->SetWidth(Width());
}

void TKwElastic::DoTimer() {
  TWinControl* parent = Parent();
  if (!FElastic || FClosed || !parent) return;
  if (parent->ClientRect().Contains(parent->ScreenToClient(GetCursorPos()))) {
    FLeaveTick = 0;
  } else if (FLeaveTick == 0) {
    FLeaveTick = KwTickCount();
  } else if (KwTickCount() - FLeaveTick > 500) {
    Close(8);
  }
}

void TKwElastic::MouseMove(TShiftState Shift, int X, int Y) {
  TKwPanel::MouseMove(Shift, X, Y);
  TWinControl* parent = Parent();
  if (!parent) return;
  if (!FClosed && Shift.Contains(ssLeft)) {
    // The width follows the cursor in the main form's client area.
    auto* main = dynamic_cast<TControl*>(Application->MainForm());
    const TControl* origin = main ? main : parent->Parent();
    if (origin) parent->SetWidth(std::max(origin->ScreenToClient(GetCursorPos()).X, Width()));
  }
  if (FElastic && !IsDesigning(this)) Open();
}

void TKwElastic::Paint() {
  Canvas().SetBrushColor(VclVer < 4 ? 0x00FADAC4 : KwThemeColor("SecColor1", 0x00FADAC4));
  Canvas().FillRect(ClientRect());
}

// ---- TKwStatusBar ---------------------------------------------------------------

TAV_DEFINE_COMPONENT(TKwStatusBarParent, TPanel, m) {}

TKwStatusBarParent::TKwStatusBarParent(TComponent* AOwner) : TPanel(AOwner) {
  SetBevelOuter(bvNone);
  SetCaption("");
  SetParentFont(false);
  Font().SetName(DefaultFontName);
  Font().SetSize(DefaultFontSize);
  SetHeight(19);
}

TAV_DEFINE_COMPONENT(TKwStatusBar, TCustomPanel, m) {}

TKwStatusBar::TKwStatusBar(TComponent* AOwner) : TCustomPanel(AOwner) {
  KwCtrlsInitialize();
  FControlStyle.Exclude(csSetCaption);
  SetBevelOuter(bvNone);
  SetCaption("");
  SetAlign(alBottom);
  SetHeight(19);
  FParentPanel = new TKwStatusBarParent(this);
  FParentPanel->SetParent(this);
  auto panel = [this](TAlign Align, int Width) {
    auto* p = new TKwPanel(this);
    p->SetBevelBorder(bbNone);
    p->SetBevelInner(bvLowered);
    p->SetBorderWidth(1);
    p->SetAlignment(taLeftJustify);
    p->SetParent(FParentPanel);
    p->SetWidth(Width);
    p->SetAlign(Align);
    return p;
  };
  FClockPanel = panel(alRight, 110);
  FRightPanel = panel(alRight, 80);
  FLeftPanel = panel(alLeft, 80);
  FClientPanel = panel(alClient, 80);
  FTimer = new TTimer(this);
  FTimer->SetInterval(1000);
  FTimer->OnTimer = [this](TObject*) { DoTimer(); };
  FTimer->SetEnabled(!IsDesigning(this));
  ValidateSizeGrip();
}

TKwStatusBar::~TKwStatusBar() {
  if (FTimer) FTimer->SetEnabled(false);
}

void TKwStatusBar::DoTimer() { FClockPanel->SetCaption(FormatDateTime("dd/mm/yy hh:nn:ss", Now())); }

TRect TKwStatusBar::SizeGripRect() const {
  TRect r = ClientRect();
  return Rect(r.Right - GetSystemMetrics(SM_CXVSCROLL), r.Bottom - GetSystemMetrics(SM_CYHSCROLL), r.Right, r.Bottom);
}

int TKwStatusBar::WMNCHitTest(TPoint ScreenPos) {
  int hit = TCustomPanel::WMNCHitTest(ScreenPos);
  if (hit == HTCLIENT && !IsDesigning(this) && SizeGripRect().Contains(ScreenToClient(ScreenPos)))
    hit = HTBOTTOMRIGHT;
  return hit;
}

void TKwStatusBar::WMNCButtonDown(TMouseButton Button, int HitTest, TPoint ScreenPos) {
  if (HitTest == HTBOTTOMRIGHT)
    if (TForm* form = GetParentForm(this)) {
      form->WMNCButtonDown(Button, HitTest, ScreenPos);
      return;
    }
  TCustomPanel::WMNCButtonDown(Button, HitTest, ScreenPos);
}

void TKwStatusBar::BoundsChanged(bool Resized) {
  TCustomPanel::BoundsChanged(Resized);
  ValidateSizeGrip();
}

void TKwStatusBar::ValidateSizeGrip() {
  if (!FParentPanel) return;
  TRect r = ClientRect();
  TForm* form = GetParentForm(this);
  if (form && (form->BorderStyle() == bsSizeable || form->BorderStyle() == bsSizeToolWin) && Parent() == form) {
    TPoint corner = ClientToScreen({Width(), Height()});
    TPoint formCorner = form->ClientToScreen({form->ClientWidth(), form->ClientHeight()});
    if (corner.X == formCorner.X && corner.Y == formCorner.Y) r.Right -= GetSystemMetrics(SM_CXVSCROLL);
  }
  FParentPanel->SetBoundsRect(r);
}

void TKwStatusBar::Paint() {
  TCustomPanel::Paint();
  Canvas().DrawSizeGrip(SizeGripRect());
}

// ---- TKwBevel -------------------------------------------------------------------

TAV_DEFINE_COMPONENT(TKwBevel, TGraphicControl, m) {
  m.Enum("BevelShape", BevelShapeInfo, &TKwBevel::BevelShape, &TKwBevel::SetBevelShape).Default(ibsBox);
  m.Enum("BevelStyle", BevelStyleInfo, &TKwBevel::BevelStyle, &TKwBevel::SetBevelStyle).Default(ibsSingle);
  m.Integer("LineWidth", &TKwBevel::LineWidth, &TKwBevel::SetLineWidth).Default(1);
  m.Integer("SingleColor", &TKwBevel::SingleColor, &TKwBevel::SetSingleColor).Default(clBlack);
}

TKwBevel::TKwBevel(TComponent* AOwner) : TGraphicControl(AOwner) {
  FControlStyle.Include(csReplicatable);
  SetBounds(0, 0, 50, 50);
}

void TKwBevel::SetBevelShape(TKwBevelShape Value) {
  FShape = Value;
  Invalidate();
}
void TKwBevel::SetBevelStyle(TKwBevelStyle Value) {
  FStyle = Value;
  Invalidate();
}
void TKwBevel::SetLineWidth(int Value) {
  FLineWidth = std::clamp(Value, 1, 20);
  Invalidate();
}
void TKwBevel::SetSingleColor(TColor Value) {
  FSingleColor = Value;
  Invalidate();
}

void TKwBevel::Paint() {
  TCanvas& c = Canvas();
  const int w = Width(), h = Height(), lw = FLineWidth;
  if (FShape == ibsSpacer) {
    if (IsDesigning(this)) {
      c.Pen().Color = VclVer < 4 ? 0x00FFD8CE : 0x00DADADA;
      c.DrawFocusRect(Rect(0, 0, w, h));
    }
    return;
  }
  TKwBevelShape shape = FShape == ibsFrame && FStyle == ibsSingle ? ibsBox : FShape;
  TColor first = FSingleColor, second = FSingleColor;
  if (FStyle == ibsLowered) {
    first = clBtnShadow;
    second = clBtnHighlight;
  } else if (FStyle == ibsRaised) {
    first = clBtnHighlight;
    second = clBtnShadow;
  }
  c.Pen().Width = lw;
  // A strip of the line width: a 1-pixel line below 2, else a filled band.
  auto hline = [&](int y, int x1, int x2, TColor col) {
    c.SetBrushColor(col);
    c.FillRect(Rect(x1, y, x2, y + lw));
  };
  auto vline = [&](int x, int y1, int y2, TColor col) {
    c.SetBrushColor(col);
    c.FillRect(Rect(x, y1, x + lw, y2));
  };
  // A box from (l, t) to (r, b) inclusive: c1 left and top, c2 right and bottom.
  auto box = [&](int l, int t, int r, int b, TColor c1, TColor c2) {
    hline(t, l, r + 1, c1);
    vline(l, t, b + 1, c1);
    vline(r - lw + 1, t, b + 1, c2);
    hline(b - lw + 1, l, r + 1, c2);
  };
  const bool single = FStyle == ibsSingle;
  switch (shape) {
    case ibsBox: box(0, 0, w - 1, h - 1, first, second); break;
    case ibsFrame:
      box(lw, lw, w - 1, h - 1, second, second);
      box(0, 0, w - 1 - lw, h - 1 - lw, first, first);
      break;
    case ibsTopLine:
      hline(0, 0, w, first);
      if (!single) hline(lw, 0, w, second);
      break;
    case ibsLeftLine:
      vline(0, 0, h, first);
      if (!single) vline(lw, 0, h, second);
      break;
    case ibsBottomLine:
      if (!single) hline(h - 2 * lw, 0, w, first);
      hline(h - lw, 0, w, second);
      break;
    case ibsRightLine:
      if (!single) vline(w - 2 * lw, 0, h, first);
      vline(w - lw, 0, h, second);
      break;
    default: break;
  }
}

// ---- TKwBarShape ----------------------------------------------------------------

TAV_DEFINE_COMPONENT(TKwBarShape, TShape, m) {}

TKwBarShape::TKwBarShape(TComponent* AOwner) : TShape(AOwner) {
  FControlStyle.Include(csReplicatable);
  SetBounds(0, 0, 65, 65);
}
