// The plate-mill pages driven in process: an off-line cut with its serial
// rule, measures read with a comma or a point, and its row, booking and
// files; plate locations written onto a serial, through the OF or a known
// serial keyed alone, and looked up; a slab entered into the furnace, not
// twice, and found by the furnace check page; the quality import page.
#include <gtest/gtest.h>

#include <filesystem>

#include "MVProd_QRT/pages/UEntreFour.h"
#include "MVProd_QRT/pages/UHorsLigne.h"
#include "MVProd_QRT/pages/ULocalisation.h"
#include "MVProd_QRT/pages/USortieFour.h"
#include "MVProd_QRT/pages/UVerifFour.h"
#include "MVProd_QRT/pages/UVisuLocalisation.h"
#include "MVProd_QRT/engine/UTools.h"
#include "PagesDb.h"

using namespace qrt;
namespace fs = std::filesystem;

namespace {

class WebPlatePages : public webtest::PagesDbTest {
 protected:
  void SetUp() override {
    PagesDbTest::SetUp();
    if (IsSkipped()) return;
    Rep = Exchange.Path();
    for (const char* Sub : {"LOCALISATION_AVANT_ROF", "DIMENSIONS_AVANT_ROF_HL", "FURNACE_LOAD"})
      fs::create_directory(Rep + "/" + Sub);
    // OF1 is a plate OF whose header serial lot is 88.
    Exec("INSERT INTO TBLFAMCOMPTA (FIC_ID, FIC_CODE) VALUES (1, 'TOLE')");
    Exec("UPDATE TBLarticle SET ART_FIC_ID = 1 WHERE ART_ID = 10");
    Exec("INSERT INTO TBLlot (LOT_ID, LOT_NUM) VALUES (88, '88')");
    Exec("INSERT INTO TBLligmove (MVL_ID, MVL_CDL_IDOF, MVL_SCM_ID) VALUES (60, 100, 14)");
    Exec("INSERT INTO TBLstkmove (MVS_ID, MVS_MVL_ID, MVS_LOT_IDSER) VALUES (70, 60, 88)");
    Exec("INSERT INTO ARTICLES (ARTID, ARTCODE, ARTDESIGNATION) VALUES (300, 'TOLE20', 'Tôle 20')");
    Exec("INSERT INTO ARTSERIE VALUES (7, 'BF.88.OF1/3', 300), (8, 'BF.88.OF1/4', 300)");
    Exec("INSERT INTO ARTSERIE_P (ATSID) VALUES (7), (8)");
    Exec("INSERT INTO TBLzzcompteur VALUES (7, 41, 9)");
  }
  void OpenQvr() { Open("SAISIE PRESENCE=NON\nQVR40=OUI\n[CONFIG]\nREP ECHANGE=" + Rep + "\n"); }
  std::vector<std::string> Files(const std::string& Sub) {
    std::vector<std::string> R;
    for (const auto& E : fs::directory_iterator(Rep + "/" + Sub))
      if (E.is_regular_file()) R.push_back(E.path().filename().string());
    std::sort(R.begin(), R.end());
    return R;
  }
  std::string Serie(int Id) {
    return Value("SELECT CONCAT_WS('/', COALESCE(LONGUEURHL, '-'), COALESCE(LARGEURHL, '-'), "
                 "COALESCE(EPAISSEURHL, '-'), COALESCE(POIDSREEL, '-'), COALESCE(LIGNE, '-'), COALESCE(RANG, '-'), "
                 "COALESCE(NIVEAU, '-'), COALESCE(OPERATEUR, '-')) FROM ARTSERIE_P WHERE ATSID = " +
                 std::to_string(Id));
  }
  void Emplacement(const char* Ligne, const char* Rang, const char* Niveau) {
    Submit("EdtLigne", Ligne);
    Submit("EdtRang", Rang);
    Submit("EdtNiveau", Niveau);
  }
  tavtest::TempDir Exchange;
  std::string Rep;
};

}  // namespace

