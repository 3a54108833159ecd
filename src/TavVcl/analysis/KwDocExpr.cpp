// The template expression language: tokenizer, compiler to stack code with
// a constant pool, and the machine.
#include "TavVcl/analysis/KwDocExpr.h"

#include <cmath>
#include <limits>

#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

// ---- tables ----------------------------------------------------------------

bool TKwDocQueryTable::HasField(const std::string& Name) const { return FQuery->FieldByName(Name) != nullptr; }

Variant TKwDocQueryTable::FieldValue(const std::string& Name, TKwDocFieldKind Kind) const {
  TKwField* f = FQuery->FieldByName(Name);
  if (!f) return Variant();
  switch (Kind) {
    case dfInteger: return Variant(static_cast<int>(f->GetAsInteger()));
    case dfDouble: return Variant(f->GetAsDouble());
    case dfDate: return Variant::FromDate(f->GetAsDate());
    case dfID: return Variant(static_cast<unsigned>(f->GetAsID()));
    case dfBoolean: return Variant(f->GetAsBoolean());
    case dfString: break;
  }
  return Variant(f->GetAsString());
}

TKwDocTables::TKwDocTables() = default;
TKwDocTables::~TKwDocTables() = default;

void TKwDocTables::Add(const std::string& Name, std::unique_ptr<TKwDocTable> Table) {
  FItems.emplace_back(Name, std::move(Table));
}

const TKwDocTable* TKwDocTables::Find(const std::string& Name) const {
  for (const auto& [name, table] : FItems)
    if (SameText(name, Name)) return table.get();
  return nullptr;
}

std::string KwDocErrorText(int Code, const std::string& A, const std::string& B) {
  switch (Code) {
    case 1: return "Caractère invalide : \"" + A + "\"";
    case 2: return "Identificateur attendu mais \"" + A + "\" trouvé";
    case 3: return "Identificateur inconnu : \"" + A + "\"";
    case 4: return "\"" + A + "\" attendu mais \"" + B + "\" trouvé";
    case 5: return "Champ \"" + A + "\" non trouvé";
    case 6: return "Commande ou instruction non terminée";
    case 7: return "OpCode non géré : " + A;
    case 8: return "Expression trop complexe";
    default: return "Erreur non répertoriée " + std::to_string(Code);
  }
}

namespace {

[[noreturn]] void Fail(int code, const std::string& a = "", const std::string& b = "") {
  throw EKwDocExprError(code, KwDocErrorText(code, a, b));
}

// ---- tokens ----------------------------------------------------------------

enum TTokenKind {
  tkEnd,
  tkIdent,
  tkNumber,
  tkString,
  tkSymbol,
  tkLess,
  tkLessEq,
  tkEqual,
  tkGreater,
  tkGreaterEq,
  tkNotEqual,
  tkPlus,
  tkMinus,
  tkTimes,
  tkDivide
};

struct TToken {
  TTokenKind Kind = tkEnd;
  std::string Text;
  std::string Upper;
};

class TTokenizer {
public:
  explicit TTokenizer(const std::string& text) : FText(text) {}
  const TToken& Token() const { return FToken; }

  void Next() {
    FToken = TToken();
    SkipBlanks();
    if (FPos >= FText.size()) return;
    unsigned char ch = FText[FPos];
    if (std::isalpha(ch) || ch == '_') {
      size_t start = FPos;
      while (FPos < FText.size() && (std::isalnum(static_cast<unsigned char>(FText[FPos])) || FText[FPos] == '_'))
        ++FPos;
      Set(tkIdent, FText.substr(start, FPos - start));
    } else if (std::isdigit(ch)) {
      ReadNumber();
    } else if (ch == '"' || ch == '\'') {
      ReadString(static_cast<char>(ch));
    } else {
      ReadSymbol();
    }
  }

private:
  void Set(TTokenKind kind, std::string text) {
    FToken.Kind = kind;
    FToken.Upper = UpperCase(text);
    FToken.Text = std::move(text);
  }

