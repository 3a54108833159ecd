#include <gtest/gtest.h>

#include "TavVcl/expression/KwXPress.h"

namespace {

// The chain as one line: each token as kind:text, literals with their type.
std::string Chain(const std::string& text) {
  TKwTokenizer t;
  t.SetText(text);
  std::string out;
  while (!t.Eof()) {
    const TTokenItem& tok = t.Token();
    if (!out.empty()) out += ' ';
    out += std::to_string(tok.Kind) + ":" + tok.Text;
    if (tok.Kind == opImmediat) out += ":" + tok.Value.Type->Name;
    t.NextToken();
  }
  return out;
}

std::string ErrorOf(const std::string& text) {
  TKwTokenizer t;
  try {
    t.SetText(text);
  } catch (const EKwXPressError& e) {
    return e.Message();
  }
  return "(no error)";
}

TEST(Tokenizer, TokensOfTexts) {
  struct Case {
    const char* Text;
    const char* Chain;
  } cases[] = {
      {"", ""},
      {"  // only a comment", ""},
      {"(*)", ""},
      {"{ { } x", "1:x"},
      {"(* a *) 1 (**) 2", "2:1:Integer 2:2:Integer"},
      {"12abc", "2:12:Integer 1:abc"},
      {"2147483647 2147483648", "2:2147483647:Integer 2:2147483648:Int64"},
      {"-2147483648", "27:- 2:2147483648:Int64"},
      {"1e3 1.0 1.5E+2 2e-1", "2:1e3:Extended 2:1.0:Extended 2:1.5E+2:Extended 2:2e-1:Extended"},
      {"99999999999999999999", "2:99999999999999999999:Extended"},
      {"$7FFFFFFF $FFFFFFFF $ff", "2:$7FFFFFFF:Integer 2:$FFFFFFFF:Int64 2:$ff:Integer"},
      {"1..5", "2:1:Integer 14:.. 2:5:Integer"},
      {"'it''s' 'a'#13#10'b'", "2:it's:String 2:a\r\nb:String"},
      {"#65#$42 #321 ''", "2:AB:String 2:A:String 2::String"},
      {"#233", "2:\xC3\xA9:String"},
      {"'été'", "2:été:String"},
      {"TRUE false Null", "2:TRUE:Boolean 2:false:Boolean 2:Null:Variant"},
      {"Begin while Procedure function", "13:Begin 1:while 12:Procedure 11:function"},
      {"not DIV mod And shl SHR as Or xor is in", "16:not 20:DIV 21:mod 22:And 23:shl 24:SHR 25:as 28:Or 29:xor 36:is 37:in"},
      {"a+b-c*d/e", "1:a 26:+ 1:b 27:- 1:c 18:* 1:d 19:/ 1:e"},
      {"< <= <> > >= = =<", "30:< 34:<= 33:<> 35:> 31:>= 32:= 32:= 30:<"},
      {"( ) , . : ; @ [ ] ^ := ..", "14:( 14:) 14:, 14:. 14:: 14:; 17:@ 14:[ 14:] 14:^ 14::= 14:.."},
      {"x_1 _y", "1:x_1 1:_y"},
      {"a\x1A b", "1:a"},
  };
  for (const Case& c : cases) EXPECT_EQ(Chain(c.Text), c.Chain) << c.Text;
}

TEST(Tokenizer, LiteralValues) {
  TKwTokenizer t;
  t.SetText("$FFFFFFFF 2147483648 1e3 $FFFFFFFFFFFFFFFF TRUE");
  EXPECT_EQ(t.Token().Value.VInt64, 4294967295LL);
  t.NextToken();
  EXPECT_EQ(t.Token().Value.VInt64, 2147483648LL);
  t.NextToken();
  EXPECT_EQ(t.Token().Value.VExtended, 1000.0L);
  t.NextToken();
  EXPECT_EQ(t.Token().Value.Type, FIntegerType);  // all 64 bits set: -1
  EXPECT_EQ(t.Token().Value.VInteger, -1);
  t.NextToken();
  EXPECT_TRUE(t.Token().Value.VBoolean);
}

TEST(Tokenizer, LexicalErrors) {
  struct Case {
    const char* Text;
    const char* Message;
  } cases[] = {
      {"{ open", "'}' attendu(e)"},
      {"(* open", "'*)' attendu(e)"},
      {"(* *", "'*)' attendu(e)"},
      {"1.", "erreur de syntaxe dans le nombre réel"},
      {"1.x", "erreur de syntaxe dans le nombre réel"},
      {"1e+", "erreur de syntaxe dans le nombre réel"},
      {"$G", "caractère hexadécimal attendu mais G trouvé"},
      {"$é", "caractère hexadécimal attendu mais é trouvé"},
      {"a \xE9 b", "caractère incorrecte : '\xE9' ($E9)"},
      {"a €", "caractère incorrecte : '€' ($20AC)"},
      {"#x", "caractère décimal attendu mais x trouvé"},
      {"#$", "caractère hexadécimal attendu mais  trouvé"},
      {"$10000000000000000", "l'expression constante dépasse les limites de sous-étendue : '$10000000000000000'"},
      {"1e99999", "l'expression constante dépasse les limites de sous-étendue : '1e99999'"},
      {"#99999999999", "l'expression constante dépasse les limites de sous-étendue : '99999999999'"},
      {"'abc", "la constante chaîne dépasse la ligne"},
      {"'ab\ncd'", "la constante chaîne dépasse la ligne"},
      {"a é", "caractère incorrecte : 'é' ($E9)"},
      {"a ? b", "caractère incorrecte : '?' ($3F)"},
      {"\"x\"", "caractère incorrecte : '\"' ($22)"},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.Text), c.Message) << c.Text;
}

