// Calls into the project's companion library (message 240).
//
// 240  String "Msg=1051;Func=<name>;Params=<text>" → String the function's text
//
// The library is <project folder>/lib/<Project>_lib.so, opened by its
// absolute path (never through the library search path) at the first call
// that finds it, and kept loaded. It is loaded only when the file is a
// regular file and it and its folder belong to the host's own user and are
// writable by no one else (a database server running as another account,
// or a client's SQL through it, cannot put one there). A function is
// called only when the library's own table of callable functions names it
// (KW_LIBRARY_FUNCTIONS, which the builder writes), never through the
// symbols the library's handle resolves (those of libc among them). Each is
// a C function
//   const char* Func(const char* Params);
// whose text is copied before the next call; calls into one library are
// serialised. A missing or refused library, a function the table does not
// name, another Msg or a function name that is not an identifier are
// refused with a text that names the library by its place in the project
// only.
#pragma once

#include <string>

class TServerThread;

enum : int {
  KW_EXTEND_BADREQUEST = 320,  // not "Msg=1051;Func=...;Params=..."
  KW_EXTEND_NOLIBRARY = 321,   // the companion library cannot be loaded, or is refused
  KW_EXTEND_NOFUNCTION = 322,  // the library's table has no such function
};

inline constexpr int kExtendLibCall = 1051;

// One callable function of a companion library.
using TKwLibraryProc = const char* (*)(const char* Params);
struct TKwLibraryFunction {
  const char* Name;
  TKwLibraryProc Function;
};
// The symbol under which a companion library exports, with C linkage, its
// table of callable functions: an array of TKwLibraryFunction ended by an
// entry whose Name is null. An entry whose Function is null names nothing
// callable.
inline constexpr const char* KW_LIBRARY_FUNCTIONS = "KwLibraryFunctions";
// For the builder's table: a function of the callable form as it stands,
// and null for any other (a public procedure of another form stays out of
// reach, and the library still compiles).
constexpr TKwLibraryProc KwLibraryCallable(TKwLibraryProc Function) { return Function; }
template <class F>
constexpr TKwLibraryProc KwLibraryCallable(F) {
  return nullptr;
}
// The function Name of the table that the library of Handle (a dlopen
// handle) itself defines; nullptr when the library has no table (one that
// a library it depends on defines does not count) or the table no such
// name.
TKwLibraryProc KwLibraryFunction(void* Handle, const std::string& Name);

// The companion library of the connection's project (absolute path).
std::string ExtendLibraryFile(TServerThread& Thread);
