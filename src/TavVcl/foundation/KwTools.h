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
#include "platform/gui/Graphics.h"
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

// Base of the views. A view reads and writes PAR_GLOBAL unless it is given
// another list (a query's filter parameters, for instance).
class TKwParView : public TObject {
public:
  constexpr TKwParView() = default;
  constexpr explicit TKwParView(TStringList* AList) : FList(AList) {}
  TStringList& List() const;
  void SetList(TStringList* AList) { FList = AList; }

protected:
  friend void KwToolsInitialize();
  friend void KwToolsFinalize();
  TStringList* FList = nullptr;
};

class TKwPar_S : public TKwParView {
public:
  using TKwParView::TKwParView;
  std::string GetItem(std::string_view Name) const;
  void PutItem(std::string_view Name, std::string_view Value);
  std::string operator[](std::string_view Name) const { return GetItem(Name); }
};

// Any text that is not a whole decimal or "$"-hexadecimal number reads as 0.
class TKwPar_I : public TKwParView {
public:
  using TKwParView::TKwParView;
  int64_t GetItem(std::string_view Name) const;
  void PutItem(std::string_view Name, int64_t Value);
  int64_t operator[](std::string_view Name) const { return GetItem(Name); }
};

// Locale-free: "." is written, StrToFloatEx reads.
class TKwPar_N : public TKwParView {
public:
  using TKwParView::TKwParView;
  double GetItem(std::string_view Name) const;
  void PutItem(std::string_view Name, double Value);
  double operator[](std::string_view Name) const { return GetItem(Name); }
};

// Dates in the form LOC_DATE_FORMAT.
class TKwPar_D : public TKwParView {
public:
  using TKwParView::TKwParView;
  double GetItem(std::string_view Name) const;
  void PutItem(std::string_view Name, double Value);
  double operator[](std::string_view Name) const { return GetItem(Name); }
};

