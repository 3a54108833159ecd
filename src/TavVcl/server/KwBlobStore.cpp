#include "TavVcl/server/KwBlobStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <mutex>

#include "platform/os/Files.h"
#include "platform/rtl/Exceptions.h"

namespace {

const char kFileMagic[8] = {'T', 'A', 'V', 'B', 'L', 'O', 'B', '1'};
constexpr uint32_t kRecordMagic = 0x52424C42;  // "BLBR" on disk
constexpr size_t kHeaderSize = 25;             // magic, op, id, length, stamp, crc

enum : uint8_t { opContent = 1, opFree = 2, opLastId = 3 };

struct TRecord {
  uint8_t Op = 0;
  uint32_t Id = 0;
  uint32_t Length = 0;
  int64_t Stamp = 0;
};

void Put32(unsigned char* P, uint32_t V) {
  for (int i = 0; i < 4; ++i) P[i] = static_cast<unsigned char>(V >> (8 * i));
}
uint32_t Get32(const unsigned char* P) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(P[i]) << (8 * i);
  return v;
}

uint32_t Crc(const unsigned char* Header, const std::string& Data) {
  uLong c = crc32(0L, Z_NULL, 0);
  c = crc32(c, Header, kHeaderSize - 4);
  c = crc32(c, reinterpret_cast<const Bytef*>(Data.data()), static_cast<uInt>(Data.size()));
  return static_cast<uint32_t>(c);
}

std::string EncodeRecord(const TRecord& R, const std::string& Data) {
  unsigned char h[kHeaderSize];
  Put32(h, kRecordMagic);
  h[4] = R.Op;
  Put32(h + 5, R.Id);
  Put32(h + 9, static_cast<uint32_t>(Data.size()));
  Put32(h + 13, static_cast<uint32_t>(static_cast<uint64_t>(R.Stamp)));
  Put32(h + 17, static_cast<uint32_t>(static_cast<uint64_t>(R.Stamp) >> 32));
  Put32(h + 21, Crc(h, Data));
  return std::string(reinterpret_cast<char*>(h), kHeaderSize) + Data;
}

[[noreturn]] void Fail(const std::string& FileName, const std::string& What, int Err = errno) {
  throw EInOutError("Fichier de blobs " + FileName + " : " + What + " (" + std::strerror(Err) + ")");
}

