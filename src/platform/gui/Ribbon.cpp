#include "platform/gui/Ribbon.h"

#include <QLinearGradient>
#include <algorithm>

#include "platform/gui/GraphicsQt.h"
#include "platform/gui/ImgList.h"
#include "platform/gui/Skins.h"
#include "platform/gui/TypInfo.h"

TAV_DEFINE_ITEM(TRibbonButtonItem, TCollectionItem, m) {
  m.String("Caption", &TRibbonButtonItem::Caption);
  m.Event("OnClick", &TRibbonButtonItem::OnClick);
}

TAV_DEFINE_COMPONENT(TRibbonPage, TTabSheet, m) {}

TAV_DEFINE_COMPONENT(TRibbonGroup, TCustomControl, m) {
  m.String("Caption", &TControl::Caption, &TControl::SetCaption);
  m.String("SkinElement", &TRibbonGroup::SkinElement, &TRibbonGroup::SetSkinElement);
}

TAV_DEFINE_COMPONENT(TRibbon, TPageControl, m) {
  m.Component("SkinData", TSkinData::StaticClass(), &TRibbon::SkinData, &TRibbon::SetSkinData);
  m.String("SkinElement", &TRibbon::SkinElement, &TRibbon::SetSkinElement);
  m.Component("AppButtonImages", TCustomImageList::StaticClass(), &TRibbon::AppButtonImages,
              &TRibbon::SetAppButtonImages);
  m.Collection("Buttons", [](const TRibbon* r) { return &const_cast<TRibbon*>(r)->Buttons(); });
}

namespace {
constexpr int kGap = 3;             // between groups, and round a page's groups
constexpr int kAppButtonWidth = 44;

TColor Blend(TColor a, TColor b, int percentOfB) {
  a = ColorToRGB(a);
  b = ColorToRGB(b);
  auto mix = [percentOfB](int x, int y) { return x + (y - x) * percentOfB / 100; };
  return RGB(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)), mix(GetBValue(a), GetBValue(b)));
}

// A vertical gradient from top to bottom over r.
void FillGradient(TCanvas& c, const TRect& r, TColor top, TColor bottom) {
  QPainter* p = c.Painter() ? c.Painter()->Painter : nullptr;
  if (!p) {
    c.SetBrushColor(top);
    c.FillRect(r);
    return;
  }
  QLinearGradient g(0, r.Top, 0, r.Bottom);
  g.setColorAt(0, ToQColor(top));
  g.setColorAt(1, ToQColor(bottom));
  TPoint o = c.ViewportOrg();
  p->fillRect(QRect(r.Left + o.X, r.Top + o.Y, r.Width(), r.Height()), g);
}

void DrawCaption(TCanvas& c, const TFont& font, TColor color, TRect r, const std::string& text) {
  c.Font().Assign(&font);
  c.Font().SetColor(color);
  TBrushStyle old = c.Brush().Style;
  c.Brush().Style = bsClear;
  c.DrawText(text, r, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  c.Brush().Style = old;
}

int LineHeightOf(const TFont& font) {
  TCanvas c;
  c.Font().Assign(&font);
  return c.TextHeight("Ag");
}

int TextWidthIn(const TFont& font, const std::string& text) {
  TCanvas c;
  c.Font().Assign(&font);
  return c.TextWidth(text);
}

void InvalidateTree(TWinControl* control) {
  for (int i = 0; i < control->ControlCount(); ++i) {
    TControl* child = control->Controls(i);
    if (auto* w = dynamic_cast<TWinControl*>(child)) {
      w->TWinControl::Invalidate();
      InvalidateTree(w);
    } else {
      child->Invalidate();
    }
  }
}
}  // namespace

TSkinData* RibbonSkinData(const TControl* Control) {
  for (const TControl* c = Control; c; c = c->Parent())
    if (auto* r = dynamic_cast<const TRibbon*>(c)) return r->SkinData();
  return nullptr;
}

// ---- button items --------------------------------------------------------------

TRibbonButtonItem::TRibbonButtonItem(TCollection* collection) : TCollectionItem(collection) {}

// ---- pages ---------------------------------------------------------------------------

TRibbonPage::TRibbonPage(TComponent* AOwner) : TTabSheet(AOwner) {}

void TRibbonPage::AlignControls(TControl* AControl, TRect& Rect) {
  int x = Rect.Left + kGap;
  const int top = Rect.Top + kGap, height = std::max(0, Rect.Height() - 2 * kGap);
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (!c->Visible()) continue;
    int width = c->Width();
    if (auto* g = dynamic_cast<TRibbonGroup*>(c)) {
      g->SetBounds(x, top, width, height);
      width = g->Arrange();
    }
    c->SetBounds(x, top, width, height);
    x += width + kGap;
  }
}

