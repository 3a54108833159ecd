// Text helpers: separated items, cutting, padding, trimming and replacing,
// the parameter macros of texts and SQL texts, numbered texts.
#include "TavVcl/foundation/KwText.h"

#include <string>

#include "TavVcl/foundation/KwNumbers.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlDialect.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/foundation/KwTools_p.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

using KwToolsDetail::IsDigitChar;
using KwToolsDetail::WithoutSpaces;

namespace {

bool IsBlank9To32(char c) { return c >= 9 && c <= 32; }

std::string_view Trim9To32(std::string_view s) {
  while (!s.empty() && IsBlank9To32(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank9To32(s.back())) s.remove_suffix(1);
  return s;
}

// Calls add(piece) for every piece of Text + Sep before a Sep.
template <class F>
void ForEachPiece(std::string_view Text, std::string_view Sep, F add) {
  if (Sep.empty()) return;
  std::string t(Text);
  t += Sep;
  size_t start = 0, p;
  while ((p = t.find(Sep, start)) != std::string::npos) {
    add(std::string_view(t).substr(start, p - start));
    start = p + Sep.size();
  }
}

std::string AsciiLower(std::string_view s) { return LowerCase(s); }

// Byte position of Sub in S from byte From, ASCII case ignored.
size_t FindNoCase(std::string_view S, std::string_view Sub, size_t From) {
  return AsciiLower(S).find(AsciiLower(Sub), From);
}

}  // namespace

std::string TLoadLig::GetTextStr() const {
  std::string r;
  for (int i = 0; i < Count(); ++i) {
    if (i) r += Sep;
    r += Get(i);
  }
  return r;
}

std::unique_ptr<TLoadLig> LoadLig(std::string_view Text, std::string_view Sep, int MinCount, bool TrimItems) {
  auto r = std::make_unique<TLoadLig>(std::string(Sep));
  if (TrimItems) {
    while (!Text.empty() && IsBlank9To32(Text.back())) Text.remove_suffix(1);
    if (!Text.empty()) ForEachPiece(Text, Sep, [&](std::string_view p) { r->Add(std::string(Trim9To32(p))); });
  } else {
    ForEachPiece(Text, Sep, [&](std::string_view p) { r->Add(std::string(p)); });
  }
  while (r->Count() < MinCount) r->Add(std::string());
  return r;
}

std::string LoadLigPos(std::string_view Text, std::string_view Sep, int N) {
  if (Text.empty() || N < 1) return std::string();
  std::string result;
  int n = 0;
  ForEachPiece(Text, Sep, [&](std::string_view p) {
    if (++n == N) result = p;
  });
  return result;
}

std::string ItemOf(std::string_view Text, std::string_view Sep, int Index) {
  return LoadLig(Text, Sep, 0, true)->Get(Index);
}

std::unique_ptr<TStringList> ArL[6];
int PArL = 0;

TStringList* LoadLigNotTrim(std::string_view Text, std::string_view Sep) {
  if (PArL < 0 || PArL > 5) PArL = 0;
  std::unique_ptr<TStringList>& slot = ArL[PArL];
  PArL = (PArL + 1) % 6;
  if (!slot) slot = std::make_unique<TStringList>();
  slot->Clear();
  size_t comment = Text.find("//");
  if (comment != std::string_view::npos) Text = Text.substr(0, comment);
  if (!Text.empty()) ForEachPiece(Text, Sep, [&](std::string_view p) { slot->Add(std::string(p)); });
  return slot.get();
}

std::unique_ptr<TLoadLig> LoadLigCSV(std::string_view Line, std::string_view Sep, bool TrimQuoted) {
  auto r = std::make_unique<TLoadLig>(std::string(Sep));
  std::string t(Line);
  t += Sep;
  size_t i = 0;
  const size_t n = t.size(), lineEnd = Line.size();
  while (i < n) {
    size_t start = i;
    // An unclosed quote runs to the end of the line, not into the added Sep.
    while (i < lineEnd && t[i] == '"') {
      ++i;
      while (i < lineEnd && t[i] != '"') ++i;
      if (i < lineEnd) ++i;
    }
    while (i < n && t[i] != ';') ++i;
    std::string field = t.substr(start, i - start);
    const bool quoted = !field.empty() && field[0] == '"';
    if (quoted) {
      std::string unquoted;
      for (size_t k = 1; k < field.size(); ++k) {
        if (field[k] == '"') {
          if (k + 1 < field.size() && field[k + 1] == '"') {
            unquoted += '"';
            ++k;
          } else {
            break;
          }
        } else {
          unquoted += field[k];
        }
      }
      field = std::move(unquoted);
    }
    r->Add(quoted && !TrimQuoted ? field : Trim(field));
    ++i;
  }
  return r;
}

int PosArray(std::string_view Text, std::string_view List) {
  auto items = LoadLig(List, "~", 0, true);
  for (int i = 0; i < items->Count(); ++i)
    if (EqualText(items->Get(i), Text)) return i;
  return -1;
}

int CaseStr(std::string_view Text, std::initializer_list<std::string_view> Items) {
  int i = 0;
  for (std::string_view item : Items) {
    if (item == Text) return i;
    ++i;
  }
  return -1;
}

bool EqualText(std::string_view A, std::string_view B) { return SameText(A, B); }

std::string StrLeft(std::string_view S, int N) { return LeftStr(S, N); }

std::string StrRight(std::string_view S, int N) {
  if (N <= 0) return std::string();
  int len = Utf8Length(S);
  return N >= len ? std::string(S) : Utf8Copy(S, len - N + 1, N);
}

std::string SubStr(std::string_view S, int Start, int Count) { return Utf8Copy(S, Start < 1 ? 1 : Start, Count); }

std::string RTrunc(std::string_view S, int N) {
  if (N < 1) return std::string(S);
  return Utf8Copy(S, 1, Utf8Length(S) - N);
}

std::string LTrunc(std::string_view S, int N) {
  if (N < 1) return std::string(S);
  return std::string(S.substr(Utf8ByteOffset(S, N + 1)));
}

int StrPos(std::string_view Sub, std::string_view S, int Start) {
  if (Sub.empty()) return 0;
  return PosEx(Sub, S, Start < 1 ? 1 : Start);
}

std::string StrRepl(std::string_view S, int N) { return DupeString(S, N); }

std::string Space(int N) { return StringOfChar(' ', N); }

std::string Pad(std::string_view S, int N) { return PadRight(S, N, ' '); }

std::string PadL(std::string_view S, int N) {
  if (N <= 0) return std::string();
  std::string r = StrRight(S, N);
  int len = Utf8Length(r);
  if (len < N) r.insert(0, N - len, ' ');
  return r;
}

std::string PadC(std::string_view S, int N) {
  if (N <= 0) return std::string();
  int len = Utf8Length(S);
  if (len >= N) return Utf8Copy(S, 1, N);
  int d = N - len;
  return std::string(d / 2, ' ') + std::string(S) + std::string(d - d / 2, ' ');
}

std::string ProperCase(std::string_view S) {
  if (S.empty()) return std::string();
  size_t first = Utf8ByteOffset(S, 2);
  return UpperCase(S.substr(0, first)) + LowerCase(S.substr(first));
}

std::string LTrim(std::string_view S) { return TrimLeft(S); }
std::string RTrim(std::string_view S) { return TrimRight(S); }
std::string AllTrim(std::string_view S) { return Trim(S); }

std::string TrimIn(std::string_view S) {
  std::string r;
  r.reserve(S.size());
  for (char c : S)
    if (static_cast<unsigned char>(c) > 32) r += c;
  return r;
}

std::string StrTran(std::string_view S, std::string_view Old, std::string_view New) {
  if (Old.empty()) return std::string(S);
  return ReplaceStr(S, Old, New);
}

std::string StrITran(std::string_view S, std::string_view Old, std::string_view New) {
  if (Old.empty()) return std::string(S);
  const std::string lower = AsciiLower(S), oldLower = AsciiLower(Old);
  std::string r;
  size_t start = 0, p;
  while ((p = lower.find(oldLower, start)) != std::string::npos) {
    r.append(S.substr(start, p - start));
    r.append(New);
    start = p + Old.size();
  }
  r.append(S.substr(start));
  return r;
}

std::string ZG(int64_t Value, int Width, char Fill) {
  const uint64_t magnitude = Value < 0 ? 0 - static_cast<uint64_t>(Value) : static_cast<uint64_t>(Value);
  std::string digits = std::to_string(magnitude);
  if (static_cast<int>(digits.size()) < Width) digits.insert(0, Width - digits.size(), Fill);
  return Value < 0 ? "-" + digits : digits;
}

std::string ZG(double Value, std::string_view Format, char Fill) {
  auto sections = LoadLig(Format, ";", 0, true);
  int index = 0;
  if (sections->Count() == 2)
    index = Value >= 0 ? 0 : 1;
  else if (sections->Count() >= 3)
    index = Value > 0 ? 0 : (Value < 0 ? 1 : 2);
  const std::string section = sections->Get(index);
  std::string text = Trim(FormatFloat(section, Value));
  int len = Utf8Length(text), width = Utf8Length(section);
  if (len < width) text.insert(0, width - len, Fill);
  return text;
}

std::string IncString(std::string_view S) {
  size_t p = S.size();
  while (p > 0 && IsDigitChar(S[p - 1])) --p;
  std::string number(S.substr(p));
  // Decimal increment of the digit text: no overflow, leading zeros dropped.
  size_t nz = number.find_first_not_of('0');
  number = nz == std::string::npos ? std::string() : number.substr(nz);
  int k = static_cast<int>(number.size()) - 1;
  while (k >= 0 && number[k] == '9') number[k--] = '0';
  if (k < 0)
    number.insert(0, 1, '1');
  else
    ++number[k];
  return std::string(S.substr(0, p)) + number;
}

namespace {

// One parameter macro found in a text: [Begin, End) in bytes and its name.
struct TParMacro {
  size_t Begin, End;
  std::string Name;
  bool HasName;
};

// PAR_x['NAME']: "PAR_" in any case, whatever up to the first "[", one
// delimiter on each side of the name, "]". A "PAR_" without a well-formed
// bracket pair after it is plain text.
bool FindParTranMacro(std::string_view S, size_t From, TParMacro& m) {
  size_t p = From;
  while ((p = FindNoCase(S, "PAR_", p)) != std::string::npos) {
    size_t open = S.find('[', p + 4), close = S.find(']', p + 4);
    if (open != std::string::npos && close != std::string::npos && close >= open + 3) {
      m = {p, close + 1, std::string(S.substr(open + 2, close - open - 3)), true};
      return true;
    }
    p += 4;
  }
  return false;
}

// "PAR_B[", "PAR_D[", "PAR_I[", "PAR_N[" (exact case) or "PAR_S[" (any
// case), the name, "]". Without a "]" only the marker goes.
bool FindChangeParMacro(std::string_view S, size_t From, TParMacro& m) {
  size_t p = From;
  while ((p = FindNoCase(S, "PAR_", p)) != std::string::npos) {
    std::string_view marker = S.substr(p, 6);
    if (marker == "PAR_B[" || marker == "PAR_D[" || marker == "PAR_I[" || marker == "PAR_N[" ||
        AsciiLower(marker) == "par_s[") {
      size_t close = S.find(']', p + 6);
      if (close == std::string::npos)
        m = {p, p + 6, std::string(), false};
      else
        m = {p, close + 1, std::string(S.substr(p + 6, close - p - 6)), true};
      return true;
    }
    p += 4;
  }
  return false;
}

using TMacroFinder = bool (*)(std::string_view, size_t, TParMacro&);

std::string ExpandMacros(std::string_view S, TMacroFinder find) {
  std::string r;
  size_t done = 0;
  TParMacro m;
  while (find(S, done, m)) {
    r.append(S.substr(done, m.Begin - done));
    if (m.HasName) r += PAR_S.GetItem(m.Name);
    done = m.End;
  }
  r.append(S.substr(done));
  return r;
}

// Each value enters the SQL text as a literal: escaped inside a quoted
// literal of the text, a number as it is, anything else quoted.
TSqlText ExpandSqlMacros(const TSqlText& Sql, TMacroFinder find, TKwDbEngine Engine) {
  const std::string_view S = Sql.Str();
  std::string r;
  size_t done = 0;
  bool inLiteral = false;
  const bool backslash = SqlDialect(Engine).Lexis().BackslashEscapes;
  TParMacro m;
  while (find(S, done, m)) {
    for (size_t i = done; i < m.Begin; ++i) {
      if (S[i] == '\'')
        inLiteral = !inLiteral;
      else if (inLiteral && S[i] == '\\' && backslash)
        ++i;
    }
    r.append(S.substr(done, m.Begin - done));
    if (m.HasName) {
      const std::string value = PAR_S.GetItem(m.Name);
      if (inLiteral)
        r += SqlEscapeText(value, Engine);
      else if (IsNumeric(value))
        r += SqlNumberText(WithoutSpaces(value)).Str();
      else
        r += SqlLiteral(value, Engine).Str();
    }
    done = m.End;
  }
  r.append(S.substr(done));
  return TSqlText::Trusted(r);
}

}  // namespace

std::string ParTran(std::string_view S) { return ExpandMacros(S, FindParTranMacro); }
std::string ChangePAR(std::string_view S) { return ExpandMacros(S, FindChangeParMacro); }
TSqlText ParTranSql(const TSqlText& S, TKwDbEngine Engine) {
  return ExpandSqlMacros(S, FindParTranMacro, Engine);
}
TSqlText ChangePARSql(const TSqlText& S, TKwDbEngine Engine) {
  return ExpandSqlMacros(S, FindChangeParMacro, Engine);
}

std::string SqlEscape(std::string_view S, TKwDbEngine Engine) { return SqlEscapeText(S, Engine); }
