#include "TavVcl/server/KwFrame.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/os/SysInfo.h"
#include "platform/rtl/Classes.h"

unsigned FrameDeflateThreads = 0;

namespace {

// Value's bytes, little-endian.
void LittleEndian(uint64_t Value, char* Out, size_t Size) {
  for (size_t i = 0; i < Size; ++i) Out[i] = char(Value >> (8 * i));
}

void PutU32(std::string& S, uint32_t V) {
  char b[4];
  LittleEndian(V, b, 4);
  S.append(b, 4);
}

uint32_t GetU32(const void* P) {
  const auto* b = static_cast<const unsigned char*>(P);
  return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

const char* TagName(char Tag) {
  switch (Tag) {
    case kwtInteger: return "Integer";
    case kwtInt64: return "Int64";
    case kwtID: return "ID";
    case kwtNull: return "NULL";
    case kwtBoolean: return "Boolean";
    case kwtDouble: return "Double";
    case kwtString: return "String";
    case kwtStream: return "Stream";
    default: return "inconnu";
  }
}

constexpr uint32_t kNilStream = 0xFFFFFFFFu;
// Bytes read from a peer at a time while a large frame arrives.
constexpr size_t kReadChunk = 1u << 20;
// Most bytes one byte of deflate data inflates to.
constexpr uint64_t kMaxDeflateRatio = 1032;

// ---- the frames' coders ------------------------------------------------------

// A compressor costs some 200 KB to set up, which is more than compressing a
// page of rows, and neither kind may serve two threads at once: idle coders
// are kept for the next frame, at most kKeptCoders of a kind, so memory
// follows the number of frames being coded at the same time (coders kept
// per thread would stay with every connection's thread).
libdeflate_compressor* NewCoder(libdeflate_compressor*) { return libdeflate_alloc_compressor(1); }
libdeflate_decompressor* NewCoder(libdeflate_decompressor*) { return libdeflate_alloc_decompressor(); }

struct TCoderFree {
  void operator()(libdeflate_compressor* C) const { libdeflate_free_compressor(C); }
  void operator()(libdeflate_decompressor* D) const { libdeflate_free_decompressor(D); }
};

template <class T>
class TCoderPool {
public:
  using TPtr = std::unique_ptr<T, TCoderFree>;
  TPtr Take() {
    {
      std::lock_guard<std::mutex> g(FLock);
      if (!FIdle.empty()) {
        TPtr c = std::move(FIdle.back());
        FIdle.pop_back();
        return c;
      }
    }
    TPtr c(NewCoder(static_cast<T*>(nullptr)));
    if (!c) throw EKwProtocolError("Compression impossible : insufficient memory");
    return c;
  }
  void Give(TPtr C) {
    std::lock_guard<std::mutex> g(FLock);
    if (FIdle.size() < kKeptCoders) FIdle.push_back(std::move(C));
  }

private:
  static constexpr size_t kKeptCoders = 16;
  std::mutex FLock;
  std::vector<TPtr> FIdle;
};

template <class T>
TCoderPool<T>& Coders() {
  static auto* pool = new TCoderPool<T>;  // outlives the threads that code frames at exit
  return *pool;
}

// A coder of the pool for one frame, given back when done.
template <class T>
class TCoderLease {
public:
  TCoderLease() : FC(Coders<T>().Take()) {}
  ~TCoderLease() { Coders<T>().Give(std::move(FC)); }
  T* operator*() const { return FC.get(); }

private:
  typename TCoderPool<T>::TPtr FC;
};

// ---- large bodies, deflated in parallel pieces --------------------------------

// A body of this size or more is deflated in pieces on several threads when
// the machine has enough processors free (a list-mode answer of 100,000 rows is
// some 8 MB: 18 ms for libdeflate on one thread, 7 on twelve).
constexpr size_t kParallelBodyMin = 1u << 20;
// Smallest piece a thread deflates.
constexpr size_t kPieceMin = 256u * 1024;
// zlib deflates about half as fast as libdeflate: the pieces pay off from
// this many threads on.
constexpr unsigned kParallelMinThreads = 6;
constexpr unsigned kParallelMaxThreads = 16;
// The window a piece's matches may reach back into the piece before.
constexpr size_t kWindow = 32u * 1024;

struct TPiece {
  size_t From = 0, Size = 0;
  std::string Data;  // raw deflate, ending byte-aligned (last piece: final block)
  uint32_t Adler = 1;
  std::exception_ptr Error;
};

// One piece of Body as raw deflate data at the fastest level: the 32 KB of
// the body before it as its dictionary, closed by a sync flush (an empty
// stored block that aligns to a byte) or, for the last piece, by the final
// block, so that the pieces put end to end make one deflate stream.
void DeflatePiece(std::string_view Body, TPiece& P, bool Last) {
  try {
    z_stream z{};
    if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
      throw EKwProtocolError("Compression impossible : insufficient memory");
    std::unique_ptr<z_stream, int (*)(z_stream*)> end(&z, deflateEnd);
    if (P.From > 0) {
      const size_t d = std::min(P.From, kWindow);
      deflateSetDictionary(&z, reinterpret_cast<const Bytef*>(Body.data() + P.From - d),
                           static_cast<uInt>(d));
    }
    // The bound holds the piece; a sync flush adds its 5 bytes and the bits
    // pending before them.
    P.Data.resize(deflateBound(&z, static_cast<uLong>(P.Size)) + 16);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Body.data() + P.From));
    z.avail_in = static_cast<uInt>(P.Size);
    const int flush = Last ? Z_FINISH : Z_SYNC_FLUSH;
    for (;;) {
      z.next_out = reinterpret_cast<Bytef*>(P.Data.data() + z.total_out);
      z.avail_out = static_cast<uInt>(P.Data.size() - z.total_out);
      const int r = deflate(&z, flush);
      if (r == Z_STREAM_END || (r == Z_OK && !Last && z.avail_in == 0 && z.avail_out > 0)) break;
      if (r != Z_OK && r != Z_BUF_ERROR) throw EKwProtocolError("Compression impossible : deflate error");
      P.Data.resize(P.Data.size() * 2);
    }
    P.Data.resize(z.total_out);
    P.Adler = static_cast<uint32_t>(libdeflate_adler32(1, Body.data() + P.From, P.Size));
  } catch (...) {
    P.Error = std::current_exception();
  }
}

