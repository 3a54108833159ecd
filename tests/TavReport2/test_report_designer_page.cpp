// The designer window's page offscreen: the paint recorded through a
// painter (band and strip rectangles, handles and their order, captions,
// markers, the gutter), bands inserted and deleted with their pairs and
// chains, the alignment of views in a band, the hit tests and rectangle
// selection, and the page mouse over scripted input (click selection with
// containers and Shift, the frame selection, the band-height drag).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <functional>

#include "TavReport2/designer/KwFrDesigner.h"
#include "TavReport2/entry/KwFrDataSet.h"
#include "TavVcl/controls/KwButtons.h"
#include "platform/gui/Cursors.h"
#include "platform/gui/DragLoop.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Hints.h"
#include "platform/gui/Menus.h"
#include "platform/gui/ScrollBox.h"
#include "platform/report/ReportModel.h"
#include "platform/report/ReportWorkspace.h"
#include "platform/rtl/Classes.h"

namespace designer_page {

// What the paint did, in order.
struct TRecordingPainter : TKwFrPainter {
  struct TLine {
    TRect Ends;
    TColor Color;
    TPenStyle Style;
    TPenMode Mode;
  };
  struct TText {
    int X, Y;
    std::string Text;
    TColor Color;
    bool Bold;
  };
  std::vector<TLine> Lines;
  std::vector<std::pair<TRect, TColor>> Fills;
  std::vector<TLine> Frames;
  std::vector<TText> Texts;
  std::vector<std::string> Objects;
  std::vector<std::pair<std::string, TPoint>> Images;
  TColor PenColor = clBlack, FontColor = clBlack;
  TPenStyle PenStyle = psSolid;
  TPenMode PenMode = pmCopy;
  bool Bold = false;

  void SetPen(TColor Color, TPenStyle Style, TPenMode Mode) override {
    PenColor = Color;
    PenStyle = Style;
    PenMode = Mode;
  }
  void Line(int X1, int Y1, int X2, int Y2) override {
    Lines.push_back({TRect{X1, Y1, X2, Y2}, PenColor, PenStyle, PenMode});
  }
  void Frame(const TRect& R) override { Frames.push_back({R, PenColor, PenStyle, PenMode}); }
  void Fill(const TRect& R, TColor Color) override { Fills.push_back({R, Color}); }
  void SetFont(const std::string&, int, TColor Color, bool ABold) override {
    FontColor = Color;
    Bold = ABold;
  }
  int TextWidth(const std::string& Text) override { return 6 * static_cast<int>(Text.size()); }
  void Text(int X, int Y, const std::string& Text, const TRect&) override {
    Texts.push_back({X, Y, Text, FontColor, Bold});
  }
  void DrawObject(TfrxComponent& Object, double) override { Objects.push_back(Object.Name()); }
  void DrawImage(const std::string& Name, int X, int Y) override { Images.push_back({Name, TPoint{X, Y}}); }

  std::vector<TRect> LinesIn(TColor Color) const {
    std::vector<TRect> r;
    for (const TLine& l : Lines)
      if (l.Color == Color) r.push_back(l.Ends);
    return r;
  }
  int LinesOf(TColor Color) const {
    int n = 0;
    for (const TLine& l : Lines) n += l.Color == Color;
    return n;
  }
};

// A drag script: each wait moves on to the next state and puts the
// cursor at its position; the "pressed" flags are read once.
class TStepInput : public TDragInput {
public:
  std::deque<TDragInputState> States;
  // Called at each wait, before the next state.
  std::function<void()> OnWait;
  TDragInputState Read() override {
    TDragInputState s = States.front();
    States.front().LeftPressed = States.front().RightPressed = States.front().MiddlePressed = false;
    return s;
  }
  bool WaitForMouse(int) override {
    if (OnWait) OnWait();
    if (States.size() > 1) States.pop_front();
    SetCursorPos(States.front().Pos);
    return true;
  }
  void DropPendingMouse() override {}
};

TDragInputState At(TPoint Screen, bool Left = true, TShiftState Mods = {}) {
  TDragInputState s;
  s.Pos = Screen;
  s.Left = Left;
  s.Modifiers = Mods;
  return s;
}

// A container that takes a click when told to and lets its inner objects
// be picked unless they are hidden from picking.
class TPickBox : public TfrxView {
  TAV_PERSISTENT(TPickBox)
public:
  explicit TPickBox(TComponent* AOwner) : TfrxView(AOwner) { SetComponentStyle(1u << csContainer); }
  bool ContainerMouseDown(TObject*, int, int) override { return TakesClicks; }
  std::vector<TfrxComponent*> GetContainerObjects() const override { return Inner; }
  bool TakesClicks = false;
  std::vector<TfrxComponent*> Inner;
};
TAV_DEFINE_COMPONENT(TPickBox, TfrxView, m) {}

class THiddenMemo : public TfrxMemoView {
  TAV_PERSISTENT(THiddenMemo)
public:
  using TfrxMemoView::TfrxMemoView;
  bool Pickable() const override { return false; }
};
TAV_DEFINE_COMPONENT(THiddenMemo, TfrxMemoView, m) {}

// A new report whose page header is 40 pixels high (top 0) and master
// data 30 (top 60), with the window's lists rebuilt.
struct TPage {
  TFastReportDsgn D;
  TfrxBand* Header;
  TfrxBand* Master;
  TPage() {
    D.NewReport();
    Header = D.FBands->Items(0)->Band;
    Master = D.FBands->Items(1)->Band;
    Header->SetHeight(40);
    Master->SetHeight(30);
    D.ReloadObjects();
  }
  template <class T>
  T* Add(TfrxComponent* Parent, double L, double T_, double W, double H) {
    auto* o = new T(Parent);
    o->CreateUniqueName();
    o->SetBounds(L, T_, W, H);
    D.ReloadObjects();
    return o;
  }
  void Select(std::initializer_list<TfrxComponent*> Objects) {
    D.FSelectedObjects->Clear();
    for (TfrxComponent* o : Objects) D.FSelectedObjects->Add(o);
  }
  // The window shown, as a user has it.
  void ShowWindow() {
    D.SetBounds(0, 0, 1400, 900);
    D.Show();
    Application->ProcessMessages();
  }
  TRecordingPainter Paint() {
    TRecordingPainter p;
    D.PaintPage(p);
    return p;
  }
  // The screen point of a paint-box point.
  TPoint Screen(int X, int Y) const { return D.Pb->ClientToScreen(TPoint{X, Y}); }
};

std::string Names(const TList& L) {
  std::string r;
  for (int i = 0; i < L.Count(); ++i) r += (i ? "," : "") + static_cast<TfrxComponent*>(L.Get(i))->Name();
  return r;
}

std::string BandNames(const TFastReportDsgn& D) {
  std::string r;
  for (TfrxBandInfo* e : *D.FBands) r += (r.empty() ? "" : ",") + e->Band->Name();
  return r;
}

bool operator==(const TRect& A, const TRect& B) {
  return A.Left == B.Left && A.Top == B.Top && A.Right == B.Right && A.Bottom == B.Bottom;
}
std::ostream& operator<<(std::ostream& O, const TRect& R) {
  return O << "(" << R.Left << "," << R.Top << "," << R.Right << "," << R.Bottom << ")";
}

// ---- painting ----------------------------------------------------------------------------------

TEST(DesignerPage, BandsAndTheirStripsAreRecordedAtEveryZoom) {
  TPage t;
  struct TCase {
    double Scale;
    double MasterHeight;
    TRect HeaderBand, HeaderStrip, MasterBand, MasterStrip;
  } cases[] = {
      {1, 30, {0, 0, 719, 41}, {0, 41, 719, 60}, {0, 60, 719, 91}, {0, 91, 719, 110}},
      {2, 30, {0, 0, 1437, 81}, {0, 81, 1437, 120}, {0, 120, 1437, 181}, {0, 181, 1437, 220}},
      {0.5, 30, {0, 0, 360, 21}, {0, 21, 360, 30}, {0, 30, 360, 46}, {0, 46, 360, 55}},
      // A band of height 0: only its strip, one pixel higher.
      {1, 0, {0, 0, 719, 41}, {0, 41, 719, 60}, {0, 60, 719, 61}, {0, 60, 719, 80}},
  };
  auto* memo = t.Add<TfrxMemoView>(t.Master, 10, 0, 50, 0);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Scale);
    t.Master->SetHeight(c.MasterHeight);
    memo->SetHeight(c.MasterHeight);
    t.D.FWorkspace->AdjustBands();
    t.D.FScale = c.Scale;
    TRecordingPainter p = t.Paint();
    EXPECT_EQ(t.D.FBands->Items(0)->BandRect, c.HeaderBand);
    EXPECT_EQ(t.D.FBands->Items(0)->SizerRect, c.HeaderStrip);
    EXPECT_EQ(t.D.FBands->Items(1)->BandRect, c.MasterBand);
    EXPECT_EQ(t.D.FBands->Items(1)->SizerRect, c.MasterStrip);
    const bool memoDrawn = std::count(p.Objects.begin(), p.Objects.end(), memo->Name()) == 1;
    EXPECT_EQ(memoDrawn, c.MasterHeight != 0);
    // The band's area in the page's colour, the strip in button face.
    EXPECT_TRUE(std::any_of(p.Fills.begin(), p.Fills.end(),
                            [&](auto& f) { return f.first == c.MasterBand && f.second == clWhite; }));
    EXPECT_TRUE(std::any_of(p.Fills.begin(), p.Fills.end(),
                            [&](auto& f) { return f.first == c.MasterStrip && f.second == clBtnFace; }));
  }
}

TEST(DesignerPage, NothingIsPaintedWhileTheWindowIsLocked) {
  TPage t;
  t.Paint();
  const TRect before = t.D.FBands->Items(1)->BandRect;
  t.D.FScale = 2;
  t.D.FLockCount = 1;
  // The paint handler itself: the box is not painting, the lock comes first.
  t.D.PbPaint(t.D.Pb);
  EXPECT_EQ(t.D.FBands->Items(1)->BandRect, before);
  t.D.FLockCount = 0;
}

TEST(DesignerPage, HandlesBySizeAndOrderAsTheMouseFindsThem) {
  TPage t;
  auto* memo = t.Add<TfrxMemoView>(t.Master, 100, 10, 60, 20);  // page 100, 70 .. 160, 90
  auto* line = t.Add<TfrxLineView>(t.Master, 200, 0, 50, 0);
  t.Select({memo});
  struct TCase {
    double Scale;
    int Size;
  } sizes[] = {{0.5, 3}, {1, 5}, {2, 7}, {1.7, 5}, {0.7, 5}};
  for (const TCase& c : sizes) {
    SCOPED_TRACE(c.Scale);
    t.D.FScale = c.Scale;
    t.Paint();
    ASSERT_EQ(t.D.FSizerCount, 8);
    EXPECT_EQ(t.D.FSizerRects[0].Width(), c.Size + 2);
    EXPECT_EQ(t.D.FSizerRects[0].Height(), c.Size + 2);
  }
  t.D.FScale = 1;
  TRecordingPainter p = t.Paint();
  // Centres: top-left, top-right, bottom-left, bottom-right, top, bottom, left, right.
  const TPoint centres[8] = {{100, 70}, {160, 70}, {100, 90}, {160, 90}, {130, 70}, {130, 90}, {100, 80}, {160, 80}};
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(t.D.FSizerRects[i], (TRect{centres[i].X - 3, centres[i].Y - 3, centres[i].X + 4, centres[i].Y + 4}));
  }
  // Each handle is five xor lines in yellow.
  int xorYellow = 0;
  for (auto& l : p.Lines) xorYellow += l.Color == clYellow && l.Mode == pmXor;
  EXPECT_EQ(xorYellow, 8 * 5);

  t.Select({line});
  t.Paint();
  EXPECT_EQ(t.D.FSizerCount, 2);
  EXPECT_EQ(t.D.FSizerRects[1], (TRect{247, 57, 254, 64}));

  // Two objects: only the right-bottom object's corner, in aqua.
  t.Select({line, memo});
  p = t.Paint();
  EXPECT_EQ(t.D.FRightBottomObject, line);
  ASSERT_EQ(t.D.FSizerCount, 1);
  EXPECT_EQ(t.D.FSizerRects[0], (TRect{247, 57, 254, 64}));
  EXPECT_EQ(p.LinesOf(clAqua), 5);

  // Moving (mode 1) or resizing a group (4): no handles.
  for (uint8_t mode : {1, 4}) {
    t.D.FMouseMode = mode;
    p = t.Paint();
    EXPECT_EQ(t.D.FSizerCount, 0);
    EXPECT_EQ(p.LinesOf(clYellow) + p.LinesOf(clAqua), 0);
  }
  t.D.FMouseMode = 0;
  // Bands and the page get none.
  t.Select({t.Master, t.D.FPage});
  t.Paint();
  EXPECT_EQ(t.D.FSizerCount, 0);
}

