#include "TavVcl/expression/KwXPress.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>

#include "TavVcl/foundation/KwDates.h"
#include "TavVcl/foundation/KwNumbers.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwText.h"
#include "TavVcl/foundation/KwTranslate.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Threads.h"

// ---- value types -----------------------------------------------------------

TKwType FBooleanType = nullptr;
TKwType FExtendedType = nullptr;
TKwType FInt64Type = nullptr;
TKwType FIntegerType = nullptr;
TKwType FStringType = nullptr;
TKwType FVariantType = nullptr;

void CreateStdTypes() {
  if (FBooleanType) return;
  static const TKwTypeInfo types[] = {
      {"Boolean", dtBoolean, nullptr}, {"Extended", dtExtended, nullptr}, {"Int64", dtInt64, nullptr},
      {"Integer", dtInteger, nullptr}, {"String", dtString, nullptr},     {"Variant", dtVariant, nullptr},
  };
  FExtendedType = &types[1];
  FInt64Type = &types[2];
  FIntegerType = &types[3];
  FStringType = &types[4];
  FVariantType = &types[5];
  FBooleanType = &types[0];
}

// ---- tokenizer -----------------------------------------------------------------

namespace {

constexpr char chEof = 26;

bool IsIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsIdentChar(char c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); }
bool IsDecDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDecDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
int HexValue(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

// The character that starts at byte pos of s, for an error message: a whole
// UTF-8 sequence, or the byte alone when it starts none; empty at the end.
// code receives its code point (or the byte).
std::string CharAt(const std::string& s, size_t pos, uint32_t* code = nullptr) {
  if (pos >= s.size() || s[pos] == 0) return std::string();
  const auto lead = static_cast<unsigned char>(s[pos]);
  const size_t len = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  std::string ch = s.substr(pos, len);
  if (!IsValidUtf8(ch)) ch = s.substr(pos, 1);
  if (code) *code = ch.size() > 1 ? static_cast<uint32_t>(Utf8ToU32(ch)[0]) : lead;
  return ch;
}

// A one-byte character code as UTF-8 text (codes 128-255 are Windows-1252).
std::string CharOfCode(unsigned code) {
  const char c = static_cast<char>(code & 0xFF);
  return Win1252ToUtf8(std::string_view(&c, 1));
}

const char* const kRangeError = "l'expression constante dépasse les limites de sous-étendue : '%s'";

struct Keyword {
  const char* Word;
  TKwOperator Kind;
};

const Keyword kKeywords[] = {
    {"PROCEDURE", opProcedure}, {"FUNCTION", opFunction},   {"USES", opReserved},      {"CONST", opReserved},
    {"TYPE", opReserved},       {"VAR", opReserved},        {"PACKED", opReserved},    {"ARRAY", opReserved},
    {"RECORD", opReserved},     {"CLASS", opReserved},      {"SET", opReserved},       {"FILE", opReserved},
    {"INTERFACE", opReserved},  {"BEGIN", opReserved},      {"END", opReserved},       {"CASE", opReserved},
    {"OUT", opReserved},        {"OF", opReserved},         {"OBJECT", opReserved},    {"INDEX", opReserved},
    {"READ", opReserved},       {"WRITE", opReserved},      {"PRIVATE", opReserved},   {"PROTECTED", opReserved},
    {"PUBLIC", opReserved},     {"PUBLISHED", opReserved},  {"CONSTRUCTOR", opReserved}, {"DESTRUCTOR", opReserved},
    {"PROPERTY", opReserved},   {"DEFAULT", opReserved},    {"STORED", opReserved},    {"LOW", opReserved},
    {"HIGH", opReserved},       {"ORD", opReserved},        {"VIRTUAL", opReserved},   {"DYNAMIC", opReserved},
    {"ABSTRACT", opReserved},   {"OVERRIDE", opReserved},   {"REGISTER", opReserved},  {"PASCAL", opReserved},
    {"CDECL", opReserved},      {"STDCALL", opReserved},    {"SAFECALL", opReserved},  {"ASSEMBLER", opReserved},
    {"OVERLOAD", opReserved},   {"NOT", opNot},             {"DIV", opIDiv},           {"MOD", opMod},
    {"AND", opAnd},             {"SHL", opShl},             {"SHR", opShr},            {"AS", opAs},
    {"OR", opOr},               {"XOR", opXor},             {"IS", opIs},              {"IN", opIn},
};

}  // namespace

void TKwTokenList::Add(std::string_view word, TKwOperator kind) { FItems.push_back({std::string(word), kind}); }

void TKwTokenList::Sort() {
  std::sort(FItems.begin(), FItems.end(),
            [](const Item& a, const Item& b) { return CompareText(a.Word, b.Word) < 0; });
}

bool TKwTokenList::Find(std::string_view word, int& index) const {
  int lo = 0;
  int hi = Count() - 1;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    const int c = CompareText(FItems[static_cast<size_t>(mid)].Word, word);
    if (c == 0) {
      index = mid;
      return true;
    }
    if (c < 0)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  index = lo;
  return false;
}

int TKwTokenList::IndexOf(std::string_view word) const {
  int index = -1;
  return Find(word, index) ? index : -1;
}

TAV_DEFINE_COMPONENT(TKwTokenizer, TComponent, m) {}

TKwTokenizer::TKwTokenizer(TComponent* AOwner) : TComponent(AOwner) {
  CreateStdTypes();
  for (const Keyword& k : kKeywords) FKeywords.Add(k.Word, k.Kind);
  FKeywords.Sort();
  FHead = new TTokenItem;
  FHead->Line = 1;
  FHead->EndMarker = true;
  FCurrent = FLast = FHead;
}

TKwTokenizer::~TKwTokenizer() {
  Clear();
  delete FHead;
}

void TKwTokenizer::Clear() {
  FFailedAt = std::string::npos;
  TTokenItem* t = FHead;
  while (t) {
    TTokenItem* next = t->Next;
    delete t;
    t = next;
  }
  FHead = new TTokenItem;
  FHead->Line = 1;
  FHead->EndMarker = true;
  FCurrent = FLast = FHead;
}

void TKwTokenizer::SetText(const std::string& s) {
  FSource = s;
  FFailedAt = std::string::npos;
  FPos = 0;
  FAtEnd = Cur() == 0 || Cur() == chEof;
  FNext = FAtEnd ? FPos : FPos + 1;
  Clear();
  Tokenize();
}

char TKwTokenizer::Cur() const { return FPos < FSource.size() ? FSource[FPos] : '\0'; }

char TKwTokenizer::NextChar() const { return FNext < FSource.size() && FNext != FPos ? FSource[FNext] : '\0'; }

void TKwTokenizer::Advance() {
  if (Cur() == '\r') {
    while (Cur() == '\r') {
      FLast->Line++;
      FPos++;
      if (Cur() == '\n') FPos++;
    }
  } else if (Cur() == '\n') {
    while (Cur() == '\n') {
      FLast->Line++;
      FPos++;
    }
  } else if (Cur() != 0 && Cur() != chEof) {
    FPos++;
  }
  FAtEnd = Cur() == 0 || Cur() == chEof;
  FNext = FAtEnd ? FPos : FPos + 1;
}

void TKwTokenizer::Take() {
  FCurrent->Text += Cur();
  Advance();
}

TTokenItem* TKwTokenizer::Last() const { return FLast; }

TTokenItem* TKwTokenizer::NewToken() {
  auto* t = new TTokenItem;
  t->Previous = FLast;
  t->Line = FLast->Line;
  t->Offset = FPos;
  FLast->Next = t;
  FLast = t;
  FCurrent = t;
  return t;
}

void TKwTokenizer::Error(const std::string& msg) const {
  int32_t line = 0, column = 0;
  if (FReading) FFailedAt = FPos;
  const size_t at = FFailedAt != std::string::npos ? FFailedAt : FCurrent ? FCurrent->Offset : FPos;
  PositionOf(at, line, column);
  throw EKwXPressError(msg, line, column);
}

void TKwTokenizer::PositionOf(size_t Offset, int32_t& Line, int32_t& Column) const {
  Line = 1;
  Column = 1;
  const size_t end = std::min(Offset, FSource.size());
  for (size_t i = 0; i < end; ++i) {
    const char c = FSource[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < end && FSource[i + 1] == '\n') ++i;
      ++Line;
      Column = 1;
    } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
      ++Column;  // a character starts here (UTF-8 continuation bytes do not)
    }
  }
}

void TKwTokenizer::Error(std::string_view fmt, std::initializer_list<TVarRec> args) const {
  Error(Format(fmt, args));
}

void TKwTokenizer::Tokenize() {
  struct TReading {
    bool& Flag;
    explicit TReading(bool& F) : Flag(F) { Flag = true; }
    ~TReading() { Flag = false; }
  } reading(FReading);
  for (;;) {
    while (Cur() == '\t' || Cur() == '\n' || Cur() == '\r' || Cur() == ' ') Advance();
    if (FAtEnd) {
      TTokenItem* t = NewToken();
      t->Kind = opUndef;
      t->EndMarker = true;
      Rewind();
      return;
    }
    const char c = Cur();
    if (c == '{') {
      while (Cur() != '}') {
        if (FAtEnd) Error("%s attendu(e)", {"'}'"});
        Advance();
      }
      Advance();
    } else if (c == '(' && NextChar() == '*') {
      Advance();
      for (;;) {
        if (Cur() == '*' && NextChar() == ')') break;
        if (FAtEnd) Error("%s attendu(e)", {"'*)'"});
        Advance();
      }
      Advance();
      Advance();
    } else if (c == '/' && NextChar() == '/') {
      while (Cur() != 0 && Cur() != '\n' && Cur() != '\r' && Cur() != chEof) Advance();
    } else {
      NewToken();
      if (IsIdentStart(c))
        ReadIdent();
      else if (c == '$')
        ReadHex();
      else if (IsDecDigit(c))
        ReadNumber();
      else if (c == '\'' || c == '#')
        ReadString();
      else
        ReadSymbol();
    }
  }
}

void TKwTokenizer::ReadIdent() {
  while (IsIdentChar(Cur())) Take();
  TTokenItem* t = FCurrent;
  const std::string upper = UpperCase(t->Text);
  int index = -1;
  t->Kind = FKeywords.Find(upper, index) ? FKeywords.Kind(index) : opIdent;
  if (t->Kind != opIdent) return;
  if (upper == "TRUE" || upper == "FALSE") {
    t->Kind = opImmediat;
    t->Value.Type = FBooleanType;
    t->Value.VBoolean = upper == "TRUE";
  } else if (upper == "NULL") {
    t->Kind = opImmediat;
    t->Value.Type = FVariantType;
    t->Value.VVariant = Null();
  }
}

namespace {
// Sets the literal to an integer value: Integer when it fits 32 bits.
void SetIntegerValue(TTokenValue& v, int64_t value) {
  v.VInt64 = value;
  if (value >= INT32_MIN && value <= INT32_MAX) {
    v.Type = FIntegerType;
    v.VInteger = static_cast<int32_t>(value);
  } else {
    v.Type = FInt64Type;
  }
}
}  // namespace

void TKwTokenizer::ReadHex() {
  TTokenItem* t = FCurrent;
  t->Kind = opImmediat;
  Take();
  if (!IsHexDigit(Cur())) Error("caractère hexadécimal attendu mais %s trouvé", {CharAt(FSource, FPos)});
  while (IsHexDigit(Cur())) Take();
  uint64_t value = 0;
  for (size_t i = 1; i < t->Text.size(); i++) {
    if (value >> 60) Error(kRangeError, {t->Text});
    value = (value << 4) | static_cast<uint64_t>(HexValue(t->Text[i]));
  }
  SetIntegerValue(t->Value, static_cast<int64_t>(value));
}

