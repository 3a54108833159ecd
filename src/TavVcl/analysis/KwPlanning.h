// The weekly planning control (TKwPlanning), an agenda in the manner of a
// desk diary: a view bar ("Jour", "Semaine de travail", "Semaine") across
// the top, a side panel with the scale chooser and a month calendar, and
// the grid (TKwWeekPlan) whose columns are days and whose rows are time
// slots. Appointments (TKwPlanItem) are panels over the slots they cover;
// those that overlap share the day's width side by side. An appointment
// that runs past midnight shows one part on each of its days. The user
// selects a span of slots by dragging, opens a menu on the cells or on an
// appointment with the right button, and double-clicks an appointment.
// Creating a planning control sets the style level VclVer to 3.
//
// The lane layout of one day is a plain function (LayoutPlanDay) that the
// grid applies to each column.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwScrollBar.h"
#include "platform/rtl/DateUtils.h"

class TKwBarre;
class TKwCalendar;
class TKwComboBox;
class TKwPlanning;
class TKwPopupMenu;
class TKwScrollBox;
class TKwWeekPlan;

enum TKwPlanningMode { pmDay, pmWorkWeek, pmFullWeek, pmMonth };

// The slots of one day an appointment covers: FirstSlot up to EndSlot
// (exclusive), at least one slot.
struct TKwPlanSpan {
  int FirstSlot = 0;
  int EndSlot = 0;
};
TKwPlanSpan PlanSlots(int StartMinute, int EndMinute, int SlotMinutes);

// Where one appointment of a day goes: its first lane and how many lanes
// it spans (Lane -1: not placed, its span being empty).
struct TKwPlanPlace {
  int Lane = -1;
  int Span = 0;
};
struct TKwDayLayout {
  int Lanes = 0;
  std::vector<TKwPlanPlace> Places;
};
// Lanes for the spans of one day, given in start order: each takes the
// first lane free at its first slot, then widens over the free lanes on
// its right. Raises "Erreur dans tableau A2" when no lane is free (it
// cannot happen for spans in start order).
TKwDayLayout LayoutPlanDay(const std::vector<TKwPlanSpan>& Spans, int SlotsPerDay);
// The panel's bounds in the slot area for a placed span of column Column.
TRect PlanItemRect(int Column, int ColumnWidth, int Lanes, const TKwPlanPlace& Place, const TKwPlanSpan& Span,
                   int SlotHeight, int ScrollPos);

// One appointment, or one day's part of an appointment that runs past
// midnight (Source then names the appointment).
class TKwPlanItem : public TKwPanel {
  TAV_PERSISTENT(TKwPlanItem)
public:
  explicit TKwPlanItem(TComponent* AOwner);

  std::string Caption;
  TColor ItemColor = 0x00FF0000;
  TDateTime Start = 0;
  TDateTime Finish = 0;
  int FirstSlot = 0;
  int EndSlot = 0;
  int SlotStartMinute = 0;
  // Minutes of the day of the part this panel shows (1440: up to midnight).
  int StartMinute = 0;
  int EndMinute = 0;
  TKwWeekPlan* WeekPlan = nullptr;
  TKwPlanItem* Source = nullptr;

  TKwPanel* Gutter() const { return FGutter; }
  // The slots from the minutes and the grid's scale.
  void RecalcItem();
  void GutterPaint(TObject* Sender);

private:
  TKwPanel* FGutter = nullptr;
};

// The grid of the planning control; its owner is the planning control.
class TKwWeekPlan : public TKwPanel {
  TAV_PERSISTENT(TKwWeekPlan)
public:
  static constexpr int HourGutter = 50;
  explicit TKwWeekPlan(TComponent* AOwner);

  TDateTime FirstDate() const { return FFirstDate; }
  int ColumnCount() const { return FColumnCount; }
  int ColumnWidth() const { return FColumnWidth; }
  int DaysShown() const { return FDaysShown; }
  void SetDaysShown(int Value) { FDaysShown = Value; }
  int SlotsPerDay() const { return FSlotsPerDay; }
  int SlotHeight() const { return FSlotHeight; }
  int SlotMinutes() const { return FSlotMinutes; }
  void SetSlotMinutes(int Value) { FSlotMinutes = Value; }
  int ScrollPos() const { return FScrollPos; }
  bool Dragging() const { return FDragging; }
  TKwPanel* DataPanel() const { return FDataPanel; }
  TKwPanel* TopPanel() const { return FTopPanel; }
  TKwScrollBox* ScrollStrip() const { return FScrollStrip; }
  TKwPlanning* Planning() const { return FPlanning; }

