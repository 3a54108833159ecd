#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <climits>

#include "platform/rtl/Format.h"
#include "platform/rtl/Text_p.h"

// ---- characters of UTF-8 text ------------------------------------------

namespace {

// Length in bytes of the well-formed character starting at s[i], or 0 when
// the bytes there are not one (then the byte counts as one character).
size_t SeqLen(std::string_view s, size_t i) {
  auto b = static_cast<unsigned char>(s[i]);
  if (b < 0x80) return 1;
  size_t n;
  char32_t min;
  if (b >= 0xC2 && b <= 0xDF) {
    n = 2;
    min = 0x80;
  } else if (b >= 0xE0 && b <= 0xEF) {
    n = 3;
    min = 0x800;
  } else if (b >= 0xF0 && b <= 0xF4) {
    n = 4;
    min = 0x10000;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  char32_t cp = b & (0x7F >> n);
  for (size_t k = 1; k < n; ++k) {
    auto c = static_cast<unsigned char>(s[i + k]);
    if ((c & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (c & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

// Bytes taken by the character at s[i] (1 for an invalid byte).
size_t CharLen(std::string_view s, size_t i) {
  size_t n = SeqLen(s, i);
  return n ? n : 1;
}

// Decodes the character at s[i]; an invalid byte decodes as its own value.
char32_t DecodeAt(std::string_view s, size_t i, size_t& len) {
  len = SeqLen(s, i);
  auto b = static_cast<unsigned char>(s[i]);
  if (len <= 1) {
    len = 1;
    return b;
  }
  char32_t cp = b & (0x7F >> len);
  for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  return cp;
}

// Characters of s from byte offset 0 up to byte offset end.
int CountChars(std::string_view s, size_t end) {
  int n = 0;
  for (size_t i = 0; i < end; i += CharLen(s, i)) ++n;
  return n;
}

// Applies f to every character and re-encodes; invalid bytes are kept.
template <class F>
std::string MapChars(std::string_view s, F f) {
  std::string r;
  r.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    size_t len;
    size_t seq = SeqLen(s, i);
    char32_t cp = DecodeAt(s, i, len);
    if (seq == 0)
      r += s[i];
    else
      r += Utf8Encode(f(cp));
    i += len;
  }
  return r;
}

}  // namespace

int Utf8Length(std::string_view s) { return CountChars(s, s.size()); }

size_t Utf8ByteOffset(std::string_view s, int pos) {
  size_t i = 0;
  for (int p = 1; p < pos && i < s.size(); ++p) i += CharLen(s, i);
  return i;
}

std::string Utf8Copy(std::string_view s, int start, int count) {
  if (start < 1) start = 1;
  if (count <= 0) return std::string();
  size_t b = Utf8ByteOffset(s, start);
  size_t e = b;
  for (int k = 0; k < count && e < s.size(); ++k) e += CharLen(s, e);
  return std::string(s.substr(b, e - b));
}

char32_t Utf8CharAt(std::string_view s, int pos) {
  if (pos < 1) return 0;
  size_t i = Utf8ByteOffset(s, pos);
  if (i >= s.size()) return 0;
  size_t len;
  return DecodeAt(s, i, len);
}

std::string Utf8Encode(char32_t cp) {
  std::string r;
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    r += static_cast<char>(cp);
  } else if (cp < 0x800) {
    r += static_cast<char>(0xC0 | (cp >> 6));
    r += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    r += static_cast<char>(0xE0 | (cp >> 12));
    r += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    r += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    r += static_cast<char>(0xF0 | (cp >> 18));
    r += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    r += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    r += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return r;
}

std::u32string Utf8ToU32(std::string_view s) {
  std::u32string r;
  r.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    size_t len;
    r += DecodeAt(s, i, len);
    i += len;
  }
  return r;
}

std::string U32ToUtf8(std::u32string_view s) {
  std::string r;
  r.reserve(s.size());
  for (char32_t c : s) r += Utf8Encode(c);
  return r;
}

int64_t Trunc64(long double x) {
  // 2^63 is exact in a long double; the range is [-2^63, 2^63).
  constexpr long double kLimit = 9223372036854775808.0L;
  if (!(x > -kLimit - 1.0L && x < kLimit)) throw EInvalidOp("Invalid floating point operation");
  return static_cast<int64_t>(x);
}

bool IsValidUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    size_t n = SeqLen(s, i);
    if (!n) return false;
    i += n;
  }
  return true;
}

namespace {
// Code points of the Windows-1252 bytes 0x80..0x9F; the five unassigned
// bytes map to the C1 control of the same value, as Windows does.
constexpr char16_t kWin1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
}  // namespace

std::string Win1252ToUtf8(std::string_view s) {
  std::string r;
  r.reserve(s.size() + s.size() / 4);
  for (char ch : s) {
    auto b = static_cast<unsigned char>(ch);
    if (b < 0x80)
      r += ch;
    else if (b < 0xA0)
      r += Utf8Encode(kWin1252High[b - 0x80]);
    else
      r += Utf8Encode(b);
  }
  return r;
}

std::string Utf8Repair(std::string_view s) {
  std::string r;
  r.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    size_t n = SeqLen(s, i);
    if (n) {
      r.append(s.substr(i, n));
      i += n;
    } else {
      r += Win1252ToUtf8(s.substr(i, 1));
      ++i;
    }
  }
  return r;
}

std::string Utf8ToWin1252(std::string_view s) {
  std::string r;
  r.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    size_t len;
    bool valid = SeqLen(s, i) != 0;
    char32_t cp = DecodeAt(s, i, len);
    i += len;
    if (!valid) {
      r += '?';
    } else if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
      r += static_cast<char>(cp);
    } else {
      const char16_t* hit = std::find(std::begin(kWin1252High), std::end(kWin1252High), cp);
      r += hit != std::end(kWin1252High) ? static_cast<char>(0x80 + (hit - kWin1252High)) : '?';
    }
  }
  return r;
}

