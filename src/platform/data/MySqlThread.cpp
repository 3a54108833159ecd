// The thread ends of the loaded MySQL libraries, called together.
#include "platform/data/MySqlThread.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {
std::mutex gLock;

std::vector<void (*)()>& ThreadEnds() {
  static std::vector<void (*)()> ends;
  return ends;
}
}  // namespace

void MySqlRegisterThreadEnd(void (*ThreadEnd)()) {
  if (!ThreadEnd) return;
  std::lock_guard<std::mutex> g(gLock);
  auto& ends = ThreadEnds();
  if (std::find(ends.begin(), ends.end(), ThreadEnd) == ends.end()) ends.push_back(ThreadEnd);
}

void MySqlThreadEnd() {
  std::vector<void (*)()> ends;
  {
    std::lock_guard<std::mutex> g(gLock);
    ends = ThreadEnds();
  }
  for (auto end : ends) end();
}
