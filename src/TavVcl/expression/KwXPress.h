// Expression engine: tokenizer, byte-code buffer and stack machine,
// built-in functions and the expression compiler.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "TavVcl/foundation/KwList.h"
#include "platform/gui/Components.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Variants.h"

// ---- operators, token kinds, opcodes -------------------------------------

// One byte: token kind, kind of a tree node and opcode of the machine.
enum TKwOperator : uint8_t {
  opUndef = 0,
  opIdent = 1,
  opImmediat = 2,
  opLoadVar = 3,
  opAssign = 4,
  opInitVar = 5,
  opIncFor = 6,
  opJump = 7,
  opJumpF = 8,
  opPop = 9,
  opExtFunc = 10,
  opFunction = 11,
  opProcedure = 12,
  opReserved = 13,
  opSymbol = 14,
  opNeg = 15,
  opNot = 16,
  opAddress = 17,
  opMul = 18,
  opRDiv = 19,
  opIDiv = 20,
  opMod = 21,
  opAnd = 22,
  opShl = 23,
  opShr = 24,
  opAs = 25,
  opAdd = 26,
  opSub = 27,
  opOr = 28,
  opXor = 29,
  opLt = 30,
  opGte = 31,
  opEqual = 32,
  opUnequal = 33,
  opLte = 34,
  opGt = 35,
  opIs = 36,
  opIn = 37,
};

// The errors of the engine. A compile error carries where it was found in
// the source text: its line and its column (characters from 1); both are
// 0 for an error of the running machine.
class EKwXPressError : public ETavrixException {
public:
  using ETavrixException::ETavrixException;
  EKwXPressError(const std::string& Msg, int32_t ALine, int32_t AColumn)
      : ETavrixException(Msg), Line(ALine), Column(AColumn) {}
  const char* ClassName() const override { return "EKwXPressError"; }
  int32_t Line = 0;
  int32_t Column = 0;
};

// ---- value types -----------------------------------------------------------

enum TKwValueType : uint8_t { dtBoolean, dtInteger, dtInt64, dtExtended, dtString, dtVariant };
using TKwValueTypes = unsigned;  // bit set of TKwValueType
constexpr TKwValueTypes TypeSet(TKwValueType t) { return 1u << t; }
template <typename... T>
constexpr TKwValueTypes TypeSet(TKwValueType t, T... more) {
  return (1u << t) | TypeSet(more...);
}

// A type handle: the standard types below, or a type a script declares
// (an enumeration whose BaseType is the Boolean type counts as Boolean).
struct TKwTypeInfo {
  std::string Name;
  int Kind = -1;  // TKwValueType of a standard type, -1 otherwise
  const TKwTypeInfo* BaseType = nullptr;
};
using TKwType = const TKwTypeInfo*;

extern TKwType FBooleanType;
extern TKwType FExtendedType;
extern TKwType FInt64Type;
extern TKwType FIntegerType;
extern TKwType FStringType;
extern TKwType FVariantType;
// Fills the six handles on its first call; later calls do nothing.
void CreateStdTypes();

// ---- tokenizer -----------------------------------------------------------------

// The value of a literal; only the field matching Type is meaningful.
struct TTokenValue {
  TKwType Type = nullptr;
  bool VBoolean = false;
  int32_t VInteger = 0;
  int64_t VInt64 = 0;
  long double VExtended = 0;
  std::string VString;
  Variant VVariant;
};

struct TTokenItem {
  TTokenItem* Previous = nullptr;
  TTokenItem* Next = nullptr;
  std::string Text;  // as written; the decoded value for a text literal
  TKwOperator Kind = opUndef;
  TTokenValue Value;
  int32_t Line = 0;
  size_t Offset = 0;  // where the token starts in the source text
  bool EndMarker = false;
};

// Sorted keyword texts with their token kinds, looked up without regard
// to case.
class TKwTokenList {
public:
  void Add(std::string_view word, TKwOperator kind);
  void Sort();
  // Binary search; index set to the match or to the insertion point.
  bool Find(std::string_view word, int& index) const;
  int IndexOf(std::string_view word) const;
  TKwOperator Kind(int index) const { return FItems[static_cast<size_t>(index)].Kind; }
  int Count() const { return static_cast<int>(FItems.size()); }

private:
  struct Item {
    std::string Word;
    TKwOperator Kind;
  };
  std::vector<Item> FItems;
};

// Turns a text into a doubly linked chain of tokens, all at once.
class TKwTokenizer : public TComponent {
  TAV_PERSISTENT(TKwTokenizer)
public:
  explicit TKwTokenizer(TComponent* AOwner = nullptr);
  ~TKwTokenizer() override;