  void SkipBlanks() {
    while (FPos < FText.size()) {
      unsigned char ch = FText[FPos];
      if (ch == 7 || ch == 9 || ch == 10 || ch == 13 || ch == 32) {
        ++FPos;
      } else if (ch == 0xC2 && FPos + 1 < FText.size() && static_cast<unsigned char>(FText[FPos + 1]) == 0xA0) {
        FPos += 2;  // no-break space
      } else if (ch == '{') {
        size_t end = FText.find('}', FPos);
        FPos = end == std::string::npos ? FText.size() : end + 1;
      } else {
        return;
      }
    }
  }

  // The character at p as it stands in the text (a whole UTF-8 sequence).
  std::string CharAt(size_t p) const {
    if (p >= FText.size()) return "";
    size_t n = 1;
    while (p + n < FText.size() && (static_cast<unsigned char>(FText[p + n]) & 0xC0) == 0x80) ++n;
    return FText.substr(p, n);
  }

  void Digits() {
    while (FPos < FText.size() && std::isdigit(static_cast<unsigned char>(FText[FPos]))) ++FPos;
  }

  void ReadNumber() {
    size_t start = FPos;
    char sep = DefaultFormatSettings().DecimalSeparator;
    Digits();
    if (FPos < FText.size() && FText[FPos] == sep) {
      ++FPos;
      Digits();
    }
    if (FPos < FText.size() && (FText[FPos] == 'E' || FText[FPos] == 'e')) {
      ++FPos;
      if (FPos < FText.size() && (FText[FPos] == '+' || FText[FPos] == '-')) ++FPos;
      if (FPos >= FText.size() || !std::isdigit(static_cast<unsigned char>(FText[FPos]))) Fail(1, CharAt(FPos));
      Digits();
    }
    Set(tkNumber, FText.substr(start, FPos - start));
  }

  void ReadString(char quote) {
    ++FPos;
    std::string text;
    for (;;) {
      if (FPos >= FText.size() || FText[FPos] == '\r' || FText[FPos] == '\n') Fail(1, CharAt(FPos));
      if (FText[FPos] == quote) {
        if (FPos + 1 < FText.size() && FText[FPos + 1] == quote) {
          text += quote;
          FPos += 2;
          continue;
        }
        ++FPos;
        break;
      }
      text += FText[FPos++];
    }
    Set(tkString, std::move(text));
  }

  void ReadSymbol() {
    char ch = FText[FPos];
    char next = FPos + 1 < FText.size() ? FText[FPos + 1] : '\0';
    auto take = [&](TTokenKind kind, size_t n) {
      Set(kind, FText.substr(FPos, n));
      FPos += n;
    };
    switch (ch) {
      case '+': return take(tkPlus, 1);
      case '-': return take(tkMinus, 1);
      case '*': return take(tkTimes, 1);
      case '/': return take(tkDivide, 1);
      case '<': return next == '=' ? take(tkLessEq, 2) : next == '>' ? take(tkNotEqual, 2) : take(tkLess, 1);
      case '>': return next == '=' ? take(tkGreaterEq, 2) : take(tkGreater, 1);
      case '=': return take(tkEqual, 1);
      case ':': return next == '=' ? take(tkSymbol, 2) : take(tkSymbol, 1);
      case '$':
      case '(':
      case ')':
      case ',':
      case '.':
      case ';': return take(tkSymbol, 1);
      default: break;
    }
    if (FText.compare(FPos, 2, "§") == 0) return take(tkSymbol, 2);
    Fail(1, CharAt(FPos));
  }

  std::string FText;
  size_t FPos = 0;
  TToken FToken;
};

// ---- code ------------------------------------------------------------------

enum TOp : uint8_t { opPush, opLess, opLessEq, opEqual, opGreater, opGreaterEq, opNotEqual, opAdd, opSub, opMul, opDiv, opNeg };

struct TOpCode {
  TOp Op;
  int32_t Operand;
};

class TConstList {
public:
  // The index of an equal constant of the same type, or of a new one.
  int32_t Add(const Variant& v) {
    for (size_t i = 0; i < FItems.size(); ++i)
      if (FItems[i].VarType() == v.VarType() && VarCompareValue(FItems[i], v) == vrEqual)
        return static_cast<int32_t>(i);
    FItems.push_back(v);
    return static_cast<int32_t>(FItems.size() - 1);
  }
  const Variant& operator[](int32_t i) const { return FItems.at(i); }

private:
  std::vector<Variant> FItems;
};

constexpr int kMaxNesting = 200;

class TCompiler {
public:
  TCompiler(TTokenizer& tok, const TKwDocTables& tables) : FTok(tok), FTables(tables) {}
  std::vector<TOpCode> Code;
  TConstList Consts;

