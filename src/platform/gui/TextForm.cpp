// Text form of component streams: conversion to and from the binary form.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/gui/Streaming.h"
#include "platform/gui/TextUtil.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Text_p.h"

namespace {

bool IsIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
using tavrtl::IsDigitChar;
bool IsIdentChar(char c) { return IsIdentStart(c) || IsDigitChar(c); }
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// ---- text to binary -----------------------------------------------------
class TextParser {
public:
  enum Token { tEnd, tIdent, tString, tInteger, tFloat, tSymbol };

  TextParser(std::string_view text, TWriter& writer, int line = 1) : S(text), W(writer), Line(line) { Next(); }

  void Convert() {
    W.WriteSignature();
    ConvertObject();
    if (Tok != tEnd) Error("End of text expected");
  }

  // One block after a signature; the text after it is left alone.
  // Answers where the block's text ends.
  size_t ConvertBlock() {
    W.WriteSignature();
    ConvertObject();
    return TokStart;
  }
  int LineNumber() const { return Line; }

private:
  [[noreturn]] void Error(const std::string& message) {
    throw EParserError("Line " + std::to_string(Line) + ": " + message);
  }

  bool IsKeyword(std::string_view word) const { return Tok == tIdent && SameText(Text, word); }
  bool IsSymbol(char c) const { return Tok == tSymbol && Sym == c; }
  void Expect(char c) {
    if (!IsSymbol(c)) Error(std::string("'") + c + "' expected");
    Next();
  }
  std::string ExpectIdent(const char* what) {
    if (Tok != tIdent) Error(std::string(what) + " expected");
    std::string t = Text;
    Next();
    return t;
  }
  bool AtObject() const { return IsKeyword("object") || IsKeyword("inherited") || IsKeyword("inline"); }

  void Next() {
    while (P < S.size() && static_cast<unsigned char>(S[P]) <= ' ') {
      if (S[P] == '\n') ++Line;
      ++P;
    }
    Text.clear();
    Suffix = 0;
    TokStart = P;
    if (P >= S.size()) {
      Tok = tEnd;
      return;
    }
    char c = S[P];
    if (IsIdentStart(c)) {
      size_t start = P;
      while (P < S.size() && (IsIdentChar(S[P]) || (S[P] == '.' && P + 1 < S.size() && IsIdentStart(S[P + 1])))) ++P;
      Text.assign(S.substr(start, P - start));
      Tok = tIdent;
      return;
    }
    if (c == '\'' || c == '#') {
      ReadStringToken();
      return;
    }
    if (IsDigitChar(c) || c == '$' || ((c == '-' || c == '+') && P + 1 < S.size() && (IsDigitChar(S[P + 1]) || S[P + 1] == '$'))) {
      ReadNumberToken();
      return;
    }
    Tok = tSymbol;
    Sym = c;
    ++P;
  }

  void ReadStringToken() {
    Tok = tString;
    while (P < S.size() && (S[P] == '\'' || S[P] == '#')) {
      if (S[P] == '\'') {
        ++P;
        for (;;) {
          if (P >= S.size() || S[P] == '\n' || S[P] == '\r') Error("Unterminated string");
          if (S[P] == '\'') {
            if (P + 1 < S.size() && S[P + 1] == '\'') {
              Text += '\'';
              P += 2;
              continue;
            }
            ++P;
            break;
          }
          Text += S[P++];
        }
      } else {
        ++P;
        uint32_t cp = 0;
        size_t start = P;
        if (P < S.size() && S[P] == '$') {
          ++P;
          while (P < S.size() && HexValue(S[P]) >= 0 && cp <= 0x10FFFF) cp = cp * 16 + static_cast<uint32_t>(HexValue(S[P++]));
          if (P == start + 1) Error("Invalid character code");
        } else {
          while (P < S.size() && IsDigitChar(S[P]) && cp <= 0x10FFFF) cp = cp * 10 + static_cast<uint32_t>(S[P++] - '0');
          if (P == start) Error("Invalid character code");
        }
        if (cp > 0x10FFFF) Error("Invalid character code");
        Text += Utf8Encode(cp);
      }
    }
  }

