// Laying an operation's time on the calendar: the operation's time lines
// become one entry per post with the hours to place (BuildTimeLines), and
// the hours are cut into stretches over the working pairs of the post's
// calendar from the run's anchor, one stretch per day (LayTimeLines).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "MVProd/planning/MvPlanRun.h"

// One post of an operation with the hours to place there.
struct TimeLineEntry {
  int32_t Post = 0;
  int32_t CalendarGroup = 0;
  double Hours = 0;
  bool Alternative = false;  // not the operation's own post
  std::string ResourceKind;  // "MAC" or "MOD"
  int64_t Grouping = 0;
  int32_t Family = 0;
};

// One placed stretch (or, from the cycle placement, one cycle or a message).
struct PlacedPeriod {
  TDateTime Start = 0, End = 0;
  double Hours = 0;
  int32_t Post = 0;
  int32_t TimeLine = 0;  // 1-based entry number; the machine for a cycle
  std::string ResourceKind;
  int64_t Grouping = 0;
  int32_t Family = 0;
  std::string Message;
  double Quantity = 0;
};

// One time line of the operation as the sequencing reads it, with its
// operation's and post's values.
struct TTimeLineRow {
  int32_t Post = 0;          // OFS_PST_ID
  int64_t Kind = 0;          // OFS_TYPOP (ENUtypeopgam)
  double Time = 0;           // OFS_TPPREV, hours
  double CycleQty = 0;       // OFS_QTCYCLE
  int32_t PostGroup = 0;     // PST_HGR_ID of the time line's post
  int64_t PostResource = 0;  // PST_TYPRES
  int64_t PostGrouping = 0;  // PST_PSTREGR
  int32_t PostFamily = 0;    // PST_FIC_ID
  bool Alternative = false;
};
struct TOperationTimes {
  bool External = false;     // OFL_TYPE "E": its transit time is its production
  double Transit = 0;        // OFL_TPTRAN
  double Passed = 0;         // OFL_TPPASS
  double Offset = 0;         // OFL_DECALAGE (with a predecessor) or GAL_DECALAGE
  int NbPosts = 1;           // OFL_NBPST
  double Done = 0, Ordered = 0, Remaining = 0;
  int32_t OperatorGroup = 0;  // the operator's COL_HGR_ID when "Y2" is on
  bool TimeMode = false;     // MODE_CALCPLANCHARGE "TPS"
};

// The entries of an operation's rows, grouped by consecutive post; each
// group closed moves Run's anchor by the transfer time and the offset.
std::vector<TimeLineEntry> BuildTimeLines(TPlanRun& Run, const TOperationTimes& Op,
                                          const std::vector<TTimeLineRow>& Rows);

// The stretches of Entries laid from Run's anchor (Start, or End when
// Backward); sets Run's Start and End from the operation's own post.
// Failures go to Run's error report.
std::vector<PlacedPeriod> LayTimeLines(TPlanRun& Run, const std::vector<TimeLineEntry>& Entries,
                                       double Remaining = 0);
