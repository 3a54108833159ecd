// The sequencing of one OF's operations in a load run: the operations that
// still have work to do, read with their time lines in one statement, are
// chained through their links (start or end of this operation on start or
// end of its predecessor) and placed one after the other, forward from the
// OF's anchor or backward from it, on the calendar (time posts) or on the
// cycles (cycle posts). A chain that leads before the anchor (forward) or
// after it (backward) is reordered from that operation and placed again.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "MVProd/planning/MvTimeLines.h"
#include "TavVcl/foundation/KwSqlText.h"

// Link values (ENUtypcontrai).
enum : int64_t { kLinkDD = 1, kLinkDF = 2, kLinkFD = 4, kLinkFF = 8, kLinkMA = 16 };

// One operation of the OF as the sequencing places it.
struct PlanOperation {
  TDateTime Start = 0, End = 0;
  int FirstRow = 0;           // its first row in the OF's rows
  int32_t Number = 0;         // OFL_OPER
  int Posts = 1;              // OFL_NBPST, at least 1
  int32_t RoutingLine = 0;    // GAL_ID
  int32_t PredRoutingLine = 0;
  int32_t Post = 0;           // OFL_PST_ID
  int64_t Link = kLinkDD;
  double Offset = 0;          // hours
  std::vector<PlacedPeriod> Periods;
  bool Pending = false;
  std::string Kind;           // "PRO" or "EXT"
  int32_t Operation = 0;      // OFL_ID
  int CandidatePosts = 0;     // distinct time-line posts
  int32_t PredOperation = 0;  // OFL_OFL_ID when it names an operation read
  int32_t Operator = 0;       // OFL_COL_ID
  int64_t LoadType = 0;       // PST_TYPCHG of the first time line's post
  int32_t TimeLine = 0;       // OFS_ID of the first row
};

// One row of the OF's read: an operation with one of its time lines.
struct TOperationRow {
  int32_t Ofl = 0;
  double QtRec = 0, QtReb = 0, QtCom = 0, TpPrev = 0;
  int32_t Post = 0;
  int NbPosts = 0;
  int64_t Type = 0;  // OFL_TYPE
  double Transit = 0;
  int32_t Number = 0;
  int32_t Ofs = 0, OfsRank = 0;
  double OfsTime = 0, OfsCycleQty = 0;
  int32_t OfsPost = 0;
  int64_t OfsKind = 0;
  int32_t Gal = 0, GalPred = 0;
  int64_t GalLink = 0;
  double GalOffset = 0;
  int32_t PostGroup = 0;  // PST_HGR_ID of the operation's post
  std::string PostCode;
  int64_t PostGrouping = 0;
  int32_t PostFamily = 0;
  int32_t LinePostGroup = 0;  // of the time line's post
  std::string LinePostCode;
  int64_t LinePostGrouping = 0;
  int32_t LinePostFamily = 0;
  int64_t LinePostResource = 0;
  double OfDelivered = 0, OfRejected = 0;  // CDL_QTLIV, CDL_QTREB
  bool Alternative = false;
  double Passed = 0;  // OFL_TPPASS
  int64_t Link = 0;   // OFL_CONTRAINTE
  double Offset = 0;  // OFL_DECALAGE
  int32_t PredOperation = 0;  // OFL_OFL_ID
  int32_t Operator = 0;
  int32_t OperatorGroup = 0;  // COL_HGR_ID
  int64_t LinePostLoadType = 0;
  TFixedDates Fixed;
  // For a cycle operation: its tool article and tools per cycle, its
  // coefficient, its post's load type and cycle time, the tools owned and
  // the OF's ordered quantity.
  int64_t Tool = 0, PerCycle = 0;
  double Coef = 0;
  int64_t OpLoadType = 0;
  double OpCycleHours = 0, ToolStock = 0, OfOrdered = 0;
};

// The inverse of a link, seen from the predecessor: DF and FD swap.
int64_t InverseLink(int64_t Link);

// The remaining-work statement of OF OfId: its operations not yet done by
// MODE_CALCPLANCHARGE ("TPS": planned time not spent; otherwise quantity
// not received), from operation number FromOper on when above 0.
TSqlText OFOperationsSql(int32_t OfId, int32_t FromOper);
// The rows of that statement for each of OfIds (none: an empty list), read
// in one statement.
std::map<int32_t, std::vector<TOperationRow>> LoadOperationsOfOFs(const std::vector<int32_t>& OfIds,
                                                                   int32_t FromOper);

// One OF's operations and their placement, on Run's working values.
class TOFSequence {
 public:
  explicit TOFSequence(TPlanRun& Run) : FRun(Run) {}
  ~TOFSequence() {
    if (FRun.Fixed == &FFixed) FRun.Fixed = nullptr;
  }
  TOFSequence(const TOFSequence&) = delete;
  TOFSequence& operator=(const TOFSequence&) = delete;

  // Reads the operations of OfId (LoadOFOperations) and fills the list.
  void Load(int32_t OfId, int32_t FromOper = 0);
  // Fills the list from rows given in the read's order.
  void Load(std::vector<TOperationRow> Rows);

  // The working-copy entry that entry I follows, or -1.
  int FindPredecessor(int I) const;
  // Makes entry I of the working copy current; its link, and in Pred the
  // entry it is anchored on. False on an OF error.
  bool PrepareOperation(bool Backward, int I, int64_t& Link, int& Pred);
  // Place every operation from Anchor (two passes at most). False on an OF
  // error.
  bool PlanForward() { return Place(false); }
  bool PlanBackward() { return Place(true); }
  // Rebuild the working copy's order.
  void ReverseForBackward();
  bool ReorderFromEarliest(bool Backward);
  // Gives back the cycles and tools the working copy's cycle operations
  // took, before they are placed again.
  void GiveBackCycles();

  TDateTime Anchor = 0;  // the OF's anchor date
  std::vector<TOperationRow> Rows;
  std::vector<PlanOperation> Operations;  // as read
  std::vector<PlanOperation> Work;        // where placement happens
  // Current operation values.
  double Done = 0, Ordered = 0, Remaining = 0;

 private:
  bool Place(bool Backward);
  bool Pass(bool Backward);
  void PlaceOne(bool Backward, int I);
  TPlanRun& FRun;
  std::map<int64_t, TFixedDates> FFixed;
};