void TKwTokenizer::ReadNumber() {
  TTokenItem* t = FCurrent;
  t->Kind = opImmediat;
  bool integral = true;
  while (IsDecDigit(Cur())) Take();
  if (Cur() == '.' && NextChar() != '.') {
    integral = false;
    Take();
    if (!IsDecDigit(Cur())) Error("erreur de syntaxe dans le nombre réel");
    while (IsDecDigit(Cur())) Take();
  }
  if (Cur() == 'E' || Cur() == 'e') {
    integral = false;
    Take();
    if (Cur() == '+' || Cur() == '-') Take();
    if (!IsDecDigit(Cur())) Error("erreur de syntaxe dans le nombre réel");
    while (IsDecDigit(Cur())) Take();
  }
  // The text is already checked to be a plain number: convert it exactly,
  // exponent letter in either case, and refuse what does not fit.
  long double value = 0;
  if (!TryStrToFloat(t->Text, value) || !std::isfinite(value)) Error(kRangeError, {t->Text});
  t->Value.Type = FExtendedType;
  t->Value.VExtended = value;
  if (integral && value >= -9223372036854775808.0L && value < 9223372036854775808.0L) {
    const auto i = static_cast<int64_t>(value);
    if (static_cast<long double>(i) == value) SetIntegerValue(t->Value, i);
  }
}

void TKwTokenizer::ReadString() {
  TTokenItem* t = FCurrent;
  t->Kind = opImmediat;
  t->Value.Type = FStringType;
  while (Cur() == '\'' || Cur() == '#') {
    if (Cur() == '\'') {
      Advance();
      for (;;) {
        const char c = Cur();
        if (c == '\'') {
          Advance();
          if (Cur() != '\'') break;
          Take();
        } else if (c == 0 || c == '\n' || c == '\r' || c == chEof) {
          Error("la constante chaîne dépasse la ligne");
        } else {
          Take();
        }
      }
    } else {
      Advance();
      std::string digits;
      const bool hex = Cur() == '$';
      if (hex) {
        digits += '$';
        Advance();
      }
      if (hex ? !IsHexDigit(Cur()) : !IsDecDigit(Cur()))
        Error(hex ? "caractère hexadécimal attendu mais %s trouvé" : "caractère décimal attendu mais %s trouvé",
              {CharAt(FSource, FPos)});
      while (hex ? IsHexDigit(Cur()) : IsDecDigit(Cur())) {
        digits += Cur();
        Advance();
      }
      int64_t code = 0;
      for (size_t i = hex ? 1 : 0; i < digits.size(); i++) {
        code = hex ? code * 16 + HexValue(digits[i]) : code * 10 + (digits[i] - '0');
        if (code > (hex ? int64_t{UINT32_MAX} : int64_t{INT32_MAX})) Error(kRangeError, {digits});
      }
      t->Text += CharOfCode(static_cast<unsigned>(code));
    }
  }
  t->Value.VString = t->Text;
}

void TKwTokenizer::ReadSymbol() {
  TTokenItem* t = FCurrent;
  const char c = Cur();
  const char n = NextChar();
  switch (c) {
    case '+': t->Kind = opAdd; Take(); return;
    case '-': t->Kind = opSub; Take(); return;
    case '*': t->Kind = opMul; Take(); return;
    case '/': t->Kind = opRDiv; Take(); return;
    case '<':
      Take();
      if (n == '=') {
        t->Kind = opLte;
        Take();
      } else if (n == '>') {
        t->Kind = opUnequal;
        Take();
      } else {
        t->Kind = opLt;
      }
      return;
    case '>':
      Take();
      if (n == '=') {
        t->Kind = opGte;
        Take();
      } else {
        t->Kind = opGt;
      }
      return;
    case '=': t->Kind = opEqual; Take(); return;
    case '@': t->Kind = opAddress; Take(); return;
    case '(': case ')': case ',': case ';': case '[': case ']': case '^':
      t->Kind = opSymbol;
      Take();
      return;
    case '.': case ':':
      t->Kind = opSymbol;
      Take();
      if ((c == '.' && n == '.') || (c == ':' && n == '=')) Take();
      return;
    default:
      break;
  }
  uint32_t code = 0;
  const std::string ch = CharAt(FSource, FPos, &code);
  Error("caractère incorrecte : '%s' (%s)", {ch, "$" + IntToHex(code, 2)});
}

void TKwTokenizer::Rewind() {
  FCurrent = FHead;
  NextToken();
}

void TKwTokenizer::NextToken() {
  if (FCurrent->Next) FCurrent = FCurrent->Next;
}

void TKwTokenizer::PreviousToken() {
  if (FCurrent != FHead && FCurrent->Previous) FCurrent = FCurrent->Previous;
}

// ---- code buffer ------------------------------------------------------------------

namespace {
// Zero bytes kept after the capacity, so that reading the operand of a last
// instruction never leaves the allocation.
constexpr int kCodeGuard = 16;
}  // namespace

TCode::~TCode() { std::free(FBuffer); }

void TCode::Reallocate(int capacity) {
  auto* buffer = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(capacity) + kCodeGuard, 1));
  if (!buffer) throw EOutOfResources("TCode: mémoire insuffisante");
  if (FBuffer) std::memcpy(buffer, FBuffer, static_cast<size_t>(std::min(FCapacity, capacity)));
  std::free(FBuffer);
  FBuffer = buffer;
  FCapacity = capacity;
}

void TCode::Clear() {
  if (FCapacity != 128 || !FBuffer) {
    FPosition = 0;
    Reallocate(128);
  }
  FPosition = 0;
  FBuffer[0] = 0;
}

void TCode::CheckSize(int n) {
  if (n < 0) return;
  if (!FBuffer) Clear();
  if (static_cast<int64_t>(FPosition) + n > FCapacity) Reallocate(FCapacity + (n / 512 + 1) * 512);
}

void TCode::Write(const void* data, int n) {
  CheckSize(n);
  std::memcpy(FBuffer + FPosition, data, static_cast<size_t>(n));
  FPosition += n;
}

// ---- virtual machine ----------------------------------------------------------------

