// The export filters that keep the pages' layout: HTML (a box per page,
// each text at its place in its font with its lines as drawn, every other
// object a PNG picture of itself) and RTF (the same as frames positioned
// on the page, pictures as PNG).
#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <cmath>
#include <cstdio>
#include <map>

#include "platform/report/ReportDraw.h"
#include "platform/report/ReportDrawQt.h"
#include "platform/report/ReportExport_p.h"
#include "platform/report/ReportPrepared.h"
#include "platform/rtl/SysUtils.h"

namespace frxexport {

std::string HtmlColor(TColor Color) {
  const TColor c = ColorToRGB(Color);
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
  return buf;
}

std::string ViewPng(TfrxView& View, double Scale) {
  const int w = std::max(1, static_cast<int>(std::ceil(std::abs(View.Width()) * Scale)) + 1);
  const int h = std::max(1, static_cast<int>(std::ceil(std::abs(View.Height()) * Scale)) + 1);
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    frxdraw::TPainterCanvas canvas(painter);
    const double left = std::min(View.AbsLeft(), View.AbsLeft() + View.Width());
    const double top = std::min(View.AbsTop(), View.AbsTop() + View.Height());
    View.Draw(canvas.Canvas(), Scale, Scale, -left * Scale, -top * Scale);
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes.toStdString();
}

}  // namespace frxexport

namespace frxpages {

using namespace frxexport;

std::string Px(double V) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", std::round(V * 100) / 100 + 0.0);
  std::string s = buf;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}

std::string HtmlText(const std::string& S) {
  std::string out;
  for (char c : S) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string CssFont(const TfrxFont& F) {
  std::string s = "font-family:'" + HtmlText(F.Name) + "',sans-serif;font-size:" + std::to_string(F.Size) + "pt;";
  if (F.Style & (1 << fsBold)) s += "font-weight:bold;";
  if (F.Style & (1 << fsItalic)) s += "font-style:italic;";
  if ((F.Style & (1 << fsUnderline)) && (F.Style & (1 << fsStrikeOut))) s += "text-decoration:underline line-through;";
  else if (F.Style & (1 << fsUnderline)) s += "text-decoration:underline;";
  else if (F.Style & (1 << fsStrikeOut)) s += "text-decoration:line-through;";
  return s + "color:" + HtmlColor(F.Color) + ";";
}

std::string CssBorders(const TfrxFrame& F) {
  std::string s;
  const std::pair<TfrxFrameType, const char*> sides[] = {
      {ftLeft, "left"}, {ftRight, "right"}, {ftTop, "top"}, {ftBottom, "bottom"}};
  for (const auto& [side, name] : sides) {
    if (!(F.Typ & (1 << side))) continue;
    const char* style = F.Style == fsDash || F.Style == fsDashDot || F.Style == fsDashDotDot ? "dashed"
                        : F.Style == fsDot || F.Style == fsAltDot || F.Style == fsSquare ? "dotted"
                        : F.Style == fsDouble                                             ? "double"
                                                                                          : "solid";
    s += std::string("border-") + name + ":" + Px(F.Style == fsDouble ? F.Width * 3 : F.Width) + "px " + style +
         " " + HtmlColor(F.Color) + ";";
  }
  return s;
}

std::string Base64(const std::string& Bytes) {
  return QByteArray::fromStdString(Bytes).toBase64().toStdString();
}

}  // namespace frxpages

using namespace frxexport;
using namespace frxpages;

// ---- HTML ------------------------------------------------------------------------------------

TAV_DEFINE_COMPONENT(TfrxHTMLExport, TfrxCustomExportFilter, m) {}

