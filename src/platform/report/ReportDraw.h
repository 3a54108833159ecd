// Whole pages of a report drawn for the preview, the printer, PDF files and
// the pictures of the exports, through the objects' own Draw (ReportModel.h).
// A page is drawn at a scale of its 96-pixels-per-inch coordinates: 1 on a
// screen at 100 %, the device's resolution / 96 on a printer or in a PDF.
// Objects that are not Printable show on the screen and nowhere else.
#pragma once

#include <string>
#include <vector>

#include "platform/report/ReportModel.h"

class TBitmap;
class TCanvas;

enum TfrxDrawTarget { dtScreen, dtPrint };

// The paper at (OffsetX, OffsetY) of the canvas, then every visible object
// of the page's bands; Target dtPrint leaves out what is not Printable.
void frxDrawPage(TCanvas& Canvas, const TfrxReportPage& Page, double ScaleX, double ScaleY, double OffsetX,
                 double OffsetY, TfrxDrawTarget Target = dtScreen);
// The page as a picture of its paper at Scale (24 bits).
void frxPageToBitmap(const TfrxReportPage& Page, double Scale, TBitmap& Bitmap, TfrxDrawTarget Target = dtScreen);
// One object drawn alone at Scale on a white picture of its size.
void frxViewToBitmap(TfrxView& View, double Scale, TBitmap& Bitmap);

// The lines of a text object as they are drawn: the text's own breaks
// kept and, with WordWrap, wrapped within its width less GapX on each side,
// measured with the face at 96 pixels per inch, as the prepare engine
// measures them.
std::vector<std::string> frxMemoLines(const TfrxCustomMemoView& Memo);
