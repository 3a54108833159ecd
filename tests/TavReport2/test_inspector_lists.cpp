// The report inspector's lists and fields, offscreen: where a value list
// opens at the screen's edges, its preselection, its keys, wheel and mouse
// tracking (a scripted mouse), the sample painters, the object field and
// list, and the in-place editor. TAV_SHOT_DIR keeps the pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>

#include "TavReport2/inspector/KwInspectorCatalogue.h"
#include "TavReport2/inspector/KwInspectorLists.h"
#include "TavReport2/inspector/KwInspectorNames.h"
#include "TavReport2/inspector/KwInspectorObjects.h"
#include "TavReport2/inspector/KwInspectorProps.h"
#include "TestDb.h"
#include "platform/gui/Clipbrd.h"
#include "platform/gui/DragLoop.h"
#include "platform/gui/Forms.h"
#include "platform/report/ReportModel.h"

namespace {

std::string ShotPath(const std::string& Name) {
  static tavtest::TempDir tmp;
  const char* dir = std::getenv("TAV_SHOT_DIR");
  return std::string(dir && *dir ? dir : tmp.Path()) + "/" + Name;
}

// A mouse that plays its states; every wait ends at once.
class TScriptedMouse : public TDragInput {
public:
  std::deque<TDragInputState> States;
  TDragInputState Last;
  TDragInputState Read() override {
    if (!States.empty()) {
      Last = States.front();
      States.pop_front();
    } else {
      Last.LeftPressed = Last.RightPressed = false;
    }
    return Last;
  }
  bool WaitForMouse(int) override { return true; }
  void DropPendingMouse() override {}
};

// A grid stand-in: a panel on a form, one current row, an editor.
struct TGrid : TKwDrawerLink {
  TForm* Form;
  TPanel* Panel;
  TKwEditor* Edit;
  TKwPropList* List;
  TKwProperty Row;
  TKwInspectorContext Context;
  int Applied = 0, Focused = 0;
  bool ModifiedWhenApplied = false;

  TGrid() {
    Form = new TForm(nullptr);
    Form->SetBounds(100, 100, 300, 300);
    Panel = new TPanel(Form);
    Panel->SetParent(Form);
    Panel->SetBounds(0, 0, 300, 300);
    Edit = new TKwEditor(Form);
    Edit->SetParent(Panel);
    Edit->SetBounds(100, 20, 180, 17);
    Edit->FDrawer = this;
    List = new TKwPropList(Form, this);
    List->SetParent(Panel);
    List->FKeyHandler->SetParent(Panel);
    Row.FRect = TRect{0, 20, 280, 37};
    Form->Show();
  }
  ~TGrid() { delete Form; }
  void Describe(const std::string& Key) {
    Row.FObjClass = &TfrxMemoView::StaticClass();
    ASSERT_TRUE(DescribeProperty(Key, Row));
  }
  TKwProperty* CurProperty() const override { return const_cast<TKwProperty*>(&Row); }
  TKwEditor* Editor() const override { return Edit; }
  int SepPos() const override { return 100; }
  TWinControl* GridControl() const override { return Panel; }
  TKwInspectorContext* Inspector() const override { return const_cast<TKwInspectorContext*>(&Context); }
  // The grid applies the editor's text and sets it again from the row.
  void SetProperty(bool) override {
    ++Applied;
    ModifiedWhenApplied = Edit->Modified();
    Edit->SetModified(false);
  }
  void EditFocus() override {
    ++Focused;
    if (Edit->CanFocus()) Edit->SetFocus();
  }
};

}  // namespace

TEST(InspectorLists, WhereAListOpens) {
  struct TCase {
    int Right, Span, Top, Count, TextWidth, ScreenHeight;
    TRect Expected;
  } cases[] = {
      // 27 bar-code names: 8 items high, the scroll bar's 16 pixels added.
      {500, 100, 50, 27, 140, 1000, Bounds(500 - 164, 50, 164, 15 * 8 + 2)},
      // No item: one item high; the anchor's span is the least width.
      {500, 181, 50, 0, 0, 1000, Bounds(500 - 181, 50, 181, 17)},
      // Near the left edge: X stays 0; near the bottom: moved up.
      {60, 40, 50, 3, 100, 1000, Bounds(0, 50, 108, 47)},
      {500, 40, 980, 3, 100, 1000, Bounds(392, 1000 - 47, 108, 47)},
  };
  for (const TCase& c : cases) {
    TRect r = KwDropDownRect(c.Right, c.Span, c.Top, c.Count, 15, c.TextWidth, 16, c.ScreenHeight);
    EXPECT_EQ(r, c.Expected) << c.Count << " items at " << c.Right << "," << c.Top;
  }
}

