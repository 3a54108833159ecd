// The frames of the client/server protocol (docs/protocol.md).
//
// On the wire a frame is a little-endian u32 length of what follows, a flag
// byte, the body's raw size (u32) when the body is compressed, and the body,
// deflated in the zlib stream format at the fastest level when compressed
// (a peer may write it with any zlib-format coder).
// A body is a 32-bit code (a request's message code, an answer's result)
// followed by typed fields, each a tag byte and its value. Everything a peer
// sends is checked against the limits before anything is allocated for it:
// a frame, or a body once inflated, larger than the receiver's maximum, a
// field read past the end or of another type raises EKwProtocolError.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "TavVcl/foundation/KwList.h"

class TMemoryStream;

TAV_DECLARE_EXCEPTION(EKwProtocolError, ETavrixException)
// A frame whose body a receiver did not admit (KwReadFrame's Admit): its
// bytes were read and dropped, the next frame may follow.
TAV_DECLARE_EXCEPTION(EKwFrameRefused, ETavrixException)

// Largest frame and largest inflated body a peer may send by default.
inline constexpr uint32_t KW_MAX_FRAME_SIZE = 256u * 1024 * 1024;
// Largest frame and inflated body the server reads before a login.
inline constexpr uint32_t KW_LOGIN_FRAME_SIZE = 64u * 1024;
// A body of this many bytes or more is compressed when compression is on.
inline constexpr size_t KW_COMPRESS_THRESHOLD = 1025;

// Flag byte of a frame.
enum : uint8_t {
  kfCompressed = 0x01,  // body deflated (zlib stream format, fastest level), raw size before it
  kfPush = 0x02,        // sent by the server unasked, not an answer
};

// Field tags.
enum : char {
  kwtInteger = 'I',
  kwtInt64 = 'L',
  kwtID = 'D',  // a row identifier, 64 bits
  kwtNull = 'N',  // no value (a NULL of a row), no bytes after the tag
  kwtBoolean = 'B',
  kwtDouble = 'F',
  kwtString = 'S',
  kwtStream = 'M',
};

// One message body, written field by field or read back in order.
class TKwMessage {
public:
  // Drops the content and starts a body with Code.
  void Prepare(int32_t Code);
  void WriteInteger(int32_t Value);
  void WriteInt64(int64_t Value);
  void WriteID(uint64_t Value);
  void WriteNull();
  void WriteBoolean(bool Value);
  void WriteDouble(double Value);
  void WriteString(std::string_view Value);
  // The whole content of Stream; nullptr travels as a nil stream.
  void WriteStream(TMemoryStream* Stream);

  // Reads the next field, which must have the named type.
  int32_t ReadInteger() { return static_cast<int32_t>(Bits(Take(kwtInteger, 4), 4)); }
  int64_t ReadInt64() { return static_cast<int64_t>(Bits(Take(kwtInt64, 8), 8)); }
  uint64_t ReadID() { return Bits(Take(kwtID, 8), 8); }
  void ReadNull() { Take(kwtNull, 0); }
  bool ReadBoolean();
  double ReadDouble() {
    const uint64_t bits = Bits(Take(kwtDouble, 8), 8);
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
  }
  std::string ReadString();
  // The next String field's bytes inside the body, valid until the body changes.
  std::string_view ReadStringView() {
    const uint32_t n = TakeLength(kwtString);
    std::string_view s(FData.data() + FPos, n);
    FPos += n;
    return s;
  }
  // A new stream at position 0, or nullptr for a nil stream.
  std::unique_ptr<TMemoryStream> ReadStream();
  // The tag of the next field, 0 at the end.
  char PeekTag() const { return Eof() ? 0 : FData[FPos]; }
  void SkipField();
  bool Eof() const { return FPos >= FData.size(); }

