// The routing operation routines on the project's schema: the copy modes as
// a table, a variant routing copied twice, a copy failing half-way, the
// carry-over of a model, the total time along links (looping ones too) and
// the cumulated routing of a nomenclature.
#include <gtest/gtest.h>

#include "MVProd/articles/MvRoutingLines.h"
#include "MVProd/shell/MvSqlTools.h"
#include "RoutingFixture.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwRtProcs.h"

namespace {

class RoutingLines : public mvtest::RoutingTest {
 protected:
  void SetUp() override {
    mvtest::RoutingTest::SetUp();
    // Routing 1: the source, 10 "TOT" (two time lines, a tool), 20 "COM",
    // 30 "TOT"; a deleted operation is never copied.
    Gat(1, 0, 1);
    Gal(11, 1, 10, "Debit", 2);
    Gal(12, 1, 20, "Usinage", 1);
    Gal(13, 1, 30, "Montage", 2);
    Gal(14, 1, 40, "Efface", 2);
    Exec("UPDATE TBLliggamme SET GAL_DELETED='X' WHERE GAL_ID=14");
    Gas(101, 11, 1, 1.5);
    Gas(102, 11, 2, 0.25);
    Gas(103, 13, 1, 2);
    Gao(201, 11, 900);
  }
};

TEST_F(RoutingLines, EachCopyModeNumbersAndCopiesAsATable) {
  struct {
    const char* Name;
    int Source;
    const char* Mode;
    std::vector<std::string> Expected;
  } cases[] = {
      // The target (routing 2) holds 30 and 10 ranked 7 and 3: renumbered,
      // they keep their order ahead of the copies.
      {"an empty source only renumbers", 9, "GAT", {"10 1 Avant  0", "30 2 Fin  0"}},
      {"GAT keeps numbers and columns",
       1,
       "GAT",
       {"10 1 Avant  0", "10 3 Debit 1.5,0.25 1", "20 4 Usinage  0", "30 2 Fin  0", "30 5 Montage 2 0"}},
      {"InsertGam numbers on from 30",
       1,
       "InsertGam",
       {"10 1 Avant  0", "30 2 Fin  0", "40 3 Debit 1.5,0.25 1", "50 4 Usinage  0", "60 5 Montage 2 0"}},
      {"DEC copies only TOT",
       1,
       "DEC",
       {"10 1 Avant  0", "10 3 Debit 1.5,0.25 1", "30 2 Fin  0", "30 4 Montage 2 0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Exec("DELETE FROM TBLliggamme WHERE GAL_GAT_ID=2");
    Gat(2, 0, 2);
    Gal(21, 2, 30, "Fin");
    Gal(22, 2, 10, "Avant");
    Exec("UPDATE TBLliggamme SET GAL_RANG=IF(GAL_ID=21, 7, 3) WHERE GAL_GAT_ID=2");
    CopyRoutingLines(c.Source, 2, c.Mode);
    EXPECT_EQ(Operations(2), c.Expected);
    Exec("DELETE FROM TBLtetgamme WHERE GAT_ID=2");
  }
  // The copies of "DEC" name their source; the others do not.
  EXPECT_EQ(
      Sel("SELECT GAL_GAL_IDORI FROM TBLliggamme WHERE GAL_GAT_ID=2 AND GAL_GAL_IDORI<>0 ORDER BY GAL_NUMOP"),
      (tavtest::Rows{{"11"}, {"13"}}));
  // The source is left as it was.
  EXPECT_EQ(Operations(1), (std::vector<std::string>{"10 10 Debit 1.5,0.25 1", "20 20 Usinage  0",
                                                     "30 30 Montage 2 0", "40 40 Efface  0"}));
}

TEST_F(RoutingLines, AVariantCopiedTwiceIsOverwrittenWithoutDuplicates) {
  Gat(3, 0, 1);
  CopyRoutingLines(1, 3, "DEC");
  // The parent changes: a label, a time, a tool more; then a second run.
  Exec("UPDATE TBLliggamme SET GAL_DESI='Debit2' WHERE GAL_ID=11");
  Exec("UPDATE TBLtpsgamme SET GAS_TPPREV=4 WHERE GAS_ID=102");
  Gao(1202, 11, 901);
  CopyRoutingLines(1, 3, "DEC");
  EXPECT_EQ(Operations(3), (std::vector<std::string>{"10 1 Debit2 1.5,4 2", "30 2 Montage 2 0"}));
  EXPECT_EQ(Count("TBLtpsgamme", "GAS_GAL_ID IN (SELECT GAL_ID FROM TBLliggamme WHERE GAL_GAT_ID=3)"), "3");
}

TEST_F(RoutingLines, ACopyFailingHalfWayLeavesTheTargetAsItWas) {
  Gat(2, 0, 2);
  Gal(21, 2, 30, "Fin");
  Gas(120, 21, 1, 9);
  Direct(
      "CREATE TRIGGER gas_refused BEFORE INSERT ON TBLtpsgamme FOR EACH ROW BEGIN IF NEW.GAS_TPPREV=2 THEN "
      "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='panne'; END IF; END");
  EXPECT_ANY_THROW(CopyRoutingLines(1, 2, "InsertGam"));
  Direct("DROP TRIGGER IF EXISTS gas_refused");
  EXPECT_EQ(Operations(2), (std::vector<std::string>{"30 30 Fin 9 0"}));
  EXPECT_EQ(Count("TBLoutgamme"), "1");
}

TEST_F(RoutingLines, AModelIsInsertedAndCarriedOverOnlyWhereTicked) {
  // Model 50 under the reserved header; routing 4 receives it twice.
  Gat(5, 0, 0, "OP");
  Gal(50, 5, 0, "Modele", 0, 0, 0, 0, 7);
  Exec("UPDATE TBLliggamme SET GAL_MODELE='X', GAL_CODE='M1' WHERE GAL_ID=50");
  Gas(150, 50, 1, 3);
  Gao(250, 50, 900);
  Gat(4, 0, 1);
  Gal(41, 4, 10, "Avant");
  auto model = std::make_unique<TKwCustomQuery>(nullptr);
  model->OpenQuery(TSqlText::Trusted("SELECT * FROM TBLliggamme WHERE GAL_ID=50"));
  EXPECT_EQ(CopyRoutingLine(4, *model, 2.5), 20);
  EXPECT_EQ(CopyRoutingLine(4, *model, 1), 30);
  EXPECT_EQ(Sel("SELECT GAL_NUMOP, GAL_GAL_IDMOD, GAL_COEF, GAL_MODELE, GAL_PST_ID FROM TBLliggamme WHERE "
                "GAL_GAT_ID=4 "
                "AND GAL_NUMOP>10 ORDER BY GAL_NUMOP"),
            (tavtest::Rows{{"20", "50", "2.5", "", "7"}, {"30", "50", "1", "", "7"}}));
  // The caller renumbers the ranks.
  RenumberRows("TBLliggamme", "GAL_RANG", TSqlText::Trusted("GAL_GAT_ID=4"));
  EXPECT_EQ(Operations(4)[1], "20 2 Modele 3 1");
  // The copy numbered 20 carries the model over, 30 does not.
  Exec("UPDATE TBLliggamme SET GAL_REPORT='X' WHERE GAL_GAT_ID=4 AND GAL_NUMOP=20");
  Exec("UPDATE TBLliggamme SET GAL_PST_ID=8, GAL_DESI='Modele2' WHERE GAL_ID=50");
  Exec("UPDATE TBLtpsgamme SET GAS_TPPREV=6 WHERE GAS_ID=150");
  Gas(1151, 50, 2, 1);
  Exec("DELETE FROM TBLoutgamme WHERE GAO_ID=250");
  std::vector<std::string> valued;
  RoutingValuation().ValoRoutingLine = [&](const std::string& P) { valued.push_back(P); };
  PropagateModelOperation(50, 0);
  RoutingValuation().ValoRoutingLine = nullptr;
  EXPECT_EQ(Operations(4),
            (std::vector<std::string>{"10 1 Avant  0", "20 2 Modele2 6,1 0", "30 3 Modele 3 1"}));
  EXPECT_EQ(Sel("SELECT GAL_PST_ID FROM TBLliggamme WHERE GAL_GAT_ID=4 ORDER BY GAL_NUMOP"),
            (tavtest::Rows{{"0"}, {"8"}, {"7"}}));
  EXPECT_EQ(valued,
            (std::vector<std::string>{"Mode=VGAM;GatID=4;QtCom=1;QtEco=1;Level=0;IDParent=0;PrvPrtID=0"}));
  // A named target is carried over whether ticked or not.
  PropagateModelOperation(
      50, static_cast<int32_t>(
              std::stoi(Sel("SELECT GAL_ID FROM TBLliggamme WHERE GAL_GAT_ID=4 AND GAL_NUMOP=30")[0][0])));
  EXPECT_EQ(Operations(4)[2], "30 3 Modele2 6,1 0");
}

TEST_F(RoutingLines, TheTotalTimeFollowsTheLinksAndEndsOnALoop) {
  struct {
    const char* Name;
    std::function<void()> Ops;
    double Hours;
  } cases[] = {
      {"no operation", [] {}, 0},
      {"DD replaces, FD adds",
       [this] {
         Gal(61, 6, 10, "A", 0, 3);
         Gal(62, 6, 20, "B", 0, 5, 61, 1);
         Gal(63, 6, 30, "C", 0, 2, 62, 4);
       },
       7},
      {"a shorter DD adds nothing",
       [this] {
         Gal(61, 6, 10, "A", 0, 3);
         Gal(62, 6, 20, "B", 0, 1, 61, 8);
       },
       3},
      {"a loop of links",
       [this] {
         Gal(61, 6, 10, "A", 0, 3, 62, 1);
         Gal(62, 6, 20, "B", 0, 5, 61, 1);
         Gal(63, 6, 30, "C", 0, 2, 63, 1);
       },
       7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Exec("DELETE FROM TBLliggamme WHERE GAL_GAT_ID=6");
    c.Ops();
    EXPECT_DOUBLE_EQ(RoutingTotalTime(6), c.Hours);
  }
  EXPECT_EQ(FindLinkRoot(63), 63);
  EXPECT_EQ(FindLinkRoot(61), 62);
  EXPECT_EQ(FindLinkRoot(99), 0);
}

TEST_F(RoutingLines, TheCumulatedRoutingHasOneOperationPerCentre) {
  Pst(1, "B-PEINT");
  Pst(2, "A-COUPE");
  Exec(
      "INSERT INTO TBLarticle (ART_ID, ART_CODE, ART_DESI1, ART_NOT_ID, ART_RFA_ID) VALUES (1, 'ENS', "
      "'Ensemble', 0, "
      "0), (2, 'C1', 'Comp 1', 0, 0), (3, 'C2', 'Comp 2', 0, 0)");
  // The components' routings: each a line on both centres; component 1's
  // cut has a frequency of 100.
  Gat(7, 2, 1);
  Gat(8, 3, 1);
  Gal(71, 7, 10, "x", 0, 0, 0, 0, 1);
  Gal(81, 8, 10, "y", 0, 0, 0, 0, 2);
  Gas(701, 71, 1, 1, 1);
  Gas(702, 71, 2, 2, 2, 100);
  Gas(801, 81, 1, 4, 2);
  Gas(802, 81, 2, 0.5, 1);
  Exec("UPDATE TBLtpsgamme SET GAS_TYPOP=2 WHERE GAS_ID IN (801, 802)");
  Exec(
      "INSERT INTO TBLimptmp (YIM_ID, YIM_USER, YIM_IMPRESS, YIM_TYPLIG, YIM_GAS_ID, YIM_PST_ID, YIM_QTCOM) "
      "VALUES "
      "(1, 'U1', 'NOM', 'GAS', 701, 1, 250), (2, 'U1', 'NOM', 'GAS', 702, 2, 250), (3, 'U1', 'NOM', 'GAS', "
      "801, 2, 1), "
      "(4, 'U1', 'NOM', 'GAS', 802, 1, 1), (5, 'U2', 'NOM', 'GAS', 801, 2, 1), (6, 'U1', 'NOM', 'GAL', 71, "
      "1, 1)");
  CreateCumulativeRouting(0, 1, "U1");
  EXPECT_TRUE(BoxSays("Gamme créée"));
  const std::string routing = Sel("SELECT GAT_ID FROM TBLtetgamme WHERE GAT_ART_ID=1")[0][0];
  EXPECT_EQ(Sel("SELECT GAT_INDICE, GAT_DESI, GAT_QTECO FROM TBLtetgamme WHERE GAT_ID=" + routing),
            (tavtest::Rows{{"0", "Ensemble", "1"}}));
  EXPECT_EQ(Operations(std::stoi(routing)),
            (std::vector<std::string>{"10 1 Poste A-COUPE 6,4 0", "20 2 Poste B-PEINT 1,0.5 0"}));
  EXPECT_EQ(
      Sel("SELECT GAS_RANG, GAS_TPPREVHC FROM TBLtpsgamme LEFT JOIN TBLliggamme ON GAL_ID=GAS_GAL_ID WHERE "
          "GAL_GAT_ID=" +
          routing + " AND GAL_NUMOP=10 ORDER BY GAS_RANG"),
      (tavtest::Rows{{"1", "6"}, {"2", "4"}}));
  // The components' lines keep their ranks.
  EXPECT_EQ(Sel("SELECT GAS_RANG FROM TBLtpsgamme WHERE GAS_ID IN (701, 702, 801, 802) ORDER BY GAS_ID"),
            (tavtest::Rows{{"1"}, {"2"}, {"1"}, {"2"}}));
  // A second run asks first, then adds the next index.
  Boxes.clear();
  CreateCumulativeRouting(0, 1, "U1");
  ASSERT_FALSE(Boxes.empty());
  EXPECT_EQ(
      Boxes.front(),
      "Une gamme existe sur cet article (Indice de gamme 0)\r\nVoulez-vous créer une nouvelle gamme sur "
      "l'article ?");
  EXPECT_EQ(Count("TBLtetgamme", "GAT_ART_ID=1 AND GAT_INDICE=1"), "1");
}

}  // namespace
