// Child process of the scheduler tests: asks the scheduler of the same user
// to run its web-service task and waits for the end of that run.
//   signal <timeout ms>   exit 0 once the run is signalled done, 1 on time-out
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/os/NamedLocks.h"

int main(int argc, char** argv) {
  if (argc < 3 || std::string(argv[1]) != "signal") return 2;
  TNamedSemaphore task("TavWebServer_Task", 0, 1);
  TNamedSemaphore done("TavWebServer_Task_Done", 0, 1);
  if (!task.Release()) return 3;
  bool ok = done.WaitFor(static_cast<uint32_t>(std::atol(argv[2]))) == wrSignaled;
  std::puts(ok ? "done" : "timeout");
  return ok ? 0 : 1;
}
