// The thread ends of the loaded MySQL libraries, called together.
#include "platform/data/MySqlThread.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {
struct TThreadEnds {
  std::mutex Lock;
  std::vector<void (*)()> Ends;
};

// Never destroyed: threads call MySqlThreadEnd on their way out, also
// while the program's static objects are being destroyed.
TThreadEnds& ThreadEnds() {
  static auto* ends = new TThreadEnds;
  return *ends;
}
}  // namespace

void MySqlRegisterThreadEnd(void (*ThreadEnd)()) {
  if (!ThreadEnd) return;
  TThreadEnds& t = ThreadEnds();
  std::lock_guard<std::mutex> g(t.Lock);
  if (std::find(t.Ends.begin(), t.Ends.end(), ThreadEnd) == t.Ends.end()) t.Ends.push_back(ThreadEnd);
}

void MySqlThreadEnd() {
  std::vector<void (*)()> ends;
  {
    TThreadEnds& t = ThreadEnds();
    std::lock_guard<std::mutex> g(t.Lock);
    ends = t.Ends;
  }
  for (auto end : ends) end();
}
