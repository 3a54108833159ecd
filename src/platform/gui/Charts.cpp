// The chart control over Qt Charts: each paint builds the engine's chart
// from the series in a graphics scene and renders it into a bitmap drawn on
// the control's canvas, so the chart also draws into bitmaps (PaintTo,
// DrawTo). The engine draws pies, axes, grid, title and legend; bars and
// lines are drawn over its plot area from its axis mapping (invisible
// stand-in series carry their range and legend entries), which gives bars on
// date-time axes, stairs, depth and the hit test of a click.
#include "platform/gui/Charts.h"

#include <QBarCategoryAxis>
#include <QBuffer>
#include <QChart>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QScatterSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "platform/gui/Buttons.h"
#include "platform/gui/Clipbrd.h"
#include "platform/gui/ControlsQt.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/GraphicsQt.h"
#include "platform/gui/Printers.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/DateUtils.h"

TAV_DEFINE_COMPONENT(TChart, TCustomControl, m) {}
TAV_DEFINE_COMPONENT(TChartToolbar, TCustomPanel, m) {}

// ---- series ----

void TChartSeries::SetTitle(const std::string& Value) {
  FTitle = Value;
  Changed();
}

void TChartSeries::Add(double Value, const std::string& Label, TColor Color) {
  FPoints.push_back({Value, double(FPoints.size()), Label, Color});
  Changed();
}

void TChartSeries::AddXY(double X, double Value, const std::string& Label, TColor Color) {
  FPoints.push_back({Value, X, Label, Color});
  FHasX = true;
  Changed();
}

void TChartSeries::Clear() {
  FPoints.clear();
  FHasX = false;
  Changed();
}

void TChartSeries::SetXDateTime(bool Value) {
  FXDateTime = Value;
  Changed();
}

void TChartSeries::SetRotationAngle(int Degrees) {
  FRotationAngle = ((Degrees % 360) + 360) % 360;
  Changed();
}

void TChartSeries::SetSeriesColor(TColor Value) {
  FColor = Value;
  Changed();
}

void TChartSeries::SetActive(bool Value) {
  FActive = Value;
  Changed();
}

void TChartSeries::SetMarksVisible(bool Value) {
  FMarksVisible = Value;
  Changed();
}

void TChartSeries::SetShowInLegend(bool Value) {
  FShowInLegend = Value;
  Changed();
}

void TChartSeries::SetGradient(bool Value) {
  FGradient = Value;
  Changed();
}

void TChartSeries::SetDepth(int Value) {
  FDepth = std::max(0, Value);
  Changed();
}

void TChartSeries::SetBarWidth(int Pixels) {
  FBarWidth = std::max(0, Pixels);
  Changed();
}

void TChartSeries::SetLineWidth(int Pixels) {
  FLineWidth = std::max(1, Pixels);
  Changed();
}

void TChartSeries::SetStairs(bool Value) {
  FStairs = Value;
  Changed();
}

void TChartSeries::Changed() {
  if (FChart) FChart->Invalidate();
}

// ---- building the engine's chart ----

namespace {

constexpr TColor kSeriesColours[] = {0x00C08040, 0x004080E0, 0x0040A040, 0x00A040A0,
                                     0x0000C0C0, 0x00808000, 0x004040C0, 0x00C0C000};

// Platform date letters to Qt's: DD, MM (minutes after HH or HH:), YYYY,
// YY, HH, NN, SS; other characters as they stand.
QString QtDateFormat(const std::string& f) {
  QString out;
  bool afterHour = false;
  for (size_t i = 0; i < f.size();) {
    auto run = [&](char c) {
      size_t n = 0;
      while (i + n < f.size() && std::toupper(static_cast<unsigned char>(f[i + n])) == c) ++n;
      return n;
    };
    const char c = char(std::toupper(static_cast<unsigned char>(f[i])));
    size_t n = (c == 'D' || c == 'M' || c == 'Y' || c == 'H' || c == 'N' || c == 'S') ? run(c) : 0;
    if (n == 0) {
      out += QChar(f[i]);
      ++i;
      continue;
    }
    if (c == 'D') out += n >= 2 ? "dd" : "d";
    else if (c == 'Y') out += n >= 3 ? "yyyy" : "yy";
    else if (c == 'H') out += n >= 2 ? "hh" : "h";
    else if (c == 'N' || (c == 'M' && afterHour)) out += n >= 2 ? "mm" : "m";
    else if (c == 'M') out += n >= 4 ? "MMMM" : n == 3 ? "MMM" : n == 2 ? "MM" : "M";
    else out += n >= 2 ? "ss" : "s";
    afterHour = c == 'H';
    i += n;
  }
  return out;
}

qreal MSecs(TDateTime t) {
  int y, mo, d, h, mi, s, ms;
  DecodeDateTime(t, y, mo, d, h, mi, s, ms);
  return qreal(QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms)).toMSecsSinceEpoch());
}

