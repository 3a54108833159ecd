// The animated chart: the timer starts with the first Interval of 1 or
// more, a tick turns a first pie by 2 degrees (358 wraps to 0), a bar
// series first turns nothing; pictures of a pie and of bars. The chart's
// series: bars on date-times with a stair line, a manual value axis,
// horizontal bars, inactive series, a click through the control reaching
// the bar's series with its index and X value, and the toolbar.
#include "PlanFixture.h"
#include "TavVcl/analysis/KwChart.h"
#include "TestDb.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/StdCtrls.h"

using namespace plantest;

namespace {

class Chart : public PlanForm {
 protected:
  void SetUp() override {
    PlanForm::SetUp();
    C = new TKwChart(Form.get());
    C->SetParent(Form.get());
    C->SetBounds(0, 0, 360, 260);
    ShowForm(360, 260);
  }
  TChartSeries* Pie() {
    TChartSeries* s = C->AddSeries(ckPie);
    s->SetTitle("Charge par atelier");
    s->Add(40, "Découpe", 0x00C08040);
    s->Add(25, "Usinage", 0x000080FF);
    s->Add(20, "Montage", 0x0040A040);
    s->Add(15, "Peinture");
    return s;
  }
  TKwChart* C = nullptr;
};

TEST_F(Chart, IntervalStartsAndStopsTheRotation) {
  EXPECT_FALSE(C->AnimationTimer()->Enabled());
  EXPECT_EQ(C->Interval(), 40);
  C->SetInterval(40);
  EXPECT_TRUE(C->AnimationTimer()->Enabled());
  C->SetInterval(0);
  EXPECT_FALSE(C->AnimationTimer()->Enabled());
  EXPECT_EQ(C->Interval(), 0);
  C->SetInterval(-5);
  EXPECT_FALSE(C->AnimationTimer()->Enabled());
}

TEST_F(Chart, ATickTurnsAFirstPieOnly) {
  TChartSeries* pie = Pie();
  C->SetInterval(40);
  pie->SetRotationAngle(358);
  C->DoTimer(nullptr);
  EXPECT_EQ(pie->RotationAngle(), 0);
  C->DoTimer(nullptr);
  EXPECT_EQ(pie->RotationAngle(), 2);
  pie->SetRotationAngle(-90);
  EXPECT_EQ(pie->RotationAngle(), 270);
  // Bars first: nothing turns.
  C->ClearSeries();
  C->AddSeries(ckBar)->Add(3, "Lundi");
  TChartSeries* second = Pie();
  C->DoTimer(nullptr);
  EXPECT_EQ(second->RotationAngle(), 0);
  C->ClearSeries();
  C->DoTimer(nullptr);  // no series: nothing happens
}

TEST_F(Chart, TheTimerTurnsThePie) {
  TChartSeries* pie = Pie();
  C->SetInterval(5);
  for (int i = 0; i < 200 && pie->RotationAngle() == 0; ++i) Application->HandleMessage();
  EXPECT_GT(pie->RotationAngle(), 0);
  EXPECT_EQ(pie->RotationAngle() % 2, 0);
}

TEST_F(Chart, PicturesOfAPieTurnedAndOfBars) {
  TChartSeries* pie = Pie();
  C->SetTitle("Charge de la semaine");
  TBitmap first;
  PaintTo(C, first);
  pie->SetRotationAngle(90);
  TBitmap turned;
  PaintTo(C, turned);
  Keep(turned, "animated-chart-pie-90.png");
  // The slices moved: a point off the centre shows another colour.
  int differ = 0;
  for (int y = 60; y < 240; y += 10)
    for (int x = 40; x < 320; x += 10) differ += first.Canvas().Pixel(x, y) != turned.Canvas().Pixel(x, y);
  EXPECT_GT(differ, 20);
  C->ClearSeries();
  TChartSeries* bars = C->AddSeries(ckBar);
  bars->SetTitle("Heures");
  for (auto [h, d] : {std::pair{38, "Lun"}, {42, "Mar"}, {35, "Mer"}, {40, "Jeu"}, {28, "Ven"}}) bars->Add(h, d);
  TBitmap b;
  PaintTo(C, b);
  Keep(b, "animated-chart-bars.png");
  EXPECT_EQ(b.Width(), 360);
}

// The bars hit along a line of the control, left to right (or top to
// bottom), each bar once.
std::vector<std::pair<TChartSeries*, int>> BarsAlong(TChart* C, bool Vertical, int At) {
  std::vector<std::pair<TChartSeries*, int>> out;
  const int n = Vertical ? C->ClientHeight() : C->ClientWidth();
  for (int i = 0; i < n; ++i) {
    const TChart::THit h = Vertical ? C->BarAt(At, i) : C->BarAt(i, At);
    if (h.Series && (out.empty() || out.back() != std::pair{h.Series, h.ValueIndex}))
      out.push_back({h.Series, h.ValueIndex});
  }
  return out;
}

// The first line from the bottom (or column from the left) that meets bars:
// just off the value axis' zero.
int FirstLineWithBars(TChart* C, bool Vertical) {
  if (Vertical) {
    for (int x = 0; x < C->ClientWidth(); x += 2)
      if (!BarsAlong(C, true, x).empty()) return x + 2;
  } else {
    for (int y = C->ClientHeight() - 1; y > 0; y -= 2)
      if (!BarsAlong(C, false, y).empty()) return y - 2;
  }
  return -1;
}

TEST_F(Chart, DateTimeBarsWithAStairLineAndAClickGivingTheXValue) {
  C->SetBounds(0, 0, 520, 300);
  ShowForm(520, 300);
  C->SetValueAxisAutomatic(false);
  C->SetValueAxisMaximum(0);
  TChartSeries* bars = C->AddSeries(ckBar);
  bars->SetTitle("Cadence réel");
  bars->SetSeriesColor(clBlue);
  bars->SetXDateTime(true);
  bars->SetBarWidth(20);
  TChartSeries* line = C->AddSeries(ckLine);
  line->SetTitle("Cadence prévu");
  line->SetSeriesColor(clBlack);
  line->SetXDateTime(true);
  line->SetLineWidth(3);
  line->SetStairs(true);
  const double produced[] = {12, 30, 18, 25};
  for (int i = 0; i < 4; ++i) {
    bars->AddXY(At(16, 8 + i, 0), produced[i]);
    line->AddXY(At(16, 8 + i, 0), i < 2 ? 20 : 15);
    if (produced[i] + 1 > C->ValueAxisMaximum()) C->SetValueAxisMaximum(produced[i] + 1);
  }
  bars->SetMarksVisible(false);
  EXPECT_TRUE(bars->HasXValues());
  EXPECT_DOUBLE_EQ(bars->XValue(2), At(16, 10, 0));
  EXPECT_DOUBLE_EQ(C->ValueAxisMaximum(), 31);

  // Across the chart low down: the four bars in time order, the line is no bar.
  const int low = FirstLineWithBars(C, false);
  const auto hits = BarsAlong(C, false, low);
  ASSERT_EQ(hits.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(hits[i], (std::pair{bars, i}));

  // A click through the control reaches the bar's series.
  std::vector<std::pair<int, double>> clicks;
  bars->OnClick = [&](TChartSeries* s, int index, double x) {
    EXPECT_EQ(s, bars);
    clicks.push_back({index, x});
  };
  int x2 = -1;
  for (int x = 0; x < 520 && x2 < 0; ++x)
    if (C->BarAt(x, low).ValueIndex == 2) x2 = x + 5;
  ASSERT_GE(x2, 0);
  SimulateClick(C, x2, low);
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0].first, 2);
  EXPECT_DOUBLE_EQ(clicks[0].second, At(16, 10, 0));
  SimulateClick(C, 260, 5);  // above the plot: no bar
  EXPECT_EQ(clicks.size(), 1u);

