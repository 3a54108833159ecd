// The base of the suite's own exceptions, a unit of its own so that the
// leaf units of the foundation (the SQL units) raise it without the list
// unit, which includes it for everyone else.
#pragma once

#include <initializer_list>
#include <string_view>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

// Base of the suite's own exceptions.
class ETavrixException : public Exception {
public:
  using Exception::Exception;
  // The message formatted from Fmt and Args.
  ETavrixException(std::string_view Fmt, std::initializer_list<TVarRec> Args);
  const char* ClassName() const override { return "ETavrixException"; }
};
