#include "TavVcl/expression/KwXScript.h"

#include <algorithm>

#include "platform/rtl/SysUtils.h"

// ---- tree --------------------------------------------------------------------------------------

enum TKwScriptNodeKind {
  nkBlock, nkAssign, nkCall, nkIf, nkWhile, nkFor, nkRepeat, nkBreak, nkContinue, nkExit, nkEmpty,
  nkLiteral, nkName, nkMember, nkIndex, nkUnary, nkBinary,
  nkCase, nkCaseBranch, nkRange, nkTry, nkOn, nkRaise, nkWith
};

struct TKwScript::TNode {
  TKwScriptNodeKind Kind = nkEmpty;
  std::string Name;  // upper-cased
  std::string Text;  // as written
  TKwScriptValue Value;
  TKwOperator Op = opUndef;
  bool HasArgs = false;  // a name or member followed by "(...)"
  bool Down = false;     // FOR ... DOWNTO; a TRY's FINALLY; a CASE's or an EXCEPT's ELSE branch
  int Line = 0, Column = 0;
  int Depth = 1;  // of the tree below, this node included
  std::vector<std::unique_ptr<TNode>> Kids;
};

// A type: a simple one by its name (the empty values of the names the
// language knows, else a variant), an array (static Low..High, or dynamic)
// or a record.
struct TKwScript::TType {
  enum TKind { tkSimple, tkArray, tkRecord } Kind = tkSimple;
  std::string Name;  // upper-cased
  int64_t Low = 0, High = -1;
  bool Dynamic = false;
  std::shared_ptr<const TType> Element;
  std::vector<std::pair<std::string, std::shared_ptr<const TType>>> Fields;  // upper-cased names

  int FieldIndex(const std::string& Upper) const {
    for (size_t i = 0; i < Fields.size(); ++i)
      if (Fields[i].first == Upper) return static_cast<int>(i);
    return -1;
  }
};
using TType = TKwScript::TType;
using PType = std::shared_ptr<const TType>;

struct TKwScriptAggregate {
  PType Type;
  int64_t Low = 0;                    // an array's first index
  std::vector<TKwScriptValue> Items;  // an array's items, a record's fields in their order
};

// A declared variable, constant or parameter.
struct TKwScriptDecl {
  std::string Name;  // upper-cased
  PType Type;        // nullptr when not given
  std::unique_ptr<TKwScript::TNode> Init;
  bool ByRef = false;  // VAR or OUT parameter
};
using TDecl = TKwScriptDecl;

struct TKwScript::TRoutine {
  std::string Name;
  bool IsFunction = false;
  PType ResultType;
  std::vector<TDecl> Params;
  std::vector<TDecl> Locals;
  std::map<std::string, std::unique_ptr<TRoutine>> Nested;  // upper-cased names
  const TRoutine* Parent = nullptr;                         // the routine that declares it
  std::unique_ptr<TNode> Body;
};

// A WITH's subject: the storage of a record variable, or a value.
struct TKwScriptWith {
  TKwScriptValue* Place = nullptr;
  TKwScriptValue Value;
  const TKwScriptValue& Get() const { return Place ? *Place : Value; }
};

struct TKwScript::TFrame {
  std::map<std::string, TKwScriptValue> Vars;
  std::map<std::string, TKwScriptValue*> Refs;  // VAR parameters: the caller's storage
  const TRoutine* Routine = nullptr;
  TFrame* Outer = nullptr;  // the enclosing routine's activation (nested routines)
  std::vector<TKwScriptWith> Withs;  // innermost last
  const std::string* Handling = nullptr;  // the message of the error an EXCEPT handles
};

namespace {
using PNodeU = std::unique_ptr<TKwScript::TNode>;

struct TBreakSignal {};
struct TContinueSignal {};
struct TExitSignal {};
// A stop (Terminate, the time limit): no EXCEPT catches it.
struct TStopSignal {
  std::string Message;
  int Line = 0, Column = 0;
};

const char* const kIntTypes[] = {"INTEGER", "INT64", "LONGINT", "CARDINAL", "SMALLINT",
                                 "SHORTINT", "BYTE", "WORD", "LONGWORD"};

TKwScriptValue EmptyOf(const PType& Type);

// The empty value of a simple type's name.
TKwScriptValue EmptyOfName(const std::string& Type) {
  for (const char* t : kIntTypes)
    if (Type == t) return Variant(0);
  if (Type == "DOUBLE" || Type == "EXTENDED" || Type == "REAL" || Type == "SINGLE" || Type == "CURRENCY" ||
      Type == "TDATETIME" || Type == "TDATE" || Type == "TTIME")
    return Variant(0.0);
  if (Type == "STRING" || Type == "CHAR" || Type == "ANSISTRING" || Type == "WIDESTRING") return Variant("");
  if (Type == "BOOLEAN") return Variant(false);
  return {};
}

TKwScriptValue NewArray(const PType& Type, int64_t Count) {
  TKwScriptValue v;
  v.Aggregate = std::make_shared<TKwScriptAggregate>();
  v.Aggregate->Type = Type;
  v.Aggregate->Low = Type->Dynamic ? 0 : Type->Low;
  for (int64_t i = 0; i < Count; ++i) v.Aggregate->Items.push_back(EmptyOf(Type->Element));
  return v;
}

TKwScriptValue EmptyOf(const PType& Type) {
  if (!Type) return {};
  switch (Type->Kind) {
    case TType::tkSimple:
      return EmptyOfName(Type->Name);
    case TType::tkArray:
      return NewArray(Type, Type->Dynamic ? 0 : Type->High - Type->Low + 1);
    case TType::tkRecord: {
      TKwScriptValue v;
      v.Aggregate = std::make_shared<TKwScriptAggregate>();
      v.Aggregate->Type = Type;
      for (const auto& f : Type->Fields) v.Aggregate->Items.push_back(EmptyOf(f.second));
      return v;
    }
  }
  return {};
}

// Arrays and records are copied on assignment.
TKwScriptValue Copy(const TKwScriptValue& V) {
  if (!V.Aggregate) return V;
  TKwScriptValue c;
  c.Aggregate = std::make_shared<TKwScriptAggregate>(*V.Aggregate);
  for (TKwScriptValue& item : c.Aggregate->Items) item = Copy(item);
  return c;
}

bool IsRecord(const TKwScriptValue& V) { return V.Aggregate && V.Aggregate->Type->Kind == TType::tkRecord; }
bool IsArray(const TKwScriptValue& V) { return V.Aggregate && V.Aggregate->Type->Kind == TType::tkArray; }

bool IsStatementWord(const std::string& U) {
  // OF, ARRAY and RECORD stay names where they are no keyword: a report's
  // data set may be called OF.
  static const char* const kWords[] = {"BEGIN", "END",   "VAR",    "CONST",  "TYPE",   "PROCEDURE",
                                       "FUNCTION", "CASE", "UNTIL", "TRY", "EXCEPT", "FINALLY"};
  for (const char* w : kWords)
    if (U == w) return true;
  return false;
}

// Past this depth of nested statements, expressions or operator chains
// the parser refuses the text: running and freeing the tree recurse.
constexpr int kMaxDepth = 500;

class TParser {
public:
  explicit TParser(TKwTokenizer& T) : T(T) {}

