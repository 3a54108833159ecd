// The field classes of the column types: what each stores per buffer slot,
// what counts as empty, and how each accessor converts.
#pragma once

#include <memory>

#include "TavVcl/session/KwField.h"
#include "platform/rtl/Classes.h"

class TKwBooleanField : public TKwField {
public:
  explicit TKwBooleanField(TKwCustomQuery* Query);
  void SetOldValue(const Variant& Value) override;
  bool GetValue(Variant& Buffer, int Slot) const override;
  void SetValue(int Slot, const Variant& Buffer) override;
  void ClearValue(int Slot) override;
  bool GetAsBoolean() override;
  void SetAsBoolean(bool Value) override;
  std::string GetAsString() override;
  void SetAsString(const std::string& Value) override;
  Variant GetAsVariant() override;
  void SetAsVariant(const Variant& Value) override;
  std::string GetListIndex(int Slot) override;
  // "Oui" or "Non" (translated); empty without a row.
  std::string GetShownText(int Slot) override;
  std::vector<std::string> Captions() const override;
  bool IsEmpty() override;
};

class TKwIntegerField : public TKwField {
public:
  explicit TKwIntegerField(TKwCustomQuery* Query);
  void SetOldValue(const Variant& Value) override;
  bool GetValue(Variant& Buffer, int Slot) const override;
  void SetValue(int Slot, const Variant& Buffer) override;
  void StoreInt64(int Slot, int64_t Value) override;
  void ClearValue(int Slot) override;
  uint64_t GetAsID() override;
  void SetAsID(uint64_t Value) override;
  int32_t GetAsInteger() override;
  void SetAsInteger(int32_t Value) override;
  int64_t GetAsInt64() override;
  void SetAsInt64(int64_t Value) override;
  double GetAsDouble() override;
  void SetAsDouble(double Value) override;
  std::string GetAsString() override;
  void SetAsString(const std::string& Value) override;
  Variant GetAsVariant() override;
  void SetAsVariant(const Variant& Value) override;
  std::string GetListIndex(int Slot) override;
  bool IsEmpty() override;
};

// An integer column whose 0 is a value.
class TKwRangeField : public TKwIntegerField {
public:
  explicit TKwRangeField(TKwCustomQuery* Query);
  bool IsEmpty() override { return false; }
};

// A row identifier; in RecordIdMode (the query's own ID field) slots are
// absolute row numbers and the current one is the query's CurrentRow.
class TKwAutoIncField : public TKwField {
public:
  explicit TKwAutoIncField(TKwCustomQuery* Query);
  bool RecordIdMode = false;
  void SetOldValue(const Variant& Value) override;
  bool GetValue(Variant& Buffer, int Slot) const override;
  void SetValue(int Slot, const Variant& Buffer) override;
  void StoreInt64(int Slot, int64_t Value) override;
  void ClearValue(int Slot) override;
  uint64_t GetAsID() override;
  void SetAsID(uint64_t Value) override;
  int32_t GetAsInteger() override;
  void SetAsInteger(int32_t Value) override;
  std::string GetAsString() override;
  void SetAsString(const std::string& Value) override;
  Variant GetAsVariant() override;
  void SetAsVariant(const Variant&) override {}
  std::string GetListIndex(int Slot) override;
  bool IsEmpty() override;
  void Clear() override {}
  // Stores ID into Slot, no checks.
  void SetIDValue(int Slot, uint64_t ID);
  uint64_t IDValue(int Slot) const;

protected:
  int CurrentSlot() const override;
};

class TKwDoubleField : public TKwField {
public:
  explicit TKwDoubleField(TKwCustomQuery* Query);
  double MaxValue = 1.7E308;
  int8_t Decimals = 9;  // kept by rounding on every write
  void SetOldValue(const Variant& Value) override;
  bool GetValue(Variant& Buffer, int Slot) const override;
  void SetValue(int Slot, const Variant& Buffer) override;
  void StoreDouble(int Slot, double Value) override;
  void ClearValue(int Slot) override;
  int32_t GetAsInteger() override;
  void SetAsInteger(int32_t Value) override;
  double GetAsDouble() override;
  void SetAsDouble(double Value) override;
  std::string GetAsString() override;
  void SetAsString(const std::string& Value) override;
  Variant GetAsVariant() override;
  void SetAsVariant(const Variant& Value) override;
  std::string GetListIndex(int Slot) override;
  bool IsEmpty() override;
  void ResizeData(int N) override;

private:
  // The slot's exact decimal as read or typed (DECIMAL(20,4) holds more
  // digits than a double); nullptr when the double is the value.
  const std::string* ExactText(int Slot) const;
  void SetExact(int Slot, std::string Text);
  std::vector<std::string> FExact;
};

