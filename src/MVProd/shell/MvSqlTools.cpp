#include "MVProd/shell/MvSqlTools.h"

#include <memory>

#include "TavVcl/foundation/KwSqlDialect.h"
#include "TavVcl/foundation/KwSqlSplit.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/server/KwDicoObjects.h"
#include "TavVcl/server/KwQueryParser.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

std::unique_ptr<TKwQuery> RunLimited(const TSqlText& Sql) { return QueryExec(AdaptLimit(Sql, SessionEngine)); }

std::string Value(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args) {
  return QueryValue(SqlFormat(Fmt, Args, SessionEngine));
}

int64_t ToInt64(const std::string& Text) { return StrToInt64Def(Trim(Text), 0); }

// One key of a key list: a whole number as it is, anything else as a text
// literal.
TSqlText KeyLiteral(const std::string& Key) {
  int64_t n = 0;
  if (TryStrToInt64(Key, n)) return SqlNumber(n);
  return SqlLiteral(Key, SessionEngine);
}

}  // namespace

std::string QueryValue(const TSqlText& Sql) { return RunLimited(Sql)->GetValues(0, 0); }

std::string QueryValue(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args) { return Value(Fmt, Args); }

double QueryFloat(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args) {
  long double v = 0;
  return TryStrToFloat(Trim(Value(Fmt, Args)), v) ? static_cast<double>(v) : 0;
}

int32_t QueryInt(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args) {
  return StrToIntDef(Trim(Value(Fmt, Args)), 0);
}

int64_t QueryInt64(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args) { return ToInt64(Value(Fmt, Args)); }

int32_t QueryId(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args) {
  return static_cast<int32_t>(ToInt64(Value(Fmt, Args)));
}

std::string QueryList(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args) {
  auto q = RunLimited(SqlFormat(Fmt, Args, SessionEngine));
  std::string list;
  for (int r = 0; r < q->RowCount; ++r) {
    if (r > 0) list += ",";
    list += q->GetValues(0, r);
  }
  return list;
}

std::string QueryListText(std::string_view Keys, std::string_view KeyColumn, std::string_view Table,
                          std::string_view Column) {
  if (Trim(Keys).empty()) return "";
  std::vector<TSqlText> keys;
  size_t from = 0;
  while (from <= Keys.size()) {
    size_t comma = Keys.find(',', from);
    if (comma == std::string_view::npos) comma = Keys.size();
    const std::string key = Trim(Keys.substr(from, comma - from));
    if (!key.empty()) keys.push_back(KeyLiteral(key));
    from = comma + 1;
  }
  if (keys.empty()) return "";
  TKwCustomQuery q(nullptr);
  if (q.OpenQuery(SqlFormat("SELECT %s FROM %s WHERE %s IN (%s)",
                            {SqlIdent(Column), SqlIdent(Table), SqlIdent(KeyColumn), SqlJoin(keys, ",")},
                            SessionEngine)) != 0)
    return "";
  const std::string column(Column);
  std::string text;
  for (q.GoTop(); !q.Eof; q.Skip(1)) {
    if (!text.empty()) text += " - ";
    text += q.Field(column)->GetAsString();
  }
  return text;
}

bool ServerTextAfter(const std::string& A, const std::string& B) {
  return QueryInt("SELECT CASE WHEN %s > %s THEN 1 ELSE 0 END", {A, B}) == 1;
}

int32_t QueryCount(std::string_view Table, const TSqlText& Condition) {
  auto q = QueryExec("SELECT COUNT(*) FROM %s WHERE %s", {SqlIdent(Table), Condition});
  return StrToIntDef(Trim(q->GetValues(0, 0)), 0);
}

std::string GetFieldById(std::string_view Table, std::string_view Column, std::string_view IdColumn, int64_t Id) {
  TKwCustomQuery q(nullptr);
  if (q.OpenQuery(SqlFormat("SELECT %s FROM %s WHERE %s=%d", {SqlIdent(Column), SqlIdent(Table), SqlIdent(IdColumn), Id},
                            SessionEngine)) != 0 ||
      q.IsEmpty())
    return "";
  return q.Field(std::string(Column))->GetAsString();
}

TSqlText SqlTop(const TSqlText& Body, int Count, TKwDbEngine Engine) {
  if (Count <= 0) return Body;
  return SqlDialect(Engine).SelectFirst(SqlNumber(Count), Body, TSqlText());
}

TSqlText SqlTop(const TSqlText& Body, int Count) { return SqlTop(Body, Count, SessionEngine); }

TSqlText SqlConcatExpr(const TSqlText& Expr, TKwDbEngine Engine) {
  // The expression is the program's own SQL; only its form changes.
  return SqlDialect(Engine).PlusConcat(TSqlText::Trusted(UpperCase(Expr.Str())));
}

TSqlText SqlConcatExpr(const TSqlText& Expr) { return SqlConcatExpr(Expr, SessionEngine); }