void TfrxHTMLExport::ExportPages(const TfrxReport& Report, const std::vector<const TfrxPreparedPage*>& Pages,
                                 const std::string& Path) {
  std::string out =
      "<!DOCTYPE html>\n<html lang=\"fr\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + HtmlText(TitleOf(Report)) +
      "</title>\n<style>\n"
      "body { background: #808080; margin: 0; padding: 8px 0; }\n"
      ".page { position: relative; background: #FFFFFF; margin: 0 auto 8px auto; overflow: hidden; }\n"
      ".page div, .page img { position: absolute; box-sizing: border-box; margin: 0; }\n"
      ".page div { overflow: hidden; white-space: pre; }\n"
      "</style>\n</head>\n<body>\n";
  for (const TfrxPreparedPage* page : Pages) {
    const double mx = page->LeftMargin() * fr01cm, my = page->TopMargin() * fr01cm;
    out += "<div class=\"page\" style=\"width:" + Px(page->PaperWidthPixels()) + "px;height:" +
           Px(page->PaperHeightPixels()) + "px;" +
           (page->Color != clNone ? "background:" + HtmlColor(page->Color) + ";" : std::string()) + "\">\n";
    for (TfrxView* v : PageViews(*page)) {
      const double left = std::min(v->AbsLeft(), v->AbsLeft() + v->Width()) + mx;
      const double top = std::min(v->AbsTop(), v->AbsTop() + v->Height()) + my;
      const std::string place = "left:" + Px(left) + "px;top:" + Px(top) + "px;width:" + Px(std::abs(v->Width())) +
                                "px;height:" + Px(std::abs(v->Height())) + "px;";
      if (!IsPlainText(*v)) {
        out += "<img style=\"" + place + "\" src=\"data:image/png;base64," + Base64(ViewPng(*v, 2)) + "\" alt=\"\">\n";
        continue;
      }
      const auto& memo = static_cast<const TfrxCustomMemoView&>(*v);
      const frxdraw::TMemoLayout layout = frxdraw::LayoutMemo(memo);
      std::string style = place + CssFont(*memo.Font()) + "line-height:" + Px(layout.LineHeight) + "px;";
      style += "padding:" + Px(std::max(0.0, layout.FirstTop)) + "px " + Px(memo.GapX) + "px 0 " + Px(memo.GapX) + "px;";
      style += std::string("text-align:") +
               (memo.HAlign == haRight ? "right" : memo.HAlign == haCenter ? "center" : memo.HAlign == haBlock ? "justify" : "left") +
               ";";
      if (memo.Color != clNone && memo.BrushStyle != bsClear) style += "background:" + HtmlColor(memo.Color) + ";";
      style += CssBorders(*memo.Frame());
      if (memo.Frame()->DropShadow && memo.Frame()->ShadowColor != clNone)
        style += "box-shadow:" + Px(memo.Frame()->ShadowWidth) + "px " + Px(memo.Frame()->ShadowWidth) + "px 0 " +
                 HtmlColor(memo.Frame()->ShadowColor) + ";";
      std::string text;
      for (size_t i = 0; i < layout.Lines.size(); ++i) text += (i ? "<br>" : "") + HtmlText(layout.Lines[i]);
      out += "<div style=\"" + style + "\">" + text + "</div>\n";
    }
    out += "</div>\n";
  }
  out += "</body>\n</html>\n";
  WriteFile(Path, out);
}

// ---- RTF -------------------------------------------------------------------------------------

TAV_DEFINE_COMPONENT(TfrxRTFExport, TfrxCustomExportFilter, m) {}

namespace frxpages {

// Twips: 15 to a pixel at 96 per inch.
long Tw(double Pixels) { return std::lround(Pixels * 15); }

std::string RtfText(const std::string& S) {
  std::string out;
  for (char32_t c : Utf8ToU32(S)) {
    if (c == U'\\' || c == U'{' || c == U'}') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == U'\n') {
      out += "\\line ";
    } else if (c == U'\r') {
    } else if (c == U'\t') {
      out += "\\tab ";
    } else if (c >= 0x20 && c < 0x80) {
      out += static_cast<char>(c);
    } else {
      // \uN with N a signed 16-bit number, "?" for readers without Unicode.
      const long n = c > 0xFFFF ? '?' : static_cast<long>(c);
      out += "\\u" + std::to_string(n > 32767 ? n - 65536 : n) + "?";
    }
  }
  return out;
}

// Colour and font tables filled as the objects ask.
struct TTables {
  std::vector<std::string> Fonts;
  std::vector<TColor> Colors;
  int Font(const std::string& Name) {
    for (size_t i = 0; i < Fonts.size(); ++i)
      if (Fonts[i] == Name) return static_cast<int>(i);
    Fonts.push_back(Name);
    return static_cast<int>(Fonts.size()) - 1;
  }
  int Color(TColor C) {
    const TColor rgb = ColorToRGB(C);
    for (size_t i = 0; i < Colors.size(); ++i)
      if (Colors[i] == rgb) return static_cast<int>(i) + 1;
    Colors.push_back(rgb);
    return static_cast<int>(Colors.size());
  }
};

std::string FramePlace(double Left, double Top, double Width, double Height) {
  return "\\pard\\plain\\pvpg\\phpg\\posx" + std::to_string(Tw(Left)) + "\\posy" + std::to_string(Tw(Top)) +
         "\\absw" + std::to_string(Tw(Width)) + "\\absh-" + std::to_string(Tw(Height));
}

}  // namespace frxpages