class TKwStringField : public TKwField {
public:
  explicit TKwStringField(TKwCustomQuery* Query);
  void SetOldValue(const Variant& Value) override;
  bool GetValue(Variant& Buffer, int Slot) const override;
  void SetValue(int Slot, const Variant& Buffer) override;
  void StoreText(int Slot, std::string&& Value) override;
  void StoreTextView(int Slot, std::string_view Value) override;
  void ClearValue(int Slot) override;
  bool GetAsBoolean() override;
  void SetAsBoolean(bool Value) override;
  uint64_t GetAsID() override;
  void SetAsID(uint64_t Value) override;
  int32_t GetAsInteger() override;
  void SetAsInteger(int32_t Value) override;
  int64_t GetAsInt64() override;
  void SetAsInt64(int64_t Value) override;
  double GetAsDouble() override;
  void SetAsDouble(double Value) override;
  std::string GetAsString() override;
  void SetAsString(const std::string& Value) override;
  Variant GetAsVariant() override;
  void SetAsVariant(const Variant& Value) override;
  std::string GetListIndex(int Slot) override;
  bool IsEmpty() override;

protected:
  // The text of the current slot, empty without a row.
  std::string SlotText();
};

class TKwDateField : public TKwField {
public:
  explicit TKwDateField(TKwCustomQuery* Query);
  void SetOldValue(const Variant& Value) override;
  bool GetValue(Variant& Buffer, int Slot) const override;
  void SetValue(int Slot, const Variant& Buffer) override;
  void ClearValue(int Slot) override;
  TDateTime GetAsDate() override { return GetAsDateTime(); }
  void SetAsDate(TDateTime Value) override { SetAsDateTime(Value); }
  TDateTime GetAsDateTime() override;
  void SetAsDateTime(TDateTime Value) override;
  int32_t GetAsInteger() override;
  void SetAsInteger(int32_t Value) override { SetAsDateTime(Value); }
  double GetAsDouble() override { return GetAsDateTime(); }
  void SetAsDouble(double Value) override { SetAsDateTime(Value); }
  std::string GetAsString() override;
  void SetAsString(const std::string& Value) override;
  Variant GetAsVariant() override;
  void SetAsVariant(const Variant& Value) override;
  std::string GetListIndex(int Slot) override;
  bool IsEmpty() override;
};

class TKwTimeField : public TKwField {
public:
  explicit TKwTimeField(TKwCustomQuery* Query);
  void SetOldValue(const Variant& Value) override;
  bool GetValue(Variant& Buffer, int Slot) const override;
  void SetValue(int Slot, const Variant& Buffer) override;
  void ClearValue(int Slot) override;
  TDateTime GetAsDateTime() override;
  void SetAsDateTime(TDateTime Value) override;
  TDateTime GetAsTime() override { return GetAsDateTime(); }
  void SetAsTime(TDateTime Value) override { SetAsDateTime(Value); }
  double GetAsDouble() override { return GetAsDateTime(); }
  void SetAsDouble(double Value) override { SetAsDateTime(Value); }
  std::string GetAsString() override;
  void SetAsString(const std::string& Value) override;
  Variant GetAsVariant() override;
  void SetAsVariant(const Variant& Value) override;
  std::string GetListIndex(int Slot) override;
  bool IsEmpty() override;
};

class TKwDateTimeField : public TKwField {
public:
  explicit TKwDateTimeField(TKwCustomQuery* Query);
  void SetOldValue(const Variant& Value) override;
  bool GetValue(Variant& Buffer, int Slot) const override;
  void SetValue(int Slot, const Variant& Buffer) override;
  void ClearValue(int Slot) override;
  TDateTime GetAsDateTime() override;
  void SetAsDateTime(TDateTime Value) override;
  std::string GetAsString() override;
  void SetAsString(const std::string& Value) override;
  Variant GetAsVariant() override;
  void SetAsVariant(const Variant& Value) override;
  std::string GetListIndex(int Slot) override;
};