  void ParseUnit(std::map<std::string, std::unique_ptr<TKwScript::TRoutine>>& Routines, std::vector<TDecl>& Globals,
                 std::map<std::string, PType>& Types, PNodeU& Main) {
    T.Rewind();
    FTypes.push_back(&Types);
    if (Word("PROGRAM")) {
      Next();
      Ident("nom du programme");
      Expect(";");
    }
    if (Word("USES")) {
      while (!T.Eof() && !Sym(";")) Next();
      Expect(";");
    }
    for (;;) {
      if (ParseSection(Globals, Types)) continue;
      if (Kind() == opProcedure || Kind() == opFunction) {
        auto r = ParseRoutine(nullptr);
        const std::string name = r->Name;
        if (Routines.count(name)) Error("identificateur redéclaré : '" + name + "'");
        Routines[name] = std::move(r);
      } else {
        break;
      }
    }
    if (Word("BEGIN")) {
      Main = ParseBlock();
      if (!T.Eof()) Expect(".");
    }
    if (!T.Eof()) Error("fin du script attendue mais '" + T.Token().Text + "' trouvé");
  }

private:
  TKwTokenizer& T;
  int FNest = 0;   // parse routines running inside one another
  int FLoops = 0;  // loops around the statement being read
  std::vector<std::map<std::string, PType>*> FTypes;  // the type scopes, outermost first
  std::map<std::string, int64_t> FConsts;             // integer constants, for array bounds

  struct TNest {
    TParser& P;
    explicit TNest(TParser& P) : P(P) {
      if (++P.FNest > kMaxDepth) P.Error("script trop imbriqué");
    }
    ~TNest() { --P.FNest; }
  };
  // The node's depth from its children's; too deep a tree is refused.
  PNodeU Sized(PNodeU N) {
    for (const auto& k : N->Kids) N->Depth = std::max(N->Depth, k->Depth + 1);
    if (N->Depth > kMaxDepth) Error("expression trop imbriquée");
    return N;
  }

  TKwOperator Kind() const { return T.Token().Kind; }
  std::string Upper() const { return UpperCase(T.Token().Text); }
  bool Word(const char* W) const { return !T.Eof() && Kind() != opImmediat && Upper() == W; }
  bool Sym(const char* S) const { return !T.Eof() && Kind() == opSymbol && T.Token().Text == S; }
  void Next() { T.NextToken(); }
  [[noreturn]] void Error(const std::string& M) const { T.Error(M); }
  [[noreturn]] void Expected(const std::string& What) const {
    Error(What + " attendu(e) mais " + (T.Eof() ? std::string("la fin du script") : "'" + T.Token().Text + "'") +
          " trouvé(e)");
  }
  void Expect(const char* S) {
    if (!Sym(S)) Expected(std::string("'") + S + "'");
    Next();
  }
  void ExpectWord(const char* W) {
    if (!Word(W)) Expected(W);
    Next();
  }
  bool IsName() const {
    return !T.Eof() && (Kind() == opIdent || (Kind() == opReserved && !IsStatementWord(Upper())));
  }
  std::string Ident(const char* What) {
    if (!IsName()) Expected(What);
    std::string u = Upper();
    Next();
    return u;
  }
  PNodeU NewNode(TKwScriptNodeKind K) {
    auto n = std::make_unique<TKwScript::TNode>();
    n->Kind = K;
    int32_t line = 0, column = 0;
    T.PositionOf(T.Token().Offset, line, column);
    n->Line = line;
    n->Column = column;
    return n;
  }

  // A VAR, CONST or TYPE section; false at anything else.
  bool ParseSection(std::vector<TDecl>& Decls, std::map<std::string, PType>& Types) {
    if (Word("VAR")) {
      Next();
      ParseDecls(Decls, false);
    } else if (Word("CONST")) {
      Next();
      ParseDecls(Decls, true);
    } else if (Word("TYPE")) {
      Next();
      ParseTypes(Types);
    } else {
      return false;
    }
    return true;
  }

  // "Name = type;" lines.
  void ParseTypes(std::map<std::string, PType>& Types) {
    while (IsName() && !Word("BEGIN")) {
      const std::string name = Ident("nom de type");
      if (Kind() != opEqual) Expected("'='");
      Next();
      PType t = ParseType();
      if (t->Kind != TType::tkSimple) {
        auto named = std::make_shared<TType>(*t);
        named->Name = name;
        t = named;
      }
      Types[name] = t;
      Expect(";");
    }
  }

  int64_t Bound() {
    bool negative = false;
    if (Kind() == opSub) {
      negative = true;
      Next();
    }
    int64_t v = 0;
    if (Kind() == opImmediat && (T.Token().Value.Type == FIntegerType || T.Token().Value.Type == FInt64Type)) {
      v = T.Token().Value.Type == FIntegerType ? T.Token().Value.VInteger : T.Token().Value.VInt64;
      Next();
    } else if (IsName() && FConsts.count(Upper())) {
      v = FConsts[Upper()];
      Next();
    } else {
      Expected("borne entière");
    }
    return negative ? -v : v;
  }

  // A type: a name, "array [lo..hi, ...] of type", "array of type", or
  // "record fields end".
  PType ParseType() {
    TNest nest(*this);
    if (Word("ARRAY")) {
      Next();
      std::vector<std::pair<int64_t, int64_t>> ranges;
      if (Sym("[")) {
        Next();
        for (;;) {
          const int64_t lo = Bound();
          Expect("..");
          const int64_t hi = Bound();
          if (hi < lo || hi - lo >= 1000000) Error("bornes de tableau incorrectes");
          ranges.push_back({lo, hi});
          if (!Sym(",")) break;
          Next();
        }
        Expect("]");
      }
      ExpectWord("OF");
      PType element = ParseType();
      if (ranges.empty()) {
        auto t = std::make_shared<TType>();
        t->Kind = TType::tkArray;
        t->Dynamic = true;
        t->Element = element;
        return t;
      }
      for (size_t i = ranges.size(); i-- > 0;) {
        auto t = std::make_shared<TType>();
        t->Kind = TType::tkArray;
        t->Low = ranges[i].first;
        t->High = ranges[i].second;
        t->Element = element;
        element = t;
      }
      return element;
    }
    if (Word("RECORD")) {
      Next();
      auto t = std::make_shared<TType>();
      t->Kind = TType::tkRecord;
      while (!Word("END")) {
        std::vector<std::string> names{Ident("nom de champ")};
        while (Sym(",")) {
          Next();
          names.push_back(Ident("nom de champ"));
        }
        Expect(":");
        PType ft = ParseType();
        for (const std::string& n : names) {
          if (t->FieldIndex(n) >= 0) Error("identificateur redéclaré : '" + n + "'");
          t->Fields.push_back({n, ft});
        }
        if (Sym(";")) Next();
        else if (!Word("END")) Expected("';'");
      }
      Next();
      return t;
    }
    const std::string name = Ident("type");
    for (auto it = FTypes.rbegin(); it != FTypes.rend(); ++it)
      if (auto f = (*it)->find(name); f != (*it)->end()) return f->second;
    auto t = std::make_shared<TType>();
    t->Name = name;
    return t;
  }

  // "a, b: Integer = 1;" lines, up to the next section.
  void ParseDecls(std::vector<TDecl>& Out, bool Const) {
    while (IsName() && !Word("BEGIN")) {
      std::vector<std::string> names{Ident("identificateur")};
      while (Sym(",")) {
        Next();
        names.push_back(Ident("identificateur"));
      }
      PType type;
      if (Sym(":")) {
        Next();
        type = ParseType();
      } else if (!Const) {
        Expected("':'");
      }
      PNodeU init;
      if (Kind() == opEqual) {
        Next();
        init = ParseExpr();
        // An integer constant may bound an array declared after it.
        if (Const && names.size() == 1 && init->Kind == nkLiteral && !init->Value.Value.IsString() &&
            init->Value.Value.VarType() != varDouble && !init->Value.Value.IsEmpty())
          FConsts[names[0]] = init->Value.Value.AsInt64();
      } else if (Const) {
        Expected("'='");
      }
      Expect(";");
      for (size_t i = 0; i < names.size(); ++i) {
        TDecl d{names[i], type, nullptr};
        if (i + 1 == names.size()) d.Init = std::move(init);
        Out.push_back(std::move(d));
      }
    }
  }

