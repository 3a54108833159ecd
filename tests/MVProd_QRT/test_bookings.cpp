// The time bookings and their validation on a fixture database: starts and
// ends, the automatic end, pauses and arrivals, a job start over several
// OFs, the searches of open rows, the sequence token from several threads,
// and a validation that fails half-way leaving nothing.
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "EngineDb.h"
#include "MVProd_QRT/engine/UTools.h"
#include "MVProd_QRT/engine/uFunc.h"

using namespace qrt;

TEST(WebBookingTexts, ElapsedHoursAndDateTimes) {
  struct {
    double Hours;
    const char* Text;
  } Cases[] = {{0.75, "0 : 45"}, {2.05, "2 : 03"},  {1.5, "1 : 30"}, {3, "3 : 00"},
               {0.5, "0 : 30"},  {0.999, "0 : 59"}, {0, "0 : 00"},   {26.25, "26 : 15"}};
  for (const auto& C : Cases) EXPECT_EQ(HeuresEnTexte(C.Hours), C.Text) << C.Hours;

  for (const char* T : {"16/12/2026 08:05:09", "29/02/2024 23:59:59", "01/01/1900 00:00:00"})
    EXPECT_EQ(DateHeureEnTexte(TexteEnDateHeure(T)), T);
  EXPECT_NEAR((TexteEnDateHeure("18/12/2026 06:30:00") - TexteEnDateHeure("17/12/2026 22:00:00")) * 24, 8.5,
              1e-6);
  EXPECT_EQ(TexteEnDateHeure("16/12/2026"), TexteEnDateHeure("16/12/2026 00:00:00"));
  for (const char* Bad : {"", "17/13/2026 08:00:00", "16/12/2026 8h", "demain"})
    EXPECT_EQ(TexteEnDateHeure(Bad), 0) << Bad;
}

namespace {

class WebBookings : public webtest::EngineDbTest {
 protected:
  void SetUp() override {
    EngineDbTest::SetUp();
    if (IsSkipped()) return;
    Exec(
        "INSERT INTO TBLcollaborat (COL_ID, COL_CODE, COL_NOM, COL_PRENOM, COL_TIE_ID, COL_DELETED, "
        "COL_LOGNAME, COL_FINAUTO) VALUES (1, 'B100', 'Martin', 'Paul', 0, '', '', 'X')");
    Exec(
        "INSERT INTO TBLposte (PST_ID, PST_CODE, PST_DESI) VALUES (20, 'P07', 'Presse 7'), (21, 'P08', "
        "'Cisaille')");
    Exec("INSERT INTO TBLunite (UNI_ID, UNI_CODE, UNI_ARRO) VALUES (1, 'PCE', 0)");
    Exec(
        "INSERT INTO TBLarticle (ART_ID, ART_CODE, ART_DESI1, ART_TYPE) VALUES (10, 'A1', 'Tôle', 0), "
        "(11, 'AFF1', 'Affaire Un', 8), (12, 'AFF2', 'Sans OF', 8), (13, 'AFF3', 'OF sans gamme', 8)");
    Exec(
        "INSERT INTO TBLligcomde (CDL_ID, CDL_CODE, CDL_SCM_ID, CDL_ART_ID, CDL_ART_IDAFF, CDL_ETAT, "
        "CDL_CDL_IDPAR) VALUES (100, 'OF1', 29, 10, 0, 0, 0), (101, 'OF2', 29, 10, 0, 0, 0), "
        "(102, 'OF3', 29, 10, 0, 0, 0), (103, 'OF4', 29, 10, 0, 0, 0), "
        "(110, 'OF1', 32, 10, 11, 1, 100), (111, 'OF2', 32, 10, 11, 2, 101), (112, 'OF3', 32, 10, 11, 4, "
        "102), "
        "(113, 'OF1', 32, 10, 11, 3, 100), (114, 'OF4', 32, 10, 13, 1, 103), (115, 'OF3', 32, 10, 13, 1, "
        "102)");
    Exec(
        "INSERT INTO TBLligof (OFL_ID, OFL_CDL_IDOF, OFL_OPER, OFL_DESI, OFL_PST_ID, OFL_UNI_IDTR, "
        "OFL_QTCOM, "
        "OFL_QTREC) VALUES (1000, 100, 10, 'Découpe', 20, 1, 50, 5), (1001, 100, 20, 'Pliage', 21, 1, 50, "
        "0), "
        "(1011, 101, 20, 'Pliage', 21, 1, 30, 0), (1010, 101, 10, 'Découpe', 20, 1, 30, 10), "
        "(1020, 102, 10, 'Découpe', 20, 1, 12, 0)");
  }

