// What differs between the database engines, one object per engine: the
// lexical rules of their SQL (quotes, escapes, comments), text literals,
// the forms that bound the rows of a SELECT, concatenation, the UPDATE and
// INSERT forms, identity columns, column type names, the schema statements
// and the schema scripts. Code asks the dialect of its engine instead of
// testing the engine; TKwDbEngine stays the value that settings, frames and
// sessions hold.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "TavVcl/foundation/KwSqlText.h"

using TDateTime = double;  // as in DateUtils.h

enum TKwDbEngine : uint8_t;
enum TKwFieldType : uint8_t;

// The lexical rules of an engine's SQL that a reader of the text needs.
struct TKwSqlLexis {
  // The characters that open a quoted text or name; "[" closes with "]",
  // the others with themselves. A closing character written twice stands
  // for itself.
  std::string_view Quotes;
  // "\" takes the next character literally inside '...' and "..." (MySQL).
  bool BackslashEscapes = false;
  // "#" starts a comment to the end of the line (MySQL); otherwise it is a
  // character of names (SQL Server's #temp tables).
  bool HashComments = false;
  // "--" starts a comment only before a blank, a control character or the
  // end of the text (MySQL: "1--1" is a subtraction).
  bool DashCommentNeedsBlank = false;
  // "/* ... */" comments nest (SQL Server).
  bool NestedComments = false;
  // Of Quotes, those that quote a name rather than a text ("`" on MySQL,
  // "[" and '"' on SQL Server).
  std::string_view NameQuotes;
  // "/*!", "/*M!" and "/*+" open a comment whose text the engine reads as
  // SQL (MySQL's executable comments and optimizer hints).
  bool ExecutableComments = false;
};

class TKwSqlDialect {
public:
  virtual ~TKwSqlDialect() = default;
  TKwDbEngine Engine() const { return F.Engine; }
  const TKwSqlLexis& Lexis() const { return F.Lexis; }

  // ---- text literals
  // The contents of a quoted text literal, without the quotes.
  virtual std::string EscapeText(std::string_view Value) const = 0;
  // Value as one quoted text literal.
  TSqlText Literal(std::string_view Value) const;
  // The contents of a text literal in double quotes (MySQL's, SQL Server's
  // under DoubleQuotedTexts), without the quotes.
  virtual std::string EscapeDoubleQuoted(std::string_view Value) const = 0;
  // The statement that makes "..." a text literal; empty where it is one.
  TSqlText DoubleQuotedTexts() const { return TSqlText::Trusted(F.DoubleQuotedTexts); }
  // Value as the text of a LIKE pattern (not quoted) whose wildcards and
  // escape characters are taken literally.
  virtual std::string LikeEscape(std::string_view Value) const = 0;
  // A quoted LIKE pattern matching the texts that begin with Value, and one
  // matching the texts that hold it, its wildcards taken literally.
  TSqlText LikePrefix(std::string_view Value) const { return Literal(LikeEscape(Value) + '%'); }
  TSqlText LikeContains(std::string_view Value) const { return Literal('%' + LikeEscape(Value) + '%'); }
  // A stored date, time or date-time of FieldType as a text literal.
  TSqlText DateLiteral(TKwFieldType FieldType, TDateTime Value) const;

