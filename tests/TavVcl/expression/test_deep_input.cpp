// Input that nests or chains very deep gets its value or a clear error,
// never a crash of the compiler, the script compiler or the machine.
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ExpressionTestUtil.h"
#include "TavVcl/expression/KwXCode.h"

namespace {

std::string Repeat(const std::string& s, int n) {
  std::string r;
  r.reserve(s.size() * n);
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

TEST(DeepInput, NestingHasALimitAndLongChainsCompute) {
  EXPECT_EQ(exprtest::Eval(Repeat("(", 400) + "7" + Repeat(")", 400)), exprtest::Eval("7"));
  EXPECT_EQ(exprtest::Eval(Repeat("(", 30000) + "1" + Repeat(")", 30000)), "expression trop imbriquée");
  EXPECT_EQ(exprtest::Eval(Repeat("ABS(", 30000) + "1" + Repeat(")", 30000)), "expression trop imbriquée");
  EXPECT_EQ(exprtest::Eval(Repeat("-(", 30000) + "1" + Repeat(")", 30000)), "expression trop imbriquée");
  // A left-deep tree as deep as the chain: built and freed without recursion.
  EXPECT_EQ(exprtest::Eval("1" + Repeat("+1", 60000)), exprtest::Eval("60001"));
  EXPECT_EQ(exprtest::Eval("2" + Repeat("*1", 60000)), exprtest::Eval("2"));
  // The same object compiles again after an error.
  TKwXPress x;
  EXPECT_EQ(exprtest::Eval(x, Repeat("(", 30000) + "1"), "expression trop imbriquée");
  EXPECT_EQ(exprtest::Eval(x, "(1+2)*3"), exprtest::Eval("9"));
}

TEST(DeepInput, ScriptsTakeLongChains) {
  TKwVm vm;
  TKwXCode x;
  x.SetVirtualMachine(&vm);
  x.SetCode("FUNCTION F: Integer; BEGIN Result := 1" + Repeat("+1", 60000) + "; END;");
  x.Compile();
  vm.Execute({});
  ASSERT_EQ(vm.StackCount(), 1);
  EXPECT_EQ(exprtest::Show(vm.StackEntry(0)), "3:60001");

  x.SetCode("FUNCTION F: Integer; BEGIN Result := " + Repeat("(", 30000) + "1" + Repeat(")", 30000) + "; END;");
  EXPECT_THROW(x.Compile(), Exception);
}

// A text literal whose length field runs past the end of the code, even
// where adding it to the position would overflow, is refused.
TEST(DeepInput, RawCodeWithABadLiteralLengthIsRefused) {
  TKwXPress ok;
  ok.SetExpression("'abc'");
  ok.Compile();
  std::vector<uint8_t> code(static_cast<size_t>(ok.GetCode(nullptr)));
  ok.GetCode(code.data());
  // opImmediat, 'S', then the 32-bit length.
  const auto s = std::find(code.begin(), code.end(), static_cast<uint8_t>('S'));
  ASSERT_NE(s, code.end());
  const size_t lenAt = static_cast<size_t>(s - code.begin()) + 1;
  for (int32_t bad : {INT32_MAX, INT32_MAX - 2, -1, 1 << 20}) {
    std::vector<uint8_t> patched = code;
    std::memcpy(&patched[lenAt], &bad, 4);
    TKwXPress x;
    x.SetCode(patched.data(), static_cast<int>(patched.size()));
    EXPECT_THROW(x.Execute(), Exception) << bad;
  }
}

}  // namespace
