#include "platform/gui/Streaming.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/gui/Resources.h"
#include "platform/gui/TextUtil.h"
#include "platform/rtl/SysUtils.h"

namespace {

const char kSignature[4] = {'T', 'P', 'F', '0'};

[[noreturn]] void ReadFailure() { throw EReadError("Stream read error"); }
[[noreturn]] void InvalidValue() { throw EReadError("Invalid property value"); }

// ---- character sets -----------------------------------------------------
// Windows-1252 form of UTF-8 text; false when a character has none.
bool Utf8ToCp1252(std::string_view s, std::string& out) {
  out = Utf8ToWin1252(s);
  return Win1252ToUtf8(out) == s;
}

std::string Utf16LeToUtf8(std::string_view bytes) {
  std::string out;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    char32_t u = static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
    if (u >= 0xD800 && u < 0xDC00 && i + 3 < bytes.size()) {
      char32_t lo = static_cast<unsigned char>(bytes[i + 2]) | (static_cast<unsigned char>(bytes[i + 3]) << 8);
      if (lo >= 0xDC00 && lo < 0xE000) {
        u = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
        i += 2;
      }
    }
    out += Utf8Encode(u);
  }
  return out;
}

std::string Utf8ToUtf16Le(std::string_view s) {
  std::string out;
  auto unit = [&](char32_t u) {
    out += static_cast<char>(u & 0xFF);
    out += static_cast<char>((u >> 8) & 0xFF);
  };
  for (size_t i = 0; i < s.size();) {
    char32_t cp;
    if (!guitext::NextUtf8(s, i, cp)) {
      cp = static_cast<unsigned char>(s[i]);
      ++i;
    }
    if (cp >= 0x10000) {
      cp -= 0x10000;
      unit(0xD800 + (cp >> 10));
      unit(0xDC00 + (cp & 0x3FF));
    } else {
      unit(cp);
    }
  }
  return out;
}

// ---- 80-bit floating point ------------------------------------------------
void EncodeExtended(long double v, unsigned char out[10]) {
  std::memset(out, 0, 10);
  int sign = std::signbit(v) ? 1 : 0;
  uint16_t exp = 0;
  uint64_t mant = 0;
  if (std::isnan(v)) {
    exp = 0x7FFF;
    mant = 0xC000000000000000ull;
  } else if (std::isinf(v)) {
    exp = 0x7FFF;
    mant = 0x8000000000000000ull;
  } else if (v != 0) {
    int e = 0;
    long double m = std::frexp(std::fabs(v), &e);  // [0.5, 1)
    int biased = e - 1 + 16383;
    if (biased <= 0) {  // subnormal
      mant = static_cast<uint64_t>(std::ldexp(m, 64 + biased - 1));
      biased = 0;
    } else {
      mant = static_cast<uint64_t>(std::ldexp(m, 64));
    }
    exp = static_cast<uint16_t>(biased);
  }
  for (int i = 0; i < 8; ++i) out[i] = static_cast<unsigned char>(mant >> (8 * i));
  out[8] = static_cast<unsigned char>(exp & 0xFF);
  out[9] = static_cast<unsigned char>(((exp >> 8) & 0x7F) | (sign << 7));
}

long double DecodeExtended(const unsigned char in[10]) {
  uint64_t mant = 0;
  for (int i = 0; i < 8; ++i) mant |= static_cast<uint64_t>(in[i]) << (8 * i);
  int exp = in[8] | ((in[9] & 0x7F) << 8);
  bool negative = (in[9] & 0x80) != 0;
  long double v;
  if (exp == 0x7FFF)
    v = (mant << 1) ? std::numeric_limits<long double>::quiet_NaN() : std::numeric_limits<long double>::infinity();
  else
    v = std::ldexp(static_cast<long double>(mant), (exp == 0 ? 1 : exp) - 16383 - 63);
  return negative ? -v : v;
}

bool IsIntType(TValueType t) { return t == vaInt8 || t == vaInt16 || t == vaInt32 || t == vaInt64; }

}  // namespace

// ==== TFiler ==============================================================
TFiler::~TFiler() = default;

// ==== TReader =============================================================
TReader::TReader(std::string_view data) : FData(data) {}
TReader::~TReader() = default;

void TReader::SetData(std::string_view data) {
  FData = data;
  FPos = 0;
}

uint8_t TReader::Byte() {
  if (FPos >= FData.size()) ReadFailure();
  return static_cast<uint8_t>(FData[FPos++]);
}

const char* TReader::Take(size_t n) {
  if (n > FData.size() - std::min(FPos, FData.size())) ReadFailure();
  const char* p = FData.data() + FPos;
  FPos += n;
  return p;
}

void TReader::SkipBytes(size_t n) { Take(n); }

TValueType TReader::NextValue() const {
  if (FPos >= FData.size()) ReadFailure();
  return static_cast<TValueType>(static_cast<uint8_t>(FData[FPos]));
}

TValueType TReader::ReadValue() { return static_cast<TValueType>(Byte()); }

void TReader::CheckValue(TValueType expected) {
  if (ReadValue() != expected) {
    --FPos;
    InvalidValue();
  }
}

void TReader::ReadListBegin() { CheckValue(vaList); }
void TReader::ReadListEnd() { CheckValue(vaNull); }

namespace {
uint64_t LittleEndian(const char* p, int n) {
  uint64_t v = 0;
  for (int i = 0; i < n; ++i) v |= static_cast<uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
  return v;
}
}  // namespace

