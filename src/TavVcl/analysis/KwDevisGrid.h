// The quotation's grid: one owner-drawn row per line of a quotation (the
// numbering indented by level, codes, the rich-text designation, formulas
// or quantities, amounts, the calculation and quotation bands in
// gradients), and the designations drawn from their RTF. The editor that
// holds the grid takes its keys, mouse and scrolling through its events.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "TavVcl/analysis/KwQuotation.h"
#include "TavVcl/controls/KwGrids.h"

// The rich text of a designation drawn into a rectangle (no wrapping: one
// line per paragraph); its height in pixels.
void DrawDesignation(TCanvas& Canvas, const TRect& Rect, const std::string& Rtf);
int DesignationHeight(TCanvas& Canvas, const std::string& Rtf);

class TKwDevisGrid : public TKwStringGrid {
public:
  explicit TKwDevisGrid(TComponent* AOwner);

  // The quotation drawn (not owned); no row is drawn without one.
  const TKwQuotation* Doc = nullptr;
  // Column 4 shows the formulas, else the calculated quantities.
  bool ShowFormulas = true;
  // The cell under an in-place editor, drawn without its value; -1 for none.
  int EditCol = -1, EditRow = -1;

  // Keys go to OnEditorKeyDown first: a key it sets to 0 stops there.
  std::function<void(Word& Key, TShiftState Shift)> OnEditorKeyDown;
  // After the grid has moved its selection.
  std::function<void(TMouseButton Button, TShiftState Shift, int X, int Y)> OnEditorMouseDown;
  std::function<void()> OnEditorScroll;

  // The columns' widths (a width of 0 hides its column) and the colours of
  // the calculation and quotation bands laid over them.
  void SetColumns(const std::vector<int>& Widths);
  // One cell of the quotation, as the grid's OnDrawCell hands it over.
  void DrawQuotationCell(int ACol, int ARow, const TRect& Rect, TGridDrawState State);

  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;

protected:
  void FillArea(const TRect& ARect, bool RightOfCells) override;
  void TopLeftChanged() override;

private:
  // The area below the last row, in the columns' colours.
  void FillBelowRows(const TRect& Rect);

  std::vector<TColor> FBandStart, FBandEnd;
};
