// Message bodies spelled out byte by byte, independently of TKwMessage: the
// code or result (i32), then each field as its tag and little-endian value
// (docs/protocol.md). Golden frames of the message tests are built with it.
#pragma once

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