  std::unique_ptr<TKwScript::TRoutine> ParseRoutine(const TKwScript::TRoutine* Parent) {
    TNest nest(*this);
    auto r = std::make_unique<TKwScript::TRoutine>();
    r->IsFunction = Kind() == opFunction;
    r->Parent = Parent;
    Next();
    r->Name = Ident("nom de routine");
    std::map<std::string, PType> locals;
    FTypes.push_back(&locals);
    struct TPop {
      std::vector<std::map<std::string, PType>*>& L;
      ~TPop() { L.pop_back(); }
    } pop{FTypes};
    if (Sym("(")) {
      Next();
      while (!Sym(")")) {
        bool byRef = false;
        if (Word("VAR") || Word("OUT")) {
          byRef = true;
          Next();
        } else if (Word("CONST")) {
          Next();
        }
        std::vector<std::string> names{Ident("paramètre")};
        while (Sym(",")) {
          Next();
          names.push_back(Ident("paramètre"));
        }
        PType type;
        if (Sym(":")) {
          Next();
          type = ParseType();
        }
        PNodeU def;
        if (Kind() == opEqual) {
          Next();
          def = ParseExpr();
        }
        for (size_t i = 0; i < names.size(); ++i) {
          TDecl d{names[i], type, nullptr, byRef};
          if (i + 1 == names.size()) d.Init = std::move(def);
          r->Params.push_back(std::move(d));
        }
        if (Sym(";")) Next();
        else if (!Sym(")")) Expected("')'");
      }
      Next();
    }
    if (r->IsFunction) {
      Expect(":");
      r->ResultType = ParseType();
    }
    Expect(";");
    for (;;) {
      if (ParseSection(r->Locals, locals)) continue;
      if (Kind() == opProcedure || Kind() == opFunction) {
        auto n = ParseRoutine(r.get());
        const std::string name = n->Name;
        if (r->Nested.count(name)) Error("identificateur redéclaré : '" + name + "'");
        r->Nested[name] = std::move(n);
      } else {
        break;
      }
    }
    r->Body = ParseBlock();
    Expect(";");
    return r;
  }

  PNodeU ParseBlock() {
    auto b = NewNode(nkBlock);
    ExpectWord("BEGIN");
    ParseList(*b, "END");
    ExpectWord("END");
    return b;
  }

  // Statements separated by ";" up to one of the words (left unread).
  void ParseList(TKwScript::TNode& Into, const char* Until, const char* Or = nullptr, const char* Or2 = nullptr) {
    auto done = [&] { return Word(Until) || (Or && Word(Or)) || (Or2 && Word(Or2)); };
    for (;;) {
      if (done()) return;
      Into.Kids.push_back(ParseStatement());
      if (Sym(";")) {
        Next();
        continue;
      }
      if (done()) return;
      Expected("';'");
    }
  }

  PNodeU ParseCase() {
    auto n = NewNode(nkCase);
    Next();
    n->Kids.push_back(ParseExpr());
    ExpectWord("OF");
    while (!Word("END") && !Word("ELSE")) {
      auto branch = NewNode(nkCaseBranch);
      for (;;) {
        PNodeU label = ParseExpr();
        if (Sym("..")) {
          Next();
          auto range = NewNode(nkRange);
          range->Kids.push_back(std::move(label));
          range->Kids.push_back(ParseExpr());
          label = Sized(std::move(range));
        }
        branch->Kids.push_back(std::move(label));
        if (!Sym(",")) break;
        Next();
      }
      Expect(":");
      branch->Kids.push_back(ParseStatement());
      n->Kids.push_back(Sized(std::move(branch)));
      EndBranch();
    }
    if (Word("ELSE")) n->Kids.push_back(ParseElseBlock());
    ExpectWord("END");
    return n;
  }

  // After a CASE branch or an ON handler: ";" unless END or ELSE follows.
  void EndBranch() {
    if (Sym(";")) Next();
    else if (!Word("END") && !Word("ELSE")) Expected("';'");
  }

  // The ELSE part of a CASE or of ON handlers, up to END (left to read).
  PNodeU ParseElseBlock() {
    auto other = NewNode(nkBlock);
    other->Down = true;
    Next();
    ParseList(*other, "END");
    return other;
  }

  PNodeU ParseTry() {
    auto n = NewNode(nkTry);
    Next();
    auto body = NewNode(nkBlock);
    ParseList(*body, "EXCEPT", "FINALLY");
    n->Kids.push_back(std::move(body));
    if (Word("FINALLY")) {
      n->Down = true;
      Next();
      auto fin = NewNode(nkBlock);
      ParseList(*fin, "END");
      n->Kids.push_back(std::move(fin));
    } else {
      ExpectWord("EXCEPT");
      auto handler = NewNode(nkBlock);
      if (Word("ON")) {
        // "on E: Exception do statement;" handlers, then an optional ELSE.
        while (Word("ON")) {
          auto on = NewNode(nkOn);
          Next();
          std::string first = Ident("exception");
          if (Sym(":")) {
            Next();
            on->Name = first;
            on->Text = Ident("classe d'exception");
          } else {
            on->Text = first;
          }
          ExpectWord("DO");
          on->Kids.push_back(ParseStatement());
          handler->Kids.push_back(Sized(std::move(on)));
          EndBranch();
        }
        if (Word("ELSE")) handler->Kids.push_back(ParseElseBlock());
      } else {
        ParseList(*handler, "END");
      }
      n->Kids.push_back(std::move(handler));
    }
    ExpectWord("END");
    return n;
  }