int64_t TReader::ReadInt64() {
  switch (ReadValue()) {
    case vaInt8: return static_cast<int8_t>(Byte());
    case vaInt16: return static_cast<int16_t>(LittleEndian(Take(2), 2));
    case vaInt32: return static_cast<int32_t>(LittleEndian(Take(4), 4));
    case vaInt64: return static_cast<int64_t>(LittleEndian(Take(8), 8));
    default:
      --FPos;
      InvalidValue();
  }
}

int32_t TReader::ReadInteger() {
  size_t start = FPos;
  int64_t v = ReadInt64();
  if (v < INT32_MIN || v > INT32_MAX) {
    FPos = start;
    InvalidValue();
  }
  return static_cast<int32_t>(v);
}

bool TReader::ReadBoolean() {
  TValueType t = ReadValue();
  if (t == vaTrue) return true;
  if (t == vaFalse) return false;
  --FPos;
  InvalidValue();
}

long double TReader::ReadExtended() {
  TValueType t = NextValue();
  if (t != vaExtended) return ReadFloat();
  ReadValue();
  const char* p = Take(10);
  return DecodeExtended(reinterpret_cast<const unsigned char*>(p));
}

float TReader::ReadSingle() { return static_cast<float>(ReadFloat()); }

int64_t TReader::ReadCurrency() {
  if (NextValue() == vaCurrency) {
    ReadValue();
    return static_cast<int64_t>(LittleEndian(Take(8), 8));
  }
  return static_cast<int64_t>(std::llround(ReadFloat() * 10000.0));
}

double TReader::ReadDate() { return ReadFloat(); }

double TReader::ReadFloat() {
  TValueType t = NextValue();
  if (IsIntType(t)) return static_cast<double>(ReadInt64());
  ReadValue();
  switch (t) {
    case vaExtended: return static_cast<double>(DecodeExtended(reinterpret_cast<const unsigned char*>(Take(10))));
    case vaSingle: {
      uint32_t bits = static_cast<uint32_t>(LittleEndian(Take(4), 4));
      float f;
      std::memcpy(&f, &bits, 4);
      return f;
    }
    case vaDouble:
    case vaDate: {
      uint64_t bits = LittleEndian(Take(8), 8);
      double d;
      std::memcpy(&d, &bits, 8);
      return d;
    }
    case vaCurrency: return static_cast<double>(static_cast<int64_t>(LittleEndian(Take(8), 8))) / 10000.0;
    default:
      --FPos;
      InvalidValue();
  }
}

std::string TReader::ReadString() {
  TValueType t = ReadValue();
  switch (t) {
    case vaString: {
      size_t n = Byte();
      return Win1252ToUtf8(std::string_view(Take(n), n));
    }
    case vaLString: {
      size_t n = LittleEndian(Take(4), 4);
      return Win1252ToUtf8(std::string_view(Take(n), n));
    }
    case vaUTF8String: {
      size_t n = LittleEndian(Take(4), 4);
      return std::string(Take(n), n);
    }
    case vaWString: {
      size_t n = LittleEndian(Take(4), 4);
      if (n > FData.size()) ReadFailure();
      return Utf16LeToUtf8(std::string_view(Take(n * 2), n * 2));
    }
    default:
      --FPos;
      InvalidValue();
  }
}

std::string TReader::ReadChar() {
  size_t start = FPos;
  std::string s = ReadString();
  size_t i = 0;
  char32_t cp;
  if (s.empty() || !guitext::NextUtf8(s, i, cp) || i != s.size()) {
    FPos = start;
    InvalidValue();
  }
  return s;
}

std::string TReader::ReadIdent() {
  TValueType t = ReadValue();
  switch (t) {
    case vaIdent: {
      size_t n = Byte();
      return std::string(Take(n), n);
    }
    case vaFalse: return "False";
    case vaTrue: return "True";
    case vaNil: return "nil";
    case vaNull: return "Null";
    default:
      --FPos;
      InvalidValue();
  }
}

std::string TReader::ReadBinary() {
  CheckValue(vaBinary);
  size_t n = LittleEndian(Take(4), 4);
  return std::string(Take(n), n);
}

std::vector<std::string> TReader::ReadSet() {
  CheckValue(vaSet);
  std::vector<std::string> names;
  for (;;) {
    std::string s = ReadStr();
    if (s.empty()) return names;
    names.push_back(std::move(s));
  }
}

std::string TReader::ReadStr() {
  size_t n = Byte();
  return std::string(Take(n), n);
}

void TReader::ReadSignature() {
  if (FData.size() - std::min(FPos, FData.size()) < 4 || std::memcmp(FData.data() + FPos, kSignature, 4) != 0)
    throw EReadError("Invalid stream format");
  FPos += 4;
}

void TReader::SkipSet() {
  while (!ReadStr().empty()) {
  }
}

void TReader::CheckDepth(const guitext::DepthGuard& guard) {
  if (guard.TooDeep()) throw EReadError("Nesting too deep");
}

