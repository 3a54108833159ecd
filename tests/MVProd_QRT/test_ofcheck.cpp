// The OF and operation checks on a fixture database: the closed and not
// launched rules with their settings, the quantities proposed to the
// operator, the previous operation's availability and its check.
#include <gtest/gtest.h>

#include "EngineDb.h"
#include "MVProd_QRT/engine/uFunc.h"

using namespace qrt;

namespace {

class WebOfCheck : public webtest::EngineDbTest {
 protected:
  void SetUp() override {
    EngineDbTest::SetUp();
    if (IsSkipped()) return;
    Exec("INSERT INTO TBLposte (PST_ID, PST_CODE, PST_DESI) VALUES (20, 'P07', 'Presse 7')");
    Exec("INSERT INTO TBLunite (UNI_ID, UNI_CODE, UNI_ARRO) VALUES (1, 'PCE', 0)");
    Exec("INSERT INTO TBLtiers (TIE_ID, TIE_CODE) VALUES (5, 'C001')");
    Exec("INSERT INTO ARTICLES (ARTID, ARTCODE, ARTPOIDS) VALUES (100, 'MA1', 2.5)");
    Exec(
        "INSERT INTO TBLarticle (ART_ID, ART_CODE, ART_DESI1, ART_TYPE, ART_MARTID) VALUES (10, 'A1', "
        "'Tôle', 0, "
        "100), (11, 'AFF1', 'Affaire Un', 8, 0), (12, 'BR1', 'Bobine', 0, 0)");
    Exec(
        "INSERT INTO TBLligcomde (CDL_ID, CDL_CODE, CDL_SCM_ID, CDL_TYPAPPRO, CDL_ART_ID, CDL_DESI, "
        "CDL_ETATOF, "
        "CDL_ETAT, CDL_ART_IDAFF, CDL_TIE_ID, CDL_CODEORI, CDL_QTCOM, CDL_QTLIV, CDL_NUMPAL, CDL_SITMS, "
        "CDL_NUMLOT) VALUES "
        "(99, 'OF1', 29, 1024, 12, 'Appro', 2, 0, 0, 0, '', 7, 0, 0, 1, ''),"
        "(100, 'OF1', 29, 0, 10, 'Tôle pliée', 2, 0, 11, 5, 'CMD9', 100, 20, 3, 2, ''),"
        "(120, 'OF1', 32, 0, 10, '', 0, 1, 0, 0, '', 60, 10, 0, 1, ''),"
        "(121, 'OF1', 32, 0, 10, '', 0, 1, 0, 0, '', 40, 5, 0, 1, ''),"
        "(122, 'OF1', 30, 0, 12, '', 0, 2, 0, 0, '', 55, 0, 0, 1, 'LOT7'),"
        "(101, 'OFS', 29, 0, 10, '', 16, 0, 0, 0, '', 10, 0, 0, 1, ''),"
        "(102, 'OFN1', 29, 0, 10, '', 1, 0, 0, 0, '', 10, 0, 0, 1, ''),"
        "(103, 'OFN64', 29, 0, 10, '', 64, 0, 0, 0, '', 10, 0, 0, 1, ''),"
        "(104, 'OFN128', 29, 0, 10, '', 128, 0, 0, 0, '', 10, 0, 0, 1, ''),"
        "(105, 'OFX', 29, 1024, 10, '', 2, 0, 0, 0, '', 10, 0, 0, 1, ''),"
        "(106, 'OF2', 29, 0, 10, '', 2, 0, 0, 0, '', 10, 0, 0, 1, ''),"
        "(107, 'OF3', 29, 0, 10, '', 2, 0, 0, 0, '', 10, 0, 0, 1, '')");
    Exec(
        "INSERT INTO TBLligof (OFL_ID, OFL_CDL_IDOF, OFL_OPER, OFL_DESI, OFL_PST_ID, OFL_UNI_IDTR, OFL_COM1, "
        "OFL_COM2, OFL_QTCOM, OFL_QTREC, OFL_QTREB, OFL_CGT_ID) VALUES "
        "(1000, 100, 10, 'Découpe', 20, 1, 'c1', 'c2', 100, 0, 0, 7), (1001, 100, 20, 'Pliage', 20, 1, '', "
        "'', "
        "100, 0, 0, 0), (1002, 100, 30, 'Contrôle', 20, 1, '', '', 100, 0, 0, 0),"
        "(1060, 106, 10, 'Découpe', 20, 1, '', '', 100, 0, 0, 0), (1061, 106, 20, 'Pliage', 20, 1, '', '', "
        "100, "
        "0, 0, 0), (1070, 107, 10, 'Découpe', 20, 1, '', '', 100, 85, 5, 0), (1071, 107, 20, 'Pliage', 20, "
        "1, "
        "'', '', 100, 0, 0, 0)");
    // OF1: bookings and an entry at operation 10, an entry at operation 20.
    Exec(
        "INSERT INTO TBLresat (ZAT_CDL_IDOF, ZAT_OFL_ID, ZAT_COL_ID, ZAT_QPRO, ZAT_QREB, ZAT_TPPASS, "
        "ZAT_ETAT) "
        "VALUES (100, 1000, 1, 20, 5, 1.5, 'F'), (100, 1000, 2, 10, 0, 2, 'F')");
    Exec(
        "INSERT INTO TBLsaisieof (OFA_ID, OFA_CDL_IDOF, OFA_OFL_ID, OFA_QTCOM, OFA_QTREB) VALUES (1, 100, "
        "1000, 10, 0), (2, 100, 1001, 8, 1)");
  }
};

}  // namespace