  // The manual maximum scales the bars: at 31 the highest bar (30) reaches
  // near the top, at 60 only half way.
  auto topOf = [&](int index) {
    for (int y = 0; y < 300; ++y)
      for (int x = 0; x < 520; x += 2)
        if (TChart::THit h = C->BarAt(x, y); h.Series == bars && h.ValueIndex == index) return y;
    return -1;
  };
  const int high31 = topOf(1);
  C->SetValueAxisMaximum(60);
  const int high60 = topOf(1);
  EXPECT_GT(high60, high31 + 60);

  C->SetValueAxisMaximum(31);
  TBitmap b;
  PaintTo(C, b);
  Keep(b, "chart-date-time-bars-and-stairs.png");
  // The stair line (black, 3 pixels) crosses the chart at the planned 20.
  int black = 0;
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 520; ++x) black += b.Canvas().Pixel(x, y) == clBlack;
  EXPECT_GT(black, 300);

  // Made inactive, the bars are no longer drawn nor hit.
  bars->SetActive(false);
  EXPECT_TRUE(BarsAlong(C, false, low).empty());
}

TEST_F(Chart, HorizontalBarsOnCategoriesAndSideBySideSeries) {
  C->SetBounds(0, 0, 400, 260);
  ShowForm(400, 260);
  TChartSeries* h = C->AddSeries(ckHorizBar);
  h->SetTitle("Avancement");
  h->SetSeriesColor(clGreen);
  h->Add(3.5, "Réglage");
  h->Add(7.25, "Fabrication");
  h->Add(1, "Arrêt");
  EXPECT_FALSE(h->HasXValues());
  EXPECT_DOUBLE_EQ(h->XValue(1), 1);
  int clicked = -1;
  double clickedX = -1;
  h->OnClick = [&](TChartSeries*, int index, double x) {
    clicked = index;
    clickedX = x;
  };
  // Bars stand on the left axis: down a column near the value axis' start
  // the three categories are met (bottom to top or top to bottom).
  const int left = FirstLineWithBars(C, true);
  const auto hits = BarsAlong(C, true, left);
  ASSERT_EQ(hits.size(), 3u);
  const TChart::THit longest = C->BarAt(330, [&] {
    for (int y = 0; y < 260; ++y)
      if (C->BarAt(left, y).ValueIndex == 1) return y + 3;
    return 0;
  }());
  EXPECT_EQ(longest.ValueIndex, 1);  // 7.25 reaches furthest right
  EXPECT_TRUE(C->ClickAt(left, [&] {
    for (int y = 0; y < 260; ++y)
      if (C->BarAt(left, y).ValueIndex == 2) return y + 3;
    return 0;
  }()));
  EXPECT_EQ(clicked, 2);
  EXPECT_DOUBLE_EQ(clickedX, 2);
  TBitmap pic;
  PaintTo(C, pic);
  Keep(pic, "chart-horizontal-bars-with-marks.png");

  // Two vertical bar series side by side with gradient, in 3D: at each
  // label the first series' bar then the second's.
  C->ClearSeries();
  TChartSeries* load = C->AddSeries(ckBar);
  TChartSeries* capacity = C->AddSeries(ckBar);
  load->SetTitle("Charge");
  capacity->SetTitle("Capacité");
  for (auto* s : {load, capacity}) {
    s->SetGradient(true);
    s->SetMarksVisible(false);
    s->SetDepth(25);
  }
  for (auto [l, c, label] : {std::tuple{4.0, 8.0, "Lun"}, {6.0, 8.0, "Mar"}, {9.0, 8.0, "Mer"}}) {
    load->Add(l, label);
    capacity->Add(c, label);
  }
  C->SetView3D(true);
  const auto side = BarsAlong(C, false, FirstLineWithBars(C, false));
  ASSERT_EQ(side.size(), 6u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(side[2 * i], (std::pair{load, i}));
    EXPECT_EQ(side[2 * i + 1], (std::pair{capacity, i}));
  }
  TBitmap deep;
  PaintTo(C, deep);
  Keep(deep, "chart-side-by-side-bars-in-3d.png");
  // Removing a series frees it; a series of another chart is ignored.
  C->RemoveSeries(load);
  EXPECT_EQ(C->SeriesCount(), 1);
  EXPECT_EQ(C->IndexOfSeries(capacity), 0);
  C->RemoveSeries(load);
  EXPECT_EQ(C->SeriesCount(), 1);
}