void TRibbonPage::PaintWindow(TCanvas& c) {
  const TSkinColors skin = SkinOf(RibbonSkinData(this));
  FillGradient(c, ClientRect(), skin.Face, Blend(skin.Face, skin.Back, 25));
  c.Pen().Color = skin.Border;
  c.MoveTo(0, Height() - 1);
  c.LineTo(Width(), Height() - 1);
}

// ---- groups ---------------------------------------------------------------------------

TRibbonGroup::TRibbonGroup(TComponent* AOwner) : TCustomControl(AOwner) {
  ControlStyle().Include(csAcceptsControls);
  SetBounds(0, 0, 100, 86);
}

int TRibbonGroup::CaptionHeight() const { return LineHeightOf(Font()) + 4; }

TRect TRibbonGroup::ButtonArea() const {
  return Rect(kGap, kGap, std::max(kGap, Width() - kGap), std::max(kGap, Height() - CaptionHeight() - kGap));
}

int TRibbonGroup::Arrange() {
  const TRect area = ButtonArea();
  const int full = area.Height(), small = full / 3;
  int x = area.Left, column = 0, row = 0;
  bool arranging = FArranging;
  FArranging = true;
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (!c->Visible()) continue;
    const bool isSmall = c->Height() * 2 < full;
    if (!isSmall || row == 3) {  // a column of small buttons ends
      x += column;
      column = 0;
      row = 0;
    }
    if (isSmall) {
      c->SetBounds(x, area.Top + row * small, c->Width(), small);
      column = std::max(column, c->Width());
      ++row;
    } else {
      c->SetBounds(x, area.Top, c->Width(), full);
      x += c->Width();
    }
  }
  x += column;
  // Under a wider caption the buttons are centred.
  const int captionWidth = TextWidthIn(Font(), Caption()) + 4 * kGap;
  if (const int shift = (captionWidth - x - kGap) / 2; shift > 0)
    for (int i = 0; i < ControlCount(); ++i)
      if (TControl* c = Controls(i); c->Visible()) c->SetLeft(c->Left() + shift);
  FArranging = arranging;
  return std::max(x + kGap, captionWidth);
}

void TRibbonGroup::AlignControls(TControl*, TRect&) {
  if (FArranging) return;
  const int width = Arrange();
  if (width != Width() && Parent()) Parent()->Realign();
}

void TRibbonGroup::CMTextChanged() {
  TCustomControl::CMTextChanged();
  if (Parent()) Parent()->Realign();
  Invalidate();
}

void TRibbonGroup::Paint() {
  TCanvas& c = Canvas();
  const TSkinColors skin = SkinOf(RibbonSkinData(this));
  const TRect all = ClientRect();
  const int ch = CaptionHeight();
  FillGradient(c, Rect(0, 0, all.Right, all.Bottom - ch), Blend(skin.GroupFace, clWhite, 35), skin.GroupFace);
  c.SetBrushColor(skin.GroupCaption);
  c.FillRect(Rect(0, all.Bottom - ch, all.Right, all.Bottom));
  DrawCaption(c, Font(), skin.Text, Rect(2, all.Bottom - ch, all.Right - 2, all.Bottom), Caption());
  c.Brush().Style = bsClear;
  c.Pen().Color = skin.Border;
  c.RoundRect(all, 4, 4);
  c.Brush().Style = bsSolid;
}

// ---- ribbon ----------------------------------------------------------------------------------

TRibbon::TRibbon(TComponent* AOwner) : TPageControl(AOwner), FButtons(TRibbonButtonItem::StaticClass(), this) {
  FButtons.SetPropName("Buttons");
  SetTabStop(false);
  SetBounds(0, 0, 600, 120);
}

TRibbon::~TRibbon() {
  Destroying();
  SetSkinData(nullptr);
  SetAppButtonImages(nullptr);
}

TRibbonButtonItem* TRibbon::ButtonItems(int Index) const {
  return Index >= 0 && Index < FButtons.Count() ? static_cast<TRibbonButtonItem*>(FButtons.Items(Index)) : nullptr;
}

void TRibbon::SetSkinData(TSkinData* value) { SetSkinDataOf(this, FSkinData, value); }

void TRibbon::SetAppButtonImages(TCustomImageList* value) {
  if (FAppButtonImages == value) return;
  if (FAppButtonImages) FAppButtonImages->RemoveFreeNotification(this);
  FAppButtonImages = value;
  if (FAppButtonImages) FAppButtonImages->FreeNotification(this);
  Invalidate();
}

void TRibbon::Notification(TComponent* AComponent, TOperation Operation) {
  TPageControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FSkinData) FSkinData = nullptr;
  if (AComponent == FAppButtonImages) FAppButtonImages = nullptr;
}

void TRibbon::Invalidate() {
  TPageControl::Invalidate();
  InvalidateTree(this);
}

int TRibbon::TabHeight() const { return std::max(22, LineHeightOf(Font()) + 10); }

