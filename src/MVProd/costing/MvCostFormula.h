// The costing formula language. A formula is a text of statements
// separated by ";", each an assignment ("target:=expression") or an
// expression; references to a costing's values ("[RSG|i.RUB|r]",
// "[RSG_P|i.RUB|r]", "[RSG|i.MDV|v]", "[QTE]", "[CHF_ID]", "[PRT.column]"
// and scratch names assigned earlier) are read from a value list of
// "reference=value" lines, and the four costing functions TABLEAU, LISTE,
// GETARTICLE and ROUNDSUP are rewritten before the statement runs. Each
// statement is translated and substituted just before it runs, so that a
// name assigned by an earlier statement is read by the later ones; the
// expression is then checked against the formula grammar (MvFormulaSql.h)
// and evaluated by the database server as "SELECT expression". The names
// list turns references into the readable names users see and type.
//
// Boxes and viewers go through CostingUi(), which tests replace.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "TavVcl/foundation/KwSqlText.h"

class TForm;
class TStrings;

// The dialogs the costing routines show: a text in the viewer (ShowMemoText),
// a dialog shown modally (its modal result), a registered form opened with
// a parameter text (OpenForm).
struct TCostingUi {
  std::function<void(const std::string& Caption, const std::string& Text)> ShowText;
  std::function<int(TForm& Dialog)> ShowModal;
  std::function<void(const std::string& Name, const std::string& Params)> OpenForm;
};
TCostingUi& CostingUi();

// Evaluates Formula with Values (changed by its assignments); Result is
// the result of its last plain expression (empty when it has none, the
// error text after a failure). Names serve the trace only, written to
// TraceFile when it is not empty.
void EvaluateFormula(const std::string& Formula, TStrings& Values, const TStrings& Names, std::string& Result,
                     const std::string& TraceFile);

// The four costing functions of Formula rewritten with Values, in the
// order TABLEAU, LISTE, GETARTICLE, ROUNDSUP.
std::string TranslateFormulaFunctions(const std::string& Formula, const TStrings& Values);

// Formula with its references replaced by their values, statement by
// statement, the text up to each ":=" untouched and the separators kept.
// A value goes in quoted (its quotes doubled) between quotes, elsewhere
// as it stands; the evaluation refuses a statement where a value that is
// no number lands outside quotes.
std::string SubstituteValues(const std::string& Formula, const TStrings& Values);
// Text (one statement) substituted into Out; false when a value that is
// no number went in outside quotes.
bool SubstituteNumbers(const std::string& Text, const TStrings& Values, std::string& Out);

// One expression evaluated by the server: Answer gets "RET=OK" and
// "RESULT=value", or "RET=NO" and "RESULT=Erreur sur formule <expression>"
// (an expression outside the grammar is not sent). Trace lines " = expr"
// or " ERREUR! " go to TraceFile.
void EvalExpression(const std::string& Expression, TStrings& Answer, const std::string& TraceFile = "");
// "SELECT expression" for Engine, or false with the grammar's error.
bool FormulaSelectSql(const std::string& Expression, TKwDbEngine Engine, TSqlText& Sql, std::string& Error);

// The cell of rubric table TableId for the keys Value1 and Value2 compared
// by their modes ("SUP", "INF" or equality); empty, after the error box,
// when there is none.
std::string TableLookup(int64_t TableId, const std::string& Value1, const std::string& Mode1,
                        const std::string& Value2, const std::string& Mode2);
// The same for a one-key list.
std::string ListLookup(int64_t TableId, const std::string& Value, const std::string& Mode);
// The key condition of a lookup ("AND ..."), for Engine: Key 1 or 2, the
// key rubric's type ("F", "E", other), the value and its mode; empty for a
// numeric key whose value is no number, which then matches no key.
TSqlText LookupKeyCondition(int Key, const std::string& Type, const std::string& Value, const std::string& Mode,
                            TKwDbEngine Engine, bool& Valid);

// Column Field of the article ArticleCode, from TBLarticle ("ART_"),
// TBLarticle_p ("ARZ_") or the partner's ARTICLES then ARTICLES_P; empty
// when no article matches. A field found in none aborts.
std::string GetArticleField(const std::string& ArticleCode, const std::string& Field);

// ROUNDSUP(Expression, Digits) as a ROUND the server evaluates: the
// smallest number of Digits decimals not below the expression's value.
std::string RoundUpExpr(const std::string& Expression, const std::string& Digits);

// The names list of model ModelId: quantity and id, the work-centre
// rubrics, the model's rubrics and its variables ("[name]=reference").
void BuildReferenceNames(TStrings& Names, int64_t ModelId);
std::string FormulaNamesToRefs(const std::string& Formula, const TStrings& Names);
std::string FormulaRefsToNames(const std::string& Formula, const TStrings& Names);
