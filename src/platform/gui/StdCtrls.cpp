#include "platform/gui/StdCtrls.h"

#include <QPainter>

#include <QFontMetrics>
#include <QTimer>

#include <algorithm>
#include <cstdlib>

#include "platform/gui/ControlsQt.h"
#include "platform/gui/Forms.h"
#include "platform/gui/TypInfo.h"
#include "platform/rtl/Exceptions.h"

namespace {
const TEnumInfo AlignmentInfo{"TAlignment", {"taLeftJustify", "taRightJustify", "taCenter"}};

// The caption drawn by the painter of a canvas bound to a paint.
QPainter* PainterOf(TCanvas& canvas) {
  TCanvasPainter* cp = canvas.Painter();
  return cp ? cp->Painter : nullptr;
}

// Space and the caption's accelerator click the buttons and check boxes.
void SpaceClick(TControl* c, char32_t& Key) {
  if (Key != U' ') return;
  Key = 0;
  c->Click();
}
bool AccelClick(TWinControl* c, char32_t CharCode) {
  if (!c->Enabled() || !c->Showing() || !IsAccel(CharCode, c->Caption())) return false;
  if (c->CanFocus()) c->SetFocus();
  c->Click();
  return true;
}

// The caption of a check box or radio button beside its mark, framed by the
// dotted focus mark while the control has the focus.
void PaintMarkCaption(TWinControl* c, QPainter& p) {
  p.setFont(ToQFont(c->Font()));
  const QColor ink = c->Enabled() ? ToQColor(c->Font().Color()) : QColor(0x80, 0x80, 0x80);
  p.setPen(ink);
  const QRect area(18, 0, c->Width() - 18, c->Height());
  const QString text = QString::fromStdString(c->Caption());
  QRect used;
  p.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, text, &used);
  if (!c->Focused() || text.isEmpty()) return;
  const QRect r = used.adjusted(-2, -1, 2, 1).intersected(QRect(0, 0, c->Width(), c->Height()));
  QPolygon dots;
  for (int x = r.left(); x <= r.right(); x += 2) dots << QPoint(x, r.top()) << QPoint(x, r.bottom());
  for (int y = r.top() + 2; y < r.bottom(); y += 2) dots << QPoint(r.left(), y) << QPoint(r.right(), y);
  p.setPen(ink);
  p.drawPoints(dots);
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

void TCustomLabel::Loaded() {
  TGraphicControl::Loaded();
  // A word-wrapped label keeps the width its description gives: its lines
  // break there.
  if (!FWordWrap) AdjustBounds();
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
  SpaceClick(this, Key);
}

bool TButton::CMDialogChar(char32_t CharCode, TShiftState Shift) {
  return AccelClick(this, CharCode) || TCustomControl::CMDialogChar(CharCode, Shift);
}

bool TButton::CMDialogKey(Word CharCode, TShiftState Shift) {
  if (!Shift.Contains(ssAlt) && !Shift.Contains(ssCtrl) && Enabled() && Showing()) {
    auto* focused = dynamic_cast<TButton*>(FocusedControl());
    if ((CharCode == VK_RETURN && (focused ? focused == this : FDefault)) || (CharCode == VK_ESCAPE && FCancel)) {
      Click();
      return true;
    }
  }
  return TCustomControl::CMDialogKey(CharCode, Shift);
}

void TButton::Click() {
  if (FModalResult != 0)
    if (TForm* form = GetParentForm(this)) form->SetModalResult(FModalResult);
  TCustomControl::Click();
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
  SpaceClick(this, Key);
}

bool TCheckBox::CMDialogChar(char32_t CharCode, TShiftState Shift) {
  return AccelClick(this, CharCode) || TCustomControl::CMDialogChar(CharCode, Shift);
}

void TCheckBox::WMSetFocus(TWinControl* Previous) {
  TCustomControl::WMSetFocus(Previous);
  Invalidate();
}
void TCheckBox::WMKillFocus(TWinControl* Next) {
  TCustomControl::WMKillFocus(Next);
  Invalidate();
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
  PaintMarkCaption(this, *p);
}

// ---- TRadioButton -------------------------------------------------------------

TRadioButton::TRadioButton(TComponent* AOwner) : TCustomControl(AOwner) {
  SetBounds(0, 0, 113, 17);
}

void TRadioButton::SetChecked(bool value) {
  if (value == FChecked) return;
  FChecked = value;
  SetTabStop(value);
  Invalidate();
  if (!value) return;
  if (Parent())
    for (int i = 0; i < Parent()->ControlCount(); ++i)
      if (auto* other = dynamic_cast<TRadioButton*>(Parent()->Controls(i)); other && other != this)
        other->SetChecked(false);
  if (!ComponentState().Contains(csLoading)) TCustomControl::Click();
}

void TRadioButton::Click() { SetChecked(true); }

void TRadioButton::KeyPress(char32_t& Key) {
  TCustomControl::KeyPress(Key);
  SpaceClick(this, Key);
}

bool TRadioButton::CMDialogChar(char32_t CharCode, TShiftState Shift) {
  return AccelClick(this, CharCode) || TCustomControl::CMDialogChar(CharCode, Shift);
}

void TRadioButton::WMSetFocus(TWinControl* Previous) {
  TCustomControl::WMSetFocus(Previous);
  Invalidate();
}
void TRadioButton::WMKillFocus(TWinControl* Next) {
  TCustomControl::WMKillFocus(Next);
  Invalidate();
}

void TRadioButton::Paint() {
  QPainter* p = PainterOf(Canvas());
  if (!p) return;
  p->setRenderHint(QPainter::Antialiasing, true);
  QRectF box(1.5, (Height() - 12) / 2 + 0.5, 11, 11);
  p->setBrush(Qt::white);
  p->setPen(QColor(0x80, 0x80, 0x80));
  p->drawEllipse(box);
  if (FChecked) {
    p->setBrush(Qt::black);
    p->setPen(Qt::NoPen);
    p->drawEllipse(box.adjusted(3, 3, -3, -3));
  }
  p->setRenderHint(QPainter::Antialiasing, false);
  PaintMarkCaption(this, *p);
}

// ---- TCustomEdit --------------------------------------------------------------

namespace {
const TEnumInfo CharCaseInfo{"TEditCharCase", {"ecNormal", "ecUpperCase", "ecLowerCase"}};
const TEnumInfo BorderStyleInfo{"TBorderStyle", {"bsNone", "bsSingle"}};
const TEnumInfo MemoScrollStyleInfo{"TScrollStyle", {"ssNone", "ssHorizontal", "ssVertical", "ssBoth"}};
const TEnumInfo ComboStyleInfo{"TComboBoxStyle", {"csDropDown", "csSimple", "csDropDownList", "csOwnerDrawFixed"}};
const TEnumInfo ListStyleInfo{"TListBoxStyle", {"lbStandard", "lbOwnerDrawFixed"}};

std::u32string U32(const QString& s) {
  QList<uint> v = s.toUcs4();
  return std::u32string(v.begin(), v.end());
}
std::u32string U32(const std::string& s) { return U32(QString::fromStdString(s)); }
std::string Utf8(const std::u32string& s) { return QS(s).toStdString(); }

bool IsWordChar(char32_t c) { return QChar::isLetterOrNumber(c) || c == U'_'; }

// Line ends of a memo as CR LF.
std::u32string CrLf(const std::u32string& s) {
  std::u32string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    char32_t c = s[i];
    if (c == U'\r') {
      out += U"\r\n";
      if (i + 1 < s.size() && s[i + 1] == U'\n') ++i;
    } else if (c == U'\n') {
      out += U"\r\n";
    } else {
      out += c;
    }
  }
  return out;
}
}  // namespace

