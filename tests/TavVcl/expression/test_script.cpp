#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ExpressionTestUtil.h"
#include "TavVcl/expression/KwXCode.h"

using exprtest::RunScript;
using exprtest::Show;
using exprtest::TextCase;

namespace {

void CheckScripts(std::initializer_list<TextCase> cases, const std::vector<Variant>& args = {}) {
  for (const TextCase& c : cases) EXPECT_EQ(RunScript(c.Text, args), c.Expected) << c.Text;
}

TEST(Script, Routines) {
  CheckScripts({
      {"FUNCTION Twice(A: Integer): Integer; BEGIN Result := A * 2; END;", "3:42"},
      {"function Sum3(A, B: Integer; C: String): String; begin Result := C + INTTOSTR(A + B) end;", "256:x25"},
      {"FUNCTION F(VAR A: Integer): Integer; VAR T: Integer; BEGIN T := A; T := T + 1; Result := T; END; ignored",
       "3:22"},
      {"FUNCTION F: Integer; BEGIN X := 5; Y := X * X; Result := Y; END;", "3:25"},
      {"PROCEDURE P; BEGIN END;", "Pas de code à executer"},
      {"PROCEDURE P(A: Integer); BEGIN A := A + 1 END;", "-"},
  }, {Variant(21), Variant(4), Variant("x")});
}

TEST(Script, RefusedTexts) {
  CheckScripts({
      {"X := 1;", "Pas de code à executer"},
      {"FUNCTION F(A: Integer): Integer;", "Pas de code à executer"},
      {"", "Pas de code à executer"},
      {"FUNCTION F(Result: Integer): Integer; BEGIN END;", "identificateur redéclaré : 'Result'"},
      {"FUNCTION F(A, a: Integer): Integer; BEGIN END;", "identificateur redéclaré : 'a'"},
      {"FUNCTION F(A: Real): Integer; BEGIN END;", "type attendu(e) mais 'Real' trouvé(e)"},
      {"PROCEDURE P; BEGIN Foo; END;", "';' attendu(e) mais 'Foo' trouvé(e)"},
      {"PROCEDURE P; BEGIN X := 1; X := 'a'; END;", "CheckTypes"},
      {"PROCEDURE P; VAR S: String; BEGIN S := 1 END;", "CheckTypes"},
      {"PROCEDURE P; BEGIN FOR I := 1 TO 3 DO I := 5; END;", "affectation à une variable de boucle for : 'I'"},
      {"PROCEDURE P; VAR S: String; BEGIN FOR S := 1 TO 3 DO; END;",
       "La variable de contrôle d'une boucle for doit être de type Integer"},
      {"PROCEDURE P; BEGIN BREAK; END;", "'break' non autorisé hors d'une boucle for, while ou repeat"},
      {"PROCEDURE P; BEGIN CONTINUE END;", "'continue' non autorisé hors d'une boucle for, while ou repeat"},
      {"PROCEDURE P(A: Boolean); BEGIN IF A THEN B := 1 END;", "';' attendu(e) mais 'END' trouvé(e)"},
      {"PROCEDURE P(A: Boolean); BEGIN IF A THEN B := 1; ELSE B := 2 END;", "';' non autorisé avant 'ELSE'"},
      {"PROCEDURE P(A: Integer); BEGIN IF A THEN B := 1; END;", "CheckTypes"},
      {"PROCEDURE P; BEGIN 3 := 4; END;", "instruction attendu(e) mais '3' trouvé(e)"},
      {"FUNCTION F: Integer; BEGIN Result := 1; END", "';' attendu(e) mais '' trouvé(e)"},
      // Nothing can call a nested routine: it is refused.
      {"PROCEDURE P; PROCEDURE Q; BEGIN END; BEGIN END;",
       "procédure ou fonction imbriquée non autorisée : 'PROCEDURE'"},
  });
  TKwVm vm;
  TKwXCode x;
  x.SetVirtualMachine(&vm);
  x.ImplicitVars = false;
  for (const TextCase& c : std::initializer_list<TextCase>{
           {"PROCEDURE P; BEGIN X := 1; END;", "identificateur non déclaré : 'X'"},
           {"PROCEDURE P; BEGIN SHOWMESSAGE(1); END;", "CheckTypes"},
       }) {
    x.SetCode(c.Text);
    try {
      x.Compile();
      ADD_FAILURE() << c.Text;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.Expected) << c.Text;
    }
  }
}

