// Drawing of the report's bar codes (libzint's symbols: the bars, squares
// and hexagons of its vector output, placed and scaled here), its charts
// (Qt Charts, rendered into a picture of the device's size) and its rich
// texts (the platform's reading of RTF, laid out by Qt's text document).
#include <QAbstractTextDocumentLayout>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QLineSeries>
#include <QPieSeries>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QValueAxis>

#include <zint.h>

#include <algorithm>
#include <cmath>

#include "platform/gui/ControlsQt.h"
#include "platform/gui/RichText.h"
#include "platform/report/ReportDrawQt.h"

namespace frxcodes {

using namespace frxdraw;

// A zint symbol for the time of a drawing.
struct TSymbol {
  zint_symbol* S = ZBarcode_Create();
  ~TSymbol() {
    if (S) ZBarcode_Delete(S);
  }
};

int Symbology(TfrxBarType T) {
  switch (T) {
    case bcCode_2_5_interleaved: return BARCODE_C25INTER;
    case bcCode_2_5_industrial: return BARCODE_C25IND;
    case bcCode_2_5_matrix: return BARCODE_C25STANDARD;
    case bcCode39: return BARCODE_CODE39;
    case bcCode39Extended: return BARCODE_EXCODE39;
    case bcCode128B: return BARCODE_CODE128B;
    case bcCode128:
    case bcCode128A:
    case bcCode128C: return BARCODE_CODE128;
    case bcCode93:
    case bcCode93Extended: return BARCODE_CODE93;
    case bcCodeMSI: return BARCODE_MSI_PLESSEY;
    case bcCodePostNet: return BARCODE_POSTNET;
    case bcCodeCodabar: return BARCODE_CODABAR;
    case bcCodeEAN8:
    case bcCodeEAN13:
    case bcCodeUPC_Supp2:
    case bcCodeUPC_Supp5: return BARCODE_EANX;
    case bcCodeUPC_A: return BARCODE_UPCA;
    case bcCodeUPC_E0:
    case bcCodeUPC_E1: return BARCODE_UPCE;
    case bcCodeEAN128:
    case bcCodeEAN128A:
    case bcCodeEAN128B:
    case bcCodeEAN128C:
    case bcGS1Code128: return BARCODE_GS1_128;
    case bcCodeUSPSIntelligentMail: return BARCODE_USPS_IMAIL;
  }
  return BARCODE_CODE128;
}

int Symbology2D(TfrxBarcode2DType T) {
  switch (T) {
    case bcPDF417: return BARCODE_PDF417;
    case bcDataMatrix: return BARCODE_DATAMATRIX;
    case bcAztec: return BARCODE_AZTEC;
    case bcMaxiCode: return BARCODE_MAXICODE;
    default: return BARCODE_QRCODE;
  }
}

// Encodes Text into the symbol's vector; false with zint's reason.
bool Encode(TSymbol& Sym, int Kind, const std::string& Text, std::string& Error) {
  if (!Sym.S) {
    Error = "libzint indisponible";
    return false;
  }
  Sym.S->symbology = Kind;
  Sym.S->show_hrt = 0;
  Sym.S->input_mode = UNICODE_MODE;
  if (Kind == BARCODE_GS1_128) Sym.S->input_mode = GS1_MODE | (Text.find('(') != std::string::npos ? GS1PARENS_MODE : 0);
  const int rc = ZBarcode_Encode_and_Buffer_Vector(Sym.S, reinterpret_cast<const unsigned char*>(Text.data()),
                                                   static_cast<int>(Text.size()), 0);
  if (rc >= ZINT_ERROR || !Sym.S->vector) {
    Error = Sym.S->errtxt[0] ? Sym.S->errtxt : "code barre impossible";
    return false;
  }
  return true;
}

// The symbol's bars, squares, hexagons and rings scaled into R (device
// pixels), in Ink.
void DrawVector(QPainter& P, const QRectF& R, const zint_vector& V, const QColor& Ink, const QColor& Paper) {
  if (V.width <= 0 || V.height <= 0) return;
  const double kx = R.width() / V.width, ky = R.height() / V.height;
  P.save();
  P.setRenderHint(QPainter::Antialiasing, false);
  P.setPen(Qt::NoPen);
  for (const zint_vector_rect* r = V.rectangles; r; r = r->next)
    P.fillRect(QRectF(R.left() + r->x * kx, R.top() + r->y * ky, r->width * kx, r->height * ky),
               r->colour == 8 ? Paper : Ink);
  P.setRenderHint(QPainter::Antialiasing, true);
  P.setBrush(Ink);
  for (const zint_vector_hexagon* h = V.hexagons; h; h = h->next) {
    const double cx = R.left() + h->x * kx, cy = R.top() + h->y * ky, rad = h->diameter / 2;
    QPolygonF hex;
    for (int k = 0; k < 6; ++k) {
      const double a = (k * 60 + 30 + h->rotation) * M_PI / 180;
      hex << QPointF(cx + rad * std::cos(a) * kx, cy + rad * std::sin(a) * ky);
    }
    P.drawPolygon(hex);
  }
  for (const zint_vector_circle* c = V.circles; c; c = c->next) {
    const double cx = R.left() + c->x * kx, cy = R.top() + c->y * ky;
    const double rx = c->diameter / 2 * kx, ry = c->diameter / 2 * ky;
    if (c->width > 0) {
      P.setBrush(Qt::NoBrush);
      P.setPen(QPen(c->colour ? Paper : Ink, c->width * kx));
      P.drawEllipse(QPointF(cx, cy), rx, ry);
      P.setPen(Qt::NoPen);
    } else {
      P.setBrush(c->colour ? Paper : Ink);
      P.drawEllipse(QPointF(cx, cy), rx, ry);
    }
  }
  P.restore();
}

// What cannot be encoded shows as its reason, in red, in the object.
void DrawError(QPainter& P, const QRectF& R, double Scale, const std::string& Error) {
  P.save();
  P.setClipRect(R, Qt::IntersectClip);
  P.translate(R.topLeft());
  P.scale(Scale, Scale);
  TfrxFont font;
  font.Size = 7;
  TTextMetrics& m = MetricsOf(font);
  double y = 2 + m.Ascent();
  for (const std::string& line : m.Lines(Error, R.width() / Scale - 4, true)) {
    DrawTextLine(P, m, line, 2, y, QColor(Qt::red), 0);
    y += m.Height();
  }
  P.restore();
}

// The box of a turned code in its own co-ordinates (report pixels): the
// painter moved to it; W and H exchanged for 90 and 270 degrees.
void TurnInto(QPainter& P, const QRectF& R, double Scale, int Rotation, double& W, double& H) {
  const int a = ((Rotation % 360) + 360) % 360;
  W = R.width() / Scale;
  H = R.height() / Scale;
  if (a % 180 == 90) std::swap(W, H);
  P.translate(R.center());
  P.scale(Scale, Scale);
  P.rotate(-a);
  P.translate(-W / 2, -H / 2);
}

// The code's readable text centred under its bars.
void DrawCaption(QPainter& P, const TfrxView& V, const std::string& Text, double Left, double Width, double Top) {
  TTextMetrics& m = MetricsOf(*V.Font());
  const double w = m.Width(Text);
  DrawTextLine(P, m, Text, Left + (Width - w) / 2, Top + m.Ascent(), ToColor(V.Font()->Color), V.Font()->Style);
}

double AlignedLeft(TfrxHAlign A, double Room, double Width) {
  switch (A) {
    case haRight: return Room - Width;
    case haCenter: return (Room - Width) / 2;
    default: return 0;
  }
}

}  // namespace frxcodes

