// The transaction record: its reset and copy, the company parameters, the
// code checks with their exact messages on a fixture database, and the
// column setters.
#include <gtest/gtest.h>

#include "EngineDb.h"
#include "MVProd_QRT/engine/uFunc.h"
#include "MVProd_QRT/kit/IWPage.h"

using namespace qrt;

TEST(WebTransac, InitKeepsTheKindAndMovementCodeAndEmptiesTheRest) {
  TTransac T;
  T.TypeTransac = "FIN_OF";
  T.IdCodeMvt = 125;
  T.QteStock = 4;
  T.FamilleOF = "TOLE";
  T.NumOF = "OF1";
  T.Message = "Code non trouvé";
  T.QtePro = 3;
  T.IdOperateur = 9;
  T.MasqueSite = 4;
  T.LignesInfo = {"a"};
  T.FichierXML = {"<x/>"};
  T.OpesGamme.push_back({"op", std::make_unique<TOpeGamme>()});
  T.Init();
  EXPECT_EQ(T.TypeTransac, "FIN_OF");
  EXPECT_EQ(T.IdCodeMvt, 125);
  EXPECT_EQ(T.QteStock, 4);
  EXPECT_EQ(T.FamilleOF, "TOLE");
  EXPECT_EQ(T.NumOF, "");
  EXPECT_EQ(T.Message, "");
  EXPECT_EQ(T.QtePro, 0);
  EXPECT_EQ(T.IdOperateur, 0);
  EXPECT_EQ(T.MasqueSite, 1);
  EXPECT_TRUE(T.LignesInfo.empty());
  EXPECT_TRUE(T.FichierXML.empty());
  EXPECT_TRUE(T.OpesGamme.empty());
}

TEST(WebTransac, ACopyKeepsItsOwnListsWhenTheSourceIsReset) {
  TTransac Source;
  Source.NumOF = "OF7";
  Source.IdGammeControle = 3;
  Source.QteOF = 12.5;
  Source.LignesInfo = {"source"};
  TTransac Copy;
  Copy.Assign(Source);
  EXPECT_EQ(Copy.NumOF, "OF7");
  EXPECT_EQ(Copy.IdGammeControle, 3);
  EXPECT_EQ(Copy.QteOF, 12.5);
  EXPECT_TRUE(Copy.LignesInfo.empty());
  Copy.OpesGamme.push_back({"10 Cote", std::make_unique<TOpeGamme>()});
  Source.Init();
  EXPECT_EQ(Copy.NumOF, "OF7");
  ASSERT_EQ(Copy.OpesGamme.size(), 1u);
  EXPECT_EQ(Copy.OpesGamme[0].Text, "10 Cote");
}

namespace {

// A page whose badge field runs the operator check.
class TBadgePage : public TIWAppForm {
 public:
  explicit TBadgePage(TIWSession& S) : TIWAppForm(S, "Badge") {
    Matr = AddEdit("edtMatr");
    Matr->OnSubmit = [this] {
      if (!T.CtrlCollaborateur(Matr->Text())) ShowMessage(T.Message);
    };
  }
  TIWEdit* Matr;
  TTransac T;
};

}  // namespace

TEST(WebTransac, ADatabaseFailureEndsThePageEventWithTheFixedAlert) {
  tavtest::TempDir Dir;
  for (const char* Connexion : {"", "Server=127.0.0.1;Port=1;Database=prod;Uid=qrt"}) {
    webtest::WriteFile(Dir.File("q.INI"), std::string("[CONFIG]\nCONNEXION=") + Connexion + "\n");
    TIWSession S("t");
    S.SetData(std::make_unique<TIWUserSession>(Dir.File("q.INI")));
    TIWSessionScope Scope(&S);
    S.SetMainPage(std::make_unique<TBadgePage>(S));
    auto* P = static_cast<TBadgePage*>(S.MainPage());
    P->T.NumOF = "OF1";
    P->T.Message = "avant";
    EXPECT_EQ(S.Drive("edtMatr", "submit", {{"edtMatr", "B1"}}), TIWPostResult::Failed) << Connexion;
    ASSERT_EQ(S.Messages().size(), 1u);
    EXPECT_EQ(S.Messages()[0].Text, IWErrorMessage);
    EXPECT_EQ(P->T.NumOF, "OF1");
    EXPECT_THROW(ParamSociete("X", "d"), EDatabaseError);
  }
}