TEST_F(WebOfCheck, TheHeaderOfAnOfAndItsQuantities) {
  TTransac T;
  T.TypeTransac = "DEB_OF";
  ASSERT_TRUE(T.CtrlOF("OF1", "30")) << T.Message;
  EXPECT_EQ(T.NumOF, "OF1");
  EXPECT_EQ(T.IdOF, 100);  // not the supply line 1024
  EXPECT_EQ(T.IdArticle, 10);
  EXPECT_EQ(T.CodeArticle, "A1");
  EXPECT_EQ(T.DesiArticle, "Tôle pliée");
  EXPECT_EQ(T.CodeAffaireOF, "AFF1");
  EXPECT_EQ(T.DesiAffaireOF, "Affaire Un");
  EXPECT_EQ(T.IdAffaire, 11);
  EXPECT_EQ(T.QteOF, 100);
  EXPECT_EQ(T.NumPalette, 3);
  EXPECT_EQ(T.MasqueSite, 2);
  EXPECT_EQ(T.CodeTiers, "C001");
  EXPECT_EQ(T.CdeClient, "CMD9");
  EXPECT_EQ(T.PoidsUnitaire, 2.5);
  EXPECT_EQ(T.QtePro, 80);
  EXPECT_EQ(T.QteReb, 0);
  EXPECT_EQ(T.QteLotReleve, 100);
  EXPECT_EQ(T.QteLancee, 100);
  EXPECT_EQ(T.QteLivree, 15);
  EXPECT_EQ(T.QteResteARecevoir, 85);

  struct {
    const char* Type;
    const char* Operation;
    double Dispo;
  } Cases[] = {
      {"DEB_OF", "10", 100 - 25 - 10},  // nothing before: the launched quantity less this operation's
      {"DEB_OF", "20", 25 + 10 - 7},    // bookings and entries of 10, less the entry of 20
      {"DEB_OF", "30", 25 + 10},        // the previous booking is at 10: entries at 20 are not looked at
      {"REC_OF", "", 25 + 10},          // beyond the last operation
      {"DEB_OF", "5", 100},
  };
  for (const auto& C : Cases) {
    TTransac D;
    D.TypeTransac = C.Type;
    ASSERT_TRUE(D.CtrlOF("OF1", C.Operation)) << C.Type << C.Operation << D.Message;
    EXPECT_EQ(D.QteDispoPrecedente, C.Dispo) << C.Type << C.Operation;
  }
  // Previous operation only among the entries.
  Exec("DELETE FROM TBLresat");
  TTransac E;
  ASSERT_TRUE(E.CtrlOF("OF1", "30"));
  EXPECT_EQ(E.QteDispoPrecedente, 7);

  for (const char* Bad : {"", "abc", "1x", " "}) {
    TTransac B;
    B.TypeTransac = "DEB_OF";
    EXPECT_FALSE(B.CtrlOF("OF1", Bad)) << Bad;
    EXPECT_EQ(B.Message, "Opération inconnue");
    TTransac O;
    O.IdOF = 100;
    EXPECT_FALSE(O.CtrlOperation(Bad)) << Bad;
    EXPECT_EQ(O.Message, "Opération inconnue");
  }
}

TEST_F(WebOfCheck, ClosedAndNotLaunchedOfs) {
  struct {
    const char* Of;
    const char* Options;
    const char* Lancement;  // OFA_LCTOF, none when null
    const char* Message;    // empty when accepted
  } Cases[] = {{"OFS", "", nullptr, "OF soldé - contactez votre chef d'équipe"},
               {"OFS", "QVR40=nOn\n", nullptr, "OF soldé - contactez votre chef d'équipe"},
               {"OFS", "QVR40=OUI\n", nullptr, ""},
               {"OFN1", "", nullptr, "OF non lancé - contactez votre chef d'équipe"},
               {"OFN64", "", "N", "OF non lancé - contactez votre chef d'équipe"},
               {"OFN128", "", "N", "OF non lancé - contactez votre chef d'équipe"},
               {"OFN1", "", "O", ""},
               {"OFN128", "", "O", ""},
               {"OFX", "", nullptr, "OF non trouvé"},
               {"OF9", "", nullptr, "OF non trouvé"}};
  for (const auto& C : Cases) {
    WriteIni(C.Options);
    Exec("DELETE FROM TBLparsoc");
    if (C.Lancement)
      Exec(std::string("INSERT INTO TBLparsoc (PSO_ID, PSO_CODE, PSO_SOC_ID, PSO_VALDEF) VALUES (1, "
                       "'OFA_LCTOF', 1, '") +
           C.Lancement + "')");
    TTransac T;
    T.TypeTransac = "DEB_OF";
    bool Accepted = T.CtrlOF(C.Of, "10");
    EXPECT_EQ(Accepted, *C.Message == 0) << C.Of << C.Options;
    EXPECT_EQ(T.Message, C.Message) << C.Of << C.Options;
    if (std::string(C.Message) != "OF non trouvé") EXPECT_EQ(T.NumOF, C.Of);
  }
}

