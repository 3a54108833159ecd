// Numbers in words: the rules of one language for TNumConvert.
#pragma once

class TNumConvert;

namespace NCLng_En {
// Registers the language's routines with Conv.
void Initialize(TNumConvert& Conv);
}  // namespace NCLng_En
