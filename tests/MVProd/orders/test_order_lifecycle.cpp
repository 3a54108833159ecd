// The lifecycle of order headers and lines: the defaults of a new line and
// of a header, addresses and origin lines, the characteristic record and
// the footer task, the deletion of a header, the delivery state of headers
// and the closing of lines.
#include <gtest/gtest.h>

#include "../business/BusinessTest.h"
#include "MVProd/orders/UCODcdt.h"
#include "MVProd/shell/MvShellServices.h"
#include "MVProd/shell/MvTaskRunner.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/session/KwBaseForm.h"
#include "TavVcl/session/KwScheduler.h"
#include "platform/gui/Resources.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"

namespace {

using mvtest::TOrderServiceDoubles;

class OrderLines : public mvtest::BusinessTest {};

TEST_F(OrderLines, NewLineTakesItsArticleHeaderAndThirdParty) {
  TOrderServiceDoubles services;
  const int64_t pce = Unit("PCE"), box = Unit("BTE");
  const int64_t rule = Rule("COLIS", 2);
  const int64_t art = Article("VIS", {.Label = "Vis M6",
                                      .Type = 2,
                                      .StockUnit = pce,
                                      .SalesUnit = box,
                                      .Family = 7,
                                      .Tracking = 4,
                                      .Rule = rule,
                                      .Nature = 9});
  const int64_t eur = Currency("EUR", 1);
  const int64_t client = ThirdParty("DUPONT", {.Stat1 = 11, .Stat2 = 12, .Stat3 = 13});
  const int64_t cdt = Order({.Code = "CC0042", .Customer = client, .Currency = eur});
  services.Nomenclatures[art] = 77;
  services.Vat = 5;

  auto header = Table("SELECT * FROM TBLtetcomde WHERE CDT_ID=%d", {cdt});
  auto line = Table("SELECT * FROM TBLligcomde WHERE CDL_ID=0", {});
  line->Insert();
  line->Field("CDL_ART_ID")->SetAsInt64(art);
  InitOrderLine(*header, *line, ord::KindCV);

  auto v = [&](const char* Column) { return line->Field(Column)->GetAsInt64(); };
  EXPECT_EQ(v("CDL_ETAT"), ord::LineFER);
  EXPECT_EQ(v("CDL_SCM_ID"), Scm("VTE_CDE"));
  EXPECT_EQ(line->Field("CDL_DATNEG")->GetAsDate(), Date());
  EXPECT_TRUE(line->Field("CDL_FACTURABLE")->GetAsBoolean());
  EXPECT_EQ(v("CDL_NOT_ID"), 77);
  EXPECT_EQ(line->Field("CDL_DESI")->GetAsString(), "Vis M6");
  EXPECT_EQ(v("CDL_UNI_IDCO"), pce);
  EXPECT_EQ(v("CDL_UNI_IDPX"), box);
  EXPECT_EQ(v("CDL_FIC_ID"), 7);
  EXPECT_EQ(v("CDL_TRACAB"), 4);
  EXPECT_EQ(v("CDL_COND"), 2);
  EXPECT_EQ(v("CDL_TYPEART"), 2);
  EXPECT_EQ(v("CDL_NDC_ID"), 9);
  EXPECT_EQ(v("CDL_MDM_ID"), 0);  // the article has no multi-dimension record
  EXPECT_EQ(v("CDL_TIE_ID"), client);
  EXPECT_EQ(line->Field("CDL_CODE")->GetAsString(), "CC0042");
  EXPECT_EQ(v("CDL_MON_ID"), eur);
  EXPECT_EQ(std::vector<int64_t>({v("CDL_ST1_ID"), v("CDL_ST2_ID"), v("CDL_ST3_ID")}),
            std::vector<int64_t>({11, 12, 13}));
  EXPECT_EQ(v("CDL_TAX_IDTVA"), 5);
  // The restriction of the article for sales orders; the taxes from the
  // header, without a third-party or article record.
  EXPECT_EQ(services.Restrictions,
            (std::vector<TOrderServiceDoubles::TRestriction>{{Scm("VTE_CDE"), art, "ART"}}));
  EXPECT_EQ(services.TaxCalls, std::vector<std::string>{"CDT_>CDL_"});
}

TEST_F(OrderLines, KindsAndLinesWithoutArticle) {
  TOrderServiceDoubles services;
  services.Vat = 5;
  const int64_t defaultUnit = Unit("U");
  PAR_I.PutItem("U_UNI_ID", defaultUnit);
  PAR_I.PutItem("GP_FICIDVTE", 3);
  const int64_t client = ThirdParty("DUPONT", {.Stat1 = 11});
  struct Case {
    int64_t Kind;
    int64_t State;
    const char* Movement;
    int64_t Stat1, Vat;  // untouched for a costing
  } cases[] = {{ord::KindCV, ord::LineFER, "VTE_CDE", 11, 5},
               {ord::KindCHF, ord::LineFER, "CHF_RES", 0, 0},
               {1 /* DV */, ord::LineDEV, "VTE_ODP", 11, 5}};
  for (const Case& c : cases) {
    const int64_t cdt = Order({.Kind = c.Kind, .Customer = client});
    auto header = Table("SELECT * FROM TBLtetcomde WHERE CDT_ID=%d", {cdt});
    auto line = Table("SELECT * FROM TBLligcomde WHERE CDL_ID=0", {});
    line->Insert();
    line->Field("CDL_TRACAB")->SetAsInt64(4);
    line->Field("CDL_COND")->SetAsInt64(2);
    InitOrderLine(*header, *line, c.Kind);
    auto v = [&](const char* Column) { return line->Field(Column)->GetAsInt64(); };
    EXPECT_EQ(v("CDL_ETAT"), c.State) << c.Kind;
    EXPECT_EQ(v("CDL_SCM_ID"), Scm(c.Movement)) << c.Kind;
    EXPECT_EQ(v("CDL_UNI_IDCO"), defaultUnit);
    EXPECT_EQ(v("CDL_UNI_IDPX"), defaultUnit);
    EXPECT_EQ(v("CDL_FIC_ID"), 3);
    EXPECT_EQ(v("CDL_TRACAB"), 0);
    EXPECT_EQ(v("CDL_COND"), 0);
    EXPECT_EQ(v("CDL_ST1_ID"), c.Stat1) << c.Kind;
    EXPECT_EQ(v("CDL_TAX_IDTVA"), c.Vat) << c.Kind;
  }
  // No article: no restriction asked.
  EXPECT_TRUE(services.Restrictions.empty());
}

TEST_F(OrderLines, WithoutTheStockServicesALineHasNoNomenclatureNorTax) {
  TMvServiceDouble<bool(int64_t, int64_t, const std::string&)> noRestriction(OrderServices().CheckRestriction,
                                                                             nullptr);
  TMvServiceDouble<int64_t(int64_t)> noNomenclature(OrderServices().GetCurrentNomenclature, nullptr);
  TMvServiceDouble<void(TKwCustomQuery&, TKwCustomQuery&, TKwCustomQuery*, TKwCustomQuery*)> noTaxes(
      OrderServices().GetArticleTaxes, nullptr);
  const int64_t art = Article("VIS");
  const int64_t cdt = Order({.Customer = ThirdParty("DUPONT")});
  auto header = Table("SELECT * FROM TBLtetcomde WHERE CDT_ID=%d", {cdt});
  auto line = Table("SELECT * FROM TBLligcomde WHERE CDL_ID=0", {});
  line->Insert();
  line->Field("CDL_ART_ID")->SetAsInt64(art);
  line->Field("CDL_TAX_IDTVA")->SetAsInt64(6);
  InitOrderLine(*header, *line, ord::KindCV);
  EXPECT_EQ(line->Field("CDL_NOT_ID")->GetAsInt64(), 0);
  EXPECT_EQ(line->Field("CDL_TAX_IDTVA")->GetAsInt64(), 6);
  EXPECT_EQ(line->Field("CDL_DESI")->GetAsString(), "VIS");
}

TEST_F(OrderLines, ArticleDefaultsAlone) {
  const int64_t pce = Unit("PCE");
  const int64_t art = Article("ECROU", {.Type = 64, .StockUnit = pce, .SalesUnit = pce, .Nature = 9});
  auto line = Table("SELECT * FROM TBLligcomde WHERE CDL_ID=0", {});
  line->Insert();
  line->Field("CDL_ART_ID")->SetAsInt64(art);
  SetLineArticleDefaults(*line);
  EXPECT_EQ(line->Field("CDL_DESI")->GetAsString(), "ECROU");
  EXPECT_EQ(line->Field("CDL_UNI_IDPX")->GetAsInt64(), pce);
  EXPECT_EQ(line->Field("CDL_TYPEART")->GetAsInt64(), 64);
  EXPECT_EQ(line->Field("CDL_MDM_ID")->GetAsInt64(), 0);  // the article has none
  EXPECT_EQ(line->Field("CDL_NDC_ID")->GetAsInt64(), 0);  // not a default of this routine
}

class OrderHeaders : public mvtest::BusinessTest {};

TEST_F(OrderHeaders, HeaderFromItsThirdPartyKeepsAnInvoicedOne) {
  TOrderServiceDoubles services;
  const int64_t carrier = ThirdParty("TRANS", {.Type = 8}), forwarder = ThirdParty("TRANSIT", {.Type = 16});
  const int64_t client = ThirdParty("DUPONT", {.Currency = 3, .Vat = 4, .Collaborator = 5, .Mode = 6});
  const int64_t main = Address(client, {.Carrier = carrier, .Forwarder = forwarder});
  const int64_t payer = ThirdParty("PAYEUR");
  for (const int64_t invoiced : {int64_t{0}, payer}) {
    services.Restrictions.clear();
    auto header = Table("SELECT * FROM TBLtetcomde WHERE CDT_ID=%d",
                        {Order({.Customer = client, .Invoiced = invoiced})});
    InitOrderHeaderFromThirdParty(*header);
    auto v = [&](const char* Column) { return header->Field(Column)->GetAsInt64(); };
    EXPECT_EQ(std::vector<int64_t>({v("CDT_MON_ID"), v("CDT_TAX_IDTVA"), v("CDT_COL_ID"), v("CDT_MOJ_ID")}),
              std::vector<int64_t>({3, 4, 5, 6}));
    EXPECT_EQ(v("CDT_ADR_IDCL"), main);
    EXPECT_EQ(v("CDT_ADR_IDLV"), main);
    EXPECT_EQ(v("CDT_TIE_IDTRA"), carrier);
    EXPECT_EQ(v("CDT_TIE_IDTRI"), forwarder);
    EXPECT_EQ(v("CDT_TIE_IDFAC"), invoiced ? payer : client);
    // The ordering third party's restriction, and again when it becomes the invoiced one.
    const TOrderServiceDoubles::TRestriction r{Scm("VTE_CDE"), client, "TIE"};
    const std::vector<TOrderServiceDoubles::TRestriction> once{r}, twice{r, r};
    EXPECT_EQ(services.Restrictions, invoiced ? once : twice);
  }
}

TEST_F(OrderHeaders, DuplicatedAddressIsANewRowWithoutPartnerId) {
  const int64_t client = ThirdParty("DUPONT");
  const int64_t adr = Address(client, {.City = "NANTES", .PartnerId = 4242});
  const int64_t copy = DuplicateAddress(adr);
  EXPECT_NE(copy, 0);
  EXPECT_NE(copy, adr);
  EXPECT_EQ(Cells("SELECT ADR_VILLE, ADR_TIE_ID, ADR_MID FROM TBLadresse WHERE ADR_ID=%d", {copy}),
            (std::vector<std::string>{"NANTES", std::to_string(client), "0"}));
  EXPECT_EQ(Cells("SELECT ADR_MID FROM TBLadresse WHERE ADR_ID=%d", {adr}), std::vector<std::string>{"4242"});
  EXPECT_EQ(DuplicateAddress(999), 0);
}

TEST_F(OrderLines, OriginLineByCodeAndArticle) {
  const int64_t vis = Article("VIS"), ecrou = Article("ECROU");
  const int64_t origin = Order({.Code = "DV0001", .Kind = 1});
  OrderLine(origin, {.Article = ecrou, .PartnerId = 501, .ThirdParty = 21});
  OrderLine(origin, {.Article = vis, .PartnerId = 502, .ThirdParty = 22});
  const int64_t cdt = Order({.Code = "CC0001"});
  struct Case {
    const char* Origin;
    int64_t Article;
    int64_t Mid, Tie;  // 0, 0: not linked
  } cases[] = {
      {"DV0001", vis, 502, 22},     // the line of the same article
      {"DV0001", 999, 501, 21},     // found only under another article: the document's first line
      {"", vis, 0, 0},              // no origin code
      {"DV9999", vis, 0, 0},        // no such document
      {"X' OR '1'='1", vis, 0, 0},  // a code is a value, never SQL
  };
  for (const Case& c : cases) {
    const int64_t cdl = OrderLine(cdt, {.Article = c.Article, .Origin = c.Origin});
    auto line = Table("SELECT * FROM TBLligcomde WHERE CDL_ID=%d", {cdl});
    LinkOriginLine(line.get());
    EXPECT_EQ(line->Field("CDL_MIDORI")->GetAsInt64(), c.Mid) << c.Origin;
    EXPECT_EQ(line->Field("CDL_CDL_MID")->GetAsInt64(), c.Mid) << c.Origin;
    EXPECT_EQ(line->Field("CDL_TIE_ID")->GetAsInt64(), c.Tie) << c.Origin;
  }
  // No table, or a table past its end.
  LinkOriginLine(nullptr);
  auto none = Table("SELECT * FROM TBLligcomde WHERE CDL_ID=0", {});
  LinkOriginLine(none.get());
  EXPECT_EQ(none->State, dsBrowse);
}

// Stands in for the characteristics screen: closed at once, as by OK.
class TCaractDimStub : public TKwBaseForm {
  TAV_PERSISTENT(TCaractDimStub)
public:
  explicit TCaractDimStub(TComponent* AOwner) : TKwBaseForm(AOwner) {}
  void DoShow() override {
    TKwBaseForm::DoShow();
    if (Modal()) SetModalResult(mrOk);
  }
};
TAV_DEFINE_COMPONENT(TCaractDimStub, TKwBaseForm, m) {}

const char kCaractDimStub[] = R"(object FRMcaractdimstub: TCaractDimStub
  Caption = 'Caractéristiques'
end
)";

