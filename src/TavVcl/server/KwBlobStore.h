// Blob contents of one table column in one cluster file.
//
// The file is a header followed by appended records: a content (id, bytes),
// the freeing of an id, or the highest id given so far (written by a pack).
// Every record carries a CRC over its header and bytes, and is on disk
// before the call returns, so a crash leaves at most a torn last record,
// which reading skips. Ids are never given twice. A pack rewrites the file
// beside it and renames it over the old one. Several processes may share a
// file: each operation holds an exclusive lock on it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TKwBlobStore {
public:
  explicit TKwBlobStore(std::string FileName);
  ~TKwBlobStore();
  TKwBlobStore(const TKwBlobStore&) = delete;
  TKwBlobStore& operator=(const TKwBlobStore&) = delete;

  const std::string& FileName() const { return FFileName; }
  // Stores Content under a new id (1 and up). Raises EInOutError.
  uint32_t Write(const std::string& Content);
  // False when Id has no live content. Raises EInOutError when the stored
  // bytes fail their check.
  bool Read(uint32_t Id, std::string& Content);
  // False when Id had no live content.
  bool Free(uint32_t Id);
  // Rewrites the file with the live contents for which Keep holds, and
  // those written at or after KeepSince (Unix seconds). Answers how many
  // contents were dropped.
  size_t Pack(const std::function<bool(uint32_t)>& Keep, int64_t KeepSince);
  std::vector<uint32_t> LiveIds();
  // Bytes of the file (0 when it does not exist).
  int64_t FileSize() const;

  struct TState;  // what was read of the file (private to the unit)

private:
  std::string FFileName;
  std::unique_ptr<TState> FState;
};

// The store of FileName, shared by every user in the process.
std::shared_ptr<TKwBlobStore> BlobStore(const std::string& FileName);

// The id of a blob reference: kind letter, "U" or "X", 8 hexadecimal digits
// ("TX0000002A" is 42). False for any other text, and for id 0.
bool BlobIdOfReference(const std::string& Reference, uint32_t& Id);
// The reference of Id with kind letter Kind.
std::string BlobReference(char Kind, bool LetterU, uint32_t Id);
