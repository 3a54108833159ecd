// Translation and small helpers of the runtime: Td and its hook, iif, the
// information message Msg and Chrono, the report variables and log files of
// LogTxt and TraceTxt_, IsEmpty of a Variant, and the cursor stack kept for
// callers.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/rtl/Format.h"
#include "platform/rtl/Variants.h"

class TObject;

// Translation hook of the application: text in, translated text out.
extern std::function<std::string(const std::string&)> TdHook;
// Caption translation: after DO_NOT_LOCALIZE (cleared again) the text as
// it stands; blank text unchanged; else the hook's answer; without hook a
// keyed text "@key:text" gives what follows the first ":" ("@text": text).
std::string Td(const std::string& Text);
// Td of "@Key:Text" (Text alone for an empty key; empty for empty Text).
std::string Td(const std::string& Text, const std::string& Key);

inline std::string iif(bool Cond, const std::string& A, const std::string& B) { return Cond ? A : B; }
inline std::string iif(bool Cond, const char* A, const char* B) { return Cond ? A : B; }
inline int iif(bool Cond, int A, int B) { return Cond ? A : B; }
inline int64_t iif(bool Cond, int64_t A, int64_t B) { return Cond ? A : B; }
inline double iif(bool Cond, double A, double B) { return Cond ? A : B; }
inline bool iif(bool Cond, bool A, bool B) { return Cond ? A : B; }
inline TObject* iif(bool Cond, TObject* A, TObject* B) { return Cond ? A : B; }

// Plain information box (nothing without GUI or with the boxes off).
void Msg(const std::string& Text);
inline void Msg(const char* Text) { Msg(std::string(Text)); }
void Msg(const Variant& Value);
void Msg(std::string_view Fmt, std::initializer_list<TVarRec> Args);

// A line for the report variables (a name starting with "RPF": mode "N"
// clears RpfParams; "var=NAME,value" becomes "[NAME]=value", dropped when
// the value is empty) or for a text file (mode "N"/"n" starts it afresh,
// any other appends). Files stay in the temporary folder: a path outside
// it keeps only its file name there (".tmp" added when it has no "."). I/O
// errors are ignored.
void LogTxt(const std::string& FileName, const std::string& Mode, const std::string& Line);
// Appends the line and an empty line to TavTrace.txt in the temporary
// folder; never raises.
void TraceTxt_(const std::string& Line);

// Unassigned, null, zero, False, empty text, and every other kind.
bool IsEmpty(const Variant& Value);
// Kept for callers; they do nothing.
void PushCursor(int Cursor);
void PopCursor();
// Pushes Cursor for its lifetime (popped on any exit).
class TKwCursorScope {
public:
  explicit TKwCursorScope(int Cursor) { PushCursor(Cursor); }
  ~TKwCursorScope() { PopCursor(); }
  TKwCursorScope(const TKwCursorScope&) = delete;
  TKwCursorScope& operator=(const TKwCursorScope&) = delete;
};
// True: remembers the tick count; False: Msg "Temp: %d ms" with the time since.
void Chrono(bool Start);