QString MarkText(double v) {
  QString s = QString::number(v, 'f', 2);
  while (s.contains('.') && (s.endsWith('0') || s.endsWith('.'))) s.chop(1);
  return s;
}

struct TBarShape {
  TChartSeries* Series;
  int Index;
  QRectF Rect;
  QColor Colour;
};

struct TLineShape {
  TChartSeries* Series;
  QColor Colour;
  std::vector<QPointF> Points;  // the points themselves
  std::vector<QPointF> Path;    // what is drawn (stairs added)
};

// The engine's chart laid out at a size, with the bars and lines to draw
// over it.
struct TChartLayout {
  QGraphicsScene Scene;
  QChart* Chart = nullptr;  // owned by the scene
  std::vector<TBarShape> Bars;
  std::vector<TLineShape> Lines;
  QRectF Plot;
  bool Depth3D = false;
};

QColor SeriesColour(const TChartSeries& s, int place) {
  if (s.SeriesColor() != clNone) return ToQColor(s.SeriesColor());
  if ((s.Kind() == ckBar || s.Kind() == ckHorizBar) && s.Count() > 0 && s.Color(0) != clNone)
    return ToQColor(s.Color(0));
  return ToQColor(kSeriesColours[place % 8]);
}

}  // namespace

namespace {

void BuildLayout(const std::vector<TChartSeries*>& active, const std::string& title, bool legend,
                 TColor background, bool valueAuto, double vmin, double vmax, const std::string& dateFormat,
                 bool view3D, int w, int h, TChartLayout& L) {
  EnsureQtApplication();
  auto* chart = new QChart();
  L.Chart = chart;
  chart->setAnimationOptions(QChart::NoAnimation);
  chart->setBackgroundBrush(ToQColor(background));
  chart->setTitle(Q(title));
  chart->legend()->setVisible(legend);

  std::vector<TChartSeries*> cart;
  bool continuous = false, dateTime = false, horizontal = false;
  for (TChartSeries* s : active) {
    if (s->Kind() == ckPie) {
      auto* pie = new QPieSeries();
      pie->setName(Q(s->Title()));
      pie->setPieStartAngle(s->RotationAngle());
      pie->setPieEndAngle(s->RotationAngle() + 360);
      for (int i = 0; i < s->Count(); ++i) {
        QPieSlice* slice = pie->append(Q(s->Label(i)), s->Value(i));
        if (s->Color(i) != clNone) slice->setBrush(ToQColor(s->Color(i)));
        slice->setLabelVisible(s->MarksVisible());
      }
      chart->addSeries(pie);
      if (!s->ShowInLegend())
        for (QLegendMarker* m : chart->legend()->markers(pie)) m->setVisible(false);
      continue;
    }
    cart.push_back(s);
    if (s->HasXValues()) continuous = true;
    if (s->HasXValues() && s->XDateTime()) dateTime = true;
    if (s->Kind() == ckHorizBar) horizontal = true;
  }
  if (cart.empty()) {
    L.Scene.addItem(chart);
    chart->setGeometry(0, 0, w, h);
    chart->layout()->activate();
    return;
  }
  if (horizontal) continuous = false;  // horizontal bars stand on categories
  auto xOf = [&](const TChartSeries* s, int i) {
    if (!continuous) return qreal(i);
    return dateTime && s->XDateTime() ? MSecs(s->XValue(i)) : qreal(s->XValue(i));
  };

  // Categories by position: the first label given at each place.
  QStringList categories;
  double lo = 0, hi = 0, xlo = 0, xhi = 0, gap = 0;
  bool anyX = false;
  std::vector<qreal> xs;
  for (TChartSeries* s : cart)
    for (int i = 0; i < s->Count(); ++i) {
      if (categories.size() <= i) categories << QString();
      if (categories[i].isEmpty()) categories[i] = Q(s->Label(i));
      lo = std::min(lo, s->Value(i));
      hi = std::max(hi, s->Value(i));
      const qreal x = xOf(s, i);
      xs.push_back(x);
      if (!anyX) xlo = xhi = x;
      xlo = std::min<double>(xlo, x);
      xhi = std::max<double>(xhi, x);
      anyX = true;
    }
  std::sort(xs.begin(), xs.end());
  for (size_t i = 1; i < xs.size(); ++i)
    if (xs[i] > xs[i - 1] && (gap == 0 || xs[i] - xs[i - 1] < gap)) gap = xs[i] - xs[i - 1];
  if (gap == 0) gap = dateTime ? 3600000.0 : 1.0;

  // The axes.
  QAbstractAxis* catAxis = nullptr;
  if (continuous) {
    if (dateTime) {
      auto* x = new QDateTimeAxis();
      x->setFormat(QtDateFormat(dateFormat));
      // A tick on every point while their labels fit, else as many as fit.
      const int places = int(std::llround((xhi - xlo) / gap)) + 1;
      const int fit = std::max(2, (w - 80) / 80);
      const qreal margin = places + 2 <= fit ? gap : gap / 2;
      x->setRange(QDateTime::fromMSecsSinceEpoch(qint64(xlo - margin)),
                  QDateTime::fromMSecsSinceEpoch(qint64(xhi + margin)));
      x->setTickCount(places + 2 <= fit ? places + 2 : fit);
      QFont small = x->labelsFont();
      small.setPixelSize(9);
      x->setLabelsFont(small);
      catAxis = x;
    } else {
      auto* x = new QValueAxis();
      x->setRange(xlo - gap / 2, xhi + gap / 2);
      catAxis = x;
    }
  } else {
    auto* x = new QBarCategoryAxis();
    if (categories.isEmpty()) categories << QString();
    x->append(categories);
    catAxis = x;
  }
  auto* valueAxis = new QValueAxis();
  if (valueAuto) {
    double top = hi > 0 ? hi * 1.1 : (lo < 0 ? 0 : 1);
    double bottom = lo < 0 ? lo * 1.1 : 0;
    valueAxis->setRange(bottom, top);
    valueAxis->applyNiceNumbers();
  } else {
    valueAxis->setRange(vmin, vmax > vmin ? vmax : vmin + 1);
  }
  chart->addAxis(catAxis, horizontal ? Qt::AlignLeft : Qt::AlignBottom);
  chart->addAxis(valueAxis, horizontal ? Qt::AlignBottom : Qt::AlignLeft);

  // Stand-ins: carry the mapping and the legend entries.
  std::vector<QXYSeries*> standIns;
  int place = 0;
  for (TChartSeries* s : cart) {
    QXYSeries* si;
    if (s->Kind() == ckLine) si = new QLineSeries();
    else {
      auto* sc = new QScatterSeries();
      sc->setMarkerSize(1);
      sc->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
      si = sc;
    }
    si->setName(Q(s->Title()));
    si->setPen(QPen(Qt::transparent));
    si->setBrush(Qt::transparent);
    chart->addSeries(si);
    si->attachAxis(catAxis);
    si->attachAxis(valueAxis);
    const QColor colour = SeriesColour(*s, place++);
    for (QLegendMarker* m : chart->legend()->markers(si)) {
      m->setVisible(s->ShowInLegend());
      m->setShape(QLegend::MarkerShapeRectangle);
      m->setBrush(colour);
      m->setPen(QPen(colour.darker(130)));
    }
    standIns.push_back(si);
  }
  L.Scene.addItem(chart);
  chart->setGeometry(0, 0, w, h);
  chart->layout()->activate();
  L.Plot = chart->plotArea();
  QXYSeries* ref = standIns.front();
  auto at = [&](qreal x, qreal v) {
    return horizontal ? chart->mapToPosition(QPointF(v, x), ref) : chart->mapToPosition(QPointF(x, v), ref);
  };

  // Bars side by side within a place.
  int barSeries = 0;
  for (TChartSeries* s : cart) barSeries += s->Kind() != ckLine;
  const qreal placeSpan = std::abs(horizontal ? at(1, 0).y() - at(0, 0).y() : at(continuous ? xlo + gap : 1, 0).x() -
                                                                                     at(continuous ? xlo : 0, 0).x());
  int barNo = 0;
  place = 0;
  for (size_t k = 0; k < cart.size(); ++k) {
    TChartSeries* s = cart[k];
    const QColor colour = SeriesColour(*s, place++);
    if (s->Kind() == ckLine) {
      TLineShape line{s, colour, {}, {}};
      for (int i = 0; i < s->Count(); ++i) {
        const QPointF p = at(xOf(s, i), s->Value(i));
        if (s->Stairs() && !line.Path.empty()) line.Path.push_back(QPointF(p.x(), line.Path.back().y()));
        line.Path.push_back(p);
        line.Points.push_back(p);
      }
      L.Lines.push_back(std::move(line));
      continue;
    }
    qreal groupWidth = s->BarWidth() > 0 && continuous ? qreal(s->BarWidth()) * barSeries : placeSpan * 0.7;
    const qreal one = groupWidth / std::max(1, barSeries);
    const qreal offset = -groupWidth / 2 + one * barNo;
    ++barNo;
    for (int i = 0; i < s->Count(); ++i) {
      const QPointF base = at(xOf(s, i), 0), tip = at(xOf(s, i), s->Value(i));
      QRectF r = horizontal ? QRectF(QPointF(base.x(), base.y() + offset), QPointF(tip.x(), base.y() + offset + one))
                            : QRectF(QPointF(base.x() + offset, tip.y()), QPointF(base.x() + offset + one, base.y()));
      r = r.normalized();
      const QColor pc = s->Kind() != ckLine && s->SeriesColor() == clNone && s->Color(i) != clNone && i > 0
                            ? ToQColor(s->Color(i))
                            : colour;
      L.Bars.push_back({s, i, r, pc});
    }
  }
  L.Depth3D = view3D;
}

void DrawMark(QPainter& p, const QPointF& at, const QString& text, bool right) {
  const QFontMetricsF fm(p.font());
  const QSizeF sz(fm.horizontalAdvance(text) + 6, fm.height() + 2);
  QRectF box = right ? QRectF(QPointF(at.x() + 3, at.y() - sz.height() / 2), sz)
                     : QRectF(QPointF(at.x() - sz.width() / 2, at.y() - sz.height() - 3), sz);
  p.setPen(QPen(QColor(128, 128, 128)));
  p.setBrush(QColor(255, 255, 225));
  p.drawRect(box);
  p.setPen(Qt::black);
  p.drawText(box, Qt::AlignCenter, text);
}

void RenderLayout(TChartLayout& L, QPainter& p, int w, int h) {
  p.setRenderHint(QPainter::Antialiasing);
  L.Scene.render(&p, QRectF(0, 0, w, h), QRectF(0, 0, w, h));
  if (L.Bars.empty() && L.Lines.empty()) return;
  p.save();
  p.setClipRect(L.Plot.adjusted(-1, -30, 30, 1));
  QFont f = p.font();
  f.setPixelSize(10);
  p.setFont(f);
  for (const TBarShape& b : L.Bars) {
    const QColor c = b.Colour;
    const TChartSeries& s = *b.Series;
    const bool horizontal = s.Kind() == ckHorizBar;
    if (s.Gradient()) {
      QLinearGradient g(b.Rect.topLeft(), horizontal ? b.Rect.topRight() : b.Rect.bottomLeft());
      g.setColorAt(0, horizontal ? c : c.lighter(150));
      g.setColorAt(1, horizontal ? c.lighter(150) : c);
      p.setBrush(g);
    } else {
      p.setBrush(c);
    }
    p.setPen(QPen(c.darker(140), 1));
    p.drawRect(b.Rect);
    const qreal d = L.Depth3D ? std::min<qreal>(s.Depth() * 0.4, std::min(b.Rect.width(), b.Rect.height()) / 2 + 4)
                              : 0;
    if (d > 0) {
      const QRectF r = b.Rect;
      const QPointF top[] = {r.topLeft(), r.topLeft() + QPointF(d, -d), r.topRight() + QPointF(d, -d), r.topRight()};
      const QPointF side[] = {r.topRight(), r.topRight() + QPointF(d, -d), r.bottomRight() + QPointF(d, -d),
                              r.bottomRight()};
      p.setBrush(c.lighter(125));
      p.drawPolygon(top, 4);
      p.setBrush(c.darker(130));
      p.drawPolygon(side, 4);
    }
  }
  for (const TLineShape& line : L.Lines) {
    if (line.Path.empty()) continue;
    p.setPen(QPen(line.Colour, line.Series->LineWidth()));
    p.setBrush(Qt::NoBrush);
    if (line.Path.size() == 1) p.drawPoint(line.Path.front());
    else p.drawPolyline(line.Path.data(), int(line.Path.size()));
  }
  for (const TBarShape& b : L.Bars)
    if (b.Series->MarksVisible()) {
      const bool horizontal = b.Series->Kind() == ckHorizBar;
      const bool negative = b.Series->Value(b.Index) < 0;
      QPointF at = horizontal ? QPointF(negative ? b.Rect.left() : b.Rect.right(), b.Rect.center().y())
                              : QPointF(b.Rect.center().x(), negative ? b.Rect.bottom() : b.Rect.top());
      DrawMark(p, at, MarkText(b.Series->Value(b.Index)), horizontal);
    }
  for (const TLineShape& line : L.Lines)
    if (line.Series->MarksVisible())
      for (size_t i = 0; i < line.Points.size(); ++i)
        DrawMark(p, line.Points[i], MarkText(line.Series->Value(int(i))), false);
  p.restore();
}

}  // namespace

