// The resident memory of the test or benchmark process, read from
// /proc/self/statm.
#pragma once

#include <unistd.h>

#include <cstdio>

namespace tavtest {

// The process's resident memory now, in KB; 0 when it cannot be read.
inline long ResidentKb() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace tavtest
