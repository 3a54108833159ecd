// The utilities of the companies screen: the report of component
// consumption of received manufacturing orders ("Conso OF"), the repairs of
// active nomenclatures, routing ranks and enumeration ranks, the one-off
// imports of work centres, manufacturing rules, routing headers and article
// pictures, and the administrators' gate of the tools that change data or
// test.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

// Articles without an active nomenclature (ART_NOT_ID 0) that have
// nomenclature headers take the first of them; returns how many changed.
int UpdateActiveNomenclatures();
// Every routing's time lines, line by line in GAL_RANG order, then its
// lines renumbered 1, 2, 3 ...
void RenumberRoutingOperations();
// The ranks of each enumeration's values renumbered 1, 2, 3 ...
void RenumberEnumerationRanks();
// After the partner's units were imported: every article but the affairs
// takes as sale and handling unit the unit of its partner article's stock
// unit (its sale unit when it has none), unit 1 when neither is known; the
// nomenclature lines of those articles take their article's sale unit.
void UpdateArticleUnitsFromPartner();
// The OF-receipt movement lines (movement code ReceiptCode) whose kit lots
// are to be linked: all of them, or those among them whose identifiers the
// comma-separated List names (an item that is no number is skipped; an
// empty list gives none).
std::vector<int64_t> KitLotReceiptLines(int64_t ReceiptCode, bool All, const std::string& List);
// The debug test: one row of TBLimptmp whose YIM_DESIFAMPR is Text, posted
// through the session.
void InsertTestImportRow(const std::string& Text);

// The one-off imports read ";"-separated files on the workstation (fields
// optionally enclosed in double quotes), check the whole file first and
// write as one batch, one transaction; administrators only. Each returns
// the rows imported.
//
// Work centres (code, label, resource kind code, -, -, set-up rate,
// production rate): every TBLposte row replaced; per line a rate family
// "Taux poste " + code, its hourly rate from today, and the work centre on
// that family. A rate that is no number aborts before anything changes.
int ImportWorkCentres(const std::string& FileName);
// Manufacturing rules (code, label, routing, index, -, delay, -, economic
// quantity), the first line a heading: every TBLregfab row replaced; per
// line a rule on the location "COFFRE", and the article of that code made
// a manufactured article on it.
int ImportManufacturingRules(const std::string& FileName);
// Routing headers (code, index, label, economic quantity) added: the
// article of that code, else the code kept in GAT_GENE; active state.
int ImportRoutingHeaders(const std::string& FileName);
// Each "*.bmp" file of Folder (any case) stored as the picture ART_IMAGE
// (in the form the picture view stores) of the first article whose code is
// the first five letters of its upper-cased name, each posted through the
// session. Every file is read first: one that is no picture aborts before
// anything changes. Returns the pictures stored.
int ImportArticleImages(const std::string& Folder);
