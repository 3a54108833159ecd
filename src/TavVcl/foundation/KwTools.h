// General tools of the runtime: parameter stores, text and number helpers,
// dates, files, encodings, translation and SQL text helpers.
// The unit is shared by several topics; each keeps to its own section.
#pragma once

#include <string>

// ---- unit start ----------------------------------------------------------
#include <array>
#include <bitset>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string_view>

#include "platform/rtl/Classes.h"
#include "TavVcl/foundation/KwList.h"

// Starts the unit: "." as decimal separator, extended precision with
// rounding to nearest, French month and day names, the parameter stores and
// process records, and the single parameter line "ModeClient=X".
// Idempotent: every entry point that needs the unit calls it, and the
// library calls it when it is loaded, so no order of static initialisation
// can reach an unstarted unit.
void KwToolsInitialize();
// Frees what the start created; a later KwToolsInitialize starts afresh.
void KwToolsFinalize();
bool KwToolsStarted();

// The global value stack: Push(Value, Result) pushes Value and returns
// Result, so a value can be saved in the middle of an expression; Pop on an
// empty stack gives empty text.
void Push(const Variant& Value);
Variant Push(const Variant& Value, const Variant& Result);
Variant Pop();

// ---- parameter stores and process records ----------------------------------
// PAR_GLOBAL holds the process's settings as Name=Value lines: names match
// without regard to case, the first line wins, a missing name reads as empty
// text and writing empty text deletes the line. The five views read and
// write it as text, 64-bit integer, number, date and Boolean. No lock:
// written from the main thread, read anywhere.

extern TStringList* PAR_GLOBAL;

// Base of the views: the list viewed (PAR_GLOBAL once the unit is started).
class TKwParView : public TObject {
public:
  constexpr TKwParView() = default;
  TStringList& List() const;

protected:
  friend void KwToolsInitialize();
  friend void KwToolsFinalize();
  TStringList* FList = nullptr;
};

class TKwPar_S : public TKwParView {
public:
  constexpr TKwPar_S() = default;
  std::string GetItem(std::string_view Name) const;
  void PutItem(std::string_view Name, std::string_view Value);
  std::string operator[](std::string_view Name) const { return GetItem(Name); }
};

// Any text that is not a whole decimal or "$"-hexadecimal number reads as 0.
class TKwPar_I : public TKwParView {
public:
  constexpr TKwPar_I() = default;
  int64_t GetItem(std::string_view Name) const;
  void PutItem(std::string_view Name, int64_t Value);
  int64_t operator[](std::string_view Name) const { return GetItem(Name); }
};

// Locale-free: "." is written, StrToFloatEx reads.
class TKwPar_N : public TKwParView {
public:
  constexpr TKwPar_N() = default;
  double GetItem(std::string_view Name) const;
  void PutItem(std::string_view Name, double Value);
  double operator[](std::string_view Name) const { return GetItem(Name); }
};

// Dates in the form LOC_DATE_FORMAT.
class TKwPar_D : public TKwParView {
public:
  constexpr TKwPar_D() = default;
  double GetItem(std::string_view Name) const;
  void PutItem(std::string_view Name, double Value);
  double operator[](std::string_view Name) const { return GetItem(Name); }
};

// True for any non-blank text; True writes "X", False deletes the line.
class TKwPar_B : public TKwParView {
public:
  constexpr TKwPar_B() = default;
  bool GetItem(std::string_view Name) const;
  void PutItem(std::string_view Name, bool Value);
  bool operator[](std::string_view Name) const { return GetItem(Name); }
};

extern TKwPar_B PAR_B;
extern TKwPar_D PAR_D;
extern TKwPar_I PAR_I;
extern TKwPar_N PAR_N;
extern TKwPar_S PAR_S;

// Name=Value information with the list semantics of PAR_GLOBAL.
class TUserInfo : public TObject {
public:
  TUserInfo();
  ~TUserInfo() override;
  std::string GetValue(std::string_view Name) const;
  void SetValue(std::string_view Name, std::string_view Value);
  // The whole list, for owners that fill it at once.
  TStringList& List() { return *FList; }
  const TStringList& List() const { return *FList; }

private:
  std::unique_ptr<TStringList> FList;
};

// The signed-in user ("USER", "PASSWORD", "PROJECT", "TAVUSER"). The
// password lives here only: it is never copied into PAR_GLOBAL, logged or
// reachable by the parameter macros.
extern TUserInfo* USERINFO;
// Application parameters by name (the server host loads [TavParams]).
extern TUserInfo* APPINFO;

// Booleans as text: "" and "X".
extern const char* const BOOLVAL[2];
enum TKwFieldType : uint8_t;
enum TKwDbEngine : uint8_t;
// Column types a linked column may have, indexed by TKwFieldType.
extern const std::bitset<12> MASTER_FIELD_TYPES;
extern const std::bitset<12> JOIN_FIELD_TYPES;
// Text forms of local dates and times. Dates keep four-digit years.
extern std::string LOC_DATE_FORMAT;
extern std::string LOC_TIME_FORMAT;
extern bool DO_NOT_LOCALIZE;
extern bool AppendToLogFile;
// Report variables.
extern TStringList* RpfParams;
// English month abbreviations, January first.
extern std::array<std::string, 12> UsShortMonthNames;

