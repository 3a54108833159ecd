// Charts drawn by the platform's chart engine: a chart control holding
// series of values, each series a pie, vertical bars, horizontal bars or a
// line, and a small command toolbar bound to a chart.
//
// Points carry a value, a label and an X value. Series filled with Add have
// no X values of their own: their points stand on categories (the labels,
// shared by position across the chart's series). Series filled with AddXY
// stand on a continuous X axis, read as date-times (TDateTime) when the
// series says so, labelled with the chart's date-time format.
// A pie's first slice starts at its rotation angle (degrees clockwise from
// the top). Inactive series are neither drawn nor listed in the legend.
// Clicking a bar calls its series' OnClick with the bar's index and X value
// (the category index for categories).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/Controls.h"
#include "platform/gui/ExtCtrls.h"

enum TChartSeriesKind { ckPie, ckBar, ckHorizBar, ckLine };

class TChart;
class TChartSeries;

using TChartClickEvent = std::function<void(TChartSeries* Sender, int ValueIndex, double XValue)>;

class TChartSeries {
public:
  TChartSeries(TChart* Chart, TChartSeriesKind Kind) : FChart(Chart), FKind(Kind), FMarksVisible(Kind != ckLine) {}
  TChartSeriesKind Kind() const { return FKind; }
  TChart* Chart() const { return FChart; }
  const std::string& Title() const { return FTitle; }
  void SetTitle(const std::string& Value);
  // clNone: the engine's colour for the point.
  void Add(double Value, const std::string& Label, TColor Color = clNone);
  // A point at X on the continuous axis.
  void AddXY(double X, double Value, const std::string& Label = {}, TColor Color = clNone);
  void Clear();
  int Count() const { return int(FPoints.size()); }
  double Value(int Index) const { return FPoints.at(size_t(Index)).Value; }
  // The point's X: the one given to AddXY, else its index.
  double XValue(int Index) const { return FPoints.at(size_t(Index)).X; }
  const std::string& Label(int Index) const { return FPoints.at(size_t(Index)).Label; }
  TColor Color(int Index) const { return FPoints.at(size_t(Index)).Color; }
  // True once a point came through AddXY (until Clear).
  bool HasXValues() const { return FHasX; }
  // X values read as date-times.
  bool XDateTime() const { return FXDateTime; }
  void SetXDateTime(bool Value);
  // Kept within 0 to 359 (modulo 360); a change repaints the chart.
  int RotationAngle() const { return FRotationAngle; }
  void SetRotationAngle(int Degrees);

  // The series' colour (bars, line, legend); clNone: the chart's own for
  // its place. A bar series whose first point has a colour uses it.
  TColor SeriesColor() const { return FColor; }
  void SetSeriesColor(TColor Value);
  bool Active() const { return FActive; }
  void SetActive(bool Value);
  // Marks: the values written on bars and line points, the labels on pie
  // slices. On by default, except for lines.
  bool MarksVisible() const { return FMarksVisible; }
  void SetMarksVisible(bool Value);
  bool ShowInLegend() const { return FShowInLegend; }
  void SetShowInLegend(bool Value);
  // Bars filled from a lighter tone at their top to their colour.
  bool Gradient() const { return FGradient; }
  void SetGradient(bool Value);
  // Depth of the bars in a chart in 3D (pixels of their top and side faces
  // are Depth × 0.4, up to half a bar); pies stay flat.
  int Depth() const { return FDepth; }
  void SetDepth(int Value);
  // Bars on the continuous axis: width in pixels (0: 70 % of the narrowest
  // gap between points).
  int BarWidth() const { return FBarWidth; }
  void SetBarWidth(int Pixels);
  // Lines: pen width and stairs (each value held until the next point).
  int LineWidth() const { return FLineWidth; }
  void SetLineWidth(int Pixels);
  bool Stairs() const { return FStairs; }
  void SetStairs(bool Value);