  void ReadNumberToken() {
    size_t start = P;
    if (S[P] == '-' || S[P] == '+') ++P;
    if (P < S.size() && S[P] == '$') {
      ++P;
      size_t digits = P;
      while (P < S.size() && HexValue(S[P]) >= 0) ++P;
      if (P == digits) Error("Invalid number");
      Tok = tInteger;
      Text.assign(S.substr(start, P - start));
      return;
    }
    bool isFloat = false;
    while (P < S.size() && IsDigitChar(S[P])) ++P;
    if (P + 1 < S.size() && S[P] == '.' && IsDigitChar(S[P + 1])) {
      isFloat = true;
      ++P;
      while (P < S.size() && IsDigitChar(S[P])) ++P;
    }
    if (P < S.size() && (S[P] == 'e' || S[P] == 'E')) {
      size_t q = P + 1;
      if (q < S.size() && (S[q] == '+' || S[q] == '-')) ++q;
      if (q < S.size() && IsDigitChar(S[q])) {
        isFloat = true;
        P = q;
        while (P < S.size() && IsDigitChar(S[P])) ++P;
      }
    }
    Text.assign(S.substr(start, P - start));
    Tok = isFloat ? tFloat : tInteger;
    if (P < S.size() && (S[P] == 's' || S[P] == 'c' || S[P] == 'd' || S[P] == 'S' || S[P] == 'C' || S[P] == 'D') &&
        !(P + 1 < S.size() && IsIdentChar(S[P + 1]))) {
      Suffix = static_cast<char>(S[P] | 0x20);
      Tok = tFloat;
      ++P;
    }
    if (P < S.size() && IsIdentChar(S[P])) Error("Invalid number");
  }

  int64_t IntegerValue() {
    std::string_view t = Text;
    bool negative = false;
    if (!t.empty() && (t[0] == '-' || t[0] == '+')) {
      negative = t[0] == '-';
      t.remove_prefix(1);
    }
    uint64_t v = 0;
    std::from_chars_result r{};
    if (!t.empty() && t[0] == '$')
      r = std::from_chars(t.data() + 1, t.data() + t.size(), v, 16);
    else
      r = std::from_chars(t.data(), t.data() + t.size(), v, 10);
    if (r.ec != std::errc() || r.ptr != t.data() + t.size() || v > (negative ? 0x8000000000000000ull : 0x7FFFFFFFFFFFFFFFull))
      Error("Number out of range: " + Text);
    return negative ? static_cast<int64_t>(0 - v) : static_cast<int64_t>(v);
  }

  double FloatValue() {
    std::string_view t = Text;
    if (!t.empty() && t[0] == '+') t.remove_prefix(1);
    if (!t.empty() && t[0] == '$') return static_cast<double>(IntegerValue());
    double v = 0;
    auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    if (r.ec != std::errc() || r.ptr != t.data() + t.size()) Error("Invalid number: " + Text);
    return v;
  }

  void ConvertObject() {
    guitext::DepthGuard guard(Depth);
    if (guard.TooDeep()) Error("Nesting too deep");
    uint8_t flags = 0;
    if (IsKeyword("inherited"))
      flags |= ffInherited;
    else if (IsKeyword("inline"))
      flags |= ffInline;
    else if (!IsKeyword("object"))
      Error("'object' expected");
    Next();
    std::string name, className = ExpectIdent("Class name");
    if (IsSymbol(':')) {
      Next();
      name = className;
      className = ExpectIdent("Class name");
    }
    int64_t childPos = 0;
    if (IsSymbol('[')) {
      Next();
      if (Tok != tInteger) Error("Integer expected");
      childPos = IntegerValue();
      flags |= ffChildPos;
      Next();
      Expect(']');
    }
    if (flags) RawByte(0xF0 | flags);
    if (flags & ffChildPos) W.WriteInteger(childPos);
    W.WriteStr(className);
    W.WriteStr(name);
    while (!AtObject() && !IsKeyword("end")) {
      if (Tok == tEnd) Error("'end' expected");
      ConvertProperty();
    }
    W.WriteListEnd();
    while (AtObject()) ConvertObject();
    if (!IsKeyword("end")) Error("'end' expected");
    Next();
    W.WriteListEnd();
  }

