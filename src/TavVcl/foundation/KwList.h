// Small containers of the runtime: integer and record-identifier lists,
// typed column arrays, and the sorted lock lists shared by the server's
// connection threads. It brings the suite's exception class (KwException.h)
// to its includers.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "TavVcl/foundation/KwException.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Variants.h"

// ---- integer and identifier lists ---------------------------------------
// An index outside the list raises EListError.

class TIntList {
public:
  int Count() const { return static_cast<int>(FItems.size()); }
  // New entries are 0.
  void SetCount(int N);
  void SetCapacity(int N);
  int32_t Get(int Index) const;
  void Put(int Index, int32_t Value);
  int Add(int32_t Value);
  void Insert(int Index, int32_t Value);
  void Delete(int Index);
  void Clear() { FItems.clear(); }
  // Returns the last value and removes it.
  int32_t Pop();
  int IndexOf(int32_t Value) const;
  int32_t operator[](int Index) const { return Get(Index); }

private:
  std::vector<int32_t> FItems;
};

class TIDList {
public:
  int Count() const { return static_cast<int>(FItems.size()); }
  // New entries are 0.
  void SetCount(int N);
  void SetCapacity(int N);
  uint64_t Get(int Index) const;
  void Put(int Index, uint64_t Value);
  int Add(uint64_t Value);
  void Insert(int Index, uint64_t Value);
  void Delete(int Index);
  void Clear() { FItems.clear(); }
  int IndexOf(uint64_t Value) const;
  uint64_t operator[](int Index) const { return Get(Index); }

private:
  std::vector<uint64_t> FItems;
};

// ---- typed arrays ----------------------------------------------------------
// One contiguous, index-checked block per column. Kinds: 0 text, 1 Boolean,
// 2 record identifier (64 bits), 3 integer, 4 Int64, 5 double, 7 blob handle.
// The typed accessors read and write in place; between numeric kinds they
// convert the value, between text and numbers they raise EInvalidCast.
// An index or range outside the array raises EListError.

class TArray {
public:
  virtual ~TArray();
  TArray(const TArray&) = delete;
  TArray& operator=(const TArray&) = delete;

  uint8_t Kind() const { return FKind; }
  int ElementSize() const { return FElementSize; }
  int GetCount() const { return FCount; }
  // New elements are zero: empty text, False, 0, 0.0.
  void SetCount(int N);
  // Removes Count elements from Index; the following ones move down.
  void Delete(int Index, int Count);
  // Copies Count elements from Src to Dst; ranges may overlap. The count
  // does not change.
  void MoveData(int Src, int Dst, int Count);

  bool GetAsBoolean(int Index) const;
  uint64_t GetAsID(int Index) const;
  int32_t GetAsInteger(int Index) const;
  int64_t GetAsInt64(int Index) const;
  double GetAsDouble(int Index) const;
  std::string GetAsString(int Index) const;
  void SetAsBoolean(int Index, bool Value);
  void SetAsID(int Index, uint64_t Value);
  void SetAsInteger(int Index, int32_t Value);
  void SetAsInt64(int Index, int64_t Value);
  void SetAsDouble(int Index, double Value);
  void SetAsString(int Index, std::string Value);
  // SetAsString that keeps the element's storage when it is large enough.
  void AssignString(int Index, std::string_view Value);
  // The element as a variant of the array's type: text, Boolean, unsigned
  // 64-bit (an identifier), signed 32-bit, 64-bit integer, double. Writing converts the variant
  // to that type (EVariantTypeCastError when it does not convert).
  virtual Variant GetAsVariant(int Index) const;
  virtual void SetAsVariant(int Index, const Variant& Value);

protected:
  TArray(uint8_t Kind, int ElementSize);

private:
  void CheckIndex(int Index) const;
  void CheckRange(int Index, int Count) const;
  void CheckText() const;
  void CheckNumber() const;
  int64_t ReadInt(int Index) const;
  double ReadFloat(int Index) const;
  void WriteInt(int Index, int64_t Value);
  void WriteFloat(int Index, double Value);

  uint8_t FKind;
  int FCount = 0;
  int FElementSize;
  std::vector<unsigned char> FData;   // numeric kinds
  std::vector<std::string> FStrings;  // kind 0
};