// ---- the chart ----

TChart::TChart(TComponent* AOwner) : TCustomControl(AOwner) { SetColor(clWhite); }

TChart::~TChart() = default;

TChartSeries* TChart::AddSeries(TChartSeriesKind Kind) {
  FSeries.push_back(std::make_unique<TChartSeries>(this, Kind));
  Invalidate();
  return FSeries.back().get();
}

int TChart::IndexOfSeries(const TChartSeries* Series) const {
  for (size_t i = 0; i < FSeries.size(); ++i)
    if (FSeries[i].get() == Series) return int(i);
  return -1;
}

void TChart::RemoveSeries(TChartSeries* Series) {
  const int i = IndexOfSeries(Series);
  if (i < 0) return;
  FSeries.erase(FSeries.begin() + i);
  Invalidate();
}

void TChart::ClearSeries() {
  FSeries.clear();
  Invalidate();
}

void TChart::SetTitle(const std::string& Value) {
  FTitle = Value;
  Invalidate();
}

void TChart::SetLegendVisible(bool Value) {
  FLegendVisible = Value;
  Invalidate();
}

void TChart::SetView3D(bool Value) {
  FView3D = Value;
  Invalidate();
}

void TChart::SetValueAxisAutomatic(bool Value) {
  FValueAuto = Value;
  Invalidate();
}