TAV_DEFINE_COMPONENT(TRadioButton, TCustomControl, m) {
  m.String("Caption", &TControl::Caption, &TControl::SetCaption);
  m.Boolean("Checked", &TRadioButton::Checked, &TRadioButton::SetChecked).Default(0);
}

TAV_DEFINE_COMPONENT(TCustomEdit, TWinControl, m) {
  m.String("Text", &TControl::Text, &TControl::SetText);
  m.Integer("MaxLength", &TCustomEdit::MaxLength, &TCustomEdit::SetMaxLength).Default(0);
  m.Boolean("ReadOnly", &TCustomEdit::ReadOnly, &TCustomEdit::SetReadOnly).Default(0);
  m.Char("PasswordChar", &TCustomEdit::PasswordChar, &TCustomEdit::SetPasswordChar).Default(0);
  m.Enum("CharCase", CharCaseInfo, &TCustomEdit::CharCase, &TCustomEdit::SetCharCase).Default(ecNormal);
  m.Boolean("AutoSelect", &TCustomEdit::AutoSelect, &TCustomEdit::SetAutoSelect).Default(1);
  m.Boolean("AutoSize", &TControl::AutoSize, &TControl::SetAutoSize).Default(1);
  m.Boolean("HideSelection", &TCustomEdit::HideSelection, &TCustomEdit::SetHideSelection).Default(1);
  m.Enum("BorderStyle", BorderStyleInfo, &TCustomEdit::BorderStyle, &TCustomEdit::SetBorderStyle).Default(bsSingle);
  m.Event("OnChange", &TCustomEdit::OnChange);
}
TAV_DEFINE_COMPONENT(TEdit, TCustomEdit, m) {}

TCustomEdit::TCustomEdit(TComponent* AOwner) : TWinControl(AOwner) {
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
  SetCursor(crIBeam);
  FControlStyle.Exclude(csSetCaption);
  FControlStyle.Exclude(csClickEvents);
  SetBounds(0, 0, 121, 21);
  SetAutoSize(true);
}

TCustomEdit::~TCustomEdit() = default;

std::string TCustomEdit::GetText() const { return Utf8(FChars); }

void TCustomEdit::SetTextBuf(const std::string& value) {
  std::u32string s = Cased(U32(value));
  if (FMultiLine) s = CrLf(s);
  SetChars(std::move(s), false);
}

std::u32string TCustomEdit::Cased(std::u32string s) const {
  if (FCharCase == ecUpperCase) return U32(QS(s).toUpper());
  if (FCharCase == ecLowerCase) return U32(QS(s).toLower());
  return s;
}

void TCustomEdit::Undo() {
  if (!FCanUndo || FReadOnly) return;
  std::u32string chars = FUndoChars;
  int anchor = FUndoAnchor, caret = FUndoCaret;
  // Undoing again gives the undone change back.
  FUndoChars = FChars;
  FUndoAnchor = FAnchor;
  FUndoCaret = FCaret;
  FUndoTyping = false;
  FModified = true;
  FAnchor = std::min<int>(anchor, static_cast<int>(chars.size()));
  FCaret = std::min<int>(caret, static_cast<int>(chars.size()));
  SetChars(std::move(chars), true);
  EnsureCaretVisible();
}

void TCustomEdit::ClearUndo() {
  FCanUndo = false;
  FUndoTyping = false;
  FUndoChars.clear();
}

void TCustomEdit::SetChars(std::u32string s, bool fromUser) {
  if (!fromUser) {
    FModified = false;
    ClearUndo();
  }
  if (s == FChars) return;
  size_t prefix = 0, oldLen = FChars.size(), newLen = s.size();
  while (prefix < oldLen && prefix < newLen && FChars[prefix] == s[prefix]) ++prefix;
  size_t suffix = 0;
  while (suffix < oldLen - prefix && suffix < newLen - prefix && FChars[oldLen - 1 - suffix] == s[newLen - 1 - suffix])
    ++suffix;
  FChars = std::move(s);
  TextReplaced(static_cast<int>(prefix), static_cast<int>(oldLen - prefix - suffix),
               static_cast<int>(newLen - prefix - suffix));
  if (!fromUser) {
    FAnchor = FCaret = 0;
    FScrollX = FScrollY = 0;
  }
  FAnchor = std::min<int>(FAnchor, static_cast<int>(FChars.size()));
  FCaret = std::min<int>(FCaret, static_cast<int>(FChars.size()));
  Invalidate();
  SelChange();
  Change();
}

void TCustomEdit::Change() {
  if (OnChange) OnChange(this);
}

bool TCustomEdit::UserReplace(int start, int count, std::u32string s) {
  if (FReadOnly) {
    Beep();
    return false;
  }
  s = Cased(std::move(s));
  int len = static_cast<int>(FChars.size());
  start = std::clamp(start, 0, len);
  count = std::clamp(count, 0, len - start);
  if (FMaxLength > 0) {
    int room = FMaxLength - (len - count);
    if (room < static_cast<int>(s.size())) {
      if (room <= 0 && count == 0) {
        Beep();
        return false;
      }
      s.resize(static_cast<size_t>(std::max(room, 0)));
    }
  }
  if (count == 0 && s.empty()) return false;
  // One undo step: a run of typing at the caret counts as one change.
  bool typing = count == 0 && s.size() == 1 && FUndoTyping && start == FCaret && FAnchor == FCaret;
  if (!typing) {
    FUndoChars = FChars;
    FUndoAnchor = FAnchor;
    FUndoCaret = FCaret;
    FCanUndo = true;
  }
  FUndoTyping = count == 0 && s.size() == 1;
  std::u32string next = FChars;
  next.replace(static_cast<size_t>(start), static_cast<size_t>(count), s);
  FAnchor = FCaret = start + static_cast<int>(s.size());
  FModified = true;
  SetChars(std::move(next), true);
  EnsureCaretVisible();
  Invalidate();
  return true;
}

int TCustomEdit::SelStart() const { return std::min(FAnchor, FCaret); }
int TCustomEdit::SelLength() const { return std::abs(FCaret - FAnchor); }

void TCustomEdit::Select(int anchor, int caret) {
  int len = static_cast<int>(FChars.size());
  // A selection never ends between the CR and the LF of a line end: such an
  // end goes back before the CR (one character selected there is none).
  auto snap = [&](int p) {
    p = std::clamp(p, 0, len);
    bool inside = FMultiLine && p > 0 && p < len && FChars[static_cast<size_t>(p) - 1] == U'\r' &&
                  FChars[static_cast<size_t>(p)] == U'\n';
    return inside ? p - 1 : p;
  };
  FAnchor = snap(anchor);
  FCaret = snap(caret);
  EnsureCaretVisible();
  Invalidate();
  SelChange();
}

void TCustomEdit::SetSelStart(int value) { Select(value, value); }
void TCustomEdit::SetSelLength(int value) {
  int s = SelStart();
  Select(s, s + std::max(value, 0));
}

std::string TCustomEdit::SelText() const {
  return Utf8(FChars.substr(static_cast<size_t>(SelStart()), static_cast<size_t>(SelLength())));
}

void TCustomEdit::SetSelText(const std::string& value) {
  std::u32string s = U32(value);
  if (FMultiLine) s = CrLf(s);
  std::u32string next = FChars;
  int start = SelStart();
  next.replace(static_cast<size_t>(start), static_cast<size_t>(SelLength()), s);
  FAnchor = FCaret = start + static_cast<int>(s.size());
  SetChars(std::move(next), true);
  Invalidate();
}

void TCustomEdit::SelectAll() { Select(0, static_cast<int>(FChars.size())); }
void TCustomEdit::ClearSelection() {
  if (SelLength() > 0) UserReplace(SelStart(), SelLength(), {});
}