  PNodeU ParseStatement() {
    TNest nest(*this);
    if (T.Eof()) Expected("END");
    if (Sym(";") || Word("END") || Word("UNTIL") || Word("ELSE") || Word("EXCEPT") || Word("FINALLY"))
      return NewNode(nkEmpty);
    if (Word("BEGIN")) return ParseBlock();
    if (Word("IF")) {
      auto n = NewNode(nkIf);
      Next();
      n->Kids.push_back(ParseExpr());
      ExpectWord("THEN");
      n->Kids.push_back(ParseStatement());
      if (Word("ELSE")) {
        Next();
        n->Kids.push_back(ParseStatement());
      }
      return n;
    }
    if (Word("CASE")) return ParseCase();
    if (Word("TRY")) return ParseTry();
    if (Word("RAISE")) {
      auto n = NewNode(nkRaise);
      Next();
      if (!Sym(";") && !Word("END") && !Word("ELSE") && !T.Eof()) n->Kids.push_back(ParseExpr());
      return Sized(std::move(n));
    }
    if (Word("WITH")) {
      auto n = NewNode(nkWith);
      Next();
      for (;;) {
        n->Kids.push_back(ParseDesignator());
        if (!Sym(",")) break;
        Next();
      }
      ExpectWord("DO");
      n->Kids.push_back(ParseStatement());
      return Sized(std::move(n));
    }
    if (Word("WHILE")) {
      auto n = NewNode(nkWhile);
      Next();
      n->Kids.push_back(ParseExpr());
      ExpectWord("DO");
      ++FLoops;
      n->Kids.push_back(ParseStatement());
      --FLoops;
      return n;
    }
    if (Word("FOR")) {
      auto n = NewNode(nkFor);
      Next();
      auto v = NewNode(nkName);
      v->Text = T.Token().Text;
      v->Name = Ident("variable de boucle");
      n->Kids.push_back(std::move(v));
      Expect(":=");
      n->Kids.push_back(ParseExpr());
      if (Word("DOWNTO")) n->Down = true;
      else if (!Word("TO")) Expected("TO");
      Next();
      n->Kids.push_back(ParseExpr());
      ExpectWord("DO");
      ++FLoops;
      n->Kids.push_back(ParseStatement());
      --FLoops;
      return n;
    }
    if (Word("REPEAT")) {
      auto n = NewNode(nkRepeat);
      Next();
      auto body = NewNode(nkBlock);
      ++FLoops;
      ParseList(*body, "UNTIL");
      --FLoops;
      Next();
      n->Kids.push_back(std::move(body));
      n->Kids.push_back(ParseExpr());
      return n;
    }
    if ((Word("BREAK") || Word("CONTINUE")) && FLoops == 0) Error(Upper() + " hors d'une boucle");
    if (Word("BREAK") || Word("CONTINUE") || Word("EXIT")) {
      auto n = NewNode(Word("BREAK") ? nkBreak : Word("CONTINUE") ? nkContinue : nkExit);
      Next();
      return n;
    }
    if (!IsName()) Expected("instruction");
    auto target = ParseDesignator();
    if (Sym(":=")) {
      auto n = NewNode(nkAssign);
      n->Line = target->Line;
      n->Column = target->Column;
      Next();
      n->Kids.push_back(std::move(target));
      n->Kids.push_back(ParseExpr());
      return n;
    }
    auto n = NewNode(nkCall);
    n->Line = target->Line;
    n->Column = target->Column;
    n->Kids.push_back(std::move(target));
    return n;
  }

  void ParseArgs(TKwScript::TNode& Into) {
    Into.HasArgs = true;
    Next();
    if (Sym(")")) {
      Next();
      return;
    }
    for (;;) {
      Into.Kids.push_back(ParseExpr());
      if (Sym(",")) {
        Next();
        continue;
      }
      Expect(")");
      return;
    }
  }

  // "[i, j]": one index node per index.
  PNodeU ParseIndexes(PNodeU Base) {
    Next();
    for (;;) {
      auto ix = NewNode(nkIndex);
      ix->Line = Base->Line;
      ix->Column = Base->Column;
      ix->Text = Base->Text;
      ix->Kids.push_back(std::move(Base));
      ix->Kids.push_back(ParseExpr());
      Base = Sized(std::move(ix));
      if (!Sym(",")) break;
      Next();
    }
    Expect("]");
    return Base;
  }

  PNodeU ParseDesignator() {
    auto n = NewNode(nkName);
    n->Text = T.Token().Text;
    n->Name = Ident("identificateur");
    if (Sym("(")) {
      ParseArgs(*n);
      n = Sized(std::move(n));
    }
    for (;;) {
      if (Sym("[")) {
        n = ParseIndexes(std::move(n));
      } else if (Sym(".")) {
        Next();
        auto m = NewNode(nkMember);
        if (T.Eof() || Kind() == opImmediat || Kind() == opSymbol) Expected("nom de membre");
        m->Text = T.Token().Text;
        m->Name = Upper();
        Next();
        m->Kids.push_back(std::move(n));
        if (Sym("(")) ParseArgs(*m);
        n = Sized(std::move(m));
      } else {
        return n;
      }
    }
  }

  PNodeU Binary(TKwOperator Op, PNodeU L, PNodeU R, int Line, int Column) {
    auto n = std::make_unique<TKwScript::TNode>();
    n->Kind = nkBinary;
    n->Op = Op;
    n->Line = Line;
    n->Column = Column;
    n->Kids.push_back(std::move(L));
    n->Kids.push_back(std::move(R));
    return Sized(std::move(n));
  }

  PNodeU ParseExpr() {
    TNest nest(*this);
    auto l = ParseSimple();
    const TKwOperator k = Kind();
    if (!T.Eof() && (k == opEqual || k == opUnequal || k == opLt || k == opLte || k == opGt || k == opGte)) {
      const int line = l->Line, column = l->Column;
      Next();
      l = Binary(k, std::move(l), ParseSimple(), line, column);
    }
    return l;
  }

  PNodeU ParseSimple() {
    auto l = ParseTerm();
    for (;;) {
      const TKwOperator k = Kind();
      if (T.Eof() || (k != opAdd && k != opSub && k != opOr && k != opXor)) return l;
      const int line = l->Line, column = l->Column;
      Next();
      l = Binary(k, std::move(l), ParseTerm(), line, column);
    }
  }

  PNodeU ParseTerm() {
    auto l = ParseFactor();
    for (;;) {
      const TKwOperator k = Kind();
      if (T.Eof() ||
          (k != opMul && k != opRDiv && k != opIDiv && k != opMod && k != opAnd && k != opShl && k != opShr))
        return l;
      const int line = l->Line, column = l->Column;
      Next();
      l = Binary(k, std::move(l), ParseFactor(), line, column);
    }
  }

  PNodeU ParseFactor() {
    TNest nest(*this);
    if (T.Eof()) Expected("expression");
    if (Kind() == opImmediat) {
      auto n = NewNode(nkLiteral);
      const TTokenValue& v = T.Token().Value;
      if (v.Type == FStringType) n->Value = Variant(v.VString);
      else if (v.Type == FBooleanType) n->Value = Variant(v.VBoolean);
      else if (v.Type == FIntegerType) n->Value = Variant(v.VInteger);
      else if (v.Type == FInt64Type) n->Value = Variant(static_cast<long long>(v.VInt64));
      else if (v.Type == FExtendedType) n->Value = Variant(v.VExtended);
      else n->Value = v.VVariant;
      Next();
      if (Sym("[")) return ParseIndexes(std::move(n));
      return n;
    }
    if (Sym("(")) {
      Next();
      auto e = ParseExpr();
      Expect(")");
      if (Sym("[")) return ParseIndexes(std::move(e));
      return e;
    }
    if (Kind() == opNot || Kind() == opSub) {
      auto n = NewNode(nkUnary);
      n->Op = Kind();
      Next();
      n->Kids.push_back(ParseFactor());
      return Sized(std::move(n));
    }
    if (Kind() == opAdd) {
      Next();
      return ParseFactor();
    }
    if (IsName()) return ParseDesignator();
    Expected("expression");
  }
};

bool Truth(const TKwScriptValue& V) { return V.IsObject() || (!V.Value.IsEmpty() && V.Value.AsBoolean()); }
bool IsBool(const Variant& V) { return V.VarType() == varBoolean; }

// The few standard routines of the language that no host is asked for.
bool StandardCall(const std::string& U, TKwScriptValues& A, TKwScriptValue& R) {
  auto s = [&A](size_t i) { return i < A.size() ? A[i].Value.AsString() : std::string(); };
  auto i64 = [&A](size_t i) { return i < A.size() && !A[i].Value.IsEmpty() ? A[i].Value.AsInt64() : 0; };
  if (U == "INTTOSTR") R = Variant(IntToStr(i64(0)));
  else if (U == "STRTOINT") R = Variant(StrToInt(s(0)));
  else if (U == "FLOATTOSTR") R = Variant(A.empty() ? std::string() : A[0].Value.AsString());
  else if (U == "TRIM") R = Variant(Trim(s(0)));
  else if (U == "UPPERCASE") R = Variant(UpperCase(s(0)));
  else if (U == "LOWERCASE") R = Variant(LowerCase(s(0)));
  else if (U == "LENGTH") R = Variant(static_cast<int>(s(0).size()));
  else if (U == "COPY") {
    const std::string t = s(0);
    const int64_t from = std::max<int64_t>(i64(1), 1) - 1;
    const int64_t count = A.size() > 2 ? std::max<int64_t>(i64(2), 0) : static_cast<int64_t>(t.size());
    R = Variant(from >= static_cast<int64_t>(t.size()) ? std::string()
                                                       : t.substr(static_cast<size_t>(from), static_cast<size_t>(count)));
  } else if (U == "POS") {
    const size_t p = s(1).find(s(0));
    R = Variant(p == std::string::npos ? 0 : static_cast<int>(p) + 1);
  } else {
    return false;
  }
  return true;
}

// The element I of an array; an index out of its bounds raises.
TKwScriptValue& Element(TKwScriptAggregate& A, int64_t I) {
  const int64_t last = A.Low + static_cast<int64_t>(A.Items.size()) - 1;
  if (I < A.Low || I > last)
    throw Exception(Format("index %d hors des bornes du tableau (%d..%d)", {I, A.Low, last}));
  return A.Items[static_cast<size_t>(I - A.Low)];
}

}  // namespace