TEST_F(Chart, TheToolbarSwitchesLegendMarksAnd3DAndSavesThePicture) {
  auto* bar = new TChartToolbar(Form.get());
  bar->SetParent(Form.get());
  C->SetAlign(alClient);
  ShowForm(560, 320);
  TChartSeries* s = C->AddSeries(ckBar);
  s->Add(3, "A");
  s->Add(5, "B");
  TChartSeries* off = C->AddSeries(ckBar);
  off->SetActive(false);
  off->SetMarksVisible(false);
  bar->SetChart(C);
  EXPECT_EQ(bar->ButtonCount(), 6);
  EXPECT_TRUE(bar->Button(ccLegend)->Down());
  EXPECT_TRUE(bar->Button(ccMarks)->Down());
  EXPECT_FALSE(bar->Button(cc3D)->Down());
  EXPECT_GT(C->Top(), bar->Top());  // the toolbar above the chart

  // Through the buttons as a user clicks them.
  TSpeedButton* legend = bar->Button(ccLegend);
  SimulateClick(legend, legend->Width() / 2, legend->Height() / 2);
  EXPECT_FALSE(C->LegendVisible());
  EXPECT_FALSE(legend->Down());
  TSpeedButton* marks = bar->Button(ccMarks);
  SimulateClick(marks, marks->Width() / 2, marks->Height() / 2);
  EXPECT_FALSE(s->MarksVisible());
  EXPECT_FALSE(marks->Down());
  bar->Run(ccMarks);
  EXPECT_TRUE(s->MarksVisible());
  EXPECT_FALSE(off->MarksVisible());  // inactive series are left as they are
  TSpeedButton* view = bar->Button(cc3D);
  SimulateClick(view, view->Width() / 2, view->Height() / 2);
  EXPECT_TRUE(C->View3D());
  EXPECT_TRUE(view->Down());

  tavtest::TempDir dir;
  const std::string file = dir.File("chart-toolbar-save.png");
  bar->Run(ccSave, file);
  TBitmap saved;
  saved.LoadFromFile(file);
  EXPECT_EQ(saved.Width(), C->ClientWidth());
  EXPECT_EQ(saved.Height(), C->ClientHeight());

  // Hidden commands and label stay hidden; a freed chart unbinds.
  bar->Button(ccPrint)->SetVisible(false);
  bar->Label()->SetVisible(false);
  TBitmap pic;
  PaintTo(Form.get(), pic);
  Keep(pic, "chart-toolbar-above-the-chart.png");
  delete C;
  C = nullptr;
  EXPECT_EQ(bar->Chart(), nullptr);
  bar->Run(ccLegend);  // nothing bound: nothing happens
}

}  // namespace
