// The exchange files a validation writes, on a fixture database and a temp
// exchange folder: the slab location file against its golden bytes, the
// off-line cut onto a known serial or into its file with the hour booked,
// hostile name parts, a folder made when missing, a write that fails with
// its reason, and the encodings.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "EngineDb.h"
#include "MVProd_QRT/engine/UFichiers.h"
#include "MVProd_QRT/engine/uFunc.h"
#include "MVProd_QRT/server/QrtIni.h"
#include "TextShape.h"

using namespace qrt;
namespace fs = std::filesystem;

namespace {

// Prefix, a stamp of 16 or 17 digits, Suffix.
bool Stamped(const std::string& Name, const std::string& Prefix, const std::string& Suffix) {
  if (Name.size() < Prefix.size() + Suffix.size() + 16 || Name.rfind(Prefix, 0) != 0 ||
      Name.compare(Name.size() - Suffix.size(), Suffix.size(), Suffix) != 0)
    return false;
  std::string Stamp = Name.substr(Prefix.size(), Name.size() - Prefix.size() - Suffix.size());
  return Stamp.size() <= 17 && Stamp.find_first_not_of("0123456789") == std::string::npos &&
         Stamp.rfind("20", 0) == 0;
}

}  // namespace

TEST(WebFileNames, PartsThatLeaveTheFolderAreRefused) {
  for (const char* Bad : {"../x", "..", "a/b", "a\\b", "C:", "a|b", "a*", "a?", "<a>", "\"a\"", "a\nb", "a\tb"})
    EXPECT_THROW(PartieNomValide(Bad), EIWShownError) << Bad;
  for (const char* Good : {"", "OF5", "2025-47.11_A", "Éric"}) EXPECT_NO_THROW(PartieNomValide(Good)) << Good;
  std::string A = HorodatageFichier();
  EXPECT_TRUE(Stamped(A, "", "")) << A;
}

TEST(WebFileNames, TheStationsEncodings) {
  EXPECT_EQ(EnUtf16LeAvecBom("A&é€😀"), std::string("\xFF\xFE" "A\0&\0\xE9\0\xAC\x20\x3D\xD8\x00\xDE", 14));
  EXPECT_EQ(ToWindows1252("Aé€Œ😀"), "A\xE9\x80\x8C?");
  EXPECT_EQ(FromWindows1252(ToWindows1252("Dupont Éric — 12,5 €")), "Dupont Éric — 12,5 €");
}

TEST(WebFileNames, TheExchangeFoldersAreMadeWhenMissing) {
  tavtest::TempDir Tmp;
  const std::string Rep = Tmp.File("echange");
  fs::create_directories(Rep + "/SYNTHESE");
  std::vector<std::string> Made = CreeDossiersEchange(Rep);
  EXPECT_EQ(Made.size(), 18u);  // all but SYNTHESE, and the folder itself was there
  for (const char* Sub : {"SYNTHESE", "FURNACE_LOAD/TRAITE", "LOCALISATION_AVANT_ROF/Archive",
                          "DIMENSIONS_AVANT_ROF_HL/Archive", "DIMENSIONS_AVANT_ROF_EL/Archive", "PRODUCTION/Archive",
                          "CHARPY/Archive", "TRACTION/Archive", "QUALITE_HORS_MVPROD/CHARPY/Archive",
                          "QUALITE_HORS_MVPROD/TRACTION/Archive"})
    EXPECT_TRUE(fs::is_directory(Rep + "/" + Sub)) << Sub;
  EXPECT_TRUE(CreeDossiersEchange(Rep).empty());
  EXPECT_TRUE(CreeDossiersEchange("").empty());
  // A file where a folder goes: said, with its path.
  const std::string Blocked = Tmp.File("bloque");
  fs::create_directories(Blocked);
  std::ofstream(Blocked + "/PRODUCTION") << "x";
  try {
    CreeDossiersEchange(Blocked);
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& E) {
    EXPECT_NE(std::string(E.what()).find(Blocked + "/PRODUCTION"), std::string::npos) << E.what();
  }
}