// ---- platform string routines ------------------------------------------

int Length(std::string_view s) { return Utf8Length(s); }

int Pos(std::string_view sub, std::string_view s) { return PosEx(sub, s, 1); }

int PosEx(std::string_view sub, std::string_view s, int offset) {
  if (sub.empty() || offset < 1) return 0;
  size_t from = Utf8ByteOffset(s, offset);
  if (from >= s.size()) return 0;
  size_t at = s.find(sub, from);
  if (at == std::string_view::npos) return 0;
  return CountChars(s, at) + 1;
}

std::string Copy(std::string_view s, int index, int count) { return Utf8Copy(s, index, count); }

void Delete(std::string& s, int index, int count) {
  if (index < 1 || count <= 0) return;
  size_t b = Utf8ByteOffset(s, index);
  if (b >= s.size()) return;
  size_t e = b;
  for (int k = 0; k < count && e < s.size(); ++k) e += CharLen(s, e);
  s.erase(b, e - b);
}

void Insert(std::string_view source, std::string& s, int index) {
  if (index < 1) index = 1;
  s.insert(Utf8ByteOffset(s, index), source);
}

std::string PadRight(std::string_view s, int n, char ch) {
  if (n <= 0) return std::string();
  std::string r = Utf8Copy(s, 1, n);
  int len = Utf8Length(r);
  if (len < n) r.append(n - len, ch);
  return r;
}

std::string PadLeft(std::string_view s, int n, char ch) {
  if (n <= 0) return std::string();
  std::string r = Utf8Copy(s, 1, n);
  int len = Utf8Length(r);
  if (len < n) r.insert(0, n - len, ch);
  return r;
}

std::string LeftStr(std::string_view s, int count) { return Utf8Copy(s, 1, count); }

std::string RightStr(std::string_view s, int count) {
  int len = Utf8Length(s);
  if (count >= len) return std::string(s);
  return Utf8Copy(s, len - count + 1, count);
}

std::string MidStr(std::string_view s, int start, int count) { return Utf8Copy(s, start, count); }

namespace {
using tavrtl::IsBlank;
}  // namespace

std::string Trim(std::string_view s) { return TrimLeft(TrimRight(s)); }

std::string TrimLeft(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  return std::string(s.substr(i));
}

