// The shared toggle of check boxes and radio buttons, the radio groups and
// the glyph cells both draw.
#include "TavVcl/controls/KwCheckBox.h"

#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/foundation/KwWindows.h"
#include "platform/gui/TypInfo.h"

namespace {
constexpr int kGlyphSize = 13;


TColor BackColorOf(const TControl* C) { return C->Parent() ? C->Parent()->Color() : clBtnFace; }
}  // namespace

// ---- TKwCustomCbRb ------------------------------------------------------------

TAV_DEFINE_ABSTRACT(TKwCustomCbRb, TKwCustomControl, m) {}

TKwCustomCbRb::TKwCustomCbRb(TComponent* AOwner) : TKwCustomControl(AOwner) {
  TKwLabel* label = CaptionLabel();
  label->OnMouseDown = [this](TObject*, TMouseButton b, TShiftState s, int x, int y) { MouseDown(b, s, x, y); };
  label->OnMouseMove = [this](TObject*, TShiftState s, int x, int y) { MouseMove(s, x, y); };
  label->OnMouseUp = [this](TObject*, TMouseButton b, TShiftState s, int x, int y) { LabelMouseUp(b, s, x, y); };
  label->OnMouseEnter = [this](TObject*) { MouseEnter(); };
  label->OnMouseLeave = [this](TObject*) { MouseLeave(); };
  label->OnAccelerator = [this](TObject* s) { LabelFocusedOnAccelChar(s); };
  label->ShowFocusRect = true;
  SetBounds(Left(), Top(), kGlyphSize, kGlyphSize);
  if (KwThemeManager) KwThemeManager->AddControl(this);
}

void TKwCustomCbRb::SetChecked(bool Value) {
  FChecked = Value;
  Invalidate();
  if (OnChange) OnChange(this);
}

int TKwCustomCbRb::GlyphOffset() const {
  int offset = 0;
  CheckGlyph(Enabled(), FChecked, FHot, FPressed, offset);
  return offset;
}

void TKwCustomCbRb::SetHotPressed(bool Hot, bool Pressed) {
  if (Hot == FHot && Pressed == FPressed) return;
  FHot = Hot;
  FPressed = Pressed;
  Invalidate();
}

void TKwCustomCbRb::LabelFocusedOnAccelChar(TObject*) { SetChecked(!FChecked); }

bool TKwCustomCbRb::IsPointInControl() const {
  if (!Parent()) return false;
  const TPoint p = Parent()->ScreenToClient(GetCursorPos());
  TRect r = BoundsRect();
  if (TKwLabel* label = CaptionLabel(); label && label->Visible()) {
    const TRect l = label->BoundsRect();
    r = Rect(std::min(r.Left, l.Left), std::min(r.Top, l.Top), std::max(r.Right, l.Right),
             std::max(r.Bottom, l.Bottom));
  }
  return r.Contains(p);
}

void TKwCustomCbRb::UpdateCaptionPos(bool Force) {
  TKwLabel* label = CaptionLabel();
  if (!label) return;
  if (!IsLoading(this))
    (CaptionByRules(Force) ? PlaceCaptionByRules : PlaceCaption)(this, label, CaptionPos(), 0);
  else if (Parent() && label->Parent() != Parent())
    label->SetParent(Parent());
}

void TKwCustomCbRb::Click() {
  if (!CanEdit()) return;
  TKwCustomControl::Click();
  SetChecked(!FChecked);
}

void TKwCustomCbRb::DblClick() {
  if (!CanEdit()) return;
  TKwCustomControl::DblClick();
  SetChecked(!FChecked);
}

void TKwCustomCbRb::KeyDown(Word& Key, TShiftState Shift) {
  TKwCustomControl::KeyDown(Key, Shift);
  if (Key == VK_SPACE && CanEdit()) {
    FPressed = FHot = true;
    Invalidate();
  }
}