namespace {

class WebFiles : public webtest::EngineDbTest {
 protected:
  void SetUp() override {
    EngineDbTest::SetUp();
    if (IsSkipped()) return;
    Rep = Exchange.Path();
    for (const char* Sub : {"LOCALISATION_AVANT_ROF", "DIMENSIONS_AVANT_ROF_HL"}) fs::create_directory(Rep + "/" + Sub);
    WriteIni("QVR40=OUI\n[CONFIG]\nREP ECHANGE=" + Rep + "\n");
    Exec("INSERT INTO TBLTETNOMENC (NOT_ID, NOT_DESI) VALUES (4, '2000x1500 S355 épais')");
    Exec("INSERT INTO TBLposte (PST_ID, PST_CODE, PST_DESI) VALUES (20, 'FOUR', 'Four')");
    Exec(
        "INSERT INTO TBLligcomde (CDL_ID, CDL_CODE, CDL_SCM_ID, CDL_NOT_ID) VALUES (50, 'OF5', 29, 4)");
    Exec("INSERT INTO TBLligof (OFL_ID, OFL_CDL_IDOF, OFL_OPER, OFL_PST_ID) VALUES (500, 50, 10, 20)");
    // The slab lot of the OF, through its movement of code 14.
    Exec("INSERT INTO TBLlot (LOT_ID, LOT_NUM) VALUES (9, 'L9')");
    Exec("INSERT INTO TBLligmove (MVL_ID, MVL_CDL_IDOF, MVL_SCM_ID) VALUES (60, 50, 14)");
    Exec("INSERT INTO TBLstkmove (MVS_ID, MVS_MVL_ID, MVS_LOT_IDSER) VALUES (70, 60, 9)");
  }
  static void Coupe(TTransac& T, const char* Type) {
    T.TypeTransac = Type;
    T.IdCodeMvt = 125;
    T.IdOperateur = 1;
    T.NumOF = "OF5";
    T.IdOF = 50;
    T.IdOperation = 500;
    T.NumOperation = "10";
    T.IdPoste = 20;
    T.FamilleOF = "TOLE";
    T.Ligne = "A";
    T.Rang = "3";
    T.Niveau = "2";
    T.NomOperateur = "Dupont Éric";
    T.CdeClient = "CMD9";
    T.LongueurHL = 2000.5;
    T.LargeurHL = 1500;
    T.EpaisseurHL = 12.5;
    T.PoidsReelHL = 294.25;
  }
  std::vector<std::string> Files(const std::string& Sub) {
    std::vector<std::string> R;
    for (const auto& E : fs::directory_iterator(Rep + "/" + Sub)) R.push_back(E.path().filename().string());
    std::sort(R.begin(), R.end());
    return R;
  }
  tavtest::TempDir Exchange;
  std::string Rep;
};

}  // namespace

TEST_F(WebFiles, AnUnknownSlabGetsItsLocationFile) {
  TTransac T;
  Coupe(T, "LOCALISATION_QVR");
  T.Valide();
  EXPECT_EQ(T.NumSerie, "BF.L9.OF5");
  auto Names = Files("LOCALISATION_AVANT_ROF");
  ASSERT_EQ(Names.size(), 1u);
  EXPECT_TRUE(Stamped(Names[0], "OF5_", ".txt")) << Names[0];
  EXPECT_EQ(webtest::ReadText(Rep + "/LOCALISATION_AVANT_ROF/" + Names[0]),
            webtest::ReadText(tavtest::TestDataDir() + "/web/exchange/localisation.txt"));

  // Another family: the year and the OF; a second file beside the first.
  // Its name's stamp is to the millisecond: the same OF's second file in
  // the same millisecond is refused (the name is taken), so the clock
  // moves on first.
  for (const std::string First = HorodatageFichier(); HorodatageFichier() == First;) {
  }
  TTransac Y;
  Coupe(Y, "LOCALISATION_QVR");
  Y.FamilleOF = "";
  Y.Valide();
  EXPECT_TRUE(tavtest::MatchesShape(Y.NumSerie, "20##/OF5")) << Y.NumSerie;
  EXPECT_EQ(Files("LOCALISATION_AVANT_ROF").size(), 2u);
}

TEST_F(WebFiles, AKnownSlabGetsItsLocationOnItsSerial) {
  Exec("INSERT INTO ARTSERIE VALUES (7, 'BF.L9.OF5', NULL), (8, 'S8', NULL)");
  Exec("INSERT INTO ARTSERIE_P (ATSID) VALUES (7), (8)");
  Exec("INSERT INTO TBLlot (LOT_ID, LOT_NUM) VALUES (10, 'BF.L9.OF5')");
  Exec("INSERT INTO TBLligmove (MVL_ID, MVL_CDL_IDOF, MVL_SCM_ID) VALUES (61, 50, 33)");
  Exec("INSERT INTO TBLstkmove (MVS_ID, MVS_MVL_ID, MVS_LOT_IDSER) VALUES (71, 61, 10)");
  TTransac T;
  Coupe(T, "LOCALISATION_QVR");
  T.Valide();
  EXPECT_EQ(Value("SELECT CONCAT_WS('/', LIGNE, RANG, NIVEAU, DESTOLEPROD, OPERATEUR, CDECLIENT) FROM ARTSERIE_P "
                  "WHERE ATSID = 7"),
            "A/3/2/2000x1500 S355 épais/Dupont Éric/CMD9");
  EXPECT_EQ(Value("SELECT COALESCE(LIGNE, '-') FROM ARTSERIE_P WHERE ATSID = 8"), "-");
  EXPECT_TRUE(Files("LOCALISATION_AVANT_ROF").empty());
}

