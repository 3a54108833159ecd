#include "TavVcl/expression/KwXCode.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/rtl/SysUtils.h"

namespace {

using NodePtr = std::unique_ptr<TNode>;

constexpr const char* kExpected = "%s attendu(e) mais %s trouvé(e)";
constexpr const char* kRedeclared = "identificateur redéclaré : '%s'";

PNode Node(TKwOperator kind, TKwType type, PNode left = nullptr, PNode right = nullptr) {
  PNode n = TKwCustomXPress::NewNode();
  n->Kind = kind;
  n->Type = type;
  n->Left = left;
  n->Right = right;
  return n;
}

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

}  // namespace

// ---- symbols -------------------------------------------------------------------

void TKwSymList::Clear() {
  std::vector<TKwSymbol*> items;
  items.swap(FItems);
  for (TKwSymbol* s : items) delete s;
}

void TKwSymList::Remove(TKwSymbol* s) {
  auto it = std::find(FItems.begin(), FItems.end(), s);
  if (it != FItems.end()) FItems.erase(it);
}

TKwSymbol::TKwSymbol(TKwSymbol* Parent) : FParent(Parent) {
  if (FParent) FParent->AddSymbol(this);
}

TKwSymbol::~TKwSymbol() {
  FDestroying = true;
  if (FParent && !FParent->FDestroying) FParent->RemoveSymbol(this);
  FChildren.Clear();
}

void TKwSymbol::SetName(const std::string& S) {
  FName = S;
  FUpperName = UpperCase(S);
}

TKwSymbol* TKwSymbol::FindLocalSymbol(std::string_view S, TKwScopes Scopes) const {
  for (int i = 0; i < FChildren.Count(); i++) {
    TKwSymbol* c = FChildren.Items(i);
    if (c->FUpperName == S && (Scopes & ScopeSet(c->Scope))) return c;
  }
  return nullptr;
}

TKwSymbol* TKwSymbol::FindGlobalSymbol(std::string_view S, TKwScopes Scopes) const {
  if (TKwSymbol* s = FindLocalSymbol(S, Scopes)) return s;
  return FParent ? FParent->FindGlobalSymbol(S, Scopes) : nullptr;
}

TKwUnitSym::TKwUnitSym(TKwSymbol* Parent) : TKwSymbol(Parent) { FSymType = stUnit; }
TKwVarSym::TKwVarSym(TKwSymbol* Parent) : TKwSymbol(Parent) { FSymType = stVar; }
TKwProcSym::TKwProcSym(TKwSymbol* Parent) : TKwSymbol(Parent) { FSymType = stProc; }

// ---- compiler state ------------------------------------------------------------------

TAV_DEFINE_COMPONENT(TKwXCode, TKwCustomXPress, m) {}

TKwXCode::TKwXCode(TComponent* AOwner) : TKwCustomXPress(AOwner) { Clear(); }

TKwXCode::~TKwXCode() {
  SetVirtualMachine(nullptr);
  ClearStack();
  delete FRoot;
}

void TKwXCode::ClearStack() {
  // Loop lists saved on the stack (and the current ones) are owned here.
  for (TSaved& s : FStack) {
    delete s.BreakList;
    delete s.ContinueList;
  }
  FStack.clear();
  delete FBreakList;
  delete FContinueList;
  FBreakList = FContinueList = nullptr;
}

void TKwXCode::Clear() {
  FDeclarationOnly = true;
  ClearStack();
  delete FRoot;
  FScope = scPublic;
  FRoot = new TKwUnitSym(nullptr);
  FRoot->SetName("$$$");
  FRoot->Scope = FScope;
  FCurrent = FRoot;
  SetCodeBuffer(&FRoot->Code);
  ClearCode();
  FRoot->Entry = GetIP() + 5;
  FRootFrameSize = 0;
  FFrameBase = &FRoot->Entry;
  FFrameSize = &FRootFrameSize;
  FHiddenCount = 0;
}

void TKwXCode::SetCode(const std::string& text) {
  FValid = false;
  Clear();
  FTokenizer->SetText(text);
  FValid = true;
}

