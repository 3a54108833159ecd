// The load chart of one post "Charge par poste" (FRMplanpst): for the post
// and the simulation chosen on the user's parameter row, the load planned
// and the post's capacity over a sequence of periods given by a geometry
// text ("J" a day, "S" a week, "M" a month, another letter a quarter), as
// two bar series side by side in 3D, under the chart's toolbar. A load item crossing a period boundary
// counts in each period for the share of its duration lying in it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "TavVcl/session/KwBaseForm.h"

class TKwChart;
class TKwEdit;
class TKwLabel;
class TKwTable;
class TChartSeries;
class TChartToolbar;

class TFRMplanpst : public TKwBaseForm {
  TAV_PERSISTENT(TFRMplanpst)
 public:
  explicit TFRMplanpst(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLparam = nullptr;
  TKwEdit* EDIparts = nullptr;
  TKwChart* CHTplan = nullptr;
  // What keeps the chart empty, when something does.
  TKwLabel* LABinfo = nullptr;

  void FRMplanpstCreate(TObject* Sender);
  void BTN1Click(TObject* Sender);
  // The chart of simulation Sim on post Post over Geometry.
  void Build(int64_t Sim, int32_t Post, const std::string& Geometry);

  TChartSeries* LoadSeries() const { return FLoad; }
  TChartSeries* CapacitySeries() const { return FCapacity; }
  // The chart's commands, above it in its panel, shown with it.
  TChartToolbar* Toolbar() const { return FToolbar; }

 private:
  TChartToolbar* FToolbar = nullptr;
  TChartSeries* FLoad = nullptr;
  TChartSeries* FCapacity = nullptr;
};
