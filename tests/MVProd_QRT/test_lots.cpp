// Lots, lane counters and control reports on a fixture database: the lot
// checks with and without the mother reel, the grandchild lot of a
// genealogy, counters drawn from several threads, the open report of the
// work, its routing operations, its quantities and its rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>

#include "EngineDb.h"
#include "MVProd_QRT/engine/uFunc.h"
#include "TextShape.h"

using namespace qrt;

namespace {

class WebLots : public webtest::EngineDbTest {
 protected:
  void SetUp() override {
    EngineDbTest::SetUp();
    if (IsSkipped()) return;
    Exec("INSERT INTO TBLsociete (SOC_ID, SOC_CODE) VALUES (3, 'SOC3')");
    Exec(
        "INSERT INTO TBLarticle (ART_ID, ART_CODE, ART_DESI1, ART_SOC_ID, ART_MARTID) VALUES "
        "(10, 'BOB1', 'Bobine', 3, 100), (11, 'TOLE', 'Tôle', 3, 0)");
    Exec("INSERT INTO ARTICLES (ARTID, ARTCODE, ARTDESIGNATION) VALUES (100, 'MBOB1', 'Bobine achetée')");
    Exec(
        "INSERT INTO TBLlot (LOT_ID, LOT_NUM, LOT_ART_ID) VALUES (1, 'L1', 10), (2, 'L2', 10), (3, 'L3', 10), "
        "(4, 'L4', 10), (9, 'L9', 11)");
  }
};

}  // namespace

TEST_F(WebLots, ALotAndItsMotherReelWhenTheOptionAsksForIt) {
  Exec("INSERT INTO ARTICLES (ARTID, ARTCODE) VALUES (101, 'BOB1')");
  Exec("INSERT INTO OPERATIONSTOCK (OPEID, ARTID, OPENUMLOT, PCDID, PLDID) VALUES (1, 101, 'L1', 7, 8)");
  Exec("INSERT INTO PIECEDIVERSLIGNES_P VALUES (7, 8, 'BM-77', 1250.5)");
  {
    TTransac T;
    T.NumBobineMere = "avant";
    ASSERT_TRUE(T.CtrlLot("  L1 ")) << T.Message;
    EXPECT_EQ(T.IdLot, 1);
    EXPECT_EQ(T.NumLot, "L1");
    EXPECT_EQ(T.IdArticle, 10);
    EXPECT_EQ(T.CodeArticle, "BOB1");
    EXPECT_EQ(T.DesiArticle, "Bobine");
    EXPECT_EQ(T.CodeSociete, "SOC3");
    EXPECT_EQ(T.NumBobineMere, "avant");  // option off
    EXPECT_FALSE(T.CtrlLot("L77"));
    EXPECT_EQ(T.Message, "Code Lot inconnu");
  }
  WriteIni("SAISIE MONTAGE BOBINE=oui\n");
  TTransac T;
  ASSERT_TRUE(T.CtrlLot("L1"));
  EXPECT_EQ(T.NumBobineMere, "BM-77");
  EXPECT_DOUBLE_EQ(T.LongBobineMere, 1250.5);
  T.NumBobineMere = "avant";
  ASSERT_TRUE(T.CtrlLot("L2"));  // no stock operation
  EXPECT_EQ(T.NumBobineMere, "avant");
}

TEST_F(WebLots, ATransferLotCarriesTheCommercialArticle) {
  Exec("INSERT INTO ARTLOT VALUES (1, 100, 'CL-5')");
  TTransac T;
  ASSERT_TRUE(T.CtrlLotTransfert("CL-5 ")) << T.Message;
  EXPECT_EQ(T.NumLot, "CL-5");
  EXPECT_EQ(T.IdArticle, 100);  // ARTID, not ART_ID 10
  EXPECT_EQ(T.CodeArticle, "MBOB1");
  EXPECT_EQ(T.DesiArticle, "Bobine achetée");
  EXPECT_EQ(T.CodeSociete, "SOC3");
  EXPECT_FALSE(T.CtrlLotTransfert("CL-6"));
  EXPECT_EQ(T.Message, "Code Lot transfert inconnu");
}