TSqlSelectText ParseSqlSelect(std::string_view Sql) {
  const TSqlSelectSplit split = SqlSplitSelect(Sql, SessionEngine);
  TSqlSelectText p;
  if (!split[scSelect].Present()) {
    p.Columns = TSqlSelectSplit::Text(Sql, 0, Sql.size());
    return p;
  }
  p.Columns = split.Text(Sql, scSelect);
  p.From = split.Text(Sql, scFrom);
  const TSqlClauseSpan& where = split[scWhere];
  if (where.Present()) {
    p.Rest = TSqlSelectSplit::Text(Sql, where.Start, Sql.size());
  } else if (split[scFrom].Present() && split[scFrom].End < Sql.size()) {
    p.Rest = TSqlSelectSplit::Text(Sql, split[scFrom].End, Sql.size());
  }
  return p;
}

std::string BuildTableSelect(TKwDictionary& Dico, std::string_view TableName, const TStrings* Columns) {
  for (int i = 0; i < Dico.GetCount(); ++i) {
    const auto* table = dynamic_cast<const TKwTblObject*>(Dico.Get(i));
    if (!table || CompareText(table->Name(), TableName) != 0) continue;
    std::string columns, from;
    table->BuildSqlSelect(Columns, columns, from);
    return "SELECT " + columns + " FROM " + from;
  }
  return "";
}

void DeleteWhere(std::string_view Table, const TSqlText& Condition) {
  TKwCustomQuery q(nullptr);
  if (q.OpenQuery(SqlFormat("SELECT * FROM %s WHERE %s", {SqlIdent(Table), Condition}, SessionEngine)) != 0) return;
  while (!q.IsEmpty()) {
    const int32_t before = q.RecCount;
    q.Delete();
    // A deletion the table's rules refuse leaves the row: stop there.
    if (q.RecCount >= before) break;
  }
}

TSqlText RenumberRowsSql(std::string_view Table, std::string_view Column, const TSqlText& Condition,
                         TKwDbEngine Engine) {
  const TSqlText table = SqlIdent(Table), column = SqlIdent(Column);
  const size_t underscore = Column.find('_');
  if (underscore == std::string_view::npos)
    throw EConvertError(Format("Colonne sans préfixe : %s", {std::string(Column)}));
  const TSqlText id = SqlIdent(std::string(Column.substr(0, underscore + 1)) + "ID");
  return SqlDialect(Engine).RenumberRows(table, column, id, Condition);
}

void RenumberRows(std::string_view Table, std::string_view Column, const TSqlText& Condition) {
  QueryExec(RenumberRowsSql(Table, Column, Condition, SessionEngine));
}

int64_t FieldInt(TKwCustomQuery& Q, const char* Name) { return StrToInt64Def(Trim(Q.Field(Name)->GetAsString()), 0); }

void PostOrAbort(TKwCustomQuery& Q) {
  Q.Post();
  if (Q.State != dsBrowse) Abort();
}

void RenumberField(TKwCustomQuery& Table, std::string_view Column, int64_t Limit) {
  const std::string column(Column);
  TKwField* field = Table.Field(column);
  const int64_t current = StrToInt64Def(Trim(field->GetAsString()), 0);
  if (current != 0 && current <= Limit) return;
  const TSqlText table = SqlIdent(Table.TableItem->TableName), name = SqlIdent(column);
  auto q = QueryExec("SELECT %1:s FROM %0:s ORDER BY %1:s", {table, name});
  int64_t free = 0, found = 0;
  for (int r = 0; r < q->RowCount; ++r) {
    const int64_t v = StrToInt64(Trim(q->GetValues(0, r)));
    if (v != r + 1) {
      free = r + 1;
      found = v;
      break;
    }
  }
  if (free == 0 || found == 0 || free > Limit) return;
  QueryExec("UPDATE %0:s SET %1:s=%2:d WHERE %1:s=%3:d", {table, name, free, current});
  Table.QuietSet = true;
  field->SetAsString(IntToStr(free));
  Table.QuietSet = false;
  // The record's id may be the renumbered column: the row list is read
  // again, positioned on the new number.
  Table.OpenQuery(TSqlText::Trusted(Table.SqlText), SqlFormat("%s=%d", {name, free}, SessionEngine));
}

double GetArticlePmp(int32_t ArtId) { return QueryFloat("SELECT ART_PMP FROM TBLarticle WHERE ART_ID=%d", {ArtId}); }

int32_t GetFamilyRubricArticle(int32_t ArtId) {
  return QueryId(
      "SELECT LJ1.FIC_ART_IDRUB FROM TBLarticle LEFT JOIN TBLfamcompta AS LJ1 ON LJ1.FIC_ID=ART_FIC_ID WHERE ART_ID=%d",
      {ArtId});
}

int32_t GetArticleLocation(int32_t ArtId, int32_t SiteId) {
  const TSqlText site = SiteId != 0 ? SqlFormat("AND LJ1.RGE_SIT_ID=%d", {SiteId}, SessionEngine) : TSqlText();
  return QueryId(
      "SELECT LJ1.RGE_LOC_IDEN AS ART_LOC_IDEN, LJ1.RGE_SIT_ID AS ART_SIT_ID FROM TBLarticle LEFT JOIN TBLreggest AS LJ1 "
      "ON LJ1.RGE_ID=ART_RGE_ID WHERE ART_ID=%d %s",
      {ArtId, site});
}