TEST_F(WebFiles, AnOffLineCutWritesItsDimensionsAndBooksAnHour) {
  TTransac Blank;
  Coupe(Blank, "HORS_LIGNE");
  Blank.NumSerie = "  ";
  Blank.Valide();
  EXPECT_EQ(Value("SELECT COUNT(*) FROM TBLresat"), "0");
  EXPECT_TRUE(Files("DIMENSIONS_AVANT_ROF_HL").empty());

  TTransac T;
  Coupe(T, "HORS_LIGNE");
  T.NumSerie = "BF.L9.OF5";
  T.NumTole = 1;
  T.Valide();
  EXPECT_EQ(T.TypeTransac, "HORS_LIGNE");
  auto Names = Files("DIMENSIONS_AVANT_ROF_HL");
  ASSERT_EQ(Names.size(), 1u);
  EXPECT_TRUE(Stamped(Names[0], "HorsLigne_OF5_", ".txt")) << Names[0];
  std::string Text = FromWindows1252(webtest::ReadText(Rep + "/DIMENSIONS_AVANT_ROF_HL/" + Names[0]));
  EXPECT_TRUE(tavtest::MatchesShape(
      Text, "BF.L9.OF5;2000.5;1500;12.5;294.25;2000x1500 S355 épais;Dupont Éric;CMD9;##/##/20##\r\n"))
      << Text;
  EXPECT_EQ(Files("LOCALISATION_AVANT_ROF").size(), 1u);  // the serial is not known either
  // One finished hour on the operation.
  EXPECT_EQ(Value("SELECT CONCAT_WS('/', COUNT(*), MIN(ZAT_ETAT), MIN(ZAT_TPPASS), MIN(ZAT_OFL_ID)) FROM TBLresat"),
            "1/F/1/500");

  // A known serial takes the dimensions itself.
  Exec("INSERT INTO ARTSERIE VALUES (7, 'S7', NULL)");
  Exec("INSERT INTO ARTSERIE_P (ATSID) VALUES (7)");
  TTransac K;
  Coupe(K, "HORS_LIGNE");
  K.NumSerie = "S7";
  K.NumTole = 1;
  K.Valide();
  EXPECT_TRUE(tavtest::MatchesShape(
      Value("SELECT CONCAT_WS('/', LONGUEURHL, LARGEURHL, EPAISSEURHL, POIDSREEL, DESTOLEPROD, OPERATEUR, "
            "CDECLIENT, DATEOXI, LIGNE) FROM ARTSERIE_P WHERE ATSID = 7"),
      "2000.5/1500/12.5/294.25/2000x1500 S355 épais/Dupont Éric/CMD9/##/##/20##/A"));
  EXPECT_EQ(Files("DIMENSIONS_AVANT_ROF_HL").size(), 1u);
}

// What the operator reads when Transaction fails.
std::string FileErrorShown(TTransac& T) {
  try {
    T.Valide();
  } catch (const EIWShownError& E) {
    return E.what();
  }
  return "";
}