class TStringArray : public TArray {
public:
  TStringArray() : TArray(0, 4) {}
};
class TBooleanArray : public TArray {
public:
  TBooleanArray() : TArray(1, 1) {}
};
class TIDArray : public TArray {
public:
  TIDArray() : TArray(2, 8) {}
};
class TIntegerArray : public TArray {
public:
  TIntegerArray() : TArray(3, 4) {}
};
class TInt64Array : public TArray {
public:
  TInt64Array() : TArray(4, 8) {}
};
class TDoubleArray : public TArray {
public:
  TDoubleArray() : TArray(5, 8) {}
};
class TBlobArray : public TArray {
public:
  TBlobArray() : TArray(7, 4) {}
};

// ---- value stack ------------------------------------------------------------

class TKwStack : public TObject {
public:
  void Push(const Variant& Value);
  // The value pushed last; empty text on an empty stack.
  Variant Pop();
  int Count() const { return FCount; }
  int Capacity() const { return static_cast<int>(FItems.size()); }

private:
  std::vector<Variant> FItems;
  int FCount = 0;
};

// ---- lock lists ------------------------------------------------------------
// Named locks and their holders. Keys are stored upper-cased (ASCII) in a
// sorted list; owners (connection threads or any object) compare by
// identity. Count, GetString and GetObject under Lock read the list as a whole.

class TCustomLockList {
public:
  explicit TCustomLockList(bool UseLock);
  virtual ~TCustomLockList();
  TCustomLockList(const TCustomLockList&) = delete;
  TCustomLockList& operator=(const TCustomLockList&) = delete;

  int Count() const { return static_cast<int>(FItems.size()); }
  // Enter and leave the list's critical section (no-op without UseLock).
  void Lock();
  void Unlock();
  void* GetObject(int Index) const;
  void PutObject(int Index, void* Owner);
  std::string GetString(int Index) const;
  bool GetSorted() const { return FSorted; }
  void SetSorted(bool Value);
  // The owner of the entry removed last.
  void* LastDeletedOwner() const { return FLastDeleted; }

  // Primitives without locking: call them with the lock held.
  int InternalAdd(std::string_view Key, void* Owner, bool& Exists);
  int InternalDelete(std::string_view Key);
  void InternalDeleteEx(int Index);
  bool InternalFind(std::string_view Key, int& Index) const;
  // Binary search of an upper-cased key: the first match, or the insertion
  // point when absent.
  bool InternalFindEx(std::string_view UpperKey, int& Index) const;

private:
  struct TEntry {
    std::string Key;
    void* Owner;
  };
  std::vector<TEntry> FItems;
  std::recursive_mutex FLock;  // re-entrant, like a critical section
  bool FUseLock;
  bool FSorted = true;
  void* FLastDeleted = nullptr;
};

class TLockList : public TCustomLockList {
public:
  explicit TLockList(bool UseLock = true) : TCustomLockList(UseLock) {}
  // nullptr when Key was free and is now held by Owner; else its holder.
  void* AddUnique(std::string_view Key, void* Owner);
  // Releases Key when Owner holds it (nullptr); returns the other holder
  // otherwise, or nullptr when nobody held it.
  void* DeleteUnique(std::string_view Key, void* Owner);
  // The holder of Key, nullptr when free.
  void* TestUnique(std::string_view Key, void* Owner);
  // Releases every key Owner holds.
  void UnlockAll(void* Owner);
};

// ---- enumerator over interfaces ------------------------------------------

// Base of reference-counted interfaces, held by std::shared_ptr.
class IInterface {
public:
  virtual ~IInterface() = default;
};
using IInterfacePtr = std::shared_ptr<IInterface>;

// {C68574BE-C2A7-4374-9831-5CD270572F4F}
class IEnumerator : public virtual IInterface {
public:
  virtual IInterfacePtr Current() = 0;
  virtual bool MoveNext() = 0;
  virtual void Reset() = 0;
};

// A thread-safe list of interfaces that enumerates itself.
class TInterfacedEnumerator : public IEnumerator {
public:
  TInterfacedEnumerator() = default;
  int Add(IInterfacePtr Item);
  int Count() const;
  IInterfacePtr Get(int Index) const;
  void Delete(int Index);
  void Clear();
  int IndexOf(const IInterfacePtr& Item) const;

  // Moves to the first element when the position is still before it;
  // nullptr when there is none.
  IInterfacePtr Current() override;
  bool MoveNext() override;
  void Reset() override;

private:
  mutable std::mutex FLock;
  std::vector<IInterfacePtr> FItems;
  int FPosition = -1;
};

class TKwMemoryStream : public TMemoryStream {};
