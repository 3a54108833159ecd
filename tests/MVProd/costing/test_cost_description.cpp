// The model description file of tabbed models, and the exchange file of a
// first-generation model, against their golden files; a tabbed model
// exported and imported again; the records the reader refuses before
// writing anything, and a creation that fails leaving nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "CostingTest.h"
#include "MVProd/costing/MvCostDescription.h"
#include "MVProd/costing/MvCostExport.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/foundation/KwParams.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUtypeopgam();

namespace {

using mvtest::S;

std::string FileText(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
std::string Golden(const std::string& Name) {
  return std::string(__FILE__).substr(0, std::string(__FILE__).rfind('/')) + "/" + Name;
}
// The file written by the export against its golden copy
// (TAV_WRITE_GOLDEN=1 writes the copy again).
void ExpectGolden(const std::string& Written, const std::string& Name) {
  if (std::getenv("TAV_WRITE_GOLDEN")) std::ofstream(Golden(Name), std::ios::binary) << FileText(Written);
  EXPECT_EQ(FileText(Written), FileText(Golden(Name))) << Name;
}

class CostDescription : public mvtest::CostingTest {
 protected:
  void SetUp() override {
    CostingTest::SetUp();
    if (HasFatalFailure()) return;
    Post = WorkPost("P10", 0);
    Part = Article("P1", {.Type = 2});
    Sheet = Article("A1", {.Label = "Tôle", .Type = 1});
    Tool = Article("OUT1", {.Type = 4});
  }
  std::string Fresh(const std::string& Name) {
    const std::string f = TraceFile(Name);
    Traces.push_back(f);
    std::remove(f.c_str());
    return f;
  }
  std::string Write(const std::string& Name, const std::vector<std::string>& Lines) {
    const std::string f = Fresh(Name);
    std::ofstream out(f, std::ios::binary);
    for (const std::string& l : Lines) out << Utf8ToWin1252(l) << "\r\n";
    return f;
  }
  std::string Memo(const std::string& Table, const std::string& Column, int64_t Id) {
    TKwCustomQuery q(nullptr);
    q.OpenQuery(TSqlText::Trusted("SELECT * FROM " + Table + " WHERE " + Column.substr(0, 4) + "ID=" + S(Id)));
    if (q.GetReccount() == 0) return "<none>";
    q.Go(1);
    return q.Field(Column)->GetAsString();
  }
  int64_t Models() { return QueryInt64("SELECT COUNT(*) FROM TBLmodchif", {}); }

  // A tabbed model: one tab holding item C1 with rubrics R2 (rank 1) and
  // R1 (rank 2), variables Surface, Poids and Prix, operation 10 on post
  // P10 with a control time line, and a component of article A1.
  int64_t TabbedModel() {
    PAR_B.PutItem("CHIFF_V22", true);
    const int64_t mdc = Model("MV22");
    Sql("UPDATE TBLmodchif SET MDC_DESI1=%s, MDC_ETAT=1, MDC_ART_ID=%d WHERE MDC_ID=%d", {"Modèle v22", Part, mdc});
    const int64_t tab = Tab(mdc, 1);
    Blob("TBLmodchif", mdc, "MDC_NOTES", "Notes du modèle\r\nsur deux lignes");
    Sql("UPDATE TBLmodongl SET MDG_CODE='ONG1', MDG_NBCOL=2, MDG_ISMULT='X' WHERE MDG_ID=%d", {tab});
    Rsg = Item("C1", {.Tab = tab, .Rank = 1});
    Sql("UPDATE TBLrenseig SET RSG_DESI1=%s, RSG_ISMULT='X' WHERE RSG_ID=%d", {"Dimensions pièce", Rsg});
    Rub1 = Rubric("R1", {.Type = "F", .Item = Rsg, .Rank = 2});
    Rub2 = Rubric("R2", {.Type = "F", .Item = Rsg, .Rank = 1,
                         .Update = "[RSG|" + S(Rsg) + ".RUB|" + S(Rub1) + "]*2"});
    Sql("UPDATE TBLrubriques SET RUB_TYP2=4, RUB_MDC_ID=%d, RUB_DESI1=%s WHERE RUB_ID=%d", {mdc, "Longueur", Rub1});
    Sql("UPDATE TBLrubriques SET RUB_TYP2=4, RUB_MDC_ID=%d, RUB_DESI1=%s WHERE RUB_ID=%d", {mdc, "Largeur", Rub2});
    Surface = Variable(mdc, Rsg, "Surface",
                       {.Formula = "[RSG|" + S(Rsg) + ".RUB|" + S(Rub1) + "]*[QTE]\r\n+ 0 ; A~B|\"q\"", .Rank = 1});
    Sql("UPDATE TBLmdcvar SET MDV_DISTLABEL=40, MDV_VISIBLE='X' WHERE MDV_ID=%d", {Surface});
    Variable(mdc, Rsg, "Poids", {.Formula = "[RSG|" + S(Rsg) + ".MDV|" + S(Surface) + "]*7.8", .Rank = 2,
                                 .Aggregate = "SOMME"});
    Variable(mdc, 0, "Prix", {.Formula = "[PRT.PRT_VALEUR]*1.2", .Rank = 3});
    const int64_t op = Row("INSERT INTO TBLmdcoper (MDO_MDC_ID, MDO_OPER, MDO_RANG, MDO_DESI1, MDO_TYPOP, MDO_TYPLIG, "
                           "MDO_PST_ID, MDO_RSG_ID, MDO_SOC_ID, MDO_SIT_ID) VALUES (%d, 10, 1, %s, 1, 1, %d, %d, 1, 1)",
                           {mdc, "Découpe", Post, Rsg});
    const int64_t mtp = Row("INSERT INTO TBLmdcoptps (MTP_MDO_ID, MTP_RANG, MTP_DESI1, MTP_TYPOP, MTP_PST_ID, "
                            "MTP_SOC_ID, MTP_SIT_ID) VALUES (%d, 1, %s, %d, %d, 1, 1)",
                            {op, "Contrôle", ENUtypeopgam()->GetIntVal("CTL"), Post});
    Blob("TBLmdcoptps", mtp, "MTP_FRMTPS", "[RSG|" + S(Rsg) + ".MDV|" + S(Surface) + "]/60");
    const int64_t mda = Row("INSERT INTO TBLmdcart (MDA_MDC_ID, MDA_ART_ID, MDA_DESI1, MDA_TYPLIG, MDA_METVAL, "
                            "MDA_RSG_ID, MDA_IMPRIM, MDA_SOC_ID, MDA_SIT_ID) VALUES (%d, %d, %s, 1, 32, %d, 'X', 1, 1)",
                            {mdc, Sheet, "Tôle", Rsg});
    Blob("TBLmdcart", mda, "MDA_FRMQTE", "[CHF_ID]+[RSG|" + S(Rsg) + ".RUB|" + S(Rub2) + "]");
    return mdc;
  }
  void DropModel(int64_t Mdc) {
    for (const char* t : {"TBLmdcoptps", "TBLmdcoper", "TBLmdcart", "TBLmdcvar", "TBLrubriques", "TBLrenseig",
                          "TBLmodongl", "TBLmodchif"})
      Exec(std::string("DELETE FROM ") + t);
    (void)Mdc;
  }

  int64_t Post = 0, Part = 0, Sheet = 0, Tool = 0, Rsg = 0, Rub1 = 0, Rub2 = 0, Surface = 0;
};

TEST_F(CostDescription, ATabbedModelIsWrittenAsItsGoldenFile) {
  const int64_t mdc = TabbedModel();
  const std::string f = Fresh("model.mdc");
  ExportModelDescription(mdc, f);
  ExpectGolden(f, "description.golden");
  // A second export replaces the file.
  ExportModelDescription(mdc, f);
  ExpectGolden(f, "description.golden");
  // Nothing for no model.
  const std::string none = Fresh("none.mdc");
  ExportModelDescription(0, none);
  EXPECT_FALSE(std::ifstream(none).good());
}

TEST_F(CostDescription, AFileThatCannotBeWrittenShowsItsText) {
  const int64_t mdc = TabbedModel();
  ExportModelDescription(mdc, "/nonexistent-folder/model.mdc");
  ASSERT_FALSE(Boxes.empty());
  EXPECT_EQ(Boxes.back(), "Impossible de créer le fichier d'export");
  ASSERT_FALSE(Shown.empty());
  EXPECT_EQ(Shown.back().first, "Export");
  EXPECT_EQ(Shown.back().second.substr(0, 15), "MDC|CODE=MV22|\"");
}

TEST_F(CostDescription, AFirstGenerationModelIsWrittenAsItsGoldenFile) {
  const int64_t item = Item("C1"), rub = Rubric("R1", {.Type = "F"});
  const int64_t lone = Item("C2");
  Place(item, rub, 1);
  const int64_t type = Row("INSERT INTO TBLenumtype (ENT_DESI1, ENT_CLASSE, ENT_SOC_ID, ENT_SIT_ID) VALUES "
                           "('Nuances', 'Z', 1, 1)",
                           {});
  Sql("UPDATE TBLrubriques SET RUB_ENT_ID=%d WHERE RUB_ID=%d", {type, rub});
  const int64_t mdc = Model("M1");
  ModelItem(mdc, item, 1);
  ModelItem(mdc, lone, 2);
  Variable(mdc, item, "V1",
           {.Formula = "A\r\nB [RSG|" + S(item) + ".RUB|" + S(rub) + "] [RSG|" + S(item) + ".RUB|999999] [x",
            .Rank = 1});
  const std::string f = Fresh("model1.txt");
  ExportWholeModel(mdc, f);
  ExpectGolden(f, "exchange.golden");
}

TEST_F(CostDescription, ATabbedModelComesBackAsItWas) {
  const int64_t mdc = TabbedModel();
  const std::vector<std::string> before = ModelDescriptionRecords(mdc);
  const std::string f = Fresh("roundtrip.mdc");
  ExportModelDescription(mdc, f);
  DropModel(mdc);

  const int64_t copy = ImportModelDescription(f);
  ASSERT_NE(copy, 0) << ::testing::PrintToString(Shown) << ::testing::PrintToString(Boxes);
  EXPECT_EQ(ModelDescriptionRecords(copy), before);

  // The formulas hold the new rows' identifiers, their line breaks and
  // their "~", "|" and quotes.
  const int64_t rsg = QueryInt64("SELECT RSG_ID FROM TBLrenseig WHERE RSG_CODE='C1'", {});
  const int64_t r1 = QueryInt64("SELECT RUB_ID FROM TBLrubriques WHERE RUB_CODE='R1'", {});
  const int64_t var = QueryInt64("SELECT MDV_ID FROM TBLmdcvar WHERE MDV_DESI1='Surface'", {});
  EXPECT_EQ(Memo("TBLmdcvar", "MDV_FRMVAR", var), "[RSG|" + S(rsg) + ".RUB|" + S(r1) + "]*[QTE]\r\n+ 0 ; A~B|\"q\"");
  EXPECT_EQ(QueryValue("SELECT MTP_TYPOP FROM TBLmdcoptps", {}), S(ENUtypeopgam()->GetIntVal("CTL")));
  EXPECT_EQ(QueryInt64("SELECT MDA_RSG_ID FROM TBLmdcart", {}), rsg);
  EXPECT_EQ(QueryInt64("SELECT MDC_ART_ID FROM TBLmodchif WHERE MDC_ID=%d", {copy}), Part);
  // The model's notes, the tab's and the item's repetition, the rubrics' type.
  EXPECT_EQ(Memo("TBLmodchif", "MDC_NOTES", copy), "Notes du modèle\r\nsur deux lignes");
  EXPECT_EQ(QueryValue("SELECT MDG_ISMULT FROM TBLmodongl", {}), "X");
  EXPECT_EQ(QueryValue("SELECT RSG_ISMULT FROM TBLrenseig WHERE RSG_ID=%d", {rsg}), "X");
  EXPECT_EQ(QueryList("SELECT RUB_TYPE FROM TBLrubriques ORDER BY RUB_CODE", {}), "F,F");

  // The same file again: the model exists.
  EXPECT_EQ(ImportModelDescription(f), 0);
  ASSERT_FALSE(Shown.empty());
  EXPECT_EQ(Shown.back(), std::make_pair(std::string("Erreur"),
                                         std::string("Ligne 1 : Le modèle de chiffrage MV22 existe déjà")));
}

TEST_F(CostDescription, RefusedRecordsSayWhyAndNothingIsWritten) {
  Model("EXIST");
  const struct {
    std::vector<std::string> Lines;
    std::string Errors;
  } cases[] = {
      {{"MDG|CODE=O1"}, "Ligne 1 : Première ligne non MDC"},
      {{"MDC|CODE=EXIST"}, "Ligne 1 : Le modèle de chiffrage EXIST existe déjà"},
      {{"MDC|DESI1=x"}, "Ligne 1 : CODE manquant"},
      {{"MDC|CODE=N1|SOC_ID=5"}, "Ligne 1 : Clé SOC_ID inconnue"},
      {{"MDC|CODE=N1|bare"}, "Ligne 1 : Élément sans « = » : bare"},
      {{"MDC|CODE=N1", "MDG|DESI=x"}, "Ligne 2 : Code de l'onglet (CODE) manquant"},
      {{"MDC|CODE=N1", "", "RSG|DESI1=x"},
       "Ligne 3 : Code du renseignement/chapitre (CODE) manquant\nLigne 3 : Onglet (MDGCODE) manquant"},
      {{"MDC|CODE=N1", "RSG|CODE=C|MDGCODE=O9"}, "Ligne 2 : Onglet (MDGCODE) O9 non existant"},
      {{"MDC|CODE=N1", "MDG|CODE=O1", "RSG|CODE=C|MDGCODE=o1", "RUB|CODE=R|MDGCODE=O1|RSGCODE=X|ENTDESI1=Nope"},
       "Ligne 4 : Le couple onglet O1 et renseignement/chapitre X non trouvé\nLigne 4 : Type de rubrique (TYP2) "
       "manquant\nLigne 4 : Enuméré (ENTDESI1) non existant"},
      {{"MDC|CODE=N1", "RUB|TYP2=F"},
       "Ligne 2 : Le code de la rubrique (CODE) manquant\nLigne 2 : Onglet (MDGCODE) manquant\nLigne 2 : Code du "
       "renseignement/chapitre (RSGCODE) manquant"},
      {{"MDC|CODE=N1", "MDO|TYPOP=I|PSTCODE=P10"}, "Ligne 2 : N°opération (OPER) manquant"},
      {{"MDC|CODE=N1", "MDO|OPER=-1|TYPOP=Z|PSTCODE=P99"},
       "Ligne 2 : N° opération (OPER) non valide\nLigne 2 : Type opération (TYPOP) Z non valide\nLigne 2 : Poste "
       "(PSTCODE) P99 non trouvée"},
      {{"MDC|CODE=N1", "MDO|OPER=x|PSTCODE=P10"},
       "Ligne 2 : N° opération (OPER) non valide\nLigne 2 : Type opération (TYPOP) manquant"},
      {{"MDC|CODE=N1", "MDO|OPER=10|TYPOP=I"}, "Ligne 2 : Poste (PSTCODE) manquant"},
      {{"MDC|CODE=N1", "MDO|OPER=10|TYPOP=I|PSTCODE=P10", "MTP|MDOOPER=20|TYPOP=XXX|PSTCODE=P99"},
       "Ligne 3 : N° opération (MDOOPER) non valide\nLigne 3 : Type opération (TYPOP) XXX non valide\nLigne 3 : "
       "Poste (PSTCODE) P99 non trouvé"},
      {{"MDC|CODE=N1", "MTP|RANG=1"},
       "Ligne 2 : N° opération (MDOOPER) manquant\nLigne 2 : Type opération (TYPOP) manquant\nLigne 2 : Poste "
       "(PSTCODE) manquant"},
      {{"MDC|CODE=N1", "MDA|DESI1=x"}, "Ligne 2 : Article (ARTCODE) manquant"},
      {{"MDC|CODE=N1", "MDA|ARTCODE=OUT1"}, "Ligne 2 : Article (ARTCODE) OUT1 non trouvé"},
      {{"MDC|CODE=N1", "MDA|ARTCODE=NOPE"}, "Ligne 2 : Article (ARTCODE) NOPE non trouvé"},
  };
  const int64_t models = Models();
  for (const auto& c : cases) {
    Shown.clear();
    const std::string f = Write("refused.mdc", c.Lines);
    EXPECT_EQ(ImportModelDescription(f), 0) << c.Errors;
    ASSERT_EQ(Shown.size(), 1u) << c.Errors;
    EXPECT_EQ(Shown[0].first, "Erreur");
    EXPECT_EQ(Shown[0].second, c.Errors);
    EXPECT_EQ(Models(), models) << c.Errors;
  }
  EXPECT_EQ(QueryInt64("SELECT COUNT(*) FROM TBLmodongl", {}), 0);
}

TEST_F(CostDescription, AcceptedRecordsAreCreatedAndRenumbered) {
  PAR_B.PutItem("CHIFF_V22", true);
  const std::string f = Write("crafted.mdc", {
      "MDC|CODE=N1|\"DESI1=Modèle importé\"|ARTCODE=P1|FMLAPCALC=[Prix de revient chiffrage.Prix de revient unitaire]",
      "MDG|RANG=5|CODE=O1",
      "RSG|MDGCODE=O1|RANG=10|CODE=C9|DESI1=Cote",
      "RUB|MDGCODE=O1|RSGCODE=C9|RANG=30|CODE=K1|DESI1=Haut|TYP2=F",
      "RUB|MDGCODE=O1|RSGCODE=c9|RANG=10|CODE=K2|DESI1=Bas|TYP2=F|FMLMAJV=[Cote.Haut]*2",
      "MDV|RANG=30|DESI1=Trois|TCAL=.",
      "MDV|RANG=10|DESI1=Un|TCAL=SOMME|MDGCODE=O1|RSGCODE=C9|FRMVAR=[Cote.Haut]+[Chiffrage.Quantité]",
      "MDV|RANG=20|DESI1=Deux",
      "MDO|OPER=10|TYPOP=I|PSTCODE=P10|TYPLIG=U",
      "MTP|MDOOPER=10|RANG=1|TYPOP=CTL|PSTCODE=P10|FRMTPS=[Var. Cote.Un]/60",
      "MDA|ARTCODE=A1|METVAL=PMP|FRMQTE=[Chiffrage.ID]",
      "XYZ|ANY=thing",
  });
  const int64_t mdc = ImportModelDescription(f);
  ASSERT_NE(mdc, 0) << ::testing::PrintToString(Shown) << ::testing::PrintToString(Boxes);
  EXPECT_EQ(QueryValue("SELECT MDC_DESI1 FROM TBLmodchif WHERE MDC_ID=%d", {mdc}), "Modèle importé");
  EXPECT_EQ(QueryInt64("SELECT MDC_ART_ID FROM TBLmodchif WHERE MDC_ID=%d", {mdc}), Part);
  EXPECT_EQ(Memo("TBLmodchif", "MDC_FMLAPCALC", mdc), "[PRT.PRT_VALEUR]");
  EXPECT_EQ(QueryList("SELECT MDV_DESI1 FROM TBLmdcvar WHERE MDV_MDC_ID=%d ORDER BY MDV_RANG", {mdc}),
            "Un,Deux,Trois");
  EXPECT_EQ(QueryList("SELECT MDV_RANG FROM TBLmdcvar WHERE MDV_MDC_ID=%d ORDER BY MDV_RANG", {mdc}), "1,2,3");
  EXPECT_EQ(QueryList("SELECT RUB_CODE FROM TBLrubriques WHERE RUB_MDC_ID=%d ORDER BY RUB_RANG", {mdc}), "K2,K1");
  EXPECT_EQ(QueryList("SELECT RUB_RANG FROM TBLrubriques WHERE RUB_MDC_ID=%d ORDER BY RUB_RANG", {mdc}), "1,2");
  EXPECT_EQ(QueryValue("SELECT RSG_RANG FROM TBLrenseig WHERE RSG_CODE='C9'", {}), "1");
  const int64_t rsg = QueryInt64("SELECT RSG_ID FROM TBLrenseig WHERE RSG_CODE='C9'", {});
  const int64_t k1 = QueryInt64("SELECT RUB_ID FROM TBLrubriques WHERE RUB_CODE='K1'", {});
  const int64_t un = QueryInt64("SELECT MDV_ID FROM TBLmdcvar WHERE MDV_DESI1='Un'", {});
  EXPECT_EQ(QueryInt64("SELECT MDV_RSG_ID FROM TBLmdcvar WHERE MDV_ID=%d", {un}), rsg);
  EXPECT_EQ(QueryValue("SELECT MDV_TCAL FROM TBLmdcvar WHERE MDV_ID=%d", {un}), S(Aggregate("SOMME")));
  EXPECT_EQ(Memo("TBLmdcvar", "MDV_FRMVAR", un), "[RSG|" + S(rsg) + ".RUB|" + S(k1) + "]+[QTE]");
  const int64_t k2 = QueryInt64("SELECT RUB_ID FROM TBLrubriques WHERE RUB_CODE='K2'", {});
  EXPECT_EQ(Memo("TBLrubriques", "RUB_FMLMAJV", k2), "[RSG|" + S(rsg) + ".RUB|" + S(k1) + "]*2");
  const int64_t mtp = QueryInt64("SELECT MTP_ID FROM TBLmdcoptps", {});
  EXPECT_EQ(Memo("TBLmdcoptps", "MTP_FRMTPS", mtp), "[RSG|" + S(rsg) + ".MDV|" + S(un) + "]/60");
  EXPECT_EQ(QueryValue("SELECT MTP_TYPOP FROM TBLmdcoptps", {}), S(ENUtypeopgam()->GetIntVal("CTL")));
  const int64_t mda = QueryInt64("SELECT MDA_ID FROM TBLmdcart WHERE MDA_MDC_ID=%d", {mdc});
  EXPECT_EQ(Memo("TBLmdcart", "MDA_FRMQTE", mda), "[CHF_ID]");
  EXPECT_EQ(QueryInt64("SELECT MDA_ART_ID FROM TBLmdcart WHERE MDA_ID=%d", {mda}), Sheet);
}

TEST_F(CostDescription, ASecondModelRecordStartsASecondModel) {
  PAR_B.PutItem("CHIFF_V22", true);
  const std::string f =
      Write("two.mdc", {"MDC|CODE=N1", "MDV|RANG=5|DESI1=A", "MDC|CODE=N2", "MDV|RANG=7|DESI1=B", "MDV|RANG=9|DESI1=C"});
  const int64_t second = ImportModelDescription(f);
  ASSERT_NE(second, 0);
  EXPECT_EQ(QueryValue("SELECT MDC_CODE FROM TBLmodchif WHERE MDC_ID=%d", {second}), "N2");
  EXPECT_EQ(QueryList("SELECT MDV_RANG FROM TBLmdcvar WHERE MDV_MDC_ID=%d ORDER BY MDV_RANG", {second}), "1,2");
  const int64_t first = QueryInt64("SELECT MDC_ID FROM TBLmodchif WHERE MDC_CODE='N1'", {});
  EXPECT_EQ(QueryList("SELECT MDV_RANG FROM TBLmdcvar WHERE MDV_MDC_ID=%d", {first}), "5") << "only the last is renumbered";
}

TEST_F(CostDescription, AFailedCreationLeavesNoModel) {
  PAR_B.PutItem("CHIFF_V22", true);
  const int64_t models = Models();
  // The variable's aggregate code is unknown: found only while creating.
  const std::string f = Write("failing.mdc", {"MDC|CODE=N2", "MDG|CODE=O1", "MDV|RANG=1|DESI1=x|TCAL=NOPE"});
  EXPECT_EQ(ImportModelDescription(f), 0);
  ASSERT_FALSE(Boxes.empty());
  EXPECT_NE(Boxes.back().find("NOPE"), std::string::npos) << Boxes.back();
  EXPECT_EQ(Models(), models);
  EXPECT_EQ(QueryInt64("SELECT COUNT(*) FROM TBLmodongl", {}), 0);
  EXPECT_EQ(QueryInt64("SELECT COUNT(*) FROM TBLmdcvar", {}), 0);
}

}  // namespace
