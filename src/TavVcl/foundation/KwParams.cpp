// The start of the general tools (the floating-point unit, the French
// names, the parameter stores and the value stack, at library load) and
// the typed views of the parameter stores.
#include "TavVcl/foundation/KwParams.h"

#include <algorithm>
#include <charconv>
#include <cfenv>
#include <cmath>
#include <mutex>

#if defined(__GLIBC__) && (defined(__x86_64__) || defined(__i386__))
#include <fpu_control.h>
#endif

#include "TavVcl/foundation/KwDates.h"
#include "TavVcl/foundation/KwList.h"
#include "TavVcl/foundation/KwNumbers.h"
#include "TavVcl/foundation/KwText.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

// ---- unit start ----------------------------------------------------------

TStringList* PAR_GLOBAL = nullptr;
constinit TKwPar_B PAR_B;
constinit TKwPar_D PAR_D;
constinit TKwPar_I PAR_I;
constinit TKwPar_N PAR_N;
constinit TKwPar_S PAR_S;
TUserInfo* USERINFO = nullptr;
TUserInfo* APPINFO = nullptr;
TStringList* RpfParams = nullptr;

namespace {

constinit std::recursive_mutex gStartLock;
bool gStarted = false;
TKwStack* gValueStack = nullptr;

TKwStack& ValueStack() {
  if (!gValueStack) KwToolsInitialize();
  return *gValueStack;
}

// Extended precision, rounding to nearest, every exception masked: a
// division by zero or an overflow gives an infinity or NaN that callers
// test, never a SIGFPE.
void SetFloatingPointUnit() {
#if defined(__GLIBC__) && (defined(__x86_64__) || defined(__i386__))
  fpu_control_t cw = _FPU_EXTENDED | _FPU_RC_NEAREST | _FPU_MASK_IM | _FPU_MASK_DM | _FPU_MASK_ZM |
                     _FPU_MASK_OM | _FPU_MASK_UM | _FPU_MASK_PM;
  _FPU_SETCW(cw);
#endif
  std::feclearexcept(FE_ALL_EXCEPT);
  std::fesetround(FE_TONEAREST);
}

void SetFrenchNames() {
  TDateFormatSettings& fs = DateFormatSettings();
  fs.ShortMonthNames = {"JAN", "FEV", "MAR", "AVR", "MAI", "JUN", "JUL", "AOU", "SEP", "OCT", "NOV", "DEC"};
  fs.LongMonthNames = {"Janvier", "Février", "Mars",      "Avril",   "Mai",      "Juin",
                       "Juillet", "Août",    "Septembre", "Octobre", "Novembre", "Décembre"};
  fs.ShortDayNames = {"Dim", "Lun", "Mar", "Mer", "Jeu", "Ven", "Sam"};
  fs.LongDayNames = {"Dimanche", "Lundi", "Mardi", "Mercredi", "Jeudi", "Vendredi", "Samedi"};
  UsShortMonthNames = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
}

void ResetExportedValues() {
  LOC_DATE_FORMAT = "DD/MM/YYYY";
  LOC_TIME_FORMAT = "HH:NN:SS:ZZZ";
  DO_NOT_LOCALIZE = false;
  AppendToLogFile = false;
  for (std::string* s : {&REREVIRU_PRJLIST, &REREVIRU_PRJPATH, &REREVIRU_INIPATH, &REREVIRU_D32PATH,
                         &REREVIRU_LIBPATH, &REREVIRU_EXEPATH, &REREVIRU_EXTPACK, &REREVIRU_INTUSES,
                         &REREVIRU_SCHPATH, &REREVIRU_FAXSDID, &REREVIRU_FAXPORT, &REREVIRU_FAXPREF,
                         &REREVIRU_FAXINTL, &REREVIRU_FAXPRNO, &REREVIRU_FAXCLAS, &REREVIRU_FAXHEAD,
                         &REREVIRU_FAXINIT, &REREVIRU_MELPRNI, &REREVIRU_MELPRNO, &REREVIRU_MELLOGU,
                         &REREVIRU_MELLOGP, &REREVIRU_MELLOGD, &REREVIRU_MELRURL, &REREVIRU_MELSURL})
    s->clear();
  REREVIRU_CNXPORT = REREVIRU_FAXTRYC = REREVIRU_FAXTRYD = REREVIRU_FAXDAYS = REREVIRU_MELDAYS = 0;
  REREVIRU_MELNEW2 = false;
}

constexpr TKwParView* kViews[] = {&PAR_B, &PAR_D, &PAR_I, &PAR_N, &PAR_S};

}  // namespace

