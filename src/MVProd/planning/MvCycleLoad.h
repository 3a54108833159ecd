// Finite-capacity placement on cycle posts: an operation's remaining
// quantity takes the free capacity of its post's cycles (TBLchgpst), earliest
// first from a date or latest first before it, within the machines it may
// use and the tools of its tool article that no overlapping cycle ties up
// (TBLchgout); and the OF screen's answer built on it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "MVProd/planning/MvTimeLines.h"

// The cycles taken by operation OflId ("PlusTard": backward from Date, else
// forward), their capacity consumed and their tools recorded; or one period
// carrying a message. A quantity left when the free cycles run out goes to
// Run's error report (the cycles taken stay) when Run is given.
std::vector<PlacedPeriod> CycleLoad(int32_t OflId, const std::string& Mode, TDateTime Date,
                                    TPlanRun* Run = nullptr);

// The values of operation OflId that the placement reads, when its caller
// read them already (an operation with a time line on its own post and a
// coefficient).
struct TCycleOperation {
  int32_t Post = 0;        // OFL_PST_ID
  double Remaining = 0;    // by the operation's reception or else the OF's
  int64_t Tool = 0;        // OFL_ART_IDOT
  int64_t PerCycle = 0;    // OFL_NBOUT
  int64_t Machines = 0;    // OFL_NBPST
  int64_t LoadType = 0;    // PST_TYPCHG of the post
  double Owned = 0;        // ART_QTSTOCK of the tool article
  int64_t Grouping = 0;    // PST_PSTREGR
  int32_t Family = 0;      // PST_FIC_ID
  int32_t Number = 0;      // OFL_OPER
  double CycleHours = 0;   // PST_TPSCYCLEHC
};
std::vector<PlacedPeriod> CycleLoad(const TCycleOperation& Op, int32_t OflId, const std::string& Mode,
                                    TDateTime Date, TPlanRun* Run);

// "RET=OK|DATDEB=dd/mm/yy hh:nn|DATFIN=..." from CycleLoad's first and last
// cycles, "RET=NO|MESS=<message>", or Answer as it was when nothing is
// placed. Runs under the load calculation's server lock: a refused lock
// answers "RET=NO|MESS=" with its holder.
void CalcOFPlannedDates(int32_t OflId, const std::string& Mode, std::string& Answer, TDateTime Date);

// The name of the server lock that the load calculations and the
// finite-capacity calculation take (one capacity picture).
inline constexpr const char* kPlanLockName = "PLANCHARGE";

// kPlanLockName for a scope. The server grants a lock again to the session
// that holds it and frees it at its first release: only the outermost
// scope of the process asks for it and releases it, so that a calculation
// run inside a load run keeps the run's lock. Held is false when another
// session holds it, named in Holder.
class TPlanLock {
 public:
  TPlanLock();
  ~TPlanLock();
  TPlanLock(const TPlanLock&) = delete;
  TPlanLock& operator=(const TPlanLock&) = delete;
  bool Held() const { return FHeld; }
  const std::string& Holder() const { return FHolder; }

 private:
  bool FHeld = false;
  std::string FHolder;
};