// A masked text is never copied out, as the platform's password edits do.
void TCustomEdit::CopyToClipboard() {
  if (FPasswordChar || SelLength() == 0) return;
  SetClipboardText(SelText());
}
void TCustomEdit::CutToClipboard() {
  if (FPasswordChar || FReadOnly || SelLength() == 0) return;
  SetClipboardText(SelText());
  UserReplace(SelStart(), SelLength(), {});
}
void TCustomEdit::PasteFromClipboard() {
  std::u32string s = U32(GetClipboardText());
  if (FMultiLine) {
    s = CrLf(s);
  } else {
    size_t eol = s.find_first_of(U"\r\n");
    if (eol != std::u32string::npos) s.resize(eol);
  }
  if (!s.empty()) UserReplace(SelStart(), SelLength(), std::move(s));
}

void TCustomEdit::SetReadOnly(bool value) {
  FReadOnly = value;
  Invalidate();
}
void TCustomEdit::SetPasswordChar(char32_t value) {
  FPasswordChar = value;
  Invalidate();
}
void TCustomEdit::SetCharCase(TEditCharCase value) {
  FCharCase = value;
  if (value != ecNormal) SetChars(Cased(FChars), true);
}
void TCustomEdit::SetHideSelection(bool value) {
  FHideSelection = value;
  Invalidate();
}
void TCustomEdit::SetBorderStyle(TBorderStyle value) {
  FBorderStyle = value == bsNone ? bsNone : bsSingle;
  RecreateWnd();
  AdjustSize();
}

void TCustomEdit::HideCaret() {
  ++FCaretHidden;
  Invalidate();
}
void TCustomEdit::ShowCaret() {
  if (FCaretHidden > 0) --FCaretHidden;
  Invalidate();
}

void TCustomEdit::CreateParams(TCreateParams& Params) const {
  TWinControl::CreateParams(Params);
  if (FBorderStyle == bsSingle) {
    if (Ctl3D())
      Params.ExStyle |= WS_EX_CLIENTEDGE;
    else
      Params.Style |= WS_BORDER;
  }
}

int TCustomEdit::WMGetDlgCode() {
  int code = DLGC_WANTARROWS | DLGC_WANTCHARS;
  if (FMultiLine && FWantReturns) code |= DLGC_WANTALLKEYS;
  if (FMultiLine && FWantTabs) code |= DLGC_WANTTAB;
  return code;
}

void TCustomEdit::WndProc(TMessage& Message) {
  if (Message.Msg == EM_GETSEL) {
    auto start = static_cast<uint32_t>(SelStart()), end = static_cast<uint32_t>(SelStart() + SelLength());
    if (Message.WParam) *reinterpret_cast<uint32_t*>(Message.WParam) = start;
    if (Message.LParam) *reinterpret_cast<uint32_t*>(Message.LParam) = end;
    Message.Result = static_cast<intptr_t>((start & 0xFFFF) | ((end & 0xFFFF) << 16));
    return;
  }
  if (Message.Msg == EM_SETSEL) {
    int start = static_cast<int>(Message.WParam), end = static_cast<int>(Message.LParam);
    int len = static_cast<int>(FChars.size());
    if (start < 0)
      Select(FCaret, FCaret);
    else
      Select(start, end < 0 ? len : end);
    return;
  }
  TWinControl::WndProc(Message);
}

std::vector<TCustomEdit::TLine> TCustomEdit::LayoutLines() const {
  std::vector<TLine> lines;
  int len = static_cast<int>(FChars.size());
  if (!FMultiLine) return {{0, len}};
  int width = TextArea().Width() - 2;
  bool wrap = WrapsLines() && width > 0;
  // One paragraph, cut after the last blank that lets a piece fit.
  auto add = [&](int start, int end) {
    while (wrap && end - start > 1 && SpanWidth(start, end - start) > width) {
      int lo = 1, hi = end - start;
      while (lo < hi) {
        int mid = (lo + hi + 1) / 2;
        if (SpanWidth(start, mid) <= width)
          lo = mid;
        else
          hi = mid - 1;
      }
      int brk = start + lo;
      for (int k = start + lo; k > start; --k)
        if (FChars[static_cast<size_t>(k) - 1] == U' ' || FChars[static_cast<size_t>(k) - 1] == U'\t') {
          brk = k;
          break;
        }
      lines.push_back({start, brk - start});
      start = brk;
    }
    lines.push_back({start, end - start});
  };
  int start = 0;
  for (int i = 0; i < len; ++i)
    if (FChars[static_cast<size_t>(i)] == U'\r' && i + 1 < len && FChars[static_cast<size_t>(i) + 1] == U'\n') {
      add(start, i);
      start = i + 2;
      ++i;
    }
  add(start, len);
  return lines;
}

int TCustomEdit::LineOf(int pos) const {
  std::vector<TLine> lines = LayoutLines();
  for (size_t i = 0; i < lines.size(); ++i)
    if (pos <= lines[i].Start + lines[i].Length) return static_cast<int>(i);
  return static_cast<int>(lines.size()) - 1;
}

int TCustomEdit::LineHeight() const {
  EnsureQtApplication();
  return QFontMetrics(ToQFont(Font())).height();
}

std::u32string TCustomEdit::Shown(int start, int count) const {
  if (FPasswordChar) return std::u32string(static_cast<size_t>(count), FPasswordChar);
  // A tab reaches the next stop of 8 columns from the text's start (the
  // start of a line, where the layout measures from): it shows wider than
  // a blank.
  std::u32string s;
  for (char32_t c : FChars.substr(static_cast<size_t>(start), static_cast<size_t>(count))) {
    if (c == U'\t')
      s.append(8 - s.size() % 8, U' ');
    else
      s += c;
  }
  return s;
}

int TCustomEdit::SpanWidth(int start, int count) const {
  EnsureQtApplication();
  if (IsSymbolFont(Font().Name())) return count * SymbolCellWidth(Font());
  return QFontMetrics(ToQFont(Font())).horizontalAdvance(QS(Shown(start, count)));
}

int TCustomEdit::XOf(int pos) const {
  std::vector<TLine> lines = LayoutLines();
  const TLine& l = lines[static_cast<size_t>(LineOf(pos))];
  return LineIndent(l.Start, l.Length) + SpanWidth(l.Start, pos - l.Start);
}

TRect TCustomEdit::TextArea() const {
  TRect r = ClientRect();
  r.Left += 2;
  r.Right -= 1;
  return r;
}

int TCustomEdit::PositionAt(int X, int Y) const {
  TRect area = TextArea();
  std::vector<TLine> lines = LayoutLines();
  int h = LineHeight();
  int top = FMultiLine ? area.Top + 1 : area.Top + (area.Height() - h) / 2;
  int index = FMultiLine ? std::clamp((Y - top) / std::max(h, 1) + FScrollY, 0, static_cast<int>(lines.size()) - 1) : 0;
  const TLine& l = lines[static_cast<size_t>(index)];
  int x = X - area.Left + FScrollX - LineIndent(l.Start, l.Length);
  const size_t best = NearestPosition(x, static_cast<size_t>(l.Length),
                                      [&](size_t k) { return SpanWidth(l.Start, static_cast<int>(k)); });
  return l.Start + static_cast<int>(best);
}

void TCustomEdit::EnsureCaretVisible() {
  TRect area = TextArea();
  int x = XOf(FCaret);
  if (x - FScrollX > area.Width() - 2) FScrollX = x - area.Width() + 2;
  if (x < FScrollX) FScrollX = x;
  if (FMultiLine) {
    int visible = std::max(1, area.Height() / std::max(LineHeight(), 1));
    int line = LineOf(FCaret);
    if (line < FScrollY) FScrollY = line;
    if (line >= FScrollY + visible) FScrollY = line - visible + 1;
  }
}