  void RawByte(int b) {
    // A one-byte prefix: written as the value type of that code.
    W.WriteValue(static_cast<TValueType>(b));
  }

  void ConvertProperty() {
    std::string name = ExpectIdent("Property name");
    Expect('=');
    W.WriteStr(name);
    ConvertValue();
  }

  void ConvertValue() {
    guitext::DepthGuard guard(Depth);
    if (guard.TooDeep()) Error("Nesting too deep");
    switch (Tok) {
      case tString: {
        std::string value = Text;
        Next();
        while (IsSymbol('+')) {
          Next();
          if (Tok != tString) Error("String expected");
          value += Text;
          Next();
        }
        W.WriteString(value);
        return;
      }
      case tInteger:
        W.WriteInteger(IntegerValue());
        Next();
        return;
      case tFloat: {
        double v = FloatValue();
        if (Suffix == 's')
          W.WriteSingle(static_cast<float>(v));
        else if (Suffix == 'c')
          W.WriteCurrency(static_cast<int64_t>(std::llround(v * 10000.0)));
        else if (Suffix == 'd')
          W.WriteDate(v);
        else
          W.WriteFloat(v);
        Next();
        return;
      }
      case tIdent:
        W.WriteIdent(Text);
        Next();
        return;
      case tSymbol:
        break;
      case tEnd:
        Error("Property value expected");
    }
    if (IsSymbol('[')) {
      Next();
      std::vector<std::string> names;
      while (!IsSymbol(']')) {
        names.push_back(ExpectIdent("Identifier"));
        if (IsSymbol(',')) {
          Next();
        } else if (!IsSymbol(']')) {
          Error("']' expected");
        }
      }
      Next();
      W.WriteSet(names);
    } else if (IsSymbol('(')) {
      Next();
      W.WriteListBegin();
      while (!IsSymbol(')')) {
        if (Tok == tEnd) Error("')' expected");
        ConvertValue();
      }
      Next();
      W.WriteListEnd();
    } else if (IsSymbol('<')) {
      Next();
      W.WriteCollectionBegin();
      while (IsKeyword("item")) {
        Next();
        if (IsSymbol('[')) {
          Next();
          if (Tok != tInteger) Error("Integer expected");
          W.WriteInteger(IntegerValue());
          Next();
          Expect(']');
        }
        W.WriteListBegin();
        while (!IsKeyword("end")) {
          if (Tok == tEnd) Error("'end' expected");
          ConvertProperty();
        }
        Next();
        W.WriteListEnd();
      }
      Expect('>');
      W.WriteListEnd();
    } else if (IsSymbol('{')) {
      // Raw scan: hexadecimal digits up to '}'.
      std::string bytes;
      int high = -1;
      for (;;) {
        if (P >= S.size()) Error("'}' expected");
        char c = S[P++];
        if (c == '}') break;
        if (c == '\n') ++Line;
        if (static_cast<unsigned char>(c) <= ' ') continue;
        int h = HexValue(c);
        if (h < 0) Error("Invalid binary value");
        if (high < 0) {
          high = h;
        } else {
          bytes += static_cast<char>(high * 16 + h);
          high = -1;
        }
      }
      if (high >= 0) Error("Invalid binary value");
      Next();
      W.WriteBinary(bytes);
    } else {
      Error("Invalid property value");
    }
  }

