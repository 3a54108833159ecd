// Fixture base of the review pictures: KwControlTest with the folder the
// pictures go to (TAV_SHEET_DIR when set, docs/screenshots holding the
// reviewed copies; a temporary folder otherwise), Save that writes a
// picture and reads it back, and the style level reset afterwards.
#pragma once

#include <cstdlib>
#include <string>

#include "KwControlTest.h"
#include "TestDb.h"

class KwSheetTest : public KwControlTest {
protected:
  void SetUp() override {
    KwControlTest::SetUp();
    const char* dir = std::getenv("TAV_SHEET_DIR");
    Dir = dir && *dir ? std::string(dir) : Tmp.Path();
  }
  void TearDown() override {
    VclVer = 1;
    VclVerChanged();
    KwControlTest::TearDown();
  }
  void Save(const TBitmap& B, const std::string& Name) {
    B.SaveToFileAs(Dir + "/" + Name);
    TPicture back;
    back.LoadFromFile(Dir + "/" + Name);
    EXPECT_EQ(back.Width(), B.Width());
  }
  tavtest::TempDir Tmp;
  std::string Dir;
};
