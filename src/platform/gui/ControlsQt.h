// Private to the gui layer: the Qt side of controls and canvases.
#pragma once

#include <QCursor>
#include <QKeyEvent>

#include <QPainter>
#include <QWidget>
#include <map>
#include <vector>

#include "platform/gui/Controls.h"
#include "platform/gui/GraphicsQt.h"

// The widget behind a windowed control.
class TControlWidget : public QWidget {
 public:
  TControlWidget(TWinControl* control, QWidget* parent);
  TWinControl* Control() const { return FControl; }
  void Detach() { FControl = nullptr; }

 protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void timerEvent(QTimerEvent* e) override;
  bool focusNextPrevChild(bool) override { return false; }
  // Sees its window exposed: a window manager frames a window as it maps it.
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  TWinControl* FControl;
  QObject* FWatched = nullptr;  // the window whose exposure is watched
};

struct TWinControlImpl {
  TControlWidget* Widget = nullptr;
  std::map<int, int> Timers;  // control's id -> Qt timer id
};

// The frame the window system gives top-level windows (tool windows or the
// others): the one it gave the last it framed, else the one of a window
// made for the question and never shown; nothing without a Qt application.
TWinControl::TMargins WindowSystemFrame(bool Tool);

// The widget of a windowed control, created when needed.
QWidget* WidgetOf(TWinControl* control);
// The Qt cursor of a system cursor or of a registered one.
QCursor QtCursor(TCursor c);
// Creates the Qt application when none exists.
void EnsureQtApplication();

// The forms shown inside Host (TForm::EmbedIn): their windows lie above
// Host's own children and go with Host's window.
std::vector<TWinControl*> EmbeddedForms(const TWinControl* Host);
bool IsEmbeddedForm(const TWinControl* W);

// A key that reached a Qt child of Control (a widget of its own inside
// the control, as the source editor's), given to the layer first: the
// application's message hooks, the form's key preview and Control's
// KeyDown / KeyUp. True when one of them took the key (the child must not
// see it).
bool DeliverChildKey(TWinControl* Control, QKeyEvent* Event);

// The layer's mouse, modifier and cursor state, for input a filter takes
// before any control sees it (the drag loop's).
void NoteInputState(Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons, TPoint ScreenPos);
// The control forgets a press whose release it will not see (a drag loop
// took it): no click follows, its left button counts as up.
void EndMouseTracking(TControl* Control);
// A modal window (a form's or a dialog's loop, a pop-up menu) takes the
// mouse: the control holding it, often pressed to open the window, lets it
// go and forgets the press, so that the next press after the window closes
// belongs to the control under the mouse and no click follows on the holder.
void TakeMouseForModal();
// Runs a dialog's modal loop after TakeMouseForModal.
class QDialog;
int ExecDialog(QDialog& Dialog);

// Layer use: tells a form's designer hook of a component the form gains or
// loses (TForm::Notification). The insertion of a component still being
// constructed is announced once it is built (TComponent::ComponentBuilt,
// or when the events are next processed); the removal of a component
// never announced is not either.
class TForm;
void NotifyDesigner(TForm* Form, TComponent* Component, TOperation Operation);
// The form's pending announcements are dropped (the form is freed).
void ForgetDesignInserts(TForm* Form);
