// The source editor: a multi-line code editor with a syntax highlighter,
// a gutter with line numbers and the editing options of the source-editor
// package the system was written with, over QScintilla.
#pragma once

#include <memory>
#include <functional>
#include <string>
#include <vector>

#include "platform/gui/Controls.h"

enum TSynEditorOption {
  eoAutoIndent,
  eoDragDropEditing,
  eoGroupUndo,
  eoHideShowScrollbars,
  eoScrollHintFollows,
  eoScrollPastEol,
  eoShowScrollHint,
  eoSmartTabDelete,
  eoTabIndent,
  eoTrimTrailingSpaces
};
using TSynEditorOptions = TSmallSet<TSynEditorOption>;

// The look of one kind of token.
struct TSynHighlighterAttributes {
  TColor Foreground = clNone;
  TColor Background = clNone;
  TFontStyles Style = 0;
};

// A highlighter: the look of each kind of token of its language.
class TSynCustomHighlighter : public TComponent {
  TAV_PERSISTENT(TSynCustomHighlighter)
public:
  explicit TSynCustomHighlighter(TComponent* AOwner) : TComponent(AOwner) {}
  TSynHighlighterAttributes CommentAttri, KeyAttri, NumberAttri, FloatAttri, HexAttri, StringAttri;
};

// The highlighter of Pascal-like text (the script language's syntax).
class TSynPasSyn : public TSynCustomHighlighter {
  TAV_PERSISTENT(TSynPasSyn)
public:
  explicit TSynPasSyn(TComponent* AOwner) : TSynCustomHighlighter(AOwner) {}
};

// The highlighter of C++ text (the code of the dictionary's code objects).
class TSynCppSyn : public TSynCustomHighlighter {
  TAV_PERSISTENT(TSynCppSyn)
public:
  explicit TSynCppSyn(TComponent* AOwner) : TSynCustomHighlighter(AOwner) {}
};

// The highlighter of SQL text.
class TSynSQLSyn : public TSynCustomHighlighter {
  TAV_PERSISTENT(TSynSQLSyn)
public:
  explicit TSynSQLSyn(TComponent* AOwner) : TSynCustomHighlighter(AOwner) {}
};

struct TSynGutter {
  TColor Color = clBtnFace;
  int DigitCount = 4;
  bool ShowLineNumbers = false;
  std::string FontName = "Terminal";
  int FontSize = 8;
  TColor FontColor = clWindowText;
};

struct TSynEditImpl;

class TSynEdit : public TWinControl {
  TAV_PERSISTENT(TSynEdit)
public:
  explicit TSynEdit(TComponent* AOwner);
  ~TSynEdit() override;

  // The text, lines ending in LF; with eoTrimTrailingSpaces the lines come
  // back without their trailing blanks.
  std::string GetText() const override;
  void SetTextBuf(const std::string& Value) override;
  int LineCount() const;

  // Not owned; cleared when it is freed.
  TSynCustomHighlighter* Highlighter() const { return FHighlighter; }
  void SetHighlighter(TSynCustomHighlighter* Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  // Long lines are cut at the editor's width (no horizontal scrolling).
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  TSynEditorOptions Options() const { return FOptions; }
  void SetOptions(TSynEditorOptions Value);
  int TabWidth() const { return FTabWidth; }
  void SetTabWidth(int Value);
  bool WantTabs() const { return FWantTabs; }
  void SetWantTabs(bool Value);
  // In characters.
  int MaxScrollWidth() const { return FMaxScrollWidth; }
  void SetMaxScrollWidth(int Value);
  bool BorderSingle() const { return FBorderSingle; }
  void SetBorderSingle(bool Value);
  const TSynGutter& Gutter() const { return FGutter; }
  void SetGutter(const TSynGutter& Value);
  // The colour a highlighter style is drawn in by the editor (tests, the
  // look shown): comment, keyword, number, hex number, string.
  enum TTokenKind { tkComment, tkKey, tkNumber, tkHex, tkString };
  TColor ShownColor(TTokenKind Kind) const;

  // The caret, 1-based line and column (characters); the selection as
  // byte offsets in the UTF-8 text (start = end: none).
  int CaretY() const;
  int CaretX() const;
  void SetCaretXY(int X, int Y);
  int SelStart() const;
  int SelEnd() const;
  void SetSelection(int Start, int End);
  // The first line shown (1-based) and how many lines the window shows.
  int TopLine() const;
  void SetTopLine(int Line);
  int LinesInWindow() const;
  // Replaces the selection (or inserts at the caret) as the user types.
  void InsertAtCaret(const std::string& Text);
  // The identifier under the caret.
  std::string WordAtCaret() const;
  // Shows a list of choices at the caret (completion); OnUserListChoice
  // gets the index of the chosen one.
  void ShowUserList(const std::vector<std::string>& Items);
  std::function<void(int Index)> OnUserListChoice;
  // A change of the text made by the user (not by SetTextBuf).
  TNotifyEvent OnChange;
  // The caret or the selection moved.
  TNotifyEvent OnStatusChange;
  // The horizontal scroll position in pixels.
  int LeftScroll() const;
  void SetLeftScroll(int Pixels);

  int WMGetDlgCode() override;
  void CMColorChanged() override;
  void CMFontChanged() override;

protected:
  void CreateWnd() override;
  void DestroyWnd() override;
  void BoundsChanged(bool Resized) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  void Apply();

  std::unique_ptr<TSynEditImpl> FImpl;
  TSynCustomHighlighter* FHighlighter = nullptr;
  bool FReadOnly = false;
  bool FWordWrap = false;
  TSynEditorOptions FOptions;
  int FTabWidth = 8;
  bool FWantTabs = false;
  int FMaxScrollWidth = 1024;
  bool FBorderSingle = true;
  TSynGutter FGutter;
  std::string FText;
  bool FLoading = false;
  int FCaretX = 1, FCaretY = 1, FSelStart = 0, FSelEnd = 0, FTopLine = 1;
};
