// The rules of the draft movement entry (FRMbrouillard) that do not need
// its controls: the list it works on when its opener names a movement code,
// an order, an order line or a movement line instead of a list, the list's
// lock between workstations, the checks made before a validation (fiscal
// period, entered quantities, serial numbers, over-receipt of an OF), the
// over-delivery rule of a code, the checks of an entering temporary line
// before it is saved, and the parcels received on a line.
#pragma once

#include <cstdint>
#include <string>

#include "platform/rtl/DateUtils.h"

class TKwCustomQuery;

// ---- the list

// The list of an opener that passes ids instead of a Filter: a list of this
// user under ScmId for the same order, order line and movement line that
// still has lines, else a new one built from the order (BuildPrepListLines),
// or, with MvlId, one that re-does that movement line (one list line, its
// stock detail as picks of flag 1, validated by differences). 0 when no line
// is to be treated (nothing is left behind then).
int64_t FindOrBuildDraftList(int64_t ScmId, int64_t CdtId, int64_t CdlId, int64_t MvlId);

// The list of the grouped OF mode (the multi-OF launch): group LitId's
// own lines when it has some, else, in one transaction, the lines ScmId
// takes for each OF of CdlIds ("12,15"; only its numbers are read) as a
// launch does, gathered into the group. LitId, or 0 when no line is to be
// treated.
int64_t BuildGroupedOFDraftList(int64_t LitId, int64_t ScmId, const std::string& CdlIds);

// The name of the server lock that a workstation holds on list LitId while
// its draft entry is open.
std::string DraftListLockName(int64_t LitId);
// The refusal shown to a workstation that opens a list another one holds.
std::string DraftListLockedRefusal(const std::string& Holder);
// The Delta cell of a reopened list's pick (what the pick changes in the
// movement): empty for 0, "Rendu " and the value when given back
// (positive), "Sortie " and the value when taken out in addition.
std::string DraftDeltaText(const std::string& Cell);

// ---- validation

// The fiscal-period refusal of a list dated Date: outside both the current
// ("EC") and the provisionally closed ("CP") year of the partner's EXERCICES
// table, or that table unreadable. Empty when the partner link is off.
std::string FiscalPeriodRefusal(TDateTime Date);
// The refusal of validating list LitId by hand: no quantity entered on a
// line other than a service, or, with serial numbers typed ("OF_NSERMOD"
// "M"), a serial-tracked line with a quantity and a missing serial number.
std::string DraftValidationRefusal(int64_t LitId);
// For the receipt of an OF (SOF_REC) without over-receipt ("OF_SURREC" "N"):
// the warning for the first line whose entered quantity exceeds what it may
// receive (ordered less rejected), every line checked; empty otherwise.
std::string OfReceiptExcessRefusal(int64_t LitId);
// The quantity produced by an OF receipt list, by "OF_QTREB" (rejects count)
// and "OF_QTCOP" (co-products count).
double OfReceiptProducedQty(int64_t LitId);

// Whether a line of a list of code ScmId may receive or deliver more than
// what remains: never for SOF_ACE, for SOF_REC without negative links only
// with "OF_SURREC" "O", always otherwise.
bool AllowsOverQuantity(int64_t ScmId, bool NegativeLinks);

// ---- entering temporary lines

// The refusal of saving the entering temporary line Temp (in edit) of a
// line tracked by Tracking (ENUmettracab): a lot without lot or reference,
// a weight missing under the weight switch, a serial number already on
// another temporary line or already linked in a lot genealogy. With serial
// numbers typed, the typed STT_DOCU is looked up as a serial lot (a value,
// never a piece of the statement) and made when new (document OrderCode);
// then the missing lot and serial lot are made. Empty when saved.
std::string PrepareEnteringTempLine(TKwCustomQuery& Temp, int64_t Tracking, int64_t CdlId, int64_t NotId,
                                    const std::string& OrderCode);

// Writes Parcels temporary lines of PerParcel each for list line ListLine
// (of order line OrderLine, list LitId) at LocId in state State with the
// packaging article ArtIdColi and lot LotId, after removing the line's empty
// temporary lines; nothing when either count is 0. The lines written.
int WriteParcelLines(TKwCustomQuery& OrderLine, TKwCustomQuery& ListLine, int64_t LitId, int Parcels,
                     double PerParcel, int64_t LocId, int64_t State, int64_t ArtIdColi, int64_t LotId);
