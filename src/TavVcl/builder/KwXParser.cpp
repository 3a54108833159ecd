#include "TavVcl/builder/KwXParser.h"

#include <algorithm>
#include <utility>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

namespace {

struct TReserved {
  std::string_view Word;
  TKwTokenType Type;
};

// Sorted by text: searched by halving.
constexpr TReserved RESERVED[] = {
    {"alignas", TK_ALIGNAS}, {"alignof", TK_ALIGNOF}, {"and", TK_AND}, {"and_eq", TK_AND_EQ}, {"asm", TK_ASM},
    {"auto", TK_AUTO}, {"bitand", TK_BITAND}, {"bitor", TK_BITOR}, {"bool", TK_BOOL}, {"break", TK_BREAK},
    {"case", TK_CASE}, {"catch", TK_CATCH}, {"char", TK_CHARKW}, {"char16_t", TK_CHAR16_T},
    {"char32_t", TK_CHAR32_T}, {"char8_t", TK_CHAR8_T}, {"class", TK_CLASS}, {"co_await", TK_CO_AWAIT},
    {"co_return", TK_CO_RETURN}, {"co_yield", TK_CO_YIELD}, {"compl", TK_COMPL}, {"concept", TK_CONCEPT},
    {"const", TK_CONST}, {"const_cast", TK_CONST_CAST}, {"consteval", TK_CONSTEVAL}, {"constexpr", TK_CONSTEXPR},
    {"constinit", TK_CONSTINIT}, {"continue", TK_CONTINUE}, {"decltype", TK_DECLTYPE}, {"default", TK_DEFAULT},
    {"delete", TK_DELETE}, {"do", TK_DO}, {"double", TK_DOUBLE}, {"dynamic_cast", TK_DYNAMIC_CAST},
    {"else", TK_ELSE}, {"enum", TK_ENUM}, {"explicit", TK_EXPLICIT}, {"export", TK_EXPORT}, {"extern", TK_EXTERN},
    {"false", TK_FALSE}, {"float", TK_FLOAT}, {"for", TK_FOR}, {"friend", TK_FRIEND}, {"goto", TK_GOTO},
    {"if", TK_IF}, {"inline", TK_INLINE}, {"int", TK_INT}, {"long", TK_LONG}, {"mutable", TK_MUTABLE},
    {"namespace", TK_NAMESPACE}, {"new", TK_NEW}, {"noexcept", TK_NOEXCEPT}, {"not", TK_NOT},
    {"not_eq", TK_NOT_EQ}, {"nullptr", TK_NULLPTR}, {"operator", TK_OPERATOR}, {"or", TK_OR}, {"or_eq", TK_OR_EQ},
    {"private", TK_PRIVATE}, {"protected", TK_PROTECTED}, {"public", TK_PUBLIC}, {"register", TK_REGISTER},
    {"reinterpret_cast", TK_REINTERPRET_CAST}, {"requires", TK_REQUIRES}, {"return", TK_RETURN},
    {"short", TK_SHORT}, {"signed", TK_SIGNED}, {"sizeof", TK_SIZEOF}, {"static", TK_STATIC},
    {"static_assert", TK_STATIC_ASSERT}, {"static_cast", TK_STATIC_CAST}, {"struct", TK_STRUCT},
    {"switch", TK_SWITCH}, {"template", TK_TEMPLATE}, {"this", TK_THIS}, {"thread_local", TK_THREAD_LOCAL},
    {"throw", TK_THROW}, {"true", TK_TRUE}, {"try", TK_TRY}, {"typedef", TK_TYPEDEF}, {"typeid", TK_TYPEID},
    {"typename", TK_TYPENAME}, {"union", TK_UNION}, {"unsigned", TK_UNSIGNED}, {"using", TK_USING},
    {"virtual", TK_VIRTUAL}, {"void", TK_VOID}, {"volatile", TK_VOLATILE}, {"wchar_t", TK_WCHAR_T},
    {"while", TK_WHILE}, {"xor", TK_XOR}, {"xor_eq", TK_XOR_EQ},
};

// Punctuators of more than one character, longest first where one is the
// start of another.
constexpr std::pair<std::string_view, TKwTokenType> PUNCTUATORS[] = {
    {"<=>", TK_SPACESHIP}, {"<<=", TK_ASSIGNMENT}, {">>=", TK_ASSIGNMENT}, {"...", TK_DOTS},
    {"->", TK_DEREFERENCE}, {"::", TK_SCOPE}, {"++", TK_INCREMENT}, {"--", TK_DECREMENT},
    {"+=", TK_ASSIGNMENT}, {"-=", TK_ASSIGNMENT}, {"*=", TK_ASSIGNMENT}, {"/=", TK_ASSIGNMENT},
    {"%=", TK_ASSIGNMENT}, {"&=", TK_AND_EQ}, {"|=", TK_OR_EQ}, {"^=", TK_XOR_EQ}, {"==", TK_EQUAL},
    {"!=", TK_NOTEQUAL}, {"<=", TK_LESSEQUAL}, {">=", TK_GREATEREQUAL}, {"&&", TK_AND}, {"||", TK_OR},
    {"<<", TK_SHIFTLEFT}, {">>", TK_SHIFTRIGHT}, {"##", TK_HASH},
};

TKwTokenType SingleCharType(char c) {
  switch (c) {
    case '(': return TK_OPENROUND;
    case ')': return TK_CLOSEROUND;
    case '[': return TK_OPENBLOC;
    case ']': return TK_CLOSEBLOC;
    case '{': return TK_OPENBRACE;
    case '}': return TK_CLOSEBRACE;
    case ';': return TK_SEMICOLON;
    case ',': return TK_COMMA;
    case ':': return TK_COLON;
    case '.': return TK_PERIOD;
    case '?': return TK_QUESTION;
    case '#': return TK_HASH;
    case '+': return TK_PLUS;
    case '-': return TK_MINUS;
    case '*': return TK_MULTIPLY;
    case '/': return TK_DIVIDE;
    case '%': return TK_PERCENT;
    case '&': return TK_ADDRESSOF;
    case '|': return TK_BITOR;
    case '^': return TK_XOR;
    case '~': return TK_COMPL;
    case '!': return TK_NOT;
    case '=': return TK_ASSIGNMENT;
    case '<': return TK_LESS;
    case '>': return TK_GREATER;
    default: return TK_EOF;
  }
}

bool IsDigitC(char c) { return c >= '0' && c <= '9'; }
bool IsHexC(char c) { return IsDigitC(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// Letters, "_" and the bytes of characters beyond ASCII (UTF-8 identifiers).
bool IsWordStart(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}
bool IsWordChar(char c) { return IsWordStart(c) || IsDigitC(c); }
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

[[noreturn]] void Fail(TKwError Error, std::string_view Char = {}) { throw Exception(KwErrorMessage(Error, Char)); }

// The walk over the text (which ends with NUL characters) of ParseTokens.
class TScanner {
public:
  TScanner(const std::string& Text, std::vector<TKwXToken>& Tokens) : S(Text), Tokens(Tokens) {}

  void Run() {
    for (;;) {
      TKwXToken t;
      t.Row = FRow;
      t.Col = Column(P);
      const size_t start = P;
      t.TokenType = Scan();
      t.Text = S.substr(start, P - start);
      if (t.TokenType == TK_IDENTIFIER) TKwXParser::CheckReserved(t);
      Tokens.push_back(std::move(t));
      if (Tokens.back().TokenType == TK_EOF) return;
    }
  }

private:
  char At(size_t I) const { return I < S.size() ? S[I] : '\0'; }
  // Characters (not bytes) from the start of the line to I, plus one.
  int Column(size_t I) const {
    int col = 1;
    for (size_t k = FLineStart; k < I; ++k)
      if ((static_cast<unsigned char>(S[k]) & 0xC0) != 0x80) ++col;
    return col;
  }
  // Steps over a line end at P (CR LF, CR or LF) and counts it.
  void NewLine() {
    if (S[P] == '\r' && At(P + 1) == '\n') ++P;
    ++P;
    ++FRow;
    FLineStart = P;
  }

  TKwTokenType Scan() {
    const char c = At(P);
    if (c == '\0') return TK_EOF;
    if (c == ' ' || c == '\t' || IsLineEnd(c) || c == '\v' || c == '\f' || (c == '\\' && IsLineEnd(At(P + 1)))) {
      while (true) {
        const char d = At(P);
        if (IsLineEnd(d)) {
          NewLine();
        } else if (d == ' ' || d == '\t' || d == '\v' || d == '\f') {
          ++P;
        } else if (d == '\\' && IsLineEnd(At(P + 1))) {
          ++P;
          NewLine();
        } else {
          return TK_WHITESPACE;
        }
      }
    }
    if (IsDigitC(c) || (c == '.' && IsDigitC(At(P + 1)))) return Number();
    if (IsWordStart(c)) return Word();
    if (c == '"') return Quoted('"');
    if (c == '\'') return Quoted('\'');
    if (c == '/' && At(P + 1) == '*') {
      P += 2;
      while (!(At(P) == '*' && At(P + 1) == '/')) {
        if (At(P) == '\0') Fail(ECommentError);
        if (IsLineEnd(S[P])) NewLine(); else ++P;
      }
      P += 2;
      return TK_COMMENT;
    }
    if (c == '/' && At(P + 1) == '/') {
      // To the line end; a backslash before it carries the comment on.
      while (At(P) != '\0') {
        if (IsLineEnd(S[P])) {
          if (P == 0 || S[P - 1] != '\\') break;
          NewLine();
        } else {
          ++P;
        }
      }
      return TK_COMMENT;
    }
    if (c == '#' && At(P + 1) != '#') {
      // A directive name, a stringized parameter, a line marker, or a null
      // directive must follow.
      size_t k = P + 1;
      while (At(k) == ' ' || At(k) == '\t') ++k;
      const char d = At(k);
      if (!(IsWordStart(d) || IsDigitC(d) || IsLineEnd(d) || d == '\0')) Fail(ECharError);
      ++P;
      return TK_HASH;
    }
    for (const auto& [text, type] : PUNCTUATORS)
      if (S.compare(P, text.size(), text) == 0) {
        P += text.size();
        return type;
      }
    if (TKwTokenType type = SingleCharType(c); type != TK_EOF) {
      ++P;
      return type;
    }
    // One whole character in the message (ASCII here: other bytes start words).
    Fail(EInvalidChar, std::string_view(&S[P], 1));
  }

  TKwTokenType Number() {
    TKwTokenType type = TK_INTEGER;
    auto digits = [&](bool (*is)(char)) {
      while (is(At(P)) || (At(P) == '\'' && is(At(P + 1)) && P > 0 && is(S[P - 1]))) ++P;
    };
    if (S[P] == '0' && (At(P + 1) == 'x' || At(P + 1) == 'X') && IsHexC(At(P + 2))) {
      P += 2;
      digits(IsHexC);
      type = TK_HEXINT;
    } else if (S[P] == '0' && (At(P + 1) == 'b' || At(P + 1) == 'B') && (At(P + 2) == '0' || At(P + 2) == '1')) {
      P += 2;
      digits(IsDigitC);
    } else {
      digits(IsDigitC);
      if (At(P) == '.' && IsDigitC(At(P + 1))) {
        ++P;
        digits(IsDigitC);
        type = TK_REAL;
      }
      if ((At(P) == 'e' || At(P) == 'E') &&
          (IsDigitC(At(P + 1)) || ((At(P + 1) == '+' || At(P + 1) == '-') && IsDigitC(At(P + 2))))) {
        P += 2;
        digits(IsDigitC);
        type = TK_REAL;
      }
    }
    if (type == TK_REAL) {
      if (std::string_view("fFlL").find(At(P)) != std::string_view::npos && At(P) != '\0') ++P;
    } else {
      while (At(P) != '\0' && std::string_view("uUlLzZ").find(At(P)) != std::string_view::npos) ++P;
    }
    return type;
  }

  TKwTokenType Word() {
    const size_t start = P;
    while (IsWordChar(At(P))) ++P;
    const std::string_view word(S.data() + start, P - start);
    // Encoding prefixes of string and character literals.
    static constexpr std::string_view prefixes[] = {"L", "u", "U", "u8"};
    static constexpr std::string_view raw[] = {"R", "LR", "uR", "UR", "u8R"};
    if (At(P) == '"' && std::find(std::begin(raw), std::end(raw), word) != std::end(raw)) return RawString();
    if ((At(P) == '"' || At(P) == '\'') && std::find(std::begin(prefixes), std::end(prefixes), word) != std::end(prefixes))
      return Quoted(At(P));
    return TK_IDENTIFIER;
  }

  // A string or character literal closed on its line; an empty character
  // literal is refused like an unclosed one.
  TKwTokenType Quoted(char Quote) {
    const size_t open = P++;
    while (At(P) != Quote) {
      const char d = At(P);
      if (d == '\0' || IsLineEnd(d)) Fail(EInvalidString);
      if (d == '\\' && IsLineEnd(At(P + 1))) {
        ++P;
        NewLine();
      } else {
        P += d == '\\' && At(P + 1) != '\0' ? 2 : 1;
      }
    }
    if (Quote == '\'' && P == open + 1) Fail(EInvalidString);
    ++P;
    return Quote == '"' ? TK_STRING : TK_CHAR;
  }

  // R"delim( ... )delim", lines included.
  TKwTokenType RawString() {
    ++P;
    const size_t open = S.find('(', P);
    if (open == std::string::npos || open - P > 16) Fail(EInvalidString);
    for (size_t k = P; k < open; ++k)
      if (S[k] == ' ' || S[k] == ')' || S[k] == '\\' || S[k] == '\0' || IsLineEnd(S[k])) Fail(EInvalidString);
    const std::string close = ")" + S.substr(P, open - P) + "\"";
    P = open + 1;
    while (S.compare(P, close.size(), close) != 0) {
      if (At(P) == '\0') Fail(EInvalidString);
      if (IsLineEnd(S[P])) NewLine(); else ++P;
    }
    P += close.size();
    return TK_STRING;
  }

  const std::string& S;
  std::vector<TKwXToken>& Tokens;
  size_t P = 0;
  int FRow = 1;
  size_t FLineStart = 0;
};

}  // namespace

const std::vector<std::string_view>& KwReservedWords() {
  static const std::vector<std::string_view> words = [] {
    std::vector<std::string_view> w;
    for (const TReserved& r : RESERVED) w.push_back(r.Word);
    return w;
  }();
  return words;
}

std::string KwErrorMessage(int Error, std::string_view Char) {
  switch (Error) {
    case EInvalidChar: return Format("Caractère invalide \"%s\"", {Char});
    case EInvalidString: return "Chaîne incorrecte";
    case ECharError: return "Définition # incorrecte";
    case ECommentError: return "Erreur dans les commentaires";
    default: return "Erreur inconnue";
  }
}

bool TKwXParser::CheckReserved(TKwXToken& Token) {
  const auto it = std::lower_bound(std::begin(RESERVED), std::end(RESERVED), Token.Text,
                                   [](const TReserved& r, const std::string& t) { return r.Word < t; });
  if (it == std::end(RESERVED) || it->Word != Token.Text) return false;
  Token.TokenType = it->Type;
  return true;
}

void TKwXParser::Clear() {
  FTokens.clear();
  FPosition = -1;
}

void TKwXParser::SetText(std::string_view Text) {
  Clear();
  FText = std::string(Text) + std::string(3, '\0');
  ParseTokens();
  FPosition = -1;
}

void TKwXParser::ParseTokens() { TScanner(FText, FTokens).Run(); }

bool TKwXParser::IsBlank(int Index) const {
  const TKwTokenType t = FTokens[Index].TokenType;
  return t == TK_COMMENT || t == TK_WHITESPACE;
}

void TKwXParser::NextToken() {
  const int last = static_cast<int>(FTokens.size()) - 1;
  if (FPosition >= last) return;
  ++FPosition;
  while (SkipBlanks && FPosition < last && IsBlank(FPosition)) ++FPosition;
}

void TKwXParser::PreviousToken() {
  if (FPosition < 1) return;
  const int was = FPosition;
  --FPosition;
  while (SkipBlanks && FPosition >= 0 && IsBlank(FPosition)) --FPosition;
  if (FPosition < 0) FPosition = was;
}

const TKwXToken* TKwXParser::Current() const {
  if (FPosition < 0 || FPosition >= static_cast<int>(FTokens.size())) return nullptr;
  return &FTokens[FPosition];
}

int TKwXParser::Col() const { return Current() ? Current()->Col : 0; }
int TKwXParser::Row() const { return Current() ? Current()->Row : 0; }
std::string TKwXParser::SToken() const { return Current() ? Current()->Text : std::string(); }
TKwTokenType TKwXParser::TToken() const { return Current() ? Current()->TokenType : TK_EOF; }
