#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ExpressionTestUtil.h"

using exprtest::Eval;
using exprtest::Show;

namespace {

// Byte code written by hand.
struct Asm {
  std::vector<uint8_t> Bytes;
  Asm& Op(TKwOperator op) {
    Bytes.push_back(op);
    return *this;
  }
  Asm& I32(int32_t v) {
    const auto* p = reinterpret_cast<const uint8_t*>(&v);
    Bytes.insert(Bytes.end(), p, p + 4);
    return *this;
  }
  Asm& Byte(uint8_t v) {
    Bytes.push_back(v);
    return *this;
  }
  Asm& Int(int32_t v) { return Op(opImmediat).Byte('I').I32(v); }
  Asm& Bool(bool v) { return Op(opImmediat).Byte('B').Byte(v ? 1 : 0); }
  int Here() const { return static_cast<int>(Bytes.size()); }
  void Patch(int at, int32_t v) { std::memcpy(&Bytes[static_cast<size_t>(at)], &v, 4); }
};

void Load(TKwVm& vm, const Asm& a) { vm.AssignCode(a.Bytes.data(), static_cast<int>(a.Bytes.size())); }

TEST(CodeBuffer, Growth) {
  TCode c;
  EXPECT_EQ(c.Capacity(), 0);
  c.Clear();
  EXPECT_EQ(c.Capacity(), 128);
  EXPECT_EQ(c.Start()[0], 0);
  c.CheckSize(-5);
  c.CheckSize(128);
  EXPECT_EQ(c.Capacity(), 128);
  const std::vector<uint8_t> data(100, 7);
  c.Write(data.data(), 100);
  c.CheckSize(29);  // 129 bytes needed: grows by one block
  EXPECT_EQ(c.Capacity(), 128 + 512);
  c.CheckSize(1100);  // (1100 div 512 + 1) * 512
  EXPECT_EQ(c.Capacity(), 640 + 1536);
  EXPECT_EQ(c.Position(), 100);
  EXPECT_EQ(c.Start()[99], 7);
  c.Clear();
  EXPECT_EQ(c.Capacity(), 128);
  EXPECT_EQ(c.Position(), 0);
}

TEST(Machine, EmptyProgramLeavesTheStackEmpty) {
  TKwVm vm;
  vm.Execute();
  EXPECT_EQ(vm.StackCount(), 0);
}

TEST(Machine, Divisions) {
  const struct {
    const char* Text;
    const char* WithText;
    const char* WithoutText;
  } cases[] = {
      {"1/0", "256:#ERRDIV#", "6:0"},
      {"7 div 0", "256:#ERRDIV#", "6:0"},
      {"1.5/0.0", "256:#ERRDIV#", "6:0"},
      {"7/2", "5:3.5", "5:3.5"},
      {"7 div 2", "3:3", "3:3"},
      {"-7 div 2", "3:-3", "3:-3"},
  };
  for (const auto& c : cases) {
    TKwXPress x;
    EXPECT_EQ(Eval(x, c.Text), c.WithText) << c.Text;
    x.Vm().DivZeroText = false;
    x.Execute();
    EXPECT_EQ(Show(x.Value()), c.WithoutText) << c.Text;
  }
  // A remainder by zero, and a text that is no number, raise.
  TKwXPress x;
  x.SetExpression("7 mod 0");
  x.Compile();
  EXPECT_ANY_THROW(x.Execute());
  x.RegisterVar("T", Variant(std::string("abc")));
  x.SetExpression("T * 2");
  x.Compile();
  EXPECT_ANY_THROW(x.Execute());
  x.SetExpression("NULL + 1");
  x.Compile();
  EXPECT_ANY_THROW(x.Execute());
}

// A text that is no number fails the division: the error text, or an
// exception where the division error would be a plain 0.
TEST(Machine, TextThatIsNoNumberFailsTheDivision) {
  for (const char* text : {"T / 2", "2 / T", "T div 2", "7 div T"}) {
    TKwXPress x;
    x.RegisterVar("T", Variant(std::string("abc")));
    x.SetExpression(text);
    x.Compile();
    x.Execute();
    EXPECT_EQ(Show(x.Value()), "256:#ERRDIV#") << text;
    x.Vm().DivZeroText = false;
    EXPECT_ANY_THROW(x.Execute()) << text;
  }
}

TEST(Machine, Coercions) {
  TKwXPress x;
  x.RegisterVar("EMPTY_T", Variant(std::string()));
  x.RegisterVar("B", Variant(true));
  x.RegisterVar("V", Variant(std::string("2")));
  const struct {
    const char* Text;
    const char* Expected;
  } cases[] = {
      {"1 + 2", "3:3"},
      {"1 + 2.5", "5:3.5"},
      {"EMPTY_T + 5", "3:5"},
      {"5 + EMPTY_T", "3:5"},
      {"2147483647 + 1 + 0.5", "5:2147483648.5"},
      {"$100000000 + 1", "5:4294967297"},
      {"B + 1", "5:0"},
      {"V + 'x'", "256:2x"},
      {"V = 2", "11:True"},
  };
  for (const auto& c : cases) EXPECT_EQ(Eval(x, c.Text), c.Expected) << c.Text;
}

TEST(Machine, ExtendedLiteralsAsDoubles) {
  // Each literal is read as the nearest double, also where the 80-bit
  // value lies exactly between two doubles or becomes subnormal.
  for (long double x : {0.0L, -0.0L, 0.1L, 2.5L, -12.75L, 1e300L, 1e-310L, 1e308L * 10, 1.0L + 0x1p-53L,
                        1.0L + 0x1p-53L + 0x1p-60L, 1.0L + 0x3p-53L, 0x1.fffffffffffffp0L + 0x1p-53L}) {
    Asm a;
    a.Op(opImmediat).Byte('E');
    const auto* p = reinterpret_cast<const uint8_t*>(&x);
    a.Bytes.insert(a.Bytes.end(), p, p + 10);
    a.Byte(0);
    TKwVm vm;
    Load(vm, a);
    vm.Execute();
    const double expected = static_cast<double>(x);
    const double got = vm.StackEntry(0).AsDouble();
    EXPECT_EQ(std::memcmp(&got, &expected, 8), 0) << static_cast<double>(x);
  }
}

TEST(Machine, Jumps) {
  for (bool cond : {false, true}) {
    Asm a;
    a.Bool(cond).Op(opJumpF);
    const int target = a.Here();
    a.I32(0).Int(1).Op(opJump);
    const int end = a.Here();
    a.I32(0);
    a.Patch(target, a.Here());
    a.Int(2);
    a.Patch(end, a.Here());
    a.Byte(0);
    TKwVm vm;
    Load(vm, a);
    vm.Execute();
    ASSERT_EQ(vm.StackCount(), 1);
    EXPECT_EQ(Show(vm.StackEntry(0)), cond ? "3:1" : "3:2");
  }
}

// opInitVar lays out variable slots and runs the rest of the code with them.
TEST(Machine, VariablesInSlots) {
  Asm a;
  a.Op(opInitVar).I32(3);
  const int slot0 = a.Here();
  a.I32(0).I32(0).I32(0);
  a.Op(opLoadVar).I32(slot0).Op(opLoadVar).I32(slot0 + 4).Op(opAdd);
  a.Op(opAssign).I32(slot0 + 8);
  a.Op(opIncFor).I32(slot0 + 8).Byte(1).Op(opIncFor).I32(slot0 + 8).Byte(1).Op(opIncFor).I32(slot0 + 8).Byte(0);
  a.Op(opLoadVar).I32(slot0 + 8).Byte(0);
  TKwVm vm;
  Load(vm, a);
  vm.Execute({Variant(int32_t{3}), Variant(int32_t{4})});
  ASSERT_EQ(vm.StackCount(), 1);
  EXPECT_EQ(VarToStr(vm.StackEntry(0)), "8");

  // More arguments than parameters fill the following slots in order.
  Asm b;
  b.Op(opInitVar).I32(2);
  const int s = b.Here();
  b.I32(0).I32(0).Op(opLoadVar).I32(s + 4).Byte(0);
  Load(vm, b);
  vm.Execute({Variant(int32_t{1}), Variant(int32_t{9}), Variant(int32_t{5})});
  EXPECT_EQ(Show(vm.StackEntry(0)), "3:9");
  vm.Execute({Variant(int32_t{1})});
  EXPECT_EQ(Show(vm.StackEntry(0)), "0:");  // a fresh variable is empty
}

TEST(Machine, RunErrors) {
  TKwVm vm;
  // An external call without a handler.
  Asm ext;
  ext.Op(opExtFunc).I32(3).Byte(0);
  Load(vm, ext);
  try {
    vm.Execute();
    FAIL();
  } catch (const EKwXPressError& e) {
    EXPECT_EQ(e.Message(), "fonction externe non définie : 3");
  }
  // More values than the stack holds.
  Asm deep;
  for (int i = 0; i <= TKwVm::StackSize; i++) deep.Bool(true);
  deep.Byte(0);
  Load(vm, deep);
  EXPECT_THROW(vm.Execute(), EKwXPressError);
  // Operators without operands.
  Asm empty;
  empty.Op(opAdd).Byte(0);
  Load(vm, empty);
  EXPECT_THROW(vm.Execute(), EKwXPressError);
  // A variable slot that no opInitVar filled.
  Asm var;
  var.Op(opLoadVar).I32(64).Byte(0);
  Load(vm, var);
  EXPECT_THROW(vm.Execute(), EKwXPressError);
}

TEST(Machine, UnknownOpcodeEndsTheRun) {
  Asm a;
  a.Int(1).Op(opAs).Int(2).Byte(0);
  TKwVm vm;
  Load(vm, a);
  vm.Execute();
  ASSERT_EQ(vm.StackCount(), 1);
  EXPECT_EQ(Show(vm.StackEntry(0)), "3:1");
  // opFunction with code 0 ends it too.
  Asm b;
  b.Int(1).Op(opFunction).Byte(0).Int(2).Byte(0);
  Load(vm, b);
  vm.Execute();
  EXPECT_EQ(vm.StackCount(), 1);
}

TEST(Machine, ShowMessageStatement) {
  std::vector<std::string> shown;
  KwShowMessageProc = [&](const std::string& text) { shown.push_back(text); };
  Asm a;
  a.Int(42).Op(opFunction).Byte(bfShowMessage).Byte(0);
  TKwVm vm;
  Load(vm, a);
  vm.Execute();
  KwShowMessageProc = nullptr;
  EXPECT_EQ(shown, std::vector<std::string>{"42"});
  EXPECT_EQ(vm.StackCount(), 0);  // the statement leaves nothing
}

TEST(Machine, PushAndPop) {
  TKwVm vm;
  vm.Push(Variant(int32_t{5}));
  vm.Push(Variant(std::string("a")));
  EXPECT_EQ(Show(vm.Pop()), "256:a");
  EXPECT_EQ(Show(vm.Pop()), "3:5");
  EXPECT_THROW(vm.Pop(), EKwXPressError);
}

}  // namespace
