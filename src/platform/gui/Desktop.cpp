#include "platform/gui/Desktop.h"

#include <QGuiApplication>
#include <cstdlib>
#include <string>

#include "platform/gui/ControlsQt.h"

bool DisplayAvailable() {
  auto set = [](const char* Name) {
    const char* v = std::getenv(Name);
    return v && *v;
  };
  if (const char* qpa = std::getenv("QT_QPA_PLATFORM"); qpa && *qpa) {
    std::string p = qpa;
    if (p.rfind("offscreen", 0) == 0 || p.rfind("minimal", 0) == 0 || p.rfind("vnc", 0) == 0) return false;
  }
  return set("DISPLAY") || set("WAYLAND_DISPLAY");
}

namespace {
bool Held(Qt::KeyboardModifier Key, TShiftStateItem Seen) {
  if (KeyboardShiftState().Contains(Seen)) return true;
  if (!DisplayAvailable()) return false;
  EnsureQtApplication();
  return QGuiApplication::queryKeyboardModifiers().testFlag(Key);
}
}  // namespace

bool CtrlDown() { return Held(Qt::ControlModifier, ssCtrl); }
bool ShiftDown() { return Held(Qt::ShiftModifier, ssShift); }
bool AltDown() { return Held(Qt::AltModifier, ssAlt); }
