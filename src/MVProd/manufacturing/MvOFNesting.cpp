// The OF structure walks and the operation lines' selection mark
// (MvOFNesting.h).
#include "MVProd/manufacturing/MvOFNesting.h"

#include <map>
#include <set>

#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/SysUtils.h"

namespace {

TSqlText IdList(const std::vector<int64_t>& Ids) {
  std::vector<TSqlText> out;
  for (int64_t id : Ids) out.push_back(SqlNumber(id));
  return SqlJoin(out, ",");
}

}  // namespace

std::vector<TOFStructureLine> OFNomenclatureLines(int64_t Root) {
  // The children of each line, read a level at a time.
  std::map<int64_t, std::vector<int64_t>> children;
  std::set<int64_t> read{Root};
  std::vector<int64_t> level{Root};
  while (!level.empty()) {
    auto q = QueryExec(SqlFormat("SELECT CDL_ID, CDL_CDL_IDNOMOF FROM TBLligcomde WHERE CDL_CDL_IDNOMOF IN (%s) ORDER "
                                 "BY CDL_ID",
                                 {IdList(level)}, SessionEngine));
    std::vector<int64_t> next;
    for (int r = 0; r < q->RowCount; ++r) {
      const int64_t id = StrToInt64Def(Trim(q->GetValues(0, r)), 0);
      const int64_t parent = StrToInt64Def(Trim(q->GetValues(1, r)), 0);
      if (id == parent) continue;  // a line naming itself
      children[parent].push_back(id);
      if (read.insert(id).second) next.push_back(id);
    }
    level = std::move(next);
  }
  std::vector<TOFStructureLine> out{{Root, ""}};
  std::vector<int64_t> path{Root};
  // Depth first; a line already on the path is not entered again.
  const auto walk = [&](const auto& Self, int64_t Line, int Level) -> void {
    for (int64_t child : children[Line]) {
      bool onPath = false;
      for (int64_t p : path) onPath |= p == child;
      if (onPath) continue;
      out.push_back({child, std::string(static_cast<size_t>(Level) * 5, ' ')});
      path.push_back(child);
      Self(Self, child, Level + 1);
      path.pop_back();
    }
  };
  walk(walk, Root, 1);
  return out;
}

std::vector<TOFStructureLine> OFWhereUsedLines(int64_t Of) {
  std::vector<int64_t> chain;  // parents, nearest first
  std::set<int64_t> seen{Of};
  int64_t line = Of;
  int64_t parent = StrToInt64Def(
      Trim(QueryValue(SqlFormat("SELECT CDL_CDL_IDNOMOF FROM TBLligcomde WHERE CDL_ID=%d", {Of}, SessionEngine))), 0);
  while (parent != 0 && parent != line && seen.insert(parent).second) {
    auto q = QueryExec(
        SqlFormat("SELECT CDL_ID, CDL_CDL_IDNOMOF FROM TBLligcomde WHERE CDL_ID=%d", {parent}, SessionEngine));
    if (q->RowCount == 0) break;
    chain.push_back(parent);
    line = parent;
    parent = StrToInt64Def(Trim(q->GetValues(1, 0)), 0);
  }
  std::vector<TOFStructureLine> out;
  for (size_t k = 0; k < chain.size(); ++k)
    out.push_back({chain[chain.size() - 1 - k], std::string(k * 5, ' ')});
  out.push_back({Of, ""});
  return out;
}

std::string OFStructureIds(const std::vector<TOFStructureLine>& Lines) {
  std::string out;
  for (const TOFStructureLine& l : Lines) out += (out.empty() ? "" : ",") + std::to_string(l.Id);
  return out;
}

void InitOFLineSelection(int64_t UserBit, const std::string& ListId) {
  std::vector<int64_t> ids;
  std::string piece;
  for (const char c : ListId + ",") {
    if (c >= '0' && c <= '9') {
      piece += c;
    } else {
      if (!piece.empty()) ids.push_back(StrToInt64Def(piece, 0));
      piece.clear();
    }
  }
  TSqlText batch = SqlFormat("UPDATE TBLligof SET OFL_SELUSR=(OFL_SELUSR & ~%d)", {UserBit}, SessionEngine);
  if (!ids.empty())
    batch += TSqlText::Trusted("\x01\r\n") + SqlFormat("UPDATE TBLligof SET OFL_SELUSR=(OFL_SELUSR | %d) WHERE OFL_ID "
                                                       "IN (%s)",
                                                       {UserBit, IdList(ids)}, SessionEngine);
  QueryExec(batch);
}

void ToggleOFLineSelection(int64_t OflId, int64_t UserBit) {
  QueryExec(SqlFormat("UPDATE TBLligof SET OFL_SELUSR=(OFL_SELUSR ^ %d) WHERE OFL_ID=%d", {UserBit, OflId},
                      SessionEngine));
}

bool IsOFLineSelected(int64_t OflId, int64_t UserBit) {
  const int64_t mask = StrToInt64Def(
      Trim(QueryValue(SqlFormat("SELECT OFL_SELUSR FROM TBLligof WHERE OFL_ID=%d", {OflId}, SessionEngine))), 0);
  return (mask & UserBit) != 0;
}