void TCustomEdit::MoveCaret(int pos, bool extend) {
  FUndoTyping = false;
  Select(extend ? FAnchor : pos, pos);
}

int TCustomEdit::WordStart(int pos) const {
  while (pos > 0 && !IsWordChar(FChars[static_cast<size_t>(pos) - 1])) --pos;
  while (pos > 0 && IsWordChar(FChars[static_cast<size_t>(pos) - 1])) --pos;
  return pos;
}
int TCustomEdit::WordEnd(int pos) const {
  int len = static_cast<int>(FChars.size());
  while (pos < len && IsWordChar(FChars[static_cast<size_t>(pos)])) ++pos;
  while (pos < len && !IsWordChar(FChars[static_cast<size_t>(pos)])) ++pos;
  return pos;
}

void TCustomEdit::KeyDown(Word& Key, TShiftState Shift) {
  TWinControl::KeyDown(Key, Shift);
  if (!Key) return;
  bool shift = Shift.Contains(ssShift), ctrl = Shift.Contains(ssCtrl);
  int len = static_cast<int>(FChars.size());
  std::vector<TLine> lines = LayoutLines();
  const TLine& line = lines[static_cast<size_t>(LineOf(FCaret))];
  // One step over a CR LF pair counts as one character for the user.
  auto prev = [&](int p) { return p >= 2 && FChars[p - 2] == U'\r' && FChars[p - 1] == U'\n' ? p - 2 : std::max(p - 1, 0); };
  auto next = [&](int p) { return p + 1 < len && FChars[p] == U'\r' && FChars[p + 1] == U'\n' ? p + 2 : std::min(p + 1, len); };
  switch (Key) {
    case VK_LEFT:
      if (!shift && SelLength() > 0 && !ctrl)
        MoveCaret(SelStart(), false);
      else
        MoveCaret(ctrl ? WordStart(FCaret) : prev(FCaret), shift);
      break;
    case VK_RIGHT:
      if (!shift && SelLength() > 0 && !ctrl)
        MoveCaret(SelStart() + SelLength(), false);
      else
        MoveCaret(ctrl ? WordEnd(FCaret) : next(FCaret), shift);
      break;
    case VK_HOME: MoveCaret(ctrl ? 0 : line.Start, shift); break;
    case VK_END: MoveCaret(ctrl ? len : line.Start + line.Length, shift); break;
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT: {
      if (!FMultiLine) break;
      int step = Key == VK_UP ? -1 : Key == VK_DOWN ? 1 : 0;
      if (!step) {
        int visible = std::max(1, TextArea().Height() / std::max(LineHeight(), 1));
        step = Key == VK_PRIOR ? -visible : visible;
      }
      int target = std::clamp(LineOf(FCaret) + step, 0, static_cast<int>(lines.size()) - 1);
      TRect area = TextArea();
      int x = XOf(FCaret) - FScrollX + area.Left;
      int y = area.Top + 1 + (target - FScrollY) * LineHeight() + LineHeight() / 2;
      MoveCaret(PositionAt(x, y), shift);
      break;
    }
    case VK_DELETE:
      if (shift) {
        CutToClipboard();
      } else if (SelLength() > 0) {
        UserReplace(SelStart(), SelLength(), {});
      } else if (FCaret < len) {
        UserReplace(FCaret, next(FCaret) - FCaret, {});
      }
      break;
    case VK_INSERT:
      if (ctrl) CopyToClipboard();
      if (shift) PasteFromClipboard();
      break;
    default:
      break;
  }
}

void TCustomEdit::KeyPress(char32_t& Key) {
  TWinControl::KeyPress(Key);
  switch (Key) {
    case 0: return;
    case 1: SelectAll(); break;
    case 3: CopyToClipboard(); break;
    case 22: PasteFromClipboard(); break;
    case 24: CutToClipboard(); break;
    case 26: Undo(); break;
    case 8:
      if (SelLength() > 0) {
        UserReplace(SelStart(), SelLength(), {});
      } else if (FCaret > 0) {
        int p = FCaret >= 2 && FChars[FCaret - 2] == U'\r' && FChars[FCaret - 1] == U'\n' ? FCaret - 2 : FCaret - 1;
        UserReplace(p, FCaret - p, {});
      }
      break;
    case 13:
      if (FMultiLine && FWantReturns) UserReplace(SelStart(), SelLength(), U"\r\n");
      break;
    case 9:
      if (FMultiLine && FWantTabs) UserReplace(SelStart(), SelLength(), U"\t");
      break;
    default:
      if (Key >= 32 && Key != 127) UserReplace(SelStart(), SelLength(), std::u32string(1, Key));
      break;
  }
}

void TCustomEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft && Shift.Contains(ssDouble)) {
    FTripleClick.DoubleClicked(X, Y);
  } else if (Button == mbLeft) {
    // A third press: the whole text, or the line of a memo.
    if (FTripleClick.ThirdPress(Shift, X, Y)) {
      FUndoTyping = false;
      if (FMultiLine) {
        std::vector<TLine> lines = LayoutLines();
        const TLine& l = lines[static_cast<size_t>(LineOf(PositionAt(X, Y)))];
        Select(l.Start, l.Start + l.Length);
      } else {
        SelectAll();
      }
      FSelecting = false;
    } else {
      MoveCaret(PositionAt(X, Y), Shift.Contains(ssShift));
      FSelecting = true;
    }
  }
  TWinControl::MouseDown(Button, Shift, X, Y);
}

void TCustomEdit::MouseMove(TShiftState Shift, int X, int Y) {
  if (FSelecting && Shift.Contains(ssLeft)) MoveCaret(PositionAt(X, Y), true);
  TWinControl::MouseMove(Shift, X, Y);
}

void TCustomEdit::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft) FSelecting = false;
  TWinControl::MouseUp(Button, Shift, X, Y);
}

void WordAround(const std::u32string& Text, size_t Pos, size_t& Start, size_t& End) {
  Start = End = std::min(Pos, Text.size());
  while (Start > 0 && IsWordChar(Text[Start - 1])) --Start;
  while (End < Text.size() && IsWordChar(Text[End])) ++End;
}

void TTripleClick::DoubleClicked(int X, int Y) {
  FMs = GetMessageTime();
  FPos = {X, Y};
  FArmed = true;
}

bool TTripleClick::ThirdPress(TShiftState Shift, int X, int Y) {
  const bool third = FArmed && !Shift.Contains(ssShift) && GetMessageTime() - FMs <= GetDoubleClickTime() &&
                     std::abs(X - FPos.X) <= 4 && std::abs(Y - FPos.Y) <= 4;
  FArmed = false;
  return third;
}

void TCustomEdit::DblClick() {
  TWinControl::DblClick();
  size_t s = 0, e = 0;
  WordAround(FChars, static_cast<size_t>(FCaret), s, e);
  if (e > s) Select(static_cast<int>(s), static_cast<int>(e));
  FSelecting = false;
}

bool TCustomEdit::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (TWinControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  if (!FMultiLine) return false;
  int lines = static_cast<int>(LayoutLines().size());
  int visible = std::max(1, TextArea().Height() / std::max(LineHeight(), 1));
  FScrollY = std::clamp(FScrollY - WheelDelta / 120 * 3, 0, std::max(0, lines - visible));
  Invalidate();
  return true;
}

void TCustomEdit::DoEnter() {
  TWinControl::DoEnter();
  // A click places the caret itself; the keyboard selects the whole text.
  if (FAutoSelect && !FMultiLine && GetKeyState(VK_LBUTTON) >= 0) SelectAll();
}

