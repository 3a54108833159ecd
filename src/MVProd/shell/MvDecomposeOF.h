// The dependent lines of a need-header line of TBLligcomde (an OF, a
// costing record, a sales order line or a subcontracting purchase line)
// kept in step with it: created from its nomenclature's explosion (with the
// rework line of a rework OF, the variants of a variant OF, the operations
// of its routing, its co-product lines and, on request, its sub-OFs),
// rescaled and shifted after a change of its quantity or date, and deleted
// with it. Also the deletion guard of a line of a component document, the
// merge of an OF's reservation lines, the copy of a saved copy's detail
// rows, and the time statements of the change mode per engine.
//
// The routines of the areas above the shell (line amounts, prices, delays
// and working days, operations, the partner export) are reached through
// ShellServices(); "DECOMP OF" rows of the deferred tasks run DecomposeOF.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "TavVcl/foundation/KwSqlText.h"

class TKwCustomQuery;

// Mode "C" or "CHIFFRAGE" creates the dependent lines of header CdlID
// (NomencAuto with "GP_SITNOMOF": its sub-OFs too); "M" and "D" rescale and
// shift them after a change from QtOld / DtOld to QtNew / DtNew; "S" deletes
// them, their operations and the header's document header. DoSelf: the
// header line itself is updated or deleted with its family. Any other mode
// touches no line. "GP_SITID", "GP_MASKSIT" and "GP_MASKTAV" are the same
// afterwards, also after a failure, and the partner export is sent while
// the link ("TAVVESK") is on. Nothing runs in a transaction.
void DecomposeOF(const std::string& Mode, int32_t CdlID, bool DoSelf, bool NomencAuto, double QtOld, double QtNew,
                 double DtOld, double DtNew);

// Aborts with a "PROBLEME : suppression impossible, …" message when the
// current line of Lines (TBLligcomde) may not be deleted: its OF begun,
// partly delivered or booked in the shop, or the line itself closed or
// partly delivered.
void CheckOFLineDeletable(TKwCustomQuery& Lines);

// Mode "C": one sub-OF per managed manufactured component with children of
// OF CdlID's nomenclature, level by level (phantoms looked through), each
// decomposed at once; the OF becomes its structure's root when one was made.
void CreateSubOFs(const std::string& Mode, int32_t CdlID);

// The detail rows of the record just saved as a copy in Detail's master
// copied under it, with the order-line adjustments of screen FormName and
// the ranks renumbered when the detail has a rank column.
void DuplicateDetailRows(TKwCustomQuery& Detail, const std::string& FormName);

// The SOF_RES lines of OF OFLineId replaced by one line per article with
// the summed quantity (none when it is 0), in one transaction.
void MergeOFReservationLines(int32_t OFLineId);
// One co-product line (SOF_TET, supply type co-product) per co-product line
// of OF OFLineId's nomenclature, for the OF's quantity.
void CreateOFCoproductLines(int32_t OFLineId);

// The change mode's planned-time statements on the operations that
// OfsCondition (on TBLligoftps) and OflCondition (on TBLligof) keep, in
// Engine's dialect, in the order they run.
std::vector<TSqlText> OFTimeRescaleSql(const TSqlText& OfsCondition, const TSqlText& OflCondition,
                                       TKwDbEngine Engine);