TEST_F(WebFiles, AHostileNameOrAFailedWriteWritesNothingAndSaysWhy) {
  for (const char* Of : {"../../etc/x", "OF5/..", "a\\b"}) {
    TTransac T;
    Coupe(T, "HORS_LIGNE");
    T.NumOF = Of;
    T.NumSerie = "X1";
    T.NumTole = 1;
    EXPECT_EQ(FileErrorShown(T),
              "Nom de fichier refusé : « " + std::string(Of) +
                  " » contient un séparateur de dossier, « .. », un caractère de contrôle ou l'un de "
                  "< > : \" | ? *. L'opération n'a pas été effectuée.");
  }
  // A file where the location folder should be: the second file fails.
  fs::remove(Rep + "/LOCALISATION_AVANT_ROF");
  webtest::WriteFile(Rep + "/LOCALISATION_AVANT_ROF", "");
  TTransac M;
  Coupe(M, "HORS_LIGNE");
  M.NumSerie = "X1";
  M.NumTole = 1;
  EXPECT_EQ(FileErrorShown(M),
            "Dossier " + Rep +
                "/LOCALISATION_AVANT_ROF non créé : un fichier porte le nom d'un dossier du chemin. "
                "L'opération n'a pas été effectuée.");
  // The dimension file of that validation went with its rows.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM TBLresat"), "0");
  EXPECT_TRUE(Files("DIMENSIONS_AVANT_ROF_HL").empty());
  size_t Entries = 0;
  for (const auto& E : fs::recursive_directory_iterator(Rep)) Entries += E.is_regular_file();
  EXPECT_EQ(Entries, 1u);
  EXPECT_FALSE(fs::exists(Rep + "/../../etc/x"));

  // A sub-folder missing from the exchange folder is made when a file goes into it.
  fs::remove(Rep + "/LOCALISATION_AVANT_ROF");
  fs::remove(Rep + "/DIMENSIONS_AVANT_ROF_HL");
  TTransac F;
  Coupe(F, "HORS_LIGNE");
  F.NumSerie = "X1";
  F.NumTole = 1;
  F.Valide();
  EXPECT_EQ(Files("LOCALISATION_AVANT_ROF").size(), 1u);
  EXPECT_EQ(Files("DIMENSIONS_AVANT_ROF_HL").size(), 1u);
  // An exchange folder that is not there is a setting to mend: nothing is made in its place.
  WriteIni("QVR40=OUI\n[CONFIG]\nREP ECHANGE=" + Rep + "/absent/\n");
  TTransac A;
  Coupe(A, "HORS_LIGNE");
  A.NumSerie = "X1";
  A.NumTole = 1;
  EXPECT_EQ(FileErrorShown(A),
            "Dossier " + Rep +
                "/absent/DIMENSIONS_AVANT_ROF_HL non créé : le dossier d'échange qui doit le contenir est "
                "introuvable. L'opération n'a pas été effectuée.");
  EXPECT_FALSE(fs::exists(Rep + "/absent"));
  EXPECT_EQ(Value("SELECT COUNT(*) FROM TBLresat"), "1");
}

TEST_F(WebFiles, ASlabEnteringTheFurnaceGetsItsLoadFile) {
  fs::create_directory(Rep + "/FURNACE_LOAD");
  Exec("INSERT INTO TBLarticle (ART_ID, ART_CODE, ART_MARTID) VALUES (10, 'BR-S355', 100)");
  Exec("INSERT INTO ARTICLES (ARTID, ARTCODE, ARTSOUSFAMILLE, ARTHAUTEUR) VALUES (100, 'BR-S355', 'S355&J2 é', 20)");
  Exec("INSERT INTO OPERATIONSTOCK (OPEID, ARTID, OPENUMLOT, OPENUMSERIE) VALUES (1, 100, 'C-881', 'SER7')");
  Exec("INSERT INTO TBLTETNOMENC (NOT_ID, NOT_DESI, NOT_QTLOT) VALUES (6, 'TOLE A&B 20X2000X6000', 4)");
  Exec("UPDATE TBLligcomde SET CDL_NOT_ID = 6, CDL_ART_ID = 10, CDL_CODEORI = 'CV1' WHERE CDL_ID = 50");
  Exec("INSERT INTO TBLligcomde_p (CLZ_CDL_ID, CLZ_NUM01) VALUES (50, 3)");
  Exec("INSERT INTO TIERS (TIRID, TIRCODE, TIRCIBLE1) VALUES (5, 'CLI', 'X')");
  Exec("INSERT INTO PIECEVENTES (PCVID, PCVNUM, PICCODE, TIRID) VALUES (1, 'CV1', 'A', 5)");
  Exec("INSERT INTO PIECEVENTES_P VALUES (1, 'CL-B')");
  // Class B of the order; class A would give other tolerances.
  Exec("INSERT INTO TBLZZTOLERANCE_EPAISSEUR VALUES ('B', 10, -0.3, 0.5), ('B', 40, -1, 1), ('B', 25, -0.4, 0.8), "
       "('A', 25, -9, 9)");
  Exec("INSERT INTO TBLZZTOLERANCE_LONGUEUR VALUES ('B', 10000, 0, 20), ('B', 15000, 0, 30)");
  Exec("INSERT INTO TBLZZTOLERANCE_LARGEUR VALUES ('B', 25, 0, 15)");
  Exec("INSERT INTO TBLzzcompteur VALUES (7, 41, 9)");
  auto Entre = [this](const char* Couloir) {
    TTransac T;
    Coupe(T, "ENTREE_FOUR");
    T.CodeArticle = "BR-S355";
    T.NumLotBF = "BF.SER7.OF5";
    T.Couloir = Couloir;
    T.QteOF = 2;
    T.Hauteur = 220;
    T.Largeur = 1500.5;
    T.Longueur = 6000;
    T.Poids = 12.75;
    T.Valide();
    EXPECT_EQ(T.TypeTransac, "ENTREE_FOUR");
    return T.Message;
  };
  EXPECT_EQ(Entre("12"), "");
  auto Names = Files("FURNACE_LOAD");
  ASSERT_EQ(Names.size(), 1u);
  EXPECT_TRUE(Stamped(Names[0], "OF5_12_8-42_", ".xml")) << Names[0];
  EXPECT_EQ(webtest::ReadText(Rep + "/FURNACE_LOAD/" + Names[0]),
            webtest::ReadText(tavtest::TestDataDir() + "/web/exchange/furnace_load.xml"));
  // While the slab's file waits (or lies processed in TRAITE) the slab is
  // not entered again: no second file, no counter drawn, no booking.
  EXPECT_EQ(Entre("2"), "OF : OF5 DEJA TRAITE\r\nFICHIER TROUVE : " + Names[0]);
  fs::create_directory(Rep + "/FURNACE_LOAD/TRAITE");
  fs::rename(Rep + "/FURNACE_LOAD/" + Names[0], Rep + "/FURNACE_LOAD/TRAITE/1_2_" + Names[0]);
  EXPECT_EQ(Entre("2"), "OF : OF5 DEJA TRAITE\r\nFICHIER TROUVE : 1_2_" + Names[0]);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM TBLresat"), "1");
  // Once its file has gone the slab can be entered again.
  fs::create_directory(Rep + "/sortis");
  auto Sortir = [&] {
    for (const std::string& N : Files("FURNACE_LOAD"))
      if (N != "TRAITE") fs::rename(Rep + "/FURNACE_LOAD/" + N, Rep + "/sortis/" + N);
  };
  fs::remove_all(Rep + "/FURNACE_LOAD/TRAITE");
  EXPECT_EQ(Entre("2"), "");
  Sortir();
  EXPECT_EQ(Entre("123"), "");
  Sortir();
  Names = Files("sortis");
  ASSERT_EQ(Names.size(), 2u);
  int Found = 0;
  for (const std::string& N : Names) Found += Stamped(N, "OF5_2_43_", ".xml") + Stamped(N, "OF5_123_9-44-10_", ".xml");
  EXPECT_EQ(Found, 2);
  // Each entry books its hour on the operation.
  EXPECT_EQ(Value("SELECT CONCAT_WS('/', COUNT(*), MIN(ZAT_ETAT), MAX(ZAT_TPPASS)) FROM TBLresat"), "3/F/1");
}

