// The script host of the engine: a script unit of the language's tokens
// with global variables, several procedures and functions, and a main
// block ("var ...; procedure A; begin ... end; begin ... end."), compiled
// once and then run by calling its routines by name. Statements:
// assignment, calls, BEGIN ... END, IF, WHILE, FOR ... TO/DOWNTO, REPEAT,
// BREAK, CONTINUE, EXIT. Values are variants or objects; the names that
// the script does not declare (its host's variables, objects and global
// functions) and the members of objects ("Table.Field('X').AsString",
// "Memo1.Visible := False") are served by the host through
// TKwScriptHostLink. Compile errors raise EKwXPressError with their line
// and column; run-time errors raise EKwXPressError with the place of the
// statement or expression that failed.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TavVcl/expression/KwXPress.h"

// A value of the script: a variant, or an object (Object set).
struct TKwScriptValue {
  Variant Value;
  TObject* Object = nullptr;

  TKwScriptValue() = default;
  TKwScriptValue(Variant V) : Value(std::move(V)) {}
  TKwScriptValue(TObject* O) : Object(O) {}
  bool IsObject() const { return Object != nullptr; }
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
  void Compile(const std::string& Text);
  void Clear();
  bool HasMain() const;
  void RunMain();
  bool HasRoutine(const std::string& Name) const;
  // Number of parameters of a routine; -1 when there is none.
  int ParamCount(const std::string& Name) const;
  // Calls a routine by name with Args by position (missing ones take their
  // defaults or empty values); EKwXPressError for an unknown routine.
  TKwScriptValue Call(const std::string& Name, TKwScriptValues& Args);
  bool GetGlobal(const std::string& Name, TKwScriptValue& Value) const;
  bool SetGlobal(const std::string& Name, const TKwScriptValue& Value);

  TKwScriptHostLink* Host = nullptr;

  struct TNode;
  struct TRoutine;
  struct TFrame;

private:
  void Run(const TNode& Statement, TFrame& Frame);
  TKwScriptValue Eval(const TNode& Expr, TFrame& Frame);
  TKwScriptValue CallRoutine(const TRoutine& R, TKwScriptValues& Args);
  TKwScriptValue EvalName(const TNode& Expr, TFrame& Frame, TKwScriptValues* Args);
  void Assign(const TNode& Target, const TKwScriptValue& Value, TFrame& Frame);
  [[noreturn]] void Fail(const TNode& At, const std::string& Message) const;

  std::unique_ptr<TKwTokenizer> FTokenizer;
  std::map<std::string, std::unique_ptr<TRoutine>> FRoutines;  // upper-cased names
  std::map<std::string, TKwScriptValue> FGlobals;
  std::unique_ptr<TNode> FMain;
  int FDepth = 0;
};
