#include "TavVcl/foundation/KwSqlDialect.h"

#include "TavVcl/foundation/KwDates.h"
#include "TavVcl/foundation/KwList.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/foundation/KwText.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

namespace {

class TMySqlDialect final : public TKwSqlDialect {
public:
  TMySqlDialect()
      : TKwSqlDialect({deMySql, {"'\"`", true, true, true, false}, "'", true, true, MySqlStrFieldTypes,
                       MySqlStrFieldDefs, "int(10) unsigned NOT NULL AUTO_INCREMENT PRIMARY KEY",
                       " ENGINE=InnoDB DEFAULT CHARSET=utf8mb4", false}) {}

  // As the client library escapes: the apostrophe doubled; backslash,
  // double quote, NUL, CR, LF and Ctrl-Z with a backslash.
  std::string EscapeText(std::string_view Value) const override {
    std::string r;
    r.reserve(Value.size() + 8);
    for (char c : Value) {
      switch (c) {
        case '\0': r += "\\0"; break;
        case '\n': r += "\\n"; break;
        case '\r': r += "\\r"; break;
        case '\x1a': r += "\\Z"; break;
        case '\\': r += "\\\\"; break;
        case '\'': r += "''"; break;
        case '"': r += "\\\""; break;
        default: r += c;
      }
    }
    return r;
  }

  // LIKE's escape character is the backslash.
  std::string LikeEscape(std::string_view Value) const override {
    std::string pattern;
    pattern.reserve(Value.size() + 4);
    for (char c : Value) {
      if (c == '_' || c == '%' || c == '\\') pattern += '\\';
      pattern += c;
    }
    return pattern;
  }

  TSqlText Concat(const std::vector<TSqlText>& Items) const override {
    return "CONCAT(" + SqlJoin(Items, ",") + ")";
  }
  TSqlText TextOrEmpty(const TSqlText& Expr) const override { return "IFNULL(" + Expr + ",'')"; }
  TSqlText IfNull(const TSqlText& Expr, const TSqlText& Other) const override {
    return "IFNULL(" + Expr + "," + Other + ")";
  }

  TSqlText DayFirstToDateTime(const TSqlText& Expr) const override {
    return "STR_TO_DATE(" + Expr + "," + Literal("%d/%m/%Y %H:%i:%s") + ")";
  }
  TSqlText DateTimeToDayFirst(const TSqlText& Expr) const override {
    return "DATE_FORMAT(" + Expr + "," + Literal("%d/%m/%Y %H:%i:%s") + ")";
  }
  TSqlText AddSeconds(const TSqlText& Expr, const TSqlText& Seconds) const override {
    return "DATE_ADD(" + Expr + ", INTERVAL " + Seconds + " SECOND)";
  }

  TSqlText UpdateFrom(const TSqlText&, const TSqlText& From, const TSqlText& Set,
                      const TSqlText& Where) const override {
    TSqlText s = "UPDATE " + From + " SET " + Set;
    return Where.Empty() ? s : s + " WHERE " + Where;
  }

  TSqlText SelectFirst(const TSqlText& Count, const TSqlText& Columns, const TSqlText& Body) const override {
    return "SELECT " + Columns + Body + " LIMIT " + Count;
  }

  TSqlText SelectPage(const TSqlText& Count, const TSqlText& Offset, const TSqlText& Columns, const TSqlText& Body,
                      const TSqlText& Order) const override {
    TSqlText s = "SELECT " + Columns + Body;
    if (!Order.Empty()) s += " ORDER BY " + Order;
    return s + " LIMIT " + Offset + ", " + Count;
  }

  TSqlText Insert(const TSqlText& Table, const std::vector<TSqlText>& Names,
                  const std::vector<TSqlText>& Values) const override {
    std::vector<TSqlText> pairs;
    for (size_t i = 0; i < Names.size() && i < Values.size(); ++i) pairs.push_back(Names[i] + "=" + Values[i]);
    return "INSERT INTO " + Table + " SET " + SqlJoin(pairs, ", ");
  }

