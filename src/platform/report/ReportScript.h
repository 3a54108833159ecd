// The script host a report calls: the engine of the report's script lives
// above the platform (the report package provides it), so the report only
// declares what it asks of one. A report without a script runs without a
// host. The package hands the host the report's objects by name, its typed
// variables, the classes and global functions it offers the script (each
// served by call-backs that receive the upper-cased name and the arguments
// by position), compiles the script text, calls routines by name
// (DataInit), and runs the event handlers that report objects name in
// their "On..." properties while the report is prepared. The evaluator of
// report texts asks the host for the functions and variables it does not
// know itself, so that script functions work inside "[...]" too.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/Variants.h"

class TObject;
class TfrxComponent;

// A value between the script and the report: a Variant (TDateTime and
// Int64 values included, as varDate and varInt64), or an object.
struct TfrxScriptValue {
  Variant Value;
  TObject* Object = nullptr;

  TfrxScriptValue() = default;
  TfrxScriptValue(Variant V) : Value(std::move(V)) {}
  TfrxScriptValue(TObject* O) : Object(O) {}
  bool IsObject() const { return Object != nullptr; }
};
using TfrxScriptValues = std::vector<TfrxScriptValue>;

// The types of the variables a report sets in its script.
enum TfrxScriptVarType { svString, svInteger, svBoolean, svVariant };

// A script that does not compile: the message and where (1-based; 0 when
// not known).
struct TfrxScriptError {
  std::string Message;
  int Line = 0;
  int Column = 0;
};

// A method call on Instance of the script class ClassName (the class that
// declared the method, as registered), by its upper-cased name, with the
// arguments by position (defaults already filled in by the script engine).
using TfrxScriptMethod =
    std::function<TfrxScriptValue(TObject* Instance, const std::string& ClassName, const std::string& UpperName,
                                  TfrxScriptValues& Params)>;
using TfrxScriptGetter =
    std::function<TfrxScriptValue(TObject* Instance, const std::string& ClassName, const std::string& UpperName)>;
using TfrxScriptSetter = std::function<void(TObject* Instance, const std::string& ClassName,
                                            const std::string& UpperName, const TfrxScriptValue& Value)>;

// A class offered to the script: its name, the script name of its parent,
// its members as declarations in the script's language ("function
// AsString: String", "procedure Skip(N: Integer)", "property Active:
// Boolean"), and the call-backs that serve them.
struct TfrxScriptClass {
  std::string Name;
  std::string Parent;
  std::vector<std::string> Members;
  TfrxScriptMethod OnCall;
  TfrxScriptGetter OnGet;
  TfrxScriptSetter OnSet;
};

// A global function offered to the script, by its declaration ("function
// SubStr(const Value: String; From: Integer; Count: Integer = MAXINT):
// String"); the call-back receives no instance.
struct TfrxScriptFunction {
  std::string Declaration;
  TfrxScriptMethod OnCall;
  std::string Category;
  std::string Description;
};

class TfrxScriptHost {
public:
  virtual ~TfrxScriptHost();

  // ---- what the report's package gives the script ----
  virtual void AddObject(const std::string& Name, TObject* Object) = 0;
  virtual void SetVariable(const std::string& Name, TfrxScriptVarType Type, const Variant& Value) = 0;
  // false when the script has no variable of that name (letter case
  // ignored).
  virtual bool GetVariable(const std::string& Name, Variant& Value) = 0;
  virtual void RemoveVariable(const std::string& Name) = 0;
  virtual void AddClass(const TfrxScriptClass& Class) = 0;
  virtual void AddFunction(const TfrxScriptFunction& Function) = 0;
  // Forgets the objects, variables, classes and functions given since the
  // host was made or last cleared.
  virtual void ClearReportItems() = 0;

  // ---- the script itself ----
  // false, with the message and its place, when Text does not compile.
  virtual bool Compile(const std::string& Text, TfrxScriptError& Error) = 0;
  virtual bool HasRoutine(const std::string& Name) = 0;
  // Calls a routine of the compiled script by name; a script error is
  // raised as an exception.
  virtual TfrxScriptValue CallRoutine(const std::string& Name, TfrxScriptValues& Args) = 0;
  // Runs the handler Routine of an event of Sender ("MasterData1OnBeforePrint"
  // of Sender MasterData1): procedure Routine(Sender: TfrxComponent).
  virtual void RunEvent(const std::string& Routine, TfrxComponent* Sender) = 0;

  // ---- asked by the evaluator of report texts ----
  // A global function of the script or one registered with AddFunction,
  // by its upper-cased name; false when there is none.
  virtual bool CallFunction(const std::string& UpperName, TfrxScriptValues& Args, TfrxScriptValue& Result) = 0;
};
