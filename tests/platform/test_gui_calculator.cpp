// The desk calculator's arithmetic and its window driven by its keys.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "TestDb.h"

#include "platform/gui/Calculator.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"

namespace {

TEST(CalculatorEngine, PocketCalculatorArithmetic) {
  struct {
    const char* Keys;
    const char* Shown;
  } cases[] = {
      {"12+7=", "19"},     {"2+3*4=", "20"},  {"10/4=", "2.5"},   {"7/0=", "Erreur"},  {"7/0=5", "5"},
      {"1.2.5", "1.25"},   {"123B", "12"},    {"5N", "-5"},       {"5+3=N+1=", "-7"},  {"9-*2=", "18"},
      {"C", "0"},          {".5+1=", "1.5"},  {"0.1+0.2=", "0.3"}, {"4==", "4"},
  };
  for (const auto& c : cases) {
    TCalculatorEngine e;
    for (const char* k = c.Keys; *k; ++k) e.Press(*k);
    EXPECT_EQ(e.Display(), c.Shown) << c.Keys;
  }
}

TEST(Calculator, TheWindowFollowsItsKeys) {
  TForm* calc = ShowCalculator();
  ASSERT_TRUE(calc);
  EXPECT_EQ(ShowCalculator(), calc);
  auto* display = dynamic_cast<TEdit*>(calc->FindComponent("Display"));
  ASSERT_TRUE(display);
  // 7, *, 6, = by their buttons (rows of the key pad from the top).
  for (const char* key : {"Key10", "Key13", "Key22", "Key42"}) {
    auto* b = dynamic_cast<TButton*>(calc->FindComponent(key));
    ASSERT_TRUE(b) << key;
    b->Click();
  }
  EXPECT_EQ(display->Text(), "42");
  const char* dir = std::getenv("TAV_SHEET_DIR");
  tavtest::TempDir tmp;
  RenderToPng(calc, std::string(dir && *dir ? dir : tmp.Path()) + "/calculator.png");
  delete calc;
  EXPECT_EQ(CalculatorForm(), nullptr);
}

}  // namespace
