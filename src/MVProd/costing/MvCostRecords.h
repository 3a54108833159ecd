// The value records of costings and work posts (TBLrenseigdat): one record
// per rubric and per model variable of each occurrence of each information
// item that a costing's model asks, made again from the model when a
// costing is created or reset (the older generation through TBLmodrens and
// TBLrenseigrub, the tabbed one through TBLmodongl and the items' own
// rubrics); the records of a work post pruned, added and renumbered; the
// entry controls' texts written back; a rubric table's grid cells stored.
//
// Creating a costing's records asks the number of occurrences of its
// multiple items first and then replaces the records in one transaction:
// a cancelled dialog or a failure leaves the former records as they were.
#pragma once

#include <cstdint>
#include <string>

#include "TavVcl/foundation/KwSqlText.h"
#include "platform/rtl/Classes.h"

class TComponent;
class TStringGrid;

// The records of costing CdtId made again from its model (older models).
void CreatRSDFromCDT(int64_t CdtId);
// The same for tabbed models.
void CreatRSDFromCDTV22(int64_t CdtId);

// The records of work post PstId: those of items of another pole and of
// rubrics no longer placed in their item removed, the missing ones added,
// all numbered; the values entered are kept.
void CreatRSDFromPST(int64_t PstId);
// The pruning statement of CreatRSDFromPST in Engine's form.
TSqlText PostRecordsPruneSql(int64_t PstId, int64_t PoleId, TKwDbEngine Engine);

// The texts of the container's entry controls (from its second owned
// component; tag = RSD_ID) written into their records in one batch: a
// numeric edit as a number ("0" when its text is none), any other text as
// it stands.
void SaveRSDFromControls(TComponent& Container);

// A cell of the rubric-table grid: the column and row enumeration values
// (0 for the column of a one-key list), whether a stored cell was found
// when the grid was filled, and the cell's text.
class TDataRTL : public TObject {
public:
  int64_t ColumnValue = 0;
  int64_t RowValue = 0;
  bool Stored = false;
  std::string Text;
};

// The cells of the grid outside its first row and column (each holding a
// TDataRTL) written into rubric table RttId; cells are never deleted.
void SaveRubricTableGrid(int64_t RttId, TStringGrid& Grid);
