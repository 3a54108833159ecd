// The tracer window's lines for bracket sequences on a fake clock, its
// buttons and detail window; the splash window: one at a time, its looks
// and texts, and its suppression by a lock that another process holds.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "KwControlTest.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtRegistries.h"
#include "TavVcl/controls/KwSplash.h"
#include "TavVcl/controls/KwTracer.h"
#include "TavVcl/foundation/KwSystem.h"
#include "TavVcl/server/HvVersionInfos.h"
#include "TestDb.h"
#include "platform/gui/StdCtrls.h"
#include "platform/os/Process.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Threads.h"

namespace {

using controltest::FakeTicks;
using controltest::gTicks;

class KwTracerTest : public KwControlTest {
protected:
  void SetUp() override {
    KwControlTest::SetUp();
    KwTickCount = FakeTicks;
    gTicks = 1000;
    TraceShow();
    ASSERT_NE(Tracer(), nullptr);
    Tracer()->List()->Items().Clear();
  }
  void TearDown() override {
    TraceHide();
    KwTickCount = GetTickCount;
    KwControlTest::TearDown();
  }
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    TStringList& items = Tracer()->List()->Items();
    for (int i = 0; i < items.Count(); ++i) lines.push_back(items.Get(i));
    return lines;
  }
};

TEST_F(KwTracerTest, BracketsBecomeNumberedTimedLines) {
  EXPECT_EQ(Tracer()->Caption(), "TavTraceEvent");
  TraceBegin();
  gTicks += 7;
  TraceEnd("Clients.Query");
  EXPECT_EQ(Lines(), std::vector<std::string>{"000001: (00007) Clients.Query"});

  // A bracket shows on the line where it began; nested ones below it with
  // one more "| ", and a "^" line closes one whose line is no longer the last.
  Tracer()->List()->Items().Clear();
  TraceBegin();
  gTicks += 3;
  TraceBegin();
  gTicks += 120;
  TraceEnd("B");
  gTicks += 2;
  TraceEnd("A");
  EXPECT_EQ(Lines(), (std::vector<std::string>{"000001: (00125) A", "000002: (00120) | B", "000003:         ^"}));

  // Three levels and a sibling: each closing finds its own line.
  Tracer()->List()->Items().Clear();
  TraceBegin();
  TraceBegin();
  TraceBegin();
  TraceEnd("C");
  TraceBegin();
  TraceEnd("D");
  TraceEnd("B");
  TraceEnd("A");
  EXPECT_EQ(Lines(), (std::vector<std::string>{"000001: (00000) A", "000002: (00000) | B", "000003: (00000) | | C",
                                               "000004: (00000) | | D", "000005:         | ^", "000006:         ^"}));
}

TEST_F(KwTracerTest, OffOrHiddenTracesNothingAndUnmatchedEndsAreIgnored) {
  TraceBegin();
  TraceEnd("A");
  TraceHide();
  EXPECT_FALSE(TraceOn);
  EXPECT_FALSE(Tracer()->Visible());
  TraceBegin();
  TraceEnd("ignored");
  TraceEnd("ignored too");
  TraceShow();
  EXPECT_EQ(Lines(), std::vector<std::string>{"000001: (00000) A"});

  // Showing the window again forgets the brackets still open: their ends,
  // and more ends than begins, change nothing and raise nothing.
  TraceBegin();
  TraceHide();
  TraceShow();
  EXPECT_NO_THROW(TraceEnd("forgotten"));
  EXPECT_EQ(Lines(), (std::vector<std::string>{"000001: (00000) A", ""}));
  TraceBegin();
  TraceEnd("B");
  EXPECT_EQ(Lines().back(), "000003: (00000) B");  // depth 0 again
  EXPECT_NO_THROW(TraceEnd("extra"));
  EXPECT_EQ(Lines().size(), 3u);
}

TEST_F(KwTracerTest, ButtonsDetailWindowAndClose) {
  TraceBegin();
  TraceEnd("first");
  const std::string file = TFTracer::TraceFileName();
  EXPECT_EQ(file, GetApplicationDir(true) + "TRACE.TXT");
  SimulateClick(Tracer()->SaveButton(), 5, 5);
  TraceBegin();
  TraceEnd("second");
  SimulateClick(Tracer()->SaveButton(), 5, 5);  // replaces the file
  TStringList saved;
  saved.LoadFromFile(file);
  std::remove(file.c_str());
  EXPECT_EQ(saved.Count(), 2);
  EXPECT_EQ(saved.Get(1), "000002: (00000) second");

  // A double click shows the line in the modal detail window.
  Tracer()->List()->SetItemIndex(1);
  std::string shown, caption;
  bool memoShown = false;
  TTimer step(nullptr);
  step.SetInterval(1);
  step.OnTimer = [&](TObject*) {
    step.SetEnabled(false);
    TForm* detail = GetParentForm(Tracer()->PanMemo());
    caption = detail->Caption();
    shown = Tracer()->Memo()->Text();
    memoShown = Tracer()->PanMemo()->Visible();
    detail->SetModalResult(mrCancel);
  };
  Tracer()->ShowDetail();
  EXPECT_EQ(caption, "Détail de l'événement");
  EXPECT_EQ(shown, "000002: (00000) second");
  EXPECT_TRUE(memoShown);
  EXPECT_EQ(Tracer()->PanMemo()->Parent(), Tracer());
  EXPECT_FALSE(Tracer()->PanMemo()->Visible());

  SimulateClick(Tracer()->ClearButton(), 5, 5);
  EXPECT_TRUE(Lines().empty());
  // The user cannot close it while the program runs.
  Tracer()->Close();
  Application->ProcessMessages();
  ASSERT_NE(Tracer(), nullptr);
}

