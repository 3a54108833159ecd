// The import files' splitting rules, and the nomenclature imports on the
// embedded server: the exact log lines, the checks that refuse a whole
// file, the records written, the replacement of each header's lines once,
// and a failure in the writing pass leaving nothing of the import.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "MVProd/exchange/MvImportNomenc.h"
#include "MVProd/exchange/MvImportRouting.h"
#include "MVProd/exchange/MvImportText.h"
#include "PartnerTest.h"

namespace {

using Fields = std::vector<std::string>;

TEST(ImportText, LinesAndFieldsSplitAsTheFilesAreWritten) {
  EXPECT_EQ(SplitImportLines("a\r\nb\nc\rd\n"), Fields({"a", "b", "c", "d"}));
  EXPECT_EQ(SplitImportLines("a\n\nb"), Fields({"a", "", "b"}));
  EXPECT_EQ(SplitImportLines(""), Fields());
  const struct {
    const char* Line;
    char Sep;
    Fields Expected;
  } cases[] = {
      {" A ; 12 ;\tlabel ", ';', {"A", "12", "label"}},
      {"A;;B", ';', {"A", "", "B"}},
      {"  \t  ", ';', {}},
      {"", ';', {}},
      {"A;B;", ';', {"A", "B", ""}},
      {"A\tB ; C", '\t', {"A", "B ; C"}},
      {";", ';', {"", ""}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitImportFields(c.Line, c.Sep), c.Expected) << c.Line;
}

TEST(ImportText, NumbersUseThePointAndAnythingElseReadsZero) {
  EXPECT_DOUBLE_EQ(ImportDecimal("1.5"), 1.5);
  EXPECT_DOUBLE_EQ(ImportDecimal("-2"), -2);
  EXPECT_DOUBLE_EQ(ImportDecimal("1,5"), 0);
  EXPECT_DOUBLE_EQ(ImportDecimal(""), 0);
  EXPECT_EQ(ImportWhole("+12"), 12);
  EXPECT_EQ(ImportWhole("1.0"), 0);
  EXPECT_EQ(ImportWhole("x"), 0);
  EXPECT_EQ(ImportCycle(0), 5000);
  EXPECT_EQ(ImportCycle(7), 7);
}

TEST(ImportText, AFileThatIsNotUtf8IsReadAsWindows1252) {
  tavtest::TempDir dir;
  std::ofstream(dir.File("a.txt"), std::ios::binary) << "Libell\xe9;x\r\n";
  std::ofstream(dir.File("b.txt"), std::ios::binary) << "Libell\xc3\xa9;x";
  std::vector<std::string> lines;
  ASSERT_TRUE(LoadImportFile(dir.File("a.txt"), lines));
  EXPECT_EQ(lines, Fields({"Libell\xc3\xa9;x"}));
  ASSERT_TRUE(LoadImportFile(dir.File("b.txt"), lines));
  EXPECT_EQ(lines, Fields({"Libell\xc3\xa9;x"}));
  EXPECT_FALSE(LoadImportFile(dir.File("none.txt"), lines));
}

class NomenclatureImport : public mvtest::PartnerTest {
 protected:
  std::string File(const std::string& Name, const std::string& Text) {
    const std::string path = Exchange.File(Name);
    std::ofstream(path, std::ios::binary) << Text;
    return path;
  }
  std::vector<std::string> Headers(const std::string& Text, bool Title = false) {
    TImportRun run = Run(File("not.txt", Text), Title);
    ImportNomenclatureHeaders(run);
    return Log;
  }
  std::vector<std::string> Lines(const std::string& Text, bool Replace = false, bool Title = false) {
    TImportRun run = Run(File("nol.txt", Text), Title);
    ImportNomenclatureLines(run, Replace);
    return Log;
  }
  TImportRun Run(const std::string& Path, bool Title) {
    Log.clear();
    TImportRun run;
    run.Path = Path;
    run.Title = Title;
    run.Log = [this](const std::string& L) { Log.push_back(L); };
    return run;
  }
  int64_t Count(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args) { return std::stoll(Cells(Fmt, Args).at(0)); }
  int64_t Header(int64_t Art, int64_t Index) {
    return Row("INSERT INTO TBLtetnomenc (NOT_ART_ID, NOT_INDICE, NOT_QTLOT) VALUES (%d, %d, 1)", {Art, Index});
  }
  std::vector<std::string> Log;
};

TEST_F(NomenclatureImport, AnUnknownArticleOnLineOneRefusesTheFileWithoutTheEndLine) {
  const std::string path = Exchange.File("not.txt");
  const Fields log = Headers("Article;Indice;Libellé;Qté;Gamme;Indice\nINCONNU;1;x;1;;\n", true);
  EXPECT_EQ(log, Fields({"Séparateur ;", "Importation fichier " + path, "",
                         "Importation entête  nomenclature   1 ligne(s)", " * Vérification données *",
                         " - Vérification Ligne 1", " - Article \"INCONNU\" inconnu. Ligne 1",
                         " Vérification existance gamme", " Verification existance nomenclature",
                         "Fin Verification "}));
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLtetnomenc", {}), 0);

  TImportRun run = Run(Exchange.File("absent.txt"), false);
  ImportNomenclatureHeaders(run);
  EXPECT_EQ(Log, Fields({"Séparateur ;", "Fichier introuvable " + Exchange.File("absent.txt")}));
  EXPECT_FALSE(run.Correct);
}

TEST_F(NomenclatureImport, HeadersMakeTheirArticlesManufacturedAndRepeatsAreRefused) {
  const int64_t known = Article("VELO");
  Header(known, 1);
  const int64_t cadre = Article("CADRE", {.Type = 1 | 64});
  Sql("UPDATE TBLarticle SET ART_RFA_ID=7 WHERE ART_ID=%d", {cadre});
  const int64_t roue = Article("ROUE");
  const int64_t gat = Row("INSERT INTO TBLtetgamme (GAT_ART_ID, GAT_INDICE, GAT_QTECO) VALUES (%d, 2, 1)", {roue});

  // The stored header, and the same article and index twice in the file.
  Fields log = Headers("VELO;1;x;1;\nCADRE;1;a;2;\nCADRE;1;b;2;\n");
  EXPECT_NE(std::find(log.begin(), log.end(), " - Nomenclature \"VELO\" indice 1 existe déjà. Ligne 0"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), " - Nomenclature \"CADRE\" indice 1 existe déjà. Ligne 2"), log.end());
  EXPECT_EQ(std::find(log.begin(), log.end(), " - Nomenclature \"CADRE\" indice 1 existe déjà. Ligne 1"), log.end());
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLtetnomenc", {}), 1);

  // An unknown routing index is refused; the right one is linked.
  log = Headers("ROUE;1;r;1;ROUE;3\n");
  EXPECT_NE(std::find(log.begin(), log.end(), " - Gamme \"ROUE\" indice 3 inconnue. Ligne 0"), log.end());
  log = Headers("CADRE;1;Cadre alu;2.5;\n\nROUE;4;r;1;ROUE;2\n");
  EXPECT_EQ(log.back(), "Importation terminée");
  EXPECT_NE(std::find(log.begin(), log.end(), " - Vérification Ligne 2"), log.end());
  EXPECT_EQ(Cells("SELECT NOT_GAT_ID, NOT_DESI, NOT_QTLOT, NOT_INDICE FROM TBLtetnomenc WHERE NOT_ART_ID=%d", {cadre}),
            Fields({"0", "Cadre alu", "2.5", "1"}));
  EXPECT_EQ(Cells("SELECT NOT_GAT_ID FROM TBLtetnomenc WHERE NOT_ART_ID=%d", {roue}).at(0), std::to_string(gat));
  const int64_t notId = std::stoll(Cells("SELECT NOT_ID FROM TBLtetnomenc WHERE NOT_ART_ID=%d", {cadre}).at(0));
  EXPECT_EQ(Cells("SELECT ART_NOT_ID, ART_TYPE, ART_RFA_ID FROM TBLarticle WHERE ART_ID=%d", {cadre}),
            Fields({std::to_string(notId), "2", "1"}));
}

class NomenclatureLines : public NomenclatureImport {
 protected:
  void SetUp() override {
    NomenclatureImport::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    velo = Article("VELO");
    cadre = Article("CADRE");
    roue = Article("ROUE");
    h1 = Header(velo, 1);
    h2 = Header(cadre, 1);
    old1 = Row("INSERT INTO TBLlignomenc (NOL_NOT_ID, NOL_ART_ID) VALUES (%d, %d)", {h1, roue});
    old2 = Row("INSERT INTO TBLlignomenc (NOL_NOT_ID, NOL_ART_ID) VALUES (%d, %d)", {h2, roue});
  }
  static std::string Line(const std::string& Art, const std::string& Comp, const std::string& Method = "",
                          const std::string& Lot = "") {
    return Art + ";1;" + Comp + ";;2;lib;memo;" + Method + ";;3;1.5;;;" + Lot + "\n";
  }
  int64_t velo = 0, cadre = 0, roue = 0, h1 = 0, h2 = 0, old1 = 0, old2 = 0;
};

TEST_F(NomenclatureLines, AnEmptyMethodIsStockAndALowerCaseOneIsRefused) {
  Fields log = Lines(Line("VELO", "ROUE", "s") + Line("VELO", "CADRE", "X"));
  EXPECT_EQ(log, Fields({"Importation fichier " + Exchange.File("nol.txt"), "", " * Vérification données *",
                         "Importation Ligne nomenclature   2 ligne(s)",
                         " - Méthode de déstockage \"s\" inconnue. Ligne 0",
                         " - Méthode de déstockage \"X\" inconnue. Ligne 1", "Importation terminée"}));
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLlignomenc", {}), 2);

  log = Lines("VELO;1;ROUE;;2\n" + Line("INCONNU", "PNEU") + "\n" + Line("VELO", "CADRE"));
  EXPECT_EQ(log, Fields({"Importation fichier " + Exchange.File("nol.txt"), "", " * Vérification données *",
                         "Importation Ligne nomenclature   4 ligne(s)",
                         " - Ligne incomplète : 14 colonnes attendues, 5 trouvée(s). Ligne 0",
                         " - Article \"INCONNU\" inconnu. Ligne 1", " - Composant \"PNEU\" inconnu. Ligne 1",
                         "Importation terminée"}));

  log = Lines(Line("VELO", "CADRE", "", "0") + Line("VELO", "ROUE", "N", "4"));
  EXPECT_EQ(log.at(log.size() - 2), " Importation 2 lignes");
  EXPECT_EQ(Cells("SELECT NOL_METDESTK, NOL_QTLOT, NOL_QTCOM, NOL_DESI, NOL_INDEX, NOL_PCCHUTE FROM "
                  "TBLlignomenc WHERE NOL_NOT_ID=%d AND NOL_ART_ID=%d",
                  {h1, cadre}),
            Fields({"1", "1", "2", "lib", "3", "1.5"}));
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLlignomenc WHERE NOL_NOT_ID=%d", {h1}), 3);
}

TEST_F(NomenclatureLines, ReplacementDeletesEachHeadersLinesOnceAndNothingWhenACheckFails) {
  Lines(Line("VELO", "CADRE") + Line("CADRE", "ROUE") + Line("VELO", "ROUE") + Line("INCONNU", "ROUE"), true);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLlignomenc WHERE NOL_ID IN (%d, %d)", {old1, old2}), 2);

  const Fields log = Lines("Titre\n" + Line("VELO", "CADRE") + Line("CADRE", "ROUE") + Line("VELO", "ROUE"), true, true);
  EXPECT_EQ(log.at(3), "Importation Ligne nomenclature   3 ligne(s)");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLlignomenc WHERE NOL_ID IN (%d, %d)", {old1, old2}), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLlignomenc WHERE NOL_NOT_ID=%d", {h1}), 2);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLlignomenc WHERE NOL_NOT_ID=%d", {h2}), 1);
}

