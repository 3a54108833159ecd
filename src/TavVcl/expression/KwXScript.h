// The script host of the engine: a script unit of the language's tokens
// with types, global variables, several procedures and functions (nested
// ones too, which see their enclosing routine's variables), and a main
// block ("type ...; var ...; procedure A; begin ... end; begin ... end."),
// compiled once and then run by calling its routines by name. Statements:
// assignment, calls, BEGIN ... END, IF, CASE, WHILE, FOR ... TO/DOWNTO,
// REPEAT, BREAK, CONTINUE, EXIT, TRY ... EXCEPT / FINALLY, RAISE, WITH.
// Values are variants, objects, arrays (static "array[1..5] of Integer"
// or dynamic "array of String") and records ("record X, Y: Double; end"),
// the last two copied on assignment; strings and arrays take index
// brackets; VAR parameters pass by reference. The names that the script
// does not declare (its host's variables, objects and global functions)
// and the members of objects ("Table.Field('X').AsString",
// "Memo1.Visible := False") are served by the host through
// TKwScriptHostLink. Compile errors raise EKwXPressError with their line
// and column; run-time errors raise EKwXPressError with the place of the
// statement or expression that failed. A run can be stopped: Terminate
// (from another thread or from the host while the script runs), a time
// limit, and the host's poll between loop passes.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TavVcl/expression/KwXPress.h"

struct TKwScriptAggregate;

// A value of the script: a variant, an object (Object set), or an array
// or record (Aggregate set).
struct TKwScriptValue {
  Variant Value;
  TObject* Object = nullptr;
  std::shared_ptr<TKwScriptAggregate> Aggregate;

  TKwScriptValue() = default;
  TKwScriptValue(Variant V) : Value(std::move(V)) {}
  TKwScriptValue(TObject* O) : Object(O) {}
  bool IsObject() const { return Object != nullptr; }
  bool IsAggregate() const { return Aggregate != nullptr; }
};
using TKwScriptValues = std::vector<TKwScriptValue>;

// What the script asks of its host; names arrive upper-cased. Each answer
// is false when the host has nothing of that name.
class TKwScriptHostLink {
public:
  virtual ~TKwScriptHostLink() = default;
  virtual bool GetName(const std::string& Upper, TKwScriptValue& Value) = 0;
  virtual bool SetName(const std::string& Upper, const TKwScriptValue& Value) = 0;
  virtual bool CallGlobal(const std::string& Upper, TKwScriptValues& Args, TKwScriptValue& Result) = 0;
  // A property of Instance; a method without arguments may answer too.
  virtual bool GetMember(TObject* Instance, const std::string& Upper, TKwScriptValue& Value) = 0;
  virtual bool SetMember(TObject* Instance, const std::string& Upper, const TKwScriptValue& Value) = 0;
  virtual bool CallMember(TObject* Instance, const std::string& Upper, TKwScriptValues& Args,
                          TKwScriptValue& Result) = 0;
};

class TKwScript {
public:
  TKwScript();
  ~TKwScript();
  TKwScript(const TKwScript&) = delete;
  TKwScript& operator=(const TKwScript&) = delete;

  // Compiles Text (EKwXPressError with line and column) and sets the
  // globals to the empty values of their types; the main block is not run.
  // A stop asked before is forgotten.
  void Compile(const std::string& Text);
  void Clear();
  bool HasMain() const;
  void RunMain();
  bool HasRoutine(const std::string& Name) const;
  // Number of parameters of a routine; -1 when there is none.
  int ParamCount(const std::string& Name) const;
  // Calls a routine by name with Args by position (missing ones take their
  // defaults or empty values; a VAR parameter receives its argument back);
  // EKwXPressError for an unknown routine.
  TKwScriptValue Call(const std::string& Name, TKwScriptValues& Args);
  bool GetGlobal(const std::string& Name, TKwScriptValue& Value) const;
  bool SetGlobal(const std::string& Name, const TKwScriptValue& Value);

  // Stops the run under way (and every later one until the next Compile
  // or ResetTerminate) at its next statement: it ends with
  // EKwXPressError "exécution du script interrompue". Safe from any thread.
  void Terminate() { FTerminated = true; }
  void ResetTerminate() { FTerminated = false; }
  bool Terminated() const { return FTerminated; }
  // A run (a call from the host, with what it calls) longer than this
  // many milliseconds stops the same way; 0: no limit.
  int TimeLimitMs = 0;
  // Called between loop passes and calls, a few hundred times a second at
  // most: the host may Terminate there (a stop button, its own limit).
  std::function<void()> OnPoll;

  TKwScriptHostLink* Host = nullptr;

  struct TNode;
  struct TRoutine;
  struct TFrame;
  struct TType;

private:
  void Run(const TNode& Statement, TFrame& Frame);
  TKwScriptValue Eval(const TNode& Expr, TFrame& Frame);
  TKwScriptValue CallRoutine(const TRoutine& R, TKwScriptValues& Args, std::vector<TKwScriptValue*>* Refs,
                             TFrame* Outer);
  TKwScriptValue EvalName(const TNode& Expr, TFrame& Frame, TKwScriptValues* Args);
  TKwScriptValue CallScriptRoutine(const TNode& E, const TRoutine& R, TFrame& Frame);
  void Assign(const TNode& Target, const TKwScriptValue& Value, TFrame& Frame);
  // The storage a designator names (a variable, an array element, a
  // record field); nullptr when the host holds it.
  TKwScriptValue* Place(const TNode& Target, TFrame& Frame);
  TKwScriptValue* FindVar(const std::string& Upper, TFrame& Frame);
  const TRoutine* FindRoutine(const std::string& Upper, const TFrame& Frame) const;
  bool Builtin(const TNode& E, TFrame& F, TKwScriptValues& Args, TKwScriptValue& Result);
  void RunTry(const TNode& S, TFrame& F);
  void RunCase(const TNode& S, TFrame& F);
  void RunWith(const TNode& S, TFrame& F);
  void Poll(const TNode& At);
  [[noreturn]] void Fail(const TNode& At, const std::string& Message) const;

  // The run's start, taken by the outermost call.
  struct TRunScope;

  std::unique_ptr<TKwTokenizer> FTokenizer;
  std::map<std::string, std::unique_ptr<TRoutine>> FRoutines;  // upper-cased names
  std::map<std::string, TKwScriptValue> FGlobals;
  std::map<std::string, std::shared_ptr<const TType>> FTypes;
  std::unique_ptr<TNode> FMain;
  int FDepth = 0;
  std::atomic<bool> FTerminated{false};
  std::chrono::steady_clock::time_point FStarted;
  unsigned FSteps = 0;
  std::chrono::steady_clock::time_point FLastPoll;
};
