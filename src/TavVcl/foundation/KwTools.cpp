#include "TavVcl/foundation/KwTools.h"

// ---- unit start ----------------------------------------------------------
#include <algorithm>
#include <charconv>
#include <cfenv>
#include <cmath>
#include <mutex>

#if defined(__GLIBC__) && (defined(__x86_64__) || defined(__i386__))
#include <fpu_control.h>
#endif

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

TStringList* PAR_GLOBAL = nullptr;
constinit TKwPar_B PAR_B;
constinit TKwPar_D PAR_D;
constinit TKwPar_I PAR_I;
constinit TKwPar_N PAR_N;
constinit TKwPar_S PAR_S;
TUserInfo* USERINFO = nullptr;
TUserInfo* APPINFO = nullptr;
TStringList* RpfParams = nullptr;

namespace {

constinit std::recursive_mutex gStartLock;
bool gStarted = false;
TKwStack* gValueStack = nullptr;

TKwStack& ValueStack() {
  if (!gValueStack) KwToolsInitialize();
  return *gValueStack;
}

// Extended precision, rounding to nearest, every exception masked: a
// division by zero or an overflow gives an infinity or NaN that callers
// test, never a SIGFPE.
void SetFloatingPointUnit() {
#if defined(__GLIBC__) && (defined(__x86_64__) || defined(__i386__))
  fpu_control_t cw = _FPU_EXTENDED | _FPU_RC_NEAREST | _FPU_MASK_IM | _FPU_MASK_DM | _FPU_MASK_ZM |
                     _FPU_MASK_OM | _FPU_MASK_UM | _FPU_MASK_PM;
  _FPU_SETCW(cw);
#endif
  std::feclearexcept(FE_ALL_EXCEPT);
  std::fesetround(FE_TONEAREST);
}

void SetFrenchNames() {
  TDateFormatSettings& fs = DateFormatSettings();
  fs.ShortMonthNames = {"JAN", "FEV", "MAR", "AVR", "MAI", "JUN", "JUL", "AOU", "SEP", "OCT", "NOV", "DEC"};
  fs.LongMonthNames = {"Janvier", "Février", "Mars",      "Avril",   "Mai",      "Juin",
                       "Juillet", "Août",    "Septembre", "Octobre", "Novembre", "Décembre"};
  fs.ShortDayNames = {"Dim", "Lun", "Mar", "Mer", "Jeu", "Ven", "Sam"};
  fs.LongDayNames = {"Dimanche", "Lundi", "Mardi", "Mercredi", "Jeudi", "Vendredi", "Samedi"};
  UsShortMonthNames = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
}

void ResetExportedValues() {
  LOC_DATE_FORMAT = "DD/MM/YYYY";
  LOC_TIME_FORMAT = "HH:NN:SS:ZZZ";
  DO_NOT_LOCALIZE = false;
  AppendToLogFile = false;
  for (std::string* s : {&REREVIRU_PRJLIST, &REREVIRU_PRJPATH, &REREVIRU_INIPATH, &REREVIRU_D32PATH,
                         &REREVIRU_LIBPATH, &REREVIRU_EXEPATH, &REREVIRU_EXTPACK, &REREVIRU_INTUSES,
                         &REREVIRU_SCHPATH, &REREVIRU_FAXSDID, &REREVIRU_FAXPORT, &REREVIRU_FAXPREF,
                         &REREVIRU_FAXINTL, &REREVIRU_FAXPRNO, &REREVIRU_FAXCLAS, &REREVIRU_FAXHEAD,
                         &REREVIRU_FAXINIT, &REREVIRU_MELPRNI, &REREVIRU_MELPRNO, &REREVIRU_MELLOGU,
                         &REREVIRU_MELLOGP, &REREVIRU_MELLOGD, &REREVIRU_MELRURL, &REREVIRU_MELSURL})
    s->clear();
  REREVIRU_CNXPORT = REREVIRU_FAXTRYC = REREVIRU_FAXTRYD = REREVIRU_FAXDAYS = REREVIRU_MELDAYS = 0;
  REREVIRU_MELNEW2 = false;
}

constexpr TKwParView* kViews[] = {&PAR_B, &PAR_D, &PAR_I, &PAR_N, &PAR_S};

}  // namespace

void KwToolsInitialize() {
  std::lock_guard guard(gStartLock);
  if (gStarted) return;
  DefaultFormatSettings().DecimalSeparator = '.';
  RpfParams = new TStringList;
  SetFloatingPointUnit();
  USERINFO = new TUserInfo;
  APPINFO = new TUserInfo;
  gValueStack = new TKwStack;
  ResetExportedValues();
  PAR_GLOBAL = new TStringList;
  for (TKwParView* v : kViews) v->FList = PAR_GLOBAL;
  gStarted = true;
  PAR_B.PutItem("ModeClient", true);
  SetFrenchNames();
}

void KwToolsFinalize() {
  std::lock_guard guard(gStartLock);
  if (!gStarted) return;
  gStarted = false;
  delete USERINFO;
  delete APPINFO;
  USERINFO = APPINFO = nullptr;
  delete gValueStack;
  gValueStack = nullptr;
  for (TKwParView* v : kViews) v->FList = nullptr;
  delete PAR_GLOBAL;
  PAR_GLOBAL = nullptr;
  delete RpfParams;
  RpfParams = nullptr;
  for (auto& list : ArL) list.reset();
  PArL = 0;
  ResetExportedValues();
}

bool KwToolsStarted() {
  std::lock_guard guard(gStartLock);
  return gStarted;
}

void Push(const Variant& Value) { ValueStack().Push(Value); }

Variant Push(const Variant& Value, const Variant& Result) {
  ValueStack().Push(Value);
  return Result;
}

Variant Pop() { return ValueStack().Pop(); }

namespace {
// Started when the library is loaded; callers that run earlier start it
// themselves through KwToolsInitialize.
const bool gStartedAtLoad = (KwToolsInitialize(), true);
}  // namespace

// ---- parameter stores and process records ----------------------------------

const char* const BOOLVAL[2] = {"", "X"};
constinit const std::bitset<12> MASTER_FIELD_TYPES{(1u << ftInteger) | (1u << ftChar) | (1u << ftAutoInc)};
constinit const std::bitset<12> JOIN_FIELD_TYPES{(1u << ftInteger) | (1u << ftDouble) | (1u << ftChar) |
                                                 (1u << ftBoolean) | (1u << ftAutoInc) | (1u << ftDate) |
                                                 (1u << ftTime) | (1u << ftRange)};
constinit std::string LOC_DATE_FORMAT;
constinit std::string LOC_TIME_FORMAT;
bool DO_NOT_LOCALIZE = false;
bool AppendToLogFile = false;
constinit std::array<std::string, 12> UsShortMonthNames;
constinit std::string REREVIRU_PRJLIST, REREVIRU_PRJPATH, REREVIRU_INIPATH, REREVIRU_D32PATH, REREVIRU_LIBPATH,
    REREVIRU_EXEPATH, REREVIRU_EXTPACK, REREVIRU_INTUSES, REREVIRU_SCHPATH, REREVIRU_FAXSDID, REREVIRU_FAXPORT,
    REREVIRU_FAXPREF, REREVIRU_FAXINTL, REREVIRU_FAXPRNO, REREVIRU_FAXCLAS, REREVIRU_FAXHEAD, REREVIRU_FAXINIT,
    REREVIRU_MELPRNI, REREVIRU_MELPRNO, REREVIRU_MELLOGU, REREVIRU_MELLOGP, REREVIRU_MELLOGD, REREVIRU_MELRURL,
    REREVIRU_MELSURL;
int REREVIRU_CNXPORT = 0, REREVIRU_FAXTRYC = 0, REREVIRU_FAXTRYD = 0, REREVIRU_FAXDAYS = 0, REREVIRU_MELDAYS = 0;
bool REREVIRU_MELNEW2 = false;

TStringList& TKwParView::List() const {
  if (FList) return *FList;
  if (!PAR_GLOBAL) KwToolsInitialize();
  return *PAR_GLOBAL;
}

std::string TKwPar_S::GetItem(std::string_view Name) const { return List().Values(Name); }
void TKwPar_S::PutItem(std::string_view Name, std::string_view Value) { List().SetValue(Name, Value); }

int64_t TKwPar_I::GetItem(std::string_view Name) const { return StrToInt64Def(List().Values(Name), 0); }
void TKwPar_I::PutItem(std::string_view Name, int64_t Value) { List().SetValue(Name, IntToStr(Value)); }

double TKwPar_N::GetItem(std::string_view Name) const { return StrToFloatEx(List().Values(Name)); }
void TKwPar_N::PutItem(std::string_view Name, double Value) { List().SetValue(Name, FloatToStrEx(Value)); }

double TKwPar_D::GetItem(std::string_view Name) const {
  return TextToDateTime(LOC_DATE_FORMAT, List().Values(Name));
}
void TKwPar_D::PutItem(std::string_view Name, double Value) {
  List().SetValue(Name, DateTimeToText(LOC_DATE_FORMAT, Value));
}

bool TKwPar_B::GetItem(std::string_view Name) const { return !Trim(List().Values(Name)).empty(); }
void TKwPar_B::PutItem(std::string_view Name, bool Value) { List().SetValue(Name, BOOLVAL[Value]); }

TUserInfo::TUserInfo() : FList(std::make_unique<TStringList>()) {}
TUserInfo::~TUserInfo() = default;
std::string TUserInfo::GetValue(std::string_view Name) const { return FList->Values(Name); }
void TUserInfo::SetValue(std::string_view Name, std::string_view Value) { FList->SetValue(Name, Value); }

// ---- text and number helpers ----------------------------------------------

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

std::string WithoutSpaces(std::string_view S) {
  std::string r;
  r.reserve(S.size());
  for (char c : S)
    if (c != ' ') r += c;
  return r;
}

bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }

// Skips the digits at i; true when there was at least one.
bool SkipDigits(std::string_view s, size_t& i) {
  size_t start = i;
  while (i < s.size() && IsDigitChar(s[i])) ++i;
  return i > start;
}

