#include "TavVcl/expression/KwXScript.h"

#include <algorithm>

#include "platform/rtl/SysUtils.h"

// ---- tree --------------------------------------------------------------------------------------

enum TKwScriptNodeKind {
  nkBlock, nkAssign, nkCall, nkIf, nkWhile, nkFor, nkRepeat, nkBreak, nkContinue, nkExit, nkEmpty,
  nkLiteral, nkName, nkMember, nkUnary, nkBinary
};

struct TKwScript::TNode {
  TKwScriptNodeKind Kind = nkEmpty;
  std::string Name;  // upper-cased
  std::string Text;  // as written
  TKwScriptValue Value;
  TKwOperator Op = opUndef;
  bool HasArgs = false;  // a name or member followed by "(...)"
  bool Down = false;     // FOR ... DOWNTO
  int Line = 0, Column = 0;
  int Depth = 1;  // of the tree below, this node included
  std::vector<std::unique_ptr<TNode>> Kids;
};

// A declared variable, constant or parameter.
struct TKwScriptDecl {
  std::string Name;  // upper-cased
  std::string Type;  // upper-cased; empty when not given
  std::unique_ptr<TKwScript::TNode> Init;
};
using TDecl = TKwScriptDecl;

struct TKwScript::TRoutine {
  std::string Name;
  bool IsFunction = false;
  std::string ResultType;
  std::vector<TDecl> Params;
  std::vector<TDecl> Locals;
  std::unique_ptr<TNode> Body;
};

struct TKwScript::TFrame {
  std::map<std::string, TKwScriptValue> Vars;
  const TRoutine* Routine = nullptr;
};

