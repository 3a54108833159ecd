// The flat functions of the run time that business code calls: command
// line, session, tables of a form, parameter texts, run-time variables,
// stopwatch, queries and the application's companion library.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Format.h"
#include "platform/rtl/Variants.h"

class TComponent;
class TForm;
class TKwQuery;
class TKwTable;
class TStringList;

// The named options of the command line ("/NAME:value"), one name=value line each.
extern TStringList* CommandLine;
// The form the form opener is building; tables that Query creates meanwhile
// are attached to it and freed with it.
extern TForm* OpeningForm;
// The selection form and the chosen record while a lookup's AfterF4 handler runs.
extern TForm* F4Form;
extern TKwTable* F4Table;

// Refills CommandLine from the program's arguments (without the program).
void ParseCommandLine(const std::vector<std::string>& Arguments);

// 0 when a session exists or the login succeeded, else the login's result.
// Both texts given: the transparent login, else the interactive one.
int OpenSession(const std::string& Project, const std::string& User, const std::string& Password);
void CloseSession();
bool ConnectedCompressMode();
std::string ConnectedHost();

// The form's component Name; with an empty Name the outermost master of
// the last table of the form. nullptr when none.
TComponent* FindTable(TComponent* Form, const std::string& Name);
// The first table of the form in edit modes, climbing to its masters as
// long as they are in edit modes too. nullptr when none.
TKwTable* FindEditTable(TComponent* Form);

// "Name=Value;" (numbers in decimal, a point before the decimals).
std::string MakeParam(const std::string& Name, const std::string& Value);
std::string MakeParam(const std::string& Name, int64_t Value);
std::string MakeParam(const std::string& Name, int Value);
std::string MakeParam(const std::string& Name, double Value);

// Run-time variables, names compared without case; an empty value removes the name.
void SetVar(const std::string& Name, const std::string& Value);
std::string GetVarString(const std::string& Name);
// 0 when missing or not a decimal integer.
int32_t GetVarInteger(const std::string& Name);
// The application information's value; "$NAME$" reads NAME.
std::string GetProjectVar(const std::string& Name);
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
// QUERY_FORCE_PAGINE turns list mode off.
TKwTable* Query(const std::string& SQL, bool ListMode);
TKwTable* Query(std::string_view Fmt, std::initializer_list<TVarRec> Args);
TKwTable* Query(std::string_view Fmt, std::initializer_list<TVarRec> Args, bool ListMode);
TKwTable* QueryAll(std::string_view Fmt, std::initializer_list<TVarRec> Args);
// A new light result set on which SQL has run.
std::unique_ptr<TKwQuery> QueryExec(const std::string& SQL);
std::unique_ptr<TKwQuery> QueryExec(std::string_view Fmt, std::initializer_list<TVarRec> Args);

// Calls Func of the companion library with Params. Local: the library
// "<program>_lib.so" in the program's folder, loaded once (exports take and
// return a zero-ended text: extern "C" const char* Func(const char*));
// a missing library or function raises. Remote: message 240 to the
// server; empty when the exchange fails or there is no session.
std::string LibCall(const std::string& Func, const std::string& Params, bool Local);
// The library file a local LibCall loads.
std::string CompanionLibraryPath();