  void SetText(const std::string& s);
  const std::string& Text() const { return FSource; }
  void Clear();
  void Tokenize();
  void Rewind();
  void NextToken();
  void PreviousToken();
  bool GetEof() const { return FCurrent->EndMarker; }
  bool Eof() const { return GetEof(); }

  const TTokenItem& Token() const { return *FCurrent; }
  TTokenItem* CurrentToken() const { return FCurrent; }
  TTokenItem* Head() const { return FHead; }
  const TKwTokenList& Keywords() const { return FKeywords; }

  // Raise EKwXPressError at the character being read while tokenizing;
  // afterwards where tokenizing failed, else at the start of the current
  // token.
  [[noreturn]] void Error(const std::string& msg) const;
  [[noreturn]] void Error(std::string_view fmt, std::initializer_list<TVarRec> args) const;
  // The line and column (both from 1) of an offset of the source text.
  void PositionOf(size_t Offset, int32_t& Line, int32_t& Column) const;

private:
  char Cur() const;
  char NextChar() const;
  void Advance();
  void Take();
  TTokenItem* Last() const;
  TTokenItem* NewToken();
  void ReadIdent();
  void ReadHex();
  void ReadNumber();
  void ReadString();
  void ReadSymbol();

  std::string FSource;
  size_t FPos = 0;
  size_t FNext = 0;
  bool FAtEnd = true;
  bool FReading = false;  // Tokenize runs
  // Where the last SetText stopped on an error (npos: it did not).
  mutable size_t FFailedAt = std::string::npos;
  TTokenItem* FCurrent = nullptr;
  TTokenItem* FHead = nullptr;
  TTokenItem* FLast = nullptr;
  TKwTokenList FKeywords;
};

// ---- code buffer and virtual machine ------------------------------------------

// Growable byte buffer the compilers write into and the machine reads from.
class TCode {
public:
  TCode() = default;
  ~TCode();
  TCode(const TCode&) = delete;
  TCode& operator=(const TCode&) = delete;

  // Capacity back to 128 bytes, write position to the start, first byte 0.
  void Clear();
  // Room for n more bytes after the write position.
  void CheckSize(int n);
  // Appends n bytes at the write position (CheckSize, copy, advance).
  void Write(const void* data, int n);

  uint8_t* Start() const { return FBuffer; }
  int Position() const { return FPosition; }
  int Capacity() const { return FCapacity; }

private:
  void Reallocate(int capacity);

  uint8_t* FBuffer = nullptr;
  int FPosition = 0;
  int FCapacity = 0;
};

class TKwVm;
class TKwXPress;
using TExternalFuncEvent = std::function<void(TObject* Sender, TKwVm& Vm, int32_t FunctionId)>;

// Stack machine running the byte code of TCode.
class TKwVm : public TComponent {
  TAV_PERSISTENT(TKwVm)
public:
  static constexpr int StackSize = 4096;

  explicit TKwVm(TComponent* AOwner = nullptr);
  ~TKwVm() override;

  TCode& Code() { return FCode; }
  void AssignCode(const void* buffer, int size);

  void Execute();
  void Execute(const std::vector<Variant>& args);

  void Push(const Variant& v);
  void Push(Variant&& v);
  Variant Pop();
  // The variable whose reference the slot at that code offset holds.
  Variant& IndexToVar(int32_t offset);
  // Entries in use; the bottom entry holds the result of an expression.
  int StackCount() const { return FSP + 1; }
  const Variant& StackEntry(int index) const { return FStack[static_cast<size_t>(index)]; }

  // What a division by zero yields: "#ERRDIV#" (True) or the currency 0.
  // An operand that is no number ("abc"/2) gives "#ERRDIV#" too, but raises
  // when False: the currency 0 would hide the bad operand as a result.
  bool DivZeroText = true;
  TExternalFuncEvent OnExternalFunc;

private:
  friend class TKwXPress;  // leaves the result of its typed form on the stack
  void InternalExecute(int ip);
  void InitVars(int ip);
  [[noreturn]] void CodeError() const;
  [[noreturn]] void Overflow() const;
  void Binary(TKwOperator op);
  void Divide(TKwOperator op);
  void CallBuiltIn(uint8_t code);

  TCode FCode;
  std::vector<Variant> FArgs;
  std::vector<Variant> FStack;
  int FSP = -1;
  std::vector<Variant> FVars;  // variables of the running opInitVar blocks
};

// ---- built-in functions -----------------------------------------------------------

