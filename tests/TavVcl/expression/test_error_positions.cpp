// Where the compile errors of expressions and scripts were found: each
// error of a table of faulty texts carries its line and column.
#include <gtest/gtest.h>

#include <string>

#include "TavVcl/expression/KwXCode.h"
#include "TavVcl/expression/KwXPress.h"

namespace {

struct TFaulty {
  bool Script;
  const char* Text;
  const char* Message;
  int Line, Column;
};

// "message @line:column" of the text's compile error; "(no error)".
std::string ErrorAt(const TFaulty& F) {
  TKwVm vm;
  TKwXPress x;
  TKwXCode code;
  code.SetVirtualMachine(&vm);
  try {
    if (F.Script) {
      code.SetCode(F.Text);
      code.Compile();
    } else {
      x.SetExpression(F.Text);
      x.Compile();
    }
  } catch (const EKwXPressError& e) {
    return e.Message() + " @" + std::to_string(e.Line) + ":" + std::to_string(e.Column);
  }
  return "(no error)";
}

TEST(CompileErrorPositions, EachErrorSaysWhereItWasFound) {
  const TFaulty cases[] = {
      // Reading the text: where the character was met.
      {false, "1 +\n  é", "caractère incorrecte : 'é' ($E9)", 2, 3},
      {false, "'abc", "la constante chaîne dépasse la ligne", 1, 5},
      {false, "2 *\r\n{ pas de fin", "'}' attendu(e)", 2, 13},
      {false, "(* ouvert", "'*)' attendu(e)", 1, 10},
      {false, "1.x", "erreur de syntaxe dans le nombre réel", 1, 3},
      {false, "$G1", "caractère hexadécimal attendu mais G trouvé", 1, 2},
      {false, "'é' + #", "caractère décimal attendu mais  trouvé", 1, 8},
      // Compiling: where the token that does not fit starts.
      {false, "(1 + 2", "')' attendu(e) mais '' trouvé(e)", 1, 7},
      {false, "1 +\n\n   inconnu(2)", "identificateur incorrect : 'inconnu'", 3, 4},
      {false, "2 + ;", "identificateur incorrect : ';'", 1, 5},
      {false, "", "Pas de code à executer", 1, 1},
      {true, "PROCEDURE P;\nBEGIN\n  Foo;\nEND;", "';' attendu(e) mais 'Foo' trouvé(e)", 3, 3},
      {true, "FUNCTION F(A: Integer;\n           a: Integer): Integer; BEGIN END;",
       "identificateur redéclaré : 'a'", 2, 12},
      {true, "FUNCTION F(A: Real): Integer; BEGIN END;", "type attendu(e) mais 'Real' trouvé(e)", 1, 15},
      {true, "PROCEDURE P;\nBEGIN\n  BREAK;\nEND;", "'break' non autorisé hors d'une boucle for, while ou repeat", 3,
       3},
      {true, "PROCEDURE P(A: Boolean);\nBEGIN\n  IF A THEN B := 1;\n  ELSE B := 2\nEND;",
       "';' non autorisé avant 'ELSE'", 3, 19},
      {true, "FUNCTION F: Integer; BEGIN\n  Result := 1;\nEND", "';' attendu(e) mais '' trouvé(e)", 3, 4},
      {true, "PROCEDURE P; BEGIN\n  X := 'a' + ;\nEND;", "identificateur incorrect : ';'", 2, 14},
  };
  for (const TFaulty& f : cases)
    EXPECT_EQ(ErrorAt(f), std::string(f.Message) + " @" + std::to_string(f.Line) + ":" + std::to_string(f.Column))
        << f.Text;
}

TEST(CompileErrorPositions, AnExpressionThatCouldNotBeReadKeepsWhereItFailed) {
  TKwXPress x;
  EXPECT_THROW(x.SetExpression("1 +\n 'ouvert"), EKwXPressError);
  try {
    x.Compile();
    ADD_FAILURE();
  } catch (const EKwXPressError& e) {
    EXPECT_EQ(e.Message(), "erreur dans l'expression");
    EXPECT_EQ(e.Line, 2);
    EXPECT_EQ(e.Column, 9);
  }
  // A machine error has no place in a text.
  TKwVm vm;
  try {
    vm.Pop();
    ADD_FAILURE();
  } catch (const EKwXPressError& e) {
    EXPECT_EQ(e.Line, 0);
    EXPECT_EQ(e.Column, 0);
  }
}

}  // namespace