void TKwXCode::SetVirtualMachine(TKwVm* Vm) {
  if (FVirtualMachine == Vm) return;
  if (FVirtualMachine) FVirtualMachine->RemoveFreeNotification(this);
  FVirtualMachine = Vm;
  if (Vm) Vm->FreeNotification(this);
}

void TKwXCode::Notification(TComponent* AComponent, TOperation Operation) {
  TKwCustomXPress::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FVirtualMachine) FVirtualMachine = nullptr;
}

void TKwXCode::GetVmCode(void* Buffer) const {
  if (!FVirtualMachine) Error("erreur interne: %s", {"TKwXCode.GetVmCode"});
  TCode& c = FVirtualMachine->Code();
  std::memcpy(Buffer, c.Start(), static_cast<size_t>(c.Capacity()));
}

void TKwXCode::SetVmCode(const void* Buffer, int Size) {
  if (!FVirtualMachine) Error("erreur interne: %s", {"TKwXCode.SetVmCode"});
  FVirtualMachine->AssignCode(Buffer, Size);
  FCompiled = true;
}

void TKwXCode::AddJumpRef(int32_t Offset) {
  FRoot->JumpRefs.Add(Offset);
  if (FCurrent && FCurrent->SymType() == stProc) static_cast<TKwProcSym*>(FCurrent)->JumpRefs.Add(Offset);
}

void TKwXCode::WriteAddr(int32_t Offset, int32_t Value) { std::memcpy(FCode->Start() + Offset, &Value, 4); }

TKwProcSym* TKwXCode::CreateProc(const std::string& Name) {
  if (FCurrent->FindLocalSymbol(UpperCase(Name), AllScopes)) Error(kRedeclared, {Name});
  auto* p = new TKwProcSym(FCurrent);
  p->Scope = FScope;
  p->SetName(Name);
  p->Entry = GetIP() + 5;
  PushSymbol();
  FCurrent = p;
  FFrameBase = &p->Entry;
  FFrameSize = &p->FrameSize;
  return p;
}

TKwVarSym* TKwXCode::CreateVar(const std::string& Name) {
  if (FCurrent->FindLocalSymbol(UpperCase(Name), AllScopes)) Error(kRedeclared, {Name});
  auto* v = new TKwVarSym(FCurrent);
  v->Scope = FScope;
  v->SetName(Name);
  return v;
}

TKwSymbol* TKwXCode::FindLocalSymbol(std::string_view Name, TKwScopes Scopes) const {
  return FCurrent->FindLocalSymbol(UpperCase(Name), Scopes);
}

TKwSymbol* TKwXCode::FindGlobalSymbol(std::string_view Name, TKwScopes Scopes) const {
  return FCurrent->FindGlobalSymbol(UpperCase(Name), Scopes);
}

int32_t TKwXCode::VarToIndex(TKwVarSym* V) {
  if (V->Slot < 0) {
    V->Slot = *FFrameBase + *FFrameSize;
    *FFrameSize += 4;
  }
  return V->Slot;
}

PNode TKwXCode::VarToStackNode(TKwVarSym* V) {
  PNode n = Node(opLoadVar, V->Type);
  n->Value.VInteger = VarToIndex(V);
  return n;
}

PNode TKwXCode::GetExternalSym() {
  if (TKwSymbol* s = FindGlobalSymbol(SToken(), AllScopes))
    return s->SymType() == stVar ? VarToStackNode(static_cast<TKwVarSym*>(s)) : nullptr;
  PNode n = GetExternalVar();
  if (!n && OnResolve) OnResolve(this, *this, n);
  return n;
}

TKwType TKwXCode::GetType() {
  const TKwType types[] = {FBooleanType, FExtendedType, FInt64Type, FIntegerType, FStringType, FVariantType};
  for (TKwType t : types)
    if (OToken() == opIdent && SameText(SToken(), t->Name)) {
      NextToken();
      return t;
    }
  Error(kExpected, {"type", Quoted(SToken())});
}

void TKwXCode::PushScope(TKwScope S) {
  TSaved s;
  s.Scope = FScope;
  FStack.push_back(s);
  FScope = S;
}

void TKwXCode::PopScope() {
  FScope = FStack.back().Scope;
  FStack.pop_back();
}