TEST(Tokenizer, LineNumbers) {
  // A token carries the line on which the next token starts.
  TKwTokenizer t;
  t.SetText("a\r\nb\n\n{x\r}c // note\r\nd");
  std::vector<int> lines;
  for (; !t.Eof(); t.NextToken()) lines.push_back(t.Token().Line);
  EXPECT_EQ(lines, (std::vector<int>{2, 5, 6, 6}));
  EXPECT_EQ(t.Token().Line, 6);  // end token
}

TEST(Tokenizer, WalkingTheChain) {
  TKwTokenizer t;
  t.SetText("");
  EXPECT_TRUE(t.Eof());
  EXPECT_EQ(t.Token().Kind, opUndef);

  t.SetText("a b");
  EXPECT_EQ(t.Token().Text, "a");
  t.PreviousToken();  // back to the head sentinel
  EXPECT_TRUE(t.Eof());
  t.PreviousToken();
  EXPECT_EQ(t.CurrentToken(), t.Head());
  t.NextToken();
  t.NextToken();
  t.NextToken();
  EXPECT_TRUE(t.Eof());
  t.NextToken();  // stays on the end token
  EXPECT_TRUE(t.Eof());
  EXPECT_EQ(t.Token().Kind, opUndef);
  t.Rewind();
  EXPECT_EQ(t.Token().Text, "a");
  EXPECT_EQ(t.Text(), "a b");
}

TEST(Tokenizer, ErrorKeepsTokensMadeSoFar) {
  TKwTokenizer t;
  EXPECT_THROW(t.SetText("a b 'c"), EKwXPressError);
  int count = 0;
  for (TTokenItem* i = t.Head()->Next; i; i = i->Next) {
    EXPECT_FALSE(i->EndMarker);
    count++;
  }
  EXPECT_EQ(count, 3);
}

TEST(Tokenizer, KeywordList) {
  TKwTokenizer t;
  EXPECT_EQ(t.Keywords().Count(), 56);
  EXPECT_GE(t.Keywords().IndexOf("begin"), 0);
  EXPECT_EQ(t.Keywords().IndexOf("WHILE"), -1);
  EXPECT_EQ(FStringType->Name, "String");
  EXPECT_EQ(FExtendedType->Name, "Extended");
}

}  // namespace