namespace {

// Variant operations as the machine uses them.
unsigned VType(const Variant& v) { return v.VarType(); }
double VToDouble(const Variant& v) { return v.AsDouble(); }
int32_t VToInt(const Variant& v) { return v.AsInteger(); }
bool VToBool(const Variant& v) { return v.AsBoolean(); }
std::string VToStr(const Variant& v) { return v.AsString(); }
Variant VCurrency(int64_t v) { return Variant::FromCurrencyScaled(v * 10000); }
Variant VByte(uint8_t v) { return Variant(static_cast<unsigned char>(v)); }
Variant VWord(uint16_t v) { return Variant(static_cast<unsigned short>(v)); }
Variant VDate(double v) { return Variant::FromDate(v); }
bool VIsEmptyText(const Variant& v) {
  static const Variant empty{std::string()};
  return v == empty;
}

// The 16-byte record of a variant literal in code: the type code in the
// first two bytes, the value from byte 8 (Booleans as -1 or 0).
bool VariantToRecord(const Variant& v, uint8_t* record) {
  std::memset(record, 0, 16);
  const TVarType t = v.VarType();
  switch (t) {
    case varEmpty: case varNull: break;
    case varBoolean: {
      const int16_t b = v.IntRef() ? -1 : 0;
      std::memcpy(record + 8, &b, 2);
      break;
    }
    case varSmallint: case varInteger: case varCurrency: case varShortInt: case varByte: case varWord:
    case varLongWord: case varInt64: case varUInt64: {
      const int64_t i = v.IntRef();
      std::memcpy(record + 8, &i, 8);
      break;
    }
    case varSingle: case varDouble: case varDate: {
      const double d = v.DoubleRef();
      std::memcpy(record + 8, &d, 8);
      break;
    }
    default: return false;
  }
  std::memcpy(record, &t, 2);
  return true;
}

bool VariantFromRecord(const uint8_t* record, Variant& v) {
  TVarType t;
  int64_t i;
  double d;
  std::memcpy(&t, record, 2);
  std::memcpy(&i, record + 8, 8);
  std::memcpy(&d, record + 8, 8);
  switch (t) {
    case varEmpty: v = Variant(); break;
    case varNull: v = Null(); break;
    case varBoolean: v = Variant(static_cast<int16_t>(i) != 0); break;
    case varSmallint: v = Variant(static_cast<short>(i)); break;
    case varInteger: v = Variant(static_cast<int>(i)); break;
    case varShortInt: v = Variant(static_cast<signed char>(i)); break;
    case varByte: v = Variant(static_cast<unsigned char>(i)); break;
    case varWord: v = Variant(static_cast<unsigned short>(i)); break;
    case varLongWord: v = Variant(static_cast<unsigned>(i)); break;
    case varInt64: v = Variant(static_cast<long long>(i)); break;
    case varUInt64: v = Variant(static_cast<unsigned long long>(i)); break;
    case varCurrency: v = Variant::FromCurrencyScaled(i); break;
    case varSingle: v = Variant(static_cast<float>(d)); break;
    case varDouble: v = Variant(d); break;
    case varDate: v = Variant::FromDate(d); break;
    default: return false;
  }
  return true;
}

template <typename T>
T ReadAt(const uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// An 80-bit extended value of the code as a double, rounded to nearest even.
// Normal values are converted on their bits (no round trip through the
// floating-point stack); zeros, values that become subnormal or overflow,
// and special values take the platform's conversion.
double ReadExtended(const uint8_t* p) {
  const auto m = ReadAt<uint64_t>(p);
  const auto se = ReadAt<uint16_t>(p + 8);
  const int e = se & 0x7FFF;
  int de = e - 16383 + 1023;
  if ((m >> 63) && de > 0 && de < 0x7FF) {
    uint64_t mant = (m >> 11) & ((uint64_t{1} << 52) - 1);
    const uint64_t rest = m & 0x7FF;
    if (rest > 0x400 || (rest == 0x400 && (mant & 1))) {
      if (++mant == (uint64_t{1} << 52)) {
        mant = 0;
        de++;
      }
    }
    if (de < 0x7FF) {
      const uint64_t bits = (static_cast<uint64_t>(se >> 15) << 63) | (static_cast<uint64_t>(de) << 52) | mant;
      double d;
      std::memcpy(&d, &bits, 8);
      return d;
    }
  }
  long double x = 0;
  std::memcpy(&x, p, 10);
  return static_cast<double>(x);
}

const char* const kErrDiv = "#ERRDIV#";

// Both operands of a binary operator are brought to a common kind first.
void CoerceOperands(Variant& a, Variant& b) {
  const unsigned ta = VType(a);
  const unsigned tb = VType(b);
  if (ta == tb) return;
  if ((ta & 0xFF & 0x17) != 0) {
    if ((tb & 0xFF & 7) != 0)
      a = Variant(VToDouble(a));
    else if (VIsEmptyText(b))
      b = Variant(int32_t{0});
  } else if ((tb & 0xFF & 0x17) != 0) {
    if (VIsEmptyText(a)) a = Variant(int32_t{0});
  } else if (ta == varString) {
    b = Variant(VToStr(b));
  } else if (tb == varString) {
    a = Variant(VToStr(a));
  }
}

Variant GenericBinary(TKwOperator op, const Variant& a, const Variant& b) {
  switch (op) {
    case opMul: return a * b;
    case opRDiv: return a / b;
    case opIDiv: return VarIntDiv(a, b);
    case opMod: return a % b;
    case opAnd: return a & b;
    case opShl: return a << b;
    case opShr: return a >> b;
    case opAdd: return a + b;
    case opSub: return a - b;
    case opOr: return a | b;
    case opXor: return a ^ b;
    case opLt: return Variant(a < b);
    case opGte: return Variant(a >= b);
    case opEqual: return Variant(a == b);
    case opUnequal: return Variant(a != b);
    case opLte: return Variant(a <= b);
    case opGt: return Variant(a > b);
    default: return Variant();
  }
}

}  // namespace

TAV_DEFINE_COMPONENT(TKwVm, TComponent, m) {}

TKwVm::TKwVm(TComponent* AOwner) : TComponent(AOwner), FStack(StackSize) { FCode.Clear(); }

TKwVm::~TKwVm() = default;

void TKwVm::AssignCode(const void* buffer, int size) {
  FCode.Clear();
  FCode.CheckSize(size);
  if (size > 0) std::memcpy(FCode.Start(), buffer, static_cast<size_t>(size));
}

void TKwVm::Execute() {
  FArgs.clear();
  FSP = -1;
  InternalExecute(0);
}

void TKwVm::Execute(const std::vector<Variant>& args) {
  FArgs = args;
  FSP = -1;
  InternalExecute(0);
}

void TKwVm::Overflow() const { throw EKwXPressError("dépassement de la pile de la machine virtuelle"); }

void TKwVm::Push(const Variant& v) {
  if (FSP + 1 >= StackSize) Overflow();
  FStack[static_cast<size_t>(++FSP)] = v;
}

void TKwVm::Push(Variant&& v) {
  if (FSP + 1 >= StackSize) Overflow();
  FStack[static_cast<size_t>(++FSP)] = std::move(v);
}

Variant TKwVm::Pop() {
  if (FSP < 0) throw EKwXPressError("pile de la machine virtuelle vide");
  return std::move(FStack[static_cast<size_t>(FSP--)]);
}

void TKwVm::CodeError() const { throw EKwXPressError("erreur interne: TKwVm.Execute"); }

Variant& TKwVm::IndexToVar(int32_t offset) {
  if (offset < 0 || offset + 4 > FCode.Capacity()) CodeError();
  const auto index = ReadAt<uint32_t>(FCode.Start() + offset);
  if (index >= FVars.size()) CodeError();
  return FVars[index];
}

void TKwVm::Binary(TKwOperator op) {
  if (FSP < 1) throw EKwXPressError("pile de la machine virtuelle vide");
  Variant& a = FStack[static_cast<size_t>(FSP - 1)];
  Variant& b = FStack[static_cast<size_t>(FSP)];
  FSP--;
  CoerceOperands(a, b);
  a = GenericBinary(op, a, b);
}

void TKwVm::Divide(TKwOperator op) {
  if (FSP < 1) throw EKwXPressError("pile de la machine virtuelle vide");
  Variant& a = FStack[static_cast<size_t>(FSP - 1)];
  Variant& b = FStack[static_cast<size_t>(FSP)];
  FSP--;
  CoerceOperands(a, b);
  const auto failed = [&](bool zeroDivisor) {
    if (DivZeroText)
      a = Variant(std::string(kErrDiv));
    else if (op == opRDiv || zeroDivisor)
      a = VCurrency(0);
    else
      a = VByte(0);
  };
  try {
    if (b == Variant(0)) {
      failed(true);
      return;
    }
    a = op == opRDiv ? a / b : VarIntDiv(a, b);
  } catch (const EMathError&) {
    failed(false);
  } catch (const EIntError&) {
    failed(false);
  } catch (const EVariantOverflowError&) {
    failed(false);
  } catch (const EVariantError&) {
    // An operand that is no number: the error text like any failed
    // division, but never a 0 that would pass for a result.
    if (!DivZeroText) throw;
    failed(false);
  }
}

// opInitVar: lays out the variables of the slots that follow, runs the
// rest of the code with them, then frees them.
void TKwVm::InitVars(int ip) {
  const uint8_t* code = FCode.Start();
  const int end = FCode.Capacity();
  const auto n = ReadAt<int32_t>(code + ip);
  ip += 4;
  if (n < 0 || ip + 4 * static_cast<int64_t>(n) > end) CodeError();
  // Slots keep what they held before, so that a nested run of the same
  // code finds its caller's variables again afterwards.
  const size_t base = FVars.size();
  std::vector<uint32_t> saved(static_cast<size_t>(n));
  for (int i = 0; i < n; i++) {
    uint8_t* slot = FCode.Start() + ip + 4 * i;
    saved[static_cast<size_t>(i)] = ReadAt<uint32_t>(slot);
    FVars.push_back(static_cast<size_t>(i) < FArgs.size() ? FArgs[static_cast<size_t>(i)] : Variant());
    const auto index = static_cast<uint32_t>(base + static_cast<size_t>(i));
    std::memcpy(slot, &index, 4);
  }
  const auto restore = [&] {
    FVars.resize(base);
    for (int i = 0; i < n; i++) std::memcpy(FCode.Start() + ip + 4 * i, &saved[static_cast<size_t>(i)], 4);
  };
  try {
    InternalExecute(ip + 4 * n);
  } catch (...) {
    restore();
    throw;
  }
  restore();
}

namespace {
// Built-ins of one number with a double result, shared by the fast path of
// the machine and by CallBuiltIn; nullptr for the others.
using TMathFunc = double (*)(double);
TMathFunc MathFunc(uint8_t fn) {
  switch (fn) {
    case bfAbs: return [](double x) { return std::fabs(x); };
    case bfSin: return [](double x) { return std::sin(x); };
    case bfCos: return [](double x) { return std::cos(x); };
    case bfTan: return [](double x) { return std::tan(x); };
    case bfArcSin: return [](double x) { return std::asin(x); };
    case bfArcCos: return [](double x) { return std::acos(x); };
    case bfArcTan: return [](double x) { return std::atan(x); };
    case bfSqr: return [](double x) { return x * x; };
    case bfSqrt: return [](double x) { return std::sqrt(x); };
    default: return nullptr;
  }
}

// The variable the slot named by the operand at that offset holds, or
// nullptr where IndexToVar would raise.
inline Variant* VarAt(Variant* vars, size_t count, const uint8_t* code, int end, int operand) {
  const auto slot = ReadAt<int32_t>(code + operand);
  if (slot < 0 || slot > end - 4) return nullptr;
  const auto index = ReadAt<uint32_t>(code + slot);
  return index < count ? &vars[index] : nullptr;
}

// The comparison of a fused test (opLt to opGt).
template <typename T>
inline bool Compared(uint8_t op, T x, T k) noexcept {
  switch (op) {
    case opLt: return x < k;
    case opGte: return x >= k;
    case opEqual: return x == k;
    case opUnequal: return x != k;
    case opLte: return x <= k;
    default: return x > k;
  }
}

// Replaces a stack entry by a plain value without the generic assignment.
template <typename T>
inline void SetEntry(Variant& entry, T value) noexcept {
  entry.~Variant();
  new (&entry) Variant(value);
}
}  // namespace

// Threaded dispatch: every handler ends with its own jump to the next one.
#define TAV_NEXT()                                 \
  do {                                             \
    if (ip < 0 || ip >= end) goto lStop;           \
    op = static_cast<TKwOperator>(code[ip++]);     \
    if (op > opIn) goto lStop;                     \
    goto* kOps[op];                                \
  } while (0)

// The variable whose slot the operand at ip names (IndexToVar in the loop);
// valid until the next call out of the loop.
#define TAV_VAR(ref)                                                          \
  const int32_t ref##Slot = ReadAt<int32_t>(code + ip);                       \
  if (ref##Slot < 0 || ref##Slot > end - 4) CodeError();                      \
  const auto ref##Index = ReadAt<uint32_t>(code + ref##Slot);                 \
  if (ref##Index >= varCount) CodeError();                                     \
  Variant& ref = vars[ref##Index]

#define TAV_PUSH(value)                  \
  do {                                   \
    if (sp + 1 >= StackSize) Overflow(); \
    SetEntry(stack[++sp], value);        \
  } while (0)

// The stack pointer lives in a local while handlers run; calls out of the
// loop see and update the member.
// The variables too: a call may run code that lays out variables of its
// own, which moves them.
#define TAV_CALL(call)          \
  do {                          \
    FSP = sp;                   \
    call;                       \
    sp = FSP;                   \
    vars = FVars.data();        \
    varCount = FVars.size();    \
  } while (0)

// Two 32-bit integers (a 64-bit result when it leaves 32 bits), two 64-bit
// integers, or a mixture of 32-bit integers and doubles (which the coercion
// makes double arithmetic) are computed here; anything else, a 64-bit
// overflow or a double result that is not finite takes the generic path.
#define TAV_ARITH(label, builtin, dblop)                                                        \
  label : {                                                                                     \
    if (sp >= 1) {                                                                              \
      Variant& a = stack[sp - 1];                                                               \
      const Variant& b = stack[sp];                                                             \
      const unsigned ta = a.VarType(), tb = b.VarType();                                        \
      if (ta == varInteger && tb == varInteger) {                                               \
        int32_t r;                                                                              \
        if (!builtin(static_cast<int32_t>(a.IntRef()), static_cast<int32_t>(b.IntRef()), &r)) { \
          sp--;                                                                                 \
          SetEntry(a, r);                                                                       \
          TAV_NEXT();                                                                           \
        }                                                                                       \
        /* Out of 32 bits: the 64-bit integer the variant operators give. */                   \
        int64_t w;                                                                              \
        builtin(a.IntRef(), b.IntRef(), &w);                                                    \
        sp--;                                                                                   \
        SetEntry(a, w);                                                                         \
        TAV_NEXT();                                                                             \
      } else if (ta == varInt64 && tb == varInt64) {                                           \
        int64_t w;                                                                              \
        if (!builtin(a.IntRef(), b.IntRef(), &w)) {                                             \
          sp--;                                                                                 \
          SetEntry(a, w);                                                                       \
          TAV_NEXT();                                                                           \
        }                                                                                       \
      } else if ((ta == varDouble || ta == varInteger) && (tb == varDouble || tb == varInteger)) { \
        const double x = ta == varDouble ? a.DoubleRef() : static_cast<double>(a.IntRef());    \
        const double y = tb == varDouble ? b.DoubleRef() : static_cast<double>(b.IntRef());    \
        const double r = x dblop y;                                                             \
        if (std::isfinite(r)) {                                                                 \
          sp--;                                                                                 \
          SetEntry(a, r);                                                                       \
          TAV_NEXT();                                                                           \
        }                                                                                       \
      }                                                                                         \
    }                                                                                           \
    TAV_CALL(Binary(op));                                                                       \
    TAV_NEXT();                                                                                 \
  }

#define TAV_COMPARE(label, cmp)                                                                 \
  label : {                                                                                     \
    if (sp >= 1) {                                                                              \
      Variant& a = stack[sp - 1];                                                               \
      const Variant& b = stack[sp];                                                             \
      const unsigned ta = a.VarType(), tb = b.VarType();                                        \
      if ((ta == varDouble || ta == varInteger) && (tb == varDouble || tb == varInteger)) {     \
        bool r;                                                                                 \
        if (ta == varInteger && tb == varInteger)                                               \
          r = a.IntRef() cmp b.IntRef();                                                        \
        else                                                                                    \
          r = (ta == varDouble ? a.DoubleRef() : static_cast<double>(a.IntRef()))               \
              cmp(tb == varDouble ? b.DoubleRef() : static_cast<double>(b.IntRef()));           \
        sp--;                                                                                   \
        SetEntry(a, r);                                                                         \
        TAV_NEXT();                                                                             \
      }                                                                                         \
    }                                                                                           \
    TAV_CALL(Binary(op));                                                                       \
    TAV_NEXT();                                                                                 \
  }

void TKwVm::InternalExecute(int ip) {
  static const void* const kOps[opIn + 1] = {
      &&lUndef,  &&lStop,   &&lImm,     &&lLoadVar, &&lAssign, &&lInitVar, &&lIncFor, &&lJump,
      &&lJumpF,  &&lPop,    &&lExtFunc, &&lFunction, &&lStop,  &&lStop,    &&lStop,   &&lNeg,
      &&lNot,    &&lStop,   &&lMul,     &&lRDiv,    &&lIDiv,    &&lBinary,  &&lBinary, &&lBinary,
      &&lBinary, &&lStop,   &&lAdd,     &&lSub,     &&lBinary, &&lBinary,  &&lLt,     &&lGte,
      &&lEqual,  &&lUnequal, &&lLte,    &&lGt,      &&lStop,   &&lStop,
  };
  const uint8_t* code = FCode.Start();
  const int end = FCode.Capacity();
  Variant* const stack = FStack.data();
  // The variables of the running blocks, read again after each call out.
  Variant* vars = FVars.data();
  size_t varCount = FVars.size();
  int sp = FSP;
  TKwOperator op = opUndef;
  TAV_NEXT();

lUndef:
lStop:
  FSP = sp;
  return;

lImm : {
  const char letter = static_cast<char>(code[ip++]);
  switch (letter) {
    case 'I': TAV_PUSH(ReadAt<int32_t>(code + ip)); ip += 4; break;
    case 'E': TAV_PUSH(ReadExtended(code + ip)); ip += 10; break;
    case 'S': {
      if (ip > end - 4) CodeError();
      const auto len = ReadAt<int32_t>(code + ip);
      if (len < 0 || len > end - ip - 4) CodeError();
      TAV_CALL(Push(Variant(std::string(reinterpret_cast<const char*>(code + ip + 4), static_cast<size_t>(len)))));
      ip += 4 + len;
      break;
    }
    case 'B': TAV_PUSH(code[ip] != 0); ip += 1; break;
    case 'G': TAV_PUSH(static_cast<long long>(ReadAt<int64_t>(code + ip))); ip += 8; break;
    case 'V': {
      Variant v;
      if (!VariantFromRecord(code + ip, v)) CodeError();
      TAV_CALL(Push(std::move(v)));
      ip += 16;
      break;
    }
    default: CodeError();
  }
  TAV_NEXT();
}

lLoadVar : {
  TAV_VAR(v);
  // Two sequences of loops run at once when they cannot fail: "X <cmp> k"
  // with its conditional jump, and "C := A <op> B" (B a variable or an
  // integer literal). Their effect is the one of their instructions run one
  // by one (their operands pushed and popped again).
  if (sp + 2 < StackSize) {
    const int after = ip + 4;
    const TVarType ta = v.VarType();
    if (ta == varInteger && after + 12 <= end && code[after] == opImmediat && code[after + 1] == 'I' &&
        code[after + 6] >= opLt && code[after + 6] <= opGt && code[after + 7] == opJumpF) {
      const int64_t x = v.IntRef();
      const int64_t k = ReadAt<int32_t>(code + after + 2);
      const bool r = Compared(code[after + 6], x, k);
      ip = r ? after + 12 : ReadAt<int32_t>(code + after + 8);
      TAV_NEXT();
    }
    const Variant* b = nullptr;  // nullptr with the literal
    bool operand = false;
    int32_t literal = 0;
    int opAt = 0;
    if (after + 5 <= end && code[after] == opLoadVar) {
      b = VarAt(vars, varCount, code, end, after + 1);
      operand = b != nullptr;
      opAt = after + 5;
      // "X <cmp> Y" with its conditional jump, Y a variable (a bound held in
      // one): 32-bit integers or doubles, compared as doubles (exact for
      // 32-bit integers).
      if (b && code[opAt] >= opLt && code[opAt] <= opGt && opAt + 6 <= end && code[opAt + 1] == opJumpF) {
        const TVarType tb = b->VarType();
        if ((ta == varInteger || ta == varDouble) && (tb == varInteger || tb == varDouble)) {
          const double x = ta == varDouble ? v.DoubleRef() : static_cast<double>(v.IntRef());
          const double k = tb == varDouble ? b->DoubleRef() : static_cast<double>(b->IntRef());
          const bool r = Compared(code[opAt], x, k);
          ip = r ? opAt + 6 : ReadAt<int32_t>(code + opAt + 2);
          TAV_NEXT();
        }
      }
    } else if (after + 6 <= end && code[after] == opImmediat && code[after + 1] == 'I') {
      literal = ReadAt<int32_t>(code + after + 2);
      operand = true;
      opAt = after + 6;
    }
    if (operand && opAt + 6 <= end && code[opAt + 1] == opAssign &&
        (code[opAt] == opAdd || code[opAt] == opSub || code[opAt] == opMul)) {
      if (Variant* c = VarAt(vars, varCount, code, end, opAt + 2)) {
        const auto o = static_cast<TKwOperator>(code[opAt]);
        const TVarType tb = b ? b->VarType() : static_cast<TVarType>(varInteger);
        const int64_t x = v.IntRef(), y = b ? b->IntRef() : literal;
        int64_t w = 0;
        if (ta == varInteger && tb == varInteger) {
          // Two 32-bit integers: a 64-bit result when it leaves 32 bits.
          w = o == opAdd ? x + y : o == opSub ? x - y : x * y;
          if (w >= INT32_MIN && w <= INT32_MAX)
            SetEntry(*c, static_cast<int32_t>(w));
          else
            SetEntry(*c, w);
          ip = opAt + 6;
          TAV_NEXT();
        }
        if (ta == varInt64 && tb == varInt64 &&
            !(o == opAdd   ? __builtin_add_overflow(x, y, &w)
              : o == opSub ? __builtin_sub_overflow(x, y, &w)
                           : __builtin_mul_overflow(x, y, &w))) {
          SetEntry(*c, w);
          ip = opAt + 6;
          TAV_NEXT();
        }
        if ((ta == varDouble || ta == varInteger) && (tb == varDouble || tb == varInteger) &&
            (ta == varDouble || tb == varDouble)) {
          const double dx = ta == varDouble ? v.DoubleRef() : static_cast<double>(x);
          const double dy = tb == varDouble ? b->DoubleRef() : static_cast<double>(y);
          const double r = o == opAdd ? dx + dy : o == opSub ? dx - dy : dx * dy;
          if (std::isfinite(r)) {
            SetEntry(*c, r);
            ip = opAt + 6;
            TAV_NEXT();
          }
        }
      }
    }
  }
  if (sp + 1 >= StackSize) Overflow();
  Variant& top = stack[++sp];
  switch (v.VarType()) {
    case varInteger: SetEntry(top, static_cast<int32_t>(v.IntRef())); break;
    case varInt64: SetEntry(top, static_cast<long long>(v.IntRef())); break;
    case varDouble: SetEntry(top, v.DoubleRef()); break;
    default: top = v;
  }
  ip += 4;
  TAV_NEXT();
}

lAssign : {
  if (sp < 0) throw EKwXPressError("pile de la machine virtuelle vide");
  TAV_VAR(v);
  Variant& top = stack[sp--];
  switch (top.VarType()) {
    case varInteger: SetEntry(v, static_cast<int32_t>(top.IntRef())); break;
    case varInt64: SetEntry(v, static_cast<long long>(top.IntRef())); break;
    case varDouble: SetEntry(v, top.DoubleRef()); break;
    default: v = std::move(top);
  }
  ip += 4;
  TAV_NEXT();
}

lInitVar:
  FSP = sp;
  InitVars(ip);
  return;

lIncFor : {
  TAV_VAR(v);
  const bool up = code[ip + 4] != 0;
  if (v.VarType() == varInteger && v.IntRef() != (up ? INT32_MAX : INT32_MIN))
    SetEntry(v, static_cast<int32_t>(v.IntRef() + (up ? 1 : -1)));
  else
    v = up ? v + VByte(1) : v - VByte(1);
  ip += 5;
  // The jump back to the loop's test that follows, at once.
  if (ip + 5 <= end && code[ip] == opJump) ip = ReadAt<int32_t>(code + ip + 1);
  TAV_NEXT();
}

lJump:
  ip = ReadAt<int32_t>(code + ip);
  TAV_NEXT();

lJumpF : {
  if (sp >= 0 && stack[sp].VarType() == varBoolean) {
    ip = stack[sp--].IntRef() == 0 ? ReadAt<int32_t>(code + ip) : ip + 4;
    TAV_NEXT();
  }
  Variant cond;
  TAV_CALL(cond = Pop());
  if (VToBool(VarNot(cond)))
    ip = ReadAt<int32_t>(code + ip);
  else
    ip += 4;
  TAV_NEXT();
}

lPop:
  TAV_CALL(Pop());
  TAV_NEXT();

lExtFunc : {
  const auto id = ReadAt<int32_t>(code + ip);
  ip += 4;
  if (!OnExternalFunc) throw EKwXPressError(Format("fonction externe non définie : %d", {id}));
  TAV_CALL(OnExternalFunc(this, *this, id));
  TAV_NEXT();
}

lFunction : {
  const uint8_t fn = code[ip++];
  if (fn == bfExternal) {
    FSP = sp;
    return;
  }
  if (fn == bfIif && sp >= 2 && stack[sp - 2].VarType() == varBoolean) {
    Variant& r = stack[sp - 2];
    r = std::move(stack[r.IntRef() != 0 ? sp - 1 : sp]);
    sp -= 2;
    TAV_NEXT();
  }
  if (const TMathFunc f = MathFunc(fn); f && sp >= 0) {
    Variant& v = stack[sp];
    const TVarType t = v.VarType();
    if (t == varDouble || t == varInteger) {
      const double r = f(t == varDouble ? v.DoubleRef() : static_cast<double>(v.IntRef()));
      if (std::isfinite(r)) {
        SetEntry(v, r);
        TAV_NEXT();
      }
    }
  }
  TAV_CALL(CallBuiltIn(fn));
  TAV_NEXT();
}

lNeg:
lNot : {
  if (sp < 0) throw EKwXPressError("pile de la machine virtuelle vide");
  Variant& v = stack[sp];
  if (op == opNeg && v.VarType() == varDouble)
    SetEntry(v, -v.DoubleRef());
  else if (op == opNeg && v.VarType() == varInteger && v.IntRef() != INT32_MIN)
    SetEntry(v, static_cast<int32_t>(-v.IntRef()));
  else
    v = op == opNeg ? -v : VarNot(v);
  TAV_NEXT();
}

lRDiv:
  if (sp >= 1) {
    Variant& a = stack[sp - 1];
    const Variant& b = stack[sp];
    const unsigned ta = a.VarType(), tb = b.VarType();
    if ((ta == varDouble || ta == varInteger) && (tb == varDouble || tb == varInteger)) {
      const double x = ta == varDouble ? a.DoubleRef() : static_cast<double>(a.IntRef());
      const double y = tb == varDouble ? b.DoubleRef() : static_cast<double>(b.IntRef());
      const double r = x / y;
      if (y != 0 && std::isfinite(r)) {
        sp--;
        SetEntry(a, r);
        TAV_NEXT();
      }
    }
  }
  TAV_CALL(Divide(op));
  TAV_NEXT();

lIDiv:
  if (sp >= 1) {
    Variant& a = stack[sp - 1];
    const Variant& b = stack[sp];
    if (a.VarType() == varInteger && b.VarType() == varInteger) {
      const auto x = static_cast<int32_t>(a.IntRef());
      const auto y = static_cast<int32_t>(b.IntRef());
      if (y != 0 && !(x == INT32_MIN && y == -1)) {
        sp--;
        SetEntry(a, static_cast<int32_t>(x / y));
        TAV_NEXT();
      }
    }
  }
  TAV_CALL(Divide(op));
  TAV_NEXT();

lBinary:
  TAV_CALL(Binary(op));
  TAV_NEXT();

  TAV_ARITH(lAdd, __builtin_add_overflow, +)
  TAV_ARITH(lSub, __builtin_sub_overflow, -)
  TAV_ARITH(lMul, __builtin_mul_overflow, *)
  TAV_COMPARE(lLt, <)
  TAV_COMPARE(lGte, >=)
  TAV_COMPARE(lEqual, ==)
  TAV_COMPARE(lUnequal, !=)
  TAV_COMPARE(lLte, <=)
  TAV_COMPARE(lGt, >)
}

#undef TAV_NEXT
#undef TAV_VAR
#undef TAV_CALL
#undef TAV_PUSH
#undef TAV_ARITH
#undef TAV_COMPARE

// ---- built-in functions -------------------------------------------------------------

std::function<void(const std::string& Text)> KwShowMessageProc;

namespace {

// One built-in: its name, code, argument kinds ('b' bool, 'i' int, 'n' num,
// 't' text, 'a' any; MinArgs of them are required), declared type ('B', 'I',
// 'E', 'S', '1' for the first argument's, '?' for IIF) and whether it is
// written without parentheses.
struct BuiltInDef {
  const char* Name;
  BUILT_IN Code;
  const char* Args;
  int MinArgs;
  char Declared;
  bool NoParens;
};

const BuiltInDef kBuiltIns[] = {
    {"IIF", bfIif, "baa", 3, '?', false},
    {"SUBSTR", bfSubStr, "tii", 2, '1', false},
    {"STRTRAN", bfStrTran, "ttt", 3, '1', false},
    {"STRLEFT", bfLeft, "ti", 2, '1', false},
    {"STRRIGHT", bfRight, "ti", 2, '1', false},
    {"REPL", bfRepl, "ti", 2, '1', false},
    {"PAD", bfPad, "ti", 2, '1', false},
    {"PADL", bfPadL, "ti", 2, '1', false},
    {"PADC", bfPadC, "ti", 2, '1', false},
    {"RTRUNC", bfRTrunc, "ti", 2, '1', false},
    {"LTRUNC", bfLTrunc, "ti", 2, '1', false},
    {"SAMETEXT", bfSameText, "tt", 2, 'B', false},
    {"ZG", bfZG, "ii", 2, 'S', false},
    {"STRTOINT", bfS2I, "t", 1, 'I', false},
    {"INTTOSTR", bfI2S, "i", 1, 'S', false},
    {"GETTICKCOUNT", bfTick, "", 0, 'I', true},
    {"SPACE", bfSpace, "i", 1, 'S', false},
    {"LENGTH", bfLength, "t", 1, 'I', false},
    {"RTRIM", bfRTrim, "t", 1, '1', false},
    {"LTRIM", bfLTrim, "t", 1, '1', false},
    {"ALLTRIM", bfAllTrim, "t", 1, '1', false},
    {"PROPERCASE", bfProperCase, "t", 1, '1', false},
    {"UPPERCASE", bfUpperCase, "t", 1, '1', false},
    {"LOWERCASE", bfLowerCase, "t", 1, '1', false},
    {"POS", bfPos, "tt", 2, 'I', false},
    {"ABS", bfAbs, "n", 1, '1', false},
    {"DATETOSTR", bfDateToStr, "n", 1, 'S', false},
    {"FLOATTOSTR", bfF2S, "n", 1, 'S', false},
    {"STRTOFLOAT", bfS2F, "t", 1, 'E', false},
    {"TRUNC", bfTrunc, "n", 1, 'I', false},
    {"HTRUNC", bfHTrunc, "n", 1, 'I', false},
    {"ROUND", bfRound, "n", 1, 'I', false},
    {"EMPTY", bfEmpty, "a", 1, 'B', false},
    {"FORMATFLOAT", bfFmtFloat, "tn", 2, 'S', false},
    {"FORMATDATETIME", bfFmtDate, "tn", 2, 'S', false},
    {"DATETOTEXT", bfDate2Text, "tn", 2, 'S', false},
    {"TEXTTODATE", bfText2Date, "tt", 2, 'E', false},
    {"CHR", bfChr, "i", 1, 'S', false},
    {"RANDOM", bfRandom, "i", 1, '1', false},
    {"WEEKOFYEAR", bfWeekOfYear, "n", 1, 'I', false},
    {"NOW", bfNow, "", 0, 'E', true},
    {"NROUND", bfNRound, "ni", 2, 'E', false},
    {"HROUND", bfHRound, "ni", 2, 'E', false},
    {"LROUND", bfLRound, "ni", 2, 'E', false},
    {"SIN", bfSin, "n", 1, 'E', false},
    {"COS", bfCos, "n", 1, 'E', false},
    {"TAN", bfTan, "n", 1, 'E', false},
    {"COT", bfCot, "n", 1, 'E', false},
    {"SEC", bfSec, "n", 1, 'E', false},
    {"ARCSIN", bfArcSin, "n", 1, 'E', false},
    {"ARCCOS", bfArcCos, "n", 1, 'E', false},
    {"ARCTAN", bfArcTan, "n", 1, 'E', false},
    {"ARCCOT", bfArcCot, "n", 1, 'E', false},
    {"ARCSEC", bfArcSec, "n", 1, 'E', false},
    {"HYPOT", bfHypot, "nn", 2, 'E', false},
    {"SQR", bfSqr, "n", 1, 'E', false},
    {"SQRT", bfSqrt, "n", 1, 'E', false},
};

// Number of values each code pops, indexed by code.
struct ArityTable {
  uint8_t Count[bfShowMessage + 1] = {};
  ArityTable() {
    for (const BuiltInDef& d : kBuiltIns) Count[d.Code] = static_cast<uint8_t>(std::strlen(d.Args));
    Count[bfShowMessage] = 1;
  }
};
const ArityTable kArity;

int FindBuiltIn(std::string_view upperName) {
  for (size_t i = 0; i < std::size(kBuiltIns); i++)
    if (upperName == kBuiltIns[i].Name) return static_cast<int>(i);
  return -1;
}

// A floating-point result that left the finite numbers is the error the
// platform's unmasked floating-point exceptions give.
double CheckFloat(double x) {
  if (std::isnan(x)) throw EInvalidOp("Invalid floating point operation");
  if (std::isinf(x)) throw EOverflow("Floating point overflow");
  return x;
}

double Reciprocal(double x) {
  if (x == 0) throw EZeroDivide("Floating point division by zero");
  return 1 / x;
}

int64_t TruncToInt64(double x) {
  if (!(x > -9223372036854775808.0 && x < 9223372036854775808.0)) throw EInvalidOp("Invalid floating point operation");
  return static_cast<int64_t>(x);
}

uint32_t RandomBelow(uint32_t n) {
  static std::mt19937 generator{std::random_device{}()};
  return std::uniform_int_distribution<uint32_t>(0, n - 1)(generator);
}

}  // namespace

void TKwVm::CallBuiltIn(uint8_t fn) {
  const int n = fn <= bfShowMessage ? kArity.Count[fn] : -1;
  if (n < 0 || (n == 0 && fn != bfTick && fn != bfNow)) CodeError();
  if (FSP + 1 < n) throw EKwXPressError("pile de la machine virtuelle vide");
  if (n == 0) {
    Push(fn == bfNow ? VDate(Now()) : Variant(static_cast<uint32_t>(GetTickCount())));
    return;
  }
  Variant* arg = &FStack[static_cast<size_t>(FSP - n + 1)];
  FSP -= n - 1;
  Variant& r = arg[0];
  const auto text = [&](int i) { return VToStr(arg[i]); };
  const auto integer = [&](int i) { return VToInt(arg[i]); };
  const auto number = [&](int i) {
    const Variant& v = arg[i];
    const TVarType t = v.VarType();
    return t == varDouble ? v.DoubleRef() : t == varInteger ? static_cast<double>(v.IntRef()) : v.AsDouble();
  };
  if (const TMathFunc f = MathFunc(fn)) {
    r = Variant(CheckFloat(f(number(0))));
    return;
  }
  switch (fn) {
    case bfIif: {
      const bool cond = arg[0].VarType() == varBoolean ? arg[0].IntRef() != 0 : VToBool(arg[0]);
      r = std::move(arg[cond ? 1 : 2]);
      break;
    }
    case bfSubStr: r = Variant(SubStr(text(0), integer(1), integer(2))); break;
    case bfStrTran: r = Variant(StrTran(text(0), text(1), text(2))); break;
    case bfLeft: r = Variant(StrLeft(text(0), integer(1))); break;
    case bfRight: r = Variant(StrRight(text(0), integer(1))); break;
    case bfRepl: r = Variant(StrRepl(text(0), integer(1))); break;
    case bfPad: r = Variant(Pad(text(0), integer(1))); break;
    case bfPadL: r = Variant(PadL(text(0), integer(1))); break;
    case bfPadC: r = Variant(PadC(text(0), integer(1))); break;
    case bfRTrunc: r = Variant(RTrunc(text(0), integer(1))); break;
    case bfLTrunc: r = Variant(LTrunc(text(0), integer(1))); break;
    case bfSameText: r = Variant(SameText(text(0), text(1))); break;
    case bfZG: r = Variant(ZG(integer(0), integer(1), '0')); break;
    case bfS2I: r = Variant(static_cast<int32_t>(StrToInt(text(0)))); break;
    case bfI2S: r = Variant(IntToStr(integer(0))); break;
    case bfSpace: r = Variant(Space(integer(0))); break;
    case bfLength: r = Variant(static_cast<int32_t>(Length(text(0)))); break;
    case bfRTrim: r = Variant(RTrim(text(0))); break;
    case bfLTrim: r = Variant(LTrim(text(0))); break;
    case bfAllTrim: r = Variant(AllTrim(text(0))); break;
    case bfProperCase: r = Variant(ProperCase(text(0))); break;
    case bfUpperCase: r = Variant(UpperCase(text(0))); break;
    case bfLowerCase: r = Variant(LowerCase(text(0))); break;
    case bfPos: r = Variant(static_cast<int32_t>(Pos(text(0), text(1)))); break;
    case bfDateToStr: r = Variant(DateToText(number(0))); break;
    case bfF2S: r = Variant(FloatToStrEx(number(0))); break;
    case bfS2F:
      try {
        r = Variant(static_cast<double>(StrToFloatEx(text(0))));
      } catch (const Exception&) {
        r = VByte(0);
      }
      break;
    case bfTrunc: r = Variant(TruncToInt64(number(0))); break;
    case bfHTrunc: {
      const double x = number(0);
      double y = x;
      if (x - std::trunc(x) > 1e-10) y = x + 1;
      r = Variant(TruncToInt64(y));
      break;
    }
    case bfNRound: r = Variant(CheckFloat(NRound(number(0), integer(1)))); break;
    case bfHRound: r = Variant(CheckFloat(HRound(number(0), integer(1)))); break;
    case bfLRound: r = Variant(CheckFloat(LRound(number(0), integer(1)))); break;
    case bfRound: r = Variant(TruncToInt64(std::nearbyint(number(0)))); break;
    case bfEmpty: r = Variant(IsEmpty(arg[0])); break;
    case bfFmtFloat: r = Variant(FormatFloatEx(text(0), number(1))); break;
    case bfFmtDate: r = Variant(FormatDateTime(text(0), number(1))); break;
    case bfDate2Text: r = Variant(DateTimeToText(text(0), number(1))); break;
    case bfText2Date: r = VDate(TextToDateTime(text(0), text(1))); break;
    case bfChr: r = Variant(CharOfCode(static_cast<unsigned>(integer(0)))); break;
    case bfRandom: {
      const int32_t limit = integer(0);
      r = Variant(static_cast<int32_t>(limit > 0 ? RandomBelow(static_cast<uint32_t>(limit)) : 0));
      break;
    }
    case bfWeekOfYear: r = VWord(static_cast<uint16_t>(WeekOfTheYear(number(0)))); break;
    case bfCot: r = Variant(CheckFloat(Reciprocal(std::tan(number(0))))); break;
    case bfSec: r = Variant(CheckFloat(Reciprocal(std::cos(number(0))))); break;
    case bfArcCot: r = Variant(CheckFloat(std::atan(Reciprocal(number(0))))); break;
    case bfArcSec: r = Variant(CheckFloat(std::acos(Reciprocal(number(0))))); break;
    case bfHypot: r = Variant(CheckFloat(std::hypot(number(0), number(1)))); break;
    case bfShowMessage: {
      const std::string s = text(0);
      FSP--;
      if (KwShowMessageProc) KwShowMessageProc(s);
      break;
    }
    default:
      CodeError();
  }
}

// ---- expression compiler ------------------------------------------------------------

namespace {

constexpr TKwValueTypes kNumeric = TypeSet(dtInteger, dtInt64, dtExtended, dtVariant);
constexpr TKwValueTypes kIntegral = TypeSet(dtInteger, dtInt64, dtVariant);
constexpr TKwValueTypes kText = TypeSet(dtString, dtVariant);
constexpr TKwValueTypes kLogical = TypeSet(dtBoolean, dtVariant);
constexpr TKwValueTypes kAny = TypeSet(dtBoolean, dtInteger, dtInt64, dtExtended, dtString, dtVariant);

using NodePtr = std::unique_ptr<TNode>;

TKwValueTypes ArgKinds(char kind) {
  switch (kind) {
    case 'b': return kLogical;
    case 'i': return kIntegral;
    case 'n': return kNumeric;
    case 't': return kText;
    default: return kAny;
  }
}

PNode MakeNode(TKwOperator kind, TKwType type, PNode left = nullptr, PNode right = nullptr) {
  PNode n = TKwCustomXPress::NewNode();
  n->Kind = kind;
  n->Type = type;
  n->Left = left;
  n->Right = right;
  return n;
}

bool IsRelation(TKwOperator op) { return op >= opLt && op <= opGt; }

struct NamedConst {
  const char* Name;
  uint32_t Value;
};

const NamedConst kColorConsts[] = {
    {"clScrollBar", 0x80000000},
    {"clBackground", 0x80000001},
    {"clActiveCaption", 0x80000002},
    {"clInactiveCaption", 0x80000003},
    {"clMenu", 0x80000004},
    {"clWindow", 0x80000005},
    {"clWindowFrame", 0x80000006},
    {"clMenuText", 0x80000007},
    {"clWindowText", 0x80000008},
    {"clCaptionText", 0x80000009},
    {"clActiveBorder", 0x8000000A},
    {"clInactiveBorder", 0x8000000B},
    {"clAppWorkSpace", 0x8000000C},
    {"clHighlight", 0x8000000D},
    {"clHighlightText", 0x8000000E},
    {"clBtnFace", 0x8000000F},
    {"clBtnShadow", 0x80000010},
    {"clGrayText", 0x80000011},
    {"clBtnText", 0x80000012},
    {"clInactiveCaptionText", 0x80000013},
    {"clBtnHighlight", 0x80000014},
    {"cl3DDkShadow", 0x80000015},
    {"cl3DLight", 0x80000016},
    {"clInfoText", 0x80000017},
    {"clInfoBk", 0x80000018},
    {"clGradientActiveCaption", 0x8000001B},
    {"clGradientInactiveCaption", 0x8000001C},
    {"clBlack", 0x000000},
    {"clMaroon", 0x000080},
    {"clGreen", 0x008000},
    {"clOlive", 0x008080},
    {"clNavy", 0x800000},
    {"clPurple", 0x800080},
    {"clTeal", 0x808000},
    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},
    {"clLime", 0x00FF00},
    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},
    {"clFuchsia", 0xFF00FF},
    {"clAqua", 0xFFFF00},
    {"clLtGray", 0xC0C0C0},
    {"clDkGray", 0x808080},
    {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0},
    {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},
    {"clMedGray", 0xA4A0A0},
    {"clNone", 0x1FFFFFFF},
    {"clDefault", 0x20000000},
    {"fsBold", 1},
    {"fsItalic", 2},
    {"fsUnderline", 4},
    {"fsStrikeOut", 8},
    {"CPUSpeed", 0},
};

}  // namespace

TKwVar* TKwVarList::Add() {
  FItems.push_back(std::make_unique<TKwVar>());
  return FItems.back().get();
}

namespace {
// FNV-1a of the name in upper case: names that differ only by case meet.
uint64_t NameHash(std::string_view name) {
  uint64_t h = 14695981039346656037ull;
  for (char c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  }
  return h;
}

bool SameAsciiText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); i++) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}
}  // namespace

