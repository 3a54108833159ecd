#include "TavVcl/controls/KwLabel.h"

#include "platform/gui/TypInfo.h"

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

void TKwLabel::Paint() {
  TLabel::Paint();
  if (ShowFocusRect && ControlFocused) {
    TRect r = ClientRect();
    r.Right = std::min(r.Right, r.Left + Canvas().TextWidth(Caption()) + 2);
    Canvas().DrawFocusRect(r);
  }
}