  void Expression() {
    Enter();
    Sum();
    for (;;) {
      TOp op;
      switch (FTok.Token().Kind) {
        case tkLess: op = opLess; break;
        case tkLessEq: op = opLessEq; break;
        case tkEqual: op = opEqual; break;
        case tkGreater: op = opGreater; break;
        case tkGreaterEq: op = opGreaterEq; break;
        case tkNotEqual: op = opNotEqual; break;
        default: --FDepth; return;
      }
      FTok.Next();
      Sum();
      Emit(op);
    }
  }

private:
  void Enter() {
    if (++FDepth > kMaxNesting) Fail(8);
  }
  void Emit(TOp op, int32_t operand = 0) { Code.push_back({op, operand}); }
  void Push(const Variant& v) { Emit(opPush, Consts.Add(v)); }

  void Sum() {
    Product();
    while (FTok.Token().Kind == tkPlus || FTok.Token().Kind == tkMinus) {
      TOp op = FTok.Token().Kind == tkPlus ? opAdd : opSub;
      FTok.Next();
      Product();
      Emit(op);
    }
  }

  void Product() {
    Unary();
    while (FTok.Token().Kind == tkTimes || FTok.Token().Kind == tkDivide) {
      TOp op = FTok.Token().Kind == tkTimes ? opMul : opDiv;
      FTok.Next();
      Unary();
      Emit(op);
    }
  }

  void Unary() {
    bool negate = false;
    while (FTok.Token().Kind == tkPlus || FTok.Token().Kind == tkMinus) {
      if (FTok.Token().Kind == tkMinus) negate = !negate;
      FTok.Next();
    }
    Factor();
    if (negate) Emit(opNeg);
  }

  void Factor() {
    const TToken& t = FTok.Token();
    switch (t.Kind) {
      case tkEnd: Fail(6);
      case tkSymbol:
        if (t.Text == "(") {
          FTok.Next();
          Expression();
          if (!SameText(FTok.Token().Text, ")")) Fail(4, ")", FTok.Token().Text);
          FTok.Next();
          return;
        }
        break;
      case tkString: Push(Variant(t.Text)); FTok.Next(); return;
      case tkNumber: {
        long double value = StrToFloat(t.Text, DefaultFormatSettings());
        if (value == std::floor(value) && std::fabs(value) < 9.2e18L)
          Push(Variant(static_cast<long long>(value)));
        else
          Push(Variant(static_cast<double>(value)));
        FTok.Next();
        return;
      }
      case tkIdent: {
        const std::string& u = t.Upper;
        if (u == "TRUE" || u == "VRAI") return Keyword(Variant(true));
        if (u == "FALSE" || u == "FAUX") return Keyword(Variant(false));
        if (u == "DATE") return Keyword(Variant::FromDate(::Date()));
        if (u == "TIME" || u == "HEURE") return Keyword(Variant::FromDate(::Time()));
        if (u == "NOW" || u == "MAINTENANT") return Keyword(Variant::FromDate(::Now()));
        std::string name = t.Text;
        if (!FieldReference()) Fail(3, name);
        return;
      }
      default: break;
    }
    Fail(3, t.Text);
  }

  void Keyword(const Variant& v) {
    Push(v);
    FTok.Next();
  }

  // TABLE.FIELD[.ASTYPE] or FIELD[.ASTYPE]; false when no table has it.
  bool FieldReference() {
    std::string ident = FTok.Token().Text;
    const TKwDocTable* table = FTables.Find(ident);
    std::string field;
    if (table) {
      FTok.Next();
      if (FTok.Token().Text != ".") Fail(4, ".", FTok.Token().Text);
      FTok.Next();
      field = FTok.Token().Text;
      if (!table->HasField(field)) Fail(5, field);
    } else {
      for (const auto& [name, t] : FTables.Items())
        if (t->HasField(ident)) {
          table = t.get();
          break;
        }
      if (!table) return false;
      field = ident;
    }
    FTok.Next();
    TKwDocFieldKind kind = dfString;
    if (FTok.Token().Kind == tkSymbol && FTok.Token().Text == ".") {
      FTok.Next();
      const std::string& u = FTok.Token().Upper;
      if (u == "ASSTRING")
        kind = dfString;
      else if (u == "ASINTEGER")
        kind = dfInteger;
      else if (u == "ASDOUBLE")
        kind = dfDouble;
      else if (u == "ASDATE")
        kind = dfDate;
      else if (u == "ASID")
        kind = dfID;
      else if (u == "ASBOOLEAN")
        kind = dfBoolean;
      else
        Fail(3, FTok.Token().Text);
      FTok.Next();
    }
    Push(table->FieldValue(field, kind));
    return true;
  }

