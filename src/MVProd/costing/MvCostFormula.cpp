// The costing formula language: statements, substitution, the four
// costing functions, the rubric-table lookups, the article fields and the
// trace.
#include "MVProd/costing/MvCostFormula.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "MVProd/costing/MvFormulaSql.h"
#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvDialogs.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/shell/MvUtils.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlDialect.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

TCostingUi& CostingUi() {
  static TCostingUi ui{
      [](const std::string& Caption, const std::string& Text) { ShowMemoText(Caption, Text); },
      [](TForm& Dialog) { return static_cast<int>(Dialog.ShowModal()); },
      [](const std::string& Name, const std::string& Params) { OpenForm(Name, Params); }};
  return ui;
}

namespace {

const char* const kFormulaError = "Erreur sur formule";

void Trace(const std::string& File, const std::string& Line) {
  if (!File.empty()) LogTxtUtf8(File, Line);
}

std::string Escaped(const std::string& Text) { return ReplaceStr(ReplaceStr(Text, ">", "&gt;"), "<", "&lt;"); }

// The statements of a formula, split at the ";" outside quoted texts; none
// for an empty text, a last empty one behind a final ";".
std::vector<std::string> Statements(const std::string& Formula) {
  std::vector<std::string> out;
  if (Formula.empty()) return out;
  std::string current;
  char quote = 0;
  for (char c : Formula) {
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == ';') {
      out.push_back(current);
      current.clear();
      continue;
    }
    current += c;
  }
  out.push_back(current);
  return out;
}

// The quote that is open at Pos of Text, the inserted characters not
// counted; 0 outside quotes.
char OpenQuote(const std::string& Text, const std::vector<bool>& Inserted, size_t Pos) {
  char quote = 0;
  for (size_t i = 0; i < Pos; ++i) {
    if (Inserted[i]) continue;
    const char c = Text[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    }
  }
  return quote;
}

bool IsWord(char C) { return std::isalnum(static_cast<unsigned char>(C)) || C == '_'; }

struct TSubstituted {
  std::string Text;
  bool Numbers = true;  // every value outside quotes read as a number
};

// Every reference of Values in Text replaced, line by line in list order,
// left to right, inserted text never searched again. A value between quotes
// has that quote doubled; elsewhere it goes in trimmed.
TSubstituted Substitute(const std::string& Text, const TStrings& Values) {
  TSubstituted s{Text, true};
  std::vector<bool> inserted(Text.size(), false);
  for (int i = 0; i < Values.Count(); ++i) {
    const std::string name = Values.Names(i);
    if (name.empty()) continue;
    const std::string value = Values.ValueFromIndex(i);
    size_t from = 0;
    for (;;) {
      const size_t pos = s.Text.find(name, from);
      if (pos == std::string::npos) break;
      bool overlaps = false;
      for (size_t k = pos; k < pos + name.size(); ++k) overlaps = overlaps || inserted[k];
      // A scratch name is a whole word: "C" is not the C of CASE.
      const size_t end = pos + name.size();
      if (IsWord(name.front()) && pos > 0 && IsWord(s.Text[pos - 1])) overlaps = true;
      if (IsWord(name.back()) && end < s.Text.size() && IsWord(s.Text[end])) overlaps = true;
      if (overlaps) {
        from = pos + 1;
        continue;
      }
      const char quote = OpenQuote(s.Text, inserted, pos);
      std::string put;
      if (quote) {
        put = ReplaceStr(value, std::string(1, quote), std::string(2, quote));
      } else {
        put = Trim(value);
        if (!IsFormulaNumber(put)) s.Numbers = false;
      }
      s.Text.replace(pos, name.size(), put);
      inserted.erase(inserted.begin() + static_cast<std::ptrdiff_t>(pos),
                     inserted.begin() + static_cast<std::ptrdiff_t>(pos + name.size()));
      inserted.insert(inserted.begin() + static_cast<std::ptrdiff_t>(pos), put.size(), true);
      from = pos + put.size();
    }
  }
  return s;
}

// A statement's text with its references replaced; the part up to and
// including the first ":=" stays as it is.
TSubstituted SubstituteStatement(const std::string& Statement, const TStrings& Values) {
  const size_t p = Statement.find(":=");
  if (p == std::string::npos) return Substitute(Statement, Values);
  TSubstituted s = Substitute(Statement.substr(p + 2), Values);
  s.Text = Statement.substr(0, p + 2) + s.Text;
  return s;
}

