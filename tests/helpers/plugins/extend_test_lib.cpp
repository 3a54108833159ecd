// A companion library for the tests of message 240: C exports taking and
// returning a text, and the table of the public ones, as the builder writes
// it. Hidden is exported but left out of the table; Twice is in the table
// but not of the callable form.
#include <string>

#include "TavVcl/server/KwSrvExtend.h"

extern "C" {

const char* Echo(const char* Params) {
  thread_local std::string result;
  result = std::string("echo:") + Params;
  return result.c_str();
}

const char* Nothing(const char*) { return nullptr; }

const char* Hidden(const char*) { return "hidden"; }

int Twice(int N) { return 2 * N; }

extern const TKwLibraryFunction KwLibraryFunctions[] = {{"Echo", KwLibraryCallable(Echo)},
                                                        {"Nothing", KwLibraryCallable(Nothing)},
                                                        {"Twice", KwLibraryCallable(Twice)},
                                                        {nullptr, nullptr}};
}
