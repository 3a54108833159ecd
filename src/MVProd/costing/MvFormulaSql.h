// The checked expression grammar of the costing formulas. A statement of
// a formula, once its references are replaced by values, is an SQL
// expression that the database server evaluates; before it is sent it is
// read against this grammar and written again for the session's engine:
// numbers, quoted texts, the arithmetic, comparison and logical operators,
// parentheses, IS [NOT] NULL, [NOT] LIKE, [NOT] IN (...), CASE ... END and
// the functions of the formula assistant (ABS, CEILING, EXP, ISNULL or
// IFNULL, LOG, MOD, PI, RAND, ROUND, POW or POWER, SIGN, SIN, SQRT, TAN,
// TRUNCATE), named in the engine's form. Anything else (a column or table
// name, a sub-query, a comment, a second statement, a variable) is
// refused, so that only the expression the formula states reaches the
// server. Texts go out through the engine's literal quoting and numbers
// through SqlNumberText.
#pragma once

#include <string>
#include <string_view>

#include "TavVcl/foundation/KwSqlText.h"

// Expression written for Engine in Sql; false, with Error saying what and
// where (a position from 1), when the text is no expression of the
// grammar.
bool FormulaExpressionSql(std::string_view Expression, TKwDbEngine Engine, TSqlText& Sql, std::string& Error);

// True when Value reads as a number of the formulas: an optional sign,
// digits with at most one "." among them, and an optional exponent.
bool IsFormulaNumber(std::string_view Value);