  // A booking row of operator 1.
  void Row(int Id, const char* Etat, int Of, int Ope, int Sequence, const char* Debut, int Code = 125) {
    Exec(
        "INSERT INTO TBLresat (ZAT_ID, ZAT_SCM_ID, ZAT_CDL_IDOF, ZAT_OFL_ID, ZAT_COL_ID, ZAT_PST_ID, "
        "ZAT_DATHDEB, ZAT_ETAT, ZAT_SEQU) VALUES (" +
        std::to_string(Id) + ", " + std::to_string(Code) + ", " + std::to_string(Of) + ", " +
        std::to_string(Ope) + ", 1, 20, '" + Debut + "', '" + Etat + "', " + std::to_string(Sequence) + ")");
  }
  // "state/start/end/elapsed/produced/rejected" of one row.
  std::string Of(int Id) {
    return Value(
        "SELECT CONCAT_WS('/', ZAT_ETAT, ZAT_DATHDEB, COALESCE(ZAT_DATHFIN, ''), ZAT_TPPASS, ZAT_QPRO, "
        "ZAT_QREB) FROM TBLresat WHERE ZAT_ID = " +
        std::to_string(Id));
  }
  std::string Count(const std::string& Where) {
    return Value("SELECT COUNT(*) FROM TBLresat WHERE " + Where);
  }

  static TTransac& Operator(TTransac& T, const char* Type, int Code = 125) {
    T.TypeTransac = Type;
    T.IdCodeMvt = Code;
    T.IdOperateur = 1;
    T.FinAuto = "X";
    return T;
  }
};

}  // namespace

TEST_F(WebBookings, AStartEndsTheRunningBookingOfAnOperatorWhoEndsAutomatically) {
  Row(1, "D", 100, 1000, 0, "16/12/2026 08:00:00");
  TTransac T;
  Operator(T, "DEB_OF");
  T.EtatEnCours = T.CtrlSequenceEnCours();
  ASSERT_EQ(T.EtatEnCours, "OK");
  EXPECT_EQ(T.IdPointage, 1);
  EXPECT_EQ(T.DateDebut, "16/12/2026 08:00:00");
  EXPECT_EQ(T.EnCoursNumOF, "OF1");
  EXPECT_EQ(T.EnCoursNumOperation, "10");
  EXPECT_EQ(T.EnCoursCodePoste, "P07");
  EXPECT_EQ(T.CodeUnite, "PCE");
  EXPECT_EQ(T.NumOF, "");  // only an end takes the running booking over
  T.QtePro = 7;
  T.QteReb = 3;
  T.IdOF = 101;
  T.IdOperation = 1010;
  T.IdPoste = 20;
  T.IdArticle = 10;
  T.Valide();
  EXPECT_EQ(T.QteReb, 0);
  std::string Closed = Of(1);
  EXPECT_EQ(Closed.substr(0, 22), "F/16/12/2026 08:00:00/");
  EXPECT_EQ(Closed.substr(Closed.size() - 4), "/7/0");
  EXPECT_EQ(Count("ZAT_ETAT = 'D'"), "1");
  EXPECT_EQ(Value("SELECT CONCAT_WS('/', ZAT_CDL_IDOF, ZAT_OFL_ID, ZAT_SEQU, ZAT_ART_ID, ZAT_DATHDEB) FROM "
                  "TBLresat WHERE ZAT_ETAT = 'D'"),
            "101/1010/0/10/" + T.DateFin);
  EXPECT_GT(TexteEnDateHeure(T.DateFin), TexteEnDateHeure("16/12/2026 08:00:00"));
}