// Threads deflating pieces of bodies, over every connection.
std::atomic<unsigned> gPieceThreads{0};

// The threads that deflate a body of Size bytes, taken from the processors
// that other bodies being deflated leave (none: the body is deflated whole)
// and given back when done.
class TPieceThreads {
public:
  explicit TPieceThreads(size_t Size) {
    if (Size < kParallelBodyMin) return;
    const auto most = static_cast<unsigned>(std::min<size_t>(kParallelMaxThreads, Size / kPieceMin));
    if (FrameDeflateThreads != 0) {
      FCount = std::min(FrameDeflateThreads, most);
      gPieceThreads += FCount;
      return;
    }
    // The processors this thread may run on, not the machine's: a server
    // held to a few of them would deflate in more pieces than it has
    // processors, with zlib at half libdeflate's speed.
    const auto processors = static_cast<unsigned>(GetProcessorCount());
    unsigned busy = gPieceThreads.load();
    do {
      FCount = std::min(most, processors > busy ? processors - busy : 0);
      if (FCount < kParallelMinThreads) {
        FCount = 0;
        return;
      }
    } while (!gPieceThreads.compare_exchange_weak(busy, busy + FCount));
  }
  ~TPieceThreads() { gPieceThreads -= FCount; }
  unsigned Count() const { return FCount; }

private:
  unsigned FCount = 0;
};

// Body deflated in Threads pieces, one a thread, as one zlib stream appended
// to Out: the zlib header of the fastest level, the pieces end to end, the
// Adler-32 of the whole body (the pieces' sums combined).
void DeflateInPieces(std::string_view Body, unsigned Threads, std::string& Out) {
  std::vector<TPiece> pieces(Threads);
  const size_t each = Body.size() / Threads;
  for (unsigned i = 0; i < Threads; ++i) {
    pieces[i].From = i * each;
    pieces[i].Size = i + 1 < Threads ? each : Body.size() - pieces[i].From;
  }
  std::vector<std::thread> workers;
  workers.reserve(Threads - 1);
  unsigned started = 1;
  try {
    for (; started < Threads; ++started)
      workers.emplace_back(DeflatePiece, Body, std::ref(pieces[started]), started + 1 == Threads);
  } catch (...) {
    // No more threads: this one deflates the pieces left.
  }
  DeflatePiece(Body, pieces[0], Threads == 1);
  for (unsigned i = started; i < Threads; ++i) DeflatePiece(Body, pieces[i], i + 1 == Threads);
  for (std::thread& w : workers) w.join();
  size_t total = 2 + 4;
  for (const TPiece& p : pieces) {
    if (p.Error) std::rethrow_exception(p.Error);
    total += p.Data.size();
  }
  Out.reserve(Out.size() + total);
  Out.append("\x78\x01", 2);  // deflate, 32 KB window, fastest level
  uLong adler = pieces[0].Adler;
  Out.append(pieces[0].Data);
  for (size_t i = 1; i < pieces.size(); ++i) {
    adler = adler32_combine(adler, pieces[i].Adler, static_cast<z_off_t>(pieces[i].Size));
    Out.append(pieces[i].Data);
  }
  char trailer[4];
  for (int i = 0; i < 4; ++i) trailer[i] = static_cast<char>(adler >> (24 - 8 * i));
  Out.append(trailer, 4);
}

