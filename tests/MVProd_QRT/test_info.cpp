// The information lists on a fixture database: the operator's bookings by
// state and kind, the situation of an OF operation by operation, the OFs of
// a programme, the nomenclature and family of an OF, and a single value.
#include <gtest/gtest.h>

#include "EngineDb.h"
#include "MVProd_QRT/engine/uFunc.h"

using namespace qrt;

namespace {

using TLines = std::vector<std::string>;

class WebInfo : public webtest::EngineDbTest {
 protected:
  void SetUp() override {
    EngineDbTest::SetUp();
    if (IsSkipped()) return;
    Exec(
        "INSERT INTO TBLsyscodmov (SCM_ID, SCM_CODE, SCM_DESI) VALUES (161, 'ATE_PRE', 'Présence'), "
        "(125, 'ATE_OF', 'OF'), (40, 'ATE_NET', 'Nettoyage')");
    Exec("INSERT INTO TBLtiers (TIE_ID, TIE_CODE) VALUES (5, 'C001')");
    Exec("INSERT INTO TBLTETNOMENC (NOT_ID, NOT_DESI) VALUES (3, 'Nomenc A')");
    Exec("INSERT INTO TBLFAMCOMPTA (FIC_ID, FIC_CODE) VALUES (2, 'FAM2')");
    Exec(
        "INSERT INTO TBLarticle (ART_ID, ART_CODE, ART_DESI1, ART_TYPE, ART_FIC_ID) VALUES (10, 'A1', "
        "'Tôle', 0, "
        "2), (11, 'AFF1', 'Affaire', 8, 0), (12, 'A2', 'Sans famille', 0, 0)");
    Exec(
        "INSERT INTO TBLligcomde (CDL_ID, CDL_CODE, CDL_SCM_ID, CDL_ART_ID, CDL_ETATOF, CDL_CDL_IDPAR, "
        "CDL_TIE_ID, "
        "CDL_CODEORI, CDL_QTCOM, CDL_QTLIV, CDL_NOT_ID) VALUES "
        "(100, 'OF1', 29, 10, 2, 0, 5, 'CMD9', 12, 4, 3), (101, 'OF2', 29, 12, 2, 0, 0, 'O''Brien', 5, 0, "
        "0), "
        "(102, 'OF3', 29, 10, 2, 0, 5, 'CMD3', 5, 0, 3), (103, 'OF4', 29, 10, 16, 0, 5, 'CMD4', 5, 0, 3), "
        "(110, 'OF1', 32, 10, 0, 100, 0, '', 6, 0, 0), (111, 'OF1', 32, 10, 0, 100, 0, '', 4, 0, 0), "
        "(112, 'OF1', 30, 10, 0, 100, 0, '', 99, 0, 0)");
    Exec(
        "INSERT INTO TBLligcomde_p (CLZ_CDL_ID, CLZ_NUM02, CLZ_CAR04) VALUES (100, 1501, 'Acier'), "
        "(101, 1501, ''), (102, 1501, ''), (103, 1501, '')");
    Exec(
        "INSERT INTO TBLligof (OFL_ID, OFL_CDL_IDOF, OFL_OPER, OFL_DESI, OFL_QTREC, OFL_COEF) VALUES "
        "(1001, 100, 20, 'Pliage', 0, 0.5), (1000, 100, 10, 'Découpe', 3, 2)");
  }

  void Row(int Id, int Code, const char* Etat, int Of, int Ope, int Affaire, const char* Fin = "") {
    Exec(
        "INSERT INTO TBLresat (ZAT_ID, ZAT_SCM_ID, ZAT_CDL_IDOF, ZAT_OFL_ID, ZAT_ART_IDAFF, ZAT_COL_ID, "
        "ZAT_ETAT, "
        "ZAT_DATHDEB, ZAT_DATHFIN) VALUES (" +
        std::to_string(Id) + ", " + std::to_string(Code) + ", " + std::to_string(Of) + ", " +
        std::to_string(Ope) + ", " + std::to_string(Affaire) + ", 1, '" + Etat + "', '16/12/2026 0" +
        std::to_string(Id) + ":00:00', '" + Fin + "')");
  }
};

}  // namespace