void SkipSign(std::string_view s, size_t& i) {
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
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

std::unique_ptr<TLoadLig> LoadLigCSV(std::string_view Line, std::string_view Sep) {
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
    if (!field.empty() && field[0] == '"') {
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
    r->Add(Trim(field));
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
  TParMacro m;
  while (find(S, done, m)) {
    for (size_t i = done; i < m.Begin; ++i) {
      if (S[i] == '\'')
        inLiteral = !inLiteral;
      else if (inLiteral && S[i] == '\\' && Engine == deMySql)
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

bool IsInteger(std::string_view S) {
  const std::string t = WithoutSpaces(S);
  size_t i = 0;
  SkipSign(t, i);
  return SkipDigits(t, i) && i == t.size();
}

bool IsWord(std::string_view S) {
  const std::string t = WithoutSpaces(S);
  size_t i = 0;
  return SkipDigits(t, i) && i == t.size();
}

bool IsNumeric(std::string_view S) {
  const std::string t = WithoutSpaces(S);
  size_t i = 0;
  SkipSign(t, i);
  if (!SkipDigits(t, i)) return false;
  if (i < t.size() && t[i] == '.') {
    ++i;
    if (!SkipDigits(t, i)) return false;
  }
  if (i < t.size() && (t[i] == 'E' || t[i] == 'e')) {
    ++i;
    SkipSign(t, i);
    if (!SkipDigits(t, i)) return false;
  }
  return i == t.size();
}

double StrToFloatEx(std::string_view S) {
  std::string t;
  t.reserve(S.size());
  for (size_t i = 0; i < S.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(S[i]);
    if (c <= 32) continue;
    if (S.substr(i, 2) == "\xC2\xA0") {  // no-break space
      ++i;
      continue;
    }
    if (S.substr(i, 3) == "\xE2\x80\xAF") {  // narrow no-break space
      i += 2;
      continue;
    }
    t += static_cast<char>(c);
  }
  // Of "." and ",", the one written last is the decimal point when it
  // stands once; the other, or one written several times, separates
  // thousands.
  size_t lastPoint = t.rfind('.'), lastComma = t.rfind(',');
  char decimal = 0;
  if (lastPoint != std::string::npos || lastComma != std::string::npos) {
    char last = (lastComma == std::string::npos || (lastPoint != std::string::npos && lastPoint > lastComma)) ? '.' : ',';
    if (std::count(t.begin(), t.end(), last) == 1) decimal = last;
  }
  std::string u;
  for (char c : t) {
    if (c == decimal)
      u += '.';
    else if (c != '.' && c != ',')
      u += c;
  }
  if (u.empty()) return 0;
  for (char c : u)
    if (!IsDigitChar(c) && c != '.' && c != 'e' && c != 'E' && c != '+' && c != '-') return 0;
  const char* first = u.data();
  const char* last = u.data() + u.size();
  if (*first == '+') ++first;
  double value = 0;
  auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
  if (ec != std::errc() || ptr != last) return 0;
  return value;
}

std::string FloatToStrEx(long double X) { return FloatToStr(X); }

std::string FormatFloatEx(std::string_view Format, long double X) { return FormatFloat(Format, X); }

bool TextToFloatEx(std::string_view Text, long double& Value, TFloatValue ValueKind) {
  long double v;
  if (!TryStrToFloat(Text, v)) return false;
  if (ValueKind == fvCurrency) v = std::round(v * 10000.0L) / 10000.0L;
  Value = v;
  return true;
}

// ---- dates and times --------------------------------------------------------
#include <array>
#include <cmath>
#include <cstdio>

#include "TavVcl/foundation/KwList.h"
#include "platform/rtl/SysUtils.h"

namespace {

thread_local bool tDateError = false;

constexpr int kBadField = 9999;

int CurrentYear() {
  int y, m, d;
  DecodeDate(Now(), y, m, d);
  return y;
}

// A two-digit year placed by the platform's century window.
int ApplyCenturyRule(int year) {
  const int c = CurrentYear(), w = DateFormatSettings().TwoDigitYearCenturyWindow;
  year += (c - w) / 100 * 100;
  if (w != 0 && year < c - w) year += 100;
  return year;
}

// Month 1..12 of a short month name (French, then English), 0 for none.
int MonthOfName(std::string_view s) {
  const auto& fr = DateFormatSettings().ShortMonthNames;
  for (int i = 0; i < 12; ++i)
    if (SameText(s, fr[i])) return i + 1;
  for (int i = 0; i < 12; ++i)
    if (SameText(s, UsShortMonthNames[i])) return i + 1;
  return 0;
}

// The field of Letter in S: the run of Letter at its first place in the
// (upper-case) picture; 0 when the picture lacks it, kBadField when the
// text there is neither a number nor a month name.
int PictureField(std::string_view s, std::string_view pic, char letter) {
  const size_t p = pic.find(letter);
  if (p == std::string_view::npos) return 0;
  size_t w = 0;
  while (p + w < pic.size() && pic[p + w] == letter) ++w;
  const std::string_view text = p < s.size() ? s.substr(p, w) : std::string_view();
  int value;
  if (TryStrToInt(text, value) && value != kBadField) return value;
  const int month = MonthOfName(text);
  return month ? month : kBadField;
}

enum TStoredForm { sfDateTime, sfDate, sfTime, sfDico };

std::string StoredDigits(TStoredForm form, TDateTime value) {
  int y, mo, d, h, mi, s, ms;
  DecodeDateTime(value, y, mo, d, h, mi, s, ms);
  char buf[40];
  switch (form) {
    case sfDateTime: std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d-%02d-%02d", y, mo, d, h, mi, s); break;
    case sfDate: std::snprintf(buf, sizeof buf, "%04d%02d%02d", y, mo, d); break;
    case sfTime: std::snprintf(buf, sizeof buf, "%02d%02d%02d%03d", h, mi, s, ms); break;
    case sfDico: std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d%02d%02d", y, mo, d, h, mi, s); break;
  }
  return buf;
}

bool IsDigitAt(std::string_view t, size_t i) { return i < t.size() && t[i] >= '0' && t[i] <= '9'; }
bool IsLetterAt(std::string_view t, size_t i) { return i < t.size() && t[i] >= 'A' && t[i] <= 'Z'; }
void SkipSpaces(std::string_view t, size_t& i) {
  while (i < t.size() && t[i] == ' ') ++i;
}
// Up to maxCount digits at i as a number (-1 when there are none or too many to hold).
int ReadNumber(std::string_view t, size_t& i, size_t maxCount) {
  const size_t from = i;
  while (i - from < maxCount && IsDigitAt(t, i)) ++i;
  if (i == from) return -1;
  int value;
  return TryStrToInt(t.substr(from, i - from), value) ? value : -2;
}

TDateTime StarDate(std::string_view t) {
  size_t i = 1;
  SkipSpaces(t, i);
  std::string number;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) number.push_back(t[i++]);
  SkipSpaces(t, i);
  while (IsDigitAt(t, i)) number.push_back(t[i++]);
  int offset = 0;
  if (!number.empty() && number != "-" && number != "+" && !TryStrToInt(number, offset)) return -1;
  const TDateTime now = Now();
  TDateTime base = now + offset;
  if (base < MinDateTimeDays || base > 2958466) return -1;  // outside years 1..9999
  SkipSpaces(t, i);
  std::string code;
  while (IsLetterAt(t, i)) code.push_back(t[i++]);
  int y, m, d;
  DecodeDate(base, y, m, d);
  if (code == "DA") {
    base = EncodeDate(y, 1, 1);
  } else if (code == "FA") {
    base = EncodeDate(y, 12, 31);
  } else if (code == "DM") {
    base = EncodeDate(y, m, 1);
  } else if (code == "FM") {
    base = EncodeDate(y, m, DaysInAMonth(y, m));
  } else if (code == "DS" || code == "FS") {
    int weekYear = CurrentYear(), week = offset;
    if (week == 0) week = WeekOfTheYear(now, weekYear);
    base = EncodeDateWeek(weekYear, week, code == "DS" ? 1 : 7);
  }
  return DateOf(base);
}

}  // namespace

TDateTime StrToDateTimeEx(std::string_view S, std::string_view Picture) {
  tDateError = false;
  if (S.empty() || S == "0") return 0;
  const std::string pic = UpperCase(Picture);
  int y, mo, d, h, mi, s, ms;
  DecodeDateTime(Now(), y, mo, d, h, mi, s, ms);
  if (pic.find('Y') != std::string::npos) {
    y = PictureField(S, pic, 'Y');
    mo = PictureField(S, pic, 'M');
    d = PictureField(S, pic, 'D');
    if (y >= 0 && y < 100) y = ApplyCenturyRule(y);
  }
  if (pic.find('H') != std::string::npos) {
    h = PictureField(S, pic, 'H');
    mi = PictureField(S, pic, 'N');
    s = PictureField(S, pic, 'S');
    ms = PictureField(S, pic, 'Z');
  }
  TDateTime value;
  const bool bad = y == kBadField || mo == kBadField || d == kBadField || h == kBadField || mi == kBadField ||
                   s == kBadField || ms == kBadField;
  if (bad || !TryEncodeDateTime(y, mo, d, h, mi, s, ms, value)) {
    tDateError = true;
    return 0;
  }
  return value;
}

bool DateError() { return tDateError; }

TDateTime TextToDateTime(std::string_view Picture, std::string_view S) { return StrToDateTimeEx(S, Picture); }

std::string DateTimeToText(std::string_view Format, TDateTime Value) {
  return Value == 0 ? std::string() : FormatDateTime(Format, Value);
}

std::string DateToText(TDateTime Value) { return std::round(Value) == 0 ? std::string() : DateToStr(Value); }

std::string FormatDate(std::string_view Format, std::string_view S) {
  return DateTimeToText(Format.empty() ? "DD/MM/YYYY HH:NN:SS" : Format, StrToDateTimeEx(S, "YYYYMMDDHHNNSS"));
}

TPoint HourMinute(TDateTime Value) {
  int h, m, s, ms;
  DecodeTime(Value, h, m, s, ms);
  return TPoint{h, m};
}

TPoint HourMinuteSpan(TDateTime First, TDateTime Second) { return HourMinute(Second - First); }

TDateTime StrToDateEx(std::string_view S) {
  const std::string t = UpperCase(Trim(S));
  if (t.empty()) return 0;
  if (t == "*") return Date();
  if (t[0] == '*') return StarDate(t);
  int year, month, day;
  DecodeDate(Now(), year, month, day);
  size_t i = 0;
  if (int v = ReadNumber(t, i, 2); v >= 0) day = v;
  SkipSpaces(t, i);
  if (i < t.size() && t[i] == '/') ++i;
  if (IsDigitAt(t, i)) {
    month = ReadNumber(t, i, 2);
  } else if (IsLetterAt(t, i)) {
    const size_t from = i;
    while (i - from < 3 && IsLetterAt(t, i)) ++i;
    const auto& names = DateFormatSettings().ShortMonthNames;
    const std::string_view name = std::string_view(t).substr(from, i - from);
    month = 0;
    for (int k = 0; k < 12 && !month; ++k)
      if (name == names[k]) month = k + 1;
  }
  SkipSpaces(t, i);
  if (i < t.size() && t[i] == '/') ++i;
  if (IsDigitAt(t, i)) {
    year = ReadNumber(t, i, std::string::npos);
    if (year < 0) return -1;
    if (year < 100) year = ApplyCenturyRule(year);
  }
  TDateTime value;
  return TryEncodeDate(year, month, day, value) ? value : -1;
}

bool IsValidDate(std::string& S, bool AllowEmpty, std::string_view Format) {
  TDateTime value;
  try {
    value = StrToDateEx(S);
  } catch (const EConvertError&) {
    return false;  // a week the year does not have
  }
  if (value == 0) return AllowEmpty;
  if (value < 0) return false;  // the typed text stays for the user to correct
  try {
    S = DateTimeToText(Format.empty() ? std::string_view(LOC_DATE_FORMAT) : Format, value);
  } catch (const Exception&) {
    return false;
  }
  return true;
}

bool IsValidTime(std::string& S, bool AllowEmpty, std::string_view Format) {
  const std::string t = UpperCase(Trim(S));
  if (t.empty()) return AllowEmpty;
  int h = 0, n = 0, s = 0, ms = 0;
  if (t == "*") {
    DecodeTime(Now(), h, n, s, ms);
  } else {
    size_t i = 0;
    int* parts[] = {&h, &n, &s};
    for (int k = 0; k < 3; ++k) {
      if (k > 0) {
        SkipSpaces(t, i);
        if (i < t.size() && t[i] == ':') ++i;
      }
      int v = ReadNumber(t, i, std::string::npos);
      if (v == -2) return false;  // too large to be a time
      if (v >= 0) *parts[k] = v;
    }
    SkipSpaces(t, i);
    if (i < t.size() && t[i] == ':') {
      ++i;
      ReadNumber(t, i, 2);
    }
    SkipSpaces(t, i);
    if (i != t.size()) return false;  // anything else is not a time
  }
  int64_t sec = s + ms / 1000, min = n + sec / 60, hour = h + min / 60;
  try {
    S = DateTimeToText(Format.empty() ? "hh:nn" : Format,
                       EncodeTime(static_cast<int>(hour % 24), static_cast<int>(min % 60),
                                  static_cast<int>(sec % 60), ms % 1000));
  } catch (const Exception&) {
    return false;
  }
  return true;
}

TDateTime LocalToDateTime(TKwFieldType FieldType, std::string_view S) {
  if (FieldType != ftDateTime && FieldType != ftDate && FieldType != ftTime)
    throw ETavrixException("KwSession: LocalToDateTime");
  if (S.empty()) return 0;
  if (FieldType == ftDateTime) return StrToDateTimeEx(S, "DD/MM/YYYY HH:NN:SS:ZZZ");
  if (FieldType == ftDate) return StrToDateEx(S);
  std::string t(S);
  IsValidTime(t, true, "hh:nn");
  return t.empty() ? 0 : StrToTime(t);
}

std::string DateTimeToSql(TKwDbEngine Engine, TKwFieldType FieldType, TDateTime Value) {
  const bool known = FieldType == ftDateTime || FieldType == ftDate || FieldType == ftTime;
  if (!known || (Engine != deMySql && Engine != deSqlServer)) throw ETavrixException("KwSession: DateTimeToSql");
  if (Value == 0) return std::string();
  if (FieldType == ftDateTime) return StoredDigits(sfDateTime, Value);
  if (FieldType == ftDate) return StoredDigits(sfDate, Value);
  return StoredDigits(sfTime, Value);
}

TDateTime SqlToDateTime(TKwDbEngine Engine, TKwFieldType FieldType, std::string_view S) {
  const bool known = FieldType == ftDateTime || FieldType == ftDate || FieldType == ftTime;
  if (!known || (Engine != deMySql && Engine != deSqlServer)) throw ETavrixException("KwSession: SqlToDateTime");
  if (S.empty()) return 0;
  if (FieldType == ftDateTime) return StrToDateTimeEx(S, "YYYY-MM-DD HH-NN-SS");
  // A stored date is a day: read at midnight so that equal dates compare equal.
  if (FieldType == ftDate) return DateOf(StrToDateTimeEx(S, "YYYYMMDD"));
  return StrToDateTimeEx(S, "HHNNSSZZZ");
}

std::string DicoDateToStr(TDateTime Value) { return StoredDigits(sfDico, Value); }

TDateTime DicoStrToDate(std::string_view S) {
  static constexpr size_t kStart[] = {0, 4, 6, 8, 10, 12}, kWidth[] = {4, 2, 2, 2, 2, 2};
  int part[6];
  for (int k = 0; k < 6; ++k) {
    const std::string_view piece = kStart[k] < S.size() ? S.substr(kStart[k], kWidth[k]) : std::string_view();
    size_t i = 0;
    if (piece.size() != kWidth[k] || ReadNumber(piece, i, kWidth[k]) < 0 || i != piece.size())
      throw EConvertError("'" + std::string(S) + "' is not a valid date and time");
    part[k] = std::stoi(std::string(piece));
  }
  return EncodeDate(part[0], part[1], part[2]) + EncodeTime(part[3], part[4], part[5], 0);
}

// ---- files, folders and system services -----------------------------------
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <x86intrin.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "TavVcl/foundation/KwMsg.h"
#include "platform/gui/DialogHooks.h"
#include "platform/os/Files.h"
#include "platform/os/NamedLocks.h"
#include "platform/os/Process.h"
#include "platform/os/Registry.h"
#include "platform/os/SysInfo.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

namespace fs = std::filesystem;

bool IsPathDelim(char c) { return c == '/' || c == '\\'; }

std::string WithSlash(std::string Path, bool Slash) { return Slash ? AddSlashDir(Path) : RemoveSlashDir(Path); }

std::string Folder(std::string Path, bool Slash, bool Create) {
  if (Create) ForceDirectories(Path);
  return WithSlash(std::move(Path), Slash);
}

// Folder part ("" when none) and name of a path, either separator.
void SplitPath(std::string_view Path, std::string& Dir, std::string& Name) {
  size_t p = Path.find_last_of("/\\");
  if (p == std::string_view::npos) {
    Dir.clear();
    Name = Path;
  } else {
    Dir = Path.substr(0, p + 1);
    Name = Path.substr(p + 1);
  }
}

std::string Native(std::string_view Path) {
  std::string r(Path);
  for (char& c : r)
    if (c == '\\') c = '/';
  return r;
}

// An absolute path other than the root: what the clearing routines accept.
bool ClearablePath(const std::string& Path) {
  if (Path.empty() || Path[0] != '/') return false;
  std::error_code ec;
  const fs::path p = fs::weakly_canonical(fs::path(Path), ec);
  return !ec && p.has_relative_path();
}

// One value of ~/.config/user-dirs.dirs ("$HOME/Desktop"), else Default.
std::string XdgUserDir(const std::string& Key, const std::string& Default) {
  const std::string home = GetHomeDir();
  std::ifstream in(GetConfigHome() + "/user-dirs.dirs");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(Key + "=", 0) != 0) continue;
    std::string v = Trim(line.substr(Key.size() + 1));
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    if (v.rfind("$HOME", 0) == 0) v = home + v.substr(5);
    if (!v.empty() && v[0] == '/') return v;
  }
  return home + "/" + Default;
}

std::mt19937& Rng() {
  static std::mt19937 rng(std::random_device{}());
  return rng;
}

// The hand-over table of DLLinitialize.
std::vector<std::unique_ptr<TStringList>>& HandOverTable() {
  static auto* table = new std::vector<std::unique_ptr<TStringList>>;
  return *table;
}

// Mutexes of the process, held until it ends.
std::vector<std::unique_ptr<TNamedMutex>>& HeldMutexes() {
  static auto* held = new std::vector<std::unique_ptr<TNamedMutex>>;
  return *held;
}

HKEY RootOfName(const std::string& Name) {
  static const struct { const char* name; HKEY key; } roots[] = {
      {"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},         {"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
      {"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},       {"HKEY_USERS", HKEY_USERS},
      {"HKEY_PERFORMANCE_DATA", HKEY_PERFORMANCE_DATA}, {"HKEY_CURRENT_CONFIG", HKEY_CURRENT_CONFIG}};
  const std::string upper = UpperCase(Name);
  for (const auto& r : roots)
    if (upper == r.name) return r.key;
  return HKEY_DYN_DATA;
}

// Root key and key path of "ROOT\key".
TRegistry RegistryAt(std::string_view Path, std::string& Key) {
  const size_t p = Path.find('\\');
  const std::string root(Path.substr(0, p));
  Key = p == std::string_view::npos ? std::string() : std::string(Path.substr(p + 1));
  return TRegistry(RootOfName(root));
}

const char* const MemFilesKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Tavrix\\MemFiles";

// Runs a program with its arguments and waits; true on exit code 0.
bool RunAndWait(const std::string& Program, std::vector<std::string> Args, std::string* Output = nullptr) {
  try {
    TProcess p;
    p.Program = Program;
    p.Arguments = std::move(Args);
    p.NullInput = true;
    p.CaptureOutput = Output != nullptr;
    p.Start();
    if (!p.WaitFor(30000)) {
      p.Kill();
      return false;
    }
    if (Output) *Output = p.StdOut();
    return p.ExitCode() == 0;
  } catch (const Exception&) {
    return false;
  }
}

void Detach(const std::string& Program, std::vector<std::string> Args) {
  try {
    TProcess p;
    p.Program = Program;
    p.Arguments = std::move(Args);
    p.NullInput = true;
    p.Start();
  } catch (const Exception&) {
    // The shell's answer is not checked either.
  }
}

// An argument of a desktop entry's Exec line, quoted.
std::string DesktopExecArg(std::string_view Arg) {
  std::string r = "\"";
  for (char c : Arg) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') r += '\\';
    if (c == '%') r += '%';
    r += c;
  }
  return r + "\"";
}

// A desktop entry's string value: backslashes and control characters escaped.
std::string DesktopString(std::string_view S) {
  std::string r;
  for (char c : S) {
    switch (c) {
      case '\\': r += "\\\\"; break;
      case '\n': r += "\\n"; break;
      case '\r': r += "\\r"; break;
      case '\t': r += "\\t"; break;
      default: r += c;
    }
  }
  return r;
}

// A file name that stays inside its folder: separators and control
// characters become "_", leading dots go.
std::string SafeFileName(std::string_view Name) {
  std::string r;
  for (char c : Name) r += (IsPathDelim(c) || static_cast<unsigned char>(c) < 32) ? '_' : c;
  while (!r.empty() && r[0] == '.') r.erase(0, 1);
  return r.empty() ? "entry" : r;
}

bool WriteDesktopEntry(std::string_view Name, std::string_view Command, bool Once) {
  const std::string dir = GetConfigHome() + "/autostart";
  if (!ForceDirectories(dir)) return false;
  const std::string file = dir + "/" + SafeFileName(Name) + ".desktop";
  std::string script(Command);
  if (Once) script += "; rm -f -- '" + StringReplace(file, "'", "'\\''", true) + "'";
  std::ofstream out(file, std::ios::trunc);
  out << "[Desktop Entry]\nType=Application\nName=" << DesktopString(Name)
      << "\nExec=/bin/sh -c " << DesktopString(DesktopExecArg(script)) << "\nX-GNOME-Autostart-enabled=true\n";
  out.close();
  return static_cast<bool>(out);
}


}  // namespace

std::string GetApplicationDir(bool WithSlashDir) {
  std::string dir, name;
  SplitPath(GetExecutablePath(), dir, name);
  return WithSlash(dir, WithSlashDir);
}

std::string GetWindowsDir(bool WithSlashDir) { return WithSlash(GetConfigHome() + "/tavrix", WithSlashDir); }
std::string GetSystemDir(bool WithSlashDir) { return WithSlash("/etc/tavrix", WithSlashDir); }
std::string GetPrinterDriverDir(bool WithSlashDir) { return WithSlash("/usr/share/ppd", WithSlashDir); }
std::string GetWindowsTemp(bool WithSlashDir) { return WithSlash(GetTempDir(), WithSlashDir); }

std::string GetDesktopDir(bool WithSlashDir) {
  return Folder(XdgUserDir("XDG_DESKTOP_DIR", "Desktop"), WithSlashDir, true);
}
std::string GetMyDocumentsDir(bool WithSlashDir) {
  return Folder(XdgUserDir("XDG_DOCUMENTS_DIR", "Documents"), WithSlashDir, true);
}
std::string GetStartMenuDir(bool WithSlashDir) {
  const std::string data = GetEnvironmentVariable("XDG_DATA_HOME");
  return Folder((data.empty() ? GetHomeDir() + "/.local/share" : data) + "/applications", WithSlashDir, true);
}

std::string GetIniPath(std::string_view FileName) {
  for (const std::string& dir : {GetApplicationDir(true), GetWindowsDir(true)})
    if (FileExists(dir + std::string(FileName))) return dir;
  return GetSystemDir(true);
}

std::string AddSlashDir(std::string_view Path) {
  if (Path.empty() || IsPathDelim(Path.back())) return std::string(Path);
  return std::string(Path) + "/";
}

std::string RemoveSlashDir(std::string_view Path) {
  size_t n = Path.size();
  while (n > 1 && IsPathDelim(Path[n - 1])) --n;
  return std::string(Path.substr(0, n));
}

std::string DoubleSlash(std::string_view S) { return StringReplace(S, "\\", "\\\\", true); }

std::string PathCombine(std::initializer_list<std::string_view> Parts) {
  std::string r;
  for (std::string_view part : Parts) {
    if (r.empty()) {
      r = part;
      continue;
    }
    while (!part.empty() && IsPathDelim(part.front())) part.remove_prefix(1);
    if (part.empty()) continue;
    while (!r.empty() && IsPathDelim(r.back())) r.pop_back();
    r += '/';
    r += part;
  }
  return r;
}

std::string UrlCombine(std::initializer_list<std::string_view> Parts) {
  std::string r;
  bool first = true;
  for (std::string_view part : Parts) {
    if (!first && (r.empty() || r.back() != '/')) r += '/';
    r += part;
    first = false;
  }
  return r;
}

bool CreateDirectories(std::string_view Path) { return !Path.empty() && ForceDirectories(Native(Path)); }

std::string TempFileName(std::string_view AFolder, std::string_view Prefix, std::string_view Extension) {
  std::string ext(Extension);
  if (ext.empty() || ext == ".") ext = ".tmp";
  else if (ext[0] != '.') ext = "." + ext;
  const std::string folder = AFolder.empty() ? GetWindowsTemp(true) : AddSlashDir(Native(AFolder));
  const int digits = std::max(4, 8 - Length(Prefix));
  int error = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string random = IntToHex(Rng()(), digits).substr(0, digits);
    const std::string name = folder + std::string(Prefix) + random + ext;
    error = FileCreateNew(name);
    if (error == 0) return name;
    if (error != EEXIST) break;
  }
  throw EFCreateError(Format("Impossible de créer un fichier temporaire dans %s (%s)",
                             {folder, std::string(std::strerror(error))}));
}

bool CopyFileTo(std::string_view Source, std::string_view Target, bool FailIfExists) {
  return CopyFile(Native(Source), Native(Target), FailIfExists);
}

bool CopieDossiers(std::string_view Source, std::string_view Target) {
  const std::string src = RemoveSlashDir(Native(Source)), dst = RemoveSlashDir(Native(Target));
  if (src.empty() || dst.empty() || !DirectoryExists(src) || !ForceDirectories(dst)) return false;
  bool ok = true;
  for (const TSearchRec& f : FindFiles(src, "*", ffFiles | ffDirectories | ffHidden)) {
    if (f.IsDirectory) ok = CopieDossiers(src + "/" + f.Name, dst + "/" + f.Name) && ok;
    else ok = CopyFile(src + "/" + f.Name, dst + "/" + f.Name, false) && ok;
  }
  return ok;
}

bool DeleteDossiers(std::string_view AFolder) {
  const std::string dir = RemoveSlashDir(Native(AFolder));
  if (!ClearablePath(dir) || !DirectoryExists(dir)) return false;
  bool ok = true;
  for (const TSearchRec& f : FindFiles(dir, "*", ffFiles | ffDirectories | ffHidden)) {
    const std::string path = dir + "/" + f.Name;
    if (f.IsDirectory) ok = DeleteDossiers(path) && RemoveDir(path) && ok;
    else ok = DeleteFile(path) && ok;
  }
  return ok;
}

bool KillDirectory(std::string_view AFolder) {
  const std::string dir = RemoveSlashDir(Native(AFolder));
  if (!ClearablePath(dir) || !DirectoryExists(dir)) return false;
  for (const TSearchRec& f : FindFiles(dir, "*", ffFiles | ffDirectories)) {
    const std::string path = dir + "/" + f.Name;
    if (f.IsDirectory) KillDirectory(path);
    else DeleteFile(path);
  }
  return RemoveDir(dir);
}

bool DeleteFiles(std::string_view PathAndMask) {
  std::string dir, mask;
  SplitPath(Native(PathAndMask), dir, mask);
  dir = RemoveSlashDir(dir);
  if (!ClearablePath(dir)) return false;
  if (mask.empty()) mask = "*.*";
  bool ok = true;
  for (const TSearchRec& f : FindFiles(dir, mask, ffFiles | ffHidden)) ok = DeleteFile(dir + "/" + f.Name) && ok;
  return ok;
}

namespace {

struct TSearchSpec {
  std::vector<std::string> Include, Exclude;
  std::string Root;
  bool SubFolders = false, Total = false, Info = false;
  TDateTime From = 0, To = 0;
  bool HasDates = false;
};

// A mask or folder: quoted up to the closing quote, else up to the next space.
std::string SpecWord(std::string_view S, size_t& i) {
  if (i < S.size() && S[i] == '=') ++i;
  std::string r;
  if (i < S.size() && S[i] == '"') {
    const size_t end = S.find('"', i + 1);
    r = S.substr(i + 1, end == std::string_view::npos ? std::string_view::npos : end - i - 1);
    i = end == std::string_view::npos ? S.size() : end + 1;
  } else {
    const size_t end = S.find(' ', i);
    r = S.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i);
    i = end == std::string_view::npos ? S.size() : end;
  }
  return r;
}

TSearchSpec ParseSearchSpec(std::string_view S) {
  TSearchSpec spec;
  TDateTime d1 = 0, d2 = 0;
  size_t i = 0;
  while (i < S.size()) {
    const char c = S[i++];
    if (c == '+' || c == '-') {
      std::string mask = SpecWord(S, i);
      if (!mask.empty()) (c == '+' ? spec.Include : spec.Exclude).push_back(std::move(mask));
    } else if (c == '/' && i < S.size()) {
      const char sw = static_cast<char>(toupper(static_cast<unsigned char>(S[i++])));
      if (sw == 'S') spec.SubFolders = true;
      else if (sw == 'T') spec.Total = true;
      else if (sw == 'I') spec.Info = true;
      else if (sw == 'R') spec.Root = SpecWord(S, i);
      else if (sw == 'D' && i < S.size() && (S[i] == '1' || S[i] == '2')) {
        const char which = S[i++];
        if (i < S.size() && S[i] == '=') ++i;
        const size_t end = std::min(S.find(' ', i), S.size());
        const TDateTime d = DateOf(StrToDate(S.substr(i, end - i)));
        (which == '1' ? d1 : d2) = d;
        i = end;
      }
    }
  }
  if (spec.Include.empty()) spec.Include.push_back("*.*");
  if (spec.Root.empty()) {
    std::error_code ec;
    spec.Root = fs::current_path(ec).string();
  }
  spec.Root = AddSlashDir(Native(spec.Root));
  if (d1 != 0 || d2 != 0) {
    spec.HasDates = true;
    if (d1 == 0) d1 = d2;
    if (d2 == 0) d2 = Date();
    if (d1 > d2) std::swap(d1, d2);
    spec.From = d1;
    spec.To = d2;
  }
  return spec;
}

void SearchFolder(const TSearchSpec& Spec, const std::string& Relative, TStringList& Out, int64_t& Total) {
  const std::string dir = Spec.Root + Relative;
  std::vector<std::string> excluded;
  for (const std::string& mask : Spec.Exclude)
    for (const TSearchRec& f : FindFiles(RemoveSlashDir(dir), mask, ffFiles | ffHidden))
      excluded.push_back(f.Name);
  for (const std::string& mask : Spec.Include) {
    for (const TSearchRec& f : FindFiles(RemoveSlashDir(dir), mask, ffFiles | ffHidden)) {
      bool skip = false;
      for (const std::string& x : excluded) skip = skip || SameText(x, f.Name);
      const TDateTime day = DateOf(f.Time);
      if (skip || (Spec.HasDates && (day < Spec.From || day > Spec.To))) continue;
      std::string line = dir + f.Name;
      if (Spec.Info) line += "|" + IntToStr(f.Size) + "|" + FormatDateTime(LOC_DATE_FORMAT, f.Time);
      Out.Add(line);
      Total += f.Size;
    }
  }
  if (!Spec.SubFolders) return;
  for (const TSearchRec& d : FindFiles(RemoveSlashDir(dir), "*", ffDirectories))
    if (d.IsDirectory) SearchFolder(Spec, Relative + d.Name + "/", Out, Total);
}

}  // namespace

