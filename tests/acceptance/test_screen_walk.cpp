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

// What mv_walk's Mode told on a new demo: the screens it opened (with
// FromMenus, those that a list's row menu opened) and every line of
// another kind than a screen, the end and the kinds Allowed.
struct TWalked {
  std::set<std::string> Screens;
  std::string Faults;
};
TWalked Walk(const std::string& Mode, const std::set<std::string>& Allowed, bool FromMenus) {
  TWalked w;
  tavtest::DemoHost demo;
  demo.Make();
  if (testing::Test::HasFatalFailure()) return w;
  const std::vector<std::string> lines = demo.Client("mv_walk", Mode, "-");
  EXPECT_TRUE(!lines.empty() && lines.back() == "fin: programme arrêté");
  for (const std::string& line : lines) {
    const std::string kind = line.substr(0, line.find(':'));
    if (kind == "écran") {
      if (!FromMenus || line.find(" > ") != std::string::npos) w.Screens.insert(line.substr(line.rfind(' ') + 1));
    } else if (kind != "fin" && !Allowed.count(kind)) {
      w.Faults += line + "\n";
    }
  }
  return w;
}

TEST(ScreenWalk, EveryRibbonEntryOpensAScreenInWordsWithoutDebugPages) {
  const TWalked w = Walk("walk", {}, false);
  EXPECT_EQ(w.Faults, "");
  // The lists where codes were shown, among the screens walked.
  for (const char* screen : {"FRMsyscodmov", "FRMrublist", "FRMunite", "FRMposte", "FRMoflist", "FRMtetcmdvte",
                             "FRMartlist", "FRMstocks", "FRMtiers_cl"})
    EXPECT_TRUE(w.Screens.count(screen)) << screen;
  EXPECT_GE(w.Screens.size(), 95u);
}

// The row menus of the lists the ribbon opens, each entry run on the
// first row: what an entry opens is held to the same words, pages and
// headers, and no entry fails with an error. An entry may answer with a
// box, or do its work without one ("muet", told for a reader only).
TEST(ScreenWalk, TheListsRowMenusOpenScreensInWordsWithoutErrors) {
  const TWalked w = Walk("menus", {"box", "muet"}, true);
  EXPECT_EQ(w.Faults, "");
  // Screens that only a row menu opens, among those it reached.
  for (const char* screen : {"FRMartselgrp", "FRMartcond", "FRMselsocitem", "FRMstocks"})
    EXPECT_TRUE(w.Screens.count(screen)) << screen;
}

}  // namespace
