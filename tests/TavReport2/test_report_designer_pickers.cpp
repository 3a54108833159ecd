// The designer's colour and frame-style pickers offscreen: the cells'
// hit-test and colours, "no colour", the full colour dialog cancelled or
// confirmed, the hot cell reset at each opening, the frame rows keeping
// the last hot row, and the choice applied to the selected texts.
#include <gtest/gtest.h>

#include <cstdlib>

#include "TavReport2/designer/KwFrDesigner.h"
#include "TavReport2/dialogs/KwFrPickers.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/foundation/KwForms.h"
#include "platform/gui/Forms.h"
#include "platform/report/ReportModel.h"
#include "platform/report/ReportWorkspace.h"
#include "platform/rtl/Classes.h"

namespace designer_pickers {

TEST(DesignerPickers, CellsAreFoundByPointAndCarryThePalettesColours) {
  struct THit {
    int X, Y, Cell;
  } hits[] = {
      {1, 2, 0},     {18, 19, -1},  {9, 29, 1},    {18, 29, 2},   {166, 29, 10}, {10, 38, -1},
      {10, 45, 11},  {10, 53, 11},  {10, 57, 21},  {95, 100, 56}, {10, 135, 61}, {166, 135, 70},
      {6, 155, 71},  {168, 152, 71}, {170, 160, -1},
  };
  for (const THit& h : hits) EXPECT_EQ(FrColorCellAt(h.X, h.Y), h.Cell) << h.X << "," << h.Y;
  struct TColour {
    int Cell;
    TColor Color;
  } colours[] = {{0, clNone}, {1, 0xFFFFFF}, {2, 0x000000}, {4, 0x723E18}, {11, 0xD4D4D4}, {61, 0x130FB3},
                 {67, 0xEDB000}, {70, 0x8E2864}};
  for (const TColour& c : colours) EXPECT_EQ(FrCellColor(c.Cell), c.Color) << c.Cell;
  const TRect r = FrColorCell(71);
  EXPECT_EQ(r.Left, 3);
  EXPECT_EQ(r.Right, 169);
  EXPECT_EQ(FrFrameRowAt(50, 5, -1), 0);
  EXPECT_EQ(FrFrameRowAt(50, 100, -1), 5);
  EXPECT_EQ(FrFrameRowAt(50, 101, -1), -1);
  EXPECT_EQ(FrFrameRowAt(1, 40, 3), 3);
}

struct TWindow {
  TFastReportDsgn D;
  TfrxMemoView *M1, *M2;
  TWindow() {
    D.NewReport();
    TfrxBand* master = D.FBands->Items(1)->Band;
    M1 = Memo(master, 0);
    M2 = Memo(master, 100);
    D.ReloadObjects();
    D.FSelectedObjects->Clear();
    D.FSelectedObjects->Add(M1);
    D.FSelectedObjects->Add(M2);
  }
  static TfrxMemoView* Memo(TfrxComponent* Parent, double Left) {
    auto* m = new TfrxMemoView(Parent);
    m->CreateUniqueName();
    m->SetBounds(Left, 0, 80, 20);
    m->Color = clRed;
    return m;
  }
};

TEST(DesignerPickers, TheFillPickerAppliesNoColourAndTheColourDialogsChoice) {
  TWindow w;
  auto* saved = SelectColorHook;
  static bool answer = false;
  static uint32_t offered = 0;
  SelectColorHook = [](uint32_t& Color) {
    offered = Color;
    if (answer) Color = 0x00FF00;
    return answer;
  };
  w.D.CreateColorSelector(w.D.FillColorB);
  TKwFrColorPicker* p = FrColorPicker(w.D);
  EXPECT_TRUE(p->Visible());
  EXPECT_EQ(p->FHotIndex, -1);
  // A click between the cells does nothing and keeps the picker open.
  p->MouseDown(mbLeft, {}, 10, 38);
  EXPECT_TRUE(p->Visible());
  EXPECT_EQ(w.M1->Color, clRed);
  // TAV_SHOT_DIR keeps a picture of it, a shade hot.
  p->MouseMove({}, 60, 75);
  if (const char* dir = std::getenv("TAV_SHOT_DIR"); dir && *dir)
    RenderToPng(p, std::string(dir) + "/report-designer-colour-picker.png");
  // "Pas de couleur".
  p->MouseMove({}, 5, 6);
  EXPECT_EQ(p->FHotIndex, 0);
  p->MouseDown(mbLeft, {}, 5, 6);
  EXPECT_FALSE(p->Visible());
  EXPECT_EQ(w.D.FCurrentColor, clNone);
  EXPECT_EQ(w.M1->Color, clNone);
  EXPECT_EQ(w.M2->Color, clNone);
  // Opened again, no cell is hot; the colour dialog cancelled changes nothing.
  w.M1->Color = clRed;
  w.D.CreateColorSelector(w.D.FillColorB);
  EXPECT_EQ(p->FHotIndex, -1);
  const int undo = w.D.FUndoBuffer->UndoCount();
  p->MouseDown(mbLeft, {}, 20, 155);
  EXPECT_EQ(offered, static_cast<uint32_t>(clRed));
  EXPECT_FALSE(p->Visible());
  EXPECT_EQ(w.M1->Color, clRed);
  EXPECT_EQ(w.D.FUndoBuffer->UndoCount(), undo);
  // Confirmed, and a palette cell for the font colour.
  answer = true;
  w.D.CreateColorSelector(w.D.FillColorB);
  p->MouseDown(mbLeft, {}, 20, 155);
  EXPECT_EQ(w.M1->Color, 0x00FF00);
  w.D.CreateColorSelector(w.D.FontColorB);
  p->MouseDown(mbLeft, {}, 10, 135);
  EXPECT_EQ(w.M2->Font()->Color, FrCellColor(61));
  SelectColorHook = saved;
}

TEST(DesignerPickers, TheFramePickerKeepsTheLastRowAndSetsTheStyle) {
  TWindow w;
  w.D.CreateFrameSelector(w.D.FrameStyleB);
  TKwFrFramePicker* p = FrFramePicker(w.D);
  EXPECT_TRUE(p->Visible());
  p->MouseMove({}, 50, 16 * 2 + 8);
  EXPECT_EQ(p->FHotIndex, 2);
  p->MouseMove({}, 1, 16 * 2 + 8);
  EXPECT_EQ(p->FHotIndex, 2);
  p->MouseDown(mbLeft, {}, 1, 100);
  EXPECT_FALSE(p->Visible());
  EXPECT_EQ(w.D.FCurrentFrameStyle, 2);
  EXPECT_EQ(w.M1->Frame()->Style, fsDot);
  EXPECT_EQ(w.M2->Frame()->Style, fsDot);
}

}  // namespace designer_pickers
