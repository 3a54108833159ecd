// Fonts follow the screen's logical resolution: the same screen shown by a
// child program on a 96 and on a 192 DPI display (offscreen, the font
// resolution given to Qt) has its text twice as large on the second.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "TestDb.h"

namespace {

struct Measure {
  int dpi = 0, font = 0, text = 0;
};

Measure RunDpiChild(const std::string& env) {
  std::string command = env + " QT_QPA_PLATFORM=offscreen " + tavtest::TestBinDir() + "/gui_dpi_child 2>/dev/null";
  Measure m;
  if (FILE* p = popen(command.c_str(), "r")) {
    if (std::fscanf(p, "dpi=%d font=%d text=%d", &m.dpi, &m.font, &m.text) != 3) m = {};
    pclose(p);
  }
  return m;
}

TEST(GuiDpi, FontsFollowTheScreensLogicalResolution) {
  const Measure normal = RunDpiChild("QT_ENABLE_HIGHDPI_SCALING=0 QT_FONT_DPI=96");
  const Measure high = RunDpiChild("QT_ENABLE_HIGHDPI_SCALING=0 QT_FONT_DPI=192");
  ASSERT_EQ(normal.dpi, 96);
  ASSERT_EQ(high.dpi, 192);
  EXPECT_EQ(normal.font, 11);  // 8 points
  EXPECT_NEAR(high.font, 2 * normal.font, 1);
  EXPECT_NEAR(high.text, 2 * normal.text, 2);
}

}  // namespace
