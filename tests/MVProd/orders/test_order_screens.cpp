// The sales and purchase order screens offscreen on the embedded MariaDB:
// each opened with its action's parameters on a fixture of three lines; a
// new line's defaults and total; the users' own marks; one OF per selected
// line; the OF print's stamp; the refused deletion; the supplier's
// reference and the closing of a purchase line; the controls that a
// line's state or a setting shows, each in a place of its own.
#include <gtest/gtest.h>

#include <memory>

#include "../business/BusinessTest.h"
#include "LayoutCheck.h"
#include "MVProd/articles/UCODart.h"
#include "MVProd/orders/UCODcdt.h"
#include "MVProd/orders/UFRMtetcmd.h"
#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvShellServices.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/session/KwBaseForm.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwPlugins.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

bool GoToLine(TKwTable& T, const char* Name, int64_t Value) {
  for (int i = 1; i <= T.GetReccount(); ++i) {
    T.Go(i);
    if (T.Field(Name)->GetAsString() == std::to_string(Value)) return true;
  }
  return false;
}

// The report package answering each run with Answer.
struct TFakeReports final : ITavReport2 {
  std::string Answer;
  std::vector<std::string> Runs;
  std::string __OpenReport(const std::string& ReportName, const std::string& Params) override {
    Runs.push_back(ReportName + " " + Params);
    return Answer;
  }
};

class OrderScreens : public mvtest::BusinessTest {
 protected:
  void SetUp() override {
    BusinessTest::SetUp();
    if (HasFatalFailure()) return;
    SavedBit = UserSelectionBit;
    UserSelectionBit = 1;
  }
  void TearDown() override {
    UserSelectionBit = SavedBit;
    BusinessTest::TearDown();
  }
  // A client's sales order CV1 of three lines, a supplier's purchase
  // order CA1 of three lines.
  void Fixture() {
    Piece = Unit("U");
    Client = ThirdParty("CLIA");
    Supplier = ThirdParty("FOURN", {.Type = 2});
    Vis = Article("VIS", {.Type = 2, .StockUnit = Piece, .SalesUnit = Piece});
    Ecrou = Article("ECROU", {.Type = 2, .StockUnit = Piece, .SalesUnit = Piece});
    Rondelle = Article("RONDELLE", {.StockUnit = Piece, .SalesUnit = Piece});
    Sales = Order({.Code = "CV1", .Customer = Client, .Invoiced = Client});
    S[0] = OrderLine(Sales, {.Article = Vis, .Ordered = 10, .ThirdParty = Client});
    S[1] = OrderLine(Sales, {.Article = Ecrou, .Ordered = 5, .ThirdParty = Client});
    S[2] = OrderLine(Sales, {.Article = Rondelle, .Ordered = 8, .ThirdParty = Client});
    for (int i = 0; i < 3; ++i) Sql("UPDATE TBLligcomde SET CDL_RANG=%d WHERE CDL_ID=%d", {i + 1, S[i]});
    Purchase = Order({.Code = "CA1", .Kind = 4, .Customer = Supplier, .Invoiced = Supplier});
    P[0] = OrderLine(Purchase, {.Article = Vis, .Movement = "ACH_CDE", .State = ord::LineSOL, .Ordered = 4,
                                .Delivered = 4, .ThirdParty = Supplier});
    P[1] = OrderLine(Purchase, {.Article = Ecrou, .Movement = "ACH_CDE", .State = ord::LinePAR, .Ordered = 10,
                                .Delivered = 4, .ThirdParty = Supplier});
    P[2] = OrderLine(Purchase, {.Article = Rondelle, .Movement = "ACH_CDE", .State = ord::LineSOL,
                                .Ordered = 2, .Delivered = 2, .ThirdParty = Supplier});
    const int64_t tia = Row("INSERT INTO TBLtiersart (TIA_TIE_ID, TIA_ART_ID, TIA_REFTIE) VALUES (%d, %d, %s)",
                            {Supplier, Ecrou, "FO-ECR-12"});
    Sql("UPDATE TBLligcomde SET CDL_TIA_ID=%d WHERE CDL_ID=%d", {tia, P[1]});
  }
  TFRMtetcmdvte* OpenSales() {
    return dynamic_cast<TFRMtetcmdvte*>(OpenForm("FRMtetcmdvte", "Modal=True;Visible=False;Filter=CDT_TYPCDE=2"));
  }
  TFRMtetcmdach* OpenPurchases() {
    auto* f = dynamic_cast<TFRMtetcmdach*>(OpenForm("FRMtetcmdach", "Modal=True;Visible=False;Filter=CDT_TYPCDE=4"));
    if (!f)
      for (const std::string& b : Boxes) ADD_FAILURE() << b;
    return f;
  }
  std::string Cell(const char* Column, int64_t CdlId) {
    return Cells("SELECT %s FROM TBLligcomde WHERE CDL_ID=%d", {TSqlText::Trusted(Column), CdlId}).at(0);
  }
  int64_t SavedBit = 0;
  int64_t Piece = 0, Client = 0, Supplier = 0, Vis = 0, Ecrou = 0, Rondelle = 0, Sales = 0, Purchase = 0;
  int64_t S[3] = {}, P[3] = {};
};

