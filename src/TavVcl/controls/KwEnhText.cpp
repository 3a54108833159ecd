#include "TavVcl/controls/KwEnhText.h"

#include <cctype>
#include <cmath>

#include "platform/gui/TypInfo.h"
#include "platform/rtl/SysUtils.h"

TAV_DEFINE_COMPONENT(TKwEnhText, TComponent, m) {}

namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' ' && c != '\0'; }

std::string StripLeft(const std::string& s) {
  size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  return s.substr(i);
}

const std::string kBreak = "\r";

struct ColorIdent {
  const char* Name;
  TColor Color;
};
const ColorIdent kColors[] = {
    {"clBlack", clBlack},         {"clMaroon", clMaroon},       {"clGreen", clGreen},
    {"clOlive", clOlive},         {"clNavy", clNavy},           {"clPurple", clPurple},
    {"clTeal", clTeal},           {"clGray", clGray},           {"clSilver", clSilver},
    {"clRed", clRed},             {"clLime", clLime},           {"clYellow", clYellow},
    {"clBlue", clBlue},           {"clFuchsia", clFuchsia},     {"clAqua", clAqua},
    {"clWhite", clWhite},         {"clLtGray", clSilver},       {"clDkGray", clGray},
    {"clWindow", clWindow},       {"clWindowText", clWindowText}, {"clBtnFace", clBtnFace},
    {"clBtnText", clBtnText},     {"clBtnShadow", clBtnShadow}, {"clBtnHighlight", clBtnHighlight},
    {"clHighlight", clHighlight}, {"clHighlightText", clHighlightText}, {"clGrayText", clGrayText},
    {"clInfoBk", clInfoBk},       {"clInfoText", clInfoText},   {"clMenu", clMenu},
    {"clMenuText", clMenuText},
};

}  // namespace

TKwLineInfo* TKwLineInfos::NewItem() {
  FItems.push_back(std::make_unique<TKwLineInfo>());
  return FItems.back().get();
}

TKwEnhText::TKwEnhText(TComponent* AOwner) : TComponent(AOwner) {}
TKwEnhText::~TKwEnhText() { Reset(); }

void TKwEnhText::Assign(const TPersistent* Source) {
  auto* src = dynamic_cast<const TKwEnhText*>(Source);
  if (!src) {
    TComponent::Assign(Source);
    return;
  }
  Reset();
  Alignment = src->Alignment;
  FCharacterExtra = src->FCharacterExtra;
  FLineSpacing = src->FLineSpacing;
  FFormatted = src->FFormatted;
  FHeight = src->FHeight;
  FWidth = src->FWidth;
  FText = src->FText;
  for (int i = 0; i < src->FLines.Count(); ++i) {
    const TKwLineInfo* from = src->FLines.Items(i);
    TKwLineInfo* to = FLines.NewItem();
    to->Width = from->Width;
    to->Height = from->Height;
    to->Words.Assign(from->Words);
    for (int w = 0; w < from->Widths.Count(); ++w) to->Widths.Add(from->Widths[w]);
    to->LastLine = from->LastLine;
  }
}

void TKwEnhText::SetCanvas(TCanvas* Value) {
  if (Value == FCanvas) return;
  FCanvas = Value;
  if (FCanvas) FSavedFont.Assign(&FCanvas->Font());
  Reset();
}
void TKwEnhText::SetCharacterExtra(int Value) {
  if (Value != FCharacterExtra) FCharacterExtra = Value, Reset();
}
void TKwEnhText::SetLineSpacing(int Value) {
  if (Value != FLineSpacing) FLineSpacing = Value, Reset();
}
void TKwEnhText::SetWidth(int Value) {
  if (Value != FWidth) FWidth = Value, Reset();
}
void TKwEnhText::SetHeight(int Value) {
  if (Value != FHeight) FHeight = Value, Reset();
}
void TKwEnhText::SetText(const std::string& Value) {
  if (Value != FText) FText = Value, Reset();
}

void TKwEnhText::Reset() {
  FLines.Clear();
  FFormatted = false;
}

bool TKwEnhText::FontChanged() {
  if (!FCanvas) return false;
  const TFont& f = FCanvas->Font();
  bool same = SameText(f.Name(), FSavedFont.Name()) && f.Color() == FSavedFont.Color() &&
              f.Height() == FSavedFont.Height() && f.Pitch() == FSavedFont.Pitch() &&
              f.Style() == FSavedFont.Style();
  if (same) return false;
  Reset();
  return true;
}