// True for any non-blank text; True writes "X", False deletes the line.
class TKwPar_B : public TKwParView {
public:
  using TKwParView::TKwParView;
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
#include "TavVcl/foundation/KwSqlText.h"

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
// As above for an SQL text of Engine: inside a quoted literal of S the
// value is escaped (SqlEscapeText); outside one, a number enters as
// SqlNumberText and any other value as SqlLiteral.
TSqlText ParTranSql(const TSqlText& S, TKwDbEngine Engine);
TSqlText ChangePARSql(const TSqlText& S, TKwDbEngine Engine);
// S as the contents of a quoted SQL literal of Engine, without the quotes:
// SqlEscapeText of KwSqlText.h (EConvertError for a NUL on SQL Server).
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
#include "platform/rtl/Types.h"

// Column type of the dictionary, the data session and the SQL conversions.
enum TKwFieldType : uint8_t {
  ftUnknown, ftInteger, ftDouble, ftChar, ftBoolean, ftDateTime,
  ftAutoInc, ftBlob, ftEnum, ftDate, ftTime, ftRange
};
// Database engine of a conversion or schema text.
enum TKwDbEngine : uint8_t { deMySql, deSqlServer };

// Date-time values are TDateTime day numbers; 0 stands for "no date" and
// converts to and from empty text.

// Reads S by position against Picture (Y M D H N S Z runs; other picture
// characters are placeholders). A field that is not a number is matched
// against the month names (French, then English). Without "Y" the date is
// today's, without "H" the time is the current time of day. Empty text and
// "0" give 0. Text that does not give a valid date-time gives 0 and sets
// the calling thread's DateError.
TDateTime StrToDateTimeEx(std::string_view S, std::string_view Picture);
// The result of the calling thread's last StrToDateTimeEx: true on failure.
bool DateError();
TDateTime TextToDateTime(std::string_view Picture, std::string_view S);
// Empty text for exactly 0, else FormatDateTime(Format, Value).
std::string DateTimeToText(std::string_view Format, TDateTime Value);
// Empty text when Value rounds to day 0, else the short date form.
std::string DateToText(TDateTime Value);
// S read with "YYYYMMDDHHNNSS" and written with Format
// ("DD/MM/YYYY HH:NN:SS" when empty); empty text when S gives no date.
std::string FormatDate(std::string_view Format, std::string_view S);
// Hour (X) and minute (Y) of the time of day.
TPoint HourMinute(TDateTime Value);
TPoint HourMinuteSpan(TDateTime First, TDateTime Second);

// A date typed by a user: "*" today, "*[+|-]n" n days from today, followed
// by an optional code DA/FA (start/end of that year), DM/FM (of that month),
// DS/FS (Monday/Sunday of ISO week n of this year, or of this week when n is
// 0); otherwise day, month (digits or a short month name) and year, with or
// without "/". 0 for empty text, -1 for an impossible date. A week the year
// does not have raises EConvertError.
TDateTime StrToDateEx(std::string_view S);
// Checks a typed date and rewrites it in Format (LOC_DATE_FORMAT when
// empty). Empty text answers AllowEmpty. An impossible date answers false
// and keeps the text as typed.
bool IsValidDate(std::string& S, bool AllowEmpty, std::string_view Format);
// Checks a typed time ("*" is now; hours, minutes and seconds as digit
// groups with optional ":"; overflows carried upwards, hours modulo 24) and
// rewrites it in Format ("hh:nn" when empty). Midnight becomes empty text.
bool IsValidTime(std::string& S, bool AllowEmpty, std::string_view Format);
// The value of a text typed in the local form: ftDateTime
// "DD/MM/YYYY HH:NN:SS:ZZZ", ftDate as StrToDateEx, ftTime as IsValidTime.
// Other field types raise ETavrixException "KwSession: LocalToDateTime".
TDateTime LocalToDateTime(TKwFieldType FieldType, std::string_view S);
// Stored forms, the same on both engines: ftDateTime "YYYY-MM-DD HH-NN-SS",
// ftDate "YYYYMMDD" (read back at midnight), ftTime "HHNNSSZZZ" (read back
// on today's date). 0 is empty text and empty text 0. Other field types
// raise ETavrixException "KwSession: DateTimeToSql" / "...SqlToDateTime".
std::string DateTimeToSql(TKwDbEngine Engine, TKwFieldType FieldType, TDateTime Value);
TDateTime SqlToDateTime(TKwDbEngine Engine, TKwFieldType FieldType, std::string_view S);
// The dictionary's 14 digits "yyyymmddhhnnss"; DicoStrToDate raises
// EConvertError for a text that is not a valid date and time.
std::string DicoDateToStr(TDateTime Value);
TDateTime DicoStrToDate(std::string_view S);

// ---- files, folders and system services -----------------------------------
// Linux stand-ins behind the routines' names: paths use "/" (a "\" in a
// given path counts as a separator too); the Windows, system and
// printer-driver folders are the user's and the system's configuration
// folders; the registry is the registry stand-in of the platform layer;
// named mutexes are the platform's named locks.
#include <initializer_list>
#include <memory>

class TStrings;
class TStringList;

std::string GetApplicationDir(bool WithSlash);
// The user's configuration folder of the suite ($XDG_CONFIG_HOME/tavrix)
// and the system's (/etc/tavrix): where the Windows and system folders
// served.
std::string GetWindowsDir(bool WithSlash);
std::string GetSystemDir(bool WithSlash);
std::string GetPrinterDriverDir(bool WithSlash);  // /usr/share/ppd
std::string GetWindowsTemp(bool WithSlash);       // the temporary-files folder
// The XDG desktop and documents folders and the user's applications menu
// folder, created when missing.
std::string GetDesktopDir(bool WithSlash);
std::string GetMyDocumentsDir(bool WithSlash);
std::string GetStartMenuDir(bool WithSlash);
// The first of the program's folder, the Windows folder and the system
// folder (each with "/") that holds the file; the system folder when none.
std::string GetIniPath(std::string_view FileName);
std::string AddSlashDir(std::string_view Path);     // one trailing "/"; empty stays empty
std::string RemoveSlashDir(std::string_view Path);  // without trailing separators
std::string DoubleSlash(std::string_view S);        // every "\" doubled
// The non-empty parts joined with single "/": a leading separator of a
// part after the first and a trailing one before the next are dropped.
std::string PathCombine(std::initializer_list<std::string_view> Parts);
// The parts joined with "/", added only when the text so far does not end
// with one; an empty part still adds its separator.
std::string UrlCombine(std::initializer_list<std::string_view> Parts);
bool CreateDirectories(std::string_view Path);
// A new empty file Folder + Prefix + random hexadecimal part + Extension
// (".tmp" when empty or "."); an empty folder is the temporary folder. A
// taken name draws again, at most 100 times; then, or when the folder
// cannot hold the file, EFCreateError.
std::string TempFileName(std::string_view Folder, std::string_view Prefix, std::string_view Extension);

bool CopyFileTo(std::string_view Source, std::string_view Target, bool FailIfExists);
// Copies the tree (target created when missing, files overwritten); true
// only when every file and folder was copied.
bool CopieDossiers(std::string_view Source, std::string_view Target);
// The folder-clearing routines refuse (answer false, touch nothing) an
// empty, relative or root path.
// Deletes every file of the tree and its sub-folders; the folder stays.
// True when nothing remains below it.
bool DeleteDossiers(std::string_view Folder);
// Deletes the tree and the folder; names starting with "." stay (and so
// does their folder). True when the folder is gone.
bool KillDirectory(std::string_view Folder);
// Deletes the files of one folder matching the mask ("*.*" when none).
// True when every matching file was deleted.
bool DeleteFiles(std::string_view PathAndMask);
// Files found by a search specification: "+[=]mask" and "-[=]mask"
// (quoted or up to the next space), "/S" sub-folders, "/T" total size as
// first line, "/I" "|size|date" after each name, "/R[=]folder" root (the
// current folder by default), "/D1[=]date" and "/D2[=]date" range of
// modification days (dd/mm/yyyy; a bad date raises EConvertError).
std::unique_ptr<TStringList> SearchFiles(std::string_view Spec);
// Text file into / out of a list (CR LF after each line); false on any error.
bool LoadHvFile(std::string_view FileName, TStrings& List);
bool SaveHvFile(std::string_view FileName, const TStrings& List);
// Linux replaces a file in use at once (programs keep the old one open):
// Source is moved over Target now, or deleted when Target is empty.
bool BootReplaceFile(std::string_view Target, std::string_view Source);

// True when a named mutex of the comma-separated list exists.
bool CheckForMutexes(std::string_view Names);
// Creates the named mutex, held until the process ends; true only when it
// did not exist before.
bool CreateMutex(std::string_view Name);
// Single-instance guard: false, with the message "L'application %s est
// déjà en cours d'utilisation !" (unless Silent) and the application asked
// to terminate, when the mutex Name exists already.
bool MonoInstance(std::string_view Name, bool Silent);
// The text value at "ROOT\key path"; Default only when the key is missing.
std::string RegReadDef(std::string_view KeyPath, std::string_view ValueName, std::string_view Default);
// Short texts shared by the processes of the user.
void WriteMemFile(std::string_view Name, std::string_view Text);
std::string ReadMemFile(std::string_view Name);
void ReleaseMemFile();
// Start-up entries: an XDG autostart entry running Command through the
// shell at the next session starts (Once: at the next only).
bool RunOnStartup(std::string_view Name, std::string_view Command, bool Once);
bool AutoRun(std::string_view Name, std::string_view Command);
// Opens FileName with the desktop's handler (verb "open" or empty, no
// parameters), prints it (verb "print"), or runs it as a program with the
// "~"-separated parameters as its arguments. No shell; not waited for.
void Run(std::string_view FileName, std::string_view Parameters, std::string_view Verb, int ShowMode);
// Token privileges do not exist here: true, nothing done.
bool SetPrivilege(std::string_view Name, bool Enable);
// Through systemd's login manager; true when it accepted the request.
bool WinLogOff();
bool WinShutDown();
bool WinReboot();
// "name,driver,port" of the default printer (CUPS); empty when none.
std::string GetDefaultPrinter();
bool SetDefaultPrinter(std::string_view Name, bool IsDeviceEntry);

enum TWindowOS {
  Windows_XX, Windows_95, Windows_95_OSR2, Windows_98, Windows_98_SE, Windows_ME,
  Windows_NT, Windows_2000, Windows_XP, Windows_Server_2003
};
TWindowOS WindowOS();  // Windows_XX here
bool IsWin95Family();
// True when a default route leaves the computer.
bool NetConnected();
std::string CreateGUID();  // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"
int GetCPUSpeed();         // MHz of the time-stamp counter, measured over 500 ms
uint64_t GetCpuClockCycleCount();
// Parameter hand-over of a library: saves PAR_GLOBAL, applies the
// ";"-separated Name=Value items, answers the handle (1, 2 ...);
// DLLfinalize restores that snapshot. A bad handle raises EArgumentException.
int DLLinitialize(std::string_view Parameters);
void DLLfinalize(int Handle);

TDateTime GetSystemTime();  // UTC
TDateTime GetLocalTime();
// Need the right to set the clock; false without it.
bool SetSystemTime(TDateTime Value);
bool SetLocalTime(TDateTime Value);


// ---- encodings ----------------------------------------------------------------
#include "platform/rtl/Classes.h"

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
// Two upper-case digits per byte of the whole stream; position left at 0.
std::string StreamToString(TMemoryStream& Stream);
// Fills Stream with the bytes of the digit pairs of S (an odd last digit is
// ignored), position 0. A pair that is not hexadecimal raises EConvertError
// and leaves the stream as it was.
void StringToStream(std::string_view S, TMemoryStream& Stream);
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
// The graphic's stream in the picture text form, and back into Graphic.
std::string ImgToText(const TGraphic& Graphic);
void TextToImg(std::string_view Text, TGraphic& Graphic);
// The graphic in the binary picture form (with its class name), and back;
// TextToImage does nothing for empty text.
std::string ImageToText(const TGraphic& Graphic);
void TextToImage(std::string_view Text, TGraphic& Graphic);
// Font styles as bits: 1 bold, 2 italic, 4 underline, 8 strike-out.
TFontStyles IntToFontStyles(int Value);
int FontStylesToInt(TFontStyles Styles);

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
#include <functional>

#include "platform/rtl/Format.h"
#include "platform/rtl/Variants.h"

class TComponent;
class TGraphic;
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

// Parts of the last statement split by SqlScan.
extern std::string ScanSelect, ScanFrom, ScanJoin, ScanWhere, ScanGroup, ScanOrder, ScanLimit;
// Splits a SELECT statement at its top-level " LIMIT ", " ORDER BY ",
// " GROUP BY ", " WHERE ", first LEFT/RIGHT/INNER JOIN (kept in ScanJoin),
// " FROM " and "SELECT ", cut from the end; keywords inside parentheses,
// quotes and comments are not seen, any blank run counts as a space.
void SqlScan(const std::string& Sql);
// Text for a MySQL double-quoted literal: trailing blanks go, "\" and '"'
// doubled. Not for SQL Server: values enter SQL through SqlLiteral
// (KwSqlText.h).
std::string SqlCheck(const std::string& Text);

// Half away from zero; 9 decimals or more: unchanged; negative decimals
// round to tens, hundreds ...
double RoundNum(double Value, int Decimals);
double NRound(double Value, int Decimals);  // whole part of (Value * 10^d + 0.5)
double LRound(double Value, int Decimals);  // truncated towards zero
double HRound(double Value, int Decimals);  // raised unless the excess is below 1e-10
// 2^N (bit N set), N from 0 to 63; EArgumentOutOfRangeException otherwise.
int64_t Power2(int N);
// Unassigned, null, zero, False, empty text, and every other kind.
bool IsEmpty(const Variant& Value);
// Kept for callers; they do nothing.
void PushCursor(int Cursor);
void PopCursor();

// The colour and picture-matrix dialogs (see KwDlgColor, KwDlgVignet).
bool SelectColor(uint32_t& Color);
bool SelectFromMatrice(const TGraphic* Graphic, int& Column, int& Row);
// Names Component Prefix1, Prefix2 ...: the first name Owner does not hold
// and the component accepts.
void GetNewName(TComponent* Component, TComponent* Owner, const std::string& Prefix);
// True: remembers the tick count; False: Msg "Temp: %d ms" with the time since.
void Chrono(bool Start);
// Numbers in words: the default converter of KwNumConv and its number
// format (defined there).
class TNumConvert;
TNumConvert* NumConverter();
std::string FormateNombre(std::string_view Format, double Value);


// ---- idle work and process launching ----------------------------------------
#include <vector>

#include "platform/rtl/Threads.h"

// Runs IdleProc on the main thread, round after round, while at least one
// object holds a reference; sleeps while none does. Users add under
// Lock and then start the thread when it is still suspended:
//   Lock(); AddRef(this); if (Suspended()) Resume(); Unlock();
// and withdraw with Lock(); ReleaseRef(this); Unlock(). A reference added
// while the thread goes to sleep still wakes it (it sleeps on a condition
// under the same lock). A derived class stops the thread in its own
// destructor (Terminate(); WaitFor();) before its members go.
class TIdleThread : public TThread {
public:
  TIdleThread();
  ~TIdleThread() override;
  void Lock();
  void Unlock();
  void AddRef(TObject* Obj);
  // Removes the first occurrence of Obj; true when no reference is left.
  bool ReleaseRef(TObject* Obj);
  int RefCount();

protected:
  void Execute() override;
  void TerminatedSet() override;
  // The idle work; runs on the main thread.
  virtual void IdleProc() = 0;

private:
  struct Impl;
  std::unique_ptr<Impl> FImpl;
};

enum TWaitFlag { wfNone, wfIdle, wfTerminated };
// Process identifier of the last child StartProcess started.
extern int StartProcessID;

// Starts CommandLine (the program, then its arguments; no shell) in
// Directory (the caller's when empty). With OutputFile, the child's
// standard output goes to that file: created anew, or appended to when
// AppendToLogFile is set (which is then cleared). wfTerminated waits for
// the child's end; wfIdle and wfNone do not wait (a child has no
// input-idle state here). The child's process id, 0 when it could not be
// started. Hidden is kept for callers.
int StartProcess(const std::vector<std::string>& CommandLine, const std::string& Directory,
                 const std::string& OutputFile, bool Hidden, TWaitFlag Wait);
// Asks a process to end (SIGTERM) and waits for its end. False with errno
// ESRCH when the process has already ended. ExitCode and ThreadId are kept
// for callers: the process chooses its own exit code.
bool CloseProcess(int Process, int ExitCode, TThreadID ThreadId);

// ---- screen, help, panel dialogs and form lookup -----------------------------
#include <vector>

#include "platform/gui/Forms.h"

// Sets the screen's cursor and shows it at once (the pointer is put back
// where it is).
void ChangeCursor(TCursor Cursor);
// The program that opens help files (the desktop's viewer), as an argument
// vector; the file is added as its last argument.
extern std::vector<std::string> HelpViewer;
// Opens a help file with HelpViewer, no shell between. A relative name is
// looked up in the current folder, then in the program's folder. The viewer
// opens the file at its start: Context is kept for callers. Raises
// EFOpenError when the file does not exist; nothing for an empty name.
void HH(const std::string& HelpFile, int Context);
// A plain centred form without owner holding Panel (moved to its top-left
// corner, filling the client area, shown). The form's tag keeps the panel,
// the panel's tag its former parent; the caller shows the form modally.
TForm* CreateDlg(const std::string& Caption, TWinControl* Panel, TFormBorderStyle BorderStyle,
                 TBorderIcons BorderIcons);
// Hides the panel, gives it back to its former parent and frees the form.
void FreeDlg(TForm* Form);
// The first open form of that name (case ignored), in the screen's order.
TForm* FindForm(const std::string& FormName);
// The component of that name on that form; nullptr when either is missing.
TComponent* FindFormComponent(const std::string& FormName, const std::string& ComponentName);
