// A companion library for the tests of message 240: C exports taking and
// returning a text.
#include <string>

extern "C" {

const char* Echo(const char* Params) {
  thread_local std::string result;
  result = std::string("echo:") + Params;
  return result.c_str();
}

const char* Nothing(const char*) { return nullptr; }

}
