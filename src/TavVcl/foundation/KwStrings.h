// Fast search and replace over byte texts with the Boyer-Moore-Horspool
// skip table. Positions and lengths count bytes, positions are 1-based and
// 0 means "not found". The case-insensitive forms fold ASCII letters.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/rtl/SysUtils.h"

// Skip distances indexed by byte value.
using TBMJumpTable = int[256];

// Fills Table for the pattern Buffer of BufferLen bytes; a length of 0
// raises Exception "BufferLen is 0". The no-case form indexes by the
// upper-cased byte.
void MakeBMTable(const char* Buffer, int BufferLen, TBMJumpTable& Table);
void MakeBMTableNoCase(const char* Buffer, int BufferLen, TBMJumpTable& Table);
// Address of the first match of aFind in aSource, nullptr when there is none.
const char* BMPos(const char* aSource, const char* aFind, int aSourceLen, const TBMJumpTable& Table, int aFindLen);
const char* BMPosNoCase(const char* aSource, const char* aFind, int aSourceLen, const TBMJumpTable& Table,
                        int aFindLen);

// The routines that take a start position require it to be at least 1 and
// raise EAssertionFailed otherwise; FastTagReplace requires a routine.
// Lengths beyond the text's own are cut to it.

// Position of C at or after StartPos.
int FastCharPos(std::string_view aSource, char C, int StartPos);
int FastCharPosNoCase(std::string_view aSource, char C, int StartPos);
// Position of the first match at or after StartPos; 0 also when aFindLen is
// outside 1..aSourceLen.
int FastPos(std::string_view aSourceString, std::string_view aFindString, int aSourceLen, int aFindLen,
            int StartPos);
int FastPosNoCase(std::string_view aSourceString, std::string_view aFindString, int aSourceLen, int aFindLen,
                  int StartPos);
// Position of the last match starting at or before StartPos; 0, or a start
// too close to the end for a match, searches from the end.
int FastPosBack(std::string_view aSourceString, std::string_view aFindString, int aSourceLen, int aFindLen,
                int StartPos);
int FastPosBackNoCase(std::string_view aSourceString, std::string_view aFindString, int aSourceLen, int aFindLen,
                      int StartPos);
int SmartPos(std::string_view SearchString, std::string_view SourceString, bool CaseSensitive, int StartPos,
             bool ForwardSearch);

// Every occurrence of aFindString replaced by aReplaceString.
std::string FastReplace(std::string_view aSourceString, std::string_view aFindString,
                        std::string_view aReplaceString, bool CaseSensitive);
// The first occurrence replaced, or every one with rfReplaceAll; with
// rfIgnoreCase the search also folds the accented letters.
std::string FastAnsiReplace(std::string_view S, std::string_view OldPattern, std::string_view NewPattern,
                            TReplaceFlags Flags);

// Receives the text between a start and an end tag and changes it into the
// text that replaces the whole tagged region.
using TFastTagReplaceProc = std::function<void(std::string& Tag, intptr_t UserData)>;
std::string FastTagReplace(std::string_view SourceString, std::string_view TagStart, std::string_view TagEnd,
                           const TFastTagReplaceProc& FastTagReplaceProc, intptr_t UserData);

// Copies Count bytes, first byte first.
void FastCharMove(const void* Source, void* Dest, int Count);
