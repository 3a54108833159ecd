// Expressions of report texts and display formats: the display format
// table of the text object dialog, the operators with their precedence,
// the functions, data fields and variables an expression reads, the
// errors it reports, and the cutting of a text at its "[...]" parts.
#include <gtest/gtest.h>

#include <map>

#include "platform/report/ReportExpr.h"
#include "platform/report/ReportFormat.h"
#include "platform/report/ReportModel.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

namespace reportexpr {

std::string Formatted(const Variant& Value, TfrxFormatKind Kind, const std::string& Str, const std::string& Separator) {
  TfrxFormat f;
  f.Kind = Kind;
  f.FormatStr = Str;
  f.DecimalSeparator = Separator;
  return frxFormatValue(Value, f);
}

TEST(ReportFormat, TheTextObjectDialogsFormatTable) {
  const TDateTime when = EncodeDateTime(2007, 2, 28, 14, 35, 0, 0);  // a Wednesday
  struct Case {
    TfrxFormatKind Kind;
    const char* Format;
    const char* Separator;
    Variant Value;
    const char* Expected;
  } cases[] = {
      {fkNumeric, "%g", ".", 1234.5, "1234.5"},
      {fkNumeric, "%2.2f", ".", 1234.5, "1234.50"},
      {fkNumeric, "%2.2n", ".", 1234.5, "1 234.50"},
      {fkNumeric, "%2.2m", ".", 1234.5, "1 234.50 €"},
      {fkNumeric, "%2.2f", ",", 1234.5, "1234,50"},
      {fkNumeric, "%2.2n", ",", 1234.5, "1 234,50"},
      {fkNumeric, "%2.2n", ",", -1234.5, "-1 234,50"},
      {fkNumeric, "%d", ".", 1234.5, "1234"},
      {fkNumeric, "#,##0.00", ",", 1234.5, "1 234,50"},
      {fkNumeric, "%2.2f", ".", "12.5", "12.50"},       // a number held as text
      {fkNumeric, "%2.2f", ".", "12,5", "12.50"},
      {fkNumeric, "%2.2f", ".", "n/c", "n/c"},          // no number: shown as it is
      {fkNumeric, "", ".", 2.5, "2.5"},
      {fkDateTime, "dd/mm/yy", ".", Variant::FromDate(when), "28/02/07"},
      {fkDateTime, "dd/mm/yyyy", ".", Variant::FromDate(when), "28/02/2007"},
      {fkDateTime, "dd mmm yyyy", ".", Variant::FromDate(when), "28 fev 2007"},
      {fkDateTime, "dd mmmm yyyy", ".", Variant::FromDate(when), "28 février 2007"},
      {fkDateTime, "dddd dd mmmm yyyy", ".", Variant::FromDate(when), "mercredi 28 février 2007"},
      {fkDateTime, "hh\"h\"nn", ".", Variant::FromDate(when), "14h35"},
      {fkDateTime, "hh:nn", ".", Variant::FromDate(when), "14:35"},
      {fkDateTime, "dd mmmm yyyy", ".", "15/08/2023", "15 août 2023"},
      {fkDateTime, "dd/mm/yyyy", ".", 0.0, ""},  // the empty date
      {fkBoolean, "Oui,Non", ".", true, "Oui"},
      {fkBoolean, "Oui,Non", ".", false, "Non"},
      {fkBoolean, "O,N", ".", false, "N"},
      {fkBoolean, "Yes,No", ".", true, "Yes"},
      {fkBoolean, "Y,N", ".", 1, "Y"},
      {fkBoolean, " ,X", ".", true, " "},
      {fkBoolean, " ,X", ".", false, "X"},
      {fkBoolean, "0,1", ".", false, "1"},
      {fkText, "", ".", 1234.5, "1234.5"},
      {fkText, "", ".", "abc", "abc"},
      // An empty field shows nothing, whatever the format.
      {fkNumeric, "%2.2n", ".", Null(), ""},
      {fkDateTime, "dd mmmm yyyy", ".", Null(), ""},
      {fkBoolean, "Oui,Non", ".", Null(), ""},
      {fkText, "", ".", Variant(), ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Formatted(c.Value, c.Kind, c.Format, c.Separator), c.Expected)
        << c.Format << " of " << VarToStr(c.Value);
  EXPECT_TRUE(frxIsZero(0));
  EXPECT_TRUE(frxIsZero("0.00"));
  EXPECT_FALSE(frxIsZero(Null()));
  EXPECT_FALSE(frxIsZero("abc"));
}

// Fields, variables and functions from tables.
class TTableContext : public TfrxExprContext {
public:
  std::map<std::string, Variant> Fields;  // "D.F"
  std::map<std::string, Variant> Variables;
  std::vector<std::string> Asked;
  Variant FieldValue(const std::string& DataSet, const std::string& Field) override {
    auto it = Fields.find(DataSet + "." + Field);
    if (it == Fields.end()) throw EDatabaseError("Champ " + Field + " non trouvé!");
    return it->second;
  }
  bool Variable(const std::string& Name, Variant& Value) override {
    auto it = Variables.find(UpperCase(Name));
    if (it == Variables.end()) return false;
    Value = it->second;
    return true;
  }
  bool Function(const std::string& UpperName, std::vector<Variant>& Args, Variant& Result) override {
    Asked.push_back(UpperName);
    if (UpperName != "DOUBLE") return false;
    Result = Args.at(0) * Variant(2);
    return true;
  }
  Variant AggregateValue(const TfrxAggregateCall& Call) override { return Call.Text; }
};

std::string Eval(TfrxExprContext& Context, const std::string& Text) {
  return VarToStr(TfrxExpression::Compile(Text)->Evaluate(Context));
}

TEST(ReportExpr, OperatorsFunctionsFieldsAndVariables) {
  TTableContext ctx;
  ctx.Fields["Orders.Amount"] = 12.5;
  ctx.Fields["Orders.Qty"] = 3;
  ctx.Fields["Orders.Client name"] = "Dupont";
  ctx.Fields["Orders.Note"] = Null();
  ctx.Variables["VCLIENT"] = "ACME";
  ctx.Variables["PAGE#"] = 2;
  ctx.Variables["TOTALPAGES#"] = 5;
  struct Case {
    const char* Text;
    const char* Expected;
  } cases[] = {
      {"1 + 2 * 3", "7"},
      {"(1 + 2) * 3", "9"},
      {"7 div 2", "3"},
      {"7 mod 2", "1"},
      {"7 / 2", "3.5"},
      {"-2 + 5", "3"},
      {"not (1 > 2)", "True"},
      {"1 < 2", "True"},
      {"(1 < 2) and (3 >= 4)", "False"},
      {"(1 < 2) or (3 >= 4)", "True"},
      {"'a' + 'b'", "ab"},
      {"'l''article'", "l'article"},
      {"<Orders.\"Amount\"> * <Orders.\"Qty\">", "37.5"},
      {"<Orders.\"Client name\">", "Dupont"},
      {"<Orders.Qty> + 1", "4"},
      {"Orders.\"Qty\"", "3"},
      {"<Orders.\"Amount\"> > 10", "True"},
      {"<vClient>", "ACME"},
      {"vClient + ' SA'", "ACME SA"},
      {"'Page ' + IntToStr(Page#) + ' / ' + IntToStr(TotalPages#)", "Page 2 / 5"},
      {"IIF(<Orders.\"Qty\"> > 2, 'beaucoup', 'peu')", "beaucoup"},
      {"IIF(<Orders.\"Qty\"> > 5, 1 / 0, 'peu')", "peu"},  // only the branch returned is computed
      {"UpperCase('été')", "ÉTÉ"},
      {"LowerCase('ABC')", "abc"},
      {"Trim('  x  ')", "x"},
      {"Length('février')", "7"},
      {"Copy('février', 2, 3)", "évr"},
      {"Pos('v', 'février')", "3"},
      {"FormatFloat('0.000', 2.5)", "2.500"},
      {"FloatToStr(2.5)", "2.5"},
      {"StrToInt('42') + 1", "43"},
      {"StrToFloat('2.5') * 2", "5"},
      {"Round(2.5)", "2"},
      {"Round(3.5)", "4"},
      {"Trunc(-2.7)", "-2"},
      {"Abs(-3)", "3"},
      {"Frac(2.25)", "0.25"},
      {"Sqrt(16)", "4"},
      {"Double(21)", "42"},  // asked of the context
      {"<Orders.\"Note\">", ""},
      {"<Orders.\"Note\"> + 1", ""},  // Null stays Null
      {"SUM(<Orders.\"Amount\">, MasterData1, 3)", "SUM(<Orders.\"Amount\">, MasterData1, 3)"},
      {"COUNT(MasterData1)", "COUNT(MasterData1)"},
      {"MAX (<Orders.\"Amount\">,MasterData1)", "MAX (<Orders.\"Amount\">,MasterData1)"},
  };
  for (const Case& c : cases) {
    try {
      EXPECT_EQ(Eval(ctx, c.Text), c.Expected) << c.Text;
    } catch (const Exception& e) {
      ADD_FAILURE() << c.Text << ": " << e.Message();
    }
  }
  EXPECT_EQ(ctx.Asked, std::vector<std::string>{"DOUBLE"});

  auto e = TfrxExpression::Compile("SUM(<D.\"F\">, Band1, 3) + COUNT(Band2) + <vClient>");
  ASSERT_EQ(e->Aggregates().size(), 2u);
  EXPECT_EQ(e->Aggregates()[0]->Kind, agSum);
  EXPECT_EQ(e->Aggregates()[0]->BandName, "Band1");
  EXPECT_EQ(e->Aggregates()[0]->Flags, 3);
  EXPECT_EQ(e->Aggregates()[1]->Kind, agCount);
  EXPECT_EQ(e->Aggregates()[1]->Expression, nullptr);
  EXPECT_TRUE(e->Reads("VCLIENT"));
  EXPECT_FALSE(e->Reads("PAGE#"));
}

TEST(ReportExpr, ErrorsSayWhatAndWhere) {
  TTableContext ctx;
  ctx.Fields["D.Zero"] = 0;
  struct Case {
    const char* Text;
    const char* Message;
  } syntax[] = {
      {"1 +", "Erreur de syntaxe à la position 4 : expression attendue"},
      {"(1 + 2", "Erreur de syntaxe à la position 7 : ')' attendu au lieu de fin de l'expression"},
      {"'abc", "Erreur de syntaxe à la position 1 : texte non terminé"},
      {"1 2", "Erreur de syntaxe à la position 3 : 2 inattendu"},
      {"a ; b", "Erreur de syntaxe à la position 3 : caractère inattendu ';'"},
      {"IIF(1, 2)", "IIF attend 3 arguments (condition, valeur si vrai, valeur si faux)"},
      {"SUM(<D.\"F\">, 'x')", "Erreur de syntaxe à la position 14 : nom de bande attendu au lieu de 'x'"},
  };
  for (const Case& c : syntax) {
    try {
      TfrxExpression::Compile(c.Text);
      ADD_FAILURE() << c.Text << " compiled";
    } catch (const EfrxExpressionError& e) {
      EXPECT_EQ(e.Message(), c.Message) << c.Text;
    }
  }
  Case run[] = {
      {"Inconnu + 1", "Identificateur inconnu : Inconnu"},
      {"Machin(1)", "Fonction inconnue : Machin"},
      {"Copy('a')", "Copy : nombre d'arguments incorrect (1)"},
      {"StrToInt('x')", "'x' n'est pas un nombre entier correct"},
  };
  for (const Case& c : run) {
    try {
      Eval(ctx, c.Text);
      ADD_FAILURE() << c.Text << " evaluated";
    } catch (const EfrxExpressionError& e) {
      EXPECT_EQ(e.Message(), c.Message) << c.Text;
    }
  }
  EXPECT_THROW(Eval(ctx, "1 / <D.\"Zero\">"), EZeroDivide);
  EXPECT_THROW(Eval(ctx, "<D.\"Missing\">"), EDatabaseError);
}

TEST(ReportExpr, TextsCutAtTheirExpressions) {
  auto cut = [](std::string_view text, std::string_view delimiters = "[,]") {
    std::string out;
    for (const TfrxTextPart& p : frxSplitExpressions(text, delimiters)) out += (p.Expression ? "{" : "(") + p.Text + (p.Expression ? "}" : ")");
    return out;
  };
  EXPECT_EQ(cut("Page [Page#] / [TotalPages#]"), "(Page ){Page#}( / ){TotalPages#}");
  EXPECT_EQ(cut("[SUM(<D.\"F\">,MasterData1,3)]"), "{SUM(<D.\"F\">,MasterData1,3)}");
  EXPECT_EQ(cut("[IIF(<D.\"F\"> > 0, '[ok]', ']')] fin"), "{IIF(<D.\"F\"> > 0, '[ok]', ']')}( fin)");
  EXPECT_EQ(cut("[a[1]b]"), "{a[1]b}");
  EXPECT_EQ(cut("prix [non fermé"), "(prix [non fermé)");
  EXPECT_EQ(cut("sans expression"), "(sans expression)");
  EXPECT_EQ(cut(""), "");
  EXPECT_EQ(cut("<%x%> et [y]", "<%,%>"), "{x}( et [y])");
}

}  // namespace reportexpr
