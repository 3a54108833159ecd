#include "platform/gui/WindowRegion.h"

#include "platform/gui/ControlsQt.h"
#include "platform/gui/GraphicsQt.h"

bool SetWindowRgn(TWinControl* Control, const TRegion* Region, bool Redraw) {
  if (!Control || !Control->HandleAllocated()) return false;
  QWidget* w = WidgetOf(Control);
  if (Region)
    w->setMask(Region->Data().Region);
  else
    w->clearMask();
  if (Redraw) w->repaint();
  return true;
}

bool GetWindowRgn(TWinControl* Control, TRegion& Region) {
  if (!Control || !Control->HandleAllocated()) return false;
  QRegion mask = WidgetOf(Control)->mask();
  if (mask.isEmpty()) return false;
  Region.Data().Region = mask;
  return true;
}
