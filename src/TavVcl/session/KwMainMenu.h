// The interface styles of a generated application's main window (VclVer):
// below 3 a classic menu bar built from the selected menu text; from 3 a
// frame of a top bar, a side menu (a navigation bar with one page per menu
// of the text) and a client area in which forms are shown inside panels.
// SetInterface is the one entry through which the start, the form opener
// and the form manager tell the style what happens; also the menu entry
// label of the side menu, the data hints of forms and caption translation.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/controls/KwPanels.h"

class TBitmap;
class TForm;
class TInsidePanel;
class TKwAction;
class TKwBaseForm;
class TKwSpeedButton;
class TKwTable;
class TMainMenu;
class TScrollBox;

// An entry of the side menu: its action's caption and picture, painted in
// the hover look while the mouse is over it.
class TKwLabelMxMenu : public TKwLabel {
  TAV_PERSISTENT(TKwLabelMxMenu)
public:
  explicit TKwLabelMxMenu(TComponent* AOwner);
  ~TKwLabelMxMenu() override;

  std::unique_ptr<TBitmap> FImage;  // the entry's picture; nullptr when none
  TRect FItemRect;                  // the rectangle painted last
  TKwAction* FAction = nullptr;     // what a click runs
  std::string FImageName;

protected:
  void Paint() override;
};

// A page of the navigation bar: a title, and a scroll box of entries.
class TKwNavBarPage : public TKwPanel {
  TAV_PERSISTENT(TKwNavBarPage)
public:
  explicit TKwNavBarPage(TComponent* AOwner);
  std::string PageName;  // the page line's action name
  TKwPanel* Title = nullptr;
  TScrollBox* Content = nullptr;
};

// The side menu: its visible pages as buttons at the bottom, the active
// page above them. The look is set by the interface style.
class TKwNavigationBar : public TCustomControl {
  TAV_PERSISTENT(TKwNavigationBar)
public:
  explicit TKwNavigationBar(TComponent* AOwner);
  // A new page inside the bar (owned by Owner).
  TKwNavBarPage* AddPage(TComponent* Owner);
  int PageCount() const { return static_cast<int>(FPages.size()); }
  TKwNavBarPage* Pages(int Index) const { return FPages.at(Index); }
  // Frees the page.
  void DeletePage(TKwNavBarPage* Page);
  TKwNavBarPage* ActivePage() const { return FActive; }
  void SetActivePage(TKwNavBarPage* Page);
  // The visible pages, whose buttons show (at most MaxButtonCount).
  std::vector<TKwNavBarPage*> VisiblePages() const;
  // The button of a visible page, in client co-ordinates.
  TRect ButtonRect(int VisibleIndex) const;
  void Relayout();

  TColor BarColor = 0x00FADAC4;
  TColor SeparatorColor = 0x00962D00;
  TColor ButtonGradientFrom = 0x00FCE1CB, ButtonGradientTo = 0x00E0A57D;
  TColor SizerGradientFrom = 0x00D68759, SizerGradientTo = 0x00962D00;
  TColor SelectedColor = clBlue, FocusedColor = clYellow;
  bool EndEllipsis = false;
  bool Transparent = false;
  bool SizerVisible = true;
  int MaxButtonCount = 999;
  static constexpr int ButtonHeight = 26;
  static constexpr int SizerHeight = 6;
  // The pictures shared by every bar: focused (two) and selected buttons.
  static TBitmap* FocusedBitmap1;
  static TBitmap* FocusedBitmap2;
  static TBitmap* SelectedBitmap;

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;

protected:
  void Paint() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  std::vector<TKwNavBarPage*> FPages;
  TKwNavBarPage* FActive = nullptr;
};

// ---- the main window's globals ---------------------------------------------------

extern TPanel* PanNavParent;                 // the top bar (styles 3 and above)
extern TKwNavigationBar* KwNavigationBar;    // the side menu; nullptr when none
extern TPanel* PanMenuOutlook;               // the side panel holding it
extern TKwElastic* MenuElastic;              // the strip that folds the side panel
extern TKwSpeedButton* WindowListButton;     // the top bar's first button
extern TControl* TopBarNavigator;            // the navigator placed in the top bar
extern TControl* TopBarPosition;             // the position indicator placed there
extern bool FormHintsShown;                  // the hint switch of ChangeFormHint
// Makes the top-bar navigator of a form that has a main table but none of
// its own (set by the session's start); nullptr leaves the form without.
extern std::function<TControl*(TKwBaseForm* Form, TKwTable* Table)> TopBarNavigatorFactory;

// Makes the interface styles the answer of the form opener's announcements,
// of the application's start (InternalInitApplication) and of the menu
// switch (KwChangeMenuProc); each only when unset. The run time's start calls it.
void InstallInterfaceStyles();
// Reads "VclVer", builds the edit menus, switches the controls' style, sets
// InsideMode (styles 3, 4, 6 and above) and lays the main form out.
void KwInitApplication(TForm* Form);
// Runs the step of Mode ("INITAPP", "OPENFORM", "OPENDLG", "ACTIVEFORM",
// "ACTIVEDLG", "CLOSEFORM"; case counts, others do nothing) for Form.
void SetInterface(const std::string& Mode, TForm* Form);
// Brings an inside panel to the front; nothing for the front one or nullptr.
void ActivateInsidePanel(TInsidePanel* Panel);
// The inside panel of that component name in the client area; nullptr.
TInsidePanel* FindInsidePanel(const std::string& Name);
// Shows (prefixes) or removes the data hints of Form's controls; a nil Form
// switches every form of the screen when the switch changes.
void ChangeFormHint(TForm* Form, bool Show);

// The classic menu bar of Form from a menu text; nullptr (nothing done)
// with "HideStandardMenu". The menu is owned by the form and shown by it.
TMainMenu* BuildMenuBar(TForm* Form, const std::string& MenuText);
// The navigation bar inside Parent from a menu text; nullptr with
// "HideStandardMenu".
TKwNavigationBar* BuildNavigationBar(TWinControl* Parent, const std::string& MenuText);

// The side menu's entry click: runs the label's action (the side panel
// folds first); nothing during a drag or without an action.
void LabelClick(TObject* Sender);
// A press on an entry or a page starts dragging it (when allowed).
void LabelMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
