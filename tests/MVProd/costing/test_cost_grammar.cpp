// The formulas' expression grammar and the substitution of values, without
// a database: what each engine receives, what is refused, and how values
// enter a statement.
#include <gtest/gtest.h>

#include <string>

#include "MVProd/costing/MvCostFormula.h"
#include "MVProd/costing/MvCostRecords.h"
#include "MVProd/costing/MvFormulaSql.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

namespace {

std::string GrammarSql(const std::string& Expression, TKwDbEngine Engine) {
  TSqlText sql;
  std::string error;
  if (!FormulaExpressionSql(Expression, Engine, sql, error)) return "refusé: " + error;
  return sql.Str();
}

TEST(FormulaGrammar, ExpressionsAreWrittenInEachEnginesForm) {
  struct TCase {
    const char* Formula;
    const char* MySql;
    const char* SqlServer;
  };
  const TCase cases[] = {
      {"1.25*2 + 3", "1.25*2+3", "1.25*2+3"},
      {"POW(2,3)+power(2,1)", "POW(2,3)+POW(2,1)", "POWER(2,3)+POWER(2,1)"},
      {"ISNULL(NULL,1)+IFNULL(NULL,2)", "IFNULL(NULL,1)+IFNULL(NULL,2)", "ISNULL(NULL,1)+ISNULL(NULL,2)"},
      {"isnull(NULL)", "ISNULL(NULL)", "CASE WHEN NULL IS NULL THEN 1 ELSE 0 END"},
      {"TRUNCATE(1.29,1)", "TRUNCATE(1.29,1)", "ROUND(1.29,1,1)"},
      {"MOD(7,3)", "MOD(7,3)", "((7)%(3))"},
      {"LOG(2,8)", "LOG(2,8)", "LOG(8,2)"},
      {"\"l'abc\"", "'l''abc'", "N'l''abc'"},
      {"'a''b'", "'a''b'", "N'a''b'"},
      {"\"a\"\"b\"", "'a\\\"b'", "N'a\"b'"},
      {"CASE WHEN 1<2 THEN 1 ELSE 0 END", "CASE WHEN 1<2 THEN 1 ELSE 0 END", "CASE WHEN 1<2 THEN 1 ELSE 0 END"},
      {"case 3 when 3 then 'x' end", "CASE 3 WHEN 3 THEN 'x' END", "CASE 3 WHEN 3 THEN N'x' END"},
      {"1- -1", "1- -1", "1- -1"},
      {"1--1", "1- -1", "1- -1"},
      {"-(2)*.5", "-(2)*0.5", "-(2)*0.5"},
      {"1 <> 2 AND NOT 3 >= 4 OR 5 != 6", "1<>2 AND NOT 3>=4 OR 5<>6", "1<>2 AND NOT 3>=4 OR 5<>6"},
      {"'a' LIKE 'a%' AND 2 NOT IN (1, 3) AND NULL IS NOT NULL", "'a' LIKE 'a%' AND 2 NOT IN (1,3) AND NULL IS NOT NULL",
       "N'a' LIKE N'a%' AND 2 NOT IN (1,3) AND NULL IS NOT NULL"},
      {"ROUND(1.0625+POW(10,-2),2)", "ROUND(1.0625+POW(10,-2),2)", "ROUND(1.0625+POWER(10,-2),2)"},
      {"1.5E3+PI()", "1.5E3+PI()", "1.5E3+PI()"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(GrammarSql(c.Formula, deMySql), c.MySql) << c.Formula;
    EXPECT_EQ(GrammarSql(c.Formula, deSqlServer), c.SqlServer) << c.Formula;
  }
  TSqlText select;
  std::string error;
  ASSERT_TRUE(FormulaSelectSql("ABS(-2)", deSqlServer, select, error));
  EXPECT_EQ(select.Str(), "SELECT ABS(-2)");
}

TEST(FormulaGrammar, AnythingButAnExpressionIsRefusedWithItsPosition) {
  struct TCase {
    const char* Formula;
    const char* Error;
  };
  const TCase cases[] = {
      {"(SELECT COUNT(*) FROM TBLarticle)", "Nom « SELECT » non admis en position 2"},
      {"ART_CODE", "Nom « ART_CODE » non admis en position 1"},
      {"1;DELETE FROM TBLarticle", "Caractère « ; » non admis en position 2"},
      {"1 -- x", "Nom « X » non admis en position 6"},
      {"1/*x*/", "Commentaire non admis en position 2"},
      {"1 # x", "Caractère « # » non admis en position 3"},
      {"@a", "Caractère « @ » non admis en position 1"},
      {"`TBLarticle`", "Caractère « ` » non admis en position 1"},
      {"[QTE]*2", "Caractère « [ » non admis en position 1"},
      {"SLEEP(5)", "Fonction « SLEEP » inconnue en position 1"},
      {"ABS(1,2)", "Nombre d'arguments incorrect pour ABS en position 1"},
      {"ABS(1", "« ) » attendu en position 6"},
      {"1 2", "« 2 » inattendu en position 3"},
      {"\"abc", "Texte non terminé en position 1"},
      {"1B", "Nombre mal formé en position 1"},
      {"", "Fin de formule inattendue en position 1"},
      {"CASE 1 THEN 2 END", "WHEN attendu en position 8"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(GrammarSql(c.Formula, deMySql), std::string("refusé: ") + c.Error) << c.Formula;
  }
}

TEST(FormulaGrammar, TheNumbersOfTheFormulas) {
  for (const char* yes : {"1", "-1.5", "+2", "1e5", "1.5E-3", ".5", "1.", "007"}) EXPECT_TRUE(IsFormulaNumber(yes)) << yes;
  for (const char* no : {"", "abc", "1.2.3", "1e", "- 1", "1 ", "0x10", "1;DELETE", "NaN", "+"})
    EXPECT_FALSE(IsFormulaNumber(no)) << no;
}

TEST(FormulaSubstitution, ValuesGoInAsLiteralsStatementByStatement) {
  TStringList values;
  for (const char* l : {"[QTE]=10", "[L]=a\"b'c", "[A]=[B]", "[B]=5", "[T]=1;DELETE FROM TBLarticle"})
    values.Add(l);
  struct TCase {
    const char* Formula;
    const char* Substituted;
    bool Numbers;
  };
  const TCase cases[] = {
      {"[QTE]*2", "10*2", true},
      {"A:=[QTE]", "A:=10", true},
      {"[QTE]:=[QTE]+1", "[QTE]:=10+1", true},
      {"\"[L]\"", "\"a\"\"b'c\"", true},
      {"'[L]'", "'a\"b''c'", true},
      {"[QTE]*2 ; [B]", "10*2;5", true},
      {"[A]+[B]", "[B]+5", false},
      {"[INCONNU]+1", "[INCONNU]+1", true},
      {"[T]*2", "1;DELETE FROM TBLarticle*2", false},
      {"\"[T]\"", "\"1;DELETE FROM TBLarticle\"", true},
  };
  for (const TCase& c : cases) {
    std::string out;
    const std::string statement = c.Formula;
    if (statement.find(';') == std::string::npos) {
      EXPECT_EQ(SubstituteNumbers(statement, values, out), c.Numbers) << c.Formula;
      if (statement.find(":=") == std::string::npos) EXPECT_EQ(out, c.Substituted) << c.Formula;
    }
    EXPECT_EQ(SubstituteValues(c.Formula, values), c.Substituted) << c.Formula;
  }
}

TEST(FormulaNames, ReadableAndStoredFormsConvertBothWays) {
  TStringList names;
  for (const char* l : {"[Chiffrage.Quantité]=[QTE]", "[Tôle.Longueur]=[RSG|1.RUB|2]", "[Var. Tôle.Surface]=[RSG|1.MDV|3]"})
    names.Add(l);
  const std::string stored = "[RSG|1.RUB|2]*[QTE]+[RSG|1.MDV|3]";
  const std::string readable = "[Tôle.Longueur]*[Chiffrage.Quantité]+[Var. Tôle.Surface]";
  EXPECT_EQ(FormulaRefsToNames(stored, names), readable);
  EXPECT_EQ(FormulaNamesToRefs(readable, names), stored);
}

TEST(CostingSqlForms, KeyConditionsAndPostPruningPerEngine) {
  bool valid = false;
  EXPECT_EQ(LookupKeyCondition(1, "F", " 15 ", "SUP", deSqlServer, valid).Str(),
            "AND CAST(ENU1.ENU_DESI1 AS FLOAT)>=15 ORDER BY CAST(ENU1.ENU_DESI1 AS FLOAT)");
  EXPECT_TRUE(valid);
  EXPECT_EQ(LookupKeyCondition(2, "E", "3", "inf", deMySql, valid).Str(),
            "AND CAST(ENU2.ENU_DESI1 AS SIGNED)<=3 ORDER BY CAST(ENU2.ENU_DESI1 AS DOUBLE) DESC");
  EXPECT_EQ(LookupKeyCondition(1, "", "O'Neil", "SUP", deSqlServer, valid).Str(),
            "AND CAST(ENU1.ENU_DESI1 AS VARCHAR(255))>=N'O''Neil' ORDER BY CAST(ENU1.ENU_DESI1 AS FLOAT)");
  EXPECT_EQ(LookupKeyCondition(1, "F", "x", "", deMySql, valid).Str(), "AND ENU1.ENU_DESI1='x'");
  EXPECT_TRUE(valid);
  EXPECT_EQ(LookupKeyCondition(1, "F", "1) OR (1=1", "SUP", deMySql, valid).Str(), "");
  EXPECT_FALSE(valid);

  const char* prune =
      "DELETE FROM TBLrenseigdat WHERE RSD_PST_ID=4 AND RSD_RSG_ID IN (SELECT RSG_ID FROM TBLrenseig WHERE "
      "RSG_ISPST=%s AND ((RSG_POP_ID<>0 AND RSG_POP_ID<>2) OR NOT EXISTS (SELECT RRB_ID FROM TBLrenseigrub WHERE "
      "RRB_RSG_ID=RSD_RSG_ID AND RRB_RUB_ID=RSD_RUB_ID)))";
  EXPECT_EQ(PostRecordsPruneSql(4, 2, deSqlServer).Str(), ReplaceStr(prune, "%s", "N'X'"));
  EXPECT_EQ(PostRecordsPruneSql(4, 2, deMySql).Str(), ReplaceStr(prune, "%s", "'X'"));
}

}  // namespace
