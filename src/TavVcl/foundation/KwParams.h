// Parameter stores of the runtime and the start of the general tools:
// PAR_GLOBAL with its typed views (PAR_S, PAR_I, PAR_N, PAR_D, PAR_B), the
// signed-in user's and the application's records, the global value stack,
// the process-wide settings (local date forms, the server host's settings)
// and KwToolsInitialize, which sets them up.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Variants.h"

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
// Text forms of local dates and times. Dates keep four-digit years, not
// "DD/MM/YY": a two-digit year read back goes through the century rule,
// which moves any date outside its hundred-year window to another century
// (a parameter date of 1950 written "50" would read as 2050). Two-digit
// years already written are still read with that rule.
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
