// The report objects' Draw through Qt: backgrounds, drop shadows and frames
// of views, texts laid out with the metrics the prepare engine measured
// them with and drawn glyph by glyph at those advances, pictures, lines
// with arrows and shapes; whole pages (paper, background picture, frame,
// the bands' objects). Bar codes, charts and rich text are in
// ReportDrawCodes.cpp.
#include <QGlyphRun>
#include <QPainterPath>
#include <QPolygonF>
#include <QRawFont>

#include <algorithm>
#include <cmath>
#include <list>
#include <memory>
#include <unordered_map>

#include "platform/gui/Graphics.h"
#include "platform/gui/TextMetricsQt.h"
#include "platform/report/ReportDraw.h"
#include "platform/report/ReportDrawQt.h"

namespace frxdraw {

TPainterScope::TPainterScope(TCanvas& Canvas) {
  if (Canvas.Painter()) FPainter = Canvas.Painter()->Painter;
  else if (Canvas.Bitmap()) FPainter = Canvas.Bitmap()->Impl().Begin();
  if (!FPainter) return;
  FPainter->save();
  if (Canvas.Impl().Clip)
    FPainter->setClipRegion(*Canvas.Impl().Clip, FPainter->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
  FPainter->translate(Canvas.ViewportOrg().X, Canvas.ViewportOrg().Y);
  FPainter->setRenderHint(QPainter::Antialiasing, true);
  FPainter->setRenderHint(QPainter::TextAntialiasing, true);
  FPainter->setRenderHint(QPainter::SmoothPixmapTransform, true);
}

TPainterScope::~TPainterScope() {
  if (FPainter) FPainter->restore();
}

TTextMetrics& MetricsOf(const TfrxFont& Font) {
  thread_local std::unordered_map<std::string, std::unique_ptr<TTextMetrics>> cache;
  const std::string key = Font.Name + '|' + std::to_string(Font.Size) + '|' + std::to_string(Font.Style);
  auto it = cache.find(key);
  if (it == cache.end())
    it = cache.emplace(key, std::make_unique<TTextMetrics>(Font.Name, Font.Size, Font.Style, 96)).first;
  return *it->second;
}

bool IsColor(TColor Color) { return Color != clNone; }
QColor ToColor(TColor Color) { return ToQColor(Color); }

namespace {
int NormalAngle(int Degrees) { return ((Degrees % 360) + 360) % 360; }

// The text cut at its own line breaks (CR LF, LF or CR); a break at the
// end opens no paragraph.
std::vector<std::string> Paragraphs(const std::string& Text) {
  std::vector<std::string> out;
  std::string cur;
  for (size_t i = 0; i < Text.size(); ++i) {
    const char c = Text[i];
    if (c == '\r' || c == '\n') {
      out.push_back(cur);
      cur.clear();
      if (c == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') ++i;
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}
}  // namespace

namespace {
// The text a memo shows: on a page being designed a memo bound to a data
// field, and without a text of its own, shows what it prints.
std::string ShownText(const TfrxCustomMemoView& Memo) {
  std::string text = Memo.Text();
  if (Memo.ComponentState().Contains(csDesigning) && !Memo.DataField.empty() && Trim(text).empty())
    text = "[" + Memo.GetDataSetName() + ".\"" + Memo.DataField + "\"]";
  return text;
}
}  // namespace

TMemoLayout LayoutMemo(const TfrxCustomMemoView& Memo) {
  TMemoLayout L;
  L.Rotation = NormalAngle(Memo.Rotation);
  const bool sideways = L.Rotation % 180 == 90;
  L.BoxWidth = sideways ? Memo.Height() : Memo.Width();
  L.BoxHeight = sideways ? Memo.Width() : Memo.Height();
  TTextMetrics& m = MetricsOf(*Memo.Font());
  L.LineHeight = m.Height() + Memo.LineSpacing;
  L.Ascent = m.Ascent();
  const double width = L.BoxWidth - 2 * Memo.GapX;
  const bool wrap = Memo.WordWrap && !Memo.AutoWidth;
  for (const std::string& para : Paragraphs(ShownText(Memo))) {
    std::vector<std::string> lines = para.empty() ? std::vector<std::string>{std::string()} : m.Lines(para, width, wrap);
    for (size_t i = 0; i < lines.size(); ++i) {
      L.Widths.push_back(m.Width(lines[i]));
      L.Lines.push_back(std::move(lines[i]));
      L.ParagraphEnds.push_back(i + 1 == lines.size());
    }
  }
  const double block = L.Lines.empty() ? 0 : L.Lines.size() * L.LineHeight - Memo.LineSpacing;
  if (L.Rotation % 90 != 0) {
    // Turned at another angle, the lines keep their breaks and stand as
    // one block across the object's centre (the object's corners would
    // cut a block laid out in its box).
    double widest = 0;
    for (double w : L.Widths) widest = std::max(widest, w);
    L.BoxWidth = widest + 2 * Memo.GapX;
    L.BoxHeight = block + 2 * Memo.GapY;
    L.FirstTop = Memo.GapY;
    return L;
  }
  switch (Memo.VAlign) {
    case vaBottom: L.FirstTop = L.BoxHeight - Memo.GapY - block; break;
    case vaCenter: L.FirstTop = (L.BoxHeight - block) / 2; break;
    default: L.FirstTop = Memo.GapY;
  }
  return L;
}

double TMemoLayout::LineLeft(const TfrxCustomMemoView& Memo, size_t I) const {
  switch (Memo.HAlign) {
    case haRight: return BoxWidth - Memo.GapX - Widths[I];
    case haCenter: return (BoxWidth - Widths[I]) / 2;
    default: return Memo.GapX;
  }
}

namespace {
// The drawing face of a metrics object at its pixel size, kept per metrics.
const QRawFont& DrawingFont(TTextMetrics& Metrics) {
  thread_local std::unordered_map<const TTextMetrics*, QRawFont> fonts;
  auto it = fonts.find(&Metrics);
  if (it == fonts.end()) {
    QRawFont raw = QRawFont::fromFont(TextMetricsFont(Metrics));
    raw.setPixelSize(Metrics.Impl().PixelSize);
    it = fonts.emplace(&Metrics, raw).first;
  }
  return it->second;
}
}  // namespace

void DrawTextLine(QPainter& P, TTextMetrics& Metrics, const std::string& Line, double X, double Baseline,
                  const QColor& Color, TFontStyles Style, double ExtraPerBlank) {
  if (Line.empty()) return;
  const QString text = QString::fromStdString(Line);
  QVector<quint32> glyphs;
  QVector<QPointF> advances;
  TextMetricsGlyphs(Metrics, text, glyphs, advances);
  const QList<uint> codes = text.toUcs4();
  QVector<QPointF> positions;
  positions.reserve(glyphs.size());
  double x = X;
  for (qsizetype i = 0; i < glyphs.size(); ++i) {
    positions.push_back(QPointF(x, Baseline));
    x += advances[i].x();
    if (ExtraPerBlank != 0 && i < codes.size() && codes[i] == ' ') x += ExtraPerBlank;
  }
  QGlyphRun run;
  run.setRawFont(DrawingFont(Metrics));
  run.setGlyphIndexes(glyphs);
  run.setPositions(positions);
  run.setUnderline(Style & (1 << fsUnderline));
  run.setStrikeOut(Style & (1 << fsStrikeOut));
  P.setPen(Color);
  P.drawGlyphRun(QPointF(0, 0), run);
}

QImage PictureImage(const TfrxPicture& Picture) {
  // A few pictures decoded, the latest first: a page is painted again and
  // again while it is looked at.
  struct TEntry {
    size_t Hash;
    size_t Size;
    QImage Image;
  };
  thread_local std::list<TEntry> cache;
  if (Picture.Empty()) return QImage();
  const size_t hash = std::hash<std::string>()(Picture.Data);
  for (auto it = cache.begin(); it != cache.end(); ++it)
    if (it->Hash == hash && it->Size == Picture.Data.size()) {
      cache.splice(cache.begin(), cache, it);
      return it->Image;
    }
  QImage image;
  image.loadFromData(reinterpret_cast<const uchar*>(Picture.Data.data()), static_cast<int>(Picture.Data.size()));
  cache.push_front({hash, Picture.Data.size(), image});
  if (cache.size() > 16) cache.pop_back();
  return image;
}

namespace {

// The line a side of a frame is drawn with: the side's own line where it
// was set apart from the default line, else the frame's colour, style and
// width.
struct TLine {
  TColor Color;
  TfrxFrameStyle Style;
  double Width;
};
TLine SideLine(const TfrxFrame& F, const TfrxFrameLine& Side) {
  const TfrxFrameLine plain;
  if (Side.Color != plain.Color || Side.Style != plain.Style || Side.Width != plain.Width)
    return {Side.Color, Side.Style, Side.Width};
  return {F.Color, F.Style, F.Width};
}

Qt::PenStyle PenStyle(TfrxFrameStyle S) {
  switch (S) {
    case fsDash: return Qt::DashLine;
    case fsDot:
    case fsAltDot:
    case fsSquare: return Qt::DotLine;
    case fsDashDot: return Qt::DashDotLine;
    case fsDashDotDot: return Qt::DashDotDotLine;
    default: return Qt::SolidLine;
  }
}

// An axis-parallel line of a frame on whole device pixels, crisp on a
// screen: Width device pixels across (a double line: two lines of that
// width with one such width between them).
void EdgeLine(QPainter& P, QPointF A, QPointF B, const TLine& L, double Width) {
  if (Width <= 0 || !IsColor(L.Color)) return;
  P.save();
  P.setRenderHint(QPainter::Antialiasing, false);
  const double w = std::max(1.0, std::round(Width));
  QPen pen(ToColor(L.Color), w, PenStyle(L.Style), Qt::SquareCap, Qt::MiterJoin);
  P.setPen(pen);
  const bool horizontal = std::abs(A.y() - B.y()) < std::abs(A.x() - B.x());
  auto line = [&](double Shift) {
    QPointF a = A, b = B;
    if (horizontal) {
      a.ry() += Shift;
      b.ry() += Shift;
    } else {
      a.rx() += Shift;
      b.rx() += Shift;
    }
    P.drawLine(QPointF(std::round(a.x()), std::round(a.y())), QPointF(std::round(b.x()), std::round(b.y())));
  };
  if (L.Style == fsDouble) {
    line(-w);
    line(w);
  } else {
    line(0);
  }
  P.restore();
}

}  // namespace

void DrawFrame(QPainter& P, const QRectF& R, const TfrxFrame& F, double ScaleX, double ScaleY) {
  const TfrxFrameTypes typ = F.Typ;
  if (!typ) return;
  const double l = R.left(), t = R.top(), r = R.right(), b = R.bottom();
  if (typ & (1 << ftTop)) {
    const TLine line = SideLine(F, *F.TopLine());
    EdgeLine(P, {l, t}, {r, t}, line, line.Width * ScaleY);
  }
  if (typ & (1 << ftBottom)) {
    const TLine line = SideLine(F, *F.BottomLine());
    EdgeLine(P, {l, b}, {r, b}, line, line.Width * ScaleY);
  }
  if (typ & (1 << ftLeft)) {
    const TLine line = SideLine(F, *F.LeftLine());
    EdgeLine(P, {l, t}, {l, b}, line, line.Width * ScaleX);
  }
  if (typ & (1 << ftRight)) {
    const TLine line = SideLine(F, *F.RightLine());
    EdgeLine(P, {r, t}, {r, b}, line, line.Width * ScaleX);
  }
}

namespace {
Qt::BrushStyle QtBrushStyle(TBrushStyle S) {
  static const Qt::BrushStyle styles[] = {Qt::SolidPattern, Qt::NoBrush,       Qt::HorPattern,   Qt::VerPattern,
                                          Qt::FDiagPattern, Qt::BDiagPattern,  Qt::CrossPattern, Qt::DiagCrossPattern};
  return S >= bsSolid && S <= bsDiagCross ? styles[S] : Qt::SolidPattern;
}

}  // namespace

QBrush FillBrush(TColor Color, TBrushStyle Style) {
  if (!IsColor(Color) || Style == bsClear) return Qt::NoBrush;
  return QBrush(ToColor(Color), QtBrushStyle(Style));
}

void DrawBack(QPainter& P, const QRectF& R, const TfrxView& V, double ScaleX, double ScaleY) {
  const TfrxFrame& f = *V.Frame();
  if (f.DropShadow && IsColor(f.ShadowColor) && f.ShadowWidth > 0) {
    const double sx = f.ShadowWidth * ScaleX, sy = f.ShadowWidth * ScaleY;
    P.save();
    P.setRenderHint(QPainter::Antialiasing, false);
    const QColor c = ToColor(f.ShadowColor);
    P.fillRect(QRectF(R.right(), R.top() + sy, sx, R.height()), c);
    P.fillRect(QRectF(R.left() + sx, R.bottom(), R.width(), sy), c);
    P.restore();
  }
  const QBrush brush = FillBrush(V.Color, V.BrushStyle);
  if (brush.style() != Qt::NoBrush) {
    P.save();
    P.setRenderHint(QPainter::Antialiasing, false);
    P.fillRect(R, brush);
    P.restore();
  }
}

QRectF DeviceRect(const TfrxComponent& C, double ScaleX, double ScaleY, double OffsetX, double OffsetY) {
  return QRectF(C.AbsLeft() * ScaleX + OffsetX, C.AbsTop() * ScaleY + OffsetY, C.Width() * ScaleX,
                C.Height() * ScaleY)
      .normalized();
}

namespace {
// The pen of a line or a shape's outline.
QPen OutlinePen(const TfrxFrame& F, double Scale) {
  if (!IsColor(F.Color) || F.Width <= 0) return QPen(Qt::NoPen);
  QPen pen(ToColor(F.Color), std::max(1.0, F.Width * Scale), PenStyle(F.Style), Qt::FlatCap, Qt::MiterJoin);
  return pen;
}

void DrawMemoText(QPainter& P, const QRectF& R, double ScaleX, double ScaleY, const TfrxCustomMemoView& M) {
  const TMemoLayout L = LayoutMemo(M);
  if (L.Lines.empty() && !M.Underlines) return;
  TTextMetrics& metrics = MetricsOf(*M.Font());
  P.save();
  if (M.Clipped) P.setClipRect(R, Qt::IntersectClip);
  P.translate(R.center());
  P.scale(ScaleX, ScaleY);
  P.rotate(-L.Rotation);
  P.translate(-L.BoxWidth / 2, -L.BoxHeight / 2);
  const QColor color = ToColor(M.Font()->Color);
  const double room = L.BoxWidth - 2 * M.GapX;
  for (size_t i = 0; i < L.Lines.size(); ++i) {
    const std::string& line = L.Lines[i];
    double extra = 0;
    if (M.HAlign == haBlock && !L.ParagraphEnds[i]) {
      const long blanks = std::count(line.begin(), line.end(), ' ');
      if (blanks > 0 && room > L.Widths[i]) extra = (room - L.Widths[i]) / blanks;
    }
    DrawTextLine(P, metrics, line, L.LineLeft(M, i), L.FirstTop + i * L.LineHeight + L.Ascent, color,
                 M.Font()->Style, extra);
  }
  if (M.Underlines && L.LineHeight > 0) {
    P.setPen(QPen(color, 0));
    for (double y = L.FirstTop + L.LineHeight - M.LineSpacing / 2; y < L.BoxHeight; y += L.LineHeight)
      P.drawLine(QPointF(0, y), QPointF(L.BoxWidth, y));
  }
  P.restore();
}

// An arrow head with its point at Tip, pointing away from From.
void DrawArrow(QPainter& P, QPointF From, QPointF Tip, double Length, double Width, bool Solid) {
  const double dx = Tip.x() - From.x(), dy = Tip.y() - From.y();
  const double len = std::hypot(dx, dy);
  if (len <= 0) return;
  const double ux = dx / len, uy = dy / len;
  const QPointF base(Tip.x() - ux * Length, Tip.y() - uy * Length);
  const QPointF a(base.x() - uy * Width, base.y() + ux * Width), b(base.x() + uy * Width, base.y() - ux * Width);
  if (Solid) {
    P.save();
    P.setBrush(P.pen().color());
    P.drawPolygon(QPolygonF({Tip, a, b}));
    P.restore();
  } else {
    P.drawLine(Tip, a);
    P.drawLine(Tip, b);
  }
}

}  // namespace

}  // namespace frxdraw

using namespace frxdraw;

// ---- views --------------------------------------------------------------------------

void TfrxView::Draw(TCanvas& Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) {
  TPainterScope p(Canvas);
  if (!p.Valid()) return;
  const QRectF r = DeviceRect(*this, ScaleX, ScaleY, OffsetX, OffsetY);
  DrawBack(*p, r, *this, ScaleX, ScaleY);
  DrawFrame(*p, r, *Frame(), ScaleX, ScaleY);
}

void TfrxCustomMemoView::Draw(TCanvas& Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) {
  TPainterScope p(Canvas);
  if (!p.Valid()) return;
  const QRectF r = DeviceRect(*this, ScaleX, ScaleY, OffsetX, OffsetY);
  DrawBack(*p, r, *this, ScaleX, ScaleY);
  DrawMemoText(*p, r, ScaleX, ScaleY, *this);
  DrawFrame(*p, r, *Frame(), ScaleX, ScaleY);
}

void TfrxPictureView::Draw(TCanvas& Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) {
  TPainterScope p(Canvas);
  if (!p.Valid()) return;
  const QRectF r = DeviceRect(*this, ScaleX, ScaleY, OffsetX, OffsetY);
  DrawBack(*p, r, *this, ScaleX, ScaleY);
  const QImage image = PictureImage(*Picture());
  if (!image.isNull() && image.width() > 0 && image.height() > 0) {
    QSizeF size(image.width() * ScaleX, image.height() * ScaleY);
    if (Stretched) {
      size = r.size();
      if (KeepAspectRatio) size = QSizeF(image.size()).scaled(r.size(), Qt::KeepAspectRatio);
    }
    QPointF at = r.topLeft();
    if (Center) at = QPointF(r.center().x() - size.width() / 2, r.center().y() - size.height() / 2);
    p->save();
    p->setClipRect(r, Qt::IntersectClip);
    p->drawImage(QRectF(at, size), image);
    p->restore();
  }
  DrawFrame(*p, r, *Frame(), ScaleX, ScaleY);
}

void TfrxCustomLineView::Draw(TCanvas& Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) {
  TPainterScope p(Canvas);
  if (!p.Valid()) return;
  const QPointF a(AbsLeft() * ScaleX + OffsetX, AbsTop() * ScaleY + OffsetY);
  QPointF b(a.x() + Width() * ScaleX, a.y() + Height() * ScaleY);
  if (!Diagonal) {
    if (std::abs(Width()) >= std::abs(Height())) b.setY(a.y());
    else b.setX(a.x());
  }
  const double scale = (ScaleX + ScaleY) / 2;
  const QPen pen = OutlinePen(*Frame(), scale);
  if (pen.style() == Qt::NoPen) return;
  p->setRenderHint(QPainter::Antialiasing, Diagonal);
  p->setPen(pen);
  p->drawLine(a, b);
  p->setRenderHint(QPainter::Antialiasing, true);
  QPen head = pen;
  head.setStyle(Qt::SolidLine);
  p->setPen(head);
  if (ArrowStart) DrawArrow(*p, b, a, ArrowLength * scale, ArrowWidth * scale, ArrowSolid);
  if (ArrowEnd) DrawArrow(*p, a, b, ArrowLength * scale, ArrowWidth * scale, ArrowSolid);
}

void TfrxShapeView::Draw(TCanvas& Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) {
  TPainterScope p(Canvas);
  if (!p.Valid()) return;
  const QRectF r = DeviceRect(*this, ScaleX, ScaleY, OffsetX, OffsetY);
  p->setPen(OutlinePen(*Frame(), (ScaleX + ScaleY) / 2));
  p->setBrush(FillBrush(Color, BrushStyle));
  const double cx = r.center().x(), cy = r.center().y();
  switch (Shape) {
    case skRoundRectangle: {
      // Curve is the corner's radius in tenths of the shorter side (a
      // rounding of 2 when none is set).
      const double radius = std::min(r.width(), r.height()) * (Curve > 0 ? Curve : 2) / 20.0;
      p->drawRoundedRect(r, radius, radius);
      break;
    }
    case skEllipse: p->drawEllipse(r); break;
    case skTriangle: p->drawPolygon(QPolygonF({{cx, r.top()}, r.bottomRight(), r.bottomLeft()})); break;
    case skDiamond:
      p->drawPolygon(QPolygonF({{cx, r.top()}, {r.right(), cy}, {cx, r.bottom()}, {r.left(), cy}}));
      break;
    case skDiagonal1: p->drawLine(r.bottomLeft(), r.topRight()); break;
    case skDiagonal2: p->drawLine(r.topLeft(), r.bottomRight()); break;
    default:
      p->setRenderHint(QPainter::Antialiasing, false);
      p->drawRect(r);
  }
}

void TfrxSubreport::Draw(TCanvas& Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) {
  TPainterScope p(Canvas);
  if (!p.Valid()) return;
  const QRectF r = DeviceRect(*this, ScaleX, ScaleY, OffsetX, OffsetY);
  p->fillRect(r, QColor(0xF0, 0xF0, 0xF0));
  p->setPen(QPen(QColor(0x80, 0x80, 0x80), 0, Qt::DashLine));
  p->drawRect(r);
  TfrxFont font;
  font.Size = 8;
  font.Color = clGray;
  p->save();
  p->setClipRect(r, Qt::IntersectClip);
  p->translate(r.topLeft());
  p->scale(ScaleX, ScaleY);
  TTextMetrics& m = MetricsOf(font);
  DrawTextLine(*p, m, "Sous-rapport : " + (Page() ? Page()->Name() : std::string()), 4, 4 + m.Ascent(),
               ToColor(font.Color), 0);
  p->restore();
}

void TfrxDataSet::Draw(TCanvas& Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) {
  TPainterScope p(Canvas);
  if (!p.Valid()) return;
  // A cylinder 24 pixels wide, the alias beside it.
  const double x = AbsLeft() * ScaleX + OffsetX, y = AbsTop() * ScaleY + OffsetY;
  const double w = 24 * ScaleX, h = 28 * ScaleY, e = 6 * ScaleY;
  p->setPen(QPen(QColor(0x40, 0x40, 0x80), 1));
  p->setBrush(QColor(0xD8, 0xE4, 0xF8));
  QPainterPath body;
  body.moveTo(x, y + e / 2);
  body.lineTo(x, y + h - e / 2);
  body.arcTo(QRectF(x, y + h - e, w, e), 180, 180);
  body.lineTo(x + w, y + e / 2);
  body.arcTo(QRectF(x, y, w, e), 0, -180);
  p->drawPath(body);
  p->drawEllipse(QRectF(x, y, w, e));
  QFont font = ToQFont(Canvas.Font());
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(Canvas.Font().Size() * 96.0 / 72 * ScaleY))));
  p->setFont(font);
  p->setPen(ToQColor(Canvas.Font().Color()));
  p->drawText(QPointF(x + w + 4 * ScaleX, y + h / 2 + QFontMetricsF(font).ascent() / 2), QString::fromStdString(Alias()));
}

void TfrxReportPage::Draw(TCanvas& Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) {
  frxDrawPage(Canvas, *this, ScaleX, ScaleY, OffsetX, OffsetY, dtScreen);
}

// ---- pages --------------------------------------------------------------------------

void frxDrawPage(TCanvas& Canvas, const TfrxReportPage& Page, double ScaleX, double ScaleY, double OffsetX,
                 double OffsetY, TfrxDrawTarget Target) {
  {
    TPainterScope p(Canvas);
    if (!p.Valid()) return;
    const QRectF paper(OffsetX, OffsetY, Page.PaperWidthPixels() * ScaleX, Page.PaperHeightPixels() * ScaleY);
    p->setRenderHint(QPainter::Antialiasing, false);
    p->fillRect(paper, IsColor(Page.Color) ? ToColor(Page.Color) : QColor(Qt::white));
    const QImage back = PictureImage(*Page.BackPicture());
    if (!back.isNull()) p->drawImage(paper, back);
    const QRectF printable(OffsetX + Page.LeftMargin() * fr01cm * ScaleX, OffsetY + Page.TopMargin() * fr01cm * ScaleY,
                           Page.Width() * ScaleX, Page.Height() * ScaleY);
    DrawFrame(*p, printable, *Page.Frame(), ScaleX, ScaleY);
  }
  const double x = OffsetX + Page.LeftMargin() * fr01cm * ScaleX;
  const double y = OffsetY + Page.TopMargin() * fr01cm * ScaleY;
  // Nothing is drawn past the paper's edges (a frame or an object wider
  // than the printable area would reach over the preview's background).
  TRegion saved;
  const bool hadClip = Canvas.GetClipRgn(saved);
  Canvas.IntersectClipRect(Rect(static_cast<int>(std::floor(OffsetX)), static_cast<int>(std::floor(OffsetY)),
                                static_cast<int>(std::ceil(OffsetX + Page.PaperWidthPixels() * ScaleX)),
                                static_cast<int>(std::ceil(OffsetY + Page.PaperHeightPixels() * ScaleY))));
  struct TRestore {
    TCanvas& C;
    TRegion& R;
    bool Had;
    ~TRestore() { C.SelectClipRgn(Had ? &R : nullptr); }
  } restore{Canvas, saved, hadClip};
  auto drawView = [&](TfrxComponent* C) {
    auto* view = dynamic_cast<TfrxView*>(C);
    if (!view || !view->Visible) return;
    if (Target == dtPrint && !view->Printable) return;
    view->Draw(Canvas, ScaleX, ScaleY, x, y);
  };
  for (TfrxComponent* c : Page.Objects()) {
    if (auto* band = dynamic_cast<TfrxBand*>(c)) {
      band->Draw(Canvas, ScaleX, ScaleY, x, y);
      for (TfrxComponent* v : band->Objects()) drawView(v);
    } else {
      drawView(c);
    }
  }
}

void frxPageToBitmap(const TfrxReportPage& Page, double Scale, TBitmap& Bitmap, TfrxDrawTarget Target) {
  Bitmap.SetPixelFormat(pf24bit);
  Bitmap.SetSize(std::max(1, static_cast<int>(std::ceil(Page.PaperWidthPixels() * Scale))),
                 std::max(1, static_cast<int>(std::ceil(Page.PaperHeightPixels() * Scale))));
  frxDrawPage(Bitmap.Canvas(), Page, Scale, Scale, 0, 0, Target);
  Bitmap.Impl().End();
}

void frxViewToBitmap(TfrxView& View, double Scale, TBitmap& Bitmap) {
  Bitmap.SetPixelFormat(pf24bit);
  const int w = std::max(1, static_cast<int>(std::ceil(std::abs(View.Width()) * Scale)) + 1);
  const int h = std::max(1, static_cast<int>(std::ceil(std::abs(View.Height()) * Scale)) + 1);
  Bitmap.SetSize(w, h);
  {
    TPainterScope p(Bitmap.Canvas());
    if (p.Valid()) p->fillRect(QRect(0, 0, w, h), Qt::white);
  }
  const double left = std::min(View.AbsLeft(), View.AbsLeft() + View.Width());
  const double top = std::min(View.AbsTop(), View.AbsTop() + View.Height());
  View.Draw(Bitmap.Canvas(), Scale, Scale, -left * Scale, -top * Scale);
  Bitmap.Impl().End();
}

std::vector<std::string> frxMemoLines(const TfrxCustomMemoView& Memo) { return LayoutMemo(Memo).Lines; }
