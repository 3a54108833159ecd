// The source editor over QScintilla: a QsciScintilla child fills the
// control's window; the settings live in the control and are applied to
// it whenever the window exists. The Pascal lexer stands for the
// highlighter of the script language, the SQL lexer for that of SQL.
#include "platform/gui/SynEdit.h"

#include <Qsci/qscilexercpp.h>
#include <Qsci/qscilexerpascal.h>
#include <Qsci/qscilexersql.h>
#include <Qsci/qsciscintilla.h>

#include <QFontMetrics>

#include "platform/gui/ControlsQt.h"
#include "platform/gui/GraphicsQt.h"
#include "platform/gui/TypInfo.h"

TAV_DEFINE_COMPONENT(TSynCustomHighlighter, TComponent, m) {}
TAV_DEFINE_COMPONENT(TSynPasSyn, TSynCustomHighlighter, m) {}
TAV_DEFINE_COMPONENT(TSynSQLSyn, TSynCustomHighlighter, m) {}
TAV_DEFINE_COMPONENT(TSynCppSyn, TSynCustomHighlighter, m) {}
TAV_DEFINE_COMPONENT(TSynEdit, TWinControl, m) {}

struct TSynEditImpl {
  QsciScintilla* Editor = nullptr;
  QsciLexer* Lexer = nullptr;
  QStringList UserList;  // the choices last shown
};

namespace {
// The editor child's keys go through the control first (its OnKeyDown, the
// application's hooks); its focus makes the control the focused one.
class TSynKeyFilter : public QObject {
public:
  TSynKeyFilter(TSynEdit* Edit, QObject* Parent) : QObject(Parent), FEdit(Edit) {}

protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease)
      return DeliverChildKey(FEdit, static_cast<QKeyEvent*>(e));
    if (e->type() == QEvent::FocusIn && FocusedControl() != FEdit && FEdit->CanFocus()) FEdit->SetFocus();
    return false;
  }

private:
  TSynEdit* FEdit;
};

std::string TrimLineEnds(const std::string& S) {
  std::string out;
  out.reserve(S.size());
  size_t start = 0;
  while (start <= S.size()) {
    size_t end = S.find('\n', start);
    const bool last = end == std::string::npos;
    if (last) end = S.size();
    size_t e = end;
    while (e > start && (S[e - 1] == ' ' || S[e - 1] == '\t' || S[e - 1] == '\r')) --e;
    out.append(S, start, e - start);
    if (last) break;
    out += '\n';
    start = end + 1;
  }
  return out;
}

// Scintilla sizes its styles by points: a pixel-sized font would come out
// at its default size.
QFont EditorFont(const TFont& Font) {
  QFont f = ToQFont(Font);
  f.setPointSize(std::max(1, Font.Size()));
  return f;
}

void SetStyleColor(QsciLexer* L, const TSynHighlighterAttributes& A, std::initializer_list<int> Styles) {
  for (int s : Styles) {
    if (A.Foreground != clNone) L->setColor(ToQColor(A.Foreground), s);
    if (A.Background != clNone) L->setPaper(ToQColor(A.Background), s);
  }
}
}  // namespace

TSynEdit::TSynEdit(TComponent* AOwner) : TWinControl(AOwner), FImpl(std::make_unique<TSynEditImpl>()) {
  SetTabStop(true);
  SetBounds(Left(), Top(), 200, 150);
}

TSynEdit::~TSynEdit() = default;

std::string TSynEdit::GetText() const {
  std::string text = FImpl->Editor ? FImpl->Editor->text().toStdString() : FText;
  return FOptions.Contains(eoTrimTrailingSpaces) ? TrimLineEnds(text) : text;
}

void TSynEdit::SetTextBuf(const std::string& Value) {
  FText = Value;
  FCaretX = FCaretY = FTopLine = 1;
  FSelStart = FSelEnd = 0;
  if (!FImpl->Editor) return;
  FLoading = true;
  FImpl->Editor->setText(QString::fromStdString(Value));
  FLoading = false;
}

int TSynEdit::CaretY() const {
  if (!FImpl->Editor) return FCaretY;
  int line = 0, index = 0;
  FImpl->Editor->getCursorPosition(&line, &index);
  return line + 1;
}

int TSynEdit::CaretX() const {
  if (!FImpl->Editor) return FCaretX;
  int line = 0, index = 0;
  FImpl->Editor->getCursorPosition(&line, &index);
  // index is in bytes of the line; the column counts characters.
  const QString text = FImpl->Editor->text(line);
  return static_cast<int>(QString::fromUtf8(text.toUtf8().left(index)).size()) + 1;
}