TEST_F(WebBookings, ARunningSequencePreventsTheAutomaticEnd) {
  Row(1, "D", 100, 1000, 5, "16/12/2026 08:00:00");
  Row(2, "D", 0, 0, 0, "16/12/2026 07:00:00", 161);  // presence does not count
  TTransac T;
  Operator(T, "FIN_OF");
  EXPECT_EQ(T.CtrlSequenceEnCours(), "NONOK");
  EXPECT_EQ(T.Message,
            "Vous avez une séquence OF en cours  débutée , veuillez la terminer, gestion fin automatique "
            "impossible");
  EXPECT_EQ(T.Sequence, 5);
  // An end takes the running booking as its own.
  EXPECT_EQ(T.NumOF, "OF1");
  EXPECT_EQ(T.IdOperation, 1000);
  EXPECT_EQ(T.CodeArticle, "");

  TTransac N;
  Operator(N, "DEB_OF");
  N.IdOperateur = 2;
  N.Message = "avant";
  EXPECT_EQ(N.CtrlSequenceEnCours(), "NONOK");
  EXPECT_EQ(N.Message, "avant");
}

TEST_F(WebBookings, APauseSuspendsTheRunningRowsAndAnArrivalResumesThem) {
  Row(1, "D", 100, 1000, 0, "16/12/2026 08:00:00");
  Row(2, "D", 101, 1010, 5, "16/12/2026 08:30:00");
  Row(3, "F", 102, 1020, 0, "16/12/2026 06:00:00");
  TTransac P;
  Operator(P, "PAUSE", 161);
  P.DateDebut = "16/12/2026 07:00:00";
  P.Valide();
  EXPECT_EQ(P.TempsPasse, 0);
  EXPECT_EQ(Of(1), "F/16/12/2026 08:00:00/" + P.DateFin + "/0/0/0");
  EXPECT_EQ(Of(2), "T/16/12/2026 08:30:00/" + P.DateFin + "/0/0/0");
  EXPECT_EQ(Count("ZAT_ETAT = 'P' AND ZAT_DATHDEB = '" + P.DateFin + "'"), "2");
  EXPECT_EQ(
      Value("SELECT GROUP_CONCAT(CONCAT_WS(':', ZAT_CDL_IDOF, ZAT_OFL_ID, ZAT_SEQU, ZAT_PST_ID) ORDER BY "
            "ZAT_ID) FROM TBLresat WHERE ZAT_ETAT = 'P'"),
      "100:1000:0:20,101:1010:5:20");
  EXPECT_EQ(Count("1 = 1"), "5");

  TTransac A;
  Operator(A, "ARRIVE", 161);
  A.IdPoste = 20;
  A.Valide();
  EXPECT_EQ(Count("ZAT_ETAT = 'P'"), "0");
  EXPECT_EQ(Count("ZAT_ETAT = 'D' AND ZAT_DATHDEB = '" + A.DateDebut + "' AND ZAT_TPPASS = 0"), "3");
  EXPECT_EQ(Count("ZAT_ETAT = 'D' AND ZAT_SCM_ID = 161"), "1");
}

