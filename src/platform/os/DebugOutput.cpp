#include "platform/os/DebugOutput.h"

#include <unistd.h>

#include <cerrno>
#include <mutex>

namespace {
std::mutex gMutex;
std::function<void(const std::string&)> gHandler;
}  // namespace

void OutputDebugString(const std::string& text) {
  std::function<void(const std::string&)> handler;
  {
    std::lock_guard<std::mutex> g(gMutex);
    handler = gHandler;
  }
  if (handler) {
    handler(text);
    return;
  }
  std::string line = text;
  if (line.empty() || line.back() != '\n') line += '\n';
  for (size_t done = 0; done < line.size();) {
    ssize_t n = write(STDERR_FILENO, line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

void SetDebugOutputHandler(std::function<void(const std::string&)> handler) {
  std::lock_guard<std::mutex> g(gMutex);
  gHandler = std::move(handler);
}