  TSqlText InsertDefaults(const TSqlText& Table) const override { return "INSERT INTO " + Table + " () VALUES ()"; }

  std::vector<TSqlText> InsertWithKey(const TSqlText& Table, const std::vector<TSqlText>& Names,
                                      const std::vector<TSqlText>& Values) const override {
    return {Insert(Table, Names, Values)};
  }

  std::string DatabaseName(const std::string& ObjectName) const override { return ObjectName; }

  TSqlText DatabaseExists(std::string_view Name) const override {
    return "SELECT SCHEMA_NAME FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = " + Literal(Name);
  }

  TSqlText CreateDatabase(std::string_view Name) const override {
    return "CREATE DATABASE " + SqlIdent(Name) + " CHARACTER SET utf8mb4";
  }

  TSqlText Savepoint(std::string_view Name) const override { return "SAVEPOINT " + SqlIdent(Name); }
  TSqlText RollbackToSavepoint(std::string_view Name) const override {
    return "ROLLBACK TO SAVEPOINT " + SqlIdent(Name);
  }
  TSqlText ReleaseSavepoint(std::string_view Name) const override {
    return "RELEASE SAVEPOINT " + SqlIdent(Name);
  }
  TSqlText SelectForUpdate(const TSqlText& Columns, const TSqlText& Table,
                           const TSqlText& Where) const override {
    return "SELECT " + Columns + " FROM " + Table + (Where.Empty() ? TSqlText() : " WHERE " + Where) +
           " FOR UPDATE";
  }

  TSqlText ListTables() const override { return TSqlText("SHOW TABLES"); }
  TSqlText ListFields(std::string_view Table) const override { return "SHOW FIELDS FROM " + SqlIdent(Table); }
  TSqlText ListIndexes(std::string_view Table) const override { return "SHOW INDEX FROM " + SqlIdent(Table); }
};

class TSqlServerDialect final : public TKwSqlDialect {
public:
  // N'...' literals: its text columns are NVARCHAR.
  TSqlServerDialect()
      : TKwSqlDialect({deSqlServer, {"'\"[", false, false, false, true}, "N'", false, false, SqlServerStrFieldTypes,
                       MsSqlStrFieldDefs, "bigint IDENTITY(1,1) NOT NULL PRIMARY KEY", "", true}) {}

  // The apostrophe doubled; a NUL cannot enter a literal.
  std::string EscapeText(std::string_view Value) const override {
    std::string r;
    r.reserve(Value.size() + 8);
    for (char c : Value) {
      if (c == '\0') throw EConvertError("A NUL character cannot be part of an SQL Server text literal");
      if (c == '\'') r += '\'';
      r += c;
    }
    return r;
  }

  // No escape character: a wildcard or "[" stands alone in brackets.
  std::string LikeEscape(std::string_view Value) const override {
    std::string pattern;
    pattern.reserve(Value.size() + 4);
    for (char c : Value) {
      if (c == '_' || c == '%' || c == '[')
        pattern += {'[', c, ']'};
      else
        pattern += c;
    }
    return pattern;
  }

  TSqlText Concat(const std::vector<TSqlText>& Items) const override { return SqlJoin(Items, "+"); }
  // "+" adds numbers: every item is made a text first.
  TSqlText TextOrEmpty(const TSqlText& Expr) const override {
    return "COALESCE(CONVERT(NVARCHAR(MAX)," + Expr + "),N'')";
  }
  TSqlText IfNull(const TSqlText& Expr, const TSqlText& Other) const override {
    return "ISNULL(" + Expr + "," + Other + ")";
  }