TEST_F(WebLots, TheLotAndArticleOfAnOf) {
  Exec(
      "INSERT INTO TBLligcomde (CDL_ID, CDL_CODE, CDL_SCM_ID, CDL_ART_ID) VALUES (50, 'OF5', 29, 11), "
      "(51, 'OF5', 32, 10), (52, 'OF6', 29, 10)");
  // A movement of another kind leads to another lot.
  Exec("INSERT INTO TBLligmove (MVL_ID, MVL_CDL_IDOF, MVL_SCM_ID) VALUES (60, 50, 15), (61, 50, 14)");
  Exec("INSERT INTO TBLstkmove (MVS_ID, MVS_MVL_ID, MVS_LOT_IDSER) VALUES (70, 60, 2), (71, 61, 9)");
  TTransac T;
  EXPECT_EQ(T.LotDeOF("OF5"), "L9");
  EXPECT_EQ(T.LotDeOF("OF6"), "");
  EXPECT_EQ(T.ArticleDeOF("OF5"), "TOLE");
  EXPECT_EQ(T.ArticleDeOF("OF7"), "");
}

TEST_F(WebLots, TheOldestLinkBelowALotMayLeadToAGrandchild) {
  // L1 -> L2 (link 20); L2 -> L3 made before it (link 5); L4 stands apart.
  Exec("INSERT INTO TBLnomlot (NLT_ID, NLT_LOT_IDP, NLT_LOT_IDF) VALUES (20, 1, 2), (5, 2, 3), (1, 4, 1)");
  TTransac T;
  EXPECT_EQ(T.PremierLotFils(1), "L3");
  EXPECT_EQ(T.PremierLotFils(2), "L3");
  EXPECT_EQ(T.PremierLotFils(3), "");
  EXPECT_EQ(T.PremierLotFils(4), "L1");  // its own link 1 is the oldest
}

TEST_F(WebLots, LaneCountersAreDrawnOneAtATime) {
  TTransac T;
  std::string V = "x";
  T.CompteurSuivant("2", V);
  EXPECT_EQ(V, "");  // no row yet
  Exec("INSERT INTO TBLzzcompteur VALUES (7, 41, 9)");
  T.CompteurSuivant("2", V);
  EXPECT_EQ(V, "42");
  for (const char* Bad : {"4", "0", "", "1 ", "12"}) {
    T.CompteurSuivant(Bad, V);
    EXPECT_EQ(V, "") << Bad;
  }
  EXPECT_EQ(Value("SELECT CONCAT(COMPTEUR1, '/', COMPTEUR2, '/', COMPTEUR3) FROM TBLzzcompteur"), "7/42/9");

  // Four sessions drawing 25 values each.
  std::vector<std::vector<std::string>> Drawn(4);
  std::vector<std::thread> Threads;
  for (auto& Mine : Drawn)
    Threads.emplace_back([this, &Mine] {
      TIWSession S("lane");
      S.SetData(std::make_unique<TIWUserSession>(IniPath));
      TIWSessionScope Scope(&S);
      TTransac Own;
      for (int I = 0; I < 25; ++I) {
        std::string Next;
        Own.CompteurSuivant("3", Next);
        Mine.push_back(Next);
      }
    });
  for (auto& Th : Threads) Th.join();
  std::set<std::string> All;
  for (const auto& Mine : Drawn) All.insert(Mine.begin(), Mine.end());
  EXPECT_EQ(All.size(), 100u);
  EXPECT_EQ(All.count("10") + All.count("109"), 2u);
  EXPECT_EQ(Value("SELECT COMPTEUR3 FROM TBLzzcompteur"), "109");
}

namespace {

class WebReleves : public webtest::EngineDbTest {
 protected:
  void SetUp() override {
    EngineDbTest::SetUp();
    if (IsSkipped()) return;
    Exec("INSERT INTO TBLcollaborat (COL_ID, COL_CODE) VALUES (1, 'OP1'), (2, 'OP2')");
    Exec("INSERT INTO TBLarticle (ART_ID, ART_CODE, ART_DESI1) VALUES (30, 'PIED', 'Pied à coulisse')");
    Exec(
        "INSERT INTO TBLctgamtet (CGT_ID, CGT_CODE, CGT_DESI1, CGT_REVIS, CGT_ECHANT, CGT_QTLOT, CGT_FREQ) "
        "VALUES (7, 'GC7', 'Contrôle tôle', 'B', 3, 50, 0.25), (8, 'GC8', 'Autre', 'A', 0, 0, 0)");
    Exec(
        "INSERT INTO TBLcttypop (CTO_ID, CTO_TYPE, CTO_DESI1, CTO_ENT_ID) VALUES (1, 1, 'Aspect', 12), (2, "
        "2, 'Cote', 0)");
    Exec(
        "INSERT INTO TBLctgamlig (CGL_ID, CGL_CGT_ID, CGL_NUMOP, CGL_DESI1, CGL_COTEMIN, CGL_COTEMAX, "
        "CGL_COTENOM, CGL_UNI_ID, CGL_CTO_ID, CGL_ART_IDC) VALUES (71, 7, 20, 'Longueur', 99.5, 100.5, 100, "
        "4, 2, 30), "
        "(70, 7, 10, 'Aspect', 0, 0, 0, 0, 1, 0), (80, 8, 10, 'Autre', 0, 0, 0, 0, 2, 0)");
  }
  void Travail(TTransac& T) {
    T.IdOperateur = 1;
    T.IdGammeControle = 7;
    T.IdOF = 100;
    T.IdOperation = 1000;
    T.IdArticle = 10;
    T.MasqueSite = 2;
  }
};

}  // namespace

