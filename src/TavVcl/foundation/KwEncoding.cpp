// Encodings: escaping and codings of texts, hexadecimal texts and streams,
// CRC-64, the phonetic code, CSV fields, code page 850, the picture forms
// and the scrambling of stored settings.
#include "TavVcl/foundation/KwEncoding.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <random>

#include "TavVcl/foundation/KwCompress.h"
#include "TavVcl/foundation/KwList.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
// The 64 symbols, in the system's own order.
constexpr char kSymbols64[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz+/";

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The byte of two hexadecimal digits; EConvertError otherwise.
unsigned char HexPair(char hi, char lo) {
  int h = HexValue(hi), l = HexValue(lo);
  if (h < 0 || l < 0) throw EConvertError("'" + std::string{hi, lo} + "' is not a valid hexadecimal value");
  return static_cast<unsigned char>(h * 16 + l);
}

void AppendHex(std::string& out, unsigned char b) {
  out.push_back(kHexDigits[b >> 4]);
  out.push_back(kHexDigits[b & 15]);
}

}  // namespace

std::string Encode(std::string_view S) {
  std::string r;
  r.reserve(S.size());
  for (char c : S) {
    switch (c) {
      case '&': r += "&&"; break;
      case ';': r += "&p"; break;
      case '\r': r += "&d"; break;
      case '\n': r += "&a"; break;
      default: r.push_back(c);
    }
  }
  return r;
}

std::string Decode(std::string_view S) {
  std::string r;
  r.reserve(S.size());
  for (size_t i = 0; i < S.size(); ++i) {
    if (S[i] == '&' && i + 1 < S.size()) {
      char e = S[i + 1];
      const char* plain = e == '&' ? "&" : e == 'p' ? ";" : e == 'd' ? "\r" : e == 'a' ? "\n" : nullptr;
      if (plain) {
        r += plain;
        ++i;
        continue;
      }
    }
    r.push_back(S[i]);
  }
  return r;
}

std::string Encode64(std::string_view S) {
  std::string r;
  r.reserve((S.size() * 8 + 5) / 6);
  uint32_t acc = 0;
  int bits = 0;
  for (unsigned char b : S) {
    acc = (acc << 8) | b;
    bits += 8;
    while (bits >= 6) {
      bits -= 6;
      r.push_back(kSymbols64[(acc >> bits) & 63]);
    }
    acc &= (1u << bits) - 1;
  }
  if (bits > 0) r.push_back(kSymbols64[(acc << (6 - bits)) & 63]);
  return r;
}

std::string Decode64(std::string_view S) {
  std::string r;
  uint32_t acc = 0;
  int bits = 0;
  for (char c : S) {
    const char* at = c ? std::strchr(kSymbols64, c) : nullptr;
    if (!at) break;
    acc = (acc << 6) | static_cast<uint32_t>(at - kSymbols64);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      r.push_back(static_cast<char>((acc >> bits) & 0xFF));
      acc &= (1u << bits) - 1;
    }
  }
  return r;
}

std::string HTTPEncode(std::string_view S) {
  std::string r;
  for (char c : S) {
    if (c == '\0') break;
    unsigned char b = static_cast<unsigned char>(c);
    if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || std::strchr("!$'()*-.@_", c))
      r.push_back(c);
    else if (c == ' ')
      r.push_back('+');
    else
      r.push_back('%'), AppendHex(r, b);
  }
  return r;
}

std::string HTTPDecode(std::string_view S) {
  std::string r;
  for (size_t i = 0; i < S.size(); ++i) {
    char c = S[i];
    if (c == '+') {
      r.push_back(' ');
    } else if (c == '%') {
      const int at = static_cast<int>(i) + 1;  // offset of the first character after "%"
      if (i + 1 < S.size() && S[i + 1] == '%') {
        r.push_back('%');
        ++i;
        continue;
      }
      if (i + 2 >= S.size())
        throw ETavrixException("Erreur de décodage du style d'URL (%XX), chaîne encodée à la position " +
                               std::to_string(at));
      int h = HexValue(S[i + 1]), l = HexValue(S[i + 2]);
      if (h < 0 || l < 0)
        throw EConvertError("Caractère incorrect codé dans l'URL (" + std::string(S.substr(i, 3)) +
                            ") à la position " + std::to_string(at));
      r.push_back(static_cast<char>(h * 16 + l));
      i += 2;
    } else {
      r.push_back(c);
    }
  }
  return r;
}