class WebChecks : public webtest::EngineDbTest {
 protected:
  void SetUp() override {
    EngineDbTest::SetUp();
    if (IsSkipped()) return;
    Exec("INSERT INTO TBLsociete (SOC_ID, SOC_CODE) VALUES (1, 'S01'), (2, 'S02')");
    Exec(
        "INSERT INTO TBLcollaborat (COL_ID, COL_CODE, COL_NOM, COL_PRENOM, COL_TIE_ID, COL_DELETED, "
        "COL_LOGNAME, COL_FINAUTO) VALUES "
        "(1, 'B100', 'Martin', 'Paul', 0, '', '', 'X'),"
        "(2, 'B200', 'Durand', 'Anne', 5, '', '', ''),"      // a third party's
        "(3, 'B300', 'Petit', 'Luc', 0, 'X', '', ''),"       // deleted
        "(4, 'B400', 'Roux', 'Marc', 0, '', 'mroux', '')");  // a login name
    Exec(
        "INSERT INTO TBLarticle (ART_ID, ART_CODE, ART_DESI1, ART_TYPE, ART_SOC_ID, ART_MARTID) VALUES (10, "
        "'A1', 'Tôle 10', 0, 1, 100), (11, 'AFF1', 'Affaire Un', 8, 2, "
        "0),"
        "(12, 'BR1', 'Brame', 0, 1, 101)");
    Exec(
        "INSERT INTO TBLposte (PST_ID, PST_CODE, PST_DESI) VALUES (20, 'P07', 'Presse 7'), (21, 'P08', "
        "'Cisaille')");
    Exec("INSERT INTO TBLcolpst (CPS_COL_ID, CPS_PST_ID) VALUES (1, 20)");
    Exec(
        "INSERT INTO TBLsyscodmov (SCM_ID, SCM_CODE, SCM_DESI, SCM_SAISAT, SCM_DFMMOV, SCM_QTEOBLIG) VALUES "
        "(30, 'ATE_NET', 'Nettoyage', 'X', '', 'X'),"
        "(31, 'ATE_REU', 'Réunion', '', 'X', ''), (32, 'ATE_OFF', 'Hors service', '', '', ''),"
        "(33, 'NET', 'Sans préfixe', 'X', 'X', '')");
    Exec("INSERT INTO TBLlocalisat (LOC_ID, LOC_CODE, LOC_MID) VALUES (1, 'E01', 44)");
    Exec(
        "INSERT INTO TBLligcomde_p (CLZ_CDL_ID, CLZ_NUM02) VALUES (500, 1501), (501, 1501), (502, 0)");
    Exec("INSERT INTO ARTFAMILLES (AFMID, AFMCODE) VALUES (1, 'BRAMEDECOUPE'), (2, 'TOLE')");
    Exec(
        "INSERT INTO ARTICLES (ARTID, ARTCODE, ARTDESIGNATION, AFMID, ARTLONGUEUR, ARTLARGEUR, ARTHAUTEUR, "
        "ARTPOIDS) VALUES (100, 'MA1', 'Tôle', 2, 1, 1, 1, 1), (101, 'MBR1', 'Brame découpée', 1, 6000.5, "
        "1500, 220, 15540.25)");
    Exec("INSERT INTO ARTSERIE VALUES (1, 'BF.LOT1.OF9', 100), (2, 'BF.LOT2.OF9', 101)");
    Exec("INSERT INTO ARTSERIE_P (ATSID, LIGNE, RANG, NIVEAU) VALUES (1, 'L2', 'R3', 'N1'), (2, '', '', '')");
    Exec(
        "INSERT INTO TBLligcomde (CDL_ID, CDL_CODE, CDL_SCM_ID, CDL_TYPAPPRO, CDL_ART_ID) VALUES (600, "
        "'OF9', 30, 0, 10), (601, 'OF9', 30, 0, 12), (602, 'OF9', 29, "
        "0, 12)");
    Exec("INSERT INTO TBLligmove (MVL_ID, MVL_CDL_ID) VALUES (700, 601)");
    Exec("INSERT INTO TBLstkmove (MVS_ID, MVS_MVL_ID, MVS_LOT_IDSER) VALUES (800, 700, 900)");
    Exec("INSERT INTO TBLlot (LOT_ID, LOT_NUM) VALUES (900, 'BF.LOT2')");
  }
};