  TTokenizer& FTok;
  const TKwDocTables& FTables;
  int FDepth = 0;
};

// Converts b to a's type; when that fails, a to b's type.
void Align(Variant& a, Variant& b) {
  if (a.VarType() == b.VarType()) return;
  try {
    b = VarAsType(b, a.VarType());
  } catch (const EVariantError&) {
    a = VarAsType(a, b.VarType());
  }
}

bool IsZero(const Variant& v) {
  try {
    return v.AsDouble() == 0;
  } catch (const EVariantError&) {
    return false;
  }
}

Variant Run(const std::vector<TOpCode>& code, const TConstList& consts) {
  std::vector<Variant> stack;
  stack.reserve(16);
  auto pop = [&] {
    if (stack.empty()) Fail(6);
    Variant v = std::move(stack.back());
    stack.pop_back();
    return v;
  };
  for (const TOpCode& op : code) {
    if (op.Op == opPush) {
      if (stack.size() >= static_cast<size_t>(KwDocStackSize)) Fail(8);
      stack.push_back(consts[op.Operand]);
      continue;
    }
    if (op.Op == opNeg) {
      stack.push_back(-pop());
      continue;
    }
    Variant b = pop();
    Variant a = pop();
    if (op.Op == opDiv) {
      stack.push_back(IsZero(b) ? Variant(0LL) : Variant(a.AsDouble() / b.AsDouble()));
      continue;
    }
    Align(a, b);
    switch (op.Op) {
      case opLess: stack.push_back(Variant(VarCompareValue(a, b) == vrLessThan)); break;
      case opLessEq: stack.push_back(Variant(VarCompareValue(a, b) != vrGreaterThan)); break;
      case opEqual: stack.push_back(Variant(VarCompareValue(a, b) == vrEqual)); break;
      case opGreater: stack.push_back(Variant(VarCompareValue(a, b) == vrGreaterThan)); break;
      case opGreaterEq: stack.push_back(Variant(VarCompareValue(a, b) != vrLessThan)); break;
      case opNotEqual: stack.push_back(Variant(VarCompareValue(a, b) != vrEqual)); break;
      case opAdd: stack.push_back(a + b); break;
      case opSub: stack.push_back(a - b); break;
      case opMul: stack.push_back(a * b); break;
      default: Fail(7, std::to_string(op.Op));
    }
  }
  return stack.empty() ? Variant() : stack.back();
}

}  // namespace

std::string KwDocValueText(const Variant& Value) {
  switch (Value.VarType()) {
    case varBoolean: return Value.AsBoolean() ? "Vrai" : "Faux";
    case varDate: {
      // Day 0 is no date; a time alone ([HEURE]) is written without a day.
      const TDateTime d = Value.AsDateTime();
      if (d == 0) return std::string();
      if (d > 0 && d < 1) return TimeToStr(d);
      return VarToStr(Value);
    }
    default: return VarToStr(Value);
  }
}

void KwDocEvaluate(const std::string& Piece, const TKwDocTables& Tables,
                   const std::function<void(const std::string&)>& Output) {
  TTokenizer tok(Piece);
  tok.Next();
  while (tok.Token().Kind != tkEnd) {
    if (tok.Token().Kind != tkIdent) Fail(2, tok.Token().Text);
    // A calculation statement: reserved, passed over.
    if (tok.Token().Upper == "CALCULER" || tok.Token().Upper == "COMPUTE") {
      tok.Next();
      continue;
    }
    TCompiler compiler(tok, Tables);
    compiler.Expression();
    Output(KwDocValueText(Run(compiler.Code, compiler.Consts)));
  }
}