// ---- script ------------------------------------------------------------------------------------

// The outermost call of a run takes its start, for the time limit.
struct TKwScript::TRunScope {
  TKwScript& S;
  bool Outer;
  explicit TRunScope(TKwScript& S) : S(S), Outer(S.FDepth == 0) {
    if (!Outer) return;
    S.FStarted = S.FLastPoll = std::chrono::steady_clock::now();
    S.FSteps = 0;
  }
  // A stop leaves the script as an error of the engine.
  template <class F>
  auto operator()(F&& Run) -> decltype(Run()) {
    try {
      return Run();
    } catch (const TStopSignal& Stop) {
      throw EKwXPressError(Stop.Message, Stop.Line, Stop.Column);
    }
  }
};

TKwScript::TKwScript() : FTokenizer(std::make_unique<TKwTokenizer>()) {}
TKwScript::~TKwScript() = default;

void TKwScript::Clear() {
  FRoutines.clear();
  FGlobals.clear();
  FTypes.clear();
  FMain.reset();
}

void TKwScript::Compile(const std::string& Text) {
  Clear();
  FTerminated = false;
  FTokenizer->SetText(Text);
  std::vector<TDecl> globals;
  TParser(*FTokenizer).ParseUnit(FRoutines, globals, FTypes, FMain);
  TFrame frame;
  for (TDecl& d : globals) FGlobals[d.Name] = EmptyOf(d.Type);
  TRunScope scope(*this);
  scope([&] {
    for (TDecl& d : globals)
      if (d.Init) FGlobals[d.Name] = Copy(Eval(*d.Init, frame));
  });
}

bool TKwScript::HasMain() const { return FMain != nullptr; }

void TKwScript::RunMain() {
  if (!FMain) return;
  TFrame frame;
  TRunScope scope(*this);
  scope([&] {
    try {
      Run(*FMain, frame);
    } catch (const TExitSignal&) {
    }
  });
}

bool TKwScript::HasRoutine(const std::string& Name) const { return FRoutines.count(UpperCase(Name)) > 0; }

int TKwScript::ParamCount(const std::string& Name) const {
  auto it = FRoutines.find(UpperCase(Name));
  return it == FRoutines.end() ? -1 : static_cast<int>(it->second->Params.size());
}

TKwScriptValue TKwScript::Call(const std::string& Name, TKwScriptValues& Args) {
  auto it = FRoutines.find(UpperCase(Name));
  if (it == FRoutines.end()) throw EKwXPressError("routine inconnue : '" + Name + "'", 0, 0);
  const TRoutine& r = *it->second;
  if (Args.size() > r.Params.size()) throw EKwXPressError("trop d'arguments pour '" + Name + "'", 0, 0);
  // A VAR parameter works on the caller's argument.
  std::vector<TKwScriptValue*> refs(Args.size(), nullptr);
  for (size_t i = 0; i < Args.size(); ++i)
    if (r.Params[i].ByRef) refs[i] = &Args[i];
  TRunScope scope(*this);
  return scope([&] { return CallRoutine(r, Args, &refs, nullptr); });
}

bool TKwScript::GetGlobal(const std::string& Name, TKwScriptValue& Value) const {
  auto it = FGlobals.find(UpperCase(Name));
  if (it == FGlobals.end()) return false;
  Value = it->second;
  return true;
}

bool TKwScript::SetGlobal(const std::string& Name, const TKwScriptValue& Value) {
  auto it = FGlobals.find(UpperCase(Name));
  if (it == FGlobals.end()) return false;
  it->second = Copy(Value);
  return true;
}

void TKwScript::Fail(const TNode& At, const std::string& Message) const {
  throw EKwXPressError(Message, At.Line, At.Column);
}

void TKwScript::Poll(const TNode& At) {
  if (FTerminated) throw TStopSignal{"exécution du script interrompue", At.Line, At.Column};
  if (++FSteps % 256 != 0) return;
  const auto now = std::chrono::steady_clock::now();
  if (TimeLimitMs > 0 && now - FStarted > std::chrono::milliseconds(TimeLimitMs))
    throw TStopSignal{Format("exécution du script interrompue : plus de %d s", {(TimeLimitMs + 999) / 1000}),
                      At.Line, At.Column};
  if (OnPoll && now - FLastPoll >= std::chrono::milliseconds(5)) {
    FLastPoll = now;
    OnPoll();
    if (FTerminated) throw TStopSignal{"exécution du script interrompue", At.Line, At.Column};
  }
}

TKwScriptValue TKwScript::CallRoutine(const TRoutine& R, TKwScriptValues& Args, std::vector<TKwScriptValue*>* Refs,
                                      TFrame* Outer) {
  // Deep recursion of a script stops with an error, not with the stack.
  if (FDepth >= 200) throw EKwXPressError("appels imbriqués trop profonds : '" + R.Name + "'", 0, 0);
  struct TDepth {
    int& D;
    explicit TDepth(int& D) : D(D) { ++D; }
    ~TDepth() { --D; }
  } depth(FDepth);
  if (R.Body) Poll(*R.Body);
  TFrame frame;
  frame.Routine = &R;
  frame.Outer = Outer;
  TFrame defaults;
  defaults.Outer = Outer;
  for (size_t i = 0; i < R.Params.size(); ++i) {
    const TDecl& p = R.Params[i];
    TKwScriptValue* ref = Refs && i < Refs->size() ? (*Refs)[i] : nullptr;
    if (p.ByRef && ref) {
      frame.Refs[p.Name] = ref;
      continue;
    }
    frame.Vars[p.Name] = i < Args.size() ? Copy(Args[i]) : p.Init ? Eval(*p.Init, defaults) : EmptyOf(p.Type);
  }
  for (const TDecl& l : R.Locals) frame.Vars[l.Name] = l.Init ? Copy(Eval(*l.Init, frame)) : EmptyOf(l.Type);
  if (R.IsFunction) frame.Vars["RESULT"] = EmptyOf(R.ResultType);
  try {
    Run(*R.Body, frame);
  } catch (const TExitSignal&) {
  }
  return R.IsFunction ? frame.Vars["RESULT"] : TKwScriptValue();
}

