// The service tables' bookkeeping: the list of tables, each table's
// members in declaration order, the folder of each area and the error of
// an empty member.
#include "MVProd/shell/MvServices.h"

#include <algorithm>
#include <string>

#include "TavVcl/foundation/KwList.h"

namespace {
namespace mv_services {

std::vector<const TMvServiceTable*>& Tables() {
  static std::vector<const TMvServiceTable*> tables;
  return tables;
}

}  // namespace mv_services
}  // namespace

const char* AreaFolder(TMvArea Area) {
  static const char* const kFolders[] = {"definitions",   "shell",    "articles", "orders",  "stock",
                                         "manufacturing", "planning", "costing",  "exchange"};
  return kFolders[static_cast<int>(Area)];
}

TMvServiceSlot::TMvServiceSlot(TMvServiceTable* Table, const char* Name, TMvArea Owner)
    : FName(Name), FOwner(Owner) {
  Table->FMembers.push_back(this);
}

void TMvServiceSlot::Missing() const {
  throw ETavrixException("Service " + std::string(FName) + " non installé (" + AreaFolder(FOwner) + ")");
}

TMvServiceTable::TMvServiceTable(TMvArea Area) : FArea(Area) {
  mv_services::Tables().push_back(this);
}

TMvServiceTable::~TMvServiceTable() {
  std::vector<const TMvServiceTable*>& tables = mv_services::Tables();
  tables.erase(std::remove(tables.begin(), tables.end(), this), tables.end());
}

const std::vector<const TMvServiceTable*>& ServiceTables() {
  return mv_services::Tables();
}