void TReader::SkipValue() {
  guitext::DepthGuard guard(FDepth);
  CheckDepth(guard);
  TValueType t = ReadValue();
  switch (t) {
    case vaNull: case vaFalse: case vaTrue: case vaNil: return;
    case vaList:
      while (!EndOfList()) SkipValue();
      ReadListEnd();
      return;
    case vaInt8: SkipBytes(1); return;
    case vaInt16: SkipBytes(2); return;
    case vaInt32: case vaSingle: SkipBytes(4); return;
    case vaInt64: case vaDouble: case vaDate: case vaCurrency: SkipBytes(8); return;
    case vaExtended: SkipBytes(10); return;
    case vaString: case vaIdent: SkipBytes(Byte()); return;
    case vaLString: case vaBinary: case vaUTF8String: SkipBytes(LittleEndian(Take(4), 4)); return;
    case vaWString: {
      size_t n = LittleEndian(Take(4), 4);
      if (n > FData.size()) ReadFailure();
      SkipBytes(n * 2);
      return;
    }
    case vaSet: SkipSet(); return;
    case vaCollection:
      while (!EndOfList()) {
        if (IsIntType(NextValue())) SkipValue();
        ReadListBegin();
        while (!EndOfList()) {
          ReadStr();
          SkipValue();
        }
        ReadListEnd();
      }
      ReadListEnd();
      return;
  }
  --FPos;
  throw EReadError("Invalid value type " + std::to_string(static_cast<int>(t)));
}

// ---- components -----------------------------------------------------------
bool TReader::HandleError(const std::string& message, const std::string& property, const std::string& className) {
  return OnError && OnError(TReaderError{message, property, className});
}

void TReader::ReadPrefix(uint8_t& flags, int& childPos) {
  flags = 0;
  childPos = 0;
  if ((NextValue() & 0xF0) == 0xF0) {
    flags = Byte() & 0x0F;
    if (flags & ffChildPos) childPos = ReadInteger();
  }
}

namespace {
// The stored name, or Name_1, Name_2 ... when another component of the
// root's owner already has it (several instances of one form).
std::string UniqueRootName(TComponent* root, const std::string& name) {
  TComponent* owner = root->Owner();
  std::string candidate = name;
  for (int i = 1; owner; ++i) {
    TComponent* taken = owner->FindComponent(candidate);
    if (!taken || taken == root) break;
    candidate = name + "_" + std::to_string(i);
  }
  return candidate;
}
}  // namespace

void TReader::BeginLoading(TComponent* root) {
  FRoot = root;
  FLoaded.clear();
  FFixups.clear();
}

void TReader::ReadRootBlock(TComponent* root) {
  ReadSignature();
  uint8_t flags;
  int childPos;
  ReadPrefix(flags, childPos);
  ReadStr();  // class name: the root is given
  std::string name = ReadStr();
  if (!name.empty() && name != root->Name()) root->SetName(UniqueRootName(root, name));
  root->FComponentState.Include(csLoading);
  root->FComponentState.Include(csReading);
  if (std::find(FLoaded.begin(), FLoaded.end(), root) == FLoaded.end()) FLoaded.insert(FLoaded.begin(), root);
  FOwner = root;
  FParent = root;
  std::string savedName = FCurrentName;
  FCurrentName = root->Name();
  try {
    root->ReadState(*this);
  } catch (...) {
    root->FComponentState.Exclude(csReading);
    root->FComponentState.Exclude(csLoading);
    FCurrentName = savedName;
    throw;
  }
  FCurrentName = savedName;
  root->FComponentState.Exclude(csReading);
}

void BindPublishedFields(TComponent* root) {
  for (const TMetaClass* c = &root->ClassType(); c; c = c->ClassParent())
    for (const TFieldEntry& f : c->Fields()) f.Set(root, root->FindComponent(f.Name));
}

void TReader::FinishLoading() {
  FixupReferences();
  if (FRoot) BindPublishedFields(FRoot);
  std::vector<TComponent*> loaded;
  loaded.swap(FLoaded);
  for (TComponent* c : loaded) c->Loaded();
}

void TReader::ReadRootComponent(TComponent* root) {
  std::lock_guard<std::recursive_mutex> lock(GlobalNameSpace());
  BeginLoading(root);
  ReadRootBlock(root);
  FinishLoading();
}

void TReader::ReadComponents(TComponent* Owner, TComponent* Parent, const TReadComponentsProc& Proc) {
  std::lock_guard<std::recursive_mutex> lock(GlobalNameSpace());
  BeginLoading(Owner);
  FOwner = Owner;
  FParent = Parent;
  std::string savedName = FCurrentName;
  try {
    while (!EndOfList()) {
      ReadSignature();
      FOwner = Owner;
      FParent = Parent;
      FCurrentName = Owner ? Owner->Name() : std::string();
      TComponent* c = ReadComponent();
      if (c && Proc) Proc(c);
    }
    ReadListEnd();
  } catch (...) {
    // What was read stays with its owner; it is told it is loaded.
    FCurrentName = savedName;
    FFixups.clear();
    std::vector<TComponent*> loaded;
    loaded.swap(FLoaded);
    for (TComponent* c : loaded) c->Loaded();
    throw;
  }
  FCurrentName = savedName;
  FixupReferences();
  std::vector<TComponent*> loaded;
  loaded.swap(FLoaded);
  for (TComponent* c : loaded) c->Loaded();
}

void TReader::ReadData(TComponent* instance) {
  while (!EndOfList()) ReadProperty(instance);
  ReadListEnd();
  TComponent* oldOwner = FOwner;
  TComponent* oldParent = FParent;
  FParent = instance->GetChildParent();
  FOwner = instance->GetChildOwner();
  if (!FOwner) FOwner = FRoot;
  while (!EndOfList()) ReadComponent();
  ReadListEnd();
  FOwner = oldOwner;
  FParent = oldParent;
}