namespace {

void WriteFile1252(const std::string& Name, const std::string& Utf8) {
  std::ofstream(Name, std::ios::binary) << ToWindows1252(Utf8);
}

}  // namespace

TEST_F(WebFiles, PendingFilesComeBackOntoTheSerialsOfTheirKey) {
  Exec(
      "INSERT INTO ARTSERIE VALUES (1, 'BF.L9.OF5', NULL), (2, 'BF.L9.OF5-1', NULL), (3, 'BF.L9.OF5/2', NULL), "
      "(4, 'BF.L9.OF50-1', NULL), (5, 'XBF.L9.OF5', NULL), (6, '2026/O_5.1', NULL), (7, '2026/OX5.1', NULL)");
  Exec("INSERT INTO ARTSERIE_P (ATSID) VALUES (1), (2), (3), (4), (5), (6), (7)");
  std::string Loc = Rep + "/LOCALISATION_AVANT_ROF/";
  WriteFile1252(Loc + "OF5_1.txt", "BF.L9.OF5;ALLEE-123X;R2;N1;Tôle;Éric;CMD9\r\n\r\n  ;Z;Z;Z;Z;Z;Z\r\n");
  WriteFile1252(Loc + "OF5_2.TXT", "2026/O_5;A;B;C;;;\r\n");
  WriteFile1252(Loc + "lisez-moi.doc", "pas un import");
  TTransac T;
  std::string Status = "avant";
  T.ImportLocalisationAvantROF(Status);
  EXPECT_EQ(Status, "");
  EXPECT_EQ(Value("SELECT GROUP_CONCAT(CONCAT_WS('/', ATSID, LIGNE, RANG, NIVEAU, DESTOLEPROD, OPERATEUR, CDECLIENT) "
                  "ORDER BY ATSID SEPARATOR ' ') FROM ARTSERIE_P WHERE LIGNE IS NOT NULL"),
            "1/ALLEE-12/R2/N1/Tôle/Éric/CMD9 2/ALLEE-12/R2/N1/Tôle/Éric/CMD9 3/ALLEE-12/R2/N1/Tôle/Éric/CMD9 "
            "6/A/B/C///");
  // Both files archived, the other one left.
  EXPECT_EQ(Files("LOCALISATION_AVANT_ROF"), (std::vector<std::string>{"Archive", "lisez-moi.doc"}));
  EXPECT_EQ(Files("LOCALISATION_AVANT_ROF/Archive"), (std::vector<std::string>{"OF5_1.old", "OF5_2.old"}));
  T.ImportLocalisationAvantROF(Status);
  EXPECT_EQ(Status, "Aucun fihier Localisation avant ROF à traiter");
  // A second file of an archived name is kept beside it.
  WriteFile1252(Loc + "OF5_1.txt", "BF.L9.OF5;B2;;;;;\r\n");
  T.ImportLocalisationAvantROF(Status);
  EXPECT_EQ(Files("LOCALISATION_AVANT_ROF/Archive").size(), 3u);
  EXPECT_EQ(Value("SELECT LIGNE FROM ARTSERIE_P WHERE ATSID = 2"), "B2");

  fs::remove_all(Rep + "/DIMENSIONS_AVANT_ROF_EL");
  T.ImportDimensionsEL(Status);
  EXPECT_EQ(Status, "Répertoire d'import " + Rep + "/DIMENSIONS_AVANT_ROF_EL non trouvé");
}

