// The run-time library's exception classes. Every exception the suite
// raises derives from Exception; EAbort is the silent abort.
#pragma once

#include <exception>
#include <string>

class Exception : public std::exception {
public:
  explicit Exception(std::string message = std::string());
  ~Exception() override;
  const std::string& Message() const { return FMessage; }
  void SetMessage(std::string message) { FMessage = std::move(message); }
  const char* what() const noexcept override { return FMessage.c_str(); }
  // The most-derived class name without namespace, e.g. "EConvertError".
  virtual const char* ClassName() const { return "Exception"; }

private:
  std::string FMessage;
};

#define TAV_DECLARE_EXCEPTION(Name, Base)                                   \
  class Name : public Base {                                                \
  public:                                                                   \
    using Base::Base;                                                       \
    const char* ClassName() const override { return #Name; }                \
  };

TAV_DECLARE_EXCEPTION(EAbort, Exception)
TAV_DECLARE_EXCEPTION(EConvertError, Exception)
TAV_DECLARE_EXCEPTION(EStreamError, Exception)
TAV_DECLARE_EXCEPTION(EFCreateError, EStreamError)
TAV_DECLARE_EXCEPTION(EFOpenError, EStreamError)
TAV_DECLARE_EXCEPTION(EReadError, EStreamError)
TAV_DECLARE_EXCEPTION(EWriteError, EStreamError)
TAV_DECLARE_EXCEPTION(EListError, Exception)
TAV_DECLARE_EXCEPTION(EStringListError, Exception)
TAV_DECLARE_EXCEPTION(EInOutError, Exception)
TAV_DECLARE_EXCEPTION(EIniFileException, Exception)
TAV_DECLARE_EXCEPTION(EArgumentException, Exception)
TAV_DECLARE_EXCEPTION(EArgumentOutOfRangeException, EArgumentException)
TAV_DECLARE_EXCEPTION(ENotSupportedException, Exception)
TAV_DECLARE_EXCEPTION(EInvalidOperation, Exception)
TAV_DECLARE_EXCEPTION(EInvalidCast, Exception)
TAV_DECLARE_EXCEPTION(EInvalidPointer, Exception)
TAV_DECLARE_EXCEPTION(EIntError, Exception)
TAV_DECLARE_EXCEPTION(EDivByZero, EIntError)
TAV_DECLARE_EXCEPTION(ERangeError, EIntError)
TAV_DECLARE_EXCEPTION(EIntOverflow, EIntError)
TAV_DECLARE_EXCEPTION(EMathError, Exception)
TAV_DECLARE_EXCEPTION(EZeroDivide, EMathError)
TAV_DECLARE_EXCEPTION(EOverflow, EMathError)
TAV_DECLARE_EXCEPTION(EInvalidOp, EMathError)
TAV_DECLARE_EXCEPTION(EVariantError, Exception)
TAV_DECLARE_EXCEPTION(EThread, Exception)
TAV_DECLARE_EXCEPTION(EDatabaseError, Exception)
TAV_DECLARE_EXCEPTION(EComponentError, Exception)
TAV_DECLARE_EXCEPTION(EOutOfResources, Exception)
TAV_DECLARE_EXCEPTION(EAssertionFailed, Exception)

// An operating-system call failed; ErrorCode holds errno.
class EOSError : public Exception {
public:
  EOSError(std::string message, int errorCode) : Exception(std::move(message)), ErrorCode(errorCode) {}
  const char* ClassName() const override { return "EOSError"; }
  int ErrorCode;
};

// Raises the silent abort.
[[noreturn]] void Abort();
// Raises EOSError for errno (or the given code), with strerror's text.
[[noreturn]] void RaiseLastOSError(int errorCode = 0);
