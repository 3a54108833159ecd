// The animated chart (TKwChart): a platform chart whose timer turns its
// first series by 2 degrees a tick when that series is a pie. Screens fill
// it like any chart and start or stop the rotation through Interval.
#pragma once

#include "platform/gui/Charts.h"

class TTimer;

class TKwChart : public TChart {
  TAV_PERSISTENT(TKwChart)
public:
  explicit TKwChart(TComponent* AOwner);

  TTimer* AnimationTimer() const { return FAnimationTimer; }
  // Milliseconds between ticks; 1 or more starts the rotation, 0 or less
  // stops it.
  int Interval() const;
  void SetInterval(int Value);
  // The tick: series 0, when it is a pie, turns by 2 degrees.
  void DoTimer(TObject* Sender);

private:
  TTimer* FAnimationTimer = nullptr;
};
