#include "TavVcl/controls/KwForm.h"

#include "platform/gui/TypInfo.h"
#include "platform/gui/WindowRegion.h"

namespace {
constexpr int kTitle = 30;   // title strip, top border included
constexpr int kBorder = 4;   // left, right and bottom borders
constexpr int kCorner = 12;  // corner zones of the sizing edges
constexpr int kGrip = 10;    // sizing grip at the bottom-right corner
constexpr int kSysMenu = 16;

// Guards the position handlers against the position changes of their own
// region updates.
bool gInWindowPos = false;
}  // namespace

TAV_DEFINE_COMPONENT(TKwForm, TForm, m) {}

TKwForm::TKwForm(TComponent* AOwner) : TForm(AOwner) {
  KwCtrlsInitialize();
  KwThemeManager->AddControl(this);
}

TKwForm::TKwForm(TComponent* AOwner, TCreateNew) : TForm(AOwner, TCreateNew{}) {
  KwCtrlsInitialize();
  KwThemeManager->AddControl(this);
}

void TKwForm::Loaded() {
  TForm::Loaded();
  if (FSkinned && BorderStyle() != bsNone) {
    FSavedBorderStyle = BorderStyle();
    SetBorderStyle(bsNone);
  }
}

void TKwForm::RecreateRgn(int W, int H, bool Redraw) {
  TRegion rounded = TRegion::RoundRect(Rect(0, 0, W + 1, H + 1), FRadius, FRadius);
  TRegion region;
  CombineRgn(region, rounded, TRegion(Rect(0, kTitle, W + 1, H + 1)), RGN_OR);
  SetWindowRgn(this, &region, Redraw);
}

void TKwForm::CreateWnd() {
  TForm::CreateWnd();
  if (FSkinned) RecreateRgn(Width(), Height(), false);
}

void TKwForm::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (FSkinned && !gInWindowPos && (AWidth != FLastSize.X || AHeight != FLastSize.Y)) {
    gInWindowPos = true;
    bool narrower = AWidth < FLastSize.X, lower = AHeight < FLastSize.Y;
    bool redraw;
    if (!narrower && !lower)
      redraw = false;
    else if (narrower && lower)
      redraw = true;
    else  // one side shrinks: redraw when the opposite edge stays put
      redraw = (AWidth != FLastSize.X && ALeft == FLastPos.X) || (AHeight != FLastSize.Y && ATop == FLastPos.Y);
    RecreateRgn(AWidth, AHeight, redraw);
    gInWindowPos = false;
  }
  TForm::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TKwForm::BoundsChanged(bool Resized) {
  TForm::BoundsChanged(Resized);
  if (!FSkinned || gInWindowPos) return;
  FLastPos = {Left(), Top()};
  FLastSize = {Width(), Height()};
}

TWinControl::TMargins TKwForm::NonClientMargins() const {
  TMargins m = TForm::NonClientMargins();
  if (!FSkinned) return m;
  m.Left += kBorder;
  m.Top += kTitle;
  m.Right += kBorder;
  m.Bottom += kBorder;
  return m;
}

void TKwForm::WMNCPaint(TCanvas& Canvas) {
  const TBitmap* skin = KwPictures.Image3.get();
  if (!FSkinned || !skin) {
    TForm::WMNCPaint(Canvas);
    return;
  }
  TCanvas& src = const_cast<TBitmap*>(skin)->Canvas();
  const int W = Width(), H = Height();
  Canvas.SaveDC();
  TRegion clip = TRegion::RoundRect(Rect(0, 0, W + 1, 40), FRadius, FRadius);
  Canvas.SelectClipRgn(&clip);
  Canvas.BitBlt(0, 0, 30, 30, src, 0, 0);
  for (int x = 30; x < W - 30; x += 30) Canvas.BitBlt(x, 0, 30, 30, src, 31, 0);
  Canvas.BitBlt(W - 30, 0, 30, 30, src, 62, 0);
  Canvas.RestoreDC(-1);
  for (int y = kTitle; y < H - kBorder; y += 61) {
    Canvas.BitBlt(0, y, kBorder, 61, src, 94, 0);
    Canvas.BitBlt(W - kBorder, y, kBorder, 61, src, 140, 0);
  }
  Canvas.BitBlt(0, H - kBorder, kBorder, kBorder, src, 94, 62);
  for (int x = kBorder; x < W - kBorder; x += 30) Canvas.BitBlt(x, H - kBorder, 40, kBorder, src, 99, 62);
  Canvas.BitBlt(W - kBorder, H - kBorder, kBorder, kBorder, src, 140, 62);
}

