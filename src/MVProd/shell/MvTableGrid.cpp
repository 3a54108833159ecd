// Cell texts of a list screen's grid from its table's row buffer.
#include "MVProd/shell/MvTableGrid.h"

#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwGrid.h"
#include "TavVcl/session/KwQuery.h"

void ShowTableInGrid(TKwGrid& Grid, TKwCustomQuery& Table) {
  Grid.SetRowCount(Table.RecCount + 1);
  TKwCustomQuery* table = &Table;
  Grid.OnGetData = [table](TObject* Sender, int ACol, int ARow, std::string& Value) {
    auto* grid = static_cast<TKwGrid*>(Sender);
    if (ACol < 0 || ACol >= grid->ColCount()) return;
    TKwField* field = table->FieldByName(grid->ColFieldName(ACol));
    if (field) Value = GridBufferText(*table, field, ARow);
  };
  if (Table.CurrentRow > 0) Grid.MoveCurrent(Table.CurrentRow);
}