class OrderCaractDim : public mvtest::BusinessTest {
 protected:
  void SetUp() override {
    BusinessTest::SetUp();
    static bool registered = false;
    if (!registered) {
      registered = true;
      RegisterResource("TCaractDimStub", kCaractDimStub, sizeof kCaractDimStub - 1);
      KwFrmManager->RegisterItem(TCaractDimStub::StaticClass());
    }
    auto& classes = KwFrmManager->FormClasses;
    classes.emplace(classes.begin(), "TFRMcaractdim", &TCaractDimStub::StaticClass());
    PAR_S.PutItem("USER_ID", "U0001");
    PAR_S.PutItem("USER_TASK", "");
    PAR_I.PutItem("SchedulerInterval", 0);
    PAR_I.PutItem("GP_SITID", 3);
    SchedulerClock = [] { return EncodeDateTime(2026, 12, 18, 8, 5, 0, 0); };
    SetSchedulerProc([](const std::string&, const std::string&) {}, {"CALCUL PIED"});
  }
  void TearDown() override {
    auto& classes = KwFrmManager->FormClasses;
    for (auto it = classes.begin(); it != classes.end();)
      it = it->second == &TCaractDimStub::StaticClass() ? classes.erase(it) : it + 1;
    SetSchedulerProc(nullptr);
    SchedulerClock = nullptr;
    BusinessTest::TearDown();
  }
};

