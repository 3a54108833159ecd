// Text helpers of the run-time library. Text is UTF-8 in std::string.
// Positions are 1-based and count characters (code points), 0 means
// "not found"; lengths count characters unless the name says bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/rtl/Exceptions.h"

// ---- characters of UTF-8 text ------------------------------------------
// Number of characters (code points). Invalid bytes count one each.
int Utf8Length(std::string_view s);
// Byte offset of the character at 1-based position pos (s.size() past the end).
size_t Utf8ByteOffset(std::string_view s, int pos);
// Characters [start, start+count) as text, start 1-based, clamped as Copy does.
std::string Utf8Copy(std::string_view s, int start, int count);
// Code point at 1-based position pos (0 when out of range).
char32_t Utf8CharAt(std::string_view s, int pos);
std::string Utf8Encode(char32_t cp);
std::u32string Utf8ToU32(std::string_view s);
std::string U32ToUtf8(std::u32string_view s);
// The whole part of x towards zero. NaN, an infinity or a value outside the
// 64-bit range raises EInvalidOp, as the platform's Trunc does, instead of
// giving an undefined result.
int64_t Trunc64(long double x);

// True when s is well-formed UTF-8.
bool IsValidUtf8(std::string_view s);
// Windows-1252 <-> UTF-8. Characters without a Windows-1252 form become '?'.
std::string Win1252ToUtf8(std::string_view s);
std::string Utf8ToWin1252(std::string_view s);
// s with its well-formed UTF-8 sequences kept and every other byte read as
// Windows-1252: text of mixed or unknown encoding made valid UTF-8.
std::string Utf8Repair(std::string_view s);

// ---- platform string routines (1-based, characters) ---------------------
int Length(std::string_view s);  // characters
int Pos(std::string_view sub, std::string_view s);
int PosEx(std::string_view sub, std::string_view s, int offset = 1);
std::string Copy(std::string_view s, int index, int count);
void Delete(std::string& s, int index, int count);
void Insert(std::string_view source, std::string& s, int index);
// Cut or pad to exactly n characters (padding on the right with ch).
std::string PadRight(std::string_view s, int n, char ch = ' ');
std::string PadLeft(std::string_view s, int n, char ch = ' ');
std::string LeftStr(std::string_view s, int count);
std::string RightStr(std::string_view s, int count);
std::string MidStr(std::string_view s, int start, int count);

// Trim removes characters with codes 0 to 32 at either end.
std::string Trim(std::string_view s);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);

// ASCII-only case mapping.
std::string UpperCase(std::string_view s);
std::string LowerCase(std::string_view s);
// Case mapping that also maps the accented letters (Latin-1 range, Œ/œ, Ÿ/ÿ).
std::string AnsiUpperCase(std::string_view s);
std::string AnsiLowerCase(std::string_view s);
// Removes the accents of the French letters (é -> e, Ç -> C, œ -> oe ...).
std::string RemoveAccents(std::string_view s);
// <0, 0, >0. CompareStr is byte-wise; CompareText ignores ASCII case;
// AnsiCompareStr compares by code point. AnsiCompareText sorts letters with
// their base letter ("école" between "ecole" and "fable"), ignoring case, and
// returns 0 only for texts equal but for case (accented letters included).
int CompareStr(std::string_view a, std::string_view b);
int CompareText(std::string_view a, std::string_view b);
int AnsiCompareStr(std::string_view a, std::string_view b);
int AnsiCompareText(std::string_view a, std::string_view b);
bool SameText(std::string_view a, std::string_view b);
bool AnsiSameText(std::string_view a, std::string_view b);
bool SameStr(std::string_view a, std::string_view b);
bool StartsText(std::string_view sub, std::string_view s);  // case-insensitive (ASCII)
bool EndsText(std::string_view sub, std::string_view s);
bool StartsStr(std::string_view sub, std::string_view s);
bool EndsStr(std::string_view sub, std::string_view s);
bool ContainsText(std::string_view s, std::string_view sub);
bool ContainsStr(std::string_view s, std::string_view sub);
int AnsiPos(std::string_view sub, std::string_view s);

enum TReplaceFlag : unsigned { rfReplaceAll = 1, rfIgnoreCase = 2 };
using TReplaceFlags = unsigned;
std::string StringReplace(std::string_view s, std::string_view oldPattern, std::string_view newPattern,
                          TReplaceFlags flags);
std::string ReplaceStr(std::string_view s, std::string_view from, std::string_view to);   // all, case-sensitive
std::string ReplaceText(std::string_view s, std::string_view from, std::string_view to);  // all, ignore case
std::string StringOfChar(char ch, int count);
std::string StringOfChar(char32_t ch, int count);
std::string DupeString(std::string_view s, int count);
std::string ReverseString(std::string_view s);
std::string QuotedStr(std::string_view s, char quote = '\'');
// Removes the quotes QuotedStr added (doubled quotes become one); text that
// does not start with the quote is returned unchanged.
std::string AnsiDequotedStr(std::string_view s, char quote = '\'');

// ---- integers ----------------------------------------------------------
std::string IntToStr(int64_t value);
std::string UIntToStr(uint64_t value);
// Upper-case hexadecimal, at least digits wide, zero-padded.
std::string IntToHex(uint64_t value, int digits);
// Accepts optional blanks around, a sign, decimal digits or "$"/"0x" hex.
// StrToInt raises EConvertError "'abc' is not a valid integer value".
int StrToInt(std::string_view s);
int64_t StrToInt64(std::string_view s);
int StrToIntDef(std::string_view s, int def);
int64_t StrToInt64Def(std::string_view s, int64_t def);
bool TryStrToInt(std::string_view s, int& value);
bool TryStrToInt64(std::string_view s, int64_t& value);
// Boolean texts: "True"/"False", "-1"/"0", any non-zero number is true.
bool StrToBool(std::string_view s);
bool StrToBoolDef(std::string_view s, bool def);
bool TryStrToBool(std::string_view s, bool& value);
std::string BoolToStr(bool b, bool useBoolStrs = false);  // "-1"/"0" or "True"/"False"

// ---- characters --------------------------------------------------------
bool IsDigit(char32_t c);
bool IsLetter(char32_t c);  // ASCII and accented letters
bool IsUpper(char32_t c);
bool IsLower(char32_t c);
char32_t UpCase(char32_t c);    // with accents
char32_t LowCase(char32_t c);

// Line break of the platform's texts.
inline constexpr const char* sLineBreak = "\r\n";
