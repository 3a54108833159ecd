// The master production schedule's text import: a file of article code,
// period and quantity per line replaces the lines of one schedule. Every
// line is checked first (unknown article, malformed period) and every
// fault reported with its line number; the schedule is changed only when
// no line failed, in one transaction. The period texts turn into need
// dates by the company's settings of the schedule days.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/rtl/DateUtils.h"

// The days of CBN_PERPDP ("S=1,M=15" when empty): S the day of the week
// of weekly periods (1 Monday to 7 Sunday; anything else 1), M the day of
// the month of monthly periods (1 when missing).
struct TPdpDays {
  int WeekDay = 1;
  int MonthDay = 15;
};
TPdpDays PdpDays(const std::string& Setting);
// "J"+YYYYMMDD that day; "S"+YYWW day WeekDay of ISO week WW of 20YY;
// "M"+YYMM day MonthDay of that month, the month's last day when MonthDay
// is 30 or more (28 or more in February), a Saturday moved to the Friday.
// 0 for anything else.
TDateTime PdpPeriodToDate(const std::string& Period, const TPdpDays& Days);

// Imports File (fields cut at Separator) into schedule CdtId; each report
// line goes to Log, "Lig n : " before the lines of file line n. False when
// nothing was imported.
bool ImportPdp(int64_t CdtId, const std::string& File, char Separator, const TPdpDays& Days,
               const std::function<void(const std::string& Line)>& Log);