void TKwCustomCbRb::KeyUp(Word& Key, TShiftState Shift) {
  TKwCustomControl::KeyUp(Key, Shift);
  if (Key == VK_SPACE && CanEdit()) {
    SetChecked(!FChecked);
    FPressed = FHot = false;
    Invalidate();
  }
}

void TKwCustomCbRb::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TKwCustomControl::MouseDown(Button, Shift, X, Y);
  if (Enabled() && !Focused()) SafeSetFocus(this);
  if (CanEdit() && !FPressed && Enabled() && Button == mbLeft) {
    FPressed = true;
    Invalidate();
  }
}

void TKwCustomCbRb::MouseMove(TShiftState Shift, int X, int Y) {
  TKwCustomControl::MouseMove(Shift, X, Y);
  if (!IsKeyDown(VK_LBUTTON)) FPressed = false;
  if (FPressed) {
    const bool hot = IsPointInControl();
    if (hot != FHot) {
      FHot = hot;
      Invalidate();
    }
  }
}

void TKwCustomCbRb::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TKwCustomControl::MouseUp(Button, Shift, X, Y);
  if (FPressed) {
    FPressed = false;
    Invalidate();
  }
}

void TKwCustomCbRb::LabelMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  const bool wasPressed = FPressed;
  MouseUp(Button, Shift, X, Y);
  // The label's own click is not the control's: the release over either
  // clicks once.
  if (wasPressed && Button == mbLeft && Focused() && CanEdit() && IsPointInControl()) Click();
}

void TKwCustomCbRb::MouseEnter() {
  if (Enabled() && !FPressed) SetHotPressed(true, false);
}

void TKwCustomCbRb::MouseLeave() {
  if (Enabled() && !FPressed) SetHotPressed(false, false);
}

void TKwCustomCbRb::CMEnabledChanged() {
  TKwCustomControl::CMEnabledChanged();
  Invalidate();
}

// ---- TKwCustomCheckBox --------------------------------------------------------

TAV_DEFINE_COMPONENT(TKwCustomCheckBox, TKwCustomCbRb, m) {}

TAV_DEFINE_COMPONENT(TKwCheckBox, TKwCustomCheckBox, m) {
  m.String("Caption", &TKwCustomControl::Caption, &TKwCustomControl::SetCaption);
  m.Enum("CaptionPos", KwCaptionPosInfo, &TKwCustomControl::CaptionPos, &TKwCustomControl::SetCaptionPos)
      .Default(cpLeft);
  m.Boolean("Checked", &TKwCustomCbRb::Checked, &TKwCustomCbRb::SetChecked).Default(0);
  m.String("DefaultCaption", &TKwCustomControl::DefaultCaption, &TKwCustomControl::SetDefaultCaption);
  m.template Event<TNotifyEvent>("OnChange", &TKwCustomCbRb::OnChange);
}

TKwCustomCheckBox::TKwCustomCheckBox(TComponent* AOwner) : TKwCustomCbRb(AOwner) { SetTabStop(true); }

void TKwCustomCheckBox::Paint() {
  TCanvas& c = Canvas();
  c.SetBrushColor(BackColorOf(this));
  c.FillRect(ClientRect());
  if (TBitmap* strip = KwPictures.CheckBox.get())
    c.CopyRect(Rect(0, 0, kGlyphSize, kGlyphSize), strip->Canvas(), Bounds(0, GlyphOffset(), kGlyphSize, kGlyphSize));
}

// ---- TKwCustomRadioButton -----------------------------------------------------

TAV_DEFINE_COMPONENT(TKwCustomRadioButton, TKwCustomCbRb, m) {}