TEST(Script, Statements) {
  CheckScripts({
      {"FUNCTION F(N: Integer): Integer; BEGIN Result := 0; FOR I := 1 TO N DO Result := Result + I; END;", "3:55"},
      {"FUNCTION F(N: Integer): Integer; BEGIN FOR I := 1 TO N DO ; Result := I; END;", "3:11"},
      {"FUNCTION F(N: Integer): Integer; BEGIN Result := 0; FOR I := N DOWNTO 1 DO BEGIN IF I = 7 THEN BREAK; "
       "Result := Result + I END; END;",
       "3:27"},
      {"FUNCTION F(N: Integer): Integer; BEGIN Result := 0; FOR I := 1 TO N DO BEGIN IF I MOD 2 = 0 THEN CONTINUE; "
       "Result := Result + I END; END;",
       "3:25"},
      {"FUNCTION F(N: Integer): Integer; BEGIN Result := 1; WHILE Result < N DO Result := Result * 2; END;", "3:16"},
      {"FUNCTION F(N: Integer): Integer; BEGIN Result := 0; WHILE True DO BEGIN Result := Result + 1; "
       "IF Result > 3 THEN BREAK; END; END;",
       "3:4"},
      {"FUNCTION F(N: Integer): Integer; BEGIN Result := 0; REPEAT Result := Result + 3; UNTIL Result > N; END;",
       "3:12"},
      {"FUNCTION F(N: Integer): Integer; BEGIN Result := 0; K := 0; REPEAT K := K + 1; IF K < 3 THEN CONTINUE; "
       "Result := Result + K UNTIL K >= 5; END;",
       "3:12"},
      {"FUNCTION F(N: Integer): String; BEGIN IF N > 5 THEN Result := 'big' ELSE Result := 'small'; END;",
       "256:big"},
      {"FUNCTION F(N: Integer): String; BEGIN IF N < 5 THEN BEGIN Result := 'a' END ELSE IF N < 20 THEN "
       "Result := 'b' ELSE Result := 'c'; END;",
       "256:b"},
  }, {Variant(10)});
}

TEST(Script, CaseStatements) {
  const char* kTwoCases =
      "FUNCTION F(A, B: Integer): String; BEGIN "
      "CASE A OF 1, 2: Result := 'low'; 3 .. 5, 9: Result := 'mid' ELSE Result := 'other' END; "
      "CASE B OF 1: Result := Result + '1'; 2: Result := Result + '2'; END; END;";
  const struct {
    int A, B;
    const char* Expected;
  } cases[] = {{1, 1, "256:low1"}, {2, 2, "256:low2"}, {4, 3, "256:mid"}, {9, 2, "256:mid2"}, {6, 1, "256:other1"}};
  for (const auto& c : cases)
    EXPECT_EQ(RunScript(kTwoCases, {Variant(c.A), Variant(c.B)}), c.Expected) << c.A << " " << c.B;
  EXPECT_EQ(RunScript("PROCEDURE P(A: Integer); BEGIN CASE A OF 1 2: ; END; END;"), "':' attendu(e) mais '2' trouvé(e)");
  EXPECT_EQ(RunScript("PROCEDURE P(A: Integer); BEGIN CASE A OF 1: A := 1 2: ; END; END;"),
            "';' attendu(e) mais '2' trouvé(e)");
  EXPECT_EQ(RunScript("PROCEDURE P(A: String); BEGIN CASE A OF 1: ; END; END;"), "CheckTypes");
}

