// The report designer window offscreen: its creation and destruction with
// the images it registers, the unit conversions, rounding and trimming,
// one step of a drag over scripted input and the position hint, the new
// report and a report of the client's dictionary reloaded into tabs and
// objects, object creation inside containers, names and data-set keys,
// the page geometry and the tools of each kind of page, and the enabled
// state of the controls with the designer's restrictions.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <filesystem>

#include "TavReport2/designer/KwFrDesigner.h"
#include "TavReport2/entry/KwFrDataSet.h"
#include "TestDb.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwRtImages.h"
#include "TavVcl/server/KwDicoFile.h"
#include "TavVcl/server/KwDicoObjects.h"
#include "platform/gui/Actions.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/DragLoop.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Hints.h"
#include "platform/gui/ScrollBox.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/SynEdit.h"
#include "platform/report/ReportModel.h"
#include "platform/report/ReportUndo.h"
#include "platform/report/ReportWorkspace.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

namespace {

std::string Tabs(const TFastReportDsgn& D) {
  std::string r;
  for (int i = 0; i < D.FTabs->Tabs()->Count(); ++i) r += (i ? "|" : "") + D.FTabs->Tabs()->Strings(i);
  return r;
}

std::string Names(const TList& L) {
  std::string r;
  for (int i = 0; i < L.Count(); ++i) r += (i ? "," : "") + static_cast<TfrxComponent*>(L.Get(i))->Name();
  return r;
}

bool Enabled(const TFastReportDsgn& D, const char* Command) { return D.Command(Command)->Enabled(); }

// A view that takes the objects dropped inside it, unless told not to.
class TTestBox : public TfrxView {
  TAV_PERSISTENT(TTestBox)
public:
  explicit TTestBox(TComponent* AOwner) : TfrxView(AOwner) { SetComponentStyle(1u << csContainer); }
  bool ContainerAdd(TfrxComponent* Obj) override {
    if (!Accept) return false;
    Obj->SetParent(this);
    return true;
  }
  bool Accept = true;
};
TAV_DEFINE_COMPONENT(TTestBox, TfrxView, m) {}

TEST(ReportDesigner, TheWindowIsBuiltWithItsImagesAndFreedWithItsReport) {
  auto* d = new TFastReportDsgn(nullptr);
  EXPECT_EQ(std::string(d->ClassName()), "TFastReportDsgn");
  EXPECT_EQ(d->Caption(), "TavFastReport - V 1.0");
  ASSERT_EQ(TFastReportDsgn::ImageNames().size(), 57u);
  ASSERT_TRUE(KwBmpManager);
  for (const std::string& name : TFastReportDsgn::ImageNames())
    EXPECT_GE(KwBmpManager->GetBitmapID(name), 0) << name;
  EXPECT_TRUE(d->BtnObjectSelect->Down());
  EXPECT_EQ(d->BtnText->Image(), "ToolImg9");
  EXPECT_EQ(d->ScaleCB->Items().Count(), 8);
  EXPECT_EQ(d->StatusBar->Panels()->Count(), 3);
  EXPECT_EQ(d->StatusBar->Panels()->Items(1)->Width(), 230);
  EXPECT_EQ(d->FSizerHit, -1);
  EXPECT_DOUBLE_EQ(static_cast<double>(d->FGridX), fr01cm);
  EXPECT_TRUE(d->FGridAlign);
  EXPECT_FALSE(d->Command("PasteCmd")->Enabled());
  EXPECT_EQ(d->Command("UndoCmd")->ShortCut(), TextToShortCut("Ctrl+Z"));
  d->NewReport();
  d->FSelectedObjects->Add(d->FReport);
  d->Lock();
  EXPECT_EQ(d->SelectedCount(), 0);
  EXPECT_EQ(d->FObjects->Count(), 0);
  d->ReloadPages(-2);
  EXPECT_EQ(d->FLockCount, 0);
  // A second window keeps the images the first registered.
  auto* second = new TFastReportDsgn(nullptr);
  delete second;
  delete d;
  EXPECT_GE(KwBmpManager->GetBitmapID("ToolImg1"), 0);
}

TEST(ReportDesigner, LengthsConvertToTheUnitOfThePage) {
  TFastReportDsgn d;
  struct TCase {
    uint8_t Units;
    bool Horizontal;
    long double ToUnits, BackToMm;
  } cases[] = {
      {fuCentimetres, true, 1, 10},
      {fuInches, true, 10 / 25.4L, 10},
      {fuPixels, false, 10 * 96 / 25.4L, 10},
      // Whole cells: 10 mm is 3.94 cells wide (4, back 10.16 mm), 2.36 high (2).
      {fuCharacters, true, 4, 4 * fr1CharX / fr01cm},
      {fuCharacters, false, 2, 2 * fr1CharY / fr01cm},
      {7, true, 0, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Units) * 10 + c.Horizontal);
    d.FUnits = c.Units;
    const long double u = d.mmToUnits(10, c.Horizontal);
    EXPECT_NEAR(static_cast<double>(u), static_cast<double>(c.ToUnits), 1e-9);
    EXPECT_NEAR(static_cast<double>(d.UnitsTomm(u, c.Horizontal)), static_cast<double>(c.BackToMm), 1e-9);
  }
}

