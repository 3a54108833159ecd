// The prepare engine: fixture reports over in-memory data sets prepared
// and their pages compared with golden JSON files, one report per
// construct; expressions, aggregates and display formats as the prepared
// texts show them; event handlers, functions and variables through a
// recording script host; progress and stopping a long prepare.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include "ReportPrepareFixtures.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportEngine_p.h"
#include "platform/report/ReportReflection.h"
#include "platform/report/ReportScript.h"
#include "platform/rtl/DateUtils.h"

namespace reportprepare {

using namespace reporttest;

// ---- the golden reports ------------------------------------------------------------

TMemoryDataSet* Articles(TPrepareFixture& F, int Rows) {
  TMemoryDataSet* ds = F.DataSet("Articles", {"Code", "Name", "Qty"});
  for (int i = 1; i <= Rows; ++i) {
    char code[8];
    std::snprintf(code, sizeof code, "A%03d", i);
    ds->Add({code, "Article " + std::to_string(i), (i * 7) % 23});
  }
  return ds;
}

void ArticleRow(TPrepareFixture& F, TfrxBand* Band) {
  F.Memo(Band, "Code", 0, 0, 80, 18, "[<Articles.\"Code\">]");
  F.Memo(Band, "Name", 90, 0, 300, 18, "[<Articles.\"Name\">]");
}

void TitleHeaderAndSixtyRows(TPrepareFixture& F) {
  auto* title = F.Band<TfrxReportTitle>("ReportTitle1", 0, 40);
  F.Memo(title, "Title", 0, 0, 400, 30, "Liste des articles");
  auto* header = F.Band<TfrxPageHeader>("PageHeader1", 60, 24);
  F.Memo(header, "PageNo", 500, 0, 200, 20, "Page [Page#] / [TotalPages#]");
  auto* data = F.Data<TfrxMasterData>("MasterData1", 100, 20, Articles(F, 60));
  ArticleRow(F, data);
}

void MasterDetailSubdetail(TPrepareFixture& F) {
  auto* customers = F.DataSet("Customers", {"Id", "Name"});
  customers->Add({1, "Dupont"});
  customers->Add({2, "Martin"});
  customers->Add({3, "Sans commande"});
  auto* orders = F.DataSet("Orders", {"Id", "Customer", "Ref"});
  orders->Add({10, 1, "CMD-10"});
  orders->Add({11, 1, "CMD-11"});
  orders->Add({12, 2, "CMD-12"});
  orders->LinkTo(customers, "Id", "Customer");
  auto* lines = F.DataSet("Lines", {"Order", "Item", "Amount"});
  lines->Add({10, "Vis", 12.5});
  lines->Add({10, "Écrou", 7.5});
  lines->Add({11, "Rondelle", 3.0});
  lines->Add({12, "Boulon", 40.0});
  lines->Add({12, "Clou", 1.25});
  lines->LinkTo(orders, "Id", "Order");

  auto* h1 = F.Band<TfrxHeader>("Header1", 0, 22);
  F.Memo(h1, "CustomersTitle", 0, 0, 300, 20, "Clients");
  auto* m = F.Data<TfrxMasterData>("MasterData1", 30, 20, customers);
  F.Memo(m, "CustomerName", 0, 0, 300, 18, "[<Customers.\"Name\">]");
  auto* h2 = F.Band<TfrxHeader>("Header2", 60, 20);
  F.Memo(h2, "OrdersTitle", 20, 0, 300, 18, "Commandes de [<Customers.\"Name\">]");
  auto* d = F.Data<TfrxDetailData>("DetailData1", 90, 20, orders);
  F.Memo(d, "OrderRef", 20, 0, 200, 18, "[<Orders.\"Ref\">]");
  auto* s = F.Data<TfrxSubdetailData>("SubdetailData1", 120, 18, lines);
  F.Memo(s, "Item", 40, 0, 200, 16, "[<Lines.\"Item\">]");
  F.Memo(s, "Amount", 250, 0, 100, 16, "[<Lines.\"Amount\">]")->DisplayFormat()->Kind = fkNumeric;
  static_cast<TfrxMemoView*>(s->Objects().back())->DisplayFormat()->FormatStr = "%2.2f";
  auto* f3 = F.Band<TfrxFooter>("Footer3", 150, 18);
  F.Memo(f3, "OrderTotal", 40, 0, 300, 16, "Total commande : [SUM(<Lines.\"Amount\">,SubdetailData1)]");
  auto* f2 = F.Band<TfrxFooter>("Footer2", 180, 18);
  F.Memo(f2, "OrderCount", 20, 0, 300, 16, "[COUNT(DetailData1)] commande(s)");
  auto* f1 = F.Band<TfrxFooter>("Footer1", 210, 20);
  F.Memo(f1, "CustomerCount", 0, 0, 300, 18, "[COUNT(MasterData1)] client(s)");
}

TMemoryDataSet* Sales(TPrepareFixture& F) {
  auto* sales = F.DataSet("Sales", {"Region", "City", "Client", "Amount"});
  sales->Add({"Nord", "Lille", "Arnaud", 100.0});
  sales->Add({"Nord", "Lille", "Bernard", 50.5});
  sales->Add({"Nord", "Roubaix", "Carpentier", 20.0});
  sales->Add({"Sud", "Marseille", "Durand", 1234.5});
  sales->Add({"Sud", "Nice", "Estève", 10.0});
  sales->Add({"Sud", "Nice", "Fabre", 5.25});
  return sales;
}

void NestedGroups(TPrepareFixture& F) {
  TMemoryDataSet* sales = Sales(F);
  auto* g1 = F.Band<TfrxGroupHeader>("GroupHeader1", 0, 22);
  g1->Condition = "<Sales.\"Region\">";
  F.Memo(g1, "Region", 0, 0, 300, 20, "Région [<Sales.\"Region\">]");
  auto* g2 = F.Band<TfrxGroupHeader>("GroupHeader2", 30, 20);
  g2->Condition = "Sales.\"City\"";
  F.Memo(g2, "City", 20, 0, 300, 18, "[<Sales.\"City\">]");
  auto* m = F.Data<TfrxMasterData>("MasterData1", 60, 18, sales);
  F.Memo(m, "Client", 40, 0, 200, 16, "[<Sales.\"Client\">]");
  auto* amount = F.Memo(m, "Amount", 250, 0, 100, 16, "[<Sales.\"Amount\">]");
  amount->DisplayFormat()->Kind = fkNumeric;
  amount->DisplayFormat()->FormatStr = "%2.2n";
  amount->HAlign = haRight;
  auto* f2 = F.Band<TfrxGroupFooter>("GroupFooter2", 90, 18);
  F.Memo(f2, "CityTotal", 20, 0, 400, 16, "Total [<Sales.\"City\">] : [SUM(<Sales.\"Amount\">,MasterData1)]");
  auto* f1 = F.Band<TfrxGroupFooter>("GroupFooter1", 120, 20);
  F.Memo(f1, "RegionTotal", 0, 0, 400, 18, "Total [<Sales.\"Region\">] : [SUM(<Sales.\"Amount\">,MasterData1)]");
  auto* summary = F.Band<TfrxReportSummary>("ReportSummary1", 150, 24);
  F.Memo(summary, "GrandTotal", 0, 0, 400, 20, "Total général : [SUM(<Sales.\"Amount\">,MasterData1)]");
}

void ChildChain(TPrepareFixture& F) {
  TMemoryDataSet* ds = Articles(F, 3);
  auto* m = F.Data<TfrxMasterData>("MasterData1", 0, 20, ds);
  ArticleRow(F, m);
  auto* a = F.Band<TfrxChild>("ChildA", 30, 16);
  F.Memo(a, "DetailA", 20, 0, 300, 14, "quantité [<Articles.\"Qty\">]");
  auto* b = F.Band<TfrxChild>("ChildB", 50, 16);
  F.Memo(b, "DetailB", 20, 0, 300, 14, "suite de [<Articles.\"Code\">]");
  m->SetChild(a);
  a->SetChild(b);
  // A band that does not show, whose child shows all the same.
  auto* hidden = F.Band<TfrxReportSummary>("ReportSummary1", 80, 20);
  hidden->Visible = false;
  hidden->PrintChildIfInvisible = true;
  F.Memo(hidden, "Hidden", 0, 0, 300, 18, "jamais");
  auto* c = F.Band<TfrxChild>("ChildC", 110, 16);
  F.Memo(c, "DetailC", 0, 0, 300, 14, "fin de liste");
  hidden->SetChild(c);
}

std::string Lines(int Count, const std::string& Prefix) {
  std::string text;
  for (int i = 1; i <= Count; ++i) text += (i > 1 ? "\r\n" : "") + Prefix + " " + std::to_string(i);
  return text;
}

// A text of Lines lines below a title of TitleHeight.
void LongText(TPrepareFixture& F, double TitleHeight, int LineCount, bool AllowSplit) {
  auto* title = F.Band<TfrxReportTitle>("ReportTitle1", 0, TitleHeight);
  F.Memo(title, "Title", 0, 0, 400, 20, "Titre");
  auto* ds = F.DataSet("Notes", {"Text"});
  ds->Add({Lines(LineCount, "Ligne")});
  auto* m = F.Data<TfrxMasterData>("MasterData1", TitleHeight + 20, 30, ds);
  m->Stretched = true;
  m->AllowSplit = AllowSplit;
  auto* note = F.Memo(m, "Note", 0, 0, 400, 20, "[<Notes.\"Text\">]");
  note->StretchMode = smActualHeight;
  auto* after = F.Memo(m, "After", 0, 22, 400, 8, "");
  after->Frame()->Typ = 1 << ftTop;
  auto* footer = F.Band<TfrxPageFooter>("PageFooter1", TitleHeight + 60, 20);
  F.Memo(footer, "PageNo", 0, 0, 200, 18, "[Page#]");
}

void StretchSplits(TPrepareFixture& F) { LongText(F, 300, 80, true); }
void StretchMovesWhole(TPrepareFixture& F) { LongText(F, 700, 30, false); }

void KeepTogether(TPrepareFixture& F) {
  auto* orders = F.DataSet("Orders", {"Id"});
  auto* lines = F.DataSet("Lines", {"Order", "Item"});
  for (int o = 1; o <= 5; ++o) {
    orders->Add({o});
    for (int l = 1; l <= 10; ++l) lines->Add({o, "Ligne " + std::to_string(o) + "." + std::to_string(l)});
  }
  lines->LinkTo(orders, "Id", "Order");
  auto* m = F.Data<TfrxMasterData>("MasterData1", 0, 20, orders);
  m->KeepTogether = true;
  F.Memo(m, "Order", 0, 0, 200, 18, "Commande [<Orders.\"Id\">]");
  auto* d = F.Data<TfrxDetailData>("DetailData1", 30, 20, lines);
  F.Memo(d, "Item", 20, 0, 200, 18, "[<Lines.\"Item\">]");
}

void ThreeColumns(TPrepareFixture& F) {
  F.Page->SetColumns(3);
  auto* header = F.Band<TfrxPageHeader>("PageHeader1", 0, 24);
  F.Memo(header, "Heading", 0, 0, 400, 20, "Articles en trois colonnes");
  auto* m = F.Data<TfrxMasterData>("MasterData1", 40, 40, Articles(F, 60));
  m->SetWidth(F.Page->ColumnWidth * fr01cm);
  F.Memo(m, "Code", 0, 0, 80, 18, "[<Articles.\"Code\">]");
  F.Memo(m, "Line", 0, 20, 80, 18, "n° [Line]");
  auto* cf = F.Band<TfrxColumnFooter>("ColumnFooter1", 100, 20);
  F.Memo(cf, "Count", 0, 0, 300, 18, "[COUNT(MasterData1)] articles");
}

void Subreport(TPrepareFixture& F) {
  auto* page2 = new TfrxReportPage(F.Report.get());
  page2->SetName("Page2");
  page2->SetDefaults();
  auto* customers = F.DataSet("Customers", {"Name"});
  for (const char* n : {"Dupont", "Martin", "Petit"}) customers->Add({n});
  auto* orders = F.DataSet("Orders", {"Ref"});
  for (const char* r : {"CMD-1", "CMD-2"}) orders->Add({r});

  auto* title = F.Band<TfrxReportTitle>("ReportTitle1", 0, 60);
  F.Memo(title, "Title", 0, 0, 300, 20, "Clients puis commandes");
  auto* sub = F.View<TfrxSubreport>(title, "Subreport1", 20, 30, 300, 20);
  sub->SetPage(page2);
  auto* m = F.Data<TfrxMasterData>("MasterData1", 80, 20, orders);
  F.Memo(m, "Ref", 0, 0, 200, 18, "[<Orders.\"Ref\">]");
  auto* sm = F.Data<TfrxMasterData>("MasterData2", 0, 18, customers, page2);
  sm->SetWidth(300);
  F.Memo(sm, "Customer", 0, 0, 200, 16, "[<Customers.\"Name\">]");
}

void Filtered(TPrepareFixture& F) {
  auto* m = F.Data<TfrxMasterData>("MasterData1", 0, 20, Articles(F, 8));
  m->Filter = "<Articles.\"Qty\"> > 10";
  ArticleRow(F, m);
  F.Memo(m, "Qty", 400, 0, 50, 18, "[<Articles.\"Qty\">]");
}

void FooterNotOnLastPage(TPrepareFixture& F) {
  auto* m = F.Data<TfrxMasterData>("MasterData1", 0, 20, Articles(F, 60));
  ArticleRow(F, m);
  auto* footer = F.Band<TfrxPageFooter>("PageFooter1", 40, 20);
  footer->PrintOnLastPage = false;
  F.Memo(footer, "More", 0, 0, 300, 18, "Suite page [Page# + 1]");
}

TEST(ReportPrepare, FixtureReportsGiveTheirGoldenPages) {
  struct Case {
    const char* Name;
    std::function<void(TPrepareFixture&)> Build;
    int Pages;
  } cases[] = {
      {"title_header_60_rows", TitleHeaderAndSixtyRows, 2},
      {"master_detail_subdetail", MasterDetailSubdetail, 1},
      {"nested_groups", NestedGroups, 1},
      {"child_chain", ChildChain, 1},
      {"stretch_splits", StretchSplits, 2},
      {"stretch_moves_whole", StretchMovesWhole, 2},
      {"keep_together", KeepTogether, 2},
      {"three_columns", ThreeColumns, 1},
      {"subreport", Subreport, 1},
      {"filter", Filtered, 1},
      {"footer_not_on_last_page", FooterNotOnLastPage, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TPrepareFixture f;
    c.Build(f);
    try {
      ASSERT_TRUE(f.Report->PrepareReport());
    } catch (const Exception& e) {
      FAIL() << e.Message();
    }
    EXPECT_EQ(f.Prepared().Count(), c.Pages);
    EXPECT_TRUE(MatchesGolden(f.Prepared(), c.Name));
  }
}

// What the golden files show, said once more where a reader looks first.
TEST(ReportPrepare, TheConstructsLandWhereTheyShould) {
  {
    TPrepareFixture f;
    TitleHeaderAndSixtyRows(f);
    ASSERT_TRUE(f.Report->PrepareReport());
    EXPECT_EQ(TextsOf(f.Prepared(), "PageNo"), (std::vector<std::string>{"Page 1 / 2", "Page 2 / 2"}));
    EXPECT_EQ(TextsOf(f.Prepared(), "Title").size(), 1u);
    EXPECT_EQ(TextsOf(f.Prepared(), "Code").size(), 60u);
    // The page is prepared again: nothing of the first prepare stays.
    ASSERT_TRUE(f.Report->PrepareReport());
    EXPECT_EQ(TextsOf(f.Prepared(), "Code").size(), 60u);
  }
  {
    TPrepareFixture f;
    NestedGroups(f);
    ASSERT_TRUE(f.Report->PrepareReport());
    EXPECT_EQ(TextsOf(f.Prepared(), "CityTotal"),
              (std::vector<std::string>{"Total Lille : 150.5", "Total Roubaix : 20", "Total Marseille : 1234.5",
                                        "Total Nice : 15.25"}));
    EXPECT_EQ(TextsOf(f.Prepared(), "RegionTotal"),
              (std::vector<std::string>{"Total Nord : 170.5", "Total Sud : 1249.75"}));
    EXPECT_EQ(TextsOf(f.Prepared(), "GrandTotal"), std::vector<std::string>{"Total général : 1420.25"});
  }
  {
    TPrepareFixture f;
    MasterDetailSubdetail(f);
    ASSERT_TRUE(f.Report->PrepareReport());
    // The customer without orders is not printed.
    EXPECT_EQ(TextsOf(f.Prepared(), "CustomerName"), (std::vector<std::string>{"Dupont", "Martin"}));
    EXPECT_EQ(TextsOf(f.Prepared(), "OrderTotal"),
              (std::vector<std::string>{"Total commande : 20", "Total commande : 3", "Total commande : 41.25"}));
    EXPECT_EQ(TextsOf(f.Prepared(), "OrderCount"), (std::vector<std::string>{"2 commande(s)", "1 commande(s)"}));
    EXPECT_EQ(TextsOf(f.Prepared(), "CustomerCount"), std::vector<std::string>{"2 client(s)"});
  }
  {
    TPrepareFixture f;
    StretchSplits(f);
    ASSERT_TRUE(f.Report->PrepareReport());
    std::vector<std::string> parts = TextsOf(f.Prepared(), "Note");
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].substr(0, 7), "Ligne 1");
    EXPECT_EQ(parts[0] + "\r\n" + parts[1], Lines(80, "Ligne"));  // no line lost or doubled
  }
  {
    TPrepareFixture f;
    StretchMovesWhole(f);
    ASSERT_TRUE(f.Report->PrepareReport());
    ASSERT_EQ(f.Prepared().Count(), 2);
    EXPECT_TRUE(TextsOf(f.Prepared(), "Note").size() == 1);
    EXPECT_EQ(f.Prepared().Pages(0)->Bands().size(), 2u);  // the title and the page footer
  }
  {
    TPrepareFixture f;
    KeepTogether(f);
    ASSERT_TRUE(f.Report->PrepareReport());
    ASSERT_EQ(f.Prepared().Count(), 2);
    // Four whole orders on the first page, the fifth with all its lines on the second.
    const TfrxPreparedPage* second = f.Prepared().Pages(1);
    ASSERT_FALSE(second->Bands().empty());
    EXPECT_EQ(second->Bands().front()->Name(), "MasterData1");
    EXPECT_EQ(second->Bands().size(), 11u);
  }
  {
    TPrepareFixture f;
    Filtered(f);
    ASSERT_TRUE(f.Report->PrepareReport());
    for (const std::string& q : TextsOf(f.Prepared(), "Qty")) EXPECT_GT(std::stoi(q), 10);
  }
  {
    TPrepareFixture f;
    FooterNotOnLastPage(f);
    ASSERT_TRUE(f.Report->PrepareReport());
    EXPECT_EQ(TextsOf(f.Prepared(), "More"), std::vector<std::string>{"Suite page 2"});
  }
}