TEST(DesignerPage, StripsCarryKindNameDataSetAndEventMarkers) {
  TPage t;
  auto* ds = new TfrxTavDataSet(t.D.FDataPage);
  ds->SetName("OF");
  auto* memo = t.Add<TfrxMemoView>(t.Master, 100, 10, 60, 20);
  memo->OnBeforePrint = "MemoAvant";
  t.D.FShowCorners = false;
  TRecordingPainter p = t.Paint();
  const TRect hs = t.D.FBands->Items(0)->SizerRect, ms = t.D.FBands->Items(1)->SizerRect;
  auto text = [&](const std::string& s) {
    for (auto& x : p.Texts)
      if (x.Text == s) return x;
    ADD_FAILURE() << s;
    return TRecordingPainter::TText{};
  };
  const std::string kind = t.Header->GetBandName();
  EXPECT_EQ(text(kind).X, 8);
  EXPECT_EQ(text(kind).Y, hs.Top + 2);
  EXPECT_TRUE(text(kind).Bold);
  EXPECT_EQ(text(kind).Color, clBtnShadow);
  EXPECT_EQ(text(": PageHeader1").X, 8 + 6 * static_cast<int>(kind.size()));
  EXPECT_FALSE(text(": PageHeader1").Bold);
  // A data band without data set: its image 24 pixels from the strip's end, no name.
  ASSERT_EQ(p.Images.size(), 1u);
  EXPECT_EQ(p.Images[0].first, "ToolImg7");
  EXPECT_EQ(p.Images[0].second.X, ms.Right - 24);
  EXPECT_EQ(p.Images[0].second.Y, ms.Top + 2);
  // The memo's event marker: four red lines, the first at (L + 2, T + 2) down by 7.
  ASSERT_EQ(p.LinesOf(clRed), 4);
  EXPECT_EQ(p.LinesIn(clRed)[0], (TRect{102, 72, 102, 79}));
  EXPECT_EQ(p.LinesIn(clRed)[3], (TRect{105, 75, 105, 76}));
  // With its data set: the name right-aligned, the image 4 pixels left of it.
  static_cast<TfrxDataBand*>(t.Master)->SetDataSet(ds);
  t.Master->OnBeforePrint = "Avant";
  t.D.FShowCorners = true;
  p = t.Paint();
  EXPECT_EQ(text("OF").X, ms.Right - 8 - 12);
  EXPECT_EQ(p.Images[0].second.X, ms.Right - 8 - 12 - 4 - 16);
  // Corners (8 lines) and the memo's and band's markers (4 each).
  EXPECT_EQ(p.LinesOf(clRed), 8 + 4 + 4);
  // The band's marker at the strip's left, four pixels down.
  EXPECT_EQ(p.LinesIn(clRed)[12], (TRect{2, ms.Top + 5, 2, ms.Top + 12}));
}

TEST(DesignerPage, TheDataPageLabelsManualSqlInRedAndTheCrossAndFramesFollowTheTools) {
  TPage t;
  auto* plain = new TfrxTavDataSet(t.D.FDataPage);
  plain->SetName("A");
  auto* manual = new TfrxTavDataSet(t.D.FDataPage);
  manual->SetName("B");
  manual->ManualSql = true;
  t.D.SetActivePage(t.D.FDataPage);
  struct TColours : TRecordingPainter {
    std::vector<std::pair<std::string, TColor>> Drawn;
    void DrawObject(TfrxComponent& O, double) override { Drawn.push_back({O.Name(), FontColor}); }
  } p;
  t.D.PaintPage(p);
  ASSERT_FALSE(p.Fills.empty());
  EXPECT_EQ(p.Fills[0].first, (TRect{0, 0, 1000, 1000}));
  std::string drawn;
  for (auto& [n, c] : p.Drawn) drawn += n + (c == clRed ? "(rouge) " : " ");
  EXPECT_EQ(drawn, "A B(rouge) ");

  t.D.SetActivePage(t.D.FReport->Pages(1));
  t.D.FCrossVisible = 1;
  t.D.FCrossPoint = TfrxPoint{50, 40};
  t.D.FInsertKind = 3;  // a shape: the blue cross, its centre open
  TRecordingPainter c = t.Paint();
  ASSERT_EQ(c.LinesOf(clBlue), 4);
  EXPECT_EQ(c.Lines[c.Lines.size() - 4].Ends, (TRect{46, 40, 49, 40}));
  t.D.FInsertKind = 20;  // an object: its default size in red dots
  t.D.FObjectSize = TfrxPoint{100, 20};
  c = t.Paint();
  ASSERT_EQ(c.Frames.size(), 1u);
  EXPECT_EQ(c.Frames[0].Ends, (TRect{50, 40, 151, 61}));
  EXPECT_EQ(c.Frames[0].Style, psDot);
  t.D.FCrossVisible = 0;
  // The selection rectangle, drawn from any corner.
  t.D.FTrackKind = 2;
  t.D.FTrackRect = TfrxRect{30, 20, 10, 5};
  c = t.Paint();
  ASSERT_EQ(c.Frames.size(), 1u);
  EXPECT_EQ(c.Frames[0].Ends, (TRect{10, 5, 31, 21}));
  EXPECT_EQ(c.Frames[0].Color, clBlue);
  t.D.FTrackKind = 0;
}