// Body deflated at the fastest level in the zlib stream format (RFC 1950
// header and Adler-32 trailer), appended to Out.
void DeflateInto(std::string_view Body, std::string& Out) {
  if (const TPieceThreads threads(Body.size()); threads.Count() > 1) {
    DeflateInPieces(Body, threads.Count(), Out);
    return;
  }
  TCoderLease<libdeflate_compressor> c;
  const size_t at = Out.size();
  Out.resize(at + libdeflate_zlib_compress_bound(*c, Body.size()));
  size_t n = libdeflate_zlib_compress(*c, Body.data(), Body.size(), Out.data() + at, Out.size() - at);
  // The bound holds the whole stream: nothing written is a failure.
  if (n == 0) throw EKwProtocolError("Compression impossible : buffer error");
  Out.resize(at + n);
}

// Data, a zlib stream, inflated into Body, which must come to RawSize bytes.
void InflateFrame(std::string_view Data, uint32_t RawSize, std::string& Body) {
  auto unreadable = [](const std::string& Why) { return EKwProtocolError("Message compressé illisible : " + Why); };
  // The body is inflated into a buffer of its announced size, so that size
  // must be one the received bytes can give: deflate codes a match of 258
  // bytes in 2 bits at best, 1032 bytes for each byte received.
  if (uint64_t(RawSize) > uint64_t(Data.size()) * kMaxDeflateRatio)
    throw unreadable(std::to_string(RawSize) + " bytes announced for " + std::to_string(Data.size()) +
                     " compressed bytes");
  TCoderLease<libdeflate_decompressor> d;
  // A first buffer of what the bytes plausibly give (rows deflate to a
  // sixth or so): a corrupt frame that announces much is refused before its
  // size is allocated. A body that truly inflates further is inflated again
  // into a buffer of its announced size.
  const size_t first = std::min<size_t>(RawSize, std::max<size_t>(16 * Data.size(), 64 * 1024));
  size_t got = 0;
  for (size_t room = first;; room = RawSize) {
    Body.resize(room);
    const libdeflate_result r = libdeflate_zlib_decompress(*d, Data.data(), Data.size(), Body.data(), room, &got);
    if (r == LIBDEFLATE_SUCCESS) break;
    if (r != LIBDEFLATE_INSUFFICIENT_SPACE) throw unreadable("data error");
    if (room >= RawSize) throw unreadable("decompressed data larger than " + std::to_string(RawSize) + " bytes");
  }
  Body.resize(got);
  if (got != RawSize)
    throw EKwProtocolError("Message compressé de " + std::to_string(got) + " octets au lieu de " +
                           std::to_string(RawSize));
}

}  // namespace

// ---- writing -----------------------------------------------------------------

void TKwMessage::Prepare(int32_t Code) {
  FData.clear();
  PutU32(FData, static_cast<uint32_t>(Code));
  FPos = 4;
}

void TKwMessage::Put(char Tag, const void* Value, size_t Size) {
  FData.push_back(Tag);
  FData.append(static_cast<const char*>(Value), Size);
}

void TKwMessage::WriteInteger(int32_t Value) {
  char b[4];
  LittleEndian(static_cast<uint32_t>(Value), b, 4);
  Put(kwtInteger, b, 4);
}

void TKwMessage::WriteInt64(int64_t Value) {
  char b[8];
  LittleEndian(static_cast<uint64_t>(Value), b, 8);
  Put(kwtInt64, b, 8);
}

void TKwMessage::WriteID(uint64_t Value) {
  char b[8];
  LittleEndian(Value, b, 8);
  Put(kwtID, b, 8);
}