void TCustomEdit::WMSetFocus(TWinControl* Previous) {
  TWinControl::WMSetFocus(Previous);
  Invalidate();
}
void TCustomEdit::WMKillFocus(TWinControl* Next) {
  FSelecting = false;
  TWinControl::WMKillFocus(Next);
  Invalidate();
}

bool TCustomEdit::CanAutoSize(int& NewWidth, int& NewHeight) {
  if (FMultiLine) return false;
  TMargins m = NonClientMargins();
  (void)NewWidth;
  NewHeight = LineHeight() + 4 + m.Top + m.Bottom;
  return true;
}

void TCustomEdit::CMFontChanged() {
  TWinControl::CMFontChanged();
  AdjustSize();
  Invalidate();
}

void TCustomEdit::PaintWindow(TCanvas& Canvas) {
  QPainter* p = PainterOf(Canvas);
  if (!p) return;
  TRect area = TextArea();
  QFont font = ToQFont(Font());
  QFontMetrics fm(font);
  int h = fm.height();
  p->save();
  p->setFont(font);
  p->setClipRect(ToQRect(area));
  bool focused = Focused();
  bool showSel = SelLength() > 0 && (focused || !FHideSelection);
  int selS = SelStart(), selE = SelStart() + SelLength();
  QColor textColor = Enabled() ? ToQColor(Font().Color()) : ToQColor(clGrayText);
  std::vector<TLine> lines = LayoutLines();
  const bool symbol = IsSymbolFont(Font().Name());
  int top = FMultiLine ? area.Top + 1 : area.Top + (area.Height() - h) / 2;
  for (size_t i = FMultiLine ? static_cast<size_t>(FScrollY) : 0; i < lines.size(); ++i) {
    int y = top + (static_cast<int>(i) - (FMultiLine ? FScrollY : 0)) * h;
    if (y > area.Bottom) break;
    const TLine& l = lines[i];
    int x0 = area.Left - FScrollX;
    QString shown = QS(Shown(l.Start, l.Length));
    // A symbol face (a mask in the flat look) is drawn as the layer's glyphs.
    auto draw = [&](int x, const QString& text, const QColor& color) {
      if (!symbol) {
        p->setPen(color);
        p->drawText(x, y + fm.ascent(), text);
        return;
      }
      TFont f;
      f.Assign(&Font());
      f.SetColor(FromQColor(color));
      DrawSymbolText(*p, f, x, y, h, text.toStdString());
    };
    draw(x0, shown, textColor);
    int a = std::max(selS, l.Start), b = std::min(selE, l.Start + l.Length);
    if (showSel && a < b) {
      int xa = x0 + SpanWidth(l.Start, a - l.Start);
      int xb = x0 + SpanWidth(l.Start, b - l.Start);
      QRect sel(xa, y, xb - xa, h);
      p->fillRect(sel, ToQColor(clHighlight));
      const qsizetype from = QS(Shown(l.Start, a - l.Start)).size(), to = QS(Shown(l.Start, b - l.Start)).size();
      draw(xa, shown.mid(from, to - from), ToQColor(clHighlightText));
    }
  }
  if (focused && FCaretHidden == 0) {
    int line = LineOf(FCaret);
    int y = top + (FMultiLine ? line - FScrollY : 0) * h;
    int x = area.Left - FScrollX + XOf(FCaret);
    p->fillRect(QRect(x, y, 1, h), textColor);
  }
  p->restore();
}

// ---- TCustomMemo --------------------------------------------------------------

TAV_DEFINE_COMPONENT(TCustomMemo, TCustomEdit, m) {
  m.StringList("Lines", &TCustomMemo::LinesPtr);
  m.Boolean("WantReturns", &TCustomMemo::WantReturns, &TCustomMemo::SetWantReturns).Default(1);
  m.Boolean("WantTabs", &TCustomMemo::WantTabs, &TCustomMemo::SetWantTabs).Default(0);
  m.Boolean("WordWrap", &TCustomMemo::WordWrap, &TCustomMemo::SetWordWrap).Default(1);
  m.Enum("ScrollBars", MemoScrollStyleInfo, &TCustomMemo::ScrollBars, &TCustomMemo::SetScrollBars).Default(ssNone);
}
TAV_DEFINE_COMPONENT(TMemo, TCustomMemo, m) {}

TCustomMemo::TCustomMemo(TComponent* AOwner) : TCustomEdit(AOwner), FLines(std::make_unique<TMemoStrings>(this)) {
  FMultiLine = true;
  SetAutoSize(false);
  SetBounds(0, 0, 185, 89);
}
TCustomMemo::~TCustomMemo() = default;

TPoint TCustomMemo::CaretPosition() const {
  std::vector<TLine> lines = LayoutLines();
  int line = LineOf(CaretPos());
  return {CaretPos() - lines[static_cast<size_t>(line)].Start, line};
}

bool TCustomMemo::WrapsLines() const { return FWordWrap && FScrollBars != ssHorizontal && FScrollBars != ssBoth; }

void TCustomMemo::SetWordWrap(bool value) {
  FWordWrap = value;
  Invalidate();
}
void TCustomMemo::SetScrollBars(TScrollStyle value) {
  FScrollBars = value;
  Invalidate();
}

namespace {
void CheckLine(int Index, int Count) {
  if (Index < 0 || Index >= Count) throw EStringListError("List index out of bounds (" + std::to_string(Index) + ")");
}
}  // namespace

std::vector<std::string> TMemoStrings::All() const {
  std::vector<std::string> out;
  std::string text = FMemo->Text();
  if (text.empty()) return out;
  size_t start = 0;
  for (;;) {
    size_t p = text.find("\r\n", start);
    if (p == std::string::npos) {
      if (start < text.size()) out.push_back(text.substr(start));
      return out;
    }
    out.push_back(text.substr(start, p - start));
    start = p + 2;
  }
}

void TMemoStrings::SetAll(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  FMemo->SetText(text);
}

int TMemoStrings::GetCount() const { return static_cast<int>(All().size()); }
std::string TMemoStrings::Get(int Index) const {
  std::vector<std::string> all = All();
  CheckLine(Index, static_cast<int>(all.size()));
  return all[static_cast<size_t>(Index)];
}
void TMemoStrings::Put(int Index, const std::string& S) {
  std::vector<std::string> all = All();
  CheckLine(Index, static_cast<int>(all.size()));
  all[static_cast<size_t>(Index)] = S;
  SetAll(all);
}
void TMemoStrings::Insert(int Index, const std::string& S) {
  std::vector<std::string> all = All();
  CheckLine(Index, static_cast<int>(all.size()) + 1);
  all.insert(all.begin() + Index, S);
  SetAll(all);
}
void TMemoStrings::Delete(int Index) {
  std::vector<std::string> all = All();
  CheckLine(Index, static_cast<int>(all.size()));
  all.erase(all.begin() + Index);
  SetAll(all);
}
void TMemoStrings::Clear() { FMemo->SetText(""); }
std::string TMemoStrings::GetTextStr() const { return FMemo->Text(); }
void TMemoStrings::SetTextStr(std::string_view Value) { FMemo->SetText(std::string(Value)); }

// ---- TCustomListBox -----------------------------------------------------------