TEST_F(OrderScreens, EachScreenListsItsKindOfOrdersWithTheirLines) {
  Fixture();
  TFRMtetcmdvte* f = OpenSales();
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Caption(), "Commandes de vente");
  ASSERT_EQ(f->TBLtetcomde->GetReccount(), 1);
  EXPECT_EQ(f->TBLtetcomde->Field("CDT_CODE")->GetAsString(), "CV1");
  EXPECT_EQ(f->TBLligcomde->GetReccount(), 3);
  EXPECT_EQ(f->SearchExpr().empty(), false);
  // The quick search over the header list; a quote is only a character.
  Order({.Code = "CV9", .Customer = Client});
  f->TBLtetcomde->QueryExec(TSqlText::Trusted(f->TBLtetcomde->SqlText));
  EXPECT_EQ(f->TBLtetcomde->GetReccount(), 2);
  for (const auto& [text, rows] : {std::pair<const char*, int>{"CV1", 1}, {"CLIA", 2}, {"' OR '1'='1", 0}, {"", 2}}) {
    f->EDIfltdyn->SetText(text);
    f->Search();
    EXPECT_EQ(f->TBLtetcomde->GetReccount(), rows) << text;
  }
  ASSERT_TRUE(GoToLine(*f->TBLtetcomde, "CDT_ID", Sales));
  // An order with lines: the client cannot change any more.
  EXPECT_FALSE(f->DBLtiers->Enabled());
  f->Show();
  RenderToPng(f, Shot("sales-orders-list.png"));
  f->PGC1->SetActivePage(f->TABlignes);
  RenderToPng(f, Shot("sales-orders-lines.png"));
  delete f;

  TFRMtetcmdach* a = OpenPurchases();
  ASSERT_TRUE(a);
  EXPECT_EQ(a->Caption(), "Commandes d'achat");
  ASSERT_EQ(a->TBLtetcomde->GetReccount(), 1);
  EXPECT_EQ(a->TBLtetcomde->Field("CDT_CODE")->GetAsString(), "CA1");
  EXPECT_EQ(a->TBLligcomde->GetReccount(), 3);
  a->Show();
  RenderToPng(a, Shot("purchase-orders-list.png"));
  a->PGC1->SetActivePage(a->TABlignes);
  ASSERT_TRUE(GoToLine(*a->TBLligcomde, "CDL_ID", P[1]));
  Application->ProcessMessages();
  RenderToPng(a, Shot("purchase-orders-lines.png"));
  a->PGC1->SetActivePage(a->TABsuivi);
  RenderToPng(a, Shot("purchase-orders-follow-up.png"));
  delete a;
}

TEST_F(OrderScreens, ANewLineTakesItsArticleAndItsTotalFollowsTheQuantity) {
  Fixture();
  TMvServiceDouble<double(const std::string&, int64_t, int64_t, int64_t, int64_t, int64_t, int64_t, int64_t&,
                          double, const std::string&)>
      price(ShellServices().GP_CherchePrix,
            [](const std::string& Context, int64_t ArtId, int64_t, int64_t, int64_t, int64_t, int64_t, int64_t&,
               double, const std::string&) { return Context == "VTE" && ArtId != 0 ? 12.5 : 0.0; });
  const int64_t vat = Row("INSERT INTO TBLtaxe (TAX_CODE, TAX_DESI, TAX_TYPE) VALUES (%s, %s, 1)", {"T20", "T20"});
  Sql("UPDATE TBLarticle SET ART_TAX_IDTVA=%d WHERE ART_ID=%d", {vat, Rondelle});
  TFRMtetcmdvte* f = OpenSales();
  ASSERT_TRUE(f);
  f->TBLligcomde->Insert();
  f->TBLligcomde->Field("CDL_ART_ID")->SetAsInt64(Rondelle);
  f->TBLligcomde->Field("CDL_QTCOM")->SetAsDouble(4);
  f->TBLligcomde->Post();
  const int64_t id = QueryInt64("SELECT MAX(CDL_ID) FROM TBLligcomde WHERE CDL_CDT_ID=%d", {Sales});
  EXPECT_EQ(Cells("SELECT CDL_DESI, CDL_UNI_IDCO, CDL_RANG, CDL_SCM_ID FROM TBLligcomde WHERE CDL_ID=%d", {id}),
            (std::vector<std::string>{"RONDELLE", std::to_string(Piece), "4", std::to_string(Scm("VTE_CDE"))}));
  EXPECT_EQ(Cell("CDL_TAX_IDTVA", id), std::to_string(vat));  // the article's, the header having none
  EXPECT_DOUBLE_EQ(StrToFloat(Cell("CDL_PRIX", id)), 12.5);
  EXPECT_DOUBLE_EQ(StrToFloat(Cell("CDL_TOTLIG", id)), 50);
  ASSERT_TRUE(GoToLine(*f->TBLligcomde, "CDL_ID", id));
  f->TBLligcomde->Edit();
  f->TBLligcomde->Field("CDL_QTCOM")->SetAsDouble(6);
  f->TBLligcomde->Post();
  EXPECT_DOUBLE_EQ(StrToFloat(Cell("CDL_TOTLIG", id)), 75);
  delete f;
}

TEST_F(OrderScreens, MarksBelongToTheirUser) {
  Fixture();
  Sql("UPDATE TBLligcomde SET CDL_SELUSR=2 WHERE CDL_ID=%d", {S[1]});  // another user's mark
  TFRMtetcmdvte* f = OpenSales();
  ASSERT_TRUE(f);
  ASSERT_TRUE(GoToLine(*f->TBLligcomde, "CDL_ID", S[1]));
  f->DBR2DblClick(nullptr);
  EXPECT_EQ(Cell("CDL_SELUSR", S[1]), "3");
  f->DBR2DblClick(nullptr);
  EXPECT_EQ(Cell("CDL_SELUSR", S[1]), "2");
  f->DBR1DblClick(nullptr);
  EXPECT_EQ(Cells("SELECT CDT_SELUSR FROM TBLtetcomde WHERE CDT_ID=%d", {Sales}).at(0), "1");
  for (int pass = 0; pass < 2; ++pass) {
    f->BTNligselallClick(nullptr);
    EXPECT_EQ(Cell("CDL_SELUSR", S[0]), "1") << pass;
    EXPECT_EQ(Cell("CDL_SELUSR", S[1]), "3") << pass;
    EXPECT_EQ(Cell("CDL_SELUSR", S[2]), "1") << pass;
  }
  delete f;
}

