// Receiving what an OF made against its launch lines (with the components
// due at receipt), closing an OF ("solde"), reopening it and closing one
// requirement line. Receipts and consumptions are preparation lists;
// closing and reopening change states only. The silent receipt answers
// the result text of the silent launch. Each runs in one transaction.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The silent receipt of Quantity good and Rejects rejected of OF OfId on
// launch line LaunchLine (0: the open launch lines by increasing id, each
// up to its remainder, the rejects with the first). Under OFA_RCPOF "T"
// the whole remainder is received unless GivenQuantity holds.
void ReceiveOFFromEntry(int64_t OfId, int64_t LaunchLine, std::string& Result, double Quantity, double Rejects,
                        bool GivenQuantity = false);
// The value of Key in a silent launch's or receipt's answer
// ("RET=OK~MESS=…"); empty when absent.
std::string EntryAnswerValue(const std::string& Answer, const std::string& Key);
// The launch line chosen among several in the line-selection screen (0
// when none); the client's screen by default, a test's double for a scope.
std::function<int64_t(int64_t OfId)>& OFLaunchSelection();
// The interactive receipt of OF OfId on LaunchLine (0: the only launch, or
// the one the user picks); the operator completes the list. An OF that
// terminates is closed when its article's manufacturing rule says so.
void ReceiveOFFromScreen(int64_t OfId, int64_t LaunchLine);
// Closes OF OfId; Silent skips the question and returns quietly on refusal.
void SoldeOF(int64_t OfId, bool Silent);
// What closing OF would leave of its sub-contracting: one line per
// external operation that nothing came back from yet ("L'opération de
// sous-traitance 20 «Nitruration» n'a été ni envoyée ni réceptionnée.",
// or "... a été envoyée mais pas réceptionnée."), joined by "|"; empty
// when there is none. The closing asks with them, and a silent closing
// does not happen.
std::string UnreturnedSubcontracting(int64_t OfId);
// Takes closed OF OfId back to T (its lines stay closed).
void UnsoldeOF(int64_t OfId, bool Silent);
// Closes requirement line Line; what remains of it is released from the
// partner's reservation.
void SoldeRequirementLine(int64_t Line, bool Silent);