TAV_DEFINE_COMPONENT(TCustomListBox, TCustomControl, m) {
  m.StringList("Items", &TCustomListBox::ItemsPtr);
  m.Integer("ItemIndex", &TCustomListBox::ItemIndex, &TCustomListBox::SetItemIndex).Default(-1);
  m.Boolean("MultiSelect", &TCustomListBox::MultiSelect, &TCustomListBox::SetMultiSelect).Default(0);
  m.Boolean("Sorted", &TCustomListBox::Sorted, &TCustomListBox::SetSorted).Default(0);
  m.Integer("ItemHeight", &TCustomListBox::ItemHeight, &TCustomListBox::SetItemHeight).NoDefault();
  m.Enum("Style", ListStyleInfo, &TCustomListBox::Style, &TCustomListBox::SetStyle).Default(lbStandard);
  m.Enum("BorderStyle", BorderStyleInfo, &TCustomListBox::BorderStyle, &TCustomListBox::SetBorderStyle)
      .Default(bsSingle);
}
TAV_DEFINE_COMPONENT(TListBox, TCustomListBox, m) {}

void TListBoxStrings::Changed() {
  TStringList::Changed();
  FBox->ItemsChanged();
}

TCustomListBox::TCustomListBox(TComponent* AOwner)
    : TCustomControl(AOwner), FItems(std::make_unique<TListBoxStrings>(this)) {
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
  FControlStyle.Exclude(csClickEvents);
  FControlStyle.Exclude(csSetCaption);
  SetBounds(0, 0, 121, 97);
}
TCustomListBox::~TCustomListBox() = default;

void TCustomListBox::CreateParams(TCreateParams& Params) const {
  TCustomControl::CreateParams(Params);
  if (FBorderStyle == bsSingle) Params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TCustomListBox::SetBorderStyle(TBorderStyle value) {
  FBorderStyle = value == bsNone ? bsNone : bsSingle;
  RecreateWnd();
}

void TCustomListBox::ItemsChanged() {
  int n = Count();
  FSelected.resize(static_cast<size_t>(n), false);
  if (FItemIndex >= n) FItemIndex = -1;
  if (FAnchor >= n) FAnchor = -1;
  FTopIndex = std::clamp(FTopIndex, 0, std::max(0, n - 1));
  Invalidate();
}

int TCustomListBox::ItemHeight() const {
  if (FItemHeight > 0) return FItemHeight;
  EnsureQtApplication();
  return QFontMetrics(ToQFont(Font())).height() + 1;
}
void TCustomListBox::SetItemHeight(int value) {
  FItemHeight = std::max(value, 0);
  Invalidate();
}
void TCustomListBox::SetStyle(TListBoxStyle value) {
  FStyle = value;
  Invalidate();
}

int TCustomListBox::VisibleCount() const { return std::max(1, ClientHeight() / std::max(ItemHeight(), 1)); }

void TCustomListBox::SetTopIndex(int value) {
  FTopIndex = std::clamp(value, 0, std::max(0, Count() - 1));
  Invalidate();
}

void TCustomListBox::MakeVisible(int index) {
  if (index < 0) return;
  if (index < FTopIndex) FTopIndex = index;
  if (index >= FTopIndex + VisibleCount()) FTopIndex = index - VisibleCount() + 1;
}

void TCustomListBox::Loaded() {
  TCustomControl::Loaded();
  if (FLoadedIndex != -2) SetItemIndex(FLoadedIndex);
  FLoadedIndex = -2;
}

void TCustomListBox::SetItemIndex(int value) {
  if (ComponentState().Contains(csLoading)) {
    FLoadedIndex = value;
    return;
  }
  if (value < -1 || value >= Count()) value = -1;
  if (FMultiSelect) {
    std::fill(FSelected.begin(), FSelected.end(), false);
    if (value >= 0) FSelected[static_cast<size_t>(value)] = true;
  }
  FItemIndex = value;
  FAnchor = value;
  MakeVisible(value);
  Invalidate();
}

void TCustomListBox::SetMultiSelect(bool value) {
  FMultiSelect = value;
  FSelected.assign(static_cast<size_t>(Count()), false);
  if (value && FItemIndex >= 0) FSelected[static_cast<size_t>(FItemIndex)] = true;
  Invalidate();
}

bool TCustomListBox::Selected(int index) const {
  if (index < 0 || index >= Count()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return FMultiSelect ? FSelected[static_cast<size_t>(index)] : index == FItemIndex;
}

void TCustomListBox::SetSelected(int index, bool value) {
  if (index < 0 || index >= Count()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  if (FMultiSelect)
    FSelected[static_cast<size_t>(index)] = value;
  else if (value)
    FItemIndex = index;
  else if (index == FItemIndex)
    FItemIndex = -1;
  Invalidate();
}

int TCustomListBox::SelCount() const {
  if (!FMultiSelect) return -1;
  return static_cast<int>(std::count(FSelected.begin(), FSelected.end(), true));
}

void TCustomListBox::ClearSelection() {
  std::fill(FSelected.begin(), FSelected.end(), false);
  FItemIndex = -1;
  Invalidate();
}

int TCustomListBox::ItemAtPos(TPoint Pos, bool Existing) const {
  if (!ClientRect().Contains(Pos)) return -1;
  int index = FTopIndex + Pos.Y / std::max(ItemHeight(), 1);
  if (index < Count()) return index;
  return Existing ? -1 : Count();
}

TRect TCustomListBox::ItemRect(int index) const {
  int h = ItemHeight();
  return Bounds(0, (index - FTopIndex) * h, ClientWidth(), h);
}

void TCustomListBox::UserSelect(int index, TShiftState Shift) {
  if (index < 0 || index >= Count()) return;
  bool changed = index != FItemIndex;
  if (FMultiSelect) {
    std::vector<bool> before = FSelected;
    if (Shift.Contains(ssShift) && FAnchor >= 0) {
      if (!Shift.Contains(ssCtrl)) std::fill(FSelected.begin(), FSelected.end(), false);
      for (int i = std::min(FAnchor, index); i <= std::max(FAnchor, index); ++i) FSelected[static_cast<size_t>(i)] = true;
    } else if (Shift.Contains(ssCtrl)) {
      FSelected[static_cast<size_t>(index)] = !FSelected[static_cast<size_t>(index)];
      FAnchor = index;
    } else {
      std::fill(FSelected.begin(), FSelected.end(), false);
      FSelected[static_cast<size_t>(index)] = true;
      FAnchor = index;
    }
    changed = changed || before != FSelected;
  } else {
    FAnchor = index;
  }
  FItemIndex = index;
  MakeVisible(index);
  Invalidate();
  if (changed) Click();
}

void TCustomListBox::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  int n = Count();
  if (!Key || n == 0) return;
  int cur = FItemIndex, target = -2;
  switch (Key) {
    case VK_UP: target = cur < 0 ? 0 : cur - 1; break;
    case VK_DOWN: target = cur + 1; break;
    case VK_HOME: target = 0; break;
    case VK_END: target = n - 1; break;
    case VK_PRIOR: target = cur - VisibleCount() + 1; break;
    case VK_NEXT: target = cur + VisibleCount() - 1; break;
    default: return;
  }
  TShiftState s = Shift;
  s.Exclude(ssCtrl);
  UserSelect(std::clamp(target, 0, n - 1), s);
}

void TCustomListBox::KeyPress(char32_t& Key) {
  TCustomControl::KeyPress(Key);
  if (Key < 32 || Count() == 0) return;
  QString typed = QString::fromUcs4(&Key, 1).toLower();
  for (int k = 1; k <= Count(); ++k) {
    int i = (FItemIndex + k + Count()) % Count();
    if (QString::fromStdString(FItems->Get(i)).toLower().startsWith(typed)) {
      UserSelect(i, {});
      return;
    }
  }
}

void TCustomListBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft && !Shift.Contains(ssDouble)) UserSelect(ItemAtPos({X, Y}, true), Shift);
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomListBox::MouseMove(TShiftState Shift, int X, int Y) {
  if (Shift.Contains(ssLeft) && !FMultiSelect && GetCaptureControl() == this) {
    int index = ItemAtPos({X, Y}, true);
    if (index >= 0) UserSelect(index, {});
  }
  TCustomControl::MouseMove(Shift, X, Y);
}

void TCustomListBox::DblClick() {
  if (FItemIndex >= 0) TCustomControl::DblClick();
}

bool TCustomListBox::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  SetTopIndex(FTopIndex - WheelDelta / 120 * 3);
  return true;
}

