// The OF tasks of the shop floor on the business fixture: task rows of
// TBLtask handled with the dispatcher's row protocol, their results,
// refusals and suspension, the bookings they check and the lines they
// receive, add, close or launch.
#include <gtest/gtest.h>

#include "ManufacturingTest.h"
#include "MVProd/manufacturing/MvOFShopTasks.h"
#include "MVProd/orders/MvOrderServices.h"
#include "MVProd/shell/MvShellServices.h"
#include "MVProd/stock/MvStockServices.h"
#include "TavVcl/foundation/KwParams.h"
#include "MVProd/shell/MvTaskRunner.h"
#include "TavVcl/session/KwRtItems.h"
#include "platform/rtl/DateUtils.h"

TKwRtEnuItem* ENUcodeacti();
TKwRtEnuItem* ENUtypcde();
TKwRtEnuItem* ENUtyparticle();

namespace {

using namespace mvtest::states;

class OFTasks : public mvtest::ManufacturingTest {
 protected:
  // A task row of Code with TSK_PARAM Param; its id.
  int32_t Task(const std::string& Code, const std::string& Param) {
    Sql("INSERT INTO TBLtask (TSK_USERID, TSK_ACTION, TSK_PARAM, TSK_DATDEB, TSK_SUSPENDED, TSK_RESULT1, TSK_MESSERR) "
        "VALUES ('DIFF', %s, %s, '20000101000000', '', '', '')",
        {Code, Param});
    return static_cast<int32_t>(IntCell("SELECT MAX(TSK_ID) FROM TBLtask", {}));
  }
  // TSK_RESULT1, TSK_MESSERR and TSK_SUSPENDED of the row.
  std::string Row(int32_t Id) {
    return Cell("SELECT CONCAT(TSK_RESULT1, '/', TSK_MESSERR, '/', TSK_SUSPENDED) FROM TBLtask WHERE TSK_ID=%d", {Id});
  }
  std::string Code(int64_t Line) { return Cell("SELECT CDL_CODE FROM TBLligcomde WHERE CDL_ID=%d", {Line}); }
  mvtest::TListRecorder Recorder;
};

// "OFR": refused for an OF in state T; received once, with the coefficient
// of the last booked operation (0 read as 1); nothing received when every
// booking was set aside; the remainder check sets aside the last
// operation's finished bookings beyond what remains, and only the task's OF's.
TEST_F(OFTasks, AReceiptChecksTheBookingsOfItsOFAndReceivesOnce) {
  const int64_t art = Article("PF");
  const int32_t fab = static_cast<int32_t>(Scm("ATE_FAB"));
  auto book = [&](int64_t Of, int64_t Op, int Number, double Coef, double Good, const char* State) {
    Sql("INSERT INTO TBLligof (OFL_ID, OFL_CDL_IDOF, OFL_OPER, OFL_COEF) SELECT %d, %d, %d, %g FROM DUAL WHERE NOT "
        "EXISTS (SELECT 1 FROM TBLligof WHERE OFL_ID=%d)",
        {Op, Of, Number, Coef, Op});
    Sql("INSERT INTO TBLresat (ZAT_CDL_IDOF, ZAT_OFL_ID, ZAT_SCM_ID, ZAT_QPRO, ZAT_QREB, ZAT_ETAT, ZAT_MERR) VALUES "
        "(%d, %d, %d, %g, 0, %s, '')",
        {Of, Op, fab, Good, State});
  };
  auto marks = [&](int64_t Of) {
    return Lines(SqlFormat("SELECT ZAT_OFL_ID, ZAT_ETAT, ZAT_MERR FROM TBLresat WHERE ZAT_CDL_IDOF=%d ORDER BY ZAT_ID",
                           {Of}, deMySql)
                     .Str());
  };
  const int64_t ended = Of(art, {.Ordered = 30, .State = T});
  int32_t id = Task("OFR", "CDL_ID=" + std::to_string(ended) + "|CDL_QTCOM=1");
  TaskReceiveOF(id);
  EXPECT_EQ(Row(id), "ERREUR/|OF soldé ou terminé, reception interdite/X");

  // Booked on two operations: received once, 6 and 1 rejected (coefficient 0 of the last: 1).
  const int64_t of = Of(art, {.Ordered = 30, .State = L});
  OfChild(of, "SOF_LCT", 30);
  book(of, 9010, 10, 2, 4, "F");
  book(of, 9020, 20, 0, 3, "F");
  id = Task("OFR", "CDL_CODE=" + Code(of) + "|CDL_QTCOM=6|CDL_QTREB=1");
  TaskReceiveOF(id);
  EXPECT_EQ(Row(id), "CDL_CODE=" + Code(of) + " - Reception de 6  rebut 1 effectué//X");
  std::vector<std::string> receipts;
  for (const std::string& l : Recorder.Lists)
    if (l.rfind("SOF_REC ", 0) == 0) receipts.push_back(l);
  EXPECT_EQ(receipts, (std::vector<std::string>{"SOF_REC 6/1"}));

  // The remainder check: 2 remain, the last operation booked 5: set aside;
  // another OF's finished bookings stay as they are.
  Param("OFA_RCPOF", "Q");
  Recorder.Lists.clear();
  const int64_t short_ = Of(art, {.Ordered = 30, .State = L});
  OfChild(short_, "SOF_LCT", 30, 28);
  book(short_, 9110, 10, 1, 5, "F");
  const int64_t other = Of(art, {.Ordered = 30, .State = L});
  OfChild(other, "SOF_LCT", 30, 29);
  book(other, 9210, 10, 1, 5, "F");
  id = Task("OFR", "CDL_ID=" + std::to_string(short_) + "|CDL_QTCOM=5");
  TaskReceiveOF(id);
  EXPECT_EQ(marks(short_), (std::vector<std::string>{"9110|A|La quantité est supérieure au reste à réceptionner (2)"}));
  EXPECT_EQ(marks(other), (std::vector<std::string>{"9210|F|"}));
  EXPECT_EQ(Row(id), "CDL_CODE= ID=" + std::to_string(short_) + " - Reception de 5  rebut 0 non effectuée//X");
  EXPECT_TRUE(Recorder.Lists.empty());
}

// "OPOFC" and "TPSOFC": an operation numbered after the last, its
// designation the post's; the refusals in their order; a lower-case type
// is none, a text that is no code stops the task; a time line keeps the
// operation's post without PST_CODE, and is refused for an operation
// number the OF has not.
TEST_F(OFTasks, OperationsAndTimeLinesAreAddedOrRefusedInOrder) {
  Sql("INSERT INTO TBLposte (PST_CODE, PST_DESI) VALUES ('SCIE', 'Scie à ruban'), ('CN01', 'Centre 5 axes')", {});
  const int64_t scie = IntCell("SELECT PST_ID FROM TBLposte WHERE PST_CODE='SCIE'", {});
  const int64_t cn01 = IntCell("SELECT PST_ID FROM TBLposte WHERE PST_CODE='CN01'", {});
  const int64_t of = Of(Article("PF"), {.Ordered = 8});
  const std::string o = "CDL_ID=" + std::to_string(of);
  struct TCase {
    std::string Code, Param, Row;  // "~" in Row: the new row's id
  } cases[] = {
      {"OPOFC", o + "|PST_CODE=SCIE|OFL_TYPE=I", "OFL_ID=~|OFL_OPER=10//X"},
      {"OPOFC", o + "|PST_CODE=SCIE|OFL_TYPE=I|OFL_OPER=10", "ERREUR/|Cette opération existe déjà/X"},
      {"OPOFC", o + "|PST_CODE=SCIE|OFL_TYPE=e", "ERREUR/|Type d'opération inconnu/X"},
      {"OPOFC", o + "|PST_CODE=SCIE|OFL_TYPE=E", "ERREUR/|Opération sous-traitance inconnue/X"},
      {"OPOFC", "CDL_CODE=NULLE-PART|PST_CODE=NULLE-PART|OFL_TYPE=x",
       "ERREUR/|OF inconnu|Poste inconnu|Type d'opération inconnu/X"},
      {"TPSOFC", o + "|OFL_OPER=10|OFS_TYPOP=PRO|OFS_TPINI=1,5", "OFS_ID=~//X"},
      {"TPSOFC", o + "|OFL_OPER=10|OFS_TYPOP=REG|OFS_TPINI=2|PST_CODE=CN01|OFS_NOMBRE=2", "OFS_ID=~//X"},
      {"TPSOFC", o + "|OFL_OPER=10|OFS_TYPOP=PRO|OFS_TPINI=1|PST_CODE=INCONNU", "ERREUR/|Poste inconnu/X"},
      {"TPSOFC", o + "|OFL_OPER=99|OFS_TYPOP=PRO|OFS_TPINI=1", "ERREUR/|Opération inconnue/X"},
      {"TPSOFC", o + "|OFL_OPER=10|OFS_TYPOP=XYZ", "ERREUR/|Type de temps inconnu|Temps obligatoire/X"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Code + " " + c.Param);
    const int32_t id = Task(c.Code, c.Param);
    if (c.Code == "OPOFC")
      TaskAddOFOperation(id);
    else
      TaskAddOFOperationTime(id);
    std::string expected = c.Row;
    const size_t at = expected.find('~');
    if (at != std::string::npos) {
      expected.replace(at, 1,
                       c.Code == "OPOFC" ? Cell("SELECT MAX(OFL_ID) FROM TBLligof", {})
                                         : Cell("SELECT MAX(OFS_ID) FROM TBLligoftps", {}));
    }
    EXPECT_EQ(Row(id), expected);
  }
  EXPECT_EQ(Lines(SqlFormat("SELECT OFL_OPER, OFL_PST_ID=%d, OFL_DESI FROM TBLligof WHERE OFL_CDL_IDOF=%d", {scie, of},
                            deMySql)
                      .Str()),
            (std::vector<std::string>{"10|1|Scie à ruban"}));
  EXPECT_EQ(Lines(SqlFormat("SELECT OFS_PST_ID=%d, OFS_PST_ID=%d, OFS_NOMBRE + 0, OFS_TPINI + 0 FROM TBLligoftps ORDER BY "
                            "OFS_ID",
                            {scie, cn01}, deMySql)
                      .Str()),
            (std::vector<std::string>{"1|0|1|1.5", "0|1|2|2"}));
  // A type that begins as a code but is none stops the task with the enumeration's error.
  const int32_t id = Task("OPOFC", o + "|PST_CODE=SCIE|OFL_TYPE=Ext");
  EXPECT_ANY_THROW(TaskAddOFOperation(id));
  EXPECT_EQ(Row(id), "//X");
}

// "OFC": refused without quantity or article, the article then left as it
// was; accepted, the article becomes manufacturable and the OF has
// priority 10, today's need date, its own header and itself as OF and parent.
TEST_F(OFTasks, AnOFIsCreatedOnlyForAnAcceptedTask) {
  const int64_t art = Article("ACHETE", {.Type = 1});
  auto article = [&] {
    return Cell("SELECT CONCAT(ART_TYPE, '/', ART_CODEACTI) FROM TBLarticle WHERE ART_ID=%d", {art});
  };
  const std::string before = article();
  int32_t id = Task("OFC", "ART_CODE=ACHETE");
  TaskCreateOF(id);
  EXPECT_EQ(Row(id), "ERREUR/|Quantité obligatoire/X");
  id = Task("OFC", "ART_CODE=INCONNU|CDL_QTCOM=3");
  TaskCreateOF(id);
  EXPECT_EQ(Row(id), "ERREUR/|Article inconnu/X");
  EXPECT_EQ(article(), before);
  EXPECT_EQ(IntCell("SELECT COUNT(*) FROM TBLligcomde WHERE CDL_SCM_ID=%d", {Scm("SOF_TET")}), 0);

  id = Task("OFC", "ART_CODE=ACHETE|CDL_QTCOM=5|CDL_MEMO=ignoré sans ligne de vente");
  TaskCreateOF(id);
  const int64_t of = IntCell("SELECT MAX(CDL_ID) FROM TBLligcomde WHERE CDL_SCM_ID=%d", {Scm("SOF_TET")});
  ASSERT_NE(of, 0);
  EXPECT_EQ(Row(id), "CDL_ID=" + std::to_string(of) + "|CDL_CODE=" + Code(of) + "//X");
  EXPECT_EQ(article(), "2/" + std::to_string(ENUcodeacti()->GetIntVal("E")));
  EXPECT_EQ(Cell("SELECT CONCAT(CDL_QTCOM + 0, '/', CDL_PRIO, '/', CDL_DATNEG, '/', CDL_CDL_IDOF=CDL_ID, '/', "
                 "CDL_CDL_IDPAR=CDL_ID) FROM TBLligcomde WHERE CDL_ID=%d",
                 {of}),
            "5/10/" + FormatDateTime("yyyymmdd", Date()) + "/1/1");
  EXPECT_EQ(Cell("SELECT CONCAT(CDT_CODE, '/', CDT_TYPCDE) FROM TBLtetcomde WHERE CDT_ID=(SELECT CDL_CDT_ID FROM "
                 "TBLligcomde WHERE CDL_ID=%d)",
                 {of}),
            Code(of) + "/" + std::to_string(ENUtypcde()->GetIntVal("OF")));
  // A priority given is kept.
  id = Task("OFC", "ART_ID=" + std::to_string(art) + "|CDL_QTCOM=1|CDL_PRIO=3");
  TaskCreateOF(id);
  EXPECT_EQ(IntCell("SELECT CDL_PRIO FROM TBLligcomde WHERE CDL_ID=(SELECT MAX(CDL_ID) FROM TBLligcomde WHERE "
                    "CDL_SCM_ID=%d)",
                    {Scm("SOF_TET")}),
            3);
}

// "OFC" with an affair: the affair article found by the partner's id; one
// not there yet is imported first, then looked up again.
TEST_F(OFTasks, AnOFsAffairIsImportedWhenUnknown) {
  const int64_t art = Article("FABRIQUE", {.Type = 2});
  const int64_t affairType = ENUtyparticle()->GetIntVal("AFF");
  const int64_t known = Article("AFF1", {.Type = affairType});
  Sql("UPDATE TBLarticle SET ART_MARTID=41 WHERE ART_ID=%d", {known});
  std::vector<std::string> imports;
  auto saved = OrderServices().MvImportAffairs.Fill([&](const std::string& Purge) {
    imports.push_back(Purge);
    Sql("INSERT INTO TBLarticle (ART_CODE, ART_TYPE, ART_MARTID) VALUES ('AFF2', %d, 42)", {affairType});
    return std::string();
  });
  auto affairOf = [&](const char* Affair) {
    TaskCreateOF(Task("OFC", "ART_ID=" + std::to_string(art) + "|CDL_QTCOM=1|AFFID=" + Affair));
    return IntCell("SELECT CDL_ART_IDAFF FROM TBLligcomde WHERE CDL_ID=(SELECT MAX(CDL_ID) FROM TBLligcomde WHERE "
                   "CDL_SCM_ID=%d)",
                   {Scm("SOF_TET")});
  };
  EXPECT_EQ(affairOf("41"), known);
  EXPECT_TRUE(imports.empty());
  const int64_t imported = affairOf("42");
  EXPECT_EQ(imported, IntCell("SELECT ART_ID FROM TBLarticle WHERE ART_CODE='AFF2'", {}));
  EXPECT_EQ(imports, (std::vector<std::string>{" "}));

  // With the partner's switch on, its data is imported after the OF line.
  std::vector<std::string> calls;
  auto articles = ShellServices().MvImportArticles.Fill(
      [&](const std::string& P, const std::string& S) { calls.push_back("articles " + P + "/" + S); });
  auto parties = ShellServices().MvImportThirdParties.Fill(
      [&](const std::string& P, const std::string& M) { calls.push_back("tiers " + P + "/" + M); });
  auto sales = OrderServices().MvImportSales.Fill([&](const std::string& A) {
    calls.push_back("ventes " + A);
    return std::string();
  });
  auto stocks = StockServices().MvImportStocks.Fill([&](const std::string& A) {
    calls.push_back("stocks " + A);
    return std::string();
  });
  OrderServices().MvImportAffairs.Fill([&](const std::string& P) {
    calls.push_back("affaires " + P);
    return std::string();
  });
  PAR_B.PutItem("VELMORA", true);
  affairOf("41");
  PAR_B.PutItem("VELMORA", false);
  EXPECT_EQ(calls, (std::vector<std::string>{"articles /D", "tiers A/D", "affaires A", "ventes T", "stocks T"}));

  // The short customer code: with the switch and the link on, the partner's
  // code of the customer of the sales order the OF comes from; a code
  // holding quotes goes in as it stands; without the link, none.
  Sql("CREATE TABLE TIERS_CP (TIRID INT NOT NULL PRIMARY KEY, CODECOURT VARCHAR(5) NULL)", {});
  Sql("CREATE TABLE PIECEVENTES (PCVID INT NOT NULL PRIMARY KEY, PCVNUM VARCHAR(30) NOT NULL)", {});
  Sql("INSERT INTO TIERS_CP (TIRID, CODECOURT) VALUES (77, 'D''UP'), (78, 'AUTRE')", {});
  Sql("INSERT INTO PIECEVENTES (PCVID, PCVNUM) VALUES (5, 'CV0042'), (6, 'CV0043')", {});
  const int64_t customer = mvtest::BusinessTest::Row("INSERT INTO TBLtiers (TIE_CODE, TIE_MTIRID) VALUES (%s, 77)", {"CLI77"});
  const int64_t sale = Order({.Code = "CV0042"});
  OrderLine(sale, {.Article = art, .Ordered = 1, .Code = "CV0042", .ThirdParty = customer});
  auto shortCode = [&](const char* Doc) {
    TaskCreateOF(Task("OFC", "ART_ID=" + std::to_string(art) + "|CDL_QTCOM=1|PCVID=" + Doc));
    return Cell("SELECT CONCAT(CDL_CODEORI, '/', CDL_CODECOURT) FROM TBLligcomde WHERE CDL_ID=(SELECT MAX(CDL_ID) "
                "FROM TBLligcomde WHERE CDL_SCM_ID=%d)",
                {Scm("SOF_TET")});
  };
  const bool link = MvLinkActive;
  MvLinkActive = true;
  PAR_B.PutItem("VELMORA", true);
  EXPECT_EQ(shortCode("5"), "CV0042/D'UP");
  EXPECT_EQ(shortCode("6"), "CV0043/");  // no such sales line
  MvLinkActive = false;
  EXPECT_EQ(shortCode("5"), "CV0042/");
  MvLinkActive = true;
  PAR_B.PutItem("VELMORA", false);
  EXPECT_EQ(shortCode("5"), "CV0042/");
  MvLinkActive = link;
  Sql("DROP TABLE TIERS_CP", {});
  Sql("DROP TABLE PIECEVENTES", {});
  ShellServices().MvImportArticles.Fill(std::move(articles));
  ShellServices().MvImportThirdParties.Fill(std::move(parties));
  OrderServices().MvImportSales.Fill(std::move(sales));
  StockServices().MvImportStocks.Fill(std::move(stocks));
  OrderServices().MvImportAffairs.Fill(std::move(saved));
}

TEST_F(OFTasks, ARequirementIsAddedByArticleCodeOrIdAndRefusedWithoutArticleOrOF) {
  const int64_t comp = Article("BOBINE");
  const int64_t of = Of(Article("PF", {.Type = 2}));
  const std::string code = Code(of);
  struct TCase {
    std::string Param, Row;
  } cases[] = {
      {"CDL_CODE=" + code + "|ART_CODE=BOBINE|CDL_QTCOM=2,5",
       "CDL_CODE=" + code + " - Besoin de 2.5  BOBINE inséré//X"},
      // By ART_ID the result names no article code.
      {"CDL_ID=" + std::to_string(of) + "|ART_ID=" + std::to_string(comp) + "|CDL_QTCOM=1",
       "CDL_CODE= - Besoin de 1   inséré//X"},
      {"CDL_CODE=" + code + "|ART_CODE=INCONNU", "ERREUR/|Article inconnu/X"},
      {"CDL_CODE=NULLE-PART|ART_CODE=BOBINE", "ERREUR/|OF inconnu/X"},
      {"CDL_CODE=NULLE-PART\"' OR 1=1 --|ART_CODE=INCONNU", "ERREUR/|Article inconnu|OF inconnu/X"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Param);
    const int32_t id = Task("OFIB", c.Param);
    TaskAddRequirement(id);
    EXPECT_EQ(Row(id), c.Row);
  }
  EXPECT_EQ(Lines(SqlFormat("SELECT CDL_QTCOM + 0, CDL_CDL_IDOF=%d FROM TBLligcomde WHERE CDL_SCM_ID=%d AND "
                            "CDL_ART_ID=%d ORDER BY CDL_ID",
                            {of, Scm("SOF_RES"), comp}, deMySql)
                      .Str()),
            (std::vector<std::string>{"2.5|1", "1|1"}));
}

TEST_F(OFTasks, ARequirementIsClosedAndAMissingOneIsRefused) {
  const int64_t comp = Article("BOBINE");
  Article("AUTRE");  // an article of which the OF has no requirement
  const int64_t of = Of(Article("PF"));
  const int64_t line = OfChild(of, "SOF_RES", 10, 10, 0, comp);
  const std::string code = Code(of);
  struct TCase {
    std::string Param, Row;
  } cases[] = {
      {"CDL_CODE=" + code + "|ART_CODE=AUTRE", "ERREUR/|Besoin inconnu/X"},
      {"CDL_CODE=NULLE-PART|ART_CODE=BOBINE", "ERREUR/|OF inconnu/X"},
      {"CDL_ID=" + std::to_string(of) + "|ART_CODE=BOBINE", "CDL_CODE=" + Code(line) + " - Besoin BOBINE soldé//X"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Param);
    const int32_t id = Task("OFSB", c.Param);
    TaskCloseRequirement(id);
    EXPECT_EQ(Row(id), c.Row);
  }
  EXPECT_EQ(IntCell("SELECT CDL_ETAT FROM TBLligcomde WHERE CDL_ID=%d", {line}), SOL);
}

TEST_F(OFTasks, AnOFIsLaunchedAndTheLaunchsRefusalIsTheRowsError) {
  Param("OFA_LCTOF", "N");
  const int64_t art = Article("PF");
  const int64_t of = Of(art, {.Ordered = 100});
  OfChild(of, "SOF_LCT", 30);
  const int64_t bought = Of(art, {.Ordered = 10, .Supply = 1024});
  struct TCase {
    std::string Param, Row;
  } cases[] = {
      {"CDL_ID=" + std::to_string(of) + "|CDL_QTCOM=80",
       "ERREUR/La quantité est supérieure au reste à lancer (70)|/X"},
      {"CDL_CODE=" + Code(of) + "|CDL_QTCOM=20", "Lancement OF réussi avec succès//X"},
      // A CPR OF is not launched this way.
      {"CDL_ID=" + std::to_string(bought) + "|CDL_QTCOM=1", "ERREUR/OF inconnu|/X"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Param);
    const int32_t id = Task("OFLANCE", c.Param);
    TaskLaunchOF(id);
    EXPECT_EQ(Row(id), c.Row);
  }
  EXPECT_EQ(IntCell("SELECT COUNT(*) FROM TBLligcomde WHERE CDL_CDL_IDPAR=%d AND CDL_SCM_ID=%d", {of, Scm("SOF_LCT")}),
            2);
  EXPECT_EQ(IntCell("SELECT CDL_ETATOF FROM TBLligcomde WHERE CDL_ID=%d", {of}), L);
}

// "OFMVL": the refusals in order, the first failing one the row's error
// marked "ERREUR" as every task's refusal; a consumption needs one stock row of the depot holding
// the whole quantity, expired rows left out under "FEFO"; a return no more
// than the launch consumed there; an accepted request validates a list of
// the consumption code for its quantity.
TEST_F(OFTasks, AComponentIsConsumedFromOneStockRowOfTheDepotOrRefused) {
  const int64_t pf = Article("PF"), comp = Article("COMP"), tracked = Article("TRACE");
  const int64_t of = Of(pf, {.Ordered = 10, .State = L});
  const int64_t launch = OfChild(of, "SOF_LCT", 10);
  const int64_t need = OfChild(of, "SOF_RES", 20, 0, 0, comp);
  const int64_t lotNeed = OfChild(of, "SOF_RES", 5, 0, 0, tracked);
  Sql("UPDATE TBLligcomde SET CDL_TRACAB=4 WHERE CDL_ID=%d", {lotNeed});
  const int64_t depot = mvtest::BusinessTest::Row("INSERT INTO TBLlocalisat (LOC_CODE) VALUES ('MAG1')", {});
  const int64_t other = mvtest::BusinessTest::Row("INSERT INTO TBLlocalisat (LOC_CODE) VALUES ('MAG2')", {});
  mvtest::BusinessTest::Row("INSERT INTO TBLlot (LOT_NUM, LOT_ART_ID) VALUES ('L1', %d)", {tracked});
  PAR_I.PutItem("CalcStock", 1);
  StockLine(comp, 6, 1, depot);
  StockLine(comp, 7, 1, depot);
  const int64_t expired = StockLine(comp, 9, 1, other);
  Sql("UPDATE TBLstock SET STK_DATPER='20000101' WHERE STK_ID=%d", {expired});
  StockLine(comp, 8, 1, other);  // no expiry date: counts
  // A return: 3 consumed from the launch at the depot.
  const int64_t mvl = mvtest::BusinessTest::Row("INSERT INTO TBLligmove (MVL_CDL_ID, MVL_CDL_IDLCT, MVL_LOC_ID) VALUES (%d, %d, %d)",
                          {need, launch, depot});
  Sql("INSERT INTO TBLstkmove (MVS_MVL_ID, MVS_QTCOM) VALUES (%d, 3)", {mvl});
  Param("LOT_CONSO", "FEFO");

  const std::string base = "CDL_IDOF=" + std::to_string(of) + "|CDL_IDLCT=" + std::to_string(launch);
  struct {
    std::string Param, Error;
  } cases[] = {
      {"CDL_IDOF=999999|ART_CODE=COMP|LOC_CODE=MAG1|MVL_QTCOM=1", "OF inconnu"},
      {"CDL_IDOF=" + std::to_string(of) + "|ART_CODE=COMP|LOC_CODE=MAG1|MVL_QTCOM=1", "Lancement inconnu ou soldé"},
      {base + "|ART_CODE=NONE|LOC_CODE=MAG1|MVL_QTCOM=1", "Article inconnu"},
      {base + "|ART_CODE=PF|LOC_CODE=MAG1|MVL_QTCOM=1", "Article non présent dans l'OF"},
      {base + "|ART_CODE=TRACE|LOC_CODE=MAG1|MVL_QTCOM=1", "N° lot obligatoire pour ce besoin"},
      {base + "|ART_CODE=TRACE|NUMLOT=L9|LOC_CODE=MAG1|MVL_QTCOM=1", "N° lot inconnu"},
      {base + "|ART_CODE=COMP|LOC_CODE=\"MAG1\" OR 1=1|MVL_QTCOM=1", "Dépot inconnu"},
      {base + "|ART_CODE=COMP|LOC_CODE=MAG1", "La quantité doit être différente de 0"},
      {base + "|ART_CODE=COMP|LOC_CODE=MAG1|MVL_QTCOM=10", "Quantité demandée supérieure au stock disponible sur le dépot"},
      {base + "|ART_CODE=COMP|LOC_CODE=MAG2|MVL_QTCOM=9", "Quantité demandée supérieure au stock disponible sur le dépot"},
      {base + "|ART_CODE=COMP|LOC_CODE=MAG1|MVL_QTCOM=-5",
       "Quantité demandée supérieur au consommation actuelle sur l\"OF"},
  };
  for (const auto& c : cases) {
    const int32_t id = Task("OFMVL", c.Param);
    RunTask("OFMVL", "TSK_ID=" + std::to_string(id) + ";" + c.Param);  // through the dispatcher
    EXPECT_EQ(Row(id), "ERREUR/" + c.Error + "/X") << c.Param;
  }
  EXPECT_TRUE(Recorder.Lists.empty());

  // Accepted: 7 from the second row of the depot, 8 from the row without
  // expiry, a return of 3.
  for (const char* accepted : {"|ART_CODE=COMP|LOC_CODE=MAG1|MVL_QTCOM=7", "|ART_ID=COMP|LOC_CODE=MAG2|MVL_QTCOM=8",
                               "|ART_CODE=COMP|LOC_ID=DEPOT|MVL_QTCOM=-3"}) {
    std::string param = base + accepted;
    if (const size_t at = param.find("ART_ID=COMP"); at != std::string::npos)
      param.replace(at, 11, "ART_ID=" + std::to_string(comp));
    if (const size_t at = param.find("DEPOT"); at != std::string::npos) param.replace(at, 5, std::to_string(depot));
    const int32_t id = Task("OFMVL", param);
    TaskConsumeComponent(id);
    EXPECT_EQ(Row(id), Code(of) + " - Le mouvement a été traité avec succès//X") << param;
  }
  EXPECT_EQ(Recorder.Lists, (std::vector<std::string>{"SOF_CSTK 7/0", "SOF_CSTK 8/0", "SOF_CSTK 3/0"}));
  EXPECT_EQ(Recorder.Lines, (std::vector<int64_t>{need, need, need}));
  EXPECT_FALSE(PAR_B["M_CONSOOFTSK"]);
}

// "OFMVL" through the stock's own list routines: the one-line list of the
// requirement is built, its temporary stock taken from the stock row the
// check found and validated: the row goes down, a consumption movement of
// the requirement with its stock detail is written at the depot for the
// launch, and the requirement's delivered quantity follows; a return puts
// back onto the depot's row, or onto a new one when the consumption emptied
// and removed it. A requirement that names no tracking (its bulk article)
// moves the stock and is returned the same way. (State: the row, the depot,
// delivered, detail at the depot.)
TEST_F(OFTasks, AComponentConsumptionMovesTheStockThroughTheStocksLists) {
  OFListSteps() = Recorder.Real();
  const int64_t pf = Article("PF");
  const int64_t depot = mvtest::BusinessTest::Row("INSERT INTO TBLlocalisat (LOC_CODE) VALUES ('MAG1')", {});
  PAR_I.PutItem("CalcStock", 1);
  for (const int64_t tracking : {2, 0}) {
    SCOPED_TRACE(tracking);
    const std::string art = "COMP" + std::to_string(tracking);
    const int64_t comp = Article(art);
    const int64_t of = Of(pf, {.Ordered = 10, .State = L});
    const int64_t launch = OfChild(of, "SOF_LCT", 10);
    const int64_t need = OfChild(of, "SOF_RES", 20, 0, 0, comp);
    Sql("UPDATE TBLligcomde SET CDL_TRACAB=%d WHERE CDL_ID=%d", {tracking, need});
    const int64_t stock = StockLine(comp, 6, 1, depot);
    const std::string base = "CDL_IDOF=" + std::to_string(of) + "|CDL_IDLCT=" + std::to_string(launch) +
                             "|ART_CODE=" + art + "|LOC_CODE=MAG1|MVL_QTCOM=";
    auto state = [&] {
      return Cell("SELECT CONCAT((SELECT STK_QTCOM + 0 FROM TBLstock WHERE STK_ID=%d), '/', (SELECT SUM(STK_QTCOM) + "
                  "0 FROM TBLstock WHERE STK_ART_ID=%d AND STK_LOC_ID=%d), '/', (SELECT CDL_QTLIV + 0 FROM "
                  "TBLligcomde WHERE CDL_ID=%d), '/', (SELECT COALESCE(SUM(MVS_QTCOM), 0) + 0 FROM TBLligmove JOIN "
                  "TBLstkmove ON MVS_MVL_ID=MVL_ID WHERE MVL_CDL_ID=%d AND MVL_CDL_IDLCT=%d AND MVL_LOC_ID=%d))",
                  {stock, comp, depot, need, need, launch, depot});
    };
    int32_t id = Task("OFMVL", base + "4");
    TaskConsumeComponent(id);
    EXPECT_EQ(Row(id), Code(of) + " - Le mouvement a été traité avec succès//X");
    EXPECT_EQ(state(), "2/2/4/4");
    EXPECT_FALSE(PAR_B["M_CONSOOFTSK"]);
    id = Task("OFMVL", base + "-3");
    TaskConsumeComponent(id);
    EXPECT_EQ(Row(id), Code(of) + " - Le mouvement a été traité avec succès//X");
    EXPECT_EQ(state(), "5/5/1/1");
    // The rest consumed empties the row, which goes (the client's use check
    // frees it); its return comes back to a row of the depot.
    TaskConsumeComponent(Task("OFMVL", base + "5"));
    Sql("DELETE FROM TBLstock WHERE STK_ART_ID=%d AND STK_QTCOM=0", {comp});
    EXPECT_EQ(Cell("SELECT COUNT(*) FROM TBLstock WHERE STK_ART_ID=%d", {comp}), "0");
    id = Task("OFMVL", base + "-2");
    TaskConsumeComponent(id);
    EXPECT_EQ(Row(id), Code(of) + " - Le mouvement a été traité avec succès//X");
    EXPECT_EQ(Cell("SELECT SUM(STK_QTCOM) + 0 FROM TBLstock WHERE STK_ART_ID=%d AND STK_LOC_ID=%d", {comp, depot}),
              "2");
  }
}

}  // namespace

