// Transfer documents of components between the own site and suppliers
// (sub-contractors): order headers of kind TST whose lines are moved by a
// preparation list of STA_TSTK. The line kind by origin and destination,
// the refusals of a header, a side's supplier and depot, and of a line,
// and the transfer itself: its list built from the outstanding lines and
// handed to the draft movement entry, then the header's delivery state.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The line kind (an id of STA_TTIE, STA_RTIE or STA_TEXT) of a transfer
// from third party Origin to third party Destination (0: the own site).
int64_t TransferLineMovement(int64_t Origin, int64_t Destination);

// The refusal of posting a header with those places, or empty.
std::string TransferHeaderRefusal(int64_t Origin, int64_t Destination, int64_t DestinationDepot);
// The refusal of a line's quantity, or empty.
std::string TransferLineRefusal(double Qty);

// The depot of third party TieId taken as one side of a transfer: it must
// be a supplier and have a depot; one depot is taken as it stands, among
// several PickDepot chooses (0: none). Depot receives it; the refusal, or
// empty.
std::string TransferPartyDepot(int64_t TieId, const std::function<int64_t()>& PickDepot, int64_t& Depot);

// The place label "origin -> destination": the site's label (GP_SITDESI)
// for the own site, else the party's first depot's label (its code when
// the label is blank).
std::string TransferPlaceLabel(int64_t Origin, int64_t Destination);

// Writes the preparation list of transfer header CdtId under movement code
// ScmId (from code ScmIdFrom), removed once processed, builds its lines
// and opens the draft movement entry on it; the list's id.
int64_t CreateTransferPrepList(int64_t CdtId, int64_t ScmId, int64_t ScmIdFrom);
// Stands for the draft movement entry of a transfer's list when set (tests).
extern std::function<void(int64_t ListId)> TransferEntryHook;

// The transfer of header CdtId: refused by the destination's restriction
// (silently, "" with Done false) or with "Pas de ligne à traiter" when no
// line is outstanding; otherwise the list is made and, once the entry is
// closed, the header's delivery state recomputed on STA_TSTK.
struct TTransferResult {
  bool Done = false;
  std::string Refusal;
  int64_t ListId = 0;
};
TTransferResult RunTransfer(int64_t CdtId);