std::unique_ptr<TStringList> SearchFiles(std::string_view Spec) {
  auto list = std::make_unique<TStringList>();
  if (Trim(Spec).empty()) return list;
  const TSearchSpec spec = ParseSearchSpec(Spec);
  int64_t total = 0;
  SearchFolder(spec, "", *list, total);
  list->Sort();
  if (spec.Total) list->Insert(0, IntToStr(total));
  return list;
}

bool LoadHvFile(std::string_view FileName, TStrings& List) {
  try {
    List.LoadFromFile(Native(FileName));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool SaveHvFile(std::string_view FileName, const TStrings& List) {
  std::string text;
  for (int i = 0; i < List.Count(); ++i) text += List[i] + "\r\n";
  std::ofstream out(Native(FileName), std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  return static_cast<bool>(out);
}

bool BootReplaceFile(std::string_view Target, std::string_view Source) {
  if (Target.empty()) return DeleteFile(Native(Source));
  return MoveFile(Native(Source), Native(Target), true);
}

bool CheckForMutexes(std::string_view Names) {
  const auto names = LoadLig(Names, ",");
  for (int i = 0; i < names->Count(); ++i)
    if (!(*names)[i].empty() && TNamedMutex::Exists((*names)[i])) return true;
  return false;
}

bool CreateMutex(std::string_view Name) {
  auto mutex = std::make_unique<TNamedMutex>(std::string(Name));
  const bool existed = mutex->AlreadyExisted();
  HeldMutexes().push_back(std::move(mutex));
  return !existed;
}

bool MonoInstance(std::string_view Name, bool Silent) {
  if (CreateMutex(Name)) return true;
  if (!Silent) MsgError("L'application %s est déjà en cours d'utilisation !", {std::string(Name)});
  if (DialogHooks().TerminateApplication) DialogHooks().TerminateApplication();
  return false;
}

std::string RegReadDef(std::string_view KeyPath, std::string_view ValueName, std::string_view Default) {
  std::string key;
  TRegistry reg = RegistryAt(KeyPath, key);
  if (!reg.OpenKeyReadOnly("\\" + key)) return std::string(Default);
  return reg.ReadString(std::string(ValueName));
}

void WriteMemFile(std::string_view Name, std::string_view Text) {
  std::string key;
  TRegistry reg = RegistryAt(MemFilesKey, key);
  if (reg.OpenKey("\\" + key, true)) reg.WriteString(std::string(Name), std::string(Text));
}

std::string ReadMemFile(std::string_view Name) {
  try {
    std::string key;
    TRegistry reg = RegistryAt(MemFilesKey, key);
    if (!reg.OpenKey("\\" + key, true)) return std::string();
    return reg.ReadString(std::string(Name));
  } catch (const Exception&) {
    return std::string();
  }
}

void ReleaseMemFile() {
  std::string key;
  TRegistry reg = RegistryAt(MemFilesKey, key);
  reg.DeleteKey("\\" + key);
}

bool RunOnStartup(std::string_view Name, std::string_view Command, bool Once) {
  return WriteDesktopEntry(Name, Command, Once);
}

bool AutoRun(std::string_view Name, std::string_view Command) { return WriteDesktopEntry(Name, Command, false); }

void Run(std::string_view FileName, std::string_view Parameters, std::string_view Verb, int /*ShowMode*/) {
  const std::string file = Native(FileName);
  std::vector<std::string> args;
  const auto items = LoadLig(Parameters, "~");
  for (int i = 0; i < items->Count(); ++i) args.push_back((*items)[i]);
  if (SameText(Verb, "print")) {
    Detach("lp", {"--", file});
  } else if (args.empty() && (Verb.empty() || SameText(Verb, "open")) && access(file.c_str(), X_OK) != 0) {
    Detach("xdg-open", {file});
  } else {
    Detach(file, std::move(args));
  }
}

bool SetPrivilege(std::string_view /*Name*/, bool /*Enable*/) { return true; }

bool WinLogOff() {
  const std::string session = GetEnvironmentVariable("XDG_SESSION_ID");
  return !session.empty() && RunAndWait("loginctl", {"terminate-session", session});
}
bool WinShutDown() { return RunAndWait("systemctl", {"poweroff"}); }
bool WinReboot() { return RunAndWait("systemctl", {"reboot"}); }

std::string GetDefaultPrinter() {
  std::string out;
  if (!RunAndWait("lpstat", {"-d"}, &out)) return std::string();
  const size_t p = out.find(": ");
  if (p == std::string::npos) return std::string();
  const std::string name = Trim(out.substr(p + 2));
  return name.empty() ? std::string() : name + ",cups," + name;
}

bool SetDefaultPrinter(std::string_view Name, bool IsDeviceEntry) {
  std::string name(Name);
  if (IsDeviceEntry) name = name.substr(0, name.find(','));
  name = Trim(name);
  return !name.empty() && RunAndWait("lpoptions", {"-d", name});
}

TWindowOS WindowOS() { return Windows_XX; }
bool IsWin95Family() { return false; }

bool NetConnected() {
  std::ifstream in("/proc/net/route");
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    // Interface, destination, gateway, flags (1: up).
    std::istringstream fields(line);
    std::string iface, destination, gateway, flags;
    fields >> iface >> destination >> gateway >> flags;
    if (destination == "00000000" && (StrToIntDef("$" + flags, 0) & 1)) return true;
  }
  return false;
}

std::string CreateGUID() {
  uint8_t b[16];
  for (int i = 0; i < 16; i += 4) {
    const uint32_t v = Rng()();
    for (int k = 0; k < 4; ++k) b[i + k] = static_cast<uint8_t>(v >> (8 * k));
  }
  b[6] = static_cast<uint8_t>((b[6] & 0x0F) | 0x40);
  b[8] = static_cast<uint8_t>((b[8] & 0x3F) | 0x80);
  std::string r = "{";
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) r += '-';
    r += IntToHex(b[i], 2);
  }
  return r + "}";
}

