// The lists' selection mark (MvCellMarks.h).
#include "MVProd/manufacturing/MvCellMarks.h"

#include "TavVcl/session/KwTable.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Graphics.h"

void PaintSelectionMark(TCanvas& Canvas, const TRect& R, bool Selected, const TBitmap& Picture) {
  Canvas.FillRect(R);
  if (!Selected) return;
  Canvas.Pen().Color = clGreen;
  Canvas.Pen().Width = 2;
  const int h = R.Height();
  Canvas.Polyline({Point(R.Left + h / 4, R.Top + h / 2), Point(R.Left + h / 2 - 1, R.Bottom - h / 4 - 1),
                   Point(R.Left + h - 3, R.Top + h / 4)});
  Canvas.Pen().Width = 1;
  if (!Picture.Empty()) Canvas.StretchDraw(Rect(R.Left, R.Top, R.Right - 1, R.Bottom - 1), Picture);
}

void RereadHidden(TKwTable& Table, TWinControl& List) {
  const bool shown = List.Visible();
  List.SetVisible(false);
  try {
    Table.Refresh();
  } catch (...) {
    List.SetVisible(shown);
    throw;
  }
  List.SetVisible(shown);
}
