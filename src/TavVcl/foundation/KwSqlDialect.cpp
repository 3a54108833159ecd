#include "TavVcl/foundation/KwSqlDialect.h"

#include "TavVcl/foundation/KwException.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

namespace {

class TMySqlDialect final : public TKwSqlDialect {
public:
  TMySqlDialect()
      : TKwSqlDialect({.Engine = deMySql,
                       .Lexis = {.Quotes = "'\"`", .BackslashEscapes = true, .HashComments = true,
                                 .DashCommentNeedsBlank = true, .NestedComments = false, .NameQuotes = "`",
                                  .ExecutableComments = true},
                       .LiteralOpen = "'",
                       .KeepsLimit = true,
                       .ZeroFillsIdentity = true,
                       .FieldTypes = MySqlStrFieldTypes,
                       .FieldDefs = MySqlStrFieldDefs,
                       .IdentityKey = "int(10) unsigned NOT NULL AUTO_INCREMENT PRIMARY KEY",
                       .TableOptions = " ENGINE=InnoDB DEFAULT CHARSET=utf8mb4",
                       .DateTimeDefault = "1899-12-30 00:00:00",
                       .UpdatesIdentity = true,
                       .AlterTakesDefault = true,
                       .KeyColumn = "int(10) unsigned NOT NULL AUTO_INCREMENT",
                       .ScriptComment = "# ",
                       .DoubleQuotedTexts = "",
                       .RecursiveUnionDistinct = true,
                       .InsertNumbersRowsInOrder = true}) {}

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

