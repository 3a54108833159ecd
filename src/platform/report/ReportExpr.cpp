// The expression language of report texts: the scanner, the parser into a
// tree of nodes, the evaluator and its built-in functions, and the cutting
// of a text at its "[...]" parts.
#include "platform/report/ReportExpr.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

enum TfrxExprNodeKind { nkConst, nkField, nkName, nkCall, nkIif, nkAggregate, nkUnary, nkBinary };

enum TfrxExprOp {
  opNone, opEq, opNe, opLt, opGt, opLe, opGe, opAdd, opSub, opOr, opXor, opMul, opDiv, opIntDiv, opMod, opAnd,
  opShl, opShr, opNot, opNeg, opPlus
};

struct TfrxExprNode {
  TfrxExprNodeKind Kind = nkConst;
  TfrxExprOp Op = opNone;
  Variant Value;
  std::string Name;   // a name, a function, a data set
  std::string Upper;  // the name in upper case
  std::string Field;  // a data field
  std::vector<std::unique_ptr<TfrxExprNode>> Args;
  std::unique_ptr<TfrxAggregateCall> Aggregate;
};

namespace frxexpr {

enum TTokenKind { tkEnd, tkNumber, tkString, tkName, tkField, tkSymbol };

struct TToken {
  TTokenKind Kind = tkEnd;
  std::string Text;   // a name, a symbol or a word operator (upper case), a text's value
  std::string Field;  // tkField: the field; Text is the data set (empty for <Name>)
  Variant Number;
  size_t Pos = 0;     // 0-based
};

bool IsNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || static_cast<unsigned char>(c) >= 0x80; }
bool IsNameChar(char c) { return IsNameStart(c) || std::isdigit(static_cast<unsigned char>(c)); }

[[noreturn]] void SyntaxError(size_t Pos, const std::string& What) {
  throw EfrxExpressionError("Erreur de syntaxe à la position " + std::to_string(Pos + 1) + " : " + What);
}

class TScanner {
public:
  explicit TScanner(std::string_view Text) : FText(Text) { Next(); }
  const TToken& Current() const { return FToken; }
  void Next() { FToken = Scan(); }

private:
  // A name at i (with a trailing "#", as in Page#); its end.
  size_t NameEnd(size_t i) const {
    while (i < FText.size() && IsNameChar(FText[i])) ++i;
    if (i < FText.size() && FText[i] == '#') ++i;
    return i;
  }
  // ."Field" or .Field after a data set's name at i; npos when none.
  size_t FieldAt(size_t i, std::string& Field) const {
    if (i + 1 >= FText.size() || FText[i] != '.') return std::string_view::npos;
    if (FText[i + 1] == '"') {
      size_t close = FText.find('"', i + 2);
      if (close == std::string_view::npos) return std::string_view::npos;
      Field = std::string(FText.substr(i + 2, close - i - 2));
      return close + 1;
    }
    if (!IsNameStart(FText[i + 1])) return std::string_view::npos;
    size_t end = NameEnd(i + 1);
    Field = std::string(FText.substr(i + 1, end - i - 1));
    return end;
  }
  // <Name>, <DataSet."Field"> or <DataSet.Field> at i, or false (then "<"
  // is an operator).
  bool Reference(size_t i, TToken& T) const {
    if (i + 1 >= FText.size() || !IsNameStart(FText[i + 1])) return false;
    size_t end = NameEnd(i + 1);
    std::string name(FText.substr(i + 1, end - i - 1));
    std::string field;
    if (size_t after = FieldAt(end, field); after != std::string_view::npos) {
      if (after >= FText.size() || FText[after] != '>') return false;
      T.Kind = tkField;
      T.Text = name;
      T.Field = field;
      T.Pos = i;
      FEnd = after + 1;
      return true;
    }
    if (end >= FText.size() || FText[end] != '>') return false;
    T.Kind = tkField;
    T.Field = name;  // a variable: no data set
    T.Pos = i;
    FEnd = end + 1;
    return true;
  }

