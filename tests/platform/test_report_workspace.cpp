// The workspace's band bookkeeping: the order of a page's bands, the links
// of their entries, the brackets of the gutter, where the designer's
// "top plus or minus one" placements land, band heights and groups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ReportFixtures.h"
#include "platform/report/ReportWorkspace.h"

using reporttest::TReportFixture;

namespace {

std::vector<std::string> Order(const TfrxDesignerWorkspace& w) {
  std::vector<std::string> names;
  for (TfrxBandInfo* e : w.Bands()) names.push_back(e->Band->Name());
  return names;
}

std::string NameOf(const TfrxBandInfo* e) { return e ? e->Band->Name() : "-"; }

std::vector<std::string> NamesOf(const TfrxBands& list) {
  std::vector<std::string> names;
  for (TfrxBandInfo* e : list) names.push_back(NameOf(e));
  return names;
}

// Title, page header and footer, a header, master data and footer, a
// group around a detail band, and a chain of two child bands under the
// master; created out of order, with tops that do not follow the page.
struct TBandFixture : TReportFixture {
  TfrxDesignerWorkspace Workspace{nullptr};
  TfrxBandInfo* E(const std::string& name) { return Workspace.Bands().Find(static_cast<TfrxBand*>(Report->FindObject(name))); }

  TBandFixture() {
    Band<TfrxPageFooter>("PageFooter1", 10000);
    Band<TfrxReportTitle>("ReportTitle1", 10000);
    Band<TfrxPageHeader>("PageHeader1", 10000);
    auto* master = Band<TfrxMasterData>("MasterData1", 100);
    Band<TfrxHeader>("Header1", 99);
    Band<TfrxFooter>("Footer1", 400);
    Band<TfrxGroupHeader>("GroupHeader1", 150);
    Band<TfrxDetailData>("DetailData1", 200);
    Band<TfrxGroupFooter>("GroupFooter1", 300);
    auto* child1 = Band<TfrxChild>("Child1", 5000);
    auto* child2 = Band<TfrxChild>("Child2", 1);
    master->SetChild(child1);
    child1->SetChild(child2);
    Workspace.SetPage(Page);
    Workspace.AdjustBands();
  }
};

}  // namespace

TEST(ReportWorkspace, BandsAreArrangedByKindThenTopWithChildrenUnderTheirBand) {
  TBandFixture f;
  EXPECT_EQ(Order(f.Workspace), (std::vector<std::string>{"ReportTitle1", "PageHeader1", "Header1", "MasterData1", "Child1",
                                                          "Child2", "GroupHeader1", "DetailData1", "GroupFooter1", "Footer1",
                                                          "PageFooter1"}));
  // Laid one under the other, a strip apart.
  double top = 0;
  for (TfrxBandInfo* e : f.Workspace.Bands()) {
    EXPECT_DOUBLE_EQ(e->Band->Top(), top) << e->Band->Name();
    top += e->Band->Height() + f.Workspace.BandGap;
  }
}

TEST(ReportWorkspace, EntriesLinkHeadersFootersChildrenAndGroups) {
  TBandFixture f;
  struct {
    const char* Band;
    const char* Child;
    const char* Group;
    const char* Header;
    const char* Footer;
    const char* DataEntry;
    const char* LastEntry;
    int Level;
  } cases[] = {
      {"ReportTitle1", "-", "-", "-", "-", "-", "-", 0},
      {"PageHeader1", "-", "-", "-", "PageFooter1", "-", "PageFooter1", 0},
      {"Header1", "-", "-", "-", "Footer1", "-", "Footer1", 1},
      {"MasterData1", "Child1", "-", "Header1", "Footer1", "-", "Child2", 2},
      {"Child1", "Child2", "-", "MasterData1", "-", "-", "Child1", 2},
      {"Child2", "-", "-", "Child1", "-", "-", "Child2", 2},
      {"GroupHeader1", "-", "-", "-", "GroupFooter1", "DetailData1", "GroupFooter1", 2},
      {"DetailData1", "-", "GroupHeader1", "-", "-", "-", "-", 3},
      {"GroupFooter1", "-", "-", "GroupHeader1", "-", "-", "-", 3},
      {"Footer1", "-", "-", "Header1", "-", "-", "-", 2},
      {"PageFooter1", "-", "-", "PageHeader1", "-", "-", "-", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Band);
    TfrxBandInfo* e = f.E(c.Band);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(NameOf(e->Child), c.Child);
    EXPECT_EQ(NameOf(e->Group), c.Group);
    EXPECT_EQ(NameOf(e->Header), c.Header);
    EXPECT_EQ(NameOf(e->Footer), c.Footer);
    EXPECT_EQ(NameOf(e->DataEntry), c.DataEntry);
    EXPECT_EQ(NameOf(e->LastEntry), c.LastEntry);
    EXPECT_EQ(e->Level, c.Level);
  }
  EXPECT_EQ(NamesOf(f.E("GroupHeader1")->Items), std::vector<std::string>{"GroupHeader1"});
  EXPECT_EQ(NamesOf(f.E("GroupFooter1")->Items), std::vector<std::string>{"GroupFooter1"});
}