void frxdraw::DrawBarcode1D(QPainter& P, const QRectF& R, double Scale, TfrxBarCodeView& View) {
  using namespace frxcodes;
  TSymbol sym;
  std::string error;
  // Code 39 and MSI take a check digit when asked; the others compute theirs.
  if (sym.S && View.CalcCheckSum &&
      (View.BarType == bcCode39 || View.BarType == bcCode39Extended || View.BarType == bcCodeMSI))
    sym.S->option_2 = 1;
  if (!Encode(sym, Symbology(View.BarType), View.Text, error)) return DrawError(P, R, Scale, error);
  P.save();
  P.setClipRect(R, Qt::IntersectClip);
  double w, h;
  TurnInto(P, R, Scale, View.Rotation, w, h);
  const std::string caption = sym.S->text[0] ? reinterpret_cast<const char*>(sym.S->text) : View.Text;
  const double textHeight = View.ShowText ? MetricsOf(*View.Font()).Height() : 0;
  // A module is Zoom pixels wide, the code narrowed to the object when it
  // would pass it.
  const double modules = sym.S->width > 0 ? sym.S->width : sym.S->vector->width;
  double barsWidth = std::min(w, modules * std::max(0.1, View.Zoom));
  const double left = AlignedLeft(View.HAlign, w, barsWidth);
  const double barsHeight = std::max(1.0, h - textHeight);
  DrawVector(P, QRectF(left, 0, barsWidth, barsHeight), *sym.S->vector, Qt::black,
             IsColor(View.Color) ? ToColor(View.Color) : QColor(Qt::white));
  if (View.ShowText) DrawCaption(P, View, caption, left, barsWidth, barsHeight);
  P.restore();
}

