#include "platform/gui/RichEdit.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <map>

#include "platform/gui/ControlsQt.h"
#include "platform/gui/TextUtil.h"
#include "platform/gui/TypInfo.h"
#include "platform/rtl/SysUtils.h"

namespace {

QFont FontOf(const TCharFormat& f) {
  TFont font;
  font.SetName(f.Name);
  font.SetSize(f.Size);
  font.SetStyle(f.Style);
  return ToQFont(font);
}

// The room a bullet paragraph keeps at its left for its sign.
constexpr int kBulletIndent = 18;

}  // namespace

// ---- attributes ---------------------------------------------------------------

TCharFormat TTextAttributes::Get() const {
  if (!FSelection) return FEdit->FDefault;
  if (FEdit->SelLength() == 0) return FEdit->FInsertSet ? FEdit->FInsert : FEdit->FormatAt(FEdit->SelStart() - 1);
  return FEdit->FormatAt(FEdit->SelStart());
}

void TTextAttributes::Change(const std::function<void(TCharFormat&)>& edit) {
  if (!FSelection) {
    edit(FEdit->FDefault);
    FEdit->ApplyFormat(0, static_cast<int>(FEdit->FFormats.size()), edit);
    return;
  }
  if (FEdit->SelLength() > 0) {
    FEdit->ApplyFormat(FEdit->SelStart(), FEdit->SelLength(), edit);
    return;
  }
  TCharFormat f = Get();
  edit(f);
  FEdit->FInsert = f;
  FEdit->FInsertSet = true;
}

void TTextAttributes::SetName(const std::string& value) {
  Change([&](TCharFormat& f) { f.Name = value; });
}
void TTextAttributes::SetSize(int value) {
  if (value <= 0) return;
  Change([&](TCharFormat& f) { f.Size = value; });
}
int TTextAttributes::Height() const { return -(Size() * ScreenPixelsPerInch + 36) / 72; }
void TTextAttributes::SetHeight(int value) {
  SetSize((std::abs(value) * 72 + ScreenPixelsPerInch / 2) / ScreenPixelsPerInch);
}
void TTextAttributes::SetStyle(TFontStyles value) {
  Change([&](TCharFormat& f) { f.Style = value; });
}
void TTextAttributes::SetColor(TColor value) {
  Change([&](TCharFormat& f) { f.Color = value; });
}
void TTextAttributes::Assign(const TFont& font) {
  Change([&](TCharFormat& f) {
    f.Name = font.Name();
    f.Size = font.Size();
    f.Style = font.Style();
    f.Color = font.Color();
  });
}

TParaFormat TParaAttributes::Get() const { return FEdit->ParagraphAt(FEdit->SelStart()); }

void TParaAttributes::Change(const std::function<void(TParaFormat&)>& edit) {
  int first = FEdit->ParagraphOf(FEdit->SelStart());
  int last = FEdit->ParagraphOf(FEdit->SelStart() + FEdit->SelLength());
  bool changed = false;
  for (int p = first; p <= last && p < static_cast<int>(FEdit->FParas.size()); ++p) {
    TParaFormat& pf = FEdit->FParas[static_cast<size_t>(p)];
    TParaFormat before = pf;
    edit(pf);
    changed = changed || !(before == pf);
  }
  if (!changed) return;
  FEdit->FLineHeight = 0;
  FEdit->Invalidate();
  FEdit->Change();
}

TAlignment TParaAttributes::Alignment() const { return Get().Alignment; }
void TParaAttributes::SetAlignment(TAlignment value) {
  Change([&](TParaFormat& pf) { pf.Alignment = value; });
}
TNumberingStyle TParaAttributes::Numbering() const { return Get().Numbering; }
void TParaAttributes::SetNumbering(TNumberingStyle value) {
  Change([&](TParaFormat& pf) { pf.Numbering = value; });
}

// ---- lines --------------------------------------------------------------------

TRichEditStrings::TRichEditStrings(TCustomRichEdit* edit) : TMemoStrings(edit), FEdit(edit) {}

void TRichEditStrings::LoadFromStream(TStream& Stream) {
  if (FEdit->PlainText()) {
    TMemoStrings::LoadFromStream(Stream);
    return;
  }
  int64_t size = Stream.Size() - Stream.Position();
  std::string data(static_cast<size_t>(std::max<int64_t>(size, 0)), '\0');
  data.resize(static_cast<size_t>(Stream.Read(data.data(), static_cast<int64_t>(data.size()))));
  if (data.rfind("{\\rtf", 0) != 0 && !IsValidUtf8(data)) data = Win1252ToUtf8(data);
  FEdit->SetRtfText(data);
}

