// The posts' cadence counts: the count files a post drops in the import
// folder (PST_REPCAD; one file per post and period, tab-separated time and
// number of cycles) read into TBLcadence, each count attached to the OF
// operation running on the post at that moment; unassigned counts given to
// an operation afterwards.
#pragma once

#include <cstdint>
#include <string>

#include "platform/rtl/DateUtils.h"

// Imports every count file of the folder; the error text, empty on
// success. A file of an unknown post stays in place; each imported file's
// rows are written in one transaction before the file moves to
// "Archive/<name>.old". A time stamp that cannot be read raises and leaves
// its file (and nothing of it) in place.
std::string ImportCadenceFiles();
// The operation running on post PstId at Moment: a production entry of that
// day whose span encloses its hour and minute, else a production booking
// started at or before it and ended at or after it or not ended yet; 0
// when none.
int64_t FindOperationOnPostAt(int64_t PstId, TDateTime Moment);
// Every unassigned count of post PstId stamped between From and To (both
// included) given to operation OflId, its OF and its pieces per cycle.
void AssignCadenceToOperation(int64_t PstId, int64_t OflId, TDateTime From, TDateTime To);
// The operations of OFs neither closed nor terminated that Condition keeps
// (constant text of the work-centre screen; empty: all) moved with their
// time lines on their current post to post NewPost; for a post loaded in
// cycles (CYC) each line's initial time becomes its cycle time over its
// capacity per cycle, and its time is worked out again; then the
// operation's times and cost.
void UpdateCycleTimes(const std::string& Condition, int64_t NewPost);
// "dd/mm/yyyy hh:nn[:ss]" read as a moment; false when it is none.
bool ReadDayMonthYearStamp(const std::string& Text, TDateTime& Moment);