  // ---- expressions
  // The items concatenated as texts.
  TSqlText Concat(std::initializer_list<TSqlText> Items) const { return Concat(std::vector<TSqlText>(Items)); }
  virtual TSqlText Concat(const std::vector<TSqlText>& Items) const = 0;
  // Expr as a text, NULL giving the empty text.
  virtual TSqlText TextOrEmpty(const TSqlText& Expr) const = 0;
  // Expr, or Other when it is NULL.
  virtual TSqlText IfNull(const TSqlText& Expr, const TSqlText& Other) const = 0;
  // The number of characters of Expr's value as a text.
  virtual TSqlText CharLength(const TSqlText& Expr) const = 0;
  // Expr cast to a text of Size characters; of the engine's default size
  // when Size is 0.
  virtual TSqlText CastText(const TSqlText& Expr, int Size) const = 0;
  // Expr cast to a floating-point number, or with Integer to a whole one.
  virtual TSqlText CastNumber(const TSqlText& Expr, bool Integer) const = 0;
  // The scalar functions that the engines name or write differently, in
  // the engine's form with their arguments, Name in upper case: POW (or
  // POWER), IFNULL, ISNULL (two arguments: IFNULL; one: 1 when NULL, else
  // 0), TRUNCATE (x, decimals), MOD (x, y) and LOG (x, or base and x).
  // Empty for another name.
  virtual TSqlText ScalarFunction(std::string_view Name, const std::vector<TSqlText>& Args) const = 0;
  // A concatenation written in SQL Server's form ("+" between the items,
  // texts in double quotes, operands as CAST(x AS VARCHAR)), upper case, in
  // the engine's form: texts in single quotes on SQL Server, CONCAT(a,b,...)
  // without the casts on MySQL. A rewrite of the text, for the
  // concatenations the system writes itself.
  virtual TSqlText PlusConcat(const TSqlText& Expr) const = 0;
  // The date-time of a text "DD/MM/YYYY HH:MM:SS", and a date-time as
  // such a text.
  virtual TSqlText DayFirstToDateTime(const TSqlText& Expr) const = 0;
  virtual TSqlText DateTimeToDayFirst(const TSqlText& Expr) const = 0;
  // A date-time as the text "YYYYMMDD" (NULL stays NULL).
  virtual TSqlText DateTimeToYmd(const TSqlText& Expr) const = 0;
  // The date-time Expr moved by Seconds (an integer expression).
  virtual TSqlText AddSeconds(const TSqlText& Expr, const TSqlText& Seconds) const = 0;
  // The whole seconds from date-time From to date-time To.
  virtual TSqlText SecondsBetween(const TSqlText& From, const TSqlText& To) const = 0;
  // The start of the step holding the date-time Expr, as the 19-character
  // text "YYYY-MM-DD HH:MM:SS": Step 0 the minute, 1 five minutes, 2 the
  // hour, 3 the day, 4 the week (from Monday), 5 and any other the month
  // (its first at 00:00:00).
  virtual TSqlText StepStart(const TSqlText& Expr, int Step) const = 0;

  // ---- updates
  // An UPDATE of Target (a table or an alias of From) through the joins of
  // From ("T LEFT JOIN U ON ..."): "UPDATE Target SET Set FROM From WHERE
  // Where" on SQL Server, "UPDATE From SET Set WHERE Where" on MySQL.
  // Where may be empty.
  virtual TSqlText UpdateFrom(const TSqlText& Target, const TSqlText& From, const TSqlText& Set,
                              const TSqlText& Where) const = 0;
  // One UPDATE of Table giving each row whose Key is the first value of a
  // row of Rows the row's other values, Columns in their order (and Set
  // besides when not empty): the rows joined as a derived table of
  // literals, one look-up per row. Table, Key and Columns plain
  // identifiers; each row Columns.size() + 1 values; the keys distinct.
  TSqlText UpdateRows(std::string_view Table, std::string_view Key, const std::vector<std::string>& Columns,
                      const std::vector<std::vector<TSqlText>>& Rows, const TSqlText& Set = TSqlText()) const;
  // Table of another database of the same server, named as the engine
  // reaches it: "Database.Table" (MySQL), "Database.dbo.Table" (SQL
  // Server). Database must be a plain identifier (EConvertError).
  virtual TSqlText OtherDatabaseTable(std::string_view Database, const TSqlText& Table) const = 0;
  // The statement that enables or disables every trigger of every table of
  // the database; empty where the engine cannot switch triggers off
  // (MySQL).
  virtual TSqlText SwitchAllTriggers(bool Enable) const = 0;
  // The opening of a query whose common table expressions may name
  // themselves: "WITH RECURSIVE " (MySQL), "WITH " (SQL Server).
  virtual TSqlText RecursiveWith() const = 0;
  // True when the parts of a recursive common table expression may be
  // joined by UNION, which drops the rows already produced so that a cycle
  // in the data ends the recursion (MySQL); SQL Server takes UNION ALL only.
  bool RecursiveUnionDistinct() const { return F.RecursiveUnionDistinct; }
  // True when one INSERT of many rows numbers the table's key in the order
  // of its rows, as one INSERT per row would (MySQL's AUTO_INCREMENT); not
  // taken for granted on SQL Server.
  bool InsertNumbersRowsInOrder() const { return F.InsertNumbersRowsInOrder; }
  // The default value of the column Column (a plain identifier) of the row a
  // statement reads, "DEFAULT(Column)" on MySQL; empty on SQL Server, which
  // has no such function.
  TSqlText ColumnDefault(std::string_view Column) const;
  // Column of Table's rows meeting Where numbered 1, 2 ... in the order of
  // its own values; Key the table's key column.
  virtual TSqlText RenumberRows(const TSqlText& Table, const TSqlText& Column, const TSqlText& Key,
                                const TSqlText& Where) const = 0;