  // Style 103 is DD/MM/YYYY, style 108 HH:MM:SS.
  TSqlText DayFirstToDateTime(const TSqlText& Expr) const override {
    return "CONVERT(datetime," + Expr + ",103)";
  }
  TSqlText DateTimeToDayFirst(const TSqlText& Expr) const override {
    return "CONVERT(varchar(10)," + Expr + ",103)+' '+CONVERT(varchar(8)," + Expr + ",108)";
  }
  TSqlText AddSeconds(const TSqlText& Expr, const TSqlText& Seconds) const override {
    return "DATEADD(second," + Seconds + "," + Expr + ")";
  }

  TSqlText UpdateFrom(const TSqlText& Target, const TSqlText& From, const TSqlText& Set,
                      const TSqlText& Where) const override {
    TSqlText s = "UPDATE " + Target + " SET " + Set + " FROM " + From;
    return Where.Empty() ? s : s + " WHERE " + Where;
  }

  TSqlText SelectFirst(const TSqlText& Count, const TSqlText& Columns, const TSqlText& Body) const override {
    return "SELECT TOP " + Count + " " + Columns + Body;
  }

  // OFFSET needs an ORDER BY: one that keeps the order when there is none.
  TSqlText SelectPage(const TSqlText& Count, const TSqlText& Offset, const TSqlText& Columns, const TSqlText& Body,
                      const TSqlText& Order) const override {
    return "SELECT " + Columns + Body + " ORDER BY " + (Order.Empty() ? TSqlText("(SELECT NULL)") : Order) +
           " OFFSET " + Offset + " ROWS FETCH NEXT " + Count + " ROWS ONLY";
  }

  TSqlText Insert(const TSqlText& Table, const std::vector<TSqlText>& Names,
                  const std::vector<TSqlText>& Values) const override {
    return "INSERT INTO " + Table + " (" + SqlJoin(Names, ", ") + ") VALUES (" + SqlJoin(Values, ", ") + ")";
  }

  TSqlText InsertDefaults(const TSqlText& Table) const override { return "INSERT INTO " + Table + " DEFAULT VALUES"; }

  std::vector<TSqlText> InsertWithKey(const TSqlText& Table, const std::vector<TSqlText>& Names,
                                      const std::vector<TSqlText>& Values) const override {
    return {"SET IDENTITY_INSERT " + Table + " ON", Insert(Table, Names, Values),
            "SET IDENTITY_INSERT " + Table + " OFF"};
  }

  // Database objects of SQL Server carry "DBA" in their name.
  std::string DatabaseName(const std::string& ObjectName) const override { return StrTran(ObjectName, "DBA", ""); }

  TSqlText DatabaseExists(std::string_view Name) const override {
    return "SELECT name FROM sys.databases WHERE name = " + Literal(Name);
  }

  TSqlText CreateDatabase(std::string_view Name) const override { return "CREATE DATABASE " + SqlIdent(Name); }

  TSqlText Savepoint(std::string_view Name) const override { return "SAVE TRANSACTION " + SqlIdent(Name); }
  TSqlText RollbackToSavepoint(std::string_view Name) const override {
    return "ROLLBACK TRANSACTION " + SqlIdent(Name);
  }
  TSqlText ReleaseSavepoint(std::string_view) const override { return TSqlText(); }
  // HOLDLOCK keeps the range read locked (no row comes into it meanwhile).
  TSqlText SelectForUpdate(const TSqlText& Columns, const TSqlText& Table,
                           const TSqlText& Where) const override {
    return "SELECT " + Columns + " FROM " + Table + " WITH (UPDLOCK, HOLDLOCK)" +
           (Where.Empty() ? TSqlText() : " WHERE " + Where);
  }

  TSqlText ListTables() const override { return TSqlText("SELECT name FROM sys.Tables ORDER BY name"); }

  TSqlText ListFields(std::string_view Table) const override {
    return "SELECT c.name, t.name, c.max_length FROM sys.columns c"
           " JOIN sys.types t ON t.user_type_id = c.user_type_id"
           " WHERE c.object_id = OBJECT_ID(" +
           Literal(SqlIdent(Table).Str()) + ") ORDER BY c.name";
  }

