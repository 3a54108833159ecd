// Private to the gui layer: the Qt side of controls and canvases.
#pragma once

#include <QPainter>
#include <QWidget>
#include <map>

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
Qt::CursorShape QtCursor(TCursor c);
// Creates the Qt application when none exists.
void EnsureQtApplication();
