// The small routines the partner functions share: a one-value query, a
// second data session on another production project for the length of one
// call, the export list and its hand-over to the partner's import queue
// (MVAUTOMATE), number and date texts, the stamp of a last run, a trace
// file, the escaping of the partner's texts for SQL, the site mask of a
// stock location and the translation of article identifiers into the
// partner's.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "TavVcl/foundation/KwSqlText.h"

// The first column of the first row of the statement; empty without a row.
std::string DllQueryValue(TSqlFragment Sql, std::initializer_list<TSqlArg> Args);

// Makes a new session on the production project "MVPROD_" + Project the
// current one (FDesignSession), logged in without a dialog under the
// profile "Dll"; the current session and login are kept on a stack.
// Message is empty on success; on failure the earlier session is current
// again and Message is "!Erreur de connexion". Project must be a plain
// name (letters, digits, "_"), and only an administrator opens another
// project: anything else fails the same way. Call DllCloseSession once
// after each success.
void DllOpenSession(const std::string& Project, const std::string& Login, const std::string& Password,
                    std::string& Message);
// Frees the session DllOpenSession made and makes the earlier one current,
// with its login values.
void DllCloseSession();
// Sessions saved by DllOpenSession and not yet closed.
int DllSessionDepth();

// An empty list of export lines; with the Boolean parameter AUTOMATE_FIC
// on and the file present, the file's lines first when Mode is "A", and the
// file deleted.
std::vector<std::string> OpenExportList(const std::string& FileName, const std::string& Mode);
// Nothing for an empty list. With AUTOMATE_FIC on, the lines saved to
// FileName. Otherwise one row of the partner's queue MVAUTOMATE per
// document (a document begins at each line whose first character is "E"
// or "e"), its lines joined by CR LF in TRSFILE, with TRSENTITE Entity,
// TRSPROFIL empty, TRSSEPARATEUR "V", TRSETAT "I" and TRSDELETE "N".
void WriteExportList(const std::string& FileName, const std::vector<std::string>& Lines, int Entity);

// Value in general format with 15 significant digits; "," for the decimal
// separator when Separator is ",".
void NumberText(const std::string& Separator, std::string& Result, double Value);

// The whole file stored in PAR_MEMO of the TBLparam row of Screen, the row
// inserted when missing.
void StoreParamFile(const std::string& FileName, const std::string& Screen);

// Last: the PSO_VALACT of the company-0 parameter row Code of TBLparsoc
// (the row inserted when missing), moved back one hour when not empty;
// with Stamp, PSO_VALACT becomes now.
void StampLastRun(const std::string& Code, bool Stamp, std::string& Last);

// Line appended to FileName (trimmed); with Mode "N" or "n", or a missing
// file, the file started anew with it. File errors raise.
void TraceLine(const std::string& FileName, const std::string& Mode, const std::string& Line);

// A date or date-time text of a driver ("YYYY-MM-DD ..." or "YYYYMMDD...")
// as "YYYYMMDD"; empty for anything else.
std::string DateTextYmd(const std::string& Text);

// "YYYYMMDD" as "DD/MM/YYYY"; empty for a blank text.
std::string YmdToDmy(const std::string& Text);

// A partner value ready for an SQL string literal of the session's engine:
// trailing blanks and control characters dropped, then escaped as the
// engine's literal helper escapes (the quotes are not added).
std::string EscapeSqlText(const std::string& Text);

// Sum of 2^(SIT_ID-1) over the sites of the companies whose partner
// establishment shows the depot of location LocId (DESISVISIBLE 'O');
// 0 when none.
int64_t LocationSiteMask(int64_t LocId);

// "T" and "D" unchanged; otherwise the partner identifiers (ART_MARTID) of
// the comma-separated production article identifiers, in order, joined by
// ","; empty items, articles without a row or without a partner
// identifier are left out. An item that is not a whole number raises
// EConvertError.
void ToPartnerArtIDs(const std::string& ArtIDs, std::string& Result);