bool TKwEnhText::IsFormated() { return FFormatted && !FontChanged(); }

void TKwEnhText::SetAttribut(const std::string& S, size_t Pos, std::string& Rest) {
  TFont& font = FCanvas->Font();
  size_t i = Pos;
  auto valueEnd = [&](size_t from) {
    size_t e = from;
    while (e < S.size() && S[e] != ';' && S[e] != '}') ++e;
    return e;
  };
  auto setStyle = [&](TFontStyle st, bool on) {
    TFontStyles s = font.Style();
    s = on ? (s | (1u << st)) : (s & ~(1u << st));
    font.SetStyle(static_cast<TFontStyles>(s));
  };
  for (;;) {
    if (i >= S.size()) {
      Rest.clear();
      return;
    }
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(S[i])));
    char next = i + 1 < S.size() ? S[i + 1] : '\0';
    if (letter == 'S' && next == '=') {
      size_t e = valueEnd(i + 2);
      int size = 0;
      if (TryStrToInt(S.substr(i + 2, e - i - 2), size)) font.SetSize(size);
      i = e;
    } else if (letter == 'B' || letter == 'I' || letter == 'U' || letter == 'S') {
      TFontStyle st = letter == 'B' ? fsBold : letter == 'I' ? fsItalic : letter == 'U' ? fsUnderline : fsStrikeOut;
      setStyle(st, next == '+');
      i += 2;
    } else if (letter == 'N' || letter == 'C') {
      size_t from = std::min(i + 2, S.size());
      size_t e = valueEnd(from);
      std::string value = S.substr(from, e - from);
      if (letter == 'N') {
        font.SetName(value);
      } else {
        for (const ColorIdent& c : kColors)
          if (SameText(value, c.Name)) font.SetColor(c.Color);
      }
      i = e;
    } else {
      Rest = S.substr(i);
      return;
    }
    if (i >= S.size()) {
      Rest.clear();
      return;
    }
    if (S[i] == ';') {
      ++i;
      continue;
    }
    Rest = S.substr(S[i] == '}' ? i + 1 : i);
    return;
  }
}

TPoint TKwEnhText::MeasureWord(const std::string& Word) {
  int w = 0, h = 0;
  std::string rest = Word;
  for (;;) {
    size_t brace = rest.find('{');
    TPoint ext = FCanvas->TextExtent(rest.substr(0, brace));
    w += ext.X;
    h = std::max(h, ext.Y);
    if (brace == std::string::npos) break;
    std::string after;
    SetAttribut(rest, brace + 1, after);
    rest = after;
  }
  return {w, h + FLineSpacing};
}

void TKwEnhText::DrawWord(int X, int Bottom, const std::string& Word) {
  int offset = 0;
  std::string rest = Word;
  for (;;) {
    size_t brace = rest.find('{');
    std::string piece = rest.substr(0, brace);
    if (!piece.empty()) FCanvas->TextOut(X + offset, Bottom, piece);
    offset += FCanvas->TextWidth(piece);
    if (brace == std::string::npos) break;
    std::string after;
    SetAttribut(rest, brace + 1, after);
    rest = after;
  }
}

