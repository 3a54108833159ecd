// The manufacturing-order model every OF routine reads: an OF is the line
// of TBLligcomde of movement code SOF_TET that points to itself
// (CDL_CDL_IDOF), its co-products, requirements, tools, subcontracting
// components and launches further lines told apart by their movement code
// (ids in PAR_I under the code's name). Here are the line kinds, the
// company switches of the OF life cycle with their defaults, and the
// routines on the OF state and on the launch and lot of a line.
#pragma once

#include <cstdint>
#include <string>

#include "TavVcl/foundation/KwSqlText.h"

// ---- line kinds: the movement code of each kind of OF line, from PAR_I
namespace ofkind {
int64_t Header();       // SOF_TET: the OF line and its co-products (CDL_TYPAPPRO CPR)
int64_t Requirement();  // SOF_RES: a component to consume
int64_t Tool();         // SOF_OUT
int64_t Subcontract();  // SOF_ACS: a component sent with a subcontracted operation
int64_t Launch();       // SOF_LCT: a launch, CDL_CDL_IDPAR = the OF
int64_t Consumption();  // SOF_CSTK: lists and movements consuming components
int64_t Receipt();      // SOF_REC: lists and movements receiving what the OF made
int64_t CostingNeed();  // CHF_RES: a requirement line of a costing
}  // namespace ofkind

// ---- the company switches of the OF life cycle (GetParamSoc with the
// default each states)
enum class TOFSwitch {
  LaunchFromEntry,     // OFA_LCTOF  N | T | Q
  ReceiptFromEntry,    // OFA_RCPOF  N | T | Q
  EntryWithoutLaunch,  // OFA_NOLCT  O
  OverReceipt,         // OF_SURREC  N
  OperationSurplus,    // OFA_SURQTE N
  EntryInitialQty,     // OFA_INITQTE N | OF | OP
  ResizeOnFirstOp,     // OFL_AJUOF  N
  FinishCountsAll,     // OFLFINI    N
  RejectsHeld,         // OF_QTREB   N
  CoproductsApart,     // OF_QTCOP   O
  LaunchNeedsStock,    // OF_LCTBLQCMP N
};
// The switch's key and default.
const char* OFSwitchKey(TOFSwitch Switch);
const char* OFSwitchDefault(TOFSwitch Switch);
// Its value for the current company.
std::string OFSwitch(TOFSwitch Switch);
// True when the value is "O".
bool OFSwitchOn(TOFSwitch Switch);

// ---- quantities derived from the lines
// The sum of CDL_QTCOM of the OF's launch lines (counter-lines included).
double OFLaunchedQty(int64_t OfId);
// CDL_QTCOM of the OF line less what is launched.
double OFRemainingToLaunch(int64_t OfId);
// The condition on TBLligcomde that keeps the launch lines still counted:
// not closed (SOL) and of a quantity above 0.
TSqlText OFCountedLaunches();
// What the counted launch lines have still to receive (CDL_QTCOM less
// CDL_QTLIV and CDL_QTREB).
double OFRemainingToReceive(int64_t OfId);
// A requirement line's quantity per unit made; 0 for an OF of quantity 0.
double OFComponentShare(double Required, double OfQty);

// ---- state
// The code of state State ("L"); its number when it has none.
std::string OFStateText(int64_t State);
// CDL_ETATOF of the OF recomputed from the OF line and its co-products: a
// closed OF (S) is left alone; something received and not everything R,
// everything received or rejected T, else L once started (L, R, T) or D.
// Quantities are compared at the OF line's decimals (CDL_ARRO; 4 when empty
// or 0).
// B, A and P are replaced.
void UpdateOFState(int64_t OfId);
// CDL_QTLIV and CDL_QTREB of the OF line set to the sums over its counted
// launch lines, then its state; a closed OF changes nothing.
void RecalcOFQuantities(int64_t OfId);
// The lowest CDL_ID of the launch lines of Line; 0 when none.
int64_t GetFirstLaunchLine(int64_t Line);
// CDL_LOT_ID of Line set to Lot when both are not 0.
void SetLineLot(int64_t Line, int64_t Lot);
