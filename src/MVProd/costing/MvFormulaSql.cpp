// The costing formulas' expression grammar: a reader of tokens and a
// recursive-descent parser that writes the expression again as it reads it.
#include "MVProd/costing/MvFormulaSql.h"

#include <cctype>
#include <vector>

#include "TavVcl/foundation/KwSqlDialect.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

enum class TTok { Number, Text, Word, Symbol, End };

struct TToken {
  TTok Kind = TTok::End;
  std::string Value;  // a word upper-cased; a text without its quotes; a symbol
  size_t Pos = 0;     // from 0
};

struct TSyntaxError {
  std::string Message;
};

[[noreturn]] void Fail(const std::string& Message) { throw TSyntaxError{Message}; }

std::string At(size_t Pos) { return Format(" en position %d", {static_cast<int>(Pos + 1)}); }

bool IsWordChar(char C) { return std::isalnum(static_cast<unsigned char>(C)) || C == '_'; }

std::vector<TToken> Tokens(std::string_view S) {
  std::vector<TToken> out;
  size_t i = 0;
  while (i < S.size()) {
    const char c = S[i];
    if (static_cast<unsigned char>(c) <= 32) {
      ++i;
      continue;
    }
    TToken t;
    t.Pos = i;
    if (std::isdigit(static_cast<unsigned char>(c)) ||
        (c == '.' && i + 1 < S.size() && std::isdigit(static_cast<unsigned char>(S[i + 1])))) {
      size_t j = i;
      while (j < S.size() && std::isdigit(static_cast<unsigned char>(S[j]))) ++j;
      if (j < S.size() && S[j] == '.') {
        ++j;
        while (j < S.size() && std::isdigit(static_cast<unsigned char>(S[j]))) ++j;
      }
      if (j < S.size() && (S[j] == 'e' || S[j] == 'E')) {
        size_t k = j + 1;
        if (k < S.size() && (S[k] == '+' || S[k] == '-')) ++k;
        if (k < S.size() && std::isdigit(static_cast<unsigned char>(S[k]))) {
          while (k < S.size() && std::isdigit(static_cast<unsigned char>(S[k]))) ++k;
          j = k;
        }
      }
      if (j < S.size() && IsWordChar(S[j])) Fail("Nombre mal formé" + At(i));
      t.Kind = TTok::Number;
      t.Value = std::string(S.substr(i, j - i));
      i = j;
    } else if (c == '"' || c == '\'') {
      std::string text;
      size_t j = i + 1;
      for (;;) {
        if (j >= S.size()) Fail("Texte non terminé" + At(i));
        if (S[j] == c) {
          if (j + 1 < S.size() && S[j + 1] == c) {
            text += c;
            j += 2;
            continue;
          }
          break;
        }
        text += S[j++];
      }
      t.Kind = TTok::Text;
      t.Value = text;
      i = j + 1;
    } else if (IsWordChar(c)) {
      size_t j = i;
      while (j < S.size() && IsWordChar(S[j])) ++j;
      t.Kind = TTok::Word;
      t.Value = UpperCase(S.substr(i, j - i));
      i = j;
    } else {
      static constexpr std::string_view two[] = {"<=", ">=", "<>", "!="};
      std::string sym(1, c);
      for (std::string_view op : two)
        if (S.substr(i, 2) == op) sym = std::string(op);
      if (std::string_view("+-*/%(),=<>").find(c) == std::string_view::npos && sym.size() == 1)
        Fail(Format("Caractère « %s » non admis", {sym}) + At(i));
      if (sym == "/" && i + 1 < S.size() && S[i + 1] == '*') Fail("Commentaire non admis" + At(i));
      t.Kind = TTok::Symbol;
      t.Value = sym;
      i += sym.size();
    }
    out.push_back(std::move(t));
  }
  TToken end;
  end.Pos = S.size();
  out.push_back(end);
  return out;
}

class TParser {
public:
  TParser(std::string_view Text, TKwDbEngine Engine) : FToks(Tokens(Text)), FEngine(Engine) {}

  TSqlText Whole() {
    TSqlText e = Expr();
    if (Peek().Kind != TTok::End) Unexpected();
    return e;
  }

private:
  std::vector<TToken> FToks;
  size_t FPos = 0;
  TKwDbEngine FEngine;

  const TToken& Peek(size_t Ahead = 0) const { return FToks[std::min(FPos + Ahead, FToks.size() - 1)]; }
  bool IsWord(std::string_view W, size_t Ahead = 0) const {
    return Peek(Ahead).Kind == TTok::Word && Peek(Ahead).Value == W;
  }
  bool IsSym(std::string_view S) const { return Peek().Kind == TTok::Symbol && Peek().Value == S; }
  [[noreturn]] void Unexpected() const {
    const TToken& t = Peek();
    if (t.Kind == TTok::End) Fail("Fin de formule inattendue" + At(t.Pos));
    Fail(Format("« %s » inattendu", {t.Kind == TTok::Text ? "\"" + t.Value + "\"" : t.Value}) + At(t.Pos));
  }
  void ExpectSym(std::string_view S) {
    if (!IsSym(S)) {
      if (Peek().Kind == TTok::End) Fail(Format("« %s » attendu", {std::string(S)}) + At(Peek().Pos));
      Unexpected();
    }
    ++FPos;
  }
  void ExpectWord(std::string_view W) {
    if (!IsWord(W)) Fail(Format("%s attendu", {std::string(W)}) + At(Peek().Pos));
    ++FPos;
  }

