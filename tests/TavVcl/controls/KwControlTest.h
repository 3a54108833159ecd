// Fixture base of the control tests: the application and the control set
// started, the classic theme at style level 1 (both restored afterwards)
// and one form at Bounds; and a tick count the tests move by hand.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "TavVcl/controls/KwCtrls.h"
#include "platform/gui/Forms.h"

class KwControlTest : public ::testing::Test {
protected:
  explicit KwControlTest(TRect Bounds = Rect(40, 40, 520, 360)) : FBounds(Bounds) {}
  void SetUp() override {
    Application->Initialize();
    KwCtrlsInitialize();
    SavedTheme = KwThemeManager->CurrentTheme();
    SavedVer = VclVer;
    KwThemeManager->SetCurrentTheme(wtWin32);
    VclVer = 1;
    Form.reset(TForm::CreateNew(nullptr));
    Form->SetBoundsRect(FBounds);
  }
  void TearDown() override {
    Form.reset();
    KwThemeManager->SetCurrentTheme(SavedTheme);
    VclVer = SavedVer;
  }
  std::unique_ptr<TForm> Form;
  TKwWinTheme SavedTheme = wtWin32;
  int SavedVer = 1;

private:
  TRect FBounds;
};

namespace controltest {

// A tick count the tests set and move by hand; FakeTicks stands in for
// KwTickCount.
inline uint32_t gTicks = 0;
inline uint32_t FakeTicks() { return gTicks; }

}  // namespace controltest