  TToken Scan() {
    size_t i = FPos;
    while (i < FText.size() && static_cast<unsigned char>(FText[i]) <= ' ') ++i;
    TToken t;
    t.Pos = i;
    if (i >= FText.size()) {
      FPos = i;
      return t;
    }
    char c = FText[i];
    if (std::isdigit(static_cast<unsigned char>(c))) {
      size_t j = i;
      while (j < FText.size() && std::isdigit(static_cast<unsigned char>(FText[j]))) ++j;
      bool real = false;
      if (j + 1 < FText.size() && FText[j] == '.' && std::isdigit(static_cast<unsigned char>(FText[j + 1]))) {
        real = true;
        ++j;
        while (j < FText.size() && std::isdigit(static_cast<unsigned char>(FText[j]))) ++j;
      }
      if (j < FText.size() && (FText[j] == 'e' || FText[j] == 'E')) {
        size_t k = j + 1;
        if (k < FText.size() && (FText[k] == '+' || FText[k] == '-')) ++k;
        if (k < FText.size() && std::isdigit(static_cast<unsigned char>(FText[k]))) {
          real = true;
          j = k;
          while (j < FText.size() && std::isdigit(static_cast<unsigned char>(FText[j]))) ++j;
        }
      }
      std::string digits(FText.substr(i, j - i));
      t.Kind = tkNumber;
      long double value = 0;
      if (!TryStrToFloat(digits, value)) SyntaxError(i, "nombre incorrect " + digits);
      if (!real && value <= 2147483647.0L)
        t.Number = static_cast<int>(value);
      else if (!real && value <= 9223372036854775807.0L)
        t.Number = static_cast<long long>(value);
      else
        t.Number = static_cast<double>(value);
      FPos = j;
      return t;
    }
    if (c == '\'') {
      std::string s;
      size_t j = i + 1;
      for (;; ++j) {
        if (j >= FText.size()) SyntaxError(i, "texte non terminé");
        if (FText[j] == '\'') {
          if (j + 1 < FText.size() && FText[j + 1] == '\'') {
            s += '\'';
            ++j;
            continue;
          }
          break;
        }
        s += FText[j];
      }
      t.Kind = tkString;
      t.Text = s;
      FPos = j + 1;
      return t;
    }
    if (c == '<' && Reference(i, t)) {
      FPos = FEnd;
      return t;
    }
    if (IsNameStart(c)) {
      size_t end = NameEnd(i);
      std::string name(FText.substr(i, end - i));
      std::string field;
      if (size_t after = FieldAt(end, field); after != std::string_view::npos && after <= FText.size() &&
                                                end + 1 < FText.size() && FText[end + 1] == '"') {
        t.Kind = tkField;
        t.Text = name;
        t.Field = field;
        FPos = after;
        return t;
      }
      t.Kind = tkName;
      t.Text = name;
      FPos = end;
      return t;
    }
    static const char* const pairs[] = {"<>", "<=", ">="};
    for (const char* p : pairs)
      if (FText.substr(i, 2) == p) {
        t.Kind = tkSymbol;
        t.Text = p;
        FPos = i + 2;
        return t;
      }
    if (std::string_view("=<>+-*/(),").find(c) == std::string_view::npos)
      SyntaxError(i, std::string("caractère inattendu '") + c + "'");
    t.Kind = tkSymbol;
    t.Text = std::string(1, c);
    FPos = i + 1;
    return t;
  }

  std::string_view FText;
  size_t FPos = 0;
  mutable size_t FEnd = 0;
  TToken FToken;
};

bool IsWord(const TToken& T, const char* Word) { return T.Kind == tkName && SameText(T.Text, Word); }
bool IsSymbol(const TToken& T, const char* Symbol) { return T.Kind == tkSymbol && T.Text == Symbol; }

std::string Describe(const TToken& T) {
  switch (T.Kind) {
    case tkEnd:
      return "fin de l'expression";
    case tkString:
      return "'" + T.Text + "'";
    case tkNumber:
      return VarToStr(T.Number);
    default:
      return T.Text.empty() ? std::string("<") + T.Field + ">" : T.Text;
  }
}

const std::vector<std::string>& Builtins() {
  static const std::vector<std::string> names{
      "ABS",       "COPY",    "DATETOSTR", "FLOATTOSTR", "FORMATDATETIME", "FORMATFLOAT", "FRAC",   "IIF",
      "INT",       "INTTOSTR", "LENGTH",   "LOWERCASE",  "POS",            "ROUND",       "SQRT",   "STRTOFLOAT",
      "STRTOINT",  "TIMETOSTR", "TRIM",    "TRUNC",      "UPPERCASE",      "VARTOSTR"};
  return names;
}

}  // namespace frxexpr