void TKwXCode::PushBreakList() {
  TSaved s;
  s.BreakList = FBreakList;
  s.ContinueList = FContinueList;
  FStack.push_back(s);
  FBreakList = new TIntList;
  FContinueList = new TIntList;
}

void TKwXCode::PopBreakList() {
  delete FBreakList;
  delete FContinueList;
  FBreakList = FStack.back().BreakList;
  FContinueList = FStack.back().ContinueList;
  FStack.pop_back();
}

void TKwXCode::PushSymbol() {
  TSaved s;
  s.Symbol = FCurrent;
  s.FrameBase = FFrameBase;
  s.FrameSize = FFrameSize;
  FStack.push_back(s);
}

void TKwXCode::PopSymbol() {
  if (FCurrent->SymType() == stProc) FixProcReference(static_cast<TKwProcSym*>(FCurrent));
  FCurrent = FStack.back().Symbol;
  FFrameBase = FStack.back().FrameBase;
  FFrameSize = FStack.back().FrameSize;
  FStack.pop_back();
}

void TKwXCode::FixProcReference(TKwProcSym* P) {
  const int32_t f = P->FrameSize;
  if (f == 0) return;
  const int32_t h = f + 5;
  const int32_t s = P->Entry - 5;
  const int32_t end = GetIP();
  std::vector<uint8_t> room(static_cast<size_t>(h), 0);
  FCode->Write(room.data(), h);  // room at the end, write position moves to end + h
  uint8_t* base = FCode->Start();
  std::memmove(base + s + h, base + s, static_cast<size_t>(end - s));
  for (int i = 0; i < P->JumpRefs.Count(); i++) {
    const int32_t at = P->JumpRefs[i] + h;
    int32_t target;
    std::memcpy(&target, base + at, 4);
    target += h;
    std::memcpy(base + at, &target, 4);
  }
  base[s] = opInitVar;
  const int32_t count = f / 4;
  std::memcpy(base + s + 1, &count, 4);
}

// ---- compiling -----------------------------------------------------------------------

bool TKwXCode::IsWord(std::string_view Upper) const { return OToken() != opImmediat && UToken() == Upper; }

void TKwXCode::Expected(std::string_view What) { Error(kExpected, {std::string(What), Quoted(SToken())}); }

int32_t TKwXCode::GenJump(TKwOperator Op, int32_t Target) {
  GenOperator(Op);
  const int32_t at = GetIP();
  AddJumpRef(at);
  GenInteger(Target);
  return at;
}

void TKwXCode::GenTree(PNode Node) {
  NodePtr n(Node);
  BuildCode(n.get());
}

void TKwXCode::PatchList(const TIntList& List, int32_t Target) {
  for (int i = 0; i < List.Count(); i++) WriteAddr(List[i], Target);
}

void TKwXCode::ParseCondition() {
  NodePtr cond(SimpleExpr());
  if (!cond) Expected("expression");
  CheckTypes(cond->Type, cond->Type, TypeSet(dtBoolean, dtVariant));
  BuildCode(cond.get());
}

void TKwXCode::Compile() {
  Clear();
  if (!FValid) Error("erreur dans l'expression");
  FTokenizer->Rewind();
  if (Eof()) Error("Pas de code à executer");
  if (IsWord("PROCEDURE") || IsWord("FUNCTION")) {
    FScope = scPrivate;
    CompileProc();
  }
  GenChar(0);
  if (FCode->Start()[0] == 0) Error("Pas de code à executer");
  FCompiled = true;
  if (FVirtualMachine) FVirtualMachine->AssignCode(FCode->Start(), FCode->Position());
}

void TKwXCode::CompileProc() {
  ParseProc();
  auto* p = static_cast<TKwProcSym*>(FCurrent);
  if (FDeclarationOnly) {
    PopSymbol();
    ClearCode();
    return;
  }
  CheckSToken(";");
  if (p->IsFunction) {
    GenOperator(opLoadVar);
    GenInteger(VarToIndex(p->ResultVar));
  }
  PopSymbol();
}