struct TAnswer {
  bool Ok = false;
  std::string Result;
};

// One expression to the server. Refused unsent when a value went in
// unquoted without being a number, or when the text is outside the
// grammar; the viewer then shows Whole (the substituted formula).
TAnswer Evaluate(const std::string& Expression, bool Numbers, const std::string& Whole, const std::string& TraceFile) {
  TSqlText sql;
  std::string error;
  if (Numbers && FormulaSelectSql(Expression, SessionEngine, sql, error)) {
    try {
      TAnswer a{true, QueryValue(sql)};
      Trace(TraceFile, " = " + Expression);
      return a;
    } catch (const std::exception&) {
    }
  }
  Trace(TraceFile, " ERREUR! ");
  if (CostingUi().ShowText) CostingUi().ShowText(kFormulaError, Whole);
  return {false, std::string(kFormulaError) + " " + Expression};
}

void ErrorBox(const std::string& Text) {
  try {
    MsgError(Text);
  } catch (const EBusinessErrorException&) {
    // Boxes off: the lookup still answers empty and the evaluation goes on.
  }
}

// A number of the formulas as SQL.
TSqlText NumberSql(const std::string& Value) {
  try {
    return SqlNumberText(Value);
  } catch (const EConvertError&) {
    return SqlNumber(std::strtod(Value.c_str(), nullptr));
  }
}

bool ToId(const std::string& Text, int64_t& Id) { return TryStrToInt64(Trim(Text), Id) && Id != 0; }

int64_t FirstId(const TSqlText& Sql) {
  int64_t id = 0;
  return TryStrToInt64(Trim(QueryValue(Sql)), id) ? id : 0;
}

// ---- the four functions

enum class TFunction { Tableau, Liste, GetArticle, RoundSup };

struct TCall {
  std::string Title;
  bool HasTitle = false;
  std::string Rubric[2], Value[2];
  bool RubricSet[2] = {false, false}, ValueSet[2] = {false, false};
  std::string Mode[2];
  int Modes = 0;
};

// The items of an argument text: split at every "," (for ROUNDSUP only at
// those outside parentheses), trimmed.
std::vector<std::string> Items(const std::string& Args, bool Nested) {
  std::vector<std::string> out;
  std::string current;
  int depth = 0;
  for (char c : Args) {
    if (Nested && c == '(') ++depth;
    if (Nested && c == ')') --depth;
    if (c == ',' && depth == 0) {
      out.push_back(Trim(current));
      current.clear();
    } else {
      current += c;
    }
  }
  out.push_back(Trim(current));
  return out;
}