TEST_F(WebPlatePages, ThePlateSerialNumberFollowsTheFamilyOfItsOF) {
  OpenQvr();
  TIWSessionScope Scope(S.get());
  webtest::TFixedNow Clock("01/01/2027 00:00:01");  // the year's first second
  const std::string Annee = "2027";
  TTransac T;
  T.NumOF = "OF1";
  T.FamilleOF = "TOLE";
  EXPECT_EQ(TIWHorsLigne::SerieTole(T, 3), "BF.88.OF1/3");
  EXPECT_EQ(TIWHorsLigne::SerieTole(T, 0), "BF.88.OF1");
  T.NumOF = "4711";
  EXPECT_EQ(TIWHorsLigne::SerieTole(T, 2), "BF..4711/2");
  T.FamilleOF = "BRAME";
  for (const auto& [Tole, Serie] : {std::pair<int, const char*>{3, "-03"}, {123, "-23"}, {0, ""}})
    EXPECT_EQ(TIWHorsLigne::SerieTole(T, Tole), Annee + "/4711" + Serie) << Tole;
}

TEST_F(WebPlatePages, AnOffLineCutWritesItsMeasuresLocationAndHour) {
  OpenQvr();
  TIWHorsLigne* P = Dash->HorsLigne();
  Click("BtnSuivProd");
  Click("btnOxyHorsLigne");
  ASSERT_EQ(S->TopPage(), P);
  EXPECT_EQ(P->IWTitre->Text(), "HORS_LIGNE");
  EXPECT_FALSE(P->EdtNumTole->Visible());
  Submit("edtMatr", "B100");
  Submit("EdtNumOF", "OF1");
  EXPECT_EQ(Messages(), "La valeur saisie ne correspond pas au format attendu");
  EXPECT_EQ(P->EdtNumOF->Text(), "OF1");
  Submit("EdtNumOF", "OF1.10");
  EXPECT_EQ(P->EdtDesOp->Text(), "Découpe");
  EXPECT_EQ(Focus(), "EdtNumTole");
  Submit("EdtNumTole", "-2");
  EXPECT_EQ(Messages(), "Valeur incorrecte");
  EXPECT_EQ(Focus(), "EdtNumTole");
  Submit("EdtNumTole", "abc");
  EXPECT_EQ(Messages(), "Valeur incorrecte");
  // No plate number: plate 0, the whole OF.
  Submit("EdtNumTole", "");
  EXPECT_EQ(P->Transac().NumSerie, "BF.88.OF1");
  Submit("EdtNumTole", "3");
  EXPECT_EQ(P->Transac().NumSerie, "BF.88.OF1/3");
  // A comma or a point, whatever the server's regional settings.
  Submit("EdtLONGUEURHL", "2000");
  Submit("EdtLARGEURHL", "1000,0");
  Submit("EdtEPAISSEURHL", "10.0");
  EXPECT_EQ(P->EdtPOIDSHL->Text(), "0.157");
  EXPECT_EQ(Focus(), "EdtLigne");
  Emplacement("A", "3", "2");
  EXPECT_EQ(Focus(), "btnValid");
  Click("btnValid");
  EXPECT_EQ(Serie(7), "2000/1000/10/0.157/A/3/2/Paul Martin");
  EXPECT_EQ(Serie(8), "-/-/-/-/-/-/-/-");
  EXPECT_EQ(Rows("1"), "125/1000/F/1/0");
  EXPECT_TRUE(Files("DIMENSIONS_AVANT_ROF_HL").empty());
  // The page stays for the next plate, whose serial is not known yet.
  EXPECT_FALSE(P->TimeClose->Enabled());
  EXPECT_EQ(Focus(), "edtMatr");
  Submit("edtMatr", "B100");
  Submit("EdtNumOF", "OF1.10");
  Submit("EdtNumTole", "5");
  Submit("EdtLONGUEURHL", "1500");
  Submit("EdtLARGEURHL", "800");
  Submit("EdtEPAISSEURHL", "20");
  Emplacement("B", "1", "1");
  Click("btnValid");
  auto Dimensions = Files("DIMENSIONS_AVANT_ROF_HL");
  ASSERT_EQ(Dimensions.size(), 1u);
  EXPECT_EQ(webtest::ReadText(Rep + "/DIMENSIONS_AVANT_ROF_HL/" + Dimensions[0]).substr(0, 39),
            "BF.88.OF1/5;1500;800;20;0.1884;;Paul Ma");
  ASSERT_EQ(Files("LOCALISATION_AVANT_ROF").size(), 1u);
}

