// HvProcWriter: ProcName, HookHeader, ParamNames, the body's opening brace
// (LocateBodyBegin over FindBodyBegin), FindHook and WriteProcBody with its
// hooks and markers.
#include "TavVcl/builder/HvProcWriter.h"

#include <set>

#include "TavVcl/builder/HvProjectBuilder.h"
#include "TavVcl/builder/KwXParser.h"
#include "TavVcl/foundation/KwText.h"
#include "TavVcl/server/KwDicoObjects.h"
#include "platform/rtl/SysUtils.h"

namespace {

bool IsNameChar(char C) {
  return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') || C == '_' ||
         static_cast<unsigned char>(C) >= 0x80;
}

// Position of the ")" that closes the "(" at Open, npos when none.
size_t ClosingRound(std::string_view Text, size_t Open) {
  int depth = 0;
  for (size_t i = Open; i < Text.size(); ++i) {
    if (Text[i] == '(') ++depth;
    if (Text[i] == ')' && --depth == 0) return i;
  }
  return std::string_view::npos;
}

// The span of the function's name in Header: the identifier (a "%s"
// placeholder included) that ends before the first "(".
bool NameSpan(std::string_view Header, size_t& Begin, size_t& End) {
  size_t open = Header.find('(');
  if (open == std::string_view::npos) return false;
  End = open;
  while (End > 0 && (Header[End - 1] == ' ' || Header[End - 1] == '\t')) --End;
  Begin = End;
  while (Begin > 0 && (IsNameChar(Header[Begin - 1]) || Header[Begin - 1] == '%' || Header[Begin - 1] == '~'))
    --Begin;
  return true;
}

// The result type of a function head: the words before its qualified
// name without the specifiers, or the trailing type after "->"; empty for
// a constructor.
std::string ResultType(std::string_view Header) {
  size_t begin = 0, end = 0;
  if (!NameSpan(Header, begin, end)) return {};
  std::string_view before = Header.substr(0, begin);
  // The class qualification: "TFoo::", "%s::", "ns::TFoo::".
  while (before.size() >= 2 && before.substr(before.size() - 2) == "::") {
    before.remove_suffix(2);
    while (!before.empty() && (IsNameChar(before.back()) || before.back() == '%')) before.remove_suffix(1);
  }
  std::string type = AllTrim(before);
  static const char* const kSpecifiers[] = {"virtual ", "static ", "inline ", "constexpr ", "explicit ", "friend "};
  for (bool again = true; again;) {
    again = false;
    for (const char* s : kSpecifiers) {
      if (StartsStr(s, type)) {
        type = AllTrim(type.substr(std::string_view(s).size()));
        again = true;
      }
    }
  }
  if (type == "auto") {
    size_t close = ClosingRound(Header, Header.find('('));
    size_t arrow = close == std::string_view::npos ? close : Header.find("->", close);
    if (arrow != std::string_view::npos) {
      std::string_view rest = Header.substr(arrow + 2);
      type = AllTrim(rest.substr(0, rest.find('{')));
    }
  }
  return type;
}

bool IsFunctionHead(std::string_view Header) {
  std::string type = ResultType(Header);
  return !type.empty() && type != "void";
}

bool SignificantToken(const TKwXToken& T) { return T.TokenType != TK_WHITESPACE && T.TokenType != TK_COMMENT; }

// Walks Tokens from I at the body's level: the first "{" outside
// parentheses and brackets answers; a lambda's body is stepped over; a
// class, struct, union or enum before it ends the walk without success.
bool FindBodyBegin(const std::vector<TKwXToken>& Tokens, size_t I, size_t& Found) {
  int depth = 0;
  bool lambda = false;  // a lambda introducer closed at depth 0
  for (; I < Tokens.size(); ++I) {
    const TKwXToken& t = Tokens[I];
    if (!SignificantToken(t)) continue;
    switch (t.TokenType) {
      case TK_OPENROUND: ++depth; break;
      case TK_CLOSEROUND: --depth; break;
      case TK_OPENBLOC: ++depth; break;
      case TK_CLOSEBLOC:
        if (--depth == 0) lambda = true;
        break;
      case TK_SEMICOLON:
        if (depth == 0) lambda = false;
        break;
      case TK_CLASS: case TK_STRUCT: case TK_UNION: case TK_ENUM:
        if (depth == 0) return false;
        break;
      case TK_OPENBRACE:
        if (depth > 0) break;
        if (!lambda) {
          Found = I;
          return true;
        }
        // The lambda's body, nested braces included.
        for (int braces = 0; I < Tokens.size(); ++I) {
          if (Tokens[I].TokenType == TK_OPENBRACE) ++braces;
          if (Tokens[I].TokenType == TK_CLOSEBRACE && --braces == 0) break;
        }
        lambda = false;
        break;
      default: break;
    }
  }
  return false;
}

std::string JoinLines(const std::vector<std::string>& Lines) {
  std::string text;
  for (const std::string& l : Lines) text += l + "\n";
  return text;
}

// Appends Lines to Code as they stand (no indentation).
void AppendLines(TKwBuildCode& Code, const std::vector<std::string>& Lines) {
  if (Lines.empty()) return;
  if (Lines.size() == 1) {
    // A multi-line text goes in without indentation: give it a line break.
    Code.WriteLine(Lines[0] + "\n");
    return;
  }
  Code.WriteLine(JoinLines(Lines));
}

std::string Marker(const std::string& Name, int N) {
  return "// {.SRCPOS, " + Name + ", " + std::to_string(N) + "}";
}

// Byte offset just after the character at 1-based column Col of Line.
size_t AfterColumn(const std::string& Line, int Col) {
  size_t i = 0;
  for (int c = 0; c < Col && i < Line.size(); ++c) {
    ++i;
    while (i < Line.size() && (static_cast<unsigned char>(Line[i]) & 0xC0) == 0x80) ++i;
  }
  return i;
}

}  // namespace

