// Layout checks of a built screen: what a user would see as a fault of
// placement, without looking at a picture.
#pragma once

#include <string>
#include <vector>

class TWinControl;

namespace tavtest {

// The faults of the visible controls under Root, one text each (names and
// rectangles): a control that runs out of its parent's client area, two
// sibling controls that overlap, a label whose caption is wider than its
// own bounds and would spill. Only the active page of a page control is
// looked into, and not a control's own parts (the children it owns).
// Empty when the layout is sound.
std::vector<std::string> LayoutFaults(const TWinControl& Root);

}  // namespace tavtest
