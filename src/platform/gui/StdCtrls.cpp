#include "platform/gui/StdCtrls.h"

#include <QPainter>

#include "platform/gui/ControlsQt.h"
#include "platform/gui/TypInfo.h"

namespace {
const TEnumInfo AlignmentInfo{"TAlignment", {"taLeftJustify", "taRightJustify", "taCenter"}};

// The caption drawn by the painter of a canvas bound to a paint.
QPainter* PainterOf(TCanvas& canvas) {
  TCanvasPainter* cp = canvas.Painter();
  return cp ? cp->Painter : nullptr;
}

int QtAlign(TAlignment a) {
  return a == taCenter ? Qt::AlignHCenter : a == taRightJustify ? Qt::AlignRight : Qt::AlignLeft;
}
}  // namespace

TAV_DEFINE_ABSTRACT(TCustomLabel, TGraphicControl, m) {
  m.Enum("Alignment", AlignmentInfo, &TCustomLabel::Alignment, &TCustomLabel::SetAlignment).Default(taLeftJustify);
  m.Boolean("Transparent", &TCustomLabel::Transparent, &TCustomLabel::SetTransparent).Default(0);
  m.Boolean("WordWrap", &TCustomLabel::WordWrap, &TCustomLabel::SetWordWrap).Default(0);
  m.Boolean("ShowAccelChar", &TCustomLabel::ShowAccelChar, &TCustomLabel::SetShowAccelChar).Default(1);
  m.String("Caption", &TControl::Caption, &TControl::SetCaption);
}
TAV_DEFINE_COMPONENT(TLabel, TCustomLabel, m) {}
TAV_DEFINE_COMPONENT(TButton, TCustomControl, m) {
  m.String("Caption", &TControl::Caption, &TControl::SetCaption);
  m.Integer("ModalResult", &TButton::ModalResult, &TButton::SetModalResult).Default(0);
  m.Boolean("Default", &TButton::Default, &TButton::SetDefault).Default(0);
  m.Boolean("Cancel", &TButton::Cancel, &TButton::SetCancel).Default(0);
}
TAV_DEFINE_COMPONENT(TCheckBox, TCustomControl, m) {
  m.String("Caption", &TControl::Caption, &TControl::SetCaption);
  m.Boolean("Checked", &TCheckBox::Checked, &TCheckBox::SetChecked).Default(0);
  m.Boolean("AllowGrayed", &TCheckBox::AllowGrayed, &TCheckBox::SetAllowGrayed).Default(0);
}

// ---- TCustomLabel -------------------------------------------------------------

TCustomLabel::TCustomLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetBounds(0, 0, 65, 17);
  SetAutoSize(true);
}