std::string ProcName(std::string_view Header) {
  size_t begin = 0, end = 0;
  if (!NameSpan(Header, begin, end)) return {};
  return std::string(Header.substr(begin, end - begin));
}

std::string HookHeader(std::string_view Header, bool Before) {
  std::string result(Header);
  size_t begin = 0, end = 0;
  if (!NameSpan(result, begin, end)) return result + "%s";
  std::string extra;
  if (Before) {
    extra = "bool& AbortProc";
  } else if (IsFunctionHead(result)) {
    extra = ResultType(result) + " DefResult";
  }
  result.insert(end, Before ? "_Before" : "_After");
  if (extra.empty()) return result;
  size_t open = result.find('(');
  size_t close = ClosingRound(result, open);
  if (close == std::string::npos) return result;
  std::string inside = AllTrim(std::string_view(result).substr(open + 1, close - open - 1));
  if (inside.empty() || inside == "void")
    result.replace(open + 1, close - open - 1, extra);
  else
    result.insert(close, ", " + extra);
  return result;
}

bool ParamNames(std::string_view Declaration, std::string& Names) {
  Names.clear();
  TKwXParser parser;
  parser.SetText(Declaration);
  std::vector<const TKwXToken*> tokens;
  for (const TKwXToken& t : parser.Tokens())
    if (SignificantToken(t)) tokens.push_back(&t);
  size_t i = 0;
  while (i < tokens.size() && tokens[i]->TokenType != TK_OPENROUND) ++i;
  if (i == tokens.size()) return true;
  ++i;
  static const std::set<std::string> kBadTypes = {"TPOINT", "ARRAY", "TSHIFTSTATE", "TKWSTATE", "TRECT"};
  std::vector<std::string> names;
  std::vector<const TKwXToken*> param;  // the tokens before a default value
  int depth = 0, angle = 0;
  bool inDefault = false, first = true;
  // Closes a parameter; false when it cannot be passed on.
  auto endParam = [&](bool Last) {
    bool only = first && Last;
    first = false;
    if (param.empty() || (param.size() == 1 && param[0]->TokenType == TK_VOID)) return only;
    if (param.size() < 2 || param.back()->TokenType != TK_IDENTIFIER) return false;
    for (size_t k = 0; k + 1 < param.size(); ++k)
      if (param[k]->TokenType == TK_IDENTIFIER && kBadTypes.count(UpperCase(param[k]->Text))) return false;
    names.push_back(param.back()->Text);
    param.clear();
    inDefault = false;
    return true;
  };
  for (; i < tokens.size(); ++i) {
    const TKwXToken& t = *tokens[i];
    if (depth == 0 && angle == 0) {
      if (t.TokenType == TK_CLOSEROUND) {
        if (!endParam(true)) return false;
        break;
      }
      if (t.TokenType == TK_COMMA) {
        if (!endParam(false)) return false;
        continue;
      }
      if (t.TokenType == TK_ASSIGNMENT && t.Text == "=") {
        inDefault = true;
        continue;
      }
    }
    if (inDefault) {
      if (t.TokenType == TK_OPENROUND || t.TokenType == TK_OPENBLOC || t.TokenType == TK_OPENBRACE) ++depth;
      if (t.TokenType == TK_CLOSEROUND || t.TokenType == TK_CLOSEBLOC || t.TokenType == TK_CLOSEBRACE) --depth;
      continue;
    }
    switch (t.TokenType) {
      case TK_OPENBLOC: case TK_OPENROUND: case TK_DOTS: return false;
      case TK_LESS: ++angle; break;
      case TK_GREATER: --angle; break;
      case TK_SHIFTRIGHT: angle -= 2; break;
      default: break;
    }
    param.push_back(&t);
  }
  if (i == tokens.size()) return false;
  Names = TBuilderHelper::StrJoin(names, ", ", false);
  return true;
}

