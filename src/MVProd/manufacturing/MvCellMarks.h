// The selection mark the manufacturing lists draw in their selection
// column: a green check under the registry's picture (which may be all
// transparent), stretched over the cell.
#pragma once

class TBitmap;
class TCanvas;
struct TRect;

// Clears cell Rect and, when Selected, draws the check and Picture.
void PaintSelectionMark(TCanvas& Canvas, const TRect& Rect, bool Selected, const TBitmap& Picture);