void TKwMessage::WriteNull() { Put(kwtNull, "", 0); }

void TKwMessage::WriteBoolean(bool Value) {
  char b = Value ? 1 : 0;
  Put(kwtBoolean, &b, 1);
}

void TKwMessage::WriteDouble(double Value) {
  uint64_t bits;
  std::memcpy(&bits, &Value, 8);
  char b[8];
  LittleEndian(bits, b, 8);
  Put(kwtDouble, b, 8);
}

void TKwMessage::WriteString(std::string_view Value) {
  if (Value.size() >= kNilStream) throw EKwProtocolError("Texte trop long pour un message");
  FData.push_back(kwtString);
  PutU32(FData, static_cast<uint32_t>(Value.size()));
  FData.append(Value);
}

void TKwMessage::WriteStream(TMemoryStream* Stream) {
  FData.push_back(kwtStream);
  if (!Stream) {
    PutU32(FData, kNilStream);
    return;
  }
  int64_t n = Stream->Size();
  if (n >= int64_t(kNilStream)) throw EKwProtocolError("Flux trop long pour un message");
  PutU32(FData, static_cast<uint32_t>(n));
  FData.append(Stream->Memory(), static_cast<size_t>(n));
}

// ---- reading -----------------------------------------------------------------

int32_t TKwMessage::Code() const {
  if (FData.size() < 4) throw EKwProtocolError("Message vide");
  return static_cast<int32_t>(GetU32(FData.data()));
}

void TKwMessage::Assign(std::string Body) { Exchange(Body); }

void TKwMessage::Exchange(std::string& Body) {
  if (Body.size() < 4) throw EKwProtocolError("Message sans code (" + std::to_string(Body.size()) + " octets)");
  FData.swap(Body);
  FPos = 4;
}

std::string TKwMessage::TakeBuffer() {
  std::string b = std::move(FData);
  FData = std::string();
  FPos = 0;
  b.clear();
  return b;
}

size_t TKwMessage::ReleaseAbove(size_t Reserve) {
  const size_t room = FData.capacity();
  if (room <= Reserve) return 0;
  // A swap, not an assignment: assigning an empty string keeps the room.
  std::string().swap(FData);
  FPos = 0;
  return room;
}

void TKwMessage::TakeFailed(char Tag, size_t Size) const {
  if (Eof())
    throw EKwProtocolError(std::string("Lecture d'un champ ") + TagName(Tag) + " après la fin du message");
  char found = FData[FPos];
  if (found != Tag)
    throw EKwProtocolError(std::string("Champ ") + TagName(Tag) + " attendu, " + TagName(found) +
                           " trouvé (octet " + std::to_string(FPos) + ")");
  throw EKwProtocolError(std::string("Champ ") + TagName(Tag) + " tronqué (octet " + std::to_string(FPos) + ")");
}

uint32_t TKwMessage::TakeLength(char Tag) {
  size_t start = FPos;
  uint32_t n = GetU32(Take(Tag, 4));
  if (Tag == kwtStream && n == kNilStream) return n;
  if (FData.size() - FPos < n) {
    FPos = start;
    throw EKwProtocolError(std::string("Champ ") + TagName(Tag) + " de " + std::to_string(n) +
                           " octets au-delà de la fin du message (octet " + std::to_string(start) + ")");
  }
  return n;
}

bool TKwMessage::ReadBoolean() {
  const char* p = Take(kwtBoolean, 1);
  if (*p != 0 && *p != 1) {
    FPos -= 2;
    throw EKwProtocolError("Booléen invalide (octet " + std::to_string(FPos) + ")");
  }
  return *p == 1;
}

std::string TKwMessage::ReadString() { return std::string(ReadStringView()); }

std::unique_ptr<TMemoryStream> TKwMessage::ReadStream() {
  uint32_t n = TakeLength(kwtStream);
  if (n == kNilStream) return nullptr;
  auto s = std::make_unique<TMemoryStream>();
  s->WriteBuffer(FData.data() + FPos, n);
  s->SetPosition(0);
  FPos += n;
  return s;
}