TEST_F(WebOfCheck, CoProductsReelReceptionsAndOfEnds) {
  TTransac C;
  C.TypeTransac = "COPROD";
  ASSERT_TRUE(C.CtrlOF("OF1", "10"));
  EXPECT_EQ(C.QtePro, 0);
  ASSERT_TRUE(C.CtrlOperation("10"));
  EXPECT_EQ(C.QtePro, 0);

  TTransac R;
  R.TypeTransac = "RECEPTION_BOBINE";
  ASSERT_TRUE(R.CtrlOF("OF1", "10"));
  EXPECT_EQ(R.QteOF, 55);
  EXPECT_EQ(R.NumLot, "LOT7");
  EXPECT_EQ(R.CodeArticle, "BR1");
  TTransac N;
  N.TypeTransac = "RECEPTION_BOBINE";
  EXPECT_FALSE(N.CtrlOF("OF2", "10"));
  EXPECT_EQ(N.Message, "Bobine mére non trouvée dans besoin OF - contactez votre chef d'équipe");

  TTransac F;
  F.TypeTransac = "FIN_OF";
  F.IdOperateur = 1;
  F.DateDebut = "16/12/2026 08:00:00";
  ASSERT_TRUE(F.CtrlOF("OF1", "10"));
  EXPECT_GT(F.TempsPasseFin, 0);
  EXPECT_EQ(F.TempsPasseTexte, HeuresEnTexte(F.TempsPasseFin));
  EXPECT_NEAR(F.TempsPasseTotal, 1.5 + F.TempsPasseFin, 1e-9);
  ASSERT_TRUE(F.CtrlOperation("10"));
  EXPECT_EQ(F.NumOperation, "10");
  EXPECT_EQ(F.DesiOperation, "Découpe");
  EXPECT_EQ(F.IdOperation, 1000);
  EXPECT_EQ(F.IdPoste, 20);
  EXPECT_EQ(F.CodePoste, "P07");
  EXPECT_EQ(F.DesiPoste, "Presse 7");
  EXPECT_EQ(F.CodeUnite, "PCE");
  EXPECT_EQ(F.Commentaire, "c1");
  EXPECT_EQ(F.Commentaire2, "c2");
  EXPECT_EQ(F.QtePro, 100);
  EXPECT_EQ(F.IdGammeControle, 7);
  EXPECT_FALSE(F.CtrlOperation("40"));
  EXPECT_EQ(F.Message, "Opération inconnue");
}

TEST_F(WebOfCheck, ThePreviousOperationMustHaveProduced) {
  struct {
    const char* Options;
    const char* Of;
    const char* Operation;
    const char* Message;
    double QtePro;
  } Cases[] = {{"VERIF OPER PRECEDENTE=OUI\n", "OF2", "20", "Opération précédente : 10 non terminée", 100},
               {"VERIF OPER PRECEDENTE=OUI\n", "OF2", "10", "", 100},
               {"VERIF OPER PRECEDENTE=oui\n", "OF2", "20", "", 100},
               {"", "OF2", "20", "", 100},
               {"VERIF OPER PRECEDENTE=OUI\n", "OF3", "20", "", 80},
               // a booking at the previous operation is enough; what its operation received
               // (nothing yet) comes first
               {"VERIF OPER PRECEDENTE=OUI\n", "OF1", "20", "", 0}};
  for (const auto& C : Cases) {
    WriteIni(C.Options);
    TTransac T;
    T.TypeTransac = "DEB_OF";
    ASSERT_TRUE(T.CtrlOF(C.Of, C.Operation));
    EXPECT_EQ(T.CtrlOperation(C.Operation), *C.Message == 0) << C.Options << C.Of << C.Operation;
    EXPECT_EQ(T.Message, C.Message) << C.Options << C.Of << C.Operation;
    EXPECT_EQ(T.QtePro, C.QtePro) << C.Options << C.Of << C.Operation;
  }
  WriteIni("VERIF OPER PRECEDENTE=OUI\n");
  Exec("UPDATE TBLresat SET ZAT_QPRO = 30, ZAT_QREB = 10 WHERE ZAT_COL_ID = 1");
  Exec("UPDATE TBLligof SET OFL_QTREC = 200 WHERE OFL_ID = 1000");
  TTransac T;
  ASSERT_TRUE(T.CtrlOF("OF1", "20"));
  ASSERT_TRUE(T.CtrlOperation("20"));
  EXPECT_EQ(T.QtePro, 20);  // the first booking of the previous operation: 30 good less 10 rejected
}