void TCustomListBox::DrawItem(int Index, const TRect& Rect, TOwnerDrawState State) {
  if (FStyle == lbOwnerDrawFixed && OnDrawItem) {
    OnDrawItem(this, Index, Rect, State);
    return;
  }
  QPainter* p = PainterOf(Canvas());
  if (!p) return;
  bool sel = State.Contains(odSelected);
  QRect r = ToQRect(Rect);
  p->fillRect(r, ToQColor(sel ? clHighlight : Color()));
  p->setFont(ToQFont(Font()));
  p->setPen(ToQColor(!Enabled() ? clGrayText : sel ? clHighlightText : Font().Color()));
  p->drawText(r.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
              QString::fromStdString(FItems->Get(Index)));
}

void TCustomListBox::Paint() {
  QPainter* p = PainterOf(Canvas());
  if (!p) return;
  p->fillRect(QRect(0, 0, ClientWidth(), ClientHeight()), ToQColor(Color()));
  int n = Count();
  for (int i = FTopIndex; i < n && (i - FTopIndex) * ItemHeight() < ClientHeight(); ++i) {
    TOwnerDrawState state;
    if (FMultiSelect ? FSelected[static_cast<size_t>(i)] : i == FItemIndex) state.Include(odSelected);
    if (i == FItemIndex && Focused()) state.Include(odFocused);
    if (!Enabled()) state.Include(odDisabled);
    DrawItem(i, ItemRect(i), state);
    if (state.Contains(odFocused)) Canvas().DrawFocusRect(ItemRect(i));
  }
}

// ---- TCustomComboBox ----------------------------------------------------------

namespace {
constexpr int kComboButtonWidth = 17;
}

// The list of an open combo box: it never takes the focus, follows the
// mouse and answers a click with the item under it.
class TComboListBox : public TCustomListBox {
public:
  TComboListBox(TComponent* AOwner, TCustomComboBox* combo) : TCustomListBox(AOwner), FCombo(combo) {
    SetTabStop(false);
    SetBorderStyle(bsNone);
  }
  bool TakesFocusOnClick() const override { return false; }
  void MouseMove(TShiftState Shift, int X, int Y) override {
    int index = ItemAtPos({X, Y}, true);
    if (index >= 0 && index != ItemIndex()) SetItemIndex(index);
    TCustomListBox::MouseMove(Shift, X, Y);
  }
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override {
    TCustomListBox::MouseUp(Button, Shift, X, Y);
    if (Button == mbLeft && ItemAtPos({X, Y}, true) >= 0) FCombo->CloseUp(true);
  }
  void CreateParams(TCreateParams& Params) const override {
    TCustomListBox::CreateParams(Params);
    Params.Style |= WS_BORDER;
  }

private:
  TCustomComboBox* FCombo;
};

TAV_DEFINE_COMPONENT(TCustomComboBox, TCustomEdit, m) {
  m.Enum("Style", ComboStyleInfo, &TCustomComboBox::Style, &TCustomComboBox::SetStyle).Default(csDropDown);
  m.StringList("Items", &TCustomComboBox::ItemsPtr);
  m.Integer("ItemIndex", &TCustomComboBox::ItemIndex, &TCustomComboBox::SetItemIndex).Default(-1);
  m.Boolean("Sorted", &TCustomComboBox::Sorted, &TCustomComboBox::SetSorted).Default(0);
  m.Integer("DropDownCount", &TCustomComboBox::DropDownCount, &TCustomComboBox::SetDropDownCount).Default(8);
  m.Event("OnSelect", &TCustomComboBox::OnSelect);
  m.Event("OnDropDown", &TCustomComboBox::OnDropDown);
  m.Event("OnCloseUp", &TCustomComboBox::OnCloseUp);
}
TAV_DEFINE_COMPONENT(TComboBox, TCustomComboBox, m) {}

TCustomComboBox::TCustomComboBox(TComponent* AOwner)
    : TCustomEdit(AOwner), FItems(std::make_unique<TStringList>()) {
  FItems->OnChange = [this](TObject*) { ItemsChanged(); };
  SetWidth(145);
  SetAutoSelect(true);
}

TCustomComboBox::~TCustomComboBox() {
  FItems->OnChange = nullptr;
}

void TCustomComboBox::SetStyle(TComboBoxStyle value) {
  if (value == FStyle) return;
  if (ListOnly()) ShowCaret();
  FStyle = value;
  if (ListOnly()) {
    HideCaret();
    FSyncing = true;
    TCustomEdit::SetTextBuf(FItemIndex >= 0 ? FItems->Get(FItemIndex) : std::string());
    FSyncing = false;
  }
  if (FStyle == csSimple) SetDroppedDown(false);
  Invalidate();
}

void TCustomComboBox::ItemsChanged() {
  if (FItemIndex >= FItems->Count()) SetItemIndex(-1);
  if (FList) {
    FList->Items().Assign(*FItems);
  }
}

void TCustomComboBox::Loaded() {
  TCustomEdit::Loaded();
  if (FLoadedIndex >= 0)
    SetItemIndex(FLoadedIndex);
  else if (FTextLoaded)
    SetTextBuf(FLoadedText);
  FLoadedIndex = -2;
  FTextLoaded = false;
}

void TCustomComboBox::SetItemIndex(int value) {
  if (ComponentState().Contains(csLoading)) {
    FLoadedIndex = value;
    return;
  }
  if (value < -1 || value >= FItems->Count()) value = -1;
  FItemIndex = value;
  FSyncing = true;
  if (value >= 0 || ListOnly()) TCustomEdit::SetTextBuf(value >= 0 ? FItems->Get(value) : std::string());
  FSyncing = false;
  if (FList) FList->SetItemIndex(value);
  if (Focused() && AutoSelect()) SelectAll();
  Invalidate();
}

void TCustomComboBox::SetTextBuf(const std::string& value) {
  if (ComponentState().Contains(csLoading)) {
    FLoadedText = value;
    FTextLoaded = true;
  }
  int index = FItems->IndexOf(value);
  if (ListOnly()) {
    SetItemIndex(index);
    return;
  }
  FSyncing = true;
  TCustomEdit::SetTextBuf(value);
  FSyncing = false;
  FItemIndex = index;
}

// Text set in code (items chosen in code) is not a change for OnChange.
void TCustomComboBox::Change() {
  if (FSyncing) return;
  if (!ListOnly()) FItemIndex = FItems->IndexOf(Text());
  TCustomEdit::Change();
}

void TCustomComboBox::ChooseItem(int index) {
  if (index < 0 || index >= FItems->Count()) return;
  bool same = index == FItemIndex && Text() == FItems->Get(index);
  FItemIndex = index;
  if (!same) {
    std::string text = FItems->Get(index);
    TCustomEdit::SetTextBuf(text);  // OnChange
    FItemIndex = index;
  }
  SelectAll();
  if (!same && OnSelect) OnSelect(this);
}

TRect TCustomComboBox::TextArea() const {
  TRect r = TCustomEdit::TextArea();
  if (FStyle != csSimple) r.Right -= kComboButtonWidth;
  return r;
}

int TCustomComboBox::WMGetDlgCode() {
  int code = TCustomEdit::WMGetDlgCode();
  if (DroppedDown()) code |= DLGC_WANTALLKEYS;
  return code;
}