struct TfrxExprParser {
  frxexpr::TScanner Scanner;
  TfrxExpression& Target;
  std::string_view Text;

  TfrxExprParser(std::string_view AText, TfrxExpression& ATarget) : Scanner(AText), Target(ATarget), Text(AText) {}

  using Node = std::unique_ptr<TfrxExprNode>;
  const frxexpr::TToken& Tok() const { return Scanner.Current(); }

  void Expect(const char* Symbol) {
    if (!frxexpr::IsSymbol(Tok(), Symbol))
      frxexpr::SyntaxError(Tok().Pos, std::string("'") + Symbol + "' attendu au lieu de " + frxexpr::Describe(Tok()));
    Scanner.Next();
  }

  static Node Binary(TfrxExprOp Op, Node L, Node R) {
    auto n = std::make_unique<TfrxExprNode>();
    n->Kind = nkBinary;
    n->Op = Op;
    n->Args.push_back(std::move(L));
    n->Args.push_back(std::move(R));
    return n;
  }

  Node Root() {
    Node n = Expression();
    if (Tok().Kind != frxexpr::tkEnd)
      frxexpr::SyntaxError(Tok().Pos, frxexpr::Describe(Tok()) + " inattendu");
    return n;
  }

  Node Expression() {
    Node left = Simple();
    static const std::pair<const char*, TfrxExprOp> rel[] = {{"=", opEq},  {"<>", opNe}, {"<", opLt},
                                                              {">", opGt},  {"<=", opLe}, {">=", opGe}};
    for (auto [s, op] : rel)
      if (frxexpr::IsSymbol(Tok(), s)) {
        Scanner.Next();
        return Binary(op, std::move(left), Simple());
      }
    return left;
  }

  Node Simple() {
    Node left = Term();
    for (;;) {
      TfrxExprOp op = frxexpr::IsSymbol(Tok(), "+")  ? opAdd
                      : frxexpr::IsSymbol(Tok(), "-") ? opSub
                      : frxexpr::IsWord(Tok(), "or")  ? opOr
                      : frxexpr::IsWord(Tok(), "xor") ? opXor
                                                      : opNone;
      if (op == opNone) return left;
      Scanner.Next();
      left = Binary(op, std::move(left), Term());
    }
  }

  Node Term() {
    Node left = Factor();
    for (;;) {
      TfrxExprOp op = frxexpr::IsSymbol(Tok(), "*")  ? opMul
                      : frxexpr::IsSymbol(Tok(), "/") ? opDiv
                      : frxexpr::IsWord(Tok(), "div") ? opIntDiv
                      : frxexpr::IsWord(Tok(), "mod") ? opMod
                      : frxexpr::IsWord(Tok(), "and") ? opAnd
                      : frxexpr::IsWord(Tok(), "shl") ? opShl
                      : frxexpr::IsWord(Tok(), "shr") ? opShr
                                                      : opNone;
      if (op == opNone) return left;
      Scanner.Next();
      left = Binary(op, std::move(left), Factor());
    }
  }

  Node Unary(TfrxExprOp Op) {
    Scanner.Next();
    auto n = std::make_unique<TfrxExprNode>();
    n->Kind = nkUnary;
    n->Op = Op;
    n->Args.push_back(Factor());
    return n;
  }

