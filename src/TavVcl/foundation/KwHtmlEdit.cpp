#include "TavVcl/foundation/KwHtmlEdit.h"

#include <algorithm>

#include "platform/gui/Buttons.h"
#include "platform/gui/DialogHooks.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/RichEdit.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

TAV_DEFINE_COMPONENT(TFHtmlEditor, TForm, m) {
  m.Field("R", &TFHtmlEditor::R);
  m.Field("PanMain", &TFHtmlEditor::PanMain);
  m.Field("ButG", &TFHtmlEditor::ButG);
  m.Field("ButI", &TFHtmlEditor::ButI);
  m.Field("ButS", &TFHtmlEditor::ButS);
  m.Field("ButForeColor", &TFHtmlEditor::ButForeColor);
  m.Field("ButBackColor", &TFHtmlEditor::ButBackColor);
  m.Field("SbLeftAlign", &TFHtmlEditor::SbLeftAlign);
  m.Field("SbCenterAlign", &TFHtmlEditor::SbCenterAlign);
  m.Field("SbRightAlign", &TFHtmlEditor::SbRightAlign);
  m.Field("ButForeSelect", &TFHtmlEditor::ButForeSelect);
  m.Field("ButBackSelect", &TFHtmlEditor::ButBackSelect);
  m.Field("CbFontName", &TFHtmlEditor::CbFontName);
  m.Field("CbFontSize", &TFHtmlEditor::CbFontSize);
  m.Method("ButClick", &TFHtmlEditor::ButClick);
  m.Method("ButForeColorClick", &TFHtmlEditor::ButForeColorClick);
  m.Method("ButBackColorClick", &TFHtmlEditor::ButBackColorClick);
  m.Method("ButForeSelectClick", &TFHtmlEditor::ButForeSelectClick);
  m.Method("ButBackSelectClick", &TFHtmlEditor::ButBackSelectClick);
  m.Method("SbLeftAlignClick", &TFHtmlEditor::SbLeftAlignClick);
  m.Method("SbCenterAlignClick", &TFHtmlEditor::SbCenterAlignClick);
  m.Method("SbRightAlignClick", &TFHtmlEditor::SbRightAlignClick);
  m.Method("CbFontNameChange", &TFHtmlEditor::CbFontNameChange);
  m.Method("CbFontSizeChange", &TFHtmlEditor::CbFontSizeChange);
  m.Method("RSelectionChange", &TFHtmlEditor::RSelectionChange);
}

