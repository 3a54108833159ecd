// The routing-line import on the embedded server: the "Lig n" log lines,
// the checks that refuse a file, operation numbers from the file's keys,
// the time lines converted to decimal hours, model operations and their
// copies, the replacement of a routing's operations, the valuation calls
// and a failure in the writing pass leaving nothing of the import.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "MVProd/articles/MvRoutingLines.h"
#include "MVProd/exchange/MvImportRouting.h"
#include "PartnerTest.h"

namespace {

using Fields = std::vector<std::string>;

// One line of the 21-column file.
struct TLine {
  std::string Art = "VELO", Index = "1", Key = "1", Post = "P1", Label = "Op", Type = "I", Sub, Number = "1",
              Setting = "0", SettingUnit = "HC", Prod = "0", ProdUnit = "HC", Cycle = "0", Price = "0", Freq = "0",
              Model, Copy, Coef;
  std::string Text(char Sep = ';') const {
    const std::string f[] = {Art,   Index,    "",    Key,   Post,  "",    Label, Type, Sub,  Number, Setting,
                             SettingUnit, "", Prod, ProdUnit, Cycle, Price, Freq, Model, Copy, Coef};
    std::string s = f[0];
    for (size_t i = 1; i < std::size(f); ++i) s += Sep + f[i];
    return s + "\n";
  }
};

TEST(ImportText, ColumnTwentyOneIsNumericOnlyAsASignedNumber) {
  for (const char* yes : {"1", " -2 ", "+1.25", "3e2", "4.5E-1"}) EXPECT_TRUE(ImportIsNumeric(yes)) << yes;
  for (const char* no : {"", "1,5", ".5", "1.", "e3", "1e", "x1", "1 2"}) EXPECT_FALSE(ImportIsNumeric(no)) << no;
}

class RoutingLines : public mvtest::PartnerTest {
 protected:
  void SetUp() override {
    PartnerTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    Saved = RoutingValuation().ValoRoutingLine;
    RoutingValuation().ValoRoutingLine = [this](const std::string& P) { Valuations.push_back(P); };
    Velo = Routing("VELO");
    Roue = Routing("ROUE");
    Post = Row("INSERT INTO TBLposte (PST_CODE, PST_DESI) VALUES (%s, %s)", {"P1", "Poste 1"});
  }
  void TearDown() override {
    RoutingValuation().ValoRoutingLine = Saved;
    PartnerTest::TearDown();
  }
  int64_t Routing(const std::string& Code) {
    const int64_t art = Article(Code);
    return Row("INSERT INTO TBLtetgamme (GAT_ART_ID, GAT_INDICE, GAT_QTECO, GAT_RESERVE) VALUES (%d, 1, 2.5, %s)",
               {art, ""});
  }
  Fields Import(const std::string& Text, bool Replace = false, bool Title = false) {
    const std::string path = Exchange.File("gal.txt");
    std::ofstream(path, std::ios::binary) << Text;
    Log.clear();
    Valuations.clear();
    TImportRun run;
    run.Path = path;
    run.Title = Title;
    run.Log = [this](const std::string& L) { Log.push_back(L); };
    ImportRoutingLines(run, Replace);
    return Log;
  }
  // Number, label and time lines ("type:hours") of each operation of
  // routing Gat in id order.
  Fields Operations(int64_t Gat) {
    Fields out;
    for (const std::string& id : Column("SELECT GAL_ID FROM TBLliggamme WHERE GAL_GAT_ID=%d ORDER BY GAL_ID", {Gat})) {
      std::string s = Cells("SELECT GAL_NUMOP FROM TBLliggamme WHERE GAL_ID=%s", {id}).at(0);
      for (const std::string& t :
           Column("SELECT CONCAT(GAS_TYPOP, ':', GAS_TPPREVHC) FROM TBLtpsgamme WHERE GAS_GAL_ID=%s ORDER BY GAS_ID",
                  {id}))
        s += " " + t;
      out.push_back(s);
    }
    return out;
  }
  Fields Column(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args) {
    Fields out;
    for (const auto& row : Sel(SqlFormat(Fmt, Args, SessionEngine).Str())) out.push_back(row.at(0));
    return out;
  }
  bool Has(const std::string& Line) const { return std::find(Log.begin(), Log.end(), Line) != Log.end(); }
  int64_t Count(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args) { return std::stoll(Cells(Fmt, Args).at(0)); }

