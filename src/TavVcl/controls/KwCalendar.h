// The month calendar of the control set: a title with month and year, four
// navigation buttons with auto-repeat, six weeks of seven days from Monday
// with ISO week numbers and today's line. Embedded as a child control, or
// shown by a date edit as a pop-up below it.
#pragma once

#include <array>

#include "TavVcl/controls/KwCustomControl.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/rtl/DateUtils.h"

class TKwCustomEdit;
class TTimer;

// Tags of the day cells.
enum : int { kwDayOfMonth = 100, kwDayOtherMonth = 101, kwDayToday = 102 };

class TKwCalendar : public TKwCustomControl {
  TAV_PERSISTENT(TKwCalendar)
public:
  explicit TKwCalendar(TComponent* AOwner);
  ~TKwCalendar() override;

  TDateTime CurrentDate() const { return FCurrentDate; }
  TDateTime MonthStart() const { return FMonthStart; }
  void SetCurrentDate(TDateTime Date);
  // Shows the pop-up below the owner edit (above it when the screen ends
  // first), never taking the focus; CloseUp hides it.
  void DropDown();
  void CloseUp(bool Accept);
  bool DroppedDown() const { return FDroppedDown; }
  bool DropDownMode() const { return FDropDownMode; }
  void SetDropDownMode(bool Value) { FDropDownMode = Value; }
  // Keys of the date edit while the pop-up is open; Key is always consumed.
  void ProcessKey(Word& Key, TShiftState Shift);
  void MoveToNow();
  // Repaints title, grid and week numbers from MonthStart and CurrentDate.
  void MonthChanged();

  TKwCustomEdit* OwnerEdit() const { return FOwnerEdit; }
  TLabel* DayLabel(int Index) const { return FDayLabels[static_cast<size_t>(Index)]; }
  TLabel* WeekLabel(int Row) const { return FWeekLabels[static_cast<size_t>(Row)]; }
  TLabel* SelectedLabel() const { return FSelectedLabel; }
  TLabel* TitleLabel() const { return FTitleLabel; }
  TLabel* TodayLabel() const { return FTodayLabel; }
  TPanel* Header() const { return FHeader; }
  TSpeedButton* NextMonthButton() const { return FNextMonthButton; }
  TSpeedButton* NextYearButton() const { return FNextYearButton; }
  TSpeedButton* PrevMonthButton() const { return FPrevMonthButton; }
  TSpeedButton* PrevYearButton() const { return FPrevYearButton; }
  TTimer* Timer() const { return FTimer; }
  int RepeatCount() const { return FRepeatCount; }

  // A date was chosen (Sender = the calendar).
  TNotifyEvent OnDateChange;

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void CreateParams(TCreateParams& Params) const override;
  int WMMouseActivate(int HitTest) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  // Timer tick: today's line, or the auto-repeat of a held button.
  void DoTimer();

protected:
  void CreateWnd() override;
  // The frame and the size of the theme.
  void TMThemeChanged() override;

private:
  TColor SelectedColor() const;
  void DaySelected(TLabel* Label);
  void BtnProcess();
  void Clamp();
  void DayMouseDown(TObject* Sender, TMouseButton Button);
  void DayMouseMove();
  void DayMouseUp(TMouseButton Button);
  void CommitSelection();

  TDateTime FCurrentDate = 0;
  TDateTime FMonthStart = 0;
  TLabel* FSelectedLabel = nullptr;
  TLabel* FSavedLabel = nullptr;
  TSpeedButton* FPressedButton = nullptr;
  TSpeedButton* FNextMonthButton = nullptr;
  TSpeedButton* FNextYearButton = nullptr;
  TSpeedButton* FPrevMonthButton = nullptr;
  TSpeedButton* FPrevYearButton = nullptr;
  std::array<TLabel*, 42> FDayLabels{};
  TKwCustomEdit* FOwnerEdit = nullptr;
  bool FDroppedDown = false;
  TLabel* FTitleLabel = nullptr;
  bool FDropDownMode = false;
  std::array<TLabel*, 6> FWeekLabels{};
  TPanel* FHeader = nullptr;
  int FRepeatCount = 0;
  TTimer* FTimer = nullptr;
  TLabel* FTodayLabel = nullptr;
  bool FTracking = false;
};
