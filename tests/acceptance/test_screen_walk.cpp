// Every entry of the ribbon, walked as a user walks it on a new demo: the
// real client (tests/helpers/mv_walk) clicks each button of the production
// and the administration menus in turn and looks at each screen it opens
// before closing it. With the DEBUG mode off no screen shows a "Debug"
// page; no list shows the codes of an enumeration, of a coded column or
// the stored text of a yes/no flag in place of their captions; no combo
// box of an enumeration lists codes; every button lies within the ribbon
// of a 1280-pixel screen and opens a screen, without a message.
#include <gtest/gtest.h>

#include <set>

#include "DemoHost.h"

namespace {

TEST(ScreenWalk, EveryRibbonEntryOpensAScreenInWordsWithoutDebugPages) {
  tavtest::DemoHost demo;
  demo.Make();
  ASSERT_FALSE(testing::Test::HasFatalFailure());
  const std::vector<std::string> lines = demo.Client("mv_walk", "walk", "-");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "fin: programme arrêté");
  std::string faults;
  std::set<std::string> screens;
  for (const std::string& line : lines) {
    if (line.rfind("écran: ", 0) == 0)
      screens.insert(line.substr(line.rfind(' ') + 1));
    else if (line != "fin: programme arrêté")
      faults += line + "\n";
  }
  EXPECT_EQ(faults, "");
  // The lists where codes were shown, among the screens walked.
  for (const char* screen : {"FRMsyscodmov", "FRMrublist", "FRMunite", "FRMposte", "FRMoflist", "FRMtetcmdvte",
                             "FRMartlist", "FRMstocks", "FRMtiers_cl"})
    EXPECT_TRUE(screens.count(screen)) << screen;
  EXPECT_GE(screens.size(), 95u);
}

}  // namespace
