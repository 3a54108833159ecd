// Charts drawn by the platform's chart engine: a chart control holding
// series of labelled values, each series a pie or bars. A pie's first slice
// starts at its rotation angle (degrees clockwise from the top).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/gui/Controls.h"

enum TChartSeriesKind { ckPie, ckBar };

class TChart;

class TChartSeries {
public:
  TChartSeries(TChart* Chart, TChartSeriesKind Kind) : FChart(Chart), FKind(Kind) {}
  TChartSeriesKind Kind() const { return FKind; }
  const std::string& Title() const { return FTitle; }
  void SetTitle(const std::string& Value);
  // clNone: the engine's colour for the point.
  void Add(double Value, const std::string& Label, TColor Color = clNone);
  void Clear();
  int Count() const { return int(FPoints.size()); }
  double Value(int Index) const { return FPoints.at(size_t(Index)).Value; }
  const std::string& Label(int Index) const { return FPoints.at(size_t(Index)).Label; }
  TColor Color(int Index) const { return FPoints.at(size_t(Index)).Color; }
  // Kept within 0 to 359 (modulo 360); a change repaints the chart.
  int RotationAngle() const { return FRotationAngle; }
  void SetRotationAngle(int Degrees);

private:
  struct TPoint3 {
    double Value;
    std::string Label;
    TColor Color;
  };
  void Changed();
  TChart* FChart;
  TChartSeriesKind FKind;
  std::string FTitle;
  std::vector<TPoint3> FPoints;
  int FRotationAngle = 0;
};

class TChart : public TCustomControl {
  TAV_PERSISTENT(TChart)
public:
  explicit TChart(TComponent* AOwner);
  ~TChart() override;

  // The chart owns its series.
  TChartSeries* AddSeries(TChartSeriesKind Kind);
  int SeriesCount() const { return int(FSeries.size()); }
  TChartSeries* Series(int Index) const { return FSeries.at(size_t(Index)).get(); }
  void ClearSeries();
  const std::string& Title() const { return FTitle; }
  void SetTitle(const std::string& Value);
  bool LegendVisible() const { return FLegendVisible; }
  void SetLegendVisible(bool Value);

protected:
  void Paint() override;

private:
  std::vector<std::unique_ptr<TChartSeries>> FSeries;
  std::string FTitle;
  bool FLegendVisible = true;
};
