// Helpers shared by the sources of the build driver and the generators.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "TavVcl/foundation/HvLogger.h"

class TKwBuildCode;

namespace hvbuilder {

// A verbose line of category "Build", only when the verbose level is on.
inline void LogVerbose(std::string_view Fmt, std::initializer_list<TVarRec> Args) {
  ILoggerPtr log = Logger();
  if (log->VerboseEnabled()) log->VerboseFmt("Build", Fmt, Args);
}

// Text as the inside of a C++ string literal: backslash, double quote,
// tab, CR and LF escaped, the other control characters in octal (three
// digits); other bytes, UTF-8 included, as they are.
std::string CppEscape(std::string_view Text);
// Text as a C++ string literal, between double quotes.
inline std::string CppQuote(std::string_view Text) {
  return "\"" + CppEscape(Text) + "\"";
}
// A character as a C++ character literal.
inline std::string CppChar(char C) {
  return C == '\'' ? std::string("'\\''") : "'" + CppEscape(std::string_view(&C, 1)) + "'";
}
inline const char* CppBool(bool Value) {
  return Value ? "true" : "false";
}

// Logs a generator step: ">>> TBuilder.<Step>()" when made, and when it
// ends, even by an exception, ExitFmt filled with the step's result as True
// or False and Extra ("<<< TBuilder.<Step>(): %0:s" by default).
class TStepLog {
 public:
  TStepLog(std::string Step, const bool& Result, std::string ExitFmt = std::string(),
           const std::string* Extra = nullptr);
  ~TStepLog();

 private:
  std::string FStep, FExitFmt;
  const bool& FResult;
  const std::string* FExtra;
};

// The lines of a text: CR LF, CR and LF each end a line; a final line
// break opens no further line.
std::vector<std::string> SplitLines(std::string_view Text);
// A procedure's declaration for a unit: trimmed, with DropComment a "//"
// comment and the blanks before it dropped; a final ";" (which would end
// the head before its body) dropped too.
std::string ProcHeader(std::string_view Head, bool DropComment);

// The opening of a generated header: "#pragma once" and its include list.
void OpenHeader(TKwBuildCode& Code, std::string_view Uses);
// The opening of a generated source: the include of its own header.
void OpenSource(TKwBuildCode& Code);
// The members of a class made only of its constructor, and its end.
void WriteConstructorOnly(TKwBuildCode& Code, const std::string& Class);

// The end every generated unit of a registered item shares: Initialize
// holding the registration lines, called by a static registrar when the
// unit loads (the counterpart of "initialization Initialize;"). Order > 0
// gives the registrar the initialisation priority 100 + Order, so that
// units register in the order of their priorities whatever the link order.
void WriteRegistration(TKwBuildCode& Code, const std::vector<std::string>& Lines, int Order = 0);

}  // namespace hvbuilder