void frxdraw::DrawBarcode2D(QPainter& P, const QRectF& R, double Scale, TfrxBarcode2DView& View) {
  using namespace frxcodes;
  TSymbol sym;
  std::string error;
  if (!Encode(sym, Symbology2D(View.BarType), View.Text, error)) return DrawError(P, R, Scale, error);
  P.save();
  P.setClipRect(R, Qt::IntersectClip);
  double w, h;
  TurnInto(P, R, Scale, View.Rotation, w, h);
  const double textHeight = View.ShowText ? MetricsOf(*View.Font()).Height() : 0;
  // Square modules of twice Zoom pixels, the symbol made smaller to fit,
  // a quiet zone of QuietZone modules around it.
  const zint_vector& v = *sym.S->vector;
  const double quiet = std::max(0, View.QuietZone);
  const double unitsW = v.width, unitsH = v.height;
  double unit = 2 * std::max(0.1, View.Zoom) * (sym.S->width > 0 ? sym.S->width / unitsW : 1);
  const double roomW = w - 2 * quiet * unit, roomH = h - textHeight - 2 * quiet * unit;
  unit = std::min({unit, roomW > 0 ? roomW / unitsW : unit, roomH > 0 ? roomH / unitsH : unit});
  const double symW = unitsW * unit, symH = unitsH * unit;
  const double left = AlignedLeft(View.HAlign, w, symW + 2 * quiet * unit) + quiet * unit;
  const double top = quiet * unit;
  DrawVector(P, QRectF(left, top, symW, symH), v, Qt::black,
             IsColor(View.Color) ? ToColor(View.Color) : QColor(Qt::white));
  if (View.ShowText) DrawCaption(P, View, View.Text, left, symW, top + symH + quiet * unit);
  P.restore();
}

