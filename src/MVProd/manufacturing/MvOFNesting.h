// How OFs nest, for the structure views: the sub-OFs below an OF (each
// naming the OF one nomenclature level above it in CDL_CDL_IDNOMOF), depth
// first with five blanks of indentation per level, and the chain of OFs
// above it, top-most first; both walks stop at a line already on their
// path. And the per-user selection mark of OF operation lines (OFL_SELUSR,
// one bit per user) that the operation-line picker sets and clears.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TOFStructureLine {
  int64_t Id = 0;
  std::string Indent;  // five blanks per level
};

// The OF Root first (no indentation), then its sub-OFs depth first, each
// level's lines by id; one statement per level.
std::vector<TOFStructureLine> OFNomenclatureLines(int64_t Root);
// The OFs above Of, top-most first (indented by their position: 0, 5, 10
// blanks...), then Of itself without indentation.
std::vector<TOFStructureLine> OFWhereUsedLines(int64_t Of);
// The ids of Lines as "12,15,17", for the views' list statement.
std::string OFStructureIds(const std::vector<TOFStructureLine>& Lines);

// The picker's opening: the user's bit cleared on every operation line,
// then set on the lines of ListId ("12,15"; anything but numbers ignored);
// other users' bits untouched.
void InitOFLineSelection(int64_t UserBit, const std::string& ListId);
// Sets or clears the user's bit on the line, in one statement.
void ToggleOFLineSelection(int64_t OflId, int64_t UserBit);
bool IsOFLineSelected(int64_t OflId, int64_t UserBit);