void TKwVarList::Clear() {
  FItems.clear();
  FIndex.clear();
  FIndexed = 0;
  FGeneration++;
}

void TKwVarList::IndexNew() const {
  if ((FItems.size() + 1) * 2 > FIndex.size()) {
    // Twice the records at least, a power of two: indexed again from the start.
    size_t size = 64;
    while (size < (FItems.size() + 1) * 2) size *= 2;
    FIndex.assign(size, TIndexEntry{});
    FIndexed = 0;
  }
  const size_t mask = FIndex.size() - 1;
  for (; FIndexed < FItems.size(); FIndexed++) {
    const uint64_t h = NameHash(FItems[FIndexed]->Name);
    size_t at = h & mask;
    while (FIndex[at].Index != 0 && FIndex[at].Hash != h) at = (at + 1) & mask;
    if (FIndex[at].Index == 0) FIndex[at] = {h, static_cast<uint32_t>(FIndexed + 1)};
  }
}

TKwVar* TKwVarList::FindVar(std::string_view name) const {
  // Records are indexed on the first search after they were added (their
  // name is set by then). Two names of one hash keep the first; the other
  // is found by the search of them all, as is a name changed in place.
  if (FIndexed < FItems.size() || FIndex.empty()) IndexNew();
  const uint64_t h = NameHash(name);
  const size_t mask = FIndex.size() - 1;
  size_t at = h & mask;
  while (FIndex[at].Index != 0 && FIndex[at].Hash != h) at = (at + 1) & mask;
  if (FIndex[at].Index == 0) return nullptr;
  TKwVar* v = FItems[FIndex[at].Index - 1].get();
  if (SameAsciiText(v->Name, name)) return v;
  for (const auto& item : FItems)
    if (SameText(item->Name, name)) return item.get();
  return nullptr;
}