int TKwForm::WMNCHitTest(TPoint ScreenPos) {
  if (!FSkinned) return TForm::WMNCHitTest(ScreenPos);
  TMargins m = NonClientMargins();
  TPoint origin = ClientOrigin();
  const int x = ScreenPos.X - (origin.X - m.Left), y = ScreenPos.Y - (origin.Y - m.Top);
  const int W = Width(), H = Height();
  if (x <= kBorder) return y <= kTitle ? HTTOPLEFT : y >= H - kCorner ? HTBOTTOMLEFT : HTLEFT;
  if (x >= W - kBorder) return y <= kTitle ? HTTOPRIGHT : y >= H - kCorner ? HTBOTTOMRIGHT : HTRIGHT;
  if (y <= kBorder) return x <= kCorner ? HTTOPLEFT : x >= W - kCorner ? HTTOPRIGHT : HTTOP;
  if (y >= H - kBorder) return x <= kCorner ? HTBOTTOMLEFT : x >= W - kCorner ? HTBOTTOMRIGHT : HTBOTTOM;
  if (x >= W - kGrip && y >= H - kGrip) return HTBOTTOMRIGHT;
  if (x <= kSysMenu && y <= kTitle) return HTSYSMENU;
  if (y <= kTitle) return HTCAPTION;
  return TForm::WMNCHitTest(ScreenPos);
}

void TKwForm::WndProc(TMessage& Message) {
  if (Message.Msg == TM_THEMECHANGED) {
    TMThemeChanged(static_cast<TKwWinTheme>(Message.WParam), static_cast<TKwWinTheme>(Message.LParam));
    return;
  }
  TForm::WndProc(Message);
}

TRect TKwForm::ScreenClientRect() const {
  TPoint o = ClientOrigin();
  return Bounds(o.X, o.Y, ClientWidth(), ClientHeight());
}

void TKwForm::PlaceClientAt(const TRect& Client) {
  // The frame now around the client area: the own one or the classic one.
  TMargins m = NonClientMargins(), f = WindowFrame();
  TPoint parent = Parent() ? Parent()->ClientOrigin() : TPoint{0, 0};
  SetBounds(Client.Left - m.Left - f.Left - parent.X, Client.Top - m.Top - f.Top - parent.Y,
            Client.Width() + m.Left + m.Right + f.Left + f.Right, Client.Height() + m.Top + m.Bottom + f.Top + f.Bottom);
}

void TKwForm::TMThemeChanged(TKwWinTheme Previous, TKwWinTheme Current) {
  bool keep = false;
  const TRect client = ScreenClientRect();
  if (Previous == wtWin32 && Current == wtWinXp && !FSkinned) {
    FSavedBorderStyle = BorderStyle();
    TPoint windowPos = Parent() ? Parent()->ClientToScreen({Left(), Top()}) : TPoint{Left(), Top()};
    FClientOffset = {client.Left - windowPos.X, client.Top - windowPos.Y};
    FOffsetSaved = true;
    FLastPos = FLastSize = {0, 0};
    keep = true;
  }
  if (Current == wtWin32 && FSkinned) {
    // Only a form that went into the own frame comes back out of it.
    FSkinned = false;
    SetWindowRgn(this, nullptr, false);
    SetBorderStyle(FSavedBorderStyle);
    PlaceClientAt(client);
    RecreateWnd();
  } else if (Current == wtWinXp && !FSkinned && FOffsetSaved) {
    FRadius = 11;
    FSavedBorderStyle = BorderStyle();
    FSkinned = true;
    SetBorderStyle(bsNone);
    SetAutoScroll(true);
    if (keep) PlaceClientAt(client);
    RecreateWnd();
  }
}