TEST(InspectorLists, PreselectionByTheEditorsText) {
  std::vector<std::string> styles(FrameStyleNames.begin(), FrameStyleNames.end());
  const std::pair<const char*, int> cases[] = {
      {"fsd", 1}, {" FSDOT ", 2}, {"fsdot", 2}, {"xyz", 0}, {"", 0}, {"fsDashDotDot", 4}};
  for (auto [text, index] : cases) EXPECT_EQ(KwPreselect(styles, text), index) << text;
  EXPECT_EQ(KwPreselect({}, "x"), -1);
}

TEST(InspectorLists, TheValueListOpensAsAPopupAndFollowsItsKeys) {
  TGrid g;
  g.Describe("StyleFrame");
  g.Edit->SetText("fsd");
  g.List->ButtonClick(nullptr);
  ASSERT_TRUE(g.List->FDroppedDown);
  EXPECT_EQ(g.List->Parent(), nullptr);  // a top-level pop-up
  EXPECT_TRUE(g.List->Visible());
  EXPECT_EQ(g.List->FKind, 4);
  EXPECT_EQ(g.List->Count(), 8);
  EXPECT_EQ(g.List->ItemIndex(), 1);  // fsDash
  EXPECT_EQ(FocusedControl(), g.List->FKeyHandler);
  // Under the row, right-aligned with it, in screen co-ordinates.
  TPoint corner = g.Panel->ClientToScreen({280, 20 + FontHeight + 1});
  EXPECT_EQ(g.List->Left() + g.List->Width(), corner.X);
  EXPECT_EQ(g.List->Top(), corner.Y);
  EXPECT_GE(g.List->Width(), RectSpan(TRect{100, 20, 280, 37}));
  RenderToPng(g.List, ShotPath("inspector-frame-style-list.png"));

  SimulateKey(VK_DOWN);
  EXPECT_EQ(g.List->ItemIndex(), 2);
  SimulateKey(VK_RETURN);
  EXPECT_FALSE(g.List->FDroppedDown);
  EXPECT_FALSE(g.List->Visible());
  EXPECT_EQ(g.Edit->Text(), "fsDot");
  EXPECT_TRUE(g.ModifiedWhenApplied);
  EXPECT_EQ(g.Applied, 1);

  for (Word key : {Word(VK_ESCAPE), Word(VK_TAB)}) {
    g.List->ButtonClick(nullptr);
    ASSERT_TRUE(g.List->FDroppedDown);
    EXPECT_EQ(g.List->ItemIndex(), 2);  // fsdot
    SimulateKey(key);
    EXPECT_FALSE(g.List->FDroppedDown) << key;
    EXPECT_EQ(FocusedControl(), g.Edit);
  }
  EXPECT_EQ(g.Applied, 1);
  // The button closes an open list without applying.
  g.List->ButtonClick(nullptr);
  g.List->ButtonClick(nullptr);
  EXPECT_FALSE(g.List->FDroppedDown);
  EXPECT_EQ(g.Applied, 1);
  // The focus going elsewhere closes it too, and so does a click elsewhere.
  g.List->ButtonClick(nullptr);
  g.Edit->SetFocus();
  EXPECT_FALSE(g.List->FDroppedDown);
  g.List->ButtonClick(nullptr);
  ASSERT_TRUE(g.List->FDroppedDown);
  SimulateClick(g.Edit, 5, 5);
  EXPECT_FALSE(g.List->FDroppedDown);
  EXPECT_EQ(g.Applied, 1);
}