TEST(ReportPrepare, PageOptionsMirrorMarginsEndlessHeightAndPreviousPage) {
  TPrepareFixture f;
  f.Page->SetLeftMargin(25);
  f.Page->SetRightMargin(10);
  f.Page->MirrorMargins = true;
  ArticleRow(f, f.Data<TfrxMasterData>("MasterData1", 0, 20, Articles(f, 60)));
  auto* page2 = new TfrxReportPage(f.Report.get());
  page2->SetName("Page2");
  page2->SetDefaults();
  page2->PrintOnPreviousPage = true;
  auto* title2 = f.Band<TfrxReportTitle>("ReportTitle2", 0, 20, page2);
  f.Memo(title2, "Title2", 0, 0, 300, 18, "Deuxième page du rapport");
  ASSERT_TRUE(f.Report->PrepareReport());
  ASSERT_EQ(f.Prepared().Count(), 2);
  EXPECT_DOUBLE_EQ(f.Prepared().Pages(0)->LeftMargin(), 25);
  EXPECT_DOUBLE_EQ(f.Prepared().Pages(1)->LeftMargin(), 10);  // an even page
  EXPECT_DOUBLE_EQ(f.Prepared().Pages(1)->RightMargin(), 25);
  // The second report page goes on below the first one's rows.
  const TfrxPreparedPage* last = f.Prepared().Pages(1);
  ASSERT_EQ(last->Bands().back()->Name(), "ReportTitle2");
  EXPECT_NEAR(last->Bands().back()->Top(), (60 - 52) * 20.0, 0.01);

  TPrepareFixture endless;
  endless.Page->EndlessHeight = true;
  ArticleRow(endless, endless.Data<TfrxMasterData>("MasterData1", 0, 20, Articles(endless, 100)));
  auto* footer = endless.Band<TfrxPageFooter>("PageFooter1", 30, 20);
  endless.Memo(footer, "End", 0, 0, 100, 18, "fin");
  ASSERT_TRUE(endless.Report->PrepareReport());
  ASSERT_EQ(endless.Prepared().Count(), 1);
  const TfrxPreparedPage* page = endless.Prepared().Pages(0);
  EXPECT_NEAR(page->Height(), 100 * 20 + 20, 0.01);
  EXPECT_NEAR(page->Bands().back()->Top(), 2000, 0.01);
}