TEST_F(OrderScreens, OneOFPerSelectedLineLinkedToItAndTheMarksCleared) {
  Fixture();
  std::vector<std::string> launched;
  TMvServiceDouble<int64_t(int32_t, int32_t, int32_t, int32_t, double, double)> create(
      OrderServices().CreateOFFromSalesLine,
      [this](int32_t ArtId, int32_t, int32_t, int32_t, double Quantity, double) -> int64_t {
        const std::string code = "OF" + std::to_string(ArtId);
        return Row("INSERT INTO TBLligcomde (CDL_CODE, CDL_ART_ID, CDL_SCM_ID, CDL_QTCOM) VALUES (%s, %d, %d, %g)",
                   {code, ArtId, Scm("SOF_TET"), Quantity});
      });
  TMvServiceDouble<void(int64_t, const std::string&, std::string&, double)> launch(
      OrderServices().LaunchOFFromEntry, [&launched](int64_t OfId, const std::string& Source, std::string& Result,
                                                     double Quantity) {
        launched.push_back(std::to_string(OfId) + " " + Source + " " + FloatToStr(Quantity));
        Result = "RET=OK";
      });
  Sql("UPDATE TBLligcomde SET CDL_SELUSR=3 WHERE CDL_ID IN (%d, %d)", {S[0], S[2]});
  Sql("UPDATE TBLligcomde SET CDL_SELUSR=2 WHERE CDL_ID=%d", {S[1]});
  PAR_S.PutItem("OF_VTEIMP", "N");
  TFRMtetcmdvte* f = OpenSales();
  ASSERT_TRUE(f);
  f->BTNcreofClick(nullptr);
  PAR_S.PutItem("OF_VTEIMP", "");
  const int64_t of0 = StrToInt64(Cell("CDL_CDL_IDOF", S[0])), of2 = StrToInt64(Cell("CDL_CDL_IDOF", S[2]));
  EXPECT_NE(of0, 0);
  EXPECT_NE(of2, 0);
  EXPECT_NE(of0, of2);
  EXPECT_EQ(Cell("CDL_CODEOF", S[0]), "OF" + std::to_string(Vis));
  EXPECT_EQ(Cell("CDL_CDL_IDOF", S[1]), "0");
  EXPECT_EQ(Cell("CDL_SELUSR", S[0]), "0");  // every user's mark of the line
  EXPECT_EQ(Cell("CDL_SELUSR", S[2]), "0");
  EXPECT_EQ(Cell("CDL_SELUSR", S[1]), "2");  // another user's selection stays
  EXPECT_EQ(launched, (std::vector<std::string>{std::to_string(of0) + " VTE 10", std::to_string(of2) + " VTE 8"}));
  EXPECT_NE(std::find(Boxes.begin(), Boxes.end(), "Génération OF terminé"), Boxes.end());
  // Nothing selected any more: nothing made.
  EXPECT_TRUE(CreateOFsFromSelectedLines(UserSelectionBit, true).empty());
}

TEST_F(OrderScreens, OnlyADonePrintStampsThePrintedOFs) {
  Fixture();
  const int64_t of1 = Row("INSERT INTO TBLligcomde (CDL_CODE, CDL_SCM_ID) VALUES (%s, %d)", {"OF0007", Scm("SOF_TET")});
  const int64_t of2 = Row("INSERT INTO TBLligcomde (CDL_CODE, CDL_SCM_ID) VALUES (%s, %d)", {"OF0009", Scm("SOF_TET")});
  TFakeReports reports;
  TFakeReports* fake = &reports;
  const TReportRunner run = [fake](const std::string& Name, const std::string& Params) {
    return fake->__OpenReport(Name, Params);
  };
  PAR_I.PutItem("USER_COLID", 42);
  fake->Answer = ";ANNULE;";
  EXPECT_FALSE(PrintCreatedOFs({of1, of2}, run));
  EXPECT_EQ(Cells("SELECT COUNT(*) FROM TBLligcomde WHERE CDL_COL_IDIMP<>0 OR CDL_DATIMP<>''", {}).at(0), "0");
  fake->Answer = ";IMP;";
  EXPECT_TRUE(PrintCreatedOFs({of1, of2}, run));
  ASSERT_EQ(fake->Runs.size(), 2u);
  EXPECT_EQ(fake->Runs[1], Format("RPFof01 <vScmORI>=%d;<vMinOF>=OF0007;<vMaxOF>=OF0009;", {Scm("SOF_TET")}));
  for (const int64_t of : {of1, of2}) {
    EXPECT_EQ(Cell("CDL_COL_IDIMP", of), "42");
    EXPECT_EQ(Cell("CDL_DATIMP", of), FormatDateTime("yyyymmdd", Date()));
    EXPECT_EQ(Cell("CDL_HEUREIMP", of).size(), 5u);
  }
  EXPECT_EQ(Cell("CDL_COL_IDIMP", S[0]), "0");
}