void TKwEnhText::Format() {
  if (!FCanvas) return;
  FSavedFont.Assign(&FCanvas->Font());
  FFormatted = false;
  FLines.Clear();
  if (FWidth <= 0 || FHeight <= 0) return;
  if (FText.empty()) {
    FFormatted = true;
    return;
  }
  // Tokens: words with the blanks before them, and line breaks.
  std::vector<std::string> tokens;
  const std::string& t = FText;
  size_t i = 0;
  while (i < t.size() && IsBlank(t[i])) ++i;
  while (i < t.size() && t[i] != '\0') {
    size_t start = i;
    while (i < t.size() && t[i] == ' ') ++i;
    while (i < t.size() && t[i] != ' ' && t[i] != '\r' && t[i] != '\n' && t[i] != '\0') ++i;
    tokens.push_back(t.substr(start, i - start));
    if (i < t.size() && t[i] == '\r') {
      ++i;
      if (i < t.size() && t[i] == '\n') ++i;
      tokens.push_back(kBreak);
    } else if (i < t.size() && t[i] == '\n') {
      ++i;
      tokens.push_back(kBreak);
    }
  }

  uint32_t oldAlign = FCanvas->SetTextAlign(TA_BOTTOM);
  int oldExtra = FCanvas->SetTextCharacterExtra(FCharacterExtra);
  TKwLineInfo* line = FLines.NewItem();
  int lineW = 0, lineH = 0, lastHeight = 0;
  bool lineEmpty = true;
  for (std::string token : tokens) {
    if (lineEmpty) token = StripLeft(token);
    bool isBreak = !lineEmpty && token == kBreak;
    TPoint size;
    if (isBreak) {
      size = {0, lastHeight ? lastHeight : 20};
      line->LastLine = true;
    } else {
      size = MeasureWord(token);
      lastHeight = size.Y;
    }
    if (lineW + size.X > FWidth || isBreak) {
      bool consumed = isBreak;
      if (!lineEmpty) {
        lineEmpty = true;
        if (!isBreak) {
          token = StripLeft(token);
          size = MeasureWord(token);
          lastHeight = size.Y;
        }
      } else {
        line->Words.Add(token);
        line->Widths.Add(size.X);
        lineW = size.X;
        lineH = size.Y;
        consumed = true;
      }
      line->Width = lineW;
      line->Height = lineH;
      line = FLines.NewItem();
      lineW = lineH = 0;
      if (consumed) continue;
    }
    line->Words.Add(token);
    line->Widths.Add(size.X);
    lineW += size.X;
    lineH = std::max(lineH, size.Y);
    lineEmpty = false;
  }
  line->Width = lineW;
  line->Height = lineH;
  line->LastLine = true;
  // An oversized last word leaves a line without words behind it: no line.
  if (line->Words.Count() == 0 && FLines.Count() > 1) {
    FLines.Delete(FLines.Count() - 1);
    FLines.Items(FLines.Count() - 1)->LastLine = true;
  }
  FCanvas->SetTextAlign(oldAlign);
  FCanvas->SetTextCharacterExtra(oldExtra);
  FCanvas->SetFont(FSavedFont);
  FFormatted = true;
}

void TKwEnhText::LinesCount(int From, int MaxHeight, int& Count, int& UsedHeight, int& Remaining) {
  Count = UsedHeight = Remaining = 0;
  if (!IsFormated()) Format();
  if (!FFormatted) return;
  for (int i = From; i < FLines.Count(); ++i) {
    int h = FLines.Items(i)->Height;
    if (Count > 0 && UsedHeight + h > MaxHeight) break;
    UsedHeight += h;
    ++Count;
  }
  Remaining = FLines.Count() - From - Count;
}

void TKwEnhText::Render(int X, int Y, int From, int Count) {
  if (!FCanvas) return;
  if (!IsFormated()) Format();
  if (!FFormatted || FLines.Count() == 0) return;
  long long last = static_cast<long long>(From) + Count - 1;
  if (last < 0 || last >= FLines.Count()) last = FLines.Count() - 1;
  FSavedFont.Assign(&FCanvas->Font());
  FCanvas->SetTextAlign(TA_BOTTOM);
  int oldExtra = FCanvas->SetTextCharacterExtra(FCharacterExtra);
  TBrushStyle oldBrush = FCanvas->Brush().Style;
  FCanvas->Brush().Style = bsClear;
  int curY = Y;
  for (int i = std::max(From, 0); i <= last; ++i) {
    TKwLineInfo* line = FLines.Items(i);
    int words = line->Words.Count();
    double x = X, gap = 0;
    switch (Alignment) {
      case itaLeft: break;
      case itaRight: x = X + FWidth - line->Width; break;
      case itaCenter: x = X + (FWidth - line->Width) / 2; break;
      case itaJustify:
        if (!line->LastLine && i != FLines.Count() - 1 && words > 1)
          gap = static_cast<double>(FWidth - line->Width) / (words - 1);
        break;
    }
    for (int w = 0; w < words; ++w) {
      DrawWord(static_cast<int>(std::lround(x)), curY + line->Height, line->Words[w]);
      x += line->Widths[w] + gap;
    }
    curY += line->Height;
  }
  FCanvas->SetTextAlign(TA_TOP);
  FCanvas->SetTextCharacterExtra(oldExtra);
  FCanvas->Brush().Style = oldBrush;
  FCanvas->SetFont(FSavedFont);
}