TEST_F(WebInfo, TheOperatorsBookings) {
  TTransac T;
  T.IdOperateur = 1;
  EXPECT_EQ(T.PointagesEnCours("M"), "N");
  EXPECT_EQ(T.Message, "Pas de pointages en cours");
  Row(1, 161, "D", 0, 0, 0);
  EXPECT_EQ(T.PointagesEnCours("M"), "C");
  EXPECT_EQ(T.LignesInfo, TLines{"Présent depuis le 16/12/2026 01:00:00"});

  Row(2, 161, "F", 0, 0, 0, "16/12/2026 12:00:00");
  Row(3, 125, "D", 100, 1000, 11);
  Row(4, 125, "P", 100, 1000, 11);
  Row(5, 125, "P", 100, 1001, 0);
  Row(6, 125, "F", 100, 1001, 0, "16/12/2026 12:00:00");
  Row(7, 40, "D", 0, 0, 0);
  Row(8, 40, "F", 0, 0, 0, "16/12/2026 12:00:00");
  Row(9, 125, "T", 100, 1000, 0, "16/12/2026 12:00:00");
  EXPECT_EQ(T.PointagesEnCours("M"), "C");
  EXPECT_EQ(T.LignesInfo, (TLines{" Divers ATE_NET : Nettoyage du 16/12/2026 08:00:00 au 16/12/2026 12:00:00",
                                  " Divers ATE_NET : Nettoyage depuis le 16/12/2026 07:00:00",
                                  "  OF1.20 du 16/12/2026 06:00:00 au 16/12/2026 12:00:00",
                                  "  OF1.20 en pause depuis le 16/12/2026 05:00:00",
                                  "  OF1.10 affaire AFF1 en pause depuis le 16/12/2026 04:00:00",
                                  "  OF1.10 affaire AFF1 depuis le 16/12/2026 03:00:00",
                                  "Présent du 16/12/2026 02:00:00 au 16/12/2026 12:00:00",
                                  "Présent depuis le 16/12/2026 01:00:00"}));
  EXPECT_EQ(T.IdsInfo, (TLines{"8", "7", "6", "5", "4", "3", "2", "1"}));

  T.IdPointage = 9;  // one row, whatever its state
  EXPECT_EQ(T.PointagesEnCours("L"), "C");
  EXPECT_EQ(T.LignesInfo, TLines{"  OF1.10 du 16/12/2026 09:00:00 au 16/12/2026 12:00:00"});
}

TEST_F(WebInfo, TheSituationOfAnOf) {
  Exec("INSERT INTO TBLresat (ZAT_CDL_IDOF, ZAT_OFL_ID, ZAT_QPRO) VALUES (100, 1000, 5), (100, 1000, 2)");
  TTransac T;
  EXPECT_EQ(T.SituationOF(100), "C");
  EXPECT_EQ(T.LignesSituation,
            (TLines{"OF1  Nomenc A CMD9  C001  Acier", "  Qté OF 12 Lancée 10 Réceptionnée 4 reste 6 ", " ",
                    "   Op 10  Découpe", "      Qté Lancée 20 produite 10 reste 10", " ", "   Op 20  Pliage",
                    "      Qté Lancée 10 produite 0 reste 10", " "}));
  EXPECT_EQ(T.IdsInfo, TLines{"100"});

  TTransac N;
  EXPECT_EQ(N.SituationOF(999), "N");
  EXPECT_EQ(N.Message, "Pas d'OF");
  N.Message.clear();
  EXPECT_EQ(N.SituationOF(101), "N");  // no operation
  EXPECT_EQ(N.Message, "Pas d'OF");
  EXPECT_TRUE(N.LignesSituation.empty());
}

TEST_F(WebInfo, TheOfsOfAProgramme) {
  TTransac T;
  EXPECT_EQ(T.ListeProgramme("1501"), "OF");
  EXPECT_EQ(T.LignesProgramme, (TLines{"Programme  1501", " ", "OF1  Nomenc A CMD9  C001", "OF2   O'Brien  ",
                                       "OF3  Nomenc A CMD3  C001"}));
  EXPECT_EQ(T.IdsInfo, (TLines{"100", "100", "101", "102"}));
  for (const char* None : {"1509", "1501' OR '1'='1", "PRG1"}) {
    TTransac N;
    EXPECT_EQ(N.ListeProgramme(None), "N") << None;
    EXPECT_EQ(N.Message, "Pas d'OF trouvé");
  }
}

TEST_F(WebInfo, NomenclatureFamilyMiscellaneousCodeAndASingleValue) {
  TTransac T;
  EXPECT_TRUE(T.ChargeNomenclatureOF("OF1"));
  EXPECT_EQ(T.DesiNomenclature, "Nomenc A");
  EXPECT_TRUE(T.ChargeFamilleOF("OF1"));
  EXPECT_EQ(T.FamilleOF, "FAM2");
  TTransac N;
  EXPECT_FALSE(N.ChargeNomenclatureOF("OF2"));
  EXPECT_EQ(N.Message, "Pas de nomenclature pour cet OF");
  EXPECT_FALSE(N.ChargeFamilleOF("OF2"));
  EXPECT_EQ(N.Message, "Pas de Fammille pour cet OF");

  T.CodeDivers = "ATE_NET";
  T.DesiDivers = "Nettoyage";
  EXPECT_EQ(T.InfoDivers(), "D");
  EXPECT_EQ(T.LignesInfo, TLines{" Divers ATE_NET : Nettoyage "});

  // Arguments are bound, never pasted into the query.
  EXPECT_EQ(ValeurSQL("SELECT CDL_CODE FROM TBLligcomde WHERE CDL_CODEORI = ?", {"O'Brien"}), "OF2");
  EXPECT_EQ(ValeurSQL("SELECT CDL_CODE FROM TBLligcomde WHERE CDL_CODEORI = ?", {"x' OR '1'='1"}), "");
  EXPECT_EQ(ValeurSQL("SELECT CDL_QTCOM FROM TBLligcomde WHERE CDL_ID = ?", {100}), "12");
}