void TReader::SkipComponentRest() {
  guitext::DepthGuard guard(FDepth);
  CheckDepth(guard);
  while (!EndOfList()) {
    ReadStr();
    SkipValue();
  }
  ReadListEnd();
  while (!EndOfList()) {
    uint8_t flags;
    int childPos;
    ReadPrefix(flags, childPos);
    ReadStr();
    ReadStr();
    SkipComponentRest();
  }
  ReadListEnd();
}

TComponent* TReader::ReadComponent() {
  guitext::DepthGuard guard(FDepth);
  CheckDepth(guard);
  uint8_t flags;
  int childPos;
  ReadPrefix(flags, childPos);
  std::string className = ReadStr();
  std::string name = ReadStr();
  TComponent* comp = nullptr;
  bool created = false;
  bool classFailed = false;
  try {
    if (flags & ffInherited) {
      comp = FOwner ? FOwner->FindComponent(name) : nullptr;
      if (!comp) throw EReadError("Ancestor for '" + name + "' not found");
    } else {
      classFailed = true;
      const TMetaClass& cls = FindClass(className);
      if (!cls.IsComponentClass()) throw EReadError("Class " + className + " is not a component class");
      if (ClassAllowed && !ClassAllowed(cls)) throw EReadError("Class " + className + " is not allowed here");
      comp = cls.CreateComponent(FOwner);
      classFailed = false;
      created = true;
      comp->FComponentState.Include(csLoading);
      comp->FComponentState.Include(csReading);
      if (OnSetName) OnSetName(*this, comp, name);
      comp->SetName(name);
    }
  } catch (const Exception& e) {
    if (created) delete comp;
    if (!HandleError(e.Message(), {}, classFailed ? className : std::string())) throw;
    SkipComponentRest();
    return nullptr;
  }
  comp->FComponentState.Include(csLoading);
  comp->FComponentState.Include(csReading);
  if (flags & ffInline) comp->SetInline(true);
  if (comp->HasParent()) comp->SetParentComponent(FParent);
  bool listed = std::find(FLoaded.begin(), FLoaded.end(), comp) != FLoaded.end();
  if (!listed) FLoaded.push_back(comp);  // parents before their children
  std::string savedName = FCurrentName;
  FCurrentName = comp->Name();
  try {
    comp->ReadState(*this);
  } catch (...) {
    FCurrentName = savedName;
    if (created) {
      std::erase(FLoaded, comp);
      // Forget what was read under it before freeing it.
      FFixups.erase(std::remove_if(FFixups.begin(), FFixups.end(), [&](const Fixup& f) { return f.Instance == comp; }),
                    FFixups.end());
      delete comp;
    }
    throw;
  }
  FCurrentName = savedName;
  comp->FComponentState.Exclude(csReading);
  return comp;
}

void TReader::ReadProperty(TPersistent* instance) {
  std::string path = ReadStr();
  size_t valueStart = FPos;
  try {
    std::vector<std::string_view> parts = guitext::Split(path, '.');
    TPersistent* target = instance;
    for (size_t i = 0; i < parts.size(); ++i) {
      bool last = i + 1 == parts.size();
      const TPropInfo* p = target->ClassType().FindProp(parts[i]);
      if (p && last) {
        ReadPropValue(target, *p);
        return;
      }
      if (p && p->Kind == pkStrings && i + 2 == parts.size() && SameText(parts[i + 1], "Strings")) {
        ReadPropValue(target, *p);
        return;
      }
      if (p && (p->Kind == pkClass || p->Kind == pkCollection)) {
        target = p->GetObject(target);
        if (!target) throw EReadError("Property " + std::string(parts[i]) + " is not assigned");
        continue;
      }
      if (!p && last) {
        FPropName = std::string(parts[i]);
        FPropHandled = false;
        target->DefineProperties(*this);
        FPropName.clear();
        if (FPropHandled) return;
      }
      throw EReadError("Property " + std::string(parts[i]) + " does not exist");
    }
  } catch (const Exception& e) {
    FPropName.clear();
    if (e.Message().rfind("Error reading ", 0) == 0) throw;  // reported further down
    std::string message = "Error reading " + FCurrentName + "." + path + ": " + e.Message();
    if (!HandleError(message, path)) throw EReadError(message);
    FPos = valueStart;
    SkipValue();
  }
}

void TReader::DefineProperty(const std::string& name, const std::function<void(TReader&)>& readData,
                             const std::function<void(TWriter&)>&, bool) {
  if (!FPropHandled && readData && SameText(name, FPropName)) {
    FPropHandled = true;
    readData(*this);
  }
}

void TReader::DefineBinaryProperty(const std::string& name, const std::function<void(std::string_view)>& readData,
                                   const std::function<std::string()>&, bool) {
  if (!FPropHandled && readData && SameText(name, FPropName)) {
    FPropHandled = true;
    std::string bytes = ReadBinary();
    readData(bytes);
  }
}

namespace {
void NeedSetter(bool has, const TPropInfo& p) {
  if (!has) throw EReadError("Property " + p.Name + " is read-only");
}
}  // namespace

