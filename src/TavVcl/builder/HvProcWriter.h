// The procedure writer: copies a procedure of a code object under its
// header into a generated unit, puts the source-position markers before
// the user's lines so that compiler messages lead back to them, and wraps
// the procedure with the before and after hooks a script object defines
// for it. The procedures are C++ function texts: a head ("void
// %s::FormShow(TObject* Sender)") and a body ("{" ... "}"); docs/builder.md
// gives the C++ form of each rule.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class TKwBuildCode;
class TKwScpObject;
struct TKwCodeItem;

// The function's name: the identifier before the first "(", after its
// class qualification ("void TFoo::Bar(int X)" gives "Bar"); empty when
// the head has no "(".
std::string ProcName(std::string_view Header);
// The head of the before hook ("<name>_Before", a last parameter "bool&
// AbortProc") or of the after hook ("<name>_After", a function's last
// parameter "<type> DefResult"). A head without "(" gets "%s" appended.
std::string HookHeader(std::string_view Header, bool Before);
// The names of the parameters, ", "-separated; false when a parameter
// cannot be passed on (no name, an array, a variadic "...", or one of the
// types TPoint, TShiftState, TKwState, TRect). Tokenizer errors raise.
bool ParamNames(std::string_view Declaration, std::string& Names);
// Row and column (1-based) of the body's opening brace in Text: the
// first "{" outside parentheses and brackets, a lambda's body skipped;
// false when a class, struct, union or enum comes before it, or none.
bool LocateBodyBegin(std::string_view Text, int& Row, int& Col);
// The first hook of Script whose component and event equal Item's
// (before hooks: its event list; after hooks: its public list).
const TKwCodeItem* FindHook(const TKwCodeItem& Item, TKwScpObject* Script, bool Before);
// Writes the hooks, Header and Item's body with its markers (Kind "COD",
// "FRM", or empty for the companion library, which is never wrapped).
void WriteProcBody(TKwBuildCode& Code, const std::string& Header, TKwScpObject* Script, const TKwCodeItem& Item,
                   const std::string& Name, const std::string& Kind);