void TSynEdit::SetCaretXY(int X, int Y) {
  FCaretX = std::max(1, X);
  FCaretY = std::max(1, Y);
  if (!FImpl->Editor) return;
  const QString text = FImpl->Editor->text(FCaretY - 1);
  const int index = static_cast<int>(text.left(FCaretX - 1).toUtf8().size());
  FImpl->Editor->setCursorPosition(FCaretY - 1, index);
}

int TSynEdit::SelStart() const {
  if (!FImpl->Editor) return FSelStart;
  return static_cast<int>(FImpl->Editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART));
}

int TSynEdit::SelEnd() const {
  if (!FImpl->Editor) return FSelEnd;
  return static_cast<int>(FImpl->Editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND));
}

void TSynEdit::SetSelection(int Start, int End) {
  FSelStart = Start;
  FSelEnd = End;
  if (FImpl->Editor)
    FImpl->Editor->SendScintilla(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(Start),
                                 static_cast<long>(End));
}

int TSynEdit::TopLine() const {
  if (!FImpl->Editor) return FTopLine;
  return static_cast<int>(FImpl->Editor->SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE)) + 1;
}

void TSynEdit::SetTopLine(int Line) {
  FTopLine = std::max(1, Line);
  if (FImpl->Editor)
    FImpl->Editor->SendScintilla(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE, static_cast<unsigned long>(FTopLine - 1));
}

int TSynEdit::LinesInWindow() const {
  if (!FImpl->Editor) return std::max(1, ClientHeight() / 16);
  return static_cast<int>(FImpl->Editor->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN));
}

int TSynEdit::LeftScroll() const {
  return FImpl->Editor ? static_cast<int>(FImpl->Editor->SendScintilla(QsciScintillaBase::SCI_GETXOFFSET)) : 0;
}

void TSynEdit::SetLeftScroll(int Pixels) {
  if (FImpl->Editor) FImpl->Editor->SendScintilla(QsciScintillaBase::SCI_SETXOFFSET, static_cast<unsigned long>(Pixels));
}

void TSynEdit::InsertAtCaret(const std::string& Text) {
  if (!FImpl->Editor) {
    const int a = std::min(FSelStart, FSelEnd), b = std::max(FSelStart, FSelEnd);
    FText.replace(static_cast<size_t>(a), static_cast<size_t>(b - a), Text);
    FSelStart = FSelEnd = a + static_cast<int>(Text.size());
    if (OnChange) OnChange(this);
    return;
  }
  FImpl->Editor->replaceSelectedText(QString::fromStdString(Text));
}

void TSynEdit::ShowUserList(const std::vector<std::string>& Items) {
  if (!FImpl->Editor || Items.empty()) return;
  QStringList list;
  for (const std::string& i : Items) list << QString::fromStdString(i);
  // The list is shown sorted (the platform finds the typed prefix in it).
  FImpl->Editor->SendScintilla(QsciScintillaBase::SCI_AUTOCSETORDER, 1);
  FImpl->Editor->showUserList(1, list);
  FImpl->UserList = list;
}

std::string TSynEdit::WordAtCaret() const {
  if (!FImpl->Editor) return std::string();
  int line = 0, index = 0;
  FImpl->Editor->getCursorPosition(&line, &index);
  return FImpl->Editor->wordAtLineIndex(line, index).toStdString();
}

int TSynEdit::LineCount() const {
  if (FImpl->Editor) return FImpl->Editor->lines();
  return static_cast<int>(std::count(FText.begin(), FText.end(), '\n')) + 1;
}

void TSynEdit::SetHighlighter(TSynCustomHighlighter* Value) {
  if (FHighlighter) FHighlighter->RemoveFreeNotification(this);
  FHighlighter = Value;
  if (Value) Value->FreeNotification(this);
  Apply();
}

void TSynEdit::SetReadOnly(bool Value) {
  FReadOnly = Value;
  Apply();
}

void TSynEdit::SetWordWrap(bool Value) {
  FWordWrap = Value;
  Apply();
}

void TSynEdit::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FHighlighter) {
    FHighlighter = nullptr;
    Apply();
  }
}

void TSynEdit::SetOptions(TSynEditorOptions Value) {
  FOptions = Value;
  Apply();
}
void TSynEdit::SetTabWidth(int Value) {
  FTabWidth = Value;
  Apply();
}
void TSynEdit::SetWantTabs(bool Value) { FWantTabs = Value; }
void TSynEdit::SetMaxScrollWidth(int Value) {
  FMaxScrollWidth = Value;
  Apply();
}
void TSynEdit::SetBorderSingle(bool Value) {
  FBorderSingle = Value;
  Apply();
}
void TSynEdit::SetGutter(const TSynGutter& Value) {
  FGutter = Value;
  Apply();
}