  // A doubled apostrophe would be two of them there: the backslash form.
  std::string EscapeDoubleQuoted(std::string_view Value) const override {
    return ReplaceStr(EscapeText(Value), "''", "\\'");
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
  TSqlText CharLength(const TSqlText& Expr) const override { return "CHAR_LENGTH(" + Expr + ")"; }
  TSqlText CastText(const TSqlText& Expr, int Size) const override {
    return "CAST(" + Expr + (Size > 0 ? " AS CHAR(" + SqlNumber(Size) + "))" : TSqlText(" AS CHAR)"));
  }
  TSqlText CastNumber(const TSqlText& Expr, bool Integer) const override {
    return "CAST(" + Expr + (Integer ? TSqlText(" AS SIGNED)") : TSqlText(" AS DOUBLE)"));
  }
  TSqlText ScalarFunction(std::string_view Name, const std::vector<TSqlText>& Args) const override {
    auto call = [&Args](const TSqlText& Head) { return Head + "(" + SqlJoin(Args, ",") + ")"; };
    if (Name == "POW" || Name == "POWER") return call("POW");
    if (Name == "IFNULL" || (Name == "ISNULL" && Args.size() == 2)) return call("IFNULL");
    if (Name == "ISNULL") return call("ISNULL");
    if (Name == "TRUNCATE") return call("TRUNCATE");
    if (Name == "MOD") return call("MOD");
    if (Name == "LOG") return call("LOG");
    return {};
  }
  TSqlText PlusConcat(const TSqlText& Expr) const override {
    std::string c = ReplaceStr("CONCAT(" + Expr.Str() + ")", "+", ",");
    c = ReplaceStr(c, "CAST(", "");
    return TSqlText::Trusted(ReplaceStr(c, " AS VARCHAR)", ""));
  }

  TSqlText DayFirstToDateTime(const TSqlText& Expr) const override {
    return "STR_TO_DATE(" + Expr + "," + Literal("%d/%m/%Y %H:%i:%s") + ")";
  }
  TSqlText DateTimeToDayFirst(const TSqlText& Expr) const override {
    return "DATE_FORMAT(" + Expr + "," + Literal("%d/%m/%Y %H:%i:%s") + ")";
  }
  TSqlText DateTimeToYmd(const TSqlText& Expr) const override {
    return "DATE_FORMAT(" + Expr + "," + Literal("%Y%m%d") + ")";
  }
  TSqlText AddSeconds(const TSqlText& Expr, const TSqlText& Seconds) const override {
    return "DATE_ADD(" + Expr + ", INTERVAL " + Seconds + " SECOND)";
  }
  TSqlText SecondsBetween(const TSqlText& From, const TSqlText& To) const override {
    return "TIMESTAMPDIFF(SECOND," + From + "," + To + ")";
  }
  TSqlText StepStart(const TSqlText& Expr, int Step) const override {
    switch (Step) {
      case 0: return "DATE_FORMAT(" + Expr + "," + Literal("%Y-%m-%d %H:%i:00") + ")";
      case 1:
        return "CONCAT(DATE_FORMAT(" + Expr + "," + Literal("%Y-%m-%d %H:") + "),LPAD(FLOOR(MINUTE(" + Expr +
               ")/5)*5,2," + Literal("0") + ")," + Literal(":00") + ")";
      case 2: return "DATE_FORMAT(" + Expr + "," + Literal("%Y-%m-%d %H:00:00") + ")";
      case 3: return "DATE_FORMAT(" + Expr + "," + Literal("%Y-%m-%d 00:00:00") + ")";
      case 4:
        return "DATE_FORMAT(DATE_SUB(DATE(" + Expr + "),INTERVAL WEEKDAY(" + Expr + ") DAY)," +
               Literal("%Y-%m-%d 00:00:00") + ")";
      default: return "DATE_FORMAT(" + Expr + "," + Literal("%Y-%m-01 00:00:00") + ")";
    }
  }

  TSqlText UpdateFrom(const TSqlText&, const TSqlText& From, const TSqlText& Set,
                      const TSqlText& Where) const override {
    TSqlText s = "UPDATE " + From + " SET " + Set;
    return Where.Empty() ? s : s + " WHERE " + Where;
  }

  TSqlText OtherDatabaseTable(std::string_view Database, const TSqlText& Table) const override {
    return SqlIdent(Database) + "." + Table;
  }

  // MySQL has no switch for the triggers of a table.
  TSqlText SwitchAllTriggers(bool) const override { return {}; }
  TSqlText RecursiveWith() const override { return TSqlText("WITH RECURSIVE "); }

  TSqlText RenumberRows(const TSqlText& Table, const TSqlText& Column, const TSqlText& Key,
                        const TSqlText& Where) const override {
    return "UPDATE " + Table + " JOIN (SELECT " + Key + " AS TMP_ID, ROW_NUMBER() OVER (ORDER BY " + Column +
           ") AS TMP_RANG FROM " + Table + " WHERE " + Where + ") AS TMP ON TMP.TMP_ID=" + Table + "." + Key +
           " SET " + Table + "." + Column + "=TMP.TMP_RANG";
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

  TSqlText RestartIdentity(const TSqlText& Table, int64_t Next) const override {
    return "ALTER TABLE " + Table + " AUTO_INCREMENT=" + SqlNumber(Next);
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
  TSqlText IncrementReturning(const TSqlText& Table, const TSqlText& Column, const TSqlText& Set,
                              const TSqlText& Where, int64_t Step = 1) const override {
    return "UPDATE " + Table + " SET " + Column + "=LAST_INSERT_ID(" + Column + "+" + SqlNumber(Step) + ")" +
           (Set.Empty() ? TSqlText() : ", " + Set) + " WHERE " + Where;
  }

  TSqlText ListTables() const override { return TSqlText("SHOW TABLES"); }
  TSqlText ListFields(std::string_view Table) const override { return "SHOW FIELDS FROM " + SqlIdent(Table); }
  TSqlText ListIndexes(std::string_view Table) const override { return "SHOW INDEX FROM " + SqlIdent(Table); }
  // Non_unique.
  bool IndexIsUnique(std::string_view Flag) const override { return Flag == "0"; }

  std::vector<TSqlText> AlterColumns(const TSqlText& Table, const std::vector<TSqlText>& Columns) const override {
    if (Columns.empty()) return {};
    std::vector<TSqlText> items;
    for (const TSqlText& c : Columns) items.push_back("MODIFY " + c);
    return {"ALTER TABLE " + Table + " " + SqlJoin(items, ", ")};
  }

  // Dates are stored as text.
  TSqlText DataTypeFilter(TKwFieldType Type) const override {
    switch (Type) {
      case ftChar: return " AND DATA_TYPE LIKE '%char%'";
      case ftDouble: return " AND DATA_TYPE IN ('double','int')";
      case ftDate: return " AND DATA_TYPE IN ('datetime','char')";
      case ftBoolean: return " AND DATA_TYPE IN ('char')";
      default: return TSqlText();
    }
  }

  // No domains: the key column is the auto-increment one. The columns of
  // the session's database (or of Database), whose table names may be
  // stored in lower case.
  TSqlText ChoosableColumns(std::string_view Database, std::string_view Table,
                            const TSqlText& Filter) const override {
    const TSqlText schema = Database.empty() ? TSqlText("DATABASE()") : SqlLiteral(std::string(Database), Engine());
    return SqlFormat("SELECT COLUMN_NAME, DATA_TYPE, CASE WHEN CHARACTER_MAXIMUM_LENGTH>0 THEN "
                     "CONCAT(RTRIM(CAST(NUMERIC_PRECISION AS CHAR)),',',LTRIM(CAST(NUMERIC_SCALE AS CHAR))) END, "
                     "NUMERIC_PRECISION, NUMERIC_SCALE FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_SCHEMA=%s "
                     "AND LOWER(TABLE_NAME) = LOWER(%s) %s AND EXTRA NOT LIKE '%%auto_increment%%' ORDER BY "
                     "ORDINAL_POSITION",
                     {schema, Table, Filter}, Engine());
  }
};

class TSqlServerDialect final : public TKwSqlDialect {
public:
  // N'...' literals: its text columns are NVARCHAR.
  TSqlServerDialect()
      : TKwSqlDialect({.Engine = deSqlServer,
                       .Lexis = {.Quotes = "'\"[", .BackslashEscapes = false, .HashComments = false,
                                 .DashCommentNeedsBlank = false, .NestedComments = true, .NameQuotes = "\"[",
                                  .ExecutableComments = false},
                       .LiteralOpen = "N'",
                       .KeepsLimit = false,
                       .ZeroFillsIdentity = false,
                       .FieldTypes = SqlServerStrFieldTypes,
                       .FieldDefs = MsSqlStrFieldDefs,
                       .IdentityKey = "bigint IDENTITY(1,1) NOT NULL PRIMARY KEY",
                       .TableOptions = "",
                       .DateTimeDefault = "",
                       .UpdatesIdentity = false,
                       .AlterTakesDefault = false,
                       .KeyColumn = "bigint NOT NULL",
                       .ScriptComment = "--",
                       .DoubleQuotedTexts = "SET QUOTED_IDENTIFIER OFF",
                       .RecursiveUnionDistinct = false,
                       .InsertNumbersRowsInOrder = false}) {}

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

  std::string EscapeDoubleQuoted(std::string_view Value) const override {
    if (Value.find('\0') != std::string_view::npos)
      throw EConvertError("A NUL character cannot be part of an SQL Server text literal");
    return ReplaceStr(Value, "\"", "\"\"");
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
  // LEN leaves the trailing blanks out, as NVARCHAR columns keep them.
  TSqlText CharLength(const TSqlText& Expr) const override { return "LEN(" + Expr + ")"; }
  TSqlText CastText(const TSqlText& Expr, int Size) const override {
    return "CAST(" + Expr + (Size > 0 ? " AS VARCHAR(" + SqlNumber(Size) + "))" : TSqlText(" AS CHAR)"));
  }
  TSqlText CastNumber(const TSqlText& Expr, bool Integer) const override {
    return "CAST(" + Expr + (Integer ? TSqlText(" AS INTEGER)") : TSqlText(" AS FLOAT)"));
  }
  TSqlText ScalarFunction(std::string_view Name, const std::vector<TSqlText>& Args) const override {
    auto call = [&Args](const TSqlText& Head) { return Head + "(" + SqlJoin(Args, ",") + ")"; };
    if (Name == "POW" || Name == "POWER") return call("POWER");
    if (Name == "IFNULL" || (Name == "ISNULL" && Args.size() == 2)) return call("ISNULL");
    if (Name == "ISNULL" && Args.size() == 1) return "CASE WHEN " + Args[0] + " IS NULL THEN 1 ELSE 0 END";
    // ROUND's third argument truncates.
    if (Name == "TRUNCATE" && Args.size() == 2) return "ROUND(" + Args[0] + "," + Args[1] + ",1)";
    if (Name == "MOD" && Args.size() == 2) return "((" + Args[0] + ")%(" + Args[1] + "))";
    // LOG(x, base) takes its base second.
    if (Name == "LOG" && Args.size() == 2) return "LOG(" + Args[1] + "," + Args[0] + ")";
    if (Name == "LOG") return call("LOG");
    return {};
  }
  TSqlText PlusConcat(const TSqlText& Expr) const override {
    return TSqlText::Trusted(ReplaceStr(Expr.Str(), "\"", "'"));
  }

  // Style 103 is DD/MM/YYYY, style 108 HH:MM:SS.
  TSqlText DayFirstToDateTime(const TSqlText& Expr) const override {
    return "CONVERT(datetime," + Expr + ",103)";
  }
  TSqlText DateTimeToDayFirst(const TSqlText& Expr) const override {
    return "CONVERT(varchar(10)," + Expr + ",103)+' '+CONVERT(varchar(8)," + Expr + ",108)";
  }
  TSqlText DateTimeToYmd(const TSqlText& Expr) const override { return "CONVERT(varchar(8)," + Expr + ",112)"; }
  TSqlText AddSeconds(const TSqlText& Expr, const TSqlText& Seconds) const override {
    return "DATEADD(second," + Seconds + "," + Expr + ")";
  }
  TSqlText SecondsBetween(const TSqlText& From, const TSqlText& To) const override {
    return "DATEDIFF(second," + From + "," + To + ")";
  }
  // Day 0 (1900-01-01) is a Monday; style 120 is YYYY-MM-DD HH:MM:SS.
  TSqlText StepStart(const TSqlText& Expr, int Step) const override {
    auto at = [](const TSqlText& Start) { return "CONVERT(varchar(19)," + Start + ",120)"; };
    switch (Step) {
      case 0: return at("DATEADD(minute,DATEDIFF(minute,0," + Expr + "),0)");
      case 1: return at("DATEADD(minute,(DATEDIFF(minute,0," + Expr + ")/5)*5,0)");
      case 2: return at("DATEADD(hour,DATEDIFF(hour,0," + Expr + "),0)");
      case 3: return at("DATEADD(day,DATEDIFF(day,0," + Expr + "),0)");
      case 4: return at("DATEADD(day,(DATEDIFF(day,0," + Expr + ")/7)*7,0)");
      default: return at("DATEADD(month,DATEDIFF(month,0," + Expr + "),0)");
    }
  }

  TSqlText UpdateFrom(const TSqlText& Target, const TSqlText& From, const TSqlText& Set,
                      const TSqlText& Where) const override {
    TSqlText s = "UPDATE " + Target + " SET " + Set + " FROM " + From;
    return Where.Empty() ? s : s + " WHERE " + Where;
  }

  // The numbering goes through a common table expression (no key needed).
  TSqlText OtherDatabaseTable(std::string_view Database, const TSqlText& Table) const override {
    return SqlIdent(Database) + ".dbo." + Table;
  }

  TSqlText SwitchAllTriggers(bool Enable) const override {
    return Enable ? TSqlText("EXEC sp_MSforeachtable 'ALTER TABLE ? ENABLE TRIGGER ALL'")
                  : TSqlText("EXEC sp_MSforeachtable 'ALTER TABLE ? DISABLE TRIGGER ALL'");
  }
  TSqlText RecursiveWith() const override { return TSqlText("WITH "); }

  TSqlText RenumberRows(const TSqlText& Table, const TSqlText& Column, const TSqlText&,
                        const TSqlText& Where) const override {
    return ";WITH TMP AS ( SELECT " + Column + ", ROW_NUMBER() OVER (ORDER BY " + Column + ") AS RowNumber FROM " +
           Table + " WHERE " + Where + " ) UPDATE TMP SET " + Column + "=Rownumber";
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

  // RESEED sets the last value given.
  TSqlText RestartIdentity(const TSqlText& Table, int64_t Next) const override {
    return "DBCC CHECKIDENT (" + Literal(Table.Str()) + ", RESEED, " + SqlNumber(Next - 1) + ")";
  }

  // Database objects of SQL Server carry "DBA" in their name.
  std::string DatabaseName(const std::string& ObjectName) const override { return ReplaceStr(ObjectName, "DBA", ""); }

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
  TSqlText IncrementReturning(const TSqlText& Table, const TSqlText& Column, const TSqlText& Set,
                              const TSqlText& Where, int64_t Step = 1) const override {
    return "UPDATE " + Table + " SET " + Column + "=" + Column + "+" + SqlNumber(Step) +
           (Set.Empty() ? TSqlText() : ", " + Set) +
           " OUTPUT INSERTED." + Column + " WHERE " + Where;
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
  // is_unique, as the driver gives a bit.
  bool IndexIsUnique(std::string_view Flag) const override {
    return Flag == "1" || SameText(Flag, "Vrai") || SameText(Flag, "True");
  }

  std::vector<TSqlText> AlterColumns(const TSqlText& Table, const std::vector<TSqlText>& Columns) const override {
    std::vector<TSqlText> statements;
    for (const TSqlText& c : Columns) statements.push_back("ALTER TABLE " + Table + " ALTER COLUMN " + c);
    return statements;
  }

  TSqlText DataTypeFilter(TKwFieldType Type) const override {
    switch (Type) {
      case ftChar: return " AND DATA_TYPE LIKE '%varchar%'";
      case ftDouble: return " AND DATA_TYPE IN ('float','int')";
      case ftDate: return " AND DATA_TYPE IN ('datetime','nvarchar')";
      case ftBoolean: return " AND DATA_TYPE IN ('char','nvarchar')";
      default: return TSqlText();
    }
  }

  // The key column is the one of the domain ID.
  TSqlText ChoosableColumns(std::string_view Database, std::string_view Table,
                            const TSqlText& Filter) const override {
    const TSqlText schema = Database.empty() ? TSqlText("INFORMATION_SCHEMA.COLUMNS")
                                             : SqlIdent(Database) + ".INFORMATION_SCHEMA.COLUMNS";
    return SqlFormat("SELECT COLUMN_NAME, DATA_TYPE, CASE WHEN CHARACTER_MAXIMUM_LENGTH>0 THEN "
                     "RTRIM(CAST(NUMERIC_PRECISION as CHAR))+RTRIM(cast(',' as CHAR))+LTRIM(CAST(NUMERIC_SCALE as "
                     "CHAR)) END, NUMERIC_PRECISION, NUMERIC_SCALE FROM   %s WHERE  TABLE_NAME "
                     "= %s %s AND ISNULL(DOMAIN_NAME,'')<>'ID' ORDER BY ORDINAL_POSITION",
                     {schema, Table, Filter}, Engine());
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

TSqlText TKwSqlDialect::ColumnDefault(TKwFieldType Type) const {
  const std::string init = Type < KwFieldTypeCount ? FieldTypeDef[Type] : "";
  // An unsigned integer column that is not the key (the company and site
  // links of some tables) defaults to 0, as a strict engine needs one.
  if (init == "0" || Type == ftAutoInc) return TSqlText("0");
  if (Type == ftDateTime) return Literal(F.DateTimeDefault);
  if (init == "\"\"") return Literal("");
  return TSqlText();
}

TSqlText TKwSqlDialect::ColumnDefinition(TKwFieldType Type, int Size, bool Identity) const {
  if (Identity) return TSqlText::Trusted(F.IdentityKey);
  const std::string def = FieldDef(Type);
  if (def.empty()) return TSqlText();
  const TSqlText r = TSqlText::Trusted(ReplaceStr(def, "%d", IntToStr(Size))) + " NOT NULL";
  const TSqlText init = ColumnDefault(Type);
  return init.Empty() ? r : r + " DEFAULT " + init;
}

TSqlText TKwSqlDialect::ColumnChange(TKwFieldType Type, int Size) const {
  if (F.AlterTakesDefault) return ColumnDefinition(Type, Size, false);
  return TSqlText::Trusted(ReplaceStr(FieldDef(Type), "%d", IntToStr(Size))) + " NOT NULL";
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

TSqlText TKwSqlDialect::ColumnDefault(std::string_view Column) const {
  if (F.Engine != deMySql) return TSqlText();
  return TSqlText::Trusted("DEFAULT(") + SqlIdent(Column) + TSqlText::Trusted(")");
}

TSqlText TKwSqlDialect::UpdateRows(std::string_view Table, std::string_view Key, const std::vector<std::string>& Columns,
                                   const std::vector<std::vector<TSqlText>>& Rows, const TSqlText& Set) const {
  // The first row names the derived table's columns (KW_K, KW_V1, ...).
  std::vector<TSqlText> selects;
  for (size_t r = 0; r < Rows.size(); ++r) {
    std::vector<TSqlText> values;
    for (size_t c = 0; c < Rows[r].size(); ++c)
      values.push_back(r > 0 ? Rows[r][c]
                             : Rows[r][c] + TSqlText::Trusted(c == 0 ? " AS KW_K" : " AS KW_V" + std::to_string(c)));
    selects.push_back("SELECT " + SqlJoin(values, ", "));
  }
  std::vector<TSqlText> sets;
  for (size_t c = 0; c < Columns.size(); ++c)
    sets.push_back(SqlIdent(Columns[c]) + TSqlText::Trusted("=KW_V.KW_V" + std::to_string(c + 1)));
  if (!Set.Empty()) sets.push_back(Set);
  const TSqlText table = SqlIdent(Table);
  return UpdateFrom(table,
                    table + " JOIN (" + SqlJoin(selects, " UNION ALL ") + ") AS KW_V ON " + SqlIdent(Key) + "=KW_V.KW_K",
                    SqlJoin(sets, ", "), TSqlText());
}

bool KnownSqlEngine(TKwDbEngine Engine) { return Engine < std::size(Dialects); }

const TKwSqlDialect& SqlDialect(TKwDbEngine Engine) {
  if (!KnownSqlEngine(Engine))
    throw ETavrixException("Moteur de base de données inconnu : " + std::to_string(static_cast<int>(Engine)));
  return *Dialects[Engine];
}