TEST_F(WebChecks, OperatorsAreFoundOnlyWhenActiveAndWithoutLogin) {
  // A database made before keeps its nullable columns.
  MakeNullable("TBLcollaborat", "COL_DELETED");
  MakeNullable("TBLcollaborat", "COL_LOGNAME");
  Exec(
      "INSERT INTO TBLcollaborat (COL_ID, COL_CODE, COL_NOM, COL_PRENOM, COL_TIE_ID, COL_DELETED, "
      "COL_LOGNAME, COL_FINAUTO) VALUES "
      "(5, 'B500', 'Blanc', 'Eve', 0, NULL, '', ''),"   // NULL deleted flag
      "(6, 'B600', 'Noir', 'Jean', 0, '', NULL, '')");  // NULL login name
  TTransac T;
  T.Sequence = 4;
  EXPECT_TRUE(T.CtrlCollaborateur("B100"));
  EXPECT_EQ(T.Message, "");
  EXPECT_EQ(T.CodeOperateur, "B100");
  EXPECT_EQ(T.NomOperateur, "Paul Martin");
  EXPECT_EQ(T.IdOperateur, 1);
  EXPECT_EQ(T.FinAuto, "X");
  EXPECT_EQ(T.Sequence, 0);
  for (const char* Refused : {"B200", "B300", "B400", "B500", "B600", "B999", "B100' OR '1'='1"}) {
    TTransac R;
    R.Sequence = 2;
    EXPECT_FALSE(R.CtrlCollaborateur(Refused)) << Refused;
    EXPECT_EQ(R.Message, "Code non trouvé") << Refused;
    EXPECT_EQ(R.Sequence, 0);
    EXPECT_EQ(R.IdOperateur, 0);
  }
}

TEST_F(WebChecks, ArticlesAndJobs) {
  TTransac T;
  EXPECT_TRUE(T.CtrlArticle("  A1 "));
  EXPECT_EQ(T.CodeArticle, "A1");
  EXPECT_EQ(T.IdArticle, 10);
  EXPECT_EQ(T.DesiArticle, "Tôle 10");
  EXPECT_EQ(T.CodeSociete, "S01");
  T.Message = "précédent";
  EXPECT_FALSE(T.CtrlArticle("ZZ"));
  EXPECT_EQ(T.Message, "Code Article inconnu");
  EXPECT_EQ(T.CodeArticle, "A1");

  TTransac C;
  C.Sequence = 3;
  EXPECT_FALSE(C.CtrlCodeArticle("  A1 "));  // not trimmed
  EXPECT_EQ(C.Message, "Code non trouvé");
  EXPECT_EQ(C.Sequence, 0);
  EXPECT_TRUE(C.CtrlCodeArticle("A1"));
  EXPECT_EQ(C.Message, "");
  EXPECT_EQ(C.IdArticle, 10);
  EXPECT_EQ(C.DesiArticle, "Tôle 10");

  TTransac J;
  EXPECT_FALSE(J.CtrlAffaire("A1"));
  EXPECT_EQ(J.Message, "Code Affaire inconnu");
  EXPECT_TRUE(J.CtrlAffaire(" AFF1"));
  EXPECT_EQ(J.CodeAffaire, "AFF1");
  EXPECT_EQ(J.IdAffaire, 11);
  EXPECT_EQ(J.DesiAffaire, "Affaire Un");
  EXPECT_EQ(J.CodeSociete, "S02");
  EXPECT_EQ(J.Message, "Code Affaire inconnu");  // an accepting check leaves the message as it was
}

