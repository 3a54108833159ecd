// Costing transformations: a costing of 4 with two alternatives of
// operation 10 (one selected, a setting and a production time row), an
// external operation 20 without time rows, a plain component of 10 and a
// component priced by a sub-costing itself holding one, made into routings
// and nomenclatures linked level by level; a quantity of 0, a costing
// without component, the refusals (no head line, no article, a cycle), and
// the OF made from a costing with its export.
#include <string>
#include <vector>

#include "CostingTest.h"
#include "MVProd/costing/MvCostingTransform.h"
#include "MVProd/shell/MvShellServices.h"
#include "TavVcl/foundation/KwParams.h"
#include "platform/rtl/Exceptions.h"

TKwRtEnuItem* ENUetatcde();
TKwRtEnuItem* ENUtyparticle();
TKwRtEnuItem* ENUtypeopgam();
TKwRtEnuItem* ENUtypliggam();

namespace mvtest {
namespace {

class CostingTransform : public CostingTest {
 protected:
  void SetUp() override {
    CostingTest::SetUp();
    if (HasFatalFailure()) return;
    Sql("DELETE FROM TBLparsoc WHERE PSO_CODE=%s", {"CHF_UNIQCMPOF"});
    Post1 = WorkPost("P1", 0);
    Post2 = WorkPost("P2", 0);
  }
  // A costing of Qty of article ArtId; its id, its head line in Head.
  int64_t Chf(const std::string& Code, int64_t ArtId, double Qty, int64_t& Head) {
    const int64_t cdt = Costing(0, Code);
    Head = HeadLine(cdt, Qty);
    Sql("UPDATE TBLligcomde SET CDL_ART_ID=%d, CDL_DESI=%s WHERE CDL_ID=%d",
        {ArtId, "Chiffrage " + Code, Head});
    return cdt;
  }
  int64_t Component(int64_t Cdt, int64_t Head, int64_t ArtId, double Qty, int64_t Sub = 0,
                    const std::string& Movement = "CHF_RES", bool Delivered = true) {
    const int64_t id = OrderLine(Cdt, {.Article = ArtId, .Movement = Movement, .Ordered = Qty});
    Sql("UPDATE TBLligcomde SET CDL_CDL_IDPAR=%d, CDL_CDT_IDCHF=%d, CDL_DESI='Composant', CDL_NOTLIV=%s "
        "WHERE "
        "CDL_ID=%d",
        {Head, Sub, Delivered ? "X" : "", id});
    return id;
  }
  int64_t Operation(int64_t Head, int Oper, const std::string& Type, int64_t PostId, bool Selected) {
    return Row(
        "INSERT INTO TBLligof (OFL_CDL_IDOF, OFL_OPER, OFL_TYPE, OFL_PST_ID, OFL_DESI, OFL_SELOP, "
        "OFL_SOC_ID, "
        "OFL_SIT_ID) VALUES (%d, %d, %d, %d, %s, %s, 1, 1)",
        {Head, Oper, ENUtypliggam()->GetIntVal(Type), PostId, "Op " + std::to_string(Oper),
         Selected ? "X" : ""});
  }
  void Time(int64_t Ofl, int Rank, const std::string& Kind, double Hours, double Cycle) {
    Sql("INSERT INTO TBLligoftps (OFS_OFL_ID, OFS_PST_ID, OFS_TYPOP, OFS_TPPREV, OFS_QTCYCLE, OFS_RANG, "
        "OFS_DESI, "
        "OFS_SOC_ID, OFS_SIT_ID) VALUES (%d, %d, %d, %g, %g, %d, %s, 1, 1)",
        {Ofl, Post1, ENUtypeopgam()->GetIntVal(Kind), Hours, Cycle, Rank, Kind});
  }
  std::string Count(const std::string& Table, const std::string& Where = "1=1") {
    return Sel("SELECT COUNT(*) FROM " + Table + " WHERE " + Where)[0][0];
  }
  int64_t Post1 = 0, Post2 = 0;
};

TEST_F(CostingTransform, ACostingBecomesRoutingsAndNomenclaturesLevelByLevel) {
  const int64_t top = Article("TOP", {.Type = ENUtyparticle()->GetIntVal("ACH")});
  const int64_t mid = Article("MID"), low = Article("LOW"), screw = Article("VIS"), nut = Article("ECROU");
  Sql("UPDATE TBLarticle SET ART_RFA_ID=7 WHERE ART_ID=%d", {mid});
  for (int index : {1, 3})
    Sql("INSERT INTO TBLtetgamme (GAT_ART_ID, GAT_INDICE, GAT_DELETED, GAT_SOC_ID, GAT_SIT_ID) VALUES (%d, "
        "%d, '', "
        "1, 1)",
        {top, index});
  // Three levels: TOP uses MID (sub-costing), MID uses LOW (sub-costing),
  // LOW uses ECROU.
  int64_t lowHead = 0, midHead = 0, topHead = 0;
  const int64_t lowChf = Chf("CHF3", low, 2, lowHead);
  Component(lowChf, lowHead, nut, 4);
  const int64_t midChf = Chf("CHF2", mid, 1, midHead);
  Component(midChf, midHead, low, 1, lowChf);
  const int64_t topChf = Chf("CHF1", top, 4, topHead);
  Component(topChf, topHead, screw, 10);
  Component(topChf, topHead, mid, 2, midChf);
  // A sum line is no component.
  Component(topChf, topHead, 0, 1, 0, "CHF_SUM");
  const int64_t op10 = Operation(topHead, 10, "I", Post1, true);
  Time(op10, 1, "REG", 0.5, 5);
  Time(op10, 2, "PRO", 0.25, 5);
  Time(Operation(topHead, 10, "I", Post2, false), 1, "PRO", 9, 1);
  Operation(topHead, 20, "E", Post2, true);

  const int64_t made = TransformCostingToNomenclature(topChf);
  ASSERT_NE(made, 0);
  // The routing: index 4 after 1 and 3, the selected alternative only, the
  // external operation without time rows.
  EXPECT_EQ(Sel(SqlFormat("SELECT GAT_INDICE, GAT_QTECO, GAT_DESI FROM TBLtetgamme WHERE GAT_ART_ID=%d AND "
                          "GAT_INDICE>3",
                          {top}, deMySql)
                    .Str()),
            (tavtest::Rows{{"4", "4", "Chiffrage CHF1"}}));
  EXPECT_EQ(
      Sel(SqlFormat("SELECT GAL_NUMOP, GAL_PST_ID, GAL_TYPE, (SELECT COUNT(*) FROM TBLtpsgamme WHERE "
                    "GAS_GAL_ID=GAL_ID) FROM TBLliggamme LEFT JOIN TBLtetgamme ON GAT_ID=GAL_GAT_ID WHERE "
                    "GAT_ART_ID=%d ORDER BY GAL_NUMOP",
                    {top}, deMySql)
              .Str()),
      (tavtest::Rows{{"10", S(Post1), S(ENUtypliggam()->GetIntVal("I")), "2"},
                     {"20", S(Post2), S(ENUtypliggam()->GetIntVal("E")), "0"}}));
  // A setting row loses its cycle quantity.
  EXPECT_EQ(
      Sel(SqlFormat(
              "SELECT GAS_DESI, GAS_QTCYCLE, GAS_TPPREVHC FROM TBLtpsgamme LEFT JOIN TBLliggamme ON "
              "GAL_ID=GAS_GAL_ID LEFT JOIN TBLtetgamme ON GAT_ID=GAL_GAT_ID WHERE GAT_ART_ID=%d ORDER BY "
              "GAS_ID",
              {top}, deMySql)
              .Str()),
      (tavtest::Rows{{"REG", "0", "0.5"}, {"PRO", "5", "0.25"}}));
  // The nomenclature: index 1, lot 4, 10 for 4 gives 2.5 per unit; the
  // sub-costings' nomenclatures linked through NOL_NOT_IDINDI.
  EXPECT_EQ(
      Sel(SqlFormat("SELECT NOT_INDICE, NOT_QTLOT FROM TBLtetnomenc WHERE NOT_ID=%d", {made}, deMySql).Str()),
      (tavtest::Rows{{"1", "4"}}));
  const auto midNom = Cells("SELECT NOT_ID FROM TBLtetnomenc WHERE NOT_ART_ID=%d", {mid})[0];
  const auto lowNom = Cells("SELECT NOT_ID FROM TBLtetnomenc WHERE NOT_ART_ID=%d", {low})[0];
  EXPECT_EQ(
      Sel(SqlFormat(
              "SELECT NOL_ART_ID, NOL_QTCOM, NOL_QTLOT, NOL_NOT_IDINDI, NOL_INDEX FROM TBLlignomenc WHERE "
              "NOL_NOT_ID=%d ORDER BY NOL_INDEX",
              {made}, deMySql)
              .Str()),
      (tavtest::Rows{{S(screw), "2.5", "4", "0", "1"}, {S(mid), "0.5", "4", midNom, "2"}}));
  EXPECT_EQ(Sel("SELECT NOL_ART_ID, NOL_NOT_IDINDI FROM TBLlignomenc WHERE NOL_NOT_ID=" + midNom),
            (tavtest::Rows{{S(low), lowNom}}));
  EXPECT_EQ(Sel("SELECT NOL_ART_ID, NOL_QTCOM, NOL_NOT_IDINDI FROM TBLlignomenc WHERE NOL_NOT_ID=" + lowNom),
            (tavtest::Rows{{S(nut), "2", "0"}}));
  // The articles: their new nomenclature, FAB added to their kinds, a
  // manufacturing rule only where there was none.
  const int64_t fab = ENUtyparticle()->GetIntVal("FAB"), ach = ENUtyparticle()->GetIntVal("ACH");
  EXPECT_EQ(Cells("SELECT ART_NOT_ID, ART_TYPE, ART_RFA_ID FROM TBLarticle WHERE ART_ID=%d", {top}),
            (std::vector<std::string>{S(made), S(ach | fab), "1"}));
  EXPECT_EQ(Cells("SELECT ART_RFA_ID FROM TBLarticle WHERE ART_ID=%d", {mid})[0], "7");
  // Each costing is transformed and names what it became.
  const int64_t done = ENUetatcde()->GetIntVal("Transformé");
  EXPECT_EQ(Cells("SELECT CDT_ETATCDE, CDT_CODEDST, CDT_TXTVALID FROM TBLtetcomde WHERE CDT_ID=%d", {topChf}),
            (std::vector<std::string>{S(done), "NOT=" + S(made), "Nom. TOP/1 Gamme TOP/4"}));
  EXPECT_EQ(Cells("SELECT CDT_ETATCDE FROM TBLtetcomde WHERE CDT_ID=%d", {lowChf})[0], S(done));
}

TEST_F(CostingTransform, AQuantityOfZeroACostingWithoutComponentAndTheRefusals) {
  const int64_t art = Article("PIECE"), comp = Article("COMP");
  int64_t head = 0;
  const int64_t chf = Chf("CHF1", art, 0, head);
  Component(chf, head, comp, 3);
  const int64_t made = TransformCostingToNomenclature(chf);
  EXPECT_EQ(Sel(SqlFormat("SELECT GAT_INDICE, GAT_QTECO FROM TBLtetgamme WHERE GAT_ART_ID=%d", {art}, deMySql)
                    .Str()),
            (tavtest::Rows{{"1", "1"}}));
  EXPECT_EQ(
      Sel(SqlFormat("SELECT NOL_QTCOM, NOL_QTLOT FROM TBLlignomenc WHERE NOL_NOT_ID=%d", {made}, deMySql)
              .Str()),
      (tavtest::Rows{{"3", "1"}}));

  // Without component: a routing, no nomenclature, the article's kept.
  const int64_t bare = Article("NU");
  Sql("UPDATE TBLarticle SET ART_NOT_ID=55 WHERE ART_ID=%d", {bare});
  int64_t bareHead = 0;
  const int64_t bareChf = Chf("CHF2", bare, 2, bareHead);
  EXPECT_EQ(TransformCostingToNomenclature(bareChf), 0);
  EXPECT_EQ(Count("TBLtetgamme", "GAT_ART_ID=" + S(bare)), "1");
  EXPECT_EQ(Count("TBLtetnomenc", "NOT_ART_ID=" + S(bare)), "0");
  EXPECT_EQ(Cells("SELECT ART_NOT_ID FROM TBLarticle WHERE ART_ID=%d", {bare})[0], "55");

  // Refused before anything is written: no head line, no article, a cycle.
  const std::string routings = Count("TBLtetgamme");
  const int64_t empty = Costing(0, "CHF3");
  EXPECT_THROW(TransformCostingToNomenclature(empty), EAbort);
  int64_t noArtHead = 0;
  EXPECT_THROW(TransformCostingToNomenclature(Chf("CHF4", 0, 1, noArtHead)), EAbort);
  int64_t aHead = 0, bHead = 0;
  const int64_t a = Chf("CHF5", Article("A"), 1, aHead);
  const int64_t b = Chf("CHF6", Article("B"), 1, bHead);
  Component(a, aHead, 0, 1, b);
  Component(b, bHead, 0, 1, a);
  Boxes.clear();
  EXPECT_THROW(TransformCostingToNomenclature(a), EAbort);
  EXPECT_NE(std::find(Boxes.begin(), Boxes.end(), "Plus de 10 niveaux : vérifiez vos sous-chiffrages"),
            Boxes.end());
  EXPECT_EQ(Count("TBLtetgamme"), routings);
  EXPECT_NE(Cells("SELECT CDT_ETATCDE FROM TBLtetcomde WHERE CDT_ID=%d", {a})[0],
            S(ENUetatcde()->GetIntVal("Transformé")));
}

TEST_F(CostingTransform, ACostingBecomesAnOFWithItsSelectedOperationsAndComponents) {
  std::vector<std::string> exported;
  TMvServiceDouble<void(int64_t, const std::string&, const std::string&)> exportOF{
      ShellServices().MvExportOF, [&](int64_t CdlId, const std::string& Mode, const std::string& Action) {
        exported.push_back(S(CdlId) + "/" + Mode + "/" + Action);
      }};
  const int64_t art = Article("PIECE"), comp = Article("COMP"), other = Article("AUTRE");
  int64_t head = 0;
  const int64_t chf = Chf("CHF1", art, 5, head);
  Component(chf, head, comp, 2);
  Component(chf, head, other, 1, 0, "CHF_RES", false);
  Component(chf, head, 0, 1, 0, "CHF_SUM");
  const int64_t op = Operation(head, 10, "I", Post1, true);
  Time(op, 1, "PRO", 0.5, 1);
  Operation(head, 10, "I", Post2, false);
  Sql("INSERT INTO TBLparsoc (PSO_CODE, PSO_SOC_LINK, PSO_SOC_ID, PSO_VALACT, PSO_VALDEF) VALUES "
      "('CHF_UNIQCMPOF', 1, "
      "1, 'O', 'O')",
      {});

  const int64_t of = TransformCostingToOF(chf);
  const auto line = Cells(
      "SELECT CDL_SCM_ID, CDL_CDL_IDOF, CDL_ART_ID, CDL_QTCOM, CDL_CODE, CDL_CDT_ID FROM "
      "TBLligcomde WHERE CDL_ID=%d",
      {of});
  EXPECT_EQ(line[0], S(Scm("SOF_TET")));
  EXPECT_EQ(line[1], S(of));
  EXPECT_EQ(line[2], S(art));
  EXPECT_EQ(line[3], "5");
  EXPECT_EQ(line[4].rfind("OF", 0), 0u) << line[4];
  const auto header = Cells("SELECT CDT_CODE, CDT_CDT_ID FROM TBLtetcomde WHERE CDT_ID=%s", {line[5]});
  EXPECT_EQ(header, (std::vector<std::string>{line[4], S(chf)}));
  // The selected operation with its time row; the delivered component only.
  EXPECT_EQ(
      Sel(SqlFormat("SELECT OFL_PST_ID, OFL_CODE, (SELECT COUNT(*) FROM TBLligoftps WHERE OFS_OFL_ID=OFL_ID) "
                    "FROM TBLligof WHERE OFL_CDL_IDOF=%d",
                    {of}, deMySql)
              .Str()),
      (tavtest::Rows{{S(Post1), line[4], "1"}}));
  EXPECT_EQ(Sel(SqlFormat("SELECT CDL_ART_ID, CDL_SCM_ID, CDL_CDL_IDPAR, CDL_CDT_ID FROM TBLligcomde WHERE "
                          "CDL_CDL_IDOF=%d AND CDL_ID<>%d",
                          {of, of}, deMySql)
                    .Str()),
            (tavtest::Rows{{S(comp), S(Scm("SOF_RES")), S(of), line[5]}}));
  EXPECT_EQ(Cells("SELECT CDT_ETATCDE, CDT_CODEDST FROM TBLtetcomde WHERE CDT_ID=%d", {chf}),
            (std::vector<std::string>{S(ENUetatcde()->GetIntVal("Transformé")), line[4]}));
  EXPECT_EQ(exported, std::vector<std::string>{S(of) + "/R/C"});
}

}  // namespace
}  // namespace mvtest