  Node Factor() {
    using namespace frxexpr;
    const TToken t = Tok();
    auto n = std::make_unique<TfrxExprNode>();
    switch (t.Kind) {
      case tkNumber:
        n->Value = t.Number;
        Scanner.Next();
        return n;
      case tkString:
        n->Value = t.Text;
        Scanner.Next();
        return n;
      case tkField:
        if (t.Text.empty()) {
          n->Kind = nkName;
          n->Name = t.Field;
          n->Upper = UpperCase(t.Field);
          Target.FNames.push_back(n->Upper);
        } else {
          n->Kind = nkField;
          n->Name = t.Text;
          n->Field = t.Field;
        }
        Scanner.Next();
        return n;
      case tkSymbol:
        if (t.Text == "(") {
          Scanner.Next();
          Node inner = Expression();
          Expect(")");
          return inner;
        }
        if (t.Text == "-") return Unary(opNeg);
        if (t.Text == "+") return Unary(opPlus);
        SyntaxError(t.Pos, Describe(t) + " inattendu");
      case tkEnd:
        SyntaxError(t.Pos, "expression attendue");
      case tkName:
        break;
    }
    if (IsWord(t, "not")) return Unary(opNot);
    if (IsWord(t, "true") || IsWord(t, "false")) {
      n->Value = IsWord(t, "true");
      Scanner.Next();
      return n;
    }
    for (const char* word : {"or", "xor", "and", "div", "mod", "shl", "shr"})
      if (IsWord(t, word)) SyntaxError(t.Pos, t.Text + " inattendu");
    Scanner.Next();
    n->Name = t.Text;
    n->Upper = UpperCase(t.Text);
    if (!IsSymbol(Tok(), "(")) {
      n->Kind = nkName;
      Target.FNames.push_back(n->Upper);
      return n;
    }
    static const std::pair<const char*, TfrxAggregateKind> aggregates[] = {
        {"SUM", agSum}, {"MIN", agMin}, {"MAX", agMax}, {"AVG", agAvg}, {"COUNT", agCount}};
    for (auto [name, kind] : aggregates)
      if (n->Upper == name) return AggregateCall(std::move(n), kind, t.Pos);
    Scanner.Next();
    n->Kind = n->Upper == "IIF" ? nkIif : nkCall;
    if (!IsSymbol(Tok(), ")")) {
      n->Args.push_back(Expression());
      while (IsSymbol(Tok(), ",")) {
        Scanner.Next();
        n->Args.push_back(Expression());
      }
    }
    Expect(")");
    if (n->Kind == nkIif && n->Args.size() != 3)
      throw EfrxExpressionError("IIF attend 3 arguments (condition, valeur si vrai, valeur si faux)");
    return n;
  }

  // SUM(expr [, band [, flags]]), COUNT([band [, flags]]).
  Node AggregateCall(Node N, TfrxAggregateKind Kind, size_t Start) {
    using namespace frxexpr;
    Scanner.Next();  // (
    N->Kind = nkAggregate;
    auto call = std::make_unique<TfrxAggregateCall>();
    call->Kind = Kind;
    bool more = !IsSymbol(Tok(), ")");
    if (Kind != agCount) {
      if (!more) SyntaxError(Tok().Pos, N->Name + " attend une expression");
      N->Args.push_back(Expression());
      call->Expression = N->Args.back().get();
      more = IsSymbol(Tok(), ",");
      if (more) Scanner.Next();
    }
    if (more) {
      if (Tok().Kind != tkName) SyntaxError(Tok().Pos, "nom de bande attendu au lieu de " + Describe(Tok()));
      call->BandName = Tok().Text;
      Scanner.Next();
      if (IsSymbol(Tok(), ",")) {
        Scanner.Next();
        if (Tok().Kind != tkNumber) SyntaxError(Tok().Pos, "options attendues au lieu de " + Describe(Tok()));
        call->Flags = Tok().Number.AsInteger();
        Scanner.Next();
      }
    }
    size_t end = Tok().Pos;
    Expect(")");
    call->Text = std::string(Text.substr(Start, end + 1 - Start));
    Target.FAggregates.push_back(call.get());
    N->Aggregate = std::move(call);
    return N;
  }
};

std::shared_ptr<const TfrxExpression> TfrxExpression::Compile(std::string_view Text) {
  std::shared_ptr<TfrxExpression> e(new TfrxExpression);
  e->FText = std::string(Text);
  TfrxExprParser parser(e->FText, *e);
  e->FRoot = parser.Root();
  return e;
}

TfrxExpression::~TfrxExpression() = default;

bool TfrxExpression::Reads(std::string_view UpperName) const {
  return std::find(FNames.begin(), FNames.end(), UpperName) != FNames.end();
}

Variant TfrxExpression::Evaluate(TfrxExprContext& Context) const { return EvaluateNode(*FRoot, Context); }

