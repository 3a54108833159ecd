// The operations and time lines of an OF from its routing: the time
// formula, the numbering by mode, the grouping of a variants OF, the main
// tool, subcontracting components and component links, the helpers of
// hand-made operations, the operation totals and the posts' operators.
#include <gtest/gtest.h>

#include "MVProd/manufacturing/MvOFOperations.h"
#include "MVProd/shell/MvDecomposeOF.h"
#include "MVProd/shell/MvShellServices.h"
#include "ManufacturingTest.h"
#include "platform/rtl/DateUtils.h"

namespace {

enum : int64_t { SANS = 1, GDEC = 2, GART = 4, GOUT = 8, COM = 1, TOT = 2, INTERNAL = 1, EXTERNAL = 2 };
enum : int64_t { REG = 1, PRO = 2 };

struct TGal {
  int64_t NumOp = 10;
  std::string Label = "Usinage";
  int64_t Post = 0, Type = INTERNAL;
  double Coef = 1, Price = 0;
  int64_t Group = SANS, Declin = COM, Linked = 0, Service = 0;
};
struct TGas {
  double Time = 0;  // GAS_TPPREVHC
  double Count = 1, Cycle = 0, Lot = 0;
  int64_t Kind = PRO, Post = 0;
};

class OFOperations : public mvtest::ManufacturingTest {
 protected:
  int64_t Routing(int64_t Art) {
    return Row("INSERT INTO TBLtetgamme (GAT_ART_ID, GAT_INDICE) VALUES (%d, %d)", {Art, ++FRoutings});
  }
  int64_t Gal(int64_t Gat, const TGal& G, std::initializer_list<TGas> Times = {}) {
    const int64_t id = Row(
        "INSERT INTO TBLliggamme (GAL_GAT_ID, GAL_NUMOP, GAL_RANG, GAL_DESI, GAL_PST_ID, GAL_TYPE, GAL_COEF, "
        "GAL_PRIX, GAL_GRPDEC, GAL_DECLIN, GAL_GAL_ID, GAL_ART_IDST, GAL_GRPARGID) VALUES (%d, %d, %d, %s, "
        "%d, %d, "
        "%g, %g, %d, %d, %d, %d, 1)",
        {Gat, G.NumOp, G.NumOp / 10, G.Label, G.Post, G.Type, G.Coef, G.Price, G.Group, G.Declin, G.Linked,
         G.Service});
    int rank = 0;
    for (const TGas& t : Times)
      Sql("INSERT INTO TBLtpsgamme (GAS_GAL_ID, GAS_RANG, GAS_PST_ID, GAS_NOMBRE, GAS_QTCYCLE, GAS_QTLOT, "
          "GAS_DESI, "
          "GAS_TYPOP, GAS_TPPREVHC) VALUES (%d, %d, %d, %g, %g, %g, 'T', %d, %g)",
          {id, ++rank, t.Post != 0 ? t.Post : G.Post, t.Count, t.Cycle, t.Lot, t.Kind, t.Time});
    return id;
  }
  // A post of a rate family with its rates since 2020, and its operators
  // in the order given.
  int64_t Post(double Setting, double Production, std::initializer_list<int64_t> Operators = {}) {
    const int64_t family = ++FFamilies;
    const int64_t post = Row("INSERT INTO TBLposte (PST_CODE, PST_FTH_ID) VALUES (%s, %d)",
                             {"P" + std::to_string(family), family});
    Sql("INSERT INTO TBLtauxhor (THO_FTH_ID, THO_DATDEB, THO_TXREGL, THO_TXPROD) VALUES (%d, '20200101', %g, "
        "%g)",
        {family, Setting, Production});
    int order = 0;
    for (int64_t col : Operators)
      Sql("INSERT INTO TBLcolpst (CPS_PST_ID, CPS_COL_ID, CPS_ORDRE) VALUES (%d, %d, %d)",
          {post, col, 10 - ++order});
    return post;
  }
  // The OF's operations as "number:origin:label:quantity:time:amount".
  std::vector<std::string> Operations(int64_t Of) {
    return Lines(
        SqlFormat("SELECT OFL_OPER, OFL_OPERORI, OFL_REGROUP, OFL_QTCOM, OFL_TPPREV, OFL_HTEUR FROM TBLligof "
                  "WHERE OFL_CDL_IDOF=%d ORDER BY OFL_OPER",
                  {Of}, deMySql)
            .Str());
  }
  int FFamilies = 0, FRoutings = 0;
};

TEST_F(OFOperations, ATimeLineCountsWholeLotsCyclesOrAFixedTime) {
  struct TCase {
    double Unit, Cycle, Lot, Qty, Expected;
  };
  for (const TCase& c :
       {TCase{0.5, 0, 100, 250, 1.5}, TCase{0.1, 20, 0, 250, 1.25}, TCase{2, 0, 0, 999, 2},
        TCase{2, 0, 0, 0, 2}, TCase{0.5, 7, 100, 0, 0}, TCase{1, 0, 0.1, 1.1, 11}, TCase{1, 0, 100, 300, 3}})
    EXPECT_DOUBLE_EQ(OFTimeLineHours(c.Unit, c.Cycle, c.Lot, c.Qty), c.Expected)
        << c.Unit << " " << c.Cycle << " " << c.Lot << " " << c.Qty;
}

TEST_F(OFOperations, AHandMadeOperationFollowsTheLastMultipleOfTen) {
  const int64_t sales = Unit("U");
  const int64_t art = Article("PF", {.SalesUnit = sales});
  for (const auto& [highest, number, expected] :
       std::vector<std::tuple<int, int, int>>{{25, 0, 30}, {30, 0, 40}, {-1, 0, 10}, {30, 15, 15}}) {
    const int64_t of = Of(art, {.Ordered = 8});
    if (highest >= 0) Sql("INSERT INTO TBLligof (OFL_CDL_IDOF, OFL_OPER) VALUES (%d, %d)", {of, highest});
    auto op = Table("SELECT * FROM TBLligof WHERE OFL_ID=%d", {0});
    op->Insert();
    AddOFOperation(*op, of, number);
    EXPECT_EQ(op->Field("OFL_OPER")->GetAsInt64(), expected) << highest;
    EXPECT_EQ(op->Field("OFL_QTCOM")->GetAsDouble(), 8);
    EXPECT_EQ(op->Field("OFL_UNI_IDTR")->GetAsInt64(), sales);
    op->Field("OFL_PST_ID")->SetAsInt64(4);
    op->Field("OFL_DESI")->SetAsString("Main");
    op->Post();
    // A time line of the operation, its time from the operation's quantity.
    auto t = Table("SELECT * FROM TBLligoftps WHERE OFS_ID=%d", {0});
    t->Insert();
    AddOFOperationTime(*t, static_cast<int64_t>(op->LastPostID));
    EXPECT_EQ(t->Field("OFS_CDL_IDOF")->GetAsInt64(), of);
    EXPECT_EQ(t->Field("OFS_PST_ID")->GetAsInt64(), 4);
    EXPECT_EQ(t->Field("OFS_DESI")->GetAsString(), "Main");
    t->Field("OFS_TPINI")->SetAsDouble(0.5);
    t->Field("OFS_QTLOT")->SetAsDouble(3);
    CalcOFTimeLine(*op, *t);
    EXPECT_DOUBLE_EQ(t->Field("OFS_TPPREV")->GetAsDouble(), 1.5);  // 0.5 x 1 x ceil(8 / 3)
    t->Cancel();
  }
}

TEST_F(OFOperations, DecompositionMakesTheOperationsTimesAndSubcontractComponentsOfItsRouting) {
  const int64_t fast = Post(30, 50, {7, 6}), idle = Post(0, 0);
  const int64_t tool = Article("MOULE");
  Sql("UPDATE TBLarticle SET ART_NBEMP=4 WHERE ART_ID=%d", {tool});
  // A subcontracting service whose nomenclature sends 2 of a part per unit.
  const int64_t part = Article("TOLE", {.Label = "Tôle"});
  const int64_t service = Article("TRAIT", {.Type = 64});
  const int64_t nom = Row("INSERT INTO TBLtetnomenc (NOT_ART_ID) VALUES (%d)", {service});
  Sql("INSERT INTO TBLlignomenc (NOL_NOT_ID, NOL_ART_ID, NOL_QTCOM) VALUES (%d, %d, 2)", {nom, part});
  Sql("INSERT INTO TBLlignomenc (NOL_NOT_ID, NOL_ART_ID, NOL_QTCOM, NOL_DELETED) VALUES (%d, %d, 9, 'X')",
      {nom, tool});
  Sql("UPDATE TBLarticle SET ART_NOT_ID=%d WHERE ART_ID=%d", {nom, service});

  const int64_t art = Article("PF", {.Type = 2});
  const int64_t gat = Routing(art);
  const int64_t g10 = Gal(gat, {.NumOp = 10, .Label = "Usinage", .Post = fast},
                          {{.Time = 0.5, .Kind = REG},
                           {.Time = 0.1, .Cycle = 2},
                           {.Time = 0, .Cycle = 2},
                           {.Time = 3, .Count = 0}});
  Sql("INSERT INTO TBLoutgamme (GAO_GAL_ID, GAO_ART_ID, GAO_QTCOM, GAO_PRINCIP) VALUES (%d, %d, 2, 'X')",
      {g10, tool});
  const int64_t g20 = Gal(gat,
                          {.NumOp = 20,
                           .Label = "Traitement",
                           .Post = idle,
                           .Type = EXTERNAL,
                           .Coef = 0.5,
                           .Price = 12,
                           .Linked = g10,
                           .Service = service},
                          {{.Time = 1, .Lot = 4}});
  const int64_t of = Of(art, {.Ordered = 10, .Routing = gat});
  // Component lines naming a routing line, and one naming none of this routing.
  const int64_t res = OfChild(of, "SOF_RES", 5, 0, 0, part), lost = OfChild(of, "SOF_RES", 5, 0, 0, part);
  const int64_t chf = OfChild(of, "CHF_RES", 1, 0, 0, part);
  Sql("UPDATE TBLligcomde SET CDL_GAL_ID=%d, CDL_OFL_ID=0 WHERE CDL_ID IN (%d, %d)", {g20, res, chf});
  Sql("UPDATE TBLligcomde SET CDL_GAL_ID=999, CDL_OFL_ID=77 WHERE CDL_ID=%d", {lost});

  DecomposeOF("C", static_cast<int32_t>(of), false, false, 0, 0, 0, 0);

  // 10: setting 0.5 h at 30 and 0.1 h per 2 pieces (0.5 h) at 50; the two
  // zero lines are left out. 20: 5 pieces in lots of 4, 2 h, no rate.
  EXPECT_EQ(Operations(of), (std::vector<std::string>{"10|10||10|1|40", "20|20||5|2|0"}));
  EXPECT_EQ(
      Lines(SqlFormat("SELECT OFL_OPER, OFL_COL_ID, OFL_PST_ID, OFL_TYPE, OFL_PRIX, OFL_COEF, OFL_ART_IDOT, "
                      "OFL_NBOUT, OFL_NBEMP, OFL_ART_IDST, OFL_GAL_ID, OFL_CDL_IDPAR, OFL_CODE FROM TBLligof "
                      "WHERE OFL_CDL_IDOF=%d ORDER BY OFL_OPER",
                      {of}, deMySql)
                .Str()),
      (std::vector<std::string>{"10|6|" + std::to_string(fast) + "|1|0|1|" + std::to_string(tool) +
                                    "|2|4|0|" + std::to_string(g10) + "|" + std::to_string(gat) + "|OF1",
                                "20|0|" + std::to_string(idle) + "|2|12|0.5|0|0|0|" +
                                    std::to_string(service) + "|" + std::to_string(g20) + "|" +
                                    std::to_string(gat) + "|OF1"}));
  const int64_t op10 = IntCell("SELECT OFL_ID FROM TBLligof WHERE OFL_CDL_IDOF=%d AND OFL_OPER=10", {of});
  const int64_t op20 = IntCell("SELECT OFL_ID FROM TBLligof WHERE OFL_CDL_IDOF=%d AND OFL_OPER=20", {of});
  EXPECT_EQ(IntCell("SELECT OFL_OFL_ID FROM TBLligof WHERE OFL_ID=%d", {op20}), op10);
  EXPECT_EQ(
      Lines(SqlFormat("SELECT OFS_OFL_ID, OFS_RANG, OFS_TYPOP, OFS_TPINI, OFS_TPPREV FROM TBLligoftps WHERE "
                      "OFS_CDL_IDOF=%d ORDER BY OFS_ID",
                      {of}, deMySql)
                .Str()),
      (std::vector<std::string>{std::to_string(op10) + "|1|1|0.5|0.5", std::to_string(op10) + "|2|2|0.1|0.5",
                                std::to_string(op20) + "|1|2|1|2"}));
  // The service's live nomenclature line, for the OF's 10 at coefficient 0.5.
  EXPECT_EQ(
      Lines(SqlFormat(
                "SELECT CDL_ART_ID, CDL_QTCOM, CDL_DESI, CDL_GAL_ID, CDL_OFL_ID, CDL_CODE FROM TBLligcomde "
                "WHERE CDL_CDL_IDOF=%d AND CDL_SCM_ID=%d",
                {of, Scm("SOF_ACS")}, deMySql)
                .Str()),
      (std::vector<std::string>{std::to_string(part) + "|10|Tôle|" + std::to_string(g20) + "|" +
                                std::to_string(op20) + "|OF1"}));
  // Component links: the requirement and the costing line to operation 20,
  // the line of an unknown routing line to none.
  EXPECT_EQ(Lines(SqlFormat("SELECT CDL_OFL_ID FROM TBLligcomde WHERE CDL_ID IN (%d, %d, %d) ORDER BY CDL_ID",
                            {res, lost, chf}, deMySql)
                      .Str()),
            (std::vector<std::string>{std::to_string(op20), "0", std::to_string(op20)}));

  // The routing changed ("M"): the operations are rebuilt, not added to.
  CreateOFOperations("M", of, 0);
  EXPECT_EQ(Operations(of), (std::vector<std::string>{"10|10||10|1|40", "20|20||5|2|0"}));
  EXPECT_EQ(Count("TBLligoftps", "OFS_CDL_IDOF=" + std::to_string(of)), 3);
}

TEST_F(OFOperations, CostingAndModelNumberAfterTheLastOperation) {
  const int64_t art = Article("PF");
  const int64_t gat = Routing(art);
  // Line 10 is linked to line 30, which has no operation yet when 10 is made.
  const int64_t g30 = Gal(gat, {.NumOp = 30, .Label = "C"});
  Gal(gat, {.NumOp = 10, .Label = "A", .Linked = g30});
  Gal(gat, {.NumOp = 20, .Label = "B"});
  const int64_t of = Of(art, {.Ordered = 2, .Routing = gat});
  Sql("INSERT INTO TBLligof (OFL_CDL_IDOF, OFL_OPER) VALUES (%d, 40)", {of});
  CreateOFOperations("CHIFFRAGE", of, 0);
  EXPECT_EQ(
      Lines(
          SqlFormat("SELECT OFL_OPER, OFL_OPERORI, OFL_DESI, OFL_OFL_ID FROM TBLligof WHERE OFL_CDL_IDOF=%d "
                    "ORDER BY OFL_OPER",
                    {of}, deMySql)
              .Str()),
      (std::vector<std::string>{"40|0||0", "50|10|A|0", "60|20|B|0", "70|30|C|0"}));
  // A model line on its own, with the OF's quantity.
  CreateOFOperations("MODELE", of, g30);
  EXPECT_EQ(Operations(of).back(), "80|30||2|0|0");
}

TEST_F(OFOperations, AVariantsOfGroupsItsRoutingLines) {
  const int64_t variantArt = Article("DECL", {.Type = 4096});
  const int64_t plainArt = Article("RT");
  const int64_t dim = Routing(variantArt), plain = Routing(plainArt);
  Gal(dim, {.NumOp = 20, .Label = "Commune", .Declin = COM}, {{.Time = 1}});
  Gal(dim, {.NumOp = 30, .Label = "Totalisee", .Declin = TOT}, {{.Time = 1}});
  Gal(plain, {.NumOp = 20, .Label = "Sans", .Group = SANS});
  // Two routing lines of one article group: one operation with both times.
  Gal(plain, {.NumOp = 40, .Label = "Art1", .Group = GART}, {{.Time = 1}});
  Gal(plain, {.NumOp = 40, .Label = "Art2", .Group = GART}, {{.Time = 2}, {.Time = 0.5, .Kind = REG}});

  // The set's lowest line gives routing and quantity.
  const int64_t byDim = Of(plainArt, {.Ordered = 3, .Supply = 2048, .Routing = dim});
  const int64_t variant = OfChild(byDim, "SOF_TET", 7);
  Sql("UPDATE TBLligcomde SET CDL_GAT_ID=%d WHERE CDL_ID=%d", {plain, variant});
  CreateOFOperations("C", byDim, 0);
  EXPECT_EQ(Operations(byDim), (std::vector<std::string>{"200|20|Op 20 Commune|3|1|0"}));

  const int64_t byGroup = Of(plainArt, {.Ordered = 1, .Supply = 2048, .Routing = plain});
  CreateOFOperations("C", byGroup, 0);
  CreateOFOperations("C", byGroup, 0);
  EXPECT_EQ(Operations(byGroup),
            (std::vector<std::string>{"200|20|Op 20 Sans|1|0|0", "201|20|Op 20 Sans|1|0|0",
                                      "400|40|Op 40 Article RT|4|7|0"}));
  EXPECT_EQ(Count("TBLligoftps", "OFS_CDL_IDOF=" + std::to_string(byGroup)), 6);
}

TEST_F(OFOperations, ARebuildThatFailsLeavesTheFormerOperations) {
  const int64_t art = Article("PF");
  // The variant labels are read from the partner's tables, missing here.
  Sql("UPDATE TBLarticle SET ART_MARTID=5 WHERE ART_ID=%d", {art});
  const int64_t before = Routing(art), after = Routing(art);
  Gal(before, {.NumOp = 10, .Label = "Usinage"}, {{.Time = 1}});
  Gal(after, {.NumOp = 10, .Label = "Usinage"}, {{.Time = 2}});
  Gal(after, {.NumOp = 20, .Group = GDEC});
  const int64_t of = Of(art, {.Ordered = 1, .Supply = 2048, .Routing = before});
  CreateOFOperations("C", of, 0);
  const std::vector<std::string> made = Operations(of);
  EXPECT_EQ(made, (std::vector<std::string>{"100|10|Op 10 Usinage|1|1|0"}));
  Sql("UPDATE TBLligcomde SET CDL_GAT_ID=%d WHERE CDL_ID=%d", {after, of});
  EXPECT_ANY_THROW(CreateOFOperations("M", of, 0));
  EXPECT_EQ(Operations(of), made);
  EXPECT_EQ(Count("TBLligoftps", "OFS_CDL_IDOF=" + std::to_string(of)), 1);
}

TEST_F(OFOperations, NothingToMakeLeavesTheCallersTransactionAlone) {
  // A variants OF whose set is empty (its line not attached to itself).
  const int64_t of = Of(Article("PF"), {.Supply = 2048});
  Sql("UPDATE TBLligcomde SET CDL_CDL_IDOF=0 WHERE CDL_ID=%d", {of});
  {
    TKwTransaction outer(*FDesignSession);
    Row("INSERT INTO TBLligof (OFL_CDL_IDOF, OFL_OPER) VALUES (%d, 10)", {of});
    CreateOFOperations("C", of, 0);
    outer.Commit();
  }
  EXPECT_EQ(Operations(of).size(), 1u);
}

TEST_F(OFOperations, AVariantOrToolGroupIsNamedFromThePartnerAndTheTool) {
  Exec("CREATE TABLE ARTICLES (ARTID INT PRIMARY KEY, ARTID_DECLINAISON INT, ARGID_1 INT, ARGVID_1 INT)");
  Exec("CREATE TABLE ARTDECLINAISONS (ARGID INT PRIMARY KEY, ARGINTITULE VARCHAR(40))");
  Exec("CREATE TABLE ARTDECLINAISONVALUES (ARGVID INT PRIMARY KEY, ARGVINTITULE VARCHAR(40))");
  Exec("INSERT INTO ARTICLES VALUES (900, NULL, 5, NULL), (901, 900, NULL, 8), (902, 900, NULL, 9)");
  Exec("INSERT INTO ARTDECLINAISONS VALUES (5, 'Couleur')");
  Exec("INSERT INTO ARTDECLINAISONVALUES VALUES (8, 'Rouge')");
  const int64_t red = Article("ROUGE"), grey = Article("GRIS");
  Sql("UPDATE TBLarticle SET ART_MARTID=901 WHERE ART_ID=%d", {red});
  Sql("UPDATE TBLarticle SET ART_MARTID=902 WHERE ART_ID=%d", {grey});
  const int64_t tool = Article("T1");
  for (const auto& [art, expected] : std::vector<std::pair<int64_t, std::vector<std::string>>>{
           {red, {"100|10|Op 10 Couleur Rouge|1|0|0", "200|20|Op 20 Outil. T1|1|0|0"}},
           {grey, {"100|10|Op 10|1|0|0", "200|20|Op 20 Outil. T1|1|0|0"}}}) {
    const int64_t gat = Routing(art);
    Gal(gat, {.NumOp = 10, .Group = GDEC});
    const int64_t g20 = Gal(gat, {.NumOp = 20, .Group = GOUT});
    Sql("INSERT INTO TBLoutgamme (GAO_GAL_ID, GAO_ART_ID, GAO_QTCOM) VALUES (%d, 0, 1), (%d, %d, 1)",
        {g20, g20, tool});
    const int64_t of = Of(art, {.Ordered = 1, .Supply = 2048, .Routing = gat});
    CreateOFOperations("C", of, 0);
    EXPECT_EQ(Operations(of), expected);
  }
}

TEST_F(OFOperations, TotalsRatesAndOperatorsOfThePosts) {
  const int64_t post = Post(30, 50, {7});
  Sql("INSERT INTO TBLtauxhor (THO_FTH_ID, THO_DATDEB, THO_TXREGL, THO_TXPROD) VALUES (%d, '20250101', 40, "
      "60), (%d, "
      "'29990101', 99, 99)",
      {FFamilies, FFamilies});
  EXPECT_EQ(GetPostHourlyRate(post, true, 0), 40);
  EXPECT_EQ(GetPostHourlyRate(post, false, EncodeDate(2024, 6, 1)), 50);
  EXPECT_EQ(GetPostHourlyRate(post, false, EncodeDate(2019, 6, 1)), 0);

  const int64_t art = Article("PF");
  const int64_t of = Of(art, {.Ordered = 4}), closed = Of(art, {.State = 16});
  const int64_t op =
      Row("INSERT INTO TBLligof (OFL_CDL_IDOF, OFL_OPER, OFL_QTCOM, OFL_PST_ID, OFL_TPPREV, OFL_HTEUR) "
          "VALUES (%d, 10, 4, %d, 9, 9)",
          {of, post});
  RecalcOFOperationTimes(op, true);
  EXPECT_EQ(
      Lines(SqlFormat("SELECT OFL_TPPREV, OFL_HTEUR FROM TBLligof WHERE OFL_ID=%d", {op}, deMySql).Str()),
      (std::vector<std::string>{"0|0"}));
  for (const auto& [kind, unit, lot] :
       std::vector<std::tuple<int64_t, double, double>>{{REG, 0.5, 0}, {PRO, 0.25, 1}})
    Sql("INSERT INTO TBLligoftps (OFS_OFL_ID, OFS_CDL_IDOF, OFS_PST_ID, OFS_TYPOP, OFS_TPINI, OFS_NOMBRE, "
        "OFS_QTLOT, "
        "OFS_TPPREV) VALUES (%d, %d, %d, %d, %g, 1, %g, 0)",
        {op, of, post, kind, unit, lot});
  UpdateOFOperationTime(op);
  EXPECT_EQ(Cell("SELECT OFL_TPPREV FROM TBLligof WHERE OFL_ID=%d", {op}), "0");
  RecalcOFOperationTimes(op, true);  // 0.5 h at 40, 1 h at 60
  EXPECT_EQ(
      Lines(SqlFormat("SELECT OFL_TPPREV, OFL_HTEUR FROM TBLligof WHERE OFL_ID=%d", {op}, deMySql).Str()),
      (std::vector<std::string>{"1.5|80"}));
  UpdateOFOperationTime(op);
  EXPECT_EQ(Short(Cell("SELECT OFL_TPPREV FROM TBLligof WHERE OFL_ID=%d", {op})), "1.5");

  // Operators: the post's first, 0 on a post without; a closed OF untouched.
  const int64_t empty = Post(0, 0);
  const int64_t open2 =
      Row("INSERT INTO TBLligof (OFL_CDL_IDOF, OFL_OPER, OFL_PST_ID, OFL_COL_ID) VALUES (%d, 20, %d, 3)",
          {of, empty});
  const int64_t shut =
      Row("INSERT INTO TBLligof (OFL_CDL_IDOF, OFL_OPER, OFL_PST_ID, OFL_COL_ID) VALUES (%d, 10, %d, 3)",
          {closed, post});
  AssignPostOperators(SqlFormat("OFL_PST_ID=%d", {post}, deMySql));
  auto operators = [&] {
    return Lines(SqlFormat("SELECT OFL_COL_ID FROM TBLligof WHERE OFL_ID IN (%d, %d, %d) ORDER BY OFL_ID",
                           {op, open2, shut}, deMySql)
                     .Str());
  };
  EXPECT_EQ(operators(), (std::vector<std::string>{"7", "3", "3"}));
  AssignPostOperators(TSqlText());
  EXPECT_EQ(operators(), (std::vector<std::string>{"7", "0", "3"}));
}

}  // namespace
