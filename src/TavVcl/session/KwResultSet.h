// The light result set: one SQL text run on the server, the whole result
// received in one answer as text (column names and a grid of cells).
// Nothing stays open on the server; no fields, paging or navigation.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "TavVcl/foundation/KwSqlText.h"
#include "platform/gui/Components.h"
#include "platform/rtl/DateUtils.h"

// The typed reading of one cell text.
class IQueryColumnValueConverter {
public:
  virtual ~IQueryColumnValueConverter() = default;
  // The text as a 64-bit integer (0 when unreadable), low 32 bits kept.
  virtual uint64_t AsID() const = 0;
  virtual std::string AsString() const = 0;
  virtual double AsFloat() const = 0;
  // 0 when the text is not a whole 32-bit (64-bit) integer.
  virtual int32_t AsInteger() const = 0;
  virtual int64_t AsInt64() const = 0;
  // True exactly for the runtime's True text.
  virtual bool AsBoolean() const = 0;
  // Read in the stored form of SessionEngine.
  virtual TDateTime AsDate() const = 0;
  virtual TDateTime AsTime() const = 0;
  virtual TDateTime AsDateTime() const = 0;
};

using TQueryColumnValue = std::shared_ptr<const IQueryColumnValueConverter>;

// The converter on its own copy of one cell text.
class TQueryColumnStringValueConverter : public IQueryColumnValueConverter {
public:
  explicit TQueryColumnStringValueConverter(std::string Text) : FText(std::move(Text)) {}
  uint64_t AsID() const override;
  std::string AsString() const override { return FText; }
  double AsFloat() const override;
  int32_t AsInteger() const override;
  int64_t AsInt64() const override;
  bool AsBoolean() const override;
  TDateTime AsDate() const override;
  TDateTime AsTime() const override;
  TDateTime AsDateTime() const override;

private:
  std::string FText;
};

class TKwQuery : public TComponent {
public:
  explicit TKwQuery(TComponent* AOwner = nullptr) : TComponent(AOwner) {}

  int32_t ColCount = 0;
  int32_t RowCount = 0;
  std::vector<std::string> ColumnNames;
  // Column-major: Values[column][row].
  std::vector<std::vector<std::string>> Values;

  // Runs SQL on the server and replaces the result: 0 (also without a
  // session, the result then empty). A refused statement shows the server's
  // message and aborts silently.
  int QueryExec(const TSqlText& SQL);
  // Empty outside the result.
  std::string GetValues(int Column, int Row) const;
  std::string GetColumn(int Column) const;
  // First column named Name, case ignored; false and -1 when none.
  bool TryGetColumnIndex(const std::string& Name, int& Index) const;
  TQueryColumnValue Column(int Column, int Row) const;
  // An unknown name raises Exception "Colonne "NAME" non trouvée".
  TQueryColumnValue Column(const std::string& Name, int Row) const;
  // Header, or "Colonne 0;Colonne 1;..." when empty, then one line per row.
  void ExportToCSV(const std::string& FileName, const std::string& Header) const;

private:
  void Clear();
};
