// An in-memory data set filled with every record of a table, for the
// components that need a standard data set (grids, charts, planning views).
#pragma once

#include "platform/data/ClientDataSet.h"

class TKwTable;

class TKwMemoryDataSet : public TClientDataSet {
public:
  TKwTable* Table = nullptr;  // the table last copied; not owned
  // One field per column of Table (blob and unknown columns left out), one
  // record per row; the table's current row is kept.
  void SetTable(TKwTable* ATable);
};