namespace frxexpr {

[[noreturn]] void ArgumentError(const std::string& Function, size_t Count) {
  throw EfrxExpressionError(Function + " : nombre d'arguments incorrect (" + std::to_string(Count) + ")");
}

void NeedArgs(const TfrxExprNode& N, size_t Min, size_t Max) {
  if (N.Args.size() < Min || N.Args.size() > Max) ArgumentError(N.Name, N.Args.size());
}

long double Number(const Variant& V) {
  if (V.IsNull() || V.IsEmpty()) return 0;
  return V.AsDouble();
}

// A whole number as the narrowest integer that holds it.
Variant Whole(long double X) {
  if (std::fabs(X) <= 2147483647.0L) return static_cast<int>(X);
  return static_cast<long long>(Trunc64(X));
}

Variant Builtin(const TfrxExprNode& N, std::vector<Variant>& A, bool& Known) {
  Known = true;
  const std::string& f = N.Upper;
  auto need = [&](size_t min, size_t max) { NeedArgs(N, min, max); };
  if (f == "UPPERCASE") return need(1, 1), Variant(AnsiUpperCase(VarToStr(A[0])));
  if (f == "LOWERCASE") return need(1, 1), Variant(AnsiLowerCase(VarToStr(A[0])));
  if (f == "TRIM") return need(1, 1), Variant(Trim(VarToStr(A[0])));
  if (f == "LENGTH") return need(1, 1), Variant(Length(VarToStr(A[0])));
  if (f == "COPY") return need(3, 3), Variant(Copy(VarToStr(A[0]), A[1].AsInteger(), A[2].AsInteger()));
  if (f == "POS") return need(2, 2), Variant(Pos(VarToStr(A[0]), VarToStr(A[1])));
  if (f == "INTTOSTR") return need(1, 1), Variant(IntToStr(A[0].AsInt64()));
  if (f == "FLOATTOSTR") return need(1, 1), Variant(FloatToStr(Number(A[0])));
  if (f == "STRTOINT") {
    need(1, 1);
    long double v;
    std::string s = Trim(VarToStr(A[0]));
    if (!TryStrToFloat(s, v) || v != std::trunc(v))
      throw EfrxExpressionError("'" + s + "' n'est pas un nombre entier correct");
    return Whole(v);
  }
  if (f == "STRTOFLOAT") {
    need(1, 1);
    long double v;
    std::string s = Trim(VarToStr(A[0]));
    if (!TryStrToFloat(s, v)) throw EfrxExpressionError("'" + s + "' n'est pas un nombre correct");
    return static_cast<double>(v);
  }
  if (f == "FORMATFLOAT") return need(2, 2), Variant(FormatFloat(VarToStr(A[0]), Number(A[1])));
  if (f == "FORMATDATETIME") return need(2, 2), Variant(FormatDateTime(VarToStr(A[0]), A[1].AsDateTime()));
  if (f == "DATETOSTR") return need(1, 1), Variant(DateToStr(A[0].AsDateTime()));
  if (f == "TIMETOSTR") return need(1, 1), Variant(TimeToStr(A[0].AsDateTime()));
  if (f == "VARTOSTR") return need(1, 1), Variant(VarToStr(A[0]));
  if (f == "ABS") {
    need(1, 1);
    if (A[0].IsNull()) return A[0];
    return A[0] < Variant(0) ? -A[0] : A[0];
  }
  if (f == "ROUND") {
    need(1, 1);
    // Halves to the even number, as the script's Round does.
    return Whole(std::nearbyint(Number(A[0])));
  }
  if (f == "TRUNC") return need(1, 1), Whole(std::trunc(Number(A[0])));
  if (f == "INT") return need(1, 1), Variant(static_cast<double>(std::trunc(Number(A[0]))));
  if (f == "FRAC") {
    need(1, 1);
    long double x = Number(A[0]);
    return static_cast<double>(x - std::trunc(x));
  }
  if (f == "SQRT") {
    need(1, 1);
    long double x = Number(A[0]);
    if (x < 0) throw EInvalidOp("racine carrée d'un nombre négatif");
    return static_cast<double>(std::sqrt(x));
  }
  Known = false;
  return {};
}

}  // namespace frxexpr