TRect TRibbon::AppButtonRect() const { return Rect(2, 2, 2 + kAppButtonWidth, TabHeight() - 1); }

TRect TRibbon::TabRect(int TabIdx) const {
  int x = AppButtonRect().Right + 4;
  for (int i = 0, tab = 0; i < PageCount(); ++i) {
    if (!Pages(i)->TabVisible()) continue;
    const int w = TextWidthIn(Font(), Pages(i)->Caption()) + 20;
    if (tab++ == TabIdx) return Rect(x, 3, x + w, TabHeight());
    x += w + 1;
  }
  return {};
}

TRect TRibbon::ButtonRect(int Index) const {
  int right = ClientWidth() - 4;
  for (int i = FButtons.Count() - 1; i >= 0; --i) {
    const int w = TextWidthIn(Font(), ButtonItems(i)->Caption) + 16;
    if (i == Index) return Rect(right - w, 3, right, TabHeight() - 2);
    right -= w + 2;
  }
  return {};
}

int TRibbon::ButtonIndexAt(int X, int Y) const {
  for (int i = 0; i < FButtons.Count(); ++i)
    if (ButtonRect(i).Contains({X, Y})) return i;
  return -1;
}

void TRibbon::AdjustClientRect(TRect& Rect) { Rect.Top += TabHeight(); }

void TRibbon::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TPageControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  FPressedButton = ButtonIndexAt(X, Y);
  if (FPressedButton >= 0) TPageControl::Invalidate();
}

void TRibbon::MouseMove(TShiftState Shift, int X, int Y) {
  TPageControl::MouseMove(Shift, X, Y);
  const int hot = ButtonIndexAt(X, Y);
  if (hot != FHotButton) {
    FHotButton = hot;
    TPageControl::Invalidate();
  }
}

void TRibbon::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TPageControl::MouseUp(Button, Shift, X, Y);
  const int pressed = FPressedButton;
  FPressedButton = -1;
  if (pressed < 0) return;
  TPageControl::Invalidate();
  TRibbonButtonItem* item = ButtonItems(pressed);
  if (item && ButtonIndexAt(X, Y) == pressed && item->OnClick) item->OnClick(item);
}

void TRibbon::CMMouseLeave() {
  TPageControl::CMMouseLeave();
  if (FHotButton < 0) return;
  FHotButton = -1;
  TPageControl::Invalidate();
}

void TRibbon::Paint() {
  TCanvas& c = Canvas();
  const TSkinColors skin = SkinOf(FSkinData);
  const int th = TabHeight();
  FillGradient(c, Rect(0, 0, Width(), th), Blend(skin.Back, clWhite, 15), skin.Back);
  c.SetBrushColor(skin.Face);
  c.FillRect(Rect(0, th, Width(), Height()));

  // The application button: its picture, else three bars.
  const TRect app = AppButtonRect();
  c.SetBrushColor(skin.Accent);
  c.Pen().Color = Blend(skin.Accent, clBlack, 30);
  c.RoundRect(app, 4, 4);
  if (FAppButtonImages && FAppButtonImages->Count() > 0) {
    FAppButtonImages->Draw(c, app.Left + (app.Width() - FAppButtonImages->Width()) / 2,
                           app.Top + (app.Height() - FAppButtonImages->Height()) / 2, 0);
  } else {
    c.SetBrushColor(clWhite);
    const int cx = app.Left + app.Width() / 2, cy = app.Top + app.Height() / 2;
    for (int dy : {-5, -1, 3}) c.FillRect(Rect(cx - 8, cy + dy, cx + 8, cy + dy + 2));
  }

  for (int i = 0, tab = 0; i < PageCount(); ++i) {
    TTabSheet* page = Pages(i);
    if (!page->TabVisible()) continue;
    const TRect r = TabRect(tab++);
    const bool active = page == ActivePage();
    if (active) {
      c.SetBrushColor(skin.Face);
      c.Pen().Color = skin.Border;
      c.RoundRect(Rect(r.Left, r.Top, r.Right, r.Bottom + 4), 5, 5);
      c.FillRect(Rect(r.Left + 1, r.Bottom - 2, r.Right - 1, r.Bottom + 1));
    }
    DrawCaption(c, Font(), active ? skin.Text : skin.TabText, r, page->Caption());
  }

  for (int i = 0; i < FButtons.Count(); ++i) {
    const TRect r = ButtonRect(i);
    const bool lit = i == FPressedButton || i == FHotButton;
    if (lit) {
      c.SetBrushColor(i == FPressedButton ? skin.Down : skin.Hot);
      c.Pen().Color = skin.Border;
      c.RoundRect(r, 4, 4);
    }
    DrawCaption(c, Font(), lit ? skin.Text : skin.TabText, r, ButtonItems(i)->Caption);
  }
}
