// The tokenizer of user C++ code: token tables (kind, row, column, text),
// its four errors, the cursor, and what the procedure writer reads with it.
#include <gtest/gtest.h>

#include <algorithm>

#include "TavVcl/builder/KwXParser.h"
#include "platform/rtl/Exceptions.h"

namespace {

struct Tok {
  TKwTokenType Type;
  int Row, Col;
  std::string Text;
  bool operator==(const Tok&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Tok& t) {
  return os << "{" << t.Type << ", " << t.Row << ", " << t.Col << ", \"" << t.Text << "\"}";
}

// The tokens of Text, whitespace left out.
std::vector<Tok> Tokens(std::string_view Text) {
  TKwXParser p;
  p.SetText(Text);
  std::vector<Tok> out;
  for (const TKwXToken& t : p.Tokens())
    if (t.TokenType != TK_WHITESPACE) out.push_back({t.TokenType, t.Row, t.Col, t.Text});
  return out;
}

std::vector<TKwTokenType> Types(std::string_view Text) {
  std::vector<TKwTokenType> out;
  for (const Tok& t : Tokens(Text)) out.push_back(t.Type);
  return out;
}

TEST(XParser, TokenTable) {
  EXPECT_EQ(Tokens(""), (std::vector<Tok>{{TK_EOF, 1, 1, ""}}));
  EXPECT_EQ(Tokens("x=42;\r\n  // note\r\n\tif (a->b != 0x1F) s += \"d\\\"q\";\n/* two\nlines */ '\\n' ... 1.5e-3f"),
            (std::vector<Tok>{{TK_IDENTIFIER, 1, 1, "x"},    {TK_ASSIGNMENT, 1, 2, "="},
                              {TK_INTEGER, 1, 3, "42"},      {TK_SEMICOLON, 1, 5, ";"},
                              {TK_COMMENT, 2, 3, "// note"}, {TK_IF, 3, 2, "if"},
                              {TK_OPENROUND, 3, 5, "("},     {TK_IDENTIFIER, 3, 6, "a"},
                              {TK_DEREFERENCE, 3, 7, "->"},  {TK_IDENTIFIER, 3, 9, "b"},
                              {TK_NOTEQUAL, 3, 11, "!="},    {TK_HEXINT, 3, 14, "0x1F"},
                              {TK_CLOSEROUND, 3, 18, ")"},   {TK_IDENTIFIER, 3, 20, "s"},
                              {TK_ASSIGNMENT, 3, 22, "+="},  {TK_STRING, 3, 25, "\"d\\\"q\""},
                              {TK_SEMICOLON, 3, 31, ";"},    {TK_COMMENT, 4, 1, "/* two\nlines */"},
                              {TK_CHAR, 5, 10, "'\\n'"},     {TK_DOTS, 5, 15, "..."},
                              {TK_REAL, 5, 19, "1.5e-3f"},   {TK_EOF, 5, 26, ""}}));
  // Columns count characters, not bytes.
  EXPECT_EQ(Tokens("s = \"é\"; n")[4], (Tok{TK_IDENTIFIER, 1, 10, "n"}));
}

TEST(XParser, NumbersOperatorsAndWords) {
  struct Case {
    std::string Text;
    std::vector<TKwTokenType> Types;
  };
  const Case cases[] = {
      {"Total=10", {TK_IDENTIFIER, TK_ASSIGNMENT, TK_INTEGER, TK_EOF}},
      {"1e", {TK_INTEGER, TK_IDENTIFIER, TK_EOF}},  // no exponent without a digit
      {"1.e5", {TK_INTEGER, TK_PERIOD, TK_IDENTIFIER, TK_EOF}},
      {"12.5E+10 .5 1'000'000ULL 0b101 0x", {TK_REAL, TK_REAL, TK_INTEGER, TK_INTEGER, TK_INTEGER, TK_IDENTIFIER, TK_EOF}},
      {"a==b<=c>=d<e>f<=>g", {TK_IDENTIFIER, TK_EQUAL, TK_IDENTIFIER, TK_LESSEQUAL, TK_IDENTIFIER, TK_GREATEREQUAL,
                              TK_IDENTIFIER, TK_LESS, TK_IDENTIFIER, TK_GREATER, TK_IDENTIFIER, TK_SPACESHIP,
                              TK_IDENTIFIER, TK_EOF}},
      {"a<<=1>>2", {TK_IDENTIFIER, TK_ASSIGNMENT, TK_INTEGER, TK_SHIFTRIGHT, TK_INTEGER, TK_EOF}},
      {"std::x[i]++--?:%", {TK_IDENTIFIER, TK_SCOPE, TK_IDENTIFIER, TK_OPENBLOC, TK_IDENTIFIER, TK_CLOSEBLOC,
                            TK_INCREMENT, TK_DECREMENT, TK_QUESTION, TK_COLON, TK_PERCENT, TK_EOF}},
      // Alternative tokens: the symbol and the word share a kind.
      {"&& and || or ! not ^ xor &= and_eq ~ compl | bitor & bitand",
       {TK_AND, TK_AND, TK_OR, TK_OR, TK_NOT, TK_NOT, TK_XOR, TK_XOR, TK_AND_EQ, TK_AND_EQ, TK_COMPL, TK_COMPL,
        TK_BITOR, TK_BITOR, TK_ADDRESSOF, TK_BITAND, TK_EOF}},
      // C++ words are matched with their case.
      {"class Class CLASS char char8_t", {TK_CLASS, TK_IDENTIFIER, TK_IDENTIFIER, TK_CHARKW, TK_CHAR8_T, TK_EOF}},
      {"u8\"x\" L'y' R\"(a\"b)\" uR\"-(x)-\" u8", {TK_STRING, TK_CHAR, TK_STRING, TK_STRING, TK_IDENTIFIER, TK_EOF}},
      {"#include <x.h>\n#\n# define A(p) #p a##b",
       {TK_HASH, TK_IDENTIFIER, TK_LESS, TK_IDENTIFIER, TK_PERIOD, TK_IDENTIFIER, TK_GREATER, TK_HASH, TK_HASH,
        TK_IDENTIFIER, TK_IDENTIFIER, TK_OPENROUND, TK_IDENTIFIER, TK_CLOSEROUND, TK_HASH, TK_IDENTIFIER,
        TK_IDENTIFIER, TK_HASH, TK_IDENTIFIER, TK_EOF}},
      {"{ }", {TK_OPENBRACE, TK_CLOSEBRACE, TK_EOF}},
      {"été_1 = 2", {TK_IDENTIFIER, TK_ASSIGNMENT, TK_INTEGER, TK_EOF}},
  };
  for (const Case& c : cases) EXPECT_EQ(Types(c.Text), c.Types) << c.Text;
}

TEST(XParser, ReservedWordsAreOneSortedTable) {
  const std::vector<std::string_view>& words = KwReservedWords();
  EXPECT_EQ(words.size(), 92u);
  EXPECT_TRUE(std::is_sorted(words.begin(), words.end()));
  // Each word gives its own kind, in the order of the table.
  for (size_t i = 0; i < words.size(); ++i) {
    TKwXToken t{1, 1, std::string(words[i]), TK_IDENTIFIER};
    ASSERT_TRUE(TKwXParser::CheckReserved(t)) << words[i];
    EXPECT_EQ(t.TokenType, TK_ALIGNAS + static_cast<int>(i)) << words[i];
  }
  TKwXToken other{1, 1, "begin", TK_IDENTIFIER};
  EXPECT_FALSE(TKwXParser::CheckReserved(other));
  EXPECT_EQ(other.TokenType, TK_IDENTIFIER);
}

TEST(XParser, RowsCountEveryLineEnd) {
  // CR LF, lone CR, lone LF, a line end inside a block comment and a raw
  // string, and a continued line comment each count one line.
  const std::vector<Tok> t = Tokens("a\r\nb\rc\nd /*\n*/ R\"(\n)\" // x\\\ny\ne");
  EXPECT_EQ(t[1], (Tok{TK_IDENTIFIER, 2, 1, "b"}));
  EXPECT_EQ(t[2], (Tok{TK_IDENTIFIER, 3, 1, "c"}));
  EXPECT_EQ(t[3], (Tok{TK_IDENTIFIER, 4, 1, "d"}));
  EXPECT_EQ(t[6].Type, TK_COMMENT);
  EXPECT_EQ(t[6].Text, "// x\\\ny");
  EXPECT_EQ(t[7], (Tok{TK_IDENTIFIER, 8, 1, "e"}));
}

TEST(XParser, ErrorsRaiseTheirMessageAndKeepTheTokensBefore) {
  struct Case {
    std::string Text, Message;
    size_t TokensBefore;
  };
  const Case cases[] = {
      {"a = $b;", "Caractère invalide \"$\"", 4},
      {"x @", "Caractère invalide \"@\"", 2},
      {"p \\ q", "Caractère invalide \"\\\"", 2},
      {"s = \"open\n\";", "Chaîne incorrecte", 4},
      {"c = '';", "Chaîne incorrecte", 4},
      {"c = 'x", "Chaîne incorrecte", 4},
      {"r = R\"(never closed", "Chaîne incorrecte", 4},
      {"#{", "Définition # incorrecte", 0},
      {"a # ;", "Définition # incorrecte", 2},
      {"a /* open", "Erreur dans les commentaires", 2},
  };
  for (const Case& c : cases) {
    TKwXParser p;
    try {
      p.SetText(c.Text);
      ADD_FAILURE() << c.Text;
    } catch (const Exception& e) {
      EXPECT_EQ(std::string(e.what()), c.Message) << c.Text;
      EXPECT_EQ(p.Tokens().size(), c.TokensBefore) << c.Text;
    }
  }
  EXPECT_EQ(KwErrorMessage(7), "Erreur inconnue");
}

TEST(XParser, CursorWithAndWithoutBlanks) {
  TKwXParser p;
  p.SetText("  /* head */ int f;");
  EXPECT_EQ(p.Position(), -1);
  EXPECT_TRUE(p.Eof());  // before the first token nothing is current
  p.NextToken();
  EXPECT_EQ(p.TToken(), TK_WHITESPACE);
  p.GoTop();
  p.SkipBlanks = true;
  p.NextToken();
  EXPECT_EQ(p.SToken(), "int");
  EXPECT_EQ(p.Col(), 14);
  p.NextToken();
  p.NextToken();
  p.NextToken();
  EXPECT_TRUE(p.Eof());
  p.NextToken();  // at the last token nothing moves
  EXPECT_EQ(p.Position(), static_cast<int>(p.Tokens().size()) - 1);
  p.PreviousToken();
  EXPECT_EQ(p.SToken(), ";");
  p.GoTop();
  p.NextToken();
  p.PreviousToken();  // only blanks before: stays on "int"
  EXPECT_EQ(p.SToken(), "int");
  p.GoBottom();
  EXPECT_TRUE(p.Eof());
  p.SetText("x");  // a new text replaces the old tokens
  EXPECT_EQ(p.Tokens().size(), 2u);
  EXPECT_EQ(p.Position(), -1);
}

// What the procedure writer reads: the parameter names of a function's head
// and the brace that opens its body, past lambdas and default arguments.
TEST(XParser, FindsTheBodyAndTheParameterNames) {
  TKwXParser p;
  p.SkipBlanks = true;
  p.SetText(
      "void TFRMart::BTNokClick(TObject* Sender, const std::vector<int>& Rows,\n"
      "                         std::function<void(int)> Done = [](int) {}, int (*Cb)(char) = nullptr)\n"
      "{ // body\n  Done(1);\n}");
  std::vector<std::string> names;
  int depth = 0, bodyRow = 0, bodyCol = 0;
  std::string last;
  for (p.NextToken(); !p.Eof(); p.NextToken()) {
    const TKwTokenType t = p.TToken();
    if (t == TK_OPENBRACE && depth == 0) {
      bodyRow = p.Row();
      bodyCol = p.Col();
      break;
    }
    if (t == TK_OPENROUND || t == TK_OPENBLOC || t == TK_OPENBRACE || t == TK_LESS) ++depth;
    if ((t == TK_COMMA && depth == 1) || (t == TK_CLOSEROUND && depth == 1) || (t == TK_ASSIGNMENT && depth == 1)) {
      if (!last.empty()) names.push_back(last);
      last.clear();
    }
    if (t == TK_CLOSEROUND || t == TK_CLOSEBLOC || t == TK_CLOSEBRACE || t == TK_GREATER) --depth;
    if (t == TK_IDENTIFIER && depth == 1) last = p.SToken();
    if (t == TK_ASSIGNMENT && depth == 1) last.clear();
    // A name inside "(*Cb)" stands one level deeper.
    if (t == TK_IDENTIFIER && depth == 2) {
      p.PreviousToken();
      const bool pointer = p.TToken() == TK_MULTIPLY;
      p.NextToken();
      if (pointer) last = p.SToken();
    }
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Sender", "Rows", "Done", "Cb"}));
  EXPECT_EQ(bodyRow, 3);
  EXPECT_EQ(bodyCol, 1);
}

}  // namespace
