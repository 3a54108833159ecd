// The expression language of document templates: the text between square
// brackets holds one or more expressions (fields of registered tables,
// texts, numbers, keywords, arithmetic and comparisons); each one is
// compiled to stack code with a constant pool, run, and its value written
// out as text.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Variants.h"

class TKwCustomQuery;

// How a field reference reads its field: ".ASSTRING" ... ".ASBOOLEAN".
enum TKwDocFieldKind { dfString, dfInteger, dfDouble, dfDate, dfID, dfBoolean };

// A table the expressions read: a field by name (case ignored) and its
// value on the current record.
class TKwDocTable {
public:
  virtual ~TKwDocTable() = default;
  virtual bool HasField(const std::string& Name) const = 0;
  virtual Variant FieldValue(const std::string& Name, TKwDocFieldKind Kind) const = 0;
};

// A session query or table read through its fields (not owned).
class TKwDocQueryTable : public TKwDocTable {
public:
  explicit TKwDocQueryTable(TKwCustomQuery* AQuery) : FQuery(AQuery) {}
  bool HasField(const std::string& Name) const override;
  Variant FieldValue(const std::string& Name, TKwDocFieldKind Kind) const override;

private:
  TKwCustomQuery* FQuery;
};

// The registered tables, by name, in registration order.
class TKwDocTables {
public:
  TKwDocTables();
  ~TKwDocTables();
  void Add(const std::string& Name, std::unique_ptr<TKwDocTable> Table);
  // Case ignored; null when none.
  const TKwDocTable* Find(const std::string& Name) const;
  const std::vector<std::pair<std::string, std::unique_ptr<TKwDocTable>>>& Items() const { return FItems; }

private:
  std::vector<std::pair<std::string, std::unique_ptr<TKwDocTable>>> FItems;
};

// An error of the language: its code (1 to 8) and the message of that code
// with its texts filled in.
class EKwDocExprError : public Exception {
public:
  EKwDocExprError(int ACode, std::string message) : Exception(std::move(message)), Code(ACode) {}
  const char* ClassName() const override { return "EKwDocExprError"; }
  int Code;
};

// The message of an error code with its texts.
std::string KwDocErrorText(int Code, const std::string& A = "", const std::string& B = "");

inline constexpr int KwDocStackSize = 512;

// The text an expression's value writes: Booleans "Vrai" or "Faux", a time
// alone without its day, dates and numbers as the platform writes them.
std::string KwDocValueText(const Variant& Value);

// Evaluates one bracketed piece: the text of each expression's value goes
// to Output, in order. Raises EKwDocExprError.
void KwDocEvaluate(const std::string& Piece, const TKwDocTables& Tables,
                   const std::function<void(const std::string&)>& Output);