TAV_DEFINE_ABSTRACT(TKwCustomXPress, TComponent, m) {}

TKwCustomXPress::TKwCustomXPress(TComponent* AOwner) : TComponent(AOwner), FTokenizer(new TKwTokenizer(this)) {
  CreateStdTypes();
  RegisterDefaultVar();
}

TKwCustomXPress::~TKwCustomXPress() = default;

void TKwCustomXPress::RegisterDefaultVar() {
  RegisterVar("PI", 3.141592653589793238462643383279502884L);
  for (const NamedConst& c : kColorConsts) RegisterVar(c.Name, static_cast<int32_t>(c.Value));
}

std::string TKwCustomXPress::UToken() const { return UpperCase(SToken()); }

TKwVar& TKwCustomXPress::ResetVar(const std::string& name, TKwType type) {
  TKwVar* v = FVariables.FindVar(name);
  if (!v) v = FVariables.Add();
  if (v->Name != name) v->Name = name;
  v->Type = type;
  v->StrValue.clear();
  if (v->VarValue.VarType() != varEmpty) v->VarValue = Variant();
  v->VBoolean = false;
  v->VInteger = 0;
  v->VInt64 = 0;
  v->VExtended = 0;
  return *v;
}

void TKwCustomXPress::RegisterVar(const std::string& name, bool value) { ResetVar(name, FBooleanType).VBoolean = value; }
void TKwCustomXPress::RegisterVar(const std::string& name, int32_t value) {
  ResetVar(name, FIntegerType).VInteger = value;
}
void TKwCustomXPress::RegisterVar(const std::string& name, int64_t value) {
  ResetVar(name, FInt64Type).VInt64 = value;
}
void TKwCustomXPress::RegisterVar(const std::string& name, long double value) {
  ResetVar(name, FExtendedType).VExtended = value;
}
void TKwCustomXPress::RegisterVar(const std::string& name, const std::string& value) {
  ResetVar(name, FStringType).StrValue = value;
}
void TKwCustomXPress::RegisterVar(const std::string& name, const Variant& value) {
  ResetVar(name, FVariantType).VarValue = value;
}

