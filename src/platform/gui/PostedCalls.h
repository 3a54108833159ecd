// Calls posted to the main thread's event loop: each runs once the event
// being handled is done, as a posted window message is handled, in the
// order they were posted.
#pragma once

#include <functional>

class TComponent;

// Runs Call from the event loop, unless Target (when given) is freed first.
void PostCall(TComponent* Target, std::function<void()> Call);
