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

#include "StoryHost.h"

namespace {

// A new demo for each walk, with the link to the commercial product's
// stand-in that "scripts/run.sh client" gives the client.
class ScreenWalk : public story::StoryHost {
protected:
  static void SetUpTestSuite() { MakeDemo(true); }
  static void TearDownTestSuite() { DropDemo(); }

  // What mv_walk's Mode told: the screens it opened (with FromMenus, those
  // that a list's row menu opened) and every line of another kind than a
  // screen, the end and the kinds Allowed (the boxes of the login, before
  // the first screen, are no screen's).
  struct TWalked {
    std::set<std::string> Screens;
    std::string Faults;
  };
  static TWalked Walk(const std::string& Mode, const std::set<std::string>& Allowed, bool FromMenus) {
    TWalked w;
    const std::vector<std::string> lines =
        Client("mv_walk", Mode, "-", {"/TAVVESK:X", "/MVDATABASENAME:mvgescom"});
    EXPECT_TRUE(!lines.empty() && lines.back() == story::kEnd);
    bool walking = false;
    for (const std::string& line : lines) {
      const std::string kind = line.substr(0, line.find(':'));
      if (kind == "box" && !walking) continue;
      walking = walking || kind == "écran";
      if (kind == "écran") {
        if (!FromMenus || line.find(" > ") != std::string::npos) w.Screens.insert(line.substr(line.rfind(' ') + 1));
      } else if (kind != "fin" && !Allowed.count(kind)) {
        w.Faults += line + "\n";
      }
    }
    return w;
  }
};

TEST_F(ScreenWalk, EveryRibbonEntryOpensAScreenInWordsWithoutDebugPages) {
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
// box, or do its work without one ("muet", told for a reader only). On a
// demo of its own: the walk of the menus runs what they offer.
class ScreenWalkMenus : public ScreenWalk {};

TEST_F(ScreenWalkMenus, TheListsRowMenusOpenScreensInWordsWithoutErrors) {
  const TWalked w = Walk("menus", {"box", "muet"}, true);
  EXPECT_EQ(w.Faults, "");
  // Screens that only a row menu opens, among those it reached.
  for (const char* screen : {"FRMartselgrp", "FRMartcond", "FRMselsocitem", "FRMstocks"})
    EXPECT_TRUE(w.Screens.count(screen)) << screen;
}

}  // namespace