std::string Translate(TFunction Fn, const std::vector<std::string>& ItemList, const TStrings& Values) {
  TCall c;
  const bool lookup = Fn == TFunction::Tableau || Fn == TFunction::Liste;
  auto value = [&](const std::string& Item) {
    if (Fn != TFunction::RoundSup) return Substitute(Item, Values).Text;
    return Item;
  };
  auto freeValue = [&](const std::string& V) {
    for (int k = 0; k < 2; ++k)
      if (!c.ValueSet[k]) {
        c.Value[k] = V;
        c.ValueSet[k] = true;
        return;
      }
  };
  for (const std::string& item : ItemList) {
    if (lookup && StartsStr("TITRE=", item)) {
      c.Title = item.substr(6);
      c.HasTitle = true;
    } else if (const size_t r = item.find("RUB|"); r != std::string::npos) {
      const std::string rubric = ReplaceStr(item.substr(r + 4), "]", "");
      if (Fn == TFunction::Tableau) {
        for (int k = 0; k < 2; ++k)
          if (!c.RubricSet[k] && !c.ValueSet[k]) {
            c.Rubric[k] = rubric;
            c.RubricSet[k] = true;
            c.Value[k] = value(item);
            c.ValueSet[k] = true;
            break;
          }
      } else if (Fn == TFunction::Liste) {
        c.Rubric[0] = rubric;
        c.RubricSet[0] = true;
        c.Value[0] = value(item);
      } else {
        freeValue(value(item));
      }
    } else if (lookup && !item.empty() && std::string_view("INF/SUP").find(item) != std::string_view::npos) {
      if (Fn == TFunction::Liste)
        c.Mode[0] = item;
      else if (c.Modes < 2)
        c.Mode[c.Modes++] = item;
    } else if (Fn == TFunction::Liste) {
      c.Value[0] = value(item);
    } else {
      freeValue(value(item));
    }
  }
  switch (Fn) {
    case TFunction::Tableau: {
      std::string id;
      if (c.HasTitle) {
        id = QueryValue("SELECT RTT_ID FROM TBLrubtabtet WHERE RTT_DESI1=%s AND RTT_RUB_ID2>%d ORDER BY RTT_ID",
                        {c.Title, 0});
        if (id.empty()) MsgAbort(Format("Tableau %s non trouvé", {c.Title}));
      } else {
        int64_t r1 = 0, r2 = 0;
        if (!ToId(c.Rubric[0], r1)) MsgAbort("Rubrique 1 inconnue");
        if (!ToId(c.Rubric[1], r2)) MsgAbort("Rubrique 2 inconnue");
        id = QueryValue("SELECT RTT_ID FROM TBLrubtabtet WHERE RTT_RUB_ID1=%d AND RTT_RUB_ID2=%d ORDER BY RTT_ID",
                        {r1, r2});
        if (id.empty()) MsgAbort(Format("Pas de tableau trouvé pour %s / %s", {c.Rubric[0], c.Rubric[1]}));
      }
      return TableLookup(StrToInt64Def(id, 0), c.Value[0], c.Mode[0], c.Value[1], c.Mode[1]);
    }
    case TFunction::Liste: {
      std::string id;
      if (c.HasTitle) {
        id = QueryValue("SELECT RTT_ID FROM TBLrubtabtet WHERE RTT_DESI1=%s AND RTT_RUB_ID2=%d ORDER BY RTT_ID",
                        {c.Title, 0});
        if (id.empty()) MsgAbort(Format("Liste %s non trouvée", {c.Title}));
      } else {
        int64_t r1 = 0;
        if (!ToId(c.Rubric[0], r1)) MsgAbort("Rubrique 1 inconnue");
        id = QueryValue("SELECT RTT_ID FROM TBLrubtabtet WHERE RTT_RUB_ID1=%d AND RTT_RUB_ID2=%d ORDER BY RTT_ID",
                        {r1, 0});
        if (id.empty()) MsgAbort(Format("Pas de liste trouvée pour %s ", {c.Rubric[0]}));
      }
      return ListLookup(StrToInt64Def(id, 0), c.Value[0], c.Mode[0]);
    }
    case TFunction::GetArticle:
      return GetArticleField(c.Value[0], c.Value[1]);
    case TFunction::RoundSup: {
      // The expression takes the values under the number rule, so that a
      // scratch name or "[QTE]" can be rounded too.
      const TSubstituted e = Substitute(c.Value[0], Values);
      if (!e.Numbers) throw Exception(std::string(kFormulaError) + " " + e.Text);
      return RoundUpExpr(e.Text, Substitute(c.Value[1], Values).Text);
    }
  }
  return {};
}

}  // namespace

// ---- public routines

bool FormulaSelectSql(const std::string& Expression, TKwDbEngine Engine, TSqlText& Sql, std::string& Error) {
  TSqlText e;
  if (!FormulaExpressionSql(Expression, Engine, e, Error)) return false;
  Sql = TSqlText("SELECT ") + e;
  return true;
}

std::string SubstituteValues(const std::string& Formula, const TStrings& Values) {
  std::string out;
  const std::vector<std::string> statements = Statements(Formula);
  for (size_t i = 0; i < statements.size(); ++i)
    out += (i ? ";" : "") + SubstituteStatement(Trim(statements[i]), Values).Text;
  return out;
}

bool SubstituteNumbers(const std::string& Text, const TStrings& Values, std::string& Out) {
  TSubstituted s = Substitute(Text, Values);
  Out = std::move(s.Text);
  return s.Numbers;
}