TEST_F(WebFiles, AMalformedDimensionFileIsLeftWholeInPlace) {
  Exec("INSERT INTO ARTSERIE VALUES (1, 'BF.L9.OF5-1', NULL), (2, '2026/OF6-1', NULL)");
  Exec("INSERT INTO ARTSERIE_P (ATSID, LONGUEURHL) VALUES (1, 5), (2, 5)");
  std::string Hl = Rep + "/DIMENSIONS_AVANT_ROF_HL/";
  WriteFile1252(Hl + "HorsLigne_OF5_1.txt", "BF.L9.OF5;;;;;Dest;Op;Cde;17/12/2026\r\n");
  WriteFile1252(Hl + "HorsLigne_OF6_1.txt", "2026/OF6;100;20;3;4;;;\r\n2026/OF6;1O0;20;3;4;;;\r\n");
  TTransac T;
  std::string Status;
  T.ImportDimensionsHL(Status);
  EXPECT_EQ(Status, "");
  EXPECT_EQ(T.Message, "Fichier HorsLigne_OF6_1.txt non importé, laissé en place : ligne 2, champ 2");
  EXPECT_EQ(Value("SELECT GROUP_CONCAT(CONCAT_WS('/', LONGUEURHL, LARGEURHL, EPAISSEURHL, POIDSREEL, "
                  "COALESCE(DESTOLEPROD, '-')) ORDER BY ATSID SEPARATOR ' ') FROM ARTSERIE_P"),
            "0/0/0/0/Dest 5/-");
  EXPECT_EQ(Files("DIMENSIONS_AVANT_ROF_HL"), (std::vector<std::string>{"Archive", "HorsLigne_OF6_1.txt"}));

  // The off-line cut of a serial not yet known comes back once it is.
  TTransac C;
  Coupe(C, "HORS_LIGNE");
  C.NumSerie = "BF.L9.OF5";
  C.NumTole = 1;
  C.Valide();
  T.ImportDimensionsHL(Status);
  EXPECT_EQ(Value("SELECT CONCAT_WS('/', LONGUEURHL, LARGEURHL, EPAISSEURHL, POIDSREEL, DESTOLEPROD, OPERATEUR) "
                  "FROM ARTSERIE_P WHERE ATSID = 1"),
            "2000.5/1500/12.5/294.25/2000x1500 S355 épais/Dupont Éric");
}

TEST(WebFileNames, TheTextBetweenTwoTags) {
  EXPECT_EQ(ValeurBalise("<A><ID> S1 </ID><OF>OF5</OF>", "<ID>", "</ID>"), "S1");
  EXPECT_EQ(ValeurBalise("<ID></ID>", "<ID>", "</ID>"), "");
  EXPECT_EQ(ValeurBalise("</ID><ID>S1", "<ID>", "</ID>"), "");
  EXPECT_EQ(ValeurBalise("<OF>S1</OF>", "<ID>", "</ID>"), "");
  EXPECT_EQ(ValeurBalise("<ID>S1", "<ID>", "</ID>"), "");
}