void TRichEditStrings::SaveToStream(TStream& Stream) const {
  if (FEdit->PlainText()) {
    TMemoStrings::SaveToStream(Stream);
    return;
  }
  std::string rtf = FEdit->RtfText();
  Stream.WriteBuffer(rtf.data(), static_cast<int64_t>(rtf.size()));
}

void TRichEditStrings::LoadFromFile(const std::string& FileName) {
  TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(file);
}
void TRichEditStrings::SaveToFile(const std::string& FileName) const {
  TFileStream file(FileName, fmCreate);
  SaveToStream(file);
}

// ---- TCustomRichEdit ----------------------------------------------------------

TAV_DEFINE_COMPONENT(TCustomRichEdit, TCustomMemo, m) {
  m.Boolean("PlainText", &TCustomRichEdit::PlainText, &TCustomRichEdit::SetPlainText).Default(0);
  m.Event("OnSelectionChange", &TCustomRichEdit::OnSelectionChange);
}
TAV_DEFINE_COMPONENT(TRichEdit, TCustomRichEdit, m) {}

TCustomRichEdit::TCustomRichEdit(TComponent* AOwner)
    : TCustomMemo(AOwner),
      FSelAttributes(this, true),
      FDefAttributes(this, false),
      FParagraph(this),
      FRichLines(std::make_unique<TRichEditStrings>(this)) {
  FParas.emplace_back();
  FDefault.Name = Font().Name();
  FDefault.Size = Font().Size();
  FDefault.Color = Font().Color();
}

TCustomRichEdit::~TCustomRichEdit() = default;

void TCustomRichEdit::CMFontChanged() {
  TCustomMemo::CMFontChanged();
  FDefault.Name = Font().Name();
  FDefault.Size = Font().Size();
  FDefault.Style = Font().Style();
  FDefault.Color = Font().Color();
  FLineHeight = 0;
}

TCharFormat TCustomRichEdit::FormatAt(int pos) const {
  if (FFormats.empty()) return FDefault;
  return FFormats[static_cast<size_t>(std::clamp(pos, 0, static_cast<int>(FFormats.size()) - 1))];
}

TParaFormat TCustomRichEdit::ParagraphAt(int pos) const {
  size_t p = static_cast<size_t>(ParagraphOf(pos));
  return p < FParas.size() ? FParas[p] : TParaFormat{};
}

int TCustomRichEdit::ParagraphOf(int pos) const {
  const std::u32string& s = Chars();
  int p = 0;
  for (int i = 0; i + 1 < static_cast<int>(s.size()) && i < pos; ++i)
    if (s[static_cast<size_t>(i)] == U'\r' && s[static_cast<size_t>(i) + 1] == U'\n') ++p;
  return p;
}

void TCustomRichEdit::TextReplaced(int start, int removed, int inserted) {
  TCharFormat f = FInsertSet ? FInsert : start > 0 ? FormatAt(start - 1) : FormatAt(start + removed);
  if (FFormats.empty() && !FInsertSet) f = FDefault;
  auto at = FFormats.begin() + std::min<size_t>(static_cast<size_t>(start), FFormats.size());
  auto end = FFormats.begin() + std::min<size_t>(static_cast<size_t>(start + removed), FFormats.size());
  at = FFormats.erase(at, end);
  FFormats.insert(at, static_cast<size_t>(inserted), f);
  FFormats.resize(Chars().size(), f);
  // Paragraphs: breaks removed join into the first paragraph, breaks
  // inserted split it (the new ones take its format).
  size_t paragraphs = 1;
  const std::u32string& s = Chars();
  for (size_t i = 0; i + 1 < s.size(); ++i)
    if (s[i] == U'\r' && s[i + 1] == U'\n') ++paragraphs;
  size_t p0 = static_cast<size_t>(ParagraphOf(start));
  if (FParas.empty()) FParas.emplace_back();
  p0 = std::min(p0, FParas.size() - 1);
  while (FParas.size() > paragraphs) {
    size_t idx = std::min(p0 + 1, FParas.size() - 1);
    FParas.erase(FParas.begin() + static_cast<std::ptrdiff_t>(idx));
  }
  while (FParas.size() < paragraphs) FParas.insert(FParas.begin() + static_cast<std::ptrdiff_t>(p0) + 1, FParas[p0]);
  FLineHeight = 0;
}

void TCustomRichEdit::SelChange() {
  FInsertSet = false;
  if (SelStart() == FLastSelStart && SelLength() == FLastSelLength) return;
  FLastSelStart = SelStart();
  FLastSelLength = SelLength();
  if (OnSelectionChange) OnSelectionChange(this);
}

