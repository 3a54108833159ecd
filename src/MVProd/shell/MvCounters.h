// Document numbers from the named counters of TBLjeton, drawn under the
// application server's counter lock so that clients never get the same
// number, the usual document code built on them, and two small record
// creators: an empty record of a column prefix's table and the copy of a
// multi-dimension value record.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Name of the server lock every client takes around a counter's
// read-increment-write.
inline constexpr const char* COUNTER_LOCK = "{EADA276C-D1F8-4501-B675-4185A274FC28}";

// Caption of the counter list for a counter type; empty for an unknown one.
std::string CounterCaption(std::string_view Type);
// The next number of counter Type (shared by all companies); the first is
// 1. The lock is released and nothing consumed when a step fails.
int64_t NextJeton(std::string_view Type);
// Type followed by the next number with Width digits, zeros in front (7
// for -1); a longer number keeps all its digits.
std::string NextJetonCode(std::string_view Type, int Width);
// Id of a new empty record of the table whose columns start with Prefix
// and "_"; an unknown prefix raises "JetonSys : Prefix %s inconnu".
int64_t JetonSys(std::string_view Prefix);
// Id of a copy of multi-dimension record MdmId pointing to its model; 0
// for 0 or a record that does not exist.
int64_t InsertMdimMod(int64_t MdmId);