TEST(Script, ShowMessage) {
  std::vector<std::string> shown;
  auto saved = KwShowMessageProc;
  KwShowMessageProc = [&](const std::string& s) { shown.push_back(s); };
  EXPECT_EQ(RunScript("PROCEDURE P(N: Integer); BEGIN FOR I := 1 TO N DO SHOWMESSAGE(I * 10); ShowMessage('fin') END;",
                {Variant(2)}),
            "-");
  KwShowMessageProc = saved;
  EXPECT_EQ(shown, (std::vector<std::string>{"10", "20", "fin"}));
}

TEST(Script, HostSymbols) {
  TKwVm vm;
  TKwXCode x;
  x.SetVirtualMachine(&vm);
  x.RegisterVar("TAUX", int32_t{5});
  x.OnResolve = [](TObject*, TKwXCode& c, PNode& n) {
    if (c.UToken() != "DIX") return;
    n = TKwCustomXPress::NewNode();
    n->Kind = opImmediat;
    n->Type = n->Value.Type = FIntegerType;
    n->Value.VInteger = 10;
  };
  // A parameter hides a host name; the routine's own name is no value.
  x.SetCode("FUNCTION F(A: Integer): Integer; BEGIN Result := A + TAUX * DIX; END;");
  x.Compile();
  vm.Execute({Variant(1)});
  EXPECT_EQ(Show(vm.StackEntry(0)), "3:51");
  x.SetCode("FUNCTION F(TAUX: Integer): Integer; BEGIN Result := TAUX; END;");
  x.Compile();
  vm.Execute({Variant(7)});
  EXPECT_EQ(Show(vm.StackEntry(0)), "3:7");
  x.SetCode("FUNCTION F: Integer; BEGIN Result := F; END;");
  try {
    x.Compile();
    ADD_FAILURE();
  } catch (const EKwXPressError& e) {
    EXPECT_EQ(e.Message(), "identificateur incorrect : 'F'");
  }
  // Code copied out of the machine and back runs the same.
  x.SetCode("FUNCTION F(A: Integer): Integer; BEGIN Result := A * 3; END;");
  x.Compile();
  std::vector<uint8_t> saved(static_cast<size_t>(vm.Code().Capacity()));
  x.GetVmCode(saved.data());
  x.SetCode("PROCEDURE P; BEGIN SHOWMESSAGE('a') END;");
  x.Compile();
  x.SetVmCode(saved.data(), static_cast<int>(saved.size()));
  EXPECT_TRUE(x.Compiled());
  vm.Execute({Variant(4)});
  EXPECT_EQ(Show(vm.StackEntry(0)), "3:12");
}

TEST(Script, CodeLayout) {
  TKwVm vm;
  TKwXCode x;
  x.SetVirtualMachine(&vm);
  // Without variables the routine starts with its first statement.
  x.SetCode("PROCEDURE P; BEGIN SHOWMESSAGE('a'); END;");
  x.Compile();
  EXPECT_EQ(vm.Code().Start()[0], opImmediat);
  // Slots: parameters, the result, then the locals; one opInitVar in front.
  x.SetCode("FUNCTION F(A: Integer): Integer; VAR T: Integer; BEGIN T := A; Result := T; END;");
  x.Compile();
  const uint8_t* c = vm.Code().Start();
  ASSERT_EQ(c[0], opInitVar);
  int32_t count;
  std::memcpy(&count, c + 1, 4);
  EXPECT_EQ(count, 3);
  // Arguments beyond the parameters fill the next slots.
  vm.Execute({Variant(1), Variant(2), Variant(3)});
  EXPECT_EQ(Show(vm.StackEntry(0)), "3:1");
  // A failed compile leaves the machine's code in place.
  x.SetCode("PROCEDURE P; BEGIN Foo; END;");
  EXPECT_THROW(x.Compile(), EKwXPressError);
  EXPECT_FALSE(x.Compiled());
  vm.Execute({Variant(7)});
  EXPECT_EQ(Show(vm.StackEntry(0)), "3:7");
  // The compiler forgets a machine that is freed.
  {
    auto* other = new TKwVm;
    x.SetVirtualMachine(other);
    delete other;
  }
  EXPECT_EQ(x.VirtualMachine(), nullptr);
}

}  // namespace
