// Files of the launcher tests: writing (executable when asked) and reading
// them, and the checksum manifest of a version folder made with sha256sum.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/os/Process.h"

namespace launchertest {

inline void Write(const std::filesystem::path& P, const std::string& Text, bool Exec = false) {
  std::filesystem::create_directories(P.parent_path());
  std::ofstream(P) << Text;
  if (Exec) chmod(P.c_str(), 0755);
}

inline std::string Read(const std::filesystem::path& P) {
  std::ifstream F(P);
  std::stringstream S;
  S << F.rdbuf();
  return S.str();
}

// Writes files.sha256 of the version folder (hidden files left out).
inline void Manifest(const std::filesystem::path& Version) {
  TProcess P;
  P.Program = "/bin/sh";
  P.Arguments = {"-c", "find . -type f ! -name files.sha256 ! -path './.*' -printf '%P\\n' | sort | xargs -r -d '\\n' sha256sum > files.sha256"};
  P.Directory = Version.string();
  P.Start();
  P.WaitFor();
  ASSERT_EQ(P.ExitCode(), 0);
}

}  // namespace launchertest