  // The code (request) or result (answer) that starts the body.
  int32_t Code() const;
  // Replaces the body by one received; raises when it holds no code.
  void Assign(std::string Body);
  // Assign that hands the former body's buffer back in Body.
  void Exchange(std::string& Body);
  // Reading starts again after the code.
  void Rewind() { FPos = 4; }
  const std::string& Data() const { return FData; }
  size_t Size() const { return FData.size(); }
  // Bytes the body holds room for; Prepare keeps them. Reserve makes room
  // for a body of Size bytes.
  size_t Capacity() const { return FData.capacity(); }
  void Reserve(size_t Size) { FData.reserve(Size); }
  // Empties the message and gives its buffer (emptied, room kept), so that
  // the next body read into it needs no new allocation.
  std::string TakeBuffer();
  // Empties the message and gives its buffer back to the allocator when it
  // holds room for more than Reserve bytes: the bytes given back, else 0.
  size_t ReleaseAbove(size_t Reserve);
  // Fields written in place (TKwFieldCursor): Grow adds Size bytes to the
  // end of the body and gives them, Shrink cuts the body back to Size bytes.
  char* Grow(size_t Size) {
    const size_t at = FData.size();
    FData.resize(at + Size);
    return FData.data() + at;
  }
  void Shrink(size_t Size) { FData.resize(Size); }

private:
  void Put(char Tag, const void* Value, size_t Size);
  // The Size bytes of the next field, which must have Tag; raises otherwise.
  const char* Take(char Tag, size_t Size) {
    if (FPos < FData.size() && FData[FPos] == Tag && FData.size() - FPos - 1 >= Size) {
      const char* p = FData.data() + FPos + 1;
      FPos += 1 + Size;
      return p;
    }
    TakeFailed(Tag, Size);
  }
  [[noreturn]] void TakeFailed(char Tag, size_t Size) const;
  uint32_t TakeLength(char Tag);
  // Size little-endian bytes.
  static uint64_t Bits(const char* P, int Size) {
    uint64_t v = 0;
    for (int i = 0; i < Size; ++i) v |= uint64_t(static_cast<unsigned char>(P[i])) << (8 * i);
    return v;
  }

  std::string FData;
  size_t FPos = 0;
};

// Writes fields, encoded as TKwMessage writes them, into bytes given by
// TKwMessage::Grow: a row of a page costs no call per value.
class TKwFieldCursor {
public:
  explicit TKwFieldCursor(char* At) : FAt(At) {}
  // The bytes a field takes: a fixed-size value, a text of N bytes.
  static constexpr size_t kFixedSize = 9;
  static constexpr size_t TextSize(size_t N) { return 5 + N; }
  void ID(uint64_t V) { Tagged(kwtID, V, 8); }
  void Int64(int64_t V) { Tagged(kwtInt64, static_cast<uint64_t>(V), 8); }
  void Double(double V) {
    uint64_t bits;
    std::memcpy(&bits, &V, 8);
    Tagged(kwtDouble, bits, 8);
  }
  void Null() { *FAt++ = kwtNull; }
  // A text shorter than 4 GB (the caller checks).
  void Text(std::string_view V) {
    Tagged(kwtString, V.size(), 4);
    if (!V.empty()) std::memcpy(FAt, V.data(), V.size());
    FAt += V.size();
  }
  char* End() const { return FAt; }

private:
  void Tagged(char Tag, uint64_t V, int Size) {
    *FAt++ = Tag;
    for (int i = 0; i < Size; ++i) *FAt++ = static_cast<char>(V >> (8 * i));
  }
  char* FAt;
};

// The bytes of one frame for Body; compressed when Compress is on and the
// body reaches KW_COMPRESS_THRESHOLD.
std::string KwEncodeFrame(std::string_view Body, bool Compress, uint8_t Flags = 0);
// Threads that deflate a body of 1 MB or more in pieces: 0 (the default)
// takes the processors that the other bodies being deflated leave, when
// there are enough of them; 1 deflates every body whole.
extern unsigned FrameDeflateThreads;
// Whether KwEncodeFrame compresses a body of BodySize bytes.
inline bool KwFramePacked(size_t BodySize, bool Compress) { return Compress && BodySize >= KW_COMPRESS_THRESHOLD; }
// The 5 bytes (length, flags) that come before an uncompressed body of
// BodySize bytes: with the body itself, the frame KwEncodeFrame builds.
void KwFrameHead(size_t BodySize, uint8_t Flags, char (&Head)[5]);

// Reads exactly Size bytes into Buffer; false when no more data comes.
using TKwReadFn = std::function<bool(void* Buffer, size_t Size)>;

// Asked once a frame's head is read whether its body may be read: Wire
// bytes on the wire, Raw once inflated (0 when it is not compressed). True
// lets it in; false with Why has its bytes read and dropped.
using TKwFrameAdmit = std::function<bool(uint32_t Wire, uint32_t Raw, std::string& Why)>;

// Reads one frame through Read: false when the data ended before the frame
// began; the body (inflated) and the flags otherwise. A frame or a body over
// MaxSize, unknown flags, a frame cut short, a raw size more than its
// compressed bytes can inflate to or a body that does not inflate to its
// announced size raise EKwProtocolError. Memory grows with the bytes
// actually received, not with the length a peer announces. A frame that
// Admit refuses raises EKwFrameRefused with its reason once its bytes are
// read and dropped.
bool KwReadFrame(const TKwReadFn& Read, uint32_t MaxSize, std::string& Body, uint8_t& Flags,
                 const TKwFrameAdmit& Admit = nullptr);