TEST_F(WebFiles, TheProductionLineRecordsGoOntoTheirSerialsOrComeBackOnLine) {
  fs::create_directory(Rep + "/PRODUCTION");
  fs::create_directory(Rep + "/DIMENSIONS_AVANT_ROF_EL");
  webtest::TFixedNow Clock("31/12/2026 23:59:59");  // the year's last second
  const std::string Year = "2026";
  Exec("INSERT INTO ARTSERIE VALUES (1, 'S1', NULL), (2, '" + Year + "/OF5-1', NULL), (3, '" + Year +
       "/OF5-2', NULL)");
  Exec("INSERT INTO ARTSERIE_P (ATSID, POIDSREEL) VALUES (1, 7), (2, NULL), (3, NULL)");
  TTransac T;
  std::string Status;
  T.ImportProduction(Status);
  EXPECT_EQ(Status, "Aucun fihier XML à traiter");
  WriteFile1252(Rep + "/PRODUCTION/four.XML",
                "<ROOT>\r\n<BRAME><ID>S1</ID><OF>OF5</OF><LARGE>1500</LARGE><LONG>6000</LONG><HAUT>220</HAUT>"
                "<POID></POID></BRAME>\r\n"
                "<BRAME><ID>S9</ID><LARGE>1400</LARGE><LONG>5000</LONG><HAUT>210</HAUT><POID>12.5</POID></BRAME>\r\n"
                "</ROOT>\r\n");
  T.ImportProduction(Status);
  EXPECT_EQ(Status, "");
  EXPECT_EQ(T.NumOF, "");  // reset at the end
  EXPECT_EQ(Value("SELECT CONCAT_WS('/', LARGEUR, LONGUEUR, EPAISSEUR, POIDSREEL) FROM ARTSERIE_P WHERE ATSID = 1"),
            "1500/6000/220/7");
  EXPECT_EQ(Files("PRODUCTION"), (std::vector<std::string>{"Archive"}));
  auto El = Files("DIMENSIONS_AVANT_ROF_EL");
  ASSERT_EQ(El.size(), 1u);
  EXPECT_TRUE(Stamped(El[0], "EnLigne_OF5_", ".txt")) << El[0];
  EXPECT_EQ(FromWindows1252(webtest::ReadText(Rep + "/DIMENSIONS_AVANT_ROF_EL/" + El[0])),
            Year + "/OF5;5000;1400;210;12.5;2000x1500 S355 épais\r\n");
  T.ImportDimensionsEL(Status);
  EXPECT_EQ(Value("SELECT GROUP_CONCAT(CONCAT_WS('/', LONGUEUR, LARGEUR, EPAISSEUR, POIDSREEL, DESTOLEPROD) "
                  "ORDER BY ATSID SEPARATOR ' ') FROM ARTSERIE_P WHERE ATSID > 1"),
            "5000/1400/210/12.5/2000x1500 S355 épais 5000/1400/210/12.5/2000x1500 S355 épais");
}

