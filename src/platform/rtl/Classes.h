// Lists and streams of the run-time library: TObject, TList, TObjectList,
// TStrings, TStringList, TStream and its memory, file and string streams.
// Text is UTF-8; list indexes are 0-based; a bad index raises EListError or
// EStringListError with the platform's messages.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Exceptions.h"

// Root of the class hierarchy. Objects are reference types: not copyable.
class TObject {
public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject();
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

// ---- TList ---------------------------------------------------------------
enum TListNotification { lnAdded, lnExtracted, lnDeleted };
// <0, 0, >0 for two items of a list.
using TListSortCompare = std::function<int(void* Item1, void* Item2)>;

// A list of untyped pointers. It does not own what they point to.
// A derived class that overrides Clear or Notify and needs them at
// destruction calls Clear from its own destructor.
class TList : public TObject {
public:
  TList() = default;
  ~TList() override;

  int Count() const { return static_cast<int>(FList.size()); }
  // Grows with nil entries or deletes from the end.
  void SetCount(int NewCount);
  void* Get(int Index) const;
  void Put(int Index, void* Item);
  void* Items(int Index) const { return Get(Index); }
  void* operator[](int Index) const { return Get(Index); }
  int Add(void* Item);
  void Insert(int Index, void* Item);
  void Delete(int Index);
  // Deletes the first entry equal to Item; its former index or -1.
  int Remove(void* Item);
  // Takes the first entry equal to Item out of the list without deleting
  // it (notification lnExtracted); Item, or nil when absent.
  void* Extract(void* Item);
  int IndexOf(const void* Item) const;
  void* First() const;
  void* Last() const;
  void Exchange(int Index1, int Index2);
  void Move(int CurIndex, int NewIndex);
  // Removes the nil entries.
  void Pack();
  // Stable sort.
  void Sort(const TListSortCompare& Compare);
  void Assign(const TList& Source);
  virtual void Clear();

  // Raises EListError with Message, "%d" standing for Data.
  [[noreturn]] static void Error(const std::string& Message, int Data);

protected:
  virtual void Notify(void* Ptr, TListNotification Action);

private:
  void CheckIndex(int Index) const;
  std::vector<void*> FList;
};

// A list of objects that, when OwnsObjects is set (the default), deletes an
// object when it is deleted from the list, replaced, or the list is cleared
// or destroyed. Extract hands an object back without deleting it.
class TObjectList : public TList {
public:
  explicit TObjectList(bool AOwnsObjects = true) : FOwnsObjects(AOwnsObjects) {}
  ~TObjectList() override;

  bool OwnsObjects() const { return FOwnsObjects; }
  void SetOwnsObjects(bool Value) { FOwnsObjects = Value; }
  TObject* Get(int Index) const { return static_cast<TObject*>(TList::Get(Index)); }
  void Put(int Index, TObject* Item) { TList::Put(Index, Item); }
  TObject* Items(int Index) const { return Get(Index); }
  TObject* operator[](int Index) const { return Get(Index); }
  int Add(TObject* Item) { return TList::Add(Item); }
  void Insert(int Index, TObject* Item) { TList::Insert(Index, Item); }
  int Remove(TObject* Item) { return TList::Remove(Item); }
  TObject* Extract(TObject* Item) { return static_cast<TObject*>(TList::Extract(Item)); }
  int IndexOf(const TObject* Item) const { return TList::IndexOf(Item); }
  TObject* First() const { return static_cast<TObject*>(TList::First()); }
  TObject* Last() const { return static_cast<TObject*>(TList::Last()); }

protected:
  void Notify(void* Ptr, TListNotification Action) override;

private:
  bool FOwnsObjects;
};

// ---- streams ---------------------------------------------------------------
enum TSeekOrigin { soBeginning, soCurrent, soEnd };

// Read and Write move up to Count bytes and answer how many moved (0 on
// failure); ReadBuffer and WriteBuffer raise EReadError "Stream read error"
// and EWriteError "Stream write error" when fewer move.
class TStream : public TObject {
public:
  virtual int64_t Read(void* Buffer, int64_t Count) = 0;
  virtual int64_t Write(const void* Buffer, int64_t Count) = 0;
  // The new position, or -1 when the stream cannot seek there.
  virtual int64_t Seek(int64_t Offset, TSeekOrigin Origin) = 0;
  virtual int64_t Size();
  virtual void SetSize(int64_t NewSize);
  int64_t Position() { return Seek(0, soCurrent); }
  void SetPosition(int64_t Pos) { Seek(Pos, soBeginning); }