TEST(ReportWorkspace, NestedGroupsListTheirHeadersAndFootersOutermostFirst) {
  TReportFixture f;
  f.Band<TfrxGroupHeader>("Outer", 10);
  f.Band<TfrxGroupHeader>("Inner", 20);
  f.Band<TfrxMasterData>("MasterData1", 30);
  f.Band<TfrxGroupFooter>("InnerFooter", 40);
  f.Band<TfrxGroupFooter>("OuterFooter", 50);
  TfrxDesignerWorkspace w(nullptr);
  w.SetPage(f.Page);
  w.AdjustBands();
  TfrxBandInfo* outer = w.Bands()[0];
  TfrxBandInfo* inner = w.Bands()[1];
  TfrxBandInfo* master = w.Bands()[2];
  EXPECT_EQ(NamesOf(outer->Items), (std::vector<std::string>{"Outer", "Inner"}));
  EXPECT_EQ(NamesOf(outer->Footer->Items), (std::vector<std::string>{"OuterFooter", "InnerFooter"}));
  EXPECT_EQ(NameOf(master->Group), "Outer");
  EXPECT_EQ(NameOf(inner->Group), "Outer");
  EXPECT_EQ(NameOf(w.Bands()[3]->Group), "Outer");
  EXPECT_EQ(NameOf(outer->Group), "-");
  EXPECT_EQ(NameOf(outer->DataEntry), "MasterData1");
  EXPECT_EQ(NameOf(inner->DataEntry), "MasterData1");
  EXPECT_EQ(NameOf(inner->Footer), "InnerFooter");
  EXPECT_EQ(inner->Level, 1);
}

