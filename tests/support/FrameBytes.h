// Message bodies spelled out byte by byte, independently of TKwMessage: the
// code or result (i32), then each field as its tag and little-endian value
// (docs/protocol.md). Golden frames of the message tests are built with it,
// and the compressed bombs of the limit tests.
#pragma once

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace framebytes {

class TBytes {
public:
  explicit TBytes(int32_t Code) { Raw(static_cast<uint32_t>(Code), 4); }
  TBytes& I(int32_t V) { return Tag('I').Raw(static_cast<uint32_t>(V), 4); }
  TBytes& L(int64_t V) { return Tag('L').Raw(static_cast<uint64_t>(V), 8); }
  TBytes& D(uint64_t V) { return Tag('D').Raw(V, 8); }
  TBytes& N() { return Tag('N'); }  // NULL
  TBytes& B(bool V) { return Tag('B').Raw(V ? 1 : 0, 1); }
  TBytes& F(double V) {
    uint64_t bits;
    std::memcpy(&bits, &V, 8);
    return Tag('F').Raw(bits, 8);
  }
  TBytes& S(std::string_view V) {
    Tag('S').Raw(V.size(), 4);
    FBytes.append(V);
    return *this;
  }
  // A stream field; no value is the nil stream.
  TBytes& M(const std::optional<std::string>& V) {
    Tag('M').Raw(V ? V->size() : 0xFFFFFFFFu, 4);
    if (V) FBytes.append(*V);
    return *this;
  }
  const std::string& Str() const { return FBytes; }

private:
  TBytes& Tag(char T) {
    FBytes.push_back(T);
    return *this;
  }
  TBytes& Raw(uint64_t V, int Size) {
    for (int i = 0; i < Size; ++i) FBytes.push_back(static_cast<char>(V >> (8 * i)));
    return *this;
  }
  std::string FBytes;
};

// The whole frame of message Code whose one String is Size zero bytes,
// deflated at the best level a piece at a time (the caller never holds the
// inflated body): 256 MiB come to some 254 KiB.
inline std::string CompressedZeros(int32_t Code, uint32_t Size) {
  auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  const std::string head = u32(static_cast<uint32_t>(Code)) + "S" + u32(Size);
  z_stream z{};
  deflateInit(&z, 9);
  std::string out(1 << 20, '\0'), zipped;
  const std::string zeros(1 << 20, '\0');
  auto feed = [&](const char* In, size_t N, int Flush) {
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(In));
    z.avail_in = static_cast<uInt>(N);
    do {
      z.next_out = reinterpret_cast<Bytef*>(out.data());
      z.avail_out = static_cast<uInt>(out.size());
      deflate(&z, Flush);
      zipped.append(out.data(), out.size() - z.avail_out);
    } while (z.avail_out == 0);
  };
  feed(head.data(), head.size(), Z_NO_FLUSH);
  for (uint32_t left = Size; left > 0;) {
    const uint32_t n = std::min<uint32_t>(left, static_cast<uint32_t>(zeros.size()));
    feed(zeros.data(), n, left == n ? Z_FINISH : Z_NO_FLUSH);
    left -= n;
  }
  deflateEnd(&z);
  return u32(static_cast<uint32_t>(5 + zipped.size())) + "\x01" + u32(static_cast<uint32_t>(head.size() + Size)) + zipped;
}

// "c9 00 00 00 49 ..." for failure messages.
inline std::string Hex(std::string_view Bytes) {
  static const char* digits = "0123456789abcdef";
  std::string s;
  for (unsigned char c : Bytes) {
    if (!s.empty()) s += ' ';
    s += digits[c >> 4];
    s += digits[c & 15];
  }
  return s;
}

}  // namespace framebytes