uint64_t GetCpuClockCycleCount() { return __rdtsc(); }

int GetCPUSpeed() {
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const auto t0 = std::chrono::steady_clock::now();
  const uint64_t c0 = __rdtsc();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const uint64_t c1 = __rdtsc();
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count();
  return us > 0 ? static_cast<int>((c1 - c0) / static_cast<uint64_t>(us)) : 0;
}

int DLLinitialize(std::string_view Parameters) {
  auto& table = HandOverTable();
  size_t slot = 0;
  while (slot < table.size() && table[slot]) ++slot;
  if (slot == table.size()) table.emplace_back();
  table[slot] = std::make_unique<TStringList>();
  table[slot]->Assign(*PAR_GLOBAL);
  const auto items = LoadLig(Parameters, ";", 0, false);
  for (int i = 0; i < items->Count(); ++i) {
    const std::string& item = (*items)[i];
    const size_t eq = item.find('=');
    if (eq != std::string::npos) PAR_S.PutItem(Trim(item.substr(0, eq)), item.substr(eq + 1));
  }
  return static_cast<int>(slot) + 1;
}

void DLLfinalize(int Handle) {
  auto& table = HandOverTable();
  if (Handle < 1 || static_cast<size_t>(Handle) > table.size() || !table[Handle - 1])
    throw EArgumentException(Format("DLLfinalize: handle %d was not given out", {Handle}));
  PAR_GLOBAL->Assign(*table[Handle - 1]);
  table[Handle - 1].reset();
}