void TCustomRichEdit::ApplyFormat(int start, int count, const std::function<void(TCharFormat&)>& edit) {
  bool changed = false;
  for (int i = start; i < start + count && i < static_cast<int>(FFormats.size()); ++i) {
    TCharFormat before = FFormats[static_cast<size_t>(i)];
    edit(FFormats[static_cast<size_t>(i)]);
    changed = changed || !(before == FFormats[static_cast<size_t>(i)]);
  }
  FLineHeight = 0;
  if (!changed) return;
  Invalidate();
  Change();
}

int TCustomRichEdit::SpanWidth(int start, int count) const {
  EnsureQtApplication();
  const std::u32string& s = Chars();
  int width = 0;
  int i = start, end = std::min(start + count, static_cast<int>(s.size()));
  while (i < end) {
    int j = i;
    const TCharFormat& f = FFormats[static_cast<size_t>(i)];
    while (j < end && FFormats[static_cast<size_t>(j)] == f) ++j;
    std::u32string run = s.substr(static_cast<size_t>(i), static_cast<size_t>(j - i));
    for (char32_t& c : run)
      if (c == U'\t') c = U' ';
    width += QFontMetrics(FontOf(f)).horizontalAdvance(QS(run));
    i = j;
  }
  return width;
}

int TCustomRichEdit::LineHeight() const {
  if (FLineHeight > 0) return FLineHeight;
  EnsureQtApplication();
  int h = QFontMetrics(FontOf(FDefault)).height();
  std::vector<TCharFormat> seen;
  for (const TCharFormat& f : FFormats)
    if (std::find(seen.begin(), seen.end(), f) == seen.end()) {
      seen.push_back(f);
      h = std::max(h, QFontMetrics(FontOf(f)).height());
    }
  FLineHeight = h;
  return h;
}

int TCustomRichEdit::LineIndent(int start, int length) const {
  TParaFormat pf = ParagraphAt(start);
  int bullet = pf.Numbering == nsBullet ? kBulletIndent : 0;
  if (pf.Alignment == taLeftJustify) return bullet;
  int free = TextArea().Width() - 2 - bullet - SpanWidth(start, length);
  if (free <= 0) return bullet;
  return bullet + (pf.Alignment == taCenter ? free / 2 : free);
}

void TCustomRichEdit::PaintWindow(TCanvas& Canvas) {
  QPainter* p = Canvas.Painter() ? Canvas.Painter()->Painter : nullptr;
  if (!p) return;
  TRect area = TextArea();
  p->save();
  p->setClipRect(ToQRect(area));
  int h = LineHeight();
  const std::u32string& s = Chars();
  int selS = SelStart(), selE = SelStart() + SelLength();
  bool showSel = SelLength() > 0 && (Focused() || !HideSelection());
  std::vector<TLine> lines = LayoutLines();
  for (size_t li = static_cast<size_t>(ScrollY()); li < lines.size(); ++li) {
    int y = area.Top + 1 + (static_cast<int>(li) - ScrollY()) * h;
    if (y > area.Bottom) break;
    const TLine& l = lines[li];
    int x = area.Left - ScrollX() + LineIndent(l.Start, l.Length);
    bool paragraphStart = l.Start == 0 || (l.Start >= 2 && s[static_cast<size_t>(l.Start) - 2] == U'\r' &&
                                           s[static_cast<size_t>(l.Start) - 1] == U'\n');
    if (paragraphStart && ParagraphAt(l.Start).Numbering == nsBullet) {
      TCharFormat sign = FormatAt(l.Start);
      sign.Style = StyleWith(StyleWith(sign.Style, fsUnderline, false), fsStrikeOut, false);
      QFont font = FontOf(sign);
      p->setFont(font);
      p->setPen(ToQColor(Enabled() ? FormatAt(l.Start).Color : clGrayText));
      p->drawText(x - kBulletIndent + 4, y + h - QFontMetrics(font).descent(), QString(QChar(0x2022)));
    }
    int i = l.Start, end = l.Start + l.Length;
    while (i < end) {
      int j = i;
      const TCharFormat& f = FFormats[static_cast<size_t>(i)];
      bool sel = showSel && i >= selS && i < selE;
      while (j < end && FFormats[static_cast<size_t>(j)] == f && (showSel && j >= selS && j < selE) == sel) ++j;
      std::u32string run = s.substr(static_cast<size_t>(i), static_cast<size_t>(j - i));
      for (char32_t& c : run)
        if (c == U'\t') c = U' ';
      QFont font = FontOf(f);
      QFontMetrics fm(font);
      int w = fm.horizontalAdvance(QS(run));
      TColor back = sel ? clHighlight : f.BackColor;
      if (back != clNone) p->fillRect(QRect(x, y, w, h), ToQColor(back));
      p->setFont(font);
      p->setPen(ToQColor(!Enabled() ? clGrayText : sel ? clHighlightText : f.Color));
      p->drawText(x, y + h - fm.descent(), QS(run));
      x += w;
      i = j;
    }
  }
  if (Focused() && CaretShown()) {
    int line = LineOf(CaretPos());
    int y = area.Top + 1 + (line - ScrollY()) * h;
    int x = area.Left - ScrollX() + XOf(CaretPos());
    p->fillRect(QRect(x, y, 1, h), ToQColor(Font().Color()));
  }
  p->restore();
}