namespace {
using PNodeU = std::unique_ptr<TKwScript::TNode>;

struct TBreakSignal {};
struct TContinueSignal {};
struct TExitSignal {};

// The empty value of a declared type.
TKwScriptValue EmptyOf(const std::string& Type) {
  static const char* const kInts[] = {"INTEGER", "INT64", "LONGINT", "CARDINAL", "SMALLINT",
                                      "SHORTINT", "BYTE", "WORD", "LONGWORD"};
  for (const char* t : kInts)
    if (Type == t) return Variant(0);
  if (Type == "DOUBLE" || Type == "EXTENDED" || Type == "REAL" || Type == "SINGLE" || Type == "CURRENCY" ||
      Type == "TDATETIME" || Type == "TDATE" || Type == "TTIME")
    return Variant(0.0);
  if (Type == "STRING" || Type == "CHAR" || Type == "ANSISTRING" || Type == "WIDESTRING") return Variant("");
  if (Type == "BOOLEAN") return Variant(false);
  return {};
}

bool IsStatementWord(const std::string& U) {
  static const char* const kWords[] = {"BEGIN", "END", "VAR", "CONST", "PROCEDURE", "FUNCTION", "CASE", "UNTIL"};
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
                 PNodeU& Main) {
    T.Rewind();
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
      if (Word("VAR")) {
        Next();
        ParseDecls(Globals, false);
      } else if (Word("CONST")) {
        Next();
        ParseDecls(Globals, true);
      } else if (Kind() == opProcedure || Kind() == opFunction) {
        auto r = ParseRoutine();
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

  // "a, b: Integer = 1;" lines, up to the next section.
  void ParseDecls(std::vector<TDecl>& Out, bool Const) {
    while (IsName() && !Word("BEGIN")) {
      std::vector<std::string> names{Ident("identificateur")};
      while (Sym(",")) {
        Next();
        names.push_back(Ident("identificateur"));
      }
      std::string type;
      if (Sym(":")) {
        Next();
        type = Ident("type");
      } else if (!Const) {
        Expected("':'");
      }
      PNodeU init;
      if (Kind() == opEqual) {
        Next();
        init = ParseExpr();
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

  std::unique_ptr<TKwScript::TRoutine> ParseRoutine() {
    auto r = std::make_unique<TKwScript::TRoutine>();
    r->IsFunction = Kind() == opFunction;
    Next();
    r->Name = Ident("nom de routine");
    if (Sym("(")) {
      Next();
      while (!Sym(")")) {
        if (Word("VAR") || Word("CONST") || Word("OUT")) Next();
        std::vector<std::string> names{Ident("paramètre")};
        while (Sym(",")) {
          Next();
          names.push_back(Ident("paramètre"));
        }
        std::string type;
        if (Sym(":")) {
          Next();
          type = Ident("type");
        }
        PNodeU def;
        if (Kind() == opEqual) {
          Next();
          def = ParseExpr();
        }
        for (size_t i = 0; i < names.size(); ++i) {
          TDecl d{names[i], type, nullptr};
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
      r->ResultType = Ident("type");
    }
    Expect(";");
    for (;;) {
      if (Word("VAR")) {
        Next();
        ParseDecls(r->Locals, false);
      } else if (Word("CONST")) {
        Next();
        ParseDecls(r->Locals, true);
      } else if (Kind() == opProcedure || Kind() == opFunction) {
        Error("routine imbriquée non autorisée");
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

  void ParseList(TKwScript::TNode& Into, const char* Until) {
    for (;;) {
      if (Word(Until)) return;
      Into.Kids.push_back(ParseStatement());
      if (Sym(";")) {
        Next();
        continue;
      }
      if (Word(Until)) return;
      Expected("';'");
    }
  }

  PNodeU ParseStatement() {
    TNest nest(*this);
    if (T.Eof()) Expected("END");
    if (Sym(";") || Word("END") || Word("UNTIL") || Word("ELSE")) return NewNode(nkEmpty);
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

  PNodeU ParseDesignator() {
    auto n = NewNode(nkName);
    n->Text = T.Token().Text;
    n->Name = Ident("identificateur");
    if (Sym("(")) {
      ParseArgs(*n);
      n = Sized(std::move(n));
    }
    while (Sym(".")) {
      Next();
      auto m = NewNode(nkMember);
      if (T.Eof() || Kind() == opImmediat || Kind() == opSymbol) Expected("nom de membre");
      m->Text = T.Token().Text;
      m->Name = Upper();
      Next();
      m->Kids.push_back(std::move(n));
      if (Sym("(")) ParseArgs(*m);
      n = Sized(std::move(m));
    }
    if (Sym("[")) Error("les index ne sont pas pris en charge");
    return n;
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
      return n;
    }
    if (Sym("(")) {
      Next();
      auto e = ParseExpr();
      Expect(")");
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
}  // namespace

// ---- script ------------------------------------------------------------------------------------

TKwScript::TKwScript() : FTokenizer(std::make_unique<TKwTokenizer>()) {}
TKwScript::~TKwScript() = default;

void TKwScript::Clear() {
  FRoutines.clear();
  FGlobals.clear();
  FMain.reset();
}

void TKwScript::Compile(const std::string& Text) {
  Clear();
  FTokenizer->SetText(Text);
  std::vector<TDecl> globals;
  TParser(*FTokenizer).ParseUnit(FRoutines, globals, FMain);
  TFrame frame;
  for (TDecl& d : globals) FGlobals[d.Name] = EmptyOf(d.Type);
  for (TDecl& d : globals)
    if (d.Init) FGlobals[d.Name] = Eval(*d.Init, frame);
}

bool TKwScript::HasMain() const { return FMain != nullptr; }

void TKwScript::RunMain() {
  if (!FMain) return;
  TFrame frame;
  try {
    Run(*FMain, frame);
  } catch (const TExitSignal&) {
  }
}

bool TKwScript::HasRoutine(const std::string& Name) const { return FRoutines.count(UpperCase(Name)) > 0; }

int TKwScript::ParamCount(const std::string& Name) const {
  auto it = FRoutines.find(UpperCase(Name));
  return it == FRoutines.end() ? -1 : static_cast<int>(it->second->Params.size());
}

TKwScriptValue TKwScript::Call(const std::string& Name, TKwScriptValues& Args) {
  auto it = FRoutines.find(UpperCase(Name));
  if (it == FRoutines.end()) throw EKwXPressError("routine inconnue : '" + Name + "'", 0, 0);
  if (Args.size() > it->second->Params.size())
    throw EKwXPressError("trop d'arguments pour '" + Name + "'", 0, 0);
  return CallRoutine(*it->second, Args);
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
  it->second = Value;
  return true;
}

void TKwScript::Fail(const TNode& At, const std::string& Message) const {
  throw EKwXPressError(Message, At.Line, At.Column);
}

TKwScriptValue TKwScript::CallRoutine(const TRoutine& R, TKwScriptValues& Args) {
  // Deep recursion of a script stops with an error, not with the stack.
  if (FDepth >= 200) throw EKwXPressError("appels imbriqués trop profonds : '" + R.Name + "'", 0, 0);
  struct TDepth {
    int& D;
    explicit TDepth(int& D) : D(D) { ++D; }
    ~TDepth() { --D; }
  } depth(FDepth);
  TFrame frame;
  frame.Routine = &R;
  TFrame outer;
  for (size_t i = 0; i < R.Params.size(); ++i) {
    const TDecl& p = R.Params[i];
    frame.Vars[p.Name] = i < Args.size() ? Args[i] : p.Init ? Eval(*p.Init, outer) : EmptyOf(p.Type);
  }
  for (const TDecl& l : R.Locals) frame.Vars[l.Name] = l.Init ? Eval(*l.Init, frame) : EmptyOf(l.Type);
  if (R.IsFunction) frame.Vars["RESULT"] = EmptyOf(R.ResultType);
  try {
    Run(*R.Body, frame);
  } catch (const TExitSignal&) {
  }
  return R.IsFunction ? frame.Vars["RESULT"] : TKwScriptValue();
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
    case nkWhile:
      while (Truth(Eval(*S.Kids[0], F))) {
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
      {
        TKwScriptValues args;
        for (const auto& k : E.Kids) args.push_back(Eval(*k, F));
        return EvalName(E, F, &args);
      }
    case nkMember: {
      const TKwScriptValue self = Eval(*E.Kids[0], F);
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

TKwScriptValue TKwScript::EvalName(const TNode& E, TFrame& F, TKwScriptValues* Args) {
  const std::string& n = E.Name;
  if (!Args) {
    if (auto it = F.Vars.find(n); it != F.Vars.end()) return it->second;
    if (F.Routine && F.Routine->IsFunction && n == F.Routine->Name) return F.Vars["RESULT"];
    if (auto it = FGlobals.find(n); it != FGlobals.end()) return it->second;
    if (n == "NIL") return {};
  }
  if (n == "INC" || n == "DEC") {
    if (!Args || Args->empty() || E.Kids[0]->Kind != nkName) Fail(E, "variable attendue pour '" + E.Text + "'");
    const long long step = Args->size() > 1 ? (*Args)[1].Value.AsInt64() : 1;
    const long long v = (*Args)[0].Value.IsEmpty() ? 0 : (*Args)[0].Value.AsInt64();
    Assign(*E.Kids[0], Variant(n == "INC" ? v + step : v - step), F);
    return {};
  }
  TKwScriptValues none;
  TKwScriptValues& args = Args ? *Args : none;
  if (auto it = FRoutines.find(n); it != FRoutines.end()) {
    if (args.size() > it->second->Params.size()) Fail(E, "trop d'arguments pour '" + E.Text + "'");
    try {
      return CallRoutine(*it->second, args);
    } catch (const EKwXPressError& e) {
      if (e.Line > 0) throw;
      Fail(E, e.what());
    }
  }
  TKwScriptValue r;
  if (Host && !Args && Host->GetName(n, r)) return r;
  if (Host && Host->CallGlobal(n, args, r)) return r;
  if (StandardCall(n, args, r)) return r;
  Fail(E, "identificateur inconnu : '" + E.Text + "'");
}

void TKwScript::Assign(const TNode& T, const TKwScriptValue& V, TFrame& F) {
  if (T.Kind == nkName && !T.HasArgs) {
    if (auto it = F.Vars.find(T.Name); it != F.Vars.end()) {
      it->second = V;
      return;
    }
    if (F.Routine && F.Routine->IsFunction && T.Name == F.Routine->Name) {
      F.Vars["RESULT"] = V;
      return;
    }
    if (auto it = FGlobals.find(T.Name); it != FGlobals.end()) {
      it->second = V;
      return;
    }
    if (Host && Host->SetName(T.Name, V)) return;
    Fail(T, "identificateur inconnu : '" + T.Text + "'");
  }
  if (T.Kind == nkMember && !T.HasArgs) {
    const TKwScriptValue self = Eval(*T.Kids[0], F);
    if (!self.IsObject()) Fail(T, "'" + T.Kids[0]->Text + "' n'est pas un objet (membre '" + T.Text + "')");
    if (Host && Host->SetMember(self.Object, T.Name, V)) return;
    Fail(T, "membre inconnu : '" + T.Text + "'");
  }
  Fail(T, "affectation impossible");
}
