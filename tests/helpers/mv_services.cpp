// Child process of the service test: the client's library linked as the
// desktop client links it, so that every owner's registrar has run, then
// one line per member of every area's service table, in table order:
//   <table's area> <member> <owning area> filled|empty
#include <cstdio>

#include "MVProd/shell/MvServices.h"

int main() {
  for (const TMvServiceTable* table : ServiceTables())
    for (const TMvServiceSlot* member : table->Members())
      std::printf("%s %s %s %s\n", AreaFolder(table->Area()), member->Name(), AreaFolder(member->Owner()),
                  member->Filled() ? "filled" : "empty");
  return 0;
}