namespace {

// The classes the form's description names, registered as the library loads.
const bool kClassesRegistered = [] {
  RegisterClasses({&TPanel::StaticClass(), &TSpeedButton::StaticClass(), &TComboBox::StaticClass(),
                   &TRichEdit::StaticClass()});
  return true;
}();

// Red 0, green 0, blue 1: a black background that stays distinct from no
// background at all.
constexpr TColor kAlmostBlack = RGB(0, 0, 1);

// An alignment glyph: four lines of the paragraph, placed as Align puts them.
void PaintAlignGlyph(TSpeedButton* Button, TAlignment Align) {
  TBitmap glyph(16, 16);
  TCanvas& c = glyph.Canvas();
  c.Brush().Color = clFuchsia;  // the bottom-left pixel: transparent
  c.FillRect(Rect(0, 0, 16, 16));
  c.Brush().Color = clBlack;
  for (int i = 0; i < 5; ++i) {
    int width = i % 2 ? 8 : 12;
    int left = Align == taLeftJustify ? 2 : Align == taCenter ? (16 - width) / 2 : 14 - width;
    c.FillRect(Bounds(left, 3 + i * 2, width, 1));
  }
  Button->SetGlyph(glyph);
}

const char* AlignName(TAlignment a) {
  return a == taCenter ? "Center" : a == taRightJustify ? "Right" : "Left";
}

std::string HtmlColor(TColor c) {
  static const char* hex = "0123456789ABCDEF";
  std::string out = "#";
  for (int v : {GetRValue(c), GetGValue(c), GetBValue(c)}) {
    out += hex[v >> 4];
    out += hex[v & 15];
  }
  return out;
}

// What a character of the text looks like, as the export compares it.
struct TRun {
  TColor Fore = clBlack, Back = clWhite;
  std::string Font;
  int Size = 0;
  TAlignment Align = taLeftJustify;
  TFontStyles Style = 0;
};

TRun SelectionRun(TRichEdit* R) {
  TCharFormat2 cf;
  R->Perform(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<intptr_t>(&cf));
  TRun run;
  run.Fore = static_cast<TColor>(cf.crTextColor);
  run.Back = cf.crBackColor == 0 ? clWhite : static_cast<TColor>(cf.crBackColor);
  run.Font = cf.szFaceName;
  run.Size = (cf.yHeight + 10) / 20;
  run.Align = R->Paragraph().Alignment();
  run.Style = static_cast<TFontStyles>(((cf.dwEffects & CFE_BOLD) ? 1 << fsBold : 0) |
                                       ((cf.dwEffects & CFE_ITALIC) ? 1 << fsItalic : 0) |
                                       ((cf.dwEffects & CFE_UNDERLINE) ? 1 << fsUnderline : 0));
  return run;
}

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

const TFontStyle kTagStyles[] = {fsBold, fsItalic, fsUnderline};
const char* const kOpenTags[] = {"<b>", "<i>", "<u>"};
const char* const kCloseTags[] = {"</b>", "</i>", "</u>"};

// Closes, in the order b, i, u, the tags of Open that Keep does not hold.
void CloseTags(std::string& line, TFontStyles& open, TFontStyles keep) {
  for (int t = 0; t < 3; ++t)
    if (StyleHas(open, kTagStyles[t]) && !StyleHas(keep, kTagStyles[t])) {
      line += kCloseTags[t];
      open = StyleWith(open, kTagStyles[t], false);
    }
}

// The characters HTML gives a meaning of their own, as entities; false,
// nothing appended, for any other.
bool AppendEntity(std::string& out, char32_t c) {
  const char* entity = c == U'<'   ? "&lt;"
                       : c == U'>' ? "&gt;"
                       : c == U'"' ? "&quot;"
                       : c == U'&' ? "&amp;"
                                   : nullptr;
  if (entity) out += entity;
  return entity != nullptr;
}

// A font name comes from the text (an RTF file may name any): inside the
// style attribute it cannot end the attribute or open a tag.
std::string AttributeText(const std::string& s) {
  std::string out;
  for (char c : s)
    if (!AppendEntity(out, static_cast<unsigned char>(c))) out += c;
  return out;
}

std::string SpanStart(const TRun& run, bool withBack) {
  return "<span style=\"" + (withBack ? "background-color: " + HtmlColor(run.Back) + "; " : std::string()) +
         "font-family: " + AttributeText(run.Font) + "; font-size: " + std::to_string(run.Size) +
         "pt; color: " + HtmlColor(run.Fore) + "\">";
}

// A character of the text as the export writes it. Characters the Windows
// code page the head declares cannot hold are written as numeric
// references, so that the page reads the same once converted to it.
void AppendChar(std::string& line, char32_t c, bool first) {
  if (AppendEntity(line, c)) return;
  switch (c) {
    case 0x20AC:
      line += "&euro;";
      return;
    case U' ':
      if (EndsWith(line, " ")) {
        line.pop_back();
        line += "&nbsp;&nbsp;";
      } else if (EndsWith(line, "&nbsp;") || first) {
        line += "&nbsp;";
      } else {
        line += ' ';
      }
      return;
    default:
      break;
  }
  std::string utf8 = Utf8Encode(c);
  if (c >= 0x80 && Win1252ToUtf8(Utf8ToWin1252(utf8)) != utf8) {
    line += "&#" + std::to_string(static_cast<uint32_t>(c)) + ";";
    return;
  }
  line += utf8;
}

}  // namespace

TFHtmlEditor::TFHtmlEditor(TComponent* AOwner) : TForm(AOwner) {
  FormCreate();
}

TFHtmlEditor::~TFHtmlEditor() = default;

void TFHtmlEditor::FormCreate() {
  FUpdating = true;
  std::vector<std::string> fonts = Screen->Fonts();
  std::sort(fonts.begin(), fonts.end());
  fonts.erase(std::unique(fonts.begin(), fonts.end()), fonts.end());
  CbFontName->Items().Clear();
  for (const std::string& f : fonts) CbFontName->Items().Add(f);
  PaintAlignGlyph(SbLeftAlign, taLeftJustify);
  PaintAlignGlyph(SbCenterAlign, taCenter);
  PaintAlignGlyph(SbRightAlign, taRightJustify);
  FUpdating = false;
  FWantReturns = FWantTabs = FWordWrap = true;
}

void TFHtmlEditor::Paint() {
  if (!FInitialized) InitRichEdit();
  TForm::Paint();
}