  // Geometry from the size, the view and the scale; lays out again.
  void EventResize(TObject* Sender);
  void EventScroll(TObject* Sender, TKwScrollCode ScrollCode, int& ScrollPos);
  // The cell under the mouse cursor.
  bool FindCell(int& Column, int& Slot) const;
  void Invalidate() override;
  // Places the appointments.
  void Recalc();
  void PanTopPaint(TObject* Sender);
  void PanDataPaint(TObject* Sender);
  void DataMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void DataMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void DataMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);

private:
  int StripPosition() const;

  TDateTime FFirstDate = 0;
  int FColumnCount = 7;
  int FColumnWidth = 1;
  int FDaysShown = 7;
  TKwPanel* FDataPanel = nullptr;
  TKwPanel* FTopPanel = nullptr;
  TKwPlanning* FPlanning = nullptr;
  int FSlotsPerDay = 48;
  int FSlotHeight = 19;
  int FSlotMinutes = 30;
  TKwScrollBox* FScrollStrip = nullptr;
  TKwPanel* FSpacer = nullptr;
  int FScrollPos = 0;
  TDateTime FSelectAnchor = 0;
  bool FDragging = false;
};

class TKwPlanning : public TKwCustomPanel {
  TAV_PERSISTENT(TKwPlanning)
public:
  explicit TKwPlanning(TComponent* AOwner);
  ~TKwPlanning() override;

  void AddItem(const std::string& Caption, TDateTime Start, TDateTime Finish, TColor Color, int Tag);
  void BeginUpdate() { ++FUpdateCount; }
  // Back to 0: sorts and lays out.
  void EndUpdate();
  // Frees every appointment.
  void Clear();
  // By start, then the later finish first.
  void SortItems();

  TDateTime DateBegin() const;
  TDateTime DateEnd() const;
  int DateInterval() const;
  // Kept but without effect: views are chosen with the view bar.
  TKwPlanningMode Mode() const { return FMode; }
  void SetMode(TKwPlanningMode) {}

  const std::vector<TKwPlanItem*>& Items() const { return FItems; }
  // The day parts of appointments past midnight, made by the last layout.
  const std::vector<TKwPlanItem*>& Parts() const { return FParts; }
  TKwBarre* ViewBar() const { return FViewBar; }
  TKwCalendar* Calendar() const { return FCalendar; }
  TKwComboBox* ScaleCombo() const { return FScaleCombo; }
  TKwPanel* SidePanel() const { return FSidePanel; }
  TKwWeekPlan* WeekPlan() const { return FWeekPlan; }
  TKwPopupMenu* ItemPopupMenu() const { return FItemPopupMenu; }
  TKwPopupMenu* CellPopupMenu() const { return FCellPopupMenu; }
  TDateTime CurrentDate() const { return FCurrentDate; }
  int WorkStart() const { return FWorkStart; }
  int WorkEnd() const { return FWorkEnd; }
  TDateTime SelStart() const { return FSelStart; }
  TDateTime SelEnd() const { return FSelEnd; }
  void SetSelection(TDateTime Start, TDateTime End) {
    FSelStart = Start;
    FSelEnd = End;
  }

  TNotifyEvent OnDayChange;
  TNotifyEvent OnItemDblClick;

  void BarreClick(TObject* Sender);
  void ScaleChange(TObject* Sender);
  void DayChanged(TObject* Sender);
  void ItemDblClick(TObject* Sender);

private:
  friend class TKwWeekPlan;
  void FreeParts();

  TKwBarre* FViewBar = nullptr;
  TKwCalendar* FCalendar = nullptr;
  TKwComboBox* FScaleCombo = nullptr;
  TDateTime FCurrentDate = 0;
  int FWorkStart = 420;
  int FWorkEnd = 1200;
  std::vector<TKwPlanItem*> FItems;
  std::vector<TKwPlanItem*> FParts;
  TKwPopupMenu* FItemPopupMenu = nullptr;
  TKwPanel* FSidePanel = nullptr;
  TKwPlanningMode FMode = pmDay;
  TDateTime FSelStart = 0;
  TDateTime FSelEnd = 0;
  TKwPopupMenu* FCellPopupMenu = nullptr;
  int FUpdateCount = 0;
  TKwWeekPlan* FWeekPlan = nullptr;
};
