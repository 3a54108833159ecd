// The utilities of the companies screen: the report of component
// consumption of received manufacturing orders ("Conso OF"), the repairs of
// active nomenclatures, routing ranks and enumeration ranks, and the
// administrators' gate of the tools that change data or test.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// A new private folder of the user's (mode 0700) holding "ConsoOF.csv":
// no other user can put a file or a link in its place.
std::string ConsoOfReportPath();

// Writes the report into File: the heading line, then one line per
// component of a received order line whose need (its quantity in
// proportion to the quantity received) differs from what was served, both
// rounded to 4 decimals. ReceiptCode is the movement code of OF receipts
// (SOF_REC); orders of quantity 0 are skipped. Returns the lines written
// after the heading.
int WriteConsoOfReport(const std::string& File, int64_t ReceiptCode);

// A tool that changes or purges data, or tests, runs for an administrator
// only (profile 1 of the logged-in user), checked at each run: False after
// the message "Outil réservé aux administrateurs" for anyone else.
bool CompanyToolAllowed();

// The tools of other domains that the screen's buttons run (purges,
// triggers, structure, partner imports...), named by the button
// ("BTNpurge"); installed by those domains. False when none runs the tool.
extern std::function<bool(const std::string& Tool)> CompanyUtilityHook;

// Articles without an active nomenclature (ART_NOT_ID 0) that have
// nomenclature headers take the first of them; returns how many changed.
int UpdateActiveNomenclatures();
// Every routing's time lines, line by line in GAL_RANG order, then its
// lines renumbered 1, 2, 3 ...
void RenumberRoutingOperations();
// The ranks of each enumeration's values renumbered 1, 2, 3 ...
void RenumberEnumerationRanks();
// The debug test: one row of TBLimptmp whose YIM_DESIFAMPR is Text, posted
// through the session.
void InsertTestImportRow(const std::string& Text);
