// Company parameters (TBLparsoc, with the client values of TBLparcli from
// database version 14020005 on), the stamp and change-trace rows that
// business code writes when it inserts with SQL, and the bit operations
// of the 64-bit site masks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "TavVcl/foundation/KwSqlText.h"
#include "platform/rtl/DateUtils.h"

// First database version whose parameters have client values.
inline constexpr int PARCLI_VERSION = 14020005;

// The value of parameter Code for the current company (GP_SOCID, company
// 1's row when it has none): before PARCLI_VERSION the current value of
// company 1, else the client value when not empty, else the default;
// Default when the row is missing or its value empty.
std::string GetParamSoc(std::string_view Code, std::string_view Default);
// Writes Value where GetParamSoc reads it: the client value when the row
// has one, else the default. An unknown code changes nothing.
void SetParamSoc(std::string_view Code, std::string_view Value);
// The low 32 bits of PAR_I Name; 0 when missing.
int32_t GetParI(std::string_view Name);

// The 34 characters of the stamp of a row created at Moment: twice the
// user's five-character code (USER_STAMP, else USER_ID from its fourth
// character, else "?????") followed by Moment as "YYMMDDHHNNSS".
std::string RecordStampText(TDateTime Moment);
// The stamp of a row created now as a text literal of the session's
// engine, ready for an INSERT.
TSqlText NewRecordStamp();
// Records one changed field of record OriginId of Origin in TBLtrace.
void AddTrace(std::string_view Origin, int64_t OriginId, std::string_view Field, std::string_view OldValue,
              std::string_view NewValue);

// Bit N (0..63) of a site mask set, switched, tested.
int64_t SetBit64(int N, int64_t Mask);
int64_t ToggleBit64(int N, int64_t Mask);
bool HasBit64(int N, int64_t Mask);
