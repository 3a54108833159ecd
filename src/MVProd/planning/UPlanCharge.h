// The load-planning board "Planning de charge" (TFRMmvcharge): one load
// simulation shown as a weekly load grid (one row per post or operator,
// one column per week, each cell the load as a percentage of the
// capacity) above a planner of the OF (or OF phases) whose bars are the
// simulation's load-plan rows. A double click on a cell shows the OF that
// load it; moving a bar re-plans its OF from that operation, resizing it
// sets the operation's planned time to the working hours of its calendar
// between the new ends. Pole, origin and search filters, the window
// (reference date and horizon), zoom and per-user planner settings. A
// plain form created by class: the simulation screen lends itself its
// main panel PanFRM and binds the simulation query as its detail.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TavVcl/foundation/KwSqlText.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

class TAdvStringGrid;
class TKwButton;
class TKwCheckBox;
class TKwComboBox;
class TKwCustomQuery;
class TKwEdit;
class TKwLabel;
class TKwListBox;
class TKwPanel;
class TMenuItem;
class TPlanner;
class TPopupMenu;
class TRadioGroup;
struct TPlannerItem;

// What the board keeps on a grid cell or a planner bar.
class TDataCHG : public TObject {
 public:
  std::string Caption;
  int32_t ResourceId = 0;
  int32_t PlanRowId = 0;
  double Load = 0, Capacity = 0;
  std::string OFList;
  TDateTime PeriodStart = 0, PeriodEnd = 0;
  TColor Colour = 0xEAEAEA;
};

// The re-plan of one OF of a simulation (the load calculation's
// CalcPlanCharge by default; tests put a recorder in its place).
using TBoardReplan = std::function<int32_t(int32_t OfId, int32_t SimId, bool Forward, TDateTime Start, TDateTime End,
                                           bool Backward, bool Supply, bool Tooling, const std::string& Caller,
                                           int32_t OflId, bool Keep)>;
TBoardReplan& BoardReplan();

// The planner settings as the settings panel gives them.
struct TPlannerSettings {
  int DisplayUnit = 60, HiddenStart = 0, HiddenEnd = 0, DisplayEnd = 0, PositionWidth = 40, DisplayScale = 20;
};
// The settings of the panel's texts (unit, day start, day end, height,
// bar width) and the horizon, each out of range or not a number replaced.
TPlannerSettings ReadPlannerSettings(const std::string& Unit, const std::string& Begin, const std::string& End,
                                     const std::string& Height, const std::string& Scale, const std::string& Horizon);

class TFRMmvcharge : public TForm {
  TAV_PERSISTENT(TFRMmvcharge)
 public:
  // Reads its form description; the board classes are registered first.
  explicit TFRMmvcharge(TComponent* AOwner);
  ~TFRMmvcharge() override;
  static void RegisterBoardClasses();

  TKwPanel* PanFRM;
  TKwPanel* PanHaut;
  TKwEdit* PlDtPic1;
  TKwComboBox* CbZoom;
  TKwEdit* EdtHorizon;
  TKwComboBox* CbAffichage;
  TKwCheckBox* CBReadOnly;
  TKwButton* btnparamZoom;
  TKwCheckBox* cbPriseEnCompteDatePL;
  TKwLabel* lbFltTitre;
  TKwPanel* PanTreeV;
  TKwLabel* lbZone;
  TKwListBox* ClbPop;
  TKwListBox* clbOfPro;
  TRadioGroup* rgTypFilt;
  TKwComboBox* cbRechLst;
  TKwLabel* LbFilt;
  TKwButton* BtnValFiltr;
  TKwButton* BtnAnnFiltr;
  TKwCheckBox* CBVisuPhaseY2;
  TKwCheckBox* cbVisuChargeY2;
  TKwPanel* panparamzoom;
  TKwEdit* EDPositionWidth;
  TKwEdit* EdDisplayUnit;
  TKwEdit* eddisplayscale;
  TKwEdit* edTimeLineNVUBegin;
  TKwEdit* edTimeLineNVUEnd;
  TKwCheckBox* CBRotateOnTop;
  TKwButton* BtnApercu;
  TKwButton* BTNValidReglage;
  TKwButton* BTNCancelREglage;
  TKwPanel* PanPlan;
  TKwPanel* PanEquip;
  TAdvStringGrid* SGCharge;
  TPlanner* DbPl1;

