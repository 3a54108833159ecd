// The stock effects of an OF asked for as preparation lists: a list header
// naming the movement code, the line booked and the quantities, whose lines
// the stock area builds and which it then validates at once or shows to
// the operator in the list entry screen; the hook of the operation
// movements, the quantity an OF has produced and the quantity of a
// component it should have consumed so far.
#pragma once

#include <cstdint>
#include <functional>

// What a request does with its list once the header is saved: build its
// lines (true: the operator completes the list), validate it, or show it
// in the list entry screen. Filled with the stock area's routines and the
// screen; a test puts recording doubles in for a scope.
struct TOFListSteps {
  std::function<bool(int64_t ListId)> Build;
  std::function<void(int64_t ListId)> Validate;
  std::function<void(int64_t ListId)> ShowEntry;
};
TOFListSteps& OFListSteps();

// Writes the list header of the request (code MovementCode asked by
// FromCode, booked on Line of OF, Quantity and Rejects), builds it and
// validates it or has the operator complete it; a consumption not asked
// from the OF line itself is followed by the same request for the OF's
// negative components (LIT_LIENNEG). Each list is done before the next is
// written.
void PostOFLineMovement(int64_t OfId, int64_t Line, int64_t MovementCode, int64_t FromCode, double Quantity,
                        double Rejects);
// The missing components of OF consumed on its launch line LaunchLine.
void ConsumeOFComponents(int64_t OfId, int64_t LaunchLine);
// The movements of an operation's progress; nothing is moved for an
// operation at present.
void PostOperationMovements(int64_t Operation, int64_t LaunchLine, int64_t MovementCode, int64_t Location,
                            int64_t Line2, double Quantity);
// What OF has produced: CDL_QTLIV of the OF line (of its co-products too
// when OF_QTCOP is "N"), plus the rejects when OF_QTREB is "O". 0 for 0.
double GetOFProducedQty(int64_t OfId);
// The quantity of requirement line Line the OF should have consumed by its
// consumption method (at launch, by production, at the operation; 0 for a
// serving list or another), rounded to the line's decimals (4 when
// it has none, 0) by its article's rounding mode; 0 for a missing or closed line
// and for an OF of quantity 0.
double CalcComponentConsumption(int64_t Line);