TEST_F(OrderScreens, TheOrderFeasibilityShowsTheShortLineAndGivesTheSameRowsTwice) {
  Fixture();
  // Each line's article made of one component; the third one has none in stock.
  int64_t component[3];
  const int64_t made[3] = {Vis, Ecrou, Rondelle};
  const char* names[3] = {"C-VIS", "C-ECROU", "C-RONDELLE"};
  for (int i = 0; i < 3; ++i) {
    component[i] = Article(names[i], {.StockUnit = Piece, .SalesUnit = Piece});
    Sql("UPDATE TBLarticle SET ART_TYPE=2, ART_CODEACTI=16 WHERE ART_ID=%d", {made[i]});
    const int64_t header =
        Row("INSERT INTO TBLtetnomenc (NOT_ART_ID, NOT_QTLOT, NOT_GERE) VALUES (%d, 1, '')", {made[i]});
    Row("INSERT INTO TBLlignomenc (NOL_NOT_ID, NOL_INDEX, NOL_ART_ID, NOL_QTCOM, NOL_QTLOT, NOL_UNI_ID, "
        "NOL_PCCHUTE, NOL_NOT_IDINDI, NOL_QTFIXE, NOL_TYPE, NOL_METDESTK, NOL_ART_IDCHUT, NOL_DESI) VALUES (%d, 1, "
        "%d, 1, 0, %d, 0, 0, 0, 1, 1, 0, '')",
        {header, component[i], Piece});
    Sql("UPDATE TBLligcomde SET CDL_NOT_ID=%d, CDL_DATNEG='20300110' WHERE CDL_ID=%d", {header, S[i]});
    if (i < 2) StockLine(component[i], 100);
  }
  // The article's availability: its requirement lines covered by its
  // stock or short (the stock area's calculation reads site masks that the
  // decomposition leaves empty).
  std::vector<int64_t> calculated;
  TMvServiceDouble<double(int64_t, bool, bool, double, bool)> availability(
      OrderServices().CalcFeasibility, [this, &calculated](int64_t ArtId, bool, bool, double, bool) {
        calculated.push_back(ArtId);
        const double stock = QueryFloat("SELECT SUM(STK_QTCOM) FROM TBLstock WHERE STK_ART_ID=%d", {ArtId});
        Sql("UPDATE TBLligcomde SET CDL_BSFAIS=CASE WHEN CDL_QTCOM<=%g THEN 1 ELSE 4 END WHERE CDL_ART_ID=%d AND "
            "CDL_SCM_ID=%d",
            {stock, ArtId, Scm("VTE_BES")});
        return stock;
      });
  // Another order's requirement line stays.
  const int64_t other = Order({.Code = "CV2", .Customer = Client});
  const int64_t foreign = OrderLine(other, {.Article = component[2], .Movement = "VTE_BES", .Ordered = 1});
  const auto needs = [this] {
    return Sel(SqlFormat("SELECT CDL_ART_ID, CDL_QTCOM, CDL_CDL_IDOF FROM TBLligcomde WHERE CDL_SCM_ID=%d ORDER BY "
                         "CDL_ART_ID, CDL_CDL_IDOF",
                         {Scm("VTE_BES")}, deMySql)
                   .Str());
  };
  TFRMtetcmdvte* f = OpenSales();
  ASSERT_TRUE(f);
  ASSERT_TRUE(GoToLine(*f->TBLtetcomde, "CDT_ID", Sales));
  f->BTNfaiscdeClick(nullptr);
  const tavtest::Rows first = needs();
  EXPECT_EQ(first.size(), 4u);
  f->BTNfaiscdeClick(nullptr);
  EXPECT_EQ(needs(), first);
  // Only this order's components were calculated, once per run.
  EXPECT_EQ(calculated.size(), 6u);
  EXPECT_EQ(std::count(calculated.begin(), calculated.end(), component[2]), 2);
  EXPECT_EQ(Cells("SELECT COUNT(*) FROM TBLligcomde WHERE CDL_ID=%d", {foreign}).at(0), "1");
  EXPECT_EQ(Cell("CDL_BSFAIS", S[0]), "1");  // covered
  EXPECT_EQ(Cell("CDL_BSFAIS", S[1]), "1");
  EXPECT_EQ(Cell("CDL_BSFAIS", S[2]), "4");  // short
  delete f;
}

TEST_F(OrderScreens, AnOrderWithADeliveredLineIsKept) {
  Fixture();
  Sql("UPDATE TBLligcomde SET CDL_QTLIV=2 WHERE CDL_ID=%d", {S[1]});
  TFRMtetcmdvte* f = OpenSales();
  ASSERT_TRUE(f);
  try {
    f->TBLtetcomde->Delete();
  } catch (const EAbort&) {
  }
  EXPECT_NE(std::find(Boxes.begin(), Boxes.end(), "Suppression interdite"), Boxes.end());
  EXPECT_EQ(Cells("SELECT COUNT(*) FROM TBLligcomde WHERE CDL_CDT_ID=%d", {Sales}).at(0), "3");
  EXPECT_EQ(Cells("SELECT COUNT(*) FROM TBLtetcomde WHERE CDT_ID=%d", {Sales}).at(0), "1");
  delete f;
}

TEST_F(OrderScreens, APurchaseLineShowsItsReferenceAndClosingTheLastOpenOneClosesTheOrder) {
  Fixture();
  TFRMtetcmdach* f = OpenPurchases();
  ASSERT_TRUE(f);
  f->Show();
  f->PGC1->SetActivePage(f->TABlignes);
  ASSERT_TRUE(GoToLine(*f->TBLligcomde, "CDL_ID", P[1]));
  Application->ProcessMessages();
  auto* references = dynamic_cast<TKwTable*>(f->FindComponent("TBLtiersart"));
  ASSERT_TRUE(references);
  EXPECT_EQ(references->Field("TIA_REFTIE")->GetAsString(), "FO-ECR-12");
  AnswerYes();
  f->LineMenuClick(1);
  EXPECT_EQ(Cells("SELECT CDL_ETAT, CDL_QTSOL FROM TBLligcomde WHERE CDL_ID=%d", {P[1]}),
            (std::vector<std::string>{std::to_string(ord::LineSOL), "6"}));
  EXPECT_EQ(Cells("SELECT CDT_ETATCDE FROM TBLtetcomde WHERE CDT_ID=%d", {Purchase}).at(0),
            std::to_string(ord::HeaderSoldee));
  delete f;
}