TEST_F(WebReleves, TheOpenReportOfTheWork) {
  Exec(
      "INSERT INTO TBLctreltet (CRT_ID, CRT_NUMRC, CRT_COL_IDR, CRT_CDL_IDOF, CRT_OFL_ID, CRT_CGT_ID, CRT_STAT) "
      "VALUES (1, '0000001', 1, 100, 1000, 7, 4), (2, '0000002', 1, 100, 1000, 7, 2), "
      "(3, '0000003', 2, 100, 1000, 7, 2)");
  TTransac T;
  Travail(T);
  ASSERT_TRUE(T.CtrlReleveOF()) << T.Message;
  EXPECT_EQ(T.IdReleve, 2);  // the report in status 4 is closed
  EXPECT_EQ(T.NumReleve, "0000002");
  EXPECT_EQ(T.LibelleGamme, "GC7 Contrôle tôle B");
  EXPECT_EQ(T.Echantillon, 3);
  EXPECT_EQ(T.QteLotGamme, 50);
  EXPECT_EQ(T.Frequence, 0.25);
  ASSERT_TRUE(T.CtrlReleve(3));
  EXPECT_EQ(T.LibelleGamme, "GC7 - Contrôle tôle - B");
  EXPECT_EQ(T.IdReleve, 3);
  EXPECT_FALSE(T.CtrlReleve(1));
  EXPECT_EQ(T.Message, "Pas de relevé de controle existant");
  T.IdOperateur = 5;
  T.Message.clear();
  EXPECT_FALSE(T.CtrlReleveOF());
  EXPECT_EQ(T.Message, "Pas de relevé de controle existant");
}