class KwSplashTest : public KwControlTest {
protected:
  void TearDown() override {
    Splash("");
    RereviruSplash = RuntimeSplash = ReportSplash = false;
    ClearNowOverride();
    KwControlTest::TearDown();
  }
  static int SplashWindows() {
    int n = 0;
    for (TWinControl* w : TopLevelControls()) n += dynamic_cast<TFSplash*>(w) != nullptr;
    return n;
  }
};

TEST_F(KwSplashTest, OneWindowShowsTheLastTextUntilClosed) {
  Splash("");  // nothing to close
  EXPECT_EQ(FSplash, nullptr);
  SetNowOverride(EncodeDate(2031, 5, 4));
  Splash("Connexion...");
  TFSplash* first = FSplash;
  ASSERT_NE(first, nullptr);
  Splash("Chargement du dictionnaire", 3000);
  EXPECT_EQ(FSplash, first);
  EXPECT_EQ(SplashWindows(), 1);
  EXPECT_EQ(FSplash->InfoLabel()->Caption(), "Chargement du dictionnaire");
  EXPECT_TRUE(FSplash->Showing());
  // The default look, sized to its panel.
  EXPECT_EQ(FSplash->ActivePanel(), FSplash->Panel(0));
  EXPECT_EQ(FSplash->ClientWidth(), 500);
  EXPECT_EQ(FSplash->ClientHeight(), 350);
  // The version to three parts and the program file's date; the maker's
  // line has the file's year, not today's.
  const TApplicationVersionInfos& v = ApplicationVersionInfos();
  const TDateFormatSettings& fs = DateFormatSettings();
  const std::string expected = "Version " + TVersionInfosHelper::ToString(v.Version(), vpRelease) + " - " +
                               FormatDateTime(fs.ShortDateFormat + " " + fs.ShortTimeFormat, v.FileDate());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(FSplash->VersionLabel(i)->Caption(), expected);
  int y = 0, m = 0, d = 0;
  DecodeDate(v.FileDate(), y, m, d);
  ASSERT_NE(y, 2031);
  EXPECT_EQ(FSplash->MakerLabel(0)->Caption(), "© " + std::to_string(y) + " Tavrix");
  // The user cannot close it.
  FSplash->Close();
  Application->ProcessMessages();
  EXPECT_EQ(SplashWindows(), 1);
  Splash("");
  EXPECT_EQ(FSplash, nullptr);
  EXPECT_EQ(SplashWindows(), 0);
}

TEST_F(KwSplashTest, FlagsPickTheLookInTheirOrder) {
  struct Case {
    bool Rereviru, Runtime, Report;
    int Look;
  } cases[] = {{true, true, true, 1}, {false, true, true, 2}, {false, false, true, 3}, {false, false, false, 0}};
  for (const Case& c : cases) {
    RereviruSplash = c.Rereviru;
    RuntimeSplash = c.Runtime;
    ReportSplash = c.Report;
    Splash("Démarrage");
    ASSERT_NE(FSplash, nullptr);
    EXPECT_EQ(FSplash->ActivePanel(), FSplash->Panel(c.Look));
    EXPECT_TRUE(FSplash->ActivePanel()->Visible());
    EXPECT_EQ(FSplash->ActivePanel()->Left(), 0);
    EXPECT_EQ(FSplash->InfoLabel()->Caption(), "Démarrage");
    Splash("");
  }
}

TEST_F(KwSplashTest, LockHeldByAnotherProcessSuppressesIt) {
  TProcess holder;
  holder.Program = tavtest::TestBinDir() + "/kwtools_child";
  holder.Arguments = {"mono-hold", "TavNoSplash"};
  holder.CaptureOutput = true;
  holder.Start();
  for (int i = 0; i < 100 && holder.StdOut().find("true") == std::string::npos; ++i) holder.WaitFor(50);
  ASSERT_EQ(holder.StdOut(), "true\n");
  Splash("Connexion...");
  Splash("Chargement");
  EXPECT_EQ(FSplash, nullptr);
  EXPECT_EQ(SplashWindows(), 0);
  holder.Kill();
  holder.WaitFor(5000);
  Splash("Connexion...");
  EXPECT_NE(FSplash, nullptr);
}

}  // namespace
