#include "platform/rtl/Exceptions.h"

#include <cerrno>
#include <cstring>

Exception::Exception(std::string message) : FMessage(std::move(message)) {}
Exception::~Exception() = default;

void Abort() { throw EAbort("Operation aborted"); }

void RaiseLastOSError(int errorCode) {
  int code = errorCode ? errorCode : errno;
  throw EOSError("System Error.  Code: " + std::to_string(code) + ".\n" + std::strerror(code), code);
}