TEST_F(OrderCaractDim, OrderHeaderGetsItsRecordAndQueuesTheFooterTask) {
  const int64_t cdt = Order({.Code = "CC0007", .Kind = 128});
  auto header = Table("SELECT * FROM TBLtetcomde WHERE CDT_ID=%d", {cdt});
  EditOrderCaractDim("CDT", *header);
  // A blank record, stored in the posted header.
  const std::string cdm = Cells("SELECT CDT_CDM_ID FROM TBLtetcomde WHERE CDT_ID=%d", {cdt})[0];
  EXPECT_NE(cdm, "0");
  EXPECT_EQ(Cells("SELECT COUNT(*) FROM TBLcaractdim WHERE CDM_ID=%s", {TSqlText::Trusted(cdm)})[0], "1");
  EXPECT_EQ(header->State, dsBrowse);
  // Twenty seconds ahead, for the current user, deleted once run.
  EXPECT_EQ(
      Sel("SELECT TSK_ACTION, TSK_PARAM, TSK_DATDEB, TSK_USERID, TSK_AUTODELETE, TSK_SUSPENDED FROM TBLtask"),
      (tavtest::Rows{{"CALCUL PIED", "CdtID=" + std::to_string(cdt) + ";SitID=3;TypeCde=128",
                      "20261218080520", "U0001", "X", ""}}));
  // The task runner reads back what was queued, with the orders' handler.
  EXPECT_TRUE(TaskHandler("CALCUL PIED"));
  const TMvOrderFooterArgs args = OrderFooterArgs(TMvTaskItems(Cells("SELECT TSK_PARAM FROM TBLtask", {})[0], ";"));
  EXPECT_EQ(args.CdtID, cdt);
  EXPECT_EQ(args.SitID, 3);
  EXPECT_EQ(args.TypeCde, 128);

  // A header that has its record keeps it; the task is queued again.
  EditOrderCaractDim("CDT", *header);
  EXPECT_EQ(Cells("SELECT CDT_CDM_ID FROM TBLtetcomde WHERE CDT_ID=%d", {cdt})[0], cdm);
  EXPECT_EQ(Cells("SELECT COUNT(*) FROM TBLcaractdim", {})[0], "1");
  EXPECT_EQ(Cells("SELECT COUNT(*) FROM TBLtask", {})[0], "2");
}