bool PRead(int Fd, void* Buffer, size_t Size, int64_t Offset) {
  auto* p = static_cast<char*>(Buffer);
  while (Size) {
    ssize_t n = ::pread(Fd, p, Size, Offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    Size -= static_cast<size_t>(n);
    Offset += n;
  }
  return true;
}

void PWrite(int Fd, const std::string& Data, int64_t Offset, const std::string& FileName) {
  const char* p = Data.data();
  size_t size = Data.size();
  while (size) {
    ssize_t n = ::pwrite(Fd, p, size, Offset);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail(FileName, "écriture impossible");
    p += n;
    size -= static_cast<size_t>(n);
    Offset += n;
  }
}

void SyncFolder(const std::string& FileName) {
  std::string folder = std::filesystem::path(FileName).parent_path().string();
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

int64_t UnixNow() { return static_cast<int64_t>(std::time(nullptr)); }

}  // namespace

struct TKwBlobStore::TState {
  struct TEntry {
    int64_t Offset = 0;  // of the bytes
    uint32_t Length = 0;
    int64_t Stamp = 0;
  };
  std::mutex Lock;
  // What was read of the file: its identity and the end of the last record.
  dev_t Dev = 0;
  ino_t Ino = 0;
  int64_t Scanned = 0;
  uint32_t LastId = 0;
  std::map<uint32_t, TEntry> Live;
};

namespace {

// The file open and locked for one operation.
class TLockedFile {
public:
  TLockedFile(const std::string& FileName, bool Create) : FName(FileName) {
    for (;;) {
      // A new file is its owner's alone, whatever the umask.
      FFd = Create ? ::open(FileName.c_str(), O_RDWR | O_CLOEXEC | O_CREAT | O_EXCL, 0600) : -1;
      if (FFd >= 0 && ::fchmod(FFd, 0600) != 0) {
        ::close(FFd);
        FFd = -1;
        Fail(FileName, "droits impossibles à restreindre");
      }
      if (FFd < 0) FFd = ::open(FileName.c_str(), O_RDWR | O_CLOEXEC, 0);
      if (FFd < 0) {
        if (!Create && errno == ENOENT) return;
        Fail(FileName, "ouverture impossible");
      }
      if (::flock(FFd, LOCK_EX) != 0) Fail(FileName, "verrouillage impossible");
      // A pack may have renamed a new file over this one meanwhile.
      struct stat byFd {}, byName {};
      if (::fstat(FFd, &byFd) == 0 && ::stat(FileName.c_str(), &byName) == 0 && byFd.st_ino == byName.st_ino &&
          byFd.st_dev == byName.st_dev) {
        Stat = byFd;
        break;
      }
      ::close(FFd);
      FFd = -1;
    }
    if (Stat.st_size == 0) {
      PWrite(FFd, std::string(kFileMagic, sizeof kFileMagic), 0, FName);
      if (::fdatasync(FFd) != 0) Fail(FName, "synchronisation impossible");
      Stat.st_size = sizeof kFileMagic;
    }
    char magic[sizeof kFileMagic];
    if (!PRead(FFd, magic, sizeof magic, 0) || std::memcmp(magic, kFileMagic, sizeof magic) != 0)
      Fail(FName, "ce n'est pas un fichier de blobs", EINVAL);
  }
  ~TLockedFile() {
    if (FFd >= 0) ::close(FFd);  // releases the lock
  }
  bool Exists() const { return FFd >= 0; }
  int Fd() const { return FFd; }
  struct stat Stat {};

private:
  std::string FName;
  int FFd = -1;
};

// Reads the record at Offset; false when none valid starts there.
bool ReadRecord(int Fd, int64_t Offset, int64_t End, TRecord& R, std::string* Data) {
  if (End - Offset < static_cast<int64_t>(kHeaderSize)) return false;
  unsigned char h[kHeaderSize];
  if (!PRead(Fd, h, kHeaderSize, Offset) || Get32(h) != kRecordMagic) return false;
  R.Op = h[4];
  R.Id = Get32(h + 5);
  R.Length = Get32(h + 9);
  R.Stamp = static_cast<int64_t>(Get32(h + 13) | (static_cast<uint64_t>(Get32(h + 17)) << 32));
  if (R.Op < opContent || R.Op > opLastId || End - Offset - static_cast<int64_t>(kHeaderSize) < R.Length)
    return false;
  std::string data(R.Length, '\0');
  if (R.Length && !PRead(Fd, data.data(), R.Length, Offset + static_cast<int64_t>(kHeaderSize))) return false;
  if (Crc(h, data) != Get32(h + 21)) return false;
  if (Data) *Data = std::move(data);
  return true;
}

}  // namespace

TKwBlobStore::TKwBlobStore(std::string FileName) : FFileName(std::move(FileName)), FState(std::make_unique<TState>()) {}

TKwBlobStore::~TKwBlobStore() = default;

namespace {

// Brings S up to date with the locked file: from scratch when it is another
// file, else from where the last scan ended. A damaged stretch (a torn
// record) is skipped up to the next valid record.
void Scan(TKwBlobStore::TState& S, const TLockedFile& F) {
  if (F.Stat.st_dev != S.Dev || F.Stat.st_ino != S.Ino || F.Stat.st_size < S.Scanned) {
    S.Dev = F.Stat.st_dev;
    S.Ino = F.Stat.st_ino;
    S.Scanned = sizeof kFileMagic;
    S.LastId = 0;
    S.Live.clear();
  }
  const int64_t end = F.Stat.st_size;
  int64_t at = S.Scanned;
  while (at < end) {
    TRecord r;
    if (!ReadRecord(F.Fd(), at, end, r, nullptr)) {
      ++at;  // resynchronise on the next record
      continue;
    }
    int64_t data = at + static_cast<int64_t>(kHeaderSize);
    if (r.Id > S.LastId) S.LastId = r.Id;
    if (r.Op == opContent) S.Live[r.Id] = {data, r.Length, r.Stamp};
    if (r.Op == opFree) S.Live.erase(r.Id);
    at = data + r.Length;
  }
  S.Scanned = end;
}

// Appends a record at the end of the file and waits for the disk.
void Append(TKwBlobStore::TState& S, TLockedFile& F, const std::string& Name, const TRecord& R,
            const std::string& Data) {
  std::string bytes = EncodeRecord(R, Data);
  int64_t at = F.Stat.st_size;
  PWrite(F.Fd(), bytes, at, Name);
  if (::fdatasync(F.Fd()) != 0) Fail(Name, "synchronisation impossible");
  F.Stat.st_size = at + static_cast<int64_t>(bytes.size());
  S.Scanned = F.Stat.st_size;
  if (R.Id > S.LastId) S.LastId = R.Id;
  if (R.Op == opContent) S.Live[R.Id] = {at + static_cast<int64_t>(kHeaderSize), R.Length, R.Stamp};
  if (R.Op == opFree) S.Live.erase(R.Id);
}

}  // namespace

uint32_t TKwBlobStore::Write(const std::string& Content) {
  if (Content.size() > 0xFFFFFFF0u) throw EInOutError("Blob trop grand");
  std::lock_guard<std::mutex> g(FState->Lock);
  ForcePrivateDirectories(std::filesystem::path(FFileName).parent_path().string());
  TLockedFile f(FFileName, true);
  Scan(*FState, f);
  if (FState->LastId == 0xFFFFFFFFu) throw EInOutError("Fichier de blobs " + FFileName + " : plus d'identifiant libre");
  TRecord r{opContent, FState->LastId + 1, static_cast<uint32_t>(Content.size()), UnixNow()};
  Append(*FState, f, FFileName, r, Content);
  return r.Id;
}

bool TKwBlobStore::Read(uint32_t Id, std::string& Content) {
  std::lock_guard<std::mutex> g(FState->Lock);
  TLockedFile f(FFileName, false);
  if (!f.Exists()) return false;
  Scan(*FState, f);
  auto it = FState->Live.find(Id);
  if (it == FState->Live.end()) return false;
  TRecord r;
  int64_t at = it->second.Offset - static_cast<int64_t>(kHeaderSize);
  if (!ReadRecord(f.Fd(), at, f.Stat.st_size, r, &Content) || r.Id != Id)
    Fail(FFileName, "blob " + std::to_string(Id) + " endommagé", EIO);
  return true;
}

bool TKwBlobStore::Free(uint32_t Id) {
  std::lock_guard<std::mutex> g(FState->Lock);
  TLockedFile f(FFileName, false);
  if (!f.Exists()) return false;
  Scan(*FState, f);
  if (!FState->Live.count(Id)) return false;
  Append(*FState, f, FFileName, TRecord{opFree, Id, 0, UnixNow()}, std::string());
  return true;
}

size_t TKwBlobStore::Pack(const std::function<bool(uint32_t)>& Keep, int64_t KeepSince) {
  std::lock_guard<std::mutex> g(FState->Lock);
  TLockedFile f(FFileName, false);
  if (!f.Exists()) return 0;
  Scan(*FState, f);
  // The highest id first, so that no id is given again after the pack.
  std::string out(kFileMagic, sizeof kFileMagic);
  out += EncodeRecord(TRecord{opLastId, FState->LastId, 0, UnixNow()}, std::string());
  size_t dropped = 0;
  for (const auto& [id, e] : FState->Live) {
    if (!Keep(id) && e.Stamp < KeepSince) {
      ++dropped;
      continue;
    }
    TRecord r;
    std::string data;
    if (!ReadRecord(f.Fd(), e.Offset - static_cast<int64_t>(kHeaderSize), f.Stat.st_size, r, &data))
      Fail(FFileName, "blob " + std::to_string(id) + " endommagé", EIO);
    out += EncodeRecord(r, data);
  }
  // Nothing to gain: no content dropped now and no freed or damaged bytes.
  if (dropped == 0 && static_cast<int64_t>(out.size()) >= f.Stat.st_size) return 0;
  std::string tmp = FFileName + ".tmp";
  int fd = ::open(tmp.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0 || ::fchmod(fd, 0600) != 0) {
    if (fd >= 0) ::close(fd);
    Fail(tmp, "création impossible");
  }
  try {
    PWrite(fd, out, 0, tmp);
    if (::fsync(fd) != 0) Fail(tmp, "synchronisation impossible");
  } catch (...) {
    ::close(fd);
    ::unlink(tmp.c_str());
    throw;
  }
  ::close(fd);
  if (::rename(tmp.c_str(), FFileName.c_str()) != 0) {
    int err = errno;
    ::unlink(tmp.c_str());
    Fail(FFileName, "remplacement impossible", err);
  }
  SyncFolder(FFileName);
  FState->Dev = 0;
  FState->Ino = 0;  // the next operation reads the new file
  return dropped;
}

std::vector<uint32_t> TKwBlobStore::LiveIds() {
  std::lock_guard<std::mutex> g(FState->Lock);
  TLockedFile f(FFileName, false);
  std::vector<uint32_t> ids;
  if (!f.Exists()) return ids;
  Scan(*FState, f);
  for (const auto& e : FState->Live) ids.push_back(e.first);
  return ids;
}

int64_t TKwBlobStore::FileSize() const {
  struct stat st {};
  return ::stat(FFileName.c_str(), &st) == 0 ? static_cast<int64_t>(st.st_size) : 0;
}

std::shared_ptr<TKwBlobStore> BlobStore(const std::string& FileName) {
  struct TStores {
    std::mutex Guard;
    std::map<std::string, std::weak_ptr<TKwBlobStore>> Items;
  };
  // Never destroyed: a connection may still open a store while the program ends.
  static auto* stores = new TStores;
  std::lock_guard<std::mutex> g(stores->Guard);
  std::weak_ptr<TKwBlobStore>& w = stores->Items[FileName];
  std::shared_ptr<TKwBlobStore> s = w.lock();
  if (!s) {
    s = std::make_shared<TKwBlobStore>(FileName);
    w = s;
  }
  return s;
}

bool BlobIdOfReference(const std::string& Reference, uint32_t& Id) {
  if (Reference.size() != 10) return false;
  uint32_t v = 0;
  for (size_t i = 2; i < 10; ++i) {
    char c = Reference[i];
    int d = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (d < 0) return false;
    v = v * 16 + static_cast<uint32_t>(d);
  }
  if (v == 0) return false;
  Id = v;
  return true;
}

std::string BlobReference(char Kind, bool LetterU, uint32_t Id) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%c%c%08X", Kind, LetterU ? 'U' : 'X', Id);
  return buf;
}