std::string TrimRight(std::string_view s) {
  size_t n = s.size();
  while (n > 0 && IsBlank(s[n - 1])) --n;
  return std::string(s.substr(0, n));
}

// ---- case -----------------------------------------------------------------

namespace {
using tavrtl::AsciiLower;
using tavrtl::AsciiUpper;
}  // namespace

std::string UpperCase(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = AsciiUpper(c);
  return r;
}

std::string LowerCase(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = AsciiLower(c);
  return r;
}

// Every mapping below keeps the UTF-8 length of the character, so that
// offsets found in a case-folded copy hold in the original.
char32_t UpCase(char32_t c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
  switch (c) {
    case 0xFF: return 0x178;   // ÿ
    case 0x153: return 0x152;  // œ
    case 0x161: return 0x160;  // š
    case 0x17E: return 0x17D;  // ž
    default: return c;
  }
}

char32_t LowCase(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  switch (c) {
    case 0x178: return 0xFF;
    case 0x152: return 0x153;
    case 0x160: return 0x161;
    case 0x17D: return 0x17E;
    default: return c;
  }
}

std::string AnsiUpperCase(std::string_view s) { return MapChars(s, UpCase); }
std::string AnsiLowerCase(std::string_view s) { return MapChars(s, LowCase); }

namespace {
// Base letters of the accented letters (Latin-1 range and Œ Š Ž Ÿ), or
// nullptr when c has no accent to remove.
const char* BaseLetters(char32_t c) {
  static const char* const kLatin1[64] = {
      "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I", "I",   // C0
      "D", "N", "O", "O", "O", "O", "O",  nullptr, "O", "U", "U", "U", "U", "Y", nullptr, nullptr,  // D0
      "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",   // E0
      "d", "n", "o", "o", "o", "o", "o",  nullptr, "o", "u", "u", "u", "u", "y", nullptr, "y"};    // F0
  if (c >= 0xC0 && c <= 0xFF) return kLatin1[c - 0xC0];
  switch (c) {
    case 0x152: return "OE";
    case 0x153: return "oe";
    case 0x160: return "S";
    case 0x161: return "s";
    case 0x17D: return "Z";
    case 0x17E: return "z";
    case 0x178: return "Y";
    default: return nullptr;
  }
}
}  // namespace

std::string RemoveAccents(std::string_view s) {
  std::string r;
  r.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    size_t len;
    bool valid = SeqLen(s, i) != 0;
    char32_t cp = DecodeAt(s, i, len);
    const char* base = valid ? BaseLetters(cp) : nullptr;
    if (base)
      r += base;
    else
      r.append(s.substr(i, len));
    i += len;
  }
  return r;
}

// ---- comparison --------------------------------------------------------------

namespace {
int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

int CompareBytes(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    int d = static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i]);
    if (d) return d;
  }
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}
}  // namespace

int CompareStr(std::string_view a, std::string_view b) { return CompareBytes(a, b); }

int CompareText(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    int d = static_cast<unsigned char>(AsciiUpper(a[i])) - static_cast<unsigned char>(AsciiUpper(b[i]));
    if (d) return d;
  }
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// For well-formed UTF-8, byte order is code point order.
int AnsiCompareStr(std::string_view a, std::string_view b) { return Sign(CompareBytes(a, b)); }

namespace {
bool IsAscii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}
}  // namespace

int AnsiCompareText(std::string_view a, std::string_view b) {
  if (IsAscii(a) && IsAscii(b)) return Sign(CompareText(a, b));
  // Letters first compare without accents, so that "école" sorts among the
  // e's; texts equal but for accents then compare by code point.
  int d = CompareBytes(UpperCase(RemoveAccents(a)), UpperCase(RemoveAccents(b)));
  if (d) return Sign(d);
  return Sign(CompareBytes(AnsiUpperCase(a), AnsiUpperCase(b)));
}

bool SameText(std::string_view a, std::string_view b) { return CompareText(a, b) == 0; }
bool AnsiSameText(std::string_view a, std::string_view b) { return AnsiUpperCase(a) == AnsiUpperCase(b); }
bool SameStr(std::string_view a, std::string_view b) { return a == b; }

