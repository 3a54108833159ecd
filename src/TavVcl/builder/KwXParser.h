// The builder's tokenizer of user code: cuts the C++ text of a procedure
// of the dictionary into tokens with their row and column, so that the
// procedure writer can find the body of a function and the names of its
// parameters without a full parser. The whole text is cut when it is set;
// the caller walks the tokens with a cursor. docs/builder.md maps the
// token kinds and errors to the C++ cases.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

enum TKwTokenType {
  TK_EOF, TK_INTEGER, TK_REAL, TK_STRING, TK_CHAR, TK_HEXINT,
  TK_EQUAL,         // ==
  TK_NOTEQUAL,      // !=
  TK_LESS, TK_LESSEQUAL, TK_GREATER, TK_GREATEREQUAL,
  TK_COMMA, TK_COLON, TK_SEMICOLON, TK_PERIOD,
  TK_DOTS,          // ...
  TK_OPENROUND, TK_CLOSEROUND,
  TK_OPENBLOC,      // [
  TK_CLOSEBLOC,     // ]
  TK_ASSIGNMENT,    // = and the compound assignments += -= *= /= %= <<= >>=
  TK_PLUS, TK_MINUS, TK_MULTIPLY, TK_DIVIDE, TK_IDENTIFIER,
  TK_ADDRESSOF,     // &
  TK_DEREFERENCE,   // ->
  TK_PERCENT, TK_COMMENT, TK_WHITESPACE,
  // Punctuators of C++ without a counterpart above.
  TK_OPENBRACE, TK_CLOSEBRACE,
  TK_SCOPE,         // ::
  TK_INCREMENT, TK_DECREMENT, TK_QUESTION,
  TK_HASH,          // # and ## of the preprocessor
  TK_SHIFTLEFT, TK_SHIFTRIGHT,
  TK_SPACESHIP,     // <=>
  // One kind per reserved word, in the order of the table (TK_ and the word
  // in capitals; the keyword char is TK_CHARKW, TK_CHAR being a character
  // literal). The symbol of an alternative token has the word's kind: &&
  // TK_AND, || TK_OR, ! TK_NOT, ^ TK_XOR, | TK_BITOR, ~ TK_COMPL, &= TK_AND_EQ,
  // |= TK_OR_EQ, ^= TK_XOR_EQ.
  TK_ALIGNAS, TK_ALIGNOF, TK_AND, TK_AND_EQ, TK_ASM, TK_AUTO, TK_BITAND, TK_BITOR, TK_BOOL, TK_BREAK,
  TK_CASE, TK_CATCH, TK_CHARKW, TK_CHAR16_T, TK_CHAR32_T, TK_CHAR8_T, TK_CLASS, TK_CO_AWAIT, TK_CO_RETURN,
  TK_CO_YIELD, TK_COMPL, TK_CONCEPT, TK_CONST, TK_CONST_CAST, TK_CONSTEVAL, TK_CONSTEXPR, TK_CONSTINIT,
  TK_CONTINUE, TK_DECLTYPE, TK_DEFAULT, TK_DELETE, TK_DO, TK_DOUBLE, TK_DYNAMIC_CAST, TK_ELSE, TK_ENUM,
  TK_EXPLICIT, TK_EXPORT, TK_EXTERN, TK_FALSE, TK_FLOAT, TK_FOR, TK_FRIEND, TK_GOTO, TK_IF, TK_INLINE, TK_INT,
  TK_LONG, TK_MUTABLE, TK_NAMESPACE, TK_NEW, TK_NOEXCEPT, TK_NOT, TK_NOT_EQ, TK_NULLPTR, TK_OPERATOR, TK_OR,
  TK_OR_EQ, TK_PRIVATE, TK_PROTECTED, TK_PUBLIC, TK_REGISTER, TK_REINTERPRET_CAST, TK_REQUIRES, TK_RETURN,
  TK_SHORT, TK_SIGNED, TK_SIZEOF, TK_STATIC, TK_STATIC_ASSERT, TK_STATIC_CAST, TK_STRUCT, TK_SWITCH,
  TK_TEMPLATE, TK_THIS, TK_THREAD_LOCAL, TK_THROW, TK_TRUE, TK_TRY, TK_TYPEDEF, TK_TYPEID, TK_TYPENAME,
  TK_UNION, TK_UNSIGNED, TK_USING, TK_VIRTUAL, TK_VOID, TK_VOLATILE, TK_WCHAR_T, TK_WHILE, TK_XOR, TK_XOR_EQ
};

// The reserved words, sorted, TK_ALIGNAS first.
const std::vector<std::string_view>& KwReservedWords();

enum TKwError { EInvalidChar, EInvalidString, ECharError, ECommentError };

// The message of an error ("Caractère invalide "%s"" takes the character).
std::string KwErrorMessage(int Error, std::string_view Char = {});

struct TKwXToken {
  int Col = 0;  // 1-based, in characters
  int Row = 0;  // 1-based line
  std::string Text;
  TKwTokenType TokenType = TK_EOF;
};

class TKwXParser {
public:
  TKwXParser() = default;

  // Cuts Text into tokens and puts the cursor before the first. An error
  // raises Exception with its message; the tokens before it stay.
  void SetText(std::string_view Text);
  const std::string& Text() const { return FText; }
  void Clear();
  const std::vector<TKwXToken>& Tokens() const { return FTokens; }

  // -1 before the first token.
  int Position() const { return FPosition; }
  // When set, the moves below step over comments and whitespace.
  bool SkipBlanks = false;
  void NextToken();
  void PreviousToken();
  void GoTop() { FPosition = -1; }
  void GoBottom() { FPosition = static_cast<int>(FTokens.size()) - 1; }

  // The current token's; a cursor outside the list reads as end of text.
  int Col() const;
  int Row() const;
  std::string SToken() const;
  TKwTokenType TToken() const;
  bool Eof() const { return TToken() == TK_EOF; }

  // When the token's text is a reserved word, gives it its kind and
  // answers true.
  static bool CheckReserved(TKwXToken& Token);

private:
  void ParseTokens();
  const TKwXToken* Current() const;
  bool IsBlank(int Index) const;

  std::string FText;
  std::vector<TKwXToken> FTokens;
  int FPosition = -1;
};
