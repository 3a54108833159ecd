// Private to the platform layer: the character tests and scans that the
// sources of the run-time library share.
#pragma once

#include <cstddef>
#include <string_view>

namespace tavrtl {

// ASCII letters to lower or upper case; every other byte as it is.
inline char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
inline char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

inline bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }

// A space, a control character or NUL.
inline bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// Index just past the quoted literal that starts at i (an unclosed quote
// runs to the end of the text).
inline size_t SkipQuoted(std::string_view s, size_t i) {
  const size_t close = s.find(s[i], i + 1);
  return close == std::string_view::npos ? s.size() : close + 1;
}

}  // namespace tavrtl