std::string TranslateFormulaFunctions(const std::string& Formula, const TStrings& Values) {
  static constexpr struct {
    const char* Name;
    TFunction Fn;
  } passes[] = {{"TABLEAU(", TFunction::Tableau},
                {"LISTE(", TFunction::Liste},
                {"GETARTICLE(", TFunction::GetArticle},
                {"ROUNDSUP(", TFunction::RoundSup}};
  std::string text = Formula;
  for (const auto& pass : passes) {
    const std::string name = pass.Name;
    const bool nested = pass.Fn == TFunction::RoundSup;
    size_t from = 0;
    for (;;) {
      const std::string upper = UpperCase(text);
      // ROUNDSUP from the right: an inner call is rewritten before the one
      // around it.
      const size_t p = nested ? upper.rfind(name) : upper.find(name, from);
      if (p == std::string::npos) break;
      const size_t args = p + name.size();
      size_t end = std::string::npos;
      if (nested) {
        int depth = 1;
        for (size_t i = args; i < text.size(); ++i) {
          if (text[i] == '(') ++depth;
          if (text[i] == ')' && --depth == 0) {
            end = i;
            break;
          }
        }
      } else {
        end = text.find(')', args);
      }
      if (end == std::string::npos)
        MsgAbort(Format("Parenthèse fermante manquante après %s (position %d)",
                        {name.substr(0, name.size() - 1), static_cast<int>(p + 1)}));
      const std::string result = Translate(pass.Fn, Items(text.substr(args, end - args), nested), Values);
      text = text.substr(0, p) + result + text.substr(end + 1);
      from = p + result.size();
    }
  }
  return text;
}

void EvalExpression(const std::string& Expression, TStrings& Answer, const std::string& TraceFile) {
  const TAnswer a = Evaluate(Expression, true, Expression, TraceFile);
  Answer.Clear();
  Answer.Add(a.Ok ? "RET=OK" : "RET=NO");
  Answer.Add("RESULT=" + a.Result);
}

void EvaluateFormula(const std::string& Formula, TStrings& Values, const TStrings& Names, std::string& Result,
                     const std::string& TraceFile) {
  Result.clear();
  Trace(TraceFile, "    <Formule_Brute>");
  Trace(TraceFile, "     <!--" + Escaped(FormulaRefsToNames(Formula, Names)) + "-->");
  Trace(TraceFile, "    </Formule_Brute>");
  // The statements run one after the other, each translated and
  // substituted with the values of the moment; their trace lines follow
  // the substituted formula, so they are kept until it is complete.
  std::vector<std::string> sent, lines;
  auto whole = [&] {
    std::string w;
    for (size_t i = 0; i < sent.size(); ++i) w += (i ? ";" : "") + sent[i];
    return w;
  };
  auto flush = [&] {
    Trace(TraceFile, "    <Formule_avec_valeurs>");
    Trace(TraceFile, "     <!--" + Escaped(FormulaRefsToNames(whole(), Names)) + "-->");
    Trace(TraceFile, "    </Formule_avec_valeurs>");
    for (const std::string& l : lines) Trace(TraceFile, l);
  };
  // Evaluate writes its trace line through this list rather than the file.
  auto run = [&](const std::string& Expression, bool Numbers) {
    const TAnswer a = Evaluate(Expression, Numbers, whole(), "");
    if (!TraceFile.empty()) lines.push_back(a.Ok ? " = " + Expression : " ERREUR! ");
    return a;
  };
  try {
    for (const std::string& raw : Statements(Formula)) {
      const std::string statement = Trim(raw);
      const size_t p = statement.find(":=");
      if (p != std::string::npos) {
        const std::string target = statement.substr(0, p);
        const TSubstituted s = Substitute(TranslateFormulaFunctions(statement.substr(p + 2), Values), Values);
        sent.push_back(target + ":=" + s.Text);
        lines.push_back("    <Init rubriques>");
        const TAnswer a = run(s.Text, s.Numbers);
        if (a.Ok) {
          lines.push_back("     <!--" + target + "=" + a.Result + "-->");
          Values.SetValue(target, a.Result);
        }
        lines.push_back("    </Init rubriques>");
      } else if (!statement.empty()) {
        const TSubstituted s = Substitute(TranslateFormulaFunctions(statement, Values), Values);
        sent.push_back(s.Text);
        Result = run(s.Text, s.Numbers).Result;
      } else {
        sent.emplace_back();
        lines.push_back(" ERREUR! ");
      }
    }
  } catch (...) {
    flush();
    throw;
  }
  flush();
}

