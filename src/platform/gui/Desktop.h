// What a program asks of the desktop before it shows anything: whether a
// display is there at all, and the modifier keys held at that moment.
#pragma once

// True when a display is reachable (DISPLAY or WAYLAND_DISPLAY set) and Qt
// is not asked for an off-screen platform; touches no Qt.
bool DisplayAvailable();

// Whether the Ctrl, the Shift or the Alt key is held now: as the input the
// layer has seen leaves it, or as the window system says (keys held before
// the program started count; not asked without a display).
bool CtrlDown();
bool ShiftDown();
bool AltDown();