  TSqlText ListIndexes(std::string_view Table) const override {
    return "SELECT OBJECT_NAME(i.object_id), i.is_unique,"
           " CASE WHEN i.is_primary_key = 1 THEN 'PRIMARY' ELSE i.name END,"
           " ic.key_ordinal, c.name FROM sys.indexes i"
           " JOIN sys.index_columns ic ON ic.object_id = i.object_id AND ic.index_id = i.index_id"
           " JOIN sys.columns c ON c.object_id = ic.object_id AND c.column_id = ic.column_id"
           " WHERE i.object_id = OBJECT_ID(" +
           Literal(SqlIdent(Table).Str()) + ") ORDER BY i.name, ic.key_ordinal";
  }
};

const TMySqlDialect MySqlDialect;
const TSqlServerDialect SqlServerDialect;
// Indexed by TKwDbEngine.
const TKwSqlDialect* const Dialects[] = {&MySqlDialect, &SqlServerDialect};

}  // namespace

TSqlText TKwSqlDialect::Literal(std::string_view Value) const {
  std::string r(F.LiteralOpen);
  r += EscapeText(Value);
  r += '\'';
  return TSqlText::Trusted(r);
}

TSqlText TKwSqlDialect::DateLiteral(TKwFieldType FieldType, TDateTime Value) const {
  return Literal(DateTimeToSql(F.Engine, FieldType, Value));
}

const char* TKwSqlDialect::FieldType(TKwFieldType Type) const { return Type < KwFieldTypeCount ? F.FieldTypes[Type] : ""; }
const char* TKwSqlDialect::FieldDef(TKwFieldType Type) const { return Type < KwFieldTypeCount ? F.FieldDefs[Type] : ""; }

TSqlText TKwSqlDialect::ColumnDefinition(TKwFieldType Type, int Size, bool Identity) const {
  if (Identity) return TSqlText::Trusted(F.IdentityKey);
  const std::string def = FieldDef(Type);
  if (def.empty()) return TSqlText();
  TSqlText r = TSqlText::Trusted(ReplaceStr(def, "%d", IntToStr(Size)));
  const std::string init = Type < KwFieldTypeCount ? FieldTypeDef[Type] : "";
  if (init == "0") return r + " DEFAULT 0";
  // MariaDB refuses '' as the default of a datetime column in strict mode.
  if (init == "\"\"" && (Type != ftDateTime || F.EmptyDateTimeDefault)) return r + " DEFAULT " + Literal("");
  return r;
}

TSqlText TKwSqlDialect::CreateTable(std::string_view Table, const std::vector<TSqlText>& Columns) const {
  return "CREATE TABLE " + SqlIdent(Table) + " (" + SqlJoin(Columns, ", ") + ")" + TSqlText::Trusted(F.TableOptions);
}

TSqlText TKwSqlDialect::CreateIndex(std::string_view Name, std::string_view Table,
                                    const std::vector<std::string>& Columns, bool Unique) const {
  std::vector<TSqlText> names;
  for (const std::string& c : Columns) names.push_back(SqlIdent(c));
  const TSqlText head = Unique ? TSqlText("CREATE UNIQUE INDEX ") : TSqlText("CREATE INDEX ");
  return head + SqlIdent(Name) + " ON " + SqlIdent(Table) + " (" + SqlJoin(names, ", ") + ")";
}

TSqlText TKwSqlDialect::UseDatabase(std::string_view Name) const { return "USE " + SqlIdent(Name); }

bool KnownSqlEngine(TKwDbEngine Engine) { return Engine < std::size(Dialects); }

const TKwSqlDialect& SqlDialect(TKwDbEngine Engine) {
  if (!KnownSqlEngine(Engine))
    throw ETavrixException("Moteur de base de données inconnu : " + std::to_string(static_cast<int>(Engine)));
  return *Dialects[Engine];
}
