// One column of a grid as the column settings dialog sees it: its title,
// its field and its width. The grid's column definitions (the ColDef text)
// add their own members to it.
#pragma once

#include <string>

class TKwField;

struct TColDef {
  std::string Caption;
  TKwField* Field = nullptr;  // shown as "(name)" when the caption is empty
  // Above 2: displayed; 2: available (not shown, can be shown again); 0: never shown.
  int Width = 0;
};