  TSqlText Expr() { return Or(); }

  TSqlText Or() {
    TSqlText e = And();
    while (IsWord("OR")) {
      ++FPos;
      e = e + " OR " + And();
    }
    return e;
  }
  TSqlText And() {
    TSqlText e = Not();
    while (IsWord("AND")) {
      ++FPos;
      e = e + " AND " + Not();
    }
    return e;
  }
  TSqlText Not() {
    if (IsWord("NOT")) {
      ++FPos;
      return TSqlText("NOT ") + Not();
    }
    return Comparison();
  }
  TSqlText Comparison() {
    TSqlText e = Additive();
    for (;;) {
      const TToken& t = Peek();
      if (t.Kind == TTok::Symbol &&
          (t.Value == "=" || t.Value == "<" || t.Value == ">" || t.Value == "<=" || t.Value == ">=" ||
           t.Value == "<>" || t.Value == "!=")) {
        const std::string op = t.Value;
        ++FPos;
        const TSqlText right = Additive();
        e = e + (op == "=" ? TSqlText("=") : op == "<" ? TSqlText("<") : op == ">" ? TSqlText(">")
                 : op == "<=" ? TSqlText("<=") : op == ">=" ? TSqlText(">=") : TSqlText("<>")) + right;
      } else if (IsWord("IS")) {
        ++FPos;
        const bool negated = IsWord("NOT");
        if (negated) ++FPos;
        ExpectWord("NULL");
        e = e + (negated ? TSqlText(" IS NOT NULL") : TSqlText(" IS NULL"));
      } else if (IsWord("LIKE") || IsWord("IN") || (IsWord("NOT") && (IsWord("LIKE", 1) || IsWord("IN", 1)))) {
        const bool negated = IsWord("NOT");
        if (negated) ++FPos;
        const bool in = IsWord("IN");
        ++FPos;
        if (in) {
          ExpectSym("(");
          TSqlText list = Expr();
          while (IsSym(",")) {
            ++FPos;
            list = list + "," + Expr();
          }
          ExpectSym(")");
          e = e + (negated ? TSqlText(" NOT IN (") : TSqlText(" IN (")) + list + ")";
        } else {
          e = e + (negated ? TSqlText(" NOT LIKE ") : TSqlText(" LIKE ")) + Additive();
        }
      } else {
        return e;
      }
    }
  }
  TSqlText Additive() {
    TSqlText e = Multiplicative();
    while (IsSym("+") || IsSym("-")) {
      const bool plus = IsSym("+");
      ++FPos;
      e = e + (plus ? TSqlText("+") : TSqlText("-")) + Separated(Multiplicative());
    }
    return e;
  }
  TSqlText Multiplicative() {
    TSqlText e = Unary();
    while (IsSym("*") || IsSym("/") || IsSym("%")) {
      const std::string op = Peek().Value;
      ++FPos;
      e = e + (op == "*" ? TSqlText("*") : op == "/" ? TSqlText("/") : TSqlText("%")) + Separated(Unary());
    }
    return e;
  }
  // A blank before an operand that begins with a sign, so that two signs
  // never make a comment ("--").
  static TSqlText Separated(const TSqlText& Operand) {
    return !Operand.Str().empty() && (Operand.Str()[0] == '-' || Operand.Str()[0] == '+') ? TSqlText(" ") + Operand
                                                                                         : Operand;
  }
  TSqlText Unary() {
    if (IsSym("-") || IsSym("+")) {
      const bool minus = IsSym("-");
      ++FPos;
      return (minus ? TSqlText("-") : TSqlText("+")) + Separated(Unary());
    }
    return Primary();
  }
  TSqlText Primary() {
    const TToken t = Peek();
    switch (t.Kind) {
      case TTok::Number:
        ++FPos;
        return SqlNumberText(t.Value[0] == '.' ? "0" + t.Value : t.Value);
      case TTok::Text:
        ++FPos;
        return SqlLiteral(t.Value, FEngine);
      case TTok::Symbol:
        if (t.Value == "(") {
          ++FPos;
          TSqlText e = Expr();
          ExpectSym(")");
          return TSqlText("(") + e + ")";
        }
        Unexpected();
      case TTok::End:
        Unexpected();
      case TTok::Word:
        break;
    }
    if (t.Value == "NULL") {
      ++FPos;
      return "NULL";
    }
    if (t.Value == "CASE") return Case();
    if (Peek(1).Kind == TTok::Symbol && Peek(1).Value == "(") return Function(t);
    Fail(Format("Nom « %s » non admis", {t.Value}) + At(t.Pos));
  }
  TSqlText Case() {
    ++FPos;
    // The assistant's form "case( x when a then b ... else e)".
    if (IsSym("(")) {
      const size_t at = FPos++;
      TSqlText e("CASE");
      if (!IsWord("WHEN")) e = e + " " + Expr();
      if (IsWord("WHEN")) {
        e = e + CaseBody();
        ExpectSym(")");
        return e + " END";
      }
      FPos = at;  // "CASE (x) WHEN ... END"
    }
    TSqlText e("CASE");
    if (!IsWord("WHEN")) e = e + " " + Expr();
    if (!IsWord("WHEN")) Fail("WHEN attendu" + At(Peek().Pos));
    e = e + CaseBody();
    ExpectWord("END");
    return e + " END";
  }
  // The WHEN ... THEN ... pairs and the optional ELSE.
  TSqlText CaseBody() {
    TSqlText e;
    while (IsWord("WHEN")) {
      ++FPos;
      e = e + " WHEN " + Expr();
      ExpectWord("THEN");
      e = e + " THEN " + Expr();
    }
    if (IsWord("ELSE")) {
      ++FPos;
      e = e + " ELSE " + Expr();
    }
    return e;
  }
  TSqlText Function(const TToken& Name) {
    FPos += 2;
    std::vector<TSqlText> args;
    if (!IsSym(")")) {
      args.push_back(Expr());
      while (IsSym(",")) {
        ++FPos;
        args.push_back(Expr());
      }
    }
    ExpectSym(")");
    const std::string& n = Name.Value;
    const size_t count = args.size();
    auto arity = [&](size_t Min, size_t Max) {
      if (count < Min || count > Max)
        Fail(Format("Nombre d'arguments incorrect pour %s", {n}) + At(Name.Pos));
    };
    auto call = [&](TSqlText Head) {
      TSqlText e = Head + "(";
      for (size_t i = 0; i < count; ++i) e = e + (i ? TSqlText(",") : TSqlText()) + args[i];
      return e + ")";
    };
    if (n == "ABS") return arity(1, 1), call("ABS");
    if (n == "CEILING") return arity(1, 1), call("CEILING");
    if (n == "EXP") return arity(1, 1), call("EXP");
    if (n == "SIGN") return arity(1, 1), call("SIGN");
    if (n == "SIN") return arity(1, 1), call("SIN");
    if (n == "SQRT") return arity(1, 1), call("SQRT");
    if (n == "TAN") return arity(1, 1), call("TAN");
    if (n == "PI") return arity(0, 0), call("PI");
    if (n == "RAND") return arity(0, 1), call("RAND");
    if (n == "ROUND") return arity(1, 2), call("ROUND");
    // Texts read as numbers.
    if (n == "INTEGER" || n == "LONG") return arity(1, 1), SqlDialect(FEngine).CastNumber(args[0], true);
    if (n == "NUMBER" || n == "REAL") return arity(1, 1), SqlDialect(FEngine).CastNumber(args[0], false);
    // The functions the engines write differently.
    if (n == "POW" || n == "POWER" || n == "IFNULL" || n == "MOD" || n == "TRUNCATE") arity(2, 2);
    if (n == "ISNULL" || n == "LOG") arity(1, 2);
    const TSqlText f = SqlDialect(FEngine).ScalarFunction(n, args);
    if (!f.Empty()) return f;
    Fail(Format("Fonction « %s » inconnue", {n}) + At(Name.Pos));
  }
};

}  // namespace

bool FormulaExpressionSql(std::string_view Expression, TKwDbEngine Engine, TSqlText& Sql, std::string& Error) {
  try {
    TParser p(Expression, Engine);
    Sql = p.Whole();
    Error.clear();
    return true;
  } catch (const TSyntaxError& E) {
    Sql = TSqlText();
    Error = E.Message;
    return false;
  }
}

bool IsFormulaNumber(std::string_view V) {
  size_t i = 0;
  if (i < V.size() && (V[i] == '+' || V[i] == '-')) ++i;
  size_t digits = 0;
  bool dot = false;
  for (; i < V.size(); ++i) {
    if (std::isdigit(static_cast<unsigned char>(V[i]))) {
      ++digits;
    } else if (V[i] == '.' && !dot) {
      dot = true;
    } else {
      break;
    }
  }
  if (digits == 0) return false;
  if (i < V.size() && (V[i] == 'e' || V[i] == 'E')) {
    ++i;
    if (i < V.size() && (V[i] == '+' || V[i] == '-')) ++i;
    size_t exp = 0;
    while (i < V.size() && std::isdigit(static_cast<unsigned char>(V[i]))) ++i, ++exp;
    if (exp == 0) return false;
  }
  return i == V.size();
}