TEST(InspectorLists, WheelAndMouseTracking) {
  TGrid g;
  g.Row.FObjClass = &TfrxBarCodeView::StaticClass();
  ASSERT_TRUE(DescribeProperty("BarType", g.Row));
  g.Edit->SetText("bcGS1");
  g.List->ButtonClick(nullptr);
  ASSERT_TRUE(g.List->FDroppedDown);
  EXPECT_EQ(g.List->Count(), 27);
  // Sorted (flag S): bcGS1Code128 stands last.
  EXPECT_EQ(g.List->ItemIndex(), 26);
  EXPECT_EQ(g.List->Height(), (FontHeight + 2) * 8 + 2);
  g.List->DoMouseWheel({}, -120, {});  // towards the user, on the last item
  EXPECT_EQ(g.List->ItemIndex(), 26);
  g.List->SetItemIndex(0);
  g.List->DoMouseWheel({}, 120, {});
  EXPECT_EQ(g.List->ItemIndex(), 0);
  g.List->DoMouseWheel({}, -240, {});
  EXPECT_EQ(g.List->ItemIndex(), 2);

  // Held below the list, far enough for no wait: one item a turn down to
  // the last; the release there accepts it.
  TScriptedMouse mouse;
  g.List->SetDragInput(&mouse);
  g.List->SetItemIndex(0);
  g.List->SetTopIndex(0);
  TPoint below = g.List->ClientToScreen({10, g.List->ClientHeight() + 40});
  TDragInputState held;
  held.Left = true;
  held.Pos = below;
  for (int i = 0; i < 40; ++i) mouse.States.push_back(held);
  TDragInputState up = held;
  up.Left = false;
  mouse.States.push_back(up);
  g.List->MouseDown(mbLeft, {ssLeft}, 10, 10);
  EXPECT_FALSE(g.List->FDroppedDown);
  EXPECT_EQ(g.Edit->Text(), std::string(g.List->Items().Get(26)));
  EXPECT_EQ(g.Applied, 1);

  // Over an item then the right button: nothing applied.
  g.List->ButtonClick(nullptr);
  ASSERT_TRUE(g.List->FDroppedDown);
  TDragInputState over;
  over.Left = true;
  over.Pos = g.List->ClientToScreen({10, (FontHeight + 2) * 3 + 3});
  TDragInputState right = over;
  right.Right = right.RightPressed = true;
  TDragInputState none;
  none.Pos = over.Pos;
  mouse.States = {over, over, right, right, none};
  g.List->MouseDown(mbLeft, {ssLeft}, 10, 10);
  EXPECT_FALSE(g.List->FDroppedDown);
  EXPECT_EQ(g.List->ItemIndex(), g.List->TopIndex() + 3);  // tracked, then cancelled
  EXPECT_EQ(g.Applied, 1);

  // Released over an item: that item.
  g.List->ButtonClick(nullptr);
  TDragInputState release = over;
  release.Left = false;
  mouse.States = {over, release};
  g.List->MouseDown(mbLeft, {ssLeft}, 10, 10);
  EXPECT_EQ(g.Applied, 2);
  EXPECT_EQ(g.Edit->Text(), std::string(g.List->Items().Get(g.List->TopIndex() + 3)));
}

TEST(InspectorLists, ValueListsByIdentifier) {
  TfrxReport report(nullptr);
  auto* page = new TfrxReportPage(&report);
  auto* band = new TfrxMasterData(page);
  auto* memo = new TfrxMemoView(band);
  memo->SetName("Text1");
  auto* memo2 = new TfrxMemoView(band);
  memo2->SetName("Text2");
  auto* line = new TfrxLineView(band);
  line->SetName("Line1");
  auto* a = new TfrxUserDataSet(&report);
  a->SetName("Lines");
  auto* b = new TfrxUserDataSet(&report);
  b->SetName("Orders");
  report.DataSets()->Add(b);
  report.DataSets()->Add(a);
  a->Fields()->Add("QTE");
  a->Fields()->Add("ART");
  report.ScriptText()->Add("procedure Zeta(Sender: TfrxComponent);");
  report.ScriptText()->Add("procedure Alpha(Sender: TfrxComponent);");
  TGrid g;
  g.Context.FReport = &report;
  g.Context.FControls = {band, memo, memo2, line};
  struct TCase {
    const char* Key;
    std::vector<TComponent*> Selection;
    std::vector<std::string> Items;
  } cases[] = {
      {"Visible", {memo}, {"False", "True"}},  // sorted
      {"Master", {b}, {"Lines"}},              // the selected data set left out
      {"DataSet", {band}, {"Lines", "Orders"}},
      {"FlowTo", {memo}, {"Text2"}},           // unselected text objects only
      {"OnBeforePrint", {memo}, {"Alpha", "Zeta"}},
      {"StyleFrame", {memo}, {"fsSolid", "fsDash", "fsDot", "fsDashDot", "fsDashDotDot", "fsDouble", "fsAltDot", "fsSquare"}},
  };
  for (const TCase& c : cases) {
    g.Row = TKwProperty();
    g.Describe(c.Key);
    g.Context.FSelection = c.Selection;
    g.List->LoadItems();
    std::vector<std::string> items;
    for (int i = 0; i < g.List->Count(); ++i) items.push_back(g.List->Items().Get(i));
    EXPECT_EQ(items, c.Items) << c.Key;
  }
  // The fields of the data set the holder's DataSet designates.
  memo->SetDataSet(a);
  g.Row = TKwProperty();
  g.Describe("DataField");
  g.Context.FSelection = {memo};
  g.List->LoadItems();
  ASSERT_EQ(g.List->Count(), 2);
  EXPECT_EQ(g.List->Items().Get(0), "ART");
  g.Row = TKwProperty();
  g.Describe("Color");
  g.List->LoadItems();
  EXPECT_EQ(g.List->FKind, 1);
  for (int i = 0; i < g.List->Count(); ++i) EXPECT_NO_THROW(StringToColor(g.List->Items().Get(i)));
}