TEST(DesignerPage, TheGutterBracketsPairsAndMarksChildBands) {
  TPage t;
  t.D.FUnits = fuPixels;
  TfrxBandInfo* master = t.D.FindBand(TfrxMasterData::StaticClass());
  t.D.CreateBand(TfrxChild::StaticClass(), master, true);
  t.D.CreateBand(TfrxPageFooter::StaticClass(), nullptr, true);
  t.Paint();
  // PageHeader1, MasterData1, Child1, PageFooter1.
  ASSERT_EQ(BandNames(t.D), "PageHeader1,MasterData1,Child1,PageFooter1");
  TRecordingPainter g;
  t.D.PaintGutter(g, 60, 2);
  const TfrxBands& b = *t.D.FBands;
  // The page header to its footer's strip; master data to its chain's end;
  // the child band one line at its top, 16 pixels further in.
  std::vector<TRect> expected = {
      {56, b[0]->BandRect.Top + 2, 4, b[0]->BandRect.Top + 2},
      {4, b[0]->BandRect.Top + 2, 4, b[3]->SizerRect.Bottom + 2},
      {4, b[3]->SizerRect.Bottom + 2, 56, b[3]->SizerRect.Bottom + 2},
      {56, b[1]->BandRect.Top + 2, 20, b[1]->BandRect.Top + 2},
      {20, b[1]->BandRect.Top + 2, 20, b[2]->SizerRect.Bottom + 2},
      {20, b[2]->SizerRect.Bottom + 2, 56, b[2]->SizerRect.Bottom + 2},
      {56, b[2]->BandRect.Top + 2, 36, b[2]->BandRect.Top + 2},
  };
  ASSERT_EQ(g.Lines.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(g.Lines[i].Ends, expected[i]) << i;
  // Too narrow for the deeper brackets: only what fits.
  TRecordingPainter narrow;
  t.D.PaintGutter(narrow, 22, 0);
  EXPECT_EQ(narrow.Lines.size(), 3u);
}

// ---- bands ---------------------------------------------------------------------------------------

TEST(DesignerPage, NewBandsTakeTheTopTheirKindNeedsAndBringTheirPairs) {
  TPage t;
  t.D.FUnits = fuPixels;
  TfrxBandInfo* master = t.D.FindBand(TfrxMasterData::StaticClass());
  // A header goes right above its data band and brings its footer below the chain.
  TfrxBand* header = t.D.CreateBand(TfrxHeader::StaticClass(), master, false);
  EXPECT_DOUBLE_EQ(header->Top(), t.Master->Top() - 1);
  EXPECT_DOUBLE_EQ(header->Height(), 20);
  TfrxBand* footer = static_cast<TfrxBand*>(t.D.FObjects->Get(t.D.FObjects->Count() - 1));
  EXPECT_EQ(footer->BandNumber(), 5);
  EXPECT_DOUBLE_EQ(footer->Top(), t.Master->Top() + 1);
  t.D.FWorkspace->AdjustBands();
  EXPECT_EQ(BandNames(t.D), "PageHeader1,Header1,MasterData1,Footer1");
  // A detail band below the master's footer.
  master = t.D.FindBand(TfrxMasterData::StaticClass());
  TfrxBand* detail = t.D.CreateBand(TfrxDetailData::StaticClass(), master, false);
  EXPECT_DOUBLE_EQ(detail->Top(), footer->Top() + 1);
  t.D.FWorkspace->AdjustBands();
  EXPECT_EQ(BandNames(t.D), "PageHeader1,Header1,MasterData1,Footer1,DetailData1");
  // A group header above the data band's header; its footer after the
  // bands of the master's level and deeper (here: the last).
  master = t.D.FindBand(TfrxMasterData::StaticClass());
  t.D.CreateBand(TfrxGroupHeader::StaticClass(), master, true);
  EXPECT_EQ(BandNames(t.D), "PageHeader1,GroupHeader1,Header1,MasterData1,Footer1,DetailData1,GroupFooter1");
  // A group footer after the last entry: its top + 1.
  TfrxBandInfo* last = t.D.FBands->Last();
  TfrxBand* gf = t.D.CreateBand(TfrxGroupFooter::StaticClass(), last, false);
  EXPECT_DOUBLE_EQ(gf->Top(), last->Band->Top() + 1);
  // A report title brings its summary; units give the height.
  struct TUnit {
    uint8_t Units;
    double Height;
  } units[] = {{fuCentimetres, 5 * fr01cm}, {fuInches, 3 * fr01in}, {fuPixels, 20}, {fuCharacters, fr1CharY}};
  for (const TUnit& u : units) {
    t.D.FUnits = u.Units;
    TfrxBand* title = t.D.CreateBand(TfrxReportTitle::StaticClass(), nullptr, false);
    EXPECT_DOUBLE_EQ(title->Height(), u.Height) << int(u.Units);
    EXPECT_DOUBLE_EQ(title->Width(), t.D.FPage->Width());
    EXPECT_EQ(static_cast<TfrxBand*>(t.D.FObjects->Get(t.D.FObjects->Count() - 1))->BandNumber(), 1);
  }
  // No page: nothing.
  t.D.SetActivePage(nullptr);
  EXPECT_EQ(t.D.CreateBand(TfrxHeader::StaticClass(), nullptr, true), nullptr);
}

TEST(DesignerPage, AMasterBandGoesBelowTheTitlesChainOrAtTheTop) {
  TFastReportDsgn d;
  d.NewReport();
  d.FreeBand(&TfrxPageHeader::StaticClass(), nullptr, true);
  d.FreeBand(&TfrxMasterData::StaticClass(), nullptr, true);
  ASSERT_TRUE(d.FBands->Empty());
  EXPECT_DOUBLE_EQ(d.CreateBand(TfrxMasterData::StaticClass(), nullptr, false)->Top(), 0);
  d.FreeBand(&TfrxMasterData::StaticClass(), nullptr, true);
  TfrxBand* title = d.CreateBand(TfrxReportTitle::StaticClass(), nullptr, true);
  TfrxBand* child = d.CreateBand(TfrxChild::StaticClass(), d.FindBand(TfrxReportTitle::StaticClass()), true);
  EXPECT_EQ(title->Child(), child);
  TfrxBand* master = d.CreateBand(TfrxMasterData::StaticClass(), nullptr, true);
  // Created without Modify, before the bands are re-laid.
  d.FreeBand(nullptr, d.FBands->Find(master), false);
  master = d.CreateBand(TfrxMasterData::StaticClass(), nullptr, false);
  EXPECT_DOUBLE_EQ(master->Top(), child->Top() + 1);
  EXPECT_GT(child->Top(), title->Top());
}

TEST(DesignerPage, DeletingABandTakesWhatHangsOnIt) {
  TPage t;
  t.D.FUnits = fuPixels;
  auto entry = [&](const TMetaClass& c) { return t.D.FindBand(c); };
  // A child chain under the master, a header with its footer, deeper levels.
  t.D.CreateBand(TfrxChild::StaticClass(), entry(TfrxMasterData::StaticClass()), true);
  t.D.CreateBand(TfrxChild::StaticClass(), t.D.FBands->Find(t.Master)->Child, true);
  t.D.CreateBand(TfrxHeader::StaticClass(), entry(TfrxMasterData::StaticClass()), true);
  t.D.CreateBand(TfrxDetailData::StaticClass(), entry(TfrxMasterData::StaticClass()), true);
  t.D.CreateBand(TfrxSubdetailData::StaticClass(), entry(TfrxDetailData::StaticClass()), true);
  t.D.CreateBand(TfrxPageFooter::StaticClass(), nullptr, true);
  ASSERT_EQ(BandNames(t.D), "PageHeader1,Header1,MasterData1,Child1,Child2,Footer1,DetailData1,SubdetailData1,PageFooter1");

  // A child in the middle of the chain: its parent takes its child.
  TfrxBandInfo* middle = t.D.FBands->Find(t.Master)->Child;
  ASSERT_EQ(middle->Band->Name(), "Child1");
  t.D.FreeBand(nullptr, middle, true);
  EXPECT_EQ(t.Master->Child()->Name(), "Child2");
  EXPECT_EQ(BandNames(t.D), "PageHeader1,Header1,MasterData1,Child2,Footer1,DetailData1,SubdetailData1,PageFooter1");
  EXPECT_EQ(Names(*t.D.FSelectedObjects), "Page1");
  EXPECT_TRUE(t.D.FModified);

  // The master with Modify: its chain, its header (and the header's footer), one band per deeper level.
  t.D.FreeBand(&TfrxMasterData::StaticClass(), nullptr, true);
  EXPECT_EQ(BandNames(t.D), "PageHeader1,PageFooter1");
  // The page header takes its footer.
  t.D.FreeBand(nullptr, entry(TfrxPageHeader::StaticClass()), false);
  EXPECT_TRUE(t.D.FBands->Empty());
  // Nothing found: nothing.
  t.D.FreeBand(&TfrxGroupHeader::StaticClass(), nullptr, true);

  // Without Modify a data band keeps the deeper levels.
  TFastReportDsgn d;
  d.NewReport();
  d.FUnits = fuPixels;
  d.CreateBand(TfrxDetailData::StaticClass(), d.FindBand(TfrxMasterData::StaticClass()), true);
  d.FreeBand(&TfrxMasterData::StaticClass(), nullptr, false);
  d.FWorkspace->AdjustBands();
  EXPECT_EQ(BandNames(d), "PageHeader1,DetailData1");
}

TEST(DesignerPage, BandsAreFoundByClassAndPositionAndSelectedOrThePage) {
  TPage t;
  t.Paint();
  EXPECT_EQ(t.D.FindBand(TfrxDataBand::StaticClass())->Band, t.Master);
  EXPECT_EQ(t.D.FindBand(TfrxGroupHeader::StaticClass()), nullptr);
  struct TCase {
    int X, Y;
    const char* Band;
  } cases[] = {{0, 0, "PageHeader1"}, {718, 40, "PageHeader1"}, {719, 40, ""}, {10, 41, ""},
               {10, 60, "MasterData1"}, {10, 90, "MasterData1"}, {10, 91, ""}, {-1, 70, ""}};
  for (const TCase& c : cases) {
    TfrxBandInfo* e = t.D.FindBandByPos(c.X, c.Y);
    EXPECT_EQ(e ? e->Band->Name() : "", c.Band) << c.X << "," << c.Y;
  }
  // The mouse: from the cursor through the scroll box.
  SetCursorPos(t.D.ScrollBox->ClientToScreen(TPoint{PbOffsetX + 10, PbOffsetY + 70}));
  ASSERT_TRUE(t.D.FindBandByPos(MaxInt, 0));
  EXPECT_EQ(t.D.FindBandByPos(MaxInt, 0)->Band, t.Master);
  t.D.FSelectedObjects->Clear();
  t.D.SelectBand(10, 70);
  t.D.SelectBand(10, 50);
  EXPECT_EQ(Names(*t.D.FSelectedObjects), "MasterData1,Page1");
}

// ---- alignment -----------------------------------------------------------------------------------

TEST(DesignerPage, AlignedViewsFollowTheirNeighboursOnTheLineAndTheBand) {
  TPage t;
  t.Master->SetHeight(100);
  auto add = [&](double L, double T, double W, double H, TfrxAlign A) {
    auto* v = t.Add<TfrxMemoView>(t.Master, L, T, W, H);
    v->Align = A;
    return v;
  };
  // Two left-aligned views side by side, in the order of their lefts.
  auto* a = add(300, 0, 50, 20, baLeft);
  auto* b = add(120, 5, 40, 20, baLeft);
  // Width between a left and a right view, on another line.
  auto* l = add(30, 40, 60, 10, baLeft);
  auto* w = add(200, 40, 10, 10, baWidth);
  auto* r = add(250, 40, 70, 10, baRight);
  // Touching (not overlapping) lines: no neighbours.
  auto* touch = add(400, 20, 30, 20, baRight);
  auto* c = add(0, 60, 100, 10, baCenter);
  auto* bot = add(480, 50, 10, 30, baBottom);
  t.Master->SetWidth(500);
  EXPECT_DOUBLE_EQ(static_cast<double>(t.D.AlignChildren(t.Master)), 100);
  EXPECT_DOUBLE_EQ(b->Left(), 0);
  EXPECT_DOUBLE_EQ(a->Left(), 40);
  EXPECT_DOUBLE_EQ(l->Left(), 0);
  EXPECT_DOUBLE_EQ(r->Left(), 430);
  EXPECT_DOUBLE_EQ(w->Left(), 60);
  EXPECT_DOUBLE_EQ(w->Width(), 370);
  EXPECT_DOUBLE_EQ(touch->Left(), 470);
  EXPECT_DOUBLE_EQ(c->Left(), 200);
  EXPECT_DOUBLE_EQ(bot->Top(), 70);
  // A right view wider than the band stays at 0; client fills the band.
  auto* wide = add(0, 80, 600, 5, baRight);
  auto* client = add(3, 3, 3, 3, baClient);
  t.Master->SetWidth(500);
  t.D.AlignChildren(t.Master);
  EXPECT_DOUBLE_EQ(wide->Left(), 0);
  EXPECT_DOUBLE_EQ(client->Width(), 500);
  EXPECT_DOUBLE_EQ(client->Height(), 100);
  // A band without views: 0.
  EXPECT_DOUBLE_EQ(static_cast<double>(t.D.AlignChildren(t.Header)), 0);
}

TEST(DesignerPage, SortKeysPutNegativeLeftsFirstWithADecimalComma) {
  EXPECT_EQ(TFastReportDsgn::AlignKey(2.54), "1     2,54");
  EXPECT_EQ(TFastReportDsgn::AlignKey(-3), "0     3,00");
  EXPECT_EQ(FormatDecimalComma(0.5, 2), "0,50");
  // Negative lefts first, nearer 0 first; then the others by left.
  TPage t;
  auto* far = t.Add<TfrxMemoView>(t.Master, -30, 0, 10, 10);
  auto* near = t.Add<TfrxMemoView>(t.Master, -5, 0, 10, 10);
  auto* pos = t.Add<TfrxMemoView>(t.Master, 100, 0, 10, 10);
  auto* left = t.Add<TfrxMemoView>(t.Master, 200, 0, 10, 10);
  left->Align = baLeft;
  pos->Align = baLeft;
  near->Align = baLeft;
  far->Align = baLeft;
  t.Master->SetWidth(500);
  t.D.AlignChildren(t.Master);
  EXPECT_DOUBLE_EQ(near->Left(), 0);
  EXPECT_DOUBLE_EQ(far->Left(), 10);
  EXPECT_DOUBLE_EQ(pos->Left(), 20);
  EXPECT_DOUBLE_EQ(left->Left(), 30);
}

// ---- hit tests and the rectangle ---------------------------------------------------------------

TEST(DesignerPage, HitTestsAndTheRectangleCatchWhatTheyTouch) {
  TPage t;
  auto* memo = t.Add<TfrxMemoView>(t.Master, 100, 10, 60, 20);  // page 100,70 .. 160,90
  auto* vline = t.Add<TfrxLineView>(t.Master, 200, 0, 0, 30);   // 200, 60 .. 90
  auto* diag = t.Add<TfrxLineView>(t.Master, 300, 0, 100, 100);  // 300,60 .. 400,160
  diag->Diagonal = true;
  auto* back = t.Add<TfrxLineView>(t.Master, 500, 20, -40, -20);  // 460,60 .. 500,80
  struct THit {
    TfrxComponent* O;
    double Scale;
    int X, Y;
    bool Hit;
  } hits[] = {
      {memo, 1, 100, 70, true},  {memo, 1, 160, 90, true}, {memo, 1, 161, 90, false}, {memo, 2, 320, 180, true},
      {memo, 2, 322, 180, false}, {vline, 1, 204, 75, true}, {vline, 1, 205, 75, false}, {vline, 1, 196, 90, true},
      {diag, 1, 350, 110, true}, {diag, 1, 353, 107, true},  {diag, 1, 360, 100, false}, {diag, 1, 298, 58, true},
      {diag, 1, 410, 110, false}, {back, 1, 470, 70, true},  {back, 1, 455, 70, false},
  };
  for (const THit& h : hits) {
    t.D.FScale = h.Scale;
    EXPECT_EQ(t.D.HitTest(h.O, h.X, h.Y), h.Hit) << h.O->Name() << " " << h.X << "," << h.Y << " @" << h.Scale;
  }
  struct TCatch {
    TfrxComponent* O;
    TfrxRect R;
    bool Caught;
  } catches[] = {
      {memo, {160, 90, 170, 95}, true},    // touching the corner
      {memo, {161, 60, 170, 95}, false},
      {diag, {310, 120, 330, 150}, false},  // inside its box, below the line
      {diag, {310, 100, 360, 150}, true},   // across it
      {back, {470, 50, 480, 61}, true},
  };
  for (const TCatch& c : catches) EXPECT_EQ(TFastReportDsgn::CaughtByRect(c.O, c.R), c.Caught) << c.O->Name();
}

TEST(DesignerPage, SelectionMeasuresAndTheMemoUnderTheMouse) {
  TPage t;
  auto* a = t.Add<TfrxMemoView>(t.Header, 10, 5, 30, 10);
  auto* b = t.Add<TfrxMemoView>(t.Master, 50, 2, 40, 20);
  t.Select({});
  const TfrxRect none = t.D.GetSelectionBounds();
  EXPECT_DOUBLE_EQ(none.Left, 1e10);
  EXPECT_DOUBLE_EQ(none.Right, -2e10);
  t.Select({b});
  EXPECT_DOUBLE_EQ(t.D.GetSelectionBounds().Top, 2);
  // Two bands: relative positions mixed.
  t.Select({a, b});
  const TfrxRect r = t.D.GetSelectionBounds();
  EXPECT_DOUBLE_EQ(r.Left, 10);
  EXPECT_DOUBLE_EQ(r.Top, 2);
  EXPECT_DOUBLE_EQ(r.Right, 80);
  EXPECT_DOUBLE_EQ(r.Bottom, 20);
  EXPECT_EQ(t.D.GetRightBottomObject(), b);
  // The same right edge: the lower one.
  a->SetBounds(60, 5, 30, 10);
  t.Select({b, a});
  EXPECT_EQ(t.D.GetRightBottomObject(), b);
  t.Select({});
  EXPECT_EQ(t.D.GetRightBottomObject(), nullptr);

  // The memo under the mouse: the top one, not one that may not be modified.
  auto* top = t.Add<TfrxMemoView>(t.Master, 60, 5, 10, 10);
  SetCursorPos(t.D.ScrollBox->ClientToScreen(TPoint{PbOffsetX + 65, PbOffsetY + 70}));
  EXPECT_EQ(t.D.MemoViewFromMouse(), top);
  top->Restrictions = 1u << rfDontModify;
  EXPECT_EQ(t.D.MemoViewFromMouse(), b);
  SetCursorPos(t.D.ScrollBox->ClientToScreen(TPoint{PbOffsetX + 300, PbOffsetY + 70}));
  EXPECT_EQ(t.D.MemoViewFromMouse(), nullptr);
}

// ---- the mouse -------------------------------------------------------------------------------------

// The right button on an object selects it and opens the object menu at
// the cursor; its "Tout sélectionner" selects every object of the band.
TEST(DesignerPage, ARightClickOpensTheObjectMenuWhoseItemRuns) {
  TPage t;
  auto* a = t.Add<TfrxMemoView>(t.Master, 100, 10, 60, 20);  // page 100,70 .. 160,90
  auto* b = t.Add<TfrxMemoView>(t.Master, 300, 10, 60, 20);
  t.Paint();
  std::vector<std::string> shown;
  size_t selectedWhenShown = 0;
  bool ran = false;
  WhenModal([&] {
    selectedWhenShown = static_cast<size_t>(t.D.FSelectedObjects->Count());
    std::vector<TMenuItem*> items = ShownItems(t.D.ObjectsPopup->Items());
    for (size_t i = 0; i < items.size(); ++i) shown.push_back(items[i]->Caption());
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i]->Caption() == "Tout sélectionner") {
        TNotifyEvent run = items[i]->OnClick;
        items[i]->OnClick = [&ran, run](TObject* Sender) {
          ran = true;
          run(Sender);
        };
        SimulatePopupClick(static_cast<int>(i));
        break;
      }
    if (std::find(shown.begin(), shown.end(), "Tout sélectionner") == shown.end()) SimulatePopupKey(VK_ESCAPE);
  });
  t.D.PbMouseMove(t.D.Pb, {}, 120, 80);
  t.D.PbMouseDown(t.D.Pb, mbRight, {}, 120, 80);
  Application->ProcessMessages();
  EXPECT_FALSE(PopupMenuShowing());
  EXPECT_EQ(selectedWhenShown, 1u);  // the object under the mouse
  EXPECT_NE(std::find(shown.begin(), shown.end(), "Editer..."), shown.end());
  EXPECT_NE(std::find(shown.begin(), shown.end(), "Supprimer"), shown.end());
  EXPECT_TRUE(ran);
  EXPECT_GE(t.D.FSelectedObjects->IndexOf(a), 0);
  EXPECT_GE(t.D.FSelectedObjects->IndexOf(b), 0);
}