  std::string_view S;
  TWriter& W;
  size_t P = 0;
  size_t TokStart = 0;  // where the current token starts
  int Line = 1;
  Token Tok = tEnd;
  std::string Text;
  char Sym = 0;
  char Suffix = 0;
  int Depth = 0;
};

// ---- binary to text -----------------------------------------------------
std::string Indent(int n) { return std::string(static_cast<size_t>(n), ' '); }

template <class F>
std::string ShortestText(F v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  std::string s(buf, r.ptr);
  if (s == "inf" || s == "-inf" || s == "nan" || s == "-nan") throw EWriteError("Invalid floating point value");
  size_t e = s.find('e');
  if (s.find('.') == std::string::npos) s.insert(e == std::string::npos ? s.size() : e, ".0");
  e = s.find('e');
  if (e != std::string::npos) {
    // "1e+300" -> "1.0E300", "2.5e-07" -> "2.5E-7"
    std::string mantissa = s.substr(0, e), exponent = s.substr(e + 1);
    bool negative = !exponent.empty() && exponent[0] == '-';
    if (!exponent.empty() && (exponent[0] == '-' || exponent[0] == '+')) exponent.erase(0, 1);
    exponent.erase(0, std::min(exponent.find_first_not_of('0'), exponent.size() - 1));
    s = mantissa + "E" + (negative ? "-" : "") + exponent;
  }
  return s;
}

std::string CurrencyValueText(int64_t v) {
  bool negative = v < 0;
  uint64_t u = negative ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  std::string frac = std::to_string(u % 10000);
  frac.insert(0, 4 - frac.size(), '0');
  while (frac.size() > 1 && frac.back() == '0') frac.pop_back();
  return (negative ? "-" : "") + std::to_string(u / 10000) + "." + frac;
}

std::string QuoteText(std::string_view s) {
  if (s.empty()) return "''";
  std::string out;
  bool open = false;
  for (char c : s) {
    if (static_cast<unsigned char>(c) < 32) {
      if (open) out += '\'';
      open = false;
      out += '#' + std::to_string(static_cast<int>(c));
      continue;
    }
    if (!open) out += '\'';
    open = true;
    out += c;
    if (c == '\'') out += '\'';
  }
  if (open) out += '\'';
  return out;
}

class TextWriter {
public:
  TextWriter(TReader& r, std::string& out) : R(r), Out(out) {}

  void Object(int indent) {
    guitext::DepthGuard guard(Depth);
    if (guard.TooDeep()) throw EReadError("Nesting too deep");
    uint8_t flags = 0;
    int64_t childPos = 0;
    if ((R.NextValue() & 0xF0) == 0xF0) {
      flags = static_cast<uint8_t>(R.ReadValue()) & 0x0F;
      if (flags & ffChildPos) childPos = R.ReadInt64();
    }
    std::string className = R.ReadStr();
    std::string name = R.ReadStr();
    Out += Indent(indent);
    Out += (flags & ffInherited) ? "inherited " : (flags & ffInline) ? "inline " : "object ";
    Out += name.empty() ? className : name + ": " + className;
    if (flags & ffChildPos) Out += " [" + std::to_string(childPos) + "]";
    Out += '\n';
    while (!R.EndOfList()) Property(indent + 2);
    R.ReadListEnd();
    while (!R.EndOfList()) Object(indent + 2);
    R.ReadListEnd();
    Out += Indent(indent) + "end\n";
  }

private:
  void Property(int indent) {
    Out += Indent(indent) + R.ReadStr() + " = ";
    Value(indent);
    Out += '\n';
  }