// The names of the bands printed on each page, page by page.
std::vector<std::vector<std::string>> BandNames(const TfrxPreparedPages& Pages) {
  std::vector<std::vector<std::string>> pages;
  for (int p = 0; p < Pages.Count(); ++p) {
    pages.emplace_back();
    for (const TfrxBand* b : Pages.Pages(p)->Bands()) pages.back().push_back(b->Name());
  }
  return pages;
}

using TNames = std::vector<std::vector<std::string>>;

// Three rows of D after a title of TitleHeight.
TfrxMasterData* ThreeRows(TPrepareFixture& F, double TitleHeight) {
  if (TitleHeight > 0) F.Band<TfrxReportTitle>("ReportTitle1", 0, TitleHeight);
  auto* d = F.DataSet("D", {"N", "Amount"});
  d->Add({1, 1234.5});
  d->Add({2, 10.0});
  d->Add({3, 99.0});
  auto* m = F.Data<TfrxMasterData>("MasterData1", TitleHeight + 40, 20, d);
  F.Memo(m, "N", 0, 0, 100, 18, "[<D.\"N\">]");
  return m;
}

TEST(ReportPrepare, BandOptionsDoWhatTheySay) {
  const double page = 1046.93;  // the fixture's printable height
  {
    // KeepHeader: a header that fits without its first row goes on with it.
    for (bool keep : {false, true}) {
      TPrepareFixture f;
      TfrxMasterData* m = ThreeRows(f, page - 30);
      m->KeepHeader = keep;
      f.Band<TfrxHeader>("Header1", page - 20, 20);
      ASSERT_TRUE(f.Report->PrepareReport());
      EXPECT_EQ(BandNames(f.Prepared()),
                keep ? (TNames{{"ReportTitle1"}, {"Header1", "MasterData1", "MasterData1", "MasterData1"}})
                     : (TNames{{"ReportTitle1", "Header1"}, {"MasterData1", "MasterData1", "MasterData1"}}))
          << "KeepHeader " << keep;
    }
  }
  {
    // KeepFooter: the last row goes on with a footer that does not fit.
    for (bool keep : {false, true}) {
      TPrepareFixture f;
      TfrxMasterData* m = ThreeRows(f, page - 70);
      m->KeepFooter = keep;
      f.Band<TfrxFooter>("Footer1", page + 100, 20);
      ASSERT_TRUE(f.Report->PrepareReport());
      EXPECT_EQ(BandNames(f.Prepared()),
                keep ? (TNames{{"ReportTitle1", "MasterData1", "MasterData1"}, {"MasterData1", "Footer1"}})
                     : (TNames{{"ReportTitle1", "MasterData1", "MasterData1", "MasterData1"}, {"Footer1"}}))
          << "KeepFooter " << keep;
    }
  }
  {
    // A header printed again on each page, a page header not on the first.
    TPrepareFixture f;
    auto* ph = f.Band<TfrxPageHeader>("PageHeader1", 0, 20);
    ph->PrintOnFirstPage = false;
    auto* h = f.Band<TfrxHeader>("Header1", 30, 20);
    h->ReprintOnNewPage = true;
    ArticleRow(f, f.Data<TfrxMasterData>("MasterData1", 60, 20, Articles(f, 60)));
    ASSERT_TRUE(f.Report->PrepareReport());
    TNames names = BandNames(f.Prepared());
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0][0], "Header1");
    EXPECT_EQ(std::count(names[0].begin(), names[0].end(), "PageHeader1"), 0);
    EXPECT_EQ(std::vector<std::string>(names[1].begin(), names[1].begin() + 3),
              (std::vector<std::string>{"PageHeader1", "Header1", "MasterData1"}));
  }
  {
    // A footer after each row; each row on a page of its own.
    TPrepareFixture f;
    TfrxMasterData* m = ThreeRows(f, 0);
    m->FooterAfterEach = true;
    m->StartNewPage = true;
    f.Band<TfrxFooter>("Footer1", 100, 20);
    ASSERT_TRUE(f.Report->PrepareReport());
    EXPECT_EQ(BandNames(f.Prepared()),
              (TNames{{"MasterData1", "Footer1"}, {"MasterData1", "Footer1"}, {"MasterData1", "Footer1"}}));
  }
  {
    // Masters without detail rows print when asked.
    TPrepareFixture f;
    MasterDetailSubdetail(f);
    static_cast<TfrxMasterData*>(f.Report->FindObject("MasterData1"))->PrintIfDetailEmpty = true;
    ASSERT_TRUE(f.Report->PrepareReport());
    EXPECT_EQ(TextsOf(f.Prepared(), "CustomerName"), (std::vector<std::string>{"Dupont", "Martin", "Sans commande"}));
  }
  {
    // The overlay under every page's objects, or over them.
    for (bool onTop : {false, true}) {
      TPrepareFixture f;
      auto* o = f.Band<TfrxOverlay>("Overlay1", 500, 100);
      o->PrintOnTop = onTop;
      f.Memo(o, "Draft", 100, 400, 300, 40, "COPIE");
      ArticleRow(f, f.Data<TfrxMasterData>("MasterData1", 0, 20, Articles(f, 60)));
      ASSERT_TRUE(f.Report->PrepareReport());
      for (const std::vector<std::string>& p : BandNames(f.Prepared()))
        EXPECT_EQ(onTop ? p.back() : p.front(), "Overlay1");
      EXPECT_EQ(TextsOf(f.Prepared(), "Draft").size(), 2u);
      EXPECT_DOUBLE_EQ(f.Prepared().Pages(1)->Bands()[onTop ? f.Prepared().Pages(1)->Bands().size() - 1 : 0]->Top(), 0);
    }
  }
  {
    // Six levels of data, each below the row of the level above.
    TPrepareFixture f;
    TMemoryDataSet* above = nullptr;
    TfrxComponent* band = nullptr;
    const std::function<TfrxDataBand*(const std::string&, double, TfrxDataSet*)> make[] = {
        [&](auto n, double t, auto d) { return f.Data<TfrxMasterData>(n, t, 20, d); },
        [&](auto n, double t, auto d) { return f.Data<TfrxDetailData>(n, t, 20, d); },
        [&](auto n, double t, auto d) { return f.Data<TfrxSubdetailData>(n, t, 20, d); },
        [&](auto n, double t, auto d) { return f.Data<TfrxDataBand4>(n, t, 20, d); },
        [&](auto n, double t, auto d) { return f.Data<TfrxDataBand5>(n, t, 20, d); },
        [&](auto n, double t, auto d) { return f.Data<TfrxDataBand6>(n, t, 20, d); }};
    for (int level = 1; level <= 6; ++level) {
      const std::string n = std::to_string(level);
      auto* ds = f.DataSet("L" + n, {"Parent", "Id"});
      for (int r = 1; r <= 2; ++r) ds->Add({1, r});
      if (above) ds->LinkTo(above, "Id", "Parent");
      band = make[level - 1]("Level" + n, level * 30.0, ds);
      f.Memo(band, "Text" + n, level * 10.0, 0, 200, 18, "niveau " + n + " ligne [Line]");
      above = ds;
    }
    ASSERT_TRUE(f.Report->PrepareReport());
    // Each level has two rows; the first five levels' second rows have no
    // detail of their own and are not printed.
    EXPECT_EQ(BandNames(f.Prepared()),
              (TNames{{"Level1", "Level2", "Level3", "Level4", "Level5", "Level6", "Level6"}}));
    EXPECT_EQ(TextsOf(f.Prepared(), "Text6"), (std::vector<std::string>{"niveau 6 ligne 1", "niveau 6 ligne 2"}));
  }
  {
    // A column header on each page, across the page; a highlight; a
    // picture and a text read from blob fields; a bar code's expression.
    TPrepareFixture f;
    f.Band<TfrxColumnHeader>("ColumnHeader1", 0, 20);
    auto* d = f.DataSet("D", {"Amount", "Photo", "Notes"});
    d->Blobs = {"PHOTO", "NOTES"};
    d->Add({1234.5, std::string("\x89PNG-1", 6), "première\r\nseconde"});
    d->Add({10.0, std::string("\x89PNG-2", 6), ""});
    auto* m = f.Data<TfrxMasterData>("MasterData1", 30, 40, d);
    auto* amount = f.Memo(m, "Amount", 0, 0, 100, 18, "[<D.\"Amount\">]");
    amount->Highlight()->Condition = "<D.\"Amount\"> > 100";
    amount->Highlight()->Font()->Style = 1 << fsBold;
    amount->Highlight()->Color = clYellow;
    auto* photo = f.View<TfrxPictureView>(m, "Photo", 120, 0, 40, 40);
    photo->SetDataSet(d);
    photo->DataField = "Photo";
    auto* notes = f.Memo(m, "Notes", 200, 0, 200, 18, "[pas lu(");  // the field is shown, not the text
    notes->SetDataSet(d);
    notes->DataField = "Notes";
    auto* code = f.View<TfrxBarCodeView>(m, "Code", 420, 0, 100, 30);
    code->Expression = "'REF-' + FormatFloat('0000', <D.\"Amount\">)";
    ASSERT_TRUE(f.Report->PrepareReport());
    std::vector<std::string> codes;
    for (TfrxView* v : f.Prepared().Pages(0)->Views())
      if (auto* b = dynamic_cast<TfrxBarCodeView*>(v)) codes.push_back(b->Text);
    EXPECT_EQ(codes, (std::vector<std::string>{"REF-1235", "REF-0010"}));
    EXPECT_EQ(BandNames(f.Prepared()), (TNames{{"ColumnHeader1", "MasterData1", "MasterData1"}}));
    std::vector<TfrxMemoView*> amounts;
    std::vector<std::string> pictures;
    for (TfrxView* v : f.Prepared().Pages(0)->Views()) {
      if (v->Name() == "Amount") amounts.push_back(static_cast<TfrxMemoView*>(v));
      if (auto* p = dynamic_cast<TfrxPictureView*>(v)) pictures.push_back(p->Picture()->Data);
    }
    ASSERT_EQ(amounts.size(), 2u);
    EXPECT_TRUE(amounts[0]->Highlight()->Active);
    EXPECT_EQ(amounts[0]->Font()->Style, 1 << fsBold);
    EXPECT_EQ(amounts[0]->Color, clYellow);
    EXPECT_FALSE(amounts[1]->Highlight()->Active);
    EXPECT_EQ(amounts[1]->Font()->Style, 0);
    EXPECT_EQ(pictures, (std::vector<std::string>{std::string("\x89PNG-1", 6), std::string("\x89PNG-2", 6)}));
    EXPECT_EQ(TextsOf(f.Prepared(), "Notes"), (std::vector<std::string>{"première\r\nseconde", ""}));
    // Copies hold their final texts and read nothing again.
    EXPECT_FALSE(amounts[0]->AllowExpressions);
    EXPECT_TRUE(amounts[0]->DataField.empty());
  }
}

