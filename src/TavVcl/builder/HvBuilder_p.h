// Helpers shared by the sources of the build driver.
#pragma once

#include <initializer_list>
#include <string_view>

#include "TavVcl/foundation/HvLogger.h"

namespace hvbuilder {

// A verbose line of category "Build", only when the verbose level is on.
inline void LogVerbose(std::string_view Fmt, std::initializer_list<TVarRec> Args) {
  ILoggerPtr log = Logger();
  if (log->VerboseEnabled()) log->VerboseFmt("Build", Fmt, Args);
}

}  // namespace hvbuilder
