#include "TavVcl/analysis/KwChart.h"

#include "platform/gui/Forms.h"

TAV_DEFINE_COMPONENT(TKwChart, TChart, m) {}

TKwChart::TKwChart(TComponent* AOwner) : TChart(AOwner) {
  FAnimationTimer = new TTimer(this);
  FAnimationTimer->SetEnabled(false);
  FAnimationTimer->SetInterval(40);
  FAnimationTimer->OnTimer = [this](TObject* Sender) { DoTimer(Sender); };
}

int TKwChart::Interval() const { return FAnimationTimer->Interval(); }

void TKwChart::SetInterval(int Value) {
  FAnimationTimer->SetEnabled(false);
  FAnimationTimer->SetInterval(Value);
  if (Value >= 1) FAnimationTimer->SetEnabled(true);
}

void TKwChart::DoTimer(TObject*) {
  if (SeriesCount() == 0) return;
  TChartSeries* first = Series(0);
  if (first->Kind() == ckPie) first->SetRotationAngle(first->RotationAngle() + 2);
}