TEST_F(OrderScreens, ThePurchaseLinePageFollowsItsLine) {
  Fixture();
  const int64_t indexed = Row("INSERT INTO TBLtetnomenc (NOT_ART_ID, NOT_INDICE) VALUES (%d, 3)", {Ecrou});
  const int64_t plain = Row("INSERT INTO TBLtetnomenc (NOT_ART_ID, NOT_INDICE) VALUES (%d, 0)", {Vis});
  Sql("UPDATE TBLligcomde SET CDL_NIVEAU=0 WHERE CDL_CDT_ID=%d", {Purchase});
  Sql("UPDATE TBLligcomde SET CDL_NIVEAU=2, CDL_REMIMP='X', CDL_NOT_ID=%d WHERE CDL_ID=%d", {indexed, P[1]});
  Sql("UPDATE TBLligcomde SET CDL_NOT_ID=%d WHERE CDL_ID=%d", {plain, P[0]});
  std::unique_ptr<TFRMtetcmdach> f(OpenPurchases());
  ASSERT_TRUE(f);
  f->Show();
  f->PGC1->SetActivePage(f->TABlignes);
  const struct {
    int64_t Line;
    const char* Level;
    bool Discounts, Index;
  } cases[] = {{P[1], "Niveau 2", true, true}, {P[0], "Niveau 0", false, false}, {P[2], "Niveau 0", false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Line);
    ASSERT_TRUE(GoToLine(*f->TBLligcomde, "CDL_ID", c.Line));
    Application->ProcessMessages();
    EXPECT_EQ(f->BTNniveau->Caption(), c.Level);
    EXPECT_EQ(f->BTNremises->Visible(), c.Discounts);
    EXPECT_EQ(f->DBLindice->Visible(), c.Index);
  }
  EXPECT_EQ(Cells("SELECT CDL_NIVEAU FROM TBLligcomde WHERE CDL_ID=%d", {P[1]}).at(0), "2") << "nothing written";
}

TEST_F(OrderScreens, TheLineButtonsAndMenuOpenTheirScreensByName) {
  Fixture();
  std::vector<std::string> opened;
  const TArticleFormOpener saved = ArticleFormOpener;
  ArticleFormOpener = [&opened](const std::string& Name, const std::string& Params) -> TForm* {
    opened.push_back(Name + " " + Params);
    return nullptr;
  };
  struct TRestore {
    TArticleFormOpener Saved;
    ~TRestore() { ArticleFormOpener = Saved; }
  } restore{saved};
  const int64_t of = Row("INSERT INTO TBLligcomde (CDL_CODE, CDL_SCM_ID) VALUES (%s, %d)", {"OF0001", Scm("SOF_TET")});
  Sql("UPDATE TBLligcomde SET CDL_CDL_IDOF=%d, CDL_DATNEG='20300110', CDL_MID=77 WHERE CDL_ID=%d", {of, S[0]});
  TFRMtetcmdvte* f = OpenSales();
  ASSERT_TRUE(f);
  ASSERT_TRUE(GoToLine(*f->TBLligcomde, "CDL_ID", S[0]));
  EXPECT_TRUE(f->BTNof->Visible());
  f->BTNofClick(nullptr);
  f->BTNtstfaisClick(nullptr);
  f->LineMenuClick(1);
  f->LineMenuClick(5);
  f->BTNcdetstfaisClick(nullptr);
  ASSERT_EQ(opened.size(), 7u);
  EXPECT_EQ(opened[0], Format("FRMof FrmFrom=VTE;Filter=(CDL_SCM_ID=%d) AND CDL_ID=%d", {Scm("SOF_TET"), of}));
  EXPECT_EQ(opened[1],
            Format("FRMtestfaisa Modal=True;Mode=Auto;ArtID=%d;QtCom=10;DatNeg=10/01/2030;Appel=VTE;iMidORI=77", {Vis}));
  EXPECT_EQ(opened[2], Format("FRMarticle Modal=True;Filter=ART_ID=%0:d;TypeArticle=ALL; SeekArtID=%0:d", {Vis}));
  EXPECT_EQ(opened[3], Format("FRMoflist ClassName=FRMoflist_ART%d;Titre=Liste des OF en cours sur l'article VIS;"
                              "Filter=CDL_SCM_ID=%d AND CDL_ART_ID=%d AND CDL_ETAT<>8",
                              {Vis, Scm("SOF_TET"), Vis}));
  // Every line, one window each, in rank order with the date as shown.
  EXPECT_EQ(opened[4], Format("FRMtestfaisa Modal=True;Mode=Auto;ArtID=%d;QtCom=10;DatNeg=10/01/2030;Appel=VTE", {Vis}));
  EXPECT_EQ(opened[6].substr(0, 40), Format("FRMtestfaisa Modal=True;Mode=Auto;ArtID=%d;", {Rondelle}).substr(0, 40));
  delete f;
}