TEST_F(WebBookings, AnOfEndWritesQuantitiesOutsideASequenceOnly) {
  Row(1, "D", 100, 1000, 0, "16/12/2026 08:00:00");
  Row(2, "D", 101, 1010, 7, "16/12/2026 08:00:00");
  Row(3, "D", 102, 1020, 7, "16/12/2026 08:00:00");
  TTransac S;
  Operator(S, "FIN_OF");
  ASSERT_EQ(S.RechercheDebut("MO"), "N");
  EXPECT_EQ(S.Message, "Pas de début trouvé");
  S.IdOF = 101;
  // One row on the OF, but it belongs to a sequence: the sequence is listed.
  EXPECT_EQ(S.RechercheDebut("MO"), "O");
  EXPECT_EQ(S.Sequence, 7);
  EXPECT_EQ(S.LignesInfo, (std::vector<std::string>{
                              " OF2.10 commencé le 16/12/2026 08:00:00 quantité produite 0 dont 0 rebuts",
                              " OF3.10 commencé le 16/12/2026 08:00:00 quantité produite 0 dont 0 rebuts"}));
  EXPECT_EQ(S.IdsInfo, (std::vector<std::string>{"2", "3"}));
  S.QtePro = 9;
  S.Valide();
  EXPECT_EQ(Count("ZAT_SEQU = 7 AND ZAT_ETAT = 'F' AND ZAT_QPRO = 0 AND ZAT_DATHFIN = '" + S.DateFin + "'"),
            "2");

  TTransac T;
  Operator(T, "FIN_OF");
  T.IdOF = 100;
  ASSERT_EQ(T.RechercheDebut("MO"), "L");
  EXPECT_EQ(T.IdPointage, 1);
  EXPECT_EQ(T.CodePoste, "P07");
  EXPECT_EQ(T.DateDebut, "16/12/2026 08:00:00");
  T.QtePro = 12;
  T.QteReb = 1;
  T.PoidsUnitaire = 2.5;
  T.Poids = 30;
  T.Valide();
  EXPECT_EQ(
      Value("SELECT CONCAT_WS('/', ZAT_ETAT, ZAT_QPRO, ZAT_QREB, ZAT_POIDSUNI, ZAT_POIDSTOT) FROM TBLresat "
            "WHERE ZAT_ID = 1"),
      "F/12/1/2.5/30");
  EXPECT_GT(T.TempsPasse, 0);
  EXPECT_EQ(T.TempsPasseTexte, HeuresEnTexte(T.TempsPasseFin));
}

TEST_F(WebBookings, SearchesOfOpenRows) {
  TTransac T;
  Operator(T, "ARRIVE", 161);
  EXPECT_EQ(T.RechercheDebut("M"), "N");
  EXPECT_EQ(T.Message, "Vous n'avez pas pointé votre présence");
  EXPECT_EQ(T.RechercheDebut("PSE"), "N");
  EXPECT_EQ(T.Message, "Vous n'avez pas de pause en cours");
  T.Message.clear();
  EXPECT_EQ(T.RechercheDebut("P"), "N");
  EXPECT_EQ(T.Message, "");  // no message outside an end or a receipt

  Row(1, "D", 0, 0, 0, "16/12/2026 07:00:00", 161);
  Row(2, "P", 100, 1000, 0, "16/12/2026 08:00:00");
  Row(3, "D", 100, 1001, 0, "16/12/2026 09:00:00");
  Row(4, "D", 0, 0, 0, "16/12/2026 10:00:00", 40);
  Exec(
      "INSERT INTO TBLresat (ZAT_COL_ID, ZAT_ETAT, ZAT_SCM_ID, ZAT_CDL_IDOF, ZAT_OFL_ID) VALUES (2, 'D', "
      "125, "
      "100, 1001)");
  struct {
    const char* Mode;
    const char* Result;
    int Pointage;  // the row loaded for "L"
  } Cases[] = {{"M", "L", 1},   {"PSE", "L", 2}, {"P", "O", 0},   {"MO", "L", 3},
               {"MOP", "L", 3}, {"DIV", "L", 4}, {"OPE", "O", 0}, {"L", "L", 2}};
  for (const auto& C : Cases) {
    TTransac R;
    Operator(R, "ARRIVE", 40);
    R.IdOF = 100;
    R.IdOperation = 1001;
    R.IdPointage = 2;
    EXPECT_EQ(R.RechercheDebut(C.Mode), C.Result) << C.Mode;
    if (C.Pointage) EXPECT_EQ(R.IdPointage, C.Pointage) << C.Mode;
  }
  TTransac L;
  Operator(L, "ARRIVE");
  ASSERT_EQ(L.RechercheDebut("P"), "O");
  EXPECT_EQ(L.LignesInfo, (std::vector<std::string>{
                              " . depuis 16/12/2026 07:00:00", " OF1.10 depuis 16/12/2026 08:00:00",
                              " OF1.20 depuis 16/12/2026 09:00:00", " . depuis 16/12/2026 10:00:00"}));
  EXPECT_EQ(L.DateDebut, "16/12/2026 07:00:00");
  EXPECT_THROW(L.RechercheDebut("X"), std::invalid_argument);
}

