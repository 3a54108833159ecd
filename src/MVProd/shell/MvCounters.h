// Document numbers from the named counters of TBLjeton, each drawn by one
// increment statement whose row lock keeps clients apart until the
// drawing transaction ends, so that they never get the same number; the
// usual document code built on them; and two small record
// creators: an empty record of a column prefix's table and the copy of a
// multi-dimension value record.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Caption of the counter list for a counter type; empty for an unknown one.
std::string CounterCaption(std::string_view Type);
// The next number of counter Type (shared by all companies); the first is
// 1. A number drawn inside a transaction is held from other clients until it
// commits and given back if it rolls back; nothing is consumed when the
// statement fails.
int64_t NextJeton(std::string_view Type);
// The first of Count consecutive numbers of counter Type drawn by one
// statement (Count below 1 draws one), as Count calls of NextJeton would
// give them without another client's number between.
int64_t NextJetonRange(std::string_view Type, int64_t Count);
// The token of the entry in progress whose parameter (PAR_I) is named
// JetName, drawn once from the server counter and kept there; 0 for none.
int64_t LotEntryToken(const std::string& JetName);
// Type followed by the next number with Width digits, zeros in front (7
// for -1); a longer number keeps all its digits.
std::string NextJetonCode(std::string_view Type, int Width);
// Id of a new empty record of the table whose columns start with Prefix
// and "_"; an unknown prefix raises "JetonSys : Prefix %s inconnu".
int64_t JetonSys(std::string_view Prefix);
// Id of a copy of multi-dimension record MdmId pointing to its model; 0
// for 0 or a record that does not exist.
int64_t InsertMdimMod(int64_t MdmId);