void frxdraw::DrawChart(QPainter& P, const QRectF& R, double Scale, const TfrxChartView& View) {
  const double w = R.width() / Scale, h = R.height() / Scale;
  if (w < 2 || h < 2) return;
  EnsureQtApplication();
  std::vector<TfrxChartSeries> series = View.Series;
  if (series.empty() && View.IsDesigning())
    series.push_back({csBar, "", {{"A", 3}, {"B", 5}, {"C", 2}, {"D", 4}}});
  // The chart is laid out at 96 pixels per inch and rendered into a picture
  // of the device's size (at most three times the screen's), so that its
  // texts keep their size on every device.
  const double k = std::clamp(Scale, 1.0, 3.0);
  QImage image(std::max(1, static_cast<int>(std::ceil(w * k))), std::max(1, static_cast<int>(std::ceil(h * k))),
               QImage::Format_ARGB32_Premultiplied);
  image.fill(IsColor(View.Color) ? ToColor(View.Color) : QColor(Qt::white));
  {
    QGraphicsScene scene;
    auto* chart = new QChart();  // owned by the scene
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundVisible(false);
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->setMargins(QMargins(4, 4, 4, 4));
    QStringList categories;
    bool bars = false;
    for (const TfrxChartSeries& s : series) {
      const QString title = QString::fromStdString(s.Title);
      if (s.Kind == csPie) {
        auto* pie = new QPieSeries();
        pie->setName(title);
        for (const auto& [label, value] : s.Points) pie->append(QString::fromStdString(label), value);
        chart->addSeries(pie);
      } else if (s.Kind == csLine) {
        auto* line = new QLineSeries();
        line->setName(title);
        for (size_t i = 0; i < s.Points.size(); ++i) line->append(static_cast<double>(i), s.Points[i].second);
        chart->addSeries(line);
      } else {
        auto* set = new QBarSet(title);
        for (const auto& point : s.Points) {
          *set << point.second;
          if (static_cast<qsizetype>(categories.size()) < static_cast<qsizetype>(s.Points.size()))
            categories << QString::fromStdString(point.first);
        }
        auto* barSeries = new QBarSeries();
        barSeries->append(set);
        chart->addSeries(barSeries);
        bars = true;
      }
    }
    if (bars) {
      auto* x = new QBarCategoryAxis();
      x->append(categories);
      chart->addAxis(x, Qt::AlignBottom);
      auto* y = new QValueAxis();
      chart->addAxis(y, Qt::AlignLeft);
      for (QAbstractSeries* s : chart->series())
        if (qobject_cast<QBarSeries*>(s)) {
          s->attachAxis(x);
          s->attachAxis(y);
        }
    }
    chart->legend()->setVisible(series.size() > 1 || (series.size() == 1 && series[0].Kind == csPie));
    scene.addItem(chart);
    chart->setGeometry(QRectF(0, 0, w, h));
    QPainter ip(&image);
    ip.setRenderHint(QPainter::Antialiasing);
    ip.setRenderHint(QPainter::TextAntialiasing);
    scene.render(&ip, QRectF(0, 0, image.width(), image.height()), QRectF(0, 0, w, h));
  }
  P.drawImage(R, image);
}

