// Helpers shared by the expression tests.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "TavVcl/expression/KwXCode.h"
#include "TavVcl/expression/KwXPress.h"

namespace exprtest {

// A value as "<variant type code>:<text>".
inline std::string Show(const Variant& v) { return std::to_string(VarType(v)) + ":" + VarToStr(v); }

// Compiles and runs text; the value as Show gives it, or the message of the
// error raised on the way.
inline std::string Eval(TKwXPress& x, const std::string& text) {
  try {
    x.SetExpression(text);
    x.Compile();
    x.Execute();
    return Show(x.Value());
  } catch (const Exception& e) {
    return e.Message();
  }
}

inline std::string Eval(const std::string& text) {
  TKwXPress x;
  return Eval(x, text);
}

// A text and what it must give: "<type code>:<text>" of its value, or the
// message of the error.
struct TextCase {
  const char* Text;
  const char* Expected;
};

// Each text compiles to the result type given (a pointer to one of the
// standard type handles, which are filled when the first object is made).
struct TypeCase {
  const char* Text;
  TKwType* Type;
};

inline void ExpectResultTypes(std::initializer_list<TypeCase> cases) {
  TKwXPress x;
  for (const TypeCase& c : cases) {
    x.SetExpression(c.Text);
    x.Compile();
    EXPECT_EQ(x.ResultType(), *c.Type) << c.Text;
  }
}

// Compiles and runs a script; "<type>:<text>" of the value left on the
// stack, "-" when none, or the message of the error.
inline std::string RunScript(const std::string& text, const std::vector<Variant>& args = {}) {
  TKwVm vm;
  TKwXCode x;
  x.SetVirtualMachine(&vm);
  try {
    x.SetCode(text);
    x.Compile();
    vm.Execute(args);
    return vm.StackCount() == 1 ? Show(vm.StackEntry(0)) : vm.StackCount() == 0 ? "-" : "stack " + std::to_string(vm.StackCount());
  } catch (const Exception& e) {
    return e.Message();
  }
}

}  // namespace exprtest
