// The engine's quick ways give what its machine gives: numeric expressions
// run on typed values, an expression compiled again with new values of its
// variables, and the loops of scripts whose steps run fused.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ExpressionTestUtil.h"
#include "TavVcl/expression/KwXCode.h"

using exprtest::Show;

namespace fastpaths {

// A value of a variable: a 32-bit integer, a double, a Boolean or a 64-bit
// integer.
struct Value {
  char Kind;
  double Number;
};

Value I(double v) { return {'I', v}; }
Value D(double v) { return {'D', v}; }
Value B(bool v) { return {'B', v ? 1.0 : 0.0}; }
Value G(double v) { return {'G', v}; }

void Bind(TKwXPress& x, const char* name, const Value& v) {
  switch (v.Kind) {
    case 'I': x.RegisterVar(name, static_cast<int32_t>(v.Number)); break;
    case 'D': x.RegisterVar(name, v.Number); break;
    case 'B': x.RegisterVar(name, v.Number != 0); break;
    default: x.RegisterVar(name, static_cast<int64_t>(v.Number)); break;
  }
}

std::string Outcome(TKwXPress& x) {
  try {
    x.Execute();
    return Show(x.Value());
  } catch (const Exception& e) {
    return e.Message();
  }
}

const char* const kNames[] = {"A", "B", "C", "D", "E"};

// The value of the text with these variables: compiled afresh, then the same
// code run by the machine alone (a copy of it in another object).
struct Results {
  std::string Fresh, Machine;
};

Results Evaluate(const std::string& text, const std::vector<Value>& vars, bool divZeroText) {
  TKwXPress x;
  for (size_t k = 0; k < vars.size(); k++) Bind(x, kNames[k], vars[k]);
  x.Vm().DivZeroText = divZeroText;
  x.SetExpression(text);
  x.Compile();
  Results r{Outcome(x), ""};
  std::vector<uint8_t> code(static_cast<size_t>(x.GetCode(nullptr)));
  x.GetCode(code.data());
  TKwXPress m;
  m.Vm().DivZeroText = divZeroText;
  m.SetCode(code.data(), static_cast<int>(code.size()));
  r.Machine = Outcome(m);
  return r;
}

const char* const kBenchTexts[] = {
    "A + B * C - D / E",
    "(A * B + C) / (D - E) * 4",
    "A + B * C - D * E + 6",
    "IIF(A > B, C, D) * E",
};

const double kMax = std::numeric_limits<int32_t>::max();
const double kMin = std::numeric_limits<int32_t>::min();
const double kHuge = 1e308;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Values that keep the typed form on its way, and values that make it hand
// over (overflows, zero divisors, results that are not finite, NaN), in
// every mixture of kinds.
const std::vector<std::vector<Value>> kValueSets = {
    {D(1.5), D(2.25), D(3), D(4), D(2)},
    {I(1), I(2), I(3), I(4), I(5)},
    {I(7), D(0.5), I(-3), D(2.5), I(2)},
    {D(1.5), D(2.25), D(3), D(4), D(0)},
    {I(1), I(2), I(3), I(4), I(4)},
    {I(kMax), I(2), I(kMax), I(kMin), I(-1)},
    {I(kMin), I(-1), I(kMax), I(2), I(3)},
    {D(kHuge), D(kHuge), D(10), D(kHuge), D(-kHuge)},
    {D(kNaN), D(1), D(2), D(3), D(4)},
    {D(-0.0), D(0.0), D(-0.0), D(1), D(-1)},
    {G(1e12), I(2), G(3), I(4), G(5)},
    {B(true), B(false), D(3), I(4), D(5)},
};

TEST(FastPaths, BenchmarkExpressionsGiveTheirReferenceValues) {
  const struct {
    const char* Text;
    const char* Expected;
  } cases[] = {
      // A = 1.5, B = 2.25, C = 3, D = 4, E = 2
      {kBenchTexts[0], "5:6.25"},   // 1.5 + 6.75 - 2
      {kBenchTexts[1], "5:12.75"},  // 6.375 / 2 * 4
      {kBenchTexts[2], "5:6.25"},   // 1.5 + 6.75 - 8 + 6
      {kBenchTexts[3], "5:8"},      // 1.5 > 2.25 is false: D * E
  };
  for (const auto& c : cases) {
    const Results r = Evaluate(c.Text, kValueSets[0], true);
    EXPECT_EQ(r.Fresh, c.Expected) << c.Text;
    EXPECT_EQ(r.Machine, c.Expected) << c.Text;
  }
}

TEST(FastPaths, TypedFormGivesWhatTheMachineGives) {
  std::vector<std::string> texts(std::begin(kBenchTexts), std::end(kBenchTexts));
  texts.insert(texts.end(), {
      "A", "-A", "--A + -B", "A div B", "A / B", "A - B - C - D - E", "A * B * C * D * E",
      "A < B", "A >= B", "A = B", "A <> B", "A <= B", "A > B", "IIF(A = A, B, C)", "IIF(A < B, 1, 2.5)",
      "SQRT(A) + SIN(B) * ABS(C)", "SQR(A) - ARCTAN(B)", "ARCSIN(A)", "2.5", "1 + 2 * 3 - 4 * 5 + 6",
      "(12.5 * 3 + 7.25) / (2.5 - 0.5) * 4", "IIF(3.5 > 2, 10.5, 20.5) * 2",
  });
  for (bool divZeroText : {true, false})
    for (const std::string& text : texts)
      for (size_t set = 0; set < kValueSets.size(); set++) {
        Results r;
        try {
          r = Evaluate(text, kValueSets[set], divZeroText);
        } catch (const Exception&) {
          continue;  // refused by the compiler for these kinds
        }
        EXPECT_EQ(r.Fresh, r.Machine) << text << ", values " << set << ", error text " << divZeroText;
      }
}

// One object compiled again and again as its variables change gives what a
// fresh compile gives, kinds changing included.
TEST(FastPaths, CompilingAgainWithNewValuesGivesAFreshCompile) {
  for (const char* text : kBenchTexts) {
    TKwXPress x;
    x.SetExpression(text);
    for (size_t round = 0; round < 3; round++)
      for (size_t set = 0; set < kValueSets.size(); set++) {
        for (size_t k = 0; k < 5; k++) Bind(x, kNames[k], kValueSets[set][k]);
        // Now and then the text set anew, as hosts do before each compile.
        if (round == 1) x.SetExpression(text);
        std::string again;
        try {
          x.Compile();
          again = Outcome(x);
        } catch (const Exception& e) {
          again = e.Message();
        }
        std::string fresh;
        try {
          fresh = Evaluate(text, kValueSets[set], true).Fresh;
        } catch (const Exception& e) {
          fresh = e.Message();
        }
        EXPECT_EQ(again, fresh) << text << ", values " << set << ", round " << round;
      }
  }
}

TEST(FastPaths, CompiledValuesStayUntilTheNextCompile) {
  TKwXPress x;
  x.RegisterVar("A", 1.5);
  x.SetExpression("A * 2");
  x.Compile();
  EXPECT_EQ(Outcome(x), "5:3");
  x.RegisterVar("A", 2.5);
  EXPECT_EQ(Outcome(x), "5:3");
  x.Compile();
  EXPECT_EQ(Outcome(x), "5:5");
  // The code handed out holds the values of the last compile.
  std::vector<uint8_t> code(static_cast<size_t>(x.GetCode(nullptr)));
  x.GetCode(code.data());
  TKwXPress copy;
  copy.SetCode(code.data(), static_cast<int>(code.size()));
  EXPECT_EQ(Outcome(copy), "5:5");
  // A variable becomes a text: the compile checks the types again.
  x.RegisterVar("A", std::string("x"));
  EXPECT_THROW(x.Compile(), EKwXPressError);
  x.SetExpression("A + 'y'");
  x.Compile();
  EXPECT_EQ(Outcome(x), "256:xy");
  x.RegisterVar("A", std::string("zz"));
  x.Compile();
  EXPECT_EQ(Outcome(x), "256:zzy");
  // Code set from outside runs as it is, and a compile brings the text back.
  x.SetExpression("A * 2");
  x.RegisterVar("A", int32_t{4});
  x.Compile();
  x.SetCode(code.data(), static_cast<int>(code.size()));
  EXPECT_EQ(Outcome(x), "5:5");
  x.Compile();
  EXPECT_EQ(Outcome(x), "3:8");
  // The variables dropped and registered again.
  x.Variables().Clear();
  x.RegisterVar("A", int32_t{6});
  x.Compile();
  EXPECT_EQ(Outcome(x), "3:12");
  // The machine's stack holds the value, as after its own run.
  EXPECT_EQ(x.Vm().StackCount(), 1);
  EXPECT_EQ(Show(x.Vm().StackEntry(0)), "3:12");
}

std::string Function(const std::string& decl, const std::string& body) {
  return "FUNCTION F: " + decl + "; BEGIN " + body + " END;";
}

// The loops of the benchmark and their neighbours: an integer sum that
// leaves 32 bits becomes a 64-bit integer, then a double (a 64-bit integer
// and a 32-bit one meet as doubles); a 64-bit product that overflows
// becomes a double; texts and doubles take their own ways.
TEST(FastPaths, ScriptLoopsGiveTheirReferenceValues) {
  const std::string ints = "Integer; VAR I, S: Integer";
  const std::string bound = "Integer; VAR I, S, N: Integer";
  const struct {
    std::string Text;
    const char* Expected;
  } cases[] = {
      {Function(ints, "S := 0; FOR I := 1 TO 1000000 DO S := S + I; Result := S;"), "5:500000500000"},
      {Function(ints, "S := 0; I := 1; WHILE I <= 1000000 DO BEGIN S := S + I; I := I + 1; END; Result := S;"),
       "5:500000500000"},
      {Function(ints, "S := 0; FOR I := 1 TO 65535 DO S := S + I; Result := S;"), "3:2147450880"},
      {Function(ints, "S := 0; FOR I := 1 TO 65536 DO S := S + I; Result := S;"), "20:2147516416"},
      {Function(ints, "S := 0; FOR I := 1 TO 65537 DO S := S + I; Result := S;"), "5:2147581953"},
      {Function(ints, "S := 0; FOR I := 10 DOWNTO 1 DO S := S - I; Result := S;"), "3:-55"},
      {Function(ints, "S := 65536; FOR I := 1 TO 3 DO S := S * S; Result := S;"), "5:3.40282366920938E38"},
      {Function(ints, "S := 65536; S := S * S; FOR I := 1 TO 3 DO S := S + S; Result := S;"), "20:34359738368"},
      {Function(ints, "S := 65536; S := S * S; I := 0; WHILE I < 3 DO BEGIN S := S - 1; I := I + 1; END; Result := S;"),
       "5:4294967293"},
      {Function(ints, "S := 1; FOR I := 1 TO 40 DO S := S * 3; Result := S;"), "5:1.21576654590569E19"},
      {Function(ints, "S := 1; FOR I := 1 TO 20 DO S := S * I; Result := S;"), "5:2.43290200817664E18"},
      {Function(ints, "S := 0; I := 10; WHILE I > 0 DO BEGIN S := S + I * I; I := I - 1; END; Result := S;"),
       "3:385"},
      {Function(ints, "S := 0; I := 0; WHILE I < 5 DO BEGIN I := I + 1; S := I - S; END; Result := S;"), "3:3"},
      {Function(ints, "S := 0; I := 0; WHILE I <> 7 DO I := I + 1; Result := I;"), "3:7"},
      {Function(ints, "S := 0; I := 9; WHILE I >= 0 DO I := I - 2; Result := I;"), "3:-1"},
      {Function(ints, "S := 0; I := 0; REPEAT I := I + 3 UNTIL I = 9; Result := I;"), "3:9"},
      {Function("Extended; VAR X: Extended; I: Integer",
                "X := 0.5; FOR I := 1 TO 10 DO X := X * I; Result := X;"), "5:1814400"},
      {Function("Extended; VAR X: Extended; I: Integer",
                "X := 0.5; WHILE X < 3 DO X := X + 1; Result := X;"), "5:3.5"},
      {Function("Extended; VAR X: Extended; I: Integer",
                "X := 1E300; FOR I := 1 TO 3 DO X := X * 1E10; Result := X;"), "5:INF"},
      {Function("String; VAR T: String; I: Integer", "T := ''; FOR I := 1 TO 3 DO T := T + 'ab'; Result := T;"),
       "256:ababab"},
      {Function(ints, "S := 2147483647; I := S; FOR I := 2147483646 TO 2147483647 DO S := I; Result := S;"),
       "3:2147483647"},
      // Bounds held in variables: every comparison, a bound changed inside
      // the loop, doubles and a mixture of kinds.
      {Function(bound, "S := 0; N := 100; FOR I := 1 TO N DO S := S + I; Result := S;"), "3:5050"},
      {Function(bound, "S := 0; N := 3; FOR I := 10 DOWNTO N DO S := S + I; Result := S;"), "3:52"},
      {Function(bound, "N := 10; I := 0; WHILE I < N DO BEGIN I := I + 1; N := N - 1; END; Result := I;"), "3:5"},
      {Function(bound, "I := 0; N := 7; WHILE I <> N DO I := I + 1; Result := I;"), "3:7"},
      {Function(bound, "I := 9; N := 0; WHILE I >= N DO I := I - 2; Result := I;"), "3:-1"},
      {Function(bound, "I := 5; N := 5; S := 0; WHILE I = N DO BEGIN S := S + 1; I := I + 1; END; Result := S;"),
       "3:1"},
      {Function(bound, "I := 0; N := 3; WHILE I <= N DO I := I + 1; Result := I;"), "3:4"},
      {Function(bound, "I := 10; N := 3; WHILE I > N DO I := I - 1; Result := I;"), "3:3"},
      {Function("Extended; VAR X, Y: Extended; I: Integer", "X := 0.5; Y := 3.25; WHILE X < Y DO X := X + 1; Result := X;"),
       "5:3.5"},
      {Function("Integer; VAR I: Integer; Y: Extended", "I := 0; Y := 2.5; WHILE I <= Y DO I := I + 1; Result := I;"), "3:3"},
      {Function("Extended; VAR I, N: Integer; S: Extended", "S := 0.0; N := 1000; FOR I := 1 TO N DO S := S + I; Result := S;"),
       "5:500500"},
  };
  for (const auto& c : cases) EXPECT_EQ(exprtest::RunScript(c.Text), c.Expected) << c.Text;
}

}  // namespace fastpaths