const TKwScript::TRoutine* TKwScript::FindRoutine(const std::string& Upper, const TFrame& Frame) const {
  for (const TRoutine* r = Frame.Routine; r; r = r->Parent)
    if (auto it = r->Nested.find(Upper); it != r->Nested.end()) return it->second.get();
  auto it = FRoutines.find(Upper);
  return it == FRoutines.end() ? nullptr : it->second.get();
}

TKwScriptValue TKwScript::CallScriptRoutine(const TNode& E, const TRoutine& R, TFrame& F) {
  const size_t count = E.Kind == nkMember ? E.Kids.size() - 1 : E.Kids.size();
  if (count > R.Params.size()) Fail(E, "trop d'arguments pour '" + E.Text + "'");
  TKwScriptValues args(count);
  std::vector<TKwScriptValue*> refs(count, nullptr);
  for (size_t i = 0; i < count; ++i) {
    const TNode& a = *E.Kids[E.Kind == nkMember ? i + 1 : i];
    if (R.Params[i].ByRef) {
      refs[i] = Place(a, F);
      if (!refs[i]) Fail(a, "variable attendue pour le paramètre VAR " + R.Params[i].Name + " de '" + E.Text + "'");
    } else {
      args[i] = Eval(a, F);
    }
  }
  // A nested routine runs inside the activation of the routine that declares it.
  TFrame* outer = nullptr;
  if (R.Parent)
    for (TFrame* f = &F; f; f = f->Outer)
      if (f->Routine == R.Parent) {
        outer = f;
        break;
      }
  try {
    return CallRoutine(R, args, &refs, outer);
  } catch (const EKwXPressError& e) {
    if (e.Line > 0) throw;
    Fail(E, e.what());
  }
}

void TKwScript::RunCase(const TNode& S, TFrame& F) {
  const Variant selector = Eval(*S.Kids[0], F).Value;
  for (size_t b = 1; b < S.Kids.size(); ++b) {
    const TNode& branch = *S.Kids[b];
    if (branch.Kind != nkCaseBranch) {  // ELSE
      Run(branch, F);
      return;
    }
    bool match = false;
    for (size_t l = 0; l + 1 < branch.Kids.size() && !match; ++l) {
      const TNode& label = *branch.Kids[l];
      try {
        if (label.Kind == nkRange)
          match = selector >= Eval(*label.Kids[0], F).Value && selector <= Eval(*label.Kids[1], F).Value;
        else
          match = selector == Eval(label, F).Value;
      } catch (const EKwXPressError&) {
        throw;
      } catch (const std::exception& e) {
        Fail(label, e.what());
      }
    }
    if (match) {
      Run(*branch.Kids.back(), F);
      return;
    }
  }
}

void TKwScript::RunTry(const TNode& S, TFrame& F) {
  if (S.Down) {  // FINALLY: runs however the block ends, then the ending goes on
    try {
      Run(*S.Kids[0], F);
    } catch (...) {
      Run(*S.Kids[1], F);
      throw;
    }
    Run(*S.Kids[1], F);
    return;
  }
  std::string message;
  try {
    Run(*S.Kids[0], F);
    return;
  } catch (const EKwXPressError& e) {
    message = e.what();
  } catch (const std::exception& e) {
    message = e.what();
  }
  // The handler: the ON that names the error (every error is an
  // Exception), else the ELSE branch, else the statements.
  const std::string* outer = F.Handling;
  F.Handling = &message;
  struct TRestore {
    TFrame& F;
    const std::string* Outer;
    ~TRestore() { F.Handling = Outer; }
  } restore{F, outer};
  const TNode& handler = *S.Kids[1];
  const bool ons = !handler.Kids.empty() && handler.Kids[0]->Kind == nkOn;
  if (!ons) {
    Run(handler, F);
    return;
  }
  for (const auto& k : handler.Kids) {
    if (k->Kind == nkOn) {
      if (!SameText(k->Text, "Exception") && !SameText(k->Text, "EKwXPressError")) continue;
      if (k->Name.empty()) {
        Run(*k->Kids[0], F);
        return;
      }
      // The handler's variable: a record with the error's Message.
      auto type = std::make_shared<TType>();
      type->Kind = TType::tkRecord;
      type->Name = "EXCEPTION";
      type->Fields = {{"MESSAGE", nullptr}, {"CLASSNAME", nullptr}};
      TKwScriptValue e = EmptyOf(type);
      e.Aggregate->Items[0] = Variant(message);
      e.Aggregate->Items[1] = Variant(std::string("Exception"));
      const bool had = F.Vars.count(k->Name) > 0;
      TKwScriptValue saved = had ? F.Vars[k->Name] : TKwScriptValue();
      F.Vars[k->Name] = e;
      struct TUnbind {
        TFrame& F;
        const std::string& Name;
        bool Had;
        TKwScriptValue& Saved;
        ~TUnbind() {
          if (Had) F.Vars[Name] = Saved;
          else F.Vars.erase(Name);
        }
      } unbind{F, k->Name, had, saved};
      Run(*k->Kids[0], F);
      return;
    }
    Run(*k, F);  // ELSE
    return;
  }
  throw EKwXPressError(message, S.Line, S.Column);
}

void TKwScript::RunWith(const TNode& S, TFrame& F) {
  const size_t before = F.Withs.size();
  struct TPop {
    TFrame& F;
    size_t N;
    ~TPop() { F.Withs.resize(N); }
  } pop{F, before};
  for (size_t i = 0; i + 1 < S.Kids.size(); ++i) {
    TKwScriptWith w;
    w.Place = Place(*S.Kids[i], F);
    if (w.Place && !IsRecord(*w.Place)) w.Place = nullptr;
    if (!w.Place) w.Value = Eval(*S.Kids[i], F);
    const TKwScriptValue& v = w.Get();
    if (!v.IsObject() && !IsRecord(v)) Fail(*S.Kids[i], "'" + S.Kids[i]->Text + "' n'est ni un objet ni un enregistrement");
    F.Withs.push_back(std::move(w));
  }
  Run(*S.Kids.back(), F);
}

void TKwScript::Run(const TNode& S, TFrame& F) {
  switch (S.Kind) {
    case nkBlock:
      for (const auto& k : S.Kids) Run(*k, F);
      return;
    case nkEmpty:
      return;
    case nkBreak:
      throw TBreakSignal{};
    case nkContinue:
      throw TContinueSignal{};
    case nkExit:
      throw TExitSignal{};
    case nkIf:
      if (Truth(Eval(*S.Kids[0], F))) Run(*S.Kids[1], F);
      else if (S.Kids.size() > 2) Run(*S.Kids[2], F);
      return;
    case nkCase:
      RunCase(S, F);
      return;
    case nkTry:
      RunTry(S, F);
      return;
    case nkWith:
      RunWith(S, F);
      return;
    case nkRaise:
      if (S.Kids.empty()) {
        if (!F.Handling) Fail(S, "RAISE sans exception en cours");
        throw EKwXPressError(*F.Handling, S.Line, S.Column);
      } else {
        // "raise Exception.Create('...')", or any text.
        const TNode& e = *S.Kids[0];
        std::string message;
        if (e.Kind == nkMember && e.HasArgs && (e.Name == "CREATE" || e.Name == "CREATEFMT") &&
            e.Kids[0]->Kind == nkName && !e.Kids[0]->HasArgs)
          message = e.Kids.size() > 1 ? Eval(*e.Kids[1], F).Value.AsString() : std::string();
        else
          message = Eval(e, F).Value.AsString();
        throw EKwXPressError(message, S.Line, S.Column);
      }
    case nkWhile:
      while (Truth(Eval(*S.Kids[0], F))) {
        Poll(S);
        try {
          Run(*S.Kids[1], F);
        } catch (const TBreakSignal&) {
          break;
        } catch (const TContinueSignal&) {
        }
      }
      return;
    case nkRepeat:
      for (;;) {
        Poll(S);
        try {
          Run(*S.Kids[0], F);
        } catch (const TBreakSignal&) {
          break;
        } catch (const TContinueSignal&) {
        }
        if (Truth(Eval(*S.Kids[1], F))) break;
      }
      return;
    case nkFor: {
      const int64_t from = Eval(*S.Kids[1], F).Value.AsInt64();
      const int64_t to = Eval(*S.Kids[2], F).Value.AsInt64();
      for (int64_t i = from; S.Down ? i >= to : i <= to; S.Down ? --i : ++i) {
        Poll(S);
        Assign(*S.Kids[0], Variant(static_cast<long long>(i)), F);
        try {
          Run(*S.Kids[3], F);
        } catch (const TBreakSignal&) {
          break;
        } catch (const TContinueSignal&) {
        }
      }
      return;
    }
    case nkAssign:
    case nkCall:
      try {
        if (S.Kind == nkAssign) Assign(*S.Kids[0], Eval(*S.Kids[1], F), F);
        else Eval(*S.Kids[0], F);
      } catch (const EKwXPressError&) {
        throw;
      } catch (const std::exception& e) {
        // An error of the host or of a conversion, at its statement.
        Fail(S, e.what());
      }
      return;
    default:
      Eval(S, F);
  }
}