// ---- expressions, aggregates and formats as printed ---------------------------------

struct TExprCase {
  const char* Where;  // "data", "group footer", "summary"
  const char* Text;
  std::vector<std::string> Expected;
  TfrxFormatKind Kind = fkText;
  const char* Format = "";
  const char* Separator = ".";
  bool HideRows = false;  // the data band does not show
};

TEST(ReportPrepare, ExpressionsAggregatesAndFormatsAsPrinted) {
  const TDateTime feb28 = EncodeDate(2007, 2, 28);
  const TExprCase cases[] = {
      {"summary", "[SUM(<D.\"Amount\">,MasterData1)]", {"1269.75"}},
      {"summary", "[COUNT(MasterData1)]", {"4"}},
      {"summary", "[AVG(<D.\"Amount\">,MasterData1)]", {"317.4375"}},
      {"summary", "[MIN(<D.\"Amount\">,MasterData1)] à [MAX (<D.\"Amount\">,MasterData1)]", {"5 à 1234.5"}},
      {"summary", "[SUM(<D.\"Amount\">)]", {"1269.75"}},  // the page's data band
      {"group footer", "[SUM(<D.\"Amount\">,MasterData1)]", {"1244.5", "25.25"}},
      {"group footer", "[SUM(<D.\"Amount\">,MasterData1,2)]", {"1244.5", "1269.75"}},
      {"group footer", "[COUNT(MasterData1)]", {"2", "2"}},
      {"data", "[SUM(<D.\"Amount\">,MasterData1,2)]", {"1234.5", "1244.5", "1264.75", "1269.75"}},
      {"data", "[Line] [Line#]", {"1 1", "2 2", "3 3", "4 4"}},
      // Rows of a band that does not show count only with flag 1.
      {"summary", "[SUM(<D.\"Amount\">,MasterData1)]", {"0"}, fkText, "", ".", true},
      {"summary", "[SUM(<D.\"Amount\">,MasterData1,1)]", {"1269.75"}, fkText, "", ".", true},
      {"group footer", "[COUNT(MasterData1,1)]", {"2", "2"}, fkText, "", ".", true},
      {"group footer", "[COUNT(MasterData1,3)]", {"2", "4"}, fkText, "", ".", true},
      {"group footer", "[COUNT(MasterData1,2)]", {"0", "0"}, fkText, "", ".", true},
      {"data", "[<D.\"Amount\">]", {"1 234.50", "10.00", "20.25", "5.00"}, fkNumeric, "%2.2n"},
      {"data", "[<D.\"Amount\">]", {"1 234,50", "10,00", "20,25", "5,00"}, fkNumeric, "%2.2n", ","},
      {"data", "[<D.\"When\">]", {"28 février 2007", "1 mars 2007", "", "14 juillet 2007"}, fkDateTime, "d mmmm yyyy"},
      {"data", "[<D.\"Flag\">]", {"Oui", "Non", "Oui", "Non"}, fkBoolean, "Oui,Non"},
      {"data", "[<D.\"Flag\">]", {" ", "X", " ", "X"}, fkBoolean, " ,X"},
      {"data", "<[<D.\"Note\">]>", {"<>", "<x>", "<>", "<>"}},  // an empty field
      {"data", "[IIF(<D.\"Flag\">, 'oui', <D.\"Amount\"> / <D.\"Zero\">)]", {"oui"}},
  };
  for (const TExprCase& c : cases) {
    SCOPED_TRACE(std::string(c.Where) + ": " + c.Text);
    TPrepareFixture f;
    auto* d = f.DataSet("D", {"G", "Amount", "Flag", "When", "Note", "Zero"});
    d->Add({"A", 1234.5, true, Variant::FromDate(feb28), Null(), 0});
    d->Add({"A", 10.0, false, Variant::FromDate(EncodeDate(2007, 3, 1)), "x", 0});
    d->Add({"B", 20.25, true, Variant::FromDate(0), Null(), 0});
    d->Add({"B", 5.0, false, Variant::FromDate(EncodeDate(2007, 7, 14)), Null(), 0});
    auto* g = f.Band<TfrxGroupHeader>("GroupHeader1", 0, 20);
    g->Condition = "<D.\"G\">";
    auto* m = f.Data<TfrxMasterData>("MasterData1", 30, 20, d);
    m->Visible = !c.HideRows;
    if (std::string(c.Text).find("IIF") != std::string::npos) m->Filter = "<D.\"Flag\"> and (<D.\"G\"> = 'A')";
    auto* gf = f.Band<TfrxGroupFooter>("GroupFooter1", 60, 20);
    auto* summary = f.Band<TfrxReportSummary>("ReportSummary1", 90, 20);
    TfrxBand* where = std::string(c.Where) == "data" ? static_cast<TfrxBand*>(m)
                      : std::string(c.Where) == "summary" ? static_cast<TfrxBand*>(summary)
                                                          : gf;
    TfrxMemoView* memo = f.Memo(where, "Probe", 0, 0, 300, 18, c.Text);
    memo->DisplayFormat()->Kind = c.Kind;
    memo->DisplayFormat()->FormatStr = c.Format;
    memo->DisplayFormat()->DecimalSeparator = c.Separator;
    try {
      ASSERT_TRUE(f.Report->PrepareReport());
    } catch (const Exception& e) {
      FAIL() << e.Message();
    }
    EXPECT_EQ(TextsOf(f.Prepared(), "Probe"), c.Expected);
  }
}