  // ---- rows of a SELECT
  // "SELECT Columns Body" giving at most Count rows (a number).
  virtual TSqlText SelectFirst(const TSqlText& Count, const TSqlText& Columns, const TSqlText& Body) const = 0;
  // "SELECT Columns Body ORDER BY Order" giving at most Count rows after
  // the first Offset ones; Order may be empty.
  virtual TSqlText SelectPage(const TSqlText& Count, const TSqlText& Offset, const TSqlText& Columns,
                              const TSqlText& Body, const TSqlText& Order) const = 0;
  // True when a statement's trailing "LIMIT n" / "LIMIT o, n" is the
  // engine's own form and stays as written.
  bool KeepsLimit() const { return F.KeepsLimit; }

  // ---- inserts
  // One row with the columns Names set to Values (as many, at least one).
  virtual TSqlText Insert(const TSqlText& Table, const std::vector<TSqlText>& Names,
                          const std::vector<TSqlText>& Values) const = 0;
  // The statements that insert one row whose key column (numbered by the
  // engine) is given among Names: on SQL Server the insert between "SET
  // IDENTITY_INSERT Table ON" and "... OFF", on MySQL the insert alone.
  virtual std::vector<TSqlText> InsertWithKey(const TSqlText& Table, const std::vector<TSqlText>& Names,
                                              const std::vector<TSqlText>& Values) const = 0;
  // One row of default values only.
  virtual TSqlText InsertDefaults(const TSqlText& Table) const = 0;
  // True when a 0 written into an identity column makes the engine number
  // the row; false when an identity column takes no value at all.
  bool ZeroFillsIdentity() const { return F.ZeroFillsIdentity; }
  // True when an UPDATE may change the values of an identity column.
  bool UpdatesIdentity() const { return F.UpdatesIdentity; }
  // The statement after which Table's identity column numbers the next row
  // Next.
  virtual TSqlText RestartIdentity(const TSqlText& Table, int64_t Next) const = 0;

  // ---- transactions
  // A savepoint of the current transaction, the rollback to it, and its
  // release (empty where the engine has no such statement: SQL Server lets
  // its savepoints go with the transaction). Name a plain identifier.
  virtual TSqlText Savepoint(std::string_view Name) const = 0;
  virtual TSqlText RollbackToSavepoint(std::string_view Name) const = 0;
  virtual TSqlText ReleaseSavepoint(std::string_view Name) const = 0;
  // "SELECT Columns FROM Table [WHERE Where]" as a locking read: it waits
  // for the rows that other transactions are writing, reads their last
  // committed values and keeps what it read locked until the transaction
  // ends. Where may be empty.
  virtual TSqlText SelectForUpdate(const TSqlText& Columns, const TSqlText& Table,
                                   const TSqlText& Where) const = 0;
  // "UPDATE Table SET Column=Column+Step[, Set] WHERE Where" handing the
  // new value back with its answer: as a one-row result (SQL Server's
  // OUTPUT) or as the statement's last insert id (MySQL's
  // LAST_INSERT_ID(expr)). The row stays locked until the transaction
  // ends. Set may be empty.
  virtual TSqlText IncrementReturning(const TSqlText& Table, const TSqlText& Column, const TSqlText& Set,
                                      const TSqlText& Where, int64_t Step = 1) const = 0;

