// The program's own mouse cursors beside the system's (Graphics.h): a
// picture registered under a positive number, then set on controls and the
// screen like any cursor.
#pragma once

#include "platform/gui/Graphics.h"

// Registers image (its clFuchsia pixels transparent) with its hot spot as
// cursor (a positive number; others are the system's and are ignored). A
// number registered again takes the new picture; a positive number never
// registered shows the arrow.
void RegisterCursor(TCursor cursor, const TBitmap& image, TPoint hotSpot);
bool CursorRegistered(TCursor cursor);
