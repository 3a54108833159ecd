// Shop-floor progress entries (TBLsaisieof, prefix OFA_): the entry row
// built from raw booking values, what an entry adds to its operation, its
// OF and its launch line, and the checks and defaults that the
// progress-entry screen, the booking transfers and the "QRT OFS" task
// apply around an entry. An entry moves no stock by itself.
#pragma once

#include <cstdint>
#include <string>

class TKwCustomQuery;

struct TShopFloorEntry {
  int64_t TimeType = 0, Operator = 0, Operation = 0, LaunchLine = 0, Post = 0;
  double Start = 0, End = 0;  // date-times; 0 when not known
  double Hours = 0;           // 0: taken from Start and End
  double Quantity = 0, Rejects = 0;
  bool Setting = false;
  int64_t Sequence = 0;
  std::string Finished, Note;  // Finished "X" marks the operation finished; "|" in Note breaks lines
  bool NonQuality = false;
  double UnitWeight = 0, TotalWeight = 0;
};

// Inserts the entry, applies it to its operation (when it has one) and
// returns its OFA_ID; the row and its changes are one transaction, so a
// post that fails leaves the operation, the OF and the launch as they
// were. Without a launch line the OF's first open launch is taken.
int64_t SaveShopFloorEntry(const TShopFloorEntry& Entry);

// Adds the amounts (negative to take an entry back) to the operation and
// its OF: good quantity, rejects, hours and real cost (Rate × Hours), the
// finished flag overwritten, the quantity waiting at the post lowered (not
// below 0), the later operations' planned quantity lowered by the rejects,
// and the rejects on the launch and OF lines (CDL_QTTMP under OF_QTREB
// "O", else CDL_QTREB). Under OFL_AJUOF an entry on the first operation
// re-dimensions the OF to the total good quantity entered on it. A missing
// operation changes nothing.
void ApplyEntryToOFOperation(int64_t Operation, int64_t LaunchLine, const std::string& Finished, double Hours,
                             double Quantity, double Rejects, double Rate);

// "O" when the operation's rank is 1, else empty.
std::string FirstOperationFlag(int64_t Operation);

// Empty when the entry is accepted, else "Qté saisie supérieure au
// lancement (%g)" or "Qté saisie supérieure au reste à produire (%g)".
// Change is the change of the entry's good quantity, Quantity its new
// value, Entry its id (0 for a new one).
std::string CheckEntryQty(int64_t Operation, int64_t LaunchLine, int64_t Entry, double Change, double Quantity);

// Empty when entries are allowed on the OF, else "OF soldé" or "OF non
// lancé".
std::string CheckOFOpenForEntry(int64_t OfId);

// The quantity proposed for a new entry on the OF's operation of rank
// Rank, by OFA_INITQTE ("OP", "OF"; 0 otherwise).
double DefaultEntryQty(int64_t OfId, int64_t Rank);

// Empty, or "Type de temps obligatoire" / "Quantité obligatoire pour ce
// type de temps" for the current row of Row: a progress entry for Prefix
// "OFA" (OFA_SCM_ID, OFA_QTCOM), a shop-floor booking otherwise (ZAT_SCM_ID,
// ZAT_QPRO).
std::string CheckTimeTypeQty(const std::string& Prefix, TKwCustomQuery& Row);

// The "QRT OFS" task is registered with the dispatcher by this unit: the
// entry of its items, refused on the task row (ERREUR and the text) when
// the OF is closed or not launched or the quantity is refused, as the
// screens refuse them.