TEST_F(WebPlatePages, ALocationGoesOntoThePlateOrOntoAKnownSerialKeyedAlone) {
  OpenQvr();
  TIWLocalisation* P = Dash->Localisation();
  Click("BtnSuivProd");
  Click("BtnLocalisation");
  ASSERT_EQ(S->TopPage(), P);
  EXPECT_FALSE(P->EdtNumOF->Visible());
  Submit("edtMatr", "B100");
  EXPECT_EQ(Focus(), "EdtNumOF");
  Submit("EdtNumOF", "OF1.10");
  EXPECT_EQ(Focus(), "EdtNumTole");
  Submit("EdtNumTole", "12a");
  EXPECT_EQ(Messages(), "Saisir une valeur numérique");
  // Plate 4: the serial is proposed and may be corrected.
  Submit("EdtNumTole", "4");
  EXPECT_EQ(P->EdtNumSerie->Text(), "BF.88.OF1/4");
  EXPECT_EQ(Focus(), "EdtNumSerie");
  Submit("EdtNumSerie", "BF.88.OF1/4");
  Emplacement("C", "2", "5");
  Click("btnValid");
  EXPECT_EQ(Serie(8), "-/-/-/-/C/2/5/Paul Martin");
  EXPECT_FALSE(P->TimeClose->Enabled());

  // A serial keyed without OF must be known, and is the only one written.
  Submit("edtMatr", "B100");
  Submit("EdtNumOF", "");
  EXPECT_EQ(Focus(), "EdtNumSerie");
  Submit("EdtNumSerie", "2026/");
  EXPECT_EQ(Messages(), "Numéro de série non trouvé");
  EXPECT_EQ(Focus(), "EdtNumSerie");
  EXPECT_FALSE(P->EdtLigne->Visible());
  Submit("EdtNumSerie", "BF.88.OF1/3");
  EXPECT_EQ(P->EdtCart->Text(), "TOLE20");
  EXPECT_EQ(Focus(), "EdtLigne");
  Emplacement("D", "1", "1");
  Click("btnValid");
  EXPECT_EQ(Serie(7), "-/-/-/-/D/1/1/Paul Martin");
  EXPECT_EQ(Serie(8), "-/-/-/-/C/2/5/Paul Martin");
  EXPECT_TRUE(Files("LOCALISATION_AVANT_ROF").empty());

  // Plate 0: the whole OF, whose header has no serial: the file of its serial.
  Submit("edtMatr", "B100");
  Submit("EdtNumOF", "OF1.10");
  Submit("EdtNumTole", "0");
  EXPECT_EQ(P->EdtNumSerie->Text(), "BF.88.OF1");
  EXPECT_EQ(Focus(), "EdtLigne");
  Emplacement("E", "1", "2");
  Click("btnValid");
  auto Noms = Files("LOCALISATION_AVANT_ROF");
  ASSERT_EQ(Noms.size(), 1u);
  EXPECT_EQ(webtest::ReadText(Rep + "/LOCALISATION_AVANT_ROF/" + Noms[0]).substr(0, 16), "BF.88.OF1;E;1;2;");
  // Nor does the validation locate without an OF or a known serial.
  TIWSessionScope Scope(S.get());
  TTransac T;
  T.TypeTransac = "LOCALISATION_QVR";
  T.NumSerie = "2026/";
  T.Ligne = "Z";
  EXPECT_THROW(T.Valide(), std::invalid_argument);
  EXPECT_EQ(Files("LOCALISATION_AVANT_ROF").size(), 1u);
}