Variant TKwCustomXPress::VarValue(std::string_view name) const {
  const TKwVar* v = FVariables.FindVar(name);
  if (!v) return VByte(0);
  if (v->Type == FBooleanType) return Variant(v->VBoolean);
  if (v->Type == FExtendedType) return Variant(static_cast<double>(v->VExtended));
  if (v->Type == FInt64Type) return Variant(v->VInt64);
  if (v->Type == FIntegerType) return Variant(v->VInteger);
  if (v->Type == FStringType) return Variant(v->StrValue);
  return v->VarValue;
}

PNode TKwCustomXPress::GetExternalVar() {
  const TKwVar* v = FVariables.FindVar(SToken());
  if (!v) return nullptr;
  PNode n = MakeNode(opImmediat, v->Type);
  n->Var = v;
  n->Value.Type = v->Type;
  n->Value.VBoolean = v->VBoolean;
  n->Value.VInteger = v->VInteger;
  n->Value.VInt64 = v->VInt64;
  n->Value.VExtended = v->VExtended;
  n->Value.VString = v->StrValue;
  n->Value.VVariant = v->VarValue;
  return n;
}

PNode TKwCustomXPress::SimpleExpr() {
  if (SToken().empty() && !(OToken() == opImmediat && ImmType() == FStringType)) return nullptr;
  return Relation();
}

namespace {
PNode CheckedParam(TKwCustomXPress& x, TKwValueTypes kinds) {
  NodePtr n(x.SimpleExpr());
  if (!n) x.Error("fin de fichier rencontée");
  x.CheckTypes(n->Type, n->Type, kinds);
  return n.release();
}
}  // namespace

PNode TKwCustomXPress::GetIntParam() { return CheckedParam(*this, kIntegral); }
PNode TKwCustomXPress::GetDblParam() { return CheckedParam(*this, kNumeric); }
PNode TKwCustomXPress::GetStrParam() { return CheckedParam(*this, kText); }

void TKwCustomXPress::CheckSToken(std::string_view s) {
  if (OToken() != opImmediat && SameText(SToken(), s)) return;
  Error("%s attendu(e) mais %s trouvé(e)", {"'" + std::string(s) + "'", "'" + SToken() + "'"});
}

void TKwCustomXPress::CheckValidIdent(std::string_view s) {
  bool ok = !s.empty() && IsIdentStart(s[0]);
  for (char c : s) ok = ok && IsIdentChar(c);
  if (!ok) Error("identificateur incorrect : '%s'", {std::string(s)});
}

bool TKwCustomXPress::IsReserved(std::string_view s) const {
  return FTokenizer->Keywords().IndexOf(UpperCase(s)) >= 0;
}

TKwValueType TKwCustomXPress::GetValueType(TKwType t) const {
  if (t && t->Kind >= 0) return static_cast<TKwValueType>(t->Kind);
  if (t && t->BaseType == FBooleanType) return dtBoolean;
  Error("erreur interne: %s", {"GetValueType"});
}

TKwType TKwCustomXPress::MatchTypes(TKwType t1, TKwType t2, TKwValueTypes s) const {
  const TKwValueType k1 = GetValueType(t1);
  if (s == 0) s = TypeSet(k1, dtVariant);
  if (!(s & TypeSet(k1))) return nullptr;
  if (k1 == dtVariant || t1 == t2) return t1;
  const TKwValueType k2 = GetValueType(t2);
  if (k2 == dtVariant) return t2;
  if (!(s & TypeSet(k2))) return nullptr;
  if ((k1 == dtInteger || k1 == dtInt64) && (k2 == dtExtended || k2 == dtInt64)) return t2;
  return t1;
}

TKwType TKwCustomXPress::CheckTypes(TKwType t1, TKwType t2, TKwValueTypes s) const {
  TKwType t = MatchTypes(t1, t2, s);
  if (!t) Error("CheckTypes");
  return t;
}

TNode::~TNode() {
  std::vector<PNode> pending;
  for (PNode n : {Left, Right})
    if (n) pending.push_back(n);
  while (!pending.empty()) {
    PNode n = pending.back();
    pending.pop_back();
    for (PNode child : {n->Left, n->Right})
      if (child) pending.push_back(child);
    n->Left = n->Right = nullptr;
    delete n;
  }
}

PNode TKwCustomXPress::Relation() {
  struct TNestingGuard {
    int& Depth;
    ~TNestingGuard() { --Depth; }
  } guard{++FNesting};
  if (FNesting > kMaxNesting) Error("expression trop imbriquée");
  NodePtr left(Sum());
  while (IsRelation(OToken())) {
    const TKwOperator op = OToken();
    NextToken();
    NodePtr right(Sum());
    const TKwValueType k = GetValueType(left->Type);
    CheckTypes(left->Type, right->Type, k == dtString ? kText : k == dtBoolean ? kLogical : kNumeric);
    left.reset(MakeNode(op, FBooleanType, left.release(), right.release()));
  }
  return left.release();
}

PNode TKwCustomXPress::Sum() {
  NodePtr left(Term());
  for (;;) {
    const TKwOperator op = OToken();
    if (op != opAdd && op != opSub && op != opOr && op != opXor) break;
    NextToken();
    NodePtr right(Term());
    const TKwValueType k = GetValueType(left->Type);
    TKwValueTypes s = kNumeric;
    if (op == opAdd && k == dtString) s = kText;
    if (op == opOr || op == opXor) s = k == dtBoolean ? kLogical : kIntegral;
    TKwType t = CheckTypes(left->Type, right->Type, s);
    left.reset(MakeNode(op, t, left.release(), right.release()));
  }
  return left.release();
}

PNode TKwCustomXPress::Term() {
  NodePtr left(Prefix());
  for (;;) {
    const TKwOperator op = OToken();
    if (op != opMul && op != opRDiv && op != opIDiv && op != opMod && op != opAnd && op != opShl && op != opShr) break;
    NextToken();
    NodePtr right(Prefix());
    TKwValueTypes s = kIntegral;
    if (op == opMul || op == opRDiv) s = kNumeric;
    if (op == opAnd) s = GetValueType(left->Type) == dtBoolean ? kLogical : kIntegral;
    TKwType t = CheckTypes(left->Type, right->Type, s);
    if (op == opRDiv) t = FExtendedType;
    left.reset(MakeNode(op, t, left.release(), right.release()));
  }
  return left.release();
}

