// The histogram's rules (MvHistogram.h).
#include "MVProd/manufacturing/MvHistogram.h"

#include <cmath>

#include "platform/rtl/Format.h"

namespace {

// "hh:nn:ss" with hours below 24 and minutes and seconds below 60.
bool IsClockTime(const std::string& T) {
  if (T.size() != 8 || T[2] != ':' || T[5] != ':') return false;
  for (int i : {0, 1, 3, 4, 6, 7})
    if (T[i] < '0' || T[i] > '9') return false;
  auto two = [&T](int At) { return (T[At] - '0') * 10 + (T[At + 1] - '0'); };
  return two(0) < 24 && two(3) < 60 && two(6) < 60;
}

}  // namespace

std::string CheckHistogramPeriod(double DateFrom, double DateTo, const std::string& TimeFrom,
                                 const std::string& TimeTo) {
  if (DateFrom == 0) return "Date \"DU\" incorrecte";
  if (DateTo == 0) return "Date \"AU\" incorrecte";
  // The times reach the bucket queries: they must read as clock times.
  if (!IsClockTime(TimeFrom)) return "Heure de début incorrecte (hh:nn:ss)";
  if (!IsClockTime(TimeTo)) return "Heure de fin incorrecte (hh:nn:ss)";
  const double from = std::floor(DateFrom), to = std::floor(DateTo);
  if (from > to || (from == to && TimeFrom > TimeTo)) return "Date \"AU\" inférieure à date \"DU\"";
  return "";
}

THistogramTile HistogramTile(int Index, int MainWidth, int MainHeight) {
  const int w = (MainWidth * 95 / 100) / 2, h = (MainHeight * 83 / 100) / 3;
  // Rows 0, 1, 2 in pairs, back to 0 at every sixth window.
  const int row = (Index % 6) / 2;
  return {(Index % 2) * w, row * h, w, h};
}

std::string OFYieldText(double Entered, double Rejected) {
  if (Entered == 0) return "";
  const double yield = std::round((Entered - Rejected) / Entered * 1000) / 1000;
  return FloatToStr(yield);
}

std::string RemainingHoursText(double OfQuantity, double Entered, double Rejected, double PlannedHours) {
  if (OfQuantity == 0) return "";
  return FloatToStr(std::ceil((OfQuantity - Entered + Rejected) * PlannedHours / OfQuantity));
}
