// Reporting of a failed server or database call: a numbered error box
// (MsgError) followed by the silent abort, and the French texts of the
// data session's field errors. EDatabaseError is the run-time library's.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

class TComponent;
class TControl;

extern const char* const SFieldAccessError;
extern const char* const SInvalidDoubleValue;
extern const char* const SInvalidIntegerValue;
extern const char* const SNotEditing;
extern const char* const SFieldRangeError;

// The text of an error code: 131 "Cet objet existe déjà", others empty.
std::string ErrorCodeText(int Code);

// Raises the silent abort when Abort is set; nothing otherwise.
void SetError(int Code, bool Abort);
// "Erreur #" and the code in the error box, then the silent abort (with the
// boxes off, the box's EBusinessErrorException). The arguments are unused.
[[noreturn]] void Error(int Code);
[[noreturn]] void Error(int Code, std::initializer_list<TVarRec> Args);
// Nothing for 0; else the code's text followed by ". (E", the code and ")"
// in the error box, then the silent abort.
void CheckError(int Code);
// Nothing for 0; else as Error(Code).
void CheckError(int Code, std::initializer_list<TVarRec> Args);
// When Valid is false: Control is brought into view and focused (by the
// GUI layer), then CheckError(Code).
void CheckValue(bool Valid, int Code, TControl* Control);
// Raises EDatabaseError with the formatted message, prefixed with
// "Name: " when Component is given and has a name.
[[noreturn]] void DatabaseErrorFmt(std::string_view Fmt, std::initializer_list<TVarRec> Args,
                                   const TComponent* Component);