// Settings of the server host, filled from its .ini file.
extern std::string REREVIRU_PRJLIST, REREVIRU_PRJPATH, REREVIRU_INIPATH, REREVIRU_D32PATH, REREVIRU_LIBPATH,
    REREVIRU_EXEPATH, REREVIRU_EXTPACK, REREVIRU_INTUSES, REREVIRU_SCHPATH, REREVIRU_FAXSDID, REREVIRU_FAXPORT,
    REREVIRU_FAXPREF, REREVIRU_FAXINTL, REREVIRU_FAXPRNO, REREVIRU_FAXCLAS, REREVIRU_FAXHEAD, REREVIRU_FAXINIT,
    REREVIRU_MELPRNI, REREVIRU_MELPRNO, REREVIRU_MELLOGU, REREVIRU_MELLOGP, REREVIRU_MELLOGD, REREVIRU_MELRURL,
    REREVIRU_MELSURL;
extern int REREVIRU_CNXPORT, REREVIRU_FAXTRYC, REREVIRU_FAXTRYD, REREVIRU_FAXDAYS, REREVIRU_MELDAYS;
extern bool REREVIRU_MELNEW2;

// ---- text and number helpers ----------------------------------------------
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
// Fields of one ";"-separated CSV line, unquoted and trimmed.
std::unique_ptr<TLoadLig> LoadLigCSV(std::string_view Line, std::string_view Sep);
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
// As above for an SQL text of Engine: inside a quoted literal the value is
// escaped; outside one, a number stays as it is and any other value becomes
// a quoted literal.
std::string ParTranSql(std::string_view S, TKwDbEngine Engine);
std::string ChangePARSql(std::string_view S, TKwDbEngine Engine);
// S as the contents of a quoted SQL literal of Engine (quotes doubled, and
// backslashes for MySQL), without the quotes.
std::string SqlEscape(std::string_view S, TKwDbEngine Engine);

// Spaces (code 32) are ignored by the three tests.
bool IsInteger(std::string_view S);  // [+-]digits
bool IsWord(std::string_view S);     // digits
bool IsNumeric(std::string_view S);  // [+-]digits[.digits][(E|e)[+-]digits]
// Locale-free lenient conversion: blanks are ignored; of "." and "," the
// one written last, when it stands once, is the decimal point and the other
// separates thousands; "E" or "e" starts the exponent. Any other text,
// empty text included, gives 0.
double StrToFloatEx(std::string_view S);
// Shortest general text with "." as decimal separator.
std::string FloatToStrEx(long double X);
std::string FormatFloatEx(std::string_view Format, long double X);
enum TFloatValue { fvExtended, fvCurrency };
// Validating conversion with "."; Value is written only on success.
// fvCurrency keeps four decimals.
bool TextToFloatEx(std::string_view Text, long double& Value, TFloatValue ValueKind = fvExtended);

// ---- dates and times --------------------------------------------------------
#include <cstdint>
#include <string_view>

#include "platform/rtl/DateUtils.h"

// Column type of the dictionary, the data session and the SQL conversions.
enum TKwFieldType : uint8_t {
  ftUnknown, ftInteger, ftDouble, ftChar, ftBoolean, ftDateTime,
  ftAutoInc, ftBlob, ftEnum, ftDate, ftTime, ftRange
};
// Database engine of a conversion or schema text.
enum TKwDbEngine : uint8_t { deMySql, deSqlServer };

// ---- files, folders and system services -----------------------------------

// ---- encodings ----------------------------------------------------------------
// Byte-level routines: texts are taken as their bytes unless a routine says
// it counts characters.

// One-line escaping: "&" -> "&&", ";" -> "&p", CR -> "&d", LF -> "&a".
// Decode is its exact inverse; an "&" before anything else stays.
std::string Encode(std::string_view S);
std::string Decode(std::string_view S);
// The system's own 64-symbol coding (no padding, no line breaks): n bytes
// give ceil(8n/6) symbols. Decoding stops at the first character outside
// the alphabet.
std::string Encode64(std::string_view S);
std::string Decode64(std::string_view S);
// URL coding: letters, digits and ! $ ' ( ) * - . @ _ stay, a space is "+",
// any other byte "%XX"; encoding stops at the first zero byte. Decoding a
// text that ends inside "%XX" raises ETavrixException, a non-hexadecimal
// pair raises EConvertError.
std::string HTTPEncode(std::string_view S);
std::string HTTPDecode(std::string_view S);
// Upper-case hexadecimal of a value, at least Digits wide (a negative
// value is written in 64-bit two's complement); of a text, two digits a byte.
std::string Hex(int64_t Value, int Digits);
std::string Hex(std::string_view S);
// CRC-64 of the Jones polynomial, reflected, starting with all bits set,
// without final XOR. Count <= 0 gives all ones. Safe from any thread.
uint64_t CRC64(const void* Data, int Count);
// Four-character phonetic code: French accents of lower-case letters are
// folded, spaces skipped, padded with "0".
std::string Soundex(std::string_view S);
// S as one field of a ";"-separated line: quoted (inner quotes doubled)
// when Force is set and S is not empty, when S starts with a double quote
// or an apostrophe, or when it holds ";".
std::string StrToCsv(std::string_view S, bool Force);
// Text of a console program or an old DOS file: UTF-8 stays as it is,
// anything else is read as code page 850. Cut at the first zero byte.
std::string OemToAnsi(std::string_view S);