TEST(ReportDesigner, RoundingAndTrimming) {
  EXPECT_EQ(RoundTo5(0.123456789L), 0.12346L);
  EXPECT_EQ(RoundTo8(0.123456789L), 0.12345679L);
  // Halves go to the even neighbour: 2.5 and 3.5 hundred-thousandths.
  EXPECT_EQ(RoundTo5(2.5L / 100000), 2.0L / 100000);
  EXPECT_EQ(RoundTo5(3.5L / 100000), 4.0L / 100000);
  EXPECT_EQ(RoundTo5(-2.5L / 100000), -2.0L / 100000);
  struct TCase {
    const char* Text;
    const char* Trimmed;
  } cases[] = {{"Total\r\n", "Total"}, {"Total ", "Total "}, {"A\x1f", "A\x1f"}, {"\t\r\n", ""}, {"", ""},
               {"ligne 1\r\nligne 2\r\n\r\n", "ligne 1\r\nligne 2"}};
  for (const TCase& c : cases) EXPECT_EQ(TrimTrailingControls(c.Text), c.Trimmed) << c.Text;
}

class TScriptedInput : public TDragInput {
public:
  std::deque<TDragInputState> States;
  TDragInputState Read() override {
    TDragInputState s = States.front();
    if (States.size() > 1) States.pop_front();
    return s;
  }
  bool WaitForMouse(int) override { return true; }
  void DropPendingMouse() override {}
};