// A client without a scheduler (no SCHEDULER parameter, not the task user)
// queues the row through the database; the runner's scheduler runs it.
TEST_F(OrderCaractDim, WithoutASchedulerTheFooterTaskIsQueuedAndTheRunnerRunsIt) {
  SetSchedulerProc(nullptr);
  ASSERT_EQ(Scheduler, nullptr);
  const int64_t cdt = Order({.Code = "CC0008", .Kind = 128});
  auto header = Table("SELECT * FROM TBLtetcomde WHERE CDT_ID=%d", {cdt});
  EditOrderCaractDim("CDT", *header);
  EXPECT_EQ(Sel("SELECT TSK_ACTION, TSK_PARAM, TSK_DATDEB, TSK_USERID, TSK_AUTODELETE, TSK_SUSPENDED FROM TBLtask"),
            (tavtest::Rows{{"CALCUL PIED", "CdtID=" + std::to_string(cdt) + ";SitID=3;TypeCde=128",
                            "20261218080520", "U0001", "X", ""}}));

  std::vector<std::string> ran;
  TMvTaskHandlerDouble footer("CALCUL PIED", [&](const TMvTaskCall& Call) {
    const TMvOrderFooterArgs a = OrderFooterArgs(Call.Items);
    ran.push_back(Format("%d/%d/%d", {a.CdtID, a.SitID, a.TypeCde}));
  });
  SchedulerClock = [] { return EncodeDateTime(2026, 12, 18, 8, 6, 0, 0); };
  SetSchedulerProc(RunTask, TaskCodes());
  ASSERT_NE(Scheduler, nullptr);
  ASSERT_NE(Scheduler->FNextID, 0) << "the queued row is due";
  Scheduler->DoOnTimer(nullptr);
  EXPECT_EQ(ran, std::vector<std::string>{std::to_string(cdt) + "/3/128"});
  EXPECT_EQ(Cells("SELECT COUNT(*) FROM TBLtask", {})[0], "0") << "run once, then deleted";
}