// Where a new band lands when it is given the top the designer chooses for
// its kind: just above (-1) or below (+1) a band of reference.
TEST(ReportWorkspace, TheDesignersPlacementsLandWhereItsTablePutsThem) {
  struct {
    const char* What;
    const TMetaClass* Class;
    std::function<double(TBandFixture&)> Top;
    const char* After;  // the band the new one follows ("" first)
  } cases[] = {
      {"a master data band below the last page-level header", &TfrxMasterData::StaticClass(),
       [](TBandFixture& f) { return f.E("PageHeader1")->Band->Top() + 1; }, "PageHeader1"},
      {"a detail level after the reference's footer", &TfrxDetailData::StaticClass(),
       [](TBandFixture& f) { return f.E("Footer1")->Band->Top() + 1; }, "Footer1"},
      {"a header just above its data band", &TfrxHeader::StaticClass(),
       [](TBandFixture& f) { return f.E("DetailData1")->Band->Top() - 1; }, "GroupHeader1"},
      {"a footer after the end of the data band's chain", &TfrxFooter::StaticClass(),
       [](TBandFixture& f) { return f.E("Child2")->Band->Top() + 1; }, "Child2"},
      {"an inner group header after the innermost one", &TfrxGroupHeader::StaticClass(),
       [](TBandFixture& f) { return f.E("DetailData1")->Group->Items.Last()->Band->Top() + 1; }, "GroupHeader1"},
      {"an inner group footer above the innermost one", &TfrxGroupFooter::StaticClass(),
       [](TBandFixture& f) { return f.E("DetailData1")->Group->Footer->Items.Last()->Band->Top() - 1; }, "DetailData1"},
      {"a group footer after the last band", &TfrxGroupFooter::StaticClass(),
       [](TBandFixture& f) { return f.Workspace.Bands().Last()->Band->Top() + 1; }, "Footer1"},
      {"a report summary, at the bottom", &TfrxReportSummary::StaticClass(), [](TBandFixture&) { return 10000.0; },
       "Footer1"},
      {"a column header, under the page header", &TfrxColumnHeader::StaticClass(), [](TBandFixture&) { return 10000.0; },
       "PageHeader1"},
      {"an overlay, last of all", &TfrxOverlay::StaticClass(), [](TBandFixture&) { return 10000.0; }, "PageFooter1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TBandFixture f;
    double top = c.Top(f);
    auto* band = static_cast<TfrxBand*>(c.Class->CreateComponent(f.Page));
    band->SetName("New1");
    band->SetBounds(0, top, f.Page->Width(), 20);
    f.Workspace.AdjustBands();
    int at = f.Workspace.Bands().IndexOf(f.E("New1"));
    ASSERT_GT(at, 0);
    EXPECT_EQ(NameOf(f.Workspace.Bands()[at - 1]), c.After);
  }
}

TEST(ReportWorkspace, FreedBandsLeaveTheirEntriesAndLinks) {
  TBandFixture f;
  TfrxBandInfo* master = f.E("MasterData1");
  // The designer removes an entry itself: the others forget it.
  f.Workspace.Bands().Remove(f.E("Footer1"));
  EXPECT_EQ(master->Footer, nullptr);
  EXPECT_EQ(f.E("Header1")->Footer, nullptr);
  // A band freed behind the workspace's back takes its entry along.
  delete f.Report->FindObject("Child1");
  EXPECT_EQ(f.Workspace.Bands().Count(), 9);
  EXPECT_EQ(master->Child, nullptr);
  EXPECT_EQ(NameOf(f.E("Child2")->Header), "-");
  delete f.Page;
  EXPECT_EQ(f.Workspace.Page(), nullptr);
  EXPECT_TRUE(f.Workspace.Bands().Empty());
  f.Workspace.AdjustBands();
}

TEST(ReportWorkspace, BandHeightsGroupsDimensionsAndUpdates) {
  TReportFixture f;
  auto* band = f.Band<TfrxMasterData>("MasterData1", 0);
  f.View<TfrxMemoView>(band, "Memo1", 0, 5, 50, 30);
  auto* memo2 = f.View<TfrxMemoView>(band, "Memo2", 60, 0, 50, 10);
  TfrxDesignerWorkspace w(nullptr);
  w.SetPage(f.Page);
  w.AdjustBandHeight(band);
  EXPECT_DOUBLE_EQ(band->Height(), 35);
  band->SetHeight(50);
  w.AdjustBandHeight(band);
  EXPECT_DOUBLE_EQ(band->Height(), 50);  // never lower than set

  TList selection;
  selection.Add(memo2);
  selection.Add(f.Report->FindObject("Memo1"));
  selection.Add(band);
  int modified = 0;
  w.OnModify = [&](TObject*) { ++modified; };
  w.SetSelectedObjects(&selection);
  w.GroupObjects();
  EXPECT_EQ(memo2->GroupIndex, 1);
  w.GroupObjects();
  EXPECT_EQ(memo2->GroupIndex, 2);
  w.UngroupObjects();
  EXPECT_EQ(memo2->GroupIndex, 0);
  EXPECT_EQ(modified, 3);

  int views = 0;
  w.OnUpdateView = [&](TObject*) { ++views; };
  w.DisableUpdate();
  w.UpdateView();
  w.EnableUpdate();
  w.UpdateView();
  EXPECT_EQ(views, 1);
  w.SetPageDimensions(794, 1123, Rect(38, 38, 38, 38));
  EXPECT_EQ(w.PageWidth(), 794);
  EXPECT_EQ(w.Margins().Right, 38);
}

TEST(ReportWorkspace, DesignerRestrictionsAreSixteenNumberedOperations) {
  EXPECT_EQ(frxDesignerRestrictionInfo().Names.size(), 16u);
  EXPECT_EQ(frxDesignerComp(), nullptr);
  {
    TfrxDesignerComp designer(nullptr);
    EXPECT_EQ(frxDesignerComp(), &designer);
    designer.Restrictions = (1u << drDontDeletePage) | (1u << drDontSaveReport);
    EXPECT_TRUE(designer.Forbids(drDontDeletePage));
    EXPECT_FALSE(designer.Forbids(drDontChangePageOptions));
    EXPECT_TRUE(designer.Forbids(static_cast<TfrxDesignerRestriction>(6)));
    SetSetProp(&designer, "Restrictions", "[drDontChangePageOptions]");
    EXPECT_TRUE(designer.Forbids(static_cast<TfrxDesignerRestriction>(3)));
  }
  EXPECT_EQ(frxDesignerComp(), nullptr);
}
