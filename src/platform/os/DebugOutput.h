// The debugger output: diagnostics that must not go through the logger.
// Each text goes to standard error as one line in one write, unless a
// handler has been set (a test, or a program that routes them elsewhere).
#pragma once

#include <functional>
#include <string>

void OutputDebugString(const std::string& text);
// Replaces where the texts go; an empty handler restores standard error.
// The handler may be called from any thread.
void SetDebugOutputHandler(std::function<void(const std::string&)> handler);