void TfrxRTFExport::ExportPages(const TfrxReport& Report, const std::vector<const TfrxPreparedPage*>& Pages,
                                const std::string& Path) {
  TTables tables;
  tables.Font("Arial");
  std::string body;
  for (size_t p = 0; p < Pages.size(); ++p) {
    const TfrxPreparedPage* page = Pages[p];
    body += std::string(p ? "\\sect" : "") + "\\sectd\\pgwsxn" + std::to_string(Tw(page->PaperWidthPixels())) +
            "\\pghsxn" + std::to_string(Tw(page->PaperHeightPixels())) +
            (page->Orientation() == poLandscape ? "\\lndscpsxn" : "") +
            "\\marglsxn0\\margrsxn0\\margtsxn0\\margbsxn0\n";
    const double mx = page->LeftMargin() * fr01cm, my = page->TopMargin() * fr01cm;
    for (TfrxView* v : PageViews(*page)) {
      const double left = std::min(v->AbsLeft(), v->AbsLeft() + v->Width()) + mx;
      const double top = std::min(v->AbsTop(), v->AbsTop() + v->Height()) + my;
      const double width = std::max(1.0, std::abs(v->Width())), height = std::max(1.0, std::abs(v->Height()));
      std::string frame = "{" + FramePlace(left, top, width, height);
      if (!IsPlainText(*v)) {
        const std::string png = ViewPng(*v, 2);
        QImage image;
        image.loadFromData(reinterpret_cast<const uchar*>(png.data()), static_cast<int>(png.size()));
        QByteArray hex = QByteArray::fromStdString(png).toHex();
        frame += "{\\pict\\pngblip\\picw" + std::to_string(image.width()) + "\\pich" + std::to_string(image.height()) +
                 "\\picwgoal" + std::to_string(Tw(width)) + "\\pichgoal" + std::to_string(Tw(height)) + "\n";
        for (qsizetype i = 0; i < hex.size(); i += 128) frame += hex.mid(i, 128).toStdString() + "\n";
        frame += "}\\par}\n";
        body += frame;
        continue;
      }
      const auto& memo = static_cast<const TfrxCustomMemoView&>(*v);
      const TfrxFrame& f = *memo.Frame();
      const std::pair<TfrxFrameType, const char*> sides[] = {
          {ftLeft, "l"}, {ftRight, "r"}, {ftTop, "t"}, {ftBottom, "b"}};
      for (const auto& [side, name] : sides)
        if (f.Typ & (1 << side))
          frame += std::string("\\brdr") + name + (f.Style == fsDouble ? "\\brdrdb" : f.Style == fsSolid ? "\\brdrs" : "\\brdrdash") +
                   "\\brdrw" + std::to_string(std::max(1L, Tw(f.Width))) + "\\brdrcf" + std::to_string(tables.Color(f.Color));
      if (memo.Color != clNone && memo.BrushStyle != bsClear)
        frame += "\\shading10000\\cfpat" + std::to_string(tables.Color(memo.Color));
      frame += memo.HAlign == haRight ? "\\qr" : memo.HAlign == haCenter ? "\\qc" : memo.HAlign == haBlock ? "\\qj" : "\\ql";
      frame += "\\li" + std::to_string(Tw(memo.GapX)) + "\\ri" + std::to_string(Tw(memo.GapX)) + "\\sb" +
               std::to_string(Tw(memo.GapY));
      const TfrxFont& font = *memo.Font();
      frame += "{\\f" + std::to_string(tables.Font(font.Name)) + "\\fs" + std::to_string(font.Size * 2) + "\\cf" +
               std::to_string(tables.Color(font.Color));
      if (font.Style & (1 << fsBold)) frame += "\\b";
      if (font.Style & (1 << fsItalic)) frame += "\\i";
      if (font.Style & (1 << fsUnderline)) frame += "\\ul";
      if (font.Style & (1 << fsStrikeOut)) frame += "\\strike";
      std::string text;
      for (int i = 0; i < memo.Memo()->Count(); ++i) text += (i ? "\n" : "") + memo.Memo()->Get(i);
      frame += " " + RtfText(text) + "}\\par}\n";
      body += frame;
    }
  }
  std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
  for (size_t i = 0; i < tables.Fonts.size(); ++i)
    out += "{\\f" + std::to_string(i) + "\\fswiss " + RtfText(tables.Fonts[i]) + ";}";
  out += "}\n{\\colortbl;";
  for (TColor c : tables.Colors)
    out += "\\red" + std::to_string(GetRValue(c)) + "\\green" + std::to_string(GetGValue(c)) + "\\blue" +
           std::to_string(GetBValue(c)) + ";";
  out += "}\n{\\info{\\title " + RtfText(TitleOf(Report)) + "}}\n" + body + "}\n";
  WriteFile(Path, out);
}