void TKwMessage::SkipField() {
  switch (PeekTag()) {
    case kwtInteger: Take(kwtInteger, 4); break;
    case kwtID: Take(kwtID, 8); break;
    case kwtNull: Take(kwtNull, 0); break;
    case kwtInt64: Take(kwtInt64, 8); break;
    case kwtDouble: Take(kwtDouble, 8); break;
    case kwtBoolean: ReadBoolean(); break;
    case kwtString:
    case kwtStream: {
      uint32_t n = TakeLength(PeekTag());
      if (n != kNilStream) FPos += n;
      break;
    }
    case 0: throw EKwProtocolError("Lecture après la fin du message");
    default:
      throw EKwProtocolError("Type de champ inconnu " + std::to_string(static_cast<unsigned char>(PeekTag())) +
                             " (octet " + std::to_string(FPos) + ")");
  }
}

// ---- frames ------------------------------------------------------------------

std::string KwEncodeFrame(std::string_view Body, bool Compress, uint8_t Flags) {
  Flags &= ~kfCompressed;
  if (!KwFramePacked(Body.size(), Compress)) {
    char head[5];
    KwFrameHead(Body.size(), Flags, head);
    std::string frame;
    frame.reserve(5 + Body.size());
    frame.append(head, 5);
    frame.append(Body);
    return frame;
  }
  if (Body.size() > 0xFFFFFFFFu - 9) throw EKwProtocolError("Message trop long");
  // The length comes first; it is written once the payload is known.
  std::string frame(4, '\0');
  frame.push_back(static_cast<char>(Flags | kfCompressed));
  PutU32(frame, static_cast<uint32_t>(Body.size()));
  DeflateInto(Body, frame);
  if (frame.size() - 4 > 0xFFFFFFFFu - 4) throw EKwProtocolError("Message trop long");
  LittleEndian(frame.size() - 4, frame.data(), 4);
  return frame;
}

void KwFrameHead(size_t BodySize, uint8_t Flags, char (&Head)[5]) {
  if (BodySize > 0xFFFFFFFFu - 5) throw EKwProtocolError("Message trop long");
  LittleEndian(1 + BodySize, Head, 4);
  Head[4] = static_cast<char>(Flags & ~kfCompressed);
}

bool KwReadFrame(const TKwReadFn& Read, uint32_t MaxSize, std::string& Body, uint8_t& Flags,
                 const TKwFrameAdmit& Admit) {
  unsigned char head[5];
  if (!Read(head, 4)) return false;
  uint32_t length = GetU32(head);
  if (length < 1) throw EKwProtocolError("Trame vide");
  // The flag byte and the raw size come on top of a body of MaxSize.
  if (length > uint64_t(MaxSize) + 5)
    throw EKwProtocolError("Trame de " + std::to_string(length) + " octets, limite " + std::to_string(MaxSize));
  if (!Read(head + 4, 1)) throw EKwProtocolError("Trame tronquée");
  Flags = head[4];
  if (Flags & ~(kfCompressed | kfPush)) throw EKwProtocolError("Indicateurs de trame inconnus " + std::to_string(Flags));
  uint32_t rest = length - 1;
  uint32_t rawSize = 0;
  bool packed = Flags & kfCompressed;
  if (packed) {
    unsigned char raw[4];
    if (rest < 4) throw EKwProtocolError("Trame compressée sans taille");
    if (!Read(raw, 4)) throw EKwProtocolError("Trame tronquée");
    rest -= 4;
    rawSize = GetU32(raw);
    if (rawSize > MaxSize || rawSize > uint32_t(INT32_MAX))
      throw EKwProtocolError("Message compressé de " + std::to_string(rawSize) + " octets, limite " +
                             std::to_string(MaxSize));
  } else if (rest > MaxSize) {
    throw EKwProtocolError("Trame de " + std::to_string(length) + " octets, limite " + std::to_string(MaxSize));
  }
  if (std::string why; Admit && !Admit(rest, rawSize, why)) {
    // Read and dropped a piece at a time: the connection goes on.
    char dropped[16 * 1024];
    for (uint32_t left = rest; left > 0;) {
      const uint32_t n = std::min<uint32_t>(left, sizeof dropped);
      if (!Read(dropped, n)) throw EKwProtocolError("Trame tronquée");
      left -= n;
    }
    throw EKwFrameRefused(why);
  }
  // A plain body is read straight into Body, whose room serves again.
  std::string deflated;
  std::string& data = packed ? deflated : Body;
  data.clear();
  while (data.size() < rest) {
    size_t at = data.size();
    size_t n = std::min<size_t>(rest - at, kReadChunk);
    data.resize(at + n);
    if (!Read(data.data() + at, n)) throw EKwProtocolError("Trame tronquée");
  }
  if (packed) InflateFrame(data, rawSize, Body);
  return true;
}