  void Value(int indent) {
    guitext::DepthGuard guard(Depth);
    if (guard.TooDeep()) throw EReadError("Nesting too deep");
    TValueType t = R.NextValue();
    switch (t) {
      case vaList:
        R.ReadValue();
        Out += '(';
        while (!R.EndOfList()) {
          Out += '\n' + Indent(indent + 2);
          Value(indent + 2);
        }
        R.ReadListEnd();
        Out += ')';
        return;
      case vaInt8: case vaInt16: case vaInt32: case vaInt64:
        Out += std::to_string(R.ReadInt64());
        return;
      case vaExtended: Out += ShortestText(R.ReadExtended()); return;
      case vaDouble: Out += ShortestText(R.ReadFloat()); return;
      case vaSingle: Out += ShortestText(R.ReadSingle()) + "s"; return;
      case vaDate: Out += ShortestText(R.ReadDate()) + "d"; return;
      case vaCurrency: Out += CurrencyValueText(R.ReadCurrency()) + "c"; return;
      case vaString: case vaLString: case vaWString: case vaUTF8String:
        Out += QuoteText(R.ReadString());
        return;
      case vaIdent: case vaFalse: case vaTrue: case vaNil:
        Out += R.ReadIdent();
        return;
      case vaBinary: {
        std::string bytes = R.ReadBinary();
        static const char* hex = "0123456789ABCDEF";
        Out += '{';
        for (size_t i = 0; i < bytes.size(); ++i) {
          if (i % 32 == 0) Out += '\n' + Indent(indent + 2);
          unsigned char b = static_cast<unsigned char>(bytes[i]);
          Out += hex[b >> 4];
          Out += hex[b & 15];
        }
        Out += '}';
        return;
      }
      case vaSet: {
        std::vector<std::string> names = R.ReadSet();
        Out += '[';
        for (size_t i = 0; i < names.size(); ++i) Out += (i ? ", " : "") + names[i];
        Out += ']';
        return;
      }
      case vaCollection:
        R.ReadValue();
        Out += '<';
        while (!R.EndOfList()) {
          Out += '\n' + Indent(indent + 2) + "item";
          TValueType n = R.NextValue();
          if (n == vaInt8 || n == vaInt16 || n == vaInt32 || n == vaInt64) Out += " [" + std::to_string(R.ReadInt64()) + "]";
          Out += '\n';
          R.ReadListBegin();
          while (!R.EndOfList()) Property(indent + 4);
          R.ReadListEnd();
          Out += Indent(indent + 2) + "end";
        }
        R.ReadListEnd();
        Out += '>';
        return;
      case vaNull:
        break;
    }
    throw EReadError("Invalid value type " + std::to_string(static_cast<int>(t)));
  }

  TReader& R;
  std::string& Out;
  int Depth = 0;
};

}  // namespace

std::string ObjectTextToBinary(std::string_view text) {
  std::string out;
  TWriter writer(out);
  TextParser(text, writer).Convert();
  return out;
}

std::string ObjectBinaryToText(std::string_view binary) {
  TReader reader(binary);
  reader.ReadSignature();
  std::string out;
  TextWriter(reader, out).Object(0);
  return out;
}

std::string ComponentListToText(std::string_view binary) {
  TReader reader(binary);
  std::string out;
  while (!reader.AtEnd() && reader.NextValue() != vaNull) {
    reader.ReadSignature();
    TextWriter(reader, out).Object(0);
  }
  return out;
}

namespace {
// True when s starts with the word "object" in any letter case.
bool StartsWithObjectWord(std::string_view s) {
  constexpr std::string_view word = "object";
  if (s.size() < word.size() || !SameText(s.substr(0, word.size()), word)) return false;
  return s.size() == word.size() || !IsIdentChar(s[word.size()]);
}
}  // namespace

std::string ComponentListFromText(std::string_view text) {
  std::string out;
  TWriter writer(out);
  size_t pos = 0;
  int line = 1;
  for (;;) {
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\r' || text[pos] == '\n')) {
      if (text[pos] == '\n') ++line;
      ++pos;
    }
    if (!StartsWithObjectWord(text.substr(pos))) break;
    TextParser parser(text.substr(pos), writer, line);
    pos += parser.ConvertBlock();
    line = parser.LineNumber();
  }
  writer.WriteListEnd();
  return out;
}
