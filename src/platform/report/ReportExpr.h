// Expressions inside report texts: a text object's "[expr]" parts, group
// conditions, data-band filters and highlight conditions. The language is
// the report script's: numbers, 'texts' ('' for a quote), True and False;
// data fields <DataSet."Field"> (also DataSet."Field" alone, as group
// conditions write them); variables <Name> or Name; the operators with
// their precedence, lowest first: = <> < > <= >=; + - or xor; * / div mod
// and shl shr; then not and the signs; parentheses; functions (IIF
// evaluates only the branch it returns, the text and number functions of
// frxBuiltinFunctions); the aggregates SUM, MIN, MAX, AVG (expression,
// band, flags) and COUNT (band, flags), which the prepare engine feeds.
// What the expression reads (fields, variables, functions it does not
// know, aggregate values) it asks of an evaluation context.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Variants.h"

// A text that is no expression, a name nothing answers, a function given
// the wrong arguments. The message is French and says what and where.
TAV_DECLARE_EXCEPTION(EfrxExpressionError, Exception)

struct TfrxExprNode;

enum TfrxAggregateKind { agSum, agMin, agMax, agAvg, agCount };
// Aggregate flags: rows of bands that do not show count too; the value
// runs over the whole report instead of starting again after the band that
// shows it.
inline constexpr int frxAggCountInvisible = 1;
inline constexpr int frxAggRunning = 2;

// One aggregate call of an expression, as written.
struct TfrxAggregateCall {
  TfrxAggregateKind Kind = agSum;
  // The expression summed (none for COUNT).
  const TfrxExprNode* Expression = nullptr;
  // The data band named (empty: the band the engine chooses).
  std::string BandName;
  int Flags = 0;
  // The call's text, as in the expression.
  std::string Text;
};

// What an expression reads while it is evaluated.
class TfrxExprContext {
public:
  virtual ~TfrxExprContext() = default;
  virtual Variant FieldValue(const std::string& DataSet, const std::string& Field) = 0;
  // A variable, a system variable or an object's value named alone or in
  // "<...>"; false when there is none of that name.
  virtual bool Variable(const std::string& Name, Variant& Value) = 0;
  // A function the evaluator does not know (UpperName in upper case);
  // false when there is none.
  virtual bool Function(const std::string& UpperName, std::vector<Variant>& Args, Variant& Result) = 0;
  virtual Variant AggregateValue(const TfrxAggregateCall& Call) = 0;
};

// A compiled expression; evaluation does not change it, so one compiled
// text serves every object that holds it.
class TfrxExpression {
public:
  // EfrxExpressionError "Erreur de syntaxe à la position 5 : ')' attendu".
  static std::shared_ptr<const TfrxExpression> Compile(std::string_view Text);
  ~TfrxExpression();
  TfrxExpression(const TfrxExpression&) = delete;
  TfrxExpression& operator=(const TfrxExpression&) = delete;

  const std::string& Text() const { return FText; }
  // EfrxExpressionError for a name or function nothing answers; the
  // run-time library's errors (EZeroDivide ...) as they are raised.
  Variant Evaluate(TfrxExprContext& Context) const;
  // Evaluates Node of this expression (an aggregate's summed expression).
  static Variant EvaluateNode(const TfrxExprNode& Node, TfrxExprContext& Context);
  // The aggregate calls, in the order they are written.
  const std::vector<const TfrxAggregateCall*>& Aggregates() const { return FAggregates; }
  // True when the expression names one of these variables (upper case).
  bool Reads(std::string_view UpperName) const;

private:
  TfrxExpression() = default;
  friend struct TfrxExprParser;
  std::string FText;
  std::unique_ptr<TfrxExprNode> FRoot;
  std::vector<const TfrxAggregateCall*> FAggregates;
  std::vector<std::string> FNames;  // upper case
};

// A text cut at its expressions: literal parts and the texts between the
// delimiters (by ExpressionDelimiters: "[,]", the opening and the closing
// text separated by a comma). Brackets nest, and quoted texts inside an
// expression hide them; an opening delimiter never closed is literal.
struct TfrxTextPart {
  bool Expression = false;
  std::string Text;
};
std::vector<TfrxTextPart> frxSplitExpressions(std::string_view Text, std::string_view Delimiters = "[,]");

// The functions the evaluator answers itself, upper case.
const std::vector<std::string>& frxBuiltinFunctions();
