// The server host program as the host tests start it: its settings on a
// loopback port, and the process waited for until it listens.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "TestDb.h"
#include "platform/os/Process.h"

namespace tavtest {

// The settings of a host on 127.0.0.1:Port serving the projects folder
// Projects, with the keys Extra of [TavRereviru] (lines ending "\n") and
// its log in LogFile.
inline std::string HostSettings(int Port, const std::string& Projects, const std::string& Extra,
                                const std::string& LogFile) {
  return "[TavRereviru]\nPort=" + std::to_string(Port) + "\nListenAddress=127.0.0.1\nProjectPath=" + Projects + "\n" +
         Extra + "[Logger]\nEnabled=1\nLevel=Information\nFileName=" + LogFile + "\n";
}

// The host program on the settings file Ini, its key in ConfigHome
// (XDG_CONFIG_HOME), without a display, waited for (two minutes at most)
// until it listens or ends: its StdOut() then holds "à l'écoute" when it
// listens.
inline std::unique_ptr<TProcess> StartHostProgram(const std::string& Ini, const std::string& ConfigHome) {
  auto Host = std::make_unique<TProcess>();
  Host->Program = TestBinDir() + "/TavRereviru";
  Host->Arguments = {"/I:" + Ini};
  Host->Environment = {"XDG_CONFIG_HOME=" + ConfigHome, "DISPLAY", "WAYLAND_DISPLAY"};
  Host->CaptureOutput = Host->CaptureError = true;
  Host->NullInput = true;
  Host->Start();
  const auto End = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (std::chrono::steady_clock::now() < End && Host->StdOut().find("à l'écoute") == std::string::npos &&
         Host->Running())
    Host->WaitFor(100);
  return Host;
}

}  // namespace tavtest
