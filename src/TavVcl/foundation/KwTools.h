// General tools of the runtime: parameter stores, text and number helpers,
// dates, files, encodings, translation and SQL text helpers.
// The unit is shared by several topics; each keeps to its own section.
#pragma once

#include <string>

// ---- unit start ----------------------------------------------------------

// ---- parameter stores and process records ----------------------------------

// ---- text and number helpers ----------------------------------------------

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
TDateTime GetSystemTime();  // UTC
TDateTime GetLocalTime();
// Need the right to set the clock; false without it.
bool SetSystemTime(TDateTime Value);
bool SetLocalTime(TDateTime Value);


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


// ---- translation, choice, message and SQL text helpers --------------------
#include <functional>

#include "platform/rtl/Format.h"
#include "platform/rtl/Variants.h"

class TComponent;
class TGraphic;
class TObject;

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


// ---- idle work and process launching ----------------------------------------
