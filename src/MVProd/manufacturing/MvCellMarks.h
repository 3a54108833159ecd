// Drawing helpers of the manufacturing lists: the selection mark of their
// selection column (a green check under the registry's picture, which may
// be all transparent, stretched over the cell), and a table read again
// while its list is hidden.
#pragma once

class TBitmap;
class TCanvas;
class TKwTable;
class TWinControl;
struct TRect;

// Clears cell Rect and, when Selected, draws the check and Picture.
void PaintSelectionMark(TCanvas& Canvas, const TRect& Rect, bool Selected, const TBitmap& Picture);
// Table read again with List hidden: a paint flushed in the middle of the
// read (by a navigator's update) would otherwise draw fields being rebound.
void RereadHidden(TKwTable& Table, TWinControl& List);
