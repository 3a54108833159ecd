#include "platform/gui/Hints.h"

#include <QPoint>
#include <QString>
#include <QToolTip>

#include "platform/gui/ControlsQt.h"

namespace {
std::string& Shown() {
  static std::string text;
  return text;
}
}  // namespace

void ActivateHint(TPoint ScreenPos, const std::string& Text) {
  EnsureQtApplication();
  Shown() = Text;
  QToolTip::showText(QPoint(ScreenPos.X, ScreenPos.Y), QString::fromStdString(Text));
}

void CancelHint() {
  Shown().clear();
  QToolTip::hideText();
}

const std::string& ActiveHintText() { return Shown(); }