TAV_DEFINE_COMPONENT(TKwRadioButton, TKwCustomRadioButton, m) {
  m.String("Caption", &TKwCustomControl::Caption, &TKwCustomControl::SetCaption);
  m.Enum("CaptionPos", KwCaptionPosInfo, &TKwCustomControl::CaptionPos, &TKwCustomControl::SetCaptionPos)
      .Default(cpLeft);
  m.Boolean("Checked", &TKwCustomCbRb::Checked, &TKwCustomCbRb::SetChecked).Default(0);
  m.Integer("GroupIndex", &TKwCustomRadioButton::GroupIndex, &TKwCustomRadioButton::SetGroupIndex).Default(0);
  m.Boolean("RadioBtnStyle", &TKwCustomRadioButton::RadioBtnStyle, &TKwCustomRadioButton::SetRadioBtnStyle)
      .Default(1);
  m.template Event<TNotifyEvent>("OnChange", &TKwCustomCbRb::OnChange);
}

TKwCustomRadioButton::TKwCustomRadioButton(TComponent* AOwner) : TKwCustomCbRb(AOwner) {
  SetTabStop(false);
  FRadioBtnStyle = true;
}

void TKwCustomRadioButton::SetChecked(bool Value) {
  if (!FRadioBtnStyle) {
    TKwCustomCbRb::SetChecked(Value);
    return;
  }
  if (Value == FChecked) return;
  // A description read gives each button its own stored mark; its group
  // may not be read yet.
  if (Value && !IsLoading(this)) {
    if (TWinControl* parent = Parent()) {
      for (int i = 0; i < parent->ControlCount(); ++i) {
        auto* other = dynamic_cast<TKwCustomRadioButton*>(parent->Controls(i));
        if (!other || other == this || other->FGroupIndex != FGroupIndex) continue;
        other->SetChecked(false);
        other->SetTabStop(false);
        other->Invalidate();
        other->SiblingsOff(other);
      }
    }
    SetTabStop(true);
  }
  TKwCustomCbRb::SetChecked(Value);
}

void TKwCustomRadioButton::SetGroupIndex(int Value) {
  if (Value == FGroupIndex) return;
  FGroupIndex = Value;
  if (IsLoading(this)) return;
  FChecked = false;
  SetChecked(true);
}

void TKwCustomRadioButton::SetRadioBtnStyle(bool Value) {
  if (Value == FRadioBtnStyle) return;
  FRadioBtnStyle = Value;
  Invalidate();
}

void TKwCustomRadioButton::LabelFocusedOnAccelChar(TObject*) {
  if (!FChecked) SetChecked(true);
}

void TKwCustomRadioButton::Click() {
  if (!(FRadioBtnStyle && FChecked)) {
    TKwCustomCbRb::Click();
    return;
  }
  if (CanEdit()) TKwCustomControl::Click();
}

void TKwCustomRadioButton::DblClick() {
  if (!(FRadioBtnStyle && FChecked)) {
    TKwCustomCbRb::DblClick();
    return;
  }
  if (CanEdit()) TKwCustomControl::DblClick();
}

void TKwCustomRadioButton::KeyUp(Word& Key, TShiftState) {
  if (Key != VK_SPACE) return;
  FPressed = FHot = false;
  if (!(FChecked && FRadioBtnStyle)) Click();
  Invalidate();
}

void TKwCustomRadioButton::Paint() {
  TCanvas& c = Canvas();
  const TRect client = ClientRect();
  c.SetBrushColor(BackColorOf(this));
  c.FillRect(client);
  TBitmap* strip = FRadioBtnStyle ? KwPictures.RadioButton.get() : KwPictures.CheckBox.get();
  if (!strip) return;
  const TRect cell = Bounds(0, GlyphOffset(), kGlyphSize, kGlyphSize);
  if (!FRadioBtnStyle) {
    c.CopyRect(client, strip->Canvas(), cell);
    return;
  }
  // The strip's background shows the parent's colour.
  TBitmap glyph(kGlyphSize, kGlyphSize);
  glyph.Canvas().CopyRect(Rect(0, 0, kGlyphSize, kGlyphSize), strip->Canvas(), cell);
  glyph.SetTransparentColor(strip->Canvas().Pixel(0, 0));
  glyph.SetTransparent(true);
  c.StretchDraw(client, glyph);
}
