// Formulas evaluated by the database through the data session: a table of
// formulas with their result, value list and trace (compared to the golden
// file formulas.trace), each failure message from its own case, texts that
// must not reach the server, the DEBUG viewers and the names lists of
// both model generations.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "CostingTest.h"
#include "MVProd/costing/MvCostFormula.h"
#include "TavVcl/foundation/KwMsg.h"
#include "platform/rtl/Exceptions.h"

namespace {

using mvtest::Joined;
using mvtest::S;

std::string ReadGolden(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}


// A model of the older generation: item "Tôle" with the key rubrics
// "Longueur" (F) and "Épaisseur" (F) and the text rubric "Nuance"; the
// 3 x 2 table "Prix" on the two numeric keys and the list "Coef" on the
// text one; the article VIS here and at the partner.
class CostFormulas : public mvtest::CostingTest {
 protected:
  void SetUp() override {
    mvtest::CostingTest::SetUp();
    if (HasFatalFailure()) return;
    Mdc = Model("M1");
    Rsg = Item("Tôle");
    ModelItem(Mdc, Rsg, 1);
    Length = Rubric("Longueur", {.Type = "F"});
    Thickness = Rubric("Épaisseur", {.Type = "F"});
    Grade = Rubric("Nuance");
    Place(Rsg, Length, 1);
    Place(Rsg, Thickness, 2);
    Place(Rsg, Grade, 3);
    const int64_t prix = RubricTable("Prix", Length, Thickness);
    const int64_t k10 = Key("10"), k20 = Key("20"), k30 = Key("30"), k1 = Key("1"), k2 = Key("2");
    for (auto [col, c] : {std::pair{k10, 1}, {k20, 2}, {k30, 3}})
      for (auto [row, r] : {std::pair{k1, 0}, {k2, 1}}) Cell(prix, col, row, std::to_string(c * 100 + r * 10));
    const int64_t coef = RubricTable("Coef", Grade);
    Cell(coef, Key("A"), 0, "1.5");
    Cell(coef, Key("B"), 0, "2");
    Article("VIS", {.Label = "Vis M6"});
    PartnerArticles();
    PartnerArticle(100, "VIS", 0.25, "Vis partenaire", "rouge");
    BuildReferenceNames(Names, Mdc);
  }
  std::string Ref(int64_t Rub) const {
    return "[RSG|" + std::to_string(Rsg) + ".RUB|" + std::to_string(Rub) + "]";
  }
  void StartValues() {
    Values.Clear();
    for (const std::string& l : {std::string("[QTE]=10"), std::string("[CHF_ID]=7"), Ref(Length) + "=15",
                                 Ref(Thickness) + "=2.5", Ref(Grade) + "=B", std::string("C=9")})
      Values.Add(l);
  }
  std::string Run(const std::string& Formula, const std::string& Trace = "") {
    std::string result;
    EvaluateFormula(Formula, Values, Names, result, Trace);
    return result;
  }
  int64_t Mdc = 0, Rsg = 0, Length = 0, Thickness = 0, Grade = 0;
  TStringList Names, Values;
};

TEST_F(CostFormulas, ATableOfFormulasGivesResultValuesAndTrace) {
  const std::string L = Ref(Length), T = Ref(Thickness), G = Ref(Grade);
  struct TCase {
    std::string Formula;
    std::string Result;
    std::string Added;  // the lines after the six starting ones, "|"-joined
    bool Tabbed = false;
  };
  const std::vector<TCase> cases = {
      {"A:=2;A*3", "6", "A=2"},
      {"B :=5;B *2", "10", "B =5"},
      {"A:=1;B:=2", "", "A=1|B=2"},
      {"A:=1;B:=2", "", "A=1|B=2", true},
      {"1;;2", "2", ""},
      {"C:=NULL", "", ""},
      {"[QTE]*" + L, "150", ""},
      {"ROUNDSUP(1.25, 1)", "1.3", ""},
      {"ROUNDSUP(1.0625, 2)", "1.07", ""},
      {"ROUNDSUP(1.25, 2)", "1.25", ""},
      {"ROUNDSUP(3, 2)", "3", ""},
      {"roundsup(ROUNDSUP([QTE]/3, 2), 1)", "3.4", ""},
      {"TABLEAU(TITRE=Prix, " + L + ", " + T + ", SUP, INF)", "210", ""},
      {"CASE WHEN \"tableau(TITRE=Prix, " + L + ", " + T + ", sup, inf)\"=\"\" THEN -1 ELSE 1 END", "-1", ""},
      {"liste(TITRE=Coef, A, " + G + ")*2", "4", ""},
      {"GETARTICLE(VIS, ARTPOIDS)*4+GETARTICLE(VIS, ART_TYPE)", "2.00", ""},
      {"\"GETARTICLE(VIS,ART_DESI1)\"=\"Vis M6\" AND \"GETARTICLE(VIS,ARTCOULEUR)\"=\"rouge\"", "1", ""},
      {"CASE WHEN [QTE]<20 AND " + L + ">1 THEN 1 ELSE 0 END", "1", ""},
  };
  const std::string trace = TraceFile("formulas.trace");
  for (const TCase& c : cases) {
    PAR_B.PutItem("CHIFF_V22", c.Tabbed);
    StartValues();
    const std::string result = Run(c.Formula, trace);
    EXPECT_EQ(result, c.Result) << c.Formula;
    std::string added;
    for (int i = 5; i < Values.Count(); ++i)
      if (Values[i] != "C=9") added += (added.empty() ? "" : "|") + Values[i];
    EXPECT_EQ(added, c.Added) << c.Formula;
  }
  // "C:=NULL" removed C: its case left five lines.
  const std::string golden = std::string(__FILE__).substr(0, std::string(__FILE__).rfind('/')) + "/formulas.trace";
  if (std::getenv("TAV_WRITE_GOLDEN")) {
    std::ofstream(golden, std::ios::binary) << TraceText(trace);
  }
  EXPECT_EQ(TraceText(trace), ReadGolden(golden));
}

TEST_F(CostFormulas, EachFailureSaysWhatWentWrong) {
  const std::string L = Ref(Length);
  struct TCase {
    std::string Formula;
    std::string Box;     // the box shown (an abort's warning or an error)
    bool Aborts;         // the evaluation stops
    std::string Result;  // when it goes on
  };
  const std::vector<TCase> cases = {
      {"TABLEAU(TITRE=Inconnu, 1, 2)", "Tableau Inconnu non trouvé", true, ""},
      {"LISTE(TITRE=Inconnue, 1)", "Liste Inconnue non trouvée", true, ""},
      {"TABLEAU(5, 6)", "Rubrique 1 inconnue", true, ""},
      {"TABLEAU(" + L + ", 6)", "Rubrique 2 inconnue", true, ""},
      {"LISTE(5)", "Rubrique 1 inconnue", true, ""},
      {"TABLEAU([RSG|9.RUB|77], [RSG|9.RUB|78])", "Pas de tableau trouvé pour 77 / 78", true, ""},
      {"LISTE([RSG|9.RUB|77])", "Pas de liste trouvée pour 77 ", true, ""},
      {"\"TABLEAU(TITRE=Prix, " + L + ", " + Ref(Thickness) + ")\"",
       "Pas de valeur définie dans le tableau\r\nPour les valeurs 15 2.5", false, ""},
      {"\"LISTE(TITRE=Coef, Z)\"", "Pas de valeur définie dans la liste\r\nPour la valeur Z", false, ""},
      {"GETARTICLE(VIS, ARTNOPE)", "Champ ARTNOPE inconnu dans table article!", true, ""},
      {"GETARTICLE(VIS, ART_NOPE)", "Champ ART_NOPE inconnu dans table article!", true, ""},
      {"1+LISTE(TITRE=Coef, A", "Parenthèse fermante manquante après LISTE (position 3)", true, ""},
  };
  for (const TCase& c : cases) {
    StartValues();
    Boxes.clear();
    bool aborted = false;
    std::string result;
    try {
      result = Run(c.Formula);
    } catch (const EAbort&) {
      aborted = true;
    }
    EXPECT_EQ(aborted, c.Aborts) << c.Formula;
    ASSERT_EQ(Boxes.size(), 1u) << c.Formula;
    EXPECT_EQ(Boxes[0], c.Box) << c.Formula;
    if (!c.Aborts) EXPECT_EQ(result, c.Result) << c.Formula;
  }
  // ROUNDSUP's own evaluation ends the formula with its error.
  StartValues();
  EXPECT_THROW(Run("ROUNDSUP(1.5, x)"), Exception);
  EXPECT_THROW(Run("ROUNDSUP(ART_CODE, 2)"), Exception);
  // A statement the server rejects: the viewer shows the formula, the
  // evaluation goes on.
  StartValues();
  Shown.clear();
  EXPECT_EQ(Run("1/0+\"x\";LOG(-1);2+"), "Erreur sur formule 2+");
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_EQ(Shown[0].first, "Erreur sur formule");
  TStringList answer;
  EvalExpression("1+1", answer);
  EXPECT_EQ(Joined(answer), "RET=OK|RESULT=2");
  EvalExpression("1+", answer);
  EXPECT_EQ(Joined(answer), "RET=NO|RESULT=Erreur sur formule 1+");
}

TEST_F(CostFormulas, TextsOtherThanAnExpressionNeverReachTheServer) {
  Exec("CREATE TABLE TBLtemoin (N INT)");
  Exec("INSERT INTO TBLtemoin VALUES (1)");
  struct TCase {
    std::string Formula;
    std::string Value;  // of [QTE]
    std::string Result;
  };
  const std::vector<TCase> cases = {
      {"(SELECT COUNT(*) FROM TBLtemoin)", "10", "Erreur sur formule (SELECT COUNT(*) FROM TBLtemoin)"},
      {"ART_CODE", "10", "Erreur sur formule ART_CODE"},
      {"1;DELETE FROM TBLtemoin", "10", "Erreur sur formule DELETE FROM TBLtemoin"},
      {"1 -- commentaire", "10", "Erreur sur formule 1 -- commentaire"},
      {"[QTE]*2", "1;DELETE FROM TBLtemoin", "Erreur sur formule 1;DELETE FROM TBLtemoin*2"},
      {"[QTE]*2", "0 OR (SELECT N FROM TBLtemoin)", "Erreur sur formule 0 OR (SELECT N FROM TBLtemoin)*2"},
      {"\"[QTE]\"", "1;DELETE FROM TBLtemoin", "1;DELETE FROM TBLtemoin"},
      {"'[QTE]'", "x' OR '1", "x' OR '1"},
  };
  for (const TCase& c : cases) {
    Values.Clear();
    Values.Add("[QTE]=" + c.Value);
    Shown.clear();
    EXPECT_EQ(Run(c.Formula), c.Result) << c.Formula;
    EXPECT_EQ(Shown.empty(), c.Result.rfind("Erreur sur formule", 0) != 0) << c.Formula;
  }
  EXPECT_EQ(Sel("SELECT COUNT(*) FROM TBLtemoin")[0][0], "1");
  Exec("DROP TABLE TBLtemoin");
}

TEST_F(CostFormulas, DebugShowsTheThreeLookupStatements) {
  PAR_B.PutItem("DEBUG", true);
  StartValues();
  EXPECT_EQ(Run("TABLEAU(TITRE=Prix, " + Ref(Length) + ", " + Ref(Thickness) + ", SUP, INF)"), "210");
  ASSERT_EQ(Shown.size(), 3u);
  EXPECT_EQ(Shown[0].first, "COLONNE");
  EXPECT_EQ(Shown[1].first, "LIGNE");
  EXPECT_EQ(Shown[2].first, "RESULTAT");
  EXPECT_NE(Shown[0].second.find("AND CAST(ENU1.ENU_DESI1 AS DOUBLE)>=15 ORDER BY"), std::string::npos)
      << Shown[0].second;
}

TEST_F(CostFormulas, NamesListsOfBothGenerations) {
  // Older: the work-centre rubrics, the placed rubrics, the variables.
  const int64_t press = Item("Presse", {.Post = true});
  const int64_t rate = Rubric("Cadence");
  Place(press, rate, 1);
  const int64_t surface = Variable(Mdc, Rsg, "Surface");
  BuildReferenceNames(Names, Mdc);
  const std::string r = std::to_string(Rsg);
  EXPECT_EQ(Joined(Names), "[Chiffrage.Quantité]=[QTE]|[Chiffrage.ID]=[CHF_ID]|[Presse.Cadence]=[RSG_P|" +
                               std::to_string(press) + ".RUB|" + std::to_string(rate) + "]|[Tôle.Longueur]=" +
                               Ref(Length) + "|[Tôle.Épaisseur]=" + Ref(Thickness) + "|[Tôle.Nuance]=" + Ref(Grade) +
                               "|[Var. Tôle.Surface]=[RSG|" + r + ".MDV|" + std::to_string(surface) + "]");
  // Tabbed: items of the model's tabs, rubrics of the items; an empty tab
  // gives no line.
  PAR_B.PutItem("CHIFF_V22", true);
  const int64_t m2 = Model("M2");
  const int64_t tab = Tab(m2, 1);
  Tab(m2, 2);
  const int64_t frame = Item("Cadre", {.Tab = tab, .Rank = 1});
  const int64_t width = Rubric("Largeur", {.Item = frame, .Rank = 1});
  BuildReferenceNames(Names, m2);
  EXPECT_EQ(Joined(Names), "[Chiffrage.Quantité]=[QTE]|[Chiffrage.ID]=[CHF_ID]|[Presse.Cadence]=[RSG_P|" +
                               std::to_string(press) + ".RUB|" + std::to_string(rate) + "]|[Cadre.Largeur]=[RSG|" +
                               std::to_string(frame) + ".RUB|" + std::to_string(width) + "]");
}

}  // namespace