void TReader::ReadPropValue(TPersistent* instance, const TPropInfo& prop) {
  switch (prop.Kind) {
    case pkInteger:
    case pkInt64: {
      NeedSetter(static_cast<bool>(prop.SetOrd), prop);
      int64_t v;
      const TValueType kind = NextValue();
      if (prop.TextToOrd && (kind == vaString || kind == vaLString || kind == vaUTF8String || kind == vaWString)) {
        if (!prop.TextToOrd(ReadString(), v)) InvalidValue();
      } else if (kind == vaIdent) {
        std::string ident = ReadIdent();
        const TIdentMapEntry* hit = nullptr;
        if (prop.Idents)
          for (const TIdentMapEntry& e : *prop.Idents)
            if (SameText(e.Name, ident)) hit = &e;
        if (!hit) InvalidValue();
        v = hit->Value;
      } else {
        v = prop.Kind == pkInteger ? ReadInteger() : ReadInt64();
      }
      prop.SetOrd(instance, v);
      return;
    }
    case pkBoolean:
      NeedSetter(static_cast<bool>(prop.SetOrd), prop);
      prop.SetOrd(instance, ReadBoolean() ? 1 : 0);
      return;
    case pkChar: {
      NeedSetter(static_cast<bool>(prop.SetOrd), prop);
      std::string s = ReadChar();
      size_t i = 0;
      char32_t cp = 0;
      guitext::NextUtf8(s, i, cp);
      prop.SetOrd(instance, cp);
      return;
    }
    case pkFloat:
      NeedSetter(static_cast<bool>(prop.SetFloat), prop);
      prop.SetFloat(instance, ReadFloat());
      return;
    case pkString:
      NeedSetter(static_cast<bool>(prop.SetStr), prop);
      prop.SetStr(instance, ReadString());
      return;
    case pkBinary:
      NeedSetter(static_cast<bool>(prop.SetStr), prop);
      prop.SetStr(instance, ReadBinary());
      return;
    case pkEnumeration: {
      NeedSetter(static_cast<bool>(prop.SetOrd), prop);
      int v = prop.Enum->ValueOf(ReadIdent());
      if (v < 0) InvalidValue();
      prop.SetOrd(instance, v);
      return;
    }
    case pkSet: {
      NeedSetter(static_cast<bool>(prop.SetOrd), prop);
      uint64_t bits = 0;
      for (const std::string& n : ReadSet()) {
        int v = prop.Enum->ValueOf(n);
        if (v < 0 || v >= 64) InvalidValue();
        bits |= uint64_t{1} << v;
      }
      prop.SetOrd(instance, static_cast<int64_t>(bits));
      return;
    }
    case pkComponent: {
      NeedSetter(static_cast<bool>(prop.SetObject), prop);
      if (NextValue() == vaNil) {
        ReadValue();
        prop.SetObject(instance, nullptr);
        return;
      }
      std::string name = ReadIdent();
      FFixups.push_back(Fixup{instance, &prop, name, FCurrentName + "." + prop.Name, prop.Name});
      return;
    }
    case pkMethod: {
      NeedSetter(static_cast<bool>(prop.SetMethod), prop);
      if (NextValue() == vaNil) {
        ReadValue();
        prop.SetMethod(instance, std::any());
        instance->SetBoundMethodName(prop.Name, "");
        return;
      }
      std::string name = ReadIdent();
      const TMethodEntry* m = FRoot ? FRoot->ClassType().FindMethod(name) : nullptr;
      if (!m) {
        if (OnFindMethod && OnFindMethod(name)) {
          prop.SetMethod(instance, std::any());
          instance->SetBoundMethodName(prop.Name, "");
          return;
        }
        throw EReadError("Method " + name + " not found");
      }
      prop.SetMethod(instance, m->Bind(FRoot));
      instance->SetBoundMethodName(prop.Name, m->Name);
      return;
    }
    case pkStrings: {
      NeedSetter(static_cast<bool>(prop.SetLines), prop);
      std::vector<std::string> lines;
      ReadListBegin();
      while (!EndOfList()) lines.push_back(ReadString());
      ReadListEnd();
      prop.SetLines(instance, lines);
      return;
    }
    case pkCollection: {
      auto* coll = dynamic_cast<TCollection*>(prop.GetObject(instance));
      if (!coll) throw EReadError("Property " + prop.Name + " is not assigned");
      std::string savedName = FCurrentName;
      FCurrentName += "." + prop.Name;
      try {
        ReadCollection(coll);
      } catch (...) {
        FCurrentName = savedName;
        throw;
      }
      FCurrentName = savedName;
      return;
    }
    case pkClass: case pkDynArray:
      InvalidValue();
  }
}

void TReader::ReadCollection(TCollection* collection) {
  guitext::DepthGuard guard(FDepth);
  CheckDepth(guard);
  CheckValue(vaCollection);
  collection->Clear();
  std::string base = FCurrentName;
  while (!EndOfList()) {
    if (IsIntType(NextValue())) ReadInteger();  // stored item index, not used
    ReadListBegin();
    TCollectionItem* item = collection->Add();
    FCurrentName = base + "[" + std::to_string(item->Index()) + "]";
    while (!EndOfList()) ReadProperty(item);
    ReadListEnd();
  }
  ReadListEnd();
  FCurrentName = base;
}

void TReader::FixupReferences() {
  std::vector<Fixup> fixups;
  fixups.swap(FFixups);
  for (Fixup& f : fixups) {
    if (OnReferenceName) OnReferenceName(*this, f.Name);
    TComponent* target = nullptr;
    std::vector<std::string_view> parts = guitext::Split(f.Name, '.');
    size_t i = 0;
    TComponent* scope = FRoot;
    if (scope && parts.size() > 1 && SameText(parts[0], scope->Name())) i = 1;
    if (parts.size() == 1 && scope && SameText(parts[0], scope->Name())) {
      target = scope;
    } else {
      for (; scope && i < parts.size(); ++i) scope = scope->FindComponent(parts[i]);
      target = scope;
    }
    std::string problem;
    if (!target)
      problem = "Unresolved reference '" + f.Name + "'";
    else if (f.Prop->PropClass && !target->InheritsFrom(*f.Prop->PropClass))
      problem = "Invalid property value: " + f.Name + " is not a " + f.Prop->PropClass->ClassName();
    if (problem.empty()) {
      f.Prop->SetObject(f.Instance, target);
      continue;
    }
    std::string message = "Error reading " + f.Where + ": " + problem;
    if (!HandleError(message, f.Property)) throw EReadError(message);
  }
}

