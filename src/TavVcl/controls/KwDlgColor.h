// The colour selection dialog.
#pragma once

#include <cstdint>

// A colour 0x00BBGGRR as such; a system colour (0x80000000 + index) as the
// RGB value of the default light theme; clNone (0x1FFFFFFF) and
// clDefault (0x20000000) as they are.
uint32_t ColorToRGB(uint32_t Color);
// Color becomes its RGB value, then the dialog shows preset with it; true
// with the chosen colour stored when confirmed; false when cancelled or
// when no dialog can be shown.
bool DlgSelectColor(uint32_t& Color);