TEST(ReportPrepare, AnErrorNamesTheObjectAndTheExpressionAndLeavesNoPage) {
  struct Case {
    const char* Text;
    const char* Filter;
    const char* Message;
  } cases[] = {
      {"[<D.\"Amount\"> / <D.\"Zero\">]", "",
       "Ratio : erreur dans l'expression « <D.\"Amount\"> / <D.\"Zero\"> » : division par zéro"},
      {"[<D.\"Nothing\">]", "", "Ratio : erreur dans l'expression « <D.\"Nothing\"> » : Champ Nothing non trouvé!"},
      {"[<X.\"Amount\">]", "", "Ratio : erreur dans l'expression « <X.\"Amount\"> » : Jeu de données inconnu : X"},
      {"[1 +]", "",
       "Ratio : erreur dans l'expression « 1 + » : Erreur de syntaxe à la position 4 : expression attendue"},
      {"[SUM(<D.\"Amount\">,Nowhere)]", "",
       "Ratio : Nowhere n'est pas une bande de données du rapport (SUM(<D.\"Amount\">,Nowhere))"},
      {"x", "<D.\"Amount\"> / 0 > 1", "MasterData1 : erreur dans le filtre « <D.\"Amount\"> / 0 > 1 » : division par zéro"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    TPrepareFixture f;
    auto* d = f.DataSet("D", {"Amount", "Zero"});
    d->Add({1.5, 0});
    auto* m = f.Data<TfrxMasterData>("MasterData1", 0, 20, d);
    m->Filter = c.Filter;
    f.Memo(m, "Ratio", 0, 0, 100, 18, c.Text);
    try {
      f.Report->PrepareReport();
      ADD_FAILURE() << "prepared";
    } catch (const EfrxReportError& e) {
      EXPECT_EQ(e.Message(), c.Message);
    }
    EXPECT_EQ(f.Prepared().Count(), 0);
    ASSERT_EQ(f.Report->Errors()->Count(), 1);
    EXPECT_EQ(f.Report->Errors()->Get(0), c.Message);
  }
  // A data band whose data set alias names none of the report's.
  TPrepareFixture f;
  auto* m = f.Band<TfrxMasterData>("MasterData1", 0, 20);
  m->SetDataSetName("Nowhere");
  try {
    f.Report->PrepareReport();
    ADD_FAILURE() << "prepared";
  } catch (const EfrxReportError& e) {
    EXPECT_EQ(e.Message(), "MasterData1 : jeu de données inconnu Nowhere");
  }
}

// ---- the script host --------------------------------------------------------------------

class TRecordingHost : public TfrxScriptHost {
public:
  std::vector<std::string> Objects, Events;
  std::map<std::string, Variant> Variables;
  std::function<void(const std::string&, TfrxComponent*)> OnEvent;

  void AddObject(const std::string& Name, TObject*) override { Objects.push_back(Name); }
  void SetVariable(const std::string& Name, TfrxScriptVarType, const Variant& Value) override {
    Variables[UpperCase(Name)] = Value;
  }
  bool GetVariable(const std::string& Name, Variant& Value) override {
    auto it = Variables.find(UpperCase(Name));
    if (it == Variables.end()) return false;
    Value = it->second;
    return true;
  }
  void RemoveVariable(const std::string& Name) override { Variables.erase(UpperCase(Name)); }
  void AddClass(const TfrxScriptClass&) override {}
  void AddFunction(const TfrxScriptFunction&) override {}
  void ClearReportItems() override {}
  bool Compile(const std::string&, TfrxScriptError&) override { return true; }
  bool HasRoutine(const std::string&) override { return false; }
  TfrxScriptValue CallRoutine(const std::string&, TfrxScriptValues&) override { return {}; }
  void RunEvent(const std::string& Routine, TfrxComponent* Sender) override {
    Events.push_back(Routine + "(" + Sender->Name() + ")");
    if (OnEvent) OnEvent(Routine, Sender);
  }
  bool CallFunction(const std::string& UpperName, TfrxScriptValues& Args, TfrxScriptValue& Result) override {
    Events.push_back(UpperName + "()");
    if (UpperName != "TVA") return false;
    Result = Variant(Args.at(0).Value.AsDouble() * 0.2);
    return true;
  }
};

TEST(ReportPrepare, EventHandlersFunctionsAndVariablesGoThroughTheHost) {
  TPrepareFixture f;
  auto* d = f.DataSet("D", {"N", "Amount"});
  for (int i = 1; i <= 3; ++i) d->Add({i, 10.0 * i});
  auto* m = f.Data<TfrxMasterData>("MasterData1", 0, 20, d);
  m->OnBeforePrint = "MasterData1OnBeforePrint";
  f.Memo(m, "Values", 0, 0, 300, 18, "[<D.\"N\">] : [TVA(<D.\"Amount\">)] [vClient]");
  auto* changed = f.Memo(m, "Changed", 300, 0, 300, 18, "avant");
  changed->OnBeforePrint = "ChangedOnBeforePrint";
  changed->OnAfterPrint = "ChangedOnAfterPrint";
  auto* summary = f.Band<TfrxReportSummary>("ReportSummary1", 40, 20);
  f.Memo(summary, "Shown", 0, 0, 300, 18, "[COUNT(MasterData1)] affichées sur [COUNT(MasterData1,1)]");

  TRecordingHost host;
  host.SetVariable("vClient", svString, "ACME");
  int row = 0;
  host.OnEvent = [&](const std::string& routine, TfrxComponent* sender) {
    if (routine == "MasterData1OnBeforePrint") static_cast<TfrxBand*>(sender)->Visible = ++row != 2;
    if (routine == "ChangedOnBeforePrint")
      static_cast<TfrxMemoView*>(sender)->SetText("après [<D.\"N\"> * 100]");
  };
  f.Report->SetScript(&host);
  ASSERT_TRUE(f.Report->PrepareReport());

  EXPECT_EQ(TextsOf(f.Prepared(), "Values"), (std::vector<std::string>{"1 : 2 ACME", "3 : 6 ACME"}));
  EXPECT_EQ(TextsOf(f.Prepared(), "Changed"), (std::vector<std::string>{"après 100", "après 300"}));
  EXPECT_EQ(TextsOf(f.Prepared(), "Shown"), std::vector<std::string>{"2 affichées sur 3"});
  const std::vector<std::string> firstRow{"MasterData1OnBeforePrint(MasterData1)", "TVA()",
                                          "ChangedOnBeforePrint(Changed)", "ChangedOnAfterPrint(Changed)"};
  ASSERT_GE(host.Events.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(host.Events.begin(), host.Events.begin() + 4), firstRow);
  EXPECT_EQ(std::count(host.Events.begin(), host.Events.end(), "MasterData1OnBeforePrint(MasterData1)"), 3);
  // The report and its named objects are known to the script.
  for (const char* name : {"Report1", "Page1", "MasterData1", "Values", "Changed", "D"})
    EXPECT_NE(std::find(host.Objects.begin(), host.Objects.end(), name), host.Objects.end()) << name;

  // Without a host, handlers are not run and script functions are unknown.
  f.Report->SetScript(nullptr);
  changed->SetText("sans script");
  EXPECT_THROW(f.Report->PrepareReport(), EfrxReportError);
  static_cast<TfrxMemoView*>(m->Objects().front())->SetText("[<D.\"N\">]");
  ASSERT_TRUE(f.Report->PrepareReport());
  EXPECT_EQ(TextsOf(f.Prepared(), "Changed"), (std::vector<std::string>(3, "sans script")));
}

// ---- progress and stopping ------------------------------------------------------------------

void ManyRows(TPrepareFixture& F, int Rows) {
  auto* d = F.DataSet("D", {"N"});
  for (int i = 1; i <= Rows; ++i) d->Add({i});
  auto* m = F.Data<TfrxMasterData>("MasterData1", 0, 20, d);
  F.Memo(m, "N", 0, 0, 100, 18, "[<D.\"N\">]");
  auto* footer = F.Band<TfrxPageFooter>("PageFooter1", 40, 20);
  F.Memo(footer, "PageNo", 0, 0, 100, 18, "page [Page#]");
}

TEST(ReportPrepare, ALongPrepareReportsProgressAndStopsOnCancelWithoutAHalfPage) {
  TPrepareFixture f;
  ManyRows(f, 5000);
  std::vector<TfrxPrepareProgress> seen;
  TfrxDataSet* ds = f.Report->GetDataSet("D");
  bool open = true;
  f.Report->OnProgress = [&](TfrxReport*, const TfrxPrepareProgress& p) {
    seen.push_back(p);
    open = open && ds->Active();
  };
  ASSERT_TRUE(f.Report->PrepareReport());
  // The run opened the data set it read and closed it after.
  EXPECT_TRUE(open);
  EXPECT_FALSE(ds->Active());
  const int pages = f.Prepared().Count();
  EXPECT_GT(pages, 90);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back().Rows, 5000);
  EXPECT_EQ(seen.back().Pages, pages);
  for (size_t i = 1; i < seen.size(); ++i) {
    EXPECT_GE(seen[i].Rows, seen[i - 1].Rows);
    EXPECT_GE(seen[i].Pages, seen[i - 1].Pages);
  }

  f.Report->OnProgress = [&](TfrxReport* r, const TfrxPrepareProgress& p) {
    if (p.Rows >= 1234) r->Terminate();
  };
  EXPECT_FALSE(f.Report->PrepareReport());
  const TfrxPreparedPages& kept = f.Prepared();
  ASSERT_GT(kept.Count(), 0);
  EXPECT_LT(kept.Count(), pages);
  // Every page kept is whole: its rows follow on from the page before and
  // it ends with its footer.
  int expected = 1;
  for (int p = 0; p < kept.Count(); ++p) {
    const TfrxPreparedPage* page = kept.Pages(p);
    ASSERT_EQ(page->Bands().back()->Name(), "PageFooter1") << "page " << p + 1;
    for (const TfrxBand* b : page->Bands())
      if (b->Name() == "MasterData1")
        EXPECT_EQ(static_cast<TfrxMemoView*>(b->Objects().front())->Text(), std::to_string(expected++));
  }
  EXPECT_LT(expected - 1, 1234);
  EXPECT_GT(expected - 1, 1234 - 60);

  // The next prepare runs to its end again.
  f.Report->OnProgress = nullptr;
  ASSERT_TRUE(f.Report->PrepareReport());
  EXPECT_EQ(f.Prepared().Count(), pages);
}