  void ReadBuffer(void* Buffer, int64_t Count);
  void WriteBuffer(const void* Buffer, int64_t Count);
  // Copies Count bytes from Source's position; Count <= 0 copies the whole
  // of Source from its start. Answers the bytes copied; raises EReadError
  // when Source holds fewer.
  int64_t CopyFrom(TStream& Source, int64_t Count);
};

// A stream in memory. Seeking past the end is allowed; a write there fills
// the gap with zero bytes.
class TMemoryStream : public TStream {
public:
  TMemoryStream() = default;
  int64_t Read(void* Buffer, int64_t Count) override;
  int64_t Write(const void* Buffer, int64_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  int64_t Size() override { return static_cast<int64_t>(FData.size()); }
  void SetSize(int64_t NewSize) override;

  char* Memory() { return FData.data(); }
  const char* Memory() const { return FData.data(); }
  void Clear();
  // Replace the content by the whole of Stream or the file, position 0.
  void LoadFromStream(TStream& Stream);
  void LoadFromFile(const std::string& FileName);
  // Write the whole content, whatever the position.
  void SaveToStream(TStream& Stream);
  void SaveToFile(const std::string& FileName);

protected:
  std::string FData;
  int64_t FPosition = 0;
};

// File open modes: fmCreate, or one of fmOpenRead/Write/ReadWrite combined
// with a share mode. Share modes are accepted and not enforced.
enum : uint16_t {
  fmOpenRead = 0x0000,
  fmOpenWrite = 0x0001,
  fmOpenReadWrite = 0x0002,
  fmShareCompat = 0x0000,
  fmShareExclusive = 0x0010,
  fmShareDenyWrite = 0x0020,
  fmShareDenyRead = 0x0030,
  fmShareDenyNone = 0x0040,
  fmCreate = 0xFF00,
};

// A stream over a file. fmCreate creates or truncates the file (read and
// write); failures raise EFCreateError or EFOpenError naming the file and
// the system's reason.
class TFileStream : public TStream {
public:
  TFileStream(const std::string& FileName, uint16_t Mode);
  ~TFileStream() override;
  int64_t Read(void* Buffer, int64_t Count) override;
  int64_t Write(const void* Buffer, int64_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  int64_t Size() override;
  // Truncates or extends the file and moves the position to NewSize;
  // raises EOSError on failure.
  void SetSize(int64_t NewSize) override;
  const std::string& FileName() const { return FFileName; }
  int Handle() const { return FHandle; }

private:
  std::string FFileName;
  int FHandle = -1;
};

// A memory stream over text.
class TStringStream : public TMemoryStream {
public:
  explicit TStringStream(std::string_view AString = {});
  // The whole content.
  const std::string& DataString() const { return FData; }
  // Up to Count bytes from the position.
  std::string ReadString(int64_t Count);
  void WriteString(std::string_view S);
};

// ---- TStrings ------------------------------------------------------------
// A list of texts with an object pointer per line (not owned). The base
// class leaves the storage to TStringList and to lists kept by controls.
// Names and values: a line "Name=Value" (NameValueSeparator); names are
// compared with CompareStrings, the first matching line counts.
class TStrings : public TObject {
public:
  TStrings() = default;

  int Count() const { return GetCount(); }
  virtual std::string Get(int Index) const = 0;
  virtual void Put(int Index, const std::string& S);
  std::string Strings(int Index) const { return Get(Index); }
  std::string operator[](int Index) const { return Get(Index); }
  virtual TObject* GetObject(int Index) const;
  virtual void PutObject(int Index, TObject* AObject);
  TObject* Objects(int Index) const { return GetObject(Index); }

  // The index of the new line.
  virtual int Add(const std::string& S);
  virtual int AddObject(const std::string& S, TObject* AObject);
  void Append(const std::string& S) { Add(S); }
  void AddStrings(const TStrings& Strings);
  virtual void Insert(int Index, const std::string& S) = 0;
  virtual void InsertObject(int Index, const std::string& S, TObject* AObject);
  virtual void Delete(int Index) = 0;
  virtual void Clear() = 0;
  virtual void Exchange(int Index1, int Index2);
  virtual void Move(int CurIndex, int NewIndex);
  // Lines, objects and the delimiter settings of Source.
  virtual void Assign(const TStrings& Source);
  bool Equals(const TStrings& Other) const;

  virtual int IndexOf(std::string_view S) const;
  int IndexOfName(std::string_view Name) const;
  int IndexOfObject(const TObject* AObject) const;

  // Text before the first separator; empty when the line has none.
  std::string Names(int Index) const;
  // Text after the separator of the first line named Name; empty when none.
  std::string Values(std::string_view Name) const;
  // A non-empty value rewrites the first line named Name (or appends one);
  // an empty value deletes that line.
  void SetValue(std::string_view Name, std::string_view Value);
  std::string ValueFromIndex(int Index) const;
  void SetValueFromIndex(int Index, std::string_view Value);