void TChart::SetValueAxisMinimum(double Value) {
  FValueMin = Value;
  Invalidate();
}

void TChart::SetValueAxisMaximum(double Value) {
  FValueMax = Value;
  Invalidate();
}

void TChart::SetDateTimeFormat(const std::string& Value) {
  FDateTimeFormat = Value;
  Invalidate();
}

void TChart::SetAllMarksVisible(bool Value) {
  for (auto& s : FSeries)
    if (s->Active()) s->SetMarksVisible(Value);
}

namespace {
std::vector<TChartSeries*> ActiveSeries(const TChart& c) {
  std::vector<TChartSeries*> out;
  for (int i = 0; i < c.SeriesCount(); ++i)
    if (c.Series(i)->Active()) out.push_back(c.Series(i));
  return out;
}
}  // namespace

void TChart::KeepBoxes(const void* Layout, int Width, int Height) {
  const auto& L = *static_cast<const TChartLayout*>(Layout);
  FBoxes.clear();
  for (const TBarShape& b : L.Bars)
    FBoxes.push_back({b.Series, b.Index, b.Rect.left(), b.Rect.top(), b.Rect.right(), b.Rect.bottom()});
  FBoxesWidth = Width;
  FBoxesHeight = Height;
  FBoxesValid = true;
}

