// The record navigator of the generated forms: a 22-pixel bar of image
// buttons chosen by an option string ("%~<>~+~++~-~="), on four pages, one
// per control mode (browse, edit, seek, key reservation), with a search
// field from style level 5. It knows nothing of data: a pressed button goes
// to the virtual Execute, the search text to SearchEvent, and the data
// navigator decides what they mean. Prior and Next repeat while held.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwPanels.h"

class TKwCustomNav;
class TKwSearchEdit;
class TLabel;

enum TKwNavBtnStyle {
  ibsUser,
  ibsAdd,
  ibsDuplicate,
  ibsDelete,
  ibsFirst,
  ibsPrior,
  ibsNext,
  ibsLast,
  ibsSelect,
  ibsClose,
  ibsPost,
  ibsCancel,
  ibsSeekOk,
  ibsSeekCancel,
  ibsKeyOk,
  ibsKeyCancel,
  ibsFilter
};
extern const TEnumInfo KwNavBtnStyleInfo;
enum TKwControlMode { cmBrowse, cmEdit, cmSeek, cmPostKey };
extern const TEnumInfo KwControlModeInfo;

// The hint of a button style ("Ajouter", "Suivant" ...).
std::string KwNavHint(TKwNavBtnStyle Style);

class TKwNavBut : public TKwCustomSpeedButton {
  TAV_PERSISTENT(TKwNavBut)
public:
  explicit TKwNavBut(TComponent* AOwner) : TKwCustomSpeedButton(AOwner) {}
  TKwNavBtnStyle Style() const { return FStyle; }
  void SetStyle(TKwNavBtnStyle Value) { FStyle = Value; }
  TKwCustomNav* Navigator() const { return FNavigator; }

  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
  friend class TKwCustomNav;
  TKwNavBtnStyle FStyle = ibsUser;
  TKwCustomNav* FNavigator = nullptr;
  bool FPressed = false;
};

using TKwNavButtonClickEvent = std::function<void(TObject* Sender, TKwNavBut* Button)>;

class TKwCustomNav : public TKwCustomPanel {
  TAV_PERSISTENT(TKwCustomNav)
public:
  static constexpr int RepeatTimer = 1;
  static constexpr int RepeatFirst = 200;
  static constexpr int RepeatNext = 30;
  explicit TKwCustomNav(TComponent* AOwner);
  ~TKwCustomNav() override;

  TKwControlMode Mode() const { return FMode; }
  void SetControlMode(TKwControlMode Value);
  const std::string& NavOptions() const { return FNavOptions; }
  void SetOption(const std::string& Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }
  bool CanEdit() const { return !FReadOnly; }
  // The page of a mode; nullptr before the pages are built.
  TWinControl* Page(TKwControlMode Mode) const { return FPages[Mode]; }
  TLabel* PageLabel(TKwControlMode Mode) const { return FLabels[Mode]; }
  TKwSearchEdit* SearchEdit() const { return FSearchEdit; }
  TKwNavBut* FilterButton() const { return FFilterButton; }
  // The image the filter button takes instead of its own (empty: its own).
  const std::string& FilterImage() const { return FFilterImage; }
  void SetFilterImage(const std::string& Value);
  // The button that repeats while held and the repeat interval in ms (0:
  // none).
  TKwNavBut* RepeatButton() const { return FRepeatBtn; }
  int RepeatInterval() const { return FRepeatInterval; }
  // Ends the auto-repeat.
  void StopBtn();
  // Builds the pages and buttons for the option string.
  void CreatePages();

  TKwNavButtonClickEvent OnExecute;

  virtual void CheckBtnState() {}
  virtual void ControlModeChanged() {}
  virtual void Execute(TKwNavBut* Button);
  virtual void SearchEvent(const std::string&) {}

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void WMTimer(int Id) override;
  void Loaded() override;

protected:
  void CreateWnd() override;

private:
  friend class TKwNavBut;
  TKwNavBut* AddButton(TKwNavBtnStyle Style, TWinControl* Page, const std::string& BaseName, int& X);
  void AddSeparator(TWinControl* Page, int& X);
  void StartRepeat(TKwNavBut* Button);

  TKwControlMode FMode = cmBrowse;
  std::string FNavOptions = "%~<>~+~++~-~=";
  bool FReadOnly = false;
  std::array<TWinControl*, 4> FPages{};
  std::array<TLabel*, 4> FLabels{};
  TKwSearchEdit* FSearchEdit = nullptr;
  TKwNavBut* FFilterButton = nullptr;
  std::string FFilterImage;
  TKwNavBut* FRepeatBtn = nullptr;
  bool FFirstTick = false;
  int FRepeatInterval = 0;
};