TDateTime GetSystemTime() { return ReadSystemClockUtc(); }
TDateTime GetLocalTime() { return ReadSystemClockLocal(); }

bool SetSystemTime(TDateTime Value) {
  std::string error;
  return SetSystemClockUtc(Value, error);
}

bool SetLocalTime(TDateTime Value) {
  std::string error;
  return SetSystemClockLocal(Value, error);
}


// ---- encodings ----------------------------------------------------------------
#include <algorithm>
#include <array>
#include <cstring>
#include <random>

#include "TavVcl/foundation/KwCompress.h"
#include "TavVcl/foundation/KwList.h"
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

static std::string GraphicStream(const TGraphic& Graphic) {
  TStringStream s;
  Graphic.SaveToStream(s);
  return s.DataString();
}

std::string ImgToText(const TGraphic& Graphic) { return PictureBytesToText(GraphicStream(Graphic)); }
void TextToImg(std::string_view Text, TGraphic& Graphic) {
  TStringStream s(TextToPictureBytes(Text));
  Graphic.LoadFromStream(s);
}
std::string ImageToText(const TGraphic& Graphic) {
  return ClassedPictureBytes(Graphic.ClassType().ClassName(), GraphicStream(Graphic));
}
void TextToImage(std::string_view Text, TGraphic& Graphic) {
  if (Text.empty()) return;
  TStringStream s(PictureStreamOfClassedBytes(Text));
  Graphic.LoadFromStream(s);
}
TFontStyles IntToFontStyles(int Value) { return static_cast<TFontStyles>(Value & 0x0F); }
int FontStylesToInt(TFontStyles Styles) { return Styles & 0x0F; }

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

const char* const FieldTypeStr[KwFieldTypeCount] = {"ftUnknown",  "ftInteger", "ftDouble", "ftChar",
                                                    "ftBoolean",  "ftDateTime", "ftAutoInc", "ftBlob",
                                                    "ftEnum",     "ftDate",     "ftTime",    "ftRange"};
const char* const MySqlStrFieldTypes[KwFieldTypeCount] = {
    "", "INTEGER", "DOUBLE", "CHAR", "CHAR(1)", "DATETIME", "INTEGER UNSIGNED", "CHAR(15)", "BIGINT", "CHAR(8)",
    "CHAR(9)", "INTEGER"};
const char* const SqlServerStrFieldTypes[KwFieldTypeCount] = {
    "", "INTEGER", "FLOAT", "NVARCHAR", "NVARCHAR(1)", "DATETIME", "BIGINT", "NVARCHAR(15)", "BIGINT",
    "NVARCHAR(8)", "NVARCHAR(9)", "INTEGER"};
const char* const MySqlStrFieldDefs[KwFieldTypeCount] = {
    "", "int(11)", "double", "char(%d)", "char(1)", "datetime", "int(10) unsigned", "char(15)", "bigint(20)",
    "char(8)", "char(9)", "int(11)"};
const char* const MsSqlStrFieldDefs[KwFieldTypeCount] = {
    "", "int", "float", "nvarchar(%d)", "nvarchar(1)", "datetime", "bigint", "nvarchar(15)", "bigint",
    "nvarchar(8)", "nvarchar(9)", "int"};
const char* const FieldTypeDef[KwFieldTypeCount] = {"",     "0",    "0",    "\"\"", "\"\"", "\"\"",
                                                    "",     "\"\"", "0",    "\"\"", "\"\"", "0"};
const char* const FieldTypeChar[KwFieldTypeCount] = {"", "I", "N", "C", "L", "Z", "U", "B", "E", "D", "T", "R"};
const char* const FieldTypeName[KwFieldTypeCount] = {
    "TKwField",     "TKwIntegerField", "TKwDoubleField", "TKwStringField", "TKwBooleanField", "TKwField",
    "TKwAutoIncField", "TKwBlobField", "TKwEnumField",  "TKwDateField",   "TKwTimeField",    "TKwRangeField"};

std::string GetStrFieldTypes(TKwDbEngine Engine, TKwFieldType FieldType) {
  if (FieldType >= KwFieldTypeCount) return std::string();
  return Engine == deSqlServer ? SqlServerStrFieldTypes[FieldType] : MySqlStrFieldTypes[FieldType];
}

