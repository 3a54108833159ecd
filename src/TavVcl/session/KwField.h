// The base of every field of a query: one value per buffer slot in a typed
// array, the value before the current edit, the edit bookkeeping and the
// column's field information. The typed classes are in KwTypedFields.h; the
// query creates them through TKwFieldClassType.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "TavVcl/foundation/KwList.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/session/KwFieldInfo.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Variants.h"

class TKwCustomQuery;
class TKwDataLink;
class TObject;

class TKwField {
public:
  explicit TKwField(TKwCustomQuery* Query);
  virtual ~TKwField();
  TKwField(const TKwField&) = delete;
  TKwField& operator=(const TKwField&) = delete;

  bool Virtual = false;      // not a stored column: never posted, no initial value
  bool ColumnAlias = false;  // an expression given a name in the statement ("... AS C1")
  // A date, date-time or time column of the engine's own types (DATE,
  // DATETIME, TIME), not the dictionary's stored text: the server says so
  // (TQueryColumn::EngineDate) and its values are written in the engine's
  // form (DateTimeToEngine).
  bool EngineDate = false;
  TKwDataLink* DataLink = nullptr;  // the control's link that writes the field; not owned
  int Decimals = 0;
  int Index = 0;             // column number in the query, server order
  std::string FieldName;
  TKwFieldType FieldType = ftUnknown;
  std::string DisplayFormat;
  std::string ColumnFormat;  // from a browse column; wins over DisplayFormat
  bool IdentityFlag = false; // the name after the 4-character prefix is "ID"
  bool KeyPart = false;
  int Size = 0;
  bool Modified = false;
  bool InternalWrite = false;
  Variant OldValue;
  TKwCustomQuery* OwnerQuery = nullptr;
  bool ReadOnly = false;
  std::unique_ptr<TKwRtFieldInfo> Info;
  bool Validated = false;
  std::string OpenParams;
  // A coded column (one whose dictionary entry names an enumeration while
  // it stores the codes themselves, as text or as numbers): each code and
  // its caption, in the enumeration's order, read when the query opens.
  // Empty for the other columns.
  std::vector<std::pair<std::string, std::string>> CodeCaptions;
  // The caption of a coded column's code; the text itself when it is no
  // code (or has no caption).
  std::string CaptionOfCode(const std::string& Code) const;

  virtual void SetFieldName(const std::string& Name);
  // OldValue := Value in the class's type (its empty value when it does not convert).
  virtual void SetOldValue(const Variant& Value) = 0;
  // The slot's value in Buffer; false (and the empty value) without one.
  virtual bool GetValue(Variant& Buffer, int Slot) const = 0;
  // Stores without any check or notification.
  virtual void SetValue(int Slot, const Variant& Buffer) = 0;
  // SetValue of a value read from the server, without a Variant where the
  // class stores the type as it is; a class that overrides SetValue
  // overrides these with it.
  virtual void StoreInt64(int Slot, int64_t Value) { SetValue(Slot, Variant(static_cast<long long>(Value))); }
  virtual void StoreDouble(int Slot, double Value) { SetValue(Slot, Variant(Value)); }
  virtual void StoreText(int Slot, std::string&& Value) { SetValue(Slot, Variant(std::move(Value))); }
  // StoreText of bytes that stay with the caller.
  virtual void StoreTextView(int Slot, std::string_view Value) { StoreText(Slot, std::string(Value)); }
  virtual void ClearValue(int Slot) = 0;