TEST(ReportDesigner, OneStepOfADragReadsTheButtonsOverTheInputSource) {
  auto held = [](bool l, bool r = false, bool lp = false, bool rp = false) {
    TDragInputState s;
    s.Left = l;
    s.Right = r;
    s.LeftPressed = lp;
    s.RightPressed = rp;
    return s;
  };
  struct TCase {
    const char* What;
    TDragInputState First, Then;
    int Result;
  } cases[] = {
      {"no button", held(false), held(false), -1},
      {"still held", held(true, false, true), held(true), 0},
      {"released", held(true), held(false), 1},
      {"a second click", held(true), held(true, false, true), -1},
      {"the other button", held(true), held(true, true, false, true), -1},
      {"the right button held, then released", held(false, true), held(false, false), 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TScriptedInput input;
    input.States = {c.First, c.Then};
    TDragLoop loop(nullptr, &input);
    EXPECT_EQ(PollMouseDrag(loop), c.Result);
  }
}

TEST(ReportDesigner, ThePositionHintIsOneWindowAndGivesTheHintSwitchBack) {
  SetApplicationShowHint(true);
  ShowPositionHint("X: 1,00^Y: 2,00", clInfoBk);
  THintWindow* w = PositionHintWindow();
  ASSERT_TRUE(w);
  EXPECT_FALSE(ApplicationShowHint());
  ShowPositionHint("X: 3,00", clYellow);
  EXPECT_EQ(PositionHintWindow(), w);
  EXPECT_EQ(w->Color(), clYellow);
  HidePositionHint();
  EXPECT_FALSE(PositionHintWindow());
  EXPECT_TRUE(ApplicationShowHint());
  // Off before the first hint: off after it.
  SetApplicationShowHint(false);
  ShowPositionHint("a", clInfoBk);
  HidePositionHint();
  EXPECT_FALSE(ApplicationShowHint());
  SetApplicationShowHint(true);
}

TEST(ReportDesigner, ANewReportHasItsDataPageAndPage1) {
  TFastReportDsgn d;
  d.NewReport();
  EXPECT_EQ(d.FReport->Name(), "RPFnouveau");
  EXPECT_EQ(Tabs(d), "Code|Données|Page1");
  EXPECT_EQ(d.FTabs->TabIndex(), 2);
  ASSERT_EQ(d.SelectedCount(), 1);
  EXPECT_EQ(d.FSelectedObjects->Get(0), d.FReport->Pages(1));
  ASSERT_TRUE(d.FDataPage);
  EXPECT_EQ(d.FDataPage->Name(), "Data");
  EXPECT_EQ(d.FDataPage->Width(), 1000);
  ASSERT_TRUE(d.FInfo);
  EXPECT_EQ(d.FInfo->Parent(), d.FDataPage);
  EXPECT_EQ(Names(*d.FObjects), "PageHeader1,MasterData1,RPFnouveau,Page1");
  EXPECT_EQ(d.FBands->Count(), 2);
  EXPECT_FALSE(d.FModified);
  EXPECT_EQ(d.FUndoBuffer->UndoCount(), 1);
  ASSERT_TRUE(d.FRpfObject);
  EXPECT_TRUE(d.FRpfObject->GetFileName().empty());
  // The code tab, then back.
  d.FTabs->SetTabIndex(0);
  d.FTabsChange(nullptr);
  EXPECT_FALSE(d.FPage);
  EXPECT_TRUE(d.CodePanel->Visible());
  EXPECT_FALSE(d.PagePanel->Visible());
  d.FTabs->SetTabIndex(1);
  d.FTabsChange(nullptr);
  EXPECT_EQ(d.FPage, d.FDataPage);
}

std::string DictionaryReport(const std::string& Key) {
  const std::string file = std::string(TAV_SOURCE_DIR) + "/projects/MVProd/Dico/RPF/" + Key + ".hv";
  TKwDicoHeader header;
  std::vector<std::string> infos;
  DicoTextToObject(ReadFileText(file), header, infos);
  return infos.size() > 1 ? infos[1] : std::string();
}

TEST(ReportDesigner, AReportOfTheDictionaryReloadsItsPagesAndObjectsInOrder) {
  TFastReportDsgn d;
  const std::string text = DictionaryReport("Rpf01250");
  ASSERT_FALSE(text.empty());
  d.LoadReport(text, "Fiche OF");
  d.AfterLoading(false);
  EXPECT_EQ(d.FReport->Name(), "RPFof01");
  EXPECT_EQ(Tabs(d), "Code|Données|Page1");
  EXPECT_EQ(d.FPage->Name(), "Page1");
  std::vector<std::string> expected;
  for (TfrxComponent* c : d.FPage->AllObjects()) expected.push_back(c->Name());
  expected.push_back("RPFof01");
  expected.push_back("Page1");
  ASSERT_EQ(d.FObjects->Count(), static_cast<int>(expected.size()));
  for (int i = 0; i < d.FObjects->Count(); ++i)
    EXPECT_EQ(static_cast<TfrxComponent*>(d.FObjects->Get(i))->Name(), expected[i]);
  EXPECT_EQ(expected[0], "PageHeader1");
  EXPECT_EQ(expected[1], "MemoTitre");
  EXPECT_EQ(d.FInfo->Name(), "TavInfo1");
  // The data page holds the data sets, no page or report entry.
  d.ReloadPages(0);
  EXPECT_EQ(d.FPage, d.FDataPage);
  EXPECT_EQ(Names(*d.FObjects), "TavInfo1,OF,Operations");
}

TEST(ReportDesigner, NamesPagesAndTheInformationComponentAtReload) {
  TFastReportDsgn d;
  // rptVentes is read as RPFVentes; RPF_X and RP keep their names.
  for (auto [from, to] : {std::pair{"rptVentes", "RPFVentes"}, {"RPF_X", "RPF_X"}, {"RP", "RP"}}) {
    TfrxReport r(nullptr);
    r.SetName(from);
    new TfrxReportPage(&r);
    d.LoadReport(r.SaveToString(), "");
    d.AfterLoading(false);
    EXPECT_EQ(d.FReport->Name(), to);
  }
  // A report without data page or information: the data page comes first;
  // the unnamed page, second now, shows "Page2".
  EXPECT_EQ(Tabs(d), "Code|Données|Page2");
  ASSERT_TRUE(d.FInfo);
  EXPECT_EQ(d.FInfo->Page(), d.FDataPage);
  EXPECT_EQ(d.FReport->Pages(0), d.FDataPage);
  // Past the end: the first page.
  auto* extra = new TfrxReportPage(d.FReport);
  d.ReloadPages(5);
  EXPECT_EQ(Tabs(d), "Code|Données|Page2|Page3");
  EXPECT_EQ(d.FPage, d.FReport->Pages(0));
  // Pages go under the lock, as the page commands take it.
  d.Lock();
  delete d.FReport->Pages(1);
  d.ReloadPages(1);
  EXPECT_EQ(Tabs(d), "Code|Données|Page2");
  EXPECT_EQ(d.FTabs->TabIndex(), 2);
  // Only the data page left: -2 keeps the active page.
  d.ReloadPages(0);
  d.Lock();
  delete extra;
  d.ReloadPages(0);
  d.ReloadPages(-2);
  EXPECT_EQ(d.FPage, d.FDataPage);
  d.ReloadPages(-1);
  EXPECT_FALSE(d.FPage);
  EXPECT_EQ(d.FTabs->TabIndex(), 0);
}

TEST(ReportDesigner, ObjectsAreNamedAndAdoptedByTheContainerThatEnclosesThem) {
  TFastReportDsgn d;
  d.NewReport();
  auto* band = static_cast<TfrxBand*>(d.FReport->FindObject("MasterData1"));
  ASSERT_TRUE(band);
  // A memo inside the band's container stays out of the object list only
  // when the container takes it: bands are no containers.
  const int before = d.FObjects->Count();
  auto* memo = dynamic_cast<TfrxMemoView*>(
      d.CreateTheObject(TfrxMemoView::StaticClass(), TfrxRect{10, band->Top() + 2, 60, band->Top() + 10}));
  ASSERT_TRUE(memo);
  EXPECT_EQ(memo->Name(), "Memo1");
  EXPECT_FALSE(memo->WordWrap);
  EXPECT_TRUE(memo->AllowExpressions);
  EXPECT_EQ(d.FObjects->Count(), before + 1);
  // A container: what lies wholly inside goes to it; half outside, or
  // refused, to the list.
  auto* box = static_cast<TTestBox*>(d.CreateTheObject(TTestBox::StaticClass(), TfrxRect{0, 0, 200, 100}));
  const int n = d.FObjects->Count();
  auto* inside = d.CreateTheObject(TfrxMemoView::StaticClass(), TfrxRect{10, 10, 50, 30});
  EXPECT_EQ(d.FObjects->Count(), n);
  EXPECT_EQ(inside->Parent(), box);
  d.CreateTheObject(TfrxMemoView::StaticClass(), TfrxRect{150, 10, 250, 30});
  EXPECT_EQ(d.FObjects->Count(), n + 1);
  box->Accept = false;
  d.CreateTheObject(TfrxMemoView::StaticClass(), TfrxRect{20, 20, 40, 40});
  EXPECT_EQ(d.FObjects->Count(), n + 2);
  EXPECT_EQ(box->ObjectCount(), 1);
  // Names: the smallest number free, letter case ignored.
  TFastReportDsgn e;
  e.NewReport();
  TfrxComponent* m[3];
  for (auto*& c : m) c = e.CreateTheObject(TfrxMemoView::StaticClass(), TfrxRect{0, 0, 5, 5});
  m[2]->SetName("Memo4");
  m[1]->SetName("X");
  m[1]->SetName("memo2");
  EXPECT_EQ(e.CreateUniqueName("Memo"), "Memo3");
  // A text on the data page evaluates nothing.
  d.ReloadPages(0);
  auto* label = static_cast<TfrxMemoView*>(d.CreateTheObject(TfrxMemoView::StaticClass(), TfrxRect{0, 0, 50, 20}));
  EXPECT_FALSE(label->AllowExpressions);
  EXPECT_EQ(label->Parent(), d.FDataPage);
}

TEST(ReportDesigner, DataSetsOpenByKeyAndTheMainTableIsWrittenIntoTheReportObject) {
  TFastReportDsgn d;
  d.NewReport();
  d.ReloadPages(0);
  TfrxTavDataSet* b = d.NewPipe(TfrxRect{0, 0, 100, 40});
  b->SetName("B");
  TfrxTavDataSet* a = d.NewPipe(TfrxRect{0, 60, 100, 100});
  a->SetName("A");
  a->SetMaster(b);
  EXPECT_EQ(d.FReport->DataSets()->Count(), 2);
  EXPECT_EQ(TFastReportDsgn::PipeKey(a), "A.B");
  EXPECT_EQ(TFastReportDsgn::PipeKey(b), "B");
  EXPECT_LT(UpperCase(TFastReportDsgn::PipeKey(a)), UpperCase(TFastReportDsgn::PipeKey(b)));
  b->SetMaster(a);  // a loop ends the key at its first repeat
  EXPECT_EQ(TFastReportDsgn::PipeKey(a), "A.B");
  b->SetMaster(nullptr);
  // Every data set with a master: info 2 emptied.
  TfrxTavDataSet outside(nullptr);
  outside.SetName("Hors");
  b->SetMaster(&outside);
  d.FRpfObject->SetString(2, "TBLancienne");
  d.OpenPipes();
  EXPECT_EQ(d.FRpfObject->GetString(2), "");
  b->SetMaster(nullptr);
  // Emptying the report frees each data set's table once.
  d.FreeReport();
  EXPECT_EQ(d.FReport->DataSets()->Count(), 0);
  d.NewReport();
}

TEST(ReportDesigner, PageGeometryAndTheToolsOfEachKindOfPage) {
  TFastReportDsgn d;
  d.NewReport();
  auto* page = static_cast<TfrxReportPage*>(d.FPage);
  EXPECT_EQ(d.FWorkspace->PageWidth(), 794);
  EXPECT_EQ(d.FWorkspace->PageHeight(), 1123);
  ASSERT_FALSE(d.FBands->Empty());
  EXPECT_NEAR(d.FBands->First()->Band->Width(), 718.11, 0.005);
  EXPECT_EQ(d.Pb->Width(), 719);
  EXPECT_EQ(d.Pb->Left(), PbMarginX);
  EXPECT_EQ(PbOffsetX, 2);
  const TfrxBand* last = d.FBands->Last()->Band;
  EXPECT_EQ(d.Pb->Height(), static_cast<int>(std::nearbyint(last->Top() + last->Height() + 20)) + 300);
  d.SetScale(2);
  EXPECT_EQ(d.Pb->Width(), static_cast<int>(718.11 * 2) + 1);
  // The cursor in page pixels: less the paint box's margin, unscaled.
  SetCursorPos(d.ScrollBox->ClientToScreen(TPoint{PbMarginX + 40, PbMarginY + 100}));
  EXPECT_DOUBLE_EQ(d.MousePoint().X, 20);
  EXPECT_DOUBLE_EQ(d.MousePoint().Y, 50);
  EXPECT_TRUE(d.BtnBands->Visible());
  EXPECT_TRUE(d.BtnZoom->Visible());
  EXPECT_FALSE(d.BtnSelDB->Visible());
  EXPECT_FALSE(d.BtnTable->Visible());
  // The tops: 8, then 25 each, 16 more after the selection and text tools.
  const auto tools = d.ToolLayout();
  ASSERT_EQ(tools.size(), 14u);
  EXPECT_EQ(tools[0].second, 8);
  EXPECT_EQ(tools[1].second, 8 + 25 + 16);
  EXPECT_EQ(tools[5].first, d.BtnBands);
  EXPECT_EQ(tools[5].second, 8 + 5 * 25 + 32);
  // The data page: zoom back to 100 %, the data-set and table tools.
  d.ReloadPages(0);
  EXPECT_EQ(d.FScale, 1.0);
  EXPECT_EQ(PbOffsetX, 0);
  EXPECT_EQ(d.Pb->Width(), 1000);
  EXPECT_EQ(d.Pb->Height(), 1300);
  EXPECT_TRUE(d.BtnSelDB->Visible());
  EXPECT_TRUE(d.BtnTable->Visible());
  EXPECT_FALSE(d.BtnBands->Visible());
  EXPECT_FALSE(d.BtnImage->Visible());
  EXPECT_EQ(d.SelectedCount(), 0);
  EXPECT_EQ(d.GetPageIndex(), 0);
  // A page without bands: 60 pixels and the free space.
  d.SetActivePage(page);
  d.Lock();
  for (TfrxComponent* c : std::vector<TfrxComponent*>(page->Objects())) delete c;
  d.ReloadObjects();
  EXPECT_EQ(d.Pb->Height(), 360);
  // Dot-matrix pages measure in characters.
  auto* dmp = new TfrxDMPPage(d.FReport);
  d.SetActivePage(dmp);
  EXPECT_EQ(d.FUnits, fuCharacters);
  d.SetActivePage(page);
  EXPECT_EQ(d.FUnits, fuCentimetres);
  EXPECT_EQ(d.FTabs->TabIndex(), 2);
  d.SwitchToCodeWindow();
  EXPECT_EQ(d.GetPageIndex(), -1);
  EXPECT_FALSE(d.BtnObjectSelect->Visible());
}

TEST(ReportDesigner, ControlsFollowTheSelectionThePageAndTheRestrictions) {
  TFastReportDsgn d;
  d.NewReport();
  auto* band = static_cast<TfrxBand*>(d.FReport->FindObject("MasterData1"));
  auto* memo = static_cast<TfrxMemoView*>(d.CreateTheObject(TfrxMemoView::StaticClass(), TfrxRect{0, 0, 80, 20}));
  memo->SetParent(band);
  memo->Font()->Style = 1 << fsBold;
  memo->HAlign = haRight;
  memo->Frame()->Typ = 1 << ftTop;
  memo->Frame()->Width = 1.5;
  auto* line = static_cast<TfrxLineView*>(d.CreateTheObject(TfrxLineView::StaticClass(), TfrxRect{0, 30, 80, 31}));
  line->SetParent(band);
  d.ReloadObjects();
  auto select = [&](std::initializer_list<TfrxComponent*> Objects) {
    d.FSelectedObjects->Clear();
    for (TfrxComponent* c : Objects) d.FSelectedObjects->Add(c);
    d.UpdateControls();
  };
  // Nothing selected: empty boxes, released buttons.
  select({});
  EXPECT_EQ(d.FontNameCB->GetText(), "");
  EXPECT_EQ(d.FrameWidthCB->GetText(), "");
  EXPECT_FALSE(d.BoldB->Down());
  EXPECT_FALSE(d.BoldB->Enabled());
  EXPECT_FALSE(d.Command("DeleteCmd")->Enabled());
  // One memo: its values.
  select({memo});
  EXPECT_EQ(d.FontNameCB->GetText(), "Arial");
  EXPECT_EQ(d.FontSizeCB->GetText(), "10");
  EXPECT_TRUE(d.BoldB->Down());
  EXPECT_TRUE(d.TextAlignRightB->Down());
  EXPECT_FALSE(d.TextAlignLeftB->Down());
  EXPECT_TRUE(d.FrameTopB->Down());
  EXPECT_EQ(d.FrameWidthCB->GetText(), "1.5");
  EXPECT_TRUE(d.FillColorB->Enabled());
  EXPECT_TRUE(Enabled(d, "DeleteCmd"));
  EXPECT_TRUE(Enabled(d, "EditCmd"));
  EXPECT_TRUE(Enabled(d, "GroupCmd"));
  // A line: the frame's colour, style and width, not its lines.
  select({line});
  EXPECT_TRUE(d.FrameColorB->Enabled());
  EXPECT_TRUE(d.FrameStyleB->Enabled());
  EXPECT_TRUE(d.FrameWidthCB->Enabled());
  EXPECT_FALSE(d.FrameTopB->Enabled());
  EXPECT_FALSE(d.TextAlignLeftB->Enabled());
  // Two objects: every formatting control, showing nothing.
  select({memo, line});
  for (TControl* c : std::initializer_list<TControl*>{d.FontNameCB, d.BoldB, d.TextAlignTopB, d.StyleCB, d.FrameTopB,
                                                       d.FrameWidthCB, d.FontB})
    EXPECT_TRUE(c->Enabled()) << c->Name();
  EXPECT_EQ(d.FontNameCB->GetText(), "");
  EXPECT_FALSE(d.BoldB->Down());
  EXPECT_FALSE(Enabled(d, "EditCmd"));
  // The page selected: no object.
  select({d.FPage});
  EXPECT_FALSE(Enabled(d, "DeleteCmd"));
  EXPECT_FALSE(Enabled(d, "CutCmd"));
  EXPECT_TRUE(Enabled(d, "PageSettingsCmd"));
  EXPECT_TRUE(d.ScaleCB->Enabled());
  // The data page and one report page: no page deletion; a third allows it.
  EXPECT_FALSE(Enabled(d, "DeletePageCmd"));
  auto* third = new TfrxReportPage(d.FReport);
  d.UpdateControls();
  EXPECT_TRUE(Enabled(d, "DeletePageCmd"));
  // Saving follows the change and what the designer settings forbid.
  EXPECT_FALSE(Enabled(d, "SaveCmd"));
  d.FModified = true;
  d.UpdateControls();
  EXPECT_TRUE(Enabled(d, "SaveCmd"));
  {
    TfrxDesignerComp settings(nullptr);
    settings.Restrictions = (1 << drDontSaveReport) | (1 << drDontDeletePage) | (1 << drDontChangePageOptions);
    EXPECT_FALSE(d.CheckOp(1));
    EXPECT_FALSE(d.CheckOp(3));
    EXPECT_FALSE(d.CheckOp(6));
    EXPECT_TRUE(d.CheckOp(0));
    EXPECT_TRUE(d.CheckOp(16));
    d.UpdateControls();
    EXPECT_FALSE(Enabled(d, "SaveCmd"));
    EXPECT_FALSE(Enabled(d, "DeletePageCmd"));
    EXPECT_FALSE(Enabled(d, "PageSettingsCmd"));
  }
  EXPECT_TRUE(d.CheckOp(6));
  delete third;
  // The code tab.
  d.SwitchToCodeWindow();
  for (const char* c : {"UndoCmd", "CutCmd", "CopyCmd", "SelectAllCmd", "PasteCmd"}) EXPECT_TRUE(Enabled(d, c)) << c;
  for (const char* c : {"RedoCmd", "EditCmd", "DeleteCmd", "PageSettingsCmd"}) EXPECT_FALSE(Enabled(d, c)) << c;
}

TEST(ReportDesigner, TheStatusTextDescribesTheSelectedObject) {
  TFastReportDsgn d;
  d.NewReport();
  auto* band = static_cast<TfrxMasterData*>(d.FReport->FindObject("MasterData1"));
  d.ReloadPages(0);
  TfrxTavDataSet* of = d.NewPipe(TfrxRect{0, 0, 100, 40});
  of->SetName("OF");
  d.ReloadPages(-2);
  auto* memo = static_cast<TfrxMemoView*>(d.CreateTheObject(TfrxMemoView::StaticClass(), TfrxRect{0, 0, 80, 20}));
  memo->SetParent(band);
  memo->SetText(std::string(130, 'a') + "bc");
  struct TCase {
    std::function<void()> Set;
    std::string Text;
  } cases[] = {
      {[&] {}, "Memo1: " + std::string(128, 'a')},
      {[&] {
         memo->SetDataSet(of);
         memo->DataField = "CDL_CODE";
       },
       "Memo1: OF.\"CDL_CODE\""},
      {[&] { band->SetDataSet(of); }, ""},
  };
  for (const TCase& c : cases) {
    c.Set();
    d.FSelectedObjects->Clear();
    d.FSelectedObjects->Add(c.Text.empty() ? static_cast<TfrxComponent*>(band) : memo);
    d.UpdateControls();
    EXPECT_EQ(d.StatusBar->Panels()->Items(2)->Text(), c.Text.empty() ? "MasterData1: OF" : c.Text);
  }
  d.FSelectedObjects->Add(d.FPage);
  d.UpdateControls();
  EXPECT_EQ(d.StatusBar->Panels()->Items(2)->Text(), "");
}

TEST(ReportDesigner, AReportFileIsSavedAndLoadedWithoutRunningItsDataSets) {
  tavtest::TempDir dir;
  const std::string file = dir.Path() + "/etat.tvr";
  {
    TFastReportDsgn d;
    d.NewReport();
    d.FCodeWindow->SetTextBuf("begin end.");
    d.FReport->Description = "Liste";
    d.ReloadPages(0);
    TfrxTavDataSet* of = d.NewPipe(TfrxRect{0, 0, 100, 40});
    of->SetName("OF");
    of->Sql()->SetText("SELECT CDL_ID FROM TBLligcomde");
    d.SaveToFile(file);
  }
  TFastReportDsgn d;
  // An imported file runs none of its SQL: its data set stays closed.
  d.LoadFromFile(file);
  auto* of = dynamic_cast<TfrxTavDataSet*>(d.FReport->FindObject("OF"));
  ASSERT_TRUE(of);
  EXPECT_EQ(Trim(of->Sql()->Text()), "SELECT CDL_ID FROM TBLligcomde");
  EXPECT_FALSE(of->GetActive());
  // Renamed after it was added, the data set is still the report's.
  ASSERT_EQ(d.FReport->DataSets()->Count(), 1);
  EXPECT_EQ(d.FReport->DataSets()->Items(0)->DataSet(), of);
  EXPECT_EQ(d.FReport->Name(), "RPFnouveau");
  EXPECT_EQ(d.FReport->Description, "Liste");
  EXPECT_EQ(d.FCodeWindow->GetText(), "begin end.");
  EXPECT_EQ(Tabs(d), "Code|Données|Page1");
  EXPECT_THROW(d.LoadFromFile(dir.Path() + "/absent.tvr"), std::exception);
  EXPECT_EQ(d.FReport->PagesCount(), 0);
}

}  // namespace