TEST_F(WebChecks, ProgrammesMovementCodesAndLocations) {
  TTransac T;
  EXPECT_TRUE(T.CtrlProgramme("1501"));
  EXPECT_EQ(T.NumProgramme, "1501");
  EXPECT_FALSE(T.CtrlProgramme("1502"));
  EXPECT_EQ(T.Message, "CPas d'OFs encours pour ce programme");
  // The programme is a number column: a text that is none is no OF's,
  // not that of the OFs without a programme (0).
  EXPECT_FALSE(T.CtrlProgramme("PRG1"));
  EXPECT_EQ(T.Message, "CPas d'OFs encours pour ce programme");

  struct {
    const char* Code;
    bool Accepted;
  } Codes[] = {{"NET", true}, {"REU", true}, {"OFF", false}, {"ATE_NET", false}, {"XYZ", false}};
  for (const auto& C : Codes) {
    TTransac M;
    M.Message = "x";
    EXPECT_EQ(M.CtrlCodeMvt(C.Code), C.Accepted) << C.Code;
    EXPECT_EQ(M.Message, C.Accepted ? "" : "Code inconnu") << C.Code;
    TTransac P;
    EXPECT_EQ(P.CtrlCodePause(C.Code), C.Accepted) << C.Code;
    EXPECT_EQ(P.Message, C.Accepted ? "" : "Code inconnu") << C.Code;
  }
  TTransac M;
  ASSERT_TRUE(M.CtrlCodeMvt("NET"));
  EXPECT_EQ(M.IdCodeMvt, 30);
  EXPECT_EQ(M.CodeDivers, "ATE_NET");
  EXPECT_EQ(M.DesiDivers, "Nettoyage");
  EXPECT_EQ(M.QteObligatoire, "X");
  TTransac P;
  ASSERT_TRUE(P.CtrlCodePause("REU"));
  EXPECT_EQ(P.IdCodeMvt, 31);
  EXPECT_EQ(P.CodeDivers, "ATE_REU");
  EXPECT_EQ(P.DesiPause, "Réunion");
  EXPECT_EQ(P.DesiDivers, "");

  TTransac L;
  EXPECT_TRUE(L.CtrlLocalisation("E01", "O"));
  EXPECT_EQ(L.CodeEmplOrigine, "E01");
  EXPECT_EQ(L.IdDepotOrigine, 44);
  EXPECT_TRUE(L.CtrlLocalisation("E01", "D"));
  EXPECT_EQ(L.CodeEmplDest, "E01");
  EXPECT_EQ(L.IdDepotDest, 44);
  TTransac N;
  EXPECT_TRUE(N.CtrlLocalisation("E01", "X"));
  EXPECT_EQ(N.CodeEmplOrigine + N.CodeEmplDest, "");
  EXPECT_EQ(N.IdDepotOrigine + N.IdDepotDest, 0);
  EXPECT_FALSE(N.CtrlLocalisation("E02", "O"));
  EXPECT_EQ(N.Message, "Code Depot inconnu");
}

TEST_F(WebChecks, WorkstationsAndTheOperatorAuthorisation) {
  struct {
    const char* Option;  // [OPTIONS] AUTORISATION OPERATEUR
    int Operator;
    bool Accepted;
  } Cases[] = {{"", 2, true},
               {"AUTORISATION OPERATEUR=NON\n", 2, true},
               {"AUTORISATION OPERATEUR=peut-être\n", 2, true},
               {"AUTORISATION OPERATEUR=OUI\n", 2, false},
               {"AUTORISATION OPERATEUR=oUi\n", 2, false},
               {"AUTORISATION OPERATEUR=OUI\n", 1, true}};
  for (const auto& C : Cases) {
    WriteIni(C.Option);
    TTransac T;
    T.IdOperateur = C.Operator;
    EXPECT_EQ(T.CtrlPoste("P07"), C.Accepted) << C.Option << C.Operator;
    EXPECT_EQ(T.Message, C.Accepted ? "" : "Opérateur non autorisé sur ce poste") << C.Option;
    // The workstation stays filled either way.
    EXPECT_EQ(T.IdPoste, 20);
    EXPECT_EQ(T.CodePoste, "P07");
    EXPECT_EQ(T.DesiPoste, "Presse 7");
  }
  TTransac T;
  EXPECT_FALSE(T.CtrlPoste("P99"));
  EXPECT_EQ(T.Message, "Poste inconnu");
  EXPECT_EQ(T.IdPoste, 0);
}