void TCustomRichEdit::SetContent(const TRichText& text) {
  const std::u32string& chars = text.Chars;
  SetChars(chars, false);
  FFormats = text.Formats;
  FFormats.resize(chars.size(), FDefault);
  FParas = text.Paragraphs;
  size_t paragraphs = 1;
  for (size_t i = 0; i + 1 < chars.size(); ++i)
    if (chars[i] == U'\r' && chars[i + 1] == U'\n') ++paragraphs;
  FParas.resize(paragraphs);
  FLineHeight = 0;
  Invalidate();
}

std::string TCustomRichEdit::RtfText() const {
  return WriteRtf(TRichText{Chars(), FFormats, FParas}, FDefault);
}

void TCustomRichEdit::SetRtfText(const std::string& rtf) {
  if (rtf.rfind("{\\rtf", 0) != 0) {
    SetText(rtf);
    FFormats.assign(Chars().size(), FDefault);
    FParas.assign(FParas.size(), TParaFormat{});
    Invalidate();
    return;
  }
  SetContent(ReadRtf(rtf, FDefault));
}

void TCustomRichEdit::WndProc(TMessage& Message) {
  if (Message.Msg == EM_GETCHARFORMAT || Message.Msg == EM_SETCHARFORMAT) {
    auto* cf = reinterpret_cast<TCharFormat2*>(Message.LParam);
    if (!cf) return;
    bool all = Message.WParam & SCF_ALL;
    if (Message.Msg == EM_GETCHARFORMAT) {
      TCharFormat f = (Message.WParam & SCF_SELECTION) ? SelAttributes().Get() : FDefault;
      cf->dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_SIZE | CFM_COLOR | CFM_FACE | CFM_BACKCOLOR;
      cf->dwEffects = (StyleHas(f.Style, fsBold) ? CFE_BOLD : 0u) | (StyleHas(f.Style, fsItalic) ? CFE_ITALIC : 0u) |
                      (StyleHas(f.Style, fsUnderline) ? CFE_UNDERLINE : 0u) | (StyleHas(f.Style, fsStrikeOut) ? CFE_STRIKEOUT : 0u) |
                      (f.BackColor == clNone ? CFE_AUTOBACKCOLOR : 0u);
      cf->yHeight = f.Size * 20;
      cf->crTextColor = static_cast<uint32_t>(ColorToRGB(f.Color));
      cf->crBackColor = f.BackColor == clNone ? 0 : static_cast<uint32_t>(ColorToRGB(f.BackColor));
      cf->szFaceName = f.Name;
      Message.Result = static_cast<intptr_t>(cf->dwMask);
      return;
    }
    TCharFormat2 in = *cf;
    auto edit = [in](TCharFormat& f) {
      auto flag = [&](uint32_t mask, uint32_t effect, TFontStyle st) {
        if (in.dwMask & mask) f.Style = StyleWith(f.Style, st, in.dwEffects & effect);
      };
      flag(CFM_BOLD, CFE_BOLD, fsBold);
      flag(CFM_ITALIC, CFE_ITALIC, fsItalic);
      flag(CFM_UNDERLINE, CFE_UNDERLINE, fsUnderline);
      flag(CFM_STRIKEOUT, CFE_STRIKEOUT, fsStrikeOut);
      if ((in.dwMask & CFM_SIZE) && in.yHeight > 0) f.Size = (in.yHeight + 10) / 20;
      if (in.dwMask & CFM_COLOR) f.Color = static_cast<TColor>(in.crTextColor);
      if (in.dwMask & CFM_FACE) f.Name = in.szFaceName;
      if (in.dwMask & CFM_BACKCOLOR)
        f.BackColor = (in.dwEffects & CFE_AUTOBACKCOLOR) ? clNone : static_cast<TColor>(in.crBackColor);
    };
    if (all) {
      edit(FDefault);
      ApplyFormat(0, static_cast<int>(FFormats.size()), edit);
    } else if (Message.WParam & SCF_SELECTION) {
      SelAttributes().Change(edit);
    } else {
      edit(FDefault);
    }
    Message.Result = 1;
    return;
  }
  TCustomMemo::WndProc(Message);
}