void TFHtmlEditor::InitRichEdit() {
  if (FInitialized) return;
  FUpdating = true;
  FForeColor = clNone;
  SetButtonColorBitmap(ButForeColor, FForeColor, clBlack);
  FBackColor = clNone;
  SetButtonColorBitmap(ButBackColor, FBackColor, clWhite);
  CbFontName->SetItemIndex(0);
  R->SelectAll();
  R->SelAttributes().SetName("Arial");
  R->SelAttributes().SetSize(9);
  SetSelBackColor(clWhite);
  RSelectionChange(R);
  R->SetSelText("");
  // The editor starts empty: what is typed or loaded takes this format.
  TCharFormat2 cf;
  cf.dwMask = CFM_FACE | CFM_SIZE | CFM_BACKCOLOR;
  cf.szFaceName = "Arial";
  cf.yHeight = 9 * 20;
  cf.crBackColor = static_cast<uint32_t>(clWhite);
  R->Perform(EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<intptr_t>(&cf));
  R->Paragraph().SetAlignment(taLeftJustify);
  SbLeftAlign->SetDown(true);
  FInitialized = true;
  FUpdating = false;
  R->OnChange = [this](TObject* Sender) { RChange(Sender); };
  R->SetWantReturns(FWantReturns);
  R->SetWantTabs(FWantTabs);
  R->SetWordWrap(FWordWrap);
}

void TFHtmlEditor::RChange(TObject*) {
  if (!FUpdating && OnChange) OnChange(this);
}

void TFHtmlEditor::SetWantReturns(bool Value) {
  FWantReturns = Value;
  if (R) R->SetWantReturns(Value);
}
void TFHtmlEditor::SetWantTabs(bool Value) {
  FWantTabs = Value;
  if (R) R->SetWantTabs(Value);
}
void TFHtmlEditor::SetWordWrap(bool Value) {
  FWordWrap = Value;
  if (R) R->SetWordWrap(Value);
}

void TFHtmlEditor::SetButtonColorBitmap(TSpeedButton* Button, TColor& Current, TColor Color) {
  if (Color == Current) return;
  TBitmap glyph(16, 16);
  glyph.SetTransparentColor(clNone);
  glyph.Canvas().Brush().Color = Color;
  glyph.Canvas().FillRect(Rect(0, 0, 16, 16));
  Button->SetGlyph(glyph);
  Current = Color;
}

void TFHtmlEditor::SetSelBackColor(TColor Color) {
  TCharFormat2 cf;
  cf.dwMask = CFM_BACKCOLOR;
  cf.crBackColor = static_cast<uint32_t>(ColorToRGB(Color));
  R->Perform(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<intptr_t>(&cf));
}

// ---- tool row to selection ------------------------------------------------------

void TFHtmlEditor::ButClick(TObject* Sender) {
  auto* button = static_cast<TSpeedButton*>(Sender);
  TFontStyle style = button == ButG ? fsBold : button == ButI ? fsItalic : fsUnderline;
  R->SelAttributes().SetStyle(StyleWith(R->SelAttributes().Style(), style, button->Down()));
}

void TFHtmlEditor::CbFontNameChange(TObject*) {
  R->SelAttributes().SetName(CbFontName->Text());
}

void TFHtmlEditor::CbFontSizeChange(TObject*) {
  R->SelAttributes().SetSize(StrToIntDef(CbFontSize->Text(), 9));
}

void TFHtmlEditor::SbLeftAlignClick(TObject*) {
  R->Paragraph().SetAlignment(taLeftJustify);
}
void TFHtmlEditor::SbCenterAlignClick(TObject*) {
  R->Paragraph().SetAlignment(taCenter);
}
void TFHtmlEditor::SbRightAlignClick(TObject*) {
  R->Paragraph().SetAlignment(taRightJustify);
}

void TFHtmlEditor::ButForeColorClick(TObject*) {
  R->SelAttributes().SetColor(FForeColor);
}

void TFHtmlEditor::ButForeSelectClick(TObject* Sender) {
  uint32_t color = static_cast<uint32_t>(ColorToRGB(FForeColor));
  if (!DialogHooks().SelectColor || !DialogHooks().SelectColor(color)) return;
  SetButtonColorBitmap(ButForeColor, FForeColor, static_cast<TColor>(color));
  ButForeColorClick(Sender);
}

void TFHtmlEditor::ButBackColorClick(TObject*) {
  if (FBackColor == clBlack) FBackColor = kAlmostBlack;
  SetSelBackColor(FBackColor);
}

