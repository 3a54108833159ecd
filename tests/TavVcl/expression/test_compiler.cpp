#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ExpressionTestUtil.h"

using exprtest::Eval;
using exprtest::Show;
using exprtest::TextCase;

namespace {

TEST(Compiler, ValuesOfExpressions) {
  const TextCase cases[] = {
      {"1 + 2", "3:3"},
      {"2 * 3", "3:6"},
      {"2 / 4", "5:0.5"},
      {"2 * 3.0", "5:6"},
      {"1 + $100000000", "5:4294967297"},
      {"7 div 2", "3:3"},
      {"7 mod 3", "3:1"},
      {"1 shl 4", "3:16"},
      {"-2*3", "3:-6"},
      {"- - 5", "3:5"},
      {"2 - -3", "3:5"},
      {"+-+2", "3:-2"},
      {"NOT NOT TRUE", "11:True"},
      {"not (1 < 2)", "11:False"},
      {"TRUE and FALSE", "11:False"},
      {"TRUE xor TRUE", "11:False"},
      {"12 and 10", "3:8"},
      {"12 or 3", "3:15"},
      {"'a' + 'b'", "256:ab"},
      {"'b' > 'a'", "11:True"},
      {"1 <= 1", "11:True"},
      {"2 <> 2", "11:False"},
      {"(1 + 2) * 3", "3:9"},
      {"1 + 2 * 3", "3:7"},
      {"10 - 2 - 3", "3:5"},
      {"1+2 3", "3:3"},
      {"NULL", "1:"},
      {"PI", "5:3.14159265358979"},
      {"clRed + clBlue", "3:16711935"},
      {"clBtnFace", "3:-2147483633"},
      {"clNone", "3:536870911"},
      {"fsBold or fsStrikeOut", "3:9"},
      {"CPUSpeed", "3:0"},
  };
  for (const TextCase& c : cases) EXPECT_EQ(Eval(c.Text), c.Expected) << c.Text;
}

TEST(Compiler, CompileErrors) {
  const TextCase cases[] = {
      {"", "Pas de code à executer"},
      {"{ only a comment }", "Pas de code à executer"},
      {"1 +", "fin de fichier rencontée"},
      {"(1", "')' attendu(e) mais '' trouvé(e)"},
      {"(1 2)", "')' attendu(e) mais '2' trouvé(e)"},
      {"'a' + 1", "CheckTypes"},
      {"1 + 'a'", "CheckTypes"},
      {"1 < 2 < 3", "CheckTypes"},
      {"TRUE < 1", "CheckTypes"},
      {"TRUE or 1", "CheckTypes"},
      {"5 or TRUE", "CheckTypes"},
      {"1.5 div 2", "CheckTypes"},
      {"'a' - 'b'", "CheckTypes"},
      {"-'a'", "CheckTypes"},
      {"NOT 1.5", "CheckTypes"},
      {"Unknown + 1", "identificateur incorrect : 'Unknown'"},
      {")", "identificateur incorrect : ')'"},
      {"begin", "identificateur incorrect : 'begin'"},
      {"1 * / 2", "identificateur incorrect : '/'"},
      {"'open", "la constante chaîne dépasse la ligne"},
  };
  for (const TextCase& c : cases) EXPECT_EQ(Eval(c.Text), c.Expected) << c.Text;
}

TEST(Compiler, VariantOperandsCombineWithAnything) {
  TKwXPress x;
  x.RegisterVar("V", Variant(std::string("4")));
  EXPECT_EQ(Eval(x, "V + 'a'"), "256:4a");
  EXPECT_EQ(Eval(x, "'a' + V"), "256:a4");
  EXPECT_EQ(x.ResultType(), FVariantType);
  EXPECT_EQ(Eval(x, "V * 2.5"), "5:10");
  EXPECT_EQ(Eval(x, "V < 5"), "11:True");
  EXPECT_EQ(Eval(x, "- - 'a'"), "256:a");  // an even run of signs is dropped
}

TEST(Compiler, ResultTypes) {
  exprtest::ExpectResultTypes({
      {"2 * 3", &FIntegerType},
      {"2 / 3", &FExtendedType},
      {"2 * 3.0", &FExtendedType},
      {"1 + $100000000", &FInt64Type},
      {"1 < 2", &FBooleanType},
      {"'a' + 'b'", &FStringType},
      {"-2147483648", &FInt64Type},
      {"NULL", &FVariantType},
      {"NOT 3", &FIntegerType},
  });
}

TEST(Compiler, MatchTypes) {
  TKwXPress x;
  const TKwValueTypes numeric = TypeSet(dtInteger, dtInt64, dtExtended, dtVariant);
  EXPECT_EQ(x.MatchTypes(FIntegerType, FExtendedType, numeric), FExtendedType);
  EXPECT_EQ(x.MatchTypes(FIntegerType, FInt64Type, numeric), FInt64Type);
  EXPECT_EQ(x.MatchTypes(FInt64Type, FIntegerType, numeric), FInt64Type);
  EXPECT_EQ(x.MatchTypes(FExtendedType, FInt64Type, numeric), FExtendedType);
  EXPECT_EQ(x.MatchTypes(FIntegerType, FVariantType, numeric), FVariantType);
  EXPECT_EQ(x.MatchTypes(FVariantType, FStringType, numeric), FVariantType);
  EXPECT_EQ(x.MatchTypes(FStringType, FIntegerType, numeric), nullptr);
  EXPECT_EQ(x.MatchTypes(FStringType, FVariantType, 0), FVariantType);
  EXPECT_EQ(x.MatchTypes(FBooleanType, FBooleanType, 0), FBooleanType);
  EXPECT_EQ(x.MatchTypes(FStringType, FBooleanType, 0), nullptr);
  EXPECT_THROW(x.CheckTypes(FStringType, FBooleanType, 0), EKwXPressError);
  // A type whose base is Boolean counts as Boolean.
  const TKwTypeInfo enumeration{"TFlag", -1, FBooleanType};
  EXPECT_EQ(x.GetValueType(&enumeration), dtBoolean);
}

std::vector<uint8_t> CodeOf(TKwXPress& x, const char* text) {
  x.SetExpression(text);
  x.Compile();
  std::vector<uint8_t> code(static_cast<size_t>(x.GetCode(nullptr)));
  x.GetCode(code.data());
  return code;
}

TEST(Compiler, EmittedCode) {
  TKwXPress x;
  // Double NOT and double minus leave the literal alone.
  auto code = CodeOf(x, "NOT NOT TRUE");
  EXPECT_EQ(std::vector<uint8_t>(code.begin(), code.begin() + 4), (std::vector<uint8_t>{opImmediat, 'B', 1, 0}));
  code = CodeOf(x, "- - 5");
  EXPECT_EQ(std::vector<uint8_t>(code.begin(), code.begin() + 7),
            (std::vector<uint8_t>{opImmediat, 'I', 5, 0, 0, 0, 0}));
  // -2*3 is (-2)*3.
  code = CodeOf(x, "-2*3");
  EXPECT_EQ(std::vector<uint8_t>(code.begin(), code.begin() + 15),
            (std::vector<uint8_t>{opImmediat, 'I', 2, 0, 0, 0, opNeg, opImmediat, 'I', 3, 0, 0, 0, opMul, 0}));
  // Text literal: length then bytes; the null literal as a raw variant record.
  code = CodeOf(x, "'ab'");
  EXPECT_EQ(std::vector<uint8_t>(code.begin(), code.begin() + 9),
            (std::vector<uint8_t>{opImmediat, 'S', 2, 0, 0, 0, 'a', 'b', 0}));
  code = CodeOf(x, "NULL");
  EXPECT_EQ(std::vector<uint8_t>(code.begin(), code.begin() + 4), (std::vector<uint8_t>{opImmediat, 'V', 1, 0}));
  // Built-in arguments come left to right before the call byte.
  code = CodeOf(x, "STRTRAN('a', 'b', 'c')");
  EXPECT_EQ(code[1], 'S');
  EXPECT_EQ(code[6], 'a');
  EXPECT_EQ(code[13], 'b');
  EXPECT_EQ(code[20], 'c');
  EXPECT_EQ(code[21], opFunction);
  EXPECT_EQ(code[22], bfStrTran);
}

TEST(Compiler, CodeBufferCapacity) {
  TKwXPress x;
  x.SetExpression("1 + 2");
  x.Compile();
  EXPECT_EQ(x.GetCode(nullptr), 128);
  // A long literal grows the buffer by whole blocks of 512 bytes.
  x.SetExpression("'" + std::string(600, 'x') + "'");
  x.Compile();
  EXPECT_EQ(x.GetCode(nullptr), 128 + 1024);
  x.SetExpression("1");
  x.Compile();
  EXPECT_EQ(x.GetCode(nullptr), 128);
}

TEST(Compiler, CodeCopiedToAnotherObject) {
  TKwXPress a;
  a.SetExpression("STRLEFT('abcdef', 3) + 'x'");
  a.Compile();
  std::vector<uint8_t> code(static_cast<size_t>(a.GetCode(nullptr)));
  a.GetCode(code.data());

  TKwXPress b;
  b.SetCode(code.data(), static_cast<int>(code.size()));
  EXPECT_TRUE(b.Compiled());
  EXPECT_EQ(b.ResultType(), nullptr);
  b.Execute();
  EXPECT_EQ(Show(b.Value()), "256:abcx");
}

TEST(Compiler, RegisteredVariablesAreFixedAtCompileTime) {
  TKwXPress x;
  x.RegisterVar("X", int32_t{5});
  EXPECT_TRUE(x.VarExists("x"));
  x.SetExpression("X*2");
  x.Compile();
  x.Execute();
  EXPECT_EQ(Show(x.Value()), "3:10");
  x.RegisterVar("x", int32_t{6});
  x.Execute();
  EXPECT_EQ(Show(x.Value()), "3:10");
  x.Compile();
  x.Execute();
  EXPECT_EQ(Show(x.Value()), "3:12");

  // Registering again replaces type and value; the name keeps one record.
  const int count = x.Variables().Count();
  x.RegisterVar("X", std::string("t"));
  EXPECT_EQ(x.Variables().Count(), count);
  EXPECT_EQ(Eval(x, "X + 'u'"), "256:tu");
  x.RegisterVar("B", true);
  x.RegisterVar("G", int64_t{1} << 40);
  x.RegisterVar("E", 2.5);
  EXPECT_EQ(Show(x.VarValue("B")), "11:True");
  EXPECT_EQ(Show(x.VarValue("G")), "20:1099511627776");
  EXPECT_EQ(Show(x.VarValue("E")), "5:2.5");
  EXPECT_EQ(Show(x.VarValue("missing")), "17:0");
  EXPECT_EQ(Eval(x, "E * G"), "5:2748779069440");

  // A built-in hides a variable of the same name.
  x.RegisterVar("NOW", int32_t{5});
  x.SetExpression("NOW");
  x.Compile();
  EXPECT_EQ(x.ResultType(), FExtendedType);
}

TEST(Compiler, StateOfTheObject) {
  TKwXPress x;
  EXPECT_EQ(Eval(x, "1"), "3:1");
  x.SetExpression("2");
  EXPECT_FALSE(x.Compiled());
  EXPECT_THROW(x.Execute(), EKwXPressError);
  EXPECT_THROW(x.SetExpression("'x"), EKwXPressError);
  EXPECT_FALSE(x.Valid());
  try {
    x.Compile();
    FAIL();
  } catch (const EKwXPressError& e) {
    EXPECT_EQ(e.Message(), "erreur dans l'expression");
  }
  EXPECT_EQ(x.GetExpression(), "'x");
}

// A resolver as the calculation sheet writes one: NAME(arg) becomes an
// external call that the machine hands back to the host.
TEST(Compiler, ExternalSymbols) {
  TKwXPress x;
  std::vector<int32_t> calls;
  x.OnResolve = [](TObject*, TKwXPress& xp, PNode& node) {
    if (xp.UToken() == "TWICE") {
      xp.NextToken();
      xp.CheckSToken("(");
      xp.NextToken();
      PNode arg = xp.GetDblParam();
      xp.CheckSToken(")");
      node = TKwCustomXPress::NewNode();
      node->Kind = opExtFunc;
      node->Type = FExtendedType;
      node->Value.VInteger = 7;
      node->Left = arg;
    } else if (xp.UToken() == "TEN") {
      node = TKwCustomXPress::NewNode();
      node->Kind = opImmediat;
      node->Type = FExtendedType;
      node->Value.Type = FExtendedType;
      node->Value.VExtended = 10;
    }
  };
  x.SetExtFunc([&](TObject*, TKwVm& vm, int32_t id) {
    calls.push_back(id);
    const Variant v = vm.Pop();
    vm.Push(Variant(static_cast<double>(StrToFloat(VarToStr(v))) * 2));
  });
  EXPECT_EQ(Eval(x, "TWICE(TEN + 1) + 1"), "5:23");
  EXPECT_EQ(calls, std::vector<int32_t>{7});
  EXPECT_EQ(Eval(x, "OTHER"), "identificateur incorrect : 'OTHER'");
  EXPECT_EQ(Eval(x, "TWICE('a')"), "CheckTypes");
}

TEST(Compiler, TokenAccess) {
  TKwXPress x;
  x.SetExpression("abc 'q'");
  x.Tokenizer().Rewind();
  EXPECT_EQ(x.SToken(), "abc");
  EXPECT_EQ(x.UToken(), "ABC");
  EXPECT_EQ(x.OToken(), opIdent);
  x.NextToken();
  EXPECT_EQ(x.ImmType(), FStringType);
  EXPECT_EQ(x.VToken().VString, "q");
  EXPECT_THROW(x.CheckSToken("q"), EKwXPressError);  // a literal never matches
  EXPECT_NO_THROW(x.CheckValidIdent("_a1"));
  EXPECT_THROW(x.CheckValidIdent("1a"), EKwXPressError);
  EXPECT_TRUE(x.IsReserved("Begin"));
  EXPECT_FALSE(x.IsReserved("while"));
}

}  // namespace
