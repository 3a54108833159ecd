// A list screen's grid showing the rows of its table: the columns' fields
// read from the table's row buffer, the current row following the table.
#pragma once

class TKwGrid;
class TKwCustomQuery;

// Gives Grid one row per record of Table (after the header row) and its
// cell texts from the columns' field names; call again after the table is
// re-read.
void ShowTableInGrid(TKwGrid& Grid, TKwCustomQuery& Table);
