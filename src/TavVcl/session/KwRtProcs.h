// The flat functions of the run time that business code calls: command
// line, session, forms and tables, parameter texts, run-time variables,
// stopwatch, queries, the application's companion library, the view of the
// server's connections, a clock of another time zone, and the run time's
// start and end.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "TavVcl/foundation/KwSqlText.h"
#include "platform/gui/Components.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Variants.h"

class TControl;
class TCustomTreeView;
class TForm;
class TKwClientSocket;
class TKwQuery;
class TKwTable;
class TKwXPress;
class TLabel;
class TStringList;
class TTimer;

// The named options of the command line ("/NAME:value"), one name=value line each.
extern TStringList* CommandLine;
// Table shortcuts of the forms.
extern TStringList* ShortCutList;
// Values the report plug-in leaves after a report ran ("PrintPrinter=...").
extern TStringList* FastReportParamsOut;
// The form the form opener is building; tables that Query creates meanwhile
// are attached to it and freed with it.
extern TForm* OpeningForm;
// The selection form and the chosen record while a lookup's AfterF4 handler runs.
extern TForm* F4Form;
extern TKwTable* F4Table;
// The expression object of EvalExpr: made by the run time's start (or the
// first EvalExpr), freed at its end.
extern TKwXPress* XPress;
// The dictionary identifier the generated program sets at its start.
extern std::string DicoGUID;
// Called first by the run time's end: the main-form hook's unit sets it to
// free its hook.
extern std::function<void()> RtFinalizationHook;

// Refills CommandLine from the program's arguments (without the program).
void ParseCommandLine(const std::vector<std::string>& Arguments);

// 0 when a session exists or the login succeeded, else the login's result.
// Both texts given: the transparent login, else the interactive one.
int OpenSession(const std::string& Project, const std::string& User, const std::string& Password);
void CloseSession();
bool ConnectedCompressMode();
std::string ConnectedHost();

// The table's row of the logged-in user (its column PFX_USERNAME): false
// when it exists (the table then stands on it) or the table has no such
// column; true when the row was inserted, or while that insert posts.
bool GotoUserName(TKwTable* Table);

// (FindForm, the screen's form of a name, is the foundation's: KwTools.h.)
// The form the user works in: in inside mode, while the main form is the
// active one, the form of the front inside panel (nullptr when none); else
// the screen's active form.
TForm* ActiveForm();
// Translates the control's captions (a form's in the context of its name).
void TranslateControl(TControl* Control);

// The form's component Name; with an empty Name the outermost master of
// the last table of the form. nullptr when none.
TComponent* FindTable(TComponent* Form, const std::string& Name);
// The first table of the form in edit modes, climbing to its masters as
// long as they are in edit modes too. nullptr when none.
TKwTable* FindEditTable(TComponent* Form);
// The form's table as FindTable with an empty name finds it; a nil Form
// means ActiveForm. nullptr when none.
TKwTable* MainTable(TComponent* Form);

// "Name=Value;" (numbers in decimal, a point before the decimals; an
// object as its address in signed decimal, at the pointer's full width so
// that it reads back).
std::string MakeParam(const std::string& Name, const std::string& Value);
std::string MakeParam(const std::string& Name, int64_t Value);
std::string MakeParam(const std::string& Name, int Value);
std::string MakeParam(const std::string& Name, double Value);
std::string MakeParam(const std::string& Name, const TObject* Value);

// Run-time variables, names compared without case; an empty value removes the name.
void SetVar(const std::string& Name, const std::string& Value);
std::string GetVarString(const std::string& Name);
// 0 when missing or not a decimal integer.
int32_t GetVarInteger(const std::string& Name);
// The application information's value; "$NAME$" reads NAME.
std::string GetProjectVar(const std::string& Name);
// Compiles and runs Expression with XPress and returns its value; the
// engine's compile and run errors reach the caller.
Variant EvalExpr(const std::string& Expression);
bool Empty(const Variant& Value);
// A when it is not empty, else B.
std::string NotEmpty(const std::string& A, const std::string& B);
void StartChrono();
// Milliseconds since StartChrono (right across a wrap of the tick counter).
uint32_t ChronoElapsed();
// Shows ChronoElapsed followed by " ms".
void ShowChrono();

// A new open table on SQL. Attached to the session's query list when it
// has one, else to the opening form (freed with it), else the caller's.
// QUERY_FORCE_PAGINE turns list mode off. The forms with Fmt build the
// statement with SqlFormat for SessionEngine.
TKwTable* Query(const TSqlText& SQL, bool ListMode);
TKwTable* Query(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args);
TKwTable* Query(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args, bool ListMode);
TKwTable* QueryAll(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args);
// A new light result set on which SQL has run.
std::unique_ptr<TKwQuery> QueryExec(const TSqlText& SQL);
std::unique_ptr<TKwQuery> QueryExec(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args);

// Calls Func of the companion library with Params. Local: the library
// "<program>_lib.so" in the program's folder, loaded once (exports take and
// return a zero-ended text: extern "C" const char* Func(const char*));
// a missing library or function raises. Remote: message 240 to the
// server; empty when the exchange fails or there is no session.
std::string LibCall(const std::string& Func, const std::string& Params, bool Local);
// The library file a local LibCall loads.
std::string CompanionLibraryPath();

// The server's connections in Tree (one top node per connection identifier,
// kept in Strings as "identifier=caption" lines with the node as object);
// Summary "Connexions : n", or "Error" when an argument is missing or the
// server does not answer.
void ConnectionsViewLoad(TKwClientSocket* Socket, TStringList* Strings, TCustomTreeView* Tree,
                         std::string& Summary);
// Asks the server to close the connection of the selected node once the
// user confirms; never the socket's own. True when the request was sent.
bool ConnectionsViewKillConnexion(TKwClientSocket* Socket, TStringList* Strings, TCustomTreeView* Tree);
// Frees the string lock of the selected lock node on the server; true when asked.
bool ConnectionsViewUnlockString(TCustomTreeView* Tree);

// Shows the time of another zone in a label (or a control's text), refreshed
// every Interval seconds.
class TKwGmtHour : public TComponent {
  TAV_PERSISTENT(TKwGmtHour)
public:
  explicit TKwGmtHour(TComponent* AOwner);
  ~TKwGmtHour() override;

  int32_t Bias = 0;        // minutes from local time to universal time
  TLabel* DisplayLabel = nullptr;
  TControl* DisplayControl = nullptr;
  int32_t GmtOffset = 0;   // minutes of the shown zone from universal time
  int32_t Interval = 0;    // seconds
  std::string DateFormat;
  TTimer* Timer = nullptr;  // owned

  // Each stores its value and refreshes at once.
  void SetGmtOffset(int32_t Minutes);
  void SetInterval(int32_t Seconds);
  void TimerEvent(TObject* Sender);

private:
  void Restart();
};

// A clock owned by Owner showing the zone of Offset minutes in Label.
TKwGmtHour* ShowGmtHour(TComponent* Owner, TLabel* Label, int32_t Offset);

// The format a control is given: a "$NAME$" text names a variable of the
// name registry (when it has a value there), any other is the format itself.
std::string KwRtFindFormat(const std::string& Name);

// The run time's start: the lists, the registries, the format-name hooks and
// the classes of form descriptions; nothing when the registries exist.
void DoInitialization();
// Frees all that the start created.
void DoFinalization();
// The start and end of each module using the run time: only the first
// start and the last end work.
void InitializeRtProcs();
void FinalizeRtProcs();
