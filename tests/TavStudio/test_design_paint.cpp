// What the surface draws over its controls (corner marks, tab-order labels,
// data marks, the grid), the messages of the user's mouse reaching the
// designer, the context commands, and a picture of a designed form.
#include <gtest/gtest.h>

#include <filesystem>

#include "DesignerFixture.h"
#include "platform/gui/Clipbrd.h"
#include "platform/gui/Graphics.h"

namespace {

using dsgntest::DesignerTest;

class DesignPaint : public DesignerTest {
protected:
  // The colour at a point of C's client area in a picture of the form.
  TColor PixelAt(TControl* C, int X, int Y) {
    TBitmap shot;
    PaintTo(D->Form, shot);
    const TPoint p = D->Form->ScreenToClient(C->ClientToScreen({X, Y}));
    return ColorToRGB(shot.Canvas().Pixel(p.X, p.Y));
  }
};

TEST_F(DesignPaint, MarksLabelsAndDataMarks) {
  auto* edi = C("EDI1");
  auto* pan = C("PAN1");
  const TColor plain = PixelAt(edi, 1, 1);
  EXPECT_NE(plain, ColorToRGB(clRed));
  // Several selected: navy corner marks on each.
  D->Select(pan);
  D->SelectControl({selToggle}, edi);
  Application->ProcessMessages();
  EXPECT_EQ(PixelAt(edi, 1, 1), RGB(0, 0, 128));
  EXPECT_EQ(PixelAt(edi, edi->ClientWidth() - 2, edi->ClientHeight() - 2), RGB(0, 0, 128));
  EXPECT_EQ(PixelAt(pan, 2, 2), RGB(0, 0, 128));
  D->SelectForm();
  Application->ProcessMessages();
  EXPECT_EQ(PixelAt(edi, 1, 1), plain);

  // Tab-order labels on red at the top left.
  D->SetShowTabOrder(true);
  Application->ProcessMessages();
  EXPECT_EQ(PixelAt(edi, 1, 1), ColorToRGB(clRed));
  // With the data marks on, the labels go; the data mark shows on the
  // control bound to the editor's table only.
  auto* ed = Find<TKwDbEdit>("DEDart_code");
  auto* table = static_cast<TKwTable*>(TKwTable::StaticClass().CreateComponent(D->Form));
  table->DesignTableId = seltest::kArticle;
  ed->SetDataSource(table);
  Editor.Table = "TBLart";
  D->SetShowData(true);
  Application->ProcessMessages();
  EXPECT_EQ(PixelAt(edi, 1, 1), plain);
  EXPECT_EQ(PixelAt(ed, 1, 1), ColorToRGB(clRed));
  Editor.Table = "TBLfamtarf1";
  D->SetShowData(false);
  D->SetShowData(true);
  Application->ProcessMessages();
  EXPECT_NE(PixelAt(ed, 1, 1), ColorToRGB(clRed));
  ed->SetDataSource(nullptr);
}

TEST_F(DesignPaint, TheUsersMouseReachesTheDesigner) {
  auto* edi = C("EDI1");
  Script({At(edi, 3, 3, false)});
  SimulateClick(edi, 3, 3);
  ASSERT_EQ(D->Selection.size(), 1u);
  EXPECT_EQ(D->Selection[0], edi);
  Status.clear();
  SimulateMouseMove(edi, 5, 5);
  SimulateMouseMove(edi, 6, 6);
  EXPECT_EQ(Status, std::vector<std::string>{"EDI1"});
  // A right click selects and asks the inspector for its menu.
  SimulateClick(C("LAB1"), 2, 2, mbRight);
  ASSERT_EQ(Inspector.Menus.size(), 1u);
  EXPECT_EQ(Inspector.Menus[0], C("LAB1"));
  EXPECT_EQ(D->Selection[0], C("LAB1"));
  // A click on a tab of a page control selects the control and turns the
  // page: the tab strip claims the mouse.
  auto* pages = Find<TKwPageControl>("PGC1");
  pages->SetActivePage(pages->Pages(0));
  Application->ProcessMessages();
  const TRect tab = pages->GetDrawRect(pages->Pages(1));
  SimulateClick(pages->TabPanel(), tab.Left + 4, tab.Top + 4);
  EXPECT_EQ(pages->ActivePage(), pages->Pages(1));
  ASSERT_EQ(D->Selection.size(), 1u);
  EXPECT_EQ(D->Selection[0], pages);
  // A double click opens the field picker when the menu has it.
  D->MouseDown(C("DEDart_code"), mbLeft, {ssDouble});
  EXPECT_EQ(Inspector.Picks, 0);
  Inspector.HasFieldPicker = true;
  D->Select(C("DEDart_code"));
  D->MouseDown(C("DEDart_code"), mbLeft, {ssDouble});
  EXPECT_EQ(Inspector.Picks, 1);
  // Without an editor the designer takes nothing.
  D->Editor = nullptr;
  SimulateClick(edi, 3, 3);
  EXPECT_EQ(D->Selection[0], C("DEDart_code"));
  D->Editor = &Editor;
}

TEST_F(DesignPaint, ThePageCommandsAndTheTextCommands) {
  auto* pages = Find<TKwPageControl>("PGC1");
  D->Select(pages);
  D->ExecuteCommand(500);
  ASSERT_EQ(pages->PageCount(), 3);
  EXPECT_EQ(pages->Pages(2)->Caption(), "");
  pages->SetActivePage(pages->Pages(0));
  D->ExecuteCommand(502);  // already on the first
  EXPECT_EQ(pages->ActivePage(), pages->Pages(0));
  D->ExecuteCommand(501);
  EXPECT_EQ(pages->ActivePage(), pages->Pages(1));
  D->ExecuteCommand(503);
  EXPECT_EQ(pages->PageCount(), 2);
  EXPECT_EQ(Find<TControl>("TBS2"), nullptr);
  const int count = D->Form->ComponentCount();
  D->ExecuteCommand(513);
  EXPECT_EQ(D->Form->ComponentCount(), count);
  D->MenuName = "PGC1";
  D->ExecuteCommand(599);
  EXPECT_EQ(GetClipboardFormat(CF_TEXT_MIME), "PGC1");
  D->MenuCodeText = "TBLarticle->FieldByName(\"ART_CODE\")";
  D->ExecuteCommand(514);
  EXPECT_EQ(GetClipboardFormat(CF_TEXT_MIME), D->MenuCodeText);
  // The tab order opens on the container of the selection.
  TWinControl* opened = nullptr;
  DesignerServices().TabOrderDialog = [&](TWinControl* C, TKwDesigner*) { opened = C; };
  D->Select(C("LAB1"));
  D->ExecuteCommand(1);
  EXPECT_EQ(opened, C("PAN1"));
}

TEST_F(DesignPaint, APictureOfADesignedForm) {
  D->SetGrid(true, 8, 8);
  D->SetShowTabOrder(true);
  D->Select(C("PAN1"));
  D->SelectControl({selToggle}, C("EDI1"));
  D->SelectControl({selToggle}, C("PGC1"));
  Application->ProcessMessages();
  TBitmap shot;
  PaintTo(D->Form, shot);
  EXPECT_GT(shot.Width(), 500);
  const char* out = std::getenv("TAV_DESIGN_PICTURE");
  if (out) shot.SaveToFile(out);
  // The grid shows between the controls.
  int dots = 0;
  for (int x = 0; x < 80; ++x) dots += ColorToRGB(shot.Canvas().Pixel(x, 376)) == clBlack;
  EXPECT_GE(dots, 9);
}

}  // namespace