std::string BlobTypeFromInfo(int Info) {
  switch (Info & 0xFF) {
    case 1: return "R";
    case 2: return "I";
    case 3: return "X";
    case 4: return "D";
    case 5: return "P";
    default: return "T";
  }
}

// ---- exchange rates and SMS sending ------------------------------------------
#include <curl/curl.h>

#include "platform/os/SysInfo.h"

const char* const TauxChangeCurrencies[35] = {
    "USD/qs.d.ceurusci", "JPY/qs.d.ceurjpci", "DKK/qs.d.ceurdkci", "GBP/qs.d.ceurgbci", "SEK/qs.d.ceurseci",
    "CHF/qs.d.ceurchci", "ISK/qs.d.ceurisci", "NOK/qs.d.ceurnoci", "BGN/qs.d.ceurbgci", "CYP/qs.d.ceurcyci",
    "CZK/qs.d.ceurczci", "EEK/qs.d.ceureeci", "HUF/qs.d.ceurhuci", "LTL/qs.d.ceurltci", "LVL/qs.d.ceurlvci",
    "MTL/qs.d.ceurmtci", "PLN/qs.d.ceurplci", "RON/qs.d.ceurroci", "SIT/qs.d.ceursici", "SKK/qs.d.ceurskci",
    "TRY/qs.d.ceurtrci", "AUD/qs.d.ceurauci", "CAD/qs.d.ceurcaci", "HKD/qs.d.ceurhkci", "NZD/qs.d.ceurnzci",
    "SGD/qs.d.ceursgci", "KRW/qs.d.ceurkrci", "ZAR/qs.d.ceurzaci", "CNY/qs.d.ceurcnci", "PHP/qs.d.ceurphci",
    "MYR/qs.d.ceurmyci", "THB/qs.d.ceurthci", "RUB/qs.d.ceurruci", "IDR/qs.d.ceuridci", "HRK/qs.d.ceurhrci",
};

