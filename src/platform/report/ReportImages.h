// The report library's numbered button images: one process-wide list of
// 16 x 16 pictures that the designer's trees, tabs, menus and status bar
// address by index (0 a report page, 1 a new page, 2 open, 5 cut, 6 copy,
// 7 paste, 14 bring to front, 15 send to back, 25 the expression editor,
// 51 delete, 52 code, 53 data set, 54 field, 62 position, 63 size,
// 66 variable group, 70 a variable to add, 80 variable, 82 modify,
// 85 and 86 arrows up and down). Indexes without a picture of their own
// are blank. The pictures are drawn here, on white.
#pragma once

class TCustomImageList;

// Number of images in the list.
inline constexpr int frxMainButtonImageCount = 90;

// The list, made on first use; owned by the library.
TCustomImageList& frxMainButtonImages();
// The same pictures greyed, for disabled buttons.
TCustomImageList& frxDisabledButtonImages();