TEST_F(NomenclatureLines, AFailureInTheWritingPassLeavesNothingOfTheImport) {
  // The server refuses the third line once the check has passed; the
  // replacement's deletions and the first two lines go with it.
  const int64_t pneu = Article("PNEU");
  Sql("ALTER TABLE TBLlignomenc ADD CONSTRAINT chk_import CHECK (NOL_ART_ID<>%d)", {pneu});
  TImportRun run = Run(File("nol.txt", Line("VELO", "CADRE") + Line("CADRE", "ROUE") + Line("VELO", "PNEU")), false);
  EXPECT_ANY_THROW(ImportNomenclatureLines(run, true));
  Boxes.clear();
  Sql("ALTER TABLE TBLlignomenc DROP CONSTRAINT chk_import", {});
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLlignomenc", {}), 2);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLlignomenc WHERE NOL_ID IN (%d, %d)", {old1, old2}), 2);
}

TEST_F(NomenclatureImport, RoutingHeadersAreCheckedThenWrittenWithTheirLabelAndQuantity) {
  const int64_t velo = Article("VELO");
  Row("INSERT INTO TBLtetgamme (GAT_ART_ID, GAT_INDICE, GAT_QTECO) VALUES (%d, 1, 1)", {velo});
  TImportRun run = Run(File("gat.txt", "VELO;1;Vélo;5\nPNEU;1;Pneu;1\n"), false);
  ImportRoutingHeaders(run);
  EXPECT_EQ(Log, Fields({"Separateur ;", "*** Tests et vérifications ***", " * Vérification données *",
                         "Gamme VELO indice 1 existante", " * Vérification données *", "Article PNEU Pneu non trouvé"}));
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLtetgamme", {}), 1);

  run = Run(File("gat.txt", "Titre\nVELO;2;Vélo;0\n\nVELO;3;Grand;2.5\n"), true);
  ImportRoutingHeaders(run);
  EXPECT_EQ(Log.at(5), "Importation Entete de Gamme   3 ligne(s)");
  EXPECT_EQ(Log.back(), "Importation terminée");
  EXPECT_EQ(Cells("SELECT GAT_DESI, GAT_GENE, GAT_QTECO FROM TBLtetgamme WHERE GAT_ART_ID=%d AND GAT_INDICE=2", {velo}),
            Fields({"VELO-Vélo", "VELO", "1"}));
  EXPECT_EQ(Cells("SELECT GAT_QTECO FROM TBLtetgamme WHERE GAT_ART_ID=%d AND GAT_INDICE=3", {velo}).at(0), "2.5");
}

}  // namespace
