// An in-memory data set of typed columns for components that need a
// standard data set: field definitions, then records appended and read in
// order.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Variants.h"

enum class TFieldType : uint8_t { Integer, Largeint, AutoInc, Float, String, Boolean, DateTime };

struct TFieldDef {
  std::string Name;
  TFieldType DataType = TFieldType::String;
  int Size = 0;
  bool Required = false;
};

class TClientDataSet;

// One column; reads the current record, writes the record being appended.
class TDataSetField {
public:
  TDataSetField(TClientDataSet& Owner, int Index, const TFieldDef& Def);
  const std::string& FieldName() const { return FDef.Name; }
  TFieldType DataType() const { return FDef.DataType; }
  int Size() const { return FDef.Size; }
  bool IsNull() const { return Value().IsEmpty(); }

  int32_t AsInteger() const { return Value().AsInteger(); }
  int64_t AsLargeInt() const { return Value().AsInt64(); }
  double AsFloat() const { return Value().AsDouble(); }
  std::string AsString() const { return IsNull() ? std::string() : Value().AsString(); }
  bool AsBoolean() const { return !IsNull() && Value().AsBoolean(); }
  double AsDateTime() const { return IsNull() ? 0 : Value().AsDouble(); }
  void SetAsInteger(int32_t V) { Set(Variant(V)); }
  void SetAsLargeInt(int64_t V) { Set(Variant(static_cast<long long>(V))); }
  void SetAsFloat(double V) { Set(Variant(V)); }
  void SetAsString(const std::string& V) { Set(Variant(V)); }
  void SetAsBoolean(bool V) { Set(Variant(V)); }
  void SetAsDateTime(double V) { Set(Variant(V)); }

private:
  const Variant& Value() const;
  void Set(const Variant& V);
  TClientDataSet& FOwner;
  int FIndex;
  TFieldDef FDef;
};

class TClientDataSet {
public:
  TClientDataSet();
  virtual ~TClientDataSet();
  TClientDataSet(const TClientDataSet&) = delete;
  TClientDataSet& operator=(const TClientDataSet&) = delete;

  std::vector<TFieldDef> FieldDefs;
  // Closes the data set and forgets its definitions.
  void ClearFieldDefs();
  // Fields from FieldDefs, no records; the data set is open.
  void CreateDataSet();
  bool Active() const { return FActive; }

  int FieldCount() const { return static_cast<int>(FFields.size()); }
  TDataSetField* Fields(int Index) const { return FFields.at(Index).get(); }
  // nullptr when none (case ignored).
  TDataSetField* FindField(const std::string& Name) const;
  // Raises EDatabaseError when none.
  TDataSetField* FieldByName(const std::string& Name) const;

  // A new empty record, kept by Post; a Required field left empty raises.
  void Append();
  void Post();
  void Cancel();
  bool Appending() const { return FAppending; }

  int RecordCount() const { return static_cast<int>(FRecords.size()); }
  int RecNo() const { return FRecNo + 1; }  // 1-based; 0 when empty
  void First() { FRecNo = 0; }
  void Next() {
    if (FRecNo < RecordCount()) ++FRecNo;
  }
  bool Eof() const { return FRecNo >= RecordCount(); }

private:
  friend class TDataSetField;
  std::vector<std::unique_ptr<TDataSetField>> FFields;
  std::vector<std::vector<Variant>> FRecords;
  std::vector<Variant> FBuffer;
  bool FActive = false, FAppending = false;
  int FRecNo = 0;
};
