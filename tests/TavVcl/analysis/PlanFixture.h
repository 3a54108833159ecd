// Offscreen forms for the plan controls, with the clock held on Wednesday
// 16 December 2026, 09:00, so that today's column is fixed; pictures go to
// TAV_SHEET_DIR when it is set (the review copies in docs/screenshots).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/gui/Forms.h"
#include "platform/rtl/DateUtils.h"

namespace plantest {

inline TDateTime At(int Day, int Hour, int Minute) { return EncodeDateTime(2026, 12, Day, Hour, Minute, 0, 0); }

class PlanForm : public ::testing::Test {
 protected:
  void SetUp() override {
    Application->Initialize();
    SetNowOverride(At(16, 9, 0));
    Form.reset(TForm::CreateNew(nullptr));
    Form->SetBounds(120, 120, 100, 100);
  }
  void TearDown() override {
    Form.reset();
    ClearNowOverride();
  }
  void ShowForm(int Width, int Height) {
    Form->SetClientSize(Width, Height);
    Form->Show();
    Application->ProcessMessages();
  }
  // Written into TAV_SHEET_DIR when set.
  static void Keep(TBitmap& Picture, const std::string& Name) {
    if (const char* out = std::getenv("TAV_SHEET_DIR"); out && *out) Picture.SaveToFileAs(std::string(out) + "/" + Name);
  }
  std::unique_ptr<TForm> Form;
};

}  // namespace plantest