std::string Hex(int64_t Value, int Digits) { return IntToHex(static_cast<uint64_t>(Value), std::max(Digits, 0)); }

std::string Hex(std::string_view S) {
  std::string r;
  r.reserve(S.size() * 2);
  for (unsigned char b : S) AppendHex(r, b);
  return r;
}

std::string StreamToString(TMemoryStream& Stream) {
  Stream.SetPosition(0);
  return Hex(std::string_view(Stream.Memory(), static_cast<size_t>(Stream.Size())));
}

void StringToStream(std::string_view S, TMemoryStream& Stream) {
  std::string bytes(S.size() / 2, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(HexPair(S[2 * i], S[2 * i + 1]));
  Stream.SetSize(static_cast<int64_t>(bytes.size()));
  Stream.SetPosition(0);
  Stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  Stream.SetPosition(0);
}

uint64_t CRC64(const void* Data, int Count) {
  static const auto table = [] {
    std::array<uint64_t, 256> t{};
    for (uint64_t v = 0; v < 256; ++v) {
      uint64_t c = v;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0x95AC9329AC4BC9B5ULL : c >> 1;
      t[v] = c;
    }
    return t;
  }();
  uint64_t crc = ~0ULL;
  const auto* p = static_cast<const unsigned char*>(Data);
  for (int i = 0; i < Count; ++i) crc = (crc >> 8) ^ table[(crc ^ p[i]) & 0xFF];
  return crc;
}

std::string Soundex(std::string_view S) {
  static constexpr const char* kDigits = "01230970072455012683090808";  // A..Z, '0' for the skipped ones
  std::u32string code;
  for (char32_t ch : Utf8ToU32(S)) {
    if (ch == U' ') continue;
    switch (ch) {
      case U'à': case U'â': case U'ä': ch = U'A'; break;
      case U'ç': ch = U'C'; break;
      case U'è': case U'é': case U'ê': case U'ë': ch = U'E'; break;
      case U'ì': case U'î': case U'ï': ch = U'I'; break;
      case U'ò': case U'ô': case U'ö': ch = U'O'; break;
      case U'ù': case U'û': case U'ü': ch = U'U'; break;
      default: if (ch >= U'a' && ch <= U'z') ch -= 32;
    }
    if (code.empty()) {
      code.push_back(ch);
      continue;
    }
    if (ch >= U'A' && ch <= U'Z') {
      if (std::strchr("AEHIOUWY", static_cast<char>(ch))) continue;
      ch = static_cast<char32_t>(kDigits[ch - U'A']);
    }
    if (ch == code.back()) continue;
    code.push_back(ch);
    if (code.size() == 4) break;
  }
  code.resize(4, U'0');
  return U32ToUtf8(code);
}

std::string StrToCsv(std::string_view S, bool Force) {
  if (S.empty()) return std::string();
  if (!(Force || S[0] == '"' || S[0] == '\'' || S.find(';') != std::string_view::npos)) return std::string(S);
  std::string r = "\"";
  for (char c : S) {
    if (c == '"') r.push_back('"');
    r.push_back(c);
  }
  r.push_back('"');
  return r;
}

std::string OemToAnsi(std::string_view S) {
  static constexpr char16_t kCp850[128] = {
      0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
      0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
      0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
      0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
      0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514,
      0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
      0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C,
      0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580, 0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
      0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4, 0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6,
      0x00A7, 0x00F7, 0x00B8, 0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0};
  S = S.substr(0, S.find('\0'));
  if (IsValidUtf8(S)) return std::string(S);
  std::string r;
  for (unsigned char b : S) r += b < 0x80 ? std::string(1, static_cast<char>(b)) : Utf8Encode(kCp850[b - 0x80]);
  return r;
}

std::string PictureBytesToText(std::string_view FileBytes) {
  const std::string z = KwCompress::TKwCompress().ZipStr(FileBytes);
  std::string r;
  r.reserve(z.size() * 2 + z.size() / 20 + 2);
  for (size_t i = 0; i < z.size(); ++i) {
    AppendHex(r, static_cast<unsigned char>(z[i]));
    if ((i + 1) % 40 == 0) r += "\r\n";
  }
  return r;
}

std::string TextToPictureBytes(std::string_view Text) {
  std::string z;
  z.reserve(Text.size() / 2);
  for (size_t i = 0; i + 1 < Text.size(); i += 2) {
    z.push_back(static_cast<char>(HexPair(Text[i], Text[i + 1])));
    if (z.size() % 40 == 0) i += 2;  // the line break, not looked at
  }
  if (z.empty()) return z;
  return KwCompress::TKwCompress().UnzipStr(z, MaxPictureSize);
}

std::string ClassedPictureBytes(std::string_view ClassName, std::string_view StreamBytes) {
  std::string r;
  uint64_t n = ClassName.size();
  for (int i = 0; i < 8; ++i) r.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
  r.append(ClassName).append(StreamBytes);
  return r;
}

std::string PictureStreamOfClassedBytes(std::string_view Text) {
  if (Text.empty()) return std::string();
  if (Text.size() < 8) throw EConvertError("Picture text too short");
  uint64_t n = 0;
  for (int i = 7; i >= 0; --i) n = (n << 8) | static_cast<unsigned char>(Text[i]);
  if (n > Text.size() - 8) throw EConvertError("Picture text: class name length out of range");
  return std::string(Text.substr(8 + n));
}

namespace {

// The scrambler's congruential generator (Park and Miller's minimal
// standard, by Schrage's method). Each call keeps its own state.
struct TScramble {
  static constexpr int32_t A = 16807, Q = 127773, R = 2836, M = 2147483647;
  int32_t State, Seed;
  explicit TScramble(int32_t seed) : State(seed), Seed(seed) {}
  void Step() {
    if (State < 1) State = Seed;
    State = A * (State % Q) - R * (State / Q);
    if (State < 1) State += M;
  }
  unsigned char Key() const { return static_cast<unsigned char>((State >> 16) & 0xFF); }
};

constexpr int32_t kSeedMin = 10000000, kSeedMax = 2000000000;

std::mt19937& Random() {
  thread_local std::mt19937 rng{std::random_device{}()};
  return rng;
}

int RandomIn(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(Random()); }

}  // namespace

std::string Encrypt(std::string_view S) {
  const int32_t seed = RandomIn(kSeedMin, kSeedMax);
  TScramble g(seed);
  const int k = RandomIn(1, 4);
  std::string filler;
  for (int i = 0; i < k; ++i) AppendHex(filler, static_cast<unsigned char>(RandomIn(0, 255)));
  std::string h;
  h.reserve(S.size() * 2);
  for (unsigned char c : S) {
    g.Step();
    unsigned char e = c ^ g.Key();
    g.State ^= e;
    AppendHex(h, e);
  }
  // The insertion point has two digits: it stays within 1..255 however long the text.
  const int p = RandomIn(1, std::clamp(static_cast<int>(std::min<size_t>(h.size(), 255)), 1, 255));
  std::string r = h.substr(0, p - 1) + filler + h.substr(p - 1);
  r.push_back(kHexDigits[2 * k]);
  AppendHex(r, static_cast<unsigned char>(p));
  r += IntToHex(static_cast<uint32_t>(seed), 8);
  return r;
}

std::string Decrypt(std::string_view S) {
  if (S.size() < 10) return std::string();
  try {
    if (S.size() < 11) return std::string();
    const size_t t = S.size() - 11;
    const int f = HexValue(S[t]);
    if (f < 0) return std::string();
    const int p = HexPair(S[t + 1], S[t + 2]);
    uint32_t seed = 0;
    for (size_t i = t + 3; i < S.size(); ++i) {
      int v = HexValue(S[i]);
      if (v < 0) return std::string();
      seed = seed * 16 + static_cast<uint32_t>(v);
    }
    std::string body(S.substr(0, t));
    if (p < 1 || static_cast<size_t>(p - 1 + f) > body.size()) return std::string();
    body.erase(static_cast<size_t>(p - 1), static_cast<size_t>(f));
    if (body.size() % 2) return std::string();
    TScramble g(static_cast<int32_t>(seed));
    std::string r;
    r.reserve(body.size() / 2);
    for (size_t i = 0; i < body.size(); i += 2) {
      unsigned char e = HexPair(body[i], body[i + 1]);
      g.Step();
      g.State ^= e;
      r.push_back(static_cast<char>(e ^ g.Key()));
    }
    return r;
  } catch (const EConvertError&) {
    return std::string();
  }
}