TSqlText LookupKeyCondition(int Key, const std::string& Type, const std::string& Value, const std::string& Mode,
                            TKwDbEngine Engine, bool& Valid) {
  Valid = true;
  const std::string v = Trim(Value);
  const std::string t = Trim(Type);
  const TKwSqlDialect& dialect = SqlDialect(Engine);
  const TSqlText column = Key == 1 ? TSqlText("ENU1.ENU_DESI1") : TSqlText("ENU2.ENU_DESI1");
  const bool numeric = t == "F" || t == "E";
  const TSqlText cast = numeric ? dialect.CastNumber(column, t == "E") : dialect.CastText(column, 255);
  const TSqlText order = dialect.CastNumber(column, false);
  const bool sup = SameText(Trim(Mode), "SUP"), inf = SameText(Trim(Mode), "INF");
  if (!sup && !inf) return SqlFormat("AND %s=%s", {column, v}, Engine);
  if (numeric && !IsFormulaNumber(v)) {
    Valid = false;
    return TSqlText();
  }
  const TSqlText literal = numeric ? NumberSql(v) : SqlLiteral(v, Engine);
  if (sup) return SqlFormat("AND %s>=%s ORDER BY %s", {cast, literal, order}, Engine);
  return SqlFormat("AND %s<=%s ORDER BY %s DESC", {cast, literal, order}, Engine);
}

namespace {

struct TKeyTypes {
  std::string First, Second;
};

TKeyTypes KeyTypes(int64_t TableId) {
  auto q = QueryExec(
      "SELECT RUB1.RUB_TYPE, RUB2.RUB_TYPE FROM TBLrubtabtet LEFT JOIN TBLrubriques AS RUB1 ON "
      "RUB1.RUB_ID=RTT_RUB_ID1 LEFT JOIN TBLrubriques AS RUB2 ON RUB2.RUB_ID=RTT_RUB_ID2 WHERE RTT_ID=%d",
      {TableId});
  return {q->GetValues(0, 0), q->GetValues(1, 0)};
}

int64_t KeyId(int Key, int64_t TableId, const TSqlText& Condition, bool Valid, const char* Caption) {
  const TSqlText sql =
      Key == 1 ? SqlFormat("SELECT RTL_ENU_ID1 FROM TBLrubtabtet LEFT JOIN TBLrubtablig ON RTL_RTT_ID=RTT_ID LEFT "
                           "JOIN TBLenumeres AS ENU1 ON ENU1.ENU_ID=RTL_ENU_ID1 WHERE RTT_ID=%d %s",
                           {TableId, Condition}, SessionEngine)
               : SqlFormat("SELECT RTL_ENU_ID2 FROM TBLrubtabtet LEFT JOIN TBLrubtablig ON RTL_RTT_ID=RTT_ID LEFT "
                           "JOIN TBLenumeres AS ENU2 ON ENU2.ENU_ID=RTL_ENU_ID2 WHERE RTT_ID=%d %s",
                           {TableId, Condition}, SessionEngine);
  if (Caption && PAR_B["DEBUG"] && CostingUi().ShowText) CostingUi().ShowText(Caption, sql.Str());
  return Valid ? FirstId(sql) : 0;
}

// The cell of the two key ids; false when the table has none.
bool Cell(int64_t TableId, int64_t Key1, int64_t Key2, bool Debug, std::string& Value) {
  const TSqlText sql = SqlFormat(
      "SELECT RTL_VALEUR FROM TBLrubtabtet LEFT JOIN TBLrubtablig ON RTL_RTT_ID=RTT_ID WHERE RTT_ID=%d AND "
      "RTL_ENU_ID1=%d AND RTL_ENU_ID2=%d",
      {TableId, Key1, Key2}, SessionEngine);
  if (Debug && PAR_B["DEBUG"] && CostingUi().ShowText) CostingUi().ShowText("RESULTAT", sql.Str());
  auto q = QueryExec(sql);
  if (q->RowCount == 0) return false;
  Value = q->GetValues(0, 0);
  return true;
}

}  // namespace