  // A click on one of the bars of this series.
  TChartClickEvent OnClick;

private:
  struct TPoint3 {
    double Value;
    double X;
    std::string Label;
    TColor Color;
  };
  void Changed();
  TChart* FChart;
  TChartSeriesKind FKind;
  std::string FTitle;
  std::vector<TPoint3> FPoints;
  int FRotationAngle = 0;
  TColor FColor = clNone;
  bool FHasX = false, FXDateTime = false, FActive = true, FMarksVisible, FShowInLegend = true,
       FGradient = false, FStairs = false;
  int FDepth = 0, FBarWidth = 0, FLineWidth = 1;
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
  int IndexOfSeries(const TChartSeries* Series) const;
  // Frees one series (nothing when it is not this chart's).
  void RemoveSeries(TChartSeries* Series);
  void ClearSeries();
  const std::string& Title() const { return FTitle; }
  void SetTitle(const std::string& Value);
  bool LegendVisible() const { return FLegendVisible; }
  void SetLegendVisible(bool Value);
  // Bars drawn with depth (their series' Depth); off: flat.
  bool View3D() const { return FView3D; }
  void SetView3D(bool Value);
  // The value axis: automatic (fitted to the values) or from its minimum
  // to its maximum.
  bool ValueAxisAutomatic() const { return FValueAuto; }
  void SetValueAxisAutomatic(bool Value);
  double ValueAxisMinimum() const { return FValueMin; }
  void SetValueAxisMinimum(double Value);
  double ValueAxisMaximum() const { return FValueMax; }
  void SetValueAxisMaximum(double Value);
  // Labels of date-time X values, in the platform's date format letters
  // ("DD/MM/YY HH:MM" by default; MM after HH: or NN are minutes).
  const std::string& DateTimeFormat() const { return FDateTimeFormat; }
  void SetDateTimeFormat(const std::string& Value);

  // Every active series' marks on or off (the toolbar's command).
  void SetAllMarksVisible(bool Value);
  // The chart as a picture of its size.
  void DrawTo(TBitmap& Bitmap);
  // The bar under a point of the control, and its series' OnClick.
  struct THit {
    TChartSeries* Series = nullptr;
    int ValueIndex = -1;
  };
  THit BarAt(int X, int Y);
  // Calls the OnClick of the bar under the point; true when there was one.
  bool ClickAt(int X, int Y);

  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  // Also drops the bars' places kept for hit tests.
  void Invalidate() override;

protected:
  void Paint() override;

private:
  friend class TChartSeries;
  // The bars' places of the last layout, at its size.
  struct TBarBox {
    TChartSeries* Series;
    int Index;
    double Left, Top, Right, Bottom;
  };
  void KeepBoxes(const void* Layout, int Width, int Height);
  std::vector<TBarBox> FBoxes;
  int FBoxesWidth = -1, FBoxesHeight = -1;
  bool FBoxesValid = false;
  std::vector<std::unique_ptr<TChartSeries>> FSeries;
  std::string FTitle;
  std::string FDateTimeFormat = "DD/MM/YY HH:MM";
  bool FLegendVisible = true, FView3D = false, FValueAuto = true;
  double FValueMin = 0, FValueMax = 0;
};

// The commands above a chart: "Légende" and "Marques" (on or off), "3D",
// "Copier" (the picture to the clipboard), "Enregistrer" (a PNG file),
// "Imprimer", then a label that names the command under the mouse. Any
// button or the label can be hidden.
enum TChartCommand { ccLegend, ccMarks, cc3D, ccCopy, ccSave, ccPrint };

class TSpeedButton;
class TLabel;

class TChartToolbar : public TCustomPanel {
  TAV_PERSISTENT(TChartToolbar)
public:
  explicit TChartToolbar(TComponent* AOwner);
  TChart* Chart() const { return FChart; }
  void SetChart(TChart* Value);
  int ButtonCount() const { return int(FButtons.size()); }
  TSpeedButton* Button(TChartCommand Command) const { return FButtons.at(size_t(Command)); }
  TLabel* Label() const { return FLabel; }
  // Runs a command on the bound chart (nothing without one). ccSave writes
  // FileName when given, else asks for one.
  void Run(TChartCommand Command, const std::string& FileName = {});

  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  void Arrange();
  TChart* FChart = nullptr;
  std::vector<TSpeedButton*> FButtons;
  TLabel* FLabel = nullptr;
};