TEST_F(WebBookings, AJobStartBooksTheFirstOperationOfEachLaunchedOf) {
  TTransac T;
  Operator(T, "DEB_AFF");
  T.IdAffaire = 11;
  T.IdArticle = 10;
  T.Valide();
  EXPECT_EQ(T.Message, "");
  EXPECT_EQ(Value("SELECT GROUP_CONCAT(CONCAT_WS(':', ZAT_CDL_IDOF, ZAT_OFL_ID, ZAT_PST_ID, ZAT_ART_IDAFF, "
                  "ZAT_ETAT) ORDER BY ZAT_ID) FROM TBLresat"),
            "100:1000:20:11:D,101:1010:20:11:D,102:1020:20:11:D");
  EXPECT_EQ(Count("ZAT_DATHDEB = '" + T.DateDebut + "'"), "3");
  EXPECT_EQ(T.QtePro, 12);

  TTransac N;
  Operator(N, "DEB_AFF");
  N.IdAffaire = 12;
  N.Valide();
  EXPECT_EQ(N.Message, "Pas d'OF lié à cette affaire");

  // An OF without operations gets no row; the next OF still does.
  TTransac S;
  Operator(S, "DEB_AFF");
  S.IdAffaire = 13;
  S.Valide();
  EXPECT_EQ(S.Message, "Opération inconnue");
  EXPECT_EQ(Count("ZAT_ART_IDAFF = 13"), "1");
  EXPECT_EQ(Count("ZAT_ART_IDAFF = 13 AND ZAT_CDL_IDOF = 102"), "1");
}

TEST_F(WebBookings, OtherKindsOfValidation) {
  Row(1, "D", 100, 1000, 0, "16/12/2026 08:00:00");
  Exec("UPDATE TBLligcomde SET CDL_NUMPAL = 4 WHERE CDL_CODE = 'OF1'");
  TTransac Q;
  Operator(Q, "MAJ_QTE");
  Q.IdPointage = 1;
  Q.QtePro = 4;
  Q.QteReb = 1;
  Q.Valide();
  EXPECT_EQ(Of(1), "D/16/12/2026 08:00:00//0/4/1");

  TTransac C;
  Operator(C, "COPROD", 29);
  C.IdOF = 100;
  C.IdOperation = 1000;
  C.IdArticle = 12;
  C.QtePro = 2.5;
  C.Valide();
  EXPECT_EQ(Value("SELECT CONCAT_WS('/', ZAT_ETAT, ZAT_DATHDEB, ZAT_ART_ID, ZAT_QPRO) FROM TBLresat WHERE "
                  "ZAT_SCM_ID = 29"),
            "F/" + C.DateDebut + "/12/2.5");

  TTransac D;
  Operator(D, "DUREE");
  D.IdOF = 100;
  D.IdOperation = 1001;
  D.DateFin = "16/12/2026 12:00:00";
  D.TempsPasse = 1.75;
  D.QtePro = 3;
  D.Valide();
  EXPECT_EQ(
      Value("SELECT CONCAT_WS('/', ZAT_ETAT, ZAT_DATHDEB, ZAT_DATHFIN, ZAT_TPPASS, ZAT_QPRO) "
            "FROM TBLresat WHERE ZAT_OFL_ID = 1001"),
      "F//16/12/2026 12:00:00/1.75/3");

  TTransac P;
  Operator(P, "FIN_PALETTE");
  P.NumOF = "OF1";
  P.NumPalette = 4;
  P.Valide();
  EXPECT_EQ(Value("SELECT GROUP_CONCAT(CDL_NUMPAL ORDER BY CDL_ID) FROM TBLligcomde WHERE CDL_CODE = 'OF1'"),
            "5,5,5");
  EXPECT_EQ(Value("SELECT CDL_NUMPAL FROM TBLligcomde WHERE CDL_ID = 101"), "0");

  // Information kinds write nothing.
  std::string Rows = Count("1 = 1");
  for (const char* Kind : {"ENCOURS", "SITUCDE", "PROGRAMME", "VERIF_FOUR"}) {
    TTransac I;
    Operator(I, Kind);
    I.Valide();
  }
  EXPECT_EQ(Count("1 = 1"), Rows);
}