TEST(DesignerPage, ClicksSelectWithShiftContainersAndStartTheirDrags) {
  TPage t;
  std::vector<std::string> calls;
  // The move ends as the real one does, the mode back to 0.
  t.D.FMouseTools.MoveObject = [&] {
    calls.push_back(t.D.FMouseMode == 1 ? "move" : "move?");
    t.D.FMouseMode = 0;
  };
  t.D.FMouseTools.ResizeItem = [&] { calls.push_back("resize"); };
  t.D.FMouseTools.RightClick = [&] { calls.push_back("menu"); };
  t.D.FMouseTools.BandMenu = [&](TfrxBandInfo* e, TPoint) { calls.push_back("band " + e->Band->Name()); };
  t.D.FMouseTools.CreateObject = [&] { calls.push_back("create"); };
  t.D.FMouseTools.HandZoom = [&](bool in) { calls.push_back(in ? "zoom in" : "zoom out"); };
  auto* a = t.Add<TfrxMemoView>(t.Master, 100, 10, 60, 20);  // page 100,70 .. 160,90
  auto* b = t.Add<TfrxMemoView>(t.Master, 300, 10, 60, 20);
  auto* box = t.Add<TPickBox>(t.Master, 400, 0, 100, 30);
  auto* inner = t.Add<TfrxMemoView>(box, 10, 5, 20, 10);  // page 410,65 .. 430,75
  auto* hidden = t.Add<THiddenMemo>(box, 60, 5, 20, 10);
  box->Inner = {inner, hidden};
  // Inner objects of their container's own, not of the page's list.
  t.D.FObjects->Remove(inner);
  t.D.FObjects->Remove(hidden);
  t.Paint();
  auto click = [&](int X, int Y, TShiftState S = {}, TMouseButton B = mbLeft) {
    t.D.PbMouseMove(t.D.Pb, S, X, Y);
    t.D.PbMouseDown(t.D.Pb, B, S, X, Y);
    t.Paint();
  };
  click(120, 80);
  EXPECT_EQ(Names(*t.D.FSelectedObjects), a->Name());
  click(320, 80, TShiftState{ssShift});
  EXPECT_EQ(Names(*t.D.FSelectedObjects), a->Name() + "," + b->Name());
  // A selected object keeps the group (for a drag).
  click(120, 80);
  EXPECT_EQ(t.D.SelectedCount(), 2);
  // Shift on both: the page, nothing to drag.
  click(120, 80, TShiftState{ssShift});
  click(320, 80, TShiftState{ssShift});
  EXPECT_EQ(Names(*t.D.FSelectedObjects), "Page1");
  EXPECT_EQ(t.D.FMouseMode, 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"move", "move", "move", "move"}));
  calls.clear();
  // A container's pickable inner object is picked; else the container.
  click(415, 70);
  EXPECT_EQ(Names(*t.D.FSelectedObjects), inner->Name());
  click(465, 70);
  EXPECT_EQ(Names(*t.D.FSelectedObjects), box->Name());
  box->TakesClicks = true;
  click(415, 70);
  EXPECT_EQ(t.D.FMouseMode, 10);
  box->TakesClicks = false;
  // One selected object: a handle starts its resize; the cursor says which.
  click(120, 80);
  calls.clear();
  t.D.PbMouseMove(t.D.Pb, {}, 130, 90);
  EXPECT_EQ(t.D.FSizerHit, 5);
  EXPECT_EQ(t.D.Pb->Cursor(), crSizeNS);
  t.D.PbMouseDown(t.D.Pb, mbLeft, {}, 130, 90);
  EXPECT_EQ(calls, std::vector<std::string>{"resize"});
  calls.clear();
  // Several: only the right-bottom corner, counted as 3.
  t.Select({a, b});
  t.Paint();
  t.D.PbMouseMove(t.D.Pb, {}, 160, 90);
  EXPECT_EQ(t.D.FSizerHit, -1);
  t.D.PbMouseMove(t.D.Pb, {}, 360, 90);
  EXPECT_EQ(t.D.FSizerHit, 3);
  // On a strip: the split cursor and the band's size.
  t.D.PbMouseMove(t.D.Pb, {}, 50, 100);
  EXPECT_EQ(t.D.FSizerHit, -1);
  EXPECT_EQ(t.D.Pb->Cursor(), crVSplit);
  EXPECT_DOUBLE_EQ(t.D.FLastPosition.Top, 30);
  // Right button: the band menu on a strip, else the selection and the object menu.
  click(50, 100, {}, mbRight);
  t.Select({a});
  click(320, 80, {}, mbRight);
  EXPECT_EQ(Names(*t.D.FSelectedObjects), b->Name());
  click(600, 80, {}, mbRight);
  EXPECT_EQ(Names(*t.D.FSelectedObjects), b->Name());
  EXPECT_EQ(calls, (std::vector<std::string>{"band MasterData1", "menu", "menu"}));
  calls.clear();
  // An insert tool: the page, then the insertion; the zoom tool by button.
  t.D.BtnText->SetDown(true);
  t.D.PbMouseMove(t.D.Pb, {}, 120, 80);
  EXPECT_EQ(t.D.Pb->Cursor(), crCross);
  click(120, 80);
  EXPECT_EQ(Names(*t.D.FSelectedObjects), "Page1");
  t.D.BtnZoom->SetDown(true);
  t.D.PbMouseMove(t.D.Pb, {}, 120, 80);
  EXPECT_EQ(t.D.Pb->Cursor(), crFrZoom);
  // The designer's own cursors are the platform's registered pictures.
  for (TCursor c : {crFrHand, crFrZoom, crFrFormat, crFrDraw}) EXPECT_TRUE(CursorRegistered(c)) << c;
  EXPECT_FALSE(CursorRegistered(4));
  click(120, 80, {}, mbRight);
  click(120, 80);
  EXPECT_EQ(calls, (std::vector<std::string>{"create", "zoom out", "zoom in"}));
  t.D.SelectBtnObject();
  // A double click edits a text in its dialog, a data band's data set in
  // its own; elsewhere it is a click.
  std::vector<std::string> edited;
  t.D.FObjectDialog = [&](const std::string& Name, TfrxComponent* O) { edited.push_back(Name + ":" + O->Name()); };
  t.D.FDataSetDialog = [&](TfrxBand* B) { edited.push_back("DataSet:" + B->Name()); };
  calls.clear();
  click(120, 80, TShiftState{ssLeft, ssDouble});
  click(600, 80, TShiftState{ssLeft, ssDouble});
  EXPECT_EQ(edited, (std::vector<std::string>{"MemoFrx:" + a->Name(), "DataSet:MasterData1"}));
  EXPECT_EQ(Names(*t.D.FSelectedObjects), "MasterData1");
  calls.clear();
  // Busy: nothing.
  t.D.FMouseBusy = true;
  calls.clear();
  click(120, 80);
  EXPECT_TRUE(calls.empty());
  t.D.FMouseBusy = false;
}