TEST(InspectorLists, SamplePainters) {
  TBitmap bmp;
  bmp.SetSize(120, 16);
  TCanvas& c = bmp.Canvas();
  const TRect r{0, 0, 120, 16};
  auto color = [&](const char* name, bool selected) {
    c.SetBkColor(selected ? clHighlight : clWhite);
    c.Font().SetColor(selected ? clHighlightText : clBlack);
    DrawColorItem(c, name, name, selected, r);
    return ColorToRGB(c.Pixel(2, 2));  // the frame's corner
  };
  EXPECT_EQ(color("clBlack", true), ColorToRGB(clWhite));
  EXPECT_EQ(color("clBlack", false), ColorToRGB(clBlack));  // no visible frame: the sample's own colour
  EXPECT_EQ(color("clWhite", false), ColorToRGB(clBlack));
  EXPECT_EQ(ColorToRGB(c.Pixel(6, 6)), ColorToRGB(clWhite));  // the sample's inside
  EXPECT_EQ(c.BkColor(), clWhite);  // put back

  auto lineRows = [&](const char* style) {
    c.SetBkColor(clWhite);
    DrawFrameStyleItem(c, style, style, false, r);
    std::vector<int> rows;
    for (int y = 3; y < 12; ++y) {
      int black = 0;
      for (int x = 3; x < 35; ++x) black += ColorToRGB(c.Pixel(x, y)) == 0;
      rows.push_back(black);
    }
    return rows;  // black pixels per row, y = 3 .. 11
  };
  std::vector<int> solid = lineRows("fsSolid");
  EXPECT_GT(solid[6 - 3], 25);
  EXPECT_GT(solid[7 - 3], 25);
  EXPECT_EQ(lineRows("fsAltDot"), solid);
  EXPECT_EQ(lineRows("fsSquare"), solid);
  std::vector<int> dbl = lineRows("fsDouble");
  EXPECT_GT(dbl[5 - 3], 25);
  EXPECT_EQ(dbl[6 - 3], 0);  // two thin lines one pixel apart
  EXPECT_GT(dbl[7 - 3], 25);
  EXPECT_LT(lineRows("fsDot")[6 - 3], 25);
  EXPECT_EQ([&] {
    try {
      DrawBrushItem(c, "bsPlaid", "bsPlaid", false, r);
    } catch (const std::exception& e) {
      return std::string(e.what());
    }
    return std::string();
  }(), "Valeur de propriété incorrecte");

  // Pictures of the colour and brush lists.
  for (auto [key, shot] : {std::pair<const char*, const char*>{"Color", "inspector-colour-list.png"},
                           {"BrushStyleFrx", "inspector-brush-list.png"}}) {
    TGrid g;
    g.Describe(key);
    g.Edit->SetText(std::string(key) == "Color" ? "clRed" : "bsCross");
    g.List->ButtonClick(nullptr);
    ASSERT_TRUE(g.List->FDroppedDown);
    RenderToPng(g.List, ShotPath(shot));
    g.List->CloseUp(false);
  }
}