void TCustomLabel::SetAlignment(TAlignment value) {
  FAlignment = value;
  Invalidate();
}
void TCustomLabel::SetTransparent(bool value) {
  FTransparent = value;
  Invalidate();
}
void TCustomLabel::SetWordWrap(bool value) {
  FWordWrap = value;
  AdjustBounds();
  Invalidate();
}
void TCustomLabel::SetShowAccelChar(bool value) {
  FShowAccelChar = value;
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::SetFocusControl(TWinControl* value) {
  if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
  FFocusControl = value;
  if (FFocusControl) FFocusControl->FreeNotification(this);
}

void TCustomLabel::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

bool TCustomLabel::CMDialogChar(char32_t CharCode, TShiftState Shift) {
  if (FShowAccelChar && FFocusControl && Enabled() && IsAccel(CharCode, Caption()) && FFocusControl->CanFocus()) {
    FFocusControl->SetFocus();
    return true;
  }
  return TGraphicControl::CMDialogChar(CharCode, Shift);
}

void TCustomLabel::CMTextChanged() {
  TGraphicControl::CMTextChanged();
  AdjustBounds();
  Invalidate();
}
void TCustomLabel::CMFontChanged() {
  TGraphicControl::CMFontChanged();
  AdjustBounds();
}

void TCustomLabel::DoDrawText(TRect& Rect, bool CalcOnly) {
  QString text = QString::fromStdString(Caption());
  int flags = QtAlign(FAlignment) | (FWordWrap ? Qt::TextWordWrap : Qt::TextSingleLine);
  flags |= FShowAccelChar ? Qt::TextShowMnemonic : 0;
  if (!FShowAccelChar) text.replace("&", "&&");
  QFont font = ToQFont(Font());
  if (CalcOnly) {
    EnsureQtApplication();
    QRect r = QFontMetrics(font).boundingRect(QRect(Rect.Left, Rect.Top, FWordWrap ? Rect.Width() : 100000, 100000),
                                             flags, text.isEmpty() ? QStringLiteral(" ") : text);
    Rect.Right = Rect.Left + r.width();
    Rect.Bottom = Rect.Top + r.height();
    return;
  }
  QPainter* p = PainterOf(Canvas());
  if (!p) return;
  p->setFont(font);
  p->setPen(Enabled() ? ToQColor(Font().Color()) : QColor(0x80, 0x80, 0x80));
  p->drawText(QRect(Rect.Left, Rect.Top, Rect.Width(), Rect.Height()), flags, text);
}

void TCustomLabel::Paint() {
  TRect r = ClientRect();
  if (!FTransparent) {
    Canvas().SetBrushColor(Color());
    Canvas().FillRect(r);
  }
  DoDrawText(r, false);
}

void TCustomLabel::AdjustBounds() {
  if (!AutoSize() || ComponentState().Contains(csLoading)) return;
  TRect r = ClientRect();
  DoDrawText(r, true);
  int left = Left();
  if (FAlignment == taRightJustify) left += Width() - r.Width();
  if (FAlignment == taCenter) left += (Width() - r.Width()) / 2;
  SetBounds(left, Top(), r.Width(), r.Height());
}

// ---- TButton ------------------------------------------------------------------

TButton::TButton(TComponent* AOwner) : TCustomControl(AOwner) {
  SetTabStop(true);
  SetBounds(0, 0, 75, 25);
  SetParentColor(false);
  SetColor(clBtnFace);
}

void TButton::KeyPress(char32_t& Key) {
  TCustomControl::KeyPress(Key);
  if (Key == U' ') {
    Key = 0;
    Click();
  }
}

bool TButton::CMDialogChar(char32_t CharCode, TShiftState Shift) {
  if (Enabled() && Showing() && IsAccel(CharCode, Caption())) {
    if (CanFocus()) SetFocus();
    Click();
    return true;
  }
  return TCustomControl::CMDialogChar(CharCode, Shift);
}

void TButton::Paint() {
  QPainter* p = PainterOf(Canvas());
  if (!p) return;
  QRect r(0, 0, Width(), Height());
  p->fillRect(r, ToQColor(Color()));
  p->setPen(QColor(0x80, 0x80, 0x80));
  p->drawRect(r.adjusted(0, 0, -1, -1));
  if (FDefault || Focused()) p->drawRect(r.adjusted(1, 1, -2, -2));
  p->setFont(ToQFont(Font()));
  p->setPen(Enabled() ? ToQColor(Font().Color()) : QColor(0x80, 0x80, 0x80));
  p->drawText(r, Qt::AlignCenter | Qt::TextShowMnemonic, QString::fromStdString(Caption()));
}

// ---- TCheckBox ----------------------------------------------------------------

TCheckBox::TCheckBox(TComponent* AOwner) : TCustomControl(AOwner) {
  SetTabStop(true);
  SetBounds(0, 0, 97, 17);
}

void TCheckBox::SetState(TCheckBoxState value) {
  if (value == cbGrayed && !FAllowGrayed && !ComponentState().Contains(csLoading)) value = cbUnchecked;
  if (value == FState) return;
  FState = value;
  Invalidate();
  if (!ComponentState().Contains(csLoading)) TCustomControl::Click();
}

void TCheckBox::Toggle() {
  switch (FState) {
    case cbUnchecked: SetState(FAllowGrayed ? cbGrayed : cbChecked); break;
    case cbChecked: SetState(cbUnchecked); break;
    case cbGrayed: SetState(cbChecked); break;
  }
}

// A user's click: the state steps and that change reports the click.
void TCheckBox::Click() { Toggle(); }

void TCheckBox::KeyPress(char32_t& Key) {
  TCustomControl::KeyPress(Key);
  if (Key == U' ') {
    Key = 0;
    Click();
  }
}

bool TCheckBox::CMDialogChar(char32_t CharCode, TShiftState Shift) {
  if (Enabled() && Showing() && IsAccel(CharCode, Caption())) {
    if (CanFocus()) SetFocus();
    Click();
    return true;
  }
  return TCustomControl::CMDialogChar(CharCode, Shift);
}

void TCheckBox::Paint() {
  QPainter* p = PainterOf(Canvas());
  if (!p) return;
  QRect box(1, (Height() - 13) / 2, 13, 13);
  p->fillRect(box, FState == cbGrayed ? QColor(0xC0, 0xC0, 0xC0) : Qt::white);
  p->setPen(QColor(0x80, 0x80, 0x80));
  p->drawRect(box.adjusted(0, 0, -1, -1));
  if (FState != cbUnchecked) {
    p->setPen(Qt::black);
    p->drawLine(box.left() + 3, box.center().y(), box.left() + 5, box.bottom() - 3);
    p->drawLine(box.left() + 5, box.bottom() - 3, box.right() - 3, box.top() + 3);
  }
  p->setFont(ToQFont(Font()));
  p->setPen(Enabled() ? ToQColor(Font().Color()) : QColor(0x80, 0x80, 0x80));
  p->drawText(QRect(18, 0, Width() - 18, Height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic,
              QString::fromStdString(Caption()));
}