  Fields Log, Valuations;
  int64_t Velo = 0, Roue = 0, Post = 0;
  std::function<void(const std::string&)> Saved;
};

TEST_F(RoutingLines, KeysNumberTheOperationsAndEachRoutingRestartsAtTen) {
  const std::string text = "titre\n" + TLine{.Setting = "90", .SettingUnit = "MIN", .Freq = "4"}.Text() +
                           TLine{.Prod = "1.30", .ProdUnit = "hm", .Cycle = "3"}.Text() + "\n" +
                           TLine{.Key = "2", .Post = "INCONNU", .Type = "e", .Sub = "ROUE", .Price = "12.5"}.Text() +
                           TLine{.Art = "ROUE"}.Text() + TLine{.Key = "1"}.Text();
  const Fields log = Import(text, false, true);
  EXPECT_EQ(log, Fields({"Lig 1 : Separateur ;", "Lig 1 : *** Tests et vérifications ***",
                         "Lig 8 : Importation lignes de Gamme   6 ligne(s)",
                         "Lig 8 : Calcul des gammes " + std::to_string(Velo) + "," + std::to_string(Roue),
                         "Lig 8 : Importation terminée"}));
  // Keys 1, 1, 2 give 10 (with both time lines) and 20; A B A restarts at 10.
  EXPECT_EQ(Operations(Velo), Fields({"10 1:1.5 2:1.5", "20", "10"}));
  EXPECT_EQ(Operations(Roue), Fields({"10"}));
  EXPECT_EQ(Cells("SELECT GAS_QTLOT, GAS_QTCYCLE, GAS_NOMBRE, GAS_PST_ID, GAS_UNITE, GAS_TPPREV FROM TBLtpsgamme "
                  "ORDER BY GAS_ID",
                  {}),
            Fields({"4", "0", "1", std::to_string(Post), "4", "90"}));
  // A lower-case "e" stores the value of E but no sub-contracting article;
  // an unknown post gives 0.
  EXPECT_EQ(Cells("SELECT GAL_TYPE, GAL_ART_IDST, GAL_PST_ID, GAL_PRIX, GAL_COEF, GAL_CONTRAINTE FROM TBLliggamme "
                  "WHERE GAL_GAT_ID=%d AND GAL_NUMOP=20",
                  {Velo}),
            Fields({"2", "0", "0", "12.5", "1", "1"}));
  const std::string op20 =
      Cells("SELECT GAL_ID FROM TBLliggamme WHERE GAL_GAT_ID=%d AND GAL_NUMOP=20", {Velo}).at(0);
  ASSERT_EQ(Valuations.size(), 7u);
  EXPECT_EQ(Valuations[2], "Mode=VGAL;GalID=" + op20 + ";QtCom=1;QtEco=1;GalType=2;GalPrix=12.5");
  EXPECT_EQ(Valuations[5], "Mode=VGAM;GatID=" + std::to_string(Velo) + ";QtCom=2.5;QtEco=2.5;Level=0;IDParent=0");
  // The sub-contracting article is taken from an exact "E".
  Import(TLine{.Key = "9", .Type = "E", .Sub = "ROUE"}.Text());
  EXPECT_EQ(Cells("SELECT GAL_ART_IDST FROM TBLliggamme WHERE GAL_GAT_ID=%d AND GAL_NUMOP=10 ORDER BY GAL_ID DESC",
                  {Velo})
                .at(0),
            Cells("SELECT GAT_ART_ID FROM TBLtetgamme WHERE GAT_ID=%d", {Roue}).at(0));
}

TEST_F(RoutingLines, AFileThatFailsItsCheckWritesNothing) {
  EXPECT_EQ(Import(TLine{}.Text(',') + TLine{}.Text()),
            Fields({"Lig 1 : Separateur ;", "Lig 1 : *** Tests et vérifications ***",
                    "Lig 1 : Format de fichier incorrect, il doit contenir 21 colonnes : vérifiez le séparateur",
                    "Lig 1 : Importation terminée"}));
  const Fields log = Import(TLine{.Art = "PNEU"}.Text() + TLine{.Type = "Z"}.Text() +
                            TLine{.Prod = "1", .ProdUnit = "JOUR"}.Text() + TLine{.Model = "O", .Copy = "M1"}.Text() +
                            TLine{}.Text());
  EXPECT_EQ(log, Fields({"Lig 1 : Separateur ;", "Lig 1 : *** Tests et vérifications ***",
                         "Lig 1 : Gamme PNEU indice 1 non trouve", "Lig 2 : Code \"Z\" inconnu en colonne 8",
                         "Lig 3 : Code \"JOUR\" inconnu en colonne 15",
                         "Lig 4 : Demande d'import d'une opération modèle (M1) sur une ligne modèle impossible.",
                         "Lig 6 : Importation terminée"}));
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLliggamme", {}), 0);
  EXPECT_TRUE(Valuations.empty());

  Import("");
  TImportRun run;
  run.Path = Exchange.File("absent.txt");
  run.Log = [this](const std::string& L) { Log.push_back(L); };
  Log.clear();
  ImportRoutingLines(run, true);
  EXPECT_EQ(Log.back(), "Lig 1 : Fichier introuvable " + run.Path);
  EXPECT_EQ(Log.size(), 3u);
}

TEST_F(RoutingLines, ModelLinesFillTheHolderOnceAndCopiesKeepTheModelsCoefficient) {
  Import(TLine{.Art = "M1", .Index = "", .Key = "50", .Model = "o", .Coef = "2.5"}.Text() +
         TLine{.Art = "M2", .Index = "", .Key = "60", .Setting = "1", .Model = "O"}.Text());
  EXPECT_TRUE(Has("Lig 3 : Importation terminée"));
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLtetgamme WHERE GAT_RESERVE=%s", {"OP"}), 1);
  const std::string holder = Cells("SELECT GAT_ID FROM TBLtetgamme WHERE GAT_RESERVE=%s", {"OP"}).at(0);
  EXPECT_EQ(Cells("SELECT GAL_GAT_ID, GAL_MODELE, GAL_CODE, GAL_NUMOP, GAL_COEF FROM TBLliggamme WHERE GAL_CODE=%s",
                  {"M1"}),
            Fields({holder, "X", "M1", "50", "2.5"}));
  Import(TLine{.Art = "M3", .Index = "", .Key = "70", .Model = "O"}.Text());
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLtetgamme WHERE GAT_RESERVE=%s", {"OP"}), 1);

  // An empty column 21 keeps the model's 2.5; a number replaces it; a
  // text copies nothing; an unknown model skips its line only. The copy's
  // number carries on to the next operation of the routing.
  Import(TLine{.Copy = "M1"}.Text() + TLine{.Copy = "M2", .Coef = "3"}.Text() +
         TLine{.Copy = "M1", .Coef = "abc"}.Text() + TLine{.Copy = "NOPE"}.Text() + TLine{.Key = "4"}.Text());
  EXPECT_TRUE(Has("Lig 4 : Modèle NOPE non trouve"));
  EXPECT_EQ(Column("SELECT CONCAT(GAL_NUMOP, ' ', GAL_COEF, ' ', COALESCE(GAL_MODELE, '')) FROM TBLliggamme WHERE "
                   "GAL_GAT_ID=%d ORDER BY GAL_ID",
                   {Velo}),
            Fields({"10 2.5 ", "20 3 ", "30 1 "}));
  // The copied model brought its time line.
  EXPECT_EQ(Operations(Velo).at(1), "20 1:1");
}

TEST_F(RoutingLines, ReplacementDeletesEachRoutingsOperationsOnceAndAFailureLeavesNothing) {
  const int64_t old = Row("INSERT INTO TBLliggamme (GAL_GAT_ID, GAL_NUMOP, GAL_DESI) VALUES (%d, 10, %s)", {Velo, "old"});
  const int64_t oldTime = Row("INSERT INTO TBLtpsgamme (GAS_GAL_ID, GAS_TPPREV) VALUES (%d, 1)", {old});
  Sql("UPDATE TBLtetgamme SET GAT_QTECO=0 WHERE GAT_ID=%d", {Velo});
  Import(TLine{}.Text() + TLine{.Art = "ROUE"}.Text() + TLine{.Key = "2"}.Text(), true);
  EXPECT_EQ(Log.back(), "Lig 4 : Importation terminée");
  // A routing without a valuation quantity is valued for one.
  EXPECT_NE(std::find(Valuations.begin(), Valuations.end(),
                      "Mode=VGAM;GatID=" + std::to_string(Velo) + ";QtCom=1;QtEco=1;Level=0;IDParent=0"),
            Valuations.end());
  EXPECT_EQ(Column("SELECT GAL_NUMOP FROM TBLliggamme WHERE GAL_GAT_ID=%d ORDER BY GAL_ID", {Velo}),
            Fields({"10", "10"}));
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLliggamme WHERE GAL_ID=%d", {old}), 0);
  EXPECT_EQ(Cells("SELECT GAS_DELETED FROM TBLtpsgamme WHERE GAS_ID=%d", {oldTime}).at(0), "X");

  // The second line's time line is refused by the server after the check
  // passed: the deletions and the first operation are rolled back.
  Sql("ALTER TABLE TBLtpsgamme ADD CONSTRAINT chk_import CHECK (GAS_TPPREV<>7)", {});
  EXPECT_ANY_THROW(Import(TLine{}.Text() + TLine{.Key = "2", .Setting = "7"}.Text(), true));
  Boxes.clear();
  Sql("ALTER TABLE TBLtpsgamme DROP CONSTRAINT chk_import", {});
  EXPECT_EQ(Column("SELECT GAL_NUMOP FROM TBLliggamme WHERE GAL_GAT_ID=%d ORDER BY GAL_ID", {Velo}),
            Fields({"10", "10"}));
}

}  // namespace