void TKwXCode::ParseProc() {
  ParseProcDecl();
  if (SToken().empty() && Eof()) return;
  FDeclarationOnly = false;
  for (;;) {
    if (IsWord("VAR")) {
      ParseVar();
    } else if (IsWord("PROCEDURE") || IsWord("FUNCTION")) {
      // Nothing could call a nested routine and its code would run as part
      // of the enclosing one: refused.
      Error("procédure ou fonction imbriquée non autorisée : '%s'", {SToken()});
    } else {
      break;
    }
  }
  CheckSToken("begin");
  ParseBeginEnd();
}

void TKwXCode::ParseProcDecl() {
  const bool isFunction = IsWord("FUNCTION");
  NextToken();
  const std::string name = SToken();
  if (OToken() == opImmediat) Error("identificateur incorrect : '%s'", {SToken()});
  CheckValidIdent(name);
  TKwProcSym* p = CreateProc(name);
  p->IsFunction = isFunction;
  NextToken();
  FScope = scPrivate;
  if (OToken() == opSymbol && SToken() == "(") {
    NextToken();
    for (;;) {
      const bool byRef = IsWord("VAR");
      if (byRef) NextToken();
      std::vector<TKwVarSym*> group;
      for (;;) {
        const std::string arg = SToken();
        if (OToken() == opImmediat) Error("identificateur incorrect : '%s'", {SToken()});
        CheckValidIdent(arg);
        if (isFunction && SameText(arg, "Result")) Error(kRedeclared, {arg});
        TKwVarSym* v = CreateVar(arg);
        VarToIndex(v);
        v->State = VarStateSet(vsParam);
        group.push_back(v);
        NextToken();
        if (OToken() == opSymbol && SToken() == ",") {
          NextToken();
          continue;
        }
        break;
      }
      CheckSToken(":");
      NextToken();
      const TKwType t = GetType();
      for (TKwVarSym* v : group) {
        v->Type = t;
        v->ByRef = byRef;
      }
      if (OToken() == opSymbol && SToken() == ";") {
        NextToken();
        continue;
      }
      CheckSToken(")");
      NextToken();
      break;
    }
  }
  if (isFunction) {
    TKwVarSym* r = CreateVar("Result");
    r->State = VarStateSet(vsResult);
    VarToIndex(r);
    p->ResultVar = r;
    CheckSToken(":");
    NextToken();
    r->Type = GetType();
  }
  CheckSToken(";");
  NextToken();
}

void TKwXCode::ParseVar() {
  PushScope(scPrivate);
  NextToken();  // VAR
  for (;;) {
    std::vector<TKwVarSym*> group;
    for (;;) {
      const std::string name = SToken();
      if (OToken() == opImmediat) Error("identificateur incorrect : '%s'", {SToken()});
      CheckValidIdent(name);
      TKwVarSym* v = CreateVar(name);
      VarToIndex(v);
      group.push_back(v);
      NextToken();
      if (OToken() == opSymbol && SToken() == ",") {
        NextToken();
        continue;
      }
      break;
    }
    CheckSToken(":");
    NextToken();
    const TKwType t = GetType();
    for (TKwVarSym* v : group) v->Type = t;
    CheckSToken(";");
    NextToken();
    if (IsWord("VAR")) {
      NextToken();
      continue;
    }
    if (OToken() == opIdent) continue;
    break;
  }
  PopScope();
}

void TKwXCode::ParseBeginEnd() {
  NextToken();  // BEGIN
  for (;;) {
    ParseBloc();
    if (OToken() == opSymbol && SToken() == ";") {
      NextToken();
      continue;
    }
    break;
  }
  if (!IsWord("END")) Error(kExpected, {"';'", Quoted(SToken())});
  NextToken();
}

void TKwXCode::ParseBloc() {
  if ((OToken() == opSymbol && SToken() == ";") || IsWord("END") || IsWord("ELSE") || IsWord("UNTIL")) return;
  if (IsWord("BEGIN")) return ParseBeginEnd();
  const bool isBreak = IsWord("BREAK");
  if (isBreak || IsWord("CONTINUE")) {
    TIntList* list = isBreak ? FBreakList : FContinueList;
    if (!list)
      Error(isBreak ? "'break' non autorisé hors d'une boucle for, while ou repeat"
                    : "'continue' non autorisé hors d'une boucle for, while ou repeat");
    NextToken();
    list->Add(GenJump(opJump, 0));
    return;
  }
  if (IsWord("CASE")) return ParseCase();
  if (IsWord("FOR")) return ParseFor();
  if (IsWord("IF")) return ParseIf();
  if (IsWord("REPEAT")) return ParseRepeat();
  if (IsWord("WHILE")) return ParseWhile();
  if (!ParseIdent()) Expected("instruction");
}

