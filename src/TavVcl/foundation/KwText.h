// Text helpers of the runtime: lists of separated items (LoadLig and its
// kin), cutting, padding, trimming and replacing, the parameter macros of
// texts and SQL texts (ParTran, ChangePAR), and numbered texts.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "TavVcl/foundation/KwSqlText.h"
#include "platform/rtl/Classes.h"

// Texts are UTF-8; counts and positions are in characters, 1-based. Case
// rules touch the ASCII letters only.

// A string list whose Text joins the items with Sep (no line breaks).
class TLoadLig : public TStringList {
public:
  explicit TLoadLig(std::string ASep = {}) : Sep(std::move(ASep)) {}
  std::string Sep;

protected:
  std::string GetTextStr() const override;
};

// Text split at Sep, at least MinCount items. With TrimItems, blanks (codes
// 9 to 32) around items go and a blank text gives no item; without, an empty
// text gives one empty item. An empty Sep splits nothing.
std::unique_ptr<TLoadLig> LoadLig(std::string_view Text, std::string_view Sep, int MinCount = 0,
                                  bool TrimItems = true);
// The N-th item (1-based), untrimmed; empty when absent or N < 1.
std::string LoadLigPos(std::string_view Text, std::string_view Sep, int N);
// Item Index (0-based) of LoadLig(Text, Sep); EStringListError outside.
std::string ItemOf(std::string_view Text, std::string_view Sep, int Index);
// Untrimmed items of Text cut at its first "//". The list belongs to a ring
// of six (ArL, next slot PArL) and stays valid for six further calls.
// Main thread only.
TStringList* LoadLigNotTrim(std::string_view Text, std::string_view Sep);
extern std::unique_ptr<TStringList> ArL[6];
extern int PArL;
// Fields of one ";"-separated CSV line, unquoted and trimmed; without
// TrimQuoted a quoted field keeps the blanks inside its quotes.
std::unique_ptr<TLoadLig> LoadLigCSV(std::string_view Line, std::string_view Sep, bool TrimQuoted = true);
// 0-based index of Text among the "~"-separated items of List (trimmed,
// case ignored); -1 when absent.
int PosArray(std::string_view Text, std::string_view List);
// Index of the first element equal to Text; -1 when none.
int CaseStr(std::string_view Text, std::initializer_list<std::string_view> Items);

bool EqualText(std::string_view A, std::string_view B);
std::string StrLeft(std::string_view S, int N);
std::string StrRight(std::string_view S, int N);
std::string SubStr(std::string_view S, int Start, int Count);
// S without its last / first N characters.
std::string RTrunc(std::string_view S, int N);
std::string LTrunc(std::string_view S, int N);
// Position of Sub in S at or after Start; 0 when absent.
int StrPos(std::string_view Sub, std::string_view S, int Start);
std::string StrRepl(std::string_view S, int N);
std::string Space(int N);
// Padded with spaces to N characters: right, left, centred. A longer S is
// cut to its first (Pad, PadC) or last (PadL) N characters.
std::string Pad(std::string_view S, int N);
std::string PadL(std::string_view S, int N);
std::string PadC(std::string_view S, int N);
std::string ProperCase(std::string_view S);
// Trimming removes the characters of codes 0 to 32; TrimIn also inside.
std::string LTrim(std::string_view S);
std::string RTrim(std::string_view S);
std::string AllTrim(std::string_view S);
std::string TrimIn(std::string_view S);
// Every Old replaced by New; StrITran finds Old without regard to case.
std::string StrTran(std::string_view S, std::string_view Old, std::string_view New);
std::string StrITran(std::string_view S, std::string_view Old, std::string_view New);
// Digits of |Value| filled on the left with Fill to Width, "-" in front
// when negative.
std::string ZG(int64_t Value, int Width, char Fill);
// Value formatted with the section of Format ("pos;neg;zero") that applies,
// trimmed and filled on the left with Fill to that section's length. An
// empty Format raises EStringListError.
std::string ZG(double Value, std::string_view Format, char Fill);
// S with its trailing number increased by one: "AB009" -> "AB10".
std::string IncString(std::string_view S);

// Parameter macros: PAR_x['NAME'] (ParTran) and PAR_x[NAME] (ChangePAR)
// are replaced by the raw text of NAME in PAR_S. For texts only: an SQL
// text takes ParTranSql / ChangePARSql, which enter each value as a literal.
std::string ParTran(std::string_view S);
std::string ChangePAR(std::string_view S);
// As above for an SQL text of Engine: inside a quoted literal of S the
// value is escaped (SqlEscapeText); outside one, a number enters as
// SqlNumberText and any other value as SqlLiteral.
TSqlText ParTranSql(const TSqlText& S, TKwDbEngine Engine);
TSqlText ChangePARSql(const TSqlText& S, TKwDbEngine Engine);
// S as the contents of a quoted SQL literal of Engine, without the quotes:
// SqlEscapeText of KwSqlText.h (EConvertError for a NUL on SQL Server).
std::string SqlEscape(std::string_view S, TKwDbEngine Engine);