TEST_F(WebReleves, TheOperationsOfTheRoutingAndTheirLines) {
  TTransac T;
  Travail(T);
  T.IdGammeControle = 8;
  ASSERT_TRUE(T.ChargeOpeGamme());
  T.IdGammeControle = 7;
  ASSERT_TRUE(T.ChargeOpeGamme());
  ASSERT_EQ(T.OpesGamme.size(), 2u);  // only the second routing's
  EXPECT_EQ(T.OpesGamme[0].Text, "70");
  const TOpeGamme& L = *T.OpesGamme[1].Ope;
  EXPECT_EQ(T.OpesGamme[1].Text, "71");
  EXPECT_EQ(L.IdGamme, 7);
  EXPECT_EQ(L.NumOpe, 20);
  EXPECT_EQ(L.Designation, "Longueur");
  EXPECT_EQ(L.IdTypeControle, 2);
  EXPECT_EQ(L.IdTypeControle2, 2);
  EXPECT_EQ(L.TypeControle, 2);
  EXPECT_EQ(L.DesiTypeControle, "Cote");
  EXPECT_EQ(L.CodeCalibre, "PIED");
  EXPECT_EQ(L.DesiCalibre, "Pied à coulisse");
  EXPECT_EQ(L.CoteMin, 99.5);
  EXPECT_EQ(L.CoteMax, 100.5);
  EXPECT_EQ(L.CoteNom, 100);
  EXPECT_EQ(T.OpesGamme[0].Ope->IdEnumere, 12);
  T.IdGammeControle = 9;
  EXPECT_FALSE(T.ChargeOpeGamme());
  EXPECT_TRUE(T.OpesGamme.empty());
  EXPECT_EQ(T.Message, "Pas d'opération pour cette gamme");

  // The report's header and lines are made once.
  T.IdGammeControle = 7;
  ASSERT_TRUE(T.ChargeOpeGamme());
  const TOpeGamme& Ope = *T.OpesGamme[1].Ope;
  T.QteLotReleve = 100;
  int Id = T.CreeReleve("0000012");
  EXPECT_GT(Id, 0);
  EXPECT_EQ(T.CreeReleve("0000012"), Id);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM TBLctreltet"), "1");
  EXPECT_EQ(Value("SELECT CONCAT_WS('/', CRT_SITMS, CRT_COL_IDR, CRT_CDL_IDOF, CRT_OFL_ID, CRT_ART_ID, "
                  "CRT_CGT_ID, CRT_STAT, CRT_QTLOT, LENGTH(CRT_DATCRE)) FROM TBLctreltet"),
            "2/1/100/1000/10/7/2/100/8");
  EXPECT_FALSE(T.CtrlLigneReleve(Id, Ope));
  EXPECT_EQ(T.Message, "Pas de ligne pour ce relevé de controle et cette opération");
  int Line = T.CreeLigneReleve(Id, Ope);
  EXPECT_EQ(Value("SELECT CONCAT_WS('/', CRL_USERSTAMP, CRL_CRT_ID, CRL_ART_IDC, CRL_COTEMAX, CRL_COTEMIN, "
                  "CRL_COTENOM, CRL_CTO_ID, CRL_DESI1, CRL_NUMOP, CRL_CGL_ID, CRL_UNI_ID, CRL_SITMS) "
                  "FROM TBLctrellig"),
            "ZZZ/" + std::to_string(Id) + "/30/100.5/99.5/100/2/Longueur/20/71/4/2");
  Exec("UPDATE TBLctrellig SET CRL_DESI1 = 'changée'");
  EXPECT_EQ(T.CreeLigneReleve(Id, Ope), Line);
  EXPECT_EQ(Value("SELECT CRL_DESI1 FROM TBLctrellig"), "changée");
  T.IdLigneReleve = 0;
  ASSERT_TRUE(T.CtrlLigneReleve(Id, Ope));
  EXPECT_EQ(T.IdLigneReleve, Line);

  int Mesure = T.CreeMesure(Line, "100.2", "bord", 3, 1);
  EXPECT_EQ(T.IdLigneReleve, Mesure);  // the measurement's, not the line's
  T.CreeMesure(Line, "100.4", "", 4, 1);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM TBLctrelmes"), "2");
  EXPECT_TRUE(tavtest::MatchesShape(
      Value("SELECT CONCAT_WS('/', CRM_USERSTAMP, CRM_CRL_ID, CRM_DATMES, CRM_HEUMES, CRM_NUMPCE, CRM_MESURE, "
            "CRM_NOTES, CRM_RESULT, CRM_SITMS) FROM TBLctrelmes WHERE CRM_ID = " +
            std::to_string(Mesure)),
      "ZZZ/" + std::to_string(Line) + "/20######/##:##:##/3/100.2/bord/1/2"));
}

TEST_F(WebReleves, QuantitiesAddedAndGivenBack) {
  Exec("INSERT INTO TBLctreltet (CRT_ID, CRT_NUMRC, CRT_QTLOT, CRT_QTREL, CRT_QTCTR) VALUES "
       "(1, 'A', 0, 10, 2), (2, 'B', 50, 0, 0)");
  TTransac T;
  T.QteLotReleve = 80;
  T.QtePro = 5;
  ASSERT_TRUE(T.MajReleveQuantites(1, 1.5));
  EXPECT_EQ(T.QteRelevee, 15);
  EXPECT_EQ(T.QteAControler, 3.5);
  ASSERT_TRUE(T.MajReleveQuantites(2, 1));
  EXPECT_EQ(Value("SELECT GROUP_CONCAT(CRT_QTLOT ORDER BY CRT_ID) FROM TBLctreltet"), "80,50");
  EXPECT_FALSE(T.MajReleveQuantites(9, 1));
  ASSERT_TRUE(T.DeduitQtControle(1, 0.5));
  EXPECT_EQ(T.QteAControler, 3);
  EXPECT_FALSE(T.DeduitQtControle(9, 1));
}

TEST_F(WebReleves, TheValuesOfAnAttributeList) {
  Exec(
      "INSERT INTO TBLenumeres (ENU_ID, ENU_ENT_ID, ENU_DESI1, ENU_INT1, ENU_RANG) VALUES (5, 12, 'Rayé', 2, "
      "1), (6, 12, 'Bon', 1, 2), (7, 13, 'Autre', 0, 0)");
  auto List = TTransac::ListeEnumeres(12);
  ASSERT_TRUE(List);
  ASSERT_EQ(List->size(), 2u);
  EXPECT_EQ((*List)[0].IdEnumere, 6);
  EXPECT_EQ((*List)[0].Libelle, "Bon");
  EXPECT_EQ((*List)[0].Entier, 1);
  EXPECT_EQ((*List)[0].Rang, 2);
  EXPECT_EQ((*List)[1].Libelle, "Rayé");
  EXPECT_FALSE(TTransac::ListeEnumeres(14));
}