TEST_F(WebFiles, QualityResultsReachTheSerialsOfTheirOfOrOfTheirTestPiece) {
  for (const char* Sub : {"CHARPY", "TRACTION", "QUALITE_HORS_MVPROD", "QUALITE_HORS_MVPROD/CHARPY"})
    fs::create_directory(Rep + "/" + Sub);
  // OF5 carries the Charpy test T1 and the tensile test R1; its plate PL1
  // came from the origin OF 7, whose slab lot L9 has the child lot L10.
  Exec("INSERT INTO TBLligcomde (CDL_ID, CDL_CODE, CDL_SCM_ID, CDL_ART_ID) VALUES (51, 'OF7', 29, 12)");
  Exec("INSERT INTO TBLarticle (ART_ID, ART_CODE) VALUES (12, 'BRAME')");
  Exec("UPDATE TBLligcomde SET CDL_CDL_IDOFORI = 51 WHERE CDL_ID = 50");
  Exec("INSERT INTO TBLligcomde_p (CLZ_CDL_ID, CLZ_CAR02, CLZ_CAR03) VALUES (50, 'T1', 'R1')");
  Exec("INSERT INTO TBLlot (LOT_ID, LOT_NUM) VALUES (11, 'PL1'), (10, 'L10')");
  Exec("INSERT INTO TBLnomlot (NLT_ID, NLT_LOT_IDP, NLT_LOT_IDF) VALUES (1, 11, 10)");
  Exec("INSERT INTO TBLligmove (MVL_ID, MVL_CDL_IDOF, MVL_SCM_ID) VALUES (62, 50, 33), (63, 51, 14)");
  Exec("INSERT INTO TBLstkmove (MVS_ID, MVS_MVL_ID, MVS_LOT_IDSER) VALUES (72, 62, 11), (73, 63, 9)");
  Exec("INSERT INTO ARTICLES (ARTID, ARTCODE) VALUES (100, 'B')");
  Exec("INSERT INTO OPERATIONSTOCK (OPEID, ARTID, OPENUMLOT, OPENUMSERIE) VALUES (1, 100, 'C-7', 'L10')");
  Exec(
      "INSERT INTO ARTSERIE VALUES (11, 'PL1', NULL), (12, 'E12-99', NULL), (13, 'E12A', NULL), (14, 'E12Z5', "
      "NULL), (15, 'E12-100', NULL), (16, 'E12AA', NULL)");
  Exec("INSERT INTO ARTSERIE_P (ATSID) VALUES (11), (12), (13), (14), (15), (16)");
  WriteFile1252(Rep + "/CHARPY/a.txt", "T1,-20,''45'',50,55,50,E_12,a,b,c,d,e,17/12/2026\r\n\r\n");
  WriteFile1252(Rep + "/CHARPY/b.txt", "T9,-20,45,50,55,50,E9,,,,,,\r\n");
  WriteFile1252(Rep + "/QUALITE_HORS_MVPROD/CHARPY/c.txt", "X3,0,1,2,3,2,E12,,,,,,01/01/2027\r\n");
  TTransac T;
  std::string Status;
  T.ImportCharpy(Status);
  EXPECT_EQ(T.Message, "Aucun OF affecté au fichier Qualité Charpy: T9");
  EXPECT_EQ(Value("SELECT CONCAT_WS('/', IDTESTCHARPY, DEGCEL, J1, J2, J3, JM, CHAMP1, CHAMP2, CHAMP6, DATECHARPY, "
                  "NUMEPROU) FROM ARTSERIE_P WHERE ATSID = 11"),
            "T1/-20/45/50/55/50/E12/a/e/17/12/2026/E12");
  EXPECT_EQ(Files("CHARPY"), (std::vector<std::string>{"Archive", "b.txt"}));  // b reached nothing
  T.ImportCharpyExterne(Status);
  EXPECT_EQ(Value("SELECT GROUP_CONCAT(ATSID ORDER BY ATSID) FROM ARTSERIE_P WHERE IDTESTCHARPY = 'X3' AND "
                  "NUMEPROU IS NULL"),
            "12,13,14");

  std::string Line = "R1";
  for (int F = 2; F <= 32; ++F) Line += "," + std::to_string(F);
  WriteFile1252(Rep + "/TRACTION/a.txt", Line + "\r\nR8,1\r\n");
  WriteFile1252(Rep + "/TRACTION/b.txt", "R9,1\r\n");
  TTransac R;
  R.ImportTraction(Status);
  EXPECT_EQ(R.Message, "Aucun OF affecté au fichier Qualité traction: R8\r\nAucun OF affecté au fichier Qualité "
                       "traction: R9");
  EXPECT_EQ(Value("SELECT CONCAT_WS('/', ID, RRP1, BOBINE, COMMANDE, DATE, SERIETOLEMERE, SERIEBRAME, LOTBRAME, "
                  "ARTTOLETEST) FROM ARTSERIE_P WHERE ATSID = 11"),
            "R1/2/27/28/32/L9/L10/C-7/BRAME");
  EXPECT_EQ(Files("TRACTION"), (std::vector<std::string>{"Archive", "b.txt"}));
  fs::remove_all(Rep + "/QUALITE_HORS_MVPROD/TRACTION");
  R.ImportTractionExterne(Status);
  EXPECT_EQ(Status, "Répertoire d'import " + Rep + "/QUALITE_HORS_MVPROD/TRACTION non trouvé");
}

TEST_F(WebFiles, TheImportValidationRunsTheProductionBeforeTheOnLineDimensions) {
  fs::create_directory(Rep + "/PRODUCTION");
  fs::create_directory(Rep + "/DIMENSIONS_AVANT_ROF_EL");
  webtest::TFixedNow Clock("29/02/2028 12:00:00");
  Exec("INSERT INTO ARTSERIE VALUES (2, '2028/OF5-1', NULL)");
  Exec("INSERT INTO ARTSERIE_P (ATSID) VALUES (2)");
  WriteFile1252(Rep + "/PRODUCTION/four.xml", "<B><ID>S9</ID><OF>OF5</OF><LONG>5000</LONG></B>\r\n");
  TTransac T;
  T.TypeTransac = "IMPORT_FICHIER";
  T.Valide();
  EXPECT_EQ(Value("SELECT CONCAT_WS('/', LONGUEUR, LARGEUR, DESTOLEPROD) FROM ARTSERIE_P"),
            "5000/0/2000x1500 S355 épais");
  EXPECT_EQ(Files("PRODUCTION/Archive"), (std::vector<std::string>{"four.old"}));
  EXPECT_EQ(Files("DIMENSIONS_AVANT_ROF_EL"), (std::vector<std::string>{"Archive"}));
  EXPECT_EQ(Files("DIMENSIONS_AVANT_ROF_EL/Archive").size(), 1u);
}
