// The report's script host and the runtime's script functions. The host
// keeps what the package gives a report's script (objects by name, typed
// variables, classes and global functions served by call-backs), runs the
// report's script on the engine's script unit (KwXScript: globals,
// routines, main block, DataInit and event handlers called by name) and
// answers the engine's evaluator, so that the variables of a run
// (PrintCopies, the report's variables), the functions (SubStr, Iif,
// Query, MDim ...) and the script's own functions work inside the "[...]"
// expressions of report texts. The script reaches the report's objects by
// name, their published properties, and the members the classes declare.
// The dispatchers CallMethod, DefaultGetProc and DefaultSetProc serve the
// script classes TKwField, TKwTable and TfrxTavDataSet and the twenty
// global functions.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TavVcl/expression/KwXScript.h"
#include "platform/report/ReportScript.h"
#include "platform/rtl/Classes.h"

class TKwField;
class TKwTable;

// A field of a table as the script sees it (the host owns it).
class TKwScriptField : public TObject {
public:
  explicit TKwScriptField(TKwField* Field) : Field(Field) {}
  TKwField* Field;
};

// How long one call of a report's script may run (each handler, DataInit,
// a text's function) before it stops with an error, so that an endless
// loop never hangs the run: the runtime's integer parameter
// ReportScriptTimeLimit in seconds, this default when it is 0, no limit
// when it is below 0. A stopped prepare (TfrxReport::Terminate) stops the
// call under way as well.
inline constexpr int kReportScriptTimeLimitMs = 60000;
int ReportScriptTimeLimitMs();

class TfrxReport;

class TKwReportScript : public TfrxScriptHost, private TKwScriptHostLink {
public:
  TKwReportScript();
  ~TKwReportScript() override;

  void AddObject(const std::string& Name, TObject* Object) override;
  void SetVariable(const std::string& Name, TfrxScriptVarType Type, const Variant& Value) override;
  bool GetVariable(const std::string& Name, Variant& Value) override;
  void RemoveVariable(const std::string& Name) override;
  void AddClass(const TfrxScriptClass& Class) override;
  void AddFunction(const TfrxScriptFunction& Function) override;
  void ClearReportItems() override;

  // Compiles the script and runs its main block; false with the message
  // and its line and column when it does not compile or its main block
  // fails.
  bool Compile(const std::string& Text, TfrxScriptError& Error) override;
  bool HasRoutine(const std::string& Name) override;
  TfrxScriptValue CallRoutine(const std::string& Name, TfrxScriptValues& Args) override;
  void RunEvent(const std::string& Routine, TfrxComponent* Sender) override;
  bool CallFunction(const std::string& UpperName, TfrxScriptValues& Args, TfrxScriptValue& Result) override;

  TObject* FindObject(const std::string& Name) const;
  const TfrxScriptClass* FindClass(const std::string& Name) const;
  // The script object of a field (made once per field).
  TKwScriptField* FieldObject(TKwField* Field);

private:
  bool GetName(const std::string& Upper, TKwScriptValue& Value) override;
  bool SetName(const std::string& Upper, const TKwScriptValue& Value) override;
  bool CallGlobal(const std::string& Upper, TKwScriptValues& Args, TKwScriptValue& Result) override;
  bool GetMember(TObject* Instance, const std::string& Upper, TKwScriptValue& Value) override;
  bool SetMember(TObject* Instance, const std::string& Upper, const TKwScriptValue& Value) override;
  bool CallMember(TObject* Instance, const std::string& Upper, TKwScriptValues& Args,
                  TKwScriptValue& Result) override;
  // The script class of an instance and the declaration of one of its
  // members (searched up the class's script parents); nullptr when none.
  const TfrxScriptClass* ClassOf(TObject* Instance) const;
  const std::string* Member(const TfrxScriptClass* Class, const std::string& Upper,
                            const TfrxScriptClass** Declaring) const;

  TKwScript FEngine;
  TfrxReport* FReport = nullptr;  // the report the objects came with
  std::map<std::string, TObject*> FObjects;  // upper-cased names
  std::map<std::string, Variant> FVariables;
  std::vector<TfrxScriptClass> FClasses;
  std::map<std::string, TfrxScriptFunction> FFunctions;
  std::map<TKwField*, std::unique_ptr<TKwScriptField>> FFields;
};

// The three classes and the global functions, registered in the host in
// their order, served by CallMethod, DefaultGetProc and DefaultSetProc.
void RegisterScriptFunc(TKwReportScript& Script);
// A call from the script: by the class that declared the method ("" for
// the global functions) and its upper-cased name; 0 for a name that
// matches nothing.
TfrxScriptValue CallMethod(TKwReportScript& Script, TObject* Instance, const std::string& ClassName,
                           const std::string& MethodName, TfrxScriptValues& Params);
// Property access: Active, IsList, SqlText of a table; Active and Table
// of a data set; any other name the instance's published property.
TfrxScriptValue DefaultGetProc(TObject* Instance, const std::string& PropName);
void DefaultSetProc(TObject* Instance, const std::string& PropName, const TfrxScriptValue& Value);
