// What the production histogram draws for one work centre over a period
// cut into steps: the quantity produced per step against the planned
// cadence, the raw counts per step, the time per time type, the per-OF
// recap and the details of the OF running in a step; and the work centres
// a chooser's selection of poles and work centres opens.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/DateUtils.h"

// The steps, in the step box's order ("Minute" … "Mois"); any other index
// is the month.
extern const char* const kHistogramStepNames[6];
// The step's length in hours (minute 1/60 … month 730).
double HistogramStepHours(int Step);
// The start of the next step after a step starting at Start.
TDateTime HistogramStepEnd(TDateTime Start, int Step);

struct THistogramPeriod {
  int64_t Post = 0;
  TDateTime From = 0, To = 0;  // both included
  int Step = 5;
};

// One step: its start, the value and (quantities only) the planned one.
struct THistogramBar {
  TDateTime At = 0;
  double Value = 0, Planned = 0;
};
// Per step: the pieces produced (counts × pieces per cycle) and the
// planned quantity (the largest cycle quantity × rate of the operations'
// time lines on the post, times the step's hours).
std::vector<THistogramBar> HistogramQuantities(const THistogramPeriod& P);
// Per step: the raw cycle counts.
std::vector<THistogramBar> HistogramCounts(const THistogramPeriod& P);

// Hours per time type (its movement code's label): the progress entries'
// codes first, then the codes found only in bookings; a running booking
// counts the hours from its start to Now.
struct THistogramTime {
  std::string Label;
  double Hours = 0;
};
std::vector<THistogramTime> HistogramTimes(const THistogramPeriod& P, TDateTime Now);

// The recap, one row per OF produced on the post in the period. Ppi: the
// OF's quantity and what its last operation produced, instead of the
// post's operations.
struct THistogramRecapRow {
  std::string Of;
  double Planned = 0, Produced = 0, Struck = 0, Rejected = 0;
};
std::vector<THistogramRecapRow> HistogramRecap(const THistogramPeriod& P, bool Ppi, std::string* Sql = nullptr);

// The OF information grid's captions, in order.
const std::vector<std::string>& HistogramInfoCaptions();
// The OF and operation counted on the post in the step starting at At,
// as (caption, value) for the grid; empty when none was counted.
std::vector<std::pair<std::string, std::string>> HistogramOFInfo(const THistogramPeriod& P, TDateTime At);

// A chooser's selected node: a pole (Post 0) or a work centre of a pole
// (Pole 0: the "Sans pôle" node or its work centres).
struct THistogramNode {
  int64_t Pole = 0, Post = 0;
};
// The work centres to open, each once: a pole brings all of its own.
std::vector<int64_t> HistogramChosenPosts(const std::vector<THistogramNode>& Selected);