std::string TableLookup(int64_t TableId, const std::string& Value1, const std::string& Mode1,
                        const std::string& Value2, const std::string& Mode2) {
  const TKeyTypes types = KeyTypes(TableId);
  bool valid1 = true, valid2 = true;
  const TSqlText c1 = LookupKeyCondition(1, types.First, Value1, Mode1, SessionEngine, valid1);
  const int64_t k1 = KeyId(1, TableId, c1, valid1, "COLONNE");
  const TSqlText c2 = LookupKeyCondition(2, types.Second, Value2, Mode2, SessionEngine, valid2);
  const int64_t k2 = KeyId(2, TableId, c2, valid2, "LIGNE");
  std::string value;
  if (!Cell(TableId, k1, k2, true, value)) {
    ErrorBox(Format("Pas de valeur définie dans le tableau\r\nPour les valeurs %s %s", {Value1, Value2}));
    return {};
  }
  return value;
}

std::string ListLookup(int64_t TableId, const std::string& Value, const std::string& Mode) {
  const TKeyTypes types = KeyTypes(TableId);
  bool valid = true;
  const TSqlText c = LookupKeyCondition(1, types.First, Value, Mode, SessionEngine, valid);
  const int64_t k = KeyId(1, TableId, c, valid, nullptr);
  std::string value;
  if (!Cell(TableId, k, 0, false, value)) {
    ErrorBox(Format("Pas de valeur définie dans la liste\r\nPour la valeur %s", {Value}));
    return {};
  }
  return value;
}

namespace {

// The column of Table named Column, as the schema spells it; empty when
// the table has none.
std::string SchemaColumn(const char* Table, const std::string& Column, const std::string& Database = {}) {
  const TKwSqlDialect& dialect = SqlDialect(SessionEngine);
  auto q = QueryExec(
      dialect.ChoosableColumns(Database, Table, SqlFormat(" AND COLUMN_NAME=%s", {Column}, SessionEngine)));
  return q->GetValues(0, 0);
}

}  // namespace

std::string GetArticleField(const std::string& ArticleCode, const std::string& Field) {
  const std::string field = Trim(Field);
  std::string column;
  if (StartsStr("ART_", field)) {
    column = SchemaColumn("TBLarticle", field);
    if (!column.empty())
      return QueryValue("SELECT %s FROM TBLarticle WHERE ART_CODE=%s", {SqlIdent(column), ArticleCode});
  } else if (StartsStr("ARZ_", field)) {
    column = SchemaColumn("TBLarticle_p", field);
    if (!column.empty())
      return QueryValue("SELECT %s FROM TBLarticle LEFT JOIN TBLarticle_p ON ART_ID=ARZ_ART_ID WHERE ART_CODE=%s",
                        {SqlIdent(column), ArticleCode});
  } else if (!field.empty()) {
    // The partner's article tables, in its own database when it has one.
    column = SchemaColumn("ARTICLES", field, PartnerDatabase());
    if (!column.empty())
      return QueryValue("SELECT %s FROM %s ARTICLES WHERE ARTCODE=%s",
                        {SqlIdent("ARTICLES." + column), PartnerTable("ARTICLES"), ArticleCode});
    column = SchemaColumn("ARTICLES_P", field, PartnerDatabase());
    if (!column.empty())
      return QueryValue(
          "SELECT %s FROM %s ARTICLES_P LEFT JOIN %s ARTICLES ON ARTICLES_P.ARTID=ARTICLES.ARTID WHERE "
          "ARTICLES.ARTCODE=%s",
          {SqlIdent("ARTICLES_P." + column), PartnerTable("ARTICLES_P"), PartnerTable("ARTICLES"), ArticleCode});
  }
  MsgAbort("Champ " + field + " inconnu dans table article!");
}

std::string RoundUpExpr(const std::string& Expression, const std::string& Digits) {
  const std::string digits = Trim(Digits);
  int n = 0;
  if (!TryStrToInt(digits, n)) throw Exception(Format("ROUNDSUP : nombre de décimales « %s » incorrect", {Digits}));
  TSqlText expr;
  std::string error;
  if (!FormulaExpressionSql(Expression, SessionEngine, expr, error))
    throw Exception(std::string(kFormulaError) + " " + Expression + " : " + error);
  // Both engines take a SELECT without FROM.
  const TSqlText sql = SqlFormat("SELECT %s", {expr}, SessionEngine);
  double v = 0;
  if (!TryStrToFloat(Trim(QueryValue(sql)), v)) v = 0;
  double whole = 0;
  const double f = std::modf(v, &whole) * std::pow(10.0, n);
  double fi = 0;
  const double rest = std::modf(f, &fi);
  const int d = static_cast<int>(rest * 10);
  // A value that already has n decimals stays as it is.
  const bool exact = std::fabs(rest) < 1e-9 || std::fabs(std::fabs(rest) - 1) < 1e-9;
  if (d >= 5 || exact) return "ROUND(" + Expression + "," + digits + ")";
  return "ROUND(" + Expression + "+POW(10,-" + digits + ")," + digits + ")";
}