TEST_F(WebBookings, AValidationThatFailsHalfWayWritesNothing) {
  Row(1, "D", 100, 1000, 0, "16/12/2026 08:00:00");
  Row(2, "D", 101, 1010, 5, "16/12/2026 08:30:00");
  // The closing of the sequence row fails after the suspended copies were
  // written.
  AlterSchema("ALTER TABLE TBLresat ADD CONSTRAINT pas_de_t CHECK (ZAT_ETAT <> 'T')");
  TTransac P;
  Operator(P, "PAUSE", 161);
  EXPECT_THROW(P.Valide(), EDatabaseError);
  EXPECT_EQ(Count("1 = 1"), "2");
  EXPECT_EQ(Of(1), "D/16/12/2026 08:00:00//0/0/0");
  EXPECT_EQ(Of(2), "D/16/12/2026 08:30:00//0/0/0");

  // The third OF of a job start fails after two rows.
  AlterSchema("ALTER TABLE TBLresat ADD CONSTRAINT pas_102 CHECK (ZAT_CDL_IDOF <> 102)");
  TTransac J;
  Operator(J, "DEB_AFF");
  J.IdAffaire = 11;
  EXPECT_THROW(J.Valide(), EDatabaseError);
  EXPECT_EQ(Count("1 = 1"), "2");

  // The connection of the failed validation is gone: the next one works.
  AlterSchema("ALTER TABLE TBLresat DROP CONSTRAINT pas_102");
  J.Valide();
  EXPECT_EQ(Count("ZAT_ART_IDAFF = 11"), "3");
}

TEST_F(WebBookings, SequenceTokensAreDistinctAcrossSessions) {
  // Four sessions start on an empty table: they race to create the row.
  std::vector<std::vector<long long>> Values(4);
  std::vector<std::thread> Threads;
  for (int I = 0; I < 4; ++I)
    Threads.emplace_back([&, I] {
      TIWSession S("jeton" + std::to_string(I));
      S.SetData(std::make_unique<TIWUserSession>(IniPath));
      TIWSessionScope Scope(&S);
      for (int N = 0; N < 50; ++N) Values[I].push_back(JetonSuivant("ZAT"));
    });
  for (auto& T : Threads) T.join();
  std::set<long long> All;
  for (const auto& V : Values) All.insert(V.begin(), V.end());
  EXPECT_EQ(All.size(), 200u);
  EXPECT_EQ(*All.begin(), 1);
  EXPECT_EQ(*All.rbegin(), 200);
  EXPECT_EQ(Value("SELECT CONCAT_WS('/', JET_SOCID, JET_SOC_LINK, JET_DESI, JET_JETON) FROM TBLjeton"),
            "1/1/Séquences d'OF/200");
  EXPECT_EQ(JetonSuivant("ZAT"), 201);
  EXPECT_EQ(JetonSuivant("RC"), 1);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM TBLjeton"), "2");
}

