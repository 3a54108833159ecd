// The base window of every editor and palette of the studio (TFStd): a
// borderless child form inside the main window's work area (StdParent),
// with its own caption bar that moves it, activation by a click with the
// most recently active window first in StdList, the close query that
// refuses while the window holds unsaved changes (and flashes its caption
// bar), palettes stacked above the editors, Tab kept inside the active
// window, and palettes docked into one another by moving their client panel.
// Caption drags run in the drag-loop helper over an input source that tests
// replace (StdDragInput).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/gui/Forms.h"

class TDragInput;
class TKwDicoObject;
class TPanel;
class TFStd;
struct TDragInputState;

// A plain list of windows (StdList, and each window's docked windows).
using TStdLst = std::vector<TFStd*>;

// Every open, undocked window, the most recently activated first.
extern TStdLst StdList;
// The active window, or nullptr.
extern TFStd* ActiveStd;
// The control that parents every window: the main window's work area.
extern TWinControl* StdParent;
// The input of caption drags (not owned); nullptr: the user's, through the
// layer.
extern TDragInput* StdDragInput;
// The pause between two colours of Flash (250 ms each, no input processed
// meanwhile); tests replace it.
extern std::function<void(int Ms)> StdFlashPause;

class TFStd : public TForm {
  TAV_PERSISTENT(TFStd)
public:
  // The base form (published fields).
  TPanel* PanForm;
  TPanel* PanCaption;  // the caption bar
  TPanel* PanMargin;
  TPanel* PanClient;   // descendants put their controls here

  // Owner nullptr: StdParent. Runs FormCreate: the window joins StdList,
  // becomes a child of StdParent and shows its caption bar inactive.
  explicit TFStd(TComponent* AOwner = nullptr);
  // Runs FormDestroy when the descendant did not.
  ~TFStd() override;

  // ---- state, as the descendants and palettes use it.
  TColor ActiveColor = 0;      // caption bar while active: (0, 165, 153)
  bool DockArmed = false;      // a caption drag left every accepting window
  bool Dockable = false;       // may be docked into another by a drag
  TStdLst DockedWindows;       // windows docked into this one (freed with it)
  TWinControl* DockContainer = nullptr;  // where they put their client panel; nullptr: PanClient
  TFStd* DockHost = nullptr;   // the window this one is docked into
  bool Moving = false;         // a caption drag runs
  TWinControl* LastControl = nullptr;  // focused when last deactivated
  bool ActiveMark = false;     // this is the active window
  bool KeepAbove = false;      // stays above the ordinary windows (palettes)
  bool NewObject = false;      // edits an object not stored yet
  bool Modified = false;       // holds unsaved changes: refuses to close
  TColor InactiveColor = 0;    // caption bar while inactive: button shadow
  TFStd* DropTarget = nullptr; // offered as dock target during a drag (painted red)
  TPoint DragPos;              // the cursor during a caption drag (screen)
  TFStd* OwnerPalette = nullptr;  // the palette host told of this one's activation
  std::optional<TRect> SavedClip; // the clip a caption drag replaced
  bool Resizable = false;      // the tool-window look: double click maximises
  TPoint DockedSize;           // (width, height) docked
  TPoint FloatSize;            // (width, height) floating again
  bool ActivateOnShow = true;  // showing the window activates it
  bool CanActivate = true;     // may follow a destroyed active window
  bool Closable = true;        // takes part in CloseAllStd and Ctrl+F4
  // The object being edited, read from the descendant's field (SetEditedRef).
  std::function<const TKwDicoObject*()> EditedRef;
  template <class T>
  void SetEditedRef(T*& Field) {
    EditedRef = [&Field]() -> const TKwDicoObject* { return Field; };
  }

  // ---- virtual operations.
  // Would this window take Window docked into it? False here.
  virtual bool AcceptsDock(TFStd* Window);
  // The active window changed: called on the window losing and on the one
  // gaining the activation, with the same two arguments.
  virtual void ActiveChanged(TFStd* NewActive, TFStd* OldActive);
  // On a window's OwnerPalette: Window becomes active (Active) or loses it.
  virtual void OwnerNotify(TFStd* Window, bool Active);
  // Window was docked into this one.
  virtual void WindowDocked(TFStd* Window);
  // Docks this window into Target: its PanClient moves into Container
  // (nullptr: Target's DockContainer, else Target's PanClient).
  virtual void DockTo(TFStd* Target, TWinControl* Container);
  // Floats a docked window again.
  virtual void Undock();

  // ---- lifecycle, called by the constructor and destructor; a descendant
  // overriding ActiveChanged calls FormDestroy first in its destructor.
  void FormCreate();
  void FormDestroy();

  // Makes this window the active one.
  void Activate();
  // The tool-window look (a sizeable tool border, double click maximises).
  void SetToolWindow(bool Value);
  // Whether the window may close: every docked window agrees and it holds
  // no unsaved changes. A refusal flashes the window (Interactive) or beeps.
  bool QueryClose(bool Interactive);
  // Draws attention: the window in view and active, Text (when given) in a
  // box on top, the caption bar blinking six times.
  void Flash(const std::string& Text);
  // Keeps the position and sizes the window so that PanClient becomes
  // Width x Height.
  void ResizeClientTo(int Width, int Height);
  // Stacking inside StdParent: KeepAbove windows above the others.
  void SetZOrder(bool TopMost);

  // Handlers of the caption bar, bound by the description.
  void PanCaptionMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void PanCaptionDblClick(TObject* Sender);

  // Platform behaviour: no caption style, a click activates, the tab order
  // of the active window only, activation on show.
  void CreateParams(TCreateParams& Params) const override;
  int WMMouseActivate(int HitTest) override;
  void GetTabOrderList(std::vector<TWinControl*>& List) override;

protected:
  void DoShow() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  // The caption bar in a colour.
  void PaintCaption(TColor Color);
  // The dock target under this window while a drag runs; true when found.
  bool FindDockTarget(bool Paint);
  // Marks (red) or unmarks (button face) a window offered as dock target.
  static void MarkDropTarget(TFStd* Window, bool Marked);
  void DragStep(const TDragInputState& State);
  void SetLastControl(TWinControl* Control);
  bool FCreated = false;
  bool FDestroyed = false;
  bool FMaximized = false;
  TRect FNormalBounds;
};

// The first window of StdList whose EditedRef holds Obj; nullptr.
TFStd* FindStdByEdited(const TKwDicoObject* Obj);
// The first window of StdList of the class or a descendant; nullptr.
TFStd* FindStdByClass(const TMetaClass& Class);
template <class T>
T* FindStdByClass() {
  return static_cast<T*>(FindStdByClass(T::StaticClass()));
}
// Asks every Closable window of StdList (QueryClose(true)); the windows that
// agree are freed after the pass. True when none refused.
bool CloseAllStd();
// Saves the open form editors with pending changes, then the code editors
// (through the studio's services).
void SaveOpenEditors();
// True when B is A or lies inside A; false for nullptr.
bool ControlWithin(const TControl* A, const TControl* B);
// The window's first control in tab order that is a tab stop, else its
// first control in tab order; nullptr when it has none.
TWinControl* FirstFocusable(TFStd* Window);