bool LocateBodyBegin(std::string_view Text, int& Row, int& Col) {
  TKwXParser parser;
  parser.SetText(Text);
  size_t found = 0;
  if (!FindBodyBegin(parser.Tokens(), 0, found)) return false;
  Row = parser.Tokens()[found].Row;
  Col = parser.Tokens()[found].Col;
  return true;
}

const TKwCodeItem* FindHook(const TKwCodeItem& Item, TKwScpObject* Script, bool Before) {
  if (!Script) return nullptr;
  TKwCode& list = Before ? Script->Before() : Script->After();
  for (int i = 0; i < list.Count(); ++i) {
    const TKwCodeItem* h = list.Get(i);
    if (h->Component + h->Event == Item.Component + Item.Event) return h;
  }
  return nullptr;
}

void WriteProcBody(TKwBuildCode& Code, const std::string& Header, TKwScpObject* Script, const TKwCodeItem& Item,
                   const std::string& Name, const std::string& Kind) {
  std::vector<std::string> body = Item.Lines;
  bool blank = true;
  for (const std::string& l : body)
    for (char c : l)
      if (static_cast<unsigned char>(c) > ' ') blank = false;
  if (blank) body = {"{", "}"};
  body.insert(body.begin(), Marker(Name, 0));

  const TKwCodeItem* before = FindHook(Item, Script, true);
  const TKwCodeItem* after = FindHook(Item, Script, false);
  if (before) {
    Code.WriteFmt(HookHeader(Header, true), {before->Component});
    AppendLines(Code, before->Lines);
    Code.WriteEmptyLine();
  }
  if (after) {
    Code.WriteFmt(HookHeader(Header, false), {after->Component});
    AppendLines(Code, after->Lines);
    Code.WriteEmptyLine();
  }
  Code.WriteLine(Header);

  std::string names;
  int row = 0, col = 0;
  std::string declaration;
  for (char c : Item.Head)
    if (static_cast<unsigned char>(c) > ' ') declaration += c;
  if (!Kind.empty() && (before || after) && declaration.find("//NS2") == std::string::npos &&
      ParamNames(Item.Head, names) && LocateBodyBegin(JoinLines(body), row, col)) {
    const int k = row - 1;
    std::string& beginLine = body[k];
    size_t cut = AfterColumn(beginLine, col);
    std::string rest = AllTrim(std::string_view(beginLine).substr(cut));
    // The text moved off the brace's line keeps its own line number.
    const int split = rest.empty() ? 0 : 1;
    if (split) {
      beginLine.erase(cut);
      body.insert(body.begin() + k + 1, rest);
    }
    // The after hook needs the body's closing line.
    int close = -1;
    for (int i = static_cast<int>(body.size()) - 1; i > k; --i)
      if (AllTrim(body[i]) == "}") {
        close = i;
        break;
      }
    if (close < 0) after = nullptr;
    if (before || after) {
      const bool function = IsFunctionHead(Header);
      const std::string type = ResultType(Header);
      std::string args = names.empty() ? "AbortProc" : names + ", AbortProc";
      std::string afterArgs = names;
      if (function) afterArgs += names.empty() ? "Result" : ", Result";
      std::vector<std::string> head;
      if (before) {
        head.push_back("\t// --- ");
        head.push_back("\tbool AbortProc = false;");
        if (function) {
          head.push_back("\tauto BeforeResult = " + Name + "_Before(" + args + ");");
          head.push_back("\tif (AbortProc) return BeforeResult;");
        } else {
          head.push_back("\t" + Name + "_Before(" + args + ");");
          head.push_back("\tif (AbortProc) return;");
        }
      }
      if (after) head.push_back(function ? "\tauto Result = [&]() -> " + type + " {" : "\t{");
      head.push_back(Marker(Name, k - split));
      const int n = static_cast<int>(head.size());
      body.insert(body.begin() + k + 1, head.begin(), head.end());
      if (after) {
        const int e = close + n;
        std::vector<std::string> tail = {function ? "\t}();" : "\t}", "\t// --- ",
                                         function ? "\treturn " + Name + "_After(" + afterArgs + ");"
                                                  : "\t" + Name + "_After(" + afterArgs + ");",
                                         Marker(Name, e - 1 - n - split)};
        body.insert(body.begin() + e, tail.begin(), tail.end());
      }
    }
  }
  AppendLines(Code, body);
  Code.WriteEmptyLine();
}
