// Named string locks of the application server (messages 20 to 25): a lock
// belongs to the connection that took it and is freed when it closes.
// What one connection, and all of them together, may hold is bounded
// (KW_ERR_LIMIT beyond), and so is a name's length. Names of the
// dictionary's edit locks ("DICO:...", KwServerDico.h) are taken only by
// the dictionary's own messages.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>

class TServerThread;

// The most names one list message (24, 25) may carry.
constexpr int kMaxStringLocksPerMessage = 100000;
// The longest name, in bytes.
constexpr size_t kMaxStringLockName = 256;
// The locks one connection may hold, and all connections together (<= 0:
// no bound); host settings StringLocksPerConnection and StringLocks.
extern std::atomic<int> KwMaxStringLocksPerConnection;
extern std::atomic<int> KwMaxStringLocks;

// How a lock's holder is named in refusals: its user's display name, else
// its login, else its connection. Call with ServerStringLocks() locked.
std::string ServerLockHolderName(const void* Holder);

// The holder of Key other than Self, named; empty when Key is free or Self
// holds it.
std::string ServerLockOtherHolder(const std::string& Key, const TServerThread* Self);

// Takes Key for Self within the bounds (EKwRefused KW_ERR_LIMIT beyond);
// empty when Self holds it now, else its holder's name.
std::string ServerLockTake(const std::string& Key, TServerThread* Self);
// Releases Key when Self holds it; empty when released or free, else its
// holder's name.
std::string ServerLockRelease(const std::string& Key, TServerThread* Self);
// Releases every lock Self holds (its connection ends).
void ServerLockReleaseAll(TServerThread* Self);
// The locks held, by every connection.
int ServerLockCount();