void TChart::Invalidate() {
  FBoxesValid = false;
  TCustomControl::Invalidate();
}

void TChart::DrawTo(TBitmap& Bitmap) {
  const int w = std::max(1, ClientWidth()), h = std::max(1, ClientHeight());
  Bitmap.SetSize(w, h);
  TChartLayout L;
  BuildLayout(ActiveSeries(*this), FTitle, FLegendVisible, Color(), FValueAuto, FValueMin, FValueMax,
              FDateTimeFormat, FView3D, w, h, L);
  QPainter* p = Bitmap.Impl().Begin();
  RenderLayout(L, *p, w, h);
  Bitmap.Impl().End();
  KeepBoxes(&L, w, h);
}

TChart::THit TChart::BarAt(int X, int Y) {
  const int w = ClientWidth(), h = ClientHeight();
  if (w <= 0 || h <= 0) return {};
  if (!FBoxesValid || FBoxesWidth != w || FBoxesHeight != h) {
    TChartLayout L;
    BuildLayout(ActiveSeries(*this), FTitle, FLegendVisible, Color(), FValueAuto, FValueMin, FValueMax,
                FDateTimeFormat, FView3D, w, h, L);
    KeepBoxes(&L, w, h);
  }
  // The last drawn is on top.
  for (auto it = FBoxes.rbegin(); it != FBoxes.rend(); ++it)
    if (X >= it->Left - 1 && X <= it->Right + 1 && Y >= it->Top - 1 && Y <= it->Bottom + 1)
      return {it->Series, it->Index};
  return {};
}

