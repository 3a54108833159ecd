// The shape of a window: only the pixels of its region show.
#pragma once

#include "platform/gui/Controls.h"
#include "platform/gui/Graphics.h"

// Gives the window of Control the region (window co-ordinates: the corner
// of its frame is (0, 0)); nullptr gives back the whole rectangle. Redraw
// repaints the window at once. False when the control has no window yet
// (the region goes with the window: a new window starts unshaped).
bool SetWindowRgn(TWinControl* Control, const TRegion* Region, bool Redraw);
// The region given to the window; false when it has none.
bool GetWindowRgn(TWinControl* Control, TRegion& Region);