TEST_F(WebPlatePages, TheLookupPageShowsWhereASerialIsStored) {
  OpenQvr();
  Exec("UPDATE ARTSERIE_P SET LIGNE = 'B', RANG = '4', NIVEAU = '1' WHERE ATSID = 7");
  TIWVisuLocalisation* P = Dash->VisuLocalisation();
  Click("BtnSuivProd");
  Click("BtnVisuLocalisation");
  ASSERT_EQ(S->TopPage(), P);
  Submit("edtMatr", "B100");
  Submit("EdtNumOF", "OF1.10");
  Submit("EdtNumTole", "0");
  EXPECT_EQ(P->EdtNumSerie->Text(), "BF.88.OF1/1");
  EXPECT_EQ(Focus(), "EdtNumSerie");
  Submit("EdtNumSerie", "BF.88.OF1/1");
  EXPECT_EQ(Messages(), "Numéro de série non trouvé");
  EXPECT_FALSE(P->btnValid->Visible());
  Submit("EdtNumSerie", "BF.88.OF1/4");
  EXPECT_EQ(Messages(), "Numéro de série pas localisé");
  EXPECT_TRUE(P->btnValid->Visible());
  Submit("EdtNumSerie", "BF.88.OF1/3");
  EXPECT_EQ(P->EdtLigne->Text() + P->EdtRang->Text() + P->EdtNiveau->Text(), "B41");
  EXPECT_EQ(P->EdtCart->Text(), "TOLE20");
  // "Validation" starts the next lookup for the same operator.
  Click("btnValid");
  EXPECT_EQ(P->edtNom->Text(), "Paul Martin");
  EXPECT_EQ(P->EdtNumSerie->Text(), "");
  EXPECT_EQ(Focus(), "EdtNumOF");
  Click("BtnAbdn");
  EXPECT_TRUE(P->TimeClose->Enabled());
  EXPECT_EQ(Serie(7), "-/-/-/-/B/4/1/-");
}