  char Delimiter() const { return FDelimiter; }
  void SetDelimiter(char Value) { FDelimiter = Value; }
  char QuoteChar() const { return FQuoteChar; }
  void SetQuoteChar(char Value) { FQuoteChar = Value; }
  char NameValueSeparator() const { return FNameValueSeparator; }
  void SetNameValueSeparator(char Value) { FNameValueSeparator = Value; }
  // With StrictDelimiter only the Delimiter separates items; otherwise
  // blanks (codes 0 to 32) separate them too and are dropped around items.
  bool StrictDelimiter() const { return FStrictDelimiter; }
  void SetStrictDelimiter(bool Value) { FStrictDelimiter = Value; }

  // Items joined by Delimiter; an item holding a blank (when not strict),
  // the Delimiter or the QuoteChar is quoted, quotes doubled.
  std::string DelimitedText() const;
  void SetDelimitedText(std::string_view Value);
  // DelimitedText with ',' and '"', not strict.
  std::string CommaText() const;
  void SetCommaText(std::string_view Value);
  // Lines each ended by CR LF; reading splits at CR LF, LF or CR.
  std::string Text() const { return GetTextStr(); }
  void SetText(std::string_view Value) { SetTextStr(Value); }

  // Reading accepts UTF-8 (with or without a byte-order mark) and takes
  // any other text as Windows-1252. Writing gives UTF-8 with CR LF.
  void LoadFromFile(const std::string& FileName);
  void LoadFromStream(TStream& Stream);
  void SaveToFile(const std::string& FileName) const;
  void SaveToStream(TStream& Stream) const;

  void BeginUpdate();
  void EndUpdate();

protected:
  virtual int GetCount() const = 0;
  virtual std::string GetTextStr() const;
  virtual void SetTextStr(std::string_view Value);
  // Called with true by the outermost BeginUpdate, false by its EndUpdate.
  virtual void SetUpdateState(bool Updating);
  int UpdateCount() const { return FUpdateCount; }
  // <0, 0, >0; the base compares without regard to case.
  virtual int CompareStrings(std::string_view S1, std::string_view S2) const;
  // Rewrites line Index for SetValue and SetValueFromIndex (Put by default).
  virtual void ReplaceLine(int Index, const std::string& S);

private:
  std::string DelimitedTextWith(char Delim, char Quote, bool Strict) const;
  void SetDelimitedTextWith(std::string_view Value, char Delim, char Quote, bool Strict);

  int FUpdateCount = 0;
  char FDelimiter = ',';
  char FQuoteChar = '"';
  char FNameValueSeparator = '=';
  bool FStrictDelimiter = false;
};

enum TDuplicates { dupIgnore, dupAccept, dupError };

// The string list. Sorted keeps the lines in CompareStrings order (Add
// inserts in place; Insert and Put raise EStringListError); Duplicates
// applies to sorted lists only. Comparisons ignore case unless
// CaseSensitive (accented letters included). OnChanging and OnChange run
// around every change, or once around a BeginUpdate/EndUpdate bracket.
class TStringList : public TStrings {
public:
  TStringList() = default;

  std::string Get(int Index) const override;
  void Put(int Index, const std::string& S) override;
  TObject* GetObject(int Index) const override;
  void PutObject(int Index, TObject* AObject) override;
  int Add(const std::string& S) override;
  int AddObject(const std::string& S, TObject* AObject) override;
  void Insert(int Index, const std::string& S) override;
  void InsertObject(int Index, const std::string& S, TObject* AObject) override;
  void Delete(int Index) override;
  void Clear() override;
  void Exchange(int Index1, int Index2) override;
  void Move(int CurIndex, int NewIndex) override;
  int IndexOf(std::string_view S) const override;
  // Binary search for a sorted list: true when found, Index the line found
  // (the first of equal lines with dupAccept) or where S would be inserted.
  virtual bool Find(std::string_view S, int& Index) const;
  // Stable sort by CompareStrings.
  virtual void Sort();

  bool Sorted() const { return FSorted; }
  void SetSorted(bool Value);
  TDuplicates Duplicates() const { return FDuplicates; }
  void SetDuplicates(TDuplicates Value) { FDuplicates = Value; }
  bool CaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool Value);

  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;

protected:
  int GetCount() const override { return static_cast<int>(FList.size()); }
  void SetUpdateState(bool Updating) override;
  int CompareStrings(std::string_view S1, std::string_view S2) const override;
  void ReplaceLine(int Index, const std::string& S) override;
  virtual void Changed();
  virtual void Changing();

  struct TStringItem {
    std::string FString;
    TObject* FObject = nullptr;
  };
  std::vector<TStringItem> FList;

private:
  void CheckIndex(int Index) const;
  void InsertItem(int Index, const std::string& S, TObject* AObject);
  void SortItems();

  bool FSorted = false;
  bool FCaseSensitive = false;
  TDuplicates FDuplicates = dupIgnore;
};
