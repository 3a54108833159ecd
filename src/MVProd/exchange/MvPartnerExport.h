// The export function of the partner interface, MV_Export: one export per
// table code of the call (ACH purchase orders, CHF costings into a sales
// document, PREV cost-price initialisation, and the stock documents of the
// manufacturing orders: OFD, MVT, RES, FAB, SOF), each writing the
// partner's import documents ("E" header records followed by their lines,
// fields joined by ";") through the export list of MvPartnerCommon.h, to
// the automaton's file or its queue. The operation is installed in the
// dispatcher when the program starts.
#pragma once

#include <string>
#include <vector>

// The partner function "MV_Export". Result is "RET=OK", or "Pas de fichier
// défini" for an empty FicExp. A CdtID, CdlID or MvtID that is not a whole
// number, and any database error, raise (the exports before it are then
// written). An export that finds nothing writes nothing and leaves a
// pending automaton file as it was.
void MvExport(const std::string& Params, std::string& Result);

// One export record: the fields joined by ";", each with ";", CR and LF
// replaced by a blank (the format has no quoting).
std::string ExportRecord(const std::vector<std::string>& Fields);
