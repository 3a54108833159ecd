// Prices by valuation method on a small fixture of the partner's tables,
// weights, taxes by the VAT regime, lead times, due dates and working days,
// the feasibility roll-up and the price change of a movement line.
#include <gtest/gtest.h>

#include <iostream>

#include "../business/BusinessTest.h"
#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvConvert.h"
#include "MVProd/stock/UCODgp.h"
#include "TavVcl/session/KwRtItems.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"

TKwRtEnuItem* ENUmetval();

namespace {

int64_t M(const char* Code) { return ENUmetval()->GetIntVal(Code); }

class StockPrices : public mvtest::BusinessTest {
 protected:
  void SetUp() override {
    mvtest::BusinessTest::SetUp();
    TDialogHooks hooks = DialogHooks();
    hooks.MessageBox = [this](const TMessageBoxRequest& R) {
      Shown.push_back(R.Text);
      return 0;
    };
    SetDialogHooks(hooks);
    PAR_I.PutItem("GP_SOCMETVAL", M("PMP"));
  }
  void TearDown() override {
    if (HasFailure())
      for (const std::string& s : Shown) std::cerr << "box: " << s << "\n";
    MvLinkActive = false;
    PAR_B.PutItem("DEBUG", false);
    for (const char* t : {"ARTICLES", "ARTICLES_P", "FRAIS", "PRODUITS", "PROTARIF", "DEVISES", "ARTUNITE"})
      Exec(std::string("DROP TABLE IF EXISTS ") + t);
    mvtest::BusinessTest::TearDown();
  }
  // The partner's tables, with the article of partner id 100 (purchase
  // tariff breaks 1, 5 and 20, tariff 1 at 9) and of partner id 200 (no
  // tariff).
  void PartnerTables() {
    Exec("CREATE TABLE ARTICLES (ARTID INT, ARTLASTPA DOUBLE, ARTPMP DOUBLE, ARTLASTPR DOUBLE, ARTPRMP DOUBLE, "
         "ARTCUMP DOUBLE, ARTCRUMP DOUBLE, ARTVALOMARGE VARCHAR(2), FRAID INT, ARTPOIDS DOUBLE, ARTUNITEPOIDS DOUBLE)");
    Exec("CREATE TABLE ARTICLES_P (ARTID INT)");
    Exec("CREATE TABLE FRAIS (FRAID INT, FRAFRAISTOTAL DOUBLE)");
    Exec("CREATE TABLE PRODUITS (ARTID INT, PROID INT, DEVID INT, ARUIDACHAT INT, PROISPRINCIPAL VARCHAR(1))");
    Exec("CREATE TABLE PROTARIF (PROID INT, PTFID INT, PTFQTE DOUBLE, PTFPRIXREMISE DOUBLE)");
    Exec("CREATE TABLE DEVISES (DEVID INT, DEVCOURS DOUBLE)");
    Exec("CREATE TABLE ARTUNITE (ARUID INT, ARUCOEF DOUBLE)");
    Exec("INSERT INTO ARTICLES VALUES (100, 10, 11, 12, 13, 14, 15, 'PR', 1, 3, 2), "
         "(200, 4, 0, 0, 0, 0, 0, 'X', 0, 0, 0)");
    Exec("INSERT INTO FRAIS VALUES (1, 2)");
    Exec("INSERT INTO PRODUITS VALUES (100, 7, 1, 1, 'O'), (100, 8, 1, 1, 'N')");
    Exec("INSERT INTO PROTARIF VALUES (7, 1, 1, 18), (7, 2, 5, 16), (7, 3, 20, 14), (8, 1, 1, 1000)");
    Exec("INSERT INTO DEVISES VALUES (1, 0.5)");
    Exec("INSERT INTO ARTUNITE VALUES (1, 1)");
  }
  int64_t PartnerArticle(const std::string& Code, int64_t PartnerId, int64_t Unit, double FixedPrice = 0) {
    const int64_t id = Article(Code, {.SalesUnit = Unit});
    Sql("UPDATE TBLarticle SET ART_MARTID=%d, ART_PFIGE=%g WHERE ART_ID=%d", {PartnerId, FixedPrice, id});
    return id;
  }
  double Price(int64_t ArtId, int64_t Method, double Quantity = 1, int64_t StkId = 0, int64_t UnitId = 0,
               const std::string& Extra = "") {
    return GP_CherchePrix("LIGMOVE", ArtId, 0, 0, UnitId, StkId, Method, PriceUnit, Quantity, Extra);
  }
  int64_t PriceUnit = -1;
  std::vector<std::string> Shown;
};

TEST_F(StockPrices, EveryMethodWithThePartnerLinkOn) {
  PartnerTables();
  MvLinkActive = true;
  const int64_t pce = Unit("PCE"), box = Unit("BTE");
  Conversion(box, pce, 12, 3);
  const int64_t vis = PartnerArticle("VIS", 100, pce), bare = PartnerArticle("NU", 200, pce);
  const int64_t fixed = PartnerArticle("FIXE", 100, pce, 20);

  struct {
    const char* Method;
    double Quantity, Expected;
  } cases[] = {
      {"DPA", 1, 10}, {"PMP", 1, 11}, {"DPR", 1, 12}, {"PRMP", 1, 13}, {"CUMP", 1, 14}, {"CRUMP", 1, 15},
      {"WPR", 1, 12 + 2},  // the margin valuation "PR" and the article's costs
      {"F1", 10, 8},       // break 5 of 1, 5 and 20, at the currency's rate
      {"F1", 0.5, 9},      // below 1: the smallest break
      {"F1", 25, 7},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(Price(vis, M(c.Method), c.Quantity), c.Expected) << c.Method << " " << c.Quantity;
    EXPECT_EQ(PriceUnit, pce) << c.Method;
  }
  EXPECT_DOUBLE_EQ(Price(vis, M("CHPAR"), 1, 0, 0, "ARTPOIDS"), 3);
  EXPECT_DOUBLE_EQ(Price(vis, 0), 11);  // the company's method
  // In the wanted unit: a box of 12.
  EXPECT_DOUBLE_EQ(Price(vis, M("PMP"), 1, 0, box), 11 * 12);
  // F1 without a tariff: the last purchase price.
  EXPECT_DOUBLE_EQ(Price(bare, M("F1"), 10), 4);
  // The stock line's price wins, without a unit.
  const int64_t stk = StockLine(vis, 1);
  Sql("UPDATE TBLstock SET STK_PRIX=6.5 WHERE STK_ID=%d", {stk});
  EXPECT_DOUBLE_EQ(Price(vis, M("PMP"), 1, stk), 6.5);
  EXPECT_EQ(PriceUnit, 0);

  // The fixed price; 0 takes the company's method, and a company method of
  // PF falls to tariff 1 of the principal product without calling itself.
  EXPECT_DOUBLE_EQ(Price(fixed, M("PF")), 20);
  EXPECT_DOUBLE_EQ(Price(vis, M("PF")), 11);
  PAR_I.PutItem("GP_SOCMETVAL", M("PF"));
  EXPECT_DOUBLE_EQ(Price(vis, M("PF")), 9);
  EXPECT_DOUBLE_EQ(Price(bare, M("PF")), 0);

  // No method: the message in DEBUG mode, then only tariff 1.
  PAR_B.PutItem("DEBUG", true);
  EXPECT_DOUBLE_EQ(Price(vis, M("DA")), 9);
  EXPECT_DOUBLE_EQ(Price(bare, M("BA")), 0);
  ASSERT_EQ(Shown.size(), 2u);
  EXPECT_EQ(Shown[0], "GP_CherchePrix: Pas de méthode de valorisation de l'article \"VIS\" (ID=" +
                          std::to_string(vis) + ")");

  // A CHPAR column must be one of the partner's: any other text is no column.
  Shown.clear();
  EXPECT_DOUBLE_EQ(Price(bare, M("CHPAR"), 1, 0, 0, "ARTLASTPA FROM ARTICLES; DROP TABLE TBLstock; --"), 0);
  EXPECT_DOUBLE_EQ(Price(bare, M("CHPAR"), 1, 0, 0, "articles.artlastpa"), 4);
  EXPECT_TRUE(Shown.empty());

  // Weights: the partner's weight by its unit weight.
  EXPECT_DOUBLE_EQ(GP_CherchePoids("OF", vis), 6);
  EXPECT_DOUBLE_EQ(GP_CherchePoids("OF", bare), 0);
  EXPECT_EQ(Shown, (std::vector<std::string>{"GP_CherchePoids: Pas de poids pour l'article \"NU\" (ID=" +
                                              std::to_string(bare) + ")"}));
  EXPECT_DOUBLE_EQ(GP_CherchePoids("OF", 0), 0);
}

// The partner's tables do not exist here: a statement on them would fail.
TEST_F(StockPrices, WithThePartnerLinkOffThePartnerShareIsZeroWithoutAQuery) {
  MvLinkActive = false;
  const int64_t pce = Unit("PCE");
  const int64_t vis = PartnerArticle("VIS", 100, pce), fixed = PartnerArticle("FIXE", 100, pce, 20);
  for (const char* m : {"DPA", "PMP", "WPR", "CHPAR", "F1", "PF", "DA", "BA", "PL"})
    EXPECT_DOUBLE_EQ(Price(vis, M(m), 10, 0, 0, "ARTPOIDS"), 0) << m;
  EXPECT_DOUBLE_EQ(Price(fixed, M("PF")), 20);
  const int64_t stk = StockLine(vis, 1);
  Sql("UPDATE TBLstock SET STK_PRIX=3 WHERE STK_ID=%d", {stk});
  EXPECT_DOUBLE_EQ(Price(vis, M("PMP"), 1, stk), 3);
  EXPECT_DOUBLE_EQ(GP_CherchePoids("OF", vis), 0);
}

TEST_F(StockPrices, TaxesByTheVatRegimeOfTheInvoicedThirdParty) {
  PAR_I.PutItem("TVA_RTV_ID", 1);
  PAR_I.PutItem("TAX_IDTVA", 10);
  PAR_I.PutItem("TAX_IDEXO", 99);
  const int64_t standard = ThirdParty("NORMAL"), exempt = ThirdParty("EXPORT");
  Sql("UPDATE TBLtiers SET TIE_RTV_ID=1 WHERE TIE_ID=%d", {standard});
  Sql("UPDATE TBLtiers SET TIE_RTV_ID=2 WHERE TIE_ID=%d", {exempt});
  const int64_t art = Article("VIS");
  Sql("UPDATE TBLarticle SET ART_TAX_IDTVA=7, ART_TAX_IDTPF=3 WHERE ART_ID=%d", {art});
  auto article = Table("SELECT * FROM TBLarticle WHERE ART_ID=%d", {art});
  struct {
    int64_t Invoiced, HeaderVat;
    bool WithArticle;
    int64_t Parafiscal, Vat;
    bool LineArticle = false;  // no record given, the line names the article
  } cases[] = {
      {standard, 5, true, 3, 5},   // the header's VAT first
      {standard, 0, true, 3, 7},   // then the article's
      {standard, 0, false, 0, 10}, // then the default
      {exempt, 5, true, 0, 99},    // an exempt regime: the exemption tax
      {exempt, 0, false, 0, 99},
      {standard, 0, false, 3, 7, true},  // the line's article read
      {standard, 5, false, 3, 5, true},
      {exempt, 0, false, 0, 99, true},
  };
  for (const auto& c : cases) {
    const int64_t cdt = Order({.Invoiced = c.Invoiced});
    Sql("UPDATE TBLtetcomde SET CDT_TAX_IDTVA=%d WHERE CDT_ID=%d", {c.HeaderVat, cdt});
    auto header = Table("SELECT * FROM TBLtetcomde WHERE CDT_ID=%d", {cdt});
    auto line = Table("SELECT * FROM TBLligcomde WHERE CDL_ID=0", {});
    line->Insert();
    if (c.LineArticle) line->Field("CDL_ART_ID")->SetAsInt64(art);
    GetArticleTaxes(*header, *line, nullptr, c.WithArticle ? article.get() : nullptr);
    EXPECT_EQ(line->Field("CDL_TAX_IDTPF")->GetAsInt64(), c.Parafiscal) << c.Invoiced << " " << c.HeaderVat;
    EXPECT_EQ(line->Field("CDL_TAX_IDTVA")->GetAsInt64(), c.Vat) << c.Invoiced << " " << c.HeaderVat;
  }
  // A third-party record given is read instead of the header's.
  auto tiers = Table("SELECT TIE_ID, TIE_RTV_ID FROM TBLtiers WHERE TIE_ID=%d", {exempt});
  auto header = Table("SELECT * FROM TBLtetcomde WHERE CDT_TIE_IDFAC=%d", {standard});
  auto line = Table("SELECT * FROM TBLligcomde WHERE CDL_ID=0", {});
  line->Insert();
  GetArticleTaxes(*header, *line, tiers.get(), article.get());
  EXPECT_EQ(line->Field("CDL_TAX_IDTVA")->GetAsInt64(), 99);
}

TEST_F(StockPrices, LeadTimesByRuleAndSupplierLink) {
  const int64_t made = Article("ARMOIRE", {.Type = 2}), bought = Article("VIS", {.Type = 1});
  // ENUregdela: F 1 (fixed), P 2 (proportional).
  const int64_t fab = Row("INSERT INTO TBLregfab (RFA_DELFAB, RFA_REGDELA, RFA_QTEDELA) VALUES (10, 2, 4)", {});
  const int64_t rge = Row("INSERT INTO TBLreggest (RGE_DELAPP, RGE_REGDELA, RGE_QTEDELA) VALUES (7, 1, 0)", {});
  Sql("UPDATE TBLarticle SET ART_RFA_ID=%d, ART_RGE_ID=%d WHERE ART_ID IN (%d, %d)", {fab, rge, made, bought});
  const int64_t late = Row("INSERT INTO TBLtiersart (TIA_ART_ID, TIA_TIE_ID, TIA_DELAI) VALUES (%d, 1, 3)", {bought});
  const int64_t none = Row("INSERT INTO TBLtiersart (TIA_ART_ID, TIA_TIE_ID, TIA_DELAI) VALUES (%d, 2, 0)", {bought});
  EXPECT_EQ(GetArticleDelay(made, late, 6), 15);  // 10 days per 4, for 6
  EXPECT_EQ(GetArticleDelay(made, 0, 0), 10);     // proportional needs a quantity
  EXPECT_EQ(GetArticleDelay(bought, late, 6), 3);
  EXPECT_EQ(GetArticleDelay(bought, none, 6), 7);  // a link without delay: the rule
  EXPECT_EQ(GetArticleDelay(0, 0, 1), 0);
}

TEST(StockDates, DueDatesOfPaymentTerms) {
  struct {
    int Days, Months, CutOff;
    TDateTime Base, Fixed, Expected;
  } cases[] = {
      {30, 0, 0, EncodeDate(2026, 3, 15), 0, EncodeDate(2026, 4, 14)},
      {10, 1, 0, EncodeDate(2026, 3, 15), 0, EncodeDate(2026, 4, 10)},
      {31, 1, 0, EncodeDate(2026, 1, 15), 0, EncodeDate(2026, 2, 28)},  // never past the month reached
      {31, 1, 0, EncodeDate(2028, 1, 15), 0, EncodeDate(2028, 2, 29)},
      {0, 2, 0, EncodeDate(2026, 11, 20), 0, EncodeDate(2027, 1, 1)},
      {10, 1, 10, EncodeDate(2026, 3, 20), 0, EncodeDate(2026, 5, 10)},  // past the cut-off: a month later
      {10, 1, 25, EncodeDate(2026, 3, 20), 0, EncodeDate(2026, 4, 10)},
      {0, 0, 10, EncodeDate(2026, 3, 20), 0, EncodeDate(2026, 3, 20)},
      {30, 1, 0, EncodeDate(2026, 3, 15), EncodeDate(2026, 9, 1), EncodeDate(2026, 9, 1)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd", CalcDueDate(c.Days, c.Months, c.CutOff, c.Base, c.Fixed)),
              FormatDateTime("yyyy-mm-dd", c.Expected))
        << c.Days << " days " << c.Months << " months from " << FormatDateTime("yyyy-mm-dd", c.Base);
}

TEST(StockDates, WorkingDaysForwardBackwardAndCounted) {
  const TDateTime friday = EncodeDate(2026, 1, 16), saturday = friday + 1, monday = friday + 3;
  struct {
    int Count;
    TDateTime From, Expected;
  } cases[] = {
      {1, friday + 0.75, monday},  // the time is dropped
      {-1, monday, friday},
      {0, saturday, monday},
      {0, friday, friday},
      {5, monday, monday + 7},
      {-6, monday, friday - 7},
  };
  for (const auto& c : cases) {
    int count = c.Count;
    EXPECT_EQ(AddWorkingDays(count, true, c.From), c.Expected) << c.Count << " from " << c.From;
    EXPECT_EQ(count, c.Count);
  }
  // Counting: the working days among the calendar days crossed.
  int count = 10;
  EXPECT_EQ(AddWorkingDays(count, false, friday), friday + 10);
  EXPECT_EQ(count, 6);
  count = -3;
  EXPECT_EQ(AddWorkingDays(count, false, monday), friday);
  EXPECT_EQ(count, -1);
}

TEST_F(StockPrices, FeasibilityRolledUpFromComponentLines) {
  const int64_t cdt = Order();
  auto line = [&](const char* Movement, int64_t Parent, int64_t Flag) {
    const int64_t id = OrderLine(cdt, {.Movement = Movement});
    Sql("UPDATE TBLligcomde SET CDL_CDL_IDOF=%d, CDL_BSFAIS=%d WHERE CDL_ID=%d", {Parent, Flag, id});
    return id;
  };
  const int64_t complete = line("SOF_TET", 0, 0), partial = line("SOF_TET", 0, 0), missing = line("SOF_TET", 0, 1);
  const int64_t sale = line("VTE_CDE", 0, 0), single = line("SOF_TET", 0, 0), bare = line("SOF_TET", 0, 1);
  for (int64_t f : {1, 1}) line("SOF_RES", complete, f);
  for (int64_t f : {1, 4}) line("SOF_RES", partial, f);
  for (int64_t f : {2, 4}) line("SOF_RES", missing, f);
  line("VTE_BES", sale, 1);
  line("SOF_RES", single, 1);
  line("VTE_BES", complete, 4);  // not a component of an OF header
  UpdateOFFeasibility("/T");
  auto flag = [&](int64_t Id) {
    return Cells("SELECT CDL_BSFAIS FROM TBLligcomde WHERE CDL_ID=%d", {Id}).at(0);
  };
  EXPECT_EQ(flag(complete), "1");  // C
  EXPECT_EQ(flag(partial), "2");   // P
  EXPECT_EQ(flag(missing), "4");   // M
  EXPECT_EQ(flag(sale), "1");
  EXPECT_EQ(flag(bare), "1");      // no component: not in the "/T" rows
  // One line by its id; without components it becomes M.
  Sql("UPDATE TBLligcomde SET CDL_BSFAIS=4 WHERE CDL_CDL_IDOF=%d", {single});
  UpdateOFFeasibility(std::to_string(single));
  UpdateOFFeasibility(std::to_string(bare));
  UpdateOFFeasibility("pas un nombre");
  EXPECT_EQ(flag(single), "4");
  EXPECT_EQ(flag(bare), "4");
}

TEST_F(StockPrices, NewNetPriceOfAMovementLine) {
  const int64_t usd = Currency("USD", 2, 2);
  const int64_t mvl = Row("INSERT INTO TBLligmove (MVL_DESI, MVL_PXNET, MVL_QTPRIX, MVL_MON_ID, MVL_HTDEV, MVL_HTEUR) "
                          "VALUES ('Vis M6', 2, 3, %d, 6, 3)",
                          {usd});
  std::vector<std::string> asked;
  std::string typed;
  bool confirm = true;
  TDialogHooks hooks = DialogHooks();
  hooks.InputQuery = [&](const std::string& Caption, const std::string& Prompt, std::string& Value, bool) {
    asked.push_back(Caption + "|" + Prompt + "|" + Value);
    Value = typed;
    return confirm;
  };
  SetDialogHooks(hooks);
  auto lines = Table("SELECT * FROM TBLligmove WHERE MVL_ID=%d", {mvl});
  auto stored = [&] {
    std::vector<double> v;
    for (const std::string& c : Cells("SELECT MVL_PXNET, MVL_HTDEV, MVL_HTEUR FROM TBLligmove WHERE MVL_ID=%d", {mvl}))
      v.push_back(std::stod(c));
    return v;
  };

  typed = "1,2345";  // the tolerant reading takes a decimal comma
  ChangeMoveLinePrice(nullptr, *lines);
  EXPECT_EQ(asked, (std::vector<std::string>{"Nouveau prix pour ..|Vis M6 :|2"}));
  EXPECT_EQ(lines->State, dsBrowse);
  // 3.7035 rounded to the currency's 2 decimals, then in the base currency.
  const std::vector<double> expected{1.2345, 3.7, ConvMonnaieMt(static_cast<int>(usd), 0, 3.7)};
  EXPECT_EQ(stored(), expected);
  EXPECT_NE(expected[2], 3.7);
  // Cancelled, negative, unchanged.
  confirm = false;
  typed = "9";
  ChangeMoveLinePrice(nullptr, *lines);
  confirm = true;
  typed = "-1";
  EXPECT_THROW(ChangeMoveLinePrice(nullptr, *lines), std::exception);
  EXPECT_EQ(Shown, (std::vector<std::string>{"Nouveau prix incorrect"}));
  typed = "1.2345";
  ChangeMoveLinePrice(nullptr, *lines);
  EXPECT_EQ(stored(), expected);
  EXPECT_TRUE(CanEditMoveLinePrices(nullptr, lines.get(), true));
}

}  // namespace