// The picture text form: the graphic's file bytes compressed at zlib's
// default level, in upper-case hexadecimal, CR LF after every 40 bytes.
std::string PictureBytesToText(std::string_view FileBytes);
// Reads that form back (pairs, one pair skipped after every 40). A pair
// that is not hexadecimal raises EConvertError, a corrupt stream
// KwCompress::EZDecompressionError, a picture over MaxPictureSize as well.
std::string TextToPictureBytes(std::string_view Text);
inline constexpr int MaxPictureSize = 64 << 20;
// The binary picture form: the class name's length as 64-bit little-endian
// integer, the class name, the graphic's stream.
std::string ClassedPictureBytes(std::string_view ClassName, std::string_view StreamBytes);
// The graphic's stream of that form (empty for empty text). A length that
// does not fit the text raises EConvertError.
std::string PictureStreamOfClassedBytes(std::string_view Text);

// Reversible scrambling of short texts, as the stored settings hold them.
// A format, not a protection: anyone with this code reads the text back.
// Each call gives another output; Decrypt of anything malformed is empty.
std::string Encrypt(std::string_view S);
std::string Decrypt(std::string_view S);

// Column-type tables, indexed by TKwFieldType. Definitions take the
// column's size for "%d".
inline constexpr int KwFieldTypeCount = ftRange + 1;
extern const char* const FieldTypeStr[KwFieldTypeCount];
extern const char* const MySqlStrFieldTypes[KwFieldTypeCount];
extern const char* const SqlServerStrFieldTypes[KwFieldTypeCount];
extern const char* const MySqlStrFieldDefs[KwFieldTypeCount];
extern const char* const MsSqlStrFieldDefs[KwFieldTypeCount];
extern const char* const FieldTypeDef[KwFieldTypeCount];
extern const char* const FieldTypeChar[KwFieldTypeCount];
extern const char* const FieldTypeName[KwFieldTypeCount];

// The SQL type text of a column type for the engine.
std::string GetStrFieldTypes(TKwDbEngine Engine, TKwFieldType FieldType);
// Kind letter of a blob: 1 "R", 2 "I", 3 "X", 4 "D", 5 "P", else "T" (low byte used).
std::string BlobTypeFromInfo(int Info);

// ---- exchange rates and SMS sending ------------------------------------------
// Both block the calling thread while they talk to the network, keep no
// shared state and may run on a worker thread. Addresses are settings
// (PAR_S): "TAUXCHANGE_URL", the folder of the bank's daily series files
// (default "https://" + "TAUXCHANGE_HOST" + "/fr/poli_mone/taux/telnomot/");
// "SMS_URL", the gateway's send page (default "https://" + "SMS_HOST" +
// "/smsmod/amsmodule.sendsms.v2.php"). Nothing of a request is logged.

// The 35 currencies, each "CODE/series" in the bank's series order.
extern const char* const TauxChangeCurrencies[35];
// One line per currency, in table order: code, ";" and the last line of its
// series file that is neither blank, nor marked ";ND", and reads as a date
// and a rate ("15/01/2024;1,0945"). A file without such a line adds
// nothing; a failed download (no answer, or an HTTP status other than 200)
// ends the list there.
std::unique_ptr<TStringList> GetTauxChange();

// The text of a gateway status (100..118; any other code gives
// "Erreur non répertoriée").
std::string SMSStatusText(int Code);
// Sends Message to the ";"-separated Phones (only digits and a leading "+"
// are kept of each) at SendDate (0: at once) and answers "name=value" lines
// that always hold Status and StatusText. Local checks give 110 (empty
// message), 111 (over 640 characters), 113 (a "+" inside a number), 114 (no
// number); 116 when the gateway cannot be reached, 117 when the request
// could not be written, 999 when the answer holds no usable Status. The
// pass code only travels over https (plain http is taken for a loopback
// address only); values are escaped for the XML document and the form.
std::unique_ptr<TStringList> SendSMS(std::string_view ClientCode, std::string_view PassCode,
                                     std::string_view Message, std::string_view Phones, TDateTime SendDate);


// ---- translation, choice, message and SQL text helpers --------------------

// ---- idle work and process launching ----------------------------------------