void TFHtmlEditor::ButBackSelectClick(TObject* Sender) {
  if (FBackColor == kAlmostBlack) FBackColor = clBlack;
  uint32_t color = static_cast<uint32_t>(ColorToRGB(FBackColor));
  if (!DialogHooks().SelectColor || !DialogHooks().SelectColor(color)) return;
  SetButtonColorBitmap(ButBackColor, FBackColor, static_cast<TColor>(color));
  ButBackColorClick(Sender);
}

// ---- selection to tool row ------------------------------------------------------

void TFHtmlEditor::RSelectionChange(TObject*) {
  TFontStyles style = R->SelAttributes().Style();
  ButG->SetDown(StyleHas(style, fsBold));
  ButI->SetDown(StyleHas(style, fsItalic));
  ButS->SetDown(StyleHas(style, fsUnderline));
  CbFontName->SetItemIndex(CbFontName->Items().IndexOf(R->SelAttributes().Name()));
  CbFontSize->SetItemIndex(CbFontSize->Items().IndexOf(std::to_string(R->SelAttributes().Size())));
  switch (R->Paragraph().Alignment()) {
    case taCenter:
      SbCenterAlign->SetDown(true);
      break;
    case taRightJustify:
      SbRightAlign->SetDown(true);
      break;
    default:
      SbLeftAlign->SetDown(true);
      break;
  }
}

// ---- content in and out ---------------------------------------------------------

std::string TFHtmlEditor::SaveLines(bool Plain) {
  R->SetPlainText(Plain);
  TMemoryStream stream;
  R->Lines().SaveToStream(stream);
  stream.SetPosition(0);
  TStringList lines;
  lines.LoadFromStream(stream);
  std::string out;
  for (int i = 0; i < lines.Count(); ++i) {
    if (i) out += "\r\n";
    out += lines.Get(i);
  }
  return out;
}

void TFHtmlEditor::LoadLines(const std::string& Text, bool Plain) {
  FUpdating = true;
  try {
    TMemoryStream stream;
    stream.WriteBuffer(Text.data(), static_cast<int64_t>(Text.size()));
    stream.SetPosition(0);
    R->Lines().Clear();
    R->SetPlainText(Plain);
    R->Lines().LoadFromStream(stream);
  } catch (...) {
    FUpdating = false;
    throw;
  }
  FUpdating = false;
}

std::string TFHtmlEditor::GetRtf() {
  return SaveLines(false);
}
void TFHtmlEditor::SetRtf(const std::string& Rtf) {
  LoadLines(Rtf, false);
}
std::string TFHtmlEditor::GetText() {
  return SaveLines(true);
}
void TFHtmlEditor::SetText(const std::string& Text) {
  LoadLines(Text, true);
}

std::string TFHtmlEditor::GetHtml() {
  const std::u32string text = Utf8ToU32(R->Text());
  const int length = static_cast<int>(text.size());
  R->SetSelStart(0);
  R->SetSelLength(1);
  TRun span = SelectionRun(R);
  std::string html =
      "<head><meta http-equiv=Content-Type content=\"text/html; charset=windows-1252\"></head><body>";
  html += std::string("<div align=\"") + AlignName(span.Align) + "\">" + SpanStart(span, true);
  TFontStyles open = 0;
  std::string line;
  for (int p = 0; p < length; ++p) {
    R->SetSelStart(p);
    R->SetSelLength(1);
    if (R->SelLength() == 0) {
      line += "<br />";
      html += line;
      line.clear();
      ++p;
      continue;
    }
    TRun run = SelectionRun(R);
    if (run.Style != open) CloseTags(line, open, run.Style);
    if (run.Fore != span.Fore || run.Back != span.Back || run.Font != span.Font || run.Size != span.Size ||
        run.Align != span.Align) {
      CloseTags(line, open, 0);
      line += "</span>";
      if (run.Align != span.Align) line += std::string("</div><div align=\"") + AlignName(run.Align) + "\">";
      line += SpanStart(run, run.Back != span.Back);
      span = run;
    }
    for (int t = 0; t < 3; ++t)
      if (StyleHas(run.Style, kTagStyles[t]) && !StyleHas(open, kTagStyles[t])) line += kOpenTags[t];
    open = run.Style;
    AppendChar(line, text[static_cast<size_t>(p)], p == 0);
  }
  CloseTags(line, open, 0);
  html += line + "</span></div></body></html>";
  return html;
}

TFHtmlEditor* CreateHtmlEditor(TWinControl* Parent) {
  if (!Parent) return new TFHtmlEditor(nullptr);
  auto* editor = new TFHtmlEditor(Parent->Owner());
  editor->PanMain->SetParent(Parent);
  editor->InitRichEdit();
  return editor;
}