bool TKwXCode::ParseIdent() {
  if (OToken() != opIdent) return false;
  NextToken();
  const bool symbol = OToken() == opSymbol;
  const std::string next = SToken();
  PreviousToken();
  if (symbol && next == ":=") {
    ParseAssign(false);
    return true;
  }
  if (symbol && (next == "(" || next == ";")) {
    ParseProcCall();
    return true;
  }
  return false;
}

TKwVarSym* TKwXCode::ParseAssign(bool ForLoop) {
  if (OToken() != opIdent) Expected("expression");
  const std::string name = SToken();
  CheckValidIdent(name);
  TKwSymbol* s = FindLocalSymbol(name, ForLoop ? ScopeSet(scPrivate) : AllScopes);
  if (!s) {
    if (!ImplicitVars) Error("identificateur non déclaré : '%s'", {name});
    PushScope(scPrivate);
    TKwVarSym* v = CreateVar(name);
    PopScope();
    if (ForLoop) v->Type = FIntegerType;
    s = v;
  }
  if (s->SymType() != stVar) {
    if (ForLoop) Error("La variable de contrôle d'une boucle for doit être locale");
    Error("'%s' n'est pas affectable", {name});
  }
  auto* v = static_cast<TKwVarSym*>(s);
  if (ForLoop && v->Type != FIntegerType)
    Error("La variable de contrôle d'une boucle for doit être de type Integer");
  if (v->State & VarStateSet(vsForVar)) Error("affectation à une variable de boucle for : '%s'", {name});
  NextToken();
  CheckSToken(":=");
  NextToken();
  NodePtr e(SimpleExpr());
  if (!e) Expected("expression");
  if (v->Type)
    CheckTypes(v->Type, e->Type, 0);
  else
    v->Type = e->Type;
  BuildCode(e.get());
  GenOperator(opAssign);
  GenInteger(VarToIndex(v));
  return v;
}

void TKwXCode::ParseProcCall() {
  if (!IsWord("SHOWMESSAGE")) return;
  NextToken();
  CheckSToken("(");
  NextToken();
  NodePtr e(SimpleExpr());
  if (!e) Expected("expression");
  if (!ImplicitVars) CheckTypes(e->Type, e->Type, TypeSet(dtString, dtVariant));
  CheckSToken(")");
  NextToken();
  BuildCode(e.get());
  GenOperator(opFunction);
  GenChar(static_cast<char>(bfShowMessage));
}

void TKwXCode::ParseIf() {
  NextToken();
  ParseCondition();
  CheckSToken("then");
  NextToken();
  const int32_t f = GenJump(opJumpF, 0);
  ParseBloc();
  if (IsWord("ELSE")) {
    const int32_t j = GenJump(opJump, 0);
    WriteAddr(f, GetIP());
    NextToken();
    ParseBloc();
    WriteAddr(j, GetIP());
    return;
  }
  WriteAddr(f, GetIP());
  if (!(OToken() == opSymbol && SToken() == ";")) Error(kExpected, {"';'", Quoted(SToken())});
  NextToken();
  const bool elseFollows = IsWord("ELSE");
  PreviousToken();
  if (elseFollows) Error("';' non autorisé avant 'ELSE'");
}

