// The rules of the generic pickers and grids that screens open by name:
// the selector's id list ("SelectedID", whole items, "0" for none) and the
// conditions of its two lists, the chosen row as "RET_TAB" text
// (heading=value items joined by "~"), and the column widths and window
// width of the choice grid.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "TavVcl/foundation/KwSqlText.h"

// The id list checked and tidied: items trimmed, "0" and empty items left
// out, "0" when nothing is left. An item that is no whole number raises
// EConvertError: the list enters SQL as numbers only.
std::string NormalizeIdList(std::string_view List);
// Id appended to List unless it is 0 or already an item; a list of "0"
// becomes Id alone.
std::string AddIdItem(std::string_view List, int64_t Id);
// Every item equal to Id taken out of List; "0" when none is left.
std::string RemoveIdItem(std::string_view List, int64_t Id);

// The condition of the selector's left list (Selected false: the ids not
// in List) or right list (the ids in List), after FilterExpr when given.
// IdField must be an identifier; FilterExpr is SQL of the calling code,
// never a user's text.
TSqlText SelectIdCondition(const TSqlText& FilterExpr, std::string_view IdField, std::string_view List,
                           bool Selected);

// The column and table parts of the selector's BrowseFields item
// ("heading~width~field"): the field, its width (100 when not a number) and
// the column prefix, the field's first four characters.
struct TBrowseField {
  std::string Heading, Field, Prefix;
  int Width = 100;
};
TBrowseField ParseBrowseField(std::string_view Item);

// "heading=value" per column, in column order, joined by "~".
std::string RowResultText(const std::vector<std::string>& Headings, const std::vector<std::string>& Values);

// Count widths read from the "~"-separated Widths, 30 for a missing or bad
// one.
std::vector<int> ColumnWidths(std::string_view Widths, int Count);
// The choice grid's window width: 40 plus the columns' widths.
int ChoiceWindowWidth(const std::vector<int>& Widths);
