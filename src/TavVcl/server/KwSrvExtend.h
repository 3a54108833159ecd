// Calls into the project's companion library (message 240).
//
// 240  String "Msg=1051;Func=<name>;Params=<text>" → String the function's text
//
// The library is <project folder>/lib/<Project>_lib.so, opened by its
// absolute path (never through the library search path) at the first call
// that finds it, and kept loaded. Each export is a C function
//   const char* Func(const char* Params);
// whose text is copied before the next call; calls into one library are
// serialised. A missing library, a missing function, another Msg or a
// function name that is not an identifier are refused with a text.
#pragma once

#include <string>

class TServerThread;

enum : int {
  KW_EXTEND_BADREQUEST = 320,  // not "Msg=1051;Func=...;Params=..."
  KW_EXTEND_NOLIBRARY = 321,   // the companion library cannot be loaded
  KW_EXTEND_NOFUNCTION = 322,  // the library has no such export
};

inline constexpr int kExtendLibCall = 1051;

// The companion library of the connection's project.
std::string ExtendLibraryFile(TServerThread& Thread);