// ---- a text object's copy onto a page ----------------------------------------------

// Every stored property given a value other than its own, sub-objects'
// too: the copy by members must carry each one as Assign does.
void ChangeEveryProperty(TPersistent* Object, bool Top = true) {
  for (const TPropInfo* p : frxStoredProps(Object)) {
    switch (p->Kind) {
      case pkInteger:
      case pkInt64:
      case pkChar:
        if (p->SetOrd) p->SetOrd(Object, p->GetOrd(Object) + 3);
        break;
      case pkBoolean:
        if (p->SetOrd) p->SetOrd(Object, !p->GetOrd(Object));
        break;
      case pkEnumeration:
        if (p->SetOrd && p->Enum && p->Enum->Names.size() > 1)
          p->SetOrd(Object, (p->GetOrd(Object) + 1) % static_cast<int64_t>(p->Enum->Names.size()));
        break;
      case pkSet:
        if (p->SetOrd) p->SetOrd(Object, p->GetOrd(Object) ^ 1);
        break;
      case pkFloat:
        if (p->SetFloat) p->SetFloat(Object, p->GetFloat(Object) + 1.25);
        break;
      case pkString:
        if (p->SetStr && !(Top && (p->Name == "Name" || p->Name == "DataSetName")))
          p->SetStr(Object, p->GetStr(Object) + "x");
        break;
      case pkStrings:
        if (p->SetLines) p->SetLines(Object, {"un", "deux [1 + 1]"});
        break;
      case pkClass:
        ChangeEveryProperty(p->GetObject(Object), false);
        break;
      default:
        break;
    }
  }
}