bool TChart::ClickAt(int X, int Y) {
  const THit hit = BarAt(X, Y);
  if (!hit.Series) return false;
  if (hit.Series->OnClick) hit.Series->OnClick(hit.Series, hit.ValueIndex, hit.Series->XValue(hit.ValueIndex));
  return true;
}

void TChart::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  if (Button == mbLeft) ClickAt(X, Y);
}

void TChart::Paint() {
  const int w = ClientWidth(), h = ClientHeight();
  if (w <= 0 || h <= 0) return;
  TBitmap bmp;
  DrawTo(bmp);
  Canvas().Draw(0, 0, bmp);
}

// ---- the toolbar ----

TChartToolbar::TChartToolbar(TComponent* AOwner) : TCustomPanel(AOwner) {
  SetBevelOuter(bvNone);
  SetAlign(alTop);
  SetHeight(28);
  struct TDef {
    const char* Caption;
    const char* Hint;
    int Width;
  };
  static const TDef defs[] = {{"Légende", "Afficher ou masquer la légende", 64},
                              {"Marques", "Afficher ou masquer les marques", 64},
                              {"3D", "Vue en 3D ou à plat", 36},
                              {"Copier", "Copier le graphique", 56},
                              {"Enregistrer", "Enregistrer le graphique en image", 80},
                              {"Imprimer", "Imprimer le graphique", 64}};
  int cmd = 0;
  for (const TDef& d : defs) {
    auto* b = new TSpeedButton(this);
    b->SetParent(this);
    b->SetCaption(d.Caption);
    b->SetHint(d.Hint);
    b->SetFlat(true);
    b->SetWidth(d.Width);
    b->SetHeight(24);
    if (cmd <= cc3D) {
      b->SetGroupIndex(cmd + 1);
      b->SetAllowAllUp(true);
    }
    const auto command = TChartCommand(cmd++);
    b->OnClick = [this, command](TObject*) { Run(command); };
    b->OnMouseEnter = [this, b](TObject*) { FLabel->SetCaption(b->Hint()); };
    b->OnMouseLeave = [this](TObject*) { FLabel->SetCaption(""); };
    FButtons.push_back(b);
  }
  FLabel = new TLabel(this);
  FLabel->SetParent(this);
  Arrange();
}