TEST(DesignerPage, FrameSelectionCatchesObjectsButNotBandsOrContainers) {
  TPage t;
  TStepInput input;
  t.D.SetDragInput(&input);
  auto* a = t.Add<TfrxMemoView>(t.Master, 100, 10, 60, 20);  // page 100,70 .. 160,90
  auto* b = t.Add<TfrxMemoView>(t.Master, 300, 10, 60, 20);
  auto* c = t.Add<TfrxMemoView>(t.Header, 300, 10, 60, 20);
  t.Add<TPickBox>(t.Master, 200, 0, 50, 30);
  t.Paint();
  auto drag = [&](TPoint From, TPoint To, TShiftState S, bool Cancel = false) {
    SetCursorPos(t.Screen(From.X, From.Y));
    input.States = {At(t.Screen(From.X, From.Y)), At(t.Screen((From.X + To.X) / 2, To.Y)), At(t.Screen(To.X, To.Y))};
    TDragInputState end = At(t.Screen(To.X, To.Y), !Cancel);
    if (Cancel) {
      end.Left = true;
      end.RightPressed = true;
    }
    input.States.push_back(end);
    if (!Cancel) input.States.push_back(At(t.Screen(To.X, To.Y), false));
    t.D.PbMouseDown(t.D.Pb, mbLeft, S, From.X, From.Y);
    t.Paint();
  };
  // Ctrl over an object: a frame, not a move; from the memo's edge to the other memo.
  drag({160, 90}, {310, 85}, TShiftState{ssCtrl});
  EXPECT_EQ(Names(*t.D.FSelectedObjects), a->Name() + "," + b->Name());
  EXPECT_EQ(t.D.FMouseMode, 0);
  EXPECT_EQ(t.D.FTrackKind, 0);
  // Drawn backwards, from empty space in the master to the header.
  drag({600, 85}, {320, 20}, {});
  EXPECT_EQ(Names(*t.D.FSelectedObjects), c->Name() + "," + b->Name());
  // A rectangle over nothing but the box: the band where the mouse is.
  drag({205, 65}, {240, 80}, TShiftState{ssCtrl});
  EXPECT_EQ(Names(*t.D.FSelectedObjects), "MasterData1");
  // Cancelled by the other button: only the band or the page.
  drag({600, 85}, {320, 20}, {}, true);
  EXPECT_EQ(Names(*t.D.FSelectedObjects), "PageHeader1");
  t.D.SetDragInput(nullptr);
}

TEST(DesignerPage, DraggingAStripResizesTheBandWithSnapAltAndItsContents) {
  TPage t;
  TStepInput input;
  t.D.SetDragInput(&input);
  t.Add<TfrxMemoView>(t.Master, 10, 0, 50, 25)->Align = baNone;
  t.Paint();
  auto drag = [&](int Dy, TShiftState Mods, bool Cancel = false) {
    const int stripY = t.D.FBands->Items(1)->SizerRect.Top + 5;
    input.States = {At(t.Screen(50, stripY)), At(t.Screen(50, stripY + Dy / 2), true, Mods),
                    At(t.Screen(50, stripY + Dy), true, Mods)};
    TDragInputState end = At(t.Screen(50, stripY + Dy), !Cancel, Mods);
    if (Cancel) end.RightPressed = true;
    input.States.push_back(end);
    if (!Cancel) input.States.push_back(At(t.Screen(50, stripY + Dy), false));
    const int undo = t.D.FUndoBuffer->UndoCount();
    t.D.PbMouseMove(t.D.Pb, {}, 50, stripY);
    t.D.PbMouseDown(t.D.Pb, mbLeft, {}, 50, stripY);
    EXPECT_EQ(t.D.FUndoBuffer->UndoCount(), undo + (Cancel ? 0 : 1));
    EXPECT_FALSE(t.D.FMouseBusy);
    EXPECT_EQ(t.D.FMouseMode, 0);
    t.Paint();
  };
  // Snapping to the 1 mm grid (on by default); the hint shows the height.
  std::string hint;
  input.OnWait = [&] {
    if (THintWindow* w = PositionHintWindow()) hint = w->Caption();
  };
  drag(13, {});
  EXPECT_EQ(hint, "Hauteur = 1,10 cm");
  EXPECT_FALSE(PositionHintWindow());
  input.OnWait = nullptr;
  EXPECT_EQ(Names(*t.D.FSelectedObjects), "MasterData1");
  EXPECT_NEAR(t.Master->Height(), 11 * fr01cm, 1e-5);
  // Alt: no snapping.
  drag(7, TShiftState{ssAlt});
  EXPECT_NEAR(t.Master->Height(), 11 * fr01cm + 7, 1e-5);
  // Up past the contents: the lowest view.
  drag(-200, {});
  EXPECT_DOUBLE_EQ(t.Master->Height(), 25);
  // The other button: the height comes back, no change recorded.
  drag(40, {}, true);
  EXPECT_DOUBLE_EQ(t.Master->Height(), 25);
  t.D.SetDragInput(nullptr);
}

}  // namespace designer_page

namespace designer_page {

// A page with every common kind of band, painted in a shown window: the
// user clicks, Shift-clicks and draws a rectangle, and the selection and
// the handles follow. The picture goes to $TAV_SHOT_DIR when set.
TEST(DesignerPage, AUserSelectsObjectsOnAPageWithEveryKindOfBand) {
  TFastReportDsgn d;
  d.NewReport();
  d.FUnits = fuCentimetres;
  auto entry = [&](const TMetaClass& c) { return d.FindBand(c); };
  d.CreateBand(TfrxReportTitle::StaticClass(), nullptr, true);
  d.CreateBand(TfrxPageFooter::StaticClass(), nullptr, true);
  d.CreateBand(TfrxHeader::StaticClass(), entry(TfrxMasterData::StaticClass()), true);
  d.CreateBand(TfrxGroupHeader::StaticClass(), entry(TfrxMasterData::StaticClass()), true);
  d.CreateBand(TfrxChild::StaticClass(), entry(TfrxMasterData::StaticClass()), true);
  d.CreateBand(TfrxChild::StaticClass(), d.FBands->Find(entry(TfrxMasterData::StaticClass())->Band)->Child, true);
  ASSERT_EQ(BandNames(d),
            "ReportTitle1,PageHeader1,GroupHeader1,Header1,MasterData1,Child1,Child2,Footer1,GroupFooter1,"
            "ReportSummary1,PageFooter1");
  auto memo = [&](const TMetaClass& band, double L, double W, const std::string& Text) {
    auto* m = new TfrxMemoView(entry(band)->Band);
    m->CreateUniqueName();
    m->SetBounds(L, 1, W, 16);
    m->SetText(Text);
    return m;
  };
  memo(TfrxReportTitle::StaticClass(), 250, 220, "Liste des ordres de fabrication");
  memo(TfrxPageHeader::StaticClass(), 0, 120, "Page [Page#]");
  memo(TfrxGroupHeader::StaticClass(), 0, 200, "Article [OF.ART]");
  auto* h1 = memo(TfrxHeader::StaticClass(), 0, 100, "Ordre");
  auto* h2 = memo(TfrxHeader::StaticClass(), 110, 100, "Quantité");
  auto* m1 = memo(TfrxMasterData::StaticClass(), 0, 100, "[OF.NUM]");
  auto* m2 = memo(TfrxMasterData::StaticClass(), 110, 100, "[OF.QTE]");
  auto* m3 = memo(TfrxMasterData::StaticClass(), 220, 100, "[OF.DATE]");
  memo(TfrxChild::StaticClass(), 0, 300, "[OF.COMMENTAIRE]");
  memo(TfrxGroupFooter::StaticClass(), 110, 100, "[SUM(OF.QTE)]");
  d.ReloadObjects();
  d.SetBounds(0, 0, 1400, 900);
  d.Show();
  Application->ProcessMessages();
  d.SetScale(1);
  Application->ProcessMessages();
  TRecordingPainter p;
  d.PaintPage(p);
  auto centre = [&](TfrxComponent* o) {
    return TPoint{frxRound((o->AbsLeft() + o->Width() / 2) * d.FScale), frxRound((o->AbsTop() + 8) * d.FScale)};
  };
  auto click = [&](TfrxComponent* o, TShiftState S = {}) {
    const TPoint c = centre(o);
    d.PbMouseMove(d.Pb, S, c.X, c.Y);
    d.PbMouseDown(d.Pb, mbLeft, S, c.X, c.Y);
    // No moving unit yet: the click ends there and the handles show.
    EXPECT_EQ(d.FMouseMode, 0);
    d.PaintPage(p);
  };
  click(m1);
  EXPECT_EQ(Names(*d.FSelectedObjects), m1->Name());
  EXPECT_EQ(d.FSizerCount, 8);
  click(m3, TShiftState{ssShift});
  EXPECT_EQ(Names(*d.FSelectedObjects), m1->Name() + "," + m3->Name());
  EXPECT_EQ(d.FSizerCount, 1);
  // A rectangle from the empty band right of the header's memos (below the
  // strip above it), drawn back over both.
  TStepInput input;
  d.SetDragInput(&input);
  const TPoint from{frxRound(400 * d.FScale), frxRound((h1->AbsTop() + 16.5) * d.FScale)};
  const TPoint to{frxRound(50 * d.FScale), frxRound((h1->AbsTop() + 2) * d.FScale)};
  SetCursorPos(d.Pb->ClientToScreen(from));
  input.States = {At(d.Pb->ClientToScreen(from)), At(d.Pb->ClientToScreen(to)), At(d.Pb->ClientToScreen(to), false)};
  d.PbMouseMove(d.Pb, {}, from.X, from.Y);
  d.PbMouseDown(d.Pb, mbLeft, {}, from.X, from.Y);
  d.SetDragInput(nullptr);
  EXPECT_EQ(Names(*d.FSelectedObjects), h1->Name() + "," + h2->Name());
  // Shift-click adds a data memo to them.
  click(m2, TShiftState{ssShift});
  EXPECT_EQ(Names(*d.FSelectedObjects), h1->Name() + "," + h2->Name() + "," + m2->Name());
  d.Pb->Repaint();
  Application->ProcessMessages();
  if (const char* dir = std::getenv("TAV_SHOT_DIR"))
    RenderToPng(&d, std::string(dir) + "/report-designer-page-bands-selection.png");
  d.Hide();
}

}  // namespace designer_page

// ---- change tracking, insertion, moving, resizing and zoom -----------------------------------------

namespace designer_page {

// A drag script from paint-box point From to To (through the middle),
// released there, or cancelled by the right button.
void Script(TStepInput& Input, const TPage& T, TPoint From, TPoint To, bool Cancel = false, TShiftState Mods = {}) {
  const TPoint mid{(From.X + To.X) / 2, (From.Y + To.Y) / 2};
  Input.States = {At(T.Screen(From.X, From.Y), true, Mods), At(T.Screen(mid.X, mid.Y), true, Mods),
                  At(T.Screen(To.X, To.Y), true, Mods)};
  TDragInputState end = At(T.Screen(To.X, To.Y), !Cancel, Mods);
  if (Cancel) end.RightPressed = true;
  Input.States.push_back(end);
  if (!Cancel) Input.States.push_back(At(T.Screen(To.X, To.Y), false, Mods));
  SetCursorPos(T.Screen(From.X, From.Y));
}

TEST(DesignerPage, ChangesAreSnapshotByOriginatorAndUndoAndRedoGiveThemBack) {
  TPage t;
  t.D.ReloadReport();
  EXPECT_EQ(t.D.FUndoBuffer->UndoCount(), 1);
  EXPECT_FALSE(t.D.FModified);
  // Right after loading there is nothing to undo.
  t.D.UndoCmdExecute(nullptr);
  EXPECT_EQ(t.D.FUndoBuffer->UndoCount(), 1);
  EXPECT_FALSE(t.D.FModified);
  // The inspector docked when the window was made.
  ASSERT_NE(t.D.FInspector, nullptr);
  TObject* inspector = t.D.FInspector;
  struct TCase {
    const char* Who;
    TObject* By;
    int Snapshots;
  };
  const TCase cases[] = {{"window", &t.D, 1},      {"script editor", t.D.SynEdit1, 0}, {"bands button", t.D.BtnBands, 1},
                         {"inspector", inspector, 1}, {"nobody", nullptr, 1}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Who);
    const int n = t.D.FUndoBuffer->UndoCount();
    t.D.FModified = false;
    t.D.FModifiedBy = c.By;
    t.D.SetModified(true);
    EXPECT_EQ(t.D.FUndoBuffer->UndoCount() - n, c.Snapshots);
    EXPECT_EQ(t.D.FUndoBuffer->RedoCount(), 0);
    EXPECT_TRUE(t.D.FModified);
    EXPECT_EQ(t.D.FModifiedBy, nullptr);
  }
  // Value False: a snapshot, not modified, the originator kept.
  t.D.FModifiedBy = &t.D;
  t.D.SetModified(false);
  EXPECT_FALSE(t.D.FModified);
  EXPECT_EQ(t.D.FModifiedBy, &t.D);
  t.D.FModifiedBy = nullptr;

