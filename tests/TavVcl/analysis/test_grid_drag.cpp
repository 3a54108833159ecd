// Title drags of the pivot grid: the drop rules on the axis lists, the drop
// kind by thirds, and moves and resizes driven by the mouse.
#include "GridFixture.h"

using namespace cubetest;

namespace {

std::string Axes(const TKwCube& K) {
  std::string s;
  for (const TColumn* c : K.VertColumns) s += c->Name();
  s += "|";
  for (const TColumn* c : K.HorzColumns) s += c->Name();
  return s;
}

TEST(GridDrop, DropKindsByThirds) {
  const TRect r{100, 0, 160, 16};
  struct Case {
    int x;
    bool same;
    int s, t, kind;
  };
  const Case cases[] = {
      {105, false, 0, 0, 1}, {130, false, 0, 0, 2}, {155, false, 0, 0, 3},
      {105, true, 3, 1, 1},  {155, true, 0, 2, 3},
      {105, true, 0, 1, 2},  // before the right neighbour
      {155, true, 2, 1, 2},  // after the left neighbour
      {155, true, 0, 1, 3},  {105, true, 2, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + " s" + std::to_string(c.s) + " t" + std::to_string(c.t));
    EXPECT_EQ(CubeDropKind(c.x, r, c.same, c.s, c.t), c.kind);
  }
}

TEST(GridDrop, DropsRewireTheAxes) {
  struct Case {
    std::string rows, cols;  // open (= full) lists before
    char dragged;
    int kind;
    char target;
    std::string after;
  };
  const Case cases[] = {
      {"ABCD", "EF", 'A', 1, 'C', "BACD|EF"},  // before, same axis, t > s
      {"ABCD", "EF", 'D', 1, 'B', "ADBC|EF"},  // before, t < s
      {"ABCD", "EF", 'A', 3, 'C', "BCAD|EF"},  // after, t > s
      {"ABCD", "EF", 'D', 3, 'B', "ABDC|EF"},  // after, t < s
      {"ABCD", "EF", 'A', 2, 'C', "CBAD|EF"},  // swap
      {"ABCD", "EF", 'B', 1, 'F', "ACD|EBF"},  // other axis
      {"ABCD", "EF", 'B', 3, 'E', "ACD|EBF"},
      {"ABCD", "EF", 'B', 3, 'F', "ACD|EFB"},
      {"ABCD", "EF", 'B', 2, 'F', "AFCD|EB"},
      {"ABCD", "", 'C', 4, 0, "ABD|C"},        // first column level
      {"", "EF", 'F', 5, 0, "F|E"},            // first row level
      {"AB", "EF", 'A', 4, 0, "B|AEF"},       // in front of open levels too
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows + "|" + c.cols + " " + c.dragged + std::to_string(c.kind) + c.target);
    auto cube = MakeCube({{"A", dtString}, {"B", dtString}, {"C", dtString}, {"D", dtString}, {"E", dtString},
                          {"F", dtString}},
                         {});
    for (char n : c.rows) cube->VertColumns.push_back(Col(*cube, std::string(1, n)));
    for (char n : c.cols) cube->HorzColumns.push_back(Col(*cube, std::string(1, n)));
    cube->VertOpenColumns = cube->VertColumns;
    cube->HorzOpenColumns = cube->HorzColumns;
    const int dragAxis = c.rows.find(c.dragged) != std::string::npos ? 0 : 1;
    TColumn* target = c.target ? Col(*cube, std::string(1, c.target)) : nullptr;
    const int targetAxis = c.target && c.cols.find(c.target) != std::string::npos ? 1 : 0;
    ApplyCubeDrop(*cube, Col(*cube, std::string(1, c.dragged)), dragAxis, c.kind, target, targetAxis);
    EXPECT_EQ(Axes(*cube), c.after);
    EXPECT_EQ(cube->VertOpenColumns, cube->VertColumns);
    EXPECT_EQ(cube->HorzOpenColumns, cube->HorzColumns);
  }
}

TEST(GridDrop, DrilledAndLastLevelAfterADrop) {
  auto cube = MakeCube({{"A", dtString}, {"B", dtString}, {"C", dtString}, {"E", dtString}}, {});
  cube->VertColumns = {Col(*cube, "A"), Col(*cube, "B"), Col(*cube, "C")};
  cube->VertOpenColumns = {Col(*cube, "A"), Col(*cube, "B")};  // C closed
  cube->HorzColumns = cube->HorzOpenColumns = {Col(*cube, "E")};
  ApplyCubeDrop(*cube, Col(*cube, "A"), 0, 2, Col(*cube, "B"), 0);
  EXPECT_EQ(Axes(*cube), "BAC|E");
  EXPECT_TRUE(Col(*cube, "B")->Drilled);
  EXPECT_FALSE(Col(*cube, "A")->Drilled);  // not all levels open
  EXPECT_TRUE(Col(*cube, "C")->LastLevel);
  EXPECT_FALSE(Col(*cube, "A")->LastLevel);
  EXPECT_TRUE(Col(*cube, "E")->Drilled);   // the whole axis is open
  EXPECT_TRUE(Col(*cube, "E")->LastLevel);
}