void TChartToolbar::Arrange() {
  int x = 2;
  for (TSpeedButton* b : FButtons) {
    b->SetBounds(x, 2, b->Width(), 24);
    x += b->Width() + 2;
  }
  FLabel->SetLeft(x + 8);
  FLabel->SetTop(7);
}

void TChartToolbar::SetChart(TChart* Value) {
  if (FChart) FChart->RemoveFreeNotification(this);
  FChart = Value;
  if (!FChart) return;
  FChart->FreeNotification(this);
  FButtons[ccLegend]->SetDown(FChart->LegendVisible());
  FButtons[cc3D]->SetDown(FChart->View3D());
  bool marks = false;
  for (int i = 0; i < FChart->SeriesCount(); ++i) marks |= FChart->Series(i)->Active() && FChart->Series(i)->MarksVisible();
  FButtons[ccMarks]->SetDown(marks);
}

void TChartToolbar::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomPanel::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FChart) FChart = nullptr;
}

void TChartToolbar::Run(TChartCommand Command, const std::string& FileName) {
  if (!FChart) return;
  switch (Command) {
    case ccLegend:
      FChart->SetLegendVisible(!FChart->LegendVisible());
      FButtons[ccLegend]->SetDown(FChart->LegendVisible());
      break;
    case ccMarks: {
      bool marks = false;
      for (int i = 0; i < FChart->SeriesCount(); ++i)
        marks |= FChart->Series(i)->Active() && FChart->Series(i)->MarksVisible();
      FChart->SetAllMarksVisible(!marks);
      FButtons[ccMarks]->SetDown(!marks);
      break;
    }
    case cc3D:
      FChart->SetView3D(!FChart->View3D());
      FButtons[cc3D]->SetDown(FChart->View3D());
      break;
    case ccCopy: {
      TBitmap bmp;
      FChart->DrawTo(bmp);
      QByteArray png;
      QBuffer buffer(&png);
      buffer.open(QIODevice::WriteOnly);
      bmp.Impl().Image.save(&buffer, "PNG");
      SetClipboardFormats({{"image/png", std::string(png.constData(), size_t(png.size()))}});
      break;
    }
    case ccSave: {
      std::string name = FileName;
      if (name.empty()) {
        TSaveDialog dlg(nullptr);
        dlg.Filter = "Images PNG (*.png)|*.png";
        dlg.DefaultExt = "png";
        dlg.Title = "Enregistrer le graphique";
        if (!dlg.Execute()) return;
        name = dlg.FileName;
      }
      TBitmap bmp;
      FChart->DrawTo(bmp);
      bmp.SaveToFileAs(name);
      break;
    }
    case ccPrint: {
      TBitmap bmp;
      FChart->DrawTo(bmp);
      ShowPrintPreview(FChart->Title().empty() ? "Graphique" : FChart->Title(), [&bmp](TPrinter& printer) {
        const int pw = printer.PageWidth(), ph = printer.PageHeight();
        if (bmp.Width() <= 0 || pw <= 0) return;
        const double scale = std::min(double(pw) / bmp.Width(), double(ph) / bmp.Height());
        printer.Canvas().StretchDraw(Rect(0, 0, int(bmp.Width() * scale), int(bmp.Height() * scale)), bmp);
      });
      break;
    }
  }
}
