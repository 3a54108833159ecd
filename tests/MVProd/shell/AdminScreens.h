// The fixture of the administration screens opened offscreen by name on
// the project's schema: the message boxes recorded, the session-context
// rebuilds counted, the screens left open freed, and the path of a
// screenshot (in $TAV_SHOT_DIR when set).
#pragma once

#include <functional>

#include "MVProd/shell/MvCompanies.h"
#include "ShellScreenTest.h"

namespace mvtest {

class AdminScreensTest : public ShellScreenTest {
protected:
  void SetUp() override {
    ShellScreenTest::SetUp();
    SavedHook = RebuildSessionContextHook;
    RebuildSessionContextHook = [this] { ++Rebuilt; };
  }
  void TearDown() override {
    RebuildSessionContextHook = SavedHook;
    ShellScreenTest::TearDown();
  }
  int Rebuilt = 0;
  std::function<void()> SavedHook;
};

}  // namespace mvtest
