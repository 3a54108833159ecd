// Child process of the os tests. The first argument picks what it does:
//   output <stdout bytes> <stderr text> <exit code>   interleaved writes to both streams
//   hang                                             sleeps until killed
//   pwd                                              prints the working folder
//   env <name>                                       prints the variable or "<unset>"
//   args <a>...                                      prints each argument in brackets
//   hold-mutex <name>                                owns the named mutex, prints "ready", sleeps
//   reg-write <key> <name> <text> <integer>          writes two values under HKEY_CURRENT_USER
//   reg-read <key> <name>                            prints the text and integer written by reg-write
//   sem-release <name>                               releases the named semaphore once
//   debug <text>                                     sends the text to the debugger output
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/os/DebugOutput.h"
#include "platform/os/NamedLocks.h"
#include "platform/os/Registry.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  std::string cmd = argv[1];
  if (cmd == "output" && argc >= 5) {
    long bytes = std::atol(argv[2]);
    std::string err = argv[3];
    std::string line(63, 'x');
    line += '\n';
    for (long done = 0; done < bytes;) {
      size_t n = std::min<long>(static_cast<long>(line.size()), bytes - done);
      fwrite(line.data(), 1, n, stdout);
      done += static_cast<long>(n);
      if (done % 65536 < 64) fputs(err.empty() ? "" : ".", stderr);  // stderr in between
    }
    fputs(err.c_str(), stderr);
    return std::atoi(argv[4]);
  }
  if (cmd == "hang") {
    for (;;) pause();
  }
  if (cmd == "pwd") {
    char buf[4096];
    if (!getcwd(buf, sizeof buf)) return 1;
    printf("%s", buf);
    return 0;
  }
  if (cmd == "env" && argc >= 3) {
    const char* v = getenv(argv[2]);
    printf("%s", v ? v : "<unset>");
    return 0;
  }
  if (cmd == "args") {
    for (int i = 2; i < argc; ++i) printf("[%s]", argv[i]);
    return 0;
  }
  if (cmd == "hold-mutex" && argc >= 3) {
    TNamedMutex m(argv[2]);
    if (!m.Acquire(5000)) return 1;
    printf("ready\n");
    fflush(stdout);
    for (;;) pause();
  }
  if (cmd == "reg-write" && argc >= 6) {
    TRegistry reg(HKEY_CURRENT_USER);
    if (!reg.OpenKey(argv[2], true)) return 1;
    reg.WriteString(argv[3], argv[4]);
    reg.WriteInteger(std::string(argv[3]) + "Count", std::atoi(argv[5]));
    return 0;
  }
  if (cmd == "reg-read" && argc >= 4) {
    TRegistry reg(HKEY_CURRENT_USER);
    if (!reg.OpenKeyReadOnly(argv[2])) return 1;
    printf("%s|%d", reg.ReadString(argv[3]).c_str(), reg.ReadInteger(std::string(argv[3]) + "Count"));
    return 0;
  }
  if (cmd == "sem-release" && argc >= 3) {
    TNamedSemaphore s(argv[2], 0, 1);
    return s.Release() ? 0 : 1;
  }
  if (cmd == "debug" && argc >= 3) {
    OutputDebugString(argv[2]);
    return 0;
  }
  return 2;
}