TEST_F(OrderScreens, TheBrandButtonFollowsTheArticleAndOnlyAConfirmedPickerSetsTheBrand) {
  Fixture();
  const int64_t brand = Row("INSERT INTO TBLartmarque (ARM_CODE) VALUES (%s)", {"ROUGE"});
  Sql("UPDATE TBLarticle SET ART_MARQ='X' WHERE ART_ID IN (%d, %d)", {Ecrou, Rondelle});
  Sql("UPDATE TBLligcomde SET CDL_ARM_ID=%d WHERE CDL_ID=%d", {brand, P[2]});
  // The picker answers as the test says.
  TModalResult answer = mrCancel;
  std::string asked;
  const TArticleFormOpener saved = ArticleFormOpener;
  std::unique_ptr<TKwBaseForm> picker;
  ArticleFormOpener = [&](const std::string& Name, const std::string& Params) -> TForm* {
    asked = Name + " " + Params;
    picker.reset(new TKwBaseForm(nullptr));
    picker->LstParams().Add("SelectedID=" + std::to_string(brand));
    picker->SetModalResult(answer);
    return picker.get();
  };
  struct TRestore {
    TArticleFormOpener Saved;
    ~TRestore() { ArticleFormOpener = Saved; }
  } restore{saved};
  std::unique_ptr<TFRMtetcmdach> f(OpenPurchases());
  ASSERT_TRUE(f);
  f->Show();
  f->PGC1->SetActivePage(f->TABlignes);
  // Visible for a brand-managed article; red once the line has a brand.
  const struct {
    int64_t Line;
    bool Visible;
    TColor Colour;
  } cases[] = {{P[0], false, clBlack}, {P[1], true, clBlack}, {P[2], true, TColor(255)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Line);
    ASSERT_TRUE(GoToLine(*f->TBLligcomde, "CDL_ID", c.Line));
    Application->ProcessMessages();
    EXPECT_EQ(f->BTNmarque->Visible(), c.Visible);
    EXPECT_EQ(f->BTNmarque->Font().Color(), c.Colour);
  }
  ASSERT_TRUE(GoToLine(*f->TBLligcomde, "CDL_ID", P[1]));
  f->BTNmarqueClick(nullptr);
  EXPECT_EQ(asked, Format("FRMselmarque Modal=True;PrefID=ARTMQA;LienID=%d;SeekID=0", {Ecrou}));
  EXPECT_EQ(f->TBLligcomde->Field("CDL_ARM_ID")->GetAsInt64(), 0) << "a cancelled picker changes nothing";
  answer = mrOk;
  f->BTNmarqueClick(nullptr);
  EXPECT_EQ(f->TBLligcomde->Field("CDL_ARM_ID")->GetAsInt64(), brand);
  f->TBLligcomde->Cancel();
}

TEST_F(OrderScreens, AReadOnlyOpeningLocksTheHeadersAndNamesItsContext) {
  Fixture();
  std::unique_ptr<TFRMtetcmdvte> f(dynamic_cast<TFRMtetcmdvte*>(
      OpenForm("FRMtetcmdvte", "Modal=True;Visible=False;Filter=CDT_TYPCDE=2;ReadOnly=X;CaptionInfo=Client CLIA")));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Caption(), "Commandes de vente / Client CLIA");
  EXPECT_TRUE(f->TBLtetcomde->ReadOnly);
  std::unique_ptr<TFRMtetcmdvte> plain(OpenSales());
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->Caption(), "Commandes de vente");
  EXPECT_FALSE(plain->TBLtetcomde->ReadOnly);
}

TEST_F(OrderScreens, AnUnknownSupplierCodeIsRefusedAndNothingPosted) {
  Fixture();
  const int64_t empty = Order({.Code = "CA2", .Kind = 4, .Customer = Supplier, .Invoiced = Supplier});
  TFRMtetcmdach* f = OpenPurchases();
  ASSERT_TRUE(f);
  f->Show();
  ASSERT_TRUE(GoToLine(*f->TBLtetcomde, "CDT_ID", empty));
  Application->ProcessMessages();
  ASSERT_TRUE(f->DBLtiers->Enabled());  // an order without lines
  ASSERT_TRUE(f->TBLtetcomde->Edit());
  std::string refusal;
  try {
    f->DBLtiers->SetText("NOPE");
    f->DBLtiers->SetModified(true);
    f->DBLtiers->UpdateData();
    f->TBLtetcomde->Post();
  } catch (const std::exception& E) {
    refusal = E.what();
  }
  EXPECT_EQ(refusal, "'NOPE' n'est pas une valeur entière correcte pour le champ 'Client'");
  f->DBLtiers->SetModified(false);
  f->TBLtetcomde->Cancel();
  EXPECT_EQ(Cells("SELECT CDT_TIE_IDCDE FROM TBLtetcomde WHERE CDT_ID=%d", {empty}).at(0), std::to_string(Supplier));
  delete f;
}

