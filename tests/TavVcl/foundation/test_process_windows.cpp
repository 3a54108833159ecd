// The window features of a launched child on this system: the windows a
// program of the suite lists for its parent, and the modal run that
// disables the caller's forms while the child runs.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "TavVcl/foundation/HvProcess.h"
#include "TestDb.h"
#include "platform/gui/Forms.h"
#include "platform/os/Files.h"
#include "platform/os/SysInfo.h"
#include "platform/rtl/Threads.h"

namespace {

TEST(HvProcessWindows, AChildOfOursListsItsShownFormsAndTheFirstIsTheMainWindow) {
  tavtest::TempDir dir;
  const std::string handles = dir.File("handles");
  THvProcess child(tavtest::TestBinDir() + "/window_child", {handles}, 0);
  ASSERT_EQ(child.Execute(false), 0);
  uintptr_t main = 0, tools = 0;
  const uint32_t deadline = GetTickCount() + 20000;
  while (GetTickCount() < deadline && !FileExists(handles)) Sleep(20);
  std::ifstream(handles) >> main >> tools;
  ASSERT_NE(main, 0u) << "the child never wrote its handles";
  // The form shown and hidden again is not listed.
  EXPECT_EQ(child.GetWindows(), (std::vector<intptr_t>{static_cast<intptr_t>(main), static_cast<intptr_t>(tools)}));
  EXPECT_EQ(child.GetCurrentWindow(), static_cast<intptr_t>(main));
  child.Terminate();
  EXPECT_FALSE(child.Active());
  EXPECT_TRUE(child.GetWindows().empty());
  EXPECT_EQ(child.GetCurrentWindow(), 0);
}

TEST(HvProcessWindows, OtherProgramsListNoWindow) {
  THvProcess child("/bin/sleep", {"5"}, 0);
  ASSERT_EQ(child.Execute(false), 0);
  Sleep(50);
  EXPECT_TRUE(child.GetWindows().empty());
  EXPECT_EQ(child.GetCurrentWindow(), 0);
  child.Terminate();
}

// Two forms of the caller, one disabled beforehand; a timer records whether
// each is enabled while the child runs.
struct TCaller {
  std::unique_ptr<TForm> Shown{TForm::CreateNew(nullptr)};
  std::unique_ptr<TForm> Disabled{TForm::CreateNew(nullptr)};
  TTimer Timer{nullptr};
  std::string During;
  TCaller() {
    Shown->Show();
    Disabled->SetEnabled(false);
    Timer.SetInterval(10);
    Timer.OnTimer = [this](TObject*) {
      if (During.empty()) During = std::string(Shown->Enabled() ? "1" : "0") + (Disabled->Enabled() ? "1" : "0");
    };
    Timer.SetEnabled(true);
  }
};

TEST(HvProcessWindows, AModalRunDisablesTheCallersFormsUntilTheChildEnds) {
  struct TCase {
    THvProcessFlags Flags;
    int64_t Code;
    const char* During;  // "" when the caller's events did not run
  };
  const TCase cases[] = {
      {pfDispShowModal, 3, "00"},  // the child's code once it ended
      {pfDispShowModal | pfDispHide, 3, "00"},
      {0, 0, ""},  // no wait: returns at once, the forms untouched
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Flags);
    TCaller caller;
    THvProcess child("/bin/sh", {"-c", "sleep 0.3; exit 3"}, c.Flags);
    EXPECT_EQ(child.Execute(false), c.Code);
    EXPECT_EQ(caller.During, c.During);
    EXPECT_TRUE(caller.Shown->Enabled());
    EXPECT_FALSE(caller.Disabled->Enabled());  // disabled by its owner, not by the run
    child.Terminate();
  }
}

TEST(HvProcessWindows, AFormFreedDuringAModalRunIsLeftAlone) {
  auto* passing = TForm::CreateNew(nullptr);
  passing->Show();
  TCaller caller;
  caller.Timer.OnTimer = [&](TObject*) {
    delete std::exchange(passing, nullptr);
  };
  THvProcess child("/bin/sh", {"-c", "sleep 0.2"}, pfDispShowModal);
  EXPECT_EQ(child.Execute(false), 0);
  EXPECT_EQ(passing, nullptr);
  EXPECT_TRUE(caller.Shown->Enabled());
}

}  // namespace