enum BUILT_IN : uint8_t {
  bfExternal, bfIif, bfSubStr, bfStrTran, bfLeft, bfRight, bfRepl, bfPad, bfPadL, bfPadC, bfChr,
  bfRandom, bfRTrunc, bfLTrunc, bfSameText, bfZG, bfS2I, bfI2S, bfTick, bfSpace, bfLength, bfRTrim,
  bfLTrim, bfAllTrim, bfProperCase, bfUpperCase, bfLowerCase, bfPos, bfAbs, bfNow, bfDateToStr, bfF2S,
  bfS2F, bfTrunc, bfHTrunc, bfNRound, bfHRound, bfLRound, bfRound, bfEmpty, bfFmtFloat, bfFmtDate,
  bfDate2Text, bfText2Date, bfWeekOfYear, bfSin, bfCos, bfTan, bfCot, bfSec, bfArcSin, bfArcCos,
  bfArcTan, bfArcCot, bfArcSec, bfHypot, bfSqr, bfSqrt, bfShowMessage,
};

// Shows the value of a SHOWMESSAGE statement; replaceable by the host.
extern std::function<void(const std::string& Text)> KwShowMessageProc;

// ---- expression compiler ------------------------------------------------------------

struct TNode;
using PNode = TNode*;

// Tree node; a node owns its two subtrees.
struct TNode {
  PNode Left = nullptr;
  PNode Right = nullptr;
  TKwOperator Kind = opUndef;
  uint8_t BuiltIn = 0;
  TKwType Type = nullptr;
  TTokenValue Value;
  int32_t CodePos = 0;
  const struct TKwVar* Var = nullptr;  // the host variable an immediate holds the value of

  TNode() = default;
  TNode(const TNode&) = delete;
  TNode& operator=(const TNode&) = delete;
  // Frees the subtrees without recursion: a chain of many terms is a tree
  // as deep as the chain is long.
  ~TNode();
};

// A named constant supplied by the host.
struct TKwVar {
  std::string Name;
  TKwType Type = nullptr;
  std::string StrValue;
  Variant VarValue;
  bool VBoolean = false;
  int32_t VInteger = 0;
  int64_t VInt64 = 0;
  long double VExtended = 0;
};

// The records keep their place and their name once added; FindVar goes
// through an index of the upper-case names.
class TKwVarList {
public:
  void Clear();
  int Count() const { return static_cast<int>(FItems.size()); }
  TKwVar& Items(int i) const { return *FItems[static_cast<size_t>(i)]; }
  TKwVar* Add();
  // First record whose name matches without regard to case, or nullptr.
  TKwVar* FindVar(std::string_view name) const;
  // Changes when Clear drops the records (pointers to them die).
  uint64_t Generation() const { return FGeneration; }

private:
  // Open addressing on the hash of the upper-case name: the first record
  // of each hash, as its position + 1 (0: a free entry).
  struct TIndexEntry {
    uint64_t Hash = 0;
    uint32_t Index = 0;
  };
  void IndexNew() const;

  std::vector<std::unique_ptr<TKwVar>> FItems;
  mutable std::vector<TIndexEntry> FIndex;
  mutable size_t FIndexed = 0;  // records in FIndex
  uint64_t FGeneration = 0;
};

// Compiler core shared by expressions and scripts.
class TKwCustomXPress : public TComponent {
  TAV_PERSISTENT(TKwCustomXPress)
public:
  explicit TKwCustomXPress(TComponent* AOwner = nullptr);
  ~TKwCustomXPress() override;

  virtual void AddJumpRef(int32_t offset) {}
  virtual PNode GetExternalSym() = 0;

  // Current token of the tokenizer.
  void NextToken() { FTokenizer->NextToken(); }
  void PreviousToken() { FTokenizer->PreviousToken(); }
  const TTokenItem& FToken() const { return FTokenizer->Token(); }
  const std::string& SToken() const { return FTokenizer->Token().Text; }
  std::string UToken() const;
  TKwOperator OToken() const { return FTokenizer->Token().Kind; }
  TTokenValue VToken() const { return FTokenizer->Token().Value; }
  TKwType ImmType() const { return FTokenizer->Token().Value.Type; }
  bool Eof() const { return FTokenizer->Eof(); }
  TKwTokenizer& Tokenizer() { return *FTokenizer; }

  void RegisterVar(const std::string& name, bool value);
  void RegisterVar(const std::string& name, int32_t value);
  void RegisterVar(const std::string& name, int64_t value);
  void RegisterVar(const std::string& name, double value) { RegisterVar(name, static_cast<long double>(value)); }
  void RegisterVar(const std::string& name, long double value);
  void RegisterVar(const std::string& name, const std::string& value);
  void RegisterVar(const std::string& name, const char* value) { RegisterVar(name, std::string(value)); }
  void RegisterVar(const std::string& name, const Variant& value);
  bool VarExists(std::string_view name) const { return FVariables.FindVar(name) != nullptr; }
  Variant VarValue(std::string_view name) const;
  TKwVarList& Variables() { return FVariables; }