  // A change, then undo and redo: the report text and the page come back.
  t.D.ReloadReport();
  const int page = t.D.GetPageIndex();
  const std::string before = t.D.FReport->SaveToString();
  t.D.FBands->Items(1)->Band->SetHeight(70);
  t.D.FModifiedBy = &t.D;
  t.D.SetModified(true);
  const std::string after = t.D.FReport->SaveToString();
  ASSERT_NE(before, after);
  t.D.FModified = false;
  t.D.UndoCmdExecute(nullptr);
  EXPECT_EQ(t.D.FReport->SaveToString(), before);
  EXPECT_EQ(t.D.GetPageIndex(), page);
  EXPECT_TRUE(t.D.FModified);
  EXPECT_EQ(t.D.FUndoBuffer->RedoCount(), 1);
  EXPECT_EQ(t.D.FLockCount, 0);
  EXPECT_EQ(Names(*t.D.FSelectedObjects), "Page1");
  t.D.RedoCmdExecute(nullptr);
  EXPECT_EQ(t.D.FReport->SaveToString(), after);
  EXPECT_EQ(t.D.GetPageIndex(), page);
  EXPECT_EQ(t.D.FUndoBuffer->RedoCount(), 0);
  // Ctrl+Z's command is undo.
  t.D.Command("UndoCmd")->Execute();
  EXPECT_EQ(t.D.FReport->SaveToString(), before);
}

TEST(DesignerPage, DefaultSizesByUnitSnappedToTheGrid) {
  TPage t;
  struct TCase {
    uint8_t Unit;
    bool Grid;
    double W, H;
  };
  const TCase cases[] = {{fuCentimetres, false, 2.5 * fr1cm, 0.5 * fr1cm}, {fuInches, false, fr1in, 0.2 * fr1in},
                         {fuPixels, false, 80, 16},                         {fuCharacters, false, 10 * fr1CharX, fr1CharY},
                         {fuInches, true, 25 * fr01cm, 5 * fr01cm},         {7, false, 0, 0}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(int(c.Unit));
    t.D.FUnits = c.Unit;
    t.D.SetGridAlign(c.Grid);
    const TfrxPoint p = t.D.GetDefaultObjectSize();
    EXPECT_NEAR(p.X, c.W, 1e-9);
    EXPECT_NEAR(p.Y, c.H, 1e-9);
  }
}

TEST(DesignerPage, InsertToolsMakeTheirObjectsFromTheDraggedRectangle) {
  TPage t;
  TStepInput input;
  t.D.SetDragInput(&input);
  auto insert = [&](TKwSpeedButton* Button, int Kind, TPoint From, TPoint To) -> TfrxComponent* {
    // The drawing kinds as the drawing menu's items give them.
    if (Kind) {
      t.D.MiDraw10Click(t.D.FindComponent("MiDraw" + std::to_string(Kind)));
      EXPECT_TRUE(Button->Down());
      EXPECT_EQ(t.D.FInsertKind, Kind);
    } else {
      Button->SetDown(true);
      t.D.BtnToolClick(Button);
    }
    t.Paint();
    Script(input, t, From, To);
    const int undo = t.D.FUndoBuffer->UndoCount();
    t.D.PbMouseDown(t.D.Pb, mbLeft, {}, From.X, From.Y);
    EXPECT_TRUE(t.D.BtnObjectSelect->Down());
    EXPECT_EQ(t.D.FInsertKind, 0);
    EXPECT_FALSE(t.D.FMouseBusy);
    EXPECT_EQ(t.D.FUndoBuffer->UndoCount(), undo + 1);
    EXPECT_EQ(t.D.SelectedCount(), 1);
    return t.D.SelectedCount() ? static_cast<TfrxComponent*>(t.D.FSelectedObjects->Get(0)) : nullptr;
  };
  struct TCase {
    const char* What;
    TKwSpeedButton* Button;
    int Kind;
    TPoint From, To;
    double L, T, W, H;
  };
  const double g = fr01cm;
  const TCase cases[] = {
      // A click with the text tool: the default size at the snapped point, relative to the band's top.
      {"text click", t.D.BtnText, 0, {40, 65}, {40, 65}, 11 * g, 1 * g, 25 * g, 5 * g},
      // More across than down: a horizontal line through the press point.
      {"straight line", t.D.BtnDraw, 1, {40, 65}, {100, 75}, 11 * g, 1 * g, 15 * g, 0},
      {"straight line down", t.D.BtnDraw, 1, {40, 62}, {45, 85}, 11 * g, 1 * g, 0, 6 * g},
      // A diagonal drawn up and left keeps its direction.
      {"diagonal up-left", t.D.BtnDraw, 2, {100, 85}, {40, 65}, 26 * g, 7 * g, -15 * g, -6 * g},
      // A rectangle drawn up and left is put in order.
      {"rectangle up-left", t.D.BtnDraw, 6, {100, 85}, {40, 65}, 11 * g, 1 * g, 15 * g, 6 * g},
      {"picture up-left", t.D.BtnImage, 0, {100, 85}, {40, 65}, 11 * g, 1 * g, 15 * g, 6 * g},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TfrxComponent* o = insert(c.Button, c.Kind, c.From, c.To);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->Parent(), t.Master);
    EXPECT_NEAR(o->Left(), c.L, 1e-4);
    EXPECT_NEAR(o->Top(), c.T, 1e-4);
    EXPECT_NEAR(o->Width(), c.W, 1e-4);
    EXPECT_NEAR(o->Height(), c.H, 1e-4);
  }
  auto* diag = dynamic_cast<TfrxLineView*>(t.Master->Objects()[3]);
  ASSERT_TRUE(diag);
  EXPECT_TRUE(diag->Diagonal);
  EXPECT_FALSE(diag->ArrowEnd);
  EXPECT_TRUE(dynamic_cast<TfrxMemoView*>(t.Master->Objects()[0]));
  EXPECT_TRUE(dynamic_cast<TfrxShapeView*>(t.Master->Objects()[4]));
  EXPECT_TRUE(dynamic_cast<TfrxPictureView*>(t.Master->Objects()[5]));
  // A cancelled drag makes nothing and the tool comes back.
  t.D.BtnText->SetDown(true);
  t.D.BtnToolClick(t.D.BtnText);
  t.Paint();
  Script(input, t, {40, 65}, {90, 80}, true);
  t.D.PbMouseDown(t.D.Pb, mbLeft, {}, 40, 65);
  EXPECT_EQ(t.Master->Objects().size(), 6u);
  EXPECT_TRUE(t.D.BtnObjectSelect->Down());
  // A subreport adds a page and shows it.
  const int pages = t.D.FReport->PagesCount();
  TfrxComponent* sub = insert(t.D.BtnSubReport, 0, {40, 65}, {40, 65});
  EXPECT_EQ(t.D.FReport->PagesCount(), pages + 1);
  EXPECT_EQ(t.D.FPage, t.D.FReport->Pages(pages));
  (void)sub;
  t.D.SetDragInput(nullptr);
}

TEST(DesignerPage, MovingSnapsFromThePressAndCarriesObjectsAcrossBands) {
  TPage t;
  TStepInput input;
  t.D.SetDragInput(&input);
  auto* a = t.Add<TfrxMemoView>(t.Master, 10, 5, 50, 10);
  auto* b = t.Add<TfrxMemoView>(t.Header, 10, 5, 50, 10);
  auto move = [&](TfrxComponent* O, TPoint From, TPoint To, bool Cancel = false, TShiftState Mods = {}) {
    t.Select({O});
    t.Paint();
    t.D.PbMouseMove(t.D.Pb, {}, From.X, From.Y);
    Script(input, t, From, To, Cancel, Mods);
    const int undo = t.D.FUndoBuffer->UndoCount();
    t.D.PbMouseDown(t.D.Pb, mbLeft, {}, From.X, From.Y);
    EXPECT_EQ(t.D.FMouseMode, 0);
    EXPECT_FALSE(t.D.FMouseBusy);
    return t.D.FUndoBuffer->UndoCount() - undo;
  };
  const double g = fr01cm;
  // 13 pixels right: three grid steps from the press, not to a grid line.
  EXPECT_EQ(move(a, {20, 70}, {33, 70}), 1);
  EXPECT_NEAR(a->Left(), 10 + 3 * g, 1e-4);
  EXPECT_NEAR(a->Top(), 5, 1e-4);
  // Alt: no snapping.
  EXPECT_EQ(move(a, {30, 70}, {37, 70}, false, TShiftState{ssAlt}), 1);
  EXPECT_NEAR(a->Left(), 10 + 3 * g + 7, 1e-4);
  // Left past the band's edge: the band's left; down past the bottom of the last band: its height minus the object's.
  EXPECT_EQ(move(a, {50, 70}, {-200, 300}), 1);
  EXPECT_NEAR(a->Left(), 0, 1e-4);
  EXPECT_NEAR(a->Top(), 20, 1e-4);
  EXPECT_EQ(a->Parent(), t.Master);
  // The header's memo down 60 pixels: its top passes into the master band.
  move(b, {20, 8}, {20, 68});
  EXPECT_EQ(b->Parent(), t.Master);
  EXPECT_NEAR(b->Top(), 5 + 16 * g - 60, 1e-4);
  // Up above the first band: it stays in its band, at top 0.
  EXPECT_EQ(move(b, {20, 66}, {20, -100}), 1);
  EXPECT_EQ(b->Parent(), t.Master);
  EXPECT_NEAR(b->Top(), 0, 1e-4);
  // Into the header and back records nothing; a cancel puts everything back.
  const double l = b->Left();
  t.Select({b});
  t.Paint();
  t.D.PbMouseMove(t.D.Pb, {}, 20, 63);
  input.States = {At(t.Screen(20, 63)), At(t.Screen(40, 10)), At(t.Screen(20, 63)), At(t.Screen(20, 63), false)};
  SetCursorPos(t.Screen(20, 63));
  const int undo = t.D.FUndoBuffer->UndoCount();
  t.D.PbMouseDown(t.D.Pb, mbLeft, {}, 20, 63);
  EXPECT_EQ(t.D.FUndoBuffer->UndoCount(), undo);
  EXPECT_EQ(b->Parent(), t.Master);
  EXPECT_EQ(move(b, {20, 63}, {60, 10}, true), 0);
  EXPECT_EQ(b->Parent(), t.Master);
  EXPECT_DOUBLE_EQ(b->Left(), l);
  EXPECT_DOUBLE_EQ(b->Top(), 0);
  // Two objects move by the same amount.
  t.Select({a, b});
  t.Paint();
  t.D.PbMouseMove(t.D.Pb, {}, 20, 63);
  Script(input, t, {20, 63}, {58, 63});
  t.D.PbMouseDown(t.D.Pb, mbLeft, {}, 20, 63);
  EXPECT_NEAR(a->Left(), 10 * g, 1e-4);
  EXPECT_NEAR(b->Left(), l + 10 * g, 1e-4);
  t.D.SetDragInput(nullptr);
}