  // Form events.
  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormDestroy(TObject* Sender);
  // Control events.
  void ClbPopClickCheck(TObject* Sender);
  void BtnValFiltrClick(TObject* Sender);
  void BtnAnnFiltrClick(TObject* Sender);
  void rgTypFiltClick(TObject* Sender);
  void cbRechLstExit(TObject* Sender);
  void PlDtPic1Change(TObject* Sender);
  void PlDtPic1Exit(TObject* Sender);
  void EdtHorizonChange(TObject* Sender);
  void EdtHorizonExit(TObject* Sender);
  void CbAffichageChange(TObject* Sender);
  void CbZoomChange(TObject* Sender);
  void CBReadOnlyClick(TObject* Sender);
  void CBVisuPhaseY2Click(TObject* Sender);
  void cbVisuChargeY2Click(TObject* Sender);
  void btnparamZoomClick(TObject* Sender);
  void BtnApercuClick(TObject* Sender);
  void BTNValidReglageClick(TObject* Sender);
  void BTNCancelREglageClick(TObject* Sender);
  void SGChargeDblClickCell(TObject* Sender, int ARow, int ACol);
  void SGChargeRightClickCell(TObject* Sender, int ARow, int ACol);
  void DbPl1ItemMove(TObject* Sender, TPlannerItem* Item);
  void DbPl1ItemSize(TObject* Sender, TPlannerItem* Item);
  void DbPl1ItemDblClick(TObject* Sender, TPlannerItem* Item);
  void DbPl1ItemPopupPrepare(TObject* Sender, TPopupMenu* Menu, TPlannerItem* Item);
  void DbPl1HeaderDblClick(TObject* Sender);
  void AffecterRessourceY2Click(TObject* Sender);
  void ModiftempsplanifY2Click(TObject* Sender);
  void Mettrelopration1Click(TObject* Sender);

  // The grid from the simulation, the window and the filters.
  void FillCharge();
  // The planner's rows and bars.
  void FillPlanner();
  // The board reloaded for the simulation query's current row (the id
  // kept when the query has none).
  void PCTafterscroll();
  // The board on simulation Id, as when the simulation screen moves to it.
  void ShowSimulation(int64_t Id);
  void OpenPlanQuery();
  void SetupPlanner();
  void LoadDisplaySettings();
  void LoadPlannerSettings();
  void SaveDisplaySettings();
  void SaveColParam(const std::string& Key, const std::string& Value);

  TKwCustomQuery* SimQuery() const { return FSimQuery.get(); }
  TPopupMenu* ItemPopUpMenu_Y2() const { return FPopup; }
  TMenuItem* ManualConstraintItem() const { return FManualItem; }

  // State (read by the simulation screen and the tests).
  int64_t SimId = 0;
  double WindowStart = 0, WindowEnd = 0;
  TSqlText DateFilter, SearchFilter, PoleFilter;
  std::string PoleSelection = "*", OriginSelection = "OF;PR";
  TSqlText PlannerFilter = TSqlText::Trusted("1=1");
  bool Shown = false, DateChanged = false, HorizonChanged = false, PhaseView = false, ReadOnly = true,
       ForcedReadOnly = false, KeepDate = false, Extended = false;
  int LastRow = 0, LastCol = 0;
  int ColumnWidth = 100;
  int32_t PopupRowId = 0;

 private:
  struct TPlanRow;
  void ListResources();
  // The labels of the check boxes follow their boxes' visibility.
  void SyncLabels();
  void BuildDateFilter();
  double Horizon(double Default) const;
  void ClearGrid();
  void ApplyReadOnly();
  void ShowPlannerItems();
  void Replan(int32_t RowId, TDateTime Start);
  void Reload();
  TDataCHG* Cell(int ACol, int ARow) const;
  TDataCHG* NewRecord();
  void Trace(const std::string& Step);

  std::unique_ptr<TKwCustomQuery> FSimQuery;
  std::vector<std::unique_ptr<TDataCHG>> FRecords;
  size_t FRecordsUsed = 0;
  std::vector<TPlanRow> FPlanRows;
  TPopupMenu* FPopup = nullptr;
  TMenuItem* FManualItem = nullptr;
  std::string FBaseCaption;
  std::string FLastCaption;  // the week and the resource of the last cell double-clicked
  int32_t FLastResource = 0;
};
