// The load per operator "Charge par opérateurs" (FRMplancol): for one
// simulation, from a date on, each operator's available hours and load per
// period of a geometry (day, week, month, quarter), the load red when,
// rounded to one decimal, it exceeds the capacity; a selected cell lists
// the operator's load items of the simulation overlapping its period, and a
// double click on one opens its OF operation, then both grids are filled
// again. A load item crossing a period boundary counts in each period for
// the share of its duration lying in it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "TavVcl/session/KwBaseForm.h"
#include "platform/rtl/DateUtils.h"

class TKwPanel;
class TKwTable;
class TStringGrid;

// What a period cell of the operator grid carries.
class TDataSg : public TObject {
 public:
  double Capacity = 0, Load = 0;
  int32_t Operator = 0;
  TDateTime Start = 0, End = 0;
};

class TFRMplancol : public TKwBaseForm {
  TAV_PERSISTENT(TFRMplancol)
 public:
  explicit TFRMplancol(TComponent* AOwner) : TKwBaseForm(AOwner) {}
  ~TFRMplancol() override;

  TKwTable* TBLparam = nullptr;
  TKwPanel* PANgrids = nullptr;
  TStringGrid* Operators = nullptr;  // built in code
  TStringGrid* Detail = nullptr;

  void FRMplancolCreate(TObject* Sender);
  void BTNapplicClick(TObject* Sender);

  // The period of letter Letter holding D: its start, end and heading; D
  // becomes the end.
  static void PeriodBounds(char Letter, TDateTime& D, TDateTime& Start, TDateTime& End, std::string& Heading);
  // True when a load cell is drawn red.
  static bool OverCapacity(double Load, double Capacity);
  void FillOperatorLoad();
  void FillDetail(int32_t Operator, TDateTime Start, TDateTime End);
  void SelectOperatorCell(int ACol, int ARow);
  void OpenDetailOperation(int ARow);

 private:
  std::vector<std::unique_ptr<TDataSg>> FCells;
  std::vector<int64_t> FDetailOperations;
  bool FBusy = false;
};