bool StartsText(std::string_view sub, std::string_view s) {
  return sub.size() <= s.size() && SameText(sub, s.substr(0, sub.size()));
}
bool EndsText(std::string_view sub, std::string_view s) {
  return sub.size() <= s.size() && SameText(sub, s.substr(s.size() - sub.size()));
}
bool StartsStr(std::string_view sub, std::string_view s) { return s.substr(0, sub.size()) == sub; }
bool EndsStr(std::string_view sub, std::string_view s) {
  return sub.size() <= s.size() && s.substr(s.size() - sub.size()) == sub;
}
bool ContainsText(std::string_view s, std::string_view sub) {
  return AnsiUpperCase(s).find(AnsiUpperCase(sub)) != std::string::npos;
}
bool ContainsStr(std::string_view s, std::string_view sub) { return s.find(sub) != std::string_view::npos; }
int AnsiPos(std::string_view sub, std::string_view s) { return Pos(sub, s); }

// ---- replacing and building ------------------------------------------------

std::string StringReplace(std::string_view s, std::string_view oldPattern, std::string_view newPattern,
                          TReplaceFlags flags) {
  if (oldPattern.empty()) return std::string(s);
  // Case folding keeps byte lengths, so offsets in the folded copies hold in s.
  std::string foldedS, foldedPattern;
  std::string_view hay = s, needle = oldPattern;
  if (flags & rfIgnoreCase) {
    foldedS = AnsiUpperCase(s);
    foldedPattern = AnsiUpperCase(oldPattern);
    hay = foldedS;
    needle = foldedPattern;
  }
  std::string r;
  size_t from = 0;
  while (from <= hay.size()) {
    size_t at = hay.find(needle, from);
    if (at == std::string_view::npos) break;
    r.append(s.substr(from, at - from));
    r.append(newPattern);
    from = at + needle.size();
    if (!(flags & rfReplaceAll)) break;
  }
  r.append(s.substr(std::min(from, s.size())));
  return r;
}

std::string ReplaceStr(std::string_view s, std::string_view from, std::string_view to) {
  return StringReplace(s, from, to, rfReplaceAll);
}

std::string ReplaceText(std::string_view s, std::string_view from, std::string_view to) {
  return StringReplace(s, from, to, rfReplaceAll | rfIgnoreCase);
}

std::string StringOfChar(char ch, int count) { return count > 0 ? std::string(count, ch) : std::string(); }

std::string StringOfChar(char32_t ch, int count) { return DupeString(Utf8Encode(ch), count); }

std::string DupeString(std::string_view s, int count) {
  std::string r;
  if (count <= 0) return r;
  r.reserve(s.size() * count);
  for (int i = 0; i < count; ++i) r.append(s);
  return r;
}

std::string ReverseString(std::string_view s) {
  std::string r;
  r.reserve(s.size());
  for (size_t i = s.size(); i > 0;) {
    size_t start = i - 1;
    // Step back over continuation bytes to the start of the character.
    while (start > 0 && i - start < 4 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
    if (SeqLen(s, start) != i - start) start = i - 1;
    r.append(s.substr(start, i - start));
    i = start;
  }
  return r;
}

std::string QuotedStr(std::string_view s, char quote) {
  std::string r;
  r.reserve(s.size() + 2);
  r += quote;
  for (char c : s) {
    r += c;
    if (c == quote) r += quote;
  }
  r += quote;
  return r;
}

std::string AnsiDequotedStr(std::string_view s, char quote) {
  if (s.empty() || s[0] != quote) return std::string(s);
  std::string r;
  for (size_t i = 1; i < s.size(); ++i) {
    if (s[i] == quote) {
      if (i + 1 < s.size() && s[i + 1] == quote) {
        r += quote;
        ++i;
      } else {
        return r;
      }
    } else {
      r += s[i];
    }
  }
  return std::string(s);  // no closing quote
}

// ---- integers ----------------------------------------------------------------

std::string IntToStr(int64_t value) { return std::to_string(value); }
std::string UIntToStr(uint64_t value) { return std::to_string(value); }

std::string IntToHex(uint64_t value, int digits) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string r;
  do {
    r.insert(r.begin(), kHex[value & 15]);
    value >>= 4;
  } while (value);
  if (static_cast<int>(r.size()) < digits) r.insert(0, digits - r.size(), '0');
  return r;
}

