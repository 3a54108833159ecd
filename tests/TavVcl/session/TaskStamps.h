// Dates of the scheduler tests written as YYYYMMDDHHNNSS stamps.
#pragma once

#include <string>

#include "TavVcl/foundation/KwDates.h"

namespace schedtest {

inline TDateTime At(const char* Stamp) { return TextToDateTime("YYYYMMDDHHNNSS", Stamp); }
inline std::string StampOf(TDateTime D) { return DateTimeToText("YYYYMMDDHHNNSS", D); }

}  // namespace schedtest