PNode TKwCustomXPress::Prefix() {
  if (OToken() == opAdd || OToken() == opSub) {
    int minus = 0;
    while (OToken() == opAdd || OToken() == opSub) {
      if (OToken() == opSub) minus++;
      NextToken();
    }
    NodePtr operand(Prefix());
    if (minus % 2 == 0) return operand.release();
    CheckTypes(operand->Type, operand->Type, kNumeric);
    TKwType t = operand->Type;
    return MakeNode(opNeg, t, operand.release());
  }
  if (OToken() == opNot) {
    int count = 0;
    while (OToken() == opNot) {
      count++;
      NextToken();
    }
    NodePtr operand(Prefix());
    if (count % 2 == 0) return operand.release();
    CheckTypes(operand->Type, operand->Type, TypeSet(dtBoolean, dtInteger, dtInt64, dtVariant));
    TKwType t = operand->Type;
    return MakeNode(opNot, t, operand.release());
  }
  return Factor();
}

PNode TKwCustomXPress::Factor() {
  if (Eof()) Error("fin de fichier rencontée");
  if (OToken() == opSymbol && SToken() == "(") {
    NextToken();
    NodePtr n(Relation());
    CheckSToken(")");
    NextToken();
    return n.release();
  }
  if (OToken() == opImmediat) {
    NodePtr n(GetConst());
    NextToken();
    return n.release();
  }
  if (OToken() == opIdent) {
    const int index = FindBuiltIn(UToken());
    if (index < 0) FSymbolsAsked++;
    NodePtr n(index >= 0 ? BuiltInCall(index) : GetExternalSym());
    if (!n) Error("identificateur incorrect : '%s'", {SToken()});
    NextToken();
    return n.release();
  }
  Error("identificateur incorrect : '%s'", {SToken()});
}

PNode TKwCustomXPress::GetConst() {
  const TKwType t = ImmType();
  if (t != FBooleanType && t != FIntegerType && t != FInt64Type && t != FExtendedType && t != FStringType &&
      t != FVariantType)
    Error("erreur interne: %s", {"GetConst"});
  PNode n = MakeNode(opImmediat, t);
  n->Value = VToken();
  if (t == FStringType) n->Value.VString = SToken();
  return n;
}

PNode TKwCustomXPress::BuiltInCall(int index) {
  const BuiltInDef& def = kBuiltIns[index];
  const int maxArgs = static_cast<int>(std::strlen(def.Args));
  NodePtr call(MakeNode(opFunction, nullptr));
  call->BuiltIn = def.Code;
  std::vector<NodePtr> args;
  if (!def.NoParens) {
    NextToken();
    CheckSToken("(");
    NextToken();
    for (int k = 1;; k++) {
      NodePtr arg(Relation());
      CheckTypes(arg->Type, arg->Type, ArgKinds(def.Args[k - 1]));
      args.push_back(std::move(arg));
      if (k >= def.MinArgs && OToken() == opSymbol && SToken() == ")") break;
      CheckSToken(",");
      if (k == maxArgs) CheckSToken(")");
      NextToken();
    }
  }
  if (def.Code == bfSubStr && args.size() == 2) {
    NodePtr count(MakeNode(opImmediat, FIntegerType));
    count->Value.Type = FIntegerType;
    count->Value.VInteger = INT32_MAX;
    args.push_back(std::move(count));
  }
  switch (def.Declared) {
    case 'B': call->Type = FBooleanType; break;
    case 'I': call->Type = FIntegerType; break;
    case 'E': call->Type = FExtendedType; break;
    case 'S': call->Type = FStringType; break;
    case '1': call->Type = args[0]->Type; break;
    default: {
      TKwType t = MatchTypes(args[1]->Type, args[2]->Type, TypeSet(dtInteger, dtInt64, dtExtended));
      call->Type = t ? t : CheckTypes(args[1]->Type, args[2]->Type, 0);
    }
  }
  // Post-order emission must give the arguments left to right: a third
  // argument makes the first two a pair under the left branch.
  if (args.size() == 3) {
    PNode pair = MakeNode(opSymbol, nullptr, args[0].release(), args[1].release());
    call->Left = pair;
    call->Right = args[2].release();
  } else {
    if (!args.empty()) call->Left = args[0].release();
    if (args.size() > 1) call->Right = args[1].release();
  }
  return call.release();
}

void TKwCustomXPress::ClearCode() {
  FCompiled = false;
  FCode->Clear();
}

void TKwCustomXPress::AddCode(const void* buffer, int n) { FCode->Write(buffer, n); }

void TKwCustomXPress::GenInteger(int32_t i) { AddCode(&i, 4); }

// Emits the tree in post order (left subtree, right subtree, node) with a
// stack of its own: a long chain of terms makes a tree as deep as the chain.
void TKwCustomXPress::BuildCode(PNode root) {
  if (!root) return;
  struct TVisit {
    PNode Node;
    bool ChildrenDone;
  };
  std::vector<TVisit> pending{{root, false}};
  while (!pending.empty()) {
    TVisit v = pending.back();
    pending.pop_back();
    if (!v.ChildrenDone) {
      pending.push_back({v.Node, true});
      if (v.Node->Right) pending.push_back({v.Node->Right, false});
      if (v.Node->Left) pending.push_back({v.Node->Left, false});
    } else {
      EmitNode(v.Node);
    }
  }
}

void TKwCustomXPress::EmitNode(PNode node) {
  const TKwOperator kind = node->Kind;
  switch (kind) {
    case opSymbol:  // argument pair of a built-in call: emits its branches only
      return;
    case opImmediat: {
      const TTokenValue& v = node->Value;
      const TKwType t = node->Type;
      GenOperator(opImmediat);
      if (FBinding && node->Var) FBinding->push_back({FCode->Position() + 1, node->Var, t});
      if (t == FBooleanType) {
        GenChar('B');
        GenChar(v.VBoolean ? 1 : 0);
      } else if (t == FIntegerType) {
        GenChar('I');
        GenInteger(v.VInteger);
      } else if (t == FInt64Type) {
        GenChar('G');
        AddCode(&v.VInt64, 8);
      } else if (t == FExtendedType) {
        GenChar('E');
        AddCode(&v.VExtended, 10);
      } else if (t == FStringType || (t == FVariantType && VType(v.VVariant) == varString)) {
        // A text inside a variant is emitted as a text literal: code holds
        // no reference to memory of the compiler.
        const std::string s = t == FStringType ? v.VString : VToStr(v.VVariant);
        GenChar('S');
        GenInteger(static_cast<int32_t>(s.size()));
        AddCode(s.data(), static_cast<int>(s.size()));
      } else if (t == FVariantType) {
        uint8_t record[16];
        if (!VariantToRecord(v.VVariant, record)) Error("erreur interne: %s", {"TKwXPress.BuildCode"});
        GenChar('V');
        AddCode(record, 16);
      } else {
        Error("erreur interne: %s", {"TKwXPress.BuildCode"});
      }
      return;
    }
    case opLoadVar: case opAssign: case opInitVar: case opExtFunc:
      GenOperator(kind);
      GenInteger(node->Value.VInteger);
      return;
    case opIncFor:
      GenOperator(kind);
      GenInteger(node->Value.VInteger);
      GenChar(node->Value.VBoolean ? 1 : 0);
      return;
    case opJump: case opJumpF:
      GenOperator(kind);
      node->CodePos = FCode->Position();
      AddJumpRef(node->CodePos);
      GenInteger(node->Value.VInteger);
      return;
    case opFunction:
      GenOperator(kind);
      GenChar(static_cast<char>(node->BuiltIn));
      return;
    case opPop: case opNeg: case opNot: case opMul: case opRDiv: case opIDiv: case opMod: case opAnd:
    case opShl: case opShr: case opAdd: case opSub: case opOr: case opXor: case opLt: case opGte:
    case opEqual: case opUnequal: case opLte: case opGt:
      GenOperator(kind);
      return;
    default:
      Error("erreur interne: %s", {"TKwXPress.BuildCode"});
  }
}

// ---- typed form of a numeric expression --------------------------------------------