namespace {
// Reads an integer text; hexadecimal texts ("$1F", "0x1F") may use every bit
// of the target width and wrap to negative values.
bool ParseInt(std::string_view s, int bits, int64_t& out) {
  size_t i = 0, n = s.size();
  while (i < n && IsBlank(s[i])) ++i;
  while (n > i && IsBlank(s[n - 1])) --n;
  bool neg = false;
  if (i < n && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
  bool hex = false;
  if (i < n && s[i] == '$') {
    hex = true;
    ++i;
  } else if (i + 1 < n && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  if (i >= n) return false;
  uint64_t v = 0;
  const uint64_t limit = bits == 64 ? UINT64_MAX : 0xFFFFFFFFull;
  for (; i < n; ++i) {
    char c = s[i];
    unsigned d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (hex && c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (hex && c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      return false;
    unsigned base = hex ? 16 : 10;
    if (v > (limit - d) / base) return false;
    v = v * base + d;
  }
  int64_t r;
  if (hex) {
    r = bits == 64 ? static_cast<int64_t>(v) : static_cast<int32_t>(static_cast<uint32_t>(v));
    if (neg) r = static_cast<int64_t>(0 - static_cast<uint64_t>(r));
    if (bits == 32) r = static_cast<int32_t>(r);
  } else {
    const uint64_t maxPos = bits == 64 ? static_cast<uint64_t>(INT64_MAX) : static_cast<uint64_t>(INT32_MAX);
    if (v > maxPos + (neg ? 1 : 0)) return false;
    r = neg ? static_cast<int64_t>(0 - v) : static_cast<int64_t>(v);
  }
  out = r;
  return true;
}

[[noreturn]] void RaiseNotInteger(std::string_view s) {
  throw EConvertError("'" + std::string(s) + "' is not a valid integer value");
}
}  // namespace

bool TryStrToInt(std::string_view s, int& value) {
  int64_t v;
  if (!ParseInt(s, 32, v)) return false;
  value = static_cast<int>(v);
  return true;
}

bool TryStrToInt64(std::string_view s, int64_t& value) { return ParseInt(s, 64, value); }

int StrToInt(std::string_view s) {
  int v;
  if (!TryStrToInt(s, v)) RaiseNotInteger(s);
  return v;
}

int64_t StrToInt64(std::string_view s) {
  int64_t v;
  if (!TryStrToInt64(s, v)) RaiseNotInteger(s);
  return v;
}

int StrToIntDef(std::string_view s, int def) {
  int v;
  return TryStrToInt(s, v) ? v : def;
}

int64_t StrToInt64Def(std::string_view s, int64_t def) {
  int64_t v;
  return TryStrToInt64(s, v) ? v : def;
}

bool TryStrToBool(std::string_view s, bool& value) {
  long double f;
  if (TryStrToFloat(s, f)) {
    value = f != 0;
    return true;
  }
  std::string t = Trim(s);
  if (SameText(t, "True")) {
    value = true;
    return true;
  }
  if (SameText(t, "False")) {
    value = false;
    return true;
  }
  return false;
}

bool StrToBool(std::string_view s) {
  bool b;
  if (!TryStrToBool(s, b)) throw EConvertError("'" + std::string(s) + "' is not a valid boolean value");
  return b;
}

bool StrToBoolDef(std::string_view s, bool def) {
  bool b;
  return TryStrToBool(s, b) ? b : def;
}

std::string BoolToStr(bool b, bool useBoolStrs) {
  if (useBoolStrs) return b ? "True" : "False";
  return b ? "-1" : "0";
}

// ---- characters ----------------------------------------------------------------

bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }
bool IsLetter(char32_t c) { return IsUpper(c) || IsLower(c) || c == 0xDF; }
bool IsUpper(char32_t c) { return LowCase(c) != c; }
bool IsLower(char32_t c) { return UpCase(c) != c; }