Variant TfrxExpression::EvaluateNode(const TfrxExprNode& N, TfrxExprContext& Context) {
  switch (N.Kind) {
    case nkConst:
      return N.Value;
    case nkField:
      return Context.FieldValue(N.Name, N.Field);
    case nkName: {
      Variant v;
      if (Context.Variable(N.Name, v)) return v;
      std::vector<Variant> none;
      if (Context.Function(N.Upper, none, v)) return v;
      throw EfrxExpressionError("Identificateur inconnu : " + N.Name);
    }
    case nkIif: {
      Variant c = EvaluateNode(*N.Args[0], Context);
      bool b = !c.IsNull() && !c.IsEmpty() && c.AsBoolean();
      return EvaluateNode(*N.Args[b ? 1 : 2], Context);
    }
    case nkCall: {
      std::vector<Variant> args;
      args.reserve(N.Args.size());
      for (const auto& a : N.Args) args.push_back(EvaluateNode(*a, Context));
      bool known;
      Variant v = frxexpr::Builtin(N, args, known);
      if (known) return v;
      if (Context.Function(N.Upper, args, v)) return v;
      throw EfrxExpressionError("Fonction inconnue : " + N.Name);
    }
    case nkAggregate:
      return Context.AggregateValue(*N.Aggregate);
    case nkUnary: {
      Variant a = EvaluateNode(*N.Args[0], Context);
      if (N.Op == opNeg) return -a;
      if (N.Op == opNot) return VarNot(a);
      return a;
    }
    case nkBinary: {
      Variant a = EvaluateNode(*N.Args[0], Context);
      Variant b = EvaluateNode(*N.Args[1], Context);
      switch (N.Op) {
        case opEq: return a == b;
        case opNe: return a != b;
        case opLt: return a < b;
        case opGt: return a > b;
        case opLe: return a <= b;
        case opGe: return a >= b;
        case opAdd: return a + b;
        case opSub: return a - b;
        case opOr: return a | b;
        case opXor: return a ^ b;
        case opMul: return a * b;
        case opDiv: return a / b;
        case opIntDiv: return VarIntDiv(a, b);
        case opMod: return a % b;
        case opAnd: return a & b;
        case opShl: return a << b;
        case opShr: return a >> b;
        default: break;
      }
      break;
    }
  }
  return {};
}

std::vector<TfrxTextPart> frxSplitExpressions(std::string_view Text, std::string_view Delimiters) {
  std::string open = "[", close = "]";
  if (size_t comma = Delimiters.find(','); comma != std::string_view::npos && comma > 0 && comma + 1 < Delimiters.size()) {
    open = std::string(Delimiters.substr(0, comma));
    close = std::string(Delimiters.substr(comma + 1));
  }
  std::vector<TfrxTextPart> parts;
  auto literal = [&](std::string_view s) {
    if (s.empty()) return;
    if (!parts.empty() && !parts.back().Expression)
      parts.back().Text += s;
    else
      parts.push_back({false, std::string(s)});
  };
  size_t i = 0;
  while (i < Text.size()) {
    size_t start = Text.find(open, i);
    if (start == std::string_view::npos) break;
    // The matching closing delimiter: openings nest, quotes hide both.
    size_t j = start + open.size();
    int depth = 1;
    char quote = 0;
    size_t end = std::string_view::npos;
    while (j < Text.size()) {
      char c = Text[j];
      if (quote) {
        if (c == quote) quote = 0;
        ++j;
      } else if (c == '\'' || c == '"') {
        quote = c;
        ++j;
      } else if (Text.compare(j, close.size(), close) == 0) {
        if (--depth == 0) {
          end = j;
          break;
        }
        j += close.size();
      } else if (Text.compare(j, open.size(), open) == 0) {
        ++depth;
        j += open.size();
      } else {
        ++j;
      }
    }
    if (end == std::string_view::npos) break;
    literal(Text.substr(i, start - i));
    parts.push_back({true, std::string(Text.substr(start + open.size(), end - start - open.size()))});
    i = end + close.size();
  }
  literal(Text.substr(std::min(i, Text.size())));
  return parts;
}

const std::vector<std::string>& frxBuiltinFunctions() { return frxexpr::Builtins(); }
