// Script compiler: one PROCEDURE or FUNCTION with parameters, local
// variables and statements, compiled to the byte code of TKwVm.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "TavVcl/expression/KwXPress.h"
#include "TavVcl/foundation/KwList.h"

enum TKwSymType { stUnit, stVar, stProc };
enum TKwScope { scPrivate, scProtected, scPublic, scPublished };
using TKwScopes = unsigned;  // bit set of TKwScope
constexpr TKwScopes ScopeSet(TKwScope s) { return 1u << s; }
constexpr TKwScopes AllScopes = 0xF;
enum TKwVarSymState { vsParam, vsResult, vsForVar };
using TKwVarSymStates = unsigned;  // bit set of TKwVarSymState
constexpr TKwVarSymStates VarStateSet(TKwVarSymState s) { return 1u << s; }

class TKwSymbol;

// Children of a symbol; Clear frees them.
class TKwSymList {
public:
  TKwSymList() = default;
  TKwSymList(const TKwSymList&) = delete;
  TKwSymList& operator=(const TKwSymList&) = delete;
  virtual ~TKwSymList() { Clear(); }
  virtual void Clear();
  int Count() const { return static_cast<int>(FItems.size()); }
  TKwSymbol* Items(int i) const { return FItems[static_cast<size_t>(i)]; }
  void Add(TKwSymbol* s) { FItems.push_back(s); }
  void Remove(TKwSymbol* s);

private:
  std::vector<TKwSymbol*> FItems;
};

// Node of the symbol tree; adds itself to its parent's children.
class TKwSymbol {
public:
  explicit TKwSymbol(TKwSymbol* Parent);
  TKwSymbol(const TKwSymbol&) = delete;
  TKwSymbol& operator=(const TKwSymbol&) = delete;
  virtual ~TKwSymbol();

  void SetName(const std::string& S);
  const std::string& Name() const { return FName; }
  const std::string& UpperName() const { return FUpperName; }
  TKwSymbol* Parent() const { return FParent; }
  TKwSymType SymType() const { return FSymType; }
  TKwSymList& Children() { return FChildren; }

  // S in upper case.
  TKwSymbol* FindLocalSymbol(std::string_view S, TKwScopes Scopes) const;
  TKwSymbol* FindGlobalSymbol(std::string_view S, TKwScopes Scopes) const;
  void AddSymbol(TKwSymbol* S) { FChildren.Add(S); }
  void RemoveSymbol(TKwSymbol* S) { FChildren.Remove(S); }

  TKwScope Scope = scPublic;

protected:
  bool FDestroying = false;
  std::string FName;
  std::string FUpperName;
  TKwSymbol* FParent;
  TKwSymList FChildren;
  TKwSymType FSymType = stUnit;
};

class TKwUnitSym : public TKwSymbol {
public:
  explicit TKwUnitSym(TKwSymbol* Parent);
  TCode Code;
  TIntList JumpRefs;
  int32_t Entry = 0;
};

class TKwVarSym : public TKwSymbol {
public:
  explicit TKwVarSym(TKwSymbol* Parent);
  bool ByRef = false;  // declared after VAR; no effect on the code
  int32_t Slot = -1;
  TKwType Type = nullptr;
  TKwVarSymStates State = 0;
};

class TKwProcSym : public TKwSymbol {
public:
  explicit TKwProcSym(TKwSymbol* Parent);
  bool IsFunction = false;
  TIntList JumpRefs;
  int32_t Entry = 0;      // code offset of the routine's start + 5
  int32_t FrameSize = 0;  // 4 bytes per variable
  TKwVarSym* ResultVar = nullptr;
};

class TKwXCode;
using TXCodeResolveEvent = std::function<void(TObject* Sender, TKwXCode& XCode, PNode& Node)>;

// The script compiler; the code it produces runs on VirtualMachine.
class TKwXCode : public TKwCustomXPress {
  TAV_PERSISTENT(TKwXCode)
public:
  explicit TKwXCode(TComponent* AOwner = nullptr);
  ~TKwXCode() override;

  void Clear();
  const std::string& GetCode() const { return FTokenizer->Text(); }
  void SetCode(const std::string& text);
  void Compile();

  void GetVmCode(void* Buffer) const;
  void SetVmCode(const void* Buffer, int Size);

  TKwVm* VirtualMachine() const { return FVirtualMachine; }
  void SetVirtualMachine(TKwVm* Vm);
  TXCodeResolveEvent OnResolve;
  bool ImplicitVars = true;

  void AddJumpRef(int32_t Offset) override;
  PNode GetExternalSym() override;

  int32_t GetIP() const { return FCode->Position(); }
  void WriteAddr(int32_t Offset, int32_t Value);
  TKwProcSym* CreateProc(const std::string& Name);
  TKwVarSym* CreateVar(const std::string& Name);
  TKwSymbol* FindLocalSymbol(std::string_view Name, TKwScopes Scopes) const;
  TKwSymbol* FindGlobalSymbol(std::string_view Name, TKwScopes Scopes) const;
  int32_t VarToIndex(TKwVarSym* V);
  PNode VarToStackNode(TKwVarSym* V);
  TKwType GetType();
  void FixProcReference(TKwProcSym* P);

  TKwUnitSym* Root() const { return FRoot; }

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  // One saved value of the working stack.
  struct TSaved {
    TKwScope Scope = scPublic;
    TKwSymbol* Symbol = nullptr;
    int32_t* FrameBase = nullptr;
    int32_t* FrameSize = nullptr;
    TIntList* BreakList = nullptr;
    TIntList* ContinueList = nullptr;
  };

  void PushScope(TKwScope S);
  void PopScope();
  void PushBreakList();
  void PopBreakList();
  void PushSymbol();
  void PopSymbol();
  void ClearStack();

  void CompileProc();
  void ParseProc();
  void ParseProcDecl();
  void ParseVar();
  void ParseBeginEnd();
  void ParseBloc();
  bool ParseIdent();
  TKwVarSym* ParseAssign(bool ForLoop);
  void ParseProcCall();
  void ParseIf();
  void ParseCase();
  void ParseFor();
  void ParseWhile();
  void ParseRepeat();

  int32_t GenJump(TKwOperator Op, int32_t Target);
  void GenTree(PNode Node);
  void ParseCondition();
  void PatchList(const TIntList& List, int32_t Target);
  bool IsWord(std::string_view Upper) const;
  [[noreturn]] void Expected(std::string_view What);

  bool FDeclarationOnly = true;
  TKwScope FScope = scPublic;
  std::vector<TSaved> FStack;
  TKwSymbol* FCurrent = nullptr;
  TKwUnitSym* FRoot = nullptr;
  TKwVm* FVirtualMachine = nullptr;
  TIntList* FBreakList = nullptr;
  TIntList* FContinueList = nullptr;
  int32_t* FFrameBase = nullptr;
  int32_t* FFrameSize = nullptr;
  int32_t FRootFrameSize = 0;
  int FHiddenCount = 0;
};