void TKwXCode::ParseCase() {
  NextToken();
  PushScope(scPrivate);
  TKwVarSym* sel = CreateVar("$case" + std::to_string(++FHiddenCount));
  PopScope();
  sel->Type = FIntegerType;
  const TKwValueTypes ordinal = TypeSet(dtInteger, dtInt64, dtVariant);
  {
    NodePtr e(SimpleExpr());
    if (!e) Expected("expression");
    CheckTypes(e->Type, e->Type, ordinal);
    BuildCode(e.get());
    GenOperator(opAssign);
    GenInteger(VarToIndex(sel));
  }
  CheckSToken("of");
  NextToken();
  TIntList ends;
  const auto label = [&]() -> PNode {
    NodePtr e(SimpleExpr());
    if (!e) Expected("expression");
    CheckTypes(e->Type, e->Type, ordinal);
    return e.release();
  };
  while (!IsWord("ELSE") && !IsWord("END")) {
    NodePtr test;
    for (;;) {
      NodePtr e1(label());
      NodePtr t;
      if (OToken() == opSymbol && SToken() == "..") {
        NextToken();
        NodePtr e2(label());
        t.reset(Node(opAnd, FBooleanType, Node(opLte, FBooleanType, e1.release(), VarToStackNode(sel)),
                     Node(opGte, FBooleanType, e2.release(), VarToStackNode(sel))));
      } else {
        t.reset(Node(opEqual, FBooleanType, e1.release(), VarToStackNode(sel)));
      }
      test.reset(test ? Node(opOr, FBooleanType, test.release(), t.release()) : t.release());
      if (OToken() == opSymbol && SToken() == ",") {
        NextToken();
        continue;
      }
      if (!(OToken() == opSymbol && SToken() == ":")) Error(kExpected, {"':'", Quoted(SToken())});
      NextToken();
      break;
    }
    GenTree(test.release());
    const int32_t f = GenJump(opJumpF, 0);
    ParseBloc();
    ends.Add(GenJump(opJump, 0));
    WriteAddr(f, GetIP());
    if (OToken() == opSymbol && SToken() == ";")
      NextToken();
    else if (!IsWord("ELSE") && !IsWord("END"))
      Error(kExpected, {"';'", Quoted(SToken())});
  }
  if (IsWord("ELSE")) {
    NextToken();
    ParseBloc();
    if (OToken() == opSymbol && SToken() == ";") NextToken();
    CheckSToken("end");
  }
  PatchList(ends, GetIP());
  NextToken();
}

void TKwXCode::ParseFor() {
  NextToken();
  TKwVarSym* v = ParseAssign(true);
  v->State |= VarStateSet(vsForVar);
  PushBreakList();
  const bool down = IsWord("DOWNTO");
  if (!down) CheckSToken("to");
  NextToken();
  const int32_t top = GetIP();
  NodePtr b(SimpleExpr());
  if (!b) Expected("expression");
  CheckTypes(v->Type, b->Type, 0);
  GenTree(Node(down ? opGte : opLte, FBooleanType, VarToStackNode(v), b.release()));
  CheckSToken("do");
  NextToken();
  const int32_t f = GenJump(opJumpF, 0);
  ParseBloc();
  const int32_t next = GetIP();
  GenOperator(opIncFor);
  GenInteger(VarToIndex(v));
  GenChar(down ? 0 : 1);
  GenJump(opJump, top);
  const int32_t end = GetIP();
  WriteAddr(f, end);
  PatchList(*FBreakList, end);
  PatchList(*FContinueList, next);
  PopBreakList();
  v->State &= ~VarStateSet(vsForVar);
}

void TKwXCode::ParseWhile() {
  NextToken();
  PushBreakList();
  const int32_t top = GetIP();
  ParseCondition();
  const int32_t f = GenJump(opJumpF, 0);
  CheckSToken("do");
  NextToken();
  ParseBloc();
  GenJump(opJump, top);
  const int32_t end = GetIP();
  WriteAddr(f, end);
  PatchList(*FBreakList, end);
  PatchList(*FContinueList, top);
  PopBreakList();
}

void TKwXCode::ParseRepeat() {
  NextToken();
  PushBreakList();
  const int32_t top = GetIP();
  for (;;) {
    ParseBloc();
    if (OToken() == opSymbol && SToken() == ";") {
      NextToken();
      continue;
    }
    break;
  }
  CheckSToken("until");
  NextToken();
  ParseCondition();
  GenJump(opJumpF, top);
  const int32_t end = GetIP();
  PatchList(*FBreakList, end);
  PatchList(*FContinueList, top);
  PopBreakList();
}