TKwScriptValue TKwScript::Eval(const TNode& E, TFrame& F) {
  switch (E.Kind) {
    case nkLiteral:
      return E.Value;
    case nkName:
      if (!E.HasArgs) return EvalName(E, F, nullptr);
      if (const TRoutine* r = FindRoutine(E.Name, F)) return CallScriptRoutine(E, *r, F);
      {
        TKwScriptValues args;
        for (const auto& k : E.Kids) args.push_back(Eval(*k, F));
        return EvalName(E, F, &args);
      }
    case nkIndex: {
      const TKwScriptValue base = Eval(*E.Kids[0], F);
      const TKwScriptValue index = Eval(*E.Kids[1], F);
      try {
        if (IsArray(base)) return Element(*base.Aggregate, index.Value.AsInt64());
        if (!base.IsObject() && base.Value.IsString()) {
          const std::string& s = base.Value.StringRef();
          const int64_t i = index.Value.AsInt64();
          const int n = Utf8Length(s);
          if (i < 1 || i > n) Fail(E, Format("index %d hors de la chaîne (1..%d)", {i, n}));
          return Variant(Utf8Copy(s, static_cast<int>(i), 1));
        }
      } catch (const EKwXPressError&) {
        throw;
      } catch (const std::exception& e) {
        Fail(E, e.what());
      }
      Fail(E, "'" + E.Text + "' n'est ni un tableau ni une chaîne");
    }
    case nkMember: {
      const TKwScriptValue self = Eval(*E.Kids[0], F);
      if (IsRecord(self) && !E.HasArgs) {
        const int i = self.Aggregate->Type->FieldIndex(E.Name);
        if (i < 0) Fail(E, "champ inconnu : '" + E.Text + "'");
        return self.Aggregate->Items[static_cast<size_t>(i)];
      }
      if (!self.IsObject()) Fail(E, "'" + E.Kids[0]->Text + "' n'est pas un objet (membre '" + E.Text + "')");
      TKwScriptValues args;
      for (size_t i = 1; i < E.Kids.size(); ++i) args.push_back(Eval(*E.Kids[i], F));
      TKwScriptValue r;
      if (Host && !E.HasArgs && Host->GetMember(self.Object, E.Name, r)) return r;
      if (Host && Host->CallMember(self.Object, E.Name, args, r)) return r;
      Fail(E, "membre inconnu : '" + E.Text + "'");
    }
    case nkUnary: {
      const TKwScriptValue v = Eval(*E.Kids[0], F);
      if (E.Op == opNot) return IsBool(v.Value) || v.IsObject() ? Variant(!Truth(v)) : Variant(~v.Value.AsInt64());
      return -v.Value;
    }
    case nkBinary: {
      const TKwScriptValue a = Eval(*E.Kids[0], F);
      // AND and OR of Booleans stop at their first operand.
      if (IsBool(a.Value) && E.Op == opAnd && !a.Value.AsBoolean()) return Variant(false);
      if (IsBool(a.Value) && E.Op == opOr && a.Value.AsBoolean()) return Variant(true);
      const TKwScriptValue b = Eval(*E.Kids[1], F);
      if (a.IsAggregate() || b.IsAggregate()) Fail(E, "opération impossible sur un tableau ou un enregistrement");
      const Variant& x = a.Value;
      const Variant& y = b.Value;
      if (a.IsObject() || b.IsObject() || ((E.Op == opEqual || E.Op == opUnequal) && x.IsEmpty() && y.IsEmpty())) {
        if (E.Op == opEqual) return Variant(a.Object == b.Object);
        if (E.Op == opUnequal) return Variant(a.Object != b.Object);
        Fail(E, "opération impossible sur un objet");
      }
      try {
        switch (E.Op) {
          case opAdd:
            if (x.IsString() || y.IsString()) return Variant(x.AsString() + y.AsString());
            return x + y;
          case opSub: return x - y;
          case opMul: return x * y;
          case opRDiv:
            if (y.AsDouble() == 0) Fail(E, "division par zéro");
            return Variant(x.AsDouble() / y.AsDouble());
          case opIDiv:
          case opMod:
            if (y.AsInt64() == 0) Fail(E, "division par zéro");
            return Variant(static_cast<long long>(E.Op == opIDiv ? x.AsInt64() / y.AsInt64() : x.AsInt64() % y.AsInt64()));
          case opAnd: return IsBool(x) && IsBool(y) ? Variant(x.AsBoolean() && y.AsBoolean()) : x & y;
          case opOr: return IsBool(x) && IsBool(y) ? Variant(x.AsBoolean() || y.AsBoolean()) : x | y;
          case opXor: return IsBool(x) && IsBool(y) ? Variant(x.AsBoolean() != y.AsBoolean()) : x ^ y;
          case opShl: return x << y;
          case opShr: return x >> y;
          case opEqual: return Variant(x == y);
          case opUnequal: return Variant(x != y);
          case opLt: return Variant(x < y);
          case opLte: return Variant(x <= y);
          case opGt: return Variant(x > y);
          case opGte: return Variant(x >= y);
          default: break;
        }
      } catch (const EKwXPressError&) {
        throw;
      } catch (const std::exception& e) {
        Fail(E, e.what());
      }
      Fail(E, "opérateur non pris en charge");
    }
    default:
      Fail(E, "expression attendue");
  }
}

TKwScriptValue* TKwScript::FindVar(const std::string& Upper, TFrame& Frame) {
  for (TFrame* f = &Frame; f; f = f->Outer) {
    if (auto it = f->Refs.find(Upper); it != f->Refs.end()) return it->second;
    if (auto it = f->Vars.find(Upper); it != f->Vars.end()) return &it->second;
    if (f->Routine && f->Routine->IsFunction && Upper == f->Routine->Name) return &f->Vars["RESULT"];
  }
  if (auto it = FGlobals.find(Upper); it != FGlobals.end()) return &it->second;
  return nullptr;
}

