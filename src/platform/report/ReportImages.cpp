#include "platform/report/ReportImages.h"

#include <functional>

#include "platform/gui/Graphics.h"
#include "platform/gui/ImgList.h"

namespace {

constexpr TColor kInk = 0x303030, kPaper = 0xFFFFFF, kBlue = 0xB05010, kYellow = 0x40C0F0, kRed = 0x2020C8,
                 kGreen = 0x30A030, kTan = 0xE0C080, kFold = 0xC0C0C0;
// The transparent colour of the pictures (never drawn as ink).
constexpr TColor kMask = 0xFF00FF;

void Box(TCanvas& C, int L, int T, int R, int B, TColor Fill) {
  C.Pen().Color = kInk;
  C.SetBrushColor(Fill);
  C.Rectangle(TRect{L, T, R, B});
}
void Line(TCanvas& C, int X1, int Y1, int X2, int Y2, TColor Color, int Width = 1) {
  C.Pen().Color = Color;
  C.Pen().Width = Width;
  C.MoveTo(X1, Y1);
  C.LineTo(X2, Y2);
  C.Pen().Width = 1;
}
void Sheet(TCanvas& C, int L, int T, int R, int B) {
  C.Pen().Color = kInk;
  C.SetBrushColor(kPaper);
  C.Polygon({{L, T}, {R - 4, T}, {R, T + 4}, {R, B}, {L, B}});
  Line(C, R - 4, T, R - 4, T + 4, kInk);
  Line(C, R - 4, T + 4, R, T + 4, kInk);
}
void Arrow(TCanvas& C, bool Up, TColor Color) {
  C.Pen().Color = Color;
  C.SetBrushColor(Color);
  if (Up)
    C.Polygon({{8, 3}, {13, 9}, {10, 9}, {10, 13}, {6, 13}, {6, 9}, {3, 9}});
  else
    C.Polygon({{8, 13}, {13, 7}, {10, 7}, {10, 3}, {6, 3}, {6, 7}, {3, 7}});
}
void DataSet(TCanvas& C) {
  Box(C, 3, 4, 13, 13, kTan);
  C.SetBrushColor(0xF0E0B0);
  C.Ellipse(TRect{3, 1, 13, 7});
  C.Ellipse(TRect{3, 10, 13, 15});
  C.SetBrushColor(kTan);
  C.Pen().Color = kTan;
  C.FillRect(TRect{4, 10, 12, 13});
  Line(C, 3, 4, 3, 12, kInk);
  Line(C, 12, 4, 12, 12, kInk);
}

// Draws image Index; false when it has no picture of its own.
bool DrawImage(TCanvas& C, int Index) {
  switch (Index) {
    case 0: Sheet(C, 2, 1, 13, 15); return true;  // a report page
    case 1:  // a new page
      Sheet(C, 2, 1, 13, 15);
      Line(C, 11, 9, 11, 15, kGreen, 2);
      Line(C, 8, 12, 14, 12, kGreen, 2);
      return true;
    case 2:  // open: a folder
      Box(C, 1, 4, 14, 14, kYellow);
      Box(C, 1, 2, 7, 4, kYellow);
      return true;
    case 5:  // cut: scissors
      C.Pen().Color = kInk;
      C.Brush().Style = bsClear;
      C.Ellipse(TRect{1, 10, 6, 15});
      C.Ellipse(TRect{10, 10, 15, 15});
      Line(C, 5, 11, 11, 1, kInk);
      Line(C, 11, 11, 5, 1, kInk);
      return true;
    case 6:  // copy: two sheets
      Sheet(C, 1, 1, 10, 11);
      Sheet(C, 6, 5, 15, 15);
      return true;
    case 7:  // paste: a clipboard with a sheet
      Box(C, 1, 2, 12, 15, kTan);
      Box(C, 4, 1, 9, 4, kFold);
      Sheet(C, 6, 6, 15, 15);
      return true;
    case 14:  // bring to front
      Box(C, 1, 1, 10, 10, kFold);
      Box(C, 5, 5, 15, 15, kBlue);
      return true;
    case 15:  // send to back
      Box(C, 5, 5, 15, 15, kBlue);
      Box(C, 1, 1, 10, 10, kFold);
      return true;
    case 25:  // the expression editor: "fx"
      C.Font().SetName("DejaVu Serif");
      C.Font().SetSize(8);
      C.Font().SetColor(kBlue);
      C.Font().SetStyle((1 << fsItalic) | (1 << fsBold));
      C.Brush().Style = bsClear;
      C.TextOut(1, 1, "fx");
      return true;
    case 51:  // delete: a red cross
      Line(C, 3, 3, 13, 13, kRed, 3);
      Line(C, 13, 3, 3, 13, kRed, 3);
      return true;
    case 52:  // code: a sheet with lines
      Sheet(C, 2, 1, 13, 15);
      for (int y : {5, 8, 11}) Line(C, 4, y, y == 8 ? 11 : 9, y, kBlue);
      return true;
    case 53: DataSet(C); return true;
    case 54:  // field: a small labelled box
      Box(C, 1, 4, 15, 12, kPaper);
      C.Pen().Color = kBlue;
      C.SetBrushColor(kBlue);
      C.FillRect(TRect{3, 6, 9, 10});
      return true;
    case 62:  // position: a cross hair
      Line(C, 8, 1, 8, 15, kInk);
      Line(C, 1, 8, 15, 8, kInk);
      C.Pen().Color = kRed;
      C.Brush().Style = bsClear;
      C.Ellipse(TRect{4, 4, 13, 13});
      return true;
    case 63:  // size: a frame with a diagonal arrow
      C.Pen().Color = kInk;
      C.Brush().Style = bsClear;
      C.Rectangle(TRect{1, 1, 15, 15});
      Line(C, 4, 4, 12, 12, kBlue, 2);
      return true;
    case 66:  // variable group: a folder with a mark
      Box(C, 1, 4, 15, 14, kYellow);
      Box(C, 1, 2, 7, 4, kYellow);
      Line(C, 5, 9, 11, 9, kBlue, 2);
      return true;
    case 70:  // add a variable: a plus
      Line(C, 8, 2, 8, 14, kGreen, 3);
      Line(C, 2, 8, 14, 8, kGreen, 3);
      return true;
    case 80:  // variable: a blue diamond
      C.Pen().Color = kBlue;
      C.SetBrushColor(0xF0A060);
      C.Polygon({{8, 2}, {14, 8}, {8, 14}, {2, 8}});
      return true;
    case 82:  // modify: a pencil
      C.Pen().Color = kInk;
      C.SetBrushColor(kYellow);
      C.Polygon({{2, 14}, {3, 10}, {11, 2}, {14, 5}, {6, 13}});
      return true;
    case 85: Arrow(C, true, kBlue); return true;
    case 86: Arrow(C, false, kBlue); return true;
    default: return false;
  }
}

void Fill(TCustomImageList& List, bool Disabled) {
  List.SetSize(16, 16);
  for (int i = 0; i < frxMainButtonImageCount; ++i) {
    TBitmap b(16, 16);
    TCanvas& c = b.Canvas();
    c.SetBrushColor(kMask);
    c.FillRect(TRect{0, 0, 16, 16});
    DrawImage(c, i);
    if (Disabled) {
      // Every drawn pixel in one grey.
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
          if (c.Pixel(x, y) != kMask) c.SetPixel(x, y, 0x909090);
    }
    List.AddMasked(b, kMask);
  }
}

TCustomImageList& Made(TImageList*& List, bool Disabled) {
  if (!List) {
    List = new TImageList(nullptr);
    Fill(*List, Disabled);
  }
  return *List;
}

TImageList* gMain = nullptr;
TImageList* gDisabled = nullptr;
}  // namespace

TCustomImageList& frxMainButtonImages() { return Made(gMain, false); }
TCustomImageList& frxDisabledButtonImages() { return Made(gDisabled, true); }
