// One column of a grid: its title, its field and its width as the column
// settings dialog sees them, and what the grid's column definition (the
// ColDef text) adds: the field name, the in-place editing flag, the display
// format, where its current cell was drawn and whether a filter is on it.
#pragma once

#include <string>
#include <vector>

#include "platform/gui/Graphics.h"

class TKwField;

struct TColDef {
  std::string Caption;        // already translated
  TKwField* Field = nullptr;  // shown as "(name)" when the caption is empty; resolved by the browse
  // Above 2: displayed; 2: available (not shown, can be shown again); 0: never shown.
  int Width = 0;
  std::string FieldName;      // as the definition writes it
  TRect CellRect;             // where the current row's cell was last drawn
  bool Editable = false;
  std::string DisplayFormat;
  bool Searching = false;     // a column filter is active: the header is bold italic
  bool Sized = false;         // its width is the user's: no rule widens it
};

using TColDefArray = std::vector<TColDef>;