// A 64-bit set over the enumeration's values (bit i = the value of bit number i).
class TKwEnumField : public TKwField {
public:
  explicit TKwEnumField(TKwCustomQuery* Query);
  std::string EnumName;
  // One item per value, server order: code, chr 2, caption columns; the
  // item's object is its bit number 0..63 (not a pointer: see AddEnumItem).
  std::unique_ptr<TStringList> EnumList;
  int32_t DefaultBit = 0;  // 1-based number of the default value, 0 none

  void SetOldValue(const Variant& Value) override;
  bool GetValue(Variant& Buffer, int Slot) const override;
  void SetValue(int Slot, const Variant& Buffer) override;
  void ClearValue(int Slot) override;
  std::string GetAsCode() override;
  void SetAsCode(const std::string& Value) override;
  uint64_t GetAsID() override;
  void SetAsID(uint64_t Value) override;
  int64_t GetAsInt64() override;
  void SetAsInt64(int64_t Value) override;
  std::string GetAsString() override;
  void SetAsString(const std::string& Value) override;
  Variant GetAsVariant() override;
  void SetAsVariant(const Variant& Value) override;
  std::string GetListIndex(int Slot) override;
  // GetListIndex, but a set of several values as their captions, ", "
  // between them.
  std::string GetShownText(int Slot) override;
  std::vector<std::string> Captions() const override;
  std::string GetEditText() override;
  // The value whose shown text, caption or code is Value (case ignored),
  // else a number, else the first caption Value begins; an error otherwise.
  void SetEditText(const std::string& Value) override;
  bool IsEmpty() override;
  std::string Enum(int Col) override;

  // Adds a value: Bit 0..63, Text "code chr(2) caption chr(2) ...".
  void AddEnumItem(const std::string& Text, int Bit);
  // The bit number of item I.
  int ItemBit(int I) const;
  // The text a cell shows for item I.
  std::string ItemText(int I) const;
  bool EnumSet(int N);
  // Power2 of the bit of the first value whose column Col begins with Text
  // (case ignored); 0 none. The answer is 64-bit: a value of bit 32 to 63
  // answers its own bit rather than 0, since 0 means "not found" and the
  // set holds 64 values.
  int64_t EnumSeek(const std::string& Text, int Col);
  // The number (bit + 1) of the first value whose column Col is Text; 0 none.
  int32_t EnumVal(const std::string& Text, int Col);
  std::string EnumStr(int N, int Col);
  // The index in EnumList of the single value of Slot, -1 when not one.
  int GetMonoValue(int Slot) const;
};

// The slot holds the blob's 10-character reference; the content travels
// apart (messages 250/251) and is loaded once per row visit.
class TKwBlobField : public TKwStringField {
public:
  explicit TKwBlobField(TKwCustomQuery* Query);
  ~TKwBlobField() override;
  bool LetterU = false;
  std::string BlobKey;        // the reference of the loaded content
  char BlobType = 'T';        // "R", "I", "X", "D", "P" or "T"
  std::unique_ptr<TMemoryStream> Stream;  // nil when not loaded
  bool TextWrite = false;

  void SetOldValue(const Variant& Value) override;
  void ClearValue(int Slot) override;
  std::string GetAsBlob() override;
  void SetAsBlob(const std::string&) override {}
  std::string GetAsString() override;
  void SetAsString(const std::string& Value) override;
  Variant GetAsVariant() override;
  void SetAsVariant(const Variant&) override {}
  bool IsEmpty() override;
  void LoadFromFile(const std::string& FileName) override;
  void SaveToFile(const std::string& FileName) override;

  void SetBlobInfo(int32_t Info);
  void InternalClear(bool ClearReference);
  void InternalLoad();
  // Sends the content (251): the blob's new identifier, 0 on failure.
  int32_t InternalSave();
  std::string GetFieldData(uint64_t ID);
  std::string SetFieldData(uint64_t ID);
  TMemoryStream* CheckStream();
  // The content copied into Dest (created when null; the caller owns it).
  TMemoryStream* WriteToStream(TMemoryStream* Dest);
  void ReadFromStream(TMemoryStream* Source, bool FreeSource);
  // "TX0000002A": kind letter, "U" or "X", 8 hexadecimal digits.
  std::string BlobReference(uint64_t ID) const;
};

// A text content read as lines and joined by CR LF, without the final line
// break.
std::string BlobContentText(TMemoryStream& Content);