// Inc, Dec, SetLength, Length, Low, High and ExceptionMessage: they work on
// places and on arrays, which no host sees.
bool TKwScript::Builtin(const TNode& E, TFrame& F, TKwScriptValues& Args, TKwScriptValue& Result) {
  const std::string& n = E.Name;
  if (n == "INC" || n == "DEC") {
    if (Args.empty() || E.Kids.empty()) Fail(E, "variable attendue pour '" + E.Text + "'");
    const long long step = Args.size() > 1 ? Args[1].Value.AsInt64() : 1;
    const long long v = Args[0].Value.IsEmpty() ? 0 : Args[0].Value.AsInt64();
    Assign(*E.Kids[0], Variant(n == "INC" ? v + step : v - step), F);
    Result = {};
    return true;
  }
  if (n == "SETLENGTH") {
    TKwScriptValue* p = E.Kids.empty() ? nullptr : Place(*E.Kids[0], F);
    if (!p || Args.size() < 2) Fail(E, "variable attendue pour '" + E.Text + "'");
    const int64_t count = Args[1].Value.AsInt64();
    if (count < 0 || count > 10000000) Fail(E, Format("longueur incorrecte : %d", {count}));
    if (IsArray(*p)) {
      if (!p->Aggregate->Type->Dynamic) Fail(E, "'" + E.Kids[0]->Text + "' n'est pas un tableau dynamique");
      std::vector<TKwScriptValue>& items = p->Aggregate->Items;
      while (static_cast<int64_t>(items.size()) > count) items.pop_back();
      while (static_cast<int64_t>(items.size()) < count) items.push_back(EmptyOf(p->Aggregate->Type->Element));
    } else {
      const std::string s = p->Value.IsEmpty() ? std::string() : p->Value.AsString();
      const int len = Utf8Length(s);
      *p = Variant(count <= len ? Utf8Copy(s, 1, static_cast<int>(count)) : s + std::string(count - len, ' '));
    }
    Result = {};
    return true;
  }
  if ((n == "LENGTH" || n == "LOW" || n == "HIGH") && Args.size() == 1 && IsArray(Args[0])) {
    const TKwScriptAggregate& a = *Args[0].Aggregate;
    const auto size = static_cast<long long>(a.Items.size());
    Result = Variant(n == "LENGTH" ? size : n == "LOW" ? static_cast<long long>(a.Low) : a.Low + size - 1);
    return true;
  }
  if (n == "LENGTH" && Args.size() == 1 && Args[0].Value.IsString()) {
    Result = Variant(Utf8Length(Args[0].Value.StringRef()));
    return true;
  }
  if (n == "EXCEPTIONMESSAGE" && Args.empty()) {
    for (TFrame* f = &F; f; f = f->Outer)
      if (f->Handling) {
        Result = Variant(*f->Handling);
        return true;
      }
    Result = Variant(std::string());
    return true;
  }
  return false;
}

TKwScriptValue TKwScript::EvalName(const TNode& E, TFrame& F, TKwScriptValues* Args) {
  const std::string& n = E.Name;
  if (!Args) {
    // A WITH's record fields and object's properties first, innermost first.
    for (auto w = F.Withs.rbegin(); w != F.Withs.rend(); ++w) {
      const TKwScriptValue& v = w->Get();
      if (IsRecord(v)) {
        if (const int i = v.Aggregate->Type->FieldIndex(n); i >= 0) return v.Aggregate->Items[static_cast<size_t>(i)];
      } else if (TKwScriptValue r; v.IsObject() && Host && Host->GetMember(v.Object, n, r)) {
        return r;
      }
    }
    if (TKwScriptValue* p = FindVar(n, F)) return *p;
    if (n == "NIL") return {};
    if (const TRoutine* r = FindRoutine(n, F)) return CallScriptRoutine(E, *r, F);
  }
  TKwScriptValues none;
  TKwScriptValues& args = Args ? *Args : none;
  TKwScriptValue r;
  if (Builtin(E, F, args, r)) return r;
  for (auto w = F.Withs.rbegin(); w != F.Withs.rend(); ++w)
    if (const TKwScriptValue& v = w->Get(); v.IsObject() && Host && Host->CallMember(v.Object, n, args, r)) return r;
  if (Host && !Args && Host->GetName(n, r)) return r;
  if (Host && Host->CallGlobal(n, args, r)) return r;
  if (StandardCall(n, args, r)) return r;
  Fail(E, "identificateur inconnu : '" + E.Text + "'");
}

TKwScriptValue* TKwScript::Place(const TNode& T, TFrame& F) {
  if (T.Kind == nkName && !T.HasArgs) {
    for (auto w = F.Withs.rbegin(); w != F.Withs.rend(); ++w)
      if (w->Place && IsRecord(*w->Place))
        if (const int i = w->Place->Aggregate->Type->FieldIndex(T.Name); i >= 0)
          return &w->Place->Aggregate->Items[static_cast<size_t>(i)];
    return FindVar(T.Name, F);
  }
  if (T.Kind == nkIndex) {
    TKwScriptValue* base = Place(*T.Kids[0], F);
    if (!base || !IsArray(*base)) return nullptr;
    const int64_t i = Eval(*T.Kids[1], F).Value.AsInt64();
    try {
      return &Element(*base->Aggregate, i);
    } catch (const std::exception& e) {
      Fail(T, e.what());
    }
  }
  if (T.Kind == nkMember && !T.HasArgs) {
    TKwScriptValue* base = Place(*T.Kids[0], F);
    if (!base || !IsRecord(*base)) return nullptr;
    const int i = base->Aggregate->Type->FieldIndex(T.Name);
    if (i < 0) Fail(T, "champ inconnu : '" + T.Text + "'");
    return &base->Aggregate->Items[static_cast<size_t>(i)];
  }
  return nullptr;
}

void TKwScript::Assign(const TNode& T, const TKwScriptValue& V, TFrame& F) {
  if (TKwScriptValue* p = Place(T, F)) {
    *p = Copy(V);
    return;
  }
  if (T.Kind == nkName && !T.HasArgs) {
    for (auto w = F.Withs.rbegin(); w != F.Withs.rend(); ++w)
      if (const TKwScriptValue& o = w->Get(); o.IsObject() && Host && Host->SetMember(o.Object, T.Name, V)) return;
    if (Host && Host->SetName(T.Name, V)) return;
    Fail(T, "identificateur inconnu : '" + T.Text + "'");
  }
  if (T.Kind == nkIndex) {
    // A character of a string variable.
    TKwScriptValue* base = Place(*T.Kids[0], F);
    if (base && !base->IsAggregate() && base->Value.IsString()) {
      const std::string s = base->Value.AsString();
      const int64_t i = Eval(*T.Kids[1], F).Value.AsInt64();
      const int n = Utf8Length(s);
      if (i < 1 || i > n) Fail(T, Format("index %d hors de la chaîne (1..%d)", {i, n}));
      *base = Variant(Utf8Copy(s, 1, static_cast<int>(i - 1)) + V.Value.AsString() + Utf8Copy(s, static_cast<int>(i + 1), n));
      return;
    }
    Fail(T, "'" + T.Text + "' n'est ni un tableau ni une chaîne");
  }
  if (T.Kind == nkMember && !T.HasArgs) {
    const TKwScriptValue self = Eval(*T.Kids[0], F);
    if (!self.IsObject()) Fail(T, "'" + T.Kids[0]->Text + "' n'est pas un objet (membre '" + T.Text + "')");
    if (Host && Host->SetMember(self.Object, T.Name, V)) return;
    Fail(T, "membre inconnu : '" + T.Text + "'");
  }
  Fail(T, "affectation impossible");
}
