// The rules of the production histogram that need no chart: the period
// check, the windows tiled two by three over the main window, and the
// OF information's yield ("TRS") and remaining hours.
#pragma once

#include <string>

// The refusal of a period (dates as date-times, 0 when empty; times as
// "hh:nn:ss"): "Date "DU" incorrecte", "Date "AU" incorrecte", "Heure de
// début incorrecte (hh:nn:ss)", "Heure de fin incorrecte (hh:nn:ss)" or
// "Date "AU" inférieure à date "DU""; empty when the period holds.
std::string CheckHistogramPeriod(double DateFrom, double DateTo, const std::string& TimeFrom,
                                 const std::string& TimeTo);

// Window Index (from 0) of the chooser's windows over a main window of
// MainWidth × MainHeight: two columns by three rows, the seventh over the
// first.
struct THistogramTile {
  int Left = 0, Top = 0, Width = 0, Height = 0;
};
THistogramTile HistogramTile(int Index, int MainWidth, int MainHeight);

// "TRS": (Entered − Rejected) / Entered to 3 decimals, empty without entry.
std::string OFYieldText(double Entered, double Rejected);
// "Tps restant HC": ceiling((OF quantity − Entered + Rejected) × planned
// hours / OF quantity), empty for an OF of quantity 0.
std::string RemainingHoursText(double OfQuantity, double Entered, double Rejected, double PlannedHours);