// The stored properties as texts, sub-objects' by their path.
void PropertyTexts(const TPersistent* Object, const std::string& Path, std::map<std::string, std::string>& Out) {
  for (const TPropInfo* p : frxStoredProps(Object)) {
    if (p->Kind == pkClass)
      PropertyTexts(p->GetObject(Object), Path + p->Name + ".", Out);
    else if (p->Kind == pkStrings)
      for (const std::string& line : p->GetLines(Object)) Out[Path + p->Name] += line + "|";
    else if (p->Kind != pkComponent && p->Kind != pkMethod && p->Kind != pkDynArray && p->Kind != pkCollection)
      Out[Path + p->Name] = frxPropText(Object, *p);
  }
}

TEST(ReportPrepare, ATextObjectCopiedByItsMembersCarriesWhatAssignCarries) {
  TfrxMemoView source(nullptr);
  source.SetName("Source");
  std::map<std::string, std::string> defaults;
  PropertyTexts(&source, "", defaults);
  ChangeEveryProperty(&source);
  std::map<std::string, std::string> changed;
  PropertyTexts(&source, "", changed);
  // Every property but the name and the data link took a value of its own.
  for (const auto& [name, text] : changed)
    if (name != "Name" && name != "DataSetName")
      EXPECT_NE(text, defaults[name]) << name << " kept its value";

  TfrxMemoView assigned(nullptr), copied(nullptr);
  assigned.Assign(&source);
  frxviews::CopyMemo(copied, source);
  std::map<std::string, std::string> want, got;
  PropertyTexts(&assigned, "", want);
  PropertyTexts(&copied, "", got);
  // A copy onto a page drops the data link (the engine has read it).
  for (const char* dropped : {"DataField", "DataSetName", "Name"}) {
    want.erase(dropped);
    got.erase(dropped);
  }
  for (const auto& [name, text] : want) EXPECT_EQ(got[name], text) << name;
  EXPECT_EQ(got.size(), want.size());
  EXPECT_GT(want.size(), 60u);
}

}  // namespace reportprepare
