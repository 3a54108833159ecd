// The report package's splitter bar: sizes within the limits, snapping,
// collapsing and restoring through the grip, the far edge of right- and
// bottom-aligned controls, Escape during a drag; the bars over the help
// areas of the inspector and of the data tree.
#include <gtest/gtest.h>

#include "TavReport2/datatree/KwDataTree.h"
#include "TavReport2/designer/KwSplitter.h"
#include "TavReport2/inspector/KwInspector.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/Controls.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"

namespace {

// A 400 x 300 window: a panel aligned Side (120 wide or high), the bar beside it.
struct TBar {
  TForm Form{nullptr};
  TPanel* Panel;
  TKwSplitter* Bar;
  int Moved = 0;
  explicit TBar(TAlign Side, TResizeStyle Style = rsUpdate) {
    Form.SetBounds(0, 0, 400, 300);
    Form.SetClientSize(400, 300);
    Panel = new TPanel(&Form);
    Panel->SetParent(&Form);
    Panel->SetAlign(Side);
    if (Side == alLeft || Side == alRight)
      Panel->SetWidth(120);
    else
      Panel->SetHeight(120);
    Bar = new TKwSplitter(&Form);
    Bar->SetParent(&Form);
    Bar->SetAlign(Side);
    if (Side == alTop || Side == alBottom) Bar->SetHeight(6);
    Bar->SetControl(Panel);
    Bar->ResizeStyle = Style;
    Bar->OnMoved = [this](TObject*) { ++Moved; };
    Form.Show();
  }
  int Size() const { return Bar->Align() == alLeft || Bar->Align() == alRight ? Panel->Width() : Panel->Height(); }
  // Press at the bar's middle off the grip, move by Delta across it, release.
  void Drag(int Delta, bool Release = true) {
    const bool vertical = Bar->Align() == alLeft || Bar->Align() == alRight;
    const TPoint p = vertical ? TPoint{1, 5} : TPoint{5, 2};
    const TPoint q = vertical ? TPoint{p.X + Delta, p.Y} : TPoint{p.X, p.Y + Delta};
    SimulateMouseDown(Bar, mbLeft, p.X, p.Y);
    SimulateMouseMove(Bar, q.X, q.Y, {ssLeft});
    if (Release) SimulateMouseUp(Bar, mbLeft, q.X, q.Y);
  }
};

TEST(DesignerSplitter, DragsStayWithinTheLimitsAndSnap) {
  struct TCase {
    TAlign Side;
    int Delta;
    bool AutoSnap;
    int Size;
  } cases[] = {
      {alLeft, 40, true, 160},    {alLeft, -70, true, 50},  {alLeft, -95, true, 0},  // 25 <= MinSize: collapsed
      {alLeft, -95, false, 30},   {alLeft, 500, true, 400 - 30 - 3},                  // the parent's room less MinSize
      {alRight, 40, true, 80},    {alTop, 30, true, 150},    {alBottom, -30, true, 150},
      {alBottom, 500, true, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Side << " " << c.Delta);
    TBar b(c.Side);
    b.Bar->AutoSnap = c.AutoSnap;
    b.Drag(c.Delta);
    EXPECT_EQ(b.Size(), c.Size);
    EXPECT_GE(b.Moved, 1);
  }
}

TEST(DesignerSplitter, TheFarEdgeStaysWhereItWas) {
  TBar b(alRight);
  const int right = b.Panel->Left() + b.Panel->Width();
  b.Drag(-50);
  EXPECT_EQ(b.Panel->Width(), 170);
  EXPECT_EQ(b.Panel->Left() + b.Panel->Width(), right);
}

TEST(DesignerSplitter, TheGripCollapsesAndRestores) {
  TBar b(alLeft);
  const TRect g = b.Bar->GripRect();
  const int x = 1, y = (g.Top + g.Bottom) / 2;
  SimulateMouseDown(b.Bar, mbLeft, x, y);
  SimulateMouseUp(b.Bar, mbLeft, x, y);
  EXPECT_EQ(b.Panel->Width(), 0);
  SimulateMouseDown(b.Bar, mbLeft, x, y);
  SimulateMouseUp(b.Bar, mbLeft, x, y);
  EXPECT_EQ(b.Panel->Width(), 120);
  // Collapsed by a drag, nothing kept: restored to MinSize, or 30 when it is 0.
  b.Drag(-110);
  EXPECT_EQ(b.Panel->Width(), 0);
  b.Bar->OpenClose();
  EXPECT_EQ(b.Panel->Width(), 30);
  b.Bar->MinSize = 0;
  b.Bar->OpenClose();
  b.Bar->OpenClose();
  EXPECT_EQ(b.Panel->Width(), 30);
  // Without a control nothing happens.
  b.Bar->SetControl(nullptr);
  b.Moved = 0;
  b.Drag(40);
  EXPECT_EQ(b.Moved, 0);
}

TEST(DesignerSplitter, LineStylesApplyOnReleaseAndEscapeEndsTheDrag) {
  TBar b(alLeft, rsPattern);
  b.Drag(40, false);
  EXPECT_EQ(b.Panel->Width(), 120);  // only the line moved
  EXPECT_TRUE(b.Bar->LineVisible());
  EXPECT_EQ(b.Bar->SplitOffset(), 40);
  SimulateMouseUp(b.Bar, mbLeft, 41, 5);
  EXPECT_EQ(b.Panel->Width(), 160);
  EXPECT_FALSE(b.Bar->LineVisible());
  // Escape in the focused control ends the drag; the release changes nothing then.
  auto* edit = new TEdit(&b.Form);
  edit->SetParent(&b.Form);
  edit->SetAlign(alClient);
  edit->SetFocus();
  b.Drag(30, false);
  Word key = VK_ESCAPE;
  ASSERT_TRUE(edit->OnKeyDown);
  edit->OnKeyDown(edit, key, {});
  EXPECT_FALSE(b.Bar->LineVisible());
  EXPECT_FALSE(edit->OnKeyDown);  // its own handler (none) given back
  SimulateMouseUp(b.Bar, mbLeft, 31, 5);
  EXPECT_EQ(b.Panel->Width(), 160);
}

// The bar over each tool window's help area: dragged up by 30, the help
// panel grows by 30 and keeps its bottom edge; a click on the grip collapses it.
TEST(DesignerSplitter, TheInspectorAndTheDataTreeResizeTheirHelpAreas) {
  TKwInspector inspector(nullptr);
  TKwDataTreeForm tree(nullptr);
  struct TCase {
    TForm* Form;
    TKwSplitter* Bar;
    TPanel* Help;
  };
  for (const TCase& c : {TCase{&inspector, inspector.Splitter, inspector.Panel2}, {&tree, tree.Splitter, tree.Panel1}}) {
    SCOPED_TRACE(c.Form->ClassName());
    c.Form->SetBounds(0, 0, 240, 500);
    c.Form->Show();
    if (c.Form == &tree) tree.PageControl1->SetActivePage(tree.TabSheet1);
    ASSERT_TRUE(c.Bar);
    EXPECT_EQ(c.Bar->Control(), c.Help);
    EXPECT_EQ(c.Bar->Align(), alBottom);
    EXPECT_LE(c.Bar->Top() + c.Bar->Height(), c.Help->Top());
    const int height = c.Help->Height(), bottom = c.Help->Top() + c.Help->Height();
    SimulateMouseDown(c.Bar, mbLeft, 5, 2);
    SimulateMouseMove(c.Bar, 5, 2 - 30, {ssLeft});
    SimulateMouseUp(c.Bar, mbLeft, 5, 2 - 30);
    EXPECT_EQ(c.Help->Height(), height + 30);
    EXPECT_EQ(c.Help->Top() + c.Help->Height(), bottom);
    const TRect grip = c.Bar->GripRect();
    const int gx = (grip.Left + grip.Right) / 2, gy = (grip.Top + grip.Bottom) / 2;
    SimulateMouseDown(c.Bar, mbLeft, gx, gy);
    SimulateMouseUp(c.Bar, mbLeft, gx, gy);
    EXPECT_EQ(c.Help->Height(), 0);
  }
}

}  // namespace
