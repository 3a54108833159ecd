// The shop-floor bookings (TBLresat) made consistent before they become
// progress: each pending booking's passed time from its start and end, its
// state and error text, the time of an operator's sequence shared among
// its bookings; the produced quantity of the bookings of posts whose
// cycles are counted; a user's selection spread over a sequence.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The column weighting each booking's share of its sequence's time (the
// company parameter OFL_REGSEQ): one of the known quantity and time
// columns, else "ZAT_QPRO".
std::string SequenceWeightColumn(const std::string& Setting);
// Checks every booking in state F, A or T and shares the sequences' times;
// Stage receives the names of the stages ("Maj statut des lignes",
// "Répartition des séquences").
void UpdateBookingStates(const std::function<void(const std::string& Stage)>& Stage = nullptr);
// ZAT_QPRO of every finished production booking on a post with PST_CPTAUTO:
// the pieces counted on its operation and post between its start and end.
void UpdateBookedQtyFromCadence();
// Sets (Select) or clears the bit UserBit of ZAT_SELUSR on every booking
// of sequence Sequence within the user's sites.
void SelectSequenceBookings(int64_t Sequence, bool Select, int64_t UserBit);

// A booking's scrap from its non-quality records: ZAT_QREB the sum of their
// quantities (0 without any), ZAT_NQ "X" when it is not 0; the sum.
double ScrapFromNonQuality(int64_t ZatId);

// Raises the co-product line of article ArtId on OF OfId by Quantity (the
// line made, with its article's defaults, on the first declaration); a
// terminated OF becomes received. False when the OF line does not exist.
bool DeclareCoProductQty(int64_t OfId, int64_t ArtId, double Quantity);
// Turns the finished bookings that Filter keeps (a condition of the
// booking screen on TBLresat; empty: all) into the OFs' progress: the
// control first, the bookings of a sequence with a finished one in the
// selection, the line checks, the launch from the first operation, the
// receipt and progress checks, one entry per booking, the receipt from the
// last operation. Each booking's entry and its deletion are one
// transaction, so a transfer stopped by a failure and run again books
// nothing twice. Answers the OFs whose receipt was refused or not made,
// "<OF> : <reason>" a line (empty when none).
std::string TransferBookings(const std::string& Filter,
                             const std::function<void(const std::string& Stage)>& Stage = nullptr);
// The quick time booking's variant (origin "RAP"): Filter alone as the
// scope, no line check, the launch and receipt groups by OF and operation
// number, the progress check whatever OFA_SURQTE, only "F" bookings turned
// into progress (without non-quality or weights) and deleted.
std::string TransferQuickBookings(const std::string& Filter,
                                  const std::function<void(const std::string& Stage)>& Stage = nullptr);
