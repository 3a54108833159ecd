// The animated chart: the timer starts with the first Interval of 1 or
// more, a tick turns a first pie by 2 degrees (358 wraps to 0), a bar
// series first turns nothing; pictures of a pie and of bars.
#include "PlanFixture.h"
#include "TavVcl/analysis/KwChart.h"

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

}  // namespace