int TSynEdit::WMGetDlgCode() { return DLGC_WANTARROWS | DLGC_WANTCHARS | (FWantTabs ? DLGC_WANTTAB : 0); }

void TSynEdit::CMColorChanged() {
  TWinControl::CMColorChanged();
  Apply();
}

void TSynEdit::CMFontChanged() {
  TWinControl::CMFontChanged();
  Apply();
}

TColor TSynEdit::ShownColor(TTokenKind Kind) const {
  if (!FImpl->Lexer) return clNone;
  if (dynamic_cast<TSynSQLSyn*>(FHighlighter)) {
    static constexpr int styles[] = {QsciLexerSQL::Comment, QsciLexerSQL::Keyword, QsciLexerSQL::Number,
                                     QsciLexerSQL::Number, QsciLexerSQL::SingleQuotedString};
    return FromQColor(FImpl->Lexer->color(styles[Kind]));
  }
  if (dynamic_cast<TSynCppSyn*>(FHighlighter)) {
    static constexpr int styles[] = {QsciLexerCPP::Comment, QsciLexerCPP::Keyword, QsciLexerCPP::Number,
                                     QsciLexerCPP::PreProcessor, QsciLexerCPP::DoubleQuotedString};
    return FromQColor(FImpl->Lexer->color(styles[Kind]));
  }
  static constexpr int styles[] = {QsciLexerPascal::Comment, QsciLexerPascal::Keyword, QsciLexerPascal::Number,
                                   QsciLexerPascal::HexNumber, QsciLexerPascal::SingleQuotedString};
  return FromQColor(FImpl->Lexer->color(styles[Kind]));
}

void TSynEdit::CreateWnd() {
  TWinControl::CreateWnd();
  if (FImpl->Editor) return;
  auto* e = new QsciScintilla(WidgetOf(this));
  FImpl->Editor = e;
  FLoading = true;
  e->setText(QString::fromStdString(FText));
  FLoading = false;
  e->setGeometry(0, 0, ClientWidth(), ClientHeight());
  e->show();
  WidgetOf(this)->setFocusProxy(e);
  e->installEventFilter(new TSynKeyFilter(this, e));
  QObject::connect(e, &QsciScintilla::textChanged, e, [this] {
    if (!FLoading && OnChange) OnChange(this);
  });
  QObject::connect(e, &QsciScintilla::userListActivated, e, [this](int, const QString& Chosen) {
    const int index = static_cast<int>(FImpl->UserList.indexOf(Chosen));
    if (index >= 0 && OnUserListChoice) OnUserListChoice(index);
  });
  QObject::connect(e, &QsciScintilla::cursorPositionChanged, e, [this](int, int) {
    if (OnStatusChange) OnStatusChange(this);
  });
  Apply();
}

void TSynEdit::DestroyWnd() {
  if (FImpl->Editor) FText = FImpl->Editor->text().toStdString();
  // The editor and its lexer are children of the window that goes.
  FImpl->Editor = nullptr;
  FImpl->Lexer = nullptr;
  TWinControl::DestroyWnd();
}

void TSynEdit::BoundsChanged(bool Resized) {
  TWinControl::BoundsChanged(Resized);
  if (FImpl->Editor) FImpl->Editor->setGeometry(0, 0, ClientWidth(), ClientHeight());
}

