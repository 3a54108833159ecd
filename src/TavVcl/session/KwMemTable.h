// A light table held in memory only: typed columns, a cursor, an edit
// state, an automatic counter and child tables attached to records; it can
// write itself out as text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/session/KwQuery.h"
#include "platform/gui/Components.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Variants.h"

class TKwMemTable;
class TKwTable;

// One column: one value per record. Doubles for ftDouble, ftDate and
// ftTime; texts for ftChar and ftBoolean ("X" or empty); 64-bit integers
// for ftInteger, ftAutoInc, ftEnum and ftRange. The accessors work on the
// table's current record; a write puts the table in an edit state first.
class TKwMemField : public TObject {
public:
  TKwMemField(TKwMemTable* ATable, const std::string& AName, TKwFieldType AType, int32_t ASize);

  std::vector<int64_t> IntValues;
  std::vector<double> DoubleValues;
  std::vector<std::string> TextValues;
  TKwMemTable* Table;
  std::string Name;
  int32_t Size;
  Variant SavedValue;
  TKwFieldType FieldType;

  std::string GetAsString() const;
  void SetAsString(const std::string& Value);
  int32_t GetAsInteger() const;
  void SetAsInteger(int32_t Value);
  int64_t GetAsInt64() const;
  void SetAsInt64(int64_t Value);
  bool GetAsBoolean() const;
  void SetAsBoolean(bool Value);
  TDateTime GetAsDate() const;
  void SetAsDate(TDateTime Value);
  TDateTime GetAsTime() const;
  void SetAsTime(TDateTime Value);
  Variant GetAsVariant() const;
  void SetAsVariant(const Variant& Value);

  void ResizeData(int N);
  void DeleteItem(int Index);
  void SaveValue();
  void RestoreValue();
  int GetPos() const;

private:
  bool IsDouble() const;
  bool IsText() const;
  void CheckEditMode();
  void FieldChanged();
  void CheckType(TKwFieldType Type) const;
  void StoreVariant(const Variant& Value);
};

// The table's columns, owned.
class TKwMemFields : public TList {
public:
  void Add(TKwMemField* Field) { TList::Add(Field); }
  TKwMemField* GetIt(int Index) const { return static_cast<TKwMemField*>(Get(Index)); }
  void PutIt(int Index, TKwMemField* Field) { Put(Index, Field); }
  // First column of that name, case ignored; -1 when none.
  int IndexOfField(const std::string& Name) const;
  void Clear();
};

// The child tables of all records (owned by the parent table as components).
class TKwMemChilds : public TList {
public:
  void Add(int Recno, TKwMemTable* Child);
  TKwMemTable* GetIt(int Index) const { return static_cast<TKwMemTable*>(Get(Index)); }
  void PutIt(int Index, TKwMemTable* Child) { Put(Index, Child); }
  int Count() const { return TList::Count(); }
  int Count(int Recno) const;
  int IndexOfChild(int Recno, const std::string& Name) const;
  // Removes and frees the children of that record.
  void ClearByRecno(int Recno);
};

class TKwMemTable : public TComponent {
public:
  TKwMemTable(const std::string& AName, TComponent* AOwner);
  ~TKwMemTable() override;

  int64_t MaxID = 0;
  bool Eof = true, Bof = true;
  TKwMemFields Fields;
  int32_t Recno = 0;
  int32_t SavedRecno = 0;
  int32_t RecCount = 0;
  TKwState State = dsBrowse;
  TKwMemChilds Childs;
  int32_t ParentRecno = 0;

  // No columns, no records, no children.
  void Clear();
  // Raises "Type de champ non supporté" for ftUnknown, ftDateTime and ftBlob.
  int CreateField(const std::string& Name, TKwFieldType FieldType, int32_t Size);
  // Clear, then one column per field of Table with its name, type and size;
  // fields of unsupported types are skipped.
  void CreateFieldsFrom(TKwTable* Table);
  TKwMemField* Field(const std::string& Name) const;

  int32_t GetRecno() const { return RecCount == 0 ? 0 : Recno; }
  void SetRecno(int32_t N);
  void GoTop() { SetRecno(0); }
  void GoBottom() { SetRecno(RecCount); }
  void Skip(int32_t N) { SetRecno(Recno + N); }

  void Insert();
  void Edit();
  void Post();
  void Cancel();
  void Delete();
  // Each record as its columns' texts, each followed by ";", then CR LF;
  // after each record, the texts of its child tables.
  std::string Text();

  TKwMemTable* CreateChild(const std::string& Name);
  void AddChild(TKwMemTable* Child);
  TKwMemTable* Child(const std::string& Name) const;
  // Takes the child off the current record; it stays owned by this table.
  void DeleteChild(const std::string& Name);
  int GetChildCount() const;

private:
  void ReccountChanged();
};

class TKwMemChild : public TKwMemTable {
public:
  using TKwMemTable::TKwMemTable;
};
