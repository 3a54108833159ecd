#include "TavVcl/foundation/KwStrings.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// Upper-case form of each byte, written once at load time.
const std::array<unsigned char, 256> kUpper = [] {
  std::array<unsigned char, 256> t{};
  for (int i = 0; i < 256; ++i) t[i] = static_cast<unsigned char>(i >= 'a' && i <= 'z' ? i - 32 : i);
  return t;
}();

inline unsigned char Up(char c) { return kUpper[static_cast<unsigned char>(c)]; }

void Require(bool condition, const char* what) {
  if (!condition) throw EAssertionFailed(std::string("Assertion failed: ") + what);
}

// The usable length: the stated one cut to the text's own.
int Usable(std::string_view s, int len) { return std::clamp(len, 0, static_cast<int>(s.size())); }

void FillTable(const char* buffer, int len, TBMJumpTable& table, bool noCase) {
  if (len <= 0) throw Exception("BufferLen is 0");
  std::fill(std::begin(table), std::end(table), len);
  for (int i = 0; i < len - 1; ++i) {
    unsigned char b = noCase ? Up(buffer[i]) : static_cast<unsigned char>(buffer[i]);
    table[b] = len - 1 - i;
  }
}

template <bool NoCase>
const char* Scan(const char* src, const char* find, int srcLen, const TBMJumpTable& table, int findLen) {
  if (findLen < 1 || srcLen < findLen) return nullptr;
  const int last = findLen - 1;
  for (int pos = 0; pos <= srcLen - findLen;) {
    int j = last;
    if constexpr (NoCase) {
      while (j >= 0 && Up(src[pos + j]) == Up(find[j])) --j;
      if (j < 0) return src + pos;
      pos += table[Up(src[pos + last])];
    } else {
      while (j >= 0 && src[pos + j] == find[j]) --j;
      if (j < 0) return src + pos;
      pos += table[static_cast<unsigned char>(src[pos + last])];
    }
  }
  return nullptr;
}

int Forward(std::string_view src, std::string_view find, int srcLen, int findLen, int startPos, bool noCase) {
  Require(startPos >= 1, "StartPos >= 1");
  srcLen = Usable(src, srcLen);
  findLen = Usable(find, findLen);
  if (findLen < 1 || findLen > srcLen || startPos > srcLen) return 0;
  TBMJumpTable table;
  FillTable(find.data(), findLen, table, noCase);
  const char* from = src.data() + (startPos - 1);
  const int rest = srcLen - (startPos - 1);
  const char* hit = noCase ? Scan<true>(from, find.data(), rest, table, findLen)
                           : Scan<false>(from, find.data(), rest, table, findLen);
  return hit ? static_cast<int>(hit - src.data()) + 1 : 0;
}

int Backward(std::string_view src, std::string_view find, int srcLen, int findLen, int startPos, bool noCase) {
  srcLen = Usable(src, srcLen);
  findLen = Usable(find, findLen);
  if (findLen < 1 || findLen > srcLen) return 0;
  const int lastStart = srcLen - findLen + 1;
  if (startPos <= 0 || startPos > lastStart) startPos = lastStart;
  auto eq = [noCase](char a, char b) { return noCase ? Up(a) == Up(b) : a == b; };
  for (int p = startPos - 1; p >= 0; --p) {
    if (!eq(src[p], find[0])) continue;
    int j = 1;
    while (j < findLen && eq(src[p + j], find[j])) ++j;
    if (j == findLen) return p + 1;
  }
  return 0;
}

// Upper-case copy that keeps every byte offset: ASCII letters and the
// two-byte accented letters of the Latin-1 range, œ and ÿ.
std::string FoldUpper(std::string_view s) {
  std::string r(s);
  for (size_t i = 0; i < r.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(r[i]);
    if (c < 0x80) {
      r[i] = static_cast<char>(kUpper[c]);
    } else if (i + 1 < r.size()) {
      unsigned char d = static_cast<unsigned char>(r[i + 1]);
      if (c == 0xC3 && d >= 0xA0 && d <= 0xBE && d != 0xB7) {
        r[i + 1] = static_cast<char>(d - 0x20);
      } else if (c == 0xC3 && d == 0xBF) {  // ÿ -> Ÿ
        r[i] = static_cast<char>(0xC5), r[i + 1] = static_cast<char>(0xB8);
      } else if (c == 0xC5 && d == 0x93) {  // œ -> Œ
        r[i + 1] = static_cast<char>(0x92);
      }
      ++i;
    }
  }
  return r;
}

}  // namespace

void MakeBMTable(const char* Buffer, int BufferLen, TBMJumpTable& Table) { FillTable(Buffer, BufferLen, Table, false); }

void MakeBMTableNoCase(const char* Buffer, int BufferLen, TBMJumpTable& Table) {
  FillTable(Buffer, BufferLen, Table, true);
}

const char* BMPos(const char* aSource, const char* aFind, int aSourceLen, const TBMJumpTable& Table, int aFindLen) {
  return Scan<false>(aSource, aFind, aSourceLen, Table, aFindLen);
}

const char* BMPosNoCase(const char* aSource, const char* aFind, int aSourceLen, const TBMJumpTable& Table,
                        int aFindLen) {
  return Scan<true>(aSource, aFind, aSourceLen, Table, aFindLen);
}