TEST_F(OrderScreens, TheRefreshImportsFromThePartnerInTheScreensOrder) {
  Fixture();
  std::vector<std::string> calls;
  TMvServiceDouble<void(const std::string&, const std::string&)> articles(
      ShellServices().MvImportArticles,
      [&](const std::string& A, const std::string& B) { calls.push_back("ART " + A + "," + B); });
  TMvServiceDouble<void(const std::string&, const std::string&)> parties(
      ShellServices().MvImportThirdParties,
      [&](const std::string& A, const std::string& B) { calls.push_back("TIE " + A + "," + B); });
  TMvServiceDouble<std::string(const std::string&)> affairs(OrderServices().MvImportAffairs,
                                                            [&](const std::string& A) {
                                                              calls.push_back("AFF " + A);
                                                              return std::string("RET=OK");
                                                            });
  TMvServiceDouble<std::string(const std::string&)> sales(OrderServices().MvImportSales, [&](const std::string& A) {
    calls.push_back("VTE " + A);
    // A header the partner brings in shows after the refresh.
    Order({.Code = "CV9", .Customer = Client, .Invoiced = Client});
    return std::string("RET=OK");
  });
  TMvServiceDouble<std::string(const std::string&)> purchases(OrderServices().MvImportPurchases,
                                                              [&](const std::string& A) {
                                                                calls.push_back("ACH " + A);
                                                                return std::string("RET=OK");
                                                              });
  const bool savedLink = MvLinkActive;
  struct TRestore {
    bool Saved;
    ~TRestore() { MvLinkActive = Saved; }
  } restore{savedLink};
  MvLinkActive = true;
  std::unique_ptr<TFRMtetcmdvte> v(OpenSales());
  ASSERT_TRUE(v);
  const int before = v->TBLtetcomde->GetReccount();
  Boxes.clear();
  v->BTNsyncmvClick(nullptr);
  EXPECT_EQ(calls, (std::vector<std::string>{"ART ,D", "TIE A,D", "AFF A", "VTE T"}));
  EXPECT_EQ(Boxes, (std::vector<std::string>{"Actualisation terminée"}));
  EXPECT_EQ(v->TBLtetcomde->GetReccount(), before + 1);
  // With the link off nothing comes in, and the refresh says so.
  MvLinkActive = false;
  Boxes.clear();
  v->BTNsyncmvClick(nullptr);
  EXPECT_EQ(Boxes,
            (std::vector<std::string>{"Liaison avec la gestion commerciale inactive : rien n'a été importé"}));
  MvLinkActive = true;
  v.reset();
  calls.clear();
  std::unique_ptr<TFRMtetcmdach> a(OpenPurchases());
  ASSERT_TRUE(a);
  Boxes.clear();
  a->BTNsyncmvClick(nullptr);
  EXPECT_EQ(calls, (std::vector<std::string>{"TIE A,D", "ACH T"}));
  EXPECT_TRUE(Boxes.empty()) << "the purchase refresh says nothing";
}

TEST_F(OrderScreens, OrderPreparationPrintsTheSelectedOrdersAndEndsTheirSelection) {
  Fixture();
  PAR_S.PutItem("USER_ID", "prep");
  std::unique_ptr<TFRMtetcmdvte> f(OpenSales());
  ASSERT_TRUE(f);
  const auto rows = [&] {
    return Cells("SELECT COUNT(*) FROM TBLimptmp WHERE YIM_USER=%s AND YIM_IMPRESS=%s AND YIM_TYPLIG=%s",
                 {"prep", "NOM", "NOT"})
        .at(0);
  };
  // Nothing selected by this user (another user's bit does not count).
  Sql("UPDATE TBLtetcomde SET CDT_SELUSR=2 WHERE CDT_ID=%d", {Purchase});
  Boxes.clear();
  try {
    f->HeaderMenuClick(1);
  } catch (...) {
  }
  EXPECT_EQ(Boxes, (std::vector<std::string>{"Vous n'avez pas sélectionné de commandes"}));
  EXPECT_EQ(rows(), "0");
  // The sales order selected: one row per line, then the user's mark gone.
  Sql("UPDATE TBLtetcomde SET CDT_SELUSR=3 WHERE CDT_ID=%d", {Sales});
  Boxes.clear();
  f->HeaderMenuClick(1);
  EXPECT_TRUE(Boxes.empty());
  EXPECT_EQ(rows(), "3");
  EXPECT_EQ(Cells("SELECT CDT_SELUSR FROM TBLtetcomde WHERE CDT_ID=%d", {Sales}).at(0), "2");
  EXPECT_EQ(Cells("SELECT CDT_SELUSR FROM TBLtetcomde WHERE CDT_ID=%d", {Purchase}).at(0), "2");
}

// With the commercial link off no order comes from the commercial product:
// the sales screen makes new orders, numbered by its counter, for a
// customer that gives them his addresses and currency; with the link on,
// orders come from the commercial product only.
TEST_F(OrderScreens, WithTheLinkOffANewSalesOrderIsTypedForItsCustomer) {
  Fixture();
  const int64_t euro = Row("INSERT INTO TBLmonnaie (MON_CODE, MON_TAUX) VALUES (%s, 1)", {"EUR"});
  const int64_t buyer = ThirdParty("CLIB", {.Currency = euro});
  const int64_t address = Address(buyer);
  const bool saved = MvLinkActive;
  struct TRestore {
    bool Saved;
    ~TRestore() { MvLinkActive = Saved; }
  } restore{saved};
  for (const bool linked : {true, false}) {
    MvLinkActive = linked;
    std::unique_ptr<TFRMtetcmdvte> f(OpenSales());
    ASSERT_TRUE(f);
    EXPECT_EQ(f->DNV1->NavOptions().find('+') != std::string::npos, !linked) << linked;
    EXPECT_EQ(f->BTNliv->Visible(), !linked) << linked;
  }
  std::unique_ptr<TFRMtetcmdvte> f(OpenSales());
  const int before = f->TBLtetcomde->GetReccount();
  ASSERT_TRUE(f->TBLtetcomde->Insert());
  EXPECT_EQ(f->TBLtetcomde->Field("CDT_CODE")->GetAsString().substr(0, 2), "CV");
  EXPECT_EQ(f->TBLtetcomde->Field("CDT_TYPCDE")->GetAsInt64(), ord::KindCV);
  EXPECT_EQ(f->TBLtetcomde->Field("CDT_ETATCDE")->GetAsInt64(), ord::HeaderNonLivree);
  // No customer: refused, nothing written.
  Boxes.clear();
  EXPECT_THROW(f->TBLtetcomde->Post(), std::exception);
  EXPECT_EQ(Boxes, (std::vector<std::string>{"Client obligatoire !"}));
  EXPECT_EQ(Cells("SELECT COUNT(*) FROM TBLtetcomde WHERE CDT_TYPCDE=2", {}).at(0), std::to_string(before));
  f->TBLtetcomde->Field("CDT_TIE_IDCDE")->SetAsInt64(buyer);
  f->TBLtetcomde->Field("CDT_REFCDE")->SetAsString("Cde 12");
  f->TBLtetcomde->Post();
  const std::string code = f->TBLtetcomde->Field("CDT_CODE")->GetAsString();
  EXPECT_EQ(Cells("SELECT CDT_TYPCDE, CDT_TIE_IDFAC, CDT_MON_ID, CDT_ADR_IDCL, CDT_ADR_IDLV, CDT_REFCDE FROM "
                  "TBLtetcomde WHERE CDT_CODE=%s",
                  {code}),
            (std::vector<std::string>{"2", std::to_string(buyer), std::to_string(euro), std::to_string(address),
                                      std::to_string(address), "Cde 12"}));
  // The next one takes the next number.
  ASSERT_TRUE(f->TBLtetcomde->Insert());
  EXPECT_NE(f->TBLtetcomde->Field("CDT_CODE")->GetAsString(), code);
  f->TBLtetcomde->Cancel();
}

