// Private text helpers of the streaming code.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace guitext {

// Counts the nesting of a recursive reader for the time of one level, so
// that deeply nested bad input gets an error instead of a stack overflow.
class DepthGuard {
public:
  static constexpr int kMaxDepth = 500;
  explicit DepthGuard(int& depth) : FDepth(depth) { ++FDepth; }
  ~DepthGuard() { --FDepth; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;
  bool TooDeep() const { return FDepth > kMaxDepth; }

private:
  int& FDepth;
};

inline std::vector<std::string_view> Split(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    size_t p = s.find(sep, start);
    parts.push_back(s.substr(start, p == std::string_view::npos ? std::string_view::npos : p - start));
    if (p == std::string_view::npos) return parts;
    start = p + 1;
  }
}

// Decodes the UTF-8 character at s[i] and moves i past it; false (i
// unchanged) for an invalid or cut sequence.
inline bool NextUtf8(std::string_view s, size_t& i, char32_t& cp) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
  if (extra < 0 || i + static_cast<size_t>(extra) >= s.size() + (extra == 0 ? 1 : 0)) return false;
  char32_t v = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
  for (int k = 1; k <= extra; ++k) {
    unsigned char d = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
    if ((d & 0xC0) != 0x80) return false;
    v = (v << 6) | (d & 0x3F);
  }
  cp = v;
  i += static_cast<size_t>(extra) + 1;
  return true;
}

}  // namespace guitext