void TSynEdit::Apply() {
  QsciScintilla* e = FImpl->Editor;
  if (!e) return;
  const QFont font = EditorFont(Font());
  const bool sql = dynamic_cast<TSynSQLSyn*>(FHighlighter) != nullptr;
  const bool cpp = dynamic_cast<TSynCppSyn*>(FHighlighter) != nullptr;
  if (FImpl->Lexer && (sql != (dynamic_cast<QsciLexerSQL*>(FImpl->Lexer) != nullptr) ||
                       cpp != (dynamic_cast<QsciLexerCPP*>(FImpl->Lexer) != nullptr))) {
    e->setLexer(nullptr);
    delete FImpl->Lexer;
    FImpl->Lexer = nullptr;
  }
  if (FHighlighter) {
    if (!FImpl->Lexer)
      FImpl->Lexer = sql ? static_cast<QsciLexer*>(new QsciLexerSQL(e))
                         : cpp ? static_cast<QsciLexer*>(new QsciLexerCPP(e)) : new QsciLexerPascal(e);
    QsciLexer* l = FImpl->Lexer;
    l->setDefaultFont(font);
    l->setFont(font);
    l->setDefaultPaper(ToQColor(Color()));
    l->setPaper(ToQColor(Color()));
    const TSynCustomHighlighter& h = *FHighlighter;
    if (cpp) {
      SetStyleColor(l, h.CommentAttri,
                    {QsciLexerCPP::Comment, QsciLexerCPP::CommentLine, QsciLexerCPP::CommentDoc,
                     QsciLexerCPP::CommentLineDoc});
      SetStyleColor(l, h.KeyAttri, {QsciLexerCPP::Keyword, QsciLexerCPP::KeywordSet2});
      SetStyleColor(l, h.NumberAttri, {QsciLexerCPP::Number});
      SetStyleColor(l, h.StringAttri,
                    {QsciLexerCPP::DoubleQuotedString, QsciLexerCPP::SingleQuotedString, QsciLexerCPP::RawString});
      SetStyleColor(l, h.HexAttri, {QsciLexerCPP::PreProcessor});
    } else if (sql) {
      SetStyleColor(l, h.CommentAttri, {QsciLexerSQL::Comment, QsciLexerSQL::CommentLine, QsciLexerSQL::CommentLineHash});
      SetStyleColor(l, h.KeyAttri, {QsciLexerSQL::Keyword});
      SetStyleColor(l, h.NumberAttri, {QsciLexerSQL::Number});
      SetStyleColor(l, h.StringAttri, {QsciLexerSQL::SingleQuotedString, QsciLexerSQL::DoubleQuotedString});
    } else {
      SetStyleColor(l, h.CommentAttri,
                    {QsciLexerPascal::Comment, QsciLexerPascal::CommentParenthesis, QsciLexerPascal::CommentLine});
      SetStyleColor(l, h.KeyAttri, {QsciLexerPascal::Keyword});
      SetStyleColor(l, h.NumberAttri, {QsciLexerPascal::Number});
      SetStyleColor(l, h.HexAttri, {QsciLexerPascal::HexNumber});
      SetStyleColor(l, h.StringAttri,
                    {QsciLexerPascal::SingleQuotedString, QsciLexerPascal::UnclosedString, QsciLexerPascal::Character});
    }
    if (e->lexer() != l) e->setLexer(l);
  } else {
    e->setLexer(nullptr);
    e->setFont(font);
    e->setPaper(ToQColor(Color()));
  }
  e->setAutoIndent(FOptions.Contains(eoAutoIndent));
  e->setTabIndents(FOptions.Contains(eoTabIndent));
  e->setBackspaceUnindents(FOptions.Contains(eoSmartTabDelete));
  e->setIndentationsUseTabs(false);
  e->setTabWidth(FTabWidth);
  // Past the line end the caret moves into virtual space.
  e->SendScintilla(QsciScintillaBase::SCI_SETVIRTUALSPACEOPTIONS,
                   FOptions.Contains(eoScrollPastEol) ? QsciScintillaBase::SCVS_USERACCESSIBLE
                                                      : QsciScintillaBase::SCVS_NONE);
  const int charWidth = QFontMetrics(font).horizontalAdvance(QLatin1Char('0'));
  e->SendScintilla(QsciScintillaBase::SCI_SETSCROLLWIDTH, static_cast<unsigned long>(FMaxScrollWidth * charWidth));
  e->SendScintilla(QsciScintillaBase::SCI_SETSCROLLWIDTHTRACKING, !FOptions.Contains(eoHideShowScrollbars));
  const Qt::ScrollBarPolicy bars =
      FOptions.Contains(eoHideShowScrollbars) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOn;
  e->setHorizontalScrollBarPolicy(bars);
  e->setVerticalScrollBarPolicy(bars);
  e->setFrameShape(FBorderSingle ? QFrame::StyledPanel : QFrame::NoFrame);
  e->setReadOnly(FReadOnly);
  e->setWrapMode(FWordWrap ? QsciScintilla::WrapWord : QsciScintilla::WrapNone);
  e->setCaretForegroundColor(ToQColor(Font().Color()));
  // The gutter.
  TFont gutterFont;
  gutterFont.SetName(FGutter.FontName);
  gutterFont.SetSize(FGutter.FontSize);
  const QFont gf = EditorFont(gutterFont);
  e->setMarginsBackgroundColor(ToQColor(FGutter.Color));
  e->setMarginsForegroundColor(ToQColor(FGutter.FontColor));
  e->setMarginsFont(gf);
  e->setMarginLineNumbers(0, FGutter.ShowLineNumbers);
  e->setMarginWidth(0, FGutter.ShowLineNumbers ? QString(FGutter.DigitCount, QLatin1Char('0')) + "0" : QString());
  e->setMarginWidth(1, 0);
}