class GridDrag : public GridTest {
 protected:
  void SetUp() override {
    GridTest::SetUp();
    Form->Show();
    Application->ProcessMessages();
  }
  void Drag(int X1, int Y1, int X2, int Y2) {
    SimulateMouseDown(Grid, mbLeft, X1, Y1);
    SimulateMouseMove(Grid, (X1 + X2) / 2, (Y1 + Y2) / 2, {ssLeft});
    SimulateMouseMove(Grid, X2, Y2, {ssLeft});
    SimulateMouseUp(Grid, mbLeft, X2, Y2);
  }
};

TEST_F(GridDrag, MovingTitlesWithTheMouse) {
  Standard();
  // A drag that never moves 5 pixels changes nothing.
  Drag(30, 24, 34, 26);
  EXPECT_EQ(Axes(Cube()), "REGIONVILLE|ANNEE");
  // The middle third of the neighbour: a swap.
  Drag(30, 24, 115, 24);
  EXPECT_EQ(Axes(Cube()), "VILLEREGION|ANNEE");
  // The left third of the right neighbour: a swap too.
  Drag(30, 24, 85, 24);
  EXPECT_EQ(Axes(Cube()), "REGIONVILLE|ANNEE");
  EXPECT_FALSE(Col(Cube(), "REGION")->Pressed);
  // A row title onto the empty column axis: its first level.
  Cube().HorzOpenColumns.clear();
  Cube().HorzColumns.clear();
  Cube().ComputeData(true);
  Drag(100, 24 - 8, 60, 6);
  EXPECT_EQ(Axes(Cube()), "REGION|VILLE");
  EXPECT_EQ(ShownCols(Cube()).front(), "Arras");
  EXPECT_EQ(Grid->DraggedColumn, nullptr);
  EXPECT_EQ(Grid->DragState, 0);
}

TEST_F(GridDrag, TheMarkAndImageFollowTheCursorUntilTheDrop) {
  Standard();
  SimulateMouseDown(Grid, mbLeft, 30, 24);
  SimulateMouseMove(Grid, 115, 24, {ssLeft});
  EXPECT_TRUE(Col(Cube(), "REGION")->Pressed);
  EXPECT_EQ(Grid->DropKind, 2);
  EXPECT_EQ(Grid->ShadeObjRect, (TRect{115 - 32, 24 - 8, 115 - 32 + 65, 24 + 8}));
  EXPECT_FALSE(Grid->ShadeMarkRect.IsEmpty());
  SimulateMouseMove(Grid, 300, 200, {ssLeft});  // over the data: no target
  EXPECT_EQ(Grid->DropKind, 0);
  EXPECT_TRUE(Grid->ShadeMarkRect.IsEmpty());
  SimulateMouseUp(Grid, mbLeft, 300, 200);
  EXPECT_EQ(Axes(Cube()), "REGIONVILLE|ANNEE");
  EXPECT_TRUE(Grid->ShadeObjRect.IsEmpty());
  EXPECT_FALSE(Col(Cube(), "REGION")->Pressed);
}

TEST_F(GridDrag, TheImageLeavesNoTraceWhereItWas) {
  Standard();
  TEnhBitmap plain, moved;
  Grid->PaintTo(plain);
  SimulateMouseDown(Grid, mbLeft, 100, 24);
  SimulateMouseMove(Grid, 300, 100, {ssLeft});
  SimulateMouseMove(Grid, 320, 110, {ssLeft});
  Grid->PaintTo(moved);
  SimulateMouseUp(Grid, mbRight, 320, 110);
  // Where only the first image lay, the grid shows as before; under the
  // second, the shaded image.
  int differ = 0;
  for (int y = 100 - 8; y < 110 - 8; ++y)
    for (int x = 300 - 32; x < 320 - 32; ++x) differ += plain.Canvas().Pixel(x, y) != moved.Canvas().Pixel(x, y);
  EXPECT_EQ(differ, 0);
  EXPECT_NE(plain.Canvas().Pixel(320, 110), moved.Canvas().Pixel(320, 110));
}

TEST_F(GridDrag, ResizingStopsAtTwentyPixelsAndSizesTheValueColumns) {
  Standard();
  // Région's right border at 82: drag far left.
  Drag(83, 24, 10, 24);
  EXPECT_EQ(Col(Cube(), "REGION")->Width, kMinTitleWidth);
  EXPECT_EQ(Grid->RowTitleRect.Right, 17 + 20 + 65);
  // The last open column level: every value column follows.
  const int border = Grid->ColTitleRect.Left + 65;
  Drag(border + 1, 8, border + 31, 8);
  EXPECT_EQ(Col(Cube(), "ANNEE")->Width, 95);
  EXPECT_EQ(Cube().CellWidth, 95);
  // Released with another button: nothing.
  SimulateMouseDown(Grid, mbLeft, 17 + 20 + 1, 24);
  SimulateMouseMove(Grid, 17 + 60, 24, {ssLeft});
  EXPECT_FALSE(Grid->ResizeLine.IsEmpty());
  SimulateMouseUp(Grid, mbRight, 17 + 60, 24);
  EXPECT_EQ(Col(Cube(), "REGION")->Width, kMinTitleWidth);
  EXPECT_TRUE(Grid->ResizeLine.IsEmpty());
}

}  // namespace