// An expression of numbers alone also runs on a plain stack of 32-bit
// integers, doubles and Booleans whose kinds the code fixes: it gives what
// the machine gives, or gives up (an integer overflow, a division by zero,
// a result that is not finite) and the machine runs the code instead.
namespace kwtyped {

enum TOp : uint8_t {
  tPushI, tPushD, tPushB, tIntToDouble0, tIntToDouble1,
  tAddI, tSubI, tMulI, tIDivI, tNegI,
  tAddD, tSubD, tMulD, tDivD, tNegD,
  tLtI, tGteI, tEqualI, tUnequalI, tLteI, tGtI,
  tLtD, tGteD, tEqualD, tUnequalD, tLteD, tGtD,
  tSelect, tMath, tEnd,
};

enum TKind : uint8_t { kInt, kDouble, kBool };

struct TInstr {
  TOp Op = tEnd;
  int32_t I = 0;
  double D = 0;
  TMathFunc F = nullptr;
};

struct TProgram {
  std::vector<TInstr> Code;
  TKind Result = kInt;
};

constexpr size_t kMaxDepth = 32;

// The typed form of the code, or false for code it does not cover. At[n]
// receives the instruction of the immediate whose value starts at byte n.
static bool Translate(const uint8_t* code, int end, TProgram& prog, std::vector<int>& At) {
  std::vector<TKind> kinds;
  At.assign(static_cast<size_t>(end) + 1, -1);
  const auto emit = [&](TOp op) -> TInstr& {
    prog.Code.push_back(TInstr{op});
    return prog.Code.back();
  };
  const auto numeric = [](TKind k) { return k == kInt || k == kDouble; };
  // Both operands as doubles.
  const auto doubles = [&] {
    if (kinds[kinds.size() - 2] == kInt) emit(tIntToDouble1);
    if (kinds.back() == kInt) emit(tIntToDouble0);
  };
  int ip = 0;
  while (ip >= 0 && ip < end) {
    const auto op = static_cast<TKwOperator>(code[ip++]);
    if (op == opUndef) break;
    const size_t n = kinds.size();
    const bool two = n >= 2 && numeric(kinds[n - 1]) && numeric(kinds[n - 2]);
    const bool ints = two && kinds[n - 1] == kInt && kinds[n - 2] == kInt;
    switch (op) {
      case opImmediat: {
        if (ip >= end) return false;
        const char letter = static_cast<char>(code[ip++]);
        At[static_cast<size_t>(ip)] = static_cast<int>(prog.Code.size());
        if (letter == 'I' && ip + 4 <= end) {
          emit(tPushI).I = ReadAt<int32_t>(code + ip);
          ip += 4;
          kinds.push_back(kInt);
        } else if (letter == 'E' && ip + 10 <= end) {
          emit(tPushD).D = ReadExtended(code + ip);
          ip += 10;
          kinds.push_back(kDouble);
        } else if (letter == 'B' && ip + 1 <= end) {
          emit(tPushB).I = code[ip] != 0;
          ip += 1;
          kinds.push_back(kBool);
        } else {
          return false;
        }
        if (kinds.size() > kMaxDepth) return false;
        break;
      }
      case opAdd: case opSub: case opMul: {
        if (!two) return false;
        if (ints) {
          emit(op == opAdd ? tAddI : op == opSub ? tSubI : tMulI);
        } else {
          doubles();
          emit(op == opAdd ? tAddD : op == opSub ? tSubD : tMulD);
          kinds[n - 2] = kDouble;
        }
        kinds.pop_back();
        break;
      }
      case opRDiv:
        if (!two) return false;
        doubles();
        emit(tDivD);
        kinds.pop_back();
        kinds.back() = kDouble;
        break;
      case opIDiv:
        if (!ints) return false;
        emit(tIDivI);
        kinds.pop_back();
        break;
      case opLt: case opGte: case opEqual: case opUnequal: case opLte: case opGt: {
        if (!two) return false;
        const int rel = op - opLt;
        if (ints) {
          emit(static_cast<TOp>(tLtI + rel));
        } else {
          doubles();
          emit(static_cast<TOp>(tLtD + rel));
        }
        kinds.pop_back();
        kinds.back() = kBool;
        break;
      }
      case opNeg:
        if (n < 1 || !numeric(kinds.back())) return false;
        emit(kinds.back() == kInt ? tNegI : tNegD);
        break;
      case opFunction: {
        if (ip >= end) return false;
        const uint8_t fn = code[ip++];
        if (fn == bfIif) {
          // The two values of the same kind: the result's kind does not
          // depend on the condition.
          if (n < 3 || kinds[n - 3] != kBool || kinds[n - 2] != kinds[n - 1]) return false;
          emit(tSelect);
          kinds[n - 3] = kinds[n - 1];
          kinds.resize(n - 2);
        } else if (const TMathFunc f = MathFunc(fn); f && n >= 1 && numeric(kinds.back())) {
          if (kinds.back() == kInt) emit(tIntToDouble0);
          emit(tMath).F = f;
          kinds.back() = kDouble;
        } else {
          return false;
        }
        break;
      }
      default:
        return false;
    }
  }
  if (kinds.size() != 1) return false;
  prog.Result = kinds[0];
  emit(tEnd);
  return true;
}

union TCell {
  int32_t I;
  double D;
  bool B;
};

// Runs the typed form; false when it gives up.
static bool Run(const TProgram& prog, TCell& result) {
  static const void* const kLabels[] = {
      &&lPushI, &&lPushD, &&lPushB, &&lIntToDouble0, &&lIntToDouble1,
      &&lAddI, &&lSubI, &&lMulI, &&lIDivI, &&lNegI,
      &&lAddD, &&lSubD, &&lMulD, &&lDivD, &&lNegD,
      &&lLtI, &&lGteI, &&lEqualI, &&lUnequalI, &&lLteI, &&lGtI,
      &&lLtD, &&lGteD, &&lEqualD, &&lUnequalD, &&lLteD, &&lGtD,
      &&lSelect, &&lMath, &&lEnd,
  };
  static_assert(std::size(kLabels) == tEnd + 1);
  TCell st[kMaxDepth];
  int sp = -1;
  const TInstr* p = prog.Code.data();
#define TAV_TYPED_NEXT() goto* kLabels[(++p)->Op]
#define TAV_TYPED_INT(label, builtin) \
  label:                              \
  if (builtin(st[sp - 1].I, st[sp].I, &st[sp - 1].I)) return false; \
  sp--;                               \
  TAV_TYPED_NEXT();
#define TAV_TYPED_DOUBLE(label, op)   \
  label:                              \
  st[sp - 1].D op st[sp].D;           \
  if (!std::isfinite(st[--sp].D)) return false; \
  TAV_TYPED_NEXT();
#define TAV_TYPED_COMPARE(label, field, cmp) \
  label:                                     \
  st[sp - 1].B = st[sp - 1].field cmp st[sp].field; \
  sp--;                                      \
  TAV_TYPED_NEXT();
  goto* kLabels[p->Op];
lPushI:
  st[++sp].I = p->I;
  TAV_TYPED_NEXT();
lPushD:
  st[++sp].D = p->D;
  TAV_TYPED_NEXT();
lPushB:
  st[++sp].B = p->I != 0;
  TAV_TYPED_NEXT();
lIntToDouble0:
  st[sp].D = st[sp].I;
  TAV_TYPED_NEXT();
lIntToDouble1:
  st[sp - 1].D = st[sp - 1].I;
  TAV_TYPED_NEXT();
  TAV_TYPED_INT(lAddI, __builtin_add_overflow)
  TAV_TYPED_INT(lSubI, __builtin_sub_overflow)
  TAV_TYPED_INT(lMulI, __builtin_mul_overflow)
lIDivI : {
  const int32_t x = st[sp - 1].I, y = st[sp].I;
  if (y == 0 || (x == INT32_MIN && y == -1)) return false;
  st[--sp].I = x / y;
  TAV_TYPED_NEXT();
}
lNegI:
  if (st[sp].I == INT32_MIN) return false;
  st[sp].I = -st[sp].I;
  TAV_TYPED_NEXT();
  TAV_TYPED_DOUBLE(lAddD, +=)
  TAV_TYPED_DOUBLE(lSubD, -=)
  TAV_TYPED_DOUBLE(lMulD, *=)
lDivD:
  if (st[sp].D == 0) return false;
  st[sp - 1].D /= st[sp].D;
  if (!std::isfinite(st[--sp].D)) return false;
  TAV_TYPED_NEXT();
lNegD:
  st[sp].D = -st[sp].D;
  TAV_TYPED_NEXT();
  TAV_TYPED_COMPARE(lLtI, I, <)
  TAV_TYPED_COMPARE(lGteI, I, >=)
  TAV_TYPED_COMPARE(lEqualI, I, ==)
  TAV_TYPED_COMPARE(lUnequalI, I, !=)
  TAV_TYPED_COMPARE(lLteI, I, <=)
  TAV_TYPED_COMPARE(lGtI, I, >)
  TAV_TYPED_COMPARE(lLtD, D, <)
  TAV_TYPED_COMPARE(lGteD, D, >=)
  TAV_TYPED_COMPARE(lEqualD, D, ==)
  TAV_TYPED_COMPARE(lUnequalD, D, !=)
  TAV_TYPED_COMPARE(lLteD, D, <=)
  TAV_TYPED_COMPARE(lGtD, D, >)
lSelect:
  st[sp - 2] = st[sp - 2].B ? st[sp - 1] : st[sp];
  sp -= 2;
  TAV_TYPED_NEXT();
lMath : {
  const double r = p->F(st[sp].D);
  if (!std::isfinite(r)) return false;
  st[sp].D = r;
  TAV_TYPED_NEXT();
}
lEnd:
  result = st[0];
  return true;
#undef TAV_TYPED_NEXT
#undef TAV_TYPED_INT
#undef TAV_TYPED_DOUBLE
#undef TAV_TYPED_COMPARE
}

}  // namespace kwtyped

// ---- expression object ----------------------------------------------------------------

struct TKwXPress::TCompiled {
  // Where a variable's value goes: the code and the typed form.
  struct TSlot {
    const TKwVar* Var;
    TKwType Type;
    int32_t CodeAt;
    TKwValueType Kind;
    kwtyped::TInstr* Instr;  // nullptr without a typed form
  };
  std::string Text;
  uint64_t TextSerial = 0;  // the SetExpression that gave Text
  uint64_t Generation = 0;
  TKwType ResultType = nullptr;
  // Compiling the same text again only writes the values: every symbol was
  // a variable of a fixed-size kind and the code kept its first capacity.
  bool Reusable = false;
  bool Live = false;  // the machine holds this code
  std::vector<TSlot> Slots;
  std::vector<uint8_t> Code;
  bool Typed = false;
  kwtyped::TProgram Program;
};

TAV_DEFINE_COMPONENT(TKwXPress, TKwCustomXPress, m) {}

TKwXPress::TKwXPress(TComponent* AOwner) : TKwCustomXPress(AOwner), FVm(new TKwVm(this)) {
  SetCodeBuffer(&FVm->Code());
}

TKwXPress::~TKwXPress() = default;

PNode TKwXPress::GetExternalSym() {
  PNode n = GetExternalVar();
  if (n)
    FSymbolsBound++;
  else if (OnResolve)
    OnResolve(this, *this, n);
  return n;
}

void TKwXPress::SetExpression(const std::string& text) {
  FValid = false;
  Clear();
  FTextSerial++;
  FTokenizer->SetText(text);
  FValid = true;
}

void TKwXPress::Clear() {
  FValue = Variant();
  FResultType = nullptr;
  ClearCode();
  if (FCompiledForm) FCompiledForm->Live = false;
}

void TKwXPress::DropCompiled() { FCompiledForm.reset(); }

bool TKwXPress::CompileAgain() {
  TCompiled* c = FCompiledForm.get();
  if (!c || !c->Reusable || !FValid || c->Generation != FVariables.Generation()) return false;
  if (c->TextSerial != FTextSerial) {
    if (c->Text != FTokenizer->Text()) return false;
    c->TextSerial = FTextSerial;
  }
  if (c->Live && FCompiled) {
    // The machine holds the code still: only the values change.
    FValue = Variant();
  } else {
    Clear();
    AddCode(c->Code.data(), static_cast<int>(c->Code.size()));
    FResultType = c->ResultType;
    FCompiled = true;
    c->Live = true;
  }
  uint8_t* const code = FCode->Start();
  for (const TCompiled::TSlot& slot : c->Slots) {
    const TKwVar& v = *slot.Var;
    // Another type: Compile starts afresh.
    if (v.Type != slot.Type) return false;
    uint8_t* at = code + slot.CodeAt;
    switch (slot.Kind) {
      case dtBoolean:
        *at = v.VBoolean ? 1 : 0;
        if (slot.Instr) slot.Instr->I = *at;
        break;
      case dtInteger:
        std::memcpy(at, &v.VInteger, 4);
        if (slot.Instr) slot.Instr->I = v.VInteger;
        break;
      case dtInt64:
        std::memcpy(at, &v.VInt64, 8);
        break;
      default:
        std::memcpy(at, &v.VExtended, 10);
        // What ReadExtended gives: the nearest double.
        if (slot.Instr) slot.Instr->D = static_cast<double>(v.VExtended);
        break;
    }
  }
  return true;
}

void TKwXPress::Compile() {
  if (CompileAgain()) return;
  DropCompiled();
  Clear();
  if (!FValid) Error("erreur dans l'expression");
  FTokenizer->Rewind();
  if (Eof()) Error("Pas de code à executer");
  std::vector<TBoundVar> bound;
  struct TRecording {
    std::vector<TBoundVar>*& Binding;
    ~TRecording() { Binding = nullptr; }
  } recording{FBinding = &bound};
  FSymbolsAsked = FSymbolsBound = 0;
  NodePtr tree(SimpleExpr());
  if (!tree) Error("Pas de code à executer");
  BuildCode(tree.get());
  GenChar(0);
  if (FCode->Start()[0] == 0) Error("Pas de code à executer");
  FResultType = tree->Type;
  FCompiled = true;

  auto c = std::make_unique<TCompiled>();
  c->Text = FTokenizer->Text();
  c->TextSerial = FTextSerial;
  c->Generation = FVariables.Generation();
  c->ResultType = FResultType;
  c->Code.assign(FCode->Start(), FCode->Start() + FCode->Position());
  std::vector<int> at;
  c->Typed = kwtyped::Translate(FCode->Start(), FCode->Capacity(), c->Program, at);
  c->Reusable = FSymbolsAsked == FSymbolsBound && FCode->Capacity() == 128;
  for (const TBoundVar& b : bound) {
    const int instr = c->Typed ? at[static_cast<size_t>(b.CodeAt)] : -1;
    const bool fixed = b.Type == FBooleanType || b.Type == FIntegerType || b.Type == FInt64Type || b.Type == FExtendedType;
    c->Reusable = c->Reusable && fixed;
    c->Slots.push_back({b.Var, b.Type, b.CodeAt, fixed ? GetValueType(b.Type) : dtVariant,
                        instr >= 0 ? &c->Program.Code[static_cast<size_t>(instr)] : nullptr});
  }
  c->Live = true;
  FCompiledForm = std::move(c);
}

void TKwXPress::Execute() {
  if (!FCompiled) {
    FValue = Variant();
    Error("Pas de code à executer");
  }
  if (const TCompiled* c = FCompiledForm.get(); c && c->Live && c->Typed) {
    kwtyped::TCell r;
    if (kwtyped::Run(c->Program, r)) {
      // The value, and the machine's stack as its own run leaves it.
      Variant& entry = FVm->FStack[0];
      switch (c->Program.Result) {
        case kwtyped::kInt: SetEntry(FValue, static_cast<int>(r.I)); SetEntry(entry, static_cast<int>(r.I)); break;
        case kwtyped::kDouble: SetEntry(FValue, r.D); SetEntry(entry, r.D); break;
        case kwtyped::kBool: SetEntry(FValue, r.B); SetEntry(entry, r.B); break;
      }
      if (!FVm->FArgs.empty()) FVm->FArgs.clear();
      FVm->FSP = 0;
      return;
    }
  }
  FValue = Variant();
  FVm->Execute();
  if (FVm->StackCount() > 0) FValue = FVm->StackEntry(0);
}

int TKwXPress::GetCode(void* buffer) const {
  const int size = FVm->Code().Capacity();
  if (buffer) std::memcpy(buffer, FVm->Code().Start(), static_cast<size_t>(size));
  return size;
}

void TKwXPress::SetCode(const void* buffer, int size) {
  if (FCompiledForm) FCompiledForm->Live = false;
  FVm->AssignCode(buffer, size);
  FCompiled = true;
}