  // ---- schema
  // The engine's type of a column type ("" for one it does not know), and
  // its column definition with "%d" for the size.
  const char* FieldType(TKwFieldType Type) const;
  const char* FieldDef(TKwFieldType Type) const;
  // The database of a database object of the dictionary named ObjectName.
  virtual std::string DatabaseName(const std::string& ObjectName) const = 0;
  // A query giving one row when the database Name exists.
  virtual TSqlText DatabaseExists(std::string_view Name) const = 0;
  // Name must be a plain identifier (EConvertError otherwise).
  virtual TSqlText CreateDatabase(std::string_view Name) const = 0;
  TSqlText UseDatabase(std::string_view Name) const;
  // The tables of the current database, then the columns and the index
  // columns of one of them (a plain identifier), each in the engine's own
  // result form.
  virtual TSqlText ListTables() const = 0;
  virtual TSqlText ListFields(std::string_view Table) const = 0;
  virtual TSqlText ListIndexes(std::string_view Table) const = 0;
  // A column's definition: its type of Size, NOT NULL, with the default of
  // its type (see ColumnDefault), or with Identity the table's key numbered
  // by the engine. Empty for a type the engine does not store.
  TSqlText ColumnDefinition(TKwFieldType Type, int Size, bool Identity) const;
  // The default of a stored column of Type: 0 for the numbers (ftAutoInc
  // too, for a column that is not the key), enumerations and ranges, the
  // empty text for the text types, for a datetime the empty text on SQL
  // Server and day 0 (no date, 1899-12-30) on MySQL, whose strict mode
  // refuses the empty text there.
  TSqlText ColumnDefault(TKwFieldType Type) const;
  // "CREATE TABLE Table (Columns)" with the engine's table options (MySQL:
  // InnoDB, utf8mb4); Table a plain identifier, each column its name and
  // definition.
  TSqlText CreateTable(std::string_view Table, const std::vector<TSqlText>& Columns) const;
  // "CREATE [UNIQUE] INDEX Name ON Table (Columns)", all plain identifiers.
  TSqlText CreateIndex(std::string_view Name, std::string_view Table, const std::vector<std::string>& Columns,
                       bool Unique) const;
  // True when the uniqueness column of a ListIndexes row (MySQL's
  // Non_unique, SQL Server's is_unique, as text) says the index is unique.
  virtual bool IndexIsUnique(std::string_view Flag) const = 0;

  // ---- changes of an existing table (the structure check)
  // The definition of the table's key column numbered by the engine, when
  // it is added to a table or changed (the table keeps its primary key).
  TSqlText KeyColumn() const { return TSqlText::Trusted(F.KeyColumn); }
  // The definition an existing column takes when it changes to Type of
  // Size: its whole definition on MySQL, its type and NOT NULL on SQL
  // Server (ALTER COLUMN takes no default, the column keeps its own). A
  // column that holds NULLs takes its default there first.
  TSqlText ColumnChange(TKwFieldType Type, int Size) const;
  // The statements that change Table's columns, each "name definition":
  // one ALTER TABLE ... MODIFY a, MODIFY b (MySQL), one ALTER TABLE ...
  // ALTER COLUMN each (SQL Server).
  virtual std::vector<TSqlText> AlterColumns(const TSqlText& Table, const std::vector<TSqlText>& Columns) const = 0;
  // What starts a comment line of a schema script.
  const char* ScriptComment() const { return F.ScriptComment; }

  // ---- the columns of a table in the information schema
  // " AND DATA_TYPE ..." keeping the columns whose type holds values of
  // Type (ftChar, ftDouble, ftDate, ftBoolean); empty for other types.
  virtual TSqlText DataTypeFilter(TKwFieldType Type) const = 0;
  // The columns of Table but its key, in their order: name, type,
  // "precision,scale" of a column with a length, precision and scale;
  // Filter (" AND ...") added to the condition. Database names the one
  // that holds the table; empty for the session's.
  virtual TSqlText ChoosableColumns(std::string_view Database, std::string_view Table,
                                    const TSqlText& Filter) const = 0;
  TSqlText ChoosableColumns(std::string_view Table, const TSqlText& Filter) const {
    return ChoosableColumns({}, Table, Filter);
  }

protected:
  struct TTraits {
    TKwDbEngine Engine;
    TKwSqlLexis Lexis;
    std::string_view LiteralOpen;  // before the escaped text; "'" after it
    bool KeepsLimit;
    bool ZeroFillsIdentity;
    const char* const* FieldTypes;  // indexed by TKwFieldType
    const char* const* FieldDefs;
    const char* IdentityKey;    // definition of the numbered key column
    const char* TableOptions;   // after the column list of CREATE TABLE
    const char* DateTimeDefault;  // the default of a datetime column
    bool UpdatesIdentity;
    bool AlterTakesDefault;  // a changed column takes its whole definition
    const char* KeyColumn;
    const char* ScriptComment;
    const char* DoubleQuotedTexts;
    bool RecursiveUnionDistinct;
    bool InsertNumbersRowsInOrder;
  };
  explicit TKwSqlDialect(const TTraits& Traits) : F(Traits) {}

private:
  TTraits F;
};

// True for an engine that has a dialect (an engine read from a frame or a
// setting may be anything).
bool KnownSqlEngine(TKwDbEngine Engine);
// The dialect of Engine; ETavrixException for an engine without one.
const TKwSqlDialect& SqlDialect(TKwDbEngine Engine);