namespace {

constexpr long kRateTimeoutMs = 60000;
constexpr curl_off_t kMaxRateFile = 16 << 20;  // a series file is far smaller
constexpr long kSmsConnectMs = 10000;
constexpr long kSmsTimeoutMs = 20000;
constexpr int kSmsMaxChars = 640;

std::string SettingOr(const char* Name, const char* Host, const char* Path) {
  KwToolsInitialize();
  std::string Url = PAR_S[Name];
  if (!Url.empty()) return Url;
  std::string H = PAR_S[Host];
  return H.empty() ? std::string() : "https://" + H + Path;
}

void CurlGlobalInit() {
  static std::once_flag Once;
  std::call_once(Once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct TCurl {
  CURL* H;
  curl_slist* Headers = nullptr;
  TCurl() : H((CurlGlobalInit(), curl_easy_init())) {}
  ~TCurl() {
    curl_slist_free_all(Headers);
    if (H) curl_easy_cleanup(H);
  }
  TCurl(const TCurl&) = delete;
  TCurl& operator=(const TCurl&) = delete;
};

size_t AppendTo(char* Data, size_t Size, size_t Count, void* Target) {
  static_cast<std::string*>(Target)->append(Data, Size * Count);
  return Size * Count;
}

std::string ProgramFileName() {
  std::string Path = GetExecutablePath();
  size_t Slash = Path.rfind('/');
  return Slash == std::string::npos ? Path : Path.substr(Slash + 1);
}

// The body of Url; true only for a complete answer with status 200.
bool Download(const std::string& Url, std::string& Body) {
  TCurl C;
  if (!C.H || Url.empty()) return false;
  std::string Agent = ProgramFileName();
  curl_easy_setopt(C.H, CURLOPT_URL, Url.c_str());
  curl_easy_setopt(C.H, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(C.H, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(C.H, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(C.H, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(C.H, CURLOPT_USERAGENT, Agent.c_str());
  curl_easy_setopt(C.H, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(C.H, CURLOPT_TIMEOUT_MS, kRateTimeoutMs);
  curl_easy_setopt(C.H, CURLOPT_MAXFILESIZE_LARGE, kMaxRateFile);
  curl_easy_setopt(C.H, CURLOPT_WRITEFUNCTION, AppendTo);
  curl_easy_setopt(C.H, CURLOPT_WRITEDATA, &Body);
  if (curl_easy_perform(C.H) != CURLE_OK) return false;
  long Code = 0;
  curl_easy_getinfo(C.H, CURLINFO_RESPONSE_CODE, &Code);
  return Code == 200;
}

bool IsDigits(std::string_view S) {
  return !S.empty() && std::all_of(S.begin(), S.end(), [](char C) { return C >= '0' && C <= '9'; });
}

// "15/01/2024", "2024-01-15", "15.01.2024": three groups of digits.
bool IsDateField(std::string_view S) {
  int Groups = 0;
  size_t Start = 0;
  for (size_t I = 0; I <= S.size(); ++I) {
    if (I == S.size() || S[I] == '/' || S[I] == '-' || S[I] == '.') {
      if (!IsDigits(S.substr(Start, I - Start)) || I - Start > 4) return false;
      ++Groups;
      Start = I + 1;
    }
  }
  return Groups == 3;
}

// A decimal rate, with "." or "," as the decimal point.
bool IsRateField(std::string_view S) {
  size_t Point = S.find_first_of(".,");
  if (Point == std::string_view::npos) return IsDigits(S);
  return IsDigits(S.substr(0, Point)) && IsDigits(S.substr(Point + 1));
}

bool IsRateLine(std::string_view Line) {
  size_t Sep = Line.find(';');
  if (Sep == std::string_view::npos) return false;
  std::string_view Rest = Line.substr(Sep + 1);
  size_t End = Rest.find(';');
  return IsDateField(AllTrim(Line.substr(0, Sep))) && IsRateField(AllTrim(Rest.substr(0, End)));
}

void LoadLines(TStringList& Lines, const std::string& Bytes) {
  TStringStream Stream(Bytes);
  Lines.LoadFromStream(Stream);
}

std::string XmlEscape(std::string_view S) {
  std::string R;
  for (char C : S) {
    switch (C) {
      case '&': R += "&amp;"; break;
      case '<': R += "&lt;"; break;
      case '>': R += "&gt;"; break;
      case '"': R += "&quot;"; break;
      case '\'': R += "&apos;"; break;
      default: R += C;
    }
  }
  return R;
}

bool IsLoopbackHost(std::string_view Host) {
  return Host == "127.0.0.1" || Host == "localhost" || Host == "[::1]";
}

// https anywhere; plain http to this computer only.
bool SecureEnough(const std::string& Url) {
  std::string Lower = LowerCase(Url);
  if (Lower.rfind("https://", 0) == 0) return true;
  if (Lower.rfind("http://", 0) != 0) return false;
  std::string_view Rest = std::string_view(Lower).substr(7);
  std::string_view Host = Rest.substr(0, Rest.find_first_of("/?#"));
  if (Host.find('@') != std::string_view::npos) return false;
  if (Host.rfind("[::1]", 0) == 0) return IsLoopbackHost("[::1]");
  return IsLoopbackHost(Host.substr(0, Host.find(':')));
}

void SetStatus(TStrings& Result, int Code) {
  Result.SetValue("Status", std::to_string(Code));
  Result.SetValue("StatusText", SMSStatusText(Code));
}

}  // namespace

std::unique_ptr<TStringList> GetTauxChange() {
  auto Result = std::make_unique<TStringList>();
  std::string Base = SettingOr("TAUXCHANGE_URL", "TAUXCHANGE_HOST", "/fr/poli_mone/taux/telnomot/");
  for (const char* Entry : TauxChangeCurrencies) {
    std::string_view E(Entry);
    std::string Body;
    if (!Download(Base + std::string(E.substr(4)) + ".csv", Body)) break;
    TStringList Lines;
    LoadLines(Lines, Body);
    for (int I = Lines.Count() - 1; I >= 0; --I) {
      std::string Line = Lines[I];
      if (AllTrim(Line).empty() || Line.find(";ND") != std::string::npos || !IsRateLine(Line)) continue;
      Result->Add(std::string(E.substr(0, 3)) + ";" + Line);
      break;
    }
  }
  return Result;
}

std::string SMSStatusText(int Code) {
  switch (Code) {
    case 100: return "Le message a été envoyé";
    case 101: return "Le message a été programmé pour un envoi différé";
    case 102: return "Probleme de connexion, compte non reconnu";
    case 103: return "Crédit SMS épuisé.";
    case 104: return "Crédit insuffisant pour traiter cet envoi.";
    case 105: return "Flux XML Vide";
    case 106: return "Flux XML invalide ou incomplet après la balise <DATA>";
    case 107: return "Flux XML invalide ou incomplet après la balise <CLIENT>";
    case 108: return "Le code CLIENT donné dans le flux XML est incorrect";
    case 109: return "Flux XML invalide ou incomplet après la balise <MESSAGE>";
    case 110: return "Message non défini (vide)";
    case 111: return "Le message dépasse 640 caractères";
    case 112: return "Flux XML invalide ou incomplet après la balise <MOBILEPHONE>";
    case 113: return "Certains numéros de téléphone sont invalides ou non pris en charge";
    case 114: return "Aucun numéro de téléphone valide.";
    case 115: return "Date mal formatée entre les balises <DATE> et </DATE>";
    case 116: return "Erreur de connexion au serveur de SMS";
    case 117: return "Erreur d'écriture";
    case 118: return "Erreur d'envoi au serveur de SMS";
    default: return "Erreur non répertoriée";
  }
}

std::unique_ptr<TStringList> SendSMS(std::string_view ClientCode, std::string_view PassCode,
                                     std::string_view Message, std::string_view Phones, TDateTime SendDate) {
  auto Result = std::make_unique<TStringList>();
  auto Done = [&Result](int Status) {
    SetStatus(*Result, Status);
    return std::move(Result);
  };
  std::string Msg(Message);
  while (!Msg.empty() && (Msg.back() == '\n' || Msg.back() == '\r')) Msg.pop_back();
  std::erase(Msg, '\\');
  if (Msg.empty()) return Done(110);
  if (Utf8Length(Msg) > kSmsMaxChars) return Done(111);

  std::string PhoneXml;
  std::string Items = std::string(Phones) + ";";
  size_t Start = 0;
  for (size_t Sep; (Sep = Items.find(';', Start)) != std::string::npos; Start = Sep + 1) {
    std::string Number;
    for (char C : std::string_view(Items).substr(Start, Sep - Start))
      if ((C >= '0' && C <= '9') || C == '+') Number += C;
    if (Number.empty()) continue;
    if (Number.find('+', 1) != std::string::npos || Number == "+") return Done(113);
    PhoneXml += "<MOBILEPHONE>" + Number + "</MOBILEPHONE>";
  }
  if (PhoneXml.empty()) return Done(114);

  std::string Url = SettingOr("SMS_URL", "SMS_HOST", "/smsmod/amsmodule.sendsms.v2.php");
  TCurl C;
  if (!C.H || !SecureEnough(Url)) return Done(116);

  std::string Client = UpperCase(ClientCode);
  std::string Xml = "<DATA><CLIENT>" + XmlEscape(Client) + "</CLIENT><MESSAGE>" + XmlEscape(Msg) + "</MESSAGE>";
  if (SendDate != 0) Xml += "<DATE>" + FormatDateTime("YYYY-MM-DD HH:NN:SS ", SendDate) + "</DATE>";
  Xml += PhoneXml + "</DATA>";
  // The gateway reads single-byte text.
  std::string Body = "clientcode=" + HTTPEncode(Utf8ToWin1252(Client)) + "&passcode=" +
                     HTTPEncode(Utf8ToWin1252(PassCode)) + "&XMLFlow=" + HTTPEncode(Utf8ToWin1252(Xml));

  std::string Answer;
  C.Headers = curl_slist_append(C.Headers, "Connection: Close");
  C.Headers = curl_slist_append(C.Headers, "Content-type: application/x-www-form-urlencoded");
  C.Headers = curl_slist_append(C.Headers, "Accept:");
  C.Headers = curl_slist_append(C.Headers, "Expect:");
  curl_easy_setopt(C.H, CURLOPT_URL, Url.c_str());
  curl_easy_setopt(C.H, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(C.H, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
  curl_easy_setopt(C.H, CURLOPT_PROXY, "");  // straight to the gateway
  curl_easy_setopt(C.H, CURLOPT_HTTPHEADER, C.Headers);
  curl_easy_setopt(C.H, CURLOPT_POSTFIELDS, Body.c_str());
  curl_easy_setopt(C.H, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(Body.size()));
  curl_easy_setopt(C.H, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(C.H, CURLOPT_CONNECTTIMEOUT_MS, kSmsConnectMs);
  curl_easy_setopt(C.H, CURLOPT_TIMEOUT_MS, kSmsTimeoutMs);
  // The whole answer, status line and headers included, in arrival order.
  curl_easy_setopt(C.H, CURLOPT_HEADERFUNCTION, AppendTo);
  curl_easy_setopt(C.H, CURLOPT_HEADERDATA, &Answer);
  curl_easy_setopt(C.H, CURLOPT_WRITEFUNCTION, AppendTo);
  curl_easy_setopt(C.H, CURLOPT_WRITEDATA, &Answer);
  CURLcode Code = curl_easy_perform(C.H);
  if (Code != CURLE_OK) {
    curl_off_t Started = 0, Sent = 0;
    curl_easy_getinfo(C.H, CURLINFO_PRETRANSFER_TIME_T, &Started);
    curl_easy_getinfo(C.H, CURLINFO_SIZE_UPLOAD_T, &Sent);
    if (Started == 0) return Done(116);
    if (Code == CURLE_SEND_ERROR || Sent < static_cast<curl_off_t>(Body.size()))
      return Done(117);
  }

  LoadLines(*Result, Answer);
  int Text = Result->IndexOfName("StatusText");
  if (Text >= 0) Result->Delete(Text);
  for (int I = Result->Count() - 1; I >= 0; --I)
    if (Result->Get(I).find('=') == std::string::npos) Result->Delete(I);
  return Done(StrToIntDef(AllTrim(Result->Values("Status")), 999));
}

// ---- translation, choice, message and SQL text helpers --------------------
#include <cmath>
#include <fstream>

#include "TavVcl/controls/KwDlgColor.h"
#include "TavVcl/controls/KwDlgVignet.h"
#include "TavVcl/foundation/KwMsg.h"
#include "platform/gui/Components.h"
#include "platform/gui/DialogHooks.h"
#include "platform/os/Files.h"
#include "platform/rtl/Threads.h"

std::function<std::string(const std::string&)> TdHook;

std::string Td(const std::string& Text) {
  if (DO_NOT_LOCALIZE) {
    DO_NOT_LOCALIZE = false;
    return Text;
  }
  if (Trim(Text).empty()) return Text;
  if (TdHook) return TdHook(Text);
  if (Text.empty() || Text[0] != '@') return Text;
  const size_t colon = Text.find(':');
  return colon == std::string::npos ? Text.substr(1) : Text.substr(colon + 1);
}

std::string Td(const std::string& Text, const std::string& Key) {
  if (Text.empty()) return std::string();
  if (Key.empty()) return Td(Text);
  return Td(Format("@%s:%s", {Key, Text}));
}

namespace {

void ShowInformation(const std::string& Text) {
  if (MsgUIDisabled()) return;
  TMessageBoxRequest r;
  r.Text = Text;
  r.Type = mtInformation;
  r.Buttons = {"OK"};
  r.CancelButton = 0;
  RequestMessageBox(r, 0);
}

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

// The file LogTxt writes: inside the temporary folder only.
std::string LogFilePath(const std::string& Name) {
  const std::string temp = GetWindowsTemp(true);
  std::string native = Name;
  for (char& c : native)
    if (c == '\\') c = '/';
  if (native.rfind(temp, 0) == 0 && native.find("/../") == std::string::npos &&
      native.find('/', temp.size()) == std::string::npos && native.size() > temp.size())
    return native;
  const size_t p = native.find_last_of('/');
  std::string file = Trim(p == std::string::npos ? native : native.substr(p + 1));
  if (file.empty() || file == "." || file == "..") return std::string();
  if (file.find('.') == std::string::npos) file += ".tmp";
  return temp + file;
}

// Writes Text at the end of the file (or as its new content); a link in
// the shared temporary folder is not followed.
void AppendLines(const std::string& Path, const std::string& Text, bool Fresh) {
  if (Path.empty()) return;
  const int fd = ::open(Path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (Fresh ? O_TRUNC : O_APPEND),
                        0644);
  if (fd < 0) return;
  size_t done = 0;
  while (done < Text.size()) {
    const ssize_t n = ::write(fd, Text.data() + done, Text.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  ::close(fd);
}

// The statement with everything SqlScan must not see (quoted texts and
// names, comments, parenthesised parts) masked, ASCII upper-cased and
// blanks turned into spaces; same length as Sql.
std::string MaskSql(const std::string& Sql) {
  std::string m(Sql.size(), ' ');
  int depth = 0;
  size_t i = 0;
  const size_t n = Sql.size();
  auto mask = [&](size_t from, size_t to) {
    for (size_t k = from; k < to && k < n; ++k) m[k] = '\x01';
  };
  while (i < n) {
    const char c = Sql[i];
    if (c == '\'' || c == '"' || c == '`' || c == '[') {
      const char close = c == '[' ? ']' : c;
      size_t j = i + 1;
      while (j < n) {
        if (Sql[j] == '\\' && c != '`' && c != '[') {
          j += 2;
        } else if (Sql[j] == close) {
          if (j + 1 < n && Sql[j + 1] == close && c != '[') j += 2;
          else break;
        } else {
          ++j;
        }
      }
      mask(i, j + 1);
      i = j + 1;
    } else if (c == '-' && i + 1 < n && Sql[i + 1] == '-') {
      const size_t e = Sql.find('\n', i);
      mask(i, e == std::string::npos ? n : e);
      i = e == std::string::npos ? n : e;
    } else if (c == '/' && i + 1 < n && Sql[i + 1] == '*') {
      const size_t e = Sql.find("*/", i + 2);
      const size_t end = e == std::string::npos ? n : e + 2;
      mask(i, end);
      i = end;
    } else if (c == '(' || c == ')') {
      depth += c == '(' ? 1 : (depth > 0 ? -1 : 0);
      m[i++] = '\x01';
    } else {
      m[i] = depth > 0 ? '\x01' : IsBlank(c) ? ' ' : static_cast<char>(toupper(static_cast<unsigned char>(c)));
      ++i;
    }
  }
  return m;
}

// First occurrence in M[0, Limit) of the words (blanks between them and
// after the last), preceded by a blank unless Lead is false. Start: the
// blanks before (or the first word); End: after the blanks that follow.
// False when absent.
bool FindWords(const std::string& M, size_t Limit, std::initializer_list<const char*> Words, bool Lead,
               size_t& Start, size_t& End) {
  for (size_t i = 0; i < Limit; ++i) {
    size_t k = i;
    if (Lead) {
      if (M[k] != ' ') continue;
      ++k;
    } else if (i > 0 && M[i - 1] != ' ') {
      continue;
    }
    bool ok = true, first = true;
    for (const char* w : Words) {
      if (!first) {
        if (k >= Limit || M[k] != ' ') { ok = false; break; }
        while (k < Limit && M[k] == ' ') ++k;
      }
      const size_t len = strlen(w);
      if (k + len > Limit || M.compare(k, len, w) != 0) { ok = false; break; }
      k += len;
      first = false;
    }
    if (!ok || k >= Limit || M[k] != ' ') continue;
    Start = i;
    while (Lead && Start > 0 && M[Start - 1] == ' ') --Start;
    End = k + 1;
    while (End < Limit && M[End] == ' ') ++End;
    return true;
  }
  return false;
}

uint32_t ChronoStart = 0;

}  // namespace

void Msg(const std::string& Text) { ShowInformation(Text); }
void Msg(const Variant& Value) { ShowInformation(VarToStr(Value)); }
void Msg(std::string_view Fmt, std::initializer_list<TVarRec> Args) { ShowInformation(Format(Fmt, Args)); }

void LogTxt(const std::string& FileName, const std::string& Mode, const std::string& Line) {
  const std::string name = Trim(FileName);
  const bool fresh = Mode == "N" || Mode == "n";
  if (StartsText("RPF", name)) {
    if (fresh) RpfParams->Clear();
    std::string line = Line;
    if (StartsText("var=", line)) {
      const std::string rest = line.substr(4);
      const size_t comma = rest.find(',');
      const std::string var = comma == std::string::npos ? std::string() : rest.substr(0, comma);
      const std::string value = comma == std::string::npos ? rest : rest.substr(comma + 1);
      line = value.empty() ? std::string() : "[" + var + "]=" + value;
    }
    if (!line.empty()) RpfParams->Add(line);
    return;
  }
  try {
    AppendLines(LogFilePath(name), Line + "\r\n", fresh);
  } catch (const std::exception&) {
    // A log line never stops its caller.
  }
}

void TraceTxt_(const std::string& Line) {
  try {
    AppendLines(GetWindowsTemp(true) + "TavTrace.txt", Line + "\r\n\r\n", false);
  } catch (const std::exception&) {
    // Tracing never stops its caller.
  }
}

std::string ScanSelect, ScanFrom, ScanJoin, ScanWhere, ScanGroup, ScanOrder, ScanLimit;

void SqlScan(const std::string& Sql) {
  ScanSelect.clear(), ScanFrom.clear(), ScanJoin.clear(), ScanWhere.clear();
  ScanGroup.clear(), ScanOrder.clear(), ScanLimit.clear();
  const std::string m = MaskSql(Sql);
  size_t len = Sql.size(), start = 0, end = 0;
  auto cut = [&](std::initializer_list<const char*> words, std::string& part, bool lead = true) {
    if (!FindWords(m, len, words, lead, start, end)) return;
    part = Sql.substr(end, len - end);
    len = start;
  };
  cut({"LIMIT"}, ScanLimit);
  cut({"ORDER", "BY"}, ScanOrder);
  cut({"GROUP", "BY"}, ScanGroup);
  cut({"WHERE"}, ScanWhere);
  size_t best = std::string::npos;
  for (const char* side : {"LEFT", "RIGHT", "INNER"})
    if (FindWords(m, len, {side, "JOIN"}, true, start, end) && start < best) best = start;
  if (best != std::string::npos) {
    size_t from = best;
    while (from < len && m[from] == ' ') ++from;
    ScanJoin = Sql.substr(from, len - from);
    len = best;
  }
  cut({"FROM"}, ScanFrom);
  cut({"SELECT"}, ScanSelect, false);
}

std::string SqlCheck(const std::string& Text) {
  std::string r = TrimRight(Text);
  r = StringReplace(r, "\\", "\\\\", true);
  return StringReplace(TrimRight(r), "\"", "\"\"", true);
}

namespace {

long double Pow10(int N) { return std::pow(10.0L, N); }

}  // namespace

double RoundNum(double Value, int Decimals) {
  if (Decimals >= 9) return Value;
  const bool negative = Value < 0;
  long double scaled = std::fabs(static_cast<long double>(Value));
  scaled = Decimals > 0 ? scaled * Pow10(Decimals) : scaled / Pow10(-Decimals);
  if (scaled - std::floor(scaled) >= 0.5L) scaled += 1;
  const long double whole = static_cast<long double>(static_cast<int64_t>(scaled));
  const long double r = Decimals > 0 ? whole / Pow10(Decimals) : whole * Pow10(-Decimals);
  return static_cast<double>(negative ? -r : r);
}

double NRound(double Value, int Decimals) {
  const long double y = static_cast<long double>(Value) / Pow10(-Decimals) + 0.5L;
  return static_cast<double>(static_cast<long double>(static_cast<int64_t>(y)) / Pow10(Decimals));
}

double LRound(double Value, int Decimals) {
  const long double y = static_cast<long double>(Value) * Pow10(Decimals);
  return static_cast<double>(static_cast<long double>(static_cast<int64_t>(y)) / Pow10(Decimals));
}

double HRound(double Value, int Decimals) {
  const long double y = static_cast<long double>(Value) * Pow10(Decimals);
  int64_t whole = static_cast<int64_t>(y);
  if (y - static_cast<long double>(whole) > 1e-10L) ++whole;
  return static_cast<double>(static_cast<long double>(whole) / Pow10(Decimals));
}

int64_t Power2(int N) {
  if (N < 0 || N > 63) throw EArgumentOutOfRangeException(Format("Power2: %d is outside 0..63", {N}));
  return static_cast<int64_t>(uint64_t{1} << N);
}

bool IsEmpty(const Variant& Value) {
  switch (Value.VarType()) {
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord: case varLongWord:
    case varInt64: case varUInt64: case varCurrency:
      return Value.AsInt64() == 0;
    case varSingle: case varDouble: case varDate:
      return Value.AsDouble() == 0;
    case varBoolean:
      return !Value.AsBoolean();
    case varString:
      return Value.StringRef().empty();
    default:
      return true;
  }
}

void PushCursor(int /*Cursor*/) {}
void PopCursor() {}

bool SelectColor(uint32_t& Color) { return DlgSelectColor(Color); }

bool SelectFromMatrice(const TGraphic* Graphic, int& Column, int& Row) {
  return DlgSelectFromMatrice(Graphic, Column, Row);
}

void GetNewName(TComponent* Component, TComponent* Owner, const std::string& Prefix) {
  // A prefix that no name can start with would count for ever.
  for (int i = 1; i <= 100000; ++i) {
    const std::string name = Prefix + IntToStr(i);
    if (Owner && Owner->FindComponent(name)) continue;
    try {
      Component->SetName(name);
      return;
    } catch (const Exception&) {
      // Refused: try the next number.
    }
  }
  throw EComponentError(Format("No free name for the prefix \"%s\"", {Prefix}));
}

void Chrono(bool Start) {
  if (Start) ChronoStart = GetTickCount();
  else Msg("Temp: %d ms", {static_cast<int64_t>(GetTickCount() - ChronoStart)});
}


// ---- idle work and process launching ----------------------------------------
#include <sched.h>

#include <cerrno>
#include <condition_variable>
#include <mutex>

#include "TavVcl/foundation/HvLogger.h"
#include "platform/os/Process.h"

namespace {
void IdleVerbose(const char* Text) {
  ILoggerPtr log = Logger();
  if (log->VerboseEnabled()) log->Verbose("System", Text);
}
}  // namespace

struct TIdleThread::Impl {
  std::vector<TObject*> Refs;
  std::recursive_mutex Lock;  // the users' lock
  std::condition_variable_any Wake;
  int RefCount = 0;
};

TIdleThread::TIdleThread() : FImpl(std::make_unique<Impl>()) {
  IdleVerbose("TIdleThread.CreateIdle()");
  SetPriority(tpIdle);
}

TIdleThread::~TIdleThread() {
  Terminate();
  if (Started()) WaitFor();
  IdleVerbose("TIdleThread.Destroy()");
}

void TIdleThread::Lock() { FImpl->Lock.lock(); }
void TIdleThread::Unlock() { FImpl->Lock.unlock(); }

void TIdleThread::AddRef(TObject* Obj) {
  std::lock_guard<std::recursive_mutex> g(FImpl->Lock);
  FImpl->Refs.push_back(Obj);
  ++FImpl->RefCount;
  FImpl->Wake.notify_all();
}

bool TIdleThread::ReleaseRef(TObject* Obj) {
  std::lock_guard<std::recursive_mutex> g(FImpl->Lock);
  auto& refs = FImpl->Refs;
  auto it = std::find(refs.begin(), refs.end(), Obj);
  if (it != refs.end()) {
    refs.erase(it);
    --FImpl->RefCount;
  }
  return FImpl->RefCount == 0;
}

int TIdleThread::RefCount() {
  std::lock_guard<std::recursive_mutex> g(FImpl->Lock);
  return FImpl->RefCount;
}

void TIdleThread::TerminatedSet() {
  std::lock_guard<std::recursive_mutex> g(FImpl->Lock);
  FImpl->Wake.notify_all();
}

void TIdleThread::Execute() {
  IdleVerbose(">>> TIdleThread.Execute()");
  while (!Terminated()) {
    {
      std::unique_lock<std::recursive_mutex> l(FImpl->Lock);
      if (FImpl->Refs.empty()) {
        IdleVerbose("=== TIdleThread.Execute(): Suspend");
        FImpl->Wake.wait(l, [this] { return !FImpl->Refs.empty() || Terminated(); });
        continue;
      }
    }
    IdleVerbose("=== TIdleThread.Execute(): Synchronize(IdleProc)");
    Synchronize([this] { IdleProc(); });
  }
  IdleVerbose("<<< TIdleThread.Execute()");
}

int StartProcessID = 0;

int StartProcess(const std::vector<std::string>& CommandLine, const std::string& Directory,
                 const std::string& OutputFile, bool Hidden, TWaitFlag Wait) {
  (void)Hidden;
  if (CommandLine.empty() || CommandLine[0].empty()) return 0;
  TProcess p;
  p.Program = CommandLine[0];
  p.Arguments.assign(CommandLine.begin() + 1, CommandLine.end());
  p.Directory = Directory;
  if (!OutputFile.empty()) {
    p.OutputFile = OutputFile;
    p.AppendOutput = AppendToLogFile;
    AppendToLogFile = false;
  }
  try {
    p.Start();
  } catch (const std::exception&) {
    return 0;
  }
  StartProcessID = p.ProcessId();
  if (Wait == wfTerminated) p.WaitFor(INFINITE);
  return StartProcessID;
}

bool CloseProcess(int Process, int ExitCode, TThreadID ThreadId) {
  (void)ExitCode;
  (void)ThreadId;
  if (!ProcessExists(Process) || !TerminateProcessById(Process, false)) {
    errno = ESRCH;
    return false;
  }
  WaitForProcessExit(Process, INFINITE);
  sched_yield();
  return true;
}

// ---- screen, help, panel dialogs and form lookup -----------------------------
#include "platform/os/Files.h"
#include "platform/rtl/SysUtils.h"

std::vector<std::string> HelpViewer{"xdg-open"};

void ChangeCursor(TCursor Cursor) {
  Screen->SetCursor(Cursor);
  SetCursorPos(GetCursorPos());
}

void HH(const std::string& HelpFile, int /*Context*/) {
  if (HelpFile.empty() || HelpViewer.empty()) return;
  std::filesystem::path file(HelpFile);
  if (file.is_relative() && !FileExists(HelpFile)) {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) file = exe.parent_path() / file;
  }
  if (!FileExists(file.string())) throw EFOpenError("Fichier d'aide introuvable : " + HelpFile);
  std::vector<std::string> args(HelpViewer.begin() + 1, HelpViewer.end());
  args.push_back(file.string());
  Detach(HelpViewer.front(), std::move(args));
}

TForm* CreateDlg(const std::string& Caption, TWinControl* Panel, TFormBorderStyle BorderStyle,
                 TBorderIcons BorderIcons) {
  TForm* form = TForm::CreateNew(nullptr);
  form->SetBorderStyle(BorderStyle);
  form->SetBorderIcons(BorderIcons);
  form->SetCaption(Caption);
  form->SetClientSize(Panel->Width(), Panel->Height());
  form->SetPosition(poScreenCenter);
  form->SetTag(reinterpret_cast<intptr_t>(Panel));
  Panel->SetTag(reinterpret_cast<intptr_t>(Panel->Parent()));
  Panel->SetBounds(0, 0, Panel->Width(), Panel->Height());
  Panel->SetAlign(alClient);
  Panel->SetParent(form);
  Panel->SetVisible(true);
  return form;
}

void FreeDlg(TForm* Form) {
  if (!Form) return;
  if (auto* panel = reinterpret_cast<TWinControl*>(Form->Tag())) {
    panel->SetVisible(false);
    panel->SetParent(reinterpret_cast<TWinControl*>(panel->Tag()));
  }
  delete Form;
}

TForm* FindForm(const std::string& FormName) {
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (SameText(Screen->Forms(i)->Name(), FormName)) return Screen->Forms(i);
  return nullptr;
}

TComponent* FindFormComponent(const std::string& FormName, const std::string& ComponentName) {
  TForm* form = FindForm(FormName);
  return form ? form->FindComponent(ComponentName) : nullptr;
}
