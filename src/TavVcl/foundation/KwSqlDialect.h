// What differs between the database engines, one object per engine: the
// lexical rules of their SQL (quotes, escapes, comments), text literals,
// the forms that bound the rows of a SELECT, concatenation, the INSERT
// forms, column type names and the schema statements. Code asks the
// dialect of its engine instead of testing the engine; TKwDbEngine stays
// the value that settings, frames and sessions hold.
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
  // The date-time of a text "DD/MM/YYYY HH:MM:SS", and a date-time as
  // such a text.
  virtual TSqlText DayFirstToDateTime(const TSqlText& Expr) const = 0;
  virtual TSqlText DateTimeToDayFirst(const TSqlText& Expr) const = 0;
  // The date-time Expr moved by Seconds (an integer expression).
  virtual TSqlText AddSeconds(const TSqlText& Expr, const TSqlText& Seconds) const = 0;

  // ---- updates
  // An UPDATE of Target (a table or an alias of From) through the joins of
  // From ("T LEFT JOIN U ON ..."): "UPDATE Target SET Set FROM From WHERE
  // Where" on SQL Server, "UPDATE From SET Set WHERE Where" on MySQL.
  // Where may be empty.
  virtual TSqlText UpdateFrom(const TSqlText& Target, const TSqlText& From, const TSqlText& Set,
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
  // A column's definition: its type of Size with the default of its type
  // ("0", empty text; none for ftAutoInc), or with Identity the table's key
  // numbered by the engine. Empty for a type the engine does not store.
  TSqlText ColumnDefinition(TKwFieldType Type, int Size, bool Identity) const;
  // "CREATE TABLE Table (Columns)" with the engine's table options (MySQL:
  // InnoDB, utf8mb4); Table a plain identifier, each column its name and
  // definition.
  TSqlText CreateTable(std::string_view Table, const std::vector<TSqlText>& Columns) const;
  // "CREATE [UNIQUE] INDEX Name ON Table (Columns)", all plain identifiers.
  TSqlText CreateIndex(std::string_view Name, std::string_view Table, const std::vector<std::string>& Columns,
                       bool Unique) const;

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
    bool EmptyDateTimeDefault;  // a datetime column takes '' as its default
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