TEST(InspectorObjects, TheObjectFieldAndList) {
  TfrxReport report(nullptr);
  auto* page = new TfrxReportPage(&report);
  auto* band = new TfrxMasterData(page);
  band->SetName("MasterData1");
  auto* memo = new TfrxMemoView(band);
  memo->SetName("Text1");
  auto* pic = new TfrxPictureView(band);
  pic->SetName("Picture1");
  struct TInspector : TKwInspectorContext {
    int Changes = 0;
    void SelectionChange(bool) override { ++Changes; }
  } insp;
  insp.FReport = &report;
  insp.FControls = {pic, memo, band};
  TForm form(nullptr);
  form.SetBounds(50, 50, 260, 200);
  auto* field = new TKwObjectEdit(&form);
  field->SetParent(&form);
  field->SetBounds(0, 0, 260, FontHeight + 5);
  field->FInspector = &insp;
  auto* list = new TKwObjList(&form);
  list->SetParent(&form);
  list->FKeyHandler->SetParent(&form);
  list->FInspector = &insp;
  list->FObjectEdit = field;
  form.Show();

  EXPECT_EQ(field->ShownText(), "");
  insp.FSelection = {memo};
  EXPECT_EQ(field->ShownText(), "Text1  (TfrxMemoView)");
  RenderToPng(field, ShotPath("inspector-object-field.png"));
  // The name in bold black, the class in grey.
  TBitmap bmp;
  PaintTo(field, bmp);
  bool black = false, grey = false;
  for (int x = 0; x < bmp.Width(); ++x)
    for (int y = 0; y < bmp.Height(); ++y) {
      TColor p = ColorToRGB(bmp.Canvas().Pixel(x, y));
      black |= p == 0;
      grey |= p == ColorToRGB(clBtnShadow);
    }
  EXPECT_TRUE(black && grey);
  insp.FSelection = {memo, pic};
  EXPECT_EQ(field->ShownText(), "(Multi-sélection)");
  RenderToPng(field, ShotPath("inspector-object-field-multi.png"));

  // Every object with its class, sorted; the first selected one chosen.
  list->ButtonClick(nullptr);
  ASSERT_TRUE(list->FDroppedDown);
  ASSERT_EQ(list->Count(), 3);
  EXPECT_EQ(list->Items().Get(0), "MasterData1  (TfrxMasterData)");
  EXPECT_EQ(list->Items().Get(1), "Picture1  (TfrxPictureView)");
  EXPECT_EQ(list->Items().Get(2), "Text1  (TfrxMemoView)");
  EXPECT_EQ(list->ItemIndex(), 2);
  EXPECT_EQ(list->Top(), form.ClientToScreen({0, field->Top() + field->Height()}).Y);
  RenderToPng(list, ShotPath("inspector-object-list.png"));
  SimulateKey(VK_ESCAPE);
  EXPECT_EQ(insp.FSelection.size(), 2u);
  EXPECT_EQ(insp.Changes, 0);
  list->ButtonClick(nullptr);
  SimulateKey(VK_UP);
  SimulateKey(VK_RETURN);
  ASSERT_EQ(insp.FSelection.size(), 1u);
  EXPECT_EQ(insp.FSelection[0], pic);
  EXPECT_EQ(insp.Changes, 1);
  EXPECT_EQ(field->ShownText(), "Picture1  (TfrxPictureView)");
}

TEST(InspectorObjects, TheEditorKeepsTheClipboardKeysAndAppliesOnExit) {
  TGrid g;
  g.Edit->SetText("Bonjour");
  g.Edit->SetFocus();
  g.Edit->SelectAll();
  Word key = 'C';
  g.Edit->KeyDown(key, {ssCtrl});
  EXPECT_EQ(key, 0);
  EXPECT_EQ(GetClipboardFormat("text/plain"), "Bonjour");
  for (TShiftState other : {TShiftState{ssCtrl, ssShift}, TShiftState{ssCtrl, ssAlt}}) {
    key = 'V';
    g.Edit->KeyDown(key, other);
    EXPECT_EQ(key, 'V');  // left to others
  }
  key = 'X';
  g.Edit->KeyDown(key, {ssCtrl});
  EXPECT_EQ(g.Edit->Text(), "");
  key = 'V';
  g.Edit->KeyDown(key, {ssCtrl});
  EXPECT_EQ(g.Edit->Text(), "Bonjour");

  // Leaving without typing applies nothing; after typing, once.
  g.Edit->SetText("x");
  g.Panel->SetFocus();
  EXPECT_EQ(g.Applied, 0);
  g.Edit->SetFocus();
  SimulateKey('A', {}, U'a');
  g.Panel->SetFocus();
  EXPECT_EQ(g.Applied, 1);
  g.Edit->SetFocus();
  g.Panel->SetFocus();
  EXPECT_EQ(g.Applied, 1);
}
