// A test's clock: while a FixedClock lives, Now, Date and Time read the
// moment it holds, so that what the code computes from today is the same
// on any day the test runs. The system clock comes back at its end.
#pragma once

#include "platform/rtl/DateUtils.h"

namespace tavtest {

class FixedClock {
public:
  explicit FixedClock(TDateTime At) { SetNowOverride(At); }
  ~FixedClock() { ClearNowOverride(); }
  FixedClock(const FixedClock&) = delete;
  FixedClock& operator=(const FixedClock&) = delete;
  void Set(TDateTime At) { SetNowOverride(At); }
};

}  // namespace tavtest
