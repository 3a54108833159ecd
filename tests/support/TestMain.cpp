// Entry point of every test program: Qt runs offscreen, and the per-user
// folders (runtime, configuration, temporary files) are private to the run,
// in the test root, and go with it: what the code under test leaves in the
// temporary folder (listings, print files) does not pile up in /tmp.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "TestDb.h"

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  std::string tmpl = tavtest::TestTempRoot() + "/tav-home-" + std::to_string(getpid()) + "-XXXXXX";
  std::string home;
  if (mkdtemp(tmpl.data())) {
    home = tmpl;
    fs::create_directories(home + "/runtime");
    fs::permissions(home + "/runtime", fs::perms::owner_all);
    fs::create_directories(home + "/config");
    fs::create_directories(home + "/tmp");
    setenv("XDG_RUNTIME_DIR", (home + "/runtime").c_str(), 1);
    if (!getenv("TAV_KEEP_XDG_CONFIG")) setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("TMPDIR", (home + "/tmp").c_str(), 1);
  }
  ::testing::InitGoogleTest(&argc, argv);
  int rc = RUN_ALL_TESTS();
  // ctest marks a run whose every case was skipped (no loopback server) as
  // skipped; a run with one case passed or failed, or whose suite set-up
  // failed, keeps its result.
  const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
  if (unit.test_to_run_count() > 0 && unit.skipped_test_count() == unit.test_to_run_count() && !unit.Failed())
    std::printf("tavtest: every test skipped\n");
  if (!home.empty()) {
    std::error_code ec;
    fs::remove_all(home, ec);
  }
  return rc;
}
