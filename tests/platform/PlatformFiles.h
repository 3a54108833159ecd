// A string list's lines, and the helper program the process tests start.
#pragma once

#include <string>
#include <vector>

#include "TestDb.h"
#include "platform/rtl/Classes.h"

namespace platformtest {

inline std::vector<std::string> Lines(const TStrings& list) {
  std::vector<std::string> lines;
  for (int i = 0; i < list.Count(); ++i) lines.push_back(list[i]);
  return lines;
}

// The helper program of the process, lock and registry tests.
inline std::string Child() { return tavtest::TestBinDir() + "/os_child"; }

}  // namespace platformtest