// ==== TWriter =============================================================
TWriter::TWriter(std::string& out) : FOut(out) {}
TWriter::~TWriter() = default;

void TWriter::WriteValue(TValueType type) { FOut += static_cast<char>(type); }

namespace {
void PutLE(std::string& out, uint64_t v, int n) {
  for (int i = 0; i < n; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}
}  // namespace

void TWriter::WriteInteger(int64_t value) {
  if (value >= INT8_MIN && value <= INT8_MAX) {
    WriteValue(vaInt8);
    PutLE(FOut, static_cast<uint64_t>(value), 1);
  } else if (value >= INT16_MIN && value <= INT16_MAX) {
    WriteValue(vaInt16);
    PutLE(FOut, static_cast<uint64_t>(value), 2);
  } else if (value >= INT32_MIN && value <= INT32_MAX) {
    WriteValue(vaInt32);
    PutLE(FOut, static_cast<uint64_t>(value), 4);
  } else {
    WriteValue(vaInt64);
    PutLE(FOut, static_cast<uint64_t>(value), 8);
  }
}

void TWriter::WriteBoolean(bool value) { WriteValue(value ? vaTrue : vaFalse); }

void TWriter::WriteFloat(double value) {
  WriteValue(vaDouble);
  uint64_t bits;
  std::memcpy(&bits, &value, 8);
  PutLE(FOut, bits, 8);
}

void TWriter::WriteExtended(long double value) {
  WriteValue(vaExtended);
  unsigned char b[10];
  EncodeExtended(value, b);
  Bytes(b, 10);
}

void TWriter::WriteSingle(float value) {
  WriteValue(vaSingle);
  uint32_t bits;
  std::memcpy(&bits, &value, 4);
  PutLE(FOut, bits, 4);
}

void TWriter::WriteCurrency(int64_t value) {
  WriteValue(vaCurrency);
  PutLE(FOut, static_cast<uint64_t>(value), 8);
}

void TWriter::WriteDate(double value) {
  WriteValue(vaDate);
  uint64_t bits;
  std::memcpy(&bits, &value, 8);
  PutLE(FOut, bits, 8);
}

void TWriter::WriteString(std::string_view value) {
  std::string single;
  if (!Utf8ToCp1252(value, single)) {
    WriteUTF8Str(value);
    return;
  }
  if (single.size() <= 255) {
    WriteValue(vaString);
    FOut += static_cast<char>(single.size());
  } else {
    WriteValue(vaLString);
    PutLE(FOut, single.size(), 4);
  }
  FOut += single;
}

void TWriter::WriteWideString(std::string_view value) {
  std::string units = Utf8ToUtf16Le(value);
  WriteValue(vaWString);
  PutLE(FOut, units.size() / 2, 4);
  FOut += units;
}

void TWriter::WriteUTF8Str(std::string_view value) {
  WriteValue(vaUTF8String);
  PutLE(FOut, value.size(), 4);
  FOut += value;
}

void TWriter::WriteIdent(std::string_view ident) {
  if (SameText(ident, "False")) {
    WriteValue(vaFalse);
  } else if (SameText(ident, "True")) {
    WriteValue(vaTrue);
  } else if (SameText(ident, "nil")) {
    WriteValue(vaNil);
  } else if (SameText(ident, "Null")) {
    WriteValue(vaNull);
  } else {
    WriteValue(vaIdent);
    WriteStr(ident);
  }
}

void TWriter::WriteBinary(std::string_view bytes) {
  WriteValue(vaBinary);
  PutLE(FOut, bytes.size(), 4);
  FOut += bytes;
}

void TWriter::WriteSet(const std::vector<std::string>& names) {
  WriteValue(vaSet);
  for (const std::string& n : names) WriteStr(n);
  WriteStr("");
}

void TWriter::WriteStr(std::string_view s) {
  if (s.size() > 255) throw EWriteError("Name too long: " + std::string(s.substr(0, 40)) + "...");
  FOut += static_cast<char>(s.size());
  FOut += s;
}

void TWriter::WriteSignature() { Bytes(kSignature, 4); }

// ---- components -----------------------------------------------------------
namespace {
// Dotted path of c's owner chain below root ("Page1.Edit1"); a component
// outside root's tree is prefixed with its own root's name.
std::string ReferencePath(TComponent* c, TComponent* root) {
  if (c == root) return c->Name();
  std::string path = c->Name();
  for (TComponent* o = c->Owner(); o; o = o->Owner()) {
    if (o == root) return path;
    path = o->Name() + "." + path;
  }
  return path;
}

// The component of ancestorRoot at the place c has under root.
TComponent* AncestorOf(TComponent* c, TComponent* root, TComponent* ancestorRoot) {
  if (!ancestorRoot) return nullptr;
  if (c == root) return ancestorRoot;
  std::vector<const std::string*> names;
  TComponent* o = c;
  for (; o && o != root; o = o->Owner()) names.push_back(&o->Name());
  if (o != root) return nullptr;
  TComponent* a = ancestorRoot;
  for (auto it = names.rbegin(); a && it != names.rend(); ++it) a = a->FindComponent(**it);
  return a;
}
}  // namespace

void TWriter::WriteDescendent(TComponent* root, TComponent* ancestor) {
  FRoot = root;
  FRootAncestor = ancestor;
  WriteSignature();
  WriteComponent(root);
}

void TWriter::WriteComponent(TComponent* component) {
  TComponent* ancestor = AncestorOf(component, FRoot, FRootAncestor);
  TPersistent* savedAncestor = FAncestor;
  FAncestor = ancestor;
  size_t mark = FOut.size();
  uint8_t flags = 0;
  if (ancestor) flags |= ffInherited;
  if (component->ComponentState().Contains(csInline)) flags |= ffInline;
  if (flags) FOut += static_cast<char>(0xF0 | flags);
  WriteStr(component->ClassName());
  WriteStr(component->Name());
  component->FComponentState.Include(csWriting);
  try {
    component->WriteState(*this);
  } catch (...) {
    component->FComponentState.Exclude(csWriting);
    FAncestor = savedAncestor;
    throw;
  }
  component->FComponentState.Exclude(csWriting);
  FAncestor = savedAncestor;
  // An inherited child that changes nothing is left out.
  size_t emptySize = 1 + 1 + component->ClassName().size() + 1 + component->Name().size() + 2;
  if (ancestor && component != FRoot && FOut.size() - mark == emptySize) FOut.resize(mark);
}

void TWriter::WriteComponents(TComponent* root, const std::vector<TComponent*>& components) {
  FRoot = root;
  FRootAncestor = nullptr;
  for (TComponent* c : components) {
    WriteSignature();
    WriteComponent(c);
  }
  WriteListEnd();
}

void TWriter::WriteData(TComponent* instance) {
  WritePropsOf(instance, FAncestor, "");
  WriteListEnd();
  instance->GetChildren([this](TComponent* child) { WriteComponent(child); }, FRoot);
  WriteListEnd();
}

void TWriter::WriteProperties(TPersistent* instance) { WritePropsOf(instance, FAncestor, ""); }

bool TWriter::IsDefaultValue(TPersistent* instance, const TPropInfo& prop) {
  switch (prop.Kind) {
    case pkFloat: return prop.HasDefault && prop.GetFloat(instance) == prop.DefaultFloat;
    case pkString: case pkBinary: return prop.GetStr(instance).empty();
    case pkComponent: return prop.GetObject(instance) == nullptr;
    case pkMethod: return !prop.IsAssigned(instance) || instance->BoundMethodName(prop.Name).empty();
    case pkStrings: return prop.GetLines(instance).empty();
    case pkCollection: {
      auto* coll = dynamic_cast<TCollection*>(prop.GetObject(instance));
      return !coll || coll->Count() == 0;
    }
    case pkClass: case pkDynArray: return true;
    default: return prop.HasDefault && prop.GetOrd(instance) == prop.DefaultOrd;
  }
}

void TWriter::WritePropsOf(TPersistent* instance, TPersistent* ancestor, const std::string& prefix) {
  for (const TPropInfo* p : instance->ClassType().Props()) {
    if (!p->IsStored(instance)) continue;
    const TPropInfo* ap = ancestor ? ancestor->ClassType().FindProp(p->Name) : nullptr;
    if (ap != p) ap = nullptr;
    if (p->Kind == pkClass) {
      TPersistent* sub = p->GetObject(instance);
      if (sub) WritePropsOf(sub, ap ? p->GetObject(ancestor) : nullptr, prefix + p->Name + ".");
      continue;
    }
    if (p->Kind != pkCollection && !p->IsWritable()) continue;
    std::string value;
    {
      TWriter w(value);
      w.FRoot = FRoot;
      w.WritePropValue(instance, *p);
    }
    if (ap) {
      std::string inherited;
      TWriter w(inherited);
      w.FRoot = FRootAncestor;
      w.WritePropValue(ancestor, *p);
      if (inherited == value) continue;
    } else if (IsDefaultValue(instance, *p)) {
      continue;
    }
    WriteStr(prefix + p->Name + (p->Kind == pkStrings ? ".Strings" : ""));
    FOut += value;
  }
  std::string savedPath = FPropPath;
  TPersistent* savedAncestor = FAncestor;
  FPropPath = prefix;
  FAncestor = ancestor;
  instance->DefineProperties(*this);
  FPropPath = savedPath;
  FAncestor = savedAncestor;
}

void TWriter::WritePropValue(TPersistent* instance, const TPropInfo& prop) {
  switch (prop.Kind) {
    case pkInteger:
    case pkInt64: {
      int64_t v = prop.GetOrd(instance);
      if (prop.OrdToText)
        if (std::string text = prop.OrdToText(v); !text.empty()) {
          WriteString(text);
          return;
        }
      if (prop.Idents)
        for (const TIdentMapEntry& e : *prop.Idents)
          if (e.Value == v) {
            WriteIdent(e.Name);
            return;
          }
      WriteInteger(v);
      return;
    }
    case pkBoolean: WriteBoolean(prop.GetOrd(instance) != 0); return;
    case pkChar: {
      std::string s;
      s += Utf8Encode(static_cast<char32_t>(prop.GetOrd(instance)));
      WriteString(s);
      return;
    }
    case pkFloat:
      if (prop.TypeName == "TDateTime" || prop.TypeName == "TDate" || prop.TypeName == "TTime")
        WriteDate(prop.GetFloat(instance));
      else
        WriteFloat(prop.GetFloat(instance));
      return;
    case pkString: WriteString(prop.GetStr(instance)); return;
    case pkBinary: WriteBinary(prop.GetStr(instance)); return;
    case pkEnumeration: WriteIdent(prop.Enum->NameOf(prop.GetOrd(instance))); return;
    case pkSet: {
      std::vector<std::string> names;
      uint64_t bits = static_cast<uint64_t>(prop.GetOrd(instance));
      for (size_t i = 0; i < prop.Enum->Names.size() && i < 64; ++i)
        if (bits & (uint64_t{1} << i)) names.push_back(prop.Enum->Names[i]);
      WriteSet(names);
      return;
    }
    case pkComponent: {
      auto* c = dynamic_cast<TComponent*>(prop.GetObject(instance));
      // An unnamed part of a control (the inner edit of a combo, say) has
      // no path: its nearest named owner of the property's class stands for
      // it, and nothing when there is none.
      while (c && c != FRoot && c->Name().empty()) {
        c = c->Owner();
        if (c && prop.PropClass && !c->InheritsFrom(*prop.PropClass)) c = nullptr;
      }
      if (!c)
        WriteValue(vaNil);
      else
        WriteIdent(ReferencePath(c, FRoot));
      return;
    }
    case pkMethod: {
      std::string name = prop.IsAssigned(instance) ? instance->BoundMethodName(prop.Name) : std::string();
      if (name.empty())
        WriteValue(vaNil);
      else
        WriteIdent(name);
      return;
    }
    case pkStrings:
      WriteListBegin();
      for (const std::string& line : prop.GetLines(instance)) WriteString(line);
      WriteListEnd();
      return;
    case pkCollection: WriteCollection(dynamic_cast<TCollection*>(prop.GetObject(instance))); return;
    case pkClass: case pkDynArray: return;
  }
}

void TWriter::WriteCollection(TCollection* collection) {
  WriteCollectionBegin();
  if (collection)
    for (int i = 0; i < collection->Count(); ++i) {
      WriteListBegin();
      WritePropsOf(collection->Items(i), nullptr, "");
      WriteListEnd();
    }
  WriteListEnd();
}

void TWriter::DefineProperty(const std::string& name, const std::function<void(TReader&)>&,
                             const std::function<void(TWriter&)>& writeData, bool hasData) {
  if (!hasData || !writeData) return;
  WriteStr(FPropPath + name);
  writeData(*this);
}

void TWriter::DefineBinaryProperty(const std::string& name, const std::function<void(std::string_view)>&,
                                   const std::function<std::string()>& writeData, bool hasData) {
  if (!hasData || !writeData) return;
  WriteStr(FPropPath + name);
  WriteBinary(writeData());
}

// ==== reading and writing whole components ==================================
bool SkipReadError(const TReadOptions& options, const TReaderError& error) {
  bool skip = options.Tolerant;
  if (!error.Property.empty()) {
    std::string_view name = error.Property;
    if (size_t dot = name.rfind('.'); dot != std::string_view::npos) name.remove_prefix(dot + 1);
    for (const std::string& p : options.ObsoleteProperties)
      if (SameText(p, name)) skip = true;
  }
  if (!error.ClassName.empty())
    for (const std::string& c : options.ObsoleteClasses)
      if (SameText(c, error.ClassName)) skip = true;
  if (skip && options.Log) options.Log(error.Message);
  return skip;
}

bool IsBinaryDescription(std::string_view data) {
  return data.size() >= 4 && std::memcmp(data.data(), kSignature, 4) == 0;
}

void ReadComponentDescriptions(TComponent* root, const std::vector<std::string_view>& descriptions,
                               const TReadOptions& options) {
  std::vector<std::string> binaries;
  binaries.reserve(descriptions.size());
  for (std::string_view d : descriptions)
    binaries.push_back(IsBinaryDescription(d) ? std::string(d) : ObjectTextToBinary(d));

  std::lock_guard<std::recursive_mutex> lock(GlobalNameSpace());
  TReader reader{std::string_view()};
  reader.OnError = [&options](const TReaderError& error) { return SkipReadError(options, error); };
  if (options.IgnoreUnknownMethods) reader.OnFindMethod = [](const std::string&) { return true; };
  reader.BeginLoading(root);
  for (const std::string& b : binaries) {
    reader.SetData(b);
    reader.ReadRootBlock(root);
  }
  reader.FinishLoading();
}

void ReadComponentFromText(TComponent* root, std::string_view text, const TReadOptions& options) {
  ReadComponentDescriptions(root, {text}, options);
}

std::string WriteComponentToBinary(TComponent* root, TComponent* ancestor) {
  std::string out;
  TWriter writer(out);
  writer.WriteDescendent(root, ancestor);
  return out;
}

std::string WriteComponentsToBinary(TComponent* root, const std::vector<TComponent*>& components) {
  std::string out;
  TWriter writer(out);
  writer.WriteComponents(root, components);
  return out;
}

std::string WriteComponentToText(TComponent* root, TComponent* ancestor) {
  return ObjectBinaryToText(WriteComponentToBinary(root, ancestor));
}

bool InitInheritedComponent(TComponent* root, const TMetaClass& stopClass, const TReadOptions& options) {
  std::vector<std::string_view> descriptions;
  for (const TMetaClass* c = &root->ClassType(); c && c != &stopClass; c = c->ClassParent()) {
    std::string_view data;
    if (FindResource(c->ClassName(), data)) descriptions.insert(descriptions.begin(), data);
  }
  if (descriptions.empty()) return false;
  ReadComponentDescriptions(root, descriptions, options);
  return true;
}