TEST(DesignerPage, HandlesResizeOneObjectAndTheSingleHandleScalesAGroup) {
  TPage t;
  TStepInput input;
  t.D.SetDragInput(&input);
  t.D.SetGridAlign(false);
  auto* m = t.Add<TfrxMemoView>(t.Master, 20, 5, 40, 10);
  auto drag = [&](int Hit, int Count, TPoint By, bool Cancel = false) {
    t.D.FSizerHit = Hit;
    t.D.FSizerCount = Count;
    Script(input, t, {100, 100}, {100 + By.X, 100 + By.Y}, Cancel);
    const int undo = t.D.FUndoBuffer->UndoCount();
    t.D.ResizeItem();
    EXPECT_EQ(t.D.FMouseMode, 0);
    return t.D.FUndoBuffer->UndoCount() - undo;
  };
  struct TCase {
    int Hit;
    TPoint By;
    double L, T, W, H;
  };
  const TCase cases[] = {{0, {8, 4}, 28, 9, 32, 6},   {1, {8, 4}, 20, 9, 48, 6},   {2, {8, 4}, 28, 5, 32, 14},
                         {3, {8, 4}, 20, 5, 48, 14},  {4, {8, 4}, 20, 9, 40, 6},   {5, {8, 4}, 20, 5, 40, 14},
                         {6, {8, 4}, 28, 5, 32, 10},  {7, {8, 4}, 20, 5, 48, 10},
                         // The left handle past the right edge: zero wide on the old right edge.
                         {6, {50, 0}, 60, 5, 0, 10},
                         // The top-left handle beyond the band's origin stops at 0.
                         {0, {-30, -30}, 0, 0, 60, 15}};
  t.Select({m});
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Hit);
    m->SetBounds(20, 5, 40, 10);
    EXPECT_EQ(drag(c.Hit, 8, c.By), 1);
    EXPECT_NEAR(m->Left(), c.L, 1e-6);
    EXPECT_NEAR(m->Top(), c.T, 1e-6);
    EXPECT_NEAR(m->Width(), c.W, 1e-6);
    EXPECT_NEAR(m->Height(), c.H, 1e-6);
  }
  // Cancelled: the rectangle comes back, nothing recorded.
  m->SetBounds(20, 5, 40, 10);
  EXPECT_EQ(drag(3, 8, {30, 3}, true), 0);
  EXPECT_DOUBLE_EQ(m->Width(), 40);
  // A group scaled to half its width: widths and distances from its left halve.
  auto* n = t.Add<TfrxMemoView>(t.Master, 50, 0, 30, 5);
  m->SetBounds(10, 0, 20, 5);
  t.Select({m, n});
  t.D.FRightBottomObject = n;
  EXPECT_EQ(drag(3, 1, {-35, 0}), 1);
  EXPECT_NEAR(m->Left(), 10, 1e-6);
  EXPECT_NEAR(m->Width(), 10, 1e-6);
  EXPECT_NEAR(n->Left(), 30, 1e-6);
  EXPECT_NEAR(n->Width(), 15, 1e-6);
  EXPECT_NEAR(n->Height(), 5, 1e-6);
  // Pushed past the band's right edge: the width is clipped there.
  m->SetBounds(10, 0, 20, 5);
  n->SetBounds(50, 0, 30, 5);
  drag(3, 1, {700, 0});
  EXPECT_NEAR(n->Left(), 450, 1e-6);
  EXPECT_NEAR(n->Left() + n->Width(), t.Master->Width(), 1e-4);
  // Two vertical lines at one x: no factor on that axis, the heights double.
  auto* l1 = t.Add<TfrxLineView>(t.Master, 10, 0, 0, 10);
  auto* l2 = t.Add<TfrxLineView>(t.Master, 10, 15, 0, 10);
  t.Select({l1, l2});
  t.D.FRightBottomObject = l2;
  drag(3, 1, {5, 25});
  for (TfrxComponent* l : {l1, l2}) {
    EXPECT_DOUBLE_EQ(l->Left(), 10);
    EXPECT_DOUBLE_EQ(l->Width(), 0);
    EXPECT_NEAR(l->Height(), 20, 1e-6);
  }
  EXPECT_NEAR(l2->Top(), 30, 1e-6);
  t.D.SetDragInput(nullptr);
}

TEST(DesignerPage, ZoomStepsInAndOutWithinTheLimits) {
  TPage t;
  TStepInput input;
  t.D.SetDragInput(&input);
  auto click = [&](bool In) {
    Script(input, t, {50, 50}, {50, 50});
    t.D.HandZoom(In);
    EXPECT_FALSE(t.D.FMouseBusy);
    return static_cast<int>(std::lround(t.D.FScale * 100));
  };
  struct TCase {
    double Start;
    bool In;
    std::vector<int> Steps;
  };
  const TCase cases[] = {{1, true, {200, 300, 400}},       {0.25, true, {50, 75, 100, 200}}, {0.3, true, {75}},
                         {3, false, {200, 100, 75, 50, 25, 25}}, {1.5, false, {125}},            {20, true, {2000}}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Start);
    t.D.SetScale(c.Start);
    for (int s : c.Steps) EXPECT_EQ(click(c.In), s);
    EXPECT_EQ(t.D.ScaleCB->Text(), std::to_string(c.Steps.back()) + "%");
  }
  t.D.SetScale(0.1);
  EXPECT_EQ(t.D.ScaleCB->Text(), "25%");
  // A drag of 5 pixels or less is a click.
  t.D.SetScale(1);
  Script(input, t, {50, 50}, {55, 55});
  t.D.HandZoom(true);
  EXPECT_DOUBLE_EQ(t.D.FScale, 2);
  t.D.SetDragInput(nullptr);
}

}  // namespace designer_page

namespace designer_page {

TfrxBandInfo* EntryOf(const TFastReportDsgn& D, const std::string& Name) {
  for (TfrxBandInfo* e : *D.FBands)
    if (e->Band->Name() == Name) return e;
  return nullptr;
}

TMenuItem* MenuItem(const TFastReportDsgn& D, const std::string& Name) {
  return dynamic_cast<TMenuItem*>(D.FindComponent(Name));
}

// The band menus over bands made by the menus themselves: a master with
// two groups and two detail bands of the same level.
TEST(DesignerPage, BandMenusShowTheirRulesAndMoveBlocksAndGroups) {
  TPage t;
  t.D.FUnits = fuPixels;
  std::vector<std::string> dialogs;
  t.D.FDataSetDialog = [&](TfrxBand* B) { dialogs.push_back(B->Name()); };
  auto click = [&](const std::string& Band, const char* ItemName) {
    TfrxBandInfo* e = EntryOf(t.D, Band);
    t.D.FSizerIndex = e ? t.D.FBands->IndexOf(e) : -1;
    t.D.PopupSizerPopup(t.D.PopupSizer);
    MenuItem(t.D, ItemName)->Click();
  };
  click("MasterData1", "MiSubDetail1");
  click("MasterData1", "MiSubDetail1");
  ASSERT_EQ(BandNames(t.D), "PageHeader1,MasterData1,DetailData2,DetailData1");
  // The second detail band up: its block goes above the first one's.
  click("DetailData1", "MiBandUp");
  EXPECT_EQ(BandNames(t.D), "PageHeader1,MasterData1,DetailData1,DetailData2");
  click("MasterData1", "MiGroupHeader");
  click("MasterData1", "MiGroupHeader");
  // Every new data band opened the data-set dialog; the group headers did not.
  EXPECT_EQ(dialogs, (std::vector<std::string>{"DetailData1", "DetailData2"}));
  EXPECT_TRUE(t.D.BtnObjectSelect->Down());
  // The second group goes inside the first.
  ASSERT_EQ(BandNames(t.D),
            "PageHeader1,GroupHeader1,GroupHeader2,MasterData1,DetailData1,DetailData2,GroupFooter2,GroupFooter1");

  // Visibility and enabled state by the band under the menu.
  struct TRule {
    const char* Band;
    const char* Item;
    bool Visible, Enabled;
  };
  const TRule rules[] = {
      {"MasterData1", "MiSubDetail1", true, true},   {"MasterData1", "MiSubDetail2", false, true},
      {"MasterData1", "MiBandHeader", true, true},   {"MasterData1", "MiGroupHeader", true, true},
      {"MasterData1", "MiBandUp", false, true},      {"DetailData1", "MiSubDetail2", true, true},
      {"DetailData1", "MiSubDetail1", false, true},  {"DetailData1", "MiBandUp", false, true},
      {"DetailData1", "MiBandDn", true, true},       {"DetailData2", "MiBandUp", true, true},
      {"DetailData2", "MiBandDn", false, true},      {"PageHeader1", "MiBandChild", true, true},
      {"PageHeader1", "MiGroupHeader", false, true}, {"GroupHeader1", "MiGrpExt", true, false},
      {"GroupHeader1", "MiGrpInt", true, true},      {"GroupHeader2", "MiGrpExt", true, true},
      {"GroupHeader2", "MiGrpInt", true, false},     {"GroupFooter2", "MiGrpExt", true, true},
      {"GroupHeader1", "MiBandDelete", true, true},  {"GroupHeader1", "Bandes1", true, true},
  };
  for (const TRule& r : rules) {
    SCOPED_TRACE(std::string(r.Band) + " " + r.Item);
    t.D.FSizerIndex = t.D.FBands->IndexOf(EntryOf(t.D, r.Band));
    t.D.PopupSizerPopup(t.D.PopupSizer);
    EXPECT_EQ(MenuItem(t.D, r.Item)->Visible(), r.Visible);
    if (r.Visible) EXPECT_EQ(MenuItem(t.D, r.Item)->Enabled(), r.Enabled);
  }
  // A group footer's menu carries the negative level.
  t.D.FSizerIndex = t.D.FBands->IndexOf(EntryOf(t.D, "GroupFooter2"));
  t.D.PopupSizerPopup(t.D.PopupSizer);
  EXPECT_EQ(MenuItem(t.D, "MiGrpExt")->Tag(), -2);

  // The inner group one level outward: the headers and the footers change places.
  click("GroupHeader2", "MiGrpExt");
  EXPECT_EQ(BandNames(t.D),
            "PageHeader1,GroupHeader2,GroupHeader1,MasterData1,DetailData1,DetailData2,GroupFooter1,GroupFooter2");
  // Delete on a group footer takes its header too.
  click("GroupFooter2", "MiBandDelete");
  EXPECT_EQ(EntryOf(t.D, "GroupHeader2"), nullptr);
  EXPECT_EQ(EntryOf(t.D, "GroupFooter2"), nullptr);
  EXPECT_TRUE(EntryOf(t.D, "GroupHeader1"));

  // The bands menu: check marks from the page; unchecking takes the pair.
  t.D.PopupBandsPopup(t.D.PopupBands);
  EXPECT_TRUE(MenuItem(t.D, "MiPageHeader")->Checked());
  EXPECT_TRUE(MenuItem(t.D, "MiMaster")->Checked());
  EXPECT_FALSE(MenuItem(t.D, "MiTitle")->Checked());
  MenuItem(t.D, "MiTitle")->Click();
  EXPECT_TRUE(t.D.FindBand(TfrxReportTitle::StaticClass()));
  EXPECT_TRUE(t.D.FindBand(TfrxReportSummary::StaticClass()));
  t.D.PopupBandsPopup(t.D.PopupBands);
  EXPECT_TRUE(MenuItem(t.D, "MiTitle")->Checked());
  MenuItem(t.D, "MiTitle")->Click();
  EXPECT_FALSE(t.D.FindBand(TfrxReportTitle::StaticClass()));
  EXPECT_FALSE(t.D.FindBand(TfrxReportSummary::StaticClass()));
}

}  // namespace designer_page