void KwToolsInitialize() {
  std::lock_guard guard(gStartLock);
  if (gStarted) return;
  DefaultFormatSettings().DecimalSeparator = '.';
  RpfParams = new TStringList;
  SetFloatingPointUnit();
  USERINFO = new TUserInfo;
  APPINFO = new TUserInfo;
  gValueStack = new TKwStack;
  ResetExportedValues();
  PAR_GLOBAL = new TStringList;
  for (TKwParView* v : kViews) v->FList = PAR_GLOBAL;
  gStarted = true;
  PAR_B.PutItem("ModeClient", true);
  SetFrenchNames();
}

void KwToolsFinalize() {
  std::lock_guard guard(gStartLock);
  if (!gStarted) return;
  gStarted = false;
  delete USERINFO;
  delete APPINFO;
  USERINFO = APPINFO = nullptr;
  delete gValueStack;
  gValueStack = nullptr;
  for (TKwParView* v : kViews) v->FList = nullptr;
  delete PAR_GLOBAL;
  PAR_GLOBAL = nullptr;
  delete RpfParams;
  RpfParams = nullptr;
  for (auto& list : ArL) list.reset();
  PArL = 0;
  ResetExportedValues();
}

bool KwToolsStarted() {
  std::lock_guard guard(gStartLock);
  return gStarted;
}

void Push(const Variant& Value) { ValueStack().Push(Value); }

Variant Push(const Variant& Value, const Variant& Result) {
  ValueStack().Push(Value);
  return Result;
}

Variant Pop() { return ValueStack().Pop(); }

namespace {
// Started when the library is loaded; callers that run earlier start it
// themselves through KwToolsInitialize.
const bool gStartedAtLoad = (KwToolsInitialize(), true);
}  // namespace

// ---- parameter stores and process records ----------------------------------

const char* const BOOLVAL[2] = {"", "X"};
constinit std::string LOC_DATE_FORMAT;
constinit std::string LOC_TIME_FORMAT;
bool DO_NOT_LOCALIZE = false;
bool AppendToLogFile = false;
constinit std::array<std::string, 12> UsShortMonthNames;
constinit std::string REREVIRU_PRJLIST, REREVIRU_PRJPATH, REREVIRU_INIPATH, REREVIRU_D32PATH, REREVIRU_LIBPATH,
    REREVIRU_EXEPATH, REREVIRU_EXTPACK, REREVIRU_INTUSES, REREVIRU_SCHPATH, REREVIRU_FAXSDID, REREVIRU_FAXPORT,
    REREVIRU_FAXPREF, REREVIRU_FAXINTL, REREVIRU_FAXPRNO, REREVIRU_FAXCLAS, REREVIRU_FAXHEAD, REREVIRU_FAXINIT,
    REREVIRU_MELPRNI, REREVIRU_MELPRNO, REREVIRU_MELLOGU, REREVIRU_MELLOGP, REREVIRU_MELLOGD, REREVIRU_MELRURL,
    REREVIRU_MELSURL;
int REREVIRU_CNXPORT = 0, REREVIRU_FAXTRYC = 0, REREVIRU_FAXTRYD = 0, REREVIRU_FAXDAYS = 0, REREVIRU_MELDAYS = 0;
bool REREVIRU_MELNEW2 = false;

TStringList& TKwParView::List() const {
  if (FList) return *FList;
  if (!PAR_GLOBAL) KwToolsInitialize();
  return *PAR_GLOBAL;
}

std::string TKwPar_S::GetItem(std::string_view Name) const { return List().Values(Name); }
void TKwPar_S::PutItem(std::string_view Name, std::string_view Value) { List().SetValue(Name, Value); }

int64_t TKwPar_I::GetItem(std::string_view Name) const { return StrToInt64Def(List().Values(Name), 0); }
void TKwPar_I::PutItem(std::string_view Name, int64_t Value) { List().SetValue(Name, IntToStr(Value)); }

double TKwPar_N::GetItem(std::string_view Name) const { return StrToFloatEx(List().Values(Name)); }
void TKwPar_N::PutItem(std::string_view Name, double Value) { List().SetValue(Name, FloatToStrEx(Value)); }

double TKwPar_D::GetItem(std::string_view Name) const {
  return TextToDateTime(LOC_DATE_FORMAT, List().Values(Name));
}
void TKwPar_D::PutItem(std::string_view Name, double Value) {
  List().SetValue(Name, DateTimeToText(LOC_DATE_FORMAT, Value));
}

bool TKwPar_B::GetItem(std::string_view Name) const { return !Trim(List().Values(Name)).empty(); }
void TKwPar_B::PutItem(std::string_view Name, bool Value) { List().SetValue(Name, BOOLVAL[Value]); }

TUserInfo::TUserInfo() : FList(std::make_unique<TStringList>()) {}
TUserInfo::~TUserInfo() = default;
std::string TUserInfo::GetValue(std::string_view Name) const { return FList->Values(Name); }
void TUserInfo::SetValue(std::string_view Name, std::string_view Value) { FList->SetValue(Name, Value); }