TEST_F(WebPlatePages, ASlabEntersTheFurnaceOnceAndTheCheckPageFindsIt) {
  OpenQvr();
  Exec("INSERT INTO TBLligcomde (CDL_ID, CDL_CODE, CDL_SCM_ID, CDL_ART_ID) VALUES (200, 'OF2', 29, 10)");
  Exec("INSERT INTO TBLligof (OFL_ID, OFL_CDL_IDOF, OFL_OPER, OFL_DESI, OFL_PST_ID) VALUES (2000, 200, 10, 'Four', 20)");
  TIWEntreFour* P = Dash->EntreFour();
  auto Jusqua = [&](const char* OF) {
    Click("BtnSuivProd");
    Click("btnEntreFour");
    ASSERT_EQ(S->TopPage(), P);
    Submit("edtMatr", "B100");
    Submit("EdtNumOF", OF);
  };
  Jusqua("OF1");
  EXPECT_EQ(Messages(), "La valeur saisie ne correspond pas au format attendu");
  Submit("EdtNumOF", "OF1.10");
  // Without the cut slab's dimensions zeros are proposed.
  EXPECT_EQ(Messages(), "Dimensions BF non trouvées");
  EXPECT_EQ(P->EdtLONGUEUR->Text(), "0");
  EXPECT_EQ(Focus(), "EdtPosition");
  Submit("EdtPosition", "13");
  EXPECT_EQ(Messages(), "Valeur incorrecte");
  EXPECT_EQ(Focus(), "EdtPosition");
  Submit("EdtPosition", "12");
  Submit("EdtLONGUEUR", "6000");
  Submit("EdtLARGEUR", "large");
  EXPECT_EQ(Messages(), "VALEUR INCORRECTE");
  EXPECT_EQ(Focus(), "EdtLARGEUR");
  Submit("EdtLARGEUR", "");
  Submit("EdtEPAISSEUR", "220,5");
  Submit("EdtPOIDREEL", "12.75");
  EXPECT_EQ(Focus(), "btnValid");
  EXPECT_EQ(P->Transac().Largeur, 0);
  EXPECT_EQ(P->Transac().Hauteur, 220.5);

  // Another terminal enters the same slab meanwhile: the first validation wins.
  auto Premier = std::move(S);
  OpenQvr();
  TIWEntreFour* P2 = Dash->EntreFour();
  P = P2;
  Jusqua("OF1.10");
  Submit("EdtPosition", "3");
  Submit("EdtLONGUEUR", "6000");
  Submit("EdtLARGEUR", "1500");
  Submit("EdtEPAISSEUR", "220");
  Submit("EdtPOIDREEL", "12");
  Click("btnValid");
  auto Noms = Files("FURNACE_LOAD");
  ASSERT_EQ(Noms.size(), 1u);
  EXPECT_EQ(Noms[0].substr(0, 9), "OF1_3_10_");
  EXPECT_TRUE(P2->EdtLONGUEUR->Visible());
  EXPECT_EQ(P2->EdtLONGUEUR->Text(), "");
  EXPECT_FALSE(P2->TimeClose->Enabled());
  std::swap(S, Premier);
  Click("btnValid");
  EXPECT_EQ(Messages(), "OF : OF1 DEJA TRAITE\r\nFICHIER TROUVE : " + Noms[0]);
  EXPECT_EQ(Files("FURNACE_LOAD").size(), 1u);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM TBLresat"), "1");
  std::swap(S, Premier);
  Dash = Menu->SuivProd();

  // The entry stops at the OF of a slab with its file, waiting or processed.
  Submit("edtMatr", "B100");
  Submit("EdtNumOF", "OF1.10");
  EXPECT_EQ(Messages(), "OF : OF1 DEJA TRAITE\r\nFICHIER TROUVE : " + Noms[0]);
  EXPECT_EQ(P2->EdtPosition->Text(), "3");
  EXPECT_EQ(Focus(), "EdtNumOF");
  Do("btnRet", "click");
  Do("TimeClose", "timer");

  TIWVerifFour* V = Dash->VerifFour();
  Click("btnVerifFour");
  ASSERT_EQ(S->TopPage(), V);
  Submit("edtMatr", "B100");
  Submit("EdtNumOF", "OF2.10");
  EXPECT_EQ(Messages(), "OF : OF2 NON TRAITE");
  EXPECT_EQ(V->EdtPosition->Text(), "");
  fs::create_directory(Rep + "/FURNACE_LOAD/TRAITE");
  fs::rename(Rep + "/FURNACE_LOAD/" + Noms[0], Rep + "/FURNACE_LOAD/TRAITE/20261217_A_" + Noms[0]);
  Submit("EdtNumOF", "OF1.10");
  EXPECT_EQ(Messages(), "OF : OF1 DEJA TRAITE\r\nFICHIER TROUVE : 20261217_A_" + Noms[0]);
  EXPECT_EQ(V->EdtPosition->Text(), "3");
  EXPECT_TRUE(V->btnValid->Visible());
  Click("btnValid");
  EXPECT_EQ(S->TopPage(), V);
  EXPECT_EQ(Focus(), "edtMatr");
}

TEST_F(WebPlatePages, TheQualityImportPageRunsTheImportsAndCloses) {
  OpenQvr();
  TIWSortieFour* P = Dash->SortieFour();
  Click("BtnSuivProd");
  Click("btnSortieFour");
  ASSERT_EQ(S->TopPage(), P);
  EXPECT_EQ(P->Transac().IdCodeMvt, 125);
  EXPECT_FALSE(P->btnValid->Visible());
  Submit("edtMatr", "B100");
  EXPECT_TRUE(P->btnValid->Visible());
  fs::create_directory(Rep + "/LOCALISATION_AVANT_ROF/Archive");
  webtest::WriteFile(Rep + "/LOCALISATION_AVANT_ROF/L1.TXT", "BF.88.OF1/3;F;9;9;;;\r\n");
  Click("btnValid");
  EXPECT_EQ(Serie(7), "-/-/-/-/F/9/9/");
  EXPECT_TRUE(P->TimeClose->Enabled());
  Do("TimeClose", "timer");
  EXPECT_EQ(S->TopPage(), Dash);
}
