// The production histogram "Histogramme " (FRMhistocad) of one work
// centre (PstID): for the period and step of the user's own parameter row,
// the quantity produced per step against the planned cadence, the raw
// counts per step, the time per time type and the per-OF recap; a click on
// a quantity bar fills the OF information. Opened without a work centre it
// is a chooser: the poles and work centres picked in its list open one
// window per work centre, tiled two by three over the main window.
#pragma once

#include <cstdint>
#include <vector>

#include "MVProd/manufacturing/MvHistogramData.h"
#include "TavVcl/session/KwBaseForm.h"

class TChartSeries;
class TChartToolbar;
class TKwButton;
class TKwChart;
class TKwComboBox;
class TKwPanel;
class TKwTable;
class TListView;
class TStringGrid;

class TFRMhistocad : public TKwBaseForm {
  TAV_PERSISTENT(TFRMhistocad)
public:
  explicit TFRMhistocad(TComponent* AOwner) : TKwBaseForm(AOwner) {}
  // Closes and frees the chooser's windows.
  ~TFRMhistocad() override;

  TKwTable* TBLparam = nullptr;
  TKwButton* BTNapply = nullptr;
  TKwPanel *PANtv = nullptr, *PANgraph = nullptr, *PANinfoof = nullptr, *PANgraphcpt = nullptr,
           *PANgraphav = nullptr, *PANrecapqte = nullptr;

  void FRMhistocadDataInit(TObject* Sender);
  void FRMhistocadCreate(TObject* Sender);
  // Chooser: opens the chosen work centres' windows; built: back to the
  // entry; otherwise builds the charts.
  void BTNapplyClick(TObject* Sender);
  // The OF and operation counted in the step starting at At.
  void FillProgressGrid(TDateTime At);

  int64_t WorkCentre() const { return FPost; }
  bool Built() const { return FBuilt; }
  TKwComboBox* StepBox() const { return FStepBox; }
  TKwChart* QuantityChart() const { return FQuantity; }
  TKwChart* CadenceChart() const { return FCadence; }
  TKwChart* ProgressChart() const { return FProgress; }
  TStringGrid* RecapGrid() const { return FRecap; }
  TStringGrid* InfoGrid() const { return FInfo; }
  // The chooser's list: poles, each followed by its work centres, then
  // "Sans pôle"; selecting its rows picks them.
  TListView* Chooser() const { return FTree; }
  const std::vector<TFRMhistocad*>& Windows() const { return FWindows; }
  // The information grid's value of Caption; "Colonne %s Non trouvé" for
  // an unknown caption.
  std::string Info(const std::string& Caption) const;
  // A window of the chooser freed elsewhere leaves its list.
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  THistogramPeriod Period() const;
  void CheckPeriod();
  void BuildCharts();
  void ResetCharts();
  void EnableParameters(bool Enabled);
  void FillRecapGrid(const THistogramPeriod& P);
  void OpenPerWorkCentre();
  void BuildWorkCentreTree();
  void SetInfo(const std::string& Caption, const std::string& Value);
  void CloseWindows();
  TKwChart* CreateChart(TKwPanel* Panel, bool TimeAxis);

  int64_t FPost = 0;
  bool FBuilt = false;
  TKwComboBox* FStepBox = nullptr;
  TKwChart *FQuantity = nullptr, *FCadence = nullptr, *FProgress = nullptr;
  TStringGrid *FRecap = nullptr, *FInfo = nullptr;
  TListView* FTree = nullptr;
  std::vector<THistogramNode> FNodes;  // one per row of the list
  std::vector<TFRMhistocad*> FWindows;
};