  virtual std::string GetAsBlob();
  virtual void SetAsBlob(const std::string& Value);
  virtual bool GetAsBoolean();
  virtual void SetAsBoolean(bool Value);
  virtual std::string GetAsCode();
  virtual void SetAsCode(const std::string& Value);
  virtual TDateTime GetAsDate();
  virtual void SetAsDate(TDateTime Value);
  virtual TDateTime GetAsDateTime();
  virtual void SetAsDateTime(TDateTime Value);
  virtual uint64_t GetAsID();
  virtual void SetAsID(uint64_t Value);
  virtual int32_t GetAsInteger();
  virtual void SetAsInteger(int32_t Value);
  virtual int64_t GetAsInt64();
  virtual void SetAsInt64(int64_t Value);
  virtual double GetAsDouble();
  virtual void SetAsDouble(double Value);
  virtual std::string GetAsString();
  virtual void SetAsString(const std::string& Value);
  // AsString as an SQL literal of the session's engine for the field's type.
  virtual TSqlText GetAsSql();
  virtual TDateTime GetAsTime();
  virtual void SetAsTime(TDateTime Value);
  virtual Variant GetAsVariant();
  virtual void SetAsVariant(const Variant& Value);
  // The display text of a slot.
  virtual std::string GetListIndex(int Slot) = 0;
  // The text a list shows of a slot: GetListIndex, but a coded column's
  // caption and a yes/no flag's word.
  virtual std::string GetShownText(int Slot);
  // Every caption the field may show in place of what it stores (an
  // enumeration's, a coded column's, a yes/no flag's words): the widths
  // of the lists that show it.
  virtual std::vector<std::string> Captions() const;
  // The text a data edit shows of the current value and the store of what
  // is typed there: AsString, but an enumeration's or a coded column's
  // shown caption; a caption or a code typed stores the code.
  virtual std::string GetEditText();
  virtual void SetEditText(const std::string& Value);
  // Stores the empty value (not on a read-only field; after the edit check).
  virtual void Clear();
  virtual bool IsEmpty();
  virtual std::string Enum(int Col);
  virtual void LoadFromFile(const std::string& FileName);
  virtual void SaveToFile(const std::string& FileName);

  // "Impossible d'accéder au champ '%s' comme type %s" (returned, not raised).
  EDatabaseError AccessError(const std::string& TypeName) const;
  // The value array gets N + 1 slots.
  virtual void ResizeData(int N);
  int SlotCount() const { return FData ? FData->GetCount() : 0; }

  // True when the query is (or could be put) in an edit state; otherwise
  // reports "Modification du champ \"%s\" refusée" and answers false.
  bool CheckEditMode();
  // Reaction to a stored change: Modified, Validated (a write through a
  // control is validated at once), the query's notice.
  void DataModified();
  // ---- validation and display copies ----------------------------------------
  // True when the value may stay: a required value is present, a linked
  // value exists in its table (then written back as stored there and its
  // display copies refreshed). ErrorText is the message of a refusal.
  // Force: before a post or a key reservation.
  virtual bool DoValidate(bool Force, std::string& ErrorText);
  // Refreshes the display copies of the linked record that this link column feeds.
  virtual void RecalcJoinFields();
  std::string GetDisplayText();
  bool GetReadOnly() const { return ReadOnly; }
  void SetReadOnly(bool Value) { ReadOnly = Value; }
  Variant GetOldValue() const { return OldValue; }
  // The field as its user knows it in a message: its caption, else its column's name.
  std::string Caption() const;

protected:
  // "Le champ «%s» est obligatoire" for this field.
  std::string RequiredText() const;
  // The fields of the query that display a column of the record this link selects.
  void JoinFields(const std::string& Prefix, std::vector<TKwField*>& List) const;

  // The slot of the current row (the query's ArrayPos).
  virtual int CurrentSlot() const;
  // The write protocol up to the store: false when the write ends here
  // (read-only field, refused edit). Equal values are tested by the caller.
  bool BeginWrite(bool TestReadOnly = true);
  // Stores nothing; notifies unless the query's QuietSet is set.
  void EndWrite();
  bool QuietSet() const;
  bool InEditMode() const;
  bool NoRow() const;  // the query's end-of-data flag

  std::unique_ptr<TArray> FData;
};

// The field class of each column type (ftUnknown gives a text field).
using TKwFieldClass = TKwField* (*)(TKwCustomQuery* Query);
extern const TKwFieldClass TKwFieldClassType[ftRange + 1];

// A new field of the class of Type for Query, its Info created; the query
// sets the column's members and sizes it (ResizeData).
TKwField* KwCreateField(TKwFieldType Type, TKwCustomQuery* Query);

// A lookup control whose handler runs after the linked record was found.
class IKwAfterF4Control {
public:
  virtual ~IKwAfterF4Control() = default;
  virtual bool HasAfterF4() const = 0;
  virtual void AfterF4(TObject* Sender) = 0;
};

// Set while a query event handler, a lookup write or a detail selection
// runs: field validation is skipped meanwhile.
extern bool InEventHandler;

// Whether a reader of query results that keeps dates apart from texts (the
// pivot grid's load) takes F's values as date-times: a date-time field, or
// a date or time of the engine's own types. A dictionary date or time is
// its text for such a reader.
bool KwDateColumn(const TKwField& F);