bool TCustomComboBox::DroppedDown() const { return FPopup && FPopup->IsOpen(); }
TCustomListBox* TCustomComboBox::DropDownList() const { return DroppedDown() ? FList : nullptr; }

void TCustomComboBox::SetDroppedDown(bool value) {
  if (value == DroppedDown()) return;
  if (!value) {
    CloseUp(false);
    return;
  }
  if (FStyle == csSimple || !Showing()) return;
  if (OnDropDown) OnDropDown(this);
  if (!FPopup) {
    FPopup = new TFloatWindow(this);
    FList = new TComboListBox(FPopup, this);
    FList->SetParent(FPopup);
    FList->SetAlign(alClient);
    FList->SetParentFont(false);
    FPopup->OnCloseUp = [this](TObject*) {
      // Remembered for the press that closed the list, if it is on the box.
      FJustClosed = true;
      FClosedAt = GetCursorPos();
      if (HandleAllocated()) {
        // The widget outlives a freed box until its deferred delete: it
        // answers for the box only while still attached.
        auto* w = static_cast<TControlWidget*>(WidgetOf(this));
        QTimer::singleShot(0, w, [this, w] {
          if (w->Control() == this) FJustClosed = false;
        });
      } else
        FJustClosed = false;
      if (OnCloseUp) OnCloseUp(this);
    };
  }
  FList->SetFont(Font());
  if (FStyle == csOwnerDrawFixed) {
    FList->SetStyle(lbOwnerDrawFixed);
    FList->SetItemHeight(FItemHeight);
    FList->OnDrawItem = [this](TWinControl*, int Index, const TRect& Rect, TOwnerDrawState State) {
      if (OnDrawItem) OnDrawItem(FList->Canvas(), Index, Rect, State);
    };
  } else {
    FList->SetStyle(lbStandard);
    FList->OnDrawItem = nullptr;
  }
  FList->Items().Assign(*FItems);
  int rows = std::clamp(FItems->Count(), 1, FDropDownCount);
  FPopup->SetBounds(0, 0, Width(), rows * FList->ItemHeight() + 2);
  FList->SetItemIndex(FItemIndex);
  TPoint origin = ClientToScreen({0, 0});
  TMargins m = NonClientMargins();
  FJustClosed = false;
  FPopup->Popup(Bounds(origin.X - m.Left, origin.Y - m.Top, Width(), Height()));
}

void TCustomComboBox::CloseUp(bool Accept) {
  if (!DroppedDown()) return;
  int chosen = FList->ItemIndex();
  FPopup->CloseUp();
  FJustClosed = false;
  if (Accept) ChooseItem(chosen);
}

void TCustomComboBox::KeyDown(Word& Key, TShiftState Shift) {
  bool alt = Shift.Contains(ssAlt);
  if (Key == VK_F4 || (alt && (Key == VK_DOWN || Key == VK_UP))) {
    TWinControl::KeyDown(Key, Shift);
    if (!Key) return;
    SetDroppedDown(!DroppedDown());
    Key = 0;
    return;
  }
  if (DroppedDown()) {
    TWinControl::KeyDown(Key, Shift);
    if (!Key) return;
    int n = FItems->Count(), cur = FList->ItemIndex();
    switch (Key) {
      case VK_RETURN: CloseUp(true); break;
      case VK_ESCAPE: CloseUp(false); break;
      case VK_UP: FList->SetItemIndex(std::max(cur - 1, 0)); break;
      case VK_DOWN: FList->SetItemIndex(std::min(cur + 1, n - 1)); break;
      case VK_HOME: FList->SetItemIndex(n ? 0 : -1); break;
      case VK_END: FList->SetItemIndex(n - 1); break;
      default: return;
    }
    Key = 0;
    return;
  }
  bool list = ListOnly();
  if (Key == VK_UP || Key == VK_DOWN || (list && (Key == VK_HOME || Key == VK_END))) {
    TWinControl::KeyDown(Key, Shift);
    if (!Key || FItems->Count() == 0) return;
    int n = FItems->Count(), cur = FItemIndex;
    int target = Key == VK_UP ? std::max(cur - 1, 0) : Key == VK_DOWN ? std::min(cur + 1, n - 1) : Key == VK_HOME ? 0 : n - 1;
    ChooseItem(target);
    Key = 0;
    return;
  }
  if (list) {
    TWinControl::KeyDown(Key, Shift);
    return;
  }
  TCustomEdit::KeyDown(Key, Shift);
}

void TCustomComboBox::KeyPress(char32_t& Key) {
  if (!ListOnly()) {
    TCustomEdit::KeyPress(Key);
    return;
  }
  TWinControl::KeyPress(Key);
  if (Key < 32 || FItems->Count() == 0) return;
  QString typed = QString::fromUcs4(&Key, 1).toLower();
  int n = FItems->Count();
  int from = DroppedDown() ? FList->ItemIndex() : FItemIndex;
  for (int k = 1; k <= n; ++k) {
    int i = (from + k + n) % n;
    if (QString::fromStdString(FItems->Get(i)).toLower().startsWith(typed)) {
      if (DroppedDown())
        FList->SetItemIndex(i);
      else
        ChooseItem(i);
      return;
    }
  }
}

void TCustomComboBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  bool onButton = FStyle != csSimple && X >= TextArea().Right;
  if (Button == mbLeft && (onButton || ListOnly())) {
    // A press that has just closed the list (a press outside it) only closes it.
    TPoint at = GetCursorPos();
    if (FJustClosed && at.X == FClosedAt.X && at.Y == FClosedAt.Y)
      FJustClosed = false;
    else
      SetDroppedDown(!DroppedDown());
    TWinControl::MouseDown(Button, Shift, X, Y);
    return;
  }
  TCustomEdit::MouseDown(Button, Shift, X, Y);
}

void TCustomComboBox::WMKillFocus(TWinControl* Next) {
  CloseUp(false);
  TCustomEdit::WMKillFocus(Next);
}

void TCustomComboBox::PaintWindow(TCanvas& Canvas) {
  QPainter* p = PainterOf(Canvas);
  if (!p) return;
  TRect area = TextArea();
  if (FStyle == csOwnerDrawFixed && OnDrawItem) {
    p->fillRect(ToQRect(area), ToQColor(Enabled() ? clWindow : clBtnFace));
    if (FItemIndex >= 0) {
      TOwnerDrawState state;
      state.Include(odFocused);
      if (Focused()) state.Include(odSelected);
      OnDrawItem(Canvas, FItemIndex, area, state);
    }
  } else if (ListOnly() && Focused()) {
    // The chosen item shows selected while the box has the focus.
    p->fillRect(ToQRect(area).adjusted(0, 1, 0, -1), ToQColor(clHighlight));
    p->setFont(ToQFont(Font()));
    p->setPen(ToQColor(clHighlightText));
    p->drawText(ToQRect(area).adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                QString::fromStdString(Text()));
  } else {
    TCustomEdit::PaintWindow(Canvas);
  }
  if (FStyle == csSimple) return;
  QRect b(area.Right, 0, kComboButtonWidth, ClientHeight());
  p->fillRect(b, ToQColor(clBtnFace));
  p->setPen(ToQColor(clBtnShadow));
  p->drawRect(b.adjusted(0, 0, -1, -1));
  p->setPen(Qt::NoPen);
  p->setBrush(Enabled() ? Qt::black : ToQColor(clGrayText));
  QPoint c = b.center();
  QPoint tri[3] = {QPoint(c.x() - 3, c.y() - 1), QPoint(c.x() + 4, c.y() - 1), QPoint(c.x(), c.y() + 3)};
  p->drawPolygon(tri, 3);
}