// With the link off the purchase screen receives an order and the sales
// screen delivers one: the order-line picker on the current order under
// the receipt or shipment code (its line opens the draft entry), then the
// order's state from its lines. With the link on, the commercial product
// receives and delivers.
TEST_F(OrderScreens, WithTheLinkOffOrdersAreReceivedAndDeliveredFromTheLinePicker) {
  Fixture();
  std::vector<std::string> opened;
  const TArticleFormOpener savedOpener = ArticleFormOpener;
  const bool savedLink = MvLinkActive;
  struct TRestore {
    TArticleFormOpener Opener;
    bool Link;
    ~TRestore() {
      ArticleFormOpener = Opener;
      MvLinkActive = Link;
    }
  } restore{savedOpener, savedLink};
  // The picker's user moves every open line of the order for what it lacks.
  ArticleFormOpener = [&](const std::string& Name, const std::string& Params) -> TForm* {
    opened.push_back(Name + " " + Params);
    Sql("UPDATE TBLligcomde SET CDL_QTLIV=CDL_QTCOM, CDL_ETAT=%d WHERE CDL_CDT_ID IN (%d, %d)",
        {ord::LineSOL, Sales, Purchase});
    return nullptr;
  };
  MvLinkActive = true;
  {
    std::unique_ptr<TFRMtetcmdach> a(OpenPurchases());
    ASSERT_TRUE(a);
    EXPECT_FALSE(a->BTNrec->Visible());
  }
  MvLinkActive = false;
  std::unique_ptr<TFRMtetcmdach> a(OpenPurchases());
  ASSERT_TRUE(a);
  EXPECT_TRUE(a->BTNrec->Visible());
  a->BTNrecClick(nullptr);
  std::unique_ptr<TFRMtetcmdvte> v(OpenSales());
  ASSERT_TRUE(v);
  v->BTNlivClick(nullptr);
  EXPECT_EQ(opened, (std::vector<std::string>{
                        Format("FRMselligcde Modal=True;ScmID=%d;CDT_ID=%d", {Scm("ACH_REC"), Purchase}),
                        Format("FRMselligcde Modal=True;ScmID=%d;CDT_ID=%d", {Scm("VTE_EXP"), Sales})}));
  for (const int64_t order : {Sales, Purchase})
    EXPECT_EQ(Cells("SELECT CDT_ETATCDE FROM TBLtetcomde WHERE CDT_ID=%d", {order}).at(0),
              std::to_string(ord::HeaderSoldee));
  EXPECT_EQ(a->TBLtetcomde->Field("CDT_ETATCDE")->GetAsInt64(), ord::HeaderSoldee) << "the list shows it";
}

// Every control that a state or a setting may show has a place of its own:
// with all of them shown, the header and line panels hold no overlap and
// nothing outside.
TEST_F(OrderScreens, ControlsShownByStateHaveAPlaceOfTheirOwn) {
  Fixture();
  auto check = [](TKwBaseForm& F, const char* Screen) {
    F.Show();
    for (const char* name : {"PANtop", "PANlignes", "PANautre", "PANdecl", "PANqtes", "PANdates"}) {
      auto* panel = dynamic_cast<TWinControl*>(F.FindComponent(name));
      if (!panel) continue;
      for (TWinControl* c = panel->Parent(); c; c = c->Parent())
        if (auto* page = dynamic_cast<TKwTabSheet*>(c)) page->PageControl()->SetActivePage(page);
      for (int i = 0; i < panel->ControlCount(); ++i)
        if (!panel->Controls(i)->Name().empty()) panel->Controls(i)->SetVisible(true);
      TBitmap laidOut;  // painting lays the page out
      PaintTo(&F, laidOut);
      EXPECT_EQ(tavtest::LayoutFaults(*panel), std::vector<std::string>{}) << Screen << " " << name;
    }
  };
  std::unique_ptr<TFRMtetcmdvte> sales(OpenSales());
  ASSERT_TRUE(sales);
  check(*sales, "ventes");
  sales->PGC1->SetActivePage(sales->TABlignes);
  RenderToPng(sales.get(), Shot("sales-orders-lines-all-controls.png"));
  std::unique_ptr<TFRMtetcmdach> purchases(OpenPurchases());
  ASSERT_TRUE(purchases);
  check(*purchases, "achats");
  purchases->PGC1->SetActivePage(purchases->TABlignes);
  RenderToPng(purchases.get(), Shot("purchase-orders-lines-all-controls.png"));
}

}  // namespace
