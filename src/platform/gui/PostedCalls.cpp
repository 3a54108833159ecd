// Posted calls over a zero-time single-shot timer of the Qt event loop.
#include "platform/gui/PostedCalls.h"

#include <QCoreApplication>
#include <QTimer>

#include "platform/gui/Components.h"
#include "platform/gui/ControlsQt.h"
#include "platform/gui/Forms.h"

void PostCall(TComponent* Target, std::function<void()> Call) {
  if (!Call) return;
  EnsureQtApplication();
  auto* guard = Target ? new TComponentWatch(Target) : nullptr;
  QTimer::singleShot(0, QCoreApplication::instance(), [guard, Call = std::move(Call)] {
    const bool gone = guard && !guard->Target();
    delete guard;
    if (gone) return;
    // No exception crosses the event loop: reported as any handler's.
    try {
      Call();
    } catch (...) {
      Application->HandleException(nullptr);
    }
  });
}