int FastCharPos(std::string_view aSource, char C, int StartPos) {
  Require(StartPos >= 1, "StartPos >= 1");
  if (StartPos > static_cast<int>(aSource.size())) return 0;
  size_t p = aSource.find(C, static_cast<size_t>(StartPos - 1));
  return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

int FastCharPosNoCase(std::string_view aSource, char C, int StartPos) {
  Require(StartPos >= 1, "StartPos >= 1");
  const unsigned char u = Up(C);
  for (size_t i = static_cast<size_t>(StartPos - 1); i < aSource.size(); ++i)
    if (Up(aSource[i]) == u) return static_cast<int>(i) + 1;
  return 0;
}

int FastPos(std::string_view aSourceString, std::string_view aFindString, int aSourceLen, int aFindLen,
            int StartPos) {
  return Forward(aSourceString, aFindString, aSourceLen, aFindLen, StartPos, false);
}

int FastPosNoCase(std::string_view aSourceString, std::string_view aFindString, int aSourceLen, int aFindLen,
                  int StartPos) {
  return Forward(aSourceString, aFindString, aSourceLen, aFindLen, StartPos, true);
}

int FastPosBack(std::string_view aSourceString, std::string_view aFindString, int aSourceLen, int aFindLen,
                int StartPos) {
  return Backward(aSourceString, aFindString, aSourceLen, aFindLen, StartPos, false);
}

int FastPosBackNoCase(std::string_view aSourceString, std::string_view aFindString, int aSourceLen, int aFindLen,
                      int StartPos) {
  return Backward(aSourceString, aFindString, aSourceLen, aFindLen, StartPos, true);
}

int SmartPos(std::string_view SearchString, std::string_view SourceString, bool CaseSensitive, int StartPos,
             bool ForwardSearch) {
  const int srcLen = static_cast<int>(SourceString.size());
  const int findLen = static_cast<int>(SearchString.size());
  if (ForwardSearch)
    return Forward(SourceString, SearchString, srcLen, findLen, StartPos, !CaseSensitive);
  return Backward(SourceString, SearchString, srcLen, findLen, StartPos, !CaseSensitive);
}

namespace {

// Replaces matches of find found in `search` (same offsets as src): all of
// them, or the first only.
std::string ReplaceIn(std::string_view src, std::string_view search, std::string_view find,
                      std::string_view repl, bool noCase, bool all) {
  if (find.empty() || find.size() > src.size()) return std::string(src);
  TBMJumpTable table;
  FillTable(find.data(), static_cast<int>(find.size()), table, noCase);
  std::string out;
  out.reserve(src.size());
  size_t from = 0;
  while (from <= search.size()) {
    const int rest = static_cast<int>(search.size() - from);
    const char* hit = noCase ? Scan<true>(search.data() + from, find.data(), rest, table, int(find.size()))
                             : Scan<false>(search.data() + from, find.data(), rest, table, int(find.size()));
    if (!hit) break;
    size_t at = static_cast<size_t>(hit - search.data());
    out.append(src.substr(from, at - from)).append(repl);
    from = at + find.size();
    if (!all) break;
  }
  out.append(src.substr(std::min(from, src.size())));
  return out;
}

}  // namespace

std::string FastReplace(std::string_view aSourceString, std::string_view aFindString,
                        std::string_view aReplaceString, bool CaseSensitive) {
  return ReplaceIn(aSourceString, aSourceString, aFindString, aReplaceString, !CaseSensitive, true);
}

std::string FastAnsiReplace(std::string_view S, std::string_view OldPattern, std::string_view NewPattern,
                            TReplaceFlags Flags) {
  const bool all = (Flags & rfReplaceAll) != 0;
  if (!(Flags & rfIgnoreCase)) return ReplaceIn(S, S, OldPattern, NewPattern, false, all);
  const std::string upper = FoldUpper(S);
  return ReplaceIn(S, upper, FoldUpper(OldPattern), NewPattern, false, all);
}

std::string FastTagReplace(std::string_view SourceString, std::string_view TagStart, std::string_view TagEnd,
                           const TFastTagReplaceProc& FastTagReplaceProc, intptr_t UserData) {
  Require(static_cast<bool>(FastTagReplaceProc), "FastTagReplaceProc given");
  if (TagStart.empty() || TagEnd.empty()) return std::string(SourceString);
  std::string out;
  size_t from = 0;
  for (;;) {
    size_t open = SourceString.find(TagStart, from);
    if (open == std::string_view::npos) break;
    size_t inner = open + TagStart.size();
    size_t close = SourceString.find(TagEnd, inner);
    if (close == std::string_view::npos) break;
    std::string tag(SourceString.substr(inner, close - inner));
    FastTagReplaceProc(tag, UserData);
    out.append(SourceString.substr(from, open - from)).append(tag);
    from = close + TagEnd.size();
  }
  out.append(SourceString.substr(from));
  return out;
}

void FastCharMove(const void* Source, void* Dest, int Count) {
  const auto* s = static_cast<const unsigned char*>(Source);
  auto* d = static_cast<unsigned char*>(Dest);
  for (int i = 0; i < Count; ++i) d[i] = s[i];
}