TEST_F(WebChecks, SerialsAndTheirLocation) {
  TTransac T;
  EXPECT_FALSE(T.CtrlNumSerie("BF.LOT1"));  // no prefix match
  EXPECT_EQ(T.Message, "Numéro de série non trouvé");
  EXPECT_TRUE(T.CtrlNumSerie("BF.LOT1.OF9"));
  EXPECT_EQ(T.Message, "");
  EXPECT_EQ(T.IdSerie, 1);
  EXPECT_EQ(T.IdArticle, 100);
  EXPECT_EQ(T.CodeArticle, "MA1");
  EXPECT_EQ(T.DesiArticle, "Tôle");
  EXPECT_EQ(T.Ligne, "");  // only the location display reads it

  struct {
    const char* Type;
    const char* Serie;
    const char* Message;
    const char* Ligne;
  } Cases[] = {{"VISU_LOCALISATION_QVR", "BF.LOT1.OF9", "", "L2"},
               {"VISU_LOCALISATION_QVR", "BF.LOT2.OF9", "Numéro de série pas localisé", ""},
               {"LOCALISATION_QVR", "BF.LOT2.OF9", "", ""}};
  for (const auto& C : Cases) {
    TTransac V;
    V.TypeTransac = C.Type;
    EXPECT_TRUE(V.CtrlNumSerie(C.Serie)) << C.Type << C.Serie;
    EXPECT_EQ(V.Message, C.Message) << C.Type << C.Serie;
    EXPECT_EQ(V.Ligne, C.Ligne);
  }
  TTransac V;
  V.TypeTransac = "VISU_LOCALISATION_QVR";
  ASSERT_TRUE(V.CtrlNumSerie("BF.LOT1.OF9"));
  EXPECT_EQ(V.Rang, "R3");
  EXPECT_EQ(V.Niveau, "N1");
}

TEST_F(WebChecks, SlabDimensionsOfAnOf) {
  TTransac T;
  EXPECT_TRUE(T.CtrlDimensionsBF("OF9"));
  EXPECT_EQ(T.Message, "");
  EXPECT_EQ(T.CartBF, "BR1");
  EXPECT_EQ(T.NumLotBF, "BF.LOT2");
  EXPECT_EQ(T.Longueur, 6000.5);
  EXPECT_EQ(T.Largeur, 1500);
  EXPECT_EQ(T.Hauteur, 220);
  EXPECT_EQ(T.Poids, 15540.25);
  TTransac N;
  EXPECT_FALSE(N.CtrlDimensionsBF("OF8"));
  EXPECT_EQ(N.Message, "Dimensions BF non trouvées");
}

TEST_F(WebChecks, QuantitiesLanesAndValues) {
  struct {
    const char* Option;  // [OPTIONS] QUANTITE OBLIGE
    const char* Flag;    // QteObligatoire
    const char* Keyed;
    bool Message;
  } Cases[] = {{"", "", "0", false},
               {"", "X", "0", true},
               {"", "X", "abc", true},
               {"", "X", "2.5", false},
               {"", "x", "0", false},
               {"QUANTITE OBLIGE=oui\n", "", "0", true},
               {"QUANTITE OBLIGE=NON\n", "X", "-1", true},
               {"QUANTITE OBLIGE=OUI\n", "", "1", false}};
  for (const auto& C : Cases) {
    WriteIni(C.Option);
    TTransac T;
    T.QteObligatoire = C.Flag;
    T.Message = "avant";
    EXPECT_TRUE(T.CtrlQuantite(C.Keyed));
    EXPECT_EQ(T.Message, C.Message ? "Saisie de la Quantité obligatoire" : "")
        << C.Option << C.Flag << C.Keyed;
  }
  TTransac T;
  for (const char* Lane : {"1", "2", "3", "12", "23", "123"}) {
    T.Message = "x";
    EXPECT_TRUE(T.CtrlPosition(Lane));
    EXPECT_EQ(T.Message, "");
  }
  for (const char* Bad : {"13", " 1", "", "4", "1234", "21"}) {
    EXPECT_FALSE(T.CtrlPosition(Bad)) << Bad;
    EXPECT_EQ(T.Message, "Valeur incorrecte");
  }
  EXPECT_TRUE(T.CtrlValeurPositive(0));
  EXPECT_EQ(T.Message, "");
  EXPECT_FALSE(T.CtrlValeurPositive(-1));
  EXPECT_EQ(T.Message, "Valeur incorrecte");
  EXPECT_FALSE(TTransac::EstNumerique(""));
  EXPECT_FALSE(TTransac::EstNumerique("1.5"));
  EXPECT_FALSE(TTransac::EstNumerique("-1"));
  EXPECT_TRUE(TTransac::EstNumerique("0042"));
  EXPECT_EQ(TTransac::PositionCoupure("ab cd ef", 7), 6);
  EXPECT_EQ(TTransac::PositionCoupure("ab cd ef", 5), 3);
  EXPECT_EQ(TTransac::PositionCoupure("abcdefgh", 5), 5);
  EXPECT_EQ(TTransac::PositionCoupure("ab cd ef", 8), 8);
  EXPECT_EQ(TTransac::PositionCoupure("ab cd ef", 20), 20);
  EXPECT_EQ(TTransac::PositionCoupure("é  cd ef", 3), 3);  // characters, not bytes
}

