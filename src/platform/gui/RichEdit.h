// The rich edit: a memo whose characters carry a font (name, size, style,
// colour, background) and whose paragraphs carry an alignment and a bullet;
// its lines load and save as RTF (RichText.h) unless PlainText.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/gui/RichText.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Classes.h"

class TCustomRichEdit;

// The format of the selection (read: of its first character; written: to
// every selected character, or to the next typed ones when nothing is
// selected). DefAttributes: the format of the whole text.
class TTextAttributes {
public:
  TTextAttributes(TCustomRichEdit* edit, bool selection) : FEdit(edit), FSelection(selection) {}
  std::string Name() const { return Get().Name; }
  void SetName(const std::string& value);
  int Size() const { return Get().Size; }
  void SetSize(int value);
  // Pixel height at the screen's resolution (negative: character height).
  int Height() const;
  void SetHeight(int value);
  TFontStyles Style() const { return Get().Style; }
  void SetStyle(TFontStyles value);
  TColor Color() const { return Get().Color; }
  void SetColor(TColor value);
  // Takes name, size, style and colour of a font.
  void Assign(const TFont& font);

private:
  friend class TCustomRichEdit;
  TCharFormat Get() const;
  void Change(const std::function<void(TCharFormat&)>& edit);
  TCustomRichEdit* FEdit;
  bool FSelection;
};

// The alignment and bullet of the paragraphs of the selection (read: of
// the first one).
class TParaAttributes {
public:
  explicit TParaAttributes(TCustomRichEdit* edit) : FEdit(edit) {}
  TAlignment Alignment() const;
  void SetAlignment(TAlignment value);
  TNumberingStyle Numbering() const;
  void SetNumbering(TNumberingStyle value);

private:
  TParaFormat Get() const;
  void Change(const std::function<void(TParaFormat&)>& edit);
  TCustomRichEdit* FEdit;
};

// The character-format messages on the selection (SCF_SELECTION) or the
// whole text (SCF_ALL); LParam points at a TCharFormat2. Reading answers
// the format of the selection's first character; dwMask says which
// members apply.
enum : uint32_t { EM_GETCHARFORMAT = 0x043A, EM_SETCHARFORMAT = 0x0444 };
enum : uint32_t { SCF_DEFAULT = 0, SCF_SELECTION = 1, SCF_ALL = 4 };
enum : uint32_t {
  CFM_BOLD = 0x1,
  CFM_ITALIC = 0x2,
  CFM_UNDERLINE = 0x4,
  CFM_STRIKEOUT = 0x8,
  CFM_SIZE = 0x80000000u,
  CFM_COLOR = 0x40000000u,
  CFM_FACE = 0x20000000u,
  CFM_BACKCOLOR = 0x04000000u
};
enum : uint32_t {
  CFE_BOLD = 0x1,
  CFE_ITALIC = 0x2,
  CFE_UNDERLINE = 0x4,
  CFE_STRIKEOUT = 0x8,
  CFE_AUTOCOLOR = 0x40000000u,
  CFE_AUTOBACKCOLOR = 0x04000000u
};
struct TCharFormat2 {
  uint32_t dwMask = 0, dwEffects = 0;
  int yHeight = 0;  // twips
  uint32_t crTextColor = 0, crBackColor = 0;
  std::string szFaceName;
};

// The lines of a rich edit; its stream and file forms read and write RTF
// unless the edit is in PlainText mode.
class TRichEditStrings : public TMemoStrings {
public:
  explicit TRichEditStrings(TCustomRichEdit* edit);
  void LoadFromStream(TStream& Stream);
  void SaveToStream(TStream& Stream) const;
  void LoadFromFile(const std::string& FileName);
  void SaveToFile(const std::string& FileName) const;

private:
  TCustomRichEdit* FEdit;
};

class TCustomRichEdit : public TCustomMemo {
  TAV_PERSISTENT(TCustomRichEdit)
public:
  explicit TCustomRichEdit(TComponent* AOwner);
  ~TCustomRichEdit() override;
  // Lines: LoadFromStream/SaveToStream (and the file forms) read and
  // write RTF unless PlainText.
  TRichEditStrings& Lines() { return *FRichLines; }
  bool PlainText() const { return FPlainText; }
  void SetPlainText(bool value) { FPlainText = value; }
  TTextAttributes& SelAttributes() { return FSelAttributes; }
  TTextAttributes& DefAttributes() { return FDefAttributes; }
  TParaAttributes& Paragraph() { return FParagraph; }

  // The content as RTF, and replaced by an RTF text (what it cannot read
  // is left out; a text that is not RTF is taken as plain text).
  std::string RtfText() const;
  void SetRtfText(const std::string& rtf);
  // The format of the character at a position (of the last one at the end).
  TCharFormat FormatAt(int pos) const;
  // The format of the paragraph that holds a position.
  TParaFormat ParagraphAt(int pos) const;

  TNotifyEvent OnSelectionChange;

  void WndProc(TMessage& Message) override;
  void PaintWindow(TCanvas& Canvas) override;

protected:
  int SpanWidth(int start, int count) const override;
  int LineHeight() const override;
  int LineIndent(int start, int length) const override;
  void TextReplaced(int start, int removed, int inserted) override;
  void SelChange() override;
  void CMFontChanged() override;

private:
  friend class TTextAttributes;
  friend class TParaAttributes;
  friend class TRichEditStrings;
  void ApplyFormat(int start, int count, const std::function<void(TCharFormat&)>& edit);
  int ParagraphOf(int pos) const;
  void SetContent(const TRichText& text);

  std::vector<TCharFormat> FFormats;  // one per character of the text
  std::vector<TParaFormat> FParas;    // one per paragraph
  TCharFormat FDefault, FInsert;
  bool FInsertSet = false;
  bool FPlainText = false;
  TTextAttributes FSelAttributes, FDefAttributes;
  TParaAttributes FParagraph;
  std::unique_ptr<TRichEditStrings> FRichLines;
  int FLastSelStart = 0, FLastSelLength = 0;
  mutable int FLineHeight = 0;  // 0: to measure
};

class TRichEdit : public TCustomRichEdit {
  TAV_PERSISTENT(TRichEdit)
public:
  explicit TRichEdit(TComponent* AOwner) : TCustomRichEdit(AOwner) {}
};
