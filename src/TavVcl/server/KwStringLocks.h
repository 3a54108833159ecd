// Named string locks of the application server (messages 20 to 25): a lock
// belongs to the connection that took it and is freed when it closes.
#pragma once

#include <string>

class TServerThread;

// The most names one list message (24, 25) may carry.
constexpr int kMaxStringLocksPerMessage = 100000;

// How a lock's holder is named in refusals: its user's display name, else
// its login, else its connection. Call with ServerStringLocks() locked.
std::string ServerLockHolderName(const void* Holder);

// The holder of Key other than Self, named; empty when Key is free or Self
// holds it.
std::string ServerLockOtherHolder(const std::string& Key, const TServerThread* Self);
