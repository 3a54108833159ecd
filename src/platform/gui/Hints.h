// The application's hint window: one short text shown near a screen point
// until it is cancelled or another is shown.
#pragma once

#include <string>

#include "platform/gui/Graphics.h"

void ActivateHint(TPoint ScreenPos, const std::string& Text);
void CancelHint();
// The text of the hint shown; empty when none is.
const std::string& ActiveHintText();