void frxdraw::DrawRichText(QPainter& P, const QRectF& R, double Scale, const TfrxRichView& View) {
  if (View.RichText.empty()) return;
  TCharFormat base;
  base.Name = View.Font()->Name;
  base.Size = View.Font()->Size;
  base.Style = View.Font()->Style;
  base.Color = View.Font()->Color;
  const TRichText text = ReadRtf(View.RichText, base);
  // Sizes in pixels at 96 per inch: the layout is the same on every device.
  QTextDocument doc;
  doc.setDocumentMargin(0);
  doc.setUndoRedoEnabled(false);
  QTextCursor cursor(&doc);
  size_t paragraph = 0;
  auto blockFormat = [&](size_t Index) {
    QTextBlockFormat f;
    const TParaFormat para = Index < text.Paragraphs.size() ? text.Paragraphs[Index] : TParaFormat();
    f.setAlignment(para.Alignment == taRightJustify ? Qt::AlignRight
                   : para.Alignment == taCenter     ? Qt::AlignHCenter
                                                    : Qt::AlignLeft);
    return f;
  };
  cursor.setBlockFormat(blockFormat(0));
  for (size_t i = 0; i < text.Chars.size(); ++i) {
    const char32_t c = text.Chars[i];
    if (c == U'\r') continue;
    if (c == U'\n') {
      cursor.insertBlock(blockFormat(++paragraph));
      continue;
    }
    const TCharFormat& cf = i < text.Formats.size() ? text.Formats[i] : base;
    QTextCharFormat f;
    QFont font(QString::fromStdString(SubstituteFontName(cf.Name)));
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(cf.Size * 96.0 / 72))));
    font.setBold(StyleHas(cf.Style, fsBold));
    font.setItalic(StyleHas(cf.Style, fsItalic));
    font.setUnderline(StyleHas(cf.Style, fsUnderline));
    font.setStrikeOut(StyleHas(cf.Style, fsStrikeOut));
    f.setFont(font);
    f.setForeground(ToColor(cf.Color));
    if (IsColor(cf.BackColor)) f.setBackground(ToColor(cf.BackColor));
    const char32_t one[1] = {c};
    cursor.insertText(QString::fromUcs4(one, 1), f);
  }
  const double gapX = View.GapX, gapY = View.GapY;
  doc.setTextWidth(std::max(1.0, R.width() / Scale - 2 * gapX));
  P.save();
  P.setClipRect(R, Qt::IntersectClip);
  P.translate(R.left() + gapX * Scale, R.top() + gapY * Scale);
  P.scale(Scale, Scale);
  QAbstractTextDocumentLayout::PaintContext context;
  context.clip = QRectF(0, 0, R.width() / Scale - 2 * gapX, R.height() / Scale - gapY);
  doc.documentLayout()->draw(&P, context);
  P.restore();
}

// ---- the views -----------------------------------------------------------------------

void TfrxBarCodeView::Draw(TCanvas& Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) {
  frxdraw::TPainterScope p(Canvas);
  if (!p.Valid()) return;
  const QRectF r = frxdraw::DeviceRect(*this, ScaleX, ScaleY, OffsetX, OffsetY);
  frxdraw::DrawBack(*p, r, *this, ScaleX, ScaleY);
  frxdraw::DrawBarcode1D(*p, r, (ScaleX + ScaleY) / 2, *this);
  frxdraw::DrawFrame(*p, r, *Frame(), ScaleX, ScaleY);
}

void TfrxBarcode2DView::Draw(TCanvas& Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) {
  frxdraw::TPainterScope p(Canvas);
  if (!p.Valid()) return;
  const QRectF r = frxdraw::DeviceRect(*this, ScaleX, ScaleY, OffsetX, OffsetY);
  frxdraw::DrawBack(*p, r, *this, ScaleX, ScaleY);
  frxdraw::DrawBarcode2D(*p, r, (ScaleX + ScaleY) / 2, *this);
  frxdraw::DrawFrame(*p, r, *Frame(), ScaleX, ScaleY);
}

void TfrxChartView::Draw(TCanvas& Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) {
  frxdraw::TPainterScope p(Canvas);
  if (!p.Valid()) return;
  const QRectF r = frxdraw::DeviceRect(*this, ScaleX, ScaleY, OffsetX, OffsetY);
  frxdraw::DrawBack(*p, r, *this, ScaleX, ScaleY);
  frxdraw::DrawChart(*p, r, (ScaleX + ScaleY) / 2, *this);
  frxdraw::DrawFrame(*p, r, *Frame(), ScaleX, ScaleY);
}

void TfrxRichView::Draw(TCanvas& Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) {
  frxdraw::TPainterScope p(Canvas);
  if (!p.Valid()) return;
  const QRectF r = frxdraw::DeviceRect(*this, ScaleX, ScaleY, OffsetX, OffsetY);
  frxdraw::DrawBack(*p, r, *this, ScaleX, ScaleY);
  frxdraw::DrawRichText(*p, r, (ScaleX + ScaleY) / 2, *this);
  frxdraw::DrawFrame(*p, r, *Frame(), ScaleX, ScaleY);
}