TEST_F(OrderCaractDim, OtherHeadersQueueNothing) {
  Sql("INSERT INTO TBLtetmove (MVT_CODE, MVT_SOC_ID, MVT_SIT_ID) VALUES (%s, 1, 1)", {"MV1"});
  auto movement = Table("SELECT * FROM TBLtetmove", {});
  EditOrderCaractDim("MVT", *movement);
  EXPECT_NE(Cells("SELECT MVT_CDM_ID FROM TBLtetmove", {})[0], "0");
  EXPECT_EQ(Cells("SELECT COUNT(*) FROM TBLtask", {})[0], "0");
  // The handler of the task does nothing.
  CalcOrderFooterTask(1, 3, 128);
}

TEST_F(OrderHeaders, DeletionRefusedOnceALineWentPastItsStart) {
  struct Case {
    const char* Name;
    mvtest::TLine Line;
  } cases[] = {
      {"delivered", {.Ordered = 10, .Delivered = 2}},
      {"returned", {.Ordered = 10, .Returned = 1}},
      {"partly delivered", {.State = 2048, .Ordered = 10}},
      {"closed without delivery", {.State = 8, .Ordered = 10, .Closed = 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Warnings.clear();
    Questions.clear();
    const int64_t cdt = Order({.CaractDim = CaractDim()});
    OrderLine(cdt, {.Ordered = 10});
    OrderLine(cdt, c.Line);
    auto header = Table("SELECT * FROM TBLtetcomde WHERE CDT_ID=%d", {cdt});
    auto lines = Table("SELECT * FROM TBLligcomde WHERE CDL_CDT_ID=%d", {cdt});
    AnswerYes();
    EXPECT_THROW(DeleteOrderHeader(*header, *lines), EAbort);
    EXPECT_EQ(Warnings, std::vector<std::string>{"Suppression interdite"});
    EXPECT_TRUE(Questions.empty());
    EXPECT_EQ(Cells("SELECT COUNT(*) FROM TBLligcomde WHERE CDL_CDT_ID=%d", {cdt})[0], "2");
    EXPECT_EQ(Cells("SELECT COUNT(*) FROM TBLcaractdim LEFT JOIN TBLtetcomde ON CDT_CDM_ID=CDM_ID WHERE CDT_ID=%d",
                    {cdt})[0],
              "1");
  }
}

TEST_F(OrderHeaders, DeletionAsksWithTheNumberOfLines) {
  struct Case {
    int Lines;
    const char* End;
  } cases[] = {{0, "commande ?"}, {1, "commande\net de sa ligne ?"}, {3, "commande\net de ses 3 lignes ?"}};
  for (const Case& c : cases) {
    Questions.clear();
    const int64_t cdt = Order({.CaractDim = CaractDim()});
    for (int i = 0; i < c.Lines; ++i) OrderLine(cdt, {.Ordered = 1});
    auto header = Table("SELECT * FROM TBLtetcomde WHERE CDT_ID=%d", {cdt});
    auto lines = Table("SELECT * FROM TBLligcomde WHERE CDL_CDT_ID=%d", {cdt});
    AnswerNo();
    EXPECT_THROW(DeleteOrderHeader(*header, *lines), EAbort);
    ASSERT_EQ(Questions.size(), 1u);
    EXPECT_EQ(Questions[0], std::string("Confirmez-vous la suppression de cet entête de ") + c.End);
    EXPECT_EQ(Cells("SELECT COUNT(*) FROM TBLligcomde WHERE CDL_CDT_ID=%d", {cdt})[0],
              std::to_string(c.Lines));
  }
  EXPECT_TRUE(Warnings.empty());
}

TEST_F(OrderHeaders, ConfirmedDeletionRemovesTheLinesAndTheRecord) {
  const int64_t cdm = CaractDim(12.5), other = CaractDim();
  const int64_t cdt = Order({.CaractDim = cdm});
  const int64_t kept = Order({.Code = "CC0002", .CaractDim = other});
  for (int i = 0; i < 3; ++i) OrderLine(cdt, {.Ordered = 1});
  OrderLine(kept, {.Ordered = 1});
  auto header = Table("SELECT * FROM TBLtetcomde WHERE CDT_ID=%d", {cdt});
  auto lines = Table("SELECT * FROM TBLligcomde WHERE CDL_CDT_ID=%d", {cdt});
  AnswerYes();
  DeleteOrderHeader(*header, *lines);
  header->Delete();  // the caller's own delete
  EXPECT_EQ(Sel("SELECT CDL_CDT_ID FROM TBLligcomde"), (tavtest::Rows{{std::to_string(kept)}}));
  EXPECT_EQ(Sel("SELECT CDM_ID FROM TBLcaractdim"), (tavtest::Rows{{std::to_string(other)}}));
  EXPECT_EQ(Sel("SELECT CDT_ID FROM TBLtetcomde"), (tavtest::Rows{{std::to_string(kept)}}));
}

class HeaderStates : public mvtest::BusinessTest {
 protected:
  std::string State(int64_t CdtId) {
    return Cells("SELECT CDT_ETATCDE FROM TBLtetcomde WHERE CDT_ID=%d", {CdtId})[0];
  }
};

TEST_F(HeaderStates, OneCallOverSeveralHeaders) {
  const std::string code = "STE_CDE";
  const int64_t closed = Order({.Code = "E1", .State = 2});
  OrderLine(closed, {.Movement = code, .State = ord::LineSOL, .Ordered = 5, .Delivered = 5});
  OrderLine(closed, {.Movement = code, .State = ord::LineSOL, .Ordered = 3});
  // A line of another code and a service do not count.
  OrderLine(closed, {.Movement = "VTE_CDE", .State = ord::LineFER, .Ordered = 3});
  OrderLine(closed, {.Movement = code, .State = ord::LineFER, .Ordered = 3, .ArticleType = ord::ArticlePRE});
  const int64_t running = Order({.Code = "E2"});
  OrderLine(running, {.Movement = code, .State = ord::LineSOL, .Ordered = 5});
  OrderLine(running, {.Movement = code, .State = ord::LineFER, .Ordered = 5, .Delivered = 2});
  const int64_t services = Order({.Code = "E3", .State = 4});
  OrderLine(services, {.Movement = code, .State = ord::LineSOL, .ArticleType = ord::ArticlePRE});
  // States summing to eight times the count (16 + 4 + 4), none closed.
  const int64_t mixed = Order({.Code = "E4", .State = 4});
  for (int64_t s : {16, 4, 4}) OrderLine(mixed, {.Movement = code, .State = s, .Ordered = 1});
  const int64_t empty = Order({.Code = "E5", .State = 4});
  const int64_t untouched = Order({.Code = "E6", .State = 2});

  // Another movement code changes nothing.
  const std::string list = std::to_string(closed) + ",0,," + std::to_string(running) + "," +
                           std::to_string(services) + "," + std::to_string(mixed) + "," +
                           std::to_string(empty);
  UpdateOrderHeaderState(list, Scm("VTE_CDE"));
  EXPECT_EQ(State(closed), "2");

  UpdateOrderHeaderState(list, Scm(code));
  EXPECT_EQ(State(closed), "4");    // Soldée
  EXPECT_EQ(State(running), "2");   // En cours
  EXPECT_EQ(State(services), "1");  // Non livrée: no counted line
  EXPECT_EQ(State(mixed), "1");
  EXPECT_EQ(State(empty), "1");
  EXPECT_EQ(State(untouched), "2");  // not listed
}

TEST_F(HeaderStates, TransferCodesCountEveryMovementCode) {
  const int64_t cdt = Order({.Code = "T1"});
  OrderLine(cdt, {.Movement = "STA_TSTK", .State = ord::LineSOL, .Ordered = 1, .Delivered = 1});
  OrderLine(cdt, {.Movement = "VTE_CDE", .State = ord::LineSOL, .Ordered = 1});
  UpdateOrderHeaderState(std::to_string(cdt), Scm("STA_TTIE"));
  EXPECT_EQ(State(cdt), "4");
  // The shell names the code by its text.
  Sql("UPDATE TBLligcomde SET CDL_ETAT=%d WHERE CDL_SCM_ID=%d", {ord::LineFER, Scm("VTE_CDE")});
  ShellServices().UpdateOrderHeaderState(std::to_string(cdt), "STA_TSTK");
  EXPECT_EQ(State(cdt), "2");
}

TEST_F(HeaderStates, AnItemThatIsNoIdentifierWritesNothing) {
  const int64_t cdt = Order({.Code = "E1", .State = 4});
  EXPECT_THROW(UpdateOrderHeaderState(std::to_string(cdt) + ",abc", Scm("STE_CDE")), EConvertError);
  EXPECT_EQ(State(cdt), "4");
}

class LineClosing : public mvtest::BusinessTest {
 protected:
  std::vector<std::string> Line(int64_t CdlId) {
    return Cells("SELECT CDL_ETAT, CDL_QTSOL FROM TBLligcomde WHERE CDL_ID=%d", {CdlId});
  }
};

TEST_F(LineClosing, CloseThenReopen) {
  const int64_t cdt = Order();
  const int64_t cdl = OrderLine(cdt, {.Ordered = 10, .Delivered = 4, .Returned = 1});
  AnswerNo();
  ToggleOrderLineSolde(cdl, false);
  EXPECT_EQ(Line(cdl), (std::vector<std::string>{"2", "0"}));
  AnswerYes();
  ToggleOrderLineSolde(cdl, false);
  EXPECT_EQ(Line(cdl), (std::vector<std::string>{"8", "7"}));
  AnswerYes();
  ToggleOrderLineSolde(cdl, false);
  EXPECT_EQ(Line(cdl), (std::vector<std::string>{"2048", "0"}));  // PAR: something was delivered
  EXPECT_EQ(Questions, (std::vector<std::string>{"solde de la ligne ?", "solde de la ligne ?",
                                                 "l'annulation du solde de cette ligne ?"}));
}

TEST_F(LineClosing, SilentAndOtherStates) {
  const int64_t cdt = Order();
  struct Case {
    int64_t State;
    double Delivered;
    const char* After;
    const char* Closed;
  } cases[] = {
      {ord::LineSOL, 0, "2", "0"},          // reopened FER: nothing delivered
      {ord::LinePAR, 2, "8", "3.5"},        // 5.5 ordered, 2 delivered
      {ord::LineDEV, 0, "1", "0"},          // a quote is left alone
      {ord::LineFER | 512, 0, "8", "5.5"},  // the FER bit is enough
  };
  for (const Case& c : cases) {
    const int64_t cdl = OrderLine(cdt, {.State = c.State, .Ordered = 5.5, .Delivered = c.Delivered});
    ToggleOrderLineSolde(cdl, true);
    EXPECT_EQ(Line(cdl), (std::vector<std::string>{c.After, c.Closed})) << c.State;
  }
  EXPECT_TRUE(Questions.empty());
  ToggleOrderLineSolde(999, false);  // no such line
  EXPECT_TRUE(Questions.empty());
}

TEST_F(LineClosing, HeaderStateFollowsExceptForReservationCodes) {
  for (const char* code : {"STE_CDE", "ACS_RES", "SOF_CSTK"}) {
    const int64_t cdt = Order({.Code = code});
    const int64_t cdl = OrderLine(cdt, {.Movement = code, .Ordered = 3});
    ToggleOrderLineSolde(cdl, true);
    EXPECT_EQ(Cells("SELECT CDT_ETATCDE FROM TBLtetcomde WHERE CDT_ID=%d", {cdt})[0],
              std::string(code) == "STE_CDE" ? "4" : "1")
        << code;
  }
}

}  // namespace