  PNode GetExternalVar();
  PNode SimpleExpr();
  PNode GetIntParam();
  PNode GetDblParam();
  PNode GetStrParam();
  void CheckSToken(std::string_view s);
  void CheckValidIdent(std::string_view s);
  bool IsReserved(std::string_view s) const;
  [[noreturn]] void Error(const std::string& msg) const { FTokenizer->Error(msg); }
  [[noreturn]] void Error(std::string_view fmt, std::initializer_list<TVarRec> args) const {
    FTokenizer->Error(fmt, args);
  }

  static PNode NewNode() { return new TNode; }
  static void FreeNode(PNode node) { delete node; }

  // The value kind of a type handle; raises an internal error for others.
  TKwValueType GetValueType(TKwType t) const;
  TKwType MatchTypes(TKwType t1, TKwType t2, TKwValueTypes s) const;
  TKwType CheckTypes(TKwType t1, TKwType t2, TKwValueTypes s) const;

  void ClearCode();
  void AddCode(const void* buffer, int n);
  void GenOperator(TKwOperator op) { GenChar(static_cast<char>(op)); }
  void GenChar(char c) { AddCode(&c, 1); }
  void GenInteger(int32_t i);
  void BuildCode(PNode node);
  void EmitNode(PNode node);
  virtual void ExecuteCode() {}

  bool Valid() const { return FValid; }
  bool Compiled() const { return FCompiled; }

protected:
  void RegisterDefaultVar();
  void SetCodeBuffer(TCode* code) { FCode = code; }

  // Where the value of a host variable went in the code.
  struct TBoundVar {
    int32_t CodeAt;  // offset of the value, after the immediate's letter
    const TKwVar* Var;
    TKwType Type;
  };
  // Set while a compile records the variables it emits; FSymbolsAsked
  // counts the external symbols the compile asked for, FSymbolsBound those
  // that were host variables.
  std::vector<TBoundVar>* FBinding = nullptr;
  int FSymbolsAsked = 0;
  int FSymbolsBound = 0;

  bool FValid = false;
  TKwTokenizer* FTokenizer;  // owned as a component
  TKwVarList FVariables;
  TCode* FCode = nullptr;
  bool FCompiled = false;

private:
  // Depth of the expressions being read inside one another (parentheses,
  // arguments): past kMaxNesting the compiler raises instead of running out
  // of stack.
  static constexpr int kMaxNesting = 500;
  int FNesting = 0;

  TKwVar& ResetVar(const std::string& name, TKwType type);
  PNode Relation();
  PNode Sum();
  PNode Term();
  PNode Prefix();
  PNode Factor();
  PNode GetConst();
  PNode BuiltInCall(int index);
};

class TKwXPress;
using TXpressResolveEvent = std::function<void(TObject* Sender, TKwXPress& XPress, PNode& Node)>;

// The expression object: compiles one expression into its machine.
class TKwXPress : public TKwCustomXPress {
  TAV_PERSISTENT(TKwXPress)
public:
  explicit TKwXPress(TComponent* AOwner = nullptr);
  ~TKwXPress() override;

  PNode GetExternalSym() override;

  const std::string& GetExpression() const { return FTokenizer->Text(); }
  void SetExpression(const std::string& text);
  void Clear();
  void Compile();
  void Execute();
  // Size of the machine's code buffer (its capacity); copies that many
  // bytes into buffer when one is given.
  int GetCode(void* buffer) const;
  void SetCode(const void* buffer, int size);
  const TExternalFuncEvent& GetExtFunc() const { return FVm->OnExternalFunc; }
  void SetExtFunc(TExternalFuncEvent handler) { FVm->OnExternalFunc = std::move(handler); }

  TKwVm& Vm() { return *FVm; }
  TKwType ResultType() const { return FResultType; }
  const Variant& Value() const { return FValue; }

  TXpressResolveEvent OnResolve;

private:
  // The last compile, kept while only the values of its variables change:
  // compiling the same text again writes them into its code.
  struct TCompiled;
  bool CompileAgain();
  void DropCompiled();

  TKwType FResultType = nullptr;
  Variant FValue;
  TKwVm* FVm;  // owned as a component
  std::unique_ptr<TCompiled> FCompiledForm;
  uint64_t FTextSerial = 0;  // counts the calls of SetExpression
};

