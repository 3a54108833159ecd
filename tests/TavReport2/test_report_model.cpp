// The report package's report component: where new bands go and what
// goes with a band that is removed, the page's pixel bounds, pipes by
// name and the single owner of a pipe's query, and the package's XML
// report file: a golden file, byte-identical round trips and the reader's
// edge cases.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "TavReport2/model/KwFrMain.h"
#include "TavVcl/session/KwTable.h"
#include "TestDb.h"

// A text object of a class of its own.
class TTstMemoView : public TfrxMemoView {
  TAV_PERSISTENT(TTstMemoView)
public:
  using TfrxMemoView::TfrxMemoView;
};
TAV_DEFINE_COMPONENT(TTstMemoView, TfrxMemoView, m) {}

namespace {

std::string ReadFile(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const std::string& Path, const std::string& Text) {
  std::ofstream out(Path, std::ios::binary);
  out << Text;
}

// A component with one report page made active and arranged.
struct TModel {
  TKwFrReport R{nullptr};
  TfrxReportPage* Page = nullptr;
  TModel() {
    Page = new TfrxReportPage(R.Report());
    Page->SetName("Page1");
    Page->SetDefaults();
    R.SetActivePage(Page);
    Arrange();
  }
  // What the workspace does before it shows the page.
  void Arrange() {
    R.Workspace()->SetPage(Page);
    R.Workspace()->AdjustBands();
  }
  TfrxBandInfo* Entry(const TfrxBand* B) { return R.Bands().Find(B); }
  int BandCount() const {
    int n = 0;
    for (TfrxComponent* c : Page->Objects()) n += dynamic_cast<TfrxBand*>(c) != nullptr;
    return n;
  }
};

TEST(ReportModel, NewBandsArePlacedByTheirKind) {
  {  // no active page: nothing
    TKwFrReport r(nullptr);
    EXPECT_EQ(r.CreateBand<TfrxMasterData>(), nullptr);
    EXPECT_FALSE(r.Modified());
    EXPECT_EQ(r.Objects()->Count(), 0);
  }
  {  // the opening kinds bring their closing band, both at 10000
    struct {
      const TMetaClass* Kind;
      const TMetaClass* Companion;
    } cases[] = {{&TfrxReportTitle::StaticClass(), &TfrxReportSummary::StaticClass()},
                 {&TfrxPageHeader::StaticClass(), &TfrxPageFooter::StaticClass()},
                 {&TfrxColumnHeader::StaticClass(), &TfrxColumnFooter::StaticClass()}};
    for (const auto& c : cases) {
      TModel m;
      TfrxBand* b = m.R.CreateBand(*c.Kind, nullptr);
      ASSERT_EQ(m.BandCount(), 2) << c.Kind->ClassName();
      auto* other = static_cast<TfrxBand*>(m.Page->Objects()[1]);
      EXPECT_EQ(&other->ClassType(), c.Companion);
      EXPECT_EQ(b->Top(), 10000);
      EXPECT_EQ(other->Top(), 10000);
      EXPECT_NEAR(b->Height(), 5 * 3.7795, 1e-3);
      EXPECT_NEAR(b->Width(), (210 - 20) * fr01cm, 1e-9);
      EXPECT_TRUE(m.R.Modified());
    }
  }
  {  // a master: at 0 alone, else under the page header's last child
    TModel m;
    EXPECT_EQ(m.R.CreateBand<TfrxMasterData>()->Top(), 0);
  }
  {
    TModel m;
    auto* ph = m.R.CreateBand<TfrxPageHeader>();
    m.Arrange();
    auto* c1 = m.R.CreateBand<TfrxChild>(m.Entry(ph));
    m.Arrange();
    auto* c2 = m.R.CreateBand<TfrxChild>(m.Entry(c1));
    m.Arrange();
    EXPECT_EQ(ph->Child(), c1);
    EXPECT_EQ(c1->Child(), c2);
    EXPECT_EQ(m.R.CreateBand<TfrxMasterData>()->Top(), c2->Top() + 1);
  }
  {  // a header above its data band, the footer under the band's last child
    TModel m;
    auto* md = m.R.CreateBand<TfrxMasterData>();
    m.Arrange();
    auto* child = m.R.CreateBand<TfrxChild>(m.Entry(md));
    m.Arrange();
    auto* header = m.R.CreateBand<TfrxHeader>(m.Entry(md));
    auto* footer = dynamic_cast<TfrxFooter*>(m.Page->Objects().back());
    ASSERT_NE(footer, nullptr);
    EXPECT_EQ(header->Top(), md->Top() - 1);
    EXPECT_EQ(footer->Top(), child->Top() + 1);
  }
  {  // a child put into an existing chain
    TModel m;
    auto* md = m.R.CreateBand<TfrxMasterData>();
    m.Arrange();
    auto* old = m.R.CreateBand<TfrxChild>(m.Entry(md));
    m.Arrange();
    auto* inserted = m.R.CreateBand<TfrxChild>(m.Entry(md));
    EXPECT_EQ(inserted->Top(), md->Top() + 1);
    EXPECT_EQ(md->Child(), inserted);
    EXPECT_EQ(inserted->Child(), old);
  }
  {  // a lower level under the upper one's footer
    TModel m;
    auto* md = m.R.CreateBand<TfrxMasterData>();
    m.Arrange();
    m.R.CreateBand<TfrxHeader>(m.Entry(md));
    m.Arrange();
    TfrxBandInfo* e = m.Entry(md);
    ASSERT_NE(e->Footer, nullptr);
    EXPECT_EQ(m.R.CreateBand<TfrxDetailData>(e)->Top(), e->Footer->Band->Top() + 1);
  }
  {  // a dot-matrix page: one character line
    TKwFrReport r(nullptr);
    auto* dmp = new TfrxDMPPage(r.Report());
    r.SetActivePage(dmp);
    EXPECT_EQ(r.Units(), kwuCharacters);
    EXPECT_EQ(r.CreateBand<TfrxMasterData>()->Height(), fr1CharY);
  }
}

TEST(ReportModel, FreeingABandTakesItsCompanions) {
  {  // nothing to free
    TModel m;
    m.R.CreateBand<TfrxPageHeader>();
    m.Arrange();
    m.R.SetModified(false);
    m.R.FreeBand(nullptr, nullptr, true);
    m.R.FreeBand(&TfrxMasterData::StaticClass(), nullptr, true);
    EXPECT_EQ(m.BandCount(), 2);
    EXPECT_FALSE(m.R.Modified());
  }
  {  // a page header with its footer and its child
    TModel m;
    auto* ph = m.R.CreateBand<TfrxPageHeader>();
    m.Arrange();
    m.R.CreateBand<TfrxChild>(m.Entry(ph));
    m.R.CreateBand<TfrxMasterData>();
    m.Arrange();
    m.R.FreeBand(&TfrxPageHeader::StaticClass(), nullptr, false);
    ASSERT_EQ(m.BandCount(), 1);
    EXPECT_NE(dynamic_cast<TfrxMasterData*>(m.Page->Objects()[0]), nullptr);
  }
  {  // a master with Rebuild: the lower levels, its header and footer
    TModel m;
    m.R.CreateBand<TfrxPageHeader>();
    m.Arrange();
    auto* md = m.R.CreateBand<TfrxMasterData>();
    m.Arrange();
    m.R.CreateBand<TfrxHeader>(m.Entry(md));
    m.Arrange();
    auto* dd = m.R.CreateBand<TfrxDetailData>(m.Entry(md));
    m.Arrange();
    m.R.CreateBand<TfrxSubdetailData>(m.Entry(dd));
    m.Arrange();
    ASSERT_EQ(m.BandCount(), 7);
    m.R.SetModified(false);
    m.R.FreeBand(&TfrxMasterData::StaticClass(), nullptr, true);
    EXPECT_EQ(m.BandCount(), 2);  // the page header and footer
    EXPECT_TRUE(m.R.Modified());
    // Reloaded: the page's objects, then the report and the page.
    ASSERT_EQ(m.R.Objects()->Count(), 4);
    EXPECT_EQ(m.R.Objects()->Get(2), m.R.Report());
    EXPECT_EQ(m.R.SelectedObjects()->Get(0), m.Page);
  }
  {  // a child in the middle of a chain: the chain closes over it
    TModel m;
    auto* md = m.R.CreateBand<TfrxMasterData>();
    m.Arrange();
    auto* c2 = m.R.CreateBand<TfrxChild>(m.Entry(md));
    m.Arrange();
    auto* c1 = m.R.CreateBand<TfrxChild>(m.Entry(md));
    m.Arrange();
    m.R.FreeBand(nullptr, m.Entry(c1), false);
    EXPECT_EQ(md->Child(), c2);
    EXPECT_EQ(m.R.Bands().Find(md)->Child, m.R.Bands().Find(c2));
    EXPECT_EQ(m.BandCount(), 2);
  }
}

TEST(ReportModel, PageBoundsAndScale) {
  TModel m;
  m.R.SetScale(0.1);
  EXPECT_EQ(m.R.Scale(), 0.25);
  m.R.SetScale(50);
  EXPECT_EQ(m.R.Scale(), 20);
  m.R.SetScale(3);
  EXPECT_EQ(m.R.PageBounds().Bottom, 60);  // no band yet
  m.R.SetScale(1);
  EXPECT_EQ(m.R.Workspace()->PageWidth(), 794);
  EXPECT_EQ(m.R.Workspace()->PageHeight(), 1123);
  EXPECT_EQ(m.R.Workspace()->Margins().Left, 38);
  EXPECT_EQ(m.R.Workspace()->Margins().Top, 38);
  EXPECT_EQ(m.R.Workspace()->Margins().Right, 38);
  EXPECT_EQ(m.R.Workspace()->Margins().Bottom, 38);
  EXPECT_EQ(m.R.PageBounds().Right, 719);
  m.Page->LargeDesignHeight = true;
  m.R.UpdatePageDimensions();
  EXPECT_EQ(m.R.Workspace()->PageHeight(), 5613);  // 297 x 5 mm

  TKwFrReport fresh(nullptr);
  fresh.NewReport();
  EXPECT_FALSE(fresh.Modified());
  EXPECT_EQ(fresh.Report()->PagesCount(), 2);
  EXPECT_EQ(fresh.Report()->Pages(0)->Name(), "Data");
  EXPECT_EQ(fresh.ActivePage()->Name(), "Page1");
}

TEST(ReportModel, PipesByNameAndTheOwnerOfTheirQuery) {
  TKwFrReport r(nullptr);
  EXPECT_EQ(r.Pipes()->PipeByName("Orders"), nullptr);
  TKwFrPipe* orders = r.NewPipe("Orders", "");
  TKwFrPipe* lines = r.NewPipe("Lines", "Orders");
  EXPECT_EQ(r.Pipes()->PipeByName("orders"), orders);
  EXPECT_EQ(r.Pipes()->PipeByName("LINES"), lines);
  EXPECT_EQ(r.Pipes()->PipeByName("Nobody"), nullptr);
  EXPECT_EQ(lines->MasterName, "Orders");
  EXPECT_EQ(r.Report()->GetDataSet("Lines"), lines);
  // A second pipe of a name would never be found by it.
  EXPECT_THROW(r.NewPipe("ORDERS", ""), EComponentError);
  EXPECT_EQ(r.Pipes()->Count(), 2);
  // Two pipes of one name put in by hand: the lower index wins.
  auto* twin = new TKwFrPipe(nullptr);
  twin->SetName("Orders");
  r.Pipes()->Add(twin);
  EXPECT_EQ(r.Pipes()->PipeByName("Orders"), orders);

  // A pipe never opened goes quietly; one that took a form's table is its
  // only owner (the form, freed after it, frees nothing twice).
  delete new TKwFrPipe(nullptr);
  auto* form = new TComponent(nullptr);
  auto* table = new TKwTable(nullptr);
  TKwFormQueries::Attach(form, table);
  auto* pipe = new TKwFrPipe(nullptr);
  pipe->SetDataQuery(table);
  EXPECT_EQ(TKwFormQueries::Of(form, false)->Tables.Count(), 0);
  delete pipe;
  delete form;
  r.FreePipes();
  EXPECT_EQ(r.Pipes()->Count(), 0);
  EXPECT_EQ(r.Report()->DataSets()->Count(), 0);
}

// ---- the XML report file ----

// Page header, master data bound to a pipe with a two-line text, a
// detail pipe whose master is declared after it.
void SmallReport(TKwFrReport& R) {
  R.Report()->SetName("Facture");
  TKwFrPipe* lines = R.NewPipe("Lignes", "Entete");
  lines->Sql = "SELECT * FROM TBLligcomde\r\nWHERE CDL_ID > 0";
  R.NewPipe("Entete", "")->Sql = "SELECT 1 AS N";
  R.NewReport();
  R.ReloadObjects();
  auto* page = static_cast<TfrxReportPage*>(R.ActivePage());
  page->SetLeftMargin(15);
  page->Font()->Size = 9;
  TfrxBandInfo* master = R.FindBand(TfrxMasterData::StaticClass());
  ASSERT_NE(master, nullptr);
  static_cast<TfrxMasterData*>(master->Band)->SetDataSet(lines);
  auto* memo = static_cast<TfrxMemoView*>(R.CreateObject(TfrxMemoView::StaticClass(), {3.77953, 0, 98.26772, 18.89764}));
  memo->SetParent(master->Band);
  memo->Memo()->Add("Ligne [Lignes.\"CDL_CODE\"]");
  memo->Memo()->Add("Quantité & <total>");
  auto* header = R.FindBand(TfrxPageHeader::StaticClass())->Band;
  auto* line = static_cast<TfrxLineView*>(R.CreateObject(TfrxLineView::StaticClass(), {0, 2, 200, 2}));
  line->SetParent(header);
}

std::string Golden() { return std::string(TAV_SOURCE_DIR) + "/tests/TavReport2/golden/report-small.xml"; }

TEST(ReportFile, ASmallReportMatchesItsGoldenFileAndReadsBackToTheSameBytes) {
  tavtest::TempDir dir;
  TKwFrReport r(nullptr);
  SmallReport(r);
  r.SaveToFile(dir.File("small.xml"));
  const std::string saved = ReadFile(dir.File("small.xml"));
  EXPECT_EQ(saved, ReadFile(Golden()));
  // After saving, the active page's objects only.
  EXPECT_EQ(r.Objects()->Count(), static_cast<int>(r.ActivePage()->AllObjects().size()));

  TKwFrReport back(nullptr);
  back.LoadFromFile(Golden());
  EXPECT_FALSE(back.Modified());
  // Loading runs no SQL: the pipes wait for OpenPipes.
  ASSERT_EQ(back.Pipes()->Count(), 2);
  EXPECT_EQ(back.Pipes()->Get(0)->DataQuery(), nullptr);
  EXPECT_EQ(back.Pipes()->Get(0)->Sql, "SELECT * FROM TBLligcomde\r\nWHERE CDL_ID > 0");
  auto* memo = dynamic_cast<TfrxMemoView*>(back.Report()->FindObject("Memo1"));
  ASSERT_NE(memo, nullptr);
  ASSERT_EQ(memo->Memo()->Count(), 2);
  EXPECT_EQ(memo->Memo()->Get(1), "Quantité & <total>");
  EXPECT_EQ(memo->Font()->Name, "Arial");
  EXPECT_EQ(memo->Font()->Size, 10);
  EXPECT_NEAR(memo->Left(), 3.77953, 1e-9);
  auto* master = dynamic_cast<TfrxMasterData*>(memo->Parent());
  ASSERT_NE(master, nullptr);
  EXPECT_EQ(master->DataSet(), back.Pipes()->PipeByName("Lignes"));
  back.SaveToFile(dir.File("again.xml"));
  EXPECT_EQ(ReadFile(dir.File("again.xml")), saved);
}

TEST(ReportFile, RoundTripsLoseNothing) {
  struct {
    const char* Name;
    std::function<void(TKwFrReport&)> Change;
    std::function<void(TKwFrReport&)> Check;
  } cases[] = {
      {"hidden object",
       [](TKwFrReport& R) { static_cast<TfrxView*>(R.Report()->FindObject("Memo1"))->Visible = false; },
       [](TKwFrReport& R) { EXPECT_FALSE(static_cast<TfrxView*>(R.Report()->FindObject("Memo1"))->Visible); }},
      {"0 mm margin",
       [](TKwFrReport& R) { static_cast<TfrxReportPage*>(R.Report()->FindObject("Page1"))->SetTopMargin(0); },
       [](TKwFrReport& R) {
         EXPECT_EQ(static_cast<TfrxReportPage*>(R.Report()->FindObject("Page1"))->TopMargin(), 0);
       }},
      {"landscape page",
       [](TKwFrReport& R) {
         static_cast<TfrxReportPage*>(R.Report()->FindObject("Page1"))->SetOrientation(poLandscape);
       },
       [](TKwFrReport& R) {
         auto* p = static_cast<TfrxReportPage*>(R.Report()->FindObject("Page1"));
         EXPECT_EQ(p->Orientation(), poLandscape);
         EXPECT_EQ(p->PaperWidth(), 297);
       }},
      {"letter paper",
       [](TKwFrReport& R) {
         static_cast<TfrxReportPage*>(R.Report()->FindObject("Page1"))->SetSizeAndDimensions(1, 215.9, 279.4);
       },
       [](TKwFrReport& R) {
         auto* p = static_cast<TfrxReportPage*>(R.Report()->FindObject("Page1"));
         EXPECT_EQ(p->PaperSize(), 1);
         EXPECT_NEAR(p->PaperWidth(), 215.9, 1e-9);
       }},
      {"data band bound to a pipe and a text's data set",
       [](TKwFrReport& R) {
         static_cast<TfrxMemoView*>(R.Report()->FindObject("Memo1"))->SetDataSet(R.Pipes()->PipeByName("Entete"));
       },
       [](TKwFrReport& R) {
         EXPECT_EQ(static_cast<TfrxView*>(R.Report()->FindObject("Memo1"))->DataSet(), R.Pipes()->PipeByName("Entete"));
         EXPECT_EQ(static_cast<TfrxMasterData*>(R.Report()->FindObject("MasterData1"))->DataSet(),
                   R.Pipes()->PipeByName("Lignes"));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    tavtest::TempDir dir;
    TKwFrReport r(nullptr);
    SmallReport(r);
    c.Change(r);
    r.SaveToFile(dir.File("a.xml"));
    TKwFrReport back(nullptr);
    back.LoadFromFile(dir.File("a.xml"));
    c.Check(back);
    back.SaveToFile(dir.File("b.xml"));
    EXPECT_EQ(ReadFile(dir.File("b.xml")), ReadFile(dir.File("a.xml")));
  }
}

TEST(ReportFile, TheReadersEdgeCases) {
  tavtest::TempDir dir;
  // Written by hand: a title without Type, a lower-case class, a class
  // the reader does not know, a data page that holds something, no Pipes.
  WriteFile(dir.File("hand.xml"),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
            "<Report Name=\"Main\">\n"
            "  <Pages>\n"
            "    <Data DataPage=\"True\"><Junk/></Data>\n"
            "    <Page1 LeftMargin=\"20\">\n"
            "      <Titre Size=\"18.89764\">\n"
            "        <Memo1 Class=\"memoview\" Left=\"10\" Top=\"2\" Width=\"50\" Height=\"15\" Memo=\"a&#13;&#10;b\"/>\n"
            "        <Cross1 Class=\"CrossView\" Left=\"1\"/>\n"
            "      </Titre>\n"
            "      <MasterData1 Type=\"6\" Size=\"40\"/>\n"
            "    </Page1>\n"
            "  </Pages>\n"
            "</Report>\n");
  TKwFrReport r(nullptr);
  r.LoadFromFile(dir.File("hand.xml"));
  EXPECT_EQ(r.Pipes()->Count(), 0);
  EXPECT_EQ(r.Report()->Name(), "Main");
  ASSERT_EQ(r.Report()->PagesCount(), 2);
  auto* data = dynamic_cast<TfrxDataPage*>(r.Report()->Pages(0));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->Width(), 1000);
  EXPECT_EQ(data->Height(), 1000);
  ASSERT_EQ(data->ObjectCount(), 1);
  auto* overlay = dynamic_cast<TfrxOverlay*>(data->Objects()[0]);
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(overlay->Width(), 1000);
  EXPECT_EQ(overlay->Height(), 1000);

  auto* page = static_cast<TfrxReportPage*>(r.Report()->Pages(1));
  EXPECT_EQ(page->LeftMargin(), 20);
  EXPECT_EQ(page->RightMargin(), 10);  // absent: the default
  auto* title = dynamic_cast<TfrxReportTitle*>(r.Report()->FindObject("Titre"));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->Top(), 0);
  auto* master = static_cast<TfrxBand*>(r.Report()->FindObject("MasterData1"));
  EXPECT_NEAR(master->Top(), 18.89764 + 1, 1e-9);
  EXPECT_NEAR(master->Width(), (210 - 30) * fr01cm, 1e-9);
  auto* memo = dynamic_cast<TfrxMemoView*>(r.Report()->FindObject("Memo1"));
  ASSERT_NE(memo, nullptr);
  EXPECT_EQ(memo->Parent(), title);
  EXPECT_EQ(memo->Top(), 2);
  EXPECT_EQ(memo->Height(), 15);
  ASSERT_EQ(memo->Memo()->Count(), 2);
  EXPECT_EQ(memo->Memo()->Get(1), "b");
  EXPECT_EQ(r.Report()->FindObject("Cross1"), nullptr);

  // Saved: a title without Type, 5 mm as 18.89764, a default font with no
  // Font attribute, the data page as DataPage alone, an empty Pipes.
  r.SaveToFile(dir.File("saved.xml"));
  const std::string saved = ReadFile(dir.File("saved.xml"));
  EXPECT_NE(saved.find("<Titre Size=\"18.89764\">"), std::string::npos) << saved;
  EXPECT_NE(saved.find("<Data DataPage=\"True\" />"), std::string::npos) << saved;
  EXPECT_NE(saved.find("<Pipes />"), std::string::npos) << saved;
  EXPECT_EQ(saved.find("Font."), std::string::npos) << saved;
  EXPECT_NE(saved.find("Memo=\"a&#13;&#10;b\""), std::string::npos) << saved;

  // A file that cannot be read: the error, and an empty report.
  EXPECT_ANY_THROW(r.LoadFromFile(dir.File("missing.xml")));
  EXPECT_EQ(r.Report()->PagesCount(), 0);
  EXPECT_EQ(r.Pipes()->Count(), 0);
}

TEST(ReportFile, ASubclassIsWrittenAsItsKindAndWhatIsOffABandIsNot) {
  tavtest::TempDir dir;
  TKwFrReport r(nullptr);
  SmallReport(r);
  TfrxBand* master = r.FindBand(TfrxMasterData::StaticClass())->Band;
  auto* own = static_cast<TTstMemoView*>(r.CreateObject(TTstMemoView::StaticClass(), {0, 0, 50, 10}));
  own->SetParent(master);
  own->Memo()->Add("propre");
  r.CreateObject(TfrxMemoView::StaticClass(), {0, 0, 50, 10})->SetParent(r.ActivePage());  // on the page
  r.SaveToFile(dir.File("sub.xml"));
  const std::string saved = ReadFile(dir.File("sub.xml"));
  EXPECT_NE(saved.find("<" + own->Name() + " Class=\"MemoView\""), std::string::npos) << saved;
  EXPECT_EQ(saved.find("Memo3"), std::string::npos) << saved;
  TKwFrReport back(nullptr);
  back.LoadFromFile(dir.File("sub.xml"));
  auto* read = dynamic_cast<TfrxMemoView*>(back.Report()->FindObject(own->Name()));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->Memo()->Get(0), "propre");
}

}  // namespace
