// Entry point of every test program: Qt runs offscreen, and the per-user
// folders (runtime, configuration) are private to the run.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  std::string tmpl = (fs::temp_directory_path() / "tav-home-XXXXXX").string();
  std::string home;
  if (mkdtemp(tmpl.data())) {
    home = tmpl;
    fs::create_directories(home + "/runtime");
    fs::permissions(home + "/runtime", fs::perms::owner_all);
    fs::create_directories(home + "/config");
    setenv("XDG_RUNTIME_DIR", (home + "/runtime").c_str(), 1);
    if (!getenv("TAV_KEEP_XDG_CONFIG")) setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
  }
  ::testing::InitGoogleTest(&argc, argv);
  int rc = RUN_ALL_TESTS();
  if (!home.empty()) {
    std::error_code ec;
    fs::remove_all(home, ec);
  }
  return rc;
}