TEST_F(WebChecks, CompanyParametersFallBackToTheirDefaults) {
  // NULCLI's NULL value, as a database made before may hold.
  MakeNullable("TBLparcli", "PCL_VALACT");
  Exec(
      "INSERT INTO TBLparsoc (PSO_ID, PSO_CODE, PSO_SOC_ID, PSO_VALDEF) VALUES (1, 'ACTIF', 1, 'defaut'), "
      "(2, 'VIDE', 1, 'defaut2'), (3, 'NUL', 1, ''),"
      "(4, 'AUTRE', 2, 'societe2'), (5, 'SANSCLI', 1, 'seul'), (6, 'NULCLI', 1, 'def6')");
  Exec(
      "INSERT INTO TBLparcli (PCL_PSO_ID, PCL_VALACT) VALUES (1, 'actuelle'), (2, ''), (3, ''), (4, 'x'), "
      "(6, NULL)");
  struct {
    const char* Code;
    const char* Expected;
  } Cases[] = {{"ACTIF", "actuelle"}, {"VIDE", "defaut2"}, {"NUL", "repli"},    {"AUTRE", "repli"},
               {"SANSCLI", "seul"},   {"NULCLI", "def6"},  {"ABSENT", "repli"}, {"ACTIF' OR ''='", "repli"}};
  for (const auto& C : Cases) EXPECT_EQ(ParamSociete(C.Code, "repli"), C.Expected) << C.Code;
}

TEST_F(WebChecks, ColumnSettersWriteOneValueOfAKnownColumn) {
  Exec(
      "INSERT INTO TBLligcomde (CDL_ID, CDL_CODE, CDL_SCM_ID, CDL_TYPAPPRO, CDL_ART_ID) VALUES (610, 'OF10', "
      "29, 0, 10), (611, 'OF11', 29, 1024, 10), (612, 'OF12', "
      "30, 0, 10)");
  Exec("INSERT INTO TBLligcomde_p (CLZ_CDL_ID) VALUES (610), (611), (612)");
  TTransac T;
  std::string Status = "avant";
  for (int Of : {610, 611, 612, 999}) T.MajChampOF("CLZ_CAR01", Of, Status, 77, 2.5);
  EXPECT_EQ(Status, "");
  EXPECT_EQ(Value("SELECT CLZ_CAR01 FROM TBLligcomde_p WHERE CLZ_CDL_ID = 610"), "2.5");
  EXPECT_EQ(Value("SELECT CLZ_CAR01 FROM TBLligcomde_p WHERE CLZ_CDL_ID = 611"), "");  // supply line 1024
  EXPECT_EQ(Value("SELECT CLZ_CAR01 FROM TBLligcomde_p WHERE CLZ_CDL_ID = 612"), "");  // not a header line

  Status = "x";
  T.MajChampSerieNum("LONGUEURHL", 1, Status, 1234.5);
  T.MajChampSerieTexte("OPERATEUR", "Paul O'Brien", Status, 1);
  T.MajChampSerieTexte("DATEOXI", "17/12/2026", Status, 99);
  EXPECT_EQ(Status, "");
  EXPECT_EQ(Value("SELECT LONGUEURHL FROM ARTSERIE_P WHERE ATSID = 1"), "1234.5");
  EXPECT_EQ(Value("SELECT OPERATEUR FROM ARTSERIE_P WHERE ATSID = 1"), "Paul O'Brien");
  EXPECT_EQ(Value("SELECT OPERATEUR FROM ARTSERIE_P WHERE ATSID = 2"), "");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM ARTSERIE_P"), "2");

  EXPECT_THROW(T.MajChampSerieTexte("LIGNE = 'x', RANG", "y", Status, 1), std::invalid_argument);
  EXPECT_THROW(T.MajChampOF("LIGNE", 610, Status, 0, 1), std::invalid_argument);
  EXPECT_THROW(T.MajChampSerieNum("CLZ_CAR01", 1, Status, 1), std::invalid_argument);
  EXPECT_EQ(Value("SELECT LIGNE FROM ARTSERIE_P WHERE ATSID = 1"), "L2");
}