void BuildReferenceNames(TStrings& Names, int64_t ModelId) {
  Names.Clear();
  Names.Add("[Chiffrage.Quantité]=[QTE]");
  Names.Add("[Chiffrage.ID]=[CHF_ID]");
  auto add = [&Names](const TKwQuery& q, const char* Label, const char* Form, int Id1, int Id2) {
    for (int r = 0; r < q.RowCount; ++r) {
      const std::string a = q.GetValues(Id1, r), b = q.GetValues(Id2, r);
      if (a.empty() || b.empty()) continue;  // a join that found no item or rubric
      Names.Add(Format("[%s%s.%s]=", {std::string(Label), q.GetValues(1, r), q.GetValues(3, r)}) +
                Format(Form, {a, b}));
    }
  };
  auto pst = QueryExec(
      "SELECT RSG_ID, RSG_DESI1, RUB_ID, RUB_DESI1 FROM TBLrenseig LEFT JOIN TBLrenseigrub ON RRB_RSG_ID=RSG_ID "
      "LEFT JOIN TBLrubriques ON RUB_ID=RRB_RUB_ID WHERE RSG_ISPST=%s ORDER BY RRB_RANG",
      {"X"});
  add(*pst, "", "[RSG_P|%s.RUB|%s]", 0, 2);
  auto rubrics =
      PAR_B["CHIFF_V22"]
          ? QueryExec("SELECT RSG_ID, RSG_DESI1, RUB_ID, RUB_DESI1 FROM TBLmodchif LEFT JOIN TBLmodongl on "
                      "MDG_MDC_ID=MDC_ID LEFT JOIN TBLrenseig ON RSG_MDG_ID=MDG_ID LEFT JOIN TBLrubriques ON "
                      "RUB_RSG_ID=RSG_ID WHERE MDC_ID=%d ORDER BY MDG_RANG, RSG_RANG, RUB_RANG",
                      {ModelId})
          : QueryExec("SELECT RSG_ID, RSG_DESI1, RUB_ID, RUB_DESI1 FROM TBLmodchif LEFT JOIN TBLmodrens ON "
                      "MDR_MDC_ID=MDC_ID LEFT JOIN TBLrenseig ON RSG_ID=MDR_RSG_ID LEFT JOIN TBLrenseigrub ON "
                      "RRB_RSG_ID=RSG_ID LEFT JOIN TBLrubriques ON RUB_ID=RRB_RUB_ID WHERE MDC_ID=%d ORDER BY "
                      "MDR_RANG, RRB_RANG",
                      {ModelId});
  add(*rubrics, "", "[RSG|%s.RUB|%s]", 0, 2);
  // The label "Var. " + RSG_DESI1 is made here rather than by the server,
  // which gives the same text on both engines.
  auto vars = QueryExec(
      "SELECT MDV_RSG_ID, RSG_DESI1, MDV_ID, MDV_DESI1 FROM TBLmodchif LEFT JOIN TBLmdcvar ON MDV_MDC_ID=MDC_ID "
      "LEFT JOIN TBLrenseig ON RSG_ID=MDV_RSG_ID WHERE MDC_ID=%d ORDER BY MDV_RSG_ID, MDV_DESI1",
      {ModelId});
  add(*vars, "Var. ", "[RSG|%s.MDV|%s]", 0, 2);
}

std::string FormulaNamesToRefs(const std::string& Formula, const TStrings& Names) {
  std::string f = Formula;
  for (int i = 0; i < Names.Count(); ++i) {
    const std::string name = Names.Names(i);
    if (!name.empty()) f = ReplaceStr(f, name, Names.ValueFromIndex(i));
  }
  return f;
}

std::string FormulaRefsToNames(const std::string& Formula, const TStrings& Names) {
  std::string f = Formula;
  for (int i = 0; i < Names.Count(); ++i) {
    const std::string ref = Names.ValueFromIndex(i);
    if (!ref.empty()) f = ReplaceStr(f, ref, Names.Names(i));
  }
  return f;
}