namespace designer_page {

// A user inserts a text, a line and a picture on a shown page, moves the
// text, resizes the picture and undoes twice: the two changes go, the
// three objects stay where they were inserted. The picture goes to
// $TAV_SHOT_DIR when set.
TEST(DesignerPage, AUserInsertsMovesResizesAndUndoes) {
  TPage t;
  TFastReportDsgn& d = t.D;
  t.ShowWindow();
  t.Master->SetHeight(120);
  d.ReloadObjects();
  TStepInput input;
  d.SetDragInput(&input);
  // The cursor over the shown page once before the first press.
  SetCursorPos(t.Screen(30, 70));
  Application->ProcessMessages();
  auto press = [&](TPoint From, TPoint To) {
    // The cursor goes to the press point first, as a user's would.
    SetCursorPos(t.Screen(From.X, From.Y));
    Application->ProcessMessages();
    t.Paint();
    d.PbMouseMove(d.Pb, {}, From.X, From.Y);
    Script(input, t, From, To);
    d.PbMouseDown(d.Pb, mbLeft, {}, From.X, From.Y);
    Application->ProcessMessages();
  };
  auto tool = [&](TKwSpeedButton* B) {
    B->SetDown(true);
    d.BtnToolClick(B);
  };
  tool(d.BtnText);
  press({30, 70}, {30, 70});
  d.MiDraw10Click(d.FindComponent("MiDraw1"));
  press({30, 110}, {300, 112});
  tool(d.BtnImage);
  press({400, 70}, {480, 160});
  ASSERT_EQ(t.Master->Objects().size(), 3u);
  auto* text = t.Master->Objects()[0];
  auto* picture = t.Master->Objects()[2];
  const std::string textName = text->Name(), pictureName = picture->Name();
  const double textLeft = text->Left(), pictureWidth = picture->Width();
  static_cast<TfrxMemoView*>(text)->SetText("Article");
  // Move the text 100 pixels right, widen the picture by its right-middle handle.
  d.FSelectedObjects->Clear();
  d.FSelectedObjects->Add(text);
  press({40, 75}, {140, 75});
  EXPECT_NEAR(text->Left(), textLeft + 26 * fr01cm, 1e-4);
  d.FSelectedObjects->Clear();
  d.FSelectedObjects->Add(picture);
  t.Paint();
  const TRect handle = d.FSizerRects[7];
  const TPoint h{(handle.Left + handle.Right) / 2, (handle.Top + handle.Bottom) / 2};
  press(h, {h.X + 60, h.Y});
  EXPECT_GT(picture->Width(), pictureWidth + 50);
  // Undo twice.
  d.UndoCmdExecute(nullptr);
  d.UndoCmdExecute(nullptr);
  auto find = [&](const std::string& Name) {
    for (TfrxComponent* c : d.FReport->AllObjects())
      if (c->Name() == Name) return c;
    return static_cast<TfrxComponent*>(nullptr);
  };
  TfrxComponent* text2 = find(textName);
  TfrxComponent* picture2 = find(pictureName);
  ASSERT_TRUE(text2 && picture2);
  EXPECT_NEAR(text2->Left(), textLeft, 1e-4);
  EXPECT_NEAR(picture2->Width(), pictureWidth, 1e-4);
  d.FSelectedObjects->Clear();
  d.FSelectedObjects->Add(picture2);
  d.SetDragInput(nullptr);
  d.Pb->Repaint();
  Application->ProcessMessages();
  if (const char* dir = std::getenv("TAV_SHOT_DIR"))
    RenderToPng(&d, std::string(dir) + "/report-designer-insert-move-resize-undo.png");
  d.Hide();
}

// The commands' keys as a user presses them: Ctrl+Z on the page undoes a
// move made with the mouse; on the Code page Ctrl+Z is the editor's own
// and F9 runs the preview.
TEST(DesignerPage, CtrlZUndoesAMoveAndF9PreviewsFromTheCodePage) {
  TPage t;
  TFastReportDsgn& d = t.D;
  t.ShowWindow();
  auto* memo = t.Add<TfrxMemoView>(t.Master, 10, 5, 60, 20);  // page 10,65 .. 70,85
  d.SetModified(true);  // the insertion's step
  const std::string name = memo->Name();
  const double left = memo->Left();
  TStepInput input;
  d.SetDragInput(&input);
  d.FSelectedObjects->Clear();
  d.FSelectedObjects->Add(memo);
  SetCursorPos(t.Screen(30, 75));
  Application->ProcessMessages();
  t.Paint();
  d.PbMouseMove(d.Pb, {}, 30, 75);
  Script(input, t, {30, 75}, {130, 75});
  d.PbMouseDown(d.Pb, mbLeft, {}, 30, 75);
  Application->ProcessMessages();
  d.SetDragInput(nullptr);
  ASSERT_GT(memo->Left(), left + 20);
  const int steps = d.FUndoBuffer->UndoCount();
  d.KeyProcFocus();
  SimulateKey('Z', TShiftState{ssCtrl});
  Application->ProcessMessages();
  auto* back = d.FReport->FindObject(name);
  ASSERT_TRUE(back);
  EXPECT_NEAR(back->Left(), left, 1e-4);
  EXPECT_EQ(d.FUndoBuffer->UndoCount(), steps - 1);
  // The Code page: the editor keeps Ctrl+Z, F9 previews.
  d.SetActivePage(nullptr);
  d.FCodeWindow->SetFocus();
  Application->ProcessMessages();
  SimulateKey('Z', TShiftState{ssCtrl});
  EXPECT_EQ(d.FUndoBuffer->UndoCount(), steps - 1);
  bool previewed = false;
  TTimer close(nullptr);
  close.SetInterval(20);
  close.OnTimer = [&](TObject*) {
    for (int i = 0; i < Screen->FormCount(); ++i)
      if (Screen->Forms(i)->Visible() && Screen->Forms(i)->Name() == "frxPreviewForm") {
        previewed = true;
        Screen->Forms(i)->SetModalResult(mrCancel);
      }
  };
  SimulateKey(VK_F9);
  close.SetEnabled(false);
  EXPECT_TRUE(previewed);
  d.Hide();
}

}  // namespace designer_page


namespace designer_page {

TEST(DesignerPage, TheBrushCopiesTheFormatAndTheHandAndWheelScroll) {
  TPage t;
  auto* s = t.Add<TfrxMemoView>(t.Master, 10, 5, 50, 10);
  auto* d = t.Add<TfrxMemoView>(t.Master, 100, 5, 50, 10);
  s->Color = clYellow;
  s->Font()->Size = 14;
  s->HAlign = haRight;
  s->BrushStyle = bsClear;
  d->SetText("Quantité");
  t.Select({s});
  t.Paint();
  auto brushAt = [&](int X, int Y) {
    SetCursorPos(t.Screen(X, Y));
    const int undo = t.D.FUndoBuffer->UndoCount();
    t.D.HandBrush();
    return t.D.FUndoBuffer->UndoCount() - undo;
  };
  EXPECT_EQ(brushAt(20, 70), 0);   // the selected memo itself
  EXPECT_EQ(brushAt(400, 70), 0);  // empty space
  EXPECT_EQ(brushAt(120, 70), 1);
  EXPECT_EQ(d->Color, clYellow);
  EXPECT_EQ(d->Font()->Size, 14);
  EXPECT_EQ(d->HAlign, haRight);
  EXPECT_EQ(d->BrushStyle, bsClear);
  EXPECT_EQ(d->Text(), "Quantité");
  EXPECT_DOUBLE_EQ(d->Left(), 100);

  // The hand drags the view and a cancel puts it back; the wheel steps by 16.
  t.D.SetBounds(0, 0, 600, 400);
  t.D.SetScale(3);
  TStepInput input;
  t.D.SetDragInput(&input);
  TControlScrollBar* v = t.D.ScrollBox->VertScrollBar();
  TControlScrollBar* h = t.D.ScrollBox->HorzScrollBar();
  v->SetPosition(100);
  h->SetPosition(100);
  Script(input, t, {200, 200}, {170, 160});
  t.D.HandMove();
  EXPECT_EQ(h->Position(), 130);
  EXPECT_EQ(v->Position(), 140);
  Script(input, t, {200, 200}, {170, 160}, true);
  t.D.HandMove();
  EXPECT_EQ(h->Position(), 130);
  EXPECT_EQ(v->Position(), 140);
  t.D.ScrollBoxMouseWheel(true);
  EXPECT_EQ(v->Position(), 156);
  t.D.ScrollBoxMouseWheel(false);
  EXPECT_EQ(v->Position(), 140);
  t.D.SetDragInput(nullptr);
}

}  // namespace designer_page

namespace designer_page {

TEST(DesignerPage, TheInPlaceEditorCoversTheMemoAtTheZoomAndWidensItOnHide) {
  TPage t;
  auto* m = t.Add<TfrxMemoView>(t.Master, 10, 5, 50, 10);
  m->SetText("Ordre\r\n");
  t.D.SetScale(2);
  t.D.BtnInplaceEdit->SetDown(true);
  SetCursorPos(t.Screen(40, 140));
  t.D.PbMouseDown(t.D.Pb, mbLeft, {}, 40, 140);
  ASSERT_EQ(t.D.FEditedMemo, m);
  EXPECT_TRUE(t.D.Memo1->Visible());
  const int ox = t.D.ScrollBox->HorzScrollBar()->Position() - PbOffsetX;
  const int oy = t.D.ScrollBox->VertScrollBar()->Position() - PbOffsetY;
  EXPECT_EQ(t.D.Memo1->Left(), 20 - 3 - ox);
  EXPECT_EQ(t.D.Memo1->Top(), 130 - 1 - oy);
  EXPECT_EQ(t.D.Memo1->Width(), 107);
  EXPECT_EQ(t.D.Memo1->Height(), 23);
  TFont plain;
  plain.SetName(m->Font()->Name);
  plain.SetSize(m->Font()->Size);
  // Twice the memo's font height (as the platform's font keeps a height).
  TFont twice;
  twice.SetName(m->Font()->Name);
  twice.SetHeight(2 * plain.Height());
  EXPECT_EQ(t.D.Memo1->Font().Height(), twice.Height());
  EXPECT_LT(t.D.Memo1->Font().Height(), plain.Height() * 3 / 2);
  EXPECT_EQ(t.D.Memo1->Color(), static_cast<TColor>(0xFFFFFF));
  EXPECT_EQ(t.D.Memo1->GetText(), "Ordre");
  // Closing without a change records nothing and keeps the size.
  int undo = t.D.FUndoBuffer->UndoCount();
  t.D.HideInplaceEdit();
  EXPECT_EQ(t.D.FUndoBuffer->UndoCount(), undo);
  EXPECT_DOUBLE_EQ(m->Width(), 50);
  // A long line typed widens the editor; closing writes it back and widens the memo.
  SetCursorPos(t.Screen(40, 140));
  t.D.PbMouseDown(t.D.Pb, mbLeft, {}, 40, 140);
  t.D.Memo1->SetText("Numéro de l'ordre de fabrication et sa quantité");
  t.D.Memo1->SetModified(true);
  t.D.Memo1Change(t.D.Memo1);
  const int w = t.D.Memo1->Width();
  EXPECT_GT(w, 107);
  undo = t.D.FUndoBuffer->UndoCount();
  t.D.HideInplaceEdit();
  EXPECT_EQ(t.D.FUndoBuffer->UndoCount(), undo + 1);
  EXPECT_EQ(m->Text(), "Numéro de l'ordre de fabrication et sa quantité");
  EXPECT_NEAR(m->Width(), (w - 5) / 2.0, 1e-9);
  EXPECT_FALSE(t.D.Memo1->Visible());
}

}  // namespace designer_page
