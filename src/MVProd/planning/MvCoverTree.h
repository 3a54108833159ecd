// The covering links between lines after the availability calculation and
// the MRP, as trees: the needs a line covers, walked upward from need to
// need ("BESCOUV"), each shown through the OF or the proposal that owns it;
// or the resources an OF or an OF proposal depends on, walked downward
// through its component needs, a need covered from stock shown as a "STK"
// leaf. One query per node; a line already on the current path ends its
// branch.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TCoverNode {
  std::string Text;
  std::vector<TCoverNode> Children;
};

// "<code> Qté <quantity> Article <code> <designation> délai DD/MM/YY" from
// a date stored as "YYYYMMDD".
std::string CoverNodeText(const std::string& Code, double Quantity, const std::string& Article,
                          const std::string& Label, const std::string& Date);
// The trees of line CdlId: Covered for "BESCOUV", else the dependent
// resources (none unless the line is an OF or an OF proposal).
std::vector<TCoverNode> CoverTree(int64_t CdlId, bool Covered);