TEST_F(WebBookings, MiscellaneousTimesAndPauseCodes) {
  Row(1, "D", 100, 1000, 0, "16/12/2026 08:00:00");
  TTransac D;
  Operator(D, "DEB_DIV", 40);
  D.IdOF = 100;  // a miscellaneous row has no OF
  D.IdPoste = 21;
  D.IdArticle = 10;
  D.Valide();
  EXPECT_EQ(
      Value("SELECT CONCAT_WS('/', ZAT_CDL_IDOF, ZAT_OFL_ID, ZAT_PST_ID, ZAT_ART_ID, ZAT_SEQU, ZAT_DATHDEB) "
            "FROM TBLresat WHERE ZAT_SCM_ID = 40"),
      "0/0/21/10/0/" + D.DateDebut);

  TTransac F;
  Operator(F, "FIN_DIV", 40);
  ASSERT_EQ(F.RechercheDebut("DIV"), "L");
  F.QtePro = 2;
  F.Valide();
  EXPECT_EQ(Value("SELECT CONCAT_WS('/', ZAT_ETAT, ZAT_QPRO) FROM TBLresat WHERE ZAT_SCM_ID = 40"), "F/2");
  EXPECT_EQ(Of(1).substr(0, 1), "D");

  // A pause code suspends the running rows; its end resumes them without a
  // presence row.
  TTransac P;
  Operator(P, "DEB_PSE", 31);
  P.Valide();
  EXPECT_EQ(Count("ZAT_ETAT = 'P'"), "1");
  EXPECT_EQ(Of(1).substr(0, 1), "F");
  TTransac E;
  Operator(E, "FIN_PSE");
  EXPECT_EQ(E.RechercheDebut("PSE"), "L");
  E.Valide();
  EXPECT_EQ(Count("ZAT_ETAT = 'D'"), "1");
  EXPECT_EQ(Count("ZAT_SCM_ID = 161"), "0");

  // A departure needs the operator's presence; it then closes every running row.
  TTransac Q;
  Operator(Q, "DEPART", 161);
  EXPECT_THROW(Q.Valide(), EQrtRefus);
  EXPECT_EQ(Count("ZAT_ETAT = 'D'"), "1");
  Row(9, "D", 0, 0, 0, "16/12/2026 07:30:00", 161);
  Q.Valide();
  EXPECT_EQ(Count("ZAT_ETAT = 'D'"), "0");
  EXPECT_EQ(Count("ZAT_ETAT = 'P'"), "0");
}

TEST_F(WebBookings, PlateMillBookingsLastOneHour) {
  WriteIni("QVR40=OUI\n");
  Exec("INSERT INTO TBLligcomde_p (CLZ_CDL_ID) VALUES (100)");
  Exec(
      "INSERT INTO TBLcollaborat (COL_ID, COL_CODE, COL_NOM, COL_PRENOM, COL_TIE_ID, COL_DELETED, "
      "COL_LOGNAME, COL_FINAUTO) VALUES (2, 'B200', 'Durand', 'Anne', 0, '', '', '')");
  TTransac S;
  Operator(S, "DEB_OF");
  S.IdOperateur = 2;
  S.IdOF = 100;
  S.IdOperation = 1000;
  S.NumOperation = "10";
  S.Longueur = 6000.5;
  S.Largeur = 1500;
  S.Hauteur = 220;
  S.Poids = 15540.25;
  S.Incident = 1.5;
  S.Valide();
  // The dimensions go onto the next operation of the OF.
  EXPECT_EQ(Value("SELECT CONCAT_WS('/', OFL_COM1, OFL_COM2) FROM TBLligof WHERE OFL_ID = 1001"),
            "6000.5x1500x220/15540.25");
  EXPECT_EQ(Value("SELECT OFL_COM1 FROM TBLligof WHERE OFL_ID = 1000"), "");
  EXPECT_EQ(Value("SELECT ZAT_MEMO FROM TBLresat"), "1.5");
  EXPECT_EQ(Value("SELECT CLZ_CAR01 FROM TBLligcomde_p WHERE CLZ_CDL_ID = 100"), "1.5");

  // Every operator's running booking counts on a furnace line.
  TTransac C;
  Operator(C, "FIN_OF");
  EXPECT_EQ(C.CtrlSequenceEnCours(), "OK");
  EXPECT_EQ(C.IdOF, 100);
  C.IdOperation = 1000;
  ASSERT_EQ(C.RechercheDebut("OPE"), "L");
  C.QtePro = 1;
  C.Valide();
  EXPECT_EQ(C.TempsPasse, 1);
  EXPECT_EQ(C.TempsPasseTexte, "1:00");
  EXPECT_NEAR((TexteEnDateHeure(C.DateFin) - TexteEnDateHeure(S.DateDebut)) * 24, 1, 0.01);
  EXPECT_EQ(Value("SELECT CONCAT_WS('/', ZAT_ETAT, ZAT_TPPASS, ZAT_QPRO, ZAT_DATHFIN) FROM TBLresat"),
            "F/1/1/" + C.DateFin);
}
