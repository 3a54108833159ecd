#include "TavVcl/controls/KwLabel.h"

#include "platform/gui/TypInfo.h"

namespace {
// Measuring canvas standing for the screen DC.
TCanvas& LabelMeasureCanvas() {
  static TBitmap* b = new TBitmap();
  return b->Canvas();
}
}  // namespace

TAV_DEFINE_COMPONENT(TKwLabel, TLabel, m) {
  m.Boolean("UseFontEnter", &TKwLabel::UseFontEnter, &TKwLabel::SetUseFontEnter).Default(0);
}

TKwLabel::TKwLabel(TComponent* AOwner) : TLabel(AOwner), FFontEnter(std::make_unique<TFont>()) {
  SetTransparent(true);
}
TKwLabel::~TKwLabel() = default;

void TKwLabel::CMMouseEnter() {
  TLabel::CMMouseEnter();
  MouseIn = true;
  if (FUseFontEnter) Repaint();
}

void TKwLabel::CMMouseLeave() {
  TLabel::CMMouseLeave();
  MouseIn = false;
  if (FUseFontEnter) Repaint();
}

bool TKwLabel::CMDialogChar(char32_t CharCode, TShiftState Shift) {
  if (FocusControl() && Enabled() && ShowAccelChar() && IsAccel(CharCode, Caption())) {
    if (FocusControl()->CanFocus()) {
      FocusControl()->SetFocus();
      if (OnAccelerator) OnAccelerator(this);
    }
    return true;
  }
  return false;
}

void TKwLabel::CalcRect(TRect& Rect) {
  Rect = ClientRect();
  DoDrawText(Rect, true);
}

void TKwLabel::DoDrawText(TRect& Rect, bool CalcOnly) {
  std::string text = Caption();
  uint32_t flags = DT_EXPANDTABS | (WordWrap() ? DT_WORDBREAK : 0) |
                   (Alignment() == taRightJustify ? DT_RIGHT : Alignment() == taCenter ? DT_CENTER : DT_LEFT);
  if (!ShowAccelChar()) flags |= DT_NOPREFIX;
  const TFont& font =
      MouseIn && FUseFontEnter && !ComponentState().Contains(csDesigning) ? *FFontEnter : Font();
  if (CalcOnly) {
    if (text.empty() || (ShowAccelChar() && text == "&")) text += " ";
    TCanvas& c = LabelMeasureCanvas();
    c.SetFont(font);
    c.DrawText(text, Rect, flags | DT_CALCRECT);
    return;
  }
  TCanvas& c = Canvas();
  TFont saved;
  saved.Assign(&c.Font());
  c.SetFont(font);
  c.Brush().Style = bsClear;
  if (Enabled()) {
    c.DrawText(text, Rect, flags);
  } else {
    TRect shifted{Rect.Left + 1, Rect.Top + 1, Rect.Right + 1, Rect.Bottom + 1};
    c.Font().SetColor(clBtnHighlight);
    c.DrawText(text, shifted, flags);
    c.Font().SetColor(clBtnShadow);
    c.DrawText(text, Rect, flags);
  }
  c.SetFont(saved);
}

void TKwLabel::AdjustBounds() {
  if (!AutoSize() || ComponentState().Contains(csLoading)) return;
  TRect r;
  CalcRect(r);
  int w = r.Width() + 4;
  int left = Alignment() == taRightJustify ? Left() + Width() - w : Left();
  SetBounds(left, Top(), w, r.Height());
}

void TKwLabel::Paint() {
  TLabel::Paint();
  if (ComponentState().Contains(csDesigning) && Caption().empty()) {
    TCanvas& c = Canvas();
    c.Pen().Style = psDot;
    c.Pen().Mode = pmXor;
    c.Pen().Color = static_cast<TColor>(0x00FFD8CE);
    c.Brush().Style = bsClear;
    c.Rectangle(ClientRect());
    return;
  }
  if (ShowFocusRect && ControlFocused) {
    TRect r = ClientRect();
    r.Right = std::min(r.Right, r.Left + Canvas().TextWidth(Caption()) + 2);
    Canvas().DrawFocusRect(r);
  }
}
