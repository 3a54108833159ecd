// The chart control over Qt Charts: each paint builds the engine's chart
// from the series and renders it through a graphics scene into the
// control's canvas, so the chart also draws into bitmaps (PaintTo).
#include "platform/gui/Charts.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QPieSeries>
#include <QPieSlice>
#include <QValueAxis>

#include "platform/gui/ControlsQt.h"
#include "platform/gui/GraphicsQt.h"

TAV_DEFINE_COMPONENT(TChart, TCustomControl, m) {}

void TChartSeries::SetTitle(const std::string& Value) {
  FTitle = Value;
  Changed();
}

void TChartSeries::Add(double Value, const std::string& Label, TColor Color) {
  FPoints.push_back({Value, Label, Color});
  Changed();
}

void TChartSeries::Clear() {
  FPoints.clear();
  Changed();
}

void TChartSeries::SetRotationAngle(int Degrees) {
  FRotationAngle = ((Degrees % 360) + 360) % 360;
  Changed();
}

void TChartSeries::Changed() {
  if (FChart) FChart->Invalidate();
}

TChart::TChart(TComponent* AOwner) : TCustomControl(AOwner) { SetColor(clWhite); }

TChart::~TChart() = default;

TChartSeries* TChart::AddSeries(TChartSeriesKind Kind) {
  FSeries.push_back(std::make_unique<TChartSeries>(this, Kind));
  Invalidate();
  return FSeries.back().get();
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

void TChart::Paint() {
  const int w = ClientWidth(), h = ClientHeight();
  if (w <= 0 || h <= 0) return;
  EnsureQtApplication();
  QGraphicsScene scene;
  auto* chart = new QChart();  // owned by the scene
  chart->setAnimationOptions(QChart::NoAnimation);
  chart->setBackgroundBrush(ToQColor(Color()));
  chart->setTitle(QString::fromStdString(FTitle));
  chart->legend()->setVisible(FLegendVisible);
  QStringList categories;
  // The bar series side by side, one set each, filled top to bottom from
  // their colour to a lighter one; the pies apart.
  QBarSeries* bars = nullptr;
  static const TColor kBarColours[] = {0x00C08040, 0x004080E0, 0x0040A040, 0x00A040A0};
  int barIndex = 0;
  for (const auto& series : FSeries) {
    if (series->Kind() == ckPie) {
      auto* pie = new QPieSeries();
      pie->setName(QString::fromStdString(series->Title()));
      pie->setPieStartAngle(series->RotationAngle());
      pie->setPieEndAngle(series->RotationAngle() + 360);
      for (int i = 0; i < series->Count(); ++i) {
        QPieSlice* slice = pie->append(QString::fromStdString(series->Label(i)), series->Value(i));
        if (series->Color(i) != clNone) slice->setBrush(ToQColor(series->Color(i)));
      }
      chart->addSeries(pie);
    } else {
      if (!bars) bars = new QBarSeries();
      auto* set = new QBarSet(QString::fromStdString(series->Title()));
      for (int i = 0; i < series->Count(); ++i) {
        *set << series->Value(i);
        if (categories.size() <= i) categories << QString::fromStdString(series->Label(i));
      }
      const TColor base = series->Count() > 0 && series->Color(0) != clNone ? series->Color(0)
                                                                            : kBarColours[barIndex % 4];
      ++barIndex;
      QLinearGradient gradient(0, 0, 0, 1);
      gradient.setCoordinateMode(QGradient::ObjectMode);
      gradient.setColorAt(0, ToQColor(base).lighter(150));
      gradient.setColorAt(1, ToQColor(base));
      set->setBrush(QBrush(gradient));
      bars->append(set);
    }
  }
  if (bars) chart->addSeries(bars);
  for (QAbstractSeries* s : chart->series())
    if (s->type() == QAbstractSeries::SeriesTypeBar) {
      auto* x = new QBarCategoryAxis();
      x->append(categories);
      chart->addAxis(x, Qt::AlignBottom);
      auto* y = new QValueAxis();
      chart->addAxis(y, Qt::AlignLeft);
      for (QAbstractSeries* b : chart->series())
        if (b->type() == QAbstractSeries::SeriesTypeBar) {
          b->attachAxis(x);
          b->attachAxis(y);
        }
      break;
    }
  scene.addItem(chart);
  chart->setGeometry(0, 0, w, h);
  chart->layout()->activate();
  scene.setSceneRect(0, 0, w, h);
  TBitmap bmp;
  bmp.SetSize(w, h);
  QPainter* p = bmp.Impl().Begin();
  p->setRenderHint(QPainter::Antialiasing);
  scene.render(p, QRectF(0, 0, w, h), QRectF(0, 0, w, h));
  bmp.Impl().End();
  Canvas().Draw(0, 0, bmp);
}
