#include "TavVcl/foundation/KwList.h"

#include <algorithm>
#include <cstring>

#include "platform/rtl/SysUtils.h"

namespace {

[[noreturn]] void ListIndexError(int Index) {
  throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
}

template <class T>
void CheckListIndex(const std::vector<T>& items, int Index) {
  if (Index < 0 || Index >= static_cast<int>(items.size())) ListIndexError(Index);
}

template <class T>
int IndexOfValue(const std::vector<T>& items, const T& value) {
  auto it = std::find(items.begin(), items.end(), value);
  return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

template <class T>
void ResizeList(std::vector<T>& items, int N) {
  if (N < 0) ListIndexError(N);
  items.resize(N, T(0));
}

template <class T>
void ReserveList(std::vector<T>& items, int N) {
  if (N < static_cast<int>(items.size())) ListIndexError(N);
  items.reserve(N);
}

template <class T>
void InsertValue(std::vector<T>& items, int Index, T value) {
  if (Index < 0 || Index > static_cast<int>(items.size())) ListIndexError(Index);
  items.insert(items.begin() + Index, value);
}

// Holds a lock list's critical section for a scope.
class TListGuard {
public:
  explicit TListGuard(TCustomLockList& list) : FList(list) { FList.Lock(); }
  ~TListGuard() { FList.Unlock(); }

private:
  TCustomLockList& FList;
};

}  // namespace

// ---- TIntList / TIDList -------------------------------------------------------

int32_t TIntList::Get(int Index) const {
  CheckListIndex(FItems, Index);
  return FItems[Index];
}
void TIntList::Put(int Index, int32_t Value) {
  CheckListIndex(FItems, Index);
  FItems[Index] = Value;
}
int TIntList::Add(int32_t Value) {
  FItems.push_back(Value);
  return Count() - 1;
}
void TIntList::Insert(int Index, int32_t Value) { InsertValue(FItems, Index, Value); }
void TIntList::Delete(int Index) {
  CheckListIndex(FItems, Index);
  FItems.erase(FItems.begin() + Index);
}
int32_t TIntList::Pop() {
  if (FItems.empty()) ListIndexError(-1);
  int32_t v = FItems.back();
  FItems.pop_back();
  return v;
}
int TIntList::IndexOf(int32_t Value) const { return IndexOfValue(FItems, Value); }
void TIntList::SetCount(int N) { ResizeList(FItems, N); }
void TIntList::SetCapacity(int N) { ReserveList(FItems, N); }

uint64_t TIDList::Get(int Index) const {
  CheckListIndex(FItems, Index);
  return FItems[Index];
}
void TIDList::Put(int Index, uint64_t Value) {
  CheckListIndex(FItems, Index);
  FItems[Index] = Value;
}
int TIDList::Add(uint64_t Value) {
  FItems.push_back(Value);
  return Count() - 1;
}
void TIDList::Insert(int Index, uint64_t Value) { InsertValue(FItems, Index, Value); }
void TIDList::Delete(int Index) {
  CheckListIndex(FItems, Index);
  FItems.erase(FItems.begin() + Index);
}
int TIDList::IndexOf(uint64_t Value) const { return IndexOfValue(FItems, Value); }
void TIDList::SetCount(int N) { ResizeList(FItems, N); }
void TIDList::SetCapacity(int N) { ReserveList(FItems, N); }

// ---- TArray ------------------------------------------------------------------

TArray::TArray(uint8_t Kind, int ElementSize) : FKind(Kind), FElementSize(ElementSize) {}
TArray::~TArray() = default;

void TArray::CheckIndex(int Index) const {
  if (Index < 0 || Index >= FCount) ListIndexError(Index);
}

void TArray::CheckRange(int Index, int Count) const {
  if (Count < 0 || Index < 0 || Index > FCount - Count) ListIndexError(Count < 0 ? Count : Index);
}

void TArray::CheckText() const {
  if (FKind != 0) throw EInvalidCast("TArray: not a text array");
}

void TArray::CheckNumber() const {
  if (FKind == 0) throw EInvalidCast("TArray: not a numeric array");
}

void TArray::SetCount(int N) {
  if (N < 0) ListIndexError(N);
  if (FKind == 0)
    FStrings.resize(N);
  else
    FData.resize(static_cast<size_t>(N) * FElementSize, 0);
  FCount = N;
}

void TArray::Delete(int Index, int Count) {
  CheckRange(Index, Count);
  if (FKind == 0) {
    FStrings.erase(FStrings.begin() + Index, FStrings.begin() + Index + Count);
  } else {
    auto first = FData.begin() + static_cast<ptrdiff_t>(Index) * FElementSize;
    FData.erase(first, first + static_cast<ptrdiff_t>(Count) * FElementSize);
  }
  FCount -= Count;
}

void TArray::MoveData(int Src, int Dst, int Count) {
  CheckRange(Src, Count);
  CheckRange(Dst, Count);
  if (Count == 0 || Src == Dst) return;
  if (FKind == 0) {
    auto first = FStrings.begin() + Src, last = first + Count;
    if (Dst > Src)
      std::copy_backward(first, last, FStrings.begin() + Dst + Count);
    else
      std::copy(first, last, FStrings.begin() + Dst);
  } else {
    std::memmove(FData.data() + static_cast<size_t>(Dst) * FElementSize,
                 FData.data() + static_cast<size_t>(Src) * FElementSize,
                 static_cast<size_t>(Count) * FElementSize);
  }
}

int64_t TArray::ReadInt(int Index) const {
  CheckIndex(Index);
  CheckNumber();
  const unsigned char* p = FData.data() + static_cast<size_t>(Index) * FElementSize;
  switch (FKind) {
    case 1: return *p != 0;
    case 2:
    case 4: { int64_t v; std::memcpy(&v, p, 8); return v; }
    case 5: { double v; std::memcpy(&v, p, 8); return static_cast<int64_t>(v); }
    default: { int32_t v; std::memcpy(&v, p, 4); return v; }
  }
}

double TArray::ReadFloat(int Index) const {
  if (FKind != 5) return static_cast<double>(ReadInt(Index));
  CheckIndex(Index);
  double v;
  std::memcpy(&v, FData.data() + static_cast<size_t>(Index) * FElementSize, 8);
  return v;
}

void TArray::WriteInt(int Index, int64_t Value) {
  if (FKind == 5) return WriteFloat(Index, static_cast<double>(Value));
  CheckIndex(Index);
  CheckNumber();
  unsigned char* p = FData.data() + static_cast<size_t>(Index) * FElementSize;
  switch (FKind) {
    case 1: *p = Value != 0; break;
    case 2:
    case 4: std::memcpy(p, &Value, 8); break;
    default: { int32_t v = static_cast<int32_t>(Value); std::memcpy(p, &v, 4); break; }
  }
}

void TArray::WriteFloat(int Index, double Value) {
  if (FKind != 5) return WriteInt(Index, static_cast<int64_t>(Value));
  CheckIndex(Index);
  std::memcpy(FData.data() + static_cast<size_t>(Index) * FElementSize, &Value, 8);
}

bool TArray::GetAsBoolean(int Index) const { return ReadFloat(Index) != 0; }
uint64_t TArray::GetAsID(int Index) const { return static_cast<uint64_t>(ReadInt(Index)); }
int32_t TArray::GetAsInteger(int Index) const { return static_cast<int32_t>(ReadInt(Index)); }
int64_t TArray::GetAsInt64(int Index) const { return ReadInt(Index); }
double TArray::GetAsDouble(int Index) const { return ReadFloat(Index); }
std::string TArray::GetAsString(int Index) const {
  CheckIndex(Index);
  CheckText();
  return FStrings[Index];
}
void TArray::SetAsBoolean(int Index, bool Value) { WriteInt(Index, Value ? 1 : 0); }
void TArray::SetAsID(int Index, uint64_t Value) { WriteInt(Index, static_cast<int64_t>(Value)); }
void TArray::SetAsInteger(int Index, int32_t Value) { WriteInt(Index, Value); }
void TArray::SetAsInt64(int Index, int64_t Value) { WriteInt(Index, Value); }
void TArray::SetAsDouble(int Index, double Value) { WriteFloat(Index, Value); }
void TArray::SetAsString(int Index, std::string Value) {
  CheckIndex(Index);
  CheckText();
  FStrings[Index] = std::move(Value);
}

void TArray::AssignString(int Index, std::string_view Value) {
  CheckIndex(Index);
  CheckText();
  FStrings[Index].assign(Value);
}

Variant TArray::GetAsVariant(int Index) const {
  switch (FKind) {
    case 0: return Variant(GetAsString(Index));
    case 1: return Variant(GetAsBoolean(Index));
    case 2: return Variant(GetAsID(Index));
    case 4: return Variant(static_cast<long long>(GetAsInt64(Index)));
    case 5: return Variant(GetAsDouble(Index));
    default: return Variant(GetAsInteger(Index));
  }
}

void TArray::SetAsVariant(int Index, const Variant& Value) {
  switch (FKind) {
    case 0: SetAsString(Index, VarToStr(Value)); break;
    case 1: SetAsBoolean(Index, Value.AsBoolean()); break;
    case 2: SetAsID(Index, static_cast<uint64_t>(Value.AsInt64())); break;
    case 4: SetAsInt64(Index, Value.AsInt64()); break;
    case 5: SetAsDouble(Index, Value.AsDouble()); break;
    default: SetAsInteger(Index, Value.AsInteger()); break;
  }
}

// ---- value stack ------------------------------------------------------------------

void TKwStack::Push(const Variant& Value) {
  if (FCount == Capacity()) FItems.resize(FItems.size() + 10);
  FItems[FCount++] = Value;
}

Variant TKwStack::Pop() {
  if (FCount == 0) return Variant(std::string());
  return FItems[--FCount];
}

// ---- lock lists ------------------------------------------------------------------

TCustomLockList::TCustomLockList(bool UseLock) : FUseLock(UseLock) { FItems.reserve(256); }

TCustomLockList::~TCustomLockList() {
  Lock();
  FItems.clear();
  Unlock();
}

void TCustomLockList::Lock() {
  if (FUseLock) FLock.lock();
}

void TCustomLockList::Unlock() {
  if (FUseLock) FLock.unlock();
}

void* TCustomLockList::GetObject(int Index) const {
  CheckListIndex(FItems, Index);
  return FItems[Index].Owner;
}

void TCustomLockList::PutObject(int Index, void* Owner) {
  CheckListIndex(FItems, Index);
  FItems[Index].Owner = Owner;
}

std::string TCustomLockList::GetString(int Index) const {
  CheckListIndex(FItems, Index);
  return FItems[Index].Key;
}

void TCustomLockList::SetSorted(bool Value) {
  if (Value && !FSorted)
    std::stable_sort(FItems.begin(), FItems.end(), [](const TEntry& a, const TEntry& b) { return a.Key < b.Key; });
  FSorted = Value;
}

bool TCustomLockList::InternalFindEx(std::string_view UpperKey, int& Index) const {
  auto it = std::lower_bound(FItems.begin(), FItems.end(), UpperKey,
                             [](const TEntry& e, std::string_view k) { return std::string_view(e.Key) < k; });
  Index = static_cast<int>(it - FItems.begin());
  return it != FItems.end() && it->Key == UpperKey;
}

bool TCustomLockList::InternalFind(std::string_view Key, int& Index) const {
  return InternalFindEx(UpperCase(Key), Index);
}

int TCustomLockList::InternalAdd(std::string_view Key, void* Owner, bool& Exists) {
  std::string upper = UpperCase(Key);
  int index;
  Exists = InternalFindEx(upper, index);
  if (!Exists) FItems.insert(FItems.begin() + index, TEntry{std::move(upper), Owner});
  return index;
}

int TCustomLockList::InternalDelete(std::string_view Key) {
  int index;
  if (!InternalFind(Key, index)) return -1;
  InternalDeleteEx(index);
  return index;
}

void TCustomLockList::InternalDeleteEx(int Index) {
  CheckListIndex(FItems, Index);
  FLastDeleted = FItems[Index].Owner;
  FItems.erase(FItems.begin() + Index);
}

void* TLockList::AddUnique(std::string_view Key, void* Owner) {
  TListGuard guard(*this);
  bool exists;
  int index = InternalAdd(Key, Owner, exists);
  return exists ? GetObject(index) : nullptr;
}

void* TLockList::DeleteUnique(std::string_view Key, void* Owner) {
  TListGuard guard(*this);
  int index;
  if (!InternalFind(Key, index)) return nullptr;
  void* holder = GetObject(index);
  if (holder != Owner) return holder;
  InternalDeleteEx(index);
  return nullptr;
}

void* TLockList::TestUnique(std::string_view Key, void* Owner) {
  TListGuard guard(*this);
  int index;
  return InternalFind(Key, index) ? GetObject(index) : nullptr;
}

void TLockList::UnlockAll(void* Owner) {
  TListGuard guard(*this);
  for (int i = Count() - 1; i >= 0; --i)
    if (GetObject(i) == Owner) InternalDeleteEx(i);
}

// ---- enumerator over interfaces ------------------------------------------------

int TInterfacedEnumerator::Add(IInterfacePtr Item) {
  std::lock_guard guard(FLock);
  FItems.push_back(std::move(Item));
  return static_cast<int>(FItems.size()) - 1;
}

int TInterfacedEnumerator::Count() const {
  std::lock_guard guard(FLock);
  return static_cast<int>(FItems.size());
}

IInterfacePtr TInterfacedEnumerator::Get(int Index) const {
  std::lock_guard guard(FLock);
  CheckListIndex(FItems, Index);
  return FItems[Index];
}

void TInterfacedEnumerator::Delete(int Index) {
  std::lock_guard guard(FLock);
  CheckListIndex(FItems, Index);
  FItems.erase(FItems.begin() + Index);
}

void TInterfacedEnumerator::Clear() {
  std::lock_guard guard(FLock);
  FItems.clear();
}

int TInterfacedEnumerator::IndexOf(const IInterfacePtr& Item) const {
  std::lock_guard guard(FLock);
  return IndexOfValue(FItems, Item);
}

void TInterfacedEnumerator::Reset() { FPosition = -1; }

bool TInterfacedEnumerator::MoveNext() {
  ++FPosition;
  return FPosition < Count();
}

IInterfacePtr TInterfacedEnumerator::Current() {
  if (FPosition == -1 && !MoveNext()) return nullptr;
  std::lock_guard guard(FLock);
  if (FPosition < 0 || FPosition >= static_cast<int>(FItems.size())) return nullptr;
  return FItems[FPosition];
}
